/*
 * Runs the print dialog over a built report, from counting its pages and fragments to printing,
 * previewing and opening the settings, data view and chart. InitForReport must come before any
 * button is used, since it creates the printout the handlers work on. RefreshPrinter selects the
 * printer, counts and resets the range boxes, and runs again after the settings change. Printing
 * and previewing share Run, which checks the range, turns page and fragment pairs into sheet
 * indexes and passes them to the printout. The dialog's result is kept apart from its close code,
 * so leaving by the exit button does not lose it.
 */
#include "reports/forms/xr_print_dlg.h"

#include "common/forms/control_utils.h"
#include "common/forms/title_text_width.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/os/locations.h"
#include "platform/print/printer_list.h"
#include "reports/forms/prt_info_edit_form.h"
#include "reports/forms/xr_chart.h"
#include "reports/forms/xr_print_messages.h"
#include "reports/prt_info.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "reports/xr_printout.h"
#include "reports/xreport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A fixed ceiling for the spin boxes; ClampSpin holds the range boxes to the real counts, while
// the copies box has only this limit.
constexpr int kSpinMax = 10000;

}  // namespace

bool AskPrintFile(QWidget* owner, TPrinter& printer, const QString& title)
{
    (void)owner;
    if (!printer.IsPdf()) return true;
    TOpenFileArgs args;
    args.Title = T(XRPrintDlgText::PdfTitle);
    args.Filter = T(XRPrintDlgText::PdfFilter);
    args.DefaultExt = QStringLiteral("pdf");
    // Beside the Word prints, in the user's documents, never in the installation's folder.
    args.InitialDir = DocumentsFolder();
    args.FileName = DocumentsFile(title, QStringLiteral("report"), QStringLiteral("pdf"));
    args.Save = true;
    const QString file = GetPrompts().OpenFileName(args);
    // An empty answer means the user cancelled; the printer's output file stays as it was and the
    // caller prints nothing.
    if (file.isEmpty()) return false;
    // A relative answer is resolved against the initial folder and an absolute one is kept. With
    // D:/Docs as that folder, x/../y.pdf becomes D:/Docs/y.pdf.
    printer.OutputFileName = QDir::cleanPath(QDir(args.InitialDir).absoluteFilePath(file));
    return true;
}

