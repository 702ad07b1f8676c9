/*
 * Loads the rows of a document's sub-table into a grid on its screen form, follows the edits made
 * there and stores the rows back. SetUp works out the key that ties rows to the document, hooks
 * the grid's events and fills its local copy, either from the stored rows or from basis documents.
 * A TSubtableState object owned by the grid carries the key, the rows as loaded, the row numbering
 * and the changed flag from there on. The event handlers raise the flag, and WriteBack does
 * nothing without it. When the form moves to another record, RefreshScreenForm reloads the places
 * first and then re-reads the grid under the new key, without a second SetUp.
 */
#include "documents/forms/subtable_grid_form.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/forms/form_view_mode.h"
#include "common/valid_info.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/table_state.h"
#include "documents/doc_subtables.h"
#include "documents/doc_view.h"
#include "documents/osn_params.h"
#include "documents/ree_places.h"
#include "documents/subtable_basis.h"
#include "documents/subtable_grid.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/os/export_table.h"
#include "screenforms/doc_sums.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/save_table.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_ctl_commands.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <QAction>
#include <QPointer>

#include <memory>
#include <optional>

namespace {

namespace Txt {
const char16_t InTableForm[] = u"В описании табличной формы ";
const char16_t BadRestriction[] = u"\nневерно описано ограничение по ключу";
}  // namespace Txt

const QString kTempTable = QStringLiteral("GRIDS@TEMPTABLE");
const QString kTypePlace = QStringLiteral("DOC@TYP_D");
const QString kNumberPlace = QStringLiteral("DOC@NOM_D");

// The key shape of a grid.
enum class TShape { None, Tied, Register, Restriction };

// What a sub-table grid keeps between its set-up, its edits and its write-back.
class TSubtableState : public QObject {
public:
    // The grid as parent deletes the state together with itself. StateOf searches by this object
    // name, so the two strings have to stay equal.
    explicit TSubtableState(TMasGrid* grid) : QObject(grid) { setObjectName(QStringLiteral("SubtableState")); }

