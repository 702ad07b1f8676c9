// Painting a screen of 50 rows by 20 columns through the colour hooks of table forms, with
// sixteen active colour rules, against a plain QTableView painting the same cells without
// hooks. Prints the median ratio of paint times (target: within 2 times).

#include "bench_checks.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "tableforms/forms/db_colors.h"
#include "tables/table_conds.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Two table views show one model and are rendered into an image without a display. The hooked view
// has a delegate whose callback supplies the cell's mask and a field with a negative value, after
// which RowHook applies the colour rules and counts the cell. Paint times are taken in pairs, and
// the median of their ratios is set against the target. The count of hooked cells proves that the
// rules really ran for the whole screen.
constexpr int kRows = 50;
constexpr int kCols = 20;
constexpr int kPaints = 40;
constexpr int kPairs = 7;

// One numeric field standing for the cell's field: the hooks and the red of negatives read it.
class OneValue final : public TDataSet {
public:
    OneValue()
    {
        FieldDefs().Add(QStringLiteral("V"), ftFloat);
        Open();
    }

protected:
    std::shared_ptr<TRowStore> OpenCursor() override
    {
        struct Store final : TRowStore {
            Store() { SetColumns(1); }
            bool FetchOne() override
            {
                if (done_) return false;
                QVariant* row = NewRow();
                // Negative, so that the colouring of negatives has work to do in each hooked cell.
                row[0] = -1.5;
                AddRow(row);
                done_ = true;
                return true;
            }
            bool done_ = false;
        };
        return std::make_shared<Store>();
    }
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}
};

void Fill(QStandardItemModel& model)
{
    model.setRowCount(kRows);
    model.setColumnCount(kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // The model takes ownership of the item in setItem, so nothing here deletes it.
            auto* item = new QStandardItem(QStringLiteral("%1.%2").arg(r * 37 + c).arg(c));
            item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
            // Keeps the low sixteen bits, so neighbouring cells get different masks: row 10,
            // column 3 gives 79193, which becomes 13657.
            item->setData((r * 7919 + c) & 0xFFFF, Qt::UserRole);  // the row's condition mask
            model.setItem(r, c, item);
        }
}

double PaintSeconds(QTableView& view)
{
    // The image is made before the timer starts, so its allocation is not counted.
    QImage image(view.size(), QImage::Format_RGB32);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kPaints; ++i) view.render(&image);
    return double(t.nsecsElapsed()) / 1e9;
}

void Prepare(QTableView& view, QStandardItemModel& model)
{
    view.setModel(&model);
    view.verticalHeader()->setDefaultSectionSize(18);
    view.horizontalHeader()->setDefaultSectionSize(60);
    // 1260 by 940 pixels: 20 columns of 60 and 50 rows of 18, with the rest left for the headers.
    // All 1,000 cells must be in view, for a cell outside it is not painted and the count checked
    // in main would fall short.
    view.resize(60 * kCols + 60, 18 * kRows + 40);
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    // Has to be set before the application object is made, since Qt chooses its platform plugin
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QStandardItemModel model;
    Fill(model);

    TTableConds conds;
    conds.ColorRulesActive = true;
    for (int slot = 0; slot < kColorSlotCount; ++slot) {
        auto rule = std::make_unique<TCondGroup>();
        // A colour of its own for each slot, 0x303030 for slot 2 for example; odd slots colour the
        // text.
        rule->Color = quint32(0x101010 * (slot + 1));
        rule->ColorIsText = slot % 2 == 1;
        conds.ColorSlots[size_t(slot)] = std::move(rule);
    }
    OneValue value;
    TField& field = value.Fields()[0];
    // Shared by the two lambdas below: the delegate's callback writes the mask of the cell being
    // painted and RowHook reads it, so the callback has to come first for each cell.
    int mask = 0;
    qint64 hooked_cells = 0;
    TDBColors colors;
    colors.RowHook = [&](TCellColors& canvas, TDataSet*) {
        ApplyCondDrawColors(canvas, conds, mask);
        ++hooked_cells;
        return true;
    };
    TDBColorsDelegate delegate(colors, [&](const QModelIndex& index, TField*& f, TDataSet*& ds) {
        mask = index.data(Qt::UserRole).toInt();
        f = &field;
        ds = &value;
    });

    QTableView plain;
    Prepare(plain, model);
    QTableView hooked;
    Prepare(hooked, model);
    // The view does not take ownership of the delegate, which is declared earlier and so outlives
    // it.
    hooked.setItemDelegate(&delegate);

    PaintSeconds(plain);  // warms both sides
    // This pass is counted in hooked_cells too, hence the kPairs + 1 in the check: 50 * 20 * 40 *
    // 8 = 320,000 cells.
    PaintSeconds(hooked);
    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        const double p = PaintSeconds(plain);
        const double h = PaintSeconds(hooked);
        ratios.push_back(h / p);
    }
    std::sort(ratios.begin(), ratios.end());
    // Every cell of every paint of the hooked view went through the rules.
    BenchSame(double(hooked_cells), double(kRows) * kCols * kPaints * (kPairs + 1),
              QStringLiteral("cells painted through the colour rules"));
    std::printf("screen of %d x %d cells with %d colour rules, hooked / plain QTableView: median %.2f "
                "(lowest %.2f, highest %.2f; target 2)\n",
                kRows, kCols, kColorSlotCount, ratios[ratios.size() / 2], ratios.front(), ratios.back());
    BenchTarget(QStringLiteral("screen with colour rules / plain QTableView"), ratios[ratios.size() / 2], 2);
    // Failed checks and a missed target have only been counted so far; here they become the exit
    // code.
    return BenchExit();
}
