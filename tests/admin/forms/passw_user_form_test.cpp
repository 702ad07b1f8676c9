// The password dialog driven offscreen: its texts, the checks of "Применить" and the change
// of a card's password through it.

#include "admin/forms/passw_user_form.h"
#include "support/scripted_prompts.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the card that the tests start from, with its login, old password, expiry date and minimum
// length; a test changes a field only where its case needs it. Each test makes the form on the
// stack, puts text in with Type or key events, and reads the outcome from Confirmed, the form's
// visibility and Collect. Where a message box is expected, its answer is queued before the click,
// because the box opens while the click is still being handled.
TPasswUserArgs Args()
{
    TPasswUserArgs args;
    args.Login = QStringLiteral("IVANOV");
    args.OldPassword = QStringLiteral("старый");
    args.ExpDate = EncodeDate(2030, 5, 6);
    args.MinLength = 5;
    return args;
}

// The test library types only Latin keys; Cyrillic goes in as the edit's text.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // setText replaces what the edit held, so a test can fill the same edit again without clearing
    // it.
    edit->setText(text);
}

}  // namespace

TEST(PasswUserForm, TextsAndControls)
{
    TFPasswUser form(Args());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Пароль пользователя"));
    EXPECT_EQ(form.Euser->text(), QStringLiteral("IVANOV"));
    EXPECT_TRUE(form.Euser->isReadOnly());
    EXPECT_FALSE(form.Epassw->isVisible());
    EXPECT_EQ(form.Enewpassw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Enewpassw->maxLength(), 15);
    EXPECT_EQ(form.Eoknewpassw->maxLength(), 15);
    EXPECT_FALSE(form.deExpDate->isEnabled());
    EXPECT_EQ(form.deExpDate->date(), QDate(2030, 5, 6));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Применить"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Отмена"));
    // The form must be shown by now, since isVisible is false for children of a hidden window. The
    // list is compared in order, so the order of the labels counts too.
    QStringList labels;
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->isVisible()) labels << l->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Пользователь :"), QStringLiteral("Новый пароль :"),
                                   QStringLiteral("Подтверждение пароля :"), QStringLiteral("Срок действия пароля :")}));
    // Sixteen characters do not go in.
    QTest::keyClicks(form.Enewpassw, QStringLiteral("0123456789abcdefXYZ"));
    // Nineteen keys are sent and the first fifteen stay, "0123456789abcde".
    EXPECT_EQ(form.Enewpassw->text().size(), 15);
    const QString path = QDir::current().filePath(QStringLiteral("passw_user_form.png"));
    ASSERT_TRUE(form.grab().save(path));
}

TEST(PasswUserForm, ApplyRefusesAndStaysOpenUntilTheChecksPass)
{
    ScriptedPrompts prompts;
    TPasswUserArgs args = Args();
    args.ExpDateEnabled = true;
    TFPasswUser form(args);
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(form.deExpDate->isEnabled());

    // Six characters pass the minimum of five and both edits agree, so being equal to the old
    // password is the only ground for refusal.
    prompts.Answer(mrOk, QStringLiteral("Новый пароль идентичен старому"));
    Type(form.Enewpassw, QStringLiteral("старый"));
    Type(form.Eoknewpassw, QStringLiteral("старый"));
    form.BitBtn1->click();
    EXPECT_TRUE(form.isVisible());

    // Three characters, again the same in both edits: only the length can be refused.
    prompts.Answer(mrOk, QStringLiteral("Пароль должен быть не менее 5 символов"));
    Type(form.Enewpassw, QStringLiteral("abc"));
    Type(form.Eoknewpassw, QStringLiteral("abc"));
    form.BitBtn1->click();
    EXPECT_TRUE(form.isVisible());

    // Both texts are new and seven characters long, which leaves the mismatch as the only failure.
    prompts.Answer(mrOk, QStringLiteral("Новый пароль и его подтверждение не совпадают !!!"));
    Type(form.Enewpassw, QStringLiteral("новый-1"));
    Type(form.Eoknewpassw, QStringLiteral("новый-2"));
    form.BitBtn1->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Confirmed());

    // By keyboard: the confirmation, a later date, Enter.
    Type(form.Eoknewpassw, QStringLiteral("новый-1"));
    form.deExpDate->setDate(QDate(2031, 1, 1));
    // Enewpassw still holds "новый-1" from the refused attempt, so correcting the confirmation is
    // enough for Enter to apply.
    QTest::keyClick(form.Eoknewpassw, Qt::Key_Return);
    EXPECT_TRUE(form.Confirmed());
    EXPECT_FALSE(form.isVisible());
    TPasswUserArgs out;
    form.Collect(out);
    EXPECT_EQ(out.NewPassword, QStringLiteral("новый-1"));
    EXPECT_EQ(ToQDate(out.NewExpDate), QDate(2031, 1, 1));
    EXPECT_TRUE(prompts.AllAnswered());
    // Three refusals make three boxes, so the successful Enter showed none. The assertion also
    // guards the index 2 below.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[2].caption, QStringLiteral("Ошибка ввода!"));
    // No box ever shows a password.
    for (const auto& s : prompts.shown()) EXPECT_FALSE(s.text.contains(QStringLiteral("новый")));
}

TEST(PasswUserForm, EscapeCancels)
{
    TFPasswUser form(Args());
    form.show();
    Type(form.Enewpassw, QStringLiteral("новый-1"));
    // A new password is already typed, which shows that Escape leaves the form unconfirmed
    // whatever the edits hold.
    QTest::keyClick(form.Enewpassw, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Confirmed());
}

// A card without an expiry date (the zero date) shows an empty field and keeps no expiry.
TEST(PasswUserForm, NoExpiryShowsEmptyAndStaysZero)
{
    TPasswUserArgs args = Args();
    args.ExpDate = TDateTime();
    TFPasswUser form(args);
    form.show();
    // Trimmed, so that a field showing only blanks counts as empty.
    EXPECT_EQ(form.deExpDate->text().trimmed(), QString());
    TPasswUserArgs out;
    form.Collect(out);
    EXPECT_EQ(out.NewExpDate.Val, 0.0);
}
