#pragma once
// The designers' small dialogs over the selected controls: "Выравнивание", "Размер" and
// "Порядок перехода по Tab", "Выбрать страницу" over a pages control, and "Список элементов". Each changes the controls only when it closes with OK.

#include <QDialog>
#include <QListWidget>

#include <vector>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QToolButton;
class TWizCtl;
class TWizEngine;

// Aligns the selected controls (all of one parent) horizontally and vertically.
class TWizAlign : public QDialog {
    Q_OBJECT
public:
    explicit TWizAlign(TWizEngine& designer, QWidget* parent = nullptr);
    // The chosen items (0 "Не менять" .. 8 "Цепочка").
    void SetItems(int horizontal, int vertical);
    QButtonGroup* rgHor = nullptr;
    QButtonGroup* rgVert = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

    void accept() override;

private:
    TWizEngine& designer_;
};

// Sizes the selected controls: to the smallest, the largest, by 5 or to a typed number.
class TWizSize : public QDialog {
    Q_OBJECT
public:
    explicit TWizSize(TWizEngine& designer, QWidget* parent = nullptr);
    QButtonGroup* rgWidth = nullptr;
    QButtonGroup* rgHeight = nullptr;
    QLineEdit* eWidth = nullptr;
    QLineEdit* eHeight = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

    void accept() override;

protected:
    // Entering an edit chooses its group's own item.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWizEngine& designer_;
};

// Orders the windowed controls of one container for the Tab key; on OK they are numbered
// 0, 1, 2 … in the order shown. The list given is reordered in place.
class TWizTabOrder : public QDialog {
    Q_OBJECT
public:
    TWizTabOrder(TWizEngine& designer, std::vector<TWizCtl*>& controls, QWidget* parent = nullptr);
    QListWidget* lbWCtls = nullptr;
    QToolButton* sbUp = nullptr;
    QToolButton* sbDown = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

    void accept() override;

private:
    void Fill();
    void Move(int by);
    void UpdateButtons();

    TWizEngine& designer_;
    std::vector<TWizCtl*>& controls_;
};

// The pages' icons with captions edited in place; the dialog ends an edit from its buttons.
class TPageIcons : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    bool Editing() const { return state() == EditingState; }
    // The open caption edit, or null.
    QLineEdit* Editor() const;
    // Ends the edit in progress, keeping the typed text or putting back the one before.
    void EndEdit(bool keep);
};

// Chooses the active page of a pages control and renames its pages in place. On OK the chosen
// page becomes the active one and every renamed page takes its new caption.
class TWizPGSel : public QDialog {
    Q_OBJECT
public:
    explicit TWizPGSel(QTabWidget& pages, QWidget* parent = nullptr);
    TPageIcons* lvPages = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    // Whether a caption was changed in place.
    bool Edited() const { return edited_; }

    void accept() override;
    void reject() override;

private:
    void ItemChanged(QListWidgetItem* item);

    QTabWidget& pages_;
    bool edited_ = false;
};

// "Список элементов": every control of the form with its place and text, sorted by a column;
// selected ones are deleted at once after a question, and on "Выбрать" the form's selection
// becomes the list's.
class TFCtlControl : public QDialog {
    Q_OBJECT
public:
    explicit TFCtlControl(TWizEngine& designer, QWidget* parent = nullptr);
    QTreeWidget* lvCtls = nullptr;
    QPushButton* bSelAll = nullptr;
    QPushButton* nUnSelAll = nullptr;
    QPushButton* bSelect = nullptr;
    QPushButton* bDel = nullptr;
    QPushButton* bClose = nullptr;
    int SortColumn() const { return sortColumn_; }
    // Sorts by the column (0 the name) when it is not the current one; the first item focused.
    void SortBy(int column);
    // "Удалить...": the question, and on Yes the controls of the selected items go.
    void DeleteSelected();
    // The control an item stands for.
    static TWizCtl* ControlOf(const QTreeWidgetItem* item);

    void accept() override;

private:
    void Fill();
    void Sort();
    void FocusFirst();

    TWizEngine& designer_;
    int sortColumn_ = 0;
};

// Sets the designers' steps of the dialogs.
void InstallWizDialogs();
