// The Form 11 formula functions: each converts its arguments, widens the groups by their
// subgroups and calls its valuation.

#include "fixedassets/oc_f11_functions.h"

#include "fixedassets/oc_f11_texts.h"
#include "fixedassets/oc_f11_values.h"
#include "formula/ev_id_fml.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_runners.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QStringList>

#include <memory>

namespace {

int Int(TEvCallArgs& a, int i) { return a.Arg(i).Value().AsInteger(); }
bool Bool(TEvCallArgs& a, int i) { return a.Arg(i).AsBool(); }
QString Str(TEvCallArgs& a, int i) { return a.Arg(i).AsString(); }
// The group list is widened here, so the valuations receive a complete list and know nothing of
// subgroups.
QString Groups(TEvCallArgs& a, int i) { return AddF11Subgroups(Str(a, i)); }
Calc_Value Result(double v) { return Calc_Value(Number_Value(v)); }

// The indices follow the row's argument digits "031131": month, end of month or beginning, groups,
// list, book or not, kinds. A change of order has to be made in both places.
Calc_Value CalcValue(TEvCallArgs& a)
{
    return Result(F11ValueOfMonth(Int(a, 0), Bool(a, 1), Groups(a, 2), Str(a, 3), Bool(a, 4), Str(a, 5)));
}
// The fifth argument selects the movements (true) or the acts (false) as the source; the fixed
// false at the end asks for the value and not for the wear.
Calc_Value CalcValueByOperation(TEvCallArgs& a)
{
    return Result(F11SumByOperation(Groups(a, 0), Str(a, 1), Str(a, 2), Str(a, 3), Bool(a, 4), Str(a, 5), false));
}
Calc_Value CalcWearOfYear(TEvCallArgs& a)
{
    return Result(F11WearAtMonth(Int(a, 0), Bool(a, 1), Groups(a, 2), Str(a, 3), Bool(a, 4), Str(a, 5)));
}
// The three logical arguments are, in order, book or not, first method or second, and all time or
// the year alone.
Calc_Value CalcAmortisation(TEvCallArgs& a)
{
    return Result(F11AmortisationSum(Groups(a, 0), Str(a, 1), Str(a, 2), Bool(a, 3), Bool(a, 4), Bool(a, 5), Str(a, 6)));
}
// Here the states come before the kinds; in CalcAverage below it is the other way round. Both are
// strings, so the compiler would not notice a swap.
Calc_Value CalcFullyWorn(TEvCallArgs& a) { return Result(F11FullyWornValue(Groups(a, 0), Str(a, 1), Str(a, 2))); }
Calc_Value CalcAverage(TEvCallArgs& a) { return Result(F11AverageAnnualValue(Groups(a, 0), Str(a, 1), Str(a, 2))); }
Calc_Value CalcYear(TEvCallArgs&)
{
    // F11Year answers 0 when the year is not known; the formula gets an error rather than the
    // number 0.
    const int year = F11Year();
    if (year == 0) throw Exception(T(OCF11Text::NoYear));
    return Result(year);
}
// Wear is taken from the movements alone, so the source is fixed to true and the formula has one
// argument fewer: the kinds are at index 4, not 5.
Calc_Value CalcWearByOperation(TEvCallArgs& a)
{
    return Result(F11SumByOperation(Groups(a, 0), Str(a, 1), Str(a, 2), Str(a, 3), true, Str(a, 4), true));
}

// The set's table, in the order of registration: argument types 0 number, 1 string, 3 logical.
struct TF11Row {
    // One row describes one function. Args holds a digit for each argument, and its length has to
    // cover every index that Calc reads.
    const char16_t* Local;
    const char* Latin;
    const char16_t* Caption;
    const char* Args;
    TEvIdMem::TCalcFunc Calc;
};
constexpr TF11Row kRows[] = {
    {u"СТОИМ", "CTOIM", u"Стоимость ОС на период года", "031131", &CalcValue},
    {u"СТОИМ_ОПЕР", "CTOIM_OPER", u"Сумма ОС по операции за год", "111131", &CalcValueByOperation},
    {u"ИЗНОС_ГОД", "IZNOC_YEAR", u"Сумма начисленного износа ОС до заданной даты", "031131", &CalcWearOfYear},
    {u"АМОРТ", "AMORT", u"Сумма начисленной амортизации ОС за год или за все время", "1113331", &CalcAmortisation},
    {u"ПОЛН_ИЗНОШ_СТОИМ", "ALL_IZNOS_STOIM", u"Стоимость полностью изношенных ОС ", "111", &CalcFullyWorn},
    {u"СРЕДН_СТОИМ", "AVER_STOIM", u"Среднегодовая стоимость ОС ", "111", &CalcAverage},
    {u"РАСЧЕТН_ГОД", "RACH_YEAR", u"Расчетный год", "", &CalcYear},
    {u"ИЗНОС_ОПЕР", "IZNOC_OPER", u"Сумма износа ОС по операции за год", "11111", &CalcWearByOperation},
};

// ЯЧЕЙКА_Ф11: a cell's formula text valued in a nested evaluator that sees the caller's sets.
class TF11CellId final : public TEvIdDescribed {
public:
    TF11CellId()
        : TEvIdDescribed(QLatin1String(OCF11Text::CellLatin), T(OCF11Text::CellLocal), evtNumber, T(OCF11Text::CellCaption),
                         TEvGroup(TEvGroup::Other, T(OCF11Text::CellGroupCaption)))
    {
        AddArg(TEvCallArg(1, 0));
    }
    // Values the text in an evaluator of its own. Blank text is answered before the depth is
    // looked at, so it gives 0 at any level.
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override
    {
        const QString text = args.Arg(0).AsString();
        if (text.trimmed().isEmpty()) return Result(0);
        // The counter is 0 on the outermost call, so with a limit of 4 four levels run and the
        // fifth raises. This also ends a formula that leads back to itself.
        if (nesting_ >= kF11CellMaxDepth) throw Exception(T(OCF11Text::TooDeep));
        // The destructor takes the level off again when an error is thrown, so a failed formula
        // does not use up depth for the next one.
        struct TLevel {
            TLevel() { ++nesting_; }
            ~TLevel() { --nesting_; }
        } level;
        TEvaluate nested(depth);
        // The nested evaluator gets the caller's identifiers, except the set captioned
        // kEvArgumentsCaption.
        if (evaluator) nested.CopyIdsExcept(*evaluator, QString::fromUtf16(kEvArgumentsCaption));
        const TEvError error = nested.Compile(text);
        if (error.Code) throw error;
        return Result(nested.Result.AsDouble());
    }

private:
    // One counter serves all objects of the class, separately for each thread.
    static inline thread_local int nesting_ = 0;
};

// The description of OC_F11_GROUP as SUBGROUPS takes it: table, parent field, code field.
QStringList GroupTableNames()
{
    // Within a composition the three names are kept as one text under the empty key. Group lists
    // cannot clash with it, as blank ones are not kept. The names must contain no blank, since the
    // text is split at blanks.
    QString kept;
    if (TF11Composition::KeptGroups(QString(), kept)) return kept.split(u' ');
    TTblInfo info;
    GetTblMan()->ReadTblInfo(T(OCF11Text::GroupTable), info);
    QString table = info.PhysicalName;
    if (table.contains(QStringLiteral("dbo."))) table = table.mid(4);
    const QStringList names{table, info.FieldNameByAlias(QStringLiteral("SUBCOD")), info.FieldNameByAlias(QStringLiteral("COD"))};
    TF11Composition::KeepGroups(QString(), names.join(u' '));
    return names;
}

}  // namespace

