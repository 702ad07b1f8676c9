/*
 * Draws the controls of a printed form into the display lists of its pages. BeginPass copies a
 * control's properties into State, and Print draws from State, moving on to further pages and
 * leaving the last page and the height used in State.Page and State.Extent. A text field parses
 * its RTF and replaces the items with their values once, then keeps the result for later passes.
 * Positions are held in printer pixels and turned into points when drawn. TPFICtls makes and owns
 * the controls, which reach the page host through their Owner.
 */
#include "screenforms/print_controls.h"

#include "platform/base/exception.h"
#include "platform/print/display_list.h"
#include "platform/print/rich_text_layout.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/prt_itog.h"
#include "screenforms/wiz_printer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Property codes as they arrive in a TPropValue and as FWPropDefault takes them. A control that
// does not know a code passes it on to its base class.
constexpr uint16_t kRect = 614;
constexpr uint16_t kText = 435;
constexpr uint16_t kRich = 566;
constexpr uint16_t kFixedHeight = 580;
constexpr uint16_t kBorder = 628;
constexpr uint16_t kColour = 643;
constexpr uint16_t kBorderColour = 659;
constexpr uint16_t kPicture = 675;
constexpr uint16_t kTableForm = 691;

// Stored colours 0xFFFFFF and 0xC0C0C0. Their three components are equal, so the order of red and
// blue does not matter.
constexpr quint32 kWhite = 16777215;
constexpr quint32 kSilver = 12632256;

// A growing text never takes more pages than this, whatever its lines.
constexpr int kMaxParts = 10000;

QString DefaultText(uint16_t code) { return FWPropDefault(code).toString(); }
bool DefaultBool(uint16_t code) { return FWPropDefault(code).toBool(); }

// The value of a property of its code's type; another content is the stream's error.
bool BoolOf(const TPropValue& v)
{
    // QVariant converts without complaint, for example the string "0" to false, so the exact type
    // is tested before the value is taken.
    if (v.Value.typeId() != QMetaType::Bool) RaiseFWPropError();
    return v.Value.toBool();
}
QString TextOf(const TPropValue& v)
{
    if (v.Value.typeId() != QMetaType::QString) RaiseFWPropError();
    return v.Value.toString();
}
QByteArray BytesOf(const TPropValue& v)
{
    if (v.Value.typeId() != QMetaType::QByteArray) RaiseFWPropError();
    return v.Value.toByteArray();
}

// The sum of a total as a number of the formula language.
QString SumText(const Currency& sum)
{
    const qint64 scaled = sum.Scaled;
    // Scaled counts ten-thousandths: -12345 becomes "-1.2345" and 50000 becomes "5.0000". The
    // magnitude is formed in unsigned arithmetic because negating the smallest qint64 would
    // overflow.
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString text = QString::number(magnitude / 10000) + u'.' +
                   QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    return scaled < 0 ? u'-' + text : text;
}

// The measures of the page parts: printer pixels, and points of the page's drawing (through
// screen pixels when the pages are for the screen).
// The blank between a framed field's side lines and its text, in points (0.75 mm).
constexpr double kFramedTextInset = 72.0 * 0.75 / 25.4;

struct TPageMeasures {
    explicit TPageMeasures(TPrintPageHost& host)
        : printer(host.Printer()), printing(host.Printing())
    {
        // The resolutions are divisors below, so they are kept at 1 or more. 25.4 mm is one inch,
        // which makes the pixel count the dpi.
        prnDpiX = std::max(1, printer.MmToPrnX(25.4));
        prnDpiY = std::max(1, printer.MmToPrnY(25.4));
        scrDpiX = std::max(1, TWizPrinter::MmToScrX(25.4));
        scrDpiY = std::max(1, TWizPrinter::MmToScrY(25.4));
        pageHeight = std::max(1, printer.PrinterPageHeight());
    }
    double X(qint64 px) const
    {
        // At 600 dpi, 300 printer pixels give 36 points. For the screen the position goes through
        // screen pixels first, so it follows the same rounding as other screen positions made by
        // PrnToScrX.
        return printing ? px * 72.0 / prnDpiX : printer.PrnToScrX(int(px)) * 72.0 / scrDpiX;
    }
    double Y(qint64 px) const
    {
        return printing ? px * 72.0 / prnDpiY : printer.PrnToScrY(int(px)) * 72.0 / scrDpiY;
    }
    QRectF Rect(qint64 left, qint64 top, qint64 right, qint64 bottom) const
    {
        return QRectF(QPointF(X(left), Y(top)), QPointF(X(right), Y(bottom)));
    }
    // One device pixel, in points.
    double Pixel() const { return 72.0 / (printing ? prnDpiY : scrDpiY); }

