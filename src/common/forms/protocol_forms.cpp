/*
 * Shows an operation's text in a dialog from which it can be printed, saved or given another font.
 * The base window owns the widgets and the button handlers, while the derived classes decide
 * through FileLines and PrintProtocol what goes to the file and the printer. Printing and the file
 * and font dialogs are reached through replaceable function objects. A window has to be filled and
 * configured before it is first shown, because the first show event loads the font stored under
 * FontKey and then fits the width to the text.
 */
#include "common/forms/protocol_forms.h"

#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/font_param_text.h"
#include "common/forms/edit_print_forms.h"
#include "common/forms/protocol_messages.h"
#include "common/forms/screen_fit.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/os/registry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "Текстовые файлы (*.txt)|*.txt|..." as the Qt file dialog writes its filters.
QString QtFilter(const QString& stored)
{
    const QStringList parts = stored.split(u'|');
    QStringList filters;
    // Descriptions stand at even places and patterns at odd ones; Qt reads the pattern from the
    // parentheses of the description, so only the even parts are kept. "A (*.a)|*.a|B (*.b)|*.b"
    // becomes "A (*.a);;B (*.b)", and a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}

// The function object is created on first use and returned by reference, so SetPrintStringsRunner
// can replace it in place.
TPrintStringsRunner& PrintRunner()
{
    static TPrintStringsRunner runner = &RunEditPrint;
    return runner;
}

TProtocolFileChooser& FileChooser()
{
    static TProtocolFileChooser chooser = [](QWidget* parent, const QString& defaultName, const QString& filter) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setNameFilter(filter);
        dialog.selectFile(defaultName);
        // A cancelled dialog gives an empty string, which SaveBtnClick takes as nothing to save.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    return chooser;
}

TProtocolFontChooser& FontChooser()
{
    static TProtocolFontChooser chooser = [](QWidget* parent, const QFont& current, bool fixedPitchOnly, bool& ok) {
        QFontDialog::FontDialogOptions options;
        if (fixedPitchOnly) options |= QFontDialog::MonospacedFonts;
        return QFontDialog::getFont(&ok, current, parent, QString(), options);
    };
    return chooser;
}

QToolButton* GlyphButton(QStyle::StandardPixmap glyph, const char16_t* hint, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(ProtMessage(hint));
    button->setAutoRaise(true);
    return button;
}

const QString kPlacementKey = QStringLiteral("Settings\\TCashProtocol");

}  // namespace

// When saving, the result is that of the parameter write. When reading it is true even if the
// stored text is missing or cannot be parsed, and the font then stays as it was passed in.
bool FontConfigParam(QFont& font, const QString& key, const QString& caption, bool save)
{
    if (save) {
        // A font set in pixels is kept in points as the screen shows it.
        int points = font.pointSize();
        if (points <= 0) points = QFontInfo(font).pointSize();
        TFontText text{font.family(), points > 0 ? points : 8, font.bold(), font.italic()};
        // For everybody (a common parameter), over the whole range of dates.
        return WriteParamText(TParamDef{key, caption, 2, false, QString()}, FontParamText(text));
    }
    const QString value = ReadTextParam(key).value_or(QString());
    // Starts from the font's own values, so whatever the parser leaves alone keeps its present
    // setting.
    TFontText text{font.family(), font.pointSize(), font.bold(), font.italic()};
    if (!ParseFontParamText(value, text)) return true;
    font.setFamily(text.Name);
    // pointSize() is -1 for a font sized in pixels; skipping such a value keeps the pixel size,
    // and QFont accepts only positive point sizes.
    if (text.Size > 0) font.setPointSize(text.Size);
    font.setBold(text.Bold);
    font.setItalic(text.Italic);
    return true;
}

