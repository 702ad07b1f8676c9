#pragma once
// The group dialog of the stores whose items belong to named groups (queries, procedures):
// it names a group and moves items between it and the other groups on working copies of
// the items' groups, and hands back the group's final name and the items whose group
// changed. Nothing is written by the dialog; its caller writes the moves.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// What one kind of item says in the dialog.
struct TGroupEditTexts {
    QString Caption;        // the dialog's caption
    QString InGroupLabel;   // over the list of the edited group
    QString AllLabel;       // over the list of the group chosen in the combo
    // A refused move: InGroupBegin, the group, InGroupMiddle, the item's name, InGroupEnd
    // ("В группе \"", "\" уже есть запрос ", " !").
    QString InGroupBegin;
    QString InGroupMiddle;
    QString InGroupEnd;
};

// One item of the store: its name, its group and the text the lists show.
struct TGroupEditItem {
    QString Name;
    QString Group;
    QString Shown;
};

// One item (by its index among the items given) and the group it goes to.
struct TGroupEditMove {
    int Index;
    QString Group;
};

class TGroupEditDlg : public QDialog {
    Q_OBJECT
public:
    // The items in the store's order, the store's group names, and the edited group (empty:
    // a new group).
    TGroupEditDlg(QWidget* owner, TGroupEditTexts texts, std::vector<TGroupEditItem> items, QStringList groups,
                  const QString& groupName);

    // After OK: whether anything was moved or renamed, the group's name and the moves, in
    // the items' order.
    bool Changed() const { return FChanged; }
    bool NewGroup() const { return FNewGroup; }
    const QString& GroupName() const { return FGroupName; }
    const std::vector<TGroupEditMove>& Moves() const { return FMoves; }

    // The selected items of the source list (all of them with `all`) go to the other list.
    void MoveSelected(QListWidget* source, bool all);

    QLineEdit* edGroupName;
    QListWidget* SrcList;
    QListWidget* DstList;
    QComboBox* cbGroups;
    QToolButton* IncludeBtn;
    QToolButton* IncAllBtn;
    QToolButton* ExcludeBtn;
    QToolButton* ExAllBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void done(int result) override;

private:
    void FillList(QListWidget* list, const QString& group);
    void AddSorted(QListWidget* list, int index);
    bool MoveItem(QListWidget* target, int index, const QString& group);
    void SetItem(QListWidget* list, int index);
    void SetButtons();
    bool Refuse(const QString& text);

    TGroupEditTexts FTexts;
    std::vector<TGroupEditItem> FItems;
    std::vector<QString> FCopies;  // each item's working group
    QStringList FGroups;
    QString FGroupName;
    bool FNewGroup = false;
    bool FChanged = false;
    std::vector<TGroupEditMove> FMoves;
};
