// The Word template designer driven on the offscreen platform over a template in the template
// folder: its structure and formulas read, formulas added and deleted, nothing written before
// the save, the save read back by the back end and by the office program, the text edited by
// a stand-in office program that writes the working copy, and the refusals.

#include "screenforms/form_store_fixture.h"

#include "config/store_environment.h"
#include "fixedassets/package_params.h"
#include "formula/descript.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_fixture.h"
#include "platform/os/locations.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_list.h"
#include "screenforms/forms/word_intrp_form.h"
#include "screenforms/forms/doc_fmls.h"
#include "screenforms/forms/temp_params.h"
#include "screenforms/forms/word_prt.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_forms_list.h"
#include "support/office_program.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace fx = docx_fixture;

// Decodes the literal as UTF-8. The Cyrillic labels, captions and messages need this, because
// QLatin1String would turn each of their bytes into a separate character.
QString S(const char* text) { return QString::fromUtf8(text); }

// Flattens the tree depth first, parents before children, taking column 0 only. Nesting is lost,
// so the tests can ask whether a node exists but not where it hangs.
QStringList TreeTexts(const QTreeWidget* tree)
{
    QStringList out;
    // The iterator's constructor takes a non-const tree, hence the cast; the loop itself only
    // reads.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) out << (*it)->text(0);
    return out;
}

// Puts itself in as the table services for its whole lifetime and gives the previous ones back on
// destruction. Objects of this kind must therefore be destroyed in the reverse order of their
// creation.
class AuditLog final : public TblServices {
public:
    AuditLog() { previous_ = SetTblServices(this); }
    ~AuditLog() override { SetTblServices(previous_); }
    void LogMetaDataChange(const QString& text) override { texts << text; }
    // Messages in the order they were logged. The tests look at back(), since earlier saves in the
    // same test leave their own entries.
    QStringList texts;

private:
    TblServices* previous_ = nullptr;
};

