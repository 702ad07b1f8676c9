#pragma once
// BPPrg: one run of a procedure text. It is itself a script object: its variables are the
// run's variables, its properties those registered on it. It owns the tokens, the cursor
// that walks them, the statement interpreter and the expression evaluator.

#include "scripting/cls_object.h"
#include "scripting/lexer.h"
#include "platform/base/prompts.h"

#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QObject;
class TDataSet;
class TEvaluate;
class TMasOb;
class BP_M;
struct TBPFormula;

// An expression of plain operands (numbers, texts and variables their tokens already hold)
// kept in postfix order after its tokens were resolved, so that its later runs skip the
// walk over the tokens. Each step that may fail knows the token the walk would stand on.
struct TBPKeptStep {
    enum Kind : quint8 { Push, PushVar, Apply, ApplyTo, ApplyVarTo, Neg, Not };
    Kind Step = Push;
    quint8 Code = 0;  // the operator of Apply, ApplyTo and ApplyVarTo
    int At = 0;
    const xVar* Value = nullptr;    // Push, ApplyTo
    TVariable* Variable = nullptr;  // PushVar, ApplyVarTo
};
struct TBPKeptExpr {
    std::vector<TBPKeptStep> Steps;
    int End = 0;    // the token after the expression
    // A lone operand (kLone), an operand with one operation on another (kPair), else kSteps.
    enum Shape : quint8 { kSteps, kLone, kPair };
    Shape Form = kSteps;
    int Depth = 1;  // operands held at most
};

// The arms of a SELECT that are all whole numbers written out or Default, in their order:
// where the statements of each start (the end of its line) and where the SELECT's "end"
// stands.
struct TBPSelectArms {
    struct Arm {
        bool Default = false;
        qint32 Value = 0;
        int Body = 0;
    };
    std::vector<Arm> Arms;
    int End = 0;
};

// A statement as it was found when last run from its first token: the run takes what it needs
// from here instead of looking at the tokens again. An assignment of a kept expression to a
// variable is done at once; a control statement keeps its expression; any other statement is
// walked over its tokens and looked at again after a few of its runs (its names may have been
// found meanwhile).
struct TBPStmt {
    enum Kind : quint8 { kWalk, kAssign, kIf, kWhile, kDoLoop, kSelect };
    Kind Form = kWalk;
    quint8 Tries = 0;  // kWalk: how many more runs it is looked at again after
    int Start = 0;
    int ExprAt = 0;                     // where the value, condition or selector starts
    const TBPKeptExpr* Expr = nullptr;  // its kept form, null while it has none
    TVariable* Variable = nullptr;      // kAssign
    // kWhile: the loop runs while the condition is true (Do While, While) or false (Do Until),
    // and closes with Loop or Wend.
    bool LoopWhile = true;
    quint8 OpenCode = 0, CloseCode = 0;
    // kSelect: the arms of whole numbers found at the end of its first line, and that end.
    const TBPSelectArms* Arms = nullptr;
    int ArmsAt = -1;
};

// What a name of the text was found to be (the program is the owner unless a member of
// another object was found). The found object is held while the statement runs.
struct TBPName {
    TClsObject* Owner = nullptr;
    T_HRef<TClsObject> Hold;
    TFunction* Function = nullptr;
    TClsHandle* Class = nullptr;
    TVariable* Variable = nullptr;
    TProperty* Property = nullptr;
};

// A name "object.member" as last found, the object held by a variable of the program: it
// holds while the program's variables, the variable's object and that object's members stay
// as they were (the generations of their tables).
struct TBPKeptMember {
    quint8 Code = 0;  // the token's code when found
    // Found from the name as scanned: what a token put back as scanned finds again while the
    // tables stay as they were (the token then takes the code it took then).
    bool FromName = false;
    std::uint64_t VarsGeneration = 0;
    TVariable* Variable = nullptr;
    TClsObject* Object = nullptr;  // null: nothing kept
    std::uint64_t MethodsGeneration = 0, PropsGeneration = 0, ObjectVarsGeneration = 0;
    TFunction* Function = nullptr;
    TProperty* Property = nullptr;
    TVariable* Member = nullptr;
};

