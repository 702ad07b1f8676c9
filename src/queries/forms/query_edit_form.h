#pragma once
// "Редактирование запроса": one named query description edited on a copy (its database,
// name, description and group, SQL text or stored procedure, whether it returns rows, its
// parameters and macro parameters, its result fields and version notes). The caller's
// description and the query store change only when the user saves.

#include <QDialog>

#include "platform/base/exception.h"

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
class QSpinBox;
#include <QByteArray>
#include <QImage>
#include <QStringList>
class QTabWidget;
class QToolButton;
class QWidget;
class TDatabase;
class TFieldDesc;
class TQuery;
class TQueryInfo;
class TTfColumn;
class TTfToolItem;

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
    // "Колонки"
    QListWidget* ColumnList;
    QPushButton* NewColBtn;
    QPushButton* DelColBtn;
    QPushButton* DelAllColBtn;
    QPushButton* AddAllColBtn;
    QPushButton* btUp;
    QPushButton* btDown;
    QPushButton* TestBtn;
    QSpinBox* edFixed;
    QTabWidget* ColumnPages;  // "Описание колонки", "Вид на экране", "Связь со справочником"
    QLineEdit* edColName;
    QComboBox* cbFields;
    QWidget* pnAdd;
    QCheckBox* cbReadOnly;
    QCheckBox* cbColHide;
    QSpinBox* edWidth;
    QComboBox* cbColTitleAlign;
    QComboBox* cbColAlign;
    QPlainTextEdit* edColTitle;
    QComboBox* cbFormat;
    QComboBox* cbFormatForNull;
    QComboBox* cbFormatForNeg;
    QComboBox* cbEditFormat;
    QComboBox* cbLinkType;
    QComboBox* cbLinkForm;
    QComboBox* cbLinkField;
    QSpinBox* edGroupNo;
    // "Панель инструментов"
    QListWidget* ToolsList;
    QPushButton* NewToolBtn;
    QPushButton* DelToolBtn;
    QPushButton* UpToolBtn;
    QPushButton* DownToolBtn;
    QGroupBox* gbToolButton;  // "Кнопка"
    QSpinBox* ToolIDEdit;
    QLineEdit* ToolHintEdit;
    QCheckBox* ToolDisableChkBx;
    QToolButton* PictBtn;
    QSpinBox* PictNumGlyphsEdit;
    QPushButton* PictLoadBtn;
    QPushButton* PictCopyBtn;
    QPushButton* PictPasteBtn;
    QGroupBox* gbStdPictures;  // "Стандартные картинки"
    // "Форма"
    QCheckBox* cbShowTree;
    QWidget* pnTree;
    QSpinBox* edKeyFieldNo;
    QSpinBox* edGroupFieldNo;
    QSpinBox* edTextFieldNo;
    QLineEdit* edCaption1;
    QLineEdit* edCaption2;
    QLineEdit* edTopText;
    QLineEdit* edSeparator;
    QPlainTextEdit* edTreeSQL;
    QPushButton* BitBtn1;
    // "Версия"
    QLineEdit* edVerBeg;
    QLineEdit* edVerEnd;
    QPlainTextEdit* meOpis;
    // The buttons below the pages.
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnSave;

    // The column and toolbar state of the result window's pages.
    TTfColumn* FCurColumn = nullptr;
    bool FTitleFollowsName = true;
    QString FPictDir;
    // The picture the button shows and its BMP bytes.
    QByteArray FPictBytes;
    int FPictGlyphs = 1;

    // A logon of the editor's own connection that the user cancelled: "Вход в базу отменен".
    class LoginIsCanceled : public Exception {
    public:
        explicit LoginIsCanceled(TfrmQueryEdit* editor);
        TfrmQueryEdit* Editor;
    };
    // The editor's own connection (QUERY_WIZARD_DB) on the chosen database: the stored
    // procedures are listed and created through it, its logon asked by "Вход в базу данных".
    TDatabase& WizardDatabase();

    // The server's check of the query: false when it does not prepare (the error shown).
    bool PrepareTestQuery();
    // "Тест запроса".
    void TestQuery();
    // "&Обновить список полей": nothing unless the query returns rows and prepares.
    void RefreshFieldList();
    // Whether the chosen database has stored procedures; the query kind follows.
    void CheckStoredProcSupport(bool atOpening = false);
    void FillStoredProcList();
    // "Создать процедуру".
    void CreateStoredProc();
    // A picture dropped on the button's picture from a standard one.
    void TakeStandardPicture(const QByteArray& bmp, int glyphs);

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGeneralPage();
    void BuildSqlPage();
    void BuildFieldsPage();
    void BuildVersionPage();
    void BuildColumnsPage();
    void BuildToolBarPage();
    void BuildFormPage();
    void ConnectColumns();
    void ConnectToolBar();
    void ConnectForm();
    void FillColumnAndToolLists();
    void FillColumnFields();
    void SelectColumn();
    void ShowColumn(TTfColumn* column);
    void EnableColumnControls(bool on);
    void EnableLinkControls(bool on);
    void FillLinkFields(const QString& formEntry);
    void SetColumnTitle(const QString& text, bool store);
    TTfColumn* SelectedColumn() const;
    void NewColumn();
    void DeleteColumn();
    void DeleteAllColumns();
    void AddAllColumns();
    void MoveColumn(int step);
    TTfToolItem* SelectedTool() const;
    void ShowToolItem();
    void EnableToolControls(bool on);
    void NewTool();
    void DeleteTool();
    void MoveTool(int step);
    bool CheckToolId();
    void LoadPicture();
    void PastePicture();
    void ShowPicture(const QByteArray& bmp, int glyphs);
    void StorePictureInTool();
    void MakeTreeQuery();
    // A standard picture dragged onto the button's picture; true when the event was its.
    bool PictureDropEvent(QEvent* event);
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
    // "Обновление": the statements that change the query's rows, built and taken back.
    void EditStatements();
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
    std::unique_ptr<TQuery> qrTest;
    std::unique_ptr<TDatabase> dbDatabase;
    void DatabaseLogin(QStringList& login);
    // Whether the server said the prepared query gives rows.
    bool FTestGivesRows = false;
};

// The query editor on a description, as its three callers open it: true when it was stored;
// the caller's `info` then holds the stored description. `groups` may be null.
bool EditQueryDescription(QWidget* owner, TQueryInfo& info, const QStringList* groups, bool isNew, bool readOnly);
// The editor on the named query of the program's store (the designer's and the table
// editor's road): true when saved, `name` then the query's new reference alias.
bool EditNamedQuery(QWidget* owner, QString& name);
// Installs the editor behind the table-form designer's link button.
void InstallQueryEditor();
