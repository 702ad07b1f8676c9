/*
 * Lets an administrator edit who may use one item, through two alternative dialogs and a smaller
 * one for a single entry. The shared base creates the common controls, translates between list
 * lines and entries, and writes audit records; the derived dialogs arrange the controls and move
 * lines between lists, changing the matching entries in step. The lists hold plain text only, so
 * each action finds its entry again from the selected line. Edits reach the entry as they are
 * made, and the dialog's result tells the opener whether Apply was pressed. The function at the
 * end registers the opener, which picks the dialog by the user manager's NewRights setting.
 */
#include "admin/forms/access_forms.h"

#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/forms/admin_buttons.h"
#include "admin/role_man.h"
#include "common/forms/control_utils.h"
#include "common/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return AdmMessage(text); }
// The class library's line breaks in a caption.
QString Lines(const char16_t* text) { return AdmMessage(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

constexpr int kHelpContext = 5;
constexpr auto kHelpFile = u"..\\help\\Tramin2.hlp";

// The minimum size is only a starting value: TFAccessNew later sets other heights to fit three
// lists in its window.
QListWidget* List(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setMinimumSize(170, 200);
    return list;
}

// Push buttons in a QDialog are auto-default unless told otherwise, so without
// setAutoDefault(false) the Enter key could press a mover and change the rights.
QPushButton* Mover(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFixedWidth(36);
    return b;
}

QLineEdit* ReadOnlyEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// Gives an empty string when no row is current; the callers take that as nothing selected and do
// nothing.
QString CurrentText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text() : QString();
}

// A modal window comes first, so that a dialog opened from another dialog lies above it. The
// result is null when the application has no active window, and the dialog then has no parent.
QWidget* ActiveParent()
{
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TFAccessBase

TFAccessBase::TFAccessBase(TItemAccessArgs& args, QWidget* parent)
    : QDialog(parent), FArgs(args), FEntry(*args.Entry)
{
    // Entry has already been dereferenced in the initialiser list, so the arguments must carry a
    // non-null one. The controls are only created here; each derived constructor lays them out,
    // because the two forms place them differently.
    setWindowTitle(T(AdmText::AccessCaption));
    Eitem = ReadOnlyEdit("Eitem", this);
    RGtype = new QGroupBox(T(AdmText::AccessType), this);
    RGtype->setObjectName(QStringLiteral("RGtype"));
    RBblack = new QRadioButton(T(AdmText::AccessBlackList), RGtype);
    RBblack->setObjectName(QStringLiteral("RBblack"));
    RBwhite = new QRadioButton(T(AdmText::AccessWhiteList), RGtype);
    RBwhite->setObjectName(QStringLiteral("RBwhite"));
    RBsystem = new QRadioButton(T(AdmText::AccessSystemItem), RGtype);
    RBsystem->setObjectName(QStringLiteral("RBsystem"));
    auto* types = new QHBoxLayout(RGtype);
    for (QRadioButton* r : {RBblack, RBwhite, RBsystem}) types->addWidget(r);

    Lall = new QLabel(T(AdmText::AccessAllUsers), this);
    Lall->setObjectName(QStringLiteral("Lall"));
    Lspis = new QLabel(this);
    Lspis->setObjectName(QStringLiteral("Lspis"));
    LBalluser = List("LBalluser", this);
    LBseluser = List("LBseluser", this);
    SBAdd = Mover("SBAdd", QStringLiteral(">"), this);
    SBremuv = Mover("SBremuv", QStringLiteral("<"), this);
    BBacsuser = AdminButton("BBacsuser", AdmText::AccessUserRights, this);

    GBactiv = new QGroupBox(T(AdmText::AccessParameter), this);
    GBactiv->setObjectName(QStringLiteral("GBactiv"));
    CBactacs = new QComboBox(GBactiv);
    CBactacs->setObjectName(QStringLiteral("CBactacs"));
    auto* hint = new QLabel(T(AdmText::AccessParameterHint), GBactiv);
    hint->setWordWrap(true);
    auto* activ = new QVBoxLayout(GBactiv);
    activ->addWidget(hint);
    activ->addWidget(CBactacs);

    ApplyBtn = AdminButton("ApplyBtn", AdmText::AccessApply, this);
    CancelBtn = AdminButton("CancelBtn", AdmText::PasswCancel, this);
    HelpBtn = AdminButton("HelpBtn", AdmText::AccessHelp, this);

    // ConfirmApply can refuse, and the dialog then stays open with the edits intact. FResult is
    // set before accept() so that it is ready when exec() returns.
    connect(ApplyBtn, &QPushButton::clicked, this, [this] {
        if (!ConfirmApply()) return;
        FResult = true;
        accept();
    });
    // Cancel undoes nothing in FEntry; it only reports false, and the opener has to act on that
    // result.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        FResult = false;
        reject();
    });
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext, QString::fromUtf16(kHelpFile)); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex.
    // ShowActivatorParameter therefore has to store its fallback value itself.
    connect(CBactacs, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) FEntry.DefaultParameter = CBactacs->itemText(index);
    });
    Eitem->setText(args.Caption);
    // Shows a long caption from its beginning instead of its end.
    Eitem->setCursorPosition(0);
}

void TFAccessBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp(kHelpContext, QString::fromUtf16(kHelpFile));
        return;
    }
    QDialog::keyPressEvent(event);
}

// Selects the stored default parameter if the item offers it. Otherwise the first offered value is
// selected and stored at once: with "A" and "B" on offer and "C" stored, DefaultParameter becomes
// "A" without any click. With nothing on offer the stored value stays.
void TFAccessBase::ShowActivatorParameter()
{
    if (FArgs.Activator) {
        CBactacs->addItems(FArgs.ActivatorAccess);
        const int at = CBactacs->findText(FEntry.DefaultParameter, Qt::MatchExactly);
        if (at >= 0) {
            CBactacs->setCurrentIndex(at);
        } else if (CBactacs->count() > 0) {
            CBactacs->setCurrentIndex(0);
            FEntry.DefaultParameter = CBactacs->itemText(0);
        }
    }
    GBactiv->setVisible(FArgs.Activator);
}

// Writes the record at the moment of the change, before it is known whether the dialog ends in
// Apply or Cancel. Without an event sink nothing is recorded. The event lives on the stack, for
// the duration of the Write call.
void TFAccessBase::Audit(const QString& text)
{
    if (!FArgs.Events) return;
    const TChangeUserEvent event(text);
    FArgs.Events->Write(&event);
}

// The way back from EntryLine: a line starting with the role prefix gives number -1 and the rest
// of the line as the role, while other lines are looked up as logins and give the user's number
// with an empty role. On false, number and role are left untouched. The prefix is tested first, so
// role lines never reach the user search.
bool TFAccessBase::LineOwner(const QString& line, qint32& number, QString& role) const
{
    const QString prefix = T(AdmText::AccessRolePrefix);
    if (line.left(prefix.size()) == prefix) {
        number = -1;
        role = line.mid(prefix.size());
        return true;
    }
    TAdmUser& adm = GetAdmUser();
    const int at = adm.IndexOfUser(line);
    if (at < 0) return false;
    number = adm.Users[size_t(at)]->UserNumber;
    role.clear();
    return true;
}

// An empty result means that no card has this number; the forms use it to leave such an entry out
// of the lists.
QString TFAccessBase::UserLine(qint32 number) const
{
    for (const auto& card : GetAdmUser().Users)
        if (card->UserNumber == number) return card->Login;
    return {};
}

// The number -1 marks a role entry. The role must still exist in the role manager, otherwise the
// line is empty just as for a missing user, and the entry is not shown.
QString TFAccessBase::EntryLine(qint32 number, const QString& role) const
{
    if (number != -1) return UserLine(number);
    for (const auto& item : GetRoleMan().GetRoles())
        if (item->Info.Name == role) return T(AdmText::AccessRolePrefix) + role;
    return {};
}

// takeItem only detaches the item and hands its ownership to the caller, hence the delete. One
// line goes at most, even if the text occurs twice, and a missing line is ignored.
void TFAccessBase::TakeLine(QListWidget* list, const QString& line)
{
    const QList<QListWidgetItem*> found = list->findItems(line, Qt::MatchExactly);
    if (!found.isEmpty()) delete list->takeItem(list->row(found.first()));
}

void TFAccessBase::SelectFirst(QListWidget* list)
{
    if (list->count() > 0) list->setCurrentRow(0);
}

// The role name counts only for number -1; for a user the number alone decides. The pointer leads
// into FEntry.Users, so use it before entries are added or removed.
TAcsUser* TFAccessBase::FindEntry(qint32 number, const QString& role)
{
    for (TAcsUser& u : FEntry.Users)
        if (u.UserNumber == number && (number != -1 || u.Role == role)) return &u;
    return nullptr;
}

