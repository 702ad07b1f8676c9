/*
 * Derives whichever of the sums without tax, with tax and of the tax are empty from the filled
 * ones, then calls the registered services for each group that holds a partner code or a personnel
 * number. The completion itself never overwrites a filled sum. The services are reached through a
 * replaceable seam whose default does nothing.
 */
#include "screenforms/doc_sums.h"

#include "common/mvalue.h"
#include "common/seam.h"
#include "platform/base/currency.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"

namespace {

TSeam<TDocSumServices>& DocSumSeam()
{
    static TDocSumServices fallback;
    static TSeam<TDocSumServices> seam(fallback);
    return seam;
}

// The completion runs the partner and person fillers in this mode.
constexpr int kFromDocSums = 3;

bool Filled(const TMesto* place) { return place && place->Value.Filled(); }

Currency Money(const TMesto* place) { return Currency::FromDouble(place->Value.AsDouble()); }

TMValue Number(Currency c) { return TMValue(c.ToDouble()); }

// An empty place holds a zero of its type, which compares equal to a computed 0: the value
// is put in place so that it counts as filled.
void Assign(TMesto& place, const TMValue& value)
{
    place.Value = value;
    place.ValueChanged();
}

}  // namespace

void TDocSumServices::CheckCod1(int, int, TMasOb&, const QString&) {}
void TDocSumServices::SelectKadryPerson(const QString&, int, TMasOb&, const QString&) {}
TDocSumServices& GetDocSumServices() { return DocSumSeam().Get(); }
TDocSumServices* SetDocSumServices(TDocSumServices* services) { return DocSumSeam().Set(services); }

void CompleteDocSums(TMasOb& array)
{
    TMesto* sumD = array.FindMesto(QStringLiteral("SUM@SUM_D"));
    TMesto* sumDN = array.FindMesto(QStringLiteral("SUM@SUM_DN"));
    TMesto* sumNds = array.FindMesto(QStringLiteral("SUM@SUM_NDS"));
    TMesto* sumZpl = array.FindMesto(QStringLiteral("SUM@SUM_ZPL"));

    // The steps build on one another: SUM_D is settled first, and the next two see its new value.
    // With 120 in SUM_DN and a tax of 20, SUM_D becomes 100; with only SUM_ZPL at 100, SUM_D and
    // SUM_DN both become 100 and the tax 0.
    if (sumD && !Filled(sumD)) {
        if (Filled(sumDN))
            Assign(*sumD, Filled(sumNds) ? Number(Currency::FromScaled(Money(sumDN).Scaled - Money(sumNds).Scaled))
                                          : sumDN->Value);
        else if (Filled(sumZpl))
            Assign(*sumD, sumZpl->Value);
    }
    if (sumDN && !Filled(sumDN)) {
        if (Filled(sumD))
            Assign(*sumDN, Filled(sumNds) ? Number(Currency::FromScaled(Money(sumD).Scaled + Money(sumNds).Scaled))
                                           : sumD->Value);
        else if (Filled(sumZpl))
            Assign(*sumDN, sumZpl->Value);
    }
    if (sumNds && !Filled(sumNds) && Filled(sumDN) && Filled(sumD))
        Assign(*sumNds, Number(Currency::FromScaled(Money(sumDN).Scaled - Money(sumD).Scaled)));

    // The codes are collected before any service runs, because the services receive the same array
    // and could move the position that NextGroup advances.
    QStringList groups;
    array.FirstGroup();
    while (TMGroup* g = array.NextGroup()) groups << g->Code;
    for (const QString& group : groups) {
        // A code of 0 or a blank personnel number names nobody, so the service is not called.
        if (const TMesto* cod1 = array.FindMesto(group + QStringLiteral("@COD1")); cod1 && cod1->Value.AsInteger() != 0)
            GetDocSumServices().CheckCod1(cod1->Value.AsInteger(), kFromDocSums, array, group);
        if (const TMesto* tabN = array.FindMesto(group + QStringLiteral("@TAB_N"));
            tabN && !tabN->Value.AsString().trimmed().isEmpty())
            GetDocSumServices().SelectKadryPerson(tabN->Value.AsString(), kFromDocSums, array, group);
    }
}
