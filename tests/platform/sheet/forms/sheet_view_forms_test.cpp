// The sheet view driven through the event loop: what it shows of formats, fills, borders and
// hidden lines, the selection as text, editing by keys and in the edit bar, the clipboard.

#include "platform/sheet/forms/sheet_view.h"

#include "platform/base/exception.h"
#include "platform/sheet/cell_text.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Starts from a default style, lets the caller change it and returns its number in this workbook.
// The number means nothing in another workbook.
int AddStyle(TWorkbook& book, const std::function<void(TCellStyle&)>& change)
{
    TCellStyle s;
    change(s);
    return book.AddStyle(s);
}

// A sheet with a merged, filled heading, formatted numbers, a hidden row and column, a
// patterned cell, bordered cells, a wrapped and a turned text; a second, plain sheet.
std::unique_ptr<TWorkbook> FormatsBook()
{
    auto book = std::make_unique<TWorkbook>();
    // The reference is still used after the second AddSheet, so the workbook has to keep its
    // sheets in place when it grows.
    TWorksheet& s = book->AddSheet(QStringLiteral("Формы"));
    book->AddSheet(QStringLiteral("Второй")).SetText(1, 1, QStringLiteral("другой лист"));
    s.SetText(1, 1, QStringLiteral("Ведомость основных средств"));
    // A range is first row, first column, last row, last column: this is A1:C1. The style goes to
    // all three cells, so those hidden under the merge have the fill too.
    s.SetRangeStyle({1, 1, 1, 3}, AddStyle(*book, [](TCellStyle& st) {
        st.Pattern = 1;
        // Cell colours are written with red in the high byte, so 0xFFFF00 is yellow and 0xC00000
        // below a dark red.
        st.PatternColor = 0xFFFF00;
        st.Font.Bold = true;
        st.HorzAlign = HAlignCenter;
        st.VertAlign = VAlignCenter;
        // A border is a line kind and a colour. The painting test shows the kinds in use: 1 thin,
        // 2 medium, 5 thick, 6 double.
        st.Bottom = {2, 0};
    }));
    s.MergeCells({1, 1, 1, 3});
    s.SetText(2, 1, QStringLiteral("Сумма"));
    s.SetNumber(2, 2, 1234.5);
    s.SetStyle(2, 2, AddStyle(*book, [](TCellStyle& st) { st.NumberFormat = QStringLiteral("0.00"); }));
    s.SetNumber(2, 3, 0.25);
    s.SetStyle(2, 3, AddStyle(*book, [](TCellStyle& st) { st.NumberFormat = QStringLiteral("0%"); }));
    // Day 45000 of the date count is 15.03.2023.
    s.SetDate(2, 4, TDateTime(45000));
    s.SetStyle(2, 4, AddStyle(*book, [](TCellStyle& st) { st.NumberFormat = QStringLiteral("dd.mm.yyyy"); }));
    s.SetText(3, 1, QStringLiteral("скрытая строка"));
    // The texts in row 3 and column 5 are written straight to the sheet. Later tests check that
    // hidden cells keep them when an edit is refused.
    s.SetRowHidden(3, true);
    s.SetText(2, 5, QStringLiteral("скрытый столбец"));
    s.SetColumnHidden(5, true);
    s.SetStyle(4, 2, AddStyle(*book, [](TCellStyle& st) {
        st.Pattern = 2;
        st.PatternColor = 0x000000;
        st.BackgroundColor = 0xFFFFFF;
    }));
    s.SetText(5, 1, QStringLiteral("Длинный текст переносится по словам внутри ячейки"));
    s.SetStyle(5, 1, AddStyle(*book, [](TCellStyle& st) {
        st.WordWrap = true;
        st.VertAlign = VAlignTop;
    }));
    // The narrow column forces the long text in A5 to wrap, and the row is made high enough to
    // hold the lines.
    s.SetColumnWidth(1, 16);
    s.SetColumnWidth(4, 11);
    s.SetRowHeight(5, 66);
    s.SetText(5, 3, QStringLiteral("Вверх"));
    s.SetStyle(5, 3, AddStyle(*book, [](TCellStyle& st) {
        st.Rotation = 90;
        st.HorzAlign = HAlignCenter;
        st.VertAlign = VAlignCenter;
    }));
    s.SetNumber(6, 2, -5);
    s.SetStyle(6, 2, AddStyle(*book, [](TCellStyle& st) {
        // The second section serves negative numbers and brings its own brackets, so -5 shows as
        // (5.00) without a minus.
        st.NumberFormat = QStringLiteral("0.00;(0.00)");
        st.Left = {5, 0x0000FF};
        st.Right = {1, 0};
        st.Top = {1, 0};
        st.Bottom = {6, 0};
        st.Font.Color = 0xC00000;
    }));
    book->SetActiveSheet(0);
    return book;
}

// A view in a window with its edit bar, shown and active.
struct TFixture {
    // Members are built in the order they stand here, so the book has to come before the model
    // that refers to it.
    std::unique_ptr<TWorkbook> book = FormatsBook();
    QWidget window;
    TSheetView* view;
    TSheetEditBar* bar;
    TSheetModel model{*book};

    TFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        // View and bar are created without a parent; adding them to the layout makes them children
        // of the window, which deletes them.
        view = new TSheetView;
        bar = new TSheetEditBar(view);
        layout->addWidget(bar);
        layout->addWidget(view);
        view->SetSheetModel(&model);
        window.resize(640, 360);
        window.show();
        window.activateWindow();
        // Keys are sent to the focus widget, and a window has one for the application once it is
        // active. Without the wait the key helpers could miss the view.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        QApplication::processEvents();
    }
    // Sheet rows and columns count from 1 as in the workbook, model indexes from 0. The tests pass
    // sheet numbers to this helper and to the view's own methods, but Qt's calls take the index.
    QModelIndex At(int row, int column) const { return model.index(row - 1, column - 1); }
    QPoint Center(int row, int column) const { return view->visualRect(At(row, column)).center(); }
    QImage Shot()
    {
        // Pending layout and repaint work is done first, so the picture shows the present state.
        QApplication::processEvents();
        return view->viewport()->grab().toImage();
    }
    // Keys typed where the focus is: the view first, then the editor it opens.
    void Type(const QString& text)
    {
        for (const QChar ch : text) {
            // The focus is looked up anew for each character, since the first may open an editor
            // that has to receive the rest. A character outside Latin-1 is sent as "x".
            QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : view;
            QTest::keyClick(w, ch.toLatin1() ? ch.toLatin1() : 'x');
        }
    }
    void TypeText(const QString& text)
    {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : view;
        // The first key goes to whatever has the focus and may open the editor; the others go to
        // the widget focused after that.
        QTest::keyClicks(w, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : view;
        QTest::keyClick(w, key, mods);
        // The editor is written and closed through the event loop.
        QApplication::processEvents();
    }
};

