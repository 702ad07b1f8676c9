/*
 * Runs the account administration dialog: users with their kind, roles and password, and the
 * password policy. The grid mirrors FAdm.Users row by row, so Current can turn the grid's row into
 * a card, and code that reorders or resizes the vector must refill the grid. There is no common
 * save step: a change is stored through FAdm as soon as it is made, and when storing a card fails,
 * Failed reads the list anew. Filling the controls must not count as editing, which signal
 * blockers, FShowingRow and the order of the connections ensure.
 */
#include "admin/forms/user_list_form.h"

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/forms/admin_buttons.h"
#include "admin/audit_log.h"
#include "admin/forms/role_forms.h"
#include "admin/role_man.h"
#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return AdmMessage(text); }

const auto kHelpFile = QStringLiteral("..\\help\\Tramin2.hlp");
constexpr int kHelpContext = 3;

// A role "ops" described as "Operators" reads "ops - [Operators]". The text is for display and
// sorting; names are read back through the line's pointer, never parsed from here.
QString RoleLine(const TRoleItem& item)
{
    return item.Info.Name + QStringLiteral(" - [") + item.Info.Description + u']';
}

// The lines carry bare pointers, so removing a line does not delete its role. A null line, or one
// without a pointer, gives null.
TRoleItem* RoleOf(const QListWidgetItem* line)
{
    return line ? static_cast<TRoleItem*>(line->data(Qt::UserRole).value<void*>()) : nullptr;
}

// A policy field's text as a number; an empty text is 0 where `emptyIsZero`. A text that is
// no number is told as "Вводите только цифры".
int PolicyNumber(const QString& text, bool emptyIsZero)
{
    // Tested before trimming, so a text of blanks is not 0 but goes on to toInt and is refused,
    // while " 12 " gives 12.
    if (emptyIsZero && text.isEmpty()) return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw Exception(T(AdmText::OnlyDigits));
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TFDescUser

TFDescUser::TFDescUser(const QString& caption, const QString& login, const QString& name, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDescUser"));
    setWindowTitle(caption);
    // Only a title is asked for, without the system's close button, so that the dialog is left by
    // its own buttons or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    EName = new QLineEdit(login, this);
    EName->setObjectName(QStringLiteral("EName"));
    // The limit also cuts text that is already in the field: a longer login is shown, and saved,
    // with its first 20 characters.
    EName->setMaxLength(20);
    EFIO = new QLineEdit(name, this);
    EFIO->setObjectName(QStringLiteral("EFIO"));
    EFIO->setMaxLength(35);
    EFIO->setMinimumWidth(260);
    BitBtn1 = AdminButton("BitBtn1", AdmText::RoleEditSave, this);
    BitBtn1->setDefault(true);
    BitBtn2 = AdminButton("BitBtn2", AdmText::PasswCancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(T(AdmText::DescLoginLabel), this));
    layout->addWidget(EName);
    layout->addWidget(new QLabel(T(AdmText::DescNameLabel), this));
    layout->addWidget(EFIO);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Declining the question returns to the open dialog with the typed texts intact. AskCard reads
    // the outcome through Saved(), so FSaved has to be set before the dialog closes.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::ModuleAdministration), T(AdmText::AskSaveCard),
                                 mbOK | mbCancel, mrOk) != mrOk)
            return;
        FSaved = true;
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        FSaved = false;
        reject();
    });
    EName->setFocus();
}

// ---------------------------------------------------------------------------------------
// TFListUser

