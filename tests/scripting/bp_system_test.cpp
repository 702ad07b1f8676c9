// The global mathematical and system functions of procedures: their values and kinds, their
// errors, and the dialogs they show (answered by the scripted prompts).

#include "bp_run_fixture.h"

#include "common/app_exception.h"
#include "common/rounding.h"
#include "platform/os/export_table.h"
#include "common/wait_window.h"
#include "scripting/bp_man.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <initializer_list>
#include <vector>

namespace {

using BPSystemTest = BPRunTest;

constexpr char16_t kParamError[] = u"Ошибка в строке 1:\nОшибка в параметрах функции";

// The functions are called directly and not through a script, because a script's result is text
// and would hide whether a value is an integer or a real.
TEST_F(BPSystemTest, MathematicalFunctionsRoundTruncateAndCompute)
{
    // The expected number is held as a double for both kinds, and the flag tells which kind the
    // function must return.
    struct Value {
        const char16_t* name;
        std::vector<xVar> args;
        double expected;
        bool integer;
    };
    // Fix cuts toward zero, while Round goes up to the next whole number: 2.1 gives 3 and -2.9
    // gives -2. Abs and Round return a real even for a whole argument. A negative digit count in
    // DecRound rounds left of the point, so 1234 with -2 gives 1200. Rnd gives 0 for a limit of
    // zero or below.
    const Value values[] = {
        {u"Abs", {xVar(-2.5)}, 2.5, false},
        {u"Abs", {xVar(3)}, 3, false},
        {u"Fix", {xVar(-2.7)}, -2, true},
        {u"Fix", {xVar(2.7)}, 2, true},
        {u"Fix", {xVar(u"12"_qs)}, 12, true},
        // Int rounds to the nearest whole number, halves away from zero, on both sides.
        {u"Int", {xVar(2.5)}, 3, true},
        {u"Int", {xVar(2.4)}, 2, true},
        {u"Int", {xVar(-2.4)}, -2, true},
        {u"Int", {xVar(-2.5)}, -3, true},
        {u"Int", {xVar(-2.7)}, -3, true},
        {u"Int", {xVar(-0.6)}, -1, true},
        {u"Int", {xVar(-0.4)}, 0, true},
        {u"Sgn", {xVar(-0.1)}, -1, true},
        {u"Sgn", {xVar(0)}, 0, true},
        {u"Sgn", {xVar(7)}, 1, true},
        {u"Round", {xVar(2.1)}, 3, false},
        {u"Round", {xVar(-2.9)}, -2, false},
        {u"Round", {xVar(2)}, 2, false},
        {u"Round", {xVar(-0.5)}, 0, false},
        {u"Sin", {xVar(0)}, 0, false},
        {u"Cos", {xVar(0)}, 1, false},
        {u"DecRound", {xVar(2.345), xVar(2)}, RoundTo(2.345, 2), false},
        {u"DecRound", {xVar(1234), xVar(-2)}, 1200, false},
        {u"DecRound", {xVar(-1.005), xVar(2)}, RoundTo(-1.005, 2), false},
        {u"DecRound", {xVar(2.5), xVar(u"0"_qs)}, 3, false},
        {u"Rnd", {xVar(0)}, 0, true},
        {u"Rnd", {xVar(-5)}, 0, true},
        {u"Rnd", {xVar(1)}, 0, true},
    };
    for (const Value& v : values) {
        const xVar r = CallGlobal(v.name, v.args);
        // Exact comparison of doubles holds here because the expected values are whole numbers,
        // 2.5, or come from RoundTo itself.
        EXPECT_EQ(r.AsDouble(), v.expected) << QString::fromUtf16(v.name).toStdString();
        EXPECT_EQ(r.IsInteger(), v.integer) << QString::fromUtf16(v.name).toStdString();
    }
    // The table compares DecRound with RoundTo, so a sign lost in RoundTo would pass there unseen;
    // this checks the sign separately.
    EXPECT_LT(RoundTo(-1.005, 2), 0.0);
    // Minus zero equals zero in a comparison, so the table row for -0.5 can't tell them apart.
    // Only the sign bit shows that the result is a plain zero.
    EXPECT_FALSE(std::signbit(CallGlobal(u"Round", {xVar(-0.5)}).AsDouble()));
    // The draws are random, so only their range is checked: the limit itself is excluded, and 6
    // allows 0 to 5.
    for (int i = 0; i < 50; ++i) {
        const int r = CallGlobal(u"Rnd", {xVar(6)}).AsInteger();
        EXPECT_TRUE(r >= 0 && r < 6) << r;
    }

    // The tolerant rounding of kfg_UseRoundN counts a fraction just under a half as a half.
    const int saved = RoundingSwitch;
    // The switch is global and outlives the test, so it is set for each call and put back
    // afterwards. The check in between must stay an EXPECT: a failing ASSERT would leave the test
    // with the switch still changed.
    RoundingSwitch = 0;
    const double plain = CallGlobal(u"DecRound", {xVar(2.675), xVar(2)}).AsDouble();
    RoundingSwitch = 1;
    // The double nearest to 2.675 lies slightly below it, so the half is reached only with the
    // tolerance, which gives 2.68.
    EXPECT_EQ(CallGlobal(u"DecRound", {xVar(2.675), xVar(2)}).AsDouble(), 2.68);
    RoundingSwitch = saved;
    EXPECT_EQ(plain, RoundTo(2.675, 2));

    // 1e30 is a valid real but doesn't fit an integer, so Int reports a conversion error instead
    // of returning a wrapped number.
    const BPCase errors[] = {
        {u"Return Abs(1, 2)", kParamError},
        {u"Return DecRound(1)", kParamError},
        {u"Abs 1", u"Ошибка в строке 1:\nФункция не может быть исполняемой"},
        {u"Return Abs(\"x\")", u"Ошибка в строке 1:\nОшибка преобразования типа"},
        {u"Return Int(1e30)", u"Ошибка в строке 1:\nОшибка преобразования типа"},
        {u"Return Abs(Nothing)", u"Ошибка в строке 1:\nЗначение не присвоено"},
    };
    CheckCases(errors);
}

// The answers are queued before the run, one for each box the script opens, and the list of shown
// boxes keeps growing through the test.
TEST_F(BPSystemTest, MessagesPrintAndVersionShowTheirTexts)
{
    prompts.Answer(mrOk).Answer(mrOk).Answer(mrOk).Answer(mrOk).Answer(mrOk);
    // In Print a comma starts a new line and a semicolon joins: "a"; "b", "c" shows "ab" above
    // "c". The script passes MessageBox a backslash and an "n" as two characters, and MessageBox
    // turns them into a line break.
    BPOutcome out = Run(u"Print 1, 2\nPrint 1; 2\nPrint \"a\"; \"b\", \"c\"\nVer()\nMessageBox \"Заголовок\", \"a\\nb\""_qs);
    EXPECT_EQ(out.error, QString());
    ASSERT_EQ(prompts.shown().size(), 5u);
    EXPECT_EQ(prompts.Texts(), (QStringList{u"1\n2"_qs, u"12"_qs, u"ab\nc"_qs, u"Версия 6.2.3 (13.07.01)"_qs, u"a\nb"_qs}));
    EXPECT_EQ(prompts.Captions(),
              (QStringList{u"Бизнес-процедура"_qs, u"Бизнес-процедура"_qs, u"Бизнес-процедура"_qs, u"Бизнес-процедура"_qs,
                           u"Заголовок"_qs}));
    EXPECT_EQ(prompts.shown()[4].buttons, int(mbOK));

    // As a function MessageBox asks Yes or No.
    prompts.Answer(mrNo, u"Точно?"_qs).Answer(mrYes, u"Точно?"_qs);
    // The answers come back as logical values, which join to a text as "нет" and "да".
    out = Run(u"a = MessageBox(\"В\", \"Точно?\")\nb = MessageBox(\"В\", \"Точно?\")\nReturn \"\" + a + b"_qs);
    EXPECT_EQ(out.result, u"нетда"_qs);
    EXPECT_EQ(prompts.shown().back().buttons, int(mbYes | mbNo));

    const BPCase errors[] = {
        {u"Print", kParamError},
        {u"Ver(1)", kParamError},
        {u"x = Ver", u"Ошибка в строке 1:\nФункция не возвращает значений"},
        {u"MessageBox \"a\"", kParamError},
        {u"Return GetComputerName(1)", kParamError},
    };
    CheckCases(errors);
    // The name depends on the machine running the test, so it is only required not to be empty.
    EXPECT_FALSE(Run(u"Return GetComputerName()"_qs).result.isEmpty());
}

TEST_F(BPSystemTest, InputAsksAndWritesTheTextBack)
{
    // As a function: the text typed, or empty when cancelled.
    prompts.AnswerText(u"Иванов"_qs).AnswerText(u"ignored"_qs, false);
    // The second answer carries a text but is marked as cancelled, so "ignored" must not reach b.
    BPOutcome out = Run(u"a = Input(\"Фамилия\")\nb = Input()\nReturn a + \"|\" + b + \"|\""_qs);
    EXPECT_EQ(out.result, u"Иванов||"_qs);
    ASSERT_GE(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].caption, u"Запрос значения"_qs);
    EXPECT_EQ(prompts.shown()[0].text, u"Фамилия"_qs);

