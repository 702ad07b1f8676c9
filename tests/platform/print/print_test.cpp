// The printing layer without a font system: the display list, the fixed table of widths and
// its per-font cache, the 60-byte font record and the printer object over a printer list.

#include "platform/print/display_list.h"
#include "platform/print/draw_context.h"
#include "platform/print/log_font.h"
#include "platform/print/print_device.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"
#include "platform/print/text_metrics.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DisplayList, KeepsRunsRulesAndNestedClipsInOrder)
{
    TDisplayList list;
    TDrawFont font;
    font.Face = "Arial";
    list.PushClip(QRectF(0, 0, 100, 50));
    list.PushClip(QRectF(50, 10, 100, 100));
    // The second clip spans x 50 to 150 and y 10 to 110; cut by the outer 0 to 100 and 0 to 50 it
    // leaves x 50 to 100 and y 10 to 50, so 50 by 40 at (50, 10).
    EXPECT_EQ(list.CurrentClip(), QRectF(50, 10, 50, 40));
    list.AddText(QPointF(1.5, 2.25), font, "Итого");
    list.AddRule(QRectF(0, 0, 0, 10));  // nothing to fill
    list.AddRule(QRectF(0, 20, 100, 0.5));
    list.PopClip();
    // Leaving the inner clip brings back the outer rectangle, not an unbounded page.
    EXPECT_EQ(list.CurrentClip(), QRectF(0, 0, 100, 50));
    list.PopClip();
    list.PopClip();  // unmatched: ignored
    EXPECT_TRUE(list.CurrentClip().isNull());

    const auto& items = list.Items();
    // Eight calls leave six items: the rule of zero width and the unmatched pop add none. The test
    // must stop on another count, because the loop below indexes the six kinds by item number.
    ASSERT_EQ(items.size(), 6u);
    const TDisplayItemKind kinds[] = {TDisplayItemKind::PushClip, TDisplayItemKind::PushClip, TDisplayItemKind::Text,
                                      TDisplayItemKind::Rule, TDisplayItemKind::PopClip, TDisplayItemKind::PopClip};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].Kind, kinds[i]) << i;
    EXPECT_EQ(items[2].Origin, QPointF(1.5, 2.25));
    EXPECT_EQ(items[2].Font, font);
    EXPECT_EQ(list.Texts(), QStringList{"Итого"});
}

TEST(FixedMetrics, WidthsFollowTheTableScaledBySizeAndBold)
{
    // The em column is a width as a fraction of the font size. A 12-point digit is 0.556 * 12 =
    // 6.672 wide, and 7.3392 in bold, which is a tenth wider. A line feed has no width.
    struct Case {
        char16_t c;
        double em;
    } const cases[] = {
        {u' ', 0.278}, {u'0', 0.556}, {u'9', 0.556}, {u';', 0.333}, {u'W', 0.667}, {u'g', 0.5},
        {u'Ж', 0.667}, {u'ж', 0.5},   {u'Ё', 0.667}, {u'ё', 0.5},   {u'€', 0.556}, {u'\n', 0},
    };
    TFixedTextMetrics metrics;
    TDrawFont regular;
    regular.Size = 12;
    TDrawFont bold = regular;
    bold.Weight = 700;
    const auto r = metrics.Metrics(regular);
    const auto b = metrics.Metrics(bold);
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(r->CharWidth(c.c), c.em * 12) << int(c.c);
        EXPECT_DOUBLE_EQ(b->CharWidth(c.c), c.em * 12 * 1.1) << int(c.c);
    }
    // A text is as wide as its characters together, with nothing between them: 2.001 em, or 24.012
    // at 12 points.
    EXPECT_DOUBLE_EQ(r->TextWidth(u"W0 ж"), (0.667 + 0.556 + 0.278 + 0.5) * 12);
    EXPECT_DOUBLE_EQ(r->Height(), (0.905 + 0.212) * 12);
}

// Counts the measuring calls that reach the font.
class TCountingMetrics final : public TTextMetrics {
public:
    class Font final : public TFontMetrics {
    public:
        // The counter belongs to the metrics object that creates the font, so that object has to
        // live as long as its fonts are measured with.
        explicit Font(int* calls) : calls_(calls) {}

