#pragma once
// TTfListForm "Мастер табличных форм": every description of one table-form store, where
// descriptions are created, copied, changed, deleted, opened, imported from another
// description file and compared with one. The manager opens it (TTfMan::ShowManager) as the
// manager of descriptions, as a chooser of one and as the import choice of several. Also the
// choosers of a form's alias, table type and table that the designers call.

#include "tableforms/tf_man.h"
#include "tables/forms/store_list_form.h"

#include <QStringList>

class QHeaderView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TTfInfo;

class TTfListForm final : public TStoreListForm, public TTfListWindowLink {
    Q_OBJECT
public:
    // The window of `man`'s list, known to the manager as its list window while it exists.
    TTfListForm(TTfMan& man, QWidget* owner = nullptr);
    ~TTfListForm() override;

    // The mode as the manager asks it: the caption, choice (one or several) and view-only.
    void SetMode(const TTfListArgs& args);
    // After OK: the chosen alias (single choice) or the aliases of the selected rows in list
    // order (several).
    QStringList ChosenAliases() const;

    // Makes the row of the entry current (and selected); false when it is not in the list.
    bool SelectEntry(const TTfItem* entry);

    void EnableCommands(bool enable);
    void EditCurrent();
    void RefreshCurrentRow() override;

    TTfMan& Man;
    bool ViewOnly = false;
    bool CommandsEnabled = false;
    int SortColumn = 0;
    QString ChosenAlias;

    QListWidget* TfList;
    QPushButton *NewBtn, *NewFromBtn, *ChngBtn, *DelBtn, *ImportBtn, *CompBtn, *CompDBtn, *CompLBtn, *TblManBtn;
    QWidget* PanelExit;
    QPushButton *ExitBtn, *HelpBtn, *OpenBtn;
    QWidget* PanelOk;
    QPushButton *OkBtn, *CancelBtn, *HelpBtn2;

public slots:
    void TfListClick();
    void TfListDblClick();
    void HeaderSectionClick(int section);
    void NewBtnClick();
    void NewFromBtnClick();
    void ChngBtnClick();
    void DelBtnClick();
    void OkBtnClick();
    void OpenBtnClick();
    void HelpBtnClick();
    void TblManBtnClick();
    void ImportBtnClick();
    void CompBtnClick();
    void CompDBtnClick();
    void CompLBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void InsertKey() override;
    void DeleteKey() override;
    void HelpKey() override;
    bool IsOwnStoreFile(const QString& file) const override;
    void RefuseOwnStore(const QString& file) override;

private:
    friend bool ShowTfListWindow(QObject*, const TTfListArgs&, QStringList&);
    void FillRows();
    TTfItem* CurrentEntry() const;
    QListWidgetItem* AddRow(TTfItem* entry);
    QListWidgetItem* RowOf(const TTfItem* entry) const;
    void RefreshRow(QListWidgetItem* row);
    void RefreshCount();
    // A new description, from the one of `from` when it is not empty, in the designer.
    void StartNew(const QString& from);
    // Removes the current row and its entry (from the store too with `fromStore`); with
    // `ask` after the question.
    void DeleteCurrent(bool ask, bool fromStore);
    // The description file of an import or comparison, empty when cancelled; `own` tells that
    // it is the program's own store (refused with its message when `refuseOwn`).
    QString ChooseDescriptionFile(bool refuseOwn, bool* own = nullptr);
    void Compare(bool different);
    // A description of the chosen file under its own alias: written at once when the alias is
    // free, or given to the designer for another alias when it is taken; false when writing
    // failed (shown), which ends the import.
    bool ImportOne(TTfInfo& info);

    bool shown_ = false;
};

// The choosers the designers open on a text naming a form, a table type or a table (at most
// its first 29 characters are taken); each true when it changed the text.
// The form: the designer on the named description, else the list in choice mode; true when
// the alias changed, and for a control's alias also after OK on the designer.
bool EditTfAliasValue(QString& text, bool isControl, QObject* owner = nullptr);
// The table type: the list of table types in choice mode; true when a type was chosen.
bool EditTblTypeValue(QString& text, QObject* owner = nullptr);
// The table: the chooser of the table dictionary on the named table; true when one was chosen.
bool EditTblAliasValue(QString& text, QObject* owner = nullptr);

// The list window behind TTfMan::ShowManager: shown modally for args.Man (the program's
// manager when none); with Choice the chosen aliases go to `chosen`, false on Cancel.
bool ShowTfListWindow(QObject* owner, const TTfListArgs& args, QStringList& chosen);
