// The "Конфигурация" dialog's frame offscreen on SQLite, with a recording page of two check
// boxes: a page is filled once when first shown and marks nothing, OK and "Сохранить" write
// only what the user changed and only on pages that were shown, a refused or failed save
// keeps every change, and the help button walks to the deepest page with a context.

#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mdate.h"
#include "configdb/config_changes.h"
#include "configdb/config_db_fixture.h"
#include "configdb/config_dialog_params.h"
#include "configdb/config_write_batch.h"
#include "configdb/forms/config_form.h"
#include "configdb/config_lookups.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "platform/base/exception.h"
#include "config/store_environment.h"
#include "support/error_text.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// A dialog whose pages "Начальная установка" and "Печать документов" each hold one check
// box bound to a boolean and an integer setting, as the real pages bind theirs.
class TRecordingConfig : public TFKConfig {
public:
    // The base constructor has already made the pages, so each box can be given its page as
    // parent; Qt then deletes the boxes with the dialog. Their OnValid reports a change the way a
    // real page does.
    TRecordingConfig()
    {
        gcbDognal = new TGetCheckBox(QStringLiteral("налог от общей суммы"), tsInit);
        gcbDognal->setObjectName(QStringLiteral("gcbDognal"));
        gcbNdsQuarter = new TGetCheckBox(QStringLiteral("НДС поквартально"), tsEditor);
        gcbNdsQuarter->setObjectName(QStringLiteral("gcbNdsQuarter"));
        for (TGetCheckBox* box : {gcbDognal, gcbNdsQuarter})
            box->OnValid = [this](QWidget*, TValidInfo&) { SetModified(); };
    }
    TGetCheckBox* gcbDognal;
    TGetCheckBox* gcbNdsQuarter;
    // The group number of each fill, in the order the fills were asked for. It is the value of the
    // enumeration and not the tab's index: the print page logs "2" though it is the fourth tab.
    QStringList filled;
    int failFills = 0;     // fills of "Уровень контроля" that raise
    // When set, the check of the print page fails, whatever its box holds.
    bool refusePrint = false;

protected:
    // The attempt is logged before anything can raise, so a failed fill shows up in the log as
    // well. The boxes are set directly, which leaves them unmarked as changed.
    void FillPage(TConfigGroup group) override
    {
        filled << QString::number(int(group));
        if (group == TConfigGroup::Control && failFills > 0) {
            // Counting down before the throw lets a later attempt get through.
            --failFills;
            throw Exception(QStringLiteral("чтение не удалось"));
        }
        if (group == TConfigGroup::Init) gcbDognal->SetCheckedDirect(Record(group, "kfg_dognal").Value.AsBool());
        if (group == TConfigGroup::Print)
            gcbNdsQuarter->SetCheckedDirect(Record(group, "kfg_otpr_nal").Value.AsInteger() == 1);
        // A change while filling is not the user's.
        SetModified();
    }
    // A box adds its value to the batch just when it is marked as changed. The mark is not cleared
    // here but by the callback handed over with the value, so a save that fails leaves it standing
    // for the next attempt.
    void SavePage(TConfigGroup group, TConfigWriteBatch& batch) override
    {
        if (group == TConfigGroup::Init && gcbDognal->Modified())
            batch.AddBool(Record(group, "kfg_dognal"), gcbDognal->isChecked(), [this] { gcbDognal->SetModified(false); });
        if (group == TConfigGroup::Print && gcbNdsQuarter->Modified())
            batch.AddInt(Record(group, "kfg_otpr_nal"), gcbNdsQuarter->isChecked() ? 1 : 0,
                         [this] { gcbNdsQuarter->SetModified(false); });
    }
    // A refusal names the control to be focused and the text to be shown; the dialog does the
    // rest.
    bool ValidatePage(TConfigGroup group, TConfigRefusal& refusal) override
    {
        if (group != TConfigGroup::Print || !refusePrint) return true;
        refusal.Control = gcbNdsQuarter;
        refusal.Text = QStringLiteral("НДС не по кварталам");
        return false;
    }

private:
    // The result of Find is dereferenced at once, so the key must be registered under that group.
    // The fixture registers the parameters before a dialog is opened.
    TDescript& Record(TConfigGroup group, const char* key)
    {
        return *PackageConfigParams().Find(group, QLatin1String(key));
    }
};

// The click goes to the middle of the control. That serves these boxes and buttons, while controls
// that react on their mark and text alone are clicked near the left edge elsewhere.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The page must belong directly to this tab widget. For a page of a nested one indexOf gives -1
// and no tab is hit.
void ClickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}

// Opens dialogs over a loaded test database as an administrator; a test that needs an ordinary
// user switches user.admin before opening.
class ConfigFormTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        RegisterConfigParams();
        // The settings of the whole enterprise are an administrator's to change.
        user.admin = true;
    }
    void TearDown() override
    {
        // The help viewer and the help file are global to the process, and the viewer a test
        // installs refers to its local variables, so it must not outlive the test.
        SetHelpViewer({});
        SetApplicationHelpFile(previousHelp_);
        ConfigDBTest::TearDown();
    }
    template <class T = TRecordingConfig>
    std::unique_ptr<T> Open()
    {
        auto form = std::make_unique<T>();
        // The call comes after construction of the full object. Virtual functions called from a
        // base constructor would not reach the overrides of the derived dialog.
        EXPECT_TRUE(form->AfterConstruction());
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    // Rows gives "period=value"; the part after the first "=" is kept and the code put in front,
    // so "1900-01-01..2095-12-07=1" becomes "kfg_otpr_nal:1". The codes are read in a fixed order,
    // which makes the lists comparable.
    QStringList Stored()
    {
        QStringList out;
        for (const char* code : {"kfg_dognal", "kfg_otpr_nal"})
            for (const QString& row : Rows(QLatin1String(code))) out << QLatin1String(code) + u':' + row.section(u'=', 1);
        return out;
    }

    FreshConfigParams fresh;
    // Taken when the fixture is created, before a test can set a help file of its own.
    QString previousHelp_ = ApplicationHelpFile();
};

