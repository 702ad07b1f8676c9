/*
 * Turns the text of a record filter into a tree of nodes and uses that tree in three ways: to
 * judge records, to check names and constants against the fields' types, and to write an SQL
 * condition with its parameters. Lexer feeds Parser one token at a time, and Parser appends nodes
 * to the expression's vector, where they refer to each other by index. Beside the nodes lies a
 * list of constants converted on demand, which even the const methods fill. Errors leave as
 * EFilterError with a 1-based position in the text. The data set functions at the end connect all
 * this to TDataSet, and the parser registers itself during static initialization.
 */
#include "platform/db/filter_expr.h"

#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

// Puts a text in the quotes the filter syntax uses, doubling the quotes inside: O'Neil becomes
// 'O''Neil', which Lexer::Next reads back as O'Neil.
QString FilterQuoted(QStringView text)
{
    QString r;
    r.reserve(text.size() + 2);
    r += u'\'';
    for (QChar c : text) {
        r += c;
        if (c == u'\'') r += c;
    }
    r += u'\'';
    return r;
}

namespace {

// The order must match kMessages, which is indexed by these values. Count sizes that array: an
// entry too many there does not compile, but a missing one is silently filled with the zero value
// of DbText.
enum class Msg {
    UnterminatedString,
    UnterminatedName,
    InvalidChar,
    ExpressionExpected,
    RParenExpected,
    NullExpected,
    ExtraText,
    FieldAndConstant,
    NullOperator,
    ConditionExpected,
    FieldNotFound,
    NotBoolean,
    BadConstant,
    NotComparable,
    SqlName,
    EndOfText,
    TooDeep,
    Count
};

// %1 is always the position; %2 and %3 what the message names.
constexpr std::array<DbText, static_cast<size_t>(Msg::Count)> kMessages = {
    DbText::FilterUnterminatedString,
    DbText::FilterUnterminatedName,
    DbText::FilterInvalidChar,
    DbText::FilterExpressionExpected,
    DbText::FilterRParenExpected,
    DbText::FilterNullExpected,
    DbText::FilterExtraText,
    DbText::FilterFieldAndConstant,
    DbText::FilterNullOperator,
    DbText::FilterConditionExpected,
    DbText::FilterFieldNotFound,
    DbText::FilterNotBoolean,
    DbText::FilterBadConstant,
    DbText::FilterNotComparable,
    DbText::FilterSqlName,
    DbText::FilterEndOfText,
    DbText::FilterTooDeep,
};

// Looks the wording up at each call, so the message table holds identifiers and no texts.
QString Text(Msg msg) { return DbMessage(kMessages[static_cast<size_t>(msg)]); }

// The single way out for errors in this code. It does not return, which is why callers have no
// return or break after it.
[[noreturn]] void Fail(EFilterError::TReason reason, Msg msg, int position,
                       const QString& field = {}, const QString& what = {},
                       const QString& what2 = {})
{
    // In one pass, so that a "%" in the user's text is not taken for a marker.
    const QString pos = QString::number(position);
    // The number of arguments follows from which texts are null, not from which are empty, so an
    // empty but non-null text still fills its marker.
    const QString text = what2.isNull() ? what.isNull() ? Text(msg).arg(pos) : Text(msg).arg(pos, what)
                                        : Text(msg).arg(pos, what, what2);
    throw EFilterError(reason, position, field, text);
}


// ---- scanning ----

enum class Tok { End, Symbol, Name, Literal, Number, LParen, RParen, EQ, NE, GE, LE, GT, LT };

// One lexical unit with its place in the source. The end of the text is a token too, placed one
// past the last character.
struct Token {
    Tok kind = Tok::End;
    int first = 0, last = 0;  // 1-based, inclusive
    // Filled for names, literals and numbers only. A literal is held without its outer quotes and
    // with doubled quotes reduced to one, so its length can differ from the range first to last.
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString& text) : s_(text) {}

    // Skips blanks and control characters, then reads the longest token at that place. In "A >=
    // 10" it gives a Symbol at 1 to 1, GE at 3 to 4 and a Number at 6 to 7. At the end it keeps
    // giving End, so the parser may ask again.
    Token Next()
    {
        while (pos_ < s_.size() && s_[pos_].unicode() < 33) ++pos_;
        Token t;
        // pos_ counts from 0, while the places in tokens and messages count from 1.
        t.first = pos_ + 1;
        if (pos_ >= s_.size()) {
            t.last = t.first;
            return t;
        }
        const QChar c = s_[pos_];
        if (c == u'\'') {
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size()) Fail(EFilterError::frSyntax, Msg::UnterminatedString, t.first);
                if (s_[pos_] == u'\'') {
                    // Two quotes in a row stand for one quote inside the literal and do not end
                    // it: 'a''b' is read as a'b.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                        t.text += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                t.text += s_[pos_++];
            }
            t.kind = Tok::Literal;
        } else if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Tok::LParen : Tok::RParen;
            ++pos_;
        } else if (c == u'-' || IsDigit(c)) {
            // Takes the whole run of number characters without testing its form, so "1-2" is one
            // token. Whether it is a number is settled by TryStrToFloat when the constant is
            // converted. TakeNumbersOf relies on this same set of characters, so the two must
            // change together.
            const int start = pos_;
            ++pos_;
            while (pos_ < s_.size() && (IsDigit(s_[pos_]) || s_[pos_] == u'+' || s_[pos_] == u'-' ||
                                        s_[pos_] == u'.' || s_[pos_] == u'E' || s_[pos_] == u'e'))
                ++pos_;
            t.kind = Tok::Number;
            t.text = s_.mid(start, pos_ - start);
        } else if (c == u'<') {
            ++pos_;
            t.kind = Tok::LT;
            // The second character is looked at before settling for "<". It must follow directly:
            // "< =" gives two tokens, which the parser refuses.
            if (pos_ < s_.size() && s_[pos_] == u'=') t.kind = Tok::LE, ++pos_;
            else if (pos_ < s_.size() && s_[pos_] == u'>') t.kind = Tok::NE, ++pos_;
        } else if (c == u'>') {
            ++pos_;
            t.kind = Tok::GT;
            if (pos_ < s_.size() && s_[pos_] == u'=') t.kind = Tok::GE, ++pos_;
        } else if (c == u'=') {
            ++pos_;
            t.kind = Tok::EQ;
        } else if (c.isLetter() || c == u'_') {
            // Letters of any script are accepted, and digits after the first character. Keywords
            // come out as Symbol too; the parser tells them apart with IsKeyword.
            const int start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_')) ++pos_;
            t.kind = Tok::Symbol;
            t.text = s_.mid(start, pos_ - start);
        } else if (c == u'[') {
            // The name runs to the first closing bracket, so it may hold blanks or be spelled like
            // a keyword: [NOT] is a field, since IsKeyword accepts Symbol tokens only.
            const int close = s_.indexOf(u']', pos_ + 1);
            if (close < 0) Fail(EFilterError::frSyntax, Msg::UnterminatedName, t.first);
            t.kind = Tok::Name;
            t.text = s_.mid(pos_ + 1, close - pos_ - 1);
            // For "[Last Name]" the range becomes 2 to 10. The early return is needed because the
            // common ending below would count the closing bracket in.
            t.first = pos_ + 2;
            pos_ = close + 1;
            t.last = close;  // the name without its brackets
            return t;
        } else {
            Fail(EFilterError::frSyntax, Msg::InvalidChar, t.first, {}, QString(c));
        }
        // The 0-based place after the token is the same number as the 1-based place of its last
        // character.
        t.last = pos_;
        return t;
    }

    // The token as error messages name it.
    QString Describe(const Token& t) const
    {
        if (t.kind == Tok::End) return Text(Msg::EndOfText);
        // A literal's source already carries its own quotes, so none are added.
        if (t.kind == Tok::Literal) return Source(t.first, t.last);
        return u'\'' + Source(t.first, t.last) + u'\'';
    }

    // Cuts from the source by a 1-based range that includes both ends, as tokens and nodes store
    // it.
    QString Source(int first, int last) const { return s_.mid(first - 1, last - first + 1); }

