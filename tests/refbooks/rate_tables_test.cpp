// The rules of the currency rate tables on each server: one rate of a currency per date (the
// date check, and the database's unique index where the stored rows allow it), a currency
// that must be stored before its rates, and a cross rate given as a rate or a coefficient;
// and two users entering the same rate at once.

#include "refbooks/rate_tables.h"

#include "platform/base/exception.h"
#include "platform/db/database.h"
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
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// SPR_CURS with its currency in the physical column VAL (alias KOD), as the default
// installation describes it; `unique` gives it the key on (KOD, DATA).
void DescribeRates(TTblInfo& info, int serverKind, bool unique)
{
    // Alias and physical name are the same here, but for two of the fields below they differ.
    info.Alias = info.PhysicalName = QStringLiteral("SPR_CURS");
    info.Database = QStringLiteral("XTEST");
    info.ServerKind = static_cast<quint8>(serverKind);
    // The dictionary name KOD and the column name VAL part here, as KURS and CURS do two lines
    // down. The tests set the fields as VAL and CURS, and their SQL uses those names too.
    AddField(info, "KOD", 1, 3)->FieldName = QStringLiteral("VAL");
    AddField(info, "DATA", 2);
    AddField(info, "KURS", 0, 15, 4)->FieldName = QStringLiteral("CURS");
    if (unique) {
        // The key is written in column names, VAL;DATA, not in the dictionary names. Without this
        // block the table is described with no index at all, which is the state the test of
        // EnsureRateUniqueIndex starts from.
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "SPR_CURS_PK";
        pk->Key = "VAL;DATA";
        pk->Primary = pk->Unique = true;
    }
}

