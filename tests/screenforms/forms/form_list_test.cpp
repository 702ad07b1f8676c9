// The lists of stored forms driven on the offscreen platform over FORMS.DAT, EXTRA.DAT and a
// third screen-form file, and over TMPLS.DAT with template files in a template folder and
// outside it: rows from every file, the duplicate protocol, the caption, the buttons, sorting
// by a header click, designers open beside the list (their rows' colours, the refused
// deletion, editing brought to the front), the entry refreshed after a designer's save,
// deleting with the template questions under the folder rule, the table-form link states,
// the Word marks, the DAT-file service and a user who is no administrator.

#include "screenforms/form_store_fixture.h"
#include "screenforms/forms/wiz_designer_fixture.h"

#include "config/store_environment.h"
#include "fixedassets/package_params.h"
#include "formula/descript.h"
#include "platform/os/locations.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_list.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

QStringList ListRows(const QTreeWidget* view)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(0) + u'=' + view->topLevelItem(i)->text(1);
    return out;
}

QStringList Entries(const TFrmNew& list)
{
    QStringList out;
    for (const TWizIO::TFormPath& e : list.Entries()) out << e.Alias + u'@' + e.DatFile;
    return out;
}

void ClickRow(QTreeWidget* view, int row)
{
    view->scrollToItem(view->topLevelItem(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(row)).center());
}

// How many pixels of the row are drawn in a colour near the one given.
int PixelsOf(QTreeWidget* view, int row, QRgb colour)
{
    const QImage image = view->viewport()->grab().toImage();
    const QRect r = view->visualItemRect(view->topLevelItem(row));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < 60 && std::abs(qGreen(p) - qGreen(colour)) < 60 &&
                std::abs(qBlue(p) - qBlue(colour)) < 60)
                ++n;
        }
    return n;
}

class AuditLog final : public TblServices {
public:
    AuditLog() { previous_ = SetTblServices(this); }
    ~AuditLog() override { SetTblServices(previous_); }
    void LogMetaDataChange(const QString& text) override { texts << text; }
    QStringList texts;

private:
    TblServices* previous_ = nullptr;
};

class FormList : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        if (HasFailure()) return;
        SetRegistryFolder(dir.Path());
        RegisterPackageParams(*cfg);
        MakeStore(QStringLiteral("THIRD.DAT"), QStringLiteral("SC"));
        SetConfigList(QStringLiteral("FORMS.DAT;EXTRA.DAT;THIRD.DAT"), 0, {});
        templates = dir.File(QStringLiteral("templates")) + u'/';
        outside = dir.File(QStringLiteral("outside")) + u'/';
        ASSERT_TRUE(QDir().mkpath(templates));
        ASSERT_TRUE(QDir().mkpath(outside));
        SetConfig("cfg_p_st", templates);
    }
    void TearDown() override
    {
        list.reset();
        SetDatFilesDialog({});
        SetCurrentUserKindProvider({});
        SetRegistryFolder({});
        FormStoreTest::TearDown();
    }
    void SetConfig(const char* code, const QString& value)
    {
        TDescript* d = cfg->FindDescript(QString::fromLatin1(code), 3);
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteStr(*d, value));
    }
    void Screen(const char* alias, const char* caption, const char* file = "FORMS.DAT")
    {
        TWMan::TItem item;
        item.Alias = S(alias);
        item.Caption = S(caption);
        item.TableAlias = QStringLiteral("OC");
        item.DatFile = S(file);
        GetFWMan().SaveItem(3, item, {});
    }
    void Printed(const char* alias, const char* caption, const QString& word = {}, int version = -1,
                 const char* tf = "")
    {
        TPWMan::TPWItem item;
        item.Alias = S(alias);
        item.Caption = S(caption);
        item.TableAlias = QStringLiteral("OC");
        item.TfAlias = S(tf);
        item.TemplateFile = word;
        item.WordVersion = version;
        GetPWMan().SaveItem(7, item, {});
    }
    bool Stored(bool printed, const char* alias, const char* file)
    {
        return GetFormsMan(printed).ItemExists(S(alias), S(file));
    }
    static void Touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("doc");
    }
    TFrmNew& Open(bool printed, TFormOpener first = {}, TFormOpener second = {})
    {
        list.reset();
        list = std::make_unique<TFrmNew>(printed, std::move(first), std::move(second));
        list->show();
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return *list;
    }
    // A designer beside the list that edits the stored form.
    std::unique_ptr<wiztest::Designer> Designer(const char* alias, const char* file = "FORMS.DAT",
                                                TWizForms family = TWizForms::Screen)
    {
        auto d = std::make_unique<wiztest::Designer>(0, family);
        d->surface->alias = d->surface->storedAlias = S(alias);
        d->surface->datFile = S(file);
        d->show();
        return d;
    }

    ScriptedPrompts prompts;
    AuditLog audit;
    std::unique_ptr<TFrmNew> list;
    QString templates, outside;
};

