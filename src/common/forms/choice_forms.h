#pragma once
// The choice dialog " Что будем делать? " and the print choice " Что будем печатать? ".

#include "common/choice.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

class TFAskChoice : public QDialog {
    Q_OBJECT
public:
    explicit TFAskChoice(const TAskChoiceArgs& args, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    // Closes as cancelled, unless Cancel is hidden.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The layout on show; the print choice adds its own button spread.
    virtual void LayOut();
    void FitItems();

    QWidget* TopPanel;
    QLabel* AskLabel;
    QGroupBox* AskGroup;
    QWidget* BottomPanel;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    std::vector<QRadioButton*> radios_;
    QButtonGroup* group_;
    bool FDigitKeys = false;
    bool cancelVisible_ = true;
    int helpContext_ = 0;
    bool laidOut_ = false;
};

class TFAskPrintChoice final : public TFAskChoice {
    Q_OBJECT
public:
    explicit TFAskPrintChoice(const TAskPrintChoiceArgs& args, QWidget* parent = nullptr);

    QPushButton* ExcelButton;

protected:
    void LayOut() override;

private:
    void ItemClicked();
    void ApplyButtons(const TAskPrintButtons& b);
    TAskPrintButtons ReadButtons() const;

    std::vector<const TAskPrintItem*> objects_;
    bool stockClick_ = false;
    int clickState_ = -1;
};

// The modal results of the print choice's two buttons.
enum : int { mrPrintDocument = 6, mrPrintPrinter = 7 };
