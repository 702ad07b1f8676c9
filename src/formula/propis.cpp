/*
 * Writes amounts and dates in words, in Russian or English, and offers this to formulas as
 * functions. An amount is rounded and split into digits by SplitAmount, WriteWords turns the
 * digits into words from right to left, and KindOf with GetValName chooses the form of the
 * currency name; Propis and SumRubKop join the parts. Dates are written by a mask in PropisDateFmt
 * or from a year and month in PropisDate. Thin Calc functions adapt these to call arguments, and a
 * static initialiser registers them. The texts come from PropisText and from two configuration
 * parameters, read on each call that needs them.
 */
#include "formula/propis.h"

#include "common/config_params.h"
#include "common/month_texts.h"
#include "common/rounding.h"
#include "common/var_text.h"
#include "formula/currency_names.h"
#include "formula/ev_error.h"
#include "formula/ev_ids.h"
#include "formula/propis_texts.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace T = PropisText;

QString W(const char16_t* text) { return QString::fromUtf16(text); }

const std::vector<TParamDef>& PropisParams()
{
    // The order matters: ReadPropisParams takes the currency at index 0 and the "even" text at
    // index 1.
    static const std::vector<TParamDef> defs = {
        {W(T::RubliCode), W(T::RubliCaption), 2, false, QString()},
        {W(T::EvenCode), W(T::EvenCaption), 2, false, W(T::EvenDefault)},
    };
    return defs;
}

struct TPropisParams {
    QString Currency;  // kfg_rubli, or "РУБ" when it is blank
    QString Even;      // kfg_even, trimmed
};

TPropisParams ReadPropisParams()
{
    static const QString kDefaultCurrency = W(T::DefaultCurrency);
    static const QString kDefaultEven = W(T::EvenDefault);
    TPropisParams p{kDefaultCurrency, kDefaultEven};
    // If the parameters cannot be read, or fewer than two come back, both defaults stay in force.
    if (const std::optional<QStringList> texts = ReadParamTexts(PropisParams()); texts && texts->size() >= 2) {
        if (!IsBlankText(texts->at(0))) p.Currency = texts->at(0);
        // Unlike the currency, a blank text here does not bring the default back: it stays blank.
        p.Even = Trim(texts->at(1));
    }
    return p;
}

// The amount rounded to kopecks, split into its sign, the digits of its integer part and
// the two digits of its kopecks. The digits are never grouped.
struct TAmountParts {
    bool Negative = false;
    qint64 Whole = 0;
    int KopecksNumber = 0;
    // Filled from the end: 125 takes places 21 to 23 with DigitCount 3, and the places before stay
    // unused.
    char16_t Digits[24] = {};  // the integer part, no sign
    int DigitCount = 0;
    char16_t KopecksDigits[2] = {u'0', u'0'};

    // A view into this object's own array, so it must not outlive the TAmountParts it came from.
    QStringView Integer() const { return QStringView(Digits + (24 - DigitCount), DigitCount); }
    QStringView Kopecks() const { return QStringView(KopecksDigits, 2); }
};

