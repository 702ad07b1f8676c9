/*
 * Holds the user-visible wording of the tree window as UTF-16 arrays known at compile time, so
 * call sites name a message instead of repeating its text. Some entries are whole sentences,
 * others are pieces to be joined with a code, a name or another entry. The pieces carry their own
 * leading or trailing space or newline, so trimming one changes the joined message.
 */
#pragma once
// The texts of the tree window of table forms.

#include "platform/base/utf16_text.h"

#include <QString>

namespace TreeText {
inline constexpr char16_t AllGroups[] = u"Все группы";
inline constexpr char16_t ByGroups[] = u"По группам";
inline constexpr char16_t TreePage[] = u"Дерево";
inline constexpr char16_t Reload[] = u"Обновить";
inline constexpr char16_t SelectionMode[] = u"Режим отбора";
// Ends in a space so that a lower-case mode name can follow: with Strict it reads "Режим: строгий
// отбор".
inline constexpr char16_t ModePrefix[] = u"Режим: ";
inline constexpr char16_t Strict[] = u"строгий отбор";
inline constexpr char16_t Through[] = u"сквозной отбор";
inline constexpr char16_t Locked[] = u"эта операция закрыта";
inline constexpr char16_t DefaultItem[] = u"По умолчанию";
inline constexpr char16_t DefaultCaption[] = u"Элемент по умолчанию";
inline constexpr char16_t NoCurrent[] = u"Не удалось найти текущий элемент";
inline constexpr char16_t SetDefault[] = u"Установить текущий элемент в качестве умолчания?";
inline constexpr char16_t DefaultDropped[] = u"При таком положении в дереве умолчание отменяется";
// The leading newline puts this sentence on its own line when it is appended to another message.
inline constexpr char16_t NoDefault[] = u"\nНо оно не было установлено или уже было отменено";
inline constexpr char16_t FullLoad[] =
    u"Работа с полной табличной формой в этом режиме\nможет привести к сильному замедлению операций.\n"
    u"Вы действительно готовы подожать?";
inline constexpr char16_t NoFreeSlot[] = u"Нет свободного поля ограничения для группы";
// Takes two arguments in the QString::arg manner: %1 stands in the place of the form, %2 in that
// of the condition. A translation may reorder them but must keep both.
inline constexpr char16_t ExtLogged[] = u"Условие дерева табличной формы %1 в запросе: %2";
// Editing records and groups in the tree.
inline constexpr char16_t Change[] = u"Изменить";
inline constexpr char16_t Add[] = u"Добавить";
inline constexpr char16_t Delete[] = u"Удалить";
// Has no trailing space, while HasRows starts with one: a name put between the two needs its own
// space in front.
inline constexpr char16_t InTable[] = u"В таблице";
inline constexpr char16_t HasRows[] = u" имеются строки";
inline constexpr char16_t CodeExists[] = u" уже есть такой код!";
// With code 5 and CodeExists after it, this gives "В группе с кодом 5 уже есть такой код!"; the
// spaces come from the two pieces.
inline constexpr char16_t InGroup[] = u"В группе с кодом ";
inline constexpr char16_t NoCode[] = u"Какой-то код должен быть задан!";
inline constexpr char16_t NoCodeChange[] = u"\nКод группы менять нельзя";
inline constexpr char16_t OwnGroup[] = u"Заголовок не может войти в состав своей группы!";
inline constexpr char16_t WrongKind[] = u"Выбранная группа не подходит по типу";
inline constexpr char16_t NewGroup[] = u"Новая группа";
inline constexpr char16_t NoParent[] = u"Родительская группа не найдена в таблице.\nДобавление в эту группу невозможно";
inline constexpr char16_t MainGroup[] = u"Нельзя удалить главную группу";
inline constexpr char16_t HasSubgroups[] = u"Перед удалением группы\nнадо удалить все подгруппы";
inline constexpr char16_t GroupMissing[] = u"Группа не найдена в таблице групп.\nУдаление невозможно";
inline constexpr char16_t GroupHasRecords[] = u"В этой группе содержатся записи.\nУдаление невозможно";
// The trailing space separates the group's name or code that follows.
inline constexpr char16_t DeleteGroup[] = u"Удалить группу ";
inline constexpr char16_t MakeGroupTitle[] = u"Создание группы";
inline constexpr char16_t NoGroupOfRow[] = u"Эта строка не отнесена ни к одной группе";
inline constexpr char16_t RefuseGroup[] = u"Отказаться от формирования группы";
inline constexpr char16_t ToRootGroup[] = u"Отнести строку к корневой группе";
inline constexpr char16_t ZeroLevel[] = u"Создать группу на нулевом уровне";
inline constexpr char16_t AlreadyGroup[] = u"Эта строка таблицы уже является группой.\nВы хотите исключить ее из списка групп?";
inline constexpr char16_t DropGroupTitle[] = u"Удаление группы";
// Starts on a new line, as a continuation of a message already begun.
inline constexpr char16_t CannotExclude[] = u"\nЭту группу нельзя исключать из списка";
inline constexpr char16_t UpdatingPaths[] = u"Обновляю обозначения...";
inline constexpr char16_t Processed[] = u"Обработано ";

using ::T;
}  // namespace TreeText
