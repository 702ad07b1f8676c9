#include "configdb/config_lookups.h"

TConfigLookups& ConfigLookups()
{
    static TConfigLookups lookups;
    return lookups;
}