// The tokens of a procedure text, scanned once. Each run works on a copy of its own (a run
// rewrites its tokens as it binds their names); a finished run gives its copy back, put back
// as scanned, for the next run, so that a procedure called once per record is not copied
// once per record. A run that starts while another holds the copy (a nested or recursive
// call) gets a new one.
struct TBPScanned {
    // Scans the text cut into lines at its line feeds; a scanning error goes to the caller.
    explicit TBPScanned(const QString& text);
    QString Text;
    LexList Tokens{128};
    T_Array<int> LineStarts;

    ~TBPScanned();

    // The tokens for a run, into the empty list.
    void TakeCopy(LexList& to) const;
    // The run's copy, which the list no longer holds afterwards.
    void GiveBack(LexList& from) const;

    // The program a call of the text left for the next call (see BPPrg::KeepForNextCall),
    // null when none is kept; taking it leaves none.
    std::unique_ptr<BPPrg> TakeKept() const;
    void PutKept(std::unique_ptr<BPPrg> program) const;
    // The text's names that every run makes as variables before anything can read them: the
    // first mention of each is the target of an assignment at the start of a line outside
    // every block, its value naming it no more. Null when the text reads names in ways the
    // tokens do not show (formulas in brackets, Exist, Use, a text with %name% in it) or its
    // blocks do not pair up: no run of it is kept.
    const T_StrHashTable<bool>* MadeFirstNames() const;
    // Where the names stand among the tokens (the only tokens a run rewrites), once
    // MadeFirstNames has looked.
    const std::vector<std::uint32_t>& NameTokens() const { return nameTokens_; }

private:
    const T_StrHashTable<bool>* LookAtNames() const;
    static constexpr std::size_t kSpareCopies = 2;
    mutable std::vector<std::unique_ptr<LexList>> spare_;
    mutable std::unique_ptr<BPPrg> kept_;
    mutable bool namesLooked_ = false;
    mutable std::unique_ptr<T_StrHashTable<bool>> madeFirst_;
    mutable std::vector<std::uint32_t> nameTokens_;
};

class BPPrg : public TClsObject {
public:
    BPPrg();
    // The object over the data set (when given) becomes "UsedObject"; the places of the
    // array (when given) become names of the program. A scanning error goes to the caller.
    BPPrg(const QStringList& lines, TDataSet* dataSet, TMasOb* places);
    // The same over a text cut into lines at its line feeds; the places are added first.
    BPPrg(const QString& text, TDataSet* dataSet, TMasOb* places);
    // The same over tokens scanned before: the run gets a copy of its own.
    BPPrg(std::shared_ptr<const TBPScanned> scanned, TDataSet* dataSet, TMasOb* places);
    ~BPPrg() override;

    // Replaces the tokens by those of the lines and readies the program for a run. A scanning
    // error goes on to the caller with its line.
    void Load(const QStringList& lines);
    void LoadScanned(std::shared_ptr<const TBPScanned> scanned);

    // Loads the lines when given and runs the program: 0 after a normal end (Stop and Return
    // included), else the line of the error, which has been shown; with RaiseErrors the
    // report is raised as an Exception instead, and a program with the variable "@Arg"
    // passes the error on unchanged. After the run the variables and properties are gone.
    // A run for a form that another run has let the user reach meanwhile (its messages being
    // processed) is refused with the form lock's message and returns -1 (raised under
    // RaiseErrors). The run never commits or rolls back a transaction of its caller.
    int Run(const QStringList* lines = nullptr);
    int Run(const QStringList& lines) { return Run(&lines); }

    // The object whose members plain names may name, null when none or when it has died.
    T_HRef<TClsObject> GetUsedObject() const { return UsedObject.lock(); }
    void SetUsedObject(const T_HRef<TClsObject>& object) { UsedObject = object; }

    // Stopping: the flag ends the run at the next statement or loop pass with
    // "Выполнение программы прервано пользователем".
    void RequestStop() { StopRequested = true; }
    // A handler for the wait window's Stop button; harmless after the program is gone.
    TNotifyEvent StopHandler();

