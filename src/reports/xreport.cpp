/*
 * Runs a report's life from template to output: the template is turned into header, columns,
 * groups and total lines, rows are taken in one at a time, and the filled report goes to a print
 * dialog, a view window or a spreadsheet. Calls go AddStart, then cells and AddRow for each row,
 * then AddEnd and Show. State carries that order: 0 empty, 1 filling, 2 filled, 6 stopped. Rows go
 * to the sheet when there is one for output kind 1, otherwise to the row store. Browse copies
 * share the store and print settings with their source, and a reference count on the source
 * decides when the rows are freed.
 */
#include "reports/xreport.h"

#include "formula/evaluate.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/dataset.h"
#include "queries/query_com.h"
#include "reports/rcanvas.h"
#include "reports/report_columns.h"
#include "reports/report_man.h"
#include "reports/workbook_open.h"
#include "tables/code_filters.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kModule = QStringLiteral("..\\reports\\XReport");
constexpr int kUnknownTotalLine = 5010;
constexpr int kDeletedWhileCopied = 5020;

const char16_t kUserDataSizeError[] =
    u"Свойство 'RecUserDataSize' может быть установлено\nтолько перед вызовом 'AddStart'!";
const char16_t kUserDataError[] =
    u"Блок пользовательских данных записи отчета может быть\nзадан только во время наполнения отчета!";
const char16_t kErrorCaption[] = u"TXReport Error";
const char16_t kRepeatedStart[] = u"TXReport::AddStart()\nПовторный вызов !";
const char16_t kUserProgramError[] = u"User program error";
const char16_t kUsePreview[] = u"Вы хотите использовать окно предпросмотра для вывода содержимого?";

// The slot is a local static, so it is ready at its first use, even during static initialisation.
// It holds a plain pointer and does not own the output: whoever installs one keeps it alive or
// installs null before it goes.
TReportOutput*& OutputSlot()
{
    static TReportOutput* output = nullptr;
    return output;
}

TReportSheetFactory& SheetFactory()
{
    static TReportSheetFactory factory;
    return factory;
}

// Walks the children from the last to the first, so that a deletion does not shift those still to
// be visited. A reserved child is deleted without looking below it; the others are searched in
// turn.
void DropReserved(TXRHeaderItem& item)
{
    if (!item.SubLevel) return;
    for (int i = item.SubLevel->Count() - 1; i >= 0; --i) {
        TXRHeaderItem* child = item.SubLevel->Items(i);
        if (child->Reserved) item.SubLevel->Delete(child);
        else DropReserved(*child);
    }
}

// Without an application object nothing happens. With one, pending handlers run inside this call,
// so state may have changed when it returns.
void ProcessEvents()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

void SetReportOutput(TReportOutput* output) { OutputSlot() = output; }
TReportOutput* ReportOutput() { return OutputSlot(); }
void SetReportSheetFactory(TReportSheetFactory factory) { SheetFactory() = std::move(factory); }
bool HasReportSheetFactory() { return bool(SheetFactory()); }

// --- the report ---

TXReport::TXReport(QObject* owner)
    : Info(std::make_shared<TXRInfo>()), Header(std::make_unique<TXRHeader>(this)),
      Columns(std::make_unique<TXRColumns>()), Groups(std::make_unique<TXRGroups>()),
      Evaluator(std::make_shared<TEvaluate>()), CodeFilters(std::make_shared<TCodeFilters>()),
      MacroValues(std::make_shared<std::vector<TMacroValue>>()), Owner(owner)
{
    // The root level holds one item, Root, and the visible headings start in Root's sublevel. Both
    // levels point back to the header they belong to.
    Header->RootLevel = std::make_unique<TXRHeaderLevel>(nullptr, Columns.get());
    Header->RootLevel->HeaderOf = Header.get();
    Header->Root = Header->RootLevel->Add();
    Header->Root->SubLevel->HeaderOf = Header.get();
}

