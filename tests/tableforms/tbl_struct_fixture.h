#pragma once
// The work tables of the structure window as the shipped descriptions have them, and their
// rows of one program run read back by plain SQL.

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_info.h"

#include <initializer_list>
#include <utility>

inline void DescribeStructWorkTables(TTblInfo& fields, TTblInfo& indexes)
{
    AddField(fields, "OWNER_KEY", 1, 38)->NotNull = true;
    AddField(fields, "NOM", 0, 0, 0, {}, 11);
    for (auto [name, length] : std::initializer_list<std::pair<const char*, int>>{
             {"FNAME", 31}, {"FALIAS", 31}, {"FDESC", 80}, {"FTYPE", 12}, {"FSUBTYPE", 30}, {"FLEN", 10},
             {"FDEC", 10}, {"FNULL", 3}, {"FDEF", 80}, {"MESTO", 40}, {"STYPE", 16}, {"SALIAS", 31},
             {"SFIELD", 31}, {"SGROUP", 12}})
        AddField(fields, name, 1, length);
    TTblIndex* key = fields.Indexes.Add();
    key->Name = "TBLINFO_KEY";
    key->Key = "OWNER_KEY;NOM";
    key->Primary = key->Unique = true;

    AddField(indexes, "OWNER_KEY", 1, 38)->NotNull = true;
    AddField(indexes, "NOM", 0, 0, 0, {}, 11);
    for (auto [name, length] : std::initializer_list<std::pair<const char*, int>>{
             {"DESCRIPTION", 80}, {"INDEXNAME", 40}, {"INDEXKEY", 120}, {"ISPRIMARY", 3}, {"ISUNIQUE", 3},
             {"ISCASEINS", 3}, {"UNIQVIOLMSG", 120}})
        AddField(indexes, name, 1, length);
    TTblIndex* ikey = indexes.Indexes.Add();
    ikey->Name = "TBLINDEX_KEY";
    ikey->Key = "OWNER_KEY;NOM";
}

// The owner's rows of a work table on the database, in NOM order, their columns joined by "|".
inline QStringList StructRows(const QString& database, const QString& table, const QString& owner, const QString& columns)
{
    TQuery q;
    q.DatabaseName = database;
    q.SQL = QStringList{QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                        QStringLiteral(" WHERE OWNER_KEY=:K ORDER BY NOM")};
    q.ParamByName(QStringLiteral("K")).SetValue(owner);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.Fields().Count(); ++i) cells << (q.Fields()[i].IsNull() ? QString() : q.Fields()[i].AsString());
        rows << cells.join(u'|');
    }
    return rows;
}
