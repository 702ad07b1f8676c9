/*
 * Binds the grids and the fill button of a posting form to a TGX_Class operation, and shows that
 * form. ShowGxPostingForm puts the operation into the place array's Posting slot, and the three
 * actions registered by name at the end take it from there to attach the lines, attach a side's
 * analytics, refill a side or write. The attached grids lend their tables to the operation through
 * Lines, DbtAnalit and KrtAnalit until the form ends. ShownLineId ties the handlers together: it
 * names the line already displayed, and 0 forces the next row change to reload. Lines and
 * analytics may attach in either order, since each brings up to date what came before.
 */
#include "platform/base/utf16_text.h"
#include "tables/tbl_messages.h"
#include "accounting/forms/gx_grid_actions.h"

#include "accounting/forms/gx_form_link.h"
#include "accounting/gx_class.h"
#include "accounting/gx_journal.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/forms/form_view_mode.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/form_interpr_messages.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_columns.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace {

namespace Txt {
const char16_t Element[] = u"Элемент \"";
const char16_t BadContext[] = u"\" использован в недопустимом контексте";
const char16_t BadCode[] = u"\" имеет недопустимый код";
const char16_t InElement[] = u"В элементе \"";
const char16_t BadKey[] = u"\" неверно описан ключ";
const char16_t Editing[] = u": редактирование";
const char16_t New[] = u": новая";
const char16_t Saving[] = u"Сохранение данных...";
const char16_t OnlyLine[] = u"Нельзя удалять единственную строку!";
const char16_t CannotOpenForm[] = u"Не могу открыть экранную форму!";
const char16_t NoLinesGrid[] = u"В экранной форме проводки нет таблицы строк: операция открыта для просмотра";
}  // namespace Txt

const QString kAncd = QStringLiteral("G_X_ANCD");
// The table type of the register's places of the posting form.
const QString kPostingPlaceType = QStringLiteral("G_X");
// The number of analytic-code columns of the analytics layout.
constexpr int kAnalitColumns = 5;

// Callers use the operation pointer right after a check that ends here, so this function must keep
// throwing: if it returned, they would go on with a null pointer.
[[noreturn]] void BadContext(const TMesto& place)
{
    throw Exception(T(Txt::Element) + place.Caption + T(Txt::BadContext));
}

TInterpForm* FormOf(const TMasOb& array) { return dynamic_cast<TInterpForm*>(array.Form); }

// Asks the interpreter first, by the place's address. The search by full name then finds the grid
// when the place is another object with the same name.
TMasGrid* GridOfPlace(TMesto& place, const TMasOb& array)
{
    if (TInterpForm* form = FormOf(array)) {
        if (form->Interpreter)
            if (TMasGrid* grid = form->Interpreter->GridOf(&place)) return grid;
        const QString name = place.FullName();
        for (TMasGrid* grid : form->findChildren<TMasGrid*>())
            if (grid->PlaceName().compare(name, Qt::CaseInsensitive) == 0) return grid;
    }
    return nullptr;
}

// A grid without a table alias is refused just like a missing one, so callers may use the
// reference and its alias without further checks.
TMasGrid& RequireGrid(TMesto& place, const TMasOb& array)
{
    TMasGrid* grid = GridOfPlace(place, array);
    if (!grid || grid->TfInfo().TblAlias.trimmed().isEmpty()) throw Exception(TblTextOf(TblText::CannotOpenTable));
    return *grid;
}

bool TestModeOf(const TMasOb& array)
{
    TInterpForm* form = FormOf(array);
    return form && form->TestMode;
}

// An array without an interpreted form counts as editable.
bool ReadOnlyOf(const TMasOb& array)
{
    TInterpForm* form = FormOf(array);
    return form && form->ViewMode();
}

// The operation a form in test mode makes for itself; it goes with the form.
class TTestOperation : public QObject {
public:
    // The form owns this holder as its QObject parent, while the array may be gone sooner; the
    // array is therefore watched through a weak pointer and not held.
    TTestOperation(QObject* parent, TMasOb& array, const TTblInfo& info) : QObject(parent), array_(array.Guard())
    {
        GetTblMan()->ReadTblInfo(info.Alias, Info);
        Operation = std::make_unique<TGX_Class>(Info, nullptr);
    }
    ~TTestOperation() override
    {
        // FreeTestOperation: the slot is cleared with the operation.
        if (auto guard = array_.lock(); guard && *guard && (*guard)->Posting == Operation.get()) (*guard)->Posting = nullptr;
    }
    // Declared before Operation and so destroyed after it, because the operation is built from
    // this description.
    TTblInfo Info;
    std::unique_ptr<TGX_Class> Operation;

private:
    std::weak_ptr<TMasOb*> array_;
};

