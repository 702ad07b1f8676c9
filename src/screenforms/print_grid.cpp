// The grid of a printed form: the header once, a copy of every detail control per record of
// its source with the row's fields for the formulas, the totals section with the column sums,
// and the hand-over of the generated controls into the form's list in the grid's place.

#include "screenforms/print_grid.h"

#include "common/text_utils.h"
#include "commondb/field_ids.h"
#include "commondb/key_ranges.h"
#include "commondb/lookup_tables.h"
#include "commondb/template_texts.h"
#include "formula/ev_id_const.h"
#include "formula/added_ids.h"
#include "formula/evaluate.h"
#include "platform/base/utf16_text.h"
#include "platform/db/filter_expr.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/print/rtf_codec.h"
#include "queries/query_runners.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "screenforms/prt_itog.h"
#include "tableforms/prt_masob.h"
#include "screenforms/wiz_printer.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

constexpr uint16_t kText = 435;
constexpr uint16_t kSource = 419;
constexpr uint16_t kTableForm = 691;
constexpr uint16_t kFixedHeight = 580;

// Separates the kind of source, the table alias and the parts of a condition.
const QString kBar = QStringLiteral("\u00A6");
// A source beginning with neither this nor the next prefix is the name of a print array.
const QString kTableReg = QStringLiteral("TableReg\u00A6");
const QString kTableSql = QStringLiteral("TableSQL\u00A6");
const QString kQueryStore = QStringLiteral("QUERIES.DAT");

QString TextOf(const TPropValue& v)
{
    // Refuses other types outright, as toString would quietly turn a number into text.
    if (v.Value.typeId() != QMetaType::QString) RaiseFWPropError();
    return v.Value.toString();
}

// An unknown or empty section name ranks with the totals, so such a control is still placed, below
// the last row.
int SectionRank(const TPFICtl& ctl)
{
    if (ctl.State.Section.compare(u"Header", Qt::CaseInsensitive) == 0) return 0;
    if (ctl.State.Section.compare(u"Details", Qt::CaseInsensitive) == 0) return 1;
    return 2;
}

void Move(TPrnRect& r, qint64 dx, qint64 dy)
{
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

qint64 HorizontalOverlap(const TPrnRect& a, const TPrnRect& b)
{
    // Edges 0..100 and 60..200 overlap by 40; rectangles that lie apart give 0, not a negative
    // width.
    return std::max<qint64>(0, std::min(a.Right, b.Right) - std::max(a.Left, b.Left));
}

// The numeric constants of a set, in its order.
std::vector<TEvIdConst*> Constants(TEvIdsBF* set)
{
    std::vector<TEvIdConst*> found;
    if (!set) return found;
    // The set itself keeps the place of the walk, so another walk over the same set must not run
    // inside this one. The pointers found stay the set's property.
    for (TEvId* id = set->First(); id; id = set->Next())
        if (auto* c = dynamic_cast<TEvIdConst*>(id)) found.push_back(c);
    return found;
}

// A detail control of the row template, its text read once per grid.
struct TDetail {
    // Borrowed: `sections_` owns the control, so this pointer holds only until that list is
    // cleared.
    TPFICtl* ctl = nullptr;
    // Null for a line or a shape, which have no text to evaluate.
    TFICtlEditPrt* edit = nullptr;
    TRichText text;
    QString firstFormula;  // the formula of its first item, whose sums СУМ_КОЛОН gives
    bool hasItem = false;
    // Also the number of evaluators the cell gets.
    size_t items = 0;
};

}  // namespace

TPFICtlGrid::TPFICtlGrid() = default;
TPFICtlGrid::~TPFICtlGrid() = default;

void TPFICtlGrid::SetProp(const TPropValue& value)
{
    switch (value.Code) {
    // Accepted and dropped: the grid keeps no text of its own.
    case kText: return;
    case kSource: Source = TextOf(value); return;
    case kTableForm: {
        const QString alias = TextOf(value);
        // The designer's word for "none" is stored as an empty alias, which OpenSource tests for.
        TableForm = alias == QStringLiteral("(нет)") ? QString() : alias;
        return;
    }
    default: TPFIWinCtl::SetProp(value);
    }
}