private:
    static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    // Only a reference: the text must outlive the lexer. TFilterExpr passes its own member text_,
    // not the caller's argument.
    const QString& s_;
    int pos_ = 0;
};

bool IsKeyword(const Token& t, const char* word)
{
    // The token must be a bare word, so the literal 'and' and the bracketed name [and] are not
    // taken for operators.
    return t.kind == Tok::Symbol && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// ---- parsing ----

// What a primary gave: a field, a constant, Null, or a finished subexpression.
struct Operand {
    // Tells which members count: text for a field, a constant or a number, node for a finished
    // subexpression. For the latter, first and last cover the opening bracket alone.
    enum Kind { Field, Constant, Number, Null, Node } kind = Node;
    int node = -1;
    int first = 0, last = 0;
    QString text;
};

// The operator after the two sides are exchanged, not its negation: 5 < A becomes A > 5. Equality
// and inequality read the same from both sides.
TFilterOp Mirrored(TFilterOp op)
{
    switch (op) {
    case TFilterOp::Lt: return TFilterOp::Gt;
    case TFilterOp::Gt: return TFilterOp::Lt;
    case TFilterOp::Le: return TFilterOp::Ge;
    case TFilterOp::Ge: return TFilterOp::Le;
    default: return op;
    }
}

// Writes op only when it returns true; otherwise the caller's variable stays as it was.
bool RelOp(Tok kind, TFilterOp& op)
{
    switch (kind) {
    case Tok::EQ: op = TFilterOp::Eq; return true;
    case Tok::NE: op = TFilterOp::Ne; return true;
    case Tok::LT: op = TFilterOp::Lt; return true;
    case Tok::GT: op = TFilterOp::Gt; return true;
    case Tok::LE: op = TFilterOp::Le; return true;
    case Tok::GE: op = TFilterOp::Ge; return true;
    default: return false;
    }
}

const char* OpText(TFilterOp op)
{
    // Indexed by the value of TFilterOp, so the order here must follow the order of that
    // enumeration. Both Dump and the SQL writer take their operators from this table.
    static constexpr const char* kOps[] = {"=", "<>", "<", ">", "<=", ">="};
    return kOps[static_cast<int>(op)];
}

// Each pair of brackets is a level of the parser's, and of every walk of the tree, on the
// stack: deeper texts are refused rather than run out of it.
constexpr int kMaxBracketDepth = 200;

// A recursive descent parser with one token of look-ahead; each level of binding has its method,
// from OR through AND and NOT to the single comparison. Children are stored before their parents:
// "A = 1 OR B = 2 AND C = 3" gives the comparisons as 0, 1 and 2, the AND as 3 over 1 and 2, and
// the OR as root 4 over 0 and 3.
class Parser {
public:
    Parser(const QString& text, TFilterOptions options, std::vector<TFilterNode>& nodes)
        : lex_(text), options_(options), nodes_(nodes)
    {
        // The methods expect tok_ to hold the first token they have not used yet, so it is loaded
        // before parsing starts.
        tok_ = lex_.Next();
    }

    int Parse()
    {
        // A text of blanks alone has no root. The -1 is what Matches, Check, ToSql and Dump test
        // for to treat the filter as empty.
        if (tok_.kind == Tok::End) return -1;
        const int root = Expression();
        // Expression stops at the first token it cannot use. Without this test the rest of a text
        // such as "A = 1 B = 2" would be dropped silently.
        if (tok_.kind != Tok::End)
            Fail(EFilterError::frSyntax, Msg::ExtraText, tok_.first, {}, lex_.Describe(tok_));
        return root;
    }

private:
    void Advance() { tok_ = lex_.Next(); }

    int Add(TFilterNode node)
    {
        // Adding may move the whole vector, so nodes are linked by index, not by pointer.
        nodes_.push_back(std::move(node));
        return static_cast<int>(nodes_.size()) - 1;
    }

    int Binary(TFilterNodeKind kind, int left, const Token& op, int right)
    {
        TFilterNode n;
        n.kind = kind;
        n.left = left;
        n.right = right;
        // The range of a logical node is that of its operator word, not of its operands.
        n.first = op.first;
        n.last = op.last;
        return Add(std::move(n));
    }

    int Expression()
    {
        int left = Term();
        while (IsKeyword(tok_, "OR")) {
            // Copied because Advance overwrites tok_ and the node needs the place of the operator.
            const Token op = tok_;
            Advance();
            // The tree grows to the left: in "A OR B OR C" the first OR becomes the left child of
            // the second, so the walks visit the operands in the order of the text.
            left = Binary(TFilterNodeKind::Or, left, op, Term());
        }
        return left;
    }

    int Term()
    {
        int left = Factor();
        while (IsKeyword(tok_, "AND")) {
            const Token op = tok_;
            Advance();
            left = Binary(TFilterNodeKind::And, left, op, Factor());
        }
        return left;
    }

    // NOT covers one comparison only: "NOT A = 1 AND B = 2" negates just the first part. To negate
    // more, the text needs brackets.
    int Factor()
    {
        if (IsKeyword(tok_, "NOT")) {
            const Token op = tok_;
            Advance();
            return Binary(TFilterNodeKind::Not, Comparison(), op, -1);
        }
        return Comparison();
    }

    // Reads an operand and decides by the token after it: an operator or IS makes a comparison,
    // otherwise the operand must be a condition by itself.
    int Comparison()
    {
        Operand a = Primary();
        TFilterOp op;
        if (RelOp(tok_.kind, op)) {
            const Token opTok = tok_;
            Advance();
            Operand b = Primary();
            return Relation(std::move(a), op, opTok, std::move(b));
        }
        if (IsKeyword(tok_, "IS") && a.kind == Operand::Field) {
            // "IS [NOT] NULL" reads as the same test as "= Null" and "<> Null".
            const Token isTok = tok_;
            Advance();
            op = TFilterOp::Eq;
            if (IsKeyword(tok_, "NOT")) {
                op = TFilterOp::Ne;
                Advance();
            }
            if (!IsKeyword(tok_, "NULL"))
                Fail(EFilterError::frSyntax, Msg::NullExpected, tok_.first, {}, lex_.Describe(tok_));
            Operand null;
            null.kind = Operand::Null;
            null.first = tok_.first;
            null.last = tok_.last;
            Token opTok = isTok;
            // Widens the operator's range to the end of NULL, so the node covers the whole of "IS
            // NOT NULL" while its constant covers the last word alone.
            opTok.last = tok_.last;
            Advance();
            return Relation(std::move(a), op, opTok, std::move(null));
        }
        switch (a.kind) {
        // A bracketed expression is finished and gets no node of its own; the brackets survive
        // only in the shape of the tree.
        case Operand::Node: return a.node;
        // A field standing alone is a test for true. Its type is not known here, so Eval,
        // CheckNode and the SQL writer refuse a field that is not boolean.
        case Operand::Field: {
            TFilterNode n;
            n.kind = TFilterNodeKind::Boolean;
            n.field = std::move(a.text);
            n.first = n.fieldFirst = a.first;
            n.last = n.fieldLast = a.last;
            return Add(std::move(n));
        }
        default:
            Fail(EFilterError::frSyntax, Msg::ConditionExpected, a.first, {},
                 lex_.Source(a.first, a.last));
        }
    }

    // Builds the leaf with the field on the left whichever way it was written, so the walks need
    // to handle one form only.
    int Relation(Operand a, TFilterOp op, const Token& opTok, Operand b)
    {
        // "10 >= A" is exchanged to A with the constant 10, and the operator turns into <=.
        if (a.kind != Operand::Field) {
            std::swap(a, b);
            op = Mirrored(op);
        }
        // After the exchange this catches two constants, two fields and a bracketed expression on
        // either side.
        if (a.kind != Operand::Field || b.kind == Operand::Field || b.kind == Operand::Node)
            Fail(EFilterError::frSyntax, Msg::FieldAndConstant, opTok.first);
        TFilterNode n;
        n.op = op;
        n.first = opTok.first;
        n.last = opTok.last;
        n.field = std::move(a.text);
        n.fieldFirst = a.first;
        n.fieldLast = a.last;
        n.constFirst = b.first;
        n.constLast = b.last;
        if (b.kind == Operand::Null) {
            // Null has no order, so only = and <> may stand before it.
            if (op != TFilterOp::Eq && op != TFilterOp::Ne)
                Fail(EFilterError::frSyntax, Msg::NullOperator, opTok.first);
            n.kind = op == TFilterOp::Eq ? TFilterNodeKind::IsNull : TFilterNodeKind::NotNull;
        } else {
            n.kind = TFilterNodeKind::Compare;
            n.numberLiteral = b.kind == Operand::Number;
            // A quoted constant ending in * asks for a prefix: = 'Sm*' passes texts starting with
            // Sm. The star stays in the constant, and each user of the prefix has to cut it off.
            // With foNoPartialCompare the star is an ordinary character.
            n.partial = b.kind == Operand::Constant && b.text.endsWith(u'*') &&
                        (op == TFilterOp::Eq || op == TFilterOp::Ne) &&
                        !(options_ & foNoPartialCompare);
            // The move must come after the tests above, which still read b.text.
            n.constant = std::move(b.text);
        }
        return Add(std::move(n));
    }

    // Reads one operand and leaves tok_ on the token after it, for a single token as well as for a
    // bracketed expression.
    Operand Primary()
    {
        Operand o;
        o.first = tok_.first;
        o.last = tok_.last;
        switch (tok_.kind) {
        case Tok::Symbol:
            // Only a bare NULL is the null constant; [NULL] arrives as a Name and is a field.
            o.kind = IsKeyword(tok_, "NULL") ? Operand::Null : Operand::Field;
            break;
        case Tok::Name: o.kind = Operand::Field; break;
        case Tok::Literal: o.kind = Operand::Constant; break;
        case Tok::Number: o.kind = Operand::Number; break;
        case Tok::LParen: {
            if (++depth_ > kMaxBracketDepth)
                Fail(EFilterError::frSyntax, Msg::TooDeep, tok_.first, {}, QString::number(kMaxBracketDepth));
            Advance();
            o.kind = Operand::Node;
            o.node = Expression();
            // Counts open brackets, not brackets in total: "(A = 1) OR (B = 2)" gets no deeper
            // than 1.
            --depth_;
            if (tok_.kind != Tok::RParen)
                Fail(EFilterError::frSyntax, Msg::RParenExpected, tok_.first, {},
                     lex_.Describe(tok_));
            Advance();
            return o;
        }
        default:
            Fail(EFilterError::frSyntax, Msg::ExpressionExpected, tok_.first, {},
                 lex_.Describe(tok_));
        }
        // The token may be emptied because Advance replaces it at once.
        o.text = std::move(tok_.text);
        Advance();
        return o;
    }

    Lexer lex_;
    TFilterOptions options_;
    // The vector of the expression being built; nodes are written straight into it.
    std::vector<TFilterNode>& nodes_;
    Token tok_;
    int depth_ = 0;
};

// ---- comparing ----

QChar Upper(QChar c) { return c.toUpper(); }

// One character at a time, so the record's text needs no upper-cased copy.
QString UpperChars(QStringView text)
{
    // The length is fixed beforehand, which holds because each character maps to exactly one: "ß"
    // stays as it is and does not become "SS". EqualUpper compares lengths first and depends on
    // this.
    QString r(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) r[i] = Upper(text[i]);
    return r;
}

// Expects `upper` to have gone through UpperChars already; only `value` is folded here. Both must
// use the same folding, or equal texts would differ.
bool EqualUpper(QStringView value, QStringView upper)
{
    if (value.size() != upper.size()) return false;
    for (qsizetype i = 0; i < value.size(); ++i)
        if (Upper(value[i]) != upper[i]) return false;
    return true;
}

bool StartsUpper(QStringView value, QStringView upperPrefix)
{
    // The length is tested first, since first() may not be asked for more characters than there
    // are.
    return value.size() >= upperPrefix.size() && EqualUpper(value.first(upperPrefix.size()), upperPrefix);
}

// Serves numbers directly, and texts through the sign of their comparison: Holds(Lt, r, 0) is true
// when r is negative. Doubles are compared exactly, without a tolerance.
template <class T>
bool Holds(TFilterOp op, const T& a, const T& b)
{
    switch (op) {
    case TFilterOp::Eq: return a == b;
    case TFilterOp::Ne: return a != b;
    case TFilterOp::Lt: return a < b;
    case TFilterOp::Gt: return a > b;
    case TFilterOp::Le: return a <= b;
    case TFilterOp::Ge: return a >= b;
    }
    return false;
}

}  // namespace

