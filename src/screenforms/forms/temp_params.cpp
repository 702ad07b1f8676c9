/*
 * Edits paper size, orientation and margins on a private copy of the caller's printer settings,
 * which accept copies back once its checks pass. Controls write into the copy, and ShowSize and
 * Fill read it again, so sizes are displayed as the settings took them. Lengths are whole tenths
 * of a millimetre inside and centimetres on screen: 2100 is shown as 21. Margins are compared with
 * the printable area when their tab is left and again on accept.
 */
#include "screenforms/forms/temp_params.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "screenforms/forms/prt_ctls_messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString T(const char16_t* text) { return PrtText(text); }

// Tenths of a millimetre in centimetres, as the dialog shows them.
QString Cm(int tenths) { return FloatToStr(std::round(double(tenths)) / 100.0); }

// A number typed with "." or ","; false for any other text.
bool ReadNumber(const QString& text, double& value)
{
    // "21,5" and "21.5" read alike. Callers may use value only after a true result, or must
    // replace it, as MarginEdited does.
    QString t = text.trimmed();
    t.replace(u',', u'.');
    return !t.isEmpty() && TryStrToFloat(t, value);
}

QPixmap Sheet(bool landscape)
{
    const QSize size = landscape ? QSize(40, 30) : QSize(30, 40);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // The frame is one pixel short of the picture because the pen draws on the right and bottom
    // edges themselves.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    // The portrait sheet, 40 high, gets eight lines, from 6 to 34; the landscape one, 30 high,
    // gets five, from 6 to 22.
    for (int y = 6; y < size.height() - 4; y += 4) p.drawLine(5, y, size.width() - 6, y);
    return picture;
}

// The arrow buttons stop at these limits. ApplyTypedSize checks the same range in centimetres, 1
// to 100, so the two have to be changed together.
constexpr int kSizeMin = 100;    // 1 cm
constexpr int kSizeMax = 10000;  // 100 cm

}  // namespace

// ---- TSampleView ----

TSampleView::TSampleView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SampleView"));
    setMinimumSize(120, 150);
}

// All six numbers must share one unit; the drawing uses their ratio to the widget's size, so the
// unit itself doesn't matter.
void TSampleView::SetPage(int width, int height, int left, int top, int right, int bottom)
{
    PageWidth = width;
    PageHeight = height;
    Left = left;
    Top = top;
    Right = right;
    Bottom = bottom;
    update();
}

void TSampleView::paintEvent(QPaintEvent*)
{
    // One pixel kept for the sheet's frame on its right and bottom edges.
    const int cw = width() - 1, ch = height() - 1;
    // An empty box or a sheet of no size draws nothing.
    if (cw <= 0 || ch <= 0 || PageWidth <= 0 || PageHeight <= 0) return;
    // s is sheet units per pixel, the larger of the two ratios, so the whole sheet fits. For 2100
    // by 2970 in a widget of 120 by 150, the width gives 2100/119 = 17.6, which would need 168
    // pixels of height; the height then sets 2970/149 = 19.9, and the sheet becomes 105 pixels
    // wide, starting at x = 7.
    double s = double(PageWidth) / cw;
    if (PageHeight / s > ch) s = double(PageHeight) / ch;
    const int w = int(PageWidth / s), h = int(PageHeight / s);
    const int x0 = (cw - w) / 2, y0 = (ch - h) / 2;
    QPainter p(this);
    p.fillRect(x0 + 1, y0 + 1, w - 1, h - 1, Qt::white);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(x0, y0, w, h);
    const int l = int(Left / s), r = int(Right / s), t = int(Top / s), b = int(Bottom / s);
    const int limit = y0 + h - b;
    const int right = x0 + w - r;
    // Imitates text between the margins: paragraphs of three lines at y, y + 4 and y + 8, the
    // first indented by 3, the next paragraph at y + 15. Each line is tested against the bottom
    // margin, and when top and bottom margins meet nothing is drawn.
    for (int y = y0 + t; y < limit; y += 15) {
        p.drawLine(x0 + l + 3, y, right, y);
        if (y + 4 < limit) p.drawLine(x0 + l, y + 4, right, y + 4);
        if (y + 8 < limit) p.drawLine(x0 + l, y + 8, right, y + 8);
    }
}

