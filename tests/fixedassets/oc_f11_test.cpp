// Form 11 before a composition on each server: the closed periods of the year and January of
// the next, the cards without movements (also beside a movement row without a card code), the
// answers that stop or go on, the one component of the enterprise's details, and the template
// list that only an administrator edits.

#include "default_content_fixture.h"

#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_f11.h"
#include "formula/ev_error.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "queries/query_com.h"
#include "queries/query_man.h"
#include "support/quiet_prompts.h"
#include "support/scripted_prompts.h"

namespace {

using namespace defaultcontent;

const QString kPeriods = QStringLiteral("не закрыты все периоды");
const QString kNoMoves = QStringLiteral("Присутствуют карточки ОС у которых отсутствует движение.");

class F11Compose : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_F11"), info));
        info.ServerKind = static_cast<quint8>(Kind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_F11"));
        t.CreateTable(false, true);
        Run(QStringLiteral("DELETE FROM OC_CLOSE"));
        // Every card of the sample has a movement.
        Run(QStringLiteral("DELETE FROM OC_NOM WHERE NOT EXISTS (SELECT 1 FROM OC_MOVE m WHERE m.COD = OC_NOM.COD)"));
    }
    void Close(int from, int to)
    {
        for (int p = from; p <= to; ++p) {
            const QString text = p % 100 == 13 ? QString::number(p / 100 + 1) + QStringLiteral("01") : QString::number(p);
            AddClose(text, 1);
        }
    }
};

}  // namespace

// Each state of the year, the answers the test gives and what the check says.
TEST_P(F11Compose, TheChecksAskWhatIsMissingAndTheAnswersDecide)
{
    struct Case {
        const char* name;
        int closedTo;            // periods 202501 up to this one are closed (202513: January 2026)
        bool cardWithoutMoves;   // a card without movements, beside a movement row of no card
        std::vector<std::pair<int, QString>> answers;
        bool goesOn;
    };
    const std::vector<Case> cases = {
        {"twelve closed, January open: asked, stopped", 202512, false, {{1, kPeriods}}, false},
        {"twelve closed, January open: asked, closed without a choice", 202512, false, {{-1, kPeriods}}, true},
        {"thirteen closed, every card moved: nothing asked", 202513, false, {}, true},
        {"a card without movements beside a NULL card code: asked, continued", 202513, true, {{0, kNoMoves}}, true},
        {"a card without movements: stopped", 202513, true, {{1, kNoMoves}}, false},
        {"both: closed without a choice, then continued", 202512, true, {{-1, kPeriods}, {0, kNoMoves}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(QStringLiteral("DELETE FROM OC_CLOSE"));
        Run(QStringLiteral("DELETE FROM OC_NOM WHERE COD = 9901"));
        Run(QStringLiteral("DELETE FROM OC_MOVE WHERE ID = 990001"));
        Close(202501, c.closedTo);
        if (c.cardWithoutMoves) {
            Run(QStringLiteral("INSERT INTO OC_NOM (INW, COD) VALUES ('F11-9901', 9901)"));
            Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD) VALUES (990001, NULL)"));
        }
        ScriptedPrompts prompts;
        for (const auto& [answer, fragment] : c.answers) prompts.AnswerChoice(answer, fragment);
        EXPECT_EQ(CheckForm11Prerequisites(QStringLiteral("2025")), c.goesOn);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.answers.empty()) EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
    }
    Run(QStringLiteral("DELETE FROM OC_MOVE WHERE ID = 990001"));
}

// The enterprise's details are one component found by its alias; its one macro parameter is
// set at each printing (1 while KFG_SELF is not set, then the code KFG_SELF is changed to),
// and a form that does not load says so.
TEST_P(F11Compose, TheEnterprisesDetailsAreOneComponent)
{
    TQueryCom& first = F11OrgInfoCom();
    for (const int self : {0, 5}) {
        SCOPED_TRACE(self);
        if (self) {
            ASSERT_NE(GetConfigDB(), nullptr);
            TDescript* d = DeclaredDescript(QStringLiteral("kfg_self"), QStringLiteral("Код Вашего предприятия в справочнике партнеров"),
                                            ckInteger, QStringLiteral("1"));
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(GetConfigDB()->WriteInt(*d, self));
        }
        QuietPrompts prompts;
        PrintForm11(QStringLiteral("NO_SUCH_FORM"));
        ASSERT_FALSE(prompts.texts.isEmpty());
        EXPECT_EQ(prompts.texts.last(), QStringLiteral("Не могу открыть печатную форму NO_SUCH_FORM"));
        EXPECT_EQ(&F11OrgInfoCom(), &first);
        EXPECT_EQ(FindQueryComOnForm(QStringLiteral("Для документов ОС.F11_ORG_INFO")), &first);
        ASSERT_NE(first.QueryInfo(), nullptr);
        ASSERT_EQ(first.QueryInfo()->MacroParams.Count(), 1);
        EXPECT_EQ(first.QueryInfo()->MacroParams.GetItem(0)->Value, QString::number(self ? self : 1));
    }
}

