// Posting-line identifiers: the ranges of the workstations, the next free identifier of a
// range and the conditions of one business operation.

#include "accounting/prov_numbers.h"

#include "commondb/free_values.h"
#include "common/tlist.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

constexpr int kLastWorkstation = 99;
constexpr char16_t kRangeExhausted[] = u"Исчерпан диапазон номеров проводок рабочей станции %1";
constexpr char16_t kBadWorkstation[] = u"Неверный номер рабочей станции: %1 (допустимо от 0 до 99)";
constexpr char16_t kLowParam[] = u"PROV_LOW";
constexpr char16_t kHighParam[] = u"PROV_HIGH";

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

// Integer division drops the position inside the range, so 30,000,005 gives 3. Numbers below
// 10,000,000, including 0, give workstation 0.
int ProvNumPrefix(qint32 provNumber) { return provNumber / kProvRangeSize; }

// The product is taken in 64 bits before it is narrowed. For prefix 3 the two conditions read >=
// 30,000,000 and < 40,000,000, so neighbouring ranges neither overlap nor leave a gap.
TFSCond ProvNumLowCond(int prefix, const QString& alias)
{
    return TFSCond(alias, TMValue(int(qint64(prefix) * kProvRangeSize)), QStringLiteral(">="));
}

TFSCond ProvNumHighCond(int prefix, const QString& alias)
{
    return TFSCond(alias, TMValue(int(qint64(prefix) * kProvRangeSize + kProvRangeSize)), QStringLiteral("<"));
}

// Both ways below look for the greatest number within low..high, take low when there is none, and
// add one. For workstation 3 an empty range gives 30,000,001 and a maximum of 30,000,041 gives
// 30,000,042.
qint32 GetMaxNomProv(const TTblInfo& description, TQuery* query, bool prepare, int workstation)
{
    const int number = workstation == -1 ? GetComputerNumber() : workstation;
    // 100 × 10,000,000 no longer fits the 32-bit identifier.
    if (number < 0 || number > kLastWorkstation) throw Exception(Text(kBadWorkstation).arg(workstation));
    const qint32 low = number * kProvRangeSize;
    // The last number that may be handed out: a maximum of high - 1 still yields high, while a
    // maximum of high raises.
    const qint32 high = low + kProvRangeSize - 1;

    if (!query) {
        // Without a caller's query: the connection's kept statement, where the server has them.
        const int kind = description.EffectiveServerKind();
        // The journal's text, asked for every operation written: made once for the table.
        struct TMaxText {
            QString Table, Field;
            int Kind = -1;
            QString Sql;
        };
        // One slot per thread, so no lock is needed. The text is remade when the server kind,
        // field or table differs from the one it was made for, so a call for another journal
        // cannot pick up the wrong statement.
        thread_local TMaxText made;
        const QString name = description.FieldNameByAlias(QStringLiteral("NOM_PROV"));
        if (made.Kind != kind || made.Field != name || made.Table != description.PhysicalName) {
            const QString field = SqlIdentifier(name, kind);
            made = {description.PhysicalName, name, kind,
                    QStringLiteral("Select Max(") + field + QStringLiteral(") From ") +
                        SqlIdentifier(description.PhysicalName, kind, true) + QStringLiteral(" Where ") + field +
                        QStringLiteral(">=? AND ") + field + QStringLiteral("<=?")};
        }
        const QString sql = made.Sql;
        QVariant max;
        TDatabase* db = GetTblMan()->GetDatabase(description.Database);
        // Without a database object, or when the kept read reports false, control falls through to
        // the ordinary query below.
        if (db && db->ReadKept(sql, {QVariant(low), QVariant(high)}, sql, max)) {
            const qint64 found = max.isNull() ? low : max.toLongLong();
            if (found >= high) throw Exception(Text(kRangeExhausted).arg(number));
            return qint32(found + 1);
        }
    }
    // Holds the temporary query until the function returns; a caller's query is used through q and
    // is not freed here.
    std::unique_ptr<TQuery> own;
    TQuery* q = query;
    if (!q) {
        own = std::make_unique<TQuery>();
        q = own.get();
    }
    // A caller's query may come in still open, so it is closed before its text or bounds are
    // touched.
    if (q->Active()) q->Close();
    // A query that is already prepared keeps its text when `prepare` is set. The caller must
    // therefore pass the same journal description for as long as it reuses that query.
    const bool rebuild = !prepare || !q->Prepared();
    if (rebuild) {
        if (q->Prepared()) q->Unprepare();
        const int kind = description.EffectiveServerKind();
        const QString field = SqlIdentifier(description.FieldNameByAlias(QStringLiteral("NOM_PROV")), kind);
        const QString table = SqlIdentifier(description.PhysicalName, kind, true);
        q->DatabaseName = description.Database;
        q->SQL = QStringList{QStringLiteral("Select Max(") + field + QStringLiteral(") From ") + table +
                             QStringLiteral(" Where ") + field + QStringLiteral(">=:") + Text(kLowParam) +
                             QStringLiteral(" AND ") + field + QStringLiteral("<=:") + Text(kHighParam)};
    }
    // The bounds are set on every call, so a kept statement searches the range asked for now.
    q->ParamByName(Text(kLowParam)).SetAsInteger(low);
    q->ParamByName(Text(kHighParam)).SetAsInteger(high);
    // The statement stays prepared on return, which is what lets the next call skip the rebuild.
    if (prepare && !q->Prepared()) q->Prepare();
    qint32 result = 0;
    try {
        q->Open();
        TField& max = q->Fields()[0];
        const bool empty = q->IsEmpty() || max.IsNull();
        // The value is copied out before Close because max refers to a field of the open query.
        const qint64 found = empty ? low : qint64(max.Value().toLongLong());
        q->Close();
        if (found >= high) throw Exception(Text(kRangeExhausted).arg(number));
        result = qint32(found + 1);
    } catch (...) {
        // After a failure the caller gets its query back closed. The full-range case has closed it
        // already, hence the test.
        if (q->Active()) q->Close();
        throw;
    }
    return result;
}

