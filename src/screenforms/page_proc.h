#pragma once
// The page source of a printed form (TPageProc) and the printing of all its pages
// (PrintPages); the preview window's entry that the widgets library installs at start-up.

#include <functional>

class TDisplayList;
class TWizPrinter;

// Asked with the page number by reference: -1 forgets the formed pages and forms them anew
// for the printer, 0 the same for the screen (neither gives a page); n >= 1 forms up to page
// n and gives it, moving the number back to the last page when the form ends before n. With
// a place, the page's drawing (in points, still owned by the source) is put there.
using TPageProc = std::function<void(void* owner, TWizPrinter& settings, int& page, const TDisplayList** place)>;

// Prints every page on the settings' printer, each at the left and top margins from the
// paper's edge; a new sheet only when another page follows. False after an error, which is
// shown; the job is then aborted.
bool PrintPages(const TPageProc& source, void* owner, TWizPrinter& settings);

struct TPageProcWindows {
    // The preview "Просмотр" over the pages, on a working copy of the settings.
    std::function<void(const TPageProc& source, void* owner, TWizPrinter& settings)> Preview;
};
TPageProcWindows& PageProcWindows();
