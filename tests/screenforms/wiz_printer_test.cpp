// A printed form's printer settings over a scripted printer (three papers, 600 dots per inch,
// an unprintable band, a screen of 96): the paper list and its selection, sizes as oriented,
// margins and the conversions as they round and truncate, the page measures with and without
// a printer, and the printer-settings record byte for byte, damaged ones included.

#include "platform/base/exception.h"
#include "platform/print/display_list.h"
#include "platform/print/print_device.h"
#include "platform/print/printer_list.h"
#include "platform/print/rich_text.h"
#include "screenforms/page_proc.h"
#include "screenforms/wiz_printer.h"
#include "support/scripted_prompts.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

class ScriptedPrinters final : public TPrinterList {
public:
    QStringList Names() override { return names; }
    // -1 stands for no printer at all; a test reaches that state by emptying names.
    int DefaultIndex() override { return names.isEmpty() ? -1 : 0; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QList<TPaperInfo> Papers(int) override
    {
        // Each entry is a name, a paper code, and the width and length in tenths of a millimetre.
        // A code is not an index: A4 is code 9 at index 1.
        return {{QStringLiteral("Letter"), 1, 2159, 2794}, {QStringLiteral("A4"), 9, 2100, 2970},
                {QStringLiteral("A5"), 11, 1480, 2100}};
    }
    QSize Resolution(int) override { return {600, 600}; }
    QPoint PhysicalOffset(int) override { return {50, 60}; }
    QSize ScreenResolution() override { return {96, 96}; }
    // Empty unless a test fills it, and the settings then start from a default device mode, which
    // holds A4.
    QByteArray DeviceMode(int) override { return driverMode; }

    QStringList names{QStringLiteral("Laser")};
    QByteArray driverMode;
};

// Installs the scripted printers before each test's body builds its settings, and puts the earlier
// list back afterwards, because the installed pointer refers to a member that dies with the
// fixture.
class WizPrinter : public ::testing::Test {
protected:
    void SetUp() override { previous = SetPrinterList(&printers); }
    void TearDown() override { SetPrinterList(previous); }