// Shares the rows, template, evaluator and filters, but builds its own header, columns, groups and
// total lines, because those hold the cells of the current row and each window reads at its own
// place. OwnsDataSet and OwnsTitleQuery keep their default false, so the copy does not delete the
// source's data sets.
TXReport::TXReport(TXReport& source)
    : State(source.State), Options(source.Options), Caption(source.Caption), BlockCount(source.BlockCount),
      RowCount(source.RowCount), FirstBlock(source.FirstBlock), LastBlock(source.LastBlock), OwnsRows(false),
      Source(&source), Info(source.Info), Header(std::make_unique<TXRHeader>(this)),
      Columns(std::make_unique<TXRColumns>()), Groups(std::make_unique<TXRGroups>()),
      OnMeasureBand(source.OnMeasureBand), OnDrawBand(source.OnDrawBand), OnStartPrinting(source.OnStartPrinting),
      OnStopPrinting(source.OnStopPrinting), OnPageBegin(source.OnPageBegin), OnPageEnd(source.OnPageEnd),
      OnFrgmBegin(source.OnFrgmBegin), OnFrgmEnd(source.OnFrgmEnd), OnRecordPrinted(source.OnRecordPrinted),
      OnFreeMemory(source.OnFreeMemory), OnFilterRecord(source.OnFilterRecord), OnQueryInit(source.OnQueryInit),
      TitleValue(source.TitleValue), FooterValue(source.FooterValue), PageHeaderValue(source.PageHeaderValue),
      PageFooterValue(source.PageFooterValue), Evaluator(source.Evaluator), CodeFilters(source.CodeFilters),
      MacroValues(source.MacroValues), DataSet(source.DataSet), TitleQueryDataSet(source.TitleQueryDataSet),
      ChartPermission(source.ChartPermission), OutputKind(source.OutputKind), Sheet(source.Sheet),
      Owner(source.Owner), store_(source.store_), recUserDataSize_(source.recUserDataSize_)
{
    Header->RootLevel = std::make_unique<TXRHeaderLevel>(nullptr, Columns.get());
    Header->RootLevel->HeaderOf = Header.get();
    Header->Root = Header->RootLevel->Add();
    Header->Root->SubLevel->HeaderOf = Header.get();
    Header->AssignFrom(*source.Header);
    // The copy's columns carry the source's numbers, so that stored cells find them.
    NumberHeaderColumns(*Header->Root, *Columns);
    for (int i = 0; i < Columns->Count() && i < source.Columns->Count(); ++i) {
        TXRColumn& mine = *Columns->Items(i);
        const TXRColumn& theirs = *source.Columns->Items(i);
        mine.Number = theirs.Number;
        mine.VisibleNumber = theirs.VisibleNumber;
        mine.FontWidths = theirs.FontWidths;
        mine.MaxTextLength = theirs.MaxTextLength;
        mine.Tag = theirs.Tag;
    }
    Columns->VisibleCount = source.Columns->VisibleCount;
    Columns->NextNumber = source.Columns->NextNumber;
    // Assigned lines do not yet point at this report's columns. Binding comes after the header
    // copy because it looks the columns up by header item.
    for (int g = 0; g < source.Groups->Count(); ++g) {
        TXRGroup* group = Groups->Add();
        group->Assign(*source.Groups->Items(g));
        for (auto& line : group->Lines) BindTotalLine(*line);
    }
    for (const auto& line : source.TotalLines) {
        TotalLines.push_back(std::make_unique<TXRTotalLine>(nullptr));
        TotalLines.back()->Assign(*line);
        BindTotalLine(*TotalLines.back());
    }
    // Groups and lines were added in the source's order, so an index into AllTotalLines means the
    // same line in both reports. The shared PageTotals relies on this, as it names its lines by
    // index.
    RebuildAllTotalLines();
    PageTotals = source.PageTotals;
    if (recUserDataSize_ > 0) recUserData_ = QByteArray(recUserDataSize_, '\0');
    // The count and the list go together: the count keeps the rows alive, the list lets a source
    // deleted early reach its copies.
    ++source.RefCount;
    source.copies_.push_back(this);
    ownPrtInfo_ = source.SharedPrtInfo();
    // The copy starts with its own cursor at the beginning, not at the row where the source
    // stands.
    CurrentBlock = 0;
    CurrentRow = 0;
}