// A std::exception from the runner is shown here and goes no further, so it does not travel out of
// a button's slot into Qt's event loop.
void PrintStrings(const TPrintStringsJob& job)
{
    try {
        if (PrintRunner()) PrintRunner()(job);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// An empty runner brings back RunEditPrint. The previous one is returned so that the caller can
// put it back later.
TPrintStringsRunner SetPrintStringsRunner(TPrintStringsRunner runner)
{
    TPrintStringsRunner old = std::move(PrintRunner());
    PrintRunner() = runner ? std::move(runner) : TPrintStringsRunner(&RunEditPrint);
    return old;
}

// Unlike the print runner, an empty chooser leaves the current one installed, so passing one just
// reads it. That is why the old value is copied and not moved out.
TProtocolFileChooser SetProtocolFileChooser(TProtocolFileChooser chooser)
{
    TProtocolFileChooser old = FileChooser();
    if (chooser) FileChooser() = std::move(chooser);
    return old;
}

QFont ChooseProtocolFont(QWidget* parent, const QFont& current, bool fixedPitchOnly, bool& ok)
{
    return FontChooser()(parent, current, fixedPitchOnly, ok);
}

TProtocolFontChooser SetProtocolFontChooser(TProtocolFontChooser chooser)
{
    TProtocolFontChooser old = FontChooser();
    if (chooser) FontChooser() = std::move(chooser);
    return old;
}

// ---- TProtocolWindow ----

TProtocolWindow::TProtocolWindow(QWidget* parent, bool editable, const char* name)
    : QDialog(parent), FontKey(ProtMessage(ProtText::FontKey)), FontCaption(ProtMessage(ProtText::FontCaption)),
      FDefaultFile(ProtMessage(ProtText::DefaultFile))
{
    setObjectName(QLatin1String(name));
    setWindowTitle(ProtMessage(ProtText::Caption));

    pUp = new QWidget(this);
    pUp->setObjectName(QStringLiteral("pUp"));
    pUp->setFixedHeight(25);
    Date = new QLabel(ProtMessage(ProtText::DateLabel), pUp);
    Date->setObjectName(QStringLiteral("Date"));
    auto* up = new QHBoxLayout(pUp);
    up->setContentsMargins(4, 0, 4, 0);
    up->addWidget(Date);

    Protocol = new QPlainTextEdit(this);
    Protocol->setObjectName(QStringLiteral("Protocol"));
    Protocol->setReadOnly(!editable);
    Protocol->setLineWrapMode(QPlainTextEdit::NoWrap);
    Protocol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A read-only text takes focus only by a click, so the window opens with the keyboard on its
    // buttons.
    if (!editable) Protocol->setFocusPolicy(Qt::ClickFocus);

    pDown = new QWidget(this);
    pDown->setObjectName(QStringLiteral("pDown"));
    pDown->setFixedHeight(33);
    PrnBtn = GlyphButton(QStyle::SP_FileDialogDetailedView, ProtText::PrintHint, "PrnBtn", pDown);
    SaveBtn = GlyphButton(QStyle::SP_DialogSaveButton, ProtText::SaveHint, "SaveBtn", pDown);
    bnFont = GlyphButton(QStyle::SP_FileDialogContentsView, ProtText::FontHint, "bnFont", pDown);
    SaveBtn->setProperty("tag", 0);
    PrintBtn = new QPushButton(ProtMessage(ProtText::Ok), pDown);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    PrintBtn->setDefault(true);
    CancelBtn = new QPushButton(ProtMessage(ProtText::Cancel), pDown);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* down = new QHBoxLayout(pDown);
    down->setContentsMargins(4, 2, 4, 2);
    for (QWidget* w : {static_cast<QWidget*>(PrnBtn), static_cast<QWidget*>(SaveBtn), static_cast<QWidget*>(bnFont)})
        down->addWidget(w);
    down->addStretch();
    down->addWidget(PrintBtn);
    down->addWidget(CancelBtn);

    connect(PrnBtn, &QToolButton::clicked, this, &TProtocolWindow::PrnBtnClick);
    connect(SaveBtn, &QToolButton::clicked, this, &TProtocolWindow::SaveBtnClick);
    connect(bnFont, &QToolButton::clicked, this, &TProtocolWindow::bnFontClick);
    // PrintBtn is the OK button despite its name and accepts the dialog; printing hangs on PrnBtn.
    connect(PrintBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pUp);
    layout->addWidget(Protocol, 1);
    layout->addWidget(pDown);
}

int TProtocolWindow::SaveTag() const { return SaveBtn->property("tag").toInt(); }

void TProtocolWindow::SetContent(const QStringList& lines, const QString& caption, const QString& fileName)
{
    pUp->hide();
    // Hidden in its own right, not just with pUp: TCashBookProtocolDlg::FileLines asks
    // Date->isHidden(), which tells about the label itself and not about its parent.
    Date->hide();
    Protocol->setPlainText(lines.join(u'\n'));
    setWindowTitle(caption);
    if (!fileName.isEmpty()) FDefaultFile = fileName;
}

void TProtocolWindow::SetDateText(const QString& text, const QStringList& lines)
{
    Date->setText(Date->text() + text);
    Protocol->setPlainText(lines.join(u'\n'));
}

// Qt sends this event at each showing, but the stored font and the fitted width are applied only
// at the first, so later changes by the user survive a hide and show. The font comes first because
// the width is measured with it.
void TProtocolWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FShown) return;
    FShown = true;
    QFont font = Protocol->font();
    FontConfigParam(font, FontKey, FontCaption, false);
    Protocol->setFont(font);
    if (!WidthGiven) FitWidthToLines();
}

