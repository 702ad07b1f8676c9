#pragma once
// TTfEditForm "Табличная форма": the designer in which an administrator edits one table-form
// description page by page on a working copy and writes it back through the manager. The
// general and version pages are built here (tf_edit_general.cpp) with the choosers they share
// with the other pages (tf_edit_choosers.cpp); the other pages plug in through
// TTfEditPageSteps and stay disabled until their steps are installed.

#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TTblField;
class TTfColumn;
class TTblItem;
class TTfMan;
class TTfEditForm;

// The pages that later work builds: each is built into its sheet when the window is made,
// shown from the working description, checked before it is left or saved (true: passes) and
// written back; a page without its steps shows its controls disabled.
struct TTfEditPageSteps {
    // "Колонки": the column list and editor; CheckColumn the column being edited.
    std::function<void(TTfEditForm&, QWidget* sheet)> BuildColumns;
    std::function<void(TTfEditForm&)> ShowColumns;
    std::function<bool(TTfEditForm&)> CheckColumn;
    // "Связь со справочником": the link sub-page written into the column being written back.
    std::function<void(TTfEditForm&, TTfColumn&)> StoreLinkSettings;
    // "Фильтр/поиск", "Сортировки" and "Итоги"; CheckOrder the sort order being edited.
    std::function<void(TTfEditForm&, QWidget* conds, QWidget* orders, QWidget* totals)> BuildCondsOrdersTotals;
    std::function<void(TTfEditForm&)> ShowCondsOrdersTotals;
    std::function<bool(TTfEditForm&)> CheckOrder;
    // "Инструменты": the toolbar and the events; AcceptToolItem checks and writes back the
    // current tool item.
    std::function<void(TTfEditForm&, QWidget* sheet)> BuildTools;
    std::function<void(TTfEditForm&)> ShowTools;
    std::function<bool(TTfEditForm&)> AcceptToolItem;
    // "Дерево групп": the texts the tree checks test, and the page written back.
    std::function<void(TTfEditForm&, QWidget* sheet)> BuildTree;
    std::function<void(TTfEditForm&)> ShowTree;
    std::function<TTfTreeTexts(TTfEditForm&)> TreeTexts;
    std::function<void(TTfEditForm&, const TTfTreeTexts&)> StoreTree;
    // The controls of those pages that read-only mode disables.
    std::function<void(TTfEditForm&)> SetReadOnly;
};
TTfEditPageSteps& TfEditPageSteps();

class TTfEditForm : public QDialog {
    Q_OBJECT
public:
    TTfEditForm(TTfMan& man, TTfInfo& info, bool readOnly, QWidget* owner = nullptr);
    ~TTfEditForm() override;

    // "alias - [title]" gives the alias; a text without the suffix gives an empty text.
    static QString AliasOfDisplayText(const QString& text) { return ::AliasOfDisplayText(text); }

    void ShowInfo();
    void StoreInfo();
    void SetModified();
    bool IsModified() const;
    bool SaveInfo();
    bool QuerySave();
    void LoadTable();
    bool CheckColumn();
    bool CheckOrder();
    bool AcceptToolItem();
    bool CheckTreePage();
    bool CheckTable();
    // Whether the columns page's sub-page `leaving` may be left: "Описание колонки" only while
    // the description has a column.
    bool ColumnPageChanging(const QWidget* leaving) const;
    // The help context of the active page.
    int HelpContext() const;
    // Shows a failed check: its box, then its page and control.
    void ShowFault(const TTfEditFault& fault);

    // The field chooser over the form's table (with the form's calculated columns for
    // `withColumns`): right button only; the chosen name is appended to the edit's list
    // after ";". The chosen name, empty when nothing was chosen.
    QString ChooseTblField(QLineEdit* edit, bool withColumns);
    // The same over the table of the subordinate form `detailAlias` (the toolbar page's
    // LinkTFDetail), read once while the form stays the same; no form is told, an unknown one
    // raises 12011.
    QString ChooseDetailTblField(QLineEdit* edit, const QString& detailAlias);
    // The chooser of the form's table.
    void ChooseTbl();
    // A chooser opened by the right mouse button on the edit (and by its "···" button).
    void AddChooser(QLineEdit* edit, std::function<void()> chooser);

    // What the window holds.
    TTfMan& Man;
    TTfInfo& Info;  // the working description (the caller's copy)
    bool ReadOnly = false;
    bool Tracking = false;
    TTblItem* TblItem = nullptr;
    TTblInfo TblInfo;
    bool TableToRead = true;
    TTblInfo DetailTblInfo;  // the table of the subordinate form last chosen from

    QTabWidget* TfPage = nullptr;
    QWidget* Sheets[8] = {};
    QPushButton *OkBtn = nullptr, *CancelBtn = nullptr, *SaveBtn = nullptr, *HelpBtn = nullptr,
                *TestBtn = nullptr;

    // "Общие сведения".
    QLineEdit *TfAliasEdit = nullptr, *TfTitleEdit = nullptr, *TblAliasEdit = nullptr;
    QPushButton* TblAliasBtn = nullptr;
    QCheckBox* CanLookup = nullptr;
    QComboBox* KeyFieldCmb[4] = {};
    QLabel* KeyFieldLabel[4] = {};
    QLineEdit* ValueEdit[4] = {};
    QLabel* ValueLabel[4] = {};
    QCheckBox *HideKeyColumns = nullptr, *KeyPrefixChkBx = nullptr;
    QLineEdit *HelpIDEdit = nullptr, *edCLDDateField = nullptr;
    QPushButton *btCLDDateField = nullptr, *ScrFormBtn = nullptr, *TblInfoBtn = nullptr, *PrtFormBtn = nullptr,
                *RepFormBtn = nullptr;
    // "Версия".
    QLineEdit *edVerBeg = nullptr, *edVerEnd = nullptr;
    QPlainTextEdit* meOpis = nullptr;
    // Filled by LoadTable for the pages that offer the table's fields and indexes.
    QComboBox *ColFieldNameCmb = nullptr, *OrderIndexCmb = nullptr;
    QPushButton *AddAllColBtn = nullptr, *NewOrderBtn = nullptr;
    QListWidget* EvList = nullptr;

public slots:
    void OkBtnClick();
    void SaveBtnClick();
    void CancelBtnClick();
    void TestBtnClick();
    void HelpBtnClick();
    void TfDataChanged() { SetModified(); }
    void TfTitleChanged();
    void CanLookupClick();
    void KeyFieldChanged(int row);
    void ScrFormBtnClick();
    void PrtFormBtnClick();
    void RepFormBtnClick();
    void TblInfoBtnClick();
    void CalendarFieldClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void BuildGeneralPage(QWidget* sheet);
    void BuildVersionPage(QWidget* sheet);
    void BuildStubPages();
    void ShowGeneral();
    void StoreGeneral();
    void EnableVersion(bool on);
    void SetReadOnlyControls();
    void PageChanged(int index);
    bool LeavePage(int index);
    void SetPage(int index);
    void UpdateKeyRows();
    // Appends the field chosen over `table` to the edit's ";"-list.
    QString AppendChosenField(QLineEdit* edit, const TTblInfo& table);
    const TTblField* KeyRowField(int row) const;

    std::vector<std::pair<QLineEdit*, std::function<void()>>> choosers_;
    bool keyUpdating_ = false;
    int lastPage_ = 0;
    bool switching_ = false;
    bool shown_ = false;
};

// The manager's designer window: the designer on the working description, shown modally;
// true when it was closed with OK.
bool EditTfDescription(QObject* owner, TTfInfo& info, bool readOnly);
