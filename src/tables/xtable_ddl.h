#pragma once
// The SQL of index DDL per server kind, as the extended table sends it (xtable_ddl.cpp).
// Names come from the description and the server's catalogue; each is checked to be an
// identifier before it goes into a statement.

#include <QString>
#include <QStringList>

class TTblIndex;
class TTblInfo;

// The first index description marked primary, null when there is none; it is made first.
TTblIndex* FirstPrimary(const TTblInfo& info);
// The key list of the index with "," between the names.
QString IndexKeyList(const TTblIndex& index);
// Oracle and MS SQL: the statements that drop the index, and those that create it
// (`msPrimary`: the configuration's "kfg_MSPrimary"; without it MS SQL makes no primary index).
QStringList IndexDropSql(const TTblInfo& info, const TTblIndex& index);
QStringList IndexCreateSql(const TTblInfo& info, const TTblIndex& index, bool msPrimary);
// The catalogue query that lists a table's indexes (parameter :T, the table name): Oracle
// gives each index with the type of the constraint it backs; MS SQL only the indexes that
// back no constraint, statistics left out by their properties.
QString IndexListSql(int serverKind);
// The statement that drops one listed index: Oracle drops a primary key's index with its
// constraint.
QString ListedIndexDropSql(const TTblInfo& info, const QString& indexName, const QString& constraintType);
