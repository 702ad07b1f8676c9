/*
 * Maps between the flat character positions callers use and the paragraphs and runs the text is
 * stored in, and edits the text on that basis. Length, Locate, ParagraphStart and CharProtection
 * must all count one character for the break between two paragraphs, or positions found in
 * PlainText would point at the wrong run. FindItems searches the plain text for protected items,
 * and ReplaceRange turns such a range back into paragraphs, rebuilds those it touches and ends
 * with Normalize. A replacement shifts the positions after it, so items found earlier in the text
 * keep their positions only if the later ones are replaced first.
 */
#include "platform/print/rich_text.h"

#include <QStringList>

#include <algorithm>

int TRichParagraph::Length() const
{
    int n = 0;
    for (const TRichRun& r : Runs) n += int(r.Text.size());
    return n;
}

QString TRichParagraph::Text() const
{
    QString s;
    for (const TRichRun& r : Runs) s += r.Text;
    return s;
}

bool TRichParagraph::operator==(const TRichParagraph& o) const
{
    if (Align != o.Align || LeftIndent != o.LeftIndent || RightIndent != o.RightIndent ||
        FirstIndent != o.FirstIndent || Bullet != o.Bullet || Runs != o.Runs)
        return false;
    // Where there are runs, the end's format has no say; with none, it is the only format the
    // paragraph has.
    return !Runs.empty() || Mark == o.Mark;
}

bool TRichText::IsEmpty() const { return Length() == 0; }

QString TRichText::PlainText() const
{
    QString s;
    for (size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i > 0) s += u'\n';
        s += Paragraphs[i].Text();
    }
    return s;
}

int TRichText::Length() const
{
    // Breaks stand only between paragraphs: "ab" followed by an empty paragraph has length 3, not
    // 4.
    int n = Paragraphs.empty() ? 0 : int(Paragraphs.size()) - 1;
    for (const TRichParagraph& p : Paragraphs) n += p.Length();
    return n;
}

void TRichText::Locate(int position, int& paragraph, int& offset) const
{
    paragraph = 0;
    offset = 0;
    if (Paragraphs.empty()) return;
    position = std::max(0, position);
    for (size_t i = 0; i < Paragraphs.size(); ++i) {
        const int len = Paragraphs[i].Length();
        // The position just before a break belongs to the paragraph it ends. With "ab" and "cd",
        // position 2 is paragraph 0, offset 2, and position 3 is paragraph 1, offset 0. The last
        // paragraph takes whatever is left, cut to its length.
        if (position <= len || i + 1 == Paragraphs.size()) {
            paragraph = int(i);
            offset = std::min(position, len);
            return;
        }
        position -= len + 1;
    }
}

int TRichText::ParagraphStart(int paragraph) const
{
    int n = 0;
    for (int i = 0; i < paragraph && i < int(Paragraphs.size()); ++i) n += Paragraphs[size_t(i)].Length() + 1;
    return n;
}

TRichFormat TRichText::FormatAt(int position) const
{
    if (Paragraphs.empty()) return {};
    int pi = 0, off = 0;
    Locate(position, pi, off);
    const TRichParagraph& p = Paragraphs[size_t(pi)];
    for (const TRichRun& r : p.Runs) {
        // The comparison is strict, so at the border of two runs the format comes from the run
        // that begins there.
        if (off < r.Text.size()) return r.Format;
        off -= int(r.Text.size());
    }
    return p.Runs.empty() ? p.Mark : p.Runs.back().Format;
}

void TRichText::Normalize()
{
    for (TRichParagraph& p : Paragraphs) {
        std::vector<TRichRun> runs;
        for (TRichRun& r : p.Runs) {
            if (r.Text.isEmpty()) continue;
            // Runs are compared with the last one kept, so two equal runs merge even when an empty
            // one stood between them.
            if (!runs.empty() && runs.back().Format == r.Format) runs.back().Text += r.Text;
            else runs.push_back(std::move(r));
        }
        p.Runs = std::move(runs);
    }
}

TRichText TRichText::FromPlain(const QString& text, const TRichFormat& format)
{
    TRichText t;
    QString s = text;
    // The pair must go first; otherwise its two characters would become two breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    // Splitting an empty string still gives one piece, so an empty text becomes one empty
    // paragraph that keeps the format in its Mark.
    for (const QString& line : s.split(u'\n')) {
        TRichParagraph p;
        p.Mark = format;
        if (!line.isEmpty()) p.Runs.push_back({format, line});
        t.Paragraphs.push_back(std::move(p));
    }
    return t;
}

std::vector<bool> CharProtection(const TRichText& text)
{
    std::vector<bool> flags;
    flags.reserve(size_t(text.Length()));
    for (size_t i = 0; i < text.Paragraphs.size(); ++i) {
        // Keeps the flags index for index with PlainText, which FindItems relies on when it uses
        // one index for both.
        if (i > 0) flags.push_back(false);
        for (const TRichRun& r : text.Paragraphs[i].Runs) flags.insert(flags.end(), size_t(r.Text.size()), r.Format.Protected);
    }
    return flags;
}

