/*
 * Keeps the sum without tax (SUM_D), the sum with tax (SUM_DN) and the tax (SUM_NDS) of one group
 * of places in step when one of them is typed or looked up with F7. The exported actions check
 * their pointers and pass the sums to SumValidate or SumLookup. Both collect the group's values in
 * a TEngineCall, give the scheme formulas a TWorkingCopy to read, run the tax engine and hand its
 * results to WriteBack. Typing the tax or the excise takes a shorter path of plain arithmetic
 * without the engine.
 */
#include "documents/tax_sum_actions.h"

#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/message_boxes.h"
#include "common/rounding.h"
#include "common/valid_info.h"
#include "common/wait_window.h"
#include "documents/mas_edit_actions.h"
#include "documents/utility_actions.h"
#include "platform/base/currency.h"
#include "platform/os/export_table.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "taxes/nalog.h"

#include <cmath>
#include <optional>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
QString W(const char16_t* text) { return QString::fromUtf16(text); }

Currency C(double x) { return Currency::FromDouble(x); }
// A missing place counts as zero, so callers that must tell the two apart test the pointer
// themselves.
Currency C(const TMesto* place) { return place ? C(place->AsFloat()) : Currency(); }
// The threshold of sums and taxes, in ten-thousandths.
constexpr qint64 kZeroScaled = 50;
qint64 Abs(Currency c) { return c.Scaled < 0 ? -c.Scaled : c.Scaled; }
// The limit is 0.005: a sum of 0.004 (40 scaled) is zero, one of 0.005 (50 scaled) is not.
bool IsZero(Currency c) { return Abs(c) < kZeroScaled; }
TMValue Sum(Currency c) { return TMValue(c.ToDouble()); }

// The places of the edited place's group.
struct TGroupPlaces {
    TMasOb& Array;
    QString Group;
    TMesto* Find(const char* name) const { return Array.FindMesto(Group + u'@' + L(name)); }
    // COMM@COMM2, which only the group SUM uses.
    TMesto* Comment() const { return Group == u"SUM" ? Array.FindMesto(QStringLiteral("COMM@COMM2")) : nullptr; }
};

QString DefaultScheme() { return ReadTextParam(QStringLiteral("cfg_defNalSxm")).value_or(QString()); }
// An absent parameter counts as true. The setting matters only for a typed sum with tax whose
// group leaves the flag unset.
bool NpBackSetting() { return ReadBooleanParam(QStringLiteral("kfg_npback")).value_or(true); }

// G@NAL_BACK: 1 no, any other value but 0 yes; unset (absent, empty or 0) the caller's default.
bool BackwardFlag(const TMesto* back, bool unset)
{
    if (!back || !back->Value.Filled() || back->Value.AsString().trimmed().isEmpty()) return unset;
    const double v = back->AsFloat();
    if (v == 0) return unset;
    return v != 1;
}

QString SchemeOf(const TGroupPlaces& p)
{
    const TMesto* scheme = p.Find("NAL_SXEMA");
    return scheme ? scheme->Value.AsString().trimmed() : QString();
}
double RateOf(const TGroupPlaces& p)
{
    const TMesto* rate = p.Find("NDS");
    return rate ? rate->AsFloat() : 0;
}

// The document's values as the scheme formulas read them: the standard register's places
// filled from the document, with the sums of the calculation written in.
class TWorkingCopy {
public:
    // Only the standard places left empty take the document's values. Later Put calls change this
    // copy alone, so the document keeps its sums while the engine works.
    explicit TWorkingCopy(TMasOb& document)
    {
        copy_.AddStandardPlaces(QStringLiteral("REE"));
        copy_.FillEmptyFrom(document);
    }
    void Put(const char* name, Currency value) { copy_.SetValue(QStringLiteral("SUM@") + L(name), Sum(value)); }
    // A new identifier set over the copy; the engine takes it over.
    TEvIds* Ids() { return MasObToEvIds(copy_, true, 0, false, false, false).release(); }

private:
    TMasOb copy_;
};

// One calculation of the engine: the sums (unset when not determined), the edited quantity
// with its previous value, the scheme, the flag and the comment (unset: none).
struct TEngineCall {
    TMValue D, DN, Tax;
    qint32 Changed = 0;
    double Previous = 0;
    QString Scheme;
    bool Back = false;
    std::optional<TMValue> Note;

