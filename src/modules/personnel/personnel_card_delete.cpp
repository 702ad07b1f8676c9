#include "modules/personnel/personnel_card_delete.h"

#include "common/app_exception.h"
#include "common/field_access.h"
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
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <memory>
#include <vector>

using namespace KadrText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// One removal prepared before the card goes: a statement with the number bound as :tabn.
struct TKadrDelete {
    QString Alias;
    QString Database;
    QString Sql;
    QString Number;
    QString WaitText;
};

// The card table's hook after its row is deleted: the prepared removals in the row's own
// transaction, then the table's previous hook put back.
struct TKadrDeletedHook {
    TDataSetNotify Previous;
    std::shared_ptr<std::vector<TKadrDelete>> Pending = std::make_shared<std::vector<TKadrDelete>>();

    void operator()(TDataSet& data) const
    {
        auto* table = dynamic_cast<TXTable*>(&data);
        const std::vector<TKadrDelete> deletes = std::move(*Pending);
        Pending->clear();
        const TDataSetNotify previous = Previous;
        if (table) table->FOnRecordDeleted = previous;
        if (previous) previous(data);
        if (deletes.empty()) return;
        TXTransaction transaction(deletes.front().Database);
        transaction.Start();
        QStringList changed;
        try {
            for (const TKadrDelete& d : deletes) {
                SetWaitMessage(d.WaitText, false, false);
                TQuery q;
                q.DatabaseName = d.Database;
                q.SQL << d.Sql;
                q.ParamByName(QStringLiteral("tabn")).SetAsString(d.Number);
                q.ExecSQL();
                if (q.RowsAffected() > 0 && !changed.contains(d.Alias)) changed << d.Alias;
            }
            transaction.Commit();
        } catch (...) {
            transaction.Rollback();
            throw;
        }
        for (const QString& alias : changed) RefreshTableForms(alias);
    }
};

// Takes the card table's armed hook away, leaving the hook it wrapped.
void Disarm(TXTable& card)
{
    if (auto* hook = card.FOnRecordDeleted.target<TKadrDeletedHook>()) card.FOnRecordDeleted = TDataSetNotify(hook->Previous);
}

// Whether a row of the table forbids the deletion; raises the ban as a refusal.
void CheckDeletionBan(const QString& alias, TXTable& card, const QString& number)
{
    const QString condition = GetKadrRelSetting(alias, KadrRel::NoDelete);
    if (IsKadrFalse(condition)) return;
    const QString setting = GetKadrRelSetting(alias, KadrRel::FieldAlias);
    const std::shared_ptr<const TTblInfo> info = GetTblMan()->SharedTblInfo(alias);
    SetWaitMessage(T(WaitDeleteCheck) + info->Caption, false, false);
    const QString where = KadrNumberCondition(alias, *info, setting, number, TKadrFields::StrictWhole);
    TQuery q;
    q.DatabaseName = info->Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + KadrTableName(*info) << QStringLiteral(" WHERE ") + where;
    q.ParamByName(QStringLiteral("tabn")).SetAsString(number);
    q.Open();
    TKadrCondition banned(condition, card, q, alias);
    for (; !q.Eof(); q.Next()) {
        if (!banned.Holds()) continue;
        const QString message = GetKadrRelSetting(alias, KadrRel::MsgNoDelete);
        throw TKadrRefusal{message.trimmed().isEmpty() ? T(DeleteBanHead) + alias + T(DeleteBanTail) + number
                                                       : KadrBanMessage(message, number)};
    }
}

}  // namespace

void DeletePersonnelCard(TXTable& card)
{
    Disarm(card);
    const TTblField* tabN = card.TblInfo().FindField(QStringLiteral("TAB_N"));
    if (!tabN || !tabN->Field) return;
    const QString number = FieldValueText(*tabN->Field);
    if (number.trimmed().isEmpty()) return;

    std::vector<TKadrDelete> deletes;
    QString ban;
    bool failed = false;
    {
        TKadrWait wait(T(WaitDelete));
        SetWaitMessage(T(WaitDeleteCheck), false, false);
        try {
            const QStringList tables = KadrPerTables();
            // Every ban is asked before anything is written.
            for (const QString& alias : tables) CheckDeletionBan(alias, card, number);
            const QString cardDatabase = card.TblInfo().Database;
            for (const QString& alias : tables) {
                if (GetKadrRelSetting(alias, KadrRel::Clear) != u"1") continue;
                const std::shared_ptr<const TTblInfo> info = GetTblMan()->SharedTblInfo(alias);
                SetWaitMessage(T(WaitClean) + alias + u'\n' + info->Caption, false, false);
                const QString where =
                    KadrNumberCondition(alias, *info, GetKadrRelSetting(alias, KadrRel::FieldAlias), number,
                                        TKadrFields::PassMissing);
                if (where.isEmpty()) continue;
                if (!KadrSameDatabase(info->Database, cardDatabase)) throw Exception(T(OtherDatabase).arg(alias));
                deletes.push_back({alias, info->Database,
                                   QStringLiteral("DELETE FROM ") + KadrTableName(*info) + QStringLiteral(" WHERE ") + where,
                                   number, T(WaitClean) + alias + u'\n' + info->Caption});
            }
            const TTblField* photo = card.TblInfo().FindField(QStringLiteral("PFOTO"));
            const QString photoKey = photo && photo->Field ? FieldValueText(*photo->Field) : QString();
            if (!photoKey.trimmed().isEmpty()) {
                const QString galias = card.TblAlias() + QStringLiteral("_G");
                const std::shared_ptr<const TTblInfo> info = GetTblMan()->SharedTblInfo(galias);
                if (!KadrSameDatabase(info->Database, cardDatabase)) throw Exception(T(OtherDatabase).arg(galias));
                if (info->Fields.Count() == 0) throw Exception(T(InTable) + galias + T(NoFieldAlias));
                deletes.push_back({galias, info->Database,
                                   QStringLiteral("DELETE FROM ") + KadrTableName(*info) + QStringLiteral(" WHERE ") +
                                       SqlIdentifier(info->Fields.GetItem(0)->FieldName, info->ServerKind) +
                                       QStringLiteral("=:tabn"),
                                   photoKey, T(WaitPhoto)});
            }
        } catch (const TKadrRefusal& b) {
            ban = b.Message;
        } catch (const EAbort&) {
            failed = true;
        } catch (const std::exception& e) {
            ShowAppException(e);
            failed = true;
        }
    }
    if (!ban.isEmpty()) throw Exception(ban);
    if (failed) Abort();
    if (deletes.empty()) return;
    TKadrDeletedHook hook;
    hook.Previous = card.FOnRecordDeleted;
    *hook.Pending = std::move(deletes);
    card.FOnRecordDeleted = hook;
}
