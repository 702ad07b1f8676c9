// The print settings: the 22 print fonts and their 80-byte entries, PRINTINFO read and
// written with its bounds, Save into the root, an alias and a path, the printer choice over
// a scripted printer list, the measures for the printer and the spreadsheet font codes.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "reports/prt_info.h"
#include "reports/scripted_printers.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A font entry as a store keeps it: "Times New Roman" 12 points bold italic, Cyrillic, type 2,
// a byte left in the unused field, measures 50, 7 and 55.
const unsigned char kGoldenEntry[TPrnFont::kSize] = {
    0x0C, 0x00, 0x00, 0x00,                          // point size 12
    0xF0, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,  // height -16, width 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // escapement, orientation
    0xBC, 0x02, 0x00, 0x00,                          // weight 700
    0x01, 0x00, 0x00, 0xCC, 0x03, 0x02, 0x01, 0x12,  // italic .. pitch and family
    'T', 'i', 'm', 'e', 's', ' ', 'N', 'e', 'w', ' ', 'R', 'o', 'm', 'a', 'n', 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x02, 0x00, 0x5A, 0x00,                          // type 2, unused (one byte set)
    0x32, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x37, 0x00, 0x00, 0x00,
};

// The explicit length matters: the entry holds many zero bytes, and a QByteArray built from the
// pointer alone would stop at the second byte, right after the 0x0C.
QByteArray Golden() { return QByteArray(reinterpret_cast<const char*>(kGoldenEntry), TPrnFont::kSize); }

