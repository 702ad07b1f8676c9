#pragma once
// "Описание схем настроек импорта из Excel": the import schemes of SCHEME.DAT, listed by alias,
// description and table, made new (empty or from the selected one), edited, deleted and
// run. The window owns the working scheme, on which every import window works; the scheme
// editor and the run are reached through TSchemeEditorSeam until they are built.

#include "modules/excel_import/scheme_store.h"

#include <QDialog>

#include <memory>

class QHeaderView;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TListScheme;

// What the list hands to the scheme editor: its preparation and modal run (true when it
// closed with OK, the scheme saved), and a run of the working scheme.
class TSchemeEditorSeam {
public:
    virtual ~TSchemeEditorSeam() = default;
    // The default tells the user the editor is later work and answers false.
    virtual bool EditWorkScheme(TListScheme& list);
    virtual void RunWorkScheme(TListScheme& list);
};
TSchemeEditorSeam& SchemeEditor();
// Installs `editor` (not owned); nullptr restores the default. Returns the one replaced.
TSchemeEditorSeam* SetSchemeEditor(TSchemeEditorSeam* editor);

class TListScheme : public QDialog {
    Q_OBJECT
public:
    explicit TListScheme(QWidget* parent = nullptr);
    ~TListScheme() override;

    TCBExt& WorkScheme() { return *WorkScheme_; }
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

    std::unique_ptr<TCBExt> WorkScheme_;
    QString SchemeFilePath_;
    QString SortKey_;
    int ImportMode_ = 0;
    bool shown_ = false;
};

// The main window's two commands and their forms with a period of the caller's.
void ExcelImportSchemes();
void ExcelImportRun();
void ExcelImportSchemesForPeriod(const QString& period);
void ExcelImportRunForPeriod(const QString& period);
void ShowSchemeList();
void ShowSchemeTree();
