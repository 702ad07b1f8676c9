#pragma once
// "Типы таблиц": the list of one type manager's table types, in which the user creates,
// copies, edits, deletes and imports them; also the chooser of one type, and the read-only
// list of another type file from which the import takes several. The editing itself is the
// type editor's (tt_edit_form.h).

#include <QDialog>
#include <QString>

class QHeaderView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;
class TTTypeInfo;
class TTTypeItem;
class TTTypeMan;

class TTTypeListForm : public QDialog {
    Q_OBJECT
public:
    TTTypeListForm(TTTypeMan& manager, QWidget* owner);

    // The chooser's shape: the OK panel, OK the default; several entries may be chosen.
    void SetChoice(bool several);

    void SetButtons(bool on);
    void EditCurrent();
    void NewBtnClick();
    void NewFromBtnClick();
    // With `ask` the user confirms first (the button, the Delete key).
    void DelBtnClick(bool ask);
    void ImportBtnClick();
    void OkBtnClick();
    void TTypeListClick();
    void HeaderSectionClick(int section);
    // The current entry shows its type's Name (after a save).
    void RefreshCurrentEntry();
    // The chosen types' Names in list order (several), or the current one's.
    QStringList ChosenNames() const;
    TTTypeItem* CurrentItem() const;

    bool ButtonsOn = false;
    bool ReadOnly = false;
    TTTypeMan& Manager;
    QString ChosenName;
    int SortColumn = 0;

    QHeaderView* Header;
    QListWidget* TTypeList;
    QLabel* NumItemsLabel;
    QPushButton *NewBtn, *NewFromBtn, *ImportBtn, *DelBtn, *ChngBtn;
    QWidget* PanelExit;
    QPushButton *ExitBtn, *HelpBtn;
    QWidget* PanelOk;
    QPushButton *OkBtn, *CancelBtn, *HelpBtn2;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidgetItem* AddEntry(TTTypeItem* item);
    void NewEntry(bool fromCurrent);
    void ShowCount();
    void SelectRow(int row);
    // Shows what an imported type brings to run and asks; true to store it.
    bool ConfirmImport(const TTTypeInfo& info);
    bool shown_ = false;
};

// Installs the list and editor windows into the type manager and the menu's command
// "Менеджер типов таблиц".
void InstallTableTypeWindows();
