// The export of a grid into a workbook through "Экспорт в MS Excel" on the offscreen platform:
// the dialog driven by keys and clicks, the file-name rule, the sheet chosen in a new and in an
// existing workbook, the workbook read back through the model and opened through the desktop's
// opener or our window, the preview question, and the input the dialog refuses.

#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/os/locations.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"
#include "reports/forms/sheet_form.h"
#include "reports/forms/xl_pro_form.h"
#include "reports/forms/xl_pro_messages.h"
#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/forms/db_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include "platform/os/shell_open.h"
#include "reports/workbook_open.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

void Shoot(QWidget& w, const char* name)
{
    const QString dir = QDir::temp().filePath("tramin-shots");
    QDir().mkpath(dir);
    QApplication::processEvents();
    w.grab().save(dir + '/' + name + ".png");
}

// Runs `drive` on the modal window of type D once it is up and active; true when it came.
template <class D>
std::shared_ptr<bool> WhenModal(std::function<void(D&)> drive)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ran, drive] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *ran = true;
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        QApplication::processEvents();
        drive(*d);
    });
    timer->start();
    return ran;
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
// A check box takes a click on its box or its text only.
void ClickBox(QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// Keys typed one by one into the widget; letters outside Latin-1 go as texts of their own.
void TypeKeys(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) QTest::keyClicks(w, QString(ch));
        else QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QApplication::processEvents();
}

// The file edit's text replaced by typing, then Tab to the sheet list.
void TypeFile(TfrmXLPro& d, const QString& name)
{
    d.edFile->setFocus();
    QTest::keyClick(d.edFile, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d.edFile, Qt::Key_Delete);
    TypeKeys(d.edFile, name);
    QTest::keyClick(d.edFile, Qt::Key_Tab);
    QApplication::processEvents();
}

void TypeSheet(TfrmXLPro& d, const QString& name)
{
    QLineEdit* edit = d.cbSheets->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeKeys(edit, name);
}

void DefineFields(TDataSet& ds)
{
    TFieldDefs& defs = ds.FieldDefs();
    defs.Add(QStringLiteral("CODE"), ftString, 10);
    defs.Add(QStringLiteral("SUMMA"), ftFloat);
    defs.Add(QStringLiteral("D"), ftDate);
}

// A window "Остатки на складе" with a grid of three rows, the second column titled in two lines.
struct ExportFixture {
    ScriptedPrompts prompts;
    TempFolder dir;
    QString previousDir = QDir::currentPath();
    MemoryDataSet ds{{
        {QStringLiteral("007"), 1500.25, QDate(2026, 3, 1)},
        {QStringLiteral("Станок"), QVariant(), QVariant()},
        {QStringLiteral("12.5"), -3.0, QDate(2026, 3, 31)},
    }};
    TDataSource source;
    QWidget window;
    TXCustomDBGrid* grid;

    ExportFixture()
    {
        QDir::setCurrent(dir.Path());
        QFile script(dir.File(QStringLiteral("opener.sh")));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(Record()).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetShellOpenProgram(script.fileName());

        DefineFields(ds);
        ds.Open();
        source.SetDataSet(&ds);
        window.setWindowTitle(QStringLiteral("Остатки на складе"));
        auto* layout = new QVBoxLayout(&window);
        grid = new TXCustomDBGrid(&window);
        layout->addWidget(grid);
        grid->SetDataSource(&source);
        grid->Columns()[1].Title().SetCaption(QStringLiteral("Сумма;руб."));
        grid->Columns()[1].SetWidth(96);
        window.show();
        (void)QTest::qWaitForWindowActive(&window);
    }
    ~ExportFixture()
    {
        SetShellOpenProgram(QString());
        QDir::setCurrent(previousDir);
    }
    QString Record() const { return dir.File(QStringLiteral("opened.txt")); }
    // What the opener was given, empty when it did not run.
    QString Opened()
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(Record()) && timer.elapsed() < 5000) QThread::msleep(10);
        QFile f(Record());
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QString line = QString::fromUtf8(f.readAll()).trimmed();
        f.close();
        f.remove();
        return line;
    }
    // The export with the dialog worked by `drive`.
    bool Export(const std::function<void(TfrmXLPro&)>& drive, const QString& caption = {})
    {
        auto ran = WhenModal<TfrmXLPro>(drive);
        ExportGridToSheet(*grid, caption);
        return *ran;
    }
};

}  // namespace