TAmountParts SplitAmount(Currency amount)
{
    // Rounding comes before the split so that a carry reaches the integer part: 1.999 becomes 2
    // and 00, not 1 and 99.
    const Currency rounded = CurrencyRound(amount, 2);
    TAmountParts parts;
    parts.Negative = rounded.Scaled < 0;
    // The most negative value has no positive twin; it lies far beyond any amount.
    const quint64 magnitude = parts.Negative ? 0ULL - static_cast<quint64>(rounded.Scaled)
                                             : static_cast<quint64>(rounded.Scaled);
    // Scaled counts ten-thousandths. For 123.45 it is 1234500: the quotient is 123, the remainder
    // 4500, and 4500 / 100 gives 45 kopecks.
    quint64 whole = magnitude / 10000ULL;
    parts.Whole = static_cast<qint64>(whole);
    parts.KopecksNumber = static_cast<int>((magnitude % 10000ULL) / 100ULL);
    // Runs at least once, so an amount below one still gets the single digit 0.
    do {
        parts.Digits[23 - parts.DigitCount++] = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    parts.KopecksDigits[0] = static_cast<char16_t>(u'0' + parts.KopecksNumber / 10);
    parts.KopecksDigits[1] = static_cast<char16_t>(u'0' + parts.KopecksNumber % 10);
    return parts;
}

// The kind of the name for a count, by the plural rule over the count's last two digits; the
// choices of the four kind lists are worked out once.
int KindOf(const char16_t* kinds, qint64 count)
{
    // One list of kinds with its answer for each of the 100 endings, so a later call costs a
    // lookup instead of parsing the rule text.
    struct TKinds {
        const char16_t* Text;
        int ByLastDigits[100];
    };
    static const auto table = [] {
        std::vector<TKinds> all;
        for (const char16_t* text : {T::RuUnitKinds, T::EnUnitKinds, T::RuFractionKinds, T::EnFractionKinds}) {
            TKinds k{text, {}};
            for (int n = 0; n < 100; ++n) k.ByLastDigits[n] = StrToInt(PluralFormText(W(text), n));
            all.push_back(k);
        }
        return all;
    }();
    // Lists are matched by address, not by content; another list takes the slower way below with
    // the same rule. The count must not be negative, as its remainder is used as an index: 1021
    // looks at entry 21.
    for (const TKinds& k : table)
        if (k.Text == kinds) return k.ByLastDigits[count % 100];
    return StrToInt(PluralFormText(W(kinds), static_cast<int>(count % 100)));
}

enum class TGender { Masculine, Feminine, Neuter };

TGender GenderOf(const QString& letter)
{
    const QString g = AnsiUpperCase(Trim(letter));
    if (g == u"Ж") return TGender::Feminine;
    if (g == u"С") return TGender::Neuter;
    // Anything else, a blank letter included, counts as masculine.
    return TGender::Masculine;
}

// The digit must be 1 to 9, since it indexes the tables less one. Gender matters only for Russian
// 1 and 2; from 3 on the words are the same for all genders.
QStringView UnitWord(bool english, int digit, TGender gender)
{
    if (english) return T::EnUnits[digit - 1];
    if (digit <= 2 && gender == TGender::Feminine) return T::RuUnitsFeminine[digit - 1];
    if (digit <= 2 && gender == TGender::Neuter) return T::RuUnitsNeuter[digit - 1];
    return T::RuUnits[digit - 1];
}

// The words are gathered as views of the tables, last first, and joined once: an amount is
// written without a text made for every word.
class TWordPieces {
public:
    // Keeps a view, not a copy, so the text must live until AppendTo; the pieces pushed here come
    // from constant tables and literals.
    void Push(QStringView text)
    {
        items_[count_++] = text;
        size_ += text.size();
    }
    bool Empty() const { return count_ == 0; }
    void AppendTo(QString& out) const
    {
        // The output is enlarged once by the total size, then filled from the last piece pushed to
        // the first, which restores the reading order.
        const qsizetype at = out.size();
        out.resize(at + size_);
        QChar* to = out.data() + at;
        for (int i = count_ - 1; i >= 0; --i) {
            std::copy(items_[i].begin(), items_[i].end(), to);
            to += items_[i].size();
        }
    }
    qsizetype Size() const { return size_; }

private:
    // Each digit of the at most 19 of a 64-bit amount gives at most six pieces.
    QStringView items_[19 * 6];
    int count_ = 0;
    qsizetype size_ = 0;
};

// The words of the digits from the last digit to the first, each followed by one blank.
void WriteWords(QStringView digits, bool english, TGender gender, TWordPieces& out)
{
    constexpr QStringView kBlank = u" ";
    // Words still owed: they are written only when a further non-zero digit turns up to their
    // left, or in the case of a group name, within the group itself.
    QStringView pendingGroup;
    QStringView pendingAnd;
    int lastWritten = 0;
    const int n = static_cast<int>(digits.size());
    int p = 1;
    while (p <= n) {
        // p counts digits from the right, starting at 1, so p % 3 is 1 for units, 2 for tens and 0
        // for hundreds of a group.
        const int at = n - p;
        const char16_t c = digits[at].unicode();
        const int d = (c >= u'0' && c <= u'9') ? c - u'0' : 0;
        int consumed = 1;
        QStringView word;
        QStringView wordTail;  // " hundred" after an English units word
        switch (p % 3) {
        case 1: {
            // 11 to 19 are one word for two digits. 10 is not among them: its 0 is passed over and
            // the tens digit 1 takes the first entry of the tens table.
            const bool teen = at > 0 && digits[at - 1] == u'1' && d != 0;
            TGender governing = gender;
            if (p >= 4) {
                // Places 4, 7 and 10 choose entries 0, 1 and 2; from place 13 on the last entry is
                // used.
                const T::GroupWord& group = T::Groups[p >= 13 ? 3 : (p - 4) / 3];
                // Form 0 goes with 1, form 1 with 2 to 4, form 2 with the rest. In 11 thousand the
                // last digit is 1, but teen forces form 2; in 20 thousand the 0 does.
                const int form = (teen || d == 0 || d >= 5) ? 2 : (d == 1 ? 0 : 1);
                // Only noted, not written: in 1000005 the thousands are all zeros, so their name
                // is replaced by the next group's and never appears.
                pendingGroup = english ? group.English : group.Forms[form];
                // Within a group the digits agree with the group's name, not with the currency.
                governing = group.Gender[0] == u'ж' ? TGender::Feminine : TGender::Masculine;
            }
            if (teen) {
                word = english ? T::EnTeens[d - 1] : T::RuTeens[d - 1];
                // Steps over the tens digit too, which the teen word has already covered.
                consumed = 2;
            } else if (d != 0) {
                word = UnitWord(english, d, governing);
            }
            break;
        }
        case 2:
            if (d != 0) word = english ? T::EnTens[d - 1] : T::RuTens[d - 1];
            break;
        default:
            if (d != 0) {
                word = english ? T::EnUnits[d - 1] : T::RuHundreds[d - 1];
                if (english) wordTail = T::EnHundred;
            }
            break;
        }
        // Pushed in reverse of reading: what follows the word goes in first. For 21 the pushes are
        // blank, "one", blank, "twenty", read back as "twenty one ".
        if (d != 0) {
            // No blank is pushed along with "and", so its text has to bring its own.
            if (!pendingAnd.isEmpty()) out.Push(pendingAnd);
            if (!pendingGroup.isEmpty()) {
                out.Push(kBlank);
                out.Push(pendingGroup);
            }
            out.Push(kBlank);
            if (!wordTail.isEmpty()) out.Push(wordTail);
            out.Push(word);
            pendingGroup = {};
            pendingAnd = {};
            // Remembers the place of the last units or tens word, and 0 after hundreds, so that
            // 100 alone does not call for "and".
            lastWritten = p % 3 != 0 ? p : 0;
        }
        p += consumed;
        if (english) {
            // On reaching the hundreds with units or tens written, "and" is made ready: 125 gets
            // it before "twenty". If the hundreds digit is 0 it waits, so 1005 reads "one thousand
            // and five".
            if (p % 3 == 0 && pendingAnd.isEmpty() && lastWritten > 0) pendingAnd = T::EnAnd;
            // At the start of the next group an unused "and" from the thousands or higher is
            // dropped: 1005000 reads "one million five thousand".
            if (p % 3 == 1 && lastWritten > 3) {
                lastWritten = 0;
                pendingAnd = {};
            }
        }
    }
}

QString UpperFirst(QString text)
{
    // The guard keeps an empty text empty.
    if (!text.isEmpty()) text.replace(0, 1, AnsiUpperCase(text.left(1)));
    return text;
}

}  // namespace