TXReport::~TXReport() { Destroy(); }

void TXReport::Destroy()
{
    // A report deleted while copies still name it is the program's fault: it is told, and
    // the copies let it go without releasing it (they keep the rows and print settings they
    // share, and lose the data sets it owned).
    if (!copies_.empty()) {
        InternalError(kModule, kDeletedWhileCopied);
        for (TXReport* copy : copies_) {
            // With Source null, the copy's own Destroy skips the Release call, which would
            // otherwise reach a report that no longer exists.
            copy->Source = nullptr;
            if (OwnsDataSet && copy->DataSet == DataSet) copy->DataSet = nullptr;
            if (OwnsTitleQuery && copy->TitleQueryDataSet == TitleQueryDataSet) copy->TitleQueryDataSet = nullptr;
        }
        copies_.clear();
    }
    if (OwnsRows) {
        // The event comes first, while the rows, header and data sets still exist for its handler.
        if (OnFreeMemory) OnFreeMemory(this);
        FreeRows();
        ownPrtInfo_.reset();
        Sheet.reset();
    }
    if (OwnsDataSet) delete DataSet;
    DataSet = nullptr;
    if (OwnsTitleQuery) delete TitleQueryDataSet;
    TitleQueryDataSet = nullptr;
    // The plain pointers are dropped before the lines they point to. The lines and groups then go
    // before the columns, since total items point at columns.
    CurrentTotalLine = nullptr;
    AllTotalLines.clear();
    TotalLines.clear();
    Groups.reset();
    Header.reset();
    Columns.reset();
    store_.reset();
    if (!OwnsRows && Source) {
        TXReport* source = Source;
        Source = nullptr;
        // The copy leaves the list before Release, because Release may delete the source, and the
        // source's Destroy would report an error if it still found this copy there.
        std::erase(source->copies_, this);
        source->Release();
    }
}

// RefCount starts at 1 for the report itself and grows by 1 for each copy. With one browse window
// open it is 2: the Release at the end of Show makes it 1 and the rows stay, and closing the
// window makes it 0 and frees them. On a copy the call does nothing.
void TXReport::Release()
{
    if (!OwnsRows) return;
    if (--RefCount > 0) return;
    if (Options.Has(xoAutoDelete)) {
        // The destructor frees the rows and raises OnFreeMemory, so neither is done here. No
        // member may be touched after this line.
        delete this;
        return;
    }
    if (OnFreeMemory) OnFreeMemory(this);
    FreeRows();
    // A report that is not deleted goes back to its starting state: State 0 lets the user data
    // size be set again, and the count is 1 for the next filling.
    RefCount = 1;
    State = 0;
    recUserDataSize_ = 0;
    recUserData_.clear();
    ownPrtInfo_.reset();
}

void TXReport::SetRepAlias(const QString& alias)
{
    if (alias.isEmpty()) return;
    TReportMan* man = GetReportMan();
    // The template is read into a new object instead of over the old one, since copies may still
    // share the old Info.
    auto info = std::make_shared<TXRInfo>();
    man->ReadReport(alias, *info);
    Info = std::move(info);
    ApplyInfo();
}

void TXReport::SetInfo(const TXRInfo& info)
{
    // Passing the report's own Info, perhaps after changing it, skips the copy and just applies it
    // again.
    if (&info != Info.get()) {
        auto copy = std::make_shared<TXRInfo>();
        copy->Assign(info);
        Info = std::move(copy);
    }
    ApplyInfo();
}

