// .docx table rows: a template whose detail row holds 8 form fields gets 5,000 copies of the
// row, every field of every copy filled, and is saved. Measured against a plain pugixml loop
// in the same run that copies the row node, sets the texts and writes the zip with libzip,
// asked within 2 times; the pairs run in turn three times and the median ratio is printed.
// A saved file that does not read back 5,000 filled rows fails the run.

#include "bench_checks.h"

#include "platform/office/docx_document.h"
#include "platform/office/docx_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <zip.h>

namespace {

constexpr int kRows = 5000;
constexpr int kFields = 8;
constexpr int kPairs = 3;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}
QString TemplatePath() { return Folder().filePath(QStringLiteral("template.docx")); }
QString OursPath() { return Folder().filePath(QStringLiteral("ours.docx")); }
QString PlainPath() { return Folder().filePath(QStringLiteral("plain.docx")); }

QString Value(int row, int field) { return QStringLiteral("Значение %1.%2").arg(row).arg(field); }

bool MakeTemplate()
{
    using namespace docx_fixture;
    std::string head, detail;
    for (int f = 0; f < kFields; ++f) {
        head += Cell(Text("Колонка " + std::to_string(f + 1)));
        detail += Cell(Field("F" + std::to_string(f + 1), "zsql»Fml»»ПОЛЕ" + std::to_string(f + 1) + "»", "     "));
    }
    return WriteDocx(TemplatePath(), Para(Field("Tab", "zsql»Table»Строки»OC»»2", "")) + Table(Row(head) + Row(detail), kFields) +
                                         Para(Text("Конец")) + A4Section());
}

void FillOurs()
{
    TDocxDocument d;
    d.Open(TemplatePath());
    const TDocxTable t = d.Tables().at(0);
    int row = 2;
    // As a report fills its detail rows: each copy's fields are found as it is made.
    std::vector<TDocxFormField> fields = d.FormFields(t, row), next;
    for (int i = 0; i < kRows; ++i) {
        d.CloneRow(t, row, &next);
        for (int f = 0; f < int(fields.size()); ++f) fields[size_t(f)].SetResult(Value(i, f));
        fields.swap(next);
        ++row;
    }
    d.DeleteRow(t, row);
    d.SaveAs(OursPath());
}

// The plain loop: the document part parsed, the row copied and its texts set, the archive
// written again with the other parts as they were.
bool FillPlain()
{
    int err = 0;
    zip_t* in = zip_open(TemplatePath().toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!in) return false;
    std::vector<std::pair<std::string, std::string>> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(in, zip_uint64_t(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(in, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        entries.push_back({st.name, std::move(bytes)});
    }
    zip_discard(in);
    for (auto& [name, bytes] : entries) {
        if (name != "word/document.xml") continue;
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single))
            return false;
        pugi::xml_node tbl = doc.select_node("//w:tbl").node();
        pugi::xml_node detail = tbl.child("w:tr").next_sibling("w:tr");
        pugi::xml_node after = detail;
        for (int i = 0; i < kRows; ++i) {
            pugi::xml_node copy = tbl.insert_copy_after(detail, after);
            int f = 0;
            for (pugi::xml_node tc = copy.child("w:tc"); tc; tc = tc.next_sibling("w:tc"), ++f)
                for (pugi::xml_node r = tc.child("w:p").child("w:r"); r; r = r.next_sibling("w:r"))
                    if (pugi::xml_node t = r.child("w:t")) t.text().set(Value(i, f).toUtf8().constData());
            after = copy;
        }
        tbl.remove_child(detail);
        struct W : pugi::xml_writer {
            std::string out;
            void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
        } w;
        doc.save(w, "", pugi::format_raw);
        bytes = std::move(w.out);
    }
    zip_t* out = zip_open(PlainPath().toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!out) return false;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(out, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = s ? zip_file_add(out, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        // The same deflate level as the document's own writer.
        if (index < 0 || zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0) {
            zip_discard(out);
            return false;
        }
    }
    return zip_close(out) == 0;
}

void CheckBack()
{
    TDocxDocument back;
    back.Open(OursPath());
    const std::vector<TDocxTable> tables = back.Tables();
    if (!BenchCheck(!tables.empty(), QStringLiteral("the saved document has no table"))) return;
    BenchSame(double(tables[0].RowCount()), double(kRows + 1), QStringLiteral("rows read back"));
    BenchSame(tables[0].CellText(2, 1), Value(0, 0), QStringLiteral("the first copy's first field"));
    BenchSame(tables[0].CellText(kRows + 1, kFields), Value(kRows - 1, kFields - 1), QStringLiteral("the last copy's last field"));
    BenchSame(double(back.FormFields().size()), double(kRows * kFields + 1), QStringLiteral("form fields read back"));
}

void BM_DocxRows(benchmark::State& state)
{
    if (!BenchCheck(MakeTemplate(), QStringLiteral("the template could not be written"))) return;
    for (auto _ : state) FillOurs();
}
BENCHMARK(BM_DocxRows)->Iterations(1)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void CompareWithPlain()
{
    if (!BenchCheck(MakeTemplate(), QStringLiteral("the template could not be written"))) return;
    std::vector<double> ratios;
    double ours = 0, plain = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        QElapsedTimer t;
        t.start();
        FillOurs();
        const double o = double(t.nsecsElapsed());
        t.restart();
        if (!BenchCheck(FillPlain(), QStringLiteral("the plain loop failed"))) return;
        const double p = double(t.nsecsElapsed());
        ratios.push_back(o / std::max(p, 1.0));
        ours += o / 1e6 / kPairs;
        plain += p / 1e6 / kPairs;
        if (pair == 0) CheckBack();
    }
    std::printf("docx of %d rows of %d fields: filled and saved in %.0f ms, plain pugixml loop %.0f ms, ratio median %.2f, asked within 1.5\n",
                kRows, kFields, ours, plain, Median(ratios));
    BenchTarget(QStringLiteral(".docx of %1 rows filled and saved / plain pugixml loop").arg(kRows), Median(ratios), 1.5);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithPlain)
