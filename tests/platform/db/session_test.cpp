// Aliases, the session, connections on each driver, transactions and engine errors.

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/firebird_create.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "support/test_databases.h"
#include "driver_fixture.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Checks aliases and their file, connection errors, Firebird file creation, ODBC access,
// transactions and the SQLite driver's own text functions. Most tests begin with a
// TestInstallation, whose folder holds the databases, then open a connection by alias or through
// MakeTestDatabase and read it back with TQuery or TTable, which find it by DatabaseName. The
// DriverTest cases run on both drivers, while the others name the driver they are about. The
// SQLite text tests compute what they expect with QString or list it by hand, so database and
// program are held to one rule for case, order and matching.
TEST(AliasConfig, DefaultAliasIsCreatedOnFirstUseAndFileRoundTrips)
{
    TestInstallation inst;
    QStringList names;
    Session().GetAliasNames(names);
    ASSERT_TRUE(names.contains(QStringLiteral("TRAMIN")));
    EXPECT_EQ(Session().GetAliasDriverName(QStringLiteral("tramin")), QStringLiteral("STANDARD"));

    TDatabase* db = Session().OpenDatabase(QStringLiteral("TRAMIN"));
    EXPECT_TRUE(db->Connected());
    EXPECT_EQ(db->ServerKind(), 0);
    EXPECT_TRUE(QFile::exists(inst.File(QStringLiteral("tramin.db"))));
    db->Close();

    Session().AddAlias(QStringLiteral("FB1"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=server:/data/a.fdb"), QStringLiteral("USER NAME=SYSDBA")});
    Session().SaveConfigFile();
    // The alias is removed from memory after saving, so finding it again below proves that
    // SetInstallationDir read it from the file.
    Session().DeleteAlias(QStringLiteral("FB1"));
    Session().SetInstallationDir(inst.Path());
    QStringList params;
    // The alias and parameter names are asked for in lower case though they were stored in upper
    // case: lookup ignores case.
    Session().GetAliasParams(QStringLiteral("fb1"), params);
    EXPECT_EQ(ParamValue(params, QStringLiteral("server name")), QStringLiteral("server:/data/a.fdb"));
    EXPECT_EQ(DriverServerKind(Session().GetAliasDriverName(QStringLiteral("FB1"))), 4);
}

TEST(AliasConfig, ServerKindsOfDriverNames)
{
    const std::pair<const char*, int> cases[] = {{"STANDARD", 0}, {"INTRBASE", 4}, {"MSSQL", 3},
                                                 {"SYBASE", 5},   {"ORACLE", 7},   {"ODBC", 6}};
    for (const auto& [name, kind] : cases) EXPECT_EQ(DriverServerKind(QString::fromLatin1(name)), kind) << name;
}

TEST(Session, MissingAliasAndMissingFileGiveClearErrors)
{
    TestInstallation inst;
    try {
        Session().OpenDatabase(QStringLiteral("NOSUCH"));
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Псевдоним базы данных не найден: NOSUCH"));
    }
    // Two connections may carry the same DatabaseName while closed; it is the second Open that is
    // refused.
    TDatabase first, second;
    first.DatabaseName = second.DatabaseName = QStringLiteral("TRAMIN");
    first.Open();
    try {
        second.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Имя базы данных TRAMIN уже используется"));
    }
    // This alias has no CREATE=TRUE. SQLite by itself would make a new file on opening, so the
    // check below also makes sure that none was left behind.
    Session().AddAlias(QStringLiteral("GONE"), QStringLiteral("STANDARD"),
                       {QStringLiteral("PATH=") + inst.Path(), QStringLiteral("DATABASE NAME=gone.db")});
    EXPECT_THROW(Session().OpenDatabase(QStringLiteral("GONE")), EDBEngineError);
    EXPECT_FALSE(QFile::exists(inst.File(QStringLiteral("gone.db"))));

    Session().AddAlias(QStringLiteral("FBGONE"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + inst.File(QStringLiteral("gone.fdb"))});
    EXPECT_THROW(Session().OpenDatabase(QStringLiteral("FBGONE")), EDBEngineError);
}

TEST(Firebird, CreateRefusesAnExistingFile)
{
    TempFolder dir;
    const QString file = dir.File(QStringLiteral("a.fdb"));
    CreateFirebirdDatabase(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    EXPECT_TRUE(QFile::exists(file));
    // The first call made the file, so the second must throw and not overwrite it.
    EXPECT_THROW(CreateFirebirdDatabase(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")), EDBEngineError);
}

TEST(Firebird, PercentSignsInThePathAndLoginAreKept)
{
    TempFolder dir;
    // %1 and %4 are place markers to QString::arg, so a path or password holding them shows
    // whether they are ever taken as part of a format.
    const QString file = dir.File(QStringLiteral("db%4 %1.fdb"));
    CreateFirebirdDatabase(file, QStringLiteral("SYSDBA"), QStringLiteral("pa%1ss%4"));
    EXPECT_TRUE(QFile::exists(file));
    // This is the name that would result if the path's own %4 were filled in with 8192.
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("db8192 %1.fdb"))));
    try {
        // The file exists now, so this call must fail, and its message has to show the path with
        // the percent signs intact.
        CreateFirebirdDatabase(file, QStringLiteral("SYSDBA"), QStringLiteral("pa%1ss%4"));
        ADD_FAILURE();
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
}

TEST(Odbc, SqliteThroughOdbcRunsStatements)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::OdbcSqlite, inst.Path(), QStringLiteral("ODBCT"));
    db->Open();
    EXPECT_EQ(db->ServerKind(), 6);
    db->Execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
    TParams p;
    p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput).SetAsInteger(1);
    p.CreateParam(ftString, QStringLiteral("NAME"), ptInput).SetAsString(QStringLiteral("Иванов"));
    // Execute returns the number of rows affected, here the one inserted; the values are bound by
    // the names ID and NAME.
    EXPECT_EQ(db->Execute(QStringLiteral("INSERT INTO T VALUES (:ID, :NAME)"), &p), 1);
    TQuery q;
    q.DatabaseName = QStringLiteral("ODBCT");
    q.SQL = {QStringLiteral("SELECT NAME FROM T")};
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Иванов"));
    // The same query pointed at another database reads there.
    q.Close();
    q.DatabaseName = QStringLiteral("TRAMIN");
    EXPECT_THROW(q.Open(), EDBEngineError);  // no table T in the default database
    // Going back after the failed Open shows that the query is still usable and takes its
    // connection from the current name.
    q.DatabaseName = QStringLiteral("ODBCT");
    q.Open();
    EXPECT_FALSE(q.IsEmpty());

    // A table through ODBC is written by its primary key, with the same check of changes.
    TTable t;
    t.DatabaseName = QStringLiteral("ODBCT");
    t.TableName = QStringLiteral("T");
    t.Open();
    ASSERT_TRUE(t.CanModify());
    t.Edit();
    t.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Петров"));
    t.Post();
    // This write goes around t, which still remembers the name it posted itself.
    db->Execute(QStringLiteral("UPDATE T SET NAME = 'Сидоров'"));
    t.Edit();
    t.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Козлов"));
    // The row was read as Петров but now holds Сидоров, so the check against the old value finds
    // no match and Post must throw instead of overwriting.
    EXPECT_THROW(t.Post(), EDBEngineError);
    // Cancel ends the edit that the failed Post left open, so that Refresh can read the row anew.
    t.Cancel();
    t.Refresh();
    EXPECT_EQ(t.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Сидоров"));
}

TEST_P(DriverTest, RollbackAfterFailedStatementRestoresEverything)
{
    TDatabase& db = Db();
    const QString t = UniqueTestName(QStringLiteral("TR"));
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))").arg(t));
    db.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'a')").arg(t));
    db.StartTransaction();
    EXPECT_TRUE(db.InTransaction());
    db.Execute(QStringLiteral("INSERT INTO %1 VALUES (2, 'b')").arg(t));
    db.Execute(QStringLiteral("UPDATE %1 SET NAME = 'z' WHERE ID = 1").arg(t));
    try {
        // Key 1 is taken, so this statement fails within the transaction; the two before it
        // succeeded and stay pending until the rollback.
        db.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'dup')").arg(t));
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), DbiErr::KeyViol);
        EXPECT_TRUE(e.Statement().contains(QStringLiteral("dup")));
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Нарушение уникальности ключа")));
    }
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, NAME FROM %1").arg(t)};
    q.Open();
    // One row named 'a' means that both the insert of row 2 and the update to 'z' were undone.
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("a"));
}