TFListUser::TFListUser(TAdmUser& adm, QWidget* parent) : QDialog(parent), FAdm(adm)
{
    setObjectName(QStringLiteral("FListUser"));
    setWindowTitle(T(AdmText::UserListCaption));

    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    // Both pages are created without a parent; addTab places them under the tab widget, which then
    // owns them.
    tsUsers = new QWidget;
    tsUsers->setObjectName(QStringLiteral("tsUsers"));
    tsOptions = new QWidget;
    tsOptions->setObjectName(QStringLiteral("tsOptions"));
    pcPages->addTab(tsUsers, T(AdmText::UsersPage));
    pcPages->addTab(tsOptions, T(AdmText::OptionsPage));

    // The users page: the grid under its two sort buttons on the left, the functions, the
    // kind and the roles on the right.
    btnName = AdminButton("btnName", AdmText::SortByLogin, tsUsers);
    btnFIO = AdminButton("btnFIO", AdmText::SortByName, tsUsers);
    // The two sort buttons stand in for the grid's hidden header, so their widths must match the
    // column widths set below.
    btnName->setFixedWidth(105);
    btnFIO->setFixedWidth(228);
    SG = new QTableWidget(0, 2, tsUsers);
    SG->setObjectName(QStringLiteral("SG"));
    SG->horizontalHeader()->hide();
    SG->verticalHeader()->hide();
    SG->setColumnWidth(0, 105);
    SG->setColumnWidth(1, 228);
    SG->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG->setSelectionMode(QAbstractItemView::SingleSelection);
    SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG->verticalHeader()->setDefaultSectionSize(20);
    SG->setMinimumWidth(105 + 228 + 22);
    SG->setMinimumHeight(300);
    auto* sortButtons = new QHBoxLayout;
    sortButtons->setSpacing(0);
    sortButtons->addWidget(btnName);
    sortButtons->addWidget(btnFIO);
    sortButtons->addStretch();
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addLayout(sortButtons);
    left->addWidget(SG);

    auto* functions = new QGroupBox(T(AdmText::AdminFunctions), tsUsers);
    functions->setObjectName(QStringLiteral("gbFunctions"));
    BitBtn1 = AdminButton("BitBtn1", AdmText::UserAdd, functions);
    BitBtn5 = AdminButton("BitBtn5", AdmText::UserChange, functions);
    BitBtn2 = AdminButton("BitBtn2", AdmText::UserDelete, functions);
    BitBtn3 = AdminButton("BitBtn3", AdmText::UserPassword, functions);
    auto* functionsLayout = new QGridLayout(functions);
    functionsLayout->addWidget(BitBtn1, 0, 0);
    functionsLayout->addWidget(BitBtn5, 0, 1);
    functionsLayout->addWidget(BitBtn2, 1, 0);
    functionsLayout->addWidget(BitBtn3, 1, 1);

    RGAdm = new QGroupBox(T(AdmText::KindGroup), tsUsers);
    RGAdm->setObjectName(QStringLiteral("RGAdm"));
    rbAdministrator = new QRadioButton(T(AdmText::KindAdministrator), RGAdm);
    rbAdministrator->setObjectName(QStringLiteral("rbAdministrator"));
    rbUser = new QRadioButton(T(AdmText::KindUserItem), RGAdm);
    rbUser->setObjectName(QStringLiteral("rbUser"));
    rbClosed = new QRadioButton(T(AdmText::KindClosedItem), RGAdm);
    rbClosed->setObjectName(QStringLiteral("rbClosed"));
    auto* kindLayout = new QVBoxLayout(RGAdm);
    for (QRadioButton* b : {rbAdministrator, rbUser, rbClosed}) kindLayout->addWidget(b);

    auto* roles = new QGroupBox(T(AdmText::SelRoleCaption), tsUsers);
    roles->setObjectName(QStringLiteral("gbRoles"));
    // A header view takes its titles from a model, so this one has two columns and no rows. It is
    // not tied to the role list: the 20 pixels of its first section merely stand over the check
    // boxes, whose tick marks the main role.
    auto* headerModel = new QStandardItemModel(0, 2, roles);
    headerModel->setHorizontalHeaderLabels({T(AdmText::MainRoleColumn), T(AdmText::RoleColumn)});
    HeaderControl1 = new QHeaderView(Qt::Horizontal, roles);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setModel(headerModel);
    HeaderControl1->resizeSection(0, 20);
    HeaderControl1->resizeSection(1, 218);
    HeaderControl1->setStretchLastSection(true);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderControl1->setFixedHeight(HeaderControl1->fontMetrics().height() + 8);
    clbRoles = new QListWidget(roles);
    clbRoles->setObjectName(QStringLiteral("clbRoles"));
    // Lines are placed by their text, not in the order they are added. RoleListText therefore
    // stores the names in the shown order, whatever the order in the card was.
    clbRoles->setSortingEnabled(true);
    clbRoles->setMinimumWidth(20 + 218);
    AddRoleBtn = AdminButton("AddRoleBtn", AdmText::UserAdd, roles);
    DeleteRoleBtn = AdminButton("DeleteRoleBtn", AdmText::UserDelete, roles);
    auto* roleButtons = new QHBoxLayout;
    roleButtons->addStretch();
    roleButtons->addWidget(AddRoleBtn);
    roleButtons->addWidget(DeleteRoleBtn);
    auto* rolesLayout = new QVBoxLayout(roles);
    rolesLayout->setSpacing(0);
    rolesLayout->addWidget(HeaderControl1);
    rolesLayout->addWidget(clbRoles);
    rolesLayout->addSpacing(4);
    rolesLayout->addLayout(roleButtons);

    auto* right = new QVBoxLayout;
    right->addWidget(functions);
    right->addWidget(RGAdm);
    right->addWidget(roles, 1);
    auto* users = new QHBoxLayout(tsUsers);
    users->addLayout(left, 1);
    users->addLayout(right);

    // The settings page.
    edMinPasswordLength = new QLineEdit(tsOptions);
    edMinPasswordLength->setObjectName(QStringLiteral("edMinPasswordLength"));
    edMinPasswordLength->setMaximumWidth(80);
    edPeriodOfValidity = new QLineEdit(tsOptions);
    edPeriodOfValidity->setObjectName(QStringLiteral("edPeriodOfValidity"));
    edPeriodOfValidity->setMaximumWidth(80);
    // Both take digits only: a letter typed is refused at the key, not stored and told.
    for (QLineEdit* edit : {edMinPasswordLength, edPeriodOfValidity})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
    auto* validity = new QHBoxLayout;
    validity->addWidget(edPeriodOfValidity);
    validity->addWidget(new QLabel(T(AdmText::DaysLabel), tsOptions));
    validity->addStretch();
    auto* options = new QFormLayout(tsOptions);
    options->addRow(T(AdmText::MinPassLenLabel), edMinPasswordLength);
    options->addRow(T(AdmText::PassValPerCaption), validity);

    BitBtn4 = AdminButton("BitBtn4", AdmText::UserListExit, this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcPages);
    layout->addLayout(bottom);

    // The signal also comes when the current cell moves within a row; rebuilding the roles then
    // would lose the selected line for nothing.
    connect(SG, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) ShowRow();
    });
    connect(btnName, &QPushButton::clicked, this, [this] { SortBy(true); });
    connect(btnFIO, &QPushButton::clicked, this, [this] { SortBy(false); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFListUser::AddUser);
    connect(BitBtn5, &QPushButton::clicked, this, &TFListUser::ChangeUser);
    connect(BitBtn2, &QPushButton::clicked, this, &TFListUser::DeleteUser);
    connect(BitBtn3, &QPushButton::clicked, this, &TFListUser::Password);
    connect(AddRoleBtn, &QPushButton::clicked, this, &TFListUser::AddRole);
    connect(DeleteRoleBtn, &QPushButton::clicked, this, &TFListUser::DeleteRole);
    // This fires for ticks set by code as well as by the user, so code that changes lines already
    // in the list has to block the list's signals.
    connect(clbRoles, &QListWidget::itemChanged, this, &TFListUser::RoleTicked);
    connect(BitBtn4, &QPushButton::clicked, this, &TFListUser::Leave);
    // The kind is taken when the focus leaves the radio group.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Moving between the three buttons stores nothing. A null `now`, when the whole
        // application loses the focus, counts as leaving the group.
        if (old && RGAdm->isAncestorOf(old) && !(now && RGAdm->isAncestorOf(now))) KindLeft();
    });

    // Opening: the list read anew, the first row, then the policy, whose handlers come last
    // so that showing it stores nothing.
    try {
        FAdm.LoadUserFile();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    FillGrid();
    // Both values are read in one go: if the first read fails, both fields stay empty and the
    // dialog still opens.
    try {
        edMinPasswordLength->setText(QString::number(FAdm.GetMinPassLen()));
        edPeriodOfValidity->setText(QString::number(FAdm.GetPassValidity()));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    connect(edMinPasswordLength, &QLineEdit::textChanged, this, &TFListUser::MinLengthEdited);
    connect(edPeriodOfValidity, &QLineEdit::textChanged, this, &TFListUser::ValidityEdited);
    pcPages->setCurrentWidget(tsUsers);
    SG->setFocus();
}

TFListUser::~TFListUser()
{
    // The children's going moves the focus: nothing is taken from them any more.
    disconnect(FFocusWatch);
    // The list stays as it is stored, for the role checks that read it after the dialog.
    try {
        FAdm.LoadUserFile();
    } catch (const std::exception&) {
        // A destructor must not throw, so the error goes no further. With the list emptied, later
        // checks find no users rather than changes that were never stored.
        FAdm.ClearUsers();
    }
}

// Gives the card of the grid's current row, or null when there is no such row. The cards are held
// by unique_ptr, so sorting or growing the vector leaves the pointer valid; reading the list anew
// or erasing the card may not.
TDescUser* TFListUser::Current() const
{
    const int row = SG->currentRow();
    if (row < 0 || row >= int(FAdm.Users.size())) return nullptr;
    return FAdm.Users[size_t(row)].get();
}

void TFListUser::FillGrid()
{
    // Remembered before the row count changes. At opening there is no current row, and -1 becomes
    // the first one.
    const int row = qMax(0, SG->currentRow());
    // Holds back the row signal while cells are replaced; ShowRow is called once when the grid is
    // complete.
    const QSignalBlocker block(SG);
    SG->setRowCount(int(FAdm.Users.size()));
    FHasKindZero = false;
    for (size_t i = 0; i < FAdm.Users.size(); ++i) {
        const TDescUser& card = *FAdm.Users[i];
        SG->setItem(int(i), 0, new QTableWidgetItem(card.Login));
        SG->setItem(int(i), 1, new QTableWidgetItem(card.FullName));
        if (card.Kind == 0) FHasKindZero = true;
    }
    // Keeps the row number, not the user. After the last of 5 rows is deleted, row 4 becomes
    // min(4, 3) = 3, the new last one.
    if (SG->rowCount() > 0) SG->setCurrentCell(qMin(row, SG->rowCount() - 1), 0);
    ShowRow();
    // Repeated at each refill, after a sort too, as long as a card of kind 0 is in the list. Leave
    // uses the same flag.
    if (FHasKindZero)
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(AdmText::AccountsOnlyWarning), mbOK, mrOk);
}

