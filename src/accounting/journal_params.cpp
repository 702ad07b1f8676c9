#include "accounting/journal_params.h"

#include "accounting/gx_messages.h"
#include "configdb/config_db.h"
#include "configdb/config_write_batch.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/session.h"
#include "tables/xtransaction.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The unit's own records, in the order of TJournalParam.
std::array<TDescript, kJournalParamCount>& OwnRecords()
{
    static std::array<TDescript, kJournalParamCount> records = {
        TDescript(QStringLiteral("cfg_nxoz"), QStringLiteral("Последний номер типовой операции"), ckInteger, true,
                  QStringLiteral("0")),
        TDescript(QStringLiteral("kfg_gkflag"), QStringLiteral("Какие итоги рассчитаны: 1-рублевые, 2-валютные"),
                  ckInteger, false, QStringLiteral("0")),
        TDescript(QStringLiteral("cfg_dates_warn"), QStringLiteral("Уровень предупреждения для даты проводки"),
                  ckString, true, QStringLiteral("11")),
        TDescript(QStringLiteral("cfg_date_fill"), QStringLiteral("Режим заполнения даты"), ckInteger, true,
                  QStringLiteral("1")),
        TDescript(QStringLiteral("kfg_rubli"), QStringLiteral("Код местной валюты по справочнику"), ckString, false,
                  QString()),
        TDescript(QStringLiteral("kfg_SQLReadOnly"), QStringLiteral("Сохранять ЖХО только запросами"), ckBoolean,
                  false, QStringLiteral("True")),
        TDescript(QStringLiteral("kfg_val_gx"), QStringLiteral("Код валюты по умолчанию"), ckString, false, QString()),
        TDescript(QStringLiteral("cfg_FillRec"),
                  QStringLiteral("При изменении документа в проводке забирать реквизиты документа"), ckInteger, true,
                  QStringLiteral("0")),
        TDescript(QStringLiteral("cfg_FRDialog"), QStringLiteral("Запрашивать предупреждение перед забором реквизитов"),
                  ckInteger, true, QStringLiteral("1")),
        TDescript(QStringLiteral("cfg_FRAnals"),
                  QStringLiteral("При заборе реквизитов документа всегда изменять аналитику"), ckInteger, true,
                  QStringLiteral("1")),
    };
    return records;
}

// Registered by the package's definitions, never a second time here.
bool PackageOwned(int index)
{
    return index == int(TJournalParam::DatesWarn) || index == int(TJournalParam::DateFill);
}

// The record each parameter is read through; the database's own where it has one.
std::array<TDescript*, kJournalParamCount> g_used{};

TDescript* Resolve(int index)
{
    TDescript& own = OwnRecords()[size_t(index)];
    TConfigDB* db = GetConfigDB();
    if (!db) return &own;
    if (TDescript* known = db->FindDescript(own.Name, 1)) return known;
    if (!PackageOwned(index)) {
        db->RegisterDescripts(&own, 1);
        return &own;
    }
    return &own;
}

}  // namespace

void ReadJournalParams()
{
    std::vector<TDescript*> list;
    for (int i = 0; i < kJournalParamCount; ++i) {
        g_used[size_t(i)] = Resolve(i);
        list.push_back(g_used[size_t(i)]);
    }
    GetConfigDB()->ReadDescriptList(list);
}

TDescript& JournalParam(TJournalParam which)
{
    TDescript* d = g_used[size_t(which)];
    return d ? *d : OwnRecords()[size_t(which)];
}

int JournalInt(TJournalParam which) { return JournalParam(which).Value.AsInteger(); }
QString JournalText(TJournalParam which) { return JournalParam(which).Value.AsString(); }

TDescript& JournalOtdPlaceParam()
{
    static TDescript record(QStringLiteral("cfg_otd_prom"), QString(), ckString, true, QString());
    return record;
}

TDescript& JournalTabnPlaceParam()
{
    static TDescript record(QStringLiteral("cfg_tabn_prom"), QString(), ckString, true, QString());
    return record;
}

