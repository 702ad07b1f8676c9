// Report formulas: the constant manager, the expansion of bracketed formulas in report texts
// (nested values reach the outer formula as values), the seven report constants in a running
// report and outside one, column and total constants, and the check of a single formula.

#include "formula/evaluate.h"
#include "platform/base/prompts.h"
#include "reports/ev_const_man.h"
#include "reports/report_formulas.h"
#include "reports/report_texts.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Reads the value that CalcText leaves in the evaluator's Result. A text the evaluator can't work
// out raises EEvExcept before Result is read, which fails the calling test.
QString Calc(TEvaluate& ev, const QString& text)
{
    ev.CalcText(text);
    return ev.Result.AsString();
}

class Constants : public ::testing::Test {
protected:
    // Queues the replies to message boxes and records what was shown. Each test gets a new
    // fixture, so the count in shown() starts from zero every time.
    ScriptedPrompts prompts;
};

TEST_F(Constants, DefaultsAreConvertedByTypeAndDuplicatesMakeOneConstant)
{
    TEvaluate ev;
    TEvConstMan consts(&ev, false);
    // The reply is queued before AddConsts because the message comes up during registration: "abc"
    // can't be converted to the number BADNUM asks for.
    prompts.Answer(mrOk, "Ошибка при обработке параметров отчёта");
    // Type codes as the cases below prove them: 0 and 8 give a number, 1 a string, 3 a logical
    // value. An empty default for the date type 2 stays an empty string and raises no message. The
    // second entry differs from the first only in letter case, so it is a duplicate: the first one
    // wins, and NUM reads 0, not "x".
    const TEvConstDesc descs[] = {
        {"NUM", "ЧИСЛО", 0, "0", "Число"},       {"num", "дубль", 1, "x", ""},
        {"FLAG0", "", 3, "0", ""},               {"FLAGF", "", 3, "False", ""},
        {"FLAG1", "", 3, "1", ""},               {"BADNUM", "", 0, "abc", ""},
        {"NODATE", "", 2, "", ""},               {"INT", "", 8, "12", ""},
        {"TXT", "ТЕКСТ", 1, "слово", "Текст"},
    };
    consts.AddConsts(descs, int(std::size(descs)), "Параметры отчета");
    // Registering NUM a second time must neither reset anything nor bring up another message; the
    // count of one below covers this call too.
    consts.AddConsts(descs, 1, "Параметры отчета");

    struct Case {
        const char* id;
        int type;
        QString text;
    } cases[] = {
        {"NUM", vtNumber, "0"},     {"FLAG0", vtLogical, "Нет"}, {"FLAGF", vtLogical, "Нет"},
        {"FLAG1", vtLogical, "Да"}, {"BADNUM", vtString, "abc"}, {"NODATE", vtString, ""},
        {"INT", vtNumber, "12"},    {"TXT", vtString, "слово"},
    };
    for (const Case& c : cases) {
        const TMValue v = consts.GetConst(c.id);
        EXPECT_EQ(int(v.Type()), c.type) << c.id;
        EXPECT_EQ(v.AsText(), c.text) << c.id;
    }
    // BADNUM alone is reported. It still becomes a constant, holding its default as the string
    // "abc", so a bad default doesn't stop the entries after it.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Ошибка преобразования");
    EXPECT_TRUE(prompts.shown()[0].text.startsWith("Ошибка при обработке параметров отчёта. Сообщение:\n"));

    // Either name reads the constant; a set value is seen by the next calculation.
    EXPECT_EQ(Calc(ev, "ЧИСЛО + 5"), "5");
    // Names match without regard to case: "num" changes NUM, and the next calculation gives 2.5 *
    // 2 = 5.
    EXPECT_TRUE(consts.SetConst("num", TMValue(2.5)));
    EXPECT_EQ(Calc(ev, "NUM * 2"), "5");
    // Setting an unknown name returns false and doesn't create it. Reading one gives a value that
    // counts as 0 instead of raising an error.
    EXPECT_FALSE(consts.SetConst("MISSING", TMValue(1.0)));
    EXPECT_FALSE(consts.HasConst("MISSING"));
    EXPECT_EQ(consts.GetConst("MISSING").AsDouble(), 0);
}