    ScriptedPrinters printers;
    TPrinterList* previous = nullptr;
};

// Spaces in the text only separate the fields for the reader and are dropped before decoding.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace

TEST_F(WizPrinter, ThePaperListEndsWithTheCustomPaperAndSelectsTheDeviceModesPaper)
{
    TWizPrinter s;
    // Nothing is selected until RefreshPapers has filled the list.
    EXPECT_EQ(s.PaperIndex(), -1);
    s.RefreshPapers();
    EXPECT_EQ(s.PaperNames(), (QStringList{"Letter", "A4", "A5", Q(u"Специальный")}));
    // The custom paper has code 0, which is how the rest of the tests recognise it.
    EXPECT_EQ(s.PaperCodes(), (QList<int>{1, 9, 11, 0}));
    EXPECT_EQ(s.PaperSizes().last(), qMakePair(2100, 2970));
    EXPECT_EQ(s.PrinterName(), QStringLiteral("Laser"));
    // The default device mode holds A4.
    EXPECT_EQ(s.PaperIndex(), 1);
    EXPECT_EQ(s.PaperName(), QStringLiteral("A4"));

    // A driver whose paper is none of its list leaves the custom paper selected.
    printers.driverMode = NewDevMode(QStringLiteral("Laser"));
    // Byte 46 is the low byte of the paper code in a device mode; 99 matches none of the listed
    // codes 1, 9 and 11.
    printers.driverMode[46] = char(99);
    TWizPrinter odd;
    odd.RefreshPapers();
    EXPECT_EQ(odd.PaperIndex(), 3);
    EXPECT_EQ(odd.PaperName(), Q(u"Специальный"));
    // The code of the selected list entry is reported here, not the 99 that the device mode holds.
    EXPECT_EQ(odd.CurPaperCode(), 0);
}

TEST_F(WizPrinter, AStandardSizeSelectsItsPaperAndAnyOtherTheCustomOne)
{
    TWizPrinter s;
    s.RefreshPapers();
    // Index 3 is the custom paper. Selecting it keeps the current A4 size but sets the code to 0,
    // although FindPaper would still match that size to entry 1.
    s.SelectPaper(3);
    EXPECT_EQ(s.PaperCode(), 0);
    EXPECT_EQ(s.PaperWidth(), 2100);
    EXPECT_EQ(s.PaperHeight(), 2970);
    EXPECT_EQ(s.FindPaper(2100, 2970), 1);

    // The sides are set one at a time, so the selection passes through the custom paper: 2159 by
    // 2970 is no listed size, and only the height of 2794 completes Letter.
    s.SetPaperWidth(2159);
    EXPECT_EQ(s.PaperIndex(), 3);
    s.SetPaperHeight(2794);
    EXPECT_EQ(s.PaperIndex(), 0);
    EXPECT_EQ(s.PaperCode(), 1);
    EXPECT_EQ(s.CurPaperCode(), 1);
    // Sizes do not rename the selection.
    EXPECT_EQ(s.PaperName(), Q(u"Специальный"));

    s.SetPaperWidth(2000);
    EXPECT_EQ(s.PaperIndex(), 3);
    EXPECT_EQ(s.PaperCode(), 0);
    EXPECT_EQ(s.PaperWidth(), 2000);
    EXPECT_EQ(s.PaperHeight(), 2794);

    // An index outside the list changes nothing.
    s.SelectPaper(7);
    EXPECT_EQ(s.PaperIndex(), 3);
    s.SelectPaperByCode(11);
    EXPECT_EQ(s.PaperIndex(), 2);
    EXPECT_EQ(s.PaperName(), QStringLiteral("A5"));
    // A code that is not in the list changes nothing, just like an index outside it.
    s.SelectPaperByCode(42);
    EXPECT_EQ(s.PaperIndex(), 2);
}

TEST_F(WizPrinter, InLandscapeTheWidthIsThePapersLength)
{
    TWizPrinter s;
    s.RefreshPapers();
    // Turning the page leaves the paper itself alone and only exchanges what width and height
    // report: A4's 2100 by 2970 now reads as 2970 by 2100.
    s.SetLandscape(true);
    EXPECT_TRUE(s.Landscape());
    EXPECT_EQ(s.PaperWidth(), 2970);
    EXPECT_EQ(s.PaperHeight(), 2100);
    // The width as oriented is the paper's length: Letter turned.
    s.SetPaperWidth(2794);
    s.SetPaperHeight(2159);
    EXPECT_EQ(s.PaperIndex(), 0);
    EXPECT_EQ(s.PaperCode(), 1);
    EXPECT_EQ(s.PhysicalWidth(), 6600);  // 279.4 mm at 600 dpi
    s.SetLandscape(false);
    // Back in portrait the width is Letter's own 2159, so the sizes set while turned were stored
    // by the paper's sides and not as oriented.
    EXPECT_EQ(s.PaperWidth(), 2159);
}

TEST_F(WizPrinter, MarginsAndConversionsRoundAndTruncateAsTheyShould)
{
    TWizPrinter s;
    s.RefreshPapers();
    for (int kind = 0; kind < 4; ++kind) s.SetMargin(kind, 125);
    // The kinds from 4 up are calculated from the first four, so this call must have no effect.
    s.SetMargin(4, 999);  // only 0 to 3 can be set
    // Kinds 0 to 3 give tenths of a millimetre, 4 to 7 the same margins in screen pixels and 8 to
    // 11 in printer dots; any other kind gives 0. With 12.5 mm taken as 13, the screen value is 13
    // * 96 / 25.4 = 49.1, so 49, and the printer value is 13 * 600 / 25.4 = 307.1, so 307. Without
    // that first rounding they would be 47 and 295.
    struct Case {
        int kind, expected;
    } margins[] = {
        // 12.5 mm counts as 13 mm in pixels.
        {0, 125}, {1, 125}, {2, 125}, {3, 125}, {4, 49}, {5, 49}, {6, 49},
        {7, 49},  {8, 307}, {9, 307}, {10, 307}, {11, 307}, {12, 0}, {-1, 0},
    };
    for (const Case& c : margins) EXPECT_EQ(s.Margin(c.kind), c.expected) << c.kind;

    // 10 mm is 37.8 screen pixels and rounds to 38; the negative length mirrors it instead of
    // rounding toward zero.
    EXPECT_EQ(TWizPrinter::MmToScrX(10), 38);
    EXPECT_EQ(TWizPrinter::MmToScrY(-10), -38);
    EXPECT_EQ(s.MmToPrnX(10), 236);
    EXPECT_EQ(s.MmToPrnY(25.4), 600);
    EXPECT_DOUBLE_EQ(TWizPrinter::ScrToMmX(96), 25.4);
    EXPECT_DOUBLE_EQ(s.PrnToMmY(300), 12.7);
    // 99 printer dots are 15.84 screen pixels and truncate to 15, while 99 screen pixels are
    // 618.75 dots and round to 619. A half goes away from zero on both sides: 2 pixels are 12.5
    // dots and give 13, and -2 gives -13. Since the two directions round differently, a value need
    // not survive a round trip.
    struct Px {
        int px, prnToScr, scrToPrn;
    } pixels[] = {
        // printer to screen truncates (6.25 printer dots a pixel), screen to printer rounds
        {99, 15, 619}, {100, 16, 625}, {2, 0, 13}, {-2, 0, -13}, {-99, -15, -619}, {1, 0, 6},
    };
    for (const Px& c : pixels) {
        EXPECT_EQ(s.PrnToScrX(c.px), c.prnToScr) << c.px;
        EXPECT_EQ(s.PrnToScrY(c.px), c.prnToScr) << c.px;
        EXPECT_EQ(s.ScrToPrnX(c.px), c.scrToPrn) << c.px;
    }
    // The corner points are converted one by one, not the size: 2 and 1 become 13 and 6, 100 and
    // 99 become 625 and 619.
    EXPECT_EQ(s.ScrToPrnRect(QRect(QPoint(2, 1), QPoint(100, 99))), QRect(QPoint(13, 6), QPoint(625, 619)));

    // Kinds 0 and 1 are the horizontal and vertical offsets in printer dots, 2 and 3 in screen
    // pixels, 4 and 5 in tenths of a millimetre, all truncated: 60 / 6.25 = 9.6 gives 9, and 60 *
    // 254 / 600 = 25.4 gives 25.
    struct Offset {
        int kind, expected;
    } offsets[] = {{0, 50}, {1, 60}, {2, 8}, {3, 9}, {4, 21}, {5, 25}, {6, 0}, {-1, 0}};
    for (const Offset& c : offsets) EXPECT_EQ(s.PhysicalOffset(c.kind), c.expected) << c.kind;
    EXPECT_EQ(s.PagesFor(100000), 1);
}

TEST_F(WizPrinter, PageMeasuresWithAPrinterInScreenAndPrinterPixels)
{
    TWizPrinter s;
    s.RefreshPapers();  // A4, margins 25 / 20 mm
    // 2100 tenths of a millimetre at 600 dots per inch are 2100 * 600 / 254 = 4960.6, which rounds
    // to 4961; the length comes to 7015.7 and so 7016.
    EXPECT_EQ(s.PhysicalWidth(), 4961);
    EXPECT_EQ(s.PhysicalHeight(), 7016);
    EXPECT_EQ(s.PageWidth(false), 794);
    EXPECT_EQ(s.PageWidth(true), 605);
    EXPECT_EQ(s.PageHeight(false), 1123);
    // Not what plain rounding gives: the 6071 printer dots between the margins are 971.36 screen
    // pixels, yet 972 is expected. Recalculating this value by rounding to the nearest would land
    // one short.
    EXPECT_EQ(s.PageHeight(true), 972);
    // A4 less both 25 mm side margins is 160 mm, or 3779.5 dots, which rounds to 3780; less both
    // 20 mm margins the length is 257 mm, or 6071 dots.
    EXPECT_EQ(s.PrinterPageWidth(), 3780);
    EXPECT_EQ(s.PrinterPageHeight(), 6071);
    EXPECT_FALSE(s.PrinterUnits);
    // Switches the page measures from screen pixels to printer dots, so the height now equals
    // PhysicalHeight.
    s.PrinterUnits = true;
    EXPECT_EQ(s.PageHeight(false), 7016);
}

TEST_F(WizPrinter, WithoutAPrinterTheCustomPaperAloneWorksAndTheMeasuresComeFromItsSize)
{
    // Collects any message shown; the last line of the test checks that working without a printer
    // raises none.
    ScriptedPrompts prompts;
    // Emptied before the settings are built, so they find no default printer.
    printers.names.clear();
    TWizPrinter s;
    EXPECT_TRUE(s.NoPrinter());
    s.RefreshPapers();
    EXPECT_EQ(s.PaperNames(), QStringList{Q(u"Специальный")});
    EXPECT_EQ(s.PaperIndex(), 0);
    EXPECT_EQ(s.PrinterName(), QString());
    // With no printer the full sizes truncate, 793.7 to 793 and 1122.5 to 1122, so they come out
    // one pixel smaller than the same A4 measured with a printer.
    EXPECT_EQ(s.PageWidth(false), 793);
    EXPECT_EQ(s.PageWidth(true), 604);
    EXPECT_EQ(s.PageHeight(false), 1122);
    // Less the top and bottom margins, like the width less the left and right ones.
    EXPECT_EQ(s.PageHeight(true), 970);
    EXPECT_EQ(s.PhysicalOffset(0), 0);
    EXPECT_EQ(s.PhysicalOffset(4), 0);
    s.SetLandscape(true);
    EXPECT_EQ(s.PageWidth(false), 1122);
    s.SetPaperWidth(2500);
    // The page is in landscape, so the width as oriented goes into the custom paper's length, the
    // second number of the pair.
    EXPECT_EQ(s.PaperSizes().last(), qMakePair(2100, 2500));
    EXPECT_EQ(s.PaperWidth(), 2500);

    // The paper code lives in the device mode, which does not exist here, so asking for it throws.
    // ADD_FAILURE makes a quiet return fail the test too.
    try {
        s.PaperCode();
        ADD_FAILURE() << "no device mode without a printer";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"Не открыть принтер!"));
    }
    // A copy and a record still work: sizes and orientation travel without a device mode.
    TWizPrinter copy(s);
    EXPECT_TRUE(copy.Landscape());
    EXPECT_EQ(copy.PaperWidth(), 2500);
    const QByteArray record = WritePrinterSettings(s);
    // Two length bytes holding zero, no device mode, then the 60 bytes that are written either
    // way: 32 for the printer name, 16 for four margins, 4 for the paper code and padding, 8 for
    // the width and height.
    EXPECT_EQ(record.size(), 2 + 60);
    EXPECT_EQ(record.left(2), Hex("0000"));
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(WizPrinter, CopiesAreTheSameAndIndependent)
{
    TWizPrinter s(QStringLiteral("Акт"));
    s.RefreshPapers();
    s.SelectPaper(0);
    s.SetLandscape(true);
    s.SetMargin(0, 150);
    TWizPrinter copy(s);
    EXPECT_TRUE(copy.SameSettings(s));
    EXPECT_EQ(copy.Title, QStringLiteral("Акт"));
    EXPECT_EQ(copy.PaperCode(), 1);
    EXPECT_TRUE(copy.Landscape());
    copy.SetMargin(3, 100);
    EXPECT_FALSE(copy.SameSettings(s));
    // Puts the margin back to its default, so that the orientation set next is the only difference
    // left between the two.
    copy.SetMargin(3, 250);
    copy.SetLandscape(false);
    EXPECT_FALSE(copy.SameSettings(s));
    // Changing the copy must not reach the original, so the two cannot share one device mode.
    EXPECT_TRUE(s.Landscape());
    TWizPrinter other;
    other.RefreshPapers();
    // Covers assignment over an object that already has settings of its own, as distinct from copy
    // construction above.
    other = s;
    EXPECT_TRUE(other.SameSettings(s));
}

