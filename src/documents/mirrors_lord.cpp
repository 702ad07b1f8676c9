// The transaction of one document action and its four moments of posting schemes.
#include "documents/mirrors_lord.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "commondb/commondb_seams.h"
#include "documents/mirrors_kingdom.h"
#include "documents/mirrors_texts.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/db_transaction.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

namespace {

using namespace MirrorsText;

// The four moments in running order: Start() runs the first two, Finish() the last two. The same
// strings go to Load() and RunMoment() of the scheme set.
const QString kBeforeTran = QStringLiteral("BeforeTran");
const QString kInTran1 = QStringLiteral("InTran1");
const QString kInTran2 = QStringLiteral("InTran2");
const QString kAfterTran = QStringLiteral("AfterTran");

// The heading in front of a message once.
QString Headed(const QString& heading, const QString& message)
{
    // Text from RunKingdomMoment() already carries the heading, while an EAbort's text does not;
    // the check lets both pass through here without doubling it.
    return message.startsWith(heading) ? message : heading + message;
}

// What the moment "AfterTran" of a lord inside another's transaction needs after that
// transaction commits, when the lord itself is long gone.
struct TLateAfterTran {
    std::unique_ptr<TCurvyMirrorsKingdom> kingdom;
    std::unique_ptr<TMasOb> array;
    // Equals array.get() when the lord owned its array; otherwise it is the caller's array, and
    // `array` stays null so that it is not deleted here.
    TMasOb* arrayUsed = nullptr;
    QString action, heading;
};

// Runs the moment over the scheme set; a failure comes back with the heading in front.
void RunKingdomMoment(std::unique_ptr<TCurvyMirrorsKingdom>& kingdom, TMasOb* array, const QString& action,
                      const QString& heading, QString moment,
                      const std::function<void(QString&)>& onMoment)
{
    try {
        // Created at the first moment and reused for the later ones, because only the first Load()
        // chooses the schemes and opens their data sets.
        if (!kingdom) kingdom = std::make_unique<TCurvyMirrorsKingdom>();
        kingdom->Load(array, action, moment);
        // Called between loading and running. The handler gets the name by reference, so a change
        // reaches RunMoment() below but not the Load() already done.
        if (onMoment) onMoment(moment);
        kingdom->RunMoment(moment);
    } catch (const EAbort&) {
        // Caught ahead of Exception so that it keeps its type and gets no heading.
        throw;
    } catch (const Exception& e) {
        throw Exception(heading + e.Message());
    }
}

// Shows the failure instead of throwing it: by this moment the action is committed and can no
// longer be refused.
void WarnAfterTran(const QString& heading, const QString& message)
{
    WarningBox(ApplicationTitle(), Headed(heading, message));
}

}  // namespace

TMirrorsLord::TMirrorsLord(TXTable* table, const QString& action, bool hookDelete, bool freesItself)
    : table_(table), action_(action), freesItself_(freesItself), hookDelete_(hookDelete)
{
}

TMirrorsLord::TMirrorsLord(TMasOb* array, const QString& action, bool hookDelete, bool freesItself)
    : action_(action), array_(array), freesItself_(freesItself), hookDelete_(hookDelete)
{
}

