// The procedure list "Список бизнес-процедур" over a store of the test's own, driven by clicks
// and keys: the groups and the list by group, the button rules, new, copy and edit through a
// scripted editor (a duplicate refused and the editor shown again, "Сохранить" reopening it),
// delete and group delete read back from the store, the audit rows, a non-administrator kept
// to reading, and all texts in the view window.

#include "scripting/forms/bp_list_form.h"
#include "scripting/forms/bp_edit_form.h"

#include "common/forms/group_edit_dlg.h"
#include "common/forms/import_items_dlg.h"
#include "common/forms/text_compare_forms.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "scripting/bp_box.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "support/bp_store.h"
#include "support/modal_window.h"
#include "support/quiet_prompts.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "tables/tbl_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Puts itself in as the table services while it lives and puts the earlier ones back at the end,
// so the audit rows of the list under test land in texts, in the order they were written.
// SetTblServices hands back what was installed before, so two of these have to be destroyed in the
// reverse order of their making.
class AuditLog final : public TblServices {
public:
    AuditLog() { previous_ = SetTblServices(this); }
    ~AuditLog() override { SetTblServices(previous_); }
    void LogMetaDataChange(const QString& text) override { texts << text; }
    QStringList texts;

private:
    TblServices* previous_ = nullptr;
};

// The editor's answers, one per opening: what it does to the record and how it closes.
struct EditorStep {
    // May be left empty: then the record is not touched and the editor does not report a change.
    std::function<void(TBPInfo&)> edit;
    TBPEditResult result;
};

// The fixture puts a scripted editor into the list's global hook. The lambda holds this, so the
// hook works only while the fixture lives. A test sets steps before its click and reads opened
// after it; tests of the real editor replace the hook by InstallBPEditor.
class BPListForm : public ::testing::Test {
protected:
    BPListForm()
    {
        BPListWindows().EditProcedure = [this](QWidget*, const QStringList& groups, TBPInfo& info, bool readOnly, bool& changed) {
            // Recorded before the script runs, so an entry shows the record as the list passed it
            // in, not as this opening leaves it. That is how a test sees that a refused name comes
            // back to the user.
            opened.push_back({info.FullName(), readOnly, groups});
            // An opening beyond the script is cancelled, so a list that keeps reopening the editor
            // comes to an end instead of looping; the extra opening still shows in opened.size().
            if (steps.empty()) return TBPEditResult::Cancel;
            // Copied out before pop_front, which destroys the front element while its edit and
            // result are still needed.
            EditorStep step = steps.front();
            steps.pop_front();
            if (step.edit) {
                step.edit(info);
                // Set whatever the result is, so a step with an edit and Cancel stands for a user
                // who typed something and then gave it up.
                changed = true;
            }
            return step.result;
        };
    }
    // The body runs before the members are destroyed, so no call can reach steps or opened through
    // the hook once they are gone. It clears the hook whichever editor a test has left there.
    ~BPListForm() override { BPListWindows().EditProcedure = nullptr; }

    // Reads the names through a store object of its own, so only what has reached the file counts,
    // not what the list or the manager holds in memory. The names come in the store's order, not
    // sorted. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    QStringList Stored()
    {
        TConfigBase store;
        EXPECT_TRUE(store.Open(path, false, QString()));
        const QStringList names = StoredBPNames(store);
        store.Close();
        return names;
    }
    static QStringList Rows(const TfrmBPList& list)
    {
        QStringList out;
        for (int i = 0; i < list.BProcList->count(); ++i) out << list.BProcList->item(i)->text();
        return out;
    }
    // Selects as a user does, by a click in the middle of the row. The click goes to the viewport,
    // since an item view takes its mouse events there and visualItemRect is in its coordinates.
    // The text must match exactly one row; a failed ASSERT leaves only this helper, and the test
    // goes on.
    static void Select(TfrmBPList& list, const QString& text)
    {
        const auto rows = list.BProcList->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << text.toStdString();
        QTest::mouseClick(list.BProcList->viewport(), Qt::LeftButton, {},
                          list.BProcList->visualItemRect(rows[0]).center());
    }

    struct Opened {
        QString fullName;
        bool readOnly;
        QStringList groups;
    };
    // Declared before path, whose initializer calls dir.File, and so also destroyed after the
    // members that follow it.
    TempFolder dir;
    QString path = dir.File(QStringLiteral("bp.dat"));
    ScriptedPrompts prompts;
    AuditLog audit;
    // Tests change user.kind in the middle of a run to become an ordinary user.
    UserKindScope user{ukAdministrator};
    std::deque<EditorStep> steps;
    std::vector<Opened> opened;
};

}  // namespace