// Returns without making anything when there is no form or the data set is no TXTable; the
// attaching caller then finds no operation and raises its error.
void MakeTestOperation(TMasOb& array)
{
    TInterpForm* form = FormOf(array);
    TDataSet* data = array.GetDataSet();
    auto* table = dynamic_cast<TXTable*>(data);
    if (!form || !table) return;
    auto* holder = new TTestOperation(form, array, table->TblInfo());
    array.Posting = holder->Operation.get();
    // Bof and Eof together mean an empty set, so an empty table starts a new operation just as an
    // insert does.
    const bool fresh = data->State() == dsInsert || (data->Bof() && data->Eof());
    holder->Operation->Start(fresh);
}

// The codes are compared without outer blanks, so moving between lines of one currency sets
// nothing. A blank or unknown code falls back to a default TValKodInfo, which keeps the format of
// the previous line from staying on.
void ApplyCurrencyFormat(TGX_Class& op, TXTable& lines)
{
    if (!lines.TblInfo().FindField(QStringLiteral("KOD"))) return;
    QString code = lines.FieldByAlias(QStringLiteral("KOD")).AsString().trimmed();
    if (code == op.ValFormatCode.trimmed()) return;
    TValKodInfo info;
    if (code.isEmpty() || !GetValKodInfo(code, 0, info)) info = TValKodInfo{};
    op.SetValFormat(&lines, info);
}

// The result serves as the line's identifier in ShownLineId, and 0 stands for no line: a closed or
// empty table or one without fields.
qint32 FirstFieldValue(TXTable& table)
{
    if (!table.Active() || table.Fields().Count() == 0 || table.IsEmpty()) return 0;
    return table.Fields()[0].AsInteger();
}

void ReloadPlaces(TMasOb& array, TXTable& table)
{
    array.LoadFromDataSet(&table);
    array.RefreshControls(nullptr);
}

// ---- the lines grid ------------------------------------------------------------------------

void LinesGridNewRecord(TGX_Class& op, TMasOb& array, TMasGrid& grid, TDataSet& data)
{
    auto& table = static_cast<TXTable&>(data);
    TWaitCursor cursor;
    // The destructor puts back the earlier value, also when a field assignment below throws, and
    // does not assume that the checks were on before.
    struct TChecksOff {
        TXTable& t;
        bool kept;
        ~TChecksOff() { t.FChecksOff = kept; }
    } off{table, table.FChecksOff};
    table.FChecksOff = true;
    // Temporary identifiers count downwards: after -1 comes -2. The counter itself moves on near
    // the end, so a failure while the fields are being filled leaves it as it was.
    const qint32 id = op.TempNomProv - 1;
    SetFieldValue(table.FieldByAlias(QStringLiteral("NOM_PROV")), TMValue(int(id)), true);
    if (table.TblInfo().FindField(QStringLiteral("NOM_STR")))
        SetFieldValue(table.FieldByAlias(QStringLiteral("NOM_STR")), TMValue(op.LastNomStr + 1), true);
    SetFieldValue(table.FieldByAlias(QStringLiteral("NOM")), TMValue(int(op.Nom)), true);
    SetFieldValue(table.FieldByAlias(QStringLiteral("DATA_D")), TMValue(op.Date), true);
    if (table.TblInfo().FindField(QStringLiteral("USR")))
        SetFieldValue(table.FieldByAlias(QStringLiteral("USR")), TMValue(GetTblServices().LogonUserName()), true);
    // The header and the other attributes shown repeat in the new line; the accounts and the
    // line's own keys never do: a copied identifier would make two lines one.
    QStringList skipped;
    // The aliases are turned into real field names first, because the places below are compared by
    // field name.
    for (const char* alias : {"V_DBT", "C_KRT", "NOM_STR", "NOM_PROV", "NOM"})
        if (const TTblField* f = table.TblInfo().FindField(QLatin1String(alias))) skipped << f->FieldName;
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        if (!place->IsDataPlace() || place->FieldName.isEmpty() || place->Value.IsBlank()) continue;
        if (skipped.contains(place->FieldName, Qt::CaseInsensitive) || !table.FindField(place->FieldName)) continue;
        place->StoreToField(&table, &array);
    }
    op.TempNomProv = id;
    // An open editor stays where it is; otherwise entry starts in the first column.
    if (!grid.Grid().EditorMode()) grid.Grid().SetSelectedIndex(0);
}

