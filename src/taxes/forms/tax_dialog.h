#pragma once
// The dialog "Расчет налогов": the scheme, the variant of percents (main, reverse, no tax)
// and the main percents of one calculation, worked on the engine's own state.
#include <QDialog>
#include <QFrame>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TNalog;

// One row: the tax's name, its main and reverse percents and its sum.
class TNalPanel : public QFrame {
public:
    TNalPanel(QWidget* parent, int row);
    QLabel* Name;
    QLineEdit* Main;
    QLineEdit* Reverse;
    QLabel* Sum;
    int Row;
};

class TFNalogi : public QDialog {
public:
    explicit TFNalogi(TNalog& engine, QWidget* parent = nullptr);

    QComboBox* cbCxems;
    QRadioButton* rbEx1;
    QRadioButton* rbEx2;
    QRadioButton* rbEx3;
    QScrollArea* ScrollBox1;
    QLabel* lItogPr;
    QLabel* lItogPb;
    QLabel* lItogSm;
    QPushButton* bOk;
    QPushButton* bCancel;
    QPushButton* bHelp;
    const std::vector<TNalPanel*>& Rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateOk();
    void BuildRows();
    int DefaultChoice() const;
    void SetChoice(int choice);
    void RadioClicked(int choice);
    void ShowTotals();
    void ShowRowSums();
    void SchemeChosen(int index);
    bool PercentValid(TNalPanel* row, QLineEdit* edit);

    TNalog& engine_;
    std::vector<TNalPanel*> rows_;
    QWidget* rowsHost_;
    int choice_ = 1;
    bool npBack_ = true;
    bool activated_ = false;
    int shownScheme_ = -1;
};

// Installs the dialog as the engine's step of dialog mode.
void InstallTaxDialog();
