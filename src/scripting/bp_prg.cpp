#include "scripting/bp_prg.h"
#include "scripting/bp_reestr.h"

#include "common/app_exception.h"
#include "common/wait_window.h"
#include "formula/evaluate.h"
#include "platform/base/sysutils.h"
#include "scripting/bp_dataset.h"
#include "scripting/bp_formula.h"
#include "scripting/bp_mesto.h"
#include "scripting/func_error.h"
#include "tableforms/form_locks.h"
#include "tableforms/tf_proc_messages.h"

#include <algorithm>
#include <vector>

namespace {

// Window messages are let through inside loops at most this often.
constexpr auto kPumpInterval = std::chrono::milliseconds(100);

// The programs under way, innermost last, with the form each runs for and whether it is
// letting window messages through just now.
struct TRunningProgram {
    BPPrg* Program;
    QObject* Form;
    bool Pumping;
};
std::vector<TRunningProgram>& Running()
{
    static std::vector<TRunningProgram> running;
    return running;
}

TRunningProgram* RunningEntry(BPPrg* program)
{
    for (TRunningProgram& r : Running())
        if (r.Program == program) return &r;
    return nullptr;
}

// A second run for a form is refused while a run for it lets the user act.
bool FormReachedMeanwhile(QObject* form)
{
    if (!form) return false;
    return std::any_of(Running().begin(), Running().end(),
                       [form](const TRunningProgram& r) { return r.Form == form && r.Pumping; });
}

// Keeps the program in the list of running programs while it lives.
class TRunScope {
public:
    TRunScope(BPPrg* program, QObject* form) : program_(program)
    {
        Running().push_back({program, form, false});
    }
    ~TRunScope()
    {
        auto& r = Running();
        r.erase(std::remove_if(r.begin(), r.end(), [this](const TRunningProgram& e) { return e.Program == program_; }),
                r.end());
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

private:
    BPPrg* program_;
};

void ShowPlainMessage(const QString& text)
{
    GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk);
}

}  // namespace

BPPrg::BPPrg() { Init(); }

BPPrg::BPPrg(const QStringList& lines, TDataSet* dataSet, TMasOb* places)
{
    Init();
    AttachDataSet(dataSet);
    Load(lines);
    AttachPlaces(places);
}

BPPrg::BPPrg(const QString& text, TDataSet* dataSet, TMasOb* places)
{
    Init();
    AttachDataSet(dataSet);
    AttachPlaces(places);
    Load(text.split(u'\n'));
}

BPPrg::BPPrg(std::shared_ptr<const TBPScanned> scanned, TDataSet* dataSet, TMasOb* places)
{
    Init();
    AttachDataSet(dataSet);
    AttachPlaces(places);
    LoadScanned(std::move(scanned));
}

TBPScanned::TBPScanned(const QString& text) : Text(text) { LoadLexems(text.split(u'\n'), Tokens, LineStarts); }

TBPScanned::~TBPScanned() = default;

std::unique_ptr<BPPrg> TBPScanned::TakeKept() const { return std::move(kept_); }

void TBPScanned::PutKept(std::unique_ptr<BPPrg> program) const
{
    if (!kept_) kept_ = std::move(program);
}

const T_StrHashTable<bool>* TBPScanned::MadeFirstNames() const
{
    if (namesLooked_) return madeFirst_.get();
    namesLooked_ = true;
    const T_StrHashTable<bool>* answer = LookAtNames();
    if (!answer) nameTokens_.clear();
    return answer;
}