// Brings the form to the grid's current row: the places first, then the analytics of both sides,
// then the operation's rules and the currency format. Repeated events for the line already shown
// stop at the identifier test, while identifier 0 never matches and always reloads.
void LinesGridRowChanged(TGX_Class& op, TMasOb& array, TXTable& table)
{
    if (table.ControlsDisabled()) return;
    const qint32 first = FirstFieldValue(table);
    if (op.ShownLineId != 0 && op.ShownLineId == first) return;
    ReloadPlaces(array, table);
    // The analytics grids keyed to the line show the rows of the line now current.
    for (TXTable* side : {op.DbtAnalit, op.KrtAnalit})
        if (auto* grid = side ? dynamic_cast<TMasGrid*>(TableOwner(side)) : nullptr) grid->SelectKeyRows();
    // Cleared during the update and set again at the very end: if a step throws, the line does not
    // count as shown and the next row event starts over.
    op.ShownLineId = 0;
    op.LinesRowChanged(table);
    ApplyCurrencyFormat(op, table);
    op.ShownLineId = first;
}

// Runs after a post and after a delete alike. While the table has its controls disabled the
// changes come from code, and they mark neither the form nor the operation as changed.
void LinesGridChanged(TMasOb& array, TXTable& table)
{
    if (table.ControlsDisabled()) return;
    if (TInterpForm* form = FormOf(array)) form->SetModified(true);
    if (TGX_Class* op = FormOperation(array)) {
        op->LinesChanged = true;
        if (table.RecordCount() > 1) DisableOperField(table, nullptr);
    }
}

void LinesGridMinusRecord(TMasOb& array, TTfCtl& grid, TMRMode& answer)
{
    TXTable& table = grid.Table();
    // A row still being inserted is cancelled here, and mrmKeep tells the grid that nothing is
    // left to delete. This comes before the count, so a new row can be dropped even when it is the
    // single one.
    if (table.State() == dsInsert) {
        grid.CancelRecord();
        answer = mrmKeep;
        return;
    }
    // With two or more lines the answer stays as the grid set it and the deletion takes its
    // course.
    if (table.RecordCount() > 1) return;
    TInterpForm* form = FormOf(array);
    InfoBox(form ? form->windowTitle() : ApplicationTitle(), T(Txt::OnlyLine));
    answer = mrmKeep;
}