TEST_P(ConfigFormTest, OpensOnTheFirstPageFilledAndCancelWritesNothing)
{
    // Read before the dialog opens, since opening raises the counter by exactly one.
    const qint32 counter = cfg->ChangeCount;
    auto form = Open();
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form.png")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Конфигурация"));
    QStringList tabs;
    for (int i = 0; i < form->pcPages->count(); ++i) tabs << form->pcPages->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Начальная установка", "Уровень контроля", "Умолчания", "Печать документов",
                                 "Авторизация", "Диалог"}));
    EXPECT_EQ(form->pcPages->currentWidget(), form->tsInit);
    EXPECT_EQ(cfg->ChangeCount, counter + 1);
    // Opening has filled group 0 alone; the other pages wait until they are shown.
    EXPECT_EQ(form->filled, QStringList{"0"});
    EXPECT_TRUE(form->PageLoaded(TConfigGroup::Init));
    EXPECT_FALSE(form->PageLoaded(TConfigGroup::Print));
    EXPECT_FALSE(form->geApply->isEnabled());
    EXPECT_FALSE(form->Loading);
    QStringList buttons;
    for (TGetButton* b : {form->GetButton1, form->GetButton2, form->geApply, form->gbHelp}) buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{"OK", "Отмена", "Сохранить", "Справка"}));

    // Shown once, a page is filled once; filling never enables "Сохранить".
    ClickTab(form->pcPages, form->tsEditor);
    ClickTab(form->pcPages, form->tsInit);
    ClickTab(form->pcPages, form->tsEditor);
    // The print page was shown twice but logged once. The return to the first page did not fill it
    // again either.
    EXPECT_EQ(form->filled, (QStringList{"0", "2"}));
    EXPECT_FALSE(form->geApply->isEnabled());

    Click(form->gcbDognal);
    EXPECT_TRUE(form->geApply->isEnabled());
    Click(form->GetButton2);
    EXPECT_FALSE(form->isVisible());
    // The click on the box enabled saving, yet "Отмена" closes without writing and without asking.
    EXPECT_EQ(Stored(), QStringList());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ConfigFormTest, OnlyWhatTheUserChangedOnAShownPageIsWritten)
{
    // The blank operator makes this a row common to all operators, valid for the whole period used
    // in these tests.
    AddRow(QStringLiteral("kfg_otpr_nal"), QStringLiteral(" "), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
           QStringLiteral("1"));
    {
        // Untouched, OK writes nothing.
        auto form = Open();
        ClickTab(form->pcPages, form->tsEditor);
        // The stored integer 1 reaches the box as checked, which also proves that the page was
        // filled before OK.
        EXPECT_TRUE(form->gcbNdsQuarter->isChecked());
        Click(form->GetButton1);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Stored(), QStringList{"kfg_otpr_nal:1"});
    }
    auto form = Open();
    Click(form->gcbDognal);
    Click(form->geApply);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->geApply->isEnabled());
    // The successful save ran the callback that clears the mark; without that the OK below would
    // write the same value again.
    EXPECT_FALSE(form->gcbDognal->Modified());
    EXPECT_EQ(Stored(), (QStringList{"kfg_dognal:True", "kfg_otpr_nal:1"}));
    // The print page, never shown, holds nothing the user changed.
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    // OK after "Сохранить" finds nothing marked and adds no second row.
    EXPECT_EQ(Stored(), (QStringList{"kfg_dognal:True", "kfg_otpr_nal:1"}));
    EXPECT_TRUE(prompts.shown().empty());
}

