#include "common/forms/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace {

bool IsFittedKind(const QWidget* w)
{
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;  // pop-ups, tool tips and splash screens place themselves
    }
}

// The desktop's frame around a window not yet decorated: the title bar and a thin border,
// as the style draws them.
QMargins ExpectedDecorations(const QWidget* w)
{
    const QRect frame = w->frameGeometry(), client = w->geometry();
    if (frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    if (w->windowFlags() & Qt::FramelessWindowHint) return {};
    const int border = 4;
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w) + border;
    return {border, title, border, border};
}

class TScreenFit final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (IsFittedKind(w) && !w->isMaximized() && !w->isFullScreen()) FitWindowToScreen(w);
        }
        return false;
    }
};

}  // namespace

QSize LeastSize(const QWidget* window);

QRect FitClientInto(const QRect& client, const QMargins& decorations, const QRect& area, const QSize& least)
{
    const QRect room = area.marginsRemoved(decorations);
    if (room.isEmpty()) return client;
    QRect fitted = client;
    fitted.setWidth(std::max(std::min(client.width(), room.width()), least.width()));
    fitted.setHeight(std::max(std::min(client.height(), room.height()), least.height()));
    // Inside on the right and bottom first, then on the left and top: the caption and the
    // window's first controls stay reachable when even the least size is larger.
    fitted.moveLeft(std::max(std::min(fitted.left(), room.right() - fitted.width() + 1), room.left()));
    fitted.moveTop(std::max(std::min(fitted.top(), room.bottom() - fitted.height() + 1), room.top()));
    return fitted;
}

// A window with a layout is as small as its layout lets it be; one without, its own minimum.
QSize LeastSize(const QWidget* window)
{
    return window->layout() ? window->layout()->totalMinimumSize() : window->minimumSize();
}

void FitWindowToScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins decorations = ExpectedDecorations(window);
    // A row of tabs read whole is wider than this screen: it scrolls instead.
    if (LeastSize(window).width() > area.width() - decorations.left() - decorations.right()) {
        for (QTabBar* bar : window->findChildren<QTabBar*>()) bar->setUsesScrollButtons(true);
        if (QLayout* layout = window->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
    const QSize least = LeastSize(window);
    const QRect fitted = FitClientInto(window->geometry(), decorations, area, least);
    // The layout set the window's minimum before its tabs scrolled.
    if (window->layout() && window->minimumSize() != least && window->layout()->sizeConstraint() == QLayout::SetDefaultConstraint)
        window->setMinimumSize(least);
    if (fitted != window->geometry()) window->setGeometry(fitted);
}

void InstallScreenFit()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Once: the filter is found by its name (a class without a meta-object has no cast).
    const QString name = QStringLiteral("tramin_screen_fit");
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* fit = new TScreenFit(app);
    fit->setObjectName(name);
    app->installEventFilter(fit);
}
