#pragma once
// The dialog "Сальдовые остатки на <date>": the balances and turnovers of a journal line's two
// accounts around its date and, when an account has analytics, those of the line's analytic
// codes; it only closes. CalcSalRemainders counts the figures and shows it from the journal's
// button SAL_CNT.

#include "accounting/sal_remainders.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TDataSet;

class TFSalCnt : public QDialog {
    Q_OBJECT
public:
    explicit TFSalCnt(const TSalRemainders& figures, QWidget* parent = nullptr);

    // "#,##0.00" with the program's thousand separator.
    static QString Figure(Currency value);

private:
    QLabel* Add(QWidget* box, const char* name, const QString& text, bool figure);
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* gbAnalit = nullptr;
    QPushButton* bClose = nullptr;
};

// Counts the remainders of the line and shows them modally; errors are shown.
void CalcSalRemainders(TDataSet& journal, const TMDate& date, const QString& debit, const QString& credit);
// Makes CalcSalRemainders the journal windows' SAL_CNT.
void InstallSalRemainders();
