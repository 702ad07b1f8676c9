/*
 * Runs a print document page by page over the Open, Emit, Close and Cancel steps of a device, and
 * keeps the pages of a preview. Drawing collects in one display list, which is sent when the next
 * page begins or the document ends.
 */
#include "platform/print/print_device.h"

#include "platform/print/print_messages.h"

#include <algorithm>
#include <stdexcept>

namespace {

TPrintDeviceFactory& Factory()
{
    static TPrintDeviceFactory factory;
    return factory;
}

}  // namespace

bool TPrintDevice::BeginDoc(QString& error)
{
    if (printing_) Abort();
    page_.Clear();
    pagesDone_ = 0;
    // A failed Open is not followed by Cancel, so the device has to clean up after itself.
    if (!Open(error)) return false;
    printing_ = true;
    return true;
}

bool TPrintDevice::Flush(QString& error)
{
    const bool ok = Emit(page_, error);
    page_.Clear();
    // Counted after Emit, so a device sees zero pages done while it emits the first.
    if (ok) ++pagesDone_;
    return ok;
}

bool TPrintDevice::NewPage(QString& error)
{
    if (!printing_) return false;
    if (Flush(error)) return true;
    Abort();
    return false;
}

bool TPrintDevice::EndDoc(QString& error)
{
    if (!printing_) return false;
    if (!Flush(error)) {
        Abort();
        return false;
    }
    // Cleared before Close, so a later Abort does nothing and Close must release everything even
    // when it fails.
    printing_ = false;
    return Close(error);
}

void TPrintDevice::Abort()
{
    if (!printing_) return;
    printing_ = false;
    page_.Clear();
    Cancel();
}

void SetPrintDeviceFactory(TPrintDeviceFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TPrintDevice> CreatePrintDevice(const TPrinter& printer, QString& error)
{
    if (!Factory()) {
        error = QString::fromUtf16(PrintText::NoPrinter);
        return nullptr;
    }
    auto device = Factory()(printer, error);
    if (!device && error.isEmpty()) error = QString::fromUtf16(PrintText::NoPrinter);
    return device;
}

void TPreviewPrinter::SetPageSource(int count, TPageDrawer draw)
{
    // Has to come first, since it also resets the count and the drawer.
    ReleasePages();
    count_ = std::max(count, 0);
    draw_ = std::move(draw);
}

const TDisplayList& TPreviewPrinter::PageAt(int index)
{
    if (!draw_) return pages_.at(size_t(index));
    if (index < 0 || index >= count_) throw std::out_of_range("TPreviewPrinter::PageAt");
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->first != index) continue;
        // Moves the page to the front without copying: asking for 2 in 4, 2, 7 gives 2, 4, 7. The
        // least recently used page is therefore the one dropped, and a returned reference lasts
        // only until its page is.
        kept_.splice(kept_.begin(), kept_, it);
        return kept_.front().second;
    }
    TDisplayList page;
    draw_(index, page);
    ++drawn_;
    kept_.emplace_front(index, std::move(page));
    while (int(kept_.size()) > kKeptPages) kept_.pop_back();
    return kept_.front().second;
}

void TPreviewPrinter::ReleasePages()
{
    pages_.clear();
    kept_.clear();
    draw_ = nullptr;
    count_ = 0;
    drawn_ = 0;
}
