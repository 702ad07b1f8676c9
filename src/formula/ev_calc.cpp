// The calculation of a Polish form on the evaluator's value stack.

#include "common/var_text.h"
#include "formula/ansi_bytes.h"
#include "formula/builtin_functions.h"
#include "formula/ev_id_const.h"
#include "formula/ev_messages.h"
#include "formula/evaluate.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace {

[[noreturn]] void CalcFailure()
{
    throw TEvError(EvMessage(EvText::CalcFailure), -1, -1, QString());
}

Calc_Value Binary(quint8 op, const Number_Value& l, const Number_Value& r)
{
    switch (op) {
    case evoAdd: return l + r;
    case evoSub: return l - r;
    case evoMul: return l * r;
    case evoDiv: return l / r;
    case evoMod: return l % r;
    case evoLess: return l < r;
    case evoGreater: return l > r;
    case evoLessEq: return l <= r;
    case evoGreaterEq: return l >= r;
    case evoEqual: return l == r;
    case evoNotEqual: return l != r;
    case evoAnd: return l && r;
    case evoOr: return l || r;
    default: CalcFailure();
    }
}

// Two numbers held as doubles, the usual operands of amounts.
bool PlainNumbers(const Number_Value& l, const Number_Value& r)
{
    return l.Type == evtNumber && r.Type == evtNumber && l.Value().Value().VType() == varDouble &&
           r.Value().Value().VType() == varDouble;
}

// An operand's slot made over into the operation's result: what a new value would carry.
void MarkAsResultOf(const TPolItem& item, Calc_Value& slot)
{
    slot.Reserved = 0;
    slot.Emitted = 0;
    slot.Omitted = 0;
    slot.Star = 0;
    slot.Pos = item.Value.Pos;
    slot.Width = kNoWidthHint;
}

// The four operations on two plain numbers without a new value: the same result as the
// operations of number_value.h, which every other pair of operands goes through.
void ArithmeticInPlace(const TPolItem& item, Calc_Value& left, const Number_Value& right)
{
    const double l = left.AsDouble(), r = right.AsDouble();
    double x = 0;
    switch (item.Kind) {
    case evoAdd: x = l + r; break;
    case evoSub: x = l - r; break;
    case evoMul: x = l * r; break;
    default:
        if (r == 0) throw TEvError(1009, right.Pos, QString());
        x = l / r;
        break;
    }
    left = x;
    MarkAsResultOf(item, left);
}

// The sum of two texts in the left operand's slot: the same value as operator+ gives. A
// left text that cannot grow in place is copied into `spare` when given.
void AppendInPlace(const TPolItem& item, Calc_Value& left, const Number_Value& right,
                   QString* spare = nullptr)
{
    if (right.Value().Value().IsString())
        left.AppendText(right.Value().Value().StringRef(), spare);
    else
        left.AppendText(right.AsString(), spare);
    MarkAsResultOf(item, left);
}

const QString& NameOf(const TPolItem& item) { return item.Value.Value().Value().StringRef(); }

bool IsArithmetic(quint8 kind) { return kind >= evoAdd && kind <= evoDiv; }

bool IsComparison(quint8 kind) { return kind >= evoLess && kind <= evoNotEqual; }

// The comparison of two numbers, as the comparison of two number values answers it.
bool NumbersHold(quint8 op, double l, double r)
{
    switch (op) {
    case evoLess: return l < r;
    case evoGreater: return l > r;
    case evoLessEq: return l <= r;
    case evoGreaterEq: return l >= r;
    case evoEqual: return l == r;
    default: return l != r;
    }
}

// Which of two values min or max answers; the first on equal values.
bool TakeSecond(const Number_Value& first, const Number_Value& second, bool isMax)
{
    int order = 0;  // of the second against the first
    switch (first.Type) {
    case evtNumber: {
        const double a = first.AsDouble(), b = second.AsDouble();
        order = b > a ? 1 : b < a ? -1 : 0;
        break;
    }
    case evtString:
        order = CompareAnsiBytes(second.AsString(), first.AsString());
        break;
    case evtDate: {
        const TMDate a = first.AsDate(), b = second.AsDate();
        order = b > a ? 1 : b < a ? -1 : 0;
        break;
    }
    default:
        throw TEvError(1028, first.Pos, QString());
    }
    return isMax ? order > 0 : order < 0;
}

}  // namespace

namespace {

// The empty argument record names the identifier for the time of its call; a call made
// meanwhile through the same evaluator names its own and gives the record back.
class TNoArgsCall {
public:
    TNoArgsCall(TEvCallArgs& args, TEvId* id) : args_(args), outer_(args.Id) { args.Id = id; }
    ~TNoArgsCall() { args_.Id = outer_; }
    TNoArgsCall(const TNoArgsCall&) = delete;
    TNoArgsCall& operator=(const TNoArgsCall&) = delete;

private:
    TEvCallArgs& args_;
    TEvId* outer_;
};

}  // namespace

// The argument record of one call, taken from the evaluator's spares and given back after
// the call, so that calls do not allocate once the spares have grown.
class TCallArgsLease {
public:
    TCallArgsLease(TEvaluate& ev, int count, TEvId* id) : ev_(ev)
    {
        if (ev.callsUnderWay_ == static_cast<int>(ev.callArgs_.size()))
            ev.callArgs_.push_back(std::make_unique<TEvCallArgs>(0, nullptr, &ev));
        args_ = ev.callArgs_[static_cast<std::size_t>(ev.callsUnderWay_++)].get();
        args_->Id = id;
        args_->Evaluator = &ev;
        args_->Args.resize(static_cast<std::size_t>(count));
    }
    ~TCallArgsLease()
    {
        args_->Args.clear();
        --ev_.callsUnderWay_;
    }
    TCallArgsLease(const TCallArgsLease&) = delete;
    TCallArgsLease& operator=(const TCallArgsLease&) = delete;

    TEvCallArgs& Args() { return *args_; }

private:
    TEvaluate& ev_;
    TEvCallArgs* args_;
};

void TEvaluate::GrowStack() { stack_.emplace_back(); }

inline Calc_Value& TEvaluate::PushSlot()
{
    if (sp_ == stack_.size()) [[unlikely]]
        GrowStack();
    return stack_[sp_++];
}

inline void TEvaluate::Push(const Number_Value& value)
{
    if (sp_ == stack_.size()) {
        stack_.emplace_back(value);
        ++sp_;
        return;
    }
    Calc_Value& slot = stack_[sp_++];
    slot = value;
    slot.Width = kNoWidthHint;
}

inline void TEvaluate::CalcInto(Calc_Value& slot, TEvId& id, TEvCallArgs& args)
{
    // The result is made in its slot: no move of a value per call.
    slot.~Calc_Value();
    try {
        new (&slot) Calc_Value(id.Calc(args, Depth + 1, this));
    } catch (...) {
        new (&slot) Calc_Value();
        throw;
    }
    slot.Type = id.ResultType();
}

