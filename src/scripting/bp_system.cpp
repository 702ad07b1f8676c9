// The global system and mathematical functions of the language: messages and input, the
// shared wait window, the end of a run, starting a program, the choice and file dialogs, the
// computer name, the version message; Abs, Rnd, Fix, Int, Sgn, Round, Sin, Cos, DecRound.

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "platform/os/shell_open.h"
#include "platform/os/system_info.h"
#include "scripting/bp_debug.h"
#include "scripting/bp_mailing.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_stop_return.h"
#include "scripting/func_error.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

QString TextArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsString(); }
double NumberArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsDouble(); }
qint32 WholeArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsInteger(); }

void ShowBox(const QString& caption, const QString& text)
{
    GetPrompts().Message(TMsgKind::Plain, caption, text, mbOK, mrOk);
}

QString Msg(const char16_t* text) { return ScriptMessage(text); }

// ---- system ----

class Exec_Ver : public TFunction {
public:
    using TFunction::TFunction;
    void Execute(TValueList&, TClsObject*) override { ShowBox(Msg(ScriptMsg::BPCaption), Msg(ScriptMsg::Version)); }
};

class Exec_Print : public TFunction {
public:
    using TFunction::TFunction;
    void Execute(TValueList& args, TClsObject*) override
    {
        if (args.Count() == 0) throw FuncParamError(-1);
        QString text;
        for (std::size_t i = 0; i < args.Count(); ++i) {
            // A comma after the previous argument starts a new line, a semicolon does not.
            if (i > 0 && !args.Separators[i - 1]) text += u'\n';
            text += TextArg(args, i);
        }
        ShowBox(Msg(ScriptMsg::BPCaption), text);
    }
};

class Exec_Input : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        if (args.Count() > 1) throw FuncParamError(-1);
        const QString prompt = args.Count() == 1 ? TextArg(args, 0) : QString();
        QString value;
        GetPrompts().InputText(Msg(ScriptMsg::InputCaption), prompt, value);
        result = value;
    }
    void Execute(TValueList& args, TClsObject*) override
    {
        if (args.Count() != 1 && args.Count() != 2) throw FuncParamError(-1);
        TValue& target = args.Item(args.Count() - 1);
        QString value;
        try {
            value = target.GetValue().AsString();
        } catch (const Exception&) {
            value.clear();
        }
        const QString prompt = args.Count() == 2 ? TextArg(args, 0) : QString();
        GetPrompts().InputText(Msg(ScriptMsg::InputCaption), prompt, value);
        target.SetValue(xVar(value));
    }
};

class Exec_MessageBox : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        result = GetPrompts().Message(TMsgKind::Plain, TextArg(args, 0), Text(args), mbYes | mbNo, mrYes) == mrYes;
    }
    void Execute(TValueList& args, TClsObject*) override { ShowBox(TextArg(args, 0), Text(args)); }

private:
    static QString Text(TValueList& args) { return TextArg(args, 1).replace(QStringLiteral("\\n"), QStringLiteral("\n")); }
};

class Exec_WaitBox : public TFunction {
public:
    using TFunction::TFunction;
    void Execute(TValueList& args, TClsObject*) override
    {
        if (args.Count() == 0) {
            GetPrompts().ProcessMessages();
            SetWaitMessage(QString(), true, true);
        } else if (args.Count() == 1) {
            // The top message is replaced, or the first one put up.
            SetWaitMessage(TextArg(args, 0), true, false);
        }
    }
};

class Exec_WaitBox2 : public TFunction {
public:
    using TFunction::TFunction;
    void Execute(TValueList& args, TClsObject*) override
    {
        if (args.Count() == 0)
            SetWaitMessage(QString(), true, true);
        else if (args.Count() == 1)
            SetWaitMessage(TextArg(args, 0), false, false);
    }
};

// The debugger window over the object Debug was called on (the run itself for a plain call);
// the run waits until the window is closed.
class Exec_Debug : public TFunction {
public:
    using TFunction::TFunction;
    void Execute(TValueList&, TClsObject* object) override
    {
        if (!object || !ShowDebugWindow(*object))
            InfoBox(ApplicationTitle(), QString::fromUtf16(CommonText::CommandNotAvailable) + QStringLiteral("Debug"));
    }
};

class Exec_Mail : public TFunction {
public:
    using TFunction::TFunction;
    void Execute(TValueList& args, TClsObject*) override
    {
        QStringList texts;
        for (std::size_t i = 0; i < 4; ++i) texts << TextArg(args, i);
        CallMailing(texts);
    }
};

// Starts the program with its parameters as separate arguments, never through a shell; a
// file that is no program is opened with the desktop's opener when it takes no parameters.
bool StartProgram(const QString& file, const QString& parameters, const QString& directory)
{
    if (file.trimmed().isEmpty()) return false;
    const QFileInfo info(file);
    QString program;
    if (info.isFile() && info.isExecutable())
        program = info.absoluteFilePath();
    else if (!file.contains(u'/') && !file.contains(u'\\'))
        program = QStandardPaths::findExecutable(file);
    if (program.isEmpty()) return info.isFile() && parameters.trimmed().isEmpty() && ShellOpen(file);
    return QProcess::startDetached(program, QProcess::splitCommand(parameters),
                                   directory.isEmpty() ? QString() : directory);
}