    protected:
        double MeasureChar(char16_t) const override
        {
            // The width is the same for any character, since the tests look at the number of calls
            // and not at the result.
            ++*calls_;
            return 1;
        }

    private:
        int* calls_;
    };
    int calls = 0;
    int fonts = 0;

protected:
    // The base class calls this for a font it holds no measures for; the count of fonts therefore
    // shows how well its cache works.
    std::shared_ptr<const TFontMetrics> Create(const TDrawFont&) override
    {
        ++fonts;
        return std::make_shared<Font>(&calls);
    }
};

TEST(FixedMetrics, EachFontAndCharacterIsMeasuredOnce)
{
    TCountingMetrics metrics;
    TDrawFont a;
    TDrawFont b;
    b.Italic = true;
    const auto m = metrics.Metrics(a);
    // Shared pointers are compared, so equality means the very same cached object and not just
    // equal widths.
    EXPECT_EQ(metrics.Metrics(a), m);
    EXPECT_NE(metrics.Metrics(b), m);
    EXPECT_EQ(metrics.fonts, 2);
    // The text has 13 characters, so the loop asks for 1,300 widths; the 8 distinct ones reach
    // MeasureChar once each.
    for (int i = 0; i < 100; ++i) m->TextWidth(u"Сумма 1000 €€");
    EXPECT_EQ(metrics.calls, 8);  // С у м а, blank, 1 0, €
    // Flush empties the cache, so asking for the first font again creates a third object. The one
    // held in m stays alive through its own pointer.
    metrics.Flush();
    metrics.Metrics(a);
    EXPECT_EQ(metrics.fonts, 3);
}

TEST(FixedMetrics, TheInstalledMeasuresReplaceTheTableUntilRestored)
{
    TCountingMetrics counting;
    TTextMetrics& before = GetTextMetrics();
    // The setter returns what was installed before. Null stands for the built-in table, although
    // GetTextMetrics still returns an object in that state.
    EXPECT_EQ(SetTextMetrics(&counting), nullptr);
    EXPECT_EQ(&GetTextMetrics(), &counting);
    // The local object has to be taken out before the test ends, or the global pointer would
    // outlive it.
    EXPECT_EQ(SetTextMetrics(nullptr), &counting);
    EXPECT_EQ(&GetTextMetrics(), &before);
}

TEST(DrawContext, SelectingTellsWhetherTheFontChanged)
{
    TFixedTextMetrics metrics;
    TDrawContext dc;
    TDrawFont f;
    EXPECT_FALSE(dc.HasFont());
    // A context without a selected font still measures, so callers need not check HasFont first.
    EXPECT_GT(dc.Metrics().CharWidth(u'0'), 0);
    EXPECT_TRUE(dc.SelectFont(f, metrics.Metrics(f)));
    // The same font with the same cached measures is no change; the new size below is one, and the
    // digit then measures 0.556 * 14 = 7.784.
    EXPECT_FALSE(dc.SelectFont(f, metrics.Metrics(f)));
    f.Size = 14;
    EXPECT_TRUE(dc.SelectFont(f, metrics.Metrics(f)));
    EXPECT_DOUBLE_EQ(dc.Metrics().CharWidth(u'0'), 0.556 * 14);
}

