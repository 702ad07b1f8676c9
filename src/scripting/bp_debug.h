#pragma once
// What the debugger window "Отладка процедуры" reads and changes of a suspended run: the names
// of an object's variables and properties, a value by name and a typed-in text written back
// keeping the value's kind. The window itself is installed by the window layer.

#include <QString>
#include <QStringList>

#include <functional>

class TClsObject;
class xVar;

// The names of the object's variables (with properties: of its properties), in no set order.
QStringList DebugVarNames(const TClsObject& object);
QStringList DebugPropNames(const TClsObject& object);

// The value of a name: of the property of `parent` when a parent is given, else of the
// variable of `object` of that name, or of its property when it has no such variable.
// Raises what the reading raises; false when the name is neither.
bool DebugReadValue(TClsObject& object, TClsObject* parent, const QString& name, xVar& value);
// The text assigned to the value keeping its kind and written back; a value whose kind cannot
// be kept (an object, an array, Nothing) stays as it is. Raises when reading, converting or
// writing fails.
void DebugWriteValue(TClsObject& object, TClsObject* parent, const QString& name, const QString& text);

// The modal debugger window over the object on which Debug was called.
using TDebugWindow = std::function<void(TClsObject& object)>;
void SetDebugWindow(TDebugWindow window);
// Shows the window; false when none is installed.
bool ShowDebugWindow(TClsObject& object);
