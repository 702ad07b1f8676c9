// Formation of a report from its template (TXReport::Build) and the preparation of its bands.

#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "formula/evaluate.h"
#include "platform/base/format_settings.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/dataset.h"
#include "platform/db/db_dataset.h"
#include "reports/rcanvas.h"
#include "reports/report_columns.h"
#include "reports/report_error.h"
#include "reports/report_formulas.h"
#include "reports/report_groups.h"
#include "reports/report_messages.h"
#include "reports/report_params.h"
#include "reports/report_texts.h"
#include "reports/xreport.h"
#include "tables/code_filters.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

namespace BuildText {
inline constexpr char16_t Forming[] = u"Формирование отчета...";
inline constexpr char16_t Preparing[] = u"Подготовка";
inline constexpr char16_t Selecting[] = u"Выборка данных";
inline constexpr char16_t Filling[] = u"Наполнение отчета";
inline constexpr char16_t NoColumnsCaption[] = u"Ошибка!";
// Ends in a line break because Build appends the names of the refused filters, joined by further
// line breaks.
inline constexpr char16_t FiltersIgnored[] =
    u"Следующие условия отбора не будут учтены или\nбудут учтены не полностью при построении отчета:\n";
inline constexpr char16_t Nested[] = u"Отчет уже формируется; вложенное формирование невозможно";
// Stands in for a cell text equal to the one shown above it, in columns whose Repeats is 2; with
// Repeats 1 the cell is left blank instead.
inline constexpr char16_t Repeated[] = u"- // -";
inline constexpr char16_t WizardCaption[] = u"Мастер отчетов";
inline constexpr char16_t WizardPrompt[] = u"В каком формате печатать отчет?";
inline constexpr char16_t WizardGroup[] = u"Возможные варианты";
// The order is part of the contract: the text is split at the line break and the index of the
// chosen item becomes the output kind, 0 for the standard report and 1 for the workbook.
inline constexpr char16_t WizardItems[] = u"стандартный отчет\nотчет в формате MS Excel";
inline constexpr char16_t WizardOk[] = u"Печать";
}  // namespace BuildText

// Join values compare by their type: texts exactly, the others as numbers.
bool SameJoinValue(const TMValue& a, const TMValue& b)
{
    // One text operand is enough for the exact comparison. So the texts "01" and "1" differ and
    // end a join, while the numbers 1 and 1.0 agree.
    if (a.Type() == vtString || b.Type() == vtString) return a.AsString() == b.AsString();
    return a.AsDouble() == b.AsDouble();
}

// Evaluates the join formula for the record the dataset stands on now. Build calls it before
// moving on, to keep the value, and again after each Next to compare.
TMValue JoinValue(TEvaluate& evaluator, const QString& text)
{
    try {
        evaluator.Calc();
    } catch (const EEvExcept& e) {
        // The evaluator's error becomes a report error that names the formula. Build's handlers
        // catch EXReportError; an EEvExcept would pass them and leave Build as an exception.
        throw EXReportError(15032, QStringList{text, e.Message()});
    }
    return evaluator.Result.GetValue();
}

// The result is read as a boolean, which relies on Build having refused a filter whose compiled
// type is not 3.
bool FilterValue(TEvaluate& evaluator, const QString& text)
{
    try {
        evaluator.Calc();
    } catch (const EEvExcept& e) {
        throw EXReportError(15032, QStringList{text, e.Message()});
    }
    return evaluator.Result.AsBool();
}

// The flag is a bit number, not a mask: flag 3 sets the value 8. RowFlags has 16 bits, so a number
// above 15 would be lost in the narrowing.
void AddFlag(TXReport& report, int flag) { report.RowFlags = quint16(report.RowFlags | (1u << flag)); }


}  // namespace

// Returns 0 or 1 for the chosen item and 2 for any other answer. Build takes 2 as a cancelled
// formation.
quint8 AskReportOutputKind()
{
    TAskChoiceArgs args;
    args.caption = T(BuildText::WizardCaption);
    args.prompt = T(BuildText::WizardPrompt);
    args.groupCaption = T(BuildText::WizardGroup);
    args.items = T(BuildText::WizardItems).split(u'\n');
    args.defaultIndex = 0;
    args.okCaption = T(BuildText::WizardOk);
    const int answer = GetPrompts().AskChoice(args);
    return answer == 0 ? 0 : answer == 1 ? 1 : 2;
}

// --- bands ---

