#include "screenforms/print_interpr.h"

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

TPrintInterpr::TPrintInterpr(TMasOb* array, int a, int b)
{
    if (Factory()) engine_ = Factory()(array, a, b);
}

TPrintInterpr::~TPrintInterpr() = default;

bool TPrintInterpr::Load(const QString& alias, const QString& text)
{
    loaded_ = engine_ && engine_->Load(alias, text);
    return loaded_;
}

int TPrintInterpr::Print(int mode, bool printAll, const QStringList* documents, bool printNow)
{
    return loaded_ ? engine_->Print(*this, mode, printAll, documents, printNow) : 2;
}
