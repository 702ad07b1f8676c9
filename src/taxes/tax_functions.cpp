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

// A scheme of percent taxes alone gives its results without an engine: the main result
// of the tax (the reverse flag being false), from the sum with tax for the sign "+" and from
// the sum without tax otherwise. False when the engine must answer (formulas, a zero divisor).
bool FastPercent(const TTaxBookCache& book, int scheme, const QString& taxCode, TEvCallArgs& a, bool perc,
                 double& result)
{
    if (!book.PercentOnly[static_cast<std::size_t>(scheme)]) return false;
    const TNalSxema* s = book.Schemes.Items(scheme);
    const TNalRec* tax = nullptr;
    for (int j = 0; j < s->Taxes.Count() && !tax; ++j)
        if (s->Taxes.Items(j)->COD == taxCode) tax = s->Taxes.Items(j);
    if (!tax) return false;
    if (perc) {
        result = a.Arg(1).AsDouble() == 0 ? 0.0 : tax->PROC1;
        return true;
    }
    if (a.Arg(6).AsString() == QStringLiteral("+")) {
        const double base = s->Proc1Sum + 100;
        if (base == 0) return false;
        result = RoundTo(tax->PROC1 * a.Arg(3).AsDouble() / base, book.TaxDigits);
    } else {
        result = RoundTo(tax->PROC1 * a.Arg(2).AsDouble() * 0.01, book.TaxDigits);
    }
    return std::isfinite(result);
}

// The last scheme and tax asked for on the thread, for the formula that asks again row
// after row.
struct TLastAsked {
    const TTaxBookCache* Book = nullptr;
    QString Scheme, Tax;
    int Index = -1;
};

TCall Run(TEvCallArgs& a, bool perc, double* fast)
{
    TNestingGuard guard;
    TCall call;
    const TTaxBookCache* book = &CachedTaxBookRef();
    const QString scheme = a.Arg(5).AsString();
    if (scheme.trimmed().isEmpty()) return call;
    const QString tax = a.Arg(0).AsString();
    thread_local TLastAsked last;
    int index = -1;
    if (last.Book == book && last.Scheme == scheme) {
        index = last.Index;
    } else {
        // An unknown scheme or tax is named in the formula's error, never a silent 0.
        const auto it = book->ByCode.find(scheme);
        if (it == book->ByCode.end()) throw Exception(W(NalogMsg::SchemeNotFound).arg(scheme.trimmed()));
        index = it->second;
        last.Book = book;
        last.Scheme = scheme;
        last.Index = index;
    }
    if (fast && FastPercent(*book, index, tax, a, perc, *fast)) {
        call.Position = -2;
        return call;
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
    ids->AddId(std::move(nds));
    ids->AddId(std::move(perc));
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}

namespace {
const bool kTaxFunctionsRegistered = (RegisterTaxFunctions(), true);
}
