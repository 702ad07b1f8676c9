#pragma once
// The designers' small dialogs over the selected controls: "Выравнивание", "Размер" and
// "Порядок перехода по Tab". Each changes the controls only when it closes with OK.

#include <QDialog>

#include <vector>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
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

// Sets the designers' steps of the three dialogs.
void InstallWizDialogs();
