// Document numbers generated in a register of many documents: each number is tested free by
// one count query and reserved by one insert on the lock connection, and the document is then
// saved (its row written and the form's last number stored). Compared with the same count
// query and insert run plainly on the same tables; the generated side must stay within three
// times the plain one.
//
//   bench_doc_numbers [documents] [numbers]

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "documents/doc_numbering.h"
#include "documents/lock_connection.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// `place` ties a column to a place of the document, such as TIP_D to DOC@TYP_D in REE_B. Without
// it the element name stays as Add() left it, which is enough for tables no form reads.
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

// The key lists its columns with semicolons. Primary and unique go together here, so REE_B_NOM,
// passed false, does not itself forbid a repeated number.
void Index(TTblInfo& info, const char* name, const char* key, bool primary)
{
    TTblIndex* i = info.Indexes.Add();
    i->Name = QLatin1String(name);
    i->Key = QLatin1String(key);
    i->Primary = i->Unique = primary;
}

// The imported dictionary may already describe this alias, so the old item is deleted before the
// bench's own description is saved. With `create` false only the dictionary changes.
void Describe(TTblInfo& info, bool create)
{
    if (TTblItem* shipped = GetTblMan()->FindItem(info.Alias)) GetTblMan()->DeleteTblInfo(shipped);
    if (create) {
        TTable t;
        t.DatabaseName = info.Database;
        t.TableName = info.PhysicalName;
        info.FillFieldDefs(t.FieldDefs());
        info.FillIndexDefs(t.IndexDefs());
        t.CreateTable();
    }
    GetTblMan()->SaveTblInfo(info, false);
}

