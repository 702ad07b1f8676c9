/*
 * Runs stored query descriptions against a real database through each of the two test drivers and
 * checks the data sets that TQueryCom makes from them. A test builds a TQueryInfo, writes it to a
 * query store, points a component at its alias and asks for a data set. The description and the
 * database meet through one alias: SetUp creates the database under it, and Describe puts it into
 * the description. Failure tests compare message texts and check what description the component
 * still holds. The last test needs no database and covers the replaceable hooks for asking
 * parameters and choosing a query, then the clipboard.
 */
#include "query_store_fixture.h"

#include "common/mvalue_clipboard.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/stored_proc.h"
#include "queries/query_com.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tableforms/tf_toolbar.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The value is text whatever the type, as a description stores it. Conversion to the type happens
// when the data set is created.
struct ParamSpec {
    const char* name;
    qint8 type;
    const char* value;
};

// One stored description, the macro values a caller gives, and the first column of the
// first row it must give.
struct RunCase {
    const char* label;
    // Holds two kinds of placeholder: :NAME is bound as a parameter, while %s is replaced by macro
    // text before the query runs.
    const char* sql;
    std::vector<ParamSpec> params;
    // Matched to the %s placeholders by position.
    std::vector<const char*> storedMacros;
    // Override the stored macros position by position; an empty string keeps the stored one, and a
    // shorter list leaves the rest as stored.
    TMacroValues callerMacros;
    // Compared as text, so the number 3 matches a column read as "3". An invalid QVariant means
    // that the query must give no row.
    QVariant expected;
};

// Must be the same in the database and in the descriptions, or a data set would not find its
// tables.
const QString kAlias = QStringLiteral("QTEST");

}  // namespace

class QueryComTest : public QueryStoreTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        db = MakeTestDatabase(GetParam(), inst.Path(), kAlias);
        db->Open();
        db->Execute(QStringLiteral("CREATE TABLE QT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
                                   "AMOUNT DOUBLE PRECISION, D DATE)"));
        // The amounts 1.0, 2.5 and 7.25 are exact in binary, so the comparison with 7.25 in the
        // cases below does not depend on rounding.
        db->Execute(QStringLiteral("INSERT INTO QT VALUES (1, 'a', 1.0, '2000-01-01')"));
        db->Execute(QStringLiteral("INSERT INTO QT VALUES (2, 'b', 2.5, '2000-02-01')"));
        // The doubled apostrophe is SQL escaping; the row holds O'Neil.
        db->Execute(QStringLiteral("INSERT INTO QT VALUES (3, 'O''Neil', 7.25, '2000-03-01')"));
    }
    void TearDown() override
    {
        db.reset();
        QueryStoreTest::TearDown();
    }
    // SQLite has no stored procedures, so a test that creates one must ask here first.
    bool HasProcedures() const { return GetParam() == TestDriver::Firebird; }

    std::unique_ptr<TQueryInfo> Describe(const QString& name, const QString& sql)
    {
        auto info = SimpleQuery(name, sql);
        info->DatabaseName = kAlias;
        return info;
    }
    // A component over the store holding the description.
    std::unique_ptr<TQueryCom> ComFor(const TQueryInfo& info)
    {
        MakeStore(QStringLiteral("queries.dat"), {&info});
        auto com = std::make_unique<TQueryCom>();
        // Setting the alias loads the description at once, so the store has to be written before
        // this. The path needs no setting because a new component already points to queries.dat.
        com->SetQueryAlias(info.ReferenceAlias());
        return com;
    }

    // Declared before db and so destroyed after it, since the database is created with this
    // installation's path.
    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
};