    TWizPrinter& printer;
    bool printing;
    int prnDpiX, prnDpiY, scrDpiX, scrDpiY;
    qint64 pageHeight;  // the printable height, printer pixels
};

}  // namespace

// --- the page host ---

TPlainPageHost::TPlainPageHost(TWizPrinter& printer, bool printing) : printer_(printer), printing_(printing) {}
TPlainPageHost::~TPlainPageHost() = default;

TDisplayList* TPlainPageHost::PageCanvas(int page)
{
    // Pages grow one at a time without gaps: with three pages, 4 is added, while 0 and 5 answer
    // null. The drawing loops take null as the end.
    if (page < 1 || page > PageCount() + 1) return nullptr;
    // The lists are held by pointer, so a canvas or page handed out earlier stays valid when the
    // vector grows.
    if (page == PageCount() + 1) pages_.push_back(std::make_unique<TDisplayList>());
    return pages_[size_t(page - 1)].get();
}

const TDisplayList* TPlainPageHost::Page(int page) const
{
    return page >= 1 && page <= PageCount() ? pages_[size_t(page - 1)].get() : nullptr;
}

// --- colours ---

quint32 PrintColourArgb(const QString& text, quint32 fallback)
{
    // Text that is empty, not a decimal number, negative or above 0xFFFFFF gives the fallback. The
    // fallback is a stored colour too and goes through the same conversion.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ArgbOfStored(ok && n >= 0 && n <= 0xFFFFFF ? quint32(n) : fallback);
}

// --- the rich text and its items ---

bool TPrtRichEdit::LoadRtf(const QByteArray& bytes, QString* error)
{
    // Old selection positions mean nothing in a new text, so they are reset first. Reading goes
    // into a local, so a failure leaves an empty text and not a half-read one.
    SelStart = SelLength = 0;
    TRichText read;
    if (!ReadRtf(bytes, read, error)) {
        Text = TRichText();
        return false;
    }
    Text = std::move(read);
    return true;
}

QByteArray TPrtRichEdit::SaveRtf() const { return WriteRtf(Text); }

QString TPrtRichEdit::SelectedText() const { return Text.PlainText().mid(SelStart, SelLength); }

// Expects the run with both its marks. A shorter run, or one lacking a mark, gives the item as
// constructed, without Empty being cleared. The size test comes first because front() and back()
// need a character.
TPrtItem ItemOfRun(const QString& run)
{
    TPrtItem item;
    if (run.size() < 2 || run.front() != kItemOpen || run.back() != kItemClose) return item;
    TRichItem parts;
    SplitItem(QStringView(run).mid(1, run.size() - 2), parts);
    item.Label = parts.Label;
    item.Formula = parts.Formula;
    item.Options = parts.Options;
    item.Empty = false;
    return item;
}

