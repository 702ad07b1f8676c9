/*
 * Helpers that let table-form code act on widgets without knowing the window around them. The grid
 * routines go from a data set to its owning component and on to that component's grid, and do
 * without a grid when there is none. The control routines change state in a fixed order and put
 * back what they altered on the way. The common-places chooser is reached through a replaceable
 * seam whose fallback does nothing.
 */
#include "tableforms/forms/tf_form_utils.h"

#include "common/main_window.h"
#include "common/seam.h"
#include "platform/db/dataset.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_proc_messages.h"
#include "tableforms/tf_utils.h"
#include "tables/forms/sel_field_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextEdit>

// The control is held by a guarded pointer, so a procedure may destroy it before this object ends;
// the destructor then has nothing to restore.
TControlDisabler::TControlDisabler(QObject* component) : control_(qobject_cast<QWidget*>(component))
{
    if (!control_) return;
    wasEnabled_ = control_->isEnabled();
    if (auto* button = qobject_cast<QAbstractButton*>(control_.data())) {
        // Its handlers stop hearing of clicks; the button looks as it did.
        button_ = true;
        // The former blocking state is kept, so nested disablers on one button unwind correctly:
        // the inner one gives back "blocked", the outer one the original state.
        signalsWereBlocked_ = button->blockSignals(true);
    } else {
        control_->setEnabled(false);
    }
}

TControlDisabler::~TControlDisabler()
{
    if (!control_) return;
    if (button_) control_->blockSignals(signalsWereBlocked_);
    control_->setEnabled(wasEnabled_);
}

TXCustomDBGrid* GridOfDataSet(const TDataSet* dataSet)
{
    auto* com = dynamic_cast<TTfCom*>(TableOwner(dataSet));
    return com ? static_cast<TXCustomDBGrid*>(com->Grid) : nullptr;
}

bool SetTfEditorMode(TDataSet* dataSet, bool mode, TField* field)
{
    TXCustomDBGrid* grid = GridOfDataSet(dataSet);
    if (!grid || grid->EditorMode() == mode) return mode;
    // With a field given, the editor is switched only if that field's cell is the selected one.
    if (field && field != grid->SelectedField()) return mode;
    grid->SetEditorMode(mode);
    // Read back rather than assumed, because the grid may refuse the mode.
    return grid->EditorMode();
}

void AppendKeepingColumn(TDataSet& dataSet)
{
    TXCustomDBGrid* grid = GridOfDataSet(&dataSet);
    // Taken before the append, which may move the selection.
    const int column = grid ? grid->SelectedIndex() : -1;
    dataSet.Append();
    if (grid && !grid->EditorMode() && grid->SelectedIndex() != column) grid->SetSelectedIndex(column);
}

// The list is placed by testing its width and height against the screen around the cell. On a
// screen 1920 wide starting at 0, with a list 200 wide and a cell 80 wide: a cell at 300 gives x =
// 300; at 1700 the right side would reach 1980, so x = 1500; at 100 the left side would reach
// -100, so x = 180.
QPoint PlaceListUnderCell(TXCustomDBGrid* grid, int width, int height)
{
    if (!grid) {
        QWidget* main = MainWindowWidget();
        if (!main) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QRect area = screen ? screen->geometry() : QRect(0, 0, width, height);
            return area.topLeft() + QPoint((area.width() - width) / 2, (area.height() - height) / 2);
        }
        return main->mapToGlobal(QPoint((main->width() - width) / 2, (main->height() - height) / 2));
    }
    const QRect cell = grid->CellRect(grid->Col(), grid->Row());
    const QPoint topLeft = grid->viewport()->mapToGlobal(cell.topLeft());
    // Edges as the class library counted them: right and bottom just outside the cell.
    const int left = topLeft.x(), top = topLeft.y();
    const int right = left + cell.width(), bottom = top + cell.height();
    const QScreen* screen = grid->screen() ? grid->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    const int screenRight = area.x() + area.width(), screenBottom = area.y() + area.height();
    int y = bottom;
    if (bottom + height > screenBottom) y = top - height;
    int x = left;
    if (right + width > screenRight) x = left - width;
    else if (left - width < area.x()) x = right;
    return {x, y};
}

