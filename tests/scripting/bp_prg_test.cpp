// The run of a procedure: its statements, its report of errors, Stop and Return, the stop
// flag of long loops and the lock of the form it runs for.

#include "bp_run_fixture.h"

#include "common/wait_window.h"
#include "support/test_databases.h"
#include "tableforms/form_locks.h"
#include "tableforms/table_owner.h"
#include "tables/xtable.h"

#include <QElapsedTimer>

namespace {

using BPPrgTest = BPRunTest;

TEST_F(BPPrgTest, TheReportNamesTheLineAndTheProcedureShownOrRaised)
{
    const QString text = u"x = 1\n\n' comment\ny = 2\nz = 3\n\nw = x / 0"_qs;
    struct {
        bool raise;
        const char16_t* name;
        const char16_t* report;
    } cases[] = {
        {false, u"Группа.Расчёт", u"Ошибка в строке 7 бизнес-процедуры 'Группа.Расчёт':\nПопытка деления на ноль"},
        {false, u"", u"Ошибка в строке 7:\nПопытка деления на ноль"},
        {true, u"Группа.Расчёт", u"Ошибка в строке 7 бизнес-процедуры 'Группа.Расчёт':\nПопытка деления на ноль"},
        {true, u"", u"Ошибка в строке 7:\nПопытка деления на ноль"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const BPOutcome out = c.raise ? Run(text, name) : RunShown(text, name);
        EXPECT_EQ(out.error, QString::fromUtf16(c.report));
        // A raised report carries the line only in its text, so the outcome's line stays 0.
        EXPECT_EQ(out.line, c.raise ? 0 : 7);
    }
    EXPECT_EQ(prompts.shown().size(), 2u);  // nothing is shown when the report is raised
}

TEST_F(BPPrgTest, BadStatementsStopTheRunOnTheirLine)
{
    // The two reports without a line number, for the missing bracket and the unclosed text, come
    // from scanning; the others come from the run, which adds the line of the failing statement.
    struct {
        const char16_t* text;
        const char16_t* report;
    } cases[] = {
        {u"a = 1 b = 2", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"x = 1\nNothing = 5", u"Ошибка в строке 2:\nЗначение Nothing не может быть изменено"},
        {u"x = 1\n= 5", u"Ошибка в строке 2:\nСинтаксическая ошибка"},
        {u"x 5", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"x[1 = 5", u"Не найден символ ']'"},  // scanning errors reach the constructor's caller
        {u"x = 1\n\nx = \"abc", u"Ошибка в символьной константе"},
        {u"Next", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"x = 1\n\n\nx = x + \"a\"", u"Ошибка в строке 4:\nОшибка преобразования типа"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QString::fromUtf16(c.text)).error, QString::fromUtf16(c.report)) << QString::fromUtf16(c.text).toStdString();
}

TEST_F(BPPrgTest, ScanningErrorsReachTheConstructorsCallerOrAreReportedByRun)
{
    // The constructor already scans the text, so the bad number throws before Run is called. The
    // line is in the exception's Line and not in its message.
    try {
        BPPrg prg(u"x = 1\ny = 1.2.3"_qs, nullptr, nullptr);
        ADD_FAILURE() << "the constructor scanned a bad number";
    } catch (const FuncError& e) {
        EXPECT_EQ(e.Line, 2);
        EXPECT_EQ(e.Message(), u"Неправильная числовая константа"_qs);
    }
    QStringList lines;
    for (int i = 1; i < 12; ++i) lines << u"x = 1"_qs;
    lines << u"y = 1 : 2"_qs;
    BPPrg prg;
    prompts.Answer(mrOk, u"Ошибка в строке 12:\nСинтаксическая ошибка"_qs);
    // Given the lines itself, Run throws nothing here: it shows the report and returns the number
    // of the failing line.
    EXPECT_EQ(prg.Run(lines), 12);
}

TEST_F(BPPrgTest, AnEmptyProcedureSaysSo)
{
    prompts.Answer(mrOk, u"В процедуре отсутствуют операторы"_qs);
    BPPrg prg(u"' only a comment\n\n   \n"_qs, nullptr, nullptr);
    // The return value alone does not tell this from a good run, which gives 0 as well; only the
    // message does.
    EXPECT_EQ(prg.Run(), 0);
    EXPECT_EQ(prg.Result, u"0"_qs);
}

TEST_F(BPPrgTest, StopAndReturnEndTheRunWithoutAReport)
{
    // The x = 1 / 0 after a Return or Stop is a trap: were it run, the error would not be empty.
    // In the third case the Return leaves both loops at i = 1 and gives 1 * 10. In the last, Stop
    // comes at i = 1, j = 2, so Return 9 is not reached and the result stays "0".
    struct {
        const char16_t* text;
        const char16_t* result;
        const char16_t* shown;  // the Stop box, or none
    } cases[] = {
        {u"x = 1\nReturn\nx = 1 / 0", u"0", nullptr},
        {u"Return \"OK\"\nx = 1 / 0", u"OK", nullptr},
        {u"For i = 1 To 3\nWhile 1 < 2\nIf i = 1 Then Return (i * 10) End\nWend\nNext", u"10", nullptr},
        {u"Stop\nx = 1 / 0", u"0", u"Выполнение программы завершено"},
        {u"Return 5, 6\n", u"0", nullptr},
        {u"Stop \"Хватит\"", u"0", u"Хватит"},
        // Nothing after a Return is read, wherever it stands: not the rest of its statement, not
        // a closing word that is missing.
        {u"If 1 < 2 Then\n  Return 3\nEnd\nx = 1 / 0", u"3", nullptr},
        {u"If 1 > 2 Then\n  x = 1\nElse\n  Return 4\nEnd\nx = 1 / 0", u"4", nullptr},
        {u"If 1 < 2 Then\n  Return 8\n", u"8", nullptr},
        {u"i = 0\nDo\n  i = i + 1\n  If i = 3 Then\n    Return i\n  End\nLoop While 1 < 2", u"3", nullptr},
        {u"i = 0\nWhile 1 < 2\n  i = i + 1\n  If i = 2 Then Return (i) End\nWend", u"2", nullptr},
        {u"For i = 1 To 3\n  Return i\n", u"1", nullptr},
        {u"Select Case 2\nCase 2\n  Return \"два\"\n  x = 1 / 0\nCase 3\nEnd Select\nx = 1 / 0", u"два", nullptr},
        {u"For i = 1 To 2\n  For j = 1 To 2\n    If i * j = 2 Then\n      Stop\n    End\n  Next\nNext\nReturn 9", u"0",
         u"Выполнение программы завершено"},
    };
    for (const auto& c : cases) {
        if (c.shown) prompts.Answer(mrOk, QString::fromUtf16(c.shown));
        const BPOutcome out = Run(QString::fromUtf16(c.text));
        EXPECT_EQ(out.error, QString());
        EXPECT_EQ(out.line, 0);
        EXPECT_EQ(out.result, QString::fromUtf16(c.result)) << QString::fromUtf16(c.text).toStdString();
        if (c.shown) {
            EXPECT_EQ(prompts.shown().back().caption, u"Stop"_qs);
        }
    }
}

TEST_F(BPPrgTest, AProcedureCalledWithArgumentsPassesItsErrorOnUnchanged)
{
    BPPrg prg(u"x = @Arg[1]\ny = x / 0"_qs, nullptr, nullptr);
    xVar args;
    args.SetItem(xVar(1), xVar(5));
    TClsObject::SetVar(&prg, u"@Arg"_qs, args);
    try {
        prg.Run();
        ADD_FAILURE() << "the error was not passed on";
    } catch (const FuncDivByZeroError& e) {
        EXPECT_EQ(e.Message(), u"Попытка деления на ноль"_qs);
    }
    EXPECT_EQ(prg.Vars.Find(u"@Arg"), nullptr);  // the run's variables are gone
}

TEST_F(BPPrgTest, VariablesSetBeforeTheRunAreSeenAndGoneAfterIt)
{
    // The script's count finds the variable set as Count, so case does not matter. The brackets
    // make 4 + 1 a sum before it is joined to the text, giving "OC_CARDS/5".
    BPPrg prg(u"Return TableName + \"/\" + (count + 1)"_qs, nullptr, nullptr);
    TClsObject::SetVar(&prg, u"TableName"_qs, xVar(u"OC_CARDS"_qs));
    TClsObject::SetVar(&prg, u"Count"_qs, xVar(4));
    EXPECT_EQ(prg.Run(), 0);
    EXPECT_EQ(prg.Result, u"OC_CARDS/5"_qs);
    // Run clears what was set before it, so a caller has to set its variables again before every
    // run.
    EXPECT_TRUE(prg.Vars.IsEmpty());
    EXPECT_TRUE(prg.Props.IsEmpty());
    // Loaded again, the program runs again with its memory object.
    EXPECT_EQ(prg.Run(QStringList{u"M.a = 1"_qs, u"Return M.a + 1"_qs}), 0);
    EXPECT_EQ(prg.Result, u"2"_qs);
}

TEST_F(BPPrgTest, AssignmentsToVariablesElementsAndNothing)
{
    // Assigning Nothing empties a variable but does not remove it: exist still answers yes, while
    // using x in a sum fails.
    struct {
        const char16_t* text;
        const char16_t* result;
    } cases[] = {
        {u"a[2] = \"b\"\nReturn a[2]", u"b"},
        {u"x = 5\nx = Nothing\nReturn exist x", u"да"},
        {u"x = 5\nx = Nothing\nReturn x + 1", u"Ошибка в строке 3:\nЗначение не присвоено"},
    };
    for (const auto& c : cases) {
        const BPOutcome out = Run(QString::fromUtf16(c.text));
        const QString got = out.error.isEmpty() ? out.result : out.error;
        // Only the start is compared, so whatever follows the expected text goes unnoticed.
        EXPECT_TRUE(got.startsWith(QString::fromUtf16(c.result))) << got.toStdString();
    }
}

TEST_F(BPPrgTest, AFailingProcedureLeavesNoWaitWindowItPutUp)
{
    const BPOutcome out = Run(u"T_Wait \"Считаю\"\nx = 1 / 0"_qs);
    EXPECT_EQ(out.error, u"Ошибка в строке 2:\nПопытка деления на ноль"_qs);
    EXPECT_FALSE(IsWaitWindowVisible());
    EXPECT_EQ(WaitStackDepth(), 0);
}

TEST_F(BPPrgTest, AWaitWindowShownBeforeTheRunStaysAfterAFailure)
{
    // This message belongs to the caller, so the failing run may hide it for its own message box
    // but has to leave it in place afterwards.
    PushWaitMessage(u"Расчёт амортизации"_qs);
    prompts.Answer(mrOk, u"Попытка деления на ноль"_qs);
    BPPrg prg(u"x = 1 / 0"_qs, nullptr, nullptr);
    EXPECT_EQ(prg.Run(), 1);
    EXPECT_FALSE(prompts.shown().back().waitVisible);  // hidden while the message shows
    EXPECT_TRUE(IsWaitWindowVisible());
    SetWaitMessage(QString(), true, false);
}

TEST_F(BPPrgTest, AnEndlessForIsStoppedFromItsWaitWindowAndTheRunSaysSo)
{
    // A step of 0 never ends the loop; the loop lets messages through, and the Stop button
    // of the wait message the procedure put up ends the run.
    QElapsedTimer clock;
    clock.start();
    int pumps = 0;
    bool pressed = false;
    // Stop is pressed from inside the loop's own message handling, once 250 ms have passed, and is
    // tried again at later pumps until PressStop reports success.
    prompts.onProcessMessages = [&] {
        ++pumps;
        if (!pressed && clock.elapsed() >= 250) pressed = prompts.wait.PressStop();
    };
    const BPOutcome out = Run(u"T_Wait \"Цикл\"\nn = 0\nFor i = 1 To 2 Step 0\nn = n + 1\nNext"_qs, u"Бесконечный"_qs);
    EXPECT_EQ(out.error, u"Ошибка в строке 3 бизнес-процедуры 'Бесконечный':\n"
                         u"Выполнение программы прервано пользователем"_qs);
    EXPECT_TRUE(pressed);
    // The two bounds belong to the 250 ms above: 5 to 12 pumps in that time is one about every 20
    // to 50 ms. Changing the delay means changing both.
    EXPECT_GE(pumps, 5);      // the loop let messages through while it ran
    EXPECT_LE(pumps, 12);     // but not at every pass
    EXPECT_FALSE(IsWaitWindowVisible());
}

TEST_F(BPPrgTest, BreakStopsEveryRunningProcedure)
{
    prompts.onProcessMessages = [] { BreakRunningProcedures(); };
    const BPOutcome out = Run(u"x = 1\nDo\nx = x + 1\nLoop While 1 < 2"_qs);
    EXPECT_EQ(out.error, u"Ошибка в строке 1:\nВыполнение программы прервано пользователем"_qs);
}

// The window a table belongs to, as the table-form layer gives it.
TEST_F(BPPrgTest, AFailedRunLeavesTheCallersTransactionToTheCaller)
{
    // Declared before db, so the database object is destroyed before the installation whose path
    // it uses.
    TestInstallation installation;
    std::unique_ptr<TDatabase> db = MakeTestDatabase(TestDriver::Sqlite, installation.Path(), u"BPRUN"_qs);
    db->Open();
    db->Execute(u"CREATE TABLE T (ID INTEGER)"_qs);
    // The transaction is begun by the test, and the procedure is given nothing that refers to db.
    // A failing run must therefore neither commit nor roll back, and the test does the rollback
    // itself.
    db->StartTransaction();
    db->Execute(u"INSERT INTO T (ID) VALUES (1)"_qs);
    BPPrg prg(u"x = 1 / 0"_qs, nullptr, nullptr);
    // With this set, Run throws the error where it would otherwise show a message, so no answer is
    // queued.
    prg.RaiseErrors = true;
    EXPECT_THROW(prg.Run(), Exception);
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
}

}  // namespace
