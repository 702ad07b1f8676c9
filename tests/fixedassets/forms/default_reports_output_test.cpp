// The report templates the default installation ships, over the sample enterprise on each
// server, printed as a user gets them: each formed report printed to a PDF by the print road
// and written into a workbook by the spreadsheet output. Every amount of the report's rows is
// read back from the PDF's text (pdftotext) and from the workbook's cells (the program's own
// reader); the grand totals are the sums of the lines, and the columns' totals are those
// worked out by plain SQL over the same rows.

#include "fixedassets/default_reports_fixture.h"
#include "platform/os/locations.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/printer_list.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/workbook_io.h"
#include "reports/forms/xl_pro_form.h"
#include "fixedassets/forms/workbook_export_answer.h"
#include "support/pdf_tools.h"
#include "support/report_amounts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <map>
#include <set>

using namespace defaultreports;

namespace {

class DefaultReportsOutput : public DefaultReports {
public:
    void SetUp() override
    {
        DefaultReports::SetUp();
        if (HasFatalFailure()) return;
        InstallQtPrint();
        InstallSheetExport();
        // The workbook written is opened by a program that does nothing.
        SetShellOpenProgram(QStringLiteral("true"));
    }
    void TearDown() override
    {
        SetReportSheetFactory({});
        SetShellOpenProgram(QString());
        GetPrinter().OutputFileName.clear();
        DefaultReports::TearDown();
    }
};

// With TRAMIN_REPORT_PAGES naming a folder, the files written are copied there to be looked at.
void KeepForLooking(const QString& file)
{
    const QString folder = qEnvironmentVariable("TRAMIN_REPORT_PAGES");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    QFile::remove(target);
    QFile::copy(file, target);
}

// The words of the report's column headings, each as it stands in its caption.
void HeadingWords(const TXRHeaderItem& item, QStringList& out)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (!item.IsRoot()) out << item.CaptionText.split(blanks, Qt::SkipEmptyParts);
    if (item.SubLevel)
        for (int i = 0; i < item.SubLevel->Count(); ++i)
            if (item.SubLevel->Items(i)->IsVisible()) HeadingWords(*item.SubLevel->Items(i), out);
}

// The printed pages read as a finished form: every heading word whole on the page, every
// amount of a thousand or more with its thousands set apart, every closing total line and the
// report's totals captioned, the table within the page's width, and no page opening on totals
// cut from the rows they close.
void ExpectPagesReadAsAForm(TXReport& report, const QString& pdf)
{
    const QString text = PdfText(pdf);
    QStringList words;
    HeadingWords(*report.Header->Root, words);
    for (const QString& word : words) EXPECT_TRUE(text.contains(word)) << "heading word " << word.toStdString() << "\n" << text.toStdString();

    static const QRegularExpression ungrouped(QStringLiteral("(?<![\\d.,])\\d{4,}[.,]\\d\\d(?!\\d)"));
    EXPECT_FALSE(ungrouped.match(text).hasMatch()) << ungrouped.match(text).captured().toStdString() << "\n" << text.toStdString();

    int captioned = 0;
    report.RewindRows();
    do {
        report.LoadRow();
        const bool endTotals = report.TotalsFont && (report.RowFlags & (1 << rfBoldAbove)) && report.IsAtLastRow();
        if (!endTotals && !(report.CurrentTotalLine && report.CurrentTotalLine->LineKind == 1)) continue;
        QString caption;
        if (report.CurrentTotalLine) {
            for (auto& item : report.CurrentTotalLine->Items)
                if (item->Cell.Text.startsWith(QStringLiteral("Итого"))) caption = item->Cell.Text;
        } else {
            for (int i = 0; i < report.Columns->Count(); ++i)
                if (report.Columns->Items(i)->Cell.Text == QStringLiteral("Итого")) caption = QStringLiteral("Итого");
        }
        EXPECT_FALSE(caption.isEmpty()) << "a total line without its caption, row " << report.CurrentRow;
        ++captioned;
    } while (report.MoveRows(1) == 1);
    EXPECT_GE(text.count(QStringLiteral("Итого")), captioned) << text.toStdString();

    // The table fits the width of its landscape page: no page is printed in parts.
    TXRPrintout printout(report);
    int pages = 0, fragments = 0;
    printout.CountPages(pages, fragments);
    EXPECT_EQ(fragments, 1) << "a page printed in parts";
    EXPECT_FALSE(text.contains(QStringLiteral("часть"))) << text.toStdString();

    for (int page = 2; page <= PdfPages(pdf); ++page)
        for (const QString& line : PdfText(pdf, page).split(u'\n'))
            if (!PrintedAmounts(line).empty()) {
                EXPECT_FALSE(line.trimmed().startsWith(QStringLiteral("Итого"))) << "page " << page << " opens on totals: " << line.toStdString();
                break;
            }
}