TEST(LogFont, TheRecordIsReadAndWrittenByteForByte)
{
    // The record is five 32-bit little-endian numbers at 0 to 19, eight single bytes at 20 to 27
    // and a face of 32 bytes at 28 to 59.
    QByteArray bytes(TLogFont::kSize, '\0');
    qToLittleEndian<qint32>(-13, bytes.data());
    qToLittleEndian<qint32>(0, bytes.data() + 4);
    qToLittleEndian<qint32>(900, bytes.data() + 8);
    qToLittleEndian<qint32>(900, bytes.data() + 12);
    qToLittleEndian<qint32>(700, bytes.data() + 16);
    // In order these include italic, strike-out (third), the character set (fourth) and pitch with
    // family (last). The cast is needed because 204 does not fit a signed char in a braced list.
    const char flags[] = {1, 0, 1, char(204), 3, 2, 1, 34};
    memcpy(bytes.data() + 20, flags, 8);
    // The face "Таймс" in Windows-1251, then bytes after its end that must survive.
    const char face[] = {char(0xD2), char(0xE0), char(0xE9), char(0xEC), char(0xF1), 0, 'x', 'y'};
    memcpy(bytes.data() + 28, face, sizeof face);
    // The last byte of the face field lies far behind the terminator at 33. It has to come back
    // too, so the whole field is kept and not just the name.
    bytes[59] = 'z';

    TLogFont f;
    f.ReadFrom(bytes.constData());
    EXPECT_EQ(f.Height, -13);
    EXPECT_EQ(f.Escapement, 900);
    EXPECT_EQ(f.Weight, 700);
    EXPECT_EQ(f.Italic, 1);
    EXPECT_EQ(f.StrikeOut, 1);
    EXPECT_EQ(f.CharSet, 204);
    EXPECT_EQ(f.PitchAndFamily, 34);
    EXPECT_EQ(f.Face(), "Таймс");
    // The filler makes a byte that WriteTo leaves out differ from the expected zeros and values.
    QByteArray back(TLogFont::kSize, '\x55');
    f.WriteTo(back.data());
    EXPECT_EQ(back, bytes);

    const TDrawFont d = DrawFontOf(f);
    EXPECT_EQ(d.Face, "Таймс");
    // A height of -13 gives a size of 13: the sign does not reach the drawing font. A weight of
    // 700 counts as bold.
    EXPECT_DOUBLE_EQ(d.Size, 13);
    EXPECT_TRUE(d.Bold());
    EXPECT_TRUE(d.Italic);
    EXPECT_EQ(d.Escapement, 900);
}

TEST(LogFont, ALongFaceIsCutToThirtyOneBytesAndTheRestCleared)
{
    TLogFont f;
    // Old bytes fill the field first, so that a tail left uncleared would show.
    f.FaceName.fill('q');
    f.SetFace(QString(40, u'Ш'));
    EXPECT_EQ(f.Face(), QString(31, u'Ш'));
    EXPECT_EQ(f.FaceName[31], '\0');
    f.SetFace("Arial");
    EXPECT_EQ(f.Face(), "Arial");
    // The five letters take bytes 0 to 4; the rest of the field has to be zero, including what the
    // longer name left there.
    for (int i = 5; i < TLogFont::kFaceSize; ++i) EXPECT_EQ(f.FaceName[size_t(i)], '\0');
    // Without a height the record draws at the size it is given.
    f.Height = 0;
    EXPECT_DOUBLE_EQ(DrawFontOf(f, 9).Size, 9);
}

// Two printers, the second the default.
class TTwoPrinters final : public TPrinterList {
public:
    QStringList Names() override { return names; }
    int DefaultIndex() override { return defaultIndex; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QStringList names{"Laser", "Ink"};
    int defaultIndex = 1;
};

TEST(Printer, TheIndexFallsBackToTheDefaultThenTheFirst)
{
    TTwoPrinters two;
    // The list is installed by pointer and stays in use by the printer, so it is taken out again
    // before the local object goes.
    SetPrinterList(&two);
    TPrinter printer;
    EXPECT_EQ(printer.PrinterIndex(), 1);
    EXPECT_EQ(printer.PrinterName(), "Ink");
    printer.SetPrinterIndex(0);
    EXPECT_EQ(printer.DeviceName(), "Laser");
    // With two printers 7 is out of range and the default, 1, is used. Without a default the first
    // is used, and without printers the index is -1 and the name empty.
    printer.SetPrinterIndex(7);
    EXPECT_EQ(printer.PrinterIndex(), 1);
    // The printer asks the list on each query: changes to the list show without a new printer
    // object.
    two.defaultIndex = -1;
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterIndex(), 0);
    two.names.clear();
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_TRUE(printer.PrinterName().isEmpty());
    SetPrinterList(nullptr);

