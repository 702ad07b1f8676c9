// The control statements of a procedure: IF, the WHILE and DO loops, FOR and SELECT. They run
// on the token list in place: a loop moves the cursor back, a branch not taken is skipped by
// scanning forward while counting nested statements.

#include "scripting/bp_prg.h"
#include "scripting/func_error.h"

namespace {

constexpr quint64 Bit(quint8 code) { return quint64(1) << code; }

}  // namespace

// ---- statements as found at their first run ----

namespace {

// Runs of a walked statement after which it is looked at again: enough for the names of an
// assignment to be found (the variable it makes, then the token naming it).
constexpr quint8 kStmtTries = 8;

}  // namespace

TBPStmt* BPPrg::MakeStmt()
{
    auto stmt = std::make_unique<TBPStmt>();
    stmt->Start = CurLex;
    if (CurCode == lcName || CurCode == lcVariable) stmt->Tries = kStmtTries;
    ShapeStmt(*stmt);
    TBPStmt* made = stmt.get();
    Stmts.push_back(std::move(stmt));
    StmtAt[std::size_t(CurLex)] = made;
    return made;
}

void BPPrg::ShapeStmt(TBPStmt& stmt) const
{
    const auto code = [this](int k) {
        return std::size_t(k) < Lexems.Count() ? Lexems[std::size_t(k)]->Code : quint8(lcEndOfText);
    };
    const int at = stmt.Start;
    stmt.Form = TBPStmt::kWalk;
    stmt.Expr = nullptr;
    stmt.ExprAt = at + 1;
    switch (code(at)) {
    case lcVariable: {
        // "x = ..." where the walk goes straight to the kept value (ExecAssign).
        TVariable* variable = Lexems[std::size_t(at)]->Variable.get();
        if (!variable || code(at + 1) != lcEqual || std::size_t(at + 2) >= Lexems.Count()) return;
        if (const TBPKeptExpr* kept = KeptFound(at + 2)) {
            stmt.Form = TBPStmt::kAssign;
            stmt.Variable = variable;
            stmt.ExprAt = at + 2;
            stmt.Expr = kept;
        }
        return;
    }
    case lcIf: stmt.Form = TBPStmt::kIf; break;
    case lcWhile:
        stmt.Form = TBPStmt::kWhile;
        stmt.LoopWhile = true;
        stmt.OpenCode = lcWhile;
        stmt.CloseCode = lcWend;
        break;
    case lcDo:
        if (const quint8 next = code(at + 1); next == lcWhile || next == lcUntil) {
            stmt.Form = TBPStmt::kWhile;
            stmt.LoopWhile = next == lcWhile;
            stmt.OpenCode = lcDo;
            stmt.CloseCode = lcLoop;
            stmt.ExprAt = at + 2;
        } else {
            // The condition after Loop: its place is learnt at the first pass.
            stmt.Form = TBPStmt::kDoLoop;
            stmt.ExprAt = -1;
        }
        break;
    case lcSelect:
        stmt.Form = TBPStmt::kSelect;
        if (code(at + 1) == lcCase) stmt.ExprAt = at + 2;
        break;
    default: return;
    }
    stmt.Expr = KeptFound(stmt.ExprAt);
}

void BPPrg::RunStmt(TBPStmt& stmt)
{
    switch (stmt.Form) {
    case TBPStmt::kAssign: AssignKept(*stmt.Variable, *stmt.Expr); return;
    case TBPStmt::kIf: ExecIf(&stmt); return;
    case TBPStmt::kWhile:
        if (stmt.OpenCode == lcDo) NextLex();
        ExecWhile(stmt.LoopWhile, stmt.OpenCode, stmt.CloseCode, &stmt);
        return;
    case TBPStmt::kDoLoop:
        NextLex();
        ExecDoLoop(&stmt);
        return;
    case TBPStmt::kSelect: ExecSelect(&stmt); return;
    case TBPStmt::kWalk: break;
    }
    ExecStatement();
    if (stmt.Tries) [[unlikely]] {
        --stmt.Tries;
        ShapeStmt(stmt);
    }
}

