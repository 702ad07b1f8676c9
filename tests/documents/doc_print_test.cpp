// Printing the document of a register: stored texts opened as they are, print hooks, the
// printed forms of the type or register and the missing-form text, on each server.

#include "accounting/doc_types_fixture.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include "documents/doc_print.h"
#include "documents/ree_handlers.h"
#include "fixedassets/package_params.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "tableforms/mesto.h"
#include "screenforms/print_form_interpr.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Lets PrintDocumentOf run without Word and without a real print: SetUp puts lambdas in the two
// process-wide steps that would do that work, and these write a line into runs or printed. The
// tests then compare those lines, the texts of the prompts and the returned flag.
class DocPrintTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        RegisterPackageParams(*cfg);
        InitReeHandlers();
        // The document types the tests choose between. Type 5 keeps texts, prints automatically
        // and asks for 2 copies; type 6 keeps texts but has neither; type 7 has no texts and names
        // the form REG7 instead of REG.
        TTblInfo spr;
        spr.Alias = QStringLiteral("SPR_DOK");
        spr.PhysicalName = QStringLiteral("SPR_DOK");
        spr.Database = QStringLiteral("TRAMIN");
        spr.ServerKind = static_cast<quint8>(ServerKind());
        AddField(spr, "TIP", 0, 0, 0, {}, 11);
        // The rows below are filled by position, so the order of these names has to match the
        // order of the values: the "+" falls in ISTEXT, the "а" in AUTO_PRINT.
        for (const char* name : {"NAME_D", "NAME_R", "NAME_SD", "NAME_REP", "ISTEXT", "AUTO_PRINT"})
            AddField(spr, QLatin1String(name), 1, 30);
        AddField(spr, "COPIES", 0, 0, 0, {}, 11);
        MakeTable(spr, {{5, QStringLiteral("Письмо"), QStringLiteral("REG"), QString(), QString(), QStringLiteral("+"),
                         QStringLiteral("а"), 2},
                        {6, QStringLiteral("Письмо"), QStringLiteral("REG"), QString(), QString(), QStringLiteral("+"),
                         QString(), 0},
                        {7, QStringLiteral("Акт"), QStringLiteral("REG7"), QString(), QString(), QString(), QString(), 0}});
        TTblInfo docs;
        docs.Alias = QStringLiteral("DOCS");
        docs.PhysicalName = QStringLiteral("DOCS");
        docs.Database = QStringLiteral("TRAMIN");
        docs.ServerKind = static_cast<quint8>(ServerKind());
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        MakeTable(docs, {{1}});
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        // Both forms are saved without printed forms. A test that wants some sets them in info,
        // and the missing-form case relies on finding none in either form.
        for (const char* alias : {"REG", "REG7"}) {
            TTfInfo f;
            f.TfAlias = QLatin1String(alias);
            f.TblAlias = QStringLiteral("DOCS");
            f.Save(store, -1, false);
        }
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        // Cleared so that a list loaded earlier in the process does not stand in for the store
        // just written.
        GetTfMan()->ListLoaded = false;

        // The slash at the end matters twice: file names are appended directly to this path, and
        // the Word lambda cuts off texts.size() characters to get the bare name back.
        texts = folder.Path() + u'/';
        TDescript* d = cfg->FindDescript(QStringLiteral("cfg_p_rab"), 3);
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteStr(*d, texts));
        // One byte is enough, since only the presence and the extension of the files matter here:
        // the Word step is replaced below. The second file is there for its extension, which Word
        // does not open.
        for (const char* f : {"letter.docx", "note.txt"}) {
            QFile file(texts + QLatin1String(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }

        // The lambda captures this fixture, so the earlier function is kept and TearDown puts it
        // back before the fixture is gone.
        savedRun_ = WordTemplateSeam().Run;
        WordTemplateSeam().Run = [this](const TWordTemplateRun& run) {
            // With an empty output file the line ends in a blank, which is why the expected texts
            // look like "letter.docx document 2 " with a trailing space.
            runs << QStringLiteral("%1 %2 %3 %4").arg(run.templateFile.mid(texts.size()), run.documentFile ? "document" : "template",
                                                    QString::number(run.copies), run.outputFile);
            return true;
        };
        savedPrint_ = DocPrintSteps().PrintForms;
        DocPrintSteps().PrintForms = [this](const TTfInfo& i, TDataSet*, int copies, int mode) {
            // The order is forms, copies, mode: "PF_REG 2 3" means the forms PF_REG in 2 copies,
            // printed in mode 3.
            printed << QStringLiteral("%1 %2 %3").arg(i.PrtForms).arg(copies).arg(mode);
            return true;
        };
        table.LoadTblAlias(QStringLiteral("DOCS"));
        table.Open();
        // ScrForm and RepTemplates get recognisable values so that a test can tell whether
        // printing left the description alone. PrtForms stays empty here, and a test that needs
        // forms sets it.
        info.TfAlias = QStringLiteral("REG");
        info.Title = QStringLiteral("Письма");
        info.ScrForm = QStringLiteral("SF");
        info.RepTemplates = QStringLiteral("RT");
    }
    void TearDown() override
    {
        table.Close();
        WordTemplateSeam().Run = savedRun_;
        DocPrintSteps().PrintForms = savedPrint_;
        DoneReeHandlers();
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        DocTypesTest::TearDown();
    }
    // The document's places: its type and number, and its stored texts.
    void Places(TMasOb& array, int type, const QStringList& files)
    {
        // Adds a place and then sets its value by looking it up under group@name, for example
        // DOC@TYP_D, so the group and name given here must form the key the lookup expects.
        auto add = [&](const QString& group, const QString& name, const QString& base, const TMValue& value) {
            auto* place = new TMesto(TMName(base, name, name, name, group, QString(), QString()), 0, 0);
            array.AddMesto(place);
            array.FindMesto(group + u'@' + name)->Value = value;
        };
        add(QStringLiteral("DOC"), QStringLiteral("TYP_D"), QStringLiteral("TYP_D"), TMValue(double(type)));
        add(QStringLiteral("DOC"), QStringLiteral("NOM_D"), QStringLiteral("NOM_D"), TMValue(QStringLiteral("12")));
        // The places are named FILE0, FILE1 and so on but share the base field NAME_D. A list
        // holding one empty string gives a text place that is still blank, while an empty list
        // gives no text place at all.
        for (int i = 0; i < int(files.size()); ++i)
            add(QStringLiteral("TXT"), QStringLiteral("FILE%1").arg(i), QStringLiteral("NAME_D"), TMValue(files[i]));
    }

    TempFolder folder;
    QString texts;
    TXTable table;
    TTfInfo info;
    QStringList runs;
    QStringList printed;

private:
    std::function<bool(const TWordTemplateRun&)> savedRun_;
    std::function<bool(const TTfInfo&, TDataSet*, int, int)> savedPrint_;
};

