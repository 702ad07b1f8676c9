#pragma once
// An empty table dictionary (TBLMAN.DAT) in the benchmark's folder, made the table manager's.

#include "config/config_base.h"
#include "platform/db/database.h"
#include "config/dat_path.h"
#include "tables/tbl_man.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <vector>

inline void UseBenchDictionary(const QString& folder)
{
    SetStartDirectory(folder);
    ClearDatPathList();
    const QString store = QDir(folder).filePath(QStringLiteral("TBLMAN.DAT"));
    TConfigBase base;
    base.Create(store);
    base.SetSign(2, QStringLiteral("TB"));
    base.Close();
    GetTblMan()->SetStoreName(store);
}

// A store of the given kind filled from one of the default configuration's text exports.
inline bool ImportDefaultStore(const QString& file, const char* kind, const char* resource)
{
    const QString copy = file + QStringLiteral(".TXT");
    QFile::remove(copy);
    if (!QFile::copy(QLatin1String(resource), copy)) return false;
    TConfigBase store;
    if (!store.Create(file)) return false;
    store.SetSign(2, QLatin1String(kind));
    store.ImportText(copy);
    store.Close();
    return true;
}

// One field of a described benchmark table.
struct TBenchField {
    const char* name;
    int kind, length, subtype;
    int decimals = 0;
};

// One further index of a described benchmark table: its name, key and whether it is the
// table's primary index.
struct TBenchIndex {
    const char* name;
    const char* key;
    bool primary = false;
};

// Stores the description of the table on the database given ("BENCH" unless told), with a
// primary index named table + "_PK" on its first field (unless told not to) and the further
// indexes given.
inline void DescribeBenchTable(const QString& table, const std::vector<TBenchField>& fields,
                               std::initializer_list<TBenchIndex> indexes = {},
                               const QString& database = QStringLiteral("BENCH"), bool primary = true)
{
    TTblInfo info;
    info.Alias = info.PhysicalName = table;
    info.Database = database;
    for (const TBenchField& d : fields) {
        TTblField* f = info.Fields.Add();
        f->Alias = f->FieldName = QString::fromLatin1(d.name);
        f->Kind = quint8(d.kind);
        f->Length = d.length;
        f->SubType = quint8(d.subtype);
        f->Decimals = d.decimals;
    }
    if (primary) {
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = table + QStringLiteral("_PK");
        pk->Key = info.Fields.GetItem(0)->FieldName;
        pk->Primary = pk->Unique = true;
    }
    for (const TBenchIndex& i : indexes) {
        TTblIndex* index = info.Indexes.Add();
        index->Name = QString::fromLatin1(i.name);
        index->Key = QString::fromLatin1(i.key);
        index->Primary = index->Unique = i.primary;
    }
    GetTblMan()->SaveTblInfo(info, false);
}

// The descriptions of the journal's tables G_X and G_X_ANCD and of the chart PLAN_CH on the
// database "TRAMIN", as MakeBenchJournalTables makes the first two; `extraLineFields` are the
// further columns of G_X.
inline void DescribeBenchJournalTables(const std::vector<TBenchField>& extraLineFields = {})
{
    std::vector<TBenchField> lines{{"NOM_PROV", 0, 0, 11}, {"NOM", 0, 0, 11}, {"DATA_D", 2, 0, 0}, {"V_DBT", 1, 8, 0},
                                   {"C_KRT", 1, 8, 0},     {"S_SUM", 0, 15, 0, 2}, {"S_SUM_V", 0, 15, 0, 2}};
    lines.insert(lines.end(), extraLineFields.begin(), extraLineFields.end());
    DescribeBenchTable(QStringLiteral("G_X"), lines, {{"G_X_PK", "NOM_PROV", true}, {"G_X_I1", "NOM;DATA_D"}},
                       QStringLiteral("TRAMIN"), false);
    DescribeBenchTable(QStringLiteral("G_X_ANCD"),
                       {{"ID", 0, 0, 11}, {"SIDE", 1, 1, 0}, {"ANAL_CODE", 1, 12, 0}, {"ANAL_CODE2", 1, 12, 0},
                        {"ANAL_CODE3", 1, 12, 0}, {"ANAL_CODE4", 1, 12, 0}, {"ANAL_CODE5", 1, 12, 0},
                        {"S_SUM", 0, 15, 0, 2}, {"S_SUM_V", 0, 15, 0, 2}},
                       {{"G_X_ANCD_I1", "ID"}}, QStringLiteral("TRAMIN"), false);
    DescribeBenchTable(QStringLiteral("PLAN_CH"), {{"CH", 1, 8, 0}, {"ANAL_CODE", 1, 3, 0}, {"PR_ZABAL", 1, 1, 0}},
                       {{"PLAN_CH_PK", "CH", true}}, QStringLiteral("TRAMIN"), false);
}

// The table CARDS (ID, NAIM, SUMMA) of `rows` rows written by plain statements in one
// transaction, described in the dictionary of `folder`; false when a row is refused.
inline bool MakeBenchCards(TDatabase& db, bool firebird, int rows, const QString& folder)
{
    db.Execute(QStringLiteral("CREATE TABLE CARDS (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20), SUMMA %1)")
                   .arg(firebird ? "DOUBLE PRECISION" : "REAL"));
    db.StartTransaction();
    QSqlQuery q(db.Handle());
    q.prepare("INSERT INTO CARDS (ID, NAIM, SUMMA) VALUES (?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QStringLiteral("N%1").arg(i));
        q.bindValue(2, i * 0.5);
        if (!q.exec()) return false;
    }
    db.Commit();
    UseBenchDictionary(folder);
    DescribeBenchTable("CARDS", {{"ID", 0, 0, 11}, {"NAIM", 1, 20, 0}, {"SUMMA", 0, 0, 2}});
    return true;
}