namespace {

// The record of the default settings on "Laser": A4 portrait, margins 25 / 20 mm: the length,
// the device mode (name, spec and driver versions, size 156, no extra, the four fields, the
// rest zero), the printer name, the margins left, top, right, bottom, the paper code and
// padding, the width and height.
QByteArray GoldenA4()
{
    // A name field is always 32 bytes, padded with zeros; the same bytes serve the device mode and
    // the printer name that follows it.
    const QByteArray name = Hex("4c61736572000000000000000000000000000000000000000000000000000000");
    // Numbers are stored low byte first. The name's 32 bytes, 20 bytes of fields and 104 zeros
    // make up the 156, which puts orientation at offset 44, paper code at 46, length at 48 and
    // width at 50. The device mode has length before width, but the end of the record has width
    // before length.
    return Hex("9c00") + name + Hex("00000000 9c00 0000 0f000000 0100 0900 9a0b 3408") + QByteArray(104, '\0') + name +
           Hex("fa000000 c8000000 fa000000 c8000000 0900 0000 34080000 9a0b0000");
}

}  // namespace

TEST_F(WizPrinter, TheRecordIsWrittenAndReadByteForByte)
{
    TWizPrinter s;
    s.RefreshPapers();
    const QByteArray golden = GoldenA4();
    ASSERT_EQ(golden.size(), 2 + 156 + 60);
    EXPECT_EQ(WritePrinterSettings(s).toHex(), golden.toHex());

    // Letter in landscape, other margins: written, read by the designer, written again.
    s.SelectPaperByCode(1);
    s.SetLandscape(true);
    // The values 101 to 104 are given in the order in which the record stores margins, so left is
    // kind 2, top is 0, right is 3 and bottom is 1. Confusing a kind with a position in the record
    // would swap margins.
    s.SetMargin(2, 101);
    s.SetMargin(0, 102);
    s.SetMargin(3, 103);
    s.SetMargin(1, 104);
    const QByteArray letter = WritePrinterSettings(s);
    // The device mode has the new orientation and Letter's code but still A4's length and width,
    // so for a listed paper the code decides. The true size, as oriented, is at the end of the
    // record.
    EXPECT_EQ(letter.mid(2 + 44, 8).toHex(), Hex("0200 0100 9a0b 3408").toHex());
    EXPECT_EQ(letter.mid(2 + 156 + 32).toHex(),
              Hex("65000000 66000000 67000000 68000000 0100 0000 ea0a0000 6f080000").toHex());
    TWizPrinter read;
    // The paper list has to be filled before the record is read, so that the stored paper can be
    // found in it; the short-record test shows the selection lagging when that does not happen.
    read.RefreshPapers();
    ReadPrinterSettings(read, letter, true);
    EXPECT_TRUE(read.SameSettings(s));
    EXPECT_EQ(read.PaperIndex(), 0);
    EXPECT_EQ(WritePrinterSettings(read).toHex(), letter.toHex());

    // A custom size keeps its length and width in the device mode.
    s.SetPaperWidth(3000);
    const QByteArray custom = WritePrinterSettings(s);
    TWizPrinter back;
    back.RefreshPapers();
    ReadPrinterSettings(back, custom, true);
    EXPECT_EQ(back.CurPaperCode(), 0);
    EXPECT_EQ(back.PaperWidth(), 3000);
    EXPECT_EQ(back.PaperHeight(), 2159);
    EXPECT_EQ(WritePrinterSettings(back).toHex(), custom.toHex());
}

