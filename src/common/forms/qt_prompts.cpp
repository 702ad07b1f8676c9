#include "common/forms/qt_prompts.h"

#include "common/forms/choice_forms.h"
#include "common/forms/get_messages.h"
#include "common/forms/progress_forms.h"
#include "common/forms/wait_form.h"
#include "common/wait_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <utility>

namespace {

struct ButtonInfo {
    int flag;
    int result;
    QMessageBox::StandardButton button;
    const char* text;
};

// Russian captions on the buttons, as the users know them.
constexpr std::array<ButtonInfo, 8> kButtons = {{
    {mbYes, mrYes, QMessageBox::Yes, "Да"},
    {mbNo, mrNo, QMessageBox::No, "Нет"},
    {mbOK, mrOk, QMessageBox::Ok, "OK"},
    {mbCancel, mrCancel, QMessageBox::Cancel, "Отмена"},
    {mbAbort, mrAbort, QMessageBox::Abort, "Прервать"},
    {mbRetry, mrRetry, QMessageBox::Retry, "Повторить"},
    {mbIgnore, mrIgnore, QMessageBox::Ignore, "Пропустить"},
    {mbAll, mrAll, QMessageBox::YesToAll, "Все"},
}};

QWidget* OwnerWindow()
{
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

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

// Windows that a running operation puts up, and modal dialogs it shows, take input.
bool AcceptsInputDuringOperation(QWidget* window)
{
    return window->property("tramin_operation_window").toBool() || window->isModal() ||
           window->windowModality() != Qt::NonModal;
}

}  // namespace

TQtPrompts::TQtPrompts() { qApp->installEventFilter(this); }

TQtPrompts::~TQtPrompts()
{
    if (qApp) qApp->removeEventFilter(this);
    delete wait_;
    delete procMsg_.data();
}

bool TQtPrompts::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsOperationRunning() || !IsUserInput(event->type()) || !watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    return !AcceptsInputDuringOperation(window);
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
        pb->setText(QString::fromUtf8(b.text));
        made.emplace_back(pb, b.result);
        if (b.result == defaultResult) box.setDefaultButton(pb);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : made) {
        if (button == clicked) return result;
    }
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrOk;
}

bool TQtPrompts::InputText(const QString& caption, const QString& label, QString& value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(OwnerWindow(), caption, label, QLineEdit::Normal, value, &ok);
    if (ok) value = text;
    return ok;
}

int TQtPrompts::Choose(const QString& caption, const QString& text, const QStringList& items,
                       int current)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(OwnerWindow(), caption, text, items,
                                                 current < 0 ? 0 : current, false, &ok);
    return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
}

int TQtPrompts::AskChoice(const TAskChoiceArgs& args)
{
    TFAskChoice dialog(args, OwnerWindow());
    return dialog.exec() == mrOk ? dialog.ItemIndex() : -1;
}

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
    return r == nfLookup || r == nfEnroll || r == nfIgnore ? r : nfCancel;
}

QString TQtPrompts::SelectFolder(const QString& start, const QString& title)
{
    return QFileDialog::getExistingDirectory(OwnerWindow(), title, start);
}

TWaitView& TQtPrompts::WaitView()
{
    if (!wait_) wait_ = new TfrmWait();
    return *wait_;
}

void TQtPrompts::ProcessMessageWindow(bool visible, const QString& text)
{
    if (!visible) {
        if (procMsg_) {
            procMsg_->releaseMouse();
            procMsg_->hide();
            delete procMsg_.data();
        }
        return;
    }
    if (!procMsg_) procMsg_ = new TProcMsgForm();
    procMsg_->SetText(text);
    procMsg_->show();
    procMsg_->grabMouse();
}

std::unique_ptr<TProgressView> TQtPrompts::CreateProgress(bool withStop)
{
    if (withStop) return std::make_unique<TProgresControlForm>(OwnerWindow());
    return std::make_unique<TProgresSimpleForm>();
}

void TQtPrompts::SetScreenCursor(int cursor)
{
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
    dialog.setTextValue(QString());
    return ok;
}
