/*
 * Carries the groups and totals of a report through its formation. Each group is prepared once,
 * then goes through a cycle: Open prints headers and clears sums, Accumulate adds records,
 * ValueChanged tells when the group value differs, and Close prints footers and leaves the group
 * waiting to be opened again. The groups share a formation context with the row number, the table
 * start and the group-end mark, reachable through a single active pointer. Page totals are
 * separate: they add up stored row amounts for a given range of rows.
 */
#include "reports/report_groups.h"

#include "common/rounding.h"
#include "formula/evaluate.h"
#include "platform/base/format_settings.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "reports/ev_const_man.h"
#include "reports/report_columns.h"
#include "reports/report_error.h"
#include "reports/report_formulas.h"
#include "reports/xreport.h"

#include <algorithm>
#include <cmath>

namespace {

TXRFormation*& ActiveSlot()
{
    // A single pointer for the whole program, without locking, so formations belong on one thread.
    static TXRFormation* active = nullptr;
    return active;
}

// A footer line without ZeroTotals is printed only when some sum reaches this.
constexpr double kZeroTotal = 0.00005;

// An unfilled value and one of type vtOther both count as empty; sums skip such values rather than
// adding zero.
bool IsNull(const TMValue& v) { return !v.Filled() || v.Type() == vtOther; }

// The evaluator's result as a value of the report type (0 number, 1 string, 2 date, 3 logical).
TMValue TypedResult(const Number_Value& r, int type)
{
    switch (type) {
    case 0: return TMValue(r.AsDouble());
    case 1: return TMValue(r.AsString());
    case 2: return TMValue(r.AsDate());
    case 3: return TMValue(r.AsBool());
    default: return r.GetValue();
    }
}

bool SameGroupValue(const TMValue& a, const TMValue& b, int type)
{
    // Two empty values belong to the same group, an empty and a filled one do not. Strings are
    // compared exactly, while dates and logicals are compared through their numeric form.
    if (IsNull(a) || IsNull(b)) return IsNull(a) == IsNull(b);
    if (type == 1) return a.AsString() == b.AsString();
    return a.AsDouble() == b.AsDouble();
}

// The flag is a bit number, not a mask, and must fit the 16 bits of RowFlags. Flags are added to
// the current row, so they have to be set before the AddRow that finishes it.
void SetRowFlag(TXReport& report, int flag) { report.RowFlags = quint16(report.RowFlags | (1u << flag)); }

// These kinds gather their result in Accumulated; kinds 1 and 4 hold theirs in Value. Resetting,
// formatting and the constants for formulas all depend on this split.
bool IsSummingKind(int kind) { return kind == 0 || kind == 2 || kind == 3; }

}  // namespace

// --- the formation context ---

TXRFormation::TXRFormation(TXReport& report) : Report(report), previous_(ActiveSlot())
{
    // One group with a separate table is enough to set this for the formation; Close then lets
    // just such groups raise the group-end mark.
    for (int g = 0; g < report.Groups->Count(); ++g) SeparateTables |= report.Groups->Items(g)->SeparateTable != 0;
    // Formations nest: the previous one is remembered and put back by the destructor, so they must
    // be destroyed in the reverse order of their creation.
    ActiveSlot() = this;
}

TXRFormation::~TXRFormation() { ActiveSlot() = previous_; }

TXRFormation* TXRFormation::Active() { return ActiveSlot(); }

int& FormationRowNumber()
{
    // With no active formation the callers share a static number, which keeps its value between
    // calls and is not reset here.
    if (TXRFormation* f = TXRFormation::Active()) return f->RowNumber;
    static int n = 0;
    return n;
}

int& FormationTableStartRow()
{
    if (TXRFormation* f = TXRFormation::Active()) return f->TableStartRow;
    static int n = 0;
    return n;
}

TXRTotalItemRun::TXRTotalItemRun() = default;
TXRTotalItemRun::~TXRTotalItemRun() = default;
TXRGroupRun::TXRGroupRun() = default;
TXRGroupRun::~TXRGroupRun() = default;

// --- total items ---

TXRTotalItem::TXRTotalItem() = default;
TXRTotalItem::~TXRTotalItem() = default;