TMirrorsLord::~TMirrorsLord()
{
    // The order matters: the table's handlers hold a pointer to this lord, and the scheme set
    // holds a pointer to the array, so both go before what they point to. A failing rollback is
    // shown, since no exception may leave a destructor.
    Unhook();
    kingdom_.reset();
    if (ownsArray_) {
        delete array_;
        array_ = nullptr;
    }
    try {
        Rollback();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    guard_.reset();
}

QString TMirrorsLord::Heading() const
{
    if (action_ == u"BD") return MText(HeadingDelete);
    if (action_ == u"BE") return MText(HeadingSave);
    throw Exception(MText(UnknownAction));
}

void TMirrorsLord::Start()
{
    if (!array_ && !table_) throw Exception(MText(NoData));
    if (array_ && !table_) {
        // Null when the array stands on some other kind of data set; the action then runs without
        // a transaction and without delete hooks.
        table_ = dynamic_cast<TXTable*>(array_->GetDataSet());
    } else if (table_ && !array_) {
        array_ = new TMasOb;
        ownsArray_ = true;
        array_->LoadSmart(table_, 0);
    }
    if (table_) database_ = FindSessionDatabaseByName(table_->TblInfo().Database);
    if (!database_)
        if (auto* ds = array_ ? dynamic_cast<TDBDataSet*>(array_->GetDataSet()) : nullptr)
            database_ = FindSessionDatabaseByName(ds->DatabaseName);

    // Runs before the guard exists, so a failure here leaves no transaction to undo.
    RunMoment(kBeforeTran);

    // Every server kind writes the action in a transaction, SQLite too.
    if (table_ && database_ && database_->Connected()) {
        guard_ = std::make_unique<TXTransaction>(database_);
        // Must be asked before Start(), or the lord's own transaction would pass for an outer one
        // and Commit() would skip it.
        outer_ = guard_->InTransaction();
        guard_->Start();
    } else {
        // With guard_ left null, Commit() and Rollback() do nothing, and Finish() runs "AfterTran"
        // at once.
        database_ = nullptr;
    }

    // For a hooked delete the table itself ends the action: success leads to Finish(), an error to
    // Rollback(). The former handlers are kept to be called and put back.
    if (action_ == u"BD" && hookDelete_ && table_) {
        savedAfterDelete_ = table_->XAfterDelete;
        savedDeleteError_ = table_->OnDeleteError;
        savedTableDeleteError_ = table_->FOnDeleteErrorHook;
        TMirrorsLord* lord = this;
        table_->XAfterDelete = [lord](TDataSet& sender) { lord->HookedAfterDelete(sender); };
        table_->OnDeleteError = [lord](TDataSet& sender, EDatabaseError& error, TDataAction& action) {
            lord->HookedDeleteError(sender, error, action);
        };
        table_->FOnDeleteErrorHook = [lord](TXTable& sender, Exception& error, quint8& action) {
            lord->HookedTableDeleteError(sender, error, action);
        };
        eventsHooked_ = true;
    }

    // If this throws, the transaction and the hooks are still in place; Cancel() or the destructor
    // takes them back.
    RunMoment(kInTran1);
}

void TMirrorsLord::RunMoment(const QString& moment)
{
    const QString heading = Heading();
    std::function<void(QString&)> onMoment;
    if (OnMoment) onMoment = [this](QString& m) { OnMoment(*this, m); };
    RunKingdomMoment(kingdom_, array_, action_, heading, moment, onMoment);
}

void TMirrorsLord::Finish()
{
    Unhook();
    const QString heading = Heading();
    try {
        RunMoment(kInTran2);
    } catch (const Exception& e) {
        // An EAbort too: the action is not done, and the user hears why once.
        const QString text = Headed(heading, e.Message());
        // Cancel() may delete this lord, so the text is built beforehand and no member is touched
        // afterwards.
        Cancel();
        throw Exception(text);
    }
    try {
        Commit();
    } catch (...) {
        Cancel();
        throw;
    }
    if (outer_ && database_ && database_->InTransaction()) {
        // After the commit of the transaction the lord runs in; its rollback drops this.
        auto late = std::make_shared<TLateAfterTran>();
        late->kingdom = std::move(kingdom_);
        if (ownsArray_) {
            // Ownership moves to the late state, so the destructor leaves the array alone; array_
            // still points to it for the next line.
            late->array.reset(array_);
            ownsArray_ = false;
        }
        late->arrayUsed = array_;
        late->action = action_;
        late->heading = heading;
        // The shared pointer keeps the state alive after the lord is freed and keeps the lambda
        // copyable, which its unique_ptr members would prevent if captured directly.
        database_->RunAfterCommit([late] {
            try {
                RunKingdomMoment(late->kingdom, late->arrayUsed, late->action, late->heading, kAfterTran, {});
            } catch (const Exception& e) {
                WarnAfterTran(late->heading, e.Message());
            }
            // Released explicitly while the array still stands; members are destroyed in reverse
            // order, which would take the array first.
            late->kingdom.reset();
        });
    } else {
        try {
            RunMoment(kAfterTran);
        } catch (const Exception& e) {
            WarnAfterTran(heading, e.Message());
        }
    }
    FreeIfOwn();
}

void TMirrorsLord::Commit()
{
    // Inside an outer transaction the commit belongs to whoever started it.
    if (outer_ || !guard_) return;
    guard_->Commit();
    RefreshTableForms(QStringLiteral("commit tran"));
}

void TMirrorsLord::Rollback()
{
    // The destructor calls this on every path, so a missing or unstarted guard has to pass
    // quietly.
    if (outer_ || !guard_ || !guard_->IsStarted()) return;
    guard_->Rollback();
    RefreshTableForms(QStringLiteral("rollback tran"));
}

void TMirrorsLord::Cancel()
{
    Unhook();
    try {
        Rollback();
    } catch (...) {
        FreeIfOwn();
        throw;
    }
    FreeIfOwn();
}

void TMirrorsLord::Unhook()
{
    if (!eventsHooked_) return;
    // Makes a second call harmless; without the flag it would overwrite the table's own handlers
    // with the emptied saved ones.
    eventsHooked_ = false;
    if (!table_) return;
    table_->XAfterDelete = std::move(savedAfterDelete_);
    table_->OnDeleteError = std::move(savedDeleteError_);
    table_->FOnDeleteErrorHook = std::move(savedTableDeleteError_);
    savedAfterDelete_ = nullptr;
    savedDeleteError_ = nullptr;
    savedTableDeleteError_ = nullptr;
}

void TMirrorsLord::FreeIfOwn()
{
    // Callers must not touch a member after this call, and a lord that frees itself has to be
    // created with new.
    if (freesItself_) delete this;
}

void TMirrorsLord::HookedAfterDelete(TDataSet& sender)
{
    // Copied first, because Unhook() moves the saved handler back to the table and clears the
    // member.
    const TDataSetNotify saved = savedAfterDelete_;
    Unhook();
    if (saved) {
        try {
            saved(sender);
        } catch (...) {
            Rollback();
            FreeIfOwn();
            throw;
        }
    }
    Finish();
}

void TMirrorsLord::HookedDeleteError(TDataSet& sender, EDatabaseError& error, TDataAction& action)
{
    const TDataSetErrorEvent saved = savedDeleteError_;
    Unhook();
    if (saved) {
        try {
            saved(sender, error, action);
        } catch (...) {
            // An exception from the former handler does not travel on; it turns into an abort, and
            // the rollback below still runs.
            action = daAbort;
        }
    } else {
        // Aborted without a word by the table, the failure is shown here, once.
        ShowAppException(error);
        action = daAbort;
    }
    Rollback();
    FreeIfOwn();
}

void TMirrorsLord::HookedTableDeleteError(TXTable& sender, Exception& error, quint8& action)
{
    const auto saved = savedTableDeleteError_;
    Unhook();
    if (saved) {
        try {
            saved(sender, error, action);
        } catch (...) {
            action = 1;
        }
    } else {
        action = 1;
    }
    Rollback();
    // Shown after the rollback, so the message box does not hold the transaction open; an EAbort
    // stays silent.
    if (!dynamic_cast<EAbort*>(&error)) ShowAppException(error);
    FreeIfOwn();
}
