// The functions the posting schemes bring, on SQLite, embedded Firebird and the tests' Firebird
// server: "bprun_str", "ID_SRVC" and "ID_SRVC2" of the set "Cистемные процедуры", EnumerateID of
// the procedure language, and the messages of the scheme test button.

#include "mirrors_fixture.h"

#include "../commondb/main_database_scope.h"
#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "documents/mirrors_builtins.h"
#include "documents/mirrors_target.h"
#include "formula/evaluate.h"
#include "scripting/bp_dataset.h"
#include "scripting/bp_prg.h"
#include "support/bp_store.h"
#include "support/error_text.h"

#include <QFileInfo>

namespace mirrors_test {
namespace {

// Adds to the base fixture what the built-in functions need: the mirror table targets, the
// registered functions, a database for the key counters and an empty table NUMS. Formula and
// Enumerate both turn an error into text that begins with "! ", so a test can compare results and
// failures as plain strings.
class MirrorsBuiltins : public MirrorsTest {
protected:
    void SetUp() override
    {
        MirrorsTest::SetUp();
        // A skip in the base SetUp ends that function alone, so it is asked for again here.
        // Without this return the lines below would use a database that was never made.
        if (::testing::Test::IsSkipped()) return;
        InstallMirrorTableTargets();
        RegisterMirrorFunctions();
        CloseIdService();
        main = std::make_unique<MainIs>(db.get());
        // The counters: the service's own file beside the main one on SQLite, the main
        // database on Firebird.
        counters = std::make_unique<TDatabase>();
        counters->DatabaseName = QStringLiteral("COUNTERS");
        // On SQLite the counters live in a file in the directory of the main database file. On
        // Firebird this second connection opens the main database itself with the same parameters.
        if (GetParam() == TestDriver::Sqlite) {
            counters->DriverName = QStringLiteral("STANDARD");
            counters->Params = {QStringLiteral("PATH=") + QFileInfo(db->Location()).absolutePath(),
                                QStringLiteral("DATABASE NAME=") + kIdServiceFile, QStringLiteral("CREATE=TRUE")};
        } else {
            // A database opened without an alias is known by its DatabaseName, so that name serves
            // instead.
            counters->AliasName = db->AliasName.isEmpty() ? db->DatabaseName : db->AliasName;
            counters->Params = db->Params;
        }
        counters->Open();
        // The counter table starts without rows, so the first key asked for NUMS finds no counter
        // yet.
        counters->Execute(QStringLiteral("CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40), ID_VALUE INTEGER)"));
        TTblInfo nums;
        Describe(nums, "NUMS");
        AddField(nums, "ID", 0, 0, 0, {}, 11);
        AddField(nums, "KOD", 1, 10);
        MakeTable(nums);
    }
    void TearDown() override
    {
        // The service is closed while both databases still exist, and main goes before the base
        // class frees the db it was built on. After a skipped SetUp both pointers are null and
        // their resets do nothing.
        CloseIdService();
        counters.reset();
        main.reset();
        MirrorsTest::TearDown();
    }
    // The formula's result as text, or its error's message.
    static QString Formula(const QString& text)
    {
        // Compile also leaves the value in Result, so no separate evaluation follows. Code 0 means
        // success.
        TEvaluate ev;
        const TEvError error = ev.Compile(text);
        return error.Code == 0 ? ev.Result.AsString() : QStringLiteral("! ") + error.GetMessage();
    }
    // Runs a procedure over NUMS as the data set "d"; its result, or its error's text.
    QString Enumerate(const QString& text)
    {
        // The table is declared before the object and the program that refer to it. Locals are
        // destroyed in reverse order, so it outlives both.
        TXTable t;
        t.SetTblAlias(QStringLiteral("NUMS"));
        t.Open();
        auto object = std::make_shared<BP_DataSet>();
        object->SetDataSet(&t);
        BPPrg program(text, nullptr, nullptr);
        // ErrorOf can report only an error that leaves Run as an exception.
        program.RaiseErrors = true;
        TClsObject::SetVar(&program, QStringLiteral("d"), xVar(T_HRef<TClsObject>(object)));
        // A plain string under the name "s" lets a test pass something that is not an object where
        // a data set is expected.
        TClsObject::SetVar(&program, QStringLiteral("s"), xVar(QStringLiteral("текст")));
        const QString error = ErrorOf([&] { program.Run(); });
        return error.isEmpty() ? program.Result : QStringLiteral("! ") + error;
    }

