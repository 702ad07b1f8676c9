// The table form of the transport stages on each server: its group tree, a stage copied by
// Ctrl+F3 from its row, a stage's window opened once by F9, a stage deleted by F4 with its
// maps; and the stage look-up's three choices: all groups, a group, one stage.

#include "modules/transport/transport_fixture.h"

#include "config/store_environment.h"
#include "configdb/forms/store_path_forms.h"
#include "modules/transport/forms/stage_settings_form.h"
#include "modules/transport/forms/transport_run_form.h"
#include "modules/transport/forms/transport_stages_com.h"
#include "support/modal_window.h"
#include "support/month_verbs.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_lookup.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "common/command_services.h"
#include "common/forms/get_controls.h"
#include "tableforms/tf_man.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the stage list and the stage look-up through real key presses and mouse clicks, then
// checks the outcome with SQL against the tables. The fixture loads the form definitions into a
// store of its own, seeds one group with two stages and installs process-wide providers, which its
// teardown takes back. Prompts and modal windows block the call that raises them, so each test
// queues its answers and window handlers first and sends the key or click afterwards. Screenshots
// taken along the way are saved beside the test executable through this helper.
QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

// The name of the tree's group shows whole in the tree's panel.
void ExpectWholeName(QTreeWidget& tree, const QString& name)
{
    // The search is recursive because a group may sit below the root node, and exactly one match
    // is required. The ASSERT leaves only this helper, so the calling test carries on after a
    // failure here.
    const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // The item's left edge already includes the indentation of its level, so the width of the text
    // is added to it: a name 120 pixels wide that starts at 20 needs a viewport of at least 140.
    const QRect place = tree.visualItemRect(found.front());
    EXPECT_LE(place.left() + tree.fontMetrics().horizontalAdvance(name), tree.viewport()->width()) << name.toStdString();
}