// Only the range of provNumber enters the text, not the number itself: 30,000,005 and 30,000,900
// give the same condition.
QString GxProvWhere(const TTblInfo& description, qint32 operation, qint32 provNumber, const TMDate& date)
{
    const int prefix = ProvNumPrefix(provNumber);
    TTList<TFSCond> conditions(true);
    conditions.Add(new TFSCond(QStringLiteral("NOM"), TMValue(int(operation)), QStringLiteral("=")));
    conditions.Add(new TFSCond(ProvNumLowCond(prefix, QStringLiteral("NOM_PROV"))));
    conditions.Add(new TFSCond(ProvNumHighCond(prefix, QStringLiteral("NOM_PROV"))));
    conditions.Add(new TFSCond(QStringLiteral("DATA_D"), TMValue(date), QStringLiteral("=")));
    return BuildWhereByConds(description, conditions);
}

QString GxRowWhere(TXTable& journal)
{
    TField& nom = journal.FieldByAlias(QStringLiteral("NOM"));
    TField& prov = journal.FieldByAlias(QStringLiteral("NOM_PROV"));
    TField& date = journal.FieldByAlias(QStringLiteral("DATA_D"));
    // A null or blank operation number counts as 0. A null line number also becomes 0 and so
    // selects the range of workstation 0, while a null date is passed on as null.
    const qint32 operation = nom.IsNull() || nom.AsString().trimmed().isEmpty() ? 0 : nom.AsInteger();
    const qint32 line = prov.IsNull() ? 0 : prov.AsInteger();
    const TMDate day = date.IsNull() ? TMDate() : TMDate(date.AsDateTime(), false);
    return GxProvWhere(journal.TblInfo(), operation, line, day);
}
