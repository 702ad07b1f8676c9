// The column sub-page "Контроль валидности": uniqueness, a range and a logical expression,
// each with its message. A check switched off parks its texts in the column and empties its
// edits; switched on again it brings them back.

#include "common/message_boxes.h"
#include "common/forms/control_utils.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/tf_edit_messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace TfColMsg;
using TfEditMsg::Text;

namespace {
const auto Cap = TfColCaption;
}  // namespace

// Builds the three groups and wires them. The buttons are wired by clicked and the edits by
// textEdited, and Qt sends neither for setChecked or setText. ShowValidity can therefore fill the
// page without starting the handlers, and has to call them itself where it needs their effect.
void TTfEditColumns::BuildValidityPage(QWidget* sheet)
{
    auto* v = new QVBoxLayout(sheet);
    ColUniqGrBox = Named(new QGroupBox(Cap("ColUniqGrBox"), sheet), "ColUniqGrBox");
    auto* ug = new QGridLayout(ColUniqGrBox);
    ColUniqNoneRbtn = Named(new QRadioButton(Cap("ColUniqNoneRbtn"), ColUniqGrBox), "ColUniqNoneRbtn");
    ColUniqYesRbtn = Named(new QRadioButton(Cap("ColUniqYesRbtn"), ColUniqGrBox), "ColUniqYesRbtn");
    ColUniqWarnRbtn =
        Named(new QRadioButton(Cap("ColUniqWarnRbtn"), ColUniqGrBox), "ColUniqWarnRbtn");
    ug->addWidget(ColUniqNoneRbtn, 0, 0);
    ug->addWidget(ColUniqYesRbtn, 0, 1);
    ug->addWidget(ColUniqWarnRbtn, 0, 2);
    UniqErrorMsgLabel = Named(new QLabel(Cap("UniqErrorMsgLabel"), ColUniqGrBox), "UniqErrorMsgLabel");
    UniqErrorMsgEdit = Named(new QLineEdit(ColUniqGrBox), "UniqErrorMsgEdit");
    ug->addWidget(UniqErrorMsgLabel, 1, 0, 1, 3);
    ug->addWidget(UniqErrorMsgEdit, 2, 0, 1, 3);
    v->addWidget(ColUniqGrBox);

    ColRangeGrBox = Named(new QGroupBox(Cap("ColRangeGrBox"), sheet), "ColRangeGrBox");
    auto* rg = new QGridLayout(ColRangeGrBox);
    ColRangeChkBx = Named(new QCheckBox(QStringLiteral("задан"), ColRangeGrBox), "ColRangeChkBx");
    RangeBeginLabel = new QLabel(Cap("ColRangeBeginLabel"), ColRangeGrBox);
    RangeEndLabel = new QLabel(Cap("ColRangeEndLabel"), ColRangeGrBox);
    ColRangeBeginEdit = Named(new QLineEdit(ColRangeGrBox), "ColRangeBeginEdit");
    ColRangeEndEdit = Named(new QLineEdit(ColRangeGrBox), "ColRangeEndEdit");
    RangeMsgLabel = new QLabel(Cap("RangeCheckErrorMsgLabel"), ColRangeGrBox);
    RangeCheckErrorMsgEdit = Named(new QLineEdit(ColRangeGrBox), "RangeCheckErrorMsgEdit");
    rg->addWidget(ColRangeChkBx, 0, 0);
    rg->addWidget(RangeBeginLabel, 0, 1);
    rg->addWidget(ColRangeBeginEdit, 0, 2);
    rg->addWidget(RangeEndLabel, 0, 3);
    rg->addWidget(ColRangeEndEdit, 0, 4);
    rg->addWidget(RangeMsgLabel, 1, 0, 1, 5);
    rg->addWidget(RangeCheckErrorMsgEdit, 2, 0, 1, 5);
    v->addWidget(ColRangeGrBox);

    ColVerifyExprGrBox =
        Named(new QGroupBox(Cap("ColVerifyExprGrBox"), sheet), "ColVerifyExprGrBox");
    auto* eg = new QGridLayout(ColVerifyExprGrBox);
    ColVerifyExprChkBx = Named(new QCheckBox(QStringLiteral("задан"), ColVerifyExprGrBox), "ColVerifyExprChkBx");
    ColVerifyExprEdit = Named(new QLineEdit(ColVerifyExprGrBox), "ColVerifyExprEdit");
    ColVerifyExprWizardBtn = Named(new QPushButton(QStringLiteral("Конструктор"), ColVerifyExprGrBox), "ColVerifyExprWizardBtn");
    ColVerifyExprCheckBtn = Named(new QPushButton(QStringLiteral("Проверить"), ColVerifyExprGrBox), "ColVerifyExprCheckBtn");
    ColVerifyExprWizardBtn->setToolTip(QStringLiteral("Конструктор"));
    ColVerifyExprCheckBtn->setToolTip(QStringLiteral("Проверить"));
    // Inside a dialog a push button is auto-default unless told otherwise, so Enter typed in an
    // edit of this page could press one of these two.
    ColVerifyExprWizardBtn->setAutoDefault(false);
    ColVerifyExprCheckBtn->setAutoDefault(false);
    VerifyMsgLabel = new QLabel(Cap("ColVerifyErrMsgLabel"), ColVerifyExprGrBox);
    ColVerifyErrMsgEdit = Named(new QLineEdit(ColVerifyExprGrBox), "ColVerifyErrMsgEdit");
    eg->addWidget(ColVerifyExprChkBx, 0, 0);
    eg->addWidget(ColVerifyExprEdit, 0, 1);
    eg->addWidget(ColVerifyExprWizardBtn, 0, 2);
    eg->addWidget(ColVerifyExprCheckBtn, 0, 3);
    eg->addWidget(VerifyMsgLabel, 1, 0, 1, 4);
    eg->addWidget(ColVerifyErrMsgEdit, 2, 0, 1, 4);
    v->addWidget(ColVerifyExprGrBox);
    v->addStretch(1);

    // All three radio buttons share one handler, so each passes itself along and the handler can
    // tell which of them was chosen.
    for (QRadioButton* r : {ColUniqNoneRbtn, ColUniqYesRbtn, ColUniqWarnRbtn})
        connect(r, &QRadioButton::clicked, this, [this, r] { ColUniqRbtnClick(r); });
    connect(ColRangeChkBx, &QCheckBox::clicked, this, &TTfEditColumns::ColRangeChkBxClick);
    connect(ColVerifyExprChkBx, &QCheckBox::clicked, this, &TTfEditColumns::ColVerifyExprChkBxClick);
    connect(ColVerifyExprWizardBtn, &QPushButton::clicked, this, &TTfEditColumns::ColVerifyExprWizardBtnClick);
    connect(ColVerifyExprCheckBtn, &QPushButton::clicked, this, &TTfEditColumns::ColVerifyExprCheckBtnClick);
    // Typing only marks the form as modified. The typed text stays in the edit and reaches the
    // column from this page only when its check is switched off.
    for (QLineEdit* e : {UniqErrorMsgEdit, ColRangeBeginEdit, ColRangeEndEdit, RangeCheckErrorMsgEdit, ColVerifyExprEdit,
                         ColVerifyErrMsgEdit})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (Current()) Form.SetModified();
        });
}