// ---- the expression ----

TFilterExpr::TFilterExpr(const QString& text, TFilterOptions options)
    : text_(text), options_(options)
{
    // The parser gets the member text_, because its lexer keeps a reference to the text. An error
    // thrown here leaves no expression behind.
    Parser parser(text_, options_, nodes_);
    root_ = parser.Parse();
    // One slot per node, so ConvertFor can use a node's index for both lists; it has to follow the
    // parsing, which sets the number of nodes.
    converted_.resize(nodes_.size());
}

// Makes this expression that of `text` when the two differ only in numbers written in digits, and
// returns false when they differ otherwise. From "Doc = 9" to "Doc = 10" the constant becomes 10
// and its range 7 to 8. Changes begin only after the last test, so false leaves the expression as
// it was. The options are kept, so the caller must compare them itself.
bool TFilterExpr::TakeNumbersOf(const QString& text)
{
    if (text == text_) return true;
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // The characters the reading of a number goes on over (see Lexer::Next).
    auto inNumber = [&](QChar c) { return digit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e'; };
    // The numbers written in digits alone, in the order of the text (a few at most): each
    // one a node's constant, with its new digits and how far the text after it moves.
    struct TNumber {
        int node;
        int last;              // where it ends in the old text
        qsizetype from, size;  // the new digits in `text`
        int shift;
    };
    constexpr int kMost = 8;
    TNumber numbers[kMost];
    int count = 0;
    for (int i = 0; i < int(nodes_.size()); ++i) {
        const TFilterNode& n = nodes_[size_t(i)];
        // Other constants, such as '12', -5 or 1.5, belong to the text between the numbers and
        // must be the same in both texts. So do digits inside field names.
        if (n.kind != TFilterNodeKind::Compare || !n.numberLiteral) continue;
        if (n.constant.isEmpty() || !std::all_of(n.constant.begin(), n.constant.end(), digit)) continue;
        // More numbers than the table holds is no error: the caller then parses the text in full.
        if (count == kMost) return false;
        // Inserts the number by its place in the text. The comparison below and moved() both run
        // through the table from left to right and need that order.
        int at = count++;
        while (at > 0 && nodes_[size_t(numbers[at - 1].node)].constFirst > n.constFirst) {
            numbers[at] = numbers[at - 1];
            --at;
        }
        numbers[at].node = i;
    }
    // Identical texts were accepted at the start, so without a replaceable number nothing can
    // match.
    if (count == 0) return false;
    // Between the numbers the texts are the same; each number of the new text is read as far
    // as the reading of a number would go, and holds digits alone.
    const QChar* old = text_.constData();
    const QChar* now = text.constData();
    qsizetype at = 0, from = 0;  // in the old text and in the new one
    for (int k = 0; k < count; ++k) {
        const TFilterNode& n = nodes_[size_t(numbers[k].node)];
        const qsizetype start = n.constFirst - 1, end = n.constLast;  // 0-based, end exclusive
        const qsizetype same = start - at;
        // The length is tested before the view is made, so the comparison does not read past the
        // end of the new text.
        if (from + same > text.size() || QStringView(now + from, same) != QStringView(old + at, same)) return false;
        from += same;
        qsizetype stop = from;
        while (stop < text.size() && inNumber(now[stop])) ++stop;
        // Refuses a place with no number in it, and one whose number is more than digits, such as
        // 10.5 or -3 in place of 9.
        if (stop == from || !std::all_of(now + from, now + stop, digit)) return false;
        numbers[k].last = n.constLast;
        numbers[k].from = from;
        numbers[k].size = stop - from;
        // Counts from the start of the text, not from the previous number. From "A = 9 AND B = 9"
        // to "A = 10 AND B = 10" the shifts are 1 and 2.
        numbers[k].shift = int(stop - end);
        at = end;
        from = stop;
    }
    // What follows the last number must match as well, to the end of both texts.
    if (QStringView(now + from, text.size() - from) != QStringView(old + at, text_.size() - at)) return false;
    // Every place in the text after a number moves by what the numbers up to it grew.
    auto moved = [&](int place) {
        int shift = 0;
        // A number moves what lies after it, but not its own beginning. In the example above B
        // goes from 11 to 12, and the first constant still starts at 5.
        for (int k = 0; k < count && place > numbers[k].last; ++k) shift = numbers[k].shift;
        return place + shift;
    };
    // The places are kept right so that a later error points into the new text.
    for (TFilterNode& n : nodes_) {
        n.first = moved(n.first);
        n.last = moved(n.last);
        n.fieldFirst = moved(n.fieldFirst);
        n.fieldLast = moved(n.fieldLast);
        n.constFirst = moved(n.constFirst);
        n.constLast = moved(n.constLast);
    }
    for (int k = 0; k < count; ++k) {
        TFilterNode& n = nodes_[size_t(numbers[k].node)];
        n.constant = QString(now + numbers[k].from, numbers[k].size);
        // Worked out from the start that the loop above has already moved, so the two loops cannot
        // change places.
        n.constLast = n.constFirst + int(numbers[k].size) - 1;
    }
    text_ = text;
    // The conversions belong to the old digits. If they stayed, ConvertFor would find a matching
    // class and go on comparing with the old numbers.
    std::fill(converted_.begin(), converted_.end(), Converted{});
    return true;
}

// Writes the tree back as text with brackets around each AND and OR, so its shape can be seen:
// "A=1 OR B=2 AND C=3" gives (A = 1 OR (B = 2 AND C = 3)).
QString TFilterExpr::Dump() const
{
    // Held in a std::function because the lambda calls itself.
    std::function<QString(int)> write = [&](int i) -> QString {
        const TFilterNode& n = nodes_[i];
        switch (n.kind) {
        case TFilterNodeKind::Compare:
            return n.field + u' ' + QLatin1String(OpText(n.op)) + u' ' +
                   (n.numberLiteral ? n.constant : FilterQuoted(n.constant));
        case TFilterNodeKind::IsNull: return n.field + QLatin1String(" IS NULL");
        case TFilterNodeKind::NotNull: return n.field + QLatin1String(" IS NOT NULL");
        case TFilterNodeKind::Boolean: return n.field;
        case TFilterNodeKind::Not: return QLatin1String("NOT ") + write(n.left);
        case TFilterNodeKind::And:
            return u'(' + write(n.left) + QLatin1String(" AND ") + write(n.right) + u')';
        case TFilterNodeKind::Or:
            return u'(' + write(n.left) + QLatin1String(" OR ") + write(n.right) + u')';
        }
        return {};
    };
    return root_ < 0 ? QString() : write(root_);
}

bool TFilterExpr::IgnoresCase(const TFilterNode& node) const
{
    // Orderings such as < and >= compare with case even under foCaseInsensitive.
    return (options_ & foCaseInsensitive) && (node.op == TFilterOp::Eq || node.op == TFilterOp::Ne);
}

// Reduces the types to the ways of comparing. None stands for a null value; as the type of a
// column it is refused along with Other.
TFilterExpr::ValueClass TFilterExpr::ClassOf(TVarType type)
{
    switch (type) {
    case varEmpty:
    case varNull: return ValueClass::None;
    case varString:
    case varOleStr: return ValueClass::Text;
    case varSmallint:
    case varInteger:
    case varByte:
    case varSingle:
    case varDouble:
    case varCurrency: return ValueClass::Number;
    case varDate: return ValueClass::Date;
    case varBoolean: return ValueClass::Boolean;
    default: return ValueClass::Other;
    }
}

// Converts a node's constant to the class of the value it meets and keeps the result, so a run
// over many records converts once. A value of another class makes it convert again. The reference
// given back points into that store and changes with the next such conversion.
const TFilterExpr::Converted& TFilterExpr::ConvertFor(int index, ValueClass cls) const
{
    Converted& c = converted_[static_cast<size_t>(index)];
    if (c.cls == cls) return c;
    const TFilterNode& n = nodes_[static_cast<size_t>(index)];
    bool ok = true;
    switch (cls) {
    case ValueClass::Text:
        // Only a comparison without case needs a prepared text; the others read n.constant. For a
        // prefix the star is cut off here already, so users of `upper` must not cut again.
        if (IgnoresCase(n))
            c.upper = UpperChars(n.partial ? QStringView(n.constant).chopped(1) : QStringView(n.constant));
        break;
    case ValueClass::Number: ok = TryStrToFloat(n.constant, c.number); break;
    case ValueClass::Date: {
        // A number without quotes against a date field is taken as the date's own number, whole
        // days with the time as the fraction; only a quoted constant is read as a date.
        if (n.numberLiteral) {
            ok = TryStrToFloat(n.constant, c.number);
        } else {
            TDateTime d;
            ok = TryStrToDateTime(n.constant, d);
            c.number = d.Val;
        }
        break;
    }
    case ValueClass::Boolean:
        // A text that does not convert raises an exception, which becomes the same error as for
        // other constants, with the place of the constant.
        try {
            c.flag = Variant(n.constant).AsBool();
        } catch (const Exception&) {
            ok = false;
        }
        break;
    case ValueClass::None:
    case ValueClass::Other: break;
    }
    if (!ok)
        Fail(EFilterError::frConstant, Msg::BadConstant, n.constFirst, n.field,
             n.numberLiteral ? n.constant : FilterQuoted(n.constant), n.field);
    // Marked only after success, so a constant that does not convert is not taken for converted at
    // the next call.
    c.cls = cls;
    return c;
}

bool TFilterExpr::Matches(const TFilterFieldValue& fieldValue) const
{
    if (root_ < 0) return true;
    // One variant serves the whole walk. Each leaf fills it before reading it, and AND and OR keep
    // only booleans between their sides.
    Variant scratch;
    return Eval(root_, fieldValue, scratch);
}

// Judges one node for the current record. AND and OR stop as soon as the result is settled, so an
// unknown field on the right may go unnoticed here; Check visits both sides for that reason.
bool TFilterExpr::Eval(int index, const TFilterFieldValue& fieldValue, Variant& scratch) const
{
    const TFilterNode& n = nodes_[static_cast<size_t>(index)];
    switch (n.kind) {
    // A comparison with null is false, so its negation is true: NOT A = 5 passes a record whose A
    // is null. The SQL writer adds null tests to get the same result.
    case TFilterNodeKind::Not: return !Eval(n.left, fieldValue, scratch);
    case TFilterNodeKind::And:
        return Eval(n.left, fieldValue, scratch) && Eval(n.right, fieldValue, scratch);
    case TFilterNodeKind::Or:
        return Eval(n.left, fieldValue, scratch) || Eval(n.right, fieldValue, scratch);
    default: break;
    }
    if (!fieldValue(n.field, scratch))
        Fail(EFilterError::frFieldNotFound, Msg::FieldNotFound, n.fieldFirst, n.field, n.field);
    const ValueClass cls = ClassOf(scratch.VType());
    // Comes before the null tests, so even IS NULL is refused on a value that cannot be compared.
    if (cls == ValueClass::Other)
        Fail(EFilterError::frFieldType, Msg::NotComparable, n.fieldFirst, n.field, n.field);
    switch (n.kind) {
    case TFilterNodeKind::IsNull: return cls == ValueClass::None;
    case TFilterNodeKind::NotNull: return cls != ValueClass::None;
    case TFilterNodeKind::Boolean:
        if (cls == ValueClass::None) return false;
        if (cls != ValueClass::Boolean)
            Fail(EFilterError::frFieldType, Msg::NotBoolean, n.fieldFirst, n.field, n.field);
        return scratch.AsBool();
    default: break;
    }
    // Null fails each comparison, <> included: A <> 5 does not pass a record whose A is null.
    if (cls == ValueClass::None) return false;
    switch (cls) {
    case ValueClass::Text: {
        const Converted& c = ConvertFor(index, ValueClass::Text);
        const QString& v = scratch.StringRef();
        if (n.partial) {
            const bool starts = IgnoresCase(n)
                                    ? StartsUpper(v, c.upper)
                                    : v.startsWith(QStringView(n.constant).chopped(1));
            // <> with a prefix passes the texts that do not start with it; nulls have been turned
            // away above.
            return n.op == TFilterOp::Eq ? starts : !starts;
        }
        if (IgnoresCase(n)) return EqualUpper(v, c.upper) == (n.op == TFilterOp::Eq);
        // Compares by character codes and not by the rules of a language, so "Z" comes before "a".
        const int r = v.compare(n.constant);
        return Holds(n.op, r, 0);
    }
    case ValueClass::Number:
        return Holds(n.op, scratch.AsDouble(), ConvertFor(index, ValueClass::Number).number);
    case ValueClass::Date:
        return Holds(n.op, scratch.AsDouble(), ConvertFor(index, ValueClass::Date).number);
    case ValueClass::Boolean:
        // As integers, false orders before true, which gives < and > a meaning.
        return Holds(n.op, int(scratch.AsBool()), int(ConvertFor(index, ValueClass::Boolean).flag));
    default: return false;
    }
}

// ---- SQL ----

namespace {

// Words that a field may be named after but that one of the servers reads as its own; such
// names are quoted. Sorted, for the binary search.
constexpr std::array<const char*, 135> kReserved = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AVG", "BEGIN", "BETWEEN", "BIGINT", "BLOB",
    "BOOLEAN", "BOTH", "BY", "CASE", "CAST", "CHAR", "CHARACTER", "CHECK", "CLOSE", "COLLATE",
    "COLUMN", "COMMIT", "CONNECT", "CONSTRAINT", "COUNT", "CREATE", "CROSS", "CURRENT", "CURSOR",
    "DATE", "DAY", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DOUBLE", "DROP",
    "ELSE", "END", "ESCAPE", "EXISTS", "EXTERNAL", "EXTRACT", "FETCH", "FILTER", "FLOAT", "FOR",
    "FOREIGN", "FROM", "FULL", "FUNCTION", "GLOBAL", "GRANT", "GROUP", "HAVING", "HOUR", "IN",
    "INDEX", "INNER", "INSERT", "INT", "INTEGER", "INTO", "IS", "JOIN", "KEY", "LEADING", "LEFT",
    "LEVEL", "LIKE", "MAX", "MERGE", "MIN", "MINUTE", "MONTH", "NATURAL", "NOT", "NULL", "NUMERIC",
    "OF", "ON", "ONLY", "OPEN", "OR", "ORDER", "OUTER", "PLAN", "POSITION", "PRIMARY", "PROCEDURE",
    "REAL", "RECORD", "REFERENCES", "RETURN", "REVOKE", "RIGHT", "ROLLBACK", "ROW", "ROWS",
    "SECOND", "SELECT", "SET", "SIZE", "SMALLINT", "SOME", "START", "SUM", "TABLE", "THEN", "TIME",
    "TIMESTAMP", "TO", "TRAILING", "TRIGGER", "TRIM", "UNION", "UNIQUE", "UPDATE", "UPPER", "USER",
    "USING", "VALUE", "VALUES", "VARCHAR", "VARIABLE", "VIEW", "WHEN", "WHERE", "WHILE", "WITH",
    "YEAR",
};

// Checks the order at compile time, since a word out of place would make the binary search miss
// names. Equal neighbours fail too, so a word cannot be listed twice.
constexpr bool Sorted()
{
    for (size_t i = 1; i < kReserved.size(); ++i)
        if (std::string_view(kReserved[i - 1]) >= std::string_view(kReserved[i])) return false;
    return true;
}
static_assert(Sorted());

bool IsReserved(const QString& name)
{
    // The caller has let only ASCII names through, so nothing is lost in the conversion to
    // Latin-1.
    const QByteArray upper = name.toUpper().toLatin1();
    // The table holds pointers; without a comparison of their contents the search would order them
    // by address.
    return std::binary_search(kReserved.begin(), kReserved.end(), upper.constData(),
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

// A Latin name that no server reads as its own word may stand unquoted.
bool NeedsNoQuotes(const QString& name)
{
    for (const QChar c : name) {
        // These characters call for quotes whatever the word is. Other rules for names are not
        // tested here: Column asks IsSqlIdentifier first.
        if (c.unicode() > 0x7f || c == u'$' || c == u'#') return false;
    }
    return !IsReserved(name);
}

bool IsIntegerType(TVarType type)
{
    return type == varSmallint || type == varInteger || type == varByte;
}

}  // namespace

// Appends the condition and its parameters to one TFilterSql while walking the tree. The
// expression, the type function, the prefix and the output are held by reference and must outlive
// the writer.
class TFilterSqlWriter {
    using ValueClass = TFilterExpr::ValueClass;

public:
    // Without `forSql` the names are only checked against the table, as records would be.
    TFilterSqlWriter(const TFilterExpr& expr, TServerKind kind, const TFilterFieldType& fieldType,
                     const QString& prefix, TFilterSql& out, bool forSql)
        : e_(expr), kind_(kind), fieldType_(fieldType), prefix_(prefix), out_(out), forSql_(forSql)
    {
    }

    // The values are marked by "?" in their order instead of by name.
    void SetPositional(bool value) { positional_ = value; }

    // `negated`: under a NOT, where SQL's unknown would turn into a pass; comparisons there
    // test for null first, so that null compares false as it does on fetched records.
    void Write(int index, bool negated)
    {
        const TFilterNode& n = e_.nodes_[static_cast<size_t>(index)];
        QString& s = out_.condition;
        switch (n.kind) {
        case TFilterNodeKind::Not:
            s += QLatin1String("NOT (");
            // Once under a NOT the flag stays set further down, also under a second NOT. The null
            // test makes a comparison plainly true or false, so it does no harm there.
            Write(n.left, true);
            s += u')';
            return;
        case TFilterNodeKind::And:
            Operand(n.left, negated);
            s += QLatin1String(" AND ");
            Operand(n.right, negated);
            return;
        case TFilterNodeKind::Or:
            Write(n.left, negated);
            s += QLatin1String(" OR ");
            Write(n.right, negated);
            return;
        default: break;
        }
        TVarType type = varEmpty;
        if (!fieldType_(n.field, type))
            Fail(EFilterError::frFieldNotFound, Msg::FieldNotFound, n.fieldFirst, n.field, n.field);
        // The name is examined before the type, so a name unfit for SQL is reported first.
        const QString col = Column(n);
        const ValueClass cls = TFilterExpr::ClassOf(type);
        if (cls == ValueClass::None || cls == ValueClass::Other)
            Fail(EFilterError::frFieldType, Msg::NotComparable, n.fieldFirst, n.field, n.field);
        switch (n.kind) {
        // Null tests are never unknown in SQL and need no guard.
        case TFilterNodeKind::IsNull: s += col + QLatin1String(" IS NULL"); return;
        case TFilterNodeKind::NotNull: s += col + QLatin1String(" IS NOT NULL"); return;
        case TFilterNodeKind::Boolean:
            if (cls != ValueClass::Boolean)
                Fail(EFilterError::frFieldType, Msg::NotBoolean, n.fieldFirst, n.field, n.field);
            Guarded(col, negated, col + QLatin1String(" = ") + Param(Variant(true)));
            return;
        default: break;
        }
        const TFilterOp op = n.op;
        const QString opText = u' ' + QLatin1String(OpText(op)) + u' ';
        switch (cls) {
        case ValueClass::Text: {
            const bool ci = e_.IgnoresCase(n);
            const QString& c = ci ? e_.ConvertFor(index, ValueClass::Text).upper
                                  : n.constant;
            // Both sides are put in upper case: the column by the server, the constant by
            // UpperChars.
            const QString target = ci ? QLatin1String("UPPER(") + col + u')' : col;
            if (!n.partial) {
                // An empty constant is an empty text, never a null the driver would bind as
                // NULL: the records compare with '' and so must the server.
                Guarded(col, negated, target + opText + Param(Variant(c.isNull() ? QStringLiteral("") : c)));
                return;
            }
            // `upper` has lost its star in ConvertFor; the plain constant still carries it.
            const QStringView prefix = ci ? QStringView(c) : QStringView(c).chopped(1);
            // The constant 'A_1*' gives the pattern A\_1%. Where the exact prefix is tested too,
            // its length is counted in code points, because SUBSTR counts characters and a QString
            // counts a character beyond 16 bits as two.
            QString like = target + QLatin1String(" LIKE ") + Param(Variant(LikePattern(prefix))) +
                           QLatin1String(" ESCAPE '\\'");
            // SQLite's LIKE ignores the case of Latin letters: the exact prefix is tested too.
            if (!ci && kind_ == skLocal)
                like += QLatin1String(" AND SUBSTR(") + col + QLatin1String(", 1, ") +
                        QString::number(prefix.toString().toUcs4().size()) + QLatin1String(") = ") +
                        Param(Variant(prefix.toString()));
            // The brackets after NOT are needed because `like` may hold an AND. Here the null test
            // is written even without an outer NOT.
            if (op == TFilterOp::Eq) Guarded(col, negated, like);
            else Guarded(col, true, QLatin1String("NOT (") + like + u')');
            return;
        }
        case ValueClass::Number: {
            const double v = e_.ConvertFor(index, ValueClass::Number).number;
            // The range first: a double beyond an int's range cannot be cast to one.
            if (IsIntegerType(type) && v >= -2147483648.0 && v <= 2147483647.0 &&
                v == static_cast<double>(static_cast<qint32>(v))) {
                Guarded(col, negated, col + opText + Param(Variant(static_cast<int>(v))));
                return;
            }
            // A Firebird parameter takes the column's type, which would round the constant.
            QString p = Param(Variant(v));
            if (kind_ == skInterBase) p = QLatin1String("CAST(") + p + QLatin1String(" AS DOUBLE PRECISION)");
            Guarded(col, negated, col + opText + p);
            return;
        }
        case ValueClass::Date: {
            const double v = e_.ConvertFor(index, ValueClass::Date).number;
            // A Firebird parameter takes its column's type: against a DATE column a moment
            // with a time would lose the time, and "D < '31.01.2020 12:00'" the day itself.
            QString p = Param(Variant(TDateTime(v)));
            if (kind_ == skInterBase && v != std::floor(v)) p = QLatin1String("CAST(") + p + QLatin1String(" AS TIMESTAMP)");
            Guarded(col, negated, col + opText + p);
            return;
        }
        case ValueClass::Boolean: {
            const bool v = e_.ConvertFor(index, ValueClass::Boolean).flag;
            Guarded(col, negated, col + opText + Param(Variant(v)));
            return;
        }
        default: return;
        }
    }

private:
    // AND binds closer than OR, so only an OR below an AND needs brackets.
    void Operand(int index, bool negated)
    {
        // The tree keeps no brackets, so they are worked out again from the kinds of nodes: "(A =
        // 1 OR B = 2) AND C = 3" gets them back around the OR.
        const bool wrap = e_.nodes_[static_cast<size_t>(index)].kind == TFilterNodeKind::Or;
        if (wrap) out_.condition += u'(';
        Write(index, negated);
        if (wrap) out_.condition += u')';
    }

    // With a null column the guarded test is false instead of unknown. NOT (A = 5) is written as
    // NOT ((A IS NOT NULL AND A = :p1)) for the prefix p, and so passes the null as Eval does.
    void Guarded(const QString& col, bool guard, const QString& test)
    {
        if (guard) out_.condition += u'(' + col + QLatin1String(" IS NOT NULL AND ") + test + u')';
        else out_.condition += test;
    }

    // Stores a value and returns its marker. Positional markers are matched by order alone, so the
    // calls must be made in the order in which the markers stand in the condition.
    QString Param(Variant value)
    {
        // Numbered from 1 by what is already stored, so the name must be made before the value is
        // appended.
        const QString name = prefix_ + QString::number(out_.params.size() + 1);
        out_.params.append({name, std::move(value)});
        return positional_ ? QStringLiteral("?") : u':' + name;
    }

    QString LikePattern(QStringView prefix) const
    {
        QString r;
        r.reserve(prefix.size() + 2);
        // In the LIKE of SQL Server and Sybase "[" opens a set of characters; elsewhere it stands
        // for itself and is left alone.
        const bool brackets = kind_ == skMSSQL || kind_ == skSybase;
        for (QChar c : prefix) {
            // The escape character is escaped as well, or a backslash in the text would swallow
            // the character after it.
            if (c == u'\\' || c == u'%' || c == u'_' || (brackets && c == u'[')) r += u'\\';
            r += c;
        }
        r += u'%';
        return r;
    }

    QString Column(const TFilterNode& n) const
    {
        if (!forSql_) return n.field;
        if (!IsSqlIdentifier(n.field))
            Fail(EFilterError::frSqlName, Msg::SqlName, n.fieldFirst, n.field, n.field);
        // A plain name such as Amount goes in as written, while DATE is quoted because it is in
        // the list of reserved words.
        return NeedsNoQuotes(n.field) ? n.field : SqlIdentifier(n.field, kind_);
    }

    const TFilterExpr& e_;
    TServerKind kind_;
    const TFilterFieldType& fieldType_;
    const QString& prefix_;
    TFilterSql& out_;
    bool forSql_;
    bool positional_ = false;
};

TFilterSql TFilterExpr::ToSql(TServerKind kind, const TFilterFieldType& fieldType,
                              const QString& paramPrefix) const
{
    TFilterSql out;
    // An empty filter gives an empty condition without parameters, so the caller must not put a
    // WHERE in front of it unseen.
    if (root_ < 0) return out;
    TFilterSqlWriter(*this, kind, fieldType, paramPrefix, out, true).Write(root_, false);
    return out;
}

// The walk of TFilterSqlWriter::Write without writing anything: the same nodes in the same
// order, so the same first error, and the constants converted where it converts them.
void TFilterExpr::CheckNode(int index, const TFilterFieldType& fieldType) const
{
    const TFilterNode& n = nodes_[static_cast<size_t>(index)];
    switch (n.kind) {
    case TFilterNodeKind::Not: CheckNode(n.left, fieldType); return;
    case TFilterNodeKind::And:
    case TFilterNodeKind::Or:
        // Both sides are visited whatever they would give on a record, so an error on the right
        // shows up before the first record is read.
        CheckNode(n.left, fieldType);
        CheckNode(n.right, fieldType);
        return;
    default: break;
    }
    TVarType type = varEmpty;
    if (!fieldType(n.field, type)) Fail(EFilterError::frFieldNotFound, Msg::FieldNotFound, n.fieldFirst, n.field, n.field);
    const ValueClass cls = ClassOf(type);
    if (cls == ValueClass::None || cls == ValueClass::Other)
        Fail(EFilterError::frFieldType, Msg::NotComparable, n.fieldFirst, n.field, n.field);
    switch (n.kind) {
    case TFilterNodeKind::IsNull:
    case TFilterNodeKind::NotNull: return;
    case TFilterNodeKind::Boolean:
        if (cls != ValueClass::Boolean) Fail(EFilterError::frFieldType, Msg::NotBoolean, n.fieldFirst, n.field, n.field);
        return;
    default: break;
    }
    switch (cls) {
    case ValueClass::Text:
        // This cannot fail; it only prepares the upper-cased constant for later comparisons.
        if (IgnoresCase(n)) ConvertFor(index, ValueClass::Text);
        return;
    case ValueClass::Number:
    case ValueClass::Date:
    // A constant that does not fit the field's type raises its error here, and one that does is
    // ready for the records.
    case ValueClass::Boolean: ConvertFor(index, cls); return;
    default: return;
    }
}

void TFilterExpr::Check(const TFilterFieldType& fieldType) const
{
    if (root_ < 0) return;
    CheckNode(root_, fieldType);
}

// ---- data sets ----

namespace {

Variant FromFieldValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: return Variant(v.toString());
    case QMetaType::Int: return Variant(v.toInt());
    case QMetaType::Bool: return Variant(v.toBool());
    case QMetaType::Double:
    case QMetaType::Float: return Variant(v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double d = v.toDouble();
        // Whole numbers within an int's range stay ints, larger ones become doubles. A double
        // holds whole numbers exactly only up to 2 to the power of 53, so greater neighbours may
        // compare equal.
        return d >= -2147483648.0 && d <= 2147483647.0 ? Variant(v.toInt()) : Variant(d);
    }
    case QMetaType::QDate: return Variant(FromQDate(v.toDate()));
    case QMetaType::QDateTime: return Variant(FromQDateTime(v.toDateTime()));
    case QMetaType::QTime:
        // A time is the fraction of a day: 18:00 gives 0.75.
        return Variant(TDateTime(double(v.toTime().msecsSinceStartOfDay()) / MSecsPerDay));
    // Other types become an error value, which Eval reports as not comparable.
    default: return Variant::Error(0);
    }
}

}  // namespace

