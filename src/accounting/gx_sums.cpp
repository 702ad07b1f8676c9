// The sums, currency and rate of a posting line: S_SUM in the local currency and S_SUM_V in
// the line's currency KOD, bound by the rate KURS, kept consistent while a line is edited, and
// carried into the line's analytics rows. Amounts are rounded to their decimals before they
// are written; tolerances and totals are compared in Currency, so they never drift.

#include "accounting/gx_class.h"
#include "accounting/gx_messages.h"
#include "common/app_exception.h"
#include "common/extended_tables.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "commondb/currency_rate.h"
#include "commondb/table_state.h"
#include "platform/base/currency.h"
#include "platform/db/field.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tableforms/mas_ob.h"

#include <cmath>
#include <cstdlib>

namespace {

// Ten-thousandths: a half-cent, and a rate's tolerance (0.00005 is below the fixed point's
// resolution, so rates are compared as doubles).
constexpr qint64 kSumTolerance = 50;
constexpr double kRateTolerance = 0.00005;

bool SumsDiffer(double a, double b)
{
    // Works on whole ten-thousandths: 100.00 and 100.005 differ by 50 and count as equal, while
    // 100.00 and 100.01 differ by 100 and do not.
    return std::llabs((Currency::FromDouble(a) - Currency::FromDouble(b)).Scaled) > kSumTolerance;
}
bool SumIsSet(double a) { return std::llabs(Currency::FromDouble(a).Scaled) > kSumTolerance; }
// A rate of 0.0001 counts as set; 0.00005 or less, of either sign, counts as none.
bool RateIsSet(double r) { return std::fabs(r) > kRateTolerance; }

// Gives the field's alias in capitals, which the handlers compare with their names; a field of
// another kind of data set gives an empty string, matching none of them.
QString Logical(const TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return QString();
    const TTblField& desc = table->GetTblField(field);
    return desc.Alias.toUpper();
}

double Number(TXTable& t, const char* alias) { return t.FieldByAlias(QLatin1String(alias)).AsFloat(); }

}  // namespace

// A blank code is accepted and passes through with empty details, which puts the line back to two
// decimals and no currency.
void TGX_Class::KodValidate(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    QString code = field.AsString();
    TValKodInfo info;
    // A refused code keeps the line as it was: its value is not taken and nothing follows.
    if (!code.trimmed().isEmpty() && !GetValKodInfo(code, 0, info)) throw EAbort();
    // Sets CurrencyDigits and ValFormatCode, which the later recalculations of the line read.
    SetValFormat(table, info);
    if (table)
        if (const TTblField* valuta = table->TblInfo().FindField(QStringLiteral("VALUTA")); valuta && valuta->Field)
            SetLineField(*valuta->Field, TMValue(info.Valuta));
    if (!code.trimmed().isEmpty()) DeferCorrection(field, code);
}

// Besides returning the mask, this sets the object's rounding. RouVal 3 gives "#,##0.000" and 0
// gives "#,##0"; the mask shows at most four decimals, whereas CurrencyDigits keeps RouVal as it
// is.
QString TGX_Class::SetValFormat(TXTable* table, const TValKodInfo& details)
{
    QString format = QStringLiteral("#,##0.00");
    if (details.Kod.trimmed().isEmpty()) {
        CurrencyDigits = 2;
    } else {
        CurrencyDigits = details.RouVal;
        format = QStringLiteral("#,##0");
        if (CurrencyDigits > 0) format += u'.' + QStringLiteral("0000").left(CurrencyDigits);
    }
    // An empty code here is how RateFieldChanged knows that the line has no currency.
    ValFormatCode = details.Kod;
    // Without a table, or without grid places for it, the mask is just returned.
    if (TMasOb* places = table ? GxFormLink().GridPlaces(*table) : nullptr)
        if (TMesto* sum = places->FindMesto(QStringLiteral("VAL@SUM_DN_V"))) GxFormLink().SetEditMask(*sum, format);
    return format;
}

// The sum just edited leads and the other follows by the rate. The field must belong to a TXTable,
// as the cast is unchecked.
void TGX_Class::LineFieldChanged(TField& field)
{
    auto& t = *static_cast<TXTable*>(field.DataSet());
    const QString name = Logical(field);
    const double rate = Number(t, "KURS");
    double local = Number(t, "S_SUM");
    double cur = Number(t, "S_SUM_V");
    if (name == u"S_SUM") {
        // A line without a currency sum stays purely local, and the test of the rate also keeps
        // the division from meeting zero.
        if (SumIsSet(cur) && RateIsSet(rate)) {
            // 1000.00 at a rate of 36.5 is 27.397..., stored as 27.40 with two digits.
            const double recalculated = RoundTo(local / rate, CurrencyDigits);
            if (SumsDiffer(cur, recalculated)) {
                TField& f = t.FieldByAlias(QStringLiteral("S_SUM_V"));
                SetFieldValue(f, TMValue(recalculated), true);
                MirrorToPlace(t, f);
                cur = recalculated;
            }
        }
    } else if (name == u"S_SUM_V") {
        // Clearing the currency sum to zero therefore leaves the local sum standing.
        if (SumIsSet(cur) && RateIsSet(rate)) {
            // The local sum has two decimals whatever the currency: 27.40 × 36.5 = 1000.10.
            const double recalculated = RoundTo(cur * rate, 2);
            if (SumsDiffer(local, recalculated)) {
                TField& f = t.FieldByAlias(QStringLiteral("S_SUM"));
                SetFieldValue(f, TMValue(recalculated), true);
                MirrorToPlace(t, f);
                local = recalculated;
            }
        }
    }
    // Called even when neither sum was recalculated, so the analytics also follow a local sum
    // edited on a line without a rate.
    SpreadSumsToAnalit(cur, local);
}

