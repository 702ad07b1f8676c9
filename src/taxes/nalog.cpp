/*
 * Works out taxes on a sum from a book of schemes and gives the sum without tax, the tax and the
 * sum with tax. Calc stores the inputs; Calculate picks a scheme by code or by the ratio of the
 * given sums, EvalScheme fills a main and a reverse result per tax, and Totals adds up one of the
 * two sets. In dialog mode the installed step then takes over. Direction follows from which sums
 * are filled and must be set before a scheme is tested or evaluated. Threads share a cached book
 * that a write counter makes stale.
 */
#include "taxes/nalog.h"

#include "common/config_params.h"
#include "common/message_boxes.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "formula/ev_depend.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_man.h"
#include "tables/xtable_hooks.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace {

QString W(const char16_t* text) { return QString::fromUtf16(text); }

// The reference points into info, so it lives only as long as the table description does. A field
// missing from the description throws instead of producing a broken query.
const TTblField& FieldOf(const TTblInfo& info, const char* alias)
{
    if (const TTblField* f = info.FindField(QLatin1String(alias))) return *f;
    throw Exception(QStringLiteral("В описании таблицы %1 нет поля %2").arg(info.Alias, QLatin1String(alias)));
}

QString Ident(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(FieldOf(info, alias).FieldName, info.ServerKind);
}

// A missing parameter and a failed read both give 2 digits, so a calculation never stops for the
// lack of a rounding setting.
int DigitsParam(const char* code)
{
    try {
        if (auto v = ReadIntegerParam(QLatin1String(code))) return *v;
    } catch (const std::exception&) {
    }
    return 2;
}

// The kept copy of the book for silent calculations.
struct TSchemesCache {
    // Guards the three fields below. It is held through a whole reload, so one thread loads the
    // book while the others wait for it.
    std::mutex Lock;
    std::shared_ptr<const TTaxBookCache> Book;
    const void* TblMan = nullptr;
    quint64 Stamp = 0;
};
TSchemesCache& Cache()
{
    static TSchemesCache cache;
    return cache;
}
// Counts writes to the book's tables. It starts at 1 so that the zero stamps of a fresh cache and
// of a fresh thread never look current.
std::atomic<quint64> gWrites{1};

void ListenToWrites()
{
    // The static's initialiser runs once even when threads race here, so a single listener is
    // added. It is added before the first book is loaded, so no kept book can miss a later write.
    static const bool added = [] {
        AddRowsWrittenListener([](const QString& alias) {
            for (const char* a : {"SPR_NAL", "NALOGI", "VID_NAL"})
                if (alias.compare(QLatin1String(a), Qt::CaseInsensitive) == 0) ++gWrites;
        });
        return true;
    }();
    (void)added;
}

TTaxDialogStep& DialogStep()
{
    // Empty until SetTaxDialogStep is called; with an empty step Calculate ends a dialog
    // calculation with false.
    static TTaxDialogStep step;
    return step;
}

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

void ResetTaxSchemesCache() { ++gWrites; }

// The reference is good only on the calling thread and only until its next call here, because
// taking a newer book drops this thread's hold on the old one.
const TTaxBookCache& CachedTaxBookRef()
{
    // The thread's own look at the kept book, taken again only when the book was written;
    // the book is found through a plain pointer, its holder reached only to take it again.
    thread_local std::shared_ptr<const TTaxBookCache> kept;
    thread_local const TTaxBookCache* book = nullptr;
    thread_local quint64 keptStamp = 0;
    thread_local const void* keptMan = nullptr;
    if (book && keptStamp == gWrites.load(std::memory_order_relaxed) && keptMan == GetTblMan()) return *book;
    // The counter is read before the book is fetched. A write that lands in between leaves an
    // older stamp here, so the next call fetches again; read afterwards, it could mark a stale
    // book as current.
    const quint64 stamp = gWrites.load();
    // CachedTaxBook may throw. With the pointer cleared first, the next call tries again instead
    // of returning the outdated book.
    book = nullptr;
    kept = CachedTaxBook();
    book = kept.get();
    keptStamp = stamp;
    keptMan = GetTblMan();
    return *book;
}