namespace {

// An exclusive radio button (alone or in a group) cannot be unchecked directly.
void UncheckRadio(QRadioButton* radio)
{
    // Both kinds of exclusivity must be lifted before setChecked(false), or Qt keeps the button
    // checked. Each is restored to its earlier value, and a group that was not exclusive stays so.
    QButtonGroup* group = radio->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = radio->autoExclusive();
    if (groupExclusive) group->setExclusive(false);
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(autoExclusive);
    if (groupExclusive) group->setExclusive(true);
}

void ClearControl(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->clear();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) text->clear();
    else if (auto* rich = qobject_cast<QTextEdit*>(control)) rich->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setCurrentIndex(-1);
    else if (auto* check = qobject_cast<QCheckBox*>(control)) check->setChecked(false);
    else if (auto* radio = qobject_cast<QRadioButton*>(control)) UncheckRadio(radio);
}

}  // namespace

void EnableControlsTree(QWidget* control, bool enable)
{
    if (!control) return;
    control->setEnabled(enable);
    // Clearing is not silent: the handlers of the emptied controls still hear of the change.
    if (!enable) ClearControl(control);
    // An editable combo box's own line edit is part of the combo, not a control of its own.
    if (qobject_cast<QComboBox*>(control)) return;
    // Child windows, such as dialogs parented here, are not part of the group and are skipped.
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) EnableControlsTree(child, enable);
}

void SetRadioSilently(QRadioButton* button, bool checked)
{
    if (!button) return;
    // Only this button is silenced; a neighbour that loses its check through exclusivity still
    // emits its own signal.
    const QSignalBlocker blocker(button);
    if (checked) button->setChecked(true);
    else UncheckRadio(button);
}

const TQueryFieldRef* ChooseQueryField(QWidget* owner, const TQueryFieldsView& query)
{
    TSelFieldForm form(owner);
    form.setWindowTitle(TfProcMsg::Text(TfProcMsg::QueryFieldCaption) + query.Name);
    // Each row carries the address of its element in query.Fields, so the returned pointer is good
    // only while the caller's query lives and its list is unchanged.
    for (const TQueryFieldRef& f : query.Fields) form.AddRow(f.Name, f.Name, f.Type, f.Caption, &f);
    if (form.ListBox->count() > 0) form.ListBox->setCurrentRow(0);
    if (form.exec() != QDialog::Accepted || !form.Result()) return nullptr;
    const auto* chosen = static_cast<const TQueryFieldRef*>(form.Result());
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(chosen->Name + QStringLiteral(" - [") + chosen->Caption + u']');
    return chosen;
}

bool TCommonPlaceChooser::BasesLoaded() { return false; }

bool TCommonPlaceChooser::ChooseElement(const QString&, const QString&, QString&) { return false; }

void TCommonPlaceChooser::ShowConstructor() {}

namespace {

TSeam<TCommonPlaceChooser>& Chooser()
{
    // Declared before the seam that refers to it, so it is built first and destroyed last.
    static TCommonPlaceChooser fallback;
    static TSeam<TCommonPlaceChooser> seam(fallback);
    return seam;
}

}  // namespace

TCommonPlaceChooser& GetCommonPlaceChooser() { return Chooser().Get(); }
TCommonPlaceChooser* SetCommonPlaceChooser(TCommonPlaceChooser* chooser) { return Chooser().Set(chooser); }

void ChooseCommonPlaceElement(QLineEdit* edit)
{
    TCommonPlaceChooser& chooser = GetCommonPlaceChooser();
    // Without loaded bases there is nothing to choose from: the constructor is shown and the edit
    // keeps its text.
    if (!chooser.BasesLoaded()) {
        chooser.ShowConstructor();
        return;
    }
    QString fullName;
    if (chooser.ChooseElement(TfProcMsg::Text(TfProcMsg::ChooseCommonPlace), TfProcMsg::Text(TfProcMsg::Cancel), fullName) && edit)
        edit->setText(fullName);
}