// Widens the selection to the whole item around the caret, or leaves it unchanged and answers
// false. For "ab" followed by a three-character item at 2 to 4, a caret at 3 finds the open mark
// at 2 and the close mark at 4, giving SelStart 2 and SelLength 3.
bool SelectItemAtCaret(TPrtRichEdit& edit)
{
    const QString s = edit.Text.PlainText();
    // Indexed by positions of the plain text, so it must hold one flag for each of its characters,
    // line breaks included.
    const std::vector<bool> prot = CharProtection(edit.Text);
    const qsizetype length = s.size();
    const qsizetype caret = std::clamp<qsizetype>(edit.SelStart, 0, length);
    const qsizetype selEnd = std::clamp<qsizetype>(caret + std::max(0, edit.SelLength), caret, length);
    bool guarded = false;
    if (selEnd > caret) {
        guarded = true;
        for (qsizetype i = caret; i < selEnd; ++i) guarded = guarded && prot[size_t(i)];
    } else if (caret > 0) {
        // Without a selection the character before the caret decides, so a caret at the very start
        // of the text selects nothing.
        guarded = prot[size_t(caret - 1)];
    }
    if (!guarded) return false;
    // Both searches take in the caret's own character.
    const qsizetype open = caret < length ? s.lastIndexOf(kItemOpen, caret) : s.lastIndexOf(kItemOpen);
    if (open < 0) return false;
    // The search starts at the caret, so an item that closes before the caret is not matched.
    // Starting no earlier than open + 1 keeps the close mark behind the open one.
    const qsizetype close = s.indexOf(kItemClose, std::max(caret, open + 1));
    // A selection that runs past the close mark covers more than this item and is refused.
    if (close < 0 || close + 1 < selEnd) return false;
    // An unprotected character between the marks means that they do not belong to one item, for
    // example marks typed as plain text.
    for (qsizetype i = open; i <= close; ++i)
        if (!prot[size_t(i)] || s[i] == u'\n') return false;
    edit.SelStart = int(open);
    edit.SelLength = int(close + 1 - open);
    return true;
}

TPrtItem ReadItemAtCaret(TPrtRichEdit& edit, bool keepSelection)
{
    // SelectItemAtCaret moves the selection when it succeeds. With keepSelection the item stays
    // selected, ready to be replaced; otherwise the caret and length noted here are put back.
    const int start = edit.SelStart;
    const int length = edit.SelLength;
    TPrtItem item;
    if (SelectItemAtCaret(edit)) item = ItemOfRun(edit.SelectedText());
    if (!keepSelection) {
        edit.SelStart = start;
        edit.SelLength = length;
    }
    return item;
}

// Replaces the items of the text with their values. Evaluation is finished before the text is
// touched, so the positions from FindItems hold until then. Without totals an item is calculated
// from its own formula. With totals and accumulate, CalcFmlText also gets the total to work on;
// with totals alone, a known total takes the place of the formula.
void EvalItems(TPrtRichEdit& edit, TEvaluate& evaluator, TEvIdsBF* labels, TPrtItogList* totals, bool accumulate,
               const std::vector<TEvaluate*>* itemEvaluators)
{
    struct TValue {
        int start;
        int end;
        QString text;
        TRichFormat format;
    };
    TMasOb* array = edit.Owner && edit.Owner->Host() ? edit.Owner->Host()->Array() : nullptr;
    const std::vector<TRichItem> found = FindItems(edit.Text);
    std::vector<TValue> values;
    values.reserve(found.size());
    // Evaluated in text order: a label is known to the formulas after it.
    for (size_t index = 0; index < found.size(); ++index) {
        const TRichItem& at = found[index];
        // Evaluators in the list are matched to items by their order in the text. Items beyond the
        // end of the list use the common evaluator.
        TEvaluate& ev = itemEvaluators && index < itemEvaluators->size() ? *(*itemEvaluators)[index] : evaluator;
        TPrtItem item(at.Formula, at.Label, at.Options, QString());
        Currency* sum = nullptr;
        if (totals) {
            // Totals are keyed by the formula's text, so two items with the same formula share
            // one. When not accumulating, a total whose Scaled is 12345 makes the item's formula
            // "1.2345"; an item without a total keeps its own formula.
            TPrtItog* total = totals->FindByName(at.Formula);
            if (accumulate) {
                if (!total) {
                    total = new TPrtItog(at.Formula, totals->Count());
                    totals->Add(total);
                }
                sum = &total->Total;
            } else if (total) {
                item.Formula = SumText(total->Total);
            }
        }
        bool ok = false;
        TValue value{at.Start, at.End, CalcFmlText(ev, labels, item, ok, array, sum),
                     edit.Text.FormatAt(at.Start)};
        // The value takes its format from the first character of the item. A silver background is
        // turned to white, while other backgrounds are kept.
        if (value.format.Background && *value.format.Background == kSilver) value.format.Background = kWhite;
        // A value is plain text: what a formula answers never becomes an item.
        value.format.Protected = false;
        values.push_back(std::move(value));
    }
    // One line break in a single value sends them all through ReplaceRange, because the rebuild
    // below works inside existing paragraphs and cannot add new ones.
    const bool breaks = std::any_of(values.begin(), values.end(), [](const TValue& v) { return v.text.contains(u'\n'); });
    if (breaks) {
        // A value of several lines makes paragraphs: replaced from the end, so that the places
        // of the items before stay.
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            ReplaceRange(edit.Text, it->start, it->end, it->text, it->format);
    } else {
        // Each paragraph holding items is rebuilt once: an item lies within one paragraph.
        size_t k = 0;
        // The position in the whole text where the current paragraph starts. k moves forward only,
        // which relies on the items coming in text order.
        int base = 0;
        for (TRichParagraph& para : edit.Text.Paragraphs) {
            const int length = para.Length();
            if (k < values.size() && values[k].start < base + length) {
                std::vector<TRichRun> runs;
                runs.reserve(para.Runs.size() + 2 * values.size());
                // Empty pieces are dropped and neighbours of equal format are joined, so a value
                // that is empty leaves no run behind.
                auto put = [&runs](const TRichFormat& format, QString text) {
                    if (text.isEmpty()) return;
                    if (!runs.empty() && runs.back().Format == format) runs.back().Text += text;
                    else runs.push_back({format, std::move(text)});
                };
                // For one run "ab[x]cd", with brackets for the marks and the value 7, the item
                // spans 2 to 5: "ab" and "7" are put, skipUntil becomes 5, the cursor jumps there
                // and "cd" follows. skipUntil outlives the run, so an item spread over several
                // runs is skipped in the later ones too.
                int skipUntil = base;
                int pos = base;
                for (const TRichRun& run : para.Runs) {
                    const int rs = pos;
                    const int re = pos + int(run.Text.size());
                    int cur = rs;
                    while (cur < re) {
                        if (cur < skipUntil) {
                            cur = std::min(re, skipUntil);
                        } else if (k < values.size() && values[k].start < re) {
                            const TValue& v = values[k++];
                            put(run.Format, run.Text.mid(cur - rs, v.start - cur));
                            put(v.format, v.text);
                            skipUntil = v.end;
                            cur = v.start;
                        } else {
                            put(run.Format, run.Text.mid(cur - rs));
                            cur = re;
                        }
                    }
                    pos = re;
                }
                para.Runs = std::move(runs);
            }
            // The extra one is the paragraph break: after a first paragraph of five characters,
            // the next starts at 6.
            base += length + 1;
        }
    }
    // The old selection no longer fits the changed text, so the caret goes to its end.
    edit.SelStart = edit.Text.Length();
    edit.SelLength = 0;
}