void TEvaluate::CallItem(TPolItem& item, std::size_t base)
{
    callName_ = &NameOf(item);
    TEvId* id = item.Id;
    if (!id) {
        id = FindId(*callName_);
        if (!id) throw Err(1013);
        // Bound for the next runs of a kept form.
        item.Id = id;
        item.OwnsId = true;
    }
    const int count = item.ArgCount;
    if (count < 0 || sp_ < base + static_cast<std::size_t>(count)) CalcFailure();
    if (count == 0) {
        // Variables: no arguments to gather, the evaluator's own empty record serves.
        const TNoArgsCall call(noArgs_, id);
        Calc_Value& slot = PushSlot();
        CalcInto(slot, *id, noArgs_);
        slot.Pos = item.Value.Pos;
        return;
    }
    TCallArgsLease lease(*this, count, id);
    TEvCallArgs& args = lease.Args();
    const int declared = id->ArgCount();
    for (int i = count - 1; i >= 0; --i) {
        Calc_Value& w = args.Arg(i);
        w = std::move(stack_[--sp_]);
        if (i == count - 1 && declared < count) throw TEvError(1027, w.Pos, this);
        const TEvCallArg decl = id->Arg(i);
        const int pos = w.Pos;
        bool calculated = false;
        if (w.Type == evtOmitted) {
            if (decl.Flags & TEvCallArg::MayOmit) {
                w.Omitted = 1;
            } else {
                if (IsBlankText(decl.Default)) throw Err(1044);
                w = Number_Value(decl.Default);
                w.Type = evtFormula;
                w.Pos = pos;
            }
        }
        if (w.Type == evtFormula) {
            // One level deeper, with the built-in and registered sets only.
            TEvaluate nested(Depth + 1);
            TEvError error = nested.Compile(w.AsString());
            if (error.Code) {
                error.Pos = pos;
                throw error;
            }
            w = Calc_Value(nested.Result);
            w.Pos = pos;
            calculated = true;
        }
        // Raw texts of a call resolved here take their declared types now, on every run.
        if (item.Kind == pkRawCall && !calculated && !w.Omitted && !w.Star) {
            const QString text = w.AsString();
            const TEvError error = ConvertArg(w, text, id, i);
            if (error.Code) throw error;
        }
        if (!w.Omitted && !w.Star && decl.Type != evtNone && w.Type != decl.Type)
            throw TEvError(1028, w.Pos, this);
    }
    Calc_Value& slot = PushSlot();
    if (const TPlainTextFunc text = PlainTextFunction(id)) {
        // A built-in text function writes its text into a buffer let go of before: the same
        // value as the call's, without a new text once the buffers go round.
        QString buffer = TakeSpareText();
        text(args, buffer);
        if (QString* held = slot.MutableText())
            held->swap(buffer);
        else
            slot = std::move(buffer);
        MarkAsResultOf(item, slot);
        slot.Type = id->ResultType();
        return;
    }
    CalcInto(slot, *id, args);
    slot.Pos = item.Value.Pos;
}

namespace {

// True when x is a power of two whose reciprocal is a double too: x / y and y * (1 / x) are
// then the same number for every y.
bool IsExactReciprocal(double x)
{
    if (!std::isfinite(x) || x == 0) return false;
    int exponent = 0;
    if (std::frexp(std::abs(x), &exponent) != 0.5) return false;
    const double reciprocal = 1 / x;
    return std::isfinite(reciprocal) && reciprocal * x == 1;
}

}  // namespace

bool TEvaluate::BuildNumSteps(TPolList& list, TNumPlan& plan)
{
    std::vector<TNumStep>& steps = plan.Steps;
    steps.clear();
    // Whether each value may become a call's argument here: a new number, or a number written
    // in the formula, which the values would hand over as it stands; never one a call gave
    // as it was, whose value may carry more than its number.
    bool fresh[MaxNumDepth + 1] = {};
    int depth = 0;
    const int n = list.Count();
    for (int k = 0; k < n; ++k) {
        TPolItem& item = list.Items(k);
        TNumStep step{item.Kind, 0, k, 0, item.Value.Pos, 0, nullptr, nullptr};
        switch (item.Kind) {
        case pkOperand:
            if (item.Value.Type != evtNumber || item.Value.Value().Value().VType() != varDouble)
                return false;
            step.Value = item.Value.AsDouble();
            if (depth >= MaxNumDepth) return false;
            fresh[depth++] = true;
            break;
        case pkCall: {
            const int count = item.ArgCount;
            if (count < 0 || depth < count || !item.Id || item.Id->ResultType() != evtNumber)
                return false;
            if (count > 0) {
                // Numbers the call declares as numbers, each made by an operation here.
                if (item.Id->ArgCount() < count) return false;
                for (int i = 0; i < count; ++i) {
                    const quint8 type = item.Id->Arg(i).Type;
                    if (!fresh[depth - count + i] || (type != evtNumber && type != evtNone))
                        return false;
                }
                depth -= count;
            }
            step.Id = item.Id;
            step.Name = &NameOf(item);
            step.ArgCount = count;
            if (count == 1) step.Plain = PlainNumberFunction(item.Id);
            // The identifier itself calls its function: the same value without the dispatch.
            if (count == 0 && typeid(*item.Id) == typeid(TEvIdMem)) {
                step.Direct = static_cast<const TEvIdMem*>(item.Id)->CalcFunc();
                if (step.Direct) step.Number = static_cast<const TEvIdMem*>(item.Id)->NumberFunc();
            }
            // A constant gives the value it holds at the time of the call.
            if (count == 0 && typeid(*item.Id) == typeid(TEvIdConst))
                step.Const = &static_cast<const TEvIdConst*>(item.Id)->Value();
            if (depth >= MaxNumDepth) return false;
            fresh[depth++] = false;
            break;
        }
        case evoAdd: case evoSub: case evoMul: case evoDiv: case evoMod:
            if (depth < 2) return false;
            --depth;
            fresh[depth - 1] = true;
            // Straight after an operand whose left neighbour is already a number.
            if (!steps.empty() && steps.back().Then == 0 && steps.back().Item == k - 1 &&
                (steps.back().Kind == pkOperand ||
                 (steps.back().Kind == pkCall && steps.back().ArgCount == 0)) &&
                depth >= 1) {
                steps.back().Then = item.Kind;
                steps.back().ThenPos = item.Value.Pos;
                continue;
            }
            break;
        case evoLess: case evoGreater: case evoLessEq: case evoGreaterEq:
        case evoEqual: case evoNotEqual:
            // Only as the condition of a branch, which takes it at once.
            if (depth < 2 || k + 1 >= n || list.Items(k + 1).Kind != pkBranch) return false;
            --depth;
            break;
        case pkBranch: {
            if (k + 2 >= n || list.Items(k + 1).Kind != pkBranch || list.Items(k + 2).Kind != pkIf ||
                steps.empty() || steps.back().Item != k - 1 || steps.back().Kind < evoLess ||
                steps.back().Kind > evoNotEqual)
                return false;
            TPolList* lists[2] = {item.Branch.get(), list.Items(k + 1).Branch.get()};
            if (!lists[0] || !lists[1]) return false;
            for (int i = 0; i < 2; ++i) {
                step.Branches[i] = lists[i];
                auto nested = std::make_unique<TNumPlan>();
                if (BuildNumSteps(*lists[i], *nested)) {
                    step.Plans[i] = nested.get();
                    numPlans_.push_back(std::move(nested));
                }
            }
            step.Name = &NameOf(list.Items(k + 2));
            // The comparison before is done by the branch itself, one step fewer.
            step.Then = steps.back().Kind;
            steps.pop_back();
            // The condition gives way to the branch's value.
            fresh[depth - 1] = false;
            k += 2;
            break;
        }
        case evoNeg:
            if (depth < 1) return false;
            fresh[depth - 1] = true;
            break;
        default:
            return false;
        }
        steps.push_back(step);
    }
    // The code of a step whose operation, one of the four, is carried in the code.
    const auto withOperation = [](quint8 op, quint8 first) -> int {
        switch (op) {
        case evoAdd: return first;
        case evoSub: return first + 1;
        case evoMul: return first + 2;
        case evoDiv: return first + 3;
        default: return -1;
        }
    };
    for (TNumStep& step : steps) {
        switch (step.Kind) {
        case pkOperand:
            // A division by a power of two written in the formula is the multiplication by its
            // reciprocal, which is exact: the same number, without the slow division.
            if (step.Then == evoDiv && IsExactReciprocal(step.Value)) {
                step.Then = evoMul;
                step.Value = 1 / step.Value;
            }
            if (const int code = withOperation(step.Then, nsPushAdd); code >= 0)
                step.Code = quint8(code);
            else
                step.Code = step.Then ? nsPushThen : nsPush;
            break;
        case pkCall:
            if (step.Plain)
                step.Code = nsPlain;
            else if (step.ArgCount == 0 && step.Const)
                step.Code = nsConstant;
            else if (step.ArgCount == 0 && step.Number) {
                const int code = withOperation(step.Then, nsNumberAdd);
                step.Code = code >= 0 ? quint8(code) : quint8(nsNumber);
            } else if (step.ArgCount == 0 && step.Direct)
                step.Code = nsVariable;
            else
                step.Code = nsCall;
            break;
        case evoNeg: step.Code = nsNeg; break;
        case pkBranch: step.Code = nsBranch; break;
        default: {
            const int code = withOperation(step.Kind, nsOperationAdd);
            step.Code = code >= 0 ? quint8(code) : quint8(nsOperation);
            break;
        }
        }
    }
    // The result is always a new number, never a value a call gave as it was; a branch or a
    // call with arguments as the last step leaves its own value as the result.
    const TNumStep* last = steps.empty() ? nullptr : &steps.back();
    return depth == 1 && last && (last->Then || last->Kind != pkOperand) &&
           (last->Then || last->Kind != pkCall || last->ArgCount > 0);
}