// The login is compared exactly, letter case included. When it is not found, the row FillGrid
// chose stays current.
void TFListUser::SelectLogin(const QString& login)
{
    for (int i = 0; i < int(FAdm.Users.size()); ++i)
        if (FAdm.Users[size_t(i)]->Login == login) {
            SG->setCurrentCell(i, 0);
            return;
        }
}

// Shows the current card's kind and roles without storing anything. It runs on a change of row and
// at the end of FillGrid.
void TFListUser::ShowRow()
{
    const TDescUser* card = Current();
    FShowingRow = true;
    // No card, kind 0 and any kind other than administrator or ordinary user are shown as closed.
    const int kind = card ? card->Kind : 0;
    (kind == kUserAdministrator ? rbAdministrator : kind == kUserOrdinary ? rbUser : rbClosed)->setChecked(true);
    const QSignalBlocker block(clbRoles);
    clbRoles->clear();
    // Splitting an empty text would give one empty name, which would then be looked up as a role.
    if (card && !card->RoleList.isEmpty()) {
        for (const QString& name : card->RoleList.split(u';')) {
            TRoleItem* item = nullptr;
            try {
                // The try stands inside the loop, so a failed lookup is reported for that role and
                // the remaining ones are still listed.
                item = GetRoleMan().FindRole(name);
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            // A role that is not found gets no line, and since StoreRoles builds the card's list
            // from the lines, the next change of roles stores it without that name.
            if (!item) continue;
            auto* line = new QListWidgetItem(RoleLine(*item));
            line->setData(Qt::UserRole, QVariant::fromValue<void*>(item));
            line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
            // With RoleList "a;b" and MainRole "b", two lines appear and b is ticked. The state is
            // set before the line joins the list.
            line->setCheckState(item->Info.Name == card->MainRole ? Qt::Checked : Qt::Unchecked);
            clbRoles->addItem(line);
        }
    }
    FShowingRow = false;
}

// Reads the kind back from the radio group; with neither of the first two checked it is the barred
// one, matching what ShowRow displays.
int TFListUser::ChosenKind() const
{
    if (rbAdministrator->isChecked()) return kUserAdministrator;
    if (rbUser->isChecked()) return kUserOrdinary;
    return kUserBarred;
}

// Stores a card changed in memory, for KindLeft and StoreRoles. Errors pass through to them, and
// they hand them to Failed.
void TFListUser::SaveCard(TDescUser& card)
{
    // Cards of the account table alone all carry 0: each takes a number of its own before
    // the users file keeps it, so that none overwrites another's card.
    if (card.UserNumber == 0) card.UserNumber = FAdm.FreeUserNumber();
    FAdm.SaveUser(card, false);
}

// Brings the dialog back to what is stored after a refused change, since the card in memory may
// already hold the new values. Called from catch blocks, it lets no exception of the reload out.
void TFListUser::Failed(const std::exception& e)
{
    ShowAppException(e);
    const TDescUser* card = Current();
    // Copied as text because LoadUserFile may replace the cards, and `card` must not be used after
    // it.
    const QString login = card ? card->Login : QString();
    try {
        FAdm.LoadUserFile();
    } catch (const std::exception& again) {
        ShowAppException(again);
    }
    FillGrid();
    // A login that is no longer in the list leaves the row as FillGrid set it.
    SelectLogin(login);
}

void TFListUser::KindLeft()
{
    // A click in the grid moves the focus before the grid handles the press, so this is still the
    // card whose kind was being chosen.
    TDescUser* card = Current();
    if (!card) return;
    const int kind = ChosenKind();
    // Passing through the group with the Tab key writes neither the card nor the log.
    if (kind == card->Kind) return;
    card->Kind = quint8(kind);
    try {
        SaveCard(*card);
        // Logged after the card is stored, so a refused change leaves no event. An error of the
        // log itself also ends in Failed.
        const TChangeUserEvent event(T(AdmText::KindChanged) + card->Login);
        AuditLog().Write(&event);
    } catch (const std::exception& e) {
        Failed(e);
    }
}

// Asks for a login and a name until they are acceptable or the user gives up. Both are passed in
// and out, so after a refusal the dialog opens again with what was typed. `own` is the card being
// renamed, null for a new user.
bool TFListUser::AskCard(const QString& caption, QString& login, QString& name, const TDescUser* own)
{
    for (;;) {
        TFDescUser dialog(caption, login, name, this);
        dialog.exec();
        if (!dialog.Saved()) return false;
        // The login is trimmed before the checks, so " ivan " becomes "ivan" and blanks alone
        // count as empty. The name is taken as typed.
        login = dialog.EName->text().trimmed();
        name = dialog.EFIO->text();
        if (login.isEmpty()) {
            InfoBox(T(AdmText::InputError), T(AdmText::LoginBlank));
            continue;
        }
        // Logins equal but for letter case cannot both log on: refused when renaming too.
        if (FAdm.LoginTaken(login, own)) {
            InfoBox(T(AdmText::InputError), T(AdmText::LoginTaken));
            continue;
        }
        return true;
    }
}

void TFListUser::AddUser()
{
    QString login, name;
    if (!AskCard(T(AdmText::NewUserCaption), login, name, nullptr)) return;
    auto card = std::make_unique<TDescUser>();
    // Taken before the card joins the list, where it would itself be one of the users, still
    // without a number.
    card->UserNumber = FAdm.FreeUserNumber();
    card->Login = login;
    card->FullName = name;
    // A new user starts with no role: the roles shown are those of the row that was current,
    // the administrator's at first, and would make him one unnoticed.
    card->Kind = kUserOrdinary;
    // The unique_ptr is moved into the list on the next line and is empty afterwards; this pointer
    // still reaches the card.
    TDescUser* added = card.get();
    FAdm.Users.push_back(std::move(card));
    try {
        // Without a password: the account holds the mark no password matches until
        // "Пароль" sets one.
        FAdm.SaveUser(*added, false);
        const TNewUserEvent event(login);
        AuditLog().Write(&event);
    } catch (const std::exception& e) {
        Failed(e);
        return;
    }
    // The refill first keeps the old row number; SelectLogin then moves to the new user, whose
    // card was added at the end.
    FillGrid();
    SelectLogin(login);
    rbUser->setChecked(true);
}

void TFListUser::ChangeUser()
{
    TDescUser* card = Current();
    if (!card) return;
    // The dialog edits copies, so cancelling leaves the card alone, and RenameUser receives the
    // card still holding the old login beside the new one.
    QString login = card->Login, name = card->FullName;
    if (!AskCard(T(AdmText::EditUserCaption), login, name, card)) return;
    try {
        FAdm.RenameUser(*card, login, name);
    } catch (const std::exception& e) {
        Failed(e);
        return;
    }
    // The renamed user keeps his place, since the list is sorted only by the two buttons.
    FillGrid();
    SelectLogin(login);
}

void TFListUser::DeleteUser()
{
    TDescUser* card = Current();
    if (!card) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::ModuleAdministration), T(AdmText::AskDeleteUser),
                             mbOK | mbCancel, mrOk) != mrOk)
        return;
    const TDescUser& me = FAdm.CurrentUser;
    // A login differing only in letter case is still the same person. Number 0 proves nothing,
    // because several cards may carry it, so it is left out of the comparison of numbers.
    const bool self = QString::compare(card->Login, me.Login, Qt::CaseInsensitive) == 0 ||
                      (card->UserNumber != 0 && card->UserNumber == me.UserNumber);
    if (self) {
        GetPrompts().Message(TMsgKind::Error, CommonMessage(CommonText::ErrorBoxCaption), T(AdmText::CannotDeleteSelf), mbOK | mbCancel,
                             mrOk);
        return;
    }
    const int row = SG->currentRow();
    try {
        FAdm.DeleteUser(card->UserNumber, card->Login);
    } catch (const std::exception& e) {
        Failed(e);
        return;
    }
    // Removed from memory only after the store has succeeded, and `card` is invalid from here on.
    // The refill keeps the row number, which selects the next user, or the last one if the end of
    // the list was deleted.
    FAdm.Users.erase(FAdm.Users.begin() + row);
    FillGrid();
}