TEST_F(WizPrinter, AnImportedDeviceModeIsReadAtItsPublicOffsets)
{
    // A driver's own device mode, larger and with extra bytes: orientation, paper, length
    // and width are taken from it, the rest stays the printer's.
    QByteArray dm(300, char(0x5a));
    dm.replace(44, 8, Hex("0200 0b00 3408 c805"));
    QByteArray record;
    // The length is two bytes, low one first: 300 is written as 44 and 1.
    record.append(char(300 & 0xff)).append(char(300 >> 8));
    record += dm;
    // The record ends after an empty printer name and four margins, with no paper code or sizes
    // behind them, and is still accepted.
    record += QByteArray(32, '\0');
    record += Hex("64000000 64000000 64000000 64000000");
    TWizPrinter s;
    s.RefreshPapers();
    ReadPrinterSettings(s, record, false);
    EXPECT_TRUE(s.Landscape());
    EXPECT_EQ(s.PaperCode(), 11);
    EXPECT_EQ(s.Margin(0), 100);
    int n = 0;
    const QByteArray own = s.CopyDevMode(n);
    // The settings keep a device mode of their own size, 156 bytes, instead of adopting the
    // imported 300; only the fields at 44 to 51 are compared with the import.
    EXPECT_EQ(n, 156);
    EXPECT_EQ(own.mid(44, 8).toHex(), Hex("0200 0b00 3408 c805").toHex());
}