    // Ends the run once the statement under way returns: the statements holding it stop where
    // they stand, as they would for a raised stop. Return as a statement of the program ends
    // it so; from anywhere else it raises the stop.
    void EndRun() { Ending = true; }
    // The built-in the program is calling as a statement just now, null when none.
    const TFunction* StatementCall() const { return statementCall_; }

    // --- the token cursor ---
    quint8 NextLex()
    {
        if (!InBracket && std::size_t(CurLex + 1) < Lexems.Count()) return CurCode = Lexems[std::size_t(++CurLex)]->Code;
        return NextLexSlow();
    }
    quint8 PrevLex();
    // Rewrites the current token's code; a variable token may hold its variable.
    void SetLex(quint8 code, const T_HRef<TVariable>& variable = nullptr);
    // What the token at the current index plus the offset refers to, and its value.
    const LexElem* LexRef(int offset) const;
    xVar LexValue(int offset) const;

    // --- statements ---
    void ExecStatement()
    {
        // The commonest statement, a variable given a value, goes straight to the assignment.
        if (CurCode == lcVariable && !InBracket) [[likely]] {
            if (TVariable* v = Lexems[std::size_t(CurLex)]->Variable.get()) {
                ExecAssign(v);
                return;
            }
        }
        ExecOtherStatement();
    }
    void ExecOtherStatement();
    // The statement at the cursor by its kept form (made at its first run).
    void RunStatement()
    {
        // An empty statement: the end of a line (or of the text) does nothing.
        if (CurCode == lcEol || CurCode == lcEndOfText) return;
        if (InBracket) [[unlikely]] {
            ExecStatement();
            return;
        }
        if (StmtAt.size() != Lexems.Count()) StmtAt.assign(Lexems.Count(), nullptr);
        TBPStmt* stmt = StmtAt[std::size_t(CurLex)];
        if (stmt == nullptr || stmt == &kSeenOnce) [[unlikely]] {
            // A statement is kept from its second run on (a loop at once): the straight
            // lines of a procedure run once per call make nothing.
            if (stmt == nullptr && CurCode != lcDo && CurCode != lcWhile) {
                StmtAt[std::size_t(CurLex)] = &kSeenOnce;
                ExecStatement();
                return;
            }
            stmt = MakeStmt();
        }
        RunStmt(*stmt);
    }
    void ExecAssign(TVariable* variable);
    void ExecPropertyAssign(TProperty* property, TClsObject* owner);
    void ExecUse();
    void ExecIf(TBPStmt* stmt = nullptr);
    void ExecWhile(bool loopWhile, quint8 openCode, quint8 closeCode, TBPStmt* stmt = nullptr);
    void ExecDoLoop(TBPStmt* stmt = nullptr);
    void ExecFor();
    void ExecSelect(TBPStmt* stmt = nullptr);

    // --- expressions, names and calls ---
    void EvalExpression(const xVar* first, xVar& result);
    void EvalOperand(xVar& result);
    static void ApplyOperator(xVar& left, const xVar& right, quint8 code);
    void ResolveName(TBPName& found);
    void ParseArgs(TValueList& args, std::vector<T_HRef<TClsObject>>& held);
    void CallProcedure(TFunction* function, TClsObject* owner);
    void CallFunction(TFunction* function, TClsObject* owner, xVar& result);
    void EvalFormula(xVar& result);

    // A program run by Call that may be kept for the next call of its text: after a good run
    // whose variables are all names the text makes first (TBPScanned::MadeFirstNames), with
    // no places, form or used object, its variables stay with their values let go, and what
    // its statements found and kept stays for the next run. KeptForNextCall() tells it after the run.
    bool KeepForNextCall = false;
    // The generation of the "@Arg" array as the call that ran the program last filled it.
    std::uint64_t ArgsFilled = 0;
    bool KeptForNextCall() const { return kept_; }
    // Readies a kept program for its next call with the arguments as "@Arg" and "@ArgCount";
    // without `args` "@Arg" stays as the caller filled it in place.
    void RunAgain(const xVar* args, const xVar& argCount);

