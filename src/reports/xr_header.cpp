// The column header of a report: measured depth first from its captions and the widths the
// row store recorded per font, laid out so that a taller available height stretches each
// caption row in proportion, and drawn on screen or on a printer sheet.

#include "reports/rcanvas.h"
#include "reports/xreport.h"

#include <algorithm>
#include <cmath>

TXRHeader::TXRHeader(TXReport* report) : Report(report) {}

TXRHeader::~TXRHeader()
{
    // Layout entries are keyed by item address, so they go before the items they refer to.
    layout_.clear();
    RootLevel.reset();
}

// Replaces the look and the header tree but not Report, Canvas or the layout map. Root's children
// are rebuilt as new objects, so Measure has to run again before Draw.
void TXRHeader::AssignFrom(const TXRHeader& source)
{
    Fonts.Assign(source.Fonts);
    RuleWidthH = source.RuleWidthH;
    RuleWidthV = source.RuleWidthV;
    ClipRect = source.ClipRect;
    if (Root && source.Root) Root->Assign(*source.Root);
    // Root->Assign leaves no level when the source has no children. A fresh one keeps Root ready
    // for additions, and its HeaderOf is what later makes Column() give a new column its number.
    if (Root && !Root->SubLevel) {
        Root->SubLevel = std::make_unique<TXRHeaderLevel>(Root, Root->ColumnsOf);
        Root->SubLevel->HeaderOf = this;
    }
}

TXRHeaderItem* TXRHeader::FindItem(const QString& id) const { return FindHeaderItem(Root, id); }

void TXRHeader::ClearSubLevel()
{
    layout_.clear();
    if (Root && Root->SubLevel) Root->SubLevel->Clear();
}

const TXRHeader::TItemLayout* TXRHeader::LayoutOf(const TXRHeaderItem* item) const
{
    const auto it = layout_.find(item);
    return it == layout_.end() ? nullptr : &it->second;
}

qint32 TXRHeader::Measure(TRCanvas* canvas)
{
    Canvas = canvas;
    layout_.clear();
    if (!Root || !Canvas) return 0;
    MeasureItem(*Root);
    // No subtree height is below 0, so -1 leaves each item at its natural height. The final sizes
    // read below are filled in here.
    Layout(-1);
    const bool printing = Canvas->Printing();
    const TItemLayout& r = layout_[Root];
    const int width = r.FinalWidth + (printing ? RuleWidthV : 0);
    const int height = r.FinalHeight + (printing ? RuleWidthH : 0);
    // Width sits in the low 16 bits and height in the high 16: 300 by 40 gives 40 * 65536 + 300 =
    // 2621740. Larger sizes wrap, so a width of 70000 comes back as 4464.
    return qint32((quint32(width) & 0xFFFF) | (quint32(height & 0xFFFF) << 16));
}

void TXRHeader::Layout(int availableHeight)
{
    if (Root && layout_.count(Root)) LayoutItem(*Root, 0, availableHeight);
}

// An explicit Width counts characters of font 0 and wins over the recorded widths. Otherwise each
// FontWidths entry packs a character count above a font number in its low byte, so 0x0C03 is 12
// characters of font 3, and the widest entry decides.
int TXRHeader::ColumnWidth(const TXRColumn& column)
{
    auto charWidth = [&](int type) -> double {
        if (!Canvas->Fonts().Find(type)) return 0;
        Canvas->SelectFont(type);
        return Canvas->CharWidth();
    };
    if (column.Width) return int(std::lround(charWidth(0) * column.Width)) + RuleWidthV;
    const bool printing = Canvas->Printing();
    int widest = 0;
    for (size_t i = 0; i < column.FontWidths.size(); ++i) {
        const int chars = column.FontWidths[i] >> 8;
        if (!chars) continue;
        int type = column.FontWidths[i] & 0xFF;
        // On screen the fonts fold into fewer: 9 is measured as 6 and 20 as 0, while 0 to 6 stay
        // as they are.
        if (!printing) type = type > 14 ? 0 : type > 6 ? 6 : type;
        widest = std::max(widest, int(std::lround(charWidth(type) * chars)) + RuleWidthV);
    }
    return widest;
}

