#pragma once
// TPrintFormInterpr: the print-form interpreter itself. It loads a stored printed form by
// alias over a document's common places, binds the document data function, and either lays
// the designed form out into pages for the preview or the printer, or hands a Word template
// to the window of the Word-template interpreter (through a seam the widgets library fills).

#include "screenforms/doc_data_function.h"
#include "screenforms/print_controls.h"
#include "screenforms/print_interpr.h"
#include "tableforms/prt_masob.h"
#include "screenforms/string_params.h"
#include "screenforms/wiz_printer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDisplayList;
class TEvaluate;
class TEvIdsBF;
class TEvIdConst;
class TFWStreamR;
class TMasOb;

// What the Word-template interpreter's window is given, in its constructor's order.
struct TWordTemplateRun {
    int copies = 1;
    TMasOb* array = nullptr;
    TEvaluate* evaluator = nullptr;
    TEvIdsBF* ownIds = nullptr;
    QString formName;
    QString templateFile;
    QString outputFile;
    bool documentFile = false;
    bool aliasNames = false;
    bool printAll = false;
    QStringList documents;
    // The window's own marked rows the documents came from, when given: printed rows leave them.
    QStringList* markedRows = nullptr;
    TEvIdsBF* placeIds = nullptr;
    TPrintDocumentEvent onDocument;
    bool printNow = false;
    TStringParams* params = nullptr;
    TPrintDoneEvent onDone;
    bool attachFirst = false;
};

// Where a Word template leaves the interpreter; installed at start-up (without them the version
// check passes and a Word template is refused as not available).
struct TWordTemplateSeam {
    // The installed Word's major version; 0 or less when no Word is registered.
    std::function<int()> InstalledWordVersion;
    // Runs the window "Формирование документа"; false when the window cannot start.
    std::function<bool(const TWordTemplateRun& run)> Run;
    // The dialog "Заполнение параметров" over the parameters marked to be asked; false when
    // cancelled. Installed at start-up by the widgets library.
    std::function<bool(TAnyParams& params, const QString& caption)> AskParams;
};
TWordTemplateSeam& WordTemplateSeam();

class TPrintFormInterpr final : public TPrintInterprEngine, public TPrintPageHost {
public:
    TPrintFormInterpr(TMasOb* array, bool reserved, bool wordOnly);
    ~TPrintFormInterpr() override;
    TPrintFormInterpr(const TPrintFormInterpr&) = delete;
    TPrintFormInterpr& operator=(const TPrintFormInterpr&) = delete;

    bool Load(const QString& alias, const QString& text) override;
    int Print(int mode, bool printAll, const QStringList& documents, bool printNow) override;

    // Reads a designed form: binds the data function, the form element's page set-up and the
    // controls. False when the data function cannot be bound (the reason has been shown); a
    // damaged form raises, "Ошибка открытия шаблона!" for a control without a name, two of
    // one name or too many.
    bool ReadForm(TFWStreamR& stream);
    bool ReadForm(QIODevice& device);
    bool ReadForm(const QByteArray& bytes);
    // Tells the bound data function that printing is over (request 1, once).
    void FinishDataFunction();
    // The page procedure (a TPageProc) of the preview and of the printing routine: -1 and 0
    // start a pass (printer, screen), n >= 1 forms page n when needed and gives its drawing,
    // lowering n to the last page when the form ends before it.
    static void PageProc(void* owner, TWizPrinter& settings, int& page, const TDisplayList** place);
    void MakePage(int& page, const TDisplayList** place);
    // The next control to lay out on page n (n > 0), or the control at index -n (n <= 0).
    TPFICtl* NextControl(int n);
    // Moves every later control whose span does not overlap control i's by d pixels.
    void ShiftControls(int index, qint64 distance);
    // Puts the top-level controls into layout order.
    void SortControls();

