#pragma once
// The program's MDI main window.

#include "common/main_window.h"

#include <QMainWindow>

class QMdiArea;

class TMainForm : public QMainWindow, public TMainWindowIface {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* MdiArea() override { return mdi_; }
    QWidget* Window() override { return this; }
    QMenuBar* MainMenuBar() override;

private:
    QMdiArea* mdi_;
};