// Gives the type whose class the field's values have when records are judged. The two must agree,
// or Check would accept what Matches refuses. Calculated fields and types not listed, blobs among
// them, count as not comparable.
TVarType FilterType(const TField& field)
{
    if (field.Calculated()) return varError;
    switch (field.DataType()) {
    case ftString: return varString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return varInteger;
    // As a double type a large integer is still a number, but the SQL writer binds its constants
    // as doubles, not as ints.
    case ftLargeint:
    case ftFloat:
    case ftBCD: return varDouble;
    case ftCurrency: return varCurrency;
    case ftBoolean: return varBoolean;
    case ftDate:
    case ftTime:
    case ftDateTime: return varDate;
    default: return varError;
    }
}

namespace {

// Joins an expression to a data set: one function answers for the types of its fields, another for
// the values of the current record.
class TDataSetFilter : public TRecordFilter {
public:
    TDataSetFilter(const QString& text, int options) : expr_(text, options) {}
    explicit TDataSetFilter(TFilterExpr expr) : expr_(std::move(expr)) {}

    const TFilterExpr& Expr() const { return expr_; }

    void Check(const TDataSet& dataSet) const
    {
        expr_.Check([&dataSet](const QString& name, TVarType& type) {
            const TField* f = dataSet.FindField(name);
            if (!f) return false;
            type = FilterType(*f);
            return true;
        });
    }

