// The batch posting of a register's documents on SQLite: PostDocsBatch writing 500 documents
// quietly by a one-line typical operation (each under its lock, re-read after it, the mark in
// the operation's transaction) against the same 500 operations written by TGX_Class directly,
// each with the document's mark written by its OnWritten step. The ratio is printed; the aim is
// at most 1.5 times the direct writes. POST_BATCH_BENCH_DOCS sets another number of documents.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/buh_period.h"
#include "accounting/gx_class.h"
#include "accounting/post_doc.h"
#include "common/field_access.h"
#include "common/prompts.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "platform/base/date_time.h"
#include "platform/db/query.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

// Times two ways of writing the same journal operations over one shared Fixture and compares them
// once both have finished. BM_DirectWrites marks the documents of P_DOCS and BM_PostDocsBatch
// those of DOCS, while both add their lines to the same G_X. The batch's last check counts the
// lines of both, so the direct writes must have run before it, once each. The two times are kept
// here for the closing step, and zero means that a side was not measured.
double g_batchSeconds = 0, g_directSeconds = 0;

// Read once at start-up, so the generated tables, the loops and the expected counts use the same
// number.
const int kDocs =
    qEnvironmentVariableIsSet("POST_BATCH_BENCH_DOCS") ? qEnvironmentVariableIntValue("POST_BATCH_BENCH_DOCS") : 500;

// Adds a field to the description and returns a pointer to it. As the tables here use them, kind 0
// is a number, 1 a text and 2 a date. A number of subtype 0 gets two decimals, and a null place
// leaves ElementName unset.
TTblField* Field(TTblInfo& info, const char* name, int kind, int length, int subType, const char* place = nullptr)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = QString::fromLatin1(name);
    f->Kind = quint8(kind);
    f->Length = length;
    f->SubType = quint8(subType);
    if (kind == 0 && subType == 0) f->Decimals = 2;
    if (place) f->ElementName = QString::fromLatin1(place);
    return f;
}