TEST_P(FormList, EveryFileIsListedAndAliasesStoredMoreThanOnceReported)
{
    Screen("SAME", "Основные средства");
    Screen("ALPHA", "Группы", "FORMS.DAT");
    Screen("SAME", "Копия", "EXTRA.DAT");
    Screen("ZETA", "Аналитика", "EXTRA.DAT");
    Screen("SAME", "Третья", "THIRD.DAT");
    Screen("BETA", "Бета", "THIRD.DAT");
    Screen("BETA", "Бета вторая", "FORMS.DAT");

    TFrmNew& l = Open(false);
    // One row per stored form, sorted by alias, the rows drawn from the entries.
    ASSERT_EQ(l.FrmList->topLevelItemCount(), 7);
    EXPECT_EQ(ListRows(l.FrmList).mid(0, 3), (QStringList{S("ALPHA=Группы"), S("BETA=Бета вторая"), S("BETA=Бета")}));
    EXPECT_EQ(Entries(l).last(), "ZETA@EXTRA.DAT");
    // One line per alias stored more than once, the count in its plural form.
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    const TProtocolShowArgs& shown = prompts.protocolViews[0];
    EXPECT_EQ(shown.Caption, S("Формы, присутствующие в списке более одного раза"));
    EXPECT_EQ(shown.Lines, (QStringList{S("BETA - 2 раза"), S("SAME - 3 раза")}));
    EXPECT_EQ(shown.FileName, "chk_dup.txt");
    // The first row is selected; the caption names its file.
    EXPECT_EQ(l.Selected(), 0);
    EXPECT_EQ(l.windowTitle(), S("Мастер экранных форм: ") + dir.File(QStringLiteral("FORMS.DAT")));
    ClickRow(l.FrmList, 6);
    EXPECT_EQ(l.windowTitle(), S("Мастер экранных форм: ") + dir.File(QStringLiteral("EXTRA.DAT")));
    for (QPushButton* b : {l.NewFromBtn, l.DelBtn, l.ChngBtn, l.bProperties}) EXPECT_TRUE(b->isEnabled());
    // A screen list has no printed tools.
    for (QWidget* w : {static_cast<QWidget*>(l.bTForm), static_cast<QWidget*>(l.bWordVersion),
                       static_cast<QWidget*>(l.bCheckWord), static_cast<QWidget*>(l.WordPanel)})
        EXPECT_FALSE(w->isVisible());

    // A header click sorts by caption and keeps the selected form selected.
    QTest::mouseClick(l.FrmList->header()->viewport(), Qt::LeftButton, {},
                      QPoint(l.FrmList->header()->sectionPosition(1) + 20, 5));
    EXPECT_EQ(l.FrmList->topLevelItem(0)->text(1), S("Аналитика"));
    ASSERT_GE(l.Selected(), 0);
    EXPECT_EQ(l.Entries()[size_t(l.Selected())].Alias, "ZETA");
    QTest::mouseClick(l.FrmList->header()->viewport(), Qt::LeftButton, {},
                      QPoint(l.FrmList->header()->sectionPosition(0) + 20, 5));
    EXPECT_EQ(l.FrmList->topLevelItem(0)->text(0), "ALPHA");
    EXPECT_EQ(l.Entries()[size_t(l.Selected())].Alias, "ZETA");
    Picture(&l, "form_list_screen");

    // The DAT-file service reloads the list once it reports a change; the duplicates are
    // checked again after the load.
    SetDatFilesDialog([](TDatFilesDialogArgs& args) { return args.Write(0); });
    SetConfigList(QStringLiteral("FORMS.DAT"), 0, {});
    QTest::mouseClick(l.bDatFiles, Qt::LeftButton);
    EXPECT_EQ(Entries(l), (QStringList{"ALPHA@FORMS.DAT", "BETA@FORMS.DAT", "SAME@FORMS.DAT"}));
    EXPECT_EQ(prompts.protocolViews.size(), 1u);
}

