/*
 * Implements the functions that accounting formulas call and puts them into the evaluator's list
 * of function sets. A call reaches an Fn wrapper, which turns the evaluator's arguments into plain
 * values and hands them to a public function or a period helper; the answer goes back as a
 * Calc_Value. Two row tables hold names, result types and argument letters, and AddRows builds the
 * identifiers from them. The calendar of the day count is shared state: FormulaCalendar fills it
 * at first use and TBuhIds::Reset empties it. Registration runs during static initialisation,
 * through the constant at the end.
 */
#include "accounting/buh_functions.h"

#include "accounting/buh_period.h"
#include "common/month_texts.h"
#include "common/similar_text.h"
#include "common/token_list.h"
#include "commondb/currency_rate.h"
#include "configdb/ev_ids_cfg.h"
#include "formula/ev_ids.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QHash>
#include <QUuid>

#include <cmath>
#include <optional>

namespace {

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// A day that does not exist, such as 30 February, raises EConvertError with the BadDate text.
TMDate DateOf(int year, int month, int day)
{
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError(Str(BuhText::BadDate));
    return TMDate(d, false);
}

// Keys of a look-up, at most this many.
constexpr int kMaxLookupKeys = 16;

}  // namespace

// --- LookSQL ---------------------------------------------------------------------------

QString LookSQL(const QString& description, const QString& keyValues)
{
    // NextToken moves pos on, and a pos of 0 or less ends the list. A description that holds just
    // the alias therefore leaves result and keys empty and gets the NoResultField message.
    int pos = 1;
    const QString alias = NextToken(description, pos);
    const QString result = pos > 0 ? NextToken(description, pos) : QString();
    QStringList keys;
    while (pos > 0) keys << NextToken(description, pos);
    if (alias.isEmpty()) throw Exception(Str(BuhText::NoTableAlias));
    if (result.isEmpty()) throw Exception(Str(BuhText::NoResultField));
    if (keys.isEmpty()) throw Exception(Str(BuhText::NoKeyField));
    if (keys.size() > kMaxLookupKeys)
        throw Exception(Str(BuhText::NoKeyField) + u' ' + QString::number(kMaxLookupKeys + 1));

    TTblInfo info;
    GetTblMan()->ReadTblInfo(alias, info, 0);
    // Resolves an alias of the description to its field. An unknown one raises a message with the
    // table and the alias before any SQL is sent.
    auto field = [&](const QString& name) {
        TTblField* f = info.FindField(name);
        if (!f) throw Exception(Str(BuhText::NoFieldInTable1) + alias + Str(BuhText::NoFieldInTable2) + name + u'\'');
        return f;
    };
    const int kind = info.EffectiveServerKind();
    const TTblField* resultField = field(result);

    QStringList values;
    // Runs at least once, so there is a value to pair with the first key.
    pos = 1;
    while (pos > 0) values << NextToken(keyValues, pos, true);

    TQuery q;
    q.DatabaseName = info.Database;
    QStringList terms;
    struct TBind {
        QString name;
        QVariant value;
        bool number;
    };
    std::vector<TBind> binds;
    // Keys and values are paired by position and the shorter list sets the end: with three keys
    // and two values the third key adds no condition, and surplus values are ignored.
    for (int i = 0; i < keys.size() && i < values.size(); ++i) {
        if (keys[i].isEmpty()) throw Exception(Str(BuhText::NoKeyField) + u' ' + QString::number(i + 1));
        const TTblField* key = field(keys[i]);
        const QString column = SqlIdentifier(key->FieldName, kind);
        // The number is the key's position, so the names can have gaps: a blank numeric first key
        // becomes "is null" without a parameter, and the second key still uses K2.
        const QString param = QStringLiteral("K%1").arg(i + 1);
        const QString value = values[i];
        const bool blank = value.trimmed().isEmpty();
        if (key->Kind == 0) {
            // A blank key asks for rows without a value in the column; a comparison with null by
            // "=" would match no row in SQL.
            if (blank) {
                terms << column + QStringLiteral(" is null");
                continue;
            }
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok) throw Exception(Str(BuhText::BadKeyNumber) + value + u'\'');
            terms << column + QStringLiteral(" = :") + param;
            binds.push_back({param, number, true});
        } else if (key->Kind == 1) {
            // A blank text key matches a stored single space as well as null.
            if (blank) {
                terms << u'(' + column + QStringLiteral(" = :") + param + QStringLiteral(" or ") + column +
                             QStringLiteral(" is null)");
                binds.push_back({param, QStringLiteral(" "), false});
            } else {
                terms << column + QStringLiteral(" = :") + param;
                binds.push_back({param, value, false});
            }
        } else {
            if (blank) {
                terms << column + QStringLiteral(" is null");
                continue;
            }
            terms << column + QStringLiteral(" = :") + param;
            binds.push_back({param, value, false});
        }
    }
    // Identifiers come from the table description; key values travel as parameters, so a quote
    // inside a value stays part of the value.
    QString sql = QStringLiteral("select ") + SqlIdentifier(resultField->FieldName, kind) + QStringLiteral(" from ") +
                  SqlIdentifier(info.PhysicalName, kind, true);
    if (!terms.isEmpty()) sql += QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    q.SQL << sql;
    for (const TBind& b : binds) {
        if (b.number)
            q.ParamByName(b.name).SetAsFloat(b.value.toDouble());
        else
            q.ParamByName(b.name).SetAsString(b.value.toString());
    }
    q.Open();
    QString text;
    // The statement has no "order by", so when several rows match, the one delivered first
    // answers. No row gives an empty string.
    if (!q.Eof() && q.Fields().Count() > 0) text = q.Fields()[0].AsString();
    q.Close();
    return text;
}

