// The checks of accounts and correspondences on both servers: the chart's shared look-up
// table, KOR_CH at each control level with padded, too long and wildcard rows, the answers of
// one journal write, the operation numbers, and the account placeholders.

#include "accounting/account_checks.h"
#include "commondb/commondb_fixture.h"
#include "commondb/memory_params.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "platform/db/query.h"
#include "tableforms/tf_info.h"
#include "platform/db/param.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Level 1 asks with the first text and lets the user accept the pair; level 2 shows the second and
// refuses whatever the answer.
const QString kAsk = QStringLiteral("Такая корреспонденция не найдена.\nПринять ввод?");
const QString kRefuse = QStringLiteral("Такая корреспонденция не найдена. Исправьте!");
const QString kKorCaption = QStringLiteral("Проверка корреспонденции счетов");

class AccountChecks : public CommonDbTest {
protected:
    // Each test starts at control level 1 with a form store that holds no forms. ListLoaded is
    // lowered so that the manager reads this store and not a list kept from an earlier test.
    void SetUp() override
    {
        CommonDbTest::SetUp();
        SetLevel(1);
        TConfigBase store;
        ASSERT_TRUE(store.Create(QDir(StartDirectory()).filePath(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
    }
    // The shared look-up tables are closed before the base class takes its database down, and the
    // form list is emptied so that no form passes to the next test.
    void TearDown() override
    {
        GetTblMan()->CloseLookupTables(true);
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        CommonDbTest::TearDown();
    }
    // The chart's table form, written into the store.
    void StoreChartForm()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(QDir(StartDirectory()).filePath(QStringLiteral("TFMAN.DAT")), false, QStringLiteral("TF")));
        TTfInfo info;
        info.TfAlias = QStringLiteral("PLAN_CH");
        info.Title = QStringLiteral("План счетов");
        info.TblAlias = QStringLiteral("PLAN_CH");
        info.CanLookup = true;
        info.Save(store, -1, false);
        store.Close();
        // The manager may already have read the store without this form; lowering the flag makes
        // it read the list again.
        GetTfMan()->ListLoaded = false;
    }
    // The level is an ordinary parameter kept as text, so a test can change it between two checks.
    void SetLevel(int level) { params.values[QStringLiteral("cfg_level")] = QString::number(level); }
    void MakeChart()
    {
        // The account column is called F_CH while its alias is CH, so code that used the alias as
        // a column name would fail here. Account "20 " is stored with a trailing blank and account
        // 60 has no ANAL_CODE; later tests depend on both.
        TTblInfo info;
        Describe(info, QStringLiteral("PLAN_CH"));
        info.PhysicalName = QStringLiteral("T_PLAN");
        AddField(info, "CH", 1, 8)->FieldName = QStringLiteral("F_CH");
        AddField(info, "NAME", 1, 40);
        AddField(info, "ANAL_CODE", 1, 3);
        MakeTable(info, {{QStringLiteral("01"), QStringLiteral("Основные средства"), QStringLiteral("пар")},
                         {QStringLiteral("60"), QStringLiteral("Поставщики"), QVariant()},
                         {QStringLiteral("20 "), QStringLiteral("Основное производство"), QVariant()}});
    }
    // The allowed pairs, the debit 01 kept padded to the width of its column.
    void MakeKorCh(bool withCredit = true)
    {
        // Besides plain pairs the rows hold a "*" on either side, a missing debit and a debit that
        // fills all eight characters of the column. The OPERS values are aligned to four
        // characters for the operation test.
        TTblInfo info;
        Describe(info, QStringLiteral("KOR_CH"));
        info.PhysicalName = QStringLiteral("T_KOR");
        AddField(info, "V_DBT", 1, 8)->FieldName = QStringLiteral("F_DBT");
        if (withCredit) AddField(info, "C_KRT", 1, 8)->FieldName = QStringLiteral("F_KRT");
        AddField(info, "COMMENT", 1, 40);
        AddField(info, "OPERS", 1, 4);
        const QVariant all = QStringLiteral("*");
        std::vector<QVariantList> rows = {
            {QStringLiteral("01      "), QStringLiteral("60"), QStringLiteral("Поступление"), QStringLiteral("   1")},
            {all, QStringLiteral("60"), QStringLiteral("Любой дебет"), QStringLiteral("  12")},
            {QVariant(), QStringLiteral("60"), QStringLiteral("Без дебета"), QVariant()},
            {QStringLiteral("20"), all, QStringLiteral("Любой кредит"), QStringLiteral("A1")},
            {QStringLiteral("01234567"), QStringLiteral("70"), QStringLiteral("Длинный"), QVariant()}};
        // Without the credit field the second value of each row has to go too, or the remaining
        // values would shift against the fields.
        if (!withCredit)
            for (auto& r : rows) r.removeAt(1);
        MakeTable(info, rows);
    }

    MemoryParams params;
};

// Each row sets a level, asks about one pair and states both the result and the exact prompt. An
// answer of 0 means that the check must decide without the user.
TEST_P(AccountChecks, PairsAtEachControlLevel)
{
    MakeKorCh();
    struct Case {
        int level;
        const char* debit;
        const char* credit;
        int answer;  // 0: no question expected
        bool result;
        QString shown;
    };
    // The column is eight characters wide. "012345678" is cut to "01234567" and matches the stored
    // debit, while "0123456" is padded to eight with a blank and does not. Levels 0, 3 and -1
    // accept even 05/99, which no row allows.
    const Case cases[] = {
        {1, "01", "60", 0, true, {}},            // found through the padded form
        {2, "01      ", "60", 0, true, {}},      // found as given
        {1, "01", "70", mrNo, false, kAsk},
        {1, "01", "70", mrYes, true, kAsk},
        {2, "01", "70", mrOk, false, kRefuse},
        {1, "05", "60", mrNo, false, kAsk},      // "*" and NULL debits admit nothing
        {2, "05", "60", mrOk, false, kRefuse},
        {2, "20", "99", mrOk, false, kRefuse},   // nor does a "*" credit
        {2, "012345678", "70", 0, true, {}},     // cut to the column for the padded form
        {2, "0123456", "70", mrOk, false, kRefuse},
        {0, "05", "99", 0, true, {}},
        {3, "05", "99", 0, true, {}},
        {-1, "05", "99", 0, true, {}},
    };
    for (const Case& c : cases) {
        SetLevel(c.level);
        ScriptedPrompts prompts;
        // An answer is queued only where a prompt is expected; the count of shown prompts below
        // then proves that the other cases asked nothing.
        if (c.answer) prompts.Answer(c.answer);
        EXPECT_EQ(CheckKorCh(QString::fromUtf8(c.debit), QString::fromUtf8(c.credit)), c.result)
            << c.level << " " << c.debit << "/" << c.credit;
        ASSERT_EQ(prompts.shown().size(), c.shown.isEmpty() ? 0u : 1u) << c.debit << "/" << c.credit;
        if (!c.shown.isEmpty()) {
            const auto& s = prompts.shown().front();
            EXPECT_EQ(s.text, c.shown);
            EXPECT_EQ(s.caption, kKorCaption);
            // Level 1 is a confirmation with No as its default, so accepting an unknown pair takes
            // a deliberate choice. Level 2 is mere information with OK.
            EXPECT_EQ(s.kind, c.level == 1 ? TMsgKind::Confirmation : TMsgKind::Information);
            EXPECT_EQ(s.defaultResult, c.level == 1 ? mrNo : mrOk);
        }
    }
}

// Runs its first checks before KOR_CH is described at all, which shows that a switched-off level
// returns before it looks for the table.
TEST_P(AccountChecks, AnOffLevelNeedsNoDescriptionAndBadDescriptionsRaise)
{
    for (int level : {0, 3, -1}) {
        SetLevel(level);
        EXPECT_TRUE(CheckKorCh(QStringLiteral("01"), QStringLiteral("60")));
    }
    // Now the level is on and the table is still not described, so the same call has to raise.
    SetLevel(1);
    EXPECT_NE(MessageOf([] { CheckKorCh(QStringLiteral("01"), QStringLiteral("60")); }), QStringLiteral("no error"));
    // A description that lacks the credit field must raise as well, and the message has to name
    // both the field and the table so that the user can find what to correct.
    MakeKorCh(false);
    const QString missing = MessageOf([] { CheckKorCh(QStringLiteral("01"), QStringLiteral("60")); });
    EXPECT_TRUE(missing.contains(QStringLiteral("C_KRT"))) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("KOR_CH"))) << missing.toStdString();
}

