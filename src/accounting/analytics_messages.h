/*
 * Holds constant texts only: message parts and fallback names in AnalText, and in AnalKind the
 * kind codes that JournalAnalCode compares with the kinds it is given.
 */
#pragma once
// The texts of the analytics: kinds of analytics, their codes and the names codes decode to.

namespace AnalText {
// RaiseBadIndex appends the number directly, so the blank at the end has to stay.
inline constexpr const char16_t* BadIndex = u"Неверный аналитический индекс: ";
inline constexpr const char16_t* UnknownKind = u"Неизвестный вид аналики: ";
// The line break is part of the message, and the text ends in a blank so that a kind can follow
// it.
inline constexpr const char16_t* NoKindForm =
    u"В справочнике видов аналитики не указана\nтабличная форма для вида аналитики ";
inline constexpr const char16_t* CodeNotFound = u"Аналитический код не найден в справочнике: ";
inline constexpr const char16_t* FormsCaption = u"Табличные формы-справочники";
inline constexpr const char16_t* FieldCaption = u"Выбор поля таблицы";
inline constexpr const char16_t* FormFirst = u"Сначала укажите псевдоним табличной формы";
inline constexpr const char16_t* NoFormInfo = u"Не найдено описание табличной формы ";
inline constexpr const char16_t* TableWithAlias = u"В таблице с псевдонимом ";
// Blanks at both ends let this part stand between two names, such as a table alias after
// TableWithAlias and a field name.
inline constexpr const char16_t* NoField = u" нет поля ";

// Names of empty codes and of codes shown without a check, by kind.
inline constexpr const char16_t* OtherPartners = u"Прочие партнеры";
inline constexpr const char16_t* OtherEmployees = u"Прочие сотрудники";
inline constexpr const char16_t* OtherContracts = u"Прочие договора";
inline constexpr const char16_t* OtherCostItems = u"Прочие статьи";
inline constexpr const char16_t* OtherDepartments = u"Прочие подразделения";
inline constexpr const char16_t* OtherCostCodes = u"Прочие шифры";
inline constexpr const char16_t* OtherDocuments = u"Прочие документы";
// From here to Document the texts end in a blank, ready for a code to follow.
inline constexpr const char16_t* Partner = u"Партнер ";
inline constexpr const char16_t* Employee = u"Работник с таб.N ";
inline constexpr const char16_t* Contract = u"Договор № ";
inline constexpr const char16_t* CostItem = u"Статья затрат ";
inline constexpr const char16_t* Department = u"Подразделение ";
inline constexpr const char16_t* CostCode = u"Шифр ";
inline constexpr const char16_t* Document = u"Документ № ";
}  // namespace AnalText

// The built-in kinds of analytics.
namespace AnalKind {
// These are data values, not captions: the comparison is exact, including case, so changing a
// letter would stop JournalAnalCode from finding the field of that kind.
inline constexpr const char16_t* Partner = u"пар";
inline constexpr const char16_t* Employee = u"таб";
inline constexpr const char16_t* Contract = u"дог";
inline constexpr const char16_t* CostItem = u"с/с";
inline constexpr const char16_t* Department = u"отд";
inline constexpr const char16_t* CostCode = u"шпз";
}  // namespace AnalKind
