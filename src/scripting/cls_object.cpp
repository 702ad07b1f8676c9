/*
 * Carries out calls to built-ins and the reading and writing of their arguments, and fills the
 * tables in which script objects, global functions and classes are found. A call passes its
 * argument count check first; the body then reads each TValue, which hands the request to the
 * constant, variable or property it refers to. Base versions of the operations throw, so a derived
 * class overrides just what it supports.
 */
#include "scripting/cls_object.h"

#include "scripting/bp_man.h"
#include "scripting/func_error.h"

void TProperty::Get(TClsObject*, xVar&) { throw FuncPropReadError(-1); }

void TProperty::Set(TClsObject*, const xVar&) { throw FuncPropWriteError(-1); }

void TFunction::GetValue(TValueList&, TClsObject*, xVar&) { throw FuncGetValueError(-1); }

void TFunction::Execute(TValueList&, TClsObject*) { throw FuncExecuteError(-1); }

void TFunction::CallGetValue(TValueList& args, TClsObject* object, xVar& result)
{
    if (!AcceptsCount(args.Count())) throw FuncParamError(-1);
    GetValue(args, object, result);
}

void TFunction::CallExecute(TValueList& args, TClsObject* object)
{
    if (!AcceptsCount(args.Count())) throw FuncParamError(-1);
    Execute(args, object);
}

void TParamValue::SetValue(const xVar&) { throw FuncParamWriteError(-1); }

void TVariableValue::GetValue(xVar& value) const
{
    // Checked on reading alone: SetValue may still give an unassigned variable its first value.
    if (!Variable->Value.IsAssigned()) throw FuncVarNotAssigned(-1);
    value = Variable->Value;
}

const TParamValue* TValue::Source() const
{
    switch (kind_) {
    case kConst: return &const_;
    case kVariable: return &variable_;
    case kProperty: return &property_;
    default: return nullptr;
    }
}

void TValue::GetValue(xVar& value) const
{
    switch (kind_) {
    case kConst: value = const_.Value; return;
    case kVariable: variable_.GetValue(value); return;
    case kProperty: property_.GetValue(value); return;
    default: value = xVar(); return;
    }
}

void TValue::SetValue(const xVar& value)
{
    switch (kind_) {
    case kVariable: variable_.SetValue(value); return;
    case kProperty: property_.SetValue(value); return;
    // Constants and empty arguments both end here, whereas reading an empty one yields a default
    // xVar.
    default: throw FuncParamWriteError(-1);
    }
}

void TValueList::Delete(std::size_t index)
{
    if (index >= items_.size()) return;
    // Later arguments move down one: after Delete(0), the former argument 1 is at index 0 while
    // its separator is still at 1.
    items_.erase(items_.begin() + std::ptrdiff_t(index));
}

TClsObject::~TClsObject()
{
    // Members are released in this order: methods, properties, variables.
    Methods.Clear();
    Props.Clear();
    Vars.Clear();
}

QString TClsObject::ClassName() const { return Handle ? Handle->Name : QString(); }

void TClsObject::AddMethod(TClsObject* object, const QString& name, TFunction* function)
{
    // The reference takes ownership at once, so the caller must neither delete the function nor
    // add the same raw pointer again.
    T_HRef<TFunction> ref(function);
    if (object)
        object->Methods.Set(name, std::move(ref));
    else
        BPMan().Functions.Set(name, std::move(ref));
}

void TClsObject::AddProperty(TClsObject* object, const QString& name, TProperty* property)
{
    // Unlike AddMethod, there is no global fallback: the object must not be null.
    object->Props.Set(name, T_HRef<TProperty>(property));
}

void TClsObject::SetVar(TClsObject* object, const QString& name, const xVar& value)
{
    // A reference into the table, so assigning v below fills the entry itself. An existing
    // TVariable is kept and only its Value changes, which keeps pointers held by TVariableValue
    // valid.
    T_HRef<TVariable>& v = object->Vars.Slot(name);
    if (v)
        v->Value = value;
    else
        v = std::make_shared<TVariable>(value);
}

T_HRef<TClsObject> TClsHandle::NewInstance(TClsHandle* handle, BPPrg* program, TValueList& args)
{
    T_HRef<TClsObject> instance = handle->CreateInstance(program, args);
    // CreateInstance may return null, which is passed on; while it runs, Handle and Owner are not
    // yet set here.
    if (instance) {
        instance->Handle = handle;
        instance->Owner = program;
    }
    return instance;
}

void RegisterClassHandle(const QString& name, TClsHandle* handle)
{
    BPMan().Classes.Set(name, T_HRef<TClsHandle>(handle));
}
