#include "commondb/lookup_tables.h"

#include "platform/base/exception.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <memory>

namespace {
constexpr int kNoDescription = 10011;
}

TLookupTable::TLookupTable(const QString& alias, bool noRaise, bool onlyIfDescribed)
{
    TTblMan* man = GetTblMan();
    if (!man->FindItem(alias)) {
        // Said once, by the scope: the manager would box the same text before returning null.
        if (!noRaise) throw EXTableError(alias, alias, kNoDescription);
        if (!onlyIfDescribed) Table = man->GetLookupTable(alias);
        return;
    }
    Table = man->GetLookupTable(alias);
    // The manager has shown why it cannot lend the table.
    if (!Table && !noRaise) throw EAbort();
}

TLookupTable::~TLookupTable()
{
    if (Table) GetTblMan()->ReleaseLookupTable(Table);
}

void TCheckTable::Check()
{
    auto table = std::make_unique<TXTable>();
    table->SetTblAlias(Alias);
    table->Open();
    if (CopyDescription) Description.Assign(table->TblInfo());
    table->Close();
}
