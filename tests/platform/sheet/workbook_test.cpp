/*
 * Exercises the in-memory workbook model, from column names and cell contents up to sheets, styles
 * and layout. Each test that needs cells builds its own TWorkbook and works on a TWorksheet
 * reference obtained from AddSheet, so no state passes between tests. Cells hold style numbers
 * that index a table owned by the book, which is why a style is registered with AddStyle before
 * SetStyle can name it. Rows and columns count from 1, sheets and styles from 0. Refused calls are
 * checked through the exact text of the exception.
 */
#include "platform/sheet/workbook.h"

#include "platform/base/exception.h"

#include <gtest/gtest.h>

namespace {

// Runs f and turns a thrown Exception into its message. A null string means that nothing was
// thrown, so comparing with a non-empty text also proves the refusal. Exceptions of other types
// pass through and fail the test.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

TEST(SheetColumns, NamesAreBase26WithoutLimitToTwoLetters)
{
    // The pairs sit on both sides of each change in length. There is no zero digit: ZZ is 26*26+26
    // = 702, so 703 starts AAA, and XFD is 24*676+6*26+4 = 16384, the last column.
    const struct {
        int Number;
        const char* Name;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {256, "IV"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnName(c.Number), QString::fromLatin1(c.Name)) << c.Number;
        EXPECT_EQ(ColumnNumber(QString::fromLatin1(c.Name)), c.Number) << c.Name;
        EXPECT_EQ(ColumnNumber(QString::fromLatin1(c.Name).toLower()), c.Number) << c.Name;
    }
    // Out of range gives an empty name, and a bad name gives 0, which is no valid column; neither
    // throws. XFE would be 16385, one past the last column.
    for (int outside : {0, -1, 16385}) EXPECT_TRUE(ColumnName(outside).isEmpty()) << outside;
    for (const char* bad : {"", "XFE", "A1", "ABCD", " A", "Ж"}) EXPECT_EQ(ColumnNumber(QString::fromUtf8(bad)), 0) << bad;
    // The fields run first row, first column, last row, last column. A range of one cell prints
    // without the colon.
    EXPECT_EQ((TSheetRange{2, 27, 10, 703}).Text(), QStringLiteral("AA2:AAA10"));
    EXPECT_EQ((TSheetRange{5, 3, 5, 3}).Text(), QStringLiteral("C5"));
}

// A literal text stays a text whatever it begins with; only an entry is interpreted.
TEST(SheetCells, TextsAreLiteralAndEntriesAreInterpreted)
{
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    // Numbers take a decimal point only, so "1,5" stays text. Dates are day.month.year stored as a
    // serial day number: 1.2.2025 gives 45689 and 31.12.2025, 333 days later, 46022. A day that
    // does not exist, such as 31.02, falls back to text.
    const struct {
        const char* Typed;
        TCellKind Text;  // by SetText
        TCellKind Entry; // by SetEntry
        double Number;
        const char* EntryText;
    } cases[] = {
        {"=A1+1", TCellKind::Text, TCellKind::Formula, 0, "A1+1"},
        {"=", TCellKind::Text, TCellKind::Text, 0, "="},
        {"12.5", TCellKind::Text, TCellKind::Number, 12.5, ""},
        {"-3", TCellKind::Text, TCellKind::Number, -3, ""},
        {"1e3", TCellKind::Text, TCellKind::Number, 1000, ""},
        {"1,5", TCellKind::Text, TCellKind::Text, 0, "1,5"},
        {"31.12.2025", TCellKind::Text, TCellKind::Date, 46022, ""},
        {"1.2.2025", TCellKind::Text, TCellKind::Date, 45689, ""},
        {"31.02.2025", TCellKind::Text, TCellKind::Text, 0, "31.02.2025"},
        {"12.5 руб.", TCellKind::Text, TCellKind::Text, 0, "12.5 руб."},
    };
    int row = 1;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.Typed);
        sheet.SetText(row, 1, typed);
        sheet.SetEntry(row, 2, typed);
        const TSheetCell* text = sheet.Cell(row, 1);
        const TSheetCell* entry = sheet.Cell(row, 2);
        // Cell returns a null pointer where nothing is stored, so the test must stop here before
        // the dereferences below.
        ASSERT_TRUE(text && entry) << c.Typed;
        EXPECT_EQ(text->Kind(), c.Text) << c.Typed;
        EXPECT_EQ(text->Text(), typed) << c.Typed;
        EXPECT_EQ(entry->Kind(), c.Entry) << c.Typed;
        // Number is compared only for numbers and dates, EntryText for the rest. A formula's text
        // comes back without its leading "=".
        if (c.Entry == TCellKind::Number || c.Entry == TCellKind::Date) EXPECT_EQ(entry->Number(), c.Number) << c.Typed;
        else EXPECT_EQ(entry->Text(), QString::fromUtf8(c.EntryText)) << c.Typed;
        ++row;
    }
    // An empty entry removes the formula, and as this cell has no style either, nothing of it
    // remains.
    sheet.SetEntry(1, 2, QString());
    EXPECT_EQ(sheet.Cell(1, 2), nullptr);
}