    bool Matches(TDataSet& dataSet) const override
    {
        return expr_.Matches([&dataSet](const QString& name, Variant& value) {
            const TField* f = dataSet.FindField(name);
            if (!f) return false;
            // A number field's stored number is read as it stands: it compares as the value
            // the general conversion gives (a whole number or a double, both numbers here).
            // A driver may store a null as a null of the column's type, which holds 0: only a
            // 0 may be a null.
            double number = 0;
            // Comes first, so a calculated field is refused without reading its value.
            if (f->Calculated()) value = Variant::Error(0);
            else if (f->StoredNumber(number)) value = number == 0 && f->IsNull() ? Variant::Null() : Variant(number);
            else if (f->IsNull()) value = Variant::Null();
            else value = FromFieldValue(f->Value());
            return true;
        });
    }

private:
    TFilterExpr expr_;
};

}  // namespace

void RegisterFilterExpr()
{
    SetFilterParser([](const QString& text, int options, TDataSet& dataSet) {
        // The filter parsed last on this thread: one set again for the next document differs
        // from it in its numbers only, and is made from it without parsing.
        static thread_local std::optional<TFilterExpr> last;
        std::unique_ptr<TDataSetFilter> filter;
        // The options must match because TakeNumbersOf keeps those of the old expression, and they
        // decide how the text is read.
        if (last && last->Options() == options) {
            // Works on a copy: the new filter needs an expression of its own, apart from the one
            // remembered.
            TFilterExpr like = *last;
            if (like.TakeNumbersOf(text)) filter = std::make_unique<TDataSetFilter>(std::move(like));
        }
        if (!filter) filter = std::make_unique<TDataSetFilter>(text, options);
        // A data set without fields cannot be checked yet; wrong names then come up when a record
        // is judged.
        if (dataSet.Fields().Count() > 0) filter->Check(dataSet);
        // Stored only after parsing and checking went well, so a faulty text does not replace the
        // last good one. The copy takes along the constants converted by Check.
        last = filter->Expr();
        return std::unique_ptr<TRecordFilter>(std::move(filter));
    });
}