// A value the database refuses: nothing of the batch is stored, every mark stays and
// "Сохранить" with it, the keys are told once; OK keeps the dialog open until a save succeeds.
TEST_P(ConfigFormTest, AFailedSaveKeepsEveryChange)
{
    // The trigger fails the insert of one code alone. The other value is valid, so its absence
    // afterwards shows that the batch is stored as a whole or not at all.
    Exec(QStringLiteral("CREATE TRIGGER T_BOOM BEFORE INSERT ON X_VALUE WHEN NEW.XAR_OBOZ = 'kfg_otpr_nal' "
                        "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    auto form = Open();
    Click(form->gcbDognal);
    ClickTab(form->pcPages, form->tsEditor);
    Click(form->gcbNdsQuarter);
    // The message names the key that failed and not the valid one that was dropped with it.
    prompts.Answer(mrOk, QStringLiteral("Не сохранены параметры: kfg_otpr_nal"));
    Click(form->geApply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Stored(), QStringList());
    EXPECT_TRUE(form->gcbDognal->Modified());
    EXPECT_TRUE(form->gcbNdsQuarter->Modified());
    EXPECT_TRUE(form->geApply->isEnabled());

    // OK makes the same attempt again and gets the same message, as both marks have survived.
    prompts.Answer(mrOk, QStringLiteral("Не сохранены параметры: kfg_otpr_nal"));
    Click(form->GetButton1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Stored(), QStringList());

    // With the trigger gone the kept marks are enough: OK stores both values without a new click
    // on either box.
    Exec(QStringLiteral("DROP TRIGGER T_BOOM"));
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    // The single click unchecked the second box, which had been filled as checked without any
    // stored row, hence the 0.
    EXPECT_EQ(Stored(), (QStringList{"kfg_dognal:True", "kfg_otpr_nal:0"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ConfigFormTest, ARefusedValueShowsItsPageAndNothingIsWritten)
{
    auto form = Open();
    // The print page is shown and left again, so the refusal has to bring it back to the front by
    // itself.
    ClickTab(form->pcPages, form->tsEditor);
    ClickTab(form->pcPages, form->tsInit);
    Click(form->gcbDognal);
    form->refusePrint = true;
    prompts.Answer(mrOk, QStringLiteral("НДС не по кварталам"));
    Click(form->geApply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form->pcPages->currentWidget(), form->tsEditor);
    // The focus goes to the control named in the refusal, so the user lands on the value to
    // correct.
    EXPECT_EQ(QApplication::focusWidget(), form->gcbNdsQuarter);
    EXPECT_TRUE(form->gcbDognal->Modified());
    EXPECT_TRUE(form->geApply->isEnabled());
    // The changed box on the first page is valid, but the refusal comes before any writing.
    EXPECT_EQ(Stored(), QStringList());
}

TEST_P(ConfigFormTest, AFillerThatRaisesLeavesThePageToBeFilledAgain)
{
    auto form = Open();
    // The first fill of the page raises and the second succeeds.
    form->failFills = 1;
    prompts.Answer(mrOk, QStringLiteral("чтение не удалось"));
    ClickTab(form->pcPages, form->tsUchet);
    EXPECT_TRUE(prompts.AllAnswered());
    // The loading state must end even when the filler raises; otherwise the user's later changes
    // could pass for part of a filling.
    EXPECT_FALSE(form->Loading);
    EXPECT_FALSE(form->PageLoaded(TConfigGroup::Control));
    ClickTab(form->pcPages, form->tsInit);
    ClickTab(form->pcPages, form->tsUchet);
    EXPECT_TRUE(form->PageLoaded(TConfigGroup::Control));
    // Group 1 is logged twice: the failed attempt and the one made on coming back to the page.
    EXPECT_EQ(form->filled, (QStringList{"0", "1", "1"}));
    Click(form->gcbDognal);
    EXPECT_FALSE(form->gcbDognal->isVisible());  // on another page: the click reached nothing
    ClickTab(form->pcPages, form->tsInit);
    Click(form->gcbDognal);
    EXPECT_TRUE(form->geApply->isEnabled());
}

TEST_P(ConfigFormTest, HelpOpensTheContextOfTheDeepestShownPage)
{
    QStringList opened;
    // Each call is noted as file#context, so one list at the end checks both the file chosen and
    // the number.
    SetHelpViewer([&](const QString& file, int context) { opened << file + u'#' + QString::number(context); });
    SetApplicationHelpFile(QStringLiteral("BRIXTAL.HLP"));
    auto form = Open();
    // No page has been given a context yet, so the general topic 101 of the plain file is opened.
    Click(form->gbHelp);
    TFKConfig::SetHelpContext(form->tsUchet, 5);
    TFKConfig::SetHelpContext(form->tsUchetOper, 7);
    TFKConfig::SetHelpContext(form->tsTForms, 9);
    TFKConfig::SetHelpContext(form->tsTFThread, 11);
    ClickTab(form->pcPages, form->tsUchet);
    // The sub-page showing at this point has been given no context, so the search falls back to
    // the outer page's 5.
    Click(form->gbHelp);
    ClickTab(form->pcUchet, form->tsUchetOper);
    // Now the inner page has a context of its own and its 7 wins over the 5 around it.
    Click(form->gbHelp);
    ClickTab(form->pcPages, form->tsInterface);
    ClickTab(form->pcDialog, form->tsTForms);
    Click(form->gbHelp);
    ClickTab(form->grb, form->tsCache);
    ClickTab(form->pcCache, form->tsTFThread);
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_dialog.png")));
    // Two levels further down, tsTFThread's 11 wins over the 9 of tsTForms, which still holds it.
    Click(form->gbHelp);
    EXPECT_EQ(opened, (QStringList{"BRIXTAL.HLP#101", "BRIXTAL.HLP>conf#5", "BRIXTAL.HLP>conf#7", "BRIXTAL.HLP>conf#9",
                                   "BRIXTAL.HLP>conf#11"}));

    // Without a help file nothing opens.
    SetApplicationHelpFile(QString());
    Click(form->gbHelp);
    // The count stays at the five openings made before the file name was emptied.
    EXPECT_EQ(opened.size(), 5);
}

// An administrator's private writes are recorded while the dialog lives when the users file
// holds more than two users; the note of "Авторизация" follows the operator.
TEST_P(ConfigFormTest, RecordingAndTheAuthorNoteFollowTheUser)
{
    // The cases stand on both sides of the limit: three users switch recording on for an
    // administrator and two do not, while five do nothing for an ordinary user. A blank operator
    // code shows the note and disables the author controls, as there is no operator to keep them
    // for.
    const struct {
        const char* code;
        bool admin;
        int users;
        bool recording, noteShown, autorEnabled;
    } cases[] = {
        {"IVANOV", true, 3, true, true, true},  {"IVANOV", true, 2, false, true, true},
        {"IVANOV", false, 5, false, false, true}, {" ", false, 5, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " admin " << c.admin << " users " << c.users);
        user.code = QLatin1String(c.code);
        user.admin = c.admin;
        user.userFileCount = c.users;
        // The counter is cleared for each case so that the reads of a single opening can be
        // checked.
        user.userFileReads = 0;
        {
            auto form = Open();
            EXPECT_EQ(cfg->RecordChanges, c.recording);
            // The users file is read once for an administrator and not at all for anyone else, who
            // could not record anyway.
            EXPECT_EQ(user.userFileReads, c.admin ? 1 : 0);
            ClickTab(form->pcPages, form->tsAutor);
            EXPECT_EQ(form->AuthorHeader->isVisible(), c.noteShown);
            EXPECT_EQ(form->AuthorLabel->isVisible(), c.noteShown);
            EXPECT_EQ(form->gcbAutor->isEnabled(), c.autorEnabled);
            EXPECT_EQ(form->gbAddKSpr->isEnabled(), c.autorEnabled);
            if (c.recording) form->grab().save(QDir::current().filePath(QStringLiteral("config_form_author.png")));
        }
        // The inner block has destroyed the dialog by now. Its end must switch recording off and
        // drop the recorded changes, or they would leak into the next case.
        EXPECT_FALSE(cfg->RecordChanges);
        EXPECT_TRUE(cfg->Changes.empty());
    }
}

// Makes every page that holds the control the shown one, outermost first, by its tab.
void ShowControl(TFKConfig& form, QWidget* control)
{
    // The pages are gathered on the way up from the control. Qt keeps a tab page inside a
    // QStackedWidget owned by the QTabWidget, so a page is recognised by its parent being a stack
    // and its grandparent a tab widget.
    std::vector<std::pair<QTabWidget*, QWidget*>> pages;
    for (QWidget* w = control; w; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) pages.emplace_back(tabs, w);
    }
    // The list was built from the inside out and is walked backwards, because an inner tab can be
    // clicked only once the page around it is shown.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) ClickTab(it->first, it->second);
    (void)form;
}

// What a control shows: a check box "1" or "0" and "-" when disabled, a radio group its
// item, a spin edit its value, a radio button "1" or "0".
QString State(TFKConfig& form, const QString& names)
{
    QStringList out;
    for (const QString& name : names.split(u',')) {
        // Controls are found by object name. A name that matches nothing gives "?", so a misspelt
        // or renamed control fails the comparison instead of passing unnoticed.
        QWidget* w = form.findChild<QWidget*>(name);
        if (!w) {
            out << QStringLiteral("?");
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            // A checked and enabled box gives "1", a clear and disabled one "0-".
            out << QString(b->isChecked() ? u'1' : u'0') + (b->isEnabled() ? QString() : QStringLiteral("-"));
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            out << QString(r->isChecked() ? u'1' : u'0');
        } else if (auto* g = qobject_cast<TGetRadioGroup*>(w)) {
            // The index is -1 when no item is chosen, as for a stored number outside the group.
            out << QString::number(g->GetItemIndex());
        } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
            out << QString::number(sp->value());
        } else if (auto* e = qobject_cast<TGetEdit*>(w)) {
            out << e->GetText();
        } else if (auto* m = qobject_cast<TGetComboBox*>(w)) {
            out << QString::number(m->GetItemIndex());
        }
    }
    return out.join(u',');
}

// Each bound control filled from a stored text and written back after the user's change:
// the stored rows, the controls they show, the user's click and what OK then stores.
TEST_P(ConfigFormTest, TheBoundControlsShowTheStoredValueAndWriteTheUsersChange)
{
    // Several settings pack more than one control into a number. cfg_UseNewKurs=2 is 10 in binary,
    // so the second box is on, and turning on the first gives 3. cfg_OplatDoks has its bits
    // reversed: 5 is 101, which leaves the first and third boxes clear, and clearing the second
    // gives 7. cfg_OplatEdit holds two bits per group: 9 is 1 + 2*4, items 1 and 2, and choosing
    // item 2 in the first gives 10.
    const struct {
        const char* stored;  // "key=value;key=value"
        const char* shown;   // the controls
        const char* state;
        const char* click;   // a control, or "group:item"
        const char* after;   // the controls' state after the click
        bool counts;         // the click enables "Сохранить"
        const char* written; // "key=value;..." read back after OK
    } cases[] = {
        {"kfg_ot_p=5", "grgOt_P", "1", "grgOt_P:0", "0", true, "kfg_ot_p=0"},
        {"kfg_uch_pol=3", "grgUch_Pol", "0", "grgUch_Pol:1", "1", true, "kfg_uch_pol=1"},
        {"kfg_dognal=True", "gcbPodNal", "1", "gcbPodNal", "0", true, "kfg_dognal=False"},
        {"IS_NDS=", "IsNds", "1", "IsNds", "0", true, "IS_NDS=0"},
        {"IS_VAL=0", "IsVal", "0", "IsVal", "1", true, "IS_VAL=1"},
        {"cfg_UseNewKurs=2", "cbUseKurs1,cbUseKurs2", "0,1", "cbUseKurs1", "1,1", true, "cfg_UseNewKurs=3"},
        {"kfg_val_gxdok=4", "gcbValGXDok", "1", "gcbValGXDok", "0", true, "kfg_val_gxdok=0"},
        {"cfg_DivByRows=True", "gcbDivByRows,gcbDivByGTD", "1,0-", "gcbDivByRows", "0,0", true, "cfg_DivByRows=False"},
        {"kfg_ot_p=0;kfg_perd=200611", "gcbMonth,rseYear", "10,2006", "grgOt_P:1", "3,2006", true,
         "kfg_perd=20064;kfg_ot_p=1"},
        {"kfg_ot_p=1;kfg_perd=20034", "gcbMonth,rseYear", "3,2003", "grgOt_P:0", "9,2003", true,
         "kfg_perd=200310;kfg_ot_p=0"},
        {"cfg_editor=7", "grgEditor", "0", "grgEditor:2", "2", true, "cfg_editor=2"},
        {"kfg_otpr_nal=0", "rgPeriodNDS", "0", "rgPeriodNDS:1", "1", true, "kfg_otpr_nal=1"},
        {"cfg_SprMol=2", "grgSprMol,grgSprAgent", "0,1", "grgSprMol:1", "1,1", true, "cfg_SprMol=3"},
        {"cfg_AutoNums=2", "gcbAutoNums", "1", "gcbAutoNums", "0", true, "cfg_AutoNums=1"},
        {"cfg_FirstRec=9", "grgFirstRec", "0", "grgFirstRec:2", "2", true, "cfg_FirstRec=2"},
        {"cfg_NumDocs=9", "grgDocNums", "-1", "grgDocNums:3", "3", true, "cfg_NumDocs=3"},
        {"cfg_CacheDupe=0", "grgCacheDupe", "2", "grgCacheDupe:0", "0", true, "cfg_CacheDupe=2"},
        {"cfg_CacheDupe=5", "grgCacheDupe", "-1", "grgCacheDupe:1", "1", true, "cfg_CacheDupe=1"},
        {"cfg_CloseSForm=False", "gcbCloseSForm", "0", "gcbCloseSForm", "1", true, "cfg_CloseSForm=True"},
        {"cid_PLTR=1", "cbPLTRAllow", "1", "cbPLTRAllow", "0", true, "cid_PLTR=0"},
        {"cfg_p_ust=0;cfg_p_cli=/old/", "cbUseP_St,geBankCli", "0,/old/", "cbUseP_St", "1,", true,
         "cfg_p_ust=1;cfg_p_cli="},
        {"kfg_okr_b=3", "rseOkr_B", "3", "rseOkr_B:up", "4", true, "kfg_okr_b=4"},
        {"cfg_date_fill=7", "grgDateFill", "0", "grgDateFill:1", "1", true, "cfg_date_fill=1"},
        {"cfg_edit_prov=5", "grgEditProv", "1", "grgEditProv:2", "2", true, "cfg_edit_prov=2"},
        {"cfg_level=0", "grgLevelProv", "0", "grgLevelProv:2", "2", true, "cfg_level=2"},
        {"cfg_ProvColor=2", "grgProvColor", "1", "grgProvColor:0", "0", true, "cfg_ProvColor=0"},
        {"kfg_del_fromboo=0", "gcbDelBook", "1", "gcbDelBook", "0", true, "kfg_del_fromboo=1"},
        {"cfg_DelProvDok=1", "gcbDelProv", "1", "gcbDelProv", "0", true, "cfg_DelProvDok=0"},
        {"cfg_EditDataF=1", "gcbEditDataF", "0", "gcbEditDataF", "1", true, "cfg_EditDataF=0"},
        {"cfg_FillRec=0", "gcbFillRec,gcbFillRecDialog,gcbFillRecAnals", "0,1-,1-", "gcbFillRec", "1,1,1", true,
         "cfg_FillRec=1"},
        {"cfg_BO_UserDef=1", "gcb_BO_UserDefined,gcb_BO_RestrPartner,gcb_BO_RestrictYear", "1,0-,0-",
         "gcb_BO_UserDefined", "0,0,0", true, "cfg_BO_UserDef=0"},
        {"cfg_dates_warn=21;cfg_gxview=1", "rbBegWarn,rbBegStop,rbBegHide,rbEndWarn,rbEndStop,rbEndNo", "0,0,1,1,0,0",
         "rbBegWarn", "1,0,0,1,0,0", true, "cfg_dates_warn=11;cfg_gxview=0"},
        {"cfg_dates_warn=12", "rbBegWarn,rbBegStop,rbBegHide,rbEndWarn,rbEndStop,rbEndNo", "1,0,0,0,1,0", "rbEndNo",
         "1,0,0,0,0,1", true, "cfg_dates_warn=10;cfg_gxview=0"},
        {"cfg_autor=True", "gcbAutor", "1", "gcbAutor", "0", true, "cfg_autor=False"},
        {"cfg_OplatDoks=5", "gcbWhereOpl1,gcbWhereOpl2,gcbWhereOpl3", "0,1,0", "gcbWhereOpl2", "0,0,0", true,
         "cfg_OplatDoks=7"},
        {"cfg_OplatEdit=9", "grgOplatEdit1,grgOplatEdit2", "1,2", "grgOplatEdit1:2", "2,2", false, "cfg_OplatEdit=10"},
        {"cfg_OplatEdit=14", "grgOplatEdit1,grgOplatEdit2", "2,-1", "grgOplatEdit2:1", "2,1", false, "cfg_OplatEdit=6"},
    };
    // kfg_perd joins the year and the month or quarter. 200611 is November, index 10; switching to
    // quarters makes it the fourth, index 3, stored as 20064. The other way, quarter 4 of 20034
    // becomes its first month, October, stored as 200310. cfg_dates_warn keeps the start in the
    // tens and the end in the units: 21 is "stop" and "warn", and choosing "warn" for the start
    // gives 11.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The OK of the previous case has left rows behind, so the table is emptied before the
        // next stored values go in.
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        for (const QString& pair : QString::fromUtf8(c.stored).split(u';')) {
            const QString key = pair.section(u'=', 0, 0);
            // An operator's own setting is read under his code and a common one under a blank
            // code. A row put under the wrong one would not be found by the dialog.
            const bool isPrivate = cfg->FindDescript(key, 0) && cfg->FindDescript(key, 0)->Private;
            AddRow(key, isPrivate ? user.code : QStringLiteral(" "), QStringLiteral("1900-01-01"),
                   QStringLiteral("2095-12-07"), pair.section(u'=', 1));
        }
        auto form = Open<TFKConfig>();
        const QString shown = QString::fromUtf8(c.shown);
        // The first control named decides which pages are opened; the others of the case sit with
        // it.
        ShowControl(*form, form->findChild<QWidget*>(shown.section(u',', 0, 0)));
        EXPECT_EQ(State(*form, shown), QString::fromUtf8(c.state));
        // Showing and filling the page must not count as a change, even where the stored number is
        // out of range and the control shows something else.
        EXPECT_FALSE(form->geApply->isEnabled());

        const QString click = QString::fromUtf8(c.click);
        QWidget* target = form->findChild<QWidget*>(click.section(u':', 0, 0));
        ASSERT_NE(target, nullptr);
        if (auto* g = qobject_cast<TGetRadioGroup*>(target)) {
            // The part after the colon is the item's index: "grgOt_P:1" clicks the second radio
            // button of the group.
            QRadioButton* b = g->Button(click.section(u':', 1).toInt());
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        } else if (auto* sp = qobject_cast<QSpinBox*>(target)) {
            sp->setFocus();
            // A spin edit is stepped up once by the keyboard; the word after its colon is a mere
            // note and is not read.
            QTest::keyClick(sp, Qt::Key_Up);
        } else {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
        }
        EXPECT_EQ(State(*form, shown), QString::fromUtf8(c.after));
        // The two cfg_OplatEdit cases leave "Сохранить" disabled, although OK still stores the new
        // number. The button alone therefore does not tell whether there is something to write.
        EXPECT_EQ(form->geApply->isEnabled(), c.counts);
        Click(form->GetButton1);
        EXPECT_FALSE(form->isVisible());
        for (const QString& pair : QString::fromUtf8(c.written).split(u';')) {
            const QStringList rows = Rows(pair.section(u'=', 0, 0));
            // The last row of the code is the one compared, by the part after its period. A code
            // without a row reads as an empty text.
            EXPECT_EQ(rows.isEmpty() ? QString() : rows.last().section(u'=', 1), pair.section(u'=', 1)) << pair.toStdString();
        }
        EXPECT_TRUE(prompts.shown().empty());
    }
}

// An ordinary user sees the settings of the whole enterprise read-only and his own ones open;
// "Сохранить" writes his own values alone, also when a filling rule marked a common one. The
// save's batch itself refuses him a common value, and nothing of it is stored.
TEST_P(ConfigFormTest, AnOrdinaryUserChangesOnlyHisOwnSettings)
{
    // The user's role comes from two sources, the fixture's user and the provider of the user
    // kind, and both have to say that he is an ordinary one.
    user.admin = false;
    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    // The provider is global, and the guard clears it on the way out of the test, also when an
    // assertion returns early.
    struct TKindReset {
        ~TKindReset() { SetCurrentUserKindProvider({}); }
    } reset;
    // Set through the validating setter, a stored true marks its box at every filling.
    AddRow(QStringLiteral("cfg_DivByGTD"), QStringLiteral(" "), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
           QStringLiteral("True"));
    auto form = Open<TFKConfig>();
    // Control names with whether an ordinary user may change them; a common setting must be shown
    // but disabled.
    const struct {
        const char* control;
        bool open;
    } controls[] = {
        {"geSelf", false},          {"gePredpr", false},        {"gcbMonth", false},
        {"rseYear", false},         {"grgOt_P", false},         {"gcbPodNal", false},
        {"gcbDivByGTD", false},     {"geNxoz", true},           {"geDefNal", true},
        {"gcbCheckOldPeriod", true}, {"rseOkr_B", false},       {"gcbDelOpl", false},
        // The posting controls for all operators are the administrator's, though kept per
        // operator; the sub-page for the current operator is his own.
        {"grgLevelProv", false},    {"grgDateFill", true},      {"gedBooksAvans", false},
        {"grgEditor", true},        {"geChtKassa", false},      {"gcbAutor", true},
        {"gcbCloseTf", true},       {"cbSPRNOMAllow", true},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        QWidget* w = form->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(w, nullptr);
        ShowControl(*form, w);
        EXPECT_EQ(w->isEnabled(), c.open);
    }
    ClickTab(form->pcPages, form->tsInit);
    // Told why, in the dialog itself.
    EXPECT_TRUE(form->GeneralNote->isVisible());
    EXPECT_EQ(form->GeneralNote->text(),
              QStringLiteral("Общие настройки предприятия изменяет только администратор: здесь они только для просмотра."));
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_ordinary_user.png")));

    // A click on a setting of everybody's changes nothing; one on his own counts.
    auto tick = [](QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    auto* common = form->findChild<TGetCheckBox*>(QStringLiteral("gcbPodNal"));
    tick(common);
    // The box is disabled, so the click neither toggles it nor enables "Сохранить".
    EXPECT_FALSE(common->isChecked());
    EXPECT_FALSE(form->geApply->isEnabled());
    auto* own = form->findChild<TGetCheckBox*>(QStringLiteral("gcbCheckOldPeriod"));
    tick(own);
    EXPECT_TRUE(form->geApply->isEnabled());
    Click(form->geApply);
    EXPECT_FALSE(form->geApply->isEnabled());
    // cfg_DivByGTD was marked while its page was filled, and it is a common setting. That no
    // message comes up shows it was left out of the save, as the batch would have refused it.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("cfg_CheckOldPer")).size(), 1);
    EXPECT_EQ(Rows(QStringLiteral("cfg_CheckOldPer")).value(0).section(u'=', 1), QStringLiteral("True"));
    EXPECT_TRUE(Rows(QStringLiteral("kfg_dognal")).isEmpty());
    Click(form->GetButton2);

    // Through the engine: the common value refuses the whole batch, the administrator's passes.
    TDescript* general = cfg->FindDescript(QStringLiteral("kfg_dognal"), 0);
    TDescript* personal = cfg->FindDescript(QStringLiteral("cfg_CheckOldPer"), 0);
    ASSERT_TRUE(general && personal);
    // The personal value is added ahead of the common one, so a batch that wrote as it went would
    // have stored it before the refusal.
    auto write = [&] {
        TConfigWriteBatch batch(*cfg);
        batch.SetCommonForAdministrators(true);
        batch.AddBool(*personal, false);
        batch.AddBool(*general, true);
        batch.Execute();
    };
    EXPECT_EQ(ErrorOf(write), QStringLiteral("Команда доступна только администратору"));
    EXPECT_TRUE(Rows(QStringLiteral("kfg_dognal")).isEmpty());
    // The personal value is still the True saved from the dialog and not the False of the refused
    // batch.
    EXPECT_EQ(Rows(QStringLiteral("cfg_CheckOldPer")).value(0).section(u'=', 1), QStringLiteral("True"));
    // The same batch is run again with just the user kind changed, and both values are stored.
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    EXPECT_EQ(ErrorOf(write), QString());
    EXPECT_EQ(Rows(QStringLiteral("kfg_dognal")).value(0).section(u'=', 1), QStringLiteral("True"));
    EXPECT_EQ(Rows(QStringLiteral("cfg_CheckOldPer")).value(0).section(u'=', 1), QStringLiteral("False"));

    // The administrator sees them open, without the note.
    user.admin = true;
    auto mine = Open<TFKConfig>();
    ClickTab(mine->pcPages, mine->tsInit);
    EXPECT_FALSE(mine->GeneralNote->isVisible());
    EXPECT_TRUE(mine->findChild<QWidget*>(QStringLiteral("gePredpr"))->isEnabled());
    Click(mine->GetButton2);
}

// An untouched dialog whose pages were all shown writes nothing but the bank-client rule; the
// act-of-offset switch
// shows only where its table has a save event.
TEST_P(ConfigFormTest, ShownPagesLeftAloneWriteNothing)
{
    auto form = Open<TFKConfig>();
    // Each click fills the page it shows, so every group visited here has had the chance to mark
    // something by mistake.
    for (QWidget* page : {form->tsUchet, form->tsChets, form->tsEditor, form->tsAutor, form->tsInterface})
        ClickTab(form->pcPages, page);
    ClickTab(form->pcPages, form->tsUchet);
    ClickTab(form->pcUchet, form->tsUchetOper);
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_control_oper.png")));
    ClickTab(form->pcUchet, form->tsUchetAll);
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_control.png")));
    // No save event is known for the table yet, so the switch stays hidden although its page is
    // showing.
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("gcbCheckAktVzm"))->isVisible());
    ClickTab(form->pcPages, form->tsAutor);
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_author_page.png")));
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    // Only the bank-client folder, stored empty while the common template folder serves it.
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    // The whole table is read, without a filter by code, so that an unexpected row of any setting
    // would show up.
    q.SQL << QStringLiteral("SELECT XAR_OBOZ, XVALUE FROM X_VALUE");
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) rows << q.Fields()[0].AsString().trimmed() + u'=' + q.Fields()[1].AsString().trimmed();
    EXPECT_EQ(rows, QStringList{QStringLiteral("cfg_p_cli=")});

    ConfigLookups().HasSaveEvent = [](const QString& alias) { return alias == u"AKT_VZM"; };
    auto again = Open<TFKConfig>();
    // The lookup is withdrawn as soon as the dialog is open, before the control page is shown. The
    // switch below is visible all the same, so the question was asked during the opening.
    ConfigLookups().HasSaveEvent = {};
    ClickTab(again->pcPages, again->tsUchet);
    EXPECT_TRUE(again->findChild<QWidget*>(QStringLiteral("gcbCheckAktVzm"))->isVisible());
}

