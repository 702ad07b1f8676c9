// "Изменение структуры таблицы" on the offscreen platform over SQLite and Firebird: a description that
// gained a field opens over its old table, preselected and matched; the old table is picked
// by keys, one whose columns no longer read is reported, the new name is checked, the data
// switch empties the map, and nothing in the database changes.

#include "../../common/forms/dialog_pictures.h"
#include "platform/base/string_list.h"
#include "platform/db/session.h"
#include "config/store_environment.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "support/modal_window.h"
#include "support/user_kind_scope.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/xtable.h"
#include "tables/forms/field_map_view.h"
#include "tables/forms/tbl_restruct_form.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_restruct.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void Save(QWidget& w, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

class TblRestructDialog : public XTableTest {
protected:
    // The old CARDS: ID, naim, SUMMA, OLDCOL with two rows; the stored description is the
    // cards with the new field PRIM.
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo old;
        Describe(old, "CARDS");
        AddField(old, "ID", 0, 0, 0, {}, 11);
        AddField(old, "naim", 1, 20);
        AddField(old, "SUMMA", 0, 12, 2);
        AddField(old, "OLDCOL", 1, 5);
        MakeTable(old, {{1, QStringLiteral("Станок"), 10.5, "A"}, {2, QStringLiteral("Здание"), 20.0, "B"}}, false);
        TTblInfo other;
        Describe(other, "GONE");
        AddField(other, "X", 0, 0, 0, {}, 11);
        MakeTable(other, {}, false);
        DescribeCards(info);
        AddField(info, "PRIM", 1, 40);
        GetTblMan()->SaveTblInfo(info, false);
    }
    QVariant Scalar(const QString& sql)
    {
        QSqlQuery q(db->Handle());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0) : QVariant();
    }
    TTblInfo info;
};

}  // namespace

