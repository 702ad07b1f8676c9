#pragma once
// The standard register of common places as the builders of arrays share it: built once and
// kept until the list of base places or MASOB.DAT changes.

#include "tableforms/m_bases.h"

#include <memory>

// The register for the installed list of base places. It is built again when another list is
// installed, when the list wrote to its store, or when the store's file changed on disk.
// Callers read it and copy its places; they never change it.
std::shared_ptr<TMasObRee> StandardRegister();
// Drops the kept register; the next call builds it again.
void DropStandardRegister();