TEST(SheetText, NumberFormatsShowValuesAsTheSheetDoes)
{
    // The expected texts show how a format is chosen: sections are for positive, negative and zero
    // numbers unless a condition in brackets selects one. Blanks between the brackets are part of
    // the text: " [<0] [RED]0" has two, so -2 shows as two blanks and 2, with the sign left to the
    // section.
    struct Case {
        TSheetCell cell;
        QString format;
        QString shown;
    };
    // Rounding happens after scaling: 0.256 is 25.6 percent and shows as 26% or 25.6%. The part of
    // a date behind the point is the time, so .75 is 18:00. Texts ignore number formats, and a
    // formula without a stored result shows nothing.
    const Case cases[] = {
        {TSheetCell::MakeNumber(1234.5), QString(), QStringLiteral("1234.5")},
        {TSheetCell::MakeNumber(1234.5), QStringLiteral("General"), QStringLiteral("1234.5")},
        {TSheetCell::MakeNumber(1234.5), QStringLiteral("0.00"), QStringLiteral("1234.50")},
        {TSheetCell::MakeNumber(2.0 / 3), QStringLiteral("0.000"), QStringLiteral("0.667")},
        {TSheetCell::MakeNumber(0.256), QStringLiteral("0%"), QStringLiteral("26%")},
        {TSheetCell::MakeNumber(0.256), QStringLiteral("0.0%"), QStringLiteral("25.6%")},
        {TSheetCell::MakeNumber(-5), QStringLiteral("0.00;(0.00)"), QStringLiteral("(5.00)")},
        {TSheetCell::MakeNumber(0), QStringLiteral("0.00;-0.00;\"нет\""), QStringLiteral("нет")},
        {TSheetCell::MakeNumber(3.5), QStringLiteral("[>=0] [BLACK]0.00; [<0] [RED]0; [BLUE]0.00"), QStringLiteral(" 3.50")},
        {TSheetCell::MakeNumber(-2), QStringLiteral("[>=0] [BLACK]0.00; [<0] [RED]0; [BLUE]0.00"), QStringLiteral("  2")},
        {TSheetCell::MakeNumber(12), QStringLiteral("0\" шт.\""), QStringLiteral("12 шт.")},
        {TSheetCell::MakeNumber(45000), QStringLiteral("dd.mm.yyyy"), QStringLiteral("15.03.2023")},
        {TSheetCell::MakeDate(TDateTime(45000)), QString(), QStringLiteral("15.03.2023")},
        {TSheetCell::MakeDate(TDateTime(45000)), QStringLiteral("dd.mm.yy"), QStringLiteral("15.03.23")},
        {TSheetCell::MakeNumber(45000.75), QStringLiteral("dd.mm.yyyy hh:mm"), QStringLiteral("15.03.2023 18:00")},
        {TSheetCell::MakeNumber(0.5), QStringLiteral("h:mm:ss"), QStringLiteral("12:00:00")},
        {TSheetCell::MakeText(QStringLiteral("текст")), QStringLiteral("0.00"), QStringLiteral("текст")},
        {TSheetCell::MakeBoolean(true), QString(), QStringLiteral("ИСТИНА")},
        {TSheetCell::MakeFormula(QStringLiteral("A1*2"), TSheetCell::MakeNumber(2)), QStringLiteral("0.0"), QStringLiteral("2.0")},
        {TSheetCell::MakeFormula(QStringLiteral("B1")), QStringLiteral("0.0"), QString()},
        {TSheetCell(), QStringLiteral("0.00"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellDisplayText(c.cell, c.format), c.shown) << c.format.toStdString() << " " << c.cell.ValueText().toStdString();
    // The entry of a formula gets its equals sign back, which the stored formula does not have.
    EXPECT_EQ(CellEntryText(TSheetCell::MakeFormula(QStringLiteral("A1*2"))), QStringLiteral("=A1*2"));
}

TEST(SheetText, SelectionTextIsReadAndWrittenBothWays)
{
    struct Case {
        QString text;
        QChar separator;
        QString written;  // empty: refused
    };
    // Dollar signs and letter case are dropped, blanks around the separator are skipped, and a
    // range of one cell is written as the cell. A whole column or row is filled out to the sheet's
    // limits, row 1048576 and column XFD. One past either limit, corners in reverse order, an
    // empty part or the wrong separator refuse the whole text.
    const Case cases[] = {
        {QStringLiteral("A1:C4;E2:E9"), u';', QStringLiteral("A1:C4;E2:E9")},
        {QStringLiteral("b3"), u';', QStringLiteral("B3")},
        {QStringLiteral("$A$1:$B$2"), u';', QStringLiteral("A1:B2")},
        {QStringLiteral("A1 , B2:C3"), u',', QStringLiteral("A1,B2:C3")},
        {QStringLiteral("B:B"), u';', QStringLiteral("B1:B1048576")},
        {QStringLiteral("2:3"), u';', QStringLiteral("A2:XFD3")},
        {QStringLiteral("A1:A1"), u';', QStringLiteral("A1")},
        {QStringLiteral("A0"), u';', QString()},
        {QStringLiteral("1A"), u';', QString()},
        {QStringLiteral("ZZZZ1"), u';', QString()},
        {QStringLiteral("C4:A1"), u';', QString()},
        {QStringLiteral("A1:XFE1"), u';', QString()},
        {QStringLiteral("A1048577"), u';', QString()},
        {QStringLiteral("A1;;B2"), u';', QString()},
        {QStringLiteral("A1:B"), u';', QString()},
        {QStringLiteral("A1;B2"), u',', QString()},
    };
    for (const Case& c : cases) {
        // The list starts with a range that none of the texts names, so a refusal that touched it,
        // or a success that merely added to it, would be seen.
        std::vector<TSheetRange> ranges{{7, 7, 7, 7}};
        const bool ok = ParseSelectionText(c.text, c.separator, ranges);
        EXPECT_EQ(ok, !c.written.isEmpty()) << c.text.toStdString();
        if (ok) EXPECT_EQ(SelectionText(ranges, c.separator), c.written) << c.text.toStdString();
        else EXPECT_EQ(ranges, (std::vector<TSheetRange>{{7, 7, 7, 7}})) << c.text.toStdString();
    }
}

TEST(SheetModel, ShowsTextsStylesAndHiddenLinesOfTheSheet)
{
    auto book = FormatsBook();
    TSheetModel model(*book);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    // Headings are lettered from index 0: 25 is Z, 26 is AA and 27 is AB.
    EXPECT_EQ(model.headerData(27, Qt::Horizontal).toString(), QStringLiteral("AB"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    // The sheet uses six rows, but the model offers a minimum number so that there is room to
    // type.
    EXPECT_EQ(model.rowCount(), TSheetModel::MinRows);
    EXPECT_EQ(model.Text(2, 2), QStringLiteral("1234.50"));
    // Text is what the cell shows in its format; Entry is what an editor would start with.
    EXPECT_EQ(model.Entry(2, 2), QStringLiteral("1234.5"));
    EXPECT_EQ(model.Text(2, 3), QStringLiteral("25%"));
    EXPECT_EQ(model.Text(2, 4), QStringLiteral("15.03.2023"));
    // Without an alignment in the style a number goes right and a text left. The mask takes out
    // the vertical flags, which are combined in the same value.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.data(model.index(5, 1), Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0, 0));
    // The fill of every cell, written or not, as the import matches it.
    EXPECT_EQ(model.Pattern(1, 2), (TCellPattern{1, 0xFFFF00, 0xFFFFFF}));
    // The three parts are the pattern kind, the pattern colour and the background. A cell without
    // a style gives kind 0 on white, as the next line shows.
    EXPECT_EQ(model.Pattern(4, 2), (TCellPattern{2, 0, 0xFFFFFF}));
    EXPECT_EQ(model.Pattern(50, 50), (TCellPattern{0, 0, 0xFFFFFF}));
    ASSERT_TRUE(model.SetEntry(4, 2, QStringLiteral("7")));
    EXPECT_EQ(model.Pattern(4, 2), (TCellPattern{2, 0, 0xFFFFFF})) << "an entry keeps the cell's fill";
    EXPECT_TRUE(model.IsRowHidden(3));
    EXPECT_TRUE(model.IsColumnHidden(5));
    // A refused entry returns false and leaves the hidden cell as it was; the flags below say the
    // same to the view.
    EXPECT_FALSE(model.SetEntry(3, 1, QStringLiteral("x")));
    EXPECT_FALSE(model.SetText(2, 5, QStringLiteral("x")));
    EXPECT_EQ(model.Text(3, 1), QStringLiteral("скрытая строка"));
    EXPECT_FALSE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.SetSheet(1);
    // Switching sheets is one model reset, so views drop indexes they hold of the old sheet.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.Text(1, 1), QStringLiteral("другой лист"));
    EXPECT_EQ(model.SheetName(1), QStringLiteral("Второй"));
    EXPECT_FALSE(model.IsRowHidden(3));
    // There are two sheets, so 5 does not exist: the call throws and the current sheet stays.
    EXPECT_THROW(model.SetSheet(5), Exception);
    EXPECT_EQ(model.SheetIndex(), 1);
}

TEST(SheetView, PaintsFillsPatternsAndBorders)
{
    TFixture f;
    // G12 lies apart from the cells looked at, so the selection colour does not tint the pixels
    // compared below.
    f.view->SetActiveCell(12, 7);  // the selection shows over the fills
    const QImage image = f.Shot();
    auto rect = [&](int row, int column) { return f.view->visualRect(f.At(row, column)); };
    struct Case {
        const char* what;
        QPoint point;
        QColor colour;
    };
    const QRect a1 = rect(1, 1), b6 = rect(6, 2);
    // The bottom and right of a QRect are its last pixels inside. A medium border thus covers
    // bottom and bottom - 1, a thick one three pixels from the edge inward, and a double one has
    // lines at bottom and bottom - 2 with the fill showing at bottom - 1.
    const Case cases[] = {
        {"the heading's solid fill", a1.topLeft() + QPoint(4, 3), QColor(0xFF, 0xFF, 0)},
        {"the merged heading's fill past its first column", rect(1, 3).topLeft() + QPoint(4, 3), QColor(0xFF, 0xFF, 0)},
        {"the heading's medium bottom border", QPoint(a1.left() + 4, a1.bottom()), QColor(0, 0, 0)},
        {"the heading's medium bottom border, its second line", QPoint(a1.left() + 4, a1.bottom() - 1), QColor(0, 0, 0)},
        {"an empty cell", rect(8, 4).topLeft() + QPoint(5, 5), QColor(0xFF, 0xFF, 0xFF)},
        {"the thick blue left border", QPoint(b6.left() + 1, b6.center().y()), QColor(0, 0, 0xFF)},
        {"the thick blue left border's third line", QPoint(b6.left() + 2, b6.center().y()), QColor(0, 0, 0xFF)},
        {"the thin right border", QPoint(b6.right(), b6.top() + 3), QColor(0, 0, 0)},
        {"the thin top border", QPoint(b6.center().x(), b6.top()), QColor(0, 0, 0)},
        {"the double bottom border, outer line", QPoint(b6.left() + 5, b6.bottom()), QColor(0, 0, 0)},
        {"the double bottom border, the gap", QPoint(b6.left() + 5, b6.bottom() - 1), QColor(0xFF, 0xFF, 0xFF)},
        {"the double bottom border, inner line", QPoint(b6.left() + 5, b6.bottom() - 2), QColor(0, 0, 0)},
    };
    // Widget positions are used as image positions, which holds when the device pixel ratio is 1.
    for (const Case& c : cases) EXPECT_EQ(QColor(image.pixel(c.point)), c.colour) << c.what;
    // The 50% pattern: black dots and white gaps inside the cell.
    const QRect b4 = rect(4, 2).adjusted(3, 3, -3, -3);
    int dark = 0, light = 0;
    // Each pixel counts as dark or light, so the two counts add up to the whole area. A third for
    // each leaves room around the even split of the pattern.
    for (int y = b4.top(); y <= b4.bottom(); ++y)
        for (int x = b4.left(); x <= b4.right(); ++x) (qGray(image.pixel(x, y)) < 60 ? dark : light) += 1;
    EXPECT_GT(dark, b4.width() * b4.height() / 3);
    EXPECT_GT(light, b4.width() * b4.height() / 3);
    // The red text of the negative number in brackets is painted in the cell.
    bool red = false;
    // The margins keep the thick blue edge and the double line at the bottom out of the search.
    // The colour bounds are loose, since smoothed letters seldom reach the full 0xC00000.
    for (int y = b6.top() + 3; y < b6.bottom() - 3; ++y)
        for (int x = b6.left() + 4; x < b6.right() - 1; ++x)
            if (const QColor px(image.pixel(x, y)); px.red() > 120 && px.green() < 90 && px.blue() < 90) red = true;
    EXPECT_TRUE(red);
}

TEST(SheetView, HidesRowsAndColumnsAndSpansMergedCells)
{
    TFixture f;
    // These are Qt's indexes from 0: row 2 is sheet row 3 and column 4 is sheet column 5, or E.
    EXPECT_TRUE(f.view->isRowHidden(2));
    EXPECT_TRUE(f.view->isColumnHidden(4));
    EXPECT_FALSE(f.view->isRowHidden(3));
    EXPECT_EQ(f.view->columnSpan(0, 0), 3);
    // 66 points at 96 dots per inch are 66 * 96 / 72 = 88 pixels.
    EXPECT_EQ(f.view->rowHeight(4), 88);
    // The keys step over the hidden row and column.
    f.view->SetActiveCell(2, 1);
    f.Key(Qt::Key_Down);
    // From row 2 the key passes over the hidden row 3. To the right, D is followed by F, column 6.
    EXPECT_EQ(f.view->ActiveRow(), 4);
    f.view->SetActiveCell(2, 4);
    f.Key(Qt::Key_Right);
    EXPECT_EQ(f.view->ActiveColumn(), 6);
    // A hidden cell is not edited, neither by F2 nor by typing.
    f.view->SetActiveCell(3, 1);
    f.Key(Qt::Key_F2);
    EXPECT_FALSE(f.view->IsEditing());
    f.Type(QStringLiteral("9"));
    EXPECT_EQ(f.model.Text(3, 1), QStringLiteral("скрытая строка"));
    // The refused keys must not mark the book as changed either.
    EXPECT_FALSE(f.model.Modified());
    // Another sheet brings its own layout.
    f.model.SetSheet(1);
    // Hidden lines and spans have to be reset with the sheet, since the second sheet has neither.
    EXPECT_FALSE(f.view->isRowHidden(2));
    EXPECT_EQ(f.view->columnSpan(0, 0), 1);
}

TEST(SheetView, SelectsRangesByTextKeysAndMouse)
{
    TFixture f;
    f.view->SetSelectionText(QStringLiteral("A1:C4;E2:E9"));
    EXPECT_EQ(f.view->SelectionText(), QStringLiteral("A1:C4;E2:E9"));
    // The active cell is the first cell of the first range.
    EXPECT_EQ(f.view->ActiveRow(), 1);
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.At(9, 5)));
    // An empty text is refused here as well. Each failure throws with the text at the end of the
    // message and leaves the earlier selection in place.
    for (const QString& bad : {QStringLiteral("A1:ZZZZ4"), QStringLiteral("C4:A1"), QStringLiteral("Q"), QString()}) {
        try {
            f.view->SetSelectionText(bad);
            // Reached when nothing was thrown; without it a text accepted by mistake would pass
            // the exception check unnoticed.
            ADD_FAILURE() << bad.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Неверный диапазон ячеек: ") + bad);
        }
        EXPECT_EQ(f.view->SelectionText(), QStringLiteral("A1:C4;E2:E9"));
    }
    f.view->SetSelectionText(QStringLiteral("A1,B2"), u',');
    EXPECT_EQ(f.view->SelectionText(u','), QStringLiteral("A1,B2"));

    // A click, Shift and the arrows, then a second range with Ctrl and a click.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.Center(2, 1));
    EXPECT_EQ(f.view->SelectionText(), QStringLiteral("A2"));
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    // One step down from row 2 lands on row 4, because row 3 is hidden, so the range is A2:B4 and
    // includes the hidden row.
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.view->SelectionText(), QStringLiteral("A2:B4"));
    // Ctrl keeps the first range and adds a new one, and the active cell moves to it.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::ControlModifier, f.Center(7, 4));
    EXPECT_EQ(f.view->SelectionText(), QStringLiteral("A2:B4;D7"));
    EXPECT_EQ(f.view->ActiveRow(), 7);
    EXPECT_EQ(f.view->ActiveColumn(), 4);
}

TEST(SheetView, SelectsWholeColumnsAndCopiesTheirUsedCells)
{
    TFixture f;
    f.view->SetSelectionText(QStringLiteral("B:B"));
    // A whole column is told to the end of the sheet, row 1048576, and not to the last row the
    // table shows.
    EXPECT_EQ(f.view->SelectionText(), QStringLiteral("B1:B1048576"));
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.At(90, 2)));
    f.Key(Qt::Key_C, Qt::ControlModifier);
    // The copy ends at the last used row, 6. The blank lines are B1 under the merged heading, B3
    // in the hidden row, and B4 and B5 without contents; B4 has a pattern but no text.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\n1234.50\r\n\r\n\r\n\r\n(5.00)\r\n"));
}

