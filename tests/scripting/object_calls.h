#pragma once
// Calls into script objects as the interpreter makes them: properties read and written,
// methods run as statements or for their values, variables read; and the text of what a
// call raised.

#include "platform/base/exception.h"
#include "scripting/cls_object.h"
#include "scripting/func_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

inline TValueList ScriptArgs(std::initializer_list<xVar> values)
{
    TValueList args;
    for (const xVar& v : values) args.AddConst(v);
    return args;
}

inline xVar PropOf(TClsObject& object, const QString& name)
{
    const T_HRef<TProperty> p = object.Props.Get(name);
    if (!p) ADD_FAILURE() << "no property " << name.toStdString();
    xVar v;
    if (p) p->Get(&object, v);
    return v;
}

inline void SetProp(TClsObject& object, const QString& name, const xVar& value)
{
    const T_HRef<TProperty> p = object.Props.Get(name);
    if (!p) ADD_FAILURE() << "no property " << name.toStdString();
    if (p) p->Set(&object, value);
}

inline void Exec(TClsObject& object, const QString& name, std::initializer_list<xVar> values = {})
{
    TFunction* const f = object.FindMethod(name);
    if (!f) ADD_FAILURE() << "no method " << name.toStdString();
    TValueList args = ScriptArgs(values);
    if (f) f->CallExecute(args, &object);
}

inline xVar Call(TClsObject& object, const QString& name, std::initializer_list<xVar> values = {})
{
    TFunction* const f = object.FindMethod(name);
    if (!f) ADD_FAILURE() << "no method " << name.toStdString();
    TValueList args = ScriptArgs(values);
    xVar r;
    if (f) f->CallGetValue(args, &object, r);
    return r;
}

inline TClsObject* VarObject(TClsObject& object, const QString& name)
{
    const T_HRef<TVariable> v = object.Vars.Get(name);
    return v ? v->Value.ObjectPtr() : nullptr;
}

// The message of what the call raised, "" when it raised nothing; a script error is marked
// "script: " in front, a general error is not.
inline std::string RaisedText(const std::function<void()>& f)
{
    try {
        f();
        return "";
    } catch (const Exception& e) {
        return (dynamic_cast<const FuncError*>(&e) ? "script: " : "") + e.Message().toStdString();
    }
}
