// The protocol view's options on the protocol window, offscreen: the date line, the
// fixed-pitch font and its key, the font height, the buttons, and the OK answer.

#include "common/forms/protocol_forms.h"
#include "common/forms/qt_prompts.h"
#include "common/protocol_view.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `look` on the protocol window once it is up, then closes it by `close`.
bool ExecuteAndLook(const TProtocolView& view, quint16 flags, int width,
                    const std::function<void(TCashBookProtocolDlg&)>& look, bool ok)
{
    // Execute blocks until the window closes, so the inspection runs from a timer inside it. If no
    // protocol window is active then, seen stays false and the check after the call reports it.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<TCashBookProtocolDlg*>(QApplication::activeModalWidget());
        if (!window) return;
        seen = true;
        look(*window);
        // Accepting makes Execute return true, Esc makes it return false. An ASSERT that fails
        // inside look leaves only that function, so the window is still closed here.
        if (ok) window->accept();
        else QTest::keyClick(window, Qt::Key_Escape);
    });
    const bool result = view.Execute(flags, width);
    EXPECT_TRUE(seen);
    return result;
}

}  // namespace

// A positive width sets the window's width in pixels, 0 leaves it to the window, and a negative
// one is a font height that becomes part of the font key. The flag bits add up and are checked one
// by one below.
TEST(ProtocolView, FlagsAndWidthLayTheWindowOut)
{
    TQtPrompts qt;
    Prompts* previous = SetPrompts(&qt);
    const QStringList lines{QStringLiteral("Первая строка"), QStringLiteral("Вторая строка")};
    TProtocolView view(lines, QStringLiteral("Протокол проверки"));
    view.DateText = QStringLiteral("01.12.2026");

    // 0x1 turns the date line on, and true closes the window as accepted.
    EXPECT_TRUE(ExecuteAndLook(view, 0x1, 0, [](TCashBookProtocolDlg& w) {
        EXPECT_TRUE(w.Date->isVisible());
        EXPECT_TRUE(w.Date->text().endsWith(QStringLiteral("01.12.2026")));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Протокол проверки"));
        EXPECT_EQ(w.Protocol->toPlainText(), QStringLiteral("Первая строка\nВторая строка"));
        w.grab().save(QDir::current().filePath(QStringLiteral("protocol_view.png")));
    }, true));
    // Without 0x1 the upper panel is hidden, and the width of 700 is taken as given.
    EXPECT_FALSE(ExecuteAndLook(view, 0, 700, [](TCashBookProtocolDlg& w) {
        EXPECT_FALSE(w.pUp->isVisible());
        EXPECT_EQ(w.width(), 700);
    }, false));
    // 0x10 switches to fixed-pitch fonts with their own key and caption. The height 12 is appended
    // without its sign, so the key is COURIER_FONT12.
    ExecuteAndLook(view, 0x10, -12, [](TCashBookProtocolDlg& w) {
        EXPECT_EQ(w.FontKey, QStringLiteral("COURIER_FONT12"));
        EXPECT_TRUE(w.FixedPitchOnly);
        EXPECT_EQ(w.FontCaption, QStringLiteral("Шрифт, заменяющий Courier New"));
    }, false);
    // The same height without 0x10 is appended to the usual key, so each height and kind of font
    // is remembered apart.
    ExecuteAndLook(view, 0, -12, [](TCashBookProtocolDlg& w) { EXPECT_EQ(w.FontKey, QStringLiteral("PROT_FONT12")); }, false);
    ExecuteAndLook(view, 0x100, 0, [](TCashBookProtocolDlg& w) {
        EXPECT_TRUE(w.PrintBtn->isVisible());
        EXPECT_FALSE(w.CancelBtn->isVisible());
    }, false);
    // Adding 0x1000 to 0x100 hides the accepting button as well, and the window is then left with
    // Esc.
    ExecuteAndLook(view, 0x100 | 0x1000, 0, [](TCashBookProtocolDlg& w) {
        EXPECT_FALSE(w.PrintBtn->isVisible());
        EXPECT_FALSE(w.CancelBtn->isVisible());
    }, false);
    SetPrompts(previous);
}

// A protocol's lines are read whole: the window widens for its longest line, never past the
// screen, and a width the caller gives is kept.
TEST(ProtocolView, TheWindowIsAsWideAsItsLongestLine)
{
    TQtPrompts qt;
    Prompts* previous = SetPrompts(&qt);
    const QString line = QStringLiteral("Карточка 10245: амортизация за декабрь 2026 года 12 345,67, износ 1 234 567,89");
    // The single line should fit the screen, while eight copies of it should not, so both the
    // widening and its limit are tried.
    for (const QString& longest : {line, line.repeated(8)}) {
        const QStringList lines{QStringLiteral("Протокол расчета амортизации"), longest};
        TProtocolView view(lines, QStringLiteral("Протокол"));
        ExecuteAndLook(view, 0, 0, [&](TCashBookProtocolDlg& w) {
            const QRect screen = w.screen()->availableGeometry();
            const int need = w.Protocol->fontMetrics().horizontalAdvance(longest);
            EXPECT_LE(w.width(), screen.width());
            EXPECT_TRUE(screen.contains(w.geometry())) << w.geometry().x() << "," << w.geometry().width();
            // Checks the test's own premise: with a margin of 60 pixels, only the single line
            // fits. On a screen where both fitted, or neither did, the checks around it would lose
            // their meaning.
            ASSERT_EQ(need + 60 < screen.width(), longest == line);
            if (longest == line) {
                // The viewport is measured instead of the window, since frames and scroll bars
                // take part of the window's width.
                EXPECT_GE(w.Protocol->viewport()->width(), need);
                QApplication::processEvents();
                EXPECT_EQ(w.Protocol->horizontalScrollBar()->maximum(), 0) << w.Protocol->viewport()->width() << " " << need;
                // The range of the scroll bar is already zero, but the bar itself may be hidden a
                // little later, so up to a second is allowed for it.
                EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Protocol->horizontalScrollBar()->isVisible(); }, 1000));
                w.grab().save(QDir::current().filePath(QStringLiteral("protocol_wide.png")));
            }
        }, false);
    }
    const QStringList one{line};
    TProtocolView view(one, QStringLiteral("Протокол"));
    // The line needs far more than 300 pixels, yet the caller's width wins over the widening.
    ExecuteAndLook(view, 0, 300, [](TCashBookProtocolDlg& w) { EXPECT_EQ(w.width(), 300); }, false);
    SetPrompts(previous);
}