// ---- TTempParams ----

TTempParams::TTempParams(TWizPrinter& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), working_(std::make_unique<TWizPrinter>(settings))
{
    setObjectName(QStringLiteral("TTempParams"));
    setWindowTitle(T(PrtCtlText::TemplateCaption));
    auto* layout = new QHBoxLayout(this);

    pcParams = new QTabWidget(this);
    pcParams->setObjectName(QStringLiteral("pcParams"));
    layout->addWidget(pcParams, 1);

    // "Страница".
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* paperRow = new QHBoxLayout;
    cbPSize = new QComboBox(page);
    cbPSize->setObjectName(QStringLiteral("cbPSize"));
    auto* paperLabel = new QLabel(T(PrtCtlText::PaperSize), page);
    paperLabel->setBuddy(cbPSize);
    paperRow->addWidget(paperLabel);
    paperRow->addWidget(cbPSize, 1);
    pageLayout->addLayout(paperRow);

    auto* groups = new QHBoxLayout;
    auto* orientation = new QGroupBox(T(PrtCtlText::Orientation), page);
    orientation->setObjectName(QStringLiteral("GroupBox1"));
    auto* orientationLayout = new QHBoxLayout(orientation);
    iPortr = new QLabel(orientation);
    iPortr->setObjectName(QStringLiteral("iPortr"));
    iPortr->setPixmap(Sheet(false));
    iLands = new QLabel(orientation);
    iLands->setObjectName(QStringLiteral("iLands"));
    iLands->setPixmap(Sheet(true));
    iLands->hide();
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(iPortr);
    pictures->addWidget(iLands);
    orientationLayout->addLayout(pictures);
    auto* buttons = new QVBoxLayout;
    rbPortrait = new QRadioButton(T(PrtCtlText::Portrait), orientation);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(T(PrtCtlText::Landscape), orientation);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    buttons->addWidget(rbPortrait);
    buttons->addWidget(rbLandscape);
    orientationLayout->addLayout(buttons);
    groups->addWidget(orientation);

    GroupBox2 = new QGroupBox(T(PrtCtlText::Scale), page);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* scaleLayout = new QVBoxLayout(GroupBox2);
    auto* onePage = new QRadioButton(T(PrtCtlText::OnePage), GroupBox2);
    onePage->setObjectName(QStringLiteral("RadioButton1"));
    auto* percent = new QRadioButton(T(PrtCtlText::InPercent), GroupBox2);
    percent->setObjectName(QStringLiteral("RadioButton2"));
    scaleLayout->addWidget(onePage);
    scaleLayout->addWidget(percent);
    GroupBox2->setEnabled(false);
    groups->addWidget(GroupBox2);
    pageLayout->addLayout(groups);

    auto* sizes = new QFormLayout;
    // The edit and button pointers are taken by reference, so one call creates a row and stores
    // its widgets in the members passed.
    const auto sizeRow = [&](const char16_t* caption, QLineEdit*& edit, QToolButton*& up, QToolButton*& down,
                             const char* name, const char* upName, const char* downName) {
        auto* row = new QHBoxLayout;
        edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(70);
        up = new QToolButton(page);
        up->setObjectName(QLatin1String(upName));
        up->setArrowType(Qt::UpArrow);
        down = new QToolButton(page);
        down->setObjectName(QLatin1String(downName));
        down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            // Holding an arrow repeats its click, so Spin runs again and again. As the arrows take
            // no focus, a click does not end the editing of the field; Spin counts from the last
            // applied size and ShowSize replaces half-typed text.
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
        }
        row->addWidget(edit);
        row->addWidget(up);
        row->addWidget(down);
        row->addStretch();
        auto* label = new QLabel(T(caption), page);
        label->setBuddy(edit);
        sizes->addRow(label, row);
    };
    sizeRow(PrtCtlText::WidthCm, eWidth, UpDown1Up, UpDown1Down, "eWidth", "UpDown1Up", "UpDown1Down");
    sizeRow(PrtCtlText::HeightCm, eLength, UpDown2Up, UpDown2Down, "eLength", "UpDown2Up", "UpDown2Down");
    pageLayout->addLayout(sizes);
    pageLayout->addStretch();
    pcParams->addTab(page, T(PrtCtlText::PageTab));

    // "Поля".
    auto* margins = new QWidget;
    auto* marginsLayout = new QFormLayout(margins);
    const auto marginRow = [&](const char16_t* caption, QLineEdit*& edit, const char* name) {
        edit = new QLineEdit(margins);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(70);
        auto* label = new QLabel(T(caption), margins);
        label->setBuddy(edit);
        marginsLayout->addRow(label, edit);
    };
    marginRow(PrtCtlText::MarginTop, eOffsTop, "eOffsTop");
    marginRow(PrtCtlText::MarginLeft, eOffsLeft, "eOffsLeft");
    marginRow(PrtCtlText::MarginBottom, eOffsBottom, "eOffsBottom");
    marginRow(PrtCtlText::MarginRight, eOffsRight, "eOffsRight");
    pcParams->addTab(margins, T(PrtCtlText::MarginsTab));

    // The buttons and the sample.
    auto* side = new QVBoxLayout;
    bOk = new QPushButton(T(PrtCtlText::OK), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = new QPushButton(T(PrtCtlText::Cancel), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bParams = new QPushButton(T(PrtCtlText::DriverParams), this);
    bParams->setObjectName(QStringLiteral("bParams"));
    bParams->setEnabled(!working_->NoPrinter());
    gbSampleView = new QGroupBox(T(PrtCtlText::Sample), this);
    gbSampleView->setObjectName(QStringLiteral("gbSampleView"));
    auto* sampleLayout = new QVBoxLayout(gbSampleView);
    SampleView = new TSampleView(gbSampleView);
    sampleLayout->addWidget(SampleView);
    side->addWidget(bOk);
    side->addWidget(bCancel);
    side->addWidget(bParams);
    side->addWidget(gbSampleView, 1);
    layout->addLayout(side);

    connect(bOk, &QPushButton::clicked, this, &TTempParams::accept);
    connect(bCancel, &QPushButton::clicked, this, &TTempParams::reject);
    connect(bParams, &QPushButton::clicked, this, [this] { DriverParams(); });
    // activated comes from the user's choice alone, so the setCurrentIndex calls in Fill and
    // ShowSize don't select a paper again. The radio buttons use clicked for the same reason, as
    // setChecked does not emit it.
    connect(cbPSize, &QComboBox::activated, this, [this](int index) {
        working_->SelectPaper(index);
        ShowSize();
    });
    connect(rbPortrait, &QRadioButton::clicked, this, [this] { Orientation(false); });
    connect(rbLandscape, &QRadioButton::clicked, this, [this] { Orientation(true); });
    // A step of 10 is one millimetre, so 21 cm becomes 21.1.
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { Spin(true, 10); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { Spin(true, -10); });
    connect(UpDown2Up, &QToolButton::clicked, this, [this] { Spin(false, 10); });
    connect(UpDown2Down, &QToolButton::clicked, this, [this] { Spin(false, -10); });
    connect(eWidth, &QLineEdit::editingFinished, this, [this] { ApplyTypedSize(true); });
    connect(eLength, &QLineEdit::editingFinished, this, [this] { ApplyTypedSize(false); });
    // The second number is the index for Margin and SetMargin: 0 top, 1 bottom, 2 left, 3 right.
    // The lambda copies both values, as this array is gone when the signal arrives.
    const std::pair<QLineEdit*, int> marginKinds[] = {{eOffsTop, 0}, {eOffsLeft, 2}, {eOffsBottom, 1}, {eOffsRight, 3}};
    for (const auto& [edit, kind] : marginKinds)
        connect(edit, &QLineEdit::textChanged, this, [this, edit = edit, kind = kind] { MarginEdited(edit, kind); });
    connect(pcParams, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });

    Fill();
    setFixedSize(sizeHint().expandedTo(QSize(445, 248)));
}

