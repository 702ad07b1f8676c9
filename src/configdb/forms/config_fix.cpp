/*
 * Offers repair tools when the parameter database fails to load and tells the caller whether to
 * try again. ShowConfigFix is the way in: it sends anyone but an administrator off with a message,
 * and otherwise runs TConfigFix modally. The dialog turns a bit mask into radio buttons, and a
 * click on one starts its tool through RunAction while the dialog stays up. InstallConfigFix has
 * to run beforehand to put this entry into the database code's window hooks.
 */
#include "configdb/forms/config_fix.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/prompts.h"
#include "config/store_environment.h"
#include "configdb/config_db_messages.h"
#include "configdb/config_db_services.h"
#include "configdb/forms/db_admin_form.h"
#include "configdb/store_paths.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {
namespace Txt {
constexpr char16_t Caption[] = u"Настройка модуля";
constexpr char16_t Choices[] = u"Возможные настройки:";
constexpr char16_t Ok[] = u"OK";
constexpr char16_t Finish[] = u"Закончить";
constexpr char16_t Cancel[] = u"Отменить";
constexpr char16_t Help[] = u"Справка";
}  // namespace Txt
// The actions by the bit of the mask.
constexpr const char16_t* kActions[] = {u"Настройка путей к DAT-файлам", u"Вызов менеджера баз данных",
                                        u"Вызов мастера таблиц"};
constexpr int kHelpContext = 100;
constexpr char16_t kHelpFile[] = u"..\\help\\Tramin2.hlp";

QString T(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

TConfigFix::TConfigFix(const QString& message, int actions, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfigFix"));
    setWindowTitle(T(Txt::Caption) + u' ' + ApplicationTitle());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(371, 222);
    Label1 = new QLabel(message, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    auto* emblem = new QLabel(this);
    emblem->setObjectName(QStringLiteral("Image2"));
    emblem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    RadioG = new QGroupBox(T(Txt::Choices), this);
    RadioG->setObjectName(QStringLiteral("RadioG"));
    auto* radios = new QVBoxLayout(RadioG);
    auto* group = new QButtonGroup(this);
    // The loop limit has to match the length of kActions. Mask 5 has bits 0 and 2 set, so the path
    // set-up and the table wizard are offered.
    for (int action = 0; action < 3; ++action) {
        if (!(actions & (1 << action))) continue;
        auto* item = new QRadioButton(T(kActions[action]), RadioG);
        item->setObjectName(QStringLiteral("RadioG_%1").arg(action));
        radios->addWidget(item);
        // The id is the action number, not the place in Items: with mask 5, Items[1] has id 2, and
        // that is what RunAction receives.
        group->addButton(item, action);
        Items.push_back(item);
    }
    // Choosing an item runs its action at once; the dialog stays open.
    connect(group, &QButtonGroup::idClicked, this, &TConfigFix::RunAction);
    OkButton = new QPushButton(T(Txt::Ok), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    // Depends on the loop above having filled Items. Both captions lead to reject, so only the
    // wording differs.
    ExitButton = new QPushButton(T(Items.size() < 3 ? Txt::Cancel : Txt::Finish), this);
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    HelpButton = new QPushButton(T(Txt::Help), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext, T(kHelpFile)); });

    auto* top = new QHBoxLayout;
    top->addWidget(emblem, 0, Qt::AlignTop);
    top->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {OkButton, ExitButton, HelpButton}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(RadioG, 1);
    layout->addLayout(buttons);
}

// Exceptions end here, so a tool that fails shows its error and does not throw through Qt's signal
// handling; the user can pick another action. Numbers outside 0 to 2 do nothing.
void TConfigFix::RunAction(int action)
{
    try {
        switch (action) {
        case 0:
            EditConfigPaths(PathFile, false, false);
            break;
        case 1:
            ShowDBAdmin(false, QString(), this);
            break;
        case 2:
            // Without a table manager the choice has no effect.
            if (TTblMan* man = GetTblMan()) man->Execute(this, nullptr, nullptr, false);
            break;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

int ShowConfigFix(const QString& errorText, int actions)
{
    const QString message = QString::fromUtf16(CfgDBText::NotLoaded) + errorText;
    // The tools are not built for other users at all; mrCancel tells the caller not to repeat the
    // load.
    if (!GetConfigDBServices().IsAdministrator()) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), message, mbOK, mrOk);
        return mrCancel;
    }
    TConfigFix dialog(message, actions, QApplication::activeWindow());
    // Set before exec, because an action can be clicked as soon as the dialog is up. Until then
    // the member holds its default file name.
    dialog.PathFile = StorePathHooks().PathFile;
    // Whatever closes the dialog other than OK counts as Cancel, whether or not a tool was run.
    return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void InstallConfigFix() { ConfigDBWindows().ModuleSetup = &ShowConfigFix; }
