// Typical operations applied to an operation on each server: formulas per row with the totals
// of earlier rows, account masks, sum modes, code formulas, formula errors, the protocol, and
// sum_data splitting a row over the groups of a stored query with the totals exact to the
// kopeck.

#include "gx_fixture.h"

#include "accounting/anal_bases.h"
#include "accounting/sum_data.h"
#include "accounting/typical_oper.h"
#include "config/config_base.h"
#include "configdb/store_paths.h"
#include "common/field_access.h"
#include "common/rounding.h"
#include "formula/evaluate.h"
#include "platform/base/currency.h"
#include "platform/base/prompts.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

namespace {

// One row of KOR_CH in the order of its columns, so that the table of operations below can be
// written as plain literals. The trailing defaults let a row leave out the columns it does not
// use.
struct TOperRow {
    const char* code;
    // Row 0 carries the name and protocol level of the operation; the higher numbers are its
    // calculation rows, and a formula refers to them by number, as П1 does.
    int n;
    const char16_t* comment;
    const char* protocol;
    const char16_t* formula;
    const char16_t* debit;
    const char16_t* credit;
    const char* analit;
    const char* mode;
    const char* dformula1 = "";
    // 0 here and an empty nomD below are stored as NULL, not as a zero or an empty text.
    int tip = 0;
    const char* nomD = "";
};

// Gives each test a fresh operation together with two tables, KOR_CH with the typical operations
// and T_SD with the data for sum_data, and a file of stored queries over T_SD. A test enters a
// line with StartLine, calculates with Apply and reads the result through Text and Sum.
class TypicalOper : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        // A program-wide setting pointed at the test's own folder; TearDown clears it again, so
        // later tests do not look for queries there.
        StorePlaces().QueriesDatFolder = dir.Path();
        TTblInfo kor;
        kor.Alias = QStringLiteral("KOR_CH");
        kor.PhysicalName = QStringLiteral("T_KOR");
        kor.Database = QStringLiteral("TRAMIN");
        kor.ServerKind = static_cast<quint8>(ServerKind());
        // Four characters wide with the code at the right end, so "1" is stored as three blanks
        // and 1. Apply pads its argument the same way, and without that the row would not be found
        // by an exact match.
        AddField(kor, "OPERS", 1, 4);
        AddField(kor, "NOM_STR", 0, 0, 0, {}, 11);
        AddField(kor, "COMMENT", 1, 60);
        AddField(kor, "PROTOCOL", 1, 2);
        AddField(kor, "FORMULA", 1, 200);
        AddField(kor, "V_DBT", 1, 8);
        AddField(kor, "C_KRT", 1, 8);
        AddField(kor, "ANALIT", 1, 1);
        AddField(kor, "V_SUM", 1, 1);
        AddField(kor, "DFORMULA1", 1, 100);
        AddField(kor, "TIP", 0, 0, 0, {}, 11);
        AddField(kor, "NOM_D", 1, 20);
        AddField(kor, "ID_D", 0, 0, 0, {}, 11);
        const QVariant none;
        std::vector<QVariantList> rows;
        // Each code isolates one behaviour. In 5 and 6 the formula multiplies the result of
        // СУМ_ДАННЫЕ by 0 and adds 100: the call still splits the row into groups, but the row's
        // total becomes 100 instead of the 300 in the data, so the parts have to be scaled. The
        // two differ in the protocol level, where 6 has "3".
        const TOperRow table[] = {
            {"1", 0, u"Удвоение", "+", u"", u"", u"", "", ""},
            {"1", 1, u"База", "", u"100", u"", u"", "", ""},
            {"1", 2, u"Двойная", "", u"П1*2", u"20", u"60", "", ""},
            {"2", 0, u"Маски", "", u"", u"", u"", "", ""},
            {"2", 1, u"Строка", "", u"60", u"*К", u"*", "", ""},
            {"3", 0, u"Текст", "", u"", u"", u"", "", ""},
            {"3", 1, u"Ошибка", "", u"\"текст\"", u"20", u"51", "", ""},
            {"4", 0, u"Код", "", u"", u"", u"", "", ""},
            {"4", 1, u"Отдел", "", u"5", u"70", u"51", "", "", "42"},
            {"5", 0, u"Расщепление", "", u"", u"", u"", "", ""},
            {"5", 2, u"Части", "", u"СУМ_ДАННЫЕ('ЖХО.ТРИ', '')*0+100", u"*", u"51", "", ""},
            {"6", 0, u"Тихо", "", u"", u"", u"", "", ""},
            {"6", 2, u"Части", "3", u"СУМ_ДАННЫЕ('ЖХО.ТРИ', '')*0+100", u"*", u"51", "", ""},
            {"7", 0, u"Валюта", "", u"", u"", u"", "", ""},
            {"7", 1, u"Курс", "", u"10", u"20", u"51", "", "*"},
            {"8", 0, u"Сбой", "", u"", u"", u"", "", ""},
            {"8", 1, u"Первая", "", u"10", u"20", u"51", "", ""},
            {"8", 2, u"Вторая <ДОКУМЕНТ>", "", u"5", u"20", u"51", "", "", "", 5, "12"},
        };
        // The values follow the order of the AddField calls above, and the last one leaves ID_D
        // empty in every row.
        for (const TOperRow& r : table)
            rows.push_back({QString::fromLatin1(r.code).rightJustified(4), r.n, QString::fromUtf16(r.comment), QString::fromLatin1(r.protocol),
                            QString::fromUtf16(r.formula), QString::fromUtf16(r.debit), QString::fromUtf16(r.credit),
                            QString::fromLatin1(r.analit), QString::fromLatin1(r.mode), QString::fromLatin1(r.dformula1),
                            r.tip ? QVariant(r.tip) : none, *r.nomD ? QVariant(QString::fromLatin1(r.nomD)) : none, none});
        MakeTable(kor, rows);
        // Account 70 is analysed by "отд"; the code formula of operation 4 and the "<auto>" check
        // depend on this row of the chart of accounts.
        Exec(QStringLiteral("INSERT INTO T_PLAN (CH,ANAL_CODE,PR_AKTIV) VALUES ('70',:p0,0)"), {QStringLiteral("отд")});

