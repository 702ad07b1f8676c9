#include "common/extended_tables.h"

#include "common/common_messages.h"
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
TSeam<ExtendedTables> g_tables(g_none);

}  // namespace

ExtendedTables& GetExtendedTables() { return g_tables.Get(); }

ExtendedTables* SetExtendedTables(ExtendedTables* tables) { return g_tables.Set(tables); }

void RaiseNoFieldAlias(const QString& tableAlias, const QString& fieldAlias)
{
    throw Exception(CommonMessage(CommonText::TableLine).arg(tableAlias) +
                    CommonMessage(CommonText::NoFieldAlias).arg(fieldAlias));
}
