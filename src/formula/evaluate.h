#pragma once
// TEvaluate: the evaluator of the formula language. It holds one formula text, the identifier
// sets that give its names a meaning, the option word, the compiled Polish form and the
// result; errors come back as a numbered TEvError or are raised as EEvExcept.

#include "common/tlist.h"
#include "formula/ev_error.h"
#include "formula/builtin_functions.h"
#include "formula/ev_ids.h"
#include "formula/number_value.h"
#include "formula/pol_list.h"
#include "platform/base/exception.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class TStringList;
class TEvaluate;

// An error of a formula raised by the calculating entry points; the position is 0-based.
class EEvExcept : public Exception {
public:
    EEvExcept(const QString& message, int code, int position, QString name)
        : Exception(message), ErrorCode(code), Position(position), Name(std::move(name)) {}

    int ErrorCode;
    int Position;
    QString Name;
};

// Token kinds; single characters are their own codes.
enum : qint16 {
    tkDate = 1,
    tkName = 2,
    tkNumber = 3,
    tkEnd = 4,
    tkString = 5,
    tkArgBracket = 91,  // "[" right after a name, when asked for
    tkLessEq = 1000,
    tkGreaterEq = 1001,
};

class TEvaluate {
public:
    // The option word.
    enum : quint32 {
        efSyntaxOnly = 0x01,
        efKeepPol = 0x02,
        efNoTypes = 0x04,
        efNoPol = 0x08,
        efDottedNames = 0x10,
        efCountNames = 0x20,
        efNoBaseIds = 0x40,
        efUsedIds = 0x80,
    };
    // Nested evaluators (default formulas, formula identifiers) stop at this depth.
    static constexpr int MaxDepth = 32;
    // A formula text is refused beyond this many characters (up to a NUL), far above any
    // formula a user writes, so that no text can hold an evaluator for long.
    static constexpr int MaxTextLength = 1000000;

    // One entry of the identifier-set list.
    struct TIds {
        TIds(TEvIds* ids, bool inUse, bool owned) : Ids(ids), InUse(inUse), Owned(owned) {}
        ~TIds();
        TIds(const TIds&) = delete;
        TIds& operator=(const TIds&) = delete;

        TEvIds* Ids;
        bool InUse;
        bool Owned;  // the entry destroys the set
    };

    class TIdsList : public TTList<TIds> {
    public:
        explicit TIdsList(TEvaluate* owner) : TTList<TIds>(true), Owner(owner) {}
        TEvaluate* Owner;
    };

    struct TEvUsedId {
        QString Name;
        int Count = 0;
    };

    // Names of calls with their use counts, walked in name order.
    class TEvUsedList {
    public:
        bool AtEnd() const { return walk_ == counts_.end(); }
        TEvUsedId Current() const;
        void Next();
        void Reset() { walk_ = counts_.begin(); }
        void Clear();
        void Add(const QString& name);
        int Count() const { return static_cast<int>(counts_.size()); }

    private:
        using TMap = std::map<QString, int, AnsiBytesLess>;
        TMap counts_;
        TMap::const_iterator walk_ = counts_.end();
    };

    struct TEvUsedId2 {
        QString Name;     // as written; keywords and constants in lower case
        QString LatName;  // lower case; empty when names were not resolved
        QString LocName;
        int Start = 0;  // 1-based, inside the brackets of a bracketed name
        int End = 0;
    };

    class TEvUsedList2 : public TTList<TEvUsedId2> {
    public:
        TEvUsedList2() : TTList<TEvUsedId2>(true) {}
        void SortByStart();
    };

    TEvaluate();
    explicit TEvaluate(int depth);
    TEvaluate(const QString& text, quint32 flags, bool useTabTran);
    ~TEvaluate();
    TEvaluate(const TEvaluate&) = delete;
    TEvaluate& operator=(const TEvaluate&) = delete;

