#pragma once
// The amortisation engine over the bench's own SQLite database, with a period object of its
// own; the benches describe their tables to it directly.

#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_period.h"

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

// A field of the description under its own name; numbers (kind 0) have 2 decimals.
inline void AddBenchField(TTblInfo& info, const char* name, int kind, int length = 0)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = QString::fromLatin1(name);
    f->Kind = quint8(kind);
    f->Length = length;
    f->Decimals = kind == 0 ? 2 : 0;
}

struct OCEngineBench : BenchDatabase {
    // OC_AMORT with PERIOD, COD and MAINFLAG and OC_NOM with COD, both on the bench's database;
    // the bench adds the rest.
    void DescribeKeys()
    {
        for (TTblInfo* info : {&engine.AmortInfo, &engine.NomInfo}) info->Database = QStringLiteral("BENCH");
        engine.AmortInfo.Alias = engine.AmortInfo.PhysicalName = QStringLiteral("OC_AMORT");
        AddBenchField(engine.AmortInfo, "PERIOD", 1, 6);
        AddBenchField(engine.AmortInfo, "COD", 0);
        AddBenchField(engine.AmortInfo, "MAINFLAG", 0);
        engine.NomInfo.Alias = engine.NomInfo.PhysicalName = QStringLiteral("OC_NOM");
        AddBenchField(engine.NomInfo, "COD", 0);
    }

    TOCAmCalc engine;
    TOCPeriod period;
};

// OC_MOVE and OC_NOM of the movement benchmarks, made empty on the database.
inline void CreateBenchMoveTables(TDatabase& db)
{
    db.Execute(QStringLiteral("CREATE TABLE OC_MOVE (ID INTEGER NOT NULL PRIMARY KEY, COD INTEGER, OPER_DATE DATE, "
                              "OPER_TYPE VARCHAR(10), LEADER VARCHAR(10), OTDEL VARCHAR(10), OTD_OLD VARCHAR(10), "
                              "CTOIM NUMERIC(15,2), E_CTOIM NUMERIC(15,2))"));
    db.Execute(QStringLiteral("CREATE INDEX OC_MOVE_X ON OC_MOVE (COD, OPER_DATE)"));
    db.Execute(QStringLiteral("CREATE TABLE OC_NOM (COD INTEGER NOT NULL PRIMARY KEY, INW VARCHAR(10), "
                              "OTDEL VARCHAR(10), OTD_OLD VARCHAR(10), CTOIM NUMERIC(15,2))"));
}

// The same tables described on "BENCH".
inline void DescribeBenchMoveTables()
{
    DescribeBenchTable(QStringLiteral("OC_MOVE"), {{"ID", 0, 0, 0},
                                                  {"COD", 0, 0, 0},
                                                  {"OPER_DATE", 2, 0, 0},
                                                  {"OPER_TYPE", 1, 10, 0},
                                                  {"LEADER", 1, 10, 0},
                                                  {"OTDEL", 1, 10, 0},
                                                  {"OTD_OLD", 1, 10, 0},
                                                  {"CTOIM", 0, 0, 0, 2},
                                                  {"E_CTOIM", 0, 0, 0, 2}});
    DescribeBenchTable(QStringLiteral("OC_NOM"), {{"COD", 0, 0, 0},
                                                 {"INW", 1, 10, 0},
                                                 {"OTDEL", 1, 10, 0},
                                                 {"OTD_OLD", 1, 10, 0},
                                                 {"CTOIM", 0, 0, 0, 2}});
}

// What a plain program reads before it re-chains a card: every column of the card's movement
// rows in the chain's order and of its OC_NOM row, through statements prepared by the caller
// ("SELECT * FROM OC_MOVE WHERE COD = ? ORDER BY OPER_DATE, ID", "SELECT * FROM OC_NOM WHERE
// COD = ?"). The rules read the same to work out what changes and to check what they write.
struct PlainCard {
    std::vector<std::vector<QVariant>> rows;
    std::vector<QVariant> card;
    // The row's column by its position in OC_MOVE (0 ID .. 8 E_CTOIM).
    const QVariant& At(size_t row, int column) const { return rows[row][size_t(column)]; }
};
inline PlainCard ReadPlainCard(QSqlQuery& rows, QSqlQuery& card, int cod)
{
    PlainCard out;
    auto read = [](QSqlQuery& q, int columns, std::vector<QVariant>& to) {
        to.resize(size_t(columns));
        for (int i = 0; i < columns; ++i) to[size_t(i)] = q.value(i);
    };
    rows.bindValue(0, cod);
    rows.exec();
    const int rowColumns = rows.record().count();
    while (rows.next()) read(rows, rowColumns, out.rows.emplace_back());
    card.bindValue(0, cod);
    card.exec();
    if (card.next()) read(card, card.record().count(), out.card);
    rows.finish();
    card.finish();
    return out;
}
