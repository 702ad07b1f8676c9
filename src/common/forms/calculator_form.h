#pragma once
// The calculator of the value choices: the four operations on a display line.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TCalculatorForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalculatorForm(double value, QWidget* parent = nullptr);

    double Value() const;
    // One key of the calculator: a digit, ".", "+", "-", "*", "/", "=", "C" or "<" (erase).
    void Press(QChar key);
    QLineEdit* Display = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Apply();
    double acc_ = 0;
    QChar pending_;
    bool fresh_ = true;  // the next digit starts a new number
    bool error_ = false;
};

// The window side of the calculator: the modal result, 1 with the result in `value`.
int ShowCalculator(double& value);
