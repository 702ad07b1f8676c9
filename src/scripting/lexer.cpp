/*
 * Cuts the text of a procedure into tokens. LoadLexems joins the lines and calls ScanLexElem until
 * the text is used up; that function looks at the first character and passes names, numbers,
 * strings and brackets to their own scanners, which move the shared position past what they took.
 * Names are looked up in the tables of BPMan() during the scan, so those must be filled
 * beforehand. CopyLexems makes a second list for a run to change, and ResetLexems puts that list
 * back to the state of its source.
 */
#include "scripting/lexer.h"

#include "scripting/bp_man.h"
#include "scripting/func_error.h"

#include <QLocale>

#include <limits>

namespace {

struct KeyWord {
    const char16_t* name;
    int code;
};
constexpr KeyWord kKeyWords[] = {
    {u"for", lcFor},       {u"to", lcTo},         {u"downto", lcDownTo}, {u"step", lcStep},
    {u"next", lcNext},     {u"while", lcWhile},   {u"wend", lcWend},     {u"do", lcDo},
    {u"loop", lcLoop},     {u"until", lcUntil},   {u"if", lcIf},         {u"then", lcThen},
    {u"else", lcElse},     {u"end", lcEnd},       {u"select", lcSelect}, {u"case", lcCase},
    {u"is", lcIs},         {u"default", lcDefault}, {u"use", lcUse},     {u"not", lcNot},
    {u"and", lcAnd},       {u"or", lcOr},         {u"xor", lcXor},       {u"exist", lcExist},
};

// The line feed is missing on purpose, because it is a token of its own; the carriage return
// counts as blank, so it never reaches the parser.
inline bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r'; }
inline bool IsLatin(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// The Cyrillic letters of the Windows-1251 page, Ё and ё among them.
inline bool IsCyrillic(char16_t c) { return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451; }
inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// The dot belongs to a name, so "a.b" is one token and not three.
inline bool IsNameChar(char16_t c)
{
    return IsLatin(c) || IsCyrillic(c) || IsDigit(c) || c == u'_' || c == u'@' || c == u'.';
}

// The order of lookups decides what a name means: keyword, function, class, then plain name.
// Keywords are tried only for names that begin with a Latin letter.
void ScanName(QStringView text, qsizetype& pos, LexElem& lex, bool latin)
{
    const qsizetype start = pos;
    const qsizetype n = text.size();
    while (pos < n && IsNameChar(text[pos].unicode())) ++pos;
    const QStringView name = text.mid(start, pos - start);
    TBPMan& man = BPMan();
    if (latin) {
        if (const int* code = man.KeyWords.Find(name)) {
            lex.Code = quint8(*code);
            return;
        }
    }
    // A table entry with an empty handle counts as not found, and the search goes on.
    if (const T_HRef<TFunction>* f = man.Functions.Find(name); f && *f) {
        lex.Code = lcFunction;
        lex.Function = *f;
        lex.Value = xVar(name.toString());
        return;
    }
    // The single letter M is never looked up as a class, so it stays a plain name unless a
    // function has it.
    const bool isM = name.size() == 1 && (name[0] == u'M' || name[0] == u'm');
    if (!isM) {
        if (const T_HRef<TClsHandle>* c = man.Classes.Find(name); c && *c) {
            lex.Code = lcClass;
            lex.Class = *c;
            return;
        }
    }
    lex.Code = lcName;
    lex.Value = xVar(name.toString());
}

void ScanNumber(QStringView text, qsizetype& pos, LexElem& lex)
{
    const qsizetype start = pos;
    const qsizetype n = text.size();
    while (pos < n) {
        const char16_t c = text[pos].unicode();
        // A sign belongs to the number only right after an e: "1e-5" is one token, while "1-5"
        // gives three.
        if (IsDigit(c) || c == u'.' || c == u'e' ||
            ((c == u'+' || c == u'-') && pos > start && text[pos - 1] == u'e'))
            ++pos;
        else
            break;
    }
    const QStringView number = text.mid(start, pos - start);
    lex.Code = lcNumber;
    // Up to nine digits are a whole number as they stand.
    if (!number.isEmpty() && number.size() <= 9) {
        int whole = 0;
        qsizetype i = 0;
        for (; i < number.size() && IsDigit(number[i].unicode()); ++i) whole = whole * 10 + (number[i].unicode() - u'0');
        if (i == number.size()) {
            lex.Value = xVar(whole);
            return;
        }
    }
    bool ok = false;
    const int i = number.toInt(&ok, 10);
    if (ok) {
        lex.Value = xVar(i);
        return;
    }
    // Numbers too large for an int end up here as well: 3000000000 becomes a double. The C locale
    // keeps the dot as the decimal sign on any system. Text such as "1.2.3" is collected whole and
    // fails here.
    const double d = QLocale::c().toDouble(number, &ok);
    if (!ok) throw FuncDigitConstError(lex.Line);
    lex.Value = xVar(d);
}

// Starts just after the opening quote. A line feed does not end the string, so it may span lines
// and keeps the number of the line it began on.
void ScanString(QStringView text, qsizetype& pos, LexElem& lex)
{
    const qsizetype n = text.size();
    QString value;
    qsizetype runStart = pos;
    for (;;) {
        if (pos >= n) throw FuncStrConstError(lex.Line);
        if (text[pos] == u'"') {
            value += text.mid(runStart, pos - runStart);
            ++pos;
            if (pos < n && text[pos] == u'"') {  // a doubled quote stands for one
                // The next run starts at the second quote, which puts that quote into the value:
                // "a""b" is read as the run a and then the run "b.
                runStart = pos;
                ++pos;
                continue;
            }
            break;
        }
        ++pos;
    }
    lex.Code = lcString;
    lex.Value = xVar(std::move(value));
}

// The bracket must close on its own line and cannot hold another one, so the scan of the inner
// text goes only one level deep.
void ScanBracket(QStringView text, qsizetype& pos, LexElem& lex)
{
    const qsizetype n = text.size();
    const qsizetype start = pos;
    while (pos < n && text[pos] != u']') {
        if (text[pos] == u'\n' || text[pos] == u'[')
            throw FuncError(ScriptMessage(ScriptMsg::BracketNotClosed), lex.Line);
        ++pos;
    }
    if (pos >= n) throw FuncError(ScriptMessage(ScriptMsg::BracketNotClosed), lex.Line);
    const QStringView inner = text.mid(start, pos - start);
    ++pos;
    lex.Code = lcBracket;
    lex.Value = xVar(inner.toString());
    // The inner text is scanned on its own; a text that does not scan leaves no inner list.
    auto list = std::make_unique<LexList>(8);
    try {
        qsizetype p = 0;
        while (p < inner.size()) list->Add(ScanLexElem(inner, p, lex.Line));
        // The list is handed over only when complete. After an error Inner stays null, while Value
        // still has the raw text.
        lex.Inner = std::move(list);
    } catch (const FuncError&) {
    }
}

}  // namespace

TKeyWordList::TKeyWordList()
{
    for (const auto& k : kKeyWords) Set(QString::fromUtf16(k.name), k.code);
}

void ScanLexElem(QStringView text, qsizetype& pos, int line, LexElem& lex)
{
    // Every field is cleared first, so a token can be reused without keeping a binding from its
    // last scan.
    lex.Code = lcEol;
    lex.Value = xVar();
    lex.Line = line;
    lex.Function.reset();
    lex.Variable.reset();
    lex.Class.reset();
    lex.Inner.reset();
    const qsizetype n = text.size();
    while (pos < n && IsBlank(text[pos].unicode())) ++pos;
    if (pos >= n) {
        lex.Code = lcEndOfText;
        return;
    }
    const char16_t c = text[pos].unicode();
    if (c == u'\n') {
        ++pos;
        lex.Code = lcEol;
        return;
    }
    if (IsLatin(c)) {
        ScanName(text, pos, lex, true);
        return;
    }
    if (IsCyrillic(c) || c == u'_' || c == u'@') {
        ScanName(text, pos, lex, false);
        return;
    }
    if (IsDigit(c) || c == u'.') {
        ScanNumber(text, pos, lex);
        return;
    }
    ++pos;
    switch (c) {
    case u'"': ScanString(text, pos, lex); break;
    // A comment takes its line feed along and gives a single end of line, just like an empty line.
    case u'\'':
        while (pos < n && text[pos] != u'\n') ++pos;
        if (pos < n) ++pos;
        lex.Code = lcEol;
        break;
    case u'[': ScanBracket(text, pos, lex); break;
    case u'(': lex.Code = lcLParen; break;
    case u')': lex.Code = lcRParen; break;
    case u',': lex.Code = lcComma; break;
    case u';': lex.Code = lcSemicolon; break;
    case u'=': lex.Code = lcEqual; break;
    case u'+': lex.Code = lcPlus; break;
    case u'-': lex.Code = lcMinus; break;
    case u'*': lex.Code = lcMul; break;
    case u'/': lex.Code = lcDiv; break;
    case u'%': lex.Code = lcMod; break;
    case u'^': lex.Code = lcPow; break;
    // The sign gives the same code as the word "and", as | does for "or", so the parser sees no
    // difference.
    case u'&': lex.Code = lcAnd; break;
    case u'|': lex.Code = lcOr; break;
    case u'<':
        if (pos < n && text[pos] == u'=') {
            ++pos;
            lex.Code = lcLessEqual;
        } else if (pos < n && text[pos] == u'>') {
            ++pos;
            lex.Code = lcNotEqual;
        } else {
            lex.Code = lcLess;
        }
        break;
    case u'>':
        if (pos < n && text[pos] == u'=') {
            ++pos;
            lex.Code = lcGreaterEqual;
        } else {
            lex.Code = lcGreater;
        }
        break;
    default: throw FuncSyntaxError(line);
    }
    return;
}

T_HRef<LexElem> ScanLexElem(QStringView text, qsizetype& pos, int line)
{
    auto lex = std::make_shared<LexElem>();
    ScanLexElem(text, pos, line, *lex);
    return lex;
}

// Every line gets a line feed, so the last token of a non-empty text is an end of line. A scan
// error leaves the tokens read so far in the list.
void LoadLexems(const QStringList& lines, LexList& tokens, T_Array<int>& lineStarts)
{
    QString text;
    qsizetype total = 0;
    for (const QString& l : lines) total += l.size() + 1;
    text.reserve(total);
    // Entry i holds the characters before line i (counted from 0); one more entry ends it.
    lineStarts = T_Array<int>(std::size_t(lines.size()) + 1);
    std::size_t index = 0;
    for (const QString& l : lines) {
        lineStarts[index++] = int(text.size());
        text += l;
        text += u'\n';
    }
    // This sentinel is greater than any position and stops the line search on the last line.
    lineStarts[index] = std::numeric_limits<int>::max();
    tokens.Clear();

    const QStringView view(text);
    qsizetype pos = 0;
    int line = 1;
    while (pos < view.size()) {
        // The line on which the next token starts: 1 plus the line feeds before it.
        while (lineStarts[std::size_t(line)] <= pos) ++line;
        tokens.Add(ScanLexElem(view, pos, line));
    }
}

// Tokens and inner lists are made anew, while functions, variables and classes stay shared with
// the source. The two lists must differ, since the target is cleared first.
void CopyLexems(const LexList& from, LexList& to)
{
    to.Clear();
    for (const T_HRef<LexElem>& token : from) {
        auto copy = std::make_shared<LexElem>();
        copy->Code = token->Code;
        copy->Value = token->Value;
        copy->Line = token->Line;
        copy->Function = token->Function;
        copy->Variable = token->Variable;
        copy->Class = token->Class;
        if (token->Inner) {
            copy->Inner = std::make_unique<LexList>(token->Inner->Count());
            CopyLexems(*token->Inner, *copy->Inner);
        }
        to.Add(std::move(copy));
    }
}

// Expects a copy made from the same list by CopyLexems, as only counts and inner lists are
// compared, not texts. On false the copy may be partly reset and should be made again.
bool ResetLexems(const LexList& from, LexList& copy)
{
    if (from.Count() != copy.Count()) return false;
    for (std::size_t i = 0; i < from.Count(); ++i) {
        const LexElem& o = *from[i];
        LexElem& c = *copy[i];
        // A run rewrites codes and what a name is bound to, never a token's text or line.
        c.Code = o.Code;
        if (c.Function != o.Function) c.Function = o.Function;
        if (c.Variable != o.Variable) c.Variable = o.Variable;
        if (c.Class != o.Class) c.Class = o.Class;
        if (!o.Inner != !c.Inner) return false;
        if (o.Inner && !ResetLexems(*o.Inner, *c.Inner)) return false;
    }
    return true;
}