TEST(SheetView, AWorkbookWithoutSheetsShowsAnEmptyTable)
{
    TWorkbook empty;
    TSheetModel model(empty);
    TSheetView view;
    view.SetSheetModel(&model);
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    // The minimum number of rows applies to a sheet; with no sheet there is nothing to show.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(view.SelectionText(), QString());
    // Paste and Delete have no cell to work on here and must do nothing, whatever the clipboard
    // holds from earlier tests.
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_FALSE(model.Modified());
}

TEST(SheetView, TellsClicksOnCellsAndColumnHeadings)
{
    TFixture f;
    QSignalSpy clicks(f.view, &TSheetView::CellClicked);
    QHeaderView* header = f.view->horizontalHeader();
    // The click goes to the middle of section 1, the heading of column B, in the coordinates of
    // the header's own viewport.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.Center(4, 2));
    ASSERT_EQ(clicks.count(), 2);
    // Row 0 stands for the column heading, as cells count from row 1.
    EXPECT_EQ(clicks[0][0].toInt(), 0);
    EXPECT_EQ(clicks[0][1].toInt(), 2);
    EXPECT_EQ(clicks[1][0].toInt(), 4);
    EXPECT_EQ(clicks[1][1].toInt(), 2);
}

TEST(SheetView, EditsCellsByKeys)
{
    struct Case {
        const char* keys;
        bool textMode;
        TCellKind kind;
        QString shown;
    };
    // The kind follows from what was typed: a leading equals sign makes a formula, and dates and
    // numbers are recognised. In text mode the same "123.5" stays text. The formula shows nothing
    // because it has no result yet.
    const Case cases[] = {
        {"123.5", false, TCellKind::Number, QStringLiteral("123.5")},
        {"=B2*2", false, TCellKind::Formula, QString()},
        {"01.02.2024", false, TCellKind::Date, QStringLiteral("01.02.2024")},
        {"abc", false, TCellKind::Text, QStringLiteral("abc")},
        {"123.5", true, TCellKind::Text, QStringLiteral("123.5")},
    };
    for (const Case& c : cases) {
        // A new fixture for each case starts with an unmodified book, which the count of one
        // signal depends on.
        TFixture f;
        f.model.SetTextMode(c.textMode);
        QSignalSpy modified(&f.model, &TSheetModel::ModifiedChanged);
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.Center(8, 2));
        f.TypeText(QString::fromLatin1(c.keys));
        EXPECT_TRUE(f.view->IsEditing());
        f.Key(Qt::Key_Return);
        const TSheetCell* cell = f.book->Sheet(0).Cell(8, 2);
        // B8 holds nothing before the edit, so the pointer has to be checked before its kind is
        // read.
        ASSERT_TRUE(cell) << c.keys;
        EXPECT_EQ(cell->Kind(), c.kind) << c.keys;
        EXPECT_EQ(f.model.Entry(8, 2), QString::fromLatin1(c.keys)) << c.keys;
        EXPECT_EQ(f.model.Text(8, 2), c.shown) << c.keys;
        EXPECT_TRUE(f.model.Modified());
        EXPECT_EQ(modified.count(), 1);
    }
    // F2 edits the entry as it is; Esc leaves the cell as it was; typing replaces it.
    TFixture f;
    f.view->SetActiveCell(2, 2);
    f.Key(Qt::Key_F2);
    ASSERT_TRUE(f.view->IsEditing());
    // F2 opens the editor with the entry "1234.5" and the cursor behind it, so a 9 would make
    // 1234.59.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    f.Key(Qt::Key_Escape);
    EXPECT_EQ(f.model.Entry(2, 2), QStringLiteral("1234.5"));
    EXPECT_FALSE(f.model.Modified());
    f.Key(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.model.Entry(2, 2), QStringLiteral("1234.59"));
    EXPECT_EQ(f.model.Text(2, 2), QStringLiteral("1234.59")) << "the cell keeps its format";
    // The mark is taken back so that the check at the end proves the next edit and not the one
    // before.
    f.model.SetModified(false);
    f.TypeText(QStringLiteral("7"));
    f.Key(Qt::Key_Return);
    // Typing without F2 starts a new entry: 7 replaces the old number and is shown in the cell's
    // 0.00 format.
    EXPECT_EQ(f.model.Text(2, 2), QStringLiteral("7.00"));
    EXPECT_TRUE(f.model.Modified());
}