// Values are bound by position: the first to :p0, the second to :p1 and so on, so the SQL must
// number its parameters from 0 without gaps. A new query is built on each call, and where the call
// is timed that cost is counted too.
void Exec(const QString& database, const QString& sql, const QVariantList& values = {})
{
    TQuery q;
    q.DatabaseName = database;
    q.SQL = QStringList{sql};
    for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
    q.ExecSQL();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    // Numbers are padded to 8 digits throughout, so 100000 documents end at 00100000 and the first
    // generated number is 00100001.
    const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int numbers = argc > 2 ? std::atoi(argv[2]) : 1000;
    try {
        BenchDatabase b(QStringLiteral("TRAMIN"));
        const QString tblman = b.dir.filePath(QStringLiteral("TBLMAN.DAT"));
        {
            // The shipped descriptions: the lock tables and DOCNUM_RES among them.
            const QString copy = tblman + QStringLiteral(".TXT");
            QFile::copy(QStringLiteral(":/default/TBLMAN.TXT"), copy);
            TConfigBase store;
            store.Create(tblman);
            store.SetSign(2, QStringLiteral("TB"));
            store.ImportText(copy);
            store.Close();
        }
        // Loaded after the import, so that Describe can find the shipped items by alias.
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();

        // A short SPR_DOK with the columns this bench needs takes the place of any shipped
        // description. N_START carries the last number used from one document to the next.
        TTblInfo spr;
        spr.Alias = spr.PhysicalName = QStringLiteral("SPR_DOK");
        spr.Database = QStringLiteral("TRAMIN");
        Field(spr, "TIP", 0, 0, 11);
        Field(spr, "NAME_D", 1, 40);
        Field(spr, "NAME_R", 1, 20);
        Field(spr, "N_START", 1, 20);
        Field(spr, "N_POS", 0, 0, 11);
        Field(spr, "N_GRUP", 1, 10);
        Field(spr, "N_TIME", 1, 5);
        Field(spr, "N_DATE", 2);
        Field(spr, "D_LEVEL", 1, 2);
        Describe(spr, true);
        TTblInfo ree;
        ree.Alias = ree.PhysicalName = QStringLiteral("REE_B");
        ree.Database = QStringLiteral("TRAMIN");
        ree.TableType = QStringLiteral("REE");
        Field(ree, "ID", 0, 0, 11, "DOC@ID");
        Field(ree, "TIP_D", 0, 0, 11, "DOC@TYP_D");
        Field(ree, "NOM_D", 1, 20, 0, "DOC@NOM_D");
        Field(ree, "DATA_D", 2, 0, 0, "DOC@DATA_D");
        Index(ree, "REE_B_PK", "ID", true);
        // Both columns of this index are compared for equality by the count query, so testing a
        // number need not read through all documents of the type. The plain query gains from it in
        // the same way.
        Index(ree, "REE_B_NOM", "TIP_D;NOM_D", false);
        Describe(ree, true);
        // The same table for the plain side, on the same connection.
        TTblInfo plain;
        plain.Alias = plain.PhysicalName = QStringLiteral("PLAIN_RES");
        plain.Database = QLatin1String(kLockConnection);
        for (const char* f : {"SEQ", "PERIOD", "NOM", "USERNAME", "LIVE"}) Field(plain, f, 1, 40);
        Field(plain, "DTAKE", 2);
        // The key is made of sequence, period and number, so the same number cannot be inserted
        // twice within one sequence and period. The plain loop therefore needs a fresh number each
        // time.
        Index(plain, "PLAIN_RES_PK", "SEQ;PERIOD;NOM", true);
        // Called before Describe, which creates PLAIN_RES on the database named by
        // kLockConnection.
        LockConnection();
        Describe(plain, true);

        // Filled by position, so the values follow the field order of REE_B. All documents are of
        // type 5, the type set in DOC@TYP_D and used by the plain query.
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO REE_B SELECT X, 5, printf('%08d', X), '2024-01-01' FROM C")
                         .arg(documents));
        // The last number used is stored padded like those in the register; with 100000 documents
        // it is 00100000.
        Exec(QStringLiteral("TRAMIN"), QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, NAME_R, N_START, N_POS) VALUES (5, 'Счет', 'REE_B', :p0, 0)"),
             {QStringLiteral("%1").arg(documents, 8, 10, QChar(u'0'))});

        TXTable table;
        table.SetTblAlias(QStringLiteral("REE_B"));
        table.Open();
        TMasOb array;
        // Each pair is the place's name and its field. They differ only for the type, where the
        // place TYP_D stands on the field TIP_D. The group DOC gives the keys, such as DOC@TYP_D,
        // used below.
        for (const auto& [name, field] : {std::pair{"TYP_D", "TIP_D"}, {"NOM_D", "NOM_D"}, {"DATA_D", "DATA_D"}, {"ID", "ID"}})
            array.AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(field), QString(), QStringLiteral("DOC"), QString(),
                                             QString()),
                                      0, 0));
        // The array keeps the address of `table`, which is declared before it and so outlives it.
        array.DataSet = &table;
        // Type and date stay the same for the whole run; the id and the number are set anew in
        // each round.
        array.GetMesto(QStringLiteral("DOC@TYP_D")).SetValue(TMValue(5));
        array.GetMesto(QStringLiteral("DOC@DATA_D")).SetValue(TMValue(TMDate(QStringLiteral("01.02.2024"))));

        // Generated: the timer runs only while the number is made.
        QElapsedTimer timer;
        qint64 generated = 0;
        QString last;
        for (int i = 0; i < numbers; ++i) {
            // The document's id is the next one not yet in the register, and its number is
            // emptied, so each round starts as a new document without the number of the round
            // before.
            array.GetMesto(QStringLiteral("DOC@ID")).SetValue(TMValue(documents + i + 1));
            array.GetMesto(QStringLiteral("DOC@NOM_D")).SetValue(TMValue(QString()));
            timer.start();
            const QString number = GenDocNumber(array, 1);
            generated += timer.nsecsElapsed();
            // The loop ends at the first missing number. `last` then keeps the previous one, so
            // the check of the last number fails as well.
            if (number.isEmpty()) {
                BenchFail(QStringLiteral("no number at %1").arg(i));
                break;
            }
            // The document is saved: its row, the last number of the form, the reservation's end.
            Exec(QStringLiteral("TRAMIN"), QStringLiteral("INSERT INTO REE_B (ID, TIP_D, NOM_D, DATA_D) VALUES (:p0, 5, :p1, :p2)"),
                 {documents + i + 1, number, QDate(2024, 2, 1)});
            // Moves the starting point on: after 00100001 is saved the next round continues from
            // it. This and the other saving steps are outside the measured time.
            Exec(QStringLiteral("TRAMIN"), QStringLiteral("UPDATE SPR_DOK SET N_START = :p0 WHERE TIP = 5"), {number});
            // Comes after the row is written, so that the number is already taken in the register
            // when its reservation ends.
            NumberSaved(5, number, TMDate());
            last = number;
        }
        // With the defaults this is 100000 + 1000, so 00101000. Since each round can build only on
        // the number stored before it, a skipped or repeated number would show here.
        BenchSame(last, QStringLiteral("%1").arg(documents + numbers, 8, 10, QChar(u'0')), QStringLiteral("last number"));

        // Plain: the same count query and insert, bound, one after the other.
        qint64 plainNs = 0;
        for (int i = 0; i < numbers; ++i) {
            // Starts behind the generated numbers, at 00101001 with the defaults, so the count
            // finds none in use and the insert meets no equal key.
            const QString number = QStringLiteral("%1").arg(documents + numbers + i + 1, 8, 10, QChar(u'0'));
            timer.start();
            // Built inside the timed part in each round, so preparing the statement belongs to the
            // plain cost. The count is opened but its value is not read, as the number is known to
            // be free.
            TQuery count;
            count.DatabaseName = QStringLiteral("TRAMIN");
            count.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM REE_B WHERE TIP_D = :t AND NOM_D = :n AND ID <> :i")};
            count.ParamByName(QStringLiteral("t")).SetAsInteger(5);
            count.ParamByName(QStringLiteral("n")).SetAsString(number);
            count.ParamByName(QStringLiteral("i")).SetAsInteger(documents + i + 1);
            count.Open();
            Exec(QLatin1String(kLockConnection),
                 QStringLiteral("INSERT INTO PLAIN_RES (SEQ, PERIOD, NOM, USERNAME, LIVE, DTAKE) VALUES (:p0, :p1, :p2, :p3, :p4, :p5)"),
                 {QStringLiteral("TIP:5"), QStringLiteral("-"), number, QStringLiteral("BENCH"), QStringLiteral("{X}"), QDate(2024, 2, 1)});
            plainNs += timer.nsecsElapsed();
        }
        // Both totals are in nanoseconds, and the floor of 1 keeps the division defined. 600 ms
        // against 300 ms gives 2.00, within the limit of 3.
        const double ratio = double(generated) / double(std::max<qint64>(plainNs, 1));
        std::printf("documents %d, numbers %d: generated %.1f ms, plain %.1f ms, ratio %.2f (limit 3)\n", documents, numbers,
                    generated / 1e6, plainNs / 1e6, ratio);
        BenchTarget(QStringLiteral("document numbers generated / plain work"), ratio, 3);
        // Closed while `b` still exists; the database object is destroyed only at the end of the
        // try block.
        CloseLockConnection();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return BenchExit();
}