TEST_P(TblRestructDialog, OpensMatchedPicksByKeysAndChecksTheNewName)
{
    ScriptedPrompts prompts;
    TTblRestructForm f;
    ASSERT_TRUE(f.Init(info, *GetTblMan(), 0));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Изменение структуры таблицы:  CARDS"));
    EXPECT_EQ(f.DbAliasEdit->text(), QStringLiteral("XTEST"));
    EXPECT_EQ(f.NewNameEdit->text(), QStringLiteral("CARDS"));
    EXPECT_GE(f.OldNameCmb->findText("CARDS"), 0);
    EXPECT_GE(f.OldNameCmb->findText("GONE"), 0);
    EXPECT_FALSE(f.OkBtn->isEnabled());
    EXPECT_EQ(f.FieldMap->DstStatusBar->currentMessage(), QStringLiteral("Полей: 7   Отмечено: 0"));

    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::processEvents();
    // The old table is preselected and matched: ID, NAIM by name without case, SUMMA.
    EXPECT_EQ(f.OldNameCmb->currentText(), QStringLiteral("CARDS"));
    EXPECT_FALSE(f.OldNameChosen);
    EXPECT_EQ(f.FieldMap->DstStatusBar->currentMessage(), QStringLiteral("Полей: 7   Отмечено: 3"));
    EXPECT_EQ(f.FieldMap->SrcStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 3"));
    EXPECT_TRUE(f.OkBtn->isEnabled());
    EXPECT_TRUE(f.OkBtn->hasFocus());
    Save(f, "tbl_restruct_opened");

    // The table listed but gone since: its columns do not read, "&Выполнить" goes off and
    // the dialog stays usable.
    db->Execute("DROP TABLE GONE");
    prompts.Answer(mrOk, "GONE");
    f.OldNameCmb->setFocus();
    QTest::keyClick(f.OldNameCmb, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(f.OldNameCmb->currentText(), QStringLiteral("GONE"));
    EXPECT_TRUE(f.OldNameChosen);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Error);
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_FALSE(f.OkBtn->isEnabled());
    EXPECT_EQ(f.FieldMap->SrcStatusBar->currentMessage(), QString());
    QTest::keyClick(f.OldNameCmb, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(f.OldNameCmb->currentText(), QStringLiteral("CARDS"));
    EXPECT_TRUE(f.OkBtn->isEnabled());

    // Without the data the map is empty and "&Выполнить" follows the picked table.
    QTest::mouseClick(f.MoveDataChk, Qt::LeftButton);
    EXPECT_FALSE(f.FieldMap->SrcFieldsList->isEnabled());
    EXPECT_EQ(f.FieldMap->Map().MappedCount(), 0);
    EXPECT_TRUE(f.OkBtn->isEnabled());
    Save(f, "tbl_restruct_no_data");
    QTest::mouseClick(f.MoveDataChk, Qt::LeftButton);
    EXPECT_EQ(f.FieldMap->Map().MappedCount(), 3);

    // The new name: blank and non-identifiers refused with the focus back, a good one in
    // capitals.
    const struct {
        const char* typed;
        const char* message;  // empty: accepted
        const char* kept;
    } names[] = {
        {"  ", "Не задано имя таблицы", "  "},
        {"2CARDS", "Недопустимое имя таблицы", "2CARDS"},
        {"CARDS; DROP TABLE CARDS", "Недопустимое имя таблицы", "CARDS; DROP TABLE CARDS"},
        {" cards2 ", "", "CARDS2"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.typed);
        const size_t before = prompts.shown().size();
        if (*c.message) prompts.Answer(mrOk, QString::fromUtf8(c.message));
        f.NewNameEdit->setFocus();
        f.NewNameEdit->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(f.NewNameEdit, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(f.NewNameEdit->text(), QString::fromUtf8(c.kept));
        if (*c.message) {
            ASSERT_EQ(prompts.shown().size(), before + 1);
            EXPECT_EQ(prompts.shown().back().text, QString::fromUtf8(c.message));
            EXPECT_TRUE(f.NewNameEdit->hasFocus());
        } else {
            EXPECT_EQ(prompts.shown().size(), before);
        }
    }
    // Leaving for "Отменить" checks nothing.
    f.NewNameEdit->setFocus();
    f.NewNameEdit->setText("");
    const size_t before = prompts.shown().size();
    f.CancelBtn->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(prompts.shown().size(), before);
    f.NewNameEdit->setText("CARDS");

    // "&Выполнить" asks about the column left behind; declined, it is told with the table's
    // name, the dialog stays open for another run and nothing is changed.
    prompts.Answer(mrNo, "Не все поля в исходной таблице отмечены")
        .Answer(mrOk, "Таблица CARDS.\nОтказ от изменения структуры");
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Реструктуризация"));
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.OkBtn->isEnabled());
    EXPECT_TRUE(f.CancelBtn->isEnabled());
    EXPECT_EQ(Scalar("SELECT count(*) FROM CARDS").toInt(), 2);
    TStringList tables;
    GetTblMan()->GetTableNames("XTEST", tables, false);
    // No new table and no temporary one.
    for (const char* name : {"CARDS2", "__CARDS", "CARDS__"}) EXPECT_LT(tables.IndexOf(name), 0) << name;
}

TEST_P(TblRestructDialog, TheManagersRestructuringOpensTheDialog)
{
    InstallTblRestructForm();
    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        caption = modal->windowTitle();
        auto* form = qobject_cast<QDialog*>(modal);
        Save(*modal, "tbl_restruct_from_manager");
        QTest::mouseClick(form->findChildren<QPushButton*>().at(1), Qt::LeftButton);
    });
    GetTblMan()->RestructTable("CARDS");
    TblRestructSteps().RestructTable = nullptr;
    EXPECT_EQ(caption, QStringLiteral("Изменение структуры таблицы:  CARDS"));
    // A description that is not there is told, not shown.
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, "NOSUCH");
    InstallTblRestructForm();
    GetTblMan()->RestructTable("NOSUCH");
    TblRestructSteps().RestructTable = nullptr;
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_P(TblRestructDialog, TheVersionQuestionOnlyForTheProgramsDatabaseBehindANewerProgram)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the question asks no server";
    const QString running = ProgramVersionText();
    SetProgramVersionText(QStringLiteral("10.85"));
    const int v = ParseProgramVersion(ProgramVersionText());
    ASSERT_GT(v, 0);
    const struct {
        const char* database;
        bool askVersion;
        int version1, version2;
        int answer;  // 0: not asked
    } cases[] = {
        {"TRAMIN", true, v - 1, v - 2, mrNo},  {"tramin", true, 0, 0, mrYes}, {"TRAMIN", true, v, 0, 0},
        {"TRAMIN", true, 0, v + 1, 0},         {"XTEST", true, 0, 0, 0},      {"TRAMIN", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.database << c.askVersion << c.version1 << c.version2);
        services.version1 = c.version1;
        services.version2 = c.version2;
        TTblInfo described;
        DescribeCards(described);
        TTblRestructForm f;
        ASSERT_TRUE(f.Init(described, *GetTblMan(), 0));
        f.ShowForm(false);
        f.AskVersion = c.askVersion;
        described.Database = c.database;
        ScriptedPrompts prompts;
        if (c.answer) prompts.Answer(c.answer, "Осуществить реструктуризацию таблицы ?");
        // Past the question the run starts: the column left behind is declined.
        if (c.answer != mrNo) prompts.Answer(mrNo, "Не все поля").Answer(mrOk, "Таблица CARDS.\nОтказ");
        f.OkBtnClick();
        EXPECT_TRUE(prompts.AllAnswered());
        // A run that did not finish notes no version.
        EXPECT_TRUE(services.encoded.isEmpty());
        if (c.answer) {
            EXPECT_EQ(prompts.shown().front().text,
                      "После реструктуризации таблицы работа с базой данных в полном объеме\nбудет возможна только "
                      "с помощью программы версии не ниже " +
                          ProgramVersionText() + ".\n\nОсуществить реструктуризацию таблицы ?");
            EXPECT_EQ(prompts.shown().front().buttons, mbYes | mbNo);
        }
        EXPECT_EQ(prompts.shown().size(), (c.answer ? 1u : 0u) + (c.answer == mrNo ? 0u : 2u));
    }
    SetProgramVersionText(running);
}

