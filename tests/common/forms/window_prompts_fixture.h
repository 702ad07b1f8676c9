#pragma once
// The window prompts installed for one test, an active main window to own the dialogs as
// the program has one, and the look-up of a shown top-level window by its object name.

#include "common/forms/qt_prompts.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

struct WindowPromptsTest : ::testing::Test {
    WindowPromptsTest() { previous = SetPrompts(&prompts); }
    ~WindowPromptsTest() override { SetPrompts(previous); }
    TQtPrompts prompts;
    Prompts* previous = nullptr;
};

struct ActiveMainWindow {
    ActiveMainWindow()
    {
        window.setWindowTitle(QStringLiteral("ТРАМИН - Основные средства"));
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QMainWindow window;
};

inline QWidget* ShownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}
