/*
 * Runs the print settings dialog over a working copy, work_, which reaches the caller or the
 * stored defaults only through Apply. A constructor builds the widgets and fills the copy, the
 * first show moves the copy into the widgets, and Apply moves the widgets back. The printer
 * choice, the printer set-up and the fonts write into the copy at once, while margins, radio
 * buttons and check boxes wait for Apply. The flag changed_ decides whether OK, Cancel and Save
 * have anything to do. Whether settings_ is null tells the two modes apart, so it has to be set
 * before Build runs.
 */
#include "reports/forms/prt_info_edit_form.h"

#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/print/forms/qt_print.h"
#include "platform/print/printer_list.h"
#include "reports/forms/prt_info_edit_messages.h"
#include "reports/report_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using namespace PrtEditText;

// The panels show their font, kept to a size the dialog can hold.
constexpr double kLargestShownSize = 16;

// Names and captions run in parallel in the order left, right, top, bottom. Load and Apply list
// the margin fields of work_ in the same order, so a change of order has to be made in all four
// places.
const char* const kMarginNames[4] = {"edLeftMargin", "edRightMargin", "edTopMargin", "edBottomMargin"};
const char16_t* const kMarginCaptions[4] = {LeftMargin, RightMargin, TopMargin, BottomMargin};

// The reserve is a parameter of the configuration database, read apart from work_. If reading
// throws, the default text of the parameter's description is parsed instead, and toInt makes 0 of
// a text that is not a number.
int ReadReserve()
{
    int value = 0;
    try {
        GetConfigDB()->ReadInt(PrtZapasDescript(), value);
    } catch (const std::exception&) {
        // Without the parameter database the default stands.
        value = PrtZapasDescript().DefaultText.toInt();
    }
    return value;
}

}  // namespace

// Defaults mode: settings_ keeps its null initializer, by which Build, Apply and CancelClick
// recognise the mode.
TPrtInfoEditForm::TPrtInfoEditForm(QWidget* owner) : QDialog(owner)
{
    // The wait cursor stays on through building and the first fill; showEvent puts the arrow back
    // after Load.
    SetWaitCursor();
    Build();
    work_.LoadDefaults();
}

// Local mode: `settings` is dereferenced here and its pointer kept for Apply, so it must not be
// null and must outlive the dialog.
TPrtInfoEditForm::TPrtInfoEditForm(QWidget* owner, TPrtInfo* settings, const QString& caption, bool showSaveCheck)
    : QDialog(owner), settings_(settings), caption_(caption), showSaveCheck_(showSaveCheck)
{
    SetWaitCursor();
    Build();
    // Assigning after Build does no harm, because Build looks at settings_, caption_ and
    // showSaveCheck_ but not at work_.
    work_.Assign(*settings);
}