    // Only ConditionOf reads the shape: Tied with its three keys has a condition of its own, the
    // other shapes go through the plain key pairs.
    TShape Shape = TShape::None;
    std::vector<TSubKey> Keys;  // places "+" (row number) never; "?" a value of its own
    // Shape Tied: the fields of id, type and number, and whether untied rows are adopted.
    QString IdField, TypeField, NumberField;
    bool AdoptUntied = false;
    // The stored rows as ReadKeyRows last saw them; WriteBack passes them on next to the edited
    // table.
    TLoadedRows Loaded;
    TRowNumbering Numbering;
    // Filled before a deletion, because afterwards the record can no longer be asked for its
    // number.
    QString DeletedNumber;
    // Raised by a post, a deletion or a re-key, and lowered once the rows are stored or read anew.
    bool RowsChanged = false;
    bool ReadOnly = false;
    bool Deferred = false;
    bool SettingUp = false;
};

TSubtableState* StateOf(const TMasGrid& grid)
{
    // Null for a grid that never went through SetUp; callers use that to tell such grids apart.
    return grid.findChild<TSubtableState*>(QStringLiteral("SubtableState"), Qt::FindDirectChildrenOnly);
}

// A repeated SetUp of the same grid gets the same object back, which is why SetUp clears the key
// fields itself.
TSubtableState& EnsureState(TMasGrid& grid)
{
    if (TSubtableState* state = StateOf(grid)) return *state;
    return *new TSubtableState(&grid);
}

TInterpForm* FormOf(const TMasOb& array) { return dynamic_cast<TInterpForm*>(array.Form); }

// Asks the form's interpreter first and falls back to comparing place names without regard to
// case. Null when the array has no screen form or no grid carries the name.
TMasGrid* GridOfPlace(TMesto& place, const TMasOb& array)
{
    TInterpForm* form = FormOf(array);
    if (!form) return nullptr;
    if (form->Interpreter)
        if (TMasGrid* grid = form->Interpreter->GridOf(&place)) return grid;
    const QString name = place.FullName();
    for (TMasGrid* grid : form->findChildren<TMasGrid*>())
        if (grid->PlaceName().compare(name, Qt::CaseInsensitive) == 0) return grid;
    return nullptr;
}

// The array's position is put back after the search, so a caller in the middle of a First/Next
// walk doesn't lose its place.
TMesto* Find(TMasOb& array, const QString& name)
{
    const int saved = array.GetPos();
    TMesto* place = array.FindMesto(name);
    array.SetPos(saved);
    return place;
}

QString TextOf(const TMesto* place) { return place ? place->Value.AsString().trimmed() : QString(); }

[[noreturn]] void MissingField(const TTblInfo& info, const QString& alias)
{
    throw Exception(FormatTblString(TblMsg::TableLine, {info.Alias}) + FormatTblString(TblMsg::NoFieldAlias, {alias}));
}

// Throws rather than returning null, so SetUp can take the field's name without a test.
const TTblField& FieldOfAlias(const TTblInfo& info, const QString& alias)
{
    const TTblField* f = info.FindField(alias);
    if (!f) MissingField(info, alias);
    return *f;
}

// The place of a description's field: its element name, else "_FIELDS@" and its name.
QString PlaceOfField(const TTblField& field)
{
    return field.ElementName.trimmed().isEmpty() ? QStringLiteral("_FIELDS@") + field.FieldName : field.ElementName.trimmed();
}

// The current value of a key pair: its place's text, or the value it keeps.
QString CurrentValue(TMasOb& array, const TSubKey& key)
{
    // These three marks are not names of places, so the pair's stored value stands.
    if (key.Place == u"?" || key.Place == u"*" || key.Place == u"+") return key.Value;
    TMesto* place = Find(array, key.Place);
    if (!place) return key.Value;
    const QString text = TextOf(place);
    // An empty id counts as "0", the same value SetUp gives a document without an id. An empty
    // DOC@ID yields "0", while an empty DOC@NOM_D stays empty.
    return text.isEmpty() && key.Place.endsWith(QStringLiteral("@ID")) ? QStringLiteral("0") : text;
}

// The keys take their places' current values.
void TakeCurrentValues(TMasOb& array, TSubtableState& state)
{
    // Only the state's pairs change here. The grid holds its own copies, so PutKeysIntoGrid has to
    // follow before new rows get the new values.
    for (TSubKey& key : state.Keys) key.Value = CurrentValue(array, key);
}

TSubCondition ConditionOf(const TSubtableState& state, const TTblInfo& rows)
{
    // The positions are fixed by SetUp: 0 is the id, 1 the type, 2 the number. Another order there
    // would compare the wrong fields.
    if (state.Shape == TShape::Tied && state.Keys.size() >= 3)
        return TiedRowsCondition(rows, *rows.FindFieldByName(state.IdField), state.Keys[0].Value,
                                 *rows.FindFieldByName(state.TypeField), state.Keys[1].Value,
                                 *rows.FindFieldByName(state.NumberField), state.Keys[2].Value, state.AdoptUntied);
    return KeysCondition(rows, state.Keys);
}

// The grid's own key pairs: a new row takes their values, a change of their place reaches
// every row; the row number's pair stays where SetNextRowNumber put it.
void PutKeysIntoGrid(TMasGrid& grid, const TSubtableState& state)
{
    TGridKeys& keys = grid.Keys();
    // The list is rebuilt from empty, and each caller runs NumberRows at a later step.
    keys = TGridKeys{};
    for (const TSubKey& key : state.Keys) {
        const TTblField* f = grid.Table().TblInfo().FindFieldByName(key.Field);
        // For a field of Kind 0 the text turns into a number, so "15" goes in as 15.0. An empty
        // text stays text and doesn't become 0.
        TMValue value = f && f->Kind == 0 && !key.Value.isEmpty() ? TMValue(key.Value.toDouble()) : TMValue(key.Value);
        // A "?" pair has no place whose change it could follow, so the grid gets "-" in its stead.
        keys.Add(key.Field, key.Place == u"?" ? QStringLiteral("-") : key.Place, value);
    }
}

// Rows whose key fields differ from the keys take them (rows found by number, rows of an
// older key); true when a row was changed.
bool RekeyRows(TMasGrid& grid, TSubtableState& state, const TOsnParams* basis)
{
    TXTable& table = grid.Table();
    if (!table.Active() || table.IsEmpty()) return false;
    bool changed = false;
    // The table's after-post hook is taken off for the walk, so that posting each row doesn't run
    // it, and is put back below even after an error.
    const TDataSetNotify keptAfterPost = table.XAfterPost;
    table.XAfterPost = nullptr;
    TSaveArea area(table);
    try {
        // The walk rewrites key fields. Under an index on one of them a posted row could move in
        // the order, and Next could then skip it or meet it twice.
        TSaveArea::ClearIndex(area, table);
        table.DisableControls();
        for (table.First(); !table.Eof(); table.Next()) {
            table.Edit();
            if (basis) {
                // Until the loop over the keys below runs, a copied row still holds the id of its
                // basis document. The coefficients are looked up by that id, so scaling has to
                // come before the new key is written.
                const QString id = state.IdField.isEmpty() ? QString() : table.FieldByName(state.IdField).AsString().trimmed();
                const int at = id.isEmpty() ? -1 : basis->Ids.IndexOf(id);
                if (const TOsnCoeff* coeff = at >= 0 ? basis->Ids.Object(at) : nullptr)
                    ScaleRowAmounts(table, table.TblInfo(), coeff->SumCoeff, coeff->CurCoeff);
            }
            for (const TSubKey& key : state.Keys) {
                TField* f = table.FindField(key.Field);
                // A key field the table lacks is passed over, and an equal value isn't written, so
                // the result tells only of real changes to the key.
                if (!f || f->AsString().trimmed() == key.Value) continue;
                f->SetAsString(key.Value);
                changed = true;
            }
            table.Post();
        }
        table.EnableControls();
    } catch (const std::exception& e) {
        // The error is shown and not passed on. The row in work is cancelled, rows posted before
        // it keep their new key, and the caller still learns whether any changed.
        table.EnableControls();
        if (table.State() != dsBrowse) table.Cancel();
        ShowAppException(e);
    }
    area.Restore();
    table.XAfterPost = keptAfterPost;
    return changed;
}

// Whether the first row's key fields differ from the keys.
bool FirstRowNeedsRekey(TMasGrid& grid, const TSubtableState& state)
{
    TXTable& table = grid.Table();
    if (!table.Active() || table.IsEmpty()) return false;
    // Leaves the table on its first row. That row alone decides, which spares a full pass over
    // rows that already carry the key.
    table.First();
    for (const TSubKey& key : state.Keys)
        if (TField* f = table.FindField(key.Field); f && f->AsString().trimmed() != key.Value) return true;
    return false;
}

void ActivateFrom(TMasGrid& grid, TDataSet* source)
{
    // The source is lent only while the grid opens. ReadKeyRows destroys its query right
    // afterwards, so the pointer is cleared on both the normal and the failing path.
    grid.SourceDataSet = source;
    try {
        grid.SetActive(true);
    } catch (...) {
        grid.SourceDataSet = nullptr;
        throw;
    }
    grid.SourceDataSet = nullptr;
}

// The rows of the document by its key into the grid's copy, remembered as the loaded ones.
void ReadKeyRows(TMasGrid& grid, TSubtableState& state)
{
    const TTblInfo& info = grid.Table().TblInfo();
    std::unique_ptr<TQuery> rows(OpenSubtableRows(info, ConditionOf(state, info)));
    state.Loaded.SetTable(info);
    state.Loaded.TakeRows(*rows);
    // Brings the query back to its first row after the loaded rows were taken from it, before the
    // grid makes its own copy.
    rows->First();
    ActivateFrom(grid, rows.get());
}

// A new document's grid: the rows its key finds now (none for a document not stored yet; the
// untied rows of its number for the numbered kinds), always in the local copy. The grid's own
// opening would work on the server table itself, every document's rows, so that the
// write-back would give them all to the new document.
void OpenNewDocumentRows(TMasGrid& grid, TSubtableState& state)
{
    // A grid already filled stays as it is: when the basis handed over ready lines, the later call
    // from SetUp reads nothing.
    if (!grid.Active()) ReadKeyRows(grid, state);
}

// Advance-report lines made row by row from basis documents of another table; the advance
// holder's details go into the document. Errors are shown; the lines made so far stay.
bool ConvertAdvanceLines(TMasGrid& grid, TSubtableState& state, TOsnParams& basis)
{
    OpenNewDocumentRows(grid, state);
    if (!grid.Active()) return false;
    QStringList ids;
    for (int i = 0; i < basis.Ids.Count(); ++i) ids << basis.Ids.Text(i);
    QString holder;
    int made = 0;
    try {
        made = ConvertAdvanceRows(grid.Table(), basis.BasisGoodsTable.trimmed(), ids, basis.BasisType, &holder);
        if (made > 0) grid.UpdateTotals();
        if (!holder.isEmpty() && grid.Array()) {
            // The advance holder is filled in only when the conversion returned one; the controls
            // are then refreshed to show the details.
            GetDocSumServices().SelectKadryPerson(holder, 2, *grid.Array(), QStringLiteral("POL"));
            grid.Array()->RefreshControls(nullptr);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return made > 0;
}

// A new document's rows from its basis documents; true when the rows need the new key.
bool FillFromBasis(TMasGrid& grid, TSubtableState& state, TOsnParams& basis, const TReeTable* entry,
                   const TSubCondition& extra, qint32 docType)
{
    TXTable& table = grid.Table();
    const QString alias = table.TblAlias();
    TSaveTable& service = GetSaveTable();
    const bool sameKind = service.IsTableKind(basis.TableAlias, alias);
    // Ready lines of the same table kind go in whole, without a look at the basis ids. The result
    // is true only if there is at least one row to re-key.
    if (sameKind && basis.Lines) {
        const bool rows = basis.Lines->Active() && !basis.Lines->IsEmpty();
        ActivateFrom(grid, basis.Lines);
        return rows;
    }
    const bool hasId = !state.IdField.isEmpty();
    // Copying needs a basis id and a known id field, and one of three grounds: the same table
    // kind, a register entry with the borrow flag, or, without an entry, a basis of the document's
    // own type. With an entry that lacks the flag, equal types are not enough.
    const bool allowed = basis.Ids.Count() > 0 && hasId &&
                         (sameKind || (entry && (entry->Flags & kReeTableBorrow)) || (!entry && basis.BasisType == docType));
    if (!allowed) {
        // An AVOT_M grid has a second way in: rows of another goods table are converted instead of
        // copied.
        if (service.IsTableKind(QStringLiteral("AVOT_M"), alias) && basis.Ids.Count() > 0 &&
            !basis.BasisGoodsTable.trimmed().isEmpty())
            return ConvertAdvanceLines(grid, state, basis);
        return false;
    }
    // The grid has to be open before the copy, since the basis rows are added to its table.
    OpenNewDocumentRows(grid, state);
    if (!grid.Active()) return false;
    TBasisCopy copy;
    copy.IdField = state.IdField;
    copy.TypeField = state.TypeField;
    copy.BasisType = basis.BasisType;
    for (int i = 0; i < basis.Ids.Count(); ++i) {
        copy.Ids << basis.Ids.Text(i);
        // The two lists are kept at equal length: with three ids and two numbers, the third number
        // is empty.
        copy.Numbers << (i < basis.Numbers.Count() ? basis.Numbers.Text(i) : QString());
    }
    if (service.IsTableKind(QStringLiteral("AVOT_M"), alias) || service.IsTableKind(QStringLiteral("ET"), alias)) {
        copy.NumberField = state.NumberField;
        if (service.IsTableKind(QStringLiteral("ET"), alias))
            if (const TTblField* stage = service.NumberingField(table.TblInfo())) {
                copy.StageField = stage->FieldName;
                copy.Stage = basis.Stage;
            }
    }
    // The restriction's constant pairs, gathered by SetUp, narrow the copy for this one table
    // only.
    if (alias == u"AKT_VZM") copy.Extra = extra;
    return CopyBasisRows(table, table.TblInfo(), copy) > 0;
}

void NumberRows(TMasGrid& grid, TSubtableState& state)
{
    GetSaveTable().SetNextRowNumber(grid, &state.Numbering);
}

void HookGrid(TMasGrid& grid, TSubtableState& state, TMasOb& array, TMesto& place)
{
    if (state.ReadOnly) {
        // No editing commands and no typing into the cells; a change made anyway is refused.
        TTfCtlCommands commands(grid);
        SetTfHotKeys(&commands, 1);
        grid.SetTableViewOnly(true);
        // A read-only grid gets none of the handlers below, so no post or deletion raises its
        // changed flag and WriteBack leaves it alone.
        grid.BeforeDelete = grid.BeforePost = grid.OnNewRecord = SubtableGrid::RefuseChange;
        return;
    }
    // The handlers hold the grid through a QPointer, which turns null when the grid is destroyed;
    // a late event then does nothing.
    QPointer<TMasGrid> g(&grid);
    grid.OnNewRecord = [g](TDataSet& ds) {
        if (g) SubtableGrid::FillNewRowKeys(*g, ds);
    };
    grid.BeforeDelete = [g](TDataSet& ds) {
        TSubtableState* s = g ? StateOf(*g) : nullptr;
        if (!s) return;
        // Cleared first, so that a table without a numbering field doesn't hand on the number of a
        // row deleted earlier. The field's name is read at the time of the event because SetUp
        // fills the numbering only after hooking the grid.
        s->DeletedNumber.clear();
        if (!s->Numbering.FieldName.isEmpty())
            if (TField* f = ds.FindField(s->Numbering.FieldName)) s->DeletedNumber = f->AsString();
    };
    grid.AfterPost = [g](TDataSet& ds) {
        if (g) SubtableGrid::GridAfterPost(*g, ds);
    };
    grid.AfterDelete = [g](TDataSet& ds) {
        if (g) SubtableGrid::GridAfterDelete(*g, ds);
    };
    // Both steps are optional; an empty one leaves the grid's own handler in place.
    if (SubtableGridSteps().DoCallLookup) grid.OnCallLookup = SubtableGridSteps().DoCallLookup;
    if (SubtableGridSteps().DoFieldChange) grid.OnFieldChange = SubtableGridSteps().DoFieldChange;
    grid.SetAfterEditCell([](TTfCtl& sender) { SubtableGrid::GridAfterEditCell(sender); });
    if (!grid.TfInfo().ScrForm.trimmed().isEmpty())
        grid.SetOnCallScrForm([](TTfCtl& sender) { SubtableGrid::OpenRowScreenForm(sender); });
    // The copy button of the form names the grid's "new from the current row" command.
    if (place.FullName() == kTempTable)
        if (TMesto* copy = Find(array, QStringLiteral("CMD@DOUBLE")); copy && copy->Control)
            for (const TTfCtlCommand& command : TfCtlCommands())
                if (command.Key && QLatin1String(command.Key) == u"Ctrl+F3")
                    if (QAction* action = grid.Command(command.Number)) action->setText(copy->Caption);
}

// The order of the stages matters: the key first, then the hooks, the rows, the re-key and last
// the row numbers. Each stage uses what the one before it left in the state or in the grid.
void SetUp(TMesto& place, TMasOb& array)
{
    TWaitCursor cursor;
    TMasGrid* found = GridOfPlace(place, array);
    auto* docTable = dynamic_cast<TXTable*>(array.GetDataSet());
    TInterpForm* form = FormOf(array);
    if (!found || found->TfInfo().TblAlias.trimmed().isEmpty() || !docTable || !form)
        throw Exception(TblTextOf(TblText::CannotOpenTable));
    TMasGrid& grid = *found;
    TSubtableState& state = EnsureState(grid);
    const QString alias = grid.TfInfo().TblAlias.trimmed();
    {
        // The description is looked up into a throwaway object first, so an unknown table is
        // reported before the grid is closed and switched over.
        TTblInfo check;
        if (!GetTblMan()->GetTblInfo(alias, check)) throw Exception(FormatTblString(TblMsg::NoTableInfo, {alias}));
    }
    if (grid.Active()) grid.SetActive(false);
    grid.Table().SetTblAlias(alias);
    const TTblInfo& rows = grid.Table().TblInfo();

    state.ReadOnly = form->ViewMode();
    TOsnParams* basis = TOsnParams::Of(array);
    // The entry found below points into this list, which therefore has to live until FillFromBasis
    // is done.
    TReeTables reeTables;
    const TReeTable* entry = nullptr;
    if (basis && !basis->SubTables.trimmed().isEmpty()) {
        reeTables.Parse(basis->SubTables);
        const int at = reeTables.IndexOfName(alias);
        if (at >= 0) entry = reeTables.Table(at);
    }

    // The document's id and type places.
    const TTblInfo& docInfo = docTable->TblInfo();
    QString idPlace;
    // A register document uses DOC@ID if the form has it. Otherwise the first field of the
    // document's table gives the place: a first field KOD without an element name leads to
    // "_FIELDS@KOD".
    if (docInfo.TableType == u"REE" && Find(array, QStringLiteral("DOC@ID"))) idPlace = QStringLiteral("DOC@ID");
    else if (docInfo.Fields.Count() > 0) idPlace = PlaceOfField(*docInfo.Fields.GetItem(0));
    TMesto* idMesto = Find(array, idPlace);
    if (idMesto) idPlace = idMesto->FullName();
    QString idValue = TextOf(idMesto);
    // A document without an id yet is keyed by "0", so the condition always has a value to compare
    // with.
    if (idValue.isEmpty()) idValue = QStringLiteral("0");
    TMesto* typeMesto = Find(array, kTypePlace);
    const qint32 docType = typeMesto ? typeMesto->AsInteger() : 0;
    const QString typeText = QString::number(docType);

    // The state outlives a single set-up, so what an earlier one left in it must not mix with the
    // new key.
    state.Keys.clear();
    state.IdField.clear();
    state.TypeField.clear();
    state.NumberField.clear();
    state.AdoptUntied = false;
    TSubCondition extra;
    TSaveTable& service = GetSaveTable();
    const QString kind = service.TableKind(alias);
    const bool tiedKind = kind == u"AVOT_M" || kind == u"ET";
    TRestrictInfo& restrict = grid.TfInfo().Restrict;
    restrict.CountKeys();
    if (tiedKind) {
        if (!typeMesto) throw Exception(NoPlaceMessage(kTypePlace, docInfo.TableType));
        const TTblField& id = FieldOfAlias(rows, QStringLiteral("ID_D"));
        const TTblField& tip = FieldOfAlias(rows, QStringLiteral("TIP_D"));
        TMesto* numberMesto = Find(array, kNumberPlace);
        if (!numberMesto) throw Exception(NoPlaceMessage(kNumberPlace, docInfo.TableType));
        const TTblField& number = FieldOfAlias(rows, kind == u"AVOT_M" ? QStringLiteral("NAME_D") : QStringLiteral("N_DOG_M"));
        state.Shape = TShape::Tied;
        state.IdField = id.FieldName;
        state.TypeField = tip.FieldName;
        state.NumberField = number.FieldName;
        // ConditionOf reads these three pairs by position, so their order must stay id, type,
        // number.
        state.Keys = {{idPlace, id.FieldName, idValue}, {kTypePlace, tip.FieldName, typeText},
                      {kNumberPlace, number.FieldName, TextOf(numberMesto)}};
        // Rows not yet tied to a document are this one's only when no other document has its number.
        const TTblField* docNumber = docInfo.FindFieldByArrayElement(kNumberPlace);
        const TTblField* docId = idMesto ? docInfo.FindFieldByArrayElement(idPlace) : nullptr;
        if (!docId && docInfo.Fields.Count() > 0) docId = docInfo.Fields.GetItem(0);
        // An empty number adopts nothing. With number 15, the untied rows numbered 15 are taken in
        // unless another document of that number is found.
        state.AdoptUntied = !TextOf(numberMesto).isEmpty() &&
                            !(docNumber && docId &&
                              OtherDocumentOfNumber(docInfo, docNumber->FieldName, TextOf(numberMesto), docId->FieldName, idValue));
        grid.SetKeyLines({});
    } else if (entry && typeMesto && restrict.NumKeyFields == 0) {
        // The register's entry names the id and type fields, but only where the table form has no
        // restriction of its own.
        state.Shape = TShape::Register;
        state.IdField = entry->IdsField.trimmed();
        state.TypeField = entry->TipField.trimmed();
        state.Keys = {{idPlace, state.IdField, idValue}, {kTypePlace, state.TypeField, typeText}};
    } else {
        state.Shape = TShape::Restriction;
        // A restriction without key fields is refused below, as nothing would tie the rows to the
        // document.
        bool unbound = restrict.NumKeyFields == 0;
        const QStringList formulas = grid.KeyLines();
        for (int k = 0; k < restrict.NumKeyFields && k < TRestrictInfo::kMaxKeys; ++k) {
            const QString field = restrict.KeyField[k].trimmed();
            if (!rows.FindFieldByName(field)) MissingField(rows, field);
            QString placeName = QStringLiteral("?");
            QString value = restrict.KeyVal[k];
            int formula = -1;
            // The lines come in pairs, a field name and then its formula, so the step is 2. For
            // {"KOD", "DOC@ID"} a search for KOD gives formula 1.
            for (int i = 0; i + 1 < formulas.size() && formula < 0; i += 2)
                if (formulas[i].trimmed().compare(field, Qt::CaseInsensitive) == 0) formula = i + 1;
            if (formula >= 0) {
                // A formula naming the document's id or type place binds the field to that place.
                // With any other formula the field keeps the restriction's own value under the
                // mark "?".
                const QString f = formulas[formula].trimmed().toUpper();
                if (!idPlace.isEmpty() && (f == idPlace.toUpper() || (idMesto && f == idMesto->Name.toUpper()))) {
                    placeName = idPlace;
                    state.IdField = field;
                    value = idValue;
                } else if (f == kTypePlace) {
                    placeName = kTypePlace;
                    state.TypeField = field;
                    value = typeText;
                }
            } else if (state.IdField.isEmpty()) {
                // Fields without a formula are bound by their order: the first free one becomes
                // the id, the next the type. With three such fields the third has nothing left to
                // stand for, and the description is rejected.
                placeName = idPlace;
                state.IdField = field;
                value = idValue;
            } else if (state.TypeField.isEmpty() && typeMesto) {
                placeName = kTypePlace;
                state.TypeField = field;
                value = typeText;
            } else {
                unbound = true;
            }
            state.Keys.push_back({placeName, field, value});
            // Constant pairs are gathered separately because FillFromBasis may need them without
            // the document's id and type.
            if (placeName == u"?") extra.AddEquals(field, SubtableBindValue(rows.FindFieldByName(field), value), rows.ServerKind);
        }
        if (unbound)
            throw Exception(T(Txt::InTableForm) + grid.TfAlias() + T(Txt::BadRestriction));
    }

    // From here on the key lives in the grid's lists only.
    restrict.ClearKeyValues();
    for (QString& f : restrict.KeyField) f.clear();
    restrict.NumKeyFields = restrict.NumKeyVals = 0;
    grid.RestrictInfo().Assign(restrict);
    // The rows are chosen by ConditionOf when they are read. A filter left on the table could hide
    // some of them from the walks that re-key and store them.
    grid.Table().FApplyTableFilter = false;
    grid.Table().SetFilter(QString());
    PutKeysIntoGrid(grid, state);

    // A register's rows are the register's own business: the lines grid only shows them.
    if (rows.TableType == u"REE" && alias != u"AKT_VZM" && alias != u"AKT_VZMK") {
        state.ReadOnly = true;
        grid.Table().ReadOnly = true;
    }
    if (form->ViewMode()) state.ReadOnly = true;
    HookGrid(grid, state, array, place);

    grid.TfInfo().TotalsByLoop = true;
    grid.Table().SetUseTempCargo(true);
    // A column looked up from the document's own table shows what the form shows already.
    const QString docAlias = docInfo.Alias.isEmpty() ? docTable->TblAlias() : docInfo.Alias;
    for (int c = 0; c < grid.TfInfo().Columns.Count(); ++c)
        if (TTfColumn& column = *grid.TfInfo().Columns.GetItem(c); column.Kind == 2 && column.LookupTable.trimmed() == docAlias.trimmed())
            column.Hidden = true;
    service.GridSetup(alias, &grid);
    // The key columns repeat the document's own values in every row, so they are hidden, after
    // GridSetup has had its turn with the columns.
    for (const TSubKey& key : state.Keys)
        if (TTfColumn* column = grid.TfInfo().FindColumn(key.Field)) column->Hidden = true;

    bool rekey = !state.ReadOnly;
    state.Loaded.SetTable(rows);
    // A read-only grid reads stored rows even when the document is new; basis rows are copied only
    // into an editable grid of a document being inserted.
    if (state.ReadOnly || docTable->State() != dsInsert) {
        ReadKeyRows(grid, state);
        // Stored rows usually carry the key already. Adopted ones, found by number alone, do not,
        // and then the re-key is needed.
        if (rekey && grid.Active()) rekey = FirstRowNeedsRekey(grid, state);
    } else {
        rekey = false;
        if (basis) rekey = FillFromBasis(grid, state, *basis, entry, extra, docType);
        // Opens the grid when there was no basis or nothing could be taken from it.
        OpenNewDocumentRows(grid, state);
    }
    if (!grid.Active()) throw Exception(TblTextOf(TblText::OpenTableError).arg(alias));
    // AfterGridChange finds its way from the table to the grid through this owner.
    SetTableOwner(grid.Table(), &grid);
    // Posts made during the filling may have raised the flag. It starts afresh here, and the
    // re-key below raises it again for rows that took the new key, so copied rows do get stored.
    state.RowsChanged = false;
    if (state.ReadOnly) {
        TTfCtlCommands commands(grid);
        SetTfHotKeys(&commands, 4);
    }
    // The basis is passed along so that the amounts of copied rows are scaled in the same pass.
    if (!state.ReadOnly && rekey) state.RowsChanged = RekeyRows(grid, state, basis) || state.RowsChanged;
    grid.SetShowStatusPanel(grid.TfInfo().Orders.Count() > 1);
    grid.HookTable();
    grid.ShowGridInner();
    grid.setVisible(true);
    service.GridFilled(alias, &grid);
    // Comes last because the numbering has to see the finished set of rows, and the key list was
    // rebuilt earlier on.
    NumberRows(grid, state);
}

void WriteBack(TMesto& place, TMasOb& array)
{
    TMasGrid* grid = GridOfPlace(place, array);
    TSubtableState* state = grid ? StateOf(*grid) : nullptr;
    if (!state || !grid->Active() || state->ReadOnly) return;
    TXTable& table = grid->Table();
    // A row still being typed when the document is stored is the user's too: posting it marks
    // the rows changed.
    table.CheckBrowseMode();
    if (!state->RowsChanged) return;
    // A new document's key is known only now: the rows take it.
    TakeCurrentValues(array, *state);
    PutKeysIntoGrid(*grid, *state);
    // No basis this time: the amounts were scaled at set-up, and a second pass would multiply them
    // again.
    RekeyRows(*grid, *state, nullptr);
    TSaveArea area(table);
    WriteBackSubtable(table, ConditionOf(*state, table.TblInfo()), state->Loaded);
    // Lowered only after the write has returned. If it throws, the flag stays up and the next
    // store tries again.
    state->RowsChanged = false;
    area.Restore();
    RefreshTableForms(table.TblAlias());
    // PutKeysIntoGrid emptied the key list above, so the numbering is set once more for rows added
    // after the store.
    NumberRows(*grid, *state);
}

}  // namespace

void TTempTableValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    if (info->Apply) {
        SetUp(*place, *array);
        return;
    }
    if (info->Value.AsBool()) WriteBack(*place, *array);
}

TSubtableGridSteps& SubtableGridSteps()
{
    // One set for the whole program. HookGrid copies the steps into each grid, so they have to be
    // filled in before a grid is set up.
    static TSubtableGridSteps steps;
    return steps;
}

namespace SubtableGrid {

// EAbort stops the post, deletion or insertion from inside its event without an error message.
void RefuseChange(TDataSet&) { throw EAbort(); }

void FillNewRowKeys(TMasGrid& grid, TDataSet& table)
{
    TGridKeys& keys = grid.Keys();
    if (keys.Count() == 0) return;
    // Pairs with an empty value are skipped, so they don't overwrite what the new row already
    // holds.
    for (int i = 0; i < keys.Count(); ++i)
        if (TField* f = table.FindField(keys.KeyFields[i]); f && !keys.KeyValues.value(i).isEmpty())
            f->SetAsString(keys.KeyValues[i]);
    // Entry starts at the first column, unless a cell is being typed into, which a jump would
    // disturb.
    if (!grid.Grid().EditorMode()) grid.Grid().SetSelectedIndex(0);
}

void GridAfterPost(TMasGrid& grid, TDataSet& table)
{
    GetSaveTable().RowPosted(grid.Table().TblAlias(), table);
    if (TSubtableState* state = StateOf(grid)) {
        state->RowsChanged = true;
        // The numbering takes in the posted row before AfterGridChange runs, which counts anew
        // only if the numbering is still unknown.
        GetSaveTable().RowNumberPosted(grid.Table(), grid.Keys(), state->Numbering);
    }
    AfterGridChange(grid.Table());
}

void GridAfterDelete(TMasGrid& grid, TDataSet& table)
{
    GetSaveTable().RowDeleted(grid.Table().TblAlias(), table);
    if (TSubtableState* state = StateOf(grid)) {
        state->RowsChanged = true;
        // The row is gone by now, so its number comes from what BeforeDelete kept.
        GetSaveTable().RowNumberDeleted(grid.Table(), grid.Keys(), state->Numbering, state->DeletedNumber);
    }
    AfterGridChange(grid.Table());
}

// Takes only the table, so code without the grid at hand can report a change too. A table whose
// owner is not such a grid is ignored.
void AfterGridChange(TXTable& table)
{
    auto* grid = dynamic_cast<TMasGrid*>(TableOwner(&table));
    if (!grid) return;
    if (TSubtableState* state = StateOf(*grid)) {
        state->RowsChanged = true;
        // A known numbering is kept as it is, which saves working it out again after each edit.
        if (!state->Numbering.Known) GetSaveTable().SetNextRowNumber(*grid, &state->Numbering);
    }
    if (TMasOb* array = grid->Array()) {
        if (TInterpForm* form = FormOf(*array)) form->SetModified(true);
        array->RefreshControls(nullptr);
    }
}

void GridAfterEditCell(TTfCtl& grid)
{
    TXDBGrid& inner = grid.Grid();
    TField* field = inner.SelectedField();
    if (!field) return;
    const TTblField* desc = grid.Table().TblInfo().FindFieldByName(field->FieldName());
    // Only a TAB_N field looked up in KADRY is padded; other cells stay as typed.
    if (!desc || desc->Alias.compare(QStringLiteral("TAB_N"), Qt::CaseInsensitive) != 0 ||
        desc->LookupForm.compare(QStringLiteral("KADRY"), Qt::CaseInsensitive) != 0)
        return;
    const QString text = inner.EditText().trimmed();
    // Pads with zeros on the left to the field's size: with size 5, "42" becomes "00042". An empty
    // cell stays empty, and a full-length text isn't touched.
    if (!text.isEmpty() && text.size() < field->Size()) TXInplaceEditSetText(inner, text.rightJustified(field->Size(), u'0'));
}

void OpenRowScreenForm(TTfCtl& grid)
{
    const QString name = grid.TfInfo().ScrForm.trimmed();
    if (name.isEmpty()) throw Exception(T(DocViewText::NoScreenForm) + u' ' + grid.TfAlias());
    TXTable& rows = grid.Table();
    // An empty grid gets a new row first, so that the form has a record to show.
    if (rows.IsEmpty() && rows.State() != dsInsert) rows.Append();
    // Declared before the interpreter, which holds a pointer to it: locals are destroyed in
    // reverse order, so the places outlive their user.
    TMasOb places;
    std::unique_ptr<TFormInterpr> interpreter;
    {
        // The wait box lives only inside this block and is gone before the form is shown.
        TWaitBox wait(T(DocViewText::Opening));
        places.LoadSmart(&rows, 0);
        interpreter = std::make_unique<TFormInterpr>(&places, false);
        if (!interpreter->LoadForm(name)) throw Exception(T(DocViewText::FormNotLoaded));
    }
    TInterpForm* form = interpreter->GetForm();
    if (!form) throw Exception(T(DocViewText::FormNotLoaded));
    if (auto* outer = dynamic_cast<TMasGrid*>(&grid); outer && outer->Array())
        if (TInterpForm* owner = FormOf(*outer->Array()); owner && owner->ViewMode()) SetScreenFormViewMode(*form, QString());
    interpreter->Show(false);
}

void PushPlacesToGrid(TMasOb&, TMasGrid& grid) { grid.SetupKeys(); }

void RefillTempGrid(TMasOb& array, TMesto& place)
{
    TMasGrid* grid = GridOfPlace(place, array);
    if (!grid) return;
    TSubtableState* state = StateOf(*grid);
    if (!grid->Active() || !state) {
        if (state && state->Deferred) PushPlacesToGrid(array, *grid);
        return;
    }
    // Hidden while the rows are exchanged and shown again at the end, also after an error.
    grid->setVisible(false);
    // Unsaved edits of the record just left are dropped here, so they have to be stored before the
    // form moves on.
    state->RowsChanged = false;
    // A refill never copies from basis documents.
    if (TOsnParams* basis = TOsnParams::Of(array)) basis->Clear();
    try {
        grid->SetActive(false);
        // The keys must take the new record's values before the rows are read, because the
        // condition is built from them.
        TakeCurrentValues(array, *state);
        PutKeysIntoGrid(*grid, *state);
        ReadKeyRows(*grid, *state);
        grid->HookTable();
        GetSaveTable().GridFilled(grid->Table().TblAlias(), grid);
        // What was known of the numbers belonged to the previous record's rows, so they are
        // counted again.
        state->Numbering.Known = false;
        NumberRows(*grid, *state);
    } catch (const std::exception& e) {
        // The error is shown and goes no further, so RefreshScreenForm carries on with the
        // remaining grids.
        ShowAppException(e);
    }
    grid->setVisible(true);
}

void RefreshScreenForm(TMasOb& array)
{
    TDataSet* data = array.GetDataSet();
    std::vector<TMesto*> grids;
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        if (place->Value.Type() == vtSpecial1) {
            // Grids wait until the walk is over. Their keys are read from other places, and a grid
            // standing before DOC@ID in the array would otherwise be filled under the previous
            // record's id.
            grids.push_back(place);
            continue;
        }
        if (!place->FieldName.isEmpty() && place->IsDataPlace()) place->LoadFromDataSet(data);
    }
    array.RefreshControls(nullptr);
    for (TMesto* place : grids) {
        TMasGrid* grid = GridOfPlace(*place, array);
        if (!grid) continue;
        // A grid that SetUp prepared is read anew from the database; for the others it is enough
        // to set up their keys again.
        if (place->Name.compare(QStringLiteral("TEMPTABLE"), Qt::CaseInsensitive) == 0 && StateOf(*grid))
            RefillTempGrid(array, *place);
        else
            PushPlacesToGrid(array, *grid);
    }
}

bool RowsChanged(const TMasGrid& grid)
{
    const TSubtableState* state = StateOf(grid);
    return state && state->RowsChanged;
}

qint64 HighestRowNumber(const TMasGrid& grid)
{
    const TSubtableState* state = StateOf(grid);
    // A grid without a state, one never set up here, reports 0.
    return state ? state->Numbering.Max : 0;
}

}  // namespace SubtableGrid

namespace {
// The registration takes place while static objects are constructed, so no code has to call it.
const TExportRegistration regTempTable("TTempTableValidaction", &TTempTableValidaction);
}  // namespace
