/*
 * Builds the program's main window: a tool bar row and a fixed-height top panel over an MDI area,
 * with a progress panel floating above the children. The window starts disabled, and the logon
 * callbacks enable it, load the module's data step by step and fill in the period labels and the
 * caption. Activating a child swaps the tool bar row for that child's own panel, if it has one.
 * Long runs reach the progress panel through the TOCProgress interface, which the constructor
 * registers and the destructor withdraws. Closing passes a chain of checks before the placement is
 * saved.
 */
#include "fixedassets/forms/main_form.h"
#include "fixedassets/oc_card_dop_tables.h"

#include "accounting/forms/tek_per.h"
#include "admin/adm_startup.h"
#include "admin/forms/reg_user_form.h"
#include "admin/menu_admin.h"
#include "admin/sys_procs.h"
#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/mdi_placement.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "fixedassets/main_form_services.h"
#include "fixedassets/main_window_texts.h"
#include "fixedassets/oc_functions.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_progress.h"
#include "fixedassets/package_params.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/os/registry.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The buttons are square. The panel's height leaves one pixel above and below them: (27 - 25) / 2
// = 1.
constexpr int kButtonSize = 25;
constexpr int kTopPanelHeight = 27;
constexpr int kLabelGap = 10;
// Both menu panels reserve room for this many buttons, each with one pixel of gap: 5 * (25 + 1) =
// 130 pixels.
constexpr int kMenuSlots = 5;
// The progress panel sits at half the client's width less 200 and half its height less 50.
constexpr int kProgressWidth = 400;
constexpr int kProgressHeight = 100;

// The registry key of the window's placement.
constexpr char16_t kPlacementKey[] = u"\\Tramin\\Settings\\Brixtal\\MainForm";

