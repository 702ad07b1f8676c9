// Expressions of a procedure: infix operators by precedence, operands, names resolved at
// run time, the argument lists of calls and the fall-back to the formula language.

#include "formula/ev_id_const.h"
#include "formula/ev_messages.h"
#include "scripting/bp_formula.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// The argument lists of calls, taken again by this thread's later calls: a call's list is
// given back emptied with its room kept, so that a procedure calling built-ins on every line
// does not make and free the room of each call's values. A list taken is a new one as far as
// its call can tell: no values, no separator marks.
class TArgLists {
public:
    std::unique_ptr<TValueList> Take()
    {
        if (free_.empty()) return std::make_unique<TValueList>();
        std::unique_ptr<TValueList> list = std::move(free_.back());
        free_.pop_back();
        return list;
    }
    void Give(std::unique_ptr<TValueList> list) noexcept
    {
        list->Clear();
        for (std::size_t i = 0; i < list->Separators.Capacity(); ++i) list->Separators[i] = false;
        if (free_.size() < kKept) free_.push_back(std::move(list));
    }

private:
    static constexpr std::size_t kKept = 16;
    std::vector<std::unique_ptr<TValueList>> free_;
};

thread_local TArgLists argLists;

// A call's list of arguments from the thread's lists, given back when the call is done.
class TCallArgs {
public:
    TCallArgs() : list_(argLists.Take()) {}
    ~TCallArgs() { argLists.Give(std::move(list_)); }
    TCallArgs(const TCallArgs&) = delete;
    TCallArgs& operator=(const TCallArgs&) = delete;
    TValueList& operator*() { return *list_; }

private:
    std::unique_ptr<TValueList> list_;
};

// The precedence level of each infix operator by token code; 0 for any other token.
constexpr std::array<quint8, 52> kLevels = [] {
    std::array<quint8, 52> levels{};
    levels[lcOr] = 1;
    levels[lcXor] = 1;
    levels[lcAnd] = 2;
    for (quint8 c : {lcLess, lcLessEqual, lcEqual, lcNotEqual, lcGreater, lcGreaterEqual}) levels[c] = 3;
    levels[lcPlus] = 4;
    levels[lcMinus] = 4;
    levels[lcMul] = 5;
    levels[lcDiv] = 5;
    levels[lcMod] = 5;
    levels[lcPow] = 6;
    return levels;
}();

inline int LevelOf(quint8 code) { return code < kLevels.size() ? kLevels[code] : 0; }

inline bool EndsArgument(quint8 code)
{
    return code == lcComma || code == lcSemicolon || code == lcRParen || code == lcEol || code == lcEndOfText;
}

template <class Table>
auto* FindIn(Table& table, QStringView name)
{
    auto* ref = table.Find(name);
    return ref && *ref ? ref->get() : nullptr;
}

// The object a variable or property of `owner` named `part` holds.
T_HRef<TClsObject> MemberObject(TClsObject* owner, QStringView part)
{
    if (TVariable* v = FindIn(owner->Vars, part)) return v->Value.AsObject();
    TProperty* p = FindIn(owner->Props, part);
    if (!p) throw FuncUnknownObjError(-1);
    try {
        xVar value;
        p->Get(owner, value);
        if (T_HRef<TClsObject> object = value.AsObject()) return object;
    } catch (const Exception&) {
    }
    throw FuncUnknownObjError(-1);
}

const QString kArgPrefix = QStringLiteral("@@");

}  // namespace

// ---- expressions ----

namespace {

// The right operands of an expression: slots are made only as operands arrive, so a short
// expression costs no more than its own operands.
class TOperandStack {
public:
    TOperandStack() = default;
    TOperandStack(const TOperandStack&) = delete;
    TOperandStack& operator=(const TOperandStack&) = delete;
    ~TOperandStack()
    {
        while (n_) Pop();
    }
    xVar& Push() { return *new (raw_ + sizeof(xVar) * std::size_t(n_++)) xVar(); }
    void Pop() { Top().~xVar(); --n_; }
    xVar& Top() { return *std::launder(reinterpret_cast<xVar*>(raw_ + sizeof(xVar) * std::size_t(n_ - 1))); }
    xVar& Below() { return *std::launder(reinterpret_cast<xVar*>(raw_ + sizeof(xVar) * std::size_t(n_ - 2))); }
    int Count() const { return n_; }

private:
    alignas(xVar) unsigned char raw_[6 * sizeof(xVar)];
    int n_ = 0;
};

}  // namespace

