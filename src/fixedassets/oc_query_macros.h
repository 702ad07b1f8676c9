#pragma once
// A query description's SQL with its plain macro parameters filled by position, as the
// fixed-asset units run their described queries.

#include <QString>
#include <QStringList>

class TQueryInfo;

// Value i of the list, or a single blank where the list is shorter, for each macro parameter
// of the description that a placeholder uses; a description with more than the value table
// holds is refused.
QString FillQueryMacros(const TQueryInfo& query, const QStringList& values);
