// A report column decoded through a reference table: 100,000 source rows walked and decoded
// over a 50,000-row reference table (read once into the look-up's index), against a plain loop
// over the same source rows that finds each key in a std::unordered_map built from the same
// reference rows. Decoding should stay within 1.5 times of the plain loop; the walk of the
// source alone and the read into the index are printed apart.
//
//   bench_report_lookup

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "reports/xr_column_lookup.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

// Prepares a reference table, a source table and a stored description of the former, then decodes
// the source's key column by a hash map and by TXRColumnLookup. One open query serves every walk,
// and both sides read the row its cursor stands on. Reading the reference rows is kept out of both
// decoding times: the map is filled before the loop, and the look-up's Open has a timer of its
// own. Text lengths and counts of unmatched rows are recorded for both sides under shared names.
constexpr int kReferenceRows = 50000;
constexpr int kSourceRows = 100000;

struct LookupBench {
    // As a member it is constructed before the constructor's body runs, which takes the folder and
    // the connection from it.
    BenchDatabase b;
    LookupBench()
    {
        // The store is created by its full path but opened below by its bare name, so the start
        // directory has to point at the bench folder first.
        SetStartDirectory(b.dir.path());
        ClearDatPathList();
        {
            TConfigBaseFile file;
            file.CreateFile(b.dir.path() + QStringLiteral("/TBLMAN.DAT"), 512);
            file.Close();
            TConfigBase store;
            store.Open(QStringLiteral("TBLMAN.DAT"), false, QString());
            store.SetSign(2, QStringLiteral("TB"));
            store.Close();
        }
        b.db.Execute(QStringLiteral("CREATE TABLE REFS (ID INTEGER PRIMARY KEY, NAIM VARCHAR(40))"));
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO REFS SELECT X, 'Объект ' || X FROM C")
                         .arg(kReferenceRows));
        // Every source row points into the reference table but every tenth, which matches none.
        b.db.Execute(QStringLiteral("CREATE TABLE SRC (ID INTEGER PRIMARY KEY, REF_ID INTEGER)"));
        // Row 1 refers to ID 7920 and row 10 to -10, which cannot match because IDs start at 1;
        // that makes 90,000 matches and 10,000 misses. Since 7919 shares no factor with 50,000,
        // neighbouring rows jump about the table and 45,000 of its rows are hit twice each. Keep
        // the space after a modulo sign: QString::arg would take %10 for a place marker.
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO SRC SELECT X, CASE WHEN X % 10 = 0 THEN -X ELSE (X * 7919) % %2 + 1 END "
                                    "FROM C")
                         .arg(kSourceRows)
                         .arg(kReferenceRows));
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("REFS");
        info.Database = QStringLiteral("BENCH");
        for (const auto& [name, kind, length, subtype] : {std::tuple{"ID", 0, 0, 11}, std::tuple{"NAIM", 1, 40, 0}}) {
            TTblField* f = info.Fields.Add();
            f->Alias = f->FieldName = QString::fromLatin1(name);
            f->Kind = quint8(kind);
            f->Length = length;
            f->SubType = quint8(subtype);
        }
        // The store name has to be set before the save, so that the description goes into the
        // bench's own file.
        GetTblMan()->SetStoreName(b.dir.path() + QStringLiteral("/TBLMAN.DAT"));
        GetTblMan()->SaveTblInfo(info, false);
    }
};

LookupBench& Bench()
{
    // Built on the first call and kept until the program ends, so further calls reuse the tables
    // instead of creating them again.
    static LookupBench bench;
    return bench;
}