class Exec_ExecCmd : public TFunction {
public:
    using TFunction::TFunction;
    void Execute(TValueList& args, TClsObject*) override
    {
        // The show mode (the third argument: HIDE, SHOWMAX, SHOWMIN) has no say here: the
        // desktop places the started program's window itself.
        const QString parameters = TextArg(args, 1);
        const QString file = TextArg(args, 0);
        const qsizetype cut = std::max(file.lastIndexOf(u'\\'), file.lastIndexOf(u'/'));
        const QString directory = cut >= 0 ? file.left(cut) : QString();
        if (!StartProgram(file, parameters, directory)) throw FuncError(Msg(ScriptMsg::ExecCmdFailed) + file, -1);
    }
};

class Exec_AskChoice : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const QString items = TextArg(args, 2);
        const QString prompt = TextArg(args, 1);
        const QString caption = TextArg(args, 0);
        result = xVar(AskChoice(caption, prompt, items, 0, 0, QString(), QString(), 0, true, false));
    }
};

class Exec_OpenDialog : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        TOpenFileArgs dialog;
        QString* fields[] = {&dialog.Title, &dialog.FileName, &dialog.DefaultExt, &dialog.InitialDir, &dialog.Filter};
        for (std::size_t i = 0; i < args.Count() && i < std::size(fields); ++i) *fields[i] = TextArg(args, i);
        result = GetPrompts().OpenFileName(dialog);
    }
};

class Exec_GetComputerName : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList&, TClsObject*, xVar& result) override { result = ComputerName(); }
};

// ---- mathematics ----

template <class F>
class Get_Math : public TFunction {
public:
    Get_Math(int count, QString description, F f) : TFunction(count, std::move(description)), f_(std::move(f)) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override { result = f_(args); }

private:
    F f_;
};

template <class F>
TFunction* MakeMath(int count, const char16_t* description, F f)
{
    return new Get_Math<F>(count, Msg(description), std::move(f));
}

// The nearest whole number, halves away from zero, as its low 32 bits.
xVar NearestWhole(double x)
{
    const double r = std::round(x);
    if (!(r > double(std::numeric_limits<qint64>::min()) && r < double(std::numeric_limits<qint64>::max())))
        throw FuncCastError(-1);
    return xVar(qint32(quint32(quint64(qint64(r)))));
}

}  // namespace

void RegisterMathFunctions()
{
    const auto add = [](const char16_t* name, TFunction* f) { TClsObject::AddMethod(nullptr, Msg(name), f); };
    add(u"Abs", MakeMath(1, u"Вычисляет абсолютное значение (модуль) числа",
                         [](TValueList& a) { return xVar(std::fabs(NumberArg(a, 0))); }));
    add(u"Rnd", MakeMath(1, u"Генерирует случайное целое число в диапазоне от нуля до параметра функции",
                         [](TValueList& a) {
                             const qint32 n = WholeArg(a, 0);
                             if (n <= 0) return xVar(0);
                             return xVar(int(QRandomGenerator::global()->bounded(32768) % n));
                         }));
    add(u"Fix", MakeMath(1, u"Отбрасывает дробную часть числа", [](TValueList& a) { return xVar(WholeArg(a, 0)); }));
    add(u"Int", MakeMath(1, u"Округляет число к ближайшему целому",
                         [](TValueList& a) { return NearestWhole(NumberArg(a, 0)); }));
    add(u"Sgn", MakeMath(1, u"Определяет знак числа", [](TValueList& a) {
            const double x = NumberArg(a, 0);
            return xVar(x > 0 ? 1 : x < 0 ? -1 : 0);
        }));
    add(u"Round", MakeMath(1, u"Находит ближайшее целое, не меньшее данного", [](TValueList& a) {
            // Ceiling of -0.5 is a negative zero; it reads as 0.
            return xVar(std::ceil(NumberArg(a, 0)) + 0.0);
        }));
    add(u"Sin", MakeMath(1, u"Определяет синус числа", [](TValueList& a) { return xVar(std::sin(NumberArg(a, 0))); }));
    add(u"Cos", MakeMath(1, u"Определяет косинус числа", [](TValueList& a) { return xVar(std::cos(NumberArg(a, 0))); }));
    add(u"DecRound", MakeMath(2, u"Округляет с точностью до указанного знака", [](TValueList& a) {
            const qint32 digits = a.Item(1).GetValue().AsInteger();
            return xVar(RoundTo(NumberArg(a, 0), digits));
        }));
}

void RegisterSystemFunctions()
{
    const auto add = [](const char16_t* name, TFunction* f) { TClsObject::AddMethod(nullptr, Msg(name), f); };
    add(u"Ver", new Exec_Ver(0, Msg(u"Показывает номер версии мастера")));
    add(u"Print", new Exec_Print(-1, Msg(u"Вывод значений выражений")));
    add(u"Input", new Exec_Input(-1, Msg(u"Ввод значения переменной")));
    add(u"MessageBox", new Exec_MessageBox(2, Msg(u"Вывод сообщения")));
    add(u"WaitBox", new Exec_WaitBox(-1, QString()));
    add(u"WaitBox2", new Exec_WaitBox2(-1, QString()));
    add(u"Debug", new Exec_Debug(0, Msg(u"Вызывает окно отладки")));
    add(u"Stop", new Exec_Stop);
    add(u"Return", new Exec_Return);
    add(u"ExecCmd", new Exec_ExecCmd(3, QString()));
    add(u"Mail", new Exec_Mail(4, Msg(u"Отправляет электронную почту")));
    add(u"AskChoice", new Exec_AskChoice(3, Msg(u"Выбор варианта")));
    add(u"OpenDialog", new Exec_OpenDialog(-1, Msg(u"Диалог выбора файла")));
    add(u"GetComputerName", new Exec_GetComputerName(0, Msg(u"Получает имя компьютера")));
}
