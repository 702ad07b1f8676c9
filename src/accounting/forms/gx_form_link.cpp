#include "accounting/forms/gx_form_link.h"

#include "accounting/gx_class.h"
#include "accounting/journal_names.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/table_owner.h"
#include "tables/xtable.h"

namespace {

TMasGrid* GridOf(TXTable& table) { return dynamic_cast<TMasGrid*>(TableOwner(&table)); }

TMasEdit* EditOf(TMesto& place) { return dynamic_cast<TMasEdit*>(place.Control); }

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
    bool ViewOnly(TXTable& table) override
    {
        TMasGrid* grid = GridOf(table);
        if (!grid) return false;
        auto* form = dynamic_cast<TInterpForm*>(grid->window());
        return form && form->ViewMode();
    }
    bool RunRowChanged(TXTable& table) override
    {
        TMasGrid* grid = GridOf(table);
        if (!grid || !grid->Grid().OnRowChanged) return false;
        grid->Grid().OnRowChanged(grid);
        return true;
    }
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
        if (hasReference && (!place.Spr || place.Spr->Proc != actions.MasEditSpr.Proc)) {
            edit->ConnectLookup();
            place.Spr = &actions.MasEditSpr;
            edit->SetHintF7(name == u"NOM" ? QStringLiteral("Следующий") : QStringLiteral("Справочник"));
        }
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
    static TPlaceGridLink link;
    SetGxFormLink(&link);
}

void HookGxLinesGrid(TGX_Class& op, TMasGrid& grid)
{
    // The grid's own table is the operation's lines.
    grid.SetOnRowChanged([&op](TTfCtl&) {
        if (op.Lines) op.LinesRowChanged(*op.Lines);
    });
}
