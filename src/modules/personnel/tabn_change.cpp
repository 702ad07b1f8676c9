/*
 * Changes an employee's number in the card table and in the tables subordinate to it, in two
 * phases. CheckTabNChange comes first: it normalises the new number, refuses one in use, and asks
 * each subordinate table through CheckTable, collecting the work in the shared TabNChangeList.
 * ChangeCardTabN then updates the card and calls ChangeTabNInTables, which takes the list and
 * carries it out. A list left from a check is dropped when either phase fails, so it cannot be
 * applied to a later change.
 */
#include "modules/personnel/tabn_change.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "modules/personnel/kadr_messages.h"
#include "modules/personnel/kadr_relations.h"
#include "modules/personnel/kadr_tables.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <memory>

using namespace KadrText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QString& CardAlias()
{
    static const QString alias = QStringLiteral("KADRY");
    return alias;
}

// The number as the card index stores it: trimmed and padded with "0" to the field's size;
// a longer one keeps its rightmost characters.
QString NormalisedNumber(const QString& number, int size)
{
    // At size 5, " 42 " becomes "00042" and "1234567" becomes "34567". A size of zero or less
    // leaves the number trimmed only.
    const QString t = number.trimmed();
    if (size <= 0) return t;
    return t.size() >= size ? t.right(size) : QString(size - t.size(), u'0') + t;
}

// The single field of the description's primary index, or null.
const TTblField* PrimaryKeyField(const TTblInfo& info)
{
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        const TTblIndex* index = info.Indexes.GetItem(i);
        if (!index->Primary) continue;
        const QString key = index->Key.trimmed();
        // A key of several fields, joined by ";" or "+", gives null, since the change list can
        // name rows by one column only. CheckTable then accepts the table only if all its matching
        // rows change.
        if (key.isEmpty() || key.contains(u';') || key.contains(u'+')) return nullptr;
        return info.FindFieldByName(key);
    }
    return nullptr;
}

// Asks one subordinate table: the entry it adds, if any; a ban or a wrong setting refuses.
std::optional<TTabNChange> CheckTable(const QString& alias, const QString& oldNumber, TDataSet& card,
                                      const QString& cardDatabase)
{
    const QString noChange = GetKadrRelSetting(alias, KadrRel::NoChange);
    const QString change = GetKadrRelSetting(alias, KadrRel::Change);
    // ChangeTabNInTables updates the tables in a transaction on the card's database, so a table
    // kept elsewhere is refused. It is asked only once the table is known to need a change.
    const auto sameDatabase = [&](const TTblInfo& info) {
        if (!KadrSameDatabase(info.Database, cardDatabase)) throw Exception(T(OtherDatabaseChange).arg(alias));
    };
    // With constant settings no row has to be read. An entry without keys stands for every row
    // holding the old number.
    if (IsKadrFalse(noChange) && (IsKadrFalse(change) || IsKadrTrue(change))) {
        if (IsKadrFalse(change)) return std::nullopt;
        sameDatabase(*GetTblMan()->SharedTblInfo(alias));
        return TTabNChange{alias, {}, {}};
    }
    const QString setting = GetKadrRelSetting(alias, KadrRel::FieldAlias);
    const std::shared_ptr<const TTblInfo> info = GetTblMan()->SharedTblInfo(alias);
    SetWaitMessage(T(WaitChangeCheck) + info->Caption, false, false);
    const QString where = KadrNumberCondition(alias, *info, setting, oldNumber, TKadrFields::Strict);
    TQuery q;
    q.DatabaseName = info->Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + KadrTableName(*info) << QStringLiteral(" WHERE ") + where;
    q.ParamByName(QStringLiteral("tabn")).SetAsString(oldNumber);
    q.Open();
    const TTblField* key = PrimaryKeyField(*info);
    TTabNChange entry{alias, {}, {}};
    // Set when some row keeps the old number; it decides whether the entry must name its rows.
    bool retained = false;
    TKadrCondition banned(noChange, card, q, alias);
    TKadrCondition changed(change, card, q, alias);
    for (; !q.Eof(); q.Next()) {
        // The ban is tested on each row before the change condition, and the loop does not stop at
        // the first row to change, so a ban on the last row still refuses the whole renumbering.
        if (banned.Holds()) {
            const QString message = GetKadrRelSetting(alias, KadrRel::MsgNoChange);
            throw TKadrRefusal{message.trimmed().isEmpty() ? T(InTable) + alias + T(ChangeBanHead) + oldNumber
                                                           : KadrBanMessage(message, oldNumber)};
        }
        if (!changed.Holds()) {
            retained = true;
            continue;
        }
        if (key) entry.Keys.push_back(q.FieldByName(key->FieldName).Value());
        else entry.Keys.emplace_back();
    }
    if (entry.Keys.empty()) return std::nullopt;
    sameDatabase(*info);
    // If rows 7, 8 and 9 all change, the keys are dropped and the update covers the table; if 8
    // stays, the entry keeps 7 and 9. Without a single-field key that second case cannot be
    // expressed, so it is refused.
    if (!retained) {
        entry.Keys.clear();
        return entry;
    }
    if (!key) throw TKadrRefusal{T(ChangeCondWrong) + alias};
    entry.KeyField = key->FieldName;
    return entry;
}

}  // namespace