void BPPrg::ExecRun(quint64 stops, bool endNotFoundAtEnd)
{
    for (;;) {
        if (stops & Bit(CurCode)) return;
        RunStatement();
        // Return ends the run here: nothing after it is read.
        if (Ending || (stops & Bit(CurCode))) return;
        if (CurCode != lcEol) throw FuncSyntaxError(-1);
        if (NextLex() == lcEndOfText) {
            if (endNotFoundAtEnd) throw FuncEndNotFoundError(-1);
            throw FuncSyntaxError(-1);
        }
    }
}

// The token scan of IF: every token counts, the current one first. Stops on the "end" that
// closes the statement, or (toElse) on its "else".
void BPPrg::SkipTokens(bool toElse)
{
    // Where a scan from a token ends depends on the tokens alone: it is kept.
    int* kept = nullptr;
    if (!InBracket) {
        std::vector<int>& ends = SkipEnds[toElse ? 1 : 0];
        if (ends.size() != Lexems.Count()) ends.assign(Lexems.Count(), 0);
        kept = &ends[std::size_t(CurLex)];
        if (*kept > 0) {
            GoTo(*kept - 1);
            return;
        }
    }
    int counter = 1;
    for (;; NextLex()) {
        switch (CurCode) {
        case lcEndOfText: throw FuncSyntaxError(-1);
        case lcEnd:
            if (--counter == 0) {
                if (kept) *kept = CurLex + 1;
                return;
            }
            if (const quint8 next = PeekCode(); next == lcIf || next == lcSelect) NextLex();
            break;
        case lcElse:
            if (toElse && counter == 1) {
                if (kept) *kept = CurLex + 1;
                return;
            }
            break;
        case lcIf:
        case lcSelect: ++counter; break;
        default: break;
        }
    }
}

// Passes the rest of the line and returns the code of the next line's first token; an end
// of text met before the line's end is told by `midLine`.
quint8 BPPrg::NextLineStart(bool endNotFoundMidLine)
{
    while (CurCode != lcEol) {
        if (CurCode == lcEndOfText) {
            if (endNotFoundMidLine) throw FuncEndNotFoundError(-1);
            throw FuncSyntaxError(-1);
        }
        NextLex();
    }
    return NextLex();
}

// The line scan of loops: only the first token of each line counts. Leaves the cursor on
// the token after the matching closing keyword.
void BPPrg::SkipLines(quint8 openCode, quint8 closeCode, bool endNotFound)
{
    int counter = 1;
    for (;;) {
        const quint8 code = NextLineStart(true);
        if (code == lcEndOfText) {
            if (endNotFound) throw FuncEndNotFoundError(-1);
            throw FuncSyntaxError(-1);
        }
        if (code == closeCode) {
            if (--counter == 0) {
                NextLex();
                return;
            }
        } else if (code == openCode) {
            ++counter;
        }
    }
}

void BPPrg::ExecIf(TBPStmt* stmt)
{
    if (NextLex() == lcEol) throw FuncSyntaxError(-1);
    xVar value;
    EvalStmtExpr(stmt, value);
    const bool condition = value.AsBool();
    while (CurCode == lcEol) NextLex();
    if (CurCode == lcThen) {
        NextLex();
        if (condition) ExecRun(Bit(lcElse) | Bit(lcEnd));
        if (Ending) return;
        if (CurCode != lcElse && CurCode != lcEnd) SkipTokens(true);
    } else if (CurCode != lcElse) {
        throw FuncError(ScriptMessage(ScriptMsg::ThenOrElse), -1);
    }
    if (CurCode == lcElse) {
        NextLex();
        if (!condition)
            ExecRun(Bit(lcEnd));
        else
            SkipTokens(false);
        if (Ending) return;
    }
    // On the closing "end", "end if" or the "end" of the branch just run.
    if (NextLex() == lcIf) NextLex();
}

