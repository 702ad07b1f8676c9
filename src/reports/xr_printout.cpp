/*
 * Lays a report out sheet by sheet and sends the sheets to a printer or a preview window.
 * CountPages walks the report once without drawing and keeps in SheetRecords the rows and columns
 * of each body sheet; Print and RunPreview replay those records, so pages break where they were
 * counted. PreparePass resets a pass, then LayoutSheet advances it one sheet at a time: a new page
 * takes further rows, a fragment further columns of the same rows. Layout moves forward only, so
 * an earlier sheet needs a new pass. PageCount, FrgmCount and TitleSheets from the count steer the
 * later passes.
 */
#include "reports/xr_printout.h"

#include "common/message_boxes.h"
#include "common/progress.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"
#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "reports/xr_printout_messages.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// One hook serves the whole program. Being a function-local static, it is built on first use, so
// it can be set during static initialisation elsewhere.
TPreviewWindowHook& PreviewHook()
{
    static TPreviewWindowHook hook;
    return hook;
}

// A sheet's rows and columns are held in 16 bits each; more is an inconsistency.
quint32 SheetRecord(int rows, int columns)
{
    auto part = [](int v, int line) -> quint32 {
        if (v < 0) return 0;
        if (v > 0xFFFF) {
            InternalError(QString::fromUtf16(XRPrintText::PrintoutModule), line);
            return 0xFFFF;
        }
        return quint32(v);
    };
    return (part(rows, 1) << 16) | part(columns, 2);
}

// Rule width in tenths of a millimetre. At 23.6 dots per mm, 23.6 * 3 / 10 = 7.08 rounds to a rule
// of 7 dots.
constexpr int kRuleTenthsMm = 3;

}  // namespace

void SetPreviewWindowHook(TPreviewWindowHook hook) { PreviewHook() = std::move(hook); }

TXRPrintout::TXRPrintout(TXReport& report)
{
    Browse = std::make_unique<TXRBrowse>(report, nullptr);
    // Taken from Browse rather than from the argument, so that this class and the browse work on
    // one and the same report object.
    Report = &Browse->Report();
    PrtInfo = Report->GetPrtInfo();
}

TXRPrintout::~TXRPrintout() = default;

// Turns a page and fragment, both counted from 1, into a sheet number counted from 0. A title
// sheet has no fragments and comes first. With one title sheet and 3 fragments per page, page 3
// fragment 2 is 1 + (3 - 1 - 1) * 3 + 1 = sheet 5. The result depends on FrgmCount, so it holds
// only after CountPages.
int TXRPrintout::SheetIndex(int page, int fragment) const
{
    const int t = TitleSheets;
    if (page <= t) return page - 1;
    return t + (page - t - 1) * std::max(FrgmCount, 1) + (fragment - 1);
}

// The arguments go to the format strings by position: page 3, fragment 2 of 10 pages and 4
// fragments passes 3, 2, 10, 4. Reordering the placeholders in the texts means reordering them
// here too.
QString TXRPrintout::PageNumberText(int page, int fragment, int pages, int fragments)
{
    if (fragments <= 1) return QString::asprintf(XRPrintText::PageNumber, page, pages);
    return QString::asprintf(XRPrintText::PageFrgmNumber, page, fragment, pages, fragments);
}

void TXRPrintout::Raise(const TXRNotifyEvent& event)
{
    if (event) event(Report);
}

// PreparePass takes the page footer's room out of PageHeight, so after it this is the height left
// for the page number, the header, the rows and the report footer.
double TXRPrintout::BodyHeight() const { return Browse->PageHeight; }

double TXRPrintout::HeaderTop() const { return NumberLineHeight > 0 ? NumberLineHeight + Browse->SectionGap : 0; }