TEST(SheetView, EditBarShowsAndWritesTheActiveCell)
{
    TFixture f;
    // The bar is hidden until the view is told to show it, even though it is in the layout of a
    // visible window.
    EXPECT_FALSE(f.bar->isVisible());
    f.view->SetShowEditBar(true);
    EXPECT_TRUE(f.bar->isVisible());
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.Center(2, 2));
    EXPECT_EQ(f.bar->CellName(), QStringLiteral("B2"));
    // The bar shows the entry, 1234.5, and not the formatted 1234.50.
    EXPECT_EQ(f.bar->Editor()->text(), QStringLiteral("1234.5"));
    f.Key(Qt::Key_Right);
    EXPECT_EQ(f.bar->CellName(), QStringLiteral("C2"));
    EXPECT_EQ(f.bar->Editor()->text(), QStringLiteral("0.25"));
    QTest::mouseClick(f.bar->Editor(), Qt::LeftButton);
    f.bar->Editor()->selectAll();
    QTest::keyClicks(f.bar->Editor(), QStringLiteral("0.5"));
    QTest::keyClick(f.bar->Editor(), Qt::Key_Escape);
    // Typing in the bar does not reach the cell before Return: Esc leaves 25% in the sheet and
    // puts the old entry back into the bar.
    EXPECT_EQ(f.model.Text(2, 3), QStringLiteral("25%"));
    EXPECT_EQ(f.bar->Editor()->text(), QStringLiteral("0.25"));
    f.bar->Editor()->setFocus();
    f.bar->Editor()->selectAll();
    QTest::keyClicks(f.bar->Editor(), QStringLiteral("0.5"));
    QTest::keyClick(f.bar->Editor(), Qt::Key_Return);
    EXPECT_EQ(f.model.Text(2, 3), QStringLiteral("50%"));
    // Return gives the focus back to the table, which the typing below relies on.
    EXPECT_TRUE(f.view->hasFocus());
    // A cell typed into shows in the bar at once.
    f.TypeText(QStringLiteral("0.75"));
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.bar->Editor()->text(), QStringLiteral("0.75"));
    // The hidden column's cell cannot be edited from the bar either.
    f.view->SetActiveCell(2, 5);
    // E2 is in the hidden column; the bar switches its editor off for it.
    EXPECT_FALSE(f.bar->Editor()->isEnabled());
}