// Every test starts from the same state: one template AKT.docx with two fields and one formula,
// the tables OC and INV, and two table forms of OC. The managers, the desktop hooks and the user
// kind are process-wide, so whatever SetUp or a test replaces there has to be put back in
// TearDown.
class WordPrt : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before its store is used.
        if (HasFailure()) return;
        SetRegistryFolder(dir.Path());
        RegisterPackageParams(*cfg);
        // The slash stays part of the value: file names are appended to it directly throughout the
        // tests.
        templates = dir.File(QStringLiteral("templates")) + u'/';
        ASSERT_TRUE(QDir().mkpath(templates));
        // The template folder is a configuration value. Writing it here is what makes the designer
        // resolve the bare name AKT.docx to the full path in `file`.
        TDescript* d = cfg->FindDescript(QStringLiteral("cfg_p_st"), 3);
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteStr(*d, templates));
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        // A copy of the hooks as they were; tests overwrite OpenDocument and HasDocxProgram, and
        // TearDown assigns the copy back.
        desktop = TFWordIntrp::Desktop();
        // A template: a heading with a field, a table with a field in its row, one formula.
        file = templates + QStringLiteral("AKT.docx");
        // The third argument of Field is the text the field shows. "Акт приёма " followed by "1"
        // is why the designer's tree is expected to say "Абзац: Акт приёма 1", with the field
        // itself listed as "NUM = DOC.NUM".
        const std::string body = fx::Para(fx::Text("Акт приёма ") + fx::Field("NUM", "DOC.NUM", "1")) +
                                 fx::Table(fx::Row(fx::Cell(fx::Para(fx::Field("NAME", "OC.NAME", "x"))) +
                                                   fx::Cell(fx::Para(fx::Text("a"))) + fx::Cell(fx::Para(fx::Text("b"))))) +
                                 fx::Para(fx::Text("Итого"));
        ASSERT_TRUE(fx::WriteZip(file, fx::Package(body)));
        TDocxDocument doc;
        doc.Open(file);
        // Formulas live in the document as variables: a count, then Name, Fml and Descr for each
        // one, numbered from 1. Index 0 in the designer's list is therefore zsqlFml1 in the file.
        doc.SetVariable(QStringLiteral("zsqlFmlCount"), QStringLiteral("1"));
        doc.SetVariable(QStringLiteral("zsqlFml1Name"), S("СУММА"));
        doc.SetVariable(QStringLiteral("zsqlFml1Fml"), QStringLiteral("1+1"));
        doc.SetVariable(QStringLiteral("zsqlFml1Descr"), S("сумма"));
        doc.Save();
        // Only file names go in here, not full paths. TableAlias and TfAlias stay unset, so by
        // default the template belongs to no table; the properties test fills them in and the last
        // test relies on their absence.
        path.Alias = QStringLiteral("AKT");
        path.Caption = S("Акт");
        path.WordFile = QStringLiteral("AKT.docx");
        path.DatFile = QStringLiteral("TMPLS.DAT");

        // Two tables; two table forms of OC, the template heading the first one's list.
        for (const char* t : {"OC", "INV"}) {
            TTblInfo info;
            info.Alias = info.PhysicalName = QLatin1String(t);
            info.Caption = S(t) + S(" таблица");
            AddField(info, QStringLiteral("NAME"), 1, 20);
            GetTblMan()->SaveTblInfo(info, false);
        }
        GetTblMan()->LoadList();
        // The table forms get a store of their own in the test folder, created and closed before
        // the manager is pointed at it.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        tfStore = GetTfMan()->StoreName;
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // Clearing the flag makes the manager treat its list as not loaded, so entries of the
        // previous store are not taken for those of the new one.
        GetTfMan()->ListLoaded = false;
        // The list of printed forms is one string separated by semicolons. The empty entry between
        // AKT and FREE is deliberate: the properties test shows what a save makes of it.
        TableForm("OC_LIST", "OC", "Список", QStringLiteral("AKT;;FREE"));
        TableForm("OC_CARDS", "OC", "Карточки", QStringLiteral("X"));
    }
    // Registers a table form whose PrtForms is the given string, with a fresh list entry as its
    // Item. The manager must already point at the test store.
    void TableForm(const char* alias, const char* table, const char* title, const QString& printed)
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = S(alias);
        info.TblAlias = S(table);
        info.Title = S(title);
        info.PrtForms = printed;
        GetTfMan()->SaveInfo(info, false);
    }
    // Loads the table form through the manager at each call, so the result is what has been stored
    // and not what an open dialog holds.
    static QString BoundTo(const char* tf)
    {
        TTfInfo info;
        GetTfMan()->LoadInfo(S(tf), info, false, false);
        return info.PrtForms;
    }
    void TearDown() override
    {
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = tfStore;
        GetTfMan()->ListLoaded = false;
        // topLevelWidgets returns a list by value, so closing windows inside the loop does not
        // disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TWordPrt*>(w)) {
                // Has to come before close(): a test may end, or fail, with unsaved edits, and the
                // designer should close as an unmodified one.
                d->SetModified(false);
                d->close();
            }
        // Lets events posted by the closing windows run while the hooks and the user kind of the
        // test are still in place.
        QApplication::processEvents();
        TFWordIntrp::Desktop() = desktop;
        PrintFormWordSteps().DesignerOpen = {};
        SetCurrentUserKindProvider({});
        SetRegistryFolder({});
        FormStoreTest::TearDown();
    }
    static QString Var(const QString& docFile, const char* name)
    {
        TDocxDocument doc;
        doc.Open(docFile);
        return doc.HasVariable(QLatin1String(name)) ? doc.Variable(QLatin1String(name)) : QStringLiteral("<none>");
    }

    // The members are constructed before SetUp and destroyed after TearDown, so the prompts and
    // the audit log also cover the opening and closing of the designers.
    ScriptedPrompts prompts;
    AuditLog audit;
    TFWordIntrp::TDesktop desktop;
    QString templates, file, tfStore;
    // The description handed to OpenWordDesigner. Tests that need another template copy it and
    // change the copy.
    TWizIO::TFormPath path;
};

