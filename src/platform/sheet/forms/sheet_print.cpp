/*
 * Lays a worksheet out on paper and paints it page by page. LaySheetPages cuts the printed range
 * into bands of columns and rows that fit between the margins, and PrintWorksheet draws each
 * resulting page: header and footer, headings, then the cells in three passes. Both use the same
 * PrintBox, heading sizes, ColumnPoints and RowPoints, and must go on doing so, or the drawn cells
 * would no longer fit the pages computed for them. Layout is in points; sizes become device pixels
 * just before drawing.
 */
#include "platform/sheet/forms/sheet_print.h"

#include "platform/sheet/cell_text.h"
#include "platform/sheet/forms/sheet_view.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// A point is 1/72 inch, so 72 / 96 = 0.75: a column of 64 view pixels takes 48 points.
constexpr double kPointsPerPixel = 0.75;  // the view's pixels are of a 96-dpi screen
constexpr double kHeadingWidth = 30;
constexpr double kHeadingHeight = 15;
constexpr double kHeaderFontSize = 10;

// Hidden columns measure 0, which adds nothing to a band and makes the drawing loops skip them. A
// column without a width of its own takes the sheet's default.
double ColumnPoints(const TWorksheet& sheet, int column)
{
    if (sheet.IsColumnHidden(column)) return 0;
    const double own = sheet.ColumnWidth(column);
    return SheetColumnPixels(own > 0 ? own : sheet.DefaultColumnWidth()) * kPointsPerPixel;
}

double RowPoints(const TWorksheet& sheet, int row)
{
    if (sheet.IsRowHidden(row)) return 0;
    return SheetRowPixels(sheet.RowHeight(row)) * kPointsPerPixel;
}

// Either switch brings both strips, so the layout and the drawing reserve room for the two
// together.
bool Headings(const TPageSetup& page) { return page.RowHeadings || page.ColumnHeadings; }

// The printable box of the paper inside the margins, in points.
QRectF PrintBox(const TPageSetup& page, double paperWidth, double paperHeight)
{
    // Margins are in inches, hence the 72. The floor of 36 points, half an inch, keeps a positive
    // room for the bands even when the margins together exceed the paper.
    const double l = page.LeftMargin * 72, r = page.RightMargin * 72, t = page.TopMargin * 72,
                 b = page.BottomMargin * 72;
    return QRectF(l, t, std::max(36.0, paperWidth - l - r), std::max(36.0, paperHeight - t - b));
}

// The caller's range comes first, then the sheet's print area, then the used range. A range that
// is not empty comes back unchanged, so PrintWorksheet can pass its result on to LaySheetPages,
// which calls this again.
TSheetRange PrintedRange(const TWorksheet& sheet, const TSheetRange& range)
{
    if (!range.IsEmpty()) return range;
    if (!sheet.PrintArea().IsEmpty()) return sheet.PrintArea();
    // A merge that starts in the used range prints whole.
    TSheetRange used = sheet.UsedRange();
    if (used.IsEmpty()) return used;
    for (const TSheetRange& m : sheet.MergedRanges())
        if (used.Contains(m.FirstRow, m.FirstColumn)) {
            used.LastRow = std::max(used.LastRow, m.LastRow);
            used.LastColumn = std::max(used.LastColumn, m.LastColumn);
        }
    return used;
}

// Consecutive bands of lines that fit `room`, at least one line each; `breakBefore` starts a
// new band.
template <class Size, class Break>
std::vector<std::pair<int, int>> Bands(int first, int last, double room, Size size, Break breakBefore)
{
    // Fills each band greedily. With sizes 40, 40, 40 and a room of 100, the first two make 80,
    // the third would make 120, so the bands are 1-2 and 3-3. `first` must not be beyond `last`,
    // since the closing band is added without a test; LaySheetPages returns early for an empty
    // range.
    std::vector<std::pair<int, int>> out;
    int start = first;
    double used = 0;
    for (int i = first; i <= last; ++i) {
        const double s = size(i);
        // i > start keeps a band from being empty: a line larger than the room gets a band to
        // itself, and a break before the first line of a band has no effect.
        if (i > start && (used + s > room || breakBefore(i))) {
            out.emplace_back(start, i - 1);
            start = i;
            used = 0;
        }
        used += s;
    }
    out.emplace_back(start, last);
    return out;
}

QColor Rgb(quint32 c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

}  // namespace

