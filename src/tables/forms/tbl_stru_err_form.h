#pragma once
// TTblStruErrForm: the differences between a table and its description, with the choice
// to restructure the table or to give up the opening.

#include "tables/xtable_structure.h"

#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

class TTblStruErrForm : public QDialog {
public:
    explicit TTblStruErrForm(QWidget* parent = nullptr);
    // The caption, message, differences and buttons of the view.
    void Apply(const TStruErrView& view);

    QLabel* StopImage = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* MsgLabel = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* DetailList = nullptr;
    QPushButton* RestructBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the form modally for the view; true when left with "Изменить структуру таблицы".
bool ShowTblStruErrForm(const TStruErrView& view);
// Makes the form the dialog of the structure check; the program calls it at start-up.
void InstallTblStruErrForm();
