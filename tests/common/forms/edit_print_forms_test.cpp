// The print form of lines, memos and rich edits: the selection offered only when there is one,
// the pages laid out once in the control's font with long lines wrapped, the preview's page,
// range, zoom and navigation rules, and the range printed times the copies into a PDF that is
// read back; a printer that cannot start shows its error.

#include "common/forms/edit_print_forms.h"
#include "common/forms/protocol_forms.h"
#include "dialog_pictures.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs `act` once the preview is the active modal window, unless the caller has gone on.
void WhenPreview(std::function<void(TFEdPrnPrew*)> act, std::shared_ptr<bool> gone, int tries = 400)
{
    // Looks every 5 milliseconds, up to 401 times, or about two seconds. `gone` is shared, because
    // a queued shot can fire after the caller has returned; it then stops before calling `act`,
    // whose captured references would be dead.
    QTimer::singleShot(5, [act, gone, tries] {
        if (*gone) return;
        if (auto* d = qobject_cast<TFEdPrnPrew*>(QApplication::activeModalWidget())) {
            act(d);
            return;
        }
        if (tries > 0) WhenPreview(act, gone, tries - 1);
    });
}

// The numbers start at 1 and match the row positions, so a line found on a page tells which page
// it is.
QStringList NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("Строка номер %1").arg(i);
    return lines;
}

// The rows a page of the printer holds in the font, as the line height gives them.
int RowsPerPage(QPrinter& printer, const QFont& font)
{
    // Height and line spacing are both measured in the printer's own pixels; screen metrics would
    // give another count. A part of a row does not count: 1000 pixels at a spacing of 30 hold 33
    // rows. At least one row is assumed even for a huge font.
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    return std::max(1, int(std::floor(page.height() / QFontMetricsF(font, &printer).lineSpacing())));
}

// Replaces the print dialog with a callback steered by the members, so a test sets the copies,
// orientation, target file or refusal first and then prints. The callback also records what it was
// offered and how many rows fit a page.
class EditPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetEditPrintDialog([this](QPrinter& printer, bool offered, TEditPrintChoice& choice) {
            ++dialogs;
            selectionOffered = offered;
            // With an empty `pdf` the printer keeps its own output, which is enough for tests that
            // look at the preview without printing.
            if (!pdf.isEmpty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
            }
            if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
            // Measured after the orientation is set, since that changes the printable height and
            // with it the number of rows.
            rowsPerPage = RowsPerPage(printer, font);
            choice.Selection = chooseSelection;
            choice.Copies = copies;
            // Returning false is how a cancelled dialog is reported.
            return !cancel;
        });
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setPointSize(10);
    }
    void TearDown() override { SetEditPrintDialog(previous); }

    // Prints the job with `inPreview` run in the preview, which is then closed.
    void PrintWith(const TPrintStringsJob& job, std::function<void(TFEdPrnPrew*)> inPreview)
    {
        // The polling starts before PrintStrings, which does not return while the preview is open.
        // A failed ASSERT inside `inPreview` leaves that callback alone, so the close click still
        // follows and the test cannot hang.
        bool ran = false;
        auto gone = std::make_shared<bool>(false);
        WhenPreview(
            [&](TFEdPrnPrew* p) {
                ran = true;
                inPreview(p);
                QTest::mouseClick(p->sbnClose, Qt::LeftButton);
            },
            gone);
        PrintStrings(job);
        *gone = true;
        // A cancelled dialog opens no preview, so there the callback is not expected to run.
        if (!cancel) {
            EXPECT_TRUE(ran);
        }
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    TEditPrintDialog previous;
    QFont font;
    int dialogs = 0;
    bool selectionOffered = false;
    bool chooseSelection = false;
    bool cancel = false;
    bool landscape = false;
    int copies = 1;
    int rowsPerPage = 0;
    QString pdf;
};

}  // namespace

