/*
 * Holds the user-visible Russian texts as zero-terminated UTF-16 arrays and turns one into a
 * QString on request. The constants are compile-time data, and `inline` gives the program a single
 * object for each however many sources include the header. They live in PrtCtlText, while PrtText
 * stands outside it, so a caller writes PrtText(PrtCtlText::OK). Nothing here goes through Qt's
 * translation, so the wording shown is exactly the literal. Spaces, "&", "|" and brackets inside
 * the literals are part of the text, and code that joins, splits or compares them depends on them.
 */
#pragma once
// The texts of the printed-form designer's controls, their property pages and the dialog of
// the template's page set-up, each kept here once.

#include <QString>

namespace PrtCtlText {
// Kinds and sections.
inline constexpr char16_t KindField[] = u"Поле";
inline constexpr char16_t KindFrame[] = u"Рамка";
inline constexpr char16_t KindLine[] = u"Линия";
inline constexpr char16_t KindTable[] = u"Таблица";
// SectionFor takes the section names "Header", "Details" and "Itogi", not these display texts.
inline constexpr char16_t SectionHeader[] = u"Заголовок";
// Same wording as KindTable and ArrayItem but a separate constant: rewording one leaves the other
// two as they were.
inline constexpr char16_t SectionDetails[] = u"Таблица";
inline constexpr char16_t SectionTotals[] = u"Итоги";
inline constexpr char16_t OpenField[] = u"Открыть поле";
// Table sources.
inline constexpr char16_t SourceTableReg[] = u"TableReg\u00A6";
// Ends in the broken bar U+00A6, a different character from the ASCII "|" in PictureFilter and
// NoDocumentTables; a search for one does not find the other.
inline constexpr char16_t SourceTableSQL[] = u"TableSQL\u00A6";
// The trailing space here and the spaces on both sides of InElement let values be joined directly:
// this text + "X" + InElement + "Y" gives "Не обнаружена таблица типа X в элементе Y".
inline constexpr char16_t NoArrayOfSource[] = u"Не обнаружена таблица типа ";
inline constexpr char16_t InElement[] = u" в элементе ";
inline constexpr char16_t TableInTable[] = u"Нельзя вставить таблицу внутрь другой таблицы!";
inline constexpr char16_t NegativeCoord[] = u"Координаты должны быть больше нуля!";
// The field page.
inline constexpr char16_t FieldPageCaption[] = u"Свойства поля ввода";
// In Qt button, label and menu texts "&" marks the next letter as the keyboard mnemonic and is not
// drawn; a literal ampersand would need "&&".
inline constexpr char16_t FixedHeight[] = u"&Фиксированная высота";
inline constexpr char16_t DrawBorder[] = u"&Рисовать рамку";
inline constexpr char16_t Colour[] = u"Цвет...";
inline constexpr char16_t BorderColour[] = u"Цвет рамки...";
// The frame page.
inline constexpr char16_t FramePageCaption[] = u"Свойства рамки";
inline constexpr char16_t Picture[] = u"Картинка...";
// Description and mask joined by "|". Qt's own filter syntax is just the part before the bar, with
// the mask in parentheses.
inline constexpr char16_t PictureFilter[] = u"Картинки (*.bmp)|*.bmp";
inline constexpr char16_t PictureTitle[] = u"Файлы картинок";
// The table page.
inline constexpr char16_t TablePageCaption[] = u"Свойства таблицы";
inline constexpr char16_t TableForm[] = u"Табличная форма";
inline constexpr char16_t NoTableForm[] = u"(нет)";
// Differs from NoTableForm by its leading space, so it can follow a name directly but does not
// compare equal to it.
inline constexpr char16_t NoTableFormAlias[] = u" (нет)";
// Leaves the bracket open: the title and a closing "]" have to follow, giving the same shape as
// UnknownTitle, which is already complete.
inline constexpr char16_t TitleOpen[] = u" - [";
inline constexpr char16_t UnknownTitle[] = u" - [???]";
inline constexpr char16_t TableParams[] = u"Параметры таблицы...";
inline constexpr char16_t ChooseQueryFirst[] = u"Сначала выберите SQL запрос";
inline constexpr char16_t IncludeInTable[] = u"Включить в таблицу:";
// Not equal to SectionHeader because of the "&"; the same holds for TotalsSwitch and
// SectionTotals.
inline constexpr char16_t HeaderSwitch[] = u"&Заголовок";
inline constexpr char16_t TotalsSwitch[] = u"&Итоги";
inline constexpr char16_t HeightLabel[] = u"высота:";
// The chooser of a table.
inline constexpr char16_t ChooseTable[] = u"Выбор таблицы";
inline constexpr char16_t ChooseQuery[] = u"Выбор SQL запроса";
inline constexpr char16_t TableList[] = u"&Список таблиц:";
inline constexpr char16_t QueryList[] = u"Список SQL запросов";
inline constexpr char16_t OK[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
// "Свойства шаблона".
inline constexpr char16_t TemplateCaption[] = u"Свойства шаблона";
inline constexpr char16_t PageTab[] = u"Страница";
inline constexpr char16_t MarginsTab[] = u"Поля";
inline constexpr char16_t PaperSize[] = u"&Размер бумаги:";
inline constexpr char16_t Orientation[] = u"Ориентация";
inline constexpr char16_t Portrait[] = u"&Книжная";
inline constexpr char16_t Landscape[] = u"&Альбомная";
inline constexpr char16_t Scale[] = u"Масштаб";
inline constexpr char16_t OnePage[] = u"На одной странице";
inline constexpr char16_t InPercent[] = u"В процентах:";
inline constexpr char16_t WidthCm[] = u"&Ширина (см):";
inline constexpr char16_t HeightCm[] = u"&Высота (см):";
// The four margin labels use different mnemonic letters (В, Л, Н, П); Qt treats a letter shared by
// two active widgets as ambiguous.
inline constexpr char16_t MarginTop[] = u"&Верхнее:";
inline constexpr char16_t MarginLeft[] = u"&Левое";
inline constexpr char16_t MarginBottom[] = u"&Нижнее:";
inline constexpr char16_t MarginRight[] = u"&Правое";
inline constexpr char16_t DriverParams[] = u"&Параметры...";
inline constexpr char16_t Sample[] = u"Пример";
// The line break parts the statement from a yes-or-no question, so the message needs a way to
// answer it.
inline constexpr char16_t OutsidePrintable[] =
    u"Одно или несколько полей лежат вне области печати.\nИзменить значения полей автоматически?";
// The limits are written into the text, so a change to the accepted range has to be repeated here;
// FontSizeRange is the same.
inline constexpr char16_t BadSize[] = u"Размер страницы должен быть от 1 до 100 см";
// "Мастер печатных форм".
inline constexpr char16_t DesignerCaption[] = u"WizPrint";
inline constexpr char16_t TemplateMenu[] = u"&Шаблон";
inline constexpr char16_t NewElement[] = u"Создать элемент";
inline constexpr char16_t KindDocumentTable[] = u"Таблица документа";
inline constexpr char16_t KindQuery[] = u"SQL запрос";
inline constexpr char16_t TestTemplate[] = u"Тест шаблона";
inline constexpr char16_t TestForm[] = u"Тест формы...";
inline constexpr char16_t PageSetup[] = u"Параметры страницы...";
inline constexpr char16_t Preferences[] = u"Предпочтения...";
inline constexpr char16_t Help[] = u"Справка";
// Two parts around "|": the short name, worded as KindDocumentTable, then the reason the item is
// unavailable. Rewording the name means changing both constants.
inline constexpr char16_t NoDocumentTables[] = u"Таблица документа|Недоступно, так как документ не содержит таблиц";
inline constexpr char16_t ArrayItem[] = u"Таблица";
inline constexpr char16_t NoTablesToPlace[] = u"Нельзя создать таблицу, т.к. данный документ таблиц не содержит!";
inline constexpr char16_t DuplicatePrintAlias[] = u"Дублирование псевдонима печатной формы!";
inline constexpr char16_t TemplateProperties[] = u"Свойства шаблона...";
inline constexpr char16_t ElementProperties[] = u"Свойства элемента...";
// The plural is stored whole because the Russian noun changes its ending (элемента, элементов), so
// it cannot be built by appending to the singular.
inline constexpr char16_t ElementsProperties[] = u"Свойства элементов...";
inline constexpr char16_t AlignToGrid[] = u"Выровнять по сетке";
inline constexpr char16_t Alignment[] = u"Выравнивание...";
inline constexpr char16_t Size[] = u"Размер...";
inline constexpr char16_t Copy[] = u"Копировать";
inline constexpr char16_t Cut[] = u"Вырезать";
inline constexpr char16_t Paste[] = u"Вставить";
inline constexpr char16_t Forming[] = u"Формируется печатная форма...";
inline constexpr char16_t CannotOpenTable[] = u"Не открыть таблицу!";
// The formatting bar of the field being edited.
inline constexpr char16_t Bold[] = u"Полужирный";
inline constexpr char16_t Italic[] = u"Курсив";
inline constexpr char16_t Underline[] = u"Подчеркнутый";
inline constexpr char16_t AlignLeft[] = u"По левому краю";
inline constexpr char16_t AlignCenter[] = u"По центру";
inline constexpr char16_t AlignRight[] = u"По правому краю";
inline constexpr char16_t Bullets[] = u"Маркированный список";
inline constexpr char16_t FontSizeRange[] = u"Число должно быть между 1 и 1638.";
inline constexpr char16_t FontName[] = u"Шрифт";
inline constexpr char16_t FontSize[] = u"Размер шрифта";
}  // namespace PrtCtlText

// Takes a bare pointer, so the array's length is lost and fromUtf16 reads up to the terminating
// zero: the text must have one, and a zero inside it would cut it short. Each call builds a new
// QString with its own copy of the characters.
inline QString PrtText(const char16_t* text) { return QString::fromUtf16(text); }
