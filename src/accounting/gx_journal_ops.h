#pragma once
// Opening, duplicating, entering and deleting operations from the journal windows, the date
// check with the operation's logical lock, and the local copies of open journal windows
// following a changed operation.

#include "accounting/lock_oper.h"
#include "common/mdate.h"

#include <QString>

#include <memory>

class TDataSet;
class TGX_Class;
class TTfCom;
class TTfInfo;
class TWaitBox;
class TXTable;

namespace Corr_xoz {

class TTfXoz;

// The check of a row's date against the reporting period (cfg_dates_warn) with the lock of
// the operation it takes; the lock is released with the object.
class TXCheckDate {
public:
    // 6 editing (or deletion) allowed and locked; 2 cancelled or the lock refused; 7 or 1
    // editing refused, locked for viewing (for deletion nothing locked, nothing to delete).
    int Check(TDataSet& journal, bool wholeOperation, TWaitBox* wait, bool forDeletion);
    std::unique_ptr<TLockOper> Lock;
};

// Mode 0 the current row's operation (edit, else view), 1 a new one, 2 a copy, 3 view only.
void OpenOperation(TTfXoz& handler, TXTable& journal, TTfInfo& info, TTfCom* com, int mode);
// Deletes all lines of the current row's operation or the current line, with their
// analytics, the posting marks of the documents they name and kfg_gkflag, in one transaction.
void DeleteOperation(TTfXoz& handler, TTfCom& com);

}  // namespace Corr_xoz

// The lines and analytics of the source operation copied into the operation being entered,
// with temporary line numbers -1, -2, ... and line numbers kept increasing.
struct TGxOperKey {
    qint32 Nom = 0;
    qint32 NomProv = 0;
    TMDate Date;
};
void CopyOperation(TGX_Class& op, TWaitBox* wait, const TGxOperKey& source);

// The operation's line and analytics tables opened and bound to it, with its first lines: a
// new line, a copy of the source operation, or the journal line numbered source.NomProv
// (looked up by the physical field provField; none when it is empty). Gives the lines table.
enum class TGxLinesStart { NewLine, Copy, JournalLine };
TXTable& StartOperationLines(TGX_Class& op, TWaitBox& wait, TGxLinesStart start, const TGxOperKey& source,
                             const QString& provField);

// Puts the data set on the last line of the operation.
void LocateGxOperation(TXTable& journal, qint32 nom, const TMDate& date, bool refresh);
// Removes from a local copy the rows of the operation; mode 0 stands next to them, mode 2
// leaves the position to the caller.
void RefreshGxCachedRows(TXTable& table, qint32 nom, int mode, const TMDate& date);
// Appends to a local copy the server rows of the operation.
void ReloadGxRows(TXTable& table, qint32 nom, const TMDate& date);
// The open journal windows follow a changed operation (installed as the journal's refresher).
void RefreshGxJournalWindows(qint32 oldNom, const TMDate& oldDate, TDataSet* excluded, const TMDate& newDate, qint32 newNom);

// A table-form window over a local copy asks which rows to load and loads them: mode 0 at its
// creation, 1 its filter command, 2 its refresh command. False when the user gave up (the
// window is then closed or not opened).
bool LoadTableFormFiltered(TTfCom& com, int mode);
