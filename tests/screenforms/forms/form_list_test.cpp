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
#include "tables/tbl_man.h"
#include "tables/tables_fixture.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "screenforms/forms/form_make_from.h"
#include "screenforms/forms/form_copy_doc.h"
#include "screenforms/choose_forms.h"
#include "screenforms/forms/list_forms.h"
#include "screenforms/forms/get_field.h"
#include "screenforms/forms/list_select.h"
#include <QListWidget>
#include <QCheckBox>
#include <QLabel>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The literals hold UTF-8 text, much of it Cyrillic, so they are decoded as UTF-8; QLatin1String
// serves here just for plain ASCII names.
QString S(const char* text) { return QString::fromUtf8(text); }

// Grabs the widget into a PNG beside the test binary. The result of the save is not looked at, so
// a folder that cannot be written leaves the test's verdict alone.
void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Reads the texts the view holds, as alias=caption, in the order of the rows. Comparing them with
// Entries below tells a fault in the drawn rows from one in the data behind them.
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
    // The item's rectangle is given in viewport coordinates and lies outside the viewport for a
    // row scrolled out of sight, so the row is brought into view before its centre is clicked.
    view->scrollToItem(view->topLevelItem(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(row)).center());
}

// How many pixels of the row are drawn in a colour near the one given.
int PixelsOf(QTreeWidget* view, int row, QRgb colour)
{
    // The viewport is grabbed rather than the whole tree, so that the row's rectangle and the
    // image share one origin. Widget coordinates are used as image pixels, which holds at a device
    // pixel ratio of 1.
    const QImage image = view->viewport()->grab().toImage();
    const QRect r = view->visualItemRect(view->topLevelItem(row));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A tolerance per channel lets the blended edges of letters count too. For pure blue,
            // (50, 50, 200) is counted with differences of 50, 50 and 55, while (0, 0, 190) is
            // not, being 65 away in blue.
            if (std::abs(qRed(p) - qRed(colour)) < 60 && std::abs(qGreen(p) - qGreen(colour)) < 60 &&
                std::abs(qBlue(p) - qBlue(colour)) < 60)
                ++n;
        }
    return n;
}

// Puts itself in place as the table services for its lifetime and collects the texts of the change
// log. The destructor puts back the services found at construction, so such objects must be
// destroyed in the reverse order of their creation.
class AuditLog final : public TblServices {
public:
    AuditLog() { previous_ = SetTblServices(this); }
    ~AuditLog() override { SetTblServices(previous_); }
    void LogMetaDataChange(const QString& text) override { texts << text; }
    QStringList texts;

private:
    TblServices* previous_ = nullptr;
};

// Adds to the store fixture a third screen file, two template folders, two tables and two table
// forms, and owns the list under test. Much of what it sets is global (registry folder, table-form
// manager, user kind, dialog hooks), so what SetUp changes there has its counterpart in TearDown.
class FormList : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on to use a configuration that may not have been made.
        if (HasFailure()) return;
        SetRegistryFolder(dir.Path());
        RegisterPackageParams(*cfg);
        MakeStore(QStringLiteral("THIRD.DAT"), QStringLiteral("SC"));
        // FORMS.DAT stands first, and the tests lean on it: an empty list names it in its caption,
        // and copies of forms are stored in it.
        SetConfigList(QStringLiteral("FORMS.DAT;EXTRA.DAT;THIRD.DAT"), 0, {});
        // Both folders keep a closing slash because the tests append file names to them directly,
        // also when they build the messages expected from the list.
        templates = dir.File(QStringLiteral("templates")) + u'/';
        outside = dir.File(QStringLiteral("outside")) + u'/';
        ASSERT_TRUE(QDir().mkpath(templates));
        ASSERT_TRUE(QDir().mkpath(outside));
        SetConfig("cfg_p_st", templates);
        Table("OC", "Основные средства");
        Table("INV", "Инвентарь");
        GetTblMan()->LoadList();
        // The table-form store is created, signed and closed here, before the manager is pointed
        // at it.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        // The manager outlives the test, so its former store name is kept for TearDown. Clearing
        // ListLoaded keeps a list read under the former name from being taken for the content of
        // this store.
        tfStore = GetTfMan()->StoreName;
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        GetTfMan()->ListLoaded = false;
        // The table forms are saved as administrator, and the provider is dropped right after, so
        // a test that depends on the kind of user sets it itself.
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        // The last argument lists the printed forms bound to the table form, separated by
        // semicolons. The lower case and the empty elements are deliberate: the link tests expect
        // ";bound;" to match the form BOUND, and "A;;B" to lose its gap when a form is added.
        TableForm("OC_TF", "OC", "Карточки", QStringLiteral(";bound;"));
        TableForm("OC_LIST", "OC", "Список", QStringLiteral("A;;B"));
        SetCurrentUserKindProvider({});
    }
    void TearDown() override
    {
        // The list goes first, while the managers and stores it was opened over are still as the
        // test left them.
        list.reset();
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = tfStore;
        GetTfMan()->ListLoaded = false;
        // An empty function removes a hook. Hooks set by a test may refer to its local variables,
        // so none of those reset here may stay on for the next test.
        SetDatFilesDialog({});
        SetCurrentUserKindProvider({});
        SetRegistryFolder({});
        FormStoreTest::TearDown();
    }
    // Writes one configuration parameter found by its code. The ASSERTs leave just this helper
    // when the code is unknown; the caller runs on with the failure recorded.
    void SetConfig(const char* code, const QString& value)
    {
        TDescript* d = cfg->FindDescript(QString::fromLatin1(code), 3);
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteStr(*d, value));
    }
    // Saves a table whose physical name equals its alias, with a single text field of 20
    // characters. SetUp loads the table list after both tables are saved.
    void Table(const char* alias, const char* caption)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = S(alias);
        info.Caption = S(caption);
        AddField(info, QStringLiteral("NAME"), 1, 20);
        GetTblMan()->SaveTblInfo(info, false);
    }
    void TableForm(const char* alias, const char* table, const char* title, const QString& printed)
    {
        TTfInfo info;
        // The new table form gets its item in the manager's list before SaveInfo is called with
        // it.
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = S(alias);
        info.TblAlias = S(table);
        info.Title = S(title);
        info.PrtForms = printed;
        GetTfMan()->SaveInfo(info, false);
    }
    // Loads the table form afresh through the manager, so the tests compare the stored binding and
    // not what the list window shows.
    QString BoundTo(const char* tf)
    {
        TTfInfo info;
        GetTfMan()->LoadInfo(S(tf), info, false, false);
        return info.PrtForms;
    }
    // Stores a screen form of the table OC in the file named. The same alias may be given for
    // several files, which is how the duplicates are made.
    void Screen(const char* alias, const char* caption, const char* file = "FORMS.DAT")
    {
        TWMan::TItem item;
        item.Alias = S(alias);
        item.Caption = S(caption);
        item.TableAlias = QStringLiteral("OC");
        item.DatFile = S(file);
        GetFWMan().SaveItem(3, item, {});
    }
    // Stores a printed form of the table OC. No file is named, and the tests find the form in
    // TMPLS.DAT. Without a Word template the name stays empty and the version is -1; the
    // table-form alias is stored as given, whether or not such a table form exists.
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
    // Asks the manager of the form's kind about one particular file, past the list window, so a
    // test can tell a row that vanished from a form that was really deleted.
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
    // The reference returned stays valid until the next Open or TearDown, since the fixture owns a
    // single list. The two openers stand in for the designers: the list calls them with a mode and
    // the path of a form.
    TFrmNew& Open(bool printed, TFormOpener first = {}, TFormOpener second = {})
    {
        // The old list is destroyed before the new one is built. Assigning the new pointer alone
        // would construct the second window while the first still existed.
        list.reset();
        list = std::make_unique<TFrmNew>(printed, std::move(first), std::move(second));
        list->show();
        // The window is activated explicitly and the waiting events are delivered, so that what
        // the list does on showing and activation is done before the test looks at it.
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return *list;
    }
    // A designer beside the list that edits the stored form.
    std::unique_ptr<wiztest::Designer> Designer(const char* alias, const char* file = "FORMS.DAT",
                                                TWizForms family = TWizForms::Screen)
    {
        auto d = std::make_unique<wiztest::Designer>(0, family);
        // Equal aliases describe a form already stored under its present name. The test of the
        // designer's save sets them apart to stage a rename and a first save.
        d->surface->alias = d->surface->storedAlias = S(alias);
        d->surface->datFile = S(file);
        d->show();
        return d;
    }

    ScriptedPrompts prompts;
    AuditLog audit;
    std::unique_ptr<TFrmNew> list;
    QString templates, outside, tfStore;
};