TEST_P(WordPrt, FormulasAreKeptInMemoryAndWrittenAsVariablesOnlyBySaving)
{
    // Both hooks are replaced so that the result does not depend on the office program of the
    // machine; without a .docx program the edit button would be disabled.
    TFWordIntrp::Desktop().OpenDocument = [](const QString&) { return true; };
    TFWordIntrp::Desktop().HasDocxProgram = [] { return true; };
    InstallWordDesigner();
    EXPECT_FALSE(WordDesignerOpen());
    TWordPrt* d = OpenWordDesigner(1, path);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(WordDesignerOpen());
    EXPECT_EQ(d->TemplateFile(), file);
    EXPECT_EQ(d->windowTitle(), S("Шаблон для печати - AKT"));
    const QStringList tree = TreeTexts(d->Structure());
    EXPECT_TRUE(tree.contains(S("Абзац: Акт приёма 1"))) << tree.join(u'|').toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("NUM = DOC.NUM")));
    EXPECT_TRUE(tree.contains(S("Таблица, строк: 1")));
    EXPECT_TRUE(tree.contains(QStringLiteral("NAME = OC.NAME")));
    ASSERT_EQ(d->Formulas().Count(), 1);
    EXPECT_EQ(d->Formulas()[0]->Label, S("СУММА"));
    EXPECT_EQ(d->Formulas()[0]->Descr, S("сумма"));
    EXPECT_TRUE(d->EditTextButton()->isEnabled());
    d->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("word_prt.png")));

    // A blank label becomes МЕТКА1, then the largest + 1; a label is upper-cased and unique.
    EXPECT_TRUE(d->AddFormula(QString(), QStringLiteral("2*2"), QString()));
    EXPECT_TRUE(d->AddFormula(S("метка7"), QStringLiteral("3"), QString()));
    // The largest numbered label is now МЕТКА7, so the blank one becomes МЕТКА8; the gap from 2 to
    // 6 is not filled.
    EXPECT_TRUE(d->AddFormula(QString(), QStringLiteral("4"), QString()));
    // The answer is queued before the call because the message comes up inside AddFormula. The
    // label "сумма" is upper-cased first and so collides with the template's own СУММА.
    prompts.Answer(mrOk, S("Дублирование имени!"));
    EXPECT_FALSE(d->AddFormula(S("сумма"), QStringLiteral("5"), QString()));
    EXPECT_TRUE(prompts.AllAnswered());
    QStringList labels;
    for (int i = 0; i < d->Formulas().Count(); ++i) labels << d->Formulas()[i]->Label;
    // Four formulas, not five: the refused duplicate leaves no trace in the list.
    EXPECT_EQ(labels, (QStringList{S("СУММА"), S("МЕТКА1"), S("МЕТКА7"), S("МЕТКА8")}));
    EXPECT_EQ(d->FormulaList()->count(), 4);
    EXPECT_TRUE(d->IsModified());

    // Nothing reached the template before the save.
    EXPECT_EQ(Var(file, "zsqlFmlCount"), QStringLiteral("1"));
    ASSERT_TRUE(d->Save());
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(Var(file, "zsqlFmlCount"), QStringLiteral("4"));
    EXPECT_EQ(Var(file, "zsqlFml2Name"), S("МЕТКА1"));
    EXPECT_EQ(Var(file, "zsqlFml2Fml"), QStringLiteral("2*2"));
    EXPECT_EQ(Var(file, "zsqlFml4Name"), S("МЕТКА8"));
    // No .part file may remain beside the template once the save is done.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    ASSERT_FALSE(audit.texts.isEmpty());
    EXPECT_EQ(audit.texts.back(), S("Изменена печатная форма AKT"));

    // Fewer formulas: the variables above the new count are emptied; none leaves no count.
    d->DeleteFormula(1);
    // The higher index goes first so that the second one still means what it did. Removing 1
    // (МЕТКА1) and then 0 (СУММА) leaves МЕТКА7 and МЕТКА8, which are renumbered to slots 1 and 2.
    d->DeleteFormula(0);
    ASSERT_TRUE(d->Save());
    EXPECT_EQ(Var(file, "zsqlFmlCount"), QStringLiteral("2"));
    EXPECT_EQ(Var(file, "zsqlFml1Name"), S("МЕТКА7"));
    // Slots 3 and 4 were written by the previous save with four formulas. They must be gone, not
    // merely left above the count.
    EXPECT_EQ(Var(file, "zsqlFml3Name"), QStringLiteral("<none>"));
    EXPECT_EQ(Var(file, "zsqlFml4Fml"), QStringLiteral("<none>"));
    d->DeleteFormula(0);
    d->DeleteFormula(0);
    ASSERT_TRUE(d->Save());
    EXPECT_EQ(Var(file, "zsqlFmlCount"), QStringLiteral("<none>"));
    EXPECT_EQ(Var(file, "zsqlFml1Name"), QStringLiteral("<none>"));

    // The saved template is still a document the office program reads, fields and all.
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "no soffice";
    TempFolder out;
    const QString pdf = Convert(file, QStringLiteral("pdf"), out);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(S("Акт приёма"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("Итого")));
}

