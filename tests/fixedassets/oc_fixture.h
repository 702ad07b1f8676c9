#pragma once
// Fixed-asset engine tests on each server: the parameter database with the module's six
// settings arrays registered, a period object of the test's own, and OC_CLOSE described in
// the table dictionary as the default installation will describe it.

#include "configdb/config_db_fixture.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "platform/db/table.h"
#include "tables/tbl_codes.h"

#include <memory>
#include <tuple>
#include <vector>

class OCTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        settings = std::make_unique<TOCSettings>();
        previousSettings = SetOCSettings(settings.get());
        settings->Register(*cfg);
        previousPeriod = SetOCPeriod(&period);
    }
    void TearDown() override
    {
        SetOCPeriod(previousPeriod);
        // The parameter database holds the arrays' records: it goes first.
        ConfigDBTest::TearDown();
        SetOCSettings(previousSettings);
        settings.reset();
    }

    int Kind() const { return IsFirebird(GetParam()) ? 4 : 0; }

    // OC_CLOSE with its three fields and no key, so that a test can leave any rows.
    void DescribeClose(bool physical = true, const QString& physicalName = QStringLiteral("OC_CLOSE"),
                       bool withDateCalc = true)
    {
        TTblInfo info;
        info.Alias = QStringLiteral("OC_CLOSE");
        info.PhysicalName = physicalName;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        AddField(info, QStringLiteral("PERIOD"), TblKind::Character, 6);
        AddField(info, QStringLiteral("CLOSE_FLAG"), TblKind::Number, 0, 0, {}, TblSubtype::ShortInt);
        if (withDateCalc) AddField(info, QStringLiteral("DATE_CALC"), TblKind::Date);
        SaveDescribed(info, physical);
    }
    // The description into the dictionary, and its physical table made first when asked.
    static void SaveDescribed(TTblInfo& info, bool physical = true)
    {
        if (physical) {
            TTable t;
            t.DatabaseName = info.Database;
            t.TableName = info.PhysicalName;
            info.FillFieldDefs(t.FieldDefs());
            t.CreateTable();
        }
        GetTblMan()->SaveTblInfo(info, false);
    }
    // A described table with a physical table of the same name on `database` (TRAMIN by
    // default); each field is (name, kind, length, decimals); `index` is the key of an index,
    // empty for none.
    void DescribeTable(const QString& alias, const std::vector<std::tuple<QString, int, int, int>>& fields,
                       const QString& index = {}, const QString& database = QStringLiteral("TRAMIN"))
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = alias;
        info.Database = database;
        info.ServerKind = static_cast<quint8>(Kind());
        for (const auto& [name, kind, length, decimals] : fields) AddField(info, name, kind, length, decimals);
        if (!index.isEmpty()) {
            TTblIndex* x = info.Indexes.Add();
            x->Name = alias + QStringLiteral("_X");
            x->Key = index;
        }
        SaveDescribed(info);
    }
    // A row of OC_CLOSE; a null period or flag, or an empty date, is NULL.
    void AddClose(const QString& periodText, std::optional<int> flag, const QString& dateCalc = {})
    {
        TParams p;
        TParam& per = p.CreateParam(ftString, QStringLiteral("p"), ptInput);
        periodText.isNull() ? per.Clear() : per.SetAsString(periodText);
        TParam& f = p.CreateParam(ftInteger, QStringLiteral("f"), ptInput);
        flag ? f.SetAsInteger(*flag) : f.Clear();
        TParam& d = p.CreateParam(ftDate, QStringLiteral("d"), ptInput);
        dateCalc.isEmpty() ? d.Clear() : d.SetAsDate(QDate::fromString(dateCalc, u"yyyy-MM-dd"));
        db->Execute(QStringLiteral("INSERT INTO OC_CLOSE (PERIOD, CLOSE_FLAG, DATE_CALC) VALUES (:p, :f, :d)"), &p);
    }
    // The list as "period:closed" entries.
    QStringList List() const
    {
        QStringList out;
        for (const TOCPeriodEntry& e : period.Periods)
            out << e.Period + (e.Info->Closing  ? QStringLiteral(":closing")
                               : e.Info->Closed ? QStringLiteral(":closed")
                                                : QStringLiteral(":open"));
        return out;
    }
    TDescript& Setting(int array, const char16_t* key)
    {
        TDescript* d = settings->Find(array, QString::fromUtf16(key));
        EXPECT_NE(d, nullptr) << QString::fromUtf16(key).toStdString();
        return *d;
    }

    std::unique_ptr<TOCSettings> settings;
    TOCSettings* previousSettings = nullptr;
    TOCPeriod period;
    TOCPeriod* previousPeriod = nullptr;
};