TEST(SheetView, CopiesAndPastesWithStylesThroughTheClipboard)
{
    TFixture f;
    f.view->SetSelectionText(QStringLiteral("A2:D2"));
    f.Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Other programs get the shown texts, with tabs between cells and a line end after each row.
    EXPECT_EQ(data->text(), QStringLiteral("Сумма\t1234.50\t25%\t15.03.2023\r\n"));
    EXPECT_TRUE(data->hasFormat(TSheetView::MimeType()));
    // The block of four columns starts at B10, so B2 lands in C10, C2 in D10 and D2 in E10.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.Center(10, 2));
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.model.Text(10, 3), QStringLiteral("1234.50"));
    EXPECT_EQ(f.model.Text(10, 4), QStringLiteral("25%"));
    // Column E is hidden, yet the paste fills it, while an entry typed or set there is refused.
    EXPECT_EQ(f.model.Text(10, 5), QStringLiteral("15.03.2023"));
    // The kind comes with the cell: the date stays a date and is not read again from its text.
    EXPECT_EQ(f.book->Sheet(0).Cell(10, 5)->Kind(), TCellKind::Date);
    EXPECT_EQ(f.model.CellStyle(10, 3), f.model.CellStyle(2, 2));
    // After a paste the pasted block is selected, here including the hidden column.
    EXPECT_EQ(f.view->SelectionText(), QStringLiteral("B10:E10"));
    EXPECT_TRUE(f.model.Modified());

    // Into another workbook, whose styles differ: the style comes with the cells.
    TWorkbook other;
    other.AddSheet(QStringLiteral("Лист1"));
    TSheetModel otherModel(other);
    TSheetView otherView;
    otherView.SetSheetModel(&otherModel);
    otherView.SetActiveCell(1, 1);
    f.view->SetSelectionText(QStringLiteral("A1:C1"));
    f.view->Copy();
    otherView.Paste();
    // The other workbook has none of these styles, so a style number alone would be useless there:
    // fill and font have to arrive with the cells.
    EXPECT_EQ(otherModel.Pattern(1, 1), (TCellPattern{1, 0xFFFF00, 0xFFFFFF}));
    EXPECT_TRUE(otherModel.CellStyle(1, 1).Font.Bold);
    EXPECT_EQ(otherModel.Text(1, 1), QStringLiteral("Ведомость основных средств"));

    // Cut takes the cells away; Delete empties the contents and keeps the format; clear
    // kind 0 takes the format too.
    f.view->SetSelectionText(QStringLiteral("B10"));
    f.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.model.Text(10, 2), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Сумма\r\n"));
    f.view->SetSelectionText(QStringLiteral("C10:D10"));
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.model.Text(10, 3), QString());
    // C10 got this format with the paste from B2; the contents are gone but the format stays until
    // Clear(0).
    EXPECT_EQ(f.model.CellStyle(10, 3).NumberFormat, QStringLiteral("0.00"));
    f.view->Clear(0);
    EXPECT_EQ(f.model.CellStyle(10, 3).NumberFormat, QString());
}

