#include "fixedassets/oc_query_macros.h"

#include <algorithm>

namespace {
constexpr int kMaxMacroValues = 128;
}

QString FillQueryMacros(const TOCMacroQuery& query, const QStringList& values)
{
    const int n = std::clamp(query.PlainMacroCount(), 0, kMaxMacroValues);
    QStringList filled;
    filled.reserve(n);
    for (int i = 0; i < n; ++i) filled << (i < values.size() ? values[i] : QStringLiteral(" "));
    return query.SubstitutedSql(filled);
}
