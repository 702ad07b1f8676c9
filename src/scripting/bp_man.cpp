#include "scripting/bp_man.h"

TBPMan& BPMan()
{
    static TBPMan manager;
    return manager;
}
