/*
 * Gives scripts an object over a TDataSet, with its navigation, editing, search, filter and fields
 * as methods and properties. The object, its field objects and its properties share one link that
 * holds the data set, the last search answer and a slot for each field. Attach opens the data set
 * and builds the members; Reattach keeps them after a reopening if the field names still match;
 * AsAttached tells whether they are still as built. Field values pass through ReadFieldValue and
 * AssignFieldValue, which convert by field type. A "@Temp" storage object is registered among the
 * global constants under the data set's address until the data set closes.
 */
#include "scripting/bp_dataset.h"

#include "commondb/commondb_seams.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "scripting/bp_mailing.h"
#include "scripting/bp_man.h"
#include "scripting/dataset_messages.h"
#include "scripting/func_error.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_refresh.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <cmath>
#include <iterator>
#include <typeinfo>

namespace {

// The two raisers differ in exception type, not in text: RaiseScript throws a FuncError, which
// AssignFieldValue lets through unchanged, while RaiseGeneral throws a plain Exception.
[[noreturn]] void RaiseGeneral(const char16_t* text) { throw Exception(DataSetMessage(text)); }
[[noreturn]] void RaiseScript(const char16_t* text) { throw FuncError(DataSetMessage(text), -1); }

TDataSetLink& LinkOf(TClsObject* object)
{
    // The cast of a null pointer is null too, so a missing object and an object of another class
    // end in the same error.
    auto* ds = dynamic_cast<BP_DataSet*>(object);
    if (!ds) throw FuncUnknownObjError(-1);
    return *ds->Link;
}

// The bound data set, open or closed; raises "Источник данных закрыт" only when there is
// none (never bound, or freed): what a closed one says to the call is its own.
TDataSet& BoundOf(TClsObject* object)
{
    TDataSet* ds = LinkOf(object).DataSet();
    if (!ds) RaiseGeneral(DataSetMsg::Closed);
    return *ds;
}

bool Editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

QString ArgText(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsString(); }

// A procedure without a value: the data set does it.
template <class F>
class Exec_DataSet : public TFunction {
public:
    // A null description must not reach DataSetMessage, so it becomes an empty string here.
    Exec_DataSet(int params, const char16_t* description, F f)
        : TFunction(params, description ? DataSetMessage(description) : QString()), f_(std::move(f))
    {
    }
    void Execute(TValueList& args, TClsObject* object) override { f_(args, object); }

private:
    F f_;
};

// Exists so that the type of a lambda can be deduced, since it cannot be written out. The caller
// takes ownership of the raw pointer; DataSetMethods wraps it in a T_HRef at once.
template <class F>
TFunction* MakeExec(int params, const char16_t* description, F f)
{
    return new Exec_DataSet<F>(params, description, std::move(f));
}

// A procedure that is one step of the data set.
TFunction* DataSetStep(void (TDataSet::*step)(), const char16_t* description = nullptr)
{
    // Goes through BoundOf and not Open, so a closed data set still receives the call and raises
    // its own error.
    return MakeExec(0, description, [step](TValueList&, TClsObject* o) { (BoundOf(o).*step)(); });
}

// A function of the data set.
template <class F>
class Get_DataSet : public TFunction {
public:
    explicit Get_DataSet(F f) : TFunction(0), f_(std::move(f)) {}
    void GetValue(TValueList&, TClsObject* object, xVar& result) override { result = f_(object); }

private:
    F f_;
};

template <class F>
TFunction* MakeGet(F f)
{
    return new Get_DataSet<F>(std::move(f));
}

// A search: a statement, and (ours) a function answering whether a record was found.
class TFindFunction : public TFunction {
public:
    using TFunction::TFunction;
    // Used as a statement, the search drops its answer here, but Find has already left it in the
    // link for "Found".
    void Execute(TValueList& args, TClsObject* object) override { Find(args, object); }
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override { result = xVar(Find(args, object)); }
    virtual bool Find(TValueList& args, TClsObject* object) = 0;
};

// The value is looked for as text whatever its script type or the field's type, and with no search
// options.
bool LocateText(TDataSet& ds, const QString& fieldName, const xVar& value)
{
    return ds.Locate(fieldName, Variant(value.AsString()), 0);
}

class Exec_DataSetFind : public TFindFunction {
public:
    Exec_DataSetFind() : TFindFunction(2) {}
    bool Find(TValueList& args, TClsObject* object) override
    {
        TDataSetLink& link = LinkOf(object);
        TDataSet& ds = link.Open();
        const QString name = ArgText(args, 0);
        // The name is resolved first so that an unknown one raises its own message before Locate
        // runs. In that case Found keeps the answer of the previous search. Locate then gets the
        // field's own spelling of the name, not the script's.
        TField* field = ds.FindField(name);
        if (!field) RaiseGeneral(DataSetMsg::UnknownField);
        link.Found = LocateText(ds, field->FieldName(), args.Item(1).GetValue());
        return link.Found;
    }
};

class Exec_FieldFind : public TFindFunction {
public:
    Exec_FieldFind() : TFindFunction(1) {}
    bool Find(TValueList& args, TClsObject* object) override
    {
        auto* fieldObject = dynamic_cast<BP_FieldCls*>(object);
        if (!fieldObject) throw FuncUnknownObjError(-1);
        TDataSetLink& link = *fieldObject->Link;
        // The field comes from the object's slot, so the one argument is the value. FieldOf also
        // raises when the data set is closed, before anything is searched.
        TField& field = link.FieldOf(fieldObject->Slot);
        link.Found = LocateText(link.Open(), field.FieldName(), args.Item(0).GetValue());
        return link.Found;
    }
};

// "Found": the answer of the last Find of the object or of one of its fields.
class BP_DataSetFound : public TProperty {
public:
    // Shares ownership of the link, so a field object that a script still holds can answer "Found"
    // after the data-set object is gone.
    explicit BP_DataSetFound(std::shared_ptr<TDataSetLink> link) : link_(std::move(link)) {}
    void Get(TClsObject*, xVar& value) override { value = xVar(link_->Found); }

private:
    std::shared_ptr<TDataSetLink> link_;
};

class BP_DataSetFilter : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override { value = xVar(BoundOf(object).Filter()); }
    void Set(TClsObject* object, const xVar& value) override
    {
        TDataSet& ds = BoundOf(object);
        const QString text = value.AsString();
        // Taken before the change, because SetFilter may fail on the new text or the switching on
        // below may fail after it was accepted; both paths put this text back.
        const QString previous = ds.Filter();
        // Every error of the filter is the procedure's to hear; the data set keeps the
        // filter it had.
        try {
            ds.SetFilter(text);
            // An empty or blank text does not switch filtering on, and one that is already on
            // needs no second switch.
            if (text.trimmed().isEmpty() || ds.Filtered()) return;
            if (auto* table = dynamic_cast<TXTable*>(&ds))
                table->SetXFiltered(true);
            else
                ds.SetFiltered(true);
        } catch (...) {
            // An error while putting the old text back is swallowed, so that the rethrow below
            // still delivers the first error, the one about the script's own filter.
            try {
                ds.SetFilter(previous);
            } catch (...) {
            }
            throw;
        }
    }
};

