// The turnover statement's working table OC_OBOR filled for December 2026 over the sample
// enterprise on each server, in a copy of its own: the rows without charged amortisation
// take the state after the card's last movement up to the period's last day; the others stay
// as the filling query wrote them; two copies at once keep their own rows.

#include "default_content_fixture.h"

#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_context.h"
#include "platform/db/query.h"

#include <QDate>

namespace {

using namespace defaultcontent;

class TurnoverFill : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_OBOR"), info));
        info.ServerKind = static_cast<quint8>(Kind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_OBOR"));
        t.CreateTable(false, true);
    }
    void AddMove(int id, int cod, const QDate& date, double value, double wear, const char* otdel)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, MOL, PERIOD, "
                                "E_CTOIM, E_IZNOC) VALUES (:ID, :COD, 'ПЕРЕ', 2, :D, :O, '101', :P, :C, :W)");
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        q.ParamByName(QStringLiteral("D")).SetAsDate(date);
        q.ParamByName(QStringLiteral("O")).SetAsString(QString::fromUtf8(otdel));
        q.ParamByName(QStringLiteral("P")).SetAsString(date.toString(QStringLiteral("yyyyMM")));
        q.ParamByName(QStringLiteral("C")).SetAsFloat(value);
        q.ParamByName(QStringLiteral("W")).SetAsFloat(wear);
        q.ExecSQL();
    }
    // The rows of a working table opened for December, "COD CTOIM E_IZNOC OSTCTOIM OTDEL", by
    // card code; with `also` run while it is open.
    std::map<int, QString> Fill(const std::function<void()>& also = {})
    {
        TInwOborReport record;
        record.Period = QStringLiteral("202612");
        const TSqlCondition none = TOCMacroBuilder::None();
        record.Bind(nullptr, none, none, none, none, none, none, none, none);
        TXTable table;
        table.SetTblAlias(QStringLiteral("OC_OBOR"));
        table.FTempKeyField = QStringLiteral("COD");
        table.BeforeOpen = [&record](TDataSet& t) { record.FillTurnoverTable(t); };
        table.SetTempMode(true);
        table.Open();
        table.BeforeClose = nullptr;
        EXPECT_NE(record.WorkTable, QStringLiteral("OC_OBOR"));
        std::map<int, QString> rows;
        for (const QString& r : Column(QStringLiteral("SELECT COD, CTOIM, E_IZNOC, OSTCTOIM, OTDEL FROM ") + record.WorkTable))
            rows[r.section(u' ', 0, 0).toInt()] = r;
        if (also) also();
        table.Close();
        return rows;
    }
};

TEST_P(TurnoverFill, RowsWithoutAmortisationTakeTheirLastMovementUpToThePeriodsEnd)
{
    // Card 21 came in on 10 December and has no amortisation row; card 1 has one.
    const QString card21 = One(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 21"));
    ASSERT_FALSE(card21.isEmpty());
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* row21;
    } cases[] = {
        {"the receipt in the period", [] {}, "21 90000.00 0.00 90000.00 01"},
        {"a transfer in the period, another after it",
         [&] {
             AddMove(101, 21, QDate(2026, 12, 20), 88000, 1000, "03");
             AddMove(102, 21, QDate(2027, 1, 5), 50000, 2000, "04");
         },
         "21 88000.00 1000.00 87000.00 03"},
        // Every movement since the first day after the last: the row keeps what the filling
        // query wrote, the card's value and department, never a zero value and no department.
        {"every movement after the period",
         [&] {
             Run(QStringLiteral("DELETE FROM OC_MOVE WHERE COD = 21 AND ID > 100"));
             Run(QStringLiteral("UPDATE OC_MOVE SET OPER_DATE = '2027-01-03' WHERE ID = 41"));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const std::map<int, QString> rows = Fill();
        ASSERT_TRUE(rows.count(21));
        if (c.row21) {
            EXPECT_EQ(rows.at(21), QString::fromUtf8(c.row21));
        } else {
            EXPECT_EQ(rows.at(21).section(u' ', 1, 1).toDouble(), card21.toDouble());
            EXPECT_FALSE(rows.at(21).section(u' ', 4, 4).isEmpty()) << rows.at(21).toStdString();
            EXPECT_NE(rows.at(21).section(u' ', 4, 4), QStringLiteral("-"));
        }
        // A card with December's amortisation is never touched by the movements.
        ASSERT_TRUE(rows.count(1));
        EXPECT_EQ(rows.at(1).section(u' ', 1, 1).toDouble(),
                  One(QStringLiteral("SELECT C_CTOIM FROM OC_AMORT WHERE COD = 1 AND PERIOD = '202612' AND MAINFLAG = 0"))
                      .toDouble());
    }
    // The server table itself stays empty: each statement fills a copy of its own.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_OBOR")), QStringLiteral("0"));
}

// Two statements at once, each on its own copy: the second one's filling leaves the first
// one's rows as they were.
TEST_P(TurnoverFill, TwoStatementsAtOnceKeepTheirOwnRows)
{
    std::map<int, QString> inner;
    const std::map<int, QString> outer = Fill([&] {
        AddMove(103, 21, QDate(2026, 12, 21), 70000, 500, "03");
        inner = Fill();
    });
    ASSERT_TRUE(outer.count(21) && inner.count(21));
    EXPECT_EQ(outer.at(21), QStringLiteral("21 90000.00 0.00 90000.00 01"));
    EXPECT_EQ(inner.at(21), QStringLiteral("21 70000.00 500.00 69500.00 03"));
    EXPECT_EQ(outer.size(), inner.size());
}

// A failing filling statement: the record's message, a line break and the cause.
TEST_P(TurnoverFill, AFailingFillingStatementIsReported)
{
    Run(QStringLiteral("DROP TABLE OC_AMORT"));
    try {
        Fill();
        ADD_FAILURE() << "filled";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Ошибка при построении отчета\nЗапрос : "))) << e.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, TurnoverFill, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
