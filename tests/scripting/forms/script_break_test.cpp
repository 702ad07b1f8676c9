// Ctrl+Break pressed while a procedure runs ends the run with its message.

#include "platform/base/exception.h"
#include "scripting/bp_prg.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ScriptBreak, CtrlBreakStopsTheRunningProcedure)
{
    ScriptedPrompts prompts;
    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    window.show();
    int pumps = 0;
    prompts.onProcessMessages = [&] {
        if (++pumps == 3) QTest::keyClick(&window, Qt::Key_Pause, Qt::ControlModifier);
    };
    BPPrg prg(QStringLiteral("x = 0\nWhile 1 < 2\nx = x + 1\nWend"), nullptr, nullptr);
    prg.RaiseErrors = true;
    try {
        prg.Run();
        ADD_FAILURE() << "the endless loop ended by itself";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ошибка в строке 2:\nВыполнение программы прервано пользователем"));
    }
    // Other keys do nothing.
    prompts.onProcessMessages = [&] { QTest::keyClick(&window, Qt::Key_Pause); };
    BPPrg other(QStringLiteral("x = 1\nReturn x"), nullptr, nullptr);
    EXPECT_EQ(other.Run(), 0);
    EXPECT_EQ(other.Result, QStringLiteral("1"));
}

}  // namespace
