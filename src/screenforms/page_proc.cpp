/*
 * Prints a form by pulling its pages one at a time from a page source and copying each drawing
 * onto the printer's sheet. PrintPages has the source forget its formed pages, then asks for page
 * 1, 2 and so on until the number that comes back differs from the one asked. Failed printer calls
 * are thrown as exceptions, so they end in the same handlers as errors of the source.
 */
#include "screenforms/page_proc.h"

#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/print/display_list.h"
#include "platform/print/draw_context.h"
#include "screenforms/wiz_printer.h"

#include <QPointF>

namespace {

// Copies a page's drawing onto the sheet, moved by `offset` (points).
void DrawPage(TDisplayList& sheet, const TDisplayList& page, const QPointF& offset)
{
    for (const TDisplayItem& item : page.Items()) {
        const QRectF rect = item.Rect.translated(offset);
        switch (item.Kind) {
        case TDisplayItemKind::Text:
            if (item.Opaque) sheet.AddOpaqueText(item.Origin + offset, rect, item.Font, item.Text);
            else sheet.AddText(item.Origin + offset, item.Font, item.Text);
            break;
        case TDisplayItemKind::Rule:
            sheet.AddRule(rect, item.Color);
            break;
        case TDisplayItemKind::PushClip:
            sheet.PushClip(rect);
            break;
        case TDisplayItemKind::PopClip:
            sheet.PopClip();
            break;
        case TDisplayItemKind::Fill:
            sheet.AddFill(rect, item.Color);
            break;
        case TDisplayItemKind::Line:
            sheet.AddLine(item.Origin + offset, item.End + offset, item.Width, item.Color);
            break;
        case TDisplayItemKind::Picture:
            sheet.AddPicture(rect, item.File);
            break;
        case TDisplayItemKind::RichText:
            sheet.AddRichText(rect, item.Rich, item.From, item.To, item.Dpi);
            break;
        }
    }
}

}  // namespace

bool PrintPages(const TPageProc& source, void* owner, TWizPrinter& settings)
{
    TWaitCursor wait;
    QString error;
    try {
        if (!settings.BeginDoc(error)) throw Exception(error);
        int page = -1;
        source(owner, settings, page, nullptr);
        int asked = 1;
        page = asked;
        const TDisplayList* drawing = nullptr;
        source(owner, settings, page, &drawing);
        // The margins from the paper's edge, less the band the printer cannot reach; in
        // points of the sheet.
        const double dpiX = settings.MmToPrnX(25.4);
        const double dpiY = settings.MmToPrnY(25.4);
        // Both terms are in printer pixels. With a margin of 472, an unreachable band of 100 and
        // 600 dpi, the shift is 372 * 72 / 600 = 44.64 points.
        const QPointF offset((settings.Margin(10) - settings.PhysicalOffset(0)) * 72.0 / dpiX,
                             (settings.Margin(8) - settings.PhysicalOffset(1)) * 72.0 / dpiY);
        // The page is copied before the next is asked for, as the drawing belongs to the source.
        // After a form of two pages, asking for 3 brings back 2 and the loop ends without a blank
        // sheet.
        while (page == asked) {
            if (drawing) DrawPage(*settings.Canvas()->List, *drawing, offset);
            asked = page + 1;
            page = asked;
            drawing = nullptr;
            source(owner, settings, page, &drawing);
            if (page == asked && !settings.NewPage(error)) throw Exception(error);
        }
        if (!settings.EndDoc(error)) throw Exception(error);
        return true;
    } catch (const EAbort&) {
        // A cancel drops the job without a message, so it is caught ahead of the general handler,
        // which shows one.
        settings.AbortDoc();
        return false;
    } catch (const std::exception& e) {
        settings.AbortDoc();
        ShowError(ExceptionText(e));
        return false;
    }
}

TPageProcWindows& PageProcWindows()
{
    // Preview is an empty function until it is installed, and calling it then throws
    // std::bad_function_call.
    static TPageProcWindows windows;
    return windows;
}
