// The DAT file store: its bytes on disk, its tree operations and its refusals.

#include "common/app_exception.h"
#include "config/config_base.h"
#include "config/config_base_db.h"
#include "config/config_base_file.h"
#include "config/store_environment.h"
#include "store_fixture.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The message shown before EAbort when a store meets damaged data, a stale handle or an argument
// out of range. Tests script it as the expected prompt; running out of room has a text of its own.
const QString kDatError = QStringLiteral("Ошибка при открытии или обработке DAT-файла");

// Reads a 16-bit little-endian field. The casts to unsigned char keep a byte of 0x80 or more from
// being sign-extended and filling the high half with ones. In the header, offset 6 holds the
// highest block in use and offset 8 the first free block, or 0 when none is free.
quint16 HeaderField(const QByteArray& file, int at)
{
    return static_cast<quint16>(static_cast<unsigned char>(file[at]) |
                                static_cast<unsigned char>(file[at + 1]) << 8);
}

// Tests here approach the format from both sides: a store is written through TConfigBase and its
// file compared as raw bytes, or a file is built as raw bytes with DatImage and then opened. A
// change to the layout therefore has to keep both directions in step.
class DatStoreTest : public StoreTest {
protected:
    // A new store of 32-byte blocks with one collection "C" under the root; returns its handle.
    int NewWithCollection(TConfigBase& s, const QString& name = QStringLiteral("T.DAT"))
    {
        // Writing the image directly sets the block size to 32, where Create would use
        // kDefaultDatBlockSize; with small blocks a few dozen bytes already form a chain. Block 0
        // is the header and block 1 the empty root.
        DatImage empty(32, 2);
        empty.Header(1, 0).Node(1, 0);
        WriteBytes(dir.File(name), empty.Bytes());
        EXPECT_TRUE(s.Open(name, false, {}));
        return s.OpenCollection(0, QStringLiteral("C"), true);
    }
};

TEST_F(DatStoreTest, NewStoreIsTwoBlocksOfTheDefaultSizeAsLaidOut)
{
    {
        TConfigBase s;
        ASSERT_TRUE(s.Create(QStringLiteral("NEW.DAT")));
        s.Close();
    }
    const QByteArray file = FileBytes(File("NEW.DAT"));
    DatImage expected(kDefaultDatBlockSize, 2);
    expected.Header(1, 0).Node(1, 0);
    EXPECT_EQ(file.toHex(), expected.Bytes().toHex());

    TConfigBase s;
    ASSERT_TRUE(s.Open(QStringLiteral("NEW.DAT"), false, {}));
    // The variables start with values the store does not hold, so a GetSign that left them
    // untouched would be noticed.
    quint8 version = 9;
    QString kind = QStringLiteral("x");
    s.GetSign(version, kind);
    EXPECT_EQ(version, 0);
    EXPECT_TRUE(kind.isEmpty());
    QString name;
    TConfigBaseFindRec rec;
    EXPECT_FALSE(s.FindFirst(0, name, rec));
}

TEST_F(DatStoreTest, ChainTakesTheFewestBlocks)
{
    // With blocks of 32 bytes the first carries 24 bytes of a node and every further 30.
    struct Case {
        int length;
        int blocks;
    };
    // The lengths sit on both sides of the block boundaries: 24 fills one block, 24 + 30 = 54
    // fills two and 24 + 60 = 84 fills three, so 25 and 55 need one block more than 24 and 54.
    for (const Case c : {Case{24, 1}, Case{25, 2}, Case{54, 2}, Case{55, 3}, Case{84, 3}}) {
        SCOPED_TRACE(c.length);
        {
            TConfigBase s;
            const int h = NewWithCollection(s);
            // A binary property costs 6 bytes besides its value, a 2-byte tag and the stored
            // length, so the node comes out exactly c.length bytes long.
            const QByteArray value(c.length - 6, 'v');
            s.WriteBinary(h, 1, static_cast<qint32>(value.size()), value.constData());
            s.CloseCollection(h);
        }
        const QByteArray file = FileBytes(File("T.DAT"));
        // Root in block 1, the collection from block 2 on.
        EXPECT_EQ(HeaderField(file, 6), 1 + c.blocks);
        // The 2 stands for the header block and the root, which are there before the collection.
        EXPECT_EQ(file.size(), 32 * (2 + c.blocks));
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
        const int h = s.OpenCollection(0, QStringLiteral("C"), false);
        QByteArray back;
        // A size of -1 asks for the whole value.
        ASSERT_TRUE(s.ReadBinary(h, 1, -1, back));
        EXPECT_EQ(back, QByteArray(c.length - 6, 'v'));
    }
}

TEST_F(DatStoreTest, FreedBlocksAreReusedLastFreedFirst)
{
    {
        TConfigBase s;
        const int h = NewWithCollection(s);
        const QByteArray big(54, 'b');  // 60 bytes: blocks 2, 3, 4
        s.WriteBinary(h, 1, 54, big.constData());
        s.CloseCollection(h);
        s.Close();
    }
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
        const int h = s.OpenCollection(0, QStringLiteral("C"), false);
        s.WriteBinary(h, 1, 1, "s");  // one block again: 3 and 4 are freed in that order
        s.CloseCollection(h);
    }
    QByteArray file = FileBytes(File("T.DAT"));
    EXPECT_EQ(HeaderField(file, 6), 4);
    // The free list works as a stack linked through the first two bytes of its blocks: 4 was freed
    // last and heads the list, 4 links to 3, and the 0 in 3 ends it.
    EXPECT_EQ(HeaderField(file, 8), 4);
    EXPECT_EQ(BlockOf(file, 32, 4).left(8).toHex(), QByteArray("0300000000000000"));
    EXPECT_EQ(BlockOf(file, 32, 3).left(8).toHex(), QByteArray("0000000000000000"));
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
        // New collections take blocks from the head of the free list, so A gets 4 and B gets 3.
        // The root grows from 7 to 21 bytes and still fits the 24 of its block, so it needs no
        // block itself.
        const int a = s.OpenCollection(0, QStringLiteral("A"), true);
        const int b = s.OpenCollection(0, QStringLiteral("B"), true);
        s.CloseCollection(b);
        s.CloseCollection(a);
    }
    file = FileBytes(File("T.DAT"));
    EXPECT_EQ(HeaderField(file, 6), 4);  // no new block
    EXPECT_EQ(HeaderField(file, 8), 0);
    // Root entries: C -> 2, A -> 4, B -> 3.
    const QByteArray root = BlockOf(file, 32, 1);
    // Node data starts at byte 8 of the block, and an entry with a one-letter name takes 7 bytes.
    // The collection's block number sits 2 bytes into the entry, after that of the part.
    EXPECT_EQ(static_cast<unsigned char>(root[8 + 7 + 2]), 4);
    EXPECT_EQ(static_cast<unsigned char>(root[8 + 14 + 2]), 3);
}

