#pragma once
// The print-form interpreter over an array of places, as the callers that print a document use
// it (the choice of one printed form of a table form is print_forms_list.h). The engine that
// loads and prints is the printed forms' own (print_form_interpr.h); a test may install another.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMasOb;

// Called with the array before each document of a series that a Word template fills.
using TPrintDocumentEvent = std::function<void(TMasOb* array)>;
// Called after a Word template's run.
using TPrintDoneEvent = std::function<void()>;

// What the printed forms do for one interpreter: load a printed form or Word template by its
// alias (false when it cannot), then print it once. Print answers 1 when something reached
// the preview, the printer or Word, 2 otherwise (cancelled or failed).
class TPrintInterprEngine {
public:
    virtual ~TPrintInterprEngine() = default;
    virtual bool Load(const QString& alias, const QString& text) = 0;
    virtual int Print(int mode, bool printAll, const QStringList& documents, bool printNow) = 0;

    // What the caller sets before Print; they reach only the Word-template interpreter.
    int copies = 1;
    TPrintDocumentEvent onDocument;
    TPrintDoneEvent onDone;
    // The marked rows of the window the series came from (not owned): a printed document's row
    // leaves them. Null: the series is a copy of the documents given.
    QStringList* markedRows = nullptr;
};
using TPrintInterprFactory =
    std::function<std::unique_ptr<TPrintInterprEngine>(TMasOb* array, bool reserved, bool wordOnly)>;
// Installs the maker of engines (an empty one puts the printed forms' own back); returns the
// one it replaces.
TPrintInterprFactory SetPrintInterprFactory(TPrintInterprFactory factory);

class TPrintInterpr {
public:
    // `reserved` is the designer's test print; `wordOnly` lets only Word templates print.
    TPrintInterpr(TMasOb* array, bool reserved, bool wordOnly);
    ~TPrintInterpr();
    TPrintInterpr(const TPrintInterpr&) = delete;
    TPrintInterpr& operator=(const TPrintInterpr&) = delete;

    // False when the form cannot be loaded; the reason has been shown.
    bool Load(const QString& alias, const QString& text);
    // Mode 1 shows the preview, any other prints at once; the three further values reach
    // only a Word template. 1 when done, 2 when cancelled, failed or nothing was loaded.
    int Print(int mode, bool printAll = false, const QStringList& documents = {}, bool printNow = false);
    TPrintInterprEngine* Engine() const { return engine_.get(); }

    int copies = 1;
    TPrintDocumentEvent onDocument;
    TPrintDoneEvent onDone;
    QStringList* markedRows = nullptr;

private:
    std::unique_ptr<TPrintInterprEngine> engine_;
    bool loaded_ = false;
};