TEST_F(BPListForm, AnEmptyStoreShowsNoProceduresAndOnlyTheCommandsThatNeedNone)
{
    // The list below is given no file name; the store set up here decides which file it opens, so
    // it has to exist first. The caption check shows that the list found this very file.
    TestProcedureStore store(path, {});
    TfrmBPList list(nullptr);
    list.show();
    ASSERT_TRUE(list.Loaded());
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Список бизнес-процедур  [") + ResolveDatPath(path) + u']');
    EXPECT_EQ(list.BProcList->count(), 0);
    EXPECT_EQ(list.cbGroup->count(), 1) << "the empty item for all groups";
    // Each of these needs a selected procedure or a named group, and an empty store offers
    // neither.
    for (QPushButton* b : {list.btnNewFromCurrent, list.btnDelete, list.btnEdit, list.btnDelGroup, list.btnEditGroup})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(list.btnNew->isEnabled());
    EXPECT_TRUE(list.btnTexts->isEnabled());
}

TEST_F(BPListForm, GroupsFilterTheSortedListAndDeletionsReachTheStore)
{
    // Stored out of alphabetical order on purpose of the check below: Расчет, Акт, Ведомость must
    // be shown as Акт, Ведомость, Расчет.
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")},
                                    {QStringLiteral("Сервис"), QStringLiteral("Акт"), QStringLiteral("Return 2")},
                                    {QStringLiteral("Отчеты"), QStringLiteral("Ведомость"), QStringLiteral("Return 3")}});
    TfrmBPList list(nullptr);
    list.show();
    EXPECT_EQ(Rows(list), (QStringList{"Акт ()", "Ведомость ()", "Расчет ()"})) << "all, sorted";
    EXPECT_EQ(list.BProcList->currentRow(), 0);
    list.cbGroup->setCurrentIndex(list.cbGroup->findText(QStringLiteral("Сервис")));
    EXPECT_EQ(Rows(list), (QStringList{"Акт ()", "Расчет ()"}));
    EXPECT_TRUE(list.btnDelGroup->isEnabled());

    // Delete answered No keeps it; the Delete key answered Yes deletes it.
    Select(list, QStringLiteral("Расчет ()"));
    // The answer is queued before the click, because the prompt is raised and answered while
    // mouseClick is still running.
    prompts.Answer(mrNo, QStringLiteral("Удалить процедуру ?"));
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(Stored().size(), 3);
    prompts.Answer(mrYes, QStringLiteral("Удалить процедуру ?"));
    list.BProcList->setFocus();
    QTest::keyClick(list.BProcList, Qt::Key_Delete);
    // The two left keep their order in the store, where Акт was written before Ведомость.
    EXPECT_EQ(Stored(), (QStringList{"Сервис.Акт", "Отчеты.Ведомость"}));
    // The filter on "Сервис" outlives the deletion: Ведомость is still stored but belongs to
    // another group, so it is not shown.
    EXPECT_EQ(Rows(list), QStringList{"Акт ()"});
    EXPECT_EQ(audit.texts, QStringList{"Удалена бизнес-процедура Сервис.Расчет"});
    // The test does not call Reload here, so the list's own command must have brought the manager
    // up to date.
    EXPECT_FALSE(BPMan().FindBP(QStringLiteral("Сервис.Расчет"))) << "the manager reads the store again";

    // The group with its procedures.
    prompts.Answer(mrYes, QStringLiteral("Удалить группу процедур \"Сервис\" ?"));
    QTest::mouseClick(list.btnDelGroup, Qt::LeftButton);
    EXPECT_EQ(Stored(), QStringList{"Отчеты.Ведомость"});
    // The group being shown is gone, so the filter falls back to the first item, the one for all
    // groups.
    EXPECT_EQ(list.cbGroup->currentIndex(), 0);
    EXPECT_EQ(list.cbGroup->findText(QStringLiteral("Сервис")), -1);
    EXPECT_EQ(audit.texts.last(), QStringLiteral("Удалена группа процедур Сервис"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(BPListForm, ACopyUnderATakenNameIsRefusedUntilRenamedAndSaveReopensTheEditor)
{
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")},
                                    {QStringLiteral("Сервис"), QStringLiteral("Акт"), QStringLiteral("Return 2")}});
    TfrmBPList list(nullptr);
    list.show();
    Select(list, QStringLiteral("Расчет ()"));
    // The copy first keeps its name (taken, in another letter case), then becomes "Копия",
    // saved by "Сохранить"; the editor opens again on the stored copy and closes by OK.
    steps = {{[](TBPInfo& i) { i.Name = QStringLiteral("АКТ"); }, TBPEditResult::Ok},
             {[](TBPInfo& i) { i.Name = QStringLiteral("Копия"); }, TBPEditResult::Saved},
             {[](TBPInfo& i) { i.Desc = QStringLiteral("копия расчета"); }, TBPEditResult::Ok}};
    prompts.Answer(mrOk, QStringLiteral("Такая процедура уже существует"));
    QTest::mouseClick(list.btnNewFromCurrent, Qt::LeftButton);
    // One opening for the copy, one after the refused name, one after "Сохранить".
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1].fullName, QStringLiteral("Сервис.АКТ")) << "shown again with the user's text";
    // The third opening already carries the new name, so it works on the record stored by
    // "Сохранить" and not on the source Расчет.
    EXPECT_EQ(opened[2].fullName, QStringLiteral("Сервис.Копия"));
    EXPECT_FALSE(opened[0].readOnly);
    EXPECT_EQ(Stored(), (QStringList{"Сервис.Расчет", "Сервис.Акт", "Сервис.Копия"}));
    // The first save makes the record and the OK after it changes the same record. The whole run
    // began as one copy command, yet the second row must say changed, and Stored() must hold one
    // Копия, not two.
    EXPECT_EQ(audit.texts, (QStringList{"Создана бизнес-процедура Сервис.Копия", "Изменена бизнес-процедура Сервис.Копия"}));
    const TBPInfo* copy = BPMan().FindBP(QStringLiteral("Сервис.Копия"));
    ASSERT_TRUE(copy);
    // No step sets the text, so it can only come from the copied Расчет.
    EXPECT_EQ(copy->Text, QStringLiteral("Return 1"));
    EXPECT_EQ(copy->Desc, QStringLiteral("копия расчета"));
    // No step sets the author either: it is filled in on the way to the store.
    EXPECT_FALSE(copy->Author.isEmpty());
    // The new copy is left selected, and the click on btnEdit below relies on that.
    EXPECT_EQ(list.SelectedProcedure()->FullName(), QStringLiteral("Сервис.Копия"));

    // Renamed in the editor: one record under the new name, in a new group.
    opened.clear();
    // A new group changes the full name from Сервис.Копия to Отчеты.Копия. The old record has to
    // go, or the store would hold four records; the check below finds three.
    steps = {{[](TBPInfo& i) { i.Group = QStringLiteral("Отчеты"); }, TBPEditResult::Ok}};
    QTest::mouseClick(list.btnEdit, Qt::LeftButton);
    EXPECT_EQ(Stored(), (QStringList{"Сервис.Расчет", "Сервис.Акт", "Отчеты.Копия"}));
    // The filter follows the procedure into its new group, where it would otherwise drop out of
    // sight.
    EXPECT_EQ(list.cbGroup->currentText(), QStringLiteral("Отчеты"));
    // Cancelled: nothing stored, nothing audited.
    const qsizetype audited = audit.texts.size();
    // The edit runs and reports a change, so only the result Cancel can keep it out of the store.
    steps = {{[](TBPInfo& i) { i.Name = QStringLiteral("Другое"); }, TBPEditResult::Cancel}};
    QTest::mouseClick(list.btnEdit, Qt::LeftButton);
    EXPECT_EQ(Stored(), (QStringList{"Сервис.Расчет", "Сервис.Акт", "Отчеты.Копия"}));
    EXPECT_EQ(audit.texts.size(), audited);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(BPListForm, OthersThanTheAdministratorOnlyReadTheProcedures)
{
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")}});
    // Set before the list is made, so the list is an ordinary user's from its first moment.
    user.kind = ukOrdinary;
    TfrmBPList list(nullptr);
    list.show();
    // The scripted editor changes the text and answers OK even though it was opened read-only. The
    // list itself must therefore drop the change; it may not count on the editor to hold it back.
    steps = {{[](TBPInfo& i) { i.Text = QStringLiteral("ExecCmd(\"rm -rf ~\")"); }, TBPEditResult::Ok}};
    QTest::mouseClick(list.btnEdit, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].readOnly);
    for (QPushButton* b : {list.btnNew, list.btnNewFromCurrent, list.btnDelete, list.btnDelGroup}) {
        // Index 1 is the group "Сервис". With the item for all groups chosen, btnDelGroup would be
        // disabled, the click would do nothing and the queued answer would stay unused.
        list.cbGroup->setCurrentIndex(1);
        prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << b->text().toStdString();
    }
    // Still the one opening made by btnEdit: new and copy were refused before they reached the
    // editor.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Stored(), QStringList{"Сервис.Расчет"});
    // Read again from the file, so the text compared is the stored one and not one kept in memory.
    BPMan().Reload();
    EXPECT_EQ(BPMan().FindBP(QStringLiteral("Сервис.Расчет"))->Text, QStringLiteral("Return 1"));
    EXPECT_TRUE(audit.texts.isEmpty());
}