const T_StrHashTable<bool>* TBPScanned::LookAtNames() const
{
    // Blocks: IF and SELECT pair with END wherever they stand (END IF and END SELECT
    // included), loops by the first token of their lines.
    int depth = 0;
    T_StrHashTable<bool> seen;
    auto made = std::make_unique<T_StrHashTable<bool>>();
    const std::size_t count = Tokens.Count();
    std::size_t lineEnd = 0;  // the end of the line of the last name made
    QString lastMade;
    for (std::size_t i = 0; i < count; ++i) {
        const LexElem& t = *Tokens[i];
        const bool lineStart = i == 0 || Tokens[i - 1]->Code == lcEol;
        const quint8 before = i > 0 ? Tokens[i - 1]->Code : quint8(lcEol);
        // Brackets after a name hold its index; an index of numbers and texts alone is taken.
        if (t.Inner || t.Code == lcBracket) {
            if (t.Code != lcBracket || (before != lcName && before != lcVariable) || !t.Inner) return nullptr;
            for (const T_HRef<LexElem>& inner : *t.Inner)
                if (inner->Code != lcNumber && inner->Code != lcString && inner->Code != lcEol &&
                    inner->Code != lcEndOfText)
                    return nullptr;
            continue;
        }
        switch (t.Code) {
        // Use makes names members of an object.
        case lcUse:
        case lcExist: return nullptr;
        case lcString:
            if (t.Value.AsString().contains(u'%')) return nullptr;
            break;
        case lcIf:
        case lcSelect:
            if (before != lcEnd) ++depth;
            break;
        case lcEnd:
            if (--depth < 0) return nullptr;
            break;
        case lcWhile:
        case lcDo:
        case lcFor:
            if (lineStart) ++depth;
            break;
        case lcWend:
        case lcLoop:
        case lcNext:
            if (lineStart && --depth < 0) return nullptr;
            break;
        case lcName:
        case lcVariable: {
            nameTokens_.push_back(std::uint32_t(i));
            const QString text = t.Value.AsString();
            const qsizetype dot = text.indexOf(u'.');
            const QString name = dot >= 0 ? text.left(dot) : text;
            // The value of the assignment naming its target again: not made first.
            if (i < lineEnd && name.compare(lastMade, Qt::CaseInsensitive) == 0) made->Remove(name);
            if (seen.Find(name)) break;
            seen.Set(name, true);
            if (lineStart && depth == 0 && dot < 0 && i + 1 < count && Tokens[i + 1]->Code == lcEqual) {
                made->Set(name, true);
                lastMade = name;
                lineEnd = i + 1;
                while (lineEnd < count && Tokens[lineEnd]->Code != lcEol && Tokens[lineEnd]->Code != lcEndOfText)
                    ++lineEnd;
            }
            break;
        }
        default: break;
        }
    }
    if (depth != 0) return nullptr;
    madeFirst_ = std::move(made);
    return madeFirst_.get();
}

void TBPScanned::TakeCopy(LexList& to) const
{
    if (!spare_.empty()) {
        to.Swap(*spare_.back());
        spare_.pop_back();
        return;
    }
    CopyLexems(Tokens, to);
}

void TBPScanned::GiveBack(LexList& from) const
{
    auto copy = std::make_unique<LexList>();
    copy->Swap(from);
    // What the run bound is let go here, as when its tokens were freed.
    if (spare_.size() < kSpareCopies && ResetLexems(Tokens, *copy)) spare_.push_back(std::move(copy));
}

void BPPrg::AttachDataSet(TDataSet* dataSet)
{
    if (!dataSet) return;
    Form = FormOfDataSet(dataSet);
    T_HRef<TClsObject> used(new BP_UsedDataSet(dataSet));
    UsedObject = used;
    SetVar(this, QStringLiteral("UsedObject"), xVar(used));
}

void BPPrg::AttachPlaces(TMasOb* places)
{
    if (!places) return;
    MasOb = places;
    AddMestoNames(this, places);
}

BPPrg::~BPPrg()
{
    *Alive = false;
    Formulas.clear();
    ReturnTokens();
}

void BPPrg::ReturnTokens()
{
    if (!Source) return;
    Formulas.clear();
    Source->GiveBack(Lexems);
    Source.reset();
}

void BPPrg::Init()
{
    Owner = this;
    // A procedure's variables are a few dozen names.
    Vars.Reserve(32);
    Evaluate = std::make_unique<TEvaluate>();
    Evaluate->SetUseTabTran(true);
    UsedVars = std::make_shared<BP_M>();
    UsedVars->Owner = this;
    SetVar(this, QStringLiteral("UsedVars"), xVar(T_HRef<TClsObject>(UsedVars)));
}

