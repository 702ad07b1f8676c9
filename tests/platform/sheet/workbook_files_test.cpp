/*
 * Builds workbooks in memory, writes them with WriteXlsx, reads them back and compares the two
 * books piece by piece. The small builder functions each append one or more sheets to a book they
 * are given, so a test can use one alone or pile several into one book; some tests then look at
 * fixed cells of what they built. Refusals are tested by writing a bad file to a path and
 * comparing the message of the exception the reader throws. Hand-made archives are put together
 * from XML parts with libzip, and single parts are read back the same way to see what was really
 * written. Where LibreOffice is installed, files also pass through it in both directions. Tests
 * keep their files in a TempFolder; the fixtures come from the source tree.
 */
#include "platform/sheet/workbook_io.h"

#include "platform/base/exception.h"
#include "platform/base/xml_text.h"
#include "support/child_process.h"
#include "support/office_program.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QStandardPaths>

#include <zip.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Runs f and returns the text of the Exception it throws, or an empty string when it returns
// normally. An empty result thus means "nothing was refused" and fails a comparison with an
// expected message. Exceptions of other types are not caught here and end the calling test as a
// failure.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// The macro is joined to the path at compile time, so it must expand to a string literal. The
// fixtures are found from there whatever folder the test runs in, and DISABLED_MakeXlsFixtures
// writes its result to the same place.
QString FixtureFile(const QString& name) { return QStringLiteral(TRAMIN_SOURCE_DIR "/tests/platform/sheet/data/") + name; }

// Serves only the failure messages: equality is decided by TCellStyle's own operator==. A field
// missing here would make two unequal styles print alike, so a new style field belongs in this
// text too. A very long font name or number format is cut at the buffer's end by snprintf, not
// written past it.
std::string StyleText(const TCellStyle& s)
{
    char b[512];
    std::snprintf(b, sizeof b, "[%s|%s %g %d%d%d%d %06x|h%d v%d w%d r%d|p%d %06x %06x|L%d %06x R%d %06x T%d %06x B%d %06x]",
                  s.NumberFormat.toUtf8().constData(), s.Font.Name.toUtf8().constData(), s.Font.Size, s.Font.Bold, s.Font.Italic,
                  s.Font.Underline, s.Font.StrikeOut, s.Font.Color, s.HorzAlign, s.VertAlign, s.WordWrap, int(s.Rotation), s.Pattern,
                  s.PatternColor, s.BackgroundColor, s.Left.Style, s.Left.Color, s.Right.Style, s.Right.Color, s.Top.Style, s.Top.Color, s.Bottom.Style,
                  s.Bottom.Color);
    return b;
}

// Two books are the same when every sheet, cell (value and style), line, merge, break, print
// area and page setting is.
void ExpectSameBook(const TWorkbook& a, const TWorkbook& b, const std::string& what)
{
    // A differing sheet count leaves this function at once, because the loop below takes sheet i
    // from both books. ASSERT returns from this function alone: the calling test goes on with its
    // next statement.
    ASSERT_EQ(a.SheetCount(), b.SheetCount()) << what;
    EXPECT_EQ(a.ActiveSheet(), b.ActiveSheet()) << what;
    EXPECT_EQ(a.DefaultFont(), b.DefaultFont()) << what;
    for (int i = 0; i < a.SheetCount(); ++i) {
        const TWorksheet& x = a.Sheet(i);
        const TWorksheet& y = b.Sheet(i);
        const std::string where = what + ", " + x.Name().toStdString();
        EXPECT_EQ(x.Name(), y.Name()) << where;
        // The walk below goes over x's cells alone and would not notice an extra cell in y. Equal
        // counts close that gap: if each cell of x is found in y and the counts agree, y has no
        // others.
        EXPECT_EQ(x.CellCount(), y.CellCount()) << where;
        x.ForEachCell([&](int row, int column, const TSheetCell& c) {
            const std::string at = where + " " + ColumnName(column).toStdString() + std::to_string(row);
            const TSheetCell* d = y.Cell(row, column);
            // Cell gives a null pointer where there is no cell, so the lines below need this
            // check. Inside the lambda the ASSERT leaves the call for this one cell, and the
            // remaining cells are still compared.
            ASSERT_TRUE(d) << at;
            EXPECT_EQ(c.Kind(), d->Kind()) << at;
            EXPECT_EQ(c.Number(), d->Number()) << at;
            EXPECT_EQ(c.Text(), d->Text()) << at;
            EXPECT_EQ(c.CachedKind(), d->CachedKind()) << at;
            EXPECT_EQ(c.CachedText(), d->CachedText()) << at;
            // A date under a style without a date format is written with dd.mm.yyyy.
            TCellStyle style = a.Style(c.Style());
            // The change is made to the local copy, so the expectation moves and not the book.
            // Values sets dates without giving them a style, and Styles sets one under a money
            // format; both come back with the date format in place of their own, with the rest of
            // the style untouched.
            if (c.Kind() == TCellKind::Date && !IsDateFormat(style.NumberFormat)) style.NumberFormat = QStringLiteral("dd.mm.yyyy");
            // Style numbers index each book's own table and may differ after a round trip, so the
            // styles they lead to are compared and not the numbers.
            EXPECT_TRUE(style == b.Style(d->Style())) << at << "\n  " << StyleText(style) << "\n  " << StyleText(b.Style(d->Style()));
        });
        // The lists are compared before the loop because the loop visits x's columns only: a
        // column laid out just in y shows up here. The rows below are handled the same way. Widths
        // and heights are compared exactly, so a writer that rounds them fails.
        EXPECT_EQ(x.LaidOutColumns(), y.LaidOutColumns()) << where;
        EXPECT_EQ(x.DefaultColumnWidth(), y.DefaultColumnWidth()) << where;
        for (int c : x.LaidOutColumns()) {
            EXPECT_EQ(x.ColumnWidth(c), y.ColumnWidth(c)) << where << " column " << c;
            EXPECT_EQ(x.IsColumnHidden(c), y.IsColumnHidden(c)) << where << " column " << c;
        }
        EXPECT_EQ(x.LaidOutRows(), y.LaidOutRows()) << where;
        for (int r : x.LaidOutRows()) {
            EXPECT_EQ(x.RowHeight(r), y.RowHeight(r)) << where << " row " << r;
            EXPECT_EQ(x.IsRowHidden(r), y.IsRowHidden(r)) << where << " row " << r;
        }
        EXPECT_EQ(x.MergedRanges(), y.MergedRanges()) << where;
        EXPECT_EQ(x.PageBreaks(), y.PageBreaks()) << where;
        EXPECT_EQ(x.PrintArea(), y.PrintArea()) << where;
        EXPECT_TRUE(x.PageSetup() == y.PageSetup()) << where << ": header \"" << y.PageSetup().Header.toStdString() << "\"";
    }
}

// Gives the same empty array for an empty file and for one that cannot be opened, so a caller that
// compares two results has to make sure first that one of them is not empty.
QByteArray ReadBytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts from a default TCellStyle and lets f change it, so each style in the builders states only
// what differs from the default.
TCellStyle Styled(const std::function<void(TCellStyle&)>& f)
{
    TCellStyle s;
    f(s);
    return s;
}

// Fills one sheet with each kind of value a cell can have here: numbers, texts, booleans, dates
// and formulas. The formulas depend on the cells above them: A1 holds 1234.5, so A1*2 is given the
// result 2469, and B2's text with "!" after it is the second result. Changing A1 or B2 means
// changing those results as well.
void Values(TWorkbook& book)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Значения"));
    s.SetNumber(1, 1, 1234.5);
    s.SetNumber(1, 2, -0.1);
    s.SetNumber(1, 3, 1e-300);
    s.SetText(2, 1, QStringLiteral("Основные средства"));
    // The outer spaces are part of the value. XML readers and writers may drop such spaces unless
    // they are marked as kept, and the exact comparison of texts shows it.
    s.SetText(2, 2, QStringLiteral("  с пробелами  "));
    s.SetText(2, 3, QStringLiteral("две\nстроки"));
    s.SetText(2, 4, QStringLiteral("<&\"'>"));
    // In sheet files _xHHHH_ stands for the character with that code, so the literal text _x0041_
    // would come back as "A" if it were written as it is; the writer has to escape its underscore.
    // The character \x01 is the opposite case: XML 1.0 cannot hold it at all, so it needs such an
    // escape to survive.
    s.SetText(2, 5, QStringLiteral("_x0041_ и _x005F_ и \x01\t"));
    s.SetBoolean(3, 1, true);
    s.SetBoolean(3, 2, false);
    s.SetDate(4, 1, EncodeDate(2025, 12, 31));
    // Day 61 counted from 30 December 1899, the first day after the 29 February 1900 that the 1900
    // date system counts although it never was. The half adds noon, so the time of day has to come
    // back too.
    s.SetDate(4, 2, TDateTime(EncodeDate(1900, 3, 1).Val + 0.5));
    s.SetFormula(5, 1, QStringLiteral("A1*2"), TSheetCell::MakeNumber(2469));
    s.SetFormula(5, 2, QStringLiteral("B2&\"!\""), TSheetCell::MakeText(QStringLiteral("  с пробелами  !")));
    s.SetNumber(7, 30, 7);  // a cell far to the right of its row's other cells
}

