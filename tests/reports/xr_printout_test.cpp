// The printout of a built report: the counting pass, sheet indexes, the page texts, fragments,
// the title sheet, the four bands and their options, ranges, the events of a run and its
// failures. Pages go to a recording printer; texts are measured with the fixed table.

#include "platform/base/exception.h"
#include "platform/print/print_device.h"
#include "platform/print/printer_list.h"
#include "reports/printout_fixture.h"
#include "reports/prt_info.h"
#include "reports/xr_printout.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// Keeps the pages it is given; refuses the document when asked.
class TRecordingPrinter final : public TPrintDevice {
public:
    struct Log {
        std::vector<QStringList> pages;
        std::vector<TDisplayList> drawn;
        int opened = 0;
        int closed = 0;
        int cancelled = 0;
        bool refuse = false;
        QString title;
    };
    explicit TRecordingPrinter(Log& log) : log_(log) {}

protected:
    bool Open(QString& error) override
    {
        if (log_.refuse) {
            error = QStringLiteral("Принтер занят");
            return false;
        }
        ++log_.opened;
        log_.title = Title();
        log_.pages.clear();
        log_.drawn.clear();
        return true;
    }
    bool Emit(const TDisplayList& page, QString&) override
    {
        log_.pages.push_back(page.Texts());
        log_.drawn.push_back(page);
        return true;
    }
    bool Close(QString&) override
    {
        ++log_.closed;
        return true;
    }
    void Cancel() override { ++log_.cancelled; }

private:
    Log& log_;
};

class Printout : public ::testing::Test, public TPrintedReport {
protected:
    void SetUp() override
    {
        SetPrintDeviceFactory([this](const TPrinter&, QString&) { return std::make_unique<TRecordingPrinter>(log); });
    }
    void TearDown() override
    {
        SetPrintDeviceFactory(nullptr);
        SetPreviewWindowHook(nullptr);
    }
    // A printout holds its report: it goes before the report it was made of is replaced.
    void Make(int rows, int columns, int width, bool fixedFirst = false)
    {
        printout.reset();
        TPrintedReport::Make(rows, columns, width, fixedFirst);
    }
    TXRPrintout& Open()
    {
        printout = std::make_unique<TXRPrintout>(*own);
        printout->CountPages(pages, fragments);
        return *printout;
    }
    // Every sheet of the report printed.
    void PrintAll()
    {
        const int sheets = printout->SheetIndex(pages, fragments) + 1;
        printout->Print(nullptr, false, sheets - 1, 0);
    }
    // The rows on the fragment-1 sheets of a full print, in order.
    std::vector<int> AllRows() const
    {
        std::vector<int> all;
        for (int p = printout->TitleSheets + 1; p <= pages; ++p) {
            const auto r = RowsOn(log.pages.at(size_t(printout->SheetIndex(p, 1))));
            all.insert(all.end(), r.begin(), r.end());
        }
        return all;
    }
    // The rows a full page of a plain report holds.
    static int RowsPerPage(int columns, int width)
    {
        TPrintedReport big;
        big.Make(400, columns, width, true);
        TXRPrintout p(*big.own);
        int n = 0, f = 0;
        p.CountPages(n, f);
        return int(p.SheetRecords.at(0) >> 16);
    }
    static std::vector<int> Iota(int n)
    {
        std::vector<int> v(size_t(n), 0);
        std::iota(v.begin(), v.end(), 0);
        return v;
    }
    static bool Has(const QStringList& texts, const QString& text) { return texts.contains(text); }

    ScriptedPrompts prompts;
    TRecordingPrinter::Log log;
    std::unique_ptr<TXRPrintout> printout;
    int pages = 0;
    int fragments = 0;
};

