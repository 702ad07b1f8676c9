/*
 * Asks how a multi-line advance report is to be posted and hands the answers back as a
 * TProvAvotChoice. The constructor fills the controls from the given choice, ModeClicked() keeps
 * the dependent controls in step with the chosen mode, and Choice() reads everything back. The
 * registered runner overwrites the caller's choice only after OK.
 */
#include "accounting/forms/prov_avot_dialog.h"

#include "platform/base/utf16_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Given keeps the incoming choice whole, so Choice() can return the fields that have no control
// here unchanged.
TFProvAvot::TFProvAvot(const TProvAvotChoice& choice, QWidget* parent) : QDialog(parent), Given(choice)
{
    setObjectName(QStringLiteral("FProvAvot"));
    setWindowTitle(T(u"Многострочный авансовый отчет"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* modeBox = new QGroupBox(T(u" Режим проводки "), this);
    modeBox->setObjectName(QStringLiteral("rgMode"));
    auto* modeLayout = new QVBoxLayout(modeBox);
    Modes = new QButtonGroup(this);
    ByLines = new QRadioButton(T(u"По &строкам"), modeBox);
    ByAccounts = new QRadioButton(T(u"По с&четам..."), modeBox);
    Ordinary = new QRadioButton(T(u"&Обычный"), modeBox);
    // The ids follow the order of this list: 0 by lines, 1 by accounts, 2 ordinary. They are the
    // very values of TProvAvotChoice::Mode, so reordering the buttons would change what a stored
    // mode means.
    int id = 0;
    for (QRadioButton* b : {ByLines, ByAccounts, Ordinary}) {
        Modes->addButton(b, id++);
        modeLayout->addWidget(b);
    }
    ByLines->setObjectName(QStringLiteral("rbByLines"));
    ByAccounts->setObjectName(QStringLiteral("rbByAccounts"));
    Ordinary->setObjectName(QStringLiteral("rbOrdinary"));
    layout->addWidget(modeBox);
    Split = new QGroupBox(T(u" С разбивкой "), this);
    Split->setObjectName(QStringLiteral("gbCHT"));
    auto* splitLayout = new QVBoxLayout(Split);
    Cipher = new QCheckBox(T(u"...по шифрам"), Split);
    Cipher->setObjectName(QStringLiteral("cbSHZ"));
    CostItem = new QCheckBox(T(u"...по статьям"), Split);
    CostItem->setObjectName(QStringLiteral("cbS_S"));
    splitLayout->addWidget(Cipher);
    splitLayout->addWidget(CostItem);
    layout->addWidget(Split);
    Multi = new QCheckBox(T(u"Многострочная проводка"), this);
    Multi->setObjectName(QStringLiteral("cbMulti"));
    layout->addWidget(Multi);
    Show = new QCheckBox(T(u"Показывать форму"), this);
    Show->setObjectName(QStringLiteral("cbShow"));
    layout->addWidget(Show);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(T(u"Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    Cipher->setEnabled(choice.HasCipher);
    CostItem->setEnabled(choice.HasCostItem);
    // Mode has to be 0, 1 or 2, since button() returns null for an id that is not in the group.
    Modes->button(choice.Mode)->setChecked(true);
    // A split whose HasCipher is false starts unchecked as well as disabled, so Choice() reports
    // it as false even if the incoming choice asked for it. The cost item works the same way.
    Cipher->setChecked(choice.ByCipher && choice.HasCipher);
    CostItem->setChecked(choice.ByCostItem && choice.HasCostItem);
    Multi->setChecked(choice.MultiLine);
    Show->setChecked(choice.ShowForm);
    connect(Modes, &QButtonGroup::idClicked, this, [this](int) { ModeClicked(); });
    // idClicked comes only from user clicks, not from setChecked(), so the initial state needs
    // this explicit call.
    ModeClicked();
    ok->setFocus();
}

void TFProvAvot::ModeClicked()
{
    // Disabling leaves the check mark alone: going to the ordinary mode and back restores the
    // user's setting.
    Multi->setEnabled(!Ordinary->isChecked());
    Split->setVisible(ByAccounts->isChecked());
    // The layout needs less or more height once the split box is hidden or shown, so the window is
    // fitted again after each change.
    adjustSize();
}

TProvAvotChoice TFProvAvot::Choice() const
{
    TProvAvotChoice c = Given;
    c.Mode = Modes->checkedId();
    // Read whatever the mode is, so a mark set under "by accounts" is still reported after
    // switching to another mode.
    c.ByCipher = Cipher->isChecked();
    c.ByCostItem = CostItem->isChecked();
    c.MultiLine = Multi->isChecked();
    c.ShowForm = Show->isChecked();
    return c;
}

void InstallProvAvotDialog()
{
    SetProvAvotRunner([](TProvAvotChoice& choice) {
        TFProvAvot dialog(choice);
        // On Cancel the caller's choice stays as it was.
        if (dialog.exec() != QDialog::Accepted) return false;
        choice = dialog.Choice();
        return true;
    });
}