void BPPrg::Load(const QStringList& lines)
{
    Result = QStringLiteral("0");
    ReturnTokens();
    Lexems.Clear();
    Formulas.clear();
    ForgetKept();
    InBracket = false;
    CurLex = -1;
    CurCode = lcEol;
    LoadLexems(lines, Lexems, LineStarts);
    Loaded();
}

void BPPrg::LoadScanned(std::shared_ptr<const TBPScanned> scanned)
{
    ReturnTokens();
    Formulas.clear();
    ForgetKept();
    Lexems.Clear();
    scanned->TakeCopy(Lexems);
    LineStarts = scanned->LineStarts;
    Source = std::move(scanned);
    Loaded();
}

void BPPrg::Loaded()
{
    Result = QStringLiteral("0");
    InBracket = false;
    CurLex = -1;
    CurCode = lcEol;
    AddProperty(this, QStringLiteral("Nothing"), new NothingProp);
    if (!Vars.Find(u"UsedVars")) SetVar(this, QStringLiteral("UsedVars"), xVar(T_HRef<TClsObject>(UsedVars)));
}

TNotifyEvent BPPrg::StopHandler()
{
    std::weak_ptr<bool> alive = Alive;
    return [this, alive] {
        if (auto a = alive.lock(); a && *a) RequestStop();
    };
}

// ---- the run ----

int BPPrg::Run(const QStringList* lines)
{
    int errorLine = 0;
    const bool waitWasVisible = IsWaitWindowVisible();
    if (FormReachedMeanwhile(Form)) {
        const QString reason = TfProcMsg::Text(TfProcMsg::NoSecond);
        if (RaiseErrors || Vars.Find(u"@Arg"))
            throw Exception(TfProcMsg::Text(TfProcMsg::LockedFrame) + reason);
        ShowFormLockedMessage(Form, reason);
        return -1;
    }
    // The form stays open while the run may let the user act on it.
    TLockForm lock(Form, false);
    TRunScope scope(this, Form);
    StopRequested = false;
    Ending = false;
    LastPump = std::chrono::steady_clock::now();
    std::exception_ptr held;
    QString heldText;
    try {
        if (lines) Load(*lines);
        try {
            Execute();
        } catch (const EStop&) {
        }
        // The documents the run's registers left pending are written now, not when the
        // objects go; a failure is the run's error.
        FlushRegisterObjects(*this);
    } catch (const EStop&) {
    } catch (const EAbort&) {
        // A cancel (a report's parameters the user declined) ends the run without a word;
        // it is no success. A caller that takes the errors gets the abort itself.
        if (RaiseErrors || Vars.Find(u"@Arg")) held = std::current_exception();
        errorLine = -1;
    } catch (const Exception& e) {
        if (Vars.Find(u"@Arg")) {
            held = std::current_exception();
        } else {
            const auto* fe = dynamic_cast<const FuncError*>(&e);
            int line = fe ? fe->Line : -1;
            if (line == -1)
                line = CurLex >= 0 && std::size_t(CurLex) < Lexems.Count() ? Lexems[std::size_t(CurLex)]->Line : 0;
            if (waitWasVisible)
                HideWaitWindow();
            else
                SetWaitMessage(QString(), true, false);
            const QString text = ScriptErrorReport(line, Name, e.Message());
            if (RaiseErrors)
                heldText = text;
            else
                ShowPlainMessage(text);
            if (waitWasVisible) ShowWaitWindow(true);
            // A failed run never answers 0, the answer of success.
            errorLine = line != 0 ? line : -1;
        }
    }
    Props.Clear();
    kept_ = false;
    if (KeepForNextCall && errorLine == 0 && !held && heldText.isEmpty() && CanBeKept())
        KeepForNext();
    else
        Vars.Clear();
    UsedObject.reset();
    if (!waitWasVisible && IsWaitWindowVisible()) SetWaitMessage(QString(), true, false);
    if (held) std::rethrow_exception(held);
    if (!heldText.isEmpty()) throw Exception(heldText);
    return errorLine;
}

