// The F7 look-up in a large reference book: the manager's look-up over a SQLite table of a
// million rows, positioned on the caller's value in the middle, until its window has painted
// its first screen; against a plain QTableView over a QSqlQueryModel of the rows from that key.
// It also prints how many rows the look-up's table read to stand there, and how long the
// server takes to count the rows before the key (the table's place there) on its own.
//
//   bench_tf_lookup [rows]       rows: 1000000 unless given

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPairs = 5;

TTblField* AddField(TTblInfo& info, const char* name, int kind, int length, int subtype = 0)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = QString::fromLatin1(name);
    f->Kind = quint8(kind);
    f->Length = length;
    f->SubType = quint8(subtype);
    return f;
}

// The reference book REFS (ID, NAIM) of `rows` rows, described in TBLMAN.DAT, with the
// table form REFS_TF over it in TFMAN.DAT.
void MakeReferenceBook(BenchDatabase& b, int rows)
{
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
        TConfigBase forms;
        forms.Create(b.dir.path() + QStringLiteral("/TFMAN.DAT"));
        forms.SetSign(2, QStringLiteral("TF"));
        forms.Close();
    }
    b.db.Execute(QStringLiteral("CREATE TABLE REFS (ID INTEGER PRIMARY KEY, NAIM VARCHAR(40))"));
    b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                "INSERT INTO REFS SELECT X, 'Объект ' || X FROM C")
                     .arg(rows));
    TTblInfo info;
    info.Alias = info.PhysicalName = QStringLiteral("REFS");
    info.Database = QStringLiteral("BENCH");
    AddField(info, "ID", 0, 0, 11);
    AddField(info, "NAIM", 1, 40);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = QStringLiteral("REFS_PK");
    pk->Key = QStringLiteral("ID");
    pk->Caption = QStringLiteral("По номеру");
    pk->Primary = pk->Unique = true;
    GetTblMan()->SetStoreName(b.dir.path() + QStringLiteral("/TBLMAN.DAT"));
    GetTblMan()->SaveTblInfo(info, false);

    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TTfMan& man = *GetTfMan();
    man.StoreName = b.dir.path() + QStringLiteral("/TFMAN.DAT");
    man.ListLoaded = false;
    TTfInfo form;
    form.Item = man.GetList().Add();
    form.TfAlias = QStringLiteral("REFS_TF");
    form.TblAlias = QStringLiteral("REFS");
    form.Title = QStringLiteral("Объекты");
    form.CanLookup = true;
    for (const char* f : {"ID", "NAIM"}) {
        TTfColumn& c = *form.Columns.Add();
        c.FieldAlias = QString::fromLatin1(f);
        c.ColTitle = QString::fromLatin1(f);
    }
    man.SaveInfo(form, true);
}

// One look-up from the caller's record at `key` until the window's first screen is painted;
// the rows its table read to stand there go to `fetched`.
double LookupFirstScreen(TXTable& position, qsizetype& fetched)
{
    QElapsedTimer t;
    double painted = 0;
    TXTable table;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
        if (!form) {
            BenchFail(QStringLiteral("the look-up window did not open"));
            return;
        }
        form->Grid().viewport()->repaint();
        painted = t.nsecsElapsed() / 1e9;
        fetched = table.RecordsRead();
        if (table.FieldByName(QStringLiteral("ID")).AsInteger() != position.FieldByName(QStringLiteral("ID")).AsInteger())
            BenchFail(QStringLiteral("the look-up does not stand on the caller's record"));
        form->reject();
    });
    t.start();
    GetTfMan()->Lookup(nullptr, table, &position, nullptr, QStringLiteral("REFS_TF"));
    BenchCheck(painted > 0, QStringLiteral("the look-up window painted no screen"));
    return painted;
}

double ViewFirstScreen(BenchDatabase& b, int key)
{
    QElapsedTimer t;
    t.start();
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT * FROM REFS WHERE ID >= %1 ORDER BY ID").arg(key), b.db.Handle());
    QTableView view;
    view.resize(620, 400);
    view.setModel(&model);
    view.show();
    view.viewport()->repaint();
    const double seconds = t.nsecsElapsed() / 1e9;
    BenchCheck(model.rowCount() > 0 && model.data(model.index(0, 0)).toInt() == key,
               QStringLiteral("the plain view does not start at the key"));
    return seconds;
}

double CountBefore(BenchDatabase& b, int key)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(b.db.Handle());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM REFS WHERE ID < %1").arg(key));
    q.next();
    const double seconds = t.nsecsElapsed() / 1e9;
    BenchSame(q.value(0).toDouble(), key - 1, QStringLiteral("the rows before the key"));
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    InstallTfWindows();
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 1000000;
    const int key = rows / 2;
    BenchDatabase b;
    MakeReferenceBook(b, rows);
    TXTable position;
    position.SetTblAlias(QStringLiteral("REFS"));
    position.Open();
    if (!position.Locate(QStringLiteral("ID"), Variant(key))) {
        std::printf("the caller's record %d is not there\n", key);
        return 1;
    }
    qsizetype fetched = 0;
    // BENCH_LOOKUPS=n only runs the look-up n times (for a profiler).
    if (const int lookups = qEnvironmentVariableIntValue("BENCH_LOOKUPS"); lookups > 0) {
        for (int i = 0; i < lookups; ++i) LookupFirstScreen(position, fetched);
        return BenchExit();
    }
    LookupFirstScreen(position, fetched);  // warms the caches of both sides
    ViewFirstScreen(b, key);
    std::vector<double> ratios, counts;
    for (int i = 0; i < kPairs; ++i) {
        const double lookup = LookupFirstScreen(position, fetched);
        const double view = ViewFirstScreen(b, key);
        ratios.push_back(lookup / view);
        counts.push_back(CountBefore(b, key) / view);
    }
    std::sort(counts.begin(), counts.end());
    std::sort(ratios.begin(), ratios.end());
    std::printf("first screen of a look-up standing on row %d of %d, look-up window / QTableView over "
                "QSqlQueryModel from that key: median %.2f (lowest %.2f, highest %.2f; target 1.5)\n",
                key, rows, ratios[ratios.size() / 2], ratios.front(), ratios.back());
    BenchTarget(QStringLiteral("look-up window's first screen on row %1 / QTableView").arg(key), ratios[ratios.size() / 2], 1.5);
    std::printf("rows the look-up's table read to stand there: %lld\n", static_cast<long long>(fetched));
    std::printf("the server's count of the rows before the key alone / QTableView: median %.2f\n",
                counts[counts.size() / 2]);
    return BenchExit();
}