namespace {

// One of the five operations on the numbers of the steps; a zero divisor is refused at the
// divisor's position, as by the operations on values.
inline void NumOperation(quint8 op, double& l, double r, int rightPos)
{
    switch (op) {
    case evoAdd: l += r; break;
    case evoSub: l -= r; break;
    case evoMul: l *= r; break;
    case evoDiv:
        if (r == 0) throw TEvError(1009, rightPos, QString());
        l /= r;
        break;
    default:
        if (r == 0) throw TEvError(1009, rightPos, QString());
        l = std::fmod(l, r);
        break;
    }
}

}  // namespace

int TEvaluate::RunNumSteps(const TNumPlan& plan)
{
    double value[MaxNumDepth];
    int pos[MaxNumDepth];
    int sp = 0;
    // A value the operations may refuse: the values go on from here, so that the calls still
    // to come run before the refusal, as they always have. The count of numbers is passed to
    // it, so that the count itself stays in a register on the common road.
    // It captures nothing, so that a run that never hands over sets nothing up for it.
    const auto handOver = [](TEvaluate& self, const double* value, const int* pos, int count,
                                 Calc_Value&& result, quint8 type, int at) {
        for (int i = 0; i < count; ++i) {
            Calc_Value& slot = self.PushSlot();
            slot = Number_Value(value[i]);
            slot.Pos = pos[i];
            slot.Width = kNoWidthHint;
        }
        Calc_Value& slot = self.PushSlot();
        slot = std::move(result);
        slot.Type = type;
        slot.Pos = at;
    };
    // A number a variable or a constant gave, taken as the values would go on with it.
    auto take = [&](const TNumStep& step, double x) {
        if (step.Then) {
            NumOperation(step.Then, value[sp - 1], x, step.Pos);
            pos[sp - 1] = step.ThenPos;
            return;
        }
        value[sp] = x;
        pos[sp++] = step.Pos;
    };
    const TNumStep* const first = plan.Steps.data();
    const TNumStep* const end = first + plan.Steps.size();
    const TNumStep* const lastStep = end - 1;
// An operand written in the formula with one of the four operations at once.
#define TRAMIN_PUSH_THEN(code, op)                                   \
    case code:                                                       \
        NumOperation(op, value[sp - 1], step.Value, step.Pos);      \
        pos[sp - 1] = step.ThenPos;                                  \
        break;
// An operation on the two numbers on top.
#define TRAMIN_OPERATION(code, op)                                   \
    case code:                                                       \
        --sp;                                                        \
        NumOperation(op, value[sp - 1], value[sp], pos[sp]);        \
        pos[sp - 1] = step.Pos;                                      \
        break;
// A variable's plain number with one of the four operations at once; a variable that gives
// no plain number this time goes the variable's way.
#define TRAMIN_NUMBER_THEN(code, op)                                         \
    case code: {                                                             \
        callName_ = step.Name;                                               \
        double x;                                                            \
        if (step.Number(*static_cast<const TEvIdMem*>(step.Id), x)) [[likely]] { \
            NumOperation(op, value[sp - 1], x, step.Pos);                   \
            pos[sp - 1] = step.ThenPos;                                      \
            break;                                                           \
        }                                                                    \
        goto variable;                                                       \
    }
    for (const TNumStep* at = first; at != end; ++at) {
        const TNumStep& step = *at;
        switch (step.Code) {
        case nsPush:
            value[sp] = step.Value;
            pos[sp++] = step.Pos;
            break;
        TRAMIN_PUSH_THEN(nsPushAdd, evoAdd)
        TRAMIN_PUSH_THEN(nsPushSub, evoSub)
        TRAMIN_PUSH_THEN(nsPushMul, evoMul)
        TRAMIN_PUSH_THEN(nsPushDiv, evoDiv)
        TRAMIN_PUSH_THEN(nsPushThen, step.Then)
        TRAMIN_OPERATION(nsOperationAdd, evoAdd)
        TRAMIN_OPERATION(nsOperationSub, evoSub)
        TRAMIN_OPERATION(nsOperationMul, evoMul)
        TRAMIN_OPERATION(nsOperationDiv, evoDiv)
        TRAMIN_OPERATION(nsOperation, step.Kind)
        TRAMIN_NUMBER_THEN(nsNumberAdd, evoAdd)
        TRAMIN_NUMBER_THEN(nsNumberSub, evoSub)
        TRAMIN_NUMBER_THEN(nsNumberMul, evoMul)
        TRAMIN_NUMBER_THEN(nsNumberDiv, evoDiv)
        case nsNumber: {
            callName_ = step.Name;
            double x;
            if (step.Number(*static_cast<const TEvIdMem*>(step.Id), x)) [[likely]] {
                take(step, x);
                break;
            }
            // Not a plain number this time: the variable's value, as below.
            goto variable;
        }
        case nsVariable:
        variable: {
            callName_ = step.Name;
            // Made in place: no move of a value per call.
            Calc_Value result = [&]() -> Calc_Value {
                const TNoArgsCall call(noArgs_, step.Id);
                return step.Direct(noArgs_);
            }();
            // The usual value of a number variable: a double.
            if (const Variant& held = result.Value().Value(); held.VType() == varDouble) [[likely]] {
                take(step, held.AsDouble());
                break;
            }
            switch (result.Value().Value().VType()) {
            case varDouble: case varInteger: case varDate: case varEmpty: case varNull:
                // What the operation would read of it later, and cannot fail.
                take(step, result.AsDouble());
                break;
            default:
                handOver(*this, value, pos, sp, std::move(result), step.Id->ResultType(), step.Pos);
                return step.Item + 1;
            }
            break;
        }
        case nsConstant: {
            callName_ = step.Name;
            const Number_Value& held = *step.Const;
            if (held.Value().Value().VType() == varDouble) [[likely]] {
                take(step, held.Value().Value().AsDouble());
                break;
            }
            switch (held.Value().Value().VType()) {
            case varDouble: case varInteger: case varDate: case varEmpty: case varNull:
                take(step, held.AsDouble());
                break;
            default:
                handOver(*this, value, pos, sp, Calc_Value(held), step.Id->ResultType(), step.Pos);
                return step.Item + 1;
            }
            break;
        }
        case nsPlain: {
            // The same number the call would give, without its argument record.
            callName_ = step.Name;
            double& x = value[sp - 1];
            x = step.Plain(x);
            pos[sp - 1] = step.Pos;
            break;
        }
        case nsCall: {
            callName_ = step.Name;
            if (step.ArgCount) sp -= step.ArgCount;
            // What the call gave, as the values would go on with it; false when they take
            // over from the next item.
            auto settle = [&](const Number_Value& result) {
                switch (result.Value().Value().VType()) {
                case varDouble: case varInteger: case varDate: case varEmpty: case varNull:
                    // What the operation would read of it later, and cannot fail.
                    if (step.Then) {
                        NumOperation(step.Then, value[sp - 1], result.AsDouble(), step.Pos);
                        pos[sp - 1] = step.ThenPos;
                        return true;
                    }
                    value[sp] = result.AsDouble();
                    pos[sp++] = step.Pos;
                    return true;
                default:
                    return false;
                }
            };
            const Number_Value* held = step.Const;
            // An identifier with a road of its own for plain numbers needs no record.
            if (!held && step.ArgCount)
                held = step.Id->CalcNumbers(value + sp, pos + sp, step.ArgCount, Depth + 1, this);
            if (held) {
                if (step.ArgCount && at == lastStep) {
                    static_cast<Number_Value&>(Result) = *held;
                    Result.Type = step.Id->ResultType();
                    Result.Pos = step.Pos;
                    return -1;
                }
                if (settle(*held)) break;
                handOver(*this, value, pos, sp, Calc_Value(*held), step.Id->ResultType(), step.Pos);
                return step.Item + 1;
            }
            // Made in place: no move of a value per call.
            Calc_Value result = [&]() -> Calc_Value {
                if (step.ArgCount == 0) {
                    const TNoArgsCall call(noArgs_, step.Id);
                    if (step.Direct) return step.Direct(noArgs_);
                    return step.Id->Calc(noArgs_, Depth + 1, this);
                }
                TCallArgsLease lease(*this, step.ArgCount, step.Id);
                TEvCallArgs& args = lease.Args();
                for (int i = 0; i < step.ArgCount; ++i) {
                    Calc_Value& arg = args.Arg(i);
                    arg = Number_Value(value[sp + i]);
                    arg.Pos = pos[sp + i];
                    arg.Width = kNoWidthHint;
                }
                return step.Id->Calc(args, Depth + 1, this);
            }();
            if (step.ArgCount && at == lastStep) {
                // The call's own value is the result, as the values would leave it.
                static_cast<Number_Value&>(Result) = std::move(static_cast<Number_Value&>(result));
                Result.Type = step.Id->ResultType();
                Result.Pos = step.Pos;
                return -1;
            }
            if (settle(result)) break;
            handOver(*this, value, pos, sp, std::move(result), step.Id->ResultType(), step.Pos);
            return step.Item + 1;
        }
        case nsNeg:
            value[sp - 1] = -value[sp - 1];
            pos[sp - 1] = step.Pos;
            break;
        case nsBranch: {
            callName_ = step.Name;
            // The comparison of the two numbers before it.
            sp -= 2;
            const int which = NumbersHold(step.Then, value[sp], value[sp + 1]) ? 0 : 1;
            // A branch of plain numbers runs straight on its steps; its refusals go to the
            // caller as the calculation of the branch would return them.
            if (const TNumPlan* branch = step.Plans[which]) {
                const std::size_t at = sp_;
                const int from = RunNumSteps(*branch);
                if (from >= 0) {
                    const TEvError error = CalcPolWith(*step.Branches[which], nullptr, from, at);
                    if (error.Code) throw error;
                }
            } else {
                const TEvError error = CalcPolWith(*step.Branches[which], nullptr);
                if (error.Code) throw error;
            }
            if (at == lastStep) return -1;  // the branch's value is the result as it stands
            if (Result.Type == evtNumber && Result.Value().Value().VType() == varDouble) {
                value[sp] = Result.AsDouble();
                pos[sp++] = Result.Pos;
                break;
            }
            const quint8 type = Result.Type;
            const int at = Result.Pos;
            handOver(*this, value, pos, sp, Calc_Value(std::move(Result)), type, at);
            stack_[sp_ - 1].Width = kNoWidthHint;
            return step.Item + 3;
        }
        // Every step is given one of the codes above when the steps are made.
        default: __builtin_unreachable();
        }
    }
#undef TRAMIN_PUSH_THEN
#undef TRAMIN_OPERATION
#undef TRAMIN_NUMBER_THEN
    Result.SetNumber(value[0]);
    Result.Pos = pos[0];
    return -1;
}

