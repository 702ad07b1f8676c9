// The "Конфигурация" dialog's frame offscreen on SQLite, with a recording page of two check
// boxes: a page is filled once when first shown and marks nothing, OK and "Сохранить" write
// only what the user changed and only on pages that were shown, a refused or failed save
// keeps every change, and the help button walks to the deepest page with a context.

#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "configdb/config_changes.h"
#include "configdb/config_db_fixture.h"
#include "configdb/config_dialog_params.h"
#include "configdb/config_write_batch.h"
#include "configdb/forms/config_form.h"
#include "platform/base/exception.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// A dialog whose pages "Начальная установка" and "Печать документов" each hold one check
// box bound to a boolean and an integer setting, as the real pages bind theirs.
class TRecordingConfig : public TFKConfig {
public:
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
    QStringList filled;
    int failFills = 0;     // fills of "Уровень контроля" that raise
    bool refusePrint = false;

protected:
    void FillPage(TConfigGroup group) override
    {
        filled << QString::number(int(group));
        if (group == TConfigGroup::Control && failFills > 0) {
            --failFills;
            throw Exception(QStringLiteral("чтение не удалось"));
        }
        if (group == TConfigGroup::Init) gcbDognal->SetCheckedDirect(Record(group, "kfg_dognal").Value.AsBool());
        if (group == TConfigGroup::Print)
            gcbNdsQuarter->SetCheckedDirect(Record(group, "kfg_otpr_nal").Value.AsInteger() == 1);
        // A change while filling is not the user's.
        SetModified();
    }
    void SavePage(TConfigGroup group, TConfigWriteBatch& batch) override
    {
        if (group == TConfigGroup::Init && gcbDognal->Modified())
            batch.AddBool(Record(group, "kfg_dognal"), gcbDognal->isChecked(), [this] { gcbDognal->SetModified(false); });
        if (group == TConfigGroup::Print && gcbNdsQuarter->Modified())
            batch.AddInt(Record(group, "kfg_otpr_nal"), gcbNdsQuarter->isChecked() ? 1 : 0,
                         [this] { gcbNdsQuarter->SetModified(false); });
    }
    bool ValidatePage(TConfigGroup group, TConfigRefusal& refusal) override
    {
        if (group != TConfigGroup::Print || !refusePrint) return true;
        refusal.Control = gcbNdsQuarter;
        refusal.Text = QStringLiteral("НДС не по кварталам");
        return false;
    }

private:
    TDescript& Record(TConfigGroup group, const char* key)
    {
        return *PackageConfigParams().Find(group, QLatin1String(key));
    }
};

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

void ClickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}

class ConfigFormTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        RegisterConfigParams();
    }
    void TearDown() override
    {
        SetHelpViewer({});
        SetApplicationHelpFile(previousHelp_);
        ConfigDBTest::TearDown();
    }
    std::unique_ptr<TRecordingConfig> Open()
    {
        auto form = std::make_unique<TRecordingConfig>();
        EXPECT_TRUE(form->AfterConstruction());
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    QStringList Stored()
    {
        QStringList out;
        for (const char* code : {"kfg_dognal", "kfg_otpr_nal"})
            for (const QString& row : Rows(QLatin1String(code))) out << QLatin1String(code) + u':' + row.section(u'=', 1);
        return out;
    }

    FreshConfigParams fresh;
    QString previousHelp_ = ApplicationHelpFile();
};

TEST_P(ConfigFormTest, OpensOnTheFirstPageFilledAndCancelWritesNothing)
{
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
    EXPECT_EQ(form->filled, (QStringList{"0", "2"}));
    EXPECT_FALSE(form->geApply->isEnabled());

    Click(form->gcbDognal);
    EXPECT_TRUE(form->geApply->isEnabled());
    Click(form->GetButton2);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Stored(), QStringList());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ConfigFormTest, OnlyWhatTheUserChangedOnAShownPageIsWritten)
{
    AddRow(QStringLiteral("kfg_otpr_nal"), QStringLiteral(" "), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
           QStringLiteral("1"));
    {
        // Untouched, OK writes nothing.
        auto form = Open();
        ClickTab(form->pcPages, form->tsEditor);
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
    EXPECT_FALSE(form->gcbDognal->Modified());
    EXPECT_EQ(Stored(), (QStringList{"kfg_dognal:True", "kfg_otpr_nal:1"}));
    // The print page, never shown, holds nothing the user changed.
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Stored(), (QStringList{"kfg_dognal:True", "kfg_otpr_nal:1"}));
    EXPECT_TRUE(prompts.shown().empty());
}