void BPPrg::ExecWhile(bool loopWhile, quint8 openCode, quint8 closeCode, TBPStmt* stmt)
{
    const int restart = CurLex;
    int resume = -1;
    for (;;) {
        const quint8 code = NextLex();
        if (code == lcEol || code == lcEndOfText) throw FuncSyntaxError(-1);
        xVar value;
        EvalStmtExpr(stmt, value);
        if (value.AsBool() != loopWhile) {
            if (resume >= 0)
                GoTo(resume);
            else
                SkipLines(openCode, closeCode, false);
            return;
        }
        LoopPass();
        ExecRun(Bit(closeCode));
        if (Ending) return;
        const quint8 after = NextLex();
        if (after != lcEol && after != lcEndOfText) throw FuncSyntaxError(-1);
        resume = CurLex;
        GoTo(restart);
    }
}

void BPPrg::ExecDoLoop(TBPStmt* stmt)
{
    const int start = CurLex;
    for (;;) {
        LoopPass();
        ExecRun(Bit(lcLoop), true);
        if (Ending) return;
        const quint8 kind = NextLex();
        if (kind != lcWhile && kind != lcUntil) throw FuncSyntaxError(-1);
        const quint8 code = NextLex();
        if (code == lcEol || code == lcEndOfText) throw FuncSyntaxError(-1);
        xVar value;
        // The condition's place is learnt at the first pass.
        if (stmt && stmt->ExprAt < 0) stmt->ExprAt = CurLex;
        EvalStmtExpr(stmt, value);
        if (value.AsBool() != (kind == lcWhile)) return;
        GoTo(start);
    }
}

void BPPrg::ExecFor()
{
    TVariable* variable = nullptr;
    T_HRef<TClsObject> held;
    NextLex();
    if (CurCode != lcName && CurCode != lcVariable) throw FuncSyntaxError(-1);
    const QString name = Cur().Value.AsString();
    if (CurCode == lcName) {
        SetVar(this, name, xVar(0));
        T_HRef<TVariable> v = *Vars.Find(name);
        variable = v.get();
        SetLex(lcVariable, v);
    } else if (CurCode == lcVariable) {
        variable = Cur().Variable.get();
        if (!variable) {
            TBPName found;
            ResolveName(found);
            variable = found.Variable;
            held = std::move(found.Hold);
            if (!variable) throw FuncUnknownObjError(-1);
        }
    }

    if (NextLex() != lcEqual) throw FuncSyntaxError(-1);
    if (const quint8 c = NextLex(); c == lcEol || c == lcEndOfText) throw FuncSyntaxError(-1);
    xVar start;
    EvalExpression(nullptr, start);
    variable->Value = start;

    const bool down = CurCode == lcDownTo;
    if (CurCode != lcTo && !down) throw FuncSyntaxError(-1);
    if (const quint8 c = NextLex(); c == lcEol || c == lcEndOfText) throw FuncSyntaxError(-1);
    xVar limit;
    EvalExpression(nullptr, limit);
    xVar step(1);
    if (CurCode == lcStep) {
        NextLex();
        EvalExpression(nullptr, step);
    }

    // The NEXT may name the loop's variable, in any case.
    const auto passNextName = [&] {
        if (CurCode == lcName || CurCode == lcVariable) {
            if (!SameName(Cur().Value.AsString(), name)) throw FuncEndNotFoundError(-1);
            NextLex();
        }
        if (CurCode != lcEol) throw FuncSyntaxError(-1);
    };

    const int body = CurLex;
    int resume = -1;
    for (;;) {
        xVar& v = variable->Value;
        const bool over = v.IsInteger() && limit.IsInteger() ? (down ? v.IntegerOf() < limit.IntegerOf() : v.IntegerOf() > limit.IntegerOf())
                                                            : (down ? v.Less(limit) : v.Greater(limit));
        if (over) break;
        LoopPass();
        ExecRun(Bit(lcNext));
        if (Ending) return;
        NextLex();
        passNextName();
        // The body may have given the variable another value or kind.
        xVar& after = variable->Value;
        ApplyOperator(after, step, down ? lcMinus : lcPlus);
        resume = CurLex;
        GoTo(body);
    }
    if (resume >= 0) {
        GoTo(resume);
        return;
    }
    SkipLines(lcFor, lcNext, true);
    passNextName();
}

