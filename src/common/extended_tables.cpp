#include "common/extended_tables.h"

#include "common/common_messages.h"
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
ExtendedTables* g_tables = &g_none;

}  // namespace

ExtendedTables& GetExtendedTables() { return *g_tables; }

ExtendedTables* SetExtendedTables(ExtendedTables* tables)
{
    ExtendedTables* old = g_tables == &g_none ? nullptr : g_tables;
    g_tables = tables ? tables : &g_none;
    return old;
}

void RaiseNoFieldAlias(const QString& tableAlias, const QString& fieldAlias)
{
    throw Exception(CommonMessage(CommonText::TableLine).arg(tableAlias) +
                    CommonMessage(CommonText::NoFieldAlias).arg(fieldAlias));
}