// Opens the single-entry dialog for the selected line of the access list. The two flags come from
// the caller because the two forms read the item type differently.
void TFAccessBase::EditSelectedEntry(bool blackList, bool systemItem)
{
    const QString line = CurrentText(LBseluser);
    qint32 number = 0;
    QString role;
    if (line.isEmpty() || !LineOwner(line, number, role)) return;
    TAcsUser* entry = FindEntry(number, role);
    if (!entry) return;
    // The dialog works on this copy, so its Cancel leaves the real entry as it was.
    TAcsUser edited = *entry;
    TFAcsUser::TFlags flags;
    flags.BlackList = blackList;
    flags.SystemItem = systemItem;
    flags.Activator = FArgs.Activator;
    flags.TableForm = FArgs.TableForm;
    QStringList parameters;
    // The choices come from the combo box filled by ShowActivatorParameter; for an item that is
    // not an activator it is empty, and so is this list.
    for (int i = 0; i < CBactacs->count(); ++i) parameters << CBactacs->itemText(i);
    TFAcsUser dialog(edited, line, FArgs.Caption, flags, parameters, this);
    dialog.exec();
    if (!dialog.Result()) return;
    // Compared before the copy is written back, since afterwards both would be equal. Pressing
    // Apply without a change thus leaves no audit record. A change of the parameter or of
    // RecordAuth alone is recorded too, but the text names only the level.
    const bool changed = edited.Level != entry->Level || edited.Parameter != entry->Parameter ||
                         edited.RecordAuth != entry->RecordAuth;
    *entry = edited;
    if (changed)
        Audit(AccessSubjectText(number, number == -1 ? role : line) + T(AdmText::AuditToObject) + FEntry.ItemCode +
              T(AdmText::AuditLevel) + AccessLevelName(entry->Level));
}

// ---------------------------------------------------------------------------------------
// TFAccess