TEST(EditPrnPages, LongLinesAreWrappedAtBlanksAndEveryLineIsKept)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const qreal width = 300;
    const QString words = QStringLiteral("слово ").repeated(60).trimmed();
    // 200 wide letters without a blank cannot fit into 300 pixels at this font size, which forces
    // breaks between characters.
    const QString unbroken = QString(200, u'Ж');
    struct Case {
        const char* name;
        QStringList lines;
        bool wrapped;
    } cases[] = {
        {"short lines stay whole", {QStringLiteral("а"), QString(), QStringLiteral("б")}, false},
        {"a line of words breaks at blanks", {words}, true},
        {"a line with no blank breaks between characters", {unbroken}, true},
        {"tabs stand every eight columns", {QStringLiteral("a\tb")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TEditPrnPages pages = LayEditPrnPages(c.lines, metrics, width, 120);
        EXPECT_EQ(pages.RowsPerPage, int(std::floor(120 / metrics.lineSpacing())));
        if (!c.wrapped) {
            // In "a\tb" the tab stands at column 1 and the next stop is column 8, so it becomes 7
            // blanks. This fixed replacement suits the one tab case in the table.
            QStringList expected = c.lines;
            expected.replaceInStrings(QStringLiteral("\t"), QString(7, u' '));
            EXPECT_EQ(pages.Rows, expected);
            continue;
        }
        // Without at least two rows the line was not wrapped, and the checks on the rows would
        // prove nothing.
        ASSERT_GT(pages.Rows.size(), 1);
        for (const QString& row : pages.Rows) EXPECT_LE(metrics.horizontalAdvance(row), width) << row.toStdString();
        // Joined without a separator the rows must give back the line exactly, so no character is
        // lost or added, not even the blank at a break.
        EXPECT_EQ(pages.Rows.join(QString()), c.lines.first());
        if (c.lines.first() == words) {
            // That blank stays at the end of its row. The last row is left out, because the
            // trimmed text ends with a word.
            for (qsizetype i = 0; i + 1 < pages.Rows.size(); ++i) EXPECT_TRUE(pages.Rows[i].endsWith(u' '));
        }
    }
    // The pages: every page but the last full.
    TEditPrnPages many = LayEditPrnPages(NumberedLines(25), metrics, width, metrics.lineSpacing() * 10 + 1);
    EXPECT_EQ(many.RowsPerPage, 10);
    EXPECT_EQ(many.Count(), 3);
}

TEST_F(EditPrintTest, TheSelectionIsOfferedOnlyWhenThereIsOneAndPrintsAlone)
{
    const QStringList lines = NumberedLines(200);
    struct Case {
        const char* name;
        QString selection;
        bool choose;
        bool offered;
        int rows;
    } cases[] = {
        {"no selection", QString(), false, false, 200},
        {"a selection not chosen", QStringLiteral("Строка номер 5\nСтрока номер 6"), false, true, 200},
        {"the selection chosen", QStringLiteral("Строка номер 5\nСтрока номер 6"), true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseSelection = c.choose;
        int pages = 0;
        QString count;
        // The job carries both the full lines and the selection; the choice made in the dialog
        // decides which of the two is laid out.
        PrintWith({lines, QStringLiteral("Заметки"), font, c.selection}, [&](TFEdPrnPrew* p) {
            pages = p->PageCount();
            count = p->lbNumPage->text();
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Предварительный просмотр печати"));
            EXPECT_EQ(p->UpDownLast->value(), pages);
            EXPECT_EQ(p->UpDown1->value(), 1);
            EXPECT_EQ(p->Zoom(), 60);
        });
        EXPECT_EQ(selectionOffered, c.offered);
        ASSERT_GT(rowsPerPage, 0);
        // Division rounded up. With 60 rows a page, 200 rows give (200 + 59) / 60 = 4 pages, and
        // the two selected rows give 1.
        EXPECT_EQ(pages, (c.rows + rowsPerPage - 1) / rowsPerPage);
        EXPECT_EQ(count, QStringLiteral("из  %1").arg(pages));
    }
    // The orientation chosen in the dialog lays the pages out: fewer rows a page across.
    const int portraitRows = rowsPerPage;
    landscape = true;
    chooseSelection = false;
    int across = 0;
    PrintWith({lines, QStringLiteral("Заметки"), font, QString()}, [&](TFEdPrnPrew* p) { across = p->PageCount(); });
    EXPECT_LT(rowsPerPage, portraitRows);
    EXPECT_EQ(across, (200 + rowsPerPage - 1) / rowsPerPage);
    landscape = false;

    // A cancelled dialog shows no preview.
    cancel = true;
    const int before = dialogs;
    PrintWith({lines, QStringLiteral("Заметки"), font, QString()}, [](TFEdPrnPrew*) { ADD_FAILURE() << "preview shown"; });
    // The counter shows that the dialog was really asked once, so the missing preview comes from
    // the refusal.
    EXPECT_EQ(dialogs, before + 1);
}

TEST_F(EditPrintTest, MemosAndRichEditsPrintTheirTextOrSelectionInTheirFont)
{
    QPlainTextEdit memo;
    memo.setPlainText(NumberedLines(3).join(u'\n'));
    memo.setFont(font);
    QTextEdit rich;
    rich.setPlainText(NumberedLines(4).join(u'\n'));
    rich.setFont(font);
    std::vector<TPrintStringsJob> jobs;
    const TPrintStringsRunner old = SetPrintStringsRunner([&](const TPrintStringsJob& job) { jobs.push_back(job); });
    PrintMemo(&memo, QStringLiteral("Мемо"));
    QTextCursor c = rich.textCursor();
    c.setPosition(0);
    // Two steps down with the anchor kept select the first two lines with their breaks, which is
    // why the expected selection ends in a line break. QTextCursor itself separates paragraphs
    // with U+2029, while the job must carry ordinary line breaks.
    c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    rich.setTextCursor(c);
    PrintRichEdit(&rich, QStringLiteral("Текст"));
    // The runner captures `jobs`, a local, and is put back before the ASSERT that could end the
    // test early.
    SetPrintStringsRunner(old);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].Lines, NumberedLines(3));
    // The memo has no selection, so its job must carry an empty one; the dialog would offer a
    // selection otherwise.
    EXPECT_TRUE(jobs[0].Selection.isEmpty());
    EXPECT_EQ(jobs[0].Title, QStringLiteral("Мемо"));
    EXPECT_EQ(jobs[1].Lines, NumberedLines(4));
    EXPECT_EQ(jobs[1].Selection, QStringLiteral("Строка номер 1\nСтрока номер 2\n"));
    EXPECT_EQ(jobs[1].Font.family(), font.family());
}