// Settles the type and format of an item before the first record, compiling its formula if it has
// one. It may be called again: the run state is reused and its parts are rebuilt.
void TXRTotalItem::Prepare(TXRInfo& info, TDataSet* source, const std::vector<std::unique_ptr<TXRTotalLine>>& groupLines,
                           TRepQueryInfo* names)
{
    if (!Run) Run = std::make_unique<TXRTotalItemRun>();
    TXRTotalItemRun& r = *Run;
    // An item over a column takes the column's type, and its alignment too unless it has one of
    // its own, 0 meaning none.
    if (DataSource == 0) {
        if (FirstColumn) {
            ValueType = FirstColumn->ValueType;
            if (Alignment == 0) Alignment = FirstColumn->Alignment;
        }
    } else if (DataSource == 1) {
        // The old evaluator and constants are dropped together, so a formula that fails to compile
        // now cannot run with what an earlier preparation left.
        r.Evaluator.reset();
        r.Consts.reset();
        int type = 7;
        // Formulas of kind 3 and 4 read constants, the current columns or the group's totals, so
        // they get a constant manager and no data source. The manager is kept with the item
        // because its values must be set before each calculation. The other kinds read the
        // source's fields directly.
        if (CalcKind == 3 || CalcKind == 4) {
            auto consts = std::make_unique<TEvConstMan>();
            r.Evaluator = info.CompileFormula(Expression, nullptr, CalcKind == 4 ? &groupLines : nullptr, consts.get(),
                                              &type, names);
            if (r.Evaluator) r.Consts = std::move(consts);
        } else {
            r.Evaluator = info.CompileFormula(Expression, source, nullptr, nullptr, &type, names);
        }
        if (r.Evaluator && type <= 3) ValueType = quint8(type);
    }
    switch (ValueType) {
    case 0:
        // A number format is three sections joined by semicolons, plain, negative and zero. If all
        // three are empty the result is ";;", and an item over a column then borrows the column's
        // format, the prepared one when it exists.
        r.Format = Format + u';' + FormatNegative + u';' + FormatZero;
        if (DataSource == 0 && r.Format == QStringLiteral(";;") && FirstColumn) {
            if (FirstColumn->Run) r.Format = FirstColumn->Run->Format;
            else
                r.Format = FirstColumn->Format + u';' + FirstColumn->FormatNegative + u';' + FirstColumn->FormatZero;
        }
        break;
    case 2: r.Format = Format.isEmpty() ? ShortDateFormat : Format; break;
    default: r.Format = Format; break;
    }
    // A sum needs numbers, so a string, date or logical item of a summing kind stops the
    // preparation. The arguments follow the template's order: item, line, group.
    if (IsSummingKind(CalcKind) && ValueType != 0) {
        const TXRTotalLine* line = Line;
        const TXRGroup* group = line ? line->Group : nullptr;
        throw EXReportError(13014, QStringList{Name, line ? line->Name : QString(), group ? group->Name : QString()});
    }
    r.Compensation = 0;
}

void TXRTotalItem::CalcValue()
{
    // A column item copies the column's current value; an item with no compiled formula gets an
    // empty value, which sums skip.
    if (DataSource == 0) {
        Value = FirstColumn ? FirstColumn->Value : TMValue();
        return;
    }
    if (DataSource != 1 || !Run || !Run->Evaluator) {
        Value = TMValue();
        return;
    }
    // A column with keys accepts just those records whose fields match them; for other records the
    // value is empty and adds nothing to the sum. Kind 4 is exempt, since it calculates from
    // finished totals and not from a record.
    if (FirstColumn && CalcKind != 4)
        for (const TXColumnKey& key : FirstColumn->Keys)
            if (key.NoRow || !key.Field || !SameKeyValue(TMValue(key.Field), key.Value)) {
                Value = TMValue();
                return;
            }
    try {
        Run->Evaluator->Calc();
    } catch (const EEvExcept& e) {
        throw EXReportError(15032, QStringList{Expression, e.Message()});
    }
    Value = TypedResult(Run->Evaluator->Result, ValueType);
}

void TXRTotalItem::Reset()
{
    // Kind 1 is calculated here, so it shows the value at the group's opening record. Kind 4 is
    // left alone until Close calculates it. The compensation must be cleared with the sum, or the
    // remainder of the last group would leak into the next.
    switch (CalcKind) {
    case 1: CalcValue(); break;
    case 0:
    case 2:
    case 3:
        Accumulated = 0;
        if (Run) Run->Compensation = 0;
        break;
    default: break;
    }
}