TEST(XLProFileName, TheTypedNameGivesTheWorkbookReadAndTheFileWritten)
{
    TempFolder dir;
    const QString old = dir.File(QStringLiteral("old.xls"));
    QFile(old).open(QIODevice::WriteOnly);
    const QString onlyNew = dir.File(QStringLiteral("onlynew.xlsx"));
    QFile(onlyNew).open(QIODevice::WriteOnly);
    const struct {
        QString typed, read, written;
    } cases[] = {
        {QString(), QString(), QString()},
        {QStringLiteral("итог"), QStringLiteral("итог.xlsx"), QStringLiteral("итог.xlsx")},
        {QStringLiteral("\"итог\""), QStringLiteral("итог.xlsx"), QStringLiteral("итог.xlsx")},
        {QStringLiteral("итог.old"), QStringLiteral("итог.old"), QStringLiteral("итог.old")},
        {QStringLiteral("a.xlsx"), QStringLiteral("a.xlsx"), QStringLiteral("a.xlsx")},
        {QStringLiteral("A.XLSX"), QStringLiteral("A.XLSX"), QStringLiteral("A.XLSX")},
        {QStringLiteral("a.xls"), QStringLiteral("a.xls"), QStringLiteral("a.xlsx")},
        {QStringLiteral("ОТЧЕТ.XLS"), QStringLiteral("ОТЧЕТ.XLS"), QStringLiteral("ОТЧЕТ.XLSX")},
        {QStringLiteral("a."), QStringLiteral("a.xlsx"), QStringLiteral("a.xlsx")},
        {QStringLiteral("/tmp/my.dir/итог"), QStringLiteral("/tmp/my.dir/итог.xlsx"), QStringLiteral("/tmp/my.dir/итог.xlsx")},
        {old, old, old + u'x'},
        // The old workbook gone, the new one beside it is the one to add to.
        {dir.File(QStringLiteral("onlynew.xls")), onlyNew, onlyNew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TXLProFile f = XLProFileName(c.typed);
        EXPECT_EQ(f.Read, c.read);
        EXPECT_EQ(f.Write, c.written);
    }
}

TEST(GridExport, ANewFileUnderASheetOfItsOwnIsWrittenReadBackAndOpened)
{
    ExportFixture f;
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        EXPECT_EQ(d.windowTitle(), "Экспорт в MS Excel");
        EXPECT_EQ(d.Label1->text(), "Вставить таблицу");
        EXPECT_EQ(d.cbSheets->currentText(), "Страница 1");
        EXPECT_EQ(d.eRow->value(), 1);
        EXPECT_EQ(d.eRow->maximum(), 1000);
        EXPECT_EQ(d.BitBtn1->text(), QString::fromUtf16(u"O\u041A"));
        EXPECT_EQ(d.BitBtn2->text(), "Отменить");
        // The caption of the window that shows the grid, ticked.
        EXPECT_TRUE(d.chbShowCaption->isEnabled());
        EXPECT_TRUE(d.chbShowCaption->isChecked());
        EXPECT_TRUE(d.chbShowColHeads->isChecked());
        EXPECT_TRUE(d.chbShowPgHead->isHidden());
        TypeFile(d, QStringLiteral("итог"));
        EXPECT_EQ(d.edFile->text(), "итог");  // the edit keeps the text as typed
        TypeSheet(d, QStringLiteral("Остатки"));
        d.eRow->setValue(2);
        d.eCol->setValue(2);
        Shoot(d, "xlpro_grid");
        Click(d.BitBtn1);
    }));
    const QString file = QDir(f.dir.Path()).absoluteFilePath(QStringLiteral("итог.xlsx"));
    EXPECT_EQ(f.Opened(), file);
    std::unique_ptr<TWorkbook> book = ReadXlsx(file);
    ASSERT_EQ(book->SheetCount(), 1);
    const TWorksheet& s = book->Sheet(0);
    EXPECT_EQ(s.Name(), "Остатки");
    EXPECT_EQ(s.Cell(2, 2)->Text(), "Остатки на складе");
    EXPECT_EQ(s.Cell(3, 2)->Text(), "CODE ");
    EXPECT_EQ(s.Cell(3, 3)->Text(), "Сумма руб. ");
    EXPECT_DOUBLE_EQ(s.ColumnWidth(3), SheetColumnWidthOfPixels(96));
    const TCellStyle& head = book->Style(s.StyleAt(3, 3));
    EXPECT_EQ(head.Pattern, 1);
    EXPECT_EQ(head.PatternColor, 0xFFFFC8u);
    EXPECT_EQ(head.Top.Style, 2);
    EXPECT_EQ(s.Cell(4, 2)->Kind(), TCellKind::Text);
    EXPECT_EQ(s.Cell(4, 2)->Text(), "007");
    EXPECT_EQ(s.Cell(4, 3)->Kind(), TCellKind::Number);
    EXPECT_DOUBLE_EQ(s.Cell(4, 3)->Number(), 1500.25);
    EXPECT_EQ(s.Cell(6, 4)->Kind(), TCellKind::Date);
    EXPECT_EQ(s.Cell(5, 2)->Text(), "Станок");
    EXPECT_EQ(book->Style(s.StyleAt(6, 2)).Bottom.Style, 2);
    EXPECT_TRUE(f.prompts.shown().empty()) << f.prompts.Texts().join('\n').toStdString();
}

