// The window "Формирование документа" driven by clicks and keys over templates made here: the
// formed state with and without errors, "Стоп" during a run answered No and Yes, Esc removing a
// temporary copy, document-file mode keeping its file, a changed output file asking to save,
// printing to a PDF printer and the run's print mode, preview, and what a workstation without
// the converter or a program for .docx is told.

#include "formula/ev_id_const.h"
#include "screenforms/form_store_fixture.h"
#include "screenforms/form_storage.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_interpr.h"
#include "platform/office/docx_document.h"
#include "formula/evaluate.h"
#include "platform/office/docx_fixture.h"
#include "screenforms/forms/word_intrp_form.h"
#include "screenforms/string_params.h"
#include "platform/os/locations.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace docx_fixture;

QString Q(const char16_t* t) { return QString::fromUtf16(t); }
std::string U(const char16_t* t) { return QString::fromUtf16(t).toStdString(); }

void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

bool Wait(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs `step` on the modal dialog once it is shown.
void WhenShown(std::function<void(QDialog*)> step)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->objectName() == u"FWordIntrp") {
            QTimer::singleShot(10, *poll);
            return;
        }
        step(dialog);
    };
    QTimer::singleShot(0, *poll);
}

// Whether the first page of the PDF file has anything drawn on it.
bool HasInk(const QString& pdf)
{
    const QString png = pdf + QStringLiteral("-page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-singlefile"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, png});
    if (!p.waitForFinished(30000)) return false;
    const QImage image(png + QStringLiteral(".png"));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

int fieldNo = 0;
std::string Fml(const std::string& formula)
{
    return Field("F" + std::to_string(++fieldNo), "zsql\xC2\xBB" "Fml\xC2\xBB\xC2\xBB" + formula + "\xC2\xBB", "     ");
}

class WordIntrpWindow : public ::testing::Test {
protected:
    WordIntrpWindow()
    {
        previous = QDir::currentPath();
        // Without a templates folder in the configuration, templates are read from here.
        QDir::setCurrent(templates.Path());
        ev.AddIds(&own, true, false);
        desktop = TFWordIntrp::Desktop();
    }
    ~WordIntrpWindow() override
    {
        TFWordIntrp::Desktop() = desktop;
        ev.RemoveIds(&own, false);
        QDir::setCurrent(previous);
    }
    void Template(const std::string& body, const QString& name = QStringLiteral("t.docx"))
    {
        ASSERT_TRUE(WriteDocx(templates.File(name), body + A4Section()));
    }
    std::unique_ptr<TFWordIntrp> Make(const QString& file = QStringLiteral("t.docx"), const QString& output = {},
                                      bool documentFile = false, bool printNow = false, int copies = 1)
    {
        return std::make_unique<TFWordIntrp>(copies, &array, &ev, &own, Q(u"Счет"), file, output, documentFile, false,
                                             false, nullptr, nullptr, TPrintDocumentEvent(), printNow, &params,
                                             [this] { ++done; }, false);
    }
    // Shown, and the run over: the window formed, or closed by itself.
    static bool Formed(TFWordIntrp& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        return Wait([&] { return !w.Running() && (w.findChild<QPushButton*>(QStringLiteral("bStop"))->text() == Q(u"Закрыть") ||
                                                  !w.isVisible()); });
    }
    static QPushButton* Button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }
    static QLabel* Status(QWidget& w) { return w.findChild<QLabel*>(QStringLiteral("lStatus")); }

    TempFolder templates;
    TempFolder outputs;
    QString previous;
    TMasOb array;
    TEvaluate ev;
    TEvIdsBF own{QString(), QString()};
    TStringParams params;
    int done = 0;
    TFWordIntrp::TDesktop desktop;
};

}  // namespace

