/*
 * Checks the parameter database's reads and writes against the rows they leave in X_VALUE. Most
 * tests share a pattern: rows laid by AddRow around 15 June 2001, a read or write through cfg or a
 * TConfigWriteBatch, then Rows compared as text. Values are cached in the TDescript records, so a
 * test that changes rows by SQL moves the counter or sets NoCache where the next read has to see
 * them. Further tests cover version numbers, table structure, locks held by another connection and
 * two writers in threads.
 */
#include "config_db_fixture.h"

#include "common/config_params.h"
#include "config/store_environment.h"
#include "configdb/config_write_batch.h"
#include "platform/base/sysutils.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <atomic>
#include <barrier>
#include <functional>
#include <thread>

namespace {

TEST_P(ConfigDBTest, AFreshInstallationGetsItsTablesAndLoads)
{
    // The table dictionary starts empty, so this load itself has to provide the tables and enter
    // them under the aliases CFGDB_VAL and CFGDB_DSC.
    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    EXPECT_NE(GetTblMan()->FindItem(QStringLiteral("CFGDB_VAL")), nullptr);
    EXPECT_NE(GetTblMan()->FindItem(QStringLiteral("CFGDB_DSC")), nullptr);
    EXPECT_EQ(cfg->ChangeCount, 1);
    EXPECT_TRUE(cfg->CommonQuery->Prepared());
    // Already loaded: nothing happens.
    EXPECT_TRUE(Load());
    EXPECT_EQ(cfg->ChangeCount, 1);
}

TEST_P(ConfigDBTest, TheValueTableGetsAnIndexOnTheFoldedCode)
{
    // Asks the server's own catalogue, so the index is counted as the server knows it; the two
    // kinds of server keep it in different system tables.
    auto indexCount = [&] {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << (db->ServerKind() == skInterBase
                      ? QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'X_VALUE_OBOZ_UP'")
                      : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'X_VALUE_OBOZ_UP'"));
        q.Open();
        return q.Fields()[0].AsInteger();
    };
    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    EXPECT_EQ(indexCount(), 1);
    if (db->ServerKind() == skLocal) {
        // The read's own condition finds its rows through the index.
        QSqlQuery plan(db->Handle());
        // The condition comes from CfgCodeCond and is not spelled out here, because SQLite uses an
        // index on an expression only where the query has the same expression.
        ASSERT_TRUE(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT XVALUE FROM X_VALUE WHERE ") +
                                 CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"))));
        plan.bindValue(0, QStringLiteral("kfg_x"));
        ASSERT_TRUE(plan.exec());
        // The last column of a plan row is its description, in which SQLite names the index it
        // uses.
        QString text;
        while (plan.next()) text += plan.value(plan.record().count() - 1).toString();
        EXPECT_TRUE(text.contains(QStringLiteral("X_VALUE_OBOZ_UP"))) << text.toStdString();
    }

    // An X_VALUE made without it gets it when the parameter database opens it.
    cfg.reset();
    // The table stays and its index goes, so the index can come back only if the load looks for it
    // apart from making the table.
    Exec(QStringLiteral("DROP INDEX X_VALUE_OBOZ_UP"));
    EXPECT_EQ(indexCount(), 0);
    cfg = std::make_unique<TConfigDB>();
    // The new object needs the fixed day again. The fixture's previous is left as it was, since
    // TearDown restores the pointer from before SetUp.
    cfg->Today = &FixedToday;
    SetConfigDB(cfg.get());
    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    EXPECT_EQ(indexCount(), 1);
}

// stored is the text in X_VALUE and expected the value read as its kind, turned back to text by
// the switch in the test, so one list serves the five kinds.
struct KindCase {
    int kind;
    const char* stored;
    const char* expected;  // the value's text
};

TEST_P(ConfigDBTest, StoredTextsReadByKind)
{
    ASSERT_TRUE(Load());
    // A text that does not fit its kind gives a fixed value and no error: abc reads as 0 and
    // nodate as -693594. Booleans take True and Tak as true but 1 as false, and reals take a comma
    // or a point. 20000101 gives 36526, the day number counted from 30 December 1899.
    const KindCase cases[] = {
        {ckInteger, "12", "12"},      {ckInteger, "-5", "-5"},        {ckInteger, "12 ", "12"},
        {ckInteger, "abc", "0"},      {ckInteger, "", "0"},            {ckReal, "3,5", "3.5"},
        {ckReal, "3.5", "3.5"},       {ckBoolean, "True", "1"},        {ckBoolean, "Tak", "1"},
        {ckBoolean, "1", "0"},        {ckBoolean, "False", "0"},       {ckBoolean, "", "0"},
        {ckDate, "20000101", "36526"}, {ckDate, "nodate", "-693594"}, {ckString, "O'Brien", "O'Brien"},
    };
    int n = 0;
    for (const KindCase& c : cases) {
        // A code of its own for each case, so that no earlier row or cached value can answer.
        const QString code = QStringLiteral("cfg_k%1").arg(n++);
        AddRow(code, QStringLiteral("IVANOV"), QString(), QString(), QString::fromUtf8(c.stored));
        TDescript d(code, QStringLiteral("x"), c.kind, false, QString());
        QString text;
        switch (c.kind) {
        // v starts at -1, so a read that left it alone would not pass for the 0 expected of abc.
        case ckInteger: { int v = -1; cfg->ReadInt(d, v); text = QString::number(v); break; }
        case ckReal: { double v = 0; cfg->ReadFloat(d, v); text = QString::number(v); break; }
        case ckBoolean: { bool v = false; cfg->ReadBool(d, v); text = QString::number(int(v)); break; }
        case ckDate: { double v = 0; cfg->ReadDate(d, v); text = QString::number(v, 'f', 0); break; }
        default: cfg->ReadStr(d, text); break;
        }
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << "stored '" << c.stored << "' kind " << c.kind;
    }
}

// The parameter database's writes and reads, which users on different computers share: on
// the server too.
class ConfigDBSharedTest : public ServerSkipping<ConfigDBTest> {};

TEST_P(ConfigDBSharedTest, ValuesWrittenByKindReadBack)
{
    ASSERT_TRUE(Load());
    TDescript i(QStringLiteral("cfg_i"), QStringLiteral("i"), ckInteger, false, QStringLiteral("0"));
    TDescript r(QStringLiteral("cfg_r"), QStringLiteral("r"), ckReal, false, QStringLiteral("0.0"));
    // A default is written as 01.01.2000 while a row stores a date as 20240229; the reads have to
    // understand both forms.
    TDescript dt(QStringLiteral("cfg_d"), QStringLiteral("d"), ckDate, false, QStringLiteral("01.01.2000"));
    TDescript b(QStringLiteral("cfg_b"), QStringLiteral("b"), ckBoolean, false, QStringLiteral("False"));
    // The quote in this code and the one in the value below must come back unchanged, which holds
    // when they are bound as parameters and fails when they are pasted into the statement's text.
    TDescript s(QStringLiteral("cfg_s'x"), QStringLiteral("s"), ckString, false, QString());
    // Defaults before any row.
    double day = 0;
    cfg->ReadDate(dt, day);
    EXPECT_EQ(day, EncodeDate(2000, 1, 1).Val);
    ASSERT_TRUE(cfg->WriteInt(i, -42));
    ASSERT_TRUE(cfg->WriteFloat(r, 2.25));
    ASSERT_TRUE(cfg->WriteDate(dt, EncodeDate(2024, 2, 29).Val));
    ASSERT_TRUE(cfg->WriteBool(b, true));
    ASSERT_TRUE(cfg->WriteStr(s, QStringLiteral("it's ; DROP TABLE X_VALUE")));
    // With no rows to bound it, the new row covers 1900-01-01..2095-12-07.
    EXPECT_EQ(Rows(QStringLiteral("cfg_d")), QStringList{QStringLiteral("1900-01-01..2095-12-07=20240229")});
    // Moving the counter makes the reads go to the table, so the comparison is with what was
    // stored and not with what the records may have kept from the writes.
    cfg->IncConfigChangeCount();
    int iv = 0;
    double rv = 0, dv = 0;
    bool bv = false;
    QString sv;
    cfg->ReadInt(i, iv);
    cfg->ReadFloat(r, rv);
    cfg->ReadDate(dt, dv);
    cfg->ReadBool(b, bv);
    cfg->ReadStr(s, sv);
    EXPECT_EQ(iv, -42);
    EXPECT_EQ(rv, 2.25);
    EXPECT_EQ(dv, EncodeDate(2024, 2, 29).Val);
    EXPECT_TRUE(bv);
    EXPECT_EQ(sv, QStringLiteral("it's ; DROP TABLE X_VALUE"));
}

// before holds the rows laid down and after the rows expected once "new" is written on 15 June
// 2001, in the form and order that Rows gives. An empty date stands for NULL, an open end.
struct RangeCase {
    const char* name;
    std::vector<std::array<const char*, 3>> before;  // begin, end, value
    std::vector<const char*> after;
};

TEST_P(ConfigDBTest, WritesKeepOrFillTheRangeAroundToday)
{
    ASSERT_TRUE(Load());
    // In the gap case the past row ends 2001-03-31 and the next starts 2002-01-01, so the new row
    // takes the days between them, 2001-04-01..2001-12-31. A single current row keeps its dates
    // and changes its value. Two current rows with the same start are deleted and one is put in
    // their place.
    const RangeCase cases[] = {
        {"no rows", {}, {"1900-01-01..2095-12-07=new"}},
        {"gap between past and future",
         {{"2000-01-01", "2001-03-31", "old"}, {"2002-01-01", "2095-12-07", "later"}},
         {"2000-01-01..2001-03-31=old", "2001-04-01..2001-12-31=new", "2002-01-01..2095-12-07=later"}},
        {"current replaced in place",
         {{"2001-01-01", "2001-12-31", "cur"}, {"2002-01-01", "2002-12-31", "next"}},
         {"2001-01-01..2001-12-31=new", "2002-01-01..2002-12-31=next"}},
        {"open current row keeps its open ends, other rows untouched",
         {{"", "", "cur"}, {"2003-01-01", "2003-12-31", "future"}},
         {"NULL..NULL=new", "2003-01-01..2003-12-31=future"}},
        {"rows sharing a start become one",
         {{"2001-01-01", "2001-12-31", "a"}, {"2001-01-01", "2001-12-31", "b"}},
         {"2001-01-01..2001-12-31=new"}},
        {"same text writes nothing", {{"2001-01-01", "2001-12-31", "new"}}, {"2001-01-01..2001-12-31=new"}},
    };
    // Alone, and inside a caller's transaction (where the statements run on the connection
    // itself): the same rows either way.
    int n = 0;
    for (const bool callerTransaction : {false, true}) {
        for (const RangeCase& c : cases) {
            // n runs on through both passes, so the second pass does not meet the rows the first
            // one wrote.
            const QString code = QStringLiteral("cfg_w%1").arg(n++);
            const std::string name = std::string(c.name) + (callerTransaction ? " (in a transaction)" : "");
            for (const auto& r : c.before)
                AddRow(code, QStringLiteral("IVANOV"), QString::fromUtf8(r[0]), QString::fromUtf8(r[1]),
                       QString::fromUtf8(r[2]));
            TDescript d(code, QStringLiteral("x"), ckString, false, QString());
            // AddRow has already run outside the transaction; the write and the read after it
            // happen inside.
            if (callerTransaction) db->StartTransaction();
            EXPECT_TRUE(cfg->WriteStr(d, QStringLiteral("new"))) << name;
            QString read;
            // The read goes to the table while the caller's transaction is still open, so it must
            // see that transaction's own uncommitted row.
            cfg->IncConfigChangeCount();
            cfg->ReadStr(d, read);
            EXPECT_EQ(read, QStringLiteral("new")) << name;
            if (callerTransaction) db->Commit();
            QStringList expected;
            for (const char* a : c.after) expected << QString::fromUtf8(a);
            EXPECT_EQ(Rows(code), expected) << name;
        }
    }
}

// A batch's held read in the caller's transaction (SQLite's holds the write lock from its
// start) gives each record the value a read gives, and the batch's write then leaves the rows a
// batch without it leaves. A record whose rows only are read keeps its value; a private record
// written for another operator than the reads' one is left to the usual read.
TEST_P(ConfigDBTest, AHeldReadGivesWhatAReadGivesAndTheBatchWritesAsWithoutIt)
{
    ASSERT_TRUE(Load());
    // A case names no expected rows: they are laid twice under two codes, one written with a held
    // read and one without, and the two outcomes are compared.
    struct HeldCase {
        const char* name;
        bool isPrivate;
        std::vector<std::array<const char*, 4>> rows;  // operator (null: NULL), begin, end, value
    };
    // For 15 June 2001 the second case reads cur. Of two current rows narrow wins over the one
    // open at both ends. A row with a NULL operator does not answer for a private parameter, which
    // then reads its default.
    const HeldCase cases[] = {
        {"no rows", false, {}},
        {"past, current and future rows",
         false,
         {{"IVANOV", "2000-01-01", "2001-03-31", "old"},
          {"IVANOV", "2001-04-01", "2001-12-31", "cur"},
          {"IVANOV", "2002-01-01", "", "later"}}},
        {"a gap around today", false, {{"IVANOV", "2000-01-01", "2001-03-31", "old"}, {"IVANOV", "2002-01-01", "", "later"}}},
        {"two current rows", false, {{"A", "", "", "wide"}, {"B", "2001-01-01", "2001-12-31", "narrow"}}},
        {"rows sharing a start", false, {{"A", "2001-01-01", "2001-12-31", "a"}, {"B", "2001-01-01", "2001-12-31", "b"}}},
        {"the value stored already", false, {{"IVANOV", "", "", "new"}}},
        {"the operator's own row and another's", true, {{"PETROV", "", "", "petrov's"}, {"IVANOV", "2001-01-01", "", "mine"}}},
        {"nobody's row is not the operator's", true, {{nullptr, "", "", "nobody's"}}},
    };
    // On the other driver ReadHeld returns false and the batch reads as usual; the rows left must
    // agree there too.
    const bool held = db->ServerKind() == skLocal;
    int n = 0;
    for (const HeldCase& c : cases) {
        const QString heldCode = QStringLiteral("cfg_held%1").arg(n), plainCode = QStringLiteral("cfg_plain%1").arg(n);
        ++n;
        for (const QString& code : {heldCode, plainCode})
            for (const auto& r : c.rows)
                AddRow(code, r[0] ? QString::fromUtf8(r[0]) : QString(), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                       QString::fromUtf8(r[3]));
        TDescript withHeld(heldCode, QStringLiteral("x"), ckString, c.isPrivate, QStringLiteral("default"));
        TDescript rowsOnly(plainCode, QStringLiteral("x"), ckString, c.isPrivate, QStringLiteral("default"));
        TDescript plain(plainCode, QStringLiteral("x"), ckString, c.isPrivate, QStringLiteral("default"));
        // A marker that is neither the default nor a stored value. The second list of ReadHeld has
        // its rows read, but ValueText must stay as it was.
        rowsOnly.ValueText = QStringLiteral("untouched");
        // The held read needs the caller's transaction, so that nobody changes the rows between
        // that read and the batch's write.
        db->StartTransaction();
        QString read;
        // Read the usual way under the twin code, this is the yardstick for the held value below.
        cfg->ReadValue(plain, read);
        TConfigWriteBatch batch(*cfg);
        EXPECT_EQ(batch.ReadHeld({&withHeld}, {&rowsOnly}), held) << c.name;
        if (held) EXPECT_EQ(withHeld.ValueText, read) << c.name;
        EXPECT_EQ(rowsOnly.ValueText, QStringLiteral("untouched")) << c.name;
        batch.AddStr(withHeld, QStringLiteral("new"));
        EXPECT_TRUE(batch.Execute()) << c.name;
        TConfigWriteBatch without(*cfg);
        without.AddStr(plain, QStringLiteral("new"));
        EXPECT_TRUE(without.Execute()) << c.name;
        db->Commit();
        // Dates, values and the number of rows must agree; Rows does not show the operator.
        EXPECT_EQ(Rows(heldCode), Rows(plainCode)) << c.name;
    }
    // Two records read together, each with rows of its own, both written: each takes its own
    // value and each write goes on from its own record's rows.
    {
        // a is common and b private. b also has PETROV's row, open at both ends, which IVANOV's
        // read must pass over. For 15 June 2001 the reads give a-cur and b-cur.
        const QString a = QStringLiteral("cfg_pair_a"), b = QStringLiteral("cfg_pair_b");
        const QString copyA = QStringLiteral("cfg_pair_ca"), copyB = QStringLiteral("cfg_pair_cb");
        for (const QString& code : {a, copyA}) {
            AddRow(code, QStringLiteral("IVANOV"), QStringLiteral("2000-01-01"), QStringLiteral("2001-03-31"), QStringLiteral("a-old"));
            AddRow(code, QStringLiteral("IVANOV"), QStringLiteral("2001-04-01"), QString(), QStringLiteral("a-cur"));
        }
        for (const QString& code : {b, copyB}) {
            AddRow(code, QStringLiteral("PETROV"), QString(), QString(), QStringLiteral("petrov's"));
            AddRow(code, QStringLiteral("IVANOV"), QString(), QStringLiteral("2002-12-31"), QStringLiteral("b-cur"));
        }
        TDescript heldA(a, QStringLiteral("x"), ckString, false, QStringLiteral("default"));
        TDescript heldB(b, QStringLiteral("x"), ckString, true, QStringLiteral("default"));
        TDescript plainA(copyA, QStringLiteral("x"), ckString, false, QStringLiteral("default"));
        TDescript plainB(copyB, QStringLiteral("x"), ckString, true, QStringLiteral("default"));
        db->StartTransaction();
        QString readA, readB;
        cfg->ReadValue(plainA, readA);
        cfg->ReadValue(plainB, readB);
        TConfigWriteBatch batch(*cfg);
        // The records are handed over as B, A and written as A, B, so values and rows have to be
        // matched by record and not by place in the list.
        EXPECT_EQ(batch.ReadHeld({&heldB, &heldA}), held);
        if (held) {
            EXPECT_EQ(heldA.ValueText, readA);
            EXPECT_EQ(heldB.ValueText, readB);
        }
        batch.AddStr(heldA, QStringLiteral("new-a"));
        batch.AddStr(heldB, QStringLiteral("new-b"));
        EXPECT_TRUE(batch.Execute());
        TConfigWriteBatch without(*cfg);
        without.AddStr(plainA, QStringLiteral("new-a"));
        without.AddStr(plainB, QStringLiteral("new-b"));
        EXPECT_TRUE(without.Execute());
        db->Commit();
        EXPECT_EQ(Rows(a), Rows(copyA));
        EXPECT_EQ(Rows(b), Rows(copyB));
    }
    // Written for another operator: a private record's rows are not the reads' ones.
    TDescript own(QStringLiteral("cfg_held_own"), QStringLiteral("x"), ckString, true, QString());
    TDescript common(QStringLiteral("cfg_held_common"), QStringLiteral("x"), ckString, false, QString());
    db->StartTransaction();
    TConfigWriteBatch other(*cfg);
    // The reads go by the logged-on IVANOV while this batch writes for PETROV. A private record
    // would then be written from the wrong operator's rows, so ReadHeld refuses it; a common one
    // has the same rows for both.
    other.SetOperator(QStringLiteral("PETROV"), QStringLiteral("Петров"));
    EXPECT_FALSE(other.ReadHeld({&own}));
    EXPECT_EQ(other.ReadHeld({&common}), held);
    db->Rollback();
}

// The rows a batch's writes leave in the caller's transaction are known where every write
// changed its record's one current row (or nothing): a next transaction's batch that takes
// them (ReadHeldFrom) instead of reading gives each record the value a read gives and writes
// as a batch without them. A write that inserts or joins rows leaves no such rows; another
// operator, another day, other records or another database take nothing.
TEST_P(ConfigDBTest, TheRowsABatchLeavesServeTheNextTransactionAsAReadDoes)
{
    ASSERT_TRUE(Load());
    if (db->ServerKind() != skLocal) GTEST_SKIP() << "held reads are SQLite's";
    struct LeftCase {
        const char* name;
        bool isPrivate;
        std::vector<std::array<const char*, 4>> rows;  // operator (null: NULL), begin, end, value
        bool known;                                    // the rows left are known
    };
    // known follows from the first write of "new". With no rows, a gap or nobody's row it inserts,
    // and with twins it joins them, so the flag is false. Where the value is stored already
    // nothing changes, so it is true.
    const LeftCase cases[] = {
        {"no rows", false, {}, false},
        {"past, current and future rows",
         false,
         {{"IVANOV", "2000-01-01", "2001-03-31", "old"},
          {"IVANOV", "2001-04-01", "2001-12-31", "cur"},
          {"IVANOV", "2002-01-01", "", "later"}},
         true},
        {"a gap around today", false, {{"IVANOV", "2000-01-01", "2001-03-31", "old"}, {"IVANOV", "2002-01-01", "", "later"}}, false},
        {"two current rows", false, {{"A", "", "", "wide"}, {"B", "2001-01-01", "2001-12-31", "narrow"}}, true},
        {"rows sharing a start", false, {{"A", "2001-01-01", "2001-12-31", "a"}, {"B", "2001-01-01", "2001-12-31", "b"}}, false},
        {"the value stored already", false, {{"IVANOV", "", "", "new"}}, true},
        {"the operator's own row and another's", true, {{"PETROV", "", "", "petrov's"}, {"IVANOV", "2001-01-01", "", "mine"}}, true},
        {"nobody's row is not the operator's", true, {{nullptr, "", "", "nobody's"}}, false},
    };
    int n = 0;
    for (const LeftCase& c : cases) {
        const QString heldCode = QStringLiteral("cfg_left%1").arg(n), plainCode = QStringLiteral("cfg_leftp%1").arg(n);
        const QString onlyCode = QStringLiteral("cfg_lefto%1").arg(n);
        ++n;
        for (const QString& code : {heldCode, plainCode})
            for (const auto& r : c.rows)
                AddRow(code, r[0] ? QString::fromUtf8(r[0]) : QString(), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                       QString::fromUtf8(r[3]));
        // A third code that is read along and not written: the rows left must cover the rows-only
        // list as well, or the second transaction could not take them.
        AddRow(onlyCode, QStringLiteral("IVANOV"), QString(), QString(), QStringLiteral("only"));
        TDescript held(heldCode, QStringLiteral("x"), ckString, c.isPrivate, QStringLiteral("default"));
        TDescript plain(plainCode, QStringLiteral("x"), ckString, c.isPrivate, QStringLiteral("default"));
        TDescript rowsOnly(onlyCode, QStringLiteral("x"), ckString, false, QStringLiteral("default"));
        // Null until the first transaction has left rows, so the first pass reads and the second
        // takes.
        std::shared_ptr<const TConfigWriteBatch::TRowsLeft> left;
        // Two transactions, one for each value: the first writes new, the second must find new in
        // the rows left and go on to newer.
        for (const char* value : {"new", "newer"}) {
            db->StartTransaction();
            QString read;
            cfg->ReadValue(plain, read);
            TConfigWriteBatch batch(*cfg);
            // The second transaction takes the rows the first left, where they are known.
            const bool taken = left && batch.ReadHeldFrom(*left, *db, {&held}, {&rowsOnly});
            EXPECT_EQ(taken, bool(left)) << c.name;
            if (!taken) EXPECT_TRUE(batch.ReadHeld({&held}, {&rowsOnly})) << c.name;
            // plain was read the usual way in the same transaction. In the second pass that read
            // gives new, which the rows left must therefore carry.
            EXPECT_EQ(held.ValueText, read) << c.name << ' ' << value;
            batch.AddStr(held, QString::fromUtf8(value));
            EXPECT_TRUE(batch.Execute()) << c.name;
            TConfigWriteBatch without(*cfg);
            without.AddStr(plain, QString::fromUtf8(value));
            EXPECT_TRUE(without.Execute()) << c.name;
            db->Commit();
            EXPECT_EQ(Rows(heldCode), Rows(plainCode)) << c.name << ' ' << value;
            if (!taken) {
                left = batch.RowsLeft();
                EXPECT_EQ(bool(left), c.known) << c.name;
                // Without known rows there is nothing for a second transaction to take, so the
                // case ends here.
                if (!left) break;
            }
        }
    }
    // Rows left serve only the same records, operator, day and database, in a transaction.
    const QString code = QStringLiteral("cfg_left_refused");
    AddRow(code, QStringLiteral("IVANOV"), QString(), QString(), QStringLiteral("1"));
    TDescript d(code, QStringLiteral("x"), ckString, false, QStringLiteral("0"));
    TDescript other(QStringLiteral("cfg_left_other"), QStringLiteral("x"), ckString, false, QStringLiteral("0"));
    db->StartTransaction();
    // This batch supplies the rows; the refusals below each change one condition against the call
    // that is accepted at the end.
    TConfigWriteBatch first(*cfg);
    ASSERT_TRUE(first.ReadHeld({&d}));
    first.AddStr(d, QStringLiteral("2"));
    ASSERT_TRUE(first.Execute());
    db->Commit();
    const std::shared_ptr<const TConfigWriteBatch::TRowsLeft> left = first.RowsLeft();
    ASSERT_TRUE(left);
    // Not opened, it stands only for a database other than the one the rows belong to.
    TDatabase elsewhere;
    const auto refused = [&](const char* why, const std::function<bool(TConfigWriteBatch&)>& take) {
        // A new batch for each attempt, so that a refused one leaves nothing behind for the next.
        TConfigWriteBatch b(*cfg);
        EXPECT_FALSE(take(b)) << why;
    };
    refused("outside a transaction", [&](TConfigWriteBatch& b) { return b.ReadHeldFrom(*left, *db, {&d}); });
    db->StartTransaction();
    refused("other records", [&](TConfigWriteBatch& b) { return b.ReadHeldFrom(*left, *db, {&other}); });
    refused("more records", [&](TConfigWriteBatch& b) { return b.ReadHeldFrom(*left, *db, {&d}, {&other}); });
    refused("another database vouched for", [&](TConfigWriteBatch& b) { return b.ReadHeldFrom(*left, elsewhere, {&d}); });
    refused("another operator", [&](TConfigWriteBatch& b) {
        b.SetOperator(QStringLiteral("PETROV"), QStringLiteral("Петров"));
        return b.ReadHeldFrom(*left, *db, {&d});
    });
    // On 16 June another row could be current, so rows chosen for the 15th must not be used, even
    // though this code's one open row covers both days.
    cfg->Today = [] { return EncodeDate(2001, 6, 16); };
    refused("another day", [&](TConfigWriteBatch& b) { return b.ReadHeldFrom(*left, *db, {&d}); });
    cfg->Today = &FixedToday;
    // With the day put back the same rows are taken: the refusals came from the conditions and did
    // not use the rows up.
    TConfigWriteBatch same(*cfg);
    EXPECT_TRUE(same.ReadHeldFrom(*left, *db, {&d}));
    EXPECT_EQ(d.ValueText, QStringLiteral("2"));
    db->Rollback();
}

// One batch giving a code two values through two records of it: the second write goes on from
// what the first left, alone and in the caller's transaction, with a row before and without.
TEST_P(ConfigDBTest, ABatchWritingACodeTwiceLeavesOneRowOfTheLastValue)
{
    ASSERT_TRUE(Load());
    int n = 0;
    for (const bool callerTransaction : {false, true}) {
        for (const bool rowBefore : {false, true}) {
            const QString code = QStringLiteral("cfg_twice%1").arg(n++);
            const std::string name = std::string(callerTransaction ? "in a transaction" : "alone") +
                                     (rowBefore ? ", a row before" : ", no row before");
            if (rowBefore) AddRow(code, QStringLiteral("IVANOV"), QString(), QString(), QStringLiteral("old"));
            TDescript first(code, QStringLiteral("x"), ckString, false, QString());
            // The same code in capitals is a second record of one parameter, as codes are matched
            // ignoring case. The row must keep the first spelling, or Rows, which compares
            // exactly, would not find it.
            TDescript second(code.toUpper(), QStringLiteral("x"), ckString, false, QString());
            if (callerTransaction) db->StartTransaction();
            TConfigWriteBatch batch(*cfg);
            batch.AddStr(first, QStringLiteral("a"));
            batch.AddStr(second, QStringLiteral("b"));
            EXPECT_TRUE(batch.Execute()) << name;
            if (callerTransaction) db->Commit();
            // With no row before, the first write makes the whole range with a and the second must
            // turn that row to b; going by the rows read at the start, it would insert another. A
            // row that was there before keeps its open ends.
            EXPECT_EQ(Rows(code), QStringList{(rowBefore ? QStringLiteral("NULL..NULL=") : QStringLiteral("1900-01-01..2095-12-07=")) +
                                              u'b'})
                << name;
        }
    }
}

// Values written in the caller's transaction count only once it commits: one rolled back is
// read as it was. A value written only where missing stores its text where the code has no
// row and leaves another writer's value alone. The lock of a code's rows names the codes
// without a row, and runs nothing outside a transaction.
TEST_P(ConfigDBTest, ValuesWrittenInTheCallersTransactionFollowItsEnd)
{
    ASSERT_TRUE(Load());
    const QString whole = QStringLiteral("1900-01-01..2095-12-07=");
    TDescript kept(QStringLiteral("cfg_kept"), QStringLiteral("x"), ckInteger, false, QStringLiteral("0"));
    TDescript absent(QStringLiteral("cfg_absent"), QStringLiteral("x"), ckInteger, false, QStringLiteral("7"));
    ASSERT_TRUE(cfg->WriteInt(kept, 5));
    EXPECT_TRUE(cfg->LockValues({&kept, &absent}).empty());  // no transaction: nothing to take

    // The rollback comes first, while 5 is still the committed value to fall back to; the commit
    // then makes it 6.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        db->StartTransaction();
        // absent has no row to lock, so it comes back to the caller. SQLite locks the database as
        // a whole and not by rows, so the check is left to the other driver.
        if (db->ServerKind() != skLocal) {
            EXPECT_EQ(cfg->LockValues({&kept, &absent}), std::vector<TDescript*>{&absent});
        }
        TConfigWriteBatch batch(*cfg);
        batch.AddInt(kept, 6);
        EXPECT_TRUE(batch.Execute());
        commit ? db->Commit() : db->Rollback();
        int value = 0;
        // The 6 given to the batch must not be served from the record after a rollback, so this
        // read has to give 5 again.
        cfg->ReadInt(kept, value);
        EXPECT_EQ(value, commit ? 6 : 5);
        EXPECT_EQ(Rows(QStringLiteral("cfg_kept")), QStringList{whole + (commit ? u'6' : u'5')});
    }

    // kept has a row and stays at 6. absent has none and gets the text given here, 9, and not its
    // default 7.
    for (TDescript* d : {&kept, &absent}) {
        TConfigWriteBatch missing(*cfg);
        missing.AddWhereMissing(*d, QStringLiteral("9"));
        EXPECT_TRUE(missing.Execute());
    }
    int value = 0;
    cfg->ReadInt(kept, value);
    EXPECT_EQ(value, 6);
    cfg->ReadInt(absent, value);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(Rows(QStringLiteral("cfg_kept")), QStringList{whole + u'6'});
    EXPECT_EQ(Rows(QStringLiteral("cfg_absent")), QStringList{whole + u'9'});
}

// Reads and writes of a parameter read afresh every time see what another connection wrote
// between them: alone, and in the caller's transactions one after another, where they run
// on statements the connection keeps and no data set is opened.
TEST_P(ConfigDBTest, ValuesAnotherConnectionWroteMeanwhileAreSeen)
{
    ASSERT_TRUE(Load());
    // A second connection to the same database under another name, so its changes reach the table
    // without cfg hearing of them.
    TDatabase other;
    other.DatabaseName = QStringLiteral("OTHER");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = db->Params;
    other.Open();
    auto setOther = [&](const QString& code, const QString& value) {
        TParams p;
        p.CreateParam(ftString, QStringLiteral("v"), ptInput).SetAsString(value);
        p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(code);
        other.Execute(QStringLiteral("UPDATE X_VALUE SET XVALUE = :v WHERE XAR_OBOZ = :c"), &p);
    };
    const QString whole = QStringLiteral("1900-01-01..2095-12-07=");
    int n = 0;
    for (const bool callerTransaction : {true, false}) {
        for (const bool isPrivate : {false, true}) {
            const QString code = QStringLiteral("cfg_seen%1").arg(n++);
            const std::string name = std::string(callerTransaction ? "in transactions" : "alone") +
                                     (isPrivate ? ", private" : ", common");
            TDescript d(code, QStringLiteral("x"), ckInteger, isPrivate, QStringLiteral("0"));
            // With caching on, the 7 written below by the other connection would stay hidden until
            // the counter moved.
            d.NoCache = true;
            const int dataSets = db->DataSetCount();
            // Each step is a transaction of its own, committed before the other connection writes;
            // left open, it would hold the lock that write needs.
            auto step = [&](const std::function<void()>& body) {
                if (callerTransaction) db->StartTransaction();
                body();
                if (callerTransaction) db->Commit();
            };
            int v = -1;
            step([&] {
                EXPECT_TRUE(cfg->WriteInt(d, 1)) << name;
                cfg->ReadInt(d, v);
                EXPECT_EQ(v, 1) << name;
            });
            // The stored value runs 1, then 7 from the other connection, 8, 9 from the other
            // again, gone, and 10. A read must give the last of these, and the default 0 while the
            // row is gone.
            setOther(code, QStringLiteral("7"));
            step([&] {
                cfg->ReadInt(d, v);
                EXPECT_EQ(v, 7) << name;
                EXPECT_TRUE(cfg->WriteInt(d, 8)) << name;
            });
            EXPECT_EQ(Rows(code), QStringList{whole + u'8'}) << name;
            // Changed to the value about to be written, then gone: nothing to do, then the row
            // is made again.
            setOther(code, QStringLiteral("9"));
            // The table already holds 9, so the write has to compare with the stored text and not
            // with the 8 it wrote last.
            step([&] { EXPECT_TRUE(cfg->WriteInt(d, 9)) << name; });
            EXPECT_EQ(Rows(code), QStringList{whole + u'9'}) << name;
            {
                TParams p;
                p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(code);
                other.Execute(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ = :c"), &p);
            }
            // An update would now match no row and the value would be lost without an error, so
            // the write has to look first and insert.
            step([&] {
                cfg->ReadInt(d, v);
                EXPECT_EQ(v, 0) << name;
                EXPECT_TRUE(cfg->WriteInt(d, 10)) << name;
                cfg->ReadInt(d, v);
                EXPECT_EQ(v, 10) << name;
            });
            EXPECT_EQ(Rows(code), QStringList{whole + QStringLiteral("10")}) << name;
            if (callerTransaction) EXPECT_EQ(db->DataSetCount(), dataSets) << name;
        }
    }
    // A write the caller's transaction rolls back leaves nothing, and the next read says so.
    TDescript d(QStringLiteral("cfg_seen_back"), QStringLiteral("x"), ckInteger, false, QStringLiteral("0"));
    d.NoCache = true;
    db->StartTransaction();
    ASSERT_TRUE(cfg->WriteInt(d, 5));
    db->Rollback();
    int v = -1;
    cfg->ReadInt(d, v);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(Rows(QStringLiteral("cfg_seen_back")).isEmpty());
}

TEST_P(ConfigDBTest, OneRuleForCurrentRowsInEveryRead)
{
    ASSERT_TRUE(Load());
    // Two current rows, one of them open at both ends, and a code written in other letters.
    AddRow(QStringLiteral("CFG_TWO"), QStringLiteral("A"), QString(), QString(), QStringLiteral("wide"));
    AddRow(QStringLiteral("cfg_two"), QStringLiteral("B"), QStringLiteral("2001-01-01"), QStringLiteral("2001-12-31"),
           QStringLiteral("narrow"));
    // A third spelling, so both ways of reading must fold the case to find the rows. ReadValue
    // takes one record and ReadDescripts an array, and both must prefer the row with dates to the
    // one open at both ends.
    TDescript single(QStringLiteral("cfg_Two"), QStringLiteral("x"), ckString, false, QString());
    TDescript batch[] = {TDescript(QStringLiteral("cfg_two"), QStringLiteral("x"), ckString, false, QString())};
    QString text;
    cfg->ReadValue(single, text);
    cfg->ReadDescripts(batch, 1);
    EXPECT_EQ(text, QStringLiteral("narrow"));
    EXPECT_EQ(batch[0].ValueText, QStringLiteral("narrow"));
}

TEST_P(ConfigDBTest, PrivateValuesBelongToTheirOperator)
{
    ASSERT_TRUE(Load());
    const QString code = QStringLiteral("cfg_priv");
    AddRow(code, QStringLiteral("PETROV"), QString(), QString(), QStringLiteral("petrov's"));
    // The null operator is stored as NULL: the row belongs to nobody and must not answer for
    // IVANOV.
    AddRow(code, QString(), QString(), QString(), QStringLiteral("nobody's"));
    TDescript d(code, QStringLiteral("x"), ckString, true, QStringLiteral("default"));
    TDescript batch[] = {TDescript(code, QStringLiteral("x"), ckString, true, QStringLiteral("default"))};
    QString text;
    cfg->ReadValue(d, text);
    cfg->ReadDescripts(batch, 1);
    EXPECT_EQ(text, QStringLiteral("default"));
    EXPECT_EQ(batch[0].ValueText, QStringLiteral("default"));
    // Neither row is IVANOV's, so this write adds a third. The write for PETROV after it changes
    // his row, and the count stays at 3.
    ASSERT_TRUE(cfg->WriteStr(d, QStringLiteral("mine")));
    // Writing for another operator changes only his row.
    ASSERT_TRUE(cfg->WriteValue(d, QStringLiteral("petrov new"), QStringLiteral("PETROV"), QStringLiteral("Петров")));
    EXPECT_EQ(Rows(code).size(), 3);
    // The text written for PETROV must not have been kept in the record as the logged-on user's
    // value.
    cfg->ReadValue(d, text);
    EXPECT_EQ(text, QStringLiteral("mine"));
}

TEST_P(ConfigDBTest, AnAdministratorsParameterIsWrittenByAnAdministratorOnly)
{
    ASSERT_TRUE(Load());
    const QString code = QStringLiteral("cfg_admin_only");
    MarkAdministratorParam(code);
    TDescript d(code, QStringLiteral("x"), ckString, true, QString());
    // The right to write is judged by this provider and not by user.admin, which stays false
    // through the whole test, the successful write included.
    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    // Not for himself, not for another operator: refused with the message, nothing stored.
    for (const QString& oper : {QString(), QStringLiteral("PETROV")}) {
        // A null operator means the logged-on user and PETROV is somebody else; each refusal shows
        // its own message.
        prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
        EXPECT_FALSE(cfg->WriteValue(d, QStringLiteral("01;02"), oper, oper));
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(Rows(code).isEmpty());
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    EXPECT_TRUE(cfg->WriteValue(d, QStringLiteral("01;02"), QStringLiteral("PETROV"), QStringLiteral("Петров")));
    // The provider is a global setting, so it is withdrawn for the tests that follow.
    SetCurrentUserKindProvider(nullptr);
    EXPECT_EQ(Rows(code).size(), 1);
}

TEST_P(ConfigDBTest, CachedUntilTheCounterMoves)
{
    ASSERT_TRUE(Load());
    TDescript d(QStringLiteral("cfg_c"), QStringLiteral("x"), ckInteger, false, QStringLiteral("7"));
    int v = 0;
    cfg->ReadInt(d, v);
    EXPECT_EQ(v, 7);
    // Added past cfg: the record already holds 7, read under the present count, so the next read
    // still gives 7.
    AddRow(QStringLiteral("cfg_c"), QStringLiteral("X"), QString(), QString(), QStringLiteral("8"));
    cfg->ReadInt(d, v);
    EXPECT_EQ(v, 7);
    cfg->IncConfigChangeCount();
    cfg->ReadInt(d, v);
    EXPECT_EQ(v, 8);
    // NoCache takes the record out of caching, so the 9 stored next is seen without moving the
    // counter.
    d.NoCache = true;
    Exec(QStringLiteral("UPDATE X_VALUE SET XVALUE = '9' WHERE XAR_OBOZ = 'cfg_c'"));
    cfg->ReadInt(d, v);
    EXPECT_EQ(v, 9);
}

// The program's own records of its settings live as long as the program and enter each
// parameter database that is loaded; what one database read is no value of the next.
TEST_P(ConfigDBTest, ARecordEnteringAnotherParameterDatabaseReadsThatDatabasesValue)
{
    ASSERT_TRUE(Load());
    TDescript shared(QStringLiteral("cfg_pred"), QStringLiteral("Наименование"), ckString, false, QString());
    cfg->RegisterDescripts(&shared, 1);
    ASSERT_TRUE(cfg->SetStr(QStringLiteral("cfg_pred"), QStringLiteral("Первое")));
    QString value;
    ASSERT_TRUE(cfg->GetStr(QStringLiteral("cfg_pred"), value, 3));
    EXPECT_EQ(value, QStringLiteral("Первое"));

    // The next database's store holds another name, and its counter stands where this one's did.
    Exec(QStringLiteral("UPDATE X_VALUE SET XVALUE = 'Второе' WHERE XAR_OBOZ = 'cfg_pred'"));
    TConfigDB next;
    next.Today = &FixedToday;
    // Until the pointer goes back below, the checks are EXPECT and not ASSERT: an early return
    // would leave the global pointing at next after it is destroyed.
    SetConfigDB(&next);
    const bool loaded = next.Load(false);
    EXPECT_TRUE(loaded) << next.LoadErrorText().toStdString();
    // Equal counts are the point: a count kept with the record cannot tell the two databases
    // apart, so registration in the second one has to drop the value Первое.
    EXPECT_EQ(next.ChangeCount, cfg->ChangeCount);
    next.RegisterDescripts(&shared, 1);
    if (loaded) EXPECT_TRUE(next.GetStr(QStringLiteral("cfg_pred"), value, 3));
    SetConfigDB(cfg.get());
    EXPECT_EQ(value, QStringLiteral("Второе"));
}

TEST_P(ConfigDBTest, CodesAreFoundIgnoringCaseAndUnknownOnesAreNamed)
{
    ASSERT_TRUE(Load());
    // Two records of one code in different letters: the one registered first is found. The empty
    // third record lies outside the count of 2 handed over.
    static TDescript table[] = {TDescript(QStringLiteral("cfg_OCBRound"), QStringLiteral("Округление для БУ"), ckInteger,
                                          false, QStringLiteral("0")),
                                TDescript(QStringLiteral("CFG_OCBROUND"), QStringLiteral("second"), ckInteger, false,
                                          QStringLiteral("1")),
                                TDescript()};
    cfg->RegisterDescripts(table, 2);
    EXPECT_EQ(cfg->FindDescript(QStringLiteral("cfg_ocbround"), 0), &table[0]);
    int v = -1;
    // Mode 2 answers an unknown code with false and leaves v alone; mode 3 throws and names the
    // code as it was asked for.
    EXPECT_FALSE(cfg->GetInt(QStringLiteral("cfg_XYZ"), v, 2));
    EXPECT_EQ(v, -1);
    try {
        cfg->GetInt(QStringLiteral("cfg_XYZ"), v, 3);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неизвестный конфигурационный параметр: cfg_XYZ"));
    }
    // A code described only by X_DESCR.
    Exec(QStringLiteral("INSERT INTO X_DESCR (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV) VALUES ('cfg_dsc', 'Из описания', 3, 'T')"));
    // The code is not registered, so a record is made from its X_DESCR row and marked Owned. Type
    // 3 becomes ckDate and T makes it private; the INSERT gives no default, and a date then gets
    // 01.01.2000.
    TDescript* d = cfg->FindDescript(QStringLiteral("cfg_dsc"), 2);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Owned);
    EXPECT_TRUE(d->Private);
    EXPECT_EQ(d->Type, ckDate);
    EXPECT_EQ(d->DefaultText, QStringLiteral("01.01.2000"));
}

TEST_P(ConfigDBTest, AFailedWriteLosesNothing)
{
    ASSERT_TRUE(Load());
    const QString code = QStringLiteral("cfg_keep");
    // Twins with one start date: the write deletes them and inserts one row, two statements of
    // which the second can fail.
    AddRow(code, QStringLiteral("IVANOV"), QStringLiteral("2001-01-01"), QStringLiteral("2001-12-31"), QStringLiteral("a"));
    AddRow(code, QStringLiteral("IVANOV"), QStringLiteral("2001-01-01"), QStringLiteral("2001-12-31"), QStringLiteral("b"));
    // The insert after the delete of the twins fails: the delete must not stay.
    if (GetParam() == TestDriver::Firebird) {
        // Firebird raises an error from a trigger through a named exception, which has to exist
        // before the trigger.
        Exec(QStringLiteral("CREATE EXCEPTION E_BOOM 'boom'"));
        Exec(QStringLiteral("CREATE TRIGGER T_BOOM FOR X_VALUE BEFORE INSERT AS BEGIN "
                            "IF (NEW.XVALUE = 'boom') THEN EXCEPTION E_BOOM; END"));
    } else {
        // RAISE(ABORT) undoes the failing insert alone and leaves the transaction open, so the
        // rows deleted before it come back only if the write rolls back.
        Exec(QStringLiteral("CREATE TRIGGER T_BOOM BEFORE INSERT ON X_VALUE WHEN NEW.XVALUE = 'boom' "
                            "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    }
    TDescript d(code, QStringLiteral("x"), ckString, false, QString());
    prompts.Answer(mrOk, QStringLiteral("boom"));
    EXPECT_FALSE(cfg->WriteStr(d, QStringLiteral("boom")));
    EXPECT_EQ(Rows(code), (QStringList{QStringLiteral("2001-01-01..2001-12-31=a"), QStringLiteral("2001-01-01..2001-12-31=b")}));
}

// The writes keep their statements from one write to the next: each still sees the rows
// another connection changed meanwhile and a table changed since by DDL.
TEST_P(ConfigDBTest, KeptWriteStatementsSeeRowsAndTablesChangedMeanwhile)
{
    ASSERT_TRUE(Load());
    const QString code = QStringLiteral("cfg_kept");
    TDescript d(code, QStringLiteral("x"), ckString, false, QString());
    // The first write inserts the row and the second updates it, so both kinds of statement have
    // run before the other connection steps in.
    ASSERT_TRUE(cfg->WriteStr(d, QStringLiteral("a")));
    ASSERT_TRUE(cfg->WriteStr(d, QStringLiteral("b")));
    const QString whole = QStringLiteral("1900-01-01..2095-12-07=");
    EXPECT_EQ(Rows(code), QStringList{whole + u'b'});
    {
        TDatabase other;
        other.DatabaseName = QStringLiteral("OTHER");
        other.AliasName = QStringLiteral("TRAMIN");
        other.Params = db->Params;
        other.Open();
        TParams p;
        p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(code);
        // Changed to the text about to be written: the write finds nothing to do.
        other.Execute(QStringLiteral("UPDATE X_VALUE SET XVALUE = 'c' WHERE XAR_OBOZ = :c"), &p);
        ASSERT_TRUE(cfg->WriteStr(d, QStringLiteral("c")));
        EXPECT_EQ(Rows(code), QStringList{whole + u'c'});
        // Gone: the write makes the row again rather than updating none.
        other.Execute(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ = :c"), &p);
        ASSERT_TRUE(cfg->WriteStr(d, QStringLiteral("d")));
        EXPECT_EQ(Rows(code), QStringList{whole + u'd'});
    }
    // A trigger made after the statements were kept refuses the next write.
    if (GetParam() == TestDriver::Firebird) {
        // BEFORE UPDATE, since the row exists and the write changes it in place. The trigger is
        // newer than the kept statements, which must still run under it.
        Exec(QStringLiteral("CREATE EXCEPTION E_KEPT 'kept'"));
        Exec(QStringLiteral("CREATE TRIGGER T_KEPT FOR X_VALUE BEFORE UPDATE AS BEGIN "
                            "IF (NEW.XVALUE = 'boom') THEN EXCEPTION E_KEPT; END"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER T_KEPT BEFORE UPDATE ON X_VALUE WHEN NEW.XVALUE = 'boom' "
                            "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    }
    prompts.Answer(mrOk, QStringLiteral("kept"));
    EXPECT_FALSE(cfg->WriteStr(d, QStringLiteral("boom")));
    EXPECT_EQ(Rows(code), QStringList{whole + u'd'});
    // A refused write must leave the kept statements usable, so the next value goes in as usual.
    ASSERT_TRUE(cfg->WriteStr(d, QStringLiteral("e")));
    EXPECT_EQ(Rows(code), QStringList{whole + u'e'});
}

TEST_P(ConfigDBTest, VersionsEncodeAndDecode)
{
    ASSERT_TRUE(Load());
    for (int minor = 0; minor < 256; ++minor) {
        // A version is major*256 + minor, here 2560 to 2815. Even minors go to slot 1 and odd ones
        // to slot 2, so both slots are tried.
        const int version = 10 * 256 + minor;
        EncodeVer(version, 1 + minor % 2);
        ASSERT_EQ(DecodeVer(1 + minor % 2), version) << minor;
    }
    // 2645 is 10*256 + 85 and 2565 is 10*256 + 5, shown without a zero before the 5. A minor of 0
    // gives нет.
    EXPECT_EQ(VersionText(2560), QStringLiteral("нет"));
    EXPECT_EQ(VersionText(2645), QStringLiteral("10.85"));
    EXPECT_EQ(VersionText(2565), QStringLiteral("10.5"));
    // The slots are 1 and 2. Another number brings a message that names the function, and decoding
    // then gives 0.
    prompts.Answer(mrOk, QStringLiteral("EncodeVer"));
    EncodeVer(1, 3);
    prompts.Answer(mrOk, QStringLiteral("DecodeVer"));
    EXPECT_EQ(DecodeVer(0), 0);
}

TEST_P(ConfigDBTest, TheDatabaseVersionIsChecked)
{
    {
        // EncodeVer takes no database and works on the current one, so a loaded probe is made
        // current to store the version. cfg is then put back, still not loaded.
        TConfigDB probe;
        probe.Today = &FixedToday;
        SetConfigDB(&probe);
        ASSERT_TRUE(probe.Load(false));
        // 11.2 is 2818, above the 2645 of the program's 10.85, so the checked load must refuse.
        EncodeVer(11 * 256 + 2, 1);
        SetConfigDB(cfg.get());
    }
    EXPECT_FALSE(Load(true));
    EXPECT_EQ(cfg->LoadErrorText(),
              QStringLiteral("\nС этой базой данных можно работать только\nиспользуя комплект поставки версии не ниже 11.2"));
    EXPECT_EQ(cfg->ChangeCount, 0);
    // Slot 2 was not written in this test, so clearing slot 1 is enough to make both 0.
    EncodeVer(0, 1);
    // Both versions 0: the structure is outdated, an ordinary user may end the program.
    prompts.Answer(mrYes, QStringLiteral("устаревшую структуру"));
    EXPECT_TRUE(Load(true)) << cfg->LoadErrorText().toStdString();
    // Terminate in TestUser counts the call and returns, which is why the load can go on and give
    // true after the answer.
    EXPECT_EQ(user.terminated, 1);
    // An administrator is offered the restructuring instead.
    user.admin = true;
    // A new object, because cfg is loaded by now and another Load of it would do nothing.
    // terminated stays at 1, as the administrator's answer does not end the program.
    TConfigDB other;
    prompts.Answer(mrYes, QStringLiteral("Провести реструктуризацию прямо сейчас?"));
    EXPECT_TRUE(other.Load(true));
    EXPECT_EQ(user.massOperations, 1);
    EXPECT_EQ(user.terminated, 1);
}

TEST(ProgramVersionTest, CheckedOrTheProgramEnds)
{
    TestUser user;
    ScriptedPrompts prompts;
    EXPECT_EQ(CheckProgramVersion(QStringLiteral("10.85")), 2645);
    // Spaces inside the text are dropped, and in the next line the tail after 11.85 is ignored.
    EXPECT_EQ(CheckProgramVersion(QStringLiteral(" 10 . 85 ")), 2645);
    EXPECT_EQ(CheckProgramVersion(QStringLiteral("11.85-1 (31.01.2008)")), 11 * 256 + 85);
    // Refused are a text without a point, an empty half, a letter in the number, a minor over 255
    // and a minor of 0.
    for (const char* bad : {"1085", ".85", "10.", "10.256", "1a.85", "10.0", "10.85a"}) {
        prompts.Answer(mrOk, QStringLiteral("Неверно задан номер версии программы: ") + QString::fromUtf8(bad));
        EXPECT_EQ(CheckProgramVersion(QString::fromUtf8(bad)), 0) << bad;
    }
    // One call for each of the seven refused texts; the three accepted ones added none.
    EXPECT_EQ(user.terminated, 7);
    // In the module master the rule turns round: 10.0 is accepted and gives 2560, while 10.85 is
    // refused.
    user.module = QStringLiteral("master");
    EXPECT_EQ(CheckProgramVersion(QStringLiteral("10.0")), 2560);
    prompts.Answer(mrOk, QStringLiteral("10.85"));
    EXPECT_EQ(CheckProgramVersion(QStringLiteral("10.85")), 0);
}

TEST(ProgramVersionTest, TheParameterDatabaseReadsTheProgramsOneVersionText)
{
    const QString old = ProgramVersionText();
    SetProgramVersionText(QStringLiteral("12.3"));
    // The base class itself is asked, because TestUser would answer with its own version field.
    ConfigDBServices defaults;
    EXPECT_EQ(defaults.ProgramVersion(), QStringLiteral("12.3"));
    SetProgramVersionText(old);
}

TEST(ProgramVersionTest, TheMinorPermutationIsItsOwnInverse)
{
    // Applied twice, the permutation gives the number back, so one function can serve both
    // directions. Leaving numbers unchanged would pass that too; 1 giving 128 rules it out.
    for (int m = 0; m < 256; ++m) EXPECT_EQ(PermuteMinor(PermuteMinor(m)), m);
    EXPECT_EQ(PermuteMinor(1), 128);
}

// A case spoils one dictionary entry: alias finds it, physical becomes its table name, and where
// field is set that field's Length becomes length. A null message means that the load fails, but
// without the complaint of a wrongly described table.
struct StructureCase {
    const char* name;
    const char* alias;
    const char* physical;
    const char* field;
    int length;
    const char* message;
};

TEST_P(ConfigDBTest, TablesOfTheWrongStructureAreNamed)
{
    const StructureCase cases[] = {
        {"owner prefix", "CFGDB_VAL", "OWN.X_VALUE", nullptr, 0, nullptr},
        {"other table", "CFGDB_VAL", "X_VALUES", nullptr, 0, "\nНеверно описана таблица с псевдонимом CFGDB_VAL"},
        {"value table name outside the identifier rule", "CFGDB_VAL", "OWN ER.X_VALUE", nullptr, 0,
         "\nНеверно описана таблица с псевдонимом CFGDB_VAL"},
        {"description table name outside the identifier rule", "CFGDB_DSC", "X;--.X_DESCR", nullptr, 0,
         "\nНеверно описана таблица с псевдонимом CFGDB_DSC"},
        {"operator code of 21", "CFGDB_VAL", "X_VALUE", "COD_OPER", 21, "\nНеверный формат поля X_VALUE.COD_OPER"},
        {"value of 249", "CFGDB_VAL", "X_VALUE", "XVALUE", 249, "\nНеверный формат поля X_VALUE.XVALUE"},
        {"code longer than the value table's", "CFGDB_DSC", "X_DESCR", "XAR_OBOZ", 16,
         "\nНеверный формат поля X_DESCR.XAR_OBOZ"},
    };
    // The dictionary entries that the cases spoil are made by this load.
    ASSERT_TRUE(Load());
    for (const StructureCase& c : cases) {
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QString::fromUtf8(c.alias), info));
        // The copy puts the entry back at the end of the round, since the cases share one
        // dictionary.
        TTblInfo saved;
        saved.Assign(info);
        info.PhysicalName = QString::fromUtf8(c.physical);
        if (c.field) info.FindFieldByName(QString::fromUtf8(c.field))->Length = c.length;
        GetTblMan()->SaveTblInfo(info, false);
        // cfg is loaded and would not look at the tables again, so each case opens them through a
        // new object.
        TConfigDB bad;
        EXPECT_FALSE(bad.Load(false)) << c.name;
        if (c.message)
            EXPECT_EQ(bad.LoadErrorText(), QString::fromUtf8(c.message)) << c.name;
        else
            EXPECT_FALSE(bad.LoadErrorText().contains(QStringLiteral("Неверно описана"))) << c.name;
        GetTblMan()->SaveTblInfo(saved, false);
    }
}

// Another program holds the write lock of the installation's database: an open transaction
// that has written the code's rows.
TEST_P(ConfigDBTest, AWriteThatChangesNothingPassesALockedDatabase)
{
    // Firebird counts the wait in whole seconds and looks at its waits about once a second.
    const int kBusyMs = GetParam() != TestDriver::Firebird ? 400 : 2000;
    // Done before the load because it closes the connection. The locking connection copies
    // db->Params and so gets the same timeout.
    SetBusyTimeout(kBusyMs);
    ASSERT_TRUE(Load());
    TDescript d(QStringLiteral("cfg_same"), QStringLiteral("x"), ckString, false, QString());
    ASSERT_TRUE(cfg->WriteStr(d, QStringLiteral("kept")));

    std::unique_ptr<TDatabase> locker = HoldRowsOf(QStringLiteral("cfg_same"));

    QElapsedTimer timer;
    timer.start();
    // The write reads first and, finding the same text, asks for no lock, so it ends before the
    // busy timeout and without a message.
    EXPECT_TRUE(cfg->WriteStr(d, QStringLiteral("kept")));
    EXPECT_LT(timer.elapsed(), kBusyMs);
    EXPECT_TRUE(prompts.shown().empty());

    // A write that changes the value waits for the lock once, not once per try.
    prompts.Answer(mrOk, GetParam() != TestDriver::Firebird ? QStringLiteral("База данных занята другим процессом")
                                                             : QStringLiteral("Запись изменена другим пользователем"));
    timer.restart();
    EXPECT_FALSE(cfg->WriteStr(d, QStringLiteral("changed")));
    // One wait is about 400 ms on SQLite and 2000 on Firebird. A quarter of that shows that the
    // write waited at all; less than double shows that it did not wait the full time again.
    EXPECT_GE(timer.elapsed(), kBusyMs / 4);
    EXPECT_LT(timer.elapsed(), 2 * kBusyMs);
    EXPECT_TRUE(prompts.AllAnswered());
    locker->Rollback();
    locker->Close();
    // Once the lock is released the same write goes through, so the failed one left nothing in its
    // way.
    EXPECT_TRUE(cfg->WriteStr(d, QStringLiteral("changed")));
    EXPECT_EQ(Rows(QStringLiteral("cfg_same")), QStringList{QStringLiteral("1900-01-01..2095-12-07=changed")});
}

TEST_P(ConfigDBTest, TableNamesAreWrittenByTheIdentifierRule)
{
    // In quotes Firebird takes letters as they are written, so the name is first raised to
    // capitals, the form in which unquoted names are stored. SQLite ignores the case of table
    // names and gets it unchanged.
    EXPECT_EQ(CfgTableSql(QStringLiteral("TRAMIN"), QStringLiteral("x_value")),
              db->ServerKind() == TblServer::InterBase ? QStringLiteral("\"X_VALUE\"") : QStringLiteral("\"x_value\""));
    // A name that is not a plain identifier throws before it can become part of a statement; a
    // quote inside it would end the quoted name early.
    EXPECT_THROW(CfgTableSql(QStringLiteral("TRAMIN"), QStringLiteral("X_VALUE; DELETE FROM X_DESCR")), EDatabaseError);
    EXPECT_THROW(CfgTableSql(QStringLiteral("TRAMIN"), QStringLiteral("X\"VALUE")), EDatabaseError);
}

}  // namespace

namespace {

// Each writer has its own connection to the installation's database, in its own thread; both
// start every round's write together, on a code that has no row yet.
void WriteRounds(const QString& connection, const QStringList& params, int rounds, std::barrier<>& start,
                 std::atomic<int>& failures)
{
    TDatabase conn;
    conn.DatabaseName = connection;
    conn.AliasName = QStringLiteral("TRAMIN");
    conn.Params = params;
    conn.Open();
    // The writer is not loaded; ValueDatabase sends its writes through this thread's own
    // connection.
    TConfigDB writer;
    writer.Today = &FixedToday;
    writer.ValueDatabase = connection;
    for (int r = 0; r < rounds; ++r) {
        // A new code and a new record each round, so both writers start with no row and both want
        // to insert, which is when two rows could arise.
        TDescript d(QStringLiteral("cfg_race%1").arg(r), QStringLiteral("x"), ckString, false, QString());
        start.arrive_and_wait();
        // A failure is counted and the loop goes on, because leaving it would keep the other
        // thread waiting at the barrier. The value is the connection's name, so the two writers
        // store different texts.
        if (!writer.WriteStr(d, connection)) ++failures;
    }
    conn.Close();
}

TEST_P(ConfigDBSharedTest, TwoWritersAtOnceLeaveOneCurrentRow)
{
    // The tables must be there before the threads start, as WriteRounds loads nothing.
    ASSERT_TRUE(Load());
    constexpr int kRounds = 30;
    std::atomic<int> failures{0};
    std::barrier<> start(2);
    // std::thread copies its arguments, so the barrier and the counter, which both threads must
    // share, go by std::ref.
    std::thread a(WriteRounds, QStringLiteral("WRITER_A"), db->Params, kRounds, std::ref(start), std::ref(failures));
    std::thread b(WriteRounds, QStringLiteral("WRITER_B"), db->Params, kRounds, std::ref(start), std::ref(failures));
    a.join();
    b.join();
    // Losing the race must not show as a failure: the later writer has to get past the other's
    // lock and then work from the row it finds. Which of the two values stays is not checked.
    EXPECT_EQ(failures.load(), 0);
    for (int r = 0; r < kRounds; ++r) {
        const QStringList rows = Rows(QStringLiteral("cfg_race%1").arg(r));
        EXPECT_EQ(rows.size(), 1) << r << ": " << rows.join(u' ').toStdString();
    }
}

// FirebirdServer is added for this suite, so the tests of shared writes and reads run on three
// drivers.
INSTANTIATE_TEST_SUITE_P(Drivers, ConfigDBSharedTest,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         ConfigDBDriverName);

}  // namespace