    // --- text ---
    QString GetText() const { return Text; }
    // Neither compiles nor drops the Polish form.
    const QString& SetText(const QString& text);

    // --- identifier sets ---
    // A set without a name is named by the next free number; returns the set.
    TEvIds* AddIds(TEvIds* ids, bool inUse, bool owned);
    void RemoveIds(TEvIds* ids, bool destroy);
    void RemoveIdsByName(const QString& name, bool destroy);
    void SetIdsMark(const QString& name, bool mark);
    void SetUseTabTran(bool on);
    // Changes with every set added to or removed from the list, and differs between
    // evaluators: a kept look at the list is still right while the stamp is the same.
    quint64 IdsStamp() const { return idsStamp_; }
    void CopyIdsTo(TEvaluate& other) const;
    void CopySettingsFrom(const TEvaluate& other);
    // Sets of the other evaluator except those whose caption is one of the lines of captions.
    void CopyIdsExcept(const TEvaluate& other, const QString& captions);
    // The built-in set first (unless efNoBaseIds), then the sets in use, in list order.
    TEvId* FindId(const QString& name);

    static TEvIdsBF& BaseIds();
    // The translator-table set and the refresh of its data are made by the translator
    // table's unit, which installs them here at start-up; both live to program exit.
    static void InstallTabTran(TEvIds* ids, void (*refresh)());
    static TEvIds* TabTranIds();
    static void RefreshTabTran();

    // --- compiling and calculating ---
    TEvError Compile(const QString& text)
    {
        // The kept form of a text formula calculated again with the same shared text goes
        // straight to its steps.
        // So does the kept form of plain arithmetic, on its steps of plain numbers.
        // The texts are compared by their buffers as they stand (two null texts are the same
        // text, as their characters are).
        if ((Flags & (efKeepPol | efSyntaxOnly)) == efKeepPol && CompileCount != 0 && Depth < MaxDepth &&
            text.data_ptr().data() == LastText.data_ptr().data() && text.size() == LastText.size()) {
            // Made where the caller's error lands: no error object moved or dropped on the way.
            if (numState_ == 1) return RecalcKept();
            if (numState_ == 2 && !valPlan_->Running) return RunKeptText();
        }
        return CompileText(text);
    }
    TEvError Check() { return Compile(Text); }
    // For an identifier that keeps an evaluator of its own for its formula: the kept form of
    // the same shared text calculated again on its steps of plain numbers, with what Compile
    // does around it; an error lands in error, which is not touched otherwise. False, with
    // nothing done, when the form is not kept on such steps (Compile serves then).
    bool RecalcKeptNumbers(const QString& text, TEvError& error);
    // Raise EEvExcept on an error.
    void CalcText(const QString& text);
    void Calc() { CalcText(Text); }
    // The identifier the kept form consists of alone (a name read without arguments), or null.
    TEvId* SoleId() const;

    // --- translation of names and name checks ---
    TEvError Translate(bool toLatin, TStringList* remarks);
    bool CheckName(const QString& text, QString& message, int* position = nullptr) const;

    // --- compilation steps ---
    TEvError ReadToken(int mode);
    TEvError ReadNumber();
    TEvError ReadString(QChar quote);
    // Reads a date literal from text (what follows the "["); consumed is the number of
    // characters up to and including the "]". The value lands in TokenValue.
    TEvError ReadDate(const QString& text, int& consumed);
    TEvError ParseOr(Number_Value& value);
    TEvError ParseAnd(Number_Value& value);
    TEvError ParseCompare(Number_Value& value);
    TEvError ParseSum(Number_Value& value);
    TEvError ParseProduct(Number_Value& value);
    TEvError ParsePrimary(Number_Value& value);
    // Raw arguments in square brackets of a call of id (null when not resolved); count
    // receives their number.
    TEvError ReadBracketArgs(int& count, TEvId* id);
    TEvError ConvertArg(Number_Value& value, const QString& text, TEvId* id, int index);
    TEvError EmitOperator(quint8& type, int op, quint8 left, quint8 right);
    void EmitOperand(const Number_Value& value);
    void EmitPending(Number_Value& value);
    TPolItem& EmitItem(TPolItem&& item);
    void CountUsedName(const QString& name);
    void AddUsedId(const QString& name, const QString& latin, const QString& local, int start,
                   int end);

