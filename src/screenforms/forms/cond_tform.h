#pragma once
// "Условие отбора": the formulas that give a table form's key fields their values when a
// printed form's table is read through that table form (at most four key fields).

#include "common/forms/kget_form.h"
#include "tables/restrict_info.h"

class TGetCheckBox;
class TGetEdit;
class TMasOb;
class TTfInfo;

class TFCondTForm : public TKGetForm {
    Q_OBJECT
public:
    TFCondTForm(TMasOb* places, const TTfInfo& info, const QString& text, QWidget* parent = nullptr);

    const QString& Result() const { return result_; }
    // The pairs text as the controls stand now.
    QString CurrentText() const;

    bool Valid() override;

private:
    TMasOb* places_;
    TGetCheckBox* boxes_[TRestrictInfo::kMaxKeys] = {};
    TGetEdit* edits_[TRestrictInfo::kMaxKeys] = {};
    QString result_;
};