// Runs `step` on the modal dialog of the class once it is shown.
template <class Dialog>
void WhenShown(std::function<void(Dialog*)> step)
{
    // A modal dialog blocks the click that opens it, so the step has to be registered before that
    // click; the dialog's own event loop then runs the timer.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // No dialog yet, or one of another class: look again in 10 ms. A dialog that does not
            // come raises no failure here, which is why some tests set a flag in their step and
            // check it afterwards.
            QTimer::singleShot(10, *poll);
            return;
        }
        QApplication::setActiveWindow(dialog);
        step(dialog);
    };
    QTimer::singleShot(0, *poll);
}

TEST_P(FormList, EveryFileIsListedAndAliasesStoredMoreThanOnceReported)
{
    // Seven forms under four aliases: SAME in three files, BETA in two, ALPHA and ZETA in one
    // each. That gives seven rows but two lines in the duplicate protocol.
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
    // BETA was saved to THIRD.DAT before FORMS.DAT, yet the row from FORMS.DAT comes first: equal
    // aliases follow the order of the files, not that of saving.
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
    // By alias the rows are ALPHA, two BETA, three SAME and ZETA, so row 6 is ZETA of EXTRA.DAT
    // and the caption must change its file.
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
    // Аналитика is the caption of ZETA, so the selected form has moved from row 6 to row 0. The
    // checks below go through the entry at the selected index, which proves that the entries were
    // sorted along with the rows.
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
    // With FORMS.DAT alone, ALPHA, BETA and SAME occur once each. The reload therefore has no
    // duplicates to report, and the count of protocols stays at the one shown on opening.
    SetConfigList(QStringLiteral("FORMS.DAT"), 0, {});
    QTest::mouseClick(l.bDatFiles, Qt::LeftButton);
    EXPECT_EQ(Entries(l), (QStringList{"ALPHA@FORMS.DAT", "BETA@FORMS.DAT", "SAME@FORMS.DAT"}));
    EXPECT_EQ(prompts.protocolViews.size(), 1u);
}