TEST_F(DatStoreTest, IntegersTakeTheSmallestType)
{
    TConfigBase s;
    const int h = NewWithCollection(s);
    s.WriteInteger(h, 1, 200);
    s.WriteInteger(h, 2, 300);
    s.WriteInteger(h, 3, 70000);
    s.WriteInteger(h, 4, -1);
    s.WriteWord(h, 5, 255);
    s.WriteLong(h, 6, 65535);
    // The stored type follows the value and not the method called: 255 written as a word becomes a
    // byte, and 65535 written as a long becomes a word. The negative -1 takes a full DWORD and
    // still reads back as -1.
    const quint8 expected[] = {cptByte, cptWord, cptDWord, cptDWord, cptByte, cptWord};
    TConfigBasePropRec rec;
    int i = 0;
    for (bool more = s.FirstProperty(h, rec); more; more = s.NextProperty(h, rec), ++i) {
        // Stops the loop before expected is read past its end, should the walk return too many
        // properties.
        ASSERT_LT(i, 6);
        EXPECT_EQ(rec.number, i + 1);
        EXPECT_EQ(rec.type, expected[i]) << rec.number;
    }
    EXPECT_EQ(i, 6);
    qint32 v = 0;
    ASSERT_TRUE(s.ReadInteger(h, 4, v));
    EXPECT_EQ(v, -1);
}

TEST_F(DatStoreTest, LongerTextKeepsItsPlace)
{
    TConfigBase s;
    const int h = NewWithCollection(s);
    s.WriteString(h, 1, QStringLiteral("a"));
    s.WriteByte(h, 2, 5);
    s.WriteString(h, 3, QStringLiteral("x"));
    // The new text is longer than the old one, so the properties behind it have to move without
    // changing their order or values. Closing and reopening makes the checks below read the saved
    // file.
    s.WriteString(h, 1, QStringLiteral("длиннее"));
    s.CloseCollection(h);
    s.Close();
    ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
    const int c = s.OpenCollection(0, QStringLiteral("C"), false);
    TConfigBasePropRec rec;
    QList<int> order;
    for (bool more = s.FirstProperty(c, rec); more; more = s.NextProperty(c, rec))
        order << rec.number;
    EXPECT_EQ(order, (QList<int>{1, 2, 3}));
    QString text;
    ASSERT_TRUE(s.ReadString(c, 1, text));
    EXPECT_EQ(text, QStringLiteral("длиннее"));
    // Seven letters and a terminating zero: Cyrillic text takes one byte a letter in the file.
    EXPECT_EQ(s.GetPropertySize(c, 1), 8);
    ASSERT_TRUE(s.ReadString(c, 3, text));
    EXPECT_EQ(text, QStringLiteral("x"));
    quint8 b = 0;
    ASSERT_TRUE(s.ReadByte(c, 2, b));
    EXPECT_EQ(b, 5);
}

TEST_F(DatStoreTest, EmptyNamesGetFreshDollarNames)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("T.DAT")));
    const int a = s.OpenPart(0, QString(), true);
    EXPECT_EQ(s.GetNodeName(a), QStringLiteral("$1"));
    const int b = s.OpenPart(0, QString(), true);
    EXPECT_EQ(s.GetNodeName(b), QStringLiteral("$2"));
    s.ClosePart(b);
    s.ClosePart(a);
    // The digits right after the dollar sign count even when other characters follow, so $7x
    // stands for 7, while $abc gives no number. The next empty name becomes $8, one above the
    // highest, although 3 to 6 are unused.
    s.CloseCollection(s.OpenCollection(0, QStringLiteral("$7x"), true));
    s.CloseCollection(s.OpenCollection(0, QStringLiteral("$abc"), true));
    const int c = s.OpenCollection(0, QString(), true);
    EXPECT_EQ(s.GetNodeName(c), QStringLiteral("$8"));
    // Without leave to create, an empty name finds nothing and gives -1. The root, handle 0,
    // reports its name as "0".
    EXPECT_EQ(s.OpenPart(0, QString(), false), -1);
    EXPECT_EQ(s.GetNodeName(0), QStringLiteral("0"));
}

TEST_F(DatStoreTest, LatinLettersAloneIgnoreCase)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("T.DAT")));
    s.ClosePart(s.OpenPart(0, QStringLiteral("Tables"), true));
    s.ClosePart(s.OpenPart(0, QStringLiteral("Таблицы"), true));
    const int t = s.OpenPart(0, QStringLiteral("TABLES"), false);
    EXPECT_NE(t, -1);
    // The handle keeps the name as the caller wrote it, not as it is stored in the entry.
    EXPECT_EQ(s.GetNodeName(t), QStringLiteral("TABLES"));
    // Cyrillic letters are compared exactly, so the capitalised spelling misses the part and the
    // identical one below finds it.
    EXPECT_EQ(s.OpenPart(0, QStringLiteral("ТАБЛИЦЫ"), false), -1);
    EXPECT_NE(s.OpenPart(0, QStringLiteral("Таблицы"), false), -1);
}

// One entry can carry a part and a collection under the same name. DeletePart clears just the
// part's half of it, so the entry remains, now with hasPart false, and the collection keeps its
// data.
TEST_F(DatStoreTest, DeletingThePartOfANameKeepsItsCollection)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("T.DAT")));
    const int p = s.OpenPart(0, QStringLiteral("N"), true);
    s.CloseCollection(s.OpenCollection(p, QStringLiteral("Deep"), true));
    s.ClosePart(p);
    const int c = s.OpenCollection(0, QStringLiteral("N"), true);
    s.WriteByte(c, 1, 9);
    s.CloseCollection(c);
    EXPECT_TRUE(s.DeletePart(0, QStringLiteral("n")));
    EXPECT_FALSE(s.DeletePart(0, QStringLiteral("missing")));
    QString name;
    TConfigBaseFindRec rec;
    ASSERT_TRUE(s.FindFirst(0, name, rec));
    EXPECT_EQ(name, QStringLiteral("N"));
    EXPECT_FALSE(rec.hasPart);
    EXPECT_TRUE(rec.hasCollection);
    EXPECT_TRUE(rec.isCollection);
    EXPECT_EQ(s.OpenPart(0, QStringLiteral("N"), false), -1);
    const int again = s.OpenCollection(0, QStringLiteral("N"), false);
    quint8 v = 0;
    EXPECT_TRUE(s.ReadByte(again, 1, v));
    EXPECT_EQ(v, 9);
}