// Starts a pass on the given device: resets the position state, sets rules and padding from the
// printer's resolution, and measures the bands. Counting, NoDraw and Preview are left as they are
// in Flags, as are the page counts and TitleSheets that a drawing pass takes over from the count.
void TXRPrintout::PreparePass(TDrawContext* device)
{
    Flags &= quint16(~(HasContent | TitleHere | FooterHere | Done));
    FooterDeferred = 0;
    // -1 makes the next LayoutSheet call begin with StepFirstSheet, which rewinds the rows.
    LastSheet = -1;
    FrgmFirstColumn = NextFrgmColumn = 1;
    rowsOnSheet_ = 0;

    // Rules of 0.3 mm, cells padded by 0.1 mm (at least a point for a rule).
    const int v = std::max(1, int(std::lround(PrtInfo->DotsPerMmX * kRuleTenthsMm / 10)));
    const int h = std::max(1, int(std::lround(PrtInfo->DotsPerMmY * kRuleTenthsMm / 10)));
    Browse->SetSeparators(v, h);
    Report->Header->RuleWidthV = v;
    Report->Header->RuleWidthH = h;
    Browse->ThickRule = v;
    // Half the thick rule, rounded down but at least one dot: 7 gives 3, and 1 gives 1 rather than
    // 0.
    Browse->ThinRule = std::max(1, v / 2);
    // A cell's text keeps 0.1 mm from the rules above and below it and 0.3 mm from those at
    // its sides, so that an amount right-aligned in its column never touches the rule or the
    // text of the next column.
    const int pad = int(std::lround(PrtInfo->DotsPerMmX / 10));
    const int sidePad = int(std::lround(PrtInfo->DotsPerMmX * 3 / 10));
    Browse->SetCellPadding(pad, sidePad);

    Browse->BeginPrint(device, PrtInfo);
    TRCanvas& canvas = Browse->Canvas();
    Report->PrintCanvas = &canvas;
    Report->Canvas = &canvas;
    Report->PrintWidth = qint32(std::lround(Browse->PageWidth));
    Report->PrintHeight = qint32(std::lround(Browse->PageHeight));
    Report->RuleWidthV = v;
    Report->RuleWidthH = h;

    NumberLineHeight = 0;
    if (!HasOption(xoNoPageNumber)) {
        canvas.SelectFont(pfPageHeader);
        NumberLineHeight = int(std::ceil(canvas.LineHeight()));
    }

    // Bands are measured and drawn by the report's handlers, so with either one absent no band can
    // be laid out. The options are cleared on the report itself, not just for this pass.
    if (!Report->OnMeasureBand || !Report->OnDrawBand) {
        for (TXROption o : {xoTitleBand, xoFooterBand, xoPageHeaderBand, xoPageFooterBand}) Report->Options.Set(o, false);
    }
    struct Band {
        TXROption option;
        TXRBandType kind;
        int font;
        int* height;
    } const bands[] = {
        {xoTitleBand, xbTitle, pfReportTitle, &TitleHeight},
        {xoFooterBand, xbFooter, pfReportFooter, &FooterHeight},
        {xoPageHeaderBand, xbPageHeader, pfPageHeader, &PageHeaderHeight},
        {xoPageFooterBand, xbPageFooter, pfPageFooter, &PageFooterHeight},
    };
    for (const Band& b : bands) {
        *b.height = 0;
        if (!HasOption(b.option)) continue;
        // The band's font is selected before the handler runs, and DrawBand selects the same one,
        // so that the measured height matches what is drawn.
        canvas.SelectFont(b.font);
        Report->BandKind = b.kind;
        int height = 0;
        Report->OnMeasureBand(Report, b.kind, height);
        *b.height = std::max(0, height);
    }
    // Page footer and gap come off the body once per pass. With a height of 1000, a gap of 10 and
    // a footer of 40 the body is 950, and DrawSheet puts the footer at 960. PrintHeight was set
    // earlier and keeps the full height.
    if (HasOption(xoPageFooterBand))
        Browse->PageHeight = std::max(0.0, Browse->PageHeight - Browse->SectionGap - PageFooterHeight);

    // Room for one line of the totals font per page total line, with its padding and rules.
    pageTotalsHeight_ = 0;
    pageLines_.clear();
    pageLastRow_ = -1;
    if (const TXRPageTotals* totals = Report->PageTotals.get()) {
        canvas.SelectFont(FontStyleType(false, false, false, 2));
        const TBrowseEngine& e = Browse->Engine();
        const double line = std::ceil(canvas.LineHeight()) + 2 * e.VPad + Browse->ThickRule + e.LineRule;
        // For example a 14-dot line with padding 2 and rules of 7 and 3 takes 14 + 4 + 7 + 3 = 28,
        // so two total lines reserve 56.
        pageTotalsHeight_ = line * double(totals->Lines.size());
    }
}

