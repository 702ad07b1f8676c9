/*
 * Lets the user tick a table form's key fields and give each a formula, and turns the ticked pairs
 * back into one text. The constructor reads the stored text and matches its pairs to the present
 * key fields by name. A formula is checked when its edit is left valid and once more on closing,
 * and the result is set just when all of them pass.
 */
#include "screenforms/forms/cond_tform.h"

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/get_messages.h"
#include "common/message_boxes.h"
#include "commondb/sel_condition.h"
#include "platform/base/exception.h"
#include "screenforms/forms/condition_sql.h"
#include "screenforms/forms/table_source_messages.h"
#include "tableforms/tf_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFCondTForm::TFCondTForm(TMasOb* places, const TTfInfo& info, const QString& text, QWidget* parent)
    : TKGetForm(parent), places_(places)
{
    setObjectName(QStringLiteral("FCondTForm"));
    setWindowTitle(TableSourceMessage(TableSourceText::CondTFormCaption));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const TKeyFormulas stored = ReadKeyFormulas(text);
    // Bounds the loop's use of KeyField by both the control arrays and the fields the form really
    // has; rows beyond it stay visible but disabled.
    const int keys = std::min<int>(TRestrictInfo::kMaxKeys, info.Restrict.NumKeyFields);
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        boxes_[i] = new TGetCheckBox(this);
        boxes_[i]->setObjectName(QStringLiteral("cbKey%1").arg(i + 1));
        boxes_[i]->setMinimumWidth(120);
        edits_[i] = new TGetEdit(this);
        edits_[i]->setObjectName(QStringLiteral("eFormula%1").arg(i + 1));
        edits_[i]->setMinimumWidth(260);
        edits_[i]->SetType(vtString);
        grid->addWidget(boxes_[i], i, 0);
        grid->addWidget(edits_[i], i, 1);
        const bool used = i < keys;
        boxes_[i]->setEnabled(used);
        edits_[i]->setEnabled(false);
        if (!used) continue;
        const QString name = info.Restrict.KeyField[i];
        boxes_[i]->setText(name);
        // The first stored pair with this name wins. With no match the box stays unticked and the
        // edit disabled.
        for (const auto& [storedName, formula] : stored) {
            if (storedName != name) continue;
            boxes_[i]->setChecked(true);
            edits_[i]->SetValue(TMValue(formula));
            edits_[i]->setEnabled(true);
            break;
        }
        // Connected after the stored state is set, so restoring a tick does not pull the focus to
        // the edit.
        connect(boxes_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            edits_[i]->setEnabled(on);
            if (on) edits_[i]->setFocus();
        });
        edits_[i]->SetOnF7([this](TGetEdit*, TF7Info& f7) {
            QString formula = f7.Value.AsText();
            if (!EditConditionFormula(places_, nullptr, vtString, formula)) return;
            f7.Value = TMValue(formula);
            f7.Apply = true;
        });
        edits_[i]->OnValid = [](TGetEdit*, TValidInfo& v) {
            try {
                CheckSelValueText(v.Value.AsText());
            } catch (const Exception& e) {
                ShowError(e.Message());
                v.Apply = false;
            }
        };
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddOkCancelButtons(this, buttons);
    layout->addLayout(buttons);
}

QString TFCondTForm::CurrentText() const
{
    // Only the key fields of the table form as it is now: a stored pair of a field that is
    // no longer a key is left out.
    TKeyFormulas pairs;
    // An unused row's box is disabled and so adds no pair.
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i)
        if (boxes_[i]->isEnabled() && boxes_[i]->isChecked()) pairs.append({boxes_[i]->text(), edits_[i]->Value().AsText()});
    return KeyFormulasText(pairs);
}

// On a refused formula the dialog stays open and result_ keeps its former value.
bool TFCondTForm::Valid()
{
    try {
        for (const TGetEdit* e : edits_) CheckSelValueText(e->Value().AsText());
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    result_ = CurrentText();
    return TKGetForm::Valid();
}
