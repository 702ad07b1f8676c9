#pragma once
// A report formed by code for the printing tests: columns c0.. (the first one fixed when
// asked), numbered rows "r<i>" in the first column and "v<i>-<column>" in the others, band
// handlers that measure the heights asked and draw "TITLE", "FOOTER", "PH" and "PF" with the
// page they stand on, and a log of the printing events.

#include "reports/xr_info.h"
#include "reports/xreport.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

struct TBandDrawn {
    TXRBandType Kind;
    int PageNo;
    int FrgmNo;
    int X;
    int Y;
};

class TPrintedReport {
public:
    // A new report; `width` characters per column.
    void Make(int rows, int columns, int width, bool fixedFirst = false)
    {
        own = std::make_unique<TXReport>();
        TXReport& report = *own;
        drawn.clear();
        events.clear();
        TXRInfo info;
        info.Caption = QStringLiteral("Ведомость основных средств");
        for (int c = 0; c < columns; ++c) {
            TXRHeaderItem* item = info.Header->AddChild();
            item->Id = QStringLiteral("C%1").arg(c);
            item->CaptionText = QStringLiteral("Колонка %1").arg(c);
            item->Column()->Alias = item->Id;
            item->Column()->Width = width;
            if (c == 0 && fixedFirst) item->Fixed = 1;
        }
        report.SetInfo(info);
        report.Caption = info.Caption;
        if (!report.AddStart()) return;
        // Band preparation leaves the page-number line out; this program's report asks for it.
        report.Options.Set(xoNoPageNumber, false);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                report.Columns->Items(c)->Cell.Text = c == 0 ? QStringLiteral("r%1").arg(r) : QStringLiteral("v%1-%2").arg(r).arg(c);
            report.RowFlags = 0;
            report.AddRow();
        }
        report.AddEnd();
    }

    // Bands of the heights given (0: absent); the options are set for each band present.
    void Bands(int title, int footer, int pageHeader, int pageFooter)
    {
        TXReport& report = *own;
        heights = {{xbTitle, title}, {xbFooter, footer}, {xbPageHeader, pageHeader}, {xbPageFooter, pageFooter}};
        report.Options.Set(xoTitleBand, title > 0);
        report.Options.Set(xoFooterBand, footer > 0);
        report.Options.Set(xoPageHeaderBand, pageHeader > 0);
        report.Options.Set(xoPageFooterBand, pageFooter > 0);
        report.OnMeasureBand = [this](TXReport*, TXRBandType kind, int& height) { height = heights[kind]; };
        report.OnDrawBand = [this](TXReport* r, TXRBandType kind, int x, int y) {
            static const char* const names[] = {"TITLE", "FOOTER", "PH", "PF"};
            drawn.push_back({kind, r->PageNo, r->FrgmNo, x, y});
            DrawTextRect(*r, QString::fromLatin1(names[kind]), QRectF(x, y, 200, heights[kind]));
        };
    }

    void LogEvents()
    {
        TXReport& report = *own;
        auto log = [this](const char* name) { return [this, name](TXReport* r) { events << QStringLiteral("%1 %2-%3").arg(QLatin1String(name)).arg(r->PageNo).arg(r->FrgmNo); }; };
        report.OnStartPrinting = [this](TXReport*) { events << QStringLiteral("start"); };
        report.OnStopPrinting = [this](TXReport*) { events << QStringLiteral("stop"); };
        report.OnPageBegin = log("page");
        report.OnPageEnd = log("/page");
        report.OnFrgmBegin = log("frgm");
        report.OnFrgmEnd = log("/frgm");
    }

    std::vector<TBandDrawn> Drawn(TXRBandType kind) const
    {
        std::vector<TBandDrawn> out;
        for (const TBandDrawn& d : drawn)
            if (d.Kind == kind) out.push_back(d);
        return out;
    }

    std::unique_ptr<TXReport> own = std::make_unique<TXReport>();
    std::map<int, int> heights;
    std::vector<TBandDrawn> drawn;
    QStringList events;
};

// The row numbers "r<i>" among a page's texts.
inline std::vector<int> RowsOn(const QStringList& texts)
{
    std::vector<int> rows;
    for (const QString& t : texts)
        if (t.size() > 1 && t[0] == u'r' && t[1].isDigit()) rows.push_back(t.mid(1).toInt());
    return rows;
}
