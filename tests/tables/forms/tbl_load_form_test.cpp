// "Заполнение таблицы данными" on the offscreen platform: the source chosen by keys in the
// combo boxes (the table of the destination's name picked at once), the pairing by double
// clicks and Delete with its status lines, and "&Выполнить" with the deletion question, its
// counts and the rows checked against plain SQL over both tables.

#include "../../common/forms/dialog_pictures.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tables/forms/field_map_view.h"
#include "tables/forms/tbl_load_form.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void SaveDialogPicture(QWidget& w, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

const QString kSource = QStringLiteral("LOADSRC");

class TblLoadDialog : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        src = MakeTestDatabase(GetParam(), inst.Path(), kSource);
        src->Open();
        // The source has the destination's name; the cards 2..5, Kod under another name.
        src->Execute("CREATE TABLE CARDS (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20), KOD2 VARCHAR(10))");
        for (int i = 2; i <= 5; ++i)
            src->Execute(QStringLiteral("INSERT INTO CARDS (ID, NAIM, KOD2) VALUES (%1, 'N%1', 'K%1')").arg(i));
        MakeCards();
        DescribeCards(info);
        form.SrcAliasCmb->addItems({QStringLiteral("NO_SUCH_DB"), kSource});
        ASSERT_TRUE(form.OpenDestFields(info));
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.AllAnswered());
        XTableTest::TearDown();
    }
    // The alias chosen as a user does: the combo focused, Home for the first, End for the last.
    void ChooseAlias(int index)
    {
        form.SrcAliasCmb->setFocus();
        QTest::keyClick(form.SrcAliasCmb, index == 0 ? Qt::Key_Home : Qt::Key_End);
    }
    // The query's check box clicked into the state wanted (the last load's choice presets it).
    void UseQuery(bool on)
    {
        if (form.cbUseQuery->isChecked() != on) QTest::mouseClick(form.cbUseQuery, Qt::LeftButton);
        ASSERT_EQ(form.cbUseQuery->isChecked(), on);
    }
    void DoubleClick(QListView* list, int row)
    {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    void Click(QListView* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    QString DstStatus() const { return form.FieldMap->DstStatusBar->currentMessage(); }
    QString SrcStatus() const { return form.FieldMap->SrcStatusBar->currentMessage(); }
    static QString Rows(TDatabase& d, const QString& sql)
    {
        QSqlQuery q(d.Handle());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList rows;
        while (q.next()) rows << q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed();
        return rows.join(u';');
    }

    UserKindScope user{ukAdministrator};
    ScriptedPrompts prompts;
    std::unique_ptr<TDatabase> src;
    TTblInfo info;
    TTblLoadForm form;
};
INSTANTIATE_TEST_SUITE_P(Drivers, TblLoadDialog, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TblLoadDialog, TheSourceIsChosenAndThePairingEditedByHand)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Заполнение таблицы данными: CARDS"));
    if (form.SrcAliasCmb->currentIndex() < 0) {
        // Before any load of the run: nothing chosen, nothing paired.
        EXPECT_FALSE(form.OkBtn->isEnabled());
        EXPECT_FALSE(form.edWhere->isEnabled());
        EXPECT_EQ(DstStatus(), QStringLiteral("Полей: 6   Отмечено: 0"));
        EXPECT_EQ(SrcStatus(), QString());
    }

    // A database that does not open says so, with its alias; nothing is listed.
    prompts.Answer(mrOk, QStringLiteral("NO_SUCH_DB"));
    ChooseAlias(0);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Невозможно открыть базу данных!"));
    EXPECT_EQ(form.SrcTableCmb->count(), 0);

    ChooseAlias(1);
    EXPECT_EQ(form.SrcTableCmb->currentText().toUpper(), QStringLiteral("CARDS"));
    ASSERT_EQ(form.FieldMap->SrcFieldsList->model()->rowCount(), 3);
    EXPECT_EQ(DstStatus(), QStringLiteral("Полей: 6   Отмечено: 2"));
    EXPECT_EQ(SrcStatus(), QStringLiteral("Полей: 3   Отмечено: 2"));
    EXPECT_TRUE(form.OkBtn->isEnabled());

    // KOD (the sixth destination field) takes KOD2 by a double click; again, and it is free.
    Click(form.FieldMap->DstFieldsList, 5);
    DoubleClick(form.FieldMap->SrcFieldsList, 2);
    EXPECT_EQ(form.Loader()->Fields.SourceOf(5), 2);
    EXPECT_EQ(DstStatus(), QStringLiteral("Полей: 6   Отмечено: 3"));
    DoubleClick(form.FieldMap->SrcFieldsList, 2);
    EXPECT_EQ(form.Loader()->Fields.SourceOf(5), -1);
    // NAIM feeds KOD as well: one source, two destinations, counted once.
    Click(form.FieldMap->DstFieldsList, 5);
    form.FieldMap->SrcFieldsList->setFocus();
    QTest::keyClick(form.FieldMap->SrcFieldsList, Qt::Key_Home);
    QTest::keyClick(form.FieldMap->SrcFieldsList, Qt::Key_Down);
    QTest::keyClick(form.FieldMap->SrcFieldsList, Qt::Key_Space);
    EXPECT_EQ(form.Loader()->Fields.SourceOf(5), 1);
    EXPECT_EQ(SrcStatus(), QStringLiteral("Полей: 3   Отмечено: 2"));
    EXPECT_EQ(DstStatus(), QStringLiteral("Полей: 6   Отмечено: 3"));
    SaveDialogPicture(form, "tbl_load_form");

    // Delete in the destination list frees each; with nothing paired "Выполнить" is off.
    for (int row : {0, 1, 5}) {
        Click(form.FieldMap->DstFieldsList, row);
        QTest::keyClick(form.FieldMap->DstFieldsList, Qt::Key_Delete);
    }
    EXPECT_EQ(DstStatus(), QStringLiteral("Полей: 6   Отмечено: 0"));
    EXPECT_FALSE(form.OkBtn->isEnabled());

    UseQuery(true);
    EXPECT_TRUE(form.edWhere->isEnabled());
    UseQuery(false);
    EXPECT_FALSE(form.edWhere->isEnabled());
}