void SplitItem(QStringView inner, TRichItem& item)
{
    const qsizetype first = inner.indexOf(u':');
    const qsizetype last = inner.lastIndexOf(u':');
    if (first < 0) {
        item.Label.clear();
        item.Formula = inner.toString();
        item.Options.clear();
        return;
    }
    item.Label = inner.left(first).toString();
    // With a single colon first equals last: "a:b" gives label "a", an empty formula and options
    // "b". "x:a:b:y" gives the formula "a:b".
    item.Formula = first < last ? inner.mid(first + 1, last - first - 1).toString() : QString();
    item.Options = inner.mid(last + 1).toString();
}

QString ItemText(const QString& label, const QString& formula, const QString& options)
{
    return QString(kItemOpen) + label + u':' + formula + u':' + options + QString(kItemClose);
}

std::vector<TRichItem> FindItems(const TRichText& text)
{
    std::vector<TRichItem> items;
    const QString s = text.PlainText();
    const std::vector<bool> prot = CharProtection(text);
    qsizetype a = 0;
    while ((a = s.indexOf(kItemOpen, a)) >= 0) {
        const qsizetype close = s.indexOf(kItemClose, a + 1);
        bool whole = prot[size_t(a)] && close > a;
        // One unprotected character or a paragraph break between the marks rejects the item.
        for (qsizetype i = a; whole && i <= close; ++i) whole = prot[size_t(i)] && s[i] != u'\n';
        if (!whole) {
            // Moves on by one character only, so a later opening mark inside the rejected stretch
            // can still begin an item.
            ++a;
            continue;
        }
        TRichItem item;
        item.Start = int(a);
        item.End = int(close + 1);
        SplitItem(QStringView(s).mid(a + 1, close - a - 1), item);
        items.push_back(item);
        a = close + 1;
    }
    return items;
}

void ReplaceRange(TRichText& text, int start, int end, const QString& value)
{
    // The format is looked up before the edit, while the replaced character is still there.
    ReplaceRange(text, start, end, value, text.FormatAt(std::min(start, end)));
}

void ReplaceRange(TRichText& text, int start, int end, const QString& value, const TRichFormat& format)
{
    if (text.Paragraphs.empty()) text.Paragraphs.emplace_back();
    const int length = text.Length();
    start = std::clamp(start, 0, length);
    // An end before the start is raised to the start, which makes the call a plain insertion.
    end = std::clamp(end, start, length);
    int pa = 0, oa = 0, pb = 0, ob = 0;
    text.Locate(start, pa, oa);
    text.Locate(end, pb, ob);

    // The runs before the start in the first paragraph and after the end in the last.
    auto split = [](const std::vector<TRichRun>& runs, int at, std::vector<TRichRun>& before,
                    std::vector<TRichRun>& after) {
        int pos = 0;
        for (const TRichRun& r : runs) {
            const int len = int(r.Text.size());
            if (pos + len <= at) before.push_back(r);
            else if (pos >= at) after.push_back(r);
            else {
                // A run that straddles the cut is divided into two of the same format.
                before.push_back({r.Format, r.Text.left(at - pos)});
                after.push_back({r.Format, r.Text.mid(at - pos)});
            }
            pos += len;
        }
    };
    std::vector<TRichRun> head, rest, unusedHead, tail;
    split(text.Paragraphs[size_t(pa)].Runs, oa, head, rest);
    split(text.Paragraphs[size_t(pb)].Runs, ob, unusedHead, tail);
    const TRichParagraph shape = text.Paragraphs[size_t(pa)];

    const QStringList pieces = value.split(u'\n');
    std::vector<TRichParagraph> made;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        TRichParagraph p = shape;
        p.Runs = i == 0 ? head : std::vector<TRichRun>{};
        if (!pieces[i].isEmpty()) p.Runs.push_back({format, pieces[i]});
        if (i + 1 == pieces.size()) {
            // The last piece takes over the text after the range and the end format of the last
            // paragraph touched. Replacing [1, 4) of "ab", "cd" by "X\nY" gives "aX" and "Yd".
            p.Runs.insert(p.Runs.end(), tail.begin(), tail.end());
            p.Mark = text.Paragraphs[size_t(pb)].Mark;
        } else {
            p.Mark = format;
        }
        made.push_back(std::move(p));
    }
    auto& ps = text.Paragraphs;
    // The range is taken out as whole paragraphs, since what survives of the first and last is
    // already copied into the new ones.
    ps.erase(ps.begin() + pa, ps.begin() + pb + 1);
    ps.insert(ps.begin() + pa, made.begin(), made.end());
    text.Normalize();
}