TEST_P(DocPrintTest, StoredTextsAreOfferedAndOpenedAsTheyAreOrTheFormsPrintByTheMode)
{
    struct Case {
        const char* name;
        int type;
        QStringList files;
        int mode;
        int choice;     // answer of the list; -2 none expected
        int question;   // answer of a question; 0 none expected
        bool result;
        QStringList runs;
        QStringList printed;
    };
    const QString other = QStringLiteral("Другой документ...");
    // With one stored text the list has two entries, 0 for the text and 1 for the other document.
    // The copies come from the type: 2 for type 5, while the 0 of type 6 gives 1. The mode that
    // reaches the print step can differ from the one passed in: the other document turns 0 into 1,
    // and automatic print with a blank text turns 1 into 3.
    const Case cases[] = {
        {"one text, automatic print: opened at once, as the document itself", 5, {"letter.docx"}, 1, -2, 0, true,
         {"letter.docx document 2 "}, {}},
        {"one text without automatic print: chosen from the list", 6, {"letter.docx"}, 1, 0, 0, true,
         {"letter.docx document 1 "}, {}},
        {"the other document: the printed forms in mode 1", 6, {"letter.docx"}, 0, 1, 0, true, {}, {"PF_REG 1 1"}},
        {"the list cancelled", 6, {"letter.docx"}, 1, -1, 0, false, {}, {}},
        {"a stored text of no Word kind: silent", 6, {"note.txt"}, 1, 0, 0, false, {}, {}},
        {"mass printing answered no", 5, {"letter.docx"}, 2, -2, mrNo, false, {}, {}},
        {"mass printing answered yes: by template", 5, {"letter.docx"}, 2, -2, mrYes, true, {}, {"PF_REG 2 2"}},
        {"no text yet, answered no", 5, {""}, 1, -2, mrNo, false, {}, {}},
        {"no text yet, answered yes: automatic print", 5, {""}, 1, -2, mrYes, true, {}, {"PF_REG 2 3"}},
    };
    info.PrtForms = QStringLiteral("PF_REG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs.clear();
        printed.clear();
        ScriptedPrompts prompts;
        // Only the answers a case expects are scripted, and AllAnswered below fails the case if
        // one of them was never asked for.
        if (c.choice != -2) prompts.AnswerChoice(c.choice);
        if (c.question) prompts.Answer(c.question);
        TMasOb array;
        Places(array, c.type, c.files);
        EXPECT_EQ(PrintDocumentOf(info, table, array, c.mode), c.result);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(printed, c.printed);
        EXPECT_TRUE(prompts.AllAnswered());
        // Cancelling is -1 and still means the list was shown; only -2 means that no list is
        // expected.
        if (c.choice >= -1) {
            ASSERT_FALSE(prompts.shown().empty());
            EXPECT_TRUE(prompts.shown().front().text.contains(QStringLiteral("Выберите документ для печати:")));
        }
        // The same info serves all the cases, so a change left behind by one print would also
        // spoil the next.
        EXPECT_EQ(info.ScrForm, QStringLiteral("SF"));
        EXPECT_EQ(info.PrtForms, QStringLiteral("PF_REG"));
    }
    (void)other;
}

