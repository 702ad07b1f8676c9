#pragma once
// "Данные": the fixed fill text of a field of an import scheme, with buttons that put in the
// markers of today's date and of the accounting period.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TSetFieldData : public QDialog {
    Q_OBJECT
public:
    explicit TSetFieldData(QWidget* parent = nullptr);

    // "<ДАТА>" appended (the whole text when it was empty).
    void CurrentDateBtnClick();
    // "<ПЕРИОД>" in place of what the edit held.
    void PeriodBtnClick();

    QLabel* Label1;
    QLineEdit* FillEdit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* CurrentDateBtn;
    QPushButton* PeriodBtn;
};

// Shows the dialog on `text`; true, with `text` changed, when it closed with OK.
bool EditFillText(QString& text, QWidget* parent = nullptr);