// Fills the page from c, but the handlers called below work on Current(), so c has to be the
// current column; otherwise their switched-off branches would write these texts into another one.
void TTfEditColumns::ShowValidity(const TTfColumn& c)
{
    // The texts go in before the handlers run, because a handler that finds its check off copies
    // the edits into the column and then clears them. With RangeCheck false and RangeBegin "1",
    // the edit receives "1", ColRangeChkBxClick writes "1" back and empties the edit. Run earlier,
    // it would store what the previous column had left there.
    UniqErrorMsgEdit->setText(c.UniqErrorMsg);
    ColRangeBeginEdit->setText(c.RangeBegin);
    ColRangeEndEdit->setText(c.RangeEnd);
    RangeCheckErrorMsgEdit->setText(c.RangeErrorMsg);
    ColVerifyExprEdit->setText(c.VerifyExpr);
    ColVerifyErrMsgEdit->setText(c.VerifyErrMsg);
    ColRangeChkBx->setEnabled(!Form.ReadOnly);
    ColVerifyExprChkBx->setEnabled(!Form.ReadOnly);
    ColRangeChkBx->setChecked(c.RangeCheck);
    // setChecked does not emit clicked, so the handler is called by hand to bring the labels and
    // edits into line with the box.
    ColRangeChkBxClick();
    ColVerifyExprChkBx->setChecked(c.VerifyCheck);
    ColVerifyExprChkBxClick();
    // Qt refuses to uncheck the checked button of an auto-exclusive set, so exclusiveness is
    // lifted for the moment of clearing and then restored.
    for (QRadioButton* r : {ColUniqNoneRbtn, ColUniqYesRbtn, ColUniqWarnRbtn}) {
        r->setEnabled(!Form.ReadOnly);
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // A disabled edit is the sign by which ColUniqRbtnClick knows that the message must be taken
    // from the column. Left enabled from the column shown before, it would make the handler skip
    // that step.
    UniqErrorMsgEdit->setEnabled(false);
    // 1 selects the "yes" button and 2 the warning one; 0 and every other value fall to "none".
    QRadioButton* uniq = c.Uniq == 1 ? ColUniqYesRbtn : c.Uniq == 2 ? ColUniqWarnRbtn : ColUniqNoneRbtn;
    uniq->setChecked(true);
    ColUniqRbtnClick(uniq);
}

// Switches the message edit to suit the chosen uniqueness mode. It does not write the column's
// Uniq; only the message text passes between edit and column here.
void TTfEditColumns::ColUniqRbtnClick(QRadioButton* sender)
{
    TTfColumn* c = Current();
    if (!c || !sender || !sender->isChecked()) return;
    const bool on = sender != ColUniqNoneRbtn;
    if (on) {
        // Moving between "yes" and "warn" finds the edit enabled and leaves a half-typed message
        // alone. Coming from "none" finds it disabled and loads the column's message.
        if (!UniqErrorMsgEdit->isEnabled()) UniqErrorMsgEdit->setText(c->UniqErrorMsg);
    } else {
        c->UniqErrorMsg = UniqErrorMsgEdit->text();
        UniqErrorMsgEdit->clear();
    }
    UniqErrorMsgLabel->setEnabled(on);
    UniqErrorMsgEdit->setEnabled(on && !Form.ReadOnly);
    Form.SetModified();
}

// Runs on a user's click and from ShowValidity. The state is read from the box, so the box must be
// set before the call. RangeCheck itself is not written here.
void TTfEditColumns::ColRangeChkBxClick()
{
    TTfColumn* c = Current();
    if (!c) return;
    const bool on = ColRangeChkBx->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(RangeBeginLabel), static_cast<QWidget*>(RangeEndLabel),
                       static_cast<QWidget*>(RangeMsgLabel), static_cast<QWidget*>(ColRangeBeginEdit),
                       static_cast<QWidget*>(ColRangeEndEdit), static_cast<QWidget*>(RangeCheckErrorMsgEdit)})
        w->setEnabled(on);
    // With a range "1" to "10", unchecking puts both bounds and the message into the column and
    // leaves three empty edits; checking again reads them back. The copying has to come before the
    // clearing, or empty strings would be stored.
    if (on) {
        ColRangeBeginEdit->setText(c->RangeBegin);
        ColRangeEndEdit->setText(c->RangeEnd);
        RangeCheckErrorMsgEdit->setText(c->RangeErrorMsg);
    } else {
        c->RangeBegin = ColRangeBeginEdit->text();
        c->RangeEnd = ColRangeEndEdit->text();
        c->RangeErrorMsg = RangeCheckErrorMsgEdit->text();
        ColRangeBeginEdit->clear();
        ColRangeEndEdit->clear();
        RangeCheckErrorMsgEdit->clear();
    }
    Form.SetModified();
}

