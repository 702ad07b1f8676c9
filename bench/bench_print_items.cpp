// The items of printed-form fields: EvalItems over 10,000 fields of five items each (labels
// kept for the formulas after them, silver backgrounds) set against a plain loop of
// CalcFmlText over the same 50,000 items (asked within 2 times). A field whose value texts
// differ from the plain loop's fails the run.

#include "bench_checks.h"
#include "formula/evaluate.h"
#include "platform/print/rich_text.h"
#include "screenforms/doc_formulas.h"
#include "screenforms/print_controls.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds each field in two forms, a rich text with embedded items and a plain list of the same
// items, and evaluates both with one shared evaluator and label set. BM_EvalItems times the rich
// text form alone. CompareWithPlain first goes through the fields comparing texts, and goes on to
// the timed ratio when they all agree.
constexpr int kFields = 10000;
constexpr int kItems = 5;

struct TFieldItems {
    TRichText text;
    std::vector<TPrtItem> items;
};

TFieldItems Field(int n)
{
    TFieldItems f;
    TRichParagraph para;
    TRichFormat plain;
    TRichFormat guarded;
    guarded.Protected = true;
    guarded.Background = 12632256;
    for (int i = 0; i < kItems; ++i) {
        const QString label = QStringLiteral("S%1").arg(i);
        // Each formula after the first reads the label before it: Field(3) holds 3.25*1.2, S0+1,
        // S1+2, S2+3 and S3+4. The items therefore have to be evaluated in order.
        const QString formula = i == 0 ? QStringLiteral("%1.25*1.2").arg(n) : QStringLiteral("S%1+%2").arg(i - 1).arg(i);
        const QString options = i % 2 ? QStringLiteral("2;,") : QStringLiteral("0");
        para.Runs.push_back({plain, QStringLiteral("Сумма %1: ").arg(i)});
        para.Runs.push_back({guarded, ItemText(label, formula, options)});
        // The list gets the same formula, label and options as the run above; a change to one must
        // be made to the other.
        f.items.emplace_back(formula, label, options, QString());
    }
    para.Runs.push_back({plain, QStringLiteral(" руб.")});
    f.text.Paragraphs.push_back(para);
    return f;
}

struct TFixture {
    std::vector<TFieldItems> fields;
    TEvaluate ev;
    // Shared by all the fields, which reuse the labels S0 to S4. Nothing leaks from one field to
    // the next, because the first formula reads no label and each later one reads a label just set
    // in its own field.
    TEvIdsBF labels{QString(), QString()};
    TFixture()
    {
        for (int i = 0; i < kFields; ++i) fields.push_back(Field(i));
        ev.AddIds(&labels, true, false);
    }
    // labels is destroyed before ev, being declared after it, so it is taken out while both still
    // exist.
    ~TFixture() { ev.RemoveIds(&labels, false); }
};

TFixture& Fixture() { return BenchFixture<TFixture>(); }

// The text a field prints, by the plain loop.
QString PlainText(TFixture& f, const TFieldItems& field)
{
    QString text;
    for (int i = 0; i < kItems; ++i) {
        bool ok = false;
        // The wording around the values repeats the literals in Field, and the two must stay the
        // same for the comparison to hold.
        text += QStringLiteral("Сумма %1: ").arg(i) + CalcFmlText(f.ev, &f.labels, field.items[size_t(i)], ok, nullptr, nullptr);
    }
    return text + QStringLiteral(" руб.");
}

void BM_EvalItems(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        for (const TFieldItems& field : f.fields) {
            TPrtRichEdit edit;
            // EvalItems puts values in place of the items, so it works on a copy and the stored
            // field can be evaluated again.
            edit.Text = field.text;
            EvalItems(edit, f.ev, &f.labels, nullptr, true);
            benchmark::DoNotOptimize(edit.Text);
        }
    }
}
BENCHMARK(BM_EvalItems)->Iterations(3)->Unit(benchmark::kMillisecond);

void CompareWithPlain()
{
    TFixture& f = Fixture();
    for (int i = 0; i < kFields; ++i) {
        const TFieldItems& field = f.fields[size_t(i)];
        TPrtRichEdit edit;
        edit.Text = field.text;
        EvalItems(edit, f.ev, &f.labels, nullptr, true);
        if (!BenchSame(edit.Text.PlainText(), PlainText(f, field), QStringLiteral("the values of field %1").arg(i)))
            return;
    }
    // Both lambdas advance this one counter, so the two sides may take different fields. The work
    // stays alike, since every field has five items, and the remainder wraps the counter after the
    // last field.
    size_t next = 0;
    PrintPlainRatio(
        "EvalItems of five-item fields", "a plain CalcFmlText loop",
        [&] {
            TPrtRichEdit edit;
            edit.Text = f.fields[next++ % kFields].text;
            EvalItems(edit, f.ev, &f.labels, nullptr, true);
            benchmark::DoNotOptimize(edit.Text);
        },
        [&] {
            const TFieldItems& field = f.fields[next++ % kFields];
            for (const TPrtItem& item : field.items) {
                bool ok = false;
                benchmark::DoNotOptimize(CalcFmlText(f.ev, &f.labels, item, ok, nullptr, nullptr));
            }
        },
        kFields);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithPlain)