// Each test gets three tables made afresh: the currencies, their rates and the cross rates. One
// TXTable serves whichever of them Open names last, and refusals are read through Outcome as the
// text of the exception.
class RateTables : public XTableTest {
protected:
    // The index state outlives a single call, so it is reset before the tables are made. Otherwise
    // an answer remembered from an earlier test could stand for a table that has since been made
    // anew.
    void SetUp() override
    {
        XTableTest::SetUp();
        ResetRateIndexState();
        TTblInfo codes;
        Describe(codes, QStringLiteral("SPR_COD"));
        AddField(codes, "KOD", 1, 3);
        AddField(codes, "VAL_NAME", 1, 30);
        // These two codes are the stored currencies. A code outside the list, such as the 156 used
        // below, is what makes a new rate fail with NotSaved.
        MakeTable(codes, {{QStringLiteral("840"), QStringLiteral("Доллар США")}, {QStringLiteral("978"), QStringLiteral("Евро")}});
        // Two rates of one currency on different dates: one row to move about and one date that is
        // already taken.
        MakeRates(true, {{QStringLiteral("840"), QDate(2024, 2, 1), 90.5}, {QStringLiteral("840"), QDate(2024, 3, 1), 91.25}});
        TTblInfo cross;
        Describe(cross, QStringLiteral("SPR_CROSS"));
        AddField(cross, "VALUTA1", 1, 3);
        AddField(cross, "VALUTA2", 1, 3);
        AddField(cross, "KURS", 0, 15, 4);
        AddField(cross, "KOEF_COR", 0, 15, 4);
        MakeTable(cross, {});
    }
    // The table is closed before the base class takes its own things down. Not every test opens
    // it, hence the check.
    void TearDown() override
    {
        if (table.Active()) table.Close();
        ResetRateIndexState();
        XTableTest::TearDown();
    }
    // Replaces SPR_CURS, both the stored table and its entry in the table manager, so that a test
    // can choose whether the key exists and which rows are there. The open table must not be on
    // SPR_CURS when this is called, as the table is dropped under it.
    void MakeRates(bool unique, const std::vector<QVariantList>& rows)
    {
        if (TTblItem* item = GetTblMan()->FindItem(QStringLiteral("SPR_CURS"))) {
            db->Execute(QStringLiteral("DROP TABLE SPR_CURS"));
            GetTblMan()->DeleteTblInfo(item);
        }
        TTblInfo rates;
        DescribeRates(rates, ServerKind(), unique);
        MakeTable(rates, rows);
    }
    // The table of the alias under a component with the handlers the rate forms and grids get.
    void Open(const char* alias)
    {
        // The same TXTable is used again for another alias, so it is closed before a new
        // description is loaded. The handlers are then marked and hooked before the table opens.
        if (table.Active()) table.Close();
        table.LoadTblAlias(QLatin1String(alias));
        MarkRateHandlers(table.TblInfo(), nullptr);
        com.OnFieldValidate = RateDateValidate;
        com.OnFieldChange = CrossRateFieldChange;
        // Assigned on every call, with an empty handler for the other tables, so that the check of
        // cross rates does not stay on when a case goes from SPR_CROSS back to SPR_CURS.
        com.BeforePost = Same(alias, "SPR_CROSS") ? TDataSetNotify(CrossRateBeforePost) : TDataSetNotify();
        com.HookTable(table);
        table.Open();
    }
    // Compares the characters, as two equal literals need not share an address.
    static bool Same(const char* a, const char* b) { return qstrcmp(a, b) == 0; }
    // Leaves the cursor on the first row of the date, whatever its currency, so a following Edit
    // works on that row. When no row matches, the cursor has run to the end.
    bool Locate(const QDate& date)
    {
        for (table.First(); !table.Eof(); table.Next())
            if (table.FieldByName(QStringLiteral("DATA")).Value().toDate() == date) return true;
        return false;
    }
    // Reads through a query of its own, so it counts what the database holds and not a row still
    // being edited in the table. It expects SQL that returns one number, as COUNT(*) does.
    int Count(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    // Turns a call into text: empty when nothing is thrown, otherwise the message of the
    // exception. This lets the case table hold acceptance and refusal in one string column.
    template <class F>
    static QString Outcome(F&& call)
    {
        try {
            call();
            return {};
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

    ScriptedPrompts prompts;
    TTfCom com;
    TXTable table;
};

TEST_P(RateTables, TheRulesOfTheRateTables)
{
    // The cases run in the order given and share their rows. The row moved to 15 February by one
    // case is looked up by the next, so a case can't be moved or dropped on its own.
    struct Case {
        const char* name;
        const char* alias;
        std::function<void(TXTable&)> act;
        QString refusal;  // empty: accepted
    };
    const auto set = [](TXTable& t, const char* field, const QVariant& v) { t.FieldByName(QLatin1String(field)).SetValue(v); };
    const std::vector<Case> cases = {
        {"a second rate of the currency on a date is refused on leaving the date", "SPR_CURS",
         [&](TXTable& t) {
             // There is no Post here: the refusal has to come from setting the date. The currency
             // is set first because the check needs to know whose rate it is.
             t.Append();
             set(t, "VAL", QStringLiteral("840"));
             set(t, "DATA", QDate(2024, 3, 1));
         },
         QString::fromUtf16(RateMsg::DateTaken)},
        {"another currency on that date is taken", "SPR_CURS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VAL", QStringLiteral("978"));
             set(t, "DATA", QDate(2024, 3, 1));
             set(t, "CURS", 99.0);
             // After this post both 840 and 978 have a rate on 1 March, which shows that the date
             // is checked within a currency.
             t.Post();
         },
         {}},
        {"a row moved to a free date is taken", "SPR_CURS",
         [&](TXTable& t) {
             // A failed ASSERT inside a lambda leaves just the lambda. Outcome then returns an
             // empty string and the loop goes on to the next case, with the failure recorded.
             ASSERT_TRUE(Locate(QDate(2024, 2, 1)));
             t.Edit();
             set(t, "DATA", QDate(2024, 2, 15));
             t.Post();
         },
         {}},
        {"a row moved onto another rate's date is refused", "SPR_CURS",
         [&](TXTable& t) {
             ASSERT_TRUE(Locate(QDate(2024, 2, 15)));
             t.Edit();
             set(t, "DATA", QDate(2024, 3, 1));
         },
         QString::fromUtf16(RateMsg::DateTaken)},
        {"a row given its own date again is taken", "SPR_CURS",
         [&](TXTable& t) {
             // The row is still stored under 1 March while it is being edited, so a check that did
             // not leave out the row itself would find that date taken when it is typed back.
             ASSERT_TRUE(Locate(QDate(2024, 3, 1)));
             t.Edit();
             set(t, "DATA", QDate(2024, 3, 2));
             set(t, "DATA", QDate(2024, 3, 1));
             t.Post();
         },
         {}},
        {"a new rate of a currency not stored", "SPR_CURS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VAL", QStringLiteral("156"));
             // Called directly on the row being inserted. The currency is filled in but is not in
             // SPR_COD, which gives a different message from an empty one.
             RateNewRecord(t);
         },
         QString::fromUtf16(RateMsg::NotSaved)},
        {"a new rate without a currency", "SPR_CURS",
         [&](TXTable& t) {
             t.Append();
             RateNewRecord(t);
         },
         QString::fromUtf16(RateMsg::NoCode)},
        {"a new rate of a stored currency", "SPR_CURS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VAL", QStringLiteral("978"));
             // The row passes the check but is never posted. The loop cancels it, so it does not
             // appear in the counts at the end.
             RateNewRecord(t);
         },
         {}},
        {"a new cross rate without its first currency", "SPR_CROSS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VALUTA2", QStringLiteral("840"));
             // For the cross table the currency looked at is VALUTA1, so filling VALUTA2 with a
             // stored code does not help.
             RateNewRecord(t);
         },
         QString::fromUtf16(RateMsg::NoCode)},
        {"a cross rate without its second currency", "SPR_CROSS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VALUTA1", QStringLiteral("840"));
             set(t, "KURS", 1.1);
             // The rate is given, so the missing second currency is all that can be refused. This
             // check runs on posting, not on leaving a field.
             t.Post();
         },
         QString::fromUtf16(RateMsg::BothCodes)},
        {"a cross rate with neither a rate nor a coefficient", "SPR_CROSS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VALUTA1", QStringLiteral("840"));
             set(t, "VALUTA2", QStringLiteral("978"));
             t.Post();
         },
         QString::fromUtf16(RateMsg::NoCross)},
        {"a cross rate and a coefficient both below 0.00005", "SPR_CROSS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VALUTA1", QStringLiteral("840"));
             set(t, "VALUTA2", QStringLiteral("978"));
             set(t, "KURS", 0.00004);
             // The coefficient is left empty and 0.00004 is under half of the fourth decimal
             // place, so the rate counts as not given.
             t.Post();
         },
         QString::fromUtf16(RateMsg::NoCross)},
        {"a negative cross rate counts as missing", "SPR_CROSS",
         [&](TXTable& t) {
             t.Append();
             set(t, "VALUTA1", QStringLiteral("840"));
             set(t, "VALUTA2", QStringLiteral("978"));
             set(t, "KURS", -1.2);
             t.Post();
         },
         QString::fromUtf16(RateMsg::NoCross)},
        {"a rate typed clears the coefficient, a coefficient the rate", "SPR_CROSS",
         [&](TXTable& t) {
             // The coefficient goes 1.02, empty, 1.03 and the rate goes 0.92, empty. Clearing one
             // field must not in turn clear the one just typed: the row has to be stored with
             // 1.03.
             t.Append();
             set(t, "VALUTA1", QStringLiteral("840"));
             set(t, "VALUTA2", QStringLiteral("978"));
             set(t, "KOEF_COR", 1.02);
             set(t, "KURS", 0.92);
             EXPECT_TRUE(t.FieldByName(QStringLiteral("KOEF_COR")).IsNull());
             set(t, "KOEF_COR", 1.03);
             EXPECT_TRUE(t.FieldByName(QStringLiteral("KURS")).IsNull());
             t.Post();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.alias);
        EXPECT_EQ(Outcome([&] { c.act(table); }), c.refusal);
        // Drops a row that was refused or never posted, so that the next case starts from stored
        // rows alone.
        if (table.State() != dsBrowse) table.Cancel();
    }
    // Three rows: the two of 840 from SetUp, one of them moved, and the one of 978 that was
    // posted.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS WHERE VAL = '840'")), 2);
    // The bound 1.025 lies between the two coefficients typed, so it accepts 1.03 and would not
    // accept a leftover 1.02.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_CROSS WHERE KOEF_COR > 1.025 AND KURS IS NULL")), 1);
    // These refusals travel as exceptions; none of the cases may open a message box.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_P(RateTables, TheDatabaseKeepsOneRatePerDateWhereTheStoredRowsAllow)
{
    // A table made without the key gets its unique index; a second rate is then refused by the
    // database too, with the rate message, when the date check is not asked.
    MakeRates(false, {{QStringLiteral("840"), QDate(2024, 3, 1), 91.25}});
    EXPECT_EQ(EnsureRateUniqueIndex(), TRateIndexState::Unique);
    // The second call meets the index made by the first and must give the same answer.
    EXPECT_EQ(EnsureRateUniqueIndex(), TRateIndexState::Unique);
    Open("SPR_CURS");
    // With the check taken off the table, setting the taken date passes and the refusal is left to
    // the index at Post.
    table.FOnFieldValidate = nullptr;
    table.Close();
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("VAL")).SetAsString(QStringLiteral("840"));
    table.FieldByName(QStringLiteral("DATA")).SetValue(QDate(2024, 3, 1));
    table.FieldByName(QStringLiteral("CURS")).SetAsFloat(92);
    prompts.Answer(mrOk, QString::fromUtf16(RateMsg::DateTaken));
    // The refusal shows in two ways: Post throws, and a box carries the rate message in place of
    // the server's own text.
    EXPECT_FALSE(Outcome([&] { table.Post(); }).isEmpty());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(prompts.shown().back().text, QString::fromUtf16(RateMsg::DateTaken));
    table.Cancel();
    table.Close();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS")), 1);

    // A table holding repeats keeps every row, gets no index, and the repeats are told.
    ResetRateIndexState();
    // Two groups repeat: 840 on 1 March twice and 978 on 1 March three times. The single rate of
    // 840 on 1 April must not be listed.
    MakeRates(false, {{QStringLiteral("840"), QDate(2024, 3, 1), 91.25},
                      {QStringLiteral("840"), QDate(2024, 3, 1), 91.5},
                      {QStringLiteral("978"), QDate(2024, 3, 1), 99.0},
                      {QStringLiteral("978"), QDate(2024, 3, 1), 99.5},
                      {QStringLiteral("978"), QDate(2024, 3, 1), 99.7},
                      {QStringLiteral("840"), QDate(2024, 4, 1), 92.0}});
    prompts.Answer(mrOk, QStringLiteral("840 01.03.2024 (2)"));
    std::vector<TRateRepeat> repeats;
    EXPECT_EQ(EnsureRateUniqueIndex(&repeats), TRateIndexState::Repeats);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(repeats.size(), 2u);
    // Trimmed so that any padding of the code column does not matter to the comparison.
    EXPECT_EQ(repeats[1].Code.trimmed(), QStringLiteral("978"));
    EXPECT_EQ(repeats[1].Count, 3);
    // One line for each repeat, with code, date and number of rows, in the same order as the list.
    EXPECT_TRUE(RateRepeatsText(repeats).endsWith(QStringLiteral("\n840 01.03.2024 (2)\n978 01.03.2024 (3)")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS")), 6);
    // Told once a run.
    const size_t told = prompts.shown().size();
    // The state is still reported as Repeats, but the number of boxes shown must not grow.
    EXPECT_EQ(EnsureRateUniqueIndex(), TRateIndexState::Repeats);
    EXPECT_EQ(prompts.shown().size(), told);
    // Without the index the database takes a repeat; the date check still refuses it.
    TQuery insert;
    // Goes to the database by SQL, past the table and its handlers. 1 April had a single rate, so
    // this row is a new repeat, and it is stored: six rows become seven.
    insert.DatabaseName = QStringLiteral("XTEST");
    insert.SQL << QStringLiteral("INSERT INTO SPR_CURS (VAL, DATA, CURS) VALUES ('840', :dat, 93)");
    insert.ParamByName(QStringLiteral("dat")).SetAsDate(QDate(2024, 4, 1));
    insert.ExecSQL();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS")), 7);
}

INSTANTIATE_TEST_SUITE_P(Servers, RateTables, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Run only as a child of the test below: enters the USD rate for 01.03.2024 as the rate form
// does, posting when the other user has typed it too.
TEST(RateTwoUsersChild, DISABLED_EnterRate)
{
    // The parent test passes everything through the environment. The DISABLED_ prefix keeps this
    // body out of an ordinary run, where these variables would be empty.
    const QString file = qEnvironmentVariable("TRAMIN_RATE_DB");
    const QDir sync(qEnvironmentVariable("TRAMIN_RATE_SYNC"));
    const QString who = qEnvironmentVariable("TRAMIN_RATE_WHO");
    const bool firebird = qEnvironmentVariable("TRAMIN_RATE_DRIVER").startsWith(QStringLiteral("Firebird"));
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, file, qEnvironmentVariable("TRAMIN_RATE_DRIVER")));
    // Only the one that comes second is told.
    QuietPrompts prompts;
    TTblInfo info;
    DescribeRates(info, firebird ? 4 : 0, true);
    // DescribeRates fills in the database name of the fixture. The child has opened its own
    // connection, so the name is replaced before the table takes the description.
    info.Database = db.DatabaseName;
    TXTable table;
    table.SetTblInfo(info);
    MarkRateHandlers(table.TblInfo(), nullptr);
    TTfCom com;
    com.OnFieldValidate = RateDateValidate;
    com.HookTable(table);
    table.Open();
    QString outcome = QStringLiteral("stored");
    try {
        table.Append();
        table.FieldByName(QStringLiteral("VAL")).SetAsString(QStringLiteral("840"));
        table.FieldByName(QStringLiteral("DATA")).SetValue(QDate(2024, 3, 1));
        // Both values are above 91 and the earlier rate is 90.5, which is how the parent's last
        // query tells the new rows from the old one.
        table.FieldByName(QStringLiteral("CURS")).SetAsFloat(who == u"user0" ? 91.1 : 91.2);
        // The order matters: the mark is made after the date was set, and neither child posts
        // before seeing the other's mark. Both date checks therefore run while the date is still
        // free, and just the key in the database can refuse the second row.
        Mark(sync, who);
        ASSERT_TRUE(WaitForMark(sync, who == u"user0" ? QStringLiteral("user1") : QStringLiteral("user0")));
        table.Post();
    } catch (const std::exception& e) {
        // The table layer tells the database's refusal in a box and aborts.
        outcome = prompts.texts.isEmpty() ? QString::fromUtf8(e.what()) : prompts.texts.last();
    }
    // The parent looks for this prefix in the output, so the two must change together.
    printf("outcome: %s\n", outcome.toUtf8().constData());
}