    // Scheme, flag and comment are both input and output, but are taken over only on success. The
    // sums are passed by address, so after a false result a caller must not use them. The copy is
    // read here, which means every Put has to come before Run.
    bool Run(bool dialog, TWorkingCopy& copy)
    {
        TMValue code(Scheme), back(Back);
        TMValue note = Note.value_or(TMValue());
        if (!TaxCalcEntry(dialog ? 1 : 0, &D, &DN, &Tax, Changed, TMValue(Previous), &code, &back, Note ? &note : nullptr,
                          copy.Ids()))
            return false;
        Scheme = code.AsString();
        Back = back.Filled() && back.AsBool();
        if (Note) Note = note;
        return true;
    }
};

// No value means the group has no comment place, and the engine then gets a null pointer; an empty
// comment is still passed as a value.
std::optional<TMValue> CommentOf(const TGroupPlaces& p)
{
    if (const TMesto* comment = p.Comment()) return TMValue(comment->Value.AsString());
    return std::nullopt;
}

// A number in the type of the place: integer places take whole numbers.
TMValue NumberFor(const TMesto& place, double value)
{
    if (place.Value.Type() == vtInteger) return TMValue(int(std::lround(value)));
    return TMValue(value);
}

// The engine's results into every place of the group but the edited one.
void WriteBack(const TGroupPlaces& p, const TMesto* edited, const TEngineCall& r)
{
    // The edited place is left out because its caller sets it, through info.Value or directly.
    // Places the group does not have are skipped.
    auto put = [edited](TMesto* place, const TMValue& value) {
        if (place && place != edited) place->SetValue(value);
    };
    put(p.Find("SUM_D"), TMValue(r.D.AsDouble()));
    put(p.Find("SUM_DN"), TMValue(r.DN.AsDouble()));
    put(p.Find("SUM_NDS"), TMValue(r.Tax.AsDouble()));
    if (r.Note) put(p.Comment(), TMValue(r.Note->AsString()));
    put(p.Find("NAL_SXEMA"), TMValue(r.Scheme));
    // The flag is written as 2 or 1, never 0, since BackwardFlag would read 0 as unset and fall
    // back to the default.
    if (TMesto* back = p.Find("NAL_BACK")) put(back, NumberFor(*back, r.Back ? 2 : 1));
    // The rate is worked out again from the results as a whole percent: a tax of 20 on 100 gives
    // 20. A sum without tax near zero leaves the rate alone, as it would be the divisor.
    const double without = r.D.AsDouble();
    if (TMesto* rate = p.Find("NDS"); rate && std::fabs(without) > kNoTaxSum)
        put(rate, NumberFor(*rate, RoundTo(r.Tax.AsDouble() * 100 / without, 0)));
}