void TFListUser::Password()
{
    TDescUser* card = Current();
    if (!card) return;
    try {
        FAdm.ChangePassword(*card);
    } catch (const std::exception& e) {
        // Cleared before Failed is called: afterwards the card may no longer exist, and if the
        // reload fails too, it would stay in the list with the password.
        card->Password.clear();
        Failed(e);
        return;
    }
    // The hash is stored; the typed password is not kept in the list.
    card->Password.clear();
}

// The reverse of the split in ShowRow: lines a and b give "a;b", and no lines give an empty text.
// A role name must therefore not contain a semicolon.
QString TFListUser::RoleListText() const
{
    QStringList names;
    for (int i = 0; i < clbRoles->count(); ++i)
        if (const TRoleItem* item = RoleOf(clbRoles->item(i))) names << item->Info.Name;
    return names.join(u';');
}

// Gives the first ticked role, or an empty text when none is ticked. RoleTicked sees to it that a
// new tick clears the others.
QString TFListUser::MainRoleText() const
{
    for (int i = 0; i < clbRoles->count(); ++i)
        if (clbRoles->item(i)->checkState() == Qt::Checked)
            if (const TRoleItem* item = RoleOf(clbRoles->item(i))) return item->Info.Name;
    return {};
}

// Rebuilds both role fields of the card from the lines shown and saves them together. The list
// must be complete by then: once the ticked line has been removed, for instance, MainRole is
// stored empty.
void TFListUser::StoreRoles()
{
    TDescUser* card = Current();
    if (!card) return;
    card->RoleList = RoleListText();
    card->MainRole = MainRoleText();
    try {
        SaveCard(*card);
    } catch (const std::exception& e) {
        Failed(e);
    }
}