void TGX_Class::RateFieldChanged(TField& field)
{
    auto& t = *static_cast<TXTable*>(field.DataSet());
    const QString name = Logical(field);
    // With no currency, a change of KOD clears the currency fields and keeps S_SUM; changes of
    // other fields do nothing.
    if (ValFormatCode.trimmed().isEmpty()) {
        if (name != u"KOD") return;
        SetLineField(t.FieldByAlias(QStringLiteral("NOM_V")), TMValue(0));
        SetLineField(t.FieldByAlias(QStringLiteral("KURS")), TMValue(0.0));
        SetLineField(t.FieldByAlias(QStringLiteral("S_SUM_V")), TMValue(0.0));
        SpreadSumsToAnalit(0, Number(t, "S_SUM"));
        return;
    }
    if (name == u"KOD" || name == u"DATA_D") {
        // Stays zero when the line has no date, as no rate is then looked up.
        double rate = 0;
        TField& date = t.FieldByAlias(QStringLiteral("DATA_D"));
        if (!date.IsNull()) GetCurrencyRate(ValFormatCode, TMDate(TMValue(&date)), rate);
        const double kurs = Number(t, "KURS");
        // An unchanged rate ends the handling here, leaving NOM_V and both sums alone.
        if (std::fabs(rate - kurs) < kRateTolerance) return;
        // A new date asks before replacing a rate already set; a new currency code does not, since
        // the old rate belonged to the previous currency. Refusing keeps the rate and the sums.
        if (name == u"DATA_D" && RateIsSet(kurs)) {
            const QString text = QString::fromUtf16(GxText::NewDateRate) + QString::number(rate, 'f', 4).rightJustified(10).trimmed() +
                                 QString::fromUtf16(GxText::NewDateRateTail);
            if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), text, mbYes | mbNo, mrYes) != mrYes) return;
        }
        SetLineField(t.FieldByAlias(QStringLiteral("KURS")), TMValue(rate));
    }
    // Changes of fields other than KOD and DATA_D, such as the rate itself, come straight here.
    SetLineField(t.FieldByAlias(QStringLiteral("NOM_V")), TMValue(1));
    const double cur = Number(t, "S_SUM_V");
    // KURS is read from the field again because it may have been typed rather than looked up.
    const double local = RoundTo(Number(t, "KURS") * cur, 2);
    // A zero product, from a missing rate or currency sum, must not wipe out a local sum entered
    // by hand.
    if (SumIsSet(local) && SumsDiffer(local, Number(t, "S_SUM"))) {
        SetLineField(t.FieldByAlias(QStringLiteral("S_SUM")), TMValue(local));
        SpreadSumsToAnalit(cur, local);
    }
}

// Makes the analytics totals equal the line's sums by putting the whole difference on the first
// row. With rows of 60 and 40 and a line of 120, the difference is 20 and the first row becomes
// 80.
void TGX_Class::SpreadSumsToAnalit(double currencySum, double localSum)
{
    TXTable* sets[2] = {KrtAnalit, DbtAnalit};
    for (int s = 0; s < 2; ++s) {
        TXTable* a = sets[s];
        // When both sides share one table, the second pass is skipped.
        if (!a || !a->Active() || (s == 1 && a == KrtAnalit)) continue;
        TSaveArea saved(*a, a->IsEmpty() ? saKeepPosition : 0);
        // Rows hidden by a filter would be missing from the totals and falsify the difference.
        a->SetFiltered(false);
        TField& sum = a->FieldByAlias(QStringLiteral("S_SUM"));
        TField& sumV = a->FieldByAlias(QStringLiteral("S_SUM_V"));
        Currency total, totalV;
        int rows = 0;
        for (a->First(); !a->Eof(); a->Next(), ++rows) {
            total += Currency::FromDouble(sum.AsFloat());
            totalV += Currency::FromDouble(sumV.AsFloat());
        }
        // With no analytics row there is nothing to carry the difference.
        if (rows == 0) continue;
        const Currency local = Currency::FromDouble(localSum), cur = Currency::FromDouble(currencySum);
        // Both totals have to agree for the set to be left alone; if either is off, both fields of
        // the first row are written.
        if (std::llabs((local - total).Scaled) <= kSumTolerance && std::llabs((cur - totalV).Scaled) <= kSumTolerance)
            continue;
        // A line still being edited is settled before its analytics change; if it does not return
        // to browsing, the set is skipped.
        if (Lines && Lines->Active()) Lines->CheckBrowseMode();
        if (Lines && Lines->State() != dsBrowse) continue;
        // The summing loop ended past the last row, so the cursor goes back before the edit.
        a->First();
        a->Edit();
        SetFieldValue(sum, TMValue(RoundTo((Currency::FromDouble(sum.AsFloat()) + local - total).ToDouble(), 2)), true);
        SetFieldValue(sumV,
                      TMValue(RoundTo((Currency::FromDouble(sumV.AsFloat()) + cur - totalV).ToDouble(), CurrencyDigits)),
                      true);
        a->Post();
        // Tells ValidateAndWrite to delete the operation's stored analytics and write them again.
        AnalitChanged = true;
    }
}