TEST_F(Printout, PagesOfRowsCarryTheirPageTextAndEveryRowOnce)
{
    struct Case {
        int columns;
        int width;
        int fragments;
        int fragment;
        const char* text;
    } const cases[] = {
        {3, 10, 1, 1, "стр. 3 / 10"},
        {7, 30, 3, 2, "стр. 3-2 / (10-3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
                // Ten pages: nine full ones and a few rows on the tenth.
        const int perPage = RowsPerPage(c.columns, c.width);
        ASSERT_GT(perPage, 10);
        Make(perPage * 9 + 5, c.columns, c.width, true);
        Open();
        ASSERT_EQ(pages, 10);
        ASSERT_EQ(fragments, c.fragments);
        PrintAll();
        ASSERT_EQ(int(log.pages.size()), 10 * c.fragments);
        const QStringList& page3 = log.pages[size_t(printout->SheetIndex(3, c.fragment))];
        EXPECT_TRUE(Has(page3, QString::fromUtf8(c.text))) << page3.join('|').toStdString();
        EXPECT_EQ(AllRows(), Iota(perPage * 9 + 5));
        // The fixed first column is repeated on every fragment of a page.
        for (int f = 1; f <= c.fragments; ++f)
            EXPECT_EQ(RowsOn(log.pages[size_t(printout->SheetIndex(3, f))]), RowsOn(log.pages[size_t(printout->SheetIndex(3, 1))]));
        // The other columns are cut between the fragments, none printed twice.
        if (c.fragments > 1) {
            int cells = 0;
            for (int f = 1; f <= c.fragments; ++f)
                cells += int(log.pages[size_t(printout->SheetIndex(3, f))].filter(QStringLiteral("v%1-").arg(perPage * 2)).size());
            EXPECT_EQ(cells, c.columns - 1);
        }
        EXPECT_EQ(log.title, own->Caption);
        EXPECT_EQ(log.closed, 1);
        log = {};
    }
}

TEST_F(Printout, SheetRecordsHoldRowsAndColumnsAndSheetIndexesFollowTheTitleSheet)
{
    Make(40, 7, 30, true);
    Bands(700, 0, 0, 0);  // a title taller than two thirds of the page body
    Open();
    EXPECT_EQ(printout->TitleSheets, 1);
    ASSERT_EQ(fragments, 3);
    // The title sheet is page 1 whatever fragment is asked; page 2 starts at sheet 1.
    EXPECT_EQ(printout->SheetIndex(1, 3), 0);
    EXPECT_EQ(printout->SheetIndex(2, 1), 1);
    EXPECT_EQ(printout->SheetIndex(2, 3), 3);
    EXPECT_EQ(printout->SheetIndex(3, 1), 4);
    // Records are counted without the title sheet: 40 rows on fragment 1 of page 2.
    EXPECT_EQ(int(printout->SheetRecords.at(0) >> 16), 40);
    int columns = 0;
    for (int f = 0; f < 3; ++f) columns += int(printout->SheetRecords.at(size_t(f)) & 0xFFFF);
    EXPECT_GE(columns, 7);
    PrintAll();
    ASSERT_EQ(log.pages.size(), 4u);
    EXPECT_TRUE(Has(log.pages[0], "TITLE"));
    EXPECT_TRUE(RowsOn(log.pages[0]).empty());
    EXPECT_TRUE(Has(log.pages[0], QString::fromUtf8("стр. 1-1 / (2-3)")));
    EXPECT_EQ(RowsOn(log.pages[1]).size(), 40u);
    EXPECT_FALSE(Has(log.pages[1], "TITLE"));
}

TEST_F(Printout, TheTitleStandsAloneOrShareTheFirstPageAsTheOptionsSay)
{
    struct Case {
        const char* name;
        int title;
        bool separated;
        bool beforeHeader;
        int titleSheets;
        bool headerOnPage1;
    } const cases[] = {
        {"short title", 40, false, false, 0, true},
        {"separated", 40, true, false, 1, true},
        {"before header", 40, false, true, 0, false},
        {"tall title", 700, false, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
                drawn.clear();
        log = {};
        Make(100, 3, 10);
        Bands(c.title, 0, 20, 0);
        own->Options.Set(xoTitleSeparated, c.separated);
        own->Options.Set(xoTitleBeforeHeader, c.beforeHeader);
        Open();
        EXPECT_EQ(printout->TitleSheets, c.titleSheets);
        PrintAll();
        const auto titles = Drawn(xbTitle);
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0].PageNo, 1);
        // The page header of page 1: on the first page of rows when the title stands alone.
        const auto headers = Drawn(xbPageHeader);
        const bool page1 = std::any_of(headers.begin(), headers.end(), [](const TBandDrawn& d) { return d.PageNo == 1; });
        EXPECT_EQ(page1, c.headerOnPage1 && c.titleSheets == 0);
        EXPECT_EQ(int(headers.size()), pages - c.titleSheets - (c.headerOnPage1 ? 0 : 1));
        if (c.titleSheets == 0) {
            EXPECT_FALSE(RowsOn(log.pages[0]).empty());
            // The rows stand below the title.
            EXPECT_GT(printout->SheetRecords.at(0) >> 16, 0u);
        } else {
            EXPECT_TRUE(RowsOn(log.pages[0]).empty());
            EXPECT_EQ(RowsOn(log.pages[1]).front(), 0);
        }
    }
}