TEST_P(DriverTest, SyntaxErrorCarriesStatementAndServerText)
{
    TDatabase& db = Db();
    try {
        db.Execute(QStringLiteral("SELEC nothing"));
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Statement(), QStringLiteral("SELEC nothing"));
        // An assertion that stops the test, since Errors(0) below needs at least one entry.
        ASSERT_EQ(e.ErrorCount(), 1);
        EXPECT_FALSE(e.Errors(0).Message.isEmpty());
    }
}

TEST_P(DriverTest, ConnectionRefusesOtherThreads)
{
    TDatabase& db = Db();
    bool refused = false;
    QThread* thread = QThread::create([&] {
        try {
            // No such table is made here, but the refusal has to come first: refused is set by the
            // text about another thread, which an error about the table would not contain.
            db.Execute(QStringLiteral("DELETE FROM NOTHING_HERE"));
        } catch (const EDatabaseError& e) {
            refused = e.Message().contains(QStringLiteral("другому потоку"));
        }
    });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_TRUE(refused);
}

// Runs the DriverTest cases above once for each driver; without it they would be registered with
// no parameters to run on.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverTest, kBothDrivers, DriverTestName);

TEST(Sqlite, CyrillicCaseFunctionsCollationAndLargeTablesFetchedOnDemand)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("BIG"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE N (ID INT PRIMARY KEY, NAME VARCHAR(20) COLLATE UNICODE_NOCASE)"));
    db->Execute(QStringLiteral("INSERT INTO N VALUES (1, 'ёлка'), (2, 'Ёлка'), (3, 'ЯЩИК')"));
    TQuery q;
    q.DatabaseName = QStringLiteral("BIG");
    // The column's collation ignores case, so 'ЁЛКА' finds rows 1 and 2. SQLite's built-in UPPER
    // and LOWER change ASCII letters alone, so the Cyrillic results show that the driver's own
    // functions are in use.
    q.SQL = {QStringLiteral("SELECT UPPER(NAME) AS U, LOWER(NAME) AS L FROM N WHERE NAME = 'ЁЛКА' ORDER BY ID")};
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("U")).AsString(), QStringLiteral("ЁЛКА"));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("L")).AsString(), QStringLiteral("ёлка"));
    q.Close();

    db->StartTransaction();
    db->Execute(QStringLiteral("CREATE TABLE BIGT (ID INT PRIMARY KEY, V INT)"));
    // The recursion adds 1 while x is below 200000, so it yields 1 to 200000, and V starts out
    // equal to ID.
    db->Execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000) "
                               "INSERT INTO BIGT SELECT x, x FROM c"));
    db->Commit();
    TTable t;
    t.DatabaseName = QStringLiteral("BIG");
    t.TableName = QStringLiteral("BIGT");
    t.Open();
    EXPECT_LT(t.RecordsFetched(), 10);
    // The full count must come without reading the rows, which is why RecordsFetched is checked
    // both before and after it.
    EXPECT_EQ(t.RecordCount(), 200000);
    EXPECT_LT(t.RecordsFetched(), 10);
    // Another user's change is seen by this connection while the cursor is still open.
    t.Edit();
    t.FieldByName(QStringLiteral("V")).SetAsInteger(-1);
    t.Post();
    // Execute runs on the connection that t is reading from, and must change its row although the
    // table is far from fully fetched.
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE BIGT SET V = 5 WHERE ID = 2")), 1);
    t.Last();
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 200000);
}