// The validation of a typed sum without tax (withTax false) or with tax.
void SumValidate(TValidInfo& info, TMesto& place, TMasOb& array, bool withTax)
{
    // The general validation comes first and may refuse the value; nothing is calculated after a
    // refusal.
    MasEditValidImpl(info, place, array);
    if (!info.Apply) return;
    TWaitCursor wait;
    const TGroupPlaces p{array, place.Group};
    const Currency typed = C(info.Value.AsDouble());
    Currency old = C(info.OldValue.AsDouble());
    TMesto* taxPlace = p.Find("SUM_NDS");
    TMesto* other = p.Find(withTax ? "SUM_D" : "SUM_DN");
    Currency tax;
    // Without a tax place the tax is the difference of the two sums before the edit: an old sum
    // with tax of 120 beside 100 without gives 20. That is why the old value is used here and not
    // the typed one.
    if (taxPlace)
        tax = C(taxPlace);
    else if (other)
        tax = withTax ? old - C(other) : C(other) - old;

    // With goods rows in use the tax stays as it is and only the other sum moves: 150 typed with
    // tax and a tax of 20 give 130 without.
    if (GoodsSectionInUse(array)) {
        if (taxPlace && other) other->SetValue(Sum(withTax ? typed - tax : typed + tax));
        return;
    }
    QString scheme = SchemeOf(p);
    const double rate = RateOf(p);
    // The default scheme applies only when the group names neither a scheme nor a rate; a given
    // rate is left for the engine to recognise.
    if (scheme.isEmpty() && rate < kNoTaxSum) scheme = DefaultScheme().trimmed();
    // The engine is called when something tells how to tax the sum: a scheme, a rate, or an
    // earlier sum that already carried a tax. A typed zero does not reach it.
    const bool calculate =
        !IsZero(typed) && (!scheme.isEmpty() || rate >= kNoTaxSum || (!IsZero(old) && !IsZero(tax)));
    // An untaxed sum is the same with and without tax, so 100 typed in one place puts 100 in the
    // other, 0 in the tax and clears the comment.
    if (!calculate) {
        if (other) other->SetValue(Sum(typed));
        if (taxPlace) taxPlace->SetValue(TMValue(0.0));
        if (TMesto* comment = p.Comment()) comment->SetValue(TMValue(QString()));
        return;
    }

    TWorkingCopy copy(array);
    TEngineCall call;
    call.Back = BackwardFlag(p.Find("NAL_BACK"), withTax ? NpBackSetting() : false);
    // The copy's three sums must agree with each other: 120 typed with tax and a tax of 20 give
    // 100 without. A tax worked out from the rate below goes into the call only, not into the
    // copy.
    copy.Put("SUM_NDS", tax);
    copy.Put("SUM_D", withTax ? typed - tax : typed);
    copy.Put("SUM_DN", withTax ? typed : typed + tax);
    // Without a scheme the engine recognises one by the rate: it starts from the tax the rate
    // gives on the previous sum (the typed one when there was none).
    if (scheme.isEmpty() && IsZero(tax) && rate > kNoTaxSum) {
        // The substitute also reaches the engine as the previous value. At a rate of 20 the next
        // lines find the same tax of 20 from 120 with tax (120 * 20 / 120) and from 100 without
        // (100 * 20 * 0.01).
        if (IsZero(old)) old = typed;
        const double base = old.ToDouble();
        tax = C(withTax ? base * rate / (100 + rate) : base * rate * 0.01);
    }
    (withTax ? call.DN : call.D) = Sum(typed);
    call.Tax = Sum(tax);
    call.Changed = withTax ? 1 : 0;
    call.Previous = old.ToDouble();
    call.Scheme = scheme;
    call.Note = CommentOf(p);
    // When the engine gives no result the typed value is refused, and neither the other sum nor
    // the tax has been written yet.
    if (!call.Run(false, copy)) {
        info.Apply = false;
        return;
    }
    // The engine's own figure replaces the typed one, so the edited sum agrees with the places
    // WriteBack fills.
    info.Value = TMValue((withTax ? call.DN : call.D).AsDouble());
    WriteBack(p, &place, call);
}

// The numbers go to the engine as the changed quantity, and SumValidate passes the same 0 and 1
// directly, so they cannot be renumbered here alone.
enum TQuantity { qWithoutTax = 0, qWithTax = 1, qTax = 2 };

void Tell(const char16_t* text) { InfoBox(ApplicationTitle(), W(text)); }