class BP_DataSetState : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override
    {
        // Reads the link directly, not through BoundOf: without a data set the state is the
        // Unknown text and not an error. A closed data set, or one in a state not listed below,
        // gives the same text.
        const TDataSet* ds = LinkOf(object).DataSet();
        const char16_t* name = DataSetMsg::Unknown;
        if (ds) {
            switch (ds->State()) {
            case dsBrowse: name = DataSetMsg::Browse; break;
            case dsEdit: name = DataSetMsg::Edit; break;
            case dsInsert: name = DataSetMsg::Insert; break;
            default: break;
            }
        }
        value = xVar(DataSetMessage(name));
    }
};

class BP_DataSetTableName : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override
    {
        // Attach adds this property only over a TXTable, but the cast is made at each read against
        // whatever the link holds by then; another kind of data set gives Nothing.
        auto* table = dynamic_cast<TXTable*>(&BoundOf(object));
        value = table ? xVar(table->TableName) : xVar();
    }
};

class BP_DataSetDataBase : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override
    {
        auto* table = dynamic_cast<TXTable*>(&BoundOf(object));
        value = table ? xVar(table->TblInfo().Database) : xVar();
    }
};

// "IsNull" of a field object (ours): the stored value is null, which the value itself does
// not tell (it reads as 0, "", false or the zero date).
class Get_FieldIsNull : public TFunction {
public:
    Get_FieldIsNull() : TFunction(0) {}
    void GetValue(TValueList&, TClsObject* object, xVar& result) override
    {
        auto* fieldObject = dynamic_cast<BP_FieldCls*>(object);
        if (!fieldObject) throw FuncUnknownObjError(-1);
        result = xVar(fieldObject->Link->FieldOf(fieldObject->Slot).IsNull());
    }
};

class BP_FieldsCount : public TProperty {
public:
    explicit BP_FieldsCount(std::shared_ptr<TDataSetLink> link) : link_(std::move(link)) {}
    // Counts the slots of the last Attach and does not ask the data set, so it answers while the
    // data set is closed.
    void Get(TClsObject*, xVar& value) override { value = xVar(int(link_->Slots.size())); }

private:
    std::shared_ptr<TDataSetLink> link_;
};