TEST_F(WizPrinter, AShortRecordRestoresTheDeviceModeAndMarginsOnly)
{
    TWizPrinter source;
    source.RefreshPapers();
    source.SelectPaperByCode(11);
    source.SetMargin(0, 55);
    // Keeps the length, the device mode, the 32-byte name and the 16 bytes of margins, and cuts
    // off the final 12 bytes with the paper code and sizes.
    const QByteArray record = WritePrinterSettings(source).left(2 + 156 + 48);
    TWizPrinter s;
    s.RefreshPapers();
    ReadPrinterSettings(s, record, true);
    EXPECT_EQ(s.PaperCode(), 11);
    EXPECT_EQ(s.Margin(0), 55);
    EXPECT_EQ(s.PaperIndex(), 1);  // still A4 in the list
    // The selection in the list is only brought up to date here, when RefreshPapers looks up the
    // device mode's code 11 and finds A5 at index 2.
    s.RefreshPapers();
    EXPECT_EQ(s.PaperIndex(), 2);
    EXPECT_EQ(s.PaperName(), QStringLiteral("A5"));
}

TEST_F(WizPrinter, APrinterNameIsCutTo31CharactersInCodePage1251)
{
    printers.names = {QStringLiteral("Принтер бухгалтерии, второй этаж, комната 12"),
                      QStringLiteral("Принтер №1 ✓")};
    TWizPrinter s;
    s.RefreshPapers();
    ASSERT_EQ(s.PrinterName().size(), 44);
    // The printer name follows the length and the device mode. Of its 32 bytes the last must stay
    // zero, which leaves 31 for a 44-character name, at one byte a character in this code page.
    QByteArray name = WritePrinterSettings(s).mid(2 + 156, 32);
    EXPECT_EQ(name.at(31), '\0');
    EXPECT_EQ(QStringDecoder("windows-1251").decode(name.left(31)).operator QString(),
              QStringLiteral("Принтер бухгалтерии, второй эта"));

    s.Printer().SetPrinterIndex(1);
    // The present device mode was made for the first printer, so it is dropped after the switch
    // and before RefreshPapers.
    s.Printer().DeviceMode.clear();
    s.RefreshPapers();
    name = WritePrinterSettings(s).mid(2 + 156, 32);
    // Code page 1251 has the numero sign but not the check mark, so only the latter turns into a
    // question mark.
    EXPECT_EQ(QStringDecoder("windows-1251").decode(name.left(name.indexOf('\0'))).operator QString(),
              QStringLiteral("Принтер №1 ?"));
}