// Holds the objects that the global managers point to, such as cfg and bases, so it has to live as
// long as the benchmarks use them. It is built once and not reset between them.
struct Fixture : BenchDatabase {
    TConfigDB cfg;
    std::unique_ptr<TFakedPeriod> period;
    TTblInfo gx;
    std::unique_ptr<TMBases> bases;
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        MakeBenchJournalTables(db, QStringLiteral(", TIP_D INTEGER, NOM_D VARCHAR(20), NAME VARCHAR(40), OPER VARCHAR(4)"));
        db.Execute(QStringLiteral("CREATE TABLE PLAN_CH (CH VARCHAR(8) NOT NULL PRIMARY KEY, ANAL_CODE VARCHAR(3), "
                                  "PR_ZABAL VARCHAR(1))"));
        // Accounts 20 and 51 are the two sides of every operation here. Their ANAL_CODE is null,
        // so no analytics code is attached to either.
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('20', NULL, NULL)"));
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('51', NULL, NULL)"));
        db.Execute(QStringLiteral("CREATE TABLE SPR_DOK (TIP INTEGER NOT NULL PRIMARY KEY, NAME_D VARCHAR(40), "
                                  "NAME_R VARCHAR(20), FORMAT VARCHAR(20), AUTO_G_X VARCHAR(2), N_XOZ VARCHAR(4))"));
        // Document type 9 leads to the typical operation through N_XOZ. The code is '   1', padded
        // to four characters, and must match OPERS in KOR_CH exactly, spaces included.
        db.Execute(QStringLiteral("INSERT INTO SPR_DOK VALUES (9, 'Счет', 'DOCS_TF', NULL, NULL, '   1')"));
        db.Execute(QStringLiteral("CREATE TABLE KOR_CH (OPERS VARCHAR(4), NOM_STR INTEGER, COMMENT VARCHAR(60), "
                                  "PROTOCOL VARCHAR(2), FORMULA VARCHAR(200), V_DBT VARCHAR(8), C_KRT VARCHAR(8))"));
        // Row 0 carries just a text, while row 1 holds the posting: formula 100, V_DBT 20, C_KRT
        // 51. These are the values that BM_DirectWrites sets by hand, so both sides write equal
        // lines.
        db.Execute(QStringLiteral("INSERT INTO KOR_CH VALUES ('   1', 0, 'Оплата', NULL, NULL, NULL, NULL)"));
        db.Execute(QStringLiteral("INSERT INTO KOR_CH VALUES ('   1', 1, 'счета', NULL, '100', '20', '51')"));
        // Two equal tables give each benchmark its own unmarked documents. With one table, the
        // second would find NOM already filled by the first.
        for (const char* table : {"DOCS", "P_DOCS"}) {
            db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, TYP_D INTEGER, NOM_D VARCHAR(10), "
                                      "DATA_D DATE, NOM INTEGER, NOM_PROV INTEGER, SUM_DN DOUBLE)")
                           .arg(QLatin1String(table)));
            // The recursive query counts from 1 to kDocs, giving documents N1, N2 and so on. NOM
            // starts at 0, which the counts below read as not yet posted, and the date lies in the
            // period 202403 set further down.
            db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                      "INSERT INTO %2 SELECT X, 9, 'N' || X, '2024-03-12', 0, 0, 100 FROM C")
                           .arg(kDocs)
                           .arg(QLatin1String(table)));
        }
        UseBenchDictionary(dir.path());
        DescribeBenchJournalTables({{"TIP_D", 0, 0, 11}, {"NOM_D", 1, 20, 0}, {"NAME", 1, 40, 0}, {"OPER", 1, 4, 0}});
        DescribeBenchTable(QStringLiteral("SPR_DOK"),
                           {{"TIP", 0, 0, 11}, {"NAME_D", 1, 40, 0}, {"NAME_R", 1, 20, 0}, {"FORMAT", 1, 20, 0},
                            {"AUTO_G_X", 1, 2, 0}, {"N_XOZ", 1, 4, 0}},
                           {}, QStringLiteral("TRAMIN"));
        DescribeBenchTable(QStringLiteral("KOR_CH"),
                           {{"OPERS", 1, 4, 0}, {"NOM_STR", 0, 0, 11}, {"COMMENT", 1, 60, 0}, {"PROTOCOL", 1, 2, 0},
                            {"FORMULA", 1, 200, 0}, {"V_DBT", 1, 8, 0}, {"C_KRT", 1, 8, 0}},
                           {}, QStringLiteral("TRAMIN"), false);
        for (const char* table : {"DOCS", "P_DOCS"}) {
            TTblInfo info;
            info.Alias = info.PhysicalName = QLatin1String(table);
            info.Database = QStringLiteral("TRAMIN");
            // The DOC@ names tie these columns to common places, by which a document's values can
            // be found; NOM, NOM_PROV and SUM_DN have none.
            Field(info, "ID", 0, 0, 11, "DOC@ID");
            Field(info, "TYP_D", 0, 0, 11, "DOC@TYP_D");
            Field(info, "NOM_D", 1, 10, 0, "DOC@NOM_D");
            Field(info, "DATA_D", 2, 0, 0, "DOC@DATA_D");
            Field(info, "NOM", 0, 0, 11);
            Field(info, "NOM_PROV", 0, 0, 11);
            Field(info, "SUM_DN", 0, 15, 0);
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = info.Alias + QStringLiteral("_PK");
            pk->Key = QStringLiteral("ID");
            pk->Primary = pk->Unique = true;
            GetTblMan()->SaveTblInfo(info, false);
        }
        // The installation's common places.
        WriteDefaultPlaces(QDir(dir.path()).filePath(QStringLiteral("MASOB.DAT")), {});
        // Opened on the file that was just written and then passed on as a raw pointer; the
        // Fixture keeps the ownership.
        bases = std::make_unique<TMBases>(QDir(dir.path()).filePath(QStringLiteral("MASOB.DAT")));
        SetMBases(bases.get());
        DropStandardRegister();
        // The table forms and the journal's own parameters are written by an administrator.
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        // The journal's table form with its screen form.
        const QString store = QDir(dir.path()).filePath(QStringLiteral("TFMAN.DAT"));
        // An empty store with its sign is created and closed first, so that the form manager can
        // open it and save the form into it.
        TConfigBase base;
        base.Create(store);
        base.SetSign(2, QStringLiteral("TF"));
        base.Close();
        GetTfMan()->StoreName = store;
        // Clearing the flag keeps a list loaded from another store from being taken for the
        // contents of the new one.
        GetTfMan()->ListLoaded = false;
        TTfInfo form;
        form.Item = GetTfMan()->GetList().Add();
        form.TfAlias = form.TblAlias = QStringLiteral("G_X");
        form.ScrForm = QStringLiteral("GX_FORM");
        GetTfMan()->SaveInfo(form, false);
        SetConfigDB(&cfg);
        if (!cfg.Load(false)) BenchFail(QStringLiteral("the parameter database: ") + cfg.LoadErrorText());
        // Fixes the accounting period at March 2024, the month of the documents' date, 12 March,
        // instead of depending on the day the benchmark is run.
        period = std::make_unique<TFakedPeriod>(0, QStringLiteral("202403"));
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        // Stands in for the choice form: it accepts the choice as it was passed in and turns the
        // form off, so that nothing waits for a user.
        SetProvDoksRunner([](TProvDoksChoice& c) {
            c.ShowForm = false;
            return true;
        });
    }
    // A failed query reads as 0, which differs from the counts expected by the callers and so
    // shows up as a mismatch.
    double Count(const QString& sql)
    {
        QSqlQuery q(db.Handle());
        q.exec(sql);
        q.next();
        return q.value(0).toDouble();
    }
};

