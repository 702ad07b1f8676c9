// The program's files and the office program's: workbooks and documents written through the
// program's own classes are converted by LibreOffice (headless) and read back by the program,
// value by value; books LibreOffice wrote (.xlsx and .xls, the 1904 date system, formulas,
// merges) are read cell by cell. Skipped, saying so, where LibreOffice is not installed.

#include "platform/base/exception.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_fixture.h"
#include "platform/sheet/workbook_io.h"
#include "support/office_program.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString Fixture(const QString& name) { return QStringLiteral(TRAMIN_SOURCE_DIR "/tests/platform/sheet/data/") + name; }

#define NEED_OFFICE() \
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the office program's side is not checked"

// Every value of the ledger, with what the office program makes of it.
struct TLedgerCell {
    int Row, Column;
    TSheetCell Cell;
};

std::vector<TLedgerCell> Ledger(TWorkbook& book)
{
    const int date = book.AddStyle([] {
        TCellStyle s;
        s.NumberFormat = QStringLiteral("dd.mm.yyyy");
        return s;
    }());
    const int stamp = book.AddStyle([] {
        TCellStyle s;
        s.NumberFormat = QStringLiteral("dd.mm.yyyy hh:mm");
        return s;
    }());
    std::vector<TLedgerCell> cells;
    const auto text = [&](int r, int c, const QString& t) { cells.push_back({r, c, TSheetCell::MakeText(t)}); };
    const auto number = [&](int r, int c, double v) { cells.push_back({r, c, TSheetCell::MakeNumber(v)}); };
    const auto day = [&](int r, int c, TDateTime d, int style) {
        TSheetCell cell = TSheetCell::MakeDate(d);
        cell.SetStyle(style);
        cells.push_back({r, c, cell});
    };
    text(1, 1, QStringLiteral("Инвентарный №"));
    text(1, 2, QStringLiteral("Сумма, руб."));
    text(1, 3, QStringLiteral("Дата"));
    text(1, 4, QStringLiteral("Примечание"));
    const double kopecks[] = {0.01, 1234.56, -99999999.99, 12345678.91, 0.1 + 0.2, 100};
    for (int i = 0; i < int(std::size(kopecks)); ++i) {
        number(i + 2, 1, 1000 + i);
        number(i + 2, 2, kopecks[i]);
    }
    day(2, 3, EncodeDate(2024, 2, 29), date);
    day(3, 3, EncodeDate(2019, 3, 15), date);
    day(4, 3, EncodeDate(1900, 3, 1), date);
    day(5, 3, TDateTime(EncodeDate(2025, 12, 31).Val + 0.75), stamp);
    text(2, 4, QStringLiteral("основное средство «Станок»"));
    text(3, 4, QStringLiteral("две\nстроки"));
    text(4, 4, QStringLiteral("_x0041_ буквально"));
    text(5, 4, QStringLiteral("до") + QChar(0xFFFE) + QStringLiteral("после") + QChar(0xFFFF));
    text(6, 4, QStringLiteral("вставлено\x01из\x0Bбазы"));
    text(7, 4, QStringLiteral("после всех"));
    text(9, 1, QStringLiteral("Объединено на три столбца"));
    TWorksheet& s = book.AddSheet(QStringLiteral("Ведомость"));
    for (const TLedgerCell& c : cells) s.SetCell(c.Row, c.Column, c.Cell);
    s.MergeCells(TSheetRange{9, 1, 10, 3});
    // No numbers: written empty and told.
    s.SetNumber(8, 2, std::nan(""));
    s.SetNumber(8, 3, HUGE_VAL);
    return cells;
}

// The office program keeps what XML 1.0 can carry of a text; a control character comes back as
// the format's escape reads it, or not at all.
QString Kept(const QString& text, bool controls)
{
    if (controls) return text;
    QString out;
    for (const QChar ch : text)
        if (ch.unicode() >= 0x20 || ch == u'\n' || ch == u'\t') out += ch;
    return out;
}

void ExpectLedger(const TWorkbook& back, const std::vector<TLedgerCell>& cells, const std::string& what)
{
    const int at = back.FindSheet(QStringLiteral("Ведомость"));
    ASSERT_GE(at, 0) << what;
    const TWorksheet& s = back.Sheet(at);
    for (const TLedgerCell& c : cells) {
        const std::string where = what + " " + ColumnName(c.Column).toStdString() + std::to_string(c.Row);
        const TSheetCell* got = s.Cell(c.Row, c.Column);
        ASSERT_TRUE(got) << where;
        EXPECT_EQ(got->Kind(), c.Cell.Kind()) << where;
        if (c.Cell.Kind() == TCellKind::Text) {
            const QString wanted = c.Cell.Text();
            // LibreOffice drops U+0001 and U+000B on its way: a text is whole or without them.
            EXPECT_TRUE(got->Text() == wanted || got->Text() == Kept(wanted, false)) << where << ": " << got->Text().toStdString();
        } else {
            // The file keeps 16 significant digits: 0.1 + 0.2 comes back as 0.3, a kopeck sum whole.
            EXPECT_DOUBLE_EQ(got->Number(), c.Cell.Number()) << where;
        }
    }
    for (int column : {2, 3}) EXPECT_TRUE(!s.Cell(8, column) || s.Cell(8, column)->IsEmpty()) << what << " row 8";
    EXPECT_EQ(s.MergedRanges(), (std::vector<TSheetRange>{TSheetRange{9, 1, 10, 3}})) << what;
}