TEST(Sqlite, TheCollationAndTheCaseFunctionsTakeEveryCharacterAsTheProgramDoes)
{
    // SQLite's own conversion to UTF-16 makes U+FFFE and U+FFFF into U+FFFD; the record
    // matcher compares them apart, and so do the collation and the case functions. A text
    // reads back as the driver reads it, on every row alike.
    const QString nonChar(QChar(0xFFFF)), otherNonChar(QChar(0xFFFE)), replacement(QChar(0xFFFD));
    // The texts come close to one another on purpose: some differ in case and in the final special
    // character, and two have 600 equal letters before the difference. A text's position in the
    // list is also its ID in the table.
    const QStringList texts{replacement,
                            nonChar,
                            otherNonChar,
                            QStringLiteral("a") + nonChar,
                            QStringLiteral("A") + replacement,
                            QStringLiteral("ёж"),
                            QStringLiteral("ЁЖ") + nonChar,
                            QString(600, u'я') + nonChar,
                            QString(600, u'Я') + replacement,
                            QStringLiteral("cfg_Nxoz"),
                            QStringLiteral("KFG_gkflag [1]~z@"),
                            QString(70, u'q')};
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("NC"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, NAME VARCHAR(700))"));
    for (qsizetype i = 0; i < texts.size(); ++i)
        db->Execute(QStringLiteral("INSERT INTO T VALUES (%1, '%2')").arg(i).arg(texts[i]));
    std::vector<int> expected(size_t(texts.size()));
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = int(i);
    // The stable sort leaves equal texts in ID order, as ORDER BY ..., ID does. Texts 3 and 4 are
    // equal but for case up to U+FFFF against U+FFFD, so 4 comes before 3; if both ended in U+FFFD
    // they would tie and come out as 3, 4.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return QString::compare(texts[a], texts[b], Qt::CaseInsensitive) < 0;
    });
    TQuery q;
    q.DatabaseName = QStringLiteral("NC");
    q.SQL = {QStringLiteral("SELECT ID, NAME, UPPER(NAME) AS U, LOWER(NAME) AS L FROM T ORDER BY NAME COLLATE UNICODE_NOCASE, ID")};
    q.Open();
    std::vector<int> order;
    for (; !q.Eof(); q.Next()) {
        const int id = q.FieldByName(QStringLiteral("ID")).AsInteger();
        order.push_back(id);
        // Takes its text by value because replace changes it in place. Case is converted first and
        // the special characters mapped after, so the expected value is what the driver gives on
        // reading.
        const auto read = [&](QString t) {
            return t.replace(nonChar, replacement).replace(otherNonChar, replacement);
        };
        EXPECT_EQ(q.FieldByName(QStringLiteral("NAME")).AsString(), read(texts[id])) << id;
        EXPECT_EQ(q.FieldByName(QStringLiteral("U")).AsString(), read(texts[id].toUpper())) << id;
        EXPECT_EQ(q.FieldByName(QStringLiteral("L")).AsString(), read(texts[id].toLower())) << id;
    }
    EXPECT_EQ(order, expected);
    q.Close();
    // A comparison with a literal, as a condition's SQL makes it.
    q.SQL = {QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE NAME COLLATE UNICODE_NOCASE <= '%1'").arg(replacement)};
    q.Open();
    int below = 0;
    // Ten of the twelve texts are counted, U+FFFD itself among them; U+FFFE and U+FFFF sort above
    // it. If those two were turned into U+FFFD, the query would count 12.
    for (const QString& t : texts) below += QString::compare(t, replacement, Qt::CaseInsensitive) <= 0;
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), below);
}