// Checks a table nobody has changed, so the variants seen here are the ones the constructor
// derives itself; no call to Derive() is made.
TEST(PrnFonts, TheDefaultsAndTheDerivedVariants)
{
    TPrnFonts fonts;
    for (int type = 0; type < kPrnFontCount; ++type) {
        const TPrnFont& f = fonts.At(type);
        EXPECT_EQ(f.FontType, type);
        EXPECT_EQ(f.PointSize, 10);
        EXPECT_EQ(f.LogFont.Face(), "Arial");
        EXPECT_EQ(f.LogFont.CharSet, 204);
    }
    // Only the fields in which the types differ. Types 15 to 21 follow a bit pattern, type minus
    // 14: 1 is bold, 2 italic, 4 underline. So 19 gives 5, bold and underlined, and 21 gives 7,
    // all three. Types 8 to 14 do the same from 7, but their base, type 6, is bold already, so the
    // bold bit shows no difference: 9 gives 2 and is bold italic. Escapement is in tenths of a
    // degree, so 900 is text turned by 90 degrees.
    struct Case {
        int type;
        int weight, italic, underline, escapement;
    } const cases[] = {
        {0, 400, 0, 0, 0},   {1, 700, 0, 0, 0},   {2, 400, 0, 0, 0},   {6, 700, 0, 0, 0},
        {7, 700, 0, 0, 900}, {8, 700, 0, 0, 0},   {9, 700, 1, 0, 0},   {11, 700, 0, 1, 0},
        {14, 700, 1, 1, 0},  {15, 700, 0, 0, 0},  {16, 400, 1, 0, 0},  {17, 700, 1, 0, 0},
        {18, 400, 0, 1, 0},  {19, 700, 0, 1, 0},  {20, 400, 1, 1, 0},  {21, 700, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const TLogFont& f = fonts.At(c.type).LogFont;
        EXPECT_EQ(f.Weight, c.weight) << c.type;
        EXPECT_EQ(f.Italic, c.italic) << c.type;
        EXPECT_EQ(f.Underline, c.underline) << c.type;
        EXPECT_EQ(f.Escapement, c.escapement) << c.type;
    }
}

// Derived variants are copies, not views: a change to a base font reaches them only through
// Derive(). The untouched table `before` is the baseline that shows which entries must stay the
// same to the byte.
TEST(PrnFonts, ANewTotalsFontChangesOnlyTheTotalsVariants)
{
    TPrnFonts fonts;
    const TPrnFonts before;
    fonts[pfTotals].LogFont.SetFace("Courier New");
    fonts[pfTotals].PointSize = 14;
    fonts.Derive();
    for (int type = pfTotalsStyled; type < pfDataStyled; ++type) {
        // Face and size come from the base font while FontType stays the entry's own index; a
        // plain copy of the whole base entry would fail the third check.
        EXPECT_EQ(fonts.At(type).LogFont.Face(), "Courier New") << type;
        EXPECT_EQ(fonts.At(type).PointSize, 14) << type;
        EXPECT_EQ(fonts.At(type).FontType, type);
    }
    // The turned column title font is derived from the column titles, not from the totals,
    // although it stands next to the totals variants in the table.
    EXPECT_EQ(fonts[pfColTitlesTurned].ToBytes(), before[pfColTitlesTurned].ToBytes());
    for (int type = pfDataStyled; type < kPrnFontCount; ++type)
        EXPECT_EQ(fonts.At(type).ToBytes(), before.At(type).ToBytes()) << type;
}

TEST(PrnFonts, AnEntryIsReadAndWrittenByteForByte)
{
    TPrnFont f;
    // ReadFrom gets a bare pointer with no length, so the caller must supply a full 80 bytes. The
    // temporary array lives only to the end of this statement, so the font has to copy what it
    // needs.
    f.ReadFrom(Golden().constData());
    EXPECT_EQ(f.PointSize, 12);
    EXPECT_EQ(f.LogFont.Height, -16);
    EXPECT_EQ(f.LogFont.Weight, 700);
    EXPECT_EQ(f.LogFont.Italic, 1);
    EXPECT_EQ(f.LogFont.CharSet, 204);
    EXPECT_EQ(f.LogFont.Face(), "Times New Roman");
    EXPECT_EQ(f.FontType, 2);
    EXPECT_EQ(f.Height, 50);
    EXPECT_EQ(f.CharWidth, 7);
    EXPECT_EQ(f.TextHeight, 55);
    // Also covers the bytes without a meaning: the 0x5A in the unused field must come back, so
    // that reading and saving an entry does not alter it.
    EXPECT_EQ(f.ToBytes(), Golden());

    // Built from its fields the entry gives the same bytes.
    TPrnFont made;
    // Only the nonzero fields are set. Width, Escapement, Orientation, Underline and StrikeOut are
    // left to the constructor, which must zero them for the bytes to match.
    made.PointSize = 12;
    made.LogFont.Height = -16;
    made.LogFont.Weight = 700;
    made.LogFont.Italic = 1;
    made.LogFont.CharSet = 204;
    made.LogFont.OutPrecision = 3;
    made.LogFont.ClipPrecision = 2;
    made.LogFont.Quality = 1;
    made.LogFont.PitchAndFamily = 0x12;
    made.LogFont.SetFace("Times New Roman");
    made.FontType = 2;
    // FontType takes the single byte at offset 64 and Unused starts at 65, so index 1 lands on
    // offset 66, where the golden entry has 0x5A.
    made.Unused[1] = 0x5A;
    made.Height = 50;
    made.CharWidth = 7;
    made.TextHeight = 55;
    EXPECT_EQ(made.ToBytes(), Golden());
}

// The two ways into the table check their index separately and raise different messages, so both
// are tried. With 22 fonts, 21 is the last good index and 22 the first bad one.
TEST(PrnFonts, IndexesOutsideTheTableRaise)
{
    TPrnFonts fonts;
    EXPECT_NO_THROW(fonts.At(21));
    try {
        fonts.At(22);
        // Reached only when At() did not throw; without it a missing range check would let the
        // test pass in silence.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TPrnFonts[int]: invalid index!");
    }
    EXPECT_THROW(fonts.At(-1), Exception);
    try {
        fonts[TPrFontType(22)];
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TPrnFonts[TPrFontType]: invalid index!");
    }
}

class PrintInfoStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Bare names such as CONFIG.DAT are looked up from the start directory, so this keeps the
        // stores inside the temporary folder. The path list is cleared here and again in TearDown
        // because it is not part of the fixture and would otherwise carry over between tests.
        SetStartDirectory(dir.Path());
        ClearDatPathList();
    }
    void TearDown() override { ClearDatPathList(); }

    // The collection PRINTINFO at the root of a store, with `fill` writing its properties.
    void WriteRaw(const std::function<void(TConfigBase&, int)>& fill, const QString& name = "CONFIG.DAT")
    {
        TConfigBase store;
        // A store other than CONFIG.DAT is made explicitly: opening would ask first.
        if (QFile::exists(dir.File(name))) ASSERT_TRUE(store.Open(name, false, QString()));
        else ASSERT_TRUE(store.Create(name));
        // Node -1 stands for the root of the store, and the last argument asks for the collection
        // to be made when it is missing. PropertyOrder() passes false there, so that looking does
        // not create anything.
        const int coll = store.OpenCollection(-1, "PRINTINFO", true);
        fill(store, coll);
        store.CloseCollection(coll);
        // The store is closed before the helper returns, since the tests then open the same file
        // again through a TConfigBase of their own.
        store.Close();
    }
    // False can mean three things: the store did not open, the path was not found, or Read() found
    // no PRINTINFO at the node. An empty path reads from the root.
    bool ReadBack(TPrtInfo& info, const QString& path = {})
    {
        TConfigBase store;
        if (!store.Open("CONFIG.DAT", false, QString())) return false;
        const int node = path.isEmpty() ? -1 : store.OpenPath(-1, path, false, false);
        if (!path.isEmpty() && node < 0) return false;
        const bool read = info.Read(store, node);
        store.Close();
        return read;
    }
    // Returns the property numbers in the order the store hands them out, which is not numeric
    // order.
    QList<int> PropertyOrder()
    {
        QList<int> order;
        TConfigBase store;
        store.Open("CONFIG.DAT", false, QString());
        const int coll = store.OpenCollection(-1, "PRINTINFO", false);
        TConfigBasePropRec rec;
        // A missing collection gives a negative handle; the test on `coll` then skips
        // FirstProperty and the list comes back empty.
        for (bool more = coll >= 0 && store.FirstProperty(coll, rec); more; more = store.NextProperty(coll, rec))
            order << rec.number;
        store.Close();
        return order;
    }

    TempFolder dir;
    ScriptedPrompts prompts;
};

