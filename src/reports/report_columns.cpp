/*
 * Works out what each report column shows for a record and multiplies crosstab columns by the rows
 * of their queries. ExpandQueryColumns runs over the header first, adding copies of items and
 * giving their columns the keys they answer to. Prepare then binds a column to its field, formula
 * or lookup and fills its Run state, without which the value and text methods do nothing. For each
 * record a value lands in Value, through CalcStraight, CalcValue or, for keyed columns,
 * TXRCrossIndex, and FormatValue turns it into Cell. Release ends the run by dropping the keys and
 * closing the lookup.
 */
#include "reports/report_columns.h"

#include "common/app_exception.h"
#include "common/db_variant.h"
#include "common/message_boxes.h"
#include "common/rounding.h"
#include "formula/evaluate.h"
#include "platform/base/format_settings.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "platform/db/db_dataset.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "reports/ev_const_man.h"
#include "reports/report_error.h"
#include "reports/report_formulas.h"
#include "reports/xr_column_lookup.h"
#include "reports/xreport.h"
#include "tables/tbl_info.h"

#include <climits>
#include <cmath>
#include <unordered_map>

namespace {

// The stored value's type and payload, read inline: QVariant's own typeId() and toDouble()
// are calls into the library, paid per cell and record.
// A stored double or 64-bit integer (what the drivers give) is told by its type's interface
// alone; any other by the type's id.
int StoredType(const QVariant& raw)
{
    // A pointer that matches neither type proves nothing yet: typeId() below still decides, only
    // more slowly.
    const QtPrivate::QMetaTypeInterface* type = raw.data_ptr().typeInterface();
    if (type == QMetaType::fromType<double>().iface()) return QMetaType::Double;
    if (type == QMetaType::fromType<qlonglong>().iface()) return QMetaType::LongLong;
    return raw.data_ptr().typeId();
}
// Reads the payload as it lies, without conversion, so the caller must first have seen Double from
// StoredType.
double StoredDouble(const QVariant& raw) { return raw.data_ptr().get<double>(); }
// Takes only values that StoredType gave as Int or LongLong; any other payload would be read as if
// it were 64 bits of integer.
qlonglong StoredWhole(const QVariant& raw, int type)
{
    return type == QMetaType::Int ? qlonglong(raw.data_ptr().get<int>()) : raw.data_ptr().get<qlonglong>();
}

// The hot path of a numeric field: a stored value of the field's own kind reads as the
// general road (TMValue from the field) reads it, without its variant copies. False for
// anything else (null, texts, a whole number too big for a small integer type), which takes
// that road.
// The column's value of the last record, a number too, is written over in place.
void SetNumber(TMValue& value, double number)
{
    if (double* kept = value.MutableDouble()) *kept = number;
    else value = TMValue(number);
}

// Value is written only when the result is true, so after false the caller can still read the
// field the general way. For example, 3000000000 stored for an ftInteger field is above INT_MAX
// and gives false, while the same number in an ftLargeint field is taken.
[[gnu::always_inline]] inline bool NumberFromStored(const TField& field, const QVariant& raw, TMValue& value)
{
    const int type = StoredType(raw);
    switch (field.DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        // A whole number stored in a float field is not converted here; it gives false like a null
        // or a text.
        if (type != QMetaType::Double) return false;
        SetNumber(value, StoredDouble(raw));
        return true;
    case ftLargeint:
        if (type != QMetaType::LongLong) return false;
        // A double holds whole numbers exactly up to 2^53; larger ones may lose their last digits
        // here.
        SetNumber(value, double(StoredWhole(raw, type)));
        return true;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        if (type == QMetaType::Int) {
            SetNumber(value, double(StoredWhole(raw, type)));
            return true;
        }
        if (type == QMetaType::LongLong) {
            const qlonglong v = StoredWhole(raw, type);
            if (v < INT_MIN || v > INT_MAX) return false;
            SetNumber(value, double(v));
            return true;
        }
        return false;
    default: return false;
    }
}

// Reads the dataset's current record, so the field must belong to a dataset positioned on the
// wanted row.
bool NumberFromField(const TField& field, TMValue& value)
{
    return NumberFromStored(field, field.DataSet()->GetFieldData(field), value);
}

// The report value type of a field's data type: 0 numbers, 1 strings, 2 dates, 3 logicals,
// 4 binaries, 255 others.
int FieldReportType(TFieldType t)
{
    // Prepare compares this result with the column's ValueType, so the codes must stay in step
    // with the ones that CalcOwnValue and FormatValue switch on.
    if (IsNumericType(t)) return 0;
    switch (t) {
    case ftString: return 1;
    case ftBoolean: return 3;
    case ftDate:
    case ftTime:
    case ftDateTime: return 2;
    case ftBytes:
    case ftBlob:
    case ftMemo: return 4;
    default: return 255;
    }
}

}  // namespace