// A file as the original program leaves it: a part, a collection and a free block.
DatImage OriginalFile()
{
    // Five blocks of 32 bytes: header, root, the empty part Tables, the collection Opts and a free
    // block. The header gives 4 as the highest block and also as the first free one, then version
    // 7 and kind TF.
    DatImage img(32, 5);
    img.Header(4, 4, 7, "TF");
    // An entry takes 6 bytes and its name, so Tables covers offsets 0 to 11, Opts starts at 12,
    // and the node is 12 + 10 = 22 bytes long. The two numbers after the offset are the blocks of
    // the part and of the collection, with 0 for none.
    img.Node(1, 22).Entry(1, 0, 2, 0, "Tables").Entry(1, 12, 0, 3, "Opts");
    img.Node(2, 0);
    // A property starts with a 2-byte tag, number * 16 + type. The word takes 4 bytes in all, the
    // text 5 with its zero and the byte 3, which makes 12. Positions in the block are 8 higher
    // than offsets in the node.
    img.Node(3, 12)
        .U16(3, 8, 1 * 16 + cptWord).U16(3, 10, 300)
        .U16(3, 12, 2 * 16 + cptStr).Text(3, 14, QByteArray("ab\0", 3))
        .U16(3, 17, 3 * 16 + cptByte).Put(3, 19, {5});
    img.U16(4, 0, 0).I32(4, 4, 0);  // the free block
    return img;
}

TEST_F(DatStoreTest, FileOfTheOriginalProgramOpensAndChangesInPlace)
{
    WriteBytes(File("TFMAN.DAT"), OriginalFile().Bytes());
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("TFMAN.DAT"), false, QStringLiteral("TF")));
        quint8 version = 0;
        QString kind;
        s.GetSign(version, kind);
        EXPECT_EQ(version, 7);
        EXPECT_EQ(kind, QStringLiteral("TF"));
        QString name;
        TConfigBaseFindRec rec;
        ASSERT_TRUE(s.FindFirst(0, name, rec));
        EXPECT_EQ(name, QStringLiteral("Tables"));
        EXPECT_TRUE(rec.hasPart);
        ASSERT_TRUE(s.FindNext(0, name, rec));
        EXPECT_EQ(name, QStringLiteral("Opts"));
        // The cursor is the byte offset of the entry within its part; Tables before it takes 12
        // bytes.
        EXPECT_EQ(rec.cursor, 12);
        EXPECT_FALSE(s.FindNext(0, name, rec));

        const int c = s.OpenCollection(0, QStringLiteral("opts"), false);
        quint16 w = 0;
        ASSERT_TRUE(s.ReadWord(c, 1, w));
        EXPECT_EQ(w, 300);
        QString str;
        ASSERT_TRUE(s.ReadString(c, 2, str));
        EXPECT_EQ(str, QStringLiteral("ab"));
        s.WriteWord(c, 1, 7);  // now a BYTE: the collection shrinks by one byte
        s.CloseCollection(c);
        const int t = s.OpenCollection(s.OpenPart(0, QStringLiteral("Tables"), false),
                                       QStringLiteral("New"), true);
        s.CloseCollection(t);
    }
    const QByteArray file = FileBytes(File("TFMAN.DAT"));
    // The properties behind the shortened one move down by a byte. The comparison covers all 32
    // bytes of the block, so the byte that the node no longer uses matters too.
    DatImage opts(32, 4);
    opts.Node(3, 11)
        .U16(3, 8, 1 * 16 + cptByte).Put(3, 10, {7})
        .U16(3, 11, 2 * 16 + cptStr).Text(3, 13, QByteArray("ab\0", 3))
        .U16(3, 16, 3 * 16 + cptByte).Put(3, 18, {5});
    EXPECT_EQ(BlockOf(file, 32, 3).toHex(), opts.Block(3).toHex());
    // The new collection took the free block, and "Tables" now lists it.
    EXPECT_EQ(HeaderField(file, 6), 4);
    EXPECT_EQ(HeaderField(file, 8), 0);
    DatImage tables(32, 5);
    // A three-letter name makes an entry of 9 bytes, which fits the block that Tables already has.
    // Only the collection itself needs a new block, which is why the highest block stays at 4.
    tables.Node(2, 9).Entry(2, 0, 0, 4, "New");
    EXPECT_EQ(BlockOf(file, 32, 2).toHex(), tables.Block(2).toHex());
    EXPECT_EQ(BlockOf(file, 32, 4).left(8).toHex(), QByteArray("0000000000000000"));
    // Version and kind occupy bytes 10 to 12, and changes to the contents must leave them alone.
    EXPECT_EQ(file.mid(10, 3), QByteArray("\x07TF", 3));
}

TEST_F(DatStoreTest, ReadsConvertBetweenTypes)
{
    TConfigBase s;
    const int h = NewWithCollection(s);
    s.WriteString(h, 1, QStringLiteral("12"));
    s.WriteString(h, 2, QStringLiteral("12a"));
    s.WriteString(h, 3, QStringLiteral("  -12.7"));
    s.WriteLong(h, 4, 0xFFFFFFFFu);
    s.WriteFloat(h, 5, -3.9);
    s.WriteBool(h, 6, true);
    s.WriteFloat(h, 7, 0.1);
    s.WriteFloat(h, 8, 1e20);
    s.WriteFloat(h, 9, 1.5e-7);
    s.WriteFloat(h, 10, 123456.25);
    const QByteArray bin("\x01\x02\x03", 3);
    s.WriteBinary(h, 11, 3, bin.constData());
    s.WriteFloat(h, 12, 12345678901234567890.0);

    qint32 l = 0;
    EXPECT_TRUE(s.ReadLong(h, 1, l));
    EXPECT_EQ(l, 12);
    // Text has to be a number up to its end, so 12a is refused as a whole, while leading blanks
    // are accepted. Fractions are cut toward zero: -12.7 gives -12 and, further down, the float
    // -3.9 gives -3.
    EXPECT_FALSE(s.ReadLong(h, 2, l));
    EXPECT_TRUE(s.ReadLong(h, 3, l));
    EXPECT_EQ(l, -12);
    // The same four bytes give -1 as a long but 4294967295 as a float, because ReadFloat takes the
    // DWORD as unsigned.
    EXPECT_TRUE(s.ReadLong(h, 4, l));
    EXPECT_EQ(l, -1);
    double d = 0;
    EXPECT_TRUE(s.ReadFloat(h, 4, d));
    EXPECT_EQ(d, 4294967295.0);
    EXPECT_TRUE(s.ReadLong(h, 5, l));
    EXPECT_EQ(l, -3);
    EXPECT_FALSE(s.ReadLong(h, 11, l));
    EXPECT_FALSE(s.ReadFloat(h, 11, d));
    EXPECT_FALSE(s.ReadLong(h, 99, l));
    bool b = false;
    EXPECT_TRUE(s.ReadBool(h, 6, b));
    EXPECT_TRUE(b);

    struct Text {
        int number;
        const char* text;
    };
    // Floats become text with at most 15 significant digits, so 12345678901234567890 turns into
    // 1.23456789012346E19, and the exponent has neither a plus sign nor padding. The DWORD is
    // written as signed, hence -1, and a true value as 1.
    for (const Text t : {Text{4, "-1"}, Text{6, "1"}, Text{7, "0.1"}, Text{8, "1E20"},
                         Text{9, "1.5E-7"}, Text{10, "123456.25"}, Text{5, "-3.9"},
                         Text{12, "1.23456789012346E19"}}) {
        QString v;
        EXPECT_TRUE(s.ReadString(h, t.number, v)) << t.number;
        EXPECT_EQ(v, QString::fromLatin1(t.text)) << t.number;
    }
    QString v;
    EXPECT_FALSE(s.ReadString(h, 11, v));
    QByteArray raw;
    // ReadStr hands out the stored bytes of a text and refuses a number, where ReadString would
    // convert it.
    EXPECT_FALSE(s.ReadStr(h, 4, raw));
    EXPECT_TRUE(s.ReadStr(h, 1, raw));
    EXPECT_EQ(raw, QByteArray("12"));
    // A size smaller than the value returns just its first bytes, here 2 of 3.
    EXPECT_TRUE(s.ReadBinary(h, 11, 2, raw));
    EXPECT_EQ(raw, bin.left(2));
    EXPECT_TRUE(s.ReadBinary(h, 4, -1, raw));  // any type gives its bytes
    EXPECT_EQ(raw, QByteArray("\xff\xff\xff\xff", 4));
    EXPECT_EQ(s.GetPropertySize(h, 11), 3);
    EXPECT_EQ(s.GetPropertySize(h, 99), -1);
}