QString Propis(Currency amount, const QString& tail, bool capitalize, int flags,
               const QString& currency, const QString& gender)
{
    const TPropisParams params = ReadPropisParams();
    const TAmountParts parts = SplitAmount(amount);
    const bool english = (flags & pfEnglish) != 0;

    // A blank tail and pfWordsOnly both leave the bare words, with no unit and no kopecks.
    const bool noTail = IsBlankText(tail) || (flags & pfWordsOnly);
    // Kopecks are left out only when they are zero: 100.00 with pfWhole loses them, 100.50 still
    // shows 50.
    const bool whole = !noTail && (flags & (pfWhole | pfExact)) && parts.KopecksNumber == 0;
    QString exact;
    // pfExact puts a word in place of the zero kopecks; pfWhole takes precedence and puts nothing.
    if (whole && !(flags & pfWhole)) exact = u' ' + (english ? params.Even : W(T::RuExact));

    const QString code = IsBlankText(currency) ? params.Currency : currency;
    QString genderLetter = gender;
    // The caller's gender comes first. Otherwise it is taken from the currency's names, which is
    // needed only for Russian text with a tail; the default currency skips the lookup and stays
    // masculine.
    if (IsBlankText(genderLetter) && !noTail && !english && code != QStringView(T::DefaultCurrency))
        genderLetter = GetValName(code, 99);

    TWordPieces words;
    WriteWords(parts.Integer(), english, GenderOf(genderLetter), words);

    QString unit;
    QString fraction;
    // A tail of exactly "0" asks for the currency's own names; any other text is appended as it
    // stands.
    const bool currencyTail = !noTail && tail == u"0";
    if (currencyTail) {
        unit = GetValName(code, KindOf(english ? T::EnUnitKinds : T::RuUnitKinds, parts.Whole));
        if (!whole)
            fraction = GetValName(code, KindOf(english ? T::EnFractionKinds : T::RuFractionKinds, parts.KopecksNumber));
    }
    QString result;
    result.reserve(words.Size() + unit.size() + fraction.size() + exact.size() + tail.size() + 16);
    if (parts.Negative) result += english ? QStringView(T::EnMinus) : QStringView(T::RuMinus);
    // The blank is added for Russian only, so the English minus must carry its own; the same goes
    // for zero below.
    if (parts.Negative && !english) result += u' ';
    // Zero digits push nothing, so an amount below one has no words yet and needs the word for
    // zero.
    if (words.Empty()) {
        result += english ? QStringView(T::EnZero) : QStringView(T::RuZero);
        if (!english) result += u' ';
    }
    // The words end in a blank, so the unit or the tail can follow directly.
    words.AppendTo(result);
    if (currencyTail) {
        result += unit;
        if (whole) {
            result += exact;
        } else {
            result += u' ';
            result += parts.Kopecks();
            result += u' ';
            result += fraction;
        }
    } else if (!noTail) {
        result += tail;
    }
    return capitalize ? UpperFirst(result) : result;
}