QString TEvaluate::TakeSpareText()
{
    QString buffer = std::move(spareText_);
    buffer.truncate(0);
    return buffer;
}

void TEvaluate::KeepSpareText(Number_Value& value)
{
    // A long text is not held on to between calculations.
    constexpr qsizetype kMaxSpare = 1 << 16;
    QString* text = value.MutableText();
    if (text && text->isDetached() && text->capacity() <= kMaxSpare) spareText_.swap(*text);
}

bool TEvaluate::BuildValSteps(TPolList& list, TValPlan& plan, TValPlan& root)
{
    // The type of a branch's value that is not known before it is calculated.
    constexpr quint8 kUnknownType = 0xFF;
    plan.Steps.clear();
    // The type each value will have: operands keep theirs, calls give their result type.
    quint8 types[MaxNumDepth];
    int producers[MaxNumDepth];  // the step that gives each value
    int depth = 0;
    const int n = list.Count();
    for (int k = 0; k < n; ++k) {
        TPolItem& item = list.Items(k);
        TValStep step;
        step.Kind = item.Kind;
        step.Source = &item;
        switch (item.Kind) {
        case pkOperand:
            switch (item.Value.Type) {
            case evtNumber: case evtString: case evtDate: case evtLogical: break;
            default: return false;
            }
            if (item.Value.Omitted || item.Value.Star || depth >= MaxNumDepth) return false;
            producers[depth] = static_cast<int>(plan.Steps.size());
            types[depth++] = item.Value.Type;
            break;
        case pkCall: {
            const int count = item.ArgCount;
            // A call still to be bound, with arguments left out or beyond its declaration,
            // or of a type it refuses is left to the calculation, which says so.
            if (!item.Id || count < 0 || depth < count || item.Id->ArgCount() < count) return false;
            for (int i = 0; i < count; ++i) {
                const TEvCallArg decl = item.Id->Arg(i);
                const quint8 type = types[depth - count + i];
                if (decl.Type != evtNone && decl.Type != type) return false;
            }
            depth -= count;
            step.Id = item.Id;
            step.ArgCount = count;
            // Operands and variables among the arguments are written into the record.
            if (count <= 32) {
                const int self = static_cast<int>(plan.Steps.size());
                for (int i = 0; i < count; ++i) {
                    TValStep& giver = plan.Steps[static_cast<std::size_t>(producers[depth + i])];
                    if (giver.Kind == pkOperand || (giver.Kind == pkCall && giver.ArgCount == 0)) {
                        giver.Into = self;
                        giver.IntoArg = i;
                        step.Given |= quint32(1) << i;
                    }
                }
            }
            if (count <= 32) {
                const quint32 all = count == 32 ? ~quint32(0) : (quint32(1) << count) - 1;
                step.Missing = all & ~step.Given;
            }
            if (typeid(*item.Id) == typeid(TEvIdMem))
                step.Direct = static_cast<const TEvIdMem*>(item.Id)->CalcFunc();
            step.ResultType = item.Id->ResultType();
            if (count > 0) {
                step.Args = std::make_unique<TEvCallArgs>(count, item.Id, this);
                step.Text = PlainTextFunction(item.Id);
            }
            // The operands among the arguments are written into the record once. A text
            // function, or a function that says so, only reads its record: they stay there
            // from run to run. Another function may change its record: each is looked at
            // before the call, and written again when it is no longer its operand as it stands.
            const bool readsOnly = step.Text || (step.Direct && static_cast<const TEvIdMem*>(item.Id)->ReadsArgsOnly());
            if (count > 0 && count <= 32)
                for (int i = 0; i < count; ++i) {
                    TValStep& giver = plan.Steps[static_cast<std::size_t>(producers[depth + i])];
                    if (giver.Kind != pkOperand || giver.Into < 0) continue;
                    Calc_Value& arg = step.Args->Arg(i);
                    arg = giver.Source->Value;
                    arg.Width = kNoWidthHint;
                    giver.Placed = true;
                    if (!readsOnly) step.PlacedArgs.push_back({i, &giver.Source->Value});
                }
            if (step.Text && count > 1) {
                bool constants = true;
                for (int i = 1; i < count; ++i)
                    constants = constants && plan.Steps[static_cast<std::size_t>(producers[depth + i])].Placed;
                if (constants) step.Bound = BindTextFunction(item.Id, *step.Args, step.BoundArgs);
            }
            if (depth >= MaxNumDepth) return false;
            producers[depth] = static_cast<int>(plan.Steps.size());
            types[depth++] = item.Id->ResultType();
            break;
        }
        case evoSub: case evoMul: case evoDiv:
            // One of the four operations on two numbers (a number a text function gives, say);
            // other values go the general way.
            if (depth < 2 || types[depth - 1] != evtNumber || types[depth - 2] != evtNumber) return false;
            step.Numbers = true;
            --depth;
            producers[depth - 1] = static_cast<int>(plan.Steps.size());
            break;
        case evoAdd:
            if (depth >= 2 && types[depth - 1] == evtNumber && types[depth - 2] == evtNumber) {
                step.Numbers = true;
                --depth;
                producers[depth - 1] = static_cast<int>(plan.Steps.size());
                break;
            }
            // The sum of two texts; sums of other values go the general way.
            if (depth < 2 || types[depth - 1] != evtString || types[depth - 2] != evtString)
                return false;
            // An operand just before is read from the form by the sum itself.
            if (producers[depth - 1] == static_cast<int>(plan.Steps.size()) - 1 &&
                plan.Steps.back().Kind == pkOperand) {
                step.Right = &plan.Steps.back().Source->Value;
                if (step.Right->Value().Value().IsString()) step.RightText = &step.Right->Value().Value().StringRef();
                plan.Steps.pop_back();
            }
            --depth;
            producers[depth - 1] = static_cast<int>(plan.Steps.size());
            break;
        case evoLess: case evoGreater: case evoLessEq: case evoGreaterEq:
        case evoEqual: case evoNotEqual:
            // Only as the condition of a conditional, which makes the comparison itself.
            if (depth < 2 || k + 1 >= n || list.Items(k + 1).Kind != pkBranch ||
                EvOpResultType(item.Kind, types[depth - 2], types[depth - 1]) != evtLogical)
                return false;
            --depth;
            producers[depth - 1] = static_cast<int>(plan.Steps.size());
            types[depth - 1] = evtLogical;
            break;
        case pkBranch: {
            if (depth < 1 || k + 2 >= n || list.Items(k + 1).Kind != pkBranch || list.Items(k + 2).Kind != pkIf)
                return false;
            TPolList* lists[2] = {item.Branch.get(), list.Items(k + 1).Branch.get()};
            if (!lists[0] || !lists[1]) return false;
            if (!plan.Steps.empty() && IsComparison(plan.Steps.back().Kind) &&
                producers[depth - 1] == static_cast<int>(plan.Steps.size()) - 1) {
                step.Then = plan.Steps.back().Kind;
                plan.Steps.pop_back();
            }
            quint8 branchTypes[2] = {kUnknownType, kUnknownType};
            for (int i = 0; i < 2; ++i) {
                step.Lists[i] = lists[i];
                auto branch = std::make_unique<TValPlan>();
                if (BuildValSteps(*lists[i], *branch, root)) {
                    step.Plans[i] = branch.get();
                    branchTypes[i] = branch->Type;
                    root.Branches.push_back(std::move(branch));
                }
            }
            step.Name = &NameOf(list.Items(k + 2));
            producers[depth - 1] = static_cast<int>(plan.Steps.size());
            types[depth - 1] = branchTypes[0] == branchTypes[1] ? branchTypes[0] : kUnknownType;
            k += 2;
            break;
        }
        default:
            return false;
        }
        plan.Steps.push_back(std::move(step));
    }
    if (depth != 1 || plan.Steps.empty()) return false;
    plan.Type = types[0];
    // Operands written into their call's record once do nothing at run time: the plan goes
    // without them, and the calls they go into are found at their new places.
    std::vector<int> at(plan.Steps.size());
    int kept = 0;
    for (std::size_t i = 0; i < plan.Steps.size(); ++i) at[i] = plan.Steps[i].Placed ? -1 : kept++;
    if (kept != static_cast<int>(plan.Steps.size())) {
        std::vector<TValStep> steps;
        steps.reserve(static_cast<std::size_t>(kept));
        for (TValStep& step : plan.Steps) {
            if (step.Placed) continue;
            if (step.Into >= 0) step.Into = at[static_cast<std::size_t>(step.Into)];
            steps.push_back(std::move(step));
        }
        plan.Steps = std::move(steps);
    }
    // A text made by the last step is written straight into the result.
    const TValStep& last = plan.Steps.back();
    plan.IntoResult = (last.Kind == evoAdd && !last.Numbers) || last.Kind == pkBranch ||
                      (last.Kind == pkCall && (last.Text || last.ArgCount > 0));
    plan.Shape = TValPlan::kSteps;
    if (plan.Steps.size() == 2) {
        const TValStep& first = plan.Steps.front();
        const bool variable = first.Kind == pkCall && first.ArgCount == 0 && first.Direct;
        if (variable && first.Into < 0 && last.Kind == evoAdd && !last.Numbers && last.RightText)
            plan.Shape = TValPlan::kVariablePlusText;
        else if (variable && first.Into == 1 && first.IntoArg == 0 && last.Kind == pkCall && last.Bound && last.Missing == 0)
            plan.Shape = TValPlan::kTextFunctionOfVariable;
    }
    return true;
}

