/*
 * Prepares the amortisation engine and its tables so that every expected total can be worked out
 * by hand. A test calls DescribeAll first, then the engine's Init, then adds cards and rows, since
 * Init resolves its fields from the descriptions. AddCard and AddRow write fixed round numbers,
 * and Card and Marked read back what the engine made of them. The engine is a member, so each test
 * starts with a new one, and it is installed as the current engine between SetUp and TearDown.
 */
#pragma once
// The engine's tests: the tables a run reads and writes described on the test database, cards
// and amortisation rows with known totals, and the engine installed for the test.

#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_fixture.h"
#include "platform/base/date_time.h"
#include "platform/db/query.h"

#include <initializer_list>
#include <map>

namespace octest {

using Fields = std::vector<std::tuple<QString, int, int, int>>;

// The tuple holds name, kind, length and decimals. Numbers have length 0 and two decimals, so
// amounts in these tables are kept to the hundredth.
inline Fields Numbers(std::initializer_list<const char*> names)
{
    Fields f;
    for (const char* n : names) f.emplace_back(QString::fromLatin1(n), TblKind::Number, 0, 2);
    return f;
}

inline Fields operator+(Fields a, const Fields& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Fields Text(const char* name, int length) { return {{QString::fromLatin1(name), TblKind::Character, length, 0}}; }
inline Fields Date(const char* name) { return {{QString::fromLatin1(name), TblKind::Date, 0, 0}}; }

// The order is part of the tests' contract: Card prints the totals in this order, and the expected
// texts are compared with it as whole strings. Moving or adding a name changes all of those texts.
const char* const kTotals[] = {"S_IZNOC", "AMMEC", "S_IZNOV", "AVMEC", "AMMEC_KR", "AVMEC_KR", "N_AMNI_K",
                               "N_OST_K", "N_BAZ_K", "N_MNA_K", "N_MON_K", "N_MSB_K",  "N_AM"};

class OCAmCalcTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // The engine that was installed before is kept and put back in TearDown, because the
        // installed pointer refers to a member of this fixture and must not outlive it.
        previousEngine = SetOCAmCalc(&engine);
        period.RoundAm = 2;
        period.RoundWay = 0;
    }
    void TearDown() override
    {
        SetOCAmCalc(previousEngine);
        OCTest::TearDown();
    }