TEST_P(QueryComTest, DataSetsFromStoredDescriptionsRun)
{
    // Number and date: amounts above 1.5 leave rows 2 and 3, and both dates pass, giving 2. Empty
    // caller value: stored {2, ID, x} with caller {"", NAME} becomes {2, NAME, x}. %1:s counts
    // from zero and picks NAME again, so the condition is ID = 2 AND NAME = NAME, and row 2 gives
    // b. The lower-case n of the apostrophe case must still find :N.
    const RunCase cases[] = {
        {"integer parameter", "SELECT NAME FROM QT WHERE ID = :ID", {{"ID", qvtInteger, "2"}}, {}, {}, QStringLiteral("b")},
        {"text with an apostrophe is bound",
         "SELECT ID FROM QT WHERE NAME = :N",
         {{"n", qvtString, "O'Neil"}},
         {},
         {},
         3},
        {"number and date",
         "SELECT COUNT(*) FROM QT WHERE AMOUNT > :A AND D >= :D",
         {{"A", qvtNumber, "1.5"}, {"D", qvtDate, "01.02.2000"}},
         {},
         {},
         2},
        {"currency", "SELECT COUNT(*) FROM QT WHERE AMOUNT >= :C", {{"C", qvtCurrency, "7.25"}}, {}, {}, 1},
        {"stored macro value", "SELECT NAME FROM %s WHERE ID = 1", {}, {"QT"}, {}, QStringLiteral("a")},
        {"caller macro value over the stored one", "SELECT NAME FROM QT WHERE ID = %s", {}, {"1"}, {"3"},
         QStringLiteral("O'Neil")},
        {"empty caller value keeps the stored one", "SELECT NAME FROM QT WHERE ID = %s AND %S = %1:s", {},
         {"2", "ID", "x"}, {"", "NAME"}, QStringLiteral("b")},
        {"caller identifier and number", "SELECT %s FROM QT WHERE ID = %s", {}, {"ID", "1"}, {"NAME", "2"},
         QStringLiteral("b")},
    };
    for (const RunCase& c : cases) {
        // Puts the case label into any failure below, which would otherwise show only the shared
        // line.
        SCOPED_TRACE(c.label);
        auto info = Describe(QStringLiteral("Q"), QString::fromUtf8(c.sql));
        for (const ParamSpec& p : c.params)
            AddParam(*info, QString::fromUtf8(p.name), p.type, QString::fromUtf8(p.value));
        for (const char* m : c.storedMacros) info->MacroParams.Add()->Value = QString::fromUtf8(m);
        auto com = ComFor(*info);
        std::unique_ptr<TDBDataSet> ds = com->CreateDataSet(c.callerMacros);
        auto* query = dynamic_cast<TQuery*>(ds.get());
        ASSERT_NE(query, nullptr);
        query->Open();
        if (!c.expected.isValid()) {
            EXPECT_TRUE(query->Eof());
            continue;
        }
        // Stops the test here when there is no row, before a field of it is read.
        ASSERT_FALSE(query->Eof());
        EXPECT_EQ(query->Fields()[0].AsString(), c.expected.toString());
    }
}

TEST_P(QueryComTest, CallerMacroValuesOtherThanIdentifiersAndNumbersAreRefused)
{
    auto info = Describe(QStringLiteral("Q"), QStringLiteral("SELECT NAME FROM QT WHERE %s"));
    // Stored text is not held to the rule for caller values: this one has spaces and an equals
    // sign, yet runs.
    info->MacroParams.Add()->Value = QStringLiteral("ID = 1");  // the administrator's own text
    auto com = ComFor(*info);
    EXPECT_NO_THROW(com->CreateDataSet()->Open());
    // In turn: a condition after a number, a second statement, a quoted literal, a point with no
    // digits after it, and the start of an SQL comment.
    for (const char* bad : {"1 OR 1=1", "ID; DELETE FROM QT", "'a'", "1.", "ID--"}) {
        try {
            com->CreateDataSet({QString::fromUtf8(bad)});
            ADD_FAILURE() << bad;
        } catch (const EQueryComError& e) {
            // The message counts macro parameters from 1 and names the query.
            EXPECT_EQ(e.Message(), QStringLiteral("Недопустимое значение макропараметра 1 запроса Q")) << bad;
        }
    }
    // A qualified name, a sign and a fraction pass. So does the empty string, which has to,
    // because it means "keep the stored value".
    for (const char* good : {"ID", "OWNER.TABLE1", "-12", "3.5", ""})
        EXPECT_TRUE(TMacroValue(good).Acceptable()) << good;
}

