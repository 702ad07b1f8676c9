/*
 * Computes the collect functions, which sum a formula over the rows of a table or fetch it from
 * one row. SBOR_OB does the work: it joins the conditions whose arguments are not starred, then
 * lets the server compute one statement or walks the rows with an evaluator. SBOR_GOD runs it on
 * two tables and adds the results, and SBOR_SPR runs it in search mode; both change the item's
 * shared record, from which SBOR_OB reads table and options. SborSqlSubst fills in the SQL text
 * and gathers its binds in TSborSql.
 */
#include "commondb/collect_functions.h"

#include "common/field_access.h"
#include "common/mvalue_variant.h"
#include "common/sql_literal.h"
#include "commondb/field_ids.h"
#include "commondb/tab_tran.h"
#include "commondb/tab_tran_messages.h"
#include "commondb/template_texts.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/export_table.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

QString Txt(const char16_t* text) { return TabTranMessage(text); }

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

const TExportRegistration kSborOb("SBOR_OB", &SBOR_OB);
const TExportRegistration kSborGod("SBOR_GOD", &SBOR_GOD);
const TExportRegistration kSborSpr("SBOR_SPR", &SBOR_SPR);

// "<[ f ]>" may put only a number or a name the table dictionary knows into the statement.
QString PlainSqlValue(const TMValue& value, const TTblInfo* table)
{
    // The result becomes part of the statement itself, so a string passes only when it has the
    // form of an identifier and the dictionary or the given table knows it. Anything else raises
    // the value's text, to which SborSqlSubst adds its prefix.
    if (value.Type() == vtNumber || value.Type() == vtInteger) return FmtSQL(value, false, 0);
    const QString text = value.AsText().trimmed();
    if (value.Type() == vtString && IsSqlIdentifier(text, true)) {
        if (GetTblMan()->FindItem(text)) return text;
        if (table && (table->FindFieldByName(text) || table->FindField(text))) return text;
    }
    throw Exception(value.AsText());
}

QString BindName(TSborSql& sql)
{
    // Numbered from the binds held so far, so the caller must add its bind before it asks for the
    // next name, or both get the same one.
    const QString name = QStringLiteral("SBP") + QString::number(sql.Binds.size() + 1);
    return name;
}

// Turns errors of the evaluator into an Exception with the prefix. Other exceptions pass
// unchanged, so those SBOR_OB raises with the prefix already in place do not get it twice.
template <class F>
auto Wrapped(const char16_t* prefix, F&& action) -> decltype(action())
{
    try {
        return action();
    } catch (const EEvExcept& e) {
        throw Exception(Txt(prefix) + e.Message());
    } catch (const TEvError& e) {
        throw Exception(Txt(prefix) + e.GetMessage());
    }
}

// The record filter, the filtered state and the current record of a data set, put back when
// the call ends, so that a failure never leaves the collect table filtered for the next caller.
class TFilterKeeper {
public:
    explicit TFilterKeeper(TDataSet& dataSet)
        : dataSet_(dataSet), handler_(dataSet.OnFilterRecord), filtered_(dataSet.Filtered()),
          mark_(dataSet.GetBookmark())
    {
        dataSet_.OnFilterRecord = nullptr;
        dataSet_.SetFiltered(false);
    }
    ~TFilterKeeper()
    {
        // Nothing may escape a destructor, or the program would terminate. The old handler goes in
        // while filtering is off, and the bookmark comes last, because a change of filter can move
        // the current record.
        try {
            dataSet_.SetFiltered(false);
            dataSet_.OnFilterRecord = handler_;
            dataSet_.SetFiltered(filtered_);
            if (mark_.IsValid() && dataSet_.BookmarkValid(mark_)) dataSet_.GotoBookmark(mark_);
        } catch (...) {
            // The filter is back; a record that cannot be found again leaves the table where it is.
        }
    }
    TFilterKeeper(const TFilterKeeper&) = delete;
    TFilterKeeper& operator=(const TFilterKeeper&) = delete;

private:
    TDataSet& dataSet_;
    std::function<void(TDataSet&, bool&)> handler_;
    bool filtered_;
    TBookmark mark_;
};

void BindAll(TQuery& query, const TSborSql& sql)
{
    for (const auto& [name, value] : sql.Binds) query.ParamByName(name).SetAsVariant(value);
}

QString PhysicalTable(const TXTable& table)
{
    const TTblInfo& info = table.TblInfo();
    return SqlIdentifier(info.PhysicalName.trimmed(), info.EffectiveServerKind(), true);
}

bool IsNumberType(quint8 type) { return type == evtNumber || type == 8; }

}  // namespace

int TFSList::Find(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name == name) return i;
    return -1;
}

