/*
 * Runs stored procedures as field actions and carries their answers back into the caller's
 * validation or look-up record. A run finds the text through BPMan, wraps the record in a script
 * object, hands it over as "@Arg" and executes the program. The object's properties read and write
 * the record through a pointer, so what the script assigns is in the caller's record at once, with
 * nothing to copy back. Only when the text does not name "@Arg" is the returned text turned into
 * Apply or Value afterwards. MValueToVar and VarToMValue convert values at that border.
 */
#include "scripting/bp_field_actions.h"

#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"

namespace {

// Marked noreturn so that MValueToVar can end its default branch with this call and needs no
// return value there.
[[noreturn]] void BadPlaceType() { throw Exception(ScriptMessage(ScriptMsg::PlaceType)); }

// The cast is unchecked: a property class may be added only to objects of the type it names here,
// as the two record constructors below do.
template <class Obj>
Obj& As(TClsObject* object)
{
    return *static_cast<Obj*>(object);
}

class BP_F7InfoValue : public TProperty {
public:
    void Get(TClsObject* o, xVar& v) override { v = MValueToVar(As<BP_F7Info>(o).Record->Value); }
    // The record's present value type decides the conversion, so a script cannot change the type
    // of the place by assigning to Value.
    void Set(TClsObject* o, const xVar& v) override { VarToMValue(v, As<BP_F7Info>(o).Record->Value); }
};
class BP_F7InfoApply : public TProperty {
public:
    void Get(TClsObject* o, xVar& v) override { v = As<BP_F7Info>(o).Record->Apply; }
    void Set(TClsObject* o, const xVar& v) override { As<BP_F7Info>(o).Record->Apply = v.AsBool(); }
};
// One of the look-up keys: read-only.
template <uint8_t Key>
class BP_F7InfoKey : public TProperty {
public:
    // Compares the record's key with the template's one: with KeyVariant equal to sfShiftF7,
    // "F7Shift" reads true.
    void Get(TClsObject* o, xVar& v) override { v = As<BP_F7Info>(o).Record->KeyVariant == Key; }
};

class BP_ValidInfoValue : public TProperty {
public:
    void Get(TClsObject* o, xVar& v) override { v = MValueToVar(As<BP_ValidInfo>(o).Record->Value); }
    void Set(TClsObject* o, const xVar& v) override { VarToMValue(v, As<BP_ValidInfo>(o).Record->Value); }
};
class BP_ValidInfoApply : public TProperty {
public:
    void Get(TClsObject* o, xVar& v) override { v = As<BP_ValidInfo>(o).Record->Apply; }
    void Set(TClsObject* o, const xVar& v) override { As<BP_ValidInfo>(o).Record->Apply = v.AsBool(); }
};
class BP_ValidFromLookup : public TProperty {
public:
    void Get(TClsObject* o, xVar& v) override { v = As<BP_ValidInfo>(o).Record->FromLookup; }
};
class BP_ValidInfoOldValue : public TProperty {
public:
    void Get(TClsObject* o, xVar& v) override { v = MValueToVar(As<BP_ValidInfo>(o).Record->OldValue); }
};

class H_BP_F7Info : public TClsHandle {
public:
    H_BP_F7Info() : TClsHandle(QString()) {}
    // An instance created by a script has no caller's record behind it, so the object allocates
    // its own and deletes it in its destructor.
    T_HRef<TClsObject> CreateInstance(BPPrg*, TValueList&) override { return std::make_shared<BP_F7Info>(); }
};
class H_BP_ValidInfo : public TClsHandle {
public:
    H_BP_ValidInfo() : TClsHandle(QString()) {}
    T_HRef<TClsObject> CreateInstance(BPPrg*, TValueList&) override { return std::make_shared<BP_ValidInfo>(); }
};

// The reference points into the manager's list. It outlasts a reload during the run, because
// TBPMan::Reload moves the old entries to retired_ instead of destroying them.
const TBPInfo& FieldActionProcedure(const QString& name)
{
    const TBPInfo* info = BPMan().FindBP(name);
    if (!info) throw Exception(ScriptMessage(ScriptMsg::NoFieldActionProc) + name);
    return *info;
}

// A plain search of the whole text in any letter case: "@arg" inside a comment, or as the start of
// a longer name, counts too.
bool NamesArg(const QString& text) { return text.toUpper().contains(QStringLiteral("@ARG")); }

// Runs the procedure with the record object as "@Arg"; the result text, null when the
// procedure ended without Return.
QString RunTextWithRecord(const QString& name, const QString& text, TDataSet* dataSet, TClsObject* record,
                          TMasOb* places)
{
    BPPrg program(text, dataSet, places);
    program.Name = name;
    TClsObject::SetVar(&program, QStringLiteral("@Arg"), xVar(record));
    // Cleared before the run so that a null result afterwards can only mean that nothing was
    // returned; RunValidProcedure relies on this.
    program.Result = QString();
    program.Run();
    return program.Result;
}

QString RunWithRecord(const QString& name, const QString& text, TClsObject* record, TMasOb* places)
{
    try {
        return RunTextWithRecord(name, text, places ? places->DataSet : nullptr, record, places);
    } catch (EAbort&) {
        // An abort passes on with its message unchanged; only other errors get the procedure's
        // name in front.
        throw;
    } catch (Exception& e) {
        e.SetMessage(ScriptMessage(ScriptMsg::CallFailed) + name + ScriptMessage(ScriptMsg::ReportColon) +
                     e.Message());
        // Rethrows the same object with its new message, so the caller still sees the original
        // exception class.
        throw;
    }
}

}  // namespace

