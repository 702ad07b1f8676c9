#pragma once
// TMirrorsLord: the owner of the transaction of one document action, saving ("BE") or
// deleting ("BD") a document, that runs its posting schemes at four moments: "BeforeTran"
// before the transaction begins, "InTran1" right after, "InTran2" once the document's record
// is written or deleted, "AfterTran" after the commit. A failure before the commit leaves
// nothing written. For a deletion it can take over the table's deletion events, so that the
// moments after the deletion run when the table reports that the record is gone.
//
// The save routine of a document's screen form and the deletions of a register (the
// document work above this folder's schemes) construct a lord, start it, and finish or
// cancel it; a lord that frees itself must not be touched after Finish or Cancel.

#include "platform/db/db_types.h"
#include "platform/db/dataset.h"

#include <QString>

#include <functional>
#include <memory>

class EDatabaseError;
class Exception;
class TCurvyMirrorsKingdom;
class TDatabase;
class TMasOb;
class TXTable;
class TXTransaction;

class TMirrorsLord {
public:
    // The array is built from the table's current record at the start.
    TMirrorsLord(TXTable* table, const QString& action, bool hookDelete, bool freesItself);
    // An array already filled (a document's screen form); the table is its data set.
    TMirrorsLord(TMasOb* array, const QString& action, bool hookDelete, bool freesItself);
    ~TMirrorsLord();
    TMirrorsLord(const TMirrorsLord&) = delete;
    TMirrorsLord& operator=(const TMirrorsLord&) = delete;

    // "BeforeTran", the transaction, the deletion hooks when asked, "InTran1". A failure goes
    // to the caller, who then cancels.
    void Start();
    void RunMoment(const QString& moment);
    // "InTran2", the commit, "AfterTran"; inside a transaction someone else opened, "InTran2"
    // runs in it and "AfterTran" after its commit (never after its rollback).
    void Finish();
    // Lets the table go and rolls back.
    void Cancel();
    void Commit();
    void Rollback();

    // The handlers installed on the table of a hooked deletion.
    void HookedAfterDelete(TDataSet& sender);
    void HookedDeleteError(TDataSet& sender, EDatabaseError& error, TDataAction& action);
    void HookedTableDeleteError(TXTable& sender, Exception& error, quint8& action);

    // Called before each moment's schemes run.
    std::function<void(TMirrorsLord&, QString& moment)> OnMoment;

    const QString& Action() const { return action_; }
    bool EventsHooked() const { return eventsHooked_; }
    bool OuterTransaction() const { return outer_; }
    TMasOb* Array() const { return array_; }
    TXTable* Table() const { return table_; }

private:
    QString Heading() const;
    void Unhook();
    void FreeIfOwn();

    bool ownsArray_ = false;
    bool eventsHooked_ = false;
    std::unique_ptr<TCurvyMirrorsKingdom> kingdom_;
    TDatabase* database_ = nullptr;
    TXTable* table_ = nullptr;
    std::unique_ptr<TXTransaction> guard_;
    bool outer_ = false;
    TDataSetNotify savedAfterDelete_;
    TDataSetErrorEvent savedDeleteError_;
    std::function<void(TXTable&, Exception&, quint8&)> savedTableDeleteError_;
    QString action_;
    TMasOb* array_ = nullptr;
    bool freesItself_ = false;
    bool hookDelete_ = false;
};