TEST_P(FormList, AnEmptyListOffersOnlyANewForm)
{
    TFrmNew& l = Open(false);
    EXPECT_EQ(l.FrmList->topLevelItemCount(), 0);
    // With no row selected the caption falls back to the first file of the configured list.
    EXPECT_EQ(l.windowTitle(), S("Мастер экранных форм: ") + dir.File(QStringLiteral("FORMS.DAT")));
    for (QPushButton* b : {l.NewFromBtn, l.DelBtn, l.ChngBtn, l.bProperties}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(prompts.protocolViews.empty());
    // Delete and a header click do nothing; Insert asks for the new form.
    QTest::keyClick(l.FrmList, Qt::Key_Delete);
    QTest::mouseClick(l.FrmList->header()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    // Deleting with nothing selected must end before the question, so no prompt may have been
    // shown by now.
    EXPECT_TRUE(prompts.shown().empty());
    bool asked = false;
    WhenShown<TFMakeFrom>([&](TFMakeFrom* d) {
        asked = true;
        // The dialog's table list may be dropped down when it appears. An open popup takes the
        // mouse, so it is closed before a button is clicked.
        d->gcbTables->hidePopup();
        QTest::mouseClick(d->gbCancel, Qt::LeftButton);
    });
    QTest::keyClick(l.FrmList, Qt::Key_Insert);
    EXPECT_TRUE(asked);
    EXPECT_EQ(l.FrmList->topLevelItemCount(), 0);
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
    // Activation goes to the designer and back to the list, because it is on being activated that
    // the list looks for designers opened meanwhile.
    QApplication::setActiveWindow(beta.get());
    QApplication::setActiveWindow(&l);
    QApplication::processEvents();
    // Sorted by alias and then by file, the rows are ALPHA, BETA of FORMS.DAT, BETA of EXTRA.DAT
    // and GAMMA.
    const int betaExtra = 2;
    ASSERT_EQ(Entries(l)[betaExtra], "BETA@EXTRA.DAT");
    EXPECT_TRUE(l.RowLook(betaExtra).Open);
    // The same alias in another file is another form.
    EXPECT_FALSE(l.RowLook(1).Open);
    EXPECT_FALSE(l.RowLook(betaExtra).Modified);

    // Modified in the designer: bold; the row not selected is blue, selected red.
    beta->SetModified(true);
    EXPECT_TRUE(l.RowLook(betaExtra).Modified);
    // The selection must be off the row for the blue text to show; when the row is selected again
    // further down, the same state is drawn in red.
    l.Select(0);
    QApplication::processEvents();
    EXPECT_GT(PixelsOf(l.FrmList, betaExtra, qRgb(0, 0, 255)), 0);
    // The other BETA is the control: it has no designer, so the blue found above comes from the
    // open state and not from the way rows are drawn in general.
    EXPECT_EQ(PixelsOf(l.FrmList, 1, qRgb(0, 0, 255)), 0);
    Picture(&l, "form_list_open_designer");
    l.Select(betaExtra);
    QApplication::processEvents();
    EXPECT_GT(PixelsOf(l.FrmList, betaExtra, qRgb(255, 0, 0)), 0);

    // The open form cannot be deleted; editing it brings its designer forward, no opener runs.
    prompts.Answer(mrOk, S("Форма, которую Вы хотите удалить, уже открыта для редактирования."));
    // The refusal is the one answer queued. The form must still be stored and still be listed, so
    // the deletion question is not reached.
    QTest::mouseClick(l.DelBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(Stored(false, "BETA", "EXTRA.DAT"));
    EXPECT_EQ(l.Entries().size(), 4u);

    // A form that is not open goes to the opener in mode 1, and then shows open.
    std::vector<std::unique_ptr<wiztest::Designer>> opened;
    QStringList calls;
    // This replaces the list while the designer of BETA stays open, so the new window has to find
    // it by itself. The opener makes a designer for GAMMA alone, which lets row 3 turn open once
    // the opener has returned.
    TFrmNew& o = Open(false, [&](int mode, const TWizIO::TFormPath& path) {
        calls << QString::number(mode) + u' ' + path.Alias + u'@' + path.DatFile;
        if (path.Alias == QStringLiteral("GAMMA")) opened.push_back(Designer("GAMMA"));
    });
    // BETA of EXTRA.DAT already has its designer, so the edit button must leave the opener
    // uncalled; GAMMA, which has none, then yields the single call in mode 1.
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
    // The designer goes away without any action in the list, so the row has to follow the
    // designer's end and not just the list's own commands.
    beta.reset();
    EXPECT_FALSE(o.RowLook(betaExtra).Open);
}

TEST_P(FormList, TheEntryIsRefreshedAfterADesignersSave)
{
    Screen("ALPHA", "Группы");
    Screen("BETA", "Бета");
    TFrmNew& l = Open(false);
    auto d = Designer("BETA");
    // The designers' save step is a global hook, emptied at the end of this test. The downcast
    // holds because the designers saved here are all wiztest::Designer. The caption is taken from
    // the window title, which is how the test changes it.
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
    // Saving runs the hook above and then tells the open list, which must refresh the row of BETA
    // while ALPHA stays selected.
    ASSERT_TRUE(d->SaveAndNotify());
    EXPECT_EQ(ListRows(l.FrmList), (QStringList{S("ALPHA=Группы"), S("BETA=Бета изменённая")}));
    EXPECT_EQ(l.Selected(), 0);
    EXPECT_FALSE(l.RowLook(1).Modified);
    // Stored under a new alias: the entry of the old alias takes it.
    d->surface->storedAlias = QStringLiteral("BETA2");
    // The designer's alias is still BETA while its stored alias is now BETA2: the row is found by
    // the first and takes the second. In the case after this one the first is empty, so no row
    // matches and a new one is appended.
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
    // The rows of ALPHA and BETA2 take 0 and 1, so the appended form is row 2; unlike a refresh, a
    // first save moves the selection.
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
        // The button pressed at each prompt and a text the prompt must contain, in the order
        // expected. A question that should not come is simply missing from the list.
        std::vector<std::pair<int, QString>> answers;
        bool formGone;
        QString fileLeft;          // a file that must still exist afterwards; empty: none
        QString fileGone;          // a file that must be gone
    };
    const QString deleteForm = S("Удалить форму?");
    const QString withFile = S("Удалить также файл с текстом шаблона?");
    // The order matters: inside.doc is needed by two cases that keep it and is deleted by the last
    // one. After a failure with the file, Yes goes on and deletes the form alone, while No keeps
    // both. The path through "../outside" begins with the template folder's text yet ends
    // elsewhere, so comparing the beginnings of paths would not be enough to refuse it.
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
        // Some cases leave DOC stored, so it is removed and saved again to give every case the
        // same start. In the first round there is nothing to remove.
        GetPWMan().DeleteItem(QStringLiteral("DOC"), QStringLiteral("TMPLS.DAT"));
        Printed("DOC", "Акт", c.word, 9);
        // Cleared after the form is saved, so that the log holds just what the deletion writes.
        audit.texts.clear();
        TFrmNew& l = Open(true);
        ASSERT_EQ(l.Entries().size(), 1u);
        for (const auto& [answer, fragment] : c.answers) prompts.Answer(answer, fragment);
        QTest::keyClick(l.FrmList, Qt::Key_Delete);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Stored(true, "DOC", "TMPLS.DAT"), !c.formGone);
        EXPECT_EQ(l.Entries().size(), c.formGone ? 0u : 1u);
        // The deletion is logged when the form is really gone; a cancel or a No at any of the
        // questions must leave the log empty.
        EXPECT_EQ(audit.texts, c.formGone ? QStringList{S("Удалена печатная форма DOC")} : QStringList{});
        if (!c.fileLeft.isEmpty()) EXPECT_TRUE(QFile::exists(c.fileLeft));
        if (!c.fileGone.isEmpty()) EXPECT_FALSE(QFile::exists(c.fileGone));
    }

    // Without a template folder the reason says so; No keeps the form.
    Printed("DOC", "Акт", QStringLiteral("inside.doc"), 9);
    // The parameter now names a folder that does not exist. The file cannot be judged against it,
    // so the reason changes and the form waits for the answer.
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
    // BOUND stands in the list of OC_TF as "bound", so the comparison ignores case. FREE names the
    // same table form without being in its list, GONE names one that is not stored, and the other
    // three name none.
    Printed("BOUND", "Привязанная", {}, -1, "OC_TF");
    Printed("FREE", "Свободная", {}, -1, "OC_TF");
    Printed("GONE", "Без описания", {}, -1, "NO_TF");
    Printed("NONE", "Без табличной формы");
    Printed("NEWER", "Шаблон новее", QStringLiteral("newer.doc"), 10);
    Printed("WORD", "Шаблон", QStringLiteral("word.doc"), 9);
    TFrmNew& l = Open(true);
    // Just the beginning is compared, because the Word version that follows depends on the machine
    // running the test.
    EXPECT_TRUE(l.lWordVersion->text().startsWith(S("На этой машине установлен Microsoft Word ")));
    EXPECT_TRUE(l.bTForm->isVisible());
    struct Case {
        const char* alias;
        QString caption;
        bool enabled;
        int state;
        bool word;
        // The index of the row's mark, -1 for a form without a Word template. Here version 9 gives
        // 0 and version 10 gives 2.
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
        // The cases are listed in alias order and matched to the rows by index; this stops the
        // test if the sorting differs, before wrong rows are compared.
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
        // The table form is changed past the list: FREE becomes its single bound form. The list
        // still holds what it read before, so the button keeps offering to link until
        // ForgetTableForm drops that knowledge.
        TTfInfo info;
        GetTfMan()->LoadInfo(QStringLiteral("OC_TF"), info, false, false);
        info.PrtForms = QStringLiteral("FREE");
        GetTfMan()->SaveInfo(info, false);
    }
    ClickRow(l.FrmList, 1);
    EXPECT_EQ(l.bTForm->text(), S("Подключить форму..."));
    l.ForgetTableForm(QStringLiteral("OC_TF"));
    // Row 1 is already selected, and clicking it again would change nothing. Going through row 0
    // makes the selection change, and with it the link is read again.
    ClickRow(l.FrmList, 0);
    ClickRow(l.FrmList, 1);
    EXPECT_EQ(l.bTForm->text(), S("Отключить форму..."));
}