// Unfilled, null and vtOther values count as one empty key: two of them are equal, and one never
// equals a real value, not even an empty text.
bool SameKeyValue(const TMValue& a, const TMValue& b)
{
    const bool af = a.Filled() && a.Type() != vtOther && !a.Value().IsNull();
    const bool bf = b.Filled() && b.Type() != vtOther && !b.Value().IsNull();
    if (!af || !bf) return af == bf;
    auto numeric = [](const TMValue& v) {
        return v.Type() == vtNumber || v.Type() == vtInteger || v.Type() == vtDate || v.Type() == vtLogical;
    };
    // Both sides must be of a numeric kind for this test. The number 5 against the text "5" falls
    // through and is compared as text.
    if (numeric(a) && numeric(b)) return a.AsDouble() == b.AsDouble();
    return a.AsString() == b.AsString();
}

QString KeyText(const TMValue& v)
{
    // The control character stands for an empty key, which keeps it apart from a key that is an
    // empty text.
    if (!v.Filled() || v.Type() == vtOther || v.Value().IsNull()) return QStringLiteral("\x01");
    switch (v.Type()) {
    case vtNumber:
    case vtInteger:
    case vtDate:
    // Seventeen significant digits give every different double its own text, so two close amounts
    // can't fall together under one key.
    case vtLogical: return QString::number(v.AsDouble(), 'g', 17);
    default: return v.AsString();
    }
}

// The constructor and destructor are defined here because the unique_ptr members need the full
// types of what they own, and the header only declares those.
TXRColumnRun::TXRColumnRun() = default;
TXRColumnRun::~TXRColumnRun() = default;

QString FormatReportNumber(const QString& format, double value)
{
    // Prepare composes exactly this text when all three sections of a number format are empty.
    if (format == QStringLiteral(";;")) return FloatToStr(value);
    return FormatFloat(format, value);
}

// Walks the dictionary line by line, and the first match wins. With "1<TAB>Open" and
// "2<TAB>Closed" on two lines, code "2" skips the first line and returns "Closed"; code "3"
// matches neither and comes back as "3".
QString DecodeDictionary(const QString& dictionary, const QString& code)
{
    // The tab is part of the search key, so code "1" can't match a line that starts with "10".
    const QString key = code + u'\t';
    qsizetype at = 0;
    while (at < dictionary.size()) {
        qsizetype end = dictionary.indexOf(u'\n', at);
        // The last line may lack its line feed; it then runs to the end of the text.
        if (end < 0) end = dictionary.size();
        QStringView line = QStringView(dictionary).mid(at, end - at);
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(key)) return line.mid(key.size()).toString();
        at = end + 1;
    }
    return code;
}

// --- compiling a template formula ---

std::unique_ptr<TEvaluate> TXRInfo::CompileFormula(const QString& text, TDataSet* dataSet,
                                                   const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines,
                                                   TEvConstMan* consts, int* resultType, TRepQueryInfo* names)
{
    // A blank formula is no error: the caller gets null, and CalcOwnValue then gives the column an
    // empty value.
    if (text.trimmed().isEmpty()) return nullptr;
    auto evaluator = std::make_unique<TEvaluate>();
    evaluator->SetText(text);
    std::unique_ptr<TEvConstMan> temporary;
    // A manager passed in is tied to the new evaluator and stays with the caller, which is why
    // Prepare stores it in Run->Consts. Without one, a temporary serves the registration and the
    // syntax pass and is gone on return.
    if (consts) {
        consts->SetEvaluator(evaluator.get());
    } else {
        temporary = std::make_unique<TEvConstMan>(evaluator.get(), false);
    }
    TEvConstMan& man = consts ? *consts : *temporary;
    TRepQueryInfo* holderB = SourceKind == 1 && !QueryAlias.isEmpty() ? SourceQuery.get() : nullptr;
    // Total lines take precedence: when both they and a constant manager are passed, the kind is
    // 4, not 3.
    const int kind = totalLines ? 4 : consts ? 3 : 0;
    RegisterFormulaIds(man, true, dataSet, names, holderB, nullptr, kind, totalLines);
    const quint32 flags = evaluator->Flags;
    // This first Calc is a syntax pass. It reports a bad formula before any record is read and
    // leaves the type of the result in Result.Type.
    evaluator->Flags = (flags | TEvaluate::efSyntaxOnly | TEvaluate::efDottedNames) & ~TEvaluate::efKeepPol;
    try {
        evaluator->Calc();
    } catch (const EEvExcept& e) {
        throw EXReportError(15032, QStringList{text, e.Message()});
    }
    if (resultType) *resultType = evaluator->Result.Type;
    // Syntax-only mode has to go off here, or the Calc run for each record would only check the
    // formula again. efDottedNames stays on from the pass above.
    evaluator->Flags = (evaluator->Flags & ~TEvaluate::efSyntaxOnly) | TEvaluate::efKeepPol;
    return evaluator;
}

