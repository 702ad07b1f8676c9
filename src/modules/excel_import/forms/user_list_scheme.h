#pragma once
// "Конвертация таблиц из рабочей книги Excel": the schemes of SCHEME.DAT under the tables they
// fill, one of which the user runs. The tree works through a scheme list window that is never
// shown: its rows, working scheme and run.

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TListScheme;

class TUserListScheme : public QDialog {
    Q_OBJECT
public:
    TUserListScheme(TListScheme& list, QWidget* parent = nullptr);

    // The list's rows read and sorted by table, and the tree made of them.
    void FillTree();
    void TreeView1DblClick();
    void GoSchemeBtnClick();

    // A table node: its alias, with the table's description where the dictionary has one.
    static QString TableNodeText(const QString& tableAlias);
    static QString SchemeNodeText(const QString& alias, const QString& description);

    int GroupCount = 0;
    int ExpandedCount = 0;

    QLabel* Label1;
    QTreeWidget* TreeView1;
    QPushButton* GoSchemeBtn;
    QPushButton* ExitBtn;

private:
    void TreeView1Expanded();
    void TreeView1Collapsed();
    void SetToggleText();
    QTreeWidgetItem* ToggleNode() const;

    TListScheme& List;
    // While the toggle node opens or closes the whole tree, the counts are set at its end.
    bool Toggling = false;
};
