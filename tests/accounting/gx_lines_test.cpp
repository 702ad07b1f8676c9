// The sums, currency and rate of a posting line on both servers: the other sum recalculated
// by the rate, the rate of the line's date taken for a new currency or asked about for a new
// date, a cleared currency, the analytics following the line's sums, the currency sum format,
// and a failing rule that never leaves the table's change-suppression flag up.

#include "gx_fixture.h"

#include "commondb/currency_rate.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

namespace {

// Drives one posting operation field by field and checks what its rules do to the neighbouring
// fields. SetUp makes a small rate table and one line, then routes changes of the sum, currency,
// rate and date fields to FieldChanged. A test puts the line into a starting state quietly with
// Line or SetFieldValue, then calls SetValue on one field, which is the call that sets the rules
// going. Tests that need other fields' rules attach the operation to its table, and those that
// reach the typical operation, document or analytics services put FakeLineServices in their place.
class GxLines : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        // The rate agent is shared beyond one test, so it is reset before this table is made and
        // again in TearDown; rates must not carry over between tests.
        KursAgent().Reset();
        TTblInfo curs;
        curs.Alias = curs.PhysicalName = QStringLiteral("SPR_CURS");
        curs.Database = QStringLiteral("TRAMIN");
        curs.ServerKind = static_cast<quint8>(ServerKind());
        AddField(curs, "KOD", 1, 3);
        AddField(curs, "DATA", 2);
        AddField(curs, "KURS", 0, 15, 4);
        // A rate holds from its own date until the next row: 5 March gives 90.5, while 11 and 12
        // March both give 91.25.
        MakeTable(curs, {{QStringLiteral("840"), QDate(2024, 3, 1), 90.5}, {QStringLiteral("840"), QDate(2024, 3, 10), 91.25}});
        op = NewOperation(Day(2024, 3, 12));
        // AddLine returns the line's temporary identifier, which later ties analytics rows to it
        // and finds it again with Locate.
        line = AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 0);
        TXTable& t = *op->Lines;
        // Only these five fields are hooked here. The handler looks op up through the fixture when
        // it runs, so op must be alive whenever a field changes.
        for (const char* alias : {"S_SUM", "S_SUM_V", "KOD", "KURS", "DATA_D"})
            t.FieldByAlias(QLatin1String(alias)).OnChange = [this](TField& f) { op->FieldChanged(f); };
        for (const char* alias : {"S_SUM", "S_SUM_V"})
            op->DbtAnalit->FieldByAlias(QLatin1String(alias)).OnChange = [this](TField& f) { op->FieldChanged(f); };
    }
    void TearDown() override
    {
        // The operation works on tables of the base fixture's database, so it goes before that is
        // torn down.
        op.reset();
        KursAgent().Reset();
        GxTest::TearDown();
    }
    TField& F(const char* alias) { return op->Lines->FieldByAlias(QLatin1String(alias)); }
    // Puts the line into the state given, without any rule running.
    void Line(const QString& kod, double kurs, double sum, double sumV)
    {
        // The line is left in edit state for the SetValue that follows; the test, or a rule, posts
        // it.
        op->Lines->Edit();
        SetFieldValue(F("KOD"), TMValue(kod), true);
        SetFieldValue(F("KURS"), TMValue(kurs), true);
        SetFieldValue(F("S_SUM"), TMValue(sum), true);
        SetFieldValue(F("S_SUM_V"), TMValue(sumV), true);
        // The rate rules write 1 or 0 here, so a 9 that survives shows that no rule touched the
        // mark.
        SetFieldValue(F("NOM_V"), TMValue(9), true);
        op->SetValFormat(op->Lines, TValKodInfo{kod, QString(), QString(), 2});
    }

    std::unique_ptr<TGX_Class> op;
    qint32 line = 0;
};

