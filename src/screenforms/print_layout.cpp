// The page procedure of the print-form interpreter: the controls of a designed form laid out
// on demand into the pages of one continuous strip; growing bands push the controls below
// them down (or pull them up), and only a bounded number of formed pages is held.

#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/print/display_list.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_grid.h"

#include <algorithm>

namespace {

constexpr uint16_t kFixedHeightCode = MakePropCode(36, ptLogical);

// Spans that only touch do not overlap.
bool Overlap(qint64 a1, qint64 a2, qint64 b1, qint64 b2)
{
    return (a1 > b1 || a2 > b1) && (a1 < b2 || a2 < b2);
}

bool Overlap(const TPrnRect& a, const TPrnRect& b) { return Overlap(a.Top, a.Bottom, b.Top, b.Bottom); }

bool Grows(const TPFICtl& ctl) { return !ctl.GetProp(kFixedHeightCode).Value.toBool(); }

// Layout order: by top; of two overlapping controls a growing one first.
bool LaidOutBefore(const TPFICtl& a, const TPFICtl& b)
{
    if (Overlap(a.LayoutRect, b.LayoutRect) && Grows(a) != Grows(b)) return Grows(a);
    return a.LayoutRect.Top < b.LayoutRect.Top;
}

// A stable merge sort that stays inside its range whatever the order answers: the layout
// order is no strict weak ordering once growing controls step before fixed ones.
void MergeSort(std::vector<TPFICtl*>& items, std::vector<TPFICtl*>& buffer, size_t from, size_t to)
{
    if (to - from < 2) return;
    const size_t middle = from + (to - from) / 2;
    MergeSort(items, buffer, from, middle);
    MergeSort(items, buffer, middle, to);
    size_t i = from, j = middle, k = from;
    while (i < middle && j < to) buffer[k++] = LaidOutBefore(*items[j], *items[i]) ? items[j++] : items[i++];
    while (i < middle) buffer[k++] = items[i++];
    while (j < to) buffer[k++] = items[j++];
    std::copy(buffer.begin() + qsizetype(from), buffer.begin() + qsizetype(to), items.begin() + qsizetype(from));
}

}  // namespace

void TPrintFormInterpr::PageProc(void* owner, TWizPrinter&, int& page, const TDisplayList** place)
{
    static_cast<TPrintFormInterpr*>(owner)->MakePage(page, place);
}

void TPrintFormInterpr::SortControls()
{
    std::vector<TPFICtl*> order;
    for (int i = 0; i < controls_.Count(); ++i) order.push_back(controls_.ItemAt(i));
    std::vector<TPFICtl*> buffer(order.size());
    MergeSort(order, buffer, 0, order.size());
    std::vector<std::unique_ptr<TPFICtl>> owned;
    while (controls_.Count() > 0) owned.push_back(controls_.Delete(controls_.Count() - 1));
    for (TPFICtl* ctl : order)
        for (auto& held : owned)
            if (held.get() == ctl) {
                controls_.Add(std::move(held));
                break;
            }
    ResetShifts();
}

qint64 TPrintFormInterpr::PageHeight() { return std::max(1, printer_.PrinterPageHeight()); }

// --- pending shifts ----------------------------------------------------------------------
// A Fenwick tree over the control indices: a shift of every control from an index on is one
// entry, and a control reads the sum up to its own index when it is looked at.

void TPrintFormInterpr::ResetShifts()
{
    const size_t n = size_t(controls_.Count());
    shiftTree_.assign(n + 1, 0);
    applied_.assign(n, 0);
    maxFixedHeight_ = 0;
    for (int i = 0; i < controls_.Count(); ++i) {
        const TPFICtl* ctl = controls_.ItemAt(i);
        if (!Grows(*ctl)) maxFixedHeight_ = std::max(maxFixedHeight_, ctl->LayoutRect.Height());
    }
}

void TPrintFormInterpr::AddShift(int from, qint64 distance)
{
    for (size_t i = size_t(from) + 1; i < shiftTree_.size(); i += i & (~i + 1)) shiftTree_[i] += distance;
}

