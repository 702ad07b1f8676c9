#include "fixedassets/forms/main_form.h"

#include "common/app_exception.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainForm"));
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    setWindowTitle(QStringLiteral("ТРАМИН - ") + ApplicationTitle());
    resize(1024, 720);
    SetMainWindow(this);
}

TMainForm::~TMainForm()
{
    if (&MainWindow() == this)
        SetMainWindow(nullptr);
}

QMenuBar* TMainForm::MainMenuBar() { return menuBar(); }
