// The analytics of a posting line and the analytic split of a side, on each server: the kinds
// of a side follow its account, the rows of a line take their codes from the line's fields, a
// line field that carries a code writes it into the rows of the sides that have the kind, and a
// side's sum splits over the account's analytic balances (opening balances plus the period's
// postings) or over given records, the rows always adding up to the line's sum to the kopeck.

#include "gx_fixture.h"

#include "accounting/anal_bases.h"
#include "accounting/anal_split.h"
#include "common/field_access.h"
#include "platform/base/currency.h"
#include "platform/base/string_list.h"
#include "platform/db/query.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

namespace {

struct TRow {
    QString code;
    double sum;
    double sumV;
};

class ColumnsSpy : public TGxFormLink {
public:
    bool ShowAnalitColumns(TGX_Class&, TXTable&, bool debit, bool, const std::vector<TAnalitColumn>& c) override
    {
        (debit ? debitColumns : creditColumns) = c;
        ++shows;
        return true;
    }
    std::vector<TAnalitColumn> debitColumns, creditColumns;
    int shows = 0;
};

class AnalSplit : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        // Active 70 by department; passive 76 by partner; 62 by partner and contract (level 2
        // blank); 58 with a kind the dictionary does not know.
        AddAccount("70", {"отд"}, 0);
        AddAccount("76", {"пар"}, 1);
        AddAccount("62", {"пар", "", "дог"}, 2);
        AddAccount("26", {"отд", "пар"}, 0);
        AddAccount("58", {"zzz"}, 0);
        TTblInfo sal;
        sal.Alias = QStringLiteral("ANAL_SAL");
        sal.PhysicalName = QStringLiteral("T_ASAL");
        sal.Database = QStringLiteral("TRAMIN");
        sal.ServerKind = static_cast<quint8>(ServerKind());
        AddField(sal, "GM_BEG", 1, 6);
        AddField(sal, "CH", 1, 8);
        AddField(sal, "KOD", 1, 3);
        AddField(sal, "SAL_N_D", 0, 15, 2);
        AddField(sal, "SAL_N_K", 0, 15, 2);
        AddField(sal, "S_N_D_V", 0, 15, 2);
        AddField(sal, "S_N_K_V", 0, 15, 2);
        AddField(sal, "ANAL_CODE", 1, 12);
        AddField(sal, "ANAL_CODE2", 1, 12);
        MakeTable(sal, {});
        previousLink = SetGxFormLink(&spy);
        op = NewOperation(Day(2024, 3, 15));
    }
    void TearDown() override
    {
        op.reset();
        SetGxFormLink(previousLink);
        GxTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
        q.ExecSQL();
    }
    void AddAccount(const char* ch, const std::vector<const char*>& kinds, int aktiv)
    {
        QVariantList v{QString::fromUtf8(ch)};
        for (int i = 0; i < 5; ++i)
            v << (i < int(kinds.size()) && *kinds[size_t(i)] ? QVariant(QString::fromUtf8(kinds[size_t(i)])) : QVariant());
        v << aktiv;
        Exec(QStringLiteral("INSERT INTO T_PLAN (CH,ANAL_CODE,ANAL_CODE2,ANAL_CODE3,ANAL_CODE4,ANAL_CODE5,PR_AKTIV) "
                            "VALUES (:p0,:p1,:p2,:p3,:p4,:p5,:p6)"),
             v);
    }
    void Balance(const char* ch, const char* code, double debit, double credit, const char* kod = "   ",
                 double debitV = 0, double creditV = 0)
    {
        Exec(QStringLiteral("INSERT INTO T_ASAL (GM_BEG,CH,KOD,SAL_N_D,SAL_N_K,S_N_D_V,S_N_K_V,ANAL_CODE) "
                            "VALUES (:p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7)"),
             {QStringLiteral("202403"), QString::fromUtf8(ch), QString::fromUtf8(kod), debit, credit, debitV, creditV,
              QString::fromUtf8(code)});
    }
    // A journal line of the period with one analytics row per side.
    void Posting(int id, const QDate& date, const char* debit, const char* credit, double sum, const char* dCode,
                 const char* kCode)
    {
        Exec(QStringLiteral("INSERT INTO T_GX (F_PROV,NOM,DATA_D,V_DBT,C_KRT,S_SUM,KOD) VALUES (:p0,:p1,:p2,:p3,:p4,:p5,:p6)"),
             {id, id, date, QString::fromUtf8(debit), QString::fromUtf8(credit), sum, QStringLiteral("   ")});
        Exec(QStringLiteral("INSERT INTO T_ANCD (ID,SIDE,ANAL_CODE,S_SUM,S_SUM_V) VALUES (:p0,'D',:p1,:p2,0)"),
             {id, QString::fromUtf8(dCode), sum});
        Exec(QStringLiteral("INSERT INTO T_ANCD (ID,SIDE,ANAL_CODE,S_SUM,S_SUM_V) VALUES (:p0,'K',:p1,:p2,0)"),
             {id, QString::fromUtf8(kCode), sum});
    }
    // The rows of a side of the current line, in the order written.
    std::vector<TRow> Rows(const QString& side)
    {
        std::vector<TRow> rows;
        TXTable& a = *op->DbtAnalit;
        const qint32 id = op->Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger();
        for (a.First(); !a.Eof(); a.Next())
            if (a.FieldByAlias(QStringLiteral("ID")).AsInteger() == id && a.FieldByAlias(QStringLiteral("SIDE")).AsString() == side)
                rows.push_back({a.FieldByAlias(QStringLiteral("ANAL_CODE")).AsString(), a.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(),
                                a.FieldByAlias(QStringLiteral("S_SUM_V")).AsFloat()});
        return rows;
    }
    static Currency Total(const std::vector<TRow>& rows, bool currency = false)
    {
        Currency t;
        for (const TRow& r : rows) t += Currency::FromDouble(currency ? r.sumV : r.sum);
        return t;
    }
    void Line(const char* debit, const char* credit, double sum)
    {
        AddLine(*op, QString::fromUtf8(debit), QString::fromUtf8(credit), sum);
        op->Lines->Last();
    }
    void SetLine(const char* alias, const TMValue& value)
    {
        op->Lines->Edit();
        SetFieldValue(op->Lines->FieldByAlias(QLatin1String(alias)), value, true);
        op->Lines->Post();
    }
    int Split(bool debit, int kind, const QString& mode, double total, TAnalBases* given = nullptr)
    {
        TAnalBases bases;
        return SplitPostingSide(*op, *op->Lines, *op->DbtAnalit, given ? *given : bases, kind, 1, mode, debit, total);
    }

    ColumnsSpy spy;
    TGxFormLink* previousLink = nullptr;
    std::unique_ptr<TGX_Class> op;
};

