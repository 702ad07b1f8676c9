#pragma once
// The properties of the current header item and of its report column, on the tabs beside the
// header tree of the template editor.

#include <QTabWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TXREditForm;
class TXRHeaderItem;
class TTblField;
class TTblInfo;

class TXRItemPanel : public QTabWidget {
    Q_OBJECT
public:
    TXRItemPanel(TXREditForm* editor, QWidget* parent);
    ~TXRItemPanel() override;

    // The item's properties into the tabs; null clears and disables them.
    void ShowItem(TXRHeaderItem* item);
    // Everything but the code back into the item, with the formula checked when `full` or
    // when it was typed since its last check. False (the message shown, the control focused)
    // when something does not pass.
    bool StoreInto(TXRHeaderItem& item, bool full, bool becomesHeading);
    // The field list of the template's source changed.
    void FillFields();
    // The join condition of the general page changed: the summing options follow it.
    void JoinChanged();
    // The caption formula of the crosstab tab over the fields of its query: true when it gives
    // a string. With `errorText` the error goes there; without it the result is shown.
    bool CheckCaptionFormula(const QString& formula, QString* errorText);

    QWidget* ItemDefPage;
    QWidget* ColumnPage;
    QWidget* CrossPage;
    QWidget* ItemSpecPage;
    QTabWidget* ColumnPages;
    QWidget* ColDefPage;
    QWidget* ColViewPage;
    QWidget* ColSpecPage;

    QLineEdit* ItemDescEdit;
    QPlainTextEdit* ItemCaptEdit;
    QCheckBox* chbVertText;
    QCheckBox* ItemWrapCaptChkBx;
    QCheckBox* ItemHiddenChkBx;
    QRadioButton* ItemCaptAlignLeftRbtn;
    QRadioButton* ItemCaptAlignCenterRbtn;
    QRadioButton* ItemCaptAlignRightRbtn;
    QCheckBox* chbFixedCol;

    QRadioButton* ColFieldRbtn;
    QComboBox* ColFieldCmb;
    QRadioButton* ColExprRbtn;
    QLineEdit* ColExprEdit;
    QPushButton* ColExprBuilderBtn;
    QPushButton* ColExprCheckBtn;
    QRadioButton* ColLookupRbtn;
    QLineEdit* ColLookupFldsEdit;
    QComboBox* ColLookupTblCmb;
    QLineEdit* ColLookupKeyFldsEdit;
    QComboBox* ColLookupResultFldCmb;
    QCheckBox* cbCalcType;
    QCheckBox* cbCalcType1;
    QCheckBox* chbIsLineNum;
    QCheckBox* chbGrLineNum;
    QCheckBox* ColDecLabel;
    QLineEdit* ColDecEdit;
    QCheckBox* chbFieldDict;
    QPushButton* LookupFieldsBtn;
    QPushButton* LookupKeyFieldsBtn;

    QLineEdit* ColWidthEdit;
    QComboBox* ColAlignCmb;
    QLineEdit* ColFmtEdit;
    QLineEdit* ColFmtForNullEdit;
    QLineEdit* ColFmtForNegEdit;
    QRadioButton* ColDupRbtn[3];
    QCheckBox* chbFntBold;
    QCheckBox* chbFntItalic;
    QCheckBox* chbFntUnderline;
    QLineEdit* ColAliasEdit;

    QLineEdit* edCrossPath;
    QLineEdit* edCrossQuery;
    QPushButton* CrossQueryBtn;
    QComboBox* cbCrossKeyField;
    QLineEdit* edCaptionFormula;
    QPushButton* CaptionBuilderBtn;
    QPushButton* CaptionCheckBtn;

    QLineEdit* ItemIDEdit;
    QCheckBox* ItemNoDeleteChkBx;
    QCheckBox* ItemReservedChkBx;

private:
    void BuildItemDef();
    void BuildColumn();
    void BuildCross();
    void BuildSpec();
    void EnableControls(bool item, bool column);
    void SwitchSource();
    void LineNumbersClicked();
    // "Суммировать" is open with a join condition, "По колонкам" besides for a formula column
    // without line numbers; a box that closes is unticked.
    void EnableSumming();
    bool JoinSet() const;
    // The reference tables once per window; the chosen one's description and its fields.
    void FillLookupTables();
    void LookupTableChosen(const QString& resultField);
    // The formula kind: 3 offers the report's columns, while "По колонкам" is ticked.
    int FormulaKind() const;
    void EditFormula();
    void CheckFormula();
    // "Рашифровка значения" is offered for a field with a list of allowed values.
    void UpdateFieldDict();
    const TTblField* ChosenField() const;
    void ChooseCrossQuery();
    void EditCaptionFormula();
    void Changed();
    bool Fail(QWidget* focus, const QString& caption, const QString& text);

    TXREditForm* editor_;
    TXRHeaderItem* item_ = nullptr;
    bool showing_ = false;
    bool formulaToCheck_ = false;
    bool captionToCheck_ = false;
    bool captionFollows_ = false;
    bool lookupTablesFilled_ = false;
    std::unique_ptr<TTblInfo> lookupInfo_;
};