QString SumRubKop(Currency amount, int flags, const QString& currency)
{
    const TAmountParts parts = SplitAmount(amount);
    const QString digits = (parts.Negative ? QStringLiteral("-") : QString()) + parts.Integer().toString();
    // Returns the signed digits before the parameters are read, as no name is needed.
    if (flags & pfWordsOnly) return digits;
    const TPropisParams params = ReadPropisParams();
    const bool english = (flags & pfEnglish) != 0;
    const QString code = IsBlankText(currency) ? params.Currency : currency;
    QString kopecks;
    // Here pfWhole drops the kopecks whatever their number, and it is tested before pfExact.
    if (flags & pfWhole) {
    } else if ((flags & pfExact) && parts.KopecksNumber == 0) {
        kopecks = u' ' + (english ? params.Even : W(T::RuExact));
    } else {
        kopecks = u' ' + parts.Kopecks().toString() + u' ' +
                  GetValName(code, KindOf(english ? T::EnFractionKinds : T::RuFractionKinds, parts.KopecksNumber));
    }
    return digits + u' ' + GetValName(code, KindOf(english ? T::EnUnitKinds : T::RuUnitKinds, parts.Whole)) +
           kopecks;
}

namespace {

struct TMaskRun {
    int Pos = -1;  // 0-based, -1 when the letter is absent
    int Len = 0;
};

// Finds the first run only; a later run of the same letter stays in the text as written. In
// "dd.mm.yyyy" the m run is at 3 with length 2.
TMaskRun FindMaskRun(const QString& mask, QChar letter)
{
    TMaskRun run;
    run.Pos = static_cast<int>(mask.indexOf(letter));
    if (run.Pos < 0) return run;
    int i = run.Pos;
    while (i < mask.size() && mask[i] == letter) ++i;
    run.Len = i - run.Pos;
    return run;
}

void ShiftAfter(TMaskRun& run, int pos, int by)
{
    // An absent run has Pos -1, which is never beyond a real position, so it stays absent.
    if (run.Pos > pos) run.Pos += by;
}

}  // namespace