    // --- calculation ---
    TEvError CalcPol(TPolList& list) { return CalcPolWith(list, nullptr); }
    // The name errors carry: the call under way during a calculation, else TokenText.
    const QString& CurrentName() const { return callName_ ? *callName_ : TokenText; }

    // --- state, in the order the evaluator has always kept it ---
    qint16 TokenKind = tkEnd;
    Number_Value TokenValue{0.0};
    QString TokenText;  // the current name; during a calculation the call being made
    int NameStart = 0;
    int NameEnd = 0;
    QString Text;
    QString LastText;  // the key of the kept Polish form
    int Pos = 1;       // 1-based, the next character the lexer reads
    int Depth = 0;
    int CompileCount = 0;
    TIdsList Ids{this};
    std::unique_ptr<TPolList> Pol;
    bool UseTabTran = false;
    quint32 Flags = 0;
    Number_Value Result{0.0};
    TEvUsedList UsedNames;
    TEvUsedList2 UsedIds;

private:
    void BuildIdsList();
    void StampIds();
    void ClearPol();
    TEvError Err(int code) { return TEvError(code, Pos, this); }
    bool Emits() const { return !(Flags & (efSyntaxOnly | efNoPol)); }
    QChar CharAt(int pos) const { return pos >= 1 && pos <= end_ ? text_[pos - 1] : QChar(); }
    TEvError ReadName(bool bracketed);
    TEvError ParseName(Number_Value& value);
    TEvError ParseCall(Number_Value& value, const QString& name, int start, int end);
    TEvError ParseIf(Number_Value& value, const QString& name, int start, int end);
    TEvError ParseEmpty(Number_Value& value, const QString& name, int start, int end);
    TEvError ParseMinMax(Number_Value& value, const QString& name, bool isMax, int start,
                         int end);
    // Appends the item of a call, conditional, "empty", "min" or "max" (taking the
    // identifier) and makes value the construct's value, already in the form.
    void EmitResult(Number_Value& value, quint8 kind, int argCount, Number_Value named, TEvId* id);
    TEvError LeftOutArg(Number_Value& arg, const TEvCallArg& decl, bool declared);
    // Errors of a call are thrown.
    void CallItem(TPolItem& item, std::size_t base);
    Calc_Value& PushSlot();
    // A slot more on the value stack, made once: the stack stays made between runs.
    [[gnu::noinline]] void GrowStack();
    void CalcInto(Calc_Value& slot, TEvId& id, TEvCallArgs& args);
    void Push(const Number_Value& value);

    // Ends a calculation: TokenText names the last call made.
    void SettleCallName()
    {
        if (!callName_) return;
        // A kept form names the same calls run after run: the text is already shared then.
        if (TokenText.data_ptr().data() != callName_->data_ptr().data() || TokenText.size() != callName_->size())
            TokenText = *callName_;
        callName_ = nullptr;
    }

    quint64 idsStamp_ = 0;
    TPolList* cur_ = nullptr;  // the list items are appended to: Pol or a branch
    // The name of the call under way, in its item: calls do not copy their names.
    const QString* callName_ = nullptr;
    // The text the lexer reads, up to its first NUL.
    const QChar* text_ = nullptr;
    int end_ = 0;
    // The value stack: slots stay made between runs, sp_ counts those in use.
    std::vector<Calc_Value> stack_;
    std::size_t sp_ = 0;
    // The argument record of calls without arguments.
    TEvCallArgs noArgs_{0, nullptr, this};

