/*
 * Holds the user-visible texts of the formula dialog and, in a second namespace, of the rich text
 * field that carries formulas, as UTF-16 arrays fixed at compile time. Each is inline constexpr,
 * so every source file that includes the header shares one definition and no text is built at
 * start-up. An ampersand inside a caption marks the letter after it as the Alt shortcut when Qt
 * shows the text on a button, label or menu.
 */
#pragma once
// The texts of the "Формула" dialog, each kept here once.

namespace WFmlText {
inline constexpr char16_t Caption[] = u"Формула";
inline constexpr char16_t New[] = u"Новая";
inline constexpr char16_t Editing[] = u"Редактирование";
inline constexpr char16_t Formula[] = u"&Формула:";
inline constexpr char16_t Descr[] = u"&Описание:";
inline constexpr char16_t Builder[] = u"Конструктор";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Options[] = u"&Опции >>";
inline constexpr char16_t PageAll[] = u"Для всех";
inline constexpr char16_t PageNumber[] = u"Число";
inline constexpr char16_t PageDate[] = u"Дата";
inline constexpr char16_t Capital[] = u"&Первая заглавная";
inline constexpr char16_t EndPoint[] = u"&Точка в конце";
inline constexpr char16_t PointRepl[] = u"&Заменить точку на:";
inline constexpr char16_t Underline[] = u"Под&черкивание:";
inline constexpr char16_t Width[] = u"(ширина)";
inline constexpr char16_t Spell[] = u"Пропись";
// The dialog declares six spell_ radio buttons, so the number of entries here and the size of that
// array have to change together.
inline constexpr const char16_t* SpellChoices[] = {u"нет", u"рубли", u"рубли англ.", u"валюта",
                                                  u"валюта англ.", u"без размерн."};
inline constexpr char16_t Exact[] = u"&ровно";
inline constexpr char16_t Round[] = u"&Округлить";
inline constexpr char16_t Decimals[] = u"&Знаков после запятой:";
inline constexpr char16_t Auto[] = u"Авто";
inline constexpr char16_t ZeroRepl[] = u"Заменить ноль на:";
inline constexpr char16_t Triads[] = u"Разбить на &триады";
inline constexpr char16_t ZeroKop[] = u"Нулевые копейки -> '='";
inline constexpr char16_t DateWords[] = u"&Пропись";
inline constexpr char16_t NoYear[] = u"&Без года";
inline constexpr char16_t Year4[] = u"4 цифры года";
inline constexpr char16_t YearShort[] = u"'года' -> 'г.'";
inline constexpr char16_t English[] = u"&По-английски";
inline constexpr char16_t NoYearWord[] = u"Без '&года' и без 'г.'";
inline constexpr char16_t DayOneDigit[] = u"День до 10 числа одной цифрой";
// The dialog's own identifiers.
inline constexpr char16_t ColumnSum[] = u"СУМ_КОЛОН";
// Each of these identifiers is paired with a description; keep the two in step when one changes.
inline constexpr char16_t ColumnSumDescr[] = u"Сумма по колонке";
inline constexpr char16_t RowInGrid[] = u"СТРОКА";
inline constexpr char16_t RowInGridDescr[] = u"Номер строки в таблице";
inline constexpr char16_t Rows[] = u"СТРОК";
inline constexpr char16_t RowsDescr[] = u"Количество строк в таблице";
// Refusals.
inline constexpr char16_t BadCharBefore[] = u"Недопустимый символ '";
// Closes the sentence that BadCharBefore opens: with the character # put between them, the two
// read "Недопустимый символ '#'."
inline constexpr char16_t BadCharAfter[] = u"'.";
inline constexpr char16_t NoItemEndInFormula[] = u"Формула не может содержать символ '»'";
}  // namespace WFmlText

namespace WPRichText {
// Both refusals keep a formula in one piece: it is copied or deleted whole, and none is put inside
// another.
inline constexpr char16_t SelectWhole[] = u"Чтобы скопировать или удалить формулу, сначала выделите ее целиком!";
inline constexpr char16_t NoNesting[] = u"Нельзя вставить формулу внутрь другой формулы!";
// The field's context menu.
inline constexpr char16_t MenuData[] = u"Данные...";
inline constexpr char16_t MenuTableData[] = u"Данные таблицы...";
inline constexpr char16_t MenuTotalData[] = u"Данные итоговые...";
inline constexpr char16_t MenuFormula[] = u"Формула...";
inline constexpr char16_t MenuFont[] = u"Шрифт...";
inline constexpr char16_t MenuColour[] = u"Цвет...";
}  // namespace WPRichText