namespace {

// An integer result stays an integer within 32 bits and becomes a real beyond.
[[gnu::always_inline]] inline void SetIntegerResult(xVar& v, qint64 r)
{
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        v.SetDouble(double(r));
    else
        v.SetInteger(qint32(r));
}

// A comparison of two numbers of one kind into the left value; false for any other operator.
template <class T>
[[gnu::always_inline]] inline bool CompareNumbers(xVar& left, T a, T b, quint8 code)
{
    switch (code) {
    case lcLess: left.SetBool(a < b); return true;
    case lcLessEqual: left.SetBool(a <= b); return true;
    case lcEqual: left.SetBool(a == b); return true;
    case lcNotEqual: left.SetBool(a != b); return true;
    case lcGreater: left.SetBool(a > b); return true;
    case lcGreaterEqual: left.SetBool(a >= b); return true;
    default: return false;
    }
}

// Numbers with numbers, the loops' daily bread, done in place as the value operations do
// them; false, the value unchanged, for anything the value operations must decide (another
// kind, a division by zero, an overflow, an operator with no short road).
[[gnu::always_inline]] inline bool ApplyNumbers(xVar& left, const xVar& right, quint8 code)
{
    if (left.IsInteger() && right.IsInteger()) {
        const qint64 a = left.IntegerOf(), b = right.IntegerOf();
        switch (code) {
        case lcPlus: SetIntegerResult(left, a + b); return true;
        case lcMinus: SetIntegerResult(left, a - b); return true;
        case lcMul: SetIntegerResult(left, a * b); return true;
        case lcDiv:
            if (b == 0) return false;
            left.SetDouble(double(a) / double(b));
            return true;
        case lcMod:
            if (b == 0) return false;
            left.SetInteger(qint32(a % b));
            return true;
        default: return CompareNumbers(left, a, b, code);
        }
    }
    if (!left.IsNumber() || !right.IsNumber()) return false;
    const double a = left.IsInteger() ? double(left.IntegerOf()) : left.DoubleOf();
    const double b = right.IsInteger() ? double(right.IntegerOf()) : right.DoubleOf();
    double r;
    switch (code) {
    case lcPlus: r = a + b; break;
    case lcMinus: r = a - b; break;
    case lcMul: r = a * b; break;
    case lcDiv:
        if (b == 0.0) return false;
        r = a / b;
        break;
    default: return CompareNumbers(left, a, b, code);
    }
    if (!std::isfinite(r)) return false;
    left.SetDouble(r);
    return true;
}

// An operation where expressions are calculated: numbers, and two logical values joined, in
// place without a call; the rest by ApplyOperator.
[[gnu::always_inline]] inline void Apply(xVar& left, const xVar& right, quint8 code)
{
    if (ApplyNumbers(left, right, code)) return;
    if ((code == lcAnd || code == lcOr) && left.IsBool() && right.IsBool()) {
        const bool a = left.BoolOf(), b = right.BoolOf();
        left.SetBool(code == lcAnd ? a && b : a || b);
        return;
    }
    BPPrg::ApplyOperator(left, right, code);
}

}  // namespace

// ---- kept expressions ----

namespace {

constexpr int kKeptDepth = 16;
// Tries at an expression whose tokens are not all resolved yet, before it is given up.
constexpr int kKeptTries = 4;
constexpr int kKeptNever = -1000;
// An expression walked once and not tried yet: it is kept from its second run on, so the
// straight lines of a procedure run once per call make nothing.
constexpr int kKeptSeenOnce = -100;
// Brackets and signs nested deeper than this are not kept.
constexpr int kKeptNesting = 64;

// How deep operands may nest in one thread (brackets, signs, a function's arguments, the
// procedures such an expression calls): each level is a few frames of the walk on the stack,
// and a text of many thousand brackets would otherwise end the program.
constexpr int kMaxOperandNesting = 1000;
thread_local int g_operandNesting = 0;

class TOperandNesting {
public:
    TOperandNesting()
    {
        if (g_operandNesting >= kMaxOperandNesting) throw FuncError(EvStringTableText(kTooDeepCode), -1);
        ++g_operandNesting;
    }
    ~TOperandNesting() { --g_operandNesting; }
    TOperandNesting(const TOperandNesting&) = delete;
    TOperandNesting& operator=(const TOperandNesting&) = delete;

private:
    // The formula evaluator's own message for the same limit: "Слишком большая вложенность
    // вызовов функций".
    static constexpr int kTooDeepCode = 1045;
};

// Builds the kept form of an expression by the same walk EvalExpression and EvalOperand make,
// refusing whatever they would do otherwise than push, copy and apply: calls, properties,
// names not yet found, indexes, and the spots where they raise a syntax error.
class TKeptBuilder {
public:
    TKeptBuilder(const LexList& tokens, int start, TBPKeptExpr& out) : t_(tokens), i_(start), out_(out) {}

    bool Build()
    {
        if (!Expression()) return false;
        out_.End = i_;
        return true;
    }
    // The refusal was for a name that a run may resolve yet.
    bool Unresolved = false;

private:
    quint8 Code(int k) const { return std::size_t(k) < t_.Count() ? t_[std::size_t(k)]->Code : quint8(lcEndOfText); }
    // The walk never leaves the last token: past it the cursor would stay put.
    bool Next() { return std::size_t(++i_) < t_.Count(); }

    void Emit(TBPKeptStep step)
    {
        if (step.Step == TBPKeptStep::Push || step.Step == TBPKeptStep::PushVar) {
            out_.Depth = std::max(out_.Depth, ++depth_);
        } else if (step.Step == TBPKeptStep::Apply) {
            --depth_;
            // The right operand just pushed is used where it is.
            TBPKeptStep& last = out_.Steps.back();
            if (last.Step == TBPKeptStep::Push || last.Step == TBPKeptStep::PushVar) {
                last.Step = last.Step == TBPKeptStep::Push ? TBPKeptStep::ApplyTo : TBPKeptStep::ApplyVarTo;
                last.Code = step.Code;
                last.At = step.At;
                return;
            }
        }
        out_.Steps.push_back(step);
    }

    bool Expression()
    {
        if (!Operand()) return false;
        quint8 ops[6];
        int nOps = 0;
        for (;;) {
            const int level = LevelOf(Code(i_));
            if (!level) break;
            while (nOps > 0 && LevelOf(ops[nOps - 1]) >= level) Emit({TBPKeptStep::Apply, ops[--nOps], i_});
            ops[nOps++] = Code(i_);
            if (!Next() || !Operand()) return false;
        }
        while (nOps > 0) Emit({TBPKeptStep::Apply, ops[--nOps], i_});
        return out_.Depth <= kKeptDepth;
    }

    bool Operand()
    {
        // A deep nesting is never kept: the walk refuses it with its message.
        if (++nesting_ > kKeptNesting) return false;
        struct TOut {
            int& n;
            ~TOut() { --n; }
        } out{nesting_};
        const LexElem& token = *t_[std::size_t(i_)];
        switch (token.Code) {
        case lcNumber:
        case lcString: {
            TBPKeptStep step;
            step.Value = &token.Value;
            Emit(step);
            return Next();
        }
        case lcVariable: {
            if (!token.Variable) {
                Unresolved = true;
                return false;
            }
            // An array's index is taken by the walk.
            if (Code(i_ + 1) == lcBracket) return false;
            TBPKeptStep step;
            step.Step = TBPKeptStep::PushVar;
            step.Variable = token.Variable.get();
            Emit(step);
            return Next();
        }
        case lcName: Unresolved = true; return false;
        case lcLParen:
            if (!Next() || Code(i_) == lcEol || !Expression()) return false;
            if (Code(i_) != lcRParen || Code(i_ + 1) == lcBracket) return false;
            return Next();
        case lcMinus:
        case lcNot: {
            const quint8 op = token.Code;
            if (!Next()) return false;
            const quint8 next = Code(i_);
            if (next == lcEol || next == lcEndOfText || next == op || !Operand()) return false;
            Emit({op == lcMinus ? TBPKeptStep::Neg : TBPKeptStep::Not, 0, i_});
            return true;
        }
        default: return false;
        }
    }