QString RunActionText(const QString& text, TDataSet* dataSet, TMasOb* places, TValidInfo* valid, TF7Info* f7)
{
    TClsObject* record = nullptr;
    // The validation record wins if both are given; with neither, "@Arg" holds a null object.
    if (valid) record = new BP_ValidInfo(valid);
    else if (f7) record = new BP_F7Info(f7);
    return RunTextWithRecord(QString(), text, dataSet, record, places);
}

xVar MValueToVar(const TMValue& value)
{
    switch (value.Type()) {
    case vtNumber:
    // Integers also reach the script as floating-point numbers; VarToMValue turns them back when
    // the target is an integer.
    case vtInteger: return xVar(value.AsDouble());
    case vtString: return xVar(value.AsString());
    case vtDate: return xVar(TMDate(value).DateTime());
    case vtLogical: return xVar(value.AsBool());
    default: BadPlaceType();
    }
}

void VarToMValue(const xVar& value, TMValue& target)
{
    // Switches on the target's type, not the value's: a number assigned to a string place is
    // stored as its text.
    switch (target.Type()) {
    case vtNumber: target = value.AsDouble(); return;
    case vtInteger: target = int(value.AsInteger()); return;
    case vtString: target = value.AsString(); return;
    case vtDate: target.AssignDateTime(value.AsDate()); return;
    case vtLogical: target = value.AsBool(); return;
    default: BadPlaceType();
    }
}

// A record passed in stays the caller's and must outlive this object; owns_ is true only for one
// allocated here.
BP_F7Info::BP_F7Info(TF7Info* record) : Record(record ? record : new TF7Info), owns_(record == nullptr)
{
    AddProperty(this, QStringLiteral("Value"), new BP_F7InfoValue);
    AddProperty(this, QStringLiteral("Apply"), new BP_F7InfoApply);
    AddProperty(this, QStringLiteral("F7Only"), new BP_F7InfoKey<sfF7>);
    AddProperty(this, QStringLiteral("F7Shift"), new BP_F7InfoKey<sfShiftF7>);
    AddProperty(this, QStringLiteral("F7Alt"), new BP_F7InfoKey<sfAltF7>);
    AddProperty(this, QStringLiteral("F7Ctrl"), new BP_F7InfoKey<sfCtrlF7>);
}

BP_F7Info::~BP_F7Info()
{
    if (owns_) delete Record;
}

BP_ValidInfo::BP_ValidInfo(TValidInfo* record) : Record(record ? record : new TValidInfo), owns_(record == nullptr)
{
    // FromLookup and OldValue have property classes without a Set of their own, unlike Value and
    // Apply.
    AddProperty(this, QStringLiteral("Value"), new BP_ValidInfoValue);
    AddProperty(this, QStringLiteral("Apply"), new BP_ValidInfoApply);
    AddProperty(this, QStringLiteral("FromLookup"), new BP_ValidFromLookup);
    AddProperty(this, QStringLiteral("OldValue"), new BP_ValidInfoOldValue);
}

BP_ValidInfo::~BP_ValidInfo()
{
    if (owns_) delete Record;
}

void RegisterFieldActionClasses()
{
    RegisterClassHandle(QStringLiteral("F7Info"), new H_BP_F7Info);
    RegisterClassHandle(QStringLiteral("ValidInfo"), new H_BP_ValidInfo);
}

bool IsBPModule(const QString& module)
{
    return module.compare(ScriptMessage(ScriptMsg::FieldActionModule), Qt::CaseInsensitive) == 0;
}

void RunValidProcedure(const QString& name, TValidInfo& record, TMasOb* places)
{
    const TBPInfo& info = FieldActionProcedure(name);
    QString result = RunWithRecord(name, info.Text, new BP_ValidInfo(&record), places);
    // Such a text has already put its answer into the record, so its returned text is ignored.
    if (NamesArg(info.Text)) return;
    // Ending without Return accepts the value: the null result becomes "0", which passes the test
    // below.
    if (result.isNull()) result = QStringLiteral("0");
    bool isInteger = false;
    const qlonglong n = result.trimmed().toLongLong(&isInteger);
    // " 3 " is trimmed and accepts, "-1" refuses, and text that is no whole number, such as "1.5",
    // refuses as well.
    record.Apply = isInteger && n >= 0;
}

void RunLookupProcedure(const QString& name, TF7Info& record, TMasOb* places)
{
    const TBPInfo& info = FieldActionProcedure(name);
    const QString result = RunWithRecord(name, info.Text, new BP_F7Info(&record), places);
    if (NamesArg(info.Text)) return;
    // On a cancel the record is left untouched, so Apply and Value keep what the caller put there.
    if (!LookupAnswerChooses(result)) return;
    record.Apply = true;
    record.Value = result;
}

bool RunInitProcedure(const QString& name, TMasOb* places)
{
    const TBPInfo& info = FieldActionProcedure(name);
    // Unlike the two runs above, this one passes no "@Arg", and RunBPText shows errors itself
    // instead of raising them with the procedure's name.
    const QString result =
        BPMan().RunBPText(info.Text, places ? places->DataSet : nullptr, name, nullptr, nullptr, places);
    return result.compare(ScriptMessage(ScriptMsg::LookupCancel), Qt::CaseInsensitive) != 0;
}
