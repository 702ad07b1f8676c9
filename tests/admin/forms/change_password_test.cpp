// The password change of a card through the real dialog, on a SQLite installation.

#include "admin/admin_fixture.h"
#include "admin/forms/passw_user_form.h"
#include "platform/crypto/password_hash.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using ChangePasswordTest = AdminTest;

// ChangePassword does not return until its modal dialog closes, so the typing is queued on a zero
// timer beforehand and runs inside the dialog's own event loop.
TEST_P(ChangePasswordTest, TheDialogSetsTheNewPasswordOfTheCard)
{
    DescribeAccounts();
    DescribeLog();
    InstallPasswUserDialog();
    adm.CurrentUser.Password = QStringLiteral("старый");
    TDescUser card = adm.CurrentUser;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFPasswUser*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test, so the flag set below tells the
        // test body that the dialog was really found.
        ASSERT_NE(form, nullptr);
        seen = true;
        form->Enewpassw->setText(QStringLiteral("новый-1"));
        form->Eoknewpassw->setText(QStringLiteral("новый-1"));
        form->BitBtn1->click();
    });
    adm.ChangePassword(card);
    SetPasswUserDialog({});
    EXPECT_TRUE(seen);
    // The stored hash and the user held in memory are checked separately, because the call was
    // given card, a copy of CurrentUser.
    EXPECT_EQ(VerifyPassword(HashOf(QStringLiteral("ADMIN")), QStringLiteral("новый-1")), TPasswordMatch::Yes);
    EXPECT_EQ(adm.CurrentUser.Password, QStringLiteral("новый-1"));
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")), QStringList{QStringLiteral("Смена пароля пользователя")});
}

INSTANTIATE_TEST_SUITE_P(Drivers, ChangePasswordTest, ::testing::Values(TestDriver::Sqlite), AdminDriverName);
