// The chart of accounts on both servers: the numbering of new sub-accounts, the places an
// account is used in with the removal of its empty balance rows, and the numbering of the
// account mnemonics.

#include "accounting/mnem_chet.h"
#include "accounting/plan_ch.h"
#include "commondb/commondb_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/child_database.h"
#include "support/child_process.h"
#include "support/quiet_prompts.h"
#include "support/scripted_prompts.h"
#include "support/sync_marks.h"
#include "support/test_firebird_server.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_man.h"
#include "tables/unique_key_index.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Each row gives the typed text, the accounts that exist and the answer expected from
// NextSubAccount, so a new numbering rule is covered by adding a row.
TEST(PlanChNumbering, NextSubAccount)
{
    // Twelve sub-accounts tell numeric order from text order: as text "60/9" sorts after "60/12"
    // and would lead to 60/10, while the expected answer is 60/13.
    QStringList sixty;
    for (int i = 1; i <= 12; ++i) sixty << QStringLiteral("60/") + QString::number(i);
    // The width of existing numbers is kept, so 60/01 and 60/02 give 60/03, but it grows when
    // needed: 60/9 gives 60/10. The bare account "60" and the lettered "60/А" carry no number, so
    // the answer starts at 60/1. An account under another prefix, such as 123/9 beside 1234/5,
    // does not count. With 011 and 019 the numbers are 1 and 9, so the next one, 10, is appended
    // to "01" as 0110.
    struct Case {
        const char* typed;
        QStringList existing;
        const char* expected;
    } cases[] = {
        {"60/", sixty, "60/13"},
        {"60/", {"60/01", "60/02"}, "60/03"},
        {"60/", {"60/9"}, "60/10"},
        {"60/", {}, "60/1"},
        {"60/", {"60", "60/А"}, "60/1"},
        {"1234/", {"1234/5", "123/9"}, "1234/6"},
        {"012", {"012", "0121", "0122"}, "0123"},
        // Shorter than three characters: the numbers follow the typed text itself, and the
        // answer is never an account that exists.
        {"6", {"60", "61", "62"}, "63"},
        {"6", {"6", "61"}, "62"},
        {"01", {"011", "019"}, "0110"},
        {"", {"60/1"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSubAccount(QString::fromUtf8(c.typed), c.existing), QString::fromUtf8(c.expected)) << c.typed;
}

TEST(PlanChMnemonics, TheDialogLinesInTheOrderOfTheKinds)
{
    const QStringList lines = MnemonicLines();
    // Fatal on a mismatch, because the lines below index the list directly.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral(" *\tБухгалтерский счет из документа"));
    EXPECT_EQ(lines[1], QStringLiteral(" *Д\tДебетовый счет из документа"));
    EXPECT_EQ(lines[2], QStringLiteral(" *К\tКредитовый счет из документа"));
}

// Builds small balance and journal tables for the account checks. The account column has the alias
// CH but the physical name F_CH, so a query that took the alias for the column name would fail
// here.
class PlanChUse : public CommonDbTest {
protected:
    // Each row must follow the order of the fields added below: the account, four sums, and with
    // `currency` four more sums.
    void MakeBalance(const char* alias, bool currency, const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        Describe(info, QString::fromLatin1(alias));
        // Rows() builds its table name from the same T_ prefix, so the two must change together.
        info.PhysicalName = QStringLiteral("T_") + QString::fromLatin1(alias);
        AddField(info, "CH", 1, 8)->FieldName = QStringLiteral("F_CH");
        for (const char* c : {"SAL_N_D", "SAL_N_K", "SAL_K_D", "SAL_K_K"}) AddField(info, QString::fromLatin1(c), 0, 15, 2);
        if (currency)
            for (const char* c : {"S_N_D_V", "S_N_K_V", "S_K_D_V", "S_K_K_V"}) AddField(info, QString::fromLatin1(c), 0, 15, 2);
        MakeTable(info, rows);
    }
    void MakeJournal(const char* alias, const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        Describe(info, QString::fromLatin1(alias));
        // The first letter of the alias picks the number field: ARX_G_X gets ARX_PROV and G_X gets
        // NOM_PROV. A journal alias starting with another letter is described like the current
        // journal.
        AddField(info, alias[0] == 'A' ? "ARX_PROV" : "NOM_PROV", 0, 0, 0, {}, 11);
        AddField(info, "V_DBT", 1, 8);
        AddField(info, "C_KRT", 1, 8);
        MakeTable(info, rows);
    }
    // Counts with plain SQL on the physical table, so the result does not depend on the functions
    // under test.
    int Rows(const char* table, const char* account)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM T_") + QString::fromLatin1(table) +
                            QStringLiteral(" WHERE F_CH=:ch")};
        q.ParamByName(QStringLiteral("ch")).SetAsString(QString::fromLatin1(account));
        q.Open();
        const int n = q.Fields()[0].Value().toInt();
        q.Close();
        return n;
    }
    void MakeAll()
    {
        // A default QVariant is stored as NULL. Mixing NULL with 0 in the sums checks that both
        // mean an empty balance: account 10 alternates them and account 41 has NULL in all four.
        const QVariant n;
        MakeBalance("SALDO", false,
                    {{"10", 0, n, 0, n}, {"20", 0, 0, 5, 0}, {"41", n, n, n, n}, {"50", 0, 0, 0, 0}, {"52", 0, 0, 0, 0}});
        // A currency balance of an account the chart does not mark as a currency one still
        // counts: it is never removed unexamined.
        MakeBalance("SALDO_V", true, {{"52", 0, 0, 0, 0, 0, 0, 7, 0}, {"10", 0, 0, 0, 0, 0, 0, 0, 0}});
        // Account 41 has only zeros and NULL here, while 43 holds 3 in its fourth sum, SAL_K_K. In
        // SALDO_V above, the 7 of account 52 stands in the currency sum S_K_D_V, with the four
        // plain sums at zero.
        MakeBalance("ANAL_SAL", true, {{"41", 0, 0, 0, 0, 0, n, 0, 0}, {"43", 0, 0, 0, 3, 0, 0, 0, 0}});
        // A row is the number, the debit account and the credit account. Account 60 stands on the
        // debit side and 60/1 on the credit side of another row, so both columns must be searched.
        MakeJournal("G_X", {{1, "60", "51"}, {2, "26", "60/1"}});
        // 51 is in this archive and in the current journal as well, while 76 is only here. This
        // makes the order of the two answers visible.
        MakeJournal("ARX_G_X", {{1, "76", "51"}});
    }
};