TEST(GridExport, AnExistingWorkbookListsItsSheetsAndTakesANewOneAfterTheLast)
{
    ExportFixture f;
    const QString file = f.dir.File(QStringLiteral("book.xlsx"));
    {
        TWorkbook book;
        book.AddSheet(QStringLiteral("Sheet1")).SetText(1, 1, QStringLiteral("первый"));
        book.AddSheet(QStringLiteral("Прочее")).SetNumber(1, 1, 5);
        book.Sheet(1).SetFormula(3, 1, QStringLiteral("Sheet1!A1"), TSheetCell::MakeText(QStringLiteral("первый")));
        // A longer table of an earlier export, below and beside where the next one ends.
        book.Sheet(1).SetText(9, 1, QStringLiteral("прошлая выгрузка"));
        book.Sheet(1).SetNumber(4, 7, 12);
        WriteXlsx(book, file);
    }
    QStringList listed;
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("book"));
        for (int i = 0; i < d.cbSheets->count(); ++i) listed << d.cbSheets->itemText(i);
        TypeSheet(d, QStringLiteral("Новый лист"));
        ClickBox(d.chbShowCaption);  // no caption
        Click(d.BitBtn1);
    }));
    EXPECT_EQ(listed, (QStringList{"Страница 1", "Прочее"}));
    EXPECT_EQ(f.Opened(), file);
    std::unique_ptr<TWorkbook> book = ReadXlsx(file);
    ASSERT_EQ(book->SheetCount(), 3);
    // Listed by our name, the sheet keeps its own in the file: the formulas that name it
    // still find it.
    EXPECT_EQ(book->Sheet(0).Name(), "Sheet1");
    EXPECT_EQ(book->Sheet(0).Cell(1, 1)->Text(), "первый");
    EXPECT_EQ(book->Sheet(1).Cell(3, 1)->Text(), "Sheet1!A1");
    EXPECT_DOUBLE_EQ(book->Sheet(1).Cell(1, 1)->Number(), 5);
    EXPECT_EQ(book->Sheet(2).Name(), "Новый лист");
    EXPECT_EQ(book->Sheet(2).Cell(1, 1)->Text(), "CODE ");

    // Into a listed sheet: that one is written over, the others stay; an emptied name goes
    // to a new sheet "Новая".
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("book.xlsx"));
        d.cbSheets->setCurrentIndex(1);
        Click(d.BitBtn1);
    }));
    f.Opened();
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("book.xlsx"));
        TypeSheet(d, QString());
        Click(d.BitBtn1);
    }));
    f.Opened();
    // "Страница 1" chosen from the list is the book's "Sheet1".
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("book.xlsx"));
        d.cbSheets->setCurrentIndex(0);
        ClickBox(d.chbShowCaption);
        Click(d.BitBtn1);
    }));
    f.Opened();
    book = ReadXlsx(file);
    ASSERT_EQ(book->SheetCount(), 4);
    EXPECT_EQ(book->Sheet(0).Name(), "Sheet1");
    EXPECT_EQ(book->Sheet(0).Cell(1, 1)->Text(), "CODE ");
    EXPECT_EQ(book->Sheet(1).Name(), "Прочее");
    EXPECT_EQ(book->Sheet(1).Cell(2, 1)->Text(), "CODE ");
    // The sheet holds the new table alone: the caption, the headings and the grid's rows.
    EXPECT_EQ(book->Sheet(1).LastRow(), 2 + f.ds.RecordCount());
    EXPECT_EQ(book->Sheet(1).Cell(9, 1), nullptr);
    EXPECT_EQ(book->Sheet(1).Cell(4, 7), nullptr);
    EXPECT_EQ(book->Sheet(3).Name(), "Новая");
}

