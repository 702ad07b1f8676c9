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

// The preview printer: keeps every page of its document as a display list. While its
// document is open it collects pages; the show hook, when set, shows them.
class TPreviewPrinter final : public TPrintDevice {
public:
    bool Collecting() const { return Printing(); }
    int PageCount() const { return int(pages_.size()); }
    const TDisplayList& PageAt(int index) const { return pages_.at(size_t(index)); }
    // Forgets the pages made.
    void ReleasePages() { pages_.clear(); }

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
};

// Makes the device of the selected printer (with its device mode, orientation, copies and,
// for the PDF entry, the file named in the printer object); null with `error` when there is
// none.
using TPrintDeviceFactory = std::function<std::unique_ptr<TPrintDevice>(const TPrinter& printer, QString& error)>;
// Installs the factory; an empty one leaves the engine without printers.
void SetPrintDeviceFactory(TPrintDeviceFactory factory);
std::unique_ptr<TPrintDevice> CreatePrintDevice(const TPrinter& printer, QString& error);