TEST_P(WordPrt, TheTextEditedInTheOfficeProgramIsReadBackIntoTheDesigner)
{
    // The stand-in office program appends a paragraph with a new field to the working copy.
    QString opened;
    TFWordIntrp::Desktop().HasDocxProgram = [] { return true; };
    // Stands in for a user who edits and saves: it changes the file it is given on disk and
    // reports success, while the designer is not told directly that the content changed.
    TFWordIntrp::Desktop().OpenDocument = [&opened](const QString& f) {
        opened = f;
        TDocxDocument doc;
        doc.Open(f);
        const auto paragraphs = doc.Paragraphs();
        doc.InsertFormField(paragraphs.back(), nullptr, QStringLiteral("DOC.DATE"));
        doc.Save();
        return true;
    };
    TWordPrt* d = OpenWordDesigner(1, path);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->AddFormula(QString(), QStringLiteral("7"), QString()));
    QTest::mouseClick(d->EditTextButton(), Qt::LeftButton);
    EXPECT_EQ(opened, d->WorkingFile());
    // The office program is given a working copy, never the template itself; otherwise its own
    // save would change the template before the designer's.
    EXPECT_NE(opened, file);
    QElapsedTimer t;
    t.start();
    // The designer picks up the changed copy from its event loop some time after the click. qWait
    // keeps that loop running between looks, and the limit of 5 seconds turns a missed change into
    // a failed check instead of a hang.
    while (!TreeTexts(d->Structure()).join(u'|').contains(QStringLiteral("DOC.DATE")) && t.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_TRUE(TreeTexts(d->Structure()).join(u'|').contains(QStringLiteral("DOC.DATE")));
    // The formula added before the edit went to the copy and came back; the template waits.
    EXPECT_EQ(d->Formulas().Count(), 2);
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(Var(file, "zsqlFmlCount"), QStringLiteral("1"));
    ASSERT_TRUE(d->Save());
    TDocxDocument saved;
    saved.Open(file);
    EXPECT_EQ(saved.FormFields().size(), 3u);
    EXPECT_EQ(Var(file, "zsqlFmlCount"), QStringLiteral("2"));
}

