#pragma once
// "Описание схемы": one Excel import scheme described on the working scheme of the scheme
// list: its target table, alias and description, workbook and sheet, the table form of the
// result, the links of sheet columns to table fields and the fixed fills, the conversion's
// special settings. Every change goes to the working scheme at once; "Сохранить" copies it
// over the saved scheme. "&Применить схему" runs the conversion as the controls stand.

#include "modules/excel_import/import_run.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TCBExt;
class TListScheme;
class TTblInfo;

class TSchemeEdit : public QDialog {
    Q_OBJECT
public:
    explicit TSchemeEdit(TListScheme& list, QWidget* parent = nullptr);
    ~TSchemeEdit() override;

    // The pages from the working scheme; false when that failed (the error shown).
    bool Prepare();
    void SetStringsData();
    void SetExcel();

    void PageControl1Change();
    void SetComboBox1();
    void GetComboBox1DblClick();
    void SetFieldsBox();
    void FieldListClick();
    void SetConnectBtnClick();
    void DelConnectBtnClick();
    void FieldFillBtnClick();
    void NotEmptyCheckBoxClick();
    void SetConnectAllClick();
    void LinkAutomatically();
    void SetLinksEstablished(bool on);
    void SetAliasNameBtnClick();
    // The table chosen (as the chooser gives it): another table drops every link and fill.
    void ChooseTable(const QString& alias, const QString& description, bool dbase);
    void SetTFNameBtnClick();
    void ViewBtnClick();
    void ExcelDefBtnClick();
    void SaveBtnClick();
    // The first row of the list whose alias has the same first five characters; -1 when none.
    int FindScheme(const QString& alias) const;
    bool ValidAlias(const QString& alias);
    void OkBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void GoSchemeBtnClick();
    const TImportOutcome& LastRun() const { return lastRun_; }
    bool LinksEstablished() const { return links_; }
    const QString& OpenedAlias() const { return openedAlias_; }

    QTabWidget* PageControl1;
    QLineEdit* TblAliasEdit;
    QLineEdit* TblDescrEdit;
    QPushButton* SetAliasNameBtn;
    QLineEdit* SchemeAliasEdit;
    QLineEdit* SchemeDescrEdit;
    QLineEdit* ExcelFileNameEdit;
    QLineEdit* ExcelPageEdit;
    QPushButton* ExcelDefBtn;
    QLineEdit* TFAliasEdit;
    QLineEdit* TFDescrEdit;
    QPushButton* SetTFNameBtn;
    QPushButton* ViewBtn;

    QComboBox* GetComboBox1;
    QTableWidget* StringGrid1;
    QLineEdit* ColumnGroupEdit;
    QListWidget* FieldList;
    QLineEdit* FldDescEdit;
    QLineEdit* FieldNameEdit;
    QLineEdit* FldAliasEdit;
    QComboBox* FldTypeCmb;
    QComboBox* FldSubTypeCmb;
    QLineEdit* FldLenEdit;
    QLineEdit* FldDecEdit;
    QRadioButton* FldAllowNullRbtn;
    QRadioButton* FldNoNullRbtn;
    QLineEdit* ConnectEdit;
    QCheckBox* NotEmptyCheckBox;
    QPushButton* SetConnectBtn;
    QPushButton* DelConnectBtn;
    QPushButton* FieldFillBtn;
    QPushButton* SetConnectAll;

    QGroupBox* GroupBox7;
    QCheckBox* ViewTableCheck;
    QCheckBox* TempTableCheck;
    QCheckBox* AutoFillTable;
    QCheckBox* AutoInc;
    QGroupBox* VerExcel;
    QRadioButton* VerExcelItems[3];

    QPushButton* SaveBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* GoSchemeBtn;
    QPushButton* HelpBtn;

private:
    TCBExt& Work();
    QString LinkPath() const;
    bool HasLink(const QString& field);
    QString LinkText(const QString& field, int number);
    void EnableSave();
    void ShowCaption();
    void TblAliasEditChange();
    void TFAliasEditChange();
    void SchemeAliasEditChange();
    void ViewTable(const TImportOutcome& run);
    void RepaintFields();

    TListScheme& list_;
    std::unique_ptr<TTblInfo> tblInfo_;
    QString openedAlias_;
    bool links_ = false;
    bool loading_ = false;
    TImportOutcome lastRun_;
};