TEST_F(Constants, AManagerThatOwnsItsSetsTakesThemAwayFromTheEvaluator)
{
    TEvaluate ev;
    ev.Flags |= TEvaluate::efKeepPol;
    {
        TEvConstMan consts(&ev, true);
        const TEvConstDesc d{"RATE", "", 0, "3", ""};
        consts.AddConsts(&d, 1, "");
        // The text is set once and calculated twice, first while the manager lives and again after
        // its scope has ended.
        ev.SetText("RATE * 2");
        ev.Calc();
        EXPECT_EQ(ev.Result.AsString(), "6");
    }
    // The manager was destroyed at the closing brace and took RATE with it, so the same text must
    // now fail instead of giving 6 again.
    EXPECT_THROW(ev.Calc(), EEvExcept);
}

// --- expanding formulas ---

class Expansion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gives every test the report constants with their defaults. Only the page number is
        // changed, to the string "3", which is where the 3 in results such as "Стр. 3" comes from.
        consts.AddConsts(kReportConsts, kReportConstCount, "Параметры отчета");
        consts.SetConst("PAGE_NUM", TMValue(QStringLiteral("3")));
    }
    // Positions count from 1. The position and the error are reset here, so whatever a caller
    // passes in has no effect; after a failure the return value still holds the text built up to
    // the failing formula.
    QString Expand(const QString& text, QString& error, int& pos)
    {
        pos = 1;
        error.clear();
        return ExpandFormulas(text, pos, ev, u'«', u'»', error);
    }

    ScriptedPrompts prompts;
    TEvaluate ev;
    // Must stay declared after ev: it is constructed with the evaluator's address, and members are
    // destroyed in reverse order, so the manager goes first.
    TEvConstMan consts{&ev, false};
};

TEST_F(Expansion, EveryFormulaGivesItsValueOrTheFirstErrorWithItsPosition)
{
    // A closing bracket with no opening one is plain text, and a formula whose value is empty
    // leaves nothing behind. Empty and unclosed formulas report the opening bracket, character 3
    // in "ab«»c". Errors found by the evaluator report a place inside the formula, so "ab« »c"
    // gives 4.
    struct Case {
        QString text;
        QString result;
        QString error;
        int pos;  // after an error
    } cases[] = {
        {"без скобок", "без скобок", "", 0},
        {"a » b", "a » b", "", 0},
        {"Итого: «2*3»", "Итого: 6", "", 0},
        {"x«\"\"»y", "xy", "", 0},
        {"«НАЗВАНИЕ_ОТЧЕТА»стр", "стр", "", 0},
        {"«0» строк", "0 строк", "", 0},
        {"строка 1\r\n«\"а\r\nб\"»", "строка 1\r\nа\r\nб", "", 0},
        {"ab«»c", "ab", "Обнаружена пустая формула", 3},
        {"ab«", "ab", "Обнаружена пустая формула", 3},
        {"ab«1+2", "ab", "Отсутствует закрывающая скобка", 3},
        {"ab« »c", "ab", "Пустое выражение", 4},
        {"ok «1» then «2+» rest «3»", "ok 1 then ", "", 0},  // error text checked below
    };
    for (const Case& c : cases) {
        QString error;
        int pos = 0;
        const QString result = Expand(c.text, error, pos);
        EXPECT_EQ(result, c.result) << c.text.toStdString();
        // The row starting with "ok" has an empty error field although it must fail, because its
        // wording isn't fixed here. The prefix keeps it out of the success branch and sends it to
        // the last one.
        if (c.error.isEmpty() && !c.text.startsWith("ok")) {
            EXPECT_TRUE(error.isEmpty()) << c.text.toStdString() << ": " << error.toStdString();
        } else if (!c.error.isEmpty()) {
            EXPECT_EQ(error, c.error) << c.text.toStdString();
            EXPECT_EQ(pos, c.pos) << c.text.toStdString();
        } else {
            EXPECT_FALSE(error.isEmpty());
            // The second opening bracket is character 13 of the source text.
            EXPECT_GT(pos, 11);  // inside the second formula
        }
    }
}

