// Cell painting with colour hooks: the colour conditions of a table's rows, the order of the
// hooks and of red negatives, which cells are coloured, and the fill and text of a cell.

#include "support/memory_data_set.h"
#include "platform/db/field.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/db_grid.h"
#include "tables/table_conds.h"
#include "tables/xtable.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Read from the low byte up: 0x00FFFF is red 255, green 255, blue 0, the QColor(255, 255, 0)
// expected below.
constexpr quint32 kYellow = 0x00FFFF;  // stored values: red in the low byte
constexpr quint32 kGreen = 0x00FF00;
constexpr quint32 kBlue = 0xFF0000;

// Fills a slot with a colour and its kind but no condition, so whether the rule is satisfied comes
// entirely from the mask a test passes. A group already in the slot is replaced.
void Rule(TTableConds& conds, int slot, quint32 color, bool text)
{
    auto group = std::make_unique<TCondGroup>();
    group->Color = color;
    group->ColorIsText = text;
    conds.ColorSlots[size_t(slot)] = std::move(group);
}
// The mask bit of slot n, as the table computes it.
int Bit(int slot) { return 1 << (kColorSlotCount - 1 - slot); }

TEST(DBColors, ConditionColoursOfARow)
{
    TTableConds conds;
    Rule(conds, 2, kYellow, false);
    Rule(conds, 5, kGreen, false);
    Rule(conds, 7, kBlue, true);
    // Slot 9 repeats the green of slot 5 as a character colour. With both satisfied the cell would
    // be green on green, so that case expects the white and black it started with.
    Rule(conds, 9, kGreen, true);
    struct Case {
        const char* name;
        // Lower slots have higher bits: Bit(2) is eight times Bit(5), and the last slot is bit 0.
        int mask;
        QColor brush, font;
    } const cases[] = {
        {"none satisfied", 0, Qt::white, Qt::black},
        {"the lowest number wins", Bit(2) | Bit(5), QColor(255, 255, 0), Qt::black},
        {"one of each kind", Bit(5) | Bit(7), QColor(0, 255, 0), QColor(0, 0, 255)},
        {"equal colours change nothing", Bit(5) | Bit(9), Qt::white, Qt::black},
        {"an empty slot's bit", Bit(3), Qt::white, Qt::black},
        {"characters only", Bit(9), Qt::white, QColor(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the colours are changed in place and would carry over
        // into the next one.
        TCellColors canvas{Qt::white, Qt::black};
        ApplyCondDrawColors(canvas, conds, c.mask);
        EXPECT_EQ(canvas.Brush, c.brush);
        EXPECT_EQ(canvas.Font, c.font);
    }
    // A character colour equal to the cell's own background is not applied either.
    TCellColors green{QColor(0, 255, 0), Qt::black};
    ApplyCondDrawColors(green, conds, Bit(9));
    EXPECT_EQ(green.Font, QColor(Qt::black));
}

TEST(DBColors, RowHookAnswersOnlyForExtendedTablesWithActiveRules)
{
    TCellColors canvas{Qt::white, Qt::black};
    MemoryDataSet plain({});
    EXPECT_FALSE(ApplyCondDrawColors(canvas, &plain));
    EXPECT_FALSE(ApplyCondDrawColors(canvas, nullptr));
    TXTable table;
    EXPECT_FALSE(ApplyCondDrawColors(canvas, &table));
    // The flag alone turns the answer to true. No slot is filled here, so true means that the
    // rules are active, not that a colour was applied, and the brush stays white.
    table.Conds.ColorRulesActive = true;
    EXPECT_TRUE(ApplyCondDrawColors(canvas, &table));
    EXPECT_EQ(canvas.Brush, QColor(Qt::white));
}

class DBColorsCell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The definitions follow the order of the values in each row of ds: the number first, then
        // the text.
        ds.FieldDefs().Add("SUMMA", ftFloat);
        ds.FieldDefs().Add("NAIM", ftString, 10);
        ds.Open();
    }
    // Colours the field's cell on the current row, starting from black on white at each call, and
    // returns the brush and then the font, as in "#ffffff #ff0000".
    QString Colour(TField& field)
    {
        TCellColors c{Qt::white, Qt::black};
        colors.ColourCell(c, field, &ds);
        return c.Brush.name() + u' ' + c.Font.name();
    }
    MemoryDataSet ds{{{-5.0, "-5"}, {3.0, "x"}}};
    TDBColors colors;
};

