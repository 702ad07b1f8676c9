#include "tables/xtable_hooks.h"

#include "common/seam.h"

bool XTableHooks::OfferCreate(TXTable&, const EDatabaseError&) { return false; }

bool XTableHooks::ResolveDifferences(TXTable&, const QStringList&) { return false; }

bool XTableHooks::CreateMissingIndexes(TXTable&) { return false; }

void XTableHooks::InstallErrorHandlers(TXTable&) {}

namespace {
XTableHooks g_default;
TSeam<XTableHooks> g_hooks(g_default);
}  // namespace

XTableHooks& GetXTableHooks() { return g_hooks.Get(); }

XTableHooks* SetXTableHooks(XTableHooks* hooks) { return g_hooks.Set(hooks); }
