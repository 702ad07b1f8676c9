/*
 * Keeps the current progress panel in a seam whose default is a do-nothing panel, so callers need
 * no check.
 */
#include "fixedassets/oc_progress.h"

#include "common/seam.h"

namespace {

TSeam<TOCProgress>& ProgressSeam()
{
    static TOCProgress none;
    static TSeam<TOCProgress> seam(none);
    return seam;
}

}  // namespace

TOCProgress& OCProgress() { return ProgressSeam().Get(); }

TOCProgress* SetOCProgress(TOCProgress* progress) { return ProgressSeam().Set(progress); }