TEST_P(QueryComTest, ParametersTakeTypeDirectionAndValue)
{
    // The data set is created but not opened, so the parameters can be examined just as the
    // description set them.
    auto info = Describe(QStringLiteral("Q"), QStringLiteral("SELECT :B1, :B2, :B3, :B4, :U, :E FROM QT"));
    AddParam(*info, QStringLiteral("B1"), qvtBoolean, QStringLiteral("true"));
    AddParam(*info, QStringLiteral("B2"), qvtBoolean, QStringLiteral("TRUE"));
    // Only the word true, in any letter case, gives true. Other text such as yes gives false
    // rather than null; empty text gives null but keeps the Boolean type.
    AddParam(*info, QStringLiteral("B3"), qvtBoolean, QStringLiteral("yes"));
    AddParam(*info, QStringLiteral("B4"), qvtBoolean, QString());
    // An unknown type drops its text: the parameter stays null although a value is stored.
    AddParam(*info, QStringLiteral("U"), qvtUnknown, QStringLiteral("x"));
    AddParam(*info, QStringLiteral("E"), qvtInteger, QString());
    AddParam(*info, QStringLiteral("OUT1"), qvtInteger, QStringLiteral("5"), 1);  // only inputs are set
    AddParam(*info, QStringLiteral("NOWHERE"), qvtInteger, QStringLiteral("5"));   // unknown to the query
    auto com = ComFor(*info);
    auto ds = com->CreateDataSet();
    auto& q = dynamic_cast<TQuery&>(*ds);
    EXPECT_TRUE(q.ParamByName(QStringLiteral("B1")).AsBoolean());
    EXPECT_TRUE(q.ParamByName(QStringLiteral("B2")).AsBoolean());
    EXPECT_FALSE(q.ParamByName(QStringLiteral("B3")).AsBoolean());
    EXPECT_FALSE(q.ParamByName(QStringLiteral("B3")).IsNull());
    EXPECT_TRUE(q.ParamByName(QStringLiteral("B4")).IsNull());
    EXPECT_EQ(q.ParamByName(QStringLiteral("B4")).DataType, ftBoolean);
    EXPECT_EQ(q.ParamByName(QStringLiteral("U")).DataType, ftUnknown);
    EXPECT_TRUE(q.ParamByName(QStringLiteral("U")).IsNull());
    EXPECT_EQ(q.ParamByName(QStringLiteral("E")).DataType, ftInteger);
    EXPECT_TRUE(q.ParamByName(QStringLiteral("E")).IsNull());

    TQueryParam out;
    out.Kind = 1;
    out.TypeCode = qvtPicture;  // a code without a data type changes only the direction
    TParam p(QStringLiteral("X"));
    // Set beforehand so that the check below can tell an untouched type from one that was never
    // assigned.
    p.DataType = ftString;
    TQueryCom::SetParamFromDesc(out, p);
    EXPECT_EQ(p.ParamType, ptOutput);
    EXPECT_EQ(p.DataType, ftString);
}

TEST_P(QueryComTest, AValueThatDoesNotConvertFailsTheDataSet)
{
    // The number is refused for its comma, and the date because February has no 31st day.
    for (const auto& [type, value] : {std::pair{qvtInteger, "abc"}, std::pair{qvtNumber, "1,5"},
                                      std::pair{qvtDate, "31.02.2000"}}) {
        auto info = Describe(QStringLiteral("Q"), QStringLiteral("SELECT NAME FROM QT WHERE ID = :P"));
        AddParam(*info, QStringLiteral("P"), type, QString::fromUtf8(value));
        auto com = ComFor(*info);
        // The error comes while the data set is being created, before anything is opened.
        EXPECT_THROW(com->CreateDataSet(), Exception) << value;
        // The description stays loaded for the next try.
        EXPECT_NE(com->QueryInfo(), nullptr);
    }
}

