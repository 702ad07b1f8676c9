#include "documents/forms/grid_command_buttons.h"

#include "accounting/gx_journal.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/valid_info.h"
#include "documents/doc_new_current.h"
#include "documents/doc_view.h"
#include "documents/grid_command_actions.h"
#include "documents/ree_places.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/tf_print_choice.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace {

TInterpForm* FormOf(const TMasOb& array) { return dynamic_cast<TInterpForm*>(array.Form); }

// Whether the grid and every parent up to the form are shown and enabled.
bool CanFocus(TMasGrid& grid)
{
    QWidget* top = grid.window();
    return grid.isVisibleTo(top) && grid.isEnabledTo(top) && grid.isVisible();
}

// The grid a command button works on, or null after the message.
TMasGrid* ChooseGrid(TMasOb& array, TMesto* button)
{
    auto* buttonWidget = button ? dynamic_cast<QWidget*>(button->Control) : nullptr;
    QWidget* buttonParent = buttonWidget ? buttonWidget->parentWidget() : nullptr;
    TMasGrid* chosen = nullptr;
    bool metActive = false;
    const int saved = array.GetPos();
    array.First(QStringLiteral("GRIDS"));
    while (TMesto* place = array.Next(QStringLiteral("GRIDS"))) {
        TMasGrid* grid = PlaceGridOf(array, place);
        if (!grid) continue;
        if (grid->Active()) metActive = true;
        if (buttonParent && grid->parentWidget() == buttonParent) {
            chosen = grid;
            break;
        }
        if (!chosen && grid->Active() && CanFocus(*grid)) chosen = grid;
    }
    array.SetPos(saved);
    if (chosen && chosen->Active()) return chosen;
    InfoBox(ApplicationTitle(), T(metActive ? GridCommandText::OpenGridTab : GridCommandText::NoGrid));
    return nullptr;
}

bool HasMemoFields(const TXTable& table)
{
    for (const auto& field : table.TblInfo().Fields)
        if (IsMemoField(*field)) return true;
    return false;
}

void RunGridCommand(TMasGrid& grid, const QString& command)
{
    const QString title = grid.TfInfo().Title;
    TXTable& table = grid.Table();
    if (command == u"TOTALS") {
        grid.QuickTotals();
    } else if (command == u"FILTER") {
        grid.SwitchTableFilter();
    } else if (command == u"FIND_F") {
        grid.FindByCondition();
    } else if (command == u"FIND_N") {
        grid.FindNextByCondition();
    } else if (command == u"REPORT") {
        PrintTfStandard(&grid, -1, T(GridCommandText::StandardReport), true);
    } else if (command == u"PRINT") {
        PrintFromTableForm(grid.TfInfo(), &table, 1, 1);
    } else if (command == u"ANALIT") {
        ShowGxRowAnalit(grid.TfInfo(), table);
    } else if (command == u"MEMO") {
        if (!HasMemoFields(table)) InfoBox(title, T(GridCommandText::NoMemoFields));
        else grid.Grid().EditFieldText();
    } else if (command == u"SFORM") {
        if (grid.HasScrForm && grid.OnCallScrForm()) grid.DoCallScrForm();
        else InfoBox(title, T(GridCommandText::NoScreenForm));
    } else if (command.startsWith(QStringLiteral("OPL_"))) {
        ShowRowSettlements(table, command.mid(4));
    } else {
        ViewDocFromRow(table, {}, T(GridCommandText::TableWord), title);
    }
}

template <typename F>
void Shown(F&& step)
{
    try {
        step();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Field change handlers off while the guard lives.
class THandlersOff {
public:
    explicit THandlersOff(TXTable& table) : table_(table)
    {
        for (int i = 0; i < table.Fields().Count(); ++i) {
            TField& f = table.Fields()[i];
            kept_.push_back(std::move(f.OnChange));
            f.OnChange = nullptr;
        }
    }
    ~THandlersOff()
    {
        for (int i = 0; i < table_.Fields().Count() && i < int(kept_.size()); ++i)
            table_.Fields()[i].OnChange = std::move(kept_[size_t(i)]);
    }

private:
    TXTable& table_;
    std::vector<std::function<void(TField&)>> kept_;
};

}  // namespace

TMasGrid* PlaceGridOf(TMasOb& array, TMesto* place)
{
    if (!place) return nullptr;
    TInterpForm* form = FormOf(array);
    TMasGrid* grid = form && form->Interpreter ? form->Interpreter->GridOf(place) : nullptr;
    if (!grid && form)
        for (TMasGrid* g : form->findChildren<TMasGrid*>())
            if (g->PlaceName().compare(place->FullName(), Qt::CaseInsensitive) == 0) grid = g;
    return grid;
}

void TView_dokValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info) info->Apply = false;
    if (!array || !place) return;
    TMasGrid* grid = ChooseGrid(*array, place);
    if (!grid) return;
    RunGridCommand(*grid, place->FieldName.trimmed().toUpper());
}

void TMovieRecalcValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !array) return;
    TMasGrid* grid = PlaceGridOf(*array, array->FindMesto(QStringLiteral("GRIDS@MOVIES")));
    if (!grid) {
        info->Apply = false;
        InfoBox(ApplicationTitle(), T(GridCommandText::NoGoods));
        return;
    }
    TXTable& table = grid->Table();
    if (!table.Active() || (table.Bof() && table.Eof())) return;
    const TMValue old = place ? place->Value : TMValue();
    try {
        if (place) place->Value = info->Value;
        RecalcGoodsRows(table);
    } catch (const EAbort&) {
        info->Apply = false;
        if (place) place->Value = old;
    } catch (const std::exception& e) {
        info->Apply = false;
        if (place) place->Value = old;
        ShowAppException(e);
    }
}

void TDOplatValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info) info->Apply = false;
    if (!array) return;
    TMasGrid* grid = PlaceGridOf(*array, array->FindMesto(QStringLiteral("GRIDS@TEMPTABLE")));
    if (!grid || !grid->TfAlias().trimmed().toUpper().startsWith(QStringLiteral("VEDOM_DM"))) {
        InfoBox(ApplicationTitle(), T(GridCommandText::NoDepositors));
        return;
    }
    TXTable& table = grid->Table();
    try {
        TField* docType = FindFieldByPlace(table, QStringLiteral("DOCUM@DOC_TYPE"), 2);
        TField* docNom = FindFieldByPlace(table, QStringLiteral("DOCUM@DOC_NOM"), 2);
        TField* docId = FindFieldByPlace(table, QStringLiteral("DOCUM@DOC_ID"), 0);
        TField* docDate = FindFieldByPlace(table, QStringLiteral("DOCUM@DOC_DATE"), 0);
        TField& tabN = table.FieldByAlias(QStringLiteral("TAB_N"));
        TField& sumD = table.FieldByAlias(QStringLiteral("SUM_D"));
        TField& oplata = table.FieldByAlias(QStringLiteral("OPLATA"));
        if (tabN.AsString().trimmed().isEmpty()) throw Exception(T(GridCommandText::NoTabN));
        TTriDok doc;
        doc.Place = place;
        doc.Array = array;
        doc.Number = docNom->AsString();
        doc.Type = docType->AsInteger();
        if (docId) doc.Id = docId->AsInteger();
        if (!NewDocByCurrent(table, &grid->TfInfo(), nullptr, QString(), T(GridCommandText::PaymentTitle), &doc, true))
            return;
        if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
        {
            THandlersOff off(table);
            docNom->SetAsString(doc.Number);
            docType->SetAsInteger(doc.Type);
            oplata.SetValue(sumD.Value());
            if (docId) docId->SetAsInteger(doc.Id);
            if (docDate) {
                if (doc.Date.IsNull()) docDate->Clear();
                else docDate->SetAsDateTime(doc.Date.DateTime());
            }
        }
        grid->PostRecord();
        if (TInterpForm* form = FormOf(*array); form && form->IsModified()) form->ApplyChanges(true, true);
    } catch (const EAbort&) {
        if (table.State() == dsEdit || table.State() == dsInsert) grid->CancelRecord();
    } catch (const std::exception& e) {
        if (table.State() == dsEdit || table.State() == dsInsert) grid->CancelRecord();
        ShowAppException(e);
    }
}

namespace {
const TExportRegistration regViewDok("TView_dokValidaction", &TView_dokValidaction);
const TExportRegistration regMovieRecalc("TMovieRecalcValidaction", &TMovieRecalcValidaction);
const TExportRegistration regDOplat("TDOplatValidaction", &TDOplatValidaction);
}  // namespace