// Fixture shared by the tests below, run once per database driver. It leaves stage 00000001 with
// two field maps and no section, and stage 00000002 with a map outside any section (TOVRAZD 0), a
// map in section 1 and the section row itself. Both stages belong to group 1, so a test can tell
// apart what is copied, deleted or kept.
class TransportStagesForm : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before anything relies on the databases.
        if (HasFatalFailure()) return;
        const QString forms = dir.File(QStringLiteral("TFMAN.DAT"));
        // QFile::copy refuses to overwrite an existing file, so a leftover text file has to go
        // first.
        QFile::remove(forms + QStringLiteral(".TXT"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TFMAN.TXT"), forms + QStringLiteral(".TXT")));
        {
            // The store is filled from the text and closed inside its own scope, so that it is
            // finished with before the form manager is pointed at the same path.
            TConfigBase store;
            ASSERT_TRUE(store.Create(forms));
            store.SetSign(2, QStringLiteral("TF"));
            store.ImportText(forms + QStringLiteral(".TXT"));
            store.Close();
        }
        // The form manager is shared by the whole process. Its store name is kept for TearDown,
        // and the loaded flag is cleared before LoadList so that the list is read for the new
        // store name.
        previousForms_ = GetTfMan()->StoreName;
        GetTfMan()->StoreName = forms;
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
        InstallTfWindows();
        // Both providers are global hooks as well; TearDown replaces them with empty ones so that
        // they do not reach into later tests.
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        RegisterTransportTfCom();
        TXTable groups;
        groups.SetTblAlias(QStringLiteral("TRANSGRP"));
        groups.CreateTable(false, true);
        // The code 1 given here is the group both seeded stages are expected under; later checks
        // read it back as SUBCOD 1.
        db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME, PATH) VALUES (1, 0, 'Пример транспорта', 'Пример транспорта')"));
        Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
              {QStringLiteral("ID=OBOROT.ID"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
        Stage(QStringLiteral("00000002"), {}, QStringLiteral("OB.DBF"), QStringLiteral("TR_T"), {QStringLiteral("ID=OB.ID")});
        // Only stage 00000002 gets a section. Its code 1 is repeated as TOVRAZD in the map added
        // next, and that link is what the copy test follows when the section is renumbered.
        db->Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME) VALUES ('00000002', 1, 'Товары')"));
        db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('00000002', 1, 'ID', 'TR_T.ID')"));
    }
    void TearDown() override
    {
        // Pending modal waits are dropped first, since a test may leave one that never fired, such
        // as the one for a look-up that must not open.
        CancelModalWaits();
        // The windows are collected before any is deleted, and held by QPointer because deleting
        // one may destroy another. A pointer that has become null by then is harmless to delete.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->findChild<TTfWndForm*>() || qobject_cast<TTfWndForm*>(w) || qobject_cast<TTEtapTransp*>(w)) windows << w;
        for (const QPointer<QWidget>& w : windows) delete w.data();
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        // The list read from this test's store is emptied and marked as not loaded before the old
        // store name returns, so the next user of the manager does not work with these forms. The
        // base teardown comes last, after the windows using its databases are gone.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = previousForms_;
        TransportTest::TearDown();
    }
    // Shows the stage list and returns its window, or null if there is none, which is why callers
    // assert the result before using it. The window is activated and its grid focused because Qt
    // matches shortcuts such as Ctrl+F3 against the active window.
    TTfWndForm* Open()
    {
        ShowTransportStages();
        QApplication::processEvents();
        TTfWndForm* w = OpenTableFormWindow(QStringLiteral("TRANSP"));
        if (w) {
            QApplication::setActiveWindow(w->window());
            w->Grid().setFocus();
        }
        return w;
    }
    // Moves the grid's current row to the stage with the given code, using keys as a user would:
    // Ctrl+Home, then Down until the code matches. Ten presses are the limit, so an absent code
    // ends in false and not in an endless loop. The table's cursor follows the grid, so the field
    // can be read after each key. Codes are compared trimmed, which ignores any padding of the
    // column.
    bool At(TTfWndForm& w, const QString& code)
    {
        TXTable& t = *w.Table();
        // The column is found through its alias, so the check does not depend on the field name
        // the table uses for it.
        const QString etap = t.TblInfo().FieldNameByAlias(QStringLiteral("ETAP"));
        QTest::keyClick(&w.Grid(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 10 && t.FieldByName(etap).AsString().trimmed() != code; ++i) QTest::keyClick(&w.Grid(), Qt::Key_Down);
        return t.FieldByName(etap).AsString().trimmed() == code;
    }
    QString previousForms_;
};

TEST_P(TransportStagesForm, CopiesOpensOnceAndDeletesWithTheMaps)
{
    ScriptedPrompts prompts;
    TTfWndForm* w = Open();
    ASSERT_NE(w, nullptr) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(w->IsTreeWindow());
    ExpectWholeName(dynamic_cast<TTfTreeForm&>(*w).Tree(), QStringLiteral("Пример транспорта"));
    w->window()->grab().save(Png("transport_stages_form.png"));

    // Ctrl+F3 "Из текущей записи": the next free code, the maps and the section renumbered.
    ASSERT_TRUE(At(*w, QStringLiteral("00000002")));
    // The answer is queued before the key press because the choice is asked, and must be answered,
    // while keyClick is still running. Choice 0 copies the current row.
    prompts.AnswerChoice(0);
    QTest::keyClick(&w->Grid(), Qt::Key_F3, Qt::ControlModifier);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Копирование этапа"));
    // With 00000001 and 00000002 taken, the copy gets 00000003 and keeps the source OB.DBF of the
    // row it was made from.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, ISTOCH FROM TRANSP ORDER BY ETAP")),
              (QStringList{QStringLiteral("00000001 OBOROT"), QStringLiteral("00000002 OB.DBF"), QStringLiteral("00000003 OB.DBF")}));
    // The map outside sections keeps TOVRAZD 0, while the one in section 1 now points to 2.
    // Section 1 already belongs to the original stage, so the copy's section takes the next number
    // and its map has to follow.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TOVRAZD, PRIEM FROM TRANS_FL WHERE ETAP = '00000003' ORDER BY TOVRAZD")),
              (QStringList{QStringLiteral("0 ID"), QStringLiteral("2 ID")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CODTOV FROM TRANSTOV WHERE ETAP = '00000003'")), QStringList{QStringLiteral("2")});

    // F9 twice: one window of the stage.
    ASSERT_TRUE(At(*w, QStringLiteral("00000001")));
    QTest::keyClick(&w->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    TTEtapTransp* settings = FindStageSettings(QStringLiteral("00000001"));
    ASSERT_NE(settings, nullptr) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(settings->geName->text(), QStringLiteral("00000001"));
    // The settings window opened by the first F9 may have taken the activation, so the list is
    // made active again before the key is repeated.
    QApplication::setActiveWindow(w->window());
    w->Grid().setFocus();
    QTest::keyClick(&w->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    int windows = 0;
    // All widgets are searched, not just top-level ones, so a second settings form is counted even
    // if it is embedded in another window. Hidden ones are left out.
    for (QWidget* x : QApplication::allWidgets())
        if (qobject_cast<TTEtapTransp*>(x) && x->isVisible()) ++windows;
    EXPECT_EQ(windows, 1);
    delete settings;

    // F4 on the stage: its maps and sections go with its row.
    QApplication::setActiveWindow(w->window());
    w->Grid().setFocus();
    ASSERT_TRUE(At(*w, QStringLiteral("00000002")));
    prompts.Answer(mrYes);
    QTest::keyClick(&w->Grid(), Qt::Key_F4);
    // The copy 00000003 has to survive the deletion of the stage it was made from, along with the
    // untouched 00000001.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP ORDER BY ETAP")), (QStringList{QStringLiteral("00000001"), QStringLiteral("00000003")}))
        << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANS_FL WHERE ETAP = '00000002'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSTOV WHERE ETAP = '00000002'")), QStringList{QStringLiteral("0")});
}

// "Из другой базы данных": the database chosen, then the stage from the group tree of that
// database's stages; the copy goes into the group chosen in the form's tree with its map.
TEST_P(TransportStagesForm, CopiesAStageChosenInTheGroupTreeOfAnotherDatabase)
{
    // Builds the four stage tables in the second database from the definitions of the main one:
    // each description is read by alias, only its Database is changed, and the table is created
    // from the result.
    for (const char* alias : {"TRANSP", "TRANSGRP", "TRANS_FL", "TRANSTOV"}) {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QLatin1String(alias), info);
        info.Database = QStringLiteral("FILIAL");
        TXTable t;
        t.SetTblInfo(info);
        t.CreateTable(false, true);
    }
    filial->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME, PATH) VALUES (5, 0, 'Филиал: обороты и остатки', 'Филиал: обороты и остатки')"));
    // Stage 00000042 is in group 5 and 00000043 in none, so a look-up that filters by group shows
    // one row and an unfiltered one shows two. Neither the group code nor the stage codes occur in
    // the main database, so a value carried over unchanged would show in the copy.
    filial->Execute(QStringLiteral("INSERT INTO TRANSP (ETAP, SUBCOD, NAME, ISTOCH, PRIEM) VALUES ('00000042', 5, 'Из филиала', 'OB.DBF', 'TR_T')"));
    filial->Execute(QStringLiteral("INSERT INTO TRANSP (ETAP, SUBCOD, NAME, ISTOCH, PRIEM) VALUES ('00000043', 0, 'Без группы', 'OC.DBF', 'TR_T')"));
    filial->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('00000042', 0, 'NOM', 'OB.NOM')"));
    ScriptedPrompts prompts;
    TTfWndForm* w = Open();
    ASSERT_NE(w, nullptr);
    auto* form = dynamic_cast<TTfTreeForm*>(w);
    ASSERT_NE(form, nullptr);
    // Clicks the single node whose text starts with the given words. The node is scrolled into
    // view first, because the click is aimed at its rectangle within the viewport.
    const auto click = [](QTreeWidget& tree, const QString& text) {
        const auto found = tree.findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        tree.scrollToItem(found.front());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.front()).center());
    };
    // The group current in the form's tree is the one the copy must land in, so it is chosen
    // before the copy starts.
    click(form->Tree(), QStringLiteral("Пример"));
    // The alias is set beforehand, and the database dialog must open with it already selected; the
    // handler then only confirms with Enter.
    TransportCopyAlias() = QStringLiteral("FILIAL");
    // Both handlers are registered before Ctrl+F3, as the modal windows open one after the other
    // inside that key press. The returned flags tell afterwards whether each handler ran, so a
    // dialog that never appeared is a failure too.
    auto database = WhenModalWindow([](QWidget* x) { return qobject_cast<TFGetDBAlias*>(x) != nullptr; }, [](QWidget* x) {
        auto* d = static_cast<TFGetDBAlias*>(x);
        EXPECT_EQ(d->gcbDbAliasesP->currentText(), QStringLiteral("FILIAL"));
        QTest::keyClick(d->gcbDbAliasesP, Qt::Key_Return);
    });
    // The value -1 cannot be a record count, so it also shows that the handler never got as far as
    // the group.
    int rowsInGroup = -1;
    auto stage = WhenModalWindow([](QWidget* x) { return qobject_cast<TFTreeLookup*>(x) != nullptr; }, [&](QWidget* x) {
        auto* lookup = static_cast<TFTreeLookup*>(x);
        EXPECT_EQ(lookup->windowTitle(), QStringLiteral("Выбор этапа транспорта для копирования"));
        auto* edit = lookup->findChild<QPushButton*>(QStringLiteral("EditBtn"));
        EXPECT_TRUE(edit && !edit->isVisible());
        click(lookup->Tree(), QStringLiteral("Филиал"));
        ExpectWholeName(lookup->Tree(), QStringLiteral("Филиал: обороты и остатки"));
        rowsInGroup = lookup->Table()->RecordCount();
        // The stage is taken from the grid: OK with the focus in the tree would choose a group.
        lookup->Grid().setFocus();
        QTest::keyClick(&lookup->Grid(), Qt::Key_Home, Qt::ControlModifier);
        lookup->grab().save(Png("transport_copy_lookup.png"));
        QTest::mouseClick(lookup->findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
        // If OK did not close the look-up, it is rejected by hand; otherwise the modal loop would
        // keep the test from ever returning from the key press.
        if (lookup->isVisible()) {
            ADD_FAILURE() << "the look-up stayed open";
            lookup->reject();
        }
    });
    prompts.AnswerChoice(1);
    QTest::keyClick(&w->Grid(), Qt::Key_F3, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(*database);
    EXPECT_TRUE(*stage);
    EXPECT_EQ(rowsInGroup, 1);
    // The copy takes the next free code of the main database, 00000003, not 00000042, and the
    // group selected in the form, 1, not 5. Name and source come from the other database.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, SUBCOD, NAME, ISTOCH FROM TRANSP WHERE ETAP = '00000003'")),
              QStringList{QStringLiteral("00000003 1 Из филиала OB.DBF")})
        << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT TOVRAZD, PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE ETAP = '00000003'")),
              QStringList{QStringLiteral("0 NOM OB.NOM")});
    // Two seeded stages and one copy: 00000043, which was not chosen, must not have come along.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSP")), QStringList{QStringLiteral("3")});
}