// --- a column during formation ---

void TXRColumn::Prepare(TXRInfo& info, TDataSet* source, TRepQueryInfo* names)
{
    // Run outlives a formation and is used again by the next, so whatever depends on the column's
    // settings or the source has to be set anew below.
    if (!Run) Run = std::make_unique<TXRColumnRun>();
    TXRColumnRun& r = *Run;
    r.OutputType = ValueType;
    r.Field = nullptr;
    r.NumberField = false;
    r.StraightColumn = -1;
    switch (ValueSource) {
    case 1:
        r.Evaluator.reset();
        r.Consts.reset();
        // A column of this kind gets a constant manager of its own and no dataset, so its formula
        // is compiled with kind 3 and can't name the source's fields through that argument.
        if (SumKind == 3) {
            auto consts = std::make_unique<TEvConstMan>();
            r.Evaluator = info.CompileFormula(Expression, nullptr, nullptr, consts.get(), nullptr, names);
            if (r.Evaluator) r.Consts = std::move(consts);
        } else {
            r.Evaluator = info.CompileFormula(Expression, source, nullptr, nullptr, nullptr, names);
        }
        break;
    case 2:
        // The old lookup is destroyed before the new one is created and opened.
        r.Lookup.reset();
        r.Lookup = std::make_unique<TXRColumnLookup>();
        r.Lookup->Open(LookupTable, LookupFields, ValueType, source, LookupResultField, LookupKeyFields);
        break;
    case 0:
    case 3: {
        r.Field = source ? source->FindField(FieldName) : nullptr;
        // A null source ends here too, as Field is then null, so the lines below can use source
        // without a test.
        if (!r.Field) throw EXReportError(13015, FieldName);
        // SQLite gives a computed column of an empty result no type (it reads as text); with no rows
        // no value of it is ever shown, so only a source with rows is held to the column's type.
        if (FieldReportType(r.Field->DataType()) != ValueType && !source->IsEmpty())
            throw EXReportError(15033, FieldName);
        r.NumberField = ValueSource == 0 && FieldTypeToValueType(r.Field->DataType()) == vtNumber;
        // FieldNo counts from 1 and the stored row from 0, so field 3 is read from row[2]. Only
        // fkData fields have a place in that row; others keep -1 and are read through the field.
        r.StraightColumn = r.NumberField && r.Field->FieldKind() == fkData ? r.Field->FieldNo() - 1 : -1;
        // These groups must match the cases of NumberFromStored, because StraightStoredNumber
        // decides by StraightKind alone which stored types and ranges it takes.
        switch (r.Field->DataType()) {
        case ftLargeint: r.StraightKind = TXRColumnRun::skLargeint; break;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc: r.StraightKind = TXRColumnRun::skInteger; break;
        default: r.StraightKind = TXRColumnRun::skFloat; break;
        }
        // Number fields of any other kind take the general road.
        if (!(r.StraightKind != TXRColumnRun::skFloat || r.Field->DataType() == ftFloat ||
              r.Field->DataType() == ftCurrency || r.Field->DataType() == ftBCD))
            r.StraightColumn = -1;
        if (ValueSource == 3) {
            // The cells show the decoded text; the declared type stays for the next formation.
            r.OutputType = 1;
            // Without table info or a description of the field the dictionary is empty, and
            // DecodeDictionary then returns the code itself.
            const TTblField* desc = info.TableInfo ? info.TableInfo->FindFieldByName(FieldName) : nullptr;
            r.Dictionary = desc ? desc->ValueList : QString();
        }
        break;
    }
    default: break;
    }
    // The last shown and pending numbers belong to the previous format, so they are forgotten.
    // DeferText goes off as well: whoever wants numbers kept without text must set it after
    // Prepare.
    r.PlainPlaces = -1;
    r.HasLastShown = false;
    r.DeferText = false;
    r.HasPendingShown = false;
    // The same bits as in SetColumnStyleFlags, worked out once for FormatStoredNumber: bold and
    // underline give 0x10 + 0x40 = 0x50. A style changed after Prepare doesn't reach the cells
    // written by that path.
    r.StyleBits = quint16((Bold ? 1u << 4 : 0) | (Italic ? 1u << 5 : 0) | (Underline ? 1u << 6 : 0));
    r.TrackFont = -1;
    switch (r.OutputType) {
    case 0:
        // With only a main section "0.00" the result is "0.00;;". Three empty sections give ";;",
        // which keeps PlainPlaces at -1 so that FormatReportNumber writes the number.
        r.Format = Format + u';' + FormatNegative + u';' + FormatZero;
        r.PlainPlaces = r.Format == QStringLiteral(";;") ? -1 : PlainFixedFormatPlaces(r.Format);
        break;
    case 2: r.Format = Format.isEmpty() ? ShortDateFormat : Format; break;
    default: r.Format = Format; break;
    }
    r.RowValue = 0;
    // Only columns that show numbers can have a total, so the setting is ignored for other output
    // types.
    r.TotalAtEnd = TotalAtEnd && r.OutputType == 0;
    if (r.TotalAtEnd) r.GrandTotal = 0;
}