bool TXReport::PrepareBands()
{
    // Handlers set by the program are kept. The defaults get the report as an argument and capture
    // nothing, so they stay usable for later formations.
    if (!OnMeasureBand) OnMeasureBand = [](TXReport* r, TXRBandType band, int& height) { r->DefaultMeasureBand(band, height); };
    if (!OnDrawBand) OnDrawBand = [](TXReport* r, TXRBandType band, int x, int y) { r->DefaultDrawBand(band, x, y); };
    TXRInfo& info = *Info;
    // Options are added, never taken away: a program that fills its report sets its own.
    Options.Set(xoNoPageNumber);
    // A title query of an earlier formation is deleted if the report owns it, otherwise just
    // dropped. Pointer and flag are cleared before OpenQuery, so if that throws no deleted dataset
    // stays reachable.
    if (OwnsTitleQuery) delete TitleQueryDataSet;
    TitleQueryDataSet = nullptr;
    OwnsTitleQuery = false;
    if (!info.TitleQueryAlias.trimmed().isEmpty()) {
        TitleQueryDataSet = info.TitleQuery->OpenQuery(info.TitleQueryAlias, info.TitleQueryDatPath, this, nullptr).release();
        OwnsTitleQuery = true;
    }
    // The parameters are asked for before the title query is opened and before any band text is
    // built. A refusal returns false, and Build then closes its own source and stops.
    if (!AskRepParams(*this)) return false;
    // Lets waiting events run once the questions are over; without an application object there is
    // no event loop to serve. A Build started by such an event is refused as nested while this one
    // is under way.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    if (TitleQueryDataSet) {
        // The title query has to be open before the band texts below are built from the report. A
        // failure is reported here, so the caller gets false and need not show anything.
        try {
            if (!TitleQueryDataSet->Active()) TitleQueryDataSet->Open();
        } catch (const Exception& e) {
            ReportManagerError(XReportMessage(13019, {info.TitleQueryAlias, e.Message()}));
            return false;
        }
    }
    if (info.HasTitle) {
        Options.Set(xoTitleBand);
        // The texts stored here serve DefaultMeasureBand. DefaultDrawBand builds them anew from
        // the same template lines.
        TitleValue = BuildRepText(&info.TitleText, this, true);
    }
    if (info.HasPageHeader) {
        Options.Set(xoPageHeaderBand);
        PageHeaderValue = BuildRepText(&info.PageHeaderText, this, true);
    }
    if (info.HasPageFooter) {
        Options.Set(xoPageFooterBand);
        // The placement options of the page footer, like those of the footer below, are set only
        // together with their band.
        if (info.PageFooterAfterText) Options.Set(xoPageFooterBandAfterText);
        if (info.NoPageFooterOnLastPage) Options.Set(xoPageFooterNoLastPage);
        PageFooterValue = BuildRepText(&info.PageFooterText, this, true);
    }
    if (info.HasFooter) {
        Options.Set(xoFooterBand);
        if (info.FooterSeparatePage) Options.Set(xoFooterSeparatePage);
        FooterValue = BuildRepText(&info.FooterText, this, true);
    }
    if (info.TitleSeparated) Options.Set(xoTitleSeparated);
    if (info.NoPageHeaderBeforeTitle) Options.Set(xoTitleBeforeHeader);
    return true;
}

// Measures the text stored by PrepareBands at the full print width. The title is the preset, so
// the switch names just the other three bands.
void TXReport::DefaultMeasureBand(TXRBandType band, int& height)
{
    double lineHeight = 0, width = 0;
    // One line's height is taken from a sample with a capital and a descender. Without a canvas it
    // stays 0; the measured width is not used.
    if (Canvas) Canvas->MeasureText(QStringLiteral("Wg"), 0, lineHeight, width);
    const QRectF rect(0, 0, PrintWidth, lineHeight);
    const QString* text = &TitleValue;
    const QStringList* lines = &Info->TitleText;
    switch (band) {
    case xbFooter:
        text = &FooterValue;
        lines = &Info->FooterText;
        break;
    case xbPageHeader:
        text = &PageHeaderValue;
        lines = &Info->PageHeaderText;
        break;
    case xbPageFooter:
        text = &PageFooterValue;
        lines = &Info->PageFooterText;
        break;
    default: break;
    }
    // Set before the text is measured, because MeasureTextRect receives the report and may look at
    // the current band; DefaultDrawBand does the same before drawing.
    BandKind = int(band);
    // Rounded to the nearest whole unit: 37.4 gives 37 and 37.5 gives 38.
    height = int(MeasureTextRect(*this, *text, rect, int(lines->size())).height() + 0.5);
}

