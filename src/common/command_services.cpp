#include "common/command_services.h"

#include "common/seam.h"

namespace {

TSeam<TCommandServices>& Seam()
{
    static TCommandServices none;
    static TSeam<TCommandServices> seam(none);
    return seam;
}

}  // namespace

TCommandServices& CommandServices() { return Seam().Get(); }

TCommandServices* SetCommandServices(TCommandServices* services) { return Seam().Set(services); }
