#include "scripting/bp_services.h"

#include "scripting/bp_field_actions.h"

#include "common/command_services.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"
#include "scripting/lexer.h"
#include "tableforms/tf_event_procs.h"

#include <QRegularExpression>

namespace {

class TBPTfProcedures : public TTfProcedures {
public:
    QString RunBP(const QString& alias, TDataSet* dataSet, QObject* control, TMasOb* places) override
    {
        return BPMan().RunBP(alias, dataSet, nullptr, control, places);
    }
    QString RunBPText(const QString& text, const QString& name, TDataSet* dataSet, QObject* control,
                      TMasOb* places) override
    {
        return BPMan().RunBPText(text, dataSet, name, nullptr, control, places);
    }
    QString RunBPRaising(const QString& alias, TDataSet* dataSet, TMasOb* places) override
    {
        return BPMan().RunBPRaising(alias, dataSet, places);
    }
    bool FindBP(const QString& name, QString& text) override
    {
        const TBPInfo* info = BPMan().FindBP(name);
        if (!info) return false;
        text = info->Text;
        return true;
    }
    bool FindBPTitle(const QString& alias, QString& title) override
    {
        const TBPInfo* info = BPMan().FindBP(alias);
        if (!info) return false;
        title = info->Desc;
        return true;
    }
    QString RunBPAction(const QString& text, TDataSet* dataSet, TMasOb* places, TValidInfo* valid,
                        TF7Info* f7) override
    {
        return RunActionText(text, dataSet, places, valid, f7);
    }
};

class TBPProcedureService : public TProcedureService {
public:
    void Reload() override { BPMan().Reload(); }
    bool Find(const QString& alias, QString& text) override
    {
        const TBPInfo* info = BPMan().FindBP(alias);
        if (!info) return false;
        text = info->Text;
        return true;
    }
    void RunText(const QString& text, const QString& name) override { BPMan().RunText(text, name); }
    QString RunTextWithResult(const QString& text, const QString& name) override
    {
        return BPMan().RunBPText(text, nullptr, name, nullptr, nullptr, nullptr);
    }
};

// The alias a one-line text calls ("Call \"alias\", ..."), empty when it calls none.
QString CalledAlias(const QString& text)
{
    static const QRegularExpression call(QStringLiteral("\\bCall\\s*\\(?\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = call.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The token is the built-in function of the name (any case).
bool IsBuiltIn(const LexElem& token, QStringView name)
{
    return token.Code == lcFunction && token.Function && SameNameNoCase(token.Value.AsString(), name);
}

// The one line the engine writes for a stored calculation, "return Call "alias", 1, -2.5, ...",
// read as its program reads it: Call and the arguments it gets (the alias, then each number as
// the program's scanner makes it, a minus before one applied as the program applies it).
// Null for any other text, which runs as a program.
TFunction* ReadPlainCall(const QString& text, TValueList& args)
{
    const QStringView view(text);
    qsizetype pos = 0;
    try {
        // One token read after another: only Call's is needed past the next one.
        LexElem call, token;
        const auto next = [&]() -> LexElem& {
            ScanLexElem(view, pos, 1, token);
            return token;
        };
        if (!IsBuiltIn(next(), u"return")) return nullptr;
        ScanLexElem(view, pos, 1, call);
        if (!IsBuiltIn(call, u"call")) return nullptr;
        if (next().Code != lcString) return nullptr;
        args.AddConst(token.Value);
        for (next(); token.Code != lcEndOfText; next()) {
            if (token.Code != lcComma) return nullptr;
            next();
            const bool minus = token.Code == lcMinus;
            if (minus) next();
            if (token.Code != lcNumber) return nullptr;
            args.AddConst(minus ? token.Value.Neg() : token.Value);
        }
        // The function outlives the token: the manager's table holds it.
        return call.Function.get();
    } catch (const Exception&) {
        // A text that does not scan: the program says so.
        return nullptr;
    }
}

// The plain line run without a program of its own, as its program would run it: the window
// messages let through before its statement, the procedure's stop the end of the run, its
// error reported at line 1 and raised, the wait window treated alike.
void RunPlainCall(TFunction& call, TValueList& args)
{
    const bool waitWasVisible = IsWaitWindowVisible();
    std::exception_ptr held;
    QString heldText;
    try {
        GetPrompts().ProcessMessages();
        // The line's value is not read: the call runs as a statement.
        call.CallExecute(args, nullptr);
    } catch (const EStop&) {
    } catch (const EAbort&) {
        held = std::current_exception();
    } catch (const Exception& e) {
        if (waitWasVisible)
            HideWaitWindow();
        else
            SetWaitMessage(QString(), true, false);
        heldText = ScriptErrorReport(1, QString(), e.Message());
        if (waitWasVisible) ShowWaitWindow(true);
    }
    if (!waitWasVisible && IsWaitWindowVisible()) SetWaitMessage(QString(), true, false);
    if (held) std::rethrow_exception(held);
    if (!heldText.isEmpty()) throw Exception(heldText);
}

}  // namespace

// A stored calculation of the fixed-asset engine: its error goes to the caller, whose
// transaction of the card it undoes. A store without the procedure leaves the card to the
// engine alone; the miss is not looked up in the store again for every card. The engine's
// plain line of a call goes straight to the call: a program for it alone, made and dropped
// per card, would cost as much as the procedure's own statements.
void RunStoredCalculation(const QString& text)
{
    TValueList args;
    TFunction* call = ReadPlainCall(text, args);
    // In the plain line the alias is the string after Call, which is what the search for a
    // called alias finds there unless the alias holds a quote (written doubled).
    QString alias;
    if (call) alias = args.Item(0).GetValue().AsString();
    if (!call || alias.contains(u'"')) alias = CalledAlias(text);
    if (!alias.isEmpty() && !BPMan().FindBP(alias)) return;
    if (call) {
        RunPlainCall(*call, args);
        return;
    }
    BPMan().RunTextRaising(text, QString(), nullptr, nullptr);
}

TTfProcedures& BPManTfProcedures()
{
    static TBPTfProcedures procedures;
    return procedures;
}

TProcedureService& BPManProcedureService()
{
    static TBPProcedureService service;
    return service;
}

void InstallBPManServices()
{
    SetTfProcedures(&BPManTfProcedures());
    SetProcedureService(&BPManProcedureService());
    InstallTfEventProcRunner();
}