TFSList& CollectFunctions()
{
    static TFSList list;
    // Filled on the first call, and again if the list is ever found empty.
    if (list.Count() == 0) {
        list.Add(new TFSItem{QStringLiteral("SBOR_OB"), Txt(TabTranText::SborObCaption), QString()});
        list.Add(new TFSItem{QStringLiteral("SBOR_GOD"), Txt(TabTranText::SborGodCaption), QString()});
        list.Add(new TFSItem{QStringLiteral("SBOR_SPR"), Txt(TabTranText::SborSprCaption), QString()});
    }
    return list;
}

void SborSqlSubst(TSborSql& sql, const QString& text, TEvaluate& evaluator, const TEvCallArgs& args,
                  const TTblInfo* table)
{
    // sql may already hold the binds of an earlier text. A failure cuts the list back to this
    // size, and sql.Text, assigned last, stays as it was.
    const qsizetype bindsBefore = qsizetype(sql.Binds.size());
    try {
        // A literal becomes a named bind and its value stays out of the text, so an @1 inside the
        // value is not taken for an argument by the loop below.
        QString s = ReplaceFormulaMarks(text, evaluator, [&sql, table](bool isLiteral, const TMValue& value) {
            if (!isLiteral) return PlainSqlValue(value, table);
            const QString name = BindName(sql);
            sql.Binds.emplace_back(name, MValueToVariant(value));
            return u':' + name;
        });
        for (int i = args.Count(); i >= 1; --i) {
            // From the last, so that @1 does not take the front of @10.
            if (args.Arg(i - 1).Star) continue;
            const QString name = u'@' + QString::number(i);
            if (!s.contains(name)) continue;
            // The evaluator must already know the arguments by their @ names. One bind serves
            // every place an argument occurs: as the first bind, @2 + @2 becomes :SBP1 + :SBP1.
            evaluator.CalcText(name);
            const QString bind = BindName(sql);
            sql.Binds.emplace_back(bind, MValueToVariant(evaluator.Result.GetValue()));
            s.replace(name, u':' + bind);
        }
        sql.Text = s;
    } catch (const EAbort&) {
        // An abort goes on without the error prefix, but its binds are taken back too.
        sql.Binds.resize(std::size_t(bindsBefore));
        throw;
    } catch (const EEvExcept& e) {
        sql.Binds.resize(std::size_t(bindsBefore));
        throw Exception(Txt(TabTranText::SubstError) + e.Message());
    } catch (const TEvError& e) {
        sql.Binds.resize(std::size_t(bindsBefore));
        throw Exception(Txt(TabTranText::SubstError) + e.GetMessage());
    } catch (const Exception& e) {
        sql.Binds.resize(std::size_t(bindsBefore));
        throw Exception(Txt(TabTranText::SubstError) + e.Message());
    }
}

