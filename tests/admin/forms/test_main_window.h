#pragma once
// A main window of the tests' own, registered while it lives.

#include "common/main_window.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

// A main window of the test's own: a menu bar, an MDI area and two empty tool panels.
class TestMainWindow final : public TMainWindowIface {
public:
    TestMainWindow()
    {
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        for (QWidget*& p : panels) {
            p = new QWidget(central);
            layout->addWidget(p);
        }
        mdi = new QMdiArea(central);
        layout->addWidget(mdi);
        window.setCentralWidget(central);
        window.resize(900, 500);
        previous = SetMainWindow(this);
    }
    ~TestMainWindow() override { SetMainWindow(previous); }

    QWidget* Window() override { return &window; }
    QMdiArea* MdiArea() override { return mdi; }
    QMenuBar* MainMenuBar() override { return window.menuBar(); }
    QWidget* ToolPanel(int index) override { return withPanels ? panels[index] : nullptr; }

    QMainWindow window;
    QMdiArea* mdi;
    QWidget* panels[2];
    bool withPanels = true;
    TMainWindowIface* previous = nullptr;
};