// --- the drawing of rich text ---

void DrawRichText(const std::shared_ptr<const TRichText>& text, TPrintPageHost& host, TPrintPass& state)
{
    // Lays the text out one part to a page, each part starting at the character where the last one
    // stopped. A growing text takes the room from the top of its box to the bottom of the page,
    // then whole pages. A fixed field gets just the height of its box, cut where pages end.
    state.Extent = 0;
    try {
        const TPageMeasures m(host);
        TRichTextLayout& layout = GetRichTextLayout();
        const int length = text ? text->Length() : 0;
        const bool fixed = state.FixedHeight;
        const qint64 full = state.PageRect.Height();
        double usedPoints = 0;  // text height drawn
        qint64 boxUsed = 0;     // box height passed (fixed fields)
        int next = 0;
        int page = state.Page;
        for (int part = 0; part < kMaxParts; ++part) {
            TDisplayList* canvas = host.PageCanvas(page);
            if (!canvas) break;
            state.Page = page;
            qint64 top = 0, bottom = 0;
            if (fixed) {
                // With a page 1000 pixels high and a box from 800 to 1300, the first part takes
                // 800 to 1000 and is clipped. The second gets 500 - 200 = 300 pixels from the top
                // of the next page.
                top = part == 0 ? state.PageRect.Top : 0;
                bottom = part == 0 ? state.PageRect.Bottom : full - boxUsed;
            } else {
                top = part == 0 ? state.PageRect.Top : 0;
                bottom = m.pageHeight;
            }
            bool clipped = false;
            if (bottom > m.pageHeight) {
                bottom = m.pageHeight;
                clipped = true;
            }
            QRectF rect = m.Rect(state.PageRect.Left, top, state.PageRect.Right, std::max(top, bottom));
            const int from = next;
            // Within a frame the text keeps clear of its side lines, unless that costs it a line.
            if (state.Border && rect.width() > 4 * kFramedTextInset) {
                const QRectF inner = rect.adjusted(kFramedTextInset, 0, -kFramedTextInset, 0);
                // These two calls have no canvas and serve to measure. The narrower rectangle is
                // taken if the text gets at least as far in it and grows no higher, with 0.01
                // point allowed for rounding.
                const TRichLayoutResult plain = layout.Render(text, from, rect, m.prnDpiY);
                const TRichLayoutResult inset = layout.Render(text, from, inner, m.prnDpiY);
                if (inset.Next >= plain.Next && inset.Height <= plain.Height + 0.01) rect = inner;
            }
            const TRichLayoutResult r = layout.Render(text, from, rect, m.prnDpiY, canvas);
            next = r.Next;
            usedPoints += r.Height;
            boxUsed += std::max<qint64>(0, bottom - top);
            // The sum is kept in points and converted whole, so rounding errors do not add up over
            // pages. 144 points at 600 dpi make 1200 pixels.
            state.Extent = qint64(std::llround(usedPoints * m.prnDpiY / 72.0));
            // A fixed box goes on only when the page's end has cut it, a growing text until its
            // characters are used up. The next test spares the first part, because the strip left
            // at the bottom of a page may be too low for a line while the next page has room.
            if (!(fixed ? clipped : true) || next >= length) break;
            // A whole page that takes no line ends the text.
            if (!fixed && part > 0 && next == from) break;
            if (fixed && boxUsed >= full) break;
            ++page;
        }
    } catch (const std::exception&) {
        // The rest of the text is not printed.
    }
    // Set after a caught exception as well; Extent then still holds the height of the parts
    // finished before it.
    state.Done = true;
}

