// Arrays of common places built for a table as a batch posting builds them: an array for a
// 60-field table built 1,000 times from the standard register and loaded from a record,
// against the same places made by hand from the table's description and the same fields
// read (target: within 2 times); and 1,000 records of a filtered table on SQLite posted
// through the array's StoreToTable (with its record checks) against plain posts of the same
// rows (target: within 1.5 times). A place that differs from the plain side, or a post that
// fails, fails the run.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "support/memory_data_set.h"
#include "support/test_databases.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kFields = 60;
constexpr int kBuilds = 1000;
constexpr int kRows = 1000;
constexpr int kRounds = 3;

double Seconds(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

// A 60-field description (numbers, texts and dates in turn, no place names) and one record.
struct Record {
    Record()
    {
        info.Alias = QStringLiteral("CARDS60");
        std::vector<QVariant> row;
        for (int i = 0; i < kFields; ++i) {
            TTblField* f = info.Fields.Add();
            f->FieldName = f->Alias = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
            f->Caption = QStringLiteral("Поле %1").arg(i);
            f->Kind = quint8(i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 2);
            if (f->Kind == 1) f->Length = 20;
            row.emplace_back(f->Kind == 0 ? QVariant(i * 1.5)
                             : f->Kind == 1 ? QVariant(QStringLiteral("текст %1").arg(i))
                                            : QVariant(QDate(2024, 1, 1 + i % 28)));
        }
        set = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{row});
        for (int i = 0; i < kFields; ++i) {
            const TTblField* f = info.Fields.GetItem(i);
            set->FieldDefs().Add(f->FieldName, f->Kind == 0 ? ftFloat : f->Kind == 1 ? ftString : ftDate, f->Length);
        }
        set->Open();
    }
    TTblInfo info;
    std::unique_ptr<MemoryDataSet> set;
};

QString BaseOf(int kind) { return kind == 0 ? QStringLiteral("PLNUM") : kind == 1 ? QStringLiteral("PLTEXT") : QStringLiteral("PLDATE"); }

// The places a builder would make, made by hand: the free group and a place per field.
void ByHand(TMasOb& array, const TTblInfo& info, TDataSet& set)
{
    array.AddGroup(new TMGroup(QStringLiteral("_FIELDS"), QStringLiteral("Свободные поля таблицы")));
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        auto* place = new TMesto(TMName(BaseOf(f->Kind), f->FieldName, f->FieldName, f->Caption,
                                        QStringLiteral("_FIELDS"), QString(), f->FieldName),
                                 0, 0);
        place->Value = TMValue(set.FindField(f->FieldName));
        array.AddMesto(place);
    }
}

void CompareBuilds()
{
    Record r;
    StandardRegister();  // the register is kept: a batch builds every array from it
    TMasOb last, hand;
    // The machine is shared: each side runs five times in turn and its best time counts.
    double built = 1e9, plain = 1e9;
    for (int round = 0; round < 5; ++round) {
        built = std::min(built, Seconds([&] {
            for (int n = 0; n < kBuilds; ++n) {
                TMasOb array;
                array.Build(r.info, TMasOb::mbNoColumns);
                array.LoadFromTable(&r.info, r.set.get());
                if (round == 0 && n == kBuilds - 1) array.SharePlaces(last);
            }
        }));
        plain = std::min(plain, Seconds([&] {
            for (int n = 0; n < kBuilds; ++n) {
                TMasOb array;
                ByHand(array, r.info, *r.set);
                if (round == 0 && n == kBuilds - 1) array.SharePlaces(hand);
            }
        }));
    }
    for (int i = 0; i < kFields; ++i) {
        const QString key = QStringLiteral("_FIELDS@") + r.info.Fields.GetItem(i)->FieldName;
        const TMesto* a = last.FindMesto(key);
        const TMesto* b = hand.FindMesto(key);
        if (!a || !b) {
            BenchFail(QStringLiteral("place %1 missing").arg(key));
            return;
        }
        BenchSame(a->Value.AsString(), b->Value.AsString(), key);
    }
    std::printf("build and load 60 fields x %d: %.3f s, by hand %.3f s, ratio %.2f (target 2)\n", kBuilds, built, plain,
                built / plain);
    BenchTarget(QStringLiteral("places built and loaded / by hand"), built / plain, 2);
}

