/*
 * Builds a question window with four radio answers and one button. Label1 is left empty here, to
 * be filled from outside, and the result is read through ItemIndex once the dialog has closed.
 */
#include "fixedassets/forms/oc_frm_tmec.h"

#include "fixedassets/oc_util_messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TOCFRMTMEC::TOCFRMTMEC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OCFRMTMEC"));
    setWindowTitle(OCUtilMessage(OCUtilText::TmecCaption));
    auto* root = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    root->addWidget(Label1);
    Label2 = new QLabel(OCUtilMessage(OCUtilText::TmecQuestion).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    root->addWidget(Label2);
    auto* box = new QGroupBox(OCUtilMessage(OCUtilText::TmecGroup), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto* items = new QVBoxLayout(box);
    RadioGroup1 = new QButtonGroup(this);
    const char16_t* const kAnswers[] = {OCUtilText::TmecAnswer0, OCUtilText::TmecAnswer1, OCUtilText::TmecAnswer2,
                                        OCUtilText::TmecAnswer3};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(OCUtilMessage(kAnswers[i]), box);
        r->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        // The id is the answer's position in kAnswers, so checkedId gives 0 to 3 directly; without
        // an id the group would hand out negative numbers of its own.
        RadioGroup1->addButton(r, i);
        items->addWidget(r);
    }
    // One answer is checked from the start, so pressing the button untouched gives 2.
    RadioGroup1->button(2)->setChecked(true);
    root->addWidget(box);
    BitBtn1 = new QPushButton(OCUtilMessage(OCUtilText::TmecContinue), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    root->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Closing the window with Escape does not clear the choice, so the dialog's result has to be
// looked at separately.
int TOCFRMTMEC::ItemIndex() const { return RadioGroup1->checkedId(); }
