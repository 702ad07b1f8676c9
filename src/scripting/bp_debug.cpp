/*
 * Looks names up in an object's variable and property tables, so a debugger can list, read and
 * change them. Variables hide properties of the same name, and a given parent is searched for
 * properties only. The window is a replaceable callback.
 */
#include "scripting/bp_debug.h"

#include "platform/base/exception.h"
#include "scripting/cls_object.h"
#include "scripting/script_messages.h"
#include "scripting/xvar.h"

namespace {

// Made at first use, so a window can be installed even during another file's static
// initialisation.
TDebugWindow& Window()
{
    static TDebugWindow window;
    return window;
}

template <class Table>
QStringList KeyNames(const Table& table)
{
    QStringList names;
    table.ForEach([&](const QString& key, const auto&) { names << key; });
    return names;
}

}  // namespace

QStringList DebugVarNames(const TClsObject& object) { return KeyNames(object.Vars); }
QStringList DebugPropNames(const TClsObject& object) { return KeyNames(object.Props); }

bool DebugReadValue(TClsObject& object, TClsObject* parent, const QString& name, xVar& value)
{
    if (!parent) {
        if (const auto* var = object.Vars.Find(name); var && *var) {
            value = (*var)->Value;
            return true;
        }
    }
    TClsObject& owner = parent ? *parent : object;
    const auto* prop = owner.Props.Find(name);
    if (!prop || !*prop) return false;
    (*prop)->Get(&owner, value);
    return true;
}

void DebugWriteValue(TClsObject& object, TClsObject* parent, const QString& name, const QString& text)
{
    if (!parent) {
        if (const auto* var = object.Vars.Find(name); var && *var) {
            xVar copy = (*var)->Value;
            // Converting a copy leaves the variable intact if the text is refused or the
            // conversion throws; either way no property is tried.
            if (copy.AssignKeepKind(xVar(text))) (*var)->Value = copy;
            return;
        }
    }
    TClsObject& owner = parent ? *parent : object;
    const auto* prop = owner.Props.Find(name);
    if (!prop || !*prop) throw Exception(ScriptMessage(ScriptMsg::DebugCannotChange));
    // The current value supplies the kind to keep, so the getter runs before any setter.
    xVar value;
    (*prop)->Get(&owner, value);
    if (value.AssignKeepKind(xVar(text))) (*prop)->Set(&owner, value);
}

void SetDebugWindow(TDebugWindow window) { Window() = std::move(window); }

bool ShowDebugWindow(TClsObject& object)
{
    if (!Window()) return false;
    Window()(object);
    return true;
}