// Gives the settings recognisable values. The four margins are all different, 11 to 14, so two
// properties swapped between writing and reading would show up.
void Customise(TPrtInfo& info)
{
    info.PrinterName = "Laser";
    // The length is given because the third byte is zero; the ten bytes are four binary ones and
    // the six letters of "opaque".
    info.DevMode = QByteArray("\x01\x02\x00\x03opaque", 10);
    info.Fonts[pfColTitles].ReadFrom(Golden().constData());
    // The golden entry carries type 2, so reading it overwrites the index of this slot. It has to
    // be put back before Derive(), or the entry would no longer match its place in the table.
    info.Fonts[pfColTitles].FontType = pfColTitles;
    info.Fonts.Derive();
    info.ScreenFont.PointSize = 11;
    info.ScreenFont.LogFont.SetFace("Tahoma");
    info.TitleMode = 2;
    info.VertLines = 0;
    info.HorzLines = 1;
    info.HeaderLines = 0;
    info.LeftMargin = 11;
    info.RightMargin = 12;
    info.TopMargin = 13;
    info.BottomMargin = 14;
    info.Landscape = 1;
    info.LineInterval = 1.5;
    info.KeepGroups = 1;
}

TEST_F(PrintInfoStore, AllFifteenPropertiesGoInTheirOrderAndComeBack)
{
    TPrtInfo info;
    Customise(info);
    info.Save();
    EXPECT_TRUE(prompts.shown().empty());
    // Pins the order of writing: 15, 12 and 11 come between 6 and 7. Sorting the writes by number
    // would change the stored layout and fail here.
    EXPECT_EQ(PropertyOrder(), (QList<int>{1, 2, 3, 4, 5, 6, 15, 12, 11, 7, 8, 9, 10, 13, 14}));

    TPrtInfo back;
    // Set beforehand so that the 0 expected below can come only from Read(): newly read settings
    // are not tied to a selected printer until SelectPrinter runs.
    back.Ready = 1;
    ASSERT_TRUE(ReadBack(back));
    EXPECT_EQ(back.PrinterName, "Laser");
    EXPECT_EQ(back.DevMode, info.DevMode);
    EXPECT_EQ(back.Ready, 0);
    // Compares all 22 fonts although only the first seven entries, 7 * 80 = 560 bytes, are taken
    // from the store; the others match because Read() derives them again.
    EXPECT_TRUE(back.Fonts == info.Fonts);
    // Cutting off the 4 bytes of the point size moves the type byte from offset 64 to 60. It is
    // the one byte expected to differ from the golden entry: 1 for this slot instead of 2.
    EXPECT_EQ(back.Fonts[pfColTitles].ToBytes().mid(4), Golden().mid(4).replace(60, 1, "\x01"));
    EXPECT_EQ(back.ScreenFont, info.ScreenFont);
    EXPECT_EQ(back.TitleMode, 2);
    EXPECT_EQ(back.VertLines, 0);
    EXPECT_EQ(back.HorzLines, 1);
    EXPECT_EQ(back.HeaderLines, 0);
    EXPECT_EQ(back.LeftMargin, 11);
    EXPECT_EQ(back.RightMargin, 12);
    EXPECT_EQ(back.TopMargin, 13);
    EXPECT_EQ(back.BottomMargin, 14);
    EXPECT_EQ(back.Landscape, 1);
    EXPECT_DOUBLE_EQ(back.LineInterval, 1.5);
    EXPECT_EQ(back.KeepGroups, 1);

    // The defaults come from the same root.
    TPrtInfo defaults;
    defaults.LoadDefaults();
    EXPECT_EQ(defaults.PrinterName, "Laser");
    EXPECT_EQ(defaults.Fonts.UserFontBytes(), info.Fonts.UserFontBytes());
}

