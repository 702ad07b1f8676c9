/*
 * Shows messages, questions, file pickers and progress windows as Qt dialogs and turns their
 * outcomes into the result codes, indexes and strings the Prompts interface returns. A typical
 * modal prompt builds its dialog on the stack, runs exec() and reads the answer before the dialog
 * goes out of scope. The constructor also installs the object as an event filter on the
 * application, which swallows user input to unrelated windows while an operation runs. The wait
 * window, the process message window and the cursor state outlive a single call, so they are held
 * in members. Some dialogs are reached through hooks such as DateDialog().
 */
#include "common/forms/qt_prompts.h"

#include "common/forms/calculator_form.h"
#include "common/forms/dialog_hooks.h"
#include "common/forms/list_choice_form.h"
#include "common/forms/protocol_forms.h"
#include "common/main_window.h"
#include "common/common_messages.h"
#include "common/forms/choice_forms.h"
#include "common/forms/get_messages.h"
#include "common/forms/progress_forms.h"
#include "common/forms/title_text_width.h"
#include "common/forms/wait_form.h"
#include "common/wait_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>

#include <array>
#include <utility>

namespace {

// One button a caller may ask for: `flag` is its bit in the requested set, `result` the value
// Message() returns for it, `button` tells Qt its role and so its place in the row, and `text`
// replaces Qt's own caption.
struct ButtonInfo {
    int flag;
    int result;
    QMessageBox::StandardButton button;
    const char16_t* text;
};

// Russian captions on the buttons, as the users know them.
constexpr std::array<ButtonInfo, 8> kButtons = {{
    {mbYes, mrYes, QMessageBox::Yes, CommonText::Yes},
    {mbNo, mrNo, QMessageBox::No, CommonText::No},
    {mbOK, mrOk, QMessageBox::Ok, GetText::OkText},
    {mbCancel, mrCancel, QMessageBox::Cancel, GetText::CancelText},
    {mbAbort, mrAbort, QMessageBox::Abort, CommonText::ButtonAbort},
    {mbRetry, mrRetry, QMessageBox::Retry, CommonText::ButtonRetry},
    {mbIgnore, mrIgnore, QMessageBox::Ignore, CommonText::ButtonIgnore},
    {mbAll, mrAll, QMessageBox::YesToAll, CommonText::ButtonAll},
}};

// The button order the users know (Yes, No, Cancel; OK, Cancel) on every desktop, without
// the icons some desktops put on buttons: the desktop's theme would reverse the order.
class TUsualButtonOrder final : public QProxyStyle {
public:
    // Two hints are answered here without asking the desktop's style; the others pass through to
    // it, so the rest of the look is unchanged.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Works on the button boxes that `dialog` holds at the moment of the call, so it has to come after
// the buttons are made.
void KeepUsualButtonOrder(QWidget* dialog)
{
    static QPointer<TUsualButtonOrder> style;
    // setStyle() takes no ownership, so one shared style belongs to the application. When the
    // application is destroyed the QPointer turns null, and a later application gets a fresh style
    // instead of a dangling one.
    if (!style) {
        style = new TUsualButtonOrder();
        style->setParent(qApp);
    }
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        box->setStyle(style);
        // A button made before the style changed may already carry an icon, which the hint alone
        // does not take off.
        for (QAbstractButton* b : box->buttons()) b->setIcon(QIcon());
    }
}

// Qt's input dialog with the program's button texts and order.
void PrepareInputDialog(QInputDialog& dialog, const QString& caption, const QString& label)
{
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setOkButtonText(GetMessage(GetText::OkText));
    dialog.setCancelButtonText(GetMessage(GetText::CancelText));
    // This comes last because the button box must exist to be found: Qt builds parts of this
    // dialog on demand, and setting the button texts above makes sure of it.
    KeepUsualButtonOrder(&dialog);
}

// A modal dialog goes before the active window, so that a prompt raised from inside it lies above
// it and not behind. With neither, the result is null and the prompt has no owner.
QWidget* OwnerWindow()
{
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

// Close counts as input, so a window's X does nothing while the filter blocks it. Paint, timer and
// mouse move events are not listed and pass, which lets blocked windows go on redrawing.
bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Windows that a running operation puts up, panels of its own inside another window (the
// main window's progress panel with its Stop and X), and modal dialogs it shows, take input.
bool AcceptsInputDuringOperation(QWidget* widget)
{
    // Climbs from the widget to its own window and stops there, without going on to that window's
    // owner. A button on a marked panel of the main window is accepted when the climb reaches the
    // panel; a toolbar button beside it reaches the unmarked main window and ends the loop.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property("tramin_operation_window").toBool()) return true;
    }
    QWidget* window = widget->window();
    return window->isModal() || window->windowModality() != Qt::NonModal;
}

}  // namespace

TQtPrompts::TQtPrompts() { qApp->installEventFilter(this); }

TQtPrompts::~TQtPrompts()
{
    // qApp is null when the application was destroyed first, and then there is no filter left to
    // remove. Both windows below are made on first use, so either pointer may be null, which
    // delete accepts.
    if (qApp) qApp->removeEventFilter(this);
    delete wait_;
    delete procMsg_.data();
}

bool TQtPrompts::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, before its target sees it. The isWidgetType() test also
    // guards the cast below: objects that are not widgets get their events untouched.
    if (!IsOperationRunning() || !IsUserInput(event->type()) || !watched->isWidgetType())
        return false;
    return !AcceptsInputDuringOperation(static_cast<QWidget*>(watched));
}