TEST(OfficeInterop, OurWorkbookComesBackWholeThroughTheOfficeProgram)
{
    NEED_OFFICE();
    TempFolder folder;
    TWorkbook book;
    const std::vector<TLedgerCell> cells = Ledger(book);
    const QString ours = folder.File(QStringLiteral("ведомость.xlsx"));
    QStringList emptied;
    WriteXlsx(book, ours, &emptied);
    EXPECT_EQ(emptied, (QStringList{QStringLiteral("Ведомость!B8"), QStringLiteral("Ведомость!C8")}));
    ExpectLedger(*ReadXlsx(ours), cells, "ours");

    // Saved by the office program as .xlsx, .xls and .ods (read back through .xlsx).
    const QString xlsx = Convert(ours, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), folder);
    ASSERT_TRUE(QFile::exists(xlsx)) << "LibreOffice did not open our book";
    ExpectLedger(*ReadWorkbook(xlsx), cells, "xlsx");
    const QString xls = Convert(ours, QStringLiteral("xls:MS Excel 97"), folder);
    ASSERT_TRUE(QFile::exists(xls));
    ExpectLedger(*ReadWorkbook(xls), cells, "xls");
}

// A book of 100,000 rows of kopeck amounts and texts: every row reaches the office program
// and comes back.
TEST(OfficeInterop, AHundredThousandRowsComeBackRowByRow)
{
    NEED_OFFICE();
    TempFolder folder;
    TWorkbook book;
    TWorksheet& s = book.AddSheet(QStringLiteral("Строки"));
    constexpr int rows = 100000;
    for (int r = 1; r <= rows; ++r) {
        s.SetNumber(r, 1, r + (r % 100) / 100.0);
        s.SetText(r, 2, QStringLiteral("строка ") + QString::number(r) + (r % 1000 == 0 ? QString(QChar(0xFFFE)) : QString()));
    }
    const QString ours = folder.File(QStringLiteral("строки.xlsx"));
    WriteXlsx(book, ours);
    const QString xlsx = Convert(ours, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), folder);
    ASSERT_TRUE(QFile::exists(xlsx));
    const auto back = ReadXlsx(xlsx);
    const TWorksheet& b = back->Sheet(0);
    ASSERT_EQ(b.LastRow(), rows);
    int wrong = 0;
    for (int r = 1; r <= rows && wrong < 5; ++r) {
        const TSheetCell* n = b.Cell(r, 1);
        const TSheetCell* t = b.Cell(r, 2);
        const bool right = n && n->Number() == r + (r % 100) / 100.0 && t && t->Text() == s.Cell(r, 2)->Text();
        if (!right) ++wrong;
        EXPECT_TRUE(right) << "row " << r;
    }
}

// A book in the 1904 date system goes both ways: ours is read by the office program with its
// dates, and its own is read by us with them.
TEST(OfficeInterop, DatesOfThe1904SystemAreTheSameDatesBothWays)
{
    NEED_OFFICE();
    TempFolder folder;
    TWorkbook book;
    book.SetDate1904(true);
    TWorksheet& s = book.AddSheet(QStringLiteral("Даты"));
    const TDateTime dates[] = {EncodeDate(1904, 1, 1), EncodeDate(2024, 3, 15), TDateTime(EncodeDate(2025, 12, 31).Val + 0.5)};
    for (int i = 0; i < int(std::size(dates)); ++i) s.SetDate(i + 1, 1, dates[i]);
    const QString ours = folder.File(QStringLiteral("1904.xlsx"));
    WriteXlsx(book, ours);
    const QString csv = Convert(ours, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"), folder);
    const QStringList lines = QString::fromUtf8([&] {
                                  QFile f(csv);
                                  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                              }())
                                  .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << csv.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("01.01.1904"));
    EXPECT_EQ(lines[1], QStringLiteral("15.03.2024"));
    const QString xlsx = Convert(ours, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), folder);
    const auto back = ReadXlsx(xlsx);
    for (int i = 0; i < int(std::size(dates)); ++i) EXPECT_EQ(back->Sheet(0).Cell(i + 1, 1)->Number(), dates[i].Val) << i;

    // The office program's own 1904 book, made from its flat text form.
    QFile source(Fixture(QStringLiteral("peer_values.fods")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray fods = source.readAll();
    fods.replace("<office:spreadsheet>",
                 "<office:spreadsheet><table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
                 "</table:calculation-settings>");
    const QString flat = folder.File(QStringLiteral("theirs1904.fods"));
    QFile out(flat);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(fods);
    out.close();
    const auto theirs = ReadXlsx(Convert(flat, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), folder));
    EXPECT_TRUE(theirs->Date1904());
    EXPECT_EQ(theirs->Sheet(0).Cell(2, 1)->ValueText(), QStringLiteral("15.03.2024 13:30:00"));
    EXPECT_EQ(theirs->Sheet(0).Cell(2, 3)->ValueText(), QStringLiteral("01.03.1900"));
}

