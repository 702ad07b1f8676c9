// The table form of the transport stages on each server: its group tree, a stage copied by
// Ctrl+F3 from its row, a stage's window opened once by F9, a stage deleted by F4 with its
// maps; and the stage look-up's three choices: all groups, a group, one stage.

#include "modules/transport/transport_fixture.h"

#include "config/store_environment.h"
#include "modules/transport/forms/stage_settings_form.h"
#include "modules/transport/forms/transport_run_form.h"
#include "modules/transport/forms/transport_stages_com.h"
#include "support/modal_window.h"
#include "support/month_verbs.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "common/command_services.h"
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

QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

class TransportStagesForm : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        if (HasFatalFailure()) return;
        const QString forms = dir.File(QStringLiteral("TFMAN.DAT"));
        QFile::remove(forms + QStringLiteral(".TXT"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TFMAN.TXT"), forms + QStringLiteral(".TXT")));
        {
            TConfigBase store;
            ASSERT_TRUE(store.Create(forms));
            store.SetSign(2, QStringLiteral("TF"));
            store.ImportText(forms + QStringLiteral(".TXT"));
            store.Close();
        }
        previousForms_ = GetTfMan()->StoreName;
        GetTfMan()->StoreName = forms;
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
        InstallTfWindows();
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        RegisterTransportTfCom();
        TXTable groups;
        groups.SetTblAlias(QStringLiteral("TRANSGRP"));
        groups.CreateTable(false, true);
        db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME, PATH) VALUES (1, 0, 'Пример', 'Пример')"));
        Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
              {QStringLiteral("ID=OBOROT.ID"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
        Stage(QStringLiteral("00000002"), {}, QStringLiteral("OB.DBF"), QStringLiteral("TR_T"), {QStringLiteral("ID=OB.ID")});
        db->Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME) VALUES ('00000002', 1, 'Товары')"));
        db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('00000002', 1, 'ID', 'TR_T.ID')"));
    }
    void TearDown() override
    {
        CancelModalWaits();
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->findChild<TTfWndForm*>() || qobject_cast<TTfWndForm*>(w) || qobject_cast<TTEtapTransp*>(w)) windows << w;
        for (const QPointer<QWidget>& w : windows) delete w.data();
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = previousForms_;
        TransportTest::TearDown();
    }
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
    bool At(TTfWndForm& w, const QString& code)
    {
        TXTable& t = *w.Table();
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
    w->window()->grab().save(Png("transport_stages_form.png"));

    // Ctrl+F3 "Из текущей записи": the next free code, the maps and the section renumbered.
    ASSERT_TRUE(At(*w, QStringLiteral("00000002")));
    prompts.AnswerChoice(0);
    QTest::keyClick(&w->Grid(), Qt::Key_F3, Qt::ControlModifier);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Копирование этапа"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, ISTOCH FROM TRANSP ORDER BY ETAP")),
              (QStringList{QStringLiteral("00000001 OBOROT"), QStringLiteral("00000002 OB.DBF"), QStringLiteral("00000003 OB.DBF")}));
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
    QApplication::setActiveWindow(w->window());
    w->Grid().setFocus();
    QTest::keyClick(&w->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    int windows = 0;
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
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP ORDER BY ETAP")), (QStringList{QStringLiteral("00000001"), QStringLiteral("00000003")}))
        << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANS_FL WHERE ETAP = '00000002'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSTOV WHERE ETAP = '00000002'")), QStringList{QStringLiteral("0")});
}

// The look-up: "Все группы" with "Группа" gives a group with an empty code, a group its code,
// a stage with "Этап" the stage.
TEST_P(TransportStagesForm, TheLookUpChoosesAllGroupsAGroupOrAStage)
{
    ScriptedPrompts prompts;
    struct Case {
        QString item;
        const char* button;
        bool group;
        QString code;
    };
    const Case cases[] = {
        {QStringLiteral("Все группы"), "bbSelGroup", true, QString()},
        {QStringLiteral("Пример"), "bbSelGroup", true, QStringLiteral("1")},
        {QStringLiteral("00000002"), "bbSelEtap", false, QStringLiteral("00000002")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        auto done = WhenModalWindow([](QWidget* w) { return w->findChild<QTreeWidget*>(QStringLiteral("tvGroups")) != nullptr; },
                                    [&](QWidget* w) {
                                        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvGroups"));
                                        const auto found = tree->findItems(c.item, Qt::MatchStartsWith | Qt::MatchRecursive);
                                        ASSERT_EQ(found.size(), 1);
                                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.front()).center());
                                        QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
                                    });
        TTransportChoice choice;
        EXPECT_TRUE(SelectTransportStage(choice));
        EXPECT_TRUE(*done);
        EXPECT_EQ(choice.IsGroup, c.group);
        EXPECT_EQ(choice.Code, c.code);
    }
}

// A group deleted from the tree with its stages: the stages of that group go with their maps
// and sections, another group's stay, and the open window of a stage that went closes.
TEST_P(TransportStagesForm, AGroupIsDeletedWithItsStagesAndTheirWindowsClose)
{
    ScriptedPrompts prompts;
    Stage(QStringLiteral("00000009"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {QStringLiteral("ID=OBOROT.ID")});
    db->Execute(QStringLiteral("UPDATE TRANSP SET SUBCOD = 2 WHERE ETAP = '00000009'"));
    db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME, PATH) VALUES (2, 0, 'Другая', 'Другая')"));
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
    prompts.AnswerChoice(0).Answer(mrOk, QStringLiteral("Этап транспорта '00000002' удален"));
    remove->trigger();
    QApplication::processEvents();
    EXPECT_EQ(prompts.shown().front().caption, QStringLiteral("Удаление группы")) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP")), QStringList{QStringLiteral("00000009")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ETAP FROM TRANS_FL")), QStringList{QStringLiteral("00000009")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSTOV")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COD FROM TRANSGRP")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(FindStageSettings(QStringLiteral("00000002")), nullptr);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, TransportStagesForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
