#pragma once
// The devices a report is printed on: a printer, which takes a document page by page (each
// page is recorded into a display list and handed to the device when the next page starts or
// the document ends, then dropped), and the preview printer, the page collector that keeps the
// display lists of its pages for the preview window. The engine has no printer of its own:
// the widgets library installs the factory of its devices (a system printer, a PDF file) at
// start-up.

#include "platform/print/display_list.h"
#include "platform/print/draw_context.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class TPrinter;

class TPrintDevice {
public:
    virtual ~TPrintDevice() = default;

    void SetTitle(const QString& title) { title_ = title; }
    const QString& Title() const { return title_; }

    // Starts the document on its first page; false when the device refuses, `error` says why.
    bool BeginDoc(QString& error);
    // Hands the page drawn so far to the device and starts an empty one.
    bool NewPage(QString& error);
    // Hands the last page over and finishes the document.
    bool EndDoc(QString& error);
    // Drops the document: nothing more is sent and no document end follows.
    void Abort();
    // Between BeginDoc and EndDoc or Abort.
    bool Printing() const { return printing_; }
    // Pages handed over so far in this document.
    int PagesDone() const { return pagesDone_; }

    // The page being drawn; its clip box is the printable area of the sheet (points).
    TDrawContext* Canvas() { return &dc_; }
    void SetSheetSize(double width, double height) { dc_.ClipBox = QRectF(0, 0, width, height); }

protected:
    virtual bool Open(QString& error) = 0;
    virtual bool Emit(const TDisplayList& page, QString& error) = 0;
    virtual bool Close(QString& error) = 0;
    virtual void Cancel() {}

private:
    bool Flush(QString& error);

    QString title_;
    TDisplayList page_;
    TDrawContext dc_{&page_, QRectF()};
    bool printing_ = false;
    int pagesDone_ = 0;
};

// The preview printer: the pages of a preview. Either it collects every page drawn into its
// document (while the document is open), or it is given the number of pages and a drawer
// (SetPageSource) and draws a page only when it is asked for, keeping the last few pages drawn.
// The show hook, when set, shows the pages.
class TPreviewPrinter final : public TPrintDevice {
public:
    // Draws page `index` (0-based) into an empty display list.
    using TPageDrawer = std::function<void(int index, TDisplayList& page)>;

    // The memory bound of a preview drawn on demand: at most this many drawn pages are held;
    // the page asked for least recently goes first and is drawn again when it is shown again.
    static constexpr int kKeptPages = 8;

    // From now on `count` pages, each drawn by `draw` when first asked for.
    void SetPageSource(int count, TPageDrawer draw);

    bool Collecting() const { return Printing(); }
    int PageCount() const { return draw_ ? count_ : int(pages_.size()); }
    // The page's drawing; drawn first when it is not held. The reference holds until the
    // next page after this one is asked for.
    const TDisplayList& PageAt(int index);
    // Pages held drawn now, and pages drawn since the source was set (a page drawn again counts
    // again).
    int KeptPages() const { return int(kept_.size()); }
    int PagesDrawn() const { return drawn_; }
    // Forgets the pages made and the source.
    void ReleasePages();

    // Shows the pages (the preview window); nothing without a hook.
    void Show()
    {
        if (OnShow) OnShow();
    }
    std::function<void()> OnShow;

protected:
    bool Open(QString&) override
    {
        pages_.clear();
        return true;
    }
    bool Emit(const TDisplayList& page, QString&) override
    {
        pages_.push_back(page);
        return true;
    }
    bool Close(QString&) override { return true; }

private:
    std::vector<TDisplayList> pages_;
    int count_ = 0;
    TPageDrawer draw_;
    // Most recently asked first.
    std::list<std::pair<int, TDisplayList>> kept_;
    int drawn_ = 0;
};

// Makes the device of the selected printer (with its device mode, orientation, copies and,
// for the PDF entry, the file named in the printer object); null with `error` when there is
// none.
using TPrintDeviceFactory = std::function<std::unique_ptr<TPrintDevice>(const TPrinter& printer, QString& error)>;
// Installs the factory; an empty one leaves the engine without printers.
void SetPrintDeviceFactory(TPrintDeviceFactory factory);
std::unique_ptr<TPrintDevice> CreatePrintDevice(const TPrinter& printer, QString& error);
