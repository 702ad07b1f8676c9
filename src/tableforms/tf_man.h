#pragma once
// TTfMan: the program's one table-form manager. It keeps the list of the descriptions in
// the table-form store (TFMAN.DAT or where the configuration maps it), loads, saves and
// deletes them with a line in the audit log, and keeps the register of the TTfCom
// components through which application units attach their code to table forms.

#include "platform/base/exception.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QObject;
class TRestrictInfo;
class TTfCom;
class TTfInfo;
class TTfLookupWindow;
class Variant;

// The row a look-up window first stands on: the one whose field holds the value.
struct TLookupStart {
    QString Field;
    const Variant* Value = nullptr;
};
struct TRestrictParam;
class TTfWindowLink;
class TXTable;

// The list of descriptions while it is open: the manager's saves refresh its current row.
class TTfListWindowLink {
public:
    virtual ~TTfListWindowLink() = default;
    virtual void RefreshCurrentRow() = 0;
};

// One entry of the list of descriptions.
class TTfItem {
public:
    // Copies what the store holds of the entry; the one-shot requests and the window stay.
    void Assign(const TTfItem& source);

    bool IsNew = true;
    QString TfAlias;
    QString TblAlias;
    QString Title;
    bool CanLookup = false;
    bool AuthFilterOnce = false;
    bool ReadOnlyOnce = false;
    TTfWindowLink* Window = nullptr;  // not owned
};

class TTfCollect {
public:
    int Count() const { return int(items_.size()); }
    TTfItem* GetItem(int index) const
    {
        return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
    }
    TTfItem* Add();
    // Removes and destroys the entry; false when it is not in the list.
    bool Remove(const TTfItem* item);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TTfItem>> items_;
};

// The manager's error: its message is a string of the string table, perhaps with arguments.
class ETfError : public Exception {
public:
    explicit ETfError(int id);
    ETfError(int id, const QString& text);
    ETfError(int id, const QStringList& args);
};
// The string of the manager's string number (12010, 12011, 12012, 15011, 15012, 15014).
QString TfManString(int id);

// What the manager opens: the designer, the list of descriptions, the form chooser, the
// table-form windows. The windows install theirs at start-up; the default answers as if
// each was cancelled.
class TTfMan;
struct TTfListArgs {
    TTfMan* Man = nullptr;      // the manager whose list is shown
    QString Caption;
    bool Choice = false;        // a place for the chosen alias was given
    bool SeveralLines = false;  // a string list for several aliases was given
    bool ViewOnly = false;
};
class TTfManWindows {
public:
    virtual ~TTfManWindows() = default;
    // The designer on `info` (its Item set); true when it was closed with OK.
    virtual bool EditDescription(QObject* owner, TTfInfo& info, bool readOnly);
    // The list of descriptions; with Choice it fills `chosen` and returns false on Cancel.
    virtual bool ShowList(QObject* owner, const TTfListArgs& args, QStringList& chosen);
    // The form chooser: the index of the chosen line or -1.
    virtual int ChooseForm(QObject* owner, const QString& caption, const QStringList& aliases, int current);
    virtual void PutOnClipboard(const QString& text);
    // Opens the table form of the alias with `com` as its component (and owner).
    virtual void ShowForm(const QString& tfAlias, TTfCom& com, bool modal);
    // Opens it with the component the manager chooses (the form's own or its table type's).
    virtual void ShowFormOf(QObject* owner, const QString& tfAlias, bool modal);
    // A window over the component's own table and description (a procedure's object holds
    // them in the component): modeless as the form's open window (an open one is brought to
    // the front), or modal, run to its close. The window gives them back to the component
    // when it closes. False when no window was made.
    virtual bool ShowComWindow(TTfCom& com, bool modal);
    // Lets the application process its pending messages after a window was closed.
    virtual void ProcessMessages();
};
TTfManWindows& GetTfManWindows();
TTfManWindows* SetTfManWindows(TTfManWindows* windows);

