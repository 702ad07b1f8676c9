// The print dialog "Печать отчета", the page preview and the report charts on the offscreen
// platform, printing to the PDF entry: the range spins and their limits, the refused ranges,
// the sheets a range prints, the title sheet, a preview and a page printed from it, zoom, no
// printer, the series operations and the chart of signed and decimal texts.

#include "common/forms/title_text_width.h"
#include "common/main_window.h"
#include "platform/os/locations.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/print_device.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"
#include "reports/forms/xr_chart.h"
#include "reports/forms/xr_preview.h"
#include "reports/forms/xr_print_dlg.h"
#include "reports/forms/xr_view_form.h"
#include "reports/forms/prt_info_edit_form.h"
#include "reports/printout_fixture.h"
#include "reports/prt_info.h"
#include "reports/scripted_printers.h"
#include "reports/xr_printout.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the print dialog, the page preview and the chart windows with clicks and typed digits,
// then reads the outcome back from the widgets, the written PDF files or the chart's series. The
// PrintDlg fixture sizes the report in `own` to a wanted number of pages, the Chart fixture fills
// it with three rows of texts, and the last test forms a large report by itself. A modal window
// blocks the call that opens it, so a test first queues a callback with WhenModal and only then
// clicks; results leave the callback through captured locals. Message box answers and file names
// are queued in `prompts` before the click that asks for them.
template <class T>
void WhenModal(std::function<void(T*)> act, int tries = 300)
{
    // The timer is started before the modal window exists and fires inside that window's own event
    // loop, while the call that opened it is still blocked.
    QTimer::singleShot(10, [act, tries] {
        // The cast checks the type, so a different modal window on top, such as a message box, is
        // left alone and the polling goes on.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(w);
            return;
        }
        // A miss queues another shot with one try less, so the default 300 gives up after about
        // three seconds. Giving up is silent: the caller has to notice it through a flag such as
        // `ran` or through values that `act` should have filled.
        if (tries > 0) WhenModal<T>(act, tries - 1);
    });
}