TEST_P(GxLines, TheOtherSumFollowsTheRate)
{
    struct Case {
        const char* name;
        QString kod;
        double kurs, sum, sumV;
        const char* typed;
        double value;
        double sumAfter, sumVAfter;
    };
    // The currency sum times the rate gives the local sum rounded to cents: 10 × 28.3333 =
    // 283.333, stored as 283.33. The other way divides, 500 / 2 = 250, but only when there is a
    // rate and already a currency sum. A result within half a cent of the stored sum is not
    // written: 10.001 × 3 = 30.003 leaves 30.004 alone.
    const std::vector<Case> cases = {
        {"currency sum at a rate", "840", 28.3333, 0, 0, "S_SUM_V", 10.0, 283.33, 10.0},
        {"local sum, no currency sum", "840", 28.3333, 0, 0, "S_SUM", 500.0, 500.0, 0.0},
        {"local sum, no rate", "840", 0, 0, 5, "S_SUM", 500.0, 500.0, 5.0},
        {"local sum at a rate", "840", 2.0, 0, 5, "S_SUM", 500.0, 500.0, 250.0},
        {"within a half-cent", "840", 3.0, 30.004, 10, "S_SUM_V", 10.001, 30.004, 10.001},
        {"tenths that doubles would miss", "840", 1.0, 0.3, 0.3, "S_SUM_V", 0.1 + 0.2, 0.3, 0.1 + 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line(c.kod, c.kurs, c.sum, c.sumV);
        F(c.typed).SetValue(c.value);
        EXPECT_DOUBLE_EQ(F("S_SUM").AsFloat(), c.sumAfter);
        EXPECT_DOUBLE_EQ(F("S_SUM_V").AsFloat(), c.sumVAfter);
        EXPECT_FALSE(op->Lines->FChecksOff);
        op->Lines->Post();
    }
}

TEST_P(GxLines, TheCurrencyAndTheDateSetTheRate)
{
    // A new currency takes the rate of the line's date without a question.
    Line(QString(), 0, 0, 10);
    // The operation is told the currency's code and decimals before KOD changes; clearing the
    // currency below goes in the same order, with an empty TValKodInfo.
    op->SetValFormat(op->Lines, TValKodInfo{QStringLiteral("840"), QString(), QString(), 2});
    {
        ScriptedPrompts prompts;
        F("KOD").SetValue(QStringLiteral("840"));
        EXPECT_TRUE(prompts.shown().empty());
    }
    // The line is dated 12 March, so the row of 10 March applies, and 10 × 91.25 makes the local
    // sum 912.5.
    EXPECT_DOUBLE_EQ(F("KURS").AsFloat(), 91.25);
    EXPECT_EQ(F("NOM_V").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(F("S_SUM").AsFloat(), 912.5);
    // The same rate on the new date: nothing changes, NOM_V neither.
    SetFieldValue(F("NOM_V"), TMValue(7), true);
    // 11 March still falls under the row of 10 March. The 7 put in just before is a value the
    // rules do not write, so any rewrite of the mark would show.
    F("DATA_D").SetValue(QDate(2024, 3, 11));
    EXPECT_EQ(F("NOM_V").AsInteger(), 7);
    // Another rate: asked; No keeps everything, Yes takes it.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        ScriptedPrompts prompts;
        prompts.Answer(answer, QStringLiteral("Для новой даты курс должен быть 90.5000 руб. Изменить?"));
        F("DATA_D").SetValue(QDate(2024, 3, 5));
        EXPECT_DOUBLE_EQ(F("KURS").AsFloat(), answer == mrYes ? 90.5 : 91.25);
        EXPECT_DOUBLE_EQ(F("S_SUM").AsFloat(), answer == mrYes ? 905.0 : 912.5);
        EXPECT_EQ(F("NOM_V").AsInteger(), answer == mrYes ? 1 : 7);
    }
    // A typed rate sets the mark and the local sum.
    F("KURS").SetValue(2.5);
    EXPECT_DOUBLE_EQ(F("S_SUM").AsFloat(), 25.0);
    EXPECT_EQ(F("NOM_V").AsInteger(), 1);
    // The currency cleared: the mark, the rate and the currency sum go.
    op->SetValFormat(op->Lines, TValKodInfo{});
    F("KOD").SetValue(QString());
    EXPECT_EQ(F("NOM_V").AsInteger(), 0);
    EXPECT_DOUBLE_EQ(F("KURS").AsFloat(), 0.0);
    EXPECT_DOUBLE_EQ(F("S_SUM_V").AsFloat(), 0.0);
    // The local sum outlives the currency. If zeroing the rate and the currency sum set off the
    // usual recalculation, the 25 would be lost.
    EXPECT_DOUBLE_EQ(F("S_SUM").AsFloat(), 25.0);
}

TEST_P(GxLines, TheAnalyticsFollowTheLinesSums)
{
    AddAnalit(*op, line, QStringLiteral("D"), 0);
    AddAnalit(*op, line, QStringLiteral("D"), 0);
    // Lowered so that a raised flag below can come only from the rule.
    op->AnalitChanged = false;
    // The rules work on the row the table stands on, so it is brought back to the line that owns
    // the analytics.
    op->Lines->Locate(QStringLiteral("F_PROV"), Variant(int(line)));
    Line(QString(), 0, 0, 0);
    F("S_SUM").SetValue(100.0);
    EXPECT_EQ(op->Lines->State(), dsBrowse);  // the line's edit was posted first
    EXPECT_TRUE(op->AnalitChanged);
    TXTable& a = *op->DbtAnalit;
    a.First();
    EXPECT_DOUBLE_EQ(a.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 100.0);  // the whole difference to the first
    a.Next();
    EXPECT_DOUBLE_EQ(a.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 0.0);
    // Sums that already match write nothing.
    op->AnalitChanged = false;
    // The rows add up to 100, and 0.004 is under half a cent, so the sums count as equal.
    op->SpreadSumsToAnalit(0, 100.004);
    EXPECT_FALSE(op->AnalitChanged);
}

TEST_P(GxLines, TheCurrencySumFormatFollowsTheDecimals)
{
    // The format shows at most four decimals, yet CurrencyDigits keeps the 6 it was given.
    const std::vector<std::pair<int, QString>> cases = {
        {2, "#,##0.00"}, {0, "#,##0"}, {3, "#,##0.000"}, {6, "#,##0.0000"}};
    for (const auto& [digits, format] : cases) {
        EXPECT_EQ(op->SetValFormat(nullptr, TValKodInfo{QStringLiteral("840"), {}, {}, digits}), format);
        EXPECT_EQ(op->CurrencyDigits, digits);
    }
    // Without a currency code the 5 is ignored: both the format and the digits fall back to two
    // decimals.
    EXPECT_EQ(op->SetValFormat(nullptr, TValKodInfo{QString(), {}, {}, 5}), QStringLiteral("#,##0.00"));
    EXPECT_EQ(op->CurrencyDigits, 2);
    EXPECT_TRUE(op->ValFormatCode.isEmpty());
}

TEST_P(GxLines, AFailingRuleIsShownAndLeavesTheTableFree)
{
    // With the table gone, the rate lookup made by the KOD rule fails. The failure must end in one
    // message, not in an exception out of SetValue.
    db->Execute(QStringLiteral("DROP TABLE SPR_CURS"));
    Line(QString(), 0, 0, 10);
    op->SetValFormat(op->Lines, TValKodInfo{QStringLiteral("840"), QString(), QString(), 2});
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    F("KOD").SetValue(QStringLiteral("840"));
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(op->Lines->FChecksOff);
    // The next change runs its rule again.
    op->SetValFormat(op->Lines, TValKodInfo{});
    F("KOD").SetValue(QString());
    // Line put 9 here; with the suppression flag still up the clearing rule would be skipped and
    // no 0 written.
    EXPECT_EQ(F("NOM_V").AsInteger(), 0);
}

// The rules built beside the line's: a typical operation applied or not, a document found.
class FakeLineServices final : public TGxLineServices {
public:
    // Installs itself for its own lifetime and puts the former services back when destroyed, so
    // instances must be nested, never overlapped.
    FakeLineServices() { previous_ = SetGxLineServices(this); }
    ~FakeLineServices() override { SetGxLineServices(previous_); }
    int CalcTypicalOper(TGX_Class&, TXTable&, const QString& code) override
    {
        codes << code;
        return typicalResult;
    }
    void SetLineAnalCode(TGX_Class&, TXTable&, TField& field) override { analFields << field.FieldName(); }
    bool FindDocInRee(qint32 type, const QString& number, TMasOb& places, int) override
    {
        found << QStringLiteral("%1/%2").arg(type).arg(number);
        // A null comment stands for a document not found, while a blank one is a document found
        // with nothing to say; the tests use both.
        if (comment.isNull()) return false;
        auto* place = new TMesto(TMName(QString(), QStringLiteral("COMM1"), QString(), QStringLiteral("COMM1"),
                                        QStringLiteral("COMM"), QString(), QString()),
                                 0, 0);
        place->Value = TMValue(comment);
        places.AddMesto(place);
        return true;
    }
    int typicalResult = 3;
    QString comment;
    QStringList codes, analFields, found;

private:
    TGxLineServices* previous_ = nullptr;
};

TEST_P(GxLines, AnOperCodeAppliesATypicalOperationOnALoneLine)
{
    MakeKorCh();
    // OPER is not among the fields SetUp hooks, so the table is attached for its rule to run.
    op->AttachToTable(*op->Lines, nullptr);
    FakeLineServices services;
    struct Case {
        const char* name;
        QString code;
        int result;
        bool secondLine;
        QString oper;  // what OPER holds afterwards
        int asked;
    };
    // Result 1 keeps the code and 3 empties OPER. With a second line the service is not asked at
    // all and the code simply stays.
    const std::vector<Case> cases = {
        {"blank", QString(), 1, false, QString(), 0},
        {"applied", QStringLiteral("12"), 1, false, QStringLiteral("12"), 1},
        {"refused", QStringLiteral("12"), 3, false, QString(), 1},
        {"two lines", QStringLiteral("12"), 1, true, QStringLiteral("12"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.codes.clear();
        services.typicalResult = c.result;
        // The added line remains for later cases, so the two-line case must stay last.
        if (c.secondLine && op->Lines->RecordCount() < 2) AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 1);
        op->Lines->First();
        op->Lines->Edit();
        F("OPER").SetValue(c.code);
        // The rule may already have posted the line, so it is posted here only if still being
        // edited.
        if (op->Lines->State() != dsBrowse) op->Lines->Post();
        op->Lines->First();
        EXPECT_EQ(F("OPER").AsString().trimmed(), c.oper);
        EXPECT_EQ(services.codes.size(), c.asked);
        EXPECT_EQ(op->Lines->State(), dsBrowse);
    }
}

TEST_P(GxLines, TheDocumentMarkInTheTextBecomesTheDocumentsComment)
{
    op->AttachToTable(*op->Lines, nullptr);
    FakeLineServices services;
    struct Case {
        QString name, comment, after;
        qint32 type;
    };
    // The mark is found in either letter case, and only its first occurrence is replaced.
    const std::vector<Case> cases = {
        {"Оплата по <документ> и <ДОКУМЕНТ>", "счету 15", "Оплата по счету 15 и <ДОКУМЕНТ>", 5},
        {"Без метки", "счету 15", "Без метки", 5},
        {"<ДОКУМЕНТ>", QString(), "<ДОКУМЕНТ>", 5},   // the document not found
        {"<ДОКУМЕНТ>", "   ", "<ДОКУМЕНТ>", 5},      // an empty comment
        {"<ДОКУМЕНТ>", "акту", "<ДОКУМЕНТ>", 0},     // no document type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        services.comment = c.comment;
        op->Lines->Edit();
        SetFieldValue(F("NAME"), TMValue(c.name), true);
        SetFieldValue(F("TIP_D"), TMValue(int(c.type)), true);
        SetFieldValue(F("NOM_D"), TMValue(QStringLiteral("77")), true);
        op->FillNameFromDocument(*op->Lines);
        EXPECT_EQ(F("NAME").AsString().trimmed(), c.after);
        op->Lines->Post();
    }
    EXPECT_EQ(services.found.value(0), QStringLiteral("5/77"));
    // NOM_D and TIP_D are the line's document places; a table without them cannot say.
    TTblInfo plain;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), plain);
    // Clearing the element names takes the document places out of the stored description, which
    // changes it for any table opened afterwards; hence this comes last.
    for (const auto& f : plain.Fields) f->ElementName.clear();
    GetTblMan()->SaveTblInfo(plain, false);
    TXTable other;
    other.SetTblAlias(QStringLiteral("G_X"));
    other.SetUseTempCargo(true);
    other.Open();
    other.Append();
    SetFieldValue(other.FieldByAlias(QStringLiteral("NAME")), TMValue(QStringLiteral("<ДОКУМЕНТ>")), true);
    EXPECT_THROW(op->FillNameFromDocument(other), std::exception);
    other.Cancel();
}