// Name(i) and Value(i): Nothing for an index out of range and for any failure.
class Get_FieldsItem : public TFunction {
public:
    // One class serves both methods: value false gives the name of a field, true its content.
    Get_FieldsItem(std::shared_ptr<TDataSetLink> link, bool value, const char16_t* description)
        : TFunction(1, DataSetMessage(description)), link_(std::move(link)), value_(value)
    {
    }
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        result = xVar();
        try {
            const xVar arg = args.Item(0).GetValue();
            int slot = -1;
            // Only Value accepts a name. A string that reads as a whole number is taken as an
            // index, so "2" means the second field even if some field is called "2".
            if (value_ && arg.IsString()) {
                bool isNumber = false;
                arg.AsString().trimmed().toInt(&isNumber);
                // A field name (ours; the description promised it): the attached field of
                // that name.
                if (!isNumber) {
                    // The search does not stop at a match, so if two slots match the name the
                    // later one is used.
                    for (std::size_t i = 0; i < link_->Slots.size(); ++i)
                        if (SameName(link_->Slots[i].Name, arg.AsString().trimmed())) slot = int(i);
                    if (slot < 0) return;
                }
            }
            if (slot < 0) {
                // Scripts count from 1 and slots from 0: with 3 fields, 1 to 3 become slots 0 to
                // 2, while 0 and 4 leave the result Nothing.
                const int i = arg.AsInteger();
                if (i < 1 || i > int(link_->Slots.size())) return;
                slot = i - 1;
            }
            // The name comes from the slot, so it needs no open data set; the value below goes
            // through FieldOf and does.
            if (!value_) {
                result = xVar(link_->Slots[std::size_t(slot)].Name);
                return;
            }
            result = ReadFieldValue(link_->FieldOf(slot));
        } catch (const std::exception&) {
            result = xVar();
        }
    }

private:
    std::shared_ptr<TDataSetLink> link_;
    bool value_;
};

class Get_FilterValue : public TFunction {
public:
    Get_FilterValue() : TFunction(1, DataSetMessage(DataSetMsg::FilterValue)) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        // Nothing in a variable reads as an unassigned variable; a computed Nothing is Null.
        xVar v;
        try {
            args.Item(0).GetValue(v);
        } catch (const FuncVarNotAssigned&) {
            v = xVar();
        }
        result = xVar(FilterLiteral(v));
    }
};

}  // namespace

// Link.

TDataSet& TDataSetLink::Open(bool scriptError) const
{
    // An unbound link and a closed data set raise the same message; scriptError only selects the
    // exception type. Callers can use the returned reference without checking it.
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) {
        if (scriptError) RaiseScript(DataSetMsg::Closed);
        RaiseGeneral(DataSetMsg::Closed);
    }
    return *ds;
}

TField& TDataSetLink::FieldOf(int slot, bool scriptError)
{
    // Opening is checked first, so the field list of a closed data set is never consulted. A slot
    // number beyond the list makes at() throw.
    TDataSet& ds = Open(scriptError);
    TSlot& s = Slots.at(std::size_t(slot));
    const TFields& fields = ds.Fields();
    // A data set made its fields anew when it was opened again: the pointer is compared, never
    // followed, until the field at the slot's place is the one kept.
    if (s.Index >= 0 && s.Index < fields.Count() && &fields[s.Index] == s.Field && s.Field->FieldName() == s.Name)
        return *s.Field;
    // The kept place no longer fits, so the field is found by name and remembered anew. If a field
    // was inserted before slot 2's, that slot now points at index 3 but stays slot 2, which is the
    // number its property and field object hold.
    TField* f = ds.FindField(s.Name);
    if (!f) {
        if (scriptError) RaiseScript(DataSetMsg::UnknownField);
        RaiseGeneral(DataSetMsg::UnknownField);
    }
    s.Field = f;
    s.Index = f->Index();
    return *f;
}

// Data-set object.