TEST(Sqlite, ShortTextsReadRowAfterRowAreTheTextsStoredInEachRow)
{
    // A short text read again shares the string made the first time it was read: every row
    // still gives its own text, whatever texts came before it (texts that differ in their last
    // byte or in their length alone, the longest that are shared and the shortest that are not,
    // texts SQLite's own conversion reads, a NULL, an empty text), and two cursors reading at
    // once each give their own rows.
    const QStringList kinds{QStringLiteral("2024-01-05"),
                            QStringLiteral("2024-01-06"),
                            QStringLiteral("2024-01-0"),
                            QStringLiteral("2024-01-05 "),
                            QStringLiteral("a"),
                            QStringLiteral("b"),
                            QString(),
                            QStringLiteral(""),
                            QStringLiteral("шт"),
                            QStringLiteral("шт."),
                            QStringLiteral("Ёлка"),
                            QString(22, u'x'),
                            QString(21, u'x') + u'y',
                            QString(23, u'x'),
                            QString(11, u'ж'),
                            QString(10, u'ж') + u'з',
                            QStringLiteral("z") + QChar(0xFFFF)};
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("ST"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, S VARCHAR(40))"));
    QStringList stored;
    db->StartTransaction();
    // The query runs on the connection's own handle, so its inserts belong to the transaction just
    // started, and one prepared statement serves all 3000 rows.
    QSqlQuery insert(db->Handle());
    insert.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?)"));
    // Rows divisible by 3 get a numbered text, the rest kinds[(i * 7) % 17]: row 1 takes index 7,
    // the empty text, and row 2 index 14, eleven 'ж'. As 7 and 17 share no factor, the steps reach
    // every kind.
    for (int i = 0; i < 3000; ++i) {
        // Every kind in turn, and between them texts of their own, many more than are kept.
        QString text = i % 3 ? kinds[(i * 7) % kinds.size()] : QStringLiteral("код %1").arg(i % 700);
        insert.bindValue(0, i);
        // A null QString is bound as a null variant of string type, so the row holds NULL and not
        // an empty text.
        insert.bindValue(1, text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
        ASSERT_TRUE(insert.exec()) << qPrintable(insert.lastError().text());
        // Keeps what reading should return, with U+FFFF read back as U+FFFD. A null QString equals
        // an empty one, so NULL rows can be compared the same way.
        stored << text.replace(QChar(0xFFFF), QChar(0xFFFD));
    }
    db->Commit();
    TTable a, b;
    for (TTable* t : {&a, &b}) {
        t->DatabaseName = QStringLiteral("ST");
        t->TableName = QStringLiteral("T");
        // Ordering by ID makes a row's position equal its ID, which the index arithmetic below
        // relies on.
        t->SetIndexFieldNames(QStringLiteral("ID"));
        t->Open();
    }
    // The second cursor reads from the end, the first from the top, in turns.
    b.Last();
    // At step i the first cursor is on row i and the second on row 2999 - i. They pass each other
    // midway, so in the end both have read every row.
    for (int i = 0; i < 3000; ++i, a.Next(), b.Prior()) {
        ASSERT_FALSE(a.Eof());
        ASSERT_FALSE(b.Bof());
        const int j = 2999 - i;
        EXPECT_EQ(a.FieldByName(QStringLiteral("ID")).AsInteger(), i);
        EXPECT_EQ(b.FieldByName(QStringLiteral("ID")).AsInteger(), j);
        EXPECT_EQ(a.FieldByName(QStringLiteral("S")).AsString(), stored[i]) << i;
        EXPECT_EQ(b.FieldByName(QStringLiteral("S")).AsString(), stored[j]) << j;
    }
    // A text changed where it was read changes that row alone.
    a.First();
    a.Next();
    a.Next();
    // The first character is replaced below, which needs a text that is not empty.
    ASSERT_FALSE(stored[2].isEmpty());
    a.Edit();
    QString text = a.FieldByName(QStringLiteral("S")).AsString();
    text[0] = u'Щ';
    a.FieldByName(QStringLiteral("S")).SetAsString(text);
    a.Post();
    for (b.First(); !b.Eof(); b.Next()) {
        const int id = b.FieldByName(QStringLiteral("ID")).AsInteger();
        // Other rows hold the same text as row 2, for example row 19, where 19 * 7 % 17 is also
        // 14. They must keep the old text: the edit may not reach a string they share.
        if (id != 2 && stored[id] == stored[2]) {
            EXPECT_EQ(b.FieldByName(QStringLiteral("S")).AsString(), stored[2]) << id;
        }
    }
    EXPECT_EQ(a.FieldByName(QStringLiteral("S")).AsString(), text);
}