bool BPPrg::CanBeKept()
{
    // A kept program runs on the tokens of its first run's text.
    const TBPScanned* source = Source ? Source.get() : keptSource_;
    if (!source || MasOb || Form || !UsedObject.expired() || !Formulas.empty() || !UsedVars->Vars.IsEmpty())
        return false;
    const T_StrHashTable<bool>* made = source->MadeFirstNames();
    if (!made) return false;
    // The table only grows while the program is kept: names looked at once need no second look.
    if (Vars.Count() == keptNamesChecked_) return true;
    bool every = true;
    Vars.ForEach([&](const QString& name, const T_HRef<TVariable>&) {
        if (!every || name == u"@Arg" || name == u"@ArgCount" || name == u"UsedVars") return;
        every = made->Find(name) != nullptr;
    });
    if (every) keptNamesChecked_ = Vars.Count();
    return every;
}

namespace {

// The argument array stays with a kept program for its next call to fill in place when nothing
// else holds it and it holds no object or array: letting its values go does nothing then.
bool ArgsStayForNext(const xVar& args)
{
    const xArrayTable* table = args.ArrayTable();
    if (!table || args.ArrayHolders() != 1) return false;
    bool plain = true;
    table->ForEach([&](const QString&, const xVar& value) {
        if (value.IsObject() || value.IsArray()) plain = false;
    });
    return plain;
}

}  // namespace

void BPPrg::KeepForNext()
{
    // The values go as they would with the variables; the variables stay, with the tokens
    // bound to them.
    static const QString kArgs = QStringLiteral("@Arg");
    Vars.ForEach([](const QString& name, const T_HRef<TVariable>& v) {
        if (v && !(name == kArgs && ArgsStayForNext(v->Value))) v->Value = xVar();
    });
    // Every other name is put back as scanned: what a run found for it is looked up again.
    if (Source) keptSource_ = Source.get();
    const LexList& scanned = keptSource_->Tokens;
    for (const std::uint32_t i : keptSource_->NameTokens()) {
        if (i >= Lexems.Count() || i >= scanned.Count()) break;
        LexElem& c = *Lexems[i];
        if (!c.Variable) c.Code = scanned[i]->Code;
    }
    // The scanned text holds the kept program: the program no longer holds it.
    Source.reset();
    kept_ = true;
}

void BPPrg::RunAgain(const xVar* args, const xVar& argCount)
{
    Result = QStringLiteral("0");
    InBracket = false;
    CurLex = -1;
    CurCode = lcEol;
    AddProperty(this, QStringLiteral("Nothing"), new NothingProp);
    // The last run's object of used variables stays when nothing else holds it and it is as
    // made: a new one would be the same.
    if (!UsedVars || UsedVars.use_count() != 1 || !UsedVars->Vars.IsEmpty() || !UsedVars->Props.IsEmpty() ||
        !UsedVars->Methods.IsEmpty() || UsedVars->ClassMethods) {
        UsedVars = std::make_shared<BP_M>();
        UsedVars->Owner = this;
    }
    const auto set = [this](const char16_t* name, const xVar& value) {
        if (T_HRef<TVariable>* v = Vars.Find(QStringView(name)); v && *v)
            (*v)->Value = value;
        else
            SetVar(this, QString::fromUtf16(name), value);
    };
    set(u"UsedVars", xVar(T_HRef<TClsObject>(UsedVars)));
    if (args) set(u"@Arg", *args);
    set(u"@ArgCount", argCount);
}

void BPPrg::Execute()
{
    NextLex();
    while (CurCode == lcEol) NextLex();
    if (CurCode == lcEndOfText) {
        ShowPlainMessage(ScriptMessage(ScriptMsg::NoStatements));
        return;
    }
    while (CurCode != lcEndOfText) {
        ProcessMessages();
        RunStatement();
        if (Ending) return;
        if (CurCode != lcEol && CurCode != lcEndOfText) throw FuncSyntaxError(-1);
        if (CurCode != lcEndOfText) NextLex();
    }
}

void BPPrg::ProcessMessages()
{
    TRunningProgram* entry = RunningEntry(this);
    if (entry) entry->Pumping = true;
    struct TDone {
        BPPrg* program;
        ~TDone()
        {
            if (TRunningProgram* e = RunningEntry(program)) e->Pumping = false;
        }
    } done{this};
    GetPrompts().ProcessMessages();
    LastPump = std::chrono::steady_clock::now();
    CheckStop();
}