// Attaches the lines grid in a fixed order: check the operation, remember the current line, set
// the handlers, open the table, bind the places to it, restrict it by the header, return to the
// remembered line, and then hand the table to the operation. The row handler comes near the end,
// so the moves made while opening do not pass through it.
void AttachLines(TMesto& place, TMasOb& array)
{
    TWaitCursor cursor;
    TMasGrid& grid = RequireGrid(place, array);
    TInterpForm* form = FormOf(array);
    const bool readOnly = ReadOnlyOf(array);
    // Outside test mode the operation must already be in the array and the grid must show its own
    // table. In test mode whichever grid attaches first makes the operation, and later ones find
    // it.
    if (!TestModeOf(array)) {
        TGX_Class* op = FormOperation(array);
        if (!op || op->Mode == 0 || grid.TfInfo().TblAlias.compare(op->GxTblInfo.Alias, Qt::CaseInsensitive) != 0)
            BadContext(place);
        if (!readOnly && form)
            form->setWindowTitle(form->windowTitle() + T(op->Mode > 1 ? Txt::Editing : Txt::New));
    } else if (!FormOperation(array)) {
        MakeTestOperation(array);
    }
    TGX_Class* op = FormOperation(array);
    if (!op) BadContext(place);

    // The line the form's places were loaded from.
    qint32 current = op->Mode == 3 ? op->NomProv : 0;
    // Has to be read before SetDataSet below binds the array to the grid's table, because the old
    // row would then be out of reach. Mode 3 brings the identifier with the operation, and this
    // search serves the case where it is still 0.
    if (TDataSet* bound = array.GetDataSet(); bound && bound->Active() && !bound->IsEmpty() && current == 0) {
        if (TField* prov = bound->FindField(op->NomProvFld ? op->NomProvFld->FieldName : QStringLiteral("NOM_PROV")))
            current = prov->AsInteger();
    }
    // Settles a pending edit in the old data set before the places leave it.
    if (TDataSet* bound = array.GetDataSet()) {
        if (auto* t = dynamic_cast<TXTable*>(bound)) t->CheckBrowseMode();
    }

    // The grid's totals go over its rows, and the operation's number and date, the same in
    // every line, are no columns of the table being edited.
    grid.TfInfo().TotalsByLoop = true;
    for (const char* alias : {"NOM", "DATA_D"})
        if (const TTblField* f = op->GxTblInfo.FindField(QLatin1String(alias)))
            if (TTfColumn* column = grid.TfInfo().FindColumn(f->FieldName)) column->Hidden = true;
    grid.SourceDataSet = op->GetDataSet(false);
    if (readOnly) {
        grid.SetTableViewOnly(true);
    } else {
        // Set before the grid is activated and just for an editable form. The handlers keep op as
        // a pointer and the array and the grid by reference, so all three must live as long as the
        // grid can raise events.
        grid.OnNewRecord = [op, &array, &grid](TDataSet& data) { LinesGridNewRecord(*op, array, grid, data); };
        grid.BeforePost = [op](TDataSet& data) { op->NoteLineNo(data); };
        grid.BeforeDelete = [op](TDataSet&) { op->DeleteLineAnalytics(); };
        grid.AfterPost = grid.AfterDelete = [&array](TDataSet& data) {
            LinesGridChanged(array, static_cast<TXTable&>(data));
        };
        grid.OnMinusRecord = [&array](TTfCtl& sender, TMRMode& answer) { LinesGridMinusRecord(array, sender, answer); };
        grid.OnFieldValidate = [op](TField& f) { op->FieldValidate(f); };
        grid.OnCallLookup = [op](TField& f) { op->FieldLookup(f); };
    }
    grid.SetActive(true);
    if (!grid.Active()) throw Exception(TblTextOf(TblText::OpenTableError).arg(grid.TfInfo().TblAlias));
    TXTable& table = grid.Table();
    // From here on the table leads back to its grid, which the form link and the analytics code
    // rely on when they ask TableOwner.
    SetTableOwner(table, &grid);
    if (!readOnly) op->FindLastLineNo(table);
    array.SetDataSet(&table);
    // A place may belong to another array than the one passed in; both must read from the grid's
    // table.
    if (place.Owner && place.Owner != &array) place.Owner->SetDataSet(&table);

    // The operation's number and date shown in the form's header restrict the grid, before
    // the grid stands on the current line (the key's filter starts the rows again); a change
    // there reaches every line.
    for (const char* alias : {"NOM", "DATA_D"}) {
        const TTblField* f = table.TblInfo().FindField(QLatin1String(alias));
        if (!f) continue;
        TMesto* header = array.FindByField(f->FieldName);
        if (header && header->Control && !header->Control->IsPlaceGrid()) grid.AddPlaceKey(f->FieldName, *header);
    }

    const TTblField* provField = table.TblInfo().FindField(QStringLiteral("NOM_PROV"));
    const qint32 shown = provField && table.Active() && !table.IsEmpty() ? table.FieldByName(provField->FieldName).AsInteger() : 0;
    if (shown != current || shown == 0) {
        // A new line's temporary identifier is negative: it is found all the same.
        if (current != 0 && provField && table.Locate(provField->FieldName, Variant(int(current)))) {
        } else {
            // Without a remembered line, or when it is not among the rows, the first row becomes
            // the current one.
            table.First();
        }
        ReloadPlaces(array, table);
    }
    // The analytics grids attached before this one keyed themselves to the line the places
    // were loaded from: they follow the line the grid stands on.
    for (TXTable* side : {op->DbtAnalit, op->KrtAnalit})
        if (auto* analytics = side ? dynamic_cast<TMasGrid*>(TableOwner(side)) : nullptr) analytics->SelectKeyRows();
    op->Lines = &table;
    grid.SetShowStatusPanel(grid.TfInfo().Orders.Count() > 1);
    // A cancel puts old values back under the same identifier, so the row-change test would take
    // the line as already shown. Clearing the identifier makes the next event reload it.
    table.BeforeCancel = [op, &table](TDataSet&) {
        if (!table.ControlsDisabled()) op->ShownLineId = 0;
    };
    grid.SetOnRowChanged([op, &array, &table](TTfCtl&) { LinesGridRowChanged(*op, array, table); });
    op->AttachToTable(table, &array);
    grid.RecheckLookup();
    // Zero while the analytics and the currency format are set up, then the current line, so that
    // a following event for this same row does no second reload.
    op->ShownLineId = 0;
    op->RefreshAnalit(3, false);
    ApplyCurrencyFormat(*op, table);
    op->ShownLineId = FirstFieldValue(table);
    grid.setVisible(true);
    if (grid.OnColEnter) grid.OnColEnter(grid);
}