TFAccess::TFAccess(TItemAccessArgs& args, QWidget* parent) : TFAccessBase(args, parent)
{
    setObjectName(QStringLiteral("FAccess"));
    auto* grid = new QGridLayout;
    grid->addWidget(Lall, 0, 0);
    grid->addWidget(Lspis, 0, 2);
    grid->addWidget(LBalluser, 1, 0);
    auto* movers = new QVBoxLayout;
    movers->addStretch();
    movers->addWidget(SBAdd);
    movers->addWidget(SBremuv);
    movers->addStretch();
    grid->addLayout(movers, 1, 1);
    grid->addWidget(LBseluser, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(ApplyBtn);
    side->addWidget(CancelBtn);
    side->addWidget(HelpBtn);
    side->addStretch();
    side->addWidget(BBacsuser);
    auto* top = new QFormLayout;
    top->addRow(T(AdmText::AccessItem), Eitem);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(RGtype);
    left->addLayout(grid, 1);
    left->addWidget(GBactiv);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    // On show.
    ShowActivatorParameter();
    // A type above kItemSystem is treated as a black list, and the SetType call below stores that
    // value in the entry.
    const int type = FEntry.ItemType <= kItemSystem ? FEntry.ItemType : kItemBlackList;
    (type == kItemWhiteList ? RBwhite : type == kItemSystem ? RBsystem : RBblack)->setChecked(true);
    // FShown is not set yet, so this call stores the type and adjusts label and parameter box but
    // returns before the part that clears the access list. Setting FShown earlier would wipe the
    // stored entries on opening.
    SetType(type);
    FillAllUsers();
    for (const TAcsUser& u : FEntry.Users) {
        const QString line = UserLine(u.UserNumber);
        // An entry of a user that no longer exists stays, unseen.
        if (line.isEmpty() || u.UserNumber == -1) continue;
        // A login moves from the left list to the right one, so that a user who already has an
        // entry is not offered again.
        LBseluser->addItem(line);
        TakeLine(LBalluser, line);
    }
    SelectFirst(LBalluser);
    SelectFirst(LBseluser);
    // For a system item the list follows from the administrators and cannot be edited by hand, so
    // both movers stay off.
    SBAdd->setEnabled(LBalluser->count() > 0 && type != kItemSystem);
    SBremuv->setEnabled(LBseluser->count() > 0 && type != kItemSystem);
    FShown = true;

    connect(RBblack, &QRadioButton::clicked, this, [this] { SetType(kItemBlackList); });
    connect(RBwhite, &QRadioButton::clicked, this, [this] { SetType(kItemWhiteList); });
    connect(RBsystem, &QRadioButton::clicked, this, [this] { SetType(kItemSystem); });
    connect(SBAdd, &QPushButton::clicked, this, &TFAccess::Add);
    connect(SBremuv, &QPushButton::clicked, this, &TFAccess::Remove);
    connect(BBacsuser, &QPushButton::clicked, this,
            [this] { EditSelectedEntry(FEntry.ItemType == kItemBlackList, FEntry.ItemType == kItemSystem); });
    // A double click does the same as the mover but does not go through the button, which is why
    // Add and Remove check for themselves whether their button is enabled.
    connect(LBalluser, &QListWidget::itemDoubleClicked, this, &TFAccess::Add);
    connect(LBseluser, &QListWidget::itemDoubleClicked, this, &TFAccess::Remove);
    resize(560, 420);
}

// Only a white list can shut out the person editing it by omission, so the other types pass
// without a question. If the current user has no entry, or the first one found has level
// kAccessNone, a warning appears and only Yes lets the dialog close.
bool TFAccess::ConfirmApply()
{
    if (FEntry.ItemType != kItemWhiteList) return true;
    const qint32 me = GetAdmUser().CurrentUser.UserNumber;
    // The user's first entry is the one that decides.
    const auto own = std::find_if(FEntry.Users.begin(), FEntry.Users.end(), [me](const TAcsUser& u) { return u.UserNumber == me; });
    const bool listed = own != FEntry.Users.end() && own->Level != kAccessNone;
    return listed || GetPrompts().Message(TMsgKind::Confirmation, T(AdmText::AttentionCaption),
                                          T(AdmText::AccessLocksOut), mbYes | mbNo, mrNo) == mrYes;
}

void TFAccess::FillAllUsers()
{
    LBalluser->clear();
    for (const auto& card : GetAdmUser().Users) LBalluser->addItem(card->Login);
}

// Sets the item type and, once the form is shown, rebuilds the access list for it. A black or
// white list starts with no user entries and all users on the left; a system item gets its entries
// from the administrators.
void TFAccess::SetType(int type)
{
    // Must be worked out before the next line overwrites the old type. It governs only the audit
    // record, not the rebuilding of the list.
    const bool changed = FShown && FEntry.ItemType != type;
    FEntry.ItemType = quint8(type);
    Lspis->setText(T(type == kItemBlackList   ? AdmText::AccessBlackList
                     : type == kItemWhiteList ? AdmText::AccessWhiteList
                                              : AdmText::AccessAdministrators));
    GBactiv->setVisible(FArgs.Activator && type != kItemWhiteList);
    if (!FShown) return;
    // A change by the user: the access list starts again. Role entries, which this rule
    // neither shows nor reads, are the rule of roles' own and stay.
    std::erase_if(FEntry.Users, [](const TAcsUser& u) { return u.UserNumber != -1; });
    LBseluser->clear();
    // Administrators get an entry with full access and go to the right; the other users are listed
    // on the left, where the disabled mover keeps them. With administrators 1 and 5 and ordinary
    // user 9, user 5 gets the entry, 9 stands on the left and 1 appears in neither list.
    if (type == kItemSystem) {
        LBalluser->clear();
        for (const auto& card : GetAdmUser().Users) {
            if (card->Kind != kUserAdministrator) {
                LBalluser->addItem(card->Login);
                continue;
            }
            // User number 1 gets no entry and no line, although the card is an administrator's.
            if (card->UserNumber == 1) continue;
            TAcsUser u;
            u.UserNumber = card->UserNumber;
            u.Level = kAccessFull;
            u.RecordAuth = false;
            if (FArgs.Activator) u.Parameter = FEntry.DefaultParameter;
            FEntry.Users.push_back(u);
            LBseluser->addItem(card->Login);
        }
        SelectFirst(LBalluser);
        SelectFirst(LBseluser);
        SBAdd->setEnabled(false);
        SBremuv->setEnabled(false);
    } else {
        FillAllUsers();
        SelectFirst(LBalluser);
        SBAdd->setEnabled(LBalluser->count() > 0);
        // The access list was just emptied, so there is nothing to take out until Add has put
        // something in.
        SBremuv->setEnabled(false);
    }
    if (changed) Audit(T(AdmText::AuditItemType) + FEntry.ItemCode + QStringLiteral(": ") + ItemTypeName(type));
}

// Turns the selected login into a new entry at the end of FEntry.Users and moves its line to the
// right. The line is held as a string of its own, so it stays valid after TakeLine deletes the
// list item.
void TFAccess::Add()
{
    const QString line = CurrentText(LBalluser);
    qint32 number = 0;
    QString role;
    // The left list of this form holds logins only. A line that reads as a role gives -1 and is
    // refused, because this form leaves role entries alone.
    if (!SBAdd->isEnabled() || line.isEmpty() || !LineOwner(line, number, role) || number == -1) return;
    TAcsUser u;
    u.UserNumber = number;
    // The starting level follows the meaning of the list: kAccessNone on a black list, kAccessFull
    // otherwise. An activator starts with full access even on a black list.
    u.Level = FArgs.Activator ? kAccessFull : FEntry.ItemType == kItemBlackList ? kAccessNone : kAccessFull;
    u.Parameter = FEntry.DefaultParameter;
    u.RecordAuth = false;
    FEntry.Users.push_back(u);
    LBseluser->addItem(line);
    // Makes the new line current, so that the rights button edits the user just added.
    LBseluser->setCurrentRow(LBseluser->count() - 1);
    TakeLine(LBalluser, line);
    SelectFirst(LBalluser);
    SBAdd->setEnabled(LBalluser->count() > 0);
    SBremuv->setEnabled(true);
    Audit(AccessSubjectText(number, line) + T(AdmText::AuditToObject) + FEntry.ItemCode + u'.');
}

// Drops the first entry with the user's number and puts the login back at the end of the left
// list, whose order therefore changes. Number and line are read first, while the item still
// exists.
void TFAccess::Remove()
{
    const QString line = CurrentText(LBseluser);
    qint32 number = 0;
    QString role;
    if (!SBremuv->isEnabled() || line.isEmpty() || !LineOwner(line, number, role)) return;
    const auto at = std::find_if(FEntry.Users.begin(), FEntry.Users.end(),
                                 [&](const TAcsUser& u) { return u.UserNumber == number; });
    if (at != FEntry.Users.end()) FEntry.Users.erase(at);
    LBalluser->addItem(line);
    TakeLine(LBseluser, line);
    SelectFirst(LBseluser);
    SBremuv->setEnabled(LBseluser->count() > 0);
    SBAdd->setEnabled(true);
    // Selects a row only if there is none, which keeps the user's own selection on the left.
    if (LBalluser->currentRow() < 0) SelectFirst(LBalluser);
    Audit(AccessSubjectText(number, line) + T(AdmText::AuditToObject) + FEntry.ItemCode + u'.');
}

// ---------------------------------------------------------------------------------------
// TFAccessNew

TFAccessNew::TFAccessNew(TItemAccessArgs& args, QWidget* parent) : TFAccessBase(args, parent)
{
    setObjectName(QStringLiteral("FAccessNew"));
    // The labels of the base get new texts, because the left list here mixes users with roles and
    // the right side is split into permissions and bans.
    Lall->setText(T(AdmText::AccessUsersAndRoles));
    Lspis->setText(T(AdmText::AccessPermission));
    Lban = new QLabel(T(AdmText::AccessBan), this);
    Lban->setObjectName(QStringLiteral("Lban"));
    LBbanuser = List("LBbanuser", this);
    SBAddBan = Mover("SBAddBan", QStringLiteral(">"), this);
    SBRemoveBan = Mover("SBRemoveBan", QStringLiteral("<"), this);
    // The type is the rule's own here.
    RGtype->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(Lall, 0, 0);
    grid->addWidget(LBalluser, 1, 0, 3, 1);
    grid->addWidget(Lspis, 0, 2);
    auto* movers = new QVBoxLayout;
    movers->addStretch();
    movers->addWidget(SBAdd);
    movers->addWidget(SBremuv);
    movers->addStretch();
    grid->addLayout(movers, 1, 1);
    grid->addWidget(LBseluser, 1, 2);
    grid->addWidget(Lban, 2, 2);
    auto* banMovers = new QVBoxLayout;
    banMovers->addStretch();
    banMovers->addWidget(SBAddBan);
    banMovers->addWidget(SBRemoveBan);
    banMovers->addStretch();
    grid->addLayout(banMovers, 3, 1);
    grid->addWidget(LBbanuser, 3, 2);
    LBseluser->setMinimumHeight(120);
    LBbanuser->setMinimumHeight(120);
    LBalluser->setMinimumHeight(260);
    auto* side = new QVBoxLayout;
    side->addWidget(ApplyBtn);
    side->addWidget(CancelBtn);
    side->addWidget(HelpBtn);
    side->addStretch();
    side->addWidget(BBacsuser);
    auto* top = new QFormLayout;
    top->addRow(T(AdmText::AccessItem), Eitem);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(grid, 1);
    left->addWidget(GBactiv);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    // On show.
    ShowActivatorParameter();
    // The type is only read here: unlike TFAccess, this form neither normalises nor changes it.
    const int type = FEntry.ItemType;
    (type == kItemWhiteList ? RBwhite : type == kItemSystem ? RBsystem : RBblack)->setChecked(true);
    if (type == kItemWhiteList) GBactiv->hide();
    if (type == kItemSystem && FArgs.Activator) GBactiv->show();
    // All logins come first and then all roles with their prefix, by which LineOwner later tells
    // them apart.
    for (const auto& card : GetAdmUser().Users) LBalluser->addItem(card->Login);
    for (const auto& item : GetRoleMan().GetRoles()) LBalluser->addItem(T(AdmText::AccessRolePrefix) + item->Info.Name);
    // Entries whose user or role no longer exists get no line, but they stay in FEntry and are
    // still there after Apply.
    for (const TAcsUser& u : FEntry.Users) {
        const QString line = EntryLine(u.UserNumber, u.Role);
        if (line.isEmpty()) continue;
        LBseluser->addItem(line);
        TakeLine(LBalluser, line);
    }
    // A subject with both a permission and a ban appears in both right-hand lists; the second
    // TakeLine then finds nothing on the left and does nothing.
    for (const TBanUser& b : FEntry.Bans) {
        const QString line = EntryLine(b.UserNumber, b.Role);
        if (line.isEmpty()) continue;
        LBbanuser->addItem(line);
        TakeLine(LBalluser, line);
    }
    SelectFirst(LBalluser);
    SelectFirst(LBseluser);
    SelectFirst(LBbanuser);
    SetAddButtons();
    SBremuv->setEnabled(LBseluser->count() > 0);
    SBRemoveBan->setEnabled(LBbanuser->count() > 0);
    // A system item fixes only the permissions. The ban movers are left as set above, so bans can
    // still be edited.
    if (type == kItemSystem) {
        SBAdd->setEnabled(false);
        SBremuv->setEnabled(false);
    }
    FShown = true;

    connect(SBAdd, &QPushButton::clicked, this, [this] { Add(false); });
    connect(SBAddBan, &QPushButton::clicked, this, [this] { Add(true); });
    connect(SBremuv, &QPushButton::clicked, this, [this] { Remove(false); });
    connect(SBRemoveBan, &QPushButton::clicked, this, [this] { Remove(true); });
    // The black list flag is false for every type here, so for an item that is neither a system
    // item nor an activator the single-entry dialog does not offer the level without access.
    connect(BBacsuser, &QPushButton::clicked, this, [this] { EditSelectedEntry(false, FEntry.ItemType == kItemSystem); });
    resize(560, 520);
}

// Both add buttons draw on the same left list, so its becoming empty or filled again concerns
// both. Call this after each change to that list.
void TFAccessNew::SetAddButtons()
{
    const bool any = LBalluser->count() > 0;
    SBAdd->setEnabled(any && FEntry.ItemType != kItemSystem);
    SBAddBan->setEnabled(any);
}

// One routine serves both right-hand lists; the flag selects button, target list and kind of
// entry. A ban holds just the subject, while a permission also has level, parameter and
// RecordAuth.
void TFAccessNew::Add(bool ban)
{
    QPushButton* button = ban ? SBAddBan : SBAdd;
    const QString line = CurrentText(LBalluser);
    qint32 number = 0;
    QString role;
    if (!button->isEnabled() || line.isEmpty() || !LineOwner(line, number, role)) return;
    QListWidget* target = ban ? LBbanuser : LBseluser;
    QString text = AccessSubjectText(number, number == -1 ? role : line) + T(AdmText::AuditToObject) + FEntry.ItemCode;
    if (ban) {
        TBanUser b;
        b.UserNumber = number;
        b.Role = role;
        FEntry.Bans.push_back(b);
        text += T(AdmText::AuditAddedToBans);
    } else {
        TAcsUser u;
        u.UserNumber = number;
        u.Role = role;
        // Full access whatever the item type, since the subjects to be shut out have a list of
        // their own here.
        u.Level = kAccessFull;
        u.Parameter = FEntry.DefaultParameter;
        u.RecordAuth = false;
        FEntry.Users.push_back(u);
        text += T(AdmText::AuditAdded) + AccessLevelName(u.Level);
    }
    target->addItem(line);
    target->setCurrentRow(target->count() - 1);
    TakeLine(LBalluser, line);
    SelectFirst(LBalluser);
    SetAddButtons();
    (ban ? SBRemoveBan : SBremuv)->setEnabled(true);
    Audit(text);
}

// Mirrors Add: the entry goes from Bans or Users, the line returns to the left list, and the
// buttons follow the new counts.
void TFAccessNew::Remove(bool ban)
{
    QPushButton* button = ban ? SBRemoveBan : SBremuv;
    QListWidget* source = ban ? LBbanuser : LBseluser;
    const QString line = CurrentText(source);
    qint32 number = 0;
    QString role;
    if (!button->isEnabled() || line.isEmpty() || !LineOwner(line, number, role)) return;
    QString text = AccessSubjectText(number, number == -1 ? role : line) + T(AdmText::AuditToObject) + FEntry.ItemCode;
    // The same matching rule as in FindEntry. Without the role comparison, removing one role would
    // hit the first role entry, as all of them carry -1.
    const auto same = [&](qint32 n, const QString& r) { return n == number && (number != -1 || r == role); };
    if (ban) {
        const auto at = std::find_if(FEntry.Bans.begin(), FEntry.Bans.end(),
                                     [&](const TBanUser& b) { return same(b.UserNumber, b.Role); });
        if (at != FEntry.Bans.end()) FEntry.Bans.erase(at);
        text += T(AdmText::AuditRemovedFromBans);
    } else {
        const auto at = std::find_if(FEntry.Users.begin(), FEntry.Users.end(),
                                     [&](const TAcsUser& u) { return same(u.UserNumber, u.Role); });
        // The level of the entry removed, not of the item's extra number.
        int level = kAccessNone;
        // The level is read before erase, which makes the iterator unusable. If no entry matches,
        // the record names kAccessNone.
        if (at != FEntry.Users.end()) {
            level = at->Level;
            FEntry.Users.erase(at);
        }
        text += T(AdmText::AuditRemoved) + AccessLevelName(level);
    }
    LBalluser->addItem(line);
    if (LBalluser->currentRow() < 0) SelectFirst(LBalluser);
    TakeLine(source, line);
    SelectFirst(source);
    button->setEnabled(source->count() > 0);
    SetAddButtons();
    // The line above sets the mover from the count alone, and SetAddButtons does not touch
    // SBremuv, so the lock for system items is kept up here.
    if (FEntry.ItemType == kItemSystem) SBremuv->setEnabled(false);
    Audit(text);
}

// ---------------------------------------------------------------------------------------
// TFAcsUser

TFAcsUser::TFAcsUser(TAcsUser& entry, const QString& user, const QString& item, const TFlags& flags,
                     const QStringList& parameters, QWidget* parent)
    : QDialog(parent), FEntry(entry), FFlags(flags)
{
    setObjectName(QStringLiteral("FAcsUser"));
    setWindowTitle(T(AdmText::AcsUserCaption));
    Euser = ReadOnlyEdit("Euser", this);
    Eitem = ReadOnlyEdit("Eitem", this);
    GBtype = new QGroupBox(T(AdmText::AcsUserType), this);
    GBtype->setObjectName(QStringLiteral("GBtype"));
    RBfull = new QRadioButton(T(AdmText::AcsUserFull), GBtype);
    RBfull->setObjectName(QStringLiteral("RBfull"));
    RBhalf = new QRadioButton(T(AdmText::AcsUserHalf), GBtype);
    RBhalf->setObjectName(QStringLiteral("RBhalf"));
    RBveto = new QRadioButton(T(AdmText::AcsUserVeto), GBtype);
    RBveto->setObjectName(QStringLiteral("RBveto"));
    auto* types = new QVBoxLayout(GBtype);
    for (QRadioButton* r : {RBfull, RBhalf, RBveto}) types->addWidget(r);
    GBactiv = new QGroupBox(T(AdmText::AcsUserActivator), this);
    GBactiv->setObjectName(QStringLiteral("GBactiv"));
    CBparactiv = new QComboBox(GBactiv);
    CBparactiv->setObjectName(QStringLiteral("CBparactiv"));
    CBparactiv->addItems(parameters);
    auto* activ = new QVBoxLayout(GBactiv);
    activ->addWidget(CBparactiv);
    cbAutoriz = new QCheckBox(this);
    cbAutoriz->setObjectName(QStringLiteral("cbAutoriz"));
    laAutoriz = new QLabel(Lines(AdmText::AcsUserAuthorise), this);
    laAutoriz->setObjectName(QStringLiteral("laAutoriz"));
    // The check box has no text of its own; this label carries the multi-line caption, and the
    // event filter makes a click on it work like a click on the box.
    laAutoriz->installEventFilter(this);
    ApplyBtn = AdminButton("ApplyBtn", AdmText::AccessApply, this);
    ApplyBtn->setDefault(true);
    CancelBtn = AdminButton("CancelBtn", AdmText::PasswCancel, this);

    auto* form = new QFormLayout;
    form->addRow(T(AdmText::AcsUserUser), Euser);
    form->addRow(T(AdmText::AccessItem), Eitem);
    auto* auth = new QHBoxLayout;
    auth->addWidget(cbAutoriz);
    auth->addWidget(laAutoriz, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ApplyBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(GBtype);
    layout->addWidget(GBactiv);
    layout->addLayout(auth);
    layout->addLayout(buttons);
    Euser->setText(user);
    Eitem->setText(item);
    Eitem->setCursorPosition(0);
    setMinimumWidth(380);

    // On show, in this order.
    if (flags.Activator) {
        // An activator is either open or closed, so the read-only choice goes. A stored parameter
        // that is not on offer leaves the entry unchanged.
        GBactiv->show();
        RBhalf->hide();
        const int at = CBparactiv->findText(entry.Parameter, Qt::MatchExactly);
        if (at >= 0) CBparactiv->setCurrentIndex(at);
    } else {
        GBactiv->hide();
        (flags.BlackList ? RBfull : RBveto)->hide();
    }
    // The later steps override the earlier ones, so the order matters. For an item that is not an
    // activator, a table form on a black list offers all three levels, and on a white list full
    // and read-only. Without a table form a black list leaves only the veto and a white list only
    // full access, labelled as open. A system item adds the veto again.
    if (flags.TableForm && flags.BlackList) RBfull->show();
    (entry.Level == kAccessFull ? RBfull : entry.Level == kAccessReadOnly ? RBhalf : RBveto)->setChecked(true);
    if (flags.SystemItem) RBveto->show();
    if (!flags.TableForm) {
        RBhalf->hide();
        RBfull->setText(T(AdmText::AcsUserOpen));
    }
    cbAutoriz->setChecked(entry.RecordAuth);
    ApplyAuthorisationRule();
    // Cleared only after the controls show the entry's values, so that filling them cannot write
    // back into the entry.
    FLoading = false;

    // A change of level toggles two buttons, one off and one on. Testing for on makes SetLevel run
    // once, with the new level.
    connect(RBfull, &QRadioButton::toggled, this, [this](bool on) { if (on) SetLevel(kAccessFull); });
    connect(RBhalf, &QRadioButton::toggled, this, [this](bool on) { if (on) SetLevel(kAccessReadOnly); });
    connect(RBveto, &QRadioButton::toggled, this, [this](bool on) { if (on) SetLevel(kAccessNone); });
    connect(cbAutoriz, &QCheckBox::toggled, this, [this](bool on) {
        if (!FLoading) FEntry.RecordAuth = on;
    });
    connect(CBparactiv, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!FLoading) FEntry.Parameter = text;
    });
    connect(ApplyBtn, &QPushButton::clicked, this, [this] {
        FResult = true;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The level is stored first, because ApplyAuthorisationRule reads it from the entry.
void TFAcsUser::SetLevel(int level)
{
    if (FLoading) return;
    FEntry.Level = quint8(level);
    ApplyAuthorisationRule();
}

// Record authorisation can be edited only for a table form with some access: read-only enables the
// box, kAccessNone greys it out. Greying out does not clear the tick or RecordAuth.
void TFAcsUser::ApplyAuthorisationRule()
{
    const bool on = FFlags.TableForm && FEntry.Level != kAccessNone;
    laAutoriz->setEnabled(on);
    cbAutoriz->setEnabled(on);
}

// The click goes through toggle(), so RecordAuth is stored by the same toggled handler as for a
// click on the box itself. Returning true ends the handling of the event; other events go on to
// QDialog.
bool TFAcsUser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == laAutoriz && event->type() == QEvent::MouseButtonRelease && cbAutoriz->isEnabled()) {
        cbAutoriz->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Registers the opener for the item access dialog, so callers need not know these classes. Run it
// before such a dialog is requested.
void InstallAccessForms()
{
    SetItemAccessDialog([](TItemAccessArgs& args) {
        // NewRights is read at each opening, so a changed setting takes effect with the next
        // dialog. The opener returns the form's own result instead of the code from exec().
        if (GetAdmUser().NewRights != 0) {
            TFAccessNew dialog(args, ActiveParent());
            dialog.exec();
            return dialog.Result();
        }
        TFAccess dialog(args, ActiveParent());
        dialog.exec();
        return dialog.Result();
    });
}