TPropValue TPFICtlGrid::GetProp(int code) const
{
    switch (code) {
    case kSource: return TPropValue(kSource, Source);
    case kTableForm: return TPropValue(kTableForm, TableForm);
    // Reported as false whatever was set: the grid's height follows from its number of rows.
    case kFixedHeight: return TPropValue(kFixedHeight, false);
    default: return TPFIWinCtl::GetProp(code);
    }
}

void TPFICtlGrid::AddSection(std::unique_ptr<TPFICtl> ctl)
{
    if (ctl) sections_.push_back(std::move(ctl));
}

// Drops one leading bar and splits the rest at the bars, so "¦A¦B" becomes the parts "A" and "B",
// from which the table's range is set.
void TPFICtlGrid::ApplyCondition(const QString& condition, TXTable& table, TEvaluate& evaluator)
{
    QString text = condition;
    if (text.startsWith(kBar)) text.remove(0, 1);
    QStringList pairs;
    SplitText(text, pairs, kBar);
    SetRangeFromFormulas(pairs, table, evaluator);
}

// One set of requests over three kinds of source: the grid's own table, a query, or a print array
// served by the environment's data function. With no source the end is reported at once, so the
// row loop makes no rows and terminates.
qintptr TPFICtlGrid::Step(int request)
{
    if (ownArray_) {
        TXTable* table = array_ ? array_->Table() : nullptr;
        if (!table) return request == ddrEof ? 1 : 0;
        switch (request) {
        case ddrFirst: table->First(); return 0;
        case ddrNext: table->Next(); return 0;
        case ddrEof: return table->Eof() ? 1 : 0;
        // Moving the table and filling the array are separate requests; Generate asks for this one
        // after the end test and before it reads the row's identifiers.
        case ddrLoad: array_->LoadSmart(nullptr, 0); return 0;
        default: return 0;
        }
    }
    if (query_) {
        switch (request) {
        case ddrFirst: query_->First(); return 0;
        case ddrNext: query_->Next(); return 0;
        case ddrEof: return query_->Eof() ? 1 : 0;
        default: return 0;
        }
    }
    if (printArray_ && env_ && env_->DataFunction) return env_->DataFunction->Request(request, printArray_, nullptr);
    return request == ddrEof ? 1 : 0;
}