std::shared_ptr<const TTaxBookCache> CachedTaxBook()
{
    ListenToWrites();
    TSchemesCache& c = Cache();
    std::lock_guard<std::mutex> lock(c.Lock);
    // Taken before the load for the same reason as in CachedTaxBookRef: a write during the load
    // must leave the new book already stale.
    const quint64 stamp = gWrites.load();
    if (!c.Book || c.Stamp != stamp || c.TblMan != GetTblMan()) {
        static quint64 serials = 0;
        // The book is filled in a local object and published only when complete, so an exception
        // from the load leaves the previous cache fields as they were. Callers still holding the
        // previous book keep it alive through their own pointers.
        auto book = std::make_shared<TTaxBookCache>();
        book->Serial = ++serials;
        book->Schemes.Load();
        // Going backwards lets the lowest index overwrite the others, so for a repeated code the
        // map gives the same scheme as IndexOfCode, the first one.
        for (int i = book->Schemes.Count() - 1; i >= 0; --i) book->ByCode[book->Schemes.Items(i)->COD] = i;
        for (int i = 0; i < book->Schemes.Count(); ++i) {
            const TNalSxema* s = book->Schemes.Items(i);
            bool percent = true;
            for (int j = 0; j < s->Taxes.Count() && percent; ++j)
                percent = Blank(s->Taxes.Items(j)->FORMULA1) && Blank(s->Taxes.Items(j)->FORMULA2);
            // A scheme without taxes is not counted as percent-only, although no formula was found
            // in it.
            book->PercentOnly.push_back(percent && s->Taxes.Count() > 0);
        }
        // The digits are kept together with the book and are read again only when it is rebuilt,
        // which ResetTaxSchemesCache can force. The TNalog constructor reads them itself each
        // time.
        book->RateDigits = DigitsParam("kfg_okr_ns");
        book->TaxDigits = DigitsParam("kfg_okr_nd");
        c.Book = std::move(book);
        c.Stamp = stamp;
        c.TblMan = GetTblMan();
    }
    // An empty book is kept too, so until the next write each call throws here without querying
    // the tables again.
    if (c.Book->Schemes.Count() == 0) throw Exception(W(NalogMsg::NoSchemes));
    return c.Book;
}
void SetTaxDialogStep(TTaxDialogStep step) { DialogStep() = std::move(step); }

// --- the book ---

TArNals::TArNals() : TTList<TNalSxema>(true) {}

// Codes are compared exactly, with no trimming and with case, and the first match wins. Padding in
// either code therefore makes the search fail with -1.
int TArNals::IndexOfCode(const QString& code) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->COD == code) return i;
    return -1;
}

// Every scheme and tax record is copied into a new object, because the cached book is shared by
// threads and must not be reachable for change through an engine. The list is cleared first, so
// other must be a different list.
void TArNals::CopyFrom(const TArNals& other)
{
    Clear();
    for (int i = 0; i < other.Count(); ++i) {
        const TNalSxema* s = other.Items(i);
        auto* copy = new TNalSxema;
        copy->COD = s->COD;
        copy->SX_NAME = s->SX_NAME;
        copy->TYP_NAL = s->TYP_NAL;
        copy->Proc1Sum = s->Proc1Sum;
        copy->Proc2Sum = s->Proc2Sum;
        for (int j = 0; j < s->Taxes.Count(); ++j) copy->Taxes.Add(new TNalRec(*s->Taxes.Items(j)));
        Add(copy);
    }
}