// --- the controls ---

TPrintPageHost* TPFICtl::Host() const { return Factory() ? Factory()->Host() : nullptr; }
// Null when there is no owner or the owner is not a TPFICtls. Host() is then null too, which the
// methods of the controls test for.
TPFICtls* TPFICtl::Factory() const { return dynamic_cast<TPFICtls*>(Owner); }

void TPFICtl::SetProp(const TPropValue& value)
{
    if (value.Code != kRect) return;
    DesignRect = FWMmRectFromBytes(BytesOf(value));
    HasDesignRect = true;
    // The stored rectangle is in ten-thousandths of a millimetre: 254000 is 25.4 mm, or 600 pixels
    // at 600 dpi. The host is reached through Owner, so a rectangle set before the control is
    // added to a factory leaves LayoutRect as it was.
    if (TPrintPageHost* host = Host()) {
        const TWizPrinter& printer = host->Printer();
        LayoutRect.Left = printer.MmToPrnX(DesignRect.Left / 10000.0);
        LayoutRect.Right = printer.MmToPrnX(DesignRect.Right / 10000.0);
        LayoutRect.Top = printer.MmToPrnY(DesignRect.Top / 10000.0);
        LayoutRect.Bottom = printer.MmToPrnY(DesignRect.Bottom / 10000.0);
    }
}

TPrnRect TPFICtl::GetBounds() const
{
    // Whole millimetres with the fraction dropped: 259999 gives 25.
    return {DesignRect.Left / 10000, DesignRect.Top / 10000, DesignRect.Right / 10000, DesignRect.Bottom / 10000};
}

TPropValue TPFICtl::GetProp(int code) const
{
    switch (code) {
    case kFixedHeight:
    case kBorder:
    case kColour:
    case kBorderColour:
    case kPicture:
    case kTableForm:
        return TPropValue(uint16_t(code), true);
    default:
        return {};
    }
}

// Readies State for one pass. Print draws from this copy, so a change made to State between the
// two calls affects that pass and not the control's own properties. PageRect is not set here and
// has to be in place before Print. Evaluated is left alone, so items are not calculated again on a
// later pass.
void TPFICtl::BeginPass(int page)
{
    const auto text = [this](uint16_t code) { return GetProp(code).Value.toString(); };
    State.FixedHeight = GetProp(kFixedHeight).Value.toBool();
    State.Border = GetProp(kBorder).Value.toBool();
    State.Colour = text(kColour);
    State.BorderColour = text(kBorderColour);
    State.Picture = text(kPicture);
    State.TableForm = text(kTableForm);
    State.Page = page;
    State.Extent = 0;
    State.Done = false;
}