    const LexList& t_;
    int i_;
    TBPKeptExpr& out_;
    int depth_ = 0;
    int nesting_ = 0;
};

}  // namespace

void BPPrg::ForgetKept()
{
    KeptAt.clear();
    Kept.clear();
    SkipEnds[0].clear();
    SkipEnds[1].clear();
    SelectEnds[0].clear();
    SelectEnds[1].clear();
    SelectArmsAt.clear();
    SelectArmsKept.clear();
    KeptMembers.clear();
    StmtAt.clear();
    Stmts.clear();
}

TBPKeptExpr* BPPrg::MakeKeptExpr()
{
    if (KeptAt.size() != Lexems.Count()) KeptAt.assign(Lexems.Count(), 0);
    int& state = KeptAt[std::size_t(CurLex)];
    if (state > 0) return Kept[std::size_t(state - 1)].get();
    if (state <= kKeptNever) return nullptr;
    if (state == 0) {
        state = kKeptSeenOnce;
        return nullptr;
    }
    const int tries = state == kKeptSeenOnce ? 0 : state;
    auto kept = std::make_unique<TBPKeptExpr>();
    TKeptBuilder builder(Lexems, CurLex, *kept);
    if (!builder.Build()) {
        state = builder.Unresolved && tries > -kKeptTries ? tries - 1 : kKeptNever;
        return nullptr;
    }
    const std::vector<TBPKeptStep>& steps = kept->Steps;
    const auto operand = [](const TBPKeptStep& step) {
        return step.Step == TBPKeptStep::Push || step.Step == TBPKeptStep::PushVar;
    };
    if (steps.size() == 1 && operand(steps[0]))
        kept->Form = TBPKeptExpr::kLone;
    else if (steps.size() == 2 && operand(steps[0]) &&
             (steps[1].Step == TBPKeptStep::ApplyTo || steps[1].Step == TBPKeptStep::ApplyVarTo))
        kept->Form = TBPKeptExpr::kPair;
    Kept.push_back(std::move(kept));
    state = int(Kept.size());
    return Kept.back().get();
}

namespace {

// The operation on two whole numbers made into `result` where it gives a whole number within
// 32 bits or a logical value; false, nothing done, for the values to decide.
[[gnu::always_inline]] inline bool WholePair(qint64 a, qint64 b, quint8 code, xVar& result)
{
    qint64 r;
    switch (code) {
    case lcPlus: r = a + b; break;
    case lcMinus: r = a - b; break;
    case lcMul: r = a * b; break;
    case lcMod:
        if (b == 0) return false;
        r = a % b;
        break;
    case lcLess: result.SetBool(a < b); return true;
    case lcLessEqual: result.SetBool(a <= b); return true;
    case lcEqual: result.SetBool(a == b); return true;
    case lcNotEqual: result.SetBool(a != b); return true;
    case lcGreater: result.SetBool(a > b); return true;
    case lcGreaterEqual: result.SetBool(a >= b); return true;
    default: return false;
    }
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()) return false;
    result.SetInteger(qint32(r));
    return true;
}