// Lengths where a limit or a buffer could bite. The 256 Cyrillic letters take 512 bytes in UTF-8,
// so characters and bytes must not be mixed up; the second text has exactly SheetMaxTextLength
// characters; the third has 10000 letters and a different ending, so a cut end is easy to see.
void LongTexts(TWorkbook& book)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Тексты"));
    s.SetText(1, 1, QString(256, u'д'));
    s.SetText(2, 1, QString(SheetMaxTextLength, u'z'));
    s.SetText(3, 1, QString(10000, u'я') + QStringLiteral("хвост"));
}

// These are set with SetText and must stay texts. ExpectSameBook compares the kind of a cell as
// well as its text, so "12.5" coming back as a number, "31.12.2025" as a date or "=A1+1" as a
// formula fails even though it would look the same on the sheet.
void TextsLikeFormulas(TWorkbook& book)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Литералы"));
    s.SetText(1, 1, QStringLiteral("=A1+1"));
    s.SetText(1, 2, QStringLiteral("=СУММ(A1:A3)"));
    s.SetText(1, 3, QStringLiteral("="));
    s.SetText(1, 4, QStringLiteral("+7"));
    s.SetText(1, 5, QStringLiteral("12.5"));
    s.SetText(1, 6, QStringLiteral("31.12.2025"));
}

// ADateUnderANonDateFormatStaysADate and LibreOfficeKeepsOurStylesAndLayout look up cells of this
// sheet by row and column, so a cell or style moved here has to be moved there as well.
void Styles(TWorkbook& book)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Стили"));
    const int heading = book.AddStyle(Styled([](TCellStyle& st) {
        st.Font = {QStringLiteral("Times New Roman"), 12, true, false, false, false, 0};
        st.HorzAlign = HAlignCenterAcross;
        st.VertAlign = VAlignCenter;
        st.WordWrap = true;
        st.Pattern = 1;
        st.PatternColor = 0xFFFFC8;
        for (TCellBorder* b : {&st.Left, &st.Right, &st.Top, &st.Bottom}) b->Style = 2;
    }));
    const int money = book.AddStyle(Styled([](TCellStyle& st) {
        // Sections for positive, negative and zero values: the empty quotes make a zero show
        // nothing. The quotes and semicolons have to pass through an XML attribute unharmed.
        st.NumberFormat = QStringLiteral("# ##0.00;-# ##0.00;\"\"");
        st.HorzAlign = HAlignRight;
        st.Font.Italic = true;
        st.Font.Color = 0xC00000;
        st.Top.Style = 5;
        st.Bottom = {1, 0x0000FF};
    }));
    const int left = book.AddStyle(Styled([](TCellStyle& st) {
        st.HorzAlign = HAlignLeft;
        st.VertAlign = VAlignTop;
        st.Font = {QStringLiteral("Courier New"), 8, false, false, true, true, 0x008000};
        // A pattern that is not the plain fill used for the heading, with a foreground and a
        // background colour that differ, so that swapping the two colours is noticed. The
        // differing left and right borders do the same for the sides.
        st.Pattern = 9;
        st.PatternColor = 0x808080;
        st.BackgroundColor = 0xFFFF00;
        st.Left = {3, 0};
        st.Right = {6, 0xFF0000};
        st.Rotation = 45;
    }));
    const int date = book.AddStyle(Styled([](TCellStyle& st) {
        st.NumberFormat = QStringLiteral("dd.mm.yy");
        st.HorzAlign = HAlignCenter;
        // A negative angle next to the 45 degrees of the style above: the sign has to survive
        // whatever form the file gives to angles.
        st.Rotation = -30;
    }));
    const int integer = book.AddStyle(Styled([](TCellStyle& st) { st.NumberFormat = QStringLiteral("0"); }));
    const int across = book.AddStyle(Styled([](TCellStyle& st) {
        st.Pattern = 1;
        st.PatternColor = 0xFFFFC8;
        st.Font.Bold = true;
    }));
    // All three cells get the style but only the first gets a text, since centring across a
    // selection spreads a text over the empty neighbours that have the same alignment. Two of the
    // three are therefore cells with a style and no value.
    for (int c = 1; c <= 3; ++c) s.SetStyle(1, c, heading);
    s.SetText(1, 1, QStringLiteral("Заголовок\nв две строки"));
    // The style goes in first and the value after it. The tests expect both on the same cell, so
    // setting a value must leave the style as it was.
    s.SetStyle(2, 1, money);
    // Three decimals under a format that shows two: what must come back is the stored value, not
    // the text the format makes of it.
    s.SetNumber(2, 1, -1234567.891);
    s.SetStyle(2, 2, left);
    s.SetText(2, 2, QStringLiteral("слева"));
    s.SetStyle(2, 3, date);
    s.SetDate(2, 3, EncodeDate(2024, 2, 29));
    s.SetStyle(3, 1, integer);
    s.SetNumber(3, 1, 42);
    s.SetStyle(3, 2, across);  // a styled empty cell
    s.SetStyle(3, 3, money);
    s.SetDate(3, 3, EncodeDate(2025, 1, 1));  // a date under a style without a date format
}

void Layout(TWorkbook& book)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Раскладка"));
    const int framed = book.AddStyle(Styled([](TCellStyle& st) { st.Top.Style = 1; }));
    s.SetText(1, 1, QStringLiteral("Объединено"));
    s.SetStyle(1, 1, framed);
    // A range is first row, first column, last row, last column: this one is A1:D2, the next one
    // B3:C3, and the print area below A1:D10. The merged cell A1 also carries a style with a top
    // border.
    s.MergeCells(TSheetRange{1, 1, 2, 4});
    s.SetNumber(3, 2, 5);
    s.MergeCells(TSheetRange{3, 2, 3, 3});
    s.SetColumnWidth(1, 30);
    s.SetColumnWidth(2, 4);
    // Column 5 is hidden with no width of its own, column 6 is hidden with a width of 12. The
    // width must come back although the column is not shown. Rows 4 and 6 below make the same
    // pair.
    s.SetColumnHidden(5, true);
    s.SetColumnWidth(6, 12);
    s.SetColumnHidden(6, true);
    s.SetDefaultColumnWidth(11.57);
    s.SetRowHeight(1, 35);
    s.SetRowHidden(4, true);
    s.SetRowHeight(6, 8.25);
    s.SetRowHidden(6, true);
    s.SetRowHeight(200, 20);  // a laid-out row below every cell
    s.SetNumber(4, 1, 4);
    s.SetNumber(10, 1, 10);
    s.InsertPageBreak(5);
    s.InsertPageBreak(9);
    s.SetPrintArea(TSheetRange{1, 1, 10, 4});
}

void PageSetup(TWorkbook& book)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Печать"));
    s.SetText(1, 1, QStringLiteral("x"));
    TPageSetup& p = s.PageSetup();
    p.LeftMargin = 0.75;
    // A margin of zero is a real setting and must not come back as a default, as it would if zero
    // were taken to mean "not set".
    p.RightMargin = 0;
    p.TopMargin = 0.31;
    p.BottomMargin = 1;
    p.Landscape = true;
    p.GridLines = true;
    p.CenterHorizontally = true;
    p.CenterVertically = true;
    p.RowHeadings = p.ColumnHeadings = true;
    p.BlackAndWhite = true;
    // &P is the page number, and the codes before it choose font and size. The quotes and
    // ampersands have to be escaped in XML and come back as they were, since page settings are
    // compared whole.
    p.Header = QStringLiteral("&\"Arial,Bold\"&10страница &P");
    p.Footer = QStringLiteral("&8Отчет по основным средствам");
    TWorksheet& plain = book.AddSheet(QStringLiteral("Без настроек"));
    plain.SetText(1, 1, QStringLiteral("y"));
    plain.PageSetup().BlackAndWhite = true;  // no other page setting: the part gets one of its own
}