namespace {

// The methods of every data-set object, made at the first one.
const T_StrRefHashTable<TFunction>& DataSetMethods()
{
    // Built once and shared by every data-set object through a plain pointer. The functions must
    // therefore keep no state of a single object; they find theirs through the object passed to
    // each call.
    static const T_StrRefHashTable<TFunction> methods = [] {
        T_StrRefHashTable<TFunction> m;
        const auto add = [&m](const char* name, TFunction* f) { m.Set(QString::fromLatin1(name), T_HRef<TFunction>(f)); };
        add("Find", new Exec_DataSetFind);
        add("goFirst", DataSetStep(&TDataSet::First, DataSetMsg::GoFirst));
        add("goLast", DataSetStep(&TDataSet::Last, DataSetMsg::GoLast));
        add("goNext", DataSetStep(&TDataSet::Next));
        add("goPrev", DataSetStep(&TDataSet::Prior));
        add("Insert", DataSetStep(&TDataSet::Insert));
        add("Delete", DataSetStep(&TDataSet::Delete));
        // The data set's insert after its last record, never its own append.
        add("Append", MakeExec(0, nullptr, [](TValueList&, TClsObject* o) {
                      TDataSet& ds = BoundOf(o);
                      ds.Last();
                      ds.Insert();
                  }));
        add("Cancel", DataSetStep(&TDataSet::Cancel));
        add("Post", DataSetStep(&TDataSet::Post));
        // Does nothing while a record is being edited or inserted, so the unposted record is not
        // disturbed.
        add("Refresh", MakeExec(0, nullptr, [](TValueList&, TClsObject* o) {
                      TDataSet& ds = BoundOf(o);
                      if (!Editing(ds)) RefreshAnyDataSet(ds);
                  }));
        add("Count", MakeGet([](TClsObject* o) { return xVar(BoundOf(o).RecordCount()); }));
        add("EOF", MakeGet([](TClsObject* o) { return xVar(BoundOf(o).Eof()); }));
        add("BOF", MakeGet([](TClsObject* o) { return xVar(BoundOf(o).Bof()); }));
        // A closed data set raises. An open one without a TTfCom owner, or whose owner has no
        // form, answers false; the order of the tests guards the pointers.
        add("CheckIns", MakeGet([](TClsObject* o) {
                      TDataSet& ds = LinkOf(o).Open();
                      auto* com = dynamic_cast<TTfCom*>(TableOwner(&ds));
                      return xVar(com && com->Form && com->Form->CurrentRowMarked());
                  }));
        add("EMail", MakeExec(4, DataSetMsg::EMail, [](TValueList& args, TClsObject* o) {
                      auto* table = dynamic_cast<TXTable*>(&BoundOf(o));
                      if (!table) RaiseGeneral(DataSetMsg::EMailContext);
                      // Called only for its check: a data set that is no table is refused first,
                      // then a closed table, before any argument is evaluated.
                      LinkOf(o).Open();
                      QStringList texts;
                      for (std::size_t i = 0; i < 4; ++i) texts << ArgText(args, i);
                      CallEMailing(*table, texts);
                  }));
        add("Edit", DataSetStep(&TDataSet::Edit));
        // Takes no argument or one field name, and counts them itself. The name is evaluated
        // before the state is tested, so an error in it is heard even when there is nothing to
        // post. If the named field is empty the record stays in editing.
        add("PostIf", MakeExec(-1, nullptr, [](TValueList& args, TClsObject* o) {
                      if (args.Count() > 1) RaiseParamError();
                      TDataSet& ds = BoundOf(o);
                      const QString name = args.Count() ? ArgText(args, 0) : QString();
                      if (!Editing(ds)) return;
                      if (name.isEmpty() || !ds.FieldByName(name).AsString().isEmpty()) ds.Post();
                  }));
        add("xRefresh", MakeExec(1, DataSetMsg::XRefresh, [](TValueList& args, TClsObject* o) {
                      // A missing or closed data set is passed on as null, not raised as an error,
                      // so the forms named by the argument are still refreshed.
                      TDataSet* ds = LinkOf(o).DataSet();
                      RefreshTableForms(ArgText(args, 0), ds && ds->Active() ? ds : nullptr);
                  }));
        return m;
    }();
    return methods;
}

}  // namespace

BP_DataSet::BP_DataSet()
{
    // These members need no data set yet; the ones that depend on fields are added by Attach.
    ClassMethods = &DataSetMethods();
    AddProperty(this, QStringLiteral("Filter"), new BP_DataSetFilter);
    AddProperty(this, QStringLiteral("State"), new BP_DataSetState);
    AddProperty(this, QStringLiteral("Found"), new BP_DataSetFound(Link));
}

BP_DataSet::~BP_DataSet()
{
    // Objects of the class "SQL" own their query.
    if (ClassName() == QLatin1String("DataSet")) {
        if (TDataSet* ds = DataSet()) {
            // Unbound first, so field objects and properties that outlive this object see no data
            // set instead of a deleted one. Close is called explicitly so that its exceptions can
            // be stopped here; a destructor must not let them out.
            Link->Bind(nullptr);
            try {
                ds->Close();
            } catch (...) {
            }
            delete ds;
        }
    }
}