void TXRColumn::CalcValue()
{
    if (!Run) return;
    // The usual column, a number field without crosstab keys, without the general dispatch.
    if (Keys.empty() && ValueSource == 0 && Run->NumberField && NumberFromField(*Run->Field, Value)) return;
    // Every key must equal its field in the current record; one that differs, has no field or
    // comes from a query without rows leaves the column blank. TXRCrossIndex reaches the same
    // result by lookup instead of testing each column.
    for (const TXColumnKey& key : Keys) {
        if (key.NoRow || !key.Field || !SameKeyValue(TMValue(key.Field), key.Value)) {
            Value = TMValue();
            return;
        }
    }
    CalcOwnValue();
}

// Reads the value straight from the record's stored row. On false Value is unchanged and still
// belongs to the previous record, so CalcValue has to follow. Keyed columns give false because
// their keys aren't tested here.
bool TXRColumn::CalcStraight(const TDataSet* source, const QVariant* row)
{
    const TXRColumnRun* r = Run.get();
    if (!row || !r || r->StraightColumn < 0 || !Keys.empty()) return false;
    const TField& field = *r->Field;
    // StraightColumn is a position in the rows of the field's own dataset and would pick a wrong
    // value from another's.
    if (field.DataSet() != source) return false;
    return NumberFromStored(field, row[r->StraightColumn], Value);
}

// Computes the value without looking at Keys: CalcValue and TXRCrossIndex call it once the keys
// are known to match.
void TXRColumn::CalcOwnValue()
{
    if (!Run) return;
    TXRColumnRun& r = *Run;
    switch (ValueSource) {
    case 0:
        if (!r.NumberField || !NumberFromField(*r.Field, Value)) Value = TMValue(r.Field);
        break;
    case 1:
        if (LineNumbers) {
            // The row number counts rows already pushed, so the current one comes on top. With 12
            // rows pushed and a table that started at 10, the line is 12 - 10 + 1 = 3 within the
            // table and 13 in the whole report.
            const int n = LineNumbersPerTable ? FormationRowNumber() - FormationTableStartRow() + 1
                                              : FormationRowNumber() + 1;
            Value = TMValue(n);
        } else if (r.Evaluator) {
            try {
                r.Evaluator->Calc();
            } catch (const EEvExcept& e) {
                throw EXReportError(15032, QStringList{Expression, e.Message()});
            }
            const Number_Value& v = r.Evaluator->Result;
            // The result is converted to the declared type, whatever type the formula itself
            // produced, so that FormatValue finds a value of the kind it shows.
            switch (ValueType) {
            case 0: Value = TMValue(v.AsDouble()); break;
            case 1: Value = TMValue(v.AsString()); break;
            case 2: Value = TMValue(v.AsDate()); break;
            case 3: Value = TMValue(v.AsBool()); break;
            default: Value = v.GetValue(); break;
            }
        } else {
            Value = TMValue();
        }
        break;
    case 2: Value = TMValue(r.Lookup ? r.Lookup->Lookup() : Variant()); break;
    case 3: {
        const TMValue code(r.Field);
        // Both outcomes are texts, in line with the OutputType of 1 that Prepare sets for this
        // source. An unfilled code isn't looked up and gives an empty text.
        Value = TMValue(code.Filled() ? DecodeDictionary(r.Dictionary, code.AsString()) : QString());
        break;
    }
    default: Value = TMValue(); break;
    }
}

