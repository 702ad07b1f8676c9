/*
 * Forms a document from a template, or works on an existing document, in a modal window that then
 * offers preview, editing and printing. Showing the window queues FormActivate, which passes the
 * window's data and callbacks to the interpreter and waits for it; the outcome decides whether the
 * buttons come on or the window closes. While context_ is set a run is in progress, and closing is
 * refused until it ends. Preview and printing both go through a PDF converted from the working
 * copy, and printing then either copies that PDF to a file or draws its pages on the printer.
 * FormClose, reached from done and from the destructor, settles what becomes of the working copy.
 */
#include "screenforms/forms/word_intrp_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/office/docx_document.h"
#include "platform/office/office_convert.h"
#include "platform/office/office_messages.h"
#include "platform/os/locations.h"
#include "reports/xr_printout_messages.h"
#include "screenforms/forms/word_intrp_messages.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/string_params.h"
#include "screenforms/word_run_messages.h"
#include "screenforms/word_setup.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

QString T(const char16_t* text) { return WordIntrpMsg(text); }

// The desktop's program for .docx documents, as xdg-mime names it.
bool DesktopHasDocxProgram()
{
    // Without xdg-mime there is nobody to ask, so the answer is that no program exists.
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) return false;
    QProcess process;
    // With the null device as its input the child cannot sit waiting for something to be typed.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")});
    // The window waits at most ten seconds here. A child that hangs is killed and given a second
    // to end, so that the QProcess is not destroyed over a running process.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // A clean exit is not enough: when no program is set for the type, xdg-mime can end normally
    // and print nothing, so blank output counts as "no program".
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           !process.readAllStandardOutput().trimmed().isEmpty();
}

// The general print error makes the first line of the message and the reason the second. Being
// noreturn, it ends a branch in its callers without a return after it.
[[noreturn]] void PrintFailed(const QString& reason)
{
    throw Exception(QString::fromUtf16(XRPrintText::PrintError) + u'\n' + reason);
}

// The key field of the array's table: the first field of its primary index.
QString PrimaryKeyField(TMasOb* array)
{
    // An empty name is the answer for a null array, for a data set that is not a TXTable, and for
    // a table without a primary index.
    auto* table = array ? dynamic_cast<TXTable*>(array->GetDataSet()) : nullptr;
    if (!table) return QString();
    // Key holds the index's fields separated by semicolons, so a primary key "A;B" gives "A".
    const auto& indexes = table->TblInfo().Indexes;
    for (int i = 0; i < indexes.Count(); ++i)
        if (const TTblIndex* index = indexes.GetItem(i); index && index->Primary)
            return index->Key.section(u';', 0, 0).trimmed();
    return QString();
}

// The filled document shown page by page.
class TWordPdfPreview : public QDialog {
public:
    TWordPdfPreview(const QString& pdf, const QString& caption, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("WordPdfPreview"));
        setWindowTitle(T(WordIntrpText::PreviewCaption) + caption);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowCloseButtonHint);
        document_ = new QPdfDocument(this);
        document_->load(pdf);
        auto* view = Named(new QPdfView(this), "pdfView");
        view->setDocument(document_);
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        // The window takes 800 by 900 pixels, cut down to the free part of the parent's screen.
        // Without a parent a 1024 by 768 screen is assumed, which gives 800 by 768.
        const QRect screen = parent && parent->screen() ? parent->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        resize(std::min(screen.width(), 800), std::min(screen.height(), 900));
    }
    int PageCount() const { return document_->pageCount(); }

private:
    QPdfDocument* document_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Printing

