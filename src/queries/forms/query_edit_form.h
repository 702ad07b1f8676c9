#pragma once
// "Редактирование запроса": one named query description edited on a copy (its database,
// name, description and group, SQL text or stored procedure, whether it returns rows, its
// parameters and macro parameters, its result fields and version notes). The caller's
// description and the query store change only when the user saves.

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
#include <QStringList>
class QTabWidget;
class QToolButton;
class QWidget;
class TFieldDesc;
class TQueryInfo;

class TfrmQueryEdit : public QDialog {
    Q_OBJECT
public:
    // `groups` (may be null) are offered in the group box; `info` is the caller's description.
    TfrmQueryEdit(QWidget* owner, bool readOnly, const QStringList* groups, TQueryInfo& info);
    ~TfrmQueryEdit() override;

    // Set by the caller before the window is shown.
    bool FIsNew = false;
    QString FOldFullName;
    bool FNewForList = false;
    // Set by a successful save.
    bool FSaved = false;

    // Opens the window's controls on the description; the constructor's caller shows it.
    void Open();
    // Stores the description; true when it was stored.
    bool SaveQuery();
    // The working copy.
    TQueryInfo& Info() { return *FInfo; }

    QTabWidget* QueryPageControl;
    // "Общие сведения"
    QComboBox* cbDBAlias;
    QLineEdit* edQueryAlias;
    QPlainTextEdit* edQueryDesc;
    QComboBox* cbGroup;
    QRadioButton* rbSimpleQuery;
    QRadioButton* rbStoredProc;
    QComboBox* cbStoredProcName;
    QRadioButton* rbReturnsRows;
    QRadioButton* rbNoRows;
    QLineEdit* TfAliasEdit;
    QToolButton* TfAliasBtn;
    // "Текст SQL"
    QPlainTextEdit* memSQLText;
    QPushButton* btnTestQuery;
    QPushButton* btnQueryParams;
    QPushButton* btnQueryMacroParams;
    QPushButton* btnCreateStoredProc;
    QPushButton* btWizard;
    QPushButton* btnUpdate;
    QGroupBox* gbLive;
    QCheckBox* cbLive;
    QCheckBox* cbCache;
    QCheckBox* cbSpr;
    // "Поля"
    QListWidget* lbFieldList;
    QLineEdit* edFieldDesc;
    QLabel* txtFieldType;
    QLineEdit* edPrecision;
    QCheckBox* cbItog;
    QWidget* pnFieldAdd;
    QCheckBox* cbNotNull;
    QLineEdit* edDefault;
    QCheckBox* cbUniq;
    QCheckBox* cbSearch;
    QPushButton* btnRefreshFields;
    // "Версия"
    QLineEdit* edVerBeg;
    QLineEdit* edVerEnd;
    QPlainTextEdit* meOpis;
    // The buttons below the pages.
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnSave;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGeneralPage();
    void BuildSqlPage();
    void BuildFieldsPage();
    void BuildVersionPage();
    void Connect();
    void LoadGeneralPage(const TQueryInfo& stored);
    void FillFieldList();
    void SetCaption();
    void UpdatePages();
    void MarkChanged();
    void SetQueryType(int type);
    void ShowField();
    void ChooseTableForm();
    void NotYet(const QString& caption);
    void Ok();
    void Save();
    bool AskSaveChanges();

    TQueryInfo& FOriginal;
    std::unique_ptr<TQueryInfo> FInfo;
    const QStringList* FGroups;
    TFieldDesc* FCurField = nullptr;
    bool FUpdating = false;
    bool FReadOnly;
    QWidget* pages_[7] = {};
};

// The query editor on a description, as its three callers open it: true when it was stored;
// the caller's `info` then holds the stored description. `groups` may be null.
bool EditQueryDescription(QWidget* owner, TQueryInfo& info, const QStringList* groups, bool isNew, bool readOnly);
// The editor on the named query of the program's store (the designer's and the table
// editor's road): true when saved, `name` then the query's new reference alias.
bool EditNamedQuery(QWidget* owner, QString& name);
// Installs the editor behind the table-form designer's link button.
void InstallQueryEditor();