TEST_P(GxLines, APendingCorrectionIsWrittenAtTheFieldsNextChange)
{
    op->AttachToTable(*op->Lines, nullptr);
    FakeLineServices services;
    op->Lines->Edit();
    op->DeferCorrection(F("NAME"), QStringLiteral("Исправлено"));
    EXPECT_EQ(op->PendingField, &F("NAME"));
    // V_DBT already holds 20 from SetUp, so this call must neither become pending nor push out the
    // correction waiting on NAME.
    op->DeferCorrection(F("V_DBT"), QStringLiteral("20"));  // the same text: nothing pending
    EXPECT_EQ(op->PendingField, &F("NAME"));
    // The typed text differs only in its first letter's case; the waiting correction replaces it
    // and is then used up.
    F("NAME").SetValue(QStringLiteral("исправлено"));
    EXPECT_EQ(F("NAME").AsString().trimmed(), QStringLiteral("Исправлено"));
    EXPECT_EQ(op->PendingField, nullptr);
    // A partner code goes to the analytics rules.
    F("NOM_D").SetValue(QStringLiteral("5"));
    EXPECT_EQ(services.analFields, QStringList{QStringLiteral("NOM_D")});
    op->Lines->Post();
}

TEST_P(GxLines, TheLineNumbersAndALinesAnalyticsBeforeItGoes)
{
    AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 1);
    op->LastNomStr = 0;
    op->FindLastLineNo(*op->Lines);
    // SetUp's line is number 1 and the added one 2; the zero before the call shows that the number
    // is read from the table.
    EXPECT_EQ(op->LastNomStr, 2);
    TGX_Class empty(gxInfo, nullptr);
    empty.LastNomStr = 9;
    TXTable& none = empty.GetTable(false);
    none.Open();
    empty.FindLastLineNo(none);
    // A table without lines leaves the last number as it was instead of resetting it.
    EXPECT_EQ(empty.LastNomStr, 9);

    AddAnalit(*op, line, QStringLiteral("D"), 1);
    AddAnalit(*op, line, QStringLiteral("K"), 1);
    op->AnalitChanged = false;
    op->DeleteLineAnalytics();
    EXPECT_TRUE(op->AnalitChanged);
    EXPECT_TRUE(op->DbtAnalit->IsEmpty());
    DisableOperField(*op->Lines, nullptr);
    EXPECT_TRUE(F("OPER").ReadOnly);
}

// Every test above runs once per driver. The driver's name becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, GxLines, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