TEST_P(AnalSplit, SideSumSpreadsOverBalancesInProportion)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> debitBalances;  // by department code
        double total;
        bool debitSide;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"300/100", {{"01", 300}, {"02", 100}}, 200, false, {150, 50}},
        {"three equal", {{"01", 1}, {"02", 1}, {"03", 1}}, 100, false, {33.34, 33.33, 33.33}},
        {"largest takes the remainder", {{"01", 1}, {"02", 2}, {"03", 1}}, 100, false, {25, 50, 25}},
        {"odd kopecks", {{"01", 1}, {"02", 1}, {"03", 1}}, 0.02, false, {0.01, 0.01}},
        {"debit side of an active account", {{"01", 300}}, 200, true, {}},
        {"cancelling weights", {{"01", 100}, {"02", -100}}, 50, false, {}},
        {"weights against the total", {{"01", 150}, {"02", -50}}, 50, false, {}},
        {"no balances", {}, 50, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM T_ASAL"), {});
        for (const auto& [code, sum] : c.debitBalances) Balance("70", code, sum > 0 ? sum : 0, sum < 0 ? -sum : 0);
        Line(c.debitSide ? "70" : "20", c.debitSide ? "20" : "70", c.total);
        const int written = Split(c.debitSide, 0, QString(), c.total);
        const std::vector<TRow> rows = Rows(c.debitSide ? QStringLiteral("D") : QStringLiteral("K"));
        ASSERT_EQ(written, int(c.expected.size()));
        ASSERT_EQ(rows.size(), c.expected.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i].sum, c.expected[i]) << i;
        if (written) EXPECT_EQ(Total(rows), Currency::FromDouble(c.total));
    }
}