// Holds back the page totals' room from the area that FillPage may use. Without this the rows
// could fill the page and leave no place for the totals that AppendPageTotals adds after them.
void TXRPrintout::SetBodyTop(double y)
{
    Browse->SetBodyTop(y);
    TBrowseEngine& e = Browse->Engine();
    e.AreaHeight = std::max(0.0, e.AreaHeight - pageTotalsHeight_);
}

// Works out the totals of the rows just placed, adds them below those rows and returns the height
// they took. The lines and texts stay in pageLines_, and the page's last data row in pageLastRow_,
// for RaiseRecordPrinted. It needs pageStartIndex_ and the row count from FillPage, so it has to
// run after both are set.
double TXRPrintout::AppendPageTotals(int rows)
{
    pageLines_.clear();
    pageLastRow_ = -1;
    const TXRPageTotals* totals = Report->PageTotals.get();
    if (!totals || rows <= 0) return 0;
    // A page without data rows has no page totals.
    const std::vector<std::vector<QString>> texts = totals->PageTexts(pageStartIndex_, rows, pageLastRow_);
    double added = 0;
    for (size_t l = 0; l < texts.size() && l < totals->Lines.size(); ++l) {
        const int index = totals->Lines[l];
        // An index that points to no total line is skipped, so pageLines_ may hold fewer entries
        // than PageTexts returned.
        if (index < 0 || index >= int(Report->AllTotalLines.size())) continue;
        TXRTotalLine* line = Report->AllTotalLines[size_t(index)];
        pageLines_.emplace_back(line, texts[l]);
        added += Browse->AppendTotalRow(*line, pageLines_.back().second);
    }
    return added;
}

// Lays out the first body sheet. While counting it also decides whether the title shares that
// sheet or gets one of its own; drawing passes find the decision in TitleSheets. The rows
// parameter is the recorded count when drawing, and returns the count to record when counting.
void TXRPrintout::StepFirstSheet(int& rows)
{
    const bool counting = Flags & Counting;
    Report->RewindRows();
    Browse->PrintFromCurrentRow();
    PageNo = TitleSheets + 1;
    FrgmNo = 1;
    if (counting) FrgmCount = PageCount = 1;
    UsedHeight = HeaderTop();
    const bool title = HasOption(xoTitleBand);
    const bool header = HasOption(xoPageHeaderBand);
    bool headerCounted = false;
    // A title that stands before the header takes the header's place on this sheet, so the
    // header's height is left out here. DrawSheet skips the header under the same condition; the
    // two must agree or the rows would be placed at the wrong height.
    if (header && (!title || TitleSheets == 1 || !HasOption(xoTitleBeforeHeader))) {
        UsedHeight += Browse->SectionGap + PageHeaderHeight;
        headerCounted = true;
    }
    if (title && TitleSheets == 0) {
        const double h = UsedHeight + TitleHeight + Browse->SectionGap;
        // A title that reaches beyond two thirds of the body moves to its own sheet. The division
        // is in whole numbers and comes first: a body of 1000 gives 333 * 2 = 666, so h = 700
        // moves the title and h = 600 leaves it here.
        if (counting && h > double(int(BodyHeight()) / 3 * 2)) {
            TitleSheets = 1;
            // The title sheet is now page 1, so this sheet becomes page 2. Without the title on
            // it, it shows the page header after all, and the height skipped above is added back.
            PageNo = 2;
            if (header && !headerCounted) UsedHeight += Browse->SectionGap + PageHeaderHeight;
        } else {
            Flags |= TitleHere;
            UsedHeight = h;
        }
    }
    Flags |= HasContent;
    // The body top must be set before FillPage, which fills the area below it.
    SetBodyTop(UsedHeight);
    pageStartIndex_ = Report->GetPosition(PageStartPos);
    // While counting, -1 goes in and FillPage leaves the number of rows it placed. When drawing,
    // the recorded number goes in instead.
    if (counting) rows = -1;
    UsedHeight += Browse->FillPage(rows);
    rowsOnSheet_ = rows;
    UsedHeight += AppendPageTotals(rows);
    FrgmFirstColumn = 1;
}

// Goes on to the next columns of the same page. The rows, UsedHeight and the page totals stay as
// the first fragment left them; the title and report footer are not repeated beside it.
void TXRPrintout::StepFragment()
{
    ++FrgmNo;
    if ((Flags & Counting) && FrgmNo > FrgmCount) FrgmCount = FrgmNo;
    Flags &= quint16(~(TitleHere | FooterHere));
    FrgmFirstColumn = NextFrgmColumn;
}

