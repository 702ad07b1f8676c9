/*
 * Looks up calculated fields by key through one parameterised SELECT that is built on first use.
 * Calculate serves the table's current record, and ResultOn serves a row of another cursor. Both
 * take an answer from seen_ when the key was met before and otherwise go through Read, which runs
 * the query and stores what it found. Calculate also keeps the last key and results, so repeated
 * rows skip even the hash. A failure in Prepare or Read clears Enabled, after which both entry
 * points return without touching the query.
 */
#include "tables/xtable_calc_sql.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

namespace {
// When seen_ holds this many keys, Read empties it completely before adding the next one.
constexpr qsizetype kSeenLimit = 8192;
}  // namespace

TCalcSQL::TCalcSQL() = default;

TCalcSQL::~TCalcSQL() = default;

void TCalcSQL::ForgetResults()
{
    // Both levels have to go: with cached_ left set, the next record with an unchanged key would
    // still get the old results.
    seen_.clear();
    cached_ = false;
}

void TCalcSQL::Prepare(TXTable& table)
{
    // Set before the work starts, so a failed preparation is not repeated, and its message not
    // shown again, for each row.
    prepared_ = true;
    try {
        if (RefInfo.PhysicalName.trimmed().isEmpty() || Results.empty()) {
            Enabled = false;
            return;
        }
        // Every name goes through the identifier rule and is quoted the server's way: a
        // bad name in a description is refused before anything reaches the server.
        TDatabase* db = GetTblMan()->GetDatabase(RefInfo.Database);
        // The open database decides the quoting rules; the kind in the description is the fallback
        // when no database object is found.
        const int kind = db ? db->ServerKind() : RefInfo.ServerKind;
        QStringList names;
        for (const auto& r : Results) names << SqlIdentifier(r.first, kind);
        const QString from = SqlIdentifier(RefInfo.PhysicalName, kind, true);
        QStringList conditions;
        for (size_t n = 0; n < Keys.size(); ++n) {
            TField* f = Keys[n].second ? Keys[n].second->Field : table.FindField(Keys[n].first);
            if (!f) {
                Enabled = false;
                return;
            }
            // The position in keyFields_ is also the parameter number: keyFields_[1] supplies
            // :key1. Read relies on this order.
            keyFields_.push_back(f);
            conditions << SqlIdentifier(Keys[n].first, kind) + QStringLiteral("=:key") + QString::number(n);
        }
        if (conditions.isEmpty()) {
            Enabled = false;
            return;
        }
        query_ = std::make_unique<TQuery>();
        query_->DatabaseName = RefInfo.Database;
        query_->SQL << QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) << QStringLiteral("FROM ") + from
                    << QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND "));
        if (GetTblServices().ConfigBool(QStringLiteral("kfg_PrepareSQL")).value_or(true)) query_->Prepare();
    } catch (const std::exception& e) {
        Enabled = false;
        ShowAppException(e);
    }
}

void TCalcSQL::Calculate(TXTable& table)
{
    if (!prepared_ && Enabled) Prepare(table);
    if (!Enabled) return;
    // The key compared as values, not texts: a look-up over a grid calls this for every row
    // shown, and most rows repeat the key of the one before.
    bool changed = !cached_;
    keyCache_.resize(keyFields_.size());
    for (size_t n = 0; n < keyFields_.size(); ++n) {
        const QVariant v = keyFields_[n]->Value();
        // Once one part of the key differs, the remaining parts are copied without comparing. Null
        // is tested separately, so a null and an empty value count as different keys.
        if (changed || v != keyCache_[n] || v.isNull() != keyCache_[n].isNull()) {
            keyCache_[n] = v;
            changed = true;
        }
    }
    if (!changed) {
        for (size_t i = 0; i < Results.size() && i < resultCache_.size(); ++i) Results[i].second->SetValue(resultCache_[i]);
        return;
    }
    const QString seenKey = SeenKey(keyCache_);
    if (const auto it = seen_.constFind(seenKey); it != seen_.constEnd()) {
        resultCache_ = *it;
        for (size_t i = 0; i < Results.size() && i < resultCache_.size(); ++i) Results[i].second->SetValue(resultCache_[i]);
        cached_ = true;
        return;
    }
    if (!Read(keyCache_, seenKey, resultCache_)) {
        // resultCache_ no longer belongs to keyCache_ here, so it must not be reused for the next
        // record.
        cached_ = false;
        return;
    }
    for (size_t i = 0; i < Results.size(); ++i) Results[i].second->SetValue(resultCache_[i]);
    cached_ = true;
}

// Works on local keys and results only, leaving keyCache_ and resultCache_ to the table's own
// current record. The answers in seen_ are shared with Calculate.
bool TCalcSQL::ResultOn(TXTable& table, TDataSet& row, const TField& result, QVariant& value)
{
    size_t place = 0;
    while (place < Results.size() && Results[place].second != &result) ++place;
    if (place == Results.size()) return false;
    if (!prepared_ && Enabled) Prepare(table);
    if (!Enabled) return false;
    std::vector<QVariant> keys;
    for (TField* key : keyFields_) {
        const TField* own = row.FindField(key->FieldName());
        if (!own) return false;
        keys.push_back(own->Value());
    }
    const QString seenKey = SeenKey(keys);
    std::vector<QVariant> found;
    if (const auto it = seen_.constFind(seenKey); it != seen_.constEnd())
        found = *it;
    else if (!Read(keys, seenKey, found))
        return false;
    value = place < found.size() ? found[place] : QVariant();
    return true;
}

// Joins the key texts, each closed by the character 0x1f, with 0x01 standing for null. The
// separator keeps the pairs "A1","2" and "A","12" apart.
QString TCalcSQL::SeenKey(const std::vector<QVariant>& keys)
{
    QString seenKey;
    for (const QVariant& v : keys) seenKey += (v.isNull() ? QStringLiteral("\x01") : v.toString()) + QChar(0x1f);
    return seenKey;
}

bool TCalcSQL::Read(const std::vector<QVariant>& keys, const QString& seenKey, std::vector<QVariant>& results)
{
    try {
        for (size_t n = 0; n < keys.size(); ++n) query_->ParamByName(QStringLiteral("key") + QString::number(n)).SetValue(keys[n]);
        query_->Close();
        query_->Open();
        // A key without a reference row leaves all results null, and that answer is stored too, so
        // the missing row is not asked for again.
        results.assign(Results.size(), QVariant());
        const bool found = !query_->IsEmpty();
        for (size_t i = 0; i < Results.size() && found; ++i) results[i] = query_->Fields()[int(i)].Value();
        query_->Close();
        if (seen_.size() >= kSeenLimit) seen_.clear();
        seen_.insert(seenKey, results);
        return true;
    } catch (const std::exception& e) {
        Enabled = false;
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                             TblTextOf(TblText::LookupCalcError) + Results.front().first +
                                 TblTextOf(TblText::LookupCalcTable) + RefInfo.PhysicalName + QStringLiteral(":\n") +
                                 QString::fromUtf8(e.what()),
                             mbOK, mrOk);
        return false;
    }
}