// F7 on a sum or on the tax: the dialog "Расчет налогов" from the document's sums.
void SumLookup(TF7Info& info, TMesto& place, TMasOb& array, TQuantity quantity)
{
    // A hook that returns true ends the lookup before anything is read or changed.
    if (CallSumLookupHook(array)) return;
    if (quantity != qTax) {
        if (place.Control && place.Control->IsPlaceEdit()) {
            // The typed text is validated first; a refused one stays in the edit.
            if (place.Control->LeaveEditing()) return;
            info.Value = place.Control->EditValue();
        }
        // This test is for the two sums only. A zero tax may start the dialog; for it the switch
        // below checks the base sum instead.
        if (IsZero(C(info.Value.AsDouble()))) {
            Tell(quantity == qWithoutTax ? TaxSumText::NoSumWithoutTax : TaxSumText::NoSumWithTax);
            return;
        }
    }
    // Optional so that the wait cursor can end early, before a message or the dialog is shown.
    std::optional<TWaitCursor> wait(std::in_place);
    const TGroupPlaces p{array, place.Group};
    TWorkingCopy copy(array);
    TEngineCall call;
    call.Scheme = SchemeOf(p);
    const double rate = RateOf(p);
    // Of the three quantities only the tax falls back to the default scheme here; a sum without a
    // scheme starts from the rate, if there is one.
    if (quantity == qTax && call.Scheme.isEmpty() && rate < kNoTaxSum) call.Scheme = DefaultScheme().trimmed();
    call.Back = BackwardFlag(p.Find("NAL_BACK"), false);
    call.Note = CommentOf(p);
    call.Changed = quantity;
    TMesto* d = p.Find("SUM_D");
    TMesto* dn = p.Find("SUM_DN");
    TMesto* taxPlace = p.Find("SUM_NDS");
    const Currency value = C(info.Value.AsDouble());
    call.Previous = value.ToDouble();
    // The starting tax from the rate when the document names no scheme and holds no tax.
    auto fromRate = [&](Currency tax) { return call.Scheme.isEmpty() && IsZero(tax) && rate > kNoTaxSum; };
    switch (quantity) {
    case qWithoutTax: {
        // With no tax place the tax is taken from the two sums: 120 with tax less a value of 100
        // gives 20. If the other sum is missing too, it starts at zero.
        Currency tax = taxPlace ? C(taxPlace) : dn ? C(dn) - value : Currency();
        // The copy receives the tax as the document has it, before the rate is applied, and a
        // missing sum with tax is made from that same figure.
        copy.Put("SUM_NDS", tax);
        if (!dn) copy.Put("SUM_DN", value + tax);
        if (p.Find("NDS") && fromRate(tax)) tax = C(value.ToDouble() * rate * 0.01);
        call.D = Sum(value);
        call.Tax = Sum(tax);
        break;
    }
    case qWithTax: {
        Currency tax = taxPlace ? C(taxPlace) : d ? value - C(d) : Currency();
        copy.Put("SUM_NDS", tax);
        if (!d) copy.Put("SUM_D", value - tax);
        if (p.Find("NDS") && fromRate(tax)) tax = C(value.ToDouble() * rate / (100 + rate));
        call.DN = Sum(value);
        call.Tax = Sum(tax);
        break;
    }
    case qTax: {
        const Currency tax = value;
        // The sum without tax is the preferred base, and the sum with tax serves when the group
        // has no such place. With neither, the engine gets the tax alone.
        if (d) {
            const Currency without = C(d);
            if (IsZero(without)) {
                wait.reset();
                Tell(TaxSumText::NoSumWithoutTax);
                return;
            }
            if (!dn) copy.Put("SUM_DN", tax + without);
            // Here the rate's tax becomes the previous value while the tax itself stays as found:
            // 100 at a rate of 20 passes 20 as previous beside a zero tax.
            if (fromRate(tax)) call.Previous = C(without.ToDouble() * rate * 0.01).ToDouble();
            call.D = Sum(without);
        } else if (dn) {
            const Currency with = C(dn);
            if (IsZero(with)) {
                wait.reset();
                Tell(TaxSumText::NoSumWithTax);
                return;
            }
            copy.Put("SUM_D", with - tax);
            if (fromRate(tax)) call.Previous = C(with.ToDouble() * rate / (100 + rate)).ToDouble();
            call.DN = Sum(with);
        }
        call.Tax = Sum(tax);
        break;
    }
    }
    // The dialog is no time for the hourglass.
    wait.reset();
    // A false result leaves the info and the group's places as they were before the dialog.
    if (!call.Run(true, copy)) return;
    info.Apply = true;
    info.Value = TMValue((quantity == qWithoutTax ? call.D : quantity == qWithTax ? call.DN : call.Tax).AsDouble());
    // The place is set here because WriteBack skips the edited one.
    place.SetValue(info.Value);
    info.Action = f7aLeaveEditing;
    WriteBack(p, &place, call);
}

// Goods rows keep the sums: the tax and excise only keep their arithmetic without them.
bool HasGoodsControl(TMasOb& array)
{
    // Wider than GoodsSectionInUse: a goods control with no rows, or one that is not a grid, also
    // stops the tax and excise arithmetic.
    const TMesto* goods = array.FindMesto(QStringLiteral("GRIDS@MOVIES"));
    return goods && goods->Control;
}

}  // namespace