    bool InBracket = false;
    int BracketPos = 0;
    quint8 CurCode = lcEol;
    LexList Lexems{128};
    int CurLex = -1;
    // Held weakly: an object that dies is no longer used, and nothing points into it.
    std::weak_ptr<TClsObject> UsedObject;
    // The memory object of the names M.name; held here too, so that it outlives the run's
    // variables and a program loaded again still has it.
    T_HRef<BP_M> UsedVars;
    QString Result;
    // The run's caller does not read Result (a Call as a statement): Return of a plain value
    // leaves it empty instead of writing the value's text.
    bool ResultUnread = false;
    TMasOb* MasOb = nullptr;
    QString Name;
    bool RaiseErrors = false;
    std::unique_ptr<TEvaluate> Evaluate;
    T_Array<int> LineStarts;

private:
    void Init();
    // An assignment of every other form: to an element of an array, to a new variable.
    [[gnu::noinline]] void ExecAssignAt(TVariable* variable);
    // Readies loaded tokens for a run.
    void Loaded();
    void AttachDataSet(TDataSet* dataSet);
    void AttachPlaces(TMasOb* places);
    // The tokens of a scanned text go back to it.
    void ReturnTokens();
    quint8 NextLexSlow();
    LexElem& Cur() const
    {
        return InBracket ? *(*Lexems[std::size_t(CurLex)]->Inner)[std::size_t(BracketPos)] : *Lexems[std::size_t(CurLex)];
    }
    quint8 PeekCode() const;
    void GoTo(int index)
    {
        CurLex = index;
        CurCode = Lexems[std::size_t(index)]->Code;
    }
    void Execute();
    // A pass of a loop: the stop flag is checked, and window messages are let through at
    // most every 100 ms.
    void LoopPass();
    void ProcessMessages();
    void CheckStop();
    // Statements up to one of the stop codes (a bit mask of token codes).
    void ExecRun(quint64 stops, bool endNotFoundAtEnd = false);
    // Past an operand, taking an index in brackets after an array.
    void IndexStep(xVar& value)
    {
        if (value.IsArray())
            IndexArray(value);
        else
            NextLex();
    }
    void IndexArray(xVar& value);
    void ReadCallArgs(TFunction* function, TValueList& args, std::vector<T_HRef<TClsObject>>& held);
    void EvalBracketKey(xVar& key);
    void EvalExist(xVar& result);
    // The kept form of the expression that starts at the current token, null when it has
    // none (yet): see bp_expr.cpp.
    TBPKeptExpr* KeptExpr()
    {
        // Kept already: the usual case of a statement run again.
        if (KeptAt.size() == Lexems.Count()) [[likely]]
            if (const int state = KeptAt[std::size_t(CurLex)]; state > 0) return Kept[std::size_t(state - 1)].get();
        return MakeKeptExpr();
    }
    TBPKeptExpr* MakeKeptExpr();
    // The kept form made for the expression at the token, null when none (yet).
    const TBPKeptExpr* KeptFound(int at) const
    {
        if (KeptAt.size() != Lexems.Count() || at < 0 || std::size_t(at) >= KeptAt.size()) return nullptr;
        const int state = KeptAt[std::size_t(at)];
        return state > 0 ? Kept[std::size_t(state - 1)].get() : nullptr;
    }
    // A kept expression from the cursor, which it leaves after the expression.
    void EvalKeptExpr(const TBPKeptExpr& kept, xVar& result);
    // The expression of a statement, from the cursor: by its kept form when it has one.
    void EvalStmtExpr(TBPStmt* stmt, xVar& result)
    {
        if (stmt && stmt->ExprAt == CurLex) [[likely]] {
            if (stmt->Expr) [[likely]] {
                EvalKeptExpr(*stmt->Expr, result);
                return;
            }
            EvalExpression(nullptr, result);
            stmt->Expr = KeptFound(stmt->ExprAt);
            return;
        }
        EvalExpression(nullptr, result);
    }
    TBPStmt* MakeStmt();
    // Marks a statement run once, not kept yet.
    static inline TBPStmt kSeenOnce{};
    // The kept form of the statement at the token, from its tokens as they are now.
    void ShapeStmt(TBPStmt& stmt) const;
    void RunStmt(TBPStmt& stmt);
    // The variable given the value of a kept expression, from the cursor at the statement.
    void AssignKept(TVariable& variable, const TBPKeptExpr& kept);
    void EvalKept(const TBPKeptExpr& kept, xVar& result);
    // The same by the operations on values alone.
    void EvalKeptValues(const TBPKeptExpr& kept, xVar& result);
    // The expression at the cursor by the walk over its tokens.
    void EvalWalk(const xVar* first, xVar& result);
    // Forgets what was kept for the tokens: they are about to be replaced.
    void ForgetKept();
    void SkipTokens(bool toElse);
    quint8 NextLineStart(bool endNotFoundMidLine);
    void SkipLines(quint8 openCode, quint8 closeCode, bool endNotFound);
    void ResolveDotted(LexElem& token, const QString& name, qsizetype dot, TBPName& found);
    bool KeptMember(LexElem& token, TBPName& found);

