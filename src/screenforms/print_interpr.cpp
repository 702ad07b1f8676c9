/*
 * Passes a print job to an engine fixed at construction: the installed factory's, or the printed
 * forms' own when none is installed. Changing the factory later leaves existing objects untouched.
 * Print needs a successful Load first.
 */
#include "screenforms/print_interpr.h"

#include "screenforms/print_form_interpr.h"

namespace {

TPrintInterprFactory& Factory()
{
    static TPrintInterprFactory factory;
    return factory;
}

}  // namespace

TPrintInterprFactory SetPrintInterprFactory(TPrintInterprFactory factory)
{
    TPrintInterprFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

TPrintInterpr::TPrintInterpr(TMasOb* array, bool reserved, bool wordOnly)
{
    if (Factory()) engine_ = Factory()(array, reserved, wordOnly);
    else engine_ = std::make_unique<TPrintFormInterpr>(array, reserved, wordOnly);
}

TPrintInterpr::~TPrintInterpr() = default;

bool TPrintInterpr::Load(const QString& alias, const QString& text)
{
    // A factory may return null: loaded_ then stays false, and Print answers 2 before it touches
    // engine_.
    loaded_ = engine_ && engine_->Load(alias, text);
    return loaded_;
}

int TPrintInterpr::Print(int mode, bool printAll, const QStringList& documents, bool printNow)
{
    if (!loaded_) return 2;
    // Copied on each Print, so values set after Load still count.
    engine_->copies = copies;
    engine_->onDocument = onDocument;
    engine_->onDone = onDone;
    engine_->markedRows = markedRows;
    return engine_->Print(mode, printAll, documents, printNow);
}