// Starts the next page with the row after the last one placed. If there is none, the page has no
// content and exists to carry the report footer; its header height is still counted.
void TXRPrintout::StepPage(int& rows)
{
    const bool counting = Flags & Counting;
    ++PageNo;
    FrgmNo = 1;
    if (counting) PageCount = PageNo;
    UsedHeight = HeaderTop();
    if (HasOption(xoPageHeaderBand)) UsedHeight += Browse->SectionGap + PageHeaderHeight;
    FrgmFirstColumn = 1;
    Flags &= quint16(~(TitleHere | FooterHere));
    rowsOnSheet_ = 0;
    pageLines_.clear();
    pageLastRow_ = -1;
    if (Report->IsAtLastRow()) {
        Flags &= quint16(~HasContent);
        return;
    }
    // FillPage is expected to leave the report on the page's last row, so one step forward gives
    // the first row of the new page.
    Report->MoveRows(1);
    Browse->PrintFromCurrentRow();
    SetBodyTop(UsedHeight);
    Flags |= HasContent;
    pageStartIndex_ = Report->GetPosition(PageStartPos);
    if (counting) rows = -1;
    UsedHeight += Browse->FillPage(rows);
    rowsOnSheet_ = rows;
    UsedHeight += AppendPageTotals(rows);
}

// Runs once the last row is placed and decides whether the report footer goes on this sheet. Until
// Done is set, the pass goes on to a further page without rows, where the question comes up again.
void TXRPrintout::EndOfData()
{
    if (!HasOption(xoFooterBand)) {
        Flags |= Done;
        return;
    }
    const bool counting = Flags & Counting;
    // With a gap of 10, 700 used and a footer of 100 the sum is 810: it fits a body of 850 but not
    // one of 800.
    const bool fits = Browse->SectionGap + UsedHeight + FooterHeight <= BodyHeight();
    // A footer that does not fit even a sheet with nothing but the page-number line and the
    // page header would never fit: it goes on that sheet, clipped to the page body.
    const bool oversized = !fits && rowsOnSheet_ <= 0 && !(Flags & TitleHere);
    // A drawing pass does not measure again: the footer belongs on the last counted page. Small
    // differences between devices therefore cannot push it to another page.
    const bool place = counting ? (fits || oversized) : PageNo == PageCount;
    if (!place) return;
    // The first time, a footer that wants its own page is put off and FooterDeferred records this.
    // On the next page the test fails, so the footer is placed there instead of being put off
    // without end.
    if (HasOption(xoFooterSeparatePage) && counting && FooterDeferred == 0 && !oversized) {
        FooterDeferred = 1;
        return;
    }
    Flags |= FooterHere | Done;
}

// Advances one step and then places or draws the sheet. The sheet number is only compared with
// LastSheet, so callers must ask for sheets in order from 0; asking for the current one again
// repeats it without moving. While counting, rows and columns return what was placed; otherwise
// they bring in the recorded values.
void TXRPrintout::LayoutSheet(int sheet, int& rows, int& columns)
{
    if (sheet != LastSheet) {
        if (LastSheet < 0) StepFirstSheet(rows);
        else if (NextFrgmColumn > 1) StepFragment();
        else StepPage(rows);
        // Checked on a page's first fragment only, so the report footer is placed once and not
        // beside each fragment.
        if (FrgmNo == 1 && (Report->IsAtLastRow() || Report->HasNoRows())) EndOfData();
        LastSheet = sheet;
    }
    const bool draw = !(Flags & NoDraw);
    if (Flags & HasContent) NextFrgmColumn = Browse->PrintBand(FrgmFirstColumn, !draw, columns);
    else if (columns <= 0) columns = 0;
    if (draw) {
        // Set before the events, so that their handlers already see the page, fragment and page
        // text of this sheet.
        FormatPageNumber(PageNo, FrgmNo);
        if (FrgmNo == 1) Raise(Report->OnPageBegin);
        Raise(Report->OnFrgmBegin);
        if ((Flags & HasContent) && Report->OnRecordPrinted) RaiseRecordPrinted();
        DrawSheet();
    }
    PageCount = std::max(PageCount, PageNo);
}