// After the run the buttons work, "Стоп" reads "Закрыть" and the status is bold: the red
// error count when a formula failed, else "Документ сформирован"; Esc closes the window without
// asking and removes the temporary copy with its folder.
TEST_F(WordIntrpWindow, TheFormedStateAndEscRemovingTheTemporaryCopy)
{
    ScriptedPrompts prompts;
    TAnyParam* k = params.Add(QStringLiteral("K"));
    k->SetValue(TMValue(2.0));
    k->SetAsk(false);
    struct Case {
        const char* name;
        std::string body;
        QString status;
        bool red;
    } cases[] = {
        {"word_intrp_errors", Para(Text(U(u"Итого "))) + Para(Fml("K*3")) + Para(Fml("1/")), Q(u"Встречено ошибок: 1"), true},
        {"word_intrp_formed", Para(Text(U(u"Итого "))) + Para(Fml("K*3")), Q(u"Документ сформирован"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Template(c.body);
        auto w = Make();
        ASSERT_FALSE(w->CannotStart());
        EXPECT_EQ(w->windowTitle(), Q(u"Счет"));
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("eFileName"))->text(), QStringLiteral("t.docx"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label3"))->text(), Q(u"Имя файла-шаблона:"));
        // The row constant and the parameter's constant are there for the formulas.
        EXPECT_NE(own.Find(TEvSId(Q(u"СТРОК"))), nullptr);
        EXPECT_NE(own.Find(TEvSId(QStringLiteral("K"))), nullptr);
        ASSERT_TRUE(Formed(*w));
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(Status(*w)->text(), c.status);
        EXPECT_TRUE(Status(*w)->font().bold());
        EXPECT_EQ(Status(*w)->palette().color(QPalette::WindowText) == QColor(Qt::red), c.red);
        for (const char* b : {"bPrint", "bPreview", "bEdit"}) EXPECT_TRUE(Button(*w, b)->isEnabled()) << b;
        EXPECT_FALSE(Button(*w, "bPageSetup")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Button(*w, "bPrint"));
        Picture(w.get(), c.name);
        const QString copy = w->WorkingCopy();
        const QString folder = QFileInfo(copy).absolutePath();
        ASSERT_TRUE(QFile::exists(copy));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_FALSE(QDir(folder).exists());
    }
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// "Стоп" during the run asks "Прервать формирование?": No lets the run finish into the formed
// window, which stays open; Yes stops it and the window closes by itself, its copy removed.
TEST_F(WordIntrpWindow, StopDuringTheRun)
{
    Template(Para(Fml("2*3")));
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        ScriptedPrompts prompts;
        prompts.Answer(answer, Q(u"Прервать формирование?"));
        auto w = Make();
        bool pictured = false;
        w->show();
        QApplication::setActiveWindow(w.get());
        // Reached in the run's first pause, while the status tells the copying.
        QTimer::singleShot(0, w.get(), [&] {
            if (!pictured) Picture(w.get(), "word_intrp_forming");
            pictured = true;
            EXPECT_TRUE(w->Running());
            EXPECT_FALSE(Button(*w, "bPrint")->isEnabled());
            QTest::mouseClick(Button(*w, "bStop"), Qt::LeftButton);
        });
        ASSERT_TRUE(Wait([&] { return !w->Running() && (Button(*w, "bStop")->text() == Q(u"Закрыть") || !w->isVisible()); }));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].caption, Q(u"Формирование документа"));
        if (answer == 2) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(Status(*w)->text(), Q(u"Документ сформирован"));
            QTest::mouseClick(Button(*w, "bStop"), Qt::LeftButton);
            EXPECT_FALSE(w->isVisible());
        } else {
            Wait([&] { return !w->isVisible(); }, 5000);
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(w->Failed());
        }
        if (!w->WorkingCopy().isEmpty()) EXPECT_FALSE(QFile::exists(w->WorkingCopy()));
    }
}

// Document-file mode opens the document as it is, makes no row constant and never deletes
// the document; with an output file a change made after the run asks to save it: No puts
// back what the run saved, Yes keeps the change.
TEST_F(WordIntrpWindow, DocumentFilesAndOutputFilesStay)
{
    {
        ScriptedPrompts prompts;
        const QString document = outputs.File(QStringLiteral("doc.docx"));
        ASSERT_TRUE(WriteDocx(document, Para(Text(U(u"Договор"))) + A4Section()));
        auto w = Make(document, {}, true);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label3"))->text(), Q(u"Имя файла документа:"));
        EXPECT_EQ(own.Find(TEvSId(Q(u"СТРОКА"))), nullptr);
        ASSERT_TRUE(Formed(*w));
        EXPECT_EQ(w->WorkingCopy(), document);
        Picture(w.get(), "word_intrp_document");
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(QFile::exists(document));
        EXPECT_TRUE(prompts.shown().empty());
    }
    Template(Para(Fml("2*3")));
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        ScriptedPrompts prompts;
        prompts.Answer(answer, Q(u"Сохранить изменения в документе?"));
        const QString output = outputs.File(QStringLiteral("out.docx"));
        auto w = Make(QStringLiteral("t.docx"), output);
        ASSERT_TRUE(Formed(*w));
        ASSERT_EQ(w->WorkingCopy(), output);
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray formed = file.readAll();
        file.close();
        // Edited and saved in the office program.
        ASSERT_TRUE(WriteDocx(output, Para(Text(U(u"Правка"))) + A4Section()));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].caption, Q(u"Счет"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() == formed, answer == 2);
        file.close();
    }
    // Unchanged, nothing is asked.
    {
        ScriptedPrompts prompts;
        auto w = Make(QStringLiteral("t.docx"), outputs.File(QStringLiteral("out2.docx")));
        ASSERT_TRUE(Formed(*w));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_TRUE(QFile::exists(outputs.File(QStringLiteral("out2.docx"))));
    }
}