namespace {

}  // namespace

// With joined false the cell starts afresh from this record; with true the record is merged into
// what the cell already shows. Numbers are then added up when SumKind is 0, while texts, dates and
// logicals keep the first filled value.
void TXRColumn::FormatValue(bool joined)
{
    if (!Run) return;
    TXRColumnRun& r = *Run;
    if (!joined && FormatStoredNumber(*this)) return;
    const bool null = !Value.Filled() || Value.Type() == vtOther;
    if (null) {
        // An empty value adds nothing to a joined cell, so text, number and style stay as they
        // are.
        if (joined) return;
        Cell.Text.clear();
        // -1 says that no number is waiting to be written, so a deferred number of an earlier
        // record can't show up in the blank cell.
        Cell.PendingPlaces = -1;
        Cell.Value = TMValue();
        r.RowValue = 0;
    } else {
        switch (r.OutputType) {
        case 0: {
            const double v = Value.AsDouble();
            // With a SumKind other than 0 the value replaces the row's number even when joined, as
            // it isn't something to add up.
            if (!joined || SumKind != 0) r.RowValue = v;
            else r.RowValue += v;
            // Only the shown number is rounded; RowValue keeps the full one. With 0 decimals, 1.4
            // joined with 1.4 shows 3 (from 2.8), not 1 + 1 = 2.
            const double shown = Round ? RoundTo(r.RowValue, Decimals) : r.RowValue;
            // (False for infinities and NaN too.)
            if (r.DeferText && std::fabs(shown) < 1e18) {
                // The cell keeps the number and PlainPlaces instead of a text, so DeferText may be
                // on only when PlainPlaces is 0 or more. Cell.Value isn't updated on this path.
                KeepReportNumber(r, Cell, shown);
                break;
            } else if (r.PlainPlaces >= 0) {
                Cell.PendingPlaces = -1;
                // A value like the last row's (a group's code, a repeated amount) shares its
                // text; another is written into the kept text's own buffer.
                if (!r.HasLastShown || !(shown == r.LastShown)) {
                    FormatPlainFixed(shown, r.PlainPlaces, r.LastText);
                    r.LastShown = shown;
                    r.HasLastShown = true;
                }
                // QString shares its buffer on assignment, so a repeated number costs no new text.
                Cell.Text = r.LastText;
            } else {
                Cell.PendingPlaces = -1;
                Cell.Text = FormatReportNumber(r.Format, shown);
            }
            Cell.Value = TMValue(shown);
            break;
        }
        case 1:
            // When records are joined, "A" followed by "B" leaves "A"; only a cell without a
            // filled text takes the new one. Dates and logicals below follow the same rule.
            // Cell.Value keeps the text without the mask.
            if (!joined || Cell.Value.Type() != vtString || !Cell.Value.Filled()) {
                const QString text = Value.AsString();
                Cell.Text = r.Format.isEmpty() ? text : FormatMaskText(r.Format, text);
                Cell.Value = TMValue(text);
            }
            break;
        case 2:
            if (!joined || Cell.Value.Type() != vtDate || !Cell.Value.Filled()) {
                const TMDate d(Value);
                Cell.Text = d.IsNull() ? QString() : FormatDateTime(r.Format, d.DateTime());
                Cell.Value = TMValue(d);
            }
            break;
        case 3:
            if (!joined || Cell.Value.Type() != vtLogical || !Cell.Value.Filled()) {
                const bool b = Value.AsBool();
                Cell.Text = b ? QStringLiteral("true") : QStringLiteral("false");
                Cell.Value = TMValue(b);
            }
            break;
        default: break;
        }
    }
    SetColumnStyleFlags(*this);
}

void TXRColumn::Release()
{
    // Keys belong to one expansion of the crosstab queries; left in place, they would blank the
    // column in a later run without them. Run itself is kept.
    Keys.clear();
    if (Run && Run->Lookup) Run->Lookup->Close();
}

// --- crosstab columns ---

struct TXRCrossIndex::Group {
    // The key field names in upper case and in key order; columns with the same list share a
    // group.
    QStringList Names;
    // Taken from the group's first column and not owned: the dataset's fields must live as long as
    // the index is used.
    std::vector<TField*> Fields;
    bool Numeric = true;  // one key field, every key value a number
    // Only one of the two maps is filled, by Numeric. Columns with equal keys share an entry and
    // take their values together.
    std::unordered_map<double, std::vector<TXRColumn*>> ByNumber;
    std::unordered_map<QString, std::vector<TXRColumn*>> ByText;
    // Points into one of the maps. It stays valid between records because CalcValues only searches
    // the maps and never adds to them.
    const std::vector<TXRColumn*>* Current = nullptr;
};