// Posts the edits still open in the lines and in both analytics tables, so that the write sees
// what the user typed last. Any result but 1 becomes EAbort, which the closing code of the form
// takes as "not written" without a second message.
void WriteOperation(TMasOb& array)
{
    TGX_Class* op = FormOperation(array);
    if (!op) return;
    TWaitBox wait(T(Txt::Saving));
    if (op->Lines) op->Lines->CheckBrowseMode();
    for (TXTable* side : {op->DbtAnalit, op->KrtAnalit})
        if (side && side->Active()) side->CheckBrowseMode();
    // The operation said why it refused; the form stays open with its data.
    if (op->ValidateAndWrite(&wait, false) != 1) throw EAbort();
}

// ---- the analytics grids -------------------------------------------------------------------

// Which side a place name stands for: 1 debit, 2 credit, 0 none.
int SideOf(const QString& name, const char* debit, const char* credit)
{
    if (name.compare(QLatin1String(debit), Qt::CaseInsensitive) == 0) return 1;
    if (name.compare(QLatin1String(credit), Qt::CaseInsensitive) == 0) return 2;
    return 0;
}

// Counts up to the last filled code and includes gaps: codes in the first and third positions give
// 3, so the empty second column is not cut off from the ones after it.
int UsedColumns(const TAncdInfos& kinds)
{
    int used = 0;
    for (int i = 0; i < kinds.Count(); ++i)
        if (TAncdInfo* info = kinds.Info(i); info && !info->Code.trimmed().isEmpty()) used = i + 1;
    return used;
}

// The analytics of a side that the form shows in no grid, for as long as the form lives.
class TSideCopy : public QObject {
public:
    explicit TSideCopy(QObject* parent) : QObject(parent) {}
    TXTable Table;
};

// The cursor skips the code columns the account does not use, in the direction it moves.
struct TColumnState {
    // The column the cursor last settled on; compared with the number of used columns, it tells
    // the direction of the move.
    int Last = 0;
};

// With 2 used codes, going right from column 1 enters the unused column 2; Last is 1, below 2, so
// the cursor jumps to column 5, the first after the codes. Going left from 5 enters 4; Last is 5,
// so it jumps back to column 1. A column that is visible with a width, or an account without
// codes, causes no jump.
void AnalitGridColEnter(TMasGrid& grid, bool debit, TColumnState& state)
{
    TGX_Class* op = grid.Array() ? FormOperation(*grid.Array()) : nullptr;
    if (!op) return;
    const int used = UsedColumns(debit ? op->DbtKinds : op->KrtKinds);
    TXDBGrid& inner = grid.Grid();
    const int entered = inner.SelectedIndex();
    const bool visible = entered >= 0 && entered < inner.Columns().Count() && inner.Columns()[entered].Width() != 0 &&
                         inner.Columns()[entered].Visible;
    if (entered < used || used <= 0 || entered >= kAnalitColumns || visible) {
        state.Last = entered;
    } else {
        if (inner.EditorMode()) inner.SetEditorMode(false);
        const int target = state.Last < used ? kAnalitColumns : used - 1;
        // Stored before the cursor moves, so that if the move raises this handler again it already
        // finds the new position.
        state.Last = target;
        if (target != entered && target < inner.Columns().Count()) inner.SetSelectedIndex(target);
    }
    if (inner.OnRowChanged) inner.OnRowChanged(&grid);
}