TEST_F(Expansion, ANestedValueIsAValueNeverSource)
{
    // A nested formula may stand as an operand or inside a string literal in either kind of
    // quotes. The filter holds both kinds of quotes, so pasting its text into the outer formula
    // would end the literal early; the result must carry it unchanged.
    struct Case {
        QString filter;
        QString text;
        QString result;
    } cases[] = {
        {"", "«\"Стр. \" + \"«НОМЕР_СТР»\"»", "Стр. 3"},
        {"", "«\"Стр. \" + «НОМЕР_СТР»»", "Стр. 3"},
        {"", "«\"Стр. «НОМЕР_СТР»\"»", "Стр. 3"},
        {"", "«'Стр. «НОМЕР_СТР» из «1+1»'»", "Стр. 3 из 2"},
        {"Имя = \"А\" and Код = 'Б'", "«\"Фильтр: \" + «ФИЛЬТР»»", "Фильтр: Имя = \"А\" and Код = 'Б'"},
        {"Имя = \"А\" and Код = 'Б'", "«\"Фильтр: «ФИЛЬТР»\"»", "Фильтр: Имя = \"А\" and Код = 'Б'"},
        // A value that looks like a formula stays text.
        {"\" + STR(1/0) + \"", "«\"[\" + «ФИЛЬТР» + \"]\"»", "[\" + STR(1/0) + \"]"},
        {"1) + (2", "«'<«ФИЛЬТР»>'»", "<1) + (2>"},
    };
    for (const Case& c : cases) {
        consts.SetConst("FILTER", TMValue(c.filter));
        QString error;
        int pos = 0;
        EXPECT_EQ(Expand(c.text, error, pos), c.result) << c.text.toStdString();
        EXPECT_TRUE(error.isEmpty()) << c.text.toStdString() << ": " << error.toStdString();
    }
    // Nothing of the expansion stays in the evaluator.
    EXPECT_THROW(ev.CalcText("NESTED_FORMULA_VALUE_1"), EEvExcept);
}

TEST_F(Expansion, DeepNestingStopsWithAMessage)
{
    QString deep = "1";
    // Each pass adds one pair of brackets, so the 40 opening brackets take up positions 1 to 40.
    // An error at 33 means that 32 open levels are accepted and the next one is refused.
    for (int i = 0; i < 40; ++i) deep = "«" + deep + "»";
    QString error;
    int pos = 0;
    Expand(deep, error, pos);
    EXPECT_EQ(error, "Слишком глубокая вложенность формул");
    EXPECT_EQ(pos, 33);
    QString fine = "1";
    for (int i = 0; i < 10; ++i) fine = "«" + fine + "»";
    EXPECT_EQ(Expand(fine, error, pos), "1");
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(Expansion, BuildingATextRaisesOrWarnsAndKeepsWhatWasBuilt)
{
    TXRInfo info;
    // Lines are joined with CR LF. The heading has 9 characters and the break 2, so the formula's
    // bracket is character 12 and an error inside the formula lies beyond it.
    const QStringList lines{"Заголовок", "«1+»"};
    try {
        // With false as the last argument a failure is thrown. The exception is caught by hand,
        // not with EXPECT_THROW, because its message and position are examined.
        BuildFormulaText(lines, ev, info, false);
        ADD_FAILURE() << "no error";
    } catch (const EBuildTextError& e) {
        EXPECT_TRUE(e.Message().startsWith("Ошибка при вычислении формулы:\n"));
        EXPECT_GT(e.FormulaPos, 12);
    }
    prompts.Answer(mrOk);
    // With true the same failure becomes a warning, and the caller gets what was built before the
    // bad formula, including the line break.
    EXPECT_EQ(BuildFormulaText(lines, ev, info, true), "Заголовок\r\n");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith("Ошибка при формировании текста\nзаголовка или подвала отчета:\n"));

    // An old template's angle brackets open formulas.
    info.FormulaOpen = u'<';
    info.FormulaClose = u'>';
    EXPECT_EQ(BuildFormulaText({"<2*2>", "a"}, ev, info, false), "4\r\na");
    try {
        // With these brackets a plain "less than" sign in the text also opens a formula. Here it
        // is character 3 and nothing closes it.
        BuildFormulaText({"a < b"}, ev, info, false);
        ADD_FAILURE() << "no error";
    } catch (const EBuildTextError& e) {
        EXPECT_EQ(e.Message(), "Ошибка при вычислении формулы:\nОтсутствует закрывающая скобка");
        EXPECT_EQ(e.FormulaPos, 3);
    }
}

// --- the report constants in and outside a run ---

class TSheetStub : public TReportSheet {
public:
    // The overrides do no work: the test needs a sheet object to attach to the report, not any
    // output from it.
    bool Start(TXReport&) override { return true; }
    void LayoutHeader(TXReport&) override {}
    bool WritesColumnHeads() const override { return false; }
    void PutColumnHeads(TXReport&) override {}
    void PutColumnCell(TXReport&, TXRColumn&, int) override {}
    void PutTotalCell(TXReport&, TXRTotalItem&, int, int) override {}
    void PutEmptyRange(TXReport&, int, int) override {}
    void SetColumnWidth(int, int) override {}
    void FinishTable(int, int, int, int) override {}
    QString ShowAndTakeWorkbook() override { return {}; }
    bool WriteWorkbook(const QString&) override { return false; }
    bool ShowModal(int, int) override { return false; }
};