TXRCrossIndex::TXRCrossIndex() = default;
TXRCrossIndex::~TXRCrossIndex() = default;

namespace {

// Must accept the same kinds that SameKeyValue treats as numbers, or the index and CalcValue would
// match columns differently.
bool IsNumberValue(const TMValue& v)
{
    return v.Filled() && !v.Value().IsNull() &&
           (v.Type() == vtNumber || v.Type() == vtInteger || v.Type() == vtDate || v.Type() == vtLogical);
}

QString JoinedKey(const std::vector<TMValue>& values)
{
    QString key;
    // The separator after each part keeps the bounds apart: without it the keys "ab", "c" and "a",
    // "bc" would both read "abc".
    for (const TMValue& v : values) key += KeyText(v) + QChar(0x1F);
    return key;
}

}  // namespace

// Works in two passes, since a single key that is no number turns its whole group to text keys,
// and no column can be filed before that is known. The index holds plain pointers to columns and
// copies of their key values, so it has to be built again after columns or keys change.
void TXRCrossIndex::Build(TXRColumns& columns)
{
    groups_.clear();
    keyed_ = 0;
    std::vector<TXRColumn*> keyed;
    for (int i = 0; i < columns.Count(); ++i)
        if (!columns.Items(i)->Keys.empty()) keyed.push_back(columns.Items(i));
    for (TXRColumn* c : keyed) {
        QStringList names;
        for (const TXColumnKey& k : c->Keys) names << k.FieldName.toUpper();
        Group* group = nullptr;
        for (auto& g : groups_)
            if (g->Names == names) group = g.get();
        if (!group) {
            groups_.push_back(std::make_unique<Group>());
            group = groups_.back().get();
            group->Names = names;
            for (const TXColumnKey& k : c->Keys) group->Fields.push_back(k.Field);
            // More than one key field always means text keys; a single one starts as numeric until
            // a value says otherwise.
            group->Numeric = c->Keys.size() == 1;
        }
        // CalcValues touches only columns that match or matched before, so a column that never
        // matches has to be blank from the start.
        c->Value = TMValue();
        ++keyed_;
        bool noRow = false;
        for (const TXColumnKey& k : c->Keys) noRow |= k.NoRow || !k.Field;
        if (noRow) continue;  // never takes a value
        if (group->Numeric && !IsNumberValue(c->Keys[0].Value)) group->Numeric = false;
    }
    // The maps once the kinds are settled.
    for (TXRColumn* c : keyed) {
        QStringList names;
        for (const TXColumnKey& k : c->Keys) names << k.FieldName.toUpper();
        bool noRow = false;
        for (const TXColumnKey& k : c->Keys) noRow |= k.NoRow || !k.Field;
        if (noRow) continue;
        for (auto& g : groups_) {
            if (g->Names != names) continue;
            if (g->Numeric) {
                g->ByNumber[c->Keys[0].Value.AsDouble()].push_back(c);
            } else {
                std::vector<TMValue> values;
                for (const TXColumnKey& k : c->Keys) values.push_back(k.Value);
                g->ByText[JoinedKey(values)].push_back(c);
            }
        }
    }
}

// Costs one lookup per group and record, however many columns the crosstab has. Build must have
// run, and the source must stand on the record.
void TXRCrossIndex::CalcValues()
{
    for (auto& g : groups_) {
        // The columns of the previous record are cleared first, even if the same key matches
        // again; otherwise they would keep its values when this record matches others.
        if (g->Current)
            for (TXRColumn* c : *g->Current) c->Value = TMValue();
        g->Current = nullptr;
        if (g->Numeric) {
            const TMValue v(g->Fields[0]);
            // A numeric group has only number keys, so a null or a text in the field can match
            // none of them and the group stays blank for this record.
            if (!IsNumberValue(v)) continue;
            const auto it = g->ByNumber.find(v.AsDouble());
            if (it != g->ByNumber.end()) g->Current = &it->second;
        } else {
            std::vector<TMValue> values;
            values.reserve(g->Fields.size());
            for (TField* f : g->Fields) values.emplace_back(f);
            const auto it = g->ByText.find(JoinedKey(values));
            if (it != g->ByText.end()) g->Current = &it->second;
        }
        if (g->Current)
            for (TXRColumn* c : *g->Current) c->CalcOwnValue();
    }
}