// Searches children at any depth by type and object name together, and returns null when no child
// matches both.
template <class T>
T* Find(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// The ASSERT macros leave only this helper, so after a missing or disabled button the test is
// marked as failed but carries on. When the click opens a modal window, the call returns only
// after that window has closed.
void Click(QWidget* w, const char* name)
{
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types a number into a spin box as a user does: everything selected, then the digits.
void Type(QSpinBox* spin, int value)
{
    // The digits replace the selected text; without selectAll they would be added to the number
    // already there. Typing also passes through the box's input handling, which setValue would
    // bypass.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
}

// Takes a picture only when the TRAMIN_PNG_DIR variable names a folder, so an ordinary run writes
// none. The result of the save is not checked.
void SavePng(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TRAMIN_PNG_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name);
}

// gtest builds the fixture anew for each test, so the report, the scripted prompts and the
// temporary folder are never shared between tests.
class PrintDlg : public ::testing::Test, public TPrintedReport {
protected:
    void SetUp() override
    {
        InstallQtPrint();
        InstallReportView();
    }
    // The output name belongs to the printer that GetPrinter returns, which outlives the fixture,
    // so it is cleared to keep one test's file name from reaching the next.
    void TearDown() override { GetPrinter().OutputFileName.clear(); }
    // The report prints to the PDF entry.
    void ToPdf() { own->GetPrtInfo()->PrinterName = QString::fromUtf16(PrintText::PdfPrinter); }
    // A report of `pages` pages (one fragment, or three with wide columns).
    void Pages(int pages, bool wide = false)
    {
        // Wide columns: two to a sheet.
        const int columns = wide ? 5 : 3;
        // Five wide columns at two to a sheet split as 2 + 2 + 1, which makes three fragments. The
        // three narrow columns fit on one sheet.
        const int width = wide ? 30 : 12;
        // These 400 rows are only there to be measured. Each Make is followed by ToPdf, so that
        // the count and the later print use the same printer.
        Make(400, columns, width);
        ToPdf();
        int perPage = 0;
        {
            // The probe's copy names the report as its source: it goes before the report does.
            TXRPrintout probe(*own);
            int n = 0, f = 0;
            probe.CountPages(n, f);
            // The upper 16 bits of a SheetRecords entry are the number of rows on that sheet, and
            // entry 0 is the first one: an entry of 40 << 16 gives 40.
            perPage = int(probe.SheetRecords.at(0) >> 16);
        }
        // Two rows more than `pages - 1` full pages spill onto the last page. With 40 rows to a
        // page, ten pages take 40 * 9 + 2 = 362 rows, and one page takes just the 2.
        Make(perPage * (pages - 1) + 2, columns, width);
        ToPdf();
    }
    // Shows the dialog without a modal loop, so the test can go on step by step while it is open.
    // Activation is awaited because the focus checks need an active window; a timeout records a
    // failure, but the form is still returned.
    std::unique_ptr<TPrintDlgForm> Open()
    {
        auto form = std::make_unique<TPrintDlgForm>();
        form->InitForReport(*own);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    QSpinBox* Spin(QWidget* w, const char* name) { return Find<QSpinBox>(w, name); }

    ScriptedPrompts prompts;
    QTemporaryDir dir;
};

// The whole path from a menu item to a file: the item's handler calls Show, which runs the dialog
// modally, and the callback queued beforehand prints the range and leaves the dialog.
TEST_F(PrintDlg, AMenuItemFormsAReportAndTheDialogPrintsPagesTwoToThreeToAPdf)
{
    Pages(10);
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu("Отчеты");
    QAction* item = menu->addAction("Ведомость");
    // The start value differs from the 2 expected at the end, so the check cannot pass unless the
    // handler has run.
    quint8 result = 0xFF;
    QObject::connect(item, &QAction::triggered, &window, [&] { result = own->Show(&window); });
    window.show();
    const QString file = dir.filePath("ведомость.pdf");
    prompts.AnswerFile(file);
    bool ran = false;
    WhenModal<TPrintDlgForm>([&](TPrintDlgForm* d) {
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Печать отчета:  Ведомость основных средств"));
        // The caption is read whole.
        EXPECT_GE(d->width(), WindowTitleWidth(d->windowTitle()));
        EXPECT_EQ(Find<QLabel>(d, "PageCountLabel")->text(), "10");
        EXPECT_EQ(Find<QLabel>(d, "FrgmCountLabel")->text(), "1");
        EXPECT_EQ(Find<QLabel>(d, "PrinterNamePanel")->text(), QString::fromUtf8(" PDF-файл"));
        EXPECT_EQ(Spin(d, "edPageTo")->value(), 10);
        // With a single fragment there is nothing to choose, so this spin is disabled while the
        // page spins stay usable.
        EXPECT_FALSE(Spin(d, "edFrgmFrom")->isEnabled());
        SavePng(d, "print_dlg.png");
        Type(Spin(d, "edPageFrom"), 2);
        Type(Spin(d, "edPageTo"), 3);
        // Printing leaves the dialog open, so Cancel has to close it. Show still returns the 2 of
        // the finished print, not a value for the cancel.
        Click(d, "PrintBtn");
        Click(d, "CancelBtn");
    });
    // Returns only when the dialog has closed, so the checks below see final values.
    item->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(result, 2);
    ASSERT_EQ(PdfPages(file), 2);
    // Sheets keep their numbers in the whole report: the first sheet of the file says 2 of 10, not
    // 1 of 2.
    EXPECT_TRUE(PdfText(file, 1).contains(QString::fromUtf8("стр. 2 / 10")));
    EXPECT_TRUE(PdfText(file, 2).contains(QString::fromUtf8("стр. 3 / 10")));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(PrintDlg, TheRangeSpinsFollowTheCountsAndWrongRangesAreRefused)
{
    // One page, one fragment: all four spins disabled at 1.
    Pages(1);
    {
        // The inner scope ends this dialog before Pages forms the report again.
        auto d = Open();
        for (const char* name : {"edPageFrom", "edFrgmFrom", "edPageTo", "edFrgmTo"}) {
            EXPECT_FALSE(Spin(d.get(), name)->isEnabled()) << name;
            EXPECT_EQ(Spin(d.get(), name)->text(), "1") << name;
        }
        EXPECT_TRUE(Find<QPushButton>(d.get(), "PrintBtn")->isEnabled());
        // The rows are given by the program: no chart.
        EXPECT_FALSE(Find<QPushButton>(d.get(), "DiagramBtn")->isEnabled());
    }
    // Ten pages of three fragments.
    Pages(10, true);
    auto d = Open();
    ASSERT_EQ(d->PageCount(), 10);
    ASSERT_EQ(d->FrgmCount(), 3);
    // Numbers past the limit are cut to it: 99 ends as the 10 pages and, below, 7 as the 3
    // fragments.
    Type(Spin(d.get(), "edPageTo"), 99);
    EXPECT_EQ(Spin(d.get(), "edPageTo")->value(), 10);
    Type(Spin(d.get(), "edFrgmFrom"), 7);
    EXPECT_EQ(Spin(d.get(), "edFrgmFrom")->value(), 3);

    // Both ranges end before they start: page 5 to page 3, and fragment 2 to fragment 1 of the
    // same page 3. Fragments count against each other only within one page, since the range from
    // 2-3 to 3-1 further down is accepted although its start fragment is the higher one.
    struct Case {
        int pageFrom, frgmFrom, pageTo, frgmTo;
    } const refused[] = {{5, 1, 3, 1}, {3, 2, 3, 1}};
    for (const Case& c : refused) {
        Spin(d.get(), "edPageFrom")->setValue(c.pageFrom);
        Spin(d.get(), "edFrgmFrom")->setValue(c.frgmFrom);
        Spin(d.get(), "edPageTo")->setValue(c.pageTo);
        Spin(d.get(), "edFrgmTo")->setValue(c.frgmTo);
        // The focus is moved away first, so the check after the click shows that the refusal
        // itself brought it to the first spin.
        Find<QPushButton>(d.get(), "CancelBtn")->setFocus();
        prompts.Answer(mrOk, QString::fromUtf8("Неправильно заданы начало и конец печати."));
        Click(d.get(), "PrintBtn");
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf8("Ошибка!"));
        EXPECT_EQ(QApplication::focusWidget(), Spin(d.get(), "edPageFrom"));
    }
    // Refused attempts leave the result at 0; the accepted print below turns it into 2.
    EXPECT_EQ(d->Result(), 0);

    // Page 2 fragment 3 to page 3 fragment 1: two sheets.
    const QString file = dir.filePath("два.pdf");
    prompts.AnswerFile(file);
    // Fragments run inside pages, so 2-3 is the last sheet of page 2 and 3-1 the first sheet of
    // page 3. The two are neighbours and nothing lies between them.
    Spin(d.get(), "edPageFrom")->setValue(2);
    Spin(d.get(), "edFrgmFrom")->setValue(3);
    Spin(d.get(), "edPageTo")->setValue(3);
    Spin(d.get(), "edFrgmTo")->setValue(1);
    Click(d.get(), "PrintBtn");
    EXPECT_EQ(d->Result(), 2);
    ASSERT_EQ(PdfPages(file), 2);
    EXPECT_TRUE(PdfText(file, 1).contains(QString::fromUtf8("стр. 2-3 / (10-3)")));
    EXPECT_TRUE(PdfText(file, 2).contains(QString::fromUtf8("стр. 3-1 / (10-3)")));
}

TEST_F(PrintDlg, WithATitleSheetPageOneOfTheRangeIsTheTitleSheet)
{
    Make(300, 3, 12);
    ToPdf();
    Bands(40, 0, 0, 0);
    // A separated title takes a sheet of its own, so the one printed page holds the title text and
    // not even the first row, r0.
    own->Options.Set(xoTitleSeparated);
    auto d = Open();
    const QString file = dir.filePath("титул.pdf");
    prompts.AnswerFile(file);
    Spin(d.get(), "edPageTo")->setValue(1);
    Click(d.get(), "PrintBtn");
    ASSERT_EQ(PdfPages(file), 1);
    const QString text = PdfText(file, 1);
    EXPECT_TRUE(text.contains("TITLE"));
    EXPECT_FALSE(text.contains("r0"));
}

// A report's PDF is offered in the user's documents folder under the report's name, and a bare
// name typed there lands in that folder, not in the folder the program runs in.
TEST_F(PrintDlg, APdfIsOfferedAndWrittenInTheUsersDocuments)
{
    Pages(2);
    SetDocumentsFolder(dir.path());
    // The documents folder is set outside the fixture, so a destructor resets it even when an
    // ASSERT leaves the test early.
    struct TRestore {
        ~TRestore() { SetDocumentsFolder({}); }
    } restore;
    auto d = Open();
    prompts.AnswerFile(QStringLiteral("бланк.pdf"));
    Click(d.get(), "PrintBtn");
    ASSERT_EQ(prompts.openFiles.size(), 1u);
    EXPECT_EQ(prompts.openFiles[0].InitialDir, dir.path());
    // simplified() trims the caption and turns each run of whitespace, line breaks included, into
    // one space, so the offered file name stays on one line.
    EXPECT_EQ(prompts.openFiles[0].FileName, dir.filePath(own->Caption.simplified() + QStringLiteral(".pdf")));
    EXPECT_EQ(PdfPages(dir.filePath("бланк.pdf")), 2);
    // A bare name opened as it stands would be created in the working folder, which is why that
    // place is checked as well.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("бланк.pdf")));
}

// The preview counts from 1 within its range while the sheets keep the report's numbers: its pages
// 1, 2 and 3 are pages 3, 4 and 5 of 6. Printing from the preview leaves the dialog's own result
// at 0.
TEST_F(PrintDlg, APreviewOfPagesThreeToFiveShowsThemAndPrintsItsFirstPageAsPageThree)
{
    Pages(6);
    auto d = Open();
    Spin(d.get(), "edPageFrom")->setValue(3);
    Spin(d.get(), "edPageTo")->setValue(5);
    const QString file = dir.filePath("лист.pdf");
    prompts.AnswerFile(file);
    bool ran = false;
    WhenModal<TXRPreviewForm>([&](TXRPreviewForm* p) {
        ran = true;
        p->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(p));
        EXPECT_EQ(p->windowTitle(), QString::fromUtf8("Отчет:  Ведомость основных средств"));
        // It opens with the page as wide as the window, not at a size fixed before it was shown.
        QTest::qWait(10);
        const int viewport = p->Preview()->viewport()->width();
        EXPECT_EQ(p->Preview()->Zoom(), p->Preview()->FitWidthZoom());
        // The page has to be wider than four fifths of the viewport and no wider than the
        // viewport: for 1000 pixels, from 801 to 1000.
        EXPECT_GT(p->Preview()->widget()->width(), viewport * 4 / 5) << viewport;
        EXPECT_LE(p->Preview()->widget()->width(), viewport);
        EXPECT_EQ(p->PageCount(), 3);
        EXPECT_EQ(Find<QLabel>(p, "lbNumPage")->text(), QString::fromUtf8("из  3"));
        EXPECT_FALSE(Find<QToolButton>(p, "PrevBtn")->isEnabled());
        EXPECT_TRUE(Find<QToolButton>(p, "NextBtn")->isEnabled());
        EXPECT_TRUE(p->Preview()->Page()->Texts().contains(QString::fromUtf8("стр. 3 / 6")));
        // Open on its first page with only that page drawn; the last is drawn when shown.
        TPreviewPrinter* pages = d->Printout()->PreviewPrinter();
        EXPECT_EQ(pages->PagesDrawn(), 1);
        Click(p, "LastBtn");
        // The jump from page 1 to page 3 does not draw page 2, so the count is 2 and not 3.
        EXPECT_EQ(pages->PagesDrawn(), 2);
        EXPECT_TRUE(p->Preview()->Page()->Texts().contains(QString::fromUtf8("стр. 5 / 6")));
        EXPECT_EQ(p->CurrentPage(), 3);
        // The window's own focus: under load the activation can come after the clicks.
        EXPECT_EQ(p->focusWidget(), Find<QToolButton>(p, "FirstBtn"));
        Click(p, "PrevBtn");
        EXPECT_EQ(p->CurrentPage(), 2);
        Click(p, "NextBtn");
        // Next reaches the last page and the focus goes to the opposite button. The same happens
        // from LastBtn to FirstBtn above and from ZoomInBtn to ZoomOutBtn below.
        EXPECT_EQ(p->focusWidget(), Find<QToolButton>(p, "PrevBtn"));
        // Zoom in from 95 ends at 100.
        p->SetZoom(95);
        Click(p, "ZoomInBtn");
        EXPECT_EQ(p->Preview()->Zoom(), 100);
        // 100 is as far as this button goes, so it is disabled there; fitting the page to the
        // window enables it again.
        EXPECT_FALSE(Find<QToolButton>(p, "ZoomInBtn")->isEnabled());
        EXPECT_EQ(p->focusWidget(), Find<QToolButton>(p, "ZoomOutBtn"));
        Click(p, "ZoomToFitBtn");
        EXPECT_TRUE(Find<QToolButton>(p, "ZoomInBtn")->isEnabled());
        Click(p, "FirstBtn");
        SavePng(p, "preview.png");
        // The end is given in the preview's own numbering, so 1 prints a single sheet, which is
        // page 3 of the report.
        Spin(p, "UpDownLast")->setValue(1);
        Click(p, "PrintBtn");
        Click(p, "CloseBtn");
    });
    Click(d.get(), "PreviewBtn");
    ASSERT_TRUE(ran);
    EXPECT_EQ(d->Result(), 0);
    ASSERT_EQ(PdfPages(file), 1);
    EXPECT_TRUE(PdfText(file, 1).contains(QString::fromUtf8("стр. 3 / 6")));
}

TEST_F(PrintDlg, WithoutAnyPrinterNothingPrintsButTheOtherButtonsWork)
{
    Make(20, 3, 12);
    // The empty list has to be in place before Open, because the checks look at the state the
    // dialog has straight after opening.
    ScriptedPrinters none;  // not even the PDF entry
    auto d = Open();
    EXPECT_FALSE(Find<QPushButton>(d.get(), "PrintBtn")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d.get(), "PreviewBtn")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d.get(), "SetupBtn")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d.get(), "ViewBtn")->isEnabled());
    // The counts stay blank, not 0, when there is no printer to lay the pages out for.
    EXPECT_TRUE(Find<QLabel>(d.get(), "PageCountLabel")->text().isEmpty());
    EXPECT_TRUE(Find<QLabel>(d.get(), "PrinterNamePanel")->text().isEmpty());
    EXPECT_FALSE(Spin(d.get(), "edPageTo")->isEnabled());
    EXPECT_EQ(Spin(d.get(), "edPageTo")->text().trimmed(), QString());
}