std::vector<TSheetPage> LaySheetPages(const TWorksheet& sheet, const TSheetRange& range, double paperWidth,
                                      double paperHeight)
{
    const TSheetRange r = PrintedRange(sheet, range);
    if (r.IsEmpty()) return {};
    const TPageSetup& page = sheet.PageSetup();
    const QRectF box = PrintBox(page, paperWidth, paperHeight);
    // The heading strips repeat on each page, so they are taken off the room before the bands are
    // made.
    const double headW = Headings(page) ? kHeadingWidth : 0, headH = Headings(page) ? kHeadingHeight : 0;
    const std::vector<int>& breaks = sheet.PageBreaks();
    const auto columns = Bands(
        r.FirstColumn, r.LastColumn, box.width() - headW, [&](int c) { return ColumnPoints(sheet, c); },
        [](int) { return false; });
    // Manual breaks apply to rows alone; each entry is the row that starts a new page.
    const auto rows = Bands(
        r.FirstRow, r.LastRow, box.height() - headH, [&](int row) { return RowPoints(sheet, row); },
        [&](int row) { return std::find(breaks.begin(), breaks.end(), row) != breaks.end(); });
    std::vector<TSheetPage> pages;
    pages.reserve(columns.size() * rows.size());
    // Pages run down the rows of one column band before going to the next: 2 column bands and 3
    // row bands make 6 pages, the first three with the same columns. TSheetPage takes both rows
    // first and then both columns, unlike TSheetRange, where row and column alternate.
    for (const auto& [c0, c1] : columns)
        for (const auto& [r0, r1] : rows) pages.push_back({r0, r1, c0, c1});
    return pages;
}

// Replaces the codes of one section: "&P of &N" on page 2 of 5 gives "2 of 5". A lone '&' at the
// end prints as itself.
QString SheetHeaderText(const QString& text, int page, int pages)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != u'&' || i + 1 >= text.size()) {
            out += ch;
            continue;
        }
        // Taking the code moves `i` onto it, so the loop goes on behind it. A font size such as
        // "&12" is swallowed with all its digits.
        const QChar code = text[++i];
        if (code == u'P' || code == u'p') out += QString::number(page);
        else if (code == u'N' || code == u'n') out += QString::number(pages);
        else if (code == u'&') out += u'&';
        else if (code == u'"') {
            // Skips the font name up to its closing quote; without one, the rest of the text is
            // dropped.
            const qsizetype close = text.indexOf(u'"', i + 1);
            i = close < 0 ? text.size() : close;
        } else if (code.isDigit()) {
            while (i + 1 < text.size() && text[i + 1].isDigit()) ++i;
        }
        // Other codes (sections, styles) print nothing.
    }
    return out;
}

TSheetHeaderSections SheetHeaderSections(const QString& text, int page, int pages)
{
    // Left, centre and right. Text before any section code belongs to the centre, hence the start
    // at 1. "&LReport&R&P" on page 3 gathers "Report" on the left and "&P" on the right, which
    // becomes "3" at the end. A section named twice goes on where it stopped.
    QString parts[3];
    int section = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != u'&' || i + 1 >= text.size()) {
            parts[section] += ch;
            continue;
        }
        const char16_t code = text[i + 1].toUpper().unicode();
        if (code == u'L' || code == u'C' || code == u'R') {
            section = code == u'L' ? 0 : code == u'C' ? 1 : 2;
            ++i;
        } else if (code == u'"') {
            // A font's name in quotes may hold any letter.
            const qsizetype close = text.indexOf(u'"', i + 2);
            // The quoted name is copied whole, with its '&', for SheetHeaderText to skip later.
            const qsizetype end = close < 0 ? text.size() : close + 1;
            parts[section] += text.mid(i, end - i);
            i = end - 1;
        } else {
            // Both characters are copied at once, so "&&L" stays an escaped '&' followed by the
            // letter L and does not switch to the left section.
            parts[section] += text.mid(i, 2);
            ++i;
        }
    }
    return {SheetHeaderText(parts[0], page, pages), SheetHeaderText(parts[1], page, pages), SheetHeaderText(parts[2], page, pages)};
}