int TQtPrompts::Message(TMsgKind kind, const QString& caption, const QString& text,
                        int buttons, int defaultResult)
{
    QMessageBox box(OwnerWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (kind) {
    case TMsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    case TMsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (buttons == 0) buttons = mbOK;
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const ButtonInfo& b : kButtons) {
        if (!(buttons & b.flag)) continue;
        QPushButton* pb = box.addButton(b.button);
        pb->setText(QString::fromUtf16(b.text));
        made.emplace_back(pb, b.result);
        // A `defaultResult` that matches none of the buttons shown leaves the choice of the
        // default button to Qt.
        if (b.result == defaultResult) box.setDefaultButton(pb);
    }
    KeepUsualButtonOrder(&box);
    // The box sizes itself to its text; a longer caption widens it, so the frame shows it
    // whole. The box keeps no minimum width of its own: a spacer in its grid holds it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(WindowTitleWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : made) {
        if (button == clicked) return result;
    }
    // Reached when the clicked button is none of those made above. Cancel is preferred to No: a
    // box with Yes, No and Cancel gives mrCancel, one with Yes and No gives mrNo.
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrOk;
}

// `value` is both the initial text and the result; on Cancel it keeps what the caller put in.
bool TQtPrompts::InputText(const QString& caption, const QString& label, QString& value)
{
    QInputDialog dialog(OwnerWindow());
    dialog.setObjectName(QStringLiteral("InputText"));
    PrepareInputDialog(dialog, caption, label);
    dialog.setTextValue(value);
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue();
    return true;
}

// Returns the index of the chosen item, or -1 on Cancel. A `current` outside the list leaves the
// combo box on its own starting item. The answer is looked up by its text, so of two equal items
// the first one's index is returned.
int TQtPrompts::Choose(const QString& caption, const QString& text, const QStringList& items,
                       int current)
{
    QInputDialog dialog(OwnerWindow());
    dialog.setObjectName(QStringLiteral("Choose"));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (current >= 0 && current < items.size()) dialog.setTextValue(items[current]);
    PrepareInputDialog(dialog, caption, text);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return static_cast<int>(items.indexOf(dialog.textValue()));
}

int TQtPrompts::AskChoice(const TAskChoiceArgs& args)
{
    TFAskChoice dialog(args, OwnerWindow());
    return dialog.exec() == mrOk ? dialog.ItemIndex() : -1;
}

// The dialog has two accepting results, one per target. `args.document` records which was used and
// is left untouched when -1 is returned.
int TQtPrompts::AskPrintChoice(TAskPrintChoiceArgs& args)
{
    TFAskPrintChoice dialog(args, OwnerWindow());
    const int r = dialog.exec();
    if (r != mrPrintDocument && r != mrPrintPrinter) return -1;
    args.document = r == mrPrintDocument;
    return dialog.ItemIndex();
}

int TQtPrompts::AskNotFound(const QString& text, bool enrollEnabled, bool ignoreEnabled)
{
    TNotFoundForm form(text, enrollEnabled, ignoreEnabled, OwnerWindow());
    const int r = form.exec();
    // Any other way out of the form, such as closing its window, counts as nfCancel.
    return r == nfLookup || r == nfEnroll || r == nfIgnore ? r : nfCancel;
}

QString TQtPrompts::SelectFolder(const QString& start, const QString& title)
{
    return QFileDialog::getExistingDirectory(OwnerWindow(), title, start);
}

namespace {

// The "description|mask|description|mask" filter as Qt's "description (mask mask)" list.
QStringList NameFilters(const QString& filter)
{
    // Takes the parts in pairs: "A|*.a;*.b|B|*.c" becomes "A (*.a *.b)" and "B (*.c)". A last
    // description without a mask is dropped, and an empty filter gives an empty list, since
    // splitting it yields one part only.
    QStringList out;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& m : masks) m = m.trimmed();
        out << parts[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return out;
}

}  // namespace

