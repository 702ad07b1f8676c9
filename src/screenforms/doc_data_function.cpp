/*
 * Finds the data function named by a table type, binds it to a document and passes it numbered
 * requests until the release. Binding first releases whatever was bound before, then stores the
 * function once it has answered request 0 with non-zero. Requests are range-checked and end in the
 * release if the function raises; a flag keeps that release from being sent twice. The free
 * answering function is the provider's side of the same exchange and turns request codes into
 * calls of two given callbacks.
 */
#include "screenforms/doc_data_function.h"

#include "platform/os/add_in_modules.h"
#include "tableforms/prt_masob.h"
#include "tableforms/places_messages.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tt_man.h"
#include "tables/xtable.h"

namespace {

// The function of the type: the program's own first, then an add-in by its bare name.
TDocDataProc ResolveDataFunction(const QString& module, const QString& function)
{
    try {
        return reinterpret_cast<TDocDataProc>(ResolveFunction(module.trimmed(), function.trimmed()));
    } catch (const EModuleError& e) {
        if (e.ErrorKind() == EModuleError::FunctionMissing)
            throw Exception(PlaceMessage(PlaceText::NoFunction) + function.trimmed());
        throw Exception(PlaceMessage(PlaceText::NoModule) + module.trimmed());
    }
}

}  // namespace

qintptr AnswerPrintArrayRequest(int request, TMasOb* array, void* argument,
                                void (*registerArrays)(TMasOb& document, TTovsList& list),
                                void (*openArray)(TMasOb& document, TPrtMasob& item))
{
    qintptr answer = 0;
    if (PrintArrayCommonRequest(request, array, argument, answer)) return answer;
    switch (request) {
    case ddrServes: return 1;
    case ddrRelease:
        if (argument) ReleasePrintArrays(*static_cast<TTovsList*>(argument));
        return 1;
    case ddrRegister:
        if (array && argument) registerArrays(*array, *static_cast<TTovsList*>(argument));
        return 1;
    case ddrOpen:
        if (array && argument) openArray(*array, *static_cast<TPrtMasob*>(argument));
        return 1;
    default: return 0;
    }
}

TDocDataFunction::~TDocDataFunction()
{
    try {
        Finish();
    } catch (...) {
        // The arrays are the function's; a failure while it releases them ends here.
    }
}

bool TDocDataFunction::Bind(TMasOb& document, TTovsList& list)
{
    Finish();
    proc_ = nullptr;
    finished_ = false;
    auto* table = dynamic_cast<TXTable*>(document.GetDataSet());
    if (!table) return false;
    return BindType(table->TblInfo().TableType, document, list);
}

bool TDocDataFunction::BindType(const QString& tableType, TMasOb& document, TTovsList& list)
{
    Finish();
    proc_ = nullptr;
    finished_ = false;
    const QString typeName = tableType.trimmed();
    if (typeName.isEmpty()) return false;
    TTTypeItem* type = GetTTypeMan()->FindType(typeName);
    if (!type || type->Info.Function.trimmed().isEmpty()) return false;
    TDocDataProc proc = ResolveDataFunction(type->Info.Module, type->Info.Function);
    if (!proc) return false;
    const TFieldActionEnv env = InitFieldActionEnv();
    // proc_ is still null here, so Request would answer 0 without asking; the function is
    // therefore called directly.
    if (proc(&env, ddrServes, &document, nullptr) == 0) return false;
    proc_ = proc;
    document_ = &document;
    list_ = &list;
    // The fields are set before this call: if registration raises, Request can still send the
    // release with this document and list.
    Request(ddrRegister, &document, &list);
    return true;
}

qintptr TDocDataFunction::Call(int code, TMasOb* array, void* argument)
{
    const TFieldActionEnv env = InitFieldActionEnv();
    return proc_(&env, code, array, argument);
}

qintptr TDocDataFunction::Request(int code, TMasOb* array, void* argument)
{
    // The range test comes first, so a code such as 9 raises even when nothing is bound.
    if (code < ddrServes || code > ddrLoad)
        throw Exception(PlaceMessage(PlaceText::BadDataRequest) + QString::number(code));
    if (!proc_ || finished_) return 0;
    if (code == ddrRelease) {
        Finish();
        return 0;
    }
    try {
        return Call(code, array, argument);
    } catch (...) {
        // A second failure during the release is dropped, so the caller receives the first one.
        try {
            Finish();
        } catch (...) {
        }
        throw;
    }
}

void TDocDataFunction::Finish()
{
    if (!proc_ || finished_) return;
    // Set before the call, so a release that raises is not sent again by the destructor.
    finished_ = true;
    Call(ddrRelease, document_, list_);
}