void BPPrg::ExecSelect(TBPStmt* stmt)
{
    if (NextLex() == lcCase) NextLex();
    if (CurCode == lcEol) throw FuncSyntaxError(-1);
    xVar selector;
    EvalStmtExpr(stmt, selector);
    if (CurCode != lcEol) throw FuncSyntaxError(-1);
    const TBPSelectArms* arms = nullptr;
    if (selector.IsInteger() && !InBracket) {
        if (stmt && stmt->ArmsAt == CurLex) {
            arms = stmt->Arms;
        } else {
            arms = KeptSelectArms();
            if (stmt) {
                stmt->Arms = arms;
                stmt->ArmsAt = CurLex;
            }
        }
    }
    ExecSelectArms(selector, arms);
}

void BPPrg::ExecSelectArms(const xVar& selector, const TBPSelectArms* arms)
{

    const auto requireOperand = [this] {
        const quint8 c = NextLex();
        if (c == lcEol || c == lcEndOfText) throw FuncSyntaxError(-1);
    };
    // Where a scan over the arms ends depends on the tokens alone: it is kept by the token it
    // starts from, once it has ended without an error.
    const auto keptEnd = [this](int which) -> int* {
        if (InBracket) return nullptr;
        std::vector<int>& ends = SelectEnds[which];
        if (ends.size() != Lexems.Count()) ends.assign(Lexems.Count(), 0);
        return &ends[std::size_t(CurLex)];
    };

    // A whole number against arms of whole numbers written out: the arm is found at once, the
    // one comparing them in turn would find, and the cursor stands at the end of its line.
    bool found = false;
    if (arms) {
        {
            int at = arms->End;
            for (const TBPSelectArms::Arm& arm : arms->Arms) {
                if (arm.Default || arm.Value == selector.IntegerOf()) {
                    at = arm.Body;
                    found = true;
                    break;
                }
            }
            GoTo(at);
        }
    }

    for (;;) {
        bool match = found;
        if (found) {
            found = false;
        } else {
            if (CurCode == lcEnd) {
                if (NextLex() == lcSelect) NextLex();
                return;
            }
            if (CurCode == lcEol) {
                while (CurCode == lcEol) NextLex();
                continue;
            }
            if (CurCode == lcDefault) {
                NextLex();
                match = true;
            } else {
                if (CurCode != lcCase) throw FuncSyntaxError(-1);
                requireOperand();
                xVar value;
                if (CurCode == lcIs) {
                    requireOperand();
                    EvalExpression(&selector, value);
                    match = value.AsBool();
                } else {
                    EvalExpression(nullptr, value);
                    // Whole numbers, the usual arms, compared at once as Equal compares them.
                    match = selector.IsInteger() && value.IsInteger() ? selector.IntegerOf() == value.IntegerOf()
                                                                      : selector.Equal(value);
                }
            }
            if (CurCode != lcEol) throw FuncSyntaxError(-1);
        }

        if (match) {
            for (;;) {
                while (CurCode == lcEol) NextLex();
                if (CurCode == lcCase || CurCode == lcDefault || CurCode == lcEnd) break;
                if (CurCode == lcEndOfText) throw FuncSyntaxError(-1);
                RunStatement();
                if (Ending) return;
                if (CurCode != lcEol) throw FuncSyntaxError(-1);
            }
            // On to this SELECT's "end"; the cursor stands at a line's first token.
            int* kept = keptEnd(1);
            if (kept && *kept > 0) {
                GoTo(*kept - 1);
                continue;
            }
            int counter = 1;
            for (;;) {
                if (CurCode == lcEndOfText) throw FuncSyntaxError(-1);
                if (CurCode == lcEnd) {
                    if (counter == 1) break;
                    --counter;
                } else if (CurCode == lcIf || CurCode == lcSelect) {
                    ++counter;
                }
                NextLineStart(false);
            }
            if (kept) *kept = CurLex + 1;
            continue;
        }

        // On to the next arm, or to the "end".
        int* kept = keptEnd(0);
        if (kept && *kept > 0) {
            GoTo(*kept - 1);
            continue;
        }
        int counter = 1;
        for (;;) {
            const quint8 code = NextLineStart(false);
            if (code == lcEndOfText) throw FuncSyntaxError(-1);
            if ((code == lcCase || code == lcDefault) && counter == 1) break;
            if (code == lcEnd) {
                if (counter == 1) break;
                --counter;
                if (const quint8 next = PeekCode(); next == lcIf || next == lcSelect) NextLex();
            } else if (code == lcIf || code == lcSelect) {
                ++counter;
            }
        }
        if (kept) *kept = CurLex + 1;
    }
}