        TTblInfo data;
        data.Alias = data.PhysicalName = QStringLiteral("T_SD");
        data.Database = QStringLiteral("TRAMIN");
        data.ServerKind = static_cast<quint8>(ServerKind());
        AddField(data, "ORD", 0, 0, 0, {}, 11);
        AddField(data, "GRP", 1, 10);
        AddField(data, "K", 1, 10);
        AddField(data, "D", 1, 8);
        AddField(data, "C", 1, 8);
        AddField(data, "S", 0, 15, 4);
        AddField(data, "N1", 1, 20);
        AddField(data, "V1", 1, 20);
        AddField(data, "N2", 1, 20);
        AddField(data, "V2", 1, 20);
        // The group "три" holds three keys with 100 each. In "ab" the key x appears twice, then y,
        // then x again, and the first two rows carry different NOM_D values, 7 and 8; this serves
        // the checks of adjacency and of values that disagree within a group.
        MakeTable(data, {{1, "три", "a", "20", "", 100.0, "отд", "01", "DOC@NOM_D", "15"},
                         {2, "три", "b", "26", "", 100.0, "отд", "02", "DOC@NOM_D", "16"},
                         {3, "три", "c", "20", "", 100.0, "", "", "", ""},
                         {4, "ab", "x", "20", "51", 1.5, "DOC@NOM_D", "7", "", ""},
                         {5, "ab", "x", "20", "51", 2.5, "DOC@NOM_D", "8", "", ""},
                         {6, "ab", "y", "", "", 3.0, "", "", "", ""},
                         {7, "ab", "x", "20", "51", 4.0, "", "", "", ""}});
        TQueryInfo three, byGroup, narrow, macro;
        Query(three, QStringLiteral("ТРИ"), QStringLiteral("SELECT K,D,C,S,N1,V1,N2,V2 FROM T_SD WHERE GRP='три' ORDER BY ORD"));
        // The parameter's value is a placeholder name, not data: дополнительно1 is replaced by the
        // second part of the text passed to sum_data, so "zz\ab" selects GRP 'ab'.
        Query(byGroup, QStringLiteral("ГРУППА"), QStringLiteral("SELECT K,D,C,S,N1,V1 FROM T_SD WHERE GRP=:g ORDER BY ORD"));
        TQueryParam* g = byGroup.Params.Add();
        g->Name = QStringLiteral("g");
        g->TypeCode = 1;
        g->Value = QStringLiteral("дополнительно1");
        // Three columns, one fewer than sum_data needs, for the error case.
        Query(narrow, QStringLiteral("УЗКИЙ"), QStringLiteral("SELECT K,D,S FROM T_SD"));
        // The table name itself is the macro here, filled from дополнительно0, the first part of
        // the text.
        Query(macro, QStringLiteral("МАКРОС"), QStringLiteral("SELECT K,D,C,S FROM %s ORDER BY ORD"));
        macro.MacroParams.Add()->Value = QStringLiteral("дополнительно0");
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("QuerComm.dat"))));
        store.SetSign(2, QStringLiteral("QR"));
        // All four queries are saved and the file is closed before any formula looks them up by
        // group and name.
        for (const TQueryInfo* info : {&three, &byGroup, &narrow, &macro}) info->Save(store);
        store.Close();
        op = NewOperation(Day(2024, 3, 15));
    }
    // The row bases and the error runner are program-wide and may still refer to the operation or
    // to a test's local variables, so they are reset before the operation is destroyed. The base
    // tear-down comes last, mirroring SetUp.
    void TearDown() override
    {
        CurRowBases().Reset(nullptr, nullptr, nullptr, nullptr);
        SetFormulaErrorRunner(nullptr);
        op.reset();
        StorePlaces().QueriesDatFolder.clear();
        GxTest::TearDown();
    }
    // The group and the name together make the alias used in formulas, such as ЖХО.ТРИ.
    static void Query(TQueryInfo& info, const QString& name, const QString& sql)
    {
        info.Group = QStringLiteral("ЖХО");
        info.Name = name;
        info.DatabaseName = QStringLiteral("TRAMIN");
        info.SQL = sql;
    }
    void Exec(const QString& sql, const QVariantList& values)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        // Parameters are matched by position: the first value goes to :p0, the second to :p1.
        for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
        q.ExecSQL();
    }
    // The one line of the operation, on which the typical operation is entered.
    void StartLine(const char* debit = "", const char* credit = "")
    {
        AddLine(*op, QString::fromLatin1(debit), QString::fromLatin1(credit), 0);
        // The calculation works on the current line, so the cursor is put on the one just added.
        op->Lines->First();
    }
    // The tests expect 1 when lines were formed and 3 when the calculation was refused or broken
    // off. With interactive false no dialog is to be answered.
    int Apply(const char* code, bool interactive = true)
    {
        return CalcTypicalOper(*op, *op->Lines, QString::fromLatin1(code).rightJustified(4), nullptr, nullptr, interactive, nullptr);
    }
    // Text and Sum read the line the cursor stands on, so a test that has moved through the lines
    // must position it first.
    QString Text(const char* alias) { return op->Lines->FieldByAlias(QLatin1String(alias)).AsString(); }
    double Sum(const char* alias) { return op->Lines->FieldByAlias(QLatin1String(alias)).AsFloat(); }

    std::unique_ptr<TGX_Class> op;
};