TEST_F(WizPrinter, ADamagedRecordIsWarnedOfAndAppliesNothing)
{
    TWizPrinter source;
    source.RefreshPapers();
    // Differs from the default of 200, so the value of Margin(0) tells whether a record was
    // applied.
    source.SetMargin(0, 11);
    const QByteArray good = WritePrinterSettings(source);
    // The good record is 218 bytes. After the length come the device mode, 32 bytes of name and 16
    // of margins, so the longest device mode that fits is 218 - 2 - 48 = 168; the stored a900 is
    // 169, one too many. ffff is -1 as a signed number. A zero length is valid and just means that
    // no device mode follows.
    struct Case {
        const char* what;
        QByteArray record;
        bool damaged;
    } cases[] = {
        {"empty", QByteArray(), true},
        {"one byte", QByteArray(1, '\0'), true},
        {"negative length", Hex("ffff") + good.mid(2), true},
        {"length past the margins", Hex("a900") + good.mid(2), true},
        {"no device mode, margins only", Hex("0000") + QByteArray(32, '\0') + Hex("0b000000 0b000000 0b000000 0b000000"),
         false},
        {"the whole record", good, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        // An answer is scripted only where a warning is due; for the valid records the list of
        // shown texts must stay empty.
        if (c.damaged) prompts.Answer(1);
        TWizPrinter s;
        s.RefreshPapers();
        ReadPrinterSettings(s, c.record, true);
        if (c.damaged) {
            EXPECT_EQ(prompts.Texts(), QStringList{Q(u"Настройки принтера печатной формы повреждены и не применены")});
            EXPECT_EQ(s.Margin(0), 200);
        } else {
            EXPECT_TRUE(prompts.Texts().isEmpty());
            EXPECT_EQ(s.Margin(0), 11);
        }
        // A4 is expected in every case: refused records leave the default, and the accepted ones
        // either hold A4 or bring no device mode.
        EXPECT_EQ(s.PaperCode(), 9);
    }
}

// The engine's PDF entry takes the standard papers of data/print/PAPERS.TSV.
TEST(WizPrinterPdf, ThePdfEntryListsTheStandardPapers)
{
    // Without an installed list the engine falls back on its own entries, and the PDF one is then
    // the printer in use. The earlier list is put back at the end.
    TPrinterList* previous = SetPrinterList(nullptr);
    TWizPrinter s;
    s.RefreshPapers();
    EXPECT_EQ(s.PrinterName(), Q(u"PDF-файл"));
    // Only a minimum is checked, because the number of papers depends on the data file.
    EXPECT_GE(s.PaperNames().size(), 10);
    EXPECT_EQ(s.PaperName(), QStringLiteral("A4"));
    EXPECT_EQ(s.PaperSizes()[s.PaperIndex()], qMakePair(2100, 2970));
    s.SelectPaperByCode(8);
    EXPECT_EQ(s.PaperName(), QStringLiteral("A3"));
    EXPECT_EQ(s.PaperHeight(), 4200);
    EXPECT_EQ(s.PhysicalOffset(1), 0);
    SetPrinterList(previous);
}

namespace {

// A device that keeps the sheets it is handed.
class RecordingDevice final : public TPrintDevice {
public:
    // Takes pointers to the test's own variables, because the device belongs to the printing code
    // and may be gone by the time the test looks at the sheets.
    explicit RecordingDevice(std::vector<TDisplayList>* sheets, bool* aborted) : sheets_(sheets), aborted_(aborted) {}

protected:
    bool Open(QString&) override { return true; }
    bool Emit(const TDisplayList& page, QString&) override
    {
        sheets_->push_back(page);
        return true;
    }
    bool Close(QString&) override { return true; }
    void Cancel() override { *aborted_ = true; }

private:
    std::vector<TDisplayList>* sheets_;
    bool* aborted_;
};

// A page source for PrintPages that notes each page number it is asked for. failAt names a page
// that throws; 0 means none, as only positive pages get that far.
struct Pages {
    int count = 0;
    int failAt = 0;
    std::vector<TDisplayList> pages;
    QList<int> asked;
    // The page number is passed by reference and carries the answer back. A number of zero or less
    // is answered with no page; one past the end is lowered to the last page, which tells the
    // caller to stop. With three pages, a request for 4 comes back as 3.
    static void Proc(void* owner, TWizPrinter&, int& page, const TDisplayList** place)
    {
        auto* self = static_cast<Pages*>(owner);
        self->asked << page;
        if (page <= 0) return;
        if (page == self->failAt) throw Exception(QStringLiteral("Нет данных страницы"));
        if (page > self->count) page = self->count;
        // The caller may ask without wanting the contents, so place can be null. The pointer
        // handed out leads into the vector, which must not be resized while printing goes on.
        if (place) *place = &self->pages[size_t(page - 1)];
    }
};

}  // namespace

TEST_F(WizPrinter, PrintPagesPutsEachPageAtTheMarginsLessTheUnprintableBand)
{
    std::vector<TDisplayList> sheets;
    bool aborted = false;
    SetPrintDeviceFactory([&](const TPrinter&, QString&) { return std::make_unique<RecordingDevice>(&sheets, &aborted); });
    TWizPrinter s;
    s.RefreshPapers();
    // Three pages and a single one, because the sheet changes come between pages and a single page
    // must produce none.
    for (int count : {3, 1}) {
        SCOPED_TRACE(count);
        sheets.clear();
        Pages pages;
        pages.count = count;
        const auto rich = std::make_shared<const TRichText>(TRichText::FromPlain(QStringLiteral("Поле")));
        for (int i = 0; i < count; ++i) {
            TDisplayList page;
            // The text goes in first, at (1, 2), so that the first item on a sheet later reveals
            // how far the page was moved.
            page.AddText(QPointF(1, 2), TDrawFont(), QString::number(i + 1));
            // What the printed-form controls draw goes onto the sheet as well.
            page.AddFill(QRectF(1, 2, 3, 4), 0xffff0000);
            page.AddLine(QPointF(1, 2), QPointF(5, 2), 0.5, 0xff00ff00);
            page.AddPicture(QRectF(1, 2, 3, 4), QStringLiteral("logo.png"));
            page.AddRichText(QRectF(1, 2, 30, 40), rich, 0, 4, 600);
            pages.pages.push_back(page);
        }
        EXPECT_TRUE(PrintPages(&Pages::Proc, &pages, s));
        // One sheet a page: a new sheet only when another page follows.
        ASSERT_EQ(int(sheets.size()), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(sheets[size_t(i)].Texts(), (QStringList{QString::number(i + 1), QStringLiteral("Поле")}));
        // The expected requests are a first call with -1, then every page, then one past the end
        // to learn that there are no more.
        QList<int> asked{-1};
        for (int i = 1; i <= count + 1; ++i) asked << i;
        EXPECT_EQ(pages.asked, asked);
        // Left: 25 mm = 591 dots less 50; top: 20 mm = 472 dots less 60; at 600 dpi, in points.
        const QPointF at = sheets[0].Items()[0].Origin;
        // The offset is 541 dots, and at 72 points an inch that is 541 * 0.12 = 64.92 points, so
        // the text lands at 65.92; downward 412 dots give 49.44 and so 51.44.
        EXPECT_NEAR(at.x(), 1 + (591 - 50) * 72.0 / 600, 1e-9);
        EXPECT_NEAR(at.y(), 2 + (472 - 60) * 72.0 / 600, 1e-9);
        const std::vector<TDisplayItem>& items = sheets[0].Items();
        ASSERT_EQ(items.size(), 5u);
        // The shift is taken from the text item, and the other items are then checked to have
        // moved by the same amount, end points of lines included.
        const QPointF shift = at - QPointF(1, 2);
        EXPECT_EQ(items[1].Kind, TDisplayItemKind::Fill);
        EXPECT_EQ(items[1].Rect, QRectF(1, 2, 3, 4).translated(shift));
        EXPECT_EQ(items[1].Color, 0xffff0000u);
        EXPECT_EQ(items[2].Kind, TDisplayItemKind::Line);
        EXPECT_EQ(items[2].End, QPointF(5, 2) + shift);
        EXPECT_EQ(items[2].Width, 0.5);
        EXPECT_EQ(items[3].File, QStringLiteral("logo.png"));
        EXPECT_EQ(items[4].Kind, TDisplayItemKind::RichText);
        // Compares the shared pointers: the sheet refers to the same rich text object and does not
        // hold a copy.
        EXPECT_EQ(items[4].Rich, rich);
        EXPECT_EQ(items[4].To, 4);
        EXPECT_EQ(items[4].Dpi, 600);
    }

    // A page that cannot be formed: its error is shown and the job aborted.
    ScriptedPrompts prompts;
    prompts.Answer(1);
    Pages failing;
    failing.count = 3;
    failing.failAt = 2;
    // Three blank lists, so that page 1 has something to point to before page 2 throws.
    failing.pages.resize(3);
    sheets.clear();
    EXPECT_FALSE(PrintPages(&Pages::Proc, &failing, s));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Нет данных страницы")});
    EXPECT_TRUE(aborted);
    // Page 1 had already been formed when page 2 failed, yet no sheet was handed to the device.
    EXPECT_TRUE(sheets.empty());
    // After an aborted job the settings hold no canvas, so nothing can go on drawing on it.
    EXPECT_EQ(s.Canvas(), nullptr);
    // The factory refers to sheets and aborted, which are locals here, so it is removed before
    // they go out of scope.
    SetPrintDeviceFactory(nullptr);
}