// --- FRAGMENT --------------------------------------------------------------------------

QString Fragment(const QString& text, int n, const QString& widths)
{
    // split gives at least one entry even for an empty string, so the index in the loop stays
    // valid; the empty entry itself is refused there.
    const QStringList list = widths.split(u';');
    QString rest = text;
    QString line;
    static const QString kSeparators = QStringLiteral(" ,.;:(");
    // Each pass cuts one line off rest, and the last pass leaves the wanted one in line. For "one
    // two three" with widths "5;20" the first pass gives "one" and the second "two three". An n of
    // 0 or less gives an empty string without a look at the widths.
    for (int i = 0; i < n; ++i) {
        // Lines beyond the list reuse its last width, so a single width can serve the whole text.
        const QString entry = list[std::min<qsizetype>(i, list.size() - 1)].trimmed();
        bool digits = !entry.isEmpty();
        for (QChar c : entry) digits = digits && c >= u'0' && c <= u'9';
        // Nine digits at most keep toInt within the range of int; a sign, a letter or an empty
        // entry is refused too.
        if (!digits || entry.size() > 9) throw Exception(Str(BuhText::BadFragment));
        const int w = entry.toInt();
        int p = 0;
        // A break is needed when the rest is longer than the width. The search starts one
        // character past the width, so a word that ends exactly there stays whole: "ab cd" at
        // width 2 finds the space in third place and gives "ab".
        if (w < rest.size()) {
            for (int k = std::min<int>(w + 1, int(rest.size())); k >= 1; --k)
                if (kSeparators.contains(rest[k - 1])) {
                    p = k;
                    break;
                }
        }
        if (p > 0) {
            // The separator goes with the line, and then spaces at its end are dropped: a comma
            // stays, a space does not. Spaces at the start of the rest go as well, so the next
            // line does not begin with one.
            line = rest.left(p);
            while (!line.isEmpty() && line.back() == u' ') line.chop(1);
            rest = rest.mid(p);
            qsizetype lead = 0;
            while (lead < rest.size() && rest[lead] == u' ') ++lead;
            rest = rest.mid(lead);
        } else {
            // Either the rest fits or it holds no separator to break at, so the cut falls on the
            // width itself. Once the text is used up, further lines come out empty.
            line = rest.left(w);
            rest = rest.mid(w);
        }
    }
    return line;
}

// --- PeriodPart ------------------------------------------------------------------------