// The workbook as the office program shows it: every run of cells centred across a selection
// starts at its caption (an empty centred cell before a caption takes that caption into its
// selection, which then stands over the wrong columns), a number of a column without a format
// is not written as an amount, and the report's totals row holds its amounts as numbers beside
// its caption.
void ExpectWorkbookReadsAsTheReport(const TWorkbook& book, bool endTotals, const std::set<int>& unformatted)
{
    const TWorksheet& ws = book.Sheet(0);
    int lastColumn = 0;
    ws.ForEachCell([&](int, int c, const TSheetCell&) { lastColumn = std::max(lastColumn, c); });
    bool totalsFound = false;
    for (int r = 1; r <= ws.LastRow(); ++r) {
        bool inRun = false, captioned = false;
        for (int c = 1; c <= lastColumn; ++c) {
            const TSheetCell* cell = ws.Cell(r, c);
            const bool across = cell && book.Style(cell->Style()).HorzAlign == HAlignCenterAcross;
            const bool filled = cell && cell->Kind() != TCellKind::Empty;
            if (across && !filled) EXPECT_TRUE(inRun) << "row " << r << ", column " << c << ": an empty cell centred across the next";
            inRun = across;
            // A number of a column without a format (a code) shows as printed, not as an amount.
            if (cell && cell->Kind() == TCellKind::Number && unformatted.count(c))
                EXPECT_FALSE(book.Style(cell->Style()).NumberFormat.contains(QStringLiteral("0.00"))) << "row " << r << ", column " << c;
            captioned |= cell && cell->Kind() == TCellKind::Text && cell->Text() == QStringLiteral("Итого");
        }
        if (!captioned) continue;
        totalsFound = true;
        int numbers = 0;
        for (int c = 1; c <= lastColumn; ++c) {
            const TSheetCell* cell = ws.Cell(r, c);
            if (!cell || cell->Kind() == TCellKind::Empty || cell->Text() == QStringLiteral("Итого")) continue;
            EXPECT_EQ(int(cell->Kind()), int(TCellKind::Number)) << "the totals row, column " << c;
            ++numbers;
        }
        EXPECT_GT(numbers, 0);
    }
    EXPECT_EQ(totalsFound, endTotals);
}

}  // namespace

