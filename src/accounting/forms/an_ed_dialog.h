#pragma once
// TfoAnEd: "Правка аналитики", the dialog in which the user repairs the analytic breakdown of
// one side of one posting found by the reconciliation: the posting's sums, the breakdown rows
// in the table form G_X_ANCD1 with the code columns titled by the account's kinds, the
// auto-fill from the posting, and the close check that updates the result row.

#include "accounting/gx_class.h"
#include "platform/base/currency.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class TDataSet;
class TTfCtl;

class TfoAnEd : public QDialog {
    Q_OBJECT
public:
    TfoAnEd(bool debit, qint32 nom, const TPlanInfo& account, TDataSet& results, QWidget* parent = nullptr);
    ~TfoAnEd() override;

    QLabel* TopLabel = nullptr;
    QLabel* laSum = nullptr;
    QLabel* laSumv = nullptr;
    TTfCtl* tfct = nullptr;
    QPushButton* gbDbtAuto = nullptr;
    QPushButton* bClose = nullptr;

    // "Заполнить аналитику".
    void gbAutoClick();
    // The close check: whether the dialog may close; the result row updated when it may.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormShow();
    QString Kind(int level) const;

    bool debit_;
    qint32 nom_;
    QString kinds_[5];
    TDataSet& results_;
    Currency sum_, sumV_;
    bool shown_ = false;
    bool closing_ = false;
};

// Called with each editor before it is shown (tests drive it).
extern std::function<void(TfoAnEd&)> OnAnEdOpened;
