// Building an array of common places for a table, loading it from a record, emptying it, and
// the check of the record the array posts.

#include "tableforms/mesto.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "tableforms/places_messages.h"
#include "tableforms/standard_register.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSet>

namespace {

const QString& FreeGroup()
{
    static const QString group = QStringLiteral("_FIELDS");
    return group;
}

// The base place of a free place by the kind of its field or column: none for a large
// object other than text.
QString FreeBaseOf(int kind, int subType)
{
    // Kind 4 gets a base place only with sub-type 133. An empty result does not stop the caller:
    // AddFree still makes the place, only without a base to take its value type and actions from.
    switch (kind) {
    case 0: return QStringLiteral("PLNUM");
    case 1: return QStringLiteral("PLTEXT");
    case 2: return QStringLiteral("PLDATE");
    case 3: return QStringLiteral("PLBOOL");
    case 4: return subType == 133 ? QStringLiteral("PLTEXT") : QString();
    default: return QString();
    }
}

// One build: the register it copies from and the fields already told about.
struct TBuild {
    TMasOb& array;
    const TTblInfo& info;
    // Held for the whole build, so the register cannot go away while NamedField works with places
    // it found there.
    std::shared_ptr<TMasObRee> ree;
    // Holds field names. A field can be met twice, in FieldPass and again under a column in
    // ColumnPass, and its wrong place name is told once per build.
    QSet<QString> reported;

    void EnsureFreeGroup()
    {
        if (!array.FindGroup(FreeGroup())) array.AddGroup(new TMGroup(FreeGroup(), PlaceMessage(PlaceText::FreeFieldsCaption)));
    }

    TMesto* FindByFullName(const QString& fullName)
    {
        // A place outside any group has no "@" in its name: FindMesto would not take it.
        if (fullName.contains(u'@')) return array.FindMesto(fullName);
        // The walk uses the array's own iterator, so the position is put back afterwards; a caller
        // in the middle of Next would otherwise lose its place.
        const int saved = array.GetPos();
        array.First(QString());
        TMesto* found = nullptr;
        while (TMesto* place = array.Next(QString()))
            if (place->FullName() == fullName) {
                found = place;
                break;
            }
        array.SetPos(saved);
        return found;
    }

    // The field name serves as name, field name and formula name. A field Sum becomes the place
    // _FIELDS@SUM, with Sum kept in its given case as field and formula name. If the key is taken
    // already, AddMesto keeps the place the array has.
    void AddFree(const QString& base, const QString& name, const QString& caption)
    {
        EnsureFreeGroup();
        array.AddMesto(new TMesto(TMName(base, name, name, caption, FreeGroup(), QString(), name), 0, 0));
    }

    // A field that names its place: the register's place (or a stored one) under the field.
    void NamedField(const TTblField& field)
    {
        // Set only when the place came from the store: that reference belongs to this method and
        // is released at the end. A place found in the register is borrowed and must not be
        // released.
        TMesto* stored = nullptr;
        const TMesto* found = ree->FindMesto(field.ElementName);
        if (!found) found = stored = GetMBases().LoadStoredMesto(field.ElementName);
        if (!found) {
            if (reported.contains(field.FieldName)) return;
            reported.insert(field.FieldName);
            GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(),
                                 PlaceMessage(PlaceText::WrongPlaceHead) + u'"' + field.FieldName + u'"' +
                                     PlaceMessage(PlaceText::WrongPlaceMiddle) + u'"' + field.ElementName + u'"',
                                 mbOK, mrOk);
            return;
        }
        // The array has the place already when the register copy brought it in or an earlier field
        // named it. Only field, caption and flags are then replaced, so of two fields naming one
        // place the later one gets it.
        if (TMesto* own = FindByFullName(found->FullName())) {
            own->FieldName = field.FieldName;
            own->Caption = field.Caption;
            own->Flags = found->Flags;
        } else {
            // The register is shared by every build: the copy takes the field, never the register.
            auto* copy = new TMesto(*found);
            copy->FieldName = field.FieldName;
            copy->Caption = field.Caption;
            array.AddMesto(copy);
        }
        // Must stay after the last use of `found`, which points at the same object when the place
        // came from the store.
        if (stored) stored->Release();
    }

    void FieldPass()
    {
        for (int i = 0; i < info.Fields.Count(); ++i) {
            const TTblField& field = *info.Fields.GetItem(i);
            if (field.ElementName.trimmed().isEmpty())
                AddFree(FreeBaseOf(field.Kind, field.SubType), field.FieldName,
                        field.Caption.isEmpty() ? field.FieldName : field.Caption);
            else
                NamedField(field);
        }
    }

