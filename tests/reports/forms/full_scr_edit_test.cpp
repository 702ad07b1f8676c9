// The dialog "Текст" on the offscreen platform: it takes typed Cyrillic text, answers "ОК" and
// "Отмена" by their results, and scrolls long lines instead of wrapping them.

#include "reports/forms/full_scr_edit.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sends one key event per QChar, with the character carried as the event's text and no real key
// code, so Cyrillic letters arrive as they are. The memo must accept input from the text alone.
void TypeText(QWidget* target, const QString& text)
{
    for (QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST(FullScrEdit, TypedTextStaysInTheMemoAndTheButtonsAnswer)
{
    struct Case {
        const char* button;
        int result;
    } cases[] = {{"bnOk", QDialog::Accepted}, {"bnCancel", QDialog::Rejected}};
    for (const Case& c : cases) {
        TfmFullScrEdit form;
        EXPECT_EQ(form.windowTitle(), "Текст");
        EXPECT_EQ(form.bnOk->text(), "ОК");
        EXPECT_EQ(form.bnCancel->text(), "Отмена");
        // The 300 letters have no space between them, so the line is far wider than the memo. The
        // horizontal scroll bar gets a range above 0 only while the memo does not wrap.
        form.Memo1->setPlainText(QStringLiteral("Заголовок «НАЗВАНИЕ_ОТЧЕТА»\n") + QString(300, u'ж'));
        bool ran = false;
        // Queued before exec(), which blocks: the lambda runs inside the dialog's own event loop,
        // and its last click ends that loop.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            ran = true;
            EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
            form.Memo1->moveCursor(QTextCursor::End);
            TypeText(form.Memo1, QStringLiteral(" Итог"));
            EXPECT_GT(form.Memo1->horizontalScrollBar()->maximum(), 0);
            const QString dir = QDir::temp().filePath("tramin-shots");
            QDir().mkpath(dir);
            form.grab().save(dir + "/full_scr_edit.png");
            QTest::mouseClick(form.findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        EXPECT_EQ(form.exec(), c.result) << c.button;
        EXPECT_TRUE(ran);
        // Checked after both buttons: even a rejected dialog keeps the typed text in its memo.
        EXPECT_TRUE(form.Memo1->toPlainText().endsWith(" Итог"));
    }
}

}  // namespace