// Draws a band on paper or, with output kind 1, puts it into the sheet. The sheet takes the title
// and the footer; the page header and page footer are left out of it.
void TXReport::DefaultDrawBand(TXRBandType band, int x, int y)
{
    if (OutputKind == 1) {
        if (!Sheet) return;
        // The title goes into the current sheet row and leaves the counter alone, while the footer
        // first steps to a new row so that it does not overwrite the last one.
        if (band == xbTitle) Sheet->PutBandText(*this, 0, SheetRow);
        else if (band == xbFooter) Sheet->PutBandText(*this, 1, ++SheetRow);
        return;
    }
    const QStringList* lines = nullptr;
    switch (band) {
    case xbTitle: lines = &Info->TitleText; break;
    case xbFooter: lines = &Info->FooterText; break;
    case xbPageHeader:
        // A header meant for the first fragment alone is skipped on the others; the page footer
        // has its own switch for the same rule.
        if (FrgmNo != 1 && Info->PageHeaderFirstFragmentOnly) return;
        lines = &Info->PageHeaderText;
        break;
    case xbPageFooter:
        if (FrgmNo != 1 && Info->PageFooterFirstFragmentOnly) return;
        lines = &Info->PageFooterText;
        break;
    }
    if (!lines) return;
    BandKind = int(band);
    // The text is built at drawing time, so it reflects the report as it stands now and not as it
    // stood in PrepareBands. The rectangle gives position and width; its height is 0.
    DrawTextRect(*this, BuildRepText(lines, this, true), QRectF(x, y, PrintWidth, 0));
}

// --- formation ---

