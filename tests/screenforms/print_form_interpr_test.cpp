// The print-form interpreter over a stored printed form: loading by alias with its errors,
// the Word-only refusal, the job title and page set-up of the form element, the answers of
// Print through the preview and the printer, and the Word branch's seam.

#include "form_store_fixture.h"

#include "platform/print/display_list.h"
#include "screenforms/fw_stream.h"
#include "screenforms/page_proc.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_interpr.h"
#include "screenforms/wiz_printer.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// A form element named `name` with the page set-up `settings` (none when null).
QByteArray FormBytes(const QString& name, TWizPrinter* settings = nullptr, std::vector<TFWElement> controls = {})
{
    TFWForm form;
    form.Form.Header = {QString(), name, 0, 0, 600, 800};
    form.Form.Props.push_back(TPropValue(MakePropCode(27, ptText), QStringLiteral("текст формы")));
    if (settings) form.Form.Props.push_back(TPropValue(MakePropCode(37, ptBytes), WritePrinterSettings(*settings)));
    form.Form.Children = std::move(controls);
    return WriteFWForm(form);
}

// The preview of the test: forms every page in order, as the preview window does.
struct TPreviewRecorder {
    TPreviewRecorder()
    {
        previous = PageProcWindows().Preview;
        PageProcWindows().Preview = [this](const TPageProc& source, void* owner, TWizPrinter& settings) {
            ++opened;
            title = settings.Title;
            int page = 0;
            source(owner, settings, page, nullptr);
            for (int asked = 1;; ++asked) {
                page = asked;
                const TDisplayList* drawing = nullptr;
                source(owner, settings, page, &drawing);
                if (page != asked) break;
                ++pages;
            }
        };
    }
    ~TPreviewRecorder() { PageProcWindows().Preview = previous; }

    decltype(TPageProcWindows::Preview) previous;
    int opened = 0;
    int pages = 0;
    QString title;
};

class PrintFormInterpr : public FormStoreTest {
protected:
    void TearDown() override
    {
        WordTemplateSeam() = {};
        FormStoreTest::TearDown();
    }
    void Store(const QString& alias, const QString& caption, const QByteArray& controls, const QString& templ = {},
               int wordVersion = -1, bool askParam = false)
    {
        TPWMan::TPWItem item;
        item.Alias = alias;
        item.Caption = caption;
        item.TableAlias = QStringLiteral("DOCS");
        item.TfAlias = QStringLiteral("TF_DOCS");
        item.TemplateFile = templ;
        item.WordVersion = wordVersion;
        // A stored parameter is always asked: the store keeps no ask flag.
        if (askParam) item.Params.Add(QStringLiteral("ДАТА"));
        if (!controls.isEmpty()) item.Controls.SetBytes(controls);
        GetPWMan().SaveItem(5, item, alias);
    }
    QStringList Texts() const { return prompts.Texts(); }

    TMasOb array;
};

}  // namespace

// Every way a form fails to load is shown once and Load answers false; the caller's
// interpreter then prints nothing and answers 2.
TEST_P(PrintFormInterpr, LoadErrorsAreShownAndLoadAnswersFalse)
{
    Store(QStringLiteral("NOCTLS"), QStringLiteral("Без элементов"), {});
    Store(QStringLiteral("DAMAGED"), QStringLiteral("Испорченная"), QByteArray("\x60\x01\x00\x00\xff\xff\xff\x7f", 8));
    Store(QStringLiteral("DESIGNED"), QStringLiteral("Накладная"), FormBytes(QStringLiteral("Form1")));
    const auto withControl = [](const char* className) {
        TFWElement control;
        control.Header = {QLatin1String(className), QStringLiteral("C1"), 0, 0, 10, 10};
        return FormBytes(QStringLiteral("Form1"), nullptr, {control});
    };
    Store(QStringLiteral("UNKNOWN"), QStringLiteral("Накладная"), withControl("TWizCtlFoo"));
    Store(QStringLiteral("SCREEN"), QStringLiteral("Накладная"), withControl("TWizCtlEdit"));
    struct Case {
        const char* alias;
        bool wordOnly;
        QString message;
    } cases[] = {
        {"MISSING", false, Q(u"Ошибка загрузки формы MISSING")},
        {"NOCTLS", false, Q(u"Ошибка открытия шаблона!")},
        {"DAMAGED", false, Q(u"Ошибка открытия шаблона!")},
        {"DESIGNED", true, Q(u"Здесь допустима печать только шаблонов документов (.docx)")},
        {"UNKNOWN", false, Q(u"Неверный тип элемента: 'TWizCtlFoo'")},
        {"SCREEN", false, Q(u"Элемент TWizCtlEdit не поддерживается в данном мастере форм")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        prompts.Answer(1);
        TPrintInterpr printer(&array, false, c.wordOnly);
        EXPECT_FALSE(printer.Load(QLatin1String(c.alias), QString()));
        ASSERT_FALSE(Texts().isEmpty());
        EXPECT_EQ(Texts().last(), c.message);
        EXPECT_EQ(printer.Print(1), 2);
    }
    EXPECT_EQ(Texts().size(), 6);
}

// The job title is the caption's, or the form element's name when the caption is blank; the
// stored page set-up gives the margins; the item's table form becomes the array's.
TEST_P(PrintFormInterpr, TheTitleAndPageSetUpComeFromTheStoredForm)
{
    TWizPrinter settings;
    settings.LeftMargin = 150;
    settings.TopMargin = 120;
    settings.RightMargin = 90;
    settings.BottomMargin = 80;
    Store(QStringLiteral("BLANK"), QStringLiteral("  "), FormBytes(QStringLiteral("Form1"), &settings));
    Store(QStringLiteral("NAMED"), QStringLiteral("Накладная"), FormBytes(QStringLiteral("Form1")));
    TPreviewRecorder preview;
    {
        TPrintInterpr printer(&array, false, false);
        ASSERT_TRUE(printer.Load(QStringLiteral("BLANK"), QString()));
        auto& engine = dynamic_cast<TPrintFormInterpr&>(*printer.Engine());
        EXPECT_EQ(engine.Printer().Title, Q(u"Трамин SQL - Form1"));
        EXPECT_EQ(engine.Printer().LeftMargin, 150);
        EXPECT_EQ(engine.Printer().TopMargin, 120);
        EXPECT_EQ(engine.Printer().RightMargin, 90);
        EXPECT_EQ(engine.Printer().BottomMargin, 80);
        EXPECT_EQ(array.FormAlias, QStringLiteral("TF_DOCS"));
        EXPECT_EQ(printer.Print(1), 1);
    }
    {
        TPrintInterpr printer(&array, false, false);
        ASSERT_TRUE(printer.Load(QStringLiteral("NAMED"), QString()));
        EXPECT_EQ(printer.Print(1), 1);
    }
    EXPECT_EQ(preview.opened, 2);
    EXPECT_EQ(preview.title, Q(u"Трамин SQL - Накладная"));
    // A form without controls is one empty page.
    EXPECT_EQ(preview.pages, 2);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'\n').toStdString();
}