QString TQtPrompts::OpenFileName(const TOpenFileArgs& args)
{
    QFileDialog dialog(OwnerWindow(), args.Title, args.InitialDir);
    // The program's own dialog: the same on every desktop, and reachable by its tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(args.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must admit a name that does not exist yet; opening accepts only a file that is there.
    dialog.setFileMode(args.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = NameFilters(args.Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!args.DefaultExt.isEmpty()) dialog.setDefaultSuffix(args.DefaultExt);
    if (!args.FileName.isEmpty()) dialog.selectFile(args.FileName);
    // No completion list under the typed name: a list left open by a typed path could hold
    // every key and click of the dialog, its "Отмена" too. A name is taken as typed.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) edit->setCompleter(nullptr);
    // An empty string tells the caller that no file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

TWaitView& TQtPrompts::WaitView()
{
    // Made on first use without an owner window, then kept and reused, so the returned reference
    // holds until this object is destroyed.
    if (!wait_) wait_ = new TfrmWait();
    return *wait_;
}

void TQtPrompts::ProcessMessageWindow(bool visible, const QString& text)
{
    if (!visible) {
        if (procMsg_) {
            // The grab is given up before the window goes, so that mouse events return to the
            // other windows. Deleting the form sets the QPointer to null, and the next visible
            // call makes a new one.
            procMsg_->releaseMouse();
            procMsg_->hide();
            delete procMsg_.data();
        }
        return;
    }
    if (!procMsg_) procMsg_ = new TProcMsgForm();
    procMsg_->SetText(text);
    procMsg_->show();
    // Qt lets only a visible widget grab the mouse, so show() has to come first.
    procMsg_->grabMouse();
}

std::unique_ptr<TProgressView> TQtPrompts::CreateProgress(bool withStop)
{
    if (withStop) return std::make_unique<TProgresControlForm>(OwnerWindow());
    return std::make_unique<TProgresSimpleForm>();
}

void TQtPrompts::SetScreenCursor(int cursor)
{
    // Keeps at most one entry of its own on Qt's stack of override cursors. From crDefault, an
    // hourglass pushes one, a second non-default cursor replaces it, and crDefault pops it;
    // repeated crDefault calls pop nothing. Pushing each time would leave a cursor behind after
    // the single restore.
    const bool had = cursor_ != crDefault;
    cursor_ = cursor;
    if (cursor == crDefault) {
        if (had) QApplication::restoreOverrideCursor();
        return;
    }
    const QCursor shape(cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (had)
        QApplication::changeOverrideCursor(shape);
    else
        QApplication::setOverrideCursor(shape);
}

void TQtPrompts::Beep() { QApplication::beep(); }

bool TQtPrompts::ApplicationActive() const { return QApplication::activeWindow() != nullptr; }

void TQtPrompts::ProcessMessages() { QCoreApplication::processEvents(); }

// The password input: the typed text is masked and leaves the dialog only through `value`.
bool TQtPrompts::InputPassword(const QString& caption, const QString& label, QString& value)
{
    QInputDialog dialog(OwnerWindow());
    dialog.setObjectName(QStringLiteral("PasswordInput"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(GetMessage(GetText::OkText));
    dialog.setCancelButtonText(GetMessage(GetText::CancelText));
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) value = dialog.textValue();
    // The edit is emptied on both outcomes, after an accepted text has been copied out.
    dialog.setTextValue(QString());
    return ok;
}

void TQtPrompts::ShowProtocol(const QStringList& lines, const QString& caption, const QString& fileName)
{
    TCashProtocol window(MainWindowWidget());
    window.SetContent(lines, caption, fileName);
    window.exec();
}

bool TQtPrompts::ShowProtocolView(const TProtocolShowArgs& args)
{
    TCashBookProtocolDlg window(MainWindowWidget());
    ApplyProtocolArgs(window, args);
    return window.exec() == QDialog::Accepted;
}

int TQtPrompts::SelectDate(TDetailDate* info)
{
    // DateDialog() yields a callable that may be unset; without one the answer is mrNone, as if
    // nothing was chosen.
    return DateDialog() ? DateDialog()(info) : mrNone;
}

int TQtPrompts::InputParamValue(TInputParamArgs& args)
{
    return InputParamDialog() ? InputParamDialog()(args) : mrNone;
}

int TQtPrompts::ChoosePrintForm(const TPrintFormChoiceArgs& args)
{
    // Unlike the two hooks above, an unset one here falls back to the base class's own way of
    // choosing.
    return PrintFormChoiceDialog() ? PrintFormChoiceDialog()(args) : Prompts::ChoosePrintForm(args);
}

int TQtPrompts::SelectFromList(const QStringList& lines, const QString& prompt, int index)
{
    return ShowListChoice(lines, prompt, index);
}

int TQtPrompts::Calculator(double& value) { return ShowCalculator(value); }