namespace {

// A PDF file printer gets the office program's own pages, whose text stays text (drawn pages
// would be pictures of it): the copies one after another, written under a spare name and put
// in place at the end. False when the copies cannot be joined here; they are drawn then.
bool WritePdfFile(const QString& pdf, const QPrinter& printer, int copies)
{
    // False here means "not handled" and sends the caller on to drawing; a failure further down
    // throws instead, so a half-made file is not followed by a second attempt.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return false;
    // The joining program is looked for when there is more than one copy; a single copy needs just
    // a file copy.
    const QString unite = copies > 1 ? QStandardPaths::findExecutable(QStringLiteral("pdfunite")) : QString();
    if (copies > 1 && unite.isEmpty()) return false;
    const QString target = printer.outputFileName();
    // The spare file lies beside the target, so the final rename stays within one directory and
    // the old target is untouched until the new content is complete.
    const QString spare = target + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a spare left by an interrupted print has to go first.
    QFile::remove(spare);
    bool written = false;
    if (copies <= 1) {
        written = QFile::copy(pdf, spare);
    } else {
        QStringList args;
        // pdfunite takes its inputs first and the output last: 3 copies give the same PDF three
        // times, then the spare name.
        for (int i = 0; i < copies; ++i) args << pdf;
        args << spare;
        QProcess process;
        process.start(unite, args);
        written = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
    }
    // The rename is tried only after the spare was written whole. It works on encoded bytes
    // because std::rename knows nothing of QString.
    written = written && std::rename(QFile::encodeName(spare).constData(), QFile::encodeName(target).constData()) == 0;
    if (!written) {
        QFile::remove(spare);
        PrintFailed(T(WordIntrpText::PrinterRefused));
    }
    return true;
}

}  // namespace

// Prints the PDF file by one of two ways: a PDF printer with a file name gets the file itself
// through WritePdfFile, any other gets images of the pages drawn by a painter. Failures are thrown
// as exceptions with the reason, so a normal return means that neither way reported an error.
void PrintPdfPages(const QString& pdf, QPrinter& printer, int copies)
{
    QPdfDocument document;
    if (document.load(pdf) != QPdfDocument::Error::None) PrintFailed(T(WordIntrpText::PdfUnreadable));
    const int pages = document.pageCount();
    if (pages <= 0) PrintFailed(T(WordIntrpText::NoPages));
    // Zero or a negative count prints one copy.
    copies = std::max(copies, 1);
    // This must come before the painter begins, since beginning on a PDF printer opens the target
    // file for its own output.
    if (WritePdfFile(pdf, printer, copies)) return;
    // A printer that makes the copies itself gets one pass; any other gets one per copy.
    int passes = 1;
    printer.setCopyCount(copies);
    // The count is read back because the printer may not have kept it. If 3 copies are not taken,
    // the printer is set to 1 and the pages are drawn in 3 passes; leaving 3 in both places could
    // give 9 copies.
    if (!printer.supportsMultipleCopies() || printer.copyCount() != copies) {
        printer.setCopyCount(1);
        passes = copies;
    }
    // The PDF's pages carry their own margins: the whole sheet is drawn on.
    printer.setFullPage(true);
    const QSizeF first = document.pagePointSize(0);
    if (first.width() > 0 && first.height() > 0) {
        printer.setPageSize(QPageSize(first, QPageSize::Point));
        printer.setPageOrientation(first.width() > first.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    QPainter painter;
    if (!painter.begin(&printer)) PrintFailed(T(WordIntrpText::PrinterRefused));
    // Pages are rendered at 300 dots per inch at most, which bounds the memory for an image: at
    // 1200 a page would take sixteen times the pixels.
    const double dpi = std::min(printer.resolution(), 300);
    bool firstPage = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < pages; ++i) {
            // Beginning the painter already supplies the first sheet, so newPage is called before
            // all pages but that one. The flag is not reset between passes, which makes the second
            // copy start on a sheet of its own.
            if (!firstPage && !printer.newPage()) {
                painter.end();
                PrintFailed(T(WordIntrpText::PrinterRefused));
            }
            firstPage = false;
            const QSizeF points = document.pagePointSize(i);
            // PDF sizes are in points, 72 to the inch. A page of 595 by 842 points at 300 dots
            // becomes 2479 by 3508 pixels.
            const QSize pixels(qRound(points.width() / 72.0 * dpi), qRound(points.height() / 72.0 * dpi));
            const QImage image = document.render(i, pixels);
            const QRect area = painter.viewport();
            // The image is fitted to the printer's own pixels with its proportions kept: on a 600
            // dot printer the 300 dot image is about doubled. A page of another shape than the
            // sheet leaves a blank strip at the right or the bottom.
            QSize target = pixels.scaled(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(area.topLeft(), target), image);
        }
    }
    // Ending the painter closes the print job, so an error that shows up only then is still told.
    if (!painter.end()) PrintFailed(T(WordIntrpText::PrinterRefused));
}