TEST_P(TypicalOper, RowsFormLinesFromFormulasMasksAndModes)
{
    ScriptedPrompts prompts;
    StartLine();
    // Row 1 gives 100 but has no accounts, so it forms no line and serves only as П1. Row 2 then
    // gives 100*2 = 200 on 20/60, which leaves a single line.
    ASSERT_EQ(Apply("1"), 1);
    ASSERT_EQ(op->Lines->RecordCount(), 1);
    op->Lines->First();
    EXPECT_DOUBLE_EQ(Sum("S_SUM"), 200);
    EXPECT_EQ(Text("V_DBT"), QStringLiteral("20"));
    EXPECT_EQ(Text("C_KRT"), QStringLiteral("60"));
    EXPECT_EQ(Text("OPER").trimmed(), QStringLiteral("1"));
    // The name is put together from the comment of row 0 and the comment of the row that formed
    // the line.
    EXPECT_EQ(Text("NAME"), QStringLiteral("Удвоение Двойная"));
    EXPECT_EQ(op->LastNomStr, 2);
    // The full protocol lists both rows.
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    EXPECT_EQ(prompts.protocolViews[0].Caption, QStringLiteral("Протокол расчета типовой операции 1"));
    EXPECT_TRUE(prompts.protocolViews[0].Lines.join(u'\n').contains(QStringLiteral("200.00")));

    // Masks take the line's accounts: "*К" the credit, "*" the same side.
    op = NewOperation(Day(2024, 3, 15));
    StartLine("26", "60");
    ASSERT_EQ(Apply("2"), 1);
    EXPECT_EQ(Text("V_DBT"), QStringLiteral("60"));
    EXPECT_EQ(Text("C_KRT"), QStringLiteral("60"));
    // This 60 is the result of the row's formula; that it equals the account number is chance.
    EXPECT_DOUBLE_EQ(Sum("S_SUM"), 60);

    // Mode "*" on a currency line: the total is the currency sum, converted at the rate.
    op = NewOperation(Day(2024, 3, 15));
    StartLine();
    // The currency and the rate must be on the line before the calculation reads them: the formula
    // gives 10, which goes to the currency sum, and 10*30 = 300 to the main sum.
    op->Lines->Edit();
    SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("KOD")), TMValue(QStringLiteral("840")), true);
    SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("KURS")), TMValue(30.0), true);
    op->Lines->Post();
    ASSERT_EQ(Apply("7"), 1);
    EXPECT_DOUBLE_EQ(Sum("S_SUM_V"), 10);
    EXPECT_DOUBLE_EQ(Sum("S_SUM"), 300);
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM_V")).AsInteger(), 1);
}