TEST(Sqlite, LikeMatchesAsSqlitesOwnOnEveryCharacterAsStored)
{
    const QString nonChar(QChar(0xFFFF)), replacement(QChar(0xFFFD));
    // One LIKE comparison and its result, 1 or 0 as SQL returns it.
    struct Case {
        QString text;
        QString pattern;
        QString escape;  // none when empty
        int matches;
    };
    // Where an escape is given, "50\\%" is the pattern 50\% and matches a real percent sign, so
    // "50%" passes and "500" does not. Without an escape, "a__" asks for exactly three characters,
    // which "ab" lacks.
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("a%"), {}, 1},
        {QStringLiteral("ABC"), QStringLiteral("a_c"), {}, 1},  // letters of ASCII in either case
        {QStringLiteral("Ёж"), QStringLiteral("ё%"), {}, 0},    // others as they are (UPPER serves)
        {QStringLiteral("abc"), QStringLiteral("%b%"), {}, 1},
        {QStringLiteral("abc"), QStringLiteral("%d%"), {}, 0},
        {QStringLiteral("aXbXc"), QStringLiteral("a%b%c"), {}, 1},
        {QStringLiteral("ab"), QStringLiteral("a__"), {}, 0},
        {QStringLiteral(""), QStringLiteral("%"), {}, 1},
        {QStringLiteral("50%"), QStringLiteral("50\\%"), QStringLiteral("\\"), 1},
        {QStringLiteral("500"), QStringLiteral("50\\%"), QStringLiteral("\\"), 0},
        {QStringLiteral("a_b"), QStringLiteral("a\\_b"), QStringLiteral("\\"), 1},
        {QStringLiteral("axb"), QStringLiteral("a\\_b"), QStringLiteral("\\"), 0},
        {QStringLiteral("a\\"), QStringLiteral("a\\"), QStringLiteral("\\"), 0},  // an escape with nothing after it
        {QStringLiteral("😀x"), QStringLiteral("_x"), {}, 1},  // one character beyond the 16-bit plane
        {QStringLiteral("x") + nonChar, QStringLiteral("%") + replacement, {}, 0},
        {QStringLiteral("x") + nonChar, QStringLiteral("%") + nonChar, {}, 1},
        {replacement, nonChar, {}, 0},
    };
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("LK"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, TXT VARCHAR(20), PAT VARCHAR(20), ESC VARCHAR(2))"));
    // The three texts go in with a single arg call, which does not search inserted text for
    // markers again, so percent signs in a pattern are left alone. %4 stands without quotes
    // because its value is either NULL or already quoted.
    for (size_t i = 0; i < std::size(cases); ++i)
        db->Execute(QStringLiteral("INSERT INTO T VALUES (%1, '%2', '%3', %4)")
                        .arg(i)
                        .arg(cases[i].text, cases[i].pattern,
                             cases[i].escape.isEmpty() ? QStringLiteral("NULL") : u'\'' + cases[i].escape + u'\''));
    TQuery q;
    q.DatabaseName = QStringLiteral("LK");
    // Text and pattern both come from the row, so the pattern changes from one row to the next.
    // Rows with a NULL escape use the form without ESCAPE.
    q.SQL = {QStringLiteral("SELECT ID, CASE WHEN ESC IS NULL THEN TXT LIKE PAT ELSE TXT LIKE PAT ESCAPE ESC END AS M "
                            "FROM T ORDER BY ID")};
    q.Open();
    // Rows come back in ID order, the order of cases, so the two are walked side by side.
    for (const Case& c : cases) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName(QStringLiteral("M")).AsInteger(), c.matches) << c.text.toStdString() << " LIKE "
                                                                             << c.pattern.toStdString();
        q.Next();
    }
    q.Close();
    // An escape must be a single character, so two of them have to raise an error.
    q.SQL = {QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy' AS M")};
    EXPECT_THROW(q.Open(), Exception);
}

