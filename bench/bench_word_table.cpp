// A Word template's table filled from a named query on SQLite: 5,000 records × 8 formula
// columns, the detail row copied per record and every field filled, the document saved.
// Measured against a plain loop in the same run that reads the same query, evaluates the same
// formulas with TEvaluate and sets the texts of the cloned rows through the .docx back end,
// asked within 1.5 times. A saved table without 5,000 filled rows fails the run.

#include "bench_checks.h"
#include "bench_database.h"

#include "commondb/field_ids.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_fixture.h"
#include "queries/query_info.h"
#include "queries/query_runners.h"
#include "screenforms/word_run.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 8;

QString Formula(int column) { return QStringLiteral("C%1 + 1").arg(column); }

struct TFixture {
    BenchDatabase base;
    QString templates;

    TFixture()
    {
        SetStartDirectory(base.dir.path());
        QString columns, values;
        for (int c = 1; c <= kColumns; ++c) {
            columns += QStringLiteral(", C%1 DOUBLE").arg(c);
            values += QStringLiteral(", X * %1 * 0.25").arg(c);
        }
        base.db.Execute(QStringLiteral("CREATE TABLE WT (ID INTEGER PRIMARY KEY") + columns + u')');
        base.db.Execute(QStringLiteral("WITH RECURSIVE S(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM S WHERE X < %1) "
                                       "INSERT INTO WT SELECT X")
                            .arg(kRows) +
                        values + QStringLiteral(" FROM S"));
        TQueryInfo info;
        info.Name = QStringLiteral("WT_Q");
        info.DatabaseName = QStringLiteral("BENCH");
        info.SQL = QStringLiteral("SELECT * FROM WT ORDER BY ID");
        TConfigBase store;
        store.Create(base.dir.filePath(QStringLiteral("QUERIES.DAT")));
        store.SetSign(2, QStringLiteral("QR"));
        info.Save(store);
        store.Close();

        using namespace docx_fixture;
        templates = base.dir.filePath(QStringLiteral("templates"));
        QDir().mkpath(templates);
        const std::string sep = "\xC2\xBB";
        std::string head, detail;
        for (int c = 1; c <= kColumns; ++c) {
            head += Cell(Text("C" + std::to_string(c)));
            detail += Cell(Field("F" + std::to_string(c), "zsql" + sep + "Fml" + sep + sep + Formula(c).toStdString() + sep + "2", "     "));
        }
        WriteDocx(QDir(templates).filePath(QStringLiteral("table.docx")),
                  Para(Field("T", "zsql" + sep + "TableSQL" + sep + sep + "WT_Q" + sep + sep + "2", "")) +
                      Table(Row(head) + Row(detail), kColumns) + Para(Text("end")) + A4Section());
    }
};

TFixture& Fixture() { return BenchFixture<TFixture>(); }

// The value the last column shows for record x.
QString LastColumn(int x) { return QString::number(x * kColumns * 0.25 + 1, 'f', 2); }

// The filled table read back: its data rows, and the last column of the first and the last.
void Check(const QString& file, const char* side)
{
    const QString who = QString::fromUtf8(side);
    TDocxDocument d;
    d.Open(file);
    const std::vector<TDocxTable> tables = d.Tables();
    if (!BenchCheck(!tables.empty(), who + QStringLiteral(": the saved document has no table"))) return;
    BenchSame(double(tables[0].RowCount() - 1), double(kRows), who + QStringLiteral(": rows of the saved table"));
    BenchSame(tables[0].CellText(2, kColumns), LastColumn(1), who + QStringLiteral(": the first record's last column"));
    BenchSame(tables[0].CellText(kRows + 1, kColumns), LastColumn(kRows), who + QStringLiteral(": the last record's last column"));
    BenchSame(double(d.FormFields().size()), 0.0, who + QStringLiteral(": form fields left"));
}

// The interpreter's run over the template.
QString Ours(TFixture& f)
{
    TEvaluate ev;
    TEvIdsBF own{QString(), QString()};
    ev.AddIds(&own, true, false);
    TMasOb array;
    TWordIntrpInputs in;
    in.TemplatesFolder = f.templates;
    in.TemplateFile = QStringLiteral("table.docx");
    in.OutputFile = f.base.dir.filePath(QStringLiteral("ours.docx"));
    in.Array = &array;
    in.Evaluator = &ev;
    in.OwnIds = &own;
    TWordIntrpOutcome out;
    {
        TWIntrpThread run(in, out);
        RunWordInterpretation(run);
    }
    ev.RemoveIds(&own, false);
    if (out.Failed) BenchFail(QStringLiteral("the run failed"));
    return in.OutputFile;
}

// The same query read by a plain loop: each record's fields as identifiers, the same
// formulas evaluated, the detail row cloned and its fields given their texts, the file saved.
QString Plain(TFixture& f)
{
    const QString file = f.base.dir.filePath(QStringLiteral("plain.docx"));
    QFile::remove(file);
    QFile::copy(QDir(f.templates).filePath(QStringLiteral("table.docx")), file);
    TDocxDocument d;
    d.Open(file);
    // The item's line goes, as the run removes it.
    d.RemoveParagraph(d.Paragraphs().at(0));
    const TDocxTable table = d.Tables().at(0);
    std::unique_ptr<TQuery> q = CreateQueryComByAlias(QStringLiteral("QUERIES.DAT"), QStringLiteral("WT_Q"), {}, QString(),
                                                      QStringLiteral("WT_Q"));
    q->Open();
    TEvaluate ev;
    std::vector<QString> formulas;
    for (int c = 1; c <= kColumns; ++c) formulas.push_back(Formula(c));
    int row = 2;
    for (q->First(); !q->Eof(); q->Next()) {
        std::unique_ptr<TEvIdsBF> ids = MakeFieldIds(*q, nullptr, false);
        ev.AddIds(ids.get(), true, false);
        d.CloneRow(table, row);
        std::vector<TDocxFormField> fields = d.FormFields(table, row);
        for (int c = 0; c < kColumns; ++c) {
            ev.SetText(formulas[size_t(c)]);
            ev.Calc();
            fields[size_t(c)].ReplaceWithText(QString::number(ev.Result.AsDouble(), 'f', 2));
        }
        ev.RemoveIds(ids.get(), false);
        ++row;
    }
    d.DeleteRow(table, row);
    d.Save();
    return file;
}

void BM_Ours(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        BenchStretch stretch("ours");
        const QString file = Ours(f);
        stretch.Stop();
        Check(file, "the run");
    }
}

void BM_Plain(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        BenchStretch stretch("plain");
        const QString file = Plain(f);
        stretch.Stop();
        Check(file, "the plain loop");
    }
}

BENCHMARK(BM_Ours)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Iterations(3)->Unit(benchmark::kMillisecond);

void Compare() { BenchPrintRatio("a Word table of 5,000 records × 8 formula columns against a plain loop", "ours", "plain", 1.5); }

}  // namespace

BENCH_MAIN_THEN(Compare)