// A book holding what the program does not carry (here a defined name and a hyperlink, as the
// office program writes them) is not exported into: the message names what would be lost, the
// dialog stays, and the file is left as it was.
TEST(GridExport, ABookWithPartsTheProgramDoesNotKeepIsNotWrittenOver)
{
    ExportFixture f;
    const QString file = f.dir.File(QStringLiteral("linked.xlsx"));
    {
        TWorkbook book;
        book.AddSheet(QStringLiteral("Sheet1")).SetText(1, 1, QStringLiteral("ссылка"));
        book.Sheet(0).SetPrintArea(TSheetRange{1, 1, 2, 2});
        WriteXlsx(book, file);
    }
    {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(file).constData(), 0, &err);
        ASSERT_TRUE(z);
        const auto entry = [&](const char* name) {
            zip_stat_t st;
            zip_stat(z, name, 0, &st);
            QByteArray b(qsizetype(st.size), '\0');
            zip_file_t* in = zip_fopen(z, name, 0);
            zip_fread(in, b.data(), st.size);
            zip_fclose(in);
            return b;
        };
        static QByteArray workbook, sheet;
        workbook = entry("xl/workbook.xml").replace("<definedNames>", "<definedNames><definedName name=\"Итог\">Sheet1!$A$1</definedName>");
        sheet = entry("xl/worksheets/sheet1.xml").replace("<pageMargins", "<hyperlinks><hyperlink ref=\"A1\" location=\"Sheet1!B2\"/></hyperlinks><pageMargins");
        ASSERT_TRUE(workbook.contains("Итог") && sheet.contains("hyperlink"));
        for (const auto& [name, bytes] : {std::pair{"xl/workbook.xml", &workbook}, std::pair{"xl/worksheets/sheet1.xml", &sheet}})
            zip_file_add(z, name, zip_source_buffer(z, bytes->constData(), zip_uint64_t(bytes->size()), 0), ZIP_FL_OVERWRITE);
        ASSERT_EQ(zip_close(z), 0);
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    EXPECT_EQ(ReadXlsx(file)->Unkept(), (QStringList{"гиперссылки", "имена диапазонов"}));

    // Told on leaving the file edit and again on OK.
    for (int i = 0; i < 2; ++i) f.prompts.Answer(mrOk, QStringLiteral("не сохраняет"));
    bool stayed = false;
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("linked"));
        Click(d.BitBtn1);
        stayed = d.isVisible();
        Click(d.BitBtn2);
    }));
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(f.prompts.shown().empty());
    EXPECT_EQ(f.prompts.shown()[0].text,
              QStringLiteral("Книга \"%1\" содержит то, что программа не сохраняет: гиперссылки, имена диапазонов. Экспорт в эту "
                             "книгу удалил бы это; выберите другой файл.")
                  .arg(QDir::toNativeSeparators(file)));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
}

TEST(GridExport, WithoutAFileThePreviewQuestionAndWhenTheOpenerFailsOurWindow)
{
    ExportFixture f;
    // "Нет": nothing remains of the export.
    f.prompts.Answer(mrNo, T(XLProText::UsePreview));
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) { Click(d.BitBtn1); }));
    ASSERT_EQ(f.prompts.shown().size(), 1u);
    EXPECT_EQ(f.prompts.shown()[0].text, "Вы хотите использовать окно предпросмотра для вывода содержимого?");
    EXPECT_EQ(f.prompts.shown()[0].buttons, mbYes | mbNo);
    EXPECT_EQ(QDir(f.dir.Path()).entryList({QStringLiteral("*.xlsx")}), QStringList());

    // "Да": our window with the grid, modal; leaving it asks to save.
    f.prompts.Answer(mrYes, T(XLProText::UsePreview));
    f.prompts.Answer(mrNo, QStringLiteral("Сохранить таблицу в файле?"));
    QString shownCell, caption;
    auto shown = WhenModal<TfrmSheet>([&](TfrmSheet& w) {
        shownCell = w.Model().Text(3, 1);
        caption = w.windowTitle();
        Shoot(w, "xlpro_preview");
        w.close();
    });
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) { Click(d.BitBtn1); }));
    EXPECT_TRUE(*shown);
    EXPECT_EQ(shownCell, "007");
    EXPECT_EQ(caption, "Трамин XL");

    // An opener that cannot start: the workbook is written, the user is told why it did not
    // open, and "Да" shows it in our window.
    SetShellOpenProgram(f.dir.File(QStringLiteral("no-such-opener")));
    const QString file = QDir(f.dir.Path()).absoluteFilePath(QStringLiteral("итог.old"));
    const QString told = QString::fromUtf16(WorkbookOpenText::NotOpened).arg(file, QString::fromUtf16(ShellOpenText::NoOpener)) +
                         QString::fromUtf16(WorkbookOpenText::OfferOwnWindow);
    f.prompts.Answer(mrYes, told);
    QString shownFile;
    shown = WhenModal<TfrmSheet>([&](TfrmSheet& w) {
        shownFile = w.windowTitle();
        w.close();
    });
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("итог.old"));
        Click(d.BitBtn1);
    }));
    EXPECT_TRUE(f.prompts.AllAnswered());
    EXPECT_TRUE(*shown);
    EXPECT_EQ(shownFile, "Трамин XL - " + file);
    EXPECT_EQ(ReadWorkbook(file)->Sheet(0).Cell(1, 1)->Text(), "Остатки на складе");

    // "Нет" leaves the file written and shows no window.
    QFile::remove(file);
    f.prompts.Answer(mrNo, told);
    bool windowShown = false;
    shown = WhenModal<TfrmSheet>([&](TfrmSheet& w) {
        windowShown = true;
        w.close();
    });
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("итог.old"));
        Click(d.BitBtn1);
    }));
    EXPECT_TRUE(f.prompts.AllAnswered());
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(ReadWorkbook(file)->Sheet(0).Cell(1, 1)->Text(), "Остатки на складе");
}