// The kept steps on numbers and logical values held as they are, without values: the result
// the operations on values give them (whole numbers within 32 bits, reals, comparisons and the
// joins of logical values). False at the first operand or operation of another kind, or where
// the operation on values would decide otherwise (a zero divisor, an overflow): the steps read
// nothing but their operands and change nothing, so they are then simply run again on values.
bool EvalKeptPlain(const TBPKeptExpr& kept, xVar& result)
{
    enum : quint8 { kWhole, kReal, kLogical };
    struct TPlain {
        quint8 Kind;
        qint64 Whole;
        double Real;
    };
    TPlain held[kKeptDepth];
    int n = 0;
    const auto load = [](const xVar& from, TPlain& to) {
        switch (from.kind()) {
        case xVar::kInteger:
            to.Kind = kWhole;
            to.Whole = from.IntegerOf();
            return true;
        case xVar::kDouble:
            to.Kind = kReal;
            to.Real = from.DoubleOf();
            return true;
        case xVar::kBool:
            to.Kind = kLogical;
            to.Whole = from.BoolOf();
            return true;
        default: return false;
        }
    };
    const auto compare = [](auto x, auto y, quint8 code, TPlain& to) {
        switch (code) {
        case lcLess: to.Whole = x < y; break;
        case lcLessEqual: to.Whole = x <= y; break;
        case lcEqual: to.Whole = x == y; break;
        case lcNotEqual: to.Whole = x != y; break;
        case lcGreater: to.Whole = x > y; break;
        case lcGreaterEqual: to.Whole = x >= y; break;
        default: return false;
        }
        to.Kind = kLogical;
        return true;
    };
    const auto applyOther = [&compare](TPlain& a, const TPlain& b, quint8 code) {
        if (a.Kind == kLogical || b.Kind == kLogical) {
            if (a.Kind != b.Kind || (code != lcAnd && code != lcOr)) return false;
            a.Whole = code == lcAnd ? (a.Whole && b.Whole) : (a.Whole || b.Whole);
            return true;
        }
        if (a.Kind == kWhole && b.Kind == kWhole) {
            switch (code) {
            case lcPlus: a.Whole += b.Whole; break;
            case lcMinus: a.Whole -= b.Whole; break;
            case lcMul: a.Whole *= b.Whole; break;
            case lcMod:
                if (b.Whole == 0) return false;
                a.Whole = qint32(a.Whole % b.Whole);
                return true;
            default: return compare(a.Whole, b.Whole, code, a);
            }
            // Beyond 32 bits the result is a real: the values decide.
            return a.Whole >= std::numeric_limits<qint32>::min() && a.Whole <= std::numeric_limits<qint32>::max();
        }
        const double x = a.Kind == kWhole ? double(a.Whole) : a.Real;
        const double y = b.Kind == kWhole ? double(b.Whole) : b.Real;
        double r;
        switch (code) {
        case lcPlus: r = x + y; break;
        case lcMinus: r = x - y; break;
        case lcMul: r = x * y; break;
        case lcDiv:
            if (y == 0.0) return false;
            r = x / y;
            break;
        default: return compare(x, y, code, a);
        }
        if (!std::isfinite(r)) return false;
        a.Kind = kReal;
        a.Real = r;
        return true;
    };
    // Two whole numbers, the usual pair, at once.
    const auto apply = [&applyOther](TPlain& a, const TPlain& b, quint8 code) {
        if (a.Kind != kWhole || b.Kind != kWhole) [[unlikely]] {
            // Two conditions joined, the other usual pair.
            if (a.Kind == kLogical && b.Kind == kLogical && (code == lcAnd || code == lcOr)) {
                a.Whole = code == lcAnd ? (a.Whole && b.Whole) : (a.Whole || b.Whole);
                return true;
            }
            return applyOther(a, b, code);
        }
        qint64& x = a.Whole;
        const qint64 y = b.Whole;
        switch (code) {
        case lcPlus: x += y; break;
        case lcMinus: x -= y; break;
        case lcMul: x *= y; break;
        case lcLess: x = x < y; a.Kind = kLogical; return true;
        case lcLessEqual: x = x <= y; a.Kind = kLogical; return true;
        case lcEqual: x = x == y; a.Kind = kLogical; return true;
        case lcNotEqual: x = x != y; a.Kind = kLogical; return true;
        case lcGreater: x = x > y; a.Kind = kLogical; return true;
        case lcGreaterEqual: x = x >= y; a.Kind = kLogical; return true;
        default: return applyOther(a, b, code);
        }
        return x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<qint32>::max();
    };
    for (const TBPKeptStep& step : kept.Steps) {
        switch (step.Step) {
        case TBPKeptStep::Push:
        case TBPKeptStep::PushVar:
            if (!load(step.Step == TBPKeptStep::Push ? *step.Value : step.Variable->Value, held[n])) return false;
            ++n;
            break;
        case TBPKeptStep::Apply:
            --n;
            if (!apply(held[n - 1], held[n], step.Code)) return false;
            break;
        case TBPKeptStep::ApplyTo:
        case TBPKeptStep::ApplyVarTo: {
            TPlain right;
            if (!load(step.Step == TBPKeptStep::ApplyTo ? *step.Value : step.Variable->Value, right) ||
                !apply(held[n - 1], right, step.Code))
                return false;
            break;
        }
        default: return false;
        }
    }
    if (n != 1) return false;
    switch (held[0].Kind) {
    case kWhole: result.SetInteger(qint32(held[0].Whole)); break;
    case kReal: result.SetDouble(held[0].Real); break;
    default: result.SetBool(held[0].Whole != 0); break;
    }
    return true;
}

}  // namespace

void BPPrg::EvalKept(const TBPKeptExpr& kept, xVar& result)
{
    if (EvalKeptPlain(kept, result)) {
        GoTo(kept.End);
        return;
    }
    EvalKeptValues(kept, result);
}

void BPPrg::AssignKept(TVariable& variable, const TBPKeptExpr& kept)
{
    // Where the result is made only once its operands are read, it is made in the variable
    // itself; elsewhere in a value of its own, given to the variable at the end (an error
    // leaves the variable as it was).
    xVar& target = variable.Value;
    switch (kept.Form) {
    case TBPKeptExpr::kLone: {
        const TBPKeptStep& step = kept.Steps[0];
        target = step.Step == TBPKeptStep::Push ? *step.Value : step.Variable->Value;
        GoTo(kept.End);
        return;
    }
    case TBPKeptExpr::kPair: {
        const TBPKeptStep& left = kept.Steps[0];
        const TBPKeptStep& right = kept.Steps[1];
        const xVar& a = left.Step == TBPKeptStep::Push ? *left.Value : left.Variable->Value;
        const xVar& b = right.Step == TBPKeptStep::ApplyTo ? *right.Value : right.Variable->Value;
        if (a.IsInteger() && b.IsInteger() && WholePair(a.IntegerOf(), b.IntegerOf(), right.Code, target)) {
            GoTo(kept.End);
            return;
        }
        break;
    }
    default:
        if (EvalKeptPlain(kept, target)) {
            GoTo(kept.End);
            return;
        }
        xVar value;
        EvalKeptValues(kept, value);
        target = std::move(value);
        return;
    }
    xVar value;
    EvalKeptExpr(kept, value);
    target = std::move(value);
}

void BPPrg::EvalKeptValues(const TBPKeptExpr& kept, xVar& result)
{
    // The first operand goes straight into the result, the others into raw slots: operand
    // n (from 0) is held[n - 1].
    alignas(xVar) unsigned char raw[sizeof(xVar) * (kKeptDepth - 1)];
    xVar* const held = std::launder(reinterpret_cast<xVar*>(raw));
    const auto at = [&](int n) -> xVar& { return n == 0 ? result : held[n - 1]; };
    int n = 0;  // operands held
    const TBPKeptStep* step = kept.Steps.data();
    const TBPKeptStep* const end = step + kept.Steps.size();
    try {
        for (; step != end; ++step) {
            switch (step->Step) {
            case TBPKeptStep::Push:
            case TBPKeptStep::PushVar: {
                const xVar& value = step->Step == TBPKeptStep::Push ? *step->Value : step->Variable->Value;
                if (n == 0)
                    result = value;
                else
                    new (&held[n - 1]) xVar(value);
                ++n;
                break;
            }
            case TBPKeptStep::Apply:
                Apply(at(n - 2), held[n - 2], step->Code);
                held[--n - 1].~xVar();
                break;
            case TBPKeptStep::ApplyTo: Apply(at(n - 1), *step->Value, step->Code); break;
            case TBPKeptStep::ApplyVarTo: Apply(at(n - 1), step->Variable->Value, step->Code); break;
            case TBPKeptStep::Neg: at(n - 1) = at(n - 1).Neg(); break;
            case TBPKeptStep::Not: at(n - 1) = at(n - 1).Not(); break;
            }
        }
    } catch (...) {
        while (n > 1) held[--n - 1].~xVar();
        // The error is told at the token the walk would have stood on.
        GoTo(step->At);
        throw;
    }
    GoTo(kept.End);
}

void BPPrg::EvalExpression(const xVar* first, xVar& result)
{
    if (!first && !InBracket && CurCode == Lexems[std::size_t(CurLex)]->Code) {
        if (const TBPKeptExpr* kept = KeptExpr()) {
            EvalKeptExpr(*kept, result);
            return;
        }
    }
    EvalWalk(first, result);
}

void BPPrg::EvalKeptExpr(const TBPKeptExpr& kept, xVar& result)
{
    const TBPKeptStep* const steps = kept.Steps.data();
    switch (kept.Form) {
    case TBPKeptExpr::kLone: {
        // A lone operand (a SELECT's value, the value of an arm) is copied at once.
        const TBPKeptStep& step = steps[0];
        result = step.Step == TBPKeptStep::Push ? *step.Value : step.Variable->Value;
        GoTo(kept.End);
        return;
    }
    case TBPKeptExpr::kPair: {
        // So is an operand with one operation on another (i + 1, s > 1000), done in the
        // result.
        const TBPKeptStep& left = steps[0];
        const TBPKeptStep& right = steps[1];
        const xVar& a = left.Step == TBPKeptStep::Push ? *left.Value : left.Variable->Value;
        const xVar& b = right.Step == TBPKeptStep::ApplyTo ? *right.Value : right.Variable->Value;
        // Two whole numbers straight into the result, as the operation gives it.
        if (a.IsInteger() && b.IsInteger() && WholePair(a.IntegerOf(), b.IntegerOf(), right.Code, result)) {
            GoTo(kept.End);
            return;
        }
        result = a;
        try {
            Apply(result, b, right.Code);
        } catch (...) {
            // The error is told at the token the walk would have stood on.
            GoTo(right.At);
            throw;
        }
        GoTo(kept.End);
        return;
    }
    default: EvalKept(kept, result); return;
    }
}

void BPPrg::EvalWalk(const xVar* first, xVar& result)
{
    // The first operand is evaluated straight into the result, which is also the bottom of
    // the operand stack. Pending operators have strictly rising levels: six of them and seven
    // operands at most.
    if (first)
        result = *first;
    else
        EvalOperand(result);
    if (!LevelOf(CurCode)) return;
    TOperandStack operands;
    quint8 ops[6];
    int nOps = 0;
    const auto applyTop = [&] {
        const quint8 op = ops[--nOps];
        if (operands.Count() >= 2) {
            Apply(operands.Below(), operands.Top(), op);
        } else {
            Apply(result, operands.Top(), op);
        }
        operands.Pop();
    };
    for (;;) {
        const int level = LevelOf(CurCode);
        if (!level) break;
        while (nOps > 0 && LevelOf(ops[nOps - 1]) >= level) applyTop();
        ops[nOps++] = CurCode;
        NextLex();
        EvalOperand(operands.Push());
    }
    while (nOps > 0) applyTop();
}

void BPPrg::ApplyOperator(xVar& left, const xVar& right, quint8 code)
{
    if (ApplyNumbers(left, right, code)) return;
    // Two logical values joined, as the value operations join them, in place.
    if ((code == lcAnd || code == lcOr) && left.IsBool() && right.IsBool()) {
        const bool a = left.AsBool(), b = right.AsBool();
        left.SetBool(code == lcAnd ? a && b : a || b);
        return;
    }
    switch (code) {
    case lcOr: left = left.Or(right); return;
    case lcXor: {
        const xVar a = left.And(right.Not());
        left = a.Or(left.Not().And(right));
        return;
    }
    case lcAnd: left = left.And(right); return;
    case lcLess: left = xVar(left.Less(right)); return;
    case lcLessEqual: left = xVar(left.LessEqual(right)); return;
    case lcEqual: left = xVar(left.Equal(right)); return;
    case lcNotEqual: left = xVar(left.NotEqual(right)); return;
    case lcGreater: left = xVar(left.Greater(right)); return;
    case lcGreaterEqual: left = xVar(left.GreaterEqual(right)); return;
    case lcPlus: left = left.Add(right); return;
    case lcMinus: left = left.Sub(right); return;
    case lcMul: left = left.Mul(right); return;
    case lcDiv: left = left.Div(right); return;
    case lcMod: left = left.Mod(right); return;
    case lcPow: left = left.Pow(right); return;
    default: throw FuncSyntaxError(-1);
    }
}

void BPPrg::EvalOperand(xVar& result)
{
    const TOperandNesting nesting;
    switch (CurCode) {
    case lcNumber:
    case lcString:
        result = Cur().Value;
        IndexStep(result);
        return;
    case lcName: {
        TBPName found;
        ResolveName(found);
        if (found.Function) {
            CallFunction(found.Function, found.Owner, result);
        } else if (found.Property) {
            found.Property->Get(found.Owner, result);
            IndexStep(result);
        } else if (found.Variable) {
            result = found.Variable->Value;
            IndexStep(result);
        } else {
            EvalFormula(result);
        }
        return;
    }
    case lcFunction: {
        if (TFunction* f = Cur().Function.get()) {
            CallFunction(f, this, result);
            return;
        }
        TBPName found;
        ResolveName(found);
        if (!found.Function) throw FuncSyntaxError(-1);
        CallFunction(found.Function, found.Owner, result);
        return;
    }
    case lcVariable: {
        if (TVariable* v = Cur().Variable.get()) {
            result = v->Value;
        } else {
            TBPName found;
            ResolveName(found);
            if (!found.Variable) throw FuncUnknownObjError(-1);
            result = found.Variable->Value;
        }
        IndexStep(result);
        return;
    }
    case lcProperty: {
        TBPName found;
        ResolveName(found);
        if (!found.Property) throw FuncSyntaxError(-1);
        found.Property->Get(found.Owner, result);
        IndexStep(result);
        return;
    }
    case lcClass: {
        TClsHandle* handle = Cur().Class.get();
        TCallArgs call;
        TValueList& args = *call;
        std::vector<T_HRef<TClsObject>> held;
        ParseArgs(args, held);
        result = xVar(TClsHandle::NewInstance(handle, this, args));
        return;
    }
    case lcLParen:
        if (NextLex() == lcEol) throw FuncSyntaxError(-1);
        EvalExpression(nullptr, result);
        if (CurCode != lcRParen) throw FuncSyntaxError(-1);
        IndexStep(result);
        return;
    case lcBracket: EvalFormula(result); return;
    case lcMinus:
    case lcNot: {
        const quint8 op = CurCode;
        const quint8 next = NextLex();
        if (next == lcEol || next == lcEndOfText || next == op) throw FuncSyntaxError(-1);
        EvalOperand(result);
        result = op == lcMinus ? result.Neg() : result.Not();
        return;
    }
    case lcExist: EvalExist(result); return;
    default: throw FuncSyntaxError(-1);
    }
}

void BPPrg::IndexArray(xVar& value)
{
    if (PeekCode() == lcBracket) {
        NextLex();
        xVar key;
        EvalBracketKey(key);
        value = value.GetItem(key);
    }
    NextLex();
}

void BPPrg::EvalExist(xVar& result)
{
    const bool paren = NextLex() == lcLParen;
    if (paren) NextLex();
    if (CurCode != lcName && CurCode != lcVariable && CurCode != lcProperty) throw FuncSyntaxError(-1);
    TBPName found;
    ResolveName(found);
    const auto close = [&] {
        if (!paren) return;
        if (CurCode != lcRParen) throw FuncSyntaxError(-1);
        NextLex();
    };
    if (!found.Variable && !found.Property) {
        if (NextLex() == lcBracket) NextLex();
        close();
        result = xVar(false);
        return;
    }
    if (PeekCode() != lcBracket) {
        NextLex();
        close();
        result = xVar(true);
        return;
    }
    NextLex();
    bool has = false;
    try {
        xVar key;
        EvalBracketKey(key);
        xVar value;
        if (found.Variable)
            value = found.Variable->Value;
        else
            found.Property->Get(found.Owner, value);
        has = value.GetItem(key).IsAssigned();
    } catch (const Exception&) {
    }
    NextLex();
    close();
    result = xVar(has);
}

// ---- names ----

void BPPrg::ResolveName(TBPName& found)
{
    found = TBPName{};
    found.Owner = this;
    LexElem& t = Cur();
    if (KeptMember(t, found)) return;
    const QString name = t.Value.AsString();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        ResolveDotted(t, name, dot, found);
        CurCode = t.Code;
        return;
    }
    switch (t.Code) {
    case lcName: {
        if (TProperty* p = FindIn(Props, name)) {
            found.Property = p;
            t.Code = CurCode = lcProperty;
            return;
        }
        if (T_HRef<TVariable>* v = Vars.Find(name); v && *v) {
            found.Variable = v->get();
            t.Variable = *v;
            t.Code = CurCode = lcVariable;
            return;
        }
        if (T_HRef<TClsObject> used = UsedObject.lock()) {
            TClsObject* u = used.get();
            if (TFunction* f = u->FindMethod(name))
                found.Function = f;
            else if (TProperty* p = FindIn(u->Props, name))
                found.Property = p;
            else if (TVariable* v = FindIn(u->Vars, name))
                found.Variable = v;
            else
                return;
            found.Owner = u;
            found.Hold = std::move(used);
        }
        return;
    }
    case lcFunction: found.Function = t.Function.get(); return;
    case lcVariable:
        if (t.Variable) {
            found.Variable = t.Variable.get();
        } else if (TVariable* v = FindIn(Vars, name)) {
            found.Variable = v;
        }
        return;
    case lcClass: found.Class = t.Class.get(); return;
    case lcProperty: {
        if (TProperty* p = FindIn(Props, name)) {
            found.Property = p;
            return;
        }
        if (T_HRef<TClsObject> used = UsedObject.lock()) {
            if (TProperty* p = FindIn(used->Props, name)) {
                found.Property = p;
                found.Owner = used.get();
                found.Hold = std::move(used);
                return;
            }
        }
        throw FuncSyntaxError(-1);
    }
    default: throw FuncSyntaxError(-1);
    }
}

bool BPPrg::KeptMember(LexElem& t, TBPName& found)
{
    if (InBracket || std::size_t(CurLex) >= KeptMembers.size()) return false;
    const TBPKeptMember& kept = KeptMembers[std::size_t(CurLex)];
    if (!kept.Object || kept.VarsGeneration != Vars.Generation()) return false;
    if (kept.Code != t.Code && !(kept.FromName && t.Code == lcName)) return false;
    TClsObject* object = kept.Variable->Value.ObjectPtr();
    if (object != kept.Object || object->Methods.Generation() != kept.MethodsGeneration ||
        object->Props.Generation() != kept.PropsGeneration || object->Vars.Generation() != kept.ObjectVarsGeneration)
        return false;
    found.Owner = object;
    found.Hold = kept.Variable->Value.AsObject();
    found.Function = kept.Function;
    found.Property = kept.Property;
    found.Variable = kept.Member;
    t.Code = CurCode = kept.Code;
    return true;
}

void BPPrg::ResolveDotted(LexElem& t, const QString& name, qsizetype dot, TBPName& found)
{
    const QStringView view(name);
    const QStringView first = view.left(dot);
    if (first.size() == 1 && (first[0] == u'M' || first[0] == u'm') && !Vars.Find(first)) {
        const QString rest = name.mid(dot + 1);
        T_HRef<TVariable>* v = UsedVars->Vars.Find(rest);
        T_HRef<TVariable> variable = v && *v ? *v : nullptr;
        if (!variable) {
            variable = std::make_shared<TVariable>();
            UsedVars->Vars.Set(rest, variable);
        }
        found.Variable = variable.get();
        found.Owner = UsedVars.get();
        t.Variable = std::move(variable);
        t.Code = lcVariable;
        return;
    }
    if (t.Code != lcName && t.Code != lcFunction && t.Code != lcVariable && t.Code != lcProperty)
        throw FuncSyntaxError(-1);
    const bool fromName = t.Code == lcName;

    // The object the first part names.
    T_HRef<TClsObject> used = UsedObject.lock();
    T_HRef<TClsObject> object;
    TVariable* holder = FindIn(Vars, first);
    if (holder)
        object = holder->Value.AsObject();
    else if (TVariable* uv = used ? FindIn(used->Vars, first) : nullptr)
        object = uv->Value.AsObject();
    else if (!used)
        throw FuncUnknownObjError(-1);
    else
        object = MemberObject(used.get(), first);
    if (!object) throw FuncUnknownObjError(-1);

    // Each middle part names an object of the one before.
    const qsizetype lastDot = name.lastIndexOf(u'.');
    qsizetype from = dot + 1;
    while (from <= lastDot) {
        const qsizetype next = name.indexOf(u'.', from);
        object = MemberObject(object.get(), view.mid(from, next - from));
        if (!object) throw FuncUnknownObjError(-1);
        from = next + 1;
    }

    const QStringView last = view.mid(lastDot + 1);
    TClsObject* owner = object.get();
    found.Owner = owner;
    found.Hold = std::move(object);
    switch (t.Code) {
    case lcName:
        if (TFunction* f = owner->FindMethod(last)) {
            found.Function = f;
            t.Code = lcFunction;
        } else if (TProperty* p = FindIn(owner->Props, last)) {
            found.Property = p;
            t.Code = lcProperty;
        } else if (TVariable* v = FindIn(owner->Vars, last)) {
            found.Variable = v;
            t.Code = lcVariable;
        }
        break;
    case lcFunction: found.Function = owner->FindMethod(last); break;
    case lcVariable: found.Variable = FindIn(owner->Vars, last); break;
    case lcProperty: found.Property = FindIn(owner->Props, last); break;
    default: throw FuncSyntaxError(-1);
    }
    // A member of an object a variable of the program holds is kept for the token's next run.
    if (holder && lastDot == dot && !InBracket && (found.Function || found.Property || found.Variable)) {
        if (KeptMembers.size() != Lexems.Count()) KeptMembers.assign(Lexems.Count(), TBPKeptMember{});
        TBPKeptMember& kept = KeptMembers[std::size_t(CurLex)];
        kept.Code = t.Code;
        kept.FromName = fromName;
        kept.VarsGeneration = Vars.Generation();
        kept.Variable = holder;
        kept.Object = owner;
        kept.MethodsGeneration = owner->Methods.Generation();
        kept.PropsGeneration = owner->Props.Generation();
        kept.ObjectVarsGeneration = owner->Vars.Generation();
        kept.Function = found.Function;
        kept.Property = found.Property;
        kept.Member = found.Variable;
    }
}

// ---- calls ----

void BPPrg::ParseArgs(TValueList& args, std::vector<T_HRef<TClsObject>>& held)
{
    const bool paren = NextLex() == lcLParen;
    if (paren) NextLex();
    const auto atEnd = [&] {
        return paren ? CurCode == lcRParen : (CurCode == lcEol || CurCode == lcEndOfText);
    };
    if (atEnd()) {
        if (paren) NextLex();
        return;
    }
    for (;;) {
        const bool alone = EndsArgument(PeekCode());
        if (alone && CurCode == lcName) {
            const int lex = CurLex, pos = BracketPos;
            const quint8 code = CurCode;
            TBPName found;
            ResolveName(found);
            if (found.Function || found.Class) {
                xVar value;
                EvalExpression(nullptr, value);
                args.AddConst(value);
            } else if (found.Property) {
                args.AddPropertyRef(found.Property, found.Owner);
                if (found.Hold) held.push_back(std::move(found.Hold));
                NextLex();
            } else if (found.Variable) {
                args.AddVariable(found.Variable);
                if (found.Hold) held.push_back(std::move(found.Hold));
                NextLex();
            } else {
                const QString name = Cur().Value.AsString();
                bool known = true;
                xVar value;
                try {
                    EvalFormula(value);
                } catch (const Exception&) {
                    known = false;
                }
                if (known) {
                    args.AddConst(value);
                } else {
                    // A name found nowhere becomes a variable that the built-in can fill.
                    CurLex = lex;
                    BracketPos = pos;
                    CurCode = code;
                    if (found.Owner != this) throw FuncSyntaxError(-1);
                    auto variable = std::make_shared<TVariable>();
                    Vars.Set(name, variable);
                    SetLex(lcVariable, variable);
                    args.AddVariable(variable.get());
                    NextLex();
                }
            }
        } else if (alone && CurCode == lcProperty) {
            // A property stays a reference on every pass, as on the first.
            TBPName found;
            ResolveName(found);
            if (!found.Property) throw FuncSyntaxError(-1);
            args.AddPropertyRef(found.Property, found.Owner);
            if (found.Hold) held.push_back(std::move(found.Hold));
            NextLex();
        } else if (alone && CurCode == lcVariable) {
            TVariable* variable = Cur().Variable.get();
            if (!variable) {
                TBPName found;
                ResolveName(found);
                if (found.Hold) held.push_back(std::move(found.Hold));
                if (found.Property) {
                    args.AddPropertyRef(found.Property, found.Owner);
                    NextLex();
                    goto separator;
                }
                variable = found.Variable;
                if (!variable) throw FuncUnknownObjError(-1);
            }
            args.AddVariable(variable);
            NextLex();
        } else {
            xVar value;
            EvalExpression(nullptr, value);
            args.AddConst(value);
        }
    separator:
        const std::size_t index = args.Count() - 1;
        if (CurCode == lcComma || CurCode == lcSemicolon) {
            args.Separators[index] = CurCode == lcSemicolon;
            const quint8 next = NextLex();
            if (next == lcEol || next == lcEndOfText || next == lcRParen) throw FuncParamError(-1);
            continue;
        }
        args.Separators[index] = false;
        if (!atEnd()) throw FuncParamError(-1);
        if (paren) NextLex();
        return;
    }
}