TEST_F(PrintInfoStore, WithoutTheCollectionNothingChangesAndTheDefaultsStand)
{
    // The empty callback still leaves a store with an empty PRINTINFO in it. The collection is
    // then deleted, which gives a store that opens but has no print settings.
    WriteRaw([](TConfigBase&, int) {});
    TConfigBase store;
    ASSERT_TRUE(store.Open("CONFIG.DAT", false, QString()));
    store.DeleteCollection(-1, "PRINTINFO");
    TPrtInfo info;
    info.PrinterName = "kept";
    // Read() must return false without touching a field; LoadDefaults relies on the same rule when
    // it keeps the constructor's values.
    EXPECT_FALSE(info.Read(store, -1));
    store.Close();
    EXPECT_EQ(info.PrinterName, "kept");

    // A fresh installation: LoadDefaults makes the store and keeps the constructor's values.
    QFile::remove(dir.File("CONFIG.DAT"));
    TPrtInfo fresh;
    fresh.LoadDefaults();
    EXPECT_TRUE(QFile::exists(dir.File("CONFIG.DAT")));
    EXPECT_EQ(fresh.TitleMode, 1);
    EXPECT_EQ(fresh.LeftMargin, 5);
    EXPECT_EQ(fresh.ScreenFont.LogFont.Face(), "MS Sans Serif");
    EXPECT_EQ(fresh.ScreenFont.PointSize, 8);
    EXPECT_EQ(fresh.ScreenFont.LogFont.CharSet, 1);
}

TEST_F(PrintInfoStore, OldSettingsWithoutHorizontalRulesOrFontsReadSoundly)
{
    WriteRaw([](TConfigBase& s, int c) {
        s.WriteString(c, 1, "Ink");
        s.WriteWord(c, 5, 0);
        s.WriteLong(c, 7, 20);
    });
    TPrtInfo info;
    // Preset to 1 so that the 0 below must have been set by Read(). Absent properties are not all
    // treated alike: RightMargin is not stored either, yet it keeps its constructor value of 5.
    info.HorzLines = 1;
    ASSERT_TRUE(ReadBack(info));
    EXPECT_EQ(info.HorzLines, 0);
    EXPECT_EQ(info.TitleMode, 0);
    EXPECT_EQ(info.LeftMargin, 20);
    EXPECT_EQ(info.RightMargin, 5);
    EXPECT_TRUE(info.DevMode.isEmpty());
    EXPECT_TRUE(info.Fonts == TPrnFonts());
}