// The text field.

TFICtlEditPrt::TFICtlEditPrt()
    : FixedHeight(DefaultBool(kFixedHeight)), Border(DefaultBool(kBorder)), Colour(DefaultText(kColour)),
      BorderColour(DefaultText(kBorderColour))
{
}

void TFICtlEditPrt::SetProp(const TPropValue& value)
{
    switch (value.Code) {
    case kText: return;
    case kRich:
        RichText = BytesOf(value);
        // Dropping the parsed text makes the next Print read the new bytes. State.Evaluated is not
        // reset, so bytes set after a first Print are drawn without their items being calculated.
        text_.reset();
        return;
    case kFixedHeight: FixedHeight = BoolOf(value); return;
    case kBorder: Border = BoolOf(value); return;
    case kColour: Colour = TextOf(value); return;
    case kBorderColour: BorderColour = TextOf(value); return;
    default: TPFIWinCtl::SetProp(value);
    }
}

TPropValue TFICtlEditPrt::GetProp(int code) const
{
    switch (code) {
    case kFixedHeight: return TPropValue(kFixedHeight, FixedHeight);
    case kBorder: return TPropValue(kBorder, Border);
    case kColour: return TPropValue(kColour, Colour);
    case kBorderColour: return TPropValue(kBorderColour, BorderColour);
    default: return TPFIWinCtl::GetProp(code);
    }
}

// Draws the whole field in the first call, including its continuation on later pages, so a further
// call has nothing to do and the answer is false throughout. The canvas is asked for before that
// test, which may add the page.
bool TFICtlEditPrt::Print(bool first)
{
    TPrintPageHost* host = Host();
    if (!host) return false;
    TDisplayList* canvas = host->PageCanvas(State.Page);
    if (!first || !canvas) return false;

    QString damaged;
    // The text is read when it has not been evaluated yet or when new bytes have dropped the
    // parsed copy. Later passes reuse text_ and draw the same values.
    if (!State.Evaluated || !text_) {
        TPrtRichEdit edit;
        edit.Owner = this;
        if (!edit.LoadRtf(RichText, &damaged)) RichText.clear();
        // Damaged bytes leave an empty text with nothing to evaluate. Without an evaluator the
        // items stay in the text as they are, yet the field still counts as evaluated from then
        // on.
        if (!State.Evaluated && damaged.isEmpty() && host->Evaluator()) {
            EvalItems(edit, *host->Evaluator(), host->Labels(), nullptr, true);
            // The stored bytes now hold values in place of items, so parsing them again gives the
            // text already printed.
            RichText = edit.SaveRtf();
        }
        State.Evaluated = true;
        text_ = std::make_shared<const TRichText>(std::move(edit.Text));
    }

    const TPageMeasures m(*host);
    // Fill and border cover the box on its first page, as far as the page reaches.
    const TPrnRect& r = State.PageRect;
    const QRectF box = m.Rect(r.Left, r.Top, r.Right, std::min<qint64>(r.Bottom, m.pageHeight));
    const quint32 fill = PrintColourArgb(State.Colour, kWhite);
    // White is not drawn, so whatever lies beneath the field stays visible. The fill goes in
    // before the text and the frame after it, because later entries of a display list cover
    // earlier ones.
    if (fill != ArgbOfStored(kWhite)) canvas->AddFill(box, fill);

    DrawRichText(text_, *host, State);

    if (State.Border) {
        // A frame one device pixel wide just inside the box.
        const quint32 c = PrintColourArgb(State.BorderColour, 0);
        const double px = m.Pixel();
        // A line is centred on its path, so moving the path in by half its width keeps it within
        // the box. At 600 dpi the line is 0.12 point wide and runs 0.06 point inside.
        const double half = px / 2;
        const QRectF in = box.adjusted(half, half, -half, -half);
        canvas->AddLine(in.topLeft(), in.topRight(), px, c);
        canvas->AddLine(in.topRight(), in.bottomRight(), px, c);
        canvas->AddLine(in.bottomRight(), in.bottomLeft(), px, c);
        canvas->AddLine(in.bottomLeft(), in.topLeft(), px, c);
    }
    // Thrown last, so that the fill and frame are drawn and State is complete. text_ is set by
    // now, so a repeated Print does not raise the same error again.
    if (!damaged.isEmpty()) throw Exception(damaged);
    return false;
}

