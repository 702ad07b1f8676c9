#pragma once
// The tokens of a procedure text: the keyword table, the token, the token list, the scanner
// of one token and the loading pass that cuts the lines of a procedure into tokens with their
// line numbers. Names of keywords, global functions and classes are resolved here, once.

#include "scripting/engine_containers.h"
#include "scripting/xvar.h"

#include <QStringList>
#include <QStringView>

#include <memory>

class TFunction;
class TVariable;
class TClsHandle;

// Token codes.
enum LexCode : quint8 {
    lcEol = 0,
    lcNumber = 2,
    lcName = 3,
    lcFunction = 4,
    lcVariable = 5,
    lcProperty = 6,
    lcClass = 7,
    lcFor = 8,
    lcTo = 9,
    lcDownTo = 10,
    lcStep = 11,
    lcNext = 12,
    lcWhile = 13,
    lcWend = 14,
    lcDo = 15,
    lcLoop = 16,
    lcUntil = 17,
    lcIf = 18,
    lcThen = 19,
    lcElse = 20,
    lcEnd = 21,
    lcSelect = 22,
    lcCase = 23,
    lcIs = 24,
    lcDefault = 25,
    lcUse = 26,
    lcComma = 28,
    lcSemicolon = 29,
    lcString = 30,
    lcLParen = 31,
    lcRParen = 32,
    lcBracket = 33,
    lcLess = 34,
    lcLessEqual = 35,
    lcEqual = 36,
    lcNotEqual = 37,
    lcGreater = 38,
    lcGreaterEqual = 39,
    lcPlus = 40,
    lcMinus = 41,
    lcMul = 42,
    lcDiv = 43,
    lcMod = 44,
    lcPow = 45,
    lcNot = 46,
    lcAnd = 47,
    lcOr = 48,
    lcXor = 49,
    lcExist = 50,
    lcEndOfText = 51,
};

// The 24 keywords by name (any case) to their codes; 0 for any other name.
class TKeyWordList : public T_StrHashTable<int> {
public:
    TKeyWordList();
};

class LexElem;
using LexList = T_List<T_HRef<LexElem>>;

// One token. Function, variable and class tokens hold what they name; a bracket token owns
// the tokens of its inner text (none when that text does not scan).
class LexElem {
public:
    quint8 Code = lcEol;
    xVar Value;
    int Line = 0;
    T_HRef<TFunction> Function;
    T_HRef<TVariable> Variable;
    T_HRef<TClsHandle> Class;
    std::unique_ptr<LexList> Inner;
};

// Scans one token from a 0-based position, which it leaves after the token. The position is
// at most the length of the text; past the last character is the end of the text.
T_HRef<LexElem> ScanLexElem(QStringView text, qsizetype& pos, int line);
// The same into a token given, whatever it held before.
void ScanLexElem(QStringView text, qsizetype& pos, int line, LexElem& lex);

// Cuts the lines into tokens. The line-start table gets, for each line, the number of
// characters of the joined text before it, and 2147483647 after the last line. On a
// scanning error the tokens scanned so far stay in the list and the error goes on.
void LoadLexems(const QStringList& lines, LexList& tokens, T_Array<int>& lineStarts);
// A copy of the tokens that shares nothing a run may change: each token and each bracket's
// inner list is new; what a token names (function, class) is shared.
void CopyLexems(const LexList& from, LexList& to);
// Puts a copy CopyLexems made of `from` back as it was made, in place: the codes and what
// the names are bound to are taken again from `from`, what a run bound is let go. False when
// the copy is not of that shape: it is not to be used again then.
bool ResetLexems(const LexList& from, LexList& copy);