    // As a procedure the variable's text is the default and stays, as a text, on Cancel.
    prompts.AnswerText(QString(), false).AnswerText(u"7"_qs, true, u"Сколько"_qs);
    // With one argument Input takes the variable alone; with two, the prompt comes first. The
    // cancelled call turns x from 5 into "5", the second replaces y's 1 with "7", and the sum is
    // "57" and not 12.
    out = Run(u"x = 5\nInput x\ny = 1\nInput \"Сколько\", y\nReturn x + y"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"57"_qs);  // x is the text "5" now, so + joins

    const BPCase errors[] = {
        {u"x = Input(1, 2)", kParamError},
        {u"Input", kParamError},
        {u"Input 1, 2, x", kParamError},
    };
    CheckCases(errors);
    prompts.AnswerText(u"a"_qs);
    // A literal has no variable behind it to receive the typed text, so the error is about the
    // parameter and not about the number of parameters.
    EXPECT_EQ(Run(u"Input \"П\", 5"_qs).error, u"Ошибка в строке 1:\nФункция не может изменить значение параметра"_qs);
}

// The steps share one wait window, so their order matters: each check relies on the state that the
// calls before it left.
TEST_F(BPSystemTest, WaitBoxesDriveTheSharedWaitWindow)
{
    // Driven step by step through the built-ins themselves: a run closes what it left up.
    const auto exec = [](const char16_t* name, std::initializer_list<xVar> values) {
        TValueList args;
        for (const xVar& v : values) args.AddConst(v);
        BPMan().Functions.Get(QString::fromUtf16(name))->CallExecute(args, nullptr);
    };
    exec(u"WaitBox", {xVar(u"A"_qs)});
    // A second WaitBox replaces the message and doesn't stack another, so the depth stays 1 and a
    // single closing call is enough.
    exec(u"WaitBox", {xVar(u"B"_qs)});
    EXPECT_TRUE(IsWaitWindowVisible());
    EXPECT_EQ(WaitStackDepth(), 1);
    EXPECT_EQ(CurrentWaitMessage(), u"B"_qs);
    exec(u"WaitBox2", {xVar(u"строка"_qs)});
    EXPECT_EQ(prompts.wait.detail, u"строка"_qs);
    // With two arguments WaitBox changes nothing and raises no error, so the message is still "B".
    exec(u"WaitBox", {xVar(u"a"_qs), xVar(u"b"_qs)});
    EXPECT_EQ(CurrentWaitMessage(), u"B"_qs);
    // WaitBox without arguments closes the window.
    exec(u"WaitBox", {});
    EXPECT_FALSE(IsWaitWindowVisible());
    EXPECT_EQ(WaitStackDepth(), 0);
    // The detail left by the earlier call is emptied first, so that the next check can show that
    // WaitBox2 writes nothing while no window is up.
    prompts.wait.detail.clear();
    exec(u"WaitBox2", {xVar(u"скрыто"_qs)});
    EXPECT_EQ(prompts.wait.detail, QString());
    EXPECT_FALSE(IsWaitWindowVisible());

    // A wait message a procedure leaves up goes with its run.
    EXPECT_EQ(Run(u"WaitBox \"Считаю\"\nx = 1"_qs).error, QString());
    EXPECT_FALSE(IsWaitWindowVisible());
}