void TPrintFormInterpr::Materialize(int index)
{
    if (index < 0 || size_t(index) >= applied_.size()) return;
    qint64 total = 0;
    for (size_t i = size_t(index) + 1; i > 0; i -= i & (~i + 1)) total += shiftTree_[i];
    const qint64 pending = total - applied_[size_t(index)];
    if (pending == 0) return;
    TPFICtl* ctl = controls_.ItemAt(index);
    ctl->LayoutRect.Top += pending;
    ctl->LayoutRect.Bottom += pending;
    applied_[size_t(index)] = total;
}

void TPrintFormInterpr::MaterializeAll()
{
    for (int i = 0; i < controls_.Count(); ++i) Materialize(i);
}

TPFICtl* TPrintFormInterpr::NextControl(int n)
{
    if (n <= 0) return controls_.ItemAt(-n);
    if (nextControl_ >= controls_.Count()) return nullptr;
    Materialize(nextControl_);
    TPFICtl* ctl = controls_.ItemAt(nextControl_);
    if (ctl->LayoutRect.Top >= qint64(n) * PageHeight()) return nullptr;
    ++nextControl_;
    return ctl;
}

void TPrintFormInterpr::ShiftControls(int index, qint64 distance)
{
    if (distance == 0 || index < 0 || index >= controls_.Count()) return;
    Materialize(index);
    const TPrnRect span = controls_.ItemAt(index)->LayoutRect;
    AddShift(index + 1, distance);
    // Only a control whose top lies above the span's bottom can overlap it; a fixed control
    // that a growing one stepped before lies at most its own height further down.
    for (int j = index + 1; j < controls_.Count(); ++j) {
        Materialize(j);
        TPFICtl* ctl = controls_.ItemAt(j);
        const qint64 top = ctl->LayoutRect.Top - distance;  // before this shift
        if (top >= span.Bottom + maxFixedHeight_) break;
        if (Overlap(top, ctl->LayoutRect.Bottom - distance, span.Top, span.Bottom)) {
            ctl->LayoutRect.Top -= distance;
            ctl->LayoutRect.Bottom -= distance;
        }
    }
}

// --- pages --------------------------------------------------------------------------------

TDisplayList* TPrintFormInterpr::PageCanvas(int page)
{
    if (page < 1 || page > PageCount() + 1) return nullptr;
    if (page == PageCount() + 1) {
        pages_.push_back({std::make_unique<TDisplayList>(), false});
        ++keptPages_;
    }
    return pages_[size_t(page - 1)].list.get();
}

void TPrintFormInterpr::DropOldPages(int current)
{
    while (keptPages_ > kKeptPages && dropCursor_ < PageCount()) {
        TPrtPage& page = pages_[size_t(dropCursor_)];
        if (dropCursor_ + 1 == current || !page.complete) break;
        if (page.list) {
            page.list.reset();
            --keptPages_;
        }
        ++dropCursor_;
    }
}

void TPrintFormInterpr::StartPass(bool printing)
{
    printing_ = printing;
    pages_.clear();
    keptPages_ = 0;
    dropCursor_ = 0;
    nextControl_ = 0;
    failed_.clear();
    for (int i = 0; i < controls_.Count(); ++i) controls_.ItemAt(i)->State.Done = false;
}

bool TPrintFormInterpr::Draw(TPFICtl* ctl, bool first)
{
    try {
        return ctl->Print(first);
    } catch (const EAbort&) {
        throw;
    } catch (const EPrintGridFailed& e) {
        // A grid without its rows ends the pass: told once, nothing more is formed.
        if (!stopped_ && !e.Message().isEmpty()) ShowError(e.Message());
        stopped_ = true;
        throw EAbort();
    } catch (const std::exception& e) {
        // Shown once per control and pass; the control counts as drawn and layout goes on.
        if (std::find(failed_.begin(), failed_.end(), ctl) == failed_.end()) {
            failed_.push_back(ctl);
            ShowError(ExceptionText(e));
        }
        ctl->State.Done = true;
        return false;
    }
}