namespace {

// (Inlined into the groups' loop: it runs for every item and record.)
[[gnu::always_inline]] inline void AccumulateItem(TXRTotalItem& item)
{
    double add;
    if (item.DataSource == 0 && item.FirstColumn && IsSummingKind(item.CalcKind)) {
        // A sum over a column adds the column's value as it stands: a summing item's own
        // value is read by nothing but this.
        TMValue& from = item.FirstColumn->Value;
        // A number column's value is most often a number made as such.
        if (const double* number = from.MutableDouble()) {
            add = *number;
        } else {
            if (IsNull(from)) return;
            add = from.AsDouble();
        }
    } else {
        item.CalcValue();
        if (IsNull(item.Value)) return;
        add = item.Value.AsDouble();
    }
    // A compensated sum: many amounts add up without drifting in the last places.
    if (!item.Run) item.Run = std::make_unique<TXRTotalItemRun>();
    // The compensation keeps what the last addition lost and must survive between records. With
    // 1e16 accumulated, adding 1 leaves t at 1e16 and c at -1; the next 1 gives y = 2 and t = 1e16
    // + 2, where a plain sum would still be 1e16. Algebraically c is zero, so compiler options
    // that reorder floating-point arithmetic would remove the effect.
    double& c = item.Run->Compensation;
    const double y = add - c;
    const double t = item.Accumulated + y;
    c = (t - item.Accumulated) - y;
    item.Accumulated = t;
}

}  // namespace

void TXRTotalItem::Accumulate() { AccumulateItem(*this); }

void TXRTotalItem::FormatValue()
{
    // An item that was not prepared falls back on its own raw format.
    const QString format = Run ? Run->Format : Format;
    if (IsSummingKind(CalcKind)) {
        // For sums the rounded number goes into both the text and the cell's value. For the other
        // kinds below, rounding affects the text alone and the cell keeps the full value.
        const double d = Round ? RoundTo(Accumulated, Decimals) : Accumulated;
        Cell.Text = FormatReportNumber(format, d);
        Cell.Value = TMValue(d);
    } else if (IsNull(Value)) {
        Cell.Text.clear();
    } else {
        switch (Value.Type()) {
        case vtNumber:
        case vtInteger: {
            const double d = Round ? RoundTo(Value.AsDouble(), Decimals) : Value.AsDouble();
            Cell.Text = FormatReportNumber(format, d);
            break;
        }
        case vtString: {
            const QString text = Value.AsString();
            Cell.Text = format.isEmpty() ? text : FormatMaskText(format, text);
            break;
        }
        case vtDate: {
            const TMDate d(Value);
            Cell.Text = d.IsNull() ? QString() : FormatDateTime(format, d.DateTime());
            break;
        }
        case vtLogical: Cell.Text = Value.AsBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
        default: Cell.Text = Value.AsString(); break;
        }
        Cell.Value = Value;
    }
    // Bits 4, 5 and 6 are cleared and set again from bold, italic and underline, while the other
    // flags stay. For a bold item 0x70 is cleared and 0x10 set.
    Cell.Flags = quint16((Cell.Flags & ~((1u << 4) | (1u << 5) | (1u << 6))) | (Bold ? 1u << 4 : 0) |
                         (Italic ? 1u << 5 : 0) | (Underline ? 1u << 6 : 0));
}

// --- groups ---

TXRGroup::TXRGroup() = default;
TXRGroup::~TXRGroup() = default;

bool TXRGroup::WaitingForStart() const { return !Run || Run->Waiting; }

bool TXRGroup::CountsAllRecords() const { return Run && Run->AllRecords; }

bool TXRGroup::SumsByColumns() const { return Run && Run->SumsByColumns; }

// Must run before Open, Accumulate or Close, which use Run without checking it. The run state is
// made anew, so values and row counts of an earlier formation are gone.
void TXRGroup::Prepare(TXRFormation& formation, TXRInfo& info, TDataSet* source, TRepQueryInfo* names)
{
    Run = std::make_unique<TXRGroupRun>();
    TXRGroupRun& r = *Run;
    r.Formation = &formation;
    r.Expression = info.CompileFormula(Expression, source, nullptr, nullptr, &r.ExpressionType, names);
    int conditionType = 7;
    r.Condition = info.CompileFormula(TotalsCondition, source, nullptr, nullptr, &conditionType, names);
    // An absent condition is allowed and lets the totals print; one that compiles must give a
    // logical value.
    if (r.Condition && conditionType != 3) throw EXReportError(15034, TotalsCondition);
    for (auto& line : Lines) {
        // Lines are sorted once into headers, LineKind 0, and footers; the per-record loops then
        // walk the footers only. The pointers stay valid as long as Lines is not changed.
        r.AllRecords |= line->AllRecords != 0;
        (line->LineKind == 0 ? r.Headers : r.Footers).push_back(line.get());
    }
    for (const TXRTotalLine* line : r.Footers)
        for (const auto& item : line->Items) r.SumsByColumns |= item->CalcKind == 3;
    // Items of kind 4 wait for the second pass: their formulas are compiled against the group's
    // lines, and by then the items they may refer to have settled their value types.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& line : Lines)
            for (auto& item : line->Items)
                if ((item->CalcKind == 4) == (pass == 1)) item->Prepare(info, source, Lines, names);
    r.Waiting = true;
    r.ConditionMet = false;
}