[[gnu::always_inline]] inline void TEvaluate::CallVariable(const TValStep& step, Calc_Value& slot)
{
    callName_ = &NameOf(*step.Source);
    const TNoArgsCall call(noArgs_, step.Id);
    // Made in its place: no move of a value per call.
    slot.~Calc_Value();
    try {
        new (&slot) Calc_Value(step.Direct(noArgs_));
    } catch (...) {
        new (&slot) Calc_Value();
        throw;
    }
    slot.Type = step.ResultType;
    slot.Pos = step.Source->Value.Pos;
}

namespace {

// A short text is copied in place, a longer one by the library.
[[gnu::always_inline]] inline void CopyChars(QChar* to, QStringView from)
{
    const qsizetype n = from.size();
    const QChar* src = from.data();
    if (n > 16) {
        std::memcpy(to, src, std::size_t(n) * sizeof(QChar));
        return;
    }
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 word;
        std::memcpy(&word, src + i, sizeof word);
        std::memcpy(static_cast<void*>(to + i), &word, sizeof word);
    }
    for (; i < n; ++i) to[i] = src[i];
}

// The text of a value of the text type, without a copy where it holds one.
const QString& TextOf(const Number_Value& value, QString& keep)
{
    if (value.Value().Value().IsString()) return value.Value().Value().StringRef();
    keep = value.AsString();
    return keep;
}

}  // namespace