// Without a preview nothing reaches the screen: the answer is 2.
TEST_P(PrintFormInterpr, APreviewThatCannotOpenAnswersTwo)
{
    Store(QStringLiteral("NAMED"), QStringLiteral("Накладная"), FormBytes(QStringLiteral("Form1")));
    const auto previous = PageProcWindows().Preview;
    PageProcWindows().Preview = {};
    TPrintInterpr printer(&array, false, false);
    ASSERT_TRUE(printer.Load(QStringLiteral("NAMED"), QString()));
    EXPECT_EQ(printer.Print(1), 2);
    PageProcWindows().Preview = previous;
}

// A Word template loads without controls (also where only Word templates may print) unless it
// was made for a newer Word than the installed one; until the Word work fills the seam it is
// refused as not available, with the answer 2; a filled seam answers 1 only when the document
// reached Word, and a cancelled parameter dialog reaches nothing.
TEST_P(PrintFormInterpr, AWordTemplateGoesToTheWordSeam)
{
    Store(QStringLiteral("WORD9"), QStringLiteral("Счет"), {}, QStringLiteral("schet.doc"), 9);
    Store(QStringLiteral("WORDASK"), QStringLiteral("Счет"), {}, QStringLiteral("schet.doc"), -1, true);

    {
        prompts.Answer(1);
        TPrintInterpr printer(&array, false, true);
        ASSERT_TRUE(printer.Load(QStringLiteral("WORD9"), QString()));
        EXPECT_EQ(printer.Print(1), 2);
        EXPECT_EQ(Texts(), QStringList{Q(u"Команда пока недоступна: печать шаблонов документов .docx")});
    }

    WordTemplateSeam().InstalledWordVersion = [] { return 8; };
    {
        prompts.Answer(1);
        TPrintInterpr printer(&array, false, false);
        EXPECT_FALSE(printer.Load(QStringLiteral("WORD9"), QString()));
        EXPECT_EQ(Texts().last(), Q(u"Шаблон документа рассчитан на более новую версию.\nФормирование и печать документа невозможны."));
    }
    WordTemplateSeam().InstalledWordVersion = [] { return 0; };

    std::vector<TWordTemplateRun> runs;
    std::vector<int> paramCounts;
    bool reach = false;
    WordTemplateSeam().Run = [&](const TWordTemplateRun& run) {
        runs.push_back(run);
        paramCounts.push_back(run.params ? run.params->Count() : -1);
        return reach;
    };
    int asked = 0;
    bool confirm = false;
    WordTemplateSeam().AskParams = [&](TAnyParams&, const QString& caption) {
        EXPECT_TRUE(caption.isEmpty());
        ++asked;
        return confirm;
    };
    const qsizetype shown = Texts().size();
    struct Case {
        const char* alias;
        bool reach, confirm;
        int answer, runs, asked;
    } cases[] = {
        {"WORD9", true, false, 1, 1, 0},
        {"WORD9", false, false, 2, 2, 0},
        {"WORDASK", true, false, 2, 2, 1},
        {"WORDASK", true, true, 1, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        reach = c.reach;
        confirm = c.confirm;
        TPrintInterpr printer(&array, false, false);
        printer.copies = 3;
        ASSERT_TRUE(printer.Load(QLatin1String(c.alias), QStringLiteral("/tmp/out.doc")));
        EXPECT_EQ(printer.Print(0, true, {QStringLiteral("7")}, true), c.answer);
        EXPECT_EQ(int(runs.size()), c.runs);
        EXPECT_EQ(asked, c.asked);
    }
    const TWordTemplateRun& run = runs.front();
    EXPECT_EQ(run.copies, 3);
    EXPECT_EQ(run.array, &array);
    EXPECT_EQ(run.formName, Q(u"Счет"));
    EXPECT_EQ(run.templateFile, QStringLiteral("schet.doc"));
    EXPECT_EQ(run.outputFile, QStringLiteral("/tmp/out.doc"));
    EXPECT_TRUE(run.printAll);
    EXPECT_TRUE(run.printNow);
    EXPECT_EQ(run.documents, QStringList{QStringLiteral("7")});
    EXPECT_EQ(paramCounts, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Texts().size(), shown);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PrintFormInterpr, ::testing::Values(TestDriver::Sqlite),
                         ConfigDBDriverName);