TEST_P(DocPrintTest, ErrorsAreShownAndTheDescriptionIsLeftAsItWas)
{
    struct Case {
        const char* name;
        int type;
        QStringList files;
        QString message;
    };
    // The first message names three places searched: type 7, the form REG of info and the form
    // REG7 from the type's own row.
    const Case cases[] = {
        {"no printed forms anywhere", 7, {},
         QStringLiteral("Псевдоним печатной формы документа не указан\nни в описании типа документа 7,\nни в "
                        "описании табличной формы REG,\nни в описании табличной формы REG7")},
        {"a stored file that is not there", 6, {"gone.docx"}, QStringLiteral("Файл документа не существует")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs.clear();
        printed.clear();
        ScriptedPrompts prompts;
        // The order of the answers follows the order of the prompts: first the choice from the
        // list, where there are texts to choose from, then the button of the error message.
        if (!c.files.isEmpty()) prompts.AnswerChoice(0);
        prompts.Answer(mrOk);
        TMasOb array;
        Places(array, c.type, c.files);
        EXPECT_FALSE(PrintDocumentOf(info, table, array, 1));
        EXPECT_TRUE(prompts.Texts().contains(c.message)) << prompts.Texts().join(u'|').toStdString();
        EXPECT_TRUE(runs.isEmpty());
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_EQ(info.ScrForm, QStringLiteral("SF"));
        // The search for printed forms looked into other descriptions as well, yet info must still
        // have none afterwards.
        EXPECT_EQ(info.PrtForms, QString());
        EXPECT_EQ(info.RepTemplates, QStringLiteral("RT"));
    }
    {
        // The file letter.docx is still on disk, so the failure comes from the blank setting
        // alone. This block stands last because the setting is not put back within the test; SetUp
        // writes it again for the next one.
        SCOPED_TRACE("no folder of document texts");
        TDescript* d = cfg->FindDescript(QStringLiteral("cfg_p_rab"), 3);
        ASSERT_TRUE(cfg->WriteStr(*d, QString()));
        ScriptedPrompts prompts;
        prompts.AnswerChoice(0);
        prompts.Answer(mrOk);
        TMasOb array;
        Places(array, 6, {"letter.docx"});
        EXPECT_FALSE(PrintDocumentOf(info, table, array, 1));
        EXPECT_TRUE(prompts.Texts().contains(QStringLiteral("В конфигурации не задан путь к файлам документов")));
    }
}

TEST_P(DocPrintTest, APrintHookTakesOverOrHandsTheModeBack)
{
    int calls = 0;
    auto hook = std::make_unique<TReePrintHook>();
    // Ownership moves to the register's handlers below; the plain pointer is kept to change the
    // handler between calls.
    TReePrintHook* raw = hook.get();
    raw->Enabled = 0;  // the document print does not ask for it
    bool handle = true;
    raw->Handler = [&](TReePrintHook& h) {
        ++calls;
        // Compares addresses: the hook has to get the caller's own description, not a copy of it.
        EXPECT_EQ(h.TfInfo, &info);
        // Handled ends the print with success and nothing printed. Otherwise the mode the hook
        // leaves behind is the one used, so a call in mode 1 ends up as "PF_REG 1 2".
        if (handle) h.Handled = 1;
        else h.DocMode = 2;
    };
    GetTfREE()->AddPrintHook(QStringLiteral("REG"), std::move(hook));
    info.PrtForms = QStringLiteral("PF_REG");
    TMasOb array;
    Places(array, 7, {});
    EXPECT_TRUE(PrintDocumentOf(info, table, array, 1));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(printed.isEmpty());
    handle = false;
    EXPECT_TRUE(PrintDocumentOf(info, table, array, 1));
    EXPECT_EQ(printed, QStringList{QStringLiteral("PF_REG 1 2")});
    {
        SCOPED_TRACE("a hook that raises");
        // The exception must not leave PrintDocumentOf: it becomes a message and a false result,
        // with info unchanged.
        raw->Handler = [](TReePrintHook&) { throw Exception(QStringLiteral("Сбой печати")); };
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        EXPECT_FALSE(PrintDocumentOf(info, table, array, 1));
        EXPECT_TRUE(prompts.Texts().contains(QStringLiteral("Сбой печати")));
        EXPECT_EQ(info.PrtForms, QStringLiteral("PF_REG"));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocPrintTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
