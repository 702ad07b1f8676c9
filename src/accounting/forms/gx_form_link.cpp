/*
 * Lets the operation's line rules work on place-bound grids and edits without knowing the widget
 * classes. Calls that start from a table go through TableOwner to the TMasGrid that shows it, and
 * calls on a place go to its TMasEdit; when the cast fails they return null or false or do
 * nothing. The link keeps no state of its own, so one static instance serves all callers once
 * InstallGxFormLink has registered it. HookGxLinesGrid works apart from the link and sends a
 * grid's row changes to the operation.
 */
#include "accounting/forms/gx_form_link.h"

#include "accounting/gx_class.h"
#include "accounting/journal_names.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/table_owner.h"
#include "tables/xtable.h"

#include <QFontMetrics>
#include <QStatusBar>

#include <algorithm>

namespace {

TMasGrid* GridOf(TXTable& table) { return dynamic_cast<TMasGrid*>(TableOwner(&table)); }

// The larger of 72 and 4 + the widest of the title's ";"-separated lines in the font.
int ColumnTitleWidth(const QString& title, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : title.split(u';')) widest = std::max(widest, metrics.horizontalAdvance(line));
    // A widest line of 50 pixels gives 54 and so the floor of 72; one of 100 gives 104.
    return std::max(72, 4 + widest);
}

TMasEdit* EditOf(TMesto& place) { return dynamic_cast<TMasEdit*>(place.Control); }

// Compares with the second block of GxDocSlotCount names in GxLineFields: with 3 slots these would
// be the entries 3, 4 and 5.
bool IsDocNumber(const QString& name)
{
    for (int k = 0; k < GxDocSlotCount; ++k)
        if (name == GxLineFields[size_t(GxDocSlotCount + k)]) return true;
    return false;
}

