#pragma once
// "Описание схем настроек импорта из Excel": the import schemes of SCHEME.DAT, listed by alias,
// description and table, made new (empty or from the selected one), edited, deleted and
// run. The window owns the working scheme, on which every import window works; the scheme
// editor and the run are reached through TSchemeEditorSteps.

#include "modules/excel_import/scheme_store.h"

#include <QDialog>

#include <functional>
#include <memory>

class QHeaderView;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TExcelForm;
class TExcelTable;
class TListScheme;

// What the list hands to the scheme editor and its run, filled by their work: the editor's
// preparation and modal run on the working scheme (true when it closed with OK, the scheme
// saved), and the run of the working scheme. While a step is empty the list says the editor
// is not available yet.
struct TSchemeEditorSteps {
    std::function<bool(TListScheme& list)> EditWorkScheme;
    std::function<void(TListScheme& list)> RunWorkScheme;
};
TSchemeEditorSteps& SchemeEditorSteps();

class TListScheme : public QDialog {
    Q_OBJECT
public:
    explicit TListScheme(QWidget* parent = nullptr);
    ~TListScheme() override;

    TCBExt& WorkScheme() { return *WorkScheme_; }
    // The workbook window of the all-versions mode, made at its first use and kept while the
    // list lives.
    TExcelForm& ExcelForm();
    // The worksheet area window of the Excel 4.0 mode, made at its first use.
    TExcelTable& ExcelTable();
    const QString& SchemeFilePath() const { return SchemeFilePath_; }
    int ImportMode() const { return ImportMode_; }
    const QString& SortKey() const { return SortKey_; }
    // The rows as shown: alias, description, table.
    int RowCount() const;
    TSchemeInfo Row(int row) const;
    int CurrentRow() const;
    // The row of that alias is made the current one, as a click on it does.
    void SelectRow(int row);
    // A new row's alias once the editor saved it.
    void SetRowAlias(int row, const QString& alias);
    // The editor's save: the row's scheme as saved, another row's scheme replaced by it.
    void SetRowInfo(int row, const TSchemeInfo& info);
    void RemoveRow(int row);

    // The list is read and shown (also when the window is shown).
    void ShowForm();
    void NewBtnClick();
    void NewFromBtnClick();
    void ChngBtnClick();
    void DelBtnClick();
    void GoSchemeBtnClick();
    void pmSortedAsSchemeAliasClick();
    void pmSortedAsTableAliasClick();
    void HelpBtnClick();
    void ExitBtnClick();

    QHeaderView* Header;
    QListWidget* TblList;
    QLabel* NumItemsLabel;
    QPushButton* NewBtn;
    QPushButton* DelBtn;
    QPushButton* ChngBtn;
    QPushButton* NewFromBtn;
    QPushButton* GoSchemeBtn;
    QPushButton* HelpBtn;
    QPushButton* ExitBtn;
    QLabel* ExcelVerType;
    QMenu* PopupMenu1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tree of the schemes by table reads and sorts the rows of a list it never shows.
    friend class TUserListScheme;
    void LoadSchemes();
    TSchemeInfo ReadInfo(const QString& name) const;
    void SavedRow(int row);
    void AddRow(const TSchemeInfo& info);
    void EnableSchemeButtons(bool on);
    void CopySelectedToWorking();
    void ShowImportMode(int mode);
    void ShowEffectiveMode();
    int AskImportMode();
    void SortList();
    void SortBy(const QString& key);
    void RefreshCount();
    void TblListClick();
    // The new row of a new scheme goes again when the editor did not save it.
    void DropUnsavedRow(int row);
    bool EditWorkScheme();

    std::unique_ptr<TCBExt> WorkScheme_;
    TExcelForm* ExcelForm_ = nullptr;
    TExcelTable* ExcelTable_ = nullptr;
    QString SchemeFilePath_;
    QString SortKey_;
    int ImportMode_ = 0;
    bool shown_ = false;
};

// A list of schemes drawn as the scheme list draws its rows: each row's alias, description and
// table under the header's sections.
void UseSchemeRows(QListWidget* list, QHeaderView* header);
void AddSchemeRow(QListWidget* list, const TSchemeInfo& info);

// The main window's two commands and their forms with a period of the caller's.
void ExcelImportSchemes();
void ExcelImportRun();
void ExcelImportSchemesForPeriod(const QString& period);
void ExcelImportRunForPeriod(const QString& period);
void ShowSchemeList();
void ShowSchemeTree();
