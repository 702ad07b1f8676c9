#pragma once
// The comparison of two table-form descriptions, section by section (general properties,
// columns, sort orders, conditions, totals, buttons, the group tree, the event procedures),
// into a protocol in the common layout shown in the protocol window; the value texts of the
// designer's choices; and the store of the compared description when the user imports it.

#include <QString>

class TCompareProtocol;
class TTblEditCaptions;
class TTfInfo;
class TTfMan;

namespace TfCompareText {
inline constexpr char16_t OneObject[] = u"Сравнение описаний табличной формы ";
inline constexpr char16_t TwoObjects[] = u"Сравнение описаний табличных форм";
inline constexpr char16_t ProtocolFile[] = u"tfcomp.txt";
inline constexpr char16_t KeyField[] = u"Ключевое поле ";
inline constexpr char16_t KeyValue[] = u"Значение ключа ";
inline constexpr char16_t Position[] = u"Порядковый номер: ";
inline constexpr char16_t GroupLabel[] = u"Номер группы полей: ";
inline constexpr char16_t Unknown[] = u"???";
inline constexpr char16_t ColumnHeader[] = u"Колонка \"%1\":";
inline constexpr char16_t OrderHeader[] = u"Сортировка \"%1\":";
inline constexpr char16_t CondHeader[] = u"Критерий поиска \"%1\":";
inline constexpr char16_t TotalHeader[] = u"Описание итога \"%1\":";
inline constexpr char16_t TitleHeader[] = u"Описание заголовка \"%1\":";
inline constexpr char16_t SeparatorHeader[] = u"Разделитель с порядковым номером ";
inline constexpr char16_t ButtonHeader[] = u"Кнопка \"%1\":";
inline constexpr char16_t AbsentSuffix[] = u": отсутствует";
inline constexpr char16_t AbsentWord[] = u" отсутствует";
inline constexpr char16_t ImportIntro[] = u"Описание табличной формы %1 несет тексты, которые будут выполняться у всех пользователей:";
inline constexpr char16_t ImportNothing[] = u"Описание табличной формы %1 не несет ни процедур, ни текстов SQL и фильтров.";
inline constexpr char16_t DetailEvent[] = u"Процедура события \"%1\":";
inline constexpr char16_t DetailButton[] = u"Действие кнопки \"%1\" (%2):";
inline constexpr char16_t DetailColumn[] = u"Колонка \"%1\", %2:";
inline constexpr char16_t DetailCond[] = u"Условие \"%1\", %2:";
inline constexpr char16_t DetailTree[] = u"Дерево групп, %1:";
}  // namespace TfCompareText

// The name of a calculated column's result type ("Числовой", ...), "???" for another code.
QString CalcTypeText(int type);
// The designer's captions of a column title's alignment (0 left, 1 right, 2 centre), of a
// column's alignment (0 default, 1 left, 2 right, 3 centre), of the tree mode, of the grouping
// mechanism and of the tree filter (bit 0); "???" outside them.
QString TitleAlignText(int align);
QString ColumnAlignText(int align);
QString TreeModeText(int mode);
QString GroupingModeText(int mode);
QString FilterModeText(int flags);
// A stored hot key (the key code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) as
// the menus show it: "Ctrl+F9", "Shift+Ins"; a key the name table lacks by its code in
// hexadecimal ("$E9"); 0 gives an empty text.
QString HotKeyText(int hotKey);

// The protocol of the comparison of `left` with `right`, the file names naming the sides.
void BuildTfCompareProtocol(const TTfInfo& left, const TTfInfo& right, const QString& leftFile,
                            const QString& rightFile, const TTblEditCaptions& captions, TCompareProtocol& protocol);

// Compares the two descriptions and shows the protocol; `runMode` in: 0 a single comparison,
// 1 one of a series; out: the user's decision (0 stop, 1 nothing shown, 2 go on, 3 import).
// "Импорт" is offered to an administrator only; its question lists what the compared
// description would run (ImportDetails).
void CompareTfDescriptions(const TTfInfo& left, const TTfInfo& right, const QString& leftFile,
                           const QString& rightFile, int& runMode);

// Every event procedure, button program and free SQL or filter text of the description, each
// under a line naming where it stands.
QString TfImportDetails(const TTfInfo& info);

// The "Импорт" answer: the compared description replaces the description of `currentAlias`
// in the manager's store (its alias and entry stay), by an administrator only.
void AcceptComparedTfInfo(TTfMan& man, const TTfInfo& compared, const QString& currentAlias);