// The accountant types the enterprise's name and the operation number, switches the period
// size there and back and picks the month; a period without its month is refused.
TEST_P(ConfigFormTest, TheFirstPageTakesTheEnterpriseAndThePeriod)
{
    // The size 0 stands for months, which makes 200611 November 2006.
    AddRow(QStringLiteral("kfg_ot_p"), QStringLiteral(" "), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QStringLiteral("0"));
    AddRow(QStringLiteral("kfg_perd"), QStringLiteral(" "), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QStringLiteral("200611"));
    auto form = Open<TFKConfig>();
    auto* name = form->findChild<TGetEdit*>(QStringLiteral("gePredpr"));
    auto* nxoz = form->findChild<TGetEdit*>(QStringLiteral("geNxoz"));
    auto* month = form->findChild<TGetComboBox*>(QStringLiteral("gcbMonth"));
    auto* size = form->findChild<TGetRadioGroup*>(QStringLiteral("grgOt_P"));
    ASSERT_TRUE(name && nxoz && month && size);
    EXPECT_EQ(month->currentText(), QStringLiteral("Ноябрь"));
    QTest::mouseClick(size->Button(1), Qt::LeftButton, {}, QPoint(6, size->Button(1)->height() / 2));
    EXPECT_EQ(month->currentText(), QStringLiteral("IV квартал"));
    QTest::mouseClick(size->Button(0), Qt::LeftButton, {}, QPoint(6, size->Button(0)->height() / 2));
    // November went into the fourth quarter, and the way back gives the quarter's first month. The
    // original month is not remembered, so 200610 is what gets stored below.
    EXPECT_EQ(month->currentText(), QStringLiteral("Октябрь"));
    Click(name);
    ASSERT_EQ(QApplication::focusWidget(), name);
    // The name is Cyrillic, which QTest::keyClicks cannot send; the digits of the next field can
    // go that way.
    SendTextAsChars(name, QStringLiteral("ООО Ромашка"));
    // Return makes the edit accept what was typed before the focus moves on.
    QTest::keyClick(name, Qt::Key_Return);
    Click(nxoz);
    QTest::keyClicks(nxoz, QStringLiteral("125"));
    QTest::keyClick(nxoz, Qt::Key_Return);
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_init.png")));
    EXPECT_TRUE(form->geApply->isEnabled());
    Click(form->geApply);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(Rows(QStringLiteral("kfg_pred")), QStringList{QStringLiteral("1900-01-01..2095-12-07=ООО Ромашка")});
    EXPECT_EQ(Rows(QStringLiteral("kfg_perd")), QStringList{QStringLiteral("1900-01-01..2095-12-07=200610")});
    EXPECT_EQ(Rows(QStringLiteral("cfg_nxoz")), QStringList{QStringLiteral("1900-01-01..2095-12-07=125")});
    EXPECT_FALSE(form->geApply->isEnabled());

    // A stored period that is no number shows no month; a new year alone is refused.
    Exec(QStringLiteral("UPDATE X_VALUE SET XVALUE = 'когда-то' WHERE XAR_OBOZ = 'kfg_perd'"));
    auto again = Open<TFKConfig>();
    auto* month2 = again->findChild<TGetComboBox*>(QStringLiteral("gcbMonth"));
    auto* year = again->findChild<QSpinBox*>(QStringLiteral("rseYear"));
    EXPECT_EQ(month2->GetItemIndex(), -1);
    year->setFocus();
    // Stepping the year marks the period as changed while the month is still empty, and the two
    // cannot be joined into a period.
    QTest::keyClick(year, Qt::Key_Up);
    prompts.Answer(mrOk, QStringLiteral("Не выбран месяц (квартал) текущего отчетного периода"));
    Click(again->GetButton1);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(again->isVisible());
    // The refusal puts the focus on the empty month, not on the year that was touched.
    EXPECT_EQ(QApplication::focusWidget(), month2);
    // The unreadable text is still in the table: the refused save has not replaced it.
    EXPECT_EQ(Rows(QStringLiteral("kfg_perd")), QStringList{QStringLiteral("1900-01-01..2095-12-07=когда-то")});

    // Without the partner book a code is taken as typed and F7 says the book is not there.
    auto* self = again->findChild<TGetEdit*>(QStringLiteral("geSelf"));
    self->setFocus();
    prompts.Answer(mrOk, QStringLiteral("Справочник пока недоступен"));
    QTest::keyClick(self, Qt::Key_F7);
    EXPECT_TRUE(prompts.AllAnswered());
    // Alt+F7 opens the partner's card, whose code comes back.
    EXPECT_EQ(self->F7Keys.Alt.Hint(), QStringLiteral("Карточка"));
    ConfigLookups().PartnerCard = [](int& code) {
        code = 17;
        return true;
    };
    QTest::keyClick(self, Qt::Key_F7, Qt::AltModifier);
    // The lookup is global and is taken away again right after the key press that needed it.
    ConfigLookups().PartnerCard = {};
    EXPECT_EQ(self->Value().AsInteger(), 17);
}

