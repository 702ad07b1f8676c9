/*
 * Lets the user pick a field's value from the allowed values in its description, and gives the
 * table layer the services that need a grid or a screen. ShowValueListLookup turns the list into
 * lines, shows them, and passes the accepted value to the caller's string or through StoreValue
 * into the field. InstallTfRefBookWindows puts this look-up and three small grid and screen
 * helpers into the service set.
 */
#include "tableforms/forms/tf_ref_book_windows.h"

#include "common/app_exception.h"
#include "common/forms/val_list_lookup_form.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/tf_allowed_values.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <algorithm>

namespace {

constexpr char16_t kValueTitle[] = u"Значение";
constexpr char16_t kCommentTitle[] = u"Комментарий";

// The chosen value into the field the way typing puts it there: through the grid's in-place
// editor for an extended table.
void StoreValue(TField& field, const QString& value)
{
    TDataSet* dataSet = field.DataSet();
    if (!dataSet) {
        field.SetAsString(value);
        return;
    }
    auto* table = dynamic_cast<TXTable*>(dataSet);
    // An empty data set has no record to edit, so one is added first, unless an insert is already
    // under way.
    if (dataSet->IsEmpty() && dataSet->State() != dsInsert) {
        if (table)
            AppendKeepingColumn(*dataSet);
        else
            dataSet->Append();
    }
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) dataSet->Edit();
    if (!table) {
        field.SetAsString(value);
        return;
    }
    SetTfEditorMode(dataSet, true, &field);
    // A guard, not a plain call after SetText: its destructor switches the editor mode off even
    // when SetText throws.
    struct EditorOff {
        TDataSet* dataSet;
        TField* field;
        ~EditorOff() { SetTfEditorMode(dataSet, false, field); }
    } off{dataSet, &field};
    field.SetText(value);
}

}  // namespace

bool ShowValueListLookup(TTblField& desc, TField* field, QString* value)
{
    if (!OffersValueChoice(desc)) return false;
    // Without a field the answer only tells that a choice exists; a given value stays untouched.
    if (!field) return true;
    try {
        const std::vector<TAllowedValue> lines = AllowedValueLines(desc.ValueList);
        TValListLookupForm form(QApplication::activeWindow());
        for (const TAllowedValue& line : lines) form.AddLine(line.Line);
        // A given string decides the preselected line even when it is empty; the field's text
        // counts only without one.
        form.SetCurrentLine(PreselectedValueLine(lines, value ? *value : field->AsString()));
        const TValListSections sections = ValueListSections(lines);
        form.SetSections(QString::fromUtf16(kValueTitle), sections.ValueWidth,
                         sections.WithComments ? QString::fromUtf16(kCommentTitle) : QString(), sections.CommentWidth);
        // A widened value section keeps the comment section in view.
        const int frame = form.width() - TValListSections::kValueWidth - TValListSections::kCommentWidth;
        // Were the standard sections 100 and 200 wide in a form of 320, the frame would be 20, and
        // a value section of 150 would widen the form to 370. The form is never made narrower.
        form.resize(std::max(form.width(), sections.ValueWidth + sections.CommentWidth + frame), form.height());
        if (form.exec() != QDialog::Accepted) return false;
        const int chosen = form.CurrentLine();
        // OK with an index outside the lines counts as no choice, and nothing is stored.
        if (chosen < 0 || size_t(chosen) >= lines.size()) return false;
        const QString text = lines[size_t(chosen)].Value;
        if (value)
            *value = text;
        else
            StoreValue(*field, text);
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void InstallTfRefBookWindows()
{
    TRefBookServices services = RefBookServices();
    services.ValueList = ShowValueListLookup;
    services.EditorMode = [](TXTable& table, TField* field, bool on) { return SetTfEditorMode(&table, on, field); };
    // The calendar of a date field opens under the current cell of the grid showing the table.
    services.CurrentCellRect = [](TXTable& table) {
        TXCustomDBGrid* grid = GridOfDataSet(&table);
        if (!grid) return QRect();
        // The cell's rectangle is in viewport coordinates, so the viewport maps it to the screen;
        // mapping through the grid would lose the viewport's offset.
        const QRect cell = grid->CellRect(grid->Col(), grid->Row());
        return QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    };
    // The calendar of a date field stays on the screen that shows the field.
    services.ScreenArea = [](const QRect& near) {
        // No screen holds a centre that lies outside them all; the primary one then stands in, and
        // an empty rectangle is the answer when there is none.
        QScreen* screen = QGuiApplication::screenAt(near.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    };
    SetRefBookServices(std::move(services));
}