TEST_F(PrintDlg, TheSettingsEditorOffersToSaveOnlyWhereTheSettingsHaveAPartOfTheStore)
{
    // The save box appears for two reasons: the report has an alias and is not local, or its
    // settings already carry a store path. The second and fourth rows have the same alias and are
    // both local; only the path makes them differ.
    struct Case {
        const char* name;
        const char* alias;
        bool local;
        const char* storePath;  // before the dialog
        bool saveCheck;
    } const cases[] = {
        {"a template of the store", "VED", false, "", true},
        {"a template of no store", "CARDS_TF", true, "", false},
        {"a report without an alias", "", false, "", false},
        {"settings read with their store path", "CARDS_TF", true, "CARDS_TF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(20, 3, 12);
        ToPdf();
        // The qualified name calls the TPreXReport version of the method, whatever the report's
        // own class declares.
        own->TPreXReport::SetRepAlias(QString::fromLatin1(c.alias));
        own->Info->Local = c.local;
        own->GetPrtInfo()->StorePath = QString::fromLatin1(c.storePath);
        auto d = Open();
        bool shown = false;
        WhenModal<TPrtInfoEditForm>([&](TPrtInfoEditForm* form) {
            shown = true;
            EXPECT_EQ(Find<QCheckBox>(form, "cbSaveSettings")->isVisible(), c.saveCheck);
            Click(form, "btnLocalCancel");
        });
        Click(d.get(), "SetupBtn");
        ASSERT_TRUE(shown);
        // A path that was there before stays. An empty one ends as the alias, even for the local
        // template: CARDS_TF without a path ends as CARDS_TF, and a report without an alias keeps
        // an empty path.
        EXPECT_EQ(own->GetPrtInfo()->StorePath, QString::fromLatin1(*c.storePath ? c.storePath : c.alias));
    }
}

// Blanks are dropped inside the number too, so "-1 234" is -1234, and a comma or a point starts
// the decimals. A text that is not a number as a whole gives 0: "1-2" does not yield its leading
// 1.
TEST(ChartNumber, SignsBlanksAndBothDecimalSeparators)
{
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"-1 234", -1234}, {"12,5", 12.5}, {"12.5", 12.5}, {" 3 000,25 ", 3000.25}, {"abc", 0}, {"", 0}, {"1-2", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseChartNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The cell texts cover what a chart has to cope with: a sign with a blank, a comma, a point, an
// empty text and a text that is no number.
class Chart : public ::testing::Test, public TPrintedReport {
protected:
    void SetUp() override
    {
        // Columns: a name, a signed amount and a decimal amount, and a text column.
        TXRInfo info;
        const char* captions[] = {"", "Сумма", "Цена", "Счет"};
        for (int c = 0; c < 4; ++c) {
            TXRHeaderItem* item = info.Header->AddChild();
            item->Id = QStringLiteral("C%1").arg(c);
            item->CaptionText = QString::fromUtf8(captions[c]);
            // Column 3 holds digits but is marked with ValueType 1, so the dialog has to refuse it
            // for the Y axis by its type and not by its content.
            item->Column()->ValueType = c == 3 ? 1 : 0;
            if (c == 2) item->Description = QString::fromUtf8("Цена за штуку");
        }
        // The order matters: SetInfo defines the columns, AddStart begins the rows, each AddRow
        // takes the texts standing in the column cells at that moment, and AddEnd finishes the
        // report.
        own->SetInfo(info);
        ASSERT_TRUE(own->AddStart());
        const char* rows[][4] = {{"Январь", "-1 234", "12,5", "01"}, {"Февраль", "2 000", "7.25", "02"}, {"Март", "", "x", "03"}};
        for (auto& r : rows) {
            for (int c = 0; c < 4; ++c) own->Columns->Items(c)->Cell.Text = QString::fromUtf8(r[c]);
            own->AddRow();
        }
        own->AddEnd();
        InstallQtPrint();
    }
    ScriptedPrompts prompts;
};

TEST_F(Chart, SeriesOperationsAndTheChartOfSignedAndDecimalTexts)
{
    TSettingsChart dlg(nullptr, *own);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // In this dialog gcbOrdinat chooses the X column and gcbAbscis the Y column, as the message
    // about the Y axis below confirms.
    auto* x = Find<QComboBox>(&dlg, "gcbOrdinat");
    auto* y = Find<QComboBox>(&dlg, "gcbAbscis");
    auto* list = Find<QListWidget>(&dlg, "ListSeries");
    ASSERT_EQ(x->count(), 4);
    // A column without a caption is listed by its index, and a description is preferred to the
    // caption "Цена".
    EXPECT_EQ(x->itemText(0), QString::fromUtf8("Колонка 0"));
    EXPECT_EQ(x->itemText(2), QString::fromUtf8("Цена за штуку"));
    x->setCurrentIndex(0);

    // The errors of the series operations.
    prompts.Answer(mrOk, QString::fromUtf8("Не указана серия для удаления из списка"));
    Click(&dlg, "sbDelSeries");
    y->setCurrentIndex(3);
    prompts.Answer(mrOk, QString::fromUtf8("Вы задали для оси Y колонку не числового типа"));
    Click(&dlg, "sbAddSeries");
    y->setCurrentIndex(-1);
    prompts.Answer(mrOk, QString::fromUtf8("Не указана колонка для включения в список"));
    Click(&dlg, "sbAddSeries");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(list->count(), 0);

    // Two series, one deleted, then both again; the list cleared.
    for (int c : {1, 2}) {
        y->setCurrentIndex(c);
        Click(&dlg, "sbAddSeries");
    }
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // Row 0 is deleted and not the last one, so the text check can tell that the selected series
    // went.
    list->setCurrentRow(0);
    Click(&dlg, "sbDelSeries");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Цена за штуку"));
    Click(&dlg, "sbClearSeries");
    EXPECT_EQ(list->count(), 0);

    // OK with no series draws the Y column alone; a second OK then draws both series.
    Find<QLineEdit>(&dlg, "geCaption")->setText("Суммы по месяцам");
    Find<QLineEdit>(&dlg, "geBottom")->setText("Месяц");
    y->setCurrentIndex(1);
    std::vector<std::vector<double>> drawn;
    QStringList labels;
    QString title;
    // Runs inside the chart window and copies what it needs into the outer locals, because the
    // window is finished when the checks run. `drawn` is cleared so that it holds the latest chart
    // only, and reject() ends the modal loop; without it the click on BtnOK would not return.
    auto look = [&](TDiagram* diagram) {
        QChart* chart = diagram->Chart();
        title = chart->title();
        drawn.clear();
        for (QAbstractSeries* s : chart->series()) {
            std::vector<double> v;
            for (const QPointF& p : static_cast<QLineSeries*>(s)->points()) v.push_back(p.y());
            drawn.push_back(v);
        }
        // value(0) gives null when there is no horizontal axis, and the cast passes null on, so
        // the labels just become empty.
        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        labels = axis ? axis->categoriesLabels() : QStringList();
        static int shot = 0;
        SavePng(diagram, QStringLiteral("chart%1.png").arg(++shot));
        diagram->reject();
    };
    WhenModal<TDiagram>(look);
    Click(&dlg, "BtnOK");
    ASSERT_EQ(drawn.size(), 1u);
    // "-1 234", "2 000" and the empty text become -1234, 2000 and 0. The blank amount keeps its
    // point, so the points stay in step with the three month labels.
    EXPECT_EQ(drawn[0], (std::vector<double>{-1234, 2000, 0}));
    EXPECT_EQ(labels, QStringList({"Январь", "Февраль", "Март"}));
    EXPECT_EQ(title, "Суммы по месяцам");
    // OK with an empty list has entered the Y column as a series, which is why adding one more
    // makes two.
    EXPECT_EQ(list->count(), 1);

    y->setCurrentIndex(2);
    Click(&dlg, "sbAddSeries");
    WhenModal<TDiagram>(look);
    Click(&dlg, "BtnOK");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], (std::vector<double>{12.5, 7.25, 0}));

    // Unticked series are left out; the lists keep their entries once.
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Unchecked);
    WhenModal<TDiagram>(look);
    Click(&dlg, "BtnOK");
    // `drawn` held two series from the chart before, so its being empty also shows that the window
    // opened and was read.
    EXPECT_TRUE(drawn.empty());
    dlg.hide();
    dlg.show();
    EXPECT_EQ(x->count(), 4);
    EXPECT_EQ(x->currentIndex(), 0);
}

}  // namespace