// Decides whether SumValidate keeps the tax or calls the engine. A grid not yet active counts as
// in use, since its rows cannot be looked at; an active one counts only when its data set is open
// and not empty.
bool GoodsSectionInUse(TMasOb& array)
{
    const TMesto* goods = array.FindMesto(QStringLiteral("GRIDS@MOVIES"));
    if (!goods || !goods->Control || !goods->Control->IsPlaceGrid()) return false;
    if (!goods->Control->GridActive()) return true;
    TDataSet* rows = goods->Control->GridDataSet();
    // Bof and Eof are true together only for a data set without rows.
    return rows && rows->Active() && !(rows->Bof() && rows->Eof());
}

void TSum_DValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) SumValidate(*info, *place, *array, false);
}

void TSum_DNValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) SumValidate(*info, *place, *array, true);
}

void TSum_DSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) SumLookup(*info, *place, *array, qWithoutTax);
}

void TSum_DNSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) SumLookup(*info, *place, *array, qWithTax);
}

void TSum_NDSSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) SumLookup(*info, *place, *array, qTax);
}

// The typed tax wins over the excise. A larger excise is cut down to it, then the sum with tax is
// rebuilt from the sum without: a tax of 20 on 100 gives 120, and an excise of 30 becomes 20.
void TSum_NDSValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    MasEditValidImpl(*info, *place, *array);
    if (!info->Apply || HasGoodsControl(*array)) return;
    const TGroupPlaces p{*array, place->Group};
    const Currency tax = C(info->Value.AsDouble());
    // Magnitudes are compared, so negative sums follow the same rule; a difference of up to 0.005
    // is let pass.
    if (TMesto* excise = p.Find("SUM_EXC"); excise && Abs(C(excise)) - Abs(tax) > kZeroScaled)
        excise->SetValue(Sum(tax));
    TMesto* d = p.Find("SUM_D");
    TMesto* dn = p.Find("SUM_DN");
    if (d && dn) dn->SetValue(Sum(tax + C(d)));
}

// The counterpart of the tax validation: here the excise wins, and a smaller tax is raised to it.
// An excise of 30 over a tax of 20 on 100 makes the tax 30 and the sum with tax 130. Without a tax
// place nothing is adjusted.
void TSum_excValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    MasEditValidImpl(*info, *place, *array);
    if (!info->Apply || HasGoodsControl(*array)) return;
    const TGroupPlaces p{*array, place->Group};
    TMesto* taxPlace = p.Find("SUM_NDS");
    if (!taxPlace) return;
    const Currency excise = C(info->Value.AsDouble());
    Currency tax = C(taxPlace);
    if (Abs(excise) - Abs(tax) > kZeroScaled) {
        taxPlace->SetValue(Sum(excise));
        tax = excise;
    }
    TMesto* d = p.Find("SUM_D");
    TMesto* dn = p.Find("SUM_DN");
    // Uses the tax after any raise, and rewrites the sum with tax only when it is off by more than
    // 0.005.
    if (d && dn && Abs(tax + C(d) - C(dn)) > kZeroScaled) dn->SetValue(Sum(tax + C(d)));
}

void TSumInitaction(const TFieldActionEnv&, void*, TMesto*, TMasOb*) {}

namespace {
// These objects are constructed during static initialisation and pair a name with a function. The
// compiler does not compare the two, so a name beside the wrong function of the same signature
// would still build.
const TExportRegistration regSumDValid("TSum_DValidaction", &TSum_DValidaction);
const TExportRegistration regSumDNValid("TSum_DNValidaction", &TSum_DNValidaction);
const TExportRegistration regSumDSpr("TSum_DSpraction", &TSum_DSpraction);
const TExportRegistration regSumDNSpr("TSum_DNSpraction", &TSum_DNSpraction);
const TExportRegistration regSumNDSSpr("TSum_NDSSpraction", &TSum_NDSSpraction);
const TExportRegistration regSumNDSValid("TSum_NDSValidaction", &TSum_NDSValidaction);
const TExportRegistration regSumExcValid("TSum_excValidaction", &TSum_excValidaction);
const TExportRegistration regSumInit("TSumInitaction", &TSumInitaction);
}  // namespace
