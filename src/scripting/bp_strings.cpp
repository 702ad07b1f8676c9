// The string functions of the language: Char, Str, StrToInt, Upper, Lower, Trim, LTrim,
// RTrim, SubString, Pos, Left and Right. Positions count from 1; out-of-range positions and
// counts give shorter or empty texts, never an error. Each reads its arguments last first.

#include "platform/base/cp1251.h"
#include "platform/base/sysutils.h"
#include "scripting/bp_man.h"
#include "scripting/func_error.h"

#include <limits>

namespace {

QString TextArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsString(); }
qint32 IntArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsInteger(); }

bool IsBlankCode(QChar c) { return c.unicode() <= 32; }

// The piece of the text from `start` with `count` characters, by the rules of SubString.
QString Piece(const QString& text, qint64 start, qint64 count)
{
    if (text.isEmpty()) return {};
    if (start < 1) start = 1;
    if (start > text.size()) return {};
    if (count < 0) return {};
    const qint64 left = text.size() - start + 1;
    return text.mid(qsizetype(start - 1), qsizetype(std::min(count, left)));
}

class Get_Char : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const char byte = char(quint8(IntArg(args, 0) & 0xFF));
        result = FromCp1251(&byte, 1);
    }
};

class Get_Str : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override { result = TextArg(args, 0); }
};

class Get_StrToInt : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        QString text = TextArg(args, 0);
        // "x" and "X" alone mark hexadecimal digits as "$" does.
        qsizetype i = 0;
        while (i < text.size() && text[i] == u' ') ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
        if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) text[i] = u'$';
        int whole = 0;
        if (TryStrToInt(text, whole)) {
            result = xVar(whole);
            return;
        }
        double real = 0;
        if (TryStrToFloat(TextArg(args, 0), real)) {
            result = xVar(real);
            return;
        }
        throw FuncParamError(-1);
    }
};

class Get_Upper : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override { result = TextArg(args, 0).toUpper(); }
};

class Get_Lower : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override { result = TextArg(args, 0).toLower(); }
};

template <bool Left, bool Right>
class Get_TrimSides : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const QString text = TextArg(args, 0);
        qsizetype first = 0, last = text.size();
        if (Left)
            while (first < last && IsBlankCode(text[first])) ++first;
        if (Right)
            while (last > first && IsBlankCode(text[last - 1])) --last;
        result = text.mid(first, last - first);
    }
};

class Get_SubString : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        if (args.Count() != 2 && args.Count() != 3) throw FuncParamError(-1);
        const qint64 count = args.Count() == 3 ? IntArg(args, 2) : std::numeric_limits<qint32>::max();
        const qint64 start = IntArg(args, 1);
        result = Piece(TextArg(args, 0), start, count);
    }
};

class Get_Pos : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const QString part = TextArg(args, 1);
        const QString text = TextArg(args, 0);
        if (part.isEmpty() || text.isEmpty()) {
            result = xVar(0);
            return;
        }
        result = xVar(int(text.indexOf(part, 0, Qt::CaseSensitive) + 1));
    }
};

class Get_Left : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const qint64 n = IntArg(args, 1);
        result = Piece(TextArg(args, 0), 1, n);
    }
};

class Get_Right : public TFunction {
public:
    using TFunction::TFunction;
    void GetValue(TValueList& args, TClsObject*, xVar& result) override
    {
        const qint64 n = IntArg(args, 1);
        const QString text = TextArg(args, 0);
        result = Piece(text, qint64(text.size()) - n + 1, n);
    }
};

template <class F>
TFunction* Make(int count, const char16_t* description)
{
    return new F(count, QString::fromUtf16(description));
}

struct TStringBuiltIn {
    const char16_t* name;
    int count;
    const char16_t* description;
    TFunction* (*make)(int, const char16_t*);
};

// The family in its registration order.
const TStringBuiltIn kStringBuiltIns[] = {
    {u"Char", 1, u"Возвращает символ по ASCII-коду", Make<Get_Char>},
    {u"Str", 1, u"Преобразовывает параметр в строку", Make<Get_Str>},
    {u"StrToInt", 1, u"Преобразовывает строку в число", Make<Get_StrToInt>},
    {u"Upper", 1, u"Приводит строку к верхнему регистру", Make<Get_Upper>},
    {u"Lower", 1, u"Приводит строку к нижнему регистру", Make<Get_Lower>},
    {u"Trim", 1, u"Возвращает строку без побельных символов слева и справа", Make<Get_TrimSides<true, true>>},
    {u"LTrim", 1, u"Возвращает строку без побельных символов слева", Make<Get_TrimSides<true, false>>},
    {u"RTrim", 1, u"Возвращает строку без побельных символов справа", Make<Get_TrimSides<false, true>>},
    {u"SubString", -1, u"Возвращает подстроку", Make<Get_SubString>},
    {u"Pos", 2, u"Ищет подстроку в строке", Make<Get_Pos>},
    {u"Left", 2, u"", Make<Get_Left>},
    {u"Right", 2, u"", Make<Get_Right>},
};

}  // namespace

void RegisterBPStrings()
{
    for (const TStringBuiltIn& b : kStringBuiltIns)
        TClsObject::AddMethod(nullptr, QString::fromUtf16(b.name), b.make(b.count, b.description));
}
