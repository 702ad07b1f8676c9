#pragma once
// TfrmBPList "Список бизнес-процедур": the procedures of one procedure store by group,
// created, copied, edited and deleted through the procedure editor, groups deleted, and all
// texts shown. Every change is written to the store at once, written to the audit log and
// followed by a reload of the manager's list. Changing the store is the administrator's:
// others see the list and open the editor read-only.

#include "platform/base/exception.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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

// One procedure whose group the group dialog changed: the box's record (not owned) and its
// new group.
struct TMoveBPRec {
    const TBPInfo* Proc;
    QString Group;
};

// A procedure would join a group that already holds one of its name.
class EBPInGroup : public Exception {
public:
    EBPInGroup(const QString& group, const QString& name);
};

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
    // "Редактирование группы бизнес-процедур" on a new group or the chosen one; its moves
    // written in one unit of the store.
    void EditGroup(bool isNew);
    // A copy of the record in the group replaces it, in the store as in the box (EBPInGroup
    // when the group holds one of that name; nothing then changes).
    TBPInfo* MoveProcedure(const TBPInfo* info, const QString& group);
    // Procedures of another store chosen in "Импорт описания бизнес-процедуры", their texts
    // shown, then written in one unit.
    void Import();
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
    // Runs the writes as one unit of the open store: should one fail, the store is left as
    // it was and the list shows it again so.
    void WriteUnit(const std::function<void()>& work);
    // The store file to import from; empty when cancelled or refused (told).
    QString ChooseOtherStore();
    void Guarded(const std::function<void()>& action);
    void NotYet(const QString& caption);

    QString FStoreName;
    std::unique_ptr<TConfigBase> FStore;
    std::unique_ptr<TBPBox> FBox;
    QString FLastDir;
};

// Installs the window as the manager's list window (TBPMan::ShowList) behind "Мастер
// бизнес-процедур".
void InstallBPList();