void CalcColumnCaption(TXRInfo& info, TXRHeaderItem& item, TRepQueryInfo* holder, TDataSet* dataSet)
{
    // Without a formula the caption stays as it is.
    if (item.CaptionFormula.trimmed().isEmpty()) return;
    try {
        TEvaluate evaluator;
        TRepQueryInfo empty;
        TEvConstMan consts(&evaluator, false);
        info.RegisterFormulaIds(consts, true, nullptr, &empty, holder, dataSet, 0, nullptr);
        const TEvError r = evaluator.Compile(item.CaptionFormula);
        // A formula that doesn't compile brings a warning only: the caption stays and the caller
        // carries on with the next item.
        if (r.Code != 0) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                                 T(ColumnText::CaptionError) + item.CaptionFormula + T(ColumnText::CaptionErrorTail) +
                                     r.GetMessage(),
                                 mbOK, mrOk);
            return;
        }
        const Number_Value& v = evaluator.Result;
        const QString text = v.Type == evtNone ? QString() : v.AsString();
        // An empty result keeps the present caption, except when the query stands at its end,
        // where the text for no rows replaces it.
        if (!text.isEmpty()) item.CaptionText = text;
        else if (dataSet && dataSet->Eof()) item.CaptionText = T(ColumnText::NoRows);
    } catch (const Exception& e) {
        ShowAppException(e);
    }
}

namespace {

// The columns of a generated copy are columns of their own: their cells are stored and found
// again by number, so each takes a new one instead of its original's.
void NumberCopiedColumns(TXRHeaderItem& item)
{
    if (item.HasChildren()) {
        for (int i = 0; i < item.SubLevel->Count(); ++i) NumberCopiedColumns(*item.SubLevel->Items(i));
    } else if (TXRColumn* c = item.ColumnIfAny(); c && item.ColumnsOf) {
        // If NextNumber is 7, the copied column becomes 7 and the counter 8, so no later copy can
        // get the same number.
        c->Number = item.ColumnsOf->NextNumber++;
    }
}

}  // namespace

TXRHeaderItem* InsertGeneratedHeaderItem(TXReport&, TXRHeaderItem& item)
{
    TXRHeaderItem* copy = item.InsertAfter();
    if (!copy) return nullptr;
    // Assign comes before the numbering, which walks the sub-levels and columns that Assign has
    // just copied.
    copy->Assign(item, false);
    copy->Generated = 1;
    NumberCopiedColumns(*copy);
    return copy;
}

void RemoveGeneratedItems(TXRHeaderLevel& level)
{
    // Goes from the end so that a deletion doesn't shift the items still to be visited. Only items
    // that stay are searched further down.
    for (int i = level.Count() - 1; i >= 0; --i) {
        TXRHeaderItem* item = level.Items(i);
        if (item->Generated) level.Delete(item);
        else if (item->SubLevel) RemoveGeneratedItems(*item->SubLevel);
    }
}

namespace {

TMValue ParamValueFromText(int type, const QString& text)
{
    switch (type) {
    case 0:
    case 5: return TMValue(StrToFloat(text));
    case 2: return TMValue(TMDate(text));
    case 4: return TMValue(StrToInt(text));
    default: return TMValue(text);
    }
}

TMValue ParamValueFromKey(int type, const TMValue& key)
{
    switch (type) {
    case 0: return TMValue(key.AsDouble());
    // Type 5 is held to four decimals here: a key of 1.23456 is passed as 1.2346. A value that
    // comes from text isn't rounded.
    case 5: return TMValue(RoundTo(key.AsDouble(), 4));
    case 2: return TMValue(TMDate(key));
    case 4: return TMValue(key.AsInteger());
    default: return TMValue(key.AsString());
    }
}

}  // namespace