TEST(SheetView, PastesPlainAndDamagedTextCellByCell)
{
    struct Case {
        const char* what;
        // Empty means that no such part is put on the clipboard. In the other two cases it is
        // there but unreadable, and the paste has to fall back on the text beside it.
        QByteArray ours;  // our part beside the text, when not empty
    };
    const Case cases[] = {
        {"plain text", {}},
        {"a damaged part of ours", QByteArray("TSH1 not really")},
        {"a part of ours cut short", QByteArray::fromHex("5453483100000001")},
    };
    for (const Case& c : cases) {
        TFixture f;
        auto* data = new QMimeData;
        // Both kinds of line end occur. The last one does not open a fourth row, and the third row
        // is a cell shorter than the others.
        data->setText(QStringLiteral("1\tтекст\r\n2.5\t01.02.2024\n=B1\n"));
        if (!c.ours.isEmpty()) data->setData(TSheetView::MimeType(), c.ours);
        // The clipboard takes over the data object, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
        f.view->SetActiveCell(20, 2);
        f.Key(Qt::Key_V, Qt::ControlModifier);
        // Pasted text is read like typed entries, so numbers, dates and formulas get their kinds.
        EXPECT_EQ(f.book->Sheet(0).Cell(20, 2)->Kind(), TCellKind::Number) << c.what;
        EXPECT_EQ(f.model.Text(20, 3), QStringLiteral("текст")) << c.what;
        EXPECT_EQ(f.book->Sheet(0).Cell(21, 3)->Kind(), TCellKind::Date) << c.what;
        EXPECT_EQ(f.model.Entry(22, 2), QStringLiteral("=B1")) << c.what;
        // The selection is as wide as the longest row, so it takes in C22, for which the text has
        // no cell.
        EXPECT_EQ(f.view->SelectionText(), QStringLiteral("B20:C22")) << c.what;
    }
}