// Goes through the page's rows again and raises the event for each, since FillPage has already
// moved past them. It ends at the saved position, which is the page's last row. The position must
// be restored at the end, because StepPage continues from it. It runs for each fragment with
// content, so on a split page a row is reported once per fragment.
void TXRPrintout::RaiseRecordPrinted()
{
    if (rowsOnSheet_ <= 0 || Report->HasNoRows()) return;
    TXRPosition saved;
    Report->GetPosition(saved);
    Report->SetPosition(PageStartPos);
    for (int n = 0; n <= rowsOnSheet_; ++n) {
        Report->LoadRow();
        Report->OnRecordPrinted(Report);
        if (Report->IsAtPosition(saved) || Report->MoveRows(1) != 1) break;
    }
    // The page totals come last, the page's last data row in the columns.
    if (!pageLines_.empty() && pageLastRow_ >= 0 && Report->SeekRow(pageLastRow_)) {
        Report->LoadRow();
        for (const auto& [line, texts] : pageLines_) {
            Report->PresentTotalLine(line, texts);
            Report->OnRecordPrinted(Report);
        }
        // Takes back what PresentTotalLine set up, so that later handlers do not take a data row
        // for a total line.
        Report->CurrentTotalLine = nullptr;
        Report->CurrentTotalLineIndex = -1;
        Report->RowFlags = 0;
    }
    Report->SetPosition(saved);
}

void TXRPrintout::DrawBand(TXRBandType kind, double x, double y)
{
    // Indexed by the band kind, so the order must match TXRBandType and the fonts that PreparePass
    // measures with.
    static constexpr int kFonts[] = {pfReportTitle, pfReportFooter, pfPageHeader, pfPageFooter};
    Browse->Canvas().SelectFont(kFonts[kind]);
    Report->BandKind = kind;
    if (Report->OnDrawBand) Report->OnDrawBand(Report, kind, int(std::lround(x)), int(std::lround(y)));
}

// Draws what surrounds the rows: page number, header, title and footers, from the heights that the
// Step methods added up. It then raises the end events, the page's with its first fragment.
void TXRPrintout::DrawSheet()
{
    TDisplayList* list = Browse->Canvas().GetDC() ? Browse->Canvas().GetDC()->List : nullptr;
    // Keeps a footer inside its rectangle, so that one taller than its room is cut off. If the
    // canvas records into a display list, the clip is recorded there as well, for when the list is
    // painted later.
    auto clipped = [&](const QRectF& rect, auto&& draw) {
        if (list) list->PushClip(rect);
        Browse->Canvas().SetClipRect(rect);
        draw();
        if (list) list->PopClip();
    };
    const double left = Browse->PageLeft;
    const double top = Browse->PageTop;
    const double gap = Browse->SectionGap;
    double y = top;
    if (NumberLineHeight > 0) {
        DrawPageNumber(PageNo, FrgmNo);
        y += NumberLineHeight + gap;
    } else {
        FormatPageNumber(PageNo, FrgmNo);
    }
    if (HasOption(xoPageHeaderBand) && !(HasOption(xoTitleBeforeHeader) && (Flags & TitleHere))) {
        DrawBand(xbPageHeader, left, y);
        y += gap + PageHeaderHeight;
    }
    if (Flags & TitleHere) DrawBand(xbTitle, left, y);
    // UsedHeight is counted from the top of the page and already includes the number line, bands,
    // rows and page totals.
    const double footerTop = top + UsedHeight + gap;
    if (Flags & FooterHere)
        clipped(QRectF(left, top, Browse->PageWidth, BodyHeight()), [&] { DrawBand(xbFooter, left, footerTop); });
    // PageCount comes from the counting pass, which is how the last page is known while it is
    // being drawn.
    if (HasOption(xoPageFooterBand) && (PageNo < PageCount || !HasOption(xoPageFooterNoLastPage))) {
        // The fixed place at the bottom of the page, in the room that PreparePass took out of the
        // body.
        double y1 = top + BodyHeight() + gap;
        if (HasOption(xoPageFooterBandAfterText)) {
            y1 = footerTop;
            // Below the report footer, not over it.
            if (Flags & FooterHere) y1 += FooterHeight + gap;
        }
        clipped(QRectF(left, y1, Browse->PageWidth, PageFooterHeight), [&] { DrawBand(xbPageFooter, left, y1); });
    }
    if (FrgmNo == 1) Raise(Report->OnPageEnd);
    Raise(Report->OnFrgmEnd);
}