void TFListUser::AddRole()
{
    if (!Current()) return;
    TRoleItem* item = nullptr;
    try {
        TSelRoleForm form(GetRoleMan(), this);
        if (form.exec() != QDialog::Accepted) return;
        // The form is destroyed at the end of the try block, while the role is still used below,
        // so Chosen must give a role that outlives the form.
        item = form.Chosen();
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    if (!item) return;
    // A role the user already has is recognised by its name, and nothing is added or stored.
    for (int i = 0; i < clbRoles->count(); ++i)
        if (const TRoleItem* there = RoleOf(clbRoles->item(i)); there && there->Info.Name == item->Info.Name) return;
    {
        // The block ends before StoreRoles, which writes the finished list once; no signal of the
        // insertion reaches RoleTicked.
        const QSignalBlocker block(clbRoles);
        auto* line = new QListWidgetItem(RoleLine(*item));
        line->setData(Qt::UserRole, QVariant::fromValue<void*>(item));
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        // A new role starts unticked, so adding one does not change the main role.
        line->setCheckState(Qt::Unchecked);
        clbRoles->addItem(line);
    }
    StoreRoles();
}

void TFListUser::DeleteRole()
{
    QListWidgetItem* line = clbRoles->currentItem();
    // A line can be current without being selected; the question is asked only for a line the user
    // sees marked.
    if (clbRoles->count() == 0 || !line || !line->isSelected()) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::AttentionCaption), T(AdmText::AskDeleteUserRole),
                             mbYes | mbNo, mrNo) != mrYes)
        return;
    {
        const QSignalBlocker block(clbRoles);
        // takeItem hands the line over to the caller, who has to delete it. The role behind it
        // remains.
        delete clbRoles->takeItem(clbRoles->row(line));
    }
    StoreRoles();
}