TTempParams::~TTempParams() = default;

// Reloads every field from the working copy, at the start and after the driver's dialog, which may
// have changed any of them.
void TTempParams::Fill()
{
    cbPSize->clear();
    cbPSize->addItems(working_->PaperNames());
    cbPSize->setCurrentIndex(working_->PaperIndex());
    const bool landscape = working_->Landscape();
    (landscape ? rbLandscape : rbPortrait)->setChecked(true);
    iPortr->setVisible(!landscape);
    iLands->setVisible(landscape);
    ShowSize();
    // setText emits textChanged as typing does. With the flag off MarginEdited ignores it, so
    // margins are not written back from their displayed text while they are being loaded.
    marginsLive_ = false;
    eOffsTop->setText(Cm(working_->Margin(0)));
    eOffsLeft->setText(Cm(working_->Margin(2)));
    eOffsBottom->setText(Cm(working_->Margin(1)));
    eOffsRight->setText(Cm(working_->Margin(3)));
    marginsLive_ = true;
    RefreshSample();
}

// Keeps width_, height_ and the two edits in step, which ApplyTypedSize relies on to tell typed
// text from shown text. The paper list is set again because a changed size may belong to another
// entry.
void TTempParams::ShowSize()
{
    width_ = working_->PaperWidth();
    height_ = working_->PaperHeight();
    eWidth->setText(Cm(width_));
    eLength->setText(Cm(height_));
    cbPSize->setCurrentIndex(working_->PaperIndex());
    RefreshSample();
}

