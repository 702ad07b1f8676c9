// Page totals: a template group with the ID ON_PAGE groups no rows; its footer line is printed
// at the foot of every page over that page's data rows, on every fragment of the page, and
// is the current total line when the record event is raised for it after the page's rows.
// Formed from a table on both servers, printed to a recording printer.

#include "platform/base/exception.h"
#include "platform/print/print_device.h"
#include "platform/print/printer_list.h"
#include "reports/report_columns.h"
#include "reports/xr_printout.h"
#include "reports/xreport.h"
#include "report_dump.h"
#include "support/scripted_prompts.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TPagePrinter final : public TPrintDevice {
public:
    explicit TPagePrinter(std::vector<QStringList>& pages) : pages_(pages) {}

protected:
    bool Open(QString&) override
    {
        pages_.clear();
        return true;
    }
    bool Emit(const TDisplayList& page, QString&) override
    {
        pages_.push_back(page.Texts());
        return true;
    }
    bool Close(QString&) override { return true; }
    void Cancel() override {}

private:
    std::vector<QStringList>& pages_;
};

// What the record event saw on one sheet: the ID column of the data rows and the page total
// lines' cells.
struct TSheetSeen {
    QStringList ids;
    QStringList totals;
    QString firstColumnAtTotal;
};

class PageTotals : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        SetPrintDeviceFactory([this](const TPrinter&, QString&) { return std::make_unique<TPagePrinter>(pages); });
    }
    void TearDown() override
    {
        SetPrintDeviceFactory(nullptr);
        XTableTest::TearDown();
    }

    // MOVES: ID 1..n, GR "A" for the first half and "B" after, SUMMA = ID.
    void MakeRows(int n)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("MOVES"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "GR", 1, 5);
        AddField(info, "SUMMA", 0, 15, 2);
        std::vector<QVariantList> rows;
        for (int i = 1; i <= n; ++i) rows.push_back({i, i <= n / 2 ? QStringLiteral("A") : QStringLiteral("B"), double(i)});
        MakeTable(info, rows);
    }

    TXRColumn* Column(TXRInfo& info, const char* id, const char* field, const char* format, int width = 0)
    {
        TXRHeaderItem* item = info.Header->AddChild();
        item->Id = QLatin1String(id);
        item->CaptionText = QLatin1String(id);
        TXRColumn* c = item->Column();
        c->ValueSource = 0;
        c->FieldName = QLatin1String(field);
        c->ValueType = field[0] == 'G' ? 1 : 0;
        c->Format = QLatin1String(format);
        if (width) c->Width = width;
        return c;
    }

    // ID and SUMMA, with `wide` broad columns between them; groups by GR with a footer, and
    // (when asked) ON_PAGE with a count of rows over ID and the sum over SUMMA.
    void Make(bool pageTotals, int wide = 0)
    {
        info = std::make_unique<TXRInfo>();
        info->Caption = QStringLiteral("Ведомость");
        info->SourceKind = 0;
        info->TableAlias = QStringLiteral("MOVES");
        info->SortFields = QStringLiteral("ID");
        TXRColumn* id = Column(*info, "CID", "ID", "0");
        for (int i = 0; i < wide; ++i) Column(*info, QStringLiteral("W%1").arg(i).toLatin1().constData(), "GR", "", 60);
        TXRColumn* sum = Column(*info, "CSUM", "SUMMA", "0.00");
        TXRGroup* gr = info->Groups->Add();
        gr->Id = QStringLiteral("GR");
        gr->Name = QStringLiteral("По группам");
        gr->Expression = QStringLiteral("MOVES.GR");
        TXRTotalLine* grLine = gr->AddLine();
        grLine->Id = QStringLiteral("TGR");
        grLine->LineKind = 1;
        TXRTotalItem* grSum = grLine->AddItem(sum);
        grSum->Id = QStringLiteral("S");
        grSum->Format = QStringLiteral("0.00");
        if (pageTotals) {
            TXRGroup* page = info->Groups->Add();
            page->Id = QStringLiteral("on_page");
            page->Name = QStringLiteral("Итоги по странице");
            TXRTotalLine* line = page->AddLine();
            line->Id = QStringLiteral("TPAGE");
            line->LineKind = 1;
            TXRTotalItem* rows = line->AddItem(id);
            rows->Id = QStringLiteral("N");
            rows->DataSource = 1;
            rows->CalcKind = 0;
            rows->Expression = QStringLiteral("1");
            rows->ValueType = 0;
            rows->Format = QStringLiteral("0");
            TXRTotalItem* total = line->AddItem(sum);
            total->Id = QStringLiteral("S");
            total->Format = QStringLiteral("0.00");
        }
        // The last printout's copy names the report as its source: it goes first.
        printout.reset();
        report = std::make_unique<TXReport>();
        report->SetInfo(*info);
        report->OutputKind = 0;
        ASSERT_TRUE(report->Build());
        seen.clear();
        report->OnRecordPrinted = [this](TXReport* r) {
            TSheetSeen& s = seen[r->PageNo * 10 + r->FrgmNo];
            if (!r->CurrentTotalLine) {
                s.ids << r->Columns->Items(0)->Cell.Text;
            } else if (r->CurrentTotalLine->Group && IsPageTotalsGroup(*r->CurrentTotalLine->Group)) {
                for (const auto& item : r->CurrentTotalLine->Items) s.totals << item->Cell.Text;
                s.firstColumnAtTotal = r->Columns->Items(0)->Cell.Text;
            }
        };
    }

    int PrintAll()
    {
        printout = std::make_unique<TXRPrintout>(*report);
        printout->CountPages(pageCount, fragments);
        printout->Print(nullptr, false, printout->SheetIndex(pageCount, fragments), 0);
        return pageCount;
    }

    ScriptedPrompts prompts;
    std::unique_ptr<TXRInfo> info;
    std::unique_ptr<TXReport> report;
    std::unique_ptr<TXRPrintout> printout;
    std::vector<QStringList> pages;
    std::map<int, TSheetSeen> seen;
    int pageCount = 0;
    int fragments = 0;
};