TEST_F(DBColorsCell, HooksRunInOrderAndNegativeNumbersTurnRed)
{
    TField& summa = ds.FieldByName("SUMMA");
    TField& naim = ds.FieldByName("NAIM");
    EXPECT_EQ(Colour(summa), "#ffffff #ff0000");
    EXPECT_EQ(Colour(naim), "#ffffff #000000");  // a negative text is not a number
    QStringList order;
    colors.RowHook = [&](TCellColors& c, TDataSet* d) {
        // "row?" would mean that the hook got another data set, and would fail the comparison of
        // the order below.
        order << (d == &ds ? "row" : "row?");
        c.Font = Qt::blue;  // a condition's character colour gives way to the red
        c.Brush = Qt::yellow;
        return true;
    };
    colors.BackgroundHook = [&](TField&, QColor& c) {
        order << "background " + c.name();
        c = Qt::green;
    };
    // The yellow brush reaches the background hook, which makes it green; the blue font turns red
    // because SUMMA is -5.
    EXPECT_EQ(Colour(summa), "#00ff00 #ff0000");
    // This hook runs after the red is set, so its dark blue #000080 is what remains.
    colors.FontHook = [&](TField&, QColor& c) {
        order << "font " + c.name();
        c = Qt::darkBlue;
    };
    // The call before FontHook was set has already added entries; the list must hold a single
    // pass.
    order.clear();
    EXPECT_EQ(Colour(summa), "#00ff00 #000080");
    EXPECT_EQ(order, (QStringList{"row", "background #ffff00", "font #ff0000"}));
    // SUMMA is 3 on the second row, so nothing turns red and, without FontHook, the row hook's
    // blue stays.
    ds.Next();
    colors.FontHook = nullptr;
    EXPECT_EQ(Colour(summa), "#00ff00 #0000ff");
}

TEST_F(DBColorsCell, TheCellIsFilledAndWrittenAtItsOffsets)
{
    QImage image;
    const Qt::Alignment cases[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    const QRect rect(10, 0, 200, 40);
    // The same text in another size is measured again, back and forth.
    for (const int size : {10, 20, 10})
    for (const Qt::Alignment alignment : cases) {
        SCOPED_TRACE(size);
        image = QImage(220, 40, QImage::Format_RGB32);
        // A black start lets the white pixel checked below prove that the cell was filled.
        image.fill(Qt::black);
        QPainter p(&image);
        QFont font = p.font();
        font.setPixelSize(size);
        p.setFont(font);
        TDBColors::PaintCell(p, rect, "WWW", alignment, {Qt::white, Qt::black});
        const int width = p.fontMetrics().horizontalAdvance("WWW");
        // The width is taken before this, as font metrics need an active painter, and the pixels
        // are read after it, when painting has ended.
        p.end();
        // These become the leftmost and rightmost columns with dark pixels. The search keeps to x
        // from 10 to 209, because the image outside the cell is still black and would count as
        // text.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128 && x >= rect.left() && x <= rect.right()) {
                    if (first < 0) first = x;
                    last = x;
                }
        EXPECT_EQ(QColor(image.pixel(rect.left() + 1, 1)), QColor(Qt::white));  // filled
        ASSERT_GE(first, 0);
        if (alignment == Qt::AlignLeft) EXPECT_GE(first, rect.left() + 2);
        if (alignment == Qt::AlignRight) {
            // rect.right() is 209, so the last dark column must lie from 202 to 205.
            EXPECT_LE(last, rect.right() - 4);
            EXPECT_GE(last, rect.right() - 4 - 3);
        }
        if (alignment == Qt::AlignHCenter) {
            // For a text 30 pixels wide the expected start is 10 + (200 - 30) / 2 = 95, give or
            // take 3.
            EXPECT_NEAR(first, rect.left() + (rect.width() - width) / 2, 3);
        }
    }
}

TEST_F(DBColorsCell, AColumnWithoutAFieldIsLeftAlone)
{
    TXCustomDBGrid grid;
    TDataSource source;
    source.SetDataSet(&ds);
    grid.SetDataSource(&source);
    TXColumn& column = grid.Columns().Add();
    column.FieldName = "NOSUCH";
    QImage image(50, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&image);
        colors.DrawColumnCell(grid, QRect(0, 0, 50, 20), 0, column, 0, p);
    }
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::black));
    // A column with a field of a negative number, in a grid without focus: filled and red.
    column.FieldName = "SUMMA";
    {
        QPainter p(&image);
        colors.DrawColumnCell(grid, QRect(0, 0, 50, 20), 0, column, 0, p);
    }
    EXPECT_NE(QColor(image.pixel(1, 1)), QColor(Qt::black));
    // The source is declared after the grid and so destroyed before it; the grid is detached
    // first.
    grid.SetDataSource(nullptr);
}

}  // namespace