int PeriodPart(const TMDate& start, const TMDate& end, int part)
{
    if (start.IsNull() || end.IsNull() || !(start < end)) return 0;
    const int y1 = start.Year(), m1 = start.Month(), d1 = start.Day();
    const int y2 = end.Year(), m2 = end.Month(), d2 = end.Day();
    // Counts one year too few at first; the test below adds it back when the end has reached the
    // start's month and day. The offset goes with that choice and keeps the months within 0 to 11:
    // from 20.11.2020 to 10.02.2021 they are 2 + 11 - 11 = 2, with 0 years.
    int years = y2 - y1 - 1;
    int offset = 11;
    if (m1 < m2 || (m1 == m2 && d2 >= d1)) {
        ++years;
        offset = -1;
    }
    int months = m2 + offset - m1;
    int days = 0;
    // The last month counts once the end day has reached the start day: from 15.01.2020 to
    // 20.03.2021 there are 1 year, 2 months and 5 days.
    if (d2 >= d1) {
        ++months;
        days = d2 - d1;
    } else {
        // Otherwise the days run from the start day in the month before the end month: 20.01 to
        // 10.02 is 21 days. January borrows from December of the year before.
        const int py = m2 == 1 ? y2 - 1 : y2;
        const int pm = m2 == 1 ? 12 : m2 - 1;
        const int length = DaysInMonth(py, pm);
        // The month before may lack the start day, and then the days count from its end. From
        // 31.01.2021 to 01.03.2021 gives 1 month and 1 day, without asking DateOf for 31 February.
        if (d1 >= length)
            days = d2;
        else
            days = int(std::lround(end - DateOf(py, pm, d1)));
    }
    switch (part) {
    case 1: return years;
    case 2: return months;
    case 3: return days;
    default: return 0;
    }
}

// --- DaysInPeriod ----------------------------------------------------------------------

namespace {

// Both limits are inclusive, and an entry without a limit is open on that side.
bool Applies(const TKalDay& e, double day)
{
    return (!e.HasDateN || e.DATE_N <= day) && (!e.HasDateK || e.DATE_K >= day);
}

QString Two(int n) { return QString::number(n).rightJustified(2, u'0'); }

}  // namespace

int DaysInPeriod(const TMDate& start, const TMDate& end, int daysPerWeek, const std::vector<TKalDay>& calendar)
{
    if (daysPerWeek != 0 && daysPerWeek != 5 && daysPerWeek != 6 && daysPerWeek != 7)
        throw Exception(Str(BuhText::BadDaysPerWeek));
    if (start.IsNull() || end.IsNull()) return 0;
    // The entries by their day text: a dated one names one day, a yearly one "dd.mm".
    QHash<QString, std::vector<const TKalDay*>> dated, yearly;
    for (const TKalDay& e : calendar) {
        // The length tells the two forms apart: "01.01" has five characters and is yearly,
        // "01.01.2022" is longer and is dated.
        const QString dt = e.DT.trimmed();
        (dt.size() > 5 ? dated : yearly)[dt].push_back(&e);
    }
    // Four totals are kept side by side, and daysPerWeek selects one at the end. With a single
    // yearly entry "01.01" and the span from 01.01.2022, a Saturday, to 04.01.2022 they come to 4,
    // 3, 2 and 1 for all, seven, six and five.
    int all = 0, seven = 0, six = 0, five = 0;
    // Holidays that fell on a day of rest and still owe a free day: those of Sunday for the
    // six-day and the five-day week, those of Saturday for the five-day week alone.
    int sundayCarry = 0, saturdayCarry = 0;
    const double first = start.DayNumber();
    const double last = end.DayNumber();
    // The walk begins five days early to pick up carries from a weekend just before the span. u is
    // 0 on those days, so they move the carries and add nothing to the totals. An end before the
    // start gives 0.
    for (double day = first - 5; day <= last; day += 1) {
        const int u = day >= first ? 1 : 0;
        int y, m, d;
        DecodeDate(TDateTime(day), y, m, d);
        const int w = (DayOfWeek(TDateTime(day)) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
        const QString dm = Two(d) + u'.' + Two(m);
        // -1 means no entry, and then the weekday and the carries decide. Kind 3 takes the day out
        // of the seven-, six- and five-day counts, 0 out of the last two and 2 out of the five-day
        // count.
        int k = -1;
        bool found = false;
        // A dated entry is tried before the yearly ones, so it can change a yearly holiday in one
        // particular year. An entry outside its own limits is passed over.
        if (auto it = dated.constFind(dm + u'.' + QString::number(y).rightJustified(4, u'0')); it != dated.cend())
            for (const TKalDay* e : *it)
                if (Applies(*e, day)) {
                    k = e->PR_PR;
                    found = true;
                    break;
                }
        if (!found)
            if (auto it = yearly.constFind(dm); it != yearly.cend())
                for (const TKalDay* e : *it)
                    if (Applies(*e, day)) {
                        k = 3;
                        break;
                    }
        all += u;
        if (k != 3) seven += u;
        if (k != 3 && k != 0) {
            if ((w != 7 && sundayCarry <= 0) || k >= 0) {
                six += u;
                if (k != 2 && ((w != 6 && saturdayCarry <= 0) || k >= 0)) five += u;
            }
        }
        // The carries change after the day is counted, so a holiday affects the following days. A
        // Sunday carry that lands on Saturday moves on for the five-day week, where Saturday is
        // free already. With holidays on both Saturday and Sunday the five-day week loses Monday
        // and Tuesday, the six-day week just Monday.
        if (k == 3) {
            if (w == 7) ++sundayCarry;
            if (w == 6) ++saturdayCarry;
        } else if (w < 7 && sundayCarry > 0) {
            --sundayCarry;
            if (w == 6) ++saturdayCarry;
        } else if (w < 6 && saturdayCarry > 0) {
            --saturdayCarry;
        }
    }
    switch (daysPerWeek) {
    case 5: return five;
    case 6: return six;
    case 7: return seven;
    default: return all;
    }
}

// --- AddPeriod, rates, GUIDs -----------------------------------------------------------

TMDate AddPeriod(const TMDate& date, int years, int months)
{
    if (date.IsNull()) return date;
    // Months borrow from and carry into the years by floor division, so a sum of 0 or less
    // lands in an earlier year.
    const long long total = (long long)date.Month() - 1 + months;
    long long yearShift = total / 12;
    long long month = total % 12;
    // C++ division rounds toward zero, so a negative remainder needs this step: 15.03.2021 with -5
    // months has a total of -3, which becomes month index 9 of the year before, that is
    // 15.10.2020.
    if (month < 0) {
        month += 12;
        --yearShift;
    }
    const long long year = (long long)date.Year() + years + yearShift;
    if (year < 1 || year > 9999) throw EConvertError(Str(BuhText::BadDate));
    const int y = int(year), m = int(month) + 1;
    // 31.01.2021 plus one month gives 28.02.2021, as the day is cut to the length of the new
    // month.
    return DateOf(y, m, std::min(date.Day(), DaysInMonth(y, m)));
}

double KursOnDate(const QString& currency, const TMDate& date)
{
    double rate = 0;
    if (!CurrencyRateOnDate(currency, date, rate))
        throw Exception(Str(BuhText::NoRate1) + currency + Str(BuhText::NoRate2) + date.AsText() + Str(BuhText::NoRate3));
    return rate;
}

QString CreateGuidText()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull()) throw Exception(Str(BuhText::NoGuid));
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// --- the function sets -----------------------------------------------------------------