// Judges the current record once. The text is parsed anew at each call, so for a run of records a
// filter that is kept costs less.
bool RecordMatchesFilter(TDataSet& dataSet, const QString& text, TFilterOptions options)
{
    TDataSetFilter filter(text, options);
    if (dataSet.Fields().Count() > 0) filter.Check(dataSet);
    return filter.Matches(dataSet);
}

namespace {

// Whether the server judges the comparison of `node` on `field` as fetched records are
// judged (see ExactFilterSql).
bool ServerJudgesAlike(const TFilterNode& node, const TField& field, TFilterOptions options, TServerKind kind)
{
    if (field.FieldKind() != fkData) return false;
    // The name goes into the statement as written: it must name the column on every server.
    const QString& name = field.FieldName();
    // Either the spelling is exactly that of the field, or the field's name is wholly in upper
    // case and may stand unquoted. A filter on amount is accepted for a field AMOUNT, but not for
    // a field Amount.
    if (node.field != name && !(NeedsNoQuotes(node.field) && name == name.toUpper() &&
                                node.field.compare(name, Qt::CaseInsensitive) == 0))
        return false;
    const bool firebird = kind == skInterBase;
    switch (field.DataType()) {
    case ftString:
        // Tests for null do not depend on how a server compares texts.
        if (node.kind != TFilterNodeKind::Compare) return true;
        if (firebird) return false;
        if (node.op == TFilterOp::Eq || node.op == TFilterOp::Ne) return !(options & foCaseInsensitive);
        // SQLite orders texts by code points, the program by UTF-16 units: the two orders part
        // only where a constant holds a unit from the surrogates up.
        return std::none_of(node.constant.begin(), node.constant.end(), [](QChar c) { return c.unicode() >= 0xD800; });
    case ftSmallint:
    case ftWord: {
        if (node.kind != TFilterNodeKind::Compare || !firebird) return true;
        // A Firebird parameter takes its column's type: a constant beyond it would not bind.
        double v = 0;
        // A constant that is not a number gives false as well; the filter is then left to the
        // program.
        return TryStrToFloat(node.constant, v) && v >= -32768 && v <= 32767;
    }
    case ftInteger:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency: return true;
    case ftBoolean: return node.kind != TFilterNodeKind::Compare || node.op == TFilterOp::Eq || node.op == TFilterOp::Ne;
    case ftDate:
    case ftDateTime: return true;
    // Types not listed, among them large integers, BCD numbers and times, are left to the program.
    default: return false;
    }
}

}  // namespace