TEST_F(DatStoreTest, PathsOpenTheLastNodeOnly)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("T.DAT")));
    // Missing steps on the way are created as parts; the last argument makes the final node, C, a
    // collection.
    const int c = s.OpenPath(0, QStringLiteral("A\\B\\C"), true, true);
    ASSERT_NE(c, -1);
    EXPECT_EQ(s.GetNodeName(c), QStringLiteral("C"));
    // Only the root and C stay open.
    int open = 0;
    for (int i = 0; i < TConfigBaseFile::kMaxNodes; ++i)
        open += static_cast<CB_OBJECT*>(s.GetNodeBuffer(i))->IsOpen() ? 1 : 0;
    EXPECT_EQ(open, 2);
    s.WriteByte(c, 1, 1);
    s.CloseCollection(c);
    // Backslashes at either end of a path are ignored. An empty path opens nothing and gives back
    // the root it started from, and a start of -1, used further down, also leads to the root.
    const int a = s.OpenPath(0, QStringLiteral("\\A\\"), false, false);
    EXPECT_EQ(s.GetNodeName(a), QStringLiteral("A"));
    s.ClosePart(a);
    EXPECT_EQ(s.OpenPath(0, QString(), false, false), 0);
    EXPECT_EQ(s.OpenPath(0, QStringLiteral("A\\X\\C"), false, true), -1);
    const int again = s.OpenPath(-1, QStringLiteral("a\\b\\c"), false, true);
    quint8 v = 0;
    EXPECT_TRUE(s.ReadByte(again, 1, v));
    // An index past the handle table gives null, so a caller has to stay below kMaxNodes, as the
    // loop above does, before using the result.
    EXPECT_EQ(s.GetNodeBuffer(30), nullptr);
}

TEST_F(DatStoreTest, ClearPartEmptiesMixedEntries)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("T.DAT")));
    const int p = s.OpenPart(0, QStringLiteral("P"), true);
    // Parts and collections alternate, and the parts have a child of their own, so ClearPart has
    // to deal with both kinds in one list and also free what lies a level below.
    for (const char* n : {"a", "b", "c", "d"}) {
        const QString name = QString::fromLatin1(n);
        // OpenPath leaves just its last node open, so closing x is enough and a needs no call of
        // its own.
        if (*n == 'a' || *n == 'c') s.ClosePart(s.OpenPath(p, name + QStringLiteral("\\x"), true, false));
        else s.CloseCollection(s.OpenCollection(p, name, true));
    }
    s.CloseCollection(s.OpenCollection(p, QStringLiteral("a"), true));  // a carries both
    s.ClearPart(p);
    QString name;
    TConfigBaseFindRec rec;
    EXPECT_FALSE(s.FindFirst(p, name, rec));
    s.ClosePart(p);
    s.Close();
    // Every block of the cleared subtree went back to the free list.
    const QByteArray file = FileBytes(File("T.DAT"));
    EXPECT_NE(HeaderField(file, 8), 0);
}

TEST_F(DatStoreTest, AssignCopiesContentsAndSignature)
{
    TConfigBase src;
    ASSERT_TRUE(src.Create(QStringLiteral("SRC.DAT")));
    src.SetSign(3, QStringLiteral("QR"));
    const int c = src.OpenPath(0, QStringLiteral("Q\\Cols"), true, true);
    src.WriteWord(c, 1, 300);
    src.WriteInteger(c, 2, 5);
    src.WriteString(c, 3, QStringLiteral("текст"));
    // The value begins with a zero byte, so it survives the copy only if its stored length is used
    // and not a terminator.
    src.WriteBinary(c, 4, 2, "\0\1");
    src.WriteFloat(c, 5, 2.5);
    src.WriteBool(c, 6, false);
    src.CloseCollection(c);

    TConfigBase dst;
    ASSERT_TRUE(dst.Create(QStringLiteral("DST.DAT")));
    dst.CloseCollection(dst.OpenCollection(0, QStringLiteral("Old"), true));
    // Assign replaces the whole contents, so Old disappears, and the version and kind are taken
    // from the source as well.
    dst.Assign(src);
    EXPECT_EQ(dst.OpenCollection(0, QStringLiteral("Old"), false), -1);
    quint8 version = 0;
    QString kind;
    dst.GetSign(version, kind);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(kind, QStringLiteral("QR"));
    const int d = dst.OpenPath(0, QStringLiteral("Q\\Cols"), false, true);
    TConfigBasePropRec rec;
    QList<int> types;
    for (bool more = dst.FirstProperty(d, rec); more; more = dst.NextProperty(d, rec))
        types << rec.type;
    // Properties arrive in their original order and with their stored types; the 5 written through
    // WriteInteger was stored as a byte and stays one.
    EXPECT_EQ(types, (QList<int>{cptWord, cptByte, cptStr, cptBinary, cptDouble, cptBool}));
    QByteArray bin;
    ASSERT_TRUE(dst.ReadBinary(d, 4, -1, bin));
    EXPECT_EQ(bin, QByteArray("\0\1", 2));
}

