#pragma once
// TfmAskParamsDlg, "Параметры запроса": one row per parameter of a query or stored-procedure
// data set with its caption and saved value; keys filtered by type while typing, dates and
// logical values checked on leaving a row, and on "ОК" every row checked before any value is
// given to the data set and kept in the description.

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TAskParamsKeyFilter;
class TParams;
class TQuery;
class TQueryInfo;
class TStoredProc;

class TfmAskParamsDlg final : public QDialog {
    Q_OBJECT
public:
    TfmAskParamsDlg(TQuery& query, TQueryInfo& info, QWidget* parent = nullptr);
    TfmAskParamsDlg(TStoredProc& proc, TQueryInfo& info, QWidget* parent = nullptr);
    ~TfmAskParamsDlg() override;

    QTableWidget* Grid;
    QLabel* lbType;
    QLabel* lbName;
    QCheckBox* cbNull;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // One row: the parameter, its caption and type, and the value being edited.
    struct TParamProps {
        QString Name;
        QString Caption;
        int Type = -1;
        bool Null = false;
        QString Value;
    };
    const std::vector<TParamProps>& Rows() const { return rows_; }

    // The file dialog an image parameter's value is chosen in (a double click on its row);
    // an empty answer is a cancel. Tests replace it.
    static std::function<QString(QWidget* parent, const QString& caption)> ChooseImageFile;

private:
    TfmAskParamsDlg(TParams& params, TQueryInfo& info, QWidget* parent);
    void ShowRow(int row);
    void LeaveRow(int row);
    void Confirm();
    void ChooseImage(int row);

    TParams& params_;
    TQueryInfo& info_;
    std::vector<TParamProps> rows_;
    int edited_ = -1;
    bool filling_ = false;
    TAskParamsKeyFilter* keyFilter_ = nullptr;

    friend class TAskParamsKeyFilter;
};

// Makes the dialog the query library's parameter question.
void InstallAskParamsDialog();