TEST(SheetCells, TextsKeepUpToTheFormatsLimit)
{
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    const QString longText = QString(300, u'ж') + QStringLiteral("конец");
    sheet.SetText(1, 1, longText);
    EXPECT_EQ(sheet.Cell(1, 1)->Text(), longText);
    // An overlong text is cut to the limit without an exception.
    sheet.SetText(2, 1, QString(40000, u'x'));
    EXPECT_EQ(sheet.Cell(2, 1)->Text().size(), SheetMaxTextLength);
}

TEST(SheetCells, SizesComeFromWhatTheSheetUses)
{
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    EXPECT_TRUE(sheet.UsedRange().IsEmpty());
    sheet.SetNumber(SheetMaxRows, SheetMaxColumns, 1);
    sheet.SetNumber(20000, 300, 2);
    EXPECT_EQ(sheet.CellCount(), 2);
    // The used range starts at row 1, column 1 even though both filled cells lie far from there.
    EXPECT_EQ(sheet.UsedRange(), (TSheetRange{1, 1, SheetMaxRows, SheetMaxColumns}));
    EXPECT_EQ(sheet.Cell(20000, 300)->Number(), 2);
    EXPECT_EQ(sheet.Cell(20000, 299), nullptr);

    // Values and styles in the range go; the cell beside it stays.
    const int bold = book.AddStyle([] {
        TCellStyle s;
        s.Font.Bold = true;
        return s;
    }());
    sheet.SetStyle(20000, 301, bold);
    // The styled cell made the count 3, and clearing removes only (20000, 300). The corner cell
    // survives because its column lies beyond 300, although its row is inside the range.
    sheet.ClearRange(TSheetRange{10, 1, SheetMaxRows, 300});
    EXPECT_EQ(sheet.Cell(20000, 300), nullptr);
    EXPECT_EQ(sheet.StyleAt(20000, 301), bold);
    EXPECT_EQ(sheet.Cell(SheetMaxRows, SheetMaxColumns)->Number(), 1);
    EXPECT_EQ(sheet.CellCount(), 2);

    // A value keeps the cell's style; an empty text leaves the style alone.
    sheet.SetText(20000, 301, QStringLiteral("x"));
    EXPECT_EQ(sheet.StyleAt(20000, 301), bold);
    sheet.SetText(20000, 301, QString());
    EXPECT_EQ(sheet.StyleAt(20000, 301), bold);
    // Unlike the unstyled cell emptied in the entries test, this one still exists, because its
    // style has to be kept somewhere.
    EXPECT_TRUE(sheet.Cell(20000, 301)->IsEmpty());

    EXPECT_EQ(MessageOf([&] { sheet.SetNumber(0, 1, 1); }), QStringLiteral("Ячейка вне листа: строка 0, столбец 1"));
    EXPECT_EQ(MessageOf([&] { sheet.SetText(1, SheetMaxColumns + 1, QStringLiteral("x")); }),
              QStringLiteral("Ячейка вне листа: строка 1, столбец 16385"));
    EXPECT_EQ(MessageOf([&] { sheet.SetStyle(1, 1, 99); }), QStringLiteral("Нет стиля ячеек с номером 99"));
}

TEST(SheetBooks, SheetsHaveUniqueNamesAndAnActiveOne)
{
    TWorkbook book;
    book.AddSheet(QStringLiteral("Страница 1"));
    book.AddSheet(QStringLiteral("Итоги"));
    // Inserting at 1 pushes "Итоги" from index 1 to 2, the index made active next.
    book.InsertSheet(1, QStringLiteral("Новая"));
    book.SetActiveSheet(2);
    EXPECT_EQ(book.FindSheet(QStringLiteral("Итоги")), 2);
    EXPECT_EQ(book.FindSheet(QStringLiteral("итоги")), -1);  // found by the exact name only

    // Clashes are found regardless of case, although FindSheet is exact. The last name has 32
    // characters, one more than Excel's limit of 31.
    const struct {
        const char* Name;
        const char* Message;
    } refused[] = {
        {"итоги", "Лист с именем \"итоги\" уже есть в книге"},
        {"", "Недопустимое имя листа: \"\""},
        {"a/b", "Недопустимое имя листа: \"a/b\""},
        {"'Цитата'", "Недопустимое имя листа: \"'Цитата'\""},
        {"1234567890123456789012345678901x", "Недопустимое имя листа: \"1234567890123456789012345678901x\""},
    };
    for (const auto& r : refused)
        EXPECT_EQ(MessageOf([&] { book.AddSheet(QString::fromUtf8(r.Name)); }), QString::fromUtf8(r.Message)) << r.Name;
    // A refused name must leave no half-added sheet behind.
    EXPECT_EQ(book.SheetCount(), 3);

    // Renaming to its own name in another case is no clash; to a neighbour's it is.
    book.RenameSheet(2, QStringLiteral("ИТОГИ"));
    EXPECT_EQ(book.Sheet(2).Name(), QStringLiteral("ИТОГИ"));
    EXPECT_FALSE(MessageOf([&] { book.RenameSheet(0, QStringLiteral("новая")); }).isEmpty());

    // Deleting a sheet before the active one keeps the same sheet active.
    book.DeleteSheet(0);
    EXPECT_EQ(book.ActiveSheet(), 1);
    EXPECT_EQ(book.Sheet(book.ActiveSheet()).Name(), QStringLiteral("ИТОГИ"));
    // This deletes the active sheet, which is also the last one, so the active index has to fall
    // back to 0.
    book.DeleteSheet(1);
    EXPECT_EQ(book.ActiveSheet(), 0);
    EXPECT_EQ(MessageOf([&] { book.DeleteSheet(0); }), QStringLiteral("Нельзя удалить единственный лист книги"));
    EXPECT_EQ(MessageOf([&] { book.Sheet(5); }), QStringLiteral("Нет листа с номером 5"));
}

