#pragma once
// TEditTT, "Редактор базовых элементов": the base places of MASOB.DAT by table type, created,
// changed, copied and deleted through the dialog of one base place. Each change is stored at
// once and written to the audit log; a change the store refuses leaves the stored base, its
// row and the log as they were.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNEBase;
struct TMBase;

class TEditTT : public QDialog {
    Q_OBJECT
public:
    explicit TEditTT(QWidget* parent = nullptr);

    // The table type of a base as the editor groups it: empty for a base of every type.
    static QString GroupOf(const TMBase& base);
    // Whether the store was closed at opening: the window then shows only its notice.
    bool Closed() const { return closed_; }

    QLabel* Label1 = nullptr;
    QComboBox* cbGroup = nullptr;
    QTreeWidget* lvTypes = nullptr;
    QPushButton* bNew = nullptr;
    QPushButton* bEdit = nullptr;
    QPushButton* bCopy = nullptr;
    QPushButton* bDel = nullptr;
    QPushButton* bClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillList(const QString& tableType);
    void Refresh();
    void UpdateButtons();
    void bNewClick();
    void EditBase(bool copy);
    void DeleteSelected();
    int SelectedCount() const;
    QTreeWidgetItem* SelectedRow() const;
    // Stores the base made by the dialog; true when stored (the old code's base then goes).
    bool StoreBase(TMBase* base, const QString& oldCode);
    QTreeWidgetItem* AddRow(const TMBase& base);
    void ShowRow(QTreeWidgetItem* row);
    void LayOut();

    bool closed_ = false;
};

// Opens the editor modally for an administrator; anyone else is told that the command is
// the administrator's.
void ShowEditTT();