// "Выполнить": Cancel does nothing; No keeps the old rows and counts their keys as
// violations; a condition that could end the statement is refused and the dialog stays; Yes
// with a condition leaves only what plain SQL selects.
TEST_P(TblLoadDialog, ExecuteAsksWhetherTheOldRowsGoAndReportsTheCounts)
{
    ChooseAlias(1);
    const QString old = Rows(*db, "SELECT ID, NAIM FROM CARDS ORDER BY ID");
    prompts.Answer(mrCancel, QStringLiteral("Удалить из таблицы старые данные?"));
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(*db, "SELECT ID, NAIM FROM CARDS ORDER BY ID"), old);
    EXPECT_TRUE(form.isVisible());

    UseQuery(true);
    form.edWhere->setText(QStringLiteral("ID > 3; DELETE FROM CARDS"));
    prompts.Answer(mrYes, QStringLiteral("Удалить из таблицы старые данные?"));
    prompts.Answer(mrOk, QStringLiteral("Условие отбора"));
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
    EXPECT_EQ(Rows(*db, "SELECT ID, NAIM FROM CARDS ORDER BY ID"), old);
    EXPECT_TRUE(form.isVisible());

    form.edWhere->setText(QStringLiteral("ID > 3"));
    prompts.Answer(mrNo, QStringLiteral("Удалить из таблицы старые данные?"));
    prompts.Answer(mrOk, QStringLiteral("Обработано:  2 записей.\nНарушение уник. первичного ключа:  0 записей."));
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Rows(*db, "SELECT ID, NAIM FROM CARDS ORDER BY ID"),
              old + u';' + Rows(*src, "SELECT ID, NAIM FROM CARDS WHERE ID > 3 ORDER BY ID"));

    // The next dialog starts from this alias and the query choice.
    TTblLoadForm next;
    next.SrcAliasCmb->addItems({QStringLiteral("NO_SUCH_DB"), kSource});
    ASSERT_TRUE(next.OpenDestFields(info));
    EXPECT_EQ(next.SrcAliasCmb->currentText(), kSource);
    EXPECT_TRUE(next.cbUseQuery->isChecked());
    prompts.Answer(mrYes, QStringLiteral("Удалить из таблицы старые данные?"));
    prompts.Answer(mrOk, QStringLiteral("Обработано:  4 записей.\nНарушение уник. первичного ключа:  0 записей."));
    next.edWhere->clear();
    next.show();
    QTest::mouseClick(next.OkBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(*db, "SELECT ID, NAIM FROM CARDS ORDER BY ID"), Rows(*src, "SELECT ID, NAIM FROM CARDS ORDER BY ID"));
}

}  // namespace