void BP_DataSet::OpenDataSet()
{
    TDataSet* ds = DataSet();
    if (!ds || ds->Active()) return;
    try {
        // Filtering is switched on before opening, so a filter text set earlier already applies to
        // the first records read.
        ds->SetFiltered(true);
        ds->Open();
    } catch (const Exception& e) {
        throw Exception(DataSetMessage(DataSetMsg::CannotOpenWith) + e.Message());
    } catch (...) {
        RaiseGeneral(DataSetMsg::CannotOpen);
    }
}

void BP_DataSet::Attach()
{
    TDataSet* ds = DataSet();
    // With no data set the object keeps only the members its constructor gave it.
    if (!ds) return;
    OpenDataSet();
    const TFields& fields = ds->Fields();
    Link->Slots.clear();
    Link->Slots.reserve(std::size_t(fields.Count()));
    // Room for the members at once; the field objects of one data set share their "Found",
    // which answers for the data set alone.
    Props.Reserve(Props.Count() + std::size_t(fields.Count()) + 3);
    // The three extra properties above are "Fields", "TableName" and "DataBase"; the one extra
    // variable is "@Temp". Five fields thus make room for 8 more properties and 6 more variables.
    Vars.Reserve(Vars.Count() + std::size_t(fields.Count()) + 1);
    const T_HRef<TProperty> found = std::make_shared<BP_DataSetFound>(Link);
    fieldObjects_.clear();
    fieldObjects_.reserve(std::size_t(fields.Count()));
    for (int i = 0; i < fields.Count(); ++i) {
        TField& f = fields[i];
        // The position in Slots must equal the number given to the property and the field object
        // below, since FieldOf looks the slot up by it.
        Link->Slots.push_back({f.FieldName(), i, &f});
        // Each field name is entered twice: as a property that reads and writes the value, and as
        // a variable that holds the field object with its own Find, IsNull and Found.
        Props.Set(f.FieldName(), std::make_shared<BP_FieldProp>(Link, i));
        const T_HRef<TClsObject> field = std::make_shared<BP_FieldCls>(Link, i, found);
        // Kept as a weak reference, so it does not add to the use count that AsAttached examines.
        fieldObjects_.push_back(field);
        SetVar(this, f.FieldName(), xVar(field));
    }
    // The property list owns this object; the raw pointer is good only while the entry remains.
    // AsAttached compares the generation of Props before it follows the pointer.
    fieldsProp_ = new BP_FieldsProp(Link);
    AddProperty(this, QStringLiteral("Fields"), fieldsProp_);
    if (dynamic_cast<TXTable*>(ds)) {
        AddProperty(this, QStringLiteral("TableName"), new BP_DataSetTableName);
        AddProperty(this, QStringLiteral("DataBase"), new BP_DataSetDataBase);
    }
    AttachStorage();
    // Must come last: the marks have to include the field members and "@Temp", or AsAttached would
    // take the object's own building for a change.
    MarkAttached();
}

bool BP_DataSet::Reattach()
{
    TDataSet* ds = DataSet();
    // The data set must already be open; unlike Attach, this does not open it.
    if (!ds || !ds->Active()) return false;
    const TFields& fields = ds->Fields();
    std::vector<TDataSetLink::TSlot>& members = Link->Slots;
    if (std::size_t(fields.Count()) != members.size()) return false;
    // Names must agree exactly and in order: ID, NAME reopened as NAME, ID gives false. All are
    // compared before any slot is written, so a refusal leaves the link as it was.
    for (int i = 0; i < fields.Count(); ++i)
        if (fields[i].FieldName() != members[std::size_t(i)].Name) return false;
    for (int i = 0; i < fields.Count(); ++i) {
        members[std::size_t(i)].Index = i;
        members[std::size_t(i)].Field = &fields[i];
    }
    // The last answer belonged to the records of the earlier opening.
    Link->Found = false;
    AttachStorage();
    MarkAttached();
    return true;
}

void BP_DataSet::MarkAttached()
{
    attachedVars_ = Vars.Generation();
    attachedProps_ = Props.Generation();
}

bool BP_DataSet::AsAttached() const
{
    // Any difference means the members may carry something a script put there. The data-set object
    // has no Methods of its own when built, since its functions come from ClassMethods.
    if (Vars.Generation() != attachedVars_ || Props.Generation() != attachedProps_ || !Methods.IsEmpty()) return false;
    if (!fieldsProp_ || fieldsProp_->Made()) return false;
    // A field object is untouched when nobody else holds it and its one property is the "Found"
    // from its constructor. A script variable still holding it would raise the count from 2 to 3.
    for (const std::weak_ptr<TClsObject>& weak : fieldObjects_) {
        const T_HRef<TClsObject> field = weak.lock();
        // The one holder besides the lock above: the member variable.
        if (!field || field.use_count() != 2 || !field->Vars.IsEmpty() || !field->Methods.IsEmpty() ||
            field->Props.Count() != 1)
            return false;
    }
    return true;
}