void TTempParams::RefreshSample()
{
    // SetPage takes left, top, right, bottom, hence the indexes 2, 0, 3, 1.
    SampleView->SetPage(width_, height_, working_->Margin(2), working_->Margin(0), working_->Margin(3), working_->Margin(1));
}

// Width and height are not swapped here; ShowSize reads them from the settings after the turn.
void TTempParams::Orientation(bool landscape)
{
    working_->SetLandscape(landscape);
    iPortr->setVisible(!landscape);
    iLands->setVisible(landscape);
    ShowSize();
}

void TTempParams::Spin(bool width, int step)
{
    int& value = width ? width_ : height_;
    // Near a limit the step is cut short: 9995 + 10 gives 10000, and 105 - 10 gives 100.
    const int next = std::clamp(value + step, kSizeMin, kSizeMax);
    if (width) working_->SetPaperWidth(next);
    else working_->SetPaperHeight(next);
    ShowSize();
}

bool TTempParams::ApplyTypedSize(bool width)
{
    QLineEdit* edit = width ? eWidth : eLength;
    const int shown = width ? width_ : height_;
    // An untouched field counts as good and writes nothing, so merely leaving it does not set the
    // paper size anew. This also makes the second call from accept harmless after editingFinished
    // has applied the text.
    if (edit->text() == Cm(shown)) return true;
    double cm = 0;
    if (!ReadNumber(edit->text(), cm) || cm < 1 || cm > 100) {
        ShowError(T(PrtCtlText::BadSize));
        // Puts the last applied size back, so the field never keeps a refused text; the false
        // result stops accept.
        edit->setText(Cm(shown));
        return false;
    }
    // Rounding matters because the product can fall just short of a whole number: 1.15 * 100 is
    // 114.99999999999999 in a double and must give 115.
    const int tenths = int(std::lround(cm * 100));
    if (width) working_->SetPaperWidth(tenths);
    else working_->SetPaperHeight(tenths);
    ShowSize();
    return true;
}

