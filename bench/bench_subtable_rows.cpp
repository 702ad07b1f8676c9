// A document's numbered sub-table grid on SQLite: 2,000 rows added one by one to the grid's
// local copy, each taking the next row number from the grid's keys and raising the running
// maximum after its post, against the same 2,000 posts to the local copy without numbering.
// Target: within 1.5 times, in one run. A number given twice, a highest number other than
// 2,000, or an error shown fails the run.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "screenforms/grid_keys.h"
#include "screenforms/save_table.h"
#include "support/test_databases.h"
#include "tables/xtable.h"

#include <cstdio>
#include <memory>
#include <set>

namespace {

constexpr int kRows = 2000;

std::unique_ptr<TXTable> OpenCopy()
{
    auto copy = std::make_unique<TXTable>();
    copy->SetTblAlias(QStringLiteral("AVOT_M"));
    copy->SetUseTempCargo(true);
    copy->Open();
    return copy;
}

// The numbers of the rows: all different, the highest one.
void CheckNumbers(TXTable& copy, const char* side)
{
    std::set<int> seen;
    int highest = 0;
    for (copy.First(); !copy.Eof(); copy.Next()) {
        const int n = copy.FieldByName(QStringLiteral("N_PP")).AsString().trimmed().toInt();
        if (!seen.insert(n).second) BenchFail(QStringLiteral("%1: number %2 given twice").arg(QLatin1String(side)).arg(n));
        highest = std::max(highest, n);
    }
    BenchSame(highest, kRows, QStringLiteral("%1: the highest number").arg(QLatin1String(side)));
}

void Compare()
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE AVOT_M (ID INTEGER NOT NULL PRIMARY KEY, ID_D INTEGER, TIP_D INTEGER, "
                               "NAME_D VARCHAR(10), N_PP VARCHAR(4), SUM_D NUMERIC(12,2))"));
    UseBenchDictionary(inst.Path());
    DescribeBenchTable("AVOT_M", {{"ID", 0, 0, 11}, {"ID_D", 0, 0, 11}, {"TIP_D", 0, 0, 11}, {"NAME_D", 1, 10, 0},
                                  {"N_PP", 1, 4, 0}, {"SUM_D", 0, 12, 0, 2}});
    const TSaveTable& service = GetSaveTable();
    std::unique_ptr<TXTable> numbered, plain;
    BenchCompareBest(
        "2,000 numbered rows",
        [&] {
            numbered = OpenCopy();
            TGridKeys keys;
            keys.Add(QStringLiteral("ID_D"), QStringLiteral("DOC@ID"), TMValue(17));
            keys.Add(QStringLiteral("TIP_D"), QStringLiteral("DOC@TYP_D"), TMValue(3));
            TRowNumbering running;
            service.SetNextRowNumber(*numbered, keys, &running);
            for (int i = 1; i <= kRows; ++i) {
                numbered->Append();
                for (int k = 0; k < keys.Count(); ++k)
                    numbered->FieldByName(keys.KeyFields[k]).SetAsString(keys.KeyValues[k]);
                numbered->FieldByName(QStringLiteral("ID")).SetAsInteger(i);
                numbered->FieldByName(QStringLiteral("SUM_D")).SetAsFloat(i * 0.5);
                numbered->Post();
                service.RowNumberPosted(*numbered, keys, running);
            }
        },
        "the same posts without numbering",
        [&] {
            plain = OpenCopy();
            for (int i = 1; i <= kRows; ++i) {
                plain->Append();
                plain->FieldByName(QStringLiteral("ID_D")).SetAsString(QStringLiteral("17"));
                plain->FieldByName(QStringLiteral("TIP_D")).SetAsString(QStringLiteral("3"));
                plain->FieldByName(QStringLiteral("N_PP")).SetAsString(QString::number(i).rightJustified(4, u' '));
                plain->FieldByName(QStringLiteral("ID")).SetAsInteger(i);
                plain->FieldByName(QStringLiteral("SUM_D")).SetAsFloat(i * 0.5);
                plain->Post();
            }
        },
        1.5,
        [&](const char* side) {
            TXTable* copy = numbered ? numbered.get() : plain.get();
            if (copy) CheckNumbers(*copy, side);
            numbered.reset();
            plain.reset();
        });
}

}  // namespace

BENCH_MAIN_THEN(Compare)