QVariant FilterBoundValue(const Variant& value, TServerKind kind)
{
    if (value.VType() != varDate) return FromVariant(value);
    // A day is compared as the columns hold it: on SQLite the stored text of a day or of a
    // moment, on Firebird a date where it has no time.
    const TDateTime d = value.AsDateTime();
    if (kind == skLocal) return ToStoredValue(ToQDateTime(d), ftDateTime, skLocal);
    // A date without a time, such as 43861.0, is bound as a day; 43861.5 keeps its time.
    if (double(d) == std::floor(double(d))) return ToQDate(d);
    return ToQDateTime(d);
}

// Returns true when the server can judge the whole filter; the condition then holds "?" markers
// and `binds` their values in the same order. An empty filter gives true with an empty condition.
// On false the caller has to filter the records itself.
bool ExactFilterSql(const TDataSet& dataSet, const QString& text, TFilterOptions options, TServerKind kind,
                    QString& condition, std::vector<QVariant>& binds)
{
    condition.clear();
    try {
        const TFilterExpr expr(text, options);
        if (expr.IsEmpty()) return true;
        // The nodes lie in one flat list, so no walk of the tree is needed. A single comparison
        // the server would judge differently rules out the whole filter.
        for (const TFilterNode& node : expr.Nodes()) {
            if (node.kind == TFilterNodeKind::Not || node.kind == TFilterNodeKind::And || node.kind == TFilterNodeKind::Or)
                continue;
            const TField* field = dataSet.FindField(node.field);
            if (!field || !ServerJudgesAlike(node, *field, options, kind)) return false;
        }
        TFilterSql sql;
        // A named variable, because the writer keeps a reference to it; a temporary would be gone
        // before Write runs. The same holds for `prefix` below.
        const TFilterFieldType fieldType = [&dataSet](const QString& name, TVarType& type) {
            const TField* f = dataSet.FindField(name);
            if (!f) return false;
            type = FilterType(*f);
            return true;
        };
        const QString prefix;
        TFilterSqlWriter writer(expr, kind, fieldType, prefix, sql, true);
        writer.SetPositional(true);
        writer.Write(expr.Root(), false);
        // The values are added behind those already in `binds`, and only after the writer has
        // finished, so a filter refused earlier leaves the list as it was.
        for (const auto& param : sql.params) binds.push_back(FilterBoundValue(param.second, kind));
        condition = sql.condition;
        return true;
    } catch (const EFilterError&) {
        // A faulty text counts as one the server cannot judge, and its error is not passed on from
        // here.
        condition.clear();
        return false;
    }
}

namespace {
// Data sets read their filter texts through this parser from the program's start.
const bool g_filterRegistered = (RegisterFilterExpr(), true);
}  // namespace