void TTempParams::MarginEdited(QLineEdit* edit, int kind)
{
    if (!marginsLive_) return;
    double value = 0;
    // Text that is unfinished while typing counts as 0, so the sample can follow each keystroke.
    // CheckMargins reads the text again and does not accept an unreadable one.
    if (!ReadNumber(edit->text(), value)) value = 0;
    working_->SetMargin(kind, int(std::trunc(value * 100)));
    RefreshSample();
}

// Returns true when the margins may stay as they are, false when the user has to remain with them.
// It reads the edits' text, so it also notices input that MarginEdited took as 0.
bool TTempParams::CheckMargins()
{
    struct TMargin {
        QLineEdit* Edit;
        int Offset;
        double Value = 0;
    };
    // The numbers are indexes for PhysicalOffset, not margin kinds: top and bottom are both
    // compared with offset 5, left and right with offset 4.
    TMargin margins[] = {{eOffsTop, 5}, {eOffsBottom, 5}, {eOffsLeft, 4}, {eOffsRight, 4}};
    for (TMargin& m : margins) {
        QString t = m.Edit->text().trimmed();
        t.replace(u',', u'.');
        try {
            // Throws on empty or unreadable text; the error is shown, the field gets the focus and
            // the remaining margins are not looked at.
            m.Value = StrToFloat(t);
        } catch (const std::exception& e) {
            ShowAppException(e);
            m.Edit->setFocus();
            return false;
        }
    }
    bool outside = false;
    // The factor 0.01 brings the offset to centimetres: an offset of 42 is 0.42, so a margin of
    // 0.3 lies outside and 0.5 does not.
    for (const TMargin& m : margins) outside = outside || m.Value < working_->PhysicalOffset(m.Offset) * 0.01;
    if (!outside) return true;
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, windowTitle(), T(PrtCtlText::OutsidePrintable),
                                            mbYes | mbNo | mbCancel, mrYes);
    // No keeps the margins and lets the caller go on. Yes raises the ones that are too small but
    // still returns false, so the dialog stays open with the new values in view. Cancel returns
    // false and changes nothing.
    if (answer == mrNo) return true;
    if (answer == mrYes) {
        for (const TMargin& m : margins) {
            const double offset = working_->PhysicalOffset(m.Offset) * 0.01;
            // Setting the text triggers MarginEdited, which carries the raised margin into the
            // working copy and the sample.
            if (m.Value < offset) m.Edit->setText(FloatToStr(std::round(offset * 100) / 100));
        }
    }
    return false;
}

// currentChanged arrives after the switch, so the page being left is known only from page_. A
// refusal therefore means switching back.
void TTempParams::PageChanged(int index)
{
    if (turningBack_) return;
    const int left = page_;
    page_ = index;
    if (pcParams->widget(left) && pcParams->tabText(left) == T(PrtCtlText::MarginsTab) && !CheckMargins()) {
        // Switching back emits currentChanged again; the flag makes that nested call return at
        // once, and page_ is then restored by hand.
        turningBack_ = true;
        pcParams->setCurrentIndex(left);
        page_ = left;
        turningBack_ = false;
    }
}

void TTempParams::DriverParams()
{
    try {
        if (working_->DriverSetup(this)) Fill();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// A size still being typed is applied first, then the margins are checked whichever tab is open.
// Any refusal leaves the dialog open and the caller's settings untouched.
void TTempParams::accept()
{
    if (!ApplyTypedSize(true) || !ApplyTypedSize(false)) return;
    if (!CheckMargins()) return;
    settings_ = *working_;
    QDialog::accept();
}

// Returns true only after accept has copied the new values into settings; on false they are as
// they were before the call.
bool EditTemplateProperties(TWizPrinter& settings, QWidget* parent)
{
    TTempParams dialog(settings, parent);
    return dialog.exec() == QDialog::Accepted;
}