TEST_F(DatStoreTest, MissingFileByUserKindAndName)
{
    const QString path = File("X.DAT");
    {
        TConfigBase s;
        // With asking off, a missing file is a quiet failure: Open returns false and no prompt is
        // scripted.
        EXPECT_FALSE(s.Open(QStringLiteral("X.DAT"), false, QStringLiteral("TF")));
    }
    {
        ScriptedPrompts prompts;
        // With asking on, this user gets an error message that describes the contents expected for
        // kind TF, and no file is created.
        prompts.Answer(mrOk, QStringLiteral("Не могу открыть файл с описаниями табличных форм:\n") + path);
        TConfigBase s;
        EXPECT_FALSE(s.Open(QStringLiteral("X.DAT"), true, QStringLiteral("TF")));
        EXPECT_EQ(prompts.shown().at(0).kind, TMsgKind::Error);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    {
        TConfigBase s;
        // For the same user, config.dat of kind CO is created without any prompt and stamped with
        // its kind.
        EXPECT_TRUE(s.Open(QStringLiteral("config.dat"), true, QStringLiteral("CO")));
        quint8 version = 1;
        QString kind;
        s.GetSign(version, kind);
        EXPECT_EQ(kind, QStringLiteral("CO"));
    }
    EXPECT_TRUE(QFileInfo::exists(File("config.dat")));
    // An administrator is asked whether to create the file: No leaves the disk unchanged, and Yes
    // makes an empty store. The provider outlives the stores, so it has to be reset before the
    // test ends.
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrNo, QStringLiteral("\n\nСоздать пустой файл с описаниями?"));
        TConfigBase s;
        // The kind ZZ has no description of its own, so the question speaks of descriptions in
        // general and goes straight on to the path.
        EXPECT_FALSE(s.Open(QStringLiteral("X.DAT"), true, QStringLiteral("ZZ")));
        EXPECT_EQ(prompts.shown().at(0).text,
                  QStringLiteral("Не могу открыть файл с описаниями ") + path +
                      QStringLiteral("\n\nСоздать пустой файл с описаниями?"));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, QStringLiteral("Создать пустой файл"));
        TConfigBase s;
        EXPECT_TRUE(s.Open(QStringLiteral("X.DAT"), true, QStringLiteral("RE")));
        s.CloseCollection(s.OpenCollection(0, QStringLiteral("R"), true));
    }
    SetCurrentUserKindProvider(nullptr);
    TConfigBase s;
    ASSERT_TRUE(s.Open(QStringLiteral("X.DAT"), false, QStringLiteral("RE")));
    EXPECT_NE(s.OpenCollection(0, QStringLiteral("R"), false), -1);
}