TEST_P(TblRestructDialog, TheRunReportsItsCountsAndClosesAndNotesTheVersionOnlyThen)
{
    ScriptedPrompts prompts;
    TTblRestructForm f;
    ASSERT_TRUE(f.Init(info, *GetTblMan(), 0));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::processEvents();
    prompts.Answer(mrYes, "Не все поля в исходной таблице отмечены")
        .Answer(mrOk, "Структура таблицы успешно изменена.\n\nСкопировано записей:  2\nНарушений уникальности "
                      "первичного ключа:  0");
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Сообщение"));
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_FALSE(f.isVisible());
    // The rows and their values are in the new structure, which has PRIM and no OLDCOL.
    EXPECT_EQ(Scalar("SELECT count(*) FROM CARDS WHERE PRIM IS NULL").toInt(), 2);
    EXPECT_EQ(Scalar("SELECT SUMMA FROM CARDS WHERE ID = 2").toDouble(), 20.0);
    EXPECT_EQ(Scalar("SELECT NAIM FROM CARDS WHERE ID = 1").toString().trimmed(), QStringLiteral("Станок"));
    QSqlQuery old(db->Handle());
    EXPECT_FALSE(old.exec("SELECT OLDCOL FROM CARDS"));
    // Not asked, the version is not noted.
    EXPECT_TRUE(services.encoded.isEmpty());

    // The program's own database behind a newer program: the version is noted after the run.
    if (GetParam() != TestDriver::Sqlite) return;
    // The version test's runs left a temporary database of that name behind.
    Session().CloseDatabase(Session().FindDatabase(QStringLiteral("TRAMIN")));
    auto tramin = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("TRAMIN"));
    tramin->Open();
    TTblInfo own;
    DescribeCards(own);
    own.Alias = "OWNCARDS";
    own.Database = "TRAMIN";
    MakeTable(own, {{1, QStringLiteral("Станок")}}, true);
    const QString running = ProgramVersionText();
    SetProgramVersionText(QStringLiteral("10.85"));
    TTblRestructForm g;
    ASSERT_TRUE(g.Init(own, *GetTblMan(), 0));
    g.ShowForm(false);
    prompts.Answer(mrYes, "Осуществить реструктуризацию таблицы ?").Answer(mrOk, "Скопировано записей:  1");
    g.OkBtnClick();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(services.encoded, QStringList{"1=" + QString::number(ParseProgramVersion("10.85"))});
    EXPECT_EQ(g.result(), int(QDialog::Accepted));
    SetProgramVersionText(running);
}