// Attaches the grid of one side, named by the place. It checks the key, opens the grid over this
// side's rows of the shared source, gives the table to the operation, and moves the other side
// into a separate copy when no grid holds it.
void AttachAnalit(TMesto& place, TMasOb& array)
{
    TWaitCursor cursor;
    const int side = SideOf(place.Name, "GX_AN_DBT", "GX_AN_KRT");
    if (side == 0) throw Exception(T(Txt::Element) + place.Caption + T(Txt::BadCode));
    const bool debit = side == 1;
    TMasGrid& grid = RequireGrid(place, array);
    if (!TestModeOf(array)) {
        TGX_Class* op = FormOperation(array);
        if (!op || op->Mode == 0 || grid.TfInfo().TblAlias.compare(kAncd, Qt::CaseInsensitive) != 0) BadContext(place);
    } else if (!FormOperation(array)) {
        MakeTestOperation(array);
    }
    TGX_Class* op = FormOperation(array);
    if (!op) BadContext(place);
    op->BuildQueries();

    // The key: the line identifier, and the side whose value names this side's letter.
    const QString letter = debit ? QStringLiteral("D") : QStringLiteral("K");
    // The key lines come in pairs of field and value. Exactly two hits are wanted, the line
    // identifier and a side value containing this side's letter. A debit grid whose value lacks
    // "D" ends with 1 hit and is refused, and a foreign field resets the count to 0.
    const QStringList& keys = grid.KeyLines();
    int hits = 0;
    for (int i = 0; i + 1 < keys.size(); i += 2) {
        const QString field = keys[i].trimmed();
        if (field.compare(op->AncdIdName, Qt::CaseInsensitive) == 0) {
            ++hits;
        } else if (field.compare(op->AncdSideName, Qt::CaseInsensitive) == 0) {
            if (keys[i + 1].contains(letter, Qt::CaseInsensitive)) ++hits;
        } else {
            hits = 0;
            break;
        }
    }
    if (hits != 2) throw Exception(T(Txt::InElement) + place.Caption + T(Txt::BadKey));

    grid.TfInfo().TotalsByLoop = true;
    auto state = std::make_shared<TColumnState>();
    // The handler owns the state through the shared pointer, so the last column is remembered
    // between calls and for each grid separately.
    grid.OnColEnter = [state, debit](TTfCtl& sender) {
        if (auto* g = dynamic_cast<TMasGrid*>(&sender)) AnalitGridColEnter(*g, debit, *state);
    };
    if (QStatusBar* bar = grid.StatusBar()) bar->setMinimumWidth(0);
    // A new operation's analytics live in its own local copy, made here when no one made it
    // before: the grid never edits the journal's table itself.
    if (op->Mode == 1) {
        TXTable& own = op->GetTable(true);
        if (!own.Active()) own.Open();
    }
    TDataSet* source = op->GetDataSet(true);
    QString keptFilter;
    bool keptFiltered = false;
    if (source) {
        // Both sides read from this one source. Its filter is narrowed to one letter just while
        // the grid opens, and the earlier filter and its on/off state are kept to be put back.
        keptFilter = source->Filter();
        keptFiltered = source->Filtered();
        source->SetFilter(op->AncdSideName + QStringLiteral("='") + letter + u'\'');
            source->SetFiltered(true);
            grid.SourceDataSet = source;
    }
    const bool readOnly = ReadOnlyOf(array);
    if (readOnly) {
        grid.SetTableViewOnly(true);
    } else {
        grid.AfterPost = grid.AfterDelete = [&array](TDataSet& data) {
            auto& table = static_cast<TXTable&>(data);
            if (table.ControlsDisabled()) return;
            if (TInterpForm* form = FormOf(array)) form->SetModified(true);
            if (TGX_Class* o = FormOperation(array)) o->AnalitChanged = true;
        };
        grid.OnFieldValidate = [op](TField& f) { op->FieldValidate(f); };
        grid.OnCallLookup = [op](TField& f) { op->FieldLookup(f); };
    }
    // A failed opening must not leave the source narrowed to one side, or later readers would miss
    // the other side's rows; hence the same restoring here as on the normal path.
    try {
        grid.SetActive(true);
    } catch (...) {
        if (source) {
            source->SetFilter(keptFilter);
            source->SetFiltered(keptFiltered);
        }
        throw;
    }
    if (source) {
        source->SetFilter(keptFilter);
        source->SetFiltered(keptFiltered);
    }
    if (!grid.Active()) throw Exception(TblTextOf(TblText::OpenTableError).arg(grid.TfInfo().TblAlias));
    SetTableOwner(grid.Table(), &grid);
    grid.SetShowStatusPanel(true);
    (debit ? op->DbtAnalit : op->KrtAnalit) = &grid.Table();
    if (!readOnly) {
        op->AttachToAnalit(grid.Table());
        grid.RecheckLookup();
    }
    // The other side, while no grid of its own holds it, keeps only its own rows: the write
    // reads both sides' tables whole, and this side's rows now live in the grid.
    TXTable*& other = debit ? op->KrtAnalit : op->DbtAnalit;
    if (source && other && !dynamic_cast<TMasGrid*>(TableOwner(other))) {
        // The copy is a child of this grid and goes with it, so the pointer given to the operation
        // below is good for no longer than the grid.
        auto* holder = new TSideCopy(&grid);
        holder->Table.SetTblAlias(kAncd);
        holder->Table.SetUseTempCargo(true);
        holder->Table.Open();
        const QString kept = source->Filter();
        const bool wasFiltered = source->Filtered();
        // Takes the opposite letter: for a debit grid the credit rows are copied. The source's own
        // filter returns right after the move.
        source->SetFilter(op->AncdSideName + QStringLiteral("='") + (debit ? u'K' : u'D') + u'\'');
        source->SetFiltered(true);
        holder->Table.BatchMoveFrom(*source, batAppend, 0);
        source->SetFilter(kept);
        source->SetFiltered(wasFiltered);
        other = &holder->Table;
    }
    op->ClearAnalit(side);
    // A line added for the form has no analytics rows yet: they are made from its fields.
    op->RefreshAnalit(side, op->AnalitPending);
    const auto inGrid = [](TXTable* t) { return t && dynamic_cast<TMasGrid*>(TableOwner(t)) != nullptr; };
    // The flag falls once both sides are in grids. The first side to attach leaves it set, so that
    // the second one still makes its rows from the line's fields.
    if (inGrid(op->DbtAnalit) && inGrid(op->KrtAnalit)) op->AnalitPending = false;
}

