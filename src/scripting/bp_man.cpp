#include "scripting/bp_man.h"

#include "scripting/bp_prg.h"
#include "scripting/bp_stop_return.h"

TBPMan& BPMan()
{
    static TBPMan manager;
    // The language core registers itself once, through the manager it fills.
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterMClass();
        RegisterStopAndReturn();
    }
    return manager;
}