bool TXRGroup::ValueChanged()
{
    // A null row makes the other overload read through the field or the formula instead of a
    // stored record.
    const QVariant* row = nullptr;
    return ValueChanged(nullptr, row);
}

// Compares the group value of the current record with the kept one and then keeps the new one, so
// a second call on the same record gives false. While the group waits to be opened the result is
// false, but the value is still stored. A group without an expression does not change.
bool TXRGroup::ValueChanged(const TDataSet* source, const QVariant*& row)
{
    if (!Run || !Run->Expression) return false;
    TXRGroupRun& r = *Run;
    // Once the expression is known to be a single number field, the formula is no longer
    // calculated. When it is, the caller's row pointer is set to null through the reference.
    if (!r.ExpressionField) {
        row = nullptr;
        try {
            r.Expression->Calc();
        } catch (const EEvExcept& e) {
            throw EXReportError(15032, QStringList{Expression, e.Message()});
        }
    }
    if (r.ExpressionType == 0) {
        // A number (the usual group code) is compared and kept without a value made per record.
        double v;
        // The stored row is used only for a plain data field of the same data set; field numbers
        // start at 1, so field 3 is read from row[2]. If that fails, or there is no row, the field
        // itself supplies the number.
        if (const TField* field = r.ExpressionField) {
            // What the field's identifier gives.
            if (!row || field->DataSet() != source || field->FieldKind() != fkData ||
                !field->FloatOfStored(row[field->FieldNo() - 1], v))
                v = field->AsFloat();
        } else {
            v = r.Expression->Result.AsDouble();
            // The search for a sole field runs once, after the first calculation, whether or not
            // it finds one.
            if (!r.ExpressionLooked) {
                r.ExpressionLooked = true;
                if (TEvId* id = r.Expression->SoleId(); id && id->ResultType() == evtNumber)
                    r.ExpressionField = id->ReadsField();
            }
        }
        // The last record's number is written over in place.
        double* kept = r.Value.MutableDouble();
        // With 5 kept and 7 read, the result is true and 7 is kept. The comparison must come
        // before the overwrite.
        const bool changed = !r.Waiting && !(kept && *kept == v);
        if (!kept) r.Value = TMValue(v);
        else if (*kept != v) *kept = v;
        return changed;
    }
    TMValue value = TypedResult(r.Expression->Result, r.ExpressionType);
    const bool changed = !r.Waiting && !SameGroupValue(value, r.Value, r.ExpressionType);
    r.Value = std::move(value);
    return changed;
}

// Starts the group at the current record. Items on all lines are reset, including the footers,
// then the header lines are printed. linesOutput is set when something was printed and is
// otherwise left as the caller had it.
void TXRGroup::Open(bool& linesOutput)
{
    TXRGroupRun& r = *Run;
    TXRFormation& f = *r.Formation;
    TXReport& report = f.Report;
    bool headerOutput = false;
    for (auto& line : Lines) {
        for (auto& item : line->Items) item->Reset();
        if (line->LineKind != 0) continue;
        // A row is added between header lines, and the last one is finished after the loop. The
        // page break goes on the first header line alone, or a group with two headers would be
        // split.
        if (headerOutput) report.AddRow();
        else if (NewPage) SetRowFlag(report, rfNewPage);
        if (line->TopLine) SetRowFlag(report, rfBoldAbove);
        report.BeginTotalLine(line.get());
        for (auto& item : line->Items) item->FormatValue();
        // The mark left by an earlier Close is used up by the first header line printed, so it is
        // set on one row only.
        if (f.GroupEnd) {
            SetRowFlag(report, rfAfterGroupEnd);
            f.GroupEnd = false;
        }
        if (line->BottomLine) SetRowFlag(report, rfBoldBelow);
        headerOutput = true;
    }
    // Without a header line the break goes before the group's first data row.
    if (!headerOutput && NewPage) SetRowFlag(report, rfNewPage);
    if (headerOutput) {
        report.AddRow();
        linesOutput = true;
    }
    r.ConditionMet = false;
    // Called to store the opening record's value, against which the following records are
    // compared; the result is of no use, as the group is still waiting. StartRow is the base for
    // the row count in Close.
    ValueChanged();
    r.StartRow = f.RowNumber;
    r.Waiting = false;
}