// Fills one side again on request, passing true where attaching passes the pending flag. It needs
// an operation with a mode, its lines table and a grid for that side, and otherwise raises the
// context error.
void FillAnalit(TMesto& place, TMasOb& array)
{
    const int side = SideOf(place.Name, "GX_FILL_D", "GX_FILL_K");
    if (side == 0) throw Exception(T(Txt::Element) + place.Caption + T(Txt::BadCode));
    TGX_Class* op = FormOperation(array);
    TXTable* analytics = op ? (side == 1 ? op->DbtAnalit : op->KrtAnalit) : nullptr;
    // A side shown in no grid of its own is not this form's.
    const bool ownGrid = analytics && dynamic_cast<TMasGrid*>(TableOwner(analytics)) != nullptr;
    if (!op || op->Mode == 0 || !op->Lines || !analytics || !ownGrid) BadContext(place);
    op->RefreshAnalit(side, true);
}

TMValue Flag(const TValidInfo& info) { return info.Value; }

}  // namespace

// The cast is unchecked: whatever is put into Posting must be a TGX_Class pointer, as both
// assignments here do. An empty slot gives null, which the callers test.
TGX_Class* FormOperation(const TMasOb& array) { return static_cast<TGX_Class*>(array.Posting); }

// One action serves two moments: with Apply set it attaches the grid, and without it a true value
// writes the operation. A false value does nothing, which is how closing without saving passes
// through.
void TTempG_XValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    if (info->Apply) {
        AttachLines(*place, *array);
        return;
    }
    if (Flag(*info).AsBool()) WriteOperation(*array);
}

// Answers just to attaching. Nothing is written from here, because WriteOperation already settles
// and covers both analytics tables.
void TAnalG_XValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array || !info->Apply) return;
    AttachAnalit(*place, *array);
}

void TFillG_XValidaction(const TFieldActionEnv&, TValidInfo*, TMesto* place, TMasOb* array)
{
    if (!place || !array) return;
    FillAnalit(*place, *array);
}