void TArNals::Load()
{
    Clear();
    TTblMan* man = GetTblMan();
    const std::shared_ptr<const TTblInfo> spr = man->SharedTblInfo(QStringLiteral("SPR_NAL"));
    const std::shared_ptr<const TTblInfo> nal = man->SharedTblInfo(QStringLiteral("NALOGI"));
    const std::shared_ptr<const TTblInfo> vid = man->SharedTblInfo(QStringLiteral("VID_NAL"));
    const int kind = nal->ServerKind;

    // The taxes of every scheme, grouped by the scheme's code: no order of the two sides is
    // relied on, so no scheme loses its taxes.
    std::map<QString, std::vector<TNalRec>> taxes;
    {
        // FORMULA2 may be absent from the table description. It is selected last so that the
        // positions 0 to 6 read below stay the same with or without it.
        const bool hasFormula2 = nal->FindField(QStringLiteral("FORMULA2")) != nullptr;
        QStringList cols;
        for (const char* a : {"COD", "SX_COD", "PROC1", "PROC2", "FORMULA1", "NAL_ALIAS"})
            cols << QStringLiteral("t1.") + Ident(*nal, a);
        cols << QStringLiteral("t2.") + SqlIdentifier(FieldOf(*vid, "N_NAME").FieldName, vid->ServerKind);
        if (hasFormula2) cols << QStringLiteral("t1.") + Ident(*nal, "FORMULA2");
        // The join keeps only taxes whose kind exists in VID_NAL and whose scheme exists in
        // SPR_NAL. The order by scheme and tax code becomes the load order of the taxes within a
        // scheme, which the results and the note follow later.
        TQuery q;
        q.DatabaseName = nal->Database;
        q.SQL << QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                     SqlIdentifier(nal->PhysicalName, kind, true) + QStringLiteral(" t1, ") +
                     SqlIdentifier(vid->PhysicalName, vid->ServerKind, true) + QStringLiteral(" t2 WHERE t1.") +
                     Ident(*nal, "SX_COD") + QStringLiteral(" IN (SELECT ") + Ident(*spr, "COD") +
                     QStringLiteral(" FROM ") + SqlIdentifier(spr->PhysicalName, spr->ServerKind, true) +
                     QStringLiteral(") AND t2.") + SqlIdentifier(FieldOf(*vid, "COD").FieldName, vid->ServerKind) +
                     QStringLiteral("=t1.") + Ident(*nal, "COD") + QStringLiteral(" ORDER BY t1.") +
                     Ident(*nal, "SX_COD") + QStringLiteral(",t1.") + Ident(*nal, "COD");
        q.Open();
        for (; !q.Eof(); q.Next()) {
            TNalRec r;
            r.COD = q.Fields()[0].AsString();
            r.SX_COD = q.Fields()[1].AsString();
            r.PROC1 = q.Fields()[2].IsNull() ? 0 : q.Fields()[2].AsFloat();
            r.PROC2 = q.Fields()[3].IsNull() ? 0 : q.Fields()[3].AsFloat();
            r.FORMULA1 = q.Fields()[4].AsString();
            r.NAL_ALIAS = q.Fields()[5].AsString();
            r.N_NAME = q.Fields()[6].AsString();
            if (hasFormula2) r.FORMULA2 = q.Fields()[7].AsString();
            // The key is trimmed here and at the lookup below, so codes padded differently in the
            // two tables still meet. The records themselves keep their codes untrimmed.
            taxes[r.SX_COD.trimmed()].push_back(std::move(r));
        }
        q.Close();
    }
    TQuery s;
    s.DatabaseName = spr->Database;
    s.SQL << QStringLiteral("SELECT ") + Ident(*spr, "COD") + QLatin1Char(',') + Ident(*spr, "SX_NAME") +
                 QLatin1Char(',') + Ident(*spr, "TYP_NAL") + QStringLiteral(" FROM ") +
                 SqlIdentifier(spr->PhysicalName, spr->ServerKind, true) + QStringLiteral(" ORDER BY ") +
                 Ident(*spr, "COD");
    s.Open();
    for (; !s.Eof(); s.Next()) {
        auto* scheme = new TNalSxema;
        scheme->COD = s.Fields()[0].AsString();
        scheme->SX_NAME = s.Fields()[1].AsString();
        scheme->TYP_NAL = s.Fields()[2].AsString();
        auto it = taxes.find(scheme->COD.trimmed());
        if (it != taxes.end()) {
            for (const TNalRec& r : it->second) {
                scheme->Taxes.Add(new TNalRec(r));
                // These are sums of the percents as stored. EvalScheme builds its own RevTotal
                // from rounded reverse percents, so the two can differ slightly.
                scheme->Proc1Sum += r.PROC1;
                scheme->Proc2Sum += r.PROC2;
            }
            taxes.erase(it);  // a second scheme of the same code gets none
        }
        Add(scheme);
    }
    s.Close();
}

// --- the engine ---

TNalog::TNalog(TEvIds* ids, bool cached) : ids_(ids)
{
    if (cached) {
        const std::shared_ptr<const TTaxBookCache> book = CachedTaxBook();
        Schemes.CopyFrom(book->Schemes);
    } else {
        Schemes.Load();
    }
    if (Schemes.Count() == 0) throw Exception(W(NalogMsg::NoSchemes));
    RateDigits = DigitsParam("kfg_okr_ns");
    TaxDigits = DigitsParam("kfg_okr_nd");
}

TNalog::~TNalog() = default;

void TNalog::AddError(const QString& text) { Errors << text; }

// To be called before Calc. Kind 1 is the sum without tax, 2 the sum with tax, 3 the tax; other
// kinds have no effect in Recognise. Calc does not reset the mark, so it also applies to later
// calculations of the same engine.
void TNalog::MarkChanged(quint8 kind, double oldValue)
{
    Changed = kind;
    OldValue = oldValue;
}

// The mode the caller asked for is kept in EntryMode because Calculate may turn automatic mode
// into silent or dialog mode. Errors that Calculate has already shown are cleared there, so they
// are not shown a second time here.
bool TNalog::Calc(const TMValue& reverse, const TMValue& withoutTax, const TMValue& withTax, const TMValue& tax,
                  const QString& schemeCode, quint8 mode)
{
    FWithoutTax = withoutTax;
    FWithTax = withTax;
    FTax = tax;
    FReverse = reverse;
    MainTotal = RevTotal = 0;
    ResWithoutTax = ResWithTax = ResTax = 0;
    Errors.clear();
    Direction = 0;
    RequestedCode = schemeCode;
    Mode = EntryMode = mode;
    const bool ok = Calculate();
    // A failure is shown unless the caller asked for silence.
    if (!ok && (Mode != ModeSilent || EntryMode != ModeSilent) && !Errors.isEmpty()) {
        ShowError(ErrorText());
        Errors.clear();
    }
    return ok;
}