// Only an administrator edits the template list; anyone else is told and nothing is stored.
TEST_P(F11Compose, TheTemplateListIsAnAdministratorsCommand)
{
    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    ScriptedPrompts prompts;
    prompts.Answer(1, QStringLiteral("Команда доступна только администратору"));
    ShowF11TemplateList();
    SetCurrentUserKindProvider(nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// F7 on a cell: the constructor opens over the cell's text with its caption and the string
// result; a text as long as the field is stored, one character more is refused and the cell
// keeps its text; a cancelled constructor changes nothing.
TEST_P(F11Compose, F7StoresAFormulaThatFitsTheField)
{
    Run(QStringLiteral("INSERT INTO OC_F11 (ID, LINE_COD, NAME, C3) VALUES (1, '01', 'x', NULL)"));
    TXTable t;
    t.SetTblAlias(QStringLiteral("OC_F11"));
    t.Open();
    TField& cell = t.FieldByName(QStringLiteral("C3"));
    const int size = cell.Size();
    ASSERT_GT(size, 10);
    QString seen, caption;
    int kind = -1;
    QString typed;
    bool ok = true;
    SetExprBuilder([&](TEvaluate& ev, int resultKind, const QString& title) {
        seen = ev.GetText();
        kind = resultKind;
        caption = title;
        ev.SetText(typed);
        return ok;
    });
    // A number formula filled out with digits, so no server trims it.
    const QString full = QStringLiteral("СТОИМ(0, истина, \"\", \"\", истина, \"\")+") + QString(size, u'1');
    struct Case {
        const char* name;
        QString typed;
        bool ok;
        QString before;  // the text the constructor opens with
        QString after;   // the cell's text afterwards
        bool refused;
    };
    const std::vector<Case> cases = {
        {"an empty cell, an empty formula", QString(), true, QString(), QString(), false},
        {"as long as the field", full.left(size), true, QString(), full.left(size), false},
        {"one more", full.left(size + 1), true, full.left(size), full.left(size), true},
        {"cancelled", QStringLiteral("1"), false, full.left(size), full.left(size), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typed = c.typed;
        ok = c.ok;
        ScriptedPrompts prompts;
        if (c.refused) prompts.Answer(1, QStringLiteral("Формула слишком длинная: не поместится в поле"));
        F11CellOnCallLookup(cell);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(seen, c.before);
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(caption, QStringLiteral("Формула для Формы 11 "));
        EXPECT_EQ(cell.IsNull() ? QString() : cell.AsString(), c.after);
        if (t.State() != dsBrowse) t.Post();
    }
    SetExprBuilder(nullptr);
}

// ЯЧЕЙКА_Ф11 values a cell's text over the caller's sets, a blank text as 0, and refuses a
// text nested deeper than four levels.
TEST_P(F11Compose, TheCellFunctionValuesTheStoredText)
{
    const auto value = [](const QString& formula) {
        try {
            TEvaluate ev;
            ev.CalcText(formula);
            return QString::number(ev.Result.AsDouble());
        } catch (const Exception& e) {
            return e.Message();
        } catch (const TEvError& e) {
            return e.GetMessage();
        }
    };
    period.WorkPeriod = QStringLiteral("202512");
    struct Case {
        QString formula;
        QString result;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ЯЧЕЙКА_Ф11(\"2+3\")"), QStringLiteral("5")},
        {QStringLiteral("F11_CELL(\" \")"), QStringLiteral("0")},
        {QStringLiteral("ЯЧЕЙКА_Ф11(\"РАСЧЕТН_ГОД\") + 1"), QStringLiteral("2026")},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.formula), c.result) << c.formula.toStdString();

    // A text that calls itself: the caller's own constants reach every level, and the fifth
    // level is refused.
    TEvIdsBF own{QString(), QString()};
    own.AddId(std::make_unique<TEvIdConst>(QStringLiteral("SELF"), QStringLiteral("SELF"),
                                           Number_Value(QStringLiteral("1 + ЯЧЕЙКА_Ф11(SELF)")), QString(), TEvGroup()));
    own.AddId(std::make_unique<TEvIdConst>(QStringLiteral("TWO"), QStringLiteral("TWO"),
                                           Number_Value(QStringLiteral("1 + ЯЧЕЙКА_Ф11(ONE)")), QString(), TEvGroup()));
    own.AddId(std::make_unique<TEvIdConst>(QStringLiteral("ONE"), QStringLiteral("ONE"), Number_Value(QStringLiteral("40")),
                                           QString(), TEvGroup()));
    const auto over = [&](const QString& formula) {
        TEvaluate ev;
        ev.AddIds(&own, true, false);
        QString out;
        try {
            ev.CalcText(formula);
            out = QString::number(ev.Result.AsDouble());
        } catch (const Exception& e) {
            out = e.Message();
        } catch (const TEvError& e) {
            out = e.GetMessage();
        }
        ev.RemoveIds(&own, false);
        return out;
    };
    EXPECT_EQ(over(QStringLiteral("ЯЧЕЙКА_Ф11(TWO)")), QStringLiteral("41"));
    EXPECT_TRUE(over(QStringLiteral("ЯЧЕЙКА_Ф11(SELF)")).contains(QStringLiteral("Слишком глубокая вложенность формул")))
        << over(QStringLiteral("ЯЧЕЙКА_Ф11(SELF)")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, F11Compose, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);