// A table of a local kind whose own table is missing while the database keeps one of the
// same name with ".DBF": shown, the dialog asks before taking it; without the dialog it asks
// only while the mass-operation settings say so. SQLite reads a dotted name as a table of
// another schema, so the twin's columns do not read: that is told, "&Выполнить" stays off and
// nothing is changed.
TEST_P(TblRestructDialog, AMissingTableIsReplacedByItsDbfTwinOnlyOnTheUsersWord)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the local kinds keep their tables in SQLite";
    db->Execute("CREATE TABLE \"PXCARDS.DBF\" (ID INTEGER, NAIM VARCHAR(20))");
    TTblInfo px;
    Describe(px, "PXCARDS");
    px.ServerKind = TblServer::Paradox;
    AddField(px, "ID", 0, 0, 0, {}, 11);
    AddField(px, "NAIM", 1, 20);
    AddField(px, "PRIM", 1, 40);
    const bool warn = CallRestrCond().WarnDbTrans;
    const struct {
        bool shown, warnSetting;
        int answer;  // 0: not asked
        bool taken;
    } cases[] = {
        {true, false, mrYes, true},
        {true, true, mrNo, false},
        {false, false, 0, true},
        {false, true, mrYes, true},
        {false, true, mrNo, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << ", warn " << c.warnSetting << ", answer " << c.answer);
        CallRestrCond().WarnDbTrans = c.warnSetting;
        ScriptedPrompts prompts;
        if (c.answer)
            prompts.Answer(c.answer, "Таблица PXCARDS.DB отсутствует,\nно есть таблица PXCARDS.DBF.\nИспользовать ее для "
                                     "изменения структуры?");
        if (c.taken) prompts.Answer(mrOk, "PXCARDS.DBF");
        TTblRestructForm f;
        ASSERT_TRUE(f.Init(px, *GetTblMan(), 0));
        f.ShowForm(c.shown);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().size(), (c.answer ? 1u : 0u) + (c.taken ? 1u : 0u))
            << prompts.Texts().join(u'\n').toStdString();
        if (c.answer) EXPECT_EQ(prompts.shown().front().kind, TMsgKind::Confirmation);
        if (c.taken) {
            EXPECT_EQ(f.OldNameCmb->currentText(), QStringLiteral("PXCARDS.DBF"));
            EXPECT_FALSE(f.OldNameChosen);
            EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Error);
            EXPECT_FALSE(f.OkBtn->isEnabled());
        } else {
            EXPECT_EQ(f.OldNameCmb->currentIndex(), -1);
            EXPECT_FALSE(f.OkBtn->isEnabled());
        }
    }
    CallRestrCond().WarnDbTrans = warn;
    EXPECT_EQ(Scalar("SELECT count(*) FROM \"PXCARDS.DBF\"").toInt(), 0);
    // A table of its own name is taken as it is, without the question.
    db->Execute("CREATE TABLE PXCARDS (ID INTEGER, NAIM VARCHAR(20), OLD VARCHAR(5))");
    ScriptedPrompts prompts;
    TTblRestructForm f;
    ASSERT_TRUE(f.Init(px, *GetTblMan(), 0));
    f.ShowForm(true);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(f.OldNameCmb->currentText(), QStringLiteral("PXCARDS"));
    EXPECT_EQ(f.FieldMap->SrcStatusBar->currentMessage(), QStringLiteral("Полей: 3   Отмечено: 2"));
}

// An administrator opens a table whose name column is shorter than described: the
// differences dialog's "Изменить структуру таблицы" opens the restructuring dialog, its run
// rebuilds the table with every row, and the opening goes on over the rebuilt table.
TEST_P(TblRestructDialog, TheDifferencesDialogRebuildsATableThatDiffersInMoreThanMissingColumns)
{
    UserKindScope admin(ukAdministrator);
    services.version1 = ParseProgramVersion(ProgramVersionText());
    info.FindFieldByName("NAIM")->Length = 60;
    GetTblMan()->SaveTblInfo(info, false);
    InstallTblStruErrForm();
    InstallTblRestructForm();
    ScriptedPrompts prompts;
    prompts.Answer(mrYes, "Не все поля в исходной таблице отмечены")
        .Answer(mrOk, "Структура таблицы успешно изменена.\n\nСкопировано записей:  2\nНарушений уникальности "
                      "первичного ключа:  0");
    QStringList details;
    bool ran = false;
    std::shared_ptr<bool> restruct;
    auto differences = WhenModalWindow([](QWidget* w) { return dynamic_cast<TTblStruErrForm*>(w) != nullptr; },
                                       [&](QWidget* w) {
        auto& d = *dynamic_cast<TTblStruErrForm*>(w);
        for (int i = 0; i < d.DetailList->count(); ++i) details << d.DetailList->item(i)->text();
        restruct = WhenModalWindow([](QWidget* w) { return dynamic_cast<TTblRestructForm*>(w) != nullptr; },
                                        [&](QWidget* w) {
            auto& r = *dynamic_cast<TTblRestructForm*>(w);
            QApplication::processEvents();
            EXPECT_EQ(r.OldNameCmb->currentText(), QStringLiteral("CARDS"));
            EXPECT_EQ(r.FieldMap->SrcStatusBar->currentMessage(), QStringLiteral("Полей: 4   Отмечено: 3"));
            QTest::mouseClick(r.OkBtn, Qt::LeftButton);
            ran = !r.isVisible();
        });
        QTest::mouseClick(d.RestructBtn, Qt::LeftButton);
    });
    TXTable t;
    t.SetTblAlias("CARDS");
    try {
        t.Open();
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    EXPECT_TRUE(*differences);
    ASSERT_TRUE(restruct);
    EXPECT_TRUE(*restruct);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(details.contains(QStringLiteral("Размер поля 'NAIM' не соответствует описанию"), Qt::CaseInsensitive))
        << details.join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 2);
    ASSERT_NE(t.FindField("PRIM"), nullptr);
    t.Close();
    EXPECT_EQ(Scalar("SELECT NAIM FROM CARDS WHERE ID = 1").toString().trimmed(), QStringLiteral("Станок"));
    EXPECT_EQ(Scalar("SELECT SUMMA FROM CARDS WHERE ID = 2").toDouble(), 20.0);
    TblRestructSteps().RestructTable = nullptr;
    SetTblStruErrDialog({});
}

INSTANTIATE_TEST_SUITE_P(Drivers, TblRestructDialog, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);
