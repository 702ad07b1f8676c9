#pragma once
// TfrmBPList "Список бизнес-процедур": the procedures of one procedure store by group,
// created, copied, edited and deleted through the procedure editor, groups deleted, and all
// texts shown. Every change is written to the store at once, written to the audit log and
// followed by a reload of the manager's list. Changing the store is the administrator's:
// others see the list and open the editor read-only.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;
class TBPBox;
class TBPInfo;
class TConfigBase;

// How the procedure editor closed: cancelled, OK, or "Сохранить" (stored, to be opened
// again on the stored procedure).
enum class TBPEditResult { Cancel, Ok, Saved };
// The procedure editor edits the record in place and tells whether the user changed anything.
using TBPEditor = std::function<TBPEditResult(QWidget* owner, const QStringList& groups, TBPInfo& info,
                                              bool readOnly, bool& changed)>;
// The windows the list opens, which their own work installs; until then the commands that
// open them answer "Команда пока недоступна".
struct TBPListWindows {
    std::function<TBPEditResult(QWidget* owner, const QStringList& groups, TBPInfo& info, bool readOnly, bool& changed)>
        EditProcedure;
};
TBPListWindows& BPListWindows();

class TfrmBPList : public QDialog {
    Q_OBJECT
public:
    enum TEditMode { EditCurrent, NewProcedure, CopyCurrent };

    // The store's name (empty: the manager's store).
    explicit TfrmBPList(QWidget* owner, const QString& storeName = {});
    ~TfrmBPList() override;

    // Whether the store was read; a window whose store could not be read is not shown.
    bool Loaded() const { return !LoadFailed; }
    const QString& StoreName() const { return FStoreName; }
    TBPBox& Box() const { return *FBox; }
    TBPInfo* SelectedProcedure() const;
    void SelectProcedure(const TBPInfo* info);

    // Opens the editor on the current procedure, a new one made from the alias, or a copy of
    // the current one; stores what it returns. The stored record, null when nothing was
    // stored.
    TBPInfo* EditProcedure(TEditMode mode, const QString& alias = {});

    // The commands, as their buttons run them.
    void NewCommand(TEditMode mode);
    void EditCommand();
    void DeleteProcedure();
    void DeleteGroup();
    void ShowTexts();

    QComboBox* cbGroup;
    QListWidget* BProcList;
    QPushButton* btnNew;
    QPushButton* btnNewFromCurrent;
    QPushButton* btnDelete;
    QPushButton* btnEdit;
    QPushButton* btnImport;
    QPushButton* btnNewGroup;
    QPushButton* btnEditGroup;
    QPushButton* btnDelGroup;
    QPushButton* btnTexts;
    QPushButton* ExitBtn;
    QPushButton* HelpBtn;

    bool EditorSaved = false;
    bool LoadFailed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenStore();
    void FillGroups();
    void FillProcList(const QString& group);
    void UpdateButtons();
    QString CurrentGroup() const;
    void ChooseGroup(const QString& group);
    void WithStore(const std::function<void()>& work);
    void Guarded(const std::function<void()>& action);
    void NotYet(const QString& caption);

    QString FStoreName;
    std::unique_ptr<TConfigBase> FStore;
    std::unique_ptr<TBPBox> FBox;
};

// Installs the window as the manager's list window (TBPMan::ShowList) behind "Мастер
// бизнес-процедур".
void InstallBPList();
