/*
 * Holds the Russian texts that the sheet code shows to the user, as null-terminated UTF-16
 * constants, and turns them into QString. A caller picks a template and passes it to SheetMessage
 * with one value for each marker; the overloads take none, one or two. A reason is filled in first
 * and then becomes a value of a message about the whole file. Nothing checks at compile time that
 * the number or the order of the values fits the template.
 */
#pragma once
// The workbook's own user texts, kept once each; %1, %2 are filled in.

#include <QString>

namespace SheetText {
// A file that cannot be read as a workbook: the file's name, then the reason.
inline constexpr char16_t NotWorkbook[] = u"Файл не является книгой электронной таблицы: %1";
// %2 takes a reason that is already filled in: ReasonEntries with 100 gives "в архиве более 100
// частей", and that text goes into the brackets here.
inline constexpr char16_t TooLarge[] = u"Книга слишком велика для чтения: %1 (%2)";
inline constexpr char16_t Damaged[] = u"Книга повреждена: %1 (%2)";
inline constexpr char16_t CannotOpen[] = u"Не удалось открыть книгу: %1 (%2)";
inline constexpr char16_t CannotWrite[] = u"Не удалось записать книгу: %1 (%2)";

// The reasons.
inline constexpr char16_t ReasonPartTooLarge[] = u"часть %1 больше %2 байт";
inline constexpr char16_t ReasonRatio[] = u"часть %1 сжата более чем в %2 раз";
inline constexpr char16_t ReasonEntries[] = u"в архиве более %1 частей";
// The sheet is %1 and the limit %2, as in ReasonColumns and ReasonMerges.
inline constexpr char16_t ReasonRows[] = u"на листе \"%1\" более %2 строк";
inline constexpr char16_t ReasonColumns[] = u"на листе \"%1\" более %2 столбцов";
inline constexpr char16_t ReasonCells[] = u"в книге более %1 ячеек";
inline constexpr char16_t ReasonSheets[] = u"в книге более %1 листов";
inline constexpr char16_t ReasonFileTooLarge[] = u"файл больше %1 байт";
inline constexpr char16_t ReasonZip[] = u"архив не читается: %1";
inline constexpr char16_t ReasonNoPart[] = u"нет части %1";
inline constexpr char16_t ReasonSharedPart[] = u"часть %1 названа листом не один раз";
inline constexpr char16_t ReasonXml[] = u"часть %1 не разбирается: %2";
// Here and in the two number and column reasons below, the bad text is %1 and the sheet %2, the
// reverse of ReasonRows. Both are plain strings, so a swapped pair still compiles.
inline constexpr char16_t ReasonBadCell[] = u"неверный адрес ячейки \"%1\" на листе \"%2\"";
inline constexpr char16_t ReasonBadNumber[] = u"неверное число \"%1\" на листе \"%2\"";
inline constexpr char16_t ReasonBadColumns[] = u"неверный диапазон столбцов %1 на листе \"%2\"";
inline constexpr char16_t ReasonMerges[] = u"на листе \"%1\" более %2 объединенных диапазонов";
inline constexpr char16_t ReasonBadIndex[] = u"ссылка %1 вне списка %2";
inline constexpr char16_t ReasonNoSheets[] = u"в книге нет листов";
inline constexpr char16_t ReasonXls[] = u"ошибка чтения %1";
inline constexpr char16_t ReasonXlsParser[] = u"разбор файла прерван";
inline constexpr char16_t ReasonEncrypted[] = u"книга защищена паролем";
inline constexpr char16_t ReasonTempFile[] = u"не удалось создать временный файл в папке книги";
inline constexpr char16_t ReasonReplace[] = u"не удалось заменить файл";
inline constexpr char16_t ReasonLibrary[] = u"ошибка библиотеки записи: %1";

// What a book may hold that the program reads past (TWorkbook::Unkept).
inline constexpr char16_t UnkeptNames[] = u"имена диапазонов";
inline constexpr char16_t UnkeptComments[] = u"примечания";
inline constexpr char16_t UnkeptHyperlinks[] = u"гиперссылки";
inline constexpr char16_t UnkeptDrawings[] = u"рисунки и диаграммы";
inline constexpr char16_t UnkeptValidations[] = u"проверка данных";
inline constexpr char16_t UnkeptConditional[] = u"условное форматирование";
inline constexpr char16_t UnkeptTables[] = u"таблицы и сводные таблицы";
inline constexpr char16_t UnkeptFilters[] = u"автофильтры";
inline constexpr char16_t UnkeptProtection[] = u"защита листов и книги";
inline constexpr char16_t UnkeptChartSheets[] = u"листы диаграмм";
inline constexpr char16_t UnkeptMacros[] = u"макросы";
inline constexpr char16_t UnkeptLinks[] = u"связи с другими книгами";
inline constexpr char16_t UnkeptObjects[] = u"внедренные объекты и элементы управления";
// An .xls read without the office program.
inline constexpr char16_t UnkeptXlsFormulas[] = u"формулы и их значения";
inline constexpr char16_t UnkeptXlsTimes[] = u"время в ячейках с датами";
inline constexpr char16_t UnkeptXlsStyles[] = u"оформление ячеек";

// Operations on the model.
inline constexpr char16_t CellOutside[] = u"Ячейка вне листа: строка %1, столбец %2";
// One marker stands for the whole range; CheckRange in workbook.cpp builds it from numbers as
// row,column:row,column, such as 1,1:2,3.
inline constexpr char16_t RangeOutside[] = u"Диапазон вне листа: %1";
inline constexpr char16_t SheetIndex[] = u"Нет листа с номером %1";
inline constexpr char16_t StyleIndex[] = u"Нет стиля ячеек с номером %1";
inline constexpr char16_t SheetNameBad[] = u"Недопустимое имя листа: \"%1\"";
inline constexpr char16_t SheetNameTaken[] = u"Лист с именем \"%1\" уже есть в книге";
inline constexpr char16_t LastSheet[] = u"Нельзя удалить единственный лист книги";
inline constexpr char16_t NoSheetsToWrite[] = u"в книге нет листов";
}  // namespace SheetText

// For templates without markers; a %1 in the text would be shown as it stands.
inline QString SheetMessage(const char16_t* text) { return QString::fromUtf16(text); }
// Fills the lowest-numbered marker only, so a template that also has %2 would keep it in the
// result.
inline QString SheetMessage(const char16_t* text, const QString& a) { return QString::fromUtf16(text).arg(a); }
inline QString SheetMessage(const char16_t* text, const QString& a, const QString& b)
{
    // Both values go in with one call, so markers inside a value stay untouched. With
    // arg(a).arg(b), a file named "x%2.xls" would have its own %2 replaced by the second value.
    return QString::fromUtf16(text).arg(a, b);
}

// The sheet view.
namespace SheetText {
// The namespace is the same one reopened, so these names must differ from those above.
inline constexpr char16_t BadRange[] = u"Неверный диапазон ячеек: %1";
inline constexpr char16_t PasteOutside[] = u"Вставляемые ячейки не помещаются на листе: %1 строк, %2 столбцов";
inline constexpr char16_t ErrorCaption[] = u"Ошибка";
}  // namespace SheetText