// The third name has an ampersand, spaces and apostrophes, which need care both in XML and
// wherever a sheet is referred to by name. Sheets are counted from 0, so the active one is the
// second, "Новая". The default font differs from the usual one so that a writer that ignores it is
// noticed.
void ThreeSheets(TWorkbook& book)
{
    book.AddSheet(QStringLiteral("Страница 1")).SetText(1, 1, QStringLiteral("первая"));
    book.AddSheet(QStringLiteral("Новая")).SetNumber(2, 2, 2);
    book.AddSheet(QStringLiteral("Sheet & 'три' 3")).SetText(3, 3, QStringLiteral("третья"));
    book.SetActiveSheet(1);
    book.SetDefaultFont(QStringLiteral("MS Sans Serif"), 9);
}

// A sheet without cells is a valid book. A book without sheets is not:
// AFailedWriteLeavesTheOldFileWhole expects that one to be refused.
void EmptySheet(TWorkbook& book) { book.AddSheet(QStringLiteral("Пустой")); }

TEST(SheetFiles, RoundTripKeepsEveryFeature)
{
    TempFolder folder;
    // The name serves as the label in failures and as the file name, so it must be unique among
    // the cases and allowed in a file name. Two cases with one name would share a file, and the
    // count at the end of the test would be one short.
    const struct {
        const char* Name;
        void (*Build)(TWorkbook&);
    } cases[] = {
        {"values", Values},       {"long texts", LongTexts}, {"texts beginning with =", TextsLikeFormulas},
        {"styles", Styles},       {"layout", Layout},        {"page set-up", PageSetup},
        {"three sheets", ThreeSheets}, {"empty sheet", EmptySheet},
    };
    for (const auto& c : cases) {
        TWorkbook book;
        c.Build(book);
        const QString path = folder.File(QString::fromLatin1(c.Name) + QStringLiteral(".xlsx"));
        WriteXlsx(book, path);
        const std::unique_ptr<TWorkbook> back = ReadXlsx(path);
        ExpectSameBook(book, *back, c.Name);
        EXPECT_TRUE(back->StylesKnown());
    }
    // All of it in one book.
    TWorkbook all;
    // The builders append, so here styles get other numbers and sheets other positions than when
    // each is alone. ThreeSheets still calls SetActiveSheet(1), which in this book is the sheet of
    // LongTexts, and it sets the default font when other builders have already added their styles.
    for (const auto& c : cases) c.Build(all);
    WriteXlsx(all, folder.File(QStringLiteral("all.xlsx")));
    ExpectSameBook(all, *ReadWorkbook(folder.File(QStringLiteral("all.xlsx"))), "all");
    // Only the files asked for are left in the folder.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(std::size(cases)) + 1);
}

TEST(SheetFiles, DateFormatsAreToldFromNumberFormats)
{
    // A format with only a time counts as a date format as well. Quoted words, the locale tag in
    // [$-419] and the brackets of [h] must not hide the date letters around or inside them.
    for (const char* f : {"dd.mm.yyyy", "dd.mm.yy", "dd.mm.yyyy \"года\"", "dddd dd mmmm yyyy", "[$-419]d mmm", "h:mm", "[h]:mm:ss", "mm-dd-yy"})
        EXPECT_TRUE(IsDateFormat(QString::fromUtf8(f))) << f;
    // Here letters that occur in date formats are not date codes: the D in [RED] belongs to a
    // colour name, "руб." is quoted, and in 0\d the backslash makes the d a plain character. A
    // search for date letters alone would take some of these for dates.
    for (const char* f : {"", "General", "0.00", "### ### ##0.00", "000-00-00", "0.00E+00", "# ##0.00 \"руб.\"",
                          "[>=0] [BLACK]0.00; [<0] [RED]0; [BLUE]0.00", "@", "0\\d"})
        EXPECT_FALSE(IsDateFormat(QString::fromUtf8(f))) << f;
}

TEST(SheetFiles, ADateUnderANonDateFormatStaysADate)
{
    TempFolder folder;
    TWorkbook book;
    Styles(book);
    WriteXlsx(book, folder.File(QStringLiteral("d.xlsx")));
    const auto back = ReadXlsx(folder.File(QStringLiteral("d.xlsx")));
    // The file holds a date as a plain day number, and only the number format of its style tells
    // it from a number. Styles puts this date under the money format, so with that format kept it
    // would be read as the number 45658. The writer therefore gives it a date format.
    EXPECT_EQ(back->Sheet(0).Cell(3, 3)->Kind(), TCellKind::Date);
    EXPECT_EQ(back->Sheet(0).Cell(3, 3)->ValueText(), QStringLiteral("01.01.2025"));
    EXPECT_EQ(back->Sheet(0).Cell(2, 3)->ValueText(), QStringLiteral("29.02.2024"));
}

TEST(SheetFiles, AFailedWriteLeavesTheOldFileWhole)
{
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("книга.xlsx"));
    TWorkbook good;
    Values(good);
    WriteXlsx(good, path);
    // ReadBytesOf returns an empty array on failure, and two failed reads would compare equal
    // below, so the first one is checked not to be empty.
    const QByteArray before = ReadBytesOf(path);
    ASSERT_FALSE(before.isEmpty());
    // A book with no sheets is refused. The path already holds a good book, whose bytes must be
    // exactly the same after the refusal.
    TWorkbook none;
    EXPECT_EQ(MessageOf([&] { WriteXlsx(none, path); }),
              QStringLiteral("Не удалось записать книгу: %1 (в книге нет листов)").arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(ReadBytesOf(path), before);

    // The book is written whole before it takes the old one's place: where that place
    // cannot be taken (a folder stands there), the folder keeps its contents and no
    // temporary is left.
    const QString taken = folder.File(QStringLiteral("занято.xlsx"));
    // The folder stands under the very name the book is to be written to, and the inner folder
    // gives it contents that can be checked afterwards.
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/внутри")));
    EXPECT_EQ(MessageOf([&] { WriteXlsx(good, taken); }),
              QStringLiteral("Не удалось записать книгу: %1 (не удалось заменить файл)").arg(QDir::toNativeSeparators(taken)));
    EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/внутри")).isDir());
    // Only files are listed, so the folder "занято.xlsx" does not appear. The one name left is the
    // book written first; a temporary file of the failed write would be a second one, hidden or
    // not.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("книга.xlsx")});

    // Written over an old file, the new book replaces it whole.
    TWorkbook other;
    ThreeSheets(other);
    WriteXlsx(other, path);
    ExpectSameBook(other, *ReadXlsx(path), "over the old file");
}

// A book large enough that a kill often comes while it is written, printed in black and
// white so that its sheet part is changed after the library wrote it.
void LargeBook(TWorkbook& book, int rows)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Много"));
    // Three cells a row: the 20000 rows of the killed writer make 60000 cells, while the 10 rows
    // of the first book are written at once. The text and the numbers differ from row to row, so
    // the sheet does not shrink to nearly nothing when compressed.
    for (int row = 1; row <= rows; ++row) {
        s.SetNumber(row, 1, row);
        s.SetText(row, 2, QStringLiteral("Строка %1").arg(row));
        s.SetNumber(row, 3, row * 0.01);
    }
    s.PageSetup().BlackAndWhite = true;
}

// A write killed at any moment leaves the last whole book, readable, and nothing beside it.
TEST(SheetFiles, AKilledWriteLeavesOnlyTheLastWholeBook)
{
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("книга.xlsx"));
    TWorkbook first;
    LargeBook(first, 10);
    WriteXlsx(first, path);
    int killedWriting = 0;
    for (int i = 0; i < 12; ++i) {
        // The writer must be a process of its own, because it is to be killed in the middle of its
        // work. It is this same test program, started with a filter that picks the disabled test
        // below; the path reaches it through an environment variable.
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_BOOK_FILE"), path);
        writer.setProcessEnvironment(env);
        writer.setProcessChannelMode(QProcess::MergedChannels);
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=SheetFiles.DISABLED_WritesABookAgainAndAgain"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(writer.waitForStarted());
        // After the start, at a moment of the writes that moves on with each round.
        QThread::msleep(150 + 37 * i);
        // The pauses run from 150 ms in the first round to 150 + 37 * 11 = 557 ms in the last, so
        // the kill falls at different points of a write. The wait after it matters: the folder is
        // looked at only once the process is gone.
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(30000));
        if (writer.exitStatus() == QProcess::CrashExit)
            ++killedWriting;
        else  // it ended before it was killed: its test ran to the end and passed
            EXPECT_TRUE(ChildPassed(writer, writer.readAll()));
        // Names the round in the failures below, and with it the length of the pause.
        SCOPED_TRACE(i);
        // Folders and hidden entries are listed too, so whatever a broken-off write leaves behind
        // makes the joined text longer than the one name.
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString(),
                  "книга.xlsx");
        // Which book is found depends on the moment of the kill: the one with 10 rows if no write
        // was finished yet, or else one with 20000. Either is right, so the test asks only that it
        // can be read.
        EXPECT_NO_THROW(ReadXlsx(path)) << writer.readAll().toStdString();
    }
    // If no writer was killed, the checks above have shown nothing about broken-off writes, so at
    // least one of the twelve rounds has to end that way.
    EXPECT_GT(killedWriting, 0);
}