// A pattern given as a value is decoded once for the rows of a run: the same statement run
// again with other patterns, and a literal pattern, match by the pattern of their own run.
TEST(Sqlite, LikeOfAPatternGivenAsAValueMatchesByThePatternOfEachRun)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("LKP"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, TXT VARCHAR(20))"));
    const QStringList texts{QStringLiteral("abc"), QStringLiteral("Abd"), QStringLiteral("xbz"), QStringLiteral("Ёлка"),
                            QStringLiteral("ёлка"), QStringLiteral("😀b"), QStringLiteral("")};
    for (int i = 0; i < texts.size(); ++i)
        db->Execute(QStringLiteral("INSERT INTO T VALUES (%1, '%2')").arg(i).arg(texts[i]));
    // The counts follow from the texts: "a%" takes abc and Abd, "%b%" also xbz and the emoji text,
    // "_b" the emoji text alone, and "%" all seven with the empty one. "a%" comes twice, with
    // other patterns between, so a pattern left over from an earlier run would give a wrong count.
    const std::pair<QString, int> runs[] = {{QStringLiteral("a%"), 2},  {QStringLiteral("%b%"), 4},
                                            {QStringLiteral("Ё%"), 1},  {QStringLiteral("_b"), 1},
                                            {QStringLiteral("%"), 7},   {QStringLiteral("a%"), 2},
                                            {QStringLiteral("zz"), 0}};
    TQuery q;
    q.DatabaseName = QStringLiteral("LKP");
    q.SQL = {QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE TXT LIKE :pat")};
    // The SQL text stays the same throughout; the parameter changes while the query is closed, and
    // Open runs it again.
    for (const auto& [pattern, count] : runs) {
        q.ParamByName(QStringLiteral("pat")).SetAsString(pattern);
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), count) << pattern.toStdString();
        q.Close();
    }
    // Here b must be followed by exactly one character: abc, Abd and xbz fit, while the emoji text
    // ends in b.
    q.SQL = {QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE TXT LIKE '%b_'")};
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 3);
}

