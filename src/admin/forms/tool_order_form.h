#pragma once
// "Панели инструментов": the order of the tool buttons of each panel, over the menu editor's
// working tree. Only the positions of the items with a tool button change, and only when
// the dialog is confirmed.

#include "admin/menu_items.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QToolButton;

class TfrmItemSeq final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmItemSeq(TCustMenuItems& tree, QWidget* parent = nullptr);

    // The list's fixed entry height.
    static constexpr int kEntryHeight = 20;

    QGroupBox* rgPanels;
    QRadioButton* rbUpper;
    QRadioButton* rbLower;
    QListWidget* lbItems;
    QToolButton* bbUp;
    QToolButton* bbDown;
    QPushButton* bbOK;
    QPushButton* bbCancel;

private:
    int Panel() const;
    void FillList(int select);
    void SetButtons();
    void Move(int step);
    void Confirm();

    TCustMenuItems& FTree;
    // The leaf items of both panels, in the order the dialog gives them; not owned.
    std::vector<TCustMenuItem*> FList;
};

// Puts the dialog behind EditToolButtonOrder.
void InstallToolOrderForm();
