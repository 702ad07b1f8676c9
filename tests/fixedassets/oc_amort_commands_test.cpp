// The register's amortisation and mileage commands over a form of two cards: what each asks
// on the tree's nodes, from a button and from the pop-up menu, the selection it hands on,
// the closed-period guard that reads the settings afresh and the refusal of a read-only form.

#include "fixedassets/oc_amort_commands.h"
#include "fixedassets/oc_fixture.h"
#include "fixedassets/oc_mileage.h"
#include "fixedassets/oc_mileage_texts.h"
#include "fixedassets/oc_utils.h"
#include "commondb/commondb_seams.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Texts fetched through M come from the mileage message lookup, while S below spells the expected
// wording out in the test itself.
QString M(const char16_t* text) { return OCMileageMessage(text); }
QString S(const char* text) { return QString::fromUtf8(text); }

// Stands in for the form's window. Only the tree selection matters here: a test puts a node into
// `node`, and an empty one yields a default TTfTreeNodeInfo, the case of a form with nothing
// selected.
class TreeWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    TTfTreeNodeInfo SelectedTreeNode() const override { return node ? *node : TTfTreeNodeInfo{}; }
    std::optional<TTfTreeNodeInfo> node;
};

// Keeps the alias of each refresh request, so a test can tell whether a command asked the open
// forms to reload and for which table.
class Notices final : public TTableFormsNotice {
public:
    void RefreshTableForms(const QString& alias, TDataSet*) override { refreshed << alias; }
    QStringList refreshed;
};

// A selected node at its place in the tree's display order.
TTfTreeNodeInfo Node(int position, const QString& text, const QString& code)
{
    TTfTreeNodeInfo node;
    node.Selected = true;
    node.Position = position;
    // The code alone decides the kind of node: without one it is a level 0 heading, with one it is
    // a level 1 group. kGroup with code "5" is therefore a group, kTop and kByGroups are not.
    node.Level = code.isEmpty() ? 0 : 1;
    node.IsGroup = !code.isEmpty();
    node.Text = text;
    node.Code = code;
    return node;
}
const TTfTreeNodeInfo kTop = Node(0, S("Все группы"), QString());
const TTfTreeNodeInfo kByGroups = Node(1, S("По группам"), QString());
const TTfTreeNodeInfo kGroup = Node(3, S("Здания"), S("5"));

// Runs the commands against a real table of cards but with the engines behind them replaced by
// recorders. Each engine call becomes one line in `calls`, so a test compares the whole selection
// handed on as text and no amortisation is computed.
class OCAmortCommandsTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // set-up would go on over a half-prepared database.
        if (HasFatalFailure()) return;
        DescribeTable(QStringLiteral("OC_NOM"), {{S("COD"), TblKind::Number, 0, 0}, {S("INW"), TblKind::Character, 10, 0}});
        DescribeClose();
        // The setting has to be written before ReadSettings, which takes the current period from
        // it. This is the 200401 seen later in the recorded calls.
        WriteOCSetting(QString::fromUtf16(OCKey::Perd), S("200401"));
        period.ReadSettings(true);
        cards.LoadTblAlias(S("OC_NOM"));
        com.Table = &cards;
        com.Form = &window;
        // Recorded as group, subgroups, card, with the flag printed as 1 or 0: "calc -1 0 2" is
        // card 2 without a group, "calc 5 1 0" is group 5 with its subgroups and no single card.
        OCRegisterEngines().Calculate = [this](int g, bool s, int c) { calls << QStringLiteral("calc %1 %2 %3").arg(g).arg(s).arg(c); };
        OCRegisterEngines().RunNewAmortisation = [this](int mode) { calls << QStringLiteral("menu %1").arg(mode); };
        // Builds a recorder for the two engines that share a signature. The inner lambda copies
        // the `what` pointer, which points to a string literal and so stays valid after SetUp
        // returns. "delnew 200401 0 0 1 0 0" reads as period, group 0, no subgroups, card 1, then
        // the last flag and text.
        auto card = [this](const char* what) {
            return [this, what](const QString& p, int g, bool s, int c, bool sd, const QString& d) {
                calls << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(S(what), p).arg(g).arg(s).arg(c).arg(sd).arg(d);
                return 0;
            };
        };
        OCRegisterEngines().CalcNewAmortisation = card("calcnew");
        OCRegisterEngines().DeleteNewAmortisation = card("delnew");
        OCRegisterEngines().FillMileageTable = [this](int mode, const QString& d) {
            calls << QStringLiteral("fill %1 '%2'").arg(mode).arg(d);
        };
        OCRegisterEngines().ChangeCardMileageRow = [this](TTfCom&, int mode) { calls << QStringLiteral("row %1").arg(mode); };
        // Set returns the notice it replaces, which TearDown puts back.
        oldNotices = TableFormsNoticeSeam().Set(&notices);
    }
    void TearDown() override
    {
        TableFormsNoticeSeam().Set(oldNotices);
        // The recorders capture this fixture, so they must be dropped before it is destroyed, or a
        // later call would reach a dead object. The cards are closed before the base TearDown,
        // while the base's set-up is still in place.
        ResetOCRegisterEngines();
        com.Table = nullptr;
        com.Form = nullptr;
        cards.Close();
        OCTest::TearDown();
    }
    // The rows go straight to the database, past the `cards` dataset. A dataset that is already
    // open has to be refreshed or reopened before a command can see them.
    void WithCards()
    {
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW) VALUES (1, 'A1')"));
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW) VALUES (2, 'A2')"));
    }
    void OpenCards() { cards.Open(); }
    void CloseCurrentPeriod()
    {
        // The row alone does not change what `period` holds in memory, so its list of closed
        // periods is loaded again.
        AddClose(S("200401"), 1);
        period.LoadClosedPeriods();
    }
    QString P() const { return period.PeriodText(1); }

    ScriptedPrompts prompts;
    TXTable cards;
    TreeWindow window;
    TTfCom com;
    QStringList calls;
    Notices notices;
    TTableFormsNotice* oldNotices = nullptr;
};

