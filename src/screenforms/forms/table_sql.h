#pragma once
// "Таблица": the table of the table dictionary that feeds a printed form's table, optionally
// read through one of its table forms, with the selection that fits: the sorting-and-
// selection text for the table, the key formulas for a table form.

#include "common/forms/kget_form.h"
#include "commondb/sel_condition.h"

class QLabel;
class TGetButton;
class TGetComboBox;
class TMasOb;

class TFTableSQL : public TKGetForm {
    Q_OBJECT
public:
    TFTableSQL(TMasOb* places, const QString& tableAlias = QString(), const QString& condition = QString(),
               const QString& tableFormAlias = QString(), QWidget* parent = nullptr);

    // Valid after OK.
    const QString& TableAlias() const { return tableAlias_; }
    const QString& TableFormAlias() const { return tableFormAlias_; }
    const QString& Condition() const { return condition_; }

    // What the condition dialogs are given now.
    const TSelFieldList& Fields() const { return fields_; }
    const QString& SqlCondition() const { return sqlCondition_; }
    const QString& TableFormCondition() const { return tfCondition_; }

    bool Valid() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TableChosen();
    void TableFormChosen();
    void EditCondition();
    QString ChosenTable() const;
    QString ChosenTableForm() const;

    TMasOb* places_;
    bool newTable_;
    bool activated_ = false;
    TGetComboBox* tables_ = nullptr;
    QLabel* description_ = nullptr;
    TGetComboBox* forms_ = nullptr;
    TGetButton* ok_ = nullptr;
    TSelFieldList fields_;
    QString sqlCondition_;
    QString tfCondition_;
    QString tableAlias_;
    QString tableFormAlias_;
    QString condition_;
};
