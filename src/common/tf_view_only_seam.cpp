/*
 * Holds one function pointer for the whole program, so callers can request the operation without
 * depending on the module that supplies it.
 */
#include "common/tf_view_only_seam.h"

namespace {
TSetViewOnlyTf& Installed()
{
    // Created on first use, so registration works even during static initialisation.
    static TSetViewOnlyTf handler = nullptr;
    return handler;
}
}  // namespace

TSetViewOnlyTf ViewOnlyTfHandler() { return Installed(); }

TSetViewOnlyTf SetViewOnlyTfHandler(TSetViewOnlyTf handler)
{
    const TSetViewOnlyTf old = Installed();
    Installed() = handler;
    return old;
}

void CallSetViewOnlyTf(TTfCom& com, quint16 flags)
{
    if (TSetViewOnlyTf h = Installed()) h(com, flags);
}
