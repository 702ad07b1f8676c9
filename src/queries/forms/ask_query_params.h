#pragma once
// TfmAskQueryParams, "Параметры запроса": the values a description keeps for the parameters
// (or the macro parameters) of a query it names, each a literal of the parameter's type or a
// formula over the table's fields, with the formula constructor and the formula check; "ОК"
// refuses a value that is neither.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TQueryInfo;
class TTblInfo;

class TfmAskQueryParams final : public QDialog {
    Q_OBJECT
public:
    // `params`: the parameters, else the macro parameters; `tableFields`: formulas may name the
    // fields of `table` (null: no table).
    TfmAskQueryParams(TQueryInfo& info, const TTblInfo* table, bool params, bool tableFields,
                      QWidget* parent = nullptr);
    ~TfmAskQueryParams() override;

    QLabel* lbType;
    QLabel* lbName;
    QToolButton* WizardBtn;
    QToolButton* CheckBtn;
    QTableWidget* sgParams;
    QPushButton* bnOk;
    QPushButton* bnCancel;

    void done(int result) override;

private:
    void ShowRowInfo(int row);
    // The result kind a row's formula must give: 0 number, 1 string, 2 date, 3 logical, -1
    // unknown.
    int ExpectedKind(int row) const;
    void WizardBtnClick();
    void CheckBtnClick();
    bool FormCloseQuery();
    void CommitEdit();

    TQueryInfo& info_;
    const TTblInfo& table_;
    bool params_;
    bool tableFields_;
};

// Edits a copy of the description's parameter (or macro-parameter) values in the dialog; with
// "ОК" the copy is given back and the answer is true. Errors are shown; the answer is false.
bool EditQueryParams(TQueryInfo& info, const TTblInfo* table, bool params, bool tableFields,
                     QWidget* parent = nullptr);