TEST_P(QueryComTest, StoredProceduresBecomeProcedureOrQueryDataSets)
{
    auto exec = Describe(QStringLiteral("EXEC_SUM"), QString());
    // Type 1 takes the procedure name instead of SQL text. ReturnsRows then decides the class:
    // false gives a TStoredProc to execute, while the default used by ROWS_SUM gives a TQuery.
    exec->QueryType = 1;
    exec->ReturnsRows = false;
    exec->StoredProcName = QStringLiteral("P_QSUM");
    AddParam(*exec, QStringLiteral("A"), qvtInteger, QStringLiteral("2"));
    AddParam(*exec, QStringLiteral("B"), qvtInteger, QStringLiteral("40"));
    // Kind 1 is an output, so S does not appear among the arguments in the SQL texts expected
    // below.
    AddParam(*exec, QStringLiteral("S"), qvtInteger, QString(), 1);
    // Neither this value nor the "x" given by the caller has a placeholder to fill, and neither
    // may disturb the call.
    exec->MacroParams.Add()->Value = QStringLiteral("ignored");
    auto rows = Describe(QStringLiteral("ROWS_SUM"), QString());
    rows->QueryType = 1;
    rows->StoredProcName = QStringLiteral("P_QSUM");
    AddParam(*rows, QStringLiteral("A"), qvtInteger, QStringLiteral("1"));
    AddParam(*rows, QStringLiteral("B"), qvtInteger, QStringLiteral("2"));
    AddParam(*rows, QStringLiteral("S"), qvtInteger, QString(), 1);
    MakeStore(QStringLiteral("queries.dat"), {exec.get(), rows.get()});

    if (!HasProcedures()) {
        TQueryCom com;
        com.SetQueryAlias(QStringLiteral("EXEC_SUM"));
        EXPECT_THROW(com.CreateDataSet({"x"}), Exception);  // the server has no procedures
        com.SetQueryAlias(QStringLiteral("ROWS_SUM"));
        // Only the text is built and the query is never opened, so this works without the
        // procedure. The text here has no SELECT * FROM in front, unlike the Firebird one below.
        auto ds = com.CreateDataSet();
        auto& q = dynamic_cast<TQuery&>(*ds);
        EXPECT_EQ(q.SQL.join(u'\n'), QStringLiteral("P_QSUM(:A,:B)\n"));
        EXPECT_EQ(q.ParamByName(QStringLiteral("B")).AsInteger(), 2);
        return;
    }
    // SUSPEND returns a row, which lets the same procedure be selected from; executing it fills S
    // as well.
    db->Execute(QStringLiteral("CREATE PROCEDURE P_QSUM (A INTEGER, B INTEGER) RETURNS (S INTEGER) AS "
                               "BEGIN S = A + B; SUSPEND; END"));
    TQueryCom com;
    com.SetQueryAlias(QStringLiteral("EXEC_SUM"));
    auto ds = com.CreateDataSet({"x"});
    auto* proc = dynamic_cast<TStoredProc*>(ds.get());
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->ParamByName(QStringLiteral("S")).DataType, ftInteger);
    proc->ExecProc();
    // 2 + 40 from the stored inputs.
    EXPECT_EQ(proc->ParamByName(QStringLiteral("S")).AsInteger(), 42);

    com.SetQueryAlias(QStringLiteral("ROWS_SUM"));
    auto rowsDs = com.CreateDataSet();
    auto& q = dynamic_cast<TQuery&>(*rowsDs);
    EXPECT_EQ(q.SQL.join(u'\n'), QStringLiteral("SELECT * FROM P_QSUM(:A,:B)\n"));
    q.Open();
    // 1 + 2, this time read as a column of the returned row.
    EXPECT_EQ(q.FieldByName(QStringLiteral("S")).AsInteger(), 3);
}