QString PropisDateFmt(const TMDate& date, const QString& mask, int flags)
{
    if (date.IsNull()) return QString();
    const bool english = (flags & pdEnglish) != 0;
    QString text = IsBlankText(mask) ? W(english ? T::EnDefaultMask : T::RuDefaultMask) : mask;

    // Four m mean the same as three. The extra one is removed before d and y are looked for, so
    // that their positions already fit the shortened text.
    TMaskRun m = FindMaskRun(text, u'm');
    if (m.Len == 4) {
        text.remove(m.Pos, 1);
        m.Len = 3;
    }
    // All runs are found before anything is replaced: the words put in later may contain d, m or y
    // themselves and would be taken for mask letters.
    TMaskRun d = FindMaskRun(text, u'd');
    TMaskRun y = FindMaskRun(text, u'y');
    if (d.Len > 2 || m.Len > 3 || (y.Len != 0 && y.Len != 2 && y.Len != 4))
        throw EConvertError(W(T::BadMask) + mask);

    const int year = date.Year();
    const int month = date.Month();
    const int day = date.Day();

    if (d.Len > 0) {
        const QString dayText = d.Len == 2 ? QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')) : QString::number(day);
        text.replace(d.Pos, d.Len, dayText);
        // Example: in "d mmm yyyy" day 15 takes one place more than its letter, so m moves from 2
        // to 3 and y from 6 to 7.
        const int grown = static_cast<int>(dayText.size()) - d.Len;
        ShiftAfter(y, d.Pos, grown);
        ShiftAfter(m, d.Pos, grown);
    }
    if (y.Len > 0) {
        const QString yearText = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
        if (y.Len == 2) {
            // Two digits replace two letters, so no position moves.
            text.replace(y.Pos, 2, yearText.mid(2, 2));
        } else {
            QString written = yearText;
            if (!(flags & pdNoYearWord)) {
                const bool shortWord = (flags & pdShortYearWord) != 0;
                if (english)
                    written.prepend(W(shortWord ? T::EnYearShort : T::EnYearWord));
                else
                    written += W(shortWord ? T::RuYearShort : T::RuYearWord);
            }
            text.replace(y.Pos, 4, written);
            // The year word lengthens the text, which shifts the month only if it stands after the
            // year.
            const int grown = static_cast<int>(written.size()) - 4;
            if (grown > 0 && m.Pos > y.Pos) m.Pos += grown;
        }
    }
    // Replaced last, so its own length no longer matters to another run.
    if (m.Len > 0) {
        QString monthText;
        if (m.Len == 1)
            monthText = QString::number(month);
        else if (m.Len == 2)
            monthText = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        else
            monthText = english ? MonthNameEnglish(month) : MonthNameGenitive(month);
        text.replace(m.Pos, m.Len, monthText);
    }
    return text;
}

QString PropisDate(const QString& period)
{
    if (IsBlankText(period)) return QString();
    const auto bad = [&period]() { return EConvertError(W(T::BadPeriod) + period); };
    // Accepts "202403", "2024-03" and "03.2024". A point means that the month comes first;
    // "3.2024" has a fitting length but fails below, because its month part is "3.".
    if (period.size() != 6 && period.size() != 7) throw bad();
    QString yearText;
    QString monthText;
    if (period.contains(u'.')) {
        yearText = period.right(4);
        monthText = period.left(2);
    } else {
        yearText = period.left(4);
        monthText = period.right(2);
    }
    int month = 0;
    bool yearDigits = yearText.size() == 4;
    for (QChar c : yearText) yearDigits = yearDigits && c.isDigit();
    // The year is copied as text and never converted, so its digits are checked separately.
    if (!TryStrToInt(monthText, month) || month < 1 || month > 12 || !yearDigits) throw bad();
    return MonthName(month, false) + u' ' + yearText + W(T::RuYearWord);
}

