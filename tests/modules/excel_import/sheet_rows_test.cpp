// A sheet read as the import's rows: the header-row rule over small workbooks written to .xlsx
// and read back; the shipped sample read as LibreOffice reads it, and its .xls the same; the
// store paths of a book's conditions and the scheme's relative workbook path.

#include "modules/excel_import/sheet_rows.h"

#include "platform/sheet/workbook.h"
#include "platform/sheet/workbook_io.h"
#include "support/office_program.h"
#include "support/temp_folder.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand in the
// global namespace with QString and not in the unnamed one below.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A line of LibreOffice's csv: fields by commas, a quoted field unquoted.
QStringList CsvFields(const QString& line)
{
    QStringList out;
    // Empty fields are kept, so the field count still equals the column count. The split takes
    // every comma, so it suits only sheets whose values hold none; trimming also removes a
    // carriage return at the line's end.
    for (QString f : line.trimmed().split(u',')) {
        if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"')) f = f.mid(1, f.size() - 2);
        out << f;
    }
    return out;
}

QString Shown(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    // Up to 15 significant digits without trailing zeros: 12.5 gives "12.5" and 7.0 gives "7".
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // A value with a time shows it even at midnight, which keeps it apart from a plain date in the
    // expected rows.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return v.toString();
}

std::vector<QStringList> ShownRows(const TSheetRows& rows)
{
    std::vector<QStringList> out;
    for (const auto& row : rows.Rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << Shown(v);
        out.push_back(cells);
    }
    return out;
}

// Rows and columns count from 1, as in the sheet.
struct Entry {
    int Row;
    int Column;
    QString Text;  // as typed: "=..." left out here, numbers with ".", dates dd.mm.yyyy
};

// Types runs parallel to Columns, Rows holds the cells as Shown writes them, and HeaderRow is 0
// when the sheet has no header.
struct HeaderCase {
    const char* Name;
    std::vector<Entry> Entries;
    QStringList Columns;
    std::vector<TFieldType> Types;
    int HeaderRow;
    std::vector<QStringList> Rows;
};

}  // namespace

TEST(SheetRows, TheHeaderRowNamesTheColumnsAndTheCellsBelowGiveTheirTypes)
{
    // A blank or repeated header becomes F and the sheet's column number. In the second case "код"
    // in column 3 repeats "Код" regardless of case and becomes F3; in the table that starts at
    // column B, the unnamed second column is also F3, not F2. A column that mixes 12.25 with
    // "итого" is text, and so is one without values.
    const std::vector<HeaderCase> cases = {
        {"plain",
         {{1, 1, "Код"}, {1, 2, "Сумма"}, {2, 1, "A1"}, {2, 2, "12.5"}, {3, 1, "B2"}, {3, 2, "7"}},
         {"Код", "Сумма"},
         {ftString, ftFloat},
         1,
         {{"A1", "12.5"}, {"B2", "7"}}},
        {"header below blank rows, names trimmed, blank and repeated names by column number",
         {{3, 1, "  Код "}, {3, 3, "код"}, {3, 4, "Сумма"}, {3, 5, "Сумма"}, {4, 1, "x"}, {4, 2, "1.5"}, {4, 3, "y"},
          {4, 4, "2"}, {4, 5, "3"}},
         {"Код", "F2", "F3", "Сумма", "F5"},
         {ftString, ftFloat, ftString, ftFloat, ftFloat},
         3,
         {{"x", "1.5", "y", "2", "3"}}},
        {"mixed kinds give text as stored, dates stay dates, empty rows left out",
         {{1, 1, "Дата"}, {1, 2, "Смесь"}, {1, 3, "Пусто"}, {2, 1, "15.01.2024"}, {2, 2, "12.25"}, {4, 1, "29.02.2024"},
          {4, 2, "итого"}},
         {"Дата", "Смесь", "Пусто"},
         {ftDate, ftString, ftString},
         1,
         {{"15.01.2024", "12.25", ""}, {"29.02.2024", "итого", ""}}},
        {"a table from column B, a column with a value but no header", {{2, 2, "Имя"}, {3, 2, "a"}, {3, 3, "5"}}, {"Имя", "F3"}, {ftString, ftFloat}, 2, {{"a", "5"}}},
        {"an empty sheet", {}, {}, {}, 0, {}},
    };
    TempFolder folder;
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorkbook book;
        TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
        // SetEntry takes the text as a user would type it: "12.5" becomes a number and
        // "15.01.2024" a date, which the expected types depend on.
        for (const Entry& e : c.Entries) sheet.SetEntry(e.Row, e.Column, e.Text);
        const QString file = folder.File(QStringLiteral("case.xlsx"));
        WriteXlsx(book, file);
        // The sheet is read back from the file, so the types must survive writing and reading, not
        // just the book in memory.
        const TSheetRows rows = ReadSheetRows(ReadXlsx(file)->Sheet(0));
        QStringList names;
        std::vector<TFieldType> types;
        for (const TSheetColumn& col : rows.Columns) {
            names << col.Name;
            types.push_back(col.Type);
        }
        EXPECT_EQ(names, c.Columns);
        EXPECT_EQ(types, c.Types);
        EXPECT_EQ(rows.HeaderRow, c.HeaderRow);
        EXPECT_EQ(ShownRows(rows), c.Rows);
    }
}