TEST_F(EditPrintTest, ThePreviewsZoomRangeAndNavigationFollowTheirRules)
{
    PrintWith({NumberedLines(400), QStringLiteral("Заметки"), font, QString()}, [&](TFEdPrnPrew* p) {
        const int count = p->PageCount();
        ASSERT_GE(count, 3);
        // The focus checks further down hold only in an active window.
        p->activateWindow();
        QApplication::setActiveWindow(p);
        // Zoom in from 60: 80, 100, then 100 with zoom in disabled.
        std::vector<int> zooms;
        // The zoom moves in steps of 20 and stops at 100, so the third click changes nothing.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(p->sbnZoomIn, Qt::LeftButton);
            zooms.push_back(p->Zoom());
        }
        EXPECT_EQ(zooms, (std::vector<int>{80, 100, 100}));
        EXPECT_FALSE(p->sbnZoomIn->isEnabled());
        EXPECT_DOUBLE_EQ(p->QRPreview1->zoomFactor(), 1.0);
        zooms.clear();
        // From 100 four clicks reach the lower limit of 20, and the fifth has no effect.
        for (int i = 0; i < 5; ++i) {
            QTest::mouseClick(p->sbnZoomOut, Qt::LeftButton);
            zooms.push_back(p->Zoom());
        }
        EXPECT_EQ(zooms, (std::vector<int>{80, 60, 40, 20, 20}));
        EXPECT_FALSE(p->sbnZoomOut->isEnabled());
        EXPECT_TRUE(p->sbnZoomIn->isEnabled());
        // Zooming out was just disabled at 20. Fitting the page leaves the fixed steps, so both
        // buttons must work again.
        QTest::mouseClick(p->sbnToFit, Qt::LeftButton);
        EXPECT_TRUE(p->sbnZoomIn->isEnabled());
        EXPECT_TRUE(p->sbnZoomOut->isEnabled());
        EXPECT_EQ(p->QRPreview1->zoomMode(), QPrintPreviewWidget::FitInView);
        QTest::mouseClick(p->sbnToMax, Qt::LeftButton);
        EXPECT_EQ(p->Zoom(), 100);
        EXPECT_FALSE(p->sbnZoomIn->isEnabled());

        // The first page: back and first disabled.
        EXPECT_FALSE(p->sbnFirst->isEnabled());
        EXPECT_FALSE(p->sbnPrev->isEnabled());
        EXPECT_TRUE(p->sbnNext->isEnabled());
        QTest::mouseClick(p->sbnLast, Qt::LeftButton);
        EXPECT_EQ(p->QRPreview1->currentPage(), count);
        EXPECT_EQ(p->UpDown1->value(), count);
        EXPECT_FALSE(p->sbnNext->isEnabled());
        // Reaching the last page disables the button that was clicked, so the focus goes to the
        // opposite one, where the keyboard can still act. The first page mirrors this below.
        EXPECT_TRUE(p->sbnFirst->hasFocus());
        QTest::mouseClick(p->sbnPrev, Qt::LeftButton);
        EXPECT_EQ(p->UpDown1->value(), count - 1);
        QTest::mouseClick(p->sbnFirst, Qt::LeftButton);
        EXPECT_EQ(p->QRPreview1->currentPage(), 1);
        EXPECT_TRUE(p->sbnLast->hasFocus());
        QTest::mouseClick(p->sbnNext, Qt::LeftButton);
        EXPECT_EQ(p->QRPreview1->currentPage(), 2);

        // Spins above the page count come back to it.
        for (QSpinBox* spin : {p->UpDown1, p->UpDownFirst, p->UpDownLast}) {
            // Selecting all makes the typed digits replace the old value. 400 lines give at most
            // 400 pages, so 999 is above the count whatever the font or page size.
            spin->selectAll();
            QTest::keyClicks(spin, QStringLiteral("999"));
            EXPECT_EQ(spin->value(), count) << spin->objectName().toStdString();
        }
        EXPECT_EQ(p->QRPreview1->currentPage(), count);
        p->grab().save(DialogPicturesFolder() + QStringLiteral("/edit_print_preview.png"));
    });
}

