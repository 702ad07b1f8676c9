#include "platform/print/print_device.h"

#include "platform/print/print_messages.h"

namespace {

TPrintDeviceFactory& Factory()
{
    static TPrintDeviceFactory factory;
    return factory;
}

}  // namespace

bool TPrintDevice::BeginDoc(QString& error)
{
    if (printing_) Abort();
    page_.Clear();
    pagesDone_ = 0;
    if (!Open(error)) return false;
    printing_ = true;
    return true;
}

bool TPrintDevice::Flush(QString& error)
{
    const bool ok = Emit(page_, error);
    page_.Clear();
    if (ok) ++pagesDone_;
    return ok;
}

bool TPrintDevice::NewPage(QString& error)
{
    if (!printing_) return false;
    if (Flush(error)) return true;
    Abort();
    return false;
}

bool TPrintDevice::EndDoc(QString& error)
{
    if (!printing_) return false;
    if (!Flush(error)) {
        Abort();
        return false;
    }
    printing_ = false;
    return Close(error);
}

void TPrintDevice::Abort()
{
    if (!printing_) return;
    printing_ = false;
    page_.Clear();
    Cancel();
}

void SetPrintDeviceFactory(TPrintDeviceFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TPrintDevice> CreatePrintDevice(const TPrinter& printer, QString& error)
{
    if (!Factory()) {
        error = QString::fromUtf16(PrintText::NoPrinter);
        return nullptr;
    }
    auto device = Factory()(printer, error);
    if (!device && error.isEmpty()) error = QString::fromUtf16(PrintText::NoPrinter);
    return device;
}