TEST(SheetRows, FormulasGiveTheirStoredResultAndAMergedAreaItsTopLeftValue)
{
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    sheet.SetEntry(1, 1, QStringLiteral("Название"));
    sheet.SetEntry(1, 2, QStringLiteral("Итог"));
    sheet.SetEntry(1, 3, QStringLiteral("Время"));
    sheet.SetEntry(2, 1, QStringLiteral("Шкаф"));
    // The result 6 is handed in with the formula, and the rows must give that stored value.
    sheet.SetFormula(2, 2, QStringLiteral("2*3"), TSheetCell::MakeNumber(6));
    // The fraction .5 is half a day, so this is 15.01.2024 12:00.
    sheet.SetDate(2, 3, TDateTime(45306.5));
    sheet.SetEntry(3, 1, QStringLiteral("Стол"));
    sheet.SetFormula(3, 2, QStringLiteral("1/4"), TSheetCell::MakeNumber(0.25));
    // A whole day without a time. The value above has one, so the column as a whole is ftDateTime
    // and this cell shows 00:00.
    sheet.SetDate(3, 3, TDateTime(45307));
    // Rows 2 to 3 of column 1. The lower cell was filled with "Стол" before the merge, yet its row
    // gives an empty text, since only the top-left cell counts.
    sheet.MergeCells(TSheetRange{2, 1, 3, 1});
    TempFolder folder;
    const QString file = folder.File(QStringLiteral("f.xlsx"));
    WriteXlsx(book, file);
    const TSheetRows rows = ReadSheetRows(ReadXlsx(file)->Sheet(0));
    ASSERT_EQ(rows.Columns.size(), 3u);
    EXPECT_EQ(rows.Columns[1].Type, ftFloat);
    EXPECT_EQ(rows.Columns[2].Type, ftDateTime);
    EXPECT_EQ(ShownRows(rows), (std::vector<QStringList>{{"Шкаф", "6", "15.01.2024 12:00"}, {"", "0.25", "16.01.2024 00:00"}}));
}