// "Печать..." asks the printer and the copies, then draws the document's pages on it, once per
// copy on a PDF printer; a print mode prints on the default printer and closes the window. The
// preview shows the pages. A printer that refuses the job is told "Ошибка печати!".
TEST_F(WordIntrpWindow, PrintingPreviewAndAPrintMode)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) GTEST_SKIP() << "no soffice";
    ScriptedPrompts prompts;
    Template(Para(Text(U(u"Первая страница"))) + "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
             Para(Text(U(u"Вторая страница"))) + Para(Fml("2*3")));
    QString target = outputs.File(QStringLiteral("printed.pdf"));
    int dialogs = 0;
    SetDocumentsFolder(outputs.Path());
    struct TRestore {
        ~TRestore() { SetDocumentsFolder({}); }
    } restore;
    QString offered;
    int chosenCopies = 2;
    TFWordIntrp::Desktop().PrintDialog = [&](QPrinter& printer, QWidget*) {
        ++dialogs;
        EXPECT_EQ(printer.copyCount(), 3);
        offered = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        printer.setCopyCount(chosenCopies);
        return true;
    };
    auto w = Make(QStringLiteral("t.docx"), {}, false, false, 3);
    ASSERT_TRUE(Formed(*w));
    QTest::mouseClick(Button(*w, "bPrint"), Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    // A file is offered where the reports' PDFs go: the user's documents, named after the document.
    EXPECT_EQ(offered, outputs.File(Q(u"Счет.pdf")));
    EXPECT_EQ(PdfPages(target), 4);
    EXPECT_TRUE(HasInk(target));
    // The pages are the office program's: their words are text, in each copy.
    EXPECT_TRUE(PdfText(target, 1).contains(Q(u"Первая страница"))) << PdfText(target, 1).toStdString();
    EXPECT_TRUE(PdfText(target, 3).contains(Q(u"Первая страница")));
    EXPECT_TRUE(PdfText(target, 4).contains(Q(u"Вторая страница")));
    // One copy is the converted file itself.
    chosenCopies = 1;
    target = outputs.File(QStringLiteral("once.pdf"));
    QTest::mouseClick(Button(*w, "bPrint"), Qt::LeftButton);
    EXPECT_EQ(PdfPages(target), 2);
    EXPECT_TRUE(PdfText(target, 2).contains(Q(u"Вторая страница")));
    chosenCopies = 2;

    int previewPages = -1;
    WhenShown([&](QDialog* preview) {
        auto* view = preview->findChild<QPdfView*>(QStringLiteral("pdfView"));
        previewPages = view && view->document() ? view->document()->pageCount() : -2;
        // The view draws its pages in the background.
        Wait([] { return false; }, 1500);
        Picture(preview, "word_intrp_preview");
        preview->reject();
    });
    QTest::mouseClick(Button(*w, "bPreview"), Qt::LeftButton);
    EXPECT_EQ(previewPages, 2);

    target = QStringLiteral("/nonexistent-folder/printed.pdf");
    prompts.Answer(1, Q(u"Ошибка печати!"));
    QTest::mouseClick(Button(*w, "bPrint"), Qt::LeftButton);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].startsWith(Q(u"Ошибка печати!\n"))) << prompts.Texts()[0].toStdString();
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);

    // The print-at-once mode: the default printer, the copies given, the window closes itself.
    const QString direct = outputs.File(QStringLiteral("direct.pdf"));
    TFWordIntrp::Desktop().DefaultPrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(direct);
    };
    auto now = Make(QStringLiteral("t.docx"), {}, false, true, 2);
    ASSERT_TRUE(Formed(*now));
    ASSERT_TRUE(Wait([&] { return !now->isVisible(); }, 5000));
    EXPECT_EQ(PdfPages(direct), 4);
    EXPECT_EQ(prompts.Texts().size(), 1);
}