// The engine's own sums decide which pair is known, while the numbers come from x, y and z, so a
// caller can substitute another tax without touching the inputs. For example, 100 without tax and
// a tax of 20 give 120 with tax. With fewer than two sums filled it returns false and leaves w, g
// and t alone.
bool TNalog::CompleteSums(double& w, double& g, double& t, const TMValue& x, const TMValue& y,
                          const TMValue& z) const
{
    if (FWithoutTax.Filled() && FTax.Filled()) {
        w = x.AsDouble();
        g = x.AsDouble() + z.AsDouble();
        t = z.AsDouble();
    } else if (FWithTax.Filled() && FTax.Filled()) {
        w = y.AsDouble() - z.AsDouble();
        g = y.AsDouble();
        t = z.AsDouble();
    } else if (FWithoutTax.Filled() && FWithTax.Filled()) {
        w = x.AsDouble();
        g = y.AsDouble();
        t = y.AsDouble() - x.AsDouble();
    } else {
        return false;
    }
    // A filled argument wins over a derived value. When both sums are known and z is filled as
    // well, t is z and not their difference.
    if (x.Filled()) w = x.AsDouble();
    if (y.Filled()) g = y.AsDouble();
    if (z.Filled()) t = z.AsDouble();
    return true;
}

// Finds the scheme whose total percent fits the given sums and sets the variant to main or reverse
// with it. Only schemes without formulas can match, as a formula has no fixed ratio to compare.
bool TNalog::Recognise()
{
    // The edited sum is replaced by its old value for the comparison, because the other sum still
    // belongs to it. If the sum without tax went from 100 to 200 beside a tax of 20, the old value
    // gives 20 percent where the new one would give 10.
    TMValue* changed = Changed == 1 ? &FWithoutTax : Changed == 2 ? &FWithTax : Changed == 3 ? &FTax : nullptr;
    TMValue kept;
    if (changed) {
        kept = *changed;
        *changed = TMValue(OldValue);
    }
    double w = 0, g = 0, t = 0;
    const bool complete = CompleteSums(w, g, t, FWithoutTax, FWithTax, FTax);
    if (changed) *changed = kept;
    if (!complete || t == 0) return false;
    // A zero base leaves nothing to recognise by.
    if (Direction == 2 ? g == 0 : (w == 0 || w + t == 0)) return false;
    // Set only after the early returns. Sums that cannot be judged leave the 0 put there by
    // Calculate, while a search without a match leaves -1, and Calculate treats the two
    // differently.
    Scheme = -1;
    // The tax as a share of the sum with tax, which is what reverse percents express: a tax of 20
    // on 100 gives 16.67, compared with Proc2Sum.
    const double r = Direction == 2 ? t * 100 / g : t * 100 / (w + t);
    // A scheme may differ by at most one percentage point, and each match narrows the limit to its
    // own distance. A later scheme therefore counts only if it is at least as close as the last
    // match.
    double best = 1.0;
    int mainMatches = 0, revMatches = 0;
    for (int i = 0; i < Schemes.Count(); ++i) {
        const TNalSxema* s = Schemes.Items(i);
        bool percent = true;
        for (int j = 0; j < s->Taxes.Count() && percent; ++j)
            percent = Blank(s->Taxes.Items(j)->FORMULA1) && Blank(s->Taxes.Items(j)->FORMULA2);
        if (!percent) continue;
        // The main percent the sums imply. With direction 2 it is scaled by the scheme's own
        // total: a tax of 20 in 120 under a 20 percent scheme gives 20 / 120 * 120 = 20, an exact
        // match.
        const double m = Direction == 2 ? (t / g) * (s->Proc1Sum + 100) : t * 100 / w;
        if ((!FReverse.Filled() || !FReverse.AsBool()) && std::fabs(m - s->Proc1Sum) <= best) {
            best = std::fabs(m - s->Proc1Sum);
            // Filling the variant shuts out the other test for the rest of the loop, including the
            // reverse test of this same scheme, so the first match settles it.
            FReverse = TMValue(false);
            if (++mainMatches == 1) Scheme = i;
        }
        if ((!FReverse.Filled() || FReverse.AsBool()) && std::fabs(r - s->Proc2Sum) <= best) {
            best = std::fabs(r - s->Proc2Sum);
            FReverse = TMValue(true);
            if (++revMatches == 1) Scheme = i;
        }
    }
    // Several fitting schemes are a choice for the user, so automatic mode turns to the dialog.
    // Silent mode stays with the first match.
    if (Mode == ModeAuto && (mainMatches > 1 || revMatches > 1)) Mode = ModeDialog;
    return Scheme >= 0;
}

// Settles scheme and mode, evaluates, and opens the dialog step if needed. Exceptions from any of
// these steps end up as text in Errors with a false result, so callers see a failure and not a
// throw.
bool TNalog::Calculate()
{
    try {
        if (FWithoutTax.Filled() && FWithTax.Filled() && FTax.Filled()) throw Exception(W(NalogMsg::ThreeSums));
        EntryMode = Mode;
        ResWithoutTax = FWithoutTax.AsDouble();
        ResWithTax = FWithTax.AsDouble();
        ResTax = FTax.AsDouble();
        // 1 when the sum without tax is given, 2 when only the tax, with or without the sum with
        // tax, is given, 0 otherwise. Formula choice and percent bases depend on it, so it comes
        // before Recognise and CanUseScheme.
        Direction = FWithoutTax.Filled() ? 1 : FTax.Filled() ? 2 : 0;
        Scheme = 0;
        bool explicitly = false;
        bool byCode = false;
        if (!Blank(RequestedCode)) {
            Scheme = Schemes.IndexOfCode(RequestedCode);
            explicitly = byCode = true;
        } else if (FWithoutTax.Filled() || FWithTax.Filled()) {
            explicitly = Recognise();
        }
        const quint8 modeBefore = Mode;
        if (Scheme < 0) {
            // An unknown code is an error in silent mode, never another scheme.
            if (Mode == ModeSilent && byCode)
                throw Exception(W(NalogMsg::SchemeNotFound).arg(RequestedCode.trimmed()));
            if (Mode == ModeSilent)
                Scheme = 0;
            else
                Mode = ModeDialog;
        }
        // Nothing identified a scheme, so the dialog starts from the first one usable in this
        // direction, or from none (-1).
        if (Mode == ModeDialog && Scheme == 0 && !explicitly) {
            Scheme = -1;
            for (int i = 0; i < Schemes.Count() && Scheme < 0; ++i)
                if (CanUseScheme(i)) Scheme = i;
        } else if (modeBefore != ModeSilent && explicitly && Scheme >= 0 && !CanUseScheme(Scheme)) {
            Mode = ModeDialog;
            ShowWarning(W(NalogMsg::SchemeHead) + Schemes.Items(Scheme)->COD + W(NalogMsg::CannotUse));
            Scheme = -1;
        } else if (Mode == ModeAuto && !explicitly && Scheme == 0 && !CanUseScheme(0)) {
            // The first scheme serves without asking only where it can be used.
            Mode = ModeDialog;
            Scheme = -1;
        }
        // A settled scheme needs no question, so automatic mode goes on as silent. EntryMode still
        // says automatic, which is why the errors below are shown to the user.
        if (Scheme >= 0 && Mode == ModeAuto) Mode = ModeSilent;
        // With Scheme at -1 this succeeds without calculating anything, which lets the dialog open
        // with no scheme chosen.
        if (!EvalScheme()) {
            if (EntryMode != ModeSilent && !Errors.isEmpty()) {
                ShowError(ErrorText());
                Errors.clear();
            }
            return false;
        }
        Totals(UseReverse());
        bool result = true;
        if (Mode == ModeDialog) {
            const TTaxDialogStep& step = DialogStep();
            result = step ? step(*this) : false;
        }
        // A filled Note on entry is a request: it is replaced by a line of tax names and sums.
        // Whole sums lose their ".00", so 20.00 is written as 20 while 20.50 stays.
        if (result && Note.Filled()) {
            QString note;
            for (int i = 0; i < TaxCount(); ++i) {
                const int k = static_cast<int>(Codes.indexOf(LoadCodes[i]));
                const int at = k < 0 ? i : k;
                note += Names[at] + QStringLiteral(": ");
                const double v = Results[static_cast<std::size_t>(at)];
                if (v != 0) {
                    QString text = FormatFloatDigits(v, 17, 2).trimmed();
                    text.remove(QStringLiteral(".00"));
                    note += text + QStringLiteral(" руб. ");
                } else {
                    note += QStringLiteral("нет. ");
                }
            }
            Note = TMValue(note);
        }
        return result;
    } catch (const std::exception& e) {
        AddError(ExceptionText(e));
        return false;
    }
}

// A tax with no formulas is worked by percent in either direction. A tax with a formula needs the
// one for the current direction, FORMULA2 for 2 and FORMULA1 otherwise. A scheme without taxes
// passes here and is reported by EvalScheme.
bool TNalog::CanUseScheme(int index) const
{
    if (index < 0 || index >= Schemes.Count()) return false;
    const TNalSxema* s = Schemes.Items(index);
    for (int j = 0; j < s->Taxes.Count(); ++j) {
        const TNalRec* r = s->Taxes.Items(j);
        const bool any = !Blank(r->FORMULA1) || !Blank(r->FORMULA2);
        const QString& own = Direction == 2 ? r->FORMULA2 : r->FORMULA1;
        if (any && Blank(own)) return false;
    }
    return true;
}

// Main percents are added on top of the sum without tax, reverse percents are a share of the sum
// with tax. Main 20 gives 20 on a base of 100, and 20 * 120 / 120 = 20 out of 120. Reverse 20
// gives 24 out of 120, and 20 * 80 / (100 - 20) = 20 on a base of 80. The divisors use the total
// of all taxes in the scheme.
void TNalog::PercentTax(int tax, bool reverse)
{
    const std::size_t i = static_cast<std::size_t>(tax);
    if (!reverse && !Blank(Formulas1[tax])) return;
    if (reverse && !Blank(Formulas2[tax])) return;
    double w = 0, g = 0, t = 0;
    if (!CompleteSums(w, g, t, FWithoutTax, FWithTax, TMValue(0.0))) w = g = 0;
    const double p = Proc1[i], q = Proc2[i];
    double result = 0;
    // A zero divisor gives a result of 0 and an error naming the tax and the divisor; the error
    // then makes EvalScheme return false.
    const auto divisor = [&](double d, const char* what) {
        if (d != 0) return true;
        AddError(W(NalogMsg::ZeroDivisor).arg(Names[tax], QLatin1String(what)));
        return false;
    };
    if (!reverse) {
        if (Direction == 2)
            result = divisor(MainTotal + 100, "S1 + 100") ? p * g / (MainTotal + 100) : 0;
        else
            result = p * w * 0.01;
        MainResults[i] = RoundTo(result, TaxDigits);
    } else {
        if (Direction == 2)
            result = q * g * 0.01;
        else
            result = divisor(100 - RevTotal, "100 - S2") ? q * w / (100 - RevTotal) : 0;
        RevResults[i] = RoundTo(result, TaxDigits);
    }
}

// Shared by the dependency sort and the calculation, so that both resolve names in formulas
// against the same identifiers.
void TNalog::SetupEvaluator(TEvaluate& ev) const
{
    ev.SetUseTabTran(true);
    if (ids_) ev.AddIds(ids_.get(), true, false);
    if (Caller) Caller->CopyIdsTo(ev);
}

QString TaxFormulaErrorText(const QString& formula, const EEvExcept& error)
{
    return W(NalogMsg::FormulaError) + formula + W(NalogMsg::FormulaPos) + QString::number(error.Position) +
           QStringLiteral(": ") + error.Message();
}

// Rebuilds the per-tax lists from the chosen scheme and calculates both variants for each tax. The
// lists are parallel, one index per tax, and change order during the calculation. Any error
// collected on the way makes the result false.
bool TNalog::EvalScheme()
{
    Errors.clear();
    if (Scheme < 0) return true;
    for (QStringList* l : {&Names, &Codes, &LoadCodes, &Formulas1, &Aliases, &Formulas2}) l->clear();
    for (std::vector<double>* l : {&Proc1, &Proc2, &MainResults, &RevResults, &Results}) l->clear();
    MainTotal = RevTotal = 0;
    const TNalSxema* s = Schemes.Items(Scheme);
    for (int j = 0; j < s->Taxes.Count(); ++j) {
        const TNalRec* r = s->Taxes.Items(j);
        Names << r->N_NAME.trimmed();
        Codes << r->COD.trimmed();
        LoadCodes << r->COD.trimmed();
        Formulas1 << r->FORMULA1.trimmed();
        Formulas2 << r->FORMULA2.trimmed();
        Aliases << r->NAL_ALIAS.trimmed();
        Proc1.push_back(r->PROC1);
        // Rounded before it enters RevTotal, so the divisor 100 - RevTotal agrees with the
        // percents actually applied to each tax.
        Proc2.push_back(RoundTo(r->PROC2, RateDigits));
        MainResults.push_back(0);
        RevResults.push_back(0);
        Results.push_back(0);
        MainTotal += Proc1.back();
        RevTotal += Proc2.back();
    }
    if (s->Taxes.Count() == 0) {
        QString text = W(NalogMsg::NoRowsHead);
        if (!Blank(RequestedCode)) text += W(NalogMsg::NoRowsNumber) + RequestedCode.trimmed();
        text += W(NalogMsg::NoRowsTail);
        if (Mode == ModeSilent)
            AddError(text);
        else
            ShowWarning(text);
        return false;
    }
    {
        TEvaluate ev;
        SetupEvaluator(ev);
        auto* a = ev.AddIds(new TEvIdsBF(QString(), QString()), false, true);
        auto* b = ev.AddIds(new TEvIdsBF(QString(), QString()), false, true);
        const QString nameA = a->GetName(), nameB = b->GetName();
        // Must come before the loop below: a formula can name another tax by its alias, and that
        // tax's result has to exist by then.
        OrderByDependencies();
        auto* sums = new TEvIdsBF(QString(), QString());
        const TEvGroup group(4, QStringLiteral("Функции пересчета полей товарного раздела"));
        sums->AddId(std::make_unique<TEvIdConst>(QString(), W(TaxIds::WithoutTax),
                                                 Number_Value(FWithoutTax.AsDouble()), QStringLiteral("Цена без налога"),
                                                 group));
        sums->AddId(std::make_unique<TEvIdConst>(QString(), W(TaxIds::WithTax),
                                                 Number_Value(FWithTax.AsDouble()), QStringLiteral("Цена с налогом"),
                                                 group));
        ev.AddIds(sums, true, true);
        for (int l = 0; l < TaxCount(); ++l) {
            const std::size_t i = static_cast<std::size_t>(l);
            const bool formula = !Blank(Formulas1[l]) || !Blank(Formulas2[l]);
            bool failed = false;
            // The first pass gives the main result, the second the reverse one. Both passes use
            // the same formula text, chosen by direction; what differs is which set of earlier tax
            // results is switched on, a for main and b for reverse.
            for (int p = 1; p <= 2; ++p) {
                if (!formula) {
                    PercentTax(l, p == 2);
                    continue;
                }
                ev.SetIdsMark(nameA, p == 1);
                ev.SetIdsMark(nameB, p == 2);
                QString text = Direction == 2 ? Formulas2[l] : Formulas1[l];
                // A tax with a formula only for the other direction counts as 0 here and is not an
                // error.
                if (Blank(text)) text = QStringLiteral("0");
                double value = 0;
                QString error;
                try {
                    ev.CalcText(text);
                    if (ev.Result.Type != evtNumber)
                        error = W(NalogMsg::NotNumberHead) + text + W(NalogMsg::NotNumberTail);
                    else
                        value = RoundTo(ev.Result.AsDouble(), TaxDigits);
                    if (error.isEmpty() && !std::isfinite(value)) {
                        error = W(NalogMsg::NotNumberHead) + text + W(NalogMsg::NotNumberTail);
                        value = 0;
                    }
                } catch (const EEvExcept& e) {
                    error = TaxFormulaErrorText(text, e);
                }
                if (!error.isEmpty()) {
                    value = 0;
                    // Both passes work on the same text, so only the first failure of a tax is
                    // reported; the second pass still stores its 0.
                    if (!failed) AddError(error);
                    failed = true;
                }
                (p == 1 ? MainResults : RevResults)[i] = value;
            }
            // Published after both passes, so the results are there for the taxes that follow in
            // dependency order. A tax without an alias cannot be referred to.
            if (!Aliases[l].isEmpty()) {
                a->AddId(std::make_unique<TEvIdConst>(Aliases[l], Aliases[l], Number_Value(MainResults[i]), QString(),
                                                      TEvGroup(4)));
                b->AddId(std::make_unique<TEvIdConst>(Aliases[l], Aliases[l], Number_Value(RevResults[i]), QString(),
                                                      TEvGroup(4)));
            }
        }
        RestoreLoadOrder();
    }
    return Errors.isEmpty();
}

