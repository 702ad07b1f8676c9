/*
 * Keeps a table grid in step with an array of places: key values select the rows, and totals
 * computed from the rows go back into the array. Key lines are split between the table's
 * restriction and the grid's own keys, which a code filter turns into a query condition and a
 * record test. A changed place arrives as a notice and either supplies a key directly or feeds the
 * key formulas, which are then evaluated again. Alias and key lines have to be set before the
 * first opening, because the list of keys is built once.
 */
#include "screenforms/forms/mas_grid.h"
#include "screenforms/save_table.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/sql_literal.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/db/field.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/form_locks.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tt_messages.h"
#include "tables/code_filters.h"
#include "tables/xtable.h"

#include <QApplication>

namespace {

const QString* NoticeName(const TGetFormMsg& msg) { return reinterpret_cast<const QString*>(msg.LParam); }
uint8_t NoticeFlag(const TGetFormMsg& msg) { return static_cast<uint8_t>(msg.WParam & 0xFF); }

bool IsNumeric(const TMValue& v) { return v.Type() == vtNumber || v.Type() == vtInteger; }

// Whether the field holds the key's value, as the key's SQL literal would select it.
bool FieldHoldsKey(const TField& field, const TMValue& key)
{
    // Numbers are compared as doubles, whatever numeric type each side has; a null field matches
    // no numeric key, not even zero.
    if (IsNumeric(key)) return !field.IsNull() && field.AsFloat() == key.AsDouble();
    if (key.Type() == vtDate) return MValuesEqual(TMValue(const_cast<TField*>(&field)), key);
    // For text a null field counts as empty, and trailing blanks are dropped on both sides: a
    // field with "AB  " holds the key "AB", while " AB" does not.
    QString have = field.IsNull() ? QString() : field.AsString();
    QString want = key.AsString();
    while (have.endsWith(u' ')) have.chop(1);
    while (want.endsWith(u' ')) want.chop(1);
    return have == want;
}

}  // namespace

// The rows of the grid's keys: the condition goes into the table's own query, and the record
// test keeps the same rows among those fetched.
class TMasGrid::TKeyFilter : public TCodeFilter {
public:
    TKeyFilter(const TGridKeys& keys) : TCodeFilter(QStringLiteral("MasGridKeys")), keys_(keys) {}

    void GetSQL(const QString& prefix, QString& text) override
    {
        // Two keys A and B with the prefix T give T.A=... AND T.B=..., each literal written for
        // the server kind in keys_. ApplyKeyFilter therefore refreshes that kind before it asks
        // for a new selection.
        QStringList conditions;
        for (int i = 0; i < keys_.Count(); ++i) {
            const QString field = prefix.isEmpty() ? keys_.KeyFields[i] : prefix + u'.' + keys_.KeyFields[i];
            conditions << field + u'=' + ValueToSQL(keys_.Values[size_t(i)], true, keys_.ServerKind);
        }
        text = conditions.join(QStringLiteral(" AND "));
    }

    void Accept(bool& accept) override
    {
        // A record passes when there is no data set to test, and a key whose field is absent from
        // the data set is skipped. The loop ends at the first key that does not match.
        accept = true;
        if (!DataSet) return;
        for (int i = 0; i < keys_.Count() && accept; ++i)
            if (const TField* field = DataSet->FindField(keys_.KeyFields[i]))
                accept = FieldHoldsKey(*field, keys_.Values[size_t(i)]);
    }

private:
    // A reference to the grid's keys, not a copy: new key values reach the filter without
    // installing it again.
    const TGridKeys& keys_;
};

// The face the grid shows to its place: calls on the place's control are forwarded to the grid.
// Its address also serves as the mark of ownership, since the grid clears a place's Control only
// while it still points to this object.
class TMasGrid::TPlaceLink : public TMestoControl {
public:
    explicit TPlaceLink(TMasGrid& grid) : grid_(grid) {}
    intptr_t ShowPlaceValue() override { return 0; }
    TPlaceNoticeTarget* OwnerForm() const override { return grid_.PlaceForm(); }
    bool IsPlaceGrid() const override { return true; }
    TDataSet* GridDataSet() const override { return grid_.GridDataSet(); }
    bool GridActive() const override { return grid_.Active(); }
    void SetGridActive(bool active) override { grid_.SetGridActive(active); }
    void ShowGridInner() override { grid_.ShowGridInner(); }
    QString GridTableAlias() const override { return grid_.TfInfo().TblAlias; }
    QString GridTfAlias() const override { return grid_.TfAlias(); }
    void HideGridStatusPanel() override { grid_.SetShowStatusPanel(false); }
    void KeyPlaceChanged(TMesto& place) override { grid_.KeyPlaceChanged(place); }
    TGridKeys* GridKeys() override { return &grid_.Keys(); }

private:
    TMasGrid& grid_;
};

