#pragma once
// The rows of a filled report as texts: "D cells" for a data row or "<line id> cells" for a
// total line, then its rule, table and page flags and "*" for the totals font.

#include "reports/xreport.h"

#include <QStringList>

#include <string>
#include <vector>

inline std::vector<QString> DumpReportRows(TXReport& report)
{
    std::vector<QString> rows;
    if (report.HasNoRows()) return rows;
    report.RewindRows();
    do {
        report.LoadRow();
        QStringList cells;
        QString text;
        if (report.CurrentTotalLine) {
            for (auto& item : report.CurrentTotalLine->Items) cells << item->Cell.Text;
            text = report.CurrentTotalLine->Id + ' ' + cells.join('|');
        } else {
            for (int i = 0; i < report.Columns->Count(); ++i) {
                const TXRCell& cell = report.Columns->Items(i)->Cell;
                cells << (cell.StyleSet && cell.Style == 2 ? "^" + cell.Text : cell.Text);
            }
            text = "D " + cells.join('|');
        }
        QStringList flags;
        for (int bit : {0, 1, 2, 3, 9, 10, 11})
            if (report.RowFlags & (1u << bit)) flags << QString::number(bit);
        if (!flags.isEmpty()) text += " {" + flags.join(',') + '}';
        if (report.TotalsFont) text += " *";
        rows.push_back(text);
    } while (report.MoveRows(1) == 1);
    return rows;
}

// The dumped row of the end-of-report totals: a data row in the totals' font captioned "Итого".
inline bool IsEndTotalsRow(const QString& row)
{
    if (!row.startsWith(QStringLiteral("D ")) || !row.endsWith(QStringLiteral(" *"))) return false;
    QString text = row.mid(2);
    const qsizetype flags = text.indexOf(QStringLiteral(" {"));
    text = text.left(flags >= 0 ? flags : text.size() - 2);
    return text.split(u'|').contains(QStringLiteral("Итого"));
}

inline std::string ShowReportRows(const std::vector<QString>& rows)
{
    QStringList all;
    for (const QString& r : rows) all << r;
    return all.join("\n").toStdString();
}