TEST_P(OCAmortCommandsTest, TheCardCommandNeedsACardAndAYes)
{
    OpenCards();
    // The table is still empty, so the single answer is for the message asking to choose a card.
    prompts.Answer(mrOk);
    AmortCardCommand(com);
    EXPECT_EQ(prompts.Texts(), QStringList{M(OCMileageText::ChooseCard)});
    EXPECT_TRUE(calls.isEmpty());

    WithCards();
    cards.Refresh();
    // The last row is card 2, which shows that the current row is used and not the first. The
    // question names it by its inventory number A2, the engine gets its code 2.
    cards.Last();
    prompts.Answer(mrNo);
    AmortCardCommand(com);
    EXPECT_EQ(prompts.Texts().back(), S("Произвести расчет амортизации за ") + P() + S("\n для карточки A2 ?"));
    EXPECT_TRUE(calls.isEmpty());
    prompts.Answer(mrYes);
    AmortCardCommand(com);
    EXPECT_EQ(calls, QStringList{S("calc -1 0 2")});
}

TEST_P(OCAmortCommandsTest, TheGroupCommandOffersWhatTheNodeAndTheSourceAllow)
{
    // One row is one question. Empty `items` means a plain message box, otherwise a choice list is
    // expected and `answer` is an index into it.
    struct TCase {
        const char* name;
        std::optional<TTfTreeNodeInfo> node;
        TOCCommandSource source;
        bool card;
        int answer;               // the choice's answer, or the message box's result
        QStringList items;        // empty: no choice
        const char* prompt;       // the choice's prompt after the period, when there is one
        QStringList calls;
    };
    const QString inwItem = S("Произвести расчет для карточки A1.");
    const QString groupItems[] = {S("Произвести расчет для группы Здания и всех подгрупп."),
                                  S("Произвести расчет только для группы Здания.")};
    // The same card answer has a different index depending on the node: 1 after the single "all
    // groups" item, 2 after the two group items. From the pop-up menu the card is not offered even
    // though one exists, and index 1 there means the current group alone, "calc 5 0 0".
    const TCase cases[] = {
        {"no node", std::nullopt, TOCCommandSource::Button, true, mrOk, {}, "", {}},
        {"all, no card", kTop, TOCCommandSource::Button, false, mrYes, {}, "", {S("calc -1 1 0")}},
        {"all, no card, no", kByGroups, TOCCommandSource::Button, false, mrNo, {}, "", {}},
        {"all with a card", kByGroups, TOCCommandSource::Button, true, 1,
         {S("Произвести расчет для всех групп основных средств."), inwItem}, "", {S("calc -1 0 1")}},
        {"group from a button, the card", kGroup, TOCCommandSource::Button, true, 2,
         {groupItems[0], groupItems[1], inwItem}, "", {S("calc -1 0 1")}},
        {"group from a button, no card", kGroup, TOCCommandSource::Button, false, 0,
         {groupItems[0], groupItems[1]}, "", {S("calc 5 1 0")}},
        {"group from the pop-up", kGroup, TOCCommandSource::PopupItem, true, 1,
         {S("Произвести расчет для всех подгрупп."), S("Произвести расчет только для текущей группы.")},
         " для группы Здания", {S("calc 5 0 0")}},
        {"cancelled", kGroup, TOCCommandSource::Button, true, -1, {groupItems[0], groupItems[1], inwItem}, "", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is closed, emptied and refilled for each case, so whether there is a current
        // card depends on that case only.
        cards.Close();
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        if (c.card) WithCards();
        OpenCards();
        calls.clear();
        // The checks below read choices[0], so the earlier case's choice must be gone.
        prompts.choices.clear();
        window.node = c.node;
        if (c.items.isEmpty())
            prompts.Answer(c.answer);
        else
            prompts.AnswerChoice(c.answer);
        AmortGroupCommand(com, c.source);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.items.isEmpty()) {
            EXPECT_TRUE(prompts.choices.empty());
            // A message box appears for two reasons: no node is selected, or there is nothing to
            // choose between and a yes is enough.
            EXPECT_EQ(prompts.Texts().back(),
                      c.node ? S("Произвести расчет амортизации за ") + P() + S(" для всех групп основных средств ?")
                             : M(OCMileageText::ChooseGroup));
        } else {
            ASSERT_EQ(prompts.choices.size(), 1u);
            EXPECT_EQ(prompts.choices[0].items, c.items);
            EXPECT_EQ(prompts.choices[0].caption, S("Расчет амортизации"));
            EXPECT_EQ(prompts.choices[0].prompt, S("Вы собираетесь произвести расчет амортизации за ") + P() + S(c.prompt));
            EXPECT_EQ(prompts.choices[0].groupCaption, S("Что будем делать ?"));
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_P(OCAmortCommandsTest, TheRunByStoredQueriesOffersTheCardWhereItMay)
{
    WithCards();
    OpenCards();
    const QString menuDel = S("Вывести меню для удаления амортизации.");
    struct TCase {
        const char* name;
        std::optional<TTfTreeNodeInfo> node;
        const char* code;
        int answer;
        QStringList items;
        QStringList calls;
        QStringList refreshed;
    };
    // The card item is missing on the top node and present on a group or without a tree; only on a
    // group does its text start with a space. The forms are refreshed after the menu as well as
    // after a card's engine call, but not after a cancel.
    const TCase cases[] = {
        {"delete on the top node", kTop, "DEL_NEWAMORT", 0, {menuDel}, {S("menu 2")}, {S("OC_NOM")}},
        {"delete on a group", kGroup, "DEL_NEWAMORT", 1, {menuDel, S(" Произвести удаление амортизации для карточки A1.")},
         {S("delnew 200401 0 0 1 0 0")}, {S("OC_NOM")}},
        {"calculate without a tree", std::nullopt, "CALC_NEWAMORT", 1,
         {S("Вывести меню для расчета амортизации."), S("Произвести расчет амортизации для карточки A1.")},
         {S("calcnew 200401 0 0 1 0 0")}, {S("OC_NOM")}},
        {"cancelled", kGroup, "CALC_NEWAMORT", -1,
         {S("Вывести меню для расчета амортизации."), S(" Произвести расчет амортизации для карточки A1.")}, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        notices.refreshed.clear();
        prompts.choices.clear();
        window.node = c.node;
        prompts.AnswerChoice(c.answer);
        NewAmortCommand(com, S(c.code));
        ASSERT_EQ(prompts.choices.size(), 1u);
        EXPECT_EQ(prompts.choices[0].items, c.items);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(notices.refreshed, c.refreshed);
    }
    // The list is cleared at the start of each pass, so this is the choice of the last case, the
    // cancelled calculation.
    EXPECT_EQ(prompts.choices[0].caption, S("Расчет амортизации"));
    EXPECT_EQ(prompts.choices[0].prompt, S("Вы собираетесь произвести расчет амортизации за ") + P());
}

TEST_P(OCAmortCommandsTest, AClosedPeriodStopsTheAmortisationCommandsBeforeAnyQuestion)
{
    WithCards();
    OpenCards();
    window.node = kGroup;
    // Closed meanwhile in another window: the settings are read again.
    CloseCurrentPeriod();
    // The period in memory is moved to one this test has not closed, while the stored setting
    // still says 200401. A command that trusted the value in memory would go on to its question;
    // the refusals below show that the setting was read again.
    period.CurPeriod = S("200312");
    for (int i = 0; i < 3; ++i) prompts.Answer(mrOk);
    AmortCardCommand(com);
    AmortGroupCommand(com, TOCCommandSource::Button);
    NewAmortCommand(com, S("DEL_NEWAMORT"));
    // Deletion has its own wording, so the third text differs from the first two.
    EXPECT_EQ(prompts.Texts(), (QStringList{S("Перед расчетом период необходимо открыть. "),
                                            S("Перед расчетом период необходимо открыть. "),
                                            S("Перед удалением период необходимо открыть. ")}));
    EXPECT_TRUE(prompts.choices.empty());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(notices.refreshed.isEmpty());
}

TEST_P(OCAmortCommandsTest, TheMileageCommandsHandTheRowOrTheDepartmentOn)
{
    OpenCards();
    prompts.Answer(mrOk);
    MileageCardCommand(com);
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::ChooseCardToFill));
    EXPECT_EQ(prompts.shown().back().caption, S("Заполнение таблицы пробегов"));

    cards.Close();
    WithCards();
    OpenCards();
    // Each pass queues an answer and then runs the command. The third item, index 2, deletes the
    // row and is handed on as mode 3, because the card's list lacks the "add to the table" item
    // that has index 2 in the department's list. The cancel adds no call.
    for (int answer : {0, 1, 2, -1}) prompts.AnswerChoice(answer), MileageCardCommand(com);
    EXPECT_EQ(calls, (QStringList{S("row 0"), S("row 1"), S("row 3")}));
    EXPECT_EQ(prompts.choices[0].prompt, S("Вы собираетесь изменить запись для карточки A1."));
    EXPECT_EQ(prompts.choices[0].items,
              (QStringList{S("Заново записать данные."), S("Обнулить данные о пробегах"), S("Удалить запись из таблицы")}));

    calls.clear();
    prompts.choices.clear();
    window.node.reset();
    prompts.Answer(mrOk);
    MileageDeptCommand(com);
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::ChooseDepartment));
    window.node = kTop;
    prompts.AnswerChoice(1);
    MileageDeptCommand(com);
    window.node = Node(4, S("Цех"), S("02"));
    prompts.AnswerChoice(3);
    MileageDeptCommand(com);
    // The department travels as the node's code in text form, so '02' keeps its leading zero, and
    // the top node gives an empty text for all departments.
    EXPECT_EQ(calls, (QStringList{S("fill 1 ''"), S("fill 3 '02'")}));
    ASSERT_EQ(prompts.choices.size(), 2u);
    EXPECT_EQ(prompts.choices[0].items.size(), 4);
    EXPECT_EQ(prompts.choices[0].items[0], S("Заполнить таблицу для всех отделов."));
    EXPECT_EQ(prompts.choices[1].items,
              (QStringList{S("Заполнить таблицу для отдела Цех."), S("Обнулить таблицу для отдела Цех."),
                           S("Дополнить таблицу для отдела Цех."), S("Удалить данные для отдела Цех.")}));
    EXPECT_EQ(prompts.choices[1].caption, S("Изменение таблицы пробегов"));
    EXPECT_EQ(prompts.choices[1].prompt, S("Вы собираетесь изменить таблицу пробегов за ") + P());
}

TEST_P(OCAmortCommandsTest, AReadOnlyFormRefusesEveryWritingCommand)
{
    WithCards();
    cards.ReadOnly = true;
    OpenCards();
    // With cards present and a group selected the commands would have something to work on, so the
    // refusals can only come from the read-only table.
    window.node = kGroup;
    for (int i = 0; i < 6; ++i) prompts.Answer(mrOk);
    AmortCardCommand(com);
    AmortGroupCommand(com, TOCCommandSource::Button);
    NewAmortCommand(com, S("CALC_NEWAMORT"));
    NewAmortCommand(com, S("DEL_NEWAMORT"));
    MileageCardCommand(com);
    MileageDeptCommand(com);
    // Six equal texts, one for each command call, and no question before any of them.
    EXPECT_EQ(prompts.Texts(), QStringList(6, S("У Вас доступ к этой команде только для чтения")));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(prompts.choices.empty());
}

// The parameterised tests above run only through this instantiation, once for each driver listed.
INSTANTIATE_TEST_SUITE_P(Drivers, OCAmortCommandsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
