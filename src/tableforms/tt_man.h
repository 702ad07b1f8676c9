#pragma once
// Table types: named bundles of settings that table descriptions share (the toolbar every
// form of such a table gets, the module and function that print documents of the type,
// version notes), kept in TBLTYPES.DAT (store kind "TT"). TTTypeMan is the program's one
// manager of them; it also holds the standard buttons and runs the buttons a table-form
// window does not handle itself.
//
// A type's Module and Function are kept as texts only; whoever calls them resolves them
// through the program's export table or as a bare name in the add-in folder, never a path.

#include "platform/base/exception.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_toolbar.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QObject;
class TConfigBase;
class TStringList;
class TTTypeItem;
class TTTypeMan;
class TDataSet;
class TTfCom;
class TTfInfo;

class TTTypeInfo {
public:
    TTTypeInfo() = default;
    TTTypeInfo(const TTTypeInfo&) = delete;
    TTTypeInfo& operator=(const TTTypeInfo&) = delete;

    // The header (and, unless headerOnly, the toolbar); hooks, caption and handlers stay.
    void Assign(const TTTypeInfo& source, bool headerOnly);
    // The collection `name` below `parent` (the header), then unless headerOnly the toolbar
    // of the part `name`; false when the collection, or the part, is missing.
    bool Load(TConfigBase& store, int parent, bool headerOnly, const QString& name);
    void Save(TConfigBase& store, int parent);
    // Empties the header and the toolbar; IsNew and Item stay.
    void Clear();

    bool IsNew = true;
    TTTypeItem* Item = nullptr;
    QString Name;
    QString Description;
    QString Module;
    QString Function;
    TTfToolBar ToolBar;
    // Installed at run time by the code that serves the type; never stored. The print
    // procedure prints the current document of the form's table in the print mode.
    std::function<bool(TTfInfo& info, TDataSet* dataSet, int mode)> PrintHook;
    std::function<void()> ReportHook;
    QString PrintCaption;
    TTfButList ButtonHandlers;
    QString VerBegin;
    QString VerEnd;
    QString Notes;
    QString ChangedBy;
    QString ChangedAt;
};

class TTTypeItem {
public:
    // The header of the other item's type.
    void Assign(const TTTypeItem& source) { Info.Assign(source.Info, true); }
    TTTypeInfo Info;
};

class TTTypeCollect {
public:
    int Count() const { return int(items_.size()); }
    TTTypeItem* GetItem(int index) const
    {
        return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
    }
    void SetItem(int index, const TTTypeItem& value);
    // A new item: IsNew, no name.
    TTTypeItem* Add();
    // Removes and frees the item; false when it is not in the collection.
    bool Remove(const TTTypeItem* item);
    void Clear() { items_.clear(); }
    // The other collection's items, which point at their new holder from now on.
    void TakeFrom(TTTypeCollect& other)
    {
        items_ = std::move(other.items_);
        other.items_.clear();
    }
    // One item per entry below `parent`, in the store's order, headers only.
    void Load(TConfigBase& store, int parent);

private:
    std::vector<std::unique_ptr<TTTypeItem>> items_;
};

// The error of an unknown type (15030 with its name).
class EXTTypeError : public Exception {
public:
    explicit EXTTypeError(const QString& message);
    explicit EXTTypeError(int id);
    EXTTypeError(int id, const QString& argument);
    EXTTypeError(int id, const QStringList& arguments);
};
// The string of a table-type string number (15017, 15022, 15028-15031).
QString TTypeString(int id);

// The list and editor windows of the types; the forms library installs them. The defaults
// answer as if each was cancelled.
class TTTypeWindows {
public:
    virtual ~TTTypeWindows() = default;
    // The editor on `info` (its Item set); true when the type was saved while it was open.
    virtual bool EditType(QObject* listWindow, TTTypeInfo& info, bool readOnly);
    // The list window's current entry shows its type's Name again.
    virtual void RefreshListEntry(QObject* listWindow);
    // The list window over the manager's types (see ShowTableTypesWizard).
    virtual bool ShowList(TTTypeMan& manager, QObject* owner, bool choice, bool several, bool importMode,
                          QString& chosenName, QStringList& chosenNames);
};
TTTypeWindows& GetTTypeWindows();
TTTypeWindows* SetTTypeWindows(TTTypeWindows* windows);

class TTTypeMan {
public:
    // The program's manager takes TBLTYPES.DAT's place from the configuration and gives the
    // table forms their types' toolbars; a second one (an import's source) does neither.
    enum TRole { Program, Second };
    explicit TTTypeMan(TRole role = Program);
    ~TTTypeMan();
    TTTypeMan(const TTTypeMan&) = delete;
    TTTypeMan& operator=(const TTTypeMan&) = delete;

    QObject* ListWindow = nullptr;
    bool Loaded = false;
    QString FileName;
    QString ImportDir;
    TTfButList StdButtons;

    // Reads the list again; a store that does not open (missing files are offered to be
    // created, another kind refused with the store's message) ends in the silent abort.
    void Open();
    TTTypeCollect& GetItems();
    // The first type of that name, without regard to case.
    TTTypeItem* FindType(const QString& name);
    // One line per type: its Name, or "Name - [Description]"; the object is the item.
    void FillList(TStringList& strings, bool withDescription);
    // The stored type with its toolbar; 15030 for a name no type has.
    void LoadTypeInfo(const QString& name, TTTypeInfo& info);
    // The type of a list item, for editing (a new unnamed item gives an empty one).
    void GetTypeInfo(TTTypeItem& item, TTTypeInfo& info);
    // Stores the type (under a changed name the old entries go), refreshes its list item
    // and the open list window.
    void SaveType(TTTypeInfo& info);
    // Removes the type from the file (unless it was never stored) and from the list.
    void DeleteType(TTTypeItem* item);
    bool EditType(QObject* listWindow, TTTypeItem* item, bool readOnly, const TTTypeInfo* source);
    // A toolbar button the window does not handle itself: the standard buttons, then the
    // handlers of the table's type, then the component's OnCustButtonClick, else the
    // no-handler message. True when a list handled it.
    bool ExecuteButton(TTfCom& com, const QString& buttonId);
    void RefreshListEntry(QObject* listWindow);
    // Makes the table-form descriptions take their types' toolbars from this manager (done
    // when it is made).
    void RegisterToolBarSource();

    // Pickers over combo and list boxes whose entries carry TTTypeItem pointers as data
    // (built in the forms library).
    static TTTypeItem* SelectInCombo(const QString& name, QComboBox* combo);
    static QString ComboTypeName(QComboBox* combo);
    static void RemoveFromList(const QString& name, QListWidget* list);

private:
    TTTypeCollect Items;
    TRole role_;
};

TTTypeMan* GetTTypeMan();

// Told the name of a type the program's manager saved or deleted, so that open table forms of
// its tables take its buttons again; the forms library installs it.
void SetTableTypeSavedListener(std::function<void(const QString& typeName)> listener);

// The list window of the types: a chooser when chosenName is given (of several with
// chosenNames), else the manager.
bool ShowTableTypesWizard(TTTypeMan& manager, QObject* owner, QString* chosenName, QStringList* chosenNames,
                          bool importMode);
// An error box captioned "Менеджер типов таблиц", with a beep.
void ShowTableTypeError(const QString& text);