namespace {

// The storage an object's last opening left in its "@Temp", when nothing else holds it or its
// value and nothing was put in it: a new storage would be the same. Null when not.
T_HRef<TClsObject> StorageLeftAsMade(T_StrRefHashTable<TVariable>& vars)
{
    // Reuse is possible only after the closing handler has removed the constant: until then the
    // constant is a further holder of the storage and the count test below fails.
    const T_HRef<TVariable>* temp = vars.Find(u"@Temp");
    if (!temp || !*temp) return nullptr;
    auto* storage = dynamic_cast<BP_Storage*>((*temp)->Value.ObjectPtr());
    if (!storage || !storage->Props.IsEmpty() || !storage->Methods.IsEmpty() || storage->ClassMethods ||
        storage->Vars.Count() != 1)
        return nullptr;
    const T_HRef<TVariable>* value = storage->Vars.Find(u"Value");
    if (!value || !*value || value->use_count() != 1 || (*value)->Value.IsAssigned()) return nullptr;
    T_HRef<TClsObject> held = (*temp)->Value.AsObject();
    // The variable and `held`: no other holder.
    if (held.use_count() != 2) return nullptr;
    return held;
}

}  // namespace

void BP_DataSet::AttachStorage()
{
    TDataSet* ds = DataSet();
    const QString key = DataSetConstKey(ds);
    // A second object over the same open data set finds the storage of the first here, so both
    // share one "@Temp".
    T_HRef<TClsObject> storage = FindDataSetStorage(ds, key);
    if (!storage) {
        T_HRef<TClsObject> left = StorageLeftAsMade(Vars);
        // The static cast relies on StorageLeftAsMade having checked the class. The raw pointer is
        // taken before left is moved from in the next line.
        auto* made = left ? static_cast<BP_Storage*>(left.get()) : new BP_Storage;
        storage = left ? std::move(left) : T_HRef<TClsObject>(made);
        made->Watched.Bind(ds);
        // Saved before the handler is replaced below, so that OnDataSetClose can restore it and
        // call it.
        made->PreviousAfterClose = ds->AfterClose;
        TConstList& constants = BPMan().Constants;
        // An entry can still stand under this key without being this data set's storage. The table
        // holds plain pointers, so the old constant is deleted by hand.
        if (TConst** old = constants.Find(key)) {
            delete *old;
            constants.Remove(key);
        }
        constants.Set(key, new TConst(xVar(storage)));
        // The handler holds the storage weakly, so the data set does not keep it alive.
        std::weak_ptr<TClsObject> weak = storage;
        ds->AfterClose = [weak](TDataSet& dataSet) { BP_Storage::OnDataSetClose(dataSet, weak); };
    }
    // Taken again, the object's members stay as they were: only the value changes.
    if (T_HRef<TVariable>* v = Vars.Find(u"@Temp"); v && *v)
        (*v)->Value = xVar(storage);
    else
        SetVar(this, QStringLiteral("@Temp"), xVar(storage));
}

// The data set of a procedure.

BP_UsedDataSet::BP_UsedDataSet(TDataSet* dataSet)
{
    // The order matters: Attach works on the bound data set and may throw while opening it.
    // Controls are disabled only after that, because the destructor that enables them does not run
    // for a constructor that failed.
    SetDataSet(dataSet);
    Attach();
    if (dataSet) dataSet->DisableControls();
}

BP_UsedDataSet::~BP_UsedDataSet()
{
    // Reads the link again instead of a kept pointer, so a data set freed during the procedure is
    // not touched.
    if (TDataSet* ds = DataSet()) ds->EnableControls();
}

// Fields.

BP_FieldCls::BP_FieldCls(std::shared_ptr<TDataSetLink> link, int slot, T_HRef<TProperty> found)
    : Link(std::move(link)), Slot(slot)
{
    // The methods of every field object, made at the first one.
    static const T_StrRefHashTable<TFunction> methods = [] {
        T_StrRefHashTable<TFunction> m;
        m.Set(QStringLiteral("Find"), T_HRef<TFunction>(new Exec_FieldFind));
        m.Set(QStringLiteral("IsNull"), T_HRef<TFunction>(new Get_FieldIsNull));
        return m;
    }();
    ClassMethods = &methods;
    static const QString foundName = QStringLiteral("Found");
    // Attach passes one property for all fields of a data set; a field object made without it gets
    // its own over the same link. AsAttached relies on this being the only property.
    Props.Set(foundName, found ? std::move(found) : std::make_shared<BP_DataSetFound>(Link));
}