class TPlaceGridLink : public TGxFormLink {
public:
    TMasOb* GridPlaces(TXTable& table) override
    {
        TMasGrid* grid = GridOf(table);
        return grid ? grid->Array() : nullptr;
    }
    // The answer comes from the form window around the grid; with no grid, or in a window of
    // another kind, the table counts as editable.
    bool ViewOnly(TXTable& table) override
    {
        TMasGrid* grid = GridOf(table);
        if (!grid) return false;
        auto* form = dynamic_cast<TInterpForm*>(grid->window());
        return form && form->ViewMode();
    }
    // False also means that the grid has no handler, so the caller can tell that nothing ran.
    bool RunRowChanged(TXTable& table) override
    {
        TMasGrid* grid = GridOf(table);
        if (!grid || !grid->Grid().OnRowChanged) return false;
        grid->Grid().OnRowChanged(grid);
        return true;
    }
    // May be called again for the same place: the handlers are compared by Proc first, so
    // validation and lookup are not connected twice. A view-only form skips the validation but
    // still gets its lookups.
    bool BindEdit(TMesto& place, const QString& name, bool hasReference, bool viewOnly) override
    {
        TMasEdit* edit = EditOf(place);
        if (!edit) return false;
        TGxFieldActions& actions = GxFieldActions();
        if (!viewOnly && (!place.Valid || place.Valid->Proc != actions.MasEditValid.Proc)) {
            edit->ConnectValidation();
            place.Valid = &actions.MasEditValid;
        }
        if (IsDocNumber(name)) {
            // An action that already has both hints stays; if either is blank, the whole action is
            // replaced.
            if (!place.Alt || place.Alt->AltHint.trimmed().isEmpty() || place.Alt->CtrlHint.trimmed().isEmpty()) {
                place.Alt = &actions.TN_osnAltaction;
                edit->ConnectShiftedLookups();
                edit->F7Keys.Alt.SetHint(actions.TN_osnAltaction.AltHint);
                edit->F7Keys.Alt.SetEnabled(true);
                edit->F7Keys.Ctrl.SetHint(actions.TN_osnAltaction.CtrlHint);
                edit->F7Keys.Ctrl.SetEnabled(true);
            }
            edit->F7Keys.Shift.SetEnabled(false);
            // A blank hint shows the edit's default one.
            if (!hasReference) edit->SetHintF7(QString());
        }
        // Comes after the document-number branch, so the hint set here is the one that stays when
        // the field has a reference.
        if (hasReference && (!place.Spr || place.Spr->Proc != actions.MasEditSpr.Proc)) {
            edit->ConnectLookup();
            place.Spr = &actions.MasEditSpr;
            edit->SetHintF7(name == u"NOM" ? QStringLiteral("Следующий") : QStringLiteral("Справочник"));
        }
        return true;
    }
    bool ShowAnalitColumns(TGX_Class& op, TXTable& analytics, bool debit, bool changed,
                           const std::vector<TAnalitColumn>& columns) override
    {
        TMasGrid* grid = GridOf(analytics);
        if (!grid) return false;
        // An unchanged layout on a hidden grid needs no work, yet the call still counts as
        // handled.
        if (!changed && grid->isHidden()) return true;
        TXDBGrid& inner = grid->Grid();
        bool any = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            const TAnalitColumn& c = columns[i];
            any = any || c.Visible;
            // The check stands after the update of any, so a visible code beyond the grid's last
            // column still keeps the grid shown.
            if (int(i) >= inner.Columns().Count()) continue;
            TXColumn& column = inner.Columns()[int(i)];
            column.Title().SetCaption(c.Title);
            const Qt::Alignment alignment = c.Alignment == 1 ? Qt::AlignRight : c.Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
            column.SetAlignment(alignment);
            column.Title().Alignment = alignment;
            // An unused column gets both zero width and Visible = false; the grid's column-enter
            // handler tests the two together to decide what to skip.
            column.SetWidth(c.Visible ? ColumnTitleWidth(c.Title, column.Title().Font()) : 0);
            column.Visible = c.Visible;
        }
        inner.LayoutChanged();
        inner.setVisible(any);
        grid->setVisible(any);
        if (TMasOb* places = grid->Array()) {
            TMesto* fill = places->FindMesto(debit ? QStringLiteral("G_X@GX_FILL_D") : QStringLiteral("G_X@GX_FILL_K"));
            if (fill && fill->Control) fill->Control->SetControlEnabled(any && !ViewOnly(analytics));
        }
        if (!any) return true;
        inner.SetEditorMode(false);
        inner.SetSelectedIndex(0);
        // Set once and kept on later calls. The handler holds op by reference, so the operation
        // must outlive the grid's use of it.
        if (!inner.OnRowChanged) {
            const auto showName = [&op, grid] {
                if (grid->isHidden()) return;
                TField* field = grid->Grid().SelectedField();
                const QString text = field ? op.AnalitName(grid->Table(), *field) : QString();
                if (QStatusBar* bar = grid->StatusBar()) bar->showMessage(text);
            };
            inner.OnRowChanged = [showName](QObject*) { showName(); };
            // Moving along the codes of a row names each code as well.
            if (!grid->OnColEnter) grid->OnColEnter = [showName](TTfCtl&) { showName(); };
        }
        // Run at once, so that the status bar names the first code before the user moves.
        inner.OnRowChanged(grid);
        return true;
    }
    void SetEditMask(TMesto& place, const QString& mask) override
    {
        if (TMasEdit* edit = EditOf(place); edit && edit->EditMask() != mask) edit->SetEditMask(mask);
    }
};

}  // namespace

void InstallGxFormLink()
{
    // A function-local static is made on the first call and lasts until the program ends, which
    // matters because just its address is handed over.
    static TPlaceGridLink link;
    SetGxFormLink(&link);
}

// Lines is tested when the event comes, so the hook may be set before the operation has a lines
// table; op itself must outlive the handler.
void HookGxLinesGrid(TGX_Class& op, TMasGrid& grid)
{
    // The grid's own table is the operation's lines.
    grid.SetOnRowChanged([&op](TTfCtl&) {
        if (op.Lines) op.LinesRowChanged(*op.Lines);
    });
}
