/*
 * Supplies the wording of three related dialogs as compile-time UTF-16 constants, with one
 * function that makes a QString of a constant when it is needed. Some constants are whole
 * captions, others are pieces with their own spaces that are meant to be joined with a name or
 * with each other. Next to them stands a table that ties each value type's text to its type code,
 * together with the length of the part that the wizard's additions may use.
 */
#pragma once
// The texts of the editor of base places, its dialog of one base place and the dialogs of the
// additions for the screen-form wizard, kept once each.

#include "common/value_type.h"

#include <QString>

namespace BaseEdText {
// The editor.
inline constexpr char16_t EditorCaption[] = u"Редактор базовых элементов";
inline constexpr char16_t TableTypeLabel[] = u"Тип таблицы:";
inline constexpr char16_t AllTypes[] = u"<Все>";
// In Qt button and label texts the ampersand is not shown but marks the next letter as the Alt
// shortcut, so letters within one dialog should not clash.
inline constexpr char16_t New[] = u"&Новый...";
inline constexpr char16_t Edit[] = u"&Правка...";
inline constexpr char16_t Copy[] = u"&Копия...";
inline constexpr char16_t Delete[] = u"&Удалить...";
inline constexpr char16_t Close[] = u"Закрыть";
inline constexpr char16_t StoreClosed[] = u"Доступ к массиву общих мест закрыт!";
// Joins with one of the next two and DeleteTail: "Удалить " + "строку" + "?\n" gives the question
// and a line break for more text to follow.
inline constexpr char16_t DeleteHead[] = u"Удалить ";
inline constexpr char16_t DeleteOne[] = u"строку";
inline constexpr char16_t DeleteMany[] = u"строки";
inline constexpr char16_t DeleteTail[] = u"?\n";
inline constexpr char16_t AuditCreated[] = u"Создан";
inline constexpr char16_t AuditChanged[] = u"Изменен";
inline constexpr char16_t AuditDeleted[] = u"Удален";
// Follows one of the three verbs above and starts and ends with a space, so "Создан" and a code
// can stand directly on either side.
inline constexpr char16_t AuditTail[] = u" базовый элемент МОМ ";

// The dialog of one base place.
inline constexpr char16_t BaseCaption[] = u"Базовое место";
inline constexpr char16_t Code[] = u"&Код (поле):";
inline constexpr char16_t Type[] = u"&Тип:";
inline constexpr char16_t Title[] = u"&Заголовок:";
inline constexpr char16_t Description[] = u"&Описание:";
inline constexpr char16_t ForAllTypes[] = u"<Для всех>";
inline constexpr char16_t ValidGroup[] = u" Валидность ";
inline constexpr char16_t SprGroup[] = u" Справочник ";
inline constexpr char16_t AltGroup[] = u" Справочник Alt+,Ctrl+,Shift+... F7 ";
inline constexpr char16_t InitGroup[] = u" Инициализация ";
inline constexpr char16_t VersionGroup[] = u" Версия ";
inline constexpr char16_t Function[] = u"функция";
inline constexpr char16_t Procedure[] = u"процедура";
inline constexpr char16_t Dll[] = u"DLL:";
inline constexpr char16_t Name[] = u"Имя:";
inline constexpr char16_t ValidMode[] = u"Проводить стандартную проверку валидности";
// The position carries the meaning: 0 skips the check, 1 runs it before the procedure and 2 after.
// An entry put in the middle would shift the ones behind it.
inline constexpr const char16_t* ValidModes[] = {u"Не проводить (игнорировать)", u"Перед выполнением БП",
                                                 u"После выполнения БП"};
inline constexpr char16_t Hint[] = u"&Подсказка:";
inline constexpr char16_t AltHint[] = u"Подсказка Alt:";
inline constexpr char16_t CtrlHint[] = u"Подсказка Ctrl:";
inline constexpr char16_t ShiftHint[] = u"Подсказка Shift:";
inline constexpr char16_t VerBeg[] = u"Элемент используется, начиная с версии";
inline constexpr char16_t VerEnd[] = u"Элемент более не нужен начиная с версии";
inline constexpr char16_t Opis[] = u"Краткая характеристика и история изменений:";
inline constexpr char16_t WizardButton[] = u"Для Мастера Э. форм";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t DefaultHint[] = u"Справочник";
inline constexpr char16_t StandardNameHint[] = u"Стандартное имя";
inline constexpr char16_t EditProcedureHint[] = u"Редактирование";
inline constexpr char16_t ChooseProcedureHint[] = u"Выбор процедуры";
inline constexpr char16_t EmptyCode[] = u"Код не может быть пустым";
inline constexpr char16_t AtInCode[] = u"Недопустимый символ: '@'";
inline constexpr char16_t CodeTaken[] = u"Базовое место с таким именем уже имеется";
// Ends with a space because the alias is to be added behind it; BadModule and BadChar are made the
// same way.
inline constexpr char16_t NoProcedure[] = u"Нет бизнес-процедуры с псевдонимом ";
inline constexpr char16_t CodeFirst[] = u"Сначала задайте код базового места";
inline constexpr char16_t BadModule[] = u"Недопустимое имя модуля: ";
inline constexpr char16_t NoProcedureList[] = u"Команда пока недоступна: Список бизнес-процедур";
inline constexpr char16_t NoProcedureChooser[] = u"Команда пока недоступна: Бизнес-процедуры";
// The endings of the standard function names of the four actions.
inline constexpr char16_t ValidEnding[] = u"Validaction";
inline constexpr char16_t SprEnding[] = u"Spraction";
inline constexpr char16_t AltEnding[] = u"ShiftSpraction";
inline constexpr char16_t InitEnding[] = u"Initaction";
inline constexpr int HelpContext = 14;
// The doubled backslashes are C++ escapes; the path itself has single ones. It is relative, so it
// depends on the folder it is resolved from.
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";

// The additions for the screen-form wizard.
inline constexpr char16_t WizCaption[] = u"Дополнения для Мастера экранных форм";
inline constexpr char16_t WizElement[] = u"Элемент:";
inline constexpr char16_t WizNone[] = u"<Нет>";
// Class names, not captions: the spelling has to stay exact. The array has no end marker, so its
// length must come from std::size or a range loop.
inline constexpr const char16_t* WizClasses[] = {u"TWizCtlEdit",       u"TWizCtlComboBox", u"TWizCtlCheckBox",
                                                 u"TWizCtlRadioGroup", u"TWizCtlGrid",     u"TWizCtlButton"};
inline constexpr char16_t WizAdd[] = u"&Добавить";
inline constexpr char16_t WizEdit[] = u"&Правка";
inline constexpr char16_t WizDelete[] = u"&Удалить";
inline constexpr char16_t ItemCaption[] = u"Добавить/правка";
inline constexpr char16_t ItemText[] = u"&Текст:";
inline constexpr char16_t ItemValue[] = u"Значение:";
inline constexpr char16_t BadChar[] = u"Недопустимый символ ";

// The value types offered, in their order, with the type codes they stand for; the states of
// the wizard's additions take the first six.
struct TValueTypeEntry {
    // Points to a string literal, which lives as long as the program and is never freed.
    const char16_t* text;
    TValueType type;
};
// The position here is not the type code: index 2 is vtInteger, a type the parameter dialogs treat
// as lying outside codes 0 to 3. Take the code from the entry's type field and do not cast the
// index.
inline constexpr TValueTypeEntry ValueTypes[] = {
    {u"etChar (символьный)", vtString},   {u"etNum (числовой)", vtNumber},
    {u"etInt (целый)", vtInteger},        {u"etBool (логический)", vtLogical},
    {u"etDate (дата)", vtDate},           {u"etxGrid (таблица)", vtSpecial1},
    {u"etxCmd (команда)", vtSpecial2},    {u"etBlob (двоичный объект, картинка)", vtBlob},
};
// Covers vtString to vtSpecial1 and leaves out vtSpecial2 and vtBlob. A new type placed among the
// first six would push vtSpecial1 out unless this number grows too.
inline constexpr int StateValueTypeCount = 6;
}  // namespace BaseEdText

// Reads up to the closing zero character, so it takes the literals above but not a buffer without
// one.
inline QString BaseEdMessage(const char16_t* text) { return QString::fromUtf16(text); }