TEST_F(Printout, TheReportFooterGoesUnderTheRowsOrOnPagesOfItsOwn)
{
    const int perPage = RowsPerPage(3, 10);
    struct Case {
        const char* name;
        int rows;
        int footer;
        bool separate;
        int pages;
        int footerPage;
    } const cases[] = {
        {"fits under the rows", 10, 40, false, 1, 1},
        {"does not fit: a page without rows", perPage, 40, false, 2, 2},
        {"separate page", 10, 40, true, 2, 2},
        {"separate and no room: an empty page first", perPage, 40, true, 3, 3},
        {"taller than a page: one page, clipped", 10, 2000, false, 2, 2},
        {"taller than a page, separate", 10, 2000, true, 2, 2},
        {"no rows", 0, 40, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
                drawn.clear();
        log = {};
        Make(c.rows, 3, 10);
        Bands(0, c.footer, 0, 0);
        own->Options.Set(xoFooterSeparatePage, c.separate);
        Open();
        ASSERT_EQ(pages, c.pages);
        PrintAll();
        ASSERT_EQ(int(log.pages.size()), c.pages);
        const auto footers = Drawn(xbFooter);
        ASSERT_EQ(footers.size(), 1u);
        EXPECT_EQ(footers[0].PageNo, c.footerPage);
        EXPECT_EQ(AllRows(), Iota(c.rows));
        // Pages after the rows hold no rows.
        if (c.rows > 0 && c.pages > 1) {
            EXPECT_TRUE(RowsOn(log.pages.back()).empty());
        }
    }
}

TEST_F(Printout, AnOversizedFooterIsClippedToThePageBody)
{
    Make(10, 3, 10);
    Bands(0, 2000, 0, 0);
    Open();
    printout->Print(nullptr, true, 1, 0);
    ASSERT_EQ(printout->PreviewPrinter(), printout->PreviewPrinter());
    // The preview's pages are gone once the window closed; run it again and look at them.
    std::vector<TDisplayList> kept;
    SetPreviewWindowHook([&](TXRPrintout& p) {
        for (int i = 0; i < p.PreviewPrinter()->PageCount(); ++i) kept.push_back(p.PreviewPrinter()->PageAt(i));
    });
    printout->Print(nullptr, true, 1, 0);
    ASSERT_EQ(kept.size(), 2u);
    QRectF clip;
    for (const TDisplayItem& item : kept[1].Items())
        if (item.Kind == TDisplayItemKind::PushClip) clip = item.Rect;
    const TPrtInfo& s = *own->GetPrtInfo();
    EXPECT_NEAR(clip.bottom(), s.PaperHeight - s.BottomMargin * s.DotsPerMmY, 2);
}

TEST_F(Printout, PageFootersStandAtTheBottomOrFollowTheRows)
{
    struct Case {
        const char* name;
        bool noLastPage;
        bool afterText;
    } const cases[] = {
        {"bottom of every page", false, false},
        {"not on the last page", true, false},
        {"after the rows", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
                drawn.clear();
        log = {};
        Make(150, 3, 10);
        Bands(0, 30, 0, 20);
        own->Options.Set(xoPageFooterNoLastPage, c.noLastPage);
        own->Options.Set(xoPageFooterBandAfterText, c.afterText);
        Open();
        ASSERT_EQ(pages, 3);
        PrintAll();
        const auto footers = Drawn(xbPageFooter);
        ASSERT_EQ(int(footers.size()), c.noLastPage ? 2 : 3);
        const auto reportFooter = Drawn(xbFooter);
        ASSERT_EQ(reportFooter.size(), 1u);
        if (!c.afterText) {
            // At one height on every page, below the body.
            for (const TBandDrawn& d : footers) EXPECT_EQ(d.Y, footers[0].Y);
            EXPECT_GT(footers[0].Y, reportFooter[0].Y);
        } else {
            // A full page ends lower than the last one; on the last page the page footer
            // stands below the report footer, not over it.
            EXPECT_LT(footers[2].Y, footers[0].Y);
            EXPECT_GE(footers[2].Y, reportFooter[0].Y + 30);
        }
    }
}

TEST_F(Printout, AnEmptyReportYieldsItsFirstPageWithAllFragmentsAndBands)
{
    Make(0, 7, 30);
    Bands(30, 30, 20, 20);
    LogEvents();
    Open();
    ASSERT_EQ(pages, 1);
    ASSERT_EQ(fragments, 3);
    PrintAll();
    ASSERT_EQ(log.pages.size(), 3u);
    for (TXRBandType kind : {xbTitle, xbFooter, xbPageHeader, xbPageFooter}) EXPECT_EQ(Drawn(kind).front().PageNo, 1);
    EXPECT_TRUE(Has(log.pages[0], QString::fromUtf8("стр. 1-1 / (1-3)")));
    EXPECT_EQ(events, QStringList({"start", "page 1-1", "frgm 1-1", "/page 1-1", "/frgm 1-1", "frgm 1-2", "/frgm 1-2",
                                   "frgm 1-3", "/frgm 1-3", "stop"}));
}

TEST_F(Printout, ARunFromSheetFiveLaysOutTheSheetsBeforeWithoutDrawing)
{
    const int perPage = RowsPerPage(3, 10);
    Make(perPage * 8, 3, 10);
    Bands(0, 0, 20, 0);
    LogEvents();
    Open();
    ASSERT_GE(pages, 8);
    PrintAll();
    const std::vector<QStringList> full = log.pages;
    events.clear();
    drawn.clear();
    printout->Print(nullptr, false, 6, 5);
    ASSERT_EQ(log.pages.size(), 2u);
    EXPECT_EQ(log.pages[0], full[5]);
    EXPECT_EQ(log.pages[1], full[6]);
    EXPECT_EQ(events, QStringList({"start", "page 6-1", "frgm 6-1", "/page 6-1", "/frgm 6-1", "page 7-1", "frgm 7-1",
                                   "/page 7-1", "/frgm 7-1", "stop"}));
    EXPECT_EQ(Drawn(xbPageHeader).size(), 2u);
    EXPECT_EQ(printout->Report->State, 2);
}

TEST_F(Printout, ARangeStartingAtTheTitleSheetCountsItAsOneSheet)
{
    Make(200, 3, 10);
    Bands(40, 0, 0, 0);
    own->Options.Set(xoTitleSeparated);
    Open();
    ASSERT_EQ(printout->TitleSheets, 1);
    printout->Print(nullptr, false, 1, 0);
    ASSERT_EQ(log.pages.size(), 2u);
    EXPECT_TRUE(Has(log.pages[0], "TITLE"));
    EXPECT_EQ(RowsOn(log.pages[1]).front(), 0);
    // From sheet 1 the title sheet is left out.
    printout->Print(nullptr, false, 2, 1);
    ASSERT_EQ(log.pages.size(), 2u);
    EXPECT_FALSE(Has(log.pages[0], "TITLE"));
    EXPECT_EQ(RowsOn(log.pages[0]).front(), 0);
}

TEST_F(Printout, RecordsPrintedAreRaisedForTheRowsOfEachSheet)
{
    Make(150, 3, 10);
    std::vector<QString> seen;
    own->OnRecordPrinted = [&](TXReport* r) { seen.push_back(r->Columns->Items(0)->Cell.Text); };
    Open();
    PrintAll();
    ASSERT_EQ(seen.size(), 150u);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(seen[size_t(i)], QStringLiteral("r%1").arg(i));
}

// A cell's text stands at least half a millimetre right of the rule at its left (its padding
// and the rule's own share), so that it never touches the rule or the column before it.
TEST_F(Printout, CellTextsKeepClearOfTheRulesBetweenColumns)
{
    Make(5, 3, 10);
    Open();
    PrintAll();
    ASSERT_FALSE(log.drawn.empty());
    const double clear = own->GetPrtInfo()->DotsPerMmX / 2;
    ASSERT_GT(clear, 0);
    int cells = 0;
    for (const TDisplayItem& text : log.drawn.front().Items()) {
        if (text.Kind != TDisplayItemKind::Text || !(text.Text.startsWith(u'r') || text.Text.startsWith(u'v'))) continue;
        double rule = -1;  // the nearest vertical rule at the text's left on its line
        for (const TDisplayItem& r : log.drawn.front().Items())
            if (r.Kind == TDisplayItemKind::Rule && r.Rect.width() < r.Rect.height() && r.Rect.right() <= text.Origin.x() + 0.01 &&
                r.Rect.top() <= text.Origin.y() + 1 && r.Rect.bottom() >= text.Origin.y())
                rule = std::max(rule, r.Rect.right());
        if (rule < 0) continue;
        ++cells;
        EXPECT_GE(text.Origin.x() - rule, clear - 0.01) << text.Text.toStdString();
    }
    EXPECT_GE(cells, 15);
}

TEST_F(Printout, FailuresOfARunAreToldAndEndTheRunCleanly)
{
    Make(200, 3, 10);
    LogEvents();
    Open();
    ASSERT_GE(pages, 3);

    // The printer refuses the document: the box, no events.
    prompts.Answer(mrOk, QString::fromUtf8("Принтер занят")).Answer(mrOk, QString::fromUtf8("Нет данных страницы"));
    log.refuse = true;
    printout->Print(nullptr, false, 1, 0);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf8("Ошибка печати!"));
    EXPECT_EQ(prompts.shown().back().text, QString::fromUtf8("Принтер занят"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(printout->Report->State, 2);
    log.refuse = false;

    // The last sheet before the first: nothing at all.
    const size_t boxes = prompts.shown().size();
    printout->Print(nullptr, false, 0, 2);
    EXPECT_EQ(log.opened, 0);
    EXPECT_TRUE(events.isEmpty());

    // An error while a sheet is made: the box, then the end of the pass and the stop event.
    int begun = 0;
    own->OnPageBegin = nullptr;
    printout->Report->OnPageBegin = [&](TXReport*) {
        if (++begun == 2) throw Exception(QStringLiteral("Нет данных страницы"));
    };
    printout->Print(nullptr, false, 2, 0);
    ASSERT_EQ(prompts.shown().size(), boxes + 1);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Нет данных страницы"));
    EXPECT_EQ(events.count("start"), 1);
    EXPECT_EQ(events.back(), "stop");
    EXPECT_EQ(log.cancelled, 1);
    EXPECT_EQ(log.closed, 0);
    EXPECT_EQ(printout->Report->State, 2);
    printout->Report->OnPageBegin = nullptr;

    // Stop pressed after the first sheet: the job is dropped, no document end.
    events.clear();
    QString caption, text;
    qint64 position = -1;
    prompts.onProcessMessages = [&] {
        if (prompts.progress.empty()) return;
        ScriptedProgressView& p = *prompts.progress.back();
        caption = p.caption;
        text = p.text;
        position = p.position;
        if (p.position >= 1) p.stopped = true;
    };
    printout->Print(nullptr, false, 2, 0);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(log.cancelled, 2);
    EXPECT_EQ(log.closed, 0);
    EXPECT_EQ(events, QStringList({"start", "frgm 1-1", "/page 1-1", "/frgm 1-1", "stop"}));
    EXPECT_EQ(caption, QString::fromUtf8("Печать документа"));
    EXPECT_EQ(text, QString::fromUtf8("Отчет:  Ведомость основных средств"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(Printout, APreviewDrawsAPageOnlyWhenTheWindowShowsItAndKeepsTheLastFew)
{
    // Twelve pages of three fragments; every sheet of a full print to compare with.
    Make(RowsPerPage(7, 30) * 11 + 5, 7, 30, true);
    LogEvents();
    Open();
    ASSERT_EQ(fragments, 3);
    PrintAll();
    const std::vector<QStringList> full = log.pages;
    ASSERT_EQ(full.size(), 36u);
    events.clear();
    const int first = 1;
    bool shown = false;
    SetPreviewWindowHook([&](TXRPrintout& p) {
        shown = true;
        TPreviewPrinter& preview = *p.PreviewPrinter();
        // The window opens on the counted pages before any page is drawn.
        ASSERT_EQ(preview.PageCount(), 30);
        EXPECT_EQ(preview.PagesDrawn(), 0);
        EXPECT_EQ(p.Report->State, 5);
        EXPECT_EQ(events, QStringList{"start"});
        auto same = [&](int page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(preview.PageAt(page).Texts(), full.at(size_t(first + page)));
        };
        // Forwards, backwards, the last page and back to the first: each drawn as printed.
        for (int page : {0, 1, 29, 5, 4}) same(page);
        EXPECT_EQ(preview.PagesDrawn(), 5);
        same(29);
        EXPECT_EQ(preview.PagesDrawn(), 5);
        // Ten more pages: only the last few stay; page 0 is drawn again, the same.
        for (int page = 10; page < 20; ++page) same(page);
        EXPECT_EQ(preview.KeptPages(), TPreviewPrinter::kKeptPages);
        const int drawn = preview.PagesDrawn();
        same(0);
        EXPECT_EQ(preview.PagesDrawn(), drawn + 1);
        // Printing sheets from the window lays them out on the printer; the preview's next
        // page is still its own.
        p.Print(nullptr, false, 3, 2);
        EXPECT_EQ(log.pages, std::vector<QStringList>(full.begin() + 2, full.begin() + 4));
        same(25);
        same(24);
        EXPECT_EQ(p.Report->State, 5);
    });
    printout->Print(nullptr, true, 30, first);
    ASSERT_TRUE(shown);
    EXPECT_EQ(printout->PreviewPrinter()->PageCount(), 0);
    EXPECT_EQ(own->State, 2);
    EXPECT_EQ(events.back(), "stop");

    // With a title sheet, the preview's first page is the title sheet.
    Make(300, 3, 12);
    Bands(40, 0, 0, 0);
    own->Options.Set(xoTitleSeparated);
    Open();
    std::vector<QStringList> titled;
    SetPreviewWindowHook([&](TXRPrintout& p) {
        for (int page : {1, 0}) titled.push_back(p.PreviewPrinter()->PageAt(page).Texts());
    });
    printout->Print(nullptr, true, 1, 0);
    ASSERT_EQ(titled.size(), 2u);
    EXPECT_TRUE(Has(titled[1], "TITLE"));
    EXPECT_TRUE(RowsOn(titled[1]).empty());
    EXPECT_EQ(RowsOn(titled[0]).front(), 0);
}

}  // namespace