void TPrintFormInterpr::LayOutHead(TPFICtl* head, int headIndex, int n)
{
    const qint64 height = PageHeight();
    const TPrnRect layout = head->LayoutRect;
    if (!head->State.Positioned) head->State.PageRect = layout;
    head->BeginPass(n);
    if (head->State.Positioned) {
        // Laid out in an earlier pass: drawn where it stands, without new growth.
        Draw(head, true);
        Draw(head, false);
        return;
    }
    head->State.PageRect = layout;
    head->State.PageRect.Top = layout.Top - qint64(n - 1) * height;
    head->State.PageRect.Bottom = head->State.PageRect.Top + layout.Height();
    qint64 lowest = layout.Bottom;
    const bool grid = dynamic_cast<TPFICtlGrid*>(head) != nullptr;
    // A grid puts its rows into the list: the pending shifts are settled first.
    if (grid) MaterializeAll();
    const int count = controls_.Count();
    Draw(head, true);
    head->State.Positioned = true;
    qint64 newBottom = layout.Top + head->State.Extent;
    if (head->State.FixedHeight) {
        Draw(head, false);
        return;
    }
    int last = headIndex;
    for (int j = headIndex + 1; j < controls_.Count(); ++j) {
        Materialize(j);
        TPFICtl* member = controls_.ItemAt(j);
        if (!Grows(*member) || member->State.Positioned || !Overlap(member->LayoutRect, layout)) break;
        const TPrnRect rect = member->LayoutRect;
        const int page = int(rect.Top / height) + 1;
        member->BeginPass(page);
        member->State.PageRect = rect;
        member->State.PageRect.Top = rect.Top - qint64(page - 1) * height;
        member->State.PageRect.Bottom = member->State.PageRect.Top + rect.Height();
        Draw(member, true);
        member->State.Positioned = true;
        lowest = std::max(lowest, rect.Bottom);
        newBottom = std::max(newBottom, rect.Top + member->State.Extent);
        last = j;
    }
    ShiftControls(last, newBottom - lowest);
    // A grid replaces itself by its rows: the shifts are settled before the list changes,
    // and the band is finished by its members, not by their places in the list.
    if (grid) MaterializeAll();
    std::vector<TPFICtl*> band;
    for (int j = headIndex; j <= last; ++j) band.push_back(controls_.ItemAt(j));
    bool handOver = false;
    for (size_t j = 0; j < band.size(); ++j) {
        const bool answer = Draw(band[j], false);
        if (j == 0) handOver = answer;
    }
    // The list has changed: the shifts start again from the positions just settled.
    if (grid && (handOver || controls_.Count() != count)) ResetShifts();
    // A grid that has put its rows into the list: the next control taken is its first row.
    if (handOver) --nextControl_;
}

bool TPrintFormInterpr::FormPage(int n)
{
    if (n <= PageCount() && pages_[size_t(n - 1)].complete) return true;
    const bool made = n == PageCount() + 1;
    if (made) PageCanvas(n);
    if (nextControl_ >= controls_.Count()) {
        if (made && n > 1) {
            pages_.pop_back();
            --keptPages_;
            return false;
        }
    } else {
        while (TPFICtl* head = NextControl(n)) {
            if (head->State.Done) continue;
            LayOutHead(head, nextControl_ - 1, n);
        }
    }
    pages_[size_t(n - 1)].SetComplete();
    DropOldPages(n);
    return true;
}

void TPrintFormInterpr::MakePage(int& page, const TDisplayList** place)
{
    if (place) *place = nullptr;
    if (stopped_) throw EAbort();
    if (page <= 0) {
        StartPass(page == -1);
        return;
    }
    // A page no longer held is formed again by a pass from page 1: positions, heights and
    // evaluated texts stay, so the pass only draws.
    const auto held = [this](int n) { return n > PageCount() || pages_[size_t(n - 1)].list != nullptr; };
    if (!held(page)) {
        ++repasses_;
        StartPass(printing_);
    }
    for (int n = std::min(PageCount() + 1, page); n <= page; ++n) {
        if (!FormPage(n)) {
            page = n - 1;
            break;
        }
    }
    if (page >= 1 && !held(page)) {
        ++repasses_;
        StartPass(printing_);
        for (int n = 1; n <= page; ++n) FormPage(n);
    }
    if (place && page >= 1) *place = pages_[size_t(page - 1)].list.get();
}