TEST_F(EditPrintTest, TheRangeIsPrintedTimesTheCopiesIntoThePrinter)
{
    // Set before printing, because the dialog callback is what directs the printer into this file.
    pdf = dir.File(QStringLiteral("notes.pdf"));
    copies = 2;
    int count = 0;
    PrintWith({NumberedLines(300), QStringLiteral("Заметки"), font, QString()}, [&](TFEdPrnPrew* p) {
        count = p->PageCount();
        // The range 2 to 3 set below needs at least three pages.
        ASSERT_GE(count, 3);
        EXPECT_EQ(p->Copies, 2);
        p->UpDownFirst->setValue(2);
        p->UpDownLast->setValue(3);
        QTest::mouseClick(p->sbnPrint, Qt::LeftButton);
    });
    ASSERT_GT(rowsPerPage, 0);
    EXPECT_EQ(PdfPages(pdf), 4);
    const QString first = PdfText(pdf, 1);
    const QString firstOfPage2 = QStringLiteral("Строка номер %1").arg(rowsPerPage + 1);
    EXPECT_TRUE(first.contains(firstOfPage2)) << first.left(200).toStdString();
    // The line break in the searched text keeps lines such as 10 or 100 from matching.
    EXPECT_FALSE(first.contains(QStringLiteral("Строка номер 1\n")));
    EXPECT_TRUE(PdfText(pdf, 3).contains(firstOfPage2));
    EXPECT_TRUE(PdfText(pdf, 4).contains(QStringLiteral("Строка номер %1").arg(2 * rowsPerPage + 1)));

    // A reversed range prints nothing and says why.
    pdf = dir.File(QStringLiteral("reversed.pdf"));
    copies = 1;
    prompts.Answer(mrOk, QStringLiteral("больше конечной"));
    PrintWith({NumberedLines(300), QStringLiteral("Заметки"), font, QString()}, [&](TFEdPrnPrew* p) {
        // Each bound is valid by itself; only their order is wrong, so the refusal comes from
        // comparing them.
        p->UpDownFirst->setValue(3);
        p->UpDownLast->setValue(2);
        QTest::mouseClick(p->sbnPrint, Qt::LeftButton);
    });
    // No file at all means that the range was refused before the printer was started.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(EditPrintTest, APrinterThatCannotStartShowsItsErrorAndThePreviewGoesOn)
{
    // The folder does not exist, so the PDF cannot be opened and printing fails at its start.
    pdf = dir.File(QStringLiteral("no such folder/notes.pdf"));
    prompts.Answer(mrOk, QStringLiteral("Не удалось начать печать"));
    bool open = false;
    PrintWith({NumberedLines(10), QStringLiteral("Заметки"), font, QString()}, [&](TFEdPrnPrew* p) {
        QTest::mouseClick(p->sbnPrint, Qt::LeftButton);
        // Read inside the callback, because PrintWith closes the preview right after it.
        open = p->isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(prompts.AllAnswered());
    // The message must name the target path, so the user can see which output failed.
    EXPECT_TRUE(prompts.Texts().join(u'\n').contains(QStringLiteral("no such folder")));
}