void ComparePosts()
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    for (const char* name : {"POSTS_A", "POSTS_B"})
        db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20), SUMMA REAL, "
                                   "DATA DATE)")
                        .arg(QLatin1String(name)));
    UseBenchDictionary(inst.Path());
    for (const char* name : {"POSTS_A", "POSTS_B"})
        DescribeBenchTable(QLatin1String(name), {{"ID", 0, 0, 11}, {"NAIM", 1, 20, 0}, {"SUMMA", 0, 0, 2}, {"DATA", 2, 0, 0}});
    const auto open = [](TXTable& t, const char* alias) {
        t.SetTblAlias(QLatin1String(alias));
        t.SetFilter(QStringLiteral("SUMMA >= 0"));
        t.UpdateFiltered();
        t.Open();
    };
    TXTable viaPlaces, plainTable;
    open(viaPlaces, "POSTS_A");
    open(plainTable, "POSTS_B");
    TMasOb array;
    array.LoadSmart(&viaPlaces, TMasOb::mbNoLoad);
    const QDate day(2024, 5, 1);  // the day number 45413
    bool ok = true;
    double stored = 1e9, plain = 1e9;
    for (int round = 0; round < kRounds && ok; ++round) {
        const int base = round * kRows;
        stored = std::min(stored, Seconds([&] {
            for (int i = base + 1; i <= base + kRows && ok; ++i) {
                viaPlaces.Append();
                array.SetValue(QStringLiteral("_FIELDS@ID"), TMValue(double(i)));
                array.SetValue(QStringLiteral("_FIELDS@NAIM"), TMValue(QStringLiteral("N%1").arg(i)));
                array.SetValue(QStringLiteral("_FIELDS@SUMMA"), TMValue(i * 0.5));
                array.SetValue(QStringLiteral("_FIELDS@DATA"), TMValue(TMDate(TDateTime(45413))));
                try {
                    array.StoreToTable();
                } catch (const std::exception& e) {
                    BenchFail(QString::fromUtf8(e.what()));
                    ok = false;
                }
            }
        }));
        plain = std::min(plain, Seconds([&] {
            for (int i = base + 1; i <= base + kRows; ++i) {
                plainTable.Append();
                plainTable.FieldByName(QStringLiteral("ID")).SetValue(QVariant(i));
                plainTable.FieldByName(QStringLiteral("NAIM")).SetValue(QVariant(QStringLiteral("N%1").arg(i)));
                plainTable.FieldByName(QStringLiteral("SUMMA")).SetValue(QVariant(i * 0.5));
                plainTable.FieldByName(QStringLiteral("DATA")).SetValue(QVariant(day));
                plainTable.Post();
            }
        }));
    }
    if (!ok) return;
    const auto total = [&](const char* table, const char* what) {
        QSqlQuery q(db->Handle());
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(what), QLatin1String(table))) || !q.next()) return -1.0;
        return q.value(0).toDouble();
    };
    BenchSame(total("POSTS_A", "COUNT(*)"), double(kRows * kRounds), QStringLiteral("rows posted through the places"));
    BenchSame(total("POSTS_A", "SUM(SUMMA)"), total("POSTS_B", "SUM(SUMMA)"), QStringLiteral("sum posted through the places"));
    std::printf("post %d filtered records: StoreToTable %.3f s, plain posts %.3f s, ratio %.2f (target 1.5)\n", kRows,
                stored, plain, stored / plain);
    BenchTarget(QStringLiteral("StoreToTable / plain posts"), stored / plain, 1.5);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    CompareBuilds();
    ComparePosts();
    return BenchExit();
}