TEST_P(AnalSplit, PostingsOfThePeriodUpToTheDateChangeTheBalances)
{
    Balance("70", "01", 100, 0);
    Balance("70", "02", 100, 0);
    Balance("70", "03", 100, 0, "840", 0, 0);  // a currency balance: not in roubles
    // In the period: 70 credited by 40 for department 01; debited by 20 for 02; and after the
    // line's date a credit that must not count. A posting of another month counts neither.
    Posting(1, QDate(2024, 3, 5), "20", "70", 40, "", "01");
    Posting(2, QDate(2024, 3, 6), "70", "51", 20, "02", "");
    Posting(3, QDate(2024, 3, 20), "20", "70", 60, "", "02");
    Posting(4, QDate(2024, 2, 20), "20", "70", 60, "", "02");
    Line("20", "70", 180);
    ASSERT_EQ(Split(false, 0, QString(), 180), 2);
    const std::vector<TRow> rows = Rows(QStringLiteral("K"));
    // Weights 60 and 120 share 180.
    EXPECT_EQ(rows[0].code.trimmed(), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(rows[0].sum, 60);
    EXPECT_DOUBLE_EQ(rows[1].sum, 120);
    // A passive account keeps its balance on the credit side: a debit posting spreads over it.
    Balance("76", "       12345", 0, 30);
    Balance("76", "          77", 0, 10);
    Line("76", "51", 8);
    ASSERT_EQ(Split(true, 1, QString(), 8), 2);
    const std::vector<TRow> passive = Rows(QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(passive[0].sum, 6);
    EXPECT_DOUBLE_EQ(passive[1].sum, 2);
}

TEST_P(AnalSplit, CurrencyModesSplitTheCurrencySumAndConvertAtTheLineRate)
{
    Balance("70", "01", 0, 0, "840", 2, 0);
    Balance("70", "02", 0, 0, "840", 1, 0);
    Balance("70", "03", 500, 0);  // roubles only: no currency weight
    op->CurrencyDigits = 2;
    struct Case {
        const char* mode;
        std::vector<double> sums, sumsV;
    };
    for (const Case& c : {Case{"$", {0, 0}, {6.67, 3.33}}, Case{"*", {200.1, 99.9}, {6.67, 3.33}}}) {
        SCOPED_TRACE(c.mode);
        Line("20", "70", 10);
        SetLine("KOD", TMValue(QStringLiteral("840")));
        SetLine("KURS", TMValue(30.0));
        ASSERT_EQ(Split(false, 0, QString::fromLatin1(c.mode), 10), 2);
        const std::vector<TRow> rows = Rows(QStringLiteral("K"));
        ASSERT_EQ(rows.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(rows[i].sum, c.sums[i]) << i;
            EXPECT_DOUBLE_EQ(rows[i].sumV, c.sumsV[i]) << i;
        }
        EXPECT_EQ(Total(rows, true), Currency::FromDouble(10));
        if (QLatin1String(c.mode) == QLatin1String("*")) EXPECT_EQ(Total(rows), Currency::FromDouble(300));
    }
    // Currency weights take the currency's decimals: three of them at 3 decimals.
    Exec(QStringLiteral("DELETE FROM T_ASAL"), {});
    for (const char* code : {"01", "02", "03"}) Balance("70", code, 0, 0, "048", 1, 0);
    op->CurrencyDigits = 3;
    Line("20", "70", 1);
    SetLine("KOD", TMValue(QStringLiteral("048")));
    SetLine("KURS", TMValue(800.0));
    ASSERT_EQ(Split(false, 0, QStringLiteral("$"), 1), 3);
    const std::vector<TRow> rows = Rows(QStringLiteral("K"));
    EXPECT_DOUBLE_EQ(rows[0].sumV, 0.334);
    EXPECT_DOUBLE_EQ(rows[1].sumV, 0.333);
    EXPECT_EQ(Total(rows, true), Currency::FromDouble(1));
    // "@" without balances writes nothing.
    Exec(QStringLiteral("DELETE FROM T_ASAL"), {});
    Line("20", "70", 10);
    EXPECT_EQ(Split(false, 0, QStringLiteral("@"), 10), 0);
    EXPECT_TRUE(Rows(QStringLiteral("K")).empty());
}

TEST_P(AnalSplit, GivenRecordsMergeByCodesAndTakeTheLineCodeForAuto)
{
    TAnalBases row;
    TStringList kinds;
    kinds.Add(QStringLiteral("пар"));
    row.Kinds[0] = &kinds;
    TAnalBases split(row);
    const auto add = [&split](const char* code, double weight) {
        TG_XAnRec r;
        r.Codes[0] = QString::fromUtf8(code);
        r.SalDb = Currency::FromDouble(weight);
        split.Records[0].Add(new TG_XAnRec(r));
    };
    add("<auto>", 1);
    add("          77", 2);
    add("<auto>", 1);
    split.CodeFlags[0][0] = TAnalBases::cfAuto;
    Line("20", "76", 100);
    SetLine("COD1", TMValue(12345));
    ASSERT_EQ(Split(false, 1, QString(), 100, &split), 2);
    const std::vector<TRow> rows = Rows(QStringLiteral("K"));
    EXPECT_EQ(rows[0].code, QStringLiteral("       12345"));
    EXPECT_DOUBLE_EQ(rows[0].sum, 50);
    EXPECT_EQ(rows[1].code.trimmed(), QStringLiteral("77"));
    EXPECT_DOUBLE_EQ(rows[1].sum, 50);
}

TEST_P(AnalSplit, BasesTakeTheKindsOfTheAccount)
{
    TAnalBases& row = CurRowBases();
    row.Reset(nullptr, &op->PlanInfo, nullptr, nullptr);
    row.Kinds = {&op->KrtKinds, &op->DbtKinds};
    row.SetAccount(QStringLiteral("62"), 1);
    EXPECT_EQ(row.LevelCount[1], 3);
    EXPECT_EQ(row.AccountKind[1], 2);
    const QStringList expected{QStringLiteral("пар"), QString(), QStringLiteral("дог"), QString(), QString()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(op->DbtKinds.Strings(i).trimmed(), expected[i]) << i;
    EXPECT_TRUE(row.DebitAccount.isEmpty());  // the row keeps its masks
    // A blank account and one missing from the chart: no levels, the account kind kept.
    for (const char* account : {"", "99"}) {
        row.SetAccount(QString::fromLatin1(account), 1);
        EXPECT_EQ(row.LevelCount[1], 0);
        EXPECT_EQ(row.AccountKind[1], 2);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(op->DbtKinds.Strings(i).isEmpty());
    }
    // A split line keeps its own lists and its account.
    row.SetAccount(QStringLiteral("62"), 1);
    auto* split = new TAnalBases(row);
    RowBasesList().Add(split);
    split->SetAccount(QStringLiteral("70"), 1);
    EXPECT_EQ(split->DebitAccount, QStringLiteral("70"));
    EXPECT_EQ(split->Kind(1, 1), QStringLiteral("отд"));
    EXPECT_EQ(op->DbtKinds.Strings(0), QStringLiteral("пар"));
    split->Reset(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(split->DebitAccount, QStringLiteral("70"));
    EXPECT_EQ(RowBasesList().Count(), 1);
    // Values go into the fields bound to their places; an unbound place is passed over.
    split->Values.Add(new TMO_Values{QStringLiteral("DOC@NOM_D"), TMValue(QStringLiteral("125"))});
    split->Values.Add(new TMO_Values{QStringLiteral("DOC@NOTHING"), TMValue(QStringLiteral("x"))});
    Line("20", "51", 1);
    op->Lines->Edit();
    split->StoreValues(op->Lines);
    op->Lines->Post();
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM_D")).AsString(), QStringLiteral("125"));
    row.Reset(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(RowBasesList().Count(), 0);
}

TEST_P(AnalSplit, LineAnalyticsFollowTheAccountsAndTheLineFields)
{
    op->AttachToTable(*op->Lines, nullptr);
    Line("20", "51", 100);
    SetLine("OTD", TMValue(QStringLiteral("05")));
    SetLine("COD1", TMValue(12345));
    // A row of another line in the same table is never touched.
    AddAnalit(*op, 999, QStringLiteral("D"), 7, QStringLiteral("OTHER"));
    op->Lines->Last();
    TField& debit = op->Lines->FieldByAlias(QStringLiteral("V_DBT"));
    op->Lines->Edit();
    SetFieldValue(debit, TMValue(QStringLiteral("26")), true);
    op->FieldChanged(debit);
    op->Lines->CheckBrowseMode();
    std::vector<TRow> rows = Rows(QStringLiteral("D"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, QStringLiteral("05"));
    EXPECT_EQ(op->DbtAnalit->FieldByAlias(QStringLiteral("ANAL_CODE2")).AsString(), QStringLiteral("       12345"));
    EXPECT_DOUBLE_EQ(rows[0].sum, 100);
    EXPECT_EQ(spy.debitColumns.size(), 5u);
    EXPECT_TRUE(spy.debitColumns[0].Visible && spy.debitColumns[1].Visible && !spy.debitColumns[2].Visible);
    EXPECT_EQ(spy.debitColumns[2].Title, QStringLiteral("<нет кода>"));
    // The same account again rebuilds nothing and leaves the columns alone.
    const int shows = spy.shows;
    op->SetupAnalit(QStringLiteral("26"), true, 1);
    op->RefreshAnalit(1, false);
    EXPECT_EQ(spy.shows, shows);
    // A new partner goes into the debit row; the credit side (51) has no kinds.
    TField& partner = op->Lines->FieldByAlias(QStringLiteral("COD1"));
    op->Lines->Edit();
    SetFieldValue(partner, TMValue(77), true);
    op->FieldChanged(partner);
    op->Lines->CheckBrowseMode();
    rows = Rows(QStringLiteral("D"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(Rows(QStringLiteral("K")).empty());
    op->DbtAnalit->First();
    while (op->DbtAnalit->FieldByAlias(QStringLiteral("ANAL_CODE")).AsString() != u"05") op->DbtAnalit->Next();
    EXPECT_EQ(op->DbtAnalit->FieldByAlias(QStringLiteral("ANAL_CODE2")).AsString(), QStringLiteral("          77"));
    // An account without kinds, rebuilt: the side has no rows and no visible column.
    op->SetupAnalit(QStringLiteral("20"), true, 2);
    EXPECT_TRUE(Rows(QStringLiteral("D")).empty());
    for (const auto& c : spy.debitColumns) EXPECT_FALSE(c.Visible);
    // The other line's row is still there.
    int others = 0;
    for (op->DbtAnalit->First(); !op->DbtAnalit->Eof(); op->DbtAnalit->Next())
        others += op->DbtAnalit->FieldByAlias(QStringLiteral("ANAL_CODE")).AsString() == u"OTHER";
    EXPECT_EQ(others, 1);
    // Columns: only the leading run of kinds shows; an unknown kind is titled by its code.
    op->SetupAnalit(QStringLiteral("62"), false, 0);
    EXPECT_TRUE(spy.creditColumns[0].Visible);
    EXPECT_FALSE(spy.creditColumns[1].Visible);
    EXPECT_FALSE(spy.creditColumns[2].Visible);
    op->SetupAnalit(QStringLiteral("58"), false, 0);
    EXPECT_EQ(spy.creditColumns[0].Title, QStringLiteral("<zzz>"));
    // A document-type kind takes the number of the reference of that type.
    TAncdInfo info;
    SetLine("TIP_O", TMValue(17));
    SetLine("NOM_O", TMValue(QStringLiteral("125")));
    EXPECT_EQ(LineAnalCodeOfKind(*op->Lines, QStringLiteral("17"), info), QStringLiteral("125"));
    EXPECT_EQ(LineAnalCodeOfKind(*op->Lines, QStringLiteral("18"), info), QString());
}

INSTANTIATE_TEST_SUITE_P(Drivers, AnalSplit, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