// Adds the current record to the footer items. Phase 0 serves kinds 0 and 2, phase 1 kind 0 alone,
// and phase 2 kind 3, whose formulas read finished column values. With accept false in phase 0, a
// line with AllRecords adds its kind 0 items but not those of kind 2; other lines are passed over
// unless the group has no expression.
void TXRGroup::Accumulate(bool accept, int phase)
{
    TXRGroupRun& r = *Run;
    const bool noExpression = !r.Expression;
    for (TXRTotalLine* line : r.Footers) {
        if (!accept && !noExpression && !line->AllRecords) continue;
        for (auto& item : line->Items) {
            switch (item->CalcKind) {
            case 0:
                if (phase == 0 || phase == 1) AccumulateItem(*item);
                break;
            case 2:
                if (phase == 0 && accept) AccumulateItem(*item);
                break;
            case 3:
                if (phase == 2) {
                    // The columns' current values must be written to the constants before the
                    // formula runs, or it would calculate with those of an earlier row.
                    if (item->Run && item->Run->Consts) SetColumnValueConsts(r.Formation->Report, *item->Run->Consts);
                    item->Accumulate();
                }
                break;
            default: break;
            }
        }
    }
    // The condition has to hold for one record at least: once met, it stays met until the next
    // Open. Rejected records are tested too when some footer counts all records.
    if (r.Condition && phase != 2) {
        bool footerAll = false;
        for (const TXRTotalLine* line : r.Footers) footerAll |= line->AllRecords != 0;
        if (accept || footerAll) {
            try {
                r.Condition->Calc();
            } catch (const EEvExcept& e) {
                throw EXReportError(15032, QStringList{TotalsCondition, e.Message()});
            }
            if (r.Condition->Result.AsBool()) r.ConditionMet = true;
        }
    }
}

// Gives the items that Accumulate would add for an accepted record in phase 0, so the caller can
// pass them straight to AccumulateItems. A group with a condition returns false, because the
// condition must be calculated per record through Accumulate. Items are appended; the list is not
// cleared.
bool TXRGroup::FirstPhaseItems(std::vector<TXRTotalItem*>& items) const
{
    if (!Run || Run->Condition) return false;
    for (TXRTotalLine* line : Run->Footers)
        for (auto& item : line->Items)
            if (item->CalcKind == 0 || item->CalcKind == 2) items.push_back(item.get());
    return true;
}

void TXRGroup::AccumulateItems(const std::vector<TXRTotalItem*>& items)
{
    for (TXRTotalItem* item : items) AccumulateItem(*item);
}

// Prints the footer lines that qualify and sets the group waiting. final marks the closing at the
// end of the report, when lines without EndTotals are left out.
void TXRGroup::Close(bool& linesOutput, bool final)
{
    TXRGroupRun& r = *Run;
    TXRFormation& f = *r.Formation;
    TXReport& report = f.Report;
    // StartRow changes its meaning here from the first row to the number of rows: opened at 12 and
    // closed at 15, it becomes 3. MarkOneRowGroup expects the first meaning and must therefore be
    // called before Close.
    r.StartRow = f.RowNumber - r.StartRow;
    const int rows = r.StartRow;
    if (SeparateTable) f.TableStartRow = f.RowNumber;
    // An unmet condition suppresses the footers, yet linesOutput is still set to true.
    if (r.Condition && !r.ConditionMet) {
        linesOutput = true;
    } else {
        const bool horzLines = report.GetPrtInfo()->HorzLines != 0;
        bool output = false;
        bool closingRule = false;
        for (TXRTotalLine* line : r.Footers) {
            if (rows == 0 && !line->EmptyTotals) continue;
            if (rows == 1 && !line->OneRowTotals) continue;
            if (final && !line->EndTotals) continue;
            if (!line->ZeroTotals) {
                bool some = false;
                // The absolute value is tested, so a total of -0.01 prints the line and 0.00004
                // does not. A line without numeric sums has nothing to reach the limit and is
                // skipped when ZeroTotals is off.
                for (const auto& item : line->Items)
                    if (item->ValueType == 0 && IsSummingKind(item->CalcKind) && std::fabs(item->Accumulated) >= kZeroTotal)
                        some = true;
                if (!some) continue;
            }
            if (output) report.AddRow();
            report.BeginTotalLine(line);
            if (line->TopLine) SetRowFlag(report, rfBoldAbove);
            else if (!output && horzLines) SetRowFlag(report, rfThinAbove);
            for (auto& item : line->Items)
                if (item->CalcKind == 4) {
                    // The constants are written again before each kind 4 item, so a formula can
                    // use the kind 4 results calculated before it in this closing. Formatting
                    // waits for the next loop, when the whole line has been calculated.
                    if (item->Run && item->Run->Consts) SetTotalValueConsts(Lines, *item->Run->Consts);
                    item->CalcValue();
                }
            for (auto& item : line->Items) item->FormatValue();
            // Overwritten by each printed line, so the last one decides: the thin closing rule
            // appears if that line has no bold rule of its own, horizontal lines are on and this
            // is not the final closing.
            if (line->BottomLine) {
                SetRowFlag(report, rfBoldBelow);
                closingRule = false;
            } else {
                closingRule = !final && horzLines;
            }
            output = true;
        }
        if (output) {
            if (closingRule) SetRowFlag(report, rfThinBelow);
            report.AddRow();
            linesOutput = true;
        }
    }
    // Without separate tables any closing group raises the mark; otherwise only a group with its
    // own table does. Open turns it into a row flag.
    if (SeparateTable || !f.SeparateTables) f.GroupEnd = true;
    r.Waiting = true;
}

