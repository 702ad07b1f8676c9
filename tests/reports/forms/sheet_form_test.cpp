// The spreadsheet window on the offscreen platform, driven through its menus, dialogs and
// view: a workbook edited, saved under a new name and read back, opened over changes, a sheet
// added and deleted, the close question, the page, alignment and cell format dialogs, the
// printout to PDF with its page header, the cell writers and the writing of a table grid.

#include "common/mvalue.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/sheet/cell_text.h"
#include "platform/sheet/forms/sheet_print.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"
#include "reports/forms/sheet_form.h"
#include "reports/forms/sheet_form_messages.h"
#include "support/memory_data_set.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/forms/db_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Drives a TfrmSheet with synthetic mouse and key events and checks the workbook, the window
// state, the files on disk and the text of printed PDFs. Window tests mostly build a SheetWindow,
// queue the answers in its ScriptedPrompts and then act through Key or Pick, so an answer has to
// be queued before the action that asks for it. Dialogs that block their caller are handled by
// WhenModal, armed before the Pick that opens them. The print and font dialogs are replaced
// through static hooks on TfrmSheet, reset right after use. The export tests feed ExportGrid from
// data sets in memory, joined to a grid by GridFixture.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Pending events are processed first so that layout and painting are finished before the grab. The
// result of the save is not checked, so a picture that cannot be written does not fail a test.
void Shoot(QWidget& w, const char* name)
{
    const QString dir = QDir::temp().filePath("tramin-shots");
    QDir().mkpath(dir);
    QApplication::processEvents();
    w.grab().save(dir + '/' + name + ".png");
}

// Runs `drive` on the modal dialog of type D once it is up (the dialog is cancelled
// afterwards when still open); true when it came.
template <class D>
std::shared_ptr<bool> WhenModal(std::function<void(D&)> drive)
{
    // The flag is shared between the caller and the timer's lambda, so it stays valid whichever of
    // them goes first. The caller reads it after the dialog has closed; false means the dialog
    // never came up.
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The action that opens the dialog blocks in the dialog's own event loop, so the test cannot
    // go on after it. The timer keeps firing inside that loop and finds the dialog there. Ticks
    // with no active modal widget, with one of another type or with one not yet visible just wait
    // for the next.
    QObject::connect(timer, &QTimer::timeout, [timer, ran, drive] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        // Stopped before drive runs, because drive processes events itself and a further tick
        // would enter it a second time on the same dialog. The timer is deleted later since this
        // code is running in its own signal.
        timer->stop();
        timer->deleteLater();
        *ran = true;
        QApplication::processEvents();
        drive(*d);
        // A dialog that drive left open would keep its event loop running and the test would hang
        // in the call that opened it.
        if (d->isVisible()) d->reject();
    });
    timer->start();
    return ran;
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Keys typed one by one into the widget with the focus (or `target` first); letters outside
// Latin-1 go as texts of their own.
void TypeKeys(QWidget* target, const QString& text)
{
    for (const QChar ch : text) {
        QWidget* w = target ? target : QApplication::focusWidget();
        // The limit is 128, so only ASCII goes through keyClicks. Of "Стр. &P" the three Cyrillic
        // letters are sent as key events carrying their text, and the dot, blank, ampersand and P
        // are ordinary clicks.
        if (ch.unicode() < 128) QTest::keyClicks(w, QString(ch));
        else QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        // Only the first key goes to the given widget. When that key opens an editor which takes
        // the focus, the remaining keys have to follow the focus or they would miss the editor.
        target = nullptr;
        QApplication::processEvents();
    }
}
// Presses the real button, found by its object name, so the dialog's own checks run; calling
// accept() would bypass a refusal such as the one for an empty margin.
void Ok(QDialog& d) { Click(d.findChild<QPushButton*>(QStringLiteral("OkBtn"))); }

// The form is declared last and so is destroyed first, while the scripted prompts and the
// temporary folder it may still use exist.
struct SheetWindow {
    ScriptedPrompts prompts;
    TempFolder dir;
    TfrmSheet form;