TEST(Sqlite, ReopeningATableSeesIndexesAndColumnsThatAnotherConnectionAdded)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("CAT"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, A INT)"));
    TTable t;
    t.DatabaseName = QStringLiteral("CAT");
    t.TableName = QStringLiteral("T");
    t.Open();
    EXPECT_EQ(t.FieldDefs().Count(), 2);
    EXPECT_EQ(t.IndexDefs().Find(QStringLiteral("T_A")), nullptr);
    // In SQLite a column declared INTEGER PRIMARY KEY is the row's own number and is filled in
    // when left out, hence the auto-increment type.
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).DataType(), ftAutoInc);
    t.Close();

    // Another program changes the structure through its own connection.
    {
        // The raw connection bypasses db, which stays open and is told nothing of the change.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cat-other"));
        other.setDatabaseName(inst.File(QStringLiteral("CAT.db")));
        ASSERT_TRUE(other.open()) << qUtf8Printable(other.lastError().text());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE INDEX T_A ON T (A)")));
        // SQLite accepts a new NOT NULL column only with a default that is not NULL, hence DEFAULT
        // 0.
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE T ADD COLUMN B INT NOT NULL DEFAULT 0")));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cat-other"));

    // Opening the table again must read its structure afresh: a list kept from the first Open
    // would still show two columns and no T_A.
    t.Open();
    EXPECT_EQ(t.FieldDefs().Count(), 3);
    ASSERT_NE(t.IndexDefs().Find(QStringLiteral("T_A")), nullptr);
    // NOT NULL on the new column has to come through as Required.
    EXPECT_TRUE(t.FieldDefs().Items(t.FieldDefs().IndexOf(QStringLiteral("B"))).Required);
}