    std::unique_ptr<MainIs> main;
    std::unique_ptr<TDatabase> counters;
};

TEST_P(MirrorsBuiltins, TheFormulaFunctionsRunProceduresAndDrawKeysFromCheckedNames)
{
    TestProcedureStore procedures(dir.File(QStringLiteral("bp.dat")),
                                  {{QString(), QStringLiteral("MIR_TEN"), QStringLiteral("Return \"десять\"")},
                                   {QString(), QStringLiteral("MIR_BAD"), QStringLiteral("x = NoSuchFunction(1)\nReturn \"1\"")}});
    struct Case {
        const char* formula;
        QString result;  // "#": a key above 0; "! ...": the start of the error's message
    };
    // A field name in lower case is accepted, as "id" shows. The ID_SRVC2 cases expect a name with
    // SQL after it and the database name OTHER to be refused with the offending name in the
    // message.
    const Case cases[] = {
        {"bprun_str(\"MIR_TEN\")", "десять"},
        {"bprun_str(\"NONE\")", "! Бизнес-процедура 'NONE' не найдена."},
        {"ID_SRVC(\"NUMS\", \"id\", 1)", "#"},
        {"ID_SRVC(\"NUMS\", \"NOPE\", 1)", "! Не найдено поле с псевдонимом \"NOPE\""},
        {"ID_SRVC2(\"NUMS\", \"ID\", 1, \"TRAMIN\")", "#"},
        {"ID_SRVC2(\"NUMS WHERE 1=1\", \"ID\", 1, \"TRAMIN\")", "! Недопустимое имя: NUMS WHERE 1=1"},
        {"ID_SRVC2(\"NUMS\", \"KOD\", 1, \"OTHER\")", "! Недопустимое имя: OTHER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const QString result = Formula(QLatin1String(c.formula));
        // toInt gives 0 for text that is not a number, so an error message fails the check for a
        // key above 0 as well.
        if (c.result == QLatin1String("#"))
            EXPECT_GT(result.toInt(), 0) << result.toStdString();
        else
            EXPECT_TRUE(result.startsWith(c.result)) << result.toStdString();
    }
    // A procedure's own error is shown and the formula still gives its result.
    prompts.Answer(mrOk, QStringLiteral("NoSuchFunction"));
    // The answer has to be queued before the formula runs. What is checked here is that the
    // message about NoSuchFunction was shown.
    Formula(QStringLiteral("bprun_str(\"MIR_BAD\")"));
    EXPECT_TRUE(prompts.AllAnswered());
    // An evaluator that must not run procedures does without the set.
    TEvaluate ev;
    // The set has to be taken away before Compile, because Compile is what looks the function up
    // and runs it.
    WithoutSystemProcedures(ev);
    const TEvError error = ev.Compile(QStringLiteral("bprun_str(\"MIR_TEN\")"));
    EXPECT_NE(error.Code, 0);
    EXPECT_NE(ev.Result.AsString(), QStringLiteral("десять"));
}

TEST_P(MirrorsBuiltins, EnumerateIdNumbersOnlyTheEmptyRowsAndRefusesBadArguments)
{
    // The three rows stand for the cases zero, NULL and already numbered. KOD fixes their order
    // for the checks below.
    Exec(QStringLiteral("INSERT INTO NUMS (ID, KOD) VALUES (0, 'a')"));
    Exec(QStringLiteral("INSERT INTO NUMS (ID, KOD) VALUES (NULL, 'b')"));
    Exec(QStringLiteral("INSERT INTO NUMS (ID, KOD) VALUES (5, 'c')"));
    // The result is the count of rows that got a key: 'a' with 0 and 'b' with NULL make 2, while
    // 'c' keeps its 5.
    EXPECT_EQ(Enumerate(QStringLiteral("n = EnumerateID(d, \"ID\", \"NUMS\", \"ID\", 1)\nReturn n")), QStringLiteral("2"));
    const QStringList ids = Column(QStringLiteral("SELECT ID FROM NUMS ORDER BY KOD"));
    ASSERT_EQ(ids.size(), 3);
    EXPECT_GT(ids[0].toInt(), 0);
    EXPECT_GT(ids[1].toInt(), 0);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids[2], QStringLiteral("5"));
    // After the first run no row is without a number, so the same call now counts 0.
    EXPECT_EQ(Enumerate(QStringLiteral("Return EnumerateID(d, \"ID\", \"NUMS\", \"ID\", 1)")), QStringLiteral("0"));
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Return EnumerateID(s, \"ID\", \"NUMS\", \"ID\", 1)", "Первый параметр не является объектом."},
        {"Return EnumerateID(d, \"KOD\", \"NUMS\", \"ID\", 1)", "Указанное поле KOD - не числовое!"},
        {"Return EnumerateID(d, \"ID\", \"NUMS\", \"NOPE\", 1)", "Поле с псевдонимом NOPE в таблице NUMS не найдено!"},
        {"Return EnumerateID(d, \"ID\", \"NO_ALIAS\", \"ID\", 1)", "NO_ALIAS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString result = Enumerate(QString::fromUtf8(c.text));
        // Both conditions matter: the prefix proves that the call failed, the text that it failed
        // for the expected reason.
        EXPECT_TRUE(result.startsWith(QStringLiteral("! ")) && result.contains(QString::fromUtf8(c.error)))
            << result.toStdString();
    }
    // An empty table is an error, not a count of 0.
    Exec(QStringLiteral("DELETE FROM NUMS"));
    EXPECT_TRUE(Enumerate(QStringLiteral("Return EnumerateID(d, \"ID\", \"NUMS\", \"ID\", 1)"))
                    .contains(QStringLiteral("Таблица не содержит записей")));
}

TEST_P(MirrorsBuiltins, TheTestButtonTellsEachStepAndTheSampleNamesItself)
{
    Scheme(QStringLiteral("S"), QStringLiteral("Проба"));
    // Kind 3 runs a stored query, here the one that writes 'I1' into MLOG.
    Method(QStringLiteral("M1"), QStringLiteral("S"), 1, QStringLiteral("InTran1"), 3, QStringLiteral("LOG_I1"));
    MakeArray(5);
    prompts.Answer(mrOk, QStringLiteral("Выполнена инициализация."))
        .Answer(mrOk, QStringLiteral("Выполнено отражение."))
        .Answer(mrOk, QStringLiteral("Объект удален."));
    TValidInfo info;
    // The action is fetched by its exported name and cast to its real type, the way the program
    // would reach it.
    FindExportAs<TValidActionProc>(QStringLiteral("TMirrorTestValidaction"))(InitFieldActionEnv(), &info, nullptr,
                                                                            array.get());
    EXPECT_TRUE(prompts.AllAnswered());
    // The row proves that the button ran the scheme itself and did not merely show its messages.
    EXPECT_EQ(Log(), QStringList{"I1"});
    // The sample procedure of a method of kind 2.
    Exec(QStringLiteral("UPDATE LST_METHODS SET TYP_M = 2, PROC_NAME = 'TMirrorTestMirrorAction'"));
    prompts.Answer(mrOk, QStringLiteral("TMirrorTestMirrorAction"));
    // This runs the methods of one moment directly, without a lord and its transaction handling.
    RunMirrors(QStringLiteral("BE"), QStringLiteral("InTran1"), array.get());
    EXPECT_TRUE(prompts.AllAnswered());
    // A null database counts as not being in a transaction.
    EXPECT_FALSE(DatabaseInTransaction(nullptr));
    EXPECT_FALSE(DatabaseInTransaction(db.get()));
    db->StartTransaction();
    EXPECT_TRUE(DatabaseInTransaction(db.get()));
    // The transaction was opened for the check alone and must not stay open for TearDown.
    db->Rollback();
}

// Each test runs once per driver, with the driver's name as suffix. The FirebirdServer runs skip
// themselves when no server is available.
INSTANTIATE_TEST_SUITE_P(Servers, MirrorsBuiltins,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
}  // namespace mirrors_test