TEST_P(DefaultReportsOutput, EveryReportPrintsTheFiguresOfItsRowsIntoItsPdfAndItsWorkbook)
{
    ScriptedPrompts prompts;
    // The cards' lines by the rules: the turnover statement's from the month's rows (the wear
    // at the end is the start and the month's amortisation, the residual the value less it);
    // the registers' at the month's last day from the cards and the month not yet carried
    // into them; the inventory's, the value on the books twice (by the books and as found).
    const QString month = QStringLiteral("SELECT INW, C_CTOIM, S_IZNOC, SAM, S_IZNOC + SAM, C_CTOIM - S_IZNOC - SAM FROM OC_AMORT "
                                         "WHERE PERIOD = '202612' AND MAINFLAG = 0");
    const QString atEnd = QStringLiteral(
        "SELECT n.INW, n.CTOIM, n.S_IZNOC + COALESCE(m.W, 0), n.CTOIM - n.S_IZNOC - COALESCE(m.W, 0) FROM OC_NOM n LEFT JOIN "
        "(SELECT COD, SUM(SAM) AS W FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0 AND ON_CARD = 0 GROUP BY COD) m "
        "ON m.COD = n.COD");
    const std::map<QString, QString> cardLines{
        {QStringLiteral("OC_OBOR"), month},
        {QStringLiteral("OC_OBOR2"), month},
        {QStringLiteral("OC_INW"), atEnd + QStringLiteral(" WHERE n.DSPIS IS NULL")},
        {QStringLiteral("OC_REP1"), atEnd},
        {QStringLiteral("OC_INW_BOOK"), atEnd + QStringLiteral(" WHERE n.DSPIS IS NULL")},
        {QStringLiteral("OC_INW_1"), QStringLiteral("SELECT INW, CTOIM, CTOIM FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL")},
    };
    int printed = 0;
    for (const TReportCase& c : SampleReportCases()) {
        const QString alias = QLatin1String(c.alias);
        SCOPED_TRACE(c.alias);
        if (c.fill) c.fill(*this);
        if (HasFatalFailure()) return;
        TXReport report;
        const TFormed f = Form(report, alias, c.macros, 0);
        ASSERT_TRUE(f.built) << prompts.Texts().join(u'\n').toStdString();
        if (f.data.isEmpty()) continue;

        // What the rows show, and the totals: the grand total of each column is the sum of its
        // lines, and the columns' totals are those of the database.
        std::vector<qint64> rows;
        std::vector<std::vector<qint64>> columns(size_t(report.Columns->Count()));
        for (const QString& line : f.data) {
            const QStringList cells = line.split(u'|');
            for (int i = 0; i < cells.size(); ++i) {
                const std::vector<qint64> a = PrintedAmounts(cells[i]);
                rows.insert(rows.end(), a.begin(), a.end());
                if (a.size() == 1 && size_t(i) < columns.size()) columns[size_t(i)].push_back(a.front());
            }
        }
        for (const QStringList& line : f.lines)
            for (const QString& cell : line)
                for (qint64 k : PrintedAmounts(cell)) rows.push_back(k);
        std::vector<qint64> totals;
        for (int i = 0; i < f.grand.size(); ++i) {
            const std::vector<qint64> a = PrintedAmounts(f.grand[i]);
            if (a.size() != 1) continue;
            totals.push_back(a.front());
            qint64 sum = 0;
            for (qint64 k : columns[size_t(i)]) sum += k;
            EXPECT_EQ(KopecksText(a.front()), KopecksText(sum)) << "column " << i;
        }
        rows.insert(rows.end(), totals.begin(), totals.end());
        std::vector<qint64> database;
        for (const TColumnTotal& t : c.totals) {
            const QString sum = Sum(QLatin1String(t.column), t.sql);
            if (!sum.contains(u'.')) continue;  // a count
            database.push_back(PrintedAmounts(sum).at(0));
            EXPECT_EQ(Total(report, f, QLatin1String(t.column)), sum) << t.column;
        }

        // The PDF: every amount of the rows and of the database's totals on its pages.
        const QString pdf = QDir(dir.Path()).filePath(alias + QString::number(printed) + QStringLiteral(".pdf"));
        ASSERT_TRUE(PrintReportToPdf(report, pdf));
        ASSERT_GE(PdfPages(pdf), 1);
        KeepForLooking(pdf);
        ExpectPagesReadAsAForm(report, pdf);
        const QString text = PdfText(pdf);
        const std::vector<qint64> onPages = PageAmounts(text);
        EXPECT_EQ(AmountsMissing(rows, onPages), "") << text.toStdString();
        EXPECT_EQ(AmountsMissing(database, onPages), "") << text.toStdString();

        // The workbook: formed again into the spreadsheet, the file typed into its export
        // dialog, the sheet shown and its workbook written as the report's output writes it.
        if (c.fill) c.fill(*this);
        const QString xlsx = QDir(dir.Path()).filePath(alias + QString::number(printed) + QStringLiteral(".xlsx"));
        TXReport sheet;
        TFormed s;
        int exported = 0;
        {
            const WorkbookExportAnswer answer(xlsx);
            s = Form(sheet, alias, c.macros, 1);
            exported = answer.Answered();
        }
        ASSERT_TRUE(s.built) << prompts.Texts().join(u'\n').toStdString();
        ASSERT_EQ(exported, 1);
        ASSERT_TRUE(sheet.Sheet);
        EXPECT_EQ(sheet.Show(nullptr), 0);
        ASSERT_TRUE(QFileInfo::exists(xlsx)) << prompts.Texts().join(u'\n').toStdString();
        KeepForLooking(xlsx);
        std::unique_ptr<TWorkbook> book;
        ASSERT_NO_THROW(book = ReadXlsx(xlsx));
        bool endTotals = false;
        std::set<int> unformatted;
        for (int i = 0, shown = 0; i < sheet.Columns->Count(); ++i) {
            const TXRColumn& column = *sheet.Columns->Items(i);
            endTotals |= column.TotalAtEnd != 0;
            if (column.IsHidden()) continue;
            ++shown;
            if (column.Format.isEmpty()) unformatted.insert(sheet.SheetFirstColumn + shown);
        }
        ExpectWorkbookReadsAsTheReport(*book, endTotals, unformatted);
        const std::vector<qint64> inCells = WorkbookAmounts(*book);
        EXPECT_EQ(AmountsMissing(rows, inCells), "");
        EXPECT_EQ(AmountsMissing(database, inCells), "");

        // Each card's line, on the page and in the workbook, by the rules.
        if (const auto lines = cardLines.find(alias); lines != cardLines.end()) {
            std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), lines->second);
            int cards = 0;
            for (q->First(); !q->Eof(); q->Next(), ++cards) {
                const QString inw = q->Fields()[0].AsString().trimmed();
                SCOPED_TRACE(inw.toStdString());
                std::vector<qint64> wanted;
                for (int i = 1; i < q->Fields().Count(); ++i) wanted.push_back(KopecksOf(q->Fields()[i].AsFloat()));
                EXPECT_EQ(AmountsMissing(wanted, PageLineAmounts(text, inw)), "") << text.toStdString();
                EXPECT_EQ(AmountsMissing(wanted, WorkbookLineAmounts(*book, inw)), "");
            }
            EXPECT_GT(cards, 0);
        }
        ++printed;
    }
    EXPECT_GT(printed, 10);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The amounts are read alike with or without the thousands grouped and with either decimal
// sign; dates and page numbers are not amounts. A grouped amount is also read without its
// leading groups, since a count one blank before it joins it on the page.
TEST(ReportAmounts, ReadAlikeHoweverTheyAreWritten)
{
    const struct {
        const char* text;
        std::vector<qint64> kopecks;
    } cases[] = {
        {"6 699 707.09", {669970709}},
        {"6699707.09", {669970709}},
        {"6\u00a0699\u00a0707,09", {669970709}},
        {"Итого: -1 234,50  12.00", {-123450, 1200}},
        {"01001  Здание  12500000.00     0.00", {1250000000, 0}},
        {"на 31.12.2026, стр. 2 / 10, 5 шт.", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintedAmounts(QString::fromUtf8(c.text)), c.kopecks) << c.text;
    // On a page a count one blank before an amount joins it: the amount is read as well.
    EXPECT_EQ(PageAmounts(QStringLiteral("6    2 654 000.00")), (std::vector<qint64>{265400000, 65400000, 0}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultReportsOutput, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
