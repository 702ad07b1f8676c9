#pragma once
// A query's SQL with its macro parameters filled by position, over the little of a query
// description that the fixed-asset units need.

#include <QString>
#include <QStringList>

// What the query description gives: the count of its plain macro parameters and its SQL
// with given values put in their places.
class TOCMacroQuery {
public:
    virtual ~TOCMacroQuery() = default;
    virtual int PlainMacroCount() const = 0;
    virtual QString SubstitutedSql(const QStringList& values) const = 0;
};

// Value i of the list, or a single blank where the list is shorter; at most 128 values.
QString FillQueryMacros(const TOCMacroQuery& query, const QStringList& values);
