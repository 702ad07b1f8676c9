#pragma once
// TFrmSetAmort: the operator's choice, before an amortisation run, of which pre-run conditions
// stop a card's tax calculation and which are written to the check protocol.
// TSelectForm: the register's small choice of what to recalculate, or how often to duplicate
// a card.

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QWidget;

struct TPanelItemAmort {
    int Code = 0;
    QCheckBox* AbortBox = nullptr;
    QCheckBox* ProtocolBox = nullptr;
    QPlainTextEdit* TextMemo = nullptr;
    QWidget* RowPanel = nullptr;  // owns the three controls
};

class TFrmSetAmort : public QDialog {
    Q_OBJECT
public:
    // Reads the conditions and their switches (LoadReasonsBreakAmort) and builds one row each.
    explicit TFrmSetAmort(QWidget* parent = nullptr);

    void accept() override;

    QScrollArea* ScrollBoxChoise;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QPushButton* BtnHelp;
    QPushButton* BitSet;
    QPushButton* BitClear;
    std::vector<TPanelItemAmort> Items;

private:
    void SetAll(bool checked);
};

class TSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectForm(QWidget* parent = nullptr);

    // 0 the recalculation choice, 1 the number of duplicates.
    QStackedWidget* Notebook1;
    QCheckBox* CheckAmort;
    QCheckBox* CheckAmortV;
    QCheckBox* CheckIznos;
    QCheckBox* CheckIznosV;
    QPushButton* CalcButton;
    QPushButton* btnOk;
    QSpinBox* geCntDub;
    QString RecalcMask;
    int Tag = 0;
    int HelpContext = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CalcButtonClick();
};