// ---------------------------------------------------------------------------------------------
// The desktop

TFWordIntrp::TDesktop& TFWordIntrp::Desktop()
{
    // The calls that reach the desktop are gathered in one table that lives as long as the
    // program. It is handed out by reference, so an entry can be replaced or emptied, and the
    // callers here test an entry before calling it.
    static TDesktop desktop = {
        [](QPrinter& printer, QWidget* parent) {
            QPrintDialog dialog(&printer, parent);
            dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
            return dialog.exec() == QDialog::Accepted;
        },
        [](QPrinter& printer) {
            // With no default printer in the system the QPrinter stays as it was constructed.
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (!info.isNull()) printer.setPrinterName(info.printerName());
        },
        &DesktopHasDocxProgram,
        [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); },
    };
    return desktop;
}

// ---------------------------------------------------------------------------------------------
// The window

TFWordIntrp::TFWordIntrp(int copies, TMasOb* array, TEvaluate* evaluator, TEvIdsBF* ownIds, const QString& caption,
                         const QString& templateFile, const QString& outputFile, bool documentFile, bool aliasNames,
                         bool printAll, QStringList* markedRows, TEvIdsBF* placeIds, TPrintDocumentEvent onDocument,
                         bool printNow, TAnyParams* params, TPrintDoneEvent onDone, bool attachFirst, QWidget* parent)
    : QDialog(parent), caption_(caption), templateFile_(templateFile), outputFile_(outputFile),
      documentFile_(documentFile), aliasNames_(aliasNames), array_(array), evaluator_(evaluator), ownIds_(ownIds),
      placeIds_(placeIds), printAll_(printAll), printNow_(printNow), markedRows_(markedRows),
      onDocument_(std::move(onDocument)), onDone_(std::move(onDone)), copies_(copies), params_(params),
      attachFirst_(attachFirst)
{
    setObjectName(QStringLiteral("FWordIntrp"));
    setWindowTitle(T(WordIntrpText::Caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    bPrint_ = Named(new QPushButton(T(WordIntrpText::Print), this), "bPrint");
    bPreview_ = Named(new QPushButton(T(WordIntrpText::Preview), this), "bPreview");
    bEdit_ = Named(new QPushButton(T(WordIntrpText::Edit), this), "bEdit");
    bPageSetup_ = Named(new QPushButton(T(WordIntrpText::PageSetup), this), "bPageSetup");
    bStop_ = Named(new QPushButton(T(WordIntrpText::Stop), this), "bStop");
    // These buttons need a formed document, so they stay off until ShowOutcome turns them on.
    // Without autoDefault, Enter does not press whichever of them QDialog would pick.
    for (QPushButton* b : {bPrint_, bPreview_, bEdit_, bPageSetup_}) {
        b->setEnabled(false);
        b->setAutoDefault(false);
    }
    bStop_->setAutoDefault(false);
    // The page set-up belongs to the printer dialog here.
    bPageSetup_->hide();

    groupBox1_ = Named(new QGroupBox(T(WordIntrpText::Information), this), "GroupBox1");
    label2_ = Named(new QLabel(T(WordIntrpText::Status), groupBox1_), "Label2");
    lStatus_ = Named(new QLabel(groupBox1_), "lStatus");
    QPalette palette = lStatus_->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lStatus_->setPalette(palette);
    lStatus_->setMinimumWidth(320);
    label3_ = Named(new QLabel(T(WordIntrpText::TemplateName), groupBox1_), "Label3");
    eFileName_ = Named(new QLineEdit(groupBox1_), "eFileName");
    eFileName_->setReadOnly(true);
    eFileName_->setMinimumWidth(320);

    auto* info = new QGridLayout(groupBox1_);
    info->addWidget(label2_, 0, 0);
    info->addWidget(lStatus_, 0, 1);
    info->addWidget(label3_, 1, 0, 1, 2);
    info->addWidget(eFileName_, 2, 0, 1, 2);
    info->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {bPrint_, bPreview_, bEdit_, bPageSetup_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bStop_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(groupBox1_, 1);
    layout->addLayout(buttons);

    // A single shot of zero length closes the window from the event loop, after FormActivate has
    // returned, instead of from inside it.
    timer1_ = Named(new QTimer(this), "Timer1");
    timer1_->setSingleShot(true);
    timer1_->setInterval(0);
    connect(timer1_, &QTimer::timeout, this, [this] { done(QDialog::Rejected); });

    connect(bStop_, &QPushButton::clicked, this, [this] { bStopClick(); });
    connect(bPreview_, &QPushButton::clicked, this, [this] { bPreviewClick(); });
    connect(bEdit_, &QPushButton::clicked, this, [this] { bEditClick(); });
    connect(bPrint_, &QPushButton::clicked, this, [this] { bPrintClick(); });

    // The identifier is looked up first and added only when the set has none of that name, so a
    // second window over the same set shares it. For a ready document, or without a set, rowConst_
    // is not assigned here.
    if (!documentFile_ && ownIds_) {
        // The row number of a table, read as "СТРОКА" or "СТРОК".
        rowConst_ = dynamic_cast<TEvIdConst*>(ownIds_->Find(TEvSId(WordRunMsg(WordRunText::Row))));
        if (!rowConst_)
            rowConst_ = static_cast<TEvIdConst*>(ownIds_->AddId(std::make_unique<TEvIdConst>(
                WordRunMsg(WordRunText::Row), WordRunMsg(WordRunText::Rows), Number_Value(0.0), QString(), TEvGroup())));
    }
    // The parameters become constants of the caller's set, which the window does not own; they
    // remain there after the window is gone.
    if (params_ && ownIds_) {
        for (int i = 0; i < params_->Count(); ++i) {
            const TAnyParam* param = params_->Item(i);
            if (!param) continue;
            // A set that already names the parameter (a window made again over it) takes the value.
            if (auto* known = dynamic_cast<TEvIdConst*>(ownIds_->Find(TEvSId(param->GetName()))))
                known->SetValue(Number_Value(param->GetValue()));
            else
                ownIds_->AddId(std::make_unique<TEvIdConst>(param->GetName(), param->GetName(),
                                                            Number_Value(param->GetValue()), QString(), TEvGroup()));
        }
    }
    // Called last because it writes to the file name field and the label made above.
    FormCreate();
    setFocusProxy(eFileName_);
}

TFWordIntrp::~TFWordIntrp()
{
    // FormClose touches files and may ask a question, and an exception leaving a destructor would
    // end the program. After an ordinary close it returns at once because of closed_.
    try {
        FormClose();
    } catch (...) {
    }
}

// Checks that templates can be handled at all before the window is shown. On refusal cannotStart_
// is set, which the opener reads through CannotStart and which keeps FormActivate from running.
void TFWordIntrp::FormCreate()
{
    if (!CheckTemplateWordVersion(true, -1)) {
        cannotStart_ = true;
        return;
    }
    eFileName_->setText(templateFile_);
    if (!caption_.isEmpty()) setWindowTitle(caption_);
    if (documentFile_) label3_->setText(T(WordIntrpText::DocumentName));
    eFileName_->setFocus();
}

void TFWordIntrp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The interpretation starts once the window is up and its events run.
    if (!activated_) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Carries out the whole interpretation within this call. The window stays alive meanwhile through
// the ProcessEvents callback, which is how a click on the stop button can arrive in the middle of
// a run.
void TFWordIntrp::FormActivate()
{
    // Checked again here because a window shown twice before the first queued call is served has
    // two calls waiting; the second finds activated_ set and leaves.
    if (activated_ || cannotStart_) return;
    activated_ = true;
    inputs_ = TWordIntrpInputs();
    inputs_.TemplateFile = templateFile_;
    inputs_.OutputFile = outputFile_;
    inputs_.DocumentFile = documentFile_;
    inputs_.PrintAll = printAll_;
    inputs_.PrintNow = printNow_;
    inputs_.MarkedRows = markedRows_;
    // A key field set on the window wins; otherwise the table's primary key supplies it, and it
    // may be empty.
    inputs_.MarkedKeyField = markedKeyField_.isEmpty() ? PrimaryKeyField(array_) : markedKeyField_;
    inputs_.Copies = copies_;
    inputs_.Array = array_;
    inputs_.Evaluator = evaluator_;
    inputs_.OwnIds = ownIds_;
    inputs_.PlaceIds = placeIds_;
    inputs_.RowConst = rowConst_;
    inputs_.AliasNames = aliasNames_;
    // The wrapper is set only when there is a handler behind it, since calling an empty
    // std::function throws.
    if (onDocument_) inputs_.OnDocument = [this](TMasOb& array) { onDocument_(&array); };
    inputs_.OnStatus = [this](const QString& text) {
        lStatus_->setText(text);
        // Repainted at once: the interpreter holds the thread, and an ordinary update would wait
        // for the next handling of events.
        lStatus_->repaint();
    };
    inputs_.ProcessEvents = [] { QCoreApplication::processEvents(); };
    inputs_.PrintSink = [this](const QString& file, int copies) { PrintSaved(file, copies); };

    // The outcome is cleared before the run object is made over it, so nothing of an earlier state
    // is read as a result.
    outcome_ = TWordIntrpOutcome();
    TWIntrpThread run(inputs_, outcome_);
    context_ = &run;
    RunWordInterpretation(run);
    // A confirmed stop counts as a failure whatever the run itself has written into the outcome.
    if (closeAfterRun_) outcome_.Failed = true;
    // Cleared before ShowOutcome, because done refuses to close the window while a run is marked
    // as going on.
    context_ = nullptr;
    placeIds_ = inputs_.PlaceIds;
    // The content as the run left it is kept, so that FormClose can tell whether the document was
    // edited afterwards.
    if (!outcome_.Failed && !outcome_.WorkingCopy.isEmpty()) saved_ = Snapshot();
    ShowOutcome();
    if (onDone_) onDone_();
}

// A failed or stopped run closes the window through the timer. Otherwise the document can be used
// even if it has errors: their number is shown in red, and the stop button becomes the close
// button.
void TFWordIntrp::ShowOutcome()
{
    if (outcome_.Failed) {
        timer1_->start();
        return;
    }
    for (QPushButton* b : {bPrint_, bPreview_, bEdit_, bPageSetup_}) b->setEnabled(true);
    bStop_->setText(T(WordIntrpText::Close));
    bStop_->setEnabled(true);
    QFont font = lStatus_->font();
    font.setBold(true);
    lStatus_->setFont(font);
    QPalette palette = lStatus_->palette();
    if (outcome_.Errors > 0) {
        palette.setColor(QPalette::WindowText, Qt::red);
        lStatus_->setText(T(WordIntrpText::Errors) + QString::number(outcome_.Errors));
    } else {
        lStatus_->setText(T(WordIntrpText::Formed));
    }
    lStatus_->setPalette(palette);
    if (bPrint_->isEnabled()) bPrint_->setFocus();
}

void TFWordIntrp::bStopClick()
{
    if (context_) {
        // During a run only a confirmed stop acts; the window then closes when the run ends.
        if (ShowMsgBox(T(WordIntrpText::AskStop), T(WordIntrpText::Caption), QStringLiteral("YN")) == 1) {
            // Disabling the button also silences Esc, since reject looks at it, so the question is
            // not put twice.
            bStop_->setEnabled(false);
            // Stop is a request; the window remains until RunWordInterpretation returns, and
            // closeAfterRun_ carries the decision over to that moment.
            context_->Stop();
            outcome_.Failed = true;
            closeAfterRun_ = true;
        }
        return;
    }
    done(QDialog::Rejected);
}

void TFWordIntrp::reject()
{
    // Esc and the system menu act as "Стоп".
    if (context_) {
        if (bStop_->isEnabled()) bStopClick();
        return;
    }
    done(QDialog::Rejected);
}

void TFWordIntrp::done(int result)
{
    // The run object lives on the stack of FormActivate and its callbacks use this window, so
    // closing is ignored until it has finished.
    if (context_) return;
    timer1_->stop();
    // The question about saving and the clean-up come before the dialog's result is set, while the
    // window is still there to be seen.
    FormClose();
    QDialog::done(result);
}

// Reads the whole working copy; a file that cannot be opened gives a null array, which FormClose
// takes as "nothing to compare with".
QByteArray TFWordIntrp::Snapshot() const
{
    QFile file(outcome_.WorkingCopy);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// Does its work once, whichever of done and the destructor comes first. A kept document that was
// changed since the run is asked about, and a temporary one is deleted without a question.
void TFWordIntrp::FormClose()
{
    if (closed_) return;
    closed_ = true;
    timer1_->stop();
    const QString copy = outcome_.WorkingCopy;
    if (!outcome_.WindowName.isEmpty() && !copy.isEmpty()) {
        // Only a document that outlives the window is worth asking about: one with a named output
        // file, or an existing document opened as such.
        const bool keep = !outputFile_.trimmed().isEmpty() || documentFile_;
        try {
            if (keep && !saved_.isNull() && QFileInfo::exists(copy)) {
                // The contents are compared, not the file times, so a document saved again without
                // a change in its bytes raises no question.
                const QByteArray now = Snapshot();
                if (now != saved_ &&
                    ShowMsgBox(T(WordIntrpText::AskSave), windowTitle(), QStringLiteral("YN")) != 1) {
                    // Not saved: the document goes back to what the run left.
                    QSaveFile back(copy);
                    // QSaveFile replaces the document on commit alone; if the old content cannot
                    // be written in full, the file stays as it is.
                    if (back.open(QIODevice::WriteOnly) && back.write(saved_) == saved_.size()) back.commit();
                }
            }
        } catch (...) {
        }
        outcome_.WindowName.clear();
    }
    // A temporary copy goes with its folder; a named output file or a document stays.
    if (outputFile_.trimmed().isEmpty() && !documentFile_) {
        if (!copy.isEmpty()) QFile::remove(copy);
        if (outcome_.Folder) outcome_.Folder->remove();
    }
    // QTemporaryDir removes its directory when destroyed, so a folder that MakePdf made for the
    // preview of a kept document goes here too.
    outcome_.Folder.reset();
}

void TFWordIntrp::CheckDocument() const
{
    const QString& copy = outcome_.WorkingCopy;
    if (copy.isEmpty() || !QFileInfo::exists(copy)) throw Exception(WordRunMsg(WordRunText::NoDocument) + copy);
    // A copy damaged since the run is told as the .docx back end reads it.
    TDocxDocument().Open(copy);
}

// Checks the working copy and converts it into "preview.pdf". The folder of the run is used if it
// is valid; otherwise a new one is made and held in outcome_, so the PDF stays readable until
// FormClose.
QString TFWordIntrp::MakePdf()
{
    CheckDocument();
    const QString copy = outcome_.WorkingCopy;
    QString folder = outcome_.Folder && outcome_.Folder->isValid() ? outcome_.Folder->path() : QString();
    if (folder.isEmpty()) {
        outcome_.Folder = std::make_unique<QTemporaryDir>();
        if (!outcome_.Folder->isValid()) throw Exception(WordRunMsg(WordRunText::CopyFailed));
        folder = outcome_.Folder->path();
    }
    // Converted anew each time: an edited and saved document is previewed and printed as saved.
    return TOfficeConverter().ToPdf(copy, QDir(folder).filePath(QStringLiteral("preview.pdf")));
}

void TFWordIntrp::bPreviewClick()
{
    try {
        QString pdf;
        {
            // The inner block ends the wait cursor before the preview opens, which would otherwise
            // show under it.
            TWaitCursor wait;
            pdf = MakePdf();
        }
        TWordPdfPreview preview(pdf, caption_.isEmpty() ? QFileInfo(templateFile_).fileName() : caption_, this);
        preview.exec();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TFWordIntrp::bEditClick()
{
    try {
        CheckDocument();
        const QString copy = outcome_.WorkingCopy;
        const TDesktop& desktop = Desktop();
        // The conditions are tried from left to right: the document is handed over only after a
        // program for it was found. A missing entry, no program and a refused opening all end in
        // the same message.
        if (!desktop.HasDocxProgram || !desktop.HasDocxProgram() || !desktop.OpenDocument ||
            !desktop.OpenDocument(copy))
            throw Exception(OfficeMessage(OfficeText::NoProgram));
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TFWordIntrp::bPrintClick()
{
    try {
        // The document is converted first: without the converter no dialog is shown.
        QString pdf;
        {
            TWaitCursor wait;
            pdf = MakePdf();
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(caption_.isEmpty() ? QFileInfo(templateFile_).fileName() : caption_);
        printer.setCopyCount(std::max(copies_, 1));
        // Printed to a file, the document lands where the reports' PDFs do; a printer of the
        // system stays the dialog's first choice.
        static const QRegularExpression wordSuffix(QStringLiteral("\\.(docx?|dotx?|odt|rtf)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
        printer.setOutputFileName(
            DocumentsFile(QString(printer.docName()).remove(wordSuffix), QStringLiteral("document"), QStringLiteral("pdf")));
        // A file name ending in .pdf switches a QPrinter to PDF output, so the native format is
        // put back after the name is set. Without a default printer the format is left as the name
        // made it.
        if (!QPrinterInfo::defaultPrinter().isNull()) printer.setOutputFormat(QPrinter::NativeFormat);
        const TDesktop& desktop = Desktop();
        if (!desktop.PrintDialog || !desktop.PrintDialog(printer, this)) return;
        // The count is taken from the printer, not from copies_, because the user may have changed
        // it in the dialog.
        PrintPdfPages(pdf, printer, printer.copyCount());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    activateWindow();
}

// Prints a file for the interpreter, which gets this method as its PrintSink. No dialog is shown
// and exceptions are not caught here, so a failure goes back to the run.
void TFWordIntrp::PrintSaved(const QString& file, int copies)
{
    // The suffix is added to the full name, "act.docx" giving "act.docx.pdf", so the PDF cannot
    // take the place of the document.
    const QString pdf = TOfficeConverter().ToPdf(file, file + QStringLiteral(".pdf"));
    // A guard object, made before the printing starts, deletes the PDF on leaving the method, also
    // when PrintPdfPages throws.
    struct TRemove {
        QString path;
        ~TRemove() { QFile::remove(path); }
    } remove{pdf};
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(caption_.isEmpty() ? QFileInfo(templateFile_).fileName() : caption_);
    if (const auto& choose = Desktop().DefaultPrinter) choose(printer);
    PrintPdfPages(pdf, printer, copies);
}

// ---------------------------------------------------------------------------------------------
// The seam

void InstallWordIntrp()
{
    // Registers the window as what carries out a template run. The call is synchronous, so the
    // pointers taken from the run need to hold only until exec returns.
    WordTemplateSeam().Run = [](const TWordTemplateRun& run) {
        // The series runs over the window's own marks when they are given, so printed rows are
        // unmarked there; otherwise over a copy of the documents.
        QStringList marked = run.documents;
        // The window gets a pointer to this list, so the local copy has to stay in scope until
        // exec is over. An empty list is passed on as null below.
        QStringList* series = run.markedRows && !run.markedRows->isEmpty() ? run.markedRows : &marked;
        TFWordIntrp window(run.copies, run.array, run.evaluator, run.ownIds, run.formName, run.templateFile,
                           run.outputFile, run.documentFile, run.aliasNames, run.printAll,
                           series->isEmpty() ? nullptr : series, run.placeIds, run.onDocument, run.printNow,
                           run.params, run.onDone, run.attachFirst, QApplication::activeWindow());
        // A window that cannot start has told why; nothing was formed.
        if (window.CannotStart()) return false;
        // True says that the window was opened, not that a document was formed: the result of exec
        // is not looked at, so a stopped or failed run answers true as well.
        window.exec();
        return true;
    };
}
