/*
 * Gives interpreter tests a small set of script-callable functions and one object class, plus
 * runners that turn a script text into a BPOutcome. The built-ins go into tables shared by the
 * whole process, so they must be registered before a script that names them runs; the constructor
 * of BPRunTest sees to that. Run has errors raised and catches them, while RunShown reads them
 * back from the scripted prompts. Eval and CheckCase build on Run and treat the result and the
 * error as one text.
 */
#include "bp_run_fixture.h"

#include "common/wait_window.h"
#include "scripting/bp_man.h"

namespace {

class T_Twice : public TFunction {
public:
    T_Twice() : TFunction(1) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        result = args.Item(0).GetValue().Mul(xVar(2));
    }
};

class T_Note : public TFunction {
public:
    T_Note() : TFunction(-1) {}
    void Execute(TValueList& args, TClsObject*) override
    {
        QStringList parts;
        // A set separator flag puts a semicolon after its own argument: a with the flag set, then
        // b, is noted as "a; b".
        for (std::size_t i = 0; i < args.Count(); ++i)
            parts << args.Item(i).GetValue().AsString() + (args.Separators[i] ? u";"_qs : QString());
        NotedCalls() << parts.join(u' ');
    }
};

class T_Fill : public TFunction {
public:
    T_Fill() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject*) override { args.Item(0).SetValue(xVar(42)); }
};

class T_Ver : public TFunction {
public:
    T_Ver() : TFunction(0) {}
    void GetValue(TValueList&, TClsObject*, xVar& result) override { result = xVar(u"1.0"_qs); }
};

class T_Fail : public TFunction {
public:
    T_Fail() : TFunction(0) {}
    void Execute(TValueList&, TClsObject*) override { throw Exception(u"Нарушение ключа таблицы"_qs); }
};

class T_Wait : public TFunction {
public:
    T_Wait() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject*) override
    {
        PushWaitMessage(args.Item(0).GetValue().AsString(), RunningProcedureStopHandler());
    }
};

// The property P keeps what is written into it.
class T_P : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override
    {
        // The value lives in the object's variable _p, not in this property, so objects don't
        // share it. Reading before the first write gives an empty xVar.
        const T_HRef<TVariable>* v = object->Vars.Find(u"_p");
        value = v && *v ? (*v)->Value : xVar();
    }
    void Set(TClsObject* object, const xVar& value) override { TClsObject::SetVar(object, u"_p"_qs, value); }
};

class T_Sum : public TFunction {
public:
    T_Sum() : TFunction(2) {}
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        result = args.Item(0).GetValue().Add(args.Item(1).GetValue());
    }
};

class H_T_Thing : public TClsHandle {
public:
    H_T_Thing() : TClsHandle(u"T_Thing"_qs) {}
    T_HRef<TClsObject> CreateInstance(BPPrg*, TValueList&) override
    {
        auto thing = std::make_shared<TClsObject>();
        TClsObject::SetVar(thing.get(), u"x"_qs, xVar(0));
        TClsObject::AddProperty(thing.get(), u"P"_qs, new T_P);
        TClsObject::AddMethod(thing.get(), u"Sum"_qs, new T_Sum);
        return thing;
    }
};

}  // namespace

QStringList& NotedCalls()
{
    // One list serves all tests of the process and is not emptied here, so a test that compares it
    // must clear it first.
    static QStringList calls;
    return calls;
}

void RegisterTestBuiltIns()
{
    static bool done = false;
    if (done) return;
    done = true;
    TClsObject::AddMethod(nullptr, u"T_Twice"_qs, new T_Twice);
    TClsObject::AddMethod(nullptr, u"T_Note"_qs, new T_Note);
    TClsObject::AddMethod(nullptr, u"T_Fill"_qs, new T_Fill);
    TClsObject::AddMethod(nullptr, u"T_Ver"_qs, new T_Ver);
    TClsObject::AddMethod(nullptr, u"T_Fail"_qs, new T_Fail);
    TClsObject::AddMethod(nullptr, u"T_Wait"_qs, new T_Wait);
    RegisterClassHandle(u"T_Thing"_qs, new H_T_Thing);
}

xVar CallGlobal(const char16_t* name, const std::vector<xVar>& values)
{
    const T_HRef<TFunction> f = BPMan().Functions.Get(QString::fromUtf16(name));
    // A missing name fails the test without stopping it, hence the second check of f below; the
    // caller then gets an empty xVar.
    EXPECT_TRUE(f) << QString::fromUtf16(name).toStdString();
    TValueList args;
    for (const xVar& v : values) args.AddConst(v);
    xVar r;
    if (f) f->CallGetValue(args, nullptr, r);
    return r;
}

BPOutcome BPRunTest::Run(const QString& text, const QString& name)
{
    BPOutcome out;
    try {
        // Construction sits inside the try too, so an error it raises is also reported. After an
        // error, line stays 0 and result stays empty.
        BPPrg prg(text, nullptr, nullptr);
        prg.Name = name;
        prg.RaiseErrors = true;
        out.line = prg.Run();
        out.result = prg.Result;
    } catch (const Exception& e) {
        out.error = e.Message();
    }
    return out;
}

BPOutcome BPRunTest::RunShown(const QString& text, const QString& name)
{
    BPOutcome out;
    prompts.Answer(mrOk);
    // Earlier runs in the same test may have left messages, so only growth past this count marks
    // an error of this run.
    const std::size_t before = prompts.shown().size();
    BPPrg prg(text, nullptr, nullptr);
    prg.Name = name;
    out.line = prg.Run();
    out.result = prg.Result;
    if (prompts.shown().size() > before) out.error = prompts.shown().back().text;
    return out;
}

QString BPRunTest::Eval(const QString& expression)
{
    const BPOutcome out = Run(u"x = "_qs + expression + u"\nReturn x"_qs);
    return out.error.isEmpty() ? out.result : out.error;
}

void BPRunTest::CheckCase(const BPCase& c)
{
    const BPOutcome out = Run(QString::fromUtf16(c.text));
    // An error takes precedence over the result, so a case can expect either one.
    EXPECT_EQ(out.error.isEmpty() ? out.result : out.error, QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.text).toStdString();
}