void BP_FieldProp::Get(TClsObject*, xVar& value) { value = ReadFieldValue(Link->FieldOf(Slot)); }

void BP_FieldProp::Set(TClsObject*, const xVar& value)
{
    // The true arguments make a closed data set or a vanished field raise a FuncError here, while
    // reading through Get raises a plain Exception.
    TField& field = Link->FieldOf(Slot, true);
    AssignFieldValue(Link->Open(true), field, value);
}

BP_DataSetFields::BP_DataSetFields(std::shared_ptr<TDataSetLink> link) : Link(std::move(link))
{
    AddProperty(this, QStringLiteral("Count"), new BP_FieldsCount(Link));
    AddMethod(this, QStringLiteral("Name"), new Get_FieldsItem(Link, false, DataSetMsg::FieldsName));
    AddMethod(this, QStringLiteral("Value"), new Get_FieldsItem(Link, true, DataSetMsg::FieldsValue));
}

BP_FieldsProp::BP_FieldsProp(std::shared_ptr<TDataSetLink> link) : link_(std::move(link)) {}

void BP_FieldsProp::Get(TClsObject*, xVar& value)
{
    // Made at the first use, then the same object is returned each time. Once it exists a script
    // may hold it, which is why AsAttached asks Made().
    if (!fields_) fields_ = T_HRef<TClsObject>(new BP_DataSetFields(link_));
    value = xVar(fields_);
}

xVar ReadFieldValue(const TField& field)
{
    // The field's declared type decides the kind of the result; a type not listed raises a script
    // error.
    switch (field.DataType()) {
    case ftString:
    case ftMemo: return xVar(field.AsString());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return xVar(field.AsInteger());
    // Our data layer's 64-bit integers (SQLite's keys): integers while they fit.
    case ftLargeint: return xVar::FromInt64(field.AsLargeInt());
    case ftBoolean: return xVar(field.AsBoolean());
    case ftFloat:
    case ftCurrency: return xVar(field.AsFloat());
    case ftDate:
    case ftTime:
    case ftDateTime: return xVar(field.AsDateTime());
    default: RaiseScript(DataSetMsg::ReadError);
    }
}

namespace {

void StoreValue(TField& field, const xVar& value)
{
    // Nothing clears the field to null before its type is looked at, so this also applies to types
    // that the switch refuses.
    if (!value.IsAssigned()) {
        field.Clear();
        return;
    }
    // ftAutoInc has no case here although ReadFieldValue reads it, so assigning to such a field
    // raises TypeNotWritable.
    switch (field.DataType()) {
    case ftString:
    case ftMemo: field.SetAsString(value.AsString()); break;
    case ftSmallint:
    case ftInteger:
    case ftWord: field.SetAsInteger(value.AsInteger()); break;
    case ftLargeint:
        // A number too large for a script integer, such as 5000000000, comes as a double and is
        // stored as 64 bits. Fractions are rounded, halves away from zero: 2.5 becomes 3 and -2.5
        // becomes -3.
        if (value.IsDouble())
            field.SetValue(QVariant(qlonglong(std::llround(value.AsDouble()))));
        else
            field.SetAsInteger(value.AsInteger());
        break;
    case ftBoolean: field.SetAsBoolean(value.AsBool()); break;
    case ftFloat:
    case ftCurrency: field.SetAsFloat(value.AsDouble()); break;
    case ftDate:
    case ftTime:
    case ftDateTime: field.SetAsDateTime(value.AsDate()); break;
    default: RaiseScript(DataSetMsg::TypeNotWritable);
    }
}

}  // namespace

void AssignFieldValue(TDataSet& ds, TField& field, const xVar& value)
{
    if (!ds.Active()) RaiseScript(DataSetMsg::Closed);
    if (auto* table = dynamic_cast<TXTable*>(&ds); table && table->FViewOnly) RaiseScript(DataSetMsg::ViewOnly);
    // Only an edit begun here is also ended here. If the script is already editing or inserting,
    // the value joins its pending changes and the record stays open for its own Post or Cancel.
    const bool started = ds.State() == dsBrowse;
    if (started) ds.Edit();
    try {
        StoreValue(field, value);
    } catch (...) {
        // Nothing of a refused value stays in a record this assignment began.
        if (started) {
            // A failure of Cancel is swallowed so that the error of the refused value remains the
            // one reported.
            try {
                ds.Cancel();
            } catch (...) {
            }
        }
        // Rethrows the caught error only to sort it by type. The handlers run from the special to
        // the general, and those that convert it all produce a FuncError.
        try {
            throw;
        } catch (const FuncError&) {
            throw;
        } catch (const EXTableInternal& e) {
            // A check that would have asked the user: the procedure stops with the table's
            // message instead of going on with the field unchanged.
            const QString text = CheckErrorText(e);
            throw FuncError(text.isEmpty() ? DataSetMessage(DataSetMsg::ChangeError)
                                           : DataSetMessage(DataSetMsg::ChangeError) + QStringLiteral(":\n") + text,
                            -1);
        } catch (const EDatabaseError& e) {
            // Exactly the base class gives the general change message; a class derived from it
            // keeps its own text.
            if (typeid(e) == typeid(EDatabaseError)) RaiseScript(DataSetMsg::ChangeError);
            throw FuncError(e.Message(), -1);
        } catch (const Exception& e) {
            throw FuncError(e.Message(), -1);
        }
    }
    if (started) ds.CheckBrowseMode();
}