const TBPSelectArms* BPPrg::KeptSelectArms()
{
    if (SelectArmsAt.size() != Lexems.Count()) SelectArmsAt.assign(Lexems.Count(), 0);
    int& state = SelectArmsAt[std::size_t(CurLex)];
    if (state == 0) {
        TBPSelectArms arms;
        if (ScanSelectArms(CurLex, arms)) {
            SelectArmsKept.push_back(std::make_unique<TBPSelectArms>(std::move(arms)));
            state = int(SelectArmsKept.size());
        } else {
            state = -1;
        }
    }
    return state > 0 ? SelectArmsKept[std::size_t(state - 1)].get() : nullptr;
}

// The scan SELECT makes over arms not taken, from the end of its first line, over the tokens
// alone: false at an arm of another kind and wherever the scan would raise an error.
bool BPPrg::ScanSelectArms(int from, TBPSelectArms& arms) const
{
    const auto code = [this](int k) {
        return std::size_t(k) < Lexems.Count() ? Lexems[std::size_t(k)]->Code : quint8(lcEndOfText);
    };
    int i = from;
    for (;;) {
        while (code(i) == lcEol) ++i;
        TBPSelectArms::Arm arm;
        switch (code(i)) {
        case lcEnd: arms.End = i; return true;
        case lcDefault:
            if (code(i + 1) != lcEol) return false;
            arm.Default = true;
            arm.Body = i + 1;
            break;
        case lcCase: {
            if (code(i + 1) != lcNumber || code(i + 2) != lcEol) return false;
            const xVar& value = Lexems[std::size_t(i + 1)]->Value;
            if (!value.IsInteger()) return false;
            arm.Value = value.IntegerOf();
            arm.Body = i + 2;
            break;
        }
        default: return false;
        }
        arms.Arms.push_back(arm);
        // On to the next arm or the "end", by the first tokens of the lines.
        i = arm.Body;
        int counter = 1;
        for (;;) {
            while (code(i) != lcEol) {
                if (code(i) == lcEndOfText) return false;
                ++i;
            }
            const quint8 c = code(++i);
            if (c == lcEndOfText) return false;
            if ((c == lcCase || c == lcDefault) && counter == 1) break;
            if (c == lcEnd) {
                if (counter == 1) break;
                --counter;
                if (const quint8 next = code(i + 1); next == lcIf || next == lcSelect) ++i;
            } else if (c == lcIf || c == lcSelect) {
                ++counter;
            }
        }
    }
}
