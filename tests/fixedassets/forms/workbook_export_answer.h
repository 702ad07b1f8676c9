#pragma once
// The report's export dialog answered as a user answers it: while it runs, the first export
// dialog that opens gets the workbook's file typed into its name and its OK pressed.

#include "reports/forms/xl_pro_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class WorkbookExportAnswer {
public:
    explicit WorkbookExportAnswer(QString file) : file_(std::move(file))
    {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<TfrmXLPro*>(QApplication::activeModalWidget());
            if (!dialog || answered_) return;
            ++answered_;
            dialog->edFile->setFocus();
            dialog->edFile->selectAll();
            QTest::keyClicks(dialog->edFile, file_);
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
        poll_.start();
    }
    // How many export dialogs were answered.
    int Answered() const { return answered_; }

private:
    QString file_;
    QTimer poll_;
    int answered_ = 0;
};