// Without the converter, preview and print say so and the document stays; without a program
// for .docx, "Правка" says the same; a working copy gone away is told and the window stays.
TEST_F(WordIntrpWindow, AWorkstationWithoutTheOfficePrograms)
{
    ScriptedPrompts prompts;
    Template(Para(Fml("2*3")));
    auto w = Make();
    ASSERT_TRUE(Formed(*w));
    const QString noProgram = Q(u"Не найдена программа для документов .docx");
    for (int i = 0; i < 3; ++i) prompts.Answer(1, noProgram);
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", outputs.Path().toLocal8Bit());
        QTest::mouseClick(Button(*w, "bPreview"), Qt::LeftButton);
        QTest::mouseClick(Button(*w, "bPrint"), Qt::LeftButton);
        qputenv("PATH", path);
    }
    QString opened;
    TFWordIntrp::Desktop().HasDocxProgram = [] { return false; };
    TFWordIntrp::Desktop().OpenDocument = [&](const QString& file) {
        opened = file;
        return true;
    };
    QTest::mouseClick(Button(*w, "bEdit"), Qt::LeftButton);
    EXPECT_EQ(prompts.Texts(), (QStringList{noProgram, noProgram, noProgram}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QFile::exists(w->WorkingCopy()));
    TFWordIntrp::Desktop().HasDocxProgram = [] { return true; };
    QTest::mouseClick(Button(*w, "bEdit"), Qt::LeftButton);
    EXPECT_EQ(opened, w->WorkingCopy());

    // A working copy damaged, then deleted, after the run.
    {
        QFile file(w->WorkingCopy());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a document");
    }
    prompts.Answer(1, Q(u"Документ .docx поврежден")).Answer(1, Q(u"Файл документа не найден:"));
    QTest::mouseClick(Button(*w, "bPreview"), Qt::LeftButton);
    QFile::remove(w->WorkingCopy());
    QTest::mouseClick(Button(*w, "bEdit"), Qt::LeftButton);
    ASSERT_EQ(prompts.Texts().size(), 5);
    EXPECT_TRUE(prompts.Texts()[3].startsWith(Q(u"Документ .docx поврежден: "))) << prompts.Texts()[3].toStdString();
    EXPECT_TRUE(prompts.Texts()[4].startsWith(Q(u"Файл документа не найден:\n")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(Button(*w, "bPreview")->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

namespace {

class WordTemplatePrint : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        if (HasFailure()) return;
        previous = QDir::currentPath();
        QDir::setCurrent(templates.Path());
        InstallWordIntrp();
    }
    void TearDown() override
    {
        WordTemplateSeam() = {};
        QDir::setCurrent(previous);
        FormStoreTest::TearDown();
    }
    TempFolder templates;
    QString previous;
    TMasOb array;
};

}  // namespace

// A printed form that is a .docx template reaches the window from Print: its parameters are
// asked first (cancelled: nothing opens and Print answers 2), then the window forms the
// document, and closing it lets Print answer 1.
TEST_P(WordTemplatePrint, PrintOpensTheWindow)
{
    ScriptedPrompts prompts;
    ASSERT_TRUE(WriteDocx(templates.File(QStringLiteral("schet.docx")), Para(Fml("KOEF*2")) + A4Section()));
    TPWMan::TPWItem item;
    item.Alias = QStringLiteral("SCHET");
    item.Caption = Q(u"Счет");
    item.TemplateFile = QStringLiteral("schet.docx");
    item.WordVersion = -1;
    item.Params.Add(QStringLiteral("KOEF"))->SetValue(TMValue(5.0));
    GetPWMan().SaveItem(5, item, item.Alias);

    int asked = 0;
    bool confirm = false;
    WordTemplateSeam().AskParams = [&](TAnyParams& params, const QString&) {
        ++asked;
        params.Item(0)->SetValue(TMValue(7.0));
        return confirm;
    };
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        confirm = answer;
        QString status;
        bool shown = false;
        if (answer) {
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [&, poll] {
                auto* w = dynamic_cast<TFWordIntrp*>(QApplication::activeModalWidget());
                if (!w || w->Running() || w->findChild<QPushButton*>(QStringLiteral("bStop"))->text() != Q(u"Закрыть")) {
                    QTimer::singleShot(10, *poll);
                    return;
                }
                shown = true;
                status = w->findChild<QLabel*>(QStringLiteral("lStatus"))->text();
                TDocxDocument doc;
                doc.Open(w->WorkingCopy());
                EXPECT_EQ(doc.Paragraphs().front().Text(), QStringLiteral("14"));
                QTest::keyClick(w, Qt::Key_Escape);
            };
            QTimer::singleShot(0, *poll);
        }
        TPrintInterpr printer(&array, false, true);
        ASSERT_TRUE(printer.Load(QStringLiteral("SCHET"), QString()));
        EXPECT_EQ(printer.Print(1), answer ? 1 : 2);
        EXPECT_EQ(shown, answer);
        if (answer) EXPECT_EQ(status, Q(u"Документ сформирован"));
    }
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, WordTemplatePrint, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });
