// Workbook files: 100,000 rows of 10 columns in four styles written as .xlsx and read back.
// The writer is measured against a plain loop writing the same cells straight through
// libxlsxwriter in its constant-memory mode, asked within 1.5 times; the reader against
// unpacking the same sheet part with libzip and parsing it with pugixml, asked within 3 times.
// The pairs run in turn three times and the median ratio is printed; a value read back that
// differs from the one written fails the run.

#include "bench_checks.h"

#include "platform/sheet/workbook_io.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// With kColumns this makes 1,000,000 cells. Data, Book and both writers loop over the same two
// constants, and CompareWithPlain expects their product from the plain parse.
constexpr int kRows = 100000;
constexpr int kColumns = 10;
// Odd, so that Median has a true middle value to take.
constexpr int kPairs = 3;

// Column kinds: 0 integer, 1 bold text, 2 money, 3 date.
constexpr int kKind[kColumns] = {0, 1, 2, 3, 1, 2, 0, 1, 3, 2};

// The one source of values for both writers. All three arrays have a slot for each cell, indexed
// by row * kColumns + column, and a slot the column's kind does not use stays zero or empty. Each
// text is held both as QString and as UTF-8, so that WritePlain converts no strings while it is
// timed.
struct TSheetData {
    std::vector<double> Numbers;       // by row and column
    std::vector<std::string> Texts;    // by row and column, for the text columns
    std::vector<QString> QTexts;
};

const TSheetData& Data()
{
    // Built once, on the first call, and then only read.
    static const TSheetData data = [] {
        TSheetData d;
        d.Numbers.resize(size_t(kRows) * kColumns);
        d.Texts.resize(size_t(kRows) * kColumns);
        d.QTexts.resize(size_t(kRows) * kColumns);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Row 2, column 3 gives slot 23. Book and WritePlain must use the same formula.
                const size_t i = size_t(r) * kColumns + size_t(c);
                switch (kKind[c]) {
                case 0: d.Numbers[i] = r + c; break;
                // Whole hundredths divided by 100: row 3, column 2 gives (111 + 200) / 100 = 3.11.
                case 2: d.Numbers[i] = (r * 37 % 100000 + 100 * c) / 100.0; break;
                // Day numbers from 45000 to 48649 with no time part; row 3649, column 3 wraps
                // round to 45002.
                case 3: d.Numbers[i] = 45000 + (r + c) % 3650; break;
                default:
                    // Row and column are both in the text, so no two cells share a string and a
                    // writer gains nothing from repeats.
                    d.QTexts[i] = QStringLiteral("Объект %1, счет 01.%2").arg(r).arg(c);
                    d.Texts[i] = d.QTexts[i].toStdString();
                }
            }
        return d;
    }();
    return data;
}

TWorkbook& Book()
{
    static TWorkbook book;
    // The sheet count serves as the "already filled" mark: the first call fills the book and later
    // calls return the same one.
    if (book.SheetCount() == 0) {
        TWorksheet& s = book.AddSheet(QStringLiteral("Данные"));
        TCellStyle integer;
        integer.NumberFormat = QStringLiteral("0");
        TCellStyle text;
        text.Font.Bold = true;
        TCellStyle money;
        money.NumberFormat = QStringLiteral("# ##0.00");
        money.HorzAlign = HAlignRight;
        TCellStyle date;
        date.NumberFormat = QStringLiteral("dd.mm.yyyy");
        // Indexed by the numbers in kKind, so the order must stay integer, text, money, date; the
        // formats in WritePlain follow the same order.
        const int styles[4] = {book.AddStyle(integer), book.AddStyle(text), book.AddStyle(money), book.AddStyle(date)};
        const TSheetData& d = Data();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const size_t i = size_t(r) * kColumns + size_t(c);
                TSheetCell cell = kKind[c] == 1   ? TSheetCell::MakeText(d.QTexts[i])
                                  : kKind[c] == 3 ? TSheetCell::MakeDate(TDateTime(d.Numbers[i]))
                                                  : TSheetCell::MakeNumber(d.Numbers[i]);
                cell.SetStyle(styles[kKind[c]]);
                // Cells count from 1 here, while libxlsxwriter counts from 0.
                s.SetCell(r + 1, c + 1, cell);
            }
    }
    return book;
}

QTemporaryDir& Folder()
{
    // Being static, the folder lasts until the program ends and is then removed with both
    // workbooks.
    static QTemporaryDir dir;
    return dir;
}

QString OursPath() { return Folder().filePath(QStringLiteral("ours.xlsx")); }
QString PlainPath() { return Folder().filePath(QStringLiteral("plain.xlsx")); }

bool WritePlain()
{
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one is begun, so the cells must be written row by
    // row, as the loop below does.
    options.constant_memory = LXW_TRUE;
    const QByteArray path = QFile::encodeName(PlainPath());
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Данные");
    lxw_format* formats[4];
    for (lxw_format*& f : formats) f = workbook_add_format(wb);
    format_set_num_format(formats[0], "0");
    format_set_bold(formats[1]);
    format_set_num_format(formats[2], "# ##0.00");
    format_set_align(formats[2], LXW_ALIGN_RIGHT);
    format_set_num_format(formats[3], "dd.mm.yyyy");
    const TSheetData& d = Data();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const size_t i = size_t(r) * kColumns + size_t(c);
            // Dates take the number branch too: only formats[3] makes the day number show as a
            // date.
            if (kKind[c] == 1) worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), d.Texts[i].c_str(), formats[1]);
            else worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), d.Numbers[i], formats[kKind[c]]);
        }
    // Closing is what assembles the file and frees the workbook, so it belongs to the measured
    // time.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The sheet part unpacked and parsed, nothing more: the cells counted.
