#pragma once
// The document data function: the function a document's table type names on its page
// "Шаблоны документов", which registers the document's print data arrays and steps through
// them on request. Whoever prints a document binds it first and finishes it last.

#include "tableforms/field_actions.h"

#include <QString>
#include <QtGlobal>

class TMasOb;
class TTovsList;

// The function's one signature: the environment record, the request code, an array (the
// document's, or a print data array) and the request's argument.
using TDocDataProc = qintptr (*)(const TFieldActionEnv* env, int request, TMasOb* array, void* argument);

// Request codes of a document data function.
enum TDocDataRequest : int {
    ddrServes = 0,      // whether it serves the document: non-zero keeps it bound
    ddrRelease = 1,     // printing is over: release the print data arrays of the list
    ddrRegister = 2,    // register the document's print data arrays in the list
    ddrBuild = 3,       // build the places of one print data array
    ddrOpen = 4,        // open one print data array
    ddrFirst = 5,       // move the print data array to its first row
    ddrNext = 6,        // to its next row
    ddrEof = 7,         // non-zero when past its last row
    ddrLoad = 8,        // load its current row into its places
};

class TPrtMasob;

// The whole answer of a print provider's document data function: the requests every provider
// answers alike (PrintArrayCommonRequest), 0 serving every document, 1 releasing the list's
// arrays, 2 registering the document's arrays by `registerArrays` and 4 opening one by
// `openArray`; 0 for any other request.
qintptr AnswerPrintArrayRequest(int request, TMasOb* array, void* argument,
                                void (*registerArrays)(TMasOb& document, TTovsList& list),
                                void (*openArray)(TMasOb& document, TPrtMasob& item));

class TDocDataFunction {
public:
    TDocDataFunction() = default;
    ~TDocDataFunction();
    TDocDataFunction(const TDocDataFunction&) = delete;
    TDocDataFunction& operator=(const TDocDataFunction&) = delete;

    // Binds the function of the table type of the table the document's array is bound to:
    // request 0, then (when it answers non-zero) request 2 with `list`. False when nothing
    // is bound: no table, no type, no function name, or the function declines. A module
    // that does not load or a function it lacks raises its message; so does the function.
    bool Bind(TMasOb& document, TTovsList& list);
    // The same for a document array bound to no table yet (a form being designed): the
    // function of the named table type.
    bool BindType(const QString& typeName, TMasOb& document, TTovsList& list);
    bool Bound() const { return proc_ != nullptr; }
    // One request (0 to 8) to the bound function; codes 4 and 3 take a print data array as
    // the argument, 5 to 8 take it as the array. A function that raises is finished
    // (request 1) before the error passes on.
    qintptr Request(int code, TMasOb* array, void* argument);
    // Request 1 with the list, once; nothing when nothing is bound.
    void Finish();

private:
    qintptr Call(int code, TMasOb* array, void* argument);

    TDocDataProc proc_ = nullptr;
    TMasOb* document_ = nullptr;
    TTovsList* list_ = nullptr;
    bool finished_ = false;
};
