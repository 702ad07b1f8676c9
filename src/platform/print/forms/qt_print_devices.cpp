// The print devices over Qt: a system printer (QPrinter) and the PDF entry (QPdfWriter). The
// PDF file is written under a temporary name and renamed when the document ends, so a failed
// or stopped print leaves nothing half-written.

#include "platform/print/forms/qt_print.h"
#include "platform/print/print_device.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <memory>

namespace {

// A point is 1200 / 72, about 16.67 device pixels, here; rich text is never broken on a coarser
// surface than this either.
constexpr int kPdfResolution = 1200;

// A paper given in millimetres, portrait; a standard size keeps its own name.
QPageSize PageSizeOf(const QSizeF& mm) { return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch); }

// A document on a system printer. The painter stays active from Open to Close or Cancel, so all
// pages go into one job.
class TQtPrinterDevice final : public TPrintDevice {
public:
    TQtPrinterDevice(const QString& name, bool landscape, int copies, const QSizeF& paperMm)
        : name_(name), landscape_(landscape), copies_(copies), paperMm_(paperMm)
    {
    }

protected:
    bool Open(QString& error) override
    {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPrinterName(name_);
        // An empty paper size leaves the printer's own page size in force.
        if (!paperMm_.isEmpty()) printer_->setPageSize(PageSizeOf(paperMm_));
        printer_->setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer_->setCopyCount(std::max(copies_, 1));
        printer_->setDocName(Title());
        // Beginning the painter starts the job, so name, paper, orientation and copies have to be
        // set before it. The printer is released here on failure because BeginDoc does not call
        // Cancel after a failed Open.
        if (!printer_->isValid() || !painter_.begin(printer_.get())) {
            error = QString::fromUtf16(PrintText::CannotStartPrint).arg(name_);
            printer_.reset();
            return false;
        }
        return true;
    }
    bool Emit(const TDisplayList& page, QString& error) override
    {
        // The painter already stands on a fresh first page, so a page break comes only before the
        // second and later ones; breaking each time would put a blank sheet in front.
        if (PagesDone() > 0 && !printer_->newPage()) {
            error = QString::fromUtf16(PrintText::CannotStartPrint).arg(name_);
            return false;
        }
        PaintDisplayList(painter_, page, printer_->resolution() / 72.0);
        return true;
    }
    bool Close(QString&) override
    {
        // The painter has to end while the printer it draws on still exists; ending it also
        // completes the job.
        painter_.end();
        printer_.reset();
        return true;
    }
    void Cancel() override
    {
        // Aborted while the painter is still active, since ending the painter first would complete
        // the job.
        if (printer_) printer_->abort();
        if (painter_.isActive()) painter_.end();
        printer_.reset();
    }

private:
    QString name_;
    bool landscape_;
    int copies_;
    QSizeF paperMm_;
    // Declared before the painter, so that destruction, which runs in reverse, takes the painter
    // first.
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
};

class TPdfFileDevice final : public TPrintDevice {
public:
    TPdfFileDevice(const QString& path, bool landscape, const QSizeF& paperMm)
        : path_(path), landscape_(landscape), paperMm_(paperMm)
    {
    }

protected:
    bool Open(QString& error) override
    {
        file_ = std::make_unique<QSaveFile>(path_);
        if (!file_->open(QIODevice::WriteOnly)) return Fail(error);
        writer_ = std::make_unique<QPdfWriter>(file_.get());
        writer_->setResolution(kPdfResolution);
        writer_->setTitle(Title());
        // Zero margins put the painter's origin at the corner of the paper; A4 stands in when no
        // paper size is given.
        writer_->setPageLayout(QPageLayout(paperMm_.isEmpty() ? QPageSize(QPageSize::A4) : PageSizeOf(paperMm_),
                                           landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        if (!painter_.begin(writer_.get())) return Fail(error);
        return true;
    }
    bool Emit(const TDisplayList& page, QString& error) override
    {
        if (PagesDone() > 0 && !writer_->newPage()) return Fail(error);
        PaintDisplayList(painter_, page, kPdfResolution / 72.0);
        return true;
    }
    bool Close(QString& error) override
    {
        // The order matters: ending the painter and destroying the writer finish the PDF data, and
        // only then may commit put the file under its final name.
        painter_.end();
        writer_.reset();
        const bool ok = file_->commit();
        if (!ok) Fail(error);
        file_.reset();
        return ok;
    }
    void Cancel() override
    {
        // After a failed Emit, Fail has already released everything, so each step here has to
        // accept that nothing is left.
        if (painter_.isActive()) painter_.end();
        writer_.reset();
        if (file_) file_->cancelWriting();
        file_.reset();
    }

private:
    // Builds the message, drops the unfinished file and returns false for the caller to pass on.
    // The reason is read first, as it is lost once the file object goes.
    bool Fail(QString& error)
    {
        const QString reason = file_ ? file_->errorString() : QString();
        error = QString::fromUtf16(PrintText::CannotWritePdf).arg(path_, reason);
        if (painter_.isActive()) painter_.end();
        writer_.reset();
        if (file_) file_->cancelWriting();
        file_.reset();
        return false;
    }

    QString path_;
    bool landscape_;
    QSizeF paperMm_;
    // File, writer and painter are declared in the order they depend on each other, so they are
    // destroyed from the painter back to the file.
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

}  // namespace

std::unique_ptr<TPrintDevice> CreateQtPrintDevice(const TPrinter& printer, QString& error)
{
    if (printer.PrinterIndex() < 0) {
        error = QString::fromUtf16(PrintText::NoPrinter);
        return nullptr;
    }
    if (printer.IsPdf()) {
        if (printer.OutputFileName.isEmpty()) {
            error = QString::fromUtf16(PrintText::NoPdfFile);
            return nullptr;
        }
        return std::make_unique<TPdfFileDevice>(printer.OutputFileName, printer.Landscape, printer.PaperMm);
    }
    return std::make_unique<TQtPrinterDevice>(printer.PrinterName(), printer.Landscape, printer.Copies, printer.PaperMm);
}