// A hint "short|long": the short part is the tool tip, the long part goes to the status bar.
void SetHint(QWidget* widget, const QString& hint)
{
    // "Exit|Leave the program" gives the tool tip "Exit" and the status text "Leave the program".
    // A hint without a bar serves as both.
    const qsizetype bar = hint.indexOf(u'|');
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The line comes back unplaced: the speed panel's callers add it to a layout, while the top
// panel's callers name it so that PlaceTopPanel can find it.
QFrame* Bevel(QWidget* parent)
{
    auto* bevel = new QFrame(parent);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

// Each step of the start-up on its own: a failing one shows its message and the rest go on.
template <class Step>
void RunStep(Step&& step)
{
    // The steps also serve as button handlers, and an exception must not travel out of a slot into
    // Qt's event loop.
    try {
        step();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

QString MainAliasName()
{
    // The result goes into hints and messages, so a missing database or a failing lookup gives an
    // empty name instead of an error. An empty alias is replaced by the database name.
    try {
        TDatabase* db = MainDatabase();
        if (!db) return {};
        return db->AliasName.isEmpty() ? db->DatabaseName : db->AliasName;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// The progress interface of the engine, drawn on pProgress.
class TMainForm::TProgress final : public TOCProgress {
public:
    // The timer starts with the object, because elapsed() has no defined value on a timer that was
    // not started.
    explicit TProgress(TMainForm& form) : form_(form) { painted_.start(); }

    void Start(const QString& text, int maximum) override
    {
        maximum_ = maximum;
        stopRequested_ = false;
        form_.labText_->setText(text);
        // A range of 0 to 0 would turn the bar into Qt's moving "busy" display, so an empty run
        // gets the range 0 to 1. The counter still shows the real maximum.
        form_.pb_->setRange(0, maximum > 0 ? maximum : 1);
        SetPosition(0);
        Reshow();
    }
    void SetText(const QString& text) override { form_.labText_->setText(text); }
    void SetPosition(int position) override
    {
        // QProgressBar ignores a value outside its range, so the position is cut to the maximum.
        // The label keeps the true number: position 12 of 10 shows a full bar beside the count 12.
        form_.pb_->setValue(std::min(position, form_.pb_->maximum()));
        form_.labKol_->setText(QString::number(position) + MainMessage(MainText::CountOf) + QString::number(maximum_));
    }
    void SetCountText(const QString& text) override { form_.labKol_->setText(text); }
    void Reshow() override
    {
        // The panel lies in no layout, so it is centred again at each showing, and raised because
        // a child window may have come above it. This also brings back a panel the user has hidden
        // with its X.
        form_.PlaceProgressPanel();
        form_.pProgress_->show();
        form_.pProgress_->raise();
    }
    void Finish() override
    {
        // The question and the visibility of the Stop button stay as EnableStop left them, and the
        // next run inherits them unless it calls EnableStop itself.
        stopRequested_ = false;
        form_.pProgress_->hide();
    }
    bool Visible() const override { return form_.pProgress_->isVisible(); }

    void EnableStop(const QString& question) override
    {
        // An empty question switches stopping off twice over: the button is hidden, and AskStop
        // returns at once. A new question also drops an earlier request and enables the button
        // that the request had disabled.
        question_ = question;
        stopRequested_ = false;
        form_.stopBtn_->setVisible(!question.isEmpty());
        form_.stopBtn_->setEnabled(true);
    }
    bool StopRequested() const override { return stopRequested_; }
    void ProcessEvents() override
    {
        // The labels and the bar change with every card; painting them that often would cost
        // the run more than the cards.
        if (painted_.elapsed() < kPaintInterval) return;
        painted_.restart();
        // A click on Stop is delivered inside this call, so a run should ask StopRequested() after
        // it and not rely on an answer read before.
        QCoreApplication::processEvents();
    }

    // The button's click: asked once, default No.
    void AskStop()
    {
        // asking_ keeps a second question from opening while the first one waits for its answer; a
        // request already made is not asked again.
        if (question_.isEmpty() || stopRequested_ || asking_) return;
        asking_ = true;
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), question_, mbYes | mbNo, mrNo);
        asking_ = false;
        if (answer == mrYes) {
            // This only records the wish: the run goes on until its own loop reads the flag.
            // Start, Finish and EnableStop reset it.
            stopRequested_ = true;
            form_.stopBtn_->setEnabled(false);
        }
    }

private:
    // Integer division gives 33 milliseconds, so events are handled about 30 times a second at
    // most.
    static constexpr qint64 kPaintInterval = 1000 / 30;
    TMainForm& form_;
    int maximum_ = 0;
    QString question_;
    bool stopRequested_ = false;
    bool asking_ = false;
    QElapsedTimer painted_;
};

// The order of the steps matters: the panels are built before they enter the column, and the
// progress panel comes after the MDI area has its place. The progress object and the global window
// pointer are registered last, when the widgets they lead to exist.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea)
{
    const TMainWindowTexts& texts = MainWindowTexts();
    setObjectName(QStringLiteral("MainForm"));
    SetApplicationTitle(texts.Title);
    SetMainTitles({texts.Title, texts.BaseCaption(), texts.VersionText});
    captionBase_ = texts.BaseCaption();
    setWindowTitle(captionBase_);
    // The program's own icon, which every window shows (Qt's logo otherwise, on MDI children).
    const QIcon icon(QStringLiteral(":/pictures/tramin.svg"));
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
    // The logon shows the window's picture while the program starts.
    SetStartSplashPicture(QPixmap(QStringLiteral(":/pictures/TRAMIN_SPLASH.png")));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientPanel"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both builders create their panels without a parent; the layout hands them to the client
    // widget when they are added.
    BuildToolBar();
    BuildTopPanel();
    column->addWidget(toolBarPanel_);
    column->addWidget(mainTopPanel_);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setBackground(palette().brush(QPalette::Dark));
    column->addWidget(mdi_, 1);
    setCentralWidget(client);
    BuildProgressPanel();

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(status);
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    // Qt also sends this signal with a null window when the last child goes, and UpdateMenuItems
    // then returns to the speed panel.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { UpdateMenuItems(); });
    // F1 that no child answered opens the window's help; Ctrl+F4 with the focus outside the
    // children closes the active one, as the child's own key does inside it.
    installEventFilter(this);

    // The package's parameters and the module's formula function, as the program starts.
    RunStep([] { RegisterPackageParams(*GetConfigDB()); });
    RegisterOCFunctions();

    // This size holds when no placement is stored. The maximised state is added after the restore,
    // so the restored rectangle becomes the one the window returns to when the user leaves the
    // maximised state.
    resize(1024, 720);
    RestorePlacement();
    setWindowState(windowState() | Qt::WindowMaximized);
    // Nothing reaches the module before a user has logged on.
    setEnabled(false);
    // The window owns the progress object, while the engine gets a plain pointer to it; the
    // destructor has to withdraw that pointer before the object dies.
    progress_ = std::make_unique<TProgress>(*this);
    SetOCProgress(progress_.get());
    SetMainWindow(this);
}

TMainForm::~TMainForm()
{
    // ~QWidget closes the MDI children after this part of the window is gone.
    disconnect(mdi_, &QMdiArea::subWindowActivated, this, nullptr);
    // Both registrations are cleared only if they still point to this window, so that another
    // window registered meanwhile keeps its place.
    if (&MainWindow() == this) SetMainWindow(nullptr);
    if (&OCProgress() == progress_.get()) SetOCProgress(nullptr);
}

QToolButton* TMainForm::AddButton(QWidget* panel, const char* name, const char16_t* hint, int icon)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    // Without focus of its own, a clicked button leaves the keyboard focus in the field or child
    // window where the user was working.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    SetHint(button, MainMessage(hint));
    return button;
}

void TMainForm::BuildToolBar()
{
    toolBarPanel_ = new QWidget;
    toolBarPanel_->setObjectName(QStringLiteral("ToolBarPanel"));
    auto* bar = new QHBoxLayout(toolBarPanel_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    speedPanel_ = new QWidget(toolBarPanel_);
    speedPanel_->setObjectName(QStringLiteral("SpeedPanel"));
    auto* row = new QHBoxLayout(speedPanel_);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    QToolButton* exit = AddButton(speedPanel_, "ExitBtn", MainText::ExitHint, QStyle::SP_DialogCloseButton);
    connect(exit, &QToolButton::clicked, this, &TMainForm::ExitItemClick);
    row->addWidget(exit);
    // The wizards' buttons run the menu's procedures of the same names.
    auto wizard = [this, row](const char* name, const char16_t* hint, int icon) {
        QToolButton* button = AddButton(speedPanel_, name, hint, icon);
        // The procedure's name is the hint with its bar taken out: "Print |wizard" would run
        // "Print wizard". A changed hint text therefore changes which menu procedure the button
        // looks for.
        QString procedure = MainMessage(hint);
        procedure.remove(u'|');
        // The name is captured by value, since the local variable is gone long before the first
        // click.
        connect(button, &QToolButton::clicked, this,
                [procedure] { RunStep([&] { RunSysProcByName(GetMenuAdmin(), procedure); }); });
        row->addWidget(button);
    };
    wizard("TfManBtn", MainText::TfManHint, QStyle::SP_FileDialogListView);
    wizard("TblManBtn", MainText::TblManHint, QStyle::SP_FileDialogDetailedView);
    row->addWidget(Bevel(speedPanel_));
    wizard("PrintWizardButton", MainText::PrintWizardHint, QStyle::SP_FileIcon);
    wizard("RepmanButton", MainText::RepmanHint, QStyle::SP_FileDialogContentsView);
    wizard("QueriesButton", MainText::QueriesHint, QStyle::SP_FileDialogInfoView);
    row->addWidget(Bevel(speedPanel_));
    QToolButton* help = AddButton(speedPanel_, "btHelp", MainText::HelpHint, QStyle::SP_DialogHelpButton);
    connect(help, &QToolButton::clicked, this, &TMainForm::btHelpClick);
    row->addWidget(help);
    // The menu administrator's buttons of the first row.
    menuPanels_[0] = new QWidget(speedPanel_);
    menuPanels_[0]->setObjectName(QStringLiteral("MenuToolPanel0"));
    auto* slots0 = new QHBoxLayout(menuPanels_[0]);
    slots0->setContentsMargins(0, 0, 0, 0);
    slots0->setSpacing(1);
    // The minimum of 130 pixels keeps the place of the menu's buttons while the panel is still
    // empty, so the period display does not shift as they arrive.
    menuPanels_[0]->setMinimumWidth(kMenuSlots * (kButtonSize + 1));
    row->addWidget(menuPanels_[0]);
    row->addSpacing(6);
    tekPer1_ = new TTekPer(speedPanel_);
    tekPer1_->setObjectName(QStringLiteral("TekPer1"));
    SetHint(tekPer1_, MainMessage(MainText::TekPer1Hint));
    tekPer1_->SetWhatDisplay(wdTekPer);
    tekPer1_->SetAutoSize(true);
    row->addWidget(tekPer1_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    speedPanel_->installEventFilter(this);
    bar->addWidget(speedPanel_, 1);
}

// This panel has no layout: PlaceTopPanel positions its children by hand and finds several of them
// by object name. A name changed here has to be changed there too, because the result of the
// search is used without a null test.
void TMainForm::BuildTopPanel()
{
    mainTopPanel_ = new QFrame;
    mainTopPanel_->setObjectName(QStringLiteral("MainTopPanel"));
    mainTopPanel_->setFixedHeight(kTopPanelHeight);
    static_cast<QFrame*>(mainTopPanel_)->setFrameShape(QFrame::StyledPanel);

    QToolButton* calc = AddButton(mainTopPanel_, "CalcButton", MainText::CalcHint, QStyle::SP_ComputerIcon);
    connect(calc, &QToolButton::clicked, this, [] { RunStep([] { MainFormServices().RunCalculator(); }); });
    QToolButton* calend = AddButton(mainTopPanel_, "CalendButton", MainText::CalendHint, QStyle::SP_FileDialogStart);
    connect(calend, &QToolButton::clicked, this, [] { RunStep([] { MainFormServices().SelectDate(); }); });
    Bevel(mainTopPanel_)->setObjectName(QStringLiteral("Bevel1"));

    auto label = [this](const char* name, const char16_t* caption) {
        auto* l = new QLabel(MainMessage(caption), mainTopPanel_);
        l->setObjectName(QLatin1String(name));
        l->adjustSize();
        return l;
    };
    ocTekPerLabel_ = label("OCTekPerLabel", MainText::NoData);
    SetHint(ocTekPerLabel_, MainMessage(MainText::OCTekPerHint));
    ocSepLabel_ = label("OCSepLabel", MainText::Separator);
    // The separator stays hidden until RefreshPeriodLabels has periods to put on both sides of it.
    ocSepLabel_->hide();
    ocClosePerLabel_ = label("OCClosePerLabel", MainText::NoData);
    SetHint(ocClosePerLabel_, MainMessage(MainText::OCClosePerHint));
    // QLabel has no click signal, so the clicks on these labels are picked up as mouse releases in
    // eventFilter.
    for (QLabel* l : {ocTekPerLabel_, ocClosePerLabel_}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    QFont bold = ocTekPerLabel_->font();
    bold.setBold(true);
    // Bold text is wider, so the labels are sized again after the font changes; PlaceTopPanel
    // reads their widths to place what follows them.
    for (QLabel* l : {ocTekPerLabel_, ocSepLabel_, ocClosePerLabel_}) {
        l->setFont(bold);
        l->adjustSize();
    }
    Bevel(mainTopPanel_)->setObjectName(QStringLiteral("Bevel2"));

    QToolButton* cards = AddButton(mainTopPanel_, "OCartButton", MainText::OCartHint, QStyle::SP_DirIcon);
    connect(cards, &QToolButton::clicked, this, [] { RunStep([] { MainFormServices().ShowAssetRegister(); }); });
    QToolButton* amort = AddButton(mainTopPanel_, "OCAmButton", MainText::OCAmHint, QStyle::SP_MediaPlay);
    connect(amort, &QToolButton::clicked, this, [] { RunStep([] { MainFormServices().RunAmortisation(); }); });
    QToolButton* notes = AddButton(mainTopPanel_, "NotesButton", MainText::NotesHint, QStyle::SP_FileDialogNewFolder);
    connect(notes, &QToolButton::clicked, this, [] { RunStep([] { MainFormServices().OpenNotes(); }); });

    menuPanels_[1] = new QWidget(mainTopPanel_);
    menuPanels_[1]->setObjectName(QStringLiteral("MenuToolPanel1"));
    auto* slots1 = new QHBoxLayout(menuPanels_[1]);
    slots1->setContentsMargins(0, 0, 0, 0);
    slots1->setSpacing(1);

    tekPer2_ = new TTekPer(mainTopPanel_);
    tekPer2_->setObjectName(QStringLiteral("TekPer2"));
    SetHint(tekPer2_, MainMessage(MainText::TekPer2Hint));
    tekPer2_->SetWhatDisplay(wdPredpr);

    clock_ = new QLabel(mainTopPanel_);
    clock_->setObjectName(QStringLiteral("Clock"));
    clock_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    clock_->setFrameShape(QFrame::Panel);
    clock_->setFrameShadow(QFrame::Sunken);
    clock_->installEventFilter(this);
    clockTimer_ = new QTimer(this);
    connect(clockTimer_, &QTimer::timeout, this, &TMainForm::UpdateClock);
    clockTimer_->start(1000);
    // The first call fills the label at once; the timer would leave it blank for a second.
    UpdateClock();
    // The filter answers a resize with PlaceTopPanel, which touches the labels, the menu panel and
    // the clock, so it is installed after all of them exist.
    mainTopPanel_->installEventFilter(this);
    PlaceTopPanel();
}

void TMainForm::BuildProgressPanel()
{
    // As a plain child of the MDI area the panel floats over the document windows without being
    // one of them: it does not appear in subWindowList(), so closing the children leaves it alone.
    pProgress_ = new QFrame(mdi_);
    pProgress_->setObjectName(QStringLiteral("pProgress"));
    pProgress_->setFrameShape(QFrame::Panel);
    pProgress_->setFrameShadow(QFrame::Sunken);
    pProgress_->setLineWidth(1);
    pProgress_->setAutoFillBackground(true);
    QPalette grey = pProgress_->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    grey.setColor(QPalette::WindowText, Qt::black);
    pProgress_->setPalette(grey);
    pProgress_->resize(kProgressWidth, kProgressHeight);
    // The operation's own panel: its Stop and X take input while the rest of the window waits.
    pProgress_->setProperty("tramin_operation_window", true);

    auto* column = new QVBoxLayout(pProgress_);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto* title = new QFrame(pProgress_);
    title->setObjectName(QStringLiteral("Panel1"));
    title->setAutoFillBackground(true);
    QPalette navy = title->palette();
    navy.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    navy.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(navy);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(4, 1, 1, 1);
    auto* wait = new QLabel(MainMessage(MainText::Wait), title);
    wait->setObjectName(QStringLiteral("RxLabel1"));
    titleRow->addWidget(wait, 1);
    auto* closeBox = new QLabel(MainMessage(MainText::CloseBox), title);
    // eventFilter recognises the X by this object name, as no member points to the label.
    closeBox->setObjectName(QStringLiteral("Panel2"));
    closeBox->setAlignment(Qt::AlignCenter);
    closeBox->setFixedWidth(18);
    closeBox->setFrameShape(QFrame::Panel);
    closeBox->setFrameShadow(QFrame::Raised);
    closeBox->setCursor(Qt::PointingHandCursor);
    closeBox->installEventFilter(this);
    titleRow->addWidget(closeBox);
    column->addWidget(title);

    labText_ = new QLabel(MainMessage(MainText::ProgressText), pProgress_);
    labText_->setObjectName(QStringLiteral("labText"));
    labText_->setAlignment(Qt::AlignCenter);
    labText_->setWordWrap(true);
    column->addWidget(labText_, 1);
    auto* countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    stopBtn_ = new QPushButton(MainMessage(MainText::StopButton), pProgress_);
    stopBtn_->setObjectName(QStringLiteral("StopBtn"));
    stopBtn_->setAutoDefault(false);
    stopBtn_->setFocusPolicy(Qt::StrongFocus);
    stopBtn_->hide();
    // progress_ does not exist yet when this connection is made; the handler reads the member at
    // the click, by which time the constructor has set it.
    connect(stopBtn_, &QPushButton::clicked, this, [this] { progress_->AskStop(); });
    countRow->addWidget(stopBtn_);
    labKol_ = new QLabel(pProgress_);
    labKol_->setObjectName(QStringLiteral("labKol"));
    labKol_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countRow->addWidget(labKol_, 1);
    column->addLayout(countRow);
    pb_ = new QProgressBar(pProgress_);
    pb_->setObjectName(QStringLiteral("pb"));
    pb_->setRange(0, 100);
    pb_->setTextVisible(false);
    column->addWidget(pb_);
    pProgress_->hide();
}

QMenuBar* TMainForm::MainMenuBar() { return menuBar(); }

// The index is checked against the two panels there are; other values give null, which callers
// have to expect.
QWidget* TMainForm::ToolPanel(int index) { return index == 0 || index == 1 ? menuPanels_[index] : nullptr; }

void TMainForm::PlaceTopPanel()
{
    // Fixed places left to right: calculator and calendar, the period labels (10 pixels
    // apart, as the refresh places them), the module's buttons, the menu's buttons, the
    // enterprise's name up to the clock on the right.
    const int y = (kTopPanelHeight - kButtonSize) / 2;
    // With 25-pixel buttons the two stand at 2 and 28 and x ends at 54; the bevel then stands at
    // 56 and the first label starts at 62.
    int x = 2;
    for (const char* name : {"CalcButton", "CalendButton"}) {
        mainTopPanel_->findChild<QWidget*>(QLatin1String(name))->move(x, y);
        x += kButtonSize + 1;
    }
    auto* bevel1 = mainTopPanel_->findChild<QWidget*>(QStringLiteral("Bevel1"));
    bevel1->setGeometry(x + 2, 2, 2, kTopPanelHeight - 4);
    x += 8;
    const int labelY = (kTopPanelHeight - ocTekPerLabel_->height()) / 2;
    ocTekPerLabel_->move(x, labelY);
    // QRect::right() is the last pixel inside the rectangle, hence the 1 added. A label at 62 that
    // is 50 wide has its right edge at 111, and the separator starts at 111 + 1 + 10 = 122.
    ocSepLabel_->move(ocTekPerLabel_->geometry().right() + 1 + kLabelGap, labelY);
    ocClosePerLabel_->move(ocSepLabel_->geometry().right() + 1 + kLabelGap, labelY);
    x = ocClosePerLabel_->geometry().right() + 1 + 8;
    auto* bevel2 = mainTopPanel_->findChild<QWidget*>(QStringLiteral("Bevel2"));
    bevel2->setGeometry(x, 2, 2, kTopPanelHeight - 4);
    x += 6;
    for (const char* name : {"OCartButton", "OCAmButton", "NotesButton"}) {
        mainTopPanel_->findChild<QWidget*>(QLatin1String(name))->move(x, y);
        x += kButtonSize + 1;
    }
    // The panel grows beyond its 130 pixels when the menu's buttons ask for more, and everything
    // to its right moves along.
    const int slotsWidth = std::max(kMenuSlots * (kButtonSize + 1), menuPanels_[1]->sizeHint().width());
    menuPanels_[1]->setGeometry(x + 4, y, slotsWidth, kButtonSize);
    x += 4 + slotsWidth + 6;
    const QFontMetrics metrics(clock_->font());
    // The width is measured on a fixed sample and not on the current time, so the clock keeps its
    // size as the digits change.
    const int clockWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 12;
    const int right = mainTopPanel_->width() - 2;
    clock_->setGeometry(right - clockWidth, 2, clockWidth, kTopPanelHeight - 4);
    const int nameHeight = metrics.height() + 4;
    // The name takes what is left up to the clock, but at least 65 pixels, so a narrow window
    // cannot give it a negative width.
    tekPer2_->setGeometry(x, (kTopPanelHeight - nameHeight) / 2, std::max(65, right - clockWidth - 6 - x), nameHeight);
}

void TMainForm::PlaceProgressPanel()
{
    // In an area of 1000 by 600 the panel's corner lies at 500 - 200 = 300 and 300 - 50 = 250.
    pProgress_->move(mdi_->width() / 2 - kProgressWidth / 2, mdi_->height() / 2 - kProgressHeight / 2);
}

void TMainForm::RefreshPeriodLabels()
{
    const TOCPeriod& period = GetOCPeriod();
    ocTekPerLabel_->setText(period.PeriodText(1));
    ocClosePerLabel_->setText(period.PeriodText(2));
    // The labels take their new widths before PlaceTopPanel runs, as the bevel and all controls to
    // their right are placed from these widths.
    ocTekPerLabel_->adjustSize();
    ocClosePerLabel_->adjustSize();
    ocSepLabel_->show();
    PlaceTopPanel();
}

void TMainForm::SetLoggedOn(bool loggedOn)
{
    setEnabled(loggedOn);
    // The flag also opens the lookups in RefreshCaption; before a logon the caption is made
    // without enterprise and user.
    loggedOn_ = loggedOn;
}

void TMainForm::SetCaptionText(const QString& text)
{
    // The base text is kept apart from the window title, so a later refresh can compose the whole
    // caption anew without adding the names twice.
    captionBase_ = text;
    RefreshCaption();
}

void TMainForm::RefreshCaption()
{
    QString enterprise, user;
    if (loggedOn_) {
        // The two lookups run separately: if one fails, its message is shown, its part of the
        // caption stays empty and the other part still appears.
        RunStep([&] { enterprise = tekPer2_->GetDisplayText(); });
        RunStep([&] { user = GetTblServices().LogonUserName(); });
    }
    setWindowTitle(MainWindowTexts().Caption(captionBase_, enterprise, user));
}

QString TMainForm::CaptionText() { return windowTitle(); }

void TMainForm::AfterLogon() { UserReg1AfterReg(); }

// The caption names the user logged on.
void TMainForm::AfterUserChange() { RefreshCaption(); }

void TMainForm::BindLogon(TUserReg& reg)
{
    // Both handlers hold a pointer to this window, so the logon component must not call them after
    // the window is destroyed.
    reg.OnAfterReg = [this] { AfterLogon(); };
    reg.OnAfterChange = [this] { AfterUserChange(); };
}

void TMainForm::UserReg1AfterReg()
{
    TMainFormServices& s = MainFormServices();
    // The window is enabled before the loading steps, so a failing step leaves the user with a
    // working window. It also sets the flag that the caption refresh at the end depends on.
    SetLoggedOn(true);
    RunStep([&] { s.LoadClosedPeriods(); });
    RunStep([&] { s.LoadOCGroupList(); });
    RunStep([&] { s.ReadPeriodSettings(); });
    // The labels read the shared period object, so they are refreshed after the steps that load
    // the closed periods and the period settings.
    RunStep([&] { RefreshPeriodLabels(); });
    tekPer1_->SetShowPer(true);
    tekPer2_->SetShowPer(true);
    RunStep([&] { s.UpdateWordSupportTemplate(); });
    RunStep([&] { s.ProcessMessages(); });
    RunStep([&] {
        s.InstallSaveTableHooks();
        InstallCardGridEvents();
    });
    RunStep([&] { s.ReadModuleSettings(); });
    // Registered once for the program's run, however often a user logs on.
    const QString dopCh = MainMessage(MainText::DopChAlias);
    RunStep([&] {
        if (!s.HasSaveTableEvent(dopCh)) s.AddSaveTableEvent(dopCh);
    });
    RunStep([&] { s.InitAmortEngine(); });
    RefreshCaption();
    clock_->setToolTip(MainMessage(MainText::ClockHintHead) + MainAliasName() + MainMessage(MainText::ClockHintTail));
}

void TMainForm::UpdateMenuItems()
{
    QMdiSubWindow* active = mdi_->activeSubWindow();
    QWidget* panel = nullptr;
    if (active && !mdi_->subWindowList().isEmpty()) {
        // The child's content widget is asked for a tool panel first, then the MDI frame around
        // it.
        panel = qobject_cast<QWidget*>(ChildToolPanel(active->widget()));
        if (!panel) panel = qobject_cast<QWidget*>(ChildToolPanel(active));
    }
    auto* bar = static_cast<QHBoxLayout*>(toolBarPanel_->layout());
    if (panel) {
        // The parent shows whether the panel was taken over before. At later activations it
        // already sits in the bar, so it is neither added to the layout nor connected a second
        // time.
        if (panel->parentWidget() != toolBarPanel_) {
            panel->setParent(toolBarPanel_);
            bar->addWidget(panel, 1);
            // The child owns its panel: it goes with the child's window.
            connect(active, &QObject::destroyed, panel, &QObject::deleteLater);
        }
        if (auto* frame = qobject_cast<QFrame*>(panel)) frame->setFrameShape(QFrame::NoFrame);
        panel->show();
    } else {
        speedPanel_->show();
    }
    QWidget* shown = panel ? panel : speedPanel_;
    // The search covers direct children alone: a deeper one would also hide the buttons inside the
    // panel being shown.
    for (QWidget* w : toolBarPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != shown) w->hide();
    activePanel_ = panel;
    toolBarPanel_->show();
}

void TMainForm::OCTekPerLabelClick()
{
    try {
        // An empty list goes through the same message path as a failing call, and the window of
        // closed periods is not opened.
        if (GetOCPeriod().Count() == 0) throw Exception(MainMessage(MainText::EmptyPeriodList));
        MainFormServices().ShowClosedPeriods();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TMainForm::ClockClick()
{
    GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), MainMessage(MainText::ClockMessage) + MainAliasName(), mbOK,
                         mrOk);
}

// The X hides the panel without stopping the run; the next Start or Reshow brings it back.
void TMainForm::Panel2Click() { pProgress_->hide(); }

void TMainForm::btHelpClick()
{
    const TMainWindowTexts& texts = MainWindowTexts();
    ShowHelp(3, texts.HelpFile + texts.HelpWindow);
}

void TMainForm::ExitItemClick() { close(); }

void TMainForm::WindowCascadeItemClick()
{
    ArrangeMdiChildren(mdi_, [this] { mdi_->cascadeSubWindows(); });
}

// QMdiArea has a single tiling, so this command and the horizontal one hand over the same
// arrangement.
void TMainForm::WindowTileVertItemClick()
{
    ArrangeMdiChildren(mdi_, [this] { mdi_->tileSubWindows(); });
}

void TMainForm::WindowTileHorzItemClick()
{
    ArrangeMdiChildren(mdi_, [this] { mdi_->tileSubWindows(); });
}

void TMainForm::WindowCloseItemClick() { mdi_->closeAllSubWindows(); }

void TMainForm::UpdateClock() { clock_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); }

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The window's own checks first; the logon's final actions answer last, and only a close
    // that goes on frees what the module holds.
    event->ignore();
    if (IsOperationRunning()) return;
    mdi_->closeAllSubWindows();
    // A child that refused to close is still in the list, and its refusal holds the main window
    // open too.
    if (!mdi_->subWindowList().isEmpty()) return;
    if (!RunMainCloseQuery()) return;
    // A failure while freeing the list shows its message but does not keep the program from
    // closing.
    RunStep([] { MainFormServices().FreeOCGroupList(true); });
    SavePlacement();
    clockTimer_->stop();
    event->accept();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The panel is not in a layout, so a resize during a run has to centre it again.
    if (pProgress_->isVisible()) PlaceProgressPanel();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is not consumed: the panel still gets the event through the base class at the
    // end.
    if (event->type() == QEvent::Resize && watched == mainTopPanel_) PlaceTopPanel();
    if (watched == this && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            btHelpClick();
            return true;
        }
        // With no active child the key is left to the usual handling.
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::ControlModifier && mdi_->activeSubWindow()) {
            mdi_->closeActiveSubWindow();
            return true;
        }
    }
    // A click is taken at the release of the left button. Returning true ends the event here, so
    // the label itself does not see it.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ocTekPerLabel_ || watched == ocClosePerLabel_) {
            OCTekPerLabelClick();
            return true;
        }
        if (watched == clock_) {
            ClockClick();
            return true;
        }
        if (watched->objectName() == QLatin1String("Panel2")) {
            Panel2Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::RestorePlacement()
{
    try {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(QString::fromUtf16(kPlacementKey))) return;
        // The width stands for the whole placement: a key without it counts as nothing stored, and
        // the window keeps the size set by the constructor.
        if (!reg.ValueExists(QStringLiteral("Width"))) return;
        setGeometry(reg.ReadInteger(QStringLiteral("Left")), reg.ReadInteger(QStringLiteral("Top")),
                    reg.ReadInteger(QStringLiteral("Width")), reg.ReadInteger(QStringLiteral("Height")));
    } catch (const std::exception&) {
        // A damaged placement leaves the window where it would open anyway.
    }
}

void TMainForm::SavePlacement()
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(QString::fromUtf16(kPlacementKey), true)) return;
        // The window usually closes maximised, so the rectangle it would have otherwise is saved;
        // geometry() would store the full-screen size and lose the user's own.
        const QRect r = normalGeometry();
        reg.WriteInteger(QStringLiteral("Left"), r.left());
        reg.WriteInteger(QStringLiteral("Top"), r.top());
        reg.WriteInteger(QStringLiteral("Width"), r.width());
        reg.WriteInteger(QStringLiteral("Height"), r.height());
    } catch (const std::exception&) {
        // The placement is a convenience: a registry that cannot be written keeps the close.
    }
}
