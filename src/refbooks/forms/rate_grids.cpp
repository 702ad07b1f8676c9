/*
 * Gives the rate tables SPR_CURS and SPR_CROSS their rules in three places: their own table forms,
 * sub-table grids, and grid places driven by a registered action. RegisterRateTableForms makes the
 * two components and the alias events, and FreeRateTableForms takes them away. RateGridFilled and
 * the action both end by calling HookRateFields, which needs an open table because it chains rules
 * onto live fields. Handlers kept by the grid itself are therefore set before opening, and field
 * rules after it.
 */
#include "refbooks/forms/rate_grids.h"

#include "common/valid_info.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "refbooks/rate_tables.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/mesto.h"
#include "screenforms/save_table.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <QPointer>

#include <memory>

namespace {

bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

struct TRateForms {
    std::unique_ptr<TTfCom> Rates, Cross;
};
TRateForms& Forms()
{
    // Built at the first call; the components inside live until FreeRateTableForms resets them.
    static TRateForms forms;
    return forms;
}

void RegisterLookup(TField& field)
{
    // The step is read at call time, so it may be installed after this handler is; an empty step
    // means no look-up.
    if (const auto& step = RateTableSteps().RegisterLookup) step(field);
}

// The grid that shows the place on its form: the place's own control, or the form's grid
// bound to the place.
TTfCtl* GridOf(TMesto& place, TMasOb& array)
{
    auto* form = dynamic_cast<QObject*>(array.Form);
    if (!form) return nullptr;
    // Either test is enough: the same place control, or the same full name in any letter case. The
    // first grid that passes is taken.
    for (TMasGrid* grid : form->findChildren<TMasGrid*>())
        if ((place.Control && &grid->PlaceControl() == place.Control) ||
            grid->PlaceName().compare(place.FullName(), Qt::CaseInsensitive) == 0)
            return grid;
    return nullptr;
}

void AttachCrossRules(TTfCtl& grid)
{
    grid.OnFieldChange = CrossRateFieldChange;
    grid.BeforePost = CrossRateBeforePost;
}

// The control gives its table the form's description when it opens, so the handler marks set
// before do not reach the fields: the open table's fields of the rate rules get them here,
// after what they already run, once for each opening.
void HookRateFields(TTfCtl& grid)
{
    if (!grid.Active()) return;
    TXTable& table = grid.Table();
    const TTblInfo& info = table.TblInfo();
    const bool rates = Same(info.Alias, "SPR_CURS"), cross = Same(info.Alias, "SPR_CROSS");
    if (!rates && !cross) return;
    TField* first = table.Fields().Count() > 0 ? &table.Fields()[0] : nullptr;
    // The first field's address stands for the current set of fields. While it is unchanged a
    // repeated call returns early, so a rule is not chained twice onto the same slot.
    const QVariant mark = QVariant::fromValue(quintptr(first));
    if (grid.property("rateFieldsHooked") == mark) return;
    grid.setProperty("rateFieldsHooked", mark);
    const auto hook = [&](const char* alias, int handler, std::function<void(TField&)> rule) {
        const TTblField* d = info.FindField(QLatin1String(alias));
        TField* f = d ? table.FindField(d->FieldName) : nullptr;
        // A missing field is passed over, and so is one already marked for this handler.
        if (!f || d->HandlerMarks[handler]) return;
        std::function<void(TField&)>& slot = handler == 0 ? f->OnValidate : f->OnChange;
        // The old handler is copied into the closure before the slot is overwritten, so it still
        // runs, ahead of the new rule.
        slot = [before = slot, rule](TField& x) {
            if (before) before(x);
            rule(x);
        };
    };
    if (rates) hook("DATA", 0, RateDateValidate);
    if (cross) {
        hook("KURS", 1, CrossRateFieldChange);
        hook("KOEF_COR", 1, CrossRateFieldChange);
    }
}

}  // namespace