    // After a run: whether the program can be kept for its text's next call, and keeping it.
    bool CanBeKept();
    void KeepForNext();
    bool kept_ = false;
    std::size_t keptNamesChecked_ = 0;
    const TBPScanned* keptSource_ = nullptr;

    bool StopRequested = false;
    bool Ending = false;
    const TFunction* statementCall_ = nullptr;
    std::chrono::steady_clock::time_point LastPump;
    unsigned PassCount = 0;
    QPointer<QObject> Form;  // the form of the data set the program runs over
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
    std::unordered_map<const LexElem*, std::unique_ptr<TBPFormula>> Formulas;
    TValueList NoArgs;
    // By token index: the kept expression starting there (its index + 1), 0 when none was
    // tried yet, below 0 when none can be made (yet).
    std::vector<int> KeptAt;
    std::vector<std::unique_ptr<TBPKeptExpr>> Kept;
    // By token index: the statement starting there, null when not run yet.
    std::vector<TBPStmt*> StmtAt;
    std::vector<std::unique_ptr<TBPStmt>> Stmts;
    // By token index: where the scan of an IF branch not taken from there ends (+1), 0 when
    // not scanned yet; one table for the scans to "else" or "end", one for those to "end".
    std::vector<int> SkipEnds[2];
    // The same for SELECT: by token index, where the scan from an arm not taken to the next
    // arm or the "end" ends (+1), and where the scan from the end of the arm run to the
    // SELECT's "end" ends (+1).
    std::vector<int> SelectEnds[2];
    // By token index (the end of a SELECT's line): its arms of whole numbers (their index
    // + 1), 0 when not looked at yet, -1 when it has other arms.
    std::vector<int> SelectArmsAt;
    std::vector<std::unique_ptr<TBPSelectArms>> SelectArmsKept;
    const TBPSelectArms* KeptSelectArms();
    void ExecSelectArms(const xVar& selector, const TBPSelectArms* arms);
    bool ScanSelectArms(int from, TBPSelectArms& arms) const;
    // By token index: the member a name "object.member" found last.
    std::vector<TBPKeptMember> KeptMembers;
    // The scanned text whose copy of tokens the program holds, null for tokens of its own.
    std::shared_ptr<const TBPScanned> Source;
};

// The memory object whose variables are the names M.name.
class BP_M : public TClsObject {};

// The class "M"; the scanner keeps the bare name M a plain name, so scripts cannot make one.
class H_BP_M : public TClsHandle {
public:
    H_BP_M() : TClsHandle(QString()) {}
    T_HRef<TClsObject> CreateInstance(BPPrg* program, TValueList& args) override;
};

void RegisterMClass();

// The property "Nothing" of every program: reads as Nothing and cannot be written.
class NothingProp : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override;
    void Set(TClsObject* object, const xVar& value) override;
};

// Sets the stop flag of every running program (Ctrl+Break).
void BreakRunningProcedures();
// The Stop handler of the innermost running program, empty when none runs: what a wait
// message that a procedure puts up gets for its Stop button.
TNotifyEvent RunningProcedureStopHandler();