// A value the database refuses: nothing of the batch is stored, every mark stays and
// "Сохранить" with it, the keys are told once; OK keeps the dialog open until a save succeeds.
TEST_P(ConfigFormTest, AFailedSaveKeepsEveryChange)
{
    Exec(QStringLiteral("CREATE TRIGGER T_BOOM BEFORE INSERT ON X_VALUE WHEN NEW.XAR_OBOZ = 'kfg_otpr_nal' "
                        "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    auto form = Open();
    Click(form->gcbDognal);
    ClickTab(form->pcPages, form->tsEditor);
    Click(form->gcbNdsQuarter);
    prompts.Answer(mrOk, QStringLiteral("Не сохранены параметры: kfg_otpr_nal"));
    Click(form->geApply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Stored(), QStringList());
    EXPECT_TRUE(form->gcbDognal->Modified());
    EXPECT_TRUE(form->gcbNdsQuarter->Modified());
    EXPECT_TRUE(form->geApply->isEnabled());

    prompts.Answer(mrOk, QStringLiteral("Не сохранены параметры: kfg_otpr_nal"));
    Click(form->GetButton1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Stored(), QStringList());

    Exec(QStringLiteral("DROP TRIGGER T_BOOM"));
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Stored(), (QStringList{"kfg_dognal:True", "kfg_otpr_nal:0"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(ConfigFormTest, ARefusedValueShowsItsPageAndNothingIsWritten)
{
    auto form = Open();
    ClickTab(form->pcPages, form->tsEditor);
    ClickTab(form->pcPages, form->tsInit);
    Click(form->gcbDognal);
    form->refusePrint = true;
    prompts.Answer(mrOk, QStringLiteral("НДС не по кварталам"));
    Click(form->geApply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form->pcPages->currentWidget(), form->tsEditor);
    EXPECT_EQ(QApplication::focusWidget(), form->gcbNdsQuarter);
    EXPECT_TRUE(form->gcbDognal->Modified());
    EXPECT_TRUE(form->geApply->isEnabled());
    EXPECT_EQ(Stored(), QStringList());
}

TEST_P(ConfigFormTest, AFillerThatRaisesLeavesThePageToBeFilledAgain)
{
    auto form = Open();
    form->failFills = 1;
    prompts.Answer(mrOk, QStringLiteral("чтение не удалось"));
    ClickTab(form->pcPages, form->tsUchet);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(form->Loading);
    EXPECT_FALSE(form->PageLoaded(TConfigGroup::Control));
    ClickTab(form->pcPages, form->tsInit);
    ClickTab(form->pcPages, form->tsUchet);
    EXPECT_TRUE(form->PageLoaded(TConfigGroup::Control));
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
    SetHelpViewer([&](const QString& file, int context) { opened << file + u'#' + QString::number(context); });
    SetApplicationHelpFile(QStringLiteral("BRIXTAL.HLP"));
    auto form = Open();
    Click(form->gbHelp);
    TFKConfig::SetHelpContext(form->tsUchet, 5);
    TFKConfig::SetHelpContext(form->tsUchetOper, 7);
    TFKConfig::SetHelpContext(form->tsTForms, 9);
    TFKConfig::SetHelpContext(form->tsTFThread, 11);
    ClickTab(form->pcPages, form->tsUchet);
    Click(form->gbHelp);
    ClickTab(form->pcUchet, form->tsUchetOper);
    Click(form->gbHelp);
    ClickTab(form->pcPages, form->tsInterface);
    ClickTab(form->pcDialog, form->tsTForms);
    Click(form->gbHelp);
    ClickTab(form->grb, form->tsCache);
    ClickTab(form->pcCache, form->tsTFThread);
    form->grab().save(QDir::current().filePath(QStringLiteral("config_form_dialog.png")));
    Click(form->gbHelp);
    EXPECT_EQ(opened, (QStringList{"BRIXTAL.HLP#101", "BRIXTAL.HLP>conf#5", "BRIXTAL.HLP>conf#7", "BRIXTAL.HLP>conf#9",
                                   "BRIXTAL.HLP>conf#11"}));

    // Without a help file nothing opens.
    SetApplicationHelpFile(QString());
    Click(form->gbHelp);
    EXPECT_EQ(opened.size(), 5);
}

// An administrator's private writes are recorded while the dialog lives when the users file
// holds more than two users; the note of "Авторизация" follows the operator.
TEST_P(ConfigFormTest, RecordingAndTheAuthorNoteFollowTheUser)
{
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
        user.userFileReads = 0;
        {
            auto form = Open();
            EXPECT_EQ(cfg->RecordChanges, c.recording);
            EXPECT_EQ(user.userFileReads, c.admin ? 1 : 0);
            ClickTab(form->pcPages, form->tsAutor);
            EXPECT_EQ(form->AuthorHeader->isVisible(), c.noteShown);
            EXPECT_EQ(form->AuthorLabel->isVisible(), c.noteShown);
            EXPECT_EQ(form->gcbAutor->isEnabled(), c.autorEnabled);
            EXPECT_EQ(form->gbAddKSpr->isEnabled(), c.autorEnabled);
            if (c.recording) form->grab().save(QDir::current().filePath(QStringLiteral("config_form_author.png")));
        }
        EXPECT_FALSE(cfg->RecordChanges);
        EXPECT_TRUE(cfg->Changes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ConfigFormTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