    SheetWindow()
    {
        form.show();
        // Key events are sent to the application's focus widget, and there is none until the
        // window is active. The focus is then put on the view so the first key of a test lands in
        // the sheet.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.View().setFocus();
        QApplication::processEvents();
    }
    // The item of a menu picked with the mouse: the menu's title in the bar, then the item.
    void Pick(const char16_t* menuTitle, const char* handler)
    {
        auto* bar = form.findChild<QMenuBar*>(QStringLiteral("MainMenu"));
        QAction* title = nullptr;
        // The menu is found by its exact title. A failed ASSERT below leaves only Pick, not the
        // test that called it, so later failures in that test may merely follow from this one.
        for (QAction* a : bar->actions())
            if (a->text() == T(menuTitle)) title = a;
        ASSERT_NE(title, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        QMenu* menu = title->menu();
        ASSERT_NE(menu, nullptr);
        // The item has a place to be clicked only once the menu is up, so the click waits for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        QAction* item = form.Action(handler);
        ASSERT_NE(item, nullptr);
        // The handler runs inside this click. If it opens a modal dialog, Pick does not return
        // until the dialog closes, which is why WhenModal and the prompt answers have to be set
        // before Pick is called.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QApplication::processEvents();
        // The offscreen platform gives the window back its activation only when asked.
        if (form.isVisible()) {
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Without a focus widget the key goes to the view, so shortcuts such as Ctrl+S still start
        // from inside the window.
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : &form.View();
        QTest::keyClick(w, key, mods);
        QApplication::processEvents();
    }
    // Types an entry into the active cell and writes it with Return.
    void Type(const QString& text)
    {
        TypeKeys(&form.View(), text);
        Key(Qt::Key_Return);
    }
    void Go(int row, int column)
    {
        // Rows and columns count from 1 here and from 0 in the model: Go(2, 1) clicks the index
        // (1, 0), cell A2. The click uses the cell's rectangle in the viewport, so the cell has to
        // be scrolled into sight.
        const QModelIndex idx = form.Model().index(row - 1, column - 1);
        QTest::mouseClick(form.View().viewport(), Qt::LeftButton, {}, form.View().visualRect(idx).center());
        QApplication::processEvents();
    }
    // May be null for a cell the sheet does not hold, so callers check the pointer first, or
    // accept null as an empty cell.
    const TSheetCell* Cell(int row, int column) const { return form.Model().Sheet().Cell(row, column); }
};

// A workbook file with one sheet and a number in A1.
QString MakeBook(const QString& path, double value)
{
    TWorkbook book;
    book.AddSheet(QStringLiteral("Данные")).SetNumber(1, 1, value);
    WriteXlsx(book, path);
    return path;
}

// The stages lean on each other: the name given at the first save is what lets the second one go
// without a dialog, and the values typed at the start are what the printouts are searched for.
TEST(SheetForm, EditSaveUnderANewNameReadBackAndPrintToPdf)
{
    SheetWindow w;
    EXPECT_EQ(w.form.windowTitle(), T(SheetFormText::Caption));
    w.Go(1, 1);
    w.Type(QStringLiteral("12.5"));
    w.Go(2, 1);
    w.Type(QStringLiteral("Итого"));
    EXPECT_TRUE(w.form.Modified());
    ASSERT_NE(w.Cell(1, 1), nullptr);
    EXPECT_EQ(w.Cell(1, 1)->Kind(), TCellKind::Number);

    // Ctrl+S without a file name asks for one; the name gets its .xlsx.
    const QString chosen = w.dir.File(QStringLiteral("итог"));
    // The answer has no extension on purpose; the form must add it, so "итог" ends up as
    // "итог.xlsx" both on disk and in FileName.
    w.prompts.AnswerFile(chosen);
    w.Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(w.prompts.openFiles.size(), 1u);
    EXPECT_EQ(w.prompts.openFiles[0].Filter, T(SheetFormText::SaveFilter));
    EXPECT_TRUE(w.prompts.openFiles[0].Save);
    const QString saved = chosen + ".xlsx";
    EXPECT_EQ(w.form.FileName, saved);
    EXPECT_TRUE(w.form.HasFileName);
    EXPECT_FALSE(w.form.Modified());
    EXPECT_EQ(w.form.windowTitle(), T(SheetFormText::CaptionPrefix) + saved);
    // Read from the disk by the reader alone, so the check does not depend on what the form still
    // holds in memory.
    auto back = ReadXlsx(saved);
    EXPECT_DOUBLE_EQ(back->Sheet(0).Cell(1, 1)->Number(), 12.5);
    EXPECT_EQ(back->Sheet(0).Cell(2, 1)->Text(), QStringLiteral("Итого"));

    // A second save writes the same file without asking.
    w.Go(3, 1);
    w.Type(QStringLiteral("7"));
    w.Key(Qt::Key_S, Qt::ControlModifier);
    // The count stays at one because the book now has a file name; a second entry would mean the
    // dialog had come up again.
    EXPECT_EQ(w.prompts.openFiles.size(), 1u);
    EXPECT_DOUBLE_EQ(ReadXlsx(saved)->Sheet(0).Cell(3, 1)->Number(), 7);

    // The page header with the page number, and the print dialog answered with a PDF file.
    w.form.Model().Sheet().PageSetup().Header = QStringLiteral("Ведомость, лист &P из &N");
    w.form.Model().Sheet().PageSetup().GridLines = true;
    TSheetCellFormat framed;
    framed.Fill = true;
    framed.Top = framed.Bottom = framed.Left = framed.Right = 2;
    // Puts a filled cell with a frame into B1. The whole-sheet printout covers it, and it is the
    // one cell the selection printout below has to contain.
    w.form.WriteText(1, 2, QStringLiteral("Заголовок"), &framed);
    const QString pdf = w.dir.File(QStringLiteral("лист.pdf"));
    bool asked = false;
    // Stands in for the print dialog: it turns the printer to a PDF file, says whether only the
    // selection is wanted, and returns true as the dialog's OK would.
    TfrmSheet::PrintDialog() = [&](QWidget*, QPrinter& printer, bool& selection) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        selection = false;
        return true;
    };
    w.Pick(SheetFormText::MenuFile, "N5Click");
    // The hook is static and holds references to this test's local variables. Left in place, a
    // later print would call it after those variables are gone.
    TfrmSheet::PrintDialog() = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Ведомость, лист 1 из 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Итого")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.5")));
    // The selection alone.
    w.Go(1, 2);
    int printed = 0;
    TfrmSheet::PrintDialog() = [&](QWidget*, QPrinter& printer, bool& selection) {
        ++printed;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The same file is written again, so the missing "Итого" below shows that the second
        // printout replaced the first and held B1 alone.
        printer.setOutputFileName(pdf);
        selection = true;
        return true;
    };
    w.Key(Qt::Key_P, Qt::ControlModifier);
    TfrmSheet::PrintDialog() = nullptr;
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(w.form.View().SelectionText(), QStringLiteral("B1"));
    const QString selected = PdfText(pdf);
    EXPECT_TRUE(selected.contains(QStringLiteral("Заголовок"))) << selected.toStdString();
    EXPECT_FALSE(selected.contains(QStringLiteral("Итого"))) << selected.toStdString();
    Shoot(w.form, "sheet_form");
    // QFile::copy refuses to write over an existing file, so the picture of an earlier run has to
    // go first.
    QFile::remove(QDir::temp().filePath("tramin-shots/sheet_print.pdf"));
    QFile::copy(pdf, QDir::temp().filePath("tramin-shots/sheet_print.pdf"));
    EXPECT_TRUE(w.prompts.AllAnswered());
}

TEST(SheetForm, PrintAreaSelectionAndPagesDownTheColumnsFirst)
{
    TWorkbook book;
    TWorksheet& s = book.AddSheet(QStringLiteral("Л"));
    for (int r = 1; r <= 120; ++r)
        for (int c = 1; c <= 20; ++c) s.SetNumber(r, c, r * 100 + c);
    // A4 portrait: 120 rows of 15 points do not fit one page, nor 20 columns of 48 points.
    const auto pages = LaySheetPages(s, {}, 595, 842);
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages[0].FirstRow, 1);
    EXPECT_EQ(pages[0].FirstColumn, 1);
    EXPECT_EQ(pages[1].FirstColumn, 1);  // down first
    // The second page starts at the row after the last of the first, so no row is lost or printed
    // twice between them.
    EXPECT_EQ(pages[1].FirstRow, pages[0].LastRow + 1);
    // The break stands before row 10, so the first page now ends with row 9 although more rows
    // would fit.
    s.InsertPageBreak(10);
    EXPECT_EQ(LaySheetPages(s, {}, 595, 842)[0].LastRow, 9);
    // The range is first row, first column, last row, last column. B2:C3 fits one page, and the
    // break at row 10 lies outside it and adds none.
    s.SetPrintArea({2, 2, 3, 3});
    const auto area = LaySheetPages(s, {}, 595, 842);
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0].FirstRow, 2);
    EXPECT_EQ(area[0].LastColumn, 3);
    // A sheet without cells gives no pages at all, rather than one blank page.
    EXPECT_TRUE(LaySheetPages(book.AddSheet(QStringLiteral("Пусто")), {}, 595, 842).empty());

    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"Стр. &P", "Стр. 3"},
        {"&P/&N", "3/7"},
        {"&\"Arial,Bold\"&12Отчет", "Отчет"},
        {"A && B", "A & B"},
    };
    // Page 3 of 7 is put into each pattern. Font and size codes vanish from the text, so &12
    // before "Отчет" leaves no digits behind, and a doubled ampersand prints as one.
    for (const Case& c : cases) EXPECT_EQ(SheetHeaderText(QString::fromUtf8(c.text), 3, 7), QString::fromUtf8(c.printed));
}

