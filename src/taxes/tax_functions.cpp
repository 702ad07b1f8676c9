#include "taxes/tax_functions.h"

#include "common/rounding.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "taxes/nalog.h"

#include <cmath>

namespace {

QString W(const char16_t* text) { return QString::fromUtf16(text); }

// The engine's calculation for a call; position is the tax's index, -1 for a blank scheme
// code (the result is then 0).
struct TCall {
    std::unique_ptr<TNalog> Engine;
    int Position = -1;
};

// A tax formula that calls the tax functions for its own scheme would calculate itself for
// ever: calls nested this deep are refused as a cycle.
constexpr int kMaxNesting = 8;
thread_local int gNesting = 0;
struct TNestingGuard {
    TNestingGuard()
    {
        if (gNesting >= kMaxNesting) throw Exception(W(NalogMsg::Cycle));
        ++gNesting;
    }
    ~TNestingGuard() { --gNesting; }
};

// The text of a text argument, without a copy where the value holds one.
const QString& TextArg(const Calc_Value& value, QString& keep)
{
    if (value.Value().Value().IsString()) return value.Value().Value().StringRef();
    keep = value.AsString();
    return keep;
}

// A code of nothing but white space (as trimming finds it) asks for no scheme.
bool BlankCode(const QString& code)
{
    for (const QChar c : code)
        if (!c.isSpace()) return false;
    return true;
}

// The kept code is the code asked for: a formula asking row after row passes the same shared
// text, found at once; an equal text is kept in its place, to be found at once next time.
bool AdoptEqualCode(QString& kept, const QString& code)
{
    if (kept != code) return false;
    kept = code;
    return true;
}
inline bool SameCode(QString& kept, const QString& code)
{
    if (kept.size() != code.size()) return false;
    return kept.constData() == code.constData() || AdoptEqualCode(kept, code);
}

// The last scheme and tax asked for on the thread, for the formula that asks again row
// after row: the scheme's index in the book, and the tax of a scheme of percent taxes
// alone (null when the scheme has others or no tax of that code).
struct TLastAsked {
    quint64 Book = 0;  // the reading's serial
    QString Scheme, Tax;
    int Index = -1;
    bool TaxLooked = false;
    const TNalRec* PercentTax = nullptr;
};

// A scheme of percent taxes alone gives its results without an engine: the main result
// of the tax (the reverse flag being false), from the sum with tax for the sign "+" and from
// the sum without tax otherwise. False when the engine must answer (formulas, a zero divisor).
bool FastPercent(const TTaxBookCache& book, const TNalRec* tax, const TNalSxema& s, TEvCallArgs& a, bool perc,
                 double& result)
{
    if (!tax) return false;
    if (perc) {
        result = a.Arg(1).AsDouble() == 0 ? 0.0 : tax->PROC1;
        return true;
    }
    QString keep;
    const QString& sign = TextArg(a.Arg(6), keep);
    if (sign.size() == 1 && sign.front() == u'+') {
        const double base = s.Proc1Sum + 100;
        if (base == 0) return false;
        result = RoundTo(tax->PROC1 * a.Arg(3).AsDouble() / base, book.TaxDigits);
    } else {
        result = RoundTo(tax->PROC1 * a.Arg(2).AsDouble() * 0.01, book.TaxDigits);
    }
    return std::isfinite(result);
}

TCall Run(TEvCallArgs& a, bool perc, double* fast)
{
    TNestingGuard guard;
    TCall call;
    const TTaxBookCache* book = &CachedTaxBookRef();
    QString keepScheme, keepTax;
    const QString& scheme = TextArg(a.Arg(5), keepScheme);
    if (BlankCode(scheme)) return call;
    const QString& tax = TextArg(a.Arg(0), keepTax);
    thread_local TLastAsked last;
    if (last.Book != book->Serial || !SameCode(last.Scheme, scheme)) {
        // An unknown scheme or tax is named in the formula's error, never a silent 0.
        const auto it = book->ByCode.find(scheme);
        if (it == book->ByCode.end()) throw Exception(W(NalogMsg::SchemeNotFound).arg(scheme.trimmed()));
        last.Book = book->Serial;
        last.Scheme = scheme;
        last.Index = it->second;
        last.TaxLooked = false;
    }
    const int index = last.Index;
    if (fast) {
        if (!last.TaxLooked || !SameCode(last.Tax, tax)) {
            last.Tax = tax;
            last.TaxLooked = true;
            last.PercentTax = nullptr;
            if (book->PercentOnly[static_cast<std::size_t>(index)]) {
                const TNalSxema* s = book->Schemes.Items(index);
                for (int j = 0; j < s->Taxes.Count() && !last.PercentTax; ++j)
                    if (s->Taxes.Items(j)->COD == tax) last.PercentTax = s->Taxes.Items(j);
            }
        }
        if (FastPercent(*book, last.PercentTax, *book->Schemes.Items(index), a, perc, *fast)) {
            call.Position = -2;
            return call;
        }
    }
    call.Engine = std::make_unique<TNalog>(nullptr, true);
    call.Engine->Caller = a.Evaluator;
    const int at = call.Engine->FindTax(scheme, tax);
    if (at == 0) throw Exception(W(NalogMsg::TaxNotFound).arg(scheme.trimmed(), tax.trimmed()));
    call.Engine->CalcForFunction(scheme, a.Arg(1).AsDouble(), a.Arg(2).AsDouble(), a.Arg(3).AsDouble(),
                                 a.Arg(6).AsString());
    // The tax's place in the per-tax lists (load order).
    call.Position = static_cast<int>(call.Engine->LoadCodes.indexOf(tax.trimmed()));
    return call;
}

}  // namespace