// Built on the first call, which both benchmarks make before their timers start, so the
// preparation is not in either time.
Fixture& F()
{
    static Fixture f;
    return f;
}

// Every box answered with its default, and counted: a quiet batch shows none.
class CountingPrompts final : public Prompts {
public:
    // Puts itself in place of the current prompts and gives them back in the destructor. Such
    // objects must therefore be destroyed in the reverse order of their creation.
    CountingPrompts() { previous_ = SetPrompts(this); }
    ~CountingPrompts() override { SetPrompts(previous_); }
    int Message(TMsgKind, const QString&, const QString& text, int, int defaultResult) override
    {
        // Keeps the first text, as later messages often follow from the first one. Message is the
        // only call that is counted; a text input is answered with false and a choice with -1.
        if (shown.isEmpty()) shown = text;
        ++count;
        return defaultResult;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    int count = 0;
    QString shown;

private:
    Prompts* previous_ = nullptr;
};

// The time includes preparing the mark query, starting the operation and opening its tables, not
// just the writes. A failed start leaves g_directSeconds at 0, and then no ratio is printed.
void BM_DirectWrites(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        CountingPrompts prompts;
        QElapsedTimer timer;
        timer.start();
        TQuery mark;
        mark.DatabaseName = QStringLiteral("TRAMIN");
        // The condition on NOM leaves a document alone once it is marked, so a second pass over
        // the same table would change nothing.
        mark.SQL = QStringList{QStringLiteral("UPDATE P_DOCS SET NOM=:nom, NOM_PROV=:prov WHERE ID=:id AND (NOM IS NULL OR NOM=0)")};
        TGX_Class op(f.gx, nullptr);
        op.Date = TMDate(FromQDate(QDate(2024, 3, 12)), false);
        if (op.Start(true) != 0) {
            FailBenchmark(state, "the operation did not start");
            break;
        }
        TXTable& lines = op.GetTable(false);
        lines.Open();
        TXTable& anal = op.GetTable(true);
        anal.Open();
        // Declared outside the loop because OnWritten captures it by reference: at each write the
        // handler sees the document the loop has reached.
        int id = 0;
        op.OnWritten = [&](qint32 nom, qint32 prov) {
            mark.ParamByName(QStringLiteral("nom")).SetAsInteger(nom);
            mark.ParamByName(QStringLiteral("prov")).SetAsInteger(prov);
            mark.ParamByName(QStringLiteral("id")).SetAsInteger(id);
            mark.ExecSQL();
        };
        for (id = 1; id <= kDocs; ++id) {
            op.AddLine(id > 1);
            // The analytics table is opened again if the previous write closed it. The operation's
            // table pointers are likewise set afresh for each document, and both sides share the
            // one analytics table.
            if (!anal.Active()) anal.Open();
            op.Lines = &lines;
            op.DbtAnalit = op.KrtAnalit = &anal;
            SetFieldValue(lines.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("20")), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(100.0), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("TIP_D")), TMValue(9), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("NOM_D")), TMValue(QStringLiteral("N%1").arg(id)), true);
            // The line has to be posted before the operation is validated, since until then its
            // values are only in the edit buffer. LinesChanged is set by hand because the lines
            // were filled directly.
            lines.Post();
            op.LinesChanged = true;
            // 1 means that the operation was written. Another answer ends the loop over the
            // documents, and the count of marks below then falls short of kDocs.
            if (op.ValidateAndWrite(nullptr, true) != 1) {
                BenchFail(op.LastError);
                FailBenchmark(state, "a direct write was refused");
                break;
            }
        }
        g_directSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(g_directSeconds);
        BenchSame(prompts.count, 0, QStringLiteral("messages of the direct writes"));
    }
    BenchSame(f.Count(QStringLiteral("SELECT COUNT(*) FROM P_DOCS WHERE NOM<>0")), kDocs, QStringLiteral("direct marks"));
    state.SetItemsProcessed(state.iterations() * kDocs);
}