    // A kept form of plain arithmetic (number literals, calls without arguments, the five
    // operations and the minus) also runs as steps on doubles; an operation straight after
    // its right operand is done in that operand's step.
    struct TNumPlan;
    // What a step does, read once when the steps are made: the common steps go straight to
    // their work.
    enum : quint8 {
        nsPush, nsPushThen, nsNumber, nsVariable, nsConstant, nsPlain, nsCall, nsNeg, nsBranch, nsOperation,
        // The four common operations carried in the code itself: one dispatch per step.
        nsPushAdd, nsPushSub, nsPushMul, nsPushDiv,
        nsNumberAdd, nsNumberSub, nsNumberMul, nsNumberDiv,
        nsOperationAdd, nsOperationSub, nsOperationMul, nsOperationDiv,
    };
    struct TNumStep {
        quint8 Kind;
        quint8 Then;  // an operation done at once on this operand and the one before, or 0
        int Item;     // the index of the item in the form
        double Value;
        int Pos;
        int ThenPos;
        TEvId* Id;
        const QString* Name;
        int ArgCount = 0;                   // of a call
        double (*Plain)(double) = nullptr;  // a call's own function of one number
        TEvIdMem::TCalcFunc Direct = nullptr;  // the function a variable's identifier calls
        TEvIdMem::TNumberFunc Number = nullptr;  // its road for a plain number, when it has one
        const Number_Value* Const = nullptr;  // the value a constant's identifier holds, read in place
        TPolList* Branches[2] = {};         // of a conditional: when true, when false
        const TNumPlan* Plans[2] = {};      // their own steps, or null
        quint8 Code = nsCall;
    };
    struct TNumPlan {
        std::vector<TNumStep> Steps;
    };
    static constexpr int MaxNumDepth = 32;
    // A list calculated on its own steps where it has them; from above 0 goes on at that item
    // with the list's operands on the stack from `base`.
    static constexpr std::size_t kStackTop = std::size_t(-1);
    TEvError CalcPolWith(TPolList& list, const TNumPlan* plan, int from = 0,
                         std::size_t base = kStackTop);
    // The steps of a list on plain numbers; false when the list needs the values.
    bool BuildNumSteps(TPolList& list, TNumPlan& plan);
    // Returns -1 with Result set, or the index of the item from which the calculation of
    // values goes on, its operands on the stack, when a call gave no plain number.
    int RunNumSteps(const TNumPlan& plan);
    // The first is the whole form's, the others its branches'.
    std::vector<std::unique_ptr<TNumPlan>> numPlans_;
    signed char numState_ = 0;  // 0 not looked at, 1 usable, 2 the value steps, -1 neither
    // A kept form of operands, calls and sums of texts whose types are known when it is
    // kept runs on steps too: each call keeps its own argument record, its arguments'
    // types are checked once, and a function of the built-in kind is called directly.
    // A conditional runs the steps of the branch it takes.
    struct TValPlan;
    struct TValStep {
        quint8 Kind;
        int ArgCount = 0;
        const TPolItem* Source = nullptr;
        TEvId* Id = nullptr;
        TEvIdMem::TCalcFunc Direct = nullptr;
        std::unique_ptr<TEvCallArgs> Args;  // of a call with arguments
        // An operand or a variable given straight to a call's argument record: the call
        // step, and the argument's index in it.
        int Into = -1;
        int IntoArg = 0;
        // Of a call: the arguments found in its record already, one bit each, and those it
        // takes off the stack (of a call of at most 32 arguments).
        quint32 Given = 0;
        quint32 Missing = 0;
        // Of a call of a built-in text function: its text written into a reused buffer.
        void (*Text)(const TEvCallArgs& args, QString& out) = nullptr;
        // Of such a call whose arguments after the first are operands: those read once.
        TBoundTextFunc Bound = nullptr;
        TBoundText BoundArgs;
        // Of a sum of texts: its right operand, an operand of the form read where it stands,
        // and its text when it holds one.
        const Number_Value* Right = nullptr;
        const QString* RightText = nullptr;
        // Of a call: the identifier's result type, read once.
        quint8 ResultType = evtNone;
        // Of one of the four operations: on two numbers, not a sum of texts.
        bool Numbers = false;
        // Of an operand: written into its call's record once, when the plan is made.
        bool Placed = false;
        // Of a call of a function that may change its record: the operands written there
        // once, each compared with its operand before the call and written again only when
        // an earlier call changed it.
        struct TPlacedArg {
            int Index;
            const Number_Value* Source;
        };
        std::vector<TPlacedArg> PlacedArgs;
        // Of a conditional: the comparison it makes of the two values before it, or 0 when
        // it reads one value; its branches (when true, when false) and their steps, null
        // for a branch that goes the general way; the conditional's name.
        quint8 Then = 0;
        TPolList* Lists[2] = {};
        TValPlan* Plans[2] = {};
        const QString* Name = nullptr;
    };
    struct TValPlan {
        std::vector<TValStep> Steps;
        // A calculation that reaches the same form while it runs goes the general way.
        bool Running = false;
        // The last step writes its text into the result itself, off the value stack.
        bool IntoResult = false;
        // The two commonest text formulas run as one piece: a variable plus a text
        // constant, and a text function of a variable with constant further arguments.
        enum : quint8 { kSteps, kVariablePlusText, kTextFunctionOfVariable };
        quint8 Shape = kSteps;
        // The variable's value of the last run, held for its text.
        Calc_Value Held;
        // The type of the value the steps give.
        quint8 Type = evtNone;
        // Of the whole form: the steps of the branches of its conditionals.
        std::vector<std::unique_ptr<TValPlan>> Branches;
    };
    // False when the list needs the general calculation; the steps of branches are kept
    // by root.
    bool BuildValSteps(TPolList& list, TValPlan& plan, TValPlan& root);
    // The steps of a branch, their value made the result.
    void RunBranchSteps(TValPlan& plan);
    // The value of a variable's step made in the slot.
    void CallVariable(const TValStep& step, Calc_Value& slot);
    void RunValSteps(TValPlan& plan);
    // A plan of one of the two shapes.
    void RunTextShape(TValPlan& plan);
    // The kept form on its value steps, its errors returned as a calculation returns them.
    TEvError CalcKeptSteps();
    // The whole calculation of a kept text form, as CompileText does it for one.
    TEvError RunKeptText();
    // The same for a kept form on steps of plain numbers; an error lands in error.
    void RunKeptNumbers(TEvError& error);
    // The same, the error returned.
    TEvError RecalcKept();
    TEvError CompileText(const QString& text);
    // Called in a handler of a compilation: the kept form goes, and the failure under way
    // becomes the error; an abort goes on.
    TEvError CompileFailed();
    // Called in a handler: the stack back to `base` and the failure under way as an error;
    // an abort and failures of other kinds go on.
    TEvError CalcFailed(std::size_t base);
    // The result becomes the text of head and tail, the value of the item; its own buffer
    // or the spare one is reused.
    void SetResultText(const TPolItem& item, QStringView head, QStringView tail);
    // The text of the spare buffer becomes the result, the value of the item.
    void AdoptSpareText(const TPolItem& item);
    void MarkTextResult(const TPolItem& item);
    std::unique_ptr<TValPlan> valPlan_;
    // The buffer of a text result the caller let go of, for the next text a plan makes: a
    // kept text formula calculated again makes its text without a new allocation.
    QString spareText_;
    QString TakeSpareText();
    void KeepSpareText(Number_Value& value);
    // Argument records of calls under way, kept for the next calls.
    std::vector<std::unique_ptr<TEvCallArgs>> callArgs_;
    int callsUnderWay_ = 0;
    friend class TCallArgsLease;
};

// True when the text is a name in the looser form used outside formulas.
bool IsValidEvName(const QString& text);
