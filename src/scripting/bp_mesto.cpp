/*
 * Connects the places of a TMasOb to the names a procedure uses. AddMestoNames walks the array and
 * hangs variables and properties on a script object; each of these later reaches its place through
 * a TMestoRef, which looks it up again on every use. Reads and writes of the bare name go straight
 * to the place's value, while the methods Find and SetValue also work on the array's data set.
 * Both ways of writing share AssignPlaceValue.
 */
#include "scripting/bp_mesto.h"

#include "formula/number_value.h"
#include "platform/db/dataset.h"
#include "scripting/dataset_messages.h"
#include "scripting/func_error.h"
#include "tableforms/mas_ob.h"

namespace {

BP_MestoCls& PlaceObjectOf(TClsObject* object)
{
    // A null object fails the cast too, so it raises the same error as an object of another class.
    auto* place = dynamic_cast<BP_MestoCls*>(object);
    if (!place) throw FuncUnknownObjError(-1);
    return *place;
}

// The argument as a place's value: Nothing cannot be one.
xVar PlaceArgument(TValueList& args)
{
    const xVar v = args.Item(0).GetValue();
    if (!v.IsAssigned()) throw FuncEmptyError(-1);
    return v;
}

class Exec_MestoFind : public TFunction {
public:
    Exec_MestoFind() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject* object) override { Find(args, object); }
    // Ours: the search answers whether a row was found.
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override { result = xVar(Find(args, object)); }

private:
    static bool Find(TValueList& args, TClsObject* object)
    {
        BP_MestoCls& self = PlaceObjectOf(object);
        TMesto& place = self.Ref.Place();
        TDataSet* ds = self.Ref.Array().DataSet;
        const QString text = args.Item(0).GetValue().AsString();
        // Cleared before the checks, so a search that raises on a closed data set does not leave
        // the previous answer in Found.
        self.Found = false;
        if (!ds || !ds->Active()) throw Exception(DataSetMessage(DataSetMsg::Closed));
        // A place without a field of the data set has nothing to search: not found.
        TField* field = place.FieldName.trimmed().isEmpty() ? nullptr : ds->FindField(place.FieldName);
        if (field) self.Found = ds->Locate(field->FieldName(), Variant(text), 0);
        return self.Found;
    }
};

class Exec_SetValue : public TFunction {
public:
    Exec_SetValue() : TFunction(1, DataSetMessage(DataSetMsg::SetValue)) {}
    void Execute(TValueList& args, TClsObject* object) override
    {
        BP_MestoCls& self = PlaceObjectOf(object);
        TMesto& place = self.Ref.Place();
        TMasOb& array = self.Ref.Array();
        // A place whose type has this bit is left alone silently: the argument is not even checked
        // for Nothing.
        if (place.Value.Type() & vtSpecial0) return;
        AssignPlaceValue(place, PlaceArgument(args));
        TDataSet* ds = array.DataSet;
        // The low byte is compared, so bits above it do not hide a vtBlob. A blob, a place without
        // a field name or a closed data set changes only the place's value.
        if ((place.Value.Type() & 0xFF) != vtBlob && !place.FieldName.trimmed().isEmpty() && ds && ds->Active()) {
            // Edit is called only from another state, so a row being edited or inserted goes on;
            // nothing here posts it.
            if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
            array.StoreToField(place);
        }
        place.ValueChanged();
    }
};

class BP_MestoFound : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override { value = xVar(PlaceObjectOf(object).Found); }
};

}  // namespace

TMestoRef::TMestoRef(TMasOb* array, const TMesto& place) : array_(array->Guard()), fullName_(place.FullName()) {}

TMasOb& TMestoRef::Array() const
{
    // The lock ends with this call and does not keep the array alive afterwards, so callers use
    // the reference at once and do not store it.
    const std::shared_ptr<TMasOb*> array = array_.lock();
    if (!array) throw FuncError(DataSetMessage(DataSetMsg::PlaceGone), -1);
    return **array;
}

TMesto& TMestoRef::Place() const
{
    TMesto* place = Array().FindMesto(fullName_);
    if (!place) throw FuncError(DataSetMessage(DataSetMsg::PlaceGone), -1);
    return *place;
}

void BP_MestoProp::Get(TClsObject*, xVar& value)
{
    value = xVar(Number_Value(Ref.Place().Value));
}

void BP_MestoProp::Set(TClsObject*, const xVar& value)
{
    if (!value.IsAssigned()) throw FuncEmptyError(-1);
    TMesto& place = Ref.Place();
    AssignPlaceValue(place, value);
    place.ShowValue();
}

BP_MestoCls::BP_MestoCls(TMasOb* array, const TMesto& place) : Ref(array, place)
{
    AddMethod(this, QStringLiteral("Find"), new Exec_MestoFind);
    AddMethod(this, QStringLiteral("SetValue"), new Exec_SetValue);
    AddProperty(this, QStringLiteral("Found"), new BP_MestoFound);
}

void AssignPlaceValue(TMesto& place, const xVar& value)
{
    const TMValue v = value.ToNumberValue().GetValue();
    // A blank value takes this branch only for a date place; the whole type is passed on,
    // including bits above the low byte.
    if ((place.Value.Type() & 0xFF) == vtDate && v.IsBlank())
        place.Value.ChangeType(place.Value.Type());
    else
        place.Value.Assign(v);
}

void AddMestoNames(TClsObject* object, TMasOb* array)
{
    if (!object || !array) return;
    // First and Next move the array's own cursor, which other code may be using, so the position
    // is put back after the walk.
    const int position = array->GetPos();
    array->First(QString());
    while (TMesto* place = array->Next(QString())) {
        const TValueType type = place->Value.Type();
        if (type == vtSpecial1) {
            // A grid whose table is closed gets no name at all; opening it later adds none until
            // this function runs again.
            TDataSet* ds = place->GridDataSet();
            if (ds && ds->Active())
                TClsObject::SetVar(object, place->FullName(), xVar(static_cast<TClsObject*>(new BP_MestoDataSet(ds))));
            continue;
        }
        if (type == vtSpecial2) continue;
        TClsObject::SetVar(object, place->FullName(), xVar(static_cast<TClsObject*>(new BP_MestoCls(array, *place))));
        TClsObject::AddProperty(object, place->FullName(), new BP_MestoProp(array, *place));
    }
    array->SetPos(position);
}
