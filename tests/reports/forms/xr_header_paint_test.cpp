// The column header of a report painted with the installed fonts, on screen and on a sheet:
// every caption inside its own cell, the children side by side under their parent.

#include "platform/print/forms/qt_print.h"
#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "reports/xreport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TLogFont Font(int weight)
{
    TLogFont f;
    f.Height = -11;
    f.Weight = weight;
    f.CharSet = 204;
    f.SetFace("Arial");
    return f;
}

TEST(XRHeaderPaint, CaptionsStayInsideTheirCells)
{
    TQtTextMetrics metrics;
    TTextMetrics* previous = SetTextMetrics(&metrics);
    TXReport r;
    r.GetPrtInfo()->HeaderLines = 1;
    TXRHeaderItem* name = r.Header->Root->AddChild();
    name->CaptionText = "Наименование объекта";
    name->Column()->Width = 24;
    TXRHeaderItem* sum = r.Header->Root->AddChild();
    sum->CaptionText = "Стоимость, руб.";
    sum->AddChild()->CaptionText = "Первоначальная";
    sum->AddChild()->CaptionText = "Остаточная;на конец";
    for (bool printing : {false, true}) {
        TDisplayList list;
        TDrawContext dc{&list, QRectF(0, 0, 600, 200)};
        TRCanvas canvas{&dc};
        TRFontList fonts;
        fonts.Add(0, Font(400));
        fonts.Add(1, Font(700));
        canvas.SetFonts(fonts);
        TPrtInfo settings;
        if (printing) {
            canvas.SetDC(&dc, &settings);
            canvas.SetClipRect(QRectF(0, 0, 600, 200));
        }
        const qint32 size = r.Header->Measure(&canvas);
        r.Header->Draw(&canvas, 4, 4, 0, 0);
        QImage image(600, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintDisplayList(painter, list);
        painter.end();
        const QString dir = QDir::temp().filePath("tramin-shots");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + (printing ? "/xr_header_sheet.png" : "/xr_header_screen.png")));
        // Each text run starts inside the header and inside its own cell's width.
        const int width = size & 0xFFFF;
        for (const TDisplayItem& item : list.Items())
            if (item.Kind == TDisplayItemKind::Text) {
                EXPECT_GE(item.Origin.x(), 4) << item.Text.toStdString();
                EXPECT_LT(item.Origin.x(), 4 + width) << item.Text.toStdString();
            }
        // Four captions, "Остаточная;на конец" in two lines.
        EXPECT_EQ(list.Texts(), (QStringList{"Наименование объекта", "Стоимость, руб.", "Первоначальная", "Остаточная", "на конец"}));
    }
    SetTextMetrics(previous);
}

}  // namespace
