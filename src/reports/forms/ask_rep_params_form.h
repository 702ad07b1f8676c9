#pragma once
// TfmAskRepParams: "Параметры для формирования отчета", the grid of the run-time parameters
// left to ask before a report is formed, with the choice of the spreadsheet output.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TAskRepParams;

class TfmAskRepParams : public QDialog {
    Q_OBJECT
public:
    TfmAskRepParams(TAskRepParams& params, QWidget* owner = nullptr);

    // The typed values taken from the grid, converted and applied; false at the first that
    // does not convert (after its message).
    bool ApplyValues();

    QTableWidget* sgParams;
    QLabel* lbType;
    QLabel* lbName;
    QCheckBox* chbToExcel;
    QPushButton* bnOk;
    QPushButton* bnCancel;

private:
    void TakeValues();
    void CellSelected(int row, int column);
    void OkClicked();

    TAskRepParams& params_;
};

// Shows the dialog whenever a report asks its run-time parameters.
void InstallAskRepParamsDialog();