// Turns the column identifiers of each item into pointers to this report's columns and links the
// columns back to the item. An item is removed when either end is not found or is a heading with
// children, as only a leaf heading has a column of its own.
void TXReport::BindTotalLine(TXRTotalLine& line)
{
    // Running from the end keeps the remaining indexes right when DeleteItem takes one out.
    for (size_t i = line.Items.size(); i-- > 0;) {
        TXRTotalItem* item = line.Items[i].get();
        item->Line = &line;
        item->FirstColumn = item->LastColumn = nullptr;
        TXRHeaderItem* first = Header->FindItem(item->FirstColumnId);
        TXRHeaderItem* last = Header->FindItem(item->LastColumnId);
        TXRColumn* firstColumn = first && !first->HasChildren() ? first->Column() : nullptr;
        TXRColumn* lastColumn = last && !last->HasChildren() ? last->Column() : nullptr;
        if (!firstColumn || !lastColumn) {
            line.DeleteItem(item);
            continue;
        }
        item->FirstColumn = firstColumn;
        item->LastColumn = lastColumn;
        firstColumn->LinkTotal(item);
        lastColumn->LinkTotal(item);
    }
}

// Lines of the groups come first, in group order, then the report's own lines. The list does not
// own them, so it must be rebuilt whenever groups or lines are replaced; CurrentTotalLineIndex is
// a position in it.
void TXReport::RebuildAllTotalLines()
{
    AllTotalLines.clear();
    for (int g = 0; g < Groups->Count(); ++g)
        for (auto& line : Groups->Items(g)->Lines) AllTotalLines.push_back(line.get());
    for (auto& line : TotalLines) AllTotalLines.push_back(line.get());
}

// Replaces everything built from the earlier template. The header must be in place before groups
// and lines are added, because BindTotalLine searches it.
void TXReport::ApplyInfo()
{
    repAlias_ = Info->Alias;
    Caption = Info->Caption;
    CurrentTotalLine = nullptr;
    AllTotalLines.clear();
    TotalLines.clear();
    Groups->Clear();
    Header->KeepReserved = false;
    Header->Root->Assign(*Info->Header);
    DropReserved(*Header->Root);
    // The template's root may come without a sublevel; an empty one is made, so code that walks
    // the headings finds a level there.
    if (!Header->Root->SubLevel) {
        Header->Root->SubLevel = std::make_unique<TXRHeaderLevel>(Header->Root, Columns.get());
        Header->Root->SubLevel->HeaderOf = Header.get();
    }
    Header->KeepReserved = true;
    for (int g = 0; g < Info->Groups->Count(); ++g) {
        TXRGroup* group = Groups->Add();
        group->Assign(*Info->Groups->Items(g));
        for (auto& line : group->Lines) BindTotalLine(*line);
    }
    for (const auto& line : Info->TotalLines) {
        TotalLines.push_back(std::make_unique<TXRTotalLine>(nullptr));
        TotalLines.back()->Assign(*line);
        BindTotalLine(*TotalLines.back());
    }
    RebuildAllTotalLines();
    // The settings are assigned into the existing object, not swapped for another, so every report
    // sharing it sees them.
    if (Info->PrtInfo) GetPrtInfo()->Assign(*Info->PrtInfo);
}

TPrtInfo* TXReport::GetPrtInfo() { return SharedPrtInfo().get(); }

// A copy asks its source while it has one. After the source is gone it falls back on the pointer
// taken when the copy was made, which keeps the settings alive. An owner creates its settings at
// the first request.
std::shared_ptr<TPrtInfo> TXReport::SharedPrtInfo()
{
    if (!OwnsRows && Source) return Source->SharedPrtInfo();
    if (!ownPrtInfo_) ownPrtInfo_ = std::make_shared<TPrtInfo>();
    return ownPrtInfo_;
}

