/*
 * Builds the preferences dialog, fills it from the TWizParams it is given and writes back to them
 * only once both grid steps pass their check on OK. The font lives in font_: the constructor reads
 * it from text, ChooseFont changes it and OkClick turns it into text again, while the sample label
 * mirrors it. EditWizParams runs the dialog on a copy of the program's preferences, so a cancelled
 * dialog leaves no trace.
 */
#include "screenforms/forms/wiz_params_form.h"

#include "common/app_exception.h"
#include "common/main_window.h"
#include "common/prompts.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_params.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

TWizFParam::TWizFParam(TWizParams& params, QWidget* parent) : QDialog(parent), params_(params)
{
    setObjectName(QStringLiteral("WizFParam"));
    setWindowTitle(T(WizText::ParamsCaption));
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGroupBox(T(WizText::GridGroup), this);
    auto* gridLayout = new QVBoxLayout(grid);
    auto* steps = new QFormLayout;
    eGridX = new QLineEdit(grid);
    eGridX->setObjectName(QStringLiteral("eGridX"));
    eGridY = new QLineEdit(grid);
    eGridY->setObjectName(QStringLiteral("eGridY"));
    for (QLineEdit* e : {eGridX, eGridY}) e->setMaximumWidth(60);
    steps->addRow(T(WizText::GridX), eGridX);
    steps->addRow(T(WizText::GridY), eGridY);
    gridLayout->addLayout(steps);
    cbGridAlign = new QCheckBox(T(WizText::AlignToGrid), grid);
    cbGridAlign->setObjectName(QStringLiteral("cbGridAlign"));
    cbGrid = new QCheckBox(T(WizText::ShowGrid), grid);
    cbGrid->setObjectName(QStringLiteral("cbGrid"));
    gridLayout->addWidget(cbGridAlign);
    gridLayout->addWidget(cbGrid);
    layout->addWidget(grid);

    auto* defaults = new QGroupBox(T(WizText::DefaultsGroup), this);
    auto* defaultsLayout = new QVBoxLayout(defaults);
    auto* fontRow = new QHBoxLayout;
    lSample = new QLabel(T(WizText::Sample), defaults);
    lSample->setObjectName(QStringLiteral("lSample"));
    // QLabel has no clicked signal, so a click on the sample is caught in eventFilter.
    lSample->installEventFilter(this);
    Button1 = new QPushButton(T(WizText::LabelFont), defaults);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Without autoDefault the button does not take over Enter when it has the focus; Enter still
    // presses bOK.
    Button1->setAutoDefault(false);
    fontRow->addWidget(lSample, 1);
    fontRow->addWidget(Button1);
    defaultsLayout->addLayout(fontRow);
    cbOCButtons = new QCheckBox(T(WizText::OCButtons), defaults);
    cbOCButtons->setObjectName(QStringLiteral("cbOCButtons"));
    defaultsLayout->addWidget(cbOCButtons);
    layout->addWidget(defaults);

    fdFont = new QFontDialog(this);
    fdFont->setObjectName(QStringLiteral("fdFont"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bOK = new QPushButton(T(WizText::Ok), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bCancel = new QPushButton(T(WizText::Cancel), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setAutoDefault(false);
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    eGridX->setText(QString::number(params.GridX));
    eGridY->setText(QString::number(params.GridY));
    cbGrid->setChecked(params.ShowGrid);
    cbGridAlign->setChecked(params.AlignToGrid);
    // A stored font text that does not read leaves the default font.
    try {
        // Read into a copy, so that a text that fails halfway cannot leave font_ partly changed.
        // If it fails, OK later stores the default font in place of the unreadable text.
        TWizFont read = font_;
        FontFromText(params.Font, read);
        font_ = read;
    } catch (const std::exception&) {
    }
    fdFont->setCurrentFont(font_.Font);
    lSample->setFont(font_.Font);
    cbOCButtons->setChecked(params.OCButtons);

    connect(Button1, &QPushButton::clicked, this, &TWizFParam::ChooseFont);
    connect(bOK, &QPushButton::clicked, this, &TWizFParam::OkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TWizFParam::eventFilter(QObject* watched, QEvent* event)
{
    // The release of any mouse button over the sample counts as a click, and the label does not
    // get the event itself.
    if (watched == lSample && event->type() == QEvent::MouseButtonRelease) {
        ChooseFont();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TWizFParam::ChooseFont()
{
    // The dialog object is reused, so it is set back to the current font each time; otherwise a
    // choice abandoned by Cancel would still be selected at the next opening.
    fdFont->setCurrentFont(font_.Font);
    if (fdFont->exec() != QDialog::Accepted) return;
    font_.Font = fdFont->selectedFont();
    lSample->setFont(font_.Font);
}

// Skips leading spaces, takes one optional sign and then the ASCII digits up to the first other
// character: " 12px" gives 12, "-5" gives -5, while "abc", "-" and "- 5" give 0.
int TWizFParam::LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The cap below is applied after each digit, so value is at most the int maximum before it
        // is multiplied by ten, and a text of any length cannot overflow qint64.
        value = value * 10 + (text[i].unicode() - u'0');
        // Any longer number is out of the steps' range all the same.
        if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

bool TWizFParam::CheckStep(QLineEdit* edit, int& step)
{
    // The number is stored in step even when it is out of range, so the caller may use it only
    // after a true result.
    step = LeadingNumber(edit->text());
    if (step >= TWizParams::kMinStep && step <= TWizParams::kMaxStep) return true;
    GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), T(WizText::BadGridStep), mbOK, mrOk);
    edit->setFocus();
    return false;
}

void TWizFParam::OkClick()
{
    int x = 0;
    int y = 0;
    // Both steps are checked before anything is stored, so a bad Y step does not leave a new X
    // step behind. When both are bad, only the X step is reported, and the dialog stays open.
    if (!CheckStep(eGridX, x) || !CheckStep(eGridY, y)) return;
    params_.GridX = x;
    params_.GridY = y;
    params_.ShowGrid = cbGrid->isChecked();
    params_.AlignToGrid = cbGridAlign->isChecked();
    params_.Font = FontToText(font_);
    params_.OCButtons = cbOCButtons->isChecked();
    accept();
}

bool EditWizParams(QWidget* parent)
{
    // The dialog holds a reference to this copy, so the copy has to be declared before the dialog
    // and outlive it.
    TWizParams edited = WizParams();
    TWizFParam dialog(edited, parent ? parent : MainWindowWidget());
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyWizParams(edited);
    return true;
}