    // Kind 0 is a column over a field, looked up by alias and then by field name; other kinds are
    // calculated columns, typed by CalcType and named by CalcFieldName.
    void Column(const TTfColumn& column)
    {
        const TTblField* field = nullptr;
        if (column.Kind == 0) {
            field = info.FindField(column.FieldAlias);
            if (!field) field = info.FindFieldByName(column.FieldAlias);
        }
        // Such a place takes its caption from the field again: the column title reaches only
        // places of the free group.
        if (column.Kind == 0 && field && !field->ElementName.trimmed().isEmpty()) {
            NamedField(*field);
            return;
        }
        EnsureFreeGroup();
        // A field column whose field the description does not have makes no place; `field` is used
        // unchecked for kind 0 below.
        if (column.Kind == 0 && !field) return;
        const QString base = column.Kind == 0 ? FreeBaseOf(field->Kind, field->SubType) : FreeBaseOf(column.CalcType, 0);
        const QString name = column.Kind == 0 ? field->FieldName : column.CalcFieldName;
        if (name.trimmed().isEmpty()) return;
        // FieldPass has usually made this place. The column then changes its caption only, so a
        // field Sum under a column titled Amount stays _FIELDS@SUM and is shown as Amount.
        if (TMesto* own = array.FindMesto(FreeGroup() + u'@' + name)) {
            own->FieldName = name;
            own->Caption = column.ColTitle;
            return;
        }
        AddFree(base, name, column.ColTitle);
    }

    void ColumnPass()
    {
        // If the form cannot be loaded, the build goes on with the places it has. EAbort ends the
        // pass quietly, other exceptions are shown first.
        TTfInfo form;
        try {
            GetTfMan()->LoadInfo(array.FormAlias, form, false, true);
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return;
        }
        for (int i = 0; i < form.Columns.Count(); ++i) {
            // Caught per column, so that one failing column does not cost the places of those
            // after it.
            try {
                Column(*form.Columns.GetItem(i));
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        }
    }
};

bool NoTableForm(const QString& alias)
{
    // The alias may also hold the message text that stands for "no table form"; it must not reach
    // LoadInfo as an alias.
    const QString a = alias.trimmed();
    return a.isEmpty() || a == PlaceMessage(PlaceText::NoTableForm);
}

}  // namespace

void TMasOb::Build(const TTblInfo& info, int flags)
{
    // Empties TableInfo as well, so `info` must not be the array's own TableInfo, which GetTblInfo
    // can return. The bound data set stays.
    Clear(false);
    TBuild build{*this, info, StandardRegister(), {}};
    build.ree->ShareGroups(*this);
    // Flags 0 takes the grid and command places, mbDataPlaces the data places, mbNoRegister none.
    // With both flags (3) mbDataPlaces wins and the data places are taken.
    if ((flags & mbDataPlaces) || !(flags & mbNoRegister)) {
        const bool data = flags & mbDataPlaces;
        const QString& type = info.TableType;
        for (const Entry& e : build.ree->places_) {
            const TMesto& place = *e.place;
            // A blank type fits every table; otherwise the types must agree exactly, case
            // included.
            if (!place.TableType.trimmed().isEmpty() && place.TableType != type) continue;
            if (place.IsDataPlace() != data) continue;
            AddMesto(new TMesto(place));
        }
    }
    // The register's places must be in before this pass, so that a field naming one is bound to
    // it. Columns come last because their titles replace the captions the free places got from the
    // fields.
    build.FieldPass();
    if (!(flags & mbNoColumns) && !NoTableForm(FormAlias)) build.ColumnPass();
    // Assigned last: if a pass throws, the description stays empty as Clear left it.
    TableInfo.Assign(info);
}

void TMasOb::BuildSmart(const QString& tableAlias, int flags)
{
    if (!tableAlias.trimmed().isEmpty()) {
        TTblInfo info;
        bool read = false;
        try {
            read = GetTblMan()->GetTblInfo(tableAlias, info);
        } catch (const std::exception&) {
            // Whatever kept the description away, the caller hears which table it was.
            read = false;
        }
        if (!read) throw Exception(PlaceMessage(PlaceText::CannotOpenTable) + tableAlias);
        Build(info, flags);
        return;
    }
    if (!DataSet) throw Exception(PlaceMessage(PlaceText::BuildSmartNoTable));
    auto* table = dynamic_cast<TXTable*>(DataSet);
    if (!table) throw Exception(PlaceMessage(PlaceText::BuildSmartNoXTable));
    Build(table->TblInfo(), flags);
}

void TMasOb::LoadSmart(TXTable* table, int flags)
{
    if (!table) table = dynamic_cast<TXTable*>(DataSet);
    if (!table) throw Exception(PlaceMessage(PlaceText::LoadSmartNoTable));
    if (table != DataSet) SetDataSet(table);
    // Built only while the array holds neither places nor groups. A later call with another table
    // keeps the places and only loads its record; call Clear first to have them rebuilt.
    if (!HasPlaces()) Build(table->TblInfo(), flags | mbNoColumns);
    if (!(flags & mbNoLoad)) LoadFromTable(&table->TblInfo(), table);
}