void TXRPrintout::FormatPageNumber(int page, int fragment)
{
    Report->PageNo = page;
    Report->FrgmNo = fragment;
    Report->PageText = PageNumberText(page, fragment, PageCount, FrgmCount);
}

void TXRPrintout::DrawPageNumber(int page, int fragment)
{
    FormatPageNumber(page, fragment);
    TRCanvas& canvas = Browse->Canvas();
    canvas.SelectFont(pfPageHeader);
    canvas.DrawText(QRectF(Browse->PageLeft, Browse->PageTop, Browse->PageWidth, NumberLineHeight), rtCenter | rtVCenter, 0,
                    Report->PageText);
}

void TXRPrintout::FinishPass()
{
    Browse->EndPrint();
    // State is 3 while counting, 4 while printing and 5 during a preview; 2 marks the end of a
    // pass. Code that carries on with a preview must set 5 again after this call.
    Report->State = 2;
}

// Runs the whole layout without drawing and records each body sheet. It must come before a print
// run, which takes its row counts, page total and title decision from here. If the printer is not
// ready or has no paper size, both results are 0 and SheetRecords stays empty.
void TXRPrintout::CountPages(int& pages, int& fragments)
{
    SheetRecords.clear();
    PageCount = FrgmCount = 0;
    TitleSheets = 0;
    Report->State = 3;
    Browse->KeepGroups = PrtInfo->KeepGroups;
    PrtInfo->PreparePrinter();
    if (!PrtInfo->Ready || PrtInfo->PaperWidth <= 0 || PrtInfo->PaperHeight <= 0) {
        // No printer: nothing can be laid out.
        Report->State = 2;
        pages = fragments = 0;
        Report->FrgmCount = 0;
        return;
    }
    measureList_.Clear();
    measureDc_.ClipBox = QRectF(0, 0, PrtInfo->PaperWidth, PrtInfo->PaperHeight);
    PreparePass(&measureDc_);
    // A title set to stand apart gets its own sheet at once; otherwise StepFirstSheet may still
    // give it one if it is too tall.
    TitleSheets = HasOption(xoTitleBand) && HasOption(xoTitleSeparated) ? 1 : 0;
    Flags |= Counting | NoDraw;
    for (int i = 0; HasMore(); ++i) {
        // Every sheet places rows or the footer; more sheets than rows and a few bands per
        // fragment mean the layout cannot end.
        const qint64 bound = (qint64(std::max(Report->RowCount, 0)) + 4) * std::max(FrgmCount, 1);
        if (i >= bound) {
            InternalError(QString::fromUtf16(XRPrintText::PrintoutModule), 3);
            break;
        }
        int rows = 0;
        int columns = 0;
        LayoutSheet(i, rows, columns);
        if (size_t(i) >= SheetRecords.size()) SheetRecords.resize(size_t(i) + 1, 0);
        // A further fragment records 0 rows, since it shows those of the first one. A page with
        // just the footer records 0 for both.
        SheetRecords[size_t(i)] = SheetRecord(rows, columns);
    }
    Flags &= quint16(~(Counting | NoDraw));
    measureList_.Clear();
    FinishPass();
    pages = PageCount;
    fragments = FrgmCount;
    Report->FrgmCount = FrgmCount;
}

// Draws the title on its own sheet as page 1. It leaves LastSheet and the rows alone, so the body
// still starts with its sheet 0, and it raises none of the page events.
void TXRPrintout::DrawTitleSheet()
{
    double y = Browse->PageTop;
    if (NumberLineHeight > 0) {
        DrawPageNumber(1, 1);
        y += NumberLineHeight + Browse->SectionGap;
    } else {
        FormatPageNumber(1, 1);
    }
    DrawBand(xbTitle, Browse->PageLeft, y);
}

void TXRPrintout::PreparePreviewMetrics()
{
    PrtInfo->PreparePrinter();
    // The preview page is the sheet in points: the window scales it as it paints.
    PrtInfo->ScaleToPreview(PrtInfo->PaperWidth, PrtInfo->PaperHeight);
    previewDc_.ClipBox = QRectF(0, 0, PrtInfo->PaperWidth, PrtInfo->PaperHeight);
    previewMetricsLost_ = false;
}