// Opens the source and returns the numeric identifiers the totals section will use. Which member
// gets filled (`array_`, `query_` or `printArray_`) decides how Step and RowIds work afterwards. A
// table with a table form is tested before the plain table, since both begin with the same prefix.
std::unique_ptr<TEvIdsBF> TPFICtlGrid::OpenSource(TPrintPageHost& host)
{
    TEvaluate& evaluator = *host.Evaluator();
    std::unique_ptr<TEvIdsBF> totals;
    if (Source.startsWith(kTableReg) && !TableForm.trimmed().isEmpty()) {
        ownArray_ = true;
        array_ = std::make_unique<TPrtMasob>();
        array_->FormAlias = TableForm;
        array_->OpenTable(true);
        array_->TableAlias = array_->Table()->TblAlias();
        array_->LoadSmart(nullptr, TMasOb::mbNoLoad);
        totals = MakeXTableFieldIds(*array_->Table(), true, 0);
        ApplyCondition(Source.mid(kTableReg.size() + 1), *array_->Table(), evaluator);
    } else if (Source.startsWith(kTableReg)) {
        const QString rest = Source.mid(kTableReg.size());
        // "TableReg¦PL_TR¦X" gives the alias PL_TR and the condition "X"; with no second bar the
        // whole rest is the alias and the condition is empty.
        const qsizetype bar = rest.indexOf(kBar);
        const QString alias = bar < 0 ? rest : rest.left(bar);
        const QString condition = bar < 0 ? QString() : rest.mid(bar + 1);
        TCheckTable check(alias.trimmed(), true);
        check.Check();
        description_ = std::make_unique<TTblInfo>();
        // A copy of its own, because `check` ends with this block while RowIds needs the
        // description for each row.
        description_->Assign(check.Description);
        // Every value of the condition goes to the server as a parameter, never as text.
        const TFilterSql sql = BuildSelectSql(condition, *description_, evaluator);
        query_ = std::make_unique<TQuery>();
        query_->DatabaseName = description_->Database;
        query_->SQL = QStringList{sql.condition};
        const TServerKind kind = TServerKind(description_->EffectiveServerKind());
        // Each value is converted for the kind of server before it is bound, and all of them must
        // be bound before Open.
        for (const auto& [name, value] : sql.params) query_->ParamByName(name).SetValue(FilterBoundValue(value, kind));
        query_->Open();
        totals = MakeFieldIds(*query_, description_.get(), true);
    } else if (Source.startsWith(kTableSql)) {
        const QString name = Source.mid(kTableSql.size()).trimmed();
        query_ = CreateQueryComByAlias(kQueryStore, name, {}, QString(), name);
        query_->Open();
        totals = MakeFieldIds(*query_, nullptr, true);
    } else {
        // The array belongs to the environment; the grid only points to it.
        printArray_ = env_ && env_->Arrays ? FindPrtMasob(*env_->Arrays, Source) : nullptr;
        // A wrong name stops the printing instead of passing for a source without rows.
        if (!printArray_) throw Exception(T(PrintGridText::NoPrintArray) + Source);
        printArray_->FormAlias = TableForm;
        if (env_->DataFunction) {
            env_->DataFunction->Request(ddrOpen, host.Array(), printArray_);
            // Generate starts its loop without asking for the first record, so the data function
            // has to be placed on it here.
            env_->DataFunction->Request(ddrFirst, printArray_, nullptr);
        }
        totals = PrtMasObToEvIds(*printArray_, {vtNumber, vtInteger}, true, env_->AliasNames, false);
    }
    return totals;
}

// Builds a new set from the current record, with text fields too, where OpenSource asked for
// numbers only. Null, when no source is open, is taken by Generate as an empty set.
std::unique_ptr<TEvIdsBF> TPFICtlGrid::RowIds()
{
    if (ownArray_) return array_ && array_->Table() ? MakeXTableFieldIds(*array_->Table(), false, 0) : nullptr;
    if (query_) return MakeFieldIds(*query_, description_.get(), false);
    if (printArray_) return MasObToEvIds(*printArray_, true, 0, false, env_ && env_->AliasNames, false);
    return nullptr;
}

// May be called again, as Print does after an error and HandOver once more. The print array is
// only forgotten, not freed; after this Step reports the end.
void TPFICtlGrid::CloseSource()
{
    query_.reset();
    if (array_) array_->CloseTable();
    array_.reset();
    printArray_ = nullptr;
}

