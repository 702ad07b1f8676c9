#include "common/forms/mdi_placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

namespace {

constexpr char kOwnPlacement[] = "tramin_own_placement";
constexpr char kArrangedPlacement[] = "tramin_arranged_placement";

bool StandsArranged(const QWidget* frame)
{
    const QVariant arranged = frame->property(kArrangedPlacement);
    return arranged.isValid() && !frame->isMaximized() && !frame->isMinimized() && arranged.toRect() == frame->geometry();
}

}  // namespace

void ArrangeMdiChildren(QMdiArea* area, const std::function<void()>& arrange)
{
    if (!area) return;
    // A child arranged before and not moved since keeps the placement it had then. The
    // arrangement shows a maximized child normal anyway: its normal placement is the one kept.
    for (QMdiSubWindow* child : area->subWindowList()) {
        if (StandsArranged(child) || child->isMinimized()) continue;
        if (child->isMaximized()) child->showNormal();
        child->setProperty(kOwnPlacement, child->geometry());
    }
    arrange();
    for (QMdiSubWindow* child : area->subWindowList()) child->setProperty(kArrangedPlacement, child->geometry());
}

QRect PlacementToKeep(const QWidget* frame)
{
    if (StandsArranged(frame)) {
        const QRect own = frame->property(kOwnPlacement).toRect();
        if (own.isValid()) return own;
    }
    return frame->geometry();
}
