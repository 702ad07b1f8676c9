#include "common/extended_tables.h"

#include "common/seam.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"

namespace {

class NoExtendedTables final : public ExtendedTables {
public:
    TField& FieldByAlias(TDataSet& table, const QString& alias) override
    {
        RaiseNoFieldAlias(table.Name, alias);
    }
    TDataSource* OwnerControlSource(TDataSet&) override { return nullptr; }
};

NoExtendedTables g_none;
// Constant-initialised, so the table layer's registration at start-up cannot be overwritten.
constinit TNoFieldAliasRaiser g_noFieldAlias = nullptr;
TSeam<ExtendedTables> g_tables(g_none);

}  // namespace

ExtendedTables& GetExtendedTables() { return g_tables.Get(); }

ExtendedTables* SetExtendedTables(ExtendedTables* tables) { return g_tables.Set(tables); }

void SetNoFieldAliasRaiser(TNoFieldAliasRaiser raiser) { g_noFieldAlias = raiser; }

void RaiseNoFieldAlias(const QString& tableAlias, const QString& fieldAlias)
{
    if (g_noFieldAlias) g_noFieldAlias(tableAlias, fieldAlias);
    // Only a program built without the table layer gets here.
    throw Exception(tableAlias + u'\n' + fieldAlias);
}