// Accepted only in State 0, so the size cannot change once filling has begun. A negative size
// becomes 0, which turns the user data off.
void TXReport::SetRecUserDataSize(qint32 size)
{
    if (State != 0) {
        GetPrompts().Message(TMsgKind::Error, T(kErrorCaption), T(kUserDataSizeError), mbOK, mrOk);
        return;
    }
    recUserDataSize_ = std::max(0, size);
}

// A negative length means the full block, so the caller must then supply at least recUserDataSize_
// bytes. With a block of 8, a length of 12 copies 8 bytes, and a length of 3 copies 3 and leaves
// the other 5 as they were.
void TXReport::SetRecUserData(const void* data, qint32 length)
{
    if (State != 1) {
        GetPrompts().Message(TMsgKind::Error, T(kErrorCaption), T(kUserDataError), mbOK, mrOk);
        return;
    }
    if (recUserDataSize_ <= 0 || !data) return;
    const qint32 n = length < 0 ? recUserDataSize_ : std::min(length, recUserDataSize_);
    if (recUserData_.size() != recUserDataSize_) recUserData_ = QByteArray(recUserDataSize_, '\0');
    std::memcpy(recUserData_.data(), data, size_t(n));
}

// Answers the number of bytes copied, the smallest of the buffer length, the block size and the
// data held; 0 when there is nothing to copy.
qint32 TXReport::GetRecUserData(void* buffer, qint32 length) const
{
    if (recUserDataSize_ <= 0 || recUserData_.isEmpty() || !buffer || length <= 0) return 0;
    const qint32 n = std::min({length, recUserDataSize_, qint32(recUserData_.size())});
    std::memcpy(buffer, recUserData_.constData(), size_t(n));
    return n;
}

void TXReport::ResetCells()
{
    for (int i = 0; i < Columns->Count(); ++i) Columns->Items(i)->Cell.Reset();
}

void TXReport::ResetRowState()
{
    ResetCells();
    // The items' cells are cleared while CurrentTotalLine still names the line; after it is set to
    // null they could not be reached from here.
    if (CurrentTotalLine)
        for (auto& item : CurrentTotalLine->Items) item->Cell.Reset();
    RowFlags = 0;
    CurrentTotalLine = nullptr;
    TotalsFont = false;
    CurrentTotalLineIndex = -1;
}

// Opens the filling; false means no rows may follow. State 6 is final here: once preparation or
// the sheet has refused, later calls answer false at once.
bool TXReport::AddStart()
{
    if (State == 6) return false;
    if (!OnMeasureBand || !OnDrawBand) {
        if (!PrepareBands()) {
            State = 6;
            return false;
        }
    }
    if (State == 1 || BlockCount > 0) {
        GetPrompts().Message(TMsgKind::Error, T(kUserProgramError), T(kRepeatedStart), mbOK, mrOk);
        // After the message the old rows are dropped and the start goes on, so a repeated call
        // begins an empty report instead of failing.
        FreeRows();
    }
    State = 1;
    NumberHeaderColumns(*Header->Root, *Columns);
    for (TXRTotalLine* line : AllTotalLines) line->SortItems(*Columns);
    Columns->VisibleCount = 0;
    for (int i = 0; i < Columns->Count(); ++i) {
        TXRColumn& c = *Columns->Items(i);
        // Visible columns are numbered from 1 without gaps and hidden ones get 0. Three columns
        // with the middle one hidden get 1, 0, 2, and VisibleCount is 2.
        c.VisibleNumber = c.IsHidden() ? 0 : ++Columns->VisibleCount;
    }
    // The sheet's header layout raises the widths of the columns to their captions.
    for (int i = 0; i < Columns->Count(); ++i) {
        TXRColumn& c = *Columns->Items(i);
        c.FontWidths.fill(0);
        c.MaxTextLength = 0;
        if (c.Run) c.Run->TrackFont = -1;
    }
    // Without an installed factory Sheet stays null, SheetOutput answers false, and the report
    // falls back to the row store even with output kind 1.
    if (OutputKind == 1 && !Sheet && SheetFactory()) Sheet = SheetFactory()(*this);
    if (SheetOutput()) {
        if (!Sheet->Start(*this)) {
            State = 6;
            return false;
        }
        Sheet->LayoutHeader(*this);
        bool separateTables = false;
        for (int g = 0; g < Groups->Count(); ++g) separateTables |= Groups->Items(g)->SeparateTable != 0;
        // When no group starts a separate table, the column heads are due once, before the first
        // row. Otherwise they wait for a row flagged rfNewTable.
        sheetHeadsWanted_ = !separateTables;
        // For a sheet the band event receives a sheet column and row in place of drawing
        // coordinates.
        if (Info->HasTitle && OnDrawBand) OnDrawBand(this, xbTitle, SheetFirstColumn + 1, SheetRow);
    } else {
        StartRows();
    }
    for (int i = 0; i < Columns->Count(); ++i) {
        TXRColumn& c = *Columns->Items(i);
        c.Cell.Reset();
    }
    // Flags or a total line set before the start must not leak into the first row.
    RowFlags = 0;
    CurrentTotalLine = nullptr;
    TotalsFont = false;
    CurrentTotalLineIndex = -1;
    return true;
}

