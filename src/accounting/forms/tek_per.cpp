/*
 * Draws one line of text, the period or the enterprise name, from a cache shared by all the
 * controls. GetDisplayText fills the cache on first need, and SafeDisplayText wraps it for
 * painting and sizing so that errors do not escape there. InvalidateAll clears one loaded flag and
 * calls UpdateView on the live controls, which makes the next read fresh. The list of live
 * controls is kept by the constructor and destructor.
 */
#include "accounting/forms/tek_per.h"

#include "common/app_exception.h"
#include "common/config_params.h"
#include "platform/base/exception.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// One border of the system's thin frame, in pixels, on each side twice.
constexpr int kBorder = 1;

// The loaded flags, not the values, tell whether a read is due, so an empty name also counts as
// read.
struct TSharedCache {
    std::vector<TTekPer*> list;
    TOPeriod period;
    bool periodLoaded = false;
    QString name;
    bool nameLoaded = false;
};

TSharedCache& Shared()
{
    // Made on first use, so it exists before the first control registers itself.
    static TSharedCache cache;
    return cache;
}

}  // namespace

TTekPer::TTekPer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(65, 17);
    Shared().list.push_back(this);
}

TTekPer::~TTekPer()
{
    auto& list = Shared().list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The cache serves the controls that show it: once the last one goes, the next window
    // (after a change of database, say) reads the period and the name afresh.
    if (list.empty()) Shared().periodLoaded = Shared().nameLoaded = false;
}

void TTekPer::SetShowPer(bool value)
{
    if (FShowPer == value) return;
    FShowPer = value;
    UpdateView();
}

void TTekPer::SetWhatDisplay(TTPWhatDisplay value)
{
    if (FWhatDisplay == value) return;
    FWhatDisplay = value;
    UpdateView();
}

void TTekPer::SetAutoSize(bool value)
{
    if (FAutoSize == value) return;
    FAutoSize = value;
    AdjustSize();
}

QString TTekPer::GetDisplayText()
{
    if (!FShowPer) return {};
    TSharedCache& s = Shared();
    if (FWhatDisplay == wdTekPer) {
        if (!s.periodLoaded) {
            s.period.Load();
            s.periodLoaded = true;
        }
        return s.period.Text();
    }
    if (!s.nameLoaded) {
        // A missing parameter is cached as an empty name. If the read throws, nameLoaded stays
        // false, and SafeDisplayText decides what happens next.
        s.name = ReadTextParamOrRaise(QString::fromUtf16(AccText::EnterpriseParam)).value_or(QString());
        s.nameLoaded = true;
    }
    return s.name;
}

QString TTekPer::SafeDisplayText()
{
    // The cache counts as read (empty) until the next invalidation.
    auto markRead = [this] {
        TSharedCache& s = Shared();
        if (FWhatDisplay == wdTekPer) {
            s.period = TOPeriod();
            s.periodLoaded = true;
        } else {
            s.name.clear();
            s.nameLoaded = true;
        }
    };
    try {
        return GetDisplayText();
    } catch (const EAbort&) {
        markRead();
    } catch (const std::exception& e) {
        // Marked before the message is queued, so paints that come while the box is open find an
        // empty cached text and do not read again.
        markRead();
        // Shown after the paint: a modal box inside a paint event would paint again under it.
        const Exception error(QString::fromUtf8(e.what()));
        // The lambda holds its own copy of the error and no pointer to the control, which may be
        // gone when the timer fires.
        QTimer::singleShot(0, [error] { ShowAppException(error); });
    }
    return {};
}

void TTekPer::UpdateView()
{
    AdjustSize();
    update();
}

void TTekPer::AdjustSize()
{
    if (!FAutoSize) return;
    const QFontMetrics metrics(font());
    const QString text = SafeDisplayText();
    const int width = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    const int height = text.isEmpty() ? 0 : metrics.height();
    // Two borders on each of two sides make 4: a text 60 wide and 14 high gives 64 by 18, and an
    // empty text gives 4 by 4.
    resize(width + 4 * kBorder, height + 4 * kBorder);
    updateGeometry();
}

void TTekPer::InvalidateAll(bool name)
{
    TSharedCache& s = Shared();
    (name ? s.nameLoaded : s.periodLoaded) = false;
    // A control may go while another redraws: walk a copy.
    const std::vector<TTekPer*> list = s.list;
    // The copy may still hold a control destroyed during the walk, so each pointer is looked up in
    // the live list before it is used.
    for (TTekPer* control : list)
        if (std::find(s.list.begin(), s.list.end(), control) != s.list.end()) control->UpdateView();
}

const std::vector<TTekPer*>& TTekPer::TekPerList() { return Shared().list; }

bool TTekPer::PeriodLoaded() { return Shared().periodLoaded; }

bool TTekPer::NameLoaded() { return Shared().nameLoaded; }

void TTekPer::paintEvent(QPaintEvent*)
{
    const QString text = SafeDisplayText();
    if (text.isEmpty()) return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, text);
}

void TTekPer::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing the button outside the control cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void TTekPer::changeEvent(QEvent* event)
{
    // A new font changes the text's measurements; without AutoSize the call does nothing.
    if (event->type() == QEvent::FontChange) AdjustSize();
    QWidget::changeEvent(event);
}