// Works like ColRangeChkBxClick for the expression and its message, and leaves VerifyCheck
// unwritten in the same way.
void TTfEditColumns::ColVerifyExprChkBxClick()
{
    TTfColumn* c = Current();
    if (!c) return;
    const bool on = ColVerifyExprChkBx->isChecked();
    ColVerifyExprEdit->setEnabled(on);
    ColVerifyErrMsgEdit->setEnabled(on);
    VerifyMsgLabel->setEnabled(on);
    // The two buttons need both the check and a form open for editing, so a read-only form keeps
    // them disabled even where an expression is set.
    ColVerifyExprWizardBtn->setEnabled(on && !Form.ReadOnly);
    ColVerifyExprCheckBtn->setEnabled(on && !Form.ReadOnly);
    if (on) {
        ColVerifyExprEdit->setText(c->VerifyExpr);
        ColVerifyErrMsgEdit->setText(c->VerifyErrMsg);
    } else {
        c->VerifyExpr = ColVerifyExprEdit->text();
        c->VerifyErrMsg = ColVerifyErrMsgEdit->text();
        ColVerifyExprEdit->clear();
        ColVerifyErrMsgEdit->clear();
    }
    Form.SetModified();
}

// Hands a copy of the expression to the editor, which changes it by reference. The edit is touched
// only when EditExpression returns true.
void TTfEditColumns::ColVerifyExprWizardBtnClick()
{
    if (!Current()) return;
    QString formula = ColVerifyExprEdit->text();
    // 3 is the kind that ColVerifyExprCheckBtnClick accepts as a logical expression.
    int kind = 3;
    if (Form.TblInfo.EditExpression(formula, kind, true, nullptr)) {
        ColVerifyExprEdit->setText(formula);
        // setText does not emit textEdited, so the change has to be reported here.
        Form.SetModified();
    }
}

// Checks the text now in the edit, without changing the column or marking the form modified. An
// empty expression ends the check with no message.
void TTfEditColumns::ColVerifyExprCheckBtnClick()
{
    if (!Current()) return;
    const QString formula = ColVerifyExprEdit->text();
    if (formula.isEmpty()) return;
    // Starts at a value other than 3, so the expression passes as logical only if CheckExpression
    // itself reports that kind.
    int kind = -1;
    if (!Form.TblInfo.CheckExpression(formula, &kind, true, nullptr, nullptr)) {
        ColVerifyExprEdit->setFocus();
        return;
    }
    // A formula can pass CheckExpression and still be unfit here: any kind but 3 gives the "not
    // logical" error and returns the focus to the edit.
    if (kind == 3) {
        InfoBox(Text(FormulaCheck), Text(NoErrors));
        return;
    }
    ErrorBox(Text(TfEditMsg::ErrorCaption), Text(NotLogical));
    ColVerifyExprEdit->setFocus();
}