TEST(ReportConstants, ARunningReportSetsThemFromItsStateATemplateUsesTheDefaults)
{
    ScriptedPrompts prompts;
    const QStringList text{"«НАЗВАНИЕ_ОТЧЕТА», страница «НОМЕР_СТР»/«НОМЕР_ФРАГМ» из «СТРОК» «ФИЛЬТР»«ПУНКТ_ДЕРЕВА»"};
    TXReport report;
    report.Caption = "Ведомость";
    report.PageNo = 4;
    report.FrgmNo = 2;
    // The row count is reached through a free function, not through the report, so it outlives
    // this object. It is set back to 0 below to keep 17 out of later texts.
    ReportFormationRows() = 17;
    EXPECT_EQ(BuildRepText(&text, &report, false), "Ведомость, страница 4/2 из 17 ");
    // With this output kind and a sheet attached, page and fragment both become &P, the page
    // number code of Excel headers and footers, and the values 4 and 2 are not used.
    report.OutputKind = 1;
    report.Sheet = std::make_shared<TSheetStub>();
    EXPECT_EQ(BuildRepText(&text, &report, false), "Ведомость, страница &P/&P из 17 ");
    ReportFormationRows() = 0;
    // The report's evaluator is left as it was.
    EXPECT_THROW(report.Evaluator->CalcText("НОМЕР_СТР"), EEvExcept);
    EXPECT_EQ(BuildRepText(nullptr, &report, false), "");

    TXRInfo info;
    // No report is running, so the title is empty and page and fragment are both 1. The empty
    // title is why the text begins with a comma.
    EXPECT_EQ(BuildTemplateText(&text, info, false), ", страница 1/1 из 0 ");
    EXPECT_EQ(BuildTemplateText(&info.PageHeaderText, info, false), ",   страница 1/1");
    const QStringList empty{"«»"};
    EXPECT_THROW(BuildTemplateText(&empty, info, false), EBuildTextError);
    EXPECT_TRUE(prompts.shown().empty());
}

// --- column and total constants ---

TEST(FormulaConstants, ColumnsAndTotalsAreConstantsOfTheirTypes)
{
    ScriptedPrompts prompts;
    TXReport report;
    struct Col {
        const char* id;
        const char* alias;
        quint8 type;
    } cols[] = {{"ITEM1", "SUM", 0}, {"ITEM2", "", 1}, {"ITEM3", "D", 2}, {"ITEM4", "F", 3}, {"ITEM5", "B", 4}};
    // Each column hangs from a header item. The item's id and the column's alias both become names
    // under REPCOLS, so ITEM1 can also be read as SUM.
    for (const Col& c : cols) {
        TXRHeaderItem* item = report.Header->Root->AddChild();
        item->Id = c.id;
        TXRColumn* column = item->Column();
        column->Alias = c.alias;
        column->ValueType = c.type;
    }
    report.Columns->Add()->ValueType = 0;  // no header item: no constant
    // The template's columns are the report's for the registration.
    TXRInfo& info = *report.Info;
    info.Header->Assign(*report.Header->Root);

    TEvaluate ev;
    TEvConstMan consts(&ev, false);
    // Registration comes before any values are set, so the constants start out blank: SUM + 1
    // gives 1 and ITEM2 an empty text. ITEM5, with type 4, gets no constant.
    info.RegisterFormulaIds(consts, false, nullptr, nullptr, nullptr, nullptr, 3, nullptr);
    for (const char* id : {"REPCOLS.ITEM1", "REPCOLS.ITEM2", "REPCOLS.ITEM3", "REPCOLS.ITEM4"})
        EXPECT_TRUE(consts.HasConst(id)) << id;
    EXPECT_FALSE(consts.HasConst("REPCOLS.ITEM5"));
    EXPECT_EQ(Calc(ev, "REPCOLS.SUM + 1"), "1");
    EXPECT_EQ(Calc(ev, "REPCOLS.ITEM2"), "");

    // Item 0 is the column of ITEM1, the first one created, so SUM * 2 becomes 12.5 * 2 = 25.
    report.Columns->Items(0)->Value = TMValue(12.5);
    SetColumnValueConsts(report, consts);
    EXPECT_EQ(Calc(ev, "REPCOLS.SUM * 2"), "25");
    // Columns 2 to 4 were never given a value, yet their constants keep the column's type: a
    // string, a null date and a logical "Нет".
    EXPECT_EQ(int(consts.GetConst("REPCOLS.ITEM2").Type()), int(vtString));
    EXPECT_EQ(int(consts.GetConst("REPCOLS.ITEM3").Type()), int(vtDate));
    EXPECT_TRUE(TMDate(consts.GetConst("REPCOLS.ITEM3")).IsNull());
    EXPECT_EQ(consts.GetConst("REPCOLS.ITEM4").AsText(), "Нет");

    // Totals by kind: a record's value (rounded), the accumulated number, nothing.
    std::vector<std::unique_ptr<TXRTotalLine>> lines;
    lines.push_back(std::make_unique<TXRTotalLine>());
    TXRTotalLine& line = *lines.back();
    line.Id = "TLINE1";
    line.Name = "Итоги";
    // Rounding to two decimals turns 2.346 into 2.35 and the accumulated 10.004 into 10. Kind 5
    // must give an empty text even though both its value and its accumulated number are filled.
    struct Item {
        const char* id;
        quint8 kind;
        TMValue value;
        double accumulated;
        QString expected;
    } items[] = {
        {"A", 1, TMValue(2.346), 0, "2.35"}, {"B", 0, TMValue(), 10.004, "10"},
        {"C", 4, TMValue(), 0, "0"},         {"D", 5, TMValue(1.0), 7, ""},
    };
    for (const Item& i : items) {
        TXRTotalItem* item = line.AddItem();
        item->Id = i.id;
        item->CalcKind = i.kind;
        item->ValueType = 0;
        item->Round = 1;
        item->Decimals = 2;
        item->Value = i.value;
        item->Accumulated = i.accumulated;
    }
    // This call passes the total lines, so their items can be read as line id, dot, item id, for
    // example TLINE1.A. The values are filled in afterwards from the same lines.
    info.RegisterFormulaIds(consts, false, nullptr, nullptr, nullptr, nullptr, 4, &lines);
    SetTotalValueConsts(lines, consts);
    for (const Item& i : items)
        EXPECT_EQ(consts.GetConst(QStringLiteral("TLINE1.") + i.id).AsString(), i.expected) << i.id;
}

