#pragma once
// TPrintFormInterpr: the print-form interpreter itself. It loads a stored printed form by
// alias over a document's common places, binds the document data function, and either lays
// the designed form out into pages for the preview or the printer, or hands a Word template
// to the Word-template interpreter (a seam that the Word work fills).

#include "screenforms/doc_data_function.h"
#include "screenforms/print_interpr.h"
#include "screenforms/prt_masob.h"
#include "screenforms/string_params.h"
#include "screenforms/wiz_printer.h"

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
    TEvIdsBF* placeIds = nullptr;
    TPrintDocumentEvent onDocument;
    bool printNow = false;
    TStringParams* params = nullptr;
    TPrintDoneEvent onDone;
    bool attachFirst = false;
};

// Where a Word template leaves the interpreter. Until the Word work fills them the version
// check passes and a Word template is refused as not available yet.
struct TWordTemplateSeam {
    // The installed Word's major version; 0 or less when no Word is registered.
    std::function<int()> InstalledWordVersion;
    // Runs the Word-template interpreter's window; true when the document reached Word.
    std::function<bool(const TWordTemplateRun& run)> Run;
    // The dialog "Заполнение параметров" over the parameters marked to be asked; false when
    // cancelled. Installed at start-up by the widgets library.
    std::function<bool(TAnyParams& params, const QString& caption)> AskParams;
};
TWordTemplateSeam& WordTemplateSeam();

class TPrintFormInterpr final : public TPrintInterprEngine {
public:
    TPrintFormInterpr(TMasOb* array, bool reserved, bool wordOnly);
    ~TPrintFormInterpr() override;
    TPrintFormInterpr(const TPrintFormInterpr&) = delete;
    TPrintFormInterpr& operator=(const TPrintFormInterpr&) = delete;

    bool Load(const QString& alias, const QString& text) override;
    int Print(int mode, bool printAll, const QStringList& documents, bool printNow) override;

    // Reads a designed form: binds the data function, the form element's page set-up and the
    // controls. False when it cannot; the reason has been shown.
    bool ReadForm(TFWStreamR& stream);
    bool ReadForm(QIODevice& device);
    bool ReadForm(const QByteArray& bytes);
    // Tells the bound data function that printing is over (request 1, once).
    void FinishDataFunction();
    // The page procedure (a TPageProc) of the preview and of the printing routine.
    static void PageProc(void* owner, TWizPrinter& settings, int& page, const TDisplayList** place);
    void MakePage(int& page, const TDisplayList** place);
    // The drawing of page n, appending page n when it is one beyond the last.
    TDisplayList& PageCanvas(int n);
    int PageCount() const { return int(pages_.size()); }

    const QString& Caption() const { return caption_; }
    const QString& TemplateFile() const { return templateFile_; }
    TWizPrinter& Printer() { return printer_; }
    TMasOb* Array() const { return array_; }
    TEvaluate& Evaluator() { return *evaluator_; }
    TEvIdsBF* OwnIds() const { return ownIds_; }
    TEvIdsBF* PlaceIds() const { return placeIds_; }
    TTovsList& PrintArrays() { return printArrays_; }
    const TStringParams& Params() const { return params_; }
    bool Printing() const { return printing_; }
    bool AliasNames() const { return aliasNames_; }

private:
    bool LoadItem(const QString& alias);
    int PrintWordTemplate(bool printAll, const QStringList& documents, bool printNow);
    void MakeRowConst();

    // One formed page: its drawing and whether it has been handed out.
    struct TPrtPage {
        std::unique_ptr<TDisplayList> list;
        bool complete = false;
        void SetComplete() { complete = true; }
    };

    std::vector<TPrtPage> pages_;
    // The number of pages dropped from the front to keep memory bounded (see MakePage).
    int firstPage_ = 1;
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
};
