// The password input of the window prompts: masked, with the program's button captions,
// and the typed text handed back only through the answer.

#include "common/forms/qt_prompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// InputPassword blocks until the dialog is answered, so the answer is queued first with a zero
// timer, which fires inside the dialog's own event loop. The locals captured by reference stay
// valid, since the call returns only after that.
TEST(PasswordInput, TheTypedTextIsMaskedAndReturnedOnOk)
{
    TQtPrompts prompts;
    // The prompts object is global to the program; the previous one is kept and put back at the
    // end, before the local one is destroyed.
    Prompts* previous = SetPrompts(&prompts);
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("PasswordInput"));
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        echo = edit->echoMode();
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) buttons << b->text();
        QTest::keyClicks(edit, QStringLiteral("secret1"));
        dialog->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/password_input.png"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QString value;
    EXPECT_TRUE(GetPrompts().InputPassword(QStringLiteral("TRAMIN"), QStringLiteral("Пароль"), value));
    EXPECT_EQ(value, QStringLiteral("secret1"));
    EXPECT_EQ(echo, QLineEdit::Password);
    // Sorted so that the order of the buttons in the dialog does not matter.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));

    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    // A non-empty start value shows that cancelling leaves the caller's variable untouched rather
    // than clearing it.
    QString cancelled = QStringLiteral("прежнее");
    EXPECT_FALSE(GetPrompts().InputPassword(QStringLiteral("TRAMIN"), QStringLiteral("Пароль"), cancelled));
    EXPECT_EQ(cancelled, QStringLiteral("прежнее"));
    SetPrompts(previous);
}