QString& CurrentTabN()
{
    static QString number;
    return number;
}

// Hands the result of the check to the change. No value means that no check is pending, while an
// empty list means that one passed and found nothing to update.
std::optional<TTabNChangeList>& TabNChangeList()
{
    static std::optional<TTabNChangeList> list;
    return list;
}

bool CheckTabNChange(const QString& oldNumber, QString& newNumber, bool newCard)
{
    // Collected here and shown after the block, so the wait window is gone before the warning
    // opens. It stays empty after EAbort, which therefore ends in false without a message.
    QString failure;
    {
        TKadrWait wait(T(WaitChange));
        SetWaitMessage(T(WaitChangeCheck), false, false);
        try {
            const std::shared_ptr<const TTblInfo> cards = GetTblMan()->SharedTblInfo(CardAlias());
            const TTblField* tabN = cards->FindField(QStringLiteral("TAB_N"));
            if (!tabN) throw TKadrRefusal{T(InTable) + CardAlias() + T(NoFieldAlias) + QStringLiteral("TAB_N")};
            newNumber = NormalisedNumber(newNumber, tabN->Length);
            // The old number is compared as it comes, so it must already be in the stored, padded
            // form. The caller's new number has been rewritten by now, also when the check fails
            // later.
            if (newNumber == oldNumber) return true;
            const QString fieldName = SqlIdentifier(tabN->FieldName, cards->ServerKind);
            TQuery used;
            used.DatabaseName = cards->Database;
            used.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + KadrTableName(*cards) + QStringLiteral(" WHERE ") +
                            fieldName + QStringLiteral("=:tabn");
            used.ParamByName(QStringLiteral("tabn")).SetAsString(newNumber);
            used.Open();
            if (!used.Eof() && used.Fields()[0].AsInteger() > 0)
                throw TKadrRefusal{T(NumberUsedHead) + newNumber + T(NumberUsedTail)};
            used.Close();
            // A new card has no subordinate rows under an old number, so a free number is all it
            // needs.
            if (newCard) return true;
            TabNChangeList() = TTabNChangeList{};
            // The card as it stands before the change, as KADRY of the conditions.
            TQuery card;
            card.DatabaseName = cards->Database;
            card.SQL << QStringLiteral("SELECT * FROM ") + KadrTableName(*cards) + QStringLiteral(" WHERE ") + fieldName +
                            QStringLiteral("=:tabn");
            card.ParamByName(QStringLiteral("tabn")).SetAsString(oldNumber);
            // The conditions in CheckTable read this row while they go through each table, so the
            // query must stay open for the whole loop.
            card.Open();
            for (const QString& alias : KadrPerTables())
                if (std::optional<TTabNChange> entry = CheckTable(alias, oldNumber, card, cards->Database))
                    TabNChangeList()->push_back(std::move(*entry));
            return true;
        } catch (const TKadrRefusal& r) {
            failure = r.Message;
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            if (auto* own = dynamic_cast<const Exception*>(&e)) failure = own->Message();
        }
    }
    if (!failure.trimmed().isEmpty()) WarningBox(ApplicationTitle(), failure);
    // Drops entries gathered before the table that refused, so a half-built list is not carried
    // out.
    TabNChangeList().reset();
    return false;
}