    // The page host of the controls.
    TDisplayList* PageCanvas(int page) override;
    TWizPrinter& Printer() override { return printer_; }
    TEvaluate* Evaluator() override { return evaluator_.get(); }
    TEvIdsBF* Labels() override { return ownIds_; }
    TMasOb* Array() override { return array_; }
    bool Printing() const override { return printing_; }
    TPrintGridEnv* GridEnv() override;
    // A grid's source failed: the pass has ended and nothing more is formed.
    bool Stopped() const { return stopped_; }

    TPFICtls& Controls() { return controls_; }
    // The pages of the strip made so far in this pass, and whether page n is still held.
    int PageCount() const { return int(pages_.size()); }
    int KeptPages() const { return keptPages_; }
    // How many times pages were formed again from page 1 to reach a page no longer held.
    int Repasses() const { return repasses_; }

    // At most this many formed pages are held; an older one is formed again when asked.
    static constexpr int kKeptPages = 16;
    // A form of more controls than this is refused as damaged.
    static constexpr int kMaxControls = 10000;

    const QString& Caption() const { return caption_; }
    const QString& TemplateFile() const { return templateFile_; }
    TEvIdsBF* OwnIds() const { return ownIds_; }
    TEvIdsBF* PlaceIds() const { return placeIds_; }
    TTovsList& PrintArrays() { return printArrays_; }
    const TStringParams& Params() const { return params_; }
    bool AliasNames() const { return aliasNames_; }
    // The designer's test print names the arrays' places as its form says.
    void SetAliasNames(bool aliasNames) { aliasNames_ = aliasNames; }
    // A Word template given by its file rather than by a stored item (a designer's test).
    void SetWordTemplate(const QString& file, const QString& caption)
    {
        templateFile_ = file;
        caption_ = formName_ = caption;
    }

private:
    bool LoadItem(const QString& alias);
    int PrintWordTemplate(bool printAll, const QStringList& documents, bool printNow);
    void MakeRowConst();

    // One formed page: its drawing (null once dropped) and whether it has been handed out.
    struct TPrtPage {
        std::unique_ptr<TDisplayList> list;
        bool complete = false;
        void SetComplete() { complete = true; }
    };

    void ReadControls(TFWStreamR& stream);
    void CreateGroup(TFWStreamR& stream, TPFICtl* container, int depth);
    void PropsGroup(TFWStreamR& stream, int depth);
    void StartPass(bool printing);
    // Forms page n (at most one beyond the last); false when the form ended before it.
    bool FormPage(int n);
    void DropOldPages(int current);
    void LayOutHead(TPFICtl* head, int headIndex, int n);
    bool Draw(TPFICtl* ctl, bool first);
    // Pending shifts: a control's layout rectangle takes the shifts made since it was last
    // brought up to date only when it is looked at.
    void ResetShifts();
    void AddShift(int from, qint64 distance);
    void Materialize(int index);
    void MaterializeAll();
    qint64 PageHeight();

    std::vector<TPrtPage> pages_;
    int keptPages_ = 0;
    int dropCursor_ = 0;
    int repasses_ = 0;
    std::vector<qint64> shiftTree_;
    std::vector<qint64> applied_;
    qint64 maxFixedHeight_ = 0;
    std::vector<const TPFICtl*> failed_;
    bool stopped_ = false;
    TPrintGridEnv gridEnv_;
    QHash<QString, TPFICtl*> created_;
    int nextControl_ = 0;
    QString caption_;
    QString alias_;
    QString formName_;
    TMasOb* array_;
    TEvIdConst* rowConst_ = nullptr;
    bool printing_ = false;
    bool aliasNames_ = false;
    bool wordFlag_ = false;
    bool reserved_;
    bool wordOnly_;
    QString loadText_;
    QString templateFile_;
    qint32 wordVersion_ = -1;
    std::unique_ptr<TEvaluate> evaluator_;
    TEvIdsBF* ownIds_ = nullptr;
    TEvIdsBF* placeIds_ = nullptr;
    TWizPrinter printer_;
    TTovsList printArrays_;
    TDocDataFunction dataFunction_;
    TStringParams params_;
    TPFICtls controls_;
};