void TProtocolWindow::FitWidthToLines()
{
    const QFontMetrics metrics(Protocol->font());
    const QString text = Protocol->toPlainText();
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The edit's frame, its page margins, the cursor and the scroll bar always shown.
    const int around = 2 * Protocol->frameWidth() + 2 * int(Protocol->document()->documentMargin()) + 12 +
                       Protocol->verticalScrollBar()->sizeHint().width();
    int wanted = widest + around;
    // Leaves 16 pixels of the screen's width free: with 1366 available the window gets at most
    // 1350. Below, the window is only ever widened; a narrower result leaves it alone.
    if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width() - 16);
    if (wanted <= width()) return;
    resize(wanted, height());
    FitWindowToScreen(this);
}

void TProtocolWindow::SaveBtnClick()
{
    // A file dialog may change the current directory of the whole process, so it is remembered
    // here and restored at the end, also after a cancel or a reported error.
    const QString folder = QDir::currentPath();
    const QString file = FileChooser()(this, FDefaultFile, QtFilter(ProtMessage(ProtText::Filter)));
    if (!file.isEmpty()) {
        try {
            // QSaveFile writes to a temporary file and replaces the target only at commit(), so a
            // failed save keeps the file that was there before.
            QSaveFile out(file);
            QByteArray bytes;
            const QStringList lines = FileLines();
            // Every line gets its ending, the last one too: the lines "a" and "b" make 6 bytes.
            for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
            // The steps run in this order and stop at the first failure; a partial write counts as
            // one. The tag is set only after the commit has succeeded.
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                throw Exception(ProtMessage(ProtText::CannotWrite).arg(QDir::toNativeSeparators(file), out.errorString()));
            SaveBtn->setProperty("tag", 1);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    QDir::setCurrent(folder);
}

void TProtocolWindow::PrnBtnClick() { PrintProtocol(); }

// The font goes to the window first and then to the parameter named by FontKey. After a cancel
// neither is touched.
void TProtocolWindow::bnFontClick()
{
    bool ok = false;
    const QFont font = FontChooser()(this, Protocol->font(), FixedPitchOnly, ok);
    if (!ok) return;
    Protocol->setFont(font);
    // A copy, since FontConfigParam takes a font it may change.
    QFont stored = font;
    FontConfigParam(stored, FontKey, FontCaption, true);
}

// ---- TCashBookProtocolDlg ----

TCashBookProtocolDlg::TCashBookProtocolDlg(QWidget* parent) : TProtocolWindow(parent, false, "CashBookProtocolDlg")
{
    resize(404, 389);
}

// The heading goes into the file and the print alike: title T, a shown date line D and the text
// lines x and y give T, D, an empty line, x, y.
QStringList TCashBookProtocolDlg::FileLines() const
{
    QStringList lines{windowTitle()};
    if (!Date->isHidden()) lines << Date->text();
    lines << QString();
    lines << Protocol->toPlainText().split(u'\n');
    return lines;
}

// The selection is empty when nothing is selected. Qt separates its lines with U+2029 and not with
// a newline, and it is handed to the runner in that form.
void TCashBookProtocolDlg::PrintProtocol()
{
    PrintStrings({FileLines(), windowTitle(), Protocol->font(), Protocol->textCursor().selectedText()});
}

// ---- TCashProtocol ----

TCashProtocol::TCashProtocol(QWidget* parent) : TProtocolWindow(parent, true, "CashProtocol")
{
    resize(419, 422);
    // The protocol tells what an operation did: it is read, selected and copied, never
    // edited, and Enter in it is the window's OK.
    Protocol->setReadOnly(true);
    // The base constructor was told the text is editable, so it still takes focus by Tab and
    // receives the keys; the filter is there to catch Esc before the edit handles it.
    Protocol->installEventFilter(this);
    // The rectangle is read whole before anything is applied, so an Exception on one value leaves
    // the default size of 419 x 422 and the default place. A width or height of zero or less is
    // ignored together with its position.
    TRegistry registry;
    if (registry.OpenKeyReadOnly(kPlacementKey)) {
        try {
            const QRect r(registry.ReadInteger(QStringLiteral("Left")), registry.ReadInteger(QStringLiteral("Top")),
                          registry.ReadInteger(QStringLiteral("Width")), registry.ReadInteger(QStringLiteral("Height")));
            if (r.width() > 0 && r.height() > 0) {
                resize(r.size());
                move(r.topLeft());
            }
        } catch (const Exception&) {
            // A damaged placement is no reason not to show the protocol.
        }
    }
}

// OK, Cancel and Esc all end here, so each of them stores the placement. x() and y() include the
// window frame while width() and height() do not, which is just what move() and resize() expect in
// the constructor; mixing in other geometry would make the window drift from one opening to the
// next.
void TCashProtocol::done(int result)
{
    try {
        TRegistry registry;
        if (registry.OpenKey(kPlacementKey, true)) {
            registry.WriteInteger(QStringLiteral("Left"), x());
            registry.WriteInteger(QStringLiteral("Top"), y());
            registry.WriteInteger(QStringLiteral("Width"), width());
            registry.WriteInteger(QStringLiteral("Height"), height());
        }
    } catch (const Exception&) {
        // The placement is a convenience; the window closes all the same.
    }
    TProtocolWindow::done(result);
}

// Returning true keeps the key press from the edit; everything else goes on to the base class.
bool TCashProtocol::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Protocol && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return TProtocolWindow::eventFilter(watched, event);
}

// Only the text itself, without the title and date heading that TCashBookProtocolDlg adds.
QStringList TCashProtocol::FileLines() const { return Protocol->toPlainText().split(u'\n'); }

void TCashProtocol::PrintProtocol()
{
    // The rich edit's own text in its font: the selection or the whole text.
    PrintStrings({FileLines(), windowTitle(), Protocol->font(), Protocol->textCursor().selectedText()});
}

// To be called before the window is first shown, as it sets the font key and the width mark that
// showEvent uses. SetContent comes first because it hides the date line, which bit 0x1 then brings
// back. The options are separate hexadecimal digits: 0x111 shows the date line, takes the
// fixed-pitch font and hides Cancel.
void ApplyProtocolArgs(TProtocolWindow& window, const TProtocolShowArgs& args)
{
    window.SetContent(args.Lines, args.Caption, args.FileName);
    if (args.Flags & 0x1) {
        window.pUp->show();
        window.Date->show();
        window.Date->setText(window.Date->text() + args.DateText);
    } else {
        window.pUp->hide();
    }
    if (args.Flags & 0x10) {
        QFont font = window.Protocol->font();
        font.setFamily(ProtMessage(ProtText::CourierFamily));
        // The hint lets Qt choose another typewriter font where the named family is not installed.
        font.setStyleHint(QFont::TypeWriter);
        window.Protocol->setFont(font);
        window.FixedPitchOnly = true;
        // A key of its own keeps the fixed-pitch font apart from the ordinary one, so choosing one
        // does not overwrite the other.
        window.FontKey = ProtMessage(ProtText::CourierFontKey);
        window.FontCaption = ProtMessage(ProtText::CourierFontCaption);
    }
    // A positive width is the window's width in pixels and turns off the fitting to the lines. A
    // value below -1 is a font size instead: -14 sets 14 pixels and adds "14" to FontKey, so each
    // size has its own stored font. 0 and -1 change nothing. This must follow the fixed-pitch
    // step, which assigns FontKey anew and would lose the added number.
    if (args.Width > 0) {
        window.WidthGiven = true;
        window.resize(args.Width, window.height());
    } else if (args.Width < -1) {
        QFont font = window.Protocol->font();
        font.setPixelSize(-args.Width);
        window.Protocol->setFont(font);
        window.FontKey += QString::number(-args.Width);
    }
    // The buttons stand in a row of their own, so the OK button takes the cancel button's
    // place as soon as that one is hidden.
    if (args.Flags & 0x100) window.CancelBtn->hide();
    if (args.Flags & 0x1000) window.PrintBtn->hide();
}
