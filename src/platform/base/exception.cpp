/*
 * Throws to unwind the callers up to whichever handler takes EAbort.
 */
#include "platform/base/exception.h"

void Abort() { throw EAbort(); }
