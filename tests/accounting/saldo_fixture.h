/*
 * Lays fresh balance tables for each test and fills them through small helpers that write rows by
 * plain SQL. SetUp extends what GxTest has made: it adds RAZVER to the chart, replaces the chart's
 * rows and creates the two balance tables, so rows can go in only after it. Line writes a journal
 * line and Breakdown the codes of one of its sides, tied together by the line's number.
 * JournalWithPlainNames changes the columns that Line fills, so it belongs before a test's lines.
 */
#pragma once
// The balances of accounts over the journal fixture: SALDO and ANAL_SAL with physical names
// of their own, a chart with RAZVER, and a month of lines around 15.03.2024 in the period
// March 2024.

#include "accounting/saldo_counter.h"
#include "accounting/anal_info.h"
#include "gx_fixture.h"

#include <vector>

class SaldoTest : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        // Released here before the descriptions change, and again in TearDown before GxTest takes
        // its part down, so that the counter carries nothing from one test's tables into the next.
        SaldoCounter().Release();
        // The chart with RAZVER.
        TTblInfo plan;
        GetTblMan()->ReadTblInfo(QStringLiteral("PLAN_CH"), plan);
        AddField(plan, "RAZVER", 1, 3);
        GetTblMan()->SaveTblInfo(plan, false);
        // The description and the physical table have to gain the column together: code that finds
        // RAZVER in the description will read it from T_PLAN.
        db->Execute(QStringLiteral("ALTER TABLE T_PLAN ADD RAZVER VARCHAR(3)"));
        db->Execute(QStringLiteral("DELETE FROM T_PLAN"));
        // CH, the kinds of levels 1 and 2, RAZVER
        const char* chart[][4] = {{"51", nullptr, nullptr, nullptr}, {"60", "пар", nullptr, nullptr},
                                  {"62", "пар", "отд", "2"},          {"76", "пар", nullptr, "3"},
                                  {"41", "5", nullptr, nullptr},      {"42", "77", nullptr, "ab"},
                                  {"99", nullptr, nullptr, nullptr}};
        for (const auto& row : chart)
            db->Execute(QStringLiteral("INSERT INTO T_PLAN (CH, ANAL_CODE, ANAL_CODE2, RAZVER) VALUES (%1, %2, %3, %4)")
                            .arg(Lit(QString::fromUtf8(row[0])), row[1] ? Lit(QString::fromUtf8(row[1])) : QStringLiteral("NULL"),
                                 row[2] ? Lit(QString::fromUtf8(row[2])) : QStringLiteral("NULL"),
                                 row[3] ? Lit(QString::fromUtf8(row[3])) : QStringLiteral("NULL")));
        TTblInfo saldo;
        Table(saldo, "SALDO", "T_SALDO");
        // F_GM, F_CH and F_SK differ from their aliases, so a query that used the alias in place
        // of FieldName would fail on this table.
        AddField(saldo, "GM_BEG", 1, 6)->FieldName = QStringLiteral("F_GM");
        AddField(saldo, "CH", 1, 8)->FieldName = QStringLiteral("F_CH");
        AddField(saldo, "KOD", 1, 3);
        AddField(saldo, "SAL_N_D", 0, 15, 2);
        AddField(saldo, "SAL_N_K", 0, 15, 2)->FieldName = QStringLiteral("F_SK");
        MakeTable(saldo, {});
        TTblInfo anal;
        Table(anal, "ANAL_SAL", "T_ASAL");
        AddField(anal, "GM_BEG", 1, 6);
        AddField(anal, "CH", 1, 8);
        AddField(anal, "KOD", 1, 3);
        for (int n = 1; n <= 5; ++n) AddField(anal, AnalCodeField(n), 1, 12);
        AddField(anal, "SAL_N_D", 0, 15, 2);
        AddField(anal, "SAL_N_K", 0, 15, 2);
        MakeTable(anal, {});
    }
    void TearDown() override
    {
        SaldoCounter().Release();
        GxTest::TearDown();
    }

    void Table(TTblInfo& info, const char* alias, const char* physical)
    {
        info.Alias = QString::fromLatin1(alias);
        info.PhysicalName = QString::fromLatin1(physical);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
    }
    QString Date(const QDate& d) const
    {
        const QString iso = d.toString(u"yyyy-MM-dd");
        // Server kind 4 gets a typed literal such as DATE '2024-03-15', the others the quoted text
        // alone.
        return ServerKind() == 4 ? QStringLiteral("DATE '") + iso + u'\'' : u'\'' + iso + u'\'';
    }
    static QString Lit(const QVariant& v)
    {
        // A QVariant that holds an empty QString is not null, so an omitted otd in Line is stored
        // as '' and only a null QVariant gives NULL.
        if (v.isNull()) return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::QString) return u'\'' + v.toString() + u'\'';
        return v.toString();
    }
    void Saldo(const char* month, const char* account, const QVariant& kod, const QVariant& debit, const QVariant& credit)
    {
        db->Execute(QStringLiteral("INSERT INTO T_SALDO (F_GM, F_CH, KOD, SAL_N_D, F_SK) VALUES ('%1', '%2', %3, %4, %5)")
                        .arg(QLatin1String(month), QLatin1String(account), Lit(kod), Lit(debit), Lit(credit)));
    }
    void AnalSaldo(const char* month, const char* account, const QVariant& kod, const QString& code1, const QString& code2,
                   double debit, double credit)
    {
        // The codes are quoted even when empty, so a missing second code is stored as '' and not
        // as NULL.
        db->Execute(QStringLiteral("INSERT INTO T_ASAL (GM_BEG, CH, KOD, ANAL_CODE, ANAL_CODE2, SAL_N_D, SAL_N_K) VALUES "
                                   "('%1', '%2', %3, '%4', '%5', %6, %7)")
                        .arg(QLatin1String(month), QLatin1String(account), Lit(kod), code1, code2)
                        .arg(debit, 0, 'f', 2)
                        .arg(credit, 0, 'f', 2));
    }
    void Line(int prov, const QDate& day, const QString& debit, const QString& credit, const char* sum, int cod1 = 0,
              const QString& otd = {})
    {
        // %1 stands for each number column in provColumn and for NOM, two or three places in all,
        // and arg(prov) fills them at once. The later arg calls go on with %2 to %7 in order.
        const QString sql = QStringLiteral("INSERT INTO T_GX (") + provColumn +
                            QStringLiteral(", NOM, DATA_D, NOM_STR, V_DBT, C_KRT, S_SUM, S_SUM_V, COD1, OTD, TIP_D, TIP_O) VALUES (%1, %1") +
                            (provTwice ? QStringLiteral(", %1") : QString()) + QStringLiteral(", %2, 1, %3, %4, %5, 0, %6, %7, 0, 0)");
        db->Execute(sql
                        .arg(prov)
                        .arg(Date(day), Lit(debit), Lit(credit), QLatin1String(sum))
                        .arg(cod1)
                        .arg(Lit(otd)));
    }
    void Breakdown(int prov, const char* side, const QString& code1, const QString& code2, const char* sum)
    {
        // ID is the number of the journal line. Nothing here ties the sum to that line's own, so
        // the caller has to give the same amount to both.
        db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, ANAL_CODE2, S_SUM, S_SUM_V) VALUES "
                                   "(%1, '%2', '%3', '%4', %5, 0)")
                        .arg(prov)
                        .arg(QLatin1String(side), code1, code2, QLatin1String(sum)));
    }
    // The journal with NOM_PROV under its own name, as the shipped description has it.
    void JournalWithPlainNames()
    {
        db->Execute(QStringLiteral("ALTER TABLE T_GX ADD NOM_PROV INTEGER"));
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gxInfo);
        // The alias NOM_PROV now leads to the new column, while F_PROV stays described under the
        // alias F_PROV_OLD.
        gxInfo.FindField(QStringLiteral("NOM_PROV"))->FieldName = QStringLiteral("NOM_PROV");
        TTblField* old = AddField(gxInfo, "F_PROV", 0, 0, 0, {}, 11);
        old->Alias = QStringLiteral("F_PROV_OLD");
        GetTblMan()->SaveTblInfo(gxInfo, false);
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gxInfo);
        // These two change together: the second column in the list needs the third %1 in Line.
        // Lines inserted before this call keep NULL in NOM_PROV.
        provColumn = QStringLiteral("F_PROV, NOM_PROV");
        provTwice = true;
    }
    QString provColumn = QStringLiteral("F_PROV");
    bool provTwice = false;

    // Pads on the left to 12 characters, the width of the code columns: 42 becomes ten blanks and
    // 42, and a code without the blanks would not match.
    static QString Partner(int n) { return QStringLiteral("%1").arg(n, 12); }
    static QDate Mar(int day) { return QDate(2024, 3, day); }

    // The month around 15.03.2024 (see the figures worked out in the tests).
    void MakeMonth()
    {
        Saldo("202403", "51", QVariant(), 60.0, 30.0);
        Saldo("202403", "51", QStringLiteral("   "), 40.0, QVariant());
        Saldo("202403", "51", QStringLiteral("USD"), 5000.0, 0.0);
        Saldo("202403", "60", QStringLiteral(""), 0.0, 1000.0);
        Saldo("202403", "76", QVariant(), 10.0, 0.0);
        Line(1, Mar(1), "51", "99", "30.00");
        Line(2, Mar(14), "99", "51", "90.00");
        Line(3, Mar(10), "51", "60", "16.00", 42);
        Breakdown(3, "K", Partner(42), {}, "16.00");
        Line(4, Mar(12), "60", "51", "100.00", 42);
        Line(5, QDate(2024, 2, 29), "51", "99", "999.00");
        Line(9, Mar(15), "51", "60", "5.00", 42);
        Breakdown(9, "K", Partner(42), {}, "5.00");
        // The day after the date the tests ask about, so this 1.00 must appear in none of the
        // figures.
        Line(10, Mar(16), "51", "99", "1.00");
        AnalSaldo("202403", "60", QVariant(), Partner(42), {}, 0, 300);
        // The expanded account 62 by partner and department.
        AnalSaldo("202403", "62", QVariant(), Partner(7), QStringLiteral("03"), 70, 0);
        AnalSaldo("202403", "62", QStringLiteral("   "), Partner(8), QStringLiteral("04"), 0, 20);
        AnalSaldo("202403", "62", QStringLiteral("USD"), Partner(7), QStringLiteral("03"), 1000, 0);
        Line(21, Mar(5), "62", "51", "10.00", 7, QStringLiteral("03"));
        Line(22, Mar(6), "51", "62", "4.00", 8, QStringLiteral("04"));
        Breakdown(22, "K", Partner(8), QStringLiteral("04"), "4.00");
        Line(20, Mar(15), "62", "", "7.00", 7, QStringLiteral("03"));
        Breakdown(20, "D", Partner(7), QStringLiteral("03"), "7.00");
        Line(30, Mar(15), "76", "51", "2.00", 7);
        Line(40, Mar(15), "41", "42", "3.00");
        Breakdown(40, "D", QStringLiteral("N-17"), {}, "3.00");
        Breakdown(40, "K", QStringLiteral("X-1"), {}, "3.00");
        Line(50, Mar(15), "77", "51", "1.00");
    }
};

inline std::string SaldoDriverName(const ::testing::TestParamInfo<TestDriver>& info)
{
    // gtest accepts only letters, digits and underscores in a parameter's name, so the name of a
    // new driver has to keep to them.
    return TestDriverName(info.param).toStdString();
}