TEST_F(DatStoreTest, StoredKindMustMatch)
{
    {
        TConfigBase s;
        ASSERT_TRUE(s.Create(QStringLiteral("K.DAT")));
        s.SetSign(1, QStringLiteral("TF"));
        // The same object moves on to a second file. BLANK.DAT gets no kind, which the last check
        // of this test relies on.
        ASSERT_TRUE(s.Create(QStringLiteral("BLANK.DAT")));
    }
    const QString path = File("K.DAT");
    struct Case {
        const char* kind;
        bool ask;
        const char* text;
    };
    // The wording depends on the kind requested, with a general text for ZZ. The flag is the ask
    // argument of Open. RE needs it to get a message here; with asking off, the same mismatch is
    // thrown as an Exception with a different second sentence, as checked below.
    for (const Case c : {Case{"TB", false, "описания таблиц"},
                         Case{"ZZ", false, "описания нужного формата"},
                         Case{"SC", false, "описания экранных форм.\nМастер экранных форм отключен"},
                         Case{"EM", false,
                              "описание массива общих мест.\nДоступ к массиву общих мест закрыт"},
                         Case{"RE", true, "описания отчетов.\nЗапись шаблонов в файл невозможна"}}) {
        ScriptedPrompts prompts;
        const QString expected = QStringLiteral("Не могу открыть файл ") + path +
                                 QStringLiteral("\n\nФайл не содержит ") + QString::fromUtf8(c.text);
        prompts.Answer(mrOk, expected);
        TConfigBase s;
        EXPECT_FALSE(s.Open(QStringLiteral("K.DAT"), c.ask, QString::fromLatin1(c.kind))) << c.kind;
        ASSERT_EQ(prompts.Texts().size(), 1);
        EXPECT_EQ(prompts.Texts()[0], expected);
    }
    TConfigBase s;
    try {
        s.Open(QStringLiteral("K.DAT"), false, QStringLiteral("RE"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Файл не содержит описания отчетов.\nШаблоны из файла не загружены"));
    }
    EXPECT_TRUE(s.Open(QStringLiteral("K.DAT"), false, QStringLiteral("TF")));
    // An empty stored kind does not count as a mismatch, so the unstamped file opens although TB
    // is requested.
    EXPECT_TRUE(s.Open(QStringLiteral("BLANK.DAT"), false, QStringLiteral("TB")));
}

TEST_F(DatStoreTest, DamagedFilesAreRefusedAndLeftAsTheyWere)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        // Selects the refusal to expect. A bad header makes Open show a message with the path and
        // return false; a sound header with a bad root makes it show kDatError and throw EAbort.
        bool damagedHeader;
    };
    const QByteArray good = OriginalFile().Bytes();
    // Applies a change to a fresh copy of the intact image, so the cases do not affect one
    // another.
    auto with = [&](auto change) {
        DatImage img = OriginalFile();
        change(img);
        return img.Bytes();
    };
    // 0x8000 is negative as a signed 16-bit number. A cut at 40 bytes leaves just the first 8
    // bytes of the root block. The looping root claims 60 bytes, more than one block carries, and
    // links to itself. The overrunning entry claims a name of 200 bytes in a node of 22. In the
    // last case the header gives 0 as the highest block, below the root's own number 1.
    const std::vector<Case> cases = {
        {"short header", good.left(9), true},
        {"wrong magic", QByteArray("XX") + good.mid(2), true},
        {"old version", with([](DatImage& i) { i.U16(0, 2, 1); }), true},
        {"block size 16", with([](DatImage& i) { i.U16(0, 4, 16); }), true},
        {"negative block size", with([](DatImage& i) { i.U16(0, 4, 0x8000); }), true},
        {"root cut off", good.left(40), false},
        {"root chain loops", with([](DatImage& i) { i.Node(1, 60, 1); }), false},
        {"entries overrun", with([](DatImage& i) { i.U16(1, 8 + 4, 200); }), false},
        {"huge length", with([](DatImage& i) { i.I32(1, 4, 0x7FFFFFF0); }), false},
        {"root beyond highest", with([](DatImage& i) { i.U16(0, 6, 0); }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(File("D.DAT"), c.bytes);
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, c.damagedHeader ? QStringLiteral("Файл разрушен или имеет старую версию.")
                                             : kDatError);
        TConfigBase s;
        if (c.damagedHeader) {
            EXPECT_FALSE(s.Open(QStringLiteral("D.DAT"), true, {}));
            EXPECT_EQ(prompts.Texts().value(0),
                      QStringLiteral("Не могу открыть файл \n") + File("D.DAT") +
                          QStringLiteral("\n\nФайл разрушен или имеет старую версию."));
        } else {
            EXPECT_THROW(s.Open(QStringLiteral("D.DAT"), true, {}), EAbort);
        }
        s.Close();
        // The comparison follows Close, so neither the failed opening nor the closing may have
        // written to the file.
        EXPECT_EQ(FileBytes(File("D.DAT")), c.bytes);
    }
}

TEST_F(DatStoreTest, DamageFoundLaterAbortsTheAction)
{
    struct Case {
        const char* what;
        void (*change)(DatImage&);
        bool write;  // the damage shows only when a block is taken from the free list
    };
    // The root is intact in these cases, so Open succeeds. A length of 40 needs a second block,
    // but the link is 0. A length of 7 holds the 4-byte word, the 2-byte tag of the text and one
    // letter, with no zero. Block 4 linking to itself would be handed out twice, and a list head
    // of 9 lies past the highest block, 4.
    const Case cases[] = {
        {"collection chain cut", [](DatImage& i) { i.Node(3, 40, 0); }, false},
        {"property type 9", [](DatImage& i) { i.U16(3, 8, 1 * 16 + 9); }, false},
        {"text without its zero", [](DatImage& i) { i.Node(3, 7); }, false},
        {"free list loops", [](DatImage& i) { i.U16(4, 0, 4); }, true},
        {"free block not cleared", [](DatImage& i) { i.I32(4, 4, 1); }, true},
        {"free list beyond highest", [](DatImage& i) { i.U16(0, 8, 9); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DatImage img = OriginalFile();
        c.change(img);
        WriteBytes(File("D.DAT"), img.Bytes());
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, kDatError);
        {
            TConfigBase s;
            ASSERT_TRUE(s.Open(QStringLiteral("D.DAT"), false, {}));
            EXPECT_THROW(
                {
                    if (c.write) {
                        // The entry for New brings the root to 22 + 9 = 31 bytes, more than the 24
                        // of a single block, so the root needs a further block besides the one for
                        // the collection.
                        const int h = s.OpenCollection(0, QStringLiteral("New"), true);
                        s.CloseCollection(h);
                    } else {
                        const int h = s.OpenCollection(0, QStringLiteral("Opts"), false);
                        qint32 v = 0;
                        // Property 3 is the last one, so the search for it has to pass the damaged
                        // properties in front of it.
                        s.ReadLong(h, 3, v);
                    }
                },
                EAbort);
        }
        // The store has been destroyed by now, so anything saved on the way out after the failure
        // would show here.
        EXPECT_EQ(FileBytes(File("D.DAT")), img.Bytes());
    }
}

TEST_F(DatStoreTest, OneNodeOpenedTwiceIsOneRecord)
{
    TConfigBase s;
    const int a = NewWithCollection(s);
    // The name differs only in case, so the two handles share one node. A value written through
    // either is visible through the other, and closing one leaves the other usable.
    const int b = s.OpenCollection(0, QStringLiteral("c"), false);
    ASSERT_NE(a, b);
    s.WriteByte(a, 1, 1);
    s.WriteByte(b, 2, 2);
    quint8 v = 0;
    EXPECT_TRUE(s.ReadByte(b, 1, v));
    s.CloseCollection(a);
    s.WriteByte(b, 3, 3);
    s.CloseCollection(b);
    s.Close();
    ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
    const int c = s.OpenCollection(0, QStringLiteral("C"), false);
    // All three values must be there: closing one handle may not save an older state over what was
    // written through the other.
    for (int n : {1, 2, 3}) EXPECT_TRUE(s.ReadByte(c, n, v)) << n;
}

TEST_F(DatStoreTest, HandlesOfADeletedNodeFailAndWriteNothing)
{
    ScriptedPrompts prompts;
    // One answer for each of the two refused calls below.
    prompts.Answer(mrOk, kDatError).Answer(mrOk, kDatError);
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("T.DAT")));
    const int p = s.OpenPart(0, QStringLiteral("P"), true);
    const int old = s.OpenCollection(p, QStringLiteral("C"), true);
    s.WriteString(old, 1, QStringLiteral("old"));
    EXPECT_TRUE(s.DeletePart(0, QStringLiteral("P")));
    // Deleting P takes C with it, so both handles are stale although they have not been closed.
    // Writing through one and creating a collection under the other must fail before anything is
    // changed.
    EXPECT_THROW(s.WriteByte(old, 2, 2), EAbort);
    EXPECT_THROW(s.OpenCollection(p, QStringLiteral("X"), true), EAbort);
    // The freed blocks go to a new node; closing the stale handles must not overwrite it.
    const int fresh = s.OpenCollection(0, QStringLiteral("Fresh"), true);
    s.WriteString(fresh, 1, QStringLiteral("fresh"));
    s.CloseCollection(fresh);
    s.CloseCollection(old);
    s.ClosePart(p);
    s.Close();
    ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
    const int f = s.OpenCollection(0, QStringLiteral("Fresh"), false);
    QString v;
    ASSERT_TRUE(s.ReadString(f, 1, v));
    EXPECT_EQ(v, QStringLiteral("fresh"));
    EXPECT_EQ(s.OpenPart(0, QStringLiteral("P"), false), -1);
}

