// Expressions of a procedure: infix operators by precedence, operands, names resolved at
// run time, the argument lists of calls and the fall-back to the formula language.

#include "formula/ev_id_const.h"
#include "scripting/bp_formula.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"

#include <array>
#include <limits>
#include <new>

namespace {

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

void BPPrg::EvalExpression(const xVar* first, xVar& result)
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
            ApplyOperator(operands.Below(), operands.Top(), op);
        } else {
            ApplyOperator(result, operands.Top(), op);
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

namespace {

inline xVar IntegerResult(qint64 v)
{
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return xVar(double(v));
    return xVar(int(v));
}

}  // namespace

void BPPrg::ApplyOperator(xVar& left, const xVar& right, quint8 code)
{
    // Integers with integers, the loops' daily bread, as the value operations do them.
    if (left.IsInteger() && right.IsInteger()) {
        const qint64 a = left.IntegerOf(), b = right.IntegerOf();
        switch (code) {
        case lcPlus: left = IntegerResult(a + b); return;
        case lcMinus: left = IntegerResult(a - b); return;
        case lcMul: left = IntegerResult(a * b); return;
        case lcLess: left = xVar(a < b); return;
        case lcLessEqual: left = xVar(a <= b); return;
        case lcEqual: left = xVar(a == b); return;
        case lcNotEqual: left = xVar(a != b); return;
        case lcGreater: left = xVar(a > b); return;
        case lcGreaterEqual: left = xVar(a >= b); return;
        default: break;
        }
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
        TValueList args;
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

    // The object the first part names.
    T_HRef<TClsObject> used = UsedObject.lock();
    T_HRef<TClsObject> object;
    if (TVariable* v = FindIn(Vars, first))
        object = v->Value.AsObject();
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
        return;
    case lcFunction: found.Function = owner->FindMethod(last); return;
    case lcVariable: found.Variable = FindIn(owner->Vars, last); return;
    case lcProperty: found.Property = FindIn(owner->Props, last); return;
    default: throw FuncSyntaxError(-1);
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
    TValueList args;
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
    TValueList args;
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