// Shows the sheets from firstSheet to lastSheet, both counted from 0 with the title sheet
// included. Sheets are drawn when the preview asks for them, through the callback given to
// SetPageSource.
void TXRPrintout::RunPreview(int lastSheet, int firstSheet)
{
    if (SheetRecords.empty()) {
        int pages = 0, fragments = 0;
        CountPages(pages, fragments);
        if (pages <= 0) return;
    }
    const int sheets = TitleSheets + int(SheetRecords.size());
    // The last sheet is cut to what exists: with 7 sheets, a range from 2 to 99 gives 6 - 2 + 1 =
    // 5.
    const int count = std::min(lastSheet, sheets - 1) - firstSheet + 1;
    if (count <= 0) return;
    StartSheet = firstSheet;
    Flags |= Preview;
    Report->State = 5;
    preview_ = std::make_unique<TPreviewPrinter>();
    preview_->SetTitle(Report->Caption);
    PreparePreviewMetrics();
    preview_->SetSheetSize(PrtInfo->PaperWidth, PrtInfo->PaperHeight);
    previewPass_ = false;
    Raise(Report->OnStartPrinting);
    preview_->SetPageSource(count, [this](int index, TDisplayList& page) { DrawPreviewSheet(index, page); });
    preview_->OnShow = [this] { ShowPreviewWindow(); };
    preview_->Show();
    preview_->OnShow = nullptr;
    preview_->ReleasePages();
    previewPass_ = false;
    FinishPass();
    Raise(Report->OnStopPrinting);
    Flags &= quint16(~Preview);
}

// Draws one preview page on request, in whatever order the window asks. Going forward continues
// the current pass; going back starts it again from the first sheet. With one title sheet, index 4
// is body sheet 3: if LastSheet is 1, sheet 2 is laid out unseen and 3 is drawn.
void TXRPrintout::DrawPreviewSheet(int index, TDisplayList& page)
{
    const int sheet = StartSheet + index;
    const int body = sheet - TitleSheets;
    TWaitCursor wait;
    previewList_ = TDisplayList();
    try {
        // A print run in between has set PrtInfo to the printer's metrics, so the preview scale is
        // set again and the pass starts over.
        if (previewMetricsLost_) {
            PreparePreviewMetrics();
            previewPass_ = false;
        }
        if (!previewPass_ || (body >= 0 && LastSheet >= body)) {
            PreparePass(&previewDc_);
            previewPass_ = true;
        } else {
            Browse->SetPrintDC(&previewDc_, PrtInfo);
        }
        if (body < 0) {
            DrawTitleSheet();
        } else {
            int rows = 0;
            int columns = 0;
            auto recorded = [&](int i) {
                rows = columns = 0;
                if (size_t(i) < SheetRecords.size()) {
                    rows = int(SheetRecords[size_t(i)] >> 16);
                    columns = int(SheetRecords[size_t(i)] & 0xFFFF);
                }
            };
            Flags |= NoDraw;
            for (int i = LastSheet + 1; i < body && HasMore(); ++i) {
                recorded(i);
                LayoutSheet(i, rows, columns);
            }
            Flags &= quint16(~NoDraw);
            // Drops whatever the skipped sheets may have recorded, so that the page holds its own
            // drawing alone.
            previewList_ = TDisplayList();
            if (LastSheet == body - 1 && HasMore()) {
                recorded(body);
                LayoutSheet(body, rows, columns);
            }
        }
    } catch (const Exception& e) {
        Flags &= quint16(~NoDraw);
        // The layout may have stopped halfway through a sheet, so the next request starts a new
        // pass rather than building on it.
        previewPass_ = false;
        ErrorBox(QString::fromUtf16(XRPrintText::PrintError), e.Message());
    } catch (const std::exception& e) {
        Flags &= quint16(~NoDraw);
        previewPass_ = false;
        ErrorBox(QString::fromUtf16(XRPrintText::PrintError), QString::fromLocal8Bit(e.what()));
    }
    page = std::move(previewList_);
    previewList_ = TDisplayList();
}

