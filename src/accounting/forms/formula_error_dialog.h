#pragma once
// The dialog "Ошибка" of a typical-operation formula that failed: the row, the error's message
// in red, the formula with the caret at the error, "Закрыть" to go on with a total of 0 and
// "Прервать" to end the calculation.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormulaErrorDialog : public QDialog {
    Q_OBJECT
public:
    TFormulaErrorDialog(int row, const QString& message, const QString& formula, int position, QWidget* parent = nullptr);
    // mrCancel for "Закрыть" (and Escape), mrAbort for "Прервать".
    int Run();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* FEdit = nullptr;
    int FPosition = -1;
    int FResult = 0;
};

// Makes the dialog the one the typical-operation calculation shows.
void InstallFormulaErrorDialog();