void TFICtlEditPrt::SetEvaluatedText(TRichText text)
{
    // The given text is taken as final: items still in it are drawn as they stand. The old bytes
    // are cleared because they no longer describe what is printed.
    RichText.clear();
    text_ = std::make_shared<const TRichText>(std::move(text));
    State.Evaluated = true;
}

// The frame.

TPFICtlShape::TPFICtlShape() : Picture(DefaultText(kPicture)), BorderColour(DefaultText(kBorderColour)) {}

void TPFICtlShape::SetProp(const TPropValue& value)
{
    switch (value.Code) {
    case kText: return;
    case kBorderColour: BorderColour = TextOf(value); return;
    case kPicture: Picture = TextOf(value); return;
    default: TPFICtl::SetProp(value);
    }
}

TPropValue TPFICtlShape::GetProp(int code) const
{
    switch (code) {
    case kBorderColour: return TPropValue(kBorderColour, BorderColour);
    case kPicture: return TPropValue(kPicture, Picture);
    default: return TPFICtl::GetProp(code);
    }
}

bool TPFICtlShape::Print(bool first)
{
    const QString file = State.Picture.trimmed();
    if (!file.isEmpty()) {
        // Tested on each call, before the early return, so PictureLoaded is current even without a
        // host. It tells that the file can be read, not that it holds a picture.
        const QFileInfo info(file);
        PictureLoaded = info.isFile() && info.isReadable();
    } else {
        PictureLoaded = false;
    }
    TPrintPageHost* host = Host();
    if (!first || !host) return false;
    State.Extent = 0;
    try {
        const TPageMeasures m(*host);
        const TPrnRect& r = State.PageRect;
        const qint64 full = r.Height();
        const quint32 colour = PrintColourArgb(State.BorderColour, 0);
        const double width = m.Pixel();
        qint64 used = 0;
        int page = State.Page;
        for (int part = 0; part < kMaxParts; ++part) {
            TDisplayList* canvas = host->PageCanvas(page);
            if (!canvas) break;
            State.Page = page;
            const qint64 top = part == 0 ? r.Top : 0;
            qint64 bottom = part == 0 ? r.Bottom : full - used;
            bool clipped = false;
            if (bottom > m.pageHeight) {
                bottom = m.pageHeight;
                clipped = true;
            }
            // Counts the height of the box already drawn. With a box from 800 to 1300 on pages of
            // 1000, it is 200 after the first part and 500 after the second, which ends the loop.
            used += std::max<qint64>(0, bottom - top);
            State.Extent = used;
            const double left = m.X(r.Left), right = m.X(r.Right);
            const double y0 = m.Y(top), y1 = m.Y(bottom);
            if (part == 0 && PictureLoaded) {
                // The picture is stretched over the designed box; a page shows its part.
                canvas->PushClip(QRectF(QPointF(left, y0), QPointF(right, y1)));
                canvas->AddPicture(m.Rect(r.Left, r.Top, r.Right, r.Bottom), file);
                canvas->PopClip();
            }
            canvas->AddLine(QPointF(left, y0), QPointF(left, y1), width, colour);
            canvas->AddLine(QPointF(right, y0), QPointF(right, y1), width, colour);
            if (part == 0) canvas->AddLine(QPointF(left, y0), QPointF(right, y0), width, colour);
            // The box is closed on the page where its full height is reached. Earlier pages end
            // with open side lines, and continuation pages start without a top line.
            if (used >= full) canvas->AddLine(QPointF(left, y1), QPointF(right, y1), width, colour);
            if (!clipped || used >= full) break;
            ++page;
        }
    } catch (const std::exception&) {
        // The rest of the frame is not drawn.
    }
    State.Done = true;
    return false;
}

// The line.

void TPFICtlLine::SetProp(const TPropValue& value)
{
    // The base class goes first, because it works out LayoutRect, which is then flattened.
    TPFICtlShape::SetProp(value);
    if (value.Code != kRect || !HasDesignRect) return;
    // A box 500 wide and 20 high becomes a horizontal line along its top edge. One at least as
    // high as it is wide becomes a vertical line at its left edge. DesignRect keeps the stored
    // box.
    if (LayoutRect.Height() < LayoutRect.Width()) LayoutRect.Bottom = LayoutRect.Top;
    else LayoutRect.Right = LayoutRect.Left;
}