TEST_P(FormList, AnEmptyListOffersOnlyANewForm)
{
    TFrmNew& l = Open(false);
    EXPECT_EQ(l.FrmList->topLevelItemCount(), 0);
    EXPECT_EQ(l.windowTitle(), S("Мастер экранных форм: ") + dir.File(QStringLiteral("FORMS.DAT")));
    for (QPushButton* b : {l.NewFromBtn, l.DelBtn, l.ChngBtn, l.bProperties}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(prompts.protocolViews.empty());
    // Delete and a header click do nothing; Insert asks for the new form.
    QTest::keyClick(l.FrmList, Qt::Key_Delete);
    QTest::mouseClick(l.FrmList->header()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(prompts.shown().empty());
    prompts.Answer(mrOk, S("Команда пока недоступна: Новая форма"));
    QTest::keyClick(l.FrmList, Qt::Key_Insert);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(FormList, FormsOpenInADesignerAreDrawnInColourAndCannotBeDeleted)
{
    Screen("ALPHA", "Группы");
    Screen("BETA", "Бета");
    Screen("BETA", "Бета в другом файле", "EXTRA.DAT");
    Screen("GAMMA", "Гамма");
    prompts.protocolViewOk = true;
    TFrmNew& l = Open(false);

    // A designer opened before the list was activated is seen once the list is active again.
    auto beta = Designer("BETA", "EXTRA.DAT");
    QApplication::setActiveWindow(beta.get());
    QApplication::setActiveWindow(&l);
    QApplication::processEvents();
    const int betaExtra = 2;
    ASSERT_EQ(Entries(l)[betaExtra], "BETA@EXTRA.DAT");
    EXPECT_TRUE(l.RowLook(betaExtra).Open);
    // The same alias in another file is another form.
    EXPECT_FALSE(l.RowLook(1).Open);
    EXPECT_FALSE(l.RowLook(betaExtra).Modified);

    // Modified in the designer: bold; the row not selected is blue, selected red.
    beta->SetModified(true);
    EXPECT_TRUE(l.RowLook(betaExtra).Modified);
    l.Select(0);
    QApplication::processEvents();
    EXPECT_GT(PixelsOf(l.FrmList, betaExtra, qRgb(0, 0, 255)), 0);
    EXPECT_EQ(PixelsOf(l.FrmList, 1, qRgb(0, 0, 255)), 0);
    Picture(&l, "form_list_open_designer");
    l.Select(betaExtra);
    QApplication::processEvents();
    EXPECT_GT(PixelsOf(l.FrmList, betaExtra, qRgb(255, 0, 0)), 0);

    // The open form cannot be deleted; editing it brings its designer forward, no opener runs.
    prompts.Answer(mrOk, S("Форма, которую Вы хотите удалить, уже открыта для редактирования."));
    QTest::mouseClick(l.DelBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(Stored(false, "BETA", "EXTRA.DAT"));
    EXPECT_EQ(l.Entries().size(), 4u);

    // A form that is not open goes to the opener in mode 1, and then shows open.
    std::vector<std::unique_ptr<wiztest::Designer>> opened;
    QStringList calls;
    TFrmNew& o = Open(false, [&](int mode, const TWizIO::TFormPath& path) {
        calls << QString::number(mode) + u' ' + path.Alias + u'@' + path.DatFile;
        if (path.Alias == QStringLiteral("GAMMA")) opened.push_back(Designer("GAMMA"));
    });
    o.Select(betaExtra);
    QTest::mouseClick(o.ChngBtn, Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty());
    o.Select(3);
    QTest::keyClick(o.FrmList, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{"1 GAMMA@FORMS.DAT"});
    EXPECT_TRUE(o.RowLook(3).Open);
    // Closing a designer clears its row.
    opened.clear();
    EXPECT_FALSE(o.RowLook(3).Open);
    beta.reset();
    EXPECT_FALSE(o.RowLook(betaExtra).Open);
}

TEST_P(FormList, TheEntryIsRefreshedAfterADesignersSave)
{
    Screen("ALPHA", "Группы");
    Screen("BETA", "Бета");
    TFrmNew& l = Open(false);
    auto d = Designer("BETA");
    WizEngineSteps().StoreForm = [](TWizEngine& engine) {
        auto& designer = static_cast<wiztest::Designer&>(engine);
        TWMan::TItem item;
        item.Alias = designer.surface->alias;
        item.Caption = designer.windowTitle();
        item.TableAlias = QStringLiteral("OC");
        item.DatFile = designer.surface->datFile;
        GetFWMan().SaveItem(3, item, designer.surface->storedAlias);
    };
    l.Select(0);
    // A caption change stored: the row of the alias shows it, the selection stays.
    d->setWindowTitle(S("Бета изменённая"));
    d->SetModified(true);
    ASSERT_TRUE(d->SaveAndNotify());
    EXPECT_EQ(ListRows(l.FrmList), (QStringList{S("ALPHA=Группы"), S("BETA=Бета изменённая")}));
    EXPECT_EQ(l.Selected(), 0);
    EXPECT_FALSE(l.RowLook(1).Modified);
    // Stored under a new alias: the entry of the old alias takes it.
    d->surface->storedAlias = QStringLiteral("BETA2");
    ASSERT_TRUE(d->SaveAndNotify());
    EXPECT_EQ(ListRows(l.FrmList), (QStringList{S("ALPHA=Группы"), S("BETA2=Бета изменённая")}));
    EXPECT_TRUE(l.RowLook(1).Open);
    // A form stored for the first time is appended and selected.
    auto fresh = Designer("");
    fresh->surface->alias.clear();
    fresh->surface->storedAlias = QStringLiteral("NEW");
    fresh->setWindowTitle(S("Новая"));
    ASSERT_TRUE(fresh->SaveAndNotify());
    EXPECT_EQ(ListRows(l.FrmList).last(), S("NEW=Новая"));
    EXPECT_EQ(l.Selected(), 2);
    WizEngineSteps().StoreForm = {};
}

TEST_P(FormList, DeletingAskedAndTemplateFilesDeletedOnlyInsideTheirFolder)
{
    Touch(templates + QStringLiteral("inside.doc"));
    Touch(outside + QStringLiteral("far.doc"));
    struct Case {
        const char* name;
        QString word;              // the template file stored with the form
        std::vector<std::pair<int, QString>> answers;
        bool formGone;
        QString fileLeft;          // a file that must still exist afterwards; empty: none
        QString fileGone;          // a file that must be gone
    };
    const QString deleteForm = S("Удалить форму?");
    const QString withFile = S("Удалить также файл с текстом шаблона?");
    const std::vector<Case> cases = {
        {"no at the first question", {}, {{mrNo, deleteForm}}, false, {}, {}},
        {"a form without template", {}, {{mrYes, deleteForm}}, true, {}, {}},
        {"cancel at the file question", QStringLiteral("inside.doc"), {{mrYes, deleteForm}, {mrCancel, withFile}},
         false, templates + QStringLiteral("inside.doc"), {}},
        {"the file kept", QStringLiteral("inside.doc"), {{mrYes, deleteForm}, {mrNo, withFile}}, true,
         templates + QStringLiteral("inside.doc"), {}},
        {"a missing file, form kept", QStringLiteral("gone.doc"),
         {{mrYes, deleteForm}, {mrYes, withFile}, {mrNo, S("Не найден файл шаблона ") + templates + S("gone.doc")}},
         false, {}, {}},
        {"a file outside the folder stays", outside + QStringLiteral("far.doc"),
         {{mrYes, deleteForm},
          {mrYes, withFile},
          {mrYes, S("Причина: Файл шаблона вне папки шаблонов не удаляется: ") + outside + S("far.doc")}},
         true, outside + QStringLiteral("far.doc"), {}},
        {"a file reached through the folder's parent stays", templates + QStringLiteral("../outside/far.doc"),
         {{mrYes, deleteForm}, {mrYes, withFile}, {mrNo, S("вне папки шаблонов")}}, false,
         outside + QStringLiteral("far.doc"), {}},
        {"the file deleted with the form", QStringLiteral("inside.doc"), {{mrYes, deleteForm}, {mrYes, withFile}}, true,
         {}, templates + QStringLiteral("inside.doc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetPWMan().DeleteItem(QStringLiteral("DOC"), QStringLiteral("TMPLS.DAT"));
        Printed("DOC", "Акт", c.word, 9);
        audit.texts.clear();
        TFrmNew& l = Open(true);
        ASSERT_EQ(l.Entries().size(), 1u);
        for (const auto& [answer, fragment] : c.answers) prompts.Answer(answer, fragment);
        QTest::keyClick(l.FrmList, Qt::Key_Delete);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Stored(true, "DOC", "TMPLS.DAT"), !c.formGone);
        EXPECT_EQ(l.Entries().size(), c.formGone ? 0u : 1u);
        EXPECT_EQ(audit.texts, c.formGone ? QStringList{S("Удалена печатная форма DOC")} : QStringList{});
        if (!c.fileLeft.isEmpty()) EXPECT_TRUE(QFile::exists(c.fileLeft));
        if (!c.fileGone.isEmpty()) EXPECT_FALSE(QFile::exists(c.fileGone));
    }

    // Without a template folder the reason says so; No keeps the form.
    Printed("DOC", "Акт", QStringLiteral("inside.doc"), 9);
    SetConfig("cfg_p_st", dir.File(QStringLiteral("missing")));
    TFrmNew& l = Open(true);
    prompts.Answer(mrYes, deleteForm).Answer(mrYes, withFile).Answer(mrNo, S("Причина: Отсутствует путь к файлам шаблонов"));
    QTest::mouseClick(l.DelBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(Stored(true, "DOC", "TMPLS.DAT"));

    // A screen form: "экранная" in the audit.
    Screen("SCR", "Экран");
    TFrmNew& s = Open(false);
    prompts.Answer(mrYes, deleteForm);
    QTest::mouseClick(s.DelBtn, Qt::LeftButton);
    EXPECT_FALSE(Stored(false, "SCR", "FORMS.DAT"));
    EXPECT_EQ(audit.texts.last(), S("Удалена экранная форма SCR"));
}

TEST_P(FormList, APrintedListShowsTheTableFormLinkAndTheWordMarks)
{
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
    }
    const QString tfStore = GetTfMan()->StoreName;
    GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
    GetTfMan()->ListLoaded = false;
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = info.TblAlias = QStringLiteral("OC_TF");
        info.Title = S("Карточки");
        info.PrtForms = QStringLiteral(";bound;");
        GetTfMan()->SaveInfo(info, false);
    }
    Printed("BOUND", "Привязанная", {}, -1, "OC_TF");
    Printed("FREE", "Свободная", {}, -1, "OC_TF");
    Printed("GONE", "Без описания", {}, -1, "NO_TF");
    Printed("NONE", "Без табличной формы");
    Printed("NEWER", "Шаблон новее", QStringLiteral("newer.doc"), 10);
    Printed("WORD", "Шаблон", QStringLiteral("word.doc"), 9);
    TFrmNew& l = Open(true);
    EXPECT_TRUE(l.lWordVersion->text().startsWith(S("На этой машине установлен Microsoft Word ")));
    EXPECT_TRUE(l.bTForm->isVisible());
    struct Case {
        const char* alias;
        QString caption;
        bool enabled;
        int state;
        bool word;
        int image;
    };
    const Case cases[] = {
        {"BOUND", S("Отключить форму..."), true, TFrmNew::lsUnlink, false, -1},
        {"FREE", S("Подключить форму..."), true, TFrmNew::lsLink, false, -1},
        {"GONE", S("(нет табличной формы)"), false, TFrmNew::lsNone, false, -1},
        {"NEWER", S("Нет табл. формы"), false, TFrmNew::lsNone, true, 2},
        {"NONE", S("Нет табл. формы"), false, TFrmNew::lsNone, false, -1},
        {"WORD", S("Нет табл. формы"), false, TFrmNew::lsNone, true, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].alias);
        ASSERT_EQ(l.Entries()[i].Alias, QLatin1String(cases[i].alias));
        ClickRow(l.FrmList, int(i));
        EXPECT_EQ(l.bTForm->text(), cases[i].caption);
        EXPECT_EQ(l.bTForm->isEnabled(), cases[i].enabled);
        EXPECT_EQ(l.LinkState(), cases[i].state);
        EXPECT_EQ(l.bWordVersion->isEnabled(), cases[i].word);
        EXPECT_EQ(l.RowLook(int(i)).Image, cases[i].image);
    }
    EXPECT_EQ(l.windowTitle(), S("Мастер печатных форм: ") + dir.File(QStringLiteral("TMPLS.DAT")));
    Picture(&l, "form_list_printed");

    // The link is read once per table form until it is told of a change.
    {
        TTfInfo info;
        GetTfMan()->LoadInfo(QStringLiteral("OC_TF"), info, false, false);
        info.PrtForms = QStringLiteral("FREE");
        GetTfMan()->SaveInfo(info, false);
    }
    ClickRow(l.FrmList, 1);
    EXPECT_EQ(l.bTForm->text(), S("Подключить форму..."));
    l.ForgetTableForm(QStringLiteral("OC_TF"));
    ClickRow(l.FrmList, 0);
    ClickRow(l.FrmList, 1);
    EXPECT_EQ(l.bTForm->text(), S("Отключить форму..."));
    GetTfMan()->StoreName = tfStore;
    GetTfMan()->ListLoaded = false;
}

TEST_P(FormList, OnlyAdministratorsOpenTheListAndThereIsOneOfEachKind)
{
    Screen("ALPHA", "Группы");
    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    prompts.Answer(mrOk, S("Команда доступна только администратору"));
    EXPECT_EQ(OpenFormList(false), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(FindFormList(false), nullptr);

    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TFrmNew* screen = OpenFormList(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(OpenFormList(false), screen);
    TFrmNew* printed = OpenFormList(true);
    ASSERT_NE(printed, nullptr);
    EXPECT_NE(printed, screen);
    EXPECT_EQ(FindFormList(true), printed);
    EXPECT_EQ(screen->Entries().size(), 1u);
    delete printed;
    delete screen;
    EXPECT_EQ(FindFormList(false), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FormList, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