TEST(FormulaCheck, ALogicalCheckWantsALogicalValue)
{
    ScriptedPrompts prompts;
    TXRInfo info;
    struct Case {
        QString formula;
        int type;
        bool ok;
        QString error;
        int typeAfter;
    } cases[] = {
        {"1+1", 3, false, "Формула:\n'1+1'\nдолжна возвращать логический тип!", 0},
        {"1=1", 3, true, "", 3},
        {"\"a\" + \"b\"", 7, true, "", 1},
        {"1 +", 0, false, "Сообщение:  ", 0},
    };
    // The type argument works both ways: it carries the wanted type in and the type found out.
    // Asking for 3 makes any result that isn't logical an error, while 7 accepts the string
    // formula and comes back as 1.
    for (const Case& c : cases) {
        int type = c.type;
        QString error;
        EXPECT_EQ(info.CheckFormula(nullptr, c.formula, &type, &error, 0, nullptr), c.ok) << c.formula.toStdString();
        if (c.error.isEmpty()) EXPECT_TRUE(error.isEmpty()) << c.formula.toStdString() << ": " << error.toStdString();
        else EXPECT_TRUE(error.startsWith(c.error)) << c.formula.toStdString() << ": " << error.toStdString();
        // The type is compared only after a successful check; typeAfter in the failing rows is not
        // used.
        if (c.ok) EXPECT_EQ(type, c.typeAfter);
    }
    int type = 0;
    QString error;
    info.CheckFormula(nullptr, "1 +", &type, &error, 0, nullptr);
    EXPECT_TRUE(error.contains("\nПозиция ошибки:  ")) << error.toStdString();

    // With no type or error pointer the outcome is shown in a message box, for success as well as
    // for failure. The two replies are queued in the order of the calls.
    prompts.Answer(mrOk, "Ошибок нет");
    prompts.Answer(mrOk);
    EXPECT_TRUE(info.CheckFormula(nullptr, "1=1", nullptr, nullptr, 0, nullptr));
    EXPECT_FALSE(info.CheckFormula(nullptr, "1+", nullptr, nullptr, 0, nullptr));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].caption, "Проверка формулы");
    EXPECT_EQ(prompts.shown()[1].caption, "Ошибка в формуле!");

    EXPECT_EQ(ParamTypeToValueType(5), 0);
    EXPECT_EQ(ParamTypeToValueType(6), 7);
    // The group before the dot is dropped, and an alias without a dot comes back unchanged.
    EXPECT_EQ(AliasWithoutGroup("Основная.ОБОРОТЫ"), "ОБОРОТЫ");
    EXPECT_EQ(AliasWithoutGroup("ОБОРОТЫ"), "ОБОРОТЫ");
}

}  // namespace