TEST_F(BPSystemTest, StopAndReturnEndTheRun)
{
    prompts.Answer(mrOk, u"Выполнение программы завершено"_qs);
    // Stop ends the run before Return 5 is reached, and a run that ends without a value gives "0".
    BPOutcome out = Run(u"Stop\nReturn 5"_qs);
    EXPECT_EQ(out.result, u"0"_qs);
    prompts.Answer(mrOk);
    // Two arguments don't make Stop fail: the box appears with an empty text, and the run still
    // ends there.
    out = Run(u"Stop 1, 2\nReturn 5"_qs);
    EXPECT_EQ(prompts.shown().back().text, QString());
    EXPECT_EQ(prompts.shown().back().caption, u"Stop"_qs);
    EXPECT_EQ(Run(u"Return\nReturn 1"_qs).result, u"0"_qs);
    EXPECT_EQ(Run(u"Return \"OK\"\nReturn 1"_qs).result, u"OK"_qs);
}

TEST_F(BPSystemTest, ChoiceAndFileDialogsAnswerTheUsersPick)
{
    prompts.AnswerChoice(1).AnswerChoice(-1);
    // The variants arrive as one text and are split at the line breaks. The answer is an index
    // from 0, so 1 means "Два", and -1 stands for no choice.
    BPOutcome out = Run(u"a = AskChoice(\"Заголовок\", \"Что?\", \"Один\" + Char(13) + Char(10) + \"Два\")\n"
                        u"b = AskChoice(\"З\", \"П\", \"Один\")\nReturn \"\" + a + \"|\" + b"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"1|-1"_qs);
    ASSERT_EQ(prompts.choices.size(), 2u);
    EXPECT_EQ(prompts.choices[0].caption, u"Заголовок"_qs);
    EXPECT_EQ(prompts.choices[0].prompt, u"Что?"_qs);
    EXPECT_EQ(prompts.choices[0].items, (QStringList{u"Один"_qs, u"Два"_qs}));
    EXPECT_EQ(prompts.choices[0].defaultIndex, 0);
    EXPECT_TRUE(prompts.choices[0].cancelVisible);
    EXPECT_TRUE(prompts.choices[0].groupCaption.isEmpty());
    EXPECT_EQ(Run(u"AskChoice \"a\", \"b\", \"c\""_qs).error, u"Ошибка в строке 1:\nФункция не может быть исполняемой"_qs);

    prompts.AnswerFile(u"/tmp/отчёт.txt"_qs).AnswerFile(QString());
    // A sixth argument is accepted and has no effect. The second call passes none and gets an
    // empty name back, so nothing follows the "|".
    out = Run(u"a = OpenDialog(\"Файл\", \"отчёт.txt\", \"txt\", \"/tmp\", \"Тексты|*.txt\", \"лишний\")\n"
              u"b = OpenDialog()\nReturn a + \"|\" + b"_qs);
    EXPECT_EQ(out.result, u"/tmp/отчёт.txt|"_qs);
    ASSERT_EQ(prompts.openFiles.size(), 2u);
    const TOpenFileArgs& asked = prompts.openFiles[0];
    EXPECT_EQ(QStringList({asked.Title, asked.FileName, asked.DefaultExt, asked.InitialDir, asked.Filter}),
              (QStringList{u"Файл"_qs, u"отчёт.txt"_qs, u"txt"_qs, u"/tmp"_qs, u"Тексты|*.txt"_qs}));
    EXPECT_TRUE(prompts.openFiles[1].Title.isEmpty());
}