TEST_P(FormList, OnlyAdministratorsOpenTheListAndThereIsOneOfEachKind)
{
    Screen("ALPHA", "Группы");
    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    // The refusal must come before a window exists: the call returns null, and no list of that
    // kind can be found afterwards.
    prompts.Answer(mrOk, S("Команда доступна только администратору"));
    EXPECT_EQ(OpenFormList(false), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(FindFormList(false), nullptr);

    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TFrmNew* screen = OpenFormList(false);
    ASSERT_NE(screen, nullptr);
    // A second call for the same kind returns the window already open; the printed list is a
    // separate one and may be open beside it.
    EXPECT_EQ(OpenFormList(false), screen);
    TFrmNew* printed = OpenFormList(true);
    ASSERT_NE(printed, nullptr);
    EXPECT_NE(printed, screen);
    EXPECT_EQ(FindFormList(true), printed);
    EXPECT_EQ(screen->Entries().size(), 1u);
    // These lists were opened past the fixture's Open, so the test deletes them itself. Finding
    // none afterwards shows that a destroyed list is no longer handed out.
    delete printed;
    delete screen;
    EXPECT_EQ(FindFormList(false), nullptr);
}

TEST_P(FormList, ANewFormTakesItsTableCaptionAndAliasFromTheDialog)
{
    Screen("TAKEN", "Занятая", "EXTRA.DAT");
    QStringList opened;
    // The opener writes down the path's fields, so the single string at the end proves what the
    // dialog passed on: mode, alias, caption, table and table form.
    TFrmNew& l = Open(false, [&](int mode, const TWizIO::TFormPath& p) {
        opened << QStringLiteral("%1 %2|%3|%4|%5").arg(QString::number(mode), p.Alias, p.Caption, p.TableAlias, p.TfAlias);
    });
    bool ran = false;
    WhenShown<TFMakeFrom>([&](TFMakeFrom* d) {
        ran = true;
        d->gcbTables->hidePopup();
        // The first table of the dictionary is chosen, its name and alias follow it.
        EXPECT_EQ(d->windowTitle(), S("Новая форма"));
        EXPECT_FALSE(d->pForPrt->isVisible());
        ASSERT_EQ(d->gcbTables->currentIndex(), 0);
        const QString first = d->gcbTables->itemText(0);
        EXPECT_EQ(d->eTitle->Value().AsString(), GetTblMan()->FindItem(first)->Info.Caption);
        EXPECT_EQ(d->eAlias->Value().AsString(), first.toUpper());
        d->gcbTables->setCurrentIndex(d->gcbTables->findText(QStringLiteral("INV")));
        EXPECT_EQ(d->eTitle->Value().AsString(), S("Инвентарь"));
        EXPECT_EQ(d->eAlias->Value().AsString(), "INV");
        d->gcbTables->setCurrentIndex(d->gcbTables->findText(QStringLiteral("OC")));
        EXPECT_EQ(d->eTitle->Value().AsString(), S("Основные средства"));
        EXPECT_EQ(d->eAlias->Value().AsString(), "OC");
        EXPECT_EQ(d->lTableDescr->text(), S("Основные средства"));
        // The table forms of the table; choosing one makes its title the caption.
        ASSERT_EQ(d->gcbForms->count(), 3);
        // Entry 0 stands for no table form; entries 1 and 2 are the table forms of OC, Карточки
        // and Список.
        EXPECT_EQ(d->gcbForms->itemText(0), S("(нет)"));
        // The caption follows a choice only while it is the previous choice's text.
        d->gcbForms->setCurrentIndex(1);
        EXPECT_EQ(d->eTitle->Value().AsString(), S("Основные средства"));
        // The caption now equals the title of choice 1, as if it had been taken over from it, so
        // choice 2 may replace it with Список. Just above, the caption was the table's and not the
        // text of the former choice, so it stayed.
        d->eTitle->SetValue(TMValue(S("Карточки")));
        d->gcbForms->setCurrentIndex(2);
        EXPECT_EQ(d->eTitle->Value().AsString(), S("Список"));
        EXPECT_EQ(d->lFormDescr->text(), S("Список"));
        // A typed caption stays when the choice changes.
        d->eTitle->SetValue(TMValue(S("Мой заголовок")));
        d->gcbForms->setCurrentIndex(1);
        d->gcbForms->setCurrentIndex(2);
        EXPECT_EQ(d->eTitle->Value().AsString(), S("Мой заголовок"));
        // An alias stored in another file is taken; an empty one is asked for.
        d->eAlias->SetValue(TMValue(QStringLiteral("TAKEN")));
        // TAKEN lies in EXTRA.DAT, so the check for a free alias covers the other listed files and
        // not just the one a new form would go to.
        prompts.Answer(mrOk, S("Дублирование имени формы!"));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->eAlias->SetValue(TMValue(QString()));
        prompts.Answer(mrOk, S("Псевдоним формы должен быть заполнен!"));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // A table form gone from the manager meanwhile refuses OK.
        d->eAlias->SetValue(TMValue(QStringLiteral("NEWFORM")));
        // Renaming the item in the manager's memory makes OC_LIST unknown while the dialog still
        // offers it. The name is put back before the last OK, which must go through.
        TTfItem* gone = GetTfMan()->FindItem(QStringLiteral("OC_LIST"));
        ASSERT_NE(gone, nullptr);
        gone->TfAlias = QStringLiteral("OC_LIST_GONE");
        prompts.Answer(mrOk, S("Нет описания табличной формы\nс псевдонимом 'OC_LIST'"));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        gone->TfAlias = QStringLiteral("OC_LIST");
        Picture(d, "form_make_from_new");
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
    });
    // The click returns after the dialog has closed, so all that the step did, the opener's call
    // included, can be checked from here on.
    QTest::mouseClick(l.NewBtn, Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompts.AllAnswered());
    // The designer creates the form of the dialog's path.
    EXPECT_EQ(opened, QStringList{S("3 NEWFORM|Мой заголовок|OC|OC_LIST")});
}

TEST_P(FormList, PropertiesStoreAChangeInTheFormsOwnFileAndARenameReplacesTheRow)
{
    Screen("ALPHA", "Группы");
    Screen("OWN", "В своём файле", "EXTRA.DAT");
    TFrmNew& l = Open(false);
    audit.texts.clear();
    l.Select(1);
    ASSERT_EQ(l.Entries()[1].Alias, "OWN");
    // Opens the properties of the selected form, lets the caller change the dialog and presses OK.
    // The click is modal, so the change has been stored by the time this returns.
    const auto properties = [&](const std::function<void(TFMakeFrom*)>& change) {
        WhenShown<TFMakeFrom>([&, change](TFMakeFrom* d) {
            EXPECT_EQ(d->windowTitle(), S("Свойства"));
            // An existing screen form keeps its table.
            EXPECT_FALSE(d->gcbTables->isEnabled());
            change(d);
            QTest::mouseClick(d->gbOk, Qt::LeftButton);
        });
        QTest::mouseClick(l.bProperties, Qt::LeftButton);
    };
    // Nothing changed: nothing stored.
    properties([](TFMakeFrom*) {});
    // An empty log is the proof that OK without a change writes nothing; SaveItem calls made by
    // the tests themselves do not go through the list.
    EXPECT_TRUE(audit.texts.isEmpty());
    // The caption: stored again in its own file.
    properties([](TFMakeFrom* d) { d->eTitle->SetValue(TMValue(S("Новый заголовок"))); });
    EXPECT_EQ(audit.texts, QStringList{S("Изменена экранная форма OWN")});
    EXPECT_EQ(ListRows(l.FrmList)[1], S("OWN=Новый заголовок"));
    // OWN came from EXTRA.DAT. Storing the change in the first file instead would leave two forms
    // of one alias, so its absence there is checked as well.
    EXPECT_FALSE(Stored(false, "OWN", "FORMS.DAT"));
    // Renamed: the new node in its own file, the old one gone, the row replaced in place.
    properties([](TFMakeFrom* d) { d->eAlias->SetValue(TMValue(QStringLiteral("RENAMED"))); });
    // A rename is stored as a new form under the new alias, so the log speaks of a creation, not
    // of a change.
    EXPECT_EQ(audit.texts.last(), S("Создана экранная форма RENAMED"));
    EXPECT_TRUE(Stored(false, "RENAMED", "EXTRA.DAT"));
    EXPECT_FALSE(Stored(false, "OWN", "EXTRA.DAT"));
    EXPECT_EQ(ListRows(l.FrmList), (QStringList{S("ALPHA=Группы"), S("RENAMED=Новый заголовок")}));
}

TEST_P(FormList, ANewFormFromTheSelectedOneGetsAFreeAliasAndGoesToTheDefaultFile)
{
    // DOC13 is expected because 12 is the highest number stored with the stem DOC; the first free
    // number would be 1. DOCX has no number and plays no part. FORM has no numbered relative, so
    // it gets FORM1.
    Screen("DOC", "Документ");
    Screen("DOC12", "Документ 12", "EXTRA.DAT");
    Screen("DOCX", "Документ X");
    Screen("FORM", "Форма");
    struct Case {
        const char* selected;
        const char* proposed;
    };
    for (const Case& c : {Case{"DOC12", "DOC13"}, Case{"FORM", "FORM1"}}) {
        SCOPED_TRACE(c.selected);
        TFrmNew& l = Open(false);
        // The row of an alias depends on the sorting and on the copy made in the round before, so
        // it is looked up.
        for (size_t i = 0; i < l.Entries().size(); ++i)
            if (l.Entries()[i].Alias == QLatin1String(c.selected)) l.Select(int(i));
        audit.texts.clear();
        WhenShown<TFMakeFrom>([&](TFMakeFrom* d) {
            EXPECT_EQ(d->windowTitle(), S("Новая форма из текущей"));
            EXPECT_EQ(d->eAlias->Value().AsString(), QLatin1String(c.proposed));
            QTest::mouseClick(d->gbOk, Qt::LeftButton);
        });
        QTest::mouseClick(l.NewFromBtn, Qt::LeftButton);
        EXPECT_TRUE(Stored(false, c.proposed, "FORMS.DAT"));
        EXPECT_EQ(audit.texts, QStringList{S("Создана экранная форма ") + QLatin1String(c.proposed)});
        ASSERT_GE(l.Selected(), 0);
        EXPECT_EQ(l.Entries()[size_t(l.Selected())].Alias, QLatin1String(c.proposed));
        // The source of the first round lies in EXTRA.DAT; its copy must still go to the first
        // configured file.
        EXPECT_EQ(l.Entries()[size_t(l.Selected())].DatFile, "FORMS.DAT");
    }
    // The copy carries the source's controls.
    std::unique_ptr<TWMan::TItem> source = GetFWMan().NewItem(), copy = GetFWMan().NewItem();
    // The source's file has to be named, as it is not the default one; the copy lies in FORMS.DAT
    // and is loaded without naming a file.
    source->DatFile = QStringLiteral("EXTRA.DAT");
    GetFWMan().LoadItem(*source, QStringLiteral("DOC12"));
    GetFWMan().LoadItem(*copy, QStringLiteral("DOC13"));
    EXPECT_EQ(copy->Caption, source->Caption);
    EXPECT_EQ(copy->TableAlias, source->TableAlias);
}

TEST_P(FormList, ACopiedTemplateNeverOverwritesAFile)
{
    Touch(templates + QStringLiteral("src.doc"));
    Touch(templates + QStringLiteral("there.doc"));
    Printed("SRC", "Источник", QStringLiteral("src.doc"), 9);
    TFrmNew& l = Open(true);
    const TWizIO::TFormPath source = l.Entries()[0];
    TFrmNew::TMove move;
    move.CopyTemplate = true;
    move.Caption = S("Копия");
    // StoreForm is called directly with a name that is taken, past the dialog, which would have
    // proposed a free one. The refusal therefore has to come from the storing itself.
    move.NewFile = QStringLiteral("there.doc");
    try {
        l.StoreForm(false, QString(), source, QStringLiteral("COPY"), move);
        ADD_FAILURE() << "an existing template was overwritten";
    } catch (const std::exception& e) {
        // The message is compared too, so that an exception thrown for some other reason does not
        // count as the refusal.
        EXPECT_EQ(QString::fromUtf8(e.what()), S("Файл шаблона уже существует: ") + templates + S("there.doc"));
    }
    // The refusal comes before anything is stored: no form in the file and no new entry in the
    // list.
    EXPECT_FALSE(Stored(true, "COPY", "TMPLS.DAT"));
    QFile there(templates + QStringLiteral("there.doc"));
    ASSERT_TRUE(there.open(QIODevice::ReadOnly));
    EXPECT_EQ(there.readAll(), "doc");
    EXPECT_EQ(l.Entries().size(), 1u);
    // A free name is copied and kept bare in the template folder; a missing source stops.
    move.NewFile = QStringLiteral("copy.doc");
    // The same move is used again with just the file name changed, so the name alone decides
    // between refusal and copy.
    l.StoreForm(false, QString(), source, QStringLiteral("COPY"), move);
    EXPECT_TRUE(QFile::exists(templates + QStringLiteral("copy.doc")));
    TPWMan::TPWItem copy;
    GetPWMan().LoadItem(copy, QStringLiteral("COPY"));
    EXPECT_EQ(copy.TemplateFile, "copy.doc");
    EXPECT_EQ(audit.texts.last(), S("Создана печатная форма COPY"));
    QFile::remove(templates + QStringLiteral("src.doc"));
    move.NewFile = QStringLiteral("copy2.doc");
    // With the source file gone the copy fails, and the form must not be stored pointing to a
    // template that was not made.
    EXPECT_THROW(l.StoreForm(false, QString(), source, QStringLiteral("COPY2"), move), std::exception);
    EXPECT_FALSE(Stored(true, "COPY2", "TMPLS.DAT"));
}

TEST_P(FormList, APrintedFormIsLinkedToItsTableFormAndItsTemplatesChecked)
{
    // OC_LIST starts with "A;;B": the form A is linked, NEW is not, and B is listed although no
    // such form is stored. Sorted, A is row 0 and NEW row 1.
    Printed("NEW", "Новая", {}, -1, "OC_LIST");
    Printed("A", "Первая", {}, -1, "OC_LIST");
    TFrmNew& l = Open(true);
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    // Adding puts the form first and drops the empty elements; removing keeps the others' order.
    l.Select(1);
    ASSERT_EQ(l.Entries()[1].Alias, "NEW");
    EXPECT_EQ(l.bTForm->text(), S("Подключить форму..."));
    prompts.Answer(mrYes, S("Добавить шаблон в табличную форму?"));
    QTest::mouseClick(l.bTForm, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, S("Табличная форма OC_LIST"));
    // From "A;;B", NEW goes to the front and the empty element is dropped. Removing A further down
    // leaves "NEW;B", so an element without a stored form survives both changes.
    EXPECT_EQ(BoundTo("OC_LIST"), "NEW;A;B");
    EXPECT_EQ(l.bTForm->text(), S("Отключить форму..."));
    l.Select(0);
    prompts.Answer(mrNo, S("Удалить шаблон из табличной формы?"));
    QTest::mouseClick(l.bTForm, Qt::LeftButton);
    // Answering No must leave the stored binding as it was.
    EXPECT_EQ(BoundTo("OC_LIST"), "NEW;A;B");
    prompts.Answer(mrYes, S("Удалить шаблон из табличной формы?"));
    QTest::mouseClick(l.bTForm, Qt::LeftButton);
    EXPECT_EQ(BoundTo("OC_LIST"), "NEW;B");
    EXPECT_EQ(l.bTForm->text(), S("Подключить форму..."));

    // No template form: all fine.
    prompts.Answer(mrOk, S("Все шаблоны в порядке!"));
    QTest::mouseClick(l.bCheckWord, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // A bare name found is fine, a full path found warned of, a missing file named.
    Touch(templates + QStringLiteral("here.doc"));
    Touch(outside + QStringLiteral("far.doc"));
    Printed("BARE", "Голое имя", QStringLiteral("here.doc"), 9);
    Printed("FAR", "Полный путь", outside + QStringLiteral("far.doc"), 9);
    Printed("GONE", "Нет файла", QStringLiteral("gone.doc"), 9);
    // The three forms were saved past the open list, so the list is opened anew to show them.
    TFrmNew& c = Open(true);
    prompts.protocolViews.clear();
    QTest::mouseClick(c.btCheckWord, Qt::LeftButton);
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    EXPECT_EQ(prompts.protocolViews[0].Caption, S("Протокол проверки шаблонов печатных форм WinWord"));
    EXPECT_EQ(prompts.protocolViews[0].FileName, "prt_wrd.txt");
    // Two forms have something to report, in the list's order, with an empty line closing each
    // block. BARE is found in the template folder under its bare name, and A and NEW have no
    // template, so these are not mentioned.
    EXPECT_EQ(prompts.protocolViews[0].Lines,
              (QStringList{S("FAR: Полный путь"), S("Задан путь к файлу шаблона! Осторожно при импорте:"),
                           outside + S("far.doc"), QString(), S("GONE: Нет файла"),
                           S("Не найден файл шаблона ") + templates + S("gone.doc"), QString()}));

    // The Word version: the same one or a cancel stores nothing; another is stored.
    int row = -1;
    for (size_t i = 0; i < c.Entries().size(); ++i)
        if (c.Entries()[i].Alias == u"BARE") row = int(i);
    c.Select(row);
    audit.texts.clear();
    // Runs the version dialog once. It is looked up as a plain QDialog, and its controls are found
    // by type and object name.
    const auto choose = [&](int index, bool ok) {
        WhenShown<QDialog>([index, ok](QDialog* d) {
            auto* box = d->findChild<QComboBox*>();
            ASSERT_NE(box, nullptr);
            box->setCurrentIndex(index);
            QTest::mouseClick(d->findChild<QPushButton*>(ok ? QStringLiteral("bOk") : QStringLiteral("bCancel")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(c.bWordVersion, Qt::LeftButton);
    };
    // Entry 2 is the version already stored, and entry 0 is chosen but cancelled. Both must leave
    // the log empty; entry 1, taken with OK, is then the single change.
    choose(2, true);  // 9, as stored
    choose(0, false);
    EXPECT_TRUE(audit.texts.isEmpty());
    choose(1, true);
    EXPECT_EQ(audit.texts, QStringList{S("Изменена печатная форма BARE")});
    TPWMan::TPWItem stored;
    GetPWMan().LoadItem(stored, QStringLiteral("BARE"));
    EXPECT_EQ(stored.WordVersion, 8);
    // Storing the version must not disturb the template's name, and the entry in the open list has
    // to follow the store.
    EXPECT_EQ(stored.TemplateFile, "here.doc");
    EXPECT_EQ(c.Entries()[size_t(row)].WordVersion, 8);
}

TEST_P(FormList, ATemplateFormIsCopiedIntoTheFolderChosenInItsDialog)
{
    Touch(templates + QStringLiteral("REP.doc"));
    Touch(templates + QStringLiteral("REP2.doc"));
    Printed("REP", "Отчет", QStringLiteral("REP.doc"), 9);
    TFrmNew& l = Open(true);
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    l.Select(0);
    // The copy's name is free in the source's folder; another folder must exist and not be
    // empty; a name taken there is offered a free one.
    WhenShown<TTFCopyDoc>([&](TTFCopyDoc* d) {
        EXPECT_EQ(d->windowTitle(), S("Новый документ из текущего"));
        EXPECT_EQ(d->eAlias->Value().AsString(), "REP1");
        // REP2.doc holds the highest number in the template folder, so the proposal is REP3.doc
        // although REP1.doc is free too. The alias is counted separately: no numbered REP form is
        // stored, hence REP1.
        EXPECT_EQ(d->geFileName->Value().AsString(), "REP3.doc");
        EXPECT_EQ(d->lDir->text(), templates);
        EXPECT_TRUE(d->cbCopy->isChecked());
        QTest::mouseClick(d->rgStdDir, Qt::LeftButton);
        EXPECT_EQ(d->geFileName->Value().AsString(), "REP3.doc");
        QTest::mouseClick(d->rbOtherFolder, Qt::LeftButton);
        // The folder is checked at OK: first an empty path, then one that does not exist. Both
        // refusals leave the dialog open, so the step can go on with the same window.
        d->geOtherDir->SetValue(TMValue(QString()));
        prompts.Answer(mrOk, S("Путь не должен быть пустым"));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
        d->geOtherDir->SetValue(TMValue(dir.File(QStringLiteral("nowhere"))));
        prompts.Answer(mrOk, S("Неверно указан путь"));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // The name is taken now in the other folder alone, after it was found free beside the
        // source. Yes to the offer moves it on to REP4.doc, and the same OK then closes the
        // dialog.
        Touch(outside + QStringLiteral("REP3.doc"));
        d->geOtherDir->SetValue(TMValue(outside));
        prompts.Answer(mrYes, S("В указанной папке такой файл уже существует\nПодобрать уникальное имя?"));
        Picture(d, "form_copy_doc");
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
    });
    QTest::mouseClick(l.NewFromBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    TPWMan::TPWItem copy;
    GetPWMan().LoadItem(copy, QStringLiteral("REP1"));
    // A template outside the template folder is stored with its full path, since a bare name is
    // looked for in that folder.
    EXPECT_EQ(copy.TemplateFile, outside + S("REP4.doc"));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("REP4.doc")));

    // Not copied: the new form uses the source's file.
    l.Select(0);
    WhenShown<TTFCopyDoc>([&](TTFCopyDoc* d) {
        // Without a copy there is no target to choose, so the panel disappears.
        d->cbCopy->setChecked(false);
        EXPECT_FALSE(d->Panel1->isVisible());
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
    });
    QTest::mouseClick(l.NewFromBtn, Qt::LeftButton);
    TPWMan::TPWItem plain;
    GetPWMan().LoadItem(plain, QStringLiteral("REP2"));
    // The source lies in the template folder: its bare name is kept.
    EXPECT_EQ(plain.TemplateFile, "REP.doc");
    // Still just REP.doc and REP2.doc: the first copy went to the other folder and the second form
    // made no file.
    EXPECT_EQ(QDir(templates).entryList(QDir::Files).size(), 2);
}

TEST_P(FormList, FormsAreImportedFromAnotherFileWithTheirTemplatesBesideIt)
{
    const QString elsewhere = dir.File(QStringLiteral("elsewhere")) + u'/';
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString other = elsewhere + QStringLiteral("OTHER.DAT");
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(other));
        // The sign marks the store as one of printed forms. EXTRA.DAT, a screen store, is refused
        // further down for lacking it.
        store.SetSign(1, QStringLiteral("PR"));
        store.Close();
    }
    TPWMan::TPWItem item;
    item.Alias = QStringLiteral("ABC7");
    item.Caption = S("Импортный");
    item.TableAlias = QStringLiteral("OC");
    // This folder does not exist for the test. The import is expected to take the file name alone
    // and find imp.doc beside OTHER.DAT.
    item.TemplateFile = QStringLiteral("C:\\old\\imp.doc");
    item.DatFile = other;
    GetPWMan().SaveItem(7, item, {});
    item.Alias = QStringLiteral("PLAIN");
    item.Caption = S("Без шаблона");
    item.TemplateFile.clear();
    GetPWMan().SaveItem(7, item, {});
    Touch(elsewhere + QStringLiteral("imp.doc"));
    // ABC and ABC2 make the imported ABC7 come in as ABC3: the number follows the highest one
    // stored here, and the alias's own 7 is not used. PLAIN is free and keeps its name.
    Printed("ABC", "Есть");
    Printed("ABC2", "Есть 2");
    TFrmNew& l = Open(true);
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    audit.texts.clear();

    // A store of the other kind is refused before any choice.
    prompts.AnswerFile(dir.File(QStringLiteral("EXTRA.DAT")));
    prompts.Answer(mrOk, S("Файл не содержит описания печатных форм."));
    QTest::mouseClick(l.ImportBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());

    QStringList asked;
    // Stands in for the picker: it notes the file, the several-at-once flag and the kind, and
    // returns both aliases as chosen.
    SetListFormsDialog([&](TListFormsArgs& args) {
        asked << args.DatFile + (args.MultiSelect ? "*" : "") + (args.Printed ? "P" : "S");
        args.Chosen = {QStringLiteral("ABC7"), QStringLiteral("PLAIN")};
        return true;
    });
    // The template is found beside the imported file, copied into the template folder and
    // stored by its bare name; the form without template goes through "Импорт формы".
    WhenShown<TTFCopyDoc>([&](TTFCopyDoc* d) {
        EXPECT_EQ(d->windowTitle(), S("Импорт формы"));
        EXPECT_EQ(d->eAlias->Value().AsString(), "ABC3");
        EXPECT_EQ(d->geWinWord->Value().AsString(), elsewhere + S("imp.doc"));
        QTest::mouseClick(d->rgStdDir, Qt::LeftButton);
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
        // The import goes on to the second form within the same click, so the step for its dialog
        // is registered here, after the first one has been accepted.
        WhenShown<TFMakeFrom>([](TFMakeFrom* m) {
            EXPECT_EQ(m->windowTitle(), S("Импорт формы"));
            EXPECT_EQ(m->eAlias->Value().AsString(), "PLAIN");
            QTest::mouseClick(m->gbOk, Qt::LeftButton);
        });
    });
    prompts.AnswerFile(other);
    QTest::mouseClick(l.ImportBtn, Qt::LeftButton);
    SetListFormsDialog({});
    EXPECT_EQ(asked, QStringList{other + "*P"});
    TPWMan::TPWItem imported;
    GetPWMan().LoadItem(imported, QStringLiteral("ABC3"));
    // The name proposed is free beside the source; it stays free in the template folder.
    EXPECT_EQ(imported.TemplateFile, "imp1.doc");
    EXPECT_EQ(imported.DatFile, "TMPLS.DAT");
    EXPECT_TRUE(QFile::exists(templates + QStringLiteral("imp1.doc")));
    EXPECT_TRUE(Stored(true, "PLAIN", "TMPLS.DAT"));
    EXPECT_EQ(audit.texts, (QStringList{S("Создана печатная форма ABC3"), S("Создана печатная форма PLAIN")}));
    // The two forms stored before and the two imported ones, shown without opening the list again.
    EXPECT_EQ(l.Entries().size(), 4u);
}

TEST_P(FormList, FormsAreChosenInTheirPickerByFileTableAndSeveralAtOnce)
{
    // Unlike the fixture's Screen, this takes the table too, so that forms of other tables and of
    // none can be stored. X1 gets "oc" in lower case to show that the picker ignores case.
    const auto form = [this](const char* alias, const char* caption, const char* table, const char* file) {
        TWMan::TItem item;
        item.Alias = S(alias);
        item.Caption = S(caption);
        item.TableAlias = S(table);
        item.DatFile = S(file);
        GetFWMan().SaveItem(3, item, {});
    };
    form("ALPHA", "Яблоко", "OC", "FORMS.DAT");
    form("BETA", "Банан", "INV", "FORMS.DAT");
    form("FREE", "Без таблицы", "", "FORMS.DAT");
    form("X1", "Вишня", "oc", "EXTRA.DAT");
    form("X2", "Айва", "INV", "EXTRA.DAT");
    // Puts the real picker behind the dialog hook; the last line of the test removes it again.
    InstallListForms();

    // One file, several at once: no clear button, nothing preselected, the count of the
    // chosen ones, OK only with a choice, the choice in the list's order.
    TListFormsArgs args;
    args.DatFile = QStringLiteral("EXTRA.DAT");
    args.MultiSelect = true;
    WhenShown<TListForms>([&](TListForms* d) {
        EXPECT_EQ(d->windowTitle(), S("Выбор формы"));
        EXPECT_FALSE(d->bClear->isVisible());
        EXPECT_EQ(ListRows(d->FormList), (QStringList{S("X1=Вишня"), S("X2=Айва")}));
        EXPECT_EQ(d->lCount->text(), S("Всего форм: 2, из них выделено: 0"));
        EXPECT_FALSE(d->bOk->isEnabled());
        // A plain click selects X2, and the click with Ctrl adds X1 instead of replacing the
        // choice.
        ClickRow(d->FormList, 1);
        QTest::mouseClick(d->FormList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          d->FormList->visualItemRect(d->FormList->topLevelItem(0)).center());
        EXPECT_EQ(d->lCount->text(), S("Всего форм: 2, из них выделено: 2"));
        // Sorting by the description keeps the chosen ones.
        QTest::mouseClick(d->FormList->header()->viewport(), Qt::LeftButton, {},
                          QPoint(d->FormList->header()->sectionPosition(1) + 20, 5));
        EXPECT_EQ(d->FormList->topLevelItem(0)->text(0), "X2");
        EXPECT_EQ(d->FormList->selectedItems().size(), 2);
        Picture(d, "list_forms_several");
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    ASSERT_TRUE(RunListForms(args));
    // By description Айва (X2) comes before Вишня (X1), so the result follows the sorting done in
    // the dialog and not the aliases.
    EXPECT_EQ(args.Chosen, (QStringList{"X2", "X1"}));

    // The forms of a table (any case) and those of no table; the preselected one; Clear.
    TTblInfo oc;
    oc.Alias = QStringLiteral("OC");
    QString alias = QStringLiteral("X1");
    WhenShown<TListForms>([&](TListForms* d) {
        // BETA and X2 belong to INV and are left out. FREE has no table and is offered for every
        // table, and the rows come from both files because none was named.
        EXPECT_EQ(ListRows(d->FormList), (QStringList{S("ALPHA=Яблоко"), S("FREE=Без таблицы"), S("X1=Вишня")}));
        ASSERT_EQ(d->FormList->selectedItems().size(), 1);
        EXPECT_EQ(d->FormList->selectedItems()[0]->text(0), "X1");
        EXPECT_TRUE(d->bClear->isVisible());
        EXPECT_EQ(d->lCount->text(), S("Всего форм: 3"));
        QTest::mouseClick(d->bClear, Qt::LeftButton);
    });
    // Clear counts as a choice: the call returns true and empties the alias, whereas Cancel
    // returns false and leaves it as it was.
    ASSERT_TRUE(ChooseForms(alias, &oc));
    EXPECT_EQ(alias, QString());
    // A double click chooses; Cancel keeps the alias.
    alias = QStringLiteral("FREE");
    WhenShown<TListForms>([&](TListForms* d) {
        const QRect r = d->FormList->visualItemRect(d->FormList->topLevelItem(0));
        QTest::mouseClick(d->FormList->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->FormList->viewport(), Qt::LeftButton, {}, r.center());
    });
    ASSERT_TRUE(ChooseForms(alias, &oc));
    EXPECT_EQ(alias, "ALPHA");
    WhenShown<TListForms>([&](TListForms* d) { QTest::mouseClick(d->bCancel, Qt::LeftButton); });
    EXPECT_FALSE(ChooseForms(alias, nullptr));
    EXPECT_EQ(alias, "ALPHA");
    SetListFormsDialog({});
}

TEST(FieldTypes, AFieldsTypeIsCheckedAgainstTheValueTypeWanted)
{
    ScriptedPrompts prompts;
    struct Case {
        int fieldType, subType;
        TValueType value;  // of the field type and subtype
    };
    // Type 4 is the one split by its subtype here: 133 counts as text, 0 as binary.
    for (const Case& c : {Case{0, 0, vtNumber}, Case{1, 0, vtString}, Case{2, 0, vtDate}, Case{3, 0, vtLogical},
                          Case{4, 133, vtString}, Case{4, 0, vtBlob}, Case{5, 0, vtOther}})
        EXPECT_EQ(ValueTypeOfFieldType(c.fieldType, c.subType), c.value) << c.fieldType << '/' << c.subType;
    struct Check {
        int fieldType;
        TValueType wanted;
        const char* refusal;  // nullptr: accepted
    };
    // The check gets the field type without a subtype, so type 4 passes as binary and is refused
    // as text. The word is what completes the message "Тип поля должен быть ...!".
    const Check checks[] = {
        {0, vtNumber, nullptr},           {0, vtInteger, nullptr},
        {1, vtString, nullptr},           {4, vtBlob, nullptr},
        {1, vtInteger, "числовым"},       {2, vtString, "символьным"},
        {1, vtLogical, "логическим"},     {4, vtString, "символьным"},  // a memo counts as binary here
        {1, vtBlob, "изображением"},      {1, vtDate, "датой"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(std::to_string(c.fieldType) + "/" + std::to_string(c.wanted));
        if (c.refusal) prompts.Answer(mrOk, S("Тип поля должен быть ") + S(c.refusal) + u'!');
        EXPECT_EQ(CheckFieldType(c.fieldType, c.wanted), c.refusal == nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

TEST_P(FormList, AFieldNameIsTypedAndCheckedInItsDialog)
{
    // The table is never saved; the dialog is handed this description, so SUMMA, a number, and
    // NAME, a text, are the fields it can check against.
    TTblInfo table;
    table.Alias = QStringLiteral("OC");
    AddField(table, QStringLiteral("SUMMA"), 0);
    AddField(table, QStringLiteral("NAME"), 1, 20);
    struct Case {
        const char* name;
        TValueType wanted;
        std::vector<std::pair<int, QString>> answers;
        bool ok;
        const char* result;
    };
    // An unknown field is a question, not an error: Yes returns the name as typed, No keeps the
    // dialog open. A wrong type and an empty name are refused outright.
    const std::vector<Case> cases = {
        {"SUMMA", vtInteger, {}, true, "SUMMA"},
        {"NAME", vtNumber, {{mrOk, S("Тип поля должен быть числовым!")}}, false, ""},
        {"GONE", vtString, {{mrYes, S("Принять ввод ?")}}, true, "GONE"},
        {"GONE", vtString, {{mrNo, S("Принять ввод ?")}}, false, ""},
        {"", vtString, {{mrOk, S("Поле не должно быть пустым!")}}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [answer, fragment] : c.answers) prompts.Answer(answer, fragment);
        bool closed = false;
        WhenShown<TGetField>([&](TGetField* d) {
            EXPECT_EQ(d->windowTitle(), S("Введите имя поля"));
            d->eFld->SetValue(TMValue(S(c.name)));
            QTest::mouseClick(d->bOk, Qt::LeftButton);
            closed = !d->isVisible();
            // A refused name leaves the dialog open, so the step cancels it; otherwise the modal
            // call would not return.
            if (!closed) QTest::mouseClick(d->bCancel, Qt::LeftButton);
        });
        // A name set beforehand shows that a cancelled dialog leaves the caller's variable
        // untouched.
        QString name = QStringLiteral("START");
        EXPECT_EQ(AskFieldName(table, c.wanted, name), c.ok);
        EXPECT_EQ(closed, c.ok);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.ok) EXPECT_EQ(name, QLatin1String(c.result));
        else EXPECT_EQ(name, "START");
    }
}

TEST(PictureList, AnItemIsChosenWithItsDescriptionShownAndItsCheckRun)
{
    // The items carry the addresses of these variables as their data, so the choice can be
    // compared by pointer.
    int text = 1, date = 2, grid = 3;
    QPixmap picture(32, 16);
    picture.fill(Qt::blue);
    TListSelItems items;
    items.Items = {{S("Текст"), S("Поле для ввода текста"), picture, &text},
                   {S("Дата"), S("Поле для ввода даты"), QPixmap(), &date},
                   {S("Таблица"), S("Таблица строк документа"), picture, &grid}};
    auto* extra = new QCheckBox(S("Обязательное"));
    // The dialog takes the extra control as its child and places it, so it is destroyed with the
    // dialog and must not be deleted here.
    items.Extra = extra;
    TListSelect d(items, S("Новое место для группы \"OC\""));
    d.show();
    EXPECT_EQ(d.windowTitle(), S("Новое место для группы \"OC\""));
    EXPECT_EQ(extra->parentWidget(), &d);
    EXPECT_EQ(extra->pos(), QPoint(200, 241));
    ASSERT_EQ(d.lvItems->count(), 3);
    // Nothing chosen at first: OK is off, no description.
    EXPECT_FALSE(d.bOk->isEnabled());
    EXPECT_TRUE(d.lDescr->text().isEmpty());
    EXPECT_EQ(d.ViewStyle(), 2);
    QTest::mouseClick(d.lvItems->viewport(), Qt::LeftButton, {}, d.lvItems->visualItemRect(d.lvItems->item(2)).center());
    EXPECT_TRUE(d.bOk->isEnabled());
    EXPECT_EQ(d.lDescr->text(), S("Таблица строк документа"));
    Picture(&d, "list_select");
    // A check that refuses keeps the dialog open; one that accepts gives the item's data.
    d.Check = [&](void* data, bool& accept) { accept = data != &grid; };
    // The check refuses the item of grid, so neither the dialog nor Chosen may change.
    QTest::mouseClick(d.bOk, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Chosen, nullptr);
    // Styles 0 and 1 both show icons and 2 shows a list. The loop ends with 2, so the click that
    // follows works on the list layout again.
    for (int style : {0, 1, 2}) {
        d.SetViewStyle(style);
        EXPECT_EQ(d.lvItems->viewMode(), style == 2 ? QListView::ListMode : QListView::IconMode);
    }
    QTest::mouseClick(d.lvItems->viewport(), Qt::LeftButton, {}, d.lvItems->visualItemRect(d.lvItems->item(1)).center());
    EXPECT_EQ(d.lDescr->text(), S("Поле для ввода даты"));
    QTest::mouseClick(d.bOk, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Chosen, &date);
}

TEST_P(FormList, ANewWordTemplateWhoseFileIsThereIsStoredAtOnceAndEdited)
{
    // With INV.doc and INV1.doc there, the proposal for the table INV is INV2.DOC. The files'
    // extensions are in lower case and still count, so names are compared without regard to case.
    Touch(templates + QStringLiteral("INV.doc"));
    Touch(templates + QStringLiteral("INV1.doc"));
    Printed("INVDOC", "Старый");
    QStringList first, second;
    // The second opener gets the Word templates, here with the file and version as well. The first
    // is expected to stay unused, as the one document of the program's own is refused and
    // cancelled.
    TFrmNew& l = Open(
        true, [&](int mode, const TWizIO::TFormPath& p) { first << QString::number(mode) + u' ' + p.Alias; },
        [&](int mode, const TWizIO::TFormPath& p) {
            second << QStringLiteral("%1 %2 %3 %4").arg(QString::number(mode), p.Alias, p.WordFile, QString::number(p.WordVersion));
        });
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    audit.texts.clear();
    const auto make = [&](const std::function<void(TFMakeFrom*)>& act) {
        WhenShown<TFMakeFrom>([act](TFMakeFrom* d) {
            d->gcbTables->hidePopup();
            act(d);
        });
        QTest::mouseClick(l.NewBtn, Qt::LeftButton);
    };
    // A table chosen: the template name follows it, free in the template folder; a document
    // of the program's own needs a table.
    make([&](TFMakeFrom* d) {
        EXPECT_TRUE(d->pForPrt->isVisible());
        EXPECT_EQ(d->gcbTables->itemText(0), S("(нет)"));
        EXPECT_TRUE(d->rbWinWord->isChecked());
        d->gcbTables->setCurrentIndex(d->gcbTables->findText(QStringLiteral("INV")));
        EXPECT_EQ(d->geFileName->Value().AsString(), "INV2.DOC");
        // Entry 0 is "(нет)", so the program's own document is tried without a table and must be
        // refused; a Word template may do without one.
        d->gcbTables->setCurrentIndex(0);
        QTest::mouseClick(d->rbTramin, Qt::LeftButton);
        EXPECT_FALSE(d->geFileName->isVisible());
        d->eAlias->SetValue(TMValue(QStringLiteral("TR")));
        prompts.Answer(mrOk, S("Для документа 'Трамин SQL' таблица должна быть обязательно задана!"));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->gbCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts.AllAnswered());
    // A Word document whose file is there: stored at once, over nothing, and edited.
    make([&](TFMakeFrom* d) {
        d->eAlias->SetValue(TMValue(QStringLiteral("WORDNEW")));
        d->eTitle->SetValue(TMValue(S("Новый шаблон")));
        d->geFileName->SetValue(TMValue(QStringLiteral("INV.doc")));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
    });
    EXPECT_TRUE(first.isEmpty());
    // Mode 1 is editing: the file exists, so the form was stored first and is opened as an
    // existing one with version 9.
    EXPECT_EQ(second, QStringList{"1 WORDNEW INV.doc 9"});
    TPWMan::TPWItem stored;
    GetPWMan().LoadItem(stored, QStringLiteral("WORDNEW"));
    EXPECT_EQ(stored.TemplateFile, "INV.doc");
    EXPECT_EQ(stored.WordVersion, 9);
    EXPECT_EQ(audit.texts, QStringList{S("Создана печатная форма WORDNEW")});
    EXPECT_EQ(l.Entries()[size_t(l.Selected())].Alias, "WORDNEW");
    // One whose file is not there yet goes to the Word-template designer to be made.
    make([&](TFMakeFrom* d) {
        d->eAlias->SetValue(TMValue(QStringLiteral("WORDLATER")));
        d->geFileName->SetValue(TMValue(QStringLiteral("later.doc")));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
    });
    EXPECT_EQ(second.last(), "3 WORDLATER later.doc -1");
    // Without the file the path goes on in mode 3 with version -1, and nothing is stored by the
    // list itself.
    EXPECT_FALSE(Stored(true, "WORDLATER", "TMPLS.DAT"));
}

// The tests on the fixture run over SQLite, with the driver's name as suffix. The two tests
// without the fixture need no store and run once.
INSTANTIATE_TEST_SUITE_P(Drivers, FormList, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
