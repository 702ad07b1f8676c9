/*
 * Defines constants alone, with no functions or state: null-terminated UTF-16 arrays in one
 * namespace, ready for QString::fromUtf16. Being inline constexpr, they can be included by several
 * source files and still be one object each in the program.
 */
#pragma once
// The texts of the Word template designer.

namespace WordPrtText {
inline constexpr char16_t Caption[] = u"Шаблон для печати";
// The closing line break puts whatever is appended, such as a path, on a line of its own.
inline constexpr char16_t FileNotFound[] = u"Файл шаблона не найден:\n";
inline constexpr char16_t EditText[] = u"Редактировать текст";
inline constexpr char16_t Formulas[] = u"Формулы документа";
inline constexpr char16_t DuplicateName[] = u"Дублирование имени!";
inline constexpr char16_t Properties[] = u"Свойства";
inline constexpr char16_t Paragraph[] = u"Абзац";
inline constexpr char16_t Table[] = u"Таблица";
// The trailing space parts the label from a number joined to it: with 3 the text reads "строк: 3".
inline constexpr char16_t Rows[] = u"строк: ";
inline constexpr char16_t Layout[] = u"Макет";
inline constexpr char16_t Name[] = u"Имя:";
inline constexpr char16_t Title[] = u"Заголовок:";
// In Qt label and button texts the ampersand is not shown but marks the next letter as the
// mnemonic, here Alt+Т. A QLabel needs a buddy widget for it to work.
inline constexpr char16_t TableLabel[] = u"&Таблица";
inline constexpr char16_t TableFormLabel[] = u"Табличная &форма";
inline constexpr char16_t NewGoods[] = u"Новый тип товарного раздела";
inline constexpr char16_t AddToTableForm[] = u"Добавить шаблон в табличную форму";
inline constexpr char16_t PageSetup[] = u"Параметры страницы...";
inline constexpr char16_t NoTable[] = u"(нет)=Без таблицы";
inline constexpr char16_t NoTableForm[] = u"(нет)=Без табличной формы";
inline constexpr char16_t BlankAlias[] = u"Псевдоним печатной формы не может быть пустым!";
inline constexpr char16_t OfficeFailed[] = u"Не удалось открыть документ в офисной программе.";
inline constexpr char16_t Preferences[] = u"Предпочтения";
inline constexpr char16_t PreferencesItem[] = u"Предпочтения...";
inline constexpr char16_t FormulasItem[] = u"Формулы документа...";
inline constexpr char16_t StyleGroup[] = u"Стиль шрифта для новых формул";
inline constexpr char16_t FormulaKind[] = u"Тип формулы:";
inline constexpr char16_t KindRegular[] = u"Обычная";
inline constexpr char16_t KindInTable[] = u"В таблице";
inline constexpr char16_t KindInTotals[] = u"В итогах таблицы";
inline constexpr char16_t Bold[] = u"Полужирный";
inline constexpr char16_t Italic[] = u"Курсив";
inline constexpr char16_t Underline[] = u"Подчеркнутый";
inline constexpr char16_t PrefsPart[] = u"WORDPRT";
inline constexpr char16_t PrefsCollection[] = u"WORDWIZPREFS";
// Opens with a line break, so that it can follow another message as its last line.
inline constexpr char16_t CreateNew[] = u"\nСоздать новый?";
inline constexpr char16_t TestTemplate[] = u"Тест шаблона";
inline constexpr char16_t NoTableToTest[] = u"Шаблон не связан с таблицей: документа для теста нет.";
inline constexpr char16_t NoConverter[] = u"Для преобразования документа в формат .docx нужна офисная программа:\n";
}  // namespace WordPrtText