// Forms all rows in one pass: sorts the sections, places the header, opens the source, copies each
// detail control per record while adding up the sums, and puts the totals section below. The
// result waits in `generated_` for HandOver, and the total height goes to State.Extent.
// `sections_` is used up, so a second run would have nothing to work on.
void TPFICtlGrid::Generate(TPrintPageHost& host)
{
    TEvaluate& evaluator = *host.Evaluator();
    TEvIdsBF* labels = host.Labels();
    env_ = host.GridEnv();
    generated_.clear();

    // 1. Header, details, the rest; each section by the left edge.
    std::stable_sort(sections_.begin(), sections_.end(), [](const auto& a, const auto& b) {
        // Each section must form one unbroken run, as the loops below stop at the first control of
        // another rank. The stable sort keeps controls with equal left edges in the order they
        // were added.
        const int ra = SectionRank(*a), rb = SectionRank(*b);
        return ra != rb ? ra < rb : a->LayoutRect.Left < b->LayoutRect.Left;
    });
    // 2. Measures in printer pixels.
    const qint64 gap = host.Printer().ScrToPrnY(20);
    // The designed height covers one row and a gap above and below it: 140 with a gap of 20 leaves
    // rows of 100.
    const qint64 rowHeight = LayoutRect.Height() - 2 * gap;
    const qint64 originX = LayoutRect.Left;
    const qint64 originY = LayoutRect.Top;
    // 3. The header at the origin.
    size_t next = 0;
    for (; next < sections_.size() && SectionRank(*sections_[next]) == 0; ++next) {
        Move(sections_[next]->LayoutRect, originX, originY);
        // Leaves a null pointer behind in `sections_`, so later loops start from `next`.
        generated_.push_back(std::move(sections_[next]));
    }
    std::vector<TDetail> details;
    // The detail controls stay in `sections_` as patterns; only their copies are printed.
    for (size_t i = next; i < sections_.size() && SectionRank(*sections_[i]) == 1; ++i) {
        TDetail d;
        d.ctl = sections_[i].get();
        d.edit = dynamic_cast<TFICtlEditPrt*>(d.ctl);
        if (d.edit) {
            ReadRtf(d.edit->RichText, d.text, nullptr);
            const std::vector<TRichItem> items = FindItems(d.text);
            d.items = items.size();
            if (!items.empty()) {
                d.hasItem = true;
                d.firstFormula = items.front().Formula;
            }
        }
        details.push_back(std::move(d));
    }
    const size_t totalsFrom = next + details.size();
    // 4. y: the first row's place below the header.
    qint64 y = gap;

    // 5. The source, and the numeric fields' constants for the totals section, from zero.
    std::unique_ptr<TEvIdsBF> totalSet = OpenSource(host);
    // An empty set stands in for none, because СУМ_КОЛОН is added to it below in any case.
    if (!totalSet) totalSet = std::make_unique<TEvIdsBF>(QString(), QString());
    // Collected before СУМ_КОЛОН joins the set, so that constant is not itself summed as a field.
    std::vector<TEvIdConst*> sums = Constants(totalSet.get());
    // Runs parallel to `sums` by index. Adding in Currency, a fixed-point type, keeps binary
    // rounding errors from growing over many rows.
    std::vector<Currency> sumValues(sums.size());
    for (TEvIdConst* c : sums) c->SetValue(Number_Value(0.0));
    // 6. The column totals and СУМ_КОЛОН.
    TPrtItogList columnTotals;
    auto* columnSum = static_cast<TEvIdConst*>(totalSet->AddId(std::make_unique<TEvIdConst>(
        T(PrintGridText::ColumnSum), T(PrintGridText::ColumnSum), Number_Value(0.0), T(PrintGridText::ColumnSumCaption),
        TEvGroup(TEvGroup::Other))));
    // 7. The row constant from 0.
    TEvIdConst* rowConst = env_ ? env_->RowConst : nullptr;
    int rows = 0;
    if (rowConst) rowConst->SetValue(Number_Value(0.0));
    TPFICtls* factory = Factory();

    // 8. The rows. The row's identifiers stay one set whose values each row sets, so that
    // every item of a detail cell keeps its compiled formula in an evaluator of its own.
    std::unique_ptr<TEvIdsBF> rowSet;
    std::vector<TEvIdConst*> rowConsts;
    // Owns the evaluators; `cellEvaluators` only points to them, by detail.
    std::vector<std::unique_ptr<TEvaluate>> itemEvaluators;
    std::vector<std::vector<TEvaluate*>> cellEvaluators(details.size());
    // Takes the row's identifiers out of the shared evaluator when an exception leaves the loop.
    // It is declared after `rowSet` and so runs while the set still exists; on the normal way the
    // set is already gone and it does nothing.
    struct TRowSetScope {
        TEvaluate& evaluator;
        std::unique_ptr<TEvIdsBF>& set;
        ~TRowSetScope()
        {
            if (set) evaluator.RemoveIds(set.get(), false);
        }
    } rowScope{evaluator, rowSet};
    // Tested before the first load, so an empty source gives no rows: the totals come right under
    // the header with sums of zero.
    while (Step(ddrEof) == 0) {
        ++rows;
        if (rowConst) rowConst->SetValue(Number_Value(double(rows)));
        Step(ddrLoad);
        std::unique_ptr<TEvIdsBF> fresh = RowIds();
        if (!rowSet) {
            // The first row's set is kept for the whole grid; later sets only lend their values,
            // since the shared evaluator holds pointers into this one.
            rowSet = fresh ? std::move(fresh) : std::make_unique<TEvIdsBF>(QString(), QString());
            rowConsts = Constants(rowSet.get());
            evaluator.AddIds(rowSet.get(), true, false);
            for (size_t i = 0; i < details.size(); ++i) {
                if (!details[i].edit) continue;
                for (size_t k = 0; k < details[i].items; ++k) {
                    auto item = std::make_unique<TEvaluate>();
                    item->CopySettingsFrom(evaluator);
                    item->Flags |= TEvaluate::efKeepPol;
                    cellEvaluators[i].push_back(item.get());
                    itemEvaluators.push_back(std::move(item));
                }
            }
        } else if (fresh) {
            // Matches by the Latin name, or by the local one where there is no Latin name. Only
            // values are copied; the new set goes at the end of this pass.
            for (TEvIdConst* c : rowConsts)
                if (auto* now = dynamic_cast<TEvIdConst*>(fresh->Lookup(c->LatinName().IsEmpty() ? c->LocalName() : c->LatinName())))
                    c->SetValue(now->Value());
        }
        for (size_t k = 0; k < sums.size(); ++k) {
            // The totals and the row's identifiers are separate sets and meet only by this name.
            const QString name = sums[k]->DisplayName();
            if (name.trimmed().isEmpty()) continue;
            if (auto* c = dynamic_cast<TEvIdConst*>(rowSet->Lookup(TEvSId(name)))) {
                // Amounts of 10.50 and 4.25 leave 10.50 after the first row and 14.75 after the
                // second.
                sumValues[k] = sumValues[k] + Currency::FromDouble(c->Value().AsDouble());
                sums[k]->SetValue(Number_Value(sumValues[k].ToDouble()));
            }
        }
        for (size_t i = 0; i < details.size(); ++i) {
            TDetail& d = details[i];
            std::unique_ptr<TPFICtl> copy;
            if (d.edit) {
                auto field = std::make_unique<TFICtlEditPrt>();
                TPrtRichEdit edit;
                edit.Owner = this;
                // A copy of the parsed text, so the formulas in the pattern are still there for
                // the next row.
                edit.Text = d.text;
                // Also gathers the column totals by formula, which the totals section looks up
                // later.
                EvalItems(edit, evaluator, labels, &columnTotals, true, &cellEvaluators[i]);
                field->Colour = d.edit->Colour;
                field->BorderColour = d.edit->BorderColour;
                field->Border = d.edit->Border;
                // Every cell of a row is a box of fixed height.
                field->SetEvaluatedText(std::move(edit.Text));
                copy = std::move(field);
            } else if (dynamic_cast<TPFICtlLine*>(d.ctl)) {
                copy = std::make_unique<TPFICtlLine>();
            } else {
                // Whatever is neither a field nor a line is printed as a shape.
                copy = std::make_unique<TPFICtlShape>();
            }
            copy->ClassName = d.ctl->ClassName;
            // The list that will receive the copy in HandOver.
            copy->Owner = factory;
            copy->LayoutRect = d.ctl->LayoutRect;
            // Counted from the pattern's own place, so shifts do not pile up: with a gap of 20 and
            // rows of 100 the third row lies 220 below the origin.
            Move(copy->LayoutRect, originX, originY + y);
            generated_.push_back(std::move(copy));
        }
        y += rowHeight;
        Step(ddrNext);
    }
    // The evaluators go before the identifiers their formulas were compiled with.
    itemEvaluators.clear();
    // Taken out of the shared evaluator before the set is destroyed, or the evaluator would keep
    // pointers to freed identifiers.
    if (rowSet) evaluator.RemoveIds(rowSet.get(), false);
    rowSet.reset();

    // 9-10. The totals section below the last row, with the column totals visible.
    TAddedIds added(evaluator, totalSet.get());
    for (size_t i = totalsFrom; i < sections_.size(); ++i) {
        TPFICtl* ctl = sections_[i].get();
        Move(ctl->LayoutRect, originX, originY + y);
        if (auto* field = dynamic_cast<TFICtlEditPrt*>(ctl)) {
            // СУМ_КОЛОН: the sums of the detail field under which this one lies most.
            qint64 best = 0;
            const TDetail* under = nullptr;
            for (const TDetail& d : details) {
                TPrnRect placed = d.ctl->LayoutRect;
                // The total's control has been moved by the origin already, so the detail must be
                // moved too before their edges can be compared.
                Move(placed, originX, 0);
                const qint64 overlap = HorizontalOverlap(placed, ctl->LayoutRect);
                // A total at 80..200 over details at 0..100 and 100..250 overlaps them by 20 and
                // 100 and takes the second. On a tie the leftmost stays; details without a formula
                // are passed over.
                if (d.hasItem && overlap > best) {
                    best = overlap;
                    under = &d;
                }
            }
            const TPrtItog* total = under ? columnTotals.FindByName(under->firstFormula) : nullptr;
            // Set anew for each totals field before its text is evaluated; 0 when no detail with a
            // formula lies above it.
            columnSum->SetValue(Number_Value(total ? total->Total.ToDouble() : 0.0));
            TPrtRichEdit edit;
            edit.Owner = this;
            edit.LoadRtf(field->RichText);
            EvalItems(edit, evaluator, labels, &columnTotals, false);
            field->SetEvaluatedText(std::move(edit.Text));
        }
        generated_.push_back(std::move(sections_[i]));
    }
    // Frees the detail patterns, so the pointers in `details` must not be used from here on.
    sections_.clear();
    // 11. The height the grid takes.
    y += gap;
    // Three rows of 100 with a gap of 20 take 20 + 300 + 20 = 340.
    State.Extent = y;
}