// The writer of the test above: writes its large book over the file until it is killed.
TEST(SheetFiles, DISABLED_WritesABookAgainAndAgain)
{
    const QString path = qEnvironmentVariable("TRAMIN_BOOK_FILE");
    // The loop below has no end of its own. Without this check a run with the disabled tests
    // switched on would hang here, so the test is skipped unless its parent has given it a file.
    if (path.isEmpty()) GTEST_SKIP() << "run by AKilledWriteLeavesOnlyTheLastWholeBook";
    TWorkbook book;
    LargeBook(book, 20000);
    for (;;) WriteXlsx(book, path);
}

// ----------------------------------------------------------------------------------------------
// Bad input

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // The ASSERT leaves just this helper when the file cannot be opened. In the table of bad
    // inputs the case then reads whatever the path held before and most likely fails on its
    // message.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns an empty array for a missing file. The .xls cases below would then write an empty file,
// be refused as "not a workbook" and fail on the message, so a missing fixture does not pass
// unnoticed.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A zip archive of the given parts (name, content), each deflated.
void WriteZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(z);
    // libzip does not copy a buffer given to zip_source_buffer and reads it only in zip_close, so
    // the bytes have to stay alive until then. This vector holds them to the end of the function,
    // and the reserve keeps its elements in place while it grows.
    std::vector<QByteArray> keep;
    keep.reserve(parts.size());
    for (const auto& [name, content] : parts) {
        keep.push_back(content);
        zip_source_t* src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t i = zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE);
        // Once the entry is added, the archive owns the source, so it is not freed here. A
        // negative index would mean that the entry was not added, and the compression call below
        // needs a valid one.
        ASSERT_GE(i, 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
    }
    // The archive is written to disk only here, so a failure to compress or to write shows up in
    // this result and not in the calls above.
    ASSERT_EQ(zip_close(z), 0);
}

const QByteArray kRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// The sheet names its part only through r:id, which is looked up in kWorkbookRels: rId1 leads to
// worksheets/sheet1.xml, taken relative to xl/. The ids in the two texts have to agree, and the
// expected messages below name both the sheet "Лист1" and the full path of the part.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kWorkbookRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";
// One string, so 0 is the only valid index; the case "a shared string out of range" asks for 7.
// The part has no XML declaration and no namespace, and AHandMadeBookReads expects it to be read
// all the same.
const QByteArray kStrings = "<sst><si><t>один</t></si></sst>";

// Wraps rows in a sheet. Whatever stands outside sheetData, such as cols or mergeCells, does not
// fit in here, so the cases that need it write their whole worksheet themselves.
QByteArray SheetXml(const QByteArray& data)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + data +
           "</sheetData></worksheet>";
}