INSTANTIATE_TEST_SUITE_P(Drivers, PageTotals, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Over three pages and more, each page's total counts and sums that page's data rows alone
// (never the group's footer rows), is printed on the page and is the current total line of
// the record event, the page's last data row in the columns; the whole report's rows stay.
TEST_P(PageTotals, EachPageTotalsItsOwnRows)
{
    MakeRows(150);
    Make(true);
    const std::vector<QString> rows = DumpReportRows(*report);
    int dataRows = 0;
    for (const QString& r : rows) dataRows += r.startsWith(QStringLiteral("D ")) ? 1 : 0;
    EXPECT_EQ(dataRows, 150) << ShowReportRows(rows);
    ASSERT_GE(PrintAll(), 3);
    ASSERT_EQ(fragments, 1);
    int all = 0;
    for (int p = 1; p <= pageCount; ++p) {
        SCOPED_TRACE(p);
        const TSheetSeen& s = seen[p * 10 + 1];
        QStringList data;
        double sum = 0;
        for (const QString& id : s.ids)
            if (!id.isEmpty()) {
                data << id;
                sum += id.toDouble();
            }
        all += int(data.size());
        ASSERT_EQ(s.totals.size(), 2);
        EXPECT_EQ(s.totals[0], QString::number(data.size()));
        EXPECT_EQ(s.totals[1], FormatReportNumber(QStringLiteral("0.00"), sum));
        EXPECT_EQ(s.firstColumnAtTotal, data.last());
        const QStringList& texts = pages.at(size_t(p - 1));
        EXPECT_TRUE(texts.contains(s.totals[1])) << texts.join(u' ').toStdString();
    }
    EXPECT_EQ(all, 150);
}

// A page whose columns need two fragments prints its page total on both, each showing the
// items of its columns; the record event sees the same totals on each fragment.
TEST_P(PageTotals, BothFragmentsOfAPageCarryItsTotals)
{
    MakeRows(80);
    Make(true, 3);
    PrintAll();
    ASSERT_GE(fragments, 2);
    ASSERT_GE(pageCount, 2);
    for (int p = 1; p <= pageCount; ++p) {
        SCOPED_TRACE(p);
        const TSheetSeen& first = seen[p * 10 + 1];
        const TSheetSeen& second = seen[p * 10 + fragments];
        ASSERT_EQ(first.totals.size(), 2);
        EXPECT_EQ(first.totals, second.totals);
        const QStringList& left = pages.at(size_t(printout->SheetIndex(p, 1)));
        const QStringList& right = pages.at(size_t(printout->SheetIndex(p, fragments)));
        EXPECT_TRUE(left.contains(first.totals[0])) << left.join(u' ').toStdString();
        EXPECT_TRUE(right.contains(first.totals[1])) << right.join(u' ').toStdString();
    }
}

// Without the group the report prints as before: no total line of its own, and the pages hold
// at least the rows a page with page totals holds.
TEST_P(PageTotals, WithoutTheGroupNothingChanges)
{
    MakeRows(150);
    Make(false);
    EXPECT_EQ(report->PageTotals, nullptr);
    PrintAll();
    const int plainPages = pageCount;
    for (const auto& [sheet, s] : seen) EXPECT_TRUE(s.totals.isEmpty()) << sheet;
    const int plainFirst = int(printout->SheetRecords.at(0) >> 16);
    Make(true);
    PrintAll();
    EXPECT_GE(pageCount, plainPages);
    EXPECT_LE(int(printout->SheetRecords.at(0) >> 16), plainFirst);
    EXPECT_GE(int(printout->SheetRecords.at(0) >> 16), plainFirst - 2);
}

// A page without rows (the report footer pushed to a page of its own) prints no page total
// and raises nothing for it.
TEST_P(PageTotals, APageWithoutRowsHasNoTotal)
{
    MakeRows(20);
    Make(true);
    report->Options.Set(xoFooterBand);
    report->Options.Set(xoFooterSeparatePage);
    report->OnMeasureBand = [](TXReport*, TXRBandType, int& height) { height = 40; };
    report->OnDrawBand = [](TXReport* r, TXRBandType band, int x, int y) {
        if (band == xbFooter) DrawTextRect(*r, QStringLiteral("FOOTER"), QRectF(x, y, 200, 40));
    };
    PrintAll();
    ASSERT_EQ(pageCount, 2);
    EXPECT_EQ(seen[11].totals.size(), 2);
    EXPECT_TRUE(seen[21].totals.isEmpty());
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("FOOTER")));
    EXPECT_FALSE(pages.at(1).contains(seen[11].totals[1]));
}


