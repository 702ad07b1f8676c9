#pragma once
// TTblListForm "Мастер таблиц баз данных": every table description of one description store in
// three columns (alias, description, and the table type, database or server kind), where
// descriptions are created, copied, opened in the editor, deleted, imported from another
// description file and compared with another one, one by one or as whole lists. The table
// manager opens it (TTblMan::Execute) as the dictionary's own window, as a choice of one or of
// several tables, and view-only as the source of an import.

#include "tables/forms/store_list_form.h"
#include "tables/tbl_man.h"

#include <QStringList>

class QAction;
class QActionGroup;
class QHeaderView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QWidget;

class TTblListForm final : public TStoreListForm, public TTblListWindowLink {
    Q_OBJECT
public:
    // The window of `man`'s list, known to the manager as its list window while it exists.
    explicit TTblListForm(TTblMan& man, QWidget* owner = nullptr);
    ~TTblListForm() override;

    // What the opener asks: a choice (of several with `several`), view-only for an import source.
    void SetChoice(bool several);
    void SetViewOnly(bool viewOnly) { ViewOnly = viewOnly; }
    // After OK: the chosen alias (single choice) or the aliases of the selected entries in list
    // order (several).
    QStringList ChosenAliases() const;

    // Makes the entry of the item current (and selected); false when it is not in the list.
    bool SelectItem(const TTblItem* item);
    // The texts of an entry as drawn: alias, description, and the third column's text.
    QStringList EntryTexts(const TTblItem& item) const;
    // The sort key of an item for a sort column.
    QString SortKey(const TTblItem& item, int column) const;

    void RefreshCurrentKey() override;
    // One entry per description of the manager's list, keyed by the sort column; the store's
    // errors raise.
    void FillList();

    TTblMan& Man;
    bool ViewOnly = false;
    bool ButtonState = false;
    int ColumnKind = 1;  // the third column: 1 table type, 2 database, 3 server kind
    int SortColumn = 0;  // 0 alias, 1 description, 2 the third column
    QString ChosenAlias;

    QListWidget* TblList;
    QPushButton *NewBtn, *NewFromBtn, *ImportBtn, *DelBtn, *ChngBtn, *CompBtn, *CompDBtn, *CompLBtn;
    QWidget* Panel2;
    QPushButton* AlBtn;
    QWidget* PanelExit;
    QPushButton *ExitBtn, *HelpBtn;
    QWidget* PanelOk;
    QPushButton *OkBtn, *CancelBtn, *HelpBtn2;
    QMenu* PopupMenu1;
    QAction *mnTblType, *mnBDEAlias, *mnDriver;

public slots:
    void NewBtnClick();
    void NewFromBtnClick();
    void ChngBtnClick();
    // Deletes the current description; with `ask` after the question.
    void DelBtnClick(bool ask = true);
    void OkBtnClick();
    void HelpBtnClick();
    void AlBtnClick();
    void TblListClick();
    void TblListDblClick();
    void HeaderSectionClick(int section);
    void ColBtnClick(QAction* item);
    void ImportBtnClick();
    // "Сравнить описания", or with `different` "Сравнить разные".
    void CompBtnClick(bool different = false);
    void CompLBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void InsertKey() override;
    void DeleteKey() override;
    void HelpKey() override;
    bool IsOwnStoreFile(const QString& file) const override;
    void RefuseOwnStore(const QString& file) override;

private:
    void SetButtons(bool current, bool force = false);
    void EditCurrent();
    void RefreshCount();
    TTblItem* CurrentItem() const;
    QListWidgetItem* EntryOf(const TTblItem* item) const;
    // An entry for the item at its place by its key, made current.
    QListWidgetItem* AddEntry(TTblItem* item);
    // Every entry keyed anew by the column, the list sorted, the current and selected items
    // kept.
    void Rekey(int column);
    // A new item of the manager's list with an empty description, or one naming `alias`.
    TTblItem* StartNew(const QString& alias);
    // The description file of an import or comparison, empty when cancelled; `own` tells that
    // it is the program's own store (refused with its message when `refuseOwn`).
    QString ChooseSecondStore(bool refuseOwn, bool* own = nullptr);
    // A new item and entry for a description read from another store, the description made
    // its unsaved work copy.
    TTblItem* AddImported(TTblInfo& work);

    bool shown_ = false;
};

// The list window behind TTblMan::Execute, and "Мастер таблиц" of the menu: installed at
// start-up.
void InstallTblListForm();