// Whether another program could take the file for writing now.
bool OtherProgramCanWrite(const QString& path)
{
    // A real second process is needed, because stores inside this process are allowed to share the
    // file.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child opens the file anew because this kind of lock belongs to the open file
        // description, not to the process. A descriptor inherited from the parent would share the
        // parent's lock and so could not conflict with it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        // Zeroed fields make the lock start at the beginning and, with length 0, reach to the end
        // of the file; F_OFD_SETLK also requires l_pid to be 0.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        ::_exit(fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child returns 0 only when it got both the descriptor and the lock, and a child that
    // ended abnormally counts as a refusal. It leaves through _exit, which skips the exit handlers
    // of the test program, and its lock ends with it.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(DatStoreTest, StoresOfTheProgramShareTheFileAndOtherProgramsStayOut)
{
    {
        TConfigBase s;
        ASSERT_TRUE(s.Create(QStringLiteral("L.DAT")));
    }
    TConfigBase reader;
    ASSERT_TRUE(reader.Open(QStringLiteral("L.DAT"), false, {}));
    EXPECT_EQ(reader.OpenCollection(0, QStringLiteral("B"), false), -1);
    EXPECT_FALSE(OtherProgramCanWrite(File("L.DAT")));  // a reader keeps writers out
    {
        // A write through another store while the reader holds the file open.
        TConfigBase writer;
        ASSERT_TRUE(writer.Open(QStringLiteral("L.DAT"), false, {}));
        // Creating B starts a change that is still under way throughout the nested block below,
        // until the writer closes its node.
        const int h = writer.OpenCollection(0, QStringLiteral("B"), true);
        writer.WriteString(h, 1, QStringLiteral("из второго"));
        {
            // While it writes, a third store of the program is refused, and says why.
            ScriptedPrompts prompts;
            prompts.Answer(mrOk, QStringLiteral("изменяется в другом окне программы"));
            // The same refusal takes two forms: a change through a store that is already open
            // throws EAbort, while Create returns false.
            EXPECT_THROW(reader.OpenCollection(0, QStringLiteral("R"), true), EAbort);
            TConfigBase third;
            prompts.Answer(mrOk, QStringLiteral("изменяется в другом окне программы"));
            EXPECT_FALSE(third.Create(QStringLiteral("L.DAT")));
            EXPECT_TRUE(prompts.AllAnswered());
        }
        EXPECT_FALSE(OtherProgramCanWrite(File("L.DAT")));
        writer.CloseCollection(h);
    }
    // The reader sees the save and may write in turn.
    const int b = reader.OpenCollection(0, QStringLiteral("B"), false);
    // The reader was opened before B existed and has already looked for it in vain. Finding it
    // now, without reopening, shows that it does not go on using an outdated root.
    ASSERT_NE(b, -1);
    QString value;
    EXPECT_TRUE(reader.ReadString(b, 1, value));
    EXPECT_EQ(value, QStringLiteral("из второго"));
    reader.CloseCollection(b);
    reader.CloseCollection(reader.OpenCollection(0, QStringLiteral("R"), true));
    reader.Close();
    // The writer is gone and the reader closed, so no store of this program holds the file any
    // more.
    EXPECT_TRUE(OtherProgramCanWrite(File("L.DAT")));
    TConfigBase check;
    ASSERT_TRUE(check.Open(QStringLiteral("L.DAT"), false, {}));
    EXPECT_NE(check.OpenCollection(0, QStringLiteral("R"), false), -1);
    EXPECT_NE(check.OpenCollection(0, QStringLiteral("B"), false), -1);
}

TEST_F(DatStoreTest, AWritePastTheBlockLimitIsRefusedBeforeAnythingChanges)
{
    // Blocks of 32 bytes: 65535 of them; two values of 30000 blocks each leave too few for a
    // third of 10000.
    const QByteArray big(900000, 'b');
    {
        TConfigBase s;
        const int c = NewWithCollection(s);
        // With the 6 bytes in front of the value the node has 900006 bytes: 24 in the first block
        // and the rest in 30000 more, 30001 in all. One node may have at most 32767 blocks, so
        // filling the file takes more than one.
        s.WriteBinary(c, 1, static_cast<qint32>(big.size()), big.constData());
        s.CloseCollection(c);
        const int d = s.OpenCollection(0, QStringLiteral("D"), true);
        s.WriteBinary(d, 1, static_cast<qint32>(big.size()), big.constData());
        s.CloseCollection(d);
    }
    TConfigBase s;
    ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
    const int e = s.OpenCollection(0, QStringLiteral("E"), true);
    s.WriteByte(e, 1, 7);
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("описания не помещаются в файл"));
        // With the 3 bytes of property 1 and 6 in front of the value, E would grow to 300009 bytes
        // or 10001 blocks. The two large nodes take 60002 of the 65535, which leaves at most 5533.
        const QByteArray more(300000, 'm');
        EXPECT_THROW(s.WriteBinary(e, 2, static_cast<qint32>(more.size()), more.constData()), EAbort);
    }
    // The refused write leaves the handle usable and the node as it was, so closing still saves E
    // with its first property.
    s.CloseCollection(e);
    s.Close();
    ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
    const int back = s.OpenCollection(0, QStringLiteral("E"), false);
    ASSERT_NE(back, -1);
    quint8 kept = 0;
    EXPECT_TRUE(s.ReadByte(back, 1, kept));
    EXPECT_EQ(kept, 7);
    EXPECT_EQ(s.GetPropertySize(back, 2), -1);
    EXPECT_EQ(s.GetPropertySize(s.OpenCollection(0, QStringLiteral("D"), false), 1), big.size());
}

TEST_F(DatStoreTest, OutOfRangeWritesChangeNothing)
{
    TConfigBase s;
    const int h = NewWithCollection(s);
    s.WriteByte(h, 1, 1);
    s.CloseCollection(h);
    s.Close();
    const QByteArray before = FileBytes(File("T.DAT"));
    ScriptedPrompts prompts;
    const QString full = QStringLiteral("не помещаются в файл");
    // The answers follow the order of the refused calls: two bad numbers, a negative size, too
    // much data and an overlong name. Just the fourth is reported as a lack of room.
    prompts.Answer(mrOk, kDatError).Answer(mrOk, kDatError).Answer(mrOk, kDatError).Answer(mrOk, full).Answer(mrOk, kDatError);
    ASSERT_TRUE(s.Open(QStringLiteral("T.DAT"), false, {}));
    const int c = s.OpenCollection(0, QStringLiteral("C"), false);
    // Number and type share 16 bits as number * 16 + type, so 4095 is the highest number that
    // fits; 4096 * 16 is already 65536.
    EXPECT_THROW(s.WriteByte(c, 4096, 1), EAbort);
    EXPECT_THROW(s.WriteByte(c, -1, 1), EAbort);
    EXPECT_THROW(s.WriteBinary(c, 2, -5, "x"), EAbort);
    // One node holds at most 32767 blocks: 24 + 32766 * 30 bytes with blocks of 32.
    const QByteArray huge(24 + 32766 * 30, 'h');
    // The value alone would fill the largest possible node, so the 6 bytes in front of it and the
    // 3 of property 1 push it over the limit.
    EXPECT_THROW(s.WriteBinary(c, 2, static_cast<qint32>(huge.size()), huge.constData()), EAbort);
    // A name of 256 letters is an error when the part would have to be created, but a plain search
    // merely reports it as not found.
    EXPECT_THROW(s.OpenPart(0, QString(256, u'n'), true), EAbort);
    EXPECT_EQ(s.OpenPart(0, QString(256, u'n'), false), -1);
    EXPECT_EQ(s.GetPropertySize(c, 2), -1);
    s.CloseCollection(c);
    s.Close();
    // Opening, five refused writes and closing must leave the file identical to the last byte.
    EXPECT_EQ(FileBytes(File("T.DAT")), before);
}