// What the printed page shows of a cell is what the office program prints: a number or date
// too wide for its column as "#", never cut into another believable figure; a merged range as
// one cell, its wrapped text whole; the header's three sections where they stand.
TEST(SheetForm, PrintShowsWideNumbersAsHashesMergesWholeAndHeaderSections)
{
    TWorkbook book;
    TWorksheet& s = book.AddSheet(QStringLiteral("Печать"));
    // AddStyle returns a number by which cells refer to the style. The lambda is called on the
    // spot, only to fill the style in one expression.
    const int date = book.AddStyle([] {
        TCellStyle st;
        st.NumberFormat = QStringLiteral("dd.mm.yyyy");
        st.HorzAlign = HAlignRight;
        return st;
    }());
    const int wrapped = book.AddStyle([] {
        TCellStyle st;
        st.WordWrap = true;
        st.VertAlign = VAlignTop;
        return st;
    }());
    // Four characters are too narrow for "15.03.2019" and for 1234567.89 but enough for 7, so the
    // same column shows both outcomes.
    s.SetColumnWidth(1, 4);
    s.SetStyle(1, 1, date);
    s.SetDate(1, 1, EncodeDate(2019, 3, 15));
    s.SetNumber(2, 1, 1234567.89);
    s.SetNumber(3, 1, 7);
    s.SetStyle(5, 2, wrapped);
    s.SetText(5, 2, QStringLiteral("первая вторая третья четвертая"));
    // Rows 5 to 7 and columns 2 to 3 become one cell, which gives the wrapped text three rows to
    // stand in; in the single cell B5 its four words would not have that room.
    s.MergeCells(TSheetRange{5, 2, 7, 3});
    s.PageSetup().Header = QStringLiteral("&Lслева&Cпосередине&Rсправа");
    TempFolder dir;
    const QString pdf = dir.File(QStringLiteral("печать.pdf"));
    {
        // The printer lives in a block of its own, so it is destroyed before the PDF is read
        // below.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_EQ(PrintWorksheet(s, {}, printer), 1);
    }
    const QString text = PdfText(pdf);
    // These are the pieces a clipped value would leave: a right-aligned date loses its left digits
    // and reads "5.03.2019", and "4567" is the middle of 1234567.89. Neither may reach the page;
    // the hashes must.
    EXPECT_FALSE(text.contains(QStringLiteral("5.03.2019"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(".03."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("4567"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("##"))) << text.toStdString();
    // The word boundaries ask for a 7 standing alone, so a 7 inside a longer number does not
    // count.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b7\\b")).match(text).hasMatch()) << text.toStdString();
    for (const char* word : {"первая", "вторая", "третья", "четвертая"}) EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << text.toStdString();
    // value(0) gives an empty string when no line matches; the searches below then return -1 and
    // the check fails with a message instead of reading past the list.
    const QString header = text.split(u'\n').filter(QStringLiteral("слева")).value(0);
    const qsizetype left = header.indexOf(QStringLiteral("слева")), middle = header.indexOf(QStringLiteral("посередине")),
                    right = header.indexOf(QStringLiteral("справа"));
    // The sections must be spread over the line, not merely in order. "слева" has 5 letters, so
    // left + 10 asks for a gap of more than 5 characters; "посередине" has 10, so middle + 12 asks
    // for more than 2.
    EXPECT_TRUE(left >= 0 && middle > left + 10 && right > middle + 12) << header.toStdString();
    QFile::remove(QDir::temp().filePath("tramin-shots/sheet_print_fit.pdf"));
    QFile::copy(pdf, QDir::temp().filePath("tramin-shots/sheet_print_fit.pdf"));
}

TEST(SheetForm, OpenOverChangesAsksAndAnUnreadableFileKeepsTheBook)
{
    SheetWindow w;
    const QString other = MakeBook(w.dir.File(QStringLiteral("другая.xlsx")), 42);
    w.Go(1, 1);
    w.Type(QStringLiteral("5"));

    // Cancel keeps everything; "no" discards the changes and reads the file.
    w.prompts.Answer(mrCancel, T(SheetFormText::AskSaveNew));
    w.Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(w.form.Modified());
    // Cancel has to stop before the file dialog, so none is recorded.
    EXPECT_TRUE(w.prompts.openFiles.empty());
    // The change is still unsaved after Cancel, so the question comes again. The answers are
    // queued in the order of the prompts: the question first, then the file.
    w.prompts.Answer(mrNo, T(SheetFormText::AskSaveNew)).AnswerFile(other);
    w.Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(w.prompts.AllAnswered());
    EXPECT_TRUE(w.prompts.Captions().contains(T(SheetFormText::OpenCaption)));
    EXPECT_EQ(w.prompts.openFiles.back().Filter, T(SheetFormText::OpenFilter));
    EXPECT_FALSE(w.form.Modified());
    EXPECT_EQ(w.form.FileName, other);
    EXPECT_EQ(w.form.windowTitle(), T(SheetFormText::CaptionPrefix) + other);
    EXPECT_DOUBLE_EQ(w.Cell(1, 1)->Number(), 42);
    EXPECT_TRUE(w.form.View().ShowEditBar());
    EXPECT_EQ(w.form.findChild<QTabBar*>(QStringLiteral("SheetTabs"))->tabText(0), QStringLiteral("Данные"));

    // A damaged file: the reader's message, the book as it was.
    const QString bad = w.dir.File(QStringLiteral("битая.xlsx"));
    // Plain text under an .xlsx name: the file exists and can be opened, but it is no workbook. It
    // is closed before the form reads it so that the text has reached the disk.
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    w.Go(2, 2);
    w.Type(QStringLiteral("8"));
    // The book has a file name by now, so the question is the one for a changed book, not for a
    // new one. Three prompts follow each other: the question, the file dialog and the error
    // message, which names the damaged file.
    w.prompts.Answer(mrNo, T(SheetFormText::AskSaveChanged)).AnswerFile(bad).Answer(mrOk, bad);
    w.Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(w.prompts.AllAnswered());
    EXPECT_EQ(w.prompts.shown().back().kind, TMsgKind::Error);
    EXPECT_EQ(w.form.FileName, other);
    // The user had already answered "no" to saving, yet the edit survives: the old book may be
    // dropped only after the new one has been read.
    EXPECT_DOUBLE_EQ(w.Cell(2, 2)->Number(), 8);
    EXPECT_TRUE(w.form.Modified());

    // The open dialog cancelled: nothing changes.
    w.prompts.Answer(mrNo).AnswerFile(QString());
    w.Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.Cell(2, 2)->Number(), 8);
}

TEST(SheetForm, AnXlsBookIsSavedAsXlsxBesideItNeverOverIt)
{
    SheetWindow w;
    const QString xls = w.dir.File(QStringLiteral("три.xls"));
    // The test works on a copy, so the shared sample file is not touched by the save.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAMIN_SOURCE_DIR "/tests/platform/sheet/data/three_sheets.xls"), xls));
    const QByteArray before = [&] {
        QFile f(xls);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    w.prompts.AnswerFile(xls);
    w.Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w.form.FileName, xls);
    EXPECT_EQ(w.form.Workbook().SheetCount(), 3);
    w.Go(5, 5);
    w.Type(QStringLiteral("1"));
    // "Сохранить" goes through the save dialog, offering the same name ending .xlsx.
    w.prompts.AnswerFile(xls);
    w.Pick(SheetFormText::MenuFile, "N25Click");
    ASSERT_EQ(w.prompts.openFiles.size(), 2u);
    EXPECT_EQ(w.prompts.openFiles[1].FileName, xls + "x");
    EXPECT_EQ(w.form.FileName, xls + "x");
    EXPECT_EQ(ReadXlsx(xls + "x")->SheetCount(), 3);
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte for byte the same as before opening, so neither the reading nor the save has touched
    // the old file.
    EXPECT_EQ(f.readAll(), before);
}

// A book the office program wrote with a comment, a hyperlink, a data check and a defined name:
// saving it over its own file first says what it would lose; "Нет" goes on to another name.
TEST(SheetForm, ABookWithWhatTheProgramDoesNotKeepIsNotSavedOverItUnasked)
{
    SheetWindow w;
    const QString file = w.dir.File(QStringLiteral("чужая.xlsx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAMIN_SOURCE_DIR "/tests/platform/sheet/data/peer_features.xlsx"), file));
    // QFile::copy carries the permissions over. A sample checked out read-only would give a
    // read-only copy, and the save tested below would fail for that reason alone.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const auto bytes = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = bytes();
    w.prompts.AnswerFile(file);
    w.Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w.form.FileName, file);
    w.Go(3, 1);
    w.Type(QStringLiteral("1"));
    // "Нет" leads to the save dialog for another name, and the empty answer cancels that too, so
    // nothing is written and the book stays changed.
    w.prompts.Answer(mrNo, QStringLiteral("гиперссылки")).AnswerFile(QString());
    w.Key(Qt::Key_S, Qt::ControlModifier);
    const QStringList texts = w.prompts.Texts();
    ASSERT_GE(texts.size(), 2);
    // The save dialog is recorded after the question, so the question is the last entry but one.
    EXPECT_EQ(texts[texts.size() - 2],
              QStringLiteral("Файл %1 содержит то, что программа не сохраняет: примечания, проверка данных, гиперссылки, имена "
                             "диапазонов. Записанный заново, он потеряет это. Записать книгу в этот файл?")
                  .arg(QDir::toNativeSeparators(file)));
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(w.form.Modified());
    // "Да" writes it; from then on the file holds only what the book does.
    w.prompts.Answer(mrYes, QStringLiteral("гиперссылки"));
    w.Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.form.Modified());
    // After the write the file no longer holds anything the program cannot keep, so reading it
    // again lists nothing and a further save would have nothing to warn about.
    EXPECT_TRUE(ReadXlsx(file)->Unkept().isEmpty());
    EXPECT_EQ(ReadXlsx(file)->Sheet(0).Cell(3, 1)->Number(), 1);
}

// A number that is none (a NaN or an infinity from a data set) is written as an empty cell and
// the window says which cells, after the book is written.
TEST(SheetForm, CellsWithoutANumberAreNamedAfterTheWrite)
{
    SheetWindow w;
    // The values go straight into the sheet because a NaN or an infinity cannot be typed as an
    // entry; Refresh then brings the form up to date with the changed workbook.
    TWorksheet& s = w.form.Workbook().Sheet(0);
    s.SetNumber(1, 1, 12.5);
    s.SetNumber(2, 1, std::nan(""));
    s.SetNumber(2, 2, -HUGE_VAL);
    w.form.Refresh();
    const QString file = w.dir.File(QStringLiteral("числа.xlsx"));
    w.prompts.Answer(mrOk, QStringLiteral("пустыми"));
    // The save counts as done although two cells were blanked: the message informs and does not
    // turn the result into a failure.
    ASSERT_TRUE(w.form.SaveTo(file));
    const QStringList texts = w.prompts.Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], QStringLiteral("Значения ячеек, не являющиеся числом (бесконечность или NaN), записаны в книгу пустыми: "
                                       "Страница 1!A2, Страница 1!B2"));
    const auto back = ReadXlsx(file);
    EXPECT_EQ(back->Sheet(0).Cell(1, 1)->Number(), 12.5);
    // Either form of emptiness will do: the cell may be missing from the file or be there without
    // a value.
    EXPECT_TRUE(!back->Sheet(0).Cell(2, 1) || back->Sheet(0).Cell(2, 1)->IsEmpty());
}

