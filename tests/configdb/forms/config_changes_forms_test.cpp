// The windows after a settings save and after a failed load, driven by clicks offscreen on
// SQLite: the choice of values and operators to spread to (the current user and TRAMIN left
// out, both lists checked, the counters and OK following the checks, the chosen values
// written into each chosen operator's own rows), and "Настройка модуля" with its actions by
// the mask.

#include "configdb/config_changes.h"
#include "configdb/config_db_fixture.h"
#include "configdb/forms/config_fix.h"
#include "configdb/forms/db_admin_form.h"
#include "configdb/forms/sel_desc_users.h"
#include "configdb/store_paths.h"
#include "support/month_verbs.h"

#include <QApplication>
#include <QHeaderView>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The spreader is a process-wide hook, so the fixture puts the real window in its place for the
// length of a test and hands the former one back afterwards.
class SpreadWindowTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        // The call returns the spreader it replaces, which TearDown needs to restore it.
        previous_ = SetConfigChangeSpreader(&ChooseSpreadTargets);
        // The operators are given out of order and include both IVANOV, who writes the values, and
        // TRAMIN, so the window has something to sort and something to leave out.
        user.users = {{QStringLiteral("SIDOROV"), QStringLiteral("Сидоров С.С.")},
                      {QStringLiteral("IVANOV"), QStringLiteral("Иванов И.И.")},
                      {QStringLiteral("TRAMIN"), QStringLiteral("Администратор")},
                      {QStringLiteral("KOZLOV"), QStringLiteral("Козлов К.К.")},
                      {QStringLiteral("BUH"), QStringLiteral("Бухгалтер")}};
    }
    void TearDown() override
    {
        SetConfigChangeSpreader(std::move(previous_));
        ConfigDBTest::TearDown();
    }
    // A row becomes one string holding its check, code and name, for example "[x] BUH|Бухгалтер",
    // so that one comparison covers checks, texts and order.
    static QStringList Rows(const QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            out << (item->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + item->text(0) +
                       u'|' + item->text(1);
        }
        return out;
    }
    // The row's code is made current by a click, and its check toggled by the space bar.
    static void Toggle(QTreeWidget* list, int row)
    {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        // The click lands in the middle of the code column, clear of the check mark at its left
        // edge. A click on the mark would toggle it, and the space bar would then toggle it back.
        const QPoint code(list->header()->sectionPosition(0) + list->header()->sectionSize(0) / 2, r.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, code);
        QTest::keyClick(list, Qt::Key_Space);
    }
    // This reads the rows straight from the table, past the settings object, so it shows what was
    // really stored for each operator. Codes are trimmed of padding and sorted, giving entries
    // such as "BUH=True".
    QStringList Values(const QString& code)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COD_OPER, XVALUE FROM X_VALUE WHERE XAR_OBOZ = :c ORDER BY COD_OPER");
        q.ParamByName(QStringLiteral("c")).SetAsString(code);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed() + u'=' + q.Fields()[1].AsString();
        return out;
    }

private:
    TConfigChangeSpreader previous_;
};

