// The transfer of sums from basis documents into a new document: the first basis copied with
// the new document's own keys kept, further bases added by the type of each place, settled
// parts taken off, and the open share of a basis computed from its totals or its currency.

#include "osn_fixture.h"

#include "common/rounding.h"
#include "commondb/currency_rate.h"
#include "documents/osn_transfer.h"

#include <gtest/gtest.h>

namespace {
using namespace osn_test;

// Each test stores basis rows, opens a new document over PLATDOC, runs the transfer and reads the
// result from the document's array by place name. The inputs travel in TOsnParams: Ids may carry a
// TOsnCoeff per basis with what is already settled, and the transfer writes the open shares back
// into that object and the open sums into Numbers at the same index. The tables must exist before
// NewDoc is built, because its constructor opens PLATDOC straight away. One test calls
// TransferOsnCurrency directly to check the shares without the copying around them.
class OsnTransfer : public OsnTest {
protected:
    // The new document: a row being inserted into PLATDOC with its own keys, bound to its array.
    struct NewDoc {
        // The table is declared before the array, so it is destroyed after it; the array's DataSet
        // points at this table.
        TXTable table;
        TMasOb array;
        NewDoc()
        {
            table.LoadTblAlias(QStringLiteral("PLATDOC"));
            table.Open();
            table.Append();
            table.FieldByName(QStringLiteral("ID")).SetAsInteger(77);
            table.FieldByName(QStringLiteral("TYP_D")).SetAsInteger(9);
            table.FieldByName(QStringLiteral("NOM_D")).SetAsString(QStringLiteral("П-1"));
            table.FieldByName(QStringLiteral("NOM")).SetAsInteger(0);
            table.FieldByName(QStringLiteral("SKL_OTN")).SetAsInteger(0);
            table.FieldByName(QStringLiteral("NOM_PROV")).SetAsInteger(0);
            array.LoadSmart(&table, 0);
        }
        // The appended row is cancelled and never posted, so a test leaves PLATDOC as it found it.
        ~NewDoc() { table.Cancel(); }
        TMValue Value(const char* place) { return array.GetValue(QLatin1String(place)); }
        double Num(const char* place) { return Value(place).AsDouble(); }
        QString Text(const char* place) { return Value(place).AsString().trimmed(); }
        QString Date(const char* place) { return TMDate(Value(place)).AsText(); }
    };

