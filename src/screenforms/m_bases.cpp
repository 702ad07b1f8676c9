/*
 * Holds one shared seam over the store of places. Callers of GetMBases get the do-nothing fallback
 * until SetMBases installs another, so they need no null check on the store itself.
 */
#include "screenforms/m_bases.h"

#include "common/seam.h"

TMBase* TMBases::FindBase(const QString&) { return nullptr; }
TMesto* TMBases::LoadStoredMesto(const QString&) { return nullptr; }
TMGroup* TMBases::LoadStoredGroup(const QString&) { return nullptr; }
void TMBases::DeleteStoredMesto(const QString&) {}
void TMBases::SaveStoredMesto(const TMesto&) {}
void TMBases::SaveStoredGroup(const TMGroup&) {}

namespace {

TSeam<TMBases>& Bases()
{
    static TMBases fallback;
    static TSeam<TMBases> seam(fallback);
    return seam;
}

}  // namespace

TMBases& GetMBases() { return Bases().Get(); }
TMBases* SetMBases(TMBases* bases) { return Bases().Set(bases); }