// Creates the widgets without values from work_ and connects the signals last, so filling the
// lists here raises none of the handlers.
void TPrtInfoEditForm::Build()
{
    setObjectName(QStringLiteral("PrtInfoEditForm"));
    setWindowTitle(QString::fromUtf16(ReportText::PrintSettings));
    auto* layout = new QVBoxLayout(this);
    pages_ = Named(new QTabWidget(this), "pcPages");
    // The report's name on the first tab is shown whole: the dialog widens for it.
    pages_->setUsesScrollButtons(false);
    pages_->setElideMode(Qt::ElideNone);
    layout->addWidget(pages_);

    // The report sheet: printer, orientation, margins and heights.
    tsReport_ = Named(new QWidget(pages_), "tsReport");
    auto* report = new QVBoxLayout(tsReport_);
    auto* printerBox = Named(new QGroupBox(T(PrinterBox), tsReport_), "gbPrinter");
    auto* printerLayout = new QHBoxLayout(printerBox);
    cbPrinter_ = Named(new QComboBox(printerBox), "cbPrinter");
    // The entries must keep the order of Printers(): Load and PrinterChosen use the combo index as
    // the printer index.
    cbPrinter_->addItems(GetPrinter().Printers());
    cbPrinter_->setMinimumContentsLength(24);
    printerLayout->addWidget(cbPrinter_, 1);
    btnSetup_ = Named(new QPushButton(T(PrinterSetup), printerBox), "btnPrinterSetup");
    printerLayout->addWidget(btnSetup_);
    report->addWidget(printerBox);

    auto* middle = new QHBoxLayout;
    auto* orientation = Named(new QGroupBox(T(OrientationBox), tsReport_), "gbOrientation");
    auto* orientationLayout = new QVBoxLayout(orientation);
    rbPortrait_ = Named(new QRadioButton(T(Portrait), orientation), "rbPortrait");
    rbLandscape_ = Named(new QRadioButton(T(LandscapeText), orientation), "rbLandscape");
    orientationLayout->addWidget(rbPortrait_);
    orientationLayout->addWidget(rbLandscape_);
    orientationLayout->addStretch();
    middle->addWidget(orientation);
    auto* margins = Named(new QGroupBox(T(MarginsBox), tsReport_), "gbMargins");
    auto* marginsLayout = new QGridLayout(margins);
    // Two margins share a grid row. Index 2, the top margin, goes to row 2 / 2 = 1 with its label
    // in column 0 and its edit in column 1; index 3 goes to columns 2 and 3 of that row.
    for (int i = 0; i < 4; ++i) {
        edMargins_[i] = Named(new QLineEdit(margins), kMarginNames[i]);
        // The validator holds typed numbers to 0..999 but still lets the field be emptied; Apply
        // then reads 0.
        edMargins_[i]->setValidator(new QIntValidator(0, 999, edMargins_[i]));
        edMargins_[i]->setMaximumWidth(60);
        auto* label = new QLabel(T(kMarginCaptions[i]), margins);
        // The captions carry a mnemonic letter, and the buddy makes it move the focus to the edit.
        label->setBuddy(edMargins_[i]);
        marginsLayout->addWidget(label, i / 2, (i % 2) * 2);
        marginsLayout->addWidget(edMargins_[i], i / 2, (i % 2) * 2 + 1);
    }
    middle->addWidget(margins, 1);
    report->addLayout(middle);

    auto* heights = new QFormLayout;
    edReserve_ = Named(new QLineEdit(tsReport_), "edReserve");
    edReserve_->setValidator(new QIntValidator(0, 999, edReserve_));
    edReserve_->setMaximumWidth(60);
    heights->addRow(T(Reserve), edReserve_);
    seLineInterval_ = Named(new QDoubleSpinBox(tsReport_), "seLineInterval");
    // With the C locale the decimal sign is a dot whatever the system settings are.
    seLineInterval_->setLocale(QLocale::c());
    seLineInterval_->setDecimals(1);
    // The spin box pulls values into this range: a LineInterval of 0.3 is shown as 0.5, and the
    // next Apply stores 0.5.
    seLineInterval_->setRange(0.5, 5.0);
    seLineInterval_->setSingleStep(0.1);
    seLineInterval_->setMaximumWidth(80);
    heights->addRow(T(LineInterval), seLineInterval_);
    report->addLayout(heights);
    cbKeepGroups_ = Named(new QCheckBox(T(KeepGroups), tsReport_), "cbKeepGroups");
    report->addWidget(cbKeepGroups_);
    report->addStretch();
    pages_->addTab(tsReport_, T(PageReport));

    // The fonts for printing and for viewing.
    auto* tsFonts = Named(new QWidget(pages_), "tsFonts");
    auto* fonts = new QVBoxLayout(tsFonts);
    auto* printFont = Named(new QGroupBox(T(PrintFontBox), tsFonts), "gbPrintFont");
    auto* printLayout = new QGridLayout(printFont);
    lbFontTypes_ = Named(new QListWidget(printFont), "lbFontTypes");
    for (const char16_t* name : kPrintFontNames) lbFontTypes_->addItem(T(name));
    // High enough for all font types without scrolling: rows of 17 pixels and a frame of 1 give 17
    // * kUserFontCount + 2. The items have to be added first, as the height is measured on row 0.
    lbFontTypes_->setMinimumHeight(lbFontTypes_->sizeHintForRow(0) * kUserFontCount + 2 * lbFontTypes_->frameWidth());
    printLayout->addWidget(lbFontTypes_, 0, 0, 4, 1);
    pnlFontName_ = Named(new QLabel(printFont), "pnlFontName");
    pnlFontSize_ = Named(new QLabel(printFont), "pnlFontSize");
    btnChooseFont_ = Named(new QPushButton(T(Choose), printFont), "btnChooseFont");
    for (QLabel* panel : {pnlFontName_, pnlFontSize_}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    printLayout->addWidget(pnlFontName_, 0, 1);
    printLayout->addWidget(pnlFontSize_, 1, 1);
    // The empty row 2 takes the spare height, which keeps the two panels at the top and the button
    // at the bottom.
    printLayout->setRowStretch(2, 1);
    printLayout->addWidget(btnChooseFont_, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    printLayout->setColumnStretch(1, 1);
    fonts->addWidget(printFont);
    auto* screenFont = Named(new QGroupBox(T(ScreenFontBox), tsFonts), "gbScreenFont");
    auto* screenLayout = new QGridLayout(screenFont);
    pnlScreenFontName_ = Named(new QLabel(screenFont), "pnlScreenFontName");
    pnlScreenFontSize_ = Named(new QLabel(screenFont), "pnlScreenFontSize");
    btnChooseScreenFont_ = Named(new QPushButton(T(Choose), screenFont), "btnChooseScreenFont");
    for (QLabel* panel : {pnlScreenFontName_, pnlScreenFontSize_}) panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    screenLayout->addWidget(pnlScreenFontName_, 0, 0);
    screenLayout->addWidget(pnlScreenFontSize_, 0, 1);
    screenLayout->addWidget(btnChooseScreenFont_, 0, 2);
    screenLayout->setColumnStretch(0, 1);
    fonts->addWidget(screenFont);
    fonts->addStretch();
    pages_->addTab(tsFonts, T(PageFonts));

    // Captions, numbering and rules.
    auto* tsTitles = Named(new QWidget(pages_), "tsTitles");
    auto* titles = new QVBoxLayout(tsTitles);
    auto* titleBox = Named(new QGroupBox(T(TitleModeBox), tsTitles), "rgTitleMode");
    auto* titleLayout = new QVBoxLayout(titleBox);
    // The index of a button is the TitleMode value itself: Load checks the button by it and Apply
    // writes it back.
    for (int i = 0; i < 3; ++i) {
        rbTitleModes_[i] = Named(new QRadioButton(T(kTitleModeNames[i]), titleBox), "");
        // Replaces the empty name just given with one that carries the index, rbTitleMode0 to
        // rbTitleMode2.
        rbTitleModes_[i]->setObjectName(QStringLiteral("rbTitleMode%1").arg(i));
        titleLayout->addWidget(rbTitleModes_[i]);
    }
    titles->addWidget(titleBox);
    auto* lines = Named(new QGroupBox(T(LinesBox), tsTitles), "gbLines");
    auto* linesLayout = new QVBoxLayout(lines);
    cbVertLines_ = Named(new QCheckBox(T(VertLines), lines), "cbVertLines");
    cbHorzLines_ = Named(new QCheckBox(T(HorzLines), lines), "cbHorzLines");
    cbHeaderLines_ = Named(new QCheckBox(T(HeaderLines), lines), "cbHeaderLines");
    for (QCheckBox* box : {cbVertLines_, cbHorzLines_, cbHeaderLines_}) linesLayout->addWidget(box);
    titles->addWidget(lines);
    titles->addStretch();
    pages_->addTab(tsTitles, T(PageTitles));

    // The button panels of the two modes.
    pnlMain_ = Named(new QWidget(this), "pnlMain");
    auto* mainButtons = new QHBoxLayout(pnlMain_);
    mainButtons->setContentsMargins(0, 0, 0, 0);
    mainButtons->addStretch();
    auto* btnOk = Named(new QPushButton(T(Ok), pnlMain_), "btnOk");
    auto* btnCancel = Named(new QPushButton(T(CancelMain), pnlMain_), "btnCancel");
    btnSave_ = Named(new QPushButton(T(Save), pnlMain_), "btnSave");
    auto* btnHelp = Named(new QPushButton(T(Help), pnlMain_), "btnHelp");
    for (QPushButton* b : {btnOk, btnCancel, btnSave_, btnHelp}) mainButtons->addWidget(b);
    layout->addWidget(pnlMain_);
    pnlLocal_ = Named(new QWidget(this), "pnlLocal");
    auto* localButtons = new QHBoxLayout(pnlLocal_);
    localButtons->setContentsMargins(0, 0, 0, 0);
    cbSaveSettings_ = Named(new QCheckBox(T(SaveSettings), pnlLocal_), "cbSaveSettings");
    localButtons->addWidget(cbSaveSettings_);
    localButtons->addStretch();
    auto* btnLocalOk = Named(new QPushButton(T(Ok), pnlLocal_), "btnLocalOk");
    auto* btnLocalCancel = Named(new QPushButton(T(CancelLocal), pnlLocal_), "btnLocalCancel");
    auto* btnLocalHelp = Named(new QPushButton(T(Help), pnlLocal_), "btnLocalHelp");
    for (QPushButton* b : {btnLocalOk, btnLocalCancel, btnLocalHelp}) localButtons->addWidget(b);
    layout->addWidget(pnlLocal_);

    // Both button panels are built in either mode and one of them is hidden, so the handlers below
    // can be connected without asking for the mode.
    const bool local = settings_ != nullptr;
    pnlMain_->setVisible(!local);
    pnlLocal_->setVisible(local);
    // Where the box is not offered it stays unchecked, so Apply in local mode then gives the
    // settings back without saving them.
    cbSaveSettings_->setVisible(local && showSaveCheck_);
    // The report sheet was added first, so its tab has index 0.
    if (local) pages_->setTabText(0, QString::fromUtf16(ReportText::ReportCaptionPrefix) + caption_);
    (local ? btnLocalOk : btnOk)->setDefault(true);
    btnSave_->setEnabled(false);

    connect(btnOk, &QPushButton::clicked, this, &TPrtInfoEditForm::OkClick);
    connect(btnLocalOk, &QPushButton::clicked, this, &TPrtInfoEditForm::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TPrtInfoEditForm::CancelClick);
    connect(btnLocalCancel, &QPushButton::clicked, this, &TPrtInfoEditForm::CancelClick);
    connect(btnSave_, &QPushButton::clicked, this, &TPrtInfoEditForm::SaveClick);
    for (QPushButton* help : {btnHelp, btnLocalHelp})
        connect(help, &QPushButton::clicked, this, [] { ShowHelp(HelpContext, T(HelpFile)); });
    // The activated signal answers to the user's choice alone, so setCurrentIndex in Load does not
    // run PrinterChosen.
    connect(cbPrinter_, &QComboBox::activated, this, &TPrtInfoEditForm::PrinterChosen);
    connect(btnSetup_, &QPushButton::clicked, this, &TPrtInfoEditForm::SetupClick);
    connect(btnChooseFont_, &QPushButton::clicked, this, [this] { ChooseFontClick(false); });
    connect(btnChooseScreenFont_, &QPushButton::clicked, this, [this] { ChooseFontClick(true); });
    // ShowFonts only redraws the panels, so selecting a row during Load needs no guard.
    connect(lbFontTypes_, &QListWidget::currentRowChanged, this, [this] { ShowFonts(); });
    // The textEdited signal comes from typing alone, but valueChanged and toggled also come when
    // code sets a value; that is why MarkChanged looks at loading_.
    auto changed = [this] { MarkChanged(); };
    for (QLineEdit* edit : edMargins_) connect(edit, &QLineEdit::textEdited, this, changed);
    connect(edReserve_, &QLineEdit::textEdited, this, changed);
    connect(seLineInterval_, &QDoubleSpinBox::valueChanged, this, changed);
    // Going from one radio button to another toggles both, so MarkChanged runs twice; the second
    // call changes nothing.
    for (QRadioButton* radio : {rbPortrait_, rbLandscape_, rbTitleModes_[0], rbTitleModes_[1], rbTitleModes_[2]})
        connect(radio, &QRadioButton::toggled, this, changed);
    for (QCheckBox* box : {cbVertLines_, cbHorzLines_, cbHeaderLines_, cbKeepGroups_})
        connect(box, &QCheckBox::toggled, this, changed);
}

// Fills the widgets at the first show only; hiding and showing the dialog again keeps what the
// user has entered.
void TPrtInfoEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Load();
    SetArrowCursor();
}

// Moves work_ into the widgets with loading_ raised, so that the signals this causes do not count
// as the user's changes.
void TPrtInfoEditForm::Load()
{
    loading_ = true;
    // Without a selected printer the set-up and the choice of a print font are disabled, while the
    // other settings can still be edited.
    const bool selected = work_.SelectPrinter(false);
    if (selected) cbPrinter_->setCurrentIndex(work_.Printer->PrinterIndex());
    btnSetup_->setEnabled(selected);
    btnChooseFont_->setEnabled(selected);
    lbFontTypes_->setCurrentRow(0);
    ShowFonts();
    for (int i = 0; i < 4; ++i) {
        const qint32 margins[4] = {work_.LeftMargin, work_.RightMargin, work_.TopMargin, work_.BottomMargin};
        edMargins_[i]->setText(QString::number(margins[i]));
    }
    // The value read is remembered, so that Apply writes the parameter only when the edit differs
    // from it.
    reserve_ = ReadReserve();
    edReserve_->setText(QString::number(reserve_));
    (work_.Landscape ? rbLandscape_ : rbPortrait_)->setChecked(true);
    seLineInterval_->setValue(work_.LineInterval);
    // A mode above 2 is shown as the last button: 5 gives min(5, 2) = 2.
    rbTitleModes_[std::min<int>(work_.TitleMode, 2)]->setChecked(true);
    cbVertLines_->setChecked(work_.VertLines != 0);
    cbHorzLines_->setChecked(work_.HorzLines != 0);
    cbHeaderLines_->setChecked(work_.HeaderLines != 0);
    cbKeepGroups_->setChecked(work_.KeepGroups != 0);
    loading_ = false;
}

// Makes the two labels a sample of the font: both are drawn in it, one giving the face and the
// other the size.
void TPrtInfoEditForm::ShowFont(QLabel* name, QLabel* size, qint32 pointSize, const TLogFont& font)
{
    TDrawFont draw = DrawFontOf(font, pointSize);
    // A font stored with a slant is shown level.
    draw.Escapement = 0;
    // Only the drawn size is limited, the text gives the stored one: a size of 24 is drawn at 16
    // and reads 24, and a size of 0 is drawn at 10 and reads 0.
    draw.Size = std::min<double>(pointSize > 0 ? pointSize : 10, kLargestShownSize);
    QFont shown = QtFontOf(draw);
    shown.setKerning(true);
    shown.setHintingPreference(QFont::PreferDefaultHinting);
    name->setFont(shown);
    size->setFont(shown);
    name->setText(u' ' + font.Face());
    size->setText(u' ' + QString::number(pointSize));
}

// Without a current row, -1 becomes 0 and the first font type is shown. The screen font does not
// depend on the row.
void TPrtInfoEditForm::ShowFonts()
{
    const int type = std::max(0, lbFontTypes_->currentRow());
    const TPrnFont& f = work_.Fonts.At(type);
    ShowFont(pnlFontName_, pnlFontSize_, f.PointSize, f.LogFont);
    ShowFont(pnlScreenFontName_, pnlScreenFontSize_, work_.ScreenFont.PointSize, work_.ScreenFont.LogFont);
}

// In local mode the enabled Save button stays out of sight on the hidden panel, and changed_ alone
// matters.
void TPrtInfoEditForm::MarkChanged()
{
    if (loading_) return;
    changed_ = true;
    btnSave_->setEnabled(true);
}

// The index goes to the printer object before ReadDevice, so that the device data read into work_
// belong to the new choice; Ready is looked at after that.
void TPrtInfoEditForm::PrinterChosen(int index)
{
    if (index < 0) return;
    work_.Printer->SetPrinterIndex(index);
    work_.ReadDevice();
    const bool ready = work_.Ready != 0;
    btnSetup_->setEnabled(ready);
    btnChooseFont_->setEnabled(ready);
    MarkChanged();
}

void TPrtInfoEditForm::SetupClick()
{
    // The radio buttons otherwise reach work_ only in Apply, so the orientation is copied first
    // for the set-up to start from the one on the form. Afterwards the buttons follow whatever was
    // chosen there.
    work_.Landscape = rbLandscape_->isChecked() ? 1 : 0;
    if (!work_.PrinterSetup(this)) return;
    (work_.Landscape ? rbLandscape_ : rbPortrait_)->setChecked(true);
    MarkChanged();
}

// The two references pick the pair to edit, the screen font or the print font of the current row,
// and the rest of the method serves both.
void TPrtInfoEditForm::ChooseFontClick(bool screen)
{
    const int type = std::max(0, lbFontTypes_->currentRow());
    qint32& pointSize = screen ? work_.ScreenFont.PointSize : work_.Fonts.At(type).PointSize;
    TLogFont& font = screen ? work_.ScreenFont.LogFont : work_.Fonts.At(type).LogFont;
    // The dialog works on a copy in fractional points, starting from 10 where no size is stored; a
    // cancelled choice leaves the stored size alone.
    double points = pointSize > 0 ? pointSize : 10;
    if (!ChooseLogFont(this, font, points)) return;
    // Sizes are kept in whole points: 10.5 becomes PointSize 11 and Height -11. In a LOGFONT a
    // negative height means the height of the characters, not of the cell.
    pointSize = qint32(std::lround(points));
    font.Height = -pointSize;
    // Derive runs after a change of one of these three print fonts; the other types and the screen
    // font skip it. ShowFonts comes after it, so the panels show its result.
    if (!screen && (type == pfData || type == pfColTitles || type == pfTotals)) work_.Fonts.Derive();
    ShowFonts();
    MarkChanged();
}

// Gathers the widgets into work_, then hands it to the caller's settings in local mode and saves
// it in defaults mode or when the box asks for that. It leaves changed_ and changedOnOk_ to the
// methods that call it.
void TPrtInfoEditForm::Apply()
{
    qint32* margins[4] = {&work_.LeftMargin, &work_.RightMargin, &work_.TopMargin, &work_.BottomMargin};
    for (int i = 0; i < 4; ++i) *margins[i] = edMargins_[i]->text().toInt();
    const int reserve = edReserve_->text().toInt();
    // Written in both modes, whatever the save box says. The remembered value moves on only after
    // a successful write, so a failed one is tried again at the next Apply.
    if (reserve != reserve_ && GetConfigDB()->WriteInt(PrtZapasDescript(), reserve)) reserve_ = reserve;
    work_.Landscape = rbPortrait_->isChecked() ? 0 : 1;
    work_.LineInterval = seLineInterval_->value();
    for (int i = 0; i < 3; ++i)
        if (rbTitleModes_[i]->isChecked()) work_.TitleMode = quint8(i);
    work_.VertLines = cbVertLines_->isChecked() ? 1 : 0;
    work_.HorzLines = cbHorzLines_->isChecked() ? 1 : 0;
    work_.HeaderLines = cbHeaderLines_->isChecked() ? 1 : 0;
    work_.KeepGroups = cbKeepGroups_->isChecked() ? 1 : 0;
    if (settings_) settings_->Assign(work_);
    if (!settings_ || cbSaveSettings_->isChecked()) work_.Save();
}

// With nothing changed since the last Save the dialog is still accepted, but changedOnOk_ stays
// false and EditPrtInfo returns false.
void TPrtInfoEditForm::OkClick()
{
    if (changed_) {
        Apply();
        changedOnOk_ = true;
    }
    done(QDialog::Accepted);
}

// Local mode drops the working copy without a question. In defaults mode with changes, Yes does
// the same as OK, No closes without applying, and Cancel leaves the dialog open.
void TPrtInfoEditForm::CancelClick()
{
    if (!settings_ && changed_) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, QString::fromUtf16(ReportText::Attention),
                                                QString::fromUtf16(ReportText::SaveChanges), mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) return;
        if (answer == mrYes) {
            Apply();
            changedOnOk_ = true;
            done(QDialog::Accepted);
            return;
        }
    }
    done(QDialog::Rejected);
}

