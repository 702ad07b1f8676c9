/*
 * Breaks rich text into lines, paints it, and converts it to and from a QTextDocument. Measuring
 * and painting both run through LayOut, which walks paragraphs and lines and hands each line that
 * fits to an optional visitor; measuring passes none, painting passes one that draws. Because both
 * use the same width and resolution rules, a fragment painted with the values it was measured with
 * breaks at the same places. Layout runs in pixels of a 1-by-1 image of the wanted resolution,
 * while widths, heights and results are in points. The document conversions are separate from this
 * and mirror each other.
 */
#include "platform/print/forms/qt_rich_text.h"

#include "platform/print/forms/qt_print.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

QColor ColorOfStored(quint32 stored) { return QColor::fromRgba(ArgbOfStored(stored)); }

quint32 StoredOfColor(const QColor& color) { return StoredOfArgb(color.rgba()); }

namespace {

// Room kept for rounding when a line is matched against the height left.
constexpr double kEpsilon = 1e-6;
// Characters that keep the protection and the character set of a run in a document.
constexpr int kProtectedProperty = QTextFormat::UserProperty + 1;
constexpr int kCharSetProperty = QTextFormat::UserProperty + 2;

// Lines are broken on a surface no coarser than 1200 dpi: font measures rounded to the pixels
// of a coarse device would move line breaks, so the screen and every usual printer (300, 600,
// 1200 dpi) break a text alike, and a finer printer breaks at its own resolution.
double LayoutDpi(double dpi) { return std::max(dpi, 1200.0); }

// A surface of the given resolution to lay text out on.
const QImage& Surface(double dpi)
{
    // Images are kept by hundredths of a dpi, so 1200 dpi is key 120000, with 47244 dots per
    // metre.
    static QHash<int, QImage> surfaces;
    const int key = int(std::lround(dpi * 100));
    auto it = surfaces.find(key);
    if (it == surfaces.end()) {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(dpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        it = surfaces.insert(key, img);
    }
    return *it;
}

Qt::Alignment AlignmentOf(TRichAlign a)
{
    switch (a) {
    case TRichAlign::Center: return Qt::AlignHCenter;
    case TRichAlign::Right: return Qt::AlignRight;
    case TRichAlign::Justify: return Qt::AlignJustify;
    case TRichAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// The format a run is drawn with; its font comes from QtFontOf, so a face that is not installed is
// already replaced here.
QTextCharFormat CharFormatOf(const TRichFormat& f)
{
    QTextCharFormat c;
    c.setFont(QtFontOf(DrawFontOf(f)));
    c.setForeground(ColorOfStored(f.Color));
    if (f.Background) c.setBackground(ColorOfStored(*f.Background));
    return c;
}

// One line laid out: its paragraph's layout, the line, its top in points and where it starts
// in the whole text.
using TVisit = std::function<void(const TRichParagraph&, QTextLayout&, const QTextLine&, double top, bool first)>;

// Lays the text out from `from` at `dpi`, line by line while the lines fit `height` and begin
// before `to`.
TRichLayoutResult LayOut(const TRichText& text, int from, int to, double width, double height, double dpi,
                         const TVisit& visit)
{
    dpi = LayoutDpi(dpi);
    const double px = dpi / 72.0;
    int pi = 0, offset = 0;
    text.Locate(from, pi, offset);
    double y = 0;
    // Only the first paragraph can start in its middle; the offset is zero for those after it.
    for (size_t p = size_t(pi); p < text.Paragraphs.size(); ++p, offset = 0) {
        const TRichParagraph& para = text.Paragraphs[p];
        const int base = text.ParagraphStart(int(p)) + offset;
        if (base >= to) return {base, y};
        QString s = para.Text().mid(offset);
        // A vertical tab is a line break inside a paragraph. It is swapped one character for one,
        // so positions in the layout still match positions in the text.
        s.replace(u'\v', QChar::LineSeparator);
        // The paragraph mark's font is the base font, which gives a paragraph without runs its
        // line height.
        QTextLayout layout(s, QtFontOf(DrawFontOf(para.Mark)), &Surface(dpi));
        QList<QTextLayout::FormatRange> formats;
        int pos = 0;
        for (const TRichRun& r : para.Runs) {
            // Cuts the runs to the part after the offset and counts from there. With runs of 3 and
            // 4 characters and offset 5, the first ends at 3 and is skipped; the second covers 5
            // to 7 and becomes start 0, length 2.
            const int a = std::max(pos, offset), b = pos + int(r.Text.size());
            if (b > a) formats.append({a - offset, b - a, CharFormatOf(r.Format)});
            pos = b;
        }
        layout.setFormats(formats);
        QTextOption option(AlignmentOf(para.Align));
        // A word wider than the line is broken inside rather than left to run over the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (bool first = offset == 0;; first = false) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // A paragraph resumed in its middle has no first line, so its lines all take the
            // ordinary indent and width.
            const bool firstLine = first && line.lineNumber() == 0;
            line.setLineWidth(LineWidth(para, width, firstLine) * px);
            // Every line sits at y 0 in the layout; its height on the page is added when it is
            // drawn, from the `top` given to the visitor.
            line.setPosition(QPointF((firstLine ? FirstLineIndent(para) : LineIndent(para)) * px, 0));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int start = base + line.textStart();
            if (start >= to && i > 0) return {start, y};
            const double h = line.height() / px;
            // The first line that does not fit ends the layout, and its start is where the next
            // page goes on. If even the opening line is too tall, the result is the starting
            // position with height 0, so the caller gains nothing by asking again with the same
            // height.
            if (y + h > height + kEpsilon) return {start, y};
            if (visit) visit(para, layout, line, y, offset == 0 && i == 0);
            y += h;
        }
    }
    return {text.Length(), y};
}

}  // namespace

TRichLayoutResult TQtRichTextLayout::Measure(const TRichText& text, int from, double width, double height, double dpi)
{
    // No end position and no visitor: only the height limits the text, and nothing is drawn.
    return LayOut(text, from, std::numeric_limits<int>::max(), width, height, dpi, {});
}

// The painter is scaled so that layout pixels land on points. At 600 dpi the layout uses 1200, a
// point is 16.67 pixels, and 200 pixels come out as 12 points.
void TQtRichTextLayout::PaintFragment(QPainter& painter, const TDisplayItem& item)
{
    if (!item.Rich) return;
    const double px = LayoutDpi(item.Dpi) / 72.0;
    painter.save();
    painter.translate(item.Rect.topLeft());
    painter.scale(1 / px, 1 / px);
    // The height is unlimited because the fragment's end was settled when it was measured; a
    // height check here could drop its last line.
    LayOut(*item.Rich, item.From, item.To, item.Rect.width(), std::numeric_limits<double>::infinity(), item.Dpi,
           [&](const TRichParagraph& para, QTextLayout& layout, const QTextLine& line, double top, bool first) {
               line.draw(&painter, QPointF(0, top * px));
               if (para.Bullet && first) {
                   // The bullet looks like the text it stands before, or like the paragraph mark
                   // when there is no text.
                   const TRichFormat mark = para.Runs.empty() ? para.Mark : para.Runs.front().Format;
                   QTextLayout bullet(QString(QChar(0x2022)), QtFontOf(DrawFontOf(mark)), &Surface(LayoutDpi(item.Dpi)));
                   bullet.beginLayout();
                   QTextLine b = bullet.createLine();
                   b.setPosition(QPointF(BulletIndent(para) * px, 0));
                   bullet.endLayout();
                   // The bullet's layout carries no formats, so its colour has to come from the
                   // pen.
                   painter.setPen(ColorOfStored(mark.Color));
                   // Lines up the baselines: with a line ascent of 200 and a bullet ascent of 150,
                   // the bullet is moved down by 50.
                   bullet.draw(&painter, QPointF(0, top * px + line.ascent() - b.ascent()));
               }
               Q_UNUSED(layout);
           });
    painter.restore();
}

void RichTextToDocument(const TRichText& text, QTextDocument& document)
{
    document.clear();
    QTextCursor c(&document);
    // Unlike CharFormatOf, this keeps the face name as stored, without a substitute, so that
    // reading the document back returns the same name.
    auto charFormat = [](const TRichFormat& f) {
        QTextCharFormat cf;
        cf.setFontFamilies({f.Face});
        cf.setFontPointSize(f.Points());
        cf.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
        cf.setFontItalic(f.Italic);
        cf.setFontUnderline(f.Underline);
        cf.setFontStrikeOut(f.StrikeOut);
        cf.setForeground(ColorOfStored(f.Color));
        if (f.Background) cf.setBackground(ColorOfStored(*f.Background));
        cf.setProperty(kProtectedProperty, f.Protected);
        cf.setProperty(kCharSetProperty, f.CharSet);
        return cf;
    };
    QTextList* list = nullptr;
    for (size_t i = 0; i < text.Paragraphs.size(); ++i) {
        const TRichParagraph& p = text.Paragraphs[i];
        QTextBlockFormat bf;
        bf.setAlignment(AlignmentOf(p.Align));
        // Indents are divided by 20 here and multiplied by 20 on the way back: 720 becomes 36 and
        // then 720 again.
        bf.setLeftMargin(p.LeftIndent / 20.0);
        bf.setRightMargin(p.RightIndent / 20.0);
        bf.setTextIndent(p.FirstIndent / 20.0);
        // A cleared document still holds one block, which the first paragraph takes over;
        // inserting a block for it would leave an empty paragraph on top.
        if (i == 0) {
            c.setBlockFormat(bf);
            c.setBlockCharFormat(charFormat(p.Mark));
        } else {
            c.insertBlock(bf, charFormat(p.Mark));
        }
        // Neighbouring bulleted paragraphs share one list; a paragraph without a bullet ends it,
        // and the next bullet starts another.
        if (p.Bullet) {
            if (list) list->add(c.block());
            else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                lf.setIndent(0);
                list = c.createList(lf);
            }
        } else {
            list = nullptr;
        }
        for (const TRichRun& r : p.Runs) {
            QString s = r.Text;
            s.replace(u'\v', QChar::LineSeparator);
            c.insertText(s, charFormat(r.Format));
        }
    }
}

TRichText RichTextOfDocument(const QTextDocument& document)
{
    auto formatOf = [&document](const QTextCharFormat& cf) {
        TRichFormat f;
        // Attributes the characters do not set themselves are filled in from the document's
        // default font.
        const QFont font = cf.font().resolve(document.defaultFont());
        f.Face = font.family();
        // A font sized in pixels reports no point size and is taken as 10 points. Sizes are stored
        // in half points, so 10.5 becomes 21.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
        f.HalfPoints = std::max(1, int(std::lround(points * 2)));
        f.Bold = font.bold();
        f.Italic = font.italic();
        f.Underline = font.underline();
        f.StrikeOut = font.strikeOut();
        if (cf.foreground().style() != Qt::NoBrush) f.Color = StoredOfColor(cf.foreground().color());
        if (cf.background().style() != Qt::NoBrush) f.Background = StoredOfColor(cf.background().color());
        f.Protected = cf.property(kProtectedProperty).toBool();
        // Characters without the property keep the default character set of TRichFormat.
        if (cf.hasProperty(kCharSetProperty)) f.CharSet = cf.property(kCharSetProperty).toInt();
        return f;
    };
    TRichText text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TRichParagraph p;
        const QTextBlockFormat bf = block.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        p.Align = a & Qt::AlignJustify ? TRichAlign::Justify
                  : a & Qt::AlignHCenter ? TRichAlign::Center
                  : a & (Qt::AlignRight | Qt::AlignTrailing) && !(a & Qt::AlignLeft) ? TRichAlign::Right
                                                                                      : TRichAlign::Left;
        p.LeftIndent = int(std::lround(bf.leftMargin() * 20));
        p.RightIndent = int(std::lround(bf.rightMargin() * 20));
        p.FirstIndent = int(std::lround(bf.textIndent() * 20));
        p.Bullet = block.textList() != nullptr;
        p.Mark = formatOf(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QString s = fragment.text();
            s.replace(QChar::LineSeparator, u'\v');
            // Stands for an embedded object such as an image, which a run of text cannot hold.
            s.remove(QChar::ObjectReplacementCharacter);
            if (!s.isEmpty()) p.Runs.push_back({formatOf(fragment.charFormat()), s});
        }
        text.Paragraphs.push_back(std::move(p));
    }
    // An empty document is no paragraph at all.
    if (text.Paragraphs.size() == 1 && text.Paragraphs[0].Runs.empty() && text.Paragraphs[0].Align == TRichAlign::Left &&
        !text.Paragraphs[0].Bullet)
        text.Paragraphs.clear();
    text.Normalize();
    return text;
}

int RichProtectedProperty() { return kProtectedProperty; }