// The test starts a real shell and judges by the files it leaves in a temporary folder, because
// ExecCmd returns nothing to the script.
TEST_F(BPSystemTest, ExecCmdStartsAProgramWithItsArgumentsApartAndReportsAFailedStart)
{
    const QString sh = QStandardPaths::findExecutable(u"sh"_qs);
    if (sh.isEmpty()) GTEST_SKIP() << "no sh";
    TempFolder dir;
    const QString out = dir.File(u"out.txt"_qs);
    const QString marker = dir.File(u"injected"_qs);
    // The parameters are the program's arguments: a ";" in them is text, not a second command.
    // sh -c "echo $0 > out" "x; touch marker": the second argument is $0, text only.
    const QString text = u"q = Char(34)\nExecCmd \""_qs + sh + u"\", \"-c \" + q + \"echo $0 > "_qs + out +
                         u"\" + q + \" \" + q + \"x; touch "_qs + marker + u"\" + q, \"HIDE\""_qs;
    const BPOutcome ran = Run(text);
    EXPECT_EQ(ran.error, QString());
    QFile f(out);
    // The run doesn't wait for the program to finish, so the file is polled for up to 200 times 10
    // ms, about two seconds.
    for (int i = 0; i < 200 && !f.exists(); ++i) QThread::msleep(10);
    // The shell creates the file on opening the redirection, before echo writes to it, so a file
    // that exists may still be empty for a moment.
    QThread::msleep(20);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), u"x; touch "_qs + marker);
    // The marker would exist only if the part after the ";" had been run as a command of its own.
    EXPECT_FALSE(QFile::exists(marker));

    const BPOutcome missing = Run(u"ExecCmd \"/нет/такой/программы\", \"\", \"SHOWMAX\""_qs);
    EXPECT_EQ(missing.error, u"Ошибка в строке 1:\nНе удалось запустить программу /нет/такой/программы"_qs);
    EXPECT_EQ(Run(u"ExecCmd \"a\", \"b\""_qs).error, QString::fromUtf16(kParamError));
}