qint64 ParsePlain(const QString& path)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return -1;
    zip_stat_t st;
    // Zeroes the size, so if the part is absent the buffer is one byte, f is null, got is -1 and
    // the function returns -1.
    zip_stat_init(&st);
    zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st);
    zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
    std::vector<char> bytes(size_t(st.size) + 1);
    const zip_int64_t got = f ? zip_fread(f, bytes.data(), st.size) : -1;
    if (f) zip_fclose(f);
    zip_discard(z);
    if (got != zip_int64_t(st.size)) return -1;
    pugi::xml_document doc;
    // Parsing in place leaves the document pointing into bytes, which therefore must outlive doc;
    // it is declared first for that.
    if (!doc.load_buffer_inplace(bytes.data(), size_t(st.size))) return -1;
    qint64 cells = 0;
    for (pugi::xml_node row : doc.document_element().child("sheetData").children()) cells += std::distance(row.begin(), row.end());
    return cells;
}

// Every value read back is the one written.
void CheckBack(const TWorkbook& back)
{
    // Leaves before Sheet(0) is asked of a book whose sheet count is wrong.
    if (!BenchCheck(back.SheetCount() == 1, QStringLiteral("sheets read back"))) return;
    const TWorksheet& s = back.Sheet(0);
    const TWorksheet& w = Book().Sheet(0);
    // The walk below visits only the written cells, so surplus cells in the file would show up
    // only in this count.
    BenchSame(double(s.CellCount()), double(w.CellCount()), QStringLiteral("cells read back"));
    // Differences are counted and reported once, not cell by cell. Styles are compared by content,
    // each looked up in its own book, because their indexes need not agree after reading.
    qint64 differ = 0;
    w.ForEachCell([&](int row, int column, const TSheetCell& c) {
        const TSheetCell* d = s.Cell(row, column);
        if (!d || d->Kind() != c.Kind() || d->Number() != c.Number() || d->Text() != c.Text() ||
            !(back.Style(d->Style()) == Book().Style(c.Style())))
            ++differ;
    });
    BenchSame(double(differ), 0, QStringLiteral("cells read back that differ"));
}

void BM_WriteXlsx(benchmark::State& state)
{
    // Builds the book before the loop, which keeps that work out of the measured time.
    Book();
    for (auto _ : state) WriteXlsx(Book(), OursPath());
}
BENCHMARK(BM_WriteXlsx)->Iterations(1)->Unit(benchmark::kMillisecond);

// Needs the file BM_WriteXlsx leaves in the folder, so that benchmark must be registered first.
void BM_ReadXlsx(benchmark::State& state)
{
    for (auto _ : state) {
        const std::unique_ptr<TWorkbook> back = ReadXlsx(OursPath());
        benchmark::DoNotOptimize(back->Sheet(0).CellCount());
    }
}
BENCHMARK(BM_ReadXlsx)->Iterations(1)->Unit(benchmark::kMillisecond);

// Sorts its own copy, leaving the caller's order alone: 1.4, 1.2, 1.9 gives 1.4. The vector must
// not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Within each pair the two sides run one right after the other, so a slow spell of the machine
// tends to weigh on both and largely cancels in their ratio.
void CompareWithPlain()
{
    std::vector<double> writes, reads;
    double oursWrite = 0, plainWrite = 0, oursRead = 0, plainRead = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        QElapsedTimer t;
        t.start();
        WriteXlsx(Book(), OursPath());
        const double w = double(t.nsecsElapsed());
        t.restart();
        // A failed plain write ends the comparison with no ratios printed or judged.
        if (!BenchCheck(WritePlain(), QStringLiteral("the plain loop's write failed"))) return;
        const double p = double(t.nsecsElapsed());
        // The floor of 1 ns avoids a division by zero.
        writes.push_back(w / std::max(p, 1.0));
        // The printed times are means over the pairs while the ratio is a median, so dividing one
        // time by the other need not give the printed ratio.
        oursWrite += w / 1e6 / kPairs;
        plainWrite += p / 1e6 / kPairs;

        t.restart();
        const std::unique_ptr<TWorkbook> back = ReadXlsx(OursPath());
        const double r = double(t.nsecsElapsed());
        t.restart();
        // Parses the file ReadXlsx has just read, not the plain one, so both work on the same
        // sheet part. A failure returns -1, which cannot match the expected 1,000,000.
        const qint64 cells = ParsePlain(OursPath());
        const double q = double(t.nsecsElapsed());
        BenchSame(double(cells), double(kRows) * kColumns, QStringLiteral("cells of the plain parse"));
        reads.push_back(r / std::max(q, 1.0));
        oursRead += r / 1e6 / kPairs;
        plainRead += q / 1e6 / kPairs;
        // Done after both read times are taken, so the check is not measured.
        if (pair == 0) CheckBack(*back);
    }
    std::printf("xlsx of %d x %d cells: written in %.0f ms, plain libxlsxwriter loop %.0f ms, ratio median %.2f, asked within 1.5\n",
                kRows, kColumns, oursWrite, plainWrite, Median(writes));
    std::printf("xlsx of %d x %d cells: read in %.0f ms, plain unpack and pugixml parse %.0f ms, ratio median %.2f, asked within 3\n",
                kRows, kColumns, oursRead, plainRead, Median(reads));
    BenchTarget(QStringLiteral("xlsx written / plain libxlsxwriter loop"), Median(writes), 1.5);
    BenchTarget(QStringLiteral("xlsx read / plain unpack and pugixml parse"), Median(reads), 3);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithPlain)
