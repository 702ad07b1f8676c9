/*
 * Writes each record into the report's column cells and calls AddRow, which takes the row and
 * leaves the cells empty, while the sums build up in the caller's columns.
 */
#include "reports/list_rows.h"

#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "reports/xreport.h"

void AddListRows(TXReport& report, TDataSet& dataSet, std::vector<TListColumn>& columns,
                 const std::function<void(qint64)>& progress)
{
    // Columns that only one side has are ignored.
    const int count = std::min(report.Columns->Count(), int(columns.size()));
    std::vector<TXRCell*> cells(static_cast<size_t>(count));
    bool totals = false;
    for (int i = 0; i < count; ++i) {
        cells[size_t(i)] = &report.Columns->Items(i)->Cell;
        columns[size_t(i)].Sum = 0;
        totals = totals || columns[size_t(i)].Total;
    }
    qint64 counter = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        for (int i = 0; i < count; ++i) {
            TListColumn& c = columns[size_t(i)];
            if (!c.Field) {
                cells[size_t(i)]->Text = QString::number(counter + 1);
                continue;
            }
            cells[size_t(i)]->Text = c.Field->DisplayText();
            // Adds the field's value, not its shown text, so display rounding does not build up in
            // the total.
            if (c.Total) c.Sum += c.Field->AsFloat();
        }
        report.AddRow();
        ++counter;
        // Heard at 50, 100 and so on; 49 rows give no call.
        if (progress && counter % 50 == 0) progress(counter);
    }
    // An empty data set still gets its totals row, with sums of 0.
    if (!totals) return;
    // The cells were emptied by the last row; only the totals are written.
    for (int i = 0; i < count; ++i) {
        const TListColumn& c = columns[size_t(i)];
        if (!c.Total || !c.Field) continue;
        const QString& format = c.Field->DisplayFormat;
        cells[size_t(i)]->Text = format.isEmpty() ? FloatToStr(c.Sum) : FormatFloat(format, c.Sum);
    }
    report.RowFlags = quint16(report.RowFlags | (1u << rfBoldAbove));
    report.AddRow();
}