namespace {

constexpr int kBadArgument = 1028;

// The amount of a number argument; a value that is no amount (NaN, infinite, beyond the
// fixed-point range) is a bad argument.
Currency AmountArg(const TEvCallArgs& args, int i)
{
    const double x = args.Arg(i).AsDouble();
    constexpr double kLimit = 9.0e14;  // within the 64-bit range of ten-thousandths
    // Both tests are needed: a NaN compares false with the limit and is caught by isfinite alone.
    if (!std::isfinite(x) || std::fabs(x) >= kLimit)
        throw TEvError(kBadArgument, args.Arg(i).Pos,
                       args.Id ? AnsiLowerCase(args.Id->LatinName().Text()) : QString());
    return Currency::FromDouble(x);
}

Calc_Value Str(const QString& text) { return Calc_Value(Number_Value(text)); }

// The tail "0" is the mark by which Propis writes the currency names.
Calc_Value CalcSumPropis(TEvCallArgs& a) { return Str(Propis(AmountArg(a, 0), QStringLiteral("0"), false, 0, {}, {})); }
Calc_Value CalcSumRubKop(TEvCallArgs& a) { return Str(SumRubKop(AmountArg(a, 0), 0, {})); }
Calc_Value CalcSumPropisEng(TEvCallArgs& a)
{
    return Str(Propis(AmountArg(a, 0), QStringLiteral("0"), false, pfEnglish, {}, {}));
}
Calc_Value CalcSumRubKopEng(TEvCallArgs& a) { return Str(SumRubKop(AmountArg(a, 0), pfEnglish, {})); }
// The empty mask selects the default one.
Calc_Value CalcFullDate(TEvCallArgs& a) { return Str(PropisDateFmt(a.Arg(0).AsDate(), QString(), 0)); }
Calc_Value CalcFullMonth(TEvCallArgs& a) { return Str(PropisDate(a.Arg(0).AsString())); }
Calc_Value CalcNumPropisEng(TEvCallArgs& a)
{
    return Str(Propis(AmountArg(a, 0), a.Arg(1).AsString(), false, pfEnglish, {}, {}));
}
Calc_Value CalcNumPropis(TEvCallArgs& a) { return Str(Propis(AmountArg(a, 0), a.Arg(1).AsString(), false, 0, {}, {})); }

// Paired with T::Functions by index. The assertion below compares the lengths only, so a changed
// order would compile and bind names to the wrong calculations.
constexpr TEvIdMem::TCalcFunc kCalcs[] = {&CalcSumPropis, &CalcSumRubKop, &CalcSumPropisEng, &CalcSumRubKopEng,
                                          &CalcFullDate,  &CalcFullMonth, &CalcNumPropisEng, &CalcNumPropis};
static_assert(std::size(kCalcs) == std::size(T::Functions));

// Any letter other than n and s stands for a date.
quint8 ArgType(char c) { return c == 'n' ? evtNumber : c == 's' ? evtString : evtDate; }

}  // namespace

void RegisterPropisFunctions()
{
    // Makes further calls do nothing, so that the functions are not added twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    for (std::size_t i = 0; i < std::size(T::Functions); ++i) {
        const T::Function& f = T::Functions[i];
        auto id = std::make_unique<TEvIdMem>(W(f.Latin), W(f.Local), evtString, kCalcs[i], W(f.Caption), TEvGroup());
        // One letter per argument, in call order: "ns" declares a number and then a text.
        for (const char* c = f.Args; *c; ++c) id->AddArg(TEvCallArg(ArgType(*c), 0));
        ids->AddId(std::move(id));
    }
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}

namespace {
// Runs the registration during static initialisation; the comma expression gives the constant a
// value after a call that returns none.
const bool kPropisFunctionsRegistered = (RegisterPropisFunctions(), true);
}