TEST_F(PrintInfoStore, BinaryPropertiesAreTakenOnlyWithinTheirBounds)
{
    // Three different rules: property 2 takes 1 to 65536 bytes, property 3 at least 560 with any
    // surplus ignored, property 4 exactly 64, which is an 80-byte entry without its type, unused
    // bytes and measures. The sizes sit on both sides of each limit.
    struct Case {
        int number;
        int size;
        bool taken;
    } const cases[] = {
        {2, 1, true},    {2, 65536, true}, {2, 65537, false}, {2, 0, false},
        {3, 559, false}, {3, 560, true},   {3, 800, true},
        {4, 63, false},  {4, 64, true},    {4, 65, false},
    };
    for (const Case& c : cases) {
        QByteArray data(c.size, '\0');
        // Font entries of 14 points (and for the screen font a 14-point size).
        for (int i = 0; i + 4 <= c.size && i < 7 * 80; i += (c.number == 3 ? 80 : c.size))
            qToLittleEndian<qint32>(14, data.data() + i);
        // For property 2 the zeros are replaced by a running pattern, so a shifted or shortened
        // copy would not compare equal.
        for (int i = 0; i < c.size; ++i)
            if (c.number == 2) data[i] = char(i * 7);
        WriteRaw([&](TConfigBase& s, int coll) {
            s.DeleteCollection(-1, "x");
            // The cases share one CONFIG.DAT, so the binaries of the case before are emptied
            // first; otherwise an accepted value could linger and hide a refusal.
            for (int n = 2; n <= 4; ++n) s.WriteBinary(coll, n, 0, "");
            s.WriteBinary(coll, c.number, c.size, data.constData());
        });
        TPrtInfo info;
        // A refused DevMode is cleared, not kept, so this text must be gone in either outcome.
        // Refused fonts, in contrast, stay at their defaults of 10 and 8 points.
        info.DevMode = "held before";
        // A binary of the wrong size does not make the whole read fail; only that property is
        // passed over.
        ASSERT_TRUE(ReadBack(info)) << c.number << " " << c.size;
        switch (c.number) {
        case 2:
            EXPECT_EQ(info.DevMode, c.taken ? data : QByteArray()) << c.size;
            break;
        case 3:
            EXPECT_EQ(info.Fonts[pfData].PointSize, c.taken ? 14 : 10) << c.size;
            // Only the first 560 bytes count; the derived fonts follow the entries read.
            EXPECT_EQ(info.Fonts[pfDataStyled].PointSize, c.taken ? 14 : 10) << c.size;
            break;
        case 4:
            EXPECT_EQ(info.ScreenFont.PointSize, c.taken ? 14 : 8) << c.size;
            break;
        }
    }
}

// Shows that a bare alias and a path are treated differently: the alias must exist already, while
// the missing parts of a path with backslashes are made by Save().
TEST_F(PrintInfoStore, SaveWritesIntoTheRootAnAliasOrAPath)
{
    WriteRaw([](TConfigBase&, int) {}, "REPMAN.DAT");
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open("REPMAN.DAT", false, QString()));
        // Makes the alias that the second case saves into; OpenPart with true creates the part,
        // and closing the returned handle at once leaves it empty.
        store.ClosePart(store.OpenPart(-1, "OC_REP1", true));
        store.Close();
    }
    struct Case {
        QString path;
        bool saved;
        QString message;
    } const cases[] = {
        {"", true, ""},
        {"OC_REP1", true, ""},
        {"TFORMS\\OC_CARDS\\PRINT", true, ""},
        {"NO_SUCH", false, "Не удалось сохранить настройку печати\nдля отчета с псевдонимом NO_SUCH"},
    };
    for (const Case& c : cases) {
        TPrtInfo info;
        info.StoreName = "REPMAN.DAT";
        info.StorePath = c.path;
        info.LeftMargin = 33;
        // The answer has to be queued before Save(), which shows the message and waits for its
        // reply inside the call.
        if (!c.saved) prompts.Answer(mrOk, c.message);
        EXPECT_EQ(info.Save(), c.saved) << c.path.toStdString();
        if (c.saved) {
            TConfigBase store;
            ASSERT_TRUE(store.Open("REPMAN.DAT", false, QString()));
            // Opened without creating, so the node is found only if Save() really made the path.
            const int node = c.path.isEmpty() ? -1 : store.OpenPath(-1, c.path, false, false);
            TPrtInfo back;
            EXPECT_TRUE(back.Read(store, node)) << c.path.toStdString();
            EXPECT_EQ(back.LeftMargin, 33) << c.path.toStdString();
            store.Close();
        }
    }
    EXPECT_TRUE(prompts.AllAnswered());
    // The alias that is missing was not made.
    TConfigBase store;
    ASSERT_TRUE(store.Open("REPMAN.DAT", false, QString()));
    // A negative handle means that the part is absent; with true as the last argument the check
    // itself would create it.
    EXPECT_LT(store.OpenPart(-1, "NO_SUCH", false), 0);
    store.Close();
}