// Works in two calls: the first forms the rows and reports the height, the later one, with `first`
// false, puts them into the form's list. Only HandOver can return true.
bool TPFICtlGrid::Print(bool first)
{
    if (!first) return HandOver();
    TPrintPageHost* host = Host();
    if (generatedOnce_ || !host || !host->Evaluator()) {
        // Nothing to form rows with: the grid keeps its designed place on the page.
        State.Extent = std::max<qint64>(0, State.PageRect.Height());
        State.Done = true;
        return false;
    }
    // Set before the work starts, so that a failed attempt is not repeated with half-used
    // sections.
    generatedOnce_ = true;
    try {
        Generate(*host);
    } catch (const EAbort&) {
        // The layer has told the user already; the pass ends all the same.
        CloseSource();
        generated_.clear();
        throw EPrintGridFailed(QString());
    } catch (const std::exception& e) {
        CloseSource();
        // The rows formed so far are dropped, so no part of a grid is printed after an error.
        generated_.clear();
        throw EPrintGridFailed(ExceptionText(e));
    }
    State.Done = true;
    return false;
}

bool TPFICtlGrid::HandOver()
{
    // The source is not needed once the rows are formed.
    CloseSource();
    TPFICtls* factory = Factory();
    const int index = factory ? factory->IndexOf(this) : -1;
    State.Done = true;
    // Without a list that holds this grid, or with no rows ever formed, the list stays as it is.
    if (index < 0 || !generatedOnce_) return false;
    // Deleting from the list hands over ownership; `self` keeps the grid alive, since this method
    // still runs in it and reads its members.
    std::unique_ptr<TPFICtl> self = factory->Delete(index);
    int at = index;
    // A grid at index 4 with three controls gives 4, 5 and 6, and the control that followed it
    // moves from 5 to 7.
    for (auto& ctl : generated_) factory->Insert(at++, std::move(ctl));
    generated_.clear();
    // The list takes the grid over instead of letting it be destroyed here, in the middle of its
    // own method.
    factory->Retire(std::move(self));
    // Tells the caller that the list has changed and the grid is no longer in it.
    return true;
}