class TTfMan {
public:
    TTfMan();
    ~TTfMan();
    TTfMan(const TTfMan&) = delete;
    TTfMan& operator=(const TTfMan&) = delete;

    void LoadList();
    TTfCollect& GetList();
    TTfItem* FindItem(const QString& alias);
    // The aliases in list order, each with its entry.
    void FillAliases(QStringList& aliases, std::vector<TTfItem*>* entries = nullptr);
    void LoadInfo(const QString& alias, TTfInfo& info, bool withTable = true, bool mergeTypeToolBar = true);
    void LoadItemInfo(TTfItem& item, TTfInfo& info, bool withTable = true, bool mergeTypeToolBar = true);
    // Administrators only. An alias another entry holds (no case) is refused before
    // anything is written; under a new alias the new part is written and the old one deleted
    // in one unit of the store, so a failure leaves the old description and no new part.
    void SaveInfo(TTfInfo& info, bool withTable = true);
    void DeleteItem(TTfItem* item);
    // A description brought from another store under its own alias: a new entry with its
    // alias and title, the description flagged new and bound to it, written through SaveInfo
    // (so a taken alias or a user without the right is refused). A failure removes the entry
    // again and passes on; the store is as it was.
    TTfItem* ImportInfo(TTfInfo& info);
    bool EditInfo(QObject* owner, TTfItem& item, bool readOnly, const TTfInfo* info = nullptr);
    bool ShowManager(QObject* owner, QString* chosenAlias, QStringList* aliases, bool choice, bool import);
    TTfItem* ChooseForm(QObject* owner, const QString& leaveOut, const QString& preselect);

    void RegisterTfCom(TTfCom* com);
    void UnregisterTfCom(TTfCom* com);
    TTfCom* FindTfCom(const QString& tfAlias, const QString& tableType, bool lookup) const;
    const std::vector<TTfCom*>& TfComs() const { return TfComs_; }

    // Opens the form of the entry in a window (MDI child, or modal); true when it was shown,
    // brought to the front, closed after a modal run or cancelled by OnInit. The menu passes
    // accessChecked after its own check of the user's rights; every other caller is checked.
    // Built by the windows library.
    bool ShowForm(QObject* owner, TTfItem* item, TTfCom* com, bool modal, bool accessChecked = false);
    // Opens a copy of the description modally; a look-up window passes the access code it
    // took itself (-1: none, check here).
    bool ShowFormOfInfo(QObject* owner, const TTfInfo& info, int accessCode = -1);
    // Opens the group table of a tree description of mode 2 (owned by `table`); null otherwise.
    TXTable* PrepareTree(QObject* owner, TTfInfo& info, TXTable& table);

    void SetAuthorizationFilter(TXTable& table);
    void ShowTfError(const QString& alias, const QString& message);

    // Look-ups in a reference book (tf_lookup.cpp): true exactly when the user chose a record
    // with OK; the caller's table then stands on it. Every failure is shown once, by the step
    // that meets it, and leaves the table bound to the reference book's table alias.
    // Without a position table, `start` places the window on the row of a field's value.
    bool Lookup(QObject* owner, TXTable& table, TXTable* positionTable, const TRestrictParam* params,
                const QString& tfAlias, const TLookupStart* start = nullptr);
    bool LookupEx(QObject* owner, TXTable& table, TXTable* positionTable, const TRestrictInfo* restriction,
                  const QString& tfAlias, const TLookupStart* start = nullptr);
    bool ExecLookup(TTfLookupWindow& window, TXTable& table, TTfInfo& info, const TRestrictInfo* restriction,
                    TTfCom* com);
    // Every "@" of the template replaced by the text.
    static QString SubstituteAt(const QString& templ, const QString& text);

    QString StoreName;
    QString ImportDir;
    bool ListLoaded = false;
    TTfListWindowLink* ListWindow = nullptr;

private:
    // Refuses with "Команда доступна только администратору" for anyone else.
    static void RequireAdministrator();

    TTfCollect Items;
    std::vector<TTfCom*> TfComs_;
};

// The manager; also in the export table as "GetTfMan".
TTfMan* GetTfMan();
