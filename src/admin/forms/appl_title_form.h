#pragma once
// "Заголовки": the administrator renames the program for the users of the menu file: the main
// window's caption text and the application's name on the task bar. Confirmed texts are
// stored in the menu file and put in place at once.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TApplTitle final : public QDialog {
    Q_OBJECT
public:
    explicit TApplTitle(QWidget* parent = nullptr);

    QLineEdit* edCaption;
    QLineEdit* edTitle;
    QPushButton* RxSBDefCaption;
    QPushButton* RxSBDefTitle;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

private:
    void FormActivate();
    void OkBtnClick();

    QString FShownCaption;
    QString FShownTitle;
};

// Shows the dialog modally (the menu editor's "Заголовки"); an error but the silent abort is
// shown.
void ShowApplTitleDialog();