    // `extra` adds fields to the tables it names.
    void DescribeAll(bool withOnCard = true, const QString& nomDatabase = QStringLiteral("TRAMIN"),
                     bool dopChPercent = true, const std::map<QString, Fields>& extra = {})
    {
        // A table that `extra` does not name gets an empty list, so it can be appended without a
        // check.
        auto more = [&](const char* alias) {
            const auto it = extra.find(QString::fromLatin1(alias));
            return it == extra.end() ? Fields() : it->second;
        };
        Fields amort = Text("PERIOD", 6) +
                       Numbers({"LOC_YEAR", "MAINFLAG", "COD", "SUBCOD", "SAM", "SAM_KR", "SAM_V", "SAM_KR_V", "VOCTV",
                                "VOCTV_KR", "VOCCT", "VOCCT_KR", "S_IZNOC", "S_IZNOV", "CTOIM", "CTOIV", "E_IZNOC",
                                "E_IZNOV", "AMMEC", "AVMEC", "AMMEC_KR", "AVMEC_KR", "N_AMNI_K", "N_OST_K", "N_BAZ_K",
                                "N_MNA_K", "N_MON_K", "N_MSB_K", "N_AM", "N_AMNI_N", "N_OST_N", "N_BAZ_N", "N_MNA_N",
                                "N_MON_N", "N_MSB_N", "C_CTOIM", "C_CTOIV", "C_IZNOC", "C_IZNOV", "CONS", "SAMO",
                                "SAMO_KR", "SAM_VO", "SAM_KR_VO", "VOCCTO", "VOCTVO", "VOCCTO_KR", "VOCTVO_KR", "SPIS"}) +
                       Text("OTDEL", 10) + Text("PROD_NAME", 40) + Date("DATE_CALC");
        // Leaving ON_CARD out gives a table that cannot record which rows were carried to the
        // cards. A test that does so must also set onCardDescribed to false before it calls
        // AddRow.
        if (withOnCard) amort = amort + Numbers({"ON_CARD"});
        DescribeTable(QStringLiteral("OC_AMORT"), amort + more("OC_AMORT"), QStringLiteral("PERIOD;COD"));
        DescribeTable(QStringLiteral("OC_AMORT_CH"),
                      Numbers({"MAINFLAG", "COD", "SAM", "SAM_V", "PROCENT", "VOCCT"}) + Text("PERIOD", 6) +
                          Text("CH_ZT", 20) + Text("SHPZ", 20) + Text("PROD_NAME", 40));
        Fields nom = Numbers({"COD", "RASCHET", "RASCHET_VAL", "RASCHET_KR", "RASCHET_KR_VAL"}) +
                     Text("FORMULA_RUB", 20) + Text("FORMULA_KR_RUB", 20) + Text("FORMULA_VAL", 20) +
                     Text("FORMULA_KR_VAL", 20) + Text("CH_ZT", 20) + Text("SHPZ", 20) + Date("DBBOD");
        // S_IZNOC is skipped here because the list below adds it, and a column may stand only once
        // in a table.
        for (const char* t : kTotals) {
            if (QByteArray(t) == "S_IZNOC") continue;
            nom = nom + Numbers({t});
        }
        nom = nom + Numbers({"S_IZNOC", "SUBCOD", "SUBCOD_OLD", "CONS", "IZNOC", "IZNOV", "N_PERV_K", "CTOIM", "CTOIV"}) +
              Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("PROD_NAME", 40) +
              Numbers({"VOCCT", "VOCCT_KR", "VOCTV", "VOCTV_KR", "OPER_SPIS"}) + Date("DSPIS");
        // Another database name here puts the card table apart from the rest, which is what the
        // test of Init's refusal needs.
        DescribeTable(QStringLiteral("OC_NOM"), nom + more("OC_NOM"), {}, nomDatabase);
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"COD", "ID", "SUBCOD", "SUBCOD_OLD", "CONS", "CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV",
                               "E_CTOIM", "E_CTOIV", "E_IZNOC", "E_IZNOV", "E_CTOIM_N"}) +
                          Date("OPER_DATE") + Text("OPER_TYPE", 10) + Text("C_CHANGE", 10) + Text("OTDEL", 10) +
                          Text("OTD_OLD", 10) + Text("MOL", 10) + Text("MOL_OLD", 10) + more("OC_MOVE"));
        DescribeTable(QStringLiteral("OC_PROB"), Numbers({"COD", "OB_PROB"}) + Text("CH_ZT", 20) + Text("PERIOD", 6));
        // Without PROCENT the table lacks a field that Init asks for, which makes Init fail.
        DescribeTable(QStringLiteral("OC_DOP_CH"),
                      Numbers({"COD"}) + (dopChPercent ? Numbers({"PROCENT"}) : Fields()) + Text("CH_ZT", 20) + Text("SHPZ", 20));
        DescribeTable(QStringLiteral("OC_GROUP"),
                      Numbers({"COD", "SUBCOD", "FNEWDIV", "FAFTERC", "FAMSTART", "FAMEND", "FAMKAP"}) +
                          Text("TEMPTABLE_FORM", 20) + more("OC_GROUP"));
        DescribeTable(QStringLiteral("OC_FORMULA"), Numbers({"COD"}) + Text("FORMULA", 200));
    }
    void Run(const QString& sql) { db->Execute(sql); }
    // A card with every total at `base`.
    void AddCard(int cod, double base)
    {
        // Both lists grow in the same loop, so the columns and values stay paired. Fields outside
        // the totals, such as OTDEL or SUBCOD, are left NULL for the test to fill.
        QStringList cols{"COD"}, vals{QString::number(cod)};
        for (const char* t : kTotals) {
            cols << QString::fromLatin1(t);
            vals << QString::number(base);
        }
        Run(QStringLiteral("INSERT INTO OC_NOM (%1) VALUES (%2)").arg(cols.join(','), vals.join(',')));
    }
    // The card's amortisation row of the period: the period's results 10, wear 1, opening
    // values 100, tax values at the end 7 and at the start 5.
    void AddRow(int cod, const char* per, int mainflag = 0, const char* onCard = "NULL")
    {
        // The column and its value are added under the same condition, otherwise the counts in the
        // INSERT would differ. The flag is needed because the engine's description is empty until
        // Init has run. N_AM gets 7 but has no start value of its own, unlike the other six tax
        // values, which have 7 at the end and 5 at the start.
        Run(QStringLiteral("INSERT INTO OC_AMORT (PERIOD, COD, MAINFLAG, SAM, SAM_V, SAM_KR, SAM_KR_V, E_IZNOC, "
                           "E_IZNOV, S_IZNOC, S_IZNOV, AMMEC, AVMEC, AMMEC_KR, AVMEC_KR, N_AMNI_K, N_OST_K, N_BAZ_K, "
                           "N_MNA_K, N_MON_K, N_MSB_K, N_AM, N_AMNI_N, N_OST_N, N_BAZ_N, N_MNA_N, N_MON_N, N_MSB_N%1) "
                           "VALUES ('%2', %3, %4, 10, 10, 10, 10, 1, 1, 100, 100, 100, 100, 100, 100, 7, 7, 7, 7, 7, 7, "
                           "7, 5, 5, 5, 5, 5, 5%5)")
                .arg(engine.AmortInfo.FindField(QStringLiteral("ON_CARD")) || onCardDescribed ? ", ON_CARD" : "")
                .arg(QString::fromLatin1(per))
                .arg(cod)
                .arg(mainflag)
                .arg(engine.AmortInfo.FindField(QStringLiteral("ON_CARD")) || onCardDescribed ? QStringLiteral(", ") + onCard
                                                                                             : QString()));
    }
    // The card's totals and DBBOD as one text.
    QString Card(int cod)
    {
        // DBBOD is selected last and printed apart from the numbers, as dd.MM.yyyy or as "-" when
        // NULL. An untouched card thus ends in "-", which tells it from a card that was carried
        // and then undone.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        QStringList cols;
        for (const char* t : kTotals) cols << QString::fromLatin1(t);
        q.SQL << QStringLiteral("SELECT %1, DBBOD FROM OC_NOM WHERE COD = %2").arg(cols.join(',')).arg(cod);
        q.Open();
        QStringList out;
        for (int i = 0; i < q.Fields().Count() - 1; ++i) out << QString::number(q.Fields()[i].AsFloat());
        const TField& d = q.Fields()[q.Fields().Count() - 1];
        out << (d.IsNull() ? QStringLiteral("-") : ToQDate(d.AsDateTime()).toString(u"dd.MM.yyyy"));
        return out.join(' ');
    }
    int Marked(const char* per)
    {
        // Rows are counted whatever their card or MAINFLAG, so department rows count as well. A
        // card with a main row and one department row adds 2 once it is carried.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '%1' AND ON_CARD = 1").arg(QString::fromLatin1(per));
        q.Open();
        return int(q.Fields()[0].AsFloat());
    }

    TOCAmCalc engine;
    TOCAmCalc* previousEngine = nullptr;
    // Must agree with the withOnCard argument of DescribeAll; AddRow relies on it.
    bool onCardDescribed = true;
};

}  // namespace octest