// The smallest book the tests need: one sheet and one shared string. It has no styles part, which
// is why a cell with s="3" is refused as pointing outside cellXfs.
void WriteBook(const QString& path, const QByteArray& sheet)
{
    WriteZip(path, {{"_rels/.rels", kRels},
                    {"xl/workbook.xml", kWorkbook},
                    {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                    {"xl/sharedStrings.xml", kStrings},
                    {"xl/worksheets/sheet1.xml", sheet}});
}

TEST(SheetFiles, AHandMadeBookReads)
{
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("hand.xlsx"));
    // Cells without addresses follow their neighbours; a prefixed namespace reads the same.
    WriteBook(path, SheetXml("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c><v>3.5</v></c></row><row><c t=\"inlineStr\"><is><t>в строке</t></is></c>"
                             "<c t=\"d\"><v>2024-03-15T12:00:00</v></c><c t=\"e\"><v>#DIV/0!</v></c><c t=\"str\"><f>B2&amp;\"!\"</f><v>один!</v></c>"
                             "<c t=\"inlineStr\"><is><r><t>раз</t></r><r><t>_x0009_два</t></r></is></c></row>"));
    const auto book = ReadXlsx(path);
    const TWorksheet& s = book->Sheet(0);
    EXPECT_EQ(s.Name(), QStringLiteral("Лист1"));
    EXPECT_EQ(s.Cell(2, 2)->Text(), QStringLiteral("один"));
    // The cell has no address and follows B2, so it is C2. The next row has no number and follows
    // row 2, so it is row 3, and its cells, which have no addresses either, are counted from
    // column 1: the inline text is A3 and the date B3.
    EXPECT_EQ(s.Cell(2, 3)->Number(), 3.5);
    EXPECT_EQ(s.Cell(3, 1)->Text(), QStringLiteral("в строке"));
    EXPECT_EQ(s.Cell(3, 2)->Kind(), TCellKind::Date);
    EXPECT_EQ(s.Cell(3, 2)->ValueText(), QStringLiteral("15.03.2024 12:00:00"));
    // An error value is read as the text the file shows for it.
    EXPECT_EQ(s.Cell(3, 3)->Text(), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(s.Cell(3, 4)->Kind(), TCellKind::Formula);
    // Text gives the formula with its XML escapes undone and without a leading "=", and ValueText
    // gives the result stored beside it.
    EXPECT_EQ(s.Cell(3, 4)->Text(), QStringLiteral("B2&\"!\""));
    EXPECT_EQ(s.Cell(3, 4)->ValueText(), QStringLiteral("один!"));
    // The runs of a rich text are joined into one text, and _x0009_ in the second run becomes the
    // tab it stands for.
    EXPECT_EQ(s.Cell(3, 5)->Text(), QStringLiteral("раз\tдва"));
}

TEST(SheetFiles, BadInputIsRefusedWithItsMessage)
{
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("bad.xlsx"));
    const QString native = QDir::toNativeSeparators(path);
    TWorkbook good;
    Values(good);
    const QString goodPath = folder.File(QStringLiteral("good.xlsx"));
    WriteXlsx(good, goodPath);
    const QByteArray goodBytes = ReadBytes(goodPath);

    // The count goes from 0 to 10000 inclusive, so there are 10001 entries, one above the cap.
    std::vector<std::pair<QByteArray, QByteArray>> many;
    for (int i = 0; i <= 10000; ++i) many.push_back({"p/" + QByteArray::number(i), "x"});

    // Each case writes its file over the same path and is then read with its own limits. Several
    // inputs stand one step past a bound: row 1048577 after the last row 1048576, and column XFE,
    // which is 24 * 676 + 6 * 26 + 5 = 16385, after the last column 16384. The address
    // A99999999999 does not fit a 32-bit number, so it must be refused and not wrap around to a
    // valid row. The zip bomb is 40 MiB of spaces, which deflate far beyond 200 to 1.
    const struct {
        const char* Name;
        std::function<void()> Make;
        TSheetReadLimits Limits;
        // Compared as the beginning of the real message. Where the rest is a library's or a
        // parser's own reason, the expected text stops at the opening bracket or the colon before
        // it.
        QString Message;
    } cases[] = {
        {"not a workbook", [&] { WriteBytes(path, "Номер;Сумма\n1;2\n"); }, {},
         QStringLiteral("Файл не является книгой электронной таблицы: %1").arg(native)},
        {"an empty file", [&] { WriteBytes(path, ""); }, {}, QStringLiteral("Файл не является книгой электронной таблицы: %1").arg(native)},
        {"a damaged zip", [&] { WriteBytes(path, goodBytes.left(goodBytes.size() / 2)); }, {},
         QStringLiteral("Книга повреждена: %1 (").arg(native)},
        {"a damaged zip entry", [&] {
             // The XOR changes each of these 200 bytes and keeps the file's length. They lie near
             // the start, while the directory of a zip stands at its end, so the archive can still
             // be opened and the damage comes out when an entry is read.
             QByteArray b = goodBytes;
             for (qsizetype i = 200; i < 400; ++i) b[i] = char(b[i] ^ 0x5A);
             WriteBytes(path, b);
         }, {}, QStringLiteral("Книга повреждена: %1 (").arg(native)},
        {"another kind of archive", [&] { WriteZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}}); },
         {}, QStringLiteral("Файл не является книгой электронной таблицы: %1").arg(native)},
        {"no workbook part", [&] { WriteZip(path, {{"[Content_Types].xml", "<Types/>"}}); }, {},
         QStringLiteral("Книга повреждена: %1 (нет части xl/workbook.xml)").arg(native)},
        {"no sheet part", [&] {
             WriteZip(path, {{"_rels/.rels", kRels}, {"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kWorkbookRels}});
         }, {}, QStringLiteral("Книга повреждена: %1 (нет части xl/worksheets/sheet1.xml)").arg(native)},
        {"one part for two sheets", [&] {
             // The replace works on a copy, so kWorkbook stays as it is for the other cases. The
             // added sheet has its own name and sheetId and differs from a good one only in using
             // rId1 a second time.
             QByteArray workbook = kWorkbook;
             workbook.replace("</sheets>", "<sheet name=\"Лист2\" sheetId=\"2\" r:id=\"rId1\"/></sheets>");
             WriteZip(path, {{"_rels/.rels", kRels}, {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                             {"xl/worksheets/sheet1.xml", SheetXml("")}});
         }, {}, QStringLiteral("Книга повреждена: %1 (часть xl/worksheets/sheet1.xml названа листом не один раз)").arg(native)},
        {"XML that does not parse", [&] { WriteBook(path, "<worksheet><sheetData><row>"); }, {},
         QStringLiteral("Книга повреждена: %1 (часть xl/worksheets/sheet1.xml не разбирается: ").arg(native)},
        {"a part above the cap", [&] { WriteBytes(path, goodBytes); }, TSheetReadLimits{.MaxPartBytes = 100},
         QStringLiteral("Книга слишком велика для чтения: %1 (часть ").arg(native)},
        {"a zip bomb", [&] { WriteBook(path, SheetXml(QByteArray(40 << 20, ' '))); }, {},
         QStringLiteral("Книга слишком велика для чтения: %1 (часть xl/worksheets/sheet1.xml сжата более чем в 200 раз)").arg(native)},
        {"more than 10,000 entries", [&] { WriteZip(path, many); }, {},
         QStringLiteral("Книга слишком велика для чтения: %1 (в архиве более 10000 частей)").arg(native)},
        {"a row beyond the sheet", [&] { WriteBook(path, SheetXml("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>")); }, {},
         QStringLiteral("Книга слишком велика для чтения: %1 (на листе \"Лист1\" более 1048576 строк)").arg(native)},
        {"a cell beyond the sheet's rows", [&] { WriteBook(path, SheetXml("<row><c r=\"A99999999999\"><v>1</v></c></row>")); }, {},
         QStringLiteral("Книга слишком велика для чтения: %1 (на листе \"Лист1\" более 1048576 строк)").arg(native)},
        {"a column beyond the sheet", [&] { WriteBook(path, SheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")); }, {},
         QStringLiteral("Книга слишком велика для чтения: %1 (на листе \"Лист1\" более 16384 столбцов)").arg(native)},
        {"overlapping column ranges", [&] {
             // The first range already covers the whole sheet, so the second one, 2:16384, is the
             // one refused and named. Each range alone would be valid.
             WriteBook(path, "<worksheet><cols><col min=\"1\" max=\"16384\" hidden=\"1\"/><col min=\"2\" max=\"16384\" hidden=\"1\"/>"
                             "</cols><sheetData/></worksheet>");
         }, {}, QStringLiteral("Книга повреждена: %1 (неверный диапазон столбцов 2:16384 на листе \"Лист1\")").arg(native)},
        {"more merges than the cap", [&] {
             // Six merges, A1:B1 to A6:B6, against a cap of five. They do not overlap, so the
             // number of them is the only thing that can be refused.
             QByteArray merges;
             for (int i = 1; i <= 6; ++i) merges += "<mergeCell ref=\"A" + QByteArray::number(i) + ":B" + QByteArray::number(i) + "\"/>";
             WriteBook(path, "<worksheet><sheetData/><mergeCells>" + merges + "</mergeCells></worksheet>");
         }, TSheetReadLimits{.MaxEntries = 5},
         QStringLiteral("Книга слишком велика для чтения: %1 (на листе \"Лист1\" более 5 объединенных диапазонов)").arg(native)},
        {"more cells than the cap", [&] { WriteBytes(path, goodBytes); }, TSheetReadLimits{.MaxCells = 5},
         QStringLiteral("Книга слишком велика для чтения: %1 (в книге более 5 ячеек)").arg(native)},
        {"a shared string out of range", [&] { WriteBook(path, SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")); }, {},
         QStringLiteral("Книга повреждена: %1 (ссылка 7 вне списка sharedStrings)").arg(native)},
        {"a style out of range", [&] { WriteBook(path, SheetXml("<row r=\"1\"><c r=\"A1\" s=\"3\"><v>1</v></c></row>")); }, {},
         QStringLiteral("Книга повреждена: %1 (ссылка 3 вне списка cellXfs)").arg(native)},
        {"a bad cell address", [&] { WriteBook(path, SheetXml("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>")); }, {},
         QStringLiteral("Книга повреждена: %1 (неверный адрес ячейки \"1A\" на листе \"Лист1\")").arg(native)},
        {"a number that is none", [&] { WriteBook(path, SheetXml("<row r=\"1\"><c r=\"A1\"><v>двенадцать</v></c></row>")); }, {},
         QStringLiteral("Книга повреждена: %1 (неверное число \"двенадцать\" на листе \"Лист1\")").arg(native)},
        {"an xls above the cell cap", [&] { WriteBytes(path, ReadBytes(FixtureFile(QStringLiteral("three_sheets.xls")))); },
         TSheetReadLimits{.MaxCells = 3}, QStringLiteral("Книга слишком велика для чтения: %1 (в книге более 3 ячеек)").arg(native)},
        {"an xls above the row cap", [&] { WriteBytes(path, ReadBytes(FixtureFile(QStringLiteral("three_sheets.xls")))); },
         TSheetReadLimits{.MaxRows = 2}, QStringLiteral("Книга слишком велика для чтения: %1 (на листе \"Страница 1\" более 2 строк)").arg(native)},
        {"an xls above the size cap", [&] { WriteBytes(path, ReadBytes(FixtureFile(QStringLiteral("three_sheets.xls")))); },
         TSheetReadLimits{.MaxPartBytes = 1000}, QStringLiteral("Книга слишком велика для чтения: %1 (файл больше 1000 байт)").arg(native)},
        {"a truncated xls", [&] { WriteBytes(path, ReadBytes(FixtureFile(QStringLiteral("three_sheets.xls"))).left(3000)); }, {},
         QStringLiteral("Книга повреждена: %1 (").arg(native)},
        {"an xls that is none", [&] { WriteBytes(path, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x07')); }, {},
         QStringLiteral("Книга повреждена: %1 (").arg(native)},
    };
    // The libraries' own reasons are said in Russian, never in English or as a bare number.
    const QStringList libraryReasons{"a damaged zip", "a damaged zip entry", "a truncated xls", "an xls that is none"};
    for (const auto& c : cases) {
        c.Make();
        const QString message = MessageOf([&] { ReadWorkbook(path, c.Limits); });
        EXPECT_TRUE(message.startsWith(c.Message)) << c.Name << ": " << message.toStdString();
        if (libraryReasons.contains(QString::fromLatin1(c.Name))) {
            // Matched against what follows the path in the message: a space and a reason in
            // brackets made of small Russian letters, spaces and colons, with "zip" allowed as its
            // last word. An English text from a library or a bare error number does not match.
            static const QRegularExpression russian(QStringLiteral("^ \\([а-яё :]+( zip)?\\)$"));
            EXPECT_TRUE(russian.match(message.mid(message.indexOf(native) + native.size())).hasMatch()) << c.Name << ": " << message.toStdString();
        }
    }
    // This file was never made. A missing file has a message of its own and is not reported as a
    // damaged book.
    EXPECT_EQ(MessageOf([&] { ReadWorkbook(folder.File(QStringLiteral("нет.xlsx"))); }),
              QStringLiteral("Не удалось открыть книгу: %1 (файла нет)").arg(QDir::toNativeSeparators(folder.File(QStringLiteral("нет.xlsx")))));
}

// ----------------------------------------------------------------------------------------------
// Other programs' files


// Makes the .xls fixtures of data/ once (LibreOffice converts a book of ours):
//   test_platform_sheet --gtest_also_run_disabled_tests --gtest_filter=*MakeXlsFixtures
TEST(SheetFiles, DISABLED_MakeXlsFixtures)
{
    TempFolder folder;
    TWorkbook book;
    // The contents are relied on elsewhere: XlsFixturesReadTheirNamesAndValues checks cells and
    // names, and the caps in the table of bad inputs are set below what is here. "Страница 1" has
    // three rows against a cap of 2 and eight cells against a cap of 3. A change here needs those
    // tests changed and the fixture made again.
    TWorksheet& first = book.AddSheet(QStringLiteral("Страница 1"));
    first.SetText(1, 1, QStringLiteral("Инвентарный номер"));
    first.SetText(1, 2, QStringLiteral("Сумма"));
    first.SetText(1, 3, QStringLiteral("Дата"));
    first.SetNumber(2, 1, 1001);
    first.SetNumber(2, 2, 12345.67);
    first.SetDate(2, 3, EncodeDate(2024, 3, 15));
    first.SetNumber(3, 1, 1002);
    first.SetNumber(3, 2, -0.5);
    TWorksheet& second = book.AddSheet(QStringLiteral("Итоги"));
    second.SetText(1, 1, QStringLiteral("Итого"));
    second.SetText(2, 2, QStringLiteral("=не формула"));
    book.AddSheet(QStringLiteral("Sheet1"));
    const QString source = folder.File(QStringLiteral("three_sheets.xlsx"));
    WriteXlsx(book, source);
    const QString biff8 = Convert(source, QStringLiteral("xls:MS Excel 97"), folder);
    ASSERT_TRUE(QFile::exists(biff8));
    // QFile::copy does not overwrite, so the old fixture has to go first. It is removed only after
    // the converted file was found to exist, so a failed conversion leaves the old fixture in
    // place.
    QFile::remove(FixtureFile(QStringLiteral("three_sheets.xls")));
    ASSERT_TRUE(QFile::copy(biff8, FixtureFile(QStringLiteral("three_sheets.xls"))));
}

TEST(SheetFiles, XlsFixturesReadTheirNamesAndValues)
{
    {
        // Chosen by its signature, whatever its extension.
        TempFolder folder;
        // The copy carries the extension of the other format, so a reader that went by the name
        // would take it for a zip archive and refuse it.
        ASSERT_TRUE(QFile::copy(FixtureFile(QStringLiteral("three_sheets.xls")), folder.File(QStringLiteral("copy.xlsx"))));
        const auto book = ReadWorkbook(folder.File(QStringLiteral("copy.xlsx")));
        // Read through the office program where it is installed, with the styles then.
        EXPECT_EQ(book->StylesKnown(), !LibreOffice().isEmpty());
        ASSERT_EQ(book->SheetCount(), 3);
        EXPECT_EQ(book->Sheet(0).Name(), QStringLiteral("Страница 1"));
        EXPECT_EQ(book->Sheet(1).Name(), QStringLiteral("Итоги"));
        EXPECT_EQ(book->Sheet(2).Name(), QStringLiteral("Sheet1"));
        const TWorksheet& s = book->Sheet(0);
        EXPECT_EQ(s.Cell(1, 1)->Text(), QStringLiteral("Инвентарный номер"));
        EXPECT_EQ(s.Cell(2, 1)->Number(), 1001);
        EXPECT_EQ(s.Cell(2, 2)->Number(), 12345.67);
        ASSERT_EQ(s.Cell(2, 3)->Kind(), TCellKind::Date);
        EXPECT_EQ(s.Cell(2, 3)->ValueText(), QStringLiteral("15.03.2024"));
        EXPECT_EQ(s.Cell(3, 2)->Number(), -0.5);
        // A text that begins with "=" is still a text after the conversion to .xls and the reading
        // of it.
        EXPECT_EQ(book->Sheet(1).Cell(2, 2)->Text(), QStringLiteral("=не формула"));
        EXPECT_EQ(book->Sheet(2).CellCount(), 0);
    }
}

// LibreOffice saves a styled, laid-out book of ours again as .xlsx: fonts, borders, colours,
// merges, hidden lines and page settings come back from its file. (It has no centring across
// a selection, turns patterns into solid fills of their mean colour, writes a width for every
// column and drops black-and-white printing: those are its own.)
TEST(SheetFiles, LibreOfficeKeepsOurStylesAndLayout)
{
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "libreoffice-calc-nogui is not installed";
    TempFolder folder;
    TWorkbook book;
    Styles(book);
    Layout(book);
    PageSetup(book);
    const QString ours = folder.File(QStringLiteral("ours.xlsx"));
    WriteXlsx(book, ours);
    const auto back = ReadWorkbook(Convert(ours, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), folder));
    // Styles and Layout add one sheet each and PageSetup two, in this order. The indexes 0, 1 and
    // 2 used below depend on that order of the calls.
    ASSERT_EQ(back->SheetCount(), 4);
    const TWorksheet& styles = back->Sheet(0);
    // The heading's horizontal alignment is not checked, as it is the centring across a selection
    // that LibreOffice does not have. For the same reason the patterned fill of the style at B2 is
    // left out below.
    const TCellStyle& heading = back->Style(styles.StyleAt(1, 1));
    EXPECT_EQ(heading.Font, (TSheetFont{QStringLiteral("Times New Roman"), 12, true, false, false, false, 0}));
    EXPECT_EQ(heading.VertAlign, VAlignCenter);
    EXPECT_TRUE(heading.WordWrap);
    EXPECT_EQ(heading.Pattern, 1);
    EXPECT_EQ(heading.PatternColor, 0xFFFFC8u);
    for (const TCellBorder& b : {heading.Left, heading.Right, heading.Top, heading.Bottom}) EXPECT_EQ(b.Style, 2);
    EXPECT_EQ(styles.Cell(1, 1)->Text(), QStringLiteral("Заголовок\nв две строки"));
    const TCellStyle& money = back->Style(styles.StyleAt(2, 1));
    EXPECT_EQ(money.HorzAlign, HAlignRight);
    EXPECT_TRUE(money.Font.Italic);
    EXPECT_EQ(money.Font.Color, 0xC00000u);
    EXPECT_EQ(money.Top.Style, 5);
    EXPECT_EQ(money.Bottom, (TCellBorder{1, 0x0000FF}));
    EXPECT_EQ(styles.Cell(2, 1)->Number(), -1234567.891);
    const TCellStyle& left = back->Style(styles.StyleAt(2, 2));
    EXPECT_EQ(left.Font, (TSheetFont{QStringLiteral("Courier New"), 8, false, false, true, true, 0x008000}));
    EXPECT_EQ(left.HorzAlign, HAlignLeft);
    EXPECT_EQ(left.VertAlign, VAlignTop);
    EXPECT_EQ(left.Right, (TCellBorder{6, 0xFF0000}));
    EXPECT_EQ(styles.Cell(2, 3)->Kind(), TCellKind::Date);
    EXPECT_EQ(styles.Cell(3, 3)->ValueText(), QStringLiteral("01.01.2025"));

    const TWorksheet& layout = back->Sheet(1);
    // Compared with the book that was written and not with literal values, so a change in Layout
    // is followed here by itself. The checks of hidden rows and columns and of widths below do use
    // literal numbers from it.
    EXPECT_EQ(layout.MergedRanges(), book.Sheet(1).MergedRanges());
    EXPECT_EQ(layout.PageBreaks(), book.Sheet(1).PageBreaks());
    EXPECT_EQ(layout.PrintArea(), book.Sheet(1).PrintArea());
    EXPECT_TRUE(layout.IsRowHidden(4));
    EXPECT_TRUE(layout.IsRowHidden(6));
    // Row 5 lies between two hidden rows and must stay visible, so hiding them as one block from 4
    // to 6 would fail.
    EXPECT_FALSE(layout.IsRowHidden(5));
    EXPECT_TRUE(layout.IsColumnHidden(5));
    EXPECT_TRUE(layout.IsColumnHidden(6));
    // LibreOffice converts widths and heights into units of its own and back, so they return
    // slightly changed. The round trip through our own writer and reader is compared exactly
    // instead.
    EXPECT_NEAR(layout.ColumnWidth(1), 30, 0.2);
    EXPECT_NEAR(layout.DefaultColumnWidth(), 11.57, 0.2);
    EXPECT_NEAR(layout.RowHeight(1), 35, 0.6);

    const TPageSetup& page = back->Sheet(2).PageSetup();
    const TPageSetup& asked = book.Sheet(2).PageSetup();
    EXPECT_EQ(page.Landscape, true);
    EXPECT_EQ(page.GridLines, true);
    EXPECT_EQ(page.CenterHorizontally, true);
    EXPECT_EQ(page.CenterVertically, true);
    EXPECT_EQ(page.RowHeadings, true);
    EXPECT_NEAR(page.LeftMargin, asked.LeftMargin, 0.01);
    EXPECT_NEAR(page.RightMargin, asked.RightMargin, 0.01);
    EXPECT_NEAR(page.TopMargin, asked.TopMargin, 0.01);
    // Only the visible text and the page code are looked for, because LibreOffice writes the font
    // and size codes before them in its own way.
    EXPECT_TRUE(page.Header.contains(QStringLiteral("страница &P"))) << page.Header.toStdString();
    EXPECT_TRUE(page.Footer.contains(QStringLiteral("Отчет по основным средствам"))) << page.Footer.toStdString();
}

TEST(SheetFiles, LibreOfficeReadsOursAndWeReadItsOwn)
{
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "libreoffice-calc-nogui is not installed";
    TempFolder folder;
    // Ours, read by LibreOffice: its text export of the active sheet holds our values.
    TWorkbook book;
    TWorksheet& s = book.AddSheet(QStringLiteral("Данные"));
    s.SetText(1, 1, QStringLiteral("Наименование"));
    s.SetText(1, 2, QStringLiteral("=не формула"));
    s.SetNumber(2, 1, 12.5);
    s.SetText(2, 2, QString(300, u'ю'));
    s.SetBoolean(3, 1, true);
    // The style is set before the date, so the date is exported in this format; the expected line
    // has 31.12.2025.
    const int date = book.AddStyle(Styled([](TCellStyle& st) { st.NumberFormat = QStringLiteral("dd.mm.yyyy"); }));
    s.SetStyle(3, 2, date);
    s.SetDate(3, 2, EncodeDate(2025, 12, 31));
    s.SetFormula(4, 1, QStringLiteral("A2*2"), TSheetCell::MakeNumber(25));
    s.MergeCells(TSheetRange{5, 1, 5, 2});
    s.SetText(5, 1, QStringLiteral("объединено"));
    s.SetText(6, 1, QStringLiteral("_x0041_"));
    const QString ours = folder.File(QStringLiteral("ours.xlsx"));
    WriteXlsx(book, ours);
    const QString csv = Convert(ours, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"), folder);
    // Skipping empty parts drops the piece after the last line break. Each of the six rows has
    // something in it and gives one line.
    const QStringList lines = QString::fromUtf8(ReadBytes(csv)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << csv.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Наименование;=не формула"));
    EXPECT_EQ(lines[1], QStringLiteral("12.5;") + QString(300, u'ю'));
    // Takes the fields from the second on. The first is the boolean, and the word LibreOffice
    // writes for it is left open.
    EXPECT_EQ(lines[2].section(u';', 1), QStringLiteral("31.12.2025"));
    // The formula A2*2 with A2 = 12.5 gives 25, and its neighbour is empty. The next line is the
    // merged A5:B5, whose text stands in the first cell alone. In the last one the literal _x0041_
    // must not have turned into "A", which shows that another program undoes our escape as meant.
    EXPECT_EQ(lines[3], QStringLiteral("25;"));
    EXPECT_EQ(lines[4], QStringLiteral("объединено;"));
    EXPECT_EQ(lines[5], QStringLiteral("_x0041_;"));

    // Its own, converted from a text file, read by us.
    const QString source = folder.File(QStringLiteral("theirs.csv"));
    // The dates are written year first, and LibreOffice is expected to recognise them, so they
    // must arrive as dates and not as texts. How it takes the quoted "=A1" is not checked.
    WriteBytes(source, QStringLiteral("Номер,Сумма,Дата,Примечание\n1,1234.5,2024-03-15,\"=A1\"\n2,-7,2025-12-31,текст\n").toUtf8());
    const QString theirs = Convert(source, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), folder, QStringLiteral("CSV:44,34,76"));
    const auto back = ReadWorkbook(theirs);
    ASSERT_EQ(back->SheetCount(), 1);
    const TWorksheet& t = back->Sheet(0);
    EXPECT_EQ(t.Cell(1, 2)->Text(), QStringLiteral("Сумма"));
    EXPECT_EQ(t.Cell(2, 2)->Number(), 1234.5);
    EXPECT_EQ(t.Cell(3, 2)->Number(), -7);
    ASSERT_TRUE(t.Cell(2, 3));
    EXPECT_EQ(t.Cell(2, 3)->Kind(), TCellKind::Date);
    EXPECT_EQ(t.Cell(3, 3)->ValueText(), QStringLiteral("31.12.2025"));
    EXPECT_EQ(t.Cell(3, 4)->Text(), QStringLiteral("текст"));
    // Three lines of four fields: the range ends at row 3, column 4, with nothing beyond it.
    EXPECT_EQ(t.UsedRange(), (TSheetRange{1, 1, 3, 4}));
}


// ----------------------------------------------------------------------------------------------
// What XML cannot carry

// The bytes of one part of an archive; empty when there is none.
QByteArray ZipEntry(const QString& path, const char* name)
{
    // The archive is opened for reading only and given back with zip_discard, which writes
    // nothing. A part read short is returned as empty and not as half a part, so a test that
    // requires some bytes fails on it.
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0)
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            out.resize(qsizetype(st.size));
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
            zip_fclose(f);
        }
    zip_discard(z);
    return out;
}

// Every character a text can hold comes back, and a number that is none is written as an empty
// cell, named to the caller, never as a word no reader takes.
TEST(SheetFiles, EveryPartStaysXmlWhateverTheValues)
{
    TempFolder folder;
    TWorkbook book;
    TWorksheet& s = book.AddSheet(QStringLiteral("Данные"));
    const int money = book.AddStyle(Styled([](TCellStyle& st) { st.NumberFormat = QStringLiteral("# ##0.00"); }));
    // U+FFFE, U+FFFF and the control characters are not allowed in XML, and the lone surrogate
    // U+D800 has no form in UTF-8, so they have to be escaped. The complete pair is a valid
    // character outside the first 65536 and must not be torn into halves. The literal _xFFFE_ must
    // not be taken for an escape on the way back.
    const QString texts[] = {
        QStringLiteral("до") + QChar(0xFFFE) + QStringLiteral("после"),
        QString(QChar(0xFFFF)),
        QStringLiteral("половина ") + QChar(0xD800) + QStringLiteral(" пары"),
        QStringLiteral("пара ") + QString::fromUcs4(U"\U0001F600"),
        QStringLiteral("_xFFFE_ буквально"),
        QStringLiteral("\x01\x0B\x1F"),
    };
    for (int i = 0; i < int(std::size(texts)); ++i) s.SetText(i + 1, 1, texts[i]);
    // Not-a-number and both infinities, once each as a number, then again as a date and as a
    // formula's result. Only the third has a style set on it, which matters for the checks at the
    // end; the last cell is an ordinary number that must not be named as emptied.
    s.SetNumber(1, 2, std::nan(""));
    s.SetNumber(2, 2, HUGE_VAL);
    s.SetNumber(3, 2, -HUGE_VAL);
    s.SetStyle(3, 2, money);
    s.SetDate(4, 2, TDateTime(std::nan("")));
    s.SetFormula(5, 2, QStringLiteral("1/0"), TSheetCell::MakeNumber(HUGE_VAL));
    s.SetNumber(6, 2, 1234.56);
    const QString path = folder.File(QStringLiteral("xml.xlsx"));
    QStringList emptied;
    WriteXlsx(book, path, &emptied);
    // The cells are named with sheet and address, in the order of their rows. The formula in B5 is
    // listed as well, although only its result is lost.
    EXPECT_EQ(emptied, (QStringList{QStringLiteral("Данные!B1"), QStringLiteral("Данные!B2"), QStringLiteral("Данные!B3"),
                                    QStringLiteral("Данные!B4"), QStringLiteral("Данные!B5")}));
    // The texts are written inline in the sheet part.
    for (const char* part : {"xl/worksheets/sheet1.xml"}) {
        const QByteArray xml = ZipEntry(path, part);
        qsizetype at = -1;
        EXPECT_TRUE(!xml.isEmpty() && IsXmlText(xml.constData(), xml.size(), &at)) << part << " byte " << at;
        EXPECT_FALSE(xml.contains("NAN") || xml.contains("INF")) << part;
    }
    const auto back = ReadXlsx(path);
    const TWorksheet& b = back->Sheet(0);
    for (int i = 0; i < int(std::size(texts)); ++i) {
        ASSERT_TRUE(b.Cell(i + 1, 1)) << i;
        EXPECT_EQ(b.Cell(i + 1, 1)->Text(), texts[i]) << i;
    }
    // Without a style of its own an emptied cell may be missing from the file or be there without
    // a value; both are accepted. B3 has a style, so it must exist, be empty and still carry its
    // number format.
    for (int row : {1, 2, 4}) EXPECT_FALSE(b.Cell(row, 2) && !b.Cell(row, 2)->IsEmpty()) << row;
    ASSERT_TRUE(b.Cell(3, 2));
    EXPECT_TRUE(b.Cell(3, 2)->IsEmpty());
    EXPECT_EQ(back->Style(b.Cell(3, 2)->Style()).NumberFormat, QStringLiteral("# ##0.00"));
    ASSERT_TRUE(b.Cell(5, 2));
    EXPECT_EQ(b.Cell(5, 2)->Kind(), TCellKind::Formula);
    // The formula itself is kept even though its result could not be written.
    EXPECT_EQ(b.Cell(5, 2)->Text(), QStringLiteral("1/0"));
    EXPECT_EQ(b.Cell(6, 2)->Number(), 1234.56);
}


// A book in the 1904 date system: its dates are the dates its program shows, and it is written
// back in its own system.
TEST(SheetFiles, A1904BookKeepsItsDates)
{
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("1904.xlsx"));
    // Works on a copy, as does the next statement, so the shared texts stay unchanged for other
    // tests. The flag has to stand before the sheets element, where the schema wants it, and the
    // third relationship adds the styles part that WriteBook's books do not have.
    const QByteArray workbook = QByteArray(kWorkbook).replace("<sheets>", "<workbookPr date1904=\"1\"/><sheets>");
    const QByteArray rels = QByteArray(kWorkbookRels).replace(
        "</Relationships>",
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>");
    // The second entry of cellXfs, s="1", has the date format and the first has none. C1 has no s
    // attribute and so falls to the first entry: that is what separates it from B1, whose day
    // number is nearly the same.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\">"
        "<numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy hh:mm\"/></numFmts><fonts count=\"1\"><font><sz val=\"10\"/>"
        "<name val=\"Arial\"/></font></fonts><fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
        "<borders count=\"1\"><border/></borders><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
    WriteZip(path, {{"_rels/.rels", kRels},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/sharedStrings.xml", kStrings},
                    {"xl/styles.xml", styles},
                    {"xl/worksheets/sheet1.xml",
                     SheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>43904.5</v></c>"
                              "<c r=\"C1\"><v>43904</v></c><c r=\"D1\" s=\"1\"><f>B1+1</f><v>43905.5</v></c></row>")}});
    const auto book = ReadXlsx(path);
    EXPECT_TRUE(book->Date1904());
    const TWorksheet& s = book->Sheet(0);
    // This system counts days from 1 January 1904, which is day 1462 counted from 30 December
    // 1899. Day 0 is therefore 01.01.1904, and 43904.5 becomes 45366.5, noon of 15.03.2024. The
    // result of D1's formula is moved in the same way, to 45367.5, because its style is a date
    // too; C1 is no date and is not moved.
    ASSERT_EQ(s.Cell(1, 1)->Kind(), TCellKind::Date);
    EXPECT_EQ(s.Cell(1, 1)->ValueText(), QStringLiteral("01.01.1904"));
    EXPECT_EQ(s.Cell(1, 2)->ValueText(), QStringLiteral("15.03.2024 12:00:00"));
    EXPECT_EQ(s.Cell(1, 3)->Number(), 43904);  // a number stays the number it is
    EXPECT_EQ(s.Cell(1, 4)->Number(), EncodeDate(2024, 3, 16).Val + 0.5);

    const QString again = folder.File(QStringLiteral("again.xlsx"));
    WriteXlsx(*book, again);
    EXPECT_TRUE(ZipEntry(again, "xl/workbook.xml").contains("date1904=\"1\""));
    const QByteArray sheet = ZipEntry(again, "xl/worksheets/sheet1.xml");
    // The same numbers that were in the first file: writing takes the 1462 days off again. If only
    // one direction moved the dates, they would shift by four years with each save.
    EXPECT_TRUE(sheet.contains("<v>43904.5</v>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<v>43905.5</v>")) << sheet.constData();
    ExpectSameBook(*book, *ReadXlsx(again), "1904 again");
    EXPECT_TRUE(ReadXlsx(again)->Date1904());
}

// An .xls the office program wrote (from peer_values.fods): formulas with their results, a date
// with its time, dates before 01.03.1900. Without the office program, FreeXL's values with
// what they lack named.
TEST(SheetFiles, AnXlsKeepsItsFormulaResultsTimesAndEarlyDates)
{
    const QString file = FixtureFile(QStringLiteral("peer_values.xls"));
    // What a cell is expected to be: its place, its kind and the text it shows. The text is UTF-8.
    struct Cell {
        int Row, Column;
        TCellKind Kind;
        const char* Text;
    };
    // This half runs only where the office program is installed. The half after it switches the
    // program off through the limits and runs everywhere, so both ways of reading are covered on a
    // machine that has it.
    if (!LibreOffice().isEmpty()) {
        const auto book = ReadXls(file);
        EXPECT_TRUE(book->Unkept().isEmpty()) << book->Unkept().join(u',').toStdString();
        const TWorksheet& s = book->Sheet(0);
        for (const Cell& c : std::initializer_list<Cell>{{1, 1, TCellKind::Number, "1234.56"},
                                                         {1, 2, TCellKind::Formula, "2469.12"},
                                                         {1, 3, TCellKind::Formula, "итог 1234.56"},
                                                         {2, 1, TCellKind::Date, "15.03.2024 13:30:00"},
                                                         {2, 2, TCellKind::Date, "15.02.1900"},
                                                         {2, 3, TCellKind::Date, "01.03.1900"}}) {
            SCOPED_TRACE(std::to_string(c.Row) + ":" + std::to_string(c.Column));
            ASSERT_TRUE(s.Cell(c.Row, c.Column));
            EXPECT_EQ(s.Cell(c.Row, c.Column)->Kind(), c.Kind);
            EXPECT_EQ(s.Cell(c.Row, c.Column)->ValueText(), QString::fromUtf8(c.Text));
        }
        EXPECT_EQ(s.Cell(1, 2)->Text(), QStringLiteral("A1*2"));
        // Counted from 30 December 1899, 1 January 1900 is day 2, 1 February is day 33 and 15
        // February day 47. Counting the false 29 February from the other side would put the date
        // one day off here, while 01.03.1900, day 61, is the same in both counts.
        EXPECT_EQ(s.Cell(2, 2)->Number(), 47);  // the file's own day number
    }
    const auto values = ReadXls(file, TSheetReadLimits{.OfficeProgram = false});
    // The list and its order are fixed: formulas, times of day and styles are what this way of
    // reading does not deliver. The dates and the plain number below are right even so.
    EXPECT_EQ(values->Unkept(), (QStringList{QStringLiteral("формулы и их значения"), QStringLiteral("время в ячейках с датами"),
                                            QStringLiteral("оформление ячеек")}));
    EXPECT_EQ(values->Sheet(0).Cell(2, 2)->ValueText(), QStringLiteral("15.02.1900"));
    EXPECT_EQ(values->Sheet(0).Cell(2, 3)->ValueText(), QStringLiteral("01.03.1900"));
    EXPECT_EQ(values->Sheet(0).Cell(1, 1)->Number(), 1234.56);
}

// A book of the office program with no widths of its own keeps its columns' width: read, and
// written again.
TEST(SheetFiles, TheSheetsDefaultColumnWidthIsReadAndWritten)
{
    // With digits 7 pixels wide and 5 pixels of padding, 10.08203125 * 7 is 70.6, rounded to 71
    // pixels; (71 - 5) / 7 is 9.43 to two decimals.
    const auto book = ReadXlsx(FixtureFile(QStringLiteral("peer_features.xlsx")));
    // LibreOffice's 10.08203125 is 71 pixels: 9.43 digits and the padding.
    EXPECT_DOUBLE_EQ(book->Sheet(0).DefaultColumnWidth(), 9.43);
    // No column has a width of its own, so the sheet's default is the only place the width is
    // kept. It has to be written out again, or the columns would fall back to the width of
    // whichever program opens the book.
    EXPECT_TRUE(book->Sheet(0).LaidOutColumns().empty());
    TempFolder folder;
    WriteXlsx(*book, folder.File(QStringLiteral("again.xlsx")));
    EXPECT_TRUE(ZipEntry(folder.File(QStringLiteral("again.xlsx")), "xl/worksheets/sheet1.xml").contains("defaultColWidth="));
    EXPECT_DOUBLE_EQ(ReadXlsx(folder.File(QStringLiteral("again.xlsx")))->Sheet(0).DefaultColumnWidth(), 9.43);
}

}  // namespace
