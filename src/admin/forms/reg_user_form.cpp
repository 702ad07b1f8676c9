/*
 * Gives the start-up its logon dialog and splash through callbacks that build them on demand. The
 * logon callback fills the dialog with Show, hides the splash, runs the dialog and reads the
 * result with Collect, in that order. Two function-local statics are shared: the splash picture,
 * and a pointer to the live splash that lets a dialog hide it without owning it. The picture has
 * to be set before the splash is made, since a null picture yields no splash.
 */
#include "admin/forms/reg_user_form.h"

#include "admin/admin_messages.h"
#include "admin/forms/passw_user_form.h"
#include "common/main_window.h"
#include "configdb/forms/store_path_forms.h"
#include "configdb/logon.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplashScreen>
#include <QVBoxLayout>

namespace {

// Built at first use and not at program load, because a QPixmap needs the QGuiApplication to
// exist.
QPixmap& SplashPicture()
{
    static QPixmap picture;
    return picture;
}

class TTraminImage;
// Does not own the splash: whoever holds the unique_ptr from the maker does. Null while there is
// none.
TTraminImage*& LiveSplash()
{
    static TTraminImage* splash = nullptr;
    return splash;
}

// Registers itself on construction and withdraws on destruction, so HideStartSplash cannot reach a
// destroyed splash.
class TTraminImage final : public TStartSplash {
public:
    explicit TTraminImage(const QPixmap& picture) : splash_(picture, Qt::WindowStaysOnTopHint)
    {
        LiveSplash() = this;
        splash_.setObjectName(QStringLiteral("TraminImage"));
        splash_.setWindowTitle(AdmMessage(AdmText::SplashCaption));
        const QWidget* main = MainWindowWidget();
        // Over a main window in its normal state, else in the middle of the screen.
        if (main && main->isVisible() && !(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            const QRect r = main->frameGeometry();
            // Centres on the frame: a window at left 100 and 800 wide with a splash 400 wide gives
            // x = 100 + (800 - 400) / 2 = 300.
            splash_.move(r.left() + (r.width() - splash_.width()) / 2, r.top() + (r.height() - splash_.height()) / 2);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            splash_.move(screen->availableGeometry().center() - splash_.rect().center());
        }
    }
    ~TTraminImage() override
    {
        // A later splash may have taken over the pointer, and destroying the earlier one must not
        // clear it.
        if (LiveSplash() == this) LiveSplash() = nullptr;
    }
    void SetVisible(bool visible) override
    {
        splash_.setVisible(visible);
        // Lets the splash be painted at once, even if the caller goes on working without returning
        // to the event loop.
        if (visible) QApplication::processEvents();
    }

private:
    QSplashScreen splash_;
};

}  // namespace

TRegUser::TRegUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RegUser"));
    setWindowTitle(AdmMessage(AdmText::RegCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Ename = new QLineEdit(this);
    Ename->setObjectName(QStringLiteral("Ename"));
    Ename->setMaxLength(20);
    Epassw = new QLineEdit(this);
    Epassw->setObjectName(QStringLiteral("Epassw"));
    Epassw->setMaxLength(15);
    Epassw->setEchoMode(QLineEdit::Password);
    cmbBase = new QComboBox(this);
    cmbBase->setObjectName(QStringLiteral("cmbBase"));
    cmbBase->setMinimumWidth(200);

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [text, field] : {std::pair<const char16_t*, QWidget*>{AdmText::RegName, Ename},
                               {AdmText::RegPassword, Epassw},
                               {AdmText::RegBase, cmbBase}}) {
        auto* label = new QLabel(AdmMessage(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(field, row, 1);
        ++row;
    }

    Ok = new QPushButton(AdmMessage(AdmText::RegApply), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setDefault(true);
    Cancel = new QPushButton(AdmMessage(AdmText::RegExit), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    connect(Ok, &QPushButton::clicked, this, [this] {
        Cancelled = false;
        accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &TRegUser::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Cancel, Esc and the window's close button all lead here, since QDialog handles the last two
// through reject. One override thus records each of these ways out.
void TRegUser::reject()
{
    Cancelled = true;
    QDialog::reject();
}

void TRegUser::Show(const TRegUserArgs& args)
{
    Ename->setText(args.Name);
    Epassw->setText(args.Password);
    cmbBase->clear();
    cmbBase->addItems(args.Bases);
    // Set after the items, because clearing and filling the box change its index. With -1 nothing
    // is selected, and Collect then returns an empty Base.
    cmbBase->setCurrentIndex(args.BaseIndex);
    cmbBase->setEnabled(args.BaseEnabled);
}

// After a cancel just the flag is written; the caller's name, password and base keep their values.
void TRegUser::Collect(TRegUserArgs& args) const
{
    args.Cancelled = Cancelled;
    if (Cancelled) return;
    args.Name = Ename->text();
    args.Password = Epassw->text();
    args.Base = cmbBase->currentText();
}

void TRegUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred at show time, when the fixed-size layout has given the dialog its real size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // With the name already filled in, the password is what remains to be typed.
    if (!Ename->text().isEmpty())
        Epassw->setFocus();
    else
        Ename->setFocus();
}

void SetStartSplashPicture(const QPixmap& picture) { SplashPicture() = picture; }

void HideStartSplash()
{
    // Hides the splash without destroying it; that is left to its owner.
    if (LiveSplash()) LiveSplash()->SetVisible(false);
}

void InstallStartUpForms()
{
    InstallPasswUserDialog();
    InstallStorePathForms();
    SetRegUserDialog([](TRegUserArgs& args) {
        TRegUser dialog;
        dialog.Show(args);
        HideStartSplash();
        dialog.exec();
        dialog.Collect(args);
    });
    SetStartSplashMaker([]() -> std::unique_ptr<TStartSplash> {
        if (SplashPicture().isNull()) return nullptr;
        return std::make_unique<TTraminImage>(SplashPicture());
    });
    LogonCallbacks().SelectDatabaseDialog = [](QString& name) { return RunSelectDB(ReserveAliasNames(), name); };
}