TEST(GridExport, RefusedInputKeepsTheDialogAndCancelWritesNothing)
{
    ExportFixture f;
    const QString bad = f.dir.File(QStringLiteral("bad.xlsx"));
    {
        QFile file(bad);
        file.open(QIODevice::WriteOnly);
        file.write("not a workbook");
    }
    struct Step {
        const char* what;
        QString file, sheet;
        const char* message;
    } steps[] = {
        {"a folder that does not exist", f.dir.File(QStringLiteral("нет/итог")), QString(), "не существует"},
        {"a workbook that cannot be read", QStringLiteral("bad.xlsx"), QString(), "bad.xlsx"},
        {"a sheet name with a colon", QStringLiteral("итог"), QStringLiteral("a:b"), "Недопустимое имя страницы: a:b"},
        {"a sheet name too long", QStringLiteral("итог"), QString(32, u'я'), "Недопустимое имя страницы: я"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const size_t before = f.prompts.shown().size();
        // Leaving the file edit, then each OK tells it again.
        for (int i = s.sheet.isNull() ? 3 : 2; i > 0; --i) f.prompts.Answer(mrOk, QString::fromUtf8(s.message));
        bool stayed = false, stayedAgain = false;
        ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
            TypeFile(d, s.file);
            if (!s.sheet.isNull()) TypeSheet(d, s.sheet);
            Click(d.BitBtn1);
            stayed = d.isVisible();
            Click(d.BitBtn1);
            stayedAgain = d.isVisible();
            Click(d.BitBtn2);
        }));
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(stayedAgain);
        ASSERT_GT(f.prompts.shown().size(), before);
        EXPECT_TRUE(f.prompts.shown()[before].text.contains(QString::fromUtf8(s.message)))
            << f.prompts.shown()[before].text.toStdString();
    }
    EXPECT_TRUE(f.prompts.AllAnswered());
    // Cancel after a good name: nothing written, nothing opened.
    ASSERT_TRUE(f.Export([&](TfrmXLPro& d) {
        TypeFile(d, QStringLiteral("итог"));
        Click(d.BitBtn2);
    }));
    EXPECT_FALSE(QFile::exists(f.dir.File(QStringLiteral("итог.xlsx"))));
    EXPECT_TRUE(QFile::exists(bad));
}

TEST(XLProDialog, TheReportsShortFormHidesWhatToInclude)
{
    ScriptedPrompts prompts;
    TfrmSheet sheet;
    TfrmXLPro full(sheet), brief(sheet);
    full.SetupForReport(true);
    brief.SetupForReport(false);
    full.show();
    brief.show();
    QApplication::processEvents();
    EXPECT_EQ(brief.windowTitle(), "Отчет в формате MS Excel");
    EXPECT_EQ(brief.Label1->text(), "Вставить отчет");
    EXPECT_TRUE(brief.gbInclude->isHidden());
    EXPECT_LT(brief.height(), full.height());
    EXPECT_TRUE(full.chbShowPgFooter->isVisible());
    Shoot(brief, "xlpro_report_short");
}