[[gnu::always_inline]] inline void TEvaluate::MarkTextResult(const TPolItem& item)
{
    Result.Reserved = 0;
    Result.Emitted = 0;
    Result.Omitted = 0;
    Result.Star = 0;
    Result.Type = evtString;
    Result.Pos = item.Value.Pos;
}

void TEvaluate::AdoptSpareText(const TPolItem& item)
{
    // The old text's buffer serves the next calculation unless someone else still holds it
    // or it has grown long.
    constexpr qsizetype kMaxSpare = 1 << 16;
    if (QString* held = Result.MutableText())
        held->swap(spareText_);
    else {
        Result = std::move(spareText_);
        spareText_ = QString();
    }
    if (!spareText_.isDetached() || spareText_.capacity() > kMaxSpare) spareText_ = QString();
    MarkTextResult(item);
}


[[gnu::always_inline]] inline void TEvaluate::SetResultText(const TPolItem& item, QStringView head, QStringView tail)
{
    // The result's own text is written over unless someone else still holds it, else the
    // spare buffer. The parts never lie in either: a buffer held by no one else is no value's.
    QString* held = Result.MutableText();
    const bool inPlace = held && held->isDetached();
    QString& out = inPlace ? *held : spareText_;
    if (!inPlace && !out.isDetached()) out = QString();
    // A kept formula mostly makes a text as long as the last one: its buffer is written over.
    const qsizetype size = head.size() + tail.size();
    if (out.size() != size) out.resize(size);
    QChar* to = out.data();
    CopyChars(to, head);
    CopyChars(to + head.size(), tail);
    if (inPlace)
        MarkTextResult(item);
    else
        AdoptSpareText(item);
}

[[gnu::always_inline]] inline void TEvaluate::RunTextShape(TValPlan& plan)
{
    TValStep* const steps = plan.Steps.data();
    QString keep;
    if (plan.Shape == TValPlan::kVariablePlusText) {
        CallVariable(steps[0], plan.Held);
        SetResultText(*steps[1].Source, TextOf(plan.Held, keep), *steps[1].RightText);
        return;
    }
    TValStep& function = steps[1];
    Calc_Value& text = function.Args->Arg(0);
    CallVariable(steps[0], text);
    callName_ = &NameOf(*function.Source);
    SetResultText(*function.Source, function.Bound(TextOf(text, keep), function.BoundArgs), {});
}

