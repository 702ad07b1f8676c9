/*
 * Turns the look-up window into one where several rows can be marked. The constructor switches the
 * grid to multiple selection and puts a hint under the controls; closing with OK copies the grid's
 * marks into the window's own list, which outlives the grid's.
 */
#include "tableforms/forms/tf_multy_lookup.h"

#include "tableforms/forms/tf_grid.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

constexpr int kHelpContext = 202;
constexpr int kBottomHeight = 60;
constexpr char16_t kHint[] = u"Чтобы отметить сразу несколько строк, используйте мышь при нажатой клавише Ctrl";

}  // namespace

TMultyLookup::TMultyLookup(QWidget* parent) : TLookupForm(parent)
{
    setObjectName(QStringLiteral("MultyLookup"));
    // Adds to the options already set instead of replacing them.
    Grid().SetDBOptions(Grid().DBOptions() | dgMultiSelect);
    // The hint stands under the prefix and sort controls of the bottom panel.
    auto* bottom = findChild<QWidget*>(QStringLiteral("BottomPanel"));
    auto* controls = findChild<QWidget*>(QStringLiteral("ControlPanel"));
    auto* row = bottom ? qobject_cast<QBoxLayout*>(bottom->layout()) : nullptr;
    // Without these panels or a box layout the hint is left out, but multiple selection is already
    // on.
    if (!bottom || !controls || !row) return;
    // Taking the panel out of the row does not delete it; it is then re-parented into the new
    // column, which takes its place at the front of the row.
    row->removeWidget(controls);
    auto* column = new QWidget(bottom);
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    controls->setParent(column);
    lines->addWidget(controls);
    auto* hint = new QLabel(QString::fromUtf16(kHint), column);
    hint->setObjectName(QStringLiteral("HintLabel"));
    hint->setContentsMargins(8, 0, 6, 2);
    lines->addWidget(hint);
    row->insertWidget(0, column);
    bottom->setMinimumHeight(kBottomHeight);
}

int TMultyLookup::HelpContext() const { return kHelpContext; }

void TMultyLookup::done(int result)
{
    // The grid forgets its marks when the window lets its table go.
    marked_.clear();
    // Any other result leaves the list empty, as does OK with no row marked.
    if (result == QDialog::Accepted) {
        TXBookmarkList& rows = Grid().SelectedRows();
        for (int i = 0; i < rows.Count(); ++i) marked_.push_back(rows[i]);
    }
    TLookupForm::done(result);
}