void ChangeTabNInTables(const QString& oldNumber, const QString& newNumber)
{
    // The list is taken and cleared before any work, so a second call finds nothing to do, even if
    // this one throws.
    const TTabNChangeList list = TabNChangeList() ? std::move(*TabNChangeList()) : TTabNChangeList{};
    TabNChangeList().reset();
    if (list.empty()) return;
    TKadrWait wait(T(WaitChange));
    const std::shared_ptr<const TTblInfo> cards = GetTblMan()->SharedTblInfo(CardAlias());
    TXTransaction transaction(cards->Database);
    transaction.Start();
    QStringList changed;
    try {
        for (const TTabNChange& entry : list) {
            SetWaitMessage(T(WaitChangeTable) + entry.Alias, false, false);
            if (!GetTblMan()->FindItem(entry.Alias)) {
                // The wait window is hidden while the message is up and shown again afterwards.
                // The table is skipped, and the others are still updated and committed.
                HideWaitWindow();
                WarningBox(ApplicationTitle(), T(NoDescription) + entry.Alias);
                ShowWaitWindow(true);
                continue;
            }
            const std::shared_ptr<const TTblInfo> info = GetTblMan()->SharedTblInfo(entry.Alias);
            // The setting may name several fields separated by ";"; each gets its own UPDATE, and
            // one with a wrong description is skipped alone.
            for (const QString& raw : GetKadrRelSetting(entry.Alias, KadrRel::FieldAlias).split(u';')) {
                const QString fieldAlias = raw.trimmed();
                const TTblField* f = info->FindField(fieldAlias);
                QString refusal;
                if (!f) refusal = T(InTable) + entry.Alias + T(NoFieldAlias) + fieldAlias;
                else if (entry.Keys.empty() && f->Length < oldNumber.size())
                    refusal = T(InTable) + entry.Alias + T(WrongLength) + fieldAlias;
                if (!refusal.isEmpty()) {
                    HideWaitWindow();
                    WarningBox(ApplicationTitle(), refusal);
                    ShowWaitWindow(true);
                    continue;
                }
                const QString name = SqlIdentifier(f->FieldName, info->ServerKind);
                TQuery q;
                q.DatabaseName = info->Database;
                QString sql = QStringLiteral("UPDATE ") + KadrTableName(*info) + QStringLiteral(" SET ") + name +
                              QStringLiteral("=:newn WHERE ") + name + QStringLiteral("=:oldn");
                // Keys {7, 9} add "IN (:k0,:k1)" to the condition. The test for the old number
                // stays, so a listed row whose field holds another number is left alone.
                if (!entry.Keys.empty()) {
                    QStringList marks;
                    for (size_t i = 0; i < entry.Keys.size(); ++i) marks << QStringLiteral(":k%1").arg(i);
                    sql += QStringLiteral(" AND ") + SqlIdentifier(entry.KeyField, info->ServerKind) + QStringLiteral(" IN (") +
                           marks.join(u',') + u')';
                }
                q.SQL << sql;
                q.ParamByName(QStringLiteral("newn")).SetAsString(newNumber);
                q.ParamByName(QStringLiteral("oldn")).SetAsString(oldNumber);
                for (size_t i = 0; i < entry.Keys.size(); ++i) q.ParamByName(QStringLiteral("k%1").arg(i)).SetValue(entry.Keys[i]);
                q.ExecSQL();
                // A table with several number fields is listed once, and one where no row changed
                // is not refreshed.
                if (q.RowsAffected() > 0 && !changed.contains(entry.Alias)) changed << entry.Alias;
            }
        }
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        // Rethrown so that ChangeCardTabN rolls back the card's update as well.
        throw;
    }
    // Refreshed after the commit, so the forms do not reread rows that could still be rolled back.
    for (const QString& alias : changed) RefreshTableForms(alias);
}

// Expects CheckTabNChange to have passed for the same two numbers. Without its list only the card
// is updated, and neither the padding nor the uniqueness of the new number is tested here.
bool ChangeCardTabN(const QString& oldNumber, const QString& newNumber)
{
    try {
        const std::shared_ptr<const TTblInfo> cards = GetTblMan()->SharedTblInfo(CardAlias());
        const TTblField* tabN = cards->FindField(QStringLiteral("TAB_N"));
        if (!tabN) throw Exception(T(InTable) + CardAlias() + T(NoFieldAlias) + QStringLiteral("TAB_N"));
        TXTransaction transaction(cards->Database);
        transaction.Start();
        try {
            TQuery q;
            q.DatabaseName = cards->Database;
            const QString name = SqlIdentifier(tabN->FieldName, cards->ServerKind);
            q.SQL << QStringLiteral("UPDATE ") + KadrTableName(*cards) + QStringLiteral(" SET ") + name +
                         QStringLiteral("=:newn WHERE ") + name + QStringLiteral("=:oldn");
            q.ParamByName(QStringLiteral("newn")).SetAsString(newNumber);
            q.ParamByName(QStringLiteral("oldn")).SetAsString(oldNumber);
            q.ExecSQL();
            // Called inside the card's transaction, so a failure in a subordinate table also
            // undoes the new number on the card.
            ChangeTabNInTables(oldNumber, newNumber);
            transaction.Commit();
        } catch (...) {
            transaction.Rollback();
            throw;
        }
        RefreshTableForms(CardAlias());
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Needed for failures that come before ChangeTabNInTables has taken the list, such as a card
    // table without TAB_N.
    TabNChangeList().reset();
    return false;
}
