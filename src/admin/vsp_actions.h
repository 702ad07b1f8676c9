#pragma once
// Preparatory and final actions: menu items without a menu that run when the work with the
// program begins and ends and around a change of user. They are kept in the menu file (parts
// BEG_ACT and END_ACT) and run through the menu's dispatch.

#include "admin/adm_startup.h"
#include "admin/menu_items.h"

#include <QString>

#include <memory>
#include <vector>

// What a change of user means to an action.
enum TUserChangeMode : quint8 {
    ucmAlways = 0,
    ucmNotAtChange = 1,
    ucmOnlyAtChange = 2,
};

// The results of an action that stop its list are the logon's: kExitApplication, kBreakClose
// and kNoChangeUser.

// The occasions an action list runs for.
enum TPrepFinalMode : int {
    pfmStart = 0,         // the preparatory list, at the start of work
    pfmClose = 1,         // the final list, as the main window closes
    pfmAfterChange = 2,   // the preparatory list, after a change of user
    pfmBeforeChange = 3,  // the final list, before a change of user
};

class TVspActItem : public TCustMenuItem {
public:
    // Every field but Result.
    void AssignAction(const TVspActItem& source);
    void LoadFromStore(TConfigBase& store, int collection);
    void SaveToStore(TConfigBase& store, int collection) const;

    bool ExecOnce = false;
    quint8 UserChangeMode = ucmAlways;
    bool Executed = false;  // not stored
    QString Result;         // not stored
    QString ChangedBy;
    QString ChangedAt;
};

class TVspActItems {
public:
    explicit TVspActItems(bool isPrep) : IsPrep(isPrep) {}
    TVspActItems(const TVspActItems&) = delete;
    TVspActItems& operator=(const TVspActItems&) = delete;

    int Count() const { return int(FItems.size()); }
    TVspActItem* Items(int index) const { return FItems[size_t(index)].get(); }
    TVspActItem* Add();
    void Clear() { FItems.clear(); }
    void Delete(int index);
    void Exchange(int a, int b);
    // A copy of another list, marks included.
    void Assign(const TVspActItems& source);

    // Reads the list once; a store that does not open is a silent abort, a missing part an
    // empty list that is looked for again next time.
    void Load();
    // Replaces the list's part whole; a failure leaves the stored list as it was.
    // Administrators only ("Команда доступна только администратору", nothing written).
    void Save();
    QString PartName() const;

    bool Loaded = false;
    const bool IsPrep;
    // Empty: the menu file.
    QString FileName;

private:
    QString StoreName();
    std::vector<std::unique_ptr<TVspActItem>> FItems;
};

// Runs the list of the occasion and answers the result that stopped it, or an empty text.
QString RunPrepFinalActions(int mode);
// After a completed change of user: the final actions may run once more.
void ClearFinalActionMarks();

// Fills the logon's hooks: the menu build after a logon, the action lists of the start, the
// change of user and the close, closing the MDI windows; and the built-in procedures' change
// of user, user list and choice of another database.
void InstallMenuStartUpHooks();