TEST_P(WordPrt, RefusalsLeaveTheTemplateAlone)
{
    // The raw bytes are kept, so that even a rewrite with the same content but different packing
    // would be noticed at the end.
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    struct Case {
        const char* what;
        int user;
        QString wordFile;
        bool damage;
        const char* message;
    };
    const Case cases[] = {
        {"not an administrator", ukOrdinary, QStringLiteral("AKT.docx"), false, "Команда доступна только администратору"},
        {"file missing", ukAdministrator, QStringLiteral("NONE.docx"), false, "Файл шаблона не найден:\n"},
        {"file damaged", ukAdministrator, QStringLiteral("BAD.docx"), true, "Документ .docx поврежден"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The provider stays installed after this statement, so the lambda takes its own copy of
        // the value instead of a reference into the loop.
        const int user = c.user;
        SetCurrentUserKindProvider([user] { return user; });
        if (c.damage) {
            // The file object lives only in this block; its destructor closes it and flushes the
            // text before the designer tries to open it.
            QFile f(templates + c.wordFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a zip");
        }
        TWizIO::TFormPath p = path;
        p.WordFile = c.wordFile;
        prompts.Answer(mrOk, S(c.message));
        // A refusal has three visible parts: the message, a null result and no designer left
        // registered as open. The last one matters to the next case, which must start with none.
        EXPECT_EQ(OpenWordDesigner(1, p), nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_FALSE(WordDesignerOpen());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // No office program: "Редактировать текст" is disabled.
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    // Set before opening, since the designer created next is the one whose button is checked. A
    // missing program disables text editing only; the designer itself still opens.
    TFWordIntrp::Desktop().HasDocxProgram = [] { return false; };
    TWordPrt* d = OpenWordDesigner(1, path);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->EditTextButton()->isEnabled());
}

TEST_P(WordPrt, PropertiesReachTheItemAndTheTableFormListsOnlyBySaving)
{
    TPWMan::TPWItem item;
    item.Alias = QStringLiteral("AKT");
    item.Caption = S("Акт");
    item.TableAlias = QStringLiteral("OC");
    item.TfAlias = QStringLiteral("OC_LIST");
    item.TemplateFile = QStringLiteral("AKT.docx");
    item.WordVersion = 9;
    item.DatFile = path.DatFile;
    // The properties are those of a stored item, so it must exist before the designer opens. The
    // second item, in the same DatFile, is there to make its alias a taken one.
    GetPWMan().SaveItem(7, item, {});
    TPWMan::TPWItem other;
    other.Alias = QStringLiteral("OTHER");
    other.TemplateFile = QStringLiteral("OTHER.docx");
    other.DatFile = path.DatFile;
    GetPWMan().SaveItem(7, other, {});
    path.TableAlias = QStringLiteral("OC");
    path.TfAlias = QStringLiteral("OC_LIST");
    TWordPrt* d = OpenWordDesigner(1, path);
    ASSERT_NE(d, nullptr);

    {
        TWordInspect inspect(*d, d);
        // show() instead of exec() keeps the dialog non-modal, so the test can work its controls
        // line by line.
        inspect.show();
        EXPECT_EQ(inspect.eName->text(), QStringLiteral("AKT"));
        EXPECT_EQ(inspect.eText->text(), S("Акт"));
        EXPECT_EQ(inspect.gcbTables->itemText(0), S("(нет)"));
        EXPECT_EQ(inspect.gcbTables->currentText(), S("OC таблица - OC"));
        EXPECT_EQ(inspect.gcbForms->currentData().toString(), QStringLiteral("OC_LIST"));
        // "(нет)" and the two table forms of OC, OC_LIST and OC_CARDS.
        EXPECT_EQ(inspect.gcbForms->count(), 3);
        EXPECT_TRUE(inspect.gcbAddtoTForm->isEnabled());
        // Ticked because the stored list of OC_LIST, "AKT;;FREE", contains this template's alias.
        EXPECT_TRUE(inspect.gcbAddtoTForm->isChecked());
        inspect.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("word_inspect.png")));

        // Another table leaves only "(нет)" among the forms, the box cleared and disabled.
        inspect.gcbTables->setCurrentIndex(inspect.gcbTables->findData(QStringLiteral("INV")));
        // INV has no table forms, and without a form there is no list the template could be added
        // to.
        EXPECT_EQ(inspect.gcbForms->count(), 1);
        EXPECT_FALSE(inspect.gcbAddtoTForm->isEnabled());
        EXPECT_FALSE(inspect.gcbAddtoTForm->isChecked());

        // A blank or taken alias is refused with the designer's own texts, nothing handed on.
        const std::pair<const char*, const char*> refused[] = {
            {"  ", "Псевдоним печатной формы не может быть пустым!"},
            {"OTHER", "Дублирование псевдонима печатной формы!"},
        };
        for (const auto& [alias, message] : refused) {
            SCOPED_TRACE(alias);
            inspect.eName->setText(S(alias));
            prompts.Answer(mrOk, S(message));
            QTest::mouseClick(inspect.bOk, Qt::LeftButton);
            EXPECT_TRUE(prompts.AllAnswered());
            EXPECT_TRUE(inspect.isVisible());
            // The dialog hands its values to the designer only when all of them are accepted, so
            // the alias stays AKT even though the edit shows something else. The table switched to
            // INV above is dropped in the same way.
            EXPECT_EQ(d->Props().Alias, QStringLiteral("AKT"));
        }
    }
    EXPECT_FALSE(d->IsModified());

    // Renamed, moved to the other table form of OC with the box ticked: stored only by saving.
    {
        TWordInspect inspect(*d, d);
        inspect.show();
        inspect.eName->clear();
        QTest::keyClicks(inspect.eName, QStringLiteral("AKT2"));
        inspect.eText->setText(S("Акт приёма"));
        inspect.gcbForms->setCurrentIndex(inspect.gcbForms->findData(QStringLiteral("OC_CARDS")));
        // The list of OC_CARDS is just "X", without this template, so the tick has to be set for
        // the move.
        inspect.gcbAddtoTForm->setChecked(true);
        inspect.cbNewTov->setChecked(true);
        QTest::mouseClick(inspect.bOk, Qt::LeftButton);
        EXPECT_FALSE(inspect.isVisible());
    }
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(d->windowTitle(), S("Шаблон для печати - AKT2"));
    // OK passes the values to the designer and no further: both lists and the item under its old
    // alias are still as stored.
    EXPECT_EQ(BoundTo("OC_LIST"), QStringLiteral("AKT;;FREE"));
    EXPECT_EQ(BoundTo("OC_CARDS"), QStringLiteral("X"));
    EXPECT_TRUE(GetPWMan().ItemExists(QStringLiteral("AKT"), path.DatFile));
    EXPECT_FALSE(GetPWMan().ItemExists(QStringLiteral("AKT2"), path.DatFile));

    ASSERT_TRUE(d->Save());
    // The save removes AKT from the old list, and the empty entry goes with it: "AKT;;FREE"
    // becomes "FREE". In the new list the template is put in front under its new alias: "X"
    // becomes "AKT2;X".
    EXPECT_EQ(BoundTo("OC_LIST"), QStringLiteral("FREE"));
    EXPECT_EQ(BoundTo("OC_CARDS"), QStringLiteral("AKT2;X"));
    // The item is renamed and not copied, so the old alias must no longer be found.
    EXPECT_FALSE(GetPWMan().ItemExists(QStringLiteral("AKT"), path.DatFile));
    TPWMan::TPWItem saved;
    GetPWMan().LoadItem(saved, QStringLiteral("AKT2"));
    EXPECT_EQ(saved.Caption, S("Акт приёма"));
    EXPECT_EQ(saved.TableAlias, QStringLiteral("OC"));
    EXPECT_EQ(saved.TfAlias, QStringLiteral("OC_CARDS"));
    EXPECT_TRUE(saved.NewGoodsSection);
    // Renaming the alias does not rename the file: AKT2 still points at AKT.docx.
    EXPECT_EQ(saved.TemplateFile, QStringLiteral("AKT.docx"));
    EXPECT_EQ(audit.texts.back(), S("Изменена печатная форма AKT2"));

    // The box cleared: the template leaves its list at the next save; the alias stays its own.
    {
        TWordInspect inspect(*d, d);
        inspect.show();
        // Derived again from the stored list of OC_CARDS, which has held AKT2 since the save.
        EXPECT_TRUE(inspect.gcbAddtoTForm->isChecked());
        inspect.gcbAddtoTForm->setChecked(false);
        QTest::mouseClick(inspect.bOk, Qt::LeftButton);
        EXPECT_FALSE(inspect.isVisible());
    }
    EXPECT_EQ(BoundTo("OC_CARDS"), QStringLiteral("AKT2;X"));
    ASSERT_TRUE(d->Save());
    EXPECT_EQ(BoundTo("OC_CARDS"), QStringLiteral("X"));
}

TEST_P(WordPrt, TheListOfPrintedFormsOpensAWordTemplateInTheDesigner)
{
    // A Word row of "Мастер печатных форм": "Редактировать..." opens the designer on its file.
    TPWMan::TPWItem item;
    item.Alias = QStringLiteral("AKT");
    item.Caption = S("Акт");
    item.TableAlias = QStringLiteral("OC");
    item.TemplateFile = QStringLiteral("AKT.docx");
    item.WordVersion = 9;
    GetPWMan().SaveItem(7, item, {});
    // The item just saved is the one expected in row 0, and it carries a Word file, which is what
    // sends the edit button to the Word designer.
    TFrmNew* list = OpenFormList(true);
    ASSERT_NE(list, nullptr);
    list->Select(0);
    QTest::mouseClick(list->ChngBtn, Qt::LeftButton);
    // The click returns nothing, so the designer it opened is looked up among the top-level
    // windows.
    TWordPrt* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<TWordPrt*>(w)) d = found;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TemplateFile(), file);
    ASSERT_EQ(d->Formulas().Count(), 1);
    d->close();
    list->close();
    QApplication::processEvents();
}