// The look-up is the tree look-up of the stages: "Группа" on "Все группы" gives a group with
// an empty code, on a group its code; "Этап", Enter or a double click in the grid the row's
// stage; "Этап" over a group without stages says so and the window stays; Esc cancels.
TEST_P(TransportStagesForm, TheLookUpChoosesAllGroupsAGroupOrAStage)
{
    ScriptedPrompts prompts;
    // A second group, with code 2 and no stages, gives the look-up a node whose grid is empty.
    db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME, PATH) VALUES (2, 0, 'Пустая', 'Пустая')"));
    enum class Take { Group, Stage, Enter, DoubleClick, Escape };
    struct Case {
        QString node;
        QString stage;  // the grid's row, by its code
        Take take;
        bool chosen;
        bool group;
        QString code;
    };
    // Each row names the node to click, the stage to move to, the way to confirm, and the expected
    // result. For example, "Пример" with 00000002 and Enter must give a stage, not a group, with
    // the code 00000002. In the Escape row nothing is taken, so it expects the choice as it was
    // before the call: IsGroup at its initial true and the code still "-".
    const Case cases[] = {
        {QStringLiteral("Все группы"), {}, Take::Group, true, true, QString()},
        {QStringLiteral("Пример"), {}, Take::Group, true, true, QStringLiteral("1")},
        {QStringLiteral("Все группы"), QStringLiteral("00000002"), Take::Stage, true, false, QStringLiteral("00000002")},
        {QStringLiteral("Пример"), QStringLiteral("00000002"), Take::Enter, true, false, QStringLiteral("00000002")},
        {QStringLiteral("Пример"), QStringLiteral("00000001"), Take::DoubleClick, true, false, QStringLiteral("00000001")},
        {QStringLiteral("Пустая"), {}, Take::Escape, false, true, QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.node + u' ' + c.stage).toStdString());
        // The prompts pile up over all the cases, so each case is judged by how many were added
        // since this point.
        const size_t shown = prompts.shown().size();
        int rows = -1;
        auto done = WhenModalWindow([](QWidget* w) { return qobject_cast<TFTreeLookup*>(w) != nullptr; }, [&](QWidget* w) {
            auto* lookup = static_cast<TFTreeLookup*>(w);
            EXPECT_EQ(lookup->windowTitle(), QStringLiteral("Выбор группы или этапа транспорта"));
            auto* group = lookup->findChild<QPushButton*>(QStringLiteral("OkBtn"));
            auto* stage = lookup->findChild<QPushButton*>(QStringLiteral("bbSelEtap"));
            ASSERT_TRUE(group && stage);
            EXPECT_EQ(group->text(), QStringLiteral("Группа"));
            EXPECT_EQ(stage->text(), QStringLiteral("Этап"));
            EXPECT_FALSE(lookup->findChild<QPushButton*>(QStringLiteral("EditBtn"))->isVisible());
            QTreeWidget& tree = lookup->Tree();
            EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Все группы"));
            ExpectWholeName(tree, QStringLiteral("Пример транспорта"));
            const auto found = tree.findItems(c.node, Qt::MatchStartsWith | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            tree.scrollToItem(found.front());
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.front()).center());
            // Counted after the click on the node, so it is the number of stages under that node;
            // it is compared once the window has closed.
            rows = lookup->Table()->RecordCount();
            TXDBGrid& grid = lookup->Grid();
            // Cases without a stage leave the focus in the tree. The others walk down the grid to
            // the wanted code, five presses at the most, and stop there if it is not found.
            if (!c.stage.isEmpty()) {
                TXTable& t = *lookup->Table();
                const QString etap = t.TblInfo().FieldNameByAlias(QStringLiteral("ETAP"));
                grid.setFocus();
                QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
                for (int i = 0; i < 5 && t.FieldByName(etap).AsString().trimmed() != c.stage; ++i) QTest::keyClick(&grid, Qt::Key_Down);
                ASSERT_EQ(t.FieldByName(etap).AsString().trimmed(), c.stage);
            }
            if (c.node == QStringLiteral("Все группы") && c.take == Take::Stage) {
                // The code shows whole in its column, the current cell's frame too: room for a
                // digit more on each side (the grid's column 0 is the row marker).
                EXPECT_GE(grid.CellRect(1, 1).width(), grid.fontMetrics().horizontalAdvance(u'0' + c.stage + u'0'));
                lookup->grab().save(Png("transport_stage_lookup.png"));
            }
            switch (c.take) {
            case Take::Group: QTest::mouseClick(group, Qt::LeftButton); break;
            case Take::Stage: QTest::mouseClick(stage, Qt::LeftButton); break;
            case Take::Enter: QTest::keyClick(&grid, Qt::Key_Return); break;
            case Take::DoubleClick:
                // The first row (the grid's row 0 is its title).
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 1).center());
                break;
            case Take::Escape:
                // Nothing to take: the window says so and stays until Esc.
                prompts.Answer(mrOk, QStringLiteral("Сначала выберите этап"));
                QTest::mouseClick(stage, Qt::LeftButton);
                EXPECT_TRUE(lookup->isVisible());
                QTest::keyClick(&grid, Qt::Key_Escape);
                break;
            }
            // Whatever the way of confirming, the window should be closed by now. If it is not,
            // rejecting it ends the modal loop, so SelectTransportStage can return and the
            // remaining cases still run.
            if (lookup->isVisible()) {
                ADD_FAILURE() << "the look-up stayed open";
                lookup->reject();
            }
        });
        TTransportChoice choice;
        // The dash stands for "not touched". An empty code is a real result, the one for all
        // groups, so it could not serve to show that a cancelled look-up left the choice alone.
        choice.Code = QStringLiteral("-");
        EXPECT_EQ(SelectTransportStage(choice), c.chosen);
        EXPECT_TRUE(*done);
        EXPECT_EQ(choice.IsGroup, c.group);
        EXPECT_EQ(choice.Code, c.code);
        // The grid shows the stages of the node: both under "Все группы" and "Пример", none in "Пустая".
        EXPECT_EQ(rows, c.node == QStringLiteral("Пустая") ? 0 : 2);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(prompts.shown().size() - shown, c.take == Take::Escape ? 1u : 0u) << prompts.Texts().join(u'\n').toStdString();
    }
}

