#pragma once
// TfrmRepPar: the small dialog of the report parameters that the movement report and the
// object list ask before they print, built at run time from one entry of the table of
// parameter sets: per row its caption, a Get edit with F7 (the date choice or the reference
// book) and the name of the chosen value. The print steps of both report kinds.

#include "fixedassets/oc_rep_par.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class TGetEdit;
class TOCRepWnd;

class TfrmRepPar : public QDialog, public TRepParAnswers {
    Q_OBJECT
public:
    explicit TfrmRepPar(QWidget* parent = nullptr);

    // The value of the edit whose name without its last four characters, in upper case, is
    // the stem.
    TMValue Answer(const QString& stem) const override;
    // 1 after "Выполнить" with every answer accepted, 2 otherwise.
    int ShowModal();
    // The F7 of every edit: the date choice for the date edits, the reference book of the
    // code edits; a failed look-up is shown and leaves the edit as it was.
    void EditF7(TGetEdit* sender);

    int Mode = 0;
    int Index = 0;
    int HelpContext = 0;
    // The server kind whose literals the condition is checked with.
    int ServerKind = 0;

    QGroupBox* GroupBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* btHelp;

private:
    void OkButtonClick();
};

// Builds the dialog of a report run.
class TRepParFactory {
public:
    // Mode 0 movement report, 1 object list; the dialog of the entry, filled, not shown. An
    // entry outside the table raises the internal error.
    std::unique_ptr<TfrmRepPar> CreateForm(int mode, int index, QWidget* parent = nullptr) const;
};

// The value label of an edit: named as the edit without its last four characters followed
// by "Label"; none when the name is shorter or no such label exists.
QLabel* FindValueLabel(QWidget* dialog, const QString& editName);

// The print steps of report kinds 2 and 3.
void PrintMovement(TOCRepWnd& window);
void PrintObjectList(TOCRepWnd& window);
// Installs both in the report window and reads the table of parameter sets, telling of a
// damaged one at once.
void InstallOCRepParSteps();
