#pragma once
// One run of the Word-template interpreter: a copy of a .docx template in the run's private
// folder is filled for one document of the system (or for each document of a series and
// printed): document formulas, form fields with formula and picture items, and tables that
// repeat their detail row per record with row numbers, column sums and totals. The window
// that shows the run hands over its inputs in one struct, takes the status texts through a
// callback and prints through a sink, so the run works without a window.

#include "screenforms/doc_data_function.h"
#include "tableforms/prt_masob.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class Blob;
class TDocxDocument;
class TDocxFormField;
class TDocxTable;
class TPrtItogList;
class TEvaluate;
class TEvIdConst;
class TEvIdsBF;
class TMasOb;
namespace WordCtl {
class TWordTableItem;
}

// What a run is given.
struct TWordIntrpInputs {
    // The template: a bare name of a file in the templates folder (cfg_p_st); in document-file
    // mode the existing document itself, which is only opened (and printed in a print mode).
    QString TemplateFile;
    // When not blank, the filled document is this file instead of one in the private folder.
    QString OutputFile;
    bool DocumentFile = false;
    // Every document of a series is filled, printed and closed in turn.
    bool PrintAll = false;
    // The one document is filled, saved, printed and closed.
    bool PrintNow = false;
    // The marked rows of the table form the print started from (its TInsList), by their key
    // texts in the key field; a printed row leaves the list, one not found stays.
    QStringList* MarkedRows = nullptr;
    QString MarkedKeyField;
    int Copies = 1;

    TMasOb* Array = nullptr;
    TEvaluate* Evaluator = nullptr;
    // The caller's set of the row constant and the template parameters; table formulas add
    // their sums to it.
    TEvIdsBF* OwnIds = nullptr;
    // The set made from the array, owned by the evaluator; renewed for every document of a
    // series (the run keeps this pointer current).
    TEvIdsBF* PlaceIds = nullptr;
    // "СТРОКА"/"СТРОК" in OwnIds; made there by the run when not given.
    TEvIdConst* RowConst = nullptr;
    // Places of a print data array are also named with its table alias in front.
    bool AliasNames = false;
    // The templates folder; unset, the configuration parameter cfg_p_st is read (absent:
    // the current folder).
    std::optional<QString> TemplatesFolder;

    // Called with the array before each document of a series is filled.
    std::function<void(TMasOb& array)> OnDocument;
    // The window's status line.
    std::function<void(const QString& text)> OnStatus;
    // Lets the application process its pending events (the window's stop button).
    std::function<void()> ProcessEvents;
    // Prints a saved document with that many copies.
    std::function<void(const QString& file, int copies)> PrintSink;
};

// What a run leaves for the window.
struct TWordIntrpOutcome {
    // The run ended with an error or a stop, or a print mode was used: the window closes.
    bool Failed = false;
    // Formula and table-function errors met.
    int Errors = 0;
    // The filled document; blank until a document was opened.
    QString WorkingCopy;
    // Not blank while a filled document is there for preview, editing and printing.
    QString WindowName;
    // Documents of a print mode that failed or were stopped and were not printed: the key
    // text of a marked row, or "запись " and the record's number.
    QStringList NotPrinted;
    int PrintedCount = 0;
    // The run's private folder, kept as long as the window shows the document.
    std::unique_ptr<QTemporaryDir> Folder;

    // "Не напечатаны документы:" with the list; empty when every document was printed.
    QString NotPrintedText() const;
};

// The context of one run; it starts no thread: the run goes on the caller's thread and lets
// events run between its steps.
class TWIntrpThread {
public:
    TWIntrpThread(TWordIntrpInputs& inputs, TWordIntrpOutcome& outcome);
    virtual ~TWIntrpThread();
    TWIntrpThread(const TWIntrpThread&) = delete;
    TWIntrpThread& operator=(const TWIntrpThread&) = delete;

    virtual void Run();
    // Asked by the window's stop button: the run ends at its next check point.
    void Stop() { stop_ = 1; }
    bool Stopped() const { return stop_ != 0; }
    // Makes the document back end ready; an error is shown, the run marked failed and stopped.
    void StartWord();
    // One step on the data of the table being filled: 5 first, 6 next, 7 end reached
    // (non-zero at the end), 8 load the current record.
    qintptr StepDetail(int code, TMasOb* array, void* extra);

    TWordIntrpInputs& Inputs() { return in_; }
    TWordIntrpOutcome& Outcome() { return out_; }

private:
    struct TTable;
    friend struct TTable;

    bool ChooseDocument(int& index, bool& first);
    void RenewPlaceIds();
    void FillDocument();
    QString TemplatePath() const;
    QString MakeWorkingCopy(const QString& source);
    void BindDataFunction();
    void DocumentFormulas(TDocxDocument& doc);
    void Fields(TDocxDocument& doc);
    // Expands the pending table at the first field after its item; the number of fields
    // left in the document from that field to the table's end.
    size_t ExpandTable(TDocxDocument& doc, TDocxFormField& first, const WordCtl::TWordTableItem& item,
                       QStringList& pairs);
    size_t FillRow(std::vector<TDocxFormField>& fields, TPrtItogList& columns);
    void InsertPicture(TDocxFormField& field, const Blob& data);
    void SetRow(int row);
    void CleanUpDocument();
    bool PrintDocument();
    void Status(const QString& text);
    void LetEventsRun();
    void CheckStop();
    QString DocumentName(int index) const;

    TWordIntrpInputs& in_;
    TWordIntrpOutcome& out_;
    int stop_ = 0;
    TTovsList detailArrays_;
    std::unique_ptr<TDocDataFunction> dataFunction_;
    bool functionDeclined_ = false;
    std::unique_ptr<TTable> table_;
    bool notFirst_ = false;
    bool byMarks_ = false;
    bool documentFailed_ = false;
};

// Runs one interpretation: the run, its error shown and the window marked failed, and in the
// print modes the window marked failed so that it closes.
void RunWordInterpretation(TWIntrpThread& run);