// The codes 3 and 7 give the text "3,7".
TSqlCondition F11CodeListMacro(const std::vector<int>& codes)
{
    QStringList texts;
    for (int c : codes) texts << QString::number(c);
    return TSqlCondition(texts.join(u','));
}

QString AddF11Subgroups(const QString& groups)
{
    const QStringList names = GroupTableNames();
    if (groups.trimmed().isEmpty()) return groups;
    // Parsing comes before the look-up and the query: a bad list raises here, and the macro is
    // built from whole numbers and not from the formula's own text.
    const std::vector<int> codes = ParseCodeList(groups);
    QString resolved;
    if (TF11Composition::KeptGroups(groups, resolved)) return resolved;
    // The values are given by position: table, parent field, group codes, code field.
    const TMacroValues values{TMacroValue(names[0]), TMacroValue(names[1]), TMacroValue(F11CodeListMacro(codes)),
                              TMacroValue(names[2])};
    std::unique_ptr<TQuery> q = OpenQueryByAlias(T(OCF11Text::SubgroupsQuery), &values);
    q->Open();
    const QString more = q->Eof() ? QString() : q->Fields()[0].AsString().trimmed();
    q->Close();
    // The query's first field holds a ready list: "5" with the subgroups "51,52" becomes
    // "5,51,52". It is kept under the text as given, so "1,2" and "2,1" are separate entries.
    resolved = more.isEmpty() ? groups : groups + u',' + more;
    TF11Composition::KeepGroups(groups, resolved);
    return resolved;
}

// Runs while the program's static objects are being set up, which works for kRows because it is
// constexpr. The flag lets a later explicit call pass without adding the sets twice.
void RegisterForm11Functions()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    for (const TF11Row& row : kRows) {
        auto id = std::make_unique<TEvIdMem>(QLatin1String(row.Latin), QString::fromUtf16(row.Local), evtNumber, row.Calc,
                                             QString::fromUtf16(row.Caption),
                                             TEvGroup(TEvGroup::Other, T(OCF11Text::GroupCaption)));
        // Each digit becomes the type number of one argument, for example '3' gives 3; the empty
        // text of РАСЧЕТН_ГОД adds none.
        for (const char* type = row.Args; *type; ++type) id->AddArg(TEvCallArg(quint8(*type - '0'), 0));
        ids->AddId(std::move(id));
    }
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
    auto cells = std::make_unique<TEvIdsBF>(QString(), QString());
    cells->AddId(std::make_unique<TF11CellId>());
    EvFuncList().Add(new TEvFuncItem(std::move(cells)));
}

namespace {
// Every evaluator of the program knows the Form 11 functions from the start.
const bool kForm11FunctionsRegistered = (RegisterForm11Functions(), true);
}  // namespace