TEST_P(PlanChUse, ThePlacesAnAccountIsUsedIn)
{
    MakeAll();
    // An empty place means the account is free. Accounts 10 and 41 have balance rows, but with
    // nothing in them, so they count as free just like 99, which has no row. 51 is in both
    // journals and the current one is reported.
    struct Case {
        const char* account;
        const char16_t* place;
    } cases[] = {
        {"10", u""},
        {"41", u""},
        {"20", u"таблице сальдо"},
        {"52", u"таблице валютного сальдо"},
        {"43", u"аналитическом журнале"},
        {"60", u"ЖХО"},
        {"51", u"ЖХО"},
        {"60/1", u"ЖХО"},
        {"76", u"архивном ЖХО"},
        {"99", u""},
    };
    for (const Case& c : cases) {
        // The check itself removes nothing.
        const int before = Rows("SALDO", c.account) + Rows("SALDO_V", c.account) + Rows("ANAL_SAL", c.account);
        EXPECT_EQ(FindAccountUse(QString::fromLatin1(c.account), false, false), QString::fromUtf16(c.place))
            << c.account;
        // The sum over the three tables is compared with the one taken before the call, so a row
        // removed from any of them shows up.
        EXPECT_EQ(Rows("SALDO", c.account) + Rows("SALDO_V", c.account) + Rows("ANAL_SAL", c.account), before);
    }
}

