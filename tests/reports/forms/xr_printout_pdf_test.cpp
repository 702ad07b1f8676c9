// A formed report printed to the PDF entry with the installed fonts, read back with poppler:
// its page count, the page-number line of page 3 and the rows on the pages.

#include "platform/print/forms/qt_print.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"
#include "reports/printout_fixture.h"
#include "reports/prt_info.h"
#include "reports/xr_printout.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PrintoutPdf : public ::testing::Test, public TPrintedReport {
protected:
    void SetUp() override { InstallQtPrint(); }
    void TearDown() override { GetPrinter().OutputFileName.clear(); }
    // The report's settings choose the PDF entry writing `file`.
    std::unique_ptr<TXRPrintout> Open(const QString& file, int& pages, int& fragments)
    {
        own->GetPrtInfo()->PrinterName = QString::fromUtf16(PrintText::PdfPrinter);
        GetPrinter().OutputFileName = file;
        auto p = std::make_unique<TXRPrintout>(*own);
        p->CountPages(pages, fragments);
        return p;
    }

    ScriptedPrompts prompts;
    QTemporaryDir dir;
};

TEST_F(PrintoutPdf, TenPagesWithTheirPageNumbersAndRows)
{
    int pages = 0, fragments = 0;
    Make(400, 3, 12);
    Bands(30, 0, 0, 0);
    const int perPage = int(Open(dir.filePath("x.pdf"), pages, fragments)->SheetRecords.at(1) >> 16);
    ASSERT_GT(perPage, 10);
    // Nine full pages, a first one shortened by the title, and a few rows on the tenth.
    const int first = int(Open(dir.filePath("x.pdf"), pages, fragments)->SheetRecords.at(0) >> 16);
    const int rows = first + perPage * 8 + 3;
    Make(rows, 3, 12);
    Bands(30, 0, 0, 0);
    const QString file = dir.filePath("ведомость.pdf");
    auto printout = Open(file, pages, fragments);
    ASSERT_EQ(pages, 10);
    ASSERT_EQ(fragments, 1);
    printout->Print(nullptr, false, 9, 0);
    EXPECT_TRUE(prompts.shown().empty());
    ASSERT_EQ(PdfPages(file), 10);
    const QString page3 = PdfText(file, 3);
    EXPECT_TRUE(page3.contains(QString::fromUtf8("стр. 3 / 10"))) << page3.toStdString();
    const int firstOn3 = first + perPage;
    EXPECT_TRUE(page3.contains(QStringLiteral("r%1 ").arg(firstOn3)));
    EXPECT_TRUE(page3.contains(QStringLiteral("v%1-2").arg(firstOn3 + perPage - 1)));
    EXPECT_FALSE(page3.contains(QStringLiteral("r%1 ").arg(firstOn3 - 1)));
    const QString page1 = PdfText(file, 1);
    EXPECT_TRUE(page1.contains("TITLE"));
    EXPECT_TRUE(page1.contains(QString::fromUtf8("Колонка 1")));
    EXPECT_TRUE(PdfText(file, 10).contains(QStringLiteral("r%1 ").arg(rows - 1)));
}

TEST_F(PrintoutPdf, PagesTwoToThreeAndAFileThatCannotBeWritten)
{
    int pages = 0, fragments = 0;
    Make(300, 3, 12);
    const QString file = dir.filePath("range.pdf");
    auto printout = Open(file, pages, fragments);
    ASSERT_GE(pages, 3);
    printout->Print(nullptr, false, 2, 1);
    ASSERT_EQ(PdfPages(file), 2);
    EXPECT_TRUE(PdfText(file, 1).contains(QStringLiteral("стр. 2 / %1").arg(pages)));

    // A folder that is not there: the error box with the file's name, nothing written.
    const QString bad = dir.filePath("нет/range.pdf");
    GetPrinter().OutputFileName = bad;
    prompts.Answer(mrOk, bad);
    printout->Print(nullptr, false, 2, 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QString::fromUtf8("Ошибка печати!"));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"range.pdf"});
}

}  // namespace