// --- the factory ---

TPFICtls::~TPFICtls() = default;

namespace {

// Gives a control its name but no Owner; that is set when the control is added, so until then it
// cannot reach a page host.
template <class T>
std::unique_ptr<TCreateCtl> Make(const QString& name)
{
    auto ctl = std::make_unique<T>();
    ctl->Name = name;
    return ctl;
}

}  // namespace

// Kinds that have no printed counterpart here raise an error naming the control class, so the
// caller gets no null to deal with.
std::unique_ptr<TCreateCtl> TPFICtls::MakeEdit(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlEdit")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeButton(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlButton")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakePages(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlPages")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeGroup(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlGroup")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeLabel(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlLabel")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeShape(const QString& name) { return Make<TPFICtlShape>(name); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeGrid(const QString& name) { return Make<TPFICtlGrid>(name); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeCheckBox(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlCheckBox")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeRadioGroup(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlRadioGroup")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeComboBox(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlComboBox")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeImage(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlImage")); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeEditPrt(const QString& name) { return Make<TFICtlEditPrt>(name); }
std::unique_ptr<TCreateCtl> TPFICtls::MakeLinePrt(const QString& name) { return Make<TPFICtlLine>(name); }

void TPFICtls::AddCtl(std::unique_ptr<TCreateCtl> ctl)
{
    auto* print = dynamic_cast<TPFICtl*>(ctl.get());
    // While the cast has not succeeded, ctl keeps ownership, so an unsuitable control is destroyed
    // as the exception leaves. A null control also ends here, with an empty class name.
    if (!print) RaiseUnsupported(ctl ? ctl->ClassName : QString());
    ctl.release();
    Add(std::unique_ptr<TPFICtl>(print));
}

void TPFICtls::Retire(std::unique_ptr<TPFICtl> ctl)
{
    // Held on to instead of destroyed, so pointers to a control taken off the form stay valid
    // while it is kept here.
    if (ctl) retired_.push_back(std::move(ctl));
}

TPFICtl* TPFICtls::ItemAt(int index) const
{
    return index >= 0 && index < Count() ? ctls_[size_t(index)].get() : nullptr;
}

void TPFICtls::Add(std::unique_ptr<TPFICtl> ctl)
{
    if (!ctl) return;
    // The owner is set before Added runs, so the control can already reach its factory and host
    // there.
    ctl->Owner = this;
    TPFICtl* added = ctl.get();
    ctls_.push_back(std::move(ctl));
    Added(added);
}

void TPFICtls::Insert(int index, std::unique_ptr<TPFICtl> ctl)
{
    if (!ctl) return;
    ctl->Owner = this;
    // Out-of-range positions are moved to the nearest end: -3 inserts at the front, 99 at the back
    // of a shorter list. Unlike Add, this does not call Added.
    index = std::clamp(index, 0, Count());
    ctls_.insert(ctls_.begin() + index, std::move(ctl));
}

int TPFICtls::IndexOf(const TPFICtl* ctl) const
{
    for (int i = 0; i < Count(); ++i)
        if (ctls_[size_t(i)].get() == ctl) return i;
    return -1;
}

// Hands the control over to the caller; ignoring the result destroys it. Its Owner still points to
// this factory. A bad index gives null and changes nothing.
std::unique_ptr<TPFICtl> TPFICtls::Delete(int index)
{
    if (index < 0 || index >= Count()) return nullptr;
    std::unique_ptr<TPFICtl> ctl = std::move(ctls_[size_t(index)]);
    ctls_.erase(ctls_.begin() + index);
    return ctl;
}

void TPFICtls::Sort(const std::function<bool(const TPFICtl&, const TPFICtl&)>& before)
{
    // Stable, so controls that compare equal keep their order. `before` must be a strict ordering
    // that answers false for equal controls.
    std::stable_sort(ctls_.begin(), ctls_.end(),
                     [&](const std::unique_ptr<TPFICtl>& a, const std::unique_ptr<TPFICtl>& b) { return before(*a, *b); });
}
