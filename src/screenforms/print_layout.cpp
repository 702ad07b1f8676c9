// The page procedure of the print-form interpreter: the controls of a designed form laid out
// on demand into pages of the page strip, growing bands pushing the controls below them.

#include "platform/print/display_list.h"
#include "screenforms/print_form_interpr.h"

void TPrintFormInterpr::PageProc(void* owner, TWizPrinter&, int& page, const TDisplayList** place)
{
    static_cast<TPrintFormInterpr*>(owner)->MakePage(page, place);
}

TDisplayList& TPrintFormInterpr::PageCanvas(int n)
{
    while (int(pages_.size()) < n) pages_.push_back({std::make_unique<TDisplayList>(), false});
    return *pages_[size_t(n - 1)].list;
}

void TPrintFormInterpr::MakePage(int& page, const TDisplayList** place)
{
    if (page <= 0) {
        printing_ = page == -1;
        pages_.clear();
        return;
    }
    const bool made = page > int(pages_.size());
    if (!made && pages_[size_t(page - 1)].complete) {
        if (place) *place = pages_[size_t(page - 1)].list.get();
        return;
    }
    if (made) PageCanvas(page);
    if (made && page > 1) {
        pages_.pop_back();
        --page;
    }
    pages_[size_t(page - 1)].SetComplete();
    if (place) *place = pages_[size_t(page - 1)].list.get();
}