TEST_P(SpreadWindowTest, TheCheckedValuesGoToTheCheckedOperators)
{
    TDescript flag(QStringLiteral("cfg_zho_date"), QStringLiteral("Подсказывать дату"), ckBoolean, true, QStringLiteral("False"));
    TDescript cache(QStringLiteral("TMP_cache"), QStringLiteral("Справочники"), ckString, true, QString());
    // Recording has to be switched on before the two writes, as the window offers the recorded
    // changes.
    SetRecordChanges(*cfg, true);
    ASSERT_TRUE(cfg->WriteBool(flag, true));
    ASSERT_TRUE(cfg->WriteStr(cache, QStringLiteral("all")));

    // The handler must be in place before SpreadChanges, which stays inside the modal window until
    // a button closes it.
    auto ran = WhenModal<TSelDescUsers>([&](TSelDescUsers* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Измененеие конфигурационных параметров для других операторов"));
        // The rows do not follow the order of writing, and the TMP_ code gets "Кэширование: " in
        // front of its name.
        EXPECT_EQ(Rows(w->rclbSelDesc), (QStringList{QStringLiteral("[x] TMP_cache|Кэширование: Справочники"),
                                                     QStringLiteral("[x] cfg_zho_date|Подсказывать дату")}));
        // Of the five operators, IVANOV and TRAMIN are left out and the other three are sorted by
        // code.
        EXPECT_EQ(Rows(w->rclbSelUsers),
                  (QStringList{QStringLiteral("[x] BUH|Бухгалтер"), QStringLiteral("[x] KOZLOV|Козлов К.К."),
                               QStringLiteral("[x] SIDOROV|Сидоров С.С.")}));
        EXPECT_EQ(w->SelDesc->text(), QStringLiteral("Выбрано 2 из 2"));
        EXPECT_EQ(w->SelUsers->text(), QStringLiteral("Выбрано 3 из 3"));
        EXPECT_TRUE(w->buOK->isEnabled());
        w->grab().save(QDir::current().filePath(QStringLiteral("sel_desc_users.png")));

        QTest::mouseClick(w->buClearAllUsers, Qt::LeftButton);
        EXPECT_EQ(w->SelUsers->text(), QStringLiteral("Выбрано 0 из 3"));
        // With no operator checked there is nowhere to write, so OK goes off although both values
        // are still checked.
        EXPECT_FALSE(w->buOK->isEnabled());
        Toggle(w->rclbSelUsers, 0);  // BUH
        // KOZLOV, row 1, stays unchecked and must have no row at the end.
        Toggle(w->rclbSelUsers, 2);  // SIDOROV
        EXPECT_EQ(w->SelUsers->text(), QStringLiteral("Выбрано 2 из 3"));
        EXPECT_TRUE(w->buOK->isEnabled());
        Toggle(w->rclbSelDesc, 0);  // the cache list stays the user's own
        EXPECT_EQ(w->SelDesc->text(), QStringLiteral("Выбрано 1 из 2"));
        QTest::mouseClick(w->buClearAllDesc, Qt::LeftButton);
        // The rule works from the other side too: two operators are checked, but without a value
        // OK is off.
        EXPECT_FALSE(w->buOK->isEnabled());
        QTest::mouseClick(w->buSelAllDesc, Qt::LeftButton);
        EXPECT_EQ(w->SelDesc->text(), QStringLiteral("Выбрано 2 из 2"));
        // "Select all" has checked the cache list again, so it is unchecked once more before OK;
        // cfg_zho_date alone goes out.
        Toggle(w->rclbSelDesc, 0);
        QTest::mouseClick(w->buOK, Qt::LeftButton);
    });
    SpreadChanges(*cfg);
    EXPECT_TRUE(*ran);
    // IVANOV's row comes from his own write before the window; the other two were added by the
    // spread.
    EXPECT_EQ(Values(QStringLiteral("cfg_zho_date")),
              (QStringList{QStringLiteral("BUH=True"), QStringLiteral("IVANOV=True"), QStringLiteral("SIDOROV=True")}));
    EXPECT_EQ(Values(QStringLiteral("TMP_cache")), QStringList{QStringLiteral("IVANOV=all")});
    // The record of changes is emptied by the spread. Otherwise the next window would offer these
    // values again.
    EXPECT_TRUE(cfg->Changes.empty());

    // Cancel writes nothing and forgets the values.
    ASSERT_TRUE(cfg->WriteStr(cache, QStringLiteral("again")));
    ran = WhenModal<TSelDescUsers>([](TSelDescUsers* w) { QTest::mouseClick(w->buCancel, Qt::LeftButton); });
    SpreadChanges(*cfg);
    EXPECT_TRUE(*ran);
    // IVANOV's own value was stored before the window opened, so cancelling does not take it back.
    EXPECT_EQ(Values(QStringLiteral("TMP_cache")), QStringList{QStringLiteral("IVANOV=again")});
    EXPECT_TRUE(cfg->Changes.empty());

    // Nobody else: the operator list is empty, OK stays off.
    user.users = {{QStringLiteral("IVANOV"), QStringLiteral("Иванов И.И.")}};
    // The list of users now holds the current one alone, and he is left out.
    ASSERT_TRUE(cfg->WriteStr(cache, QStringLiteral("alone")));
    ran = WhenModal<TSelDescUsers>([](TSelDescUsers* w) {
        EXPECT_EQ(w->rclbSelUsers->topLevelItemCount(), 0);
        EXPECT_EQ(w->SelUsers->text(), QStringLiteral("Выбрано 0 из 0"));
        EXPECT_FALSE(w->buOK->isEnabled());
        QTest::mouseClick(w->buCancel, Qt::LeftButton);
    });
    SpreadChanges(*cfg);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(Values(QStringLiteral("TMP_cache")), QStringList{QStringLiteral("IVANOV=alone")});
    SetRecordChanges(*cfg, false);
}