void TEvaluate::RunValSteps(TValPlan& plan)
{
    TValStep* const steps = plan.Steps.data();
    const TValStep* const last = steps + plan.Steps.size() - 1;
    // The place a value of a step goes: its call's record, or the top of the stack.
    auto placeOf = [&](const TValStep& step) -> Calc_Value& {
        if (step.Into >= 0) return steps[step.Into].Args->Arg(step.IntoArg);
        return PushSlot();
    };
    for (TValStep& step : plan.Steps) {
        const TPolItem& item = *step.Source;
        switch (step.Kind) {
        case pkOperand: {
            Calc_Value& slot = placeOf(step);
            slot = item.Value;
            slot.Width = kNoWidthHint;
            break;
        }
        case pkCall: {
            if (step.ArgCount == 0) {
                Calc_Value& slot = placeOf(step);
                if (step.Direct) {
                    CallVariable(step, slot);
                    break;
                }
                callName_ = &NameOf(item);
                const TNoArgsCall call(noArgs_, step.Id);
                CalcInto(slot, *step.Id, noArgs_);
                slot.Pos = item.Value.Pos;
                break;
            }
            callName_ = &NameOf(item);
            // A call that reaches this form again while it runs takes a record of its own.
            TEvCallArgs* args = step.Args.get();
            for (const TValStep::TPlacedArg& placed : step.PlacedArgs) {
                Calc_Value& arg = args->Arg(placed.Index);
                if (arg.Width == kNoWidthHint && arg.SameHeld(*placed.Source)) [[likely]]
                    continue;
                arg = *placed.Source;
                arg.Width = kNoWidthHint;
            }
            if (step.ArgCount <= 32) {
                for (quint32 missing = step.Missing; missing;) {
                    const int i = 31 - std::countl_zero(missing);
                    missing &= ~(quint32(1) << i);
                    args->Arg(i) = std::move(stack_[--sp_]);
                }
            } else {
                for (int i = step.ArgCount - 1; i >= 0; --i) args->Arg(i) = std::move(stack_[--sp_]);
            }
            if (step.Text && &step == last) {
                if (step.Bound) {
                    QString keep;
                    SetResultText(item, step.Bound(TextOf(args->Arg(0), keep), step.BoundArgs), {});
                    break;
                }
                // The text is made in the spare buffer and becomes the result.
                if (!spareText_.isDetached()) spareText_ = QString();
                spareText_.truncate(0);
                step.Text(*args, spareText_);
                AdoptSpareText(item);
                break;
            }
            if (&step == last && !step.Text) {
                // The call's own value becomes the result, off the value stack; the result's
                // old text serves the next text made.
                Calc_Value value = step.Direct ? step.Direct(*args) : step.Id->Calc(*args, Depth + 1, this);
                KeepSpareText(Result);
                Result = std::move(static_cast<Number_Value&>(value));
                Result.Type = step.ResultType;
                Result.Pos = item.Value.Pos;
                break;
            }
            Calc_Value& slot = PushSlot();
            if (step.Text) {
                // A new text in a buffer let go of before: the same value as the call's.
                QString text = TakeSpareText();
                if (step.Bound) {
                    QString keep;
                    text.append(step.Bound(TextOf(args->Arg(0), keep), step.BoundArgs));
                } else {
                    step.Text(*args, text);
                }
                if (QString* held = slot.MutableText())
                    held->swap(text);
                else
                    slot = std::move(text);
                MarkAsResultOf(item, slot);
                slot.Type = evtString;
                break;
            }
            if (step.Direct) {
                slot.~Calc_Value();
                try {
                    new (&slot) Calc_Value(step.Direct(*args));
                } catch (...) {
                    new (&slot) Calc_Value();
                    throw;
                }
                slot.Type = step.ResultType;
            } else {
                CalcInto(slot, *step.Id, *args);
            }
            slot.Pos = item.Value.Pos;
            break;
        }
        case pkBranch: {
            bool holds = false;
            if (step.Then) {
                const Calc_Value& left = stack_[sp_ - 2];
                const Calc_Value& right = stack_[sp_ - 1];
                if (PlainNumbers(left, right)) {
                    callName_ = step.Name;
                    holds = NumbersHold(step.Then, left.AsDouble(), right.AsDouble());
                } else {
                    const Calc_Value condition = Binary(step.Then, left, right);
                    callName_ = step.Name;
                    holds = condition.AsBool();
                }
                sp_ -= 2;
            } else {
                callName_ = step.Name;
                holds = stack_[--sp_].AsBool();
            }
            const int which = holds ? 0 : 1;
            if (TValPlan* branch = step.Plans[which]) {
                RunBranchSteps(*branch);
            } else {
                const TEvError error = CalcPolWith(*step.Lists[which], nullptr);
                if (error.Code) throw error;
            }
            // The last step leaves the branch's value as the result.
            if (&step == last) break;
            Calc_Value& slot = PushSlot();
            slot = std::move(Result);
            slot.Width = kNoWidthHint;
            break;
        }
        default:
            if (step.Numbers) {
                // As the calculation of the values does it: two plain numbers in place, any
                // other pair by the operations on values.
                Calc_Value& left = stack_[sp_ - 2];
                const Calc_Value& right = stack_[sp_ - 1];
                if (PlainNumbers(left, right)) {
                    ArithmeticInPlace(item, left, right);
                } else {
                    Calc_Value result = Binary(item.Kind, left, right);
                    result.Pos = item.Value.Pos;
                    left = std::move(result);
                }
                --sp_;
                break;
            }
            if (&step == last) {
                // The sum written at once into the result: one copy of each part.
                const Number_Value& right = step.Right ? *step.Right : stack_[sp_ - 1];
                const Number_Value& left = stack_[sp_ - (step.Right ? 1 : 2)];
                QString keepLeft, keepRight;
                const QString& head = TextOf(left, keepLeft);
                const QString& tail = step.RightText ? *step.RightText : TextOf(right, keepRight);
                SetResultText(item, head, tail);
                sp_ -= step.Right ? 1 : 2;
                break;
            }
            if (step.Right) {
                AppendInPlace(item, stack_[sp_ - 1], *step.Right, &spareText_);
                break;
            }
            AppendInPlace(item, stack_[sp_ - 2], stack_[sp_ - 1], &spareText_);
            --sp_;
            break;
        }
    }
}

void TEvaluate::RunBranchSteps(TValPlan& plan)
{
    if (plan.Shape != TValPlan::kSteps) {
        RunTextShape(plan);
        return;
    }
    RunValSteps(plan);
    if (plan.IntoResult) return;
    Result = std::move(static_cast<Number_Value&>(stack_[--sp_]));
    KeepSpareText(stack_[sp_]);
}

TEvError TEvaluate::CalcFailed(std::size_t base)
{
    sp_ = base;
    try {
        throw;
    } catch (const TEvError& error) {
        if (!error.Code) return TEvError(EvMessage(EvText::CalcFailure), -1, -1, QString());
        return error;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        return TEvError(e.Message(), -1, -1, QString());
    }
}

TEvError TEvaluate::CalcKeptSteps()
{
    const std::size_t base = sp_;
    struct TRunning {
        bool& flag;
        ~TRunning() { flag = false; }
    } running{valPlan_->Running};
    valPlan_->Running = true;
    try {
        if (valPlan_->Shape != TValPlan::kSteps) {
            RunTextShape(*valPlan_);
            return {};
        }
        RunValSteps(*valPlan_);
        if (valPlan_->IntoResult) return {};
        Result = std::move(static_cast<Number_Value&>(stack_[--sp_]));
        // The slot holds the result before; its text serves the next calculation.
        KeepSpareText(stack_[sp_]);
        return {};
    } catch (...) {
        return CalcFailed(base);
    }
}