void BM_DecodeAgainstPlainMap(benchmark::State& state)
{
    // Called for its effect: the tables must exist before the source query opens.
    Bench();
    TQuery source;
    source.DatabaseName = QStringLiteral("BENCH");
    source.SQL = QStringList{QStringLiteral("SELECT ID, REF_ID FROM SRC ORDER BY ID")};
    std::vector<qint64> keys;  // to count the rows
    std::unordered_map<qint64, QString> plainMap;
    try {
        source.Open();
        for (source.First(); !source.Eof(); source.Next()) keys.push_back(source.Fields()[1].AsLargeInt());
        QSqlQuery read(Bench().b.db.Handle());
        // Forward-only reading spares the driver from caching rows that are visited once. ID is
        // the primary key, so emplace meets no duplicates.
        read.setForwardOnly(true);
        read.exec(QStringLiteral("SELECT ID, NAIM FROM REFS"));
        while (read.next()) plainMap.emplace(read.value(0).toLongLong(), read.value(1).toString());
    } catch (const std::exception&) {
        FailBenchmark(state, "the source could not be read");
        return;
    }
    BenchCheck(int(keys.size()) == kSourceRows, QStringLiteral("the source holds %1 rows").arg(keys.size()));

    double plainTime = 0, decodeTime = 0, openTime = 0, walkTime = 0;
    // Taken once, after Open; it yields the value of the current row, so it serves all three
    // walks.
    TField& key = source.Fields()[1];
    for (auto _ : state) {
        // The walk of the source alone, which both sides make.
        QElapsedTimer t;
        t.start();
        qint64 sum = 0;
        // The bare walk reads and converts the key as the plain loop does, so taking its time away
        // leaves mainly the cost of finding the text.
        for (source.First(); !source.Eof(); source.Next()) sum += key.Value().toLongLong();
        walkTime += double(t.nsecsElapsed());
        benchmark::DoNotOptimize(sum);

        t.restart();
        qint64 plainLength = 0, plainMissing = 0;
        for (source.First(); !source.Eof(); source.Next()) {
            const auto it = plainMap.find(key.Value().toLongLong());
            if (it == plainMap.end()) {
                ++plainMissing;
                continue;
            }
            // Takes a QString of its own, a cheap shared copy, so that the plain side also hands
            // over a text for each row as Lookup does.
            const QString text = it->second;
            plainLength += text.size();
        }
        plainTime += double(t.nsecsElapsed());

        // A new look-up every iteration, so each one reads the reference table afresh and openTime
        // averages real reads.
        TXRColumnLookup lookup;
        t.restart();
        try {
            lookup.Open(QStringLiteral("REFS"), QStringLiteral("ID"), 1, &source, QStringLiteral("NAIM"),
                        QStringLiteral("REF_ID"));
        } catch (const std::exception&) {
            FailBenchmark(state, "the look-up could not be prepared");
            return;
        }
        openTime += double(t.nsecsElapsed());
        t.restart();
        qint64 length = 0, missing = 0;
        try {
            for (source.First(); !source.Eof(); source.Next()) {
                // Takes no key: Open was given the source and REF_ID, so the result follows the
                // source's current row. A null result counts as a miss, as for row 10 with its key
                // of -10.
                const Variant v = lookup.Lookup();
                if (v.IsNull()) {
                    ++missing;
                    continue;
                }
                length += v.AsString().size();
            }
        } catch (const std::exception&) {
            FailBenchmark(state, "a look-up failed");
            return;
        }
        decodeTime += double(t.nsecsElapsed());
        BenchResult("decoded text length", double(plainLength));
        BenchResult("decoded text length", double(length));
        BenchResult("rows without a match", double(plainMissing));
        BenchResult("rows without a match", double(missing));
    }
    // The walk is part of both times here, while net takes it out of each, with a floor of 1 ns
    // under the divisor. Only this first ratio is held to the target, and openTime enters neither.
    const double ratio = decodeTime / plainTime;
    const double net = (decodeTime - walkTime) / std::max(1.0, plainTime - walkTime);
    state.counters["ratio"] = ratio;
    state.counters["net"] = net;
    const double runs = double(state.iterations());
    // The sums are in nanoseconds: 1e6 turns them into milliseconds, and runs into an average per
    // iteration.
    std::printf("decoding %d source rows over %d reference rows / the plain unordered_map loop: %.2f\n"
                "  per run: walk %.1f ms, plain %.1f ms, decoding %.1f ms (without the walk: %.2f times), "
                "index read %.1f ms\n",
                kSourceRows, kReferenceRows, ratio, walkTime / 1e6 / runs, plainTime / 1e6 / runs,
                decodeTime / 1e6 / runs, net, openTime / 1e6 / runs);
    BenchTarget(QStringLiteral("report lookup decoding / plain loop"), ratio, 1.5);
}
BENCHMARK(BM_DecodeAgainstPlainMap)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCH_MAIN()