// A type of its own lets the two-user test run on a longer list of drivers than the other tests of
// the fixture.
class RateTwoUsers : public ServerSkipping<RateTables> {};

TEST_P(RateTwoUsers, TwoUsersEnteringOneRateAtOnceStoreItOnce)
{
    MakeRates(true, {{QStringLiteral("840"), QDate(2024, 2, 1), 90.5}});
    // A new folder for each run, so no mark left by another run can let a child go early.
    TempFolder syncDir;
    std::vector<std::unique_ptr<QProcess>> children;
    // Both children are started before either is waited for. Each waits for the other's mark, so
    // running them one after the other would hold the first one up.
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_RATE_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_RATE_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_RATE_SYNC"), syncDir.Path());
        env.insert(QStringLiteral("TRAMIN_RATE_WHO"), QStringLiteral("user%1").arg(i));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same test program, narrowed by the filter to the one disabled test.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=RateTwoUsersChild.DISABLED_EnterRate"), QStringLiteral("--gtest_also_run_disabled_tests")});
        children.push_back(std::move(child));
    }
    QStringList outcomes;
    for (auto& child : children) {
        const QString out = QString::fromUtf8(FinishChild(*child, 240000));
        EXPECT_TRUE(ChildPassed(*child, out));
        const qsizetype at = out.indexOf(QStringLiteral("outcome: "));
        ASSERT_GE(at, 0) << out.toStdString();
        // Nine is the length of "outcome: ". The rest of that line is taken, and trimming removes
        // a carriage return if there is one.
        outcomes << out.mid(at + 9).section(u'\n', 0, 0).trimmed();
    }
    // Either child may come first, so the answers are sorted before they are compared.
    outcomes.sort();
    EXPECT_EQ(outcomes, QStringList({QStringLiteral("stored"), QString::fromUtf16(RateMsg::DateTaken)}))
        << outcomes.join(QStringLiteral(" | ")).toStdString();
    // Checks the stored rows as well as the answers: one of 91.1 and 91.2 is there, not both.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS WHERE VAL = '840' AND CURS > 91")), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, RateTwoUsers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         XTableDriverName);

}  // namespace