// The printing page: another editor shows its program's edit, a folder keeps a trailing
// separator and a missing one is asked about, the advance-invoice date is shown and kept,
// the accounts are shown as stored.
TEST_P(ConfigFormTest, ThePrintingAndDefaultPagesShowTheirFoldersFilesAndDates)
{
    // The first letter of the key decides the owner: cfg_editor is stored under the operator's
    // code, and the two kfg_ settings under a blank code as common ones.
    for (const auto& [key, value] : {std::pair{"cfg_editor", "3"}, {"kfg_BookAvans", "01.02.2003"}, {"kfg_kassa", "50.1"}})
        AddRow(QLatin1String(key), QString::fromUtf8(key).startsWith(u'c') ? user.code : QStringLiteral(" "),
               QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), QLatin1String(value));
    auto form = Open<TFKConfig>();
    ClickTab(form->pcPages, form->tsEditor);
    auto* editor = form->findChild<TGetRadioGroup*>(QStringLiteral("grgEditor"));
    auto* program = form->findChild<TGetEdit*>(QStringLiteral("geEditor"));
    auto* folder = form->findChild<TGetEdit*>(QStringLiteral("geTxtPath"));
    auto* avans = form->findChild<TGetEdit*>(QStringLiteral("gedBooksAvans"));
    ASSERT_TRUE(editor && program && folder && avans);
    EXPECT_EQ(editor->GetItemIndex(), 3);
    // Item 3 is the choice of another editor, for which the edit with its program is shown;
    // choosing item 1 below hides it.
    EXPECT_TRUE(program->isVisible());
    EXPECT_EQ(TMDate(avans->Value()).AsText(), QStringLiteral("01.02.2003"));
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_print.png")));
    QTest::mouseClick(editor->Button(1), Qt::LeftButton, {}, QPoint(6, editor->Button(1)->height() / 2));
    EXPECT_FALSE(program->isVisible());

    const QString existing = dir.Path();
    Click(folder);
    QTest::keyClicks(folder, existing);
    QTest::keyClick(folder, Qt::Key_Return);
    // The folder was typed without a trailing separator and is accepted with one added.
    EXPECT_EQ(folder->Value().AsString(), existing + u'/');
    Click(folder);
    QTest::keyClicks(folder, existing + QStringLiteral("/none"));
    // "No" to the question about the missing folder rejects the typed text; it does not become the
    // value of the edit.
    prompts.Answer(mrNo, QStringLiteral("Такая папка не существует: "));
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_TRUE(prompts.AllAnswered());
    QTest::keyClick(folder, Qt::Key_Escape);
    // Escape brings back the last accepted folder, so the refused text does not reach the save.
    EXPECT_EQ(folder->Value().AsString(), existing + u'/');

    ClickTab(form->pcPages, form->tsChets);
    EXPECT_EQ(form->findChild<TGetEdit*>(QStringLiteral("geChtKassa"))->GetText(), QStringLiteral("50.1"));
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Rows(QStringLiteral("cfg_editor")), QStringList{QStringLiteral("1900-01-01..2095-12-07=1")});
    EXPECT_EQ(Rows(QStringLiteral("cfg_p_rab")), QStringList{QStringLiteral("1900-01-01..2095-12-07=") + existing + u'/'});
    // The date was shown and not touched, and its row is the same as before OK.
    EXPECT_EQ(Rows(QStringLiteral("kfg_BookAvans")), QStringList{QStringLiteral("1900-01-01..2095-12-07=01.02.2003")});
}