// Returns the number of pages printed, or 0 when there is nothing to print or the painter cannot
// start on the device.
int PrintWorksheet(const TWorksheet& sheet, const TSheetRange& range, QPagedPaintDevice& device)
{
    const TPageSetup& setup = sheet.PageSetup();
    // The orientation must be set before the paper is measured below, because the full rectangle
    // turns with it.
    device.setPageOrientation(setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The sheet's margins are already in PrintBox; margins of the device as well would shift the
    // page a second time.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const QRectF paper = device.pageLayout().fullRectPoints();
    const TSheetRange r = PrintedRange(sheet, range);
    const std::vector<TSheetPage> pages = LaySheetPages(sheet, r, paper.width(), paper.height());
    // Tested before the painter starts, so an empty sheet does not open a print job.
    if (pages.empty()) return 0;

    QPainter p;
    if (!p.begin(&device)) return 0;
    // Everything below is laid out in points and drawn in the device's pixels.
    const double k = device.logicalDpiX() / 72.0;
    // Points to device pixels: at 600 dpi k is about 8.33, and 48 points become 400 pixels.
    auto dev = [k](const QRectF& rect) { return QRectF(rect.x() * k, rect.y() * k, rect.width() * k, rect.height() * k); };
    const QRectF box = PrintBox(setup, paper.width(), paper.height());
    const bool headings = Headings(setup);
    const double headW = headings ? kHeadingWidth : 0, headH = headings ? kHeadingHeight : 0;
    const TWorkbook& book = sheet.Workbook();
    QFont headerFont;
    headerFont.setPointSizeF(kHeaderFontSize);

    const int count = int(pages.size());
    for (int n = 0; n < count; ++n) {
        // Starting the painter opens the first page, so a new one is asked for from the second on.
        if (n > 0) device.newPage();
        const TSheetPage& pg = pages[size_t(n)];
        // The size of this page's block of cells with its headings, needed to centre it in the
        // box.
        double width = headW, height = headH;
        for (int c = pg.FirstColumn; c <= pg.LastColumn; ++c) width += ColumnPoints(sheet, c);
        for (int row = pg.FirstRow; row <= pg.LastRow; ++row) height += RowPoints(sheet, row);
        // A single column wider than the box would give a negative offset; the floor of 0 keeps it
        // at the left margin. The same holds for a tall row below.
        const double x0 = box.x() + (setup.CenterHorizontally ? std::max(0.0, (box.width() - width) / 2) : 0);
        const double y0 = box.y() + (setup.CenterVertically ? std::max(0.0, (box.height() - height) / 2) : 0);

        // The page header and footer in the margins, each of their sections where it stands.
        p.setFont(headerFont);
        p.setPen(Qt::black);
        // Draws the three sections over one and the same band, told apart by alignment alone, so
        // long ones may overlap. `n` counts from 0, the printed page number from 1.
        const auto margin = [&](const QString& text, const QRectF& band) {
            if (text.isEmpty()) return;
            const TSheetHeaderSections s = SheetHeaderSections(text, n + 1, count);
            const QRectF where = dev(band);
            p.drawText(where, int(Qt::AlignLeft | Qt::AlignVCenter), s.Left);
            p.drawText(where, int(Qt::AlignHCenter | Qt::AlignVCenter), s.Center);
            p.drawText(where, int(Qt::AlignRight | Qt::AlignVCenter), s.Right);
        };
        // The header has the strip above the box and the footer the one below it, at the width of
        // the box.
        margin(setup.Header, QRectF(box.x(), 0, box.width(), box.y()));
        margin(setup.Footer, QRectF(box.x(), box.bottom(), box.width(), paper.height() - box.bottom()));

        // The merged ranges on the page, cut to it: each is one cell, drawn from its first.
        struct TMergeOnPage {
            // Range is the whole merge on the sheet, while Rect is the part on this page, already
            // in device pixels.
            TSheetRange Range;
            QRectF Rect;
        };
        std::vector<TMergeOnPage> merges;
        for (const TSheetRange& m : sheet.MergedRanges()) {
            if (m.LastRow < pg.FirstRow || m.FirstRow > pg.LastRow || m.LastColumn < pg.FirstColumn || m.FirstColumn > pg.LastColumn)
                continue;
            // For a merge that began on an earlier page the next two loops do not run, so it
            // starts at the page's edge. With page columns C to F, a merge B to D starts at C and
            // is as wide as C and D together.
            double mx = x0 + headW, my = y0 + headH, mw = 0, mh = 0;
            for (int c = pg.FirstColumn; c < m.FirstColumn; ++c) mx += ColumnPoints(sheet, c);
            for (int row = pg.FirstRow; row < m.FirstRow; ++row) my += RowPoints(sheet, row);
            for (int c = std::max(m.FirstColumn, pg.FirstColumn); c <= std::min(m.LastColumn, pg.LastColumn); ++c) mw += ColumnPoints(sheet, c);
            for (int row = std::max(m.FirstRow, pg.FirstRow); row <= std::min(m.LastRow, pg.LastRow); ++row) mh += RowPoints(sheet, row);
            merges.push_back({m, dev(QRectF(mx, my, mw, mh))});
        }
        // The merge a cell lies in, and whether the cell is the one it is drawn from.
        const auto mergeAt = [&](int row, int c, bool& first) -> const TMergeOnPage* {
            // `first` means the merge's top left cell on this page, not on the sheet, so a merge
            // cut by a page break is drawn again on each page it reaches. Outside merges `first`
            // is left alone, which is why callers set it to false beforehand.
            for (const TMergeOnPage& m : merges)
                if (m.Range.Contains(row, c)) {
                    first = row == std::max(m.Range.FirstRow, pg.FirstRow) && c == std::max(m.Range.FirstColumn, pg.FirstColumn);
                    return &m;
                }
            return nullptr;
        };

        // Column and row headings.
        if (headings) {
            QFont f = headerFont;
            f.setPointSizeF(8);
            p.setFont(f);
            double x = x0 + headW;
            for (int c = pg.FirstColumn; c <= pg.LastColumn; ++c) {
                const double w = ColumnPoints(sheet, c);
                // Hidden columns get no heading and must not move x, just as in the cell loops, so
                // headings and cells stay in line.
                if (w <= 0) continue;
                const QRectF cell = dev(QRectF(x, y0, w, headH));
                p.fillRect(cell, setup.BlackAndWhite ? QColor(Qt::white) : QColor(0xE8, 0xE8, 0xE8));
                p.setPen(Qt::black);
                p.drawRect(cell);
                p.drawText(cell, Qt::AlignCenter, ColumnName(c));
                x += w;
            }
            double y = y0 + headH;
            for (int row = pg.FirstRow; row <= pg.LastRow; ++row) {
                const double h = RowPoints(sheet, row);
                if (h <= 0) continue;
                const QRectF cell = dev(QRectF(x0, y, headW, h));
                p.fillRect(cell, setup.BlackAndWhite ? QColor(Qt::white) : QColor(0xE8, 0xE8, 0xE8));
                p.setPen(Qt::black);
                p.drawRect(cell);
                p.drawText(cell, Qt::AlignCenter, QString::number(row));
                y += h;
            }
        }

        // The cells: fills and grid lines first, then texts, then borders over them.
        for (int pass = 0; pass < 3; ++pass) {
            // Each pass walks the whole page from its corner. Texts may run over the cells to
            // their right, so the fills of those cells have to be finished first, or they would
            // paint over the text.
            double y = y0 + headH;
            for (int row = pg.FirstRow; row <= pg.LastRow; ++row) {
                const double h = RowPoints(sheet, row);
                if (h <= 0) continue;
                double x = x0 + headW;
                for (int c = pg.FirstColumn; c <= pg.LastColumn; ++c) {
                    const double w = ColumnPoints(sheet, c);
                    if (w <= 0) continue;
                    QRectF cell = dev(QRectF(x, y, w, h));
                    const TSheetCell* value = sheet.Cell(row, c);
                    // A place without a cell object still has a look of its own, which StyleAt
                    // gives, so empty cells get fills and borders too.
                    const TCellStyle* own = &book.Style(value ? value->Style() : sheet.StyleAt(row, c));
                    bool first = false;
                    // The border pass leaves merges out of account: there each cell draws the
                    // edges of its own style at its own place.
                    if (pass < 2 && !merges.empty())
                        if (const TMergeOnPage* m = mergeAt(row, c, first)) {
                            if (!first) {
                                // A covered cell draws nothing but still takes its width; without
                                // this step the rest of the row would slide left.
                                x += w;
                                continue;
                            }
                            // The merge's value and look are its first cell's.
                            cell = m->Rect;
                            // Taken from the merge's first cell on the sheet, even if that cell is
                            // on an earlier page.
                            value = sheet.Cell(m->Range.FirstRow, m->Range.FirstColumn);
                            own = &book.Style(value ? value->Style() : sheet.StyleAt(m->Range.FirstRow, m->Range.FirstColumn));
                        }
                    const TCellStyle& style = *own;
                    if (pass == 0) {
                        if (style.Pattern != 0 && !setup.BlackAndWhite) {
                            // The background goes down first and the pattern's brush over it, so
                            // the background shows between the pattern's lines.
                            p.fillRect(cell, Rgb(style.BackgroundColor));
                            p.fillRect(cell, QBrush(Rgb(style.PatternColor), TSheetDelegate::PatternBrush(style.Pattern)));
                        }
                        if (setup.GridLines) {
                            QPen grid(QColor(0xA0, 0xA0, 0xA0));
                            // Half a view pixel, or 0.375 points, turned into device pixels.
                            grid.setWidthF(0.5 * k * kPointsPerPixel);
                            p.setPen(grid);
                            p.drawRect(cell);
                        }
                    } else if (pass == 1 && value && !value->IsEmpty()) {
                        const QString text = CellDisplayText(*value, style.NumberFormat);
                        if (!text.isEmpty()) {
                            // The font must be set before the measuring below, because the
                            // painter's font metrics are those of its current font.
                            p.setFont(SheetCellFont(book, style));
                            p.setPen(setup.BlackAndWhite ? QColor(Qt::black) : Rgb(style.Font.Color));
                            const double pad = 2 * k;
                            const Qt::Alignment align = SheetCellAlignment(style, value);
                            int flags = int(align);
                            if (style.WordWrap) flags |= Qt::TextWordWrap;
                            // A left-aligned text runs on over the empty cells to its right,
                            // as far as the page goes.
                            QRectF room = cell;
                            QString shown = text;
                            // A formula is treated by the kind of its last result, so a numeric
                            // result that is too wide also becomes "#" marks.
                            const TCellKind kind = value->Kind() == TCellKind::Formula ? value->CachedKind() : value->Kind();
                            // Wrapped and rotated texts do not count as too wide: they neither
                            // turn into "#" nor run on to the right.
                            const bool wide = !style.WordWrap && style.Rotation == 0 &&
                                              p.fontMetrics().horizontalAdvance(text) + 2 * pad > cell.width();
                            if (wide && (kind == TCellKind::Number || kind == TCellKind::Date)) {
                                // A number or date that does not fit prints as a row of "#", as
                                // the office program prints it: cut, it would be another figure.
                                const double hash = std::max(1, p.fontMetrics().horizontalAdvance(u'#'));
                                // Whole marks that fit between the paddings: a cell of 100 pixels,
                                // paddings of 4 and a mark of 9 give 92 / 9, so 10 marks. At least
                                // one prints, even in a cell narrower than its paddings.
                                shown = QString(std::max(1, int((cell.width() - 2 * pad) / hash)), u'#');
                            } else if (wide && (align & Qt::AlignLeft) && kind == TCellKind::Text && !first) {
                                // Width gained from the neighbours, in points, hence the factor k
                                // beside the cell's pixels. If the text with padding needs 150
                                // pixels, the cell has 100 and k is 1, one empty neighbour of 48
                                // gives 148, still short, and a second gives 196, which ends the
                                // search.
                                double extra = 0;
                                for (int next = c + 1; next <= pg.LastColumn; ++next) {
                                    const TSheetCell* right = sheet.Cell(row, next);
                                    bool start = false;
                                    // A filled cell or any merge stops the text; what does not fit
                                    // by then is clipped.
                                    if ((right && !right->IsEmpty()) || mergeAt(row, next, start)) break;
                                    extra += ColumnPoints(sheet, next);
                                    if (p.fontMetrics().horizontalAdvance(text) + 2 * pad <= cell.width() + extra * k) break;
                                }
                                room.setWidth(cell.width() + extra * k);
                            }
                            // Saving and restoring the painter confines the clip to this one text;
                            // left in place, it would cut off the cells drawn after it.
                            p.save();
                            p.setClipRect(room);
                            p.drawText(room.adjusted(pad, 0, -pad, 0), flags, shown);
                            p.restore();
                        }
                    } else if (pass == 2) {
                        // The two arrays run in the same order, so edge e is drawn along line e.
                        const TCellBorder* edges[4] = {&style.Top, &style.Bottom, &style.Left, &style.Right};
                        const QLineF lines[4] = {QLineF(cell.topLeft(), cell.topRight()),
                                                 QLineF(cell.bottomLeft(), cell.bottomRight()),
                                                 QLineF(cell.topLeft(), cell.bottomLeft()),
                                                 QLineF(cell.topRight(), cell.bottomRight())};
                        for (int e = 0; e < 4; ++e) {
                            if (edges[e]->Style == 0) continue;
                            QPen pen = SheetBorderPen(*edges[e]);
                            // The pen's width is in view pixels: a width of 1 at 600 dpi becomes
                            // 8.33 * 0.75 = 6.25 device pixels.
                            pen.setWidthF(pen.widthF() * k * kPointsPerPixel);
                            if (setup.BlackAndWhite) pen.setColor(Qt::black);
                            p.setPen(pen);
                            p.drawLine(lines[e]);
                        }
                    }
                    x += w;
                }
                y += h;
            }
        }
    }
    p.end();
    return count;
}
