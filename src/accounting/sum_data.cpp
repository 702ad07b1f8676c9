/*
 * Runs a stored query, returns the total of its amounts and, on the way, builds split lines for
 * the typical-operation row being calculated. FillQueryValues supplies the query's macros and
 * parameters from the document's places and the data text, and SumDataSet then walks the rows and
 * groups adjacent ones by key. Columns 0 to 3 are the key, debit account, credit account and
 * amount; the columns after them are read as pairs of name and value. The current row comes from
 * CurRowBases and the lines go to RowBasesList, so a call changes shared state besides returning a
 * sum.
 */
#include "accounting/sum_data.h"

#include "accounting/account_checks.h"
#include "accounting/anal_bases.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"

#include <cmath>
#include <memory>

namespace {

const QString kStore = QStringLiteral("QuerComm.dat");
// The first row must open a group even when its key is empty, because that branch creates the
// base. An empty starting key would not do.
const QString kNoKey = QStringLiteral("такого идентификатора уж точно нет");
const QString kAuto = QStringLiteral("<auto>");

// The query store, read once and again when an alias is not found in it.
bool FindStoredQuery(const QString& alias, TQueryInfo& info)
{
    static TQueryMan man;
    static bool loaded = false;
    man.Path = kStore;
    if (loaded && man.GetQuery(alias, info)) return true;
    man.Load();
    loaded = true;
    return man.GetQuery(alias, info);
}

QString PlaceText(TMasOb* places, const QString& name)
{
    return places && places->FindMesto(name) ? places->GetValue(name).AsString() : QString();
}

// The analytic code a query value gives: whole numbers right-aligned in 12 characters (0 and
// values below a half give none), anything else its first 12 characters.
QString CodeOfValue(const TField& f)
{
    switch (f.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
        const qint64 v = f.Value().toLongLong();
        return v == 0 ? QString() : FormatFloatDigits(double(v), 12, 0);
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
        const double v = f.AsFloat();
        const double whole = std::round(v);
        // The tolerance absorbs small errors of stored fractions: 56.997 counts as 57, and 0.004
        // as zero, which gives no code. A value such as 56.4 leaves the switch and is used as
        // text.
        if (std::fabs(v - whole) <= 0.005) return std::fabs(whole) > 0.5 ? FormatFloatDigits(whole, 12, 0) : QString();
        break;
    }
    default:
        break;
    }
    return f.AsString().left(12);
}