// The shipped sample as LibreOffice reads it (its own csv), and the same sheet saved as .xls
// by LibreOffice read through our .xls reader: the same columns and rows.
TEST(SheetRows, TheSampleWorkbookReadsAsTheOfficeProgramReadsItAndItsXlsTheSame)
{
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder folder;
    const QString sample = folder.File(QStringLiteral("OC_XLS.xlsx"));
    ASSERT_TRUE(QFile::copy(SourceDataFile(QStringLiteral("default/excel/OC_XLS.xlsx")), sample));
    const TSheetRows ours = ReadSheetRows(ReadWorkbook(sample)->Sheet(0));

    // 44 and 34 are the character codes of the comma and the double quote, 76 selects UTF-8 and 1
    // starts at the first line. CsvFields and the decoding below depend on these choices.
    const QString csv = Convert(sample, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), folder);
    QFile in(csv);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << csv.toStdString();
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as a row.
    QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    QStringList header;
    for (const TSheetColumn& c : ours.Columns) header << c.Name;
    // takeFirst also removes the header line, so from here on line r of the csv is data row r.
    EXPECT_EQ(header, CsvFields(lines.takeFirst()));
    ASSERT_EQ(ours.Rows.size(), size_t(lines.size()));
    for (size_t r = 0; r < ours.Rows.size(); ++r) {
        const QStringList theirs = CsvFields(lines[qsizetype(r)]);
        ASSERT_EQ(theirs.size(), qsizetype(ours.Columns.size()));
        for (size_t c = 0; c < ours.Columns.size(); ++c) {
            const QVariant& v = ours.Rows[r][c];
            // Numbers are compared by value, because the two programs may write the same number
            // differently; other cells are compared as text.
            if (ours.Columns[c].Type == ftFloat)
                EXPECT_DOUBLE_EQ(v.toDouble(), theirs[qsizetype(c)].toDouble()) << r << ' ' << c;
            else
                EXPECT_EQ(v.toString(), theirs[qsizetype(c)]) << r << ' ' << c;
        }
    }
    // Makes sure that the numeric branch above ran for at least one column.
    EXPECT_EQ(ours.Columns[2].Type, ftFloat);

    const QString xls = Convert(sample, QStringLiteral("xls:MS Excel 97"), folder);
    ASSERT_TRUE(QFile::exists(xls));
    TSheetReadLimits limits;
    limits.OfficeProgram = false;  // FreeXL's values: the reader of a machine without the office program
    const TSheetRows fromXls = ReadSheetRows(ReadXls(xls, limits)->Sheet(0));
    // Must stop the test on a difference, since the loop below indexes both lists by one counter.
    ASSERT_EQ(fromXls.Columns.size(), ours.Columns.size());
    for (size_t c = 0; c < ours.Columns.size(); ++c) {
        EXPECT_EQ(fromXls.Columns[c].Name, ours.Columns[c].Name);
        EXPECT_EQ(fromXls.Columns[c].Type, ours.Columns[c].Type);
    }
    EXPECT_EQ(ShownRows(fromXls), ShownRows(ours));
}

TEST(SheetRows, ABooksConditionsLieUnderOneNodeOfItsNameAndARelativeWorkbookInTheInstallation)
{
    // Folder and extension take no part, so Отчет.xls and Отчет.xlsx share their conditions. A
    // backslash in a name becomes %5C and a percent sign %25: "a\b" gives a%5Cb while a file
    // really called "a%5Cb" gives a%255Cb, so the two never meet in one node.
    const std::vector<std::tuple<QString, QString, QString>> paths = {
        {"/data/Отчет.xls", "Лист1", "EXCEL\\Отчет\\Лист1\\EXCEL_FILTER_CONDITION"},
        {"/home/u/Отчет.xlsx", "Лист1", "EXCEL\\Отчет\\Лист1\\EXCEL_FILTER_CONDITION"},
        {"/data/ОТЧЕТ.XLS", "Лист1", "EXCEL\\\\Лист1\\EXCEL_FILTER_CONDITION"},
        {"/home/u/a\\b.xlsx", "Лист1", "EXCEL\\a%5Cb\\Лист1\\EXCEL_FILTER_CONDITION"},
        {"/home/u/a%5Cb.xls", "Лист\t1", "EXCEL\\a%255Cb\\Лист%091\\EXCEL_FILTER_CONDITION"},
    };
    for (const auto& [book, sheet, path] : paths)
        EXPECT_EQ(ExcelConditionPath(book, sheet, QStringLiteral("EXCEL_FILTER_CONDITION")), path) << book.toStdString();
    // A name that holds a backslash on this system (a file "a\b.xlsx" of a Linux folder) stays one node.
    EXPECT_EQ(StorePathNode(QStringLiteral("a\\b")), QStringLiteral("a%5Cb"));
    // Spaces and Cyrillic letters need no escape.
    EXPECT_EQ(StorePathNode(QStringLiteral("Отчет за 2024")), QStringLiteral("Отчет за 2024"));

    EXPECT_EQ(ResolveWorkbookPath(QStringLiteral("excel/OC_XLS.xlsx"), QStringLiteral("/opt/tramin")),
              QStringLiteral("/opt/tramin/excel/OC_XLS.xlsx"));
    // Backslashes in a scheme's relative path become slashes, so both spellings lead to one file.
    EXPECT_EQ(ResolveWorkbookPath(QStringLiteral("excel\\OC_XLS.xlsx"), QStringLiteral("/opt/tramin")),
              QStringLiteral("/opt/tramin/excel/OC_XLS.xlsx"));
    EXPECT_EQ(ResolveWorkbookPath(QStringLiteral("/data/b.xls"), QStringLiteral("/opt/tramin")),
              QStringLiteral("/data/b.xls"));
    // An empty path stays empty and does not turn into the installation folder.
    EXPECT_EQ(ResolveWorkbookPath(QString(), QStringLiteral("/opt/tramin")), QString());
}
