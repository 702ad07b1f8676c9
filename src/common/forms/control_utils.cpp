#include "common/forms/control_utils.h"

#include "common/app_exception.h"
#include "common/forms/help_window.h"
#include "common/help_messages.h"
#include "common/help_topics.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSignalBlocker>

namespace {

THelpViewer g_helpViewer;
QString g_helpFile;

void SetActiveWindowCursor(Qt::CursorShape shape, bool unset)
{
    QWidget* w = QApplication::activeWindow();
    if (!w) return;
    if (unset)
        w->unsetCursor();
    else
        w->setCursor(shape);
}

}  // namespace

void SetWaitCursor() { SetActiveWindowCursor(Qt::WaitCursor, false); }
void SetArrowCursor() { SetActiveWindowCursor(Qt::ArrowCursor, true); }

void DrawTextEllipsis(QPainter& painter, const QRect& rect, const QString& text, int alignment)
{
    const QFontMetrics fm = painter.fontMetrics();
    const int w = rect.width();
    const QString dots = QStringLiteral("...");
    const int top = rect.top() + fm.ascent();
    painter.save();
    painter.setClipRect(rect);
    const int width = fm.horizontalAdvance(text);
    if (width <= w) {
        int x = rect.left();
        if (alignment == 1) x = rect.right() + 1 - width - 1;
        if (alignment == 2) x = rect.left() + (w - width) / 2;
        painter.drawText(x, top, text);
        painter.restore();
        return;
    }
    const int e = fm.horizontalAdvance(dots);
    qsizetype n = text.size();
    while (n > 1 && fm.horizontalAdvance(text.left(n)) + e > w) --n;
    const QString prefix = text.left(n);
    painter.drawText(rect.left(), top, prefix);
    painter.drawText(rect.left() + fm.horizontalAdvance(prefix), top, dots);
    painter.restore();
}

void FillComboFromTable(const TCodeEntry* table, QComboBox* combo)
{
    combo->clear();
    for (const TCodeEntry* e = table; e && e->Text; ++e) combo->addItem(QString::fromUtf16(e->Text));
}

void SelectComboByCode(const TCodeEntry* table, QComboBox* combo, qint32 code)
{
    int index = 0;
    for (const TCodeEntry* e = table; e && e->Text; ++e, ++index) {
        if (e->Code == code) {
            combo->setCurrentIndex(index);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

namespace {

void ExchangeEntries(QListWidget* list, int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= list->count() || b >= list->count()) return;
    list->setUpdatesEnabled(false);
    const int lo = std::min(a, b), hi = std::max(a, b);
    QListWidgetItem* high = list->takeItem(hi);
    QListWidgetItem* low = list->takeItem(lo);
    list->insertItem(lo, high);
    list->insertItem(hi, low);
    list->setUpdatesEnabled(true);
    list->setCurrentRow(b);
}

}  // namespace

void MoveListItem(const std::function<void(int, int)>& exchange, QListWidget* list, int a, int b)
{
    if (exchange) exchange(a, b);
    ExchangeEntries(list, a, b);
}

void MoveListItemOf(QList<void*>* objects, QListWidget* list, int a, int b)
{
    if (objects && a >= 0 && b >= 0 && a < list->count() && b < list->count()) {
        auto* pa = reinterpret_cast<void*>(list->item(a)->data(Qt::UserRole).value<quintptr>());
        auto* pb = reinterpret_cast<void*>(list->item(b)->data(Qt::UserRole).value<quintptr>());
        const qsizetype ia = objects->indexOf(pa), ib = objects->indexOf(pb);
        if (ia >= 0 && ib >= 0) objects->swapItemsAt(ia, ib);
    }
    ExchangeEntries(list, a, b);
}

void SetCheckedSilently(QCheckBox* box, bool checked)
{
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

void SendTextAsChars(QWidget* control, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &press);
    }
}

intptr_t SendToControlTree(QWidget* control, int msg, intptr_t wParam, intptr_t lParam)
{
    if (!control) return 0;
    TGetFormMsg m{msg, wParam, lParam, 0};
    if (auto* client = dynamic_cast<TGetFormClient*>(control)) {
        if (const intptr_t answer = client->GetFormMessage(m)) return answer;
    }
    return DeliverToControls(control, m);
}

QWidget* ControlAtPoint(QWidget* parent, const QPoint& point, bool acceptDisabled)
{
    const QObjectList& children = parent->children();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto* w = qobject_cast<QWidget*>(children[i]);
        if (!w || w->isWindow() || !w->geometry().contains(point)) continue;
        return w->isEnabled() || acceptDisabled ? w : nullptr;
    }
    return nullptr;
}

void SetHelpViewer(THelpViewer viewer) { g_helpViewer = std::move(viewer); }
void SetApplicationHelpFile(const QString& file) { g_helpFile = file; }
const QString& ApplicationHelpFile() { return g_helpFile; }

void ShowHelp(int context, const QString& helpFile)
{
    // The name is only a key of our own pages: a directory part opens nothing.
    const QString file = helpFile.trimmed().isEmpty() ? g_helpFile : helpFile;
    try {
        bool valid = true;
        HelpFileKey(file, &valid);
        if (!valid) {
            ShowError(QString::fromUtf16(HelpText::BadHelpFileName).arg(file.trimmed()));
            return;
        }
        if (g_helpViewer)
            g_helpViewer(file, context);
        else
            THelpWindow::Instance()->OpenContext(file, context);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    } catch (...) {
    }
}
