#pragma once
// The configuration parameters of the journal unit: ten read together in one read of the
// parameter database when an operation starts, two more (the places last chosen as the
// source of the department and of the personnel number) read and written one at a time, and
// the one reading of the posting-date warnings.

#include "formula/descript.h"

#include <QString>

#include <utility>
#include <vector>

class TConfigWriteBatch;
class TXTransaction;

enum class TJournalParam : int {
    NXoz,         // cfg_nxoz: hint of the last typical-operation number (per operator)
    GkFlag,       // kfg_gkflag: which stored totals are valid
    DatesWarn,    // cfg_dates_warn
    DateFill,     // cfg_date_fill
    Rubli,        // kfg_rubli
    SQLReadOnly,  // kfg_SQLReadOnly
    ValGx,        // kfg_val_gx
    FillRec,      // cfg_FillRec
    FRDialog,     // cfg_FRDialog
    FRAnals,      // cfg_FRAnals
};
inline constexpr int kJournalParamCount = 10;

// Reads the ten in one read. A code that the parameter database already knows (the package's
// own record of cfg_dates_warn and cfg_date_fill, or another unit's) is read through that
// record, so a parameter keeps one default; the others are registered once by this unit.
void ReadJournalParams();
// The record of a parameter as the last read left it.
TDescript& JournalParam(TJournalParam which);
int JournalInt(TJournalParam which);
QString JournalText(TJournalParam which);

// cfg_otd_prom and cfg_tabn_prom: the names of the places last chosen, per operator.
TDescript& JournalOtdPlaceParam();
TDescript& JournalTabnPlaceParam();

// What a posting date before or after the working period asks.
enum class TDateWarn : int {
    None,     // nothing
    Choice,   // the choice dialog
    Confirm,  // the OK/Cancel box
    Forbid,   // "2": a date typed into a posting line is refused; a whole operation's date
              // is brought into the period by the OK/Cancel box
};
struct TDatesWarnLevels {
    TDateWarn past = TDateWarn::Choice;
    TDateWarn future = TDateWarn::Choice;
    bool operator==(const TDatesWarnLevels&) const = default;
};
// First character (past dates): "1" the choice dialog, "2" forbidden, anything else the
// OK/Cancel box, so a date in a period that may be closed is never taken silently. Second
// character (future dates): "1" the choice dialog, "2" forbidden, anything else nothing.
// Where a date is brought into the period rather than refused, a forbidden one gets the box.
TDatesWarnLevels DatesWarnLevels(const QString& value);
// The same of cfg_dates_warn as the parameter database gives it; "11" when it cannot be read.
TDatesWarnLevels DatesWarnLevels();

// The parameters a transaction of the journal writes (the last number given out, the mark of
// the stored totals) are part of it. Their rows are taken as its first statements, so that
// another workstation writing them waits for this transaction to end instead of meeting its
// change at the end; their writes go into it, and a refused one fails it whole.
//
// Takes the rows of `params` in `tx`, started already. Where `tx` holds a transaction of its
// own, one that another workstation's change committed while this one waited for its lock
// begins again, and a parameter without a row to take gets its default stored first, in a
// transaction of its own. Raises when the database refuses.
void LockJournalParams(TXTransaction& tx, const std::vector<TDescript*>& params);
// Writes the values in the journal's open transaction; raises EDatabaseError when one is
// refused, for the caller to roll the whole transaction back.
void WriteJournalParams(const std::vector<std::pair<TDescript*, int>>& values);
// The same through `batch`, which may hold rows read by ReadLastJournalNumber.
void WriteJournalParams(TConfigWriteBatch& batch, const std::vector<std::pair<TDescript*, int>>& values);
// The last number given out (cfg_nxoz, `nxoz`), read afresh: other workstations may have
// moved it. In a transaction holding the database's write lock (SQLite) the rows of `nxoz`
// and of `gkflag` are read once and kept in `batch`, whose writes of the two
// then read nothing again.
int ReadLastJournalNumber(TConfigWriteBatch& batch, TDescript& nxoz, TDescript& gkflag);
