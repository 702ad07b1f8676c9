#pragma once
// The import dialog of the stores whose items belong to named groups (queries, procedures):
// it shows another store's items by group, lets the user choose some of one group, settles
// each clash of name and group with the target by asking for a free name, and hands the
// choice back. Nothing is written by the dialog; its caller stores copies of the chosen.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// What one kind of item says in the dialog.
struct TImportItemsTexts {
    QString Caption;      // the dialog's caption, " [" + the file + "]" appended
    QString ListLabel;    // over the list: "Выберите запрос или группу запросов:"
    QString GroupLabel;   // before the combo: "Группа запросов:"
    QString SelectAll;    // the check box: "выделить все запросы в группе"
    QString AskCaption;   // the clash question's caption
    QString AskExists;    // after the group in quotes: "\" уже существует запрос с именем \""
};

// One item of the source store: its name, its group and the text the list shows.
struct TImportItem {
    QString Name;
    QString Group;
    QString Shown;
};

// One chosen item (by its index among the items given) and the name it is stored under.
struct TImportChoice {
    int Index;
    QString Name;
};

class TImportItemsDlg : public QDialog {
    Q_OBJECT
public:
    // Whether the target holds an item of the name in the group (both without case).
    using THolds = std::function<bool(const QString& name, const QString& group)>;

    // The source's items in its order and its group names; `targetHolds` tells a clash.
    TImportItemsDlg(QWidget* owner, const TImportItemsTexts& texts, const QString& file,
                    std::vector<TImportItem> items, QStringList groups, THolds targetHolds);

    // After OK: whether anything is to be imported, and what, in list order.
    bool AnyChosen() const { return FAnyChosen; }
    const std::vector<TImportChoice>& Chosen() const { return FChosen; }

    // The first of name + " 1", " 2", ... that neither the target nor the names taken hold.
    static QString FreeName(const QString& name, const std::function<bool(const QString&)>& taken);

    QLabel* lbTitle;
    QComboBox* cbGroup;
    QListWidget* ItemList;
    QCheckBox* chbSelectAll;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void done(int result) override;

private:
    void FillList(const QString& group);
    // Walks the selected items asking about each clash; false when the user cancelled.
    bool Choose();

    TImportItemsTexts FTexts;
    std::vector<TImportItem> FItems;
    THolds FTargetHolds;
    std::vector<TImportChoice> FChosen;
    bool FAnyChosen = false;
};