TEST_F(BPListForm, WithoutAnEditorTheCommandsThatOpenItSaySoAndStoreNothing)
{
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")}});
    // Takes out the scripted editor that the fixture's constructor put in.
    BPListWindows().EditProcedure = nullptr;
    TfrmBPList list(nullptr);
    list.show();
    for (QPushButton* b : {list.btnNew, list.btnNewFromCurrent, list.btnEdit}) {
        prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: Редактирование бизнес-процедуры"));
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << b->text().toStdString();
    }
    EXPECT_EQ(Stored(), QStringList{"Сервис.Расчет"});
}

TEST_F(BPListForm, TextsShowsEveryProcedureOfTheManagerUnderABullet)
{
    // One procedure has no group: its full name is then the bare name, "Общая", without a dot in
    // front.
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")},
                                    {QString(), QStringLiteral("Общая"), QStringLiteral("Return 2")}});
    TfrmBPList list(nullptr);
    list.show();
    // Must be set up before the click on btnTexts, which does not return until the modal window
    // closes. The handler therefore has to close the window itself, here by reject(), and the
    // returned flag tells whether it ran at all.
    auto shown = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmView*>(w) != nullptr; }, [&](QWidget* w) {
        auto& view = *qobject_cast<TfrmView*>(w);
        EXPECT_EQ(view.windowTitle(), QStringLiteral("Все бизнес-процедуры"));
        QStringList names;
        for (int i = 0; i < view.List->count(); ++i) names << view.List->item(i)->text();
        // Sorted by full name, the reverse of the order in which the two were stored.
        EXPECT_EQ(names, (QStringList{"• Общая", "• Сервис.Расчет"}));
        const QString memo = view.Memo->toPlainText();
        // The layout of one entry: bullet and full name, an empty line, the text, then a rule of
        // 70 dashes.
        EXPECT_TRUE(memo.contains(QStringLiteral("• Сервис.Расчет []\n\nReturn 1\n") + QString(70, u'-')))
            << memo.toStdString();
        view.grab().save(dir.File(QStringLiteral("bp_texts.png")));
        view.reject();
    });
    list.grab().save(dir.File(QStringLiteral("bp_list.png")));
    QTest::mouseClick(list.btnTexts, Qt::LeftButton);
    EXPECT_TRUE(*shown);
}