// order[n] is the present index of the row that moves to place n, and it has to name every row
// once, or rows are lost. LoadCodes is left out on purpose: it is the record from which
// RestoreLoadOrder finds the way back.
void TNalog::Reorder(const std::vector<int>& order)
{
    const auto pickS = [&](QStringList& l) {
        QStringList n;
        for (int k : order) n << l[k];
        l = n;
    };
    const auto pickD = [&](std::vector<double>& l) {
        std::vector<double> n;
        for (int k : order) n.push_back(l[static_cast<std::size_t>(k)]);
        l = n;
    };
    for (QStringList* l : {&Names, &Codes, &Formulas1, &Aliases, &Formulas2}) pickS(*l);
    for (std::vector<double>* l : {&Proc1, &Proc2, &MainResults, &RevResults, &Results}) pickD(*l);
}

void TNalog::OrderByDependencies()
{
    TEvaluate ev;
    SetupEvaluator(ev);
    TNalDepend depend(ev);
    for (int l = 0; l < TaxCount(); ++l) depend.Add(Aliases[l], Direction == 2 ? Formulas2[l] : Formulas1[l]);
    // Formulas that depend on each other in a circle have no valid order. The throw comes before
    // Reorder, so the lists are still in load order.
    if (!depend.Sort()) throw Exception(W(NalogMsg::Cycle));
    std::vector<int> order;
    for (int k = 0; k < depend.Graph.Sorted.Count(); ++k) order.push_back(depend.Graph.Sorted.Items(k)->Position);
    Reorder(order);
}

void TNalog::RestoreLoadOrder()
{
    std::vector<int> order;
    for (const QString& code : LoadCodes) {
        const int k = static_cast<int>(Codes.indexOf(code));
        if (k >= 0) order.push_back(k);
    }
    // The rows are moved back only if every load code was found; otherwise they stay in
    // calculation order, and for this reason the note looks rows up by code.
    if (static_cast<int>(order.size()) == TaxCount()) Reorder(order);
}

// Copies the chosen variant into Results and derives the missing sum: 100 without tax and a tax of
// 20 give 120, and 120 with tax gives 100. The sum without tax takes precedence if both are
// filled. Adding is done in Currency, not in double.
void TNalog::Totals(bool reverse)
{
    Currency total;
    for (int l = 0; l < TaxCount(); ++l) {
        const std::size_t i = static_cast<std::size_t>(l);
        Results[i] = reverse ? RevResults[i] : MainResults[i];
        total += Currency::FromDouble(Results[i]);
    }
    ResTax = total.ToDouble();
    if (FWithoutTax.Filled()) {
        const Currency w = Currency::FromDouble(FWithoutTax.AsDouble());
        ResWithoutTax = w.ToDouble();
        ResWithTax = (w + total).ToDouble();
    } else if (FWithTax.Filled()) {
        const Currency g = Currency::FromDouble(FWithTax.AsDouble());
        ResWithTax = g.ToDouble();
        ResWithoutTax = (g - total).ToDouble();
    }
}