// Storage.

BP_Storage::BP_Storage() { SetVar(this, QStringLiteral("Value"), xVar()); }

void BP_Storage::OnDataSetClose(TDataSet& dataSet, const std::weak_ptr<TClsObject>& storage)
{
    // This handler is replaced below: nothing of it is touched after that.
    const T_HRef<TClsObject> held = storage.lock();
    // held keeps the storage alive to the end of this function, even when the constant deleted
    // below was its last owner. If the storage is already gone, self is null.
    auto* self = dynamic_cast<BP_Storage*>(held.get());
    std::function<void(TDataSet&)> previous = self ? self->PreviousAfterClose : nullptr;
    const QString key = DataSetConstKey(&dataSet);
    dataSet.AfterClose = previous;
    TConstList& constants = BPMan().Constants;
    // The constant is removed only if it still holds this storage; another one entered under the
    // same key is left alone.
    if (TConst** c = constants.Find(key); c && (*c)->Value.ObjectPtr() == self) {
        delete *c;
        constants.Remove(key);
    }
    // Called last, with the event restored and the constant gone, so the earlier handler finds the
    // data set as it was before the storage was attached.
    if (previous) previous(dataSet);
}

QString DataSetConstKey(const TDataSet* dataSet)
{
    // The address's decimal digits, written as QString::number writes them.
    char16_t digits[24];
    // Digits are filled from the end: 305 puts 5, 0 and 3 at places 23, 22 and 21, and the string
    // is the 3 characters from 21 on. A 64-bit address needs at most 20 of the 24 places, and the
    // do loop writes "0" for null.
    qsizetype at = qsizetype(std::size(digits));
    quintptr n = quintptr(dataSet);
    do {
        digits[--at] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    return QString(reinterpret_cast<const QChar*>(digits + at), qsizetype(std::size(digits)) - at);
}

T_HRef<TClsObject> FindDataSetStorage(const TDataSet* dataSet) { return FindDataSetStorage(dataSet, DataSetConstKey(dataSet)); }

T_HRef<TClsObject> FindDataSetStorage(const TDataSet* dataSet, const QString& key)
{
    TConst* const* c = BPMan().Constants.Find(key);
    if (!c) return nullptr;
    T_HRef<TClsObject> storage = (*c)->Value.IsObject() ? (*c)->Value.AsObject() : nullptr;
    // A storage left behind by a freed data set at the same address is not this one's.
    auto* s = dynamic_cast<BP_Storage*>(storage.get());
    // Watched is compared as well as the key, because an address can be used again after a data
    // set is freed.
    if (!s || s->Watched.DataSet() != dataSet) return nullptr;
    return storage;
}

QString FilterLiteral(const xVar& value)
{
    switch (value.kind()) {
    case xVar::kNothing: return QStringLiteral("Null");
    case xVar::kInteger:
    // Integers and doubles share one path through double, and numbers are written without quotes.
    case xVar::kDouble: return FloatToStr(value.AsDouble());
    case xVar::kBool: return value.AsBool() ? QStringLiteral("'True'") : QStringLiteral("'False'");
    case xVar::kDate: {
        const TDateTime d = value.AsDate();
        // The whole part of a TDateTime counts days and the fraction is the time: 45000.0 is
        // written as a date alone, 45000.5 as the date with noon. A moment at exactly midnight
        // therefore loses its time part.
        return u'\'' + (d.Val == std::floor(d.Val) ? DateToStr(d) : DateTimeToStr(d)) + u'\'';
    }
    default: return FilterQuoted(value.AsString());
    }
}


// FilterValue is added with a null object, as it works on its argument alone and ignores the
// object it is called with.
void RegisterDataSetFunctions() { TClsObject::AddMethod(nullptr, QStringLiteral("FilterValue"), new Get_FilterValue); }