// Debug only shows its message; the run goes on and reaches Return 1.
TEST_F(BPSystemTest, DebugSaysItIsNotAvailableYet)
{
    prompts.Answer(mrOk, u"Команда пока недоступна: Debug"_qs);
    const BPOutcome out = Run(u"Debug\nReturn 1"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"1"_qs);
}

// What the test's mailing entry was handed, a null pointer written as "<null>".
QStringList& Mailed()
{
    // The mailing entry is a plain function pointer and can't carry state, so the list is static
    // and shared with the test. It keeps its contents between calls and must be cleared before a
    // run is checked.
    static QStringList mailed;
    return mailed;
}

// Converting a null pointer directly would give an empty string, and a null text could no longer
// be told from an empty one.
QString Received(const char* text) { return text ? QString::fromUtf8(text) : u"<null>"_qs; }

// The parameters must match the type through which Mail calls the entry, since the cast at
// registration hides a mismatch from the compiler.
void TestMailing(const char* a, const char* b, const char* c, const char* d, unsigned char flag)
{
    Mailed() << Received(a) << Received(b) << Received(c) << Received(d) << QString::number(flag);
}

// Its message is expected after the general failure text, which shows that an exception from the
// entry becomes a warning and doesn't end the run.
void FailingMailing(const char*, const char*, const char*, const char*, unsigned char)
{
    throw Exception(u"Сервер почты не отвечает"_qs);
}