TEST(SheetView, RefusesAPasteBeyondTheSheet)
{
    TFixture f;
    ScriptedPrompts prompts;
    // The answer is set up before the key, since the refusal is shown as a prompt while the key is
    // handled.
    prompts.Answer(mrOk);
    QApplication::clipboard()->setText(QStringLiteral("1\n2\n"));
    f.view->SetActiveCell(SheetMaxRows, 1);
    f.Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts()[0], QStringLiteral("Вставляемые ячейки не помещаются на листе: 2 строк, 1 столбцов"));
    // The first of the two rows would still have fitted in the last row of the sheet. The size is
    // checked before anything is written, so it stays empty.
    EXPECT_EQ(f.book->Sheet(0).Cell(SheetMaxRows, 1), nullptr);
    EXPECT_FALSE(f.model.Modified());
    // Our part too.
    f.view->SetSelectionText(QStringLiteral("A1:C2"));
    f.view->Copy();
    // Three columns from the last but one would end one past the sheet.
    f.view->SetActiveCell(1, SheetMaxColumns - 1);
    // Called directly, Paste throws; the prompt above appeared when the same refusal came through
    // the key.
    EXPECT_THROW(f.view->Paste(), Exception);
    EXPECT_EQ(f.book->Sheet(0).Cell(1, SheetMaxColumns - 1), nullptr);
}

TEST(SheetView, RendersAFormattedSheetWhole)
{
    TFixture f;
    f.view->SetActiveCell(2, 2);
    f.view->SetShowEditBar(true);
    QApplication::processEvents();
    const QImage image = f.window.grab().toImage();
    // The picture is written to the working directory of the test run.
    EXPECT_TRUE(image.save(QStringLiteral("sheet_view.png")));
    // The wrapped text fits its tall row, the turned one its cell.
    const QRect a5 = f.view->visualRect(f.At(5, 1));
    const QFontMetrics metrics(f.model.data(f.At(5, 1), Qt::FontRole).value<QFont>(), f.view->viewport());
    // The width is reduced by 6 pixels of margin, and 1000 is just a height that does not limit
    // the text. The result is the height the wrapped lines need.
    const QRect needed = metrics.boundingRect(QRect(0, 0, a5.width() - 6, 1000), Qt::TextWordWrap, f.model.Text(5, 1));
    EXPECT_LE(needed.height(), a5.height() - 2);
    const QRect c5 = f.view->visualRect(f.At(5, 3));
    // A text turned by 90 degrees runs along the cell's height, so its length is compared with
    // that and not with the column width.
    EXPECT_LE(metrics.horizontalAdvance(f.model.Text(5, 3)), c5.height() - 4);
    // A number too wide for its cell shows as "#", a text runs on over empty cells.
    f.model.SetEntry(7, 2, QStringLiteral("123456789012345"));
    f.model.SetEntry(8, 6, QStringLiteral("Текст длиннее своей ячейки"));
    const QImage after = f.Shot();
    auto inked = [&](const QRect& cellRect) {
        // The part of the cell inside the picture is searched. For a cell wholly outside it the
        // rectangle is empty, the loops do not run and the answer is false.
        const QRect r = cellRect & after.rect();
        // The margins leave out the pixels along the cell's edges, where grid lines and borders
        // are drawn.
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
            for (int x = r.left() + 1; x < r.right() - 1; ++x)
                if (qGray(after.pixel(x, y)) < 100) return true;
        return false;
    };
    EXPECT_TRUE(inked(f.view->visualRect(f.At(8, 7)))) << "the text runs on into G8";
    EXPECT_FALSE(inked(f.view->visualRect(f.At(8, 9)))) << "and ends before I8";
    EXPECT_TRUE(inked(f.view->visualRect(f.At(7, 2))));
    // Entries set through the model do not move the active cell, so the bar still names B2.
    EXPECT_EQ(f.bar->CellName(), QStringLiteral("B2"));
    // The editor lies over the cell it edits, in the cell's font.
    f.view->SetActiveCell(1, 1);
    f.Key(Qt::Key_F2);
    ASSERT_TRUE(f.view->IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(f.view->visualRect(f.At(1, 1)).contains(editor->geometry()));
    // A1 spans three columns, so its editor has to be wider than the first two together.
    EXPECT_GT(editor->width(), f.view->columnWidth(0) + f.view->columnWidth(1));
    EXPECT_TRUE(editor->font().bold());
    EXPECT_EQ(editor->text(), QStringLiteral("Ведомость основных средств"));
    // F2 selects nothing and puts the cursor at the end, so typing adds to the entry and does not
    // replace it.
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(editor->cursorPosition(), editor->text().size());
    EXPECT_TRUE(f.window.grab().save(QStringLiteral("sheet_view_editing.png")));
    // The open editor is closed without writing before the fixture takes the window down.
    f.Key(Qt::Key_Escape);
}

}  // namespace
