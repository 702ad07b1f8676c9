// The configuration store's hot paths: writing and reading back a large store, and
// reading one property of a big store (which must not depend on the store's size).

#include "bench_checks.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The three sizes multiply to the 100,000 properties in the benchmark's name. kParts also sets the
// number of parts in BuildStore.
constexpr int kParts = 100;
constexpr int kCollectionsPerPart = 100;
constexpr int kPropertiesPerCollection = 10;

// The store object is destroyed on return, so the caller opens the path only after the writer is
// gone.
void WriteStore(const QString& path)
{
    TConfigBase s;
    if (!s.Create(path)) return;
    for (int p = 0; p < kParts; ++p) {
        const int part = s.OpenPart(0, QStringLiteral("P%1").arg(p), true);
        for (int c = 0; c < kCollectionsPerPart; ++c) {
            const int coll = s.OpenCollection(part, QStringLiteral("C%1").arg(c), true);
            for (int n = 0; n < kPropertiesPerCollection; ++n) {
                // Of the ten properties, four are integers (0, 3, 6, 9), three are floats (1, 4,
                // 7) and three are booleans (2, 5, 8).
                if (n % 3 == 0) s.WriteInteger(coll, n, p * c + n);
                else if (n % 3 == 1) s.WriteFloat(coll, n, p + c / 7.0);
                else s.WriteBool(coll, n, (c + n) % 2 == 0);
            }
            s.CloseCollection(coll);
        }
        s.ClosePart(part);
    }
}

// Both the writing and the reading are timed. The path is the same in each iteration, so from the
// second one on Create meets the file left by the one before.
void BM_WriteAndReadBack100kProperties(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BIG.DAT"));
    for (auto _ : state) {
        WriteStore(path);
        TConfigBase s;
        s.Open(path, false, {});
        double sum = 0;
        for (int p = 0; p < kParts; ++p) {
            const int part = s.OpenPart(0, QStringLiteral("P%1").arg(p), false);
            for (int c = 0; c < kCollectionsPerPart; ++c) {
                const int coll = s.OpenCollection(part, QStringLiteral("C%1").arg(c), false);
                for (int n = 0; n < kPropertiesPerCollection; ++n) {
                    double v = 0;
                    // Integers and booleans are read as floats too, so one loop covers all three
                    // kinds.
                    s.ReadFloat(coll, n, v);
                    sum += v;
                }
                s.CloseCollection(coll);
            }
            s.ClosePart(part);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kParts * kCollectionsPerPart *
                            kPropertiesPerCollection);
}
BENCHMARK(BM_WriteAndReadBack100kProperties)->Unit(benchmark::kMillisecond);

// A store of about `megabytes` MB in blocks of 256 bytes: 100 parts, each with 20 small
// collections and one collection holding the bulk, so that the nodes on the path read
// stay the same size while the file grows.
QString BuildStore(const QTemporaryDir& dir, int megabytes)
{
    const QString path = dir.filePath(QStringLiteral("S%1.DAT").arg(megabytes));
    // The library may call a benchmark function several times while it settles the iteration
    // count; a store of this size already built in the directory is reused.
    if (QFileInfo::exists(path)) return path;
    TConfigBaseFile s;
    s.CreateFile(path, 256);
    // The bulk is split evenly over the parts: 1 MB gives 10,485 bytes in each, 10 MB gives
    // 104,857. The product is computed in int, so megabytes must stay below 2048.
    const QByteArray bulk(megabytes * 1024 * 1024 / kParts, 'b');
    for (int p = 0; p < kParts; ++p) {
        const int part = s.OpenPart(0, QStringLiteral("P%1").arg(p), true);
        for (int c = 0; c < 20; ++c) {
            const int coll = s.OpenCollection(part, QStringLiteral("C%1").arg(c), true);
            s.WriteString(coll, 1, QStringLiteral("описание %1").arg(c));
            s.WriteInteger(coll, 2, p * 100 + c);
            s.CloseCollection(coll);
        }
        const int blob = s.OpenCollection(part, QStringLiteral("Bulk"), true);
        s.WriteBinary(blob, 1, static_cast<qint32>(bulk.size()), bulk.constData());
        s.CloseCollection(blob);
        s.ClosePart(part);
    }
    // Closed before the path is handed back, because the caller measures the file's size and opens
    // it at once.
    s.Close();
    return path;
}

void BM_OpenStoreAndReadOneProperty(benchmark::State& state)
{
    // Static, so the directory and the stores in it last between calls and are removed when the
    // program ends.
    static QTemporaryDir dir;
    const QString path = BuildStore(dir, static_cast<int>(state.range(0)));
    state.counters["file_mb"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        // A new store object is opened in each iteration, so the time covers opening, finding the
        // path, one read and the destruction of the object.
        TConfigBase s;
        s.Open(path, false, {});
        // This is collection C12 of part P7, whose property 2 was written as 7 * 100 + 12 = 712.
        const int coll = s.OpenPath(0, QStringLiteral("P7\\C12"), false, true);
        qint32 v = 0;
        s.ReadInteger(coll, 2, v);
        benchmark::DoNotOptimize(v);
        s.CloseCollection(coll);
    }
}
// The two files differ about tenfold in size while the path read is the same, so similar times
// mean the cost does not follow the file size.
BENCHMARK(BM_OpenStoreAndReadOneProperty)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN()