// Three states are tried in turn: no entry, one that records its arguments, and one that throws.
// The count of shown boxes runs on through all three.
TEST_F(BPSystemTest, MailHandsItsTextsToTheMailingEntryAndWarnsWhenThereIsNone)
{
    const QString failed = u"Произошла ошибка при отправке электронной почты.\n"_qs;
    const QString missing = failed + u"Эта операция не предусмотрена в задаче "_qs + ApplicationTitle();
    // The entry is looked up at every call: two calls without one warn twice, and the
    // procedure goes on.
    prompts.Answer(mrOk).Answer(mrOk);
    BPOutcome out = Run(u"Mail \"a\", \"b\", \"c\", \"d\"\nMail \"a\", \"\", 1, 2\nReturn 7"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"7"_qs);
    ASSERT_EQ(prompts.shown().size(), 2u);
    for (const auto& shown : prompts.shown()) {
        EXPECT_EQ(shown.kind, TMsgKind::Warning);
        EXPECT_EQ(shown.caption, ApplicationTitle());
        EXPECT_EQ(shown.text, missing);
    }

    const auto entry = reinterpret_cast<TExportProc>(&TestMailing);
    ASSERT_TRUE(RegisterExport(u"Mailing"_qs, entry));
    Mailed().clear();
    out = Run(u"x = 5\nMail \"кому@пример\", \"\", x, \"\"\nReturn 1"_qs);
    // The entry is removed right after the run, ahead of any ASSERT that could leave the test
    // early with it still registered.
    UnregisterExport(u"Mailing"_qs, entry);
    EXPECT_EQ(out.error, QString());
    // Empty texts are null pointers; the flag is 0.
    EXPECT_EQ(Mailed(), (QStringList{u"кому@пример"_qs, u"<null>"_qs, u"5"_qs, u"<null>"_qs, u"0"_qs}));
    // The count is still the two earlier warnings, so a successful mailing shows no box.
    EXPECT_EQ(prompts.shown().size(), 2u);

    const auto failing = reinterpret_cast<TExportProc>(&FailingMailing);
    ASSERT_TRUE(RegisterExport(u"Mailing"_qs, failing));
    prompts.Answer(mrOk);
    out = Run(u"Mail \"a\", \"b\", \"c\", \"d\"\nReturn 2"_qs);
    UnregisterExport(u"Mailing"_qs, failing);
    EXPECT_EQ(out.result, u"2"_qs);
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown().back().text, failed + u"Сервер почты не отвечает"_qs);
    EXPECT_EQ(Run(u"Mail \"a\", \"b\", \"c\""_qs).error, QString::fromUtf16(kParamError));
}

// Looking names up in lower case also shows that the registry finds them without regard to case.
TEST_F(BPSystemTest, TheLibraryRegistersItsNamesCountsAndDescriptions)
{
    struct Entry {
        const char16_t* name;
        // A count of -1 stands for a number of arguments that may vary, as in SubString, which
        // takes two or three; such a function has to check the number itself.
        int count;
        const char16_t* description;
    };
    const Entry entries[] = {
        {u"Char", 1, u"Возвращает символ по ASCII-коду"},
        {u"SubString", -1, u"Возвращает подстроку"},
        {u"Trim", 1, u"Возвращает строку без побельных символов слева и справа"},
        {u"Right", 2, u""},
        {u"Rnd", 1, u"Генерирует случайное целое число в диапазоне от нуля до параметра функции"},
        {u"Int", 1, u"Округляет число к ближайшему целому"},
        {u"DecRound", 2, u"Округляет с точностью до указанного знака"},
        {u"Ver", 0, u"Показывает номер версии мастера"},
        {u"Print", -1, u"Вывод значений выражений"},
        {u"WaitBox2", -1, u""},
        {u"ExecCmd", 3, u""},
        {u"Mail", 4, u"Отправляет электронную почту"},
        {u"AskChoice", 3, u"Выбор варианта"},
        {u"OpenDialog", -1, u"Диалог выбора файла"},
        {u"GetComputerName", 0, u"Получает имя компьютера"},
    };
    for (const Entry& e : entries) {
        const T_HRef<TFunction> f = BPMan().Functions.Get(QString::fromUtf16(e.name).toLower());
        // The handle is dereferenced just below, so a name that isn't found must stop the test
        // here.
        ASSERT_TRUE(f) << QString::fromUtf16(e.name).toStdString();
        EXPECT_EQ(f->ParamCount, e.count) << QString::fromUtf16(e.name).toStdString();
        EXPECT_EQ(f->Description, QString::fromUtf16(e.description)) << QString::fromUtf16(e.name).toStdString();
    }
}

}  // namespace