void TPrtInfoEditForm::SaveClick()
{
    if (changed_) Apply();
    // After this an OK without further edits skips Apply, and EditPrtInfo reports no change.
    changed_ = false;
    btnSave_->setEnabled(false);
}

// Escape and the window's close box arrive here and so get the same question as the button.
// CancelClick closes through done, not reject, so the call does not come back.
void TPrtInfoEditForm::reject() { CancelClick(); }

// The dialog is owned by the unique_ptr and freed on return, not left to its owner window.
// Accepted alone is not enough for true: ChangedOnOk must hold as well.
bool EditPrtInfo(QWidget* owner, TPrtInfo* settings, const QString& caption, bool showSaveCheck)
{
    std::unique_ptr<TPrtInfoEditForm> form =
        settings ? std::make_unique<TPrtInfoEditForm>(owner, settings, caption, showSaveCheck)
                 : std::make_unique<TPrtInfoEditForm>(owner);
    form->exec();
    return form->result() == QDialog::Accepted && form->ChangedOnOk();
}

// The handler ignores its argument and passes null settings, which selects defaults mode. The
// owner is looked up at each call, so it is the window active at that moment, or none.
void InstallPrintSettingsForms()
{
    SetCommandWindow(TCommandWindow::PrintSettings, [](const QString&) {
        return EditPrtInfo(QApplication::activeWindow(), nullptr, QString(), false);
    });
}
