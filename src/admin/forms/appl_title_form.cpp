/*
 * Lets the user change the main window's caption and the application's title, both held by the
 * administration's user object. The current values are remembered when the dialog is built, and OK
 * compares the fields with them to decide whether anything has to be written. New titles are
 * stored first and applied to the running program only after that succeeds.
 */
#include "admin/forms/appl_title_form.h"

#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/forms/admin_buttons.h"
#include "admin/menu_titles.h"
#include "common/app_exception.h"
#include "common/forms/control_utils.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The messages may carry CR LF line ends; the labels and buttons here get plain LF.
QString T(const char16_t* text) { return AdmMessage(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

constexpr int kHelpContext = 2;
constexpr auto kHelpFile = u"..\\help\\Tramin2.hlp";

}  // namespace

TApplTitle::TApplTitle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ApplTitle"));
    setWindowTitle(T(AdmText::TitlesCaption));
    edCaption = new QLineEdit(this);
    edCaption->setObjectName(QStringLiteral("edCaption"));
    edTitle = new QLineEdit(this);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    RxSBDefCaption = AdminButton("RxSBDefCaption", AdmText::TitlesDefault, this);
    RxSBDefTitle = AdminButton("RxSBDefTitle", AdmText::TitlesDefault, this);
    // AdminButton sets the message as it is stored, so the text is set again with its line ends
    // converted.
    for (QPushButton* b : {RxSBDefCaption, RxSBDefTitle}) b->setText(T(AdmText::TitlesDefault));
    OkBtn = AdminButton("OkBtn", AdmText::TitlesOk, this);
    OkBtn->setDefault(true);
    CancelBtn = AdminButton("CancelBtn", AdmText::PasswCancel, this);
    HelpBtn = AdminButton("HelpBtn", AdmText::AccessHelp, this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(T(AdmText::TitlesMainCaption), this), 0, 0, 1, 2);
    grid->addWidget(edCaption, 1, 0);
    grid->addWidget(RxSBDefCaption, 1, 1);
    grid->addWidget(new QLabel(T(AdmText::TitlesAppTitle), this), 2, 0, 1, 2);
    grid->addWidget(edTitle, 3, 0);
    grid->addWidget(RxSBDefTitle, 3, 1);
    grid->setColumnStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // The default only goes into the field; nothing is stored until OK.
    connect(RxSBDefCaption, &QPushButton::clicked, this, [this] { edCaption->setText(GetAdmUser().DefaultCaption); });
    connect(RxSBDefTitle, &QPushButton::clicked, this, [this] { edTitle->setText(GetAdmUser().DefaultTitle); });
    connect(OkBtn, &QPushButton::clicked, this, &TApplTitle::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext, QString::fromUtf16(kHelpFile)); });
    FormActivate();
}

// Called once, at the end of the constructor. A title that is blank now cannot be edited: its
// field and default button are disabled and the field stays empty, while the remembered value is
// kept for OkBtnClick.
void TApplTitle::FormActivate()
{
    const TAdmUser& adm = GetAdmUser();
    FShownCaption = adm.CurrentCaption;
    FShownTitle = adm.CurrentTitle;
    const bool caption = !FShownCaption.trimmed().isEmpty();
    edCaption->setEnabled(caption);
    RxSBDefCaption->setEnabled(caption);
    if (caption) edCaption->setText(FShownCaption);
    const bool title = !FShownTitle.trimmed().isEmpty();
    edTitle->setEnabled(title);
    RxSBDefTitle->setEnabled(title);
    if (title) edTitle->setText(FShownTitle);
}

void TApplTitle::OkBtnClick()
{
    // A disabled field is empty, so the remembered value is taken instead; otherwise changing one
    // title would alter the other.
    const QString caption = edCaption->isEnabled() ? edCaption->text() : FShownCaption;
    const QString title = edTitle->isEnabled() ? edTitle->text() : FShownTitle;
    if (caption == FShownCaption && title == FShownTitle) {
        accept();
        return;
    }
    TAdmUser& adm = GetAdmUser();
    try {
        // If storing fails, the error is shown, the dialog stays open with the input and the
        // running titles remain as they were.
        WriteMenuTitles(adm, caption, title);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    adm.ApplyTitles(caption, title);
    accept();
}

void ShowApplTitleDialog()
{
    QWidget* parent = QApplication::activeModalWidget();
    TApplTitle dialog(parent ? parent : QApplication::activeWindow());
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // The size must be settled before centring, since rect() supplies half of it. On a 1920 by
        // 1040 area at the origin, a 460 by 200 dialog goes to 959 - 229 = 730 and 519 - 99 = 420.
        dialog.adjustSize();
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
    dialog.exec();
}
