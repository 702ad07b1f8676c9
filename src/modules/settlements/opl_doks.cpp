/*
 * Turns register records into settlement documents and gathers them into the working set of one
 * inclusion. AddDocument loads a record through LoadFromMasOb, which fills in a missing amount or
 * rate and builds the key; the first document of the set's own kind becomes the main one, a later
 * one of a compatible kind goes to PutLinked, which merges parts under the same key.
 * CheckStructure resolves the journal's physical field names and sets the slots, so it has to
 * succeed before the names or slots are used. Amounts are integers in ten-thousandths, and the
 * rounding helpers here keep them exact.
 */
#include "modules/settlements/opl_doks.h"

#include "accounting/doc_types.h"
#include "commondb/currency_rate.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "documents/osn_params.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "taxes/nalog.h"

namespace {

// A quotient of scaled integers rounded to the nearest, a half away from zero.
qint64 RoundedQuotient(__int128 numerator, __int128 denominator)
{
    // The sign is moved to the numerator, so that the rounding below has to look at one sign only.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Half the divisor is added to the magnitude before the truncating division: 149/100 gives
    // 199/100 = 1, 150/100 gives 200/100 = 2, and -150/100 gives -2.
    const __int128 half = denominator / 2;
    const __int128 q = numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
    return static_cast<qint64>(q);
}

Currency Money(TMasOb& places, const char* name)
{
    return MValueToInt(places.GetValue(QLatin1String(name), TMValue(0.0)));
}

qint32 Whole(TMasOb& places, const char* name) { return places.GetValue(QLatin1String(name), TMValue(0)).AsInteger(); }

QString Text(TMasOb& places, const char* name)
{
    return places.GetValue(QLatin1String(name), TMValue(QString())).AsString();
}

// An unfilled or empty place gives the null date instead of being converted, so callers can test
// the result with IsNull.
TMDate Day(TMasOb& places, const char* name)
{
    const TMValue v = places.GetValue(QLatin1String(name), TMValue(TMDate()));
    if (!v.Filled() || v.IsNullOrEmpty()) return TMDate();
    return TMDate(v);
}

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

namespace OplMoney {

// Scaled holds ten-thousandths, so 50 is 0.005. A value of exactly 50 or -50 is neither counted
// here nor zero for IsZero.
bool Counts(Currency a) { return a.Scaled > 50 || a.Scaled < -50; }

// Rounds to whole hundredths and scales back: 1.2350 is 12350, 12350/100 rounds to 124, and the
// result is 12400, or 1.24.
Currency Round2(Currency a) { return Currency::FromScaled(RoundedQuotient(a.Scaled, 100) * 100); }

// The factor 10000 restores the scale that the division cancels: 100.00 / 3.00 is 1000000 * 10000
// / 30000 = 333333, or 33.3333. The product is taken in 128 bits because it can outgrow 64.
Currency DivRound4(Currency a, Currency b) { return Currency::FromScaled(RoundedQuotient(__int128(a.Scaled) * 10000, b.Scaled)); }

// Rounds once, straight to hundredths, rather than rounding a four-digit quotient again: 100.00 /
// 3.00 gives 3333 hundredths, stored as 333300.
Currency DivRound2(Currency a, Currency b)
{
    return Currency::FromScaled(RoundedQuotient(__int128(a.Scaled) * 100, b.Scaled) * 100);
}

// For example 10.00 × 1.2345 is 100000 * 12345 = 1234500000; divided by 1000000 this is 1234.5,
// rounded to 1235 hundredths, or 12.35.
Currency MulRound2(Currency a, Currency b)
{
    // Ten-thousandths times ten-thousandths: hundred-millionths, to hundredths.
    return Currency::FromScaled(RoundedQuotient(__int128(a.Scaled) * b.Scaled, 1000000) * 100);
}

}  // namespace OplMoney

using namespace OplMoney;

// Needs Tip, Id, Cod1 and NomD to be set already. PutLinked takes two documents with equal keys
// for the same document, so a change to the key's make-up changes what gets merged.
void TOplDok::MakeKey()
{
    Key = Id >= 1 ? QString::number(Tip) + u';' + QString::number(Id)
                  : QString::number(Tip) + u';' + QString::number(Cod1) + u';' + NomD;
}

void TOplDok::LoadFromMasOb(const TReeInfo& type, int direction, TMasOb& places)
{
    Tip = type.TIP;
    TypeName = type.NAME_D;
    Id = Whole(places, "DOC@ID");
    NomD = Text(places, "DOC@NOM_D");
    DataD = Day(places, "DOC@DATA_D");
    DOk = Day(places, "DOC@D_OK");
    // The partner's code is read from the payer's place when the partner pays; any other
    // direction, odUnknown included, reads the POL place.
    Cod1 = Whole(places, direction == odPartnerPays ? "PLAT@COD1" : "POL@COD1");
    NDogM = Text(places, "DOG@N_DOG_M");
    NEt = Whole(places, "DOG@N_ET");
    TabN = Text(places, "AGENT@TAB_N");
    Sum = Money(places, "SUM@SUM_DN");
    ValCod = Text(places, "VAL@VALCOD");
    SumV = Money(places, "VAL@SUM_DN_V");
    Kurs = Money(places, "VAL@VALCURS");
    OsnId = Whole(places, "OSN@ID");
    OsnType = Whole(places, "OSN@T_OSN");
    OsnNum = Text(places, "OSN@N_OSN");
    Nom = Whole(places, "DOC@NOM");

    // A total within 0.005 of zero is taken as not given and put together from its two parts. This
    // comes before the currency step, which derives the rate from the total.
    if (IsZero(Sum)) Sum = Money(places, "SUM@SUM_D") + Money(places, "SUM@SUM_NDS");
    if (!Blank(ValCod)) {
        // A missing rate is first derived from the document's own amounts: 900.00 against 10.00 in
        // currency gives 90.0000. Failing that, the rate of the document's date is looked up;
        // without a date or a found rate it stays zero.
        if (Kurs.Scaled == 0) {
            if (Counts(Sum) && Counts(SumV)) {
                Kurs = DivRound4(Sum, SumV);
            } else if (!DataD.IsNull()) {
                double rate = 0;
                if (CurrencyRateOnDate(ValCod, DataD, rate)) Kurs = Currency::FromDouble(rate);
            }
        }
        // Needs the rate found above: 10.00 in currency at 90.5000 gives 905.00. With a zero rate
        // the total stays zero.
        if (IsZero(Sum)) Sum = MulRound2(SumV, Kurs);
    }
    MakeKey();
}

// The relation is not symmetric: kind 3 may be added to a main document of kind 4, but kind 4 goes
// with a main document of kind 2 and no other. No kind from 1 to 4 goes with itself.
bool OplKindsCompatible(int added, int main)
{
    switch (added) {
    case 1: return main != 1 && main != 4;
    case 2: return main != 2;
    case 3: return main != 3;
    case 4: return main == 2;
    default: return false;
    }
}

// The text is appended directly to the word "Документ", so the leading hyphen or space is part of
// it.
QString OplKindText(int kind)
{
    if (kind == 1 || kind == 4) return QStringLiteral("-требование");
    if (kind == 2) return QStringLiteral(" оплаты");
    return QStringLiteral(" отгрузки");
}

TOplDoks::TOplDoks(int kind, int direction, int partnerCode) : Kind(kind), Direction(direction), PartnerCode(partnerCode) {}

TOplDoks::~TOplDoks() = default;

// The second slot is the one of the accompanying kind, the third is what remains. With Kind 2 and
// LinkedKind 3 the order is osF, osOT, osD; with LinkedKind 1 it is osF, osD, osOT. The result
// depends on LinkedKind, so a change of that kind makes the slots stale.
void TOplDoks::SetSlots()
{
    if (Kind == 1 || Kind == 4) {
        OwnSlot = osD;
        SecondSlot = LinkedKind == 3 ? osOT : osF;
        ThirdSlot = LinkedKind == 3 ? osF : osOT;
    } else if (Kind == 2) {
        OwnSlot = osF;
        SecondSlot = LinkedKind == 3 ? osOT : osD;
        ThirdSlot = LinkedKind == 3 ? osD : osOT;
    } else {
        OwnSlot = osOT;
        SecondSlot = LinkedKind == 2 ? osF : osD;
        ThirdSlot = LinkedKind == 2 ? osD : osF;
    }
    KindText = OplKindText(Kind);
}

bool TOplDoks::CheckStructure(TWaitBox* wait)
{
    GetTblMan()->ReadTblInfo(QString::fromUtf16(kOplataAlias), TblInfo);
    struct TName {
        const char* logical;
        QString* target;
    };
    std::vector<TName> names = {{"ID", &NameId},       {"COD1", &NameCod1}, {"CONTROL", &NameControl},
                                {"KOD", &NameKod},     {"D_OK", &NameDOk},  {"N_DOG_M", &NameNDogM},
                                {"N_ET", &NameNEt},    {"TAB_N", &NameTabN}};
    // The rows follow the order of TOplSlot and the columns the order of `targets` below; both are
    // matched by index alone.
    static const char* const kSlotNames[3][8] = {
        {"ID_D", "TIP_D", "NOM_D", "DATA_D", "NOMP_D", "SUM_D", "KURS_D", "SUM_D_V"},
        {"ID_F", "TIP_F", "NOM_F", "DATA_F", "NOMP_F", "SUM_F", "KURS_F", "SUM_F_V"},
        {"ID_OT", "TIP_OT", "NOM_OT", "DATA_OT", "NOMP_OT", "SUM_OT", "KURS_OT", "SUM_OT_V"}};
    for (int s = 0; s < 3; ++s) {
        QString* targets[8] = {&NameIdX[s], &NameTip[s], &NameNom[s],  &NameData[s],
                               &NameNomp[s], &NameSum[s], &NameKurs[s], &NameSumV[s]};
        for (int i = 0; i < 8; ++i) names.push_back({kSlotNames[s][i], targets[i]});
    }
    int missing = int(names.size());
    // An empty target marks a name not found yet. Clearing them lets the check be repeated, and
    // keeps a second field with the same alias from lowering `missing` twice.
    for (const TName& n : names) n.target->clear();
    for (const auto& f : TblInfo.Fields) {
        for (const TName& n : names) {
            if (f->Alias.compare(QLatin1String(n.logical), Qt::CaseInsensitive) != 0 || !n.target->isEmpty()) continue;
            *n.target = f->FieldName.isEmpty() ? f->Alias : f->FieldName;
            --missing;
        }
    }
    if (missing != 0) {
        if (wait) wait->PopAll();
        WarningBox(QString::fromUtf16(OsnText::Caption), QString::fromUtf16(OsnText::BadOplata));
        return false;
    }
    SetSlots();
    return true;
}

bool TOplDoks::AddDocument(const TReeInfo& type, TMasOb& places, bool partial)
{
    const int kind = type.WHERE_OPL;
    if (kind == Kind && !MainDok) {
        MainDok = std::make_unique<TOplDok>(partial);
        MainDok->LoadFromMasOb(type, Direction, places);
        return true;
    }
    // The first accompanying document settles LinkedKind; from then on that kind alone is
    // accepted, so one set does not mix accompanying kinds.
    const bool fits = LinkedKind != 0 ? kind == LinkedKind : OplKindsCompatible(kind, Kind);
    if (!fits) return false;
    LinkedKind = kind;
    if (!LinkedDoks) LinkedDoks = std::make_unique<TOplList<TOplDok>>();
    auto n = std::make_unique<TOplDok>(partial);
    n->LoadFromMasOb(type, Direction, places);
    PutLinked(std::move(n));
    return true;
}

// A whole document wins over a part: a part arriving after the whole is dropped, a whole arriving
// after a part replaces it. Two parts are merged into one entry, which stays partial so that
// further parts can still join.
void TOplDoks::PutLinked(std::unique_ptr<TOplDok> n)
{
    TOplDok* e = LinkedDoks->Find(n->Key);
    if (!e) {
        // The key is copied first because `n` is moved in the same call, and the order in which
        // arguments are evaluated is not fixed.
        const QString key = n->Key;
        LinkedDoks->Add(key, std::move(n));
        return;
    }
    if (!e->Partial) return;  // the whole document is there already
    if (!n->Partial) {
        const QString key = n->Key;
        LinkedDoks->Replace(key, std::move(n));
        return;
    }
    // Both are parts of the document: their amounts add up.
    bool ratesDiffer = false;
    bool newStays = true;
    if (e->ValCod == n->ValCod) {
        n->SumV += e->SumV;
        ratesDiffer = e->Kurs != n->Kurs;
    } else if (!Blank(n->ValCod) && n->Kurs.Scaled > 0) {
        n->SumV += DivRound2(e->Sum, n->Kurs);
    } else if (!Blank(e->ValCod) && e->Kurs.Scaled > 0) {
        e->SumV += DivRound2(n->Sum, e->Kurs);
        newStays = false;
    }
    if (newStays) {
        n->Sum += e->Sum;
        // Parts with different rates get the rate of the merged amounts: 900.00 for 10.00 and
        // 950.00 for 10.00 make 1850.00 / 20.00 = 92.5000. Without a foreign amount to divide by,
        // the rate becomes zero.
        if (ratesDiffer) n->Kurs = Counts(n->SumV) ? DivRound4(n->Sum, n->SumV) : Currency();
        const QString key = n->Key;
        LinkedDoks->Replace(key, std::move(n));
    } else {
        e->Sum += n->Sum;
    }
}

QString JoinCommaList(const QString& text, const QString& first, const QString& second)
{
    QString out = text;
    for (const QString* t : {&first, &second}) {
        if (Blank(*t)) continue;
        if (!Blank(out)) out += u',';
        out += *t;
    }
    return out;
}