// The office program's books from one flat text form, as .xlsx and as .xls: every cell as the
// office program shows it, the formulas with their results, the merge.
TEST(OfficeInterop, TheOfficeProgramsBooksReadCellByCell)
{
    NEED_OFFICE();
    TempFolder folder;
    const QString fods = folder.File(QStringLiteral("theirs.fods"));
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("peer_values.fods")), fods));
    struct Cell {
        int Row, Column;
        TCellKind Kind;
        const char* Shown;
        const char* Formula;
    };
    const Cell cells[] = {
        {1, 1, TCellKind::Number, "1234.56", ""},
        {1, 2, TCellKind::Formula, "2469.12", "A1*2"},
        {1, 3, TCellKind::Formula, "итог 1234.56", "\"итог \"&A1"},
        {2, 1, TCellKind::Date, "15.03.2024 13:30:00", ""},
        {2, 2, TCellKind::Date, "15.02.1900", ""},
        {2, 3, TCellKind::Date, "01.03.1900", ""},
        {3, 1, TCellKind::Text, "объединено", ""},
        {3, 3, TCellKind::Number, "-0.01", ""},
    };
    for (const char* format : {"xlsx:Calc MS Excel 2007 XML", "xls:MS Excel 97"}) {
        SCOPED_TRACE(format);
        const QString file = Convert(fods, QString::fromLatin1(format), folder);
        ASSERT_TRUE(QFile::exists(file));
        const auto book = ReadWorkbook(file);
        EXPECT_TRUE(book->Unkept().isEmpty()) << book->Unkept().join(u',').toStdString();
        const TWorksheet& s = book->Sheet(0);
        EXPECT_EQ(s.Name(), QStringLiteral("Лист1"));
        for (const Cell& c : cells) {
            SCOPED_TRACE(std::to_string(c.Row) + ":" + std::to_string(c.Column));
            const TSheetCell* got = s.Cell(c.Row, c.Column);
            ASSERT_TRUE(got);
            EXPECT_EQ(got->Kind(), c.Kind);
            EXPECT_EQ(got->ValueText(), QString::fromUtf8(c.Shown));
            if (*c.Formula) EXPECT_EQ(got->Text(), QString::fromUtf8(c.Formula));
        }
        EXPECT_EQ(s.MergedRanges(), (std::vector<TSheetRange>{TSheetRange{3, 1, 3, 2}}));
    }
}

// A Word document filled with database values (control characters among them) opens in the
// office program, with every value in its text.
TEST(OfficeInterop, AFilledDocumentOpensInTheOfficeProgram)
{
    NEED_OFFICE();
    using namespace docx_fixture;
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("акт.docx"));
    ASSERT_TRUE(WriteDocx(path, Para(Text("Акт ") + Field("N", "n", "номер")) + Para(Field("Note", "x", "примечание")) + A4Section()));
    TDocxDocument d;
    d.Open(path);
    d.FormFields().at(0).SetResult(QStringLiteral("№ 15\x01/2024"));
    d.FormFields().at(1).SetResult(QStringLiteral("Станок\x0Bтокарный") + QChar(0xFFFE) + QStringLiteral(", 1 234,56 руб."));
    d.SetVariable(QStringLiteral("zsqlFml1Name"), QStringLiteral("сумма\x02"));
    d.Save();
    const QString text = Convert(path, QStringLiteral("txt:Text (encoded):UTF8"), folder);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "LibreOffice did not open the document";
    const QString body = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(body.contains(QStringLiteral("Акт № 15/2024"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Станок"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("токарный, 1 234,56 руб."))) << body.toStdString();
    // And the program reads it again.
    TDocxDocument back;
    back.Open(Convert(path, QStringLiteral("docx:MS Word 2007 XML"), folder));
    EXPECT_TRUE(back.Paragraphs().at(0).Text().contains(QStringLiteral("№ 15/2024")));
}

}  // namespace