TEST_P(TypicalOper, CodeFormulasGiveTheAnalyticCodesOfTheLine)
{
    StartLine();
    ASSERT_EQ(Apply("4"), 1);
    TXTable& a = op->GetTable(true);
    // Without this flag the test would pass with no debit record at all, since the checks inside
    // the loop would not run.
    bool found = false;
    for (a.First(); !a.Eof(); a.Next())
        if (a.FieldByAlias(QStringLiteral("SIDE")).AsString() == u"D") {
            found = true;
            // The code formula gave 42, and the analytic record holds it padded with blanks on the
            // left.
            EXPECT_EQ(a.FieldByAlias(QStringLiteral("ANAL_CODE")).AsString(), QStringLiteral("          42"));
            EXPECT_DOUBLE_EQ(a.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 5);
        }
    EXPECT_TRUE(found);
}

TEST_P(TypicalOper, FormulaErrorsAndUnknownCodes)
{
    ScriptedPrompts prompts;
    QStringList errors;
    // Takes the place of the error dialog and answers with a button. It holds a reference to a
    // local list, so it must not stay installed after the test; it is replaced further down and
    // cleared in TearDown.
    SetFormulaErrorRunner([&errors](int row, const QString& message, const QString&, int) {
        errors << QString::number(row) + u':' + message;
        return int(mrCancel);
    });
    // "Закрыть": the line is formed with the sum 0.
    StartLine();
    ASSERT_EQ(Apply("3"), 1);
    // Exactly one error, with the row's number in front: the text result is reported once and not
    // again when the line is formed.
    ASSERT_EQ(errors, QStringList{QStringLiteral("1:Формула выдала нечисловой результат")});
    EXPECT_DOUBLE_EQ(Sum("S_SUM"), 0);
    EXPECT_EQ(Text("V_DBT"), QStringLiteral("20"));
    // "Прервать" and a silent call: nothing formed.
    SetFormulaErrorRunner([](int, const QString&, const QString&, int) { return int(mrAbort); });
    op = NewOperation(Day(2024, 3, 15));
    StartLine();
    EXPECT_EQ(Apply("3"), 3);
    op = NewOperation(Day(2024, 3, 15));
    StartLine();
    // Without a user there is nobody to choose "Закрыть", so the error ends the calculation with
    // 3.
    EXPECT_EQ(Apply("3", false), 3);
    // A code KOR_CH lacks, and one that would change the statement: the warning, 3.
    for (const char* code : {"99", "1' OR '1'='1"}) {
        prompts.Answer(mrOk, QStringLiteral("Такой операции не существует"));
        // Called directly, so the code arrives as written, without the padding that Apply adds.
        EXPECT_EQ(CalcTypicalOper(*op, *op->Lines, QString::fromLatin1(code), nullptr, nullptr, true, nullptr), 3) << code;
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

// A failure while the lines are formed takes the lines formed by the calculation away again:
// nothing of a half-applied typical operation is left to be written.
class FailingDocuments : public TGxLineServices {
public:
    // Operation 8 reaches this search in its second row, the one with a document type and number,
    // by which time its first row has been calculated.
    bool FindDocInRee(qint32, const QString&, TMasOb&, int) override { throw Exception(QStringLiteral("Реестр недоступен")); }
};

TEST_P(TypicalOper, AFailureRemovesTheLinesFormed)
{
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Реестр недоступен"));
    FailingDocuments services;
    // The services are a program-wide pointer and this object is a local, so the former pointer is
    // put back right after the calculation and before any check.
    TGxLineServices* previous = SetGxLineServices(&services);
    StartLine();
    const int result = Apply("8");
    SetGxLineServices(previous);
    EXPECT_EQ(result, 3);
    // What remains is the line entered by StartLine; neither the line of row 1 nor that of row 2
    // may be left beside it.
    EXPECT_EQ(op->Lines->RecordCount(), 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TypicalOper, SumDataSplitsTheRowAndTheTotalIsProportioned)
{
    ScriptedPrompts prompts;
    StartLine("20", "51");
    // Three groups of 100 share a row total of 100. Each part is 33.33 after rounding, which adds
    // up to 99.99, and the missing 0.01 goes to one line, making 33.34.
    ASSERT_EQ(Apply("5"), 1);
    ASSERT_EQ(op->Lines->RecordCount(), 3);
    std::vector<std::pair<qint32, double>> lines;
    // Added up in Currency, since a sum of binary doubles could miss 100 by a tiny fraction and
    // fail the exact comparison.
    Currency total;
    for (op->Lines->First(); !op->Lines->Eof(); op->Lines->Next()) {
        lines.emplace_back(op->Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger(), Sum("S_SUM"));
        total += Currency::FromDouble(Sum("S_SUM"));
    }
    // Temporary identifiers count downwards, so descending order puts the line entered first at
    // the front, whatever order the table returns.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    EXPECT_DOUBLE_EQ(lines[0].second, 33.34);
    EXPECT_DOUBLE_EQ(lines[1].second, 33.33);
    EXPECT_DOUBLE_EQ(lines[2].second, 33.33);
    EXPECT_EQ(total, Currency::FromDouble(100));
    // The first line keeps its identifier; the others take the next temporary ones.
    EXPECT_EQ(lines[1].first, lines[0].first - 1);
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    const QStringList& protocol = prompts.protocolViews[0].Lines;
    EXPECT_TRUE(protocol.contains(QStringLiteral("Для строки 2 сформированы 3 проводки.")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Общая сумма пропорционирована между строками.")));
    // The named value of the first group reached its line; the second group's debit "26".
    int withNumber = 0;
    // Only the first group carries 15: the second has 16 and the third names no value, so a count
    // of 1 shows that values are not spread to other groups' lines.
    for (op->Lines->First(); !op->Lines->Eof(); op->Lines->Next()) withNumber += Text("NOM_D") == u"15";
    EXPECT_EQ(withNumber, 1);
    // Level "3": the same lines, no protocol at all.
    op = NewOperation(Day(2024, 3, 15));
    StartLine("20", "51");
    ASSERT_EQ(Apply("6"), 1);
    EXPECT_EQ(op->Lines->RecordCount(), 3);
    // Still the one view from operation 5; the prompts object is shared by both calculations.
    EXPECT_EQ(prompts.protocolViews.size(), 1u);
}

TEST_P(TypicalOper, SumDataGroupsAdjacentRowsByKey)
{
    TAnalBases& row = CurRowBases();
    TMasOb places;
    // Stands for the document's fields: debit 08 and credit 60 are what a data row with blank
    // accounts falls back to.
    for (const auto& [name, account] : {std::pair{"V_DBT", "08"}, std::pair{"C_KRT", "60"}}) {
        auto* place = new TMesto(TMName(QString(), QLatin1String(name), QString(), QLatin1String(name), QStringLiteral("DOC"), QString(), QString()), 0, 0);
        place->Value = TMValue(QString::fromLatin1(account));
        places.AddMesto(place);
    }
    row.Reset(nullptr, &op->PlanInfo, &places, nullptr);
    // Credit comes first and debit second; the same order makes index 1 the debit side in Records
    // and CodeFlags below.
    row.Kinds = {&op->KrtKinds, &op->DbtKinds};
    // "*" leaves the account to the data row, or to the document where the row has none.
    row.DebitAccount = QStringLiteral("*");
    row.CreditAccount = QStringLiteral("*");
    row.AnalitMarks = QStringLiteral("<");
    // The second part of the data text chooses the rows ("a\b": addition1 is "ab").
    EXPECT_DOUBLE_EQ(SumDataSet(QStringLiteral("ЖХО.ГРУППА"), QStringLiteral("zz\\ab")), 11);
    TTList<TAnalBases>& bases = RowBasesList();
    // x, y, x: keys apart are groups apart.
    ASSERT_EQ(bases.Count(), 3);
    // The first two x rows join to 1.5+2.5 = 4. The y row of 3 ends that group, so the last x row,
    // also 4, starts a third one instead of being added to the first. Together they make the 11
    // returned.
    EXPECT_DOUBLE_EQ(bases.Items(0)->Sum, 4);
    EXPECT_DOUBLE_EQ(bases.Items(1)->Sum, 3);
    EXPECT_EQ(bases.Items(0)->DebitAccount, QStringLiteral("20"));
    // Blank accounts of a row come from the document.
    EXPECT_EQ(bases.Items(1)->DebitAccount, QStringLiteral("08"));
    EXPECT_EQ(bases.Items(1)->CreditAccount, QStringLiteral("60"));
    // A value that differs within a group is dropped.
    EXPECT_EQ(bases.Items(0)->Values.Count(), 0);
    // No rows: 0 and no split line.
    row.Reset(nullptr, &op->PlanInfo, &places, nullptr);
    EXPECT_DOUBLE_EQ(SumDataSet(QStringLiteral("ЖХО.ГРУППА"), QStringLiteral("zz\\нет")), 0);
    EXPECT_EQ(RowBasesList().Count(), 0);
    // "<auto>": the debit account 70 is analysed by department and no column names it.
    row.Reset(nullptr, &op->PlanInfo, &places, nullptr);
    row.Kinds = {&op->KrtKinds, &op->DbtKinds};
    // A fixed account instead of "*", so the analytics wanted are those of 70 and not those of the
    // 20 in the data rows.
    row.DebitAccount = QStringLiteral("70");
    row.AnalitMarks = QStringLiteral("<");
    SumDataSet(QStringLiteral("ЖХО.ГРУППА"), QStringLiteral("zz\\ab"));
    ASSERT_GE(RowBasesList().Count(), 1);
    const TAnalBases& first = *RowBasesList().Items(0);
    ASSERT_EQ(first.Records[1].Count(), 1);
    EXPECT_EQ(first.Records[1].Items(0)->Codes[0], QStringLiteral("<auto>"));
    EXPECT_TRUE(first.CodeFlags[1][0] & TAnalBases::cfAuto);
    // The record for the unnamed department carries the full sum of its group, 1.5+2.5.
    EXPECT_EQ(first.Records[1].Items(0)->SalDb, Currency::FromDouble(4));
    // The errors.
    struct Case {
        const char* alias;
        const char* data;
        const char16_t* message;
    };
    // An alias that is not stored, a query with too few columns, and a macro value that is more
    // than a table name. Each must end in an exception with its own text.
    for (const Case& c : {Case{"ЖХО.НЕТ", "", u"Не найден запрос 'ЖХО.НЕТ'"},
                          Case{"ЖХО.УЗКИЙ", "", u"Запрос 'ЖХО.УЗКИЙ' должен вернуть не менее четырех колонок"},
                          Case{"ЖХО.МАКРОС", "T_SD; DELETE FROM T_SD", u"Недопустимый макрос в запросе 'ЖХО.МАКРОС'"}}) {
        SCOPED_TRACE(c.alias);
        try {
            SumDataSet(QString::fromUtf8(c.alias), QString::fromUtf8(c.data));
            // Recorded when the call returns normally; otherwise a case that raised nothing would
            // pass.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf16(c.message));
        }
    }
    // A macro given a plain table name is filled.
    row.Reset(nullptr, &op->PlanInfo, &places, nullptr);
    // The query has no condition, so all seven rows count: 3*100 + 11 = 311. The figure also shows
    // that the rows are still there after the refused macro.
    EXPECT_DOUBLE_EQ(SumDataSet(QStringLiteral("ЖХО.МАКРОС"), QStringLiteral("T_SD")), 311);
}

TEST_P(TypicalOper, SumDataTotalOfManyRowsIsTheKopeckSumOfTheRoundedRows)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    // The expected total below is read from the whole table with no condition on GRP, so the
    // fixture's seven rows would be counted there but not by the query.
    q.SQL = QStringList{QStringLiteral("DELETE FROM T_SD")};
    q.ExecSQL();
    // 100,000 rows in one statement over five digit tables: amounts of three and four decimals.
    q.SQL = QStringList{QStringLiteral("CREATE TABLE T_DIG (D INTEGER)")};
    q.ExecSQL();
    // The digits 0 to 9 joined with themselves five times give 10^5 combinations, which avoids
    // 100,000 separate inserts.
    for (int d = 0; d < 10; ++d) {
        q.SQL = QStringList{QStringLiteral("INSERT INTO T_DIG (D) VALUES (%1)").arg(d)};
        q.ExecSQL();
    }
    // Each combination of digits gives a different number from 1 to 100,000, used as the row's
    // order, as the source of its key and as the seed of its amount.
    const QString number = QStringLiteral("(A.D+10*B.D+100*C.D+1000*E.D+10000*F.D+1)");
    // The key is the number divided by 20 in whole numbers, so 1 to 19 give key 0, 20 to 39 key 1,
    // and 100,000 alone gives 5000. The factor 7919 scatters the amounts; the largest product,
    // 791,900,000, still fits a 32-bit integer.
    q.SQL = QStringList{QStringLiteral("INSERT INTO T_SD (ORD,GRP,K,D,C,S) SELECT ") + number + QStringLiteral(",'many',CAST(") +
                        QStringLiteral("(A.D+10*B.D+100*C.D+1000*E.D+10000*F.D+1)/20 AS VARCHAR(10)),'20','51',") +
                        QStringLiteral("MOD(") + number + QStringLiteral("*7919,100003)/1000.0+0.0049 ") +
                        QStringLiteral("FROM T_DIG A, T_DIG B, T_DIG C, T_DIG E, T_DIG F")};
    q.ExecSQL();
    Currency expected;
    q.SQL = QStringList{QStringLiteral("SELECT S FROM T_SD ORDER BY ORD")};
    q.Open();
    int count = 0;
    // Each amount is rounded to two decimals before it is added; rounding the finished total
    // instead could give another figure. Reading the stored amounts back makes the expectation
    // independent of how a server carries out the division.
    for (; !q.Eof(); q.Next(), ++count) expected += Currency::FromDouble(RoundTo(q.Fields()[0].AsFloat(), 2));
    q.Close();
    ASSERT_EQ(count, 100000);
    CurRowBases().Reset(nullptr, &op->PlanInfo, nullptr, nullptr);
    // The first part of the text is empty and the second is "many", which becomes the query's
    // parameter.
    const double total = SumDataSet(QStringLiteral("ЖХО.ГРУППА"), QStringLiteral("\\many"));
    EXPECT_EQ(Currency::FromDouble(total), expected);
    // The groups are added up separately, because a correct total could hide parts that do not add
    // up to it.
    Currency lines;
    for (int i = 0; i < RowBasesList().Count(); ++i) lines += Currency::FromDouble(RowBasesList().Items(i)->Sum);
    EXPECT_EQ(lines, expected);
    // Keys 0 to 5000 make 5001 groups: the first has 19 rows, the last has one, and those between
    // have 20.
    EXPECT_EQ(RowBasesList().Count(), 5001);
}

// Runs every test of the fixture on both servers, named after the driver.
INSTANTIATE_TEST_SUITE_P(Drivers, TypicalOper, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
