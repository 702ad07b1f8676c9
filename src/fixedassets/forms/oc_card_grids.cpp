#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_register_steps.h"

#include "fixedassets/forms/oc_currency_grid_columns.h"
#include "fixedassets/movements/move_card_form.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/oc_new_card.h"
#include "fixedassets/oc_register.h"
#include "platform/db/field.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/save_table.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <memory>

namespace {
bool Is(const QString& name, const char* text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }
QString L(const char* text) { return QString::fromLatin1(text); }

// A table that keeps its component's or metal's code in LOC_COD keeps the card in COD.
bool KeepsCardInCod(TTfCtl& grid)
{
    return grid.Table().TblInfo().FindField(L("LOC_COD")) || grid.TfInfo().FindColumn(L("LOC_COD"));
}

// A new row of such a table belongs to the open card.
void PutCardCode(TOCCardFormState* state, TDataSet& row)
{
    if (!state || !state->Open) return;
    TField* cod = row.FindField(QStringLiteral("COD"));
    if (!cod || !cod->IsNull()) return;
    int card = state->CardCod;
    if (state->CardTable && state->CardTable->Active())
        if (TField* c = state->CardTable->FindField(QStringLiteral("COD")); c && !c->IsNull()) card = int(c->AsFloat());
    if (card != 0) cod->SetAsInteger(card);
}
}  // namespace

void SetupDopTableGrid(TTfCtl& grid)
{
    TXTable& table = grid.Table();
    const bool comp = Is(grid.TfInfo().TblAlias, "OC_COMP") || Is(table.TblAlias(), "OC_COMP");
    // A table that keeps the card in COD holds the component's or metal's code in LOC_COD.
    const char* codeField = KeepsCardInCod(grid) ? "LOC_COD" : "COD";
    for (const char* name : {"SUMMA", "SUMMAV", "S_IZNOC", "S_IZNOV", "CENA", "CENAV", "KOLVO", codeField}) {
        const bool cod = name == codeField;
        const bool events = comp || cod;
        // The table's description, when it is read already, and the grid's column: the table
        // takes the column's switches when it opens.
        TTblField* f = table.TblInfo().FindField(L(name));
        if (f) {
            if (cod) f->HandlerMarks[2] = true;
            if (events) f->HandlerMarks[0] = f->HandlerMarks[1] = true;
        }
        TTfColumn* c = f ? grid.TfInfo().FindColumn(f->FieldName) : nullptr;
        if (!c) c = grid.TfInfo().FindColumn(L(name));
        if (c) {
            if (cod) c->CallLookupHandled = true;
            if (events) c->FieldValidateHandled = c->FieldChangeHandled = true;
        }
    }
}

// --- the default grid events ---

void HookCardGridEvents(QObject* sender)
{
    auto* grid = qobject_cast<TMasGrid*>(sender);
    if (!grid) return;
    TOCCardGridContext& ctx = CardGridContext();
    // The grid of a card form works on that card; a grid of any other form on no card, an
    // empty state its handlers keep alive (its look-ups still open, and a component's change
    // reaches no card).
    TOCCardFormState* open = OpenCardFormState();
    std::shared_ptr<TOCCardFormState> noCard = open ? nullptr : std::make_shared<TOCCardFormState>();
    TOCCardFormState* state = open ? open : noCard.get();
    const QString alias = grid->TfInfo().TblAlias;
    if (Is(alias, "OC_COMP") || Is(alias, "OC_DRAG")) {
        const bool comp = Is(alias, "OC_COMP");
        grid->OnCallLookup = [&ctx, state, noCard, grid](TField& f) { OCDopTableLookup(ctx, *state, grid->Table(), f); };
        grid->OnFieldValidate = [](TField&) {};
        if (comp) {
            grid->OnFieldChange = [](TField& f) { OCCompFieldChange(f); };
            grid->AfterPost = [&ctx, state, noCard](TDataSet& ds) { OCCompAfterPost(ctx, *state, ds); };
            grid->BeforeDelete = [&ctx](TDataSet& ds) { OCCompBeforeDelete(ctx.DopTables, ds); };
            grid->AfterDelete = [&ctx, state, noCard](TDataSet& ds) { OCCompAfterDelete(ctx, *state, ds); };
            grid->OnNewRecord = [&ctx, open](TDataSet& ds) {
                PutCardCode(open, ds);
                OCCompNewRecord(ctx.DopTables, ds);
            };
            grid->BeforeEdit = [&ctx](TDataSet& ds) { RememberCompValues(ctx.DopTables, ds); };
            grid->Table().AfterInsert = [&ctx](TDataSet& ds) { RememberCompValues(ctx.DopTables, ds); };
        } else if (KeepsCardInCod(*grid)) {
            grid->OnNewRecord = [open](TDataSet& ds) { PutCardCode(open, ds); };
        }
        SetupDopTableGrid(*grid);
    } else if (Is(alias, "OC_MOVE")) {
        if (open) open->MoveGrid = &grid->Table();
        if (ctx.Hooks.CardMoveGridHandlers) ctx.Hooks.CardMoveGridHandlers(*grid);
        if (open && open->Form) open->Form->Marks().FromCardChange = false;
    }
}

void PrepareCardGridColumns(QObject* sender)
{
    auto* grid = qobject_cast<TTfCtl*>(sender);
    if (!grid) return;
    ApplyCurrencyGridColumns(grid->Grid());
    if (!Is(grid->TfInfo().TblAlias, "OC_COMP")) return;
    TOC_DopTables& dop = CardGridContext().DopTables;
    dop.CompTable = &grid->Table();
    dop.LastUnicod = 0;
    dop.LastUnicod = HighestUnicod(grid->Table());
}

void InstallCardGridEvents()
{
    TSaveTable& service = GetSaveTable();
    service.DefaultGridSetup = HookCardGridEvents;
    service.DefaultGridFilled = PrepareCardGridColumns;
    // A new card's additional cost accounts start as its group's.
    if (!service.AliasEvents(QStringLiteral("OC_DOP_CH"))) {
        TSaveTableEvent dopCh;
        dopCh.OnGridSetup = HookCardGridEvents;
        dopCh.OnGridFilled = [](QObject* sender) {
            PrepareCardGridColumns(sender);
            auto* grid = qobject_cast<TTfCtl*>(sender);
            if (TOCCardFormState* open = OpenCardFormState(); grid && open) FillNewCardDopCh(*open, &grid->Table());
        };
        service.SetAliasEvents(QStringLiteral("OC_DOP_CH"), dopCh);
    }
    // The component look-up's window shows only the groups the card's group allows.
    OCRegisterSteps().CompFilter = [] { return CardGridContext().DopTables.CompFilter; };
}