TEST_P(PlanChUse, OnlyRowsWithoutBalancesAreRemoved)
{
    MakeAll();
    // Account 50 is left out on purpose: its row in SALDO is empty too, and the last check shows
    // that it stays because nobody asked for its removal.
    for (const char* account : {"10", "41", "20", "52", "43"}) RemoveEmptyBalanceRows(QString::fromLatin1(account));
    EXPECT_EQ(Rows("SALDO", "10"), 0);
    EXPECT_EQ(Rows("SALDO_V", "10"), 0);
    // All four sums of this row are NULL, so removal has to treat NULL as zero; a plain comparison
    // with 0 would not match the row.
    EXPECT_EQ(Rows("SALDO", "41"), 0);
    EXPECT_EQ(Rows("ANAL_SAL", "41"), 0);
    EXPECT_EQ(Rows("SALDO", "20"), 1);
    // The decision is made for each table separately: the zero row of 52 in SALDO goes, while its
    // row in SALDO_V stays because of the 7 in a currency sum.
    EXPECT_EQ(Rows("SALDO", "52"), 0);
    EXPECT_EQ(Rows("SALDO_V", "52"), 1);
    EXPECT_EQ(Rows("ANAL_SAL", "43"), 1);
    EXPECT_EQ(Rows("SALDO", "50"), 1);
}

TEST_P(PlanChUse, AMissingBalanceTableIsSkipped)
{
    // Only the current journal is made; the balance tables and the archive journal are left out.
    MakeJournal("G_X", {{1, "60", "51"}});
    EXPECT_EQ(FindAccountUse(QStringLiteral("60"), true, true), QStringLiteral("ЖХО"));
    EXPECT_EQ(FindAccountUse(QStringLiteral("10"), true, true), QString());
    // There is no result to compare: the test fails if the missing tables make this call throw.
    RemoveEmptyBalanceRows(QStringLiteral("10"));
}

TEST_P(PlanChUse, MnemonicNumbers)
{
    TTblInfo info;
    Describe(info, QStringLiteral("MNEMCHET"));
    info.PhysicalName = QStringLiteral("T_MNEM");
    AddField(info, "MNEMKEY", 1, 10)->FieldName = QStringLiteral("F_KEY");
    AddField(info, "MNEMNO", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_NO");
    AddField(info, "NAME", 1, 20);
    // The groups differ in shape: A runs 1 to 3 without a gap, B has 1, 2 and 5, and C has a
    // single row numbered 4.
    MakeTable(info, {{"A", 1, "один"}, {"A", 2, "два"}, {"A", 3, "три"}, {"B", 1, "x"}, {"B", 2, "y"}, {"B", 5, "z"},
                     {"C", 4, "w"}});
    // The expected number is the first free one after the group's lowest. B gets 3, inside its
    // gap, and not 6; C gets 5, the numbers below 4 staying unused; D has no rows and starts at 1.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"A", 4}, {"B", 3}, {"C", 5}, {"D", 1}};
    for (const Case& c : cases) {
        TXTable table;
        table.SetTblAlias(QStringLiteral("MNEMCHET"));
        table.Open();
        // The restriction is what tells DoNewRecord the group, so it must be set before the call.
        // It names the physical column F_KEY, not the alias MNEMKEY, and the two counters say how
        // many entries are filled.
        table.RestrictInfo.KeyField[0] = QStringLiteral("F_KEY");
        table.RestrictInfo.KeyVal[0] = QString::fromLatin1(c.key);
        table.RestrictInfo.NumKeyFields = 1;
        table.RestrictInfo.NumKeyVals = 1;
        table.Insert();
        MnemoChet().DoNewRecord(table);
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("MNEMNO")).Value().toInt(), c.expected) << c.key;
        // The new row is dropped, so the next case sees the same stored rows.
        table.Cancel();
        table.Close();
    }
    // Two users number a row of one group at once: the second post takes the next number.
    {
        // Both rows are inserted before either is posted. Each therefore sees only 1, 2 and 3
        // stored in group A, and both get 4.
        TXTable first, second;
        for (TXTable* t : {&first, &second}) {
            t->SetTblAlias(QStringLiteral("MNEMCHET"));
            t->Open();
            t->RestrictInfo.KeyField[0] = QStringLiteral("F_KEY");
            t->RestrictInfo.KeyVal[0] = QStringLiteral("A");
            t->RestrictInfo.NumKeyFields = t->RestrictInfo.NumKeyVals = 1;
            t->Insert();
            MnemoChet().DoNewRecord(*t);
            t->FieldByAlias(QStringLiteral("MNEMKEY")).SetAsString(QStringLiteral("A"));
            EXPECT_EQ(t->FieldByAlias(QStringLiteral("MNEMNO")).Value().toInt(), 4);
        }
        // Number 4 is still free at this moment, so the first row keeps it.
        MnemoChet().DoBeforePost(first);
        first.Post();
        // This must come after the first post: the number is checked again here, 4 is now taken,
        // and the row moves on to 5.
        MnemoChet().DoBeforePost(second);
        EXPECT_EQ(second.FieldByAlias(QStringLiteral("MNEMNO")).Value().toInt(), 5);
        second.Post();
    }
    // Without a restriction on the group no number is given.
    TXTable table;
    table.SetTblAlias(QStringLiteral("MNEMCHET"));
    table.Open();
    table.Insert();
    MnemoChet().DoNewRecord(table);
    EXPECT_TRUE(table.FieldByAlias(QStringLiteral("MNEMNO")).IsNull());
    table.Cancel();
}

