/*
 * Writes the values recorded in db.Changes again for other operators. The installed spreader trims
 * the recorded list and names the targets; SpreadChanges then runs one TConfigWriteBatch for each
 * value and target and leaves in db.Changes only the values that failed somewhere. TSpreadScope
 * changes the database's settings for the time of the writes and puts them back even when one
 * raises.
 */
#include "configdb/config_changes.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/config_db_messages.h"
#include "configdb/config_write_batch.h"
#include "platform/base/exception.h"

#include <utility>

namespace {
TConfigChangeSpreader& Spreader()
{
    static TConfigChangeSpreader spreader;
    return spreader;
}

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

// Recording off and the operator condition kept while the values are written for others.
class TSpreadScope {
public:
    explicit TSpreadScope(TConfigDB& db) : db_(db), cond_(db.OperCond), recording_(db.RecordChanges)
    {
        // RecordChange appends to db.Changes, so a write that recorded itself would alter the list
        // SpreadChanges is walking.
        db_.RecordChanges = false;
    }
    ~TSpreadScope()
    {
        db_.OperCond = cond_;
        db_.RecordChanges = recording_;
    }
    TSpreadScope(const TSpreadScope&) = delete;
    TSpreadScope& operator=(const TSpreadScope&) = delete;

private:
    TConfigDB& db_;
    QString cond_;
    bool recording_;
};
}  // namespace

void SetRecordChanges(TConfigDB& db, bool on)
{
    db.RecordChanges = on;
    if (!on) db.Changes.clear();
}

TConfigChangeSpreader SetConfigChangeSpreader(TConfigChangeSpreader spreader)
{
    // The previous spreader goes back to the caller, who can install it again afterwards.
    TConfigChangeSpreader previous = std::move(Spreader());
    Spreader() = std::move(spreader);
    return previous;
}

void SpreadChanges(TConfigDB& db)
{
    if (!db.RecordChanges || db.Changes.empty()) return;
    std::vector<TSpreadTarget> targets;
    // Without a spreader, or with a refusal or no targets, kept stays empty and the recorded list
    // is dropped at the end.
    const bool chosen = Spreader() && Spreader()(db, targets);
    std::vector<std::unique_ptr<TDescript>> kept;
    if (chosen && !targets.empty() && !db.Changes.empty()) {
        QStringList failed;
        QString firstError;
        {
            TSpreadScope scope(db);
            TWaitBox wait(Msg(CfgDBText::SpreadingChanges));
            for (auto& change : db.Changes) {
                bool ok = true;
                for (const TSpreadTarget& target : targets) {
                    // Each write stands alone: one that fails leaves the others to go on.
                    bool written = false;
                    // An EAbort counts as a failed write but leaves no error text for the message.
                    try {
                        TConfigWriteBatch batch(db);
                        batch.SetOperator(target.Code, target.FIO);
                        batch.Add(*change, change->ValueText);
                        written = batch.Execute();
                    } catch (const EAbort&) {
                    } catch (const std::exception& e) {
                        if (firstError.isEmpty()) firstError = ExceptionText(e);
                    }
                    if (!written) {
                        ok = false;
                        failed << change->Name + QStringLiteral(" → ") + target.Code;
                    }
                }
                // One failed operator keeps the value for the next round, which writes it for the
                // operators chosen then. The move leaves an empty pointer in db.Changes until the
                // list is replaced below.
                if (!ok) kept.push_back(std::move(change));
            }
        }
        if (!failed.isEmpty()) {
            QString text = Msg(CfgDBText::NotSpread) + failed.join(QStringLiteral(", "));
            if (!firstError.isEmpty()) text += QStringLiteral("\n\n") + firstError;
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), text, mbOK, mrOk);
        }
    }
    db.Changes = std::move(kept);
}