    static DocRow Basis(int id, const QDate& date, double sumDN)
    {
        DocRow r;
        r.id = id;
        r.number = QStringLiteral("С-%1").arg(id);
        r.date = date;
        r.sumDN = sumDN;
        return r;
    }
    // Fills only the inputs of the coefficient object, the settled amounts; SumCoeff and CurCoeff
    // are left for the transfer to compute.
    static std::unique_ptr<TOsnCoeff> Settled(double sum, double cur)
    {
        auto c = std::make_unique<TOsnCoeff>();
        c->SettledSum = sum;
        c->SettledCurSum = cur;
        return c;
    }
};

TEST_P(OsnTransfer, OneBasisIsCopiedButTheNewDocumentKeepsItsKeysNumberAndPosting)
{
    DocRow b = Basis(1, QDate(2024, 3, 1), 120);
    b.sumD = 100;
    b.sumNds = 20;
    b.count = 3;
    b.curDN = 12;
    b.curD = 10;
    b.rate = 10;
    b.currency = QStringLiteral("USD");
    b.goods = QStringLiteral("Товары");
    b.comment = QStringLiteral("К оплате");
    // The basis differs from the new document in all three of these fields (555, 1 and 3 against
    // 0), so a copy that took them along would show in the checks below.
    b.nom = 555;      // posted
    b.sklOtn = 1;     // of the warehouse
    b.nomProv = 3;
    MakeDocTable(QStringLiteral("SCHET"), {b});
    MakeDocTable(QStringLiteral("PLATDOC"), {});
    ScriptedPrompts prompts;
    TOsnParams params;
    ListBases(params, {QStringLiteral("1")});
    NewDoc doc;
    TransferOsnSums(params, doc.array);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(doc.Date("DOC@DATA_D"), QStringLiteral("01.03.2024"));
    EXPECT_EQ(doc.Num("SUM@SUM_D"), 100);
    EXPECT_EQ(doc.Num("SUM@SUM_NDS"), 20);
    EXPECT_EQ(doc.Num("SUM@SUM_DN"), 120);
    EXPECT_EQ(doc.Value("SUM@KOL").AsInteger(), 3);
    EXPECT_EQ(doc.Num("VAL@SUM_DN_V"), 12);
    EXPECT_EQ(doc.Num("VAL@VALCURS"), 10);
    EXPECT_EQ(doc.Text("VAL@VALCOD"), QStringLiteral("USD"));
    EXPECT_EQ(doc.Text("TOV@NAME_D"), QStringLiteral("Товары"));
    EXPECT_EQ(doc.Text("COMM@COMM1"), QStringLiteral("К оплате"));
    // The new document's own identity stays.
    EXPECT_EQ(doc.Value("DOC@ID").AsInteger(), 77);
    EXPECT_EQ(doc.Value("DOC@TYP_D").AsInteger(), 9);
    EXPECT_EQ(doc.Text("DOC@NOM_D"), QStringLiteral("П-1"));
    EXPECT_EQ(doc.Value("DOC@NOM").AsInteger(), 0);
    // These two are looked up by field name, and the ASSERT stops the test before a null place
    // would be dereferenced.
    TMesto* skl = doc.array.FindByField(QStringLiteral("SKL_OTN"));
    TMesto* prov = doc.array.FindByField(QStringLiteral("NOM_PROV"));
    ASSERT_TRUE(skl && prov);
    EXPECT_EQ(skl->Value.AsInteger(), 0);
    EXPECT_EQ(prov->Value.AsInteger(), 0);
    // Still the new document's array.
    EXPECT_EQ(doc.array.DataSet, &doc.table);
    // Nothing was settled, so the sums noted for the basis are its full totals, 120 and 12.
    ASSERT_TRUE(params.Numbers.Object(0));
    EXPECT_EQ(params.Numbers.Object(0)->Sum, 120);
    EXPECT_EQ(params.Numbers.Object(0)->CurSum, 12);
    EXPECT_TRUE(params.GoodsNames.isEmpty());
}

TEST_P(OsnTransfer, AHalfSettledBasisGivesItsOpenTotalAndHalvesItsOtherSums)
{
    DocRow b = Basis(1, QDate(2024, 3, 1), 120.08);
    b.sumD = 100.02;
    b.sumNds = 20.07;  // half is 10.035: brought to two decimals
    b.count = 3;
    b.curDN = 12.5;
    b.curD = 10.5;
    b.rate = 10;
    MakeDocTable(QStringLiteral("SCHET"), {b});
    MakeDocTable(QStringLiteral("PLATDOC"), {});
    TOsnParams params;
    ListBases(params, {QStringLiteral("1")});
    // The list takes over the object, so the test reads the computed shares back through
    // params.Ids after the transfer.
    params.Ids.SetObject(0, Settled(60.04, 6.25));
    NewDoc doc;
    TransferOsnSums(params, doc.array);
    const TOsnCoeff& c = *params.Ids.Object(0);
    // The share is the open part over the total: (120.08 - 60.04) / 120.08 = 0.5, and for the
    // currency (12.5 - 6.25) / 12.5 = 0.5.
    EXPECT_DOUBLE_EQ(c.SumCoeff, 0.5);
    EXPECT_DOUBLE_EQ(c.CurCoeff, 0.5);
    EXPECT_EQ(doc.Num("SUM@SUM_DN"), 60.04);
    EXPECT_EQ(doc.Num("SUM@SUM_D"), 50.01);
    // 10.035 has no exact binary form, so the expected value goes through RoundTo as well instead
    // of being a literal that presumes which way the half falls.
    EXPECT_EQ(doc.Num("SUM@SUM_NDS"), RoundTo(20.07 * 0.5, 2));
    EXPECT_EQ(doc.Num("VAL@SUM_DN_V"), 6.25);
    EXPECT_EQ(doc.Num("VAL@SUM_D_V"), 5.25);
    // Neither the rate nor a count is a sum to be shared.
    EXPECT_EQ(doc.Num("VAL@VALCURS"), 10);
    EXPECT_EQ(doc.Value("SUM@KOL").AsInteger(), 3);
    EXPECT_EQ(params.Numbers.Object(0)->Sum, 60.04);
    EXPECT_EQ(params.Numbers.Object(0)->CurSum, 6.25);
}

TEST_P(OsnTransfer, TheOpenShareOfABasisComesFromItsTotalItsPartsOrItsCurrency)
{
    // One basis per case. The last two numbers are the expected shares, and a share of 1 means
    // that nothing is taken off, either because nothing counts as settled or because no total
    // could be found to divide by.
    struct Case {
        const char* name;
        double sumDN, sumD, sumNds, curDN, rate;
        const char* currency;
        bool dated;
        double readerRate;  // the rate of the currency on the document's date; 0: none
        double settled, settledCur;
        double sumCoeff, curCoeff;
    };
    // The total is sought in order: SUM_DN, then SUM_D plus tax, then the currency sum times a
    // rate. For "a currency basis by its rate" that is 100 * 30 = 3000, and (3000 - 1500) / 3000 =
    // 0.5; the basis's own 30 wins over the reader's 40, which would have given 0.625. With no
    // rate of its own, 100 * 40 = 4000 leaves 0.75 after 1000.
    const Case cases[] = {
        {"the total", 200, 0, 0, 0, 0, "", true, 0, 50, 0, 0.75, 1},
        {"no total: its parts", 0, 75, 15, 0, 0, "", true, 0, 30, 0, 60.0 / 90, 1},
        {"no total and no tax: the sum without tax", 0, 75, 0, 0, 0, "", true, 0, 30, 0, 0.6, 1},
        {"a currency basis by its rate", 0, 0, 0, 100, 30, "USD", true, 40, 1500, 25, 0.5, 0.75},
        {"a currency basis without its rate: the rate on its date", 0, 0, 0, 100, 0, "USD", true, 40, 1000, 0, 0.75, 1},
        {"no rate on the date", 0, 0, 0, 100, 0, "USD", true, 0, 1000, 0, 1, 1},
        {"no currency code", 0, 0, 0, 100, 0, "", true, 40, 1000, 0, 1, 1},
        {"no date", 0, 0, 0, 100, 0, "USD", false, 40, 1000, 0, 1, 1},
        {"settled at 0.005 counts as nothing", 200, 0, 0, 100, 0, "", true, 0, 0.005, -0.005, 1, 1},
        {"settled at 0.0051 counts", 200, 0, 0, 100, 0, "", true, 0, 0.0051, 0.0051, (200 - 0.0051) / 200,
         (100 - 0.0051) / 100},
        {"a total below 0.005 is none", 0.004, 0, 0, 0, 0, "", true, 0, 10, 0, 1, 1},
    };
    // The reader is global state, so the previous one is kept and put back after the loop.
    const TCurrencyRateReader previous = SetCurrencyRateReader({});
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A table of its own each time: a server keeps a dropped table's name busy a while.
        const QString alias = QStringLiteral("SCHET%1").arg(++n);
        DocRow b = Basis(1, c.dated ? QDate(2024, 3, 1) : QDate(), c.sumDN);
        // An empty variant makes the stored date NULL, which leaves the rate lookup without a day
        // to ask for.
        if (!c.dated) b.date = QVariant();
        b.sumD = c.sumD;
        b.sumNds = c.sumNds;
        b.curDN = c.curDN;
        b.rate = c.rate;
        b.currency = QLatin1String(c.currency);
        MakeDocTable(alias, {b});
        // The lambda refers to this iteration's case, so it is replaced on each pass. It also
        // checks that a lookup is made with the basis's own currency code and date.
        SetCurrencyRateReader([&](const QString& code, const TMDate& date, double& rate) {
            EXPECT_EQ(code, QStringLiteral("USD"));
            EXPECT_EQ(date.AsText(), QStringLiteral("01.03.2024"));
            rate = c.readerRate;
            return c.readerRate != 0;
        });
        TOsnParams params;
        TXTable table;
        table.LoadTblAlias(alias);
        table.Open();
        // What the server kept of the amounts.
        const double storedDN = table.FieldByName(QStringLiteral("SUM_DN")).AsFloat();
        const double storedD = table.FieldByName(QStringLiteral("SUM_D")).AsFloat();
        TMasOb array;
        array.Build(table.TblInfo(), TMasOb::mbNoRegister | TMasOb::mbNoColumns);
        auto coeff = Settled(c.settled, c.settledCur);
        // From the row: only the shares.
        TransferOsnCurrency(params, array, *coeff, &table);
        EXPECT_DOUBLE_EQ(coeff->SumCoeff, c.sumCoeff);
        EXPECT_DOUBLE_EQ(coeff->CurCoeff, c.curCoeff);
        EXPECT_EQ(array.GetValue(QStringLiteral("SUM@SUM_DN")).AsDouble(), 0);
        // From the places: the same shares, then applied.
        array.LoadFromTable(&table.TblInfo(), &table);
        auto again = Settled(c.settled, c.settledCur);
        // With a null table the amounts come from the array's places, and the shares are then
        // applied to those same places.
        TransferOsnCurrency(params, array, *again, nullptr);
        EXPECT_DOUBLE_EQ(again->SumCoeff, c.sumCoeff);
        EXPECT_EQ(array.GetValue(QStringLiteral("SUM@SUM_D")).AsDouble(), RoundTo(storedD * c.sumCoeff, 2));
        // A total the basis left empty is not made negative by the settled amount.
        const double dn = array.GetValue(QStringLiteral("SUM@SUM_DN")).AsDouble();
        // The total is reduced by subtraction and not by the share: 200 with 50 settled becomes
        // 150. A total that does not count stays as stored, so an empty one with 30 settled does
        // not become -30.
        EXPECT_EQ(dn, OsnAmountCounts(storedDN)
                          ? (Currency::FromDouble(storedDN) - Currency::FromDouble(c.settled)).ToDouble()
                          : storedDN);
        table.Close();
    }
    // Restoring must come after the loop, because the last lambda still refers to locals that have
    // gone out of scope.
    SetCurrencyRateReader(previous);
}

