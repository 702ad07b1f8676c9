/*
 * Gives the translator table access to described queries through an interface, so that its side
 * need not know the query classes. TComQueries makes a TComQuery for a store and alias; this loads
 * the description and creates the data set at once, and then answers questions about parameters
 * from the description and sets run values on the data set.
 */
#include "queries/tab_tran_queries.h"

#include "common/mvalue_variant.h"
#include "commondb/field_ids.h"
#include "commondb/tab_tran.h"
#include "platform/db/db_dataset.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_info.h"

namespace {

// One described query of a store, made ready for a user function of the SQL kind.
class TComQuery final : public TTabTranQuery {
public:
    TComQuery(const QString& store, const QString& alias)
    {
        com_.SetPath(store);
        com_.SetQueryAlias(alias);
        if (!com_.QueryInfo()) com_.LoadQueryInfo();
        rows_ = com_.CreateDataSet();
    }
    int ParamCount() const override { return com_.QueryInfo()->Params.CountPlain(); }
    bool FindParam(const QString& name, TValueType& type) const override
    {
        const TQueryParam* p = Find(name);
        // A negative type code is read as 7. The type is left untouched when the parameter is not
        // found.
        if (p) type = TblFieldTypeToValueType(quint8(p->TypeCode < 0 ? 7 : p->TypeCode), false);
        return p != nullptr;
    }
    void SetParamDefault(const QString& name, const QString& text) override
    {
        // This changes the description's value, while SetParamValue writes to the data set's own
        // parameter; unknown names are ignored in both.
        if (TQueryParam* p = Find(name)) p->Value = text;
    }
    TDBDataSet& DataSet() override { return *rows_; }
    void SetParamValue(const QString& name, const TMValue& value) override
    {
        auto* query = dynamic_cast<TQuery*>(rows_.get());
        if (!query) return;
        if (TParam* param = query->Params().FindParam(name)) param->SetAsVariant(MValueToVariant(value));
    }
    bool AskParams() override { return AskQueryParams(com_, *rows_); }

private:
    TQueryParam* Find(const QString& name) const
    {
        TQueryParam* p = com_.QueryInfo()->Params.Find(name);
        // A parameter marked deleted counts as missing.
        return p && !p->Deleted ? p : nullptr;
    }

    TQueryCom com_;
    std::unique_ptr<TDBDataSet> rows_;
};

class TComQueries final : public TTabTranQueries {
public:
    std::unique_ptr<TTabTranQuery> Load(const QString& store, const QString& alias) override
    {
        return std::make_unique<TComQuery>(store, alias);
    }
};

}  // namespace

void InstallTabTranQueries()
{
    // Static, because the seam keeps a pointer to it after this call returns.
    static TComQueries queries;
    TabTranQueriesSeam().Set(&queries);
}
