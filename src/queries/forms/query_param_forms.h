#pragma once
// The three small windows of the query editor: the parameters "Параметры запроса", the macro
// parameters "Макропараметры запроса" and the rows of a test run "Тест запроса". The first two
// change the description in memory only; the editor stores it.

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDataSource;
class TDBDataSet;
class TQueryInfo;
class TQueryParam;
class TXDBGrid;

class TfrmQueryParamsEdit : public QDialog {
public:
    // `databaseName` is the editor's database, on which a stored procedure's parameters are
    // learnt.
    TfrmQueryParamsEdit(QWidget* owner, const QString& databaseName, TQueryInfo& info);

    // Whether anything of the description was changed; read after the window closed.
    bool Modified() const { return modified_; }

    QListWidget* lbParamList;
    QLineEdit* edParamName;
    QComboBox* cbParamType;
    QLineEdit* edParamLength;
    QComboBox* cbParamKind;
    QLineEdit* edDefaultValue;
    QLineEdit* edParamDesc;
    QPushButton* btnNew;
    QPushButton* btnDelete;
    QPushButton* btnClose;

protected:
    void done(int result) override;

private:
    bool IsProcedure() const;
    void Fill();
    void ShowItem();
    void ClearControls();
    void Changed();
    void UpdateLength();
    void UpdateValue();
    void NewParam();
    void DeleteParam();
    void Reconcile();

    TQueryInfo& info_;
    QString databaseName_;
    TQueryParam* cur_ = nullptr;
    int counter_ = 0;
    bool filling_ = false;
    bool modified_ = false;
};

class TfrmMacroParamsEdit : public QDialog {
public:
    TfrmMacroParamsEdit(QWidget* owner, TQueryInfo& info);

    QListWidget* lbParamList;
    QLineEdit* edDefaultValue;
    QLineEdit* edParamDesc;
    QLineEdit* edIndexNumber;
    QPushButton* btnClose;

private:
    void ShowItem();
    void MoveCurrent();

    TQueryInfo& info_;
    int cur_ = -1;
    bool filling_ = false;
};

// The rows of an open query in the table-form grid; Escape closes it.
class TfrmTestQuery : public QDialog {
public:
    TfrmTestQuery(QWidget* owner, TDBDataSet& query);
    ~TfrmTestQuery() override;

    TXDBGrid* Grid;

private:
    std::unique_ptr<TDataSource> dsQuery_;
};