// Makes the row being filled a total row until AddRow resets it. An unknown or null line raises
// the internal error and leaves the row an ordinary one.
void TXReport::BeginTotalLine(TXRTotalLine* line)
{
    const auto it = std::find(AllTotalLines.begin(), AllTotalLines.end(), line);
    if (!line || it == AllTotalLines.end()) {
        InternalError(kModule, kUnknownTotalLine);
        return;
    }
    CurrentTotalLine = line;
    CurrentTotalLineIndex = qint32(it - AllTotalLines.begin());
    for (auto& item : line->Items) item->Cell.Reset();
    // The line's flags are added to those already set for the row, such as rfNewPage, which stay.
    if (line->NoSeparators) RowFlags |= 1u << rfNoSeparators;
    if (line->NoFrame) RowFlags |= 1u << rfNoFrame;
}

void TXReport::PresentTotalLine(TXRTotalLine* line, const std::vector<QString>& texts)
{
    const auto it = std::find(AllTotalLines.begin(), AllTotalLines.end(), line);
    if (!line || it == AllTotalLines.end()) return;
    CurrentTotalLine = line;
    CurrentTotalLineIndex = qint32(it - AllTotalLines.begin());
    TotalsFont = false;
    // Unlike BeginTotalLine, this sets the flags afresh, so nothing remains from the row loaded
    // before. A line without a frame gets bit 2 and bit 8, that is 4 + 256 = 260.
    RowFlags = quint16(1u << rfBoldAbove);
    if (line->NoSeparators) RowFlags |= 1u << rfNoSeparators;
    if (line->NoFrame) RowFlags |= 1u << rfNoFrame;
    for (size_t i = 0; i < line->Items.size(); ++i) {
        TXRTotalItem& item = *line->Items[i];
        item.Cell.Reset();
        // An item with no text, or beyond the end of `texts`, keeps its freshly reset cell.
        if (i < texts.size() && !texts[i].isEmpty()) {
            item.Cell.Text = texts[i];
            item.Cell.Empty = false;
        }
        item.Cell.Flags = quint16((item.Bold ? 1u << rfBold : 0) | (item.Italic ? 1u << rfItalic : 0) |
                                  (item.Underline ? 1u << rfUnderline : 0));
    }
}

// Ignored outside State 1. The reset afterwards clears cells, flags and total line, so the caller
// sets everything anew for each row.
void TXReport::AddRow()
{
    if (State != 1) return;
    if (SheetOutput()) AddSheetRow();
    else StoreRow();
    ResetRowState();
}