// The preview shows the page totals as the printer gets them: page 2 asked for first.
TEST_P(PageTotals, ThePreviewShowsThePageTotals)
{
    MakeRows(150);
    Make(true);
    PrintAll();
    ASSERT_GE(pageCount, 2);
    const QString second = seen[21].totals.value(1);
    ASSERT_FALSE(second.isEmpty());
    QStringList shown;
    SetPreviewWindowHook([&](TXRPrintout& p) {
        if (p.PreviewPrinter() && p.PreviewPrinter()->PageCount() > 0) shown = p.PreviewPrinter()->PageAt(0).Texts();
    });
    printout->Print(nullptr, true, 1, 1);
    SetPreviewWindowHook(nullptr);
    EXPECT_TRUE(shown.contains(second)) << shown.join(u' ').toStdString();
}


// A record handler that cannot read a page total ends the printout with its message: the
// pages after it are not printed.
TEST_P(PageTotals, AFailingPageTotalHandlerEndsThePrintout)
{
    MakeRows(150);
    Make(true);
    report->OnRecordPrinted = [](TXReport* r) {
        if (r->CurrentTotalLine && r->PageNo == 2) throw Exception(QStringLiteral("Итог страницы не прочитан"));
    };
    prompts.Answer(mrOk, QStringLiteral("Итог страницы не прочитан"));
    PrintAll();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_GE(pageCount, 3);
    EXPECT_LT(pages.size(), size_t(pageCount)) << "the pages after it are not printed";
}

}  // namespace
