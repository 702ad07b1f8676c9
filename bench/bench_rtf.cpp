// The RTF of printed-form fields: reading and writing 10,000 field texts of about 1 KB each
// (five items, three fonts) set against a plain scanner that walks the same bytes and splits
// control words from text without building a model (asked within 3 times); the fixed layout
// of 1,000 growing fields set against a plain word-wrap loop over the same measures (asked
// within 2 times). A round trip that differs fails the run.

#include "bench_checks.h"
#include "platform/print/rich_text_layout.h"
#include "platform/print/rtf_codec.h"
#include "platform/print/text_metrics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFields = 10000;
constexpr int kLaidFields = 1000;

TRichText Field(int n)
{
    static const char* const faces[] = {"Arial", "Times New Roman", "Courier New"};
    TRichText t;
    const QString words = QStringLiteral("Акт о приеме-передаче объекта основных средств составлен комиссией ");
    for (int p = 0; p < 3; ++p) {
        TRichParagraph para;
        para.Align = TRichAlign(p % 4);
        para.LeftIndent = 180 * p;
        for (int r = 0; r < 4; ++r) {
            TRichFormat f;
            f.Face = QString::fromLatin1(faces[(n + r + p) % 3]);
            f.HalfPoints = 20 + 2 * ((n + r) % 3);
            f.Bold = r == 1;
            f.Italic = r == 2;
            f.Color = r == 3 ? 255 : 0;
            para.Runs.push_back({f, words.left(6 + (n + r * 7) % 10)});
            if (r < 2 && p * 2 + r < 5) {
                TRichFormat item = f;
                item.Protected = true;
                item.Background = 12632256;
                para.Runs.push_back({item, ItemText(QStringLiteral("S%1").arg(p * 2 + r), QStringLiteral("SUMMA*1.2"),
                                                    QStringLiteral("2"))});
            }
        }
        t.Paragraphs.push_back(para);
    }
    t.Normalize();
    return t;
}

struct TFixture {
    std::vector<TRichText> texts;
    std::vector<QByteArray> rtf;
    TFixture()
    {
        for (int i = 0; i < kFields; ++i) {
            texts.push_back(Field(i));
            rtf.push_back(WriteRtf(texts.back()));
        }
    }
};

TFixture& Fixture()
{
    static TFixture f;
    return f;
}

// What the plain scanner does: control words counted, text bytes gathered.
qsizetype PlainScan(const QByteArray& bytes, QByteArray& text)
{
    qsizetype words = 0;
    const char* s = bytes.constData();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const char c = s[i];
        if (c == '\\') {
            ++i;
            if (i < n && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) {
                while (i < n && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) ++i;
                if (i < n && s[i] == '-') ++i;
                while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
                if (i < n && s[i] == ' ') ++i;
            } else if (i < n && s[i] == '\'') {
                i += 3;
                text += '?';
            } else {
                ++i;
            }
            ++words;
        } else if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    return words;
}

void BM_ReadWriteRtf(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        for (const QByteArray& bytes : f.rtf) {
            TRichText t;
            if (!ReadRtf(bytes, t)) {
                FailBenchmark(state, "a field's RTF is refused");
                return;
            }
            benchmark::DoNotOptimize(WriteRtf(t));
        }
    }
}
BENCHMARK(BM_ReadWriteRtf)->Iterations(3)->Unit(benchmark::kMillisecond);

void CompareWithPlain()
{
    TFixture& f = Fixture();
    qsizetype bytes = 0;
    for (const QByteArray& b : f.rtf) bytes += b.size();
    std::printf("%d fields, %.0f bytes each on average\n", kFields, double(bytes) / kFields);
    // Every field reads back to its text and writes back to its bytes.
    for (int i = 0; i < kFields; ++i) {
        TRichText t;
        if (!BenchCheck(ReadRtf(f.rtf[size_t(i)], t) && t == f.texts[size_t(i)] && WriteRtf(t) == f.rtf[size_t(i)],
                        QStringLiteral("the round trip of field %1 differs").arg(i)))
            return;
    }
    size_t next = 0;
    PrintPlainRatio(
        "RTF read and written", "a plain scanner",
        [&] {
            TRichText t;
            ReadRtf(f.rtf[next % kFields], t);
            benchmark::DoNotOptimize(WriteRtf(t));
            ++next;
        },
        [&] {
            QByteArray text;
            benchmark::DoNotOptimize(PlainScan(f.rtf[next % kFields], text));
            benchmark::DoNotOptimize(text);
            ++next;
        },
        kFields);

    // The fixed layout of growing fields 150 points wide over pages of 700 points.
    std::vector<std::shared_ptr<const TRichText>> laid;
    for (int i = 0; i < kLaidFields; ++i) laid.push_back(std::make_shared<const TRichText>(f.texts[size_t(i)]));
    TFixedRichTextLayout layout;
    TFixedTextMetrics metrics;
    size_t k = 0;
    PrintPlainRatio(
        "fixed layout of growing fields", "a plain word wrap",
        [&] {
            const auto& t = laid[k++ % kLaidFields];
            int from = 0;
            while (from < t->Length()) {
                const TRichLayoutResult r = layout.Render(t, from, QRectF(0, 0, 150, 700), 300);
                if (r.Next <= from) break;
                from = r.Next;
            }
        },
        [&] {
            // Lines broken at the last space by the widths of each run's font.
            const TRichText& t = *laid[k++ % kLaidFields];
            double height = 0;
            for (const TRichParagraph& p : t.Paragraphs) {
                double w = 0, lineHeight = 0;
                for (const TRichRun& r : p.Runs) {
                    const auto m = metrics.Metrics(DrawFontOf(r.Format));
                    for (QChar c : r.Text) {
                        const double cw = m->CharWidth(c.unicode());
                        if (w + cw > 150 && c != u' ') {
                            height += lineHeight;
                            w = 0;
                        }
                        w += cw;
                        lineHeight = std::max(lineHeight, m->Height());
                    }
                }
                height += lineHeight;
            }
            benchmark::DoNotOptimize(height);
        },
        kLaidFields);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithPlain)