bool DigitsOnly(const QString& s)
{
    // An empty kind must not pass for a numeric one, or SumDataSet would look it up under the
    // common column name.
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

TMValue ValueOfField(const TField& f)
{
    if (f.IsNull()) return TMValue();
    switch (f.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return TMValue(int(f.Value().toLongLong()));
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    // A 64-bit value may not fit the int used for the smaller types, so it goes with the floating
    // ones.
    case ftLargeint:
        return TMValue(f.AsFloat());
    default:
        return TMValue(f.AsString());
    }
}

// Values of the description's parameters and macros from the document's places and the
// parts of the data text. Parameters are bound; a macro takes an identifier's value only when
// that value is a plain SQL name or a number, so the data text never writes SQL.
void FillQueryValues(const QString& alias, TQueryInfo& info, TQuery& query, TMasOb* docPlaces, const QString& data)
{
    TEvaluate ev;
    std::unique_ptr<TEvIdsBF> placeIds;
    if (docPlaces) placeIds = MasObToEvIds(*docPlaces, true, 0, false, false, false);
    auto additions = std::make_unique<TEvIdsBF>(QString(), QString());
    // The text A\5 gives addition0 = A and addition1 = 5. An empty text still gives one empty
    // part, so addition0 exists in every call.
    const QStringList parts = data.split(u'\\');
    for (int k = 0; k < parts.size(); ++k)
        additions->AddId(std::make_unique<TEvIdConst>(QStringLiteral("addition%1").arg(k), QStringLiteral("дополнительно%1").arg(k),
                                                      Number_Value(parts[k]), QString(), TEvGroup(4)));
    if (placeIds) ev.AddIds(placeIds.release(), true, true);
    ev.AddIds(additions.release(), true, true);
    // False is not an error here: it tells the caller that the text is blank or does not compile,
    // and the caller then uses the description's own value.
    const auto evaluate = [&ev](const QString& text, Number_Value& out) {
        if (text.trimmed().isEmpty()) return false;
        if (ev.Compile(text).Code != 0) return false;
        out = ev.Result;
        return true;
    };

    QStringList macros;
    for (const auto& m : info.MacroParams) {
        // The list handed to the substitution carries no names, so position is what counts. Each
        // macro that is not skipped here adds exactly one entry, an empty one a single blank.
        if (m->Excess) continue;
        Number_Value v;
        const QString text = m->Value.trimmed();
        // The whole text must be one known identifier. An expression built from several is not
        // evaluated and goes into the statement as the description has it.
        if (!text.isEmpty() && ev.FindId(text) && evaluate(text, v)) {
            const QString s = v.AsString().trimmed();
            bool number = false;
            s.toDouble(&number);
            if (!(v.Type == evtNumber && number) && !IsSqlIdentifier(s))
                throw Exception(QStringLiteral("Недопустимый макрос в запросе '") + alias + u'\'');
            macros << s;
        } else {
            macros << (m->Value.isEmpty() ? QStringLiteral(" ") : m->Value);
        }
    }
    query.DatabaseName = info.DatabaseName;
    query.SQL = QStringList{SubstituteMacroParams(info.SQL, macros)};
    TParams& params = query.Params();
    for (int i = 0; i < params.Count(); ++i) {
        const TQueryParam* desc = info.Params.Find(params[i].Name);
        if (!desc || desc->Deleted) continue;
        Number_Value v;
        if (evaluate(desc->Value, v)) {
            // The type of the evaluated result decides the binding; the declared TypeCode is used
            // only when the value could not be evaluated.
            if (v.Type == evtNumber) params[i].SetAsFloat(v.AsDouble());
            else if (v.Type == evtDate) params[i].SetAsDate(v.AsDate().DateTime());
            else params[i].SetAsString(v.AsString());
        } else {
            SetParamTypedValue(params[i], desc->TypeCode, desc->Value);
        }
    }
}

Calc_Value FnSumData(TEvCallArgs& args)
{
    const QString alias = args.Count() > 0 ? args.Arg(0).AsString().trimmed() : QString();
    const QString data = args.Count() > 1 ? args.Arg(1).AsString().trimmed() : QString();
    return Number_Value(SumDataSet(alias, data));
}

}  // namespace

void DropEmptyNamedValues(TAnalBases& base)
{
    // Deleting shifts the later items down, so going backwards keeps the indexes still to be
    // visited valid.
    for (int i = base.Values.Count() - 1; i >= 0; --i) {
        const TMValue& v = base.Values.Items(i)->Value;
        if (v.IsEmpty() || v.AsString().isEmpty()) base.Values.Delete(i);
    }
}

