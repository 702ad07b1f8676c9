#include "common/forms/qt_prompts.h"

#include <QApplication>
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

}  // namespace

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