// The first check lets the code prepare whatever it keeps for KOR_CH. After the description moves
// to another table, the next check must follow it.
TEST_P(AccountChecks, ADescriptionChangedBetweenChecksIsReadAgain)
{
    MakeKorCh();
    EXPECT_TRUE(CheckKorCh(QStringLiteral("01"), QStringLiteral("60")));
    // The same alias now on a table of other names: the kept statement must not be used.
    TTblInfo info;
    // Starts from the stored description, so the alias stays KOR_CH while the physical table and
    // both of its columns get new names.
    GetTblMan()->ReadTblInfo(QStringLiteral("KOR_CH"), info);
    info.PhysicalName = QStringLiteral("T_KOR2");
    info.Fields.Clear();
    AddField(info, "V_DBT", 1, 8)->FieldName = QStringLiteral("D2");
    AddField(info, "C_KRT", 1, 8)->FieldName = QStringLiteral("K2");
    MakeTable(info, {{QStringLiteral("44"), QStringLiteral("90")}});
    SetLevel(2);
    // 44/90 exists only in the new table and 01/60 only in the old one. Finding the first and
    // refusing the second shows that nothing of the old statement is still in use.
    EXPECT_TRUE(CheckKorCh(QStringLiteral("44"), QStringLiteral("90")));
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    EXPECT_FALSE(CheckKorCh(QStringLiteral("01"), QStringLiteral("60")));
}

