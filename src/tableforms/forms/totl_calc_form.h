#pragma once
// TTotlCalcForm: the window "Быстрый подсчет итогов" over a table form's table: the choice of
// the filter the totals are computed with, the computation and the list of the results,
// which can be saved to a text file, printed and shown in a chosen font.

#include <QDialog>
#include <QStringList>

class QFontMetrics;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class TTotals;
class TXTable;

class TTotlCalcForm : public QDialog {
    Q_OBJECT
public:
    TTotlCalcForm(TXTable& table, const QString& store, const QString& settingsPath, QWidget* parent = nullptr);

    // The results as printed: the widths measured in the metrics of the list's font.
    QStringList PrintLines(const QFontMetrics& metrics) const;
    TTotals& Current() const;

    QRadioButton* rbtnNoFlt;
    QRadioButton* rbtnCurFlt;
    QRadioButton* rbtnAltFlt;
    QPushButton* AltFltBtn;
    QListWidget* ResultList;
    QPushButton* CalcBtn;
    QToolButton* SaveBtn;
    QToolButton* PrnBtn;
    QToolButton* bnFont;
    QPushButton* HelpBtn;
    QPushButton* CloseBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnShowEvent();
    void rbtnNoFltClick();
    void rbtnCurFltClick();
    void rbtnAltFltClick();
    void AltFltBtnClick();
    void DoCalcClick();
    void SaveBtnClick();
    void PrnBtnClick();
    void bnFontClick();
    void FillList();
    void SelectMode(int mode);
    bool AltFilterSet() const;

    TXTable& table_;
    QString store_;
    QString path_;
};

// Registers the window as the table layer's quick-totals window.
void InstallTotalsWindow();