void TMasOb::BuildForTable(const TTblInfo& info, bool dataOnly)
{
    // `dataOnly` gives 2 | 4 = 6, no register places at all; otherwise the flags are 4 and the
    // register's grid and command places come in.
    Build(info, (dataOnly ? mbNoRegister : 0) | mbNoColumns);
}

void TMasOb::BuildAndLoad(const TTblInfo& info, TDataSet* dataSet)
{
    BuildForTable(info, false);
    LoadFromTable(&info, dataSet);
}

void TMasOb::AddStandardPlaces(const QString& tableType)
{
    // Nothing is cleared here: places the array holds stay, and AddMesto keeps them where a
    // register place has the same key.
    const std::shared_ptr<TMasObRee> ree = StandardRegister();
    ree->ShareGroups(*this);
    for (const Entry& e : ree->places_) {
        const TMesto& place = *e.place;
        if (!place.IsDataPlace()) continue;
        if (!place.TableType.trimmed().isEmpty() && place.TableType != tableType) continue;
        AddMesto(new TMesto(place));
    }
}

void TMasOb::AddTypePlaces(const QString& tableType)
{
    const QString type = tableType.trimmed();
    // A blank type would match every blank-typed place of the register in the comparison below.
    if (type.isEmpty()) return;
    const std::shared_ptr<TMasObRee> ree = StandardRegister();
    ree->ShareGroups(*this);
    // FindMesto in the loop moves the iterator, so it is saved for a caller that is iterating.
    const int saved = GetPos();
    for (const Entry& e : ree->places_) {
        const TMesto& place = *e.place;
        if (place.TableType.trimmed().compare(type, Qt::CaseInsensitive) != 0) continue;
        // Spares the copy for a key already held. A place outside any group has no "@" and is not
        // found this way; for it AddMesto keeps the array's own.
        if (FindMesto(place.FullName())) continue;
        AddMesto(new TMesto(place));
    }
    SetPos(saved);
}

void TMasOb::BuildStandard(const TTblInfo& info)
{
    AddStandardPlaces(info.TableType);
    TableInfo.Assign(info);
}

void TMasOb::Clear(bool freeDataSet)
{
    DropAll();
    if (freeDataSet) {
        // The member is nulled before the delete, so code that runs during the destruction finds
        // no data set here instead of one half gone.
        TDataSet* dataSet = DataSet;
        DataSet = nullptr;
        delete dataSet;
    }
    TableInfo.Clear();
    Changed = 0;
}

void TMasOb::ClearValues()
{
    for (const Entry& e : places_) {
        TMesto& place = *e.place;
        if (!place.IsDataPlace()) continue;
        TMValue empty;
        // The type survives: an emptied number is still a number. The value is assigned directly,
        // not through SetValue, so neither control nor form is told.
        empty.EmptyOfType(place.Value.Type());
        place.Value = empty;
    }
    Changed = 0;
}

const TTblInfo* TMasOb::GetTblInfo() const
{
    // The pointer leads into the table or into this array and is good only as long as that object
    // lives; Clear empties the array's own description.
    if (auto* table = dynamic_cast<TXTable*>(DataSet)) return &table->TblInfo();
    if (!places_.empty() && !TableInfo.Alias.trimmed().isEmpty()) return &TableInfo;
    return nullptr;
}

void TMasOb::CheckBeforePost(TDataSet& dataSet)
{
    // The checks run in this order and each refusal is an exception, so returning normally means
    // the record may be posted.
    if (SavedBeforePost) SavedBeforePost(dataSet);
    if (dataSet.OnFilterRecord) {
        // Starts as accepted: a handler that leaves the flag alone lets the record through.
        bool accept = true;
        dataSet.OnFilterRecord(dataSet, accept);
        if (!accept) throw Exception(PlaceMessage(PlaceText::FilterRefused));
    }
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    const TRestrictInfo& restriction = table->RestrictInfo;
    if (restriction.NumKeyVals > 0 && restriction.CheckPrefix) {
        // Only the last key value in use is compared, as a prefix: key 12 accepts 1234 and refuses
        // 134. A text shorter than the key is refused too.
        const int last = std::min(restriction.NumKeyVals, int(TRestrictInfo::kMaxKeys)) - 1;
        const QString& key = restriction.KeyVal[last];
        const QString text = table->FieldByName(restriction.KeyField[last]).AsString();
        if (text.left(key.size()) != key) throw Exception(PlaceMessage(PlaceText::KeyRefused));
    }
    if (table->FXFiltered && !table->Filter().trimmed().isEmpty()) {
        // The places were stored into the record just before the post: the record holds what
        // they store (binary places included), judged by the rules of the table's Filter.
        const uint8_t changed = Changed;
        // Changed is put back on both ways out, so judging the filter never alters the store flag,
        // even when it throws.
        bool passes = false;
        try {
            passes = RecordMatchesFilter(*table, table->Filter(), table->FilterOptions);
        } catch (...) {
            Changed = changed;
            throw;
        }
        Changed = changed;
        if (!passes) throw Exception(PlaceMessage(PlaceText::FilterExprRefused));
    }
}
