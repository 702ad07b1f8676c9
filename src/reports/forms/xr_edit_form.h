#pragma once
// TXREditForm "Описание шаблона отчета": the modal editor of one report template. It edits a
// copy owned by the window and saves by handing a copy of it to TReportMan::SaveReport;
// opening for change and every save need the administrator, others get the view-only window.

#include "reports/xr_info.h"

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
class QTabWidget;
class QWidget;
class TReportMan;
class TTblInfo;
class TTblItem;
class TXRItem;
class TXRGroupsPage;
class TXRHeaderPage;
class TXRTextsPage;

class TXREditForm : public QDialog {
    Q_OBJECT
public:
    TXREditForm(QWidget* owner, TReportMan* man, bool viewOnly);
    ~TXREditForm() override;

    // The window's own template, filled by the opener before the window is shown.
    TXRInfo Info;
    TReportMan* Man;
    bool ViewOnly;

    // When the window is loaded and not view-only: enables "Сохранить".
    void MarkChanged();
    // Takes every page into the template with its checks; with `write` saves a copy of it.
    bool CollectTemplate(bool write);
    // True when the window may close: no unsaved changes, or the question was answered.
    bool AskSaveChanges();
    bool Changed() const;
    // The field list the formulas of the window see: the table's or the query's, or null.
    const TTblInfo* FieldSource() const { return fieldSource_; }
    // The fields the columns, formulas and conditions name: the table's or the query's, or none.
    void SetFieldSource(const TTblInfo* source);
    // The field picker over `fields`: the chosen name appended to the ";"-list of the box.
    void AppendPickedField(QLineEdit* box, const TTblInfo* fields);
    // A query was chosen from `store`: a query source kept there is read again, keeping the
    // fields chosen on the header page, and the title query is looked up afresh when it is kept
    // there too.
    void QueryStoreChosen(const QString& store);

    QTabWidget* RepPage;
    QWidget* GeneralPage;
    QWidget* TextsPage;
    QWidget* HeaderPage;
    QWidget* TotalsPage;
    // "Шапка / подвал" (the TextsPage).
    TXRTextsPage* Texts;
    // "Структура заголовка" (the HeaderPage).
    TXRHeaderPage* Header = nullptr;
    // "Итоги / субитоги" (the TotalsPage).
    TXRGroupsPage* Groups;
    QWidget* ChartPage;
    QWidget* VersionPage;

    // "Общие сведения"
    QLineEdit* RepAliasEdit;
    QLineEdit* RepCaptionEdit;
    QRadioButton* TblRbtn;
    QRadioButton* QueryRbtn;
    QRadioButton* ProgramRbtn;
    QWidget* TablePanel;
    QLineEdit* TblAliasEdit;
    QPushButton* TblSelectBtn;
    QPushButton* TblDescBtn;
    QLineEdit* TblSortingEdit;
    QPushButton* SortFieldBtn;
    QWidget* QueryPanel;
    QLineEdit* QueryPathEdit;
    QLineEdit* QueryAliasEdit;
    QPushButton* QuerySelectBtn;
    QLineEdit* QueryDescEdit;
    QWidget* FormulaPanel;
    QLineEdit* DSrcFilterEdit;
    QPushButton* FilterBuilderBtn;
    QPushButton* FilterCheckBtn;
    QLineEdit* DSrcGroupEdit;
    QPushButton* GroupBuilderBtn;
    QPushButton* GroupCheckBtn;
    QGroupBox* TfBox;
    QLineEdit* TfAliasEdit;
    QPushButton* TfSelectBtn;
    QPushButton* TfClearBtn;
    QPushButton* PrtInfoBtn;

    // "Диаграмма"
    QComboBox* gcbOrdinat;
    QComboBox* gcbAbscis;
    QListWidget* ListSeries;
    QPushButton* AddSeriesBtn;
    QPushButton* DeleteSeriesBtn;
    QPushButton* ClearSeriesBtn;
    QLineEdit* geCaption;
    QLineEdit* geBottom;
    QLineEdit* geLeft;
    QLineEdit* geRight;

    // "Версия"
    QLineEdit* edVerBeg;
    QLineEdit* edVerEnd;
    QPlainTextEdit* meOpis;

    QPushButton* TestBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* SaveBtn;
    QPushButton* HelpBtn;

    // Esc and the close box go the way of "Отменить".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildGeneralPage();
    void BuildChartPage();
    void BuildVersionPage();
    void LoadTemplate();
    void ShowDataSource();
    void LoadTableInfo();
    void LoadQueryInfo();
    void SwitchSourceKind(int kind);
    void StoreSourceTexts();
    void StoreGeneral();
    bool CheckAlias();
    void ChooseTable();
    void ChooseQuery();
    void QueryPathEdited();
    void ChooseTableForm();
    void EditPrintSettings();
    void EditFilter(QLineEdit* box, int resultType);
    void CheckFilter(QLineEdit* box, int resultType);
    void MakeViewOnly();
    void TestClick();
    void OkClick();
    void SaveClick();
    void HelpClick();
    void FillChartColumns();
    void Watch(QLineEdit* edit);

    bool loaded_ = false;
    bool shown_ = false;
    int lastPage_ = 0;
    bool tableLoaded_ = false;
    bool queryLoaded_ = false;
    TTblItem* tblItem_ = nullptr;
    std::unique_ptr<TTblInfo> tableInfo_;
    std::unique_ptr<TTblInfo> queryInfo_;
    const TTblInfo* fieldSource_ = nullptr;
    std::unique_ptr<class TXReport> testReport_;
};

// The field list of a query description: the alias without its group, the description's text
// and one field per query field.
void QueryFieldsToTableInfo(const class TQueryInfo& query, const QString& alias, TTblInfo& info);
// A table without owner with the fields of the query, for the formulas that name them.
std::unique_ptr<class TXTable> QueryFieldsTable(const class TQueryInfo& query, const QString& alias);
// Whether two query store names mean the same store, a blank one and "queries.dat" the main one.
bool SameQueryStore(const QString& a, const QString& b);

// The table-form box's text for an alias: the alias with the entry's title, "???" when unknown.
QString TfBoxText(const QString& alias);
// Whether the logged-on user may change templates.
bool ReportEditorIsAdministrator();

// The editor over the manager's entry (null or a blank new entry: a new template), on a copy
// of `source` when given; true when it closed with OK.
bool EditReportTemplate(TReportMan& man, TXRItem* item, bool viewOnly, const TXRInfo* source);
// The editor behind TReportMan::EditReport.
void InstallReportEditor();