// Runs `act` on the next modal dialog of the class once it is shown.
template <class D>
std::shared_ptr<bool> OnModal(std::function<void(D*)> act)
{
    // Shared between the caller and the timer's lambda, since either may outlive the other. It
    // stays false if the dialog never came up, which is how a caller tells that its action did not
    // run.
    auto done = std::make_shared<bool>(false);
    // A modal dialog blocks the code that opens it, but timers still fire in its event loop. Call
    // OnModal before the action that opens the dialog. The timer has no parent and deletes itself
    // after its one hit.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, done] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        // Stopped before the action runs: the action may open further dialogs with event loops of
        // their own, and a running timer would fire there and act twice.
        timer->stop();
        timer->deleteLater();
        *done = true;
        act(d);
    });
    timer->start();
    return done;
}

TEST_P(WordPrt, ThePageIsSetUpFromThePropertiesWhoseEditsWaitInTheReopenedDialog)
{
    TWordPrt* d = OpenWordDesigner(1, path);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(TDocxDocument().SectionCount(), 1);
    // "Свойства": a new title typed, then "Параметры страницы...": landscape and a top margin
    // of 3 cm; the properties come back with the title typed, and Cancel drops it.
    QString shownAgain;
    auto setUp = OnModal<TTempParams>([](TTempParams* p) {
        QTest::mouseClick(p->rbLandscape, Qt::LeftButton);
        p->eOffsTop->setFocus();
        // Selecting the old value makes the typed 3 replace it instead of being added to it; the
        // Tab then moves the focus on, so that the edit is finished before OK is pressed.
        p->eOffsTop->selectAll();
        QTest::keyClicks(p->eOffsTop, QStringLiteral("3"));
        QTest::keyClick(p->eOffsTop, Qt::Key_Tab);
        QTest::mouseClick(p->bOk, Qt::LeftButton);
    });
    auto first = OnModal<TWordInspect>([&](TWordInspect* w) {
        w->eText->setText(S("Акт другой"));
        // Armed only from inside the first dialog's action. Both wait for the same class, so if
        // both were started up front they would catch the same first dialog.
        OnModal<TWordInspect>([&](TWordInspect* again) {
            shownAgain = again->eText->text();
            QTest::mouseClick(again->bCancel, Qt::LeftButton);
        });
        QTest::mouseClick(w->bPageSetup, Qt::LeftButton);
    });
    // Returns only after the chain of dialogs is over: properties, page setup, properties again,
    // Cancel. The flags can therefore be read right after it.
    d->Properties(0);
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*setUp);
    EXPECT_EQ(shownAgain, S("Акт другой"));
    EXPECT_EQ(d->Props().Caption, S("Акт"));
    // Cancel dropped the title but not the page setup, which had already been accepted by its own
    // OK.
    EXPECT_TRUE(d->IsModified());
    ASSERT_TRUE(d->Save());
    TDocxDocument saved;
    saved.Open(file);
    const TDocxPageSetup page = saved.PageSetup(1);
    EXPECT_TRUE(page.Landscape);
    EXPECT_GT(page.Width, page.Height);
    // The 3 typed as centimetres is stored as 300, that is in hundredths of a centimetre.
    EXPECT_EQ(page.Top, 300);

    // The office program lays the saved template out on a landscape page.
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "no soffice";
    TempFolder out;
    const QString pdf = Convert(file, QStringLiteral("pdf"), out);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(size.hasMatch());
    // pdfinfo prints the width first, so a landscape page has the larger number on the left.
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
    EXPECT_TRUE(PdfText(pdf).contains(S("Акт приёма")));
}