namespace {

TEST(ChartRows, AHundredThousandRowsBecomeOnePointEachWithAtMostFiftyLabels)
{
    ScriptedPrompts prompts;
    TXReport report;
    TXRInfo info;
    for (int c = 0; c < 2; ++c) {
        TXRHeaderItem* item = info.Header->AddChild();
        item->Id = QStringLiteral("C%1").arg(c);
        item->Column()->ValueType = c == 1 ? 0 : 1;
    }
    // With both columns chosen in the report's info, the dialog can draw at once: the test clicks
    // OK without adding a series.
    info.ChartXIndex = 0;
    info.ChartYIndex = 1;
    report.SetInfo(info);
    ASSERT_TRUE(report.AddStart());
    for (int r = 0; r < 100000; ++r) {
        report.Columns->Items(0)->Cell.Text = QStringLiteral("Объект %1").arg(r);
        // The values run from 0 to 99 and repeat, so rows with equal values must still get a point
        // each.
        report.Columns->Items(1)->Cell.Text = QString::number(r % 100);
        report.AddRow();
    }
    report.AddEnd();
    TSettingsChart dlg(nullptr, report);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Both counters start at 0, so the checks fail if the chart window never opens.
    int points = 0;
    int labels = 0;
    WhenModal<TDiagram>([&](TDiagram* d) {
        const auto series = d->Chart()->series();
        if (!series.isEmpty()) points = int(static_cast<QLineSeries*>(series[0])->count());
        if (auto* axis = qobject_cast<QCategoryAxis*>(d->Chart()->axes(Qt::Horizontal).value(0))) labels = axis->count();
        d->reject();
    });
    Click(&dlg, "BtnOK");
    EXPECT_EQ(points, 100000);
    EXPECT_GT(labels, 0);
    // Only the labels are thinned out: 50 labels for 100000 rows is one for every 2000 rows on
    // average, while each row keeps its point.
    EXPECT_LE(labels, 50);
}

}  // namespace