// One set-up of the window: the mask passed in, the actions it should offer in order, and the
// caption of the exit button.
struct FixCase {
    int mask;
    QStringList actions;
    const char* exit;
};

TEST_P(SpreadWindowTest, TheModuleSetUpOffersTheActionsOfTheMask)
{
    // Anyone but an administrator is told and gives up.
    user.admin = false;
    // The reason is appended to the fixed sentence with no separator. That is why the later call
    // passes a text starting with a line break.
    prompts.Answer(mrOk, QStringLiteral("Отсутствует или повреждена база конфигурации!нет таблицы"));
    EXPECT_EQ(ShowConfigFix(QStringLiteral("нет таблицы"), 5), mrCancel);
    EXPECT_TRUE(prompts.AllAnswered());

    user.admin = true;
    // The administrator check and the paths dialog are process-wide hooks. The former is saved
    // here, and both are put back at the end so that later tests do not inherit them.
    const auto wasAdministrator = StorePathHooks().IsAdministrator;
    StorePathHooks().IsAdministrator = [] { return true; };
    QStringList paths;
    SetEditConfigPathsDialog([&](const QString& table, bool, bool) { paths << table; });
    // Mask 5 is bits 1 and 4 and offers two actions. Mask 7 adds bit 2, and with it the database
    // manager appears between the other two. The exit caption differs as well.
    const FixCase cases[] = {
        {5, {QStringLiteral("Настройка путей к DAT-файлам"), QStringLiteral("Вызов мастера таблиц")}, "Отменить"},
        {7,
         {QStringLiteral("Настройка путей к DAT-файлам"), QStringLiteral("Вызов менеджера баз данных"),
          QStringLiteral("Вызов мастера таблиц")},
         "Закончить"},
    };
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.mask);
        bool dbAdminShown = false;
        auto ran = WhenModal<TConfigFix>([&](TConfigFix* w) {
            EXPECT_EQ(w->Label1->text(), QStringLiteral("Отсутствует или повреждена база конфигурации!\nНе найдено поле X"));
            QStringList offered;
            for (QRadioButton* item : w->Items) offered << item->text();
            EXPECT_EQ(offered, c.actions);
            EXPECT_EQ(w->ExitButton->text(), QString::fromUtf8(c.exit));
            if (c.mask == 7) {
                w->grab().save(QDir::current().filePath(QStringLiteral("config_fix.png")));
                // The database manager opens over the dialog, which stays open for OK.
                auto admin = WhenModal<TDBForm>([&](TDBForm* f) {
                    dbAdminShown = true;
                    QTest::mouseClick(f->CancelButton, Qt::LeftButton);
                });
                // The test's installation has no file of table types to offer.
                prompts.Answer(mrOk, QStringLiteral("Не могу открыть файл с описаниями типов таблиц"));
                // Under mask 7, item 1 is the database manager and item 0 the paths dialog.
                QTest::mouseClick(w->Items[1], Qt::LeftButton);
                EXPECT_TRUE(*admin);
                EXPECT_TRUE(w->isVisible());
                QTest::mouseClick(w->Items[0], Qt::LeftButton);
                EXPECT_EQ(paths.size(), 1);
                QTest::mouseClick(w->OkButton, Qt::LeftButton);
            } else {
                QTest::mouseClick(w->ExitButton, Qt::LeftButton);
            }
        });
        const int result = ShowConfigFix(QStringLiteral("\nНе найдено поле X"), c.mask);
        EXPECT_TRUE(*ran);
        // Mask 7 is closed with OK and mask 5 with the exit button, so both results of the window
        // are covered.
        EXPECT_EQ(result, c.mask == 7 ? mrOk : mrCancel);
        EXPECT_EQ(dbAdminShown, c.mask == 7);
    }
    SetEditConfigPathsDialog({});
    StorePathHooks().IsAdministrator = wasAdministrator;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SpreadWindowTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