TEST(SheetForm, SheetsAreAddedAndDeletedAfterTheQuestion)
{
    SheetWindow w;
    auto* tabs = w.form.findChild<QTabBar*>(QStringLiteral("SheetTabs"));
    // The only sheet is refused without a question.
    w.prompts.Answer(mrOk, T(SheetFormText::LastSheet));
    w.Pick(SheetFormText::MenuEdit, "miDelSheetClick");
    EXPECT_TRUE(w.prompts.AllAnswered());
    // One prompt was scripted and it came as an error, so the last sheet is refused outright and
    // the delete question is not asked.
    EXPECT_EQ(w.prompts.shown().back().kind, TMsgKind::Error);
    EXPECT_EQ(w.form.Workbook().SheetCount(), 1);

    w.Pick(SheetFormText::MenuEdit, "miAddSheetClick");
    ASSERT_EQ(w.form.Workbook().SheetCount(), 2);
    EXPECT_EQ(w.form.Model().SheetIndex(), 1);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    const QString name = w.form.Workbook().Sheet(1).Name();
    EXPECT_EQ(name, QStringLiteral("Страница 2"));

    struct Case {
        int answer;
        int sheetsAfter;
    } cases[] = {{mrNo, 2}, {mrYes, 1}};
    // The order matters: "no" has to leave both sheets in place for "yes" to have a second one to
    // delete.
    for (const Case& c : cases) {
        w.prompts.Answer(c.answer);
        w.Pick(SheetFormText::MenuEdit, "miDelSheetClick");
        const auto& asked = w.prompts.shown().back();
        EXPECT_EQ(asked.caption, T(SheetFormText::Attention));
        EXPECT_EQ(asked.text, QStringLiteral("Удалить страницу \"Страница 2\" ?"));
        EXPECT_EQ(asked.buttons, mbYes | mbNo);
        EXPECT_EQ(w.form.Workbook().SheetCount(), c.sheetsAfter);
        EXPECT_EQ(tabs->count(), c.sheetsAfter);
    }
    EXPECT_EQ(w.form.Workbook().Sheet(0).Name(), QStringLiteral("Страница 1"));
    // Switching by the tabs.
    w.Pick(SheetFormText::MenuEdit, "miAddSheetClick");
    // The added sheet is the current one, so clicking the first tab is a real switch from index 1
    // to 0.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(w.form.Model().SheetIndex(), 0);
}

