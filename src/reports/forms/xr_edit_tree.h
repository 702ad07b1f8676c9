#pragma once
// "Структура заголовка" of the template editor: the header tree of the template as a tree
// that can be dragged, its commands, and the current item's code and caption.

#include <QTreeWidget>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TXREditForm;
class TXRHeaderItem;
class TXRHeaderPage;

// The tree view: a drop of its own drag moves the selected item under the item dropped on.
class TXRHeaderTree : public QTreeWidget {
    Q_OBJECT
public:
    TXRHeaderTree(TXRHeaderPage* page, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The drop comes of the tree's own drag with the tree's own data.
    bool FromHere(const QDropEvent* event) const;

    TXRHeaderPage* page_;
    // Set from the start of the tree's own drag until the next press or drop.
    bool dragging_ = false;
};

class TXRHeaderPage : public QWidget {
    Q_OBJECT
public:
    TXRHeaderPage(TXREditForm* editor, QWidget* parent);

    // The tree built anew from the template; the root selected.
    void BuildTree();
    // Takes the current item's controls into it; with `full` every check. False (the message
    // shown, the control focused) when they do not pass.
    bool StoreItem(bool full, bool becomesHeading = false);
    TXRHeaderItem* CurrentItem() const { return current_; }
    // The node of the item, or null.
    QTreeWidgetItem* NodeOf(const TXRHeaderItem* item) const;
    // Moves the item to the end of the target's sub-level; false (nothing changed) for the
    // root, the item's own parent, the item itself or an item below it.
    bool DropOn(TXRHeaderItem* dragged, TXRHeaderItem* target);
    // The editor's field source changed: "Колонки по всем полям" follows it.
    void SourceChanged();

    TXRHeaderTree* HeaderTreeView;
    QPushButton* AddItemBtn;
    QPushButton* DelItemBtn;
    QPushButton* AddSubItemBtn;
    QPushButton* ItemMovUpBtn;
    QPushButton* ItemMovDownBtn;
    QPushButton* AllFieldsBtn;
    // The current item's properties.
    class TXRItemPanel* ItemPages;
    QWidget* ItemDefPage;
    QLineEdit* ItemIDEdit;
    QLineEdit* ItemDescEdit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddNodes(QTreeWidgetItem* parent, TXRHeaderItem* item);
    void Select(TXRHeaderItem* item);
    void ItemSelected(QTreeWidgetItem* node, QTreeWidgetItem* previous);
    void ShowItem(TXRHeaderItem* item);
    void AddItem();
    void AddSubItem();
    void DeleteItem();
    void MoveItem(int step);
    // A column for each field of the source that has none of its name yet.
    void AddAllFields();
    // After the header changed: the columns renumbered and every total line re-validated.
    void Revalidate();
    // Every total item naming `from` as its first or last column names `to` instead.
    void Rename(const QString& from, const QString& to);
    void Changed();

    TXREditForm* editor_;
    TXRHeaderItem* current_ = nullptr;
    bool showing_ = false;
};
