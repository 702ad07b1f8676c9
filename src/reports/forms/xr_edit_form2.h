#pragma once
// TXREditForm2 "Определение полосы": the modal editor of one total line of a group of the
// template. It edits a copy of the line and writes the copy back into the line only when the
// user saves; the items of the line are bound to contiguous, non-overlapping column ranges
// that follow the order of the items.

#include "reports/xr_info.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TTblInfo;

class TXREditForm2 : public QDialog {
    Q_OBJECT
public:
    // `page` is the page to open on (0, 1 or 2); `fields` the template's field source or null.
    TXREditForm2(QWidget* owner, TXRInfo* info, TXRGroup* group, TXRTotalLine* line, const TTblInfo* fields,
                 int page, bool viewOnly);
    ~TXREditForm2() override;

    // True when the line was written back.
    bool Modified() const { return modified_; }
    // The page open when the dialog closed.
    int PageIndex() const { return pageIndex_; }
    // The working copy of the line.
    TXRTotalLine& Work() { return work_; }
    // The item holding the column of that index in the working copy, or null.
    TXRTotalItem* Holder(int column) const;
    TXRTotalItem* CurrentItem() const { return current_; }

    QTabWidget* Pages;
    QWidget* LinePage;
    QWidget* ItemsPage;
    QWidget* LineSpecPage;
    QLineEdit* LineNameEdit;
    QCheckBox* VertLinesChkBx;
    QCheckBox* chbPrtFrame;
    QCheckBox* chbItogAll;
    QCheckBox* chbPrtTopLine;
    QCheckBox* chbPrtBottomLine;
    QCheckBox* chbItog41Line;
    QCheckBox* chbItog40Line;
    QCheckBox* chbItog4Ended;
    QCheckBox* chbItogZero;
    QLineEdit* LineIDEdit;

    QListWidget* ItemsList;
    QPushButton* NewItemBtn;
    QPushButton* DelItemBtn;
    QTabWidget* ItemPages;
    QWidget* ItemDefPage;
    QWidget* ItemViewPage;
    QWidget* ItemSpecPage;
    QLineEdit* ItemNameEdit;
    QRadioButton* ItemSrcColumnRbtn;
    QRadioButton* ItemSrcExprRbtn;
    QLineEdit* ItemDataExprEdit;
    QPushButton* ItemDataExprWizardBtn;
    QPushButton* ItemDataExprCheckBtn;
    // The ways of computation, by CalcKind.
    QRadioButton* CalcKindRbtn[5];
    QLineEdit* ItemFormatEdit;
    QLineEdit* ItemFormatZeroEdit;
    QLineEdit* ItemFormatNegativeEdit;
    QCheckBox* ItemRoundChkBx;
    QLineEdit* ItemDecimalsEdit;
    QComboBox* ItemAlignCombo;
    QCheckBox* ItemBoldChkBx;
    QCheckBox* ItemItalicChkBx;
    QCheckBox* ItemUnderlineChkBx;
    QLineEdit* ItemIDEdit;

    QGroupBox* ColumnsBox;
    QListWidget* ColumnsList;
    QPushButton* CheckColmBtn;
    QPushButton* ClearColmBtn;
    QPushButton* CreatTotalByColmBtn;
    QPushButton* CreatTextByColmBtn;

    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // Saves the current item into the working copy with its checks; false (with the message
    // shown and the faulty control focused) when it does not pass.
    bool SaveItem();
    // The binding command for the column of that index over the current item.
    void BindColumn(int column);
    // Esc and the close box go the way of "Отмена".
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLinePages();
    void BuildItemsPage();
    void LoadLine();
    void BindOnLoad();
    void FillItemsList(TXRTotalItem* select);
    void LoadItem(TXRTotalItem* item);
    void EnableItemControls(bool on);
    void ClearItemControls();
    void SwitchSource(bool expression);
    void EnableExpression(bool on);
    int SelectedCalcKind() const;
    void ExprWizard();
    void ExprCheck();
    void NewItem();
    void DeleteItem();
    void ItemRowChanged(int row);
    TXRTotalItem* AppendItem();
    void CreateTotalByColumn();
    void CreateTextByColumn();
    void UpdateColumnButtons();
    void HoldColumns(TXRTotalItem* item, int first, int last);
    void FreeColumns(TXRTotalItem* item);
    void PlaceByColumns(TXRTotalItem* item, int column);
    std::pair<int, int> RangeOf(const TXRTotalItem* item) const;
    bool ColumnsFree(int from, int to, const TXRTotalItem* except) const;
    void ShowColumnOfItem();
    bool CheckItemExpression(TXRTotalItem& item, const QString& expression);
    // The kind of the expression's formula context and, for "по итогам", the lines it sees.
    int FormulaContext(std::vector<std::unique_ptr<TXRTotalLine>>& lines) const;
    bool AskNewCode(const QString& message, QWidget* page, QLineEdit* edit, const QString& newCode);
    bool SaveLine();
    void OkClick();
    void CancelClick();
    void MakeViewOnly();
    void MarkModified();

    TXRInfo* info_;
    TXRGroup* group_;
    TXRTotalLine* line_;
    TXRTotalLine work_;
    const TTblInfo* fields_;
    TXRTotalItem* current_ = nullptr;
    // The item holding each column of the template (by index), or null.
    std::vector<TXRTotalItem*> holders_;
    bool loaded_ = false;
    bool modified_ = false;
    bool viewOnly_;
    bool inColumnsBox_ = false;
    int pageIndex_ = 0;
};

// The name of a text item for the text typed: the text's first ten characters.
QString TextItemNameFor(const QString& text);