TEvError TEvaluate::RunKeptText()
{
    Flags |= efDottedNames;
    ++CompileCount;
    Pos = 1;
    const std::size_t base = sp_;
    TValPlan& plan = *valPlan_;
    plan.Running = true;
    try {
        if (plan.Shape != TValPlan::kSteps) {
            RunTextShape(plan);
        } else {
            RunValSteps(plan);
            if (!plan.IntoResult) {
                Result = std::move(static_cast<Number_Value&>(stack_[--sp_]));
                KeepSpareText(stack_[sp_]);
            }
        }
    } catch (const EAbort&) {
        sp_ = base;
        plan.Running = false;
        SettleCallName();
        ClearPol();
        throw;
    } catch (...) {
        plan.Running = false;
        TEvError error = CalcFailed(base);
        SettleCallName();
        return error;
    }
    plan.Running = false;
    SettleCallName();
    UsedNames.Reset();
    return {};
}

TEvError TEvaluate::CalcPolWith(TPolList& list, const TNumPlan* plan, int from,
                                std::size_t base)
{
    if (base == kStackTop) base = sp_;
    auto need = [this, base](std::size_t values) {
        if (sp_ < base + values) CalcFailure();
    };
    const int n = list.Count();
    // An operation on two plain numbers that follows the item k is done at once, one
    // dispatch fewer for the most common pairs of amounts.
    auto fused = [&](int k) {
        return k + 1 < n && IsArithmetic(list.Items(k + 1).Kind) && sp_ >= base + 2 &&
               PlainNumbers(stack_[sp_ - 2], stack_[sp_ - 1]);
    };
    try {
        if (from == 0 && !plan && &list == Pol.get() && (Flags & efKeepPol)) {
            if (numState_ == 0) {
                numPlans_.clear();
                auto whole = std::make_unique<TNumPlan>();
                numState_ = BuildNumSteps(list, *whole) ? 1 : -1;
                numPlans_.insert(numPlans_.begin(), std::move(whole));
                if (numState_ < 0) {
                    auto steps = std::make_unique<TValPlan>();
                    if (BuildValSteps(list, *steps, *steps)) {
                        valPlan_ = std::move(steps);
                        numState_ = 2;
                    }
                }
            }
            if (numState_ == 1) plan = numPlans_.front().get();
            if (numState_ == 2 && !valPlan_->Running) return CalcKeptSteps();
        }
        if (plan && from == 0) {
            from = RunNumSteps(*plan);
            if (from < 0) return {};
        }
        for (int k = from; k < n; ++k) {
            TPolItem& item = list.Items(k);
            switch (item.Kind) {
            case pkOperand:
                if (k + 1 < n && IsArithmetic(list.Items(k + 1).Kind) && sp_ > base &&
                    PlainNumbers(stack_[sp_ - 1], item.Value)) {
                    ArithmeticInPlace(list.Items(++k), stack_[sp_ - 1], item.Value);
                    break;
                }
                Push(item.Value);
                break;
            case evoAdd: case evoSub: case evoMul: case evoDiv:
                need(2);
                if (PlainNumbers(stack_[sp_ - 2], stack_[sp_ - 1])) {
                    ArithmeticInPlace(item, stack_[sp_ - 2], stack_[sp_ - 1]);
                    --sp_;
                    break;
                }
                [[fallthrough]];
            case evoMod:
            case evoLess: case evoGreater: case evoLessEq: case evoGreaterEq:
            case evoEqual: case evoNotEqual: case evoAnd: case evoOr: {
                need(2);
                Calc_Value& left = stack_[sp_ - 2];
                if (item.Kind == evoAdd && left.Type == evtString && stack_[sp_ - 1].Type == evtString) {
                    // The sum of texts grows in its own slot: a long sum stays linear. A text
                    // that is not the slot's own is copied into a buffer let go of before.
                    AppendInPlace(item, left, stack_[sp_ - 1], &spareText_);
                    --sp_;
                    break;
                }
                Calc_Value result = Binary(item.Kind, left, stack_[sp_ - 1]);
                result.Pos = item.Value.Pos;
                left = std::move(result);
                --sp_;
                break;
            }
            case evoNeg:
            case evoNot: {
                need(1);
                Calc_Value& operand = stack_[sp_ - 1];
                Calc_Value result = item.Kind == evoNeg ? -operand : !operand;
                result.Pos = item.Value.Pos;
                operand = std::move(result);
                break;
            }
            case pkCall:
            case pkRawCall:
                CallItem(item, base);
                if (fused(k)) {
                    ArithmeticInPlace(list.Items(++k), stack_[sp_ - 2], stack_[sp_ - 1]);
                    --sp_;
                }
                break;
            case pkEmpty: {
                need(1);
                callName_ = &NameOf(item);
                Calc_Value& v = stack_[sp_ - 1];
                bool empty = false;
                switch (v.Type) {
                case evtNumber: empty = v.AsDouble() == 0; break;
                case evtString: empty = IsBlankText(v.AsString()); break;
                case evtDate: empty = v.AsDate().IsNull(); break;
                default: throw TEvError(1028, v.Pos, this);
                }
                Calc_Value result;
                result = empty;
                result.Type = evtLogical;
                result.Pos = item.Value.Pos;
                v = std::move(result);
                break;
            }
            case pkBranch: {
                if (k + 2 >= n || list.Items(k + 1).Kind != pkBranch ||
                    list.Items(k + 2).Kind != pkIf)
                    CalcFailure();
                callName_ = &NameOf(list.Items(k + 2));
                need(1);
                const bool condition = stack_[--sp_].AsBool();
                TPolList* branch = condition ? item.Branch.get() : list.Items(k + 1).Branch.get();
                if (!branch) CalcFailure();
                k += 2;
                const TEvError error = CalcPol(*branch);
                if (error.Code) {
                    sp_ = base;
                    return error;
                }
                Calc_Value& slot = PushSlot();
                slot = std::move(Result);
                slot.Width = kNoWidthHint;
                break;
            }
            case pkMin:
            case pkMax: {
                need(2);
                callName_ = &NameOf(item);
                Calc_Value& first = stack_[sp_ - 2];
                Calc_Value& second = stack_[sp_ - 1];
                const quint8 type = second.Type;
                try {
                    if (TakeSecond(first, second, item.Kind == pkMax)) first = std::move(second);
                } catch (const TEvError& error) {
                    throw TEvError(error.Code, error.Pos, this);
                }
                first.Type = type;
                --sp_;
                break;
            }
            default:
                CalcFailure();
            }
        }
        if (sp_ != base + 1) {
            sp_ = base;
            return TEvError(1029, 0, this);
        }
        Result = std::move(static_cast<Number_Value&>(stack_[--sp_]));
        // The slot holds the result before; its text serves the next text made.
        if (stack_[sp_].Type == evtString) KeepSpareText(stack_[sp_]);
        return {};
    } catch (...) {
        return CalcFailed(base);
    }
}
