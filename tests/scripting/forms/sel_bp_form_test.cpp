// The procedure chooser "Бизнес-процедуры" over a store of the test's own, driven by clicks:
// every procedure at first with its count, the groups once each whatever their letter case,
// the sort by description keeping the chosen procedure, OK giving its display name, and an
// empty store answering cancel. The designer's procedure field of the events page takes the
// procedure chosen there, and its "Редактировать" the procedure the editor stored.

#include "scripting/forms/sel_bp_form.h"

#include "config/config_base.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "scripting/forms/bp_list_form.h"
#include "scripting/forms/choose_bp.h"
#include "support/bp_store.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "tableforms/forms/tf_edit_events.h"
#include "tableforms/forms/tf_edit_fixture.h"
#include "tableforms/tf_edit_checks.h"
#include "tables/tbl_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Shot(QWidget& w, const char* name)
{
    const QString folder = qEnvironmentVariable("TRAMIN_FORM_PICTURES", QDir::tempPath());
    QCoreApplication::processEvents();
    w.grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

QStringList Column(const TSelEntryForm& form, int column)
{
    QStringList out;
    for (int i = 0; i < form.ListBox->count(); ++i) out << form.RowTexts(i).value(column);
    return out;
}

void ClickHeader(TSelEntryForm& form, int section)
{
    QTest::mouseClick(form.HeaderControl->viewport(), Qt::LeftButton, {},
                      QPoint(form.HeaderControl->sectionViewportPosition(section) + 5, 5));
}

void ClickRow(TSelEntryForm& form, int row)
{
    QTest::mouseClick(form.ListBox->viewport(), Qt::LeftButton, {},
                      form.ListBox->visualItemRect(form.ListBox->item(row)).center());
}

class SelBPForm : public ::testing::Test {
protected:
    TempFolder dir;
    int stores = 0;
    std::unique_ptr<TestProcedureStore> store;
    void Store(std::initializer_list<TestProc> procs)
    {
        store.reset();
        store = std::make_unique<TestProcedureStore>(dir.File(QStringLiteral("bp%1.dat").arg(++stores)), procs);
    }
};

}  // namespace

TEST_F(SelBPForm, ListsByGroupSortsAndGivesTheChosenProcedure)
{
    Store({{QStringLiteral("Отчеты"), QStringLiteral("ВЕДОМОСТЬ"), QString()},
           {QStringLiteral("отчеты"), QStringLiteral("АКТ"), QString()},
           {QStringLiteral("Основная"), QStringLiteral("ПЕРЕСЧЕТ"), QString()}});
    // The descriptions, which the test store does not write.
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(BPMan().StoreName, false, QString()));
        for (const auto& [name, desc] : {std::pair{"Отчеты.ВЕДОМОСТЬ", "Ведомость амортизации очень длинная"},
                                         std::pair{"отчеты.АКТ", "Акт приема"}, std::pair{"ПЕРЕСЧЕТ", "Б пересчет"}}) {
            TBPInfo info;
            info.Load(s, QString::fromUtf8(name));
            info.Desc = QString::fromUtf8(desc);
            info.Save(s);
        }
        s.Close();
        BPMan().Reload();
    }
    TSelBPForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Бизнес-процедуры"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Группа процедур:"));
    EXPECT_EQ(form.HeaderControl->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Псевдоним"));
    EXPECT_EQ(form.HeaderControl->sectionSize(0), 140);
    EXPECT_EQ(Column(form, 0), (QStringList{"АКТ", "ВЕДОМОСТЬ", "ПЕРЕСЧЕТ"})) << "by the aliases' character codes";
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("3 шаблон(а,ов)"));
    ASSERT_EQ(form.cbGroup->count(), 3) << "the empty item, one item for both spellings, the main group";
    EXPECT_TRUE(form.cbGroup->itemText(0).isEmpty());
    EXPECT_EQ(form.ListBox->currentRow(), 0);
    EXPECT_TRUE(form.OkBtn->isEnabled());
    Shot(form, "sel_bp_all");

    form.cbGroup->setCurrentIndex(1);
    EXPECT_EQ(Column(form, 0), (QStringList{"АКТ", "ВЕДОМОСТЬ"})) << "groups compared ignoring case";
    form.cbGroup->setCurrentIndex(0);
    EXPECT_EQ(form.ListBox->count(), 3);

    ClickRow(form, 1);  // ВЕДОМОСТЬ
    ClickHeader(form, 1);
    EXPECT_EQ(form.SortColumn, 1);
    EXPECT_EQ(Column(form, 1), (QStringList{"Акт приема", "Б пересчет", "Ведомость амортизации очень длинная"}));
    EXPECT_EQ(form.RowTexts(form.ListBox->currentRow()).value(0), QStringLiteral("ВЕДОМОСТЬ"));
    ClickHeader(form, 1);
    EXPECT_EQ(form.RowTexts(form.ListBox->currentRow()).value(0), QStringLiteral("ВЕДОМОСТЬ")) << "a second click changes nothing";
    form.HeaderControl->resizeSection(0, 60);
    Shot(form, "sel_bp_by_description");
    QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton, {},
                       form.ListBox->visualItemRect(form.ListBox->item(form.ListBox->currentRow())).center());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SelectedName, QStringLiteral("Отчеты.ВЕДОМОСТЬ"));
    ASSERT_TRUE(form.SelectedInfo);
    EXPECT_EQ(form.SelectedInfo->Desc, QStringLiteral("Ведомость амортизации очень длинная"));
}