// Five checks inside one write need two answers. 01/70 is accepted once and 02/70 refused once,
// each repeat takes the remembered answer, and 01/60 is in the table and asks nothing.
TEST_P(AccountChecks, OneJournalWriteAsksOncePerPair)
{
    MakeKorCh();
    ScriptedPrompts prompts;
    prompts.Answer(mrYes).Answer(mrNo);
    {
        // The remembered answers live as long as this object, hence the inner block: once it ends,
        // 01/70 has to be asked again although it was accepted inside.
        TKorChAnswers write;
        EXPECT_TRUE(CheckKorCh(QStringLiteral("01"), QStringLiteral("70")));
        EXPECT_TRUE(CheckKorCh(QStringLiteral("01"), QStringLiteral("70")));
        EXPECT_FALSE(CheckKorCh(QStringLiteral("02"), QStringLiteral("70")));
        EXPECT_FALSE(CheckKorCh(QStringLiteral("02"), QStringLiteral("70")));
        EXPECT_TRUE(CheckKorCh(QStringLiteral("01"), QStringLiteral("60")));
    }
    EXPECT_EQ(prompts.Texts().size(), 2);
    // Outside the write every check asks again.
    prompts.Answer(mrNo);
    EXPECT_FALSE(CheckKorCh(QStringLiteral("01"), QStringLiteral("70")));
    EXPECT_EQ(prompts.Texts().size(), 3);
}