TEST_P(WordPrt, ANewTemplateStartsBlankAndIsStoredWithItsFileByTheFirstSave)
{
    // A stored template whose file is gone: "Создать новый?" — No opens nothing, makes nothing.
    TPWMan::TPWItem item;
    item.Alias = QStringLiteral("GONE");
    item.TemplateFile = QStringLiteral("GONE.docx");
    item.DatFile = path.DatFile;
    GetPWMan().SaveItem(7, item, {});
    TWizIO::TFormPath gone = path;
    gone.Alias = QStringLiteral("GONE");
    gone.WordFile = QStringLiteral("GONE.docx");
    // The answer No is queued together with the full question, path included, because the question
    // is asked inside OpenWordDesigner.
    prompts.Answer(mrNo, S("Файл шаблона не найден:\n") + templates + QStringLiteral("GONE.docx\n") + S("Создать новый?"));
    EXPECT_EQ(OpenWordDesigner(1, gone), nullptr);
    EXPECT_FALSE(QFile::exists(templates + QStringLiteral("GONE.docx")));

    // A new one (the list's mode 3, under the .DOC name its dialog proposes): blank, modified,
    // written as a .docx only by the save.
    TWizIO::TFormPath fresh = path;
    fresh.Alias = QStringLiteral("NEWACT");
    fresh.Caption = S("Новый акт");
    fresh.WordFile = QStringLiteral("NEWACT.DOC");
    TWordPrt* d = OpenWordDesigner(3, fresh);
    ASSERT_NE(d, nullptr);
    // Modified from the start although nothing was typed: the blank document exists only in
    // memory, and its file is absent until the save.
    EXPECT_TRUE(d->IsModified());
    EXPECT_FALSE(QFile::exists(templates + QStringLiteral("NEWACT.docx")));
    // The extension is changed already at opening: NEWACT.DOC is asked for, NEWACT.docx is what
    // will be written and what the item will name.
    EXPECT_EQ(d->TemplateFile(), templates + QStringLiteral("NEWACT.docx"));
    ASSERT_TRUE(d->AddFormula(QString(), QStringLiteral("1"), S("один")));
    ASSERT_TRUE(d->Save());
    EXPECT_TRUE(prompts.AllAnswered());
    const QString made = templates + QStringLiteral("NEWACT.docx");
    EXPECT_EQ(Var(made, "zsqlFml1Name"), S("МЕТКА1"));
    TPWMan::TPWItem stored;
    GetPWMan().LoadItem(stored, QStringLiteral("NEWACT"));
    EXPECT_EQ(stored.TemplateFile, QStringLiteral("NEWACT.docx"));
    EXPECT_EQ(stored.Caption, S("Новый акт"));
    // The first save of a new template is logged as created ("Создана"), unlike the "Изменена" of
    // an existing one.
    EXPECT_EQ(audit.texts.back(), S("Создана печатная форма NEWACT"));
    EXPECT_FALSE(QFile::exists(templates + QStringLiteral("NEWACT.DOC")));
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "no soffice";
    TempFolder out;
    EXPECT_TRUE(QFile::exists(Convert(made, QStringLiteral("pdf"), out)));
}