// MNEMCHET gets its unique key on (MNEMKEY, MNEMNO) where the stored rows allow: a second row
// with a group's number is then refused by the database itself; a table already holding such
// repeats keeps every row, gets no key, and the repeats are told once.
TEST_P(PlanChUse, TheMnemonicsGetTheirUniqueKeyWhereTheRowsAllow)
{
    ScriptedPrompts prompts;
    const auto make = [&](const char* physical, const std::vector<QVariantList>& rows) {
        // The alias MNEMCHET is described twice in this test, for two physical tables, so the
        // earlier description is removed before the new one is made.
        if (TTblItem* item = GetTblMan()->FindItem(QStringLiteral("MNEMCHET"))) GetTblMan()->DeleteTblInfo(item);
        TTblInfo info;
        Describe(info, QStringLiteral("MNEMCHET"));
        info.PhysicalName = QString::fromLatin1(physical);
        AddField(info, "MNEMKEY", 1, 10)->FieldName = QStringLiteral("F_KEY");
        AddField(info, "MNEMNO", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_NO");
        MakeTable(info, rows);
    };
    // Plain SQL goes round the numbering in DoBeforePost, so a refusal can come from nothing but
    // the key in the database.
    const auto insert = [](const char* physical, const char* key, int number) {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("INSERT INTO %1 (F_KEY, F_NO) VALUES (:k, :n)").arg(QLatin1String(physical));
        q.ParamByName(QStringLiteral("k")).SetAsString(QString::fromLatin1(key));
        q.ParamByName(QStringLiteral("n")).SetAsInteger(number);
        q.ExecSQL();
    };
    const auto count = [](const char* physical) {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(physical));
        q.Open();
        return q.Fields()[0].Value().toInt();
    };
    // The outcome of an earlier check must not carry over, since the alias is about to stand for
    // another physical table. The same reset precedes the second table and ends the test.
    ResetMnemIndexState();
    make("T_MNEM_U", {{"A", 1}, {"A", 2}, {"B", 1}});
    EXPECT_EQ(EnsureMnemUniqueIndex(), TUniqueKeyState::Unique);
    // Asking again when the key already exists must give the same answer and no error.
    EXPECT_EQ(EnsureMnemUniqueIndex(), TUniqueKeyState::Unique);
    EXPECT_ANY_THROW(insert("T_MNEM_U", "A", 2));
    EXPECT_NO_THROW(insert("T_MNEM_U", "A", 3));
    // Three rows at the start plus the accepted A 3 make four; the refused A 2 left nothing
    // behind.
    EXPECT_EQ(count("T_MNEM_U"), 4);

    ResetMnemIndexState();
    // A 1 is stored twice and B 2 three times, so two repeats are expected, with counts 2 and 3. C
    // 1 occurs once and is not listed.
    make("T_MNEM_R", {{"A", 1}, {"A", 1}, {"B", 2}, {"B", 2}, {"B", 2}, {"C", 1}});
    prompts.Answer(mrOk, QStringLiteral("\nA 1 (2)\nB 2 (3)"));
    std::vector<TMnemRepeat> repeats;
    EXPECT_EQ(EnsureMnemUniqueIndex(&repeats), TUniqueKeyState::Repeats);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(repeats.size(), 2u);
    // Trimmed because a key may come back padded with spaces to the length of its column.
    EXPECT_EQ(repeats[1].Key.trimmed(), QStringLiteral("B"));
    EXPECT_EQ(repeats[1].Number, 2);
    EXPECT_EQ(repeats[1].Count, 3);
    // The number of messages so far; the next call must report the repeats through its result
    // without adding another message.
    const size_t told = prompts.shown().size();
    EXPECT_EQ(EnsureMnemUniqueIndex(), TUniqueKeyState::Repeats);
    EXPECT_EQ(prompts.shown().size(), told);
    // A second C 1 is accepted, which shows that no unique key was made on this table. The six
    // original rows plus this one give the seven counted below.
    EXPECT_NO_THROW(insert("T_MNEM_R", "C", 1));
    EXPECT_EQ(count("T_MNEM_R"), 7);
    ResetMnemIndexState();
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlanChUse, kBothServers, XTableDriverName);

// MNEMCHET of the two-user test: key and number, the unique key on both made as the
// mnemonics window makes it.
void DescribeMnemonics(TTblInfo& info, const QString& database, int serverKind)
{
    // Needs no fixture, so the child process, which runs as a plain TEST, describes the same table
    // T_MNEM2 that the parent creates. A change of names or types here reaches both sides.
    info.Alias = QStringLiteral("MNEMCHET");
    info.PhysicalName = QStringLiteral("T_MNEM2");
    info.Database = database;
    info.ServerKind = quint8(serverKind);
    TTblField* key = info.Fields.Add();
    key->Alias = QStringLiteral("MNEMKEY");
    key->FieldName = QStringLiteral("F_KEY");
    key->Kind = 1;
    key->Length = 10;
    TTblField* number = info.Fields.Add();
    number->Alias = QStringLiteral("MNEMNO");
    number->FieldName = QStringLiteral("F_NO");
    number->Kind = 0;
    number->SubType = 11;
}

// Run only as a child of the test below: adds a mnemonic to the group A as its window does,
// posting when the other user has numbered his row too.
TEST(MnemTwoUsersChild, DISABLED_AddMnemonic)
{
    // The parent hands over everything through the environment: the mark folder, this user's name,
    // the driver and the database.
    const QDir sync(qEnvironmentVariable("TRAMIN_MNEM_SYNC"));
    const QString who = qEnvironmentVariable("TRAMIN_MNEM_WHO");
    const QString driver = qEnvironmentVariable("TRAMIN_MNEM_DRIVER");
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, qEnvironmentVariable("TRAMIN_MNEM_DB"), driver));
    QuietPrompts prompts;
    TTblInfo info;
    DescribeMnemonics(info, db.DatabaseName, driver.startsWith(QStringLiteral("Firebird")) ? 4 : 0);
    TXTable table;
    table.SetTblInfo(info);
    TTfCom com;
    com.OnNewRecord = [](TDataSet& t) { MnemoChet().DoNewRecord(t); };
    com.BeforePost = [](TDataSet& t) { MnemoChet().DoBeforePost(t); };
    // When another user's row has taken the number, DoPostError may ask for a retry, and daRetry
    // makes the same Post run again. Without a retry the action is left as it came.
    com.OnPostError = [](TDataSet& t, EDatabaseError&, TDataAction& action) {
        bool retry = false;
        MnemoChet().DoPostError(t, retry);
        if (retry) action = daRetry;
    };
    com.HookTable(table);
    table.Open();
    // The group is set after opening but before Insert, because DoNewRecord runs during Insert and
    // takes the group from here.
    table.RestrictInfo.KeyField[0] = QStringLiteral("F_KEY");
    table.RestrictInfo.KeyVal[0] = QStringLiteral("A");
    table.RestrictInfo.NumKeyFields = table.RestrictInfo.NumKeyVals = 1;
    QString outcome;
    try {
        table.Insert();
        table.FieldByAlias(QStringLiteral("MNEMKEY")).SetAsString(QStringLiteral("A"));
        // Each user sets his own mark first and then waits for the other's, so both have a number
        // before either posts. Waiting first would leave both children stuck.
        Mark(sync, who);
        ASSERT_TRUE(WaitForMark(sync, who == u"user0" ? QStringLiteral("user1") : QStringLiteral("user0")));
        table.Post();
        // Read after the post, so a number changed by the retry is the one reported.
        outcome = table.FieldByAlias(QStringLiteral("MNEMNO")).AsString();
    } catch (const std::exception& e) {
        // A message already shown to the user explains a refusal better than the exception, whose
        // text is used when nothing was shown.
        outcome = prompts.texts.isEmpty() ? QString::fromUtf8(e.what()) : prompts.texts.last();
    }
    // One line: a refusal's message keeps its details on it.
    printf("outcome: %s\n", outcome.replace(u'\n', QStringLiteral(" / ")).toUtf8().constData());
}