// Shows the operation's form and lets it close once the data is written, dropped or unchanged. A
// form that cannot be loaded is reported and leaves the operation as it was.
void ShowGxPostingForm(TGX_Class& op, const QString& formName, bool viewOnly, bool isNew)
{
    // Declared before the interpreter, so an array made here is destroyed after the form that uses
    // it. It stays empty when the operation brings its own places.
    std::unique_ptr<TMasOb> own;
    TMasOb* places = op.FormPlaces;
    if (!places) {
        TXTable& lines = op.LinesTable ? *op.LinesTable : op.GetTable(false);
        if (!lines.Active()) lines.Open();
        own = std::make_unique<TMasOb>();
        own->BuildAndLoad(lines.TblInfo(), &lines);
        places = own.get();
    }
    // The journal's table has no type of its own: the form's grid and button places are the
    // register's places kept for the journal.
    places->AddTypePlaces(kPostingPlaceType);
    const QString caption = op.FormErrorCaption.isEmpty() ? ApplicationTitle() : op.FormErrorCaption;
    TFormInterpr interp(places, false);
    if (!interp.LoadForm(formName) || !interp.GetForm()) {
        ErrorBox(caption, T(Txt::CannotOpenForm));
        return;
    }
    TInterpForm* form = interp.GetForm();
    // Has to be set before the form is shown: the attaching actions look for the operation here
    // and, outside test mode, refuse the place without it.
    form->Places->Posting = &op;
    // An operation of the journal is held whole only by the lines grid: without it the form
    // has its reference line alone, and writing that would delete the other lines.
    if (!viewOnly && !isNew) {
        const bool hasLines = std::any_of(interp.GridPlaces.begin(), interp.GridPlaces.end(), [](TMesto* place) {
            return place->Valid && place->Valid->Proc == u"TTempG_XValidaction";
        });
        if (!hasLines) {
            InfoBox(caption, T(Txt::NoLinesGrid));
            viewOnly = true;
        }
    }
    if (viewOnly) SetFormInterprViewMode(form, QString());
    bool saving = false;
    // Runs the lines action of each matching grid with Apply off, so that it writes or does
    // nothing depending on the value. EAbort is passed over silently because the operation has
    // already spoken; other errors are shown. Either makes the result false, and the remaining
    // grids still run.
    const auto writeThroughGrids = [&interp, form](bool value) {
        bool done = true;
        for (TMesto* place : interp.GridPlaces) {
            if (!place->Valid || place->Valid->Proc != u"TTempG_XValidaction") continue;
            TValidInfo info(place->Value);
            info.Apply = false;
            info.Value = TMValue(value);
            try {
                place->Valid->Validate(info, *place, *form->Places);
            } catch (const EAbort&) {
                done = false;
            } catch (const std::exception& e) {
                ShowAppException(e);
                done = false;
            }
        }
        return done;
    };
    interp.OnValid = [&](TFormInterpr&, TFIValidInfo& valid) {
        // The write commits or rolls back before the form may close.
        if (saving) {
            valid.Accept = false;
            return;
        }
        bool save = valid.Save;
        // The question appears just for a changed, editable form closed without a request to save.
        // Cancel keeps the form open, Yes turns the close into a save, and No goes on without
        // writing.
        if (!save && form->IsModified() && !viewOnly) {
            const int answer = GetPrompts().Message(TMsgKind::Confirmation, form->windowTitle(),
                                                    QString::fromUtf16(FormInterprText::SaveChanges), mbYes | mbNo | mbCancel, mrYes);
            if (answer == mrCancel) {
                valid.Accept = false;
                return;
            }
            save = answer == mrYes;
        }
        if (!save || viewOnly) {
            writeThroughGrids(false);
            valid.Accept = true;
            return;
        }
        saving = true;
        const bool done = writeThroughGrids(true);
        saving = false;
        valid.Accept = done;
        // Cleared after a successful write alone, so a refused one still leads to the question at
        // the next close.
        if (done) form->SetModified(false);
    };
    // The grids' tables go with the form: the operation and the array get their own back.
    struct TKept {
        // The default initialisers below read these two references, so both must stay first. The
        // object is declared after the interpreter and is destroyed before it, which gives the
        // pointers back while the form's tables still exist.
        TGX_Class& op;
        TMasOb& places;
        TXTable* lines = op.Lines;
        TXTable* debit = op.DbtAnalit;
        TXTable* credit = op.KrtAnalit;
        TDataSet* bound = places.DataSet;
        ~TKept()
        {
            op.Lines = lines;
            op.DbtAnalit = debit;
            op.KrtAnalit = credit;
            places.SetDataSet(bound);
        }
    } kept{op, *places};
    interp.Show(false);
    // The caller owns the operation, so the array must not keep its address after the form is
    // done.
    form->Places->Posting = nullptr;
}

void InstallGxPostingForm()
{
    GxJournalServices().ShowPostingForm = &ShowGxPostingForm;
}

namespace {
// These objects register the actions by name at program start. The names must match the Proc of
// the form's places; ShowGxPostingForm compares with the first one to find the lines grid, so
// renaming it here alone would turn editing into viewing.
const TExportRegistration regTempG_X("TTempG_XValidaction", &TTempG_XValidaction);
const TExportRegistration regAnalG_X("TAnalG_XValidaction", &TAnalG_XValidaction);
const TExportRegistration regFillG_X("TFillG_XValidaction", &TFillG_XValidaction);
}  // namespace