TEST_P(WordPrt, AnOlderDocumentIsConvertedOnceAndTheItemNamesTheNewFile)
{
    // The skip comes first here because even the input, the old .doc, has to be made by the office
    // program.
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "no soffice";
    // The template as an old .doc, made by the office program from the .docx.
    TempFolder out;
    const QString doc = Convert(file, QStringLiteral("doc:MS Word 97"), out);
    ASSERT_TRUE(QFile::exists(doc));
    const QString old = templates + QStringLiteral("OLDACT.doc");
    ASSERT_TRUE(QFile::copy(doc, old));
    QFile in(old);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Kept to prove at the end that neither the conversion nor the save touched the old file.
    const QByteArray bytes = in.readAll();
    in.close();
    TPWMan::TPWItem item;
    item.Alias = QStringLiteral("OLDACT");
    item.Caption = S("Старый акт");
    item.TemplateFile = QStringLiteral("OLDACT.doc");
    item.DatFile = path.DatFile;
    GetPWMan().SaveItem(7, item, {});
    TWizIO::TFormPath p = path;
    p.Alias = QStringLiteral("OLDACT");
    p.Caption = item.Caption;
    p.WordFile = item.TemplateFile;
    TWordPrt* d = OpenWordDesigner(1, p);
    ASSERT_NE(d, nullptr) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(TreeTexts(d->Structure()).join(u'|').contains(S("Акт приёма"))) << TreeTexts(d->Structure()).join(u'|').toStdString();
    // The converted document counts as unsaved: until the save, the stored item still names the
    // .doc.
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(d->TemplateFile(), templates + QStringLiteral("OLDACT.docx"));
    ASSERT_TRUE(d->Save());
    TPWMan::TPWItem stored;
    GetPWMan().LoadItem(stored, QStringLiteral("OLDACT"));
    EXPECT_EQ(stored.TemplateFile, QStringLiteral("OLDACT.docx"));
    QFile again(old);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);  // the old file as it was
    const QString pdf = Convert(templates + QStringLiteral("OLDACT.docx"), QStringLiteral("pdf"), out);
    EXPECT_TRUE(PdfText(pdf).contains(S("Итого")));
}

TEST_P(WordPrt, TheTestNeedsATableAndThePreferencesAndFormulasComeFromTheFormMenu)
{
    TWordPrt* d = OpenWordDesigner(1, path);
    ASSERT_NE(d, nullptr);
    // No table: told, nothing run.
    bool ran = false;
    // The replacement notes that it was called and returns true, since the assignment is also its
    // result. It refers to a local variable, so it is removed again below before the test ends.
    WordTemplateSeam().Run = [&](const TWordTemplateRun&) { return ran = true; };
    prompts.Answer(mrOk, S("Шаблон не связан с таблицей"));
    QTest::mouseClick(d->TestButton(), Qt::LeftButton);
    EXPECT_FALSE(ran);
    WordTemplateSeam().Run = {};
    // "Форма" holds "Формулы документа..." and "Предпочтения...".
    QStringList items;
    for (QAction* a : d->N3->actions()) items << a->text();
    EXPECT_TRUE(items.contains(S("Формулы документа..."))) << items.join(u'|').toStdString();
    EXPECT_TRUE(items.contains(S("Предпочтения...")));
    // Armed before the click, which does not return until the formulas dialog is closed. The
    // single row is the template's СУММА.
    auto formulas = OnModal<TDocFmls>([](TDocFmls* f) {
        EXPECT_EQ(f->lvFmls->topLevelItemCount(), 1);
        QTest::mouseClick(f->bClose, Qt::LeftButton);
    });
    QTest::mouseClick(d->FormulasButton(), Qt::LeftButton);
    EXPECT_TRUE(*formulas);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The suite runs on the Sqlite driver only; the lambda turns the driver's name into the suffix of
// each test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, WordPrt, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