// Blanks count in an account: "20 " is found, while "20" and "01 " are not, on both servers.
TEST_P(AccountChecks, AccountsAreFoundExactlyAsTyped)
{
    MakeChart();
    EXPECT_TRUE(CheckAccount(QStringLiteral("01")));
    EXPECT_TRUE(CheckAccount(QStringLiteral("20 ")));  // looked up with its blank
    // An account written meanwhile by another user is found at once.
    db->Execute(QStringLiteral("INSERT INTO T_PLAN (F_CH, NAME) VALUES ('77', 'Чужой')"));
    EXPECT_TRUE(CheckAccount(QStringLiteral("77")));
    // Missing, and no table form PLAN_CH to add it in: the warning, no question.
    for (const char* absent : {"20", "01 ", "99"}) {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        EXPECT_FALSE(CheckAccount(QString::fromUtf8(absent))) << absent;
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown().front().text,
                  QStringLiteral("Счет '") + QString::fromUtf8(absent) + QStringLiteral("' не найден в плане счетов!"));
        EXPECT_EQ(prompts.shown().front().kind, TMsgKind::Warning);
    }
}

// The journal's write names the first of its accounts that the chart lacks, each account
// found exactly as typed, however many it asks about at once.
TEST_P(AccountChecks, TheFirstAccountTheChartLacksIsNamed)
{
    MakeChart();
    QStringList many;
    // Forty accounts with 98 at index 35 and 97 at index 37. The answer must be 98, the first
    // missing one in the order asked, even this far down the list.
    for (int i = 0; i < 40; ++i) many << (i == 35 ? QStringLiteral("98") : i == 37 ? QStringLiteral("97") : QStringLiteral("01"));
    const struct {
        const char* name;
        QStringList accounts;
        QString first;
    } cases[] = {
        {"none asked", {}, {}},
        {"all there", {QStringLiteral("01"), QStringLiteral("20 ")}, {}},
        {"the last one missing", {QStringLiteral("01"), QStringLiteral("99")}, QStringLiteral("99")},
        {"the first of two missing", {QStringLiteral("99"), QStringLiteral("01"), QStringLiteral("98")}, QStringLiteral("99")},
        // Firebird compares texts without their trailing blanks.
        {"without its blank", {QStringLiteral("01"), QStringLiteral("20")},
         db->ServerKind() == skLocal ? QStringLiteral("20") : QString()},
        {"past the first run of accounts", many, QStringLiteral("98")},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstAccountNotInChart(c.accounts), c.first) << c.name;
}

// The chart's window as the user works in it: it may add a row before it closes.
class ChartWindow final : public TTfManWindows {
public:
    ChartWindow() { previous_ = SetTfManWindows(this); }
    ~ChartWindow() override { SetTfManWindows(previous_); }
    void ShowFormOf(QObject*, const QString& alias, bool modal) override
    {
        // Alias and mode are recorded together, so one comparison checks which form was opened and
        // that it was modal.
        shown << alias + (modal ? QStringLiteral("/modal") : QStringLiteral("/modeless"));
        // An empty account plays the user who closes the chart without adding anything.
        if (add.isEmpty()) return;
        // The row goes in through a query of its own, so the check has to look in the database
        // again after the window closes to find it.
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{QStringLiteral("INSERT INTO T_PLAN (F_CH, NAME) VALUES (:CH, 'Новый')")};
        q.ParamByName(QStringLiteral("CH")).SetAsString(add);
        q.ExecSQL();
    }
    QString add;
    QStringList shown;

private:
    TTfManWindows* previous_;
};

// Needs the stored chart form: with it the missing account brings a question, where the test
// without it gets only a warning.
TEST_P(AccountChecks, AMissingAccountIsOfferedForAddingInTheChart)
{
    MakeChart();
    StoreChartForm();
    const QString question = QStringLiteral("Счет '44' не найден в плане счетов.\nБудем заносить?");
    const struct {
        int answer;
        const char* added;
        bool result;
        bool opened;
    } cases[] = {{mrNo, "", false, false}, {mrYes, "", false, true}, {mrYes, "45", false, true}, {mrYes, "44", true, true}};
    // The cases share one chart and their order matters. Refusing opens nothing, adding nothing or
    // adding 45 leaves 44 missing, and only the last case adds 44, after which the question could
    // no longer appear.
    for (const auto& c : cases) {
        ChartWindow window;
        window.add = QString::fromUtf8(c.added);
        ScriptedPrompts prompts;
        prompts.Answer(c.answer);
        EXPECT_EQ(CheckAccount(QStringLiteral("44")), c.result) << c.added;
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown().front().text, question);
        EXPECT_EQ(prompts.shown().front().caption, QStringLiteral("Проверка счета"));
        EXPECT_EQ(prompts.shown().front().kind, TMsgKind::Confirmation);
        EXPECT_EQ(prompts.shown().front().defaultResult, mrYes);
        EXPECT_EQ(window.shown, c.opened ? QStringList{QStringLiteral("PLAN_CH/modal")} : QStringList{});
    }
    // Once added it is simply there.
    ScriptedPrompts quiet;
    // No answer is queued, as account 44 is now in the chart and must be accepted without a
    // question.
    EXPECT_TRUE(CheckAccount(QStringLiteral("44")));
}

// The names of the parameters are field aliases and choose which fields of the account's row are
// copied.
TEST_P(AccountChecks, TheRowOfAnAccountGoesIntoTheParameters)
{
    MakeChart();
    TParams p;
    p.CreateParam(ftString, QStringLiteral("NAME"), ptInput).SetValue(QStringLiteral("прежнее"));
    p.CreateParam(ftString, QStringLiteral("ANAL_CODE"), ptInput).SetValue(QStringLiteral("x"));
    EXPECT_TRUE(GetAccountInfo(QStringLiteral("01"), p));
    EXPECT_EQ(p[0].Value().toString(), QStringLiteral("Основные средства"));
    EXPECT_EQ(p[1].Value().toString(), QStringLiteral("пар"));
    EXPECT_TRUE(GetAccountInfo(QStringLiteral("60"), p));
    // An empty field overwrites the value left by account 01, so nothing of the previous account
    // stays behind.
    EXPECT_TRUE(p[1].Value().isNull());
    p[0].SetValue(QStringLiteral("прежнее"));
    // For an account that is not in the chart the call returns false and the parameters keep what
    // they held.
    EXPECT_FALSE(GetAccountInfo(QStringLiteral("61"), p));
    EXPECT_EQ(p[0].Value().toString(), QStringLiteral("прежнее"));
    // A name that is no field alias raises and changes nothing.
    p.CreateParam(ftString, QStringLiteral("NOPE"), ptInput);
    // NAME comes before the unknown NOPE in the list and still keeps its old value, so the names
    // must be checked before the first value is written.
    EXPECT_NE(MessageOf([&] { GetAccountInfo(QStringLiteral("01"), p); }), QStringLiteral("no error"));
    EXPECT_EQ(p[0].Value().toString(), QStringLiteral("прежнее"));
}

// The first argument is the account to look up; the other two are the debit and credit of the
// pair. The tables are created step by step, so each call also shows which of them it can do
// without.
TEST_P(AccountChecks, OneSideOfAPosting)
{
    // Nothing is described yet: a blank account looks nothing up.
    EXPECT_TRUE(CheckProvAccounts(QStringLiteral("  "), QStringLiteral("01"), QStringLiteral("99")));
    MakeChart();
    // A blank other side needs no KOR_CH at all.
    EXPECT_TRUE(CheckProvAccounts(QStringLiteral("01"), QStringLiteral("01"), QString()));
    EXPECT_TRUE(CheckProvAccounts(QStringLiteral("60"), QStringLiteral(" "), QStringLiteral("60")));
    {
        // An account missing from the chart stops before the pair.
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        // Account 99 fails at the chart with a single prompt. KOR_CH does not exist yet, so going
        // on to the pair would raise instead of returning false.
        EXPECT_FALSE(CheckProvAccounts(QStringLiteral("99"), QStringLiteral("99"), QStringLiteral("60")));
        EXPECT_EQ(prompts.Texts().size(), 1);
    }
    MakeKorCh();
    EXPECT_TRUE(CheckProvAccounts(QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("60")));
    ScriptedPrompts prompts;
    // Account 60 is in the chart, so the prompt has to be the one about the pair 01/70; the text
    // given with the answer is a part of kAsk.
    prompts.Answer(mrNo, QStringLiteral("корреспонденция"));
    EXPECT_FALSE(CheckProvAccounts(QStringLiteral("60"), QStringLiteral("01"), QStringLiteral("70")));
}