// Here keys holds the keys of the enclosing crosstab items, or null at the top. Each nested level
// adds its own, so a leaf column ends up with one key per crosstab item above it. On false, items
// generated so far remain in the level.
bool ExpandQueryColumns(TXRHeaderLevel& level, TXReport& report, TDataSet* source, const TXColumnKeys* keys)
{
    TXRInfo& info = *report.Info;
    for (int index = 0; index < level.Count(); ++index) {
        TXRHeaderItem* item = level.Items(index);
        // A copy is fully worked out when it is inserted, so it must not be multiplied again.
        if (item->Generated) continue;
        if (item->CrossQueryAlias.trimmed().isEmpty() || item->CrossKeyField.trimmed().isEmpty()) {
            CalcColumnCaption(info, *item, nullptr, nullptr);
            if (item->HasChildren()) {
                if (!ExpandQueryColumns(*item->SubLevel, report, source, keys)) return false;
            } else if (keys) {
                if (TXRColumn* c = item->Column()) CopyColumnKeys(c->Keys, *keys);
            }
            continue;
        }
        // Declared before the query so that it is destroyed after it; it also serves the captions
        // while the query is open.
        TRepQueryInfo holder;
        std::unique_ptr<TDBDataSet> query = holder.OpenQuery(item->CrossQueryAlias, item->CrossDatPath, &report, nullptr);
        if (!query) return false;
        QString context;
        try {
            // Names the step at work for the error message below, and is cleared once the
            // parameters are set.
            context = T(ColumnText::KeyContext);
            TField* keyField = nullptr;
            // Without an active source keyField stays null, and CalcValue then leaves the
            // generated columns blank.
            if (source && source->Active()) keyField = &source->FieldByName(item->CrossKeyField);
            if (auto* q = dynamic_cast<TQuery*>(query.get()))
                for (int p = 0; p < q->Params().Count(); ++p) {
                    TParam& param = q->Params()[p];
                    context = T(ColumnText::ParamContext) + param.Name;
                    const TQueryParam* desc = holder.Info ? holder.Info->Params.Find(param.Name) : nullptr;
                    if (!desc || desc->Deleted) continue;
                    TMValue value;
                    bool found = false;
                    // A report parameter comes before a key of the same name. Failing that, an
                    // outer crosstab key can feed the inner query: an outer key field YEAR with
                    // 2023 fills a parameter named Year.
                    if (const TXRParam* rp = info.Params->Find(param.Name)) {
                        value = ParamValueFromText(desc->TypeCode, rp->Value);
                        found = true;
                    } else if (keys) {
                        for (const TXColumnKey& k : *keys)
                            if (k.FieldName.compare(param.Name, Qt::CaseInsensitive) == 0) {
                                value = ParamValueFromKey(desc->TypeCode, k.Value);
                                found = true;
                                break;
                            }
                    }
                    if (!found) throw Exception(T(ColumnText::NoParamValue));
                    param.SetValue(FromVariant(value.Value()));
                }
            context.clear();
            query->Open();
            TXRHeaderItem* current = item;
            TXRHeaderItem* blank = nullptr;
            // Each generated column starts from the template's caption, so that a row whose
            // caption formula gives nothing never shows its neighbour's caption.
            if (item->TemplateCaption.isNull()) item->TemplateCaption = item->CaptionText;
            const QString caption = item->TemplateCaption;
            item->CaptionText = caption;
            int last = index;
            bool first = true;
            // The body runs at least once: a query without rows still leaves the template item,
            // with a NoRow key that matches no record.
            do {
                TXColumnKeys rowKeys = keys ? *keys : TXColumnKeys();
                TXColumnKey key;
                key.FieldName = item->CrossKeyField;
                key.Field = keyField;
                key.NoRow = query->Eof();
                // The first field of the query gives the key value, whatever its name.
                if (!query->Eof() && query->Fields().Count() > 0) key.Value = TMValue(&query->Fields()[0]);
                rowKeys.push_back(key);
                if (!first) {
                    // Inserted after the latest copy, so the columns follow the order of the
                    // query's rows.
                    current = InsertGeneratedHeaderItem(report, *current);
                    current->CaptionText = caption;
                    ++last;
                }
                first = false;
                // The query must still stand on this row, because the caption formula reads its
                // current values.
                CalcColumnCaption(info, *current, &holder, query.get());
                if (current->HasChildren()) {
                    if (!ExpandQueryColumns(*current->SubLevel, report, source, &rowKeys)) return false;
                } else if (TXRColumn* c = current->Column()) {
                    CopyColumnKeys(c->Keys, rowKeys);
                }
                if (key.Value.IsBlank() && !key.NoRow) blank = current;
                if (!query->Eof()) query->Next();
            } while (!query->Eof());
            query->Close();
            // The column for a blank key goes behind the others. With items 2 to 4 and the blank
            // one at 3, taking it out moves item 4 to 3, and inserting at 4 puts it last.
            if (blank && level.IndexOf(blank) != last) {
                std::unique_ptr<TXRHeaderItem> moved = level.Take(blank);
                level.InsertOwned(last, std::move(moved));
            }
            // The outer loop goes on behind the generated items. A template at 4 with three rows
            // fills 4 to 6, so the next index is 7.
            index = last;
        } catch (const Exception& e) {
            if (!e.Message().isEmpty())
                GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                                     T(ColumnText::QueryError) + item->CrossQueryAlias + context + QStringLiteral(":\n") +
                                         e.Message(),
                                     mbOK, mrOk);
            return false;
        }
    }
    return true;
}