TEST(SheetBooks, StylesAreInterned)
{
    TWorkbook book;
    TCellStyle a;
    a.Font.Name = QStringLiteral("Times New Roman");
    a.Pattern = 1;
    a.PatternColor = 0xFFFFC8;
    // b differs from a in one border field only, so styles must be compared down to their borders
    // to get separate numbers.
    TCellStyle b = a;
    b.Top.Style = 2;
    // A new book already holds the default style as number 0, hence the count of 3 below with only
    // two added.
    EXPECT_EQ(book.AddStyle(TCellStyle()), 0);
    const int ia = book.AddStyle(a);
    const int ib = book.AddStyle(b);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(book.AddStyle(a), ia);
    EXPECT_EQ(book.AddStyle(b), ib);
    EXPECT_EQ(book.StyleCount(), 3);
    EXPECT_EQ(book.Style(ib).Top.Style, 2);
}

TEST(SheetBooks, ARangeChangesEachCellsOwnStyle)
{
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    TCellStyle money;
    money.NumberFormat = QStringLiteral("0.00");
    sheet.SetStyle(1, 2, book.AddStyle(money));
    sheet.SetNumber(1, 2, 5);
    // The function is applied to each cell's own style, starting from the default where a cell has
    // none, so (1, 2) keeps its number format.
    sheet.ChangeStyle(TSheetRange{1, 1, 2, 2}, [](TCellStyle& s) {
        s.Font.Bold = true;
        s.Top.Style = 2;
    });
    EXPECT_TRUE(book.Style(sheet.StyleAt(1, 1)).Font.Bold);
    EXPECT_TRUE(book.Style(sheet.StyleAt(2, 2)).Font.Bold);
    EXPECT_EQ(book.Style(sheet.StyleAt(1, 2)).NumberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(book.Style(sheet.StyleAt(1, 2)).Top.Style, 2);
    EXPECT_EQ(sheet.StyleAt(1, 1), sheet.StyleAt(2, 1));
    EXPECT_EQ(sheet.Cell(1, 2)->Number(), 5);
    // The four are the default, money, bold with a top border, and money with both. The plain
    // money style still counts although no cell uses it now.
    EXPECT_EQ(book.StyleCount(), 4);
}

TEST(SheetLayout, MergesBreaksAndLinesKeepTheirRules)
{
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    sheet.MergeCells(TSheetRange{1, 1, 2, 3});
    sheet.MergeCells(TSheetRange{5, 1, 5, 2});
    sheet.MergeCells(TSheetRange{2, 3, 3, 4});  // overlaps the first: replaces it
    // The third range shares cell (2, 3) with the first, which is dropped whole. The untouched
    // range moves to index 0 and the new one follows it.
    ASSERT_EQ(sheet.MergedRanges().size(), 2u);
    EXPECT_EQ(sheet.MergedRanges()[1], (TSheetRange{2, 3, 3, 4}));
    sheet.InsertPageBreak(40);
    sheet.InsertPageBreak(20);
    sheet.InsertPageBreak(40);
    sheet.InsertPageBreak(1);  // nothing stands above the first row
    // Breaks come back sorted and without duplicates, whatever the order of insertion.
    EXPECT_EQ(sheet.PageBreaks(), (std::vector<int>{20, 40}));
    sheet.SetColumnWidth(3, 12);
    sheet.SetColumnHidden(3, true);
    sheet.SetColumnHidden(3, false);
    // Hiding must not overwrite the width, or showing the column again could not restore 12.
    EXPECT_EQ(sheet.ColumnWidth(3), 12);
    // Width 0 on a visible column leaves nothing to record, so its layout entry disappears.
    sheet.SetColumnWidth(3, 0);
    EXPECT_TRUE(sheet.LaidOutColumns().empty());
}

}  // namespace