Calc_Value TaxFuncGetNds(TEvCallArgs& args)
{
    double fast = 0;
    TCall call = Run(args, false, &fast);
    if (call.Position == -2) return Calc_Value(Number_Value(fast));
    if (call.Position < 0) return Calc_Value(Number_Value(0.0));
    return Calc_Value(Number_Value(call.Engine->Results[static_cast<std::size_t>(call.Position)]));
}

Calc_Value TaxFuncGetPerc(TEvCallArgs& args)
{
    double fast = 0;
    TCall call = Run(args, true, &fast);
    if (call.Position == -2) return Calc_Value(Number_Value(fast));
    if (call.Position < 0 || args.Arg(1).AsDouble() == 0) return Calc_Value(Number_Value(0.0));
    const std::size_t i = static_cast<std::size_t>(call.Position);
    if (call.Engine->HasFormula(call.Position)) {
        const double base = args.Arg(2).AsDouble();
        return Calc_Value(Number_Value(base == 0 ? 0.0 : RoundTo(call.Engine->Results[i] * 100 / base, 1)));
    }
    return Calc_Value(Number_Value(call.Engine->Proc1[i]));
}

void RegisterTaxFunctions()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto ids = std::make_unique<TEvIdsBF>(QStringLiteral("nalList"), QStringLiteral("Функции налогов"));
    const TEvGroup group(4, QStringLiteral("Расчет налогов"));
    auto nds = std::make_unique<TEvIdMem>(QStringLiteral("get_nds"), QStringLiteral("извлечь_ндс"), evtNumber,
                                          &TaxFuncGetNds, QStringLiteral("Извлечение из суммы указанного налога"),
                                          group);
    auto perc = std::make_unique<TEvIdMem>(QStringLiteral("get_perc"), QStringLiteral("извлечь_проц"), evtNumber,
                                           &TaxFuncGetPerc, QStringLiteral("Извлечение процента указанного налога"),
                                           group);
    const quint8 types[] = {evtString, evtNumber, evtNumber, evtNumber, evtNumber, evtString, evtString};
    for (int i = 0; i < 7; ++i) {
        nds->AddArg(TEvCallArg(types[i], i == 4 ? TEvCallArg::MayOmit : 0));
        perc->AddArg(TEvCallArg(types[i], 0));
    }
    // Both only read their arguments.
    nds->SetReadsArgsOnly(true);
    perc->SetReadsArgsOnly(true);
    ids->AddId(std::move(nds));
    ids->AddId(std::move(perc));
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}

namespace {
const bool kTaxFunctionsRegistered = (RegisterTaxFunctions(), true);
}