void TXReport::AddSheetRow()
{
    TReportSheet& sheet = *Sheet;
    if (((RowFlags >> rfNewTable) & 1u || sheetHeadsWanted_) && sheet.WritesColumnHeads()) {
        sheet.PutColumnHeads(*this);
        sheetHeadsWanted_ = false;
    }
    if (CurrentTotalLine) {
        // Total cells are written from left to right and the gaps filled with empty ranges. With
        // five visible columns, SheetFirstColumn 0 and one item over 2 to 3, the calls are empty 1
        // to 1, total 2 to 3, empty 4 to 5.
        int next = 1;  // the first visible number not yet written
        for (auto& item : CurrentTotalLine->Items) {
            if (!item->FirstColumn || !item->LastColumn) continue;
            const int from = Columns->IndexOf(item->FirstColumn);
            const int to = Columns->IndexOf(item->LastColumn);
            int first = 0, last = 0;
            // The two searches move inward from the item's ends to the nearest visible columns, so
            // hidden columns at its edges are left out.
            for (int i = from; i <= to && i >= 0; ++i)
                if (Columns->Items(i)->VisibleNumber) {
                    first = Columns->Items(i)->VisibleNumber;
                    break;
                }
            for (int i = to; i >= from && i >= 0; --i)
                if (Columns->Items(i)->VisibleNumber) {
                    last = Columns->Items(i)->VisibleNumber;
                    break;
                }
            // An item with all its columns hidden is skipped, and so is one that starts inside
            // cells already written, since it would overwrite them.
            if (!first || !last || first < next) continue;
            if (first > next) sheet.PutEmptyRange(*this, SheetFirstColumn + next, SheetFirstColumn + first - 1);
            sheet.PutTotalCell(*this, *item, SheetFirstColumn + first, SheetFirstColumn + last);
            next = last + 1;
        }
        if (next <= Columns->VisibleCount)
            sheet.PutEmptyRange(*this, SheetFirstColumn + next, SheetFirstColumn + Columns->VisibleCount);
    } else {
        for (int i = 0; i < Columns->Count(); ++i) {
            TXRColumn& c = *Columns->Items(i);
            if (!c.VisibleNumber) continue;
            sheet.PutColumnCell(*this, c, SheetFirstColumn + c.VisibleNumber);
            // Only columns without a set width collect their longest text; AddEnd makes a width
            // from it.
            if (!c.Width) c.MaxTextLength = std::max<qint32>(c.MaxTextLength, qint32(c.Cell.Text.size()));
        }
    }
    ++SheetRow;
}

void TXReport::AddEnd()
{
    if (State == 6 || State == 0) return;
    // Widths gathered from stored numbers are written to the columns before the output is
    // finished.
    FlushNumberWidths();
    State = 2;
    if (SheetOutput()) {
        if (Info->HasFooter && OnDrawBand) {
            // SheetRow already stands on the next free row, so this step leaves one empty row
            // above the footer.
            ++SheetRow;
            OnDrawBand(this, xbFooter, SheetFirstColumn + 1, SheetRow);
        }
        for (int i = 0; i < Columns->Count(); ++i) {
            const TXRColumn& c = *Columns->Items(i);
            if (!c.VisibleNumber) continue;
            // Widths go in characters; the sheet converts them to its own units.
            int chars = 0;
            // A set width wins. Otherwise the longest text plus one is used: 12 characters give
            // 13. A column with neither keeps the sheet's width, and 300 is cut to 255.
            if (c.Width) chars = c.Width;
            else if (c.MaxTextLength) chars = c.MaxTextLength + 1;
            if (chars) Sheet->SetColumnWidth(SheetFirstColumn + c.VisibleNumber, std::min(chars, 255));
        }
        Sheet->FinishTable(SheetTableTop, SheetFirstColumn + 1, SheetRow, SheetFirstColumn + Columns->VisibleCount);
        return;
    }
    EndRows();
}