bool TXReport::Build(TDataSet* dataSet, const QString& dataSetName, const TCodeFilters* filters,
                     const TFilterSql* extraCondition)
{
    // The counters and flags of a formation belong to it alone: a report formed from inside
    // another one's formation (a record handler) would corrupt both.
    if (TXRFormation::Active()) {
        ReportManagerError(T(BuildText::Nested));
        return false;
    }
    // Declared before the wait box and the guard further down, hence destroyed after them: when
    // the guard runs AddEnd and releases the columns, the formation still exists.
    TXRFormation formation(*this);
    TWaitBox wait(T(BuildText::Forming));
    if (State == 6) State = 0;
    // A source opened by an earlier Build was closed at its end but not deleted; that happens
    // here. Clearing pointer and flag keeps the early returns below from leaving a deleted dataset
    // behind.
    if (OwnsDataSet) delete DataSet;
    DataSet = nullptr;
    OwnsDataSet = false;
    TXRInfo& info = *Info;

    if (Columns->Count() == 0) {
        // The wait box is taken down before a message is shown, here and at the other messages
        // below.
        wait.PopAll();
        ErrorBox(T(BuildText::NoColumnsCaption), XReportMessage(13020));
        return false;
    }
    // For source kind 2 this method reads no records: it runs the start and the end and skips the
    // preparation of bands, columns and groups. DataSet stays null.
    if (info.SourceKind == 2) {
        if (!AddStart()) return false;
        AddEnd();
        return true;
    }
    QString name = dataSetName;
    if (dataSet) {
        DataSet = dataSet;
        if (auto* table = dynamic_cast<TXTable*>(dataSet)) {
            const TTblInfo& own = table->TblInfo();
            // The table description is replaced when there is none or when the aliases differ by
            // more than letter case: "Orders" and "ORDERS" keep the present one.
            if (!info.TableInfo || own.Alias.compare(info.TableInfo->Alias, Qt::CaseInsensitive) != 0) {
                if (!info.TableInfo) info.TableInfo = std::make_unique<TTblInfo>();
                info.TableInfo->Assign(own, true);
            }
        }
    } else {
        std::unique_ptr<TDataSet> source = OpenSource(name, extraCondition, filters);
        if (!source) return false;
        // The report now owns the source. The flag makes closeOwned close it and the next Build
        // delete it; a dataset passed in by the caller gets neither.
        DataSet = source.release();
        OwnsDataSet = true;
    }
    // Closes without deleting, so DataSet stays a valid pointer after Build. Every exit from here
    // on must go through it, directly or by way of the guard.
    auto closeOwned = [&] {
        if (OwnsDataSet && DataSet) DataSet->Close();
    };

    if (!PrepareBands()) {
        closeOwned();
        return false;
    }
    // Output kind 2 means that the user chooses. This must be settled before the page totals and
    // the deferred number texts are set up, since both depend on the output.
    if (OutputKind == 2) {
        // Without a spreadsheet output there is nothing to choose.
        const quint8 kind = HasReportSheetFactory() ? AskReportOutputKind() : 0;
        if (kind == 2) {
            closeOwned();
            return false;
        }
        // The choice is stored, so a later Build does not ask again while it stands. After a
        // cancel OutputKind is still 2 and the question returns.
        OutputKind = kind;
    }
    wait.SetText(T(BuildText::Preparing));
    if (Header->Root && Header->Root->SubLevel && Header->Root->SubLevel->Count() > 0) {
        // Header items generated by an earlier formation are removed first; otherwise a second
        // Build would add the expanded columns to the old ones.
        RemoveGeneratedItems(*Header->Root->SubLevel);
        if (!ExpandQueryColumns(*Header->Root->SubLevel, *this, DataSet, nullptr)) {
            closeOwned();
            return false;
        }
    }
    // A source of kind 1 is opened here whatever its state; any other just when it is not active
    // yet, so a table the caller has already opened is left as it is.
    if (info.SourceKind == 1 || !DataSet->Active()) {
        wait.SetText(T(BuildText::Selecting));
        try {
            DataSet->Open();
        } catch (const Exception& e) {
            wait.PopAll();
            ReportManagerError(XReportMessage(13019, {info.QueryAlias, e.Message()}));
            closeOwned();
            return false;
        }
        wait.SetText(T(BuildText::Preparing));
    }

    if (CodeFilters && !CodeFilters->Empty()) {
        QStringList refused;
        std::vector<QString> names;
        // The names are copied first because the loop below deletes from CodeFilters, which would
        // upset an iteration running over it.
        for (const auto& [filterName, filter] : *CodeFilters) names.push_back(filterName);
        for (const QString& filterName : names) {
            TCodeFilter* filter = CodeFilters->Find(filterName);
            try {
                filter->SetDataSet(DataSet);
            } catch (...) {
                // Report mode 0 marks a filter the report cannot do without: if it does not fit
                // the dataset, the formation ends. In other modes the filter is dropped and the
                // user is told.
                if (filter->ReportMode == 0) {
                    wait.PopAll();
                    ReportManagerError(filter->Name);
                    closeOwned();
                    return false;
                }
                // The name is noted before the deletion, after which the filter must not be
                // touched. The filter is gone from CodeFilters itself, not just for this run.
                refused << filter->Name;
                CodeFilters->Delete(filterName);
            }
        }
        if (!refused.isEmpty()) {
            wait.PopAll();
            if (GetPrompts().Message(TMsgKind::Warning, Caption, T(BuildText::FiltersIgnored) + refused.join(u'\n'),
                                     mbOK | mbCancel, mrOk) != mrOk) {
                closeOwned();
                return false;
            }
        }
    }

    TRepQueryInfo names;
    names.Alias = name;
    std::unique_ptr<TEvaluate> join, filter;
    try {
        join = info.CompileFormula(info.JoinCondition, DataSet, nullptr, nullptr, nullptr, &names);
        // CompileFormula gets the address of this variable and the type is checked after it. A
        // null evaluator means there is no filter, and the check is skipped.
        int type = 7;
        filter = info.CompileFormula(info.RecordFilter, DataSet, nullptr, nullptr, &type, &names);
        if (filter && type != 3) throw EXReportError(15034, info.RecordFilter);
    } catch (const EXReportError& e) {
        wait.PopAll();
        ReportManagerError(e.Message());
        closeOwned();
        return false;
    }

    std::vector<TXRColumn*> columns;  // the visible ones, prepared
    std::vector<TXRGroup*> groups;
    bool started = false;
    bool ended = false;
    bool result = false;
    // Covers all columns, hidden and unprepared ones included, so it can run after a failure at
    // any point of the preparation.
    auto release = [&] {
        for (int i = 0; i < Columns->Count(); ++i) Columns->Items(i)->Release();
        closeOwned();
    };
    // Any other error leaves formation: the report is closed and nothing of it is kept open.
    struct Guard {
        std::function<void()> onExit;
        ~Guard() { onExit(); }
    } guard{[&] {
        // Runs on every exit from here on. AddEnd is called just when AddStart succeeded and no
        // end was made yet, so the normal path does not end the report twice.
        if (started && !ended) {
            ended = true;
            AddEnd();
        }
        release();
    }};

    try {
        bool endTotals = false;
        TXRColumn* previous = nullptr;
        for (int i = 0; i < Columns->Count(); ++i) {
            TXRColumn* c = Columns->Items(i);
            if (c->IsHidden()) continue;
            c->Prepare(info, DataSet, &names);
            endTotals |= c->TotalAtEnd != 0 && c->Run->TotalAtEnd;
            // The total belongs to one formation; without the reset a second Build would add to
            // the first one's sum.
            if (c->Run) c->Run->GrandTotal = 0;
            for (size_t k = 0; k < c->Keys.size(); ++k) {
                TXColumnKey& key = c->Keys[k];
                if (key.Field) continue;
                // A key with the same name at the same position in the previous visible column
                // reuses the field already found. With keys A, B followed by A, C, A is shared and
                // C is looked up.
                if (previous && k < previous->Keys.size() && previous->Keys[k].FieldName == key.FieldName)
                    key.Field = previous->Keys[k].Field;
                else
                    key.Field = &DataSet->FieldByName(key.FieldName);
            }
            columns.push_back(c);
            previous = c;
        }
        // The page totals' group groups no rows: its items only gather what each row brings.
        TXRGroup* pageGroup = nullptr;
        PageTotals.reset();
        for (int g = 0; g < Groups->Count(); ++g) {
            TXRGroup* group = Groups->Items(g);
            group->Prepare(formation, info, DataSet, &names);
            // The first page totals group is used and further ones are passed over. None of them
            // enters `groups`, so they neither open nor close in the record loop.
            if (IsPageTotalsGroup(*group)) {
                if (!pageGroup) pageGroup = group;
                continue;
            }
            groups.push_back(group);
        }
        std::vector<TXRTotalItem*> pageItems;
        if (pageGroup && OutputKind != 1) {
            auto totals = std::make_shared<TXRPageTotals>();
            for (TXRTotalLine* line : pageGroup->Run->Footers) {
                const auto at = std::find(AllTotalLines.begin(), AllTotalLines.end(), line);
                // Page totals refer to their line by its index in AllTotalLines; a line not found
                // there has no index and is left out.
                if (at == AllTotalLines.end()) continue;
                const int index = int(at - AllTotalLines.begin());
                totals->Lines.push_back(index);
                for (size_t i = 0; i < line->Items.size(); ++i) {
                    TXRTotalItem* item = line->Items[i].get();
                    TXRPageTotals::TItem t;
                    t.Line = index;
                    t.Item = int(i);
                    t.Kind = item->CalcKind;
                    t.Format = item->Run ? item->Run->Format : item->Format;
                    t.Round = item->Round != 0;
                    t.Decimals = item->Decimals;
                    totals->Items.push_back(t);
                    // The two lists grow together: entry k of Items and entry k of pageItems
                    // describe the same total. The sums and texts below are addressed by that k.
                    pageItems.push_back(item);
                }
            }
            // PageTotals exists only if it has at least one item, so a non-null `page` below also
            // implies a non-null pageGroup.
            if (!totals->Items.empty()) PageTotals = std::move(totals);
        }
        TXRPageTotals* page = PageTotals.get();
        const bool pageSumsByColumns = page && pageGroup->SumsByColumns();
        std::vector<TXRColumn*> plain, byColumns;
        // Columns of sum kind 3 are calculated last for a row, after the groups have added the
        // row's records. The others come first because the groups read them.
        for (TXRColumn* c : columns) (c->SumKind == 3 ? byColumns : plain).push_back(c);
        std::vector<TXRColumn*> repeating;
        for (TXRColumn* c : columns)
            if (c->Repeats == 1 || c->Repeats == 2) repeating.push_back(c);
        // Indexed by the position in Columns, hidden columns included. An empty optional means
        // that no row was shown yet, which differs from a row whose text was empty.
        std::vector<std::optional<QString>> remembered(Columns->Count());
        // The columns with an end total, those summed by columns apart.
        std::vector<TXRColumn*> totalled[2];
        for (TXRColumn* c : columns)
            if (c->Run && c->Run->TotalAtEnd) totalled[c->SumKind == 3 ? 1 : 0].push_back(c);
        // The end-of-report total sums what the report shows: the accepted records only.
        auto countTotals = [&](bool sumKindThree) __attribute__((always_inline)) {
            // Called once per accepted record for the plain columns, joined records included, and
            // once per row for those of sum kind 3. Unfilled values add nothing.
            for (TXRColumn* c : totalled[sumKindThree ? 1 : 0]) {
                if (const double* number = c->Value.MutableDouble()) c->Run->GrandTotal += *number;
                else if (c->Value.Filled() && c->Value.Type() != vtOther) c->Run->GrandTotal += c->Value.AsDouble();
            }
        };
        // The groups with work in the last accumulation phase (footer sums by columns).
        std::vector<TXRGroup*> summingByColumns;
        for (TXRGroup* g : groups)
            if (g->SumsByColumns()) summingByColumns.push_back(g);

        // An accepted record's first phase adds the groups' column sums all in one list, when no
        // group has a totals condition.
        std::vector<TXRTotalItem*> firstPhaseItems;
        std::vector<TXRGroup*> conditioned;
        for (TXRGroup* g : groups)
            if (!g->FirstPhaseItems(firstPhaseItems)) conditioned.push_back(g);
        // The rows of an earlier formation of this report make way for the new ones.
        if (OwnsRows && State != 1 && BlockCount > 0) FreeRows();
        // A refused start leaves `started` false, so the guard releases the columns without
        // calling AddEnd.
        if (!AddStart()) return false;
        started = true;
        // Into the row store a plain fixed number goes as its number (its text is written when
        // the row is shown); a sheet takes its texts at once, and a repeating column compares them.
        const bool storeNumbers = !SheetOutput() && (DecimalSeparator == u'.' || DecimalSeparator == u',');
        for (TXRColumn* c : columns)
            if (c->Run)
                c->Run->DeferText = storeNumbers && c->Run->PlainPlaces >= 0 && c->Repeats != 1 && c->Repeats != 2;
        // A report error while filling is caught here and not further out, so that the report is
        // still ended in the normal way; `result` stays false and the end totals are skipped.
        try {
            wait.SetText(T(BuildText::Filling));
            formation.RowNumber = 0;
            formation.TableStartRow = 0;
            formation.GroupEnd = false;
            const bool separateTables = formation.SeparateTables;
            const bool withFilters = CodeFilters && !CodeFilters->Empty();
            // A finished row is held back as pending until the next accepted or group-changing
            // record is seen, since only then is it known whether the row closes its group.
            bool pending = false, headerStarted = false, linesOutput = false;
            auto accepted = [&](bool& accept) {
                // The filter formula comes first; the program's handler is asked only about
                // records that passed it, and may still refuse them.
                if (filter) accept = FilterValue(*filter, info.RecordFilter);
                if (accept && OnFilterRecord) OnFilterRecord(DataSet, accept);
            };
            DataSet->First();
            while (!DataSet->Eof()) {
                bool advance = true;
                bool accept = true;
                // A record refused by the code filters is skipped before the groups see it. One
                // refused by the record filter still reaches the groups that count all records.
                if (withFilters && !CodeFilters->AcceptAll(*DataSet)) {
                    DataSet->Next();
                    continue;
                }
                accepted(accept);
                // The record's stored values, found once for the groups and the columns that
                // read fields; found again after anything that may have moved them.
                const QVariant* row = DataSet->StraightRow();
                bool retake = false;
                for (size_t gi = 0; gi < groups.size(); ++gi) {
                    if (!accept && !groups[gi]->CountsAllRecords()) continue;
                    // Groups run from the outermost inwards, and the first change ends the search.
                    // If group 1 of 0, 1, 2 changes, groups 2 and 1 are closed in that order and 0
                    // stays open.
                    if (!groups[gi]->ValueChanged(DataSet, row)) continue;
                    retake = true;
                    if (pending) {
                        // The held row must be marked and written before the groups close, or
                        // their footers would come out above their last row.
                        groups[gi]->MarkOneRowGroup(*this);
                        AddRow();
                        pending = false;
                    }
                    for (size_t j = groups.size(); j-- > gi;) groups[j]->Close(linesOutput, false);
                    break;
                }
                if (pending) {
                    // With no group change the held row is written here, before the columns are
                    // calculated: their cells still hold it and are about to be overwritten.
                    AddRow();
                    pending = false;
                    // A sheet's row goes through the program's drawing handlers.
                    retake = retake || SheetOutput();
                }
                if (retake || !row) row = DataSet->StraightRow();
                for (TXRColumn* c : plain)
                    if (!StraightStoredNumber(*c, DataSet, row) && !c->CalcStraight(DataSet, row)) {
                        // The fallback when neither quick way applies. A full calculation may move
                        // the stored values, so the row pointer is taken again for the next
                        // column.
                        c->CalcValue();
                        row = DataSet->StraightRow();
                    }
                for (TXRGroup* g : groups)
                    if (g->WaitingForStart()) {
                        // Groups open after the plain columns are calculated, so that a header can
                        // show the values of the record that starts the group.
                        g->Open(linesOutput);
                        if (g->SeparateTable) AddFlag(*this, rfNewTable);
                        headerStarted = true;
                    }
                if (!accept) {
                    // Refused records are passed on with false, and each group decides what they
                    // count for. Their column values were calculated above for this.
                    for (TXRGroup* g : groups) g->Accumulate(false, 0);
                    DataSet->Next();
                    continue;
                }
                if (conditioned.empty()) {
                    TXRGroup::AccumulateItems(firstPhaseItems);
                } else {
                    // The groups' order is kept: a condition may read what an earlier group summed.
                    for (TXRGroup* g : groups) g->Accumulate(true, 0);
                }
                if (page) {
                    // The items are cleared for each row, so what they hold afterwards is this
                    // row's share alone; it is stored per row below and can be summed for whatever
                    // rows a page receives.
                    for (TXRTotalItem* item : pageItems) item->Reset();
                    pageGroup->Accumulate(true, 0);
                }
                for (TXRColumn* c : plain)
                    if (!FormatStoredNumber(*c)) c->FormatValue(false);
                countTotals(false);
                if (join) {
                    // The join loop leaves the dataset on the first record with another value.
                    // Advancing once more would lose that record.
                    advance = false;
                    const TMValue kept = JoinValue(*join, info.JoinCondition);
                    // Following records with the same join value are folded into the row. With
                    // values 7, 7, 7, 8 the first three records make one row, and the loop stops
                    // on 8.
                    for (DataSet->Next(); !DataSet->Eof(); DataSet->Next()) {
                        if (!SameJoinValue(JoinValue(*join, info.JoinCondition), kept)) break;
                        bool joined = true;
                        accepted(joined);
                        // Calculated for refused records as well, because the groups are told of
                        // them too. Formatting and the end totals take accepted ones only.
                        for (TXRColumn* c : plain) c->CalcValue();
                        for (TXRGroup* g : groups) g->Accumulate(joined, 1);
                        if (joined && page) pageGroup->Accumulate(true, 1);
                        if (joined) {
                            for (TXRColumn* c : plain) c->FormatValue(true);
                            countTotals(false);
                        }
                    }
                }
                for (TXRColumn* c : byColumns) {
                    // Formulas of these columns work on the values of other columns, which must be
                    // handed over for this row before the calculation.
                    if (c->Run && c->Run->Consts) SetColumnValueConsts(*this, *c->Run->Consts);
                    c->CalcValue();
                    c->FormatValue(false);
                }
                countTotals(true);
                for (TXRGroup* g : summingByColumns) g->Accumulate(true, 2);
                if (pageSumsByColumns) pageGroup->Accumulate(true, 2);
                if (page) {
                    // The row is pushed before any other: it becomes the store's next row.
                    page->Rows.push_back(RowCount);
                    // Stored row by row: with n items, item k of row r is at r * n + k, in Sums as
                    // well as in Texts.
                    for (TXRTotalItem* item : pageItems) {
                        page->Sums.push_back(item->Accumulated);
                        if (item->CalcKind == 1) {
                            item->FormatValue();
                            page->Texts.push_back(item->Cell.Text);
                            item->Cell.Reset();
                        } else {
                            // An empty text keeps Texts as long as Sums, so that one index serves
                            // both.
                            page->Texts.emplace_back();
                        }
                    }
                }
                for (TXRColumn* c : repeating) {
                    std::optional<QString>& last = remembered[size_t(Columns->IndexOf(c))];
                    // The comparison uses the full text last remembered, not the mark that
                    // replaced it, so A, A, A, B shows A once and then B. A group header started
                    // since then makes the text appear again.
                    if (last && *last == c->Cell.Text && !headerStarted) {
                        if (c->Repeats == 1) {
                            c->Cell.Text.clear();
                        } else {
                            c->Cell.Text = T(BuildText::Repeated);
                            c->Cell.Style = 2;
                            c->Cell.StyleSet = true;
                        }
                    } else if (!last || *last != c->Cell.Text) {
                        last = c->Cell.Text;
                    }
                }
                if (!separateTables && !linesOutput && headerStarted) AddFlag(*this, rfBoldAbove);
                if (formation.GroupEnd) {
                    AddFlag(*this, rfAfterGroupEnd);
                    formation.GroupEnd = false;
                }
                pending = true;
                headerStarted = linesOutput = false;
                // Counts rows, not records: three joined records count as one.
                ++formation.RowNumber;
                if (advance) DataSet->Next();
            }
            if (pending) {
                if (!groups.empty()) groups.back()->MarkOneRowGroup(*this);
                // The last row has no following record to push it out, so it is written here,
                // still ahead of the closing footers.
                AddRow();
            }
            for (size_t j = groups.size(); j-- > 0;) groups[j]->Close(linesOutput, true);
            if (page) {
                // The page totals' cells need the room of the widest text a page can show: at
                // most the whole report's sum, or the longest text of a row.
                const size_t n = pageItems.size();
                for (size_t k = 0; k < n; ++k) {
                    TXRTotalItem& item = *pageItems[k];
                    const TXRPageTotals::TItem& t = page->Items[k];
                    qint32 longest = 0;
                    if (t.Kind == 0 || t.Kind == 2 || t.Kind == 3) {
                        double all = 0, most = 0;
                        for (size_t r = 0; r < page->Rows.size(); ++r) {
                            all += page->Sums[r * n + k];
                            most += std::fabs(page->Sums[r * n + k]);
                        }
                        // No page can sum beyond the total of the absolute values. Row sums 5, -7
                        // and 4 give 2 in all but 16 at most, so 2, 16 and -16 are formatted and
                        // the longest text decides.
                        for (double v : {all, most, -most})
                            longest = std::max<qint32>(longest, qint32(FormatReportNumber(t.Format, v).size()));
                    } else {
                        for (size_t r = 0; r < page->Rows.size(); ++r)
                            longest = std::max<qint32>(longest, qint32(page->Texts[r * n + k].size()));
                    }
                    // One character is added to spare, and a length already found larger elsewhere
                    // is kept.
                    item.MaxTextLength = std::max(item.MaxTextLength, longest + 1);
                }
            }
            // Reached only when all records were read and all groups closed without a report
            // error.
            result = true;
            ReportFormationRows() = formation.RowNumber;
        } catch (const EXReportError& e) {
            wait.PopAll();
            ReportManagerError(e.Message());
        }
        if (result && endTotals) {
            // The row is captioned in the first text column before the totals (else the first
            // column before them) and printed in the font of total lines, as the groups' are.
            TXRColumn* caption = nullptr;
            for (TXRColumn* c : columns) {
                if (c->Run && c->Run->TotalAtEnd) break;
                // A text column replaces a first choice of another type, but no text column is
                // replaced. With number, text, text, total the second column gets the caption; if
                // the first visible column has a total there is none.
                if (!caption || (caption->ValueType != 1 && c->ValueType == 1)) caption = c;
            }
            // The cells keep their values as well, so that a workbook receives the totals as numbers.
            for (TXRColumn* c : columns)
                if (c->Run && c->Run->TotalAtEnd) {
                    c->Cell.Text = FormatReportNumber(c->Run->Format, c->Run->GrandTotal);
                    // The number is rounded as the column asks, while the text above is formatted
                    // from the unrounded sum.
                    c->Cell.Value = TMValue(c->Round ? RoundTo(c->Run->GrandTotal, c->Decimals) : c->Run->GrandTotal);
                }
            if (caption) {
                caption->Cell.Text = QString::fromUtf16(ReportText::GrandTotal);
                caption->Cell.Value = TMValue(caption->Cell.Text);
            }
            AddFlag(*this, rfBoldAbove);
            const bool totalsFont = TotalsFont;
            // The font switch is put back after the row, so the totals row does not change the
            // font of whatever follows.
            TotalsFont = true;
            AddRow();
            TotalsFont = totalsFont;
        }
        // Set before the call, so that the guard does not call AddEnd a second time if it throws.
        ended = true;
        AddEnd();
    } catch (const EXReportError& e) {
        // Catches report errors from the preparation, the start, the totals row and the end. If
        // the report was started but not ended, the guard ends it on return.
        wait.PopAll();
        ReportManagerError(e.Message());
        result = false;
    }
    return result;
}
