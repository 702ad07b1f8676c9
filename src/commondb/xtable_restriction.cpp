/*
 * Routes the restriction seam to the table's own ApplyRestriction through one stateless adapter.
 */
#include "commondb/xtable_restriction.h"

#include "commondb/key_ranges.h"
#include "tables/xtable.h"

namespace {

class TXTableRestriction final : public TRestrictionService {
public:
    void ApplyRestriction(TXTable& table) override { table.ApplyRestriction(nullptr); }
};

}  // namespace

void InstallXTableRestriction()
{
    // Static, so the address handed over outlives this call.
    static TXTableRestriction restriction;
    SetRestrictionService(&restriction);
}