// Option 2 chooses between the server's statement and the row walk; option 3 asks for the value of
// the first row found instead of the sum. The result starts as the empty value of the item's
// result type and stays so when no row matches.
Calc_Value* SBOR_OB(Calc_Value* result, void*, TEvIdTabTran* id, TEvCallArgs* args, int depth)
{
    TEvInfoIdTabTrn& info = id->Info();
    const bool sqlMode = OptionChar(info.Options, 2) == u"1";
    const bool searchMode = OptionChar(info.Options, 3) == u"1";
    TMValue empty;
    empty.EmptyOfType(id->ResultType());
    Number_Value value(empty);

    TEvaluate ev(depth);
    ev.Flags |= TEvaluate::efKeepPol;
    ev.SetUseTabTran(true);
    std::unique_ptr<TEvIdsBF> arguments;
    QString sqlCond, fmlCond;
    for (int i = 1; i <= 6; ++i) {
        const bool exists = args->Count() >= i;
        // A star leaves out condition i with its argument, while a missing argument leaves the
        // condition in place. With three SQL conditions and the second argument starred, sqlCond
        // is (c1) AND (c3). The brackets keep an OR inside one condition apart from the others.
        if (exists && args->Arg(i - 1).Star) continue;
        if (exists) {
            if (!arguments) {
                const QString caption = QString::fromUtf16(kEvArgumentsCaption);
                arguments = std::make_unique<TEvIdsBF>(caption, caption);
            }
            const QString name = u'@' + QString::number(i);
            arguments->AddId(std::make_unique<TEvIdConst>(name, name, args->Arg(i - 1), QString(), TEvGroup()));
        }
        if (!Blank(info.SqlConds.value(i - 1))) {
            if (!sqlCond.isEmpty()) sqlCond += u" AND ";
            sqlCond += u'(' + info.SqlConds.value(i - 1) + u')';
        }
        if (!Blank(info.FmlConds.value(i - 1))) {
            if (!fmlCond.isEmpty()) fmlCond += u" & ";
            fmlCond += u'(' + info.FmlConds.value(i - 1) + u')';
        }
    }
    // The arguments must be in the evaluator before SborSqlSubst calculates them.
    if (arguments) ev.AddIds(arguments.release(), true, true);
    TXTable& table = *info.Table;
    const TTblInfo& desc = table.TblInfo();

    if (sqlMode) {
        TSborSql sql;
        SborSqlSubst(sql, id->Formula(), ev, *args, &desc);
        // The next call replaces sql.Text, hence the copy. The binds stay and their numbers run
        // on: after one bind in the expression, the condition starts at SBP2.
        const QString expression = sql.Text;
        SborSqlSubst(sql, sqlCond, ev, *args, &desc);
        // In search mode the plain expression is selected and only the first row is read. Only
        // sqlCond narrows the rows here; fmlCond belongs to the row walk below.
        QString statement = QStringLiteral("Select ") + (searchMode ? expression : QStringLiteral("SUM(") + expression + u')') +
                            QStringLiteral(" as S From ") + PhysicalTable(table);
        if (!Blank(sql.Text)) statement += QStringLiteral(" Where ") + sql.Text;
        TQuery query;
        query.DatabaseName = table.DatabaseName;
        query.SQL << statement;
        BindAll(query, sql);
        query.Open();
        // No row, or NULL (a SUM over no rows), leaves the empty value of the result type.
        TField& field = query.FieldByName(QStringLiteral("S"));
        if (!query.Eof() && !field.IsNull()) {
            TMValue s;
            s.FromField(&field);
            value = Number_Value(s);
        }
        *result = Calc_Value(value, kNoWidthHint);
        return result;
    }

    std::unique_ptr<TQuery> query;
    // Without an SQL condition the table itself is walked, which allows an index range. With one,
    // the rows come from a query, and fmlCond can still filter them.
    TDataSet* rows = &table;
    if (!Blank(sqlCond)) {
        TSborSql sql;
        SborSqlSubst(sql, sqlCond, ev, *args, &desc);
        query = std::make_unique<TQuery>();
        query->DatabaseName = table.DatabaseName;
        query->SQL << QStringLiteral("Select * From ") + PhysicalTable(table) + QStringLiteral(" Where ") + sql.Text;
        BindAll(*query, sql);
        query->Open();
        rows = query.get();
    }
    auto* fields = new TEvIdsDB(QString());
    ev.AddIds(fields, true, true);
    fields->AddDataSet(rows, TEvSId(table.TblAlias()));
    const QString fieldsName = fields->GetName();
    TEvaluate calc;
    // Comes after the arguments and the fields have gone into ev, because calc evaluates the
    // formula and the filter on each row.
    calc.CopySettingsFrom(ev);

    {
        TFilterKeeper keeper(*rows);
        TSbor_Ob filter;
        filter.Evaluator = &calc;
        filter.FilterText = fmlCond;
        filter.SqlCondition = sqlCond;
        Wrapped(TabTranText::FormulaError, [&] {
            if (!Blank(fmlCond)) {
                bool accept = false;
                // A trial on the current record brings out an error in the filter formula before
                // the data set begins to call the handler. Its answer is not used.
                CheckCollectFilter(filter, *rows, accept);
                rows->OnFilterRecord = [&filter](TDataSet& dataSet, bool& ok) { CheckCollectFilter(filter, dataSet, ok); };
                rows->SetFiltered(true);
            }
            // A trial as well: a sum needs a number, so another type is refused before the walk.
            // Search mode takes a value of another type too.
            calc.CalcText(id->Formula());
            if (!searchMode && !IsNumberType(calc.Result.Type))
                throw Exception(Txt(TabTranText::FormulaError) + Txt(TabTranText::NotNumber));

            std::vector<Variant> keys;
            QStringList keyFields;
            bool atEnd = false;
            if (Blank(sqlCond) && !Blank(info.SborIndex)) {
                const TTblIndex* index = desc.Indexes.FindByName(info.SborIndex.trimmed());
                if (!index)
                    throw Exception(Txt(TabTranText::FormulaError) + Txt(TabTranText::NoIndexDescription) +
                                    info.SborIndex.trimmed());
                keyFields = index->Key.split(u';', Qt::SkipEmptyParts);
                while (keyFields.size() > 6) keyFields.removeLast();
                ev.SetIdsMark(fieldsName, false);
                table.SetIndexByName(index->Name);
                for (int j = 1; j <= keyFields.size(); ++j) {
                    // An index range can use only leading key fields, so the first starred
                    // argument or blank value formula ends the key. With the key A;B;C and the
                    // second argument starred, the range covers A alone.
                    if (args->Count() >= j && args->Arg(j - 1).Star) break;
                    const QString& formula = info.IndexValues.value(j - 1);
                    if (Blank(formula)) break;
                    ev.CalcText(formula);
                    const QString fieldName = keyFields[j - 1].trimmed();
                    const TTblField* field = desc.FindFieldByName(fieldName);
                    const TValueType fieldType = field ? TblKindToValueType(field->Kind, field->SubType) : vtOther;
                    const TMValue key = ev.Result.GetValue();
                    if (!field || !SameValueType(key.Type(), fieldType))
                        throw Exception(Txt(TabTranText::FormulaError) + Txt(TabTranText::BadIndexValue) + fieldName);
                    keys.push_back(MValueToVariant(key));
                }
                ev.SetIdsMark(fieldsName, true);
                // With no key value the range is the whole table, from its first record.
                if (keys.empty()) table.First();
                else atEnd = !table.FindKey(keys);
            } else {
                rows->First();
            }
            auto inRange = [&]() {
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    TField& f = table.FieldByName(keyFields[int(k)].trimmed());
                    // A string in the last key works as a prefix: the key 12 keeps 12 and 125 in
                    // the range, and 13 ends it. Other keys must be equal. Without keys each row
                    // is in range.
                    if (k + 1 == keys.size() && keys[k].VType() == varString) {
                        const QString key = keys[k].AsString();
                        if (FieldValueText(f, true).left(key.size()) != key) return false;
                    } else if (!(f.AsVariant() == keys[k])) {
                        return false;
                    }
                }
                return true;
            };
            Currency sum;
            bool summed = false;
            while (!atEnd && !rows->Eof() && inRange()) {
                calc.CalcText(id->Formula());
                if (searchMode) {
                    // Ends at the first row; summed stays false, so this value is not replaced
                    // after the loop.
                    value = calc.Result;
                    break;
                }
                // Each value is made fixed-point before it is added, so binary rounding errors do
                // not build up over many rows.
                sum.Scaled += Currency::FromDouble(calc.Result.AsDouble()).Scaled;
                summed = true;
                rows->Next();
            }
            if (summed) value = Number_Value(sum.ToDouble());
        });
    }
    *result = Calc_Value(value, kNoWidthHint);
    return result;
}