TDatesWarnLevels DatesWarnLevels(const QString& value)
{
    TDatesWarnLevels levels;
    const QChar past = value.isEmpty() ? QChar() : value[0];
    levels.past = past == u'1' ? TDateWarn::Choice : past == u'2' ? TDateWarn::Forbid : TDateWarn::Confirm;
    const QChar future = value.size() > 1 ? value[1] : QChar();
    levels.future = future == u'1' ? TDateWarn::Choice : future == u'2' ? TDateWarn::Forbid : TDateWarn::None;
    return levels;
}

TDatesWarnLevels DatesWarnLevels()
{
    QString text = QStringLiteral("11");
    try {
        TDescript* d = Resolve(int(TJournalParam::DatesWarn));
        QString read;
        if (GetConfigDB()->ReadStr(*d, read)) text = read;
    } catch (const std::exception&) {
        // An unreadable value asks both questions.
    }
    return DatesWarnLevels(text);
}

void LockJournalParams(TXTransaction& tx, const std::vector<TDescript*>& params)
{
    // Each turn waits for one other writer to end; the turns together wait at most the
    // database's time-out for a lock, where it has one.
    constexpr int kTurns = 100;
    TConfigDB* cfg = GetConfigDB();
    if (!cfg || params.empty()) return;
    const bool own = tx.IsStarted();
    const TDatabase* base = Session().FindDatabase(cfg->ValueDatabase);
    const int budget = base ? base->BusyTimeoutMs() : 0;
    QElapsedTimer waited;
    waited.start();
    for (int turn = 1;; ++turn) {
        std::vector<TDescript*> missing;
        try {
            missing = cfg->LockValues(params);
        } catch (const EDBEngineError& e) {
            // The other writer's change is newer than this transaction, which begins again
            // to see it.
            if (!own || e.ErrorCode() != DbiErr::Locked || turn >= kTurns || (budget > 0 && waited.elapsed() >= budget))
                throw;
            tx.Rollback();
            tx.Start();
            continue;
        }
        if (missing.empty() || !own || turn >= kTurns) return;
        // A server locks no absent rows: two writers making the same missing row in
        // transactions of their own may both insert it, and of the two the one holding the
        // default is read after the other writer's value. So a common row (the one every
        // writer holds) is made first, and a workstation's own row only inside the transaction
        // that holds the common one, where no other writer can make it beside.
        std::vector<TDescript*> commonMissing;
        bool commonHeld = false;
        for (TDescript* d : params) {
            const bool absent = std::find(missing.begin(), missing.end(), d) != missing.end();
            if (!d->Private && absent) commonMissing.push_back(d);
            if (!d->Private && !absent) commonHeld = true;
        }
        TConfigWriteBatch rows(*cfg);
        const auto make = [&rows](const std::vector<TDescript*>& list) {
            for (TDescript* d : list) rows.AddWhereMissing(*d, d->DefaultValueText());
            if (!rows.Execute())
                throw EDatabaseError(QString::fromUtf16(GxText::ParamNotStored) + rows.FailedKeys().join(QStringLiteral(", ")));
        };
        if (commonMissing.empty() && commonHeld) {
            make(missing);
            return;
        }
        tx.Rollback();
        make(commonMissing.empty() ? missing : commonMissing);
        tx.Start();
    }
}

void WriteJournalParams(const std::vector<std::pair<TDescript*, int>>& values)
{
    TConfigDB* cfg = GetConfigDB();
    if (!cfg || values.empty()) return;
    TConfigWriteBatch batch(*cfg);
    WriteJournalParams(batch, values);
}

int ReadLastJournalNumber(TConfigWriteBatch& batch, TDescript& nxoz, TDescript& gkflag)
{
    if (batch.ReadHeld({&nxoz}, {&gkflag})) return nxoz.Value.AsInteger();
    int lastNumber = 0;
    const bool noCache = nxoz.NoCache;
    nxoz.NoCache = true;
    GetConfigDB()->ReadInt(nxoz, lastNumber);
    nxoz.NoCache = noCache;
    return lastNumber;
}

void WriteJournalParams(TConfigWriteBatch& batch, const std::vector<std::pair<TDescript*, int>>& values)
{
    if (values.empty()) return;
    for (const auto& [d, value] : values) batch.AddInt(*d, value);
    if (!batch.Execute())
        throw EDatabaseError(QString::fromUtf16(GxText::ParamNotStored) + batch.FailedKeys().join(QStringLiteral(", ")));
}
