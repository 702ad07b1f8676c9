#pragma once
// "Условие отбора и сортировка": up to five comparisons of a table's fields with constants or
// formulas, joined by AND or OR, and up to four sort fields; or, for an administrator, a
// condition typed by hand. Edits the stored text that `TSelCondition` reads and writes.

#include "common/forms/kget_form.h"
#include "commondb/sel_condition.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TEvIdsList;
class TGetComboBox;
class QBoxLayout;
class TGetButton;
class TGetEdit;
class TMasOb;

// The formula constructor over the places (and the further sets, lent) with the translator
// table's functions, for a result of the type; true when the user confirmed, `text` then
// holding the formula.
bool EditConditionFormula(TMasOb* places, TEvIdsList* moreIds, int type, QString& text);

// The table-source dialogs' "OK" (the default) and "Отмена", both closing the dialog, added to
// `row`; returns "OK".
TGetButton* AddOkCancelButtons(QWidget* dialog, QBoxLayout* row);

class TFConditionSQL : public TKGetForm {
    Q_OBJECT
public:
    using TMyField = TSelField;
    using TMyFieldList = TSelFieldList;

    TFConditionSQL(TMasOb* places, const TMyFieldList& fields, const QString& text, TEvIdsList* moreIds = nullptr,
                   QWidget* parent = nullptr);

    // The text after OK.
    const QString& Result() const { return result_; }
    // The text as the controls stand now (raises when a value cannot be stored).
    QString CurrentText() const;

    bool Valid() override;

private:
    struct TRowControls {
        TGetComboBox* Join = nullptr;  // none for the first row
        TGetComboBox* Field = nullptr;
        TGetComboBox* Sign = nullptr;
        QPushButton* Mode = nullptr;
        TGetEdit* Value = nullptr;
        TSelRow::TMode State = TSelRow::mConstant;
        QString Kept;
    };

    void Build();
    void Read(const QString& text);
    void RowChain(int senderRow, bool senderIsField);
    void DeleteRow(int row);
    void SortChain(int sender);
    void SwitchMode(int row);
    void SetRowMode(int row, TSelRow::TMode mode);
    void RunF7(int row, TF7Info& info);
    void SetManual(bool manual);
    void RebuildText();
    int FieldType(int row) const;
    TSelCondition Condition() const;

    TMasOb* places_;
    TMyFieldList fields_;
    TEvIdsList* moreIds_;
    bool administrator_ = false;
    bool manual_ = false;
    bool reading_ = false;
    TRowControls rows_[TSelCondition::kRows];
    TGetComboBox* sorts_[TSelCondition::kSortFields] = {};
    QPlainTextEdit* text_ = nullptr;
    QRadioButton* constructor_ = nullptr;
    QRadioButton* byHand_ = nullptr;
    QString result_;
};