void BPPrg::CheckStop()
{
    if (StopRequested) throw FuncError(ScriptMessage(ScriptMsg::Interrupted), -1);
}

void BPPrg::LoopPass()
{
    CheckStop();
    // The clock is read every 16th pass: a pass can be a few nanoseconds.
    if ((++PassCount & 15u) != 0) return;
    if (std::chrono::steady_clock::now() - LastPump >= kPumpInterval) ProcessMessages();
}

// ---- the token cursor ----

quint8 BPPrg::NextLexSlow()
{
    if (InBracket) {
        const LexList& inner = *Lexems[std::size_t(CurLex)]->Inner;
        if (std::size_t(BracketPos + 1) < inner.Count()) {
            ++BracketPos;
            CurCode = inner[std::size_t(BracketPos)]->Code;
        } else {
            CurCode = lcEol;
        }
        return CurCode;
    }
    // Past the last token the index stays.
    CurCode = lcEndOfText;
    return CurCode;
}

quint8 BPPrg::PrevLex()
{
    if (InBracket) {
        if (BracketPos > 0) {
            --BracketPos;
            CurCode = (*Lexems[std::size_t(CurLex)]->Inner)[std::size_t(BracketPos)]->Code;
        } else {
            CurCode = lcEol;
        }
        return CurCode;
    }
    if (CurLex > 0) {
        --CurLex;
        CurCode = Lexems[std::size_t(CurLex)]->Code;
    } else {
        CurCode = lcEndOfText;
    }
    return CurCode;
}

quint8 BPPrg::PeekCode() const
{
    if (InBracket) {
        const LexList& inner = *Lexems[std::size_t(CurLex)]->Inner;
        return std::size_t(BracketPos + 1) < inner.Count() ? inner[std::size_t(BracketPos + 1)]->Code : quint8(lcEol);
    }
    return std::size_t(CurLex + 1) < Lexems.Count() ? Lexems[std::size_t(CurLex + 1)]->Code : quint8(lcEndOfText);
}

void BPPrg::SetLex(quint8 code, const T_HRef<TVariable>& variable)
{
    LexElem& t = Cur();
    t.Code = code;
    t.Variable = variable;
    if (code != lcFunction) t.Function.reset();
    CurCode = code;
}

const LexElem* BPPrg::LexRef(int offset) const
{
    if (InBracket) {
        const LexList& inner = *Lexems[std::size_t(CurLex)]->Inner;
        const int i = BracketPos + offset;
        return i >= 0 && std::size_t(i) < inner.Count() ? inner[std::size_t(i)].get() : nullptr;
    }
    const int i = CurLex + offset;
    return i >= 0 && std::size_t(i) < Lexems.Count() ? Lexems[std::size_t(i)].get() : nullptr;
}

xVar BPPrg::LexValue(int offset) const
{
    const LexElem* t = LexRef(offset);
    return t ? t->Value : xVar();
}

// ---- simple statements ----

void BPPrg::ExecOtherStatement()
{
    switch (CurCode) {
    case lcEol:
    case lcEndOfText: return;
    case lcName: {
        TBPName found;
        ResolveName(found);
        if (found.Function)
            CallProcedure(found.Function, found.Owner);
        else if (found.Property)
            ExecPropertyAssign(found.Property, found.Owner);
        else
            ExecAssign(found.Variable);
        return;
    }
    case lcFunction: {
        if (TFunction* f = Cur().Function.get()) {
            CallProcedure(f, this);
            return;
        }
        TBPName found;
        ResolveName(found);
        if (!found.Function) throw FuncSyntaxError(-1);
        CallProcedure(found.Function, found.Owner);
        return;
    }
    case lcVariable: {
        if (TVariable* v = Cur().Variable.get()) {
            ExecAssign(v);
            return;
        }
        TBPName found;
        ResolveName(found);
        if (found.Property)
            ExecPropertyAssign(found.Property, found.Owner);
        else
            ExecAssign(found.Variable);
        return;
    }
    case lcProperty: {
        TBPName found;
        ResolveName(found);
        if (!found.Property) throw FuncSyntaxError(-1);
        ExecPropertyAssign(found.Property, found.Owner);
        return;
    }
    case lcFor: ExecFor(); return;
    case lcWhile: ExecWhile(true, lcWhile, lcWend); return;
    case lcDo:
        switch (NextLex()) {
        case lcWhile: ExecWhile(true, lcDo, lcLoop); return;
        case lcUntil: ExecWhile(false, lcDo, lcLoop); return;
        default: ExecDoLoop(); return;
        }
    case lcIf: ExecIf(); return;
    case lcSelect: ExecSelect(); return;
    case lcUse: ExecUse(); return;
    default: throw FuncSyntaxError(-1);
    }
}

