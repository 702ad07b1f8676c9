/*
 * Checks and stores the dependency settings in the parameter database. A save first requires the
 * administrator right, then tries out the condition settings, and only then opens the transaction
 * in which Write replaces each value and adds its audit entry. A failed write undoes the whole
 * save. The configuration change count is raised after success and failure alike, because
 * LoadKadrRelSettings keeps its values for as long as that count stands.
 */
#include "modules/personnel/kadr_settings_store.h"

#include "admin/audit_log.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "formula/evaluate.h"
#include "modules/personnel/kadr_messages.h"
#include "modules/personnel/kadr_relations.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "tables/ev_ids_db.h"
#include "tables/xtransaction.h"

#include <QDate>

using namespace KadrText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The settings hold on every day, 01.01.1900 to 07.12.2095, for every user: the rows of
// other periods go first, so that the write finds no period of its own to keep and stores
// the value for the whole range.
void Write(const QString& name, const QString& caption, const QString& value)
{
    TConfigDB* cfg = GetConfigDB();
    TQuery other;
    other.DatabaseName = cfg->ValueDatabase;
    // A row for 01.01.2020 to 31.12.2020 is deleted, one for the full range stays. Null bounds are
    // tested separately because in SQL a comparison with NULL is not true and such rows would be
    // left behind.
    other.SQL << QStringLiteral("DELETE FROM ") + CfgTableSql(cfg->ValueDatabase, cfg->ValueTable) +
                     QStringLiteral(" WHERE ") + CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz")) +
                     QStringLiteral(" AND (DAT_BEG IS NULL OR DAT_END IS NULL OR DAT_BEG <> :dbeg OR DAT_END <> :dend)");
    other.ParamByName(QStringLiteral("oboz")).SetAsString(name);
    for (const auto& [param, day] : {std::pair{"dbeg", QDate(1900, 1, 1)}, std::pair{"dend", QDate(2095, 12, 7)}}) {
        TParam& p = other.ParamByName(QLatin1String(param));
        p.DataType = ftDate;
        p.SetAsDate(day);
    }
    other.ExecSQL();
    TDescript d(name, caption, ckString, false, QString());
    // A refused write becomes an exception, so InOneTransaction also undoes the settings written
    // before it.
    if (!cfg->WriteStr(d, value)) throw EAbort();
    TChangeMetaDataEvent event(T(AuditSetting).arg(name, value));
    AuditLog().Write(&event);
}

// The writes of one save stand or fall together.
template <class F>
void InOneTransaction(F&& writes)
{
    TXTransaction transaction(GetConfigDB()->ValueDatabase);
    transaction.Start();
    try {
        writes();
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        // Settings read while the undone writes still stood must not be kept, so the count moves
        // after a rollback too.
        GetConfigDB()->IncConfigChangeCount();
        throw;
    }
    // Raised only after the commit, so that a reader who sees the new count finds the new values.
    GetConfigDB()->IncConfigChangeCount();
}

}  // namespace

// Names are bound to table aliases rather than to open data sets, so a condition can be checked
// with no current card or row. TKadrCondition gives the same two names to real data sets.
void AddKadrConditionIds(TEvaluate& ev, const QString& alias)
{
    ev.SetUseTabTran(true);
    auto* ids = new TEvIdsDB(QString());
    ev.AddIds(ids, true, true);
    ids->AddAlias(TEvSId(QStringLiteral("KADRY")));
    ids->AddAlias(TEvSId(alias));
}

QString KadrConditionError(const QString& alias, const QString& condition)
{
    if (IsKadrTrue(condition) || IsKadrFalse(condition)) return {};
    try {
        TEvaluate ev;
        AddKadrConditionIds(ev, alias);
        // Calculating the text is the check itself: an error raised on the way becomes the
        // returned message, and a formula that works but gives, say, a number is turned down by
        // its result type.
        ev.CalcText(condition);
        if (ev.Result.Type != evtLogical) return T(NotLogical);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void SaveKadrRelSettings(const QString& alias, const std::vector<std::pair<int, QString>>& settings)
{
    RequireAdministratorRight();
    // All conditions are checked before the transaction opens, and the first wrong one ends the
    // save. The clear flag, the field aliases and the messages are stored as given.
    for (const auto& [index, value] : settings)
        if (index == KadrRel::Change || index == KadrRel::NoDelete || index == KadrRel::NoChange)
            if (const QString error = KadrConditionError(alias, value); !error.isEmpty()) throw Exception(error);
    InOneTransaction([&] {
        for (const auto& [index, value] : settings) Write(KadrRelSettingName(alias, index), KadrRelSettingCaption(index), value);
    });
}

void SaveKadrPerList(const QStringList& added)
{
    RequireAdministratorRight();
    // KadrPerTables splits this text at ";" again, so an alias must not contain one. An empty list
    // stores an empty text, which leaves just the default tables.
    InOneTransaction([&] { Write(T(KadrPerName), T(KadrPerCaption), added.join(u';')); });
}