void BPPrg::ReadCallArgs(TFunction* function, TValueList& args, std::vector<T_HRef<TClsObject>>& held)
{
    if (function->ParamCount != 0) {
        ParseArgs(args, held);
    } else if (NextLex() == lcLParen) {
        // A function without arguments may be written with empty parentheses.
        if (NextLex() != lcRParen) throw FuncParamError(-1);
        NextLex();
    }
}

void BPPrg::CallProcedure(TFunction* function, TClsObject* owner)
{
    std::vector<T_HRef<TClsObject>> held;
    // The built-in knows it runs as this program's statement (Return ends the run so).
    struct TCalled {
        const TFunction*& call;
        ~TCalled() { call = nullptr; }
    };
    if (function->ParamCount == 0) {
        // Calls without arguments share one empty list: a walk calls them on every row.
        ReadCallArgs(function, NoArgs, held);
        NoArgs.Clear();
        statementCall_ = function;
        TCalled called{statementCall_};
        function->CallExecute(NoArgs, owner ? owner : this);
        return;
    }
    TCallArgs call;
    TValueList& args = *call;
    ReadCallArgs(function, args, held);
    statementCall_ = function;
    TCalled called{statementCall_};
    function->CallExecute(args, owner ? owner : this);
}

void BPPrg::CallFunction(TFunction* function, TClsObject* owner, xVar& result)
{
    std::vector<T_HRef<TClsObject>> held;
    if (function->ParamCount == 0) {
        ReadCallArgs(function, NoArgs, held);
        NoArgs.Clear();
        function->CallGetValue(NoArgs, owner ? owner : this, result);
        return;
    }
    TCallArgs call;
    TValueList& args = *call;
    ReadCallArgs(function, args, held);
    function->CallGetValue(args, owner ? owner : this, result);
}

// ---- the formula language ----

void BPPrg::EvalFormula(xVar& result)
{
    LexElem* token = &Cur();
    std::unique_ptr<TBPFormula>& slot = Formulas[token];
    const bool made = static_cast<bool>(slot);
    if (!made) slot = std::make_unique<TBPFormula>();
    TBPFormula& formula = *slot;
    std::vector<xVar> values;

    if (token->Code == lcBracket) {
        if (!made) formula.Text = u'[' + token->Value.AsString() + u']';
        NextLex();
    } else {
        QString text = token->Value.AsString();
        if (NextLex() == lcBracket) {
            text += Cur().Value.AsString();
            NextLex();
        }
        if (CurCode == lcLParen) {
            text += u'(';
            NextLex();
            while (CurCode != lcRParen) {
                xVar value;
                EvalExpression(nullptr, value);
                // What the formula cannot hold is refused as its text would be.
                if (!value.IsAssigned() || value.IsObject() || value.IsArray()) (void)value.AsString();
                values.push_back(std::move(value));
                text += kArgPrefix + QString::number(values.size());
                if (CurCode == lcComma) {
                    text += u',';
                    NextLex();
                } else if (CurCode != lcRParen) {
                    throw FuncSyntaxError(-1);
                }
            }
            text += u')';
            NextLex();
        }
        if (!made) formula.Text = text;
    }

    if (!formula.Evaluator) {
        auto evaluator = std::make_unique<TEvaluate>();
        evaluator->Flags = Evaluate->Flags | TEvaluate::efKeepPol;
        for (int i = 0; i < Evaluate->Ids.Count(); ++i) {
            const TEvaluate::TIds* entry = Evaluate->Ids.Items(i);
            const bool present = evaluator->Ids.Find(entry->Ids, [](const TEvIds* key, const TEvaluate::TIds* e) {
                return e->Ids == key ? 0 : 1;
            }) >= 0;
            if (!present) evaluator->AddIds(entry->Ids, entry->InUse, false);
        }
        if (!values.empty()) {
            auto ids = new TEvIdsBF(kArgPrefix, kArgPrefix);
            for (std::size_t n = 1; n <= values.size(); ++n) {
                const QString argName = kArgPrefix + QString::number(n);
                formula.Args.push_back(static_cast<TEvIdConst*>(
                    ids->AddId(std::make_unique<TEvIdConst>(argName, argName, Number_Value(), QString(), TEvGroup()))));
            }
            evaluator->AddIds(ids, true, true);
        }
        formula.Evaluator = std::move(evaluator);
    }

    if (values.size() != formula.Args.size()) throw FuncSyntaxError(-1);
    bool retype = formula.Types.size() != values.size();
    formula.Types.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        Number_Value n = values[i].ToNumberValue();
        if (formula.Types[i] != n.Type) {
            formula.Types[i] = n.Type;
            retype = true;
        }
        formula.Args[i]->SetValue(n);
    }
    // A kept form was compiled for the argument types it was first given.
    if (retype) formula.Evaluator->LastText.clear();
    formula.Evaluator->CalcText(formula.Text);
    result = xVar(formula.Evaluator->Result);
}
