/*
 * Counts the description's plain macro parameters, cuts or pads the caller's values to exactly
 * that count and substitutes them into the SQL; the limit is checked before a value is copied.
 */
#include "fixedassets/oc_query_macros.h"

#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"

QString FillQueryMacros(const TQueryInfo& query, const QStringList& values)
{
    const int n = query.MacroParams.CountPlain();
    if (n > kMaxMacroValues)
        throw EQueryComError(QueryMsg::Text(QueryMsg::TooManyMacroParams).arg(query.ReferenceAlias()).arg(kMaxMacroValues));
    QStringList filled;
    filled.reserve(n);
    for (int i = 0; i < n; ++i) filled << (i < values.size() ? values[i] : QStringLiteral(" "));
    return SubstituteMacroParams(query.SQL, filled, n);
}