class MnemTwoUsers : public ServerSkipping<PlanChUse> {};

// Two users add a mnemonic to one group at once: both numbered 4 at first; the database's
// unique key refuses the second post, which then takes 5. The window's handler is hooked
// before the table opens, as a window hooks it: the opening keeps it in front of the table
// layer's own.
TEST_P(MnemTwoUsers, TwoUsersAddingToOneGroupGetTwoNumbers)
{
    TTblInfo info;
    DescribeMnemonics(info, QStringLiteral("XTEST"), ServerKind());
    // Numbers 1 to 3 are taken, so each child is first offered 4.
    MakeTable(info, {{"A", 1}, {"A", 2}, {"A", 3}});
    ResetMnemIndexState();
    // The key must exist before the children start: it is what turns the second 4 into a post
    // error.
    ASSERT_EQ(EnsureMnemUniqueIndex(), TUniqueKeyState::Unique);
    TempFolder syncDir;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_MNEM_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_MNEM_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_MNEM_SYNC"), syncDir.Path());
        env.insert(QStringLiteral("TRAMIN_MNEM_WHO"), QStringLiteral("user%1").arg(i));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The test program starts itself with a filter for the one disabled test, which also needs
        // the second switch to run. Both children are started before either is waited for, since
        // each needs the other's mark to go on.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=MnemTwoUsersChild.DISABLED_AddMnemonic"), QStringLiteral("--gtest_also_run_disabled_tests")});
        children.push_back(std::move(child));
    }
    QStringList outcomes;
    for (auto& child : children) {
        const QString out = QString::fromUtf8(FinishChild(*child, 240000));
        EXPECT_TRUE(ChildPassed(*child, out));
        const qsizetype at = out.indexOf(QStringLiteral("outcome: "));
        ASSERT_GE(at, 0) << out.toStdString();
        // 9 is the length of "outcome: "; the rest of that line is the result, so "outcome: 4"
        // gives "4".
        outcomes << out.mid(at + 9).section(u'\n', 0, 0).trimmed();
    }
    // Either child may post first, so the numbers are compared without regard to who got which.
    outcomes.sort();
    EXPECT_EQ(outcomes, QStringList({QStringLiteral("4"), QStringLiteral("5")})) << outcomes.join(QStringLiteral(" | ")).toStdString();
    TQuery q;
    q.DatabaseName = QStringLiteral("XTEST");
    // Three rows at the start and two added ones make five, and five distinct numbers show that
    // none is repeated.
    q.SQL << QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT F_NO) FROM T_MNEM2 WHERE F_KEY = 'A'");
    q.Open();
    EXPECT_EQ(q.Fields()[0].Value().toInt(), 5);
    EXPECT_EQ(q.Fields()[1].Value().toInt(), 5);
    q.Close();
    ResetMnemIndexState();
}

INSTANTIATE_TEST_SUITE_P(Servers, MnemTwoUsers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         XTableDriverName);


}  // namespace
