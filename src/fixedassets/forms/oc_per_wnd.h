#pragma once
// The revaluation window: the period, its row of the reference of revaluation dates OC_POCH
// (date, ordering document, movement operation) and the period's status; its table button
// opens the coefficient form OC_POCK (mode 0) or the result form OC_POCR (mode 1).

#include "common/mdate.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TGetEdit;

class TOCPerWnd : public QDialog {
    Q_OBJECT
public:
    explicit TOCPerWnd(int mode, QWidget* parent = nullptr);

    // "yyyymm" of the month and year shown.
    QString WindowPeriod() const;
    // The period's row into the fields (a missing row clears them and enables "Записать").
    void LoadFromTable(bool locate);
    // The fields into the period's row (added when missing); false with the error shown.
    bool SaveToTable();
    // The row of the period checked for the mode; the context filled for the result mode.
    bool CheckRevalPeriodRow(const QString& period, int mode);
    void LabelOut();
    void FormShow();

    QComboBox* edMonth = nullptr;
    QSpinBox* edYear = nullptr;
    TGetEdit* edDate = nullptr;
    TGetEdit* edDocTyp = nullptr;
    TGetEdit* edDocNom = nullptr;
    TGetEdit* edDocDate = nullptr;
    TGetEdit* edOper = nullptr;
    QLabel* lbOper = nullptr;
    QPushButton* CountBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* LoadBtn = nullptr;
    QPushButton* DelBtn = nullptr;
    QGroupBox* LabelBox = nullptr;
    QLabel* edKTable = nullptr;
    QLabel* edRTable = nullptr;
    QLabel* edRTrans = nullptr;
    // The designed heights of the window and of the status box.
    int DesignedHeight = 0;
    int DesignedBoxHeight = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LayoutButtons();
    void CountBtnClick();
    void DelBtnClick();
    void LoadBtnClick();
    void CallLookUp(TGetEdit* edit);
    void Changed();
    bool FillDocument(const QString& number);
    int RowCount() const;

    int mode_ = 0;
    int idDoc_ = 0;
    int flags_[3] = {0, 0, 0};
    bool shown_ = false;
    bool loading_ = false;
};

// The command "Коэффициенты переоценки ОС" (mode 0) or "Результаты переоценки ОС" (mode 1): an
// open form of the table comes forward; otherwise the window, then the table form.
void ShowRevaluationTables(int mode);
// Registers the command with the module's dispatcher.
void InstallOCRevaluationWindow();