TEST_P(OsnTransfer, FurtherBasesAddTheirCountsAndOpenAmountsAndTheLaterDate)
{
    DocRow b1 = Basis(1, QDate(2024, 3, 1), 120);
    b1.sumD = 100;
    b1.count = 3;
    b1.goods = QStringLiteral("Товары 1");
    DocRow b2 = Basis(2, QDate(2024, 3, 5), 80);
    b2.sumD = 70;
    b2.count = 2;
    b2.curDN = 8;
    b2.goods = QStringLiteral("Товары 2");
    b2.comment = QStringLiteral("Второй");
    DocRow b3 = Basis(3, QDate(2024, 3, 2), 10);
    b3.count = 1;
    b3.goods = QStringLiteral("Товары 3");
    b3.comment = QStringLiteral("Третий");
    MakeDocTable(QStringLiteral("SCHET"), {b1, b2, b3});
    MakeDocTable(QStringLiteral("PLATDOC"), {});
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("N-99"));
    TOsnParams params;
    // The absent basis stands third, between two that exist, so the test also shows that the bases
    // after it are still added.
    ListBases(params, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("99"), QStringLiteral("3")});
    // With a goods table named, the goods name of each basis found is collected in GoodsNames; the
    // first test leaves it unset and gets an empty list.
    params.BasisGoodsTable = QStringLiteral("TEMP_M");
    params.Ids.SetObject(1, Settled(40, 2));
    NewDoc doc;
    TransferOsnSums(params, doc.array);
    // The missing basis is said and passed over.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Не найден документ с номером N-99"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    // The latest date wins whatever the order of the list: the third basis is dated the 2nd and
    // does not replace the 5th.
    EXPECT_EQ(doc.Date("DOC@DATA_D"), QStringLiteral("05.03.2024"));
    EXPECT_EQ(doc.Value("SUM@KOL").AsInteger(), 6);
    // The second basis comes in with its open part: 80 - 40 and 70 * 0.5.
    EXPECT_EQ(doc.Num("SUM@SUM_DN"), 120 + 40 + 10);
    EXPECT_EQ(doc.Num("SUM@SUM_D"), 100 + 35);
    EXPECT_EQ(doc.Num("VAL@SUM_DN_V"), 6);
    // A text takes the first value it is given.
    EXPECT_EQ(doc.Text("COMM@COMM1"), QStringLiteral("Второй"));
    EXPECT_EQ(params.GoodsNames,
              (QStringList{QStringLiteral("Товары 1"), QStringLiteral("Товары 2"), QStringLiteral("Товары 3")}));
    ASSERT_TRUE(params.Numbers.Object(1));
    EXPECT_EQ(params.Numbers.Object(1)->Sum, 40);
    EXPECT_EQ(params.Numbers.Object(1)->CurSum, 6);
    // The absent basis gets no sums object, yet keeps its index, so the last basis is still found
    // at 3.
    EXPECT_FALSE(params.Numbers.Object(2));
    EXPECT_EQ(params.Numbers.Object(3)->Sum, 10);
    // Keys are integers too, as the counts are, but they are not added up: the ID stays 77.
    EXPECT_EQ(doc.Value("DOC@ID").AsInteger(), 77);
}

TEST_P(OsnTransfer, ABasisTableWithoutItsKeyPlacesTransfersNothing)
{
    // The last argument leaves the key places out of the basis table. The transfer then does
    // nothing and shows no message, so sums, date and Numbers all stay empty.
    MakeDocTable(QStringLiteral("SCHET"), {Basis(1, QDate(2024, 3, 1), 120)}, false);
    MakeDocTable(QStringLiteral("PLATDOC"), {});
    ScriptedPrompts prompts;
    TOsnParams params;
    ListBases(params, {QStringLiteral("1")});
    NewDoc doc;
    TransferOsnSums(params, doc.array);
    EXPECT_TRUE(prompts.Texts().isEmpty());
    EXPECT_EQ(doc.Num("SUM@SUM_DN"), 0);
    EXPECT_TRUE(TMDate(doc.Value("DOC@DATA_D")).IsNull());
    EXPECT_FALSE(params.Numbers.Object(0));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OsnTransfer, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