namespace {

// One calendar for the whole program. An empty optional means "not read yet", which is different
// from a calendar that was read and has no rows.
std::optional<std::vector<TKalDay>>& KeptCalendar()
{
    static std::optional<std::vector<TKalDay>> kept;
    return kept;
}

// The set of the functions; its reset at an evaluator's first compilation drops the kept
// calendar, so the calendar is read once per evaluator and not once per call.
class TBuhIds : public TEvIdsBF {
public:
    using TEvIdsBF::TEvIdsBF;
    // References that FormulaCalendar returned end here, so they must not be held across a
    // compilation.
    void Reset() override { KeptCalendar().reset(); }
};

bool Given(const TEvCallArgs& a, int i) { return i < a.Count() && !a.Arg(i).Omitted && a.Arg(i).Type != evtOmitted; }
// This and the next two readers turn an argument beyond the call's count into an empty text, a
// null date or 0, so the wrappers need no count check.
QString TextArg(const TEvCallArgs& a, int i) { return i < a.Count() ? a.Arg(i).AsString() : QString(); }
TMDate DateArg(const TEvCallArgs& a, int i) { return i < a.Count() ? a.Arg(i).AsDate() : TMDate(); }
double NumberArg(const TEvCallArgs& a, int i) { return i < a.Count() ? a.Arg(i).AsDouble() : 0; }
// Counts are truncated toward zero.
int CountArg(const TEvCallArgs& a, int i)
{
    const double v = std::trunc(NumberArg(a, i));
    // The test is written in the negative so that NaN, for which each comparison is false, raises
    // too instead of reaching the cast to int.
    if (!(std::fabs(v) < 2147483647.0)) throw Exception(Str(BuhText::BadDate));
    return int(v);
}

Calc_Value Typed(Number_Value v, quint8 type)
{
    v.Type = type;
    return Calc_Value(std::move(v));
}

Calc_Value FnBegPer(TEvCallArgs&) { return Number_Value(BuhPeriodBegDate()); }
Calc_Value FnEndPer(TEvCallArgs&) { return Number_Value(BuhPeriodEndDate()); }
Calc_Value FnLookSQL(TEvCallArgs& a) { return Number_Value(LookSQL(TextArg(a, 0), TextArg(a, 1))); }
Calc_Value FnBegPerDate(TEvCallArgs& a) { return Number_Value(PeriodBegDate(DateArg(a, 0))); }
Calc_Value FnEndPerDate(TEvCallArgs& a) { return Number_Value(PeriodEndDate(DateArg(a, 0))); }
Calc_Value FnBegMonth(TEvCallArgs& a)
{
    TMDate d;
    RgmToDate(TextArg(a, 0), false, d);
    return Number_Value(d);
}
Calc_Value FnEndMonth(TEvCallArgs& a)
{
    TMDate d;
    RgmToDate(TextArg(a, 0), true, d);
    return Number_Value(d);
}
Calc_Value FnFragment(TEvCallArgs& a) { return Number_Value(Fragment(TextArg(a, 0), CountArg(a, 1), TextArg(a, 2))); }
Calc_Value FnLikeMe(TEvCallArgs& a)
{
    // 0.7 also applies when the third argument is not a number. kLikeDefault holds the same value
    // as text for the declared argument, so the two must change together.
    const double degree = Given(a, 2) && a.Arg(2).Type == evtNumber ? NumberArg(a, 2) : 0.7;
    return Typed(Number_Value(SimilarText(TextArg(a, 0), TextArg(a, 1), degree) ? 1.0 : 0.0), evtLogical);
}
Calc_Value FnPeriodPart(TEvCallArgs& a) { return Number_Value(double(PeriodPart(DateArg(a, 0), DateArg(a, 1), CountArg(a, 2)))); }
Calc_Value FnDaysInPeriod(TEvCallArgs& a)
{
    const int perWeek = CountArg(a, 2);
    // The check stands before the call because FormulaCalendar is evaluated as an argument: a
    // wrong number raises here without reading the calendar.
    if (perWeek != 0 && perWeek != 5 && perWeek != 6 && perWeek != 7) throw Exception(Str(BuhText::BadDaysPerWeek));
    return Number_Value(double(DaysInPeriod(DateArg(a, 0), DateArg(a, 1), perWeek, FormulaCalendar())));
}
Calc_Value FnAddPeriod(TEvCallArgs& a) { return Number_Value(AddPeriod(DateArg(a, 0), CountArg(a, 1), CountArg(a, 2))); }
Calc_Value FnKursOnDate(TEvCallArgs& a) { return Number_Value(KursOnDate(TextArg(a, 0), DateArg(a, 1))); }
Calc_Value FnPadegi(TEvCallArgs& a) { return Number_Value(PluralFormText(TextArg(a, 0), CountArg(a, 1))); }
Calc_Value FnCreateGuid(TEvCallArgs&) { return Number_Value(CreateGuidText()); }

struct TFunctionRow {
    const char16_t* latin;
    const char16_t* local;
    quint8 result;
    // One letter per argument, in the order in which the wrapper reads them: "sns" of FRAGMENT is
    // text, number, widths. A capital N is a number declared with the default kLikeDefault.
    const char* args;  // type codes: n number, s string, d date
    quint8 groupKind;
    const char16_t* groupCaption;
    const char16_t* caption;
    TEvIdMem::TCalcFunc calc;
};

constexpr char16_t kCfgGroup[] = u"Параметры конфигурации";

// beg_per and end_per, kept as configuration values.
const TFunctionRow kPeriodRows[] = {
    {u"beg_per", u"нач_пер", evtDate, "", 2, kCfgGroup, u"Дата начала отчетного периода", FnBegPer},
    {u"end_per", u"кон_пер", evtDate, "", 2, kCfgGroup, u"Дата конца отчетного периода", FnEndPer},
};

const TFunctionRow kFunctionRows[] = {
    {u"LookSQL", u"РАСШИФР", evtString, "ss", 4, u"", u"Расшифровка значения по справочнику", FnLookSQL},
    {u"beg_per_date", u"нач_пер_дата", evtDate, "d", 2, u"", u"Начало отчетного периода для даты", FnBegPerDate},
    {u"end_per_date", u"кон_пер_дата", evtDate, "d", 2, u"", u"Конец отчетного периода для даты", FnEndPerDate},
    {u"BEG_MONTH", u"НАЧ_МЕС", evtDate, "s", 4, u"", u"Дата начала месяца, заданного в виде ггггмм", FnBegMonth},
    {u"END_MONTH", u"КОН_МЕС", evtDate, "s", 4, u"", u"Дата конца месяца, заданного в виде ггггмм", FnEndMonth},
    {u"FRAGMENT", u"ФРАГМЕНТ", evtString, "sns", 4, u"", u"Разбиение строки на фрагменты", FnFragment},
    {u"LIKE_ME", u"ПОХОЖИ", evtLogical, "ssN", 4, u"", u"Сравнение двух строк на похожесть", FnLikeMe},
    {u"PeriodPart", u"ЧАСТЬ_ПЕРИОДА", evtNumber, "ddn", 4, u"", u"Расстояние между датами: лет, месяцев, дней", FnPeriodPart},
    {u"DaysInPeriod", u"ДНЕЙ_В_ПЕРИОДЕ", evtNumber, "ddn", 4, u"",
     u"Число дней за период. Параметры: дата начала, дата окончания, дней в неделю", FnDaysInPeriod},
    {u"AddPeriod", u"ДОБАВИТЬ_ПЕРИОД", evtDate, "dnn", 4, u"", u"Увеличение даты на заданное количество лет и месяцев",
     FnAddPeriod},
    {u"KURS_ON_DATE", u"КУРС_НА_ДАТУ", evtNumber, "sd", 4, u"", u"Курс валюты. Параметры: код валюты, дата", FnKursOnDate},
    {u"PADEGI", u"ПАДЕЖИ", evtString, "sn", 4, u"", u"Падежи по числу. Параметры: варианты, число", FnPadegi},
    {u"CreateGUID", u"СоздатьGUID", evtString, "", 4, u"", u"Создание 36-символьного уникального идентификатора",
     FnCreateGuid},
};

// The similarity degree's default.
constexpr char16_t kLikeDefault[] = u"0.7";

// Id is the identifier class to build: TEvIdCfg for the period rows, TEvIdMem for the others.
template <class Id>
void AddRows(TEvIdsBF& ids, const TFunctionRow* rows, std::size_t count)
{
    for (std::size_t r = 0; r < count; ++r) {
        const TFunctionRow& f = rows[r];
        auto id = std::make_unique<Id>(Str(f.latin), Str(f.local), f.result, f.calc, Str(f.caption),
                                       TEvGroup(f.groupKind, Str(f.groupCaption)));
        for (const char* c = f.args; *c; ++c) {
            // A letter outside these four adds no argument, so a new code needs its own case.
            switch (*c) {
            case 'n': id->AddArg(TEvCallArg(evtNumber, 0)); break;
            case 'N': id->AddArg(TEvCallArg(evtNumber, Str(kLikeDefault), 0)); break;
            case 's': id->AddArg(TEvCallArg(evtString, 0)); break;
            case 'd': id->AddArg(TEvCallArg(evtDate, 0)); break;
            }
        }
        ids.AddId(std::move(id));
    }
}

}  // namespace

const std::vector<TKalDay>& FormulaCalendar()
{
    auto& kept = KeptCalendar();
    // If Load raises, the optional stays empty and the next call tries again.
    if (!kept) kept = KalendMaster().Load();
    return *kept;
}

void RegisterBuhFunctions()
{
    static bool registered = false;
    // A second call would otherwise add both sets to the list again.
    if (registered) return;
    registered = true;
    BuhParams();  // the period object stands before the sets
    auto period = std::make_unique<TEvIdsCfg>(QString(), QString());
    AddRows<TEvIdCfg>(*period, kPeriodRows, std::size(kPeriodRows));
    EvFuncList().Add(new TEvFuncItem(std::move(period)));
    auto functions = std::make_unique<TBuhIds>(QString(), QString());
    AddRows<TEvIdMem>(*functions, kFunctionRows, std::size(kFunctionRows));
    EvFuncList().Add(new TEvFuncItem(std::move(functions)));
}

namespace {
// Every evaluator of the program knows the accounting functions from the start.
const bool kBuhFunctionsRegistered = (RegisterBuhFunctions(), true);
}  // namespace