double SumDataSet(const QString& alias, const QString& data)
{
    TAnalBases& row = CurRowBases();
    const bool currencyLine = row.SumMode == u"$" || row.SumMode == u"*";
    const QString defDebit = PlaceText(row.DocPlaces, DocAccountPlaces[0]);
    const QString defCredit = PlaceText(row.DocPlaces, DocAccountPlaces[1]);
    TQueryInfo info;
    if (!FindStoredQuery(alias, info)) throw Exception(QStringLiteral("Не найден запрос '") + alias + u'\'');
    TQuery q;
    FillQueryValues(alias, info, q, row.DocPlaces, data);
    q.Open();
    const int columns = q.Fields().Count();
    // Fields 0 to 3 are read below without further tests. The check also applies to a result
    // without rows.
    if (columns < 4) throw Exception(QStringLiteral("Запрос '") + alias + QStringLiteral("' должен вернуть не менее четырех колонок"));

    // From here on side 0 is credit and side 1 is debit, the reverse of the order of the account
    // columns in the query.
    const bool splitCredit = row.AnalitMarks.contains(u'>') || row.AnalitMarks.contains(u'*');
    const bool splitDebit = row.AnalitMarks.contains(u'<') || row.AnalitMarks.contains(u'*');
    QString previousKey = kNoKey;
    TAnalBases* base = nullptr;
    Currency total, groupSum;
    for (; !q.Eof(); q.Next()) {
        // Rounding comes before adding, so three rows of 10.004 make 30.00 and not 30.01, and the
        // total equals the sum of the group sums.
        const Currency amount = Currency::FromDouble(RoundTo(q.Fields()[3].AsFloat(), 2));
        const QString key = q.Fields()[0].AsString();
        // Only neighbouring rows are compared: keys A, A, B, A give three lines, so a query that
        // wants one line per key has to sort by it.
        if (key != previousKey) {
            if (base) {
                base->Sum = groupSum.ToDouble();
                // Empty values are dropped only when the group is complete, because its later rows
                // find their kept values by position.
                DropEmptyNamedValues(*base);
            }
            const QString rowDebit = q.Fields()[1].AsString().trimmed();
            const QString rowCredit = q.Fields()[2].AsString().trimmed();
            const QString debit = rowDebit.isEmpty() ? defDebit : rowDebit;
            const QString credit = rowCredit.isEmpty() ? defCredit : rowCredit;
            base = new TAnalBases(row);
            RowBasesList().Add(base);
            base->SetAccount(ResolveAccountMask(row.CreditAccount, debit, credit, false), 0);
            base->SetAccount(ResolveAccountMask(row.DebitAccount, debit, credit, true), 1);
            groupSum = Currency();
            // A last column without a partner is ignored: with seven columns only the pair 4 and 5
            // is read. Only names containing @ become named values.
            for (int c = 4; c + 1 < columns; c += 2)
                if (q.Fields()[c].AsString().contains(u'@'))
                    base->Values.Add(new TMO_Values{q.Fields()[c].AsString(), ValueOfField(q.Fields()[c + 1])});
            previousKey = key;
        } else {
            int n = 0;
            for (int c = 4; c + 1 < columns; c += 2) {
                if (!q.Fields()[c].AsString().contains(u'@')) continue;
                if (n < base->Values.Count()) {
                    TMO_Values& kept = *base->Values.Items(n);
                    // A named value survives only if the whole group agrees on it. With 5, 5, 7
                    // the third row clears it, and the empty value is removed when the group is
                    // closed.
                    if (!MValuesEqual(kept.Value, ValueOfField(q.Fields()[c + 1]))) kept.Value = TMValue();
                }
                ++n;
            }
        }
        groupSum += amount;
        for (int s = 0; s < 2; ++s) {
            if (!(s == 0 ? splitCredit : splitDebit)) continue;
            TG_XAnRec record;
            for (int level = 1; level <= base->LevelCount[size_t(s)] && level <= TAnalBases::kLevels; ++level) {
                const size_t l = size_t(level - 1);
                QString code;
                // A code fixed by formula comes from the row being calculated, and the query's
                // columns are not consulted for that level.
                if (row.CodeFlags[size_t(s)][l] & TAnalBases::cfFormula) {
                    code = row.FormulaCodes[size_t(s)][l];
                } else {
                    QString kind = base->Kind(s, level);
                    // A kind written as a number has no column of its own name; its code is taken
                    // from the column pair named "тип".
                    if (DigitsOnly(kind.trimmed())) kind = QStringLiteral("тип");
                    for (int c = 4; c + 1 < columns; c += 2)
                        if (q.Fields()[c].AsString() == kind) {
                            code = CodeOfValue(q.Fields()[c + 1]);
                            break;
                        }
                    // Reached when no column bears the kind's name or when its value gives no
                    // code, such as a zero. The flag is set on the split line, not on the row it
                    // was copied from.
                    if (code.isEmpty()) {
                        code = kAuto;
                        base->CodeFlags[size_t(s)][l] |= TAnalBases::cfAuto;
                    }
                }
                record.Codes[l] = code;
            }
            // Rows of a group with the same set of codes add up in one record; a new set opens
            // another.
            TG_XAnRec* r = base->Records[size_t(s)].FindOrAdd(record);
            (currencyLine ? r->SalVDb : r->SalDb) += amount;
        }
        total += amount;
    }
    // No change of key follows the last group, so it is closed here. A query without rows leaves
    // base null, adds no line and returns zero.
    if (base) {
        base->Sum = groupSum.ToDouble();
        DropEmptyNamedValues(*base);
    }
    return total.ToDouble();
}

void RegisterSumData()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    auto id = std::make_unique<TEvIdMem>(QStringLiteral("sum_data"), QStringLiteral("СУМ_ДАННЫЕ"), evtNumber, FnSumData,
                                         QStringLiteral("Сумма по набору данных\nПараметры: псевдоним запроса, любые данные"),
                                         TEvGroup(4, QStringLiteral("Проводки в ЖХО")));
    id->AddArg(TEvCallArg(evtString, 0));
    id->AddArg(TEvCallArg(evtString, 0));
    ids->AddId(std::move(id));
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}

namespace {
// Exists only to run the registration while the program loads.
const bool kSumDataRegistered = (RegisterSumData(), true);
}  // namespace