void TXRHeader::MeasureItem(TXRHeaderItem& item)
{
    TItemLayout& l = layout_[&item];
    l = TItemLayout();
    int childrenWidth = 0;
    int tallest = 0;
    if (item.SubLevel)
        for (int i = 0; i < item.SubLevel->Count(); ++i) {
            TXRHeaderItem& child = *item.SubLevel->Items(i);
            // Invisible items get no layout entry, which is how LayoutItem and LayoutOf tell them
            // apart later.
            if (!child.IsVisible()) continue;
            MeasureItem(child);
            childrenWidth += layout_[&child].Width;
            tallest = std::max(tallest, layout_[&child].SubtreeHeight);
        }
    TItemLayout& me = layout_[&item];  // the map may have grown
    me.Width = childrenWidth;
    // Leaves alone take a column's width. Column() adds the column to the list when the leaf has
    // none yet.
    if (!item.IsRoot() && !item.HasChildren())
        if (TXRColumn* column = item.Column()) me.Width = std::max(me.Width, ColumnWidth(*column));
    const bool printing = Canvas->Printing();
    if (item.IsRoot() && item.CaptionText.isEmpty()) {
        me.SubtreeHeight = tallest;
        return;
    }
    // Ten blanks stand in for a missing caption, so that an untitled column still gets a row's
    // height and some width.
    QString caption = item.CaptionText.isEmpty() ? QString(10, u' ') : item.CaptionText;
    const bool turned = item.Vertical && printing;
    const int font = turned ? pfColTitlesTurned : pfColTitles;
    // ColumnWidth and the children's measuring leave other fonts selected, so the caption's font
    // is chosen here, just before its text is measured.
    if (Canvas->Fonts().Find(font)) Canvas->SelectFont(font);
    if (item.AutoWrap && !item.CaptionText.isEmpty()) {
        QString wrapped;
        Canvas->WrapText(me.Width, caption, true, wrapped);
        caption = wrapped;
        // The broken text replaces the item's own caption, so the next Measure starts from these
        // line breaks.
        item.CaptionText = wrapped;
    }
    double v = 0, h = 0;
    me.CaptionLines = Canvas->MeasureText(caption, turned ? rtTurned : 0, v, h);
    me.Caption = caption;
    int w = int(std::ceil(h));
    int ht = int(std::ceil(v));
    if (printing) {
        w += RuleWidthV;
        ht += RuleWidthH + 2;
    } else {
        w += 2;
        ht += 4;
    }
    me.CaptionWidth = w;
    me.CaptionHeight = ht;
    // A caption wider than its children widens the item: children of 60 and 40 under a caption of
    // 130 give 130, and LayoutItem later shares out the 30 left over.
    me.Width = std::max(me.Width, w);
    me.SubtreeHeight = ht + tallest;
}

void TXRHeader::LayoutItem(TXRHeaderItem& item, int extraWidth, int availableHeight)
{
    TItemLayout& l = layout_[&item];
    l.FinalWidth = l.Width + extraWidth;
    l.FinalHeight = availableHeight > l.SubtreeHeight ? availableHeight : l.SubtreeHeight;
    l.FinalCaptionHeight = l.CaptionHeight;
    // The caption row grows by its share of the spare height. With a caption of 20 in a subtree of
    // 60 and 90 available, it becomes 20 + 20 * 30 / 60 = 30 and the children get 60. A leaf's
    // caption is its whole subtree, so it fills the height and all bottoms line up.
    if (l.SubtreeHeight > 0)
        l.FinalCaptionHeight = l.CaptionHeight + l.CaptionHeight * (l.FinalHeight - l.SubtreeHeight) / l.SubtreeHeight;
    const int rest = l.FinalHeight - l.FinalCaptionHeight;
    const int finalWidth = l.FinalWidth;
    std::vector<TXRHeaderItem*> children;
    int childrenWidth = 0;
    if (item.SubLevel)
        for (int i = 0; i < item.SubLevel->Count(); ++i) {
            TXRHeaderItem* child = item.SubLevel->Items(i);
            if (!child->IsVisible() || !layout_.count(child)) continue;
            children.push_back(child);
            childrenWidth += layout_[child].Width;
        }
    if (children.empty()) return;
    // The children together fill the parent exactly: 10 spare units over 3 children give 3 each,
    // and the one left over goes to the first, making 4, 3 and 3.
    const int extra = std::max(0, finalWidth - childrenWidth);
    const int each = extra / int(children.size());
    int remainder = extra % int(children.size());
    for (TXRHeaderItem* child : children) LayoutItem(*child, each + (remainder-- > 0 ? 1 : 0), rest);
}