TMasGrid::TMasGrid(QWidget* parent, TMasOb* array)
    : TTfCtl(parent), array_(array), link_(std::make_unique<TPlaceLink>(*this))
{
    // The weak guard lets the destructor find out whether the array still exists before it touches
    // place_, which comes from that array.
    if (array_) guard_ = array_->Guard();
    // Leaving the grid recomputes its totals.
    connect(qApp, &QApplication::focusChanged, this, &TMasGrid::FocusChanged);
}

TMasGrid::~TMasGrid()
{
    // The children go after this part of the grid: their focus changes are not the grid's.
    disconnect(qApp, &QApplication::focusChanged, this, &TMasGrid::FocusChanged);
    // An exception leaving a destructor would end the program, so an error of the handler is shown
    // here and goes no further.
    if (OnDestroyGrid) {
        try {
            OnDestroyGrid(*this);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    // The guard is tested first because place_ may dangle once the array is gone. The Control
    // comparison leaves the place alone when another control has taken it over since.
    if (!guard_.expired() && place_ && place_->Control == link_.get()) place_->Control = nullptr;
}

TMestoControl& TMasGrid::PlaceControl() { return *link_; }

void TMasGrid::SetPlaceName(const QString& name)
{
    placeName_ = name;
    // The former place is released before the new one is looked up. With no array, an empty name
    // or an unknown one the grid stays unbound, though placeName_ keeps the name as given.
    if (place_ && place_->Control == link_.get()) place_->Control = nullptr;
    place_ = array_ && !name.isEmpty() ? array_->FindMesto(name) : nullptr;
    if (place_) place_->Control = link_.get();
}

TMesto* TMasGrid::Place() const { return place_; }

TEvaluate& TMasGrid::KeyEvaluator()
{
    // Created on first use; PlaceChanged tests evaluator_ itself, so a notice does not create one
    // just to find no names in it.
    if (!evaluator_) {
        evaluator_ = std::make_unique<TEvaluate>();
        evaluator_->Flags |= TEvaluate::efDottedNames;
    }
    return *evaluator_;
}

// BuildKeys turns these lines into keys_ only once, so they have to be set before the first call
// that builds the keys.
void TMasGrid::SetKeyLines(const QStringList& lines) { keyLines_ = lines; }
void TMasGrid::AddUsedName(const QString& upperName) { usedNames_.insert(upperName); }

void TMasGrid::SetCalcLines(const QStringList& lines)
{
    totals_.clear();
    // Only complete triples are taken: seven lines give two totals and the seventh is ignored. A
    // kind that is not a number becomes 0.
    for (int i = 0; i + 2 < lines.size(); i += 3)
        totals_.push_back({lines[i].trimmed().toInt(), lines[i + 1], lines[i + 2].trimmed()});
}

void TMasGrid::SetTableViewOnly(bool viewOnly)
{
    viewOnly_ = viewOnly;
    Table().FViewOnly = viewOnly;
}

void TMasGrid::SetDeferredInit(bool deferred) { deferredInit_ = deferred; }

TPlaceNoticeTarget* TMasGrid::PlaceForm() const { return PlaceFormOf(this, array_); }

TDataSet* TMasGrid::GridDataSet() const { return Active() ? &Table() : nullptr; }

QWidget* TMasGrid::TablePanel() { return this; }

// --- keys -----------------------------------------------------------------------------------

int TMasGrid::SetRestrictionKey(const QString& field, const QString& text)
{
    // Stores the text as a restriction value and returns its slot, or -1 when the field belongs to
    // no restriction; SetupKeys then treats it as one of the grid's own keys.
    TRestrictInfo& own = RestrictInfo();
    auto indexIn = [&field](const TRestrictInfo& r) {
        for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i)
            if (!r.KeyField[i].trimmed().isEmpty() && r.KeyField[i].trimmed().compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    int i = indexIn(own);
    if (i < 0) {
        // The description's key fields, taken over when the control has none of its own.
        const TRestrictInfo& described = TfInfo().Restrict;
        bool ownFields = false;
        for (const QString& f : own.KeyField) ownFields = ownFields || !f.trimmed().isEmpty();
        // The description's fields are borrowed only when the control has none at all, so the two
        // sets are not mixed.
        if (ownFields || indexIn(described) < 0) return -1;
        for (int k = 0; k < TRestrictInfo::kMaxKeys; ++k) own.KeyField[k] = described.KeyField[k];
        own.NumKeyFields = described.NumKeyFields;
        i = indexIn(own);
    }
    own.KeyVal[i] = text;
    // The counts reach up to the highest slot in use: a value in slot 2 raises both to at least 3,
    // which takes in slots 0 and 1 as well.
    if (own.NumKeyVals <= i) own.NumKeyVals = i + 1;
    if (own.NumKeyFields <= i) own.NumKeyFields = i + 1;
    return i;
}

void TMasGrid::BuildKeys()
{
    // Runs once, since a rebuild would drop the current key values and the keys added by
    // AddPlaceKey.
    if (keysBuilt_) return;
    keysBuilt_ = true;
    keys_ = TGridKeys();
    keys_.ServerKind = Table().TblInfo().EffectiveServerKind();
    for (int i = 0; i + 1 < keyLines_.size(); i += 2) {
        const QString field = keyLines_[i].trimmed();
        if (field.isEmpty()) continue;
        bool restricted = false;
        for (const QString& f : TfInfo().Restrict.KeyField)
            restricted = restricted || f.trimmed().compare(field, Qt::CaseInsensitive) == 0;
        for (const QString& f : RestrictInfo().KeyField)
            restricted = restricted || f.trimmed().compare(field, Qt::CaseInsensitive) == 0;
        // A field that either restriction names is left to the restriction and gets no entry in
        // keys_, so it is not selected twice.
        if (restricted) continue;
        // A formula that is the name of a place makes that place the key's place.
        const QString formula = keyLines_[i + 1].trimmed();
        TMesto* place = nullptr;
        if (array_ && !formula.isEmpty()) {
            // The array's current position is put back after the lookup, so that building keys
            // does not move it for other users of the array.
            const int saved = array_->GetPos();
            place = array_->FindMesto(formula);
            array_->SetPos(saved);
        }
        // The name "-" marks a key computed by a formula rather than supplied by a place. The
        // value is an empty text until SetupKeys or SelectKeyRows fills it in.
        keys_.Add(field, place ? place->FullName() : QStringLiteral("-"), TMValue(QString()));
    }
    InstallKeyFilter();
}

void TMasGrid::InstallKeyFilter()
{
    // Without keys there is nothing to filter by; AddPlaceKey calls again once it has added one.
    if (keyFilter_ || keys_.Count() == 0) return;
    auto filter = std::make_unique<TKeyFilter>(keys_);
    filter->SetDataSet(&Table());
    // The name is copied first because the order of evaluating arguments is not fixed: the pointer
    // could already be moved from when the name is read.
    const QString name = filter->Name;
    keyFilter_ = static_cast<TKeyFilter*>(Table().CodeFilters.Add(name, std::move(filter)));
}

void TMasGrid::ApplyKeyFilter()
{
    if (!keyFilter_) return;
    keys_.ServerKind = Table().TblInfo().EffectiveServerKind();
    Table().UpdateFiltered();
}

bool TMasGrid::SetupKeys()
{
    // The first run assigns the values directly and filters once at the end; later runs go through
    // BuildKeyFilter, which also rewrites the rows. The flag is set before any formula is
    // evaluated, so a failed first run still counts as the first.
    const bool first = !keysSetUp_;
    keysSetUp_ = true;
    BuildKeys();
    bool restricted = false;
    bool ok = true;
    for (int i = 0; i + 1 < keyLines_.size(); i += 2) {
        const QString field = keyLines_[i].trimmed();
        TMValue value;
        try {
            KeyEvaluator().CalcText(keyLines_[i + 1]);
            value = evaluator_->Result.Value();
        } catch (const EAbort&) {
            // A formula that fails costs only its own key: the remaining lines are still
            // evaluated, and the result reports the failure.
            ok = false;
            continue;
        } catch (const std::exception& e) {
            ShowAppException(e);
            ok = false;
            continue;
        }
        if (SetRestrictionKey(field, value.AsString()) >= 0) {
            restricted = true;
            continue;
        }
        const int k = keys_.KeyFields.indexOf(field);
        if (k < 0) continue;
        if (first) {
            // The keys the form starts with select the rows; no row is rewritten.
            keys_.Values[size_t(k)] = value;
            keys_.KeyValues[k] = value.AsString();
        } else {
            // BuildKeyFilter stands on the left so that it runs even after an earlier key has
            // failed.
            ok = BuildKeyFilter(k, value) && ok;
        }
    }
    if (first) ApplyKeyFilter();
    if (restricted) ApplyRestriction();
    return ok;
}

bool TMasGrid::BuildKeyFilter(int index, const TMValue& value)
{
    if (index < 0 || index >= keys_.Count()) return false;
    // The type is compared too, so going from the text "5" to the number 5 counts as a change,
    // which matters because the SQL literal and the record test depend on the type.
    if (MValuesEqual(keys_.Values[size_t(index)], value) && keys_.Values[size_t(index)].Type() == value.Type()) return true;
    // A closed grid has no rows to rewrite, so only the key itself changes.
    TXTable* rows = Active() ? &Table() : nullptr;
    const bool done = keys_.SetKey(index, value, rows);
    // The filter follows only when the key was taken; after a refusal the rows are still selected
    // by the old value.
    if (done) ApplyKeyFilter();
    return done;
}

void TMasGrid::KeyPlaceChanged(TMesto& place)
{
    BuildKeys();
    const QString name = place.FullName();
    // The loop does not stop at the first match, as one place may supply several key fields.
    for (int i = 0; i < keys_.Count(); ++i)
        if (keys_.KeyPlaces[i].compare(name, Qt::CaseInsensitive) == 0) BuildKeyFilter(i, place.Value);
}

void TMasGrid::SelectKeyRows()
{
    // The first run of SetupKeys also assigns values without rewriting rows, so it can stand in
    // for the work below.
    if (!keysSetUp_) {
        SetupKeys();
        return;
    }
    BuildKeys();
    bool changed = false;
    for (int k = 0; k < keys_.Count(); ++k) {
        TMValue value;
        TMesto* place = nullptr;
        if (array_ && keys_.KeyPlaces[k] != u"-") {
            const int saved = array_->GetPos();
            place = array_->FindMesto(keys_.KeyPlaces[k]);
            array_->SetPos(saved);
        }
        // The place's value is used directly; a key marked "-", or one whose place is no longer
        // found, falls back to its formula.
        if (place) {
            value = place->Value;
        } else {
            int line = -1;
            for (int i = 0; i + 1 < keyLines_.size() && line < 0; i += 2)
                if (keyLines_[i].trimmed().compare(keys_.KeyFields[k], Qt::CaseInsensitive) == 0) line = i;
            // A key from AddPlaceKey need not have a formula line; without a place it then keeps
            // its present value.
            if (line < 0) continue;
            try {
                KeyEvaluator().CalcText(keyLines_[line + 1]);
                value = evaluator_->Result.Value();
            } catch (const EAbort&) {
                continue;
            } catch (const std::exception& e) {
                ShowAppException(e);
                continue;
            }
        }
        if (MValuesEqual(keys_.Values[size_t(k)], value) && keys_.Values[size_t(k)].Type() == value.Type()) continue;
        // Written straight into keys_ instead of through SetKey, which would carry the new value
        // into the rows. The filter is applied once, after all keys are done.
        keys_.Values[size_t(k)] = value;
        keys_.KeyValues[k] = value.AsString();
        changed = true;
    }
    if (changed) ApplyKeyFilter();
}

void TMasGrid::AddPlaceKey(const QString& field, TMesto& place)
{
    // The keys from the lines have to exist first, or the test for a field already present would
    // miss them.
    BuildKeys();
    if (field.trimmed().isEmpty() || keys_.KeyFields.contains(field, Qt::CaseInsensitive)) return;
    keys_.Add(field, place.FullName(), place.Value);
    // Needed when the key lines gave no key and therefore no filter; otherwise it does nothing.
    InstallKeyFilter();
    ApplyKeyFilter();
}

// --- opening and the table's events -----------------------------------------------------------

bool TMasGrid::OpenGrid()
{
    if (Active()) {
        TablePanel()->setVisible(true);
        return true;
    }
    // Whether the opening succeeded is judged afterwards by Active(), so an EAbort ends it without
    // a message and any other error is shown first. GridSetup runs before the table opens,
    // GridFilled once it is open and hooked.
    try {
        if (TfAlias().isEmpty()) throw ETfError(12010);
        if (!keysSetUp_) SetupKeys();
        GetSaveTable().GridSetup(TfInfo().TblAlias, this);
        SetActive(true);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (!Active()) {
        TablePanel()->setVisible(false);
        return false;
    }
    // The literals of the key filter follow the server of the opened table.
    if (keys_.ServerKind != Table().TblInfo().EffectiveServerKind()) ApplyKeyFilter();
    HookTable();
    // An error here is shown, but the grid is already open and stays so, and the result is still
    // true.
    try {
        GetSaveTable().GridFilled(TfInfo().TblAlias, this);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    TablePanel()->setVisible(true);
    return true;
}

void TMasGrid::SetGridActive(bool active)
{
    if (active) OpenGrid();
    else SetActive(false);
}

void TMasGrid::ShowGridInner()
{
    TablePanel()->setVisible(true);
    Grid().setVisible(true);
}

void TMasGrid::HookTable()
{
    // A second pass would save the grid's own handlers as the kept ones, and RowsWritten would
    // then call itself without end.
    if (hooked_) return;
    hooked_ = true;
    TXTable& table = Table();
    keptAfterPost_ = table.XAfterPost;
    keptAfterDelete_ = table.XAfterDelete;
    table.XAfterPost = [this](TDataSet& ds) { RowsWritten(keptAfterPost_, ds); };
    table.XAfterDelete = [this](TDataSet& ds) { RowsWritten(keptAfterDelete_, ds); };
    // A new row starts with the values of the keys that select the grid's rows, so that it
    // stays one of them; the table's own new-record handler runs after and may change them.
    TDataSetNotify keptNewRecord = table.XOnNewRecord;
    // The previous handler is captured by value, so it lives as long as the new one.
    table.XOnNewRecord = [this, keptNewRecord](TDataSet& ds) {
        FillNewRowKeys(ds);
        if (keptNewRecord) keptNewRecord(ds);
    };
}

void TMasGrid::FillNewRowKeys(TDataSet& ds)
{
    for (int i = 0; i < keys_.Count(); ++i) {
        const TMValue& value = keys_.Values[size_t(i)];
        // An empty key leaves the field as it is, for the table's own handler or the user to fill.
        if (value.IsNullOrEmpty()) continue;
        if (TField* f = ds.FindField(keys_.KeyFields[i])) SetFieldValue(*f, value, true);
    }
}

void TMasGrid::RowsWritten(const TDataSetNotify& kept, TDataSet& dataSet)
{
    // The totals come before the kept handler, which thus finds them up to date in the array
    // unless a form lock has put them off.
    UpdateTotals();
    if (kept) kept(dataSet);
    // A local temporary copy is this grid's own: the other grids show the server's rows.
    if (array_ && !Table().FUseTempCargo) array_->RefreshGrids(Table().TblAlias(), &Table());
}

void TMasGrid::UpdateTotals()
{
    if (totals_.empty() || !array_) return;
    QObject* form = OwnerForm();
    // While a procedure runs for the form the totals wait for its end, and are computed once.
    if (form && GetLockForms().Defer(form, this, [this](QObject*) { UpdateTotals(); })) return;
    if (!Active()) return;
    const bool changed = ComputeGridTotals(Table(), totals_, *array_, PlaceForm(), array_->InStore);
    // While the array is in store, changed totals are flagged on it in StoreTotalsChanged.
    if (changed && array_->InStore) array_->StoreTotalsChanged = true;
}

void TMasGrid::FocusChanged(QWidget* from, QWidget* to)
{
    // Only a move from the grid or one of its children to something outside counts as leaving. A
    // null target, as when the application loses the focus, counts too; moving between the grid's
    // own children does not.
    if (!from || (from != this && !isAncestorOf(from))) return;
    if (to && (to == this || isAncestorOf(to))) return;
    UpdateTotals();
}

// --- notices --------------------------------------------------------------------------------

intptr_t TMasGrid::GetFormMessage(TGetFormMsg& msg)
{
    if (msg.Msg == gmPlaceNotice) return PlaceChanged(NoticeFlag(msg), NoticeName(msg));
    return 0;
}

intptr_t TMasGrid::PlaceChanged(uint8_t flag, const QString* name)
{
    if (flag != 1 || !name || !array_) return 0;
    QString n = *name;
    const int saved = array_->GetPos();
    TMesto* place = array_->FindMesto(n);
    array_->SetPos(saved);
    if (!place) return 0;
    // A notice about the grid's own place says nothing about its keys.
    if (place == place_) return 0;
    // Two routes follow: keys supplied by the place itself are updated here, then the formulas
    // that use its name below. A key already updated here is not rewritten by SetupKeys if its
    // value comes out the same.
    KeyPlaceChanged(*place);
    n = place->Names().FullName();
    if (!evaluator_) return 0;
    auto* constant = dynamic_cast<TEvIdConst*>(evaluator_->FindId(n));
    // The formulas may know the place by its full name or by the name the notice carried, so both
    // are tried. When neither is a constant of the evaluator, no formula depends on the place.
    if (!constant) constant = dynamic_cast<TEvIdConst*>(evaluator_->FindId(*name));
    if (!constant) return 0;
    try {
        constant->SetValue(Number_Value(array_->GetMesto(n).Value));
    } catch (const std::exception& e) {
        ShowAppException(e);
        return 0;
    }
    SetupKeys();
    UpdateTotals();
    return 0;
}

// --- quick search ---------------------------------------------------------------------------

// The index fields before the search field (fixed by the restriction's values or the grid's
// keys), and the search field itself.
QStringList TMasGrid::SearchKeyFields(QString* searchField)
{
    searchField->clear();
    QStringList fixed;
    TXTable& table = Table();
    const TRestrictInfo& r = table.RestrictInfo;
    // With an index on A, B, C, where A is restricted and B is a grid key, the result is A, B and
    // the search field is C. When every index field is fixed, the search field stays empty.
    for (const QString& f : table.IndexFields()) {
        bool isKey = keys_.KeyFields.contains(f, Qt::CaseInsensitive);
        for (int i = 0; i < std::min(r.NumKeyVals, int(TRestrictInfo::kMaxKeys)) && !isKey; ++i)
            isKey = r.KeyField[i].trimmed().compare(f, Qt::CaseInsensitive) == 0;
        if (!isKey) {
            *searchField = f;
            break;
        }
        fixed << f;
    }
    return fixed;
}

bool TMasGrid::CanPrefixFind()
{
    // Cleared first, so that a failed test leaves no field of an earlier search behind; FindRecord
    // refuses to work without it.
    PrefixField = nullptr;
    if (!Active()) return false;
    QString name;
    SearchKeyFields(&name);
    TField* field = name.isEmpty() ? nullptr : Table().FindField(name);
    if (field && field->DataType() == ftString) PrefixField = field;
    return PrefixField != nullptr;
}

bool TMasGrid::FindRecord(const QString& text, int length)
{
    if (!Active() || !PrefixField) return false;
    TXTable& table = Table();
    // A pending edit is posted before the key is entered; if the table is still not browsing
    // afterwards, the search is given up.
    if (table.State() == dsEdit || table.State() == dsInsert) table.Post();
    if (table.State() != dsBrowse) return false;
    QString name;
    const QStringList fixed = SearchKeyFields(&name);
    // From here the assignments to fields build the search key and do not edit the current row.
    table.SetKey();
    int used = 0;
    try {
        const TRestrictInfo& r = table.RestrictInfo;
        for (const QString& f : fixed) {
            QString value;
            bool found = false;
            // Counting down makes the highest slot win if a field is named twice. A restriction
            // value also takes precedence over a grid key of the same field.
            for (int i = std::min(r.NumKeyVals, int(TRestrictInfo::kMaxKeys)) - 1; i >= 0 && !found; --i)
                if (r.KeyField[i].trimmed().compare(f, Qt::CaseInsensitive) == 0) {
                    value = r.KeyVal[i];
                    found = true;
                }
            const int k = keys_.KeyFields.indexOf(f);
            TField& field = table.FieldByName(f);
            if (found) field.SetAsString(value);
            else if (k >= 0) SetFieldValue(field, keys_.Values[size_t(k)]);
            ++used;
        }
    } catch (const std::exception& e) {
        // Leaves key entry before the message box appears, so the table is back to browsing while
        // the user reads it.
        table.Cancel();
        ErrorBox(TtMsg::Text(TtMsg::KeyRestrictionError), ExceptionText(e), true);
        // The search ends here: the retry in the other case would only say it again.
        throw EAbort();
    }
    if (text.isEmpty()) PrefixField->Clear();
    else PrefixField->SetAsString(text);
    // Only the fixed fields and the search field take part: with two fixed fields the count is 3,
    // and later index fields are ignored.
    table.KeyFieldCount = used + 1;
    table.GotoNearest();
    if (table.Eof() || table.IsEmpty()) return false;
    // The nearest row need not match, so its beginning is compared, with case: for "Iva" and
    // length 3, "Ivanov" is a hit and "Ivlev" is not.
    return PrefixField->AsString().left(length) == text.left(length);
}