// CheckOper changes its argument: the number is trimmed and aligned within the four characters of
// OPERS. "1" becomes "   1" and is found, and "7" is aligned the same way but has no row.
TEST_P(AccountChecks, OperationNumbersAreAlignedAndLookedUp)
{
    MakeKorCh();
    struct Case {
        const char* typed;
        const char* normalised;
        bool found;
    };
    // Blank input is accepted and left as typed. "A1" is found without padding, "12345" is longer
    // than the field and stays whole, and the quote in "O'1" must lead to an ordinary "not found"
    // and not to a broken statement.
    const Case cases[] = {
        {"", "", true},       {"   ", "   ", true},   {"1", "   1", true},   {" 12 ", "  12", true},
        {"A1 ", "A1", true},  {"7", "   7", false},   {"12345", "12345", false}, {"O'1", "O'1", false},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        if (!c.found) prompts.Answer(mrOk);
        QString number = QString::fromUtf8(c.typed);
        EXPECT_EQ(CheckOper(number), c.found) << c.typed;
        EXPECT_EQ(number, QString::fromUtf8(c.normalised)) << c.typed;
        EXPECT_EQ(prompts.Texts(), c.found ? QStringList{} : QStringList{QStringLiteral("Такой операции не существует")});
    }
}

// Runs each TEST_P above once per server, which is why the expectations that differ between them
// ask for ServerKind.
INSTANTIATE_TEST_SUITE_P(Drivers, AccountChecks, kBothServers, XTableDriverName);

// Needs no database, so it stands outside the fixture and runs once.
TEST(AccountMasks, PlaceholdersAndTheirAccounts)
{
    // With debit 20 and credit 60, kind 1 takes the account of the side being filled, kind 2 the
    // debit on both sides and kind 3 the credit on both. Kind 0 is no placeholder and comes back
    // unchanged, blanks included, as " 44 " shows. Letter case and blanks around a placeholder do
    // not matter, and the debit letter may be Latin or Cyrillic.
    const struct {
        const char16_t* mask;
        int kind;
        const char16_t* debitSide;
        const char16_t* creditSide;
    } cases[] = {
        {u"*", 1, u"20", u"60"},     {u" *d ", 2, u"20", u"20"}, {u"*Д", 2, u"20", u"20"}, {u"*к", 3, u"60", u"60"},
        {u"*C", 3, u"60", u"60"},    {u"**", 0, u"**", u"**"},   {u"60", 0, u"60", u"60"}, {u" 44 ", 0, u" 44 ", u" 44 "},
    };
    for (const auto& c : cases) {
        const QString mask = QString::fromUtf16(c.mask);
        EXPECT_EQ(AccountMaskKind(mask), c.kind) << mask.toStdString();
        EXPECT_EQ(ResolveAccountMask(mask, QStringLiteral("20"), QStringLiteral("60"), true), QString::fromUtf16(c.debitSide));
        EXPECT_EQ(ResolveAccountMask(mask, QStringLiteral("20"), QStringLiteral("60"), false), QString::fromUtf16(c.creditSide));
    }
}

}  // namespace
