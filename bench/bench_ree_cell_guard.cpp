// Cell edits started in a register of many posted documents: each start reads the current row
// again by its identifier (one bound SELECT kept prepared for the table) and asks the posted
// document's question, answered Yes. Compared with plain bound SELECTs of one row by its key,
// prepared once, on the same table, each row's values read; the guarded side must stay within
// two times the plain one.
//
//   bench_ree_cell_guard [documents] [starts]

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "platform/db/table.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <cstdlib>

namespace {

TTblField* Field(TTblInfo& info, const char* name, int kind, int length = 0, int subtype = 0, const char* place = nullptr)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = QLatin1String(name);
    f->Kind = quint8(kind);
    f->SubType = quint8(subtype);
    f->Length = length;
    if (place) f->ElementName = QLatin1String(place);
    return f;
}

// The posted document's question, answered Yes and counted; any other box fails the run.
class YesPrompts final : public Prompts {
public:
    int Message(TMsgKind, const QString& caption, const QString& text, int, int) override
    {
        if (!text.startsWith(QString::fromUtf16(ReeGuardText::Posted))) {
            BenchFail(caption + QStringLiteral(": ") + text);
            return mrNo;
        }
        ++asked;
        return mrYes;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    int asked = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    YesPrompts prompts;
    SetPrompts(&prompts);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int starts = argc > 2 ? std::atoi(argv[2]) : 1000;
    try {
        BenchDatabase b(QStringLiteral("TRAMIN"));
        TConfigBase store;
        const QString tblman = b.dir.filePath(QStringLiteral("TBLMAN.DAT"));
        store.Create(tblman);
        store.SetSign(2, QStringLiteral("TB"));
        store.Close();
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        TTblInfo ree;
        ree.Alias = ree.PhysicalName = QStringLiteral("REE_G");
        ree.Database = QStringLiteral("TRAMIN");
        ree.TableType = QStringLiteral("REE");
        Field(ree, "ID", 0, 0, 11, "DOC@ID");
        Field(ree, "TYP_D", 0, 0, 11, "DOC@TYP_D");
        Field(ree, "NOM_D", 1, 20, 0, "DOC@NOM_D");
        Field(ree, "DATA_D", 2, 0, 0, "DOC@DATA_D");
        Field(ree, "NOM", 0, 0, 11, "DOC@NOM");
        Field(ree, "NOTE", 1, 40);
        TTblIndex* pk = ree.Indexes.Add();
        pk->Name = QStringLiteral("REE_G_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        {
            TTable t;
            t.DatabaseName = ree.Database;
            t.TableName = ree.PhysicalName;
            ree.FillFieldDefs(t.FieldDefs());
            ree.FillIndexDefs(t.IndexDefs());
            t.CreateTable();
        }
        GetTblMan()->SaveTblInfo(ree, false);
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO REE_G SELECT X, 5, printf('%08d', X), '2024-01-01', X, 'Документ ' || X FROM C")
                         .arg(documents));

        InitReeHandlers();
        InstallRegisterGuards();
        TXTable table;
        table.SetTblAlias(QStringLiteral("REE_G"));
        table.Open();
        TTfCom com;
        int grid = 0;
        com.Table = &table;
        com.Grid = &grid;
        SetTableOwner(table, &com);
        com.TempCargo = new TReeCargo(5, 0, 0, {}, {}, {}, {}, {});
        TTfREE& handlers = *GetTfREE();

        // Guarded: the timer runs only while the edit starts; the row is changed between starts.
        QElapsedTimer timer;
        qint64 guarded = 0;
        const auto idAt = [&](int i) { return 1 + int((qint64(i) * 7919) % documents); };
        for (int i = 0; i < starts; ++i) {
            if (!table.Locate(QStringLiteral("ID"), Variant(idAt(i)))) {
                BenchFail(QStringLiteral("no row %1").arg(idAt(i)));
                break;
            }
            timer.start();
            try {
                handlers.DoBeforeEditCell(com);
            } catch (const std::exception& e) {
                BenchFail(QStringLiteral("start %1 refused: %2").arg(i).arg(QString::fromUtf8(e.what())));
            }
            guarded += timer.nsecsElapsed();
        }
        BenchSame(prompts.asked, starts, QStringLiteral("questions asked"));
        // Plain: the same row read by its key, bound, the statement prepared once.
        QSqlQuery q(b.db.Handle());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM REE_G WHERE ID = ?"));
        qint64 plainNs = 0;
        int read = 0;
        for (int i = 0; i < starts; ++i) {
            // The register moves to the row as for the guarded side.
            table.Locate(QStringLiteral("ID"), Variant(idAt(i)));
            timer.start();
            q.addBindValue(idAt(i));
            q.exec();
            if (q.next()) {
                // The row read as a caller takes it: every column's value.
                ++read;
                for (int c = 0; c < q.record().count(); ++c) (void)q.value(c);
            }
            q.finish();
            plainNs += timer.nsecsElapsed();
        }
        BenchSame(read, starts, QStringLiteral("rows read"));
        const double ratio = double(guarded) / double(std::max<qint64>(plainNs, 1));
        std::printf("documents %d, starts %d: guarded %.1f ms, plain %.1f ms, ratio %.2f (limit 2)\n", documents, starts,
                    guarded / 1e6, plainNs / 1e6, ratio);
        BenchTarget(QStringLiteral("guarded cell-edit starts / plain reads"), ratio, 2);
        table.Close();
        TTfREE::FreeCargo(com);
        DoneReeHandlers();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return BenchExit();
}