namespace {

// SBOR_OB with the table in the collect record; the record gets the table back whatever happens.
Number_Value SborObOver(std::unique_ptr<TXTable>* slot, TEvIdTabTran* id, TEvCallArgs* args, int depth)
{
    Calc_Value part;
    if (!slot) {
        SBOR_OB(&part, nullptr, id, args, depth);
        return part;
    }
    TEvInfoIdTabTrn& info = id->Info();
    // During the call the slot owns the item's own table. It must be swapped back on every way
    // out, or that table would be destroyed with the caller's pointer.
    std::swap(info.Table, *slot);
    try {
        SBOR_OB(&part, nullptr, id, args, depth);
    } catch (...) {
        std::swap(info.Table, *slot);
        throw;
    }
    std::swap(info.Table, *slot);
    return part;
}

}  // namespace

Calc_Value* SBOR_GOD(Calc_Value* result, void*, TEvIdTabTran* id, TEvCallArgs* args, int depth)
{
    TEvInfoIdTabTrn& info = id->Info();
    const QString own = info.Table ? info.Table->TblAlias() : QString();
    const QString journal = QStringLiteral("G_X"), archive = QStringLiteral("ARX_G_X");
    // An item without a table has an empty alias and is refused here too, before a second table is
    // opened.
    if (own != journal && own != archive) throw Exception(Txt(TabTranText::SborGodTables));
    auto second = std::make_unique<TXTable>();
    second->SetTblAlias(own == journal ? archive : journal);
    second->Open();
    // The journal first, then the archive; the second table stands in the record only for
    // its own call.
    const Number_Value a = SborObOver(own == journal ? nullptr : &second, id, args, depth);
    // When the item stands on ARX_G_X, second is G_X: the call above swaps it in, and this one
    // reads the archive from the record itself.
    const Number_Value b = SborObOver(own == journal ? &second : nullptr, id, args, depth);
    *result = Calc_Value(Number_Value(a.AsDouble() + b.AsDouble()), kNoWidthHint);
    return result;
}

Calc_Value* SBOR_SPR(Calc_Value* result, void* environment, TEvIdTabTran* id, TEvCallArgs* args, int depth)
{
    TEvInfoIdTabTrn& info = id->Info();
    // SBOR_OB reads option 3 from this same record, so it must be set before the call; the record
    // keeps it afterwards.
    info.Options = SetOptionChar(info.Options, 3, QStringLiteral("1"));
    return SBOR_OB(result, environment, id, args, depth);
}