void BPPrg::EvalBracketKey(xVar& key)
{
    if (!Cur().Inner) throw FuncSyntaxError(-1);
    InBracket = true;
    BracketPos = -1;
    struct TLeave {
        bool& in;
        ~TLeave() { in = false; }
    } leave{InBracket};
    NextLex();
    EvalExpression(nullptr, key);
    // Blanks before the closing bracket leave an end-of-text token in the inner list: the
    // index is exhausted there too.
    if (CurCode != lcEol && CurCode != lcEndOfText) throw FuncSyntaxError(-1);
}

void BPPrg::ExecAssign(TVariable* variable)
{
    // The usual statement, a variable given a value: "x = ..." with the tokens at hand.
    if (variable && !InBracket && std::size_t(CurLex + 2) < Lexems.Count() &&
        Lexems[std::size_t(CurLex + 1)]->Code == lcEqual) {
        GoTo(CurLex + 2);
        xVar value;
        EvalExpression(nullptr, value);
        variable->Value = std::move(value);
        return;
    }
    ExecAssignAt(variable);
}

void BPPrg::ExecAssignAt(TVariable* variable)
{
    QString name;
    if (!variable) name = Cur().Value.AsString();
    xVar index;
    bool indexed = false;
    if (PeekCode() == lcBracket) {
        NextLex();
        EvalBracketKey(index);
        indexed = true;
    }
    if (NextLex() != lcEqual) throw FuncSyntaxError(-1);
    NextLex();
    xVar value;
    EvalExpression(nullptr, value);
    if (variable) {
        if (indexed)
            variable->Value.SetItem(index, value);
        else
            variable->Value = std::move(value);
        return;
    }
    if (indexed) {
        xVar array;
        array.SetItem(index, value);
        value = std::move(array);
    }
    SetVar(this, name, value);
}

void BPPrg::ExecPropertyAssign(TProperty* property, TClsObject* owner)
{
    if (NextLex() != lcEqual) throw FuncSyntaxError(-1);
    NextLex();
    xVar value;
    EvalExpression(nullptr, value);
    // Only an "End" or "Else" of a one-line IF may follow the value on its line.
    if (CurCode != lcEol && CurCode != lcEndOfText && CurCode != lcEnd && CurCode != lcElse)
        throw FuncSyntaxError(-1);
    property->Set(owner ? owner : this, value);
}

void BPPrg::ExecUse()
{
    if (NextLex() == lcEol) throw FuncSyntaxError(-1);
    xVar value;
    EvalExpression(nullptr, value);
    SetVar(this, QStringLiteral("UsedObject"), value);
    UsedObject = value.AsObject();
}

// ---- the memory object, Nothing, stopping ----

T_HRef<TClsObject> H_BP_M::CreateInstance(BPPrg*, TValueList&) { return std::make_shared<BP_M>(); }

void RegisterMClass() { RegisterClassHandle(QStringLiteral("M"), new H_BP_M); }

void NothingProp::Get(TClsObject*, xVar& value) { value = xVar(); }

void NothingProp::Set(TClsObject*, const xVar&)
{
    throw FuncError(ScriptMessage(ScriptMsg::NothingReadOnly), -1);
}

void BreakRunningProcedures()
{
    for (TRunningProgram& r : Running()) r.Program->RequestStop();
}

TNotifyEvent RunningProcedureStopHandler()
{
    if (Running().empty()) return {};
    return Running().back().Program->StopHandler();
}

