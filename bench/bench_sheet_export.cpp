// The writing of a table grid into the spreadsheet window (ExportGrid: 100,000 records of ten
// fields, with headings and the frame) against a plain loop that puts the same field values
// into the cells of a worksheet. The ratio is printed; the aim is at most 2.

#include "bench_checks.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/sheet/forms/sheet_view.h"
#include "reports/forms/sheet_form.h"
#include "support/memory_data_set.h"
#include "tableforms/forms/db_grid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int Rows = 100000;
constexpr int Fields = 10;

std::vector<std::vector<QVariant>> MakeRows()
{
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        std::vector<QVariant> row;
        row.reserve(Fields);
        for (int c = 0; c < Fields; ++c) {
            switch (c % 4) {
            case 0: row.emplace_back(QStringLiteral("Объект %1").arg(r)); break;
            case 1: row.emplace_back(r * 1.25 + c); break;
            case 2: row.emplace_back(QDate(2026, 1, 1).addDays(r % 365)); break;
            default: row.emplace_back(r + c); break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void Define(TDataSet& ds)
{
    for (int c = 0; c < Fields; ++c) {
        const QString name = QStringLiteral("F%1").arg(c);
        switch (c % 4) {
        case 0: ds.FieldDefs().Add(name, ftString, 40); break;
        case 1: ds.FieldDefs().Add(name, ftFloat); break;
        case 2: ds.FieldDefs().Add(name, ftDate); break;
        default: ds.FieldDefs().Add(name, ftInteger); break;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    MemoryDataSet ds(MakeRows());
    Define(ds);
    ds.Open();
    // Every row fetched before either run, so both read rows already held.
    ds.Last();
    ds.First();
    TDataSource source;
    source.SetDataSet(&ds);
    TXCustomDBGrid grid;
    grid.SetDataSource(&source);

    QElapsedTimer timer;
    TfrmSheet form;
    timer.start();
    form.ExportGrid(grid, 1, QStringLiteral("Таблица"), 1);
    const qint64 exportNs = timer.nsecsElapsed();

    // The plain loop: the same values into the cells of a worksheet.
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист"));
    std::vector<TField*> fields;
    for (int c = 0; c < Fields; ++c) fields.push_back(&ds.FieldByName(QStringLiteral("F%1").arg(c)));
    // The grid does not follow the records here either.
    ds.DisableControls();
    timer.restart();
    int row = 3;
    for (ds.First(); !ds.Eof(); ds.Next(), ++row)
        for (int c = 0; c < Fields; ++c) {
            TField* f = fields[size_t(c)];
            switch (c % 4) {
            case 0: sheet.SetText(row, c + 1, f->AsString()); break;
            case 2: sheet.SetDate(row, c + 1, f->AsDateTime()); break;
            default: sheet.SetNumber(row, c + 1, f->AsFloat()); break;
            }
        }
    const qint64 plainNs = timer.nsecsElapsed();
    ds.EnableControls();

    const double ratio = double(exportNs) / double(plainNs);
    std::printf("grid export of %d rows x %d fields: ExportGrid %.1f ms, plain %.1f ms, ratio %.2f (limit 2) [%lld cells]\n",
                Rows, Fields, exportNs / 1e6, plainNs / 1e6, ratio,
                (long long)(form.Model().Sheet().CellCount() + sheet.CellCount()));
    BenchTarget(QStringLiteral("grid export into a sheet / plain loop"), ratio, 2);
    return BenchExit();
}
