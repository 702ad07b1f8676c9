#include "accounting/journal_params.h"

#include "configdb/config_db.h"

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
    levels.past = value.startsWith(u'1') ? TDateWarn::Choice : TDateWarn::Confirm;
    const QChar future = value.size() > 1 ? value[1] : QChar();
    levels.future = future == u'1' ? TDateWarn::Choice : future == u'2' ? TDateWarn::Confirm : TDateWarn::None;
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