// The document table is opened before the clock starts, so the time is that of PostDocsBatch
// alone. A message shown during the batch fails the run, since it is meant to work without
// questions.
void BM_PostDocsBatch(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        CountingPrompts prompts;
        TXTable docs;
        docs.LoadTblAlias(QStringLiteral("DOCS"));
        docs.Open();
        QElapsedTimer timer;
        timer.start();
        PostDocsBatch(f.gx, docs, nullptr, QString());
        g_batchSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(g_batchSeconds);
        if (prompts.count > 0) BenchFail(QStringLiteral("the batch said: ") + prompts.shown);
    }
    BenchSame(f.Count(QStringLiteral("SELECT COUNT(*) FROM DOCS WHERE NOM<>0")), kDocs, QStringLiteral("documents marked"));
    // Matches each document to the journal by both numbers written into its mark and by the sum of
    // 100, so a mark pointing at a missing or different operation is not counted.
    BenchSame(f.Count(QStringLiteral("SELECT COUNT(*) FROM DOCS d WHERE EXISTS (SELECT 1 FROM G_X g WHERE "
                                     "g.NOM_PROV=d.NOM_PROV AND g.NOM=d.NOM AND g.S_SUM=100)")),
              kDocs, QStringLiteral("documents with their operation's line"));
    // Each benchmark adds one line per document: with 500 documents, 500 direct and 500 batch
    // lines make 1,000. Running the batch benchmark alone would fail this check.
    BenchSame(f.Count(QStringLiteral("SELECT COUNT(*) FROM G_X")), 2 * kDocs, QStringLiteral("journal lines of both sides"));
    state.SetItemsProcessed(state.iterations() * kDocs);
}

}  // namespace

// One iteration is fixed because the documents can be posted once. Manual time makes the library
// report the measured seconds, without the set-up and checks inside the loop.
BENCHMARK(BM_DirectWrites)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_PostDocsBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Returns without a verdict if either time is missing, for instance when a filter selected one
// benchmark, which also avoids a division by zero. As an example, 0.6 s against 0.5 s gives 1.20,
// within the target.
BENCH_MAIN_THEN([] {
    if (g_batchSeconds <= 0 || g_directSeconds <= 0) return;
    std::printf("%d documents: the batch %.3f s, direct writes %.3f s: ratio %.2f (target 1.5)\n", kDocs, g_batchSeconds,
                g_directSeconds, g_batchSeconds / g_directSeconds);
    BenchTarget(QStringLiteral("posting batch / direct writes"), g_batchSeconds / g_directSeconds, 1.5);
})
