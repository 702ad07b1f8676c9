#pragma once
// Settlements tests on each server: a fresh database TRAMIN carrying the settlements journal
// OPLATA made from the shipped table description, the places of a document to read, and the
// journal's rows read back by plain SQL.

#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tables_fixture.h"

#include "commondb/currency_rate.h"
#include "config/config_base.h"
#include "configdb/config_db_fixture.h"
#include "documents/osn_params.h"
#include "modules/settlements/opl_doks.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace settlements_test {

// The places of one document record: "GROUP@NAME" → value.
inline void FillPlaces(TMasOb& places, const std::map<QString, TMValue>& values)
{
    for (const auto& [key, value] : values) {
        const QString group = key.section(u'@', 0, 0), name = key.section(u'@', 1);
        places.AddMesto(new TMesto(TMName(QString(), name, name, QString(), group, QString(), QString()), 0, 0));
        EXPECT_TRUE(places.SetValue(key, value)) << key.toStdString();
    }
}

class SettlementsTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        // The shipped table dictionary in a store of the test's own.
        const QString store = dir.File(QStringLiteral("SHIPPED_TBLMAN.DAT"));
        const QString copy = store + QStringLiteral(".TXT");
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TBLMAN.TXT"), copy));
        {
            TConfigBase s;
            ASSERT_TRUE(s.Create(store));
            s.SetSign(2, QStringLiteral("TB"));
            s.ImportText(copy);
            s.Close();
        }
        GetTblMan()->SetStoreName(store);
        GetTblMan()->LoadList();
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QString::fromUtf16(kOplataAlias), info));
        info.ServerKind = static_cast<quint8>(ServerKind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QString::fromUtf16(kOplataAlias));
        ASSERT_NO_THROW(t.CreateTable(false, true));
        previousRates_ = SetCurrencyRateReader([this](const QString& code, const TMDate& date, double& rate) {
            rateAsks << code + u' ' + date.AsText();
            if (code != u"USD" || date.IsNull()) return false;
            rate = 29.1234;
            return true;
        });
    }
    void TearDown() override
    {
        SetCurrencyRateReader(std::move(previousRates_));
        if (db && db->InTransaction()) db->Rollback();
        ConfigDBTest::TearDown();
    }

    int ServerKind() const { return IsFirebird(GetParam()) ? 4 : 0; }
    // The rows of the query, each as its columns' texts joined by "|" (NULL for a null).
    QStringList Rows(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.Fields().Count(); ++i) {
                const TField& f = q.Fields()[i];
                if (f.IsNull()) cells << QStringLiteral("NULL");
                else if (f.DataType() == ftDate || f.DataType() == ftDateTime)
                    cells << ToQDate(f.AsDateTime()).toString(u"dd.MM.yyyy");
                else if (f.DataType() == ftFloat || f.DataType() == ftCurrency || f.DataType() == ftBCD)
                    cells << QString::number(f.AsFloat(), 'f', 4);
                else cells << f.AsString().trimmed();
            }
            out << cells.join(u'|');
        }
        return out;
    }

    QStringList rateAsks;

private:
    TCurrencyRateReader previousRates_;
};

inline std::string DriverName(const ::testing::TestParamInfo<TestDriver>& info)
{
    return TestDriverName(info.param).toStdString();
}

}  // namespace settlements_test