TEST_F(BPListForm, TheEditorMarksItsCaptionOnceRefusesAnEmptyAliasAndGivesBackOnlyWhenConfirmed)
{
    TestProcedureStore store(path, {});
    // Replaces the scripted editor by the real one. Only the last part needs it, where the list
    // opens the editor; the editors before that are made directly.
    InstallBPEditor();
    TBPInfo info;
    info.Group = QStringLiteral("Сервис");
    info.Name = QStringLiteral("Расчет");
    // Stored texts use CRLF, while a QPlainTextEdit gives its text with bare LF. The checks below
    // follow both ways: LF in the editor, CRLF again in the record after OK.
    info.Text = QStringLiteral("Return 1\r\nReturn 2");
    {
        // Cancelled: the record as it was.
        TfrmBPEdit editor(nullptr, nullptr, info, false);
        editor.show();
        QTest::keyClicks(editor.edDesc, QStringLiteral("new"));
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Редактирование бизнес-процедуры (измененa)"));
        QTest::keyClicks(editor.edDesc, QStringLiteral("!"));
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Редактирование бизнес-процедуры (измененa)")) << "marked once";
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        // The typed text stayed in the edit field; info is written only when the editor is
        // confirmed.
        EXPECT_TRUE(info.Desc.isEmpty());
    }
    {
        TfrmBPEdit editor(nullptr, nullptr, info, false);
        editor.show();
        EXPECT_EQ(editor.memText->toPlainText(), QStringLiteral("Return 1\nReturn 2"));
        editor.edName->selectAll();
        QTest::keyClick(editor.edName, Qt::Key_Delete);
        QTest::keyClicks(editor.edName, QStringLiteral("  "));
        EXPECT_EQ(editor.edName->text(), QString()) << "blanks at the start go at once";
        prompts.Answer(mrOk, QStringLiteral(" Не задано имя процедуры !"));
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
        // A refused OK keeps the window open, so the user can go on typing, and leaves the record
        // with its old name.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(info.Name, QStringLiteral("Расчет"));
        QTest::keyClicks(editor.edName, QStringLiteral("ITOG"));
        // Lines are counted from 1: of the two lines here, 2 is the last, and it is selected
        // without a line break.
        editor.GoToLine(2);
        EXPECT_EQ(editor.memText->textCursor().selectedText(), QStringLiteral("Return 2"));
        EXPECT_EQ(editor.SBar->currentMessage(), QStringLiteral("Строка номер: 2"));
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(info.Name, QStringLiteral("ITOG"));
        EXPECT_EQ(info.Text, QStringLiteral("Return 1\r\nReturn 2"));
    }
    // Through the list: a new procedure typed in the editor and stored by OK.
    TfrmBPList list(nullptr);
    list.show();
    // Here the editor is opened by the list, so it exists only inside the click on btnNew; the
    // handler fills it in and closes it by OK, which lets that click return.
    auto typed = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmBPEdit*>(w) != nullptr; }, [&](QWidget* w) {
        auto& e = *qobject_cast<TfrmBPEdit*>(w);
        QTest::keyClicks(e.edName, QStringLiteral("NEW"));
        // A group that no procedure has yet, typed into the combo box: storing the procedure is
        // enough to bring the group into being.
        e.cbGroup->setEditText(QStringLiteral("Отчеты"));
        QTest::keyClicks(e.memText, QStringLiteral("Return 5"));
        e.grab().save(dir.File(QStringLiteral("bp_edit.png")));
        QTest::mouseClick(e.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(list.btnNew, Qt::LeftButton);
    EXPECT_TRUE(*typed);
    EXPECT_EQ(Stored(), QStringList{"Отчеты.NEW"});
    EXPECT_EQ(audit.texts, QStringList{"Создана бизнес-процедура Отчеты.NEW"});
    BPMan().Reload();
    EXPECT_EQ(BPMan().FindBP(QStringLiteral("Отчеты.NEW"))->Text, QStringLiteral("Return 5"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(BPListForm, TestRunsTheTextForTheAdministratorOnlyAndSelectsTheFailingLine)
{
    TestProcedureStore store(path, {});
    TBPInfo info;
    info.Name = QStringLiteral("T");
    // The division by zero stands on the third line, with good lines before and after it, so a
    // wrong line count would select different text.
    info.Text = QStringLiteral("x = 1\r\ny = 2\r\nz = x / 0\r\nReturn z");
    TfrmBPEdit editor(nullptr, nullptr, info, false);
    editor.show();
    // No text is given with this answer, so the test fixes that one prompt comes, not how the
    // script error is worded.
    prompts.Answer(mrOk);
    QTest::mouseClick(editor.btnTest, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << "the run's error told once";
    EXPECT_EQ(editor.memText->textCursor().selectedText(), QStringLiteral("z = x / 0"));
    EXPECT_EQ(editor.SBar->currentMessage(), QStringLiteral("Строка номер: 3"));

    user.kind = ukOrdinary;
    // Drops the selection left by the first run; otherwise the check for no selection would fail
    // even if the second click ran nothing.
    editor.memText->moveCursor(QTextCursor::Start);
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    QTest::mouseClick(editor.btnTest, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(editor.memText->textCursor().hasSelection()) << "nothing ran";
}

// "Мастер бизнес-процедур" as the menu opens it: the manager's list window, modal; the list
// re-read after it, so a procedure made there is found at once; Выход is OK and Escape is not.
// An unusable manager and a store that cannot be read show no window.
TEST_F(BPListForm, TheMenusCommandShowsTheManagersListAndReadsTheListAgain)
{
    InstallBPList();
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("OLD"), QStringLiteral("Return 1")}});
    // Used up by the click on btnNew inside the window: InstallBPList leaves the fixture's
    // scripted editor in its place.
    steps.push_back({[](TBPInfo& info) {
                         info.Group = QStringLiteral("Отчеты");
                         info.Name = QStringLiteral("NEW");
                         info.Text = QStringLiteral("Return 2");
                     },
                     TBPEditResult::Ok});
    QString title;
    auto made = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmBPList*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TfrmBPList*>(w);
        title = list.windowTitle();
        QTest::mouseClick(list.btnNew, Qt::LeftButton);
        // Another user's procedure meanwhile: the manager learns it when the window closes.
        TConfigBase other;
        ASSERT_TRUE(other.Open(path, false, QString()));
        TBPInfo theirs;
        theirs.Group = QStringLiteral("Сервис");
        theirs.Name = QStringLiteral("THEIRS");
        theirs.Save(other);
        other.Close();
        // Not known yet, though already in the file. The same lookup after the window has closed
        // finds it, and that is the proof of the second reading.
        EXPECT_EQ(BPMan().FindBP(QStringLiteral("Сервис.THEIRS")), nullptr);
        // Closing by this button is what makes OpenCommandWindow return true below; it also ends
        // the modal loop that the command is waiting in.
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(OpenCommandWindow(TCommandWindow::ProcedureList));
    EXPECT_TRUE(*made);
    EXPECT_EQ(title, QStringLiteral("Список бизнес-процедур  [") + ResolveDatPath(path) + u']');
    ASSERT_NE(BPMan().FindBP(QStringLiteral("Отчеты.NEW")), nullptr);
    EXPECT_EQ(BPMan().FindBP(QStringLiteral("Отчеты.NEW"))->Text, QStringLiteral("Return 2"));
    EXPECT_NE(BPMan().FindBP(QStringLiteral("Сервис.THEIRS")), nullptr);

    auto escaped = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmBPList*>(w) != nullptr; },
                                   [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(BPMan().ShowList(QString()));
    EXPECT_TRUE(*escaped);

    BPMan().Usable = false;
    prompts.Answer(mrOk, QStringLiteral("Ошибка в dat-файле мастера бизнес-процедур.\nМастер бизнес-процедур отключен."));
    EXPECT_FALSE(OpenCommandWindow(TCommandWindow::ProcedureList));
    // The manager is shared by the whole program, so the flag is put back at once: the ShowList
    // call below and the tests run after this one need a usable manager.
    BPMan().Usable = true;
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Captions().back(), ApplicationTitle());

    // A damaged store: its error once, no window.
    const QString damaged = dir.File(QStringLiteral("damaged.dat"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a store at all");
    file.close();
    prompts.Answer(mrOk);
    bool shown = false;
    // A guard: if a window did come up, this would note it and close it, so the test would fail on
    // shown instead of waiting in the window for ever.
    auto never = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmBPList*>(w) != nullptr; },
                                 [&](QWidget* w) {
                                     shown = true;
                                     QTest::keyClick(w, Qt::Key_Escape);
                                 });
    EXPECT_FALSE(BPMan().ShowList(damaged));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(shown);
}

namespace {

void Grab(QWidget& w, const char* name)
{
    // Without the environment variable nothing is drawn or written, so the tests do not depend on
    // it. The result of save is not looked at: a picture that cannot be written fails no test.
    if (const QByteArray dir = qgetenv("TRAMIN_PNG_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// The records of a store read afresh: full name and text.
QStringList StoredTexts(const QString& file)
{
    TConfigBase store;
    EXPECT_TRUE(store.Open(file, false, QString()));
    QStringList out;
    for (const QString& name : StoredBPNames(store)) {
        TBPInfo info;
        info.Load(store, name);
        out << info.FullName() + u'=' + info.Text;
    }
    store.Close();
    // Sorted, so unlike Stored() the result does not depend on the order in which the records were
    // written. A whole entry is compared, text included: a space sorts before '=', so
    // "Сервис.Расчет 1=…" comes before "Сервис.Расчет=…".
    out.sort();
    return out;
}

// Writes a store file from scratch under its own name, next to the one the manager uses. The sign
// kind tells what the store holds, and the import test relies on it to have a readable store
// refused.
void MakeStore(const QString& file, const QString& kind, std::initializer_list<TestProc> procs)
{
    TConfigBase store;
    ASSERT_TRUE(store.Create(file));
    store.SetSign(2, kind);
    for (const TestProc& p : procs) {
        TBPInfo info;
        info.Group = p.group;
        info.Name = p.name;
        info.Text = p.text;
        info.Save(store);
    }
    store.Close();
}

// WhenModalWindow for one window class: the first lambda picks the window by its type, so the cast
// in the second cannot give null. act is captured by value because it is called later, when this
// function has long returned.
template <class W>
std::shared_ptr<bool> When(std::function<void(W&)> act)
{
    return WhenModalWindow([](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                           [act](QWidget* w) { act(*qobject_cast<W*>(w)); });
}

// The same click as the fixture's Select, for the lists of the other dialogs.
void ClickItem(QListWidget* list, const QString& text)
{
    const auto rows = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
}

}  // namespace

// The group dialog from the list: a procedure moved to another group (one whose name the
// group holds kept, with its message), then a new group made of another group's procedure;
// each read back from the store, with its audit row.
TEST_F(BPListForm, TheGroupDialogsMovesAreWrittenAndAClashKeepsItsProcedure)
{
    // Акт stands in both groups with different texts, Return 2 and Return 3, so a move that wrote
    // over its twin would show in the store. Расчет has no twin and can move.
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")},
                                    {QStringLiteral("Сервис"), QStringLiteral("Акт"), QStringLiteral("Return 2")},
                                    {QStringLiteral("Отчеты"), QStringLiteral("Акт"), QStringLiteral("Return 3")},
                                    {QStringLiteral("Отчеты"), QStringLiteral("Ведомость"), QStringLiteral("Return 4")}});
    TfrmBPList list(nullptr);
    list.show();
    list.cbGroup->setCurrentIndex(list.cbGroup->findText(QStringLiteral("Сервис")));
    auto edited = When<TGroupEditDlg>([&](TGroupEditDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Редактирование группы бизнес-процедур"));
        EXPECT_EQ(d.edGroupName->text(), QStringLiteral("Сервис"));
        // One other group to move into, "Отчеты": the group being edited is not offered as its own
        // target.
        EXPECT_EQ(d.cbGroups->count(), 1);
        prompts.Answer(mrOk, QStringLiteral("В группе \"Отчеты\" уже есть процедура Акт !"));
        // Tries to move both procedures of "Сервис" to "Отчеты": Расчет goes, Акт meets its twin
        // and stays.
        QTest::mouseClick(d.IncAllBtn, Qt::LeftButton);
        Grab(d, "bp_groups");
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(list.btnEditGroup, Qt::LeftButton);
    EXPECT_TRUE(*edited);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Captions().back(), QStringLiteral("Редактирование группы бизнес-процедур"));
    EXPECT_EQ(StoredTexts(path), (QStringList{"Отчеты.Акт=Return 3", "Отчеты.Ведомость=Return 4", "Отчеты.Расчет=Return 1",
                                              "Сервис.Акт=Return 2"}));
    // "Сервис" still holds Акт, so it remains a group and the filter stays on it.
    EXPECT_EQ(list.cbGroup->currentText(), QStringLiteral("Сервис"));
    EXPECT_EQ(Rows(list), QStringList{"Акт ()"});
    // One row for the whole dialog, named after the edited group; the moved procedure gets no row
    // of its own.
    EXPECT_EQ(audit.texts, QStringList{"Изменена группа процедур Сервис"});
    ASSERT_TRUE(BPMan().FindBP(QStringLiteral("Отчеты.Расчет"))) << "the manager reads the store again";

    // A new group: its name typed, a procedure of "Отчеты" brought in by "<".
    auto made = When<TGroupEditDlg>([&](TGroupEditDlg& d) {
        d.edGroupName->setFocus();
        for (QChar ch : QStringLiteral("Новая")) {
            // QTest::keyClicks works with Latin-1 characters only, so each Cyrillic letter is sent
            // as the text of a key event. Key_A is a mere carrier: the field takes the text, not
            // the key code.
            QTest::sendKeyEvent(QTest::Press, d.edGroupName, Qt::Key_A, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, d.edGroupName, Qt::Key_A, QString(ch), Qt::NoModifier);
        }
        d.cbGroups->setCurrentIndex(d.cbGroups->findText(QStringLiteral("Отчеты")));
        // DstList shows the group chosen in cbGroups, so ExcludeBtn works here in the direction
        // opposite to IncAllBtn: from the other group into the one being made.
        ClickItem(d.DstList, QStringLiteral("Ведомость ()"));
        QTest::mouseClick(d.ExcludeBtn, Qt::LeftButton);
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(list.btnNewGroup, Qt::LeftButton);
    EXPECT_TRUE(*made);
    // Only the group of Ведомость has changed; its text, Return 4, went along with it.
    EXPECT_EQ(StoredTexts(path), (QStringList{"Новая.Ведомость=Return 4", "Отчеты.Акт=Return 3", "Отчеты.Расчет=Return 1",
                                              "Сервис.Акт=Return 2"}));
    EXPECT_EQ(list.cbGroup->currentText(), QStringLiteral("Новая"));
    EXPECT_EQ(Rows(list), QStringList{"Ведомость ()"});
    EXPECT_EQ(audit.texts.last(), QStringLiteral("Создана группа процедур Новая"));

    // Cancelled, or a new group named with nothing moved into it: nothing written, nothing
    // audited, and no such group.
    auto cancelled = When<TGroupEditDlg>([](TGroupEditDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); });
    QTest::mouseClick(list.btnEditGroup, Qt::LeftButton);
    EXPECT_TRUE(*cancelled);
    auto empty = When<TGroupEditDlg>([](TGroupEditDlg& d) {
        d.edGroupName->setFocus();
        QTest::keyClicks(d.edGroupName, QStringLiteral("Empty"));
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(list.btnNewGroup, Qt::LeftButton);
    EXPECT_TRUE(*empty);
    // The two rows are the edit and the creation above; neither the cancelled dialog nor the empty
    // group has added one.
    EXPECT_EQ(audit.texts.size(), 2);
    // A group lives only through the procedures that name it, so one without any cannot be stored
    // or listed.
    EXPECT_EQ(list.cbGroup->findText(QStringLiteral("Empty")), -1);
    EXPECT_EQ(StoredTexts(path).size(), 4);

    // A move into a group that holds the name is refused before anything is written.
    TBPInfo* act = nullptr;
    for (int i = 0; i < list.Box().Count(); ++i)
        if (list.Box().Item(i)->FullName() == QStringLiteral("Сервис.Акт")) act = list.Box().Item(i);
    ASSERT_TRUE(act);
    try {
        // Called directly, without the dialog and its own clash check, so the refusal must come
        // from MoveProcedure. The target in small letters still meets the stored "Отчеты", and the
        // message quotes the group as it was passed.
        list.MoveProcedure(act, QStringLiteral("отчеты"));
        ADD_FAILURE() << "moved over a twin";
    } catch (const EBPInGroup& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("В группе \"отчеты\" уже есть процедура Акт !"));
    }
    EXPECT_EQ(StoredTexts(path).size(), 4);
}

// The import from another procedure store: only a store of procedures, not the list's own;
// the chosen procedures' texts shown before they are written; a clash imported under the
// first free name; Cancel on the clash imports nothing.
TEST_F(BPListForm, AnImportFromAFileWithAClashTakesAFreeNameAndCancelImportsNothing)
{
    // Both Расчет and "Расчет 1" are taken, so the first free name for an imported Расчет is
    // "Расчет 2".
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")},
                                    {QStringLiteral("Сервис"), QStringLiteral("Расчет 1"), QStringLiteral("Return 2")}});
    const QString other = dir.File(QStringLiteral("other.dat"));
    const QString forms = dir.File(QStringLiteral("tf.dat"));
    MakeStore(other, QStringLiteral("BP"), {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 9")},
                                            {QStringLiteral("Сервис"), QStringLiteral("Новый"), QStringLiteral("Return 8")},
                                            {QStringLiteral("Отчеты"), QStringLiteral("Ведомость"), QStringLiteral("Return 7")}});
    // A sound but empty store of another kind: it opens, and is refused for its kind alone.
    MakeStore(forms, QStringLiteral("TF"), {});
    TfrmBPList list(nullptr);
    list.show();

    // Refused files.
    prompts.AnswerFile(path);
    prompts.Answer(mrOk, QStringLiteral("\nявляется текущим в Мастере бизнес-процедур !"));
    QTest::mouseClick(list.btnImport, Qt::LeftButton);
    prompts.AnswerFile(forms);
    prompts.Answer(mrOk, QStringLiteral("Не могу открыть файл \n") + forms +
                             QStringLiteral("\n\nФайл не содержит описания бизнес-процедур."));
    QTest::mouseClick(list.btnImport, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // A file that is no store: its error, and no dialog.
    const QString damaged = dir.File(QStringLiteral("damaged.dat"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, 'x'));
    }
    prompts.AnswerFile(damaged);
    prompts.Answer(mrOk);
    QTest::mouseClick(list.btnImport, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // The wording is left open by the answer above; what is fixed is that the prompt is an error
    // and not a question or a notice.
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Error) << prompts.Texts().back().toStdString();

    // Cancel on the clash: the dialog takes nothing, no text is shown, nothing written.
    const auto choose = [&](int answer) {
        // other and answer are captured by value: the handler runs only when the dialog opens,
        // after this call of choose has returned and its parameter is gone.
        return When<TImportItemsDlg>([this, other, answer](TImportItemsDlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Импорт описания бизнес-процедуры [") + other + u']');
            // The groups are sorted: "Отчеты" comes first although "Сервис" was written first.
            EXPECT_EQ(d.cbGroup->itemText(0), QStringLiteral("Отчеты"));
            d.cbGroup->setCurrentIndex(d.cbGroup->findText(QStringLiteral("Сервис")));
            // Ticks all procedures of the group shown, here Расчет and Новый. Ведомость belongs to
            // "Отчеты" and is not imported by either run.
            QTest::mouseClick(d.chbSelectAll, Qt::LeftButton);
            if (answer == mrYes) Grab(d, "bp_import");
            // The offered name is followed by a space inside the quotes. It belongs to the message
            // only: the record is stored as "Расчет 2".
            prompts.Answer(answer, QStringLiteral("В группе \"Сервис\" уже существует процедура с именем \"Расчет\".\n"
                                                  "Импортировать его с именем \"Расчет 2 \" ?"));
            QTest::mouseClick(d.OkBtn, Qt::LeftButton);
        });
    };
    const QStringList before = StoredTexts(path);
    prompts.AnswerFile(other);
    auto cancelled = choose(mrCancel);
    QTest::mouseClick(list.btnImport, Qt::LeftButton);
    EXPECT_TRUE(*cancelled);
    EXPECT_TRUE(prompts.AllAnswered());
    // Cancel drops the whole choice, including Новый, which had no clash.
    EXPECT_EQ(StoredTexts(path), before);
    EXPECT_TRUE(audit.texts.isEmpty());

    // Yes: both written after their texts were shown and the writing confirmed.
    prompts.AnswerFile(other);
    auto chosen = choose(mrYes);
    QString memo;
    auto viewed = When<TfrmView>([&](TfrmView& v) {
        memo = v.Memo->toPlainText();
        Grab(v, "bp_import_texts");
        // Queued here because the question comes after this window has closed. The window is left
        // by reject(), so the writing hangs on this answer and not on how the texts were closed.
        prompts.Answer(mrYes, QStringLiteral("Будут записаны бизнес-процедуры:\n\nСервис.Расчет 2\nСервис.Новый"));
        v.reject();
    });
    QTest::mouseClick(list.btnImport, Qt::LeftButton);
    // Two modal windows, one after the other, open within the one click; both handlers must have
    // run.
    EXPECT_TRUE(*chosen && *viewed);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(memo.contains(QStringLiteral("• Сервис.Расчет 2 []\n\nReturn 9\n"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("• Сервис.Новый []\n\nReturn 8\n"))) << memo.toStdString();
    // The old Расчет keeps Return 1, and the imported one brings Return 9 under its new name.
    EXPECT_EQ(StoredTexts(path), (QStringList{"Сервис.Новый=Return 8", "Сервис.Расчет 1=Return 2",
                                              "Сервис.Расчет 2=Return 9", "Сервис.Расчет=Return 1"}));
    EXPECT_EQ(audit.texts,
              (QStringList{"Создана бизнес-процедура Сервис.Расчет 2", "Создана бизнес-процедура Сервис.Новый"}));
    EXPECT_EQ(list.cbGroup->currentIndex(), 0);
    // Two procedures from before and two imported, visible together because the filter is back on
    // all groups.
    EXPECT_EQ(list.BProcList->count(), 4);
    EXPECT_TRUE(BPMan().FindBP(QStringLiteral("Сервис.Расчет 2")));
}

// The moves are one unit of the store: a write that fails at any point of them leaves the
// file byte for byte as it was, the list showing what the store holds, and no audit row.
TEST_F(BPListForm, AFailedWriteOfTheMovesLeavesTheStoreAndTheListAsTheyWere)
{
    TestProcedureStore store(path, {{QStringLiteral("Сервис"), QStringLiteral("Расчет"), QStringLiteral("Return 1")},
                                    {QStringLiteral("Сервис"), QStringLiteral("Акт"), QStringLiteral("Return 2")},
                                    {QStringLiteral("Отчеты"), QStringLiteral("Ведомость"), QStringLiteral("Return 3")}});
    const auto bytes = [this] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    // Taken before the list is opened, so the comparisons below also catch a file changed by
    // merely opening it.
    const QByteArray before = bytes();
    TfrmBPList list(nullptr);
    list.show();
    int failed = 0;
    // Each pass makes the same moves with the failure set one change later. If the moves take k
    // changes, passes 1 to k fail and pass k + 1 goes through, so every point of the writing is
    // tried without the test knowing k.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        // Chosen anew in each pass, because after a failure the list is back on all groups, where
        // btnEditGroup has no group to edit.
        list.cbGroup->setCurrentIndex(list.cbGroup->findText(QStringLiteral("Сервис")));
        // Made anew in each pass, so its texts hold the prompts of this pass only. It also answers
        // the error, which would otherwise hold up the click.
        QuietPrompts quiet;
        auto moved = When<TGroupEditDlg>([](TGroupEditDlg& d) {
            QTest::mouseClick(d.IncAllBtn, Qt::LeftButton);
            QTest::mouseClick(d.OkBtn, Qt::LeftButton);
        });
        // Set just before the click and cleared just after it, so that only the dialog's writing
        // can fail and not the reading or checking around it.
        TConfigBaseFile::SetFailChangeAt(n);
        QTest::mouseClick(list.btnEditGroup, Qt::LeftButton);
        TConfigBaseFile::SetFailChangeAt(0);
        ASSERT_TRUE(*moved);
        // No prompt means no error: the failure point lies beyond the last change and the moves
        // are written. This is the only regular way out of the loop.
        if (quiet.texts.isEmpty()) break;
        ++failed;
        ASSERT_EQ(bytes(), before);
        // The procedures in memory are back in "Сервис" as well: had they stayed moved, the next
        // pass would have nothing to move and would end the loop too early.
        EXPECT_EQ(list.Box().FillStrings(QStringLiteral("Сервис")).size(), 2u);
        EXPECT_EQ(list.BProcList->count(), 3);
        EXPECT_TRUE(audit.texts.isEmpty());
    }
    // Guards against a loop that ends at once: with no failing pass, the checks inside it would
    // never have run.
    EXPECT_GE(failed, 2) << "both moves write";
    EXPECT_EQ(StoredTexts(path),
              (QStringList{"Отчеты.Акт=Return 2", "Отчеты.Ведомость=Return 3", "Отчеты.Расчет=Return 1"}));
    // One row, from the pass that went through; the failed passes before it have left none.
    EXPECT_EQ(audit.texts, QStringList{"Изменена группа процедур Сервис"});
}