// Builds and connects the widgets only. No report or printout exists yet, and the counts of 0 keep
// ClampSpin idle.
TPrintDlgForm::TPrintDlgForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TPrintDlgForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* main = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(T(XRPrintDlgText::Printer), this);
    printerBox->setObjectName(QStringLiteral("PrinterGrBox"));
    auto* pl = new QHBoxLayout(printerBox);
    printerName_ = new QLabel(printerBox);
    printerName_->setObjectName(QStringLiteral("PrinterNamePanel"));
    printerName_->setFrameShape(QFrame::Panel);
    printerName_->setFrameShadow(QFrame::Sunken);
    printerName_->setMinimumWidth(320);
    pl->addWidget(printerName_);
    main->addWidget(printerBox);

    auto* sizeBox = new QGroupBox(T(XRPrintDlgText::ReportSize), this);
    sizeBox->setObjectName(QStringLiteral("ReportSizeGrBox"));
    auto* sl = new QGridLayout(sizeBox);
    pageCount_ = new QLabel(sizeBox);
    pageCount_->setObjectName(QStringLiteral("PageCountLabel"));
    frgmCount_ = new QLabel(sizeBox);
    frgmCount_->setObjectName(QStringLiteral("FrgmCountLabel"));
    sl->addWidget(new QLabel(T(XRPrintDlgText::PageCount), sizeBox), 0, 0);
    sl->addWidget(pageCount_, 0, 1);
    sl->addWidget(new QLabel(T(XRPrintDlgText::FrgmCount), sizeBox), 1, 0);
    sl->addWidget(frgmCount_, 1, 1);
    sl->setColumnStretch(1, 1);
    main->addWidget(sizeBox);

    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, kSpinMax);
        s->setValue(1);
        return s;
    };
    auto* rangeBox = new QGroupBox(T(XRPrintDlgText::PrintRange), this);
    rangeBox->setObjectName(QStringLiteral("PrtInfoGrBox"));
    auto* rl = new QGridLayout(rangeBox);
    pageFromSpin_ = spin("edPageFrom");
    frgmFromSpin_ = spin("edFrgmFrom");
    pageToSpin_ = spin("edPageTo");
    frgmToSpin_ = spin("edFrgmTo");
    rl->addWidget(new QLabel(T(XRPrintDlgText::PageFrom), rangeBox), 0, 0);
    rl->addWidget(pageFromSpin_, 0, 1);
    rl->addWidget(new QLabel(T(XRPrintDlgText::Fragment), rangeBox), 0, 2);
    rl->addWidget(frgmFromSpin_, 0, 3);
    rl->addWidget(new QLabel(T(XRPrintDlgText::PageTo), rangeBox), 1, 0);
    rl->addWidget(pageToSpin_, 1, 1);
    rl->addWidget(new QLabel(T(XRPrintDlgText::Fragment), rangeBox), 1, 2);
    rl->addWidget(frgmToSpin_, 1, 3);
    main->addWidget(rangeBox);

    auto* copiesRow = new QHBoxLayout;
    copies_ = spin("edCopies");
    copiesRow->addWidget(new QLabel(T(XRPrintDlgText::Copies), this));
    copiesRow->addWidget(copies_);
    copiesRow->addStretch(1);
    main->addLayout(copiesRow);

    auto button = [this](const char* name, const char16_t* text) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a QDialog are auto-default and would take the Enter key when focused; with
        // that off, Enter stays with the print button, made the default below.
        b->setAutoDefault(false);
        return b;
    };
    auto* setup = button("SetupBtn", XRPrintDlgText::Setup);
    printBtn_ = button("PrintBtn", XRPrintDlgText::Print);
    previewBtn_ = button("PreviewBtn", XRPrintDlgText::Preview);
    auto* view = button("ViewBtn", XRPrintDlgText::View);
    diagramBtn_ = button("DiagramBtn", XRPrintDlgText::Diagram);
    auto* help = button("HelpBtn", XRPrintDlgText::Help);
    auto* cancel = button("CancelBtn", XRPrintDlgText::Exit);
    auto* buttons = new QGridLayout;
    buttons->addWidget(printBtn_, 0, 0);
    buttons->addWidget(previewBtn_, 0, 1);
    buttons->addWidget(setup, 0, 2);
    buttons->addWidget(view, 1, 0);
    buttons->addWidget(diagramBtn_, 1, 1);
    buttons->addWidget(help, 1, 2);
    buttons->addWidget(cancel, 2, 2);
    main->addLayout(buttons);
    printBtn_->setDefault(true);

    connect(setup, &QPushButton::clicked, this, &TPrintDlgForm::SetupBtnClick);
    connect(printBtn_, &QPushButton::clicked, this, &TPrintDlgForm::PrintBtnClick);
    connect(previewBtn_, &QPushButton::clicked, this, &TPrintDlgForm::PreviewBtnClick);
    connect(view, &QPushButton::clicked, this, &TPrintDlgForm::ViewBtnClick);
    connect(diagramBtn_, &QPushButton::clicked, this, &TPrintDlgForm::DiagramBtnClick);
    connect(help, &QPushButton::clicked, this,
            [] { ShowHelp(XRPrintDlgText::HelpDialog, QString::fromUtf16(XRPrintDlgText::HelpFile)); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The handlers read the counts when they run, so they stay right after RefreshPrinter has
    // counted again.
    connect(pageFromSpin_, &QSpinBox::valueChanged, this, [this] { ClampSpin(pageFromSpin_, pages_); });
    connect(pageToSpin_, &QSpinBox::valueChanged, this, [this] { ClampSpin(pageToSpin_, pages_); });
    connect(frgmFromSpin_, &QSpinBox::valueChanged, this, [this] { ClampSpin(frgmFromSpin_, fragments_); });
    connect(frgmToSpin_, &QSpinBox::valueChanged, this, [this] { ClampSpin(frgmToSpin_, fragments_); });
}

// Defined here because the header only declares TXRPrintout, and unique_ptr needs the complete
// type to delete it.
TPrintDlgForm::~TPrintDlgForm() = default;

void TPrintDlgForm::ClampSpin(QSpinBox* spin, int count)
{
    // A count of 0 means that nothing has been counted, so the value is left alone. The inner
    // setValue triggers the handler once more with a value that passes.
    if (count > 0 && spin->value() > count) spin->setValue(count);
}

// Ties the dialog to a report, which is kept by pointer and must outlive the dialog's use of it.
void TPrintDlgForm::InitForReport(TXReport& report)
{
    TWaitCursor wait;
    report_ = &report;
    const qint32 permission = report.ChartPermission;
    const bool programRows = !report.Info || report.Info->SourceKind == 2;
    // A positive permission enables the chart and a negative one disables it. At 0 the source
    // decides: the button is off when the report has no Info or its SourceKind is 2.
    diagramBtn_->setEnabled(permission > 0 || (permission == 0 && !programRows));
    setWindowTitle(T(XRPrintDlgText::Caption) + report.Caption);
    // As wide as the caption needs to be read whole, within the screen.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Leaves 16 pixels of the screen's width free; 1024 stands in when no screen is known.
    const int room = s ? s->availableGeometry().width() - 16 : 1024;
    const int title = std::min(room, WindowTitleWidth(windowTitle()));
    // The dialog is only ever widened here, never narrowed, for the sake of the title.
    if (title > std::max(width(), sizeHint().width())) resize(title, sizeHint().height());
    // Must precede RefreshPrinter, which takes the settings and the counts from the printout.
    printout_ = std::make_unique<TXRPrintout>(report);
    RefreshPrinter();
    printBtn_->setFocus();
}

void TPrintDlgForm::RefreshPrinter()
{
    TPrtInfo* settings = printout_->PrtInfo;
    QSpinBox* const spins[] = {pageFromSpin_, frgmFromSpin_, pageToSpin_, frgmToSpin_};
    // Keeps ClampSpin from running while the minimums and values below are being changed.
    auto blockAll = [&](bool block) {
        for (QSpinBox* s : spins) s->blockSignals(block);
    };
    if (settings->SelectPrinter(false)) {
        printerName_->setText(QStringLiteral(" ") + settings->PrinterName);
        {
            TWaitCursor wait;
            // Fills both counts; the inner block ends the wait cursor as soon as the counting is
            // done.
            printout_->CountPages(pages_, fragments_);
        }
    } else {
        // Leads to the same blank, disabled state as a report that counts no pages.
        pages_ = fragments_ = 0;
    }
    blockAll(true);
    if (pages_ > 0) {
        pageCount_->setText(QString::number(pages_));
        frgmCount_->setText(QString::number(fragments_));
        for (QSpinBox* s : spins) {
            s->setSpecialValueText(QString());
            // Takes back the blank text and the minimum of 0 that an earlier pass without pages
            // may have set.
            s->setMinimum(1);
        }
        pageFromSpin_->setValue(1);
        frgmFromSpin_->setValue(1);
        pageToSpin_->setValue(pages_);
        // Never below the box's minimum of 1, even if the fragment count is 0.
        frgmToSpin_->setValue(std::max(fragments_, 1));
        // With a single page or fragment there is nothing to choose, so its boxes are locked at 1.
        pageFromSpin_->setEnabled(pages_ > 1);
        pageToSpin_->setEnabled(pages_ > 1);
        frgmFromSpin_->setEnabled(fragments_ > 1);
        frgmToSpin_->setEnabled(fragments_ > 1);
        printBtn_->setEnabled(true);
        previewBtn_->setEnabled(true);
    } else {
        printerName_->clear();
        pageCount_->clear();
        frgmCount_->clear();
        for (QSpinBox* s : spins) {
            // The minimum shows as a blank.
            s->setSpecialValueText(QStringLiteral(" "));
            s->setMinimum(0);
            s->setValue(0);
            s->setEnabled(false);
        }
        printBtn_->setEnabled(false);
        previewBtn_->setEnabled(false);
    }
    blockAll(false);
}

bool TPrintDlgForm::ValidateRange()
{
    // Counts of 0 are raised to 1 so that the clamps below have ordered bounds.
    const int pages = std::max(pages_, 1);
    const int frgms = std::max(fragments_, 1);
    pageFrom_ = std::clamp(pageFromSpin_->value(), 1, pages);
    frgmFrom_ = std::clamp(frgmFromSpin_->value(), 1, frgms);
    pageTo_ = std::clamp(pageToSpin_->value(), 1, pages);
    frgmTo_ = std::clamp(frgmToSpin_->value(), 1, frgms);
    // The sum is the number of sheets in the range, with fragments running inside pages. With 3
    // fragments, page 2 fragment 3 to page 3 fragment 1 gives 3 - 2 + 1 = 2 and passes; page 2
    // fragment 1 to page 1 fragment 3 gives -3 + 2 + 1 = 0 and is refused.
    if ((pageTo_ - pageFrom_) * frgms + (frgmTo_ - frgmFrom_) + 1 > 0) return true;
    ErrorBox(QString(), T(XRPrintDlgText::BadRange), false);
    pageFromSpin_->setFocus();
    return false;
}

// Relies on ValidateRange having stored the clamped range in the pageFrom_ to frgmTo_ fields.
// Returns false for a bad range, a missing printer or a cancelled file question.
bool TPrintDlgForm::Run(bool preview)
{
    if (!ValidateRange()) return false;
    TPrtInfo* settings = printout_->PrtInfo;
    settings->Copies = copies_->value();
    const int first = printout_->SheetIndex(pageFrom_, frgmFrom_);
    const int last = printout_->SheetIndex(pageTo_, frgmTo_);
    // Only real printing needs a selected printer and, for the PDF entry, a file name; a preview
    // skips both.
    if (!preview) {
        settings->SelectPrinter(false);
        if (!settings->Printer || !AskPrintFile(this, *settings->Printer, report_->Caption)) return false;
    }
    // The end of the range goes before its start, as in the preview window's call.
    printout_->Print(this, preview, last, first);
    return true;
}

void TPrintDlgForm::PrintBtnClick()
{
    try {
        // A refused or cancelled run leaves the result as it was, so an earlier success still
        // counts.
        if (Run(false)) result_ = 2;
    } catch (const Exception& e) {
        // An error is recorded only if nothing was recorded before; a 2 from an earlier run is not
        // lowered to 1.
        if (result_ == 0) result_ = 1;
        ErrorBox(QString(), e.Message());
    }
}

void TPrintDlgForm::PreviewBtnClick()
{
    try {
        Run(true);
    } catch (const Exception& e) {
        // The error is shown but the result is untouched, since previewing does not count as
        // printing.
        ErrorBox(QString(), e.Message());
    }
}

void TPrintDlgForm::SetupBtnClick()
{
    TPrtInfo* settings = printout_->PrtInfo;
    bool offerSave = true;
    if (settings->StorePath.isEmpty()) {
        settings->StorePath = report_->RepAlias();
        // Without a report manager the store name already in the settings stays.
        if (TReportMan* man = GetReportMan()) settings->StoreName = man->StoreName;
        // A template of no store has no part to save the settings into; without any alias
        // they would land at the root of the template store, where no report reads them.
        offerSave = !(report_->Info && report_->Info->Local) && !settings->StorePath.isEmpty();
    }
    const bool changed = EditPrtInfo(this, settings, report_->Caption, offerSave);
    // Lets pending events, such as repaints after the settings dialog closes, be handled before a
    // recount that may take time.
    QApplication::processEvents();
    // Changed settings can alter the page and fragment counts; the recount also resets the chosen
    // range to the whole report.
    if (changed) RefreshPrinter();
}

void TPrintDlgForm::ViewBtnClick()
{
    // The data view opens modal and maximised over the dialog.
    const bool modeless = report_->ViewModeless;
    report_->ViewModeless = false;
    report_->ShowView(this);
    // The flag belongs to the report, not to this dialog, so its former value is put back.
    report_->ViewModeless = modeless;
}

void TPrintDlgForm::DiagramBtnClick()
{
    TSettingsChart chart(this, *report_);
    chart.exec();
}

quint8 ShowPrintDlg(TXReport& report, QWidget* owner)
{
    TPrintDlgForm form(owner);
    form.InitForReport(report);
    form.exec();
    // Read after the dialog has closed, however it was closed; it is 0 if the print button neither
    // made a run nor failed.
    return form.Result();
}
