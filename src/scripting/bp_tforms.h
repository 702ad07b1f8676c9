#pragma once
// Table forms from procedures: the class "TForm" and the function "TLookupForm" make a
// data-set object over the table of a table form, opened by its alias as the table-form
// manager opens it, with methods that show it as a window, modally or as a look-up, restrict
// its keys, sort it, run its filter dialog and govern its columns. The windows are reached
// through the manager's window seam (TTfManWindows), so the engine runs without them.

#include "scripting/bp_dataset.h"

#include <QString>

#include <functional>
#include <memory>

class TTfCom;
class TTfMan;

// Runs in place of the component's OnInit on its description and table.
using TScriptTfInit = std::function<void(TTfCom& com)>;

// The component of a table form with its description and its open table, opened for a
// procedure's object without a window; null when the alias has no entry, when an open window
// of the form would not close, or when the opening failed (the failure has been shown). A
// component made or cloned here comes back in `made`, and what the opening made (table and
// description) the component keeps. `takenOver` tells that OnInit showed a window of its own.
TTfCom* OpenScriptTfComponent(TTfMan& man, const QString& alias, bool newWindow, bool lookup,
                              const TScriptTfInit& init, std::unique_ptr<TTfCom>& made, bool& takenOver);
// The window of such a component, modeless (nothing when one of the form is open already) or
// modal (run to its close); false when none was made.
bool OpenScriptTfWindow(TTfCom& com, bool modal);

class BP_TForm : public BP_DataSet {
public:
    BP_TForm(const QString& alias, const TScriptTfInit& init, bool lookup);
    ~BP_TForm() override;

    // Refuses the method with "Метод <name> нельзя использовать ..." when OnInit took the
    // opening over.
    void CheckNotTakenOver(const char16_t* method) const;

    QString Alias;
    TTfCom* Component = nullptr;
    bool IsLookup = false;
    bool TakenOver = false;

private:
    std::unique_ptr<TTfCom> ownCom_;
};

// The key of a live table-form object in the manager's constant list.
QString TFormRegistryKey(const QString& alias, bool lookup);
// The live object registered under the key, or null; the entry does not keep it alive.
T_HRef<TClsObject> FindLiveObject(const QString& key);
void RegisterLiveObject(const QString& key, const T_HRef<TClsObject>& object);
void UnregisterLiveObject(const QString& key, const TClsObject* object);

// "Restrict"'s item: name "=" value, both trimmed, a value in apostrophes unquoted (a doubled
// one inside standing for one); false without "=".
bool ParseRestrictItem(const QString& item, QString& name, QString& value);

// The classes "QForm", "TForm", "QFormLive" and the global built-ins of table forms and
// query windows.
void RegisterQueryFormBuiltins();