TEST(SheetForm, ClosingAsksAndAFailedSaveKeepsTheWindow)
{
    struct Case {
        const char* what;
        int answer;
        const char* fileName;  // answered to the save dialog; null: none asked
        bool closed;
        bool written;
    } cases[] = {
        {"cancel", mrCancel, nullptr, false, false},
        {"no", mrNo, nullptr, true, false},
        {"yes", mrYes, "книга", true, true},
        {"yes, dialog cancelled", mrYes, "", false, false},
        {"yes, folder missing", mrYes, "нет/книга", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own window and folder, so neither a closed form nor a file written by
        // one case can affect the next.
        SheetWindow w;
        w.Go(1, 1);
        w.Type(QStringLiteral("3"));
        w.prompts.Answer(c.answer, T(SheetFormText::AskSaveNew));
        QString target;
        if (c.fileName) {
            // An empty name stays empty, meaning a cancelled dialog; any other is placed in the
            // temporary folder. "нет/книга" then points into a folder that does not exist, so the
            // save has to fail.
            target = QString::fromUtf8(c.fileName).isEmpty() ? QString() : w.dir.File(QString::fromUtf8(c.fileName));
            w.prompts.AnswerFile(target);
            // The full path contains a slash in any case, so it is the slash in the case's own
            // name that marks the missing folder. That case shows an error message as well, which
            // needs one more answer.
            if (target.contains(u'/') && QString::fromUtf8(c.fileName).contains(u'/')) w.prompts.Answer(mrOk);
        }
        w.Key(Qt::Key_Escape);
        EXPECT_TRUE(w.prompts.AllAnswered());
        EXPECT_EQ(w.prompts.shown().front().caption, T(SheetFormText::CloseCaption));
        EXPECT_EQ(w.form.isVisible(), !c.closed);
        EXPECT_EQ(QFile::exists(target + ".xlsx"), c.written);
        // "No" closes the window but writes nothing, so the book still counts as changed there;
        // only the case that wrote the file clears the flag.
        EXPECT_EQ(w.form.Modified(), !c.written);
    }
    // Unchanged: closes without a question.
    SheetWindow w;
    w.form.close();
    EXPECT_FALSE(w.form.isVisible());
    EXPECT_TRUE(w.prompts.shown().empty());
}

TEST(SheetForm, ThePageDialogRoundTripsTheSetUpAndRefusesATextMargin)
{
    SheetWindow w;
    // A reference to the sheet's own settings: what is set here must appear in the dialog, and
    // what OK stores is read back through it below.
    TPageSetup& page = w.form.Model().Sheet().PageSetup();
    page.Header = QStringLiteral("&P");
    page.LeftMargin = 0.5;
    page.GridLines = true;
    page.Landscape = true;
    page.ColumnHeadings = true;
    w.Go(2, 2);
    // Extends the selection from B2 to the model index (3, 3), which is D4. This becomes the print
    // area {2, 2, 4, 4} once OnlySelect is confirmed.
    QTest::mouseClick(w.form.View().viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      w.form.View().visualRect(w.form.Model().index(3, 3)).center());
    auto ran = WhenModal<TfrmPage>([&](TfrmPage& d) {
        EXPECT_EQ(d.windowTitle(), T(SheetFormText::PageCaption));
        EXPECT_EQ(d.edHeader->text(), QStringLiteral("&P"));
        EXPECT_EQ(d.edLeft->text(), QStringLiteral("0.5"));
        EXPECT_EQ(d.edTop->text(), QStringLiteral("1"));
        EXPECT_TRUE(d.GridLines->isChecked());
        EXPECT_TRUE(d.Landscape->isChecked());
        EXPECT_TRUE(d.ColHeaders->isChecked());
        EXPECT_FALSE(d.RowHeaders->isChecked());
        Shoot(d, "sheet_page_dialog");
        // Letters do not go into a margin.
        d.edRight->setFocus();
        // The whole text is selected first, so any accepted letter would have replaced it. The
        // unchanged 0.75 shows that the letters were refused.
        QTest::keyClick(d.edRight, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.edRight, QStringLiteral("abc"));
        EXPECT_EQ(d.edRight->text(), QStringLiteral("0.75"));
        QTest::keyClick(d.edRight, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.edRight, Qt::Key_Backspace);
        EXPECT_EQ(d.edRight->text(), QString());
        // OK with an empty margin is refused with a message.
        w.prompts.Answer(mrOk, T(SheetFormText::BadMargin));
        // Refused: the message takes the queued answer and the dialog stays open, so the same
        // dialog can be corrected and confirmed below.
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClicks(d.edRight, QStringLiteral("0.25"));
        d.edFooter->setFocus();
        TypeKeys(d.edFooter, QStringLiteral("Стр. &P"));
        Click(d.HCenter);
        Click(d.BW);
        Click(d.Portrait);
        Click(d.OnlySelect);
        Ok(d);
    });
    w.Pick(SheetFormText::MenuFile, "N6Click");
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(w.prompts.AllAnswered());
    EXPECT_EQ(page.Footer, QStringLiteral("Стр. &P"));
    EXPECT_DOUBLE_EQ(page.RightMargin, 0.25);
    EXPECT_DOUBLE_EQ(page.LeftMargin, 0.5);
    EXPECT_TRUE(page.CenterHorizontally);
    EXPECT_TRUE(page.BlackAndWhite);
    EXPECT_FALSE(page.Landscape);
    EXPECT_TRUE(page.GridLines);
    EXPECT_EQ(w.form.Model().Sheet().PrintArea(), (TSheetRange{2, 2, 4, 4}));
    EXPECT_TRUE(w.form.Modified());

    // Cancel stores nothing.
    auto cancelled = WhenModal<TfrmPage>([&](TfrmPage& d) {
        Click(d.GridLines);
        d.reject();
    });
    w.Pick(SheetFormText::MenuFile, "N6Click");
    EXPECT_TRUE(*cancelled);
    // The click had cleared the box in the dialog, so a value still true shows that edits reach
    // the sheet only through OK.
    EXPECT_TRUE(page.GridLines);
}

TEST(SheetForm, AlignmentFormatsAndFontGoToTheSelection)
{
    SheetWindow w;
    w.Go(1, 1);
    w.Type(QStringLiteral("1234.5"));
    // Selects A1 again, so the dialogs below act on it wherever Return has left the active cell.
    w.Go(1, 1);
    // Looks the style up afresh at each call, because formatting may give the cell another style
    // and a copy kept from before would be out of date.
    auto style = [&] { return w.form.Model().CellStyle(1, 1); };

    auto ran = WhenModal<TfrmAlign>([&](TfrmAlign& d) {
        EXPECT_EQ(d.windowTitle(), T(SheetFormText::AlignCaption));
        EXPECT_TRUE(d.HA[0]->isChecked());
        EXPECT_TRUE(d.VA[1]->isChecked());
        Shoot(d, "sheet_align_dialog");
        Click(d.HA[3]);
        Click(d.VA[2]);
        Click(d.Wrap);
        Ok(d);
    });
    w.Pick(SheetFormText::MenuFormat, "N17Click");
    EXPECT_TRUE(*ran);
    EXPECT_EQ(style().HorzAlign, HAlignRight);
    EXPECT_EQ(style().VertAlign, VAlignBottom);
    EXPECT_TRUE(style().WordWrap);

    // The list of the format dialog comes from the default content.
    ASSERT_EQ(SheetFormatList().size(), 7);
    EXPECT_EQ(SheetFormatList()[4], QStringLiteral("dd.mm.yyyy \"года\""));
    auto chosen = WhenModal<TfrmFormat>([&](TfrmFormat& d) {
        EXPECT_EQ(d.windowTitle(), T(SheetFormText::FormatCaption));
        EXPECT_EQ(d.cbFormat->count(), 7);
        EXPECT_EQ(d.cbFormat->currentText(), QStringLiteral("0.00"));
        Shoot(d, "sheet_format_dialog");
        // The old format is selected so that the typed one replaces it instead of being added to
        // it.
        d.cbFormat->lineEdit()->selectAll();
        QTest::keyClicks(d.cbFormat->lineEdit(), QStringLiteral("0.000"));
        Ok(d);
    });
    w.Pick(SheetFormText::MenuFormat, "N23Click");
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(style().NumberFormat, QStringLiteral("0.000"));
    // The look changes and the value does not: 1234.5 under "0.000" is shown as 1234.500.
    EXPECT_EQ(w.form.Model().Text(1, 1), QStringLiteral("1234.500"));

    struct Case {
        const char* handler;
        const char16_t* format;
    } cases[] = {
        {"N24Click", SheetNumberFormat::Integer}, {"N19Click", SheetNumberFormat::Fixed},
        {"N20Click", SheetNumberFormat::Percent}, {"N21Click", SheetNumberFormat::Currency},
        {"N22Click", SheetNumberFormat::Date},    {"N18Click", SheetNumberFormat::Standard},
    };
    // Each command replaces the format left by the one before, so a command that did nothing would
    // be caught by the previous case's format.
    for (const Case& c : cases) {
        w.Pick(SheetFormText::MenuFormat, c.handler);
        EXPECT_EQ(style().NumberFormat, T(c.format)) << c.handler;
    }
    EXPECT_EQ(T(SheetNumberFormat::Date), QStringLiteral("dd.mm.yy"));

    // Changes the font it is handed and returns true for OK, so the form applies it to the
    // selection without a real dialog.
    TfrmSheet::FontDialog() = [](QWidget*, QFont& font) {
        font.setFamily(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(14);
        font.setBold(true);
        return true;
    };
    w.Pick(SheetFormText::MenuFormat, "N15Click");
    TfrmSheet::FontDialog() = nullptr;
    EXPECT_EQ(style().Font.Name, QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(style().Font.Size, 14);
    EXPECT_TRUE(style().Font.Bold);

    // A whole column formats the cells in use, not a million of them.
    w.form.View().SetSelectionText(QStringLiteral("A:A"));
    // The selection does run to the last possible row; the small cell count below shows that
    // formatting it creates no cells for the unused ones.
    ASSERT_EQ(w.form.View().SelectedRanges().front().LastRow, SheetMaxRows);
    w.Pick(SheetFormText::MenuFormat, "N24Click");
    EXPECT_EQ(style().NumberFormat, T(SheetNumberFormat::Integer));
    EXPECT_LT(w.form.Model().Sheet().CellCount(), 10);
    w.Go(1, 1);

    // Clear takes the value and the look.
    w.Pick(SheetFormText::MenuEdit, "N13Click");
    EXPECT_TRUE(w.Cell(1, 1) == nullptr || w.Cell(1, 1)->IsEmpty());
}

TEST(SheetForm, TheCellWritersKeepWholeTextsAndWriteTypedValues)
{
    ScriptedPrompts prompts;
    TfrmSheet form;
    const QString longText(300, u'ж');
    // The writers return the text they wrote, so a text cut short would show both in the result
    // and in the cell.
    EXPECT_EQ(form.WriteText(1, 1, longText), longText);
    EXPECT_EQ(form.Model().Sheet().Cell(1, 1)->Text().size(), 300);
    EXPECT_EQ(form.WriteEntry(1, 2, longText), longText);
    // The interpreting entry and the literal text.
    EXPECT_EQ(form.WriteEntry(2, 1, QStringLiteral("12.5")), QStringLiteral("12.5"));
    EXPECT_EQ(form.Model().Sheet().Cell(2, 1)->Kind(), TCellKind::Number);
    // WriteText does not interpret its input, so the leading zeros of a code survive; WriteEntry
    // above turned "12.5" into a number.
    form.WriteText(2, 2, QStringLiteral("007"));
    EXPECT_EQ(form.Model().Sheet().Cell(2, 2)->Kind(), TCellKind::Text);
    // An empty text leaves the cell.
    form.WriteText(2, 2, QString());
    EXPECT_EQ(form.Model().Sheet().Cell(2, 2)->Text(), QStringLiteral("007"));
    EXPECT_TRUE(form.Modified());
    // A run of writes between BeginUpdate and EndUpdate reaches the view at the end.
    form.SetModified(false);
    form.BeginUpdate();
    for (int r = 1; r <= 500; ++r) form.WriteText(r, 5, QStringLiteral("строка"));
    EXPECT_FALSE(form.Modified());
    // The sheet already holds the 500 rows, but the model has not been told of them until
    // EndUpdate, so its row count still lags behind.
    EXPECT_LT(form.Model().rowCount(), 500);
    form.EndUpdate();
    EXPECT_TRUE(form.Modified());
    EXPECT_GE(form.Model().rowCount(), 500);

    // The type of the value picks the kind and format of the cell: the text "12" stays text, and a
    // logical value becomes the word "Да", not a logical cell as in a grid export. Day 46022
    // counted from 30.12.1899 is 31.12.2025.
    struct Case {
        const char* what;
        TMValue value;
        TCellKind kind;
        const char* shown;
        const char16_t* format;
    } cases[] = {
        {"number", TMValue(1234.5), TCellKind::Number, "1 234.50", SheetNumberFormat::Decimal},
        {"integer", TMValue(42), TCellKind::Number, "42", SheetNumberFormat::Integer},
        {"date", TMValue(TDateTime(46022)), TCellKind::Date, "31.12.2025", SheetNumberFormat::DateValue},
        {"text", TMValue(QStringLiteral("12")), TCellKind::Text, "12", u""},
        {"logical", TMValue(true), TCellKind::Text, "Да", u""},
        {"empty", TMValue(), TCellKind::Empty, "", u""},
    };
    // The cases go down column A from row 10, clear of the cells written above.
    int row = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSheetCellFormat f;
        f.HorzAlign = HAlignCenter;
        f.Fill = true;
        f.Top = 2;
        f.Left = 1;
        form.WriteValue(row, 1, &f, c.value);
        const TSheetCell* cell = form.Model().Sheet().Cell(row, 1);
        // Even an empty value leaves a cell behind, since it has to carry the fill and the frame.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Kind(), c.kind);
        EXPECT_EQ(form.Model().Text(row, 1), QString::fromUtf8(c.shown));
        const TCellStyle& s = form.Model().CellStyle(row, 1);
        EXPECT_EQ(s.NumberFormat, T(c.format));
        EXPECT_EQ(s.HorzAlign, HAlignCenter);
        // Fill sets the solid pattern with its colours, and only the given sides get a line:
        // Bottom was left out and stays 0.
        EXPECT_EQ(s.Pattern, 1);
        EXPECT_EQ(s.PatternColor, 0xFFFFC8u);
        EXPECT_EQ(s.BackgroundColor, 0xFFFFFFu);
        EXPECT_EQ(s.Top.Style, 2);
        EXPECT_EQ(s.Left.Style, 1);
        EXPECT_EQ(s.Bottom.Style, 0);
        ++row;
    }
}

// Rows in memory whose reading fails at a given row, as a broken connection would.
class FailingDataSet final : public TDataSet {
public:
    // Rows before failAt are delivered and reading the next one throws, so failAt is also the
    // number of rows a reader can get.
    FailingDataSet(std::vector<std::vector<QVariant>> rows, size_t failAt) : rows_(std::move(rows)), failAt_(failAt) {}

protected:
    // Every opening builds a new store that starts at the first row. The column count comes from
    // the field definitions, so these have to be in place before Open.
    std::shared_ptr<TRowStore> OpenCursor() override
    {
        struct Store final : TRowStore {
            // The store copies the rows and does not point into the data set, so it can outlive
            // it.
            Store(int columns, const std::vector<std::vector<QVariant>>& rows, size_t failAt) : rows_(rows), failAt_(failAt)
            {
                SetColumns(columns);
            }
            bool FetchOne() override
            {
                // Checked before the end of the rows, so a failAt equal to their number throws too
                // instead of ending normally.
                if (next_ == failAt_) throw Exception(QStringLiteral("Связь с сервером потеряна"));
                if (next_ >= rows_.size()) {
                    SetComplete();
                    return false;
                }
                // The new row is filled before it is added. It has one place per defined field, so
                // a source row must not be longer than the field list.
                QVariant* row = NewRow();
                for (size_t c = 0; c < rows_[next_].size(); ++c) row[c] = rows_[next_][c];
                AddRow(row);
                ++next_;
                return true;
            }
            std::vector<std::vector<QVariant>> rows_;
            size_t failAt_;
            size_t next_ = 0;
        };
        return std::make_shared<Store>(FieldDefs().Count(), rows_, failAt_);
    }
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}

private:
    std::vector<std::vector<QVariant>> rows_;
    size_t failAt_;
};

// The order of the fields is the order of the values in SampleRows; the two have to be changed
// together.
void DefineFields(TDataSet& ds)
{
    TFieldDefs& defs = ds.FieldDefs();
    defs.Add(QStringLiteral("CODE"), ftString, 10);
    defs.Add(QStringLiteral("SKIP"), ftString, 10);
    defs.Add(QStringLiteral("SUMMA"), ftFloat);
    defs.Add(QStringLiteral("D"), ftDate);
    defs.Add(QStringLiteral("OK"), ftBoolean);
}

// The codes look like a number or a formula but must stay text. The empty sum, date and logical
// value test blanks in typed columns.
std::vector<std::vector<QVariant>> SampleRows()
{
    return {
        {QStringLiteral("007"), QStringLiteral("x"), 1500.25, QDate(2026, 3, 1), true},
        {QStringLiteral("=1+1"), QStringLiteral("y"), QVariant(), QVariant(), false},
        {QStringLiteral("12.5"), QStringLiteral("z"), -3.0, QDate(2026, 3, 31), QVariant()},
    };
}

// The grid over the data set, its second column hidden and the third titled in two lines.
struct GridFixture {
    TDataSource source;
    TXCustomDBGrid grid;
    // The order counts: the fields are defined before Open, and the columns are adjusted only
    // after the grid has its source. A width of 1 makes the export treat the second column as
    // hidden, and the semicolon parts the title into lines.
    explicit GridFixture(TDataSet& ds)
    {
        DefineFields(ds);
        ds.Open();
        source.SetDataSet(&ds);
        grid.SetDataSource(&source);
        grid.Columns()[1].SetWidth(1);
        grid.Columns()[2].Title().SetCaption(QStringLiteral("Сумма;руб."));
        grid.Columns()[2].SetWidth(96);
    }
};

TEST(SheetForm, AGridIsWrittenWithHeadingsTypedValuesAndFrames)
{
    ScriptedPrompts prompts;
    MemoryDataSet ds(SampleRows());
    GridFixture g(ds);
    ds.First();
    // Stands on the second record, neither the first nor the last, so an export that left the
    // position at either end would fail the RecNo check.
    ds.Next();  // the position comes back after the export
    TfrmSheet form;
    // The caption goes to B2, the headings to row 3 and the three records to rows 4 to 6. With
    // SKIP hidden, four fields fill columns 2 to 5.
    form.ExportGrid(g.grid, 2, QStringLiteral("Остатки"), 2);
    const TWorksheet& s = form.Model().Sheet();
    EXPECT_EQ(form.Workbook().DefaultFont().Name, QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(form.Workbook().DefaultFont().Size, 9);
    EXPECT_EQ(s.Cell(2, 2)->Text(), QStringLiteral("Остатки"));
    // The headings: the hidden column skipped, the titles' lines joined, one blank after.
    EXPECT_EQ(s.Cell(3, 2)->Text(), QStringLiteral("CODE "));
    EXPECT_EQ(s.Cell(3, 3)->Text(), QStringLiteral("Сумма руб. "));
    EXPECT_EQ(s.Cell(3, 4)->Text(), QStringLiteral("D "));
    EXPECT_EQ(s.Cell(3, 5)->Text(), QStringLiteral("OK "));
    EXPECT_EQ(s.Cell(3, 6), nullptr);
    EXPECT_DOUBLE_EQ(s.RowHeight(3), 35);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(3), SheetColumnWidthOfPixels(96));
    // A column width is stored in characters; 96 pixels turned into such a width and back must
    // give 96 again, or columns would drift from the grid's.
    EXPECT_EQ(SheetColumnPixels(SheetColumnWidthOfPixels(96)), 96);
    const TCellStyle& head = form.Workbook().Style(s.StyleAt(3, 3));
    EXPECT_EQ(head.HorzAlign, HAlignCenter);
    EXPECT_EQ(head.VertAlign, VAlignCenter);
    EXPECT_TRUE(head.WordWrap);
    EXPECT_EQ(head.Pattern, 1);
    EXPECT_EQ(head.PatternColor, 0xFFFFC8u);
    EXPECT_EQ(head.Top.Style, 2);
    EXPECT_EQ(head.Left.Style, 2);
    EXPECT_EQ(head.Right.Style, 2);

    // Texts stay texts, numbers, dates and logical values are typed.
    struct Cell {
        int row, column;
        TCellKind kind;
        const char* shown;
    } cells[] = {
        {4, 2, TCellKind::Text, "007"},   {5, 2, TCellKind::Text, "=1+1"}, {6, 2, TCellKind::Text, "12.5"},
        {4, 3, TCellKind::Number, "1500.25"}, {6, 3, TCellKind::Number, "-3"},
        {4, 4, TCellKind::Date, "01.03.2026"}, {4, 5, TCellKind::Boolean, "ИСТИНА"}, {5, 5, TCellKind::Boolean, "ЛОЖЬ"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const TSheetCell* cell = s.Cell(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Kind(), c.kind);
        EXPECT_EQ(form.Model().Text(c.row, c.column), QString::fromUtf8(c.shown));
    }
    // The second record has no sum, and it must not appear as a zero.
    EXPECT_TRUE(s.Cell(5, 3) == nullptr || s.Cell(5, 3)->IsEmpty());

    // The frame: a medium outline, thin lines inside, over the visible columns only.
    auto style = [&](int r, int c) { return form.Workbook().Style(s.StyleAt(r, c)); };
    // Cell (4, 2) is the top left corner of the data: its outer sides have weight 2 and the side
    // facing the next column 1. Cells just below and to the right of the table must have no line.
    EXPECT_EQ(style(4, 2).Top.Style, 2);
    EXPECT_EQ(style(4, 2).Left.Style, 2);
    EXPECT_EQ(style(4, 2).Right.Style, 1);
    EXPECT_EQ(style(5, 3).Top.Style, 1);
    EXPECT_EQ(style(6, 5).Bottom.Style, 2);
    EXPECT_EQ(style(6, 5).Right.Style, 2);
    EXPECT_EQ(style(7, 2).Top.Style, 0);
    EXPECT_EQ(style(4, 6).Left.Style, 0);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(form.Modified());
    EXPECT_EQ(form.View().ActiveRow(), 1);
    EXPECT_TRUE(prompts.shown().empty());
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    Shoot(form, "sheet_export");

    // Without headings and caption the rows start at the first row; the sheet was cleared.
    form.ShowColHeads = false;
    // The first export reached row 6 and column 5. Now three records stand from A1 on, so a last
    // row of 3 and a last column of 4 also show that nothing of the old table is left.
    form.ExportGrid(g.grid, 1, QString(), 1);
    EXPECT_EQ(s.Cell(1, 1)->Text(), QStringLiteral("007"));
    EXPECT_EQ(s.Cell(1, 4)->Kind(), TCellKind::Boolean);
    EXPECT_EQ(s.LastRow(), 3);
    EXPECT_EQ(s.LastColumn(), 4);
}

TEST(SheetForm, AnEmptyGridGetsItsFramedRowAndAFailingOneKeepsItsRows)
{
    ScriptedPrompts prompts;
    {
        MemoryDataSet ds({});
        GridFixture g(ds);
        TfrmSheet form;
        form.ExportGrid(g.grid, 1, QString(), 1);
        const TWorksheet& s = form.Model().Sheet();
        // Row 1 holds the headings and row 2 is the blank framed row: it has both top and bottom
        // lines of the outline because it is the first and last data row at once.
        const TCellStyle& below = form.Workbook().Style(s.StyleAt(2, 1));
        EXPECT_EQ(below.Top.Style, 2);
        EXPECT_EQ(below.Bottom.Style, 2);
        EXPECT_EQ(form.Workbook().Style(s.StyleAt(2, 4)).Right.Style, 2);
        EXPECT_EQ(form.Workbook().Style(s.StyleAt(3, 1)).Top.Style, 0);
    }
    {
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < 200; ++i) rows.push_back(SampleRows()[size_t(i % 3)]);
        // Past the rows the grid reads for itself.
        FailingDataSet ds(rows, 100);
        GridFixture g(ds);
        TfrmSheet form;
        // The name selects the sheet to be written, so the export goes to index 1 instead of the
        // first sheet.
        form.SheetName = QStringLiteral("Вторая");
        form.Workbook().AddSheet(QStringLiteral("Вторая"));
        prompts.Answer(mrOk, QStringLiteral("Связь"));
        form.ExportGrid(g.grid, 1, QString(), 1);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(form.Model().SheetIndex(), 1);
        const TWorksheet& s = form.Model().Sheet();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
        EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Связь с сервером потеряна"));
        EXPECT_EQ(s.Cell(2, 1)->Text(), QStringLiteral("007"));
        // The last record delivered is number 99, and 99 % 3 is 0, so its code is again "007". The
        // row after it must not exist.
        EXPECT_EQ(s.Cell(101, 1)->Text(), QStringLiteral("007"));
        EXPECT_EQ(s.Cell(102, 1), nullptr);
        // The outline is closed at the last row that arrived, so a broken read still leaves a
        // finished table.
        EXPECT_EQ(form.Workbook().Style(s.StyleAt(101, 1)).Bottom.Style, 2);
    }
}

}  // namespace
