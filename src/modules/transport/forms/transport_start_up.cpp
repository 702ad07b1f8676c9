/*
 * Connects the main window's two transport commands to the run window and the stages' table form,
 * and registers the component behind that table form.
 */
#include "modules/transport/forms/transport_start_up.h"

#include "fixedassets/oc_dispatch.h"
#include "modules/transport/forms/transport_run_form.h"
#include "modules/transport/forms/transport_stages_com.h"

void InstallTransport()
{
    SetOCTarget(TOCTarget::DataTransport, [](const TOCTargetArgs&) {
        ShowTransportRun();
        return true;
    });
    RegisterTransportTfCom();
    SetOCTarget(TOCTarget::TransportStages, [](const TOCTargetArgs&) {
        ShowTransportStages();
        return true;
    });
}