TEST_F(DatStoreTest, FacadeNeedsAStore)
{
    TConfigBase s;
    try {
        // With no store behind the facade, the call throws an Exception that carries the
        // explanation itself; no prompt is involved.
        s.OpenPart(0, QStringLiteral("A"), true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Перед началом работы с метаданными необходимо создать "
                                              "новое или открыть существующее хранилище метаданных"));
    }
    EXPECT_THROW(s.ClearPart(0), Exception);
    // Without the database store built in, a database name is refused.
    RegisterConfigBaseDBFactory({});
    // A database name is refused whether it is passed directly or reached through a registered
    // file name, as in the second call. After the failures the facade holds no store, so Impl is
    // null.
    EXPECT_THROW(s.Open(QStringLiteral("~TRAMIN:MAIN\\TFMAN.DAT"), false, {}), EConfigBaseDB);
    RegisterDatPath(QStringLiteral("TFMAN.DAT"), QStringLiteral("~TRAMIN:MAIN\\TFMAN.DAT"));
    EXPECT_THROW(s.Open(QStringLiteral("TFMAN.DAT"), false, {}), EConfigBaseDB);
    EXPECT_EQ(s.Impl(), nullptr);
    // Built in again (the contract suite opens database names through the facade).
    RegisterConfigBaseDBFactory([] { return std::make_unique<TConfigBaseDB>(); });
    ASSERT_TRUE(s.Create(QStringLiteral("R.DAT")));
    EXPECT_FALSE(s.Reserved(0, {}, false, 0));
}

}  // namespace

namespace {

TEST_F(DatStoreTest, CreatedStoreCarriesTheMinorVersionAndMessagesTheTitle)
{
    // The result is major * 256 + minor, so 3.14 gives 782. The minor part must fit a byte, hence
    // 0 for 10.256. Blanks around the numbers and a tail that starts with a dash are accepted, but
    // a letter right after the digits makes the whole text invalid.
    const struct {
        const char* text;
        int version;
    } cases[] = {{"3.14", 3 * 256 + 14}, {"11.85-1 (31.01.2008)", 11 * 256 + 85}, {" 10 . 85 ", 2645},
                 {"beta", 0}, {"10.", 0}, {"10.256", 0}, {"10.85b", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseProgramVersion(QString::fromUtf8(c.text)), c.version) << c.text;
    // The version text is shared by the whole program, so it is kept here and put back once the
    // store has been created.
    const QString oldVersion = ProgramVersionText();
    SetProgramVersionText(QStringLiteral("11.85-1 (31.01.2008)"));
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("CONFIG.DAT"), true, QStringLiteral("CO")));
    }
    SetProgramVersionText(oldVersion);
    // Byte 10 has room for the minor version only, 85 or 0x55. The literal is split in two because
    // C is a hex digit and would otherwise be read as part of the \x escape.
    EXPECT_EQ(FileBytes(File("CONFIG.DAT")).mid(10, 3), QByteArray("\x55" "CO"));

    WriteBytes(File("BAD.DAT"), "garbage");
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Файл разрушен"));
    TConfigBase s;
    EXPECT_FALSE(s.Open(QStringLiteral("BAD.DAT"), false, {}));
    EXPECT_EQ(prompts.Captions(), QStringList{ApplicationTitle()});
    EXPECT_FALSE(ApplicationTitle().isEmpty());
}

}  // namespace

namespace {

// A folder whose files the program may read but not write: a file system mounted read-only
// when the tests run as root (who may write any file), else files without write permission.
class ReadOnlyFolder {
public:
    // The file system is set up on the folder during construction, so the order of use is:
    // construct, check Usable, fill the folder, then call Protect.
    explicit ReadOnlyFolder(const QString& path) : path_(path), fs_(path, "1m") {}
    // False only for root without a mounted file system, since taking away write permission would
    // not stop root.
    bool Usable() const { return fs_.Mounted() || ::geteuid() != 0; }
    bool Protect()
    {
        if (fs_.Mounted()) return fs_.MakeReadOnly();
        // Only files already in the folder lose their write permission, so the store must exist
        // before this runs.
        for (const QString& f : QDir(path_).entryList(QDir::Files))
            QFile::setPermissions(QDir(path_).filePath(f), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        return true;
    }

private:
    QString path_;
    TinyFileSystem fs_;
};

TEST_F(DatStoreTest, AStoreWithoutWriteRightsIsReadAndRefusesWritesSayingWhy)
{
    ReadOnlyFolder folder(File("RO"));
    if (!folder.Usable()) GTEST_SKIP() << "no file system can be mounted here";
    // Bare names resolve against the start directory, so moving it sends CONFIG.DAT into the
    // protected folder. It is set back at the end.
    SetStartDirectory(File("RO"));
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("CONFIG.DAT"), true, QStringLiteral("CO")));
        const int c = s.OpenCollection(0, QStringLiteral("C"), true);
        s.WriteString(c, 1, QStringLiteral("только чтение"));
        s.CloseCollection(c);
    }
    ASSERT_TRUE(folder.Protect());
    const QByteArray before = FileBytes(File("RO/CONFIG.DAT"));
    ScriptedPrompts prompts;
    TConfigBase s;
    // No answer is scripted at this point: opening and reading must work without a message, and
    // the missing write right is reported only when a write is tried.
    ASSERT_TRUE(s.Open(QStringLiteral("CONFIG.DAT"), true, QStringLiteral("CO")));
    const int c = s.OpenCollection(0, QStringLiteral("C"), false);
    QString value;
    EXPECT_TRUE(s.ReadString(c, 1, value));
    EXPECT_EQ(value, QStringLiteral("только чтение"));
    prompts.Answer(mrOk, QStringLiteral("доступен только для чтения"));
    EXPECT_THROW(s.WriteString(c, 1, QStringLiteral("другое")), EAbort);
    s.CloseCollection(c);
    s.Close();
    // Nor can it be replaced by a new empty store.
    prompts.Answer(mrOk, QStringLiteral("доступен только для чтения"));
    // Create gives the same reason as the refused write but returns false instead of throwing.
    EXPECT_FALSE(s.Create(QStringLiteral("CONFIG.DAT")));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(FileBytes(File("RO/CONFIG.DAT")), before);
    SetStartDirectory(dir.Path());
}

}  // namespace