// The local currency is checked and chosen over the SPR_COD rows of kind "ВАЛ"; the default
// tax scheme is found in SPR_NAL, once more padded on the left, and stored as found.
TEST_P(ConfigFormTest, CurrenciesAndTaxSchemesAreCheckedInTheirReferenceBooks)
{
    // A reference book needs two things here: the table itself and its description saved with the
    // table manager. Both are made from the one list of fields, so that names and lengths agree,
    // for example "TIP VARCHAR(3)" beside a character field of length 3.
    auto describe = [&](const char* alias, std::vector<std::pair<const char*, int>> fields) {
        TTblInfo info;
        info.Alias = info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        QStringList columns;
        for (const auto& [name, length] : fields) {
            AddField(info, QLatin1String(name), TblKind::Character, length);
            columns << QStringLiteral("%1 VARCHAR(%2)").arg(QLatin1String(name)).arg(length);
        }
        Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(alias), columns.join(u',')));
        GetTblMan()->SaveTblInfo(info, false);
    };
    describe("SPR_COD", {{"TIP", 3}, {"COD", 3}, {"NAIM", 40}});
    describe("SPR_NAL", {{"COD", 5}, {"NAIM", 40}});
    Exec(QStringLiteral("INSERT INTO SPR_COD VALUES ('ВАЛ', 'RUB', 'Рубль')"));
    Exec(QStringLiteral("INSERT INTO SPR_COD VALUES ('ВАЛ', 'USD', 'Доллар')"));
    // The code XXX exists in the book but under another kind, which lets the check below prove
    // that the kind is looked at and not the code alone.
    Exec(QStringLiteral("INSERT INTO SPR_COD VALUES ('СТР', 'XXX', 'Не валюта')"));
    // The code column is five wide and the code is padded on the left to fill it: three blanks and
    // "12".
    Exec(QStringLiteral("INSERT INTO SPR_NAL VALUES ('   12', 'НДС 20%')"));

    auto form = Open<TFKConfig>();
    auto* rubli = form->findChild<TGetEdit*>(QStringLiteral("geRubli"));
    auto* scheme = form->findChild<TGetEdit*>(QStringLiteral("geDefNal"));
    // Clicks into the edit, types over the keyboard and confirms with Return, at which point the
    // code is checked. The text has to be ASCII.
    auto type = [](TGetEdit* e, const char* text) {
        Click(e);
        QTest::keyClicks(e, QLatin1String(text));
        QTest::keyClick(e, Qt::Key_Return);
    };
    prompts.Answer(mrOk, QStringLiteral("Неверный код валюты: XXX"));
    type(rubli, "XXX");
    EXPECT_TRUE(prompts.AllAnswered());
    // Escape drops the refused text, and the edit returns to the empty value it had.
    QTest::keyClick(rubli, Qt::Key_Escape);
    EXPECT_EQ(rubli->Value().AsString(), QString());
    type(rubli, "USD");
    EXPECT_EQ(rubli->Value().AsString(), QStringLiteral("USD"));
    // The choice list is answered with its first row, which is RUB. It replaces the USD typed just
    // before, and RUB is what the save stores.
    prompts.AnswerChoice(0, QStringLiteral("Код"));
    QTest::keyClick(rubli, Qt::Key_F7);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(rubli->Value().AsString(), QStringLiteral("RUB"));

    prompts.Answer(mrOk, QStringLiteral("Схема с кодом 99 не найдена в справочнике"));
    type(scheme, "99");
    EXPECT_TRUE(prompts.AllAnswered());
    QTest::keyClick(scheme, Qt::Key_Escape);
    type(scheme, "12");
    // "12" as typed is not in the book; the search finds it after padding, and the edit takes the
    // code as the book has it. The blanks are kept in the stored row too.
    EXPECT_EQ(scheme->Value().AsString(), QStringLiteral("   12"));
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Rows(QStringLiteral("kfg_rubli")), QStringList{QStringLiteral("1900-01-01..2095-12-07=RUB")});
    EXPECT_EQ(Rows(QStringLiteral("cfg_defNalSxm")), QStringList{QStringLiteral("1900-01-01..2095-12-07=   12")});
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ConfigFormTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