quint8 TXReport::Show(QObject* owner)
{
    if (State == 6) return 0;
    ProcessEvents();
    if (SheetOutput()) return ShowSheet();
    quint8 result = 0;
    if (TReportOutput* out = ReportOutput()) result = out->ShowPrintDialog(*this, owner ? owner : Owner);
    // Release may delete the report, so the result is already in a local variable and no member is
    // used after this. A caller with xoAutoDelete set must not touch the report after Show either.
    Release();
    return result;
}

// Offers the sheet as a workbook file first and falls back to the modal window when the file
// cannot be written or OpenWorkbook answers OwnWindow. The modal path gives 0 if the user changed
// the sheet and 2 if not; every other path gives 0.
quint8 TXReport::ShowSheet()
{
    const QString workbook = Sheet->ShowAndTakeWorkbook();
    auto showModal = [&]() -> quint8 {
        return Sheet->ShowModal(SheetFirstColumn + 1, SheetTableTop) ? 0 : 2;
    };
    if (workbook.isEmpty()) {
        const QString title = QCoreApplication::applicationName();
        if (GetPrompts().Message(TMsgKind::Confirmation, title, T(kUsePreview), mbYes | mbNo, mrYes) != mrYes)
            return 0;
        return showModal();
    }
    const QString path = QFileInfo(workbook).absoluteFilePath();
    if (!Sheet->WriteWorkbook(path)) return showModal();
    if (OpenWorkbook(path) == TWorkbookOpen::OwnWindow) return showModal();
    return 0;
}

void TXReport::ShowView(QObject* owner)
{
    if (TReportOutput* out = ReportOutput()) out->ShowView(*this, owner ? owner : Owner);
}

void TXReport::BringViewToFront()
{
    if (TReportOutput* out = ReportOutput()) out->BringViewToFront(*this);
    ProcessEvents();
}

// --- texts in rectangles ---

namespace {

// The numbers match TXRBandType; 0 and any other value give the title font.
int BandFont(int bandKind)
{
    switch (bandKind) {
    case 1: return pfReportFooter;
    case 2: return pfPageHeader;
    case 3: return pfPageFooter;
    default: return pfReportTitle;
    }
}

}  // namespace

// Keeps the rectangle's left, top and width and sets only the bottom. The caller must have set
// BandKind, which picks the font when the text cannot be measured.
QRectF MeasureTextRect(TXReport& report, const QString& text, const QRectF& rect, int lines)
{
    QRectF r = rect;
    TRCanvas* canvas = report.Canvas;
    if (canvas && canvas->GetDC()) {
        QString wrapped;
        // The text is wrapped to the width before it is measured, because the height depends on
        // the number of wrapped lines.
        const int count = canvas->WrapText(rect.width(), text, false, wrapped);
        double v = 0, h = 0;
        canvas->MeasureText(wrapped, 0, v, h);
        if (count > 0 && v > 0) {
            r.setBottom(r.top() + v);
            return r;
        }
    }
    double lineHeight = 0;
    if (TPrtInfo* settings = report.GetPrtInfo())
        lineHeight = settings->Fonts.At(BandFont(report.BandKind)).TextHeight;
    if (lineHeight <= 0 && canvas) lineHeight = canvas->LineHeight();
    // The estimate is plain multiplication: 3 lines of height 14 put the bottom 42 below the top.
    // If neither the settings nor the canvas give a line height, the result has no height.
    r.setBottom(r.top() + lines * lineHeight);
    return r;
}

// The height passed in is not used: the text takes the measured height, so a long text can run
// below `rect`. Callers that need the space free measure first with MeasureTextRect.
void DrawTextRect(TXReport& report, const QString& text, const QRectF& rect)
{
    const QRectF r = MeasureTextRect(report, text, rect, 1);
    TRCanvas* canvas = report.Canvas;
    if (!canvas) return;
    QString wrapped;
    const int count = canvas->WrapText(rect.width(), text, false, wrapped);
    canvas->DrawText(QRectF(r.left(), r.top(), rect.width(), r.height()), 0, count, wrapped);
}
