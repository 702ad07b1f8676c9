// The parser of the formula language: one routine per precedence level, appending items to
// the Polish form as soon as their operands are complete.

#include "common/var_text.h"
#include "formula/ev_lexer.h"
#include "formula/evaluate.h"
#include "platform/base/sysutils.h"

#include <iterator>
#include <string_view>

namespace {

// Nested constructs of every evaluator of the thread together; deeper than this is refused
// before the stack runs out, nested evaluators of default formulas included.
constexpr int kMaxNesting = 256;
thread_local int tNesting = 0;

class TNestingGuard {
public:
    TNestingGuard() { ++tNesting; }
    ~TNestingGuard() { --tNesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;
    // The count already includes this guard, so 256 levels pass and the 257th is refused.
    bool TooDeep() const { return tNesting > kMaxNesting; }
};

enum class TKeywordKind { True, False, If, Empty, Min, Max };

// Keywords are recognised before any identifier set is asked, bracketed or not. Latin and
// local are the names a translation writes.
struct TEvKeyword {
    std::u16string_view word;
    TKeywordKind kind;
    // latin and local may differ from the word matched: "if" is recorded as "iif". An empty local
    // name means there is none, as for "min".
    const char16_t* latin;
    const char16_t* local;
};

constexpr TEvKeyword kKeywords[] = {
    {u"true", TKeywordKind::True, u"true", u"истина"},
    {u"yes", TKeywordKind::True, u"yes", u"да"},
    {u"истина", TKeywordKind::True, u"true", u"истина"},
    {u"да", TKeywordKind::True, u"yes", u"да"},
    {u"false", TKeywordKind::False, u"false", u"ложь"},
    {u"no", TKeywordKind::False, u"no", u"нет"},
    {u"ложь", TKeywordKind::False, u"false", u"ложь"},
    {u"нет", TKeywordKind::False, u"no", u"нет"},
    {u"if", TKeywordKind::If, u"iif", u"если"},
    {u"iif", TKeywordKind::If, u"iif", u"если"},
    {u"если", TKeywordKind::If, u"iif", u"если"},
    {u"кольуж", TKeywordKind::If, u"iif", u"если"},
    {u"empty", TKeywordKind::Empty, u"empty", u"пусто"},
    {u"пусто", TKeywordKind::Empty, u"empty", u"пусто"},
    {u"min", TKeywordKind::Min, u"MIN", u""},
    {u"max", TKeywordKind::Max, u"MAX", u""},
};

// The name must already be in lower case, since the comparison is exact.
const TEvKeyword* FindKeyword(const QString& lower)
{
    const QStringView name(lower);
    for (const TEvKeyword& k : kKeywords)
        if (name.size() == static_cast<qsizetype>(k.word.size()) && name == QStringView(k.word))
            return &k;
    return nullptr;
}

bool EndsArgument(qint16 token) { return token == u',' || token == u')'; }

// An identifier resolved while compiling goes to its call item; if the compilation stops
// before that, a temporary identifier is released here.
class TIdHold {
public:
    explicit TIdHold(TEvId* id = nullptr) : id_(id) {}
    ~TIdHold()
    {
        // Going through the owner is harmless for lasting identifiers: ReleaseId deletes only
        // those of a set whose identifiers are temporary.
        if (id_ && id_->Owner()) id_->Owner()->ReleaseId(id_);
    }
    TIdHold(const TIdHold&) = delete;
    TIdHold& operator=(const TIdHold&) = delete;
    TEvId* Get() const { return id_; }
    TEvId* Release()
    {
        // From here on the caller holds the identifier, and the destructor has nothing to release.
        TEvId* id = id_;
        id_ = nullptr;
        return id;
    }

private:
    TEvId* id_;
};

// In this and the following tables 0 means that the token is no operator of the level. It ends the
// loop of ParseLevel, so no operator code listed here may be 0.
int SumOp(qint16 token)
{
    return token == u'+' ? evoAdd : token == u'-' ? evoSub : 0;
}

int ProductOp(qint16 token)
{
    switch (token) {
    case u'%': return evoMod;
    case u'*': return evoMul;
    case u'/': return evoDiv;
    default: return 0;
    }
}

int CompareOp(qint16 token)
{
    switch (token) {
    case u'#': return evoNotEqual;
    case u'<': return evoLess;
    case u'=': return evoEqual;
    case u'>': return evoGreater;
    case tkLessEq: return evoLessEq;
    case tkGreaterEq: return evoGreaterEq;
    default: return 0;
    }
}

int AndOp(qint16 token) { return token == u'&' ? evoAnd : 0; }
int OrOp(qint16 token) { return token == u'|' ? evoOr : 0; }

Number_Value NameValue(const QString& name, quint8 type, int pos)
{
    // The value carries the name as its text but the type of the construct's result, so its Type
    // does not describe its content.
    Number_Value value(name);
    value.Type = type;
    value.Pos = pos;
    return value;
}

}  // namespace

// Every two-operand level: left-associative over the next tighter level.
template <TEvError (TEvaluate::*Tighter)(Number_Value&), int (*OpOf)(qint16)>
static TEvError ParseLevel(TEvaluate& ev, Number_Value& value)
{
    // On entry the current token is the first of the operand; on success it is the first one the
    // level cannot use. "1+2*3" shows the order of items: 1 is emitted at "+", the right side goes
    // to the product level, which emits 2, 3 and the multiplication, and then the addition
    // follows.
    TEvError error = (ev.*Tighter)(value);
    if (error.Code) return error;
    while (const int op = OpOf(ev.TokenKind)) {
        error = ev.ReadToken(0);
        if (error.Code) return error;
        // Must be caught here, because ParsePrimary accepts the end of the text without an error
        // and "1+" would otherwise pass.
        if (ev.TokenKind == tkEnd) return TEvError(1018, ev.Pos, &ev);
        // The left operand has to be in the list before the right one is parsed, since parsing the
        // right side may append items of its own.
        ev.EmitPending(value);
        Number_Value right;
        error = (ev.*Tighter)(right);
        if (error.Code) return error;
        ev.EmitPending(right);
        quint8 type = evtNone;
        error = ev.EmitOperator(type, op, value.Type, right.Type);
        if (error.Code) return error;
        // Only the type changes. The value stays marked as emitted, so an outer level does not
        // append it a second time, and "8-3-2" becomes 8 3 - 2 -.
        value.Type = type;
    }
    return {};
}

TEvError TEvaluate::ParseOr(Number_Value& value)
{
    // The levels run from loosest to tightest: "|", "&", comparisons, sums, products, then signs
    // and "!". Each one names the next as its operand, so changing a precedence means changing
    // this chain.
    return ParseLevel<&TEvaluate::ParseAnd, OrOp>(*this, value);
}

TEvError TEvaluate::ParseAnd(Number_Value& value)
{
    return ParseLevel<&TEvaluate::ParseCompare, AndOp>(*this, value);
}

TEvError TEvaluate::ParseCompare(Number_Value& value)
{
    // Comparisons chain from the left like the other levels: "a<b<c" compares the result of "a<b"
    // with c, provided the types allow it.
    return ParseLevel<&TEvaluate::ParseSum, CompareOp>(*this, value);
}

TEvError TEvaluate::ParseSum(Number_Value& value)
{
    return ParseLevel<&TEvaluate::ParseProduct, SumOp>(*this, value);
}

TEvError TEvaluate::ParseProduct(Number_Value& value)
{
    return ParseLevel<&TEvaluate::ParsePrimary, ProductOp>(*this, value);
}

TEvError TEvaluate::ParsePrimary(Number_Value& value)
{
    // Parentheses, signs and parsed arguments all come back through this routine while the outer
    // call is still active, so this one guard bounds the recursion of the whole parser.
    const TNestingGuard guard;
    if (guard.TooDeep()) return Err(1045);
    TEvError error;
    switch (TokenKind) {
    case tkDate:
    case tkNumber:
    case tkString:
        // A literal is returned without an item. Whoever uses it calls EmitPending, which lets the
        // caller choose the list it goes to.
        value = TokenValue;
        return ReadToken(0);
    case tkEnd:
        // The construct that needed more text reports it.
        value = Number_Value(QStringLiteral("1"));
        return {};
    case u'(':
        error = ReadToken(0);
        if (!error.Code) error = ParseOr(value);
        if (error.Code) return error;
        // For "(" alone ParseOr meets the end of the text and succeeds, so this test is what
        // reports the missing parenthesis.
        if (TokenKind != u')') return Err(1010);
        return ReadToken(0);
    case u'!':
    case u'-': {
        const int op = TokenKind == u'!' ? evoNot : evoNeg;
        error = ReadToken(0);
        if (error.Code) return error;
        if (TokenKind == tkEnd) return Err(1018);
        // The operand is a primary, not a product, so a sign binds tighter than any two-operand
        // operator: "-2*3" is emitted as 2, negate, 3, multiply.
        error = ParsePrimary(value);
        if (error.Code) return error;
        EmitPending(value);
        quint8 type = evtNone;
        error = EmitOperator(type, op, evtNone, value.Type);
        value.Type = type;
        return error;
    }
    // A plus sign leaves no item and checks no type; the operand passes through as it is.
    case u'+':
        error = ReadToken(0);
        if (error.Code) return error;
        if (TokenKind == tkEnd) return Err(1018);
        return ParsePrimary(value);
    case tkName:
        return ParseName(value);
    default:
        return Err(1018);
    }
}

TEvError TEvaluate::ParseName(Number_Value& value)
{
    // Copied now because reading on overwrites TokenText, NameStart and NameEnd.
    const QString name = TokenText;
    const int start = NameStart;
    const int end = NameEnd;
    const QString lower = AnsiLowerCase(name);
    const TEvKeyword* keyword = FindKeyword(lower);
    if (!keyword) return ParseCall(value, name, start, end);

    TEvError error;
    switch (keyword->kind) {
    case TKeywordKind::True:
    case TKeywordKind::False:
        error = ReadToken(0);
        if (error.Code) return error;
        // Logical constants stay pending like literals; no item is emitted here.
        value = Number_Value();
        value = keyword->kind == TKeywordKind::True;
        value.Type = evtLogical;
        value.Pos = Pos - 1;
        break;
    case TKeywordKind::If:
        error = ParseIf(value, name, start, end);
        break;
    case TKeywordKind::Empty:
        error = ParseEmpty(value, name, start, end);
        break;
    case TKeywordKind::Min:
    case TKeywordKind::Max:
        error = ParseMinMax(value, name, keyword->kind == TKeywordKind::Max, start, end);
        break;
    }
    if (error.Code) return error;
    // Done only after the whole construct has parsed, so the names inside its arguments are
    // recorded before the keyword itself.
    if (Flags & efUsedIds)
        AddUsedId(lower, QString::fromUtf16(keyword->latin), QString::fromUtf16(keyword->local),
                  start, end);
    return {};
}

TEvError TEvaluate::ParseIf(Number_Value& value, const QString& name, int start, int)
{
    TEvError error = ReadToken(0);
    if (error.Code) return error;
    if (TokenKind != u'(') return Err(1024);
    // The condition goes to the current list, while the second and third arguments each get a list
    // of their own inside a pkBranch item. "iif(a,b,c)" thus leaves a, a branch holding b, a
    // branch holding c, and the pkIf item with a count of 3.
    quint8 types[3] = {evtNone, evtNone, evtNone};
    int count = 0;
    while (count < 3 && TokenKind != u')') {
        error = ReadToken(0);
        if (error.Code) return error;
        if (TokenKind == u')') break;
        TPolList* const outer = cur_;
        if (count > 0 && Emits()) {
            TPolItem branch;
            branch.Kind = pkBranch;
            branch.Branch = std::make_unique<TPolList>();
            // The pointer is taken before the item is moved. The list itself lives on the heap, so
            // the pointer stays good when the item changes place.
            TPolList* const list = branch.Branch.get();
            EmitItem(std::move(branch));
            cur_ = list;
        }
        Number_Value arg;
        error = ParseOr(arg);
        if (error.Code) return error;
        // Parsing the argument may have left another name here; the errors below must name this
        // function.
        TokenText = name;
        if (!EndsArgument(TokenKind)) return Err(1024);
        if (count == 0 && !(Flags & efNoTypes) && arg.Type != evtLogical)
            return TEvError(1028, arg.Pos, this);
        types[count++] = arg.Type;
        // Has to come before cur_ goes back: in "iif(a,1,2)" the literal 1 is still pending here
        // and would otherwise land in the outer list instead of its branch.
        EmitPending(arg);
        cur_ = outer;
    }
    // A closing parenthesis too early leaves the count short, giving 1025. A comma still standing
    // after the third argument announces a fourth, giving 1027.
    if (count < 3) return Err(1025);
    if (TokenKind == u',') return Err(1027);
    if (!(Flags & efNoTypes) && types[1] != types[2]) return Err(1043);
    // Both branches have the same type unless efNoTypes is set; then the type of the first branch
    // stands for the result.
    EmitResult(value, pkIf, 3, NameValue(name, types[1], start), nullptr);
    return ReadToken(0);
}

TEvError TEvaluate::ParseEmpty(Number_Value& value, const QString& name, int start, int)
{
    TEvError error = ReadToken(0);
    if (error.Code) return error;
    if (TokenKind != u'(') return Err(1024);
    error = ReadToken(0);
    if (error.Code) return error;
    // An empty list is refused here with 1024, the code for a malformed call, not with the 1025
    // that ParseIf and ParseMinMax give for too few arguments.
    if (TokenKind == u')') return Err(1024);
    Number_Value arg;
    error = ParseOr(arg);
    if (error.Code) return error;
    TokenText = name;
    if (TokenKind != u')') return Err(1024);
    // Logical values and values without a type have no test for emptiness, so they are refused
    // unless types are switched off.
    if (!(Flags & efNoTypes) && arg.Type != evtNumber && arg.Type != evtString &&
        arg.Type != evtDate)
        return TEvError(1028, arg.Pos, this);
    EmitPending(arg);
    EmitResult(value, pkEmpty, 1, NameValue(name, evtLogical, start), nullptr);
    return ReadToken(0);
}

TEvError TEvaluate::ParseMinMax(Number_Value& value, const QString& name, bool isMax, int start,
                                int)
{
    TEvError error = ReadToken(0);
    if (error.Code) return error;
    if (TokenKind != u'(') return Err(1024);
    // Unlike the branches of ParseIf, both operands go to the current list, one after the other,
    // ahead of the pkMin or pkMax item.
    quint8 types[2] = {evtNone, evtNone};
    int count = 0;
    while (count < 2 && TokenKind != u')') {
        error = ReadToken(0);
        if (error.Code) return error;
        // Reached by "min(1,)": the comma promised an argument that never came, and the count of 1
        // then gives 1025.
        if (TokenKind == u')') break;
        Number_Value arg;
        error = ParseOr(arg);
        if (error.Code) return error;
        TokenText = name;
        if (!EndsArgument(TokenKind)) return Err(1024);
        types[count++] = arg.Type;
        EmitPending(arg);
    }
    if (count < 2) return Err(1025);
    if (TokenKind == u',') return Err(1027);
    // Without efNoTypes the operands must agree, so the type of the first can serve as the type of
    // the result.
    if (!(Flags & efNoTypes) && types[0] != types[1]) return Err(1046);
    EmitResult(value, isMax ? pkMax : pkMin, 2, NameValue(name, types[0], start), nullptr);
    return ReadToken(0);
}

TEvError TEvaluate::LeftOutArg(Number_Value& arg, const TEvCallArg& decl, bool declared)
{
    // Three outcomes: without a declaration the argument is merely marked evtOmitted; one that may
    // be omitted keeps its declared type and the Omitted mark; any other must have a default.
    // MayOmit is tested first, so a default text beside it is not used.
    arg = Number_Value();
    if (!declared) {
        arg.Type = evtOmitted;
    } else if (decl.Flags & TEvCallArg::MayOmit) {
        arg.Type = decl.Type;
        arg.Omitted = 1;
    } else {
        if (IsBlankText(decl.Default)) return Err(1044);
        // The default is stored as text and not parsed here; evtFormula tells it apart from an
        // ordinary string.
        arg = Number_Value(decl.Default);
        arg.Type = evtFormula;
    }
    arg.Pos = Pos - 1;
    return {};
}

TEvError TEvaluate::ParseCall(Number_Value& value, const QString& name, int start, int end)
{
    // Reads the token behind the name in the mode where "[" opens raw arguments. If it opens no
    // list, it already is the token the caller continues with.
    TEvError error = ReadToken(tkArgBracket);
    if (error.Code) return error;
    TokenText = name;
    const bool typed = !(Flags & efNoTypes);
    // The set may have made this identifier just for us. Holding it means that every error return
    // below releases it.
    TIdHold hold(typed ? FindId(name) : nullptr);
    // With efNoTypes no set is asked, so unknown names pass and the checks against a declaration
    // are skipped.
    if (typed && !hold.Get()) return Err(1013);
    TEvId* const id = hold.Get();
    const int declared = id ? id->ArgCount() : 0;
    int count = 0;
    bool list = false;
    // Without types a name stays pkRawCall unless parentheses follow it; raw bracket arguments do
    // not change the kind.
    quint8 kind = typed ? pkCall : pkRawCall;

    if (TokenKind == u'(') {
        list = true;
        kind = pkCall;
        for (;;) {
            error = ReadToken(0);
            if (error.Code) return error;
            // Only "f()" is an empty list. In "f(1,)" the parenthesis after the comma stands for a
            // second argument that was left out, and it gives 1027 if only one is declared.
            if (count == 0 && TokenKind == u')') break;
            if (typed && count >= declared) return Err(1027);
            const TEvCallArg decl = typed ? id->Arg(count) : TEvCallArg();
            Number_Value arg;
            // A star at the start of an argument cannot be a multiplication, as there is no left
            // operand yet. It must be the whole argument, so "f(*2)" gives 1078.
            if (TokenKind == u'*') {
                if (typed && !(decl.Flags & TEvCallArg::MayStar)) return Err(1078);
                arg.Type = typed ? decl.Type : quint8(evtNone);
                arg.Star = 1;
                arg.Pos = Pos - 1;
                if (Emits()) EmitOperand(arg);
                error = ReadToken(0);
                if (error.Code) return error;
                if (!EndsArgument(TokenKind)) return Err(1078);
            } else if (EndsArgument(TokenKind)) {
                error = LeftOutArg(arg, decl, typed);
                if (error.Code) return error;
                if (Emits()) EmitOperand(arg);
            } else {
                error = ParseOr(arg);
                if (error.Code) return error;
                TokenText = name;
                if (!EndsArgument(TokenKind)) return Err(1024);
                // An argument declared of no fixed type takes a value of any type.
                if (typed && decl.Type != evtNone && arg.Type != decl.Type)
                    return TEvError(1028, arg.Pos, this);
                // Emitted before the next argument is read, so the items keep the order of the
                // source.
                EmitPending(arg);
            }
            ++count;
            if (TokenKind == u')') break;
        }
    } else if (TokenKind == tkArgBracket) {
        list = true;
        if (typed && declared == 0) return Err(1039);
        error = ReadBracketArgs(count, id);
        if (error.Code) return error;
    }
    if (typed) {
        // Declared arguments missing at the end are filled in, also for a name without any list.
        // With three declared, "f(1)" emits the 1 and two left-out arguments, so the item's count
        // equals the declaration; one that has neither MayOmit nor a default stops with 1044.
        for (; count < declared; ++count) {
            Number_Value arg;
            error = LeftOutArg(arg, id->Arg(count), true);
            if (error.Code) return error;
            if (Emits()) EmitOperand(arg);
        }
    }

    QString latin, local;
    if (id && (Flags & efUsedIds)) {
        latin = id->LatinName().Text();
        local = id->LocalName().Text();
    }
    const quint8 type = id ? id->ResultType() : quint8(evtNone);
    // The item takes the identifier over only when items are being emitted. Otherwise the hold
    // keeps it and releases it on return.
    EmitResult(value, kind, count, NameValue(name, type, start), Emits() ? hold.Release() : nullptr);
    // After a list the current token is still its end, so one more must be read. Without a list
    // that was done right after the name.
    if (list) {
        error = ReadToken(0);
        if (error.Code) return error;
    }
    if (Flags & efCountNames) CountUsedName(name);
    if (Flags & efUsedIds) AddUsedId(name, latin, local, start, end);
    return {};
}

TEvError TEvaluate::ReadBracketArgs(int& count, TEvId* id)
{
    count = 0;
    // The arguments are cut out as text, not parsed as expressions. The cut at "]" and at commas
    // comes before quotes are looked at, so a quoted argument can contain neither.
    const int first = Pos;
    const QStringView window(text_ + (first - 1), std::min(1023, end_ - first + 1));
    const qsizetype close = window.indexOf(u']');
    if (close < 0) return Err(1042);
    for (qsizetype from = 0;;) {
        qsizetype stop = from;
        while (stop < close && window[stop] != u',') ++stop;
        const QStringView raw = window.sliced(from, stop - from);
        // Moves just behind the comma or bracket that ended the piece. In "f[1,2]" first is 3; the
        // piece "1" ends at offset 1 and gives 5, the piece "2" ends at offset 3 and gives 7,
        // behind the bracket.
        Pos = first + static_cast<int>(stop) + 1;
        if (id && count >= id->ArgCount()) return Err(1027);

        QString text;
        qsizetype open = raw.indexOf(u'"');
        if (open < 0) open = raw.indexOf(u'\'');
        if (open >= 0) {
            qsizetype shut = raw.indexOf(u'"', open + 1);
            if (shut < 0) shut = raw.indexOf(u'\'', open + 1);
            if (shut < 0) return Err(1036);
            // Quoted text keeps its blanks, whereas unquoted text is trimmed.
            text = raw.sliced(open + 1, shut - open - 1).toString();
        } else {
            text = Trim(raw.toString());
        }

        Number_Value arg;
        TEvError error;
        // Also true for a pair of quotes with nothing between them, which therefore counts as left
        // out and not as an empty string.
        if (text.isEmpty()) {
            // Left out, as a left-out argument in parentheses.
            error = LeftOutArg(arg, id ? id->Arg(count) : TEvCallArg(), id != nullptr);
        } else if (id && id->ArgCount() > 0) {
            arg = Number_Value(text);
            error = ConvertArg(arg, text, id, count);
        } else {
            arg = Number_Value(text);
        }
        if (error.Code) return error;
        arg.Emitted = 0;
        arg.Pos = Pos;
        if (Emits()) EmitOperand(arg);
        ++count;
        if (stop == close) break;
        from = stop + 1;
    }
    return {};
}

TEvError TEvaluate::ConvertArg(Number_Value& value, const QString& text, TEvId* id, int index)
{
    const TEvCallArg decl = id->Arg(index);
    // Saved because the branches below replace the whole value, its position included.
    const int pos = value.Pos;
    if (Trim(text) == u"*") {
        if (!(decl.Flags & TEvCallArg::MayStar)) return Err(1078);
        value = Number_Value();
        value.Type = decl.Type;
        value.Star = 1;
        value.Pos = pos;
        return {};
    }
    switch (decl.Type) {
    case evtNumber: {
        double number = 0;
        bool inRange = true;
        const int used = ScanEvNumber(text.constData(), static_cast<int>(text.size()), number,
                                      inRange);
        // The number must use up the entire text: "1+2" stops after one character of three and
        // gives 1012.
        if (used == 0 || used != text.size() || !inRange) return Err(1012);
        value = Number_Value(number);
        break;
    }
    case evtString:
        value = Number_Value(text);
        break;
    case evtDate: {
        int consumed = 0;
        // The date reader expects the bracket that closes a date literal. The cut text has lost
        // it, so one is added. The result arrives in TokenValue, overwriting the last token's
        // value.
        const TEvError error = ReadDate(text + u']', consumed);
        if (error.Code) return error;
        value = TokenValue;
        break;
    }
    default:
        value = Number_Value();
        value.Type = evtNone;
        break;
    }
    value.Pos = pos;
    return {};
}

TEvError TEvaluate::EmitOperator(quint8& type, int op, quint8 left, quint8 right)
{
    // The types are checked even when no items are being emitted. One-operand operators pass
    // evtNone as the left type, and a result of evtNone means that the operator does not accept
    // these operands.
    const quint8 result = EvOpResultType(op, left, right);
    if (result == evtNone && !(Flags & efNoTypes)) return Err(1034);
    if (Emits()) {
        TPolItem item;
        item.Kind = static_cast<quint8>(op);
        // The number has no meaning for an operator; the value is there to carry the position.
        item.Value = Number_Value(0.0);
        item.Value.Pos = Pos;
        EmitItem(std::move(item));
    }
    type = result;
    return {};
}

void TEvaluate::EmitResult(Number_Value& value, quint8 kind, int argCount, Number_Value named,
                           TEvId* id)
{
    if (Emits()) {
        TPolItem item;
        item.Kind = kind;
        item.ArgCount = argCount;
        // Copied, not moved, because the same value is handed to the caller below.
        item.Value = named;
        item.Id = id;
        EmitItem(std::move(item));
    }
    value = std::move(named);
    // Set even when nothing was appended. Without the mark EmitPending would add the name as an
    // operand behind its own call.
    value.Emitted = 1;
}

void TEvaluate::EmitOperand(const Number_Value& value)
{
    TPolItem item;
    item.Value = value;
    EmitItem(std::move(item));
}

void TEvaluate::EmitPending(Number_Value& value)
{
    // Makes a second call for the same value harmless, which lets each level call it without
    // knowing whether a deeper one already did.
    if (value.Emitted || !Emits()) return;
    EmitOperand(value);
    value.Emitted = 1;
}

// Items of this parser enter the Polish form here, in whichever list cur_ names; ParseIf redirects
// a branch by changing cur_ alone.
TPolItem& TEvaluate::EmitItem(TPolItem&& item) { return cur_->Add(std::move(item)); }