void RegisterRateTableForms()
{
    TRateForms& f = Forms();
    // Both components are made in the same call, so testing one is enough to make a repeated call
    // harmless.
    if (f.Rates) return;
    f.Rates = std::make_unique<TTfCom>();
    f.Rates->TfAlias = QStringLiteral("SPR_CURS");
    f.Rates->SetMultiForm(true);
    f.Rates->OnInit = RateFormInit;
    f.Rates->OnCallLookup = RegisterLookup;
    f.Rates->OnFieldValidate = RateDateValidate;
    f.Cross = std::make_unique<TTfCom>();
    f.Cross->TfAlias = QStringLiteral("SPR_CROSS");
    f.Cross->SetMultiForm(true);
    f.Cross->OnInit = RateFormInit;
    f.Cross->OnCallLookup = RegisterLookup;
    f.Cross->OnFieldChange = CrossRateFieldChange;
    f.Cross->BeforePost = CrossRateBeforePost;

    // A grid of another class casts to null, and the events below then do nothing.
    const auto asGrid = [](QObject* grid) { return qobject_cast<TTfCtl*>(grid); };
    TSaveTableEvent rates(0);
    rates.OnGridFilled = [asGrid](QObject* g) { if (TTfCtl* grid = asGrid(g)) RateGridFilled(*grid); };
    GetSaveTable().SetAliasEvents(QStringLiteral("SPR_CURS"), rates);
    TSaveTableEvent cross(0);
    cross.OnGridSetup = [asGrid](QObject* g) { if (TTfCtl* grid = asGrid(g)) CrossRateGridSetup(*grid); };
    cross.OnGridFilled = rates.OnGridFilled;
    GetSaveTable().SetAliasEvents(QStringLiteral("SPR_CROSS"), cross);
}

void FreeRateTableForms()
{
    // Empty handler sets replace the events before the components go. With Rates null again, a
    // later RegisterRateTableForms builds everything anew.
    GetSaveTable().SetAliasEvents(QStringLiteral("SPR_CURS"), TSaveTableEvent());
    GetSaveTable().SetAliasEvents(QStringLiteral("SPR_CROSS"), TSaveTableEvent());
    Forms().Cross.reset();
    Forms().Rates.reset();
}

void CrossRateGridSetup(TTfCtl& grid)
{
    if (Same(grid.TfInfo().TblAlias, "SPR_CROSS")) AttachCrossRules(grid);
}

void RateGridFilled(TTfCtl& grid)
{
    if (!grid.Active()) return;
    HookRateFields(grid);
    TXTable& table = grid.Table();
    // A table already at its end is left where it stands.
    if (!table.Eof()) table.Last();
}

// Runs in two modes chosen by info->Apply. Without it, a pending edit or insert of the grid is
// posted and nothing else happens; with it, the grid gets its handlers, is opened, moved to the
// last row and shown. A missing grid is an error in the second mode and ignored in the first.
void TblValcursValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info) return;
    TTfCtl* grid = place && array ? GridOf(*place, *array) : nullptr;
    if (!info->Apply) {
        if (grid && grid->Active()) {
            const TDataSetState state = grid->Table().State();
            if (state == dsEdit || state == dsInsert) grid->Table().Post();
        }
        return;
    }
    if (!grid) throw Exception(TblTextOf(TblText::CannotOpenTable));
    const QString alias = grid->TfInfo().TblAlias;
    MarkRateHandlers(grid->Table().TblInfo(), &grid->TfInfo());
    // The grid's new row carries its keys (the card's currency) before the rule looks at them.
    if (auto* keyed = dynamic_cast<TMasGrid*>(grid))
        grid->OnNewRecord = [g = QPointer<TMasGrid>(keyed)](TDataSet& t) {
            if (g) g->FillNewRowKeys(t);
            RateNewRecord(t);
        };
    else
        grid->OnNewRecord = RateNewRecord;
    if (Same(alias, "SPR_CURS")) {
        grid->OnFieldValidate = RateDateValidate;
    } else if (Same(alias, "SPR_CROSS")) {
        AttachCrossRules(*grid);
    }
    // The QPointer turns null when the grid is destroyed, so a late call does nothing.
    grid->OnCallLookup = [g = QPointer<TTfCtl>(grid)](TField& f) {
        if (g && RateTableSteps().GridLookup) RateTableSteps().GridLookup(*g, f);
    };
    const auto changed = [](TDataSet& t) {
        if (const auto& step = RateTableSteps().AfterGridChange) step(t);
    };
    grid->AfterDelete = changed;
    grid->AfterPost = changed;
    grid->SetShowStatusPanel(false);
    grid->SetActive(true);
    // A grid that stays closed without raising is turned into an error here, before its fields are
    // touched.
    if (!grid->Active()) throw Exception(TblTextOf(TblText::CannotOpenTable));
    HookRateFields(*grid);
    TXTable& table = grid->Table();
    // Bof and Eof together mean an empty table, which has no last row to go to.
    if (!(table.Bof() && table.Eof())) table.Last();
    grid->setVisible(true);
}

namespace {
// Constructed during static initialisation, so the action can be found by its name without a call
// from the start-up code.
const TExportRegistration regValcurs("TblValcursValidaction", &TblValcursValidaction);
}  // namespace