// Without an explicit choice, reverse percents apply exactly when the sum without tax was not
// given.
bool TNalog::UseReverse() const
{
    if (!FReverse.Filled()) return !FWithoutTax.Filled();
    return FReverse.AsBool();
}

// Relies on ResTax from a preceding Totals: a given 120 with a tax of 20 becomes 100 in both sums.
// The tax is therefore cleared last. MainResults and RevResults are kept, so Totals can bring the
// taxes back.
void TNalog::NoTax()
{
    double w = 0, g = 0, t = 0;
    if (CompleteSums(w, g, t, FWithoutTax, FWithTax, TMValue(ResTax))) {
        ResWithoutTax = w;
        ResWithTax = g;
    }
    if (FWithoutTax.Filled()) {
        ResWithTax = ResWithoutTax;
    } else if (FWithTax.Filled()) {
        const Currency v = Currency::FromDouble(FWithTax.AsDouble()) - Currency::FromDouble(ResTax);
        ResWithoutTax = ResWithTax = v.ToDouble();
    }
    ResTax = 0;
    for (double& r : Results) r = 0;
}

QString TNalog::SchemeCode() const
{
    return Scheme >= 0 && Scheme < Schemes.Count() ? Schemes.Items(Scheme)->COD : QString();
}

// The result is a number counted from 1 in load order, with 0 for an unknown scheme or tax.
int TNalog::FindTax(const QString& schemeCode, const QString& taxCode) const
{
    const int s = Schemes.IndexOfCode(schemeCode);
    if (s < 0) return 0;
    const TNalSxema* scheme = Schemes.Items(s);
    for (int j = 0; j < scheme->Taxes.Count(); ++j)
        if (scheme->Taxes.Items(j)->COD == taxCode) return j + 1;
    return 0;
}

// Always uses main percents and silent mode, and reports failure by an exception. One sum is
// emptied by the sign, since Calculate refuses three filled sums: "+" keeps the sum with tax, any
// other sign the sum without tax.
void TNalog::CalcForFunction(const QString& schemeCode, double tax, double withoutTax, double withTax,
                             const QString& sign)
{
    TMValue w(withoutTax), g(withTax), t(tax);
    if (sign == QStringLiteral("+"))
        w = TMValue();
    else
        g = TMValue();
    if (!Calc(TMValue(false), w, g, t, schemeCode, ModeSilent))
        throw Exception(Errors.isEmpty() ? W(NalogMsg::CalcFailed) : ErrorText());
}

bool TNalog::HasFormula(int tax) const
{
    return !Blank(IsReverse() ? Formulas2[tax] : Formulas1[tax]);
}

// The three sum pointers are required, while schemeCode, reverse and note may be null. The
// caller's values are overwritten only after success; a cancelled dialog or an error leaves them
// as they were.
bool TaxCalcEntry(quint8 interactive, TMValue* withoutTax, TMValue* withTax, TMValue* tax, qint32 changed,
                  TMValue oldValue, TMValue* schemeCode, TMValue* reverse, TMValue* note, TEvIds* ids)
{
    TNalog engine(ids);
    if (note) engine.Note = *note;
    // The caller counts the edited sum from 0 and the engine from 1. Any other number means that
    // no sum was edited.
    if (changed >= 0 && changed <= 2) engine.MarkChanged(static_cast<quint8>(changed + 1), oldValue.AsDouble());
    const QString code = schemeCode && schemeCode->Filled() ? schemeCode->AsString() : QString();
    if (!engine.Calc(reverse ? *reverse : TMValue(), *withoutTax, *withTax, *tax, code,
                     interactive ? TNalog::ModeDialog : TNalog::ModeAuto))
        return false;
    *withoutTax = TMValue(engine.ResWithoutTax);
    *withTax = TMValue(engine.ResWithTax);
    *tax = TMValue(engine.ResTax);
    if (note) *note = engine.Note;
    if (schemeCode) *schemeCode = TMValue(engine.SchemeCode());
    if (reverse) *reverse = TMValue(engine.IsReverse());
    return true;
}

// Despite the name the fraction is kept, as the result is Currency. Empty, blank and non-finite
// values give zero, and the finite check has to precede the conversion.
Currency MValueToInt(const TMValue& value)
{
    if (!value.Filled() || value.AsString().trimmed().isEmpty()) return Currency();
    const double x = value.AsDouble();
    if (!std::isfinite(x)) return Currency();
    return Currency::FromDouble(x);
}