// Groups that cannot be read: the look-up says why and does not open, the choice stays.
TEST_P(TransportStagesForm, TheLookUpOfUnreadableGroupsSaysWhyAndChoosesNothing)
{
    ScriptedPrompts prompts;
    db->Execute(QStringLiteral("DROP TABLE TRANSGRP"));
    // The table layer offers to make the table; refused, its error is shown.
    prompts.Answer(mrNo, QStringLiteral("Создать новую таблицу?")).Answer(mrOk, QStringLiteral("Невозможно открыть таблицу 'TRANSGRP'"));
    // The handler is here only in case the look-up opens after all: it would close the window, so
    // the test fails on the flag and does not hang. Normally it never fires and is still waiting
    // when TearDown begins.
    auto opened = WhenModalWindow([](QWidget* w) { return qobject_cast<TFTreeLookup*>(w) != nullptr; },
                                  [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    TTransportChoice choice;
    choice.Code = QStringLiteral("00000001");
    EXPECT_FALSE(SelectTransportStage(choice));
    EXPECT_FALSE(*opened);
    EXPECT_EQ(choice.Code, QStringLiteral("00000001"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(prompts.shown().size(), 2u) << prompts.Texts().join(u'\n').toStdString();
}

// A group deleted from the tree with its stages: the stages of that group go with their maps
// and sections, another group's stay, and the open window of a stage that went closes.
TEST_P(TransportStagesForm, AGroupIsDeletedWithItsStagesAndTheirWindowsClose)
{
    ScriptedPrompts prompts;
    // A third stage is moved to group 2 by the update that follows. It has a map of its own, so a
    // delete that ignored the group would be noticed in both TRANSP and TRANS_FL.
    Stage(QStringLiteral("00000009"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {QStringLiteral("ID=OBOROT.ID")});
    db->Execute(QStringLiteral("UPDATE TRANSP SET SUBCOD = 2 WHERE ETAP = '00000009'"));
    db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME, PATH) VALUES (2, 0, 'Другая', 'Другая')"));
    // The settings window of a stage in the doomed group is opened first, so that there is one to
    // be closed by the deletion.
    OpenStageSettingsByCode(QStringLiteral("00000002"));
    ASSERT_NE(FindStageSettings(QStringLiteral("00000002")), nullptr);
    TTfWndForm* w = Open();
    ASSERT_NE(w, nullptr);
    auto* form = dynamic_cast<TTfTreeForm*>(w);
    ASSERT_NE(form, nullptr);
    QTreeWidget& tree = form->Tree();
    const auto found = tree.findItems(QStringLiteral("Пример"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree.scrollToItem(found.front());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.front()).center());
    auto* remove = form->findChild<QAction*>(QStringLiteral("TreeDelete"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isVisible());
    // Choice 0 deletes the group together with its stages. The message queued after it is for
    // 00000002, the stage whose window is open; none is queued for 00000001, which goes as well
    // but has no window.
    prompts.AnswerChoice(0).Answer(mrOk, QStringLiteral("Этап транспорта '00000002' удален"));
    remove->trigger();
    QApplication::processEvents();
    EXPECT_EQ(prompts.shown().front().caption, QStringLiteral("Удаление группы")) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP")), QStringList{QStringLiteral("00000009")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ETAP FROM TRANS_FL")), QStringList{QStringLiteral("00000009")});
    // The only section belonged to stage 00000002, so the table must be empty; stage 00000009 has
    // a map but no section.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSTOV")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COD FROM TRANSGRP")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(FindStageSettings(QStringLiteral("00000002")), nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// "Удалить группу вместе с этими записями" with a group row whose delete fails: the stages,
// their maps and sections go in the same transaction, so all of them stay with the group.
TEST_P(TransportStagesForm, AFailingGroupDeleteKeepsItsStages)
{
    ScriptedPrompts prompts;
    TTfWndForm* w = Open();
    ASSERT_NE(w, nullptr);
    auto* form = dynamic_cast<TTfTreeForm*>(w);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->GroupTable, nullptr);
    QTreeWidget& tree = form->Tree();
    const auto found = tree.findItems(QStringLiteral("Пример"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree.scrollToItem(found.front());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.front()).center());
    // Takes a snapshot of the four tables, one string for each, with sorted rows so that two
    // snapshots differ only when the data does. It is taken before and after the failed delete,
    // and a single comparison then covers group, stages, maps and sections.
    const auto state = [&] {
        return QStringList{Rows(QStringLiteral("SELECT COD FROM TRANSGRP ORDER BY COD")).join(u','),
                           Rows(QStringLiteral("SELECT ETAP, SUBCOD FROM TRANSP ORDER BY ETAP")).join(u','),
                           Rows(QStringLiteral("SELECT ETAP, TOVRAZD, PRIEM FROM TRANS_FL ORDER BY ETAP, TOVRAZD, PRIEM")).join(u','),
                           Rows(QStringLiteral("SELECT ETAP, CODTOV FROM TRANSTOV ORDER BY ETAP, CODTOV")).join(u',')};
    };
    const QStringList before = state();
    // The hook makes the delete of the group's row fail by throwing, and its text is what the
    // error prompt is expected to show.
    form->GroupTable->FBeforeRowDelete = [](TDataSet&, TXTransaction&) { throw Exception(QStringLiteral("Группа занята")); };
    prompts.AnswerChoice(0).Answer(mrOk, QStringLiteral("Группа занята"));
    form->findChild<QAction*>(QStringLiteral("TreeDelete"))->trigger();
    QApplication::processEvents();
    // The hook is removed right after the attempt, because the form and its group table live on
    // until TearDown.
    form->GroupTable->FBeforeRowDelete = nullptr;
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(state(), before);
    // The tree must agree with the tables: a group whose delete was undone still has its node.
    EXPECT_FALSE(tree.findItems(QStringLiteral("Пример"), Qt::MatchStartsWith | Qt::MatchRecursive).isEmpty());
}

// "Удалить только группу, а записи оставить": the group's row goes, its stages stay with their
// group code, maps and sections, under "Все группы", and an open stage window stays open.
TEST_P(TransportStagesForm, AGroupIsDeletedAloneAndItsStagesStay)
{
    ScriptedPrompts prompts;
    db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME, PATH) VALUES (2, 0, 'Другая', 'Другая')"));
    OpenStageSettingsByCode(QStringLiteral("00000002"));
    TTfWndForm* w = Open();
    ASSERT_NE(w, nullptr);
    auto* form = dynamic_cast<TTfTreeForm*>(w);
    ASSERT_NE(form, nullptr);
    QTreeWidget& tree = form->Tree();
    const auto click = [&](const QString& text) {
        const auto found = tree.findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        tree.scrollToItem(found.front());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.front()).center());
    };
    click(QStringLiteral("Пример"));
    EXPECT_EQ(w->Table()->RecordCount(), 2);
    // The maps are recorded before the deletion, to be compared as a whole afterwards.
    const QStringList maps = Rows(QStringLiteral("SELECT ETAP, TOVRAZD, PRIEM FROM TRANS_FL ORDER BY ETAP, TOVRAZD, PRIEM"));
    // Choice 1 deletes the group alone. No message is queued after it, since no stage is deleted.
    prompts.AnswerChoice(1);
    form->findChild<QAction*>(QStringLiteral("TreeDelete"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(prompts.Texts().join(u'\n').contains(QStringLiteral("Удаление невозможно"))) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COD FROM TRANSGRP")), QStringList{QStringLiteral("2")});
    // SUBCOD stays 1 although group 1 no longer exists: the stages are neither moved to another
    // group nor reset to 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, SUBCOD FROM TRANSP ORDER BY ETAP")),
              (QStringList{QStringLiteral("00000001 1"), QStringLiteral("00000002 1")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, TOVRAZD, PRIEM FROM TRANS_FL ORDER BY ETAP, TOVRAZD, PRIEM")), maps);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, CODTOV FROM TRANSTOV")), QStringList{QStringLiteral("00000002 1")});
    EXPECT_TRUE(tree.findItems(QStringLiteral("Пример"), Qt::MatchStartsWith | Qt::MatchRecursive).isEmpty());
    // With their own node gone, the two stages can still be reached here, which the record count
    // confirms.
    click(QStringLiteral("Все группы"));
    EXPECT_EQ(w->Table()->RecordCount(), 2);
    EXPECT_NE(FindStageSettings(QStringLiteral("00000002")), nullptr);
    // The choice does not outlive the deletion: the next group with stages is asked again.
    EXPECT_FALSE(TransportTfCom()->GroupRecordsStay);
}

// Runs the seven tests above once on SQLite and once on Firebird, 14 runs in all, with the
// driver's name in the name of each run.
INSTANTIATE_TEST_SUITE_P(Drivers, TransportStagesForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