TEST_P(QueryComTest, LoadingFailuresAreClearAndLeaveNoDescription)
{
    auto info = Describe(QStringLiteral("Q"), QStringLiteral("SELECT 1 FROM QT"));
    MakeStore(QStringLiteral("queries.dat"), {info.get()});
    TQueryCom com;
    EXPECT_EQ(com.Path(), QStringLiteral("queries.dat"));
    try {
        com.SetQueryAlias(QStringLiteral("Nobody"));
        FAIL();
    } catch (const EQueryComError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Запрос с псевдонимом Nobody не найден"));
    }
    // A failed load must not leave a description behind, or a later data set could run the wrong
    // query.
    EXPECT_EQ(com.QueryInfo(), nullptr);
    // Changing the path opens nothing by itself; the missing file is noticed when a data set is
    // asked for.
    com.SetPath(QStringLiteral("missing.dat"));
    try {
        com.CreateDataSet();
        FAIL();
    } catch (const EQueryComError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Невозможно открыть файл missing.dat"));
    }
    // A damaged file: the store tells why, the component that it cannot open it.
    {
        // The inner block closes the file, so its bytes are on disk before the component reads it.
        QFile bad(File(QStringLiteral("bad.dat")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(600, '\x5a'));
    }
    com.SetPath(QStringLiteral("bad.dat"));
    {
        ScriptedPrompts prompts;
        // Takes the store's own message about the file. AllAnswered then proves that it was shown,
        // in addition to the exception.
        prompts.Answer(mrOk, QStringLiteral("bad.dat"));
        EXPECT_THROW(com.CreateDataSet(), EQueryComError);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // While a form's properties are read, setting the alias loads nothing; the first data set
    // does.
    com.SetPath(QStringLiteral("queries.dat"));
    com.Reading = true;
    // The lower-case alias also shows that Q is found without regard to case once loading happens.
    com.SetQueryAlias(QStringLiteral("q"));
    EXPECT_EQ(com.QueryInfo(), nullptr);
    com.Reading = false;
    EXPECT_NE(com.CreateDataSet(), nullptr);
    EXPECT_NE(com.QueryInfo(), nullptr);
}

TEST_P(QueryComTest, MoreMacroParametersThanTheTableHoldsAreRefused)
{
    auto info = Describe(QStringLiteral("Wide"), QStringLiteral("SELECT 1 FROM QT"));
    // One more than the limit. Empty macro parameters are enough, since it is their number that is
    // refused.
    for (int i = 0; i < kMaxMacroValues + 1; ++i) info->MacroParams.Add();
    // Loading the wide description succeeds; the refusal comes only from CreateDataSet.
    auto com = ComFor(*info);
    try {
        com->CreateDataSet();
        FAIL();
    } catch (const EQueryComError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("В описании запроса Wide больше 128 макропараметров: такое описание не выполняется"));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, QueryComTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The hooks are shared by the whole process, so the test puts back or clears what it installs.
// With no hook set, both questions answer false, as if the user had cancelled.
TEST(QueryComSeams, ParametersAreCancelledAndNothingChosenUntilTheWindowsComeAndTheClipboardCarries)
{
    TQueryCom com;
    TQuery q;
    EXPECT_FALSE(AskQueryParams(com, q));
    int asked = 0;
    // The handler captures a local counter by reference, so the previous one must be restored
    // before the test returns.
    TAskQueryParams old = SetAskQueryParams([&](TQueryCom&, TDBDataSet&) { return ++asked > 0; });
    EXPECT_TRUE(AskQueryParams(com, q));
    SetAskQueryParams(old);

    QString alias = QStringLiteral("KEEP");
    EXPECT_FALSE(ChooseQuery(alias, QStringLiteral("queries.dat")));
    EXPECT_EQ(alias, QStringLiteral("KEEP"));
    SetChooseQuery([](QString& a, const QString& store) {
        a = store + QStringLiteral(":G.N");
        return true;
    });
    EXPECT_TRUE(ChooseQuery(alias, QStringLiteral("queries.dat")));
    EXPECT_EQ(alias, QStringLiteral("queries.dat:G.N"));
    // A chooser that reports success but leaves the alias empty counts as no choice, and the
    // caller's alias must survive.
    SetChooseQuery([](QString& a, const QString&) {
        a.clear();
        return true;
    });
    EXPECT_FALSE(ChooseQuery(alias, QStringLiteral("queries.dat")));
    EXPECT_EQ(alias, QStringLiteral("queries.dat:G.N"));
    // An empty function removes the hook.
    SetChooseQuery({});

    SetClipboardText(QStringLiteral("текст"));
    EXPECT_EQ(GetClipboardText(), QStringLiteral("текст"));
    TTfToolItem button;
    // The clipboard holds text at this point, so there is no glyph to paste.
    EXPECT_FALSE(PasteButtonGlyph(button));
    button.Picture = QByteArray("BM\x01\x02", 4);
    CopyButtonGlyph(button);
    // Copying a glyph replaces the text on the clipboard rather than joining it.
    EXPECT_TRUE(GetClipboardText().isEmpty());
    TTfToolItem other;
    EXPECT_TRUE(PasteButtonGlyph(other));
    EXPECT_EQ(other.Picture, button.Picture);
}