    // The engine's own list: the PDF entry and an A4 sheet.
    EXPECT_EQ(printer.Printers(), QStringList{QString::fromUtf16(PrintText::PdfPrinter)});
    const TPrinterPage portrait = printer.Page();
    // A4 is 210 by 297 mm: 210 / 25.4 * 72 = 595.28 points and 297 / 25.4 * 72 = 841.89. Landscape
    // swaps the two.
    EXPECT_NEAR(portrait.WidthPt, 595.28, 0.01);
    EXPECT_NEAR(portrait.HeightPt, 841.89, 0.01);
    printer.Landscape = true;
    EXPECT_NEAR(printer.Page().WidthPt, 841.89, 0.01);
    EXPECT_DOUBLE_EQ(printer.Page().WidthMm, 297);
}

}  // namespace

namespace {

// A device that keeps the texts of the pages it is given.
class TTextDevice final : public TPrintDevice {
public:
    std::vector<QStringList> pages;
    QStringList calls;
    bool refuse = false;

protected:
    bool Open(QString& error) override
    {
        calls << "open";
        if (refuse) error = "занят";
        return !refuse;
    }
    bool Emit(const TDisplayList& page, QString&) override
    {
        // Pages are recorded apart from the calls, so the call list shows just how the document
        // was opened and ended.
        pages.push_back(page.Texts());
        return true;
    }
    bool Close(QString&) override
    {
        calls << "close";
        return true;
    }
    void Cancel() override { calls << "cancel"; }
};

// Adds a text to the page now being drawn. The tests call it after a successful BeginDoc.
void Write(TPrintDevice& d, const QString& text) { d.Canvas()->List->AddText(QPointF(0, 0), TDrawFont(), text); }

TEST(PrintDevice, HandsEachPageOverOnceAndDropsAnAbortedDocument)
{
    TTextDevice d;
    QString error;
    EXPECT_FALSE(d.NewPage(error));  // no document yet
    ASSERT_TRUE(d.BeginDoc(error));
    Write(d, "1");
    ASSERT_TRUE(d.NewPage(error));
    Write(d, "2");
    // Ending the document hands over the last page, so two pages need one NewPage between them.
    ASSERT_TRUE(d.EndDoc(error));
    EXPECT_FALSE(d.Printing());
    EXPECT_EQ(d.pages, (std::vector<QStringList>{{"1"}, {"2"}}));
    EXPECT_EQ(d.PagesDone(), 2);

    // Stopped: the page drawn is not sent and no document end follows.
    d.pages.clear();
    d.calls.clear();
    ASSERT_TRUE(d.BeginDoc(error));
    Write(d, "3");
    ASSERT_TRUE(d.NewPage(error));
    Write(d, "4");
    // Page "3" went out with NewPage and cannot be recalled; "4" was still being drawn and is
    // dropped. The device sees a cancel in place of a close, and EndDoc then reports failure.
    d.Abort();
    EXPECT_FALSE(d.EndDoc(error));
    EXPECT_EQ(d.pages, (std::vector<QStringList>{{"3"}}));
    EXPECT_EQ(d.calls, QStringList({"open", "cancel"}));

    // A refused document is not printing and keeps the device's reason.
    d.refuse = true;
    EXPECT_FALSE(d.BeginDoc(error));
    EXPECT_EQ(error, "занят");
    EXPECT_FALSE(d.Printing());
}

TEST(PrintDevice, ThePreviewPrinterKeepsItsPagesAndWithoutFactoryThereIsNoPrinter)
{
    TPreviewPrinter preview;
    QString error;
    ASSERT_TRUE(preview.BeginDoc(error));
    EXPECT_TRUE(preview.Collecting());
    Write(preview, "a");
    preview.NewPage(error);
    Write(preview, "b");
    preview.EndDoc(error);
    ASSERT_EQ(preview.PageCount(), 2);
    EXPECT_EQ(preview.PageAt(1).Texts(), QStringList{"b"});
    int shown = 0;
    preview.OnShow = [&] { ++shown; };
    preview.Show();
    EXPECT_EQ(shown, 1);
    preview.ReleasePages();
    EXPECT_EQ(preview.PageCount(), 0);

    SetPrintDeviceFactory(nullptr);
    // With no factory the result is null and the reason is put in the error text, so a caller has
    // to test the pointer.
    EXPECT_EQ(CreatePrintDevice(GetPrinter(), error), nullptr);
    EXPECT_EQ(error, QString::fromUtf16(PrintText::NoPrinter));
}

}  // namespace