// Makes the check boxes act like radio buttons that may also all be off. Unticking the main role
// stores an empty one.
void TFListUser::RoleTicked(QListWidgetItem* line)
{
    if (FShowingRow || !line) return;
    if (line->checkState() == Qt::Checked) {
        // Without the block, clearing the other ticks would call this method again for each of
        // them. With a ticked, a tick on b clears a silently, and one save stores b as the main
        // role.
        const QSignalBlocker block(clbRoles);
        for (int i = 0; i < clbRoles->count(); ++i)
            if (clbRoles->item(i) != line) clbRoles->item(i)->setCheckState(Qt::Unchecked);
    }
    StoreRoles();
}

void TFListUser::SortBy(bool byLogin)
{
    // The user list itself is sorted, since grid rows and vector indexes must agree. The sort is
    // stable: sorting by login and then by name leaves users of the same name in login order.
    std::stable_sort(FAdm.Users.begin(), FAdm.Users.end(), [byLogin](const auto& a, const auto& b) {
        return (byLogin ? CompareUsersByLogin(*a, *b) : CompareUsersByName(*a, *b)) < 0;
    });
    FillGrid();
}

// Stores the value at each keystroke, so typing "12" sets 1 and then 12, and a cleared field sets
// 0.
void TFListUser::MinLengthEdited(const QString& text)
{
    try {
        FAdm.SetMinPassLen(PolicyNumber(text, true));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TFListUser::ValidityEdited(const QString& text)
{
    // A cleared field is one the user is typing anew: the term stays until a number is there.
    if (text.isEmpty()) return;
    try {
        // Here too each digit counts: typing "90" sets 9 first and then 90. The empty text has
        // been dealt with above, hence the false.
        FAdm.SetPassValidity(PolicyNumber(text, false));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TFListUser::Leave()
{
    // Cards of the account table alone get the kind the radio group shows for them,
    // "Доступ закрыт", and so a card in the users file.
    if (FHasKindZero) {
        for (int i = 0; i < SG->rowCount(); ++i) {
            // Changing the row runs ShowRow, which sets the radio group for this card; KindLeft
            // then compares the two. Cards whose kind already matches are not written, while one
            // of kind 0 is stored as barred and gets a number in SaveCard.
            SG->setCurrentCell(i, 0);
            KindLeft();
        }
    }
    accept();
}

void TFListUser::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp(kHelpContext, kHelpFile);
        return;
    }
    // Everything but F1 goes on to the base class, which handles Esc and Enter for the dialog.
    QDialog::keyPressEvent(event);
}

void InstallUserListForms()
{
    InstallRoleForms();
    SetUserListDialog([] {
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        // The form lives for one call, so its destructor has read the stored list again by the
        // time the caller goes on.
        TFListUser form(GetAdmUser(), parent);
        form.exec();
    });
}