// Prints the sheets from firstSheet to lastSheet, or hands over to RunPreview. It can be called
// while a preview is open; both share PrtInfo, StartSheet and the layout state, which
// restorePreview then puts right.
void TXRPrintout::Print(QObject* owner, bool preview, int lastSheet, int firstSheet)
{
    (void)owner;
    if (preview) {
        RunPreview(lastSheet, firstSheet);
        return;
    }
    // A print run from the preview window lays the sheets out anew on the printer; the
    // preview's pass starts again at the next page it draws.
    const bool inPreview = Flags & Preview;
    const int previewStart = StartSheet;
    StartSheet = firstSheet;
    // Sheet numbers include the title sheet, body indexes do not: with a title sheet, starting at
    // sheet 3 skips body sheets 0 and 1.
    const int skip = std::max(0, firstSheet - TitleSheets);
    const int count = lastSheet - firstSheet + 1;
    if (count <= 0) return;
    const QString title = Report->Caption;
    const QString errorCaption = QString::fromUtf16(XRPrintText::PrintError);
    std::unique_ptr<TPrintDevice> printer;
    QString error;
    Report->State = 4;
    auto progress = std::make_unique<TProgressDialog>();
    progress->SetCaption(QString::fromUtf16(XRPrintText::ProgressCaption));
    progress->SetMin(1);
    progress->SetMax(count);
    progress->SetText(QString::fromUtf16(XRPrintText::ReportPrefix) + title);
    progress->SetVisible(true);
    // Gives the preview its first sheet and state back and marks its pass and metrics as lost. It
    // has to run after State is set to 2, or the preview would be left with the state of a
    // finished pass.
    auto restorePreview = [&] {
        if (!inPreview) return;
        StartSheet = previewStart;
        previewPass_ = false;
        previewMetricsLost_ = true;
        Report->State = 5;
    };
    PrtInfo->PreparePrinter();
    if (PrtInfo->Ready && PrtInfo->Printer) printer = CreatePrintDevice(*PrtInfo->Printer, error);
    else error = QString::fromUtf16(PrintText::NoPrinter);
    if (printer) {
        printer->SetTitle(title);
        printer->SetSheetSize(PrtInfo->PaperWidth, PrtInfo->PaperHeight);
    }
    if (!printer || !printer->BeginDoc(error)) {
        progress.reset();
        Report->State = 2;
        restorePreview();
        ErrorBox(errorCaption, error);
        return;
    }
    TPrintDevice* device = printer.get();

    try {
        PreparePass(device->Canvas());
        // The sheets before the first wanted one are still laid out, unseen, because the rows of a
        // later sheet are reached only by passing through the earlier ones.
        Flags |= NoDraw;
        int rows = 0;
        int columns = 0;
        auto recorded = [&](int i) {
            if (size_t(i) < SheetRecords.size()) {
                rows = int(SheetRecords[size_t(i)] >> 16);
                columns = int(SheetRecords[size_t(i)] & 0xFFFF);
            }
        };
        for (int i = 0; i < skip && HasMore(); ++i) {
            recorded(i);
            LayoutSheet(i, rows, columns);
        }
        Flags &= quint16(~NoDraw);
        Raise(Report->OnStartPrinting);
        int printed = 0;
        if (firstSheet == 0 && TitleSheets == 1) {
            DrawTitleSheet();
            printed = 1;
        }
        for (int i = skip; printed < count && HasMore(); ++i) {
            if (!device->Printing()) break;
            progress->SetPosition(printed);
            if (progress->Stopped()) {
                device->Abort();
                break;
            }
            // BeginDoc has already opened the first page, so a new one is started only from the
            // second sheet on. The browse is then pointed at the canvas anew, without PreparePass,
            // which would restart the layout.
            if (printed > 0) {
                if (!device->NewPage(error)) throw Exception(error);
                Browse->SetPrintDC(device->Canvas(), PrtInfo);
            }
            recorded(i);
            LayoutSheet(i, rows, columns);
            ++printed;
        }
        // The loop may have ended through an abort, so the document is closed only if the device
        // still reports that it is printing.
        if (device->Printing() && !device->EndDoc(error)) throw Exception(error);
    } catch (const Exception& e) {
        Flags &= quint16(~NoDraw);
        device->Abort();
        ErrorBox(errorCaption, e.Message());
    } catch (const std::exception& e) {
        Flags &= quint16(~NoDraw);
        device->Abort();
        ErrorBox(errorCaption, QString::fromLocal8Bit(e.what()));
    }
    FinishPass();
    Raise(Report->OnStopPrinting);
    progress.reset();
    restorePreview();
}

void TXRPrintout::ShowPreviewWindow()
{
    // With no hook set, nothing opens here.
    if (PreviewHook()) PreviewHook()(*this);
}