void TXRGroup::MarkOneRowGroup(TXReport& report)
{
    if (!Run || !OneRowTotalsFont) return;
    // Exactly one row since Open. The totals font is then used if some line of the group is not
    // printed for one-row groups.
    if (Run->Formation->RowNumber - Run->StartRow != 1) return;
    for (const auto& line : Lines)
        if (!line->OneRowTotals) {
            report.TotalsFont = true;
            return;
        }
}

// --- page totals ---

bool IsPageTotalsGroup(const TXRGroup& group) { return group.Id.compare(QStringLiteral("ON_PAGE"), Qt::CaseInsensitive) == 0; }

// Calculates the totals of the rows from first up to, but not including, first + count. The result
// follows Lines, with a list of cell texts for each; with no rows in range it is empty and lastRow
// is -1.
std::vector<std::vector<QString>> TXRPageTotals::PageTexts(qint32 first, qint32 count, qint32& lastRow) const
{
    std::vector<std::vector<QString>> lines;
    lastRow = -1;
    if (count <= 0 || Items.empty()) return lines;
    // The binary search relies on Rows being in ascending order. With Rows 3, 11, 14, 20, first 10
    // and count 5, it selects 11 and 14: a is 1, b is 3 and lastRow is 14.
    const auto from = std::lower_bound(Rows.begin(), Rows.end(), first);
    const auto to = std::lower_bound(from, Rows.end(), first + count);
    if (from == to) return lines;
    lastRow = *(to - 1);
    const size_t n = Items.size();
    const size_t a = size_t(from - Rows.begin()), b = size_t(to - Rows.begin());
    lines.resize(Lines.size());
    for (size_t l = 0; l < Lines.size(); ++l) lines[l].clear();
    for (size_t k = 0; k < n; ++k) {
        const TItem& item = Items[k];
        QString text;
        // Sums and Texts are flat tables with n entries per row: with two items, row index 1 and
        // item 1 are found at 3. Kinds other than the summing ones and 1 get an empty text.
        if (IsSummingKind(item.Kind)) {
            // A compensated sum, as the group totals add up.
            double sum = 0, c = 0;
            for (size_t r = a; r < b; ++r) {
                const double y = Sums[r * n + k] - c;
                const double t = sum + y;
                c = (t - sum) - y;
                sum = t;
            }
            text = FormatReportNumber(item.Format, item.Round ? RoundTo(sum, item.Decimals) : sum);
        } else if (item.Kind == 1) {
            // The page's first row stands for any.
            text = Texts[a * n + k];
        }
        // The line must be among Lines, as its position is the index into the result. Cells are
        // placed by the item's number, and the list grows as needed, so positions without an item
        // stay empty.
        const auto line = std::find(Lines.begin(), Lines.end(), item.Line);
        std::vector<QString>& cells = lines[size_t(line - Lines.begin())];
        if (int(cells.size()) <= item.Item) cells.resize(size_t(item.Item) + 1);
        cells[size_t(item.Item)] = text;
    }
    return lines;
}