TEST_F(SelBPForm, AnEmptyStoreAnswersCancel)
{
    Store({});
    TSelBPForm form;
    form.show();
    EXPECT_EQ(form.ListBox->count(), 0);
    EXPECT_FALSE(form.OkBtn->isEnabled());
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("0 шаблон(а,ов)"));
    ClickHeader(form, 1);
    EXPECT_EQ(form.ListBox->currentRow(), -1) << "sorting selects nothing";
    Shot(form, "sel_bp_empty");
    QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton);
    EXPECT_TRUE(form.SelectedName.isEmpty());
}

namespace {

class AuditLog final : public TblServices {
public:
    AuditLog() { previous_ = SetTblServices(this); }
    ~AuditLog() override { SetTblServices(previous_); }
    void LogMetaDataChange(const QString& text) override { texts << text; }
    QStringList texts;

private:
    TblServices* previous_ = nullptr;
};

class DesignerProcedure : public TfEditWindow {
protected:
    void SetUp() override
    {
        TfEditWindow::SetUp();
        if (HasFailure()) return;
        procs = std::make_unique<TestProcedureStore>(
            bpDir.File(QStringLiteral("bp.dat")),
            std::initializer_list<TestProc>{{QStringLiteral("EV"), QStringLiteral("AFTER"), QStringLiteral("Return 1")},
                                            {QString(), QStringLiteral("BEFORE"), QStringLiteral("Return 0")}});
        previous = TfEditServices();
        InstallSelBPForm();
        InstallChooseBP();
        BPListWindows().EditProcedure = [this](QWidget*, const QStringList&, TBPInfo& info, bool, bool& changed) {
            edited << info.FullName();
            info.Desc = QStringLiteral("Изменена");
            changed = true;
            return TBPEditResult::Ok;
        };
    }
    void TearDown() override
    {
        BPListWindows().EditProcedure = nullptr;
        TfEditServices() = previous;
        TfEditWindow::TearDown();
        procs.reset();
    }
    TTfEditEvents& EventsPage()
    {
        Edit();
        QTabBar* bar = form->TfPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(5).center());
        TTfEditEvents& e = *TTfEditEvents::Of(*form);
        QTest::mouseClick(e.EventRbtn[1], Qt::LeftButton, {}, QPoint(8, e.EventRbtn[1]->height() / 2));
        return e;
    }

    TempFolder bpDir;
    std::unique_ptr<TestProcedureStore> procs;
    TTfEditServices previous;
    ScriptedPrompts prompts;
    AuditLog audit;
    UserKindScope user{ukAdministrator};
    QStringList edited;
};

INSTANTIATE_TEST_SUITE_P(Drivers, DesignerProcedure, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace

TEST_P(DesignerProcedure, TheEventProcedureIsChosenInTheChooserAndEditedThroughTheList)
{
    TTfEditEvents& e = EventsPage();
    EXPECT_TRUE(e.edEventBPName->isReadOnly()) << "chosen, not typed";
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelBPForm*>(w) != nullptr; }, [](QWidget* w) {
        auto& chooser = *qobject_cast<TSelBPForm*>(w);
        EXPECT_EQ(chooser.RowTexts(0).value(0), QStringLiteral("AFTER"));
        Shot(chooser, "sel_bp_designer");
        ClickRow(chooser, 0);
        QTest::mouseClick(chooser.OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(e.edEventBPName, Qt::RightButton);
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(e.edEventBPName->text(), QStringLiteral("EV.AFTER - []"));

    // "Редактировать" opens the editor on the procedure named and shows what it stored.
    QTest::mouseClick(e.btnEventEdit, Qt::LeftButton);
    EXPECT_EQ(edited, QStringList{QStringLiteral("EV.AFTER")});
    EXPECT_EQ(e.edEventBPName->text(), QStringLiteral("EV.AFTER - [Изменена]"));
    ASSERT_TRUE(BPMan().FindBP(QStringLiteral("EV.AFTER")));
    EXPECT_EQ(BPMan().FindBP(QStringLiteral("EV.AFTER"))->Desc, QStringLiteral("Изменена")) << "the manager's list read again";
    QListWidget* events = form->EvList;
    QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(events->item(2)).center());
    EXPECT_EQ(form->Info.EventProcs[0], QStringLiteral("EV.AFTER")) << "the first event's procedure";
}

// ChooseBP: the alias found by its display name or full name, letter case counting; an alias
// the store lacks opens the editor on a new procedure of its group and name, and a cancelled
// editor gives none.
TEST_P(DesignerProcedure, ChooseBPEditsTheNamedProcedureOrANewOne)
{
    struct Case {
        const char* alias;
        bool cancel;
        QStringList opened;  // the full names the editor got, one per opening
        const char* result;  // the display name returned, empty for none
    };
    const Case cases[] = {
        {"EV.AFTER", false, {"EV.AFTER"}, "EV.AFTER"},
        {"BEFORE", false, {".BEFORE"}, "BEFORE"},
        // Not found in another case: a new procedure, whose name the store holds already, so
        // the editor opens again and is cancelled.
        {"ev.after", false, {"EV.after", "EV.after"}, ""},
        {"НОВ.ПРОЦ", false, {"НОВ.ПРОЦ"}, "НОВ.ПРОЦ"},
        {"EV.AFTER", true, {"EV.AFTER"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        edited.clear();
        const bool cancel = c.cancel;
        BPListWindows().EditProcedure = [this, cancel](QWidget*, const QStringList&, TBPInfo& info, bool, bool& changed) {
            edited << info.FullName();
            changed = true;
            return cancel || edited.size() > 1 ? TBPEditResult::Cancel : TBPEditResult::Ok;
        };
        if (c.opened.size() > 1) prompts.Answer(mrOk);
        TBPInfo* info = ChooseBP(nullptr, QString::fromUtf8(c.alias));
        EXPECT_EQ(edited, c.opened);
        EXPECT_EQ(info ? info->DisplayName() : QString(), QString::fromUtf8(c.result));
    }
}