TEST_F(PrintInfoStore, AStoreThatCannotBeOpenedIsToldAndNothingIsLost)
{
    // A bare alias never makes a store.
    TPrtInfo info;
    info.StoreName = "MISSING.DAT";
    info.StorePath = "OC_REP1";
    info.LeftMargin = 44;
    prompts.Answer(mrOk, "Не удалось открыть файл MISSING.DAT");
    EXPECT_FALSE(info.Save());
    EXPECT_FALSE(QFile::exists(dir.File("MISSING.DAT")));
    EXPECT_EQ(info.LeftMargin, 44);
    // A damaged file stays as it was.
    QFile bad(dir.File("BAD.DAT"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a configuration store");
    bad.close();
    info.StoreName = "BAD.DAT";
    info.StorePath.clear();
    // The damaged file brings two messages, the first accepted with any text and the second with
    // the text given. Answers are used up in the order they are queued.
    prompts.Answer(mrOk).Answer(mrOk, "Не удалось открыть файл BAD.DAT");
    EXPECT_FALSE(info.Save());
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // The bytes are compared in full because a failed open must not replace the file with an empty
    // store.
    EXPECT_EQ(bad.readAll(), QByteArray("not a configuration store"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().front().kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
}

// The measures belong to one prepared printer, so a copy starts without them and has to go through
// PreparePrinter again. The target is new, so its zeros show that nothing was copied over.
TEST(PrtInfoAssign, CopiesAllButTheMeasures)
{
    TPrtInfo a;
    Customise(a);
    a.StoreName = "REPMAN.DAT";
    a.StorePath = "OC_REP1";
    a.Copies = 3;
    a.Scaled = 1;
    a.PaperWidth = 100;
    a.DotsPerMmX = 2;
    TPrtInfo b;
    b.Assign(a);
    EXPECT_EQ(b.DevMode, a.DevMode);
    EXPECT_EQ(b.StorePath, "OC_REP1");
    EXPECT_EQ(b.Copies, 3);
    EXPECT_TRUE(b.Fonts == a.Fonts);
    EXPECT_EQ(b.Scaled, 0);
    EXPECT_EQ(b.PaperWidth, 0);
    EXPECT_EQ(b.DotsPerMmX, 0);
    // Writing one byte into the source shows that the target holds a value of its own: a
    // QByteArray shares its data until one side writes, then detaches.
    a.DevMode[0] = 'X';
    EXPECT_NE(b.DevMode, a.DevMode);
}

TEST(PrtInfoPrinter, SelectPrinterOverTheInstalledList)
{
    ScriptedPrinters printers;
    // "Laser" is listed twice to show the direction of the search: the match at index 2 wins over
    // the one at 0. "PDF" has no entry in `modes` and plays the driver without a mode.
    printers.names = {"Laser", "Ink", "Laser", "PDF"};
    printers.modes = {{"Laser", "laser mode"}, {"Ink", "ink mode"}};
    printers.defaultIndex = 1;

    // With exactOnly set, a name that is not installed fails and leaves name and mode alone;
    // without it the default printer steps in and its name replaces the stored one.
    struct Case {
        QString stored;
        bool exactOnly;
        bool result;
        int index;
        QString name;
        QByteArray mode;
    } const cases[] = {
        {"Laser", false, true, 2, "Laser", "laser mode"},  // searched from the end
        {"Gone", true, false, -1, "Gone", "stored"},
        {"Gone", false, true, 1, "Ink", "ink mode"},       // the default, with its driver's mode
        {"PDF", false, true, 3, "PDF", "stored"},          // a driver without a mode keeps the held one
    };
    for (const Case& c : cases) {
        TPrtInfo info;
        info.PrinterName = c.stored;
        info.DevMode = "stored";
        EXPECT_EQ(info.SelectPrinter(c.exactOnly), c.result) << c.stored.toStdString();
        EXPECT_EQ(info.Ready, c.result ? 1 : 0);
        // The printer is looked at only in the cases that select one.
        if (c.index >= 0) EXPECT_EQ(info.Printer->PrinterIndex(), c.index);
        EXPECT_EQ(info.PrinterName, c.name);
        EXPECT_EQ(info.DevMode, c.mode);
        if (c.result) EXPECT_EQ(info.DeviceName, "\\\\dev\\" + c.name);
    }
    // A mode of another size from the same printer's driver replaces the held one.
    TPrtInfo info;
    info.PrinterName = "Ink";
    info.DevMode = "old";
    info.SelectPrinter(true);
    EXPECT_EQ(info.DevMode, "ink mode");

    // With no default printer the first of the list is taken. The index is 0 here, not 2, because
    // this choice goes by position and not by the search for a name.
    printers.defaultIndex = -1;
    info.PrinterName = "Gone";
    EXPECT_TRUE(info.SelectPrinter(false));
    EXPECT_EQ(info.PrinterName, "Laser");
    EXPECT_EQ(info.Printer->PrinterIndex(), 0);

    printers.names.clear();
    EXPECT_FALSE(info.SelectPrinter(false));
}

TEST(PrtInfoPrinter, SetupFollowsTheDriversOrientation)
{
    ScriptedPrinters printers;
    printers.names = {"Laser"};
    TPrtInfo info;
    // PrinterSetup needs a printer chosen by SelectPrinter; before that it returns false without
    // opening the dialog, as the empty `setups` shows.
    EXPECT_FALSE(info.PrinterSetup(nullptr));  // not ready
    EXPECT_TRUE(printers.setups.isEmpty());
    info.SelectPrinter(false);
    EXPECT_TRUE(info.PrinterSetup(nullptr));
    EXPECT_EQ(info.Landscape, 1);
    printers.setupOk = false;
    // The driver now reports portrait, but the dialog is cancelled, so Landscape must stay at 1:
    // the orientation is taken over only after an accepted dialog.
    printers.setupLandscape = false;
    EXPECT_FALSE(info.PrinterSetup(nullptr));
    EXPECT_EQ(info.Landscape, 1);
}

TEST(PrtInfoPrinter, PreparePrinterMeasuresTheSheetAndFontsInPoints)
{
    ScriptedPrinters printers;
    printers.names = {"Laser"};
    printers.modes = {{"Laser", "mode"}};
    TPrtInfo info;
    info.PrinterName = "Laser";
    info.Landscape = 1;
    info.Copies = 2;
    info.Fonts[pfReportTitle].PointSize = 14;
    // Set beforehand so that the 0 checked below proves that measuring afresh cancels an earlier
    // preview scale.
    info.Scaled = 1;
    // There is no SelectPrinter call before this; PreparePrinter finds the printer itself and then
    // hands it mode, orientation and copies.
    info.PreparePrinter();
    EXPECT_EQ(info.Printer->DeviceMode, "mode");
    EXPECT_TRUE(info.Printer->Landscape);
    EXPECT_EQ(info.Printer->Copies, 2);
    // The sheet is A4 in points, 297 / 25.4 * 72 = 841.89, and landscape makes the long side the
    // width.
    EXPECT_NEAR(info.PaperWidth, 841.89, 0.01);
    EXPECT_NEAR(info.PaperHeight, 595.28, 0.01);
    EXPECT_NEAR(info.DotsPerMmX, 72 / 25.4, 1e-9);
    EXPECT_NEAR(info.DotsPerMmY, 72 / 25.4, 1e-9);
    EXPECT_EQ(info.Scaled, 0);
    const TPrnFont& title = info.Fonts[pfReportTitle];
    EXPECT_NEAR(title.Height, 14, 1e-9);
    // A negative LogFont height means the height of the characters without internal leading, the
    // usual convention for such font records.
    EXPECT_EQ(title.LogFont.Height, -14);
    EXPECT_NEAR(title.CharWidth, 0.556 * 14, 1e-9);
    EXPECT_NEAR(title.TextHeight, 1.117 * 14, 1e-9);
    // Bold text is counted as a tenth wider: 0.556 * 10 * 1.1 = 6.116 points for a character.
    EXPECT_NEAR(info.Fonts[pfColTitles].CharWidth, 0.556 * 10 * 1.1, 1e-9);  // bold

    // The two directions get different factors, 1/2 and 1/4, so a mix-up would show: the character
    // width becomes 0.556 * 7 and the line height 1.117 * 3.5. `title` refers to the entry in the
    // table and sees the new values, while its Height keeps the unscaled 14.
    info.ScaleToPreview(info.PaperWidth / 2, info.PaperHeight / 4);
    EXPECT_EQ(info.Scaled, 1);
    EXPECT_NEAR(title.CharWidth, 0.556 * 7, 1e-9);
    EXPECT_NEAR(title.TextHeight, 1.117 * 3.5, 1e-9);
    EXPECT_EQ(title.LogFont.Height, -4);  // 14 / 4, rounded
    EXPECT_NEAR(title.Height, 14, 1e-9);
    EXPECT_NEAR(info.DotsPerMmX, 36 / 25.4, 1e-9);
    EXPECT_NEAR(info.PaperHeight, 595.28 / 4, 0.01);

    // Without a measured sheet the preview leaves everything as it is.
    TPrtInfo unmeasured;
    // The paper size is still 0 here, so there is nothing to form a ratio from; the call must
    // return early instead of dividing by zero.
    unmeasured.ScaleToPreview(100, 100);
    EXPECT_EQ(unmeasured.Scaled, 0);
}

TEST(PrtInfoSheet, FontCodesOfASpreadsheet)
{
    TPrtInfo info;
    // The text is a spreadsheet header code: left section, then the style letters that apply, the
    // quoted face and the size. The Cyrillic character set 204 adds " Cyr" to the face.
    EXPECT_EQ(FontToSheetText(info, pfData), "&L&\"Arial Cyr\"&10");
    EXPECT_EQ(FontToSheetText(info, TPrFontType(21)), "&L&B&I&U&\"Arial Cyr\"&10");
    // A reference into the table, so the changes made through it below are the ones
    // FontToSheetText reads.
    TLogFont& f = info.Fonts[pfPageFooter].LogFont;
    f.StrikeOut = 1;
    f.SetFace("Times New Roman CYR");
    info.Fonts[pfPageFooter].PointSize = 8;
    EXPECT_EQ(FontToSheetText(info, pfPageFooter), "&L&S&\"Times New Roman CYR\"&8");
    // Without the Cyrillic character set the face goes out unchanged.
    f.CharSet = 0;
    f.SetFace("Courier");
    EXPECT_EQ(FontFaceForSheet(f), "Courier");
    f.CharSet = 204;
    // An ending that is already there is recognised in either case of letters, so no second one is
    // added.
    f.SetFace("Courier cyr");
    EXPECT_EQ(FontFaceForSheet(f), "Courier cyr");
}

TEST(PrtInfoTitles, TheTitleModeSwitch)
{
    TPrtInfo info;
    EXPECT_TRUE(info.HasTitles());
    info.SetTitleMode(false);
    EXPECT_FALSE(info.HasTitles());
    info.SetTitleMode(true);
    EXPECT_EQ(info.TitleMode, 1);
    // Mode 2 also counts as switched on: switching on again must not reduce it to 1, the value
    // used only when coming from off.
    info.TitleMode = 2;
    info.SetTitleMode(true);
    EXPECT_EQ(info.TitleMode, 2);
}

TEST(PrtInfoParams, TheReserveParameterIsRegisteredOnceUnderItsCode)
{
    // Called twice on purpose: a repeated registration must not put a second entry into the list.
    RegisterPrintSettingsParams();
    RegisterPrintSettingsParams();
    TConfigDB* db = GetConfigDB();
    TDescript* d = db->FindDescript("KFG_PRTZAPAS", 0);
    // Compares addresses, so the database must hold the parameter object itself and not a copy. A
    // failed lookup also stops the test here, before `d` is used.
    ASSERT_EQ(d, &PrtZapasDescript());
    EXPECT_EQ(d->Name, "kfg_PrtZapas");
    EXPECT_EQ(d->Caption, "Запас высоты листа при печати");
    EXPECT_EQ(d->Type, ckInteger);
    EXPECT_EQ(d->DefaultText, "0");
    EXPECT_EQ(std::count(db->DescList.begin(), db->DescList.end(), d), 1);
}

}  // namespace