// Draws nothing until Measure has filled the layout. The fixed columns and the right edge matter
// on a printer sheet only; on screen the tree is drawn straight from the given corner.
void TXRHeader::Draw(TRCanvas* canvas, int left, int top, int fixedCount, int right)
{
    Canvas = canvas;
    if (!Root || !canvas || !layout_.count(Root)) return;
    TDrawContext* dc = canvas->GetDC();
    if (!dc) return;
    const QRectF clip = canvas->GetClipRect();
    ClipRect = clip;
    const TItemLayout& root = layout_[Root];
    if (!canvas->Printing()) {
        DrawItem(*Root, left, top);
        return;
    }
    const int H = RuleWidthH, V = RuleWidthV, W = root.FinalWidth, R = root.FinalHeight;
    if (right <= 0) right = left + W + V;
    const double x0 = std::max<double>(left, clip.left()), x1 = std::min<double>(right, clip.right());
    const double y0 = std::max<double>(top, clip.top()), y1 = std::min<double>(top + R + H, clip.bottom());
    const TPrtInfo* settings = Report ? Report->GetPrtInfo() : nullptr;
    const bool lines = settings && settings->HeaderLines;
    if (lines) {
        // FillBar takes the height before the width. The outer left and top rules are drawn here
        // because DrawItem draws just the right and bottom rule of each cell.
        if (left >= clip.left() && left <= clip.right()) canvas->FillBar(left, y0, y1 - y0, V);
        if (top >= clip.top() && top <= clip.bottom()) canvas->FillBar(x0, top, H, x1 - x0);
    }
    double pos = left;
    if (left < clip.left()) {
        // Cut on the left: the fixed columns' headings stand at the clip's left edge.
        canvas->FillBar(clip.left(), top, R + H, V);
        pos = clip.left() + V;
        TXRColumns* columns = Report ? Report->Columns.get() : nullptr;
        for (int i = 0; columns && i < fixedCount && i < columns->Count(); ++i) {
            TXRColumn& column = *columns->Items(i);
            if (!column.IsFixed() || column.IsHidden() || !column.Item) continue;
            TXRHeaderItem* item = column.Item;
            // A heading is drawn along with its first column, so the climb goes on only while the
            // item is its parent's first child. A later child stays at its own level.
            while (item->Parent() && !item->Parent()->IsRoot() && item->Parent()->FirstChild() == item)
                item = item->Parent();
            const TItemLayout* l = LayoutOf(item);
            if (!l) continue;
            // Headings hang from the bottom edge: with top 10, R 60, H 1 and a final height of 40,
            // this one starts at 31 and ends at 71.
            DrawItem(*item, int(pos), top + R + H - l->FinalHeight);
            const TItemLayout* own = LayoutOf(column.Item);
            // The step is the column's own width, not that of the heading just drawn, so the next
            // fixed column lands beside this one.
            pos += (FixedColumnWidth ? FixedColumnWidth(column) : own ? own->FinalWidth : 0) + V;
        }
    }
    // Keeps the scrolled header from painting over the fixed headings, which end at pos.
    if (dc->List) dc->List->PushClip(QRectF(pos, top, right - pos, clip.bottom() - top));
    DrawItem(*Root, left + V, top + H);
    if (dc->List) dc->List->PopClip();
}

void TXRHeader::DrawItem(TXRHeaderItem& item, int x, int y)
{
    const TItemLayout* l = LayoutOf(&item);
    if (!l || !item.IsVisible()) return;
    const bool printing = Canvas->Printing();
    const bool hasCaption = !(item.IsRoot() && item.CaptionText.isEmpty()) && l->CaptionHeight > 0;
    if (hasCaption && !item.CaptionText.isEmpty()) {
        const bool turned = item.Vertical && printing;
        const int font = turned ? pfColTitlesTurned : pfColTitles;
        if (Canvas->Fonts().Find(font)) Canvas->SelectFont(font);
        int flags = rtVCenter;
        if (item.CaptionAlign == 1) flags |= rtRight;
        else if (item.CaptionAlign == 2) flags |= rtCenter;
        if (turned) flags |= rtTurned;
        // The printed cell leaves room for the rules at its right and bottom; the screen cell is
        // inset by one pixel on each side, matching the 2 added to the width in MeasureItem.
        QRectF cell = printing ? QRectF(x, y, l->FinalWidth - RuleWidthV, l->FinalCaptionHeight - RuleWidthH)
                               : QRectF(x + 1, y + 1, l->FinalWidth - 2, l->FinalCaptionHeight - 2);
        Canvas->DrawTextClipped(cell, flags, ClipRect.isNull() ? cell : ClipRect, l->CaptionLines, l->Caption);
        if (printing) {
            const TPrtInfo* settings = Report ? Report->GetPrtInfo() : nullptr;
            if (settings && settings->HeaderLines) {
                Canvas->FillBar(x - RuleWidthV, y + l->FinalCaptionHeight - RuleWidthH, RuleWidthH,
                                l->FinalWidth);
                Canvas->FillBar(x + l->FinalWidth - RuleWidthV, y - RuleWidthH, l->FinalCaptionHeight, RuleWidthV);
            }
        } else {
            // The raised edge's dark sides.
            Canvas->FillBar(x + l->FinalWidth - 1, y, l->FinalCaptionHeight, 1);
            Canvas->FillBar(x, y + l->FinalCaptionHeight - 1, 1, l->FinalWidth);
        }
    }
    int cx = x;
    const int cy = hasCaption && !item.CaptionText.isEmpty() ? y + l->FinalCaptionHeight : y;
    if (!item.SubLevel) return;
    for (int i = 0; i < item.SubLevel->Count(); ++i) {
        TXRHeaderItem& child = *item.SubLevel->Items(i);
        if (!child.IsVisible()) continue;
        DrawItem(child, cx, cy);
        if (const TItemLayout* cl = LayoutOf(&child)) cx += cl->FinalWidth;
    }
}
