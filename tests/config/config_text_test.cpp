// The text form of a store: the exact lines written, what reading accepts and refuses,
// and that a round trip keeps every value.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "platform/base/cp1251.h"
#include "store_fixture.h"
#include "support/scripted_prompts.h"

#include <QFileInfo>

#include <cstring>

namespace {

// Checks the text form by exporting and importing small DAT stores and comparing bytes and values.
// Fill builds a store of values that are hard to write as text, and kExpected is that store's
// export line by line, so the two must change together. Crlf brings expected text into the bytes
// an export writes. The remaining tests import hand-written text: loose forms are taken, while cut
// or wrong ones show kDatError, throw EAbort and leave the store unchanged.
const QString kDatError = QStringLiteral("Ошибка при открытии или обработке DAT-файла");

// The literals must hold bare line feeds; a "\r\n" in them would come out as "\r\r\n".
QByteArray Crlf(const char* text)
{
    QByteArray b = ToCp1251(QString::fromUtf8(text));
    b.replace("\n", "\r\n");
    return b;
}

class ConfigTextTest : public StoreTest {
protected:
    void Fill(TConfigBase& s)
    {
        ASSERT_TRUE(s.Create(QStringLiteral("S.DAT")));
        const int c = s.OpenPath(0, QStringLiteral("Таблицы\\Поля"), true, true);
        // Number 17 is written first and also stands first in kExpected: the export follows the
        // order of writing, not the numbers.
        s.WriteWord(c, 17, 65535);
        s.WriteInteger(c, 2, -1);
        s.WriteFloat(c, 3, 2.5);
        // Needs seven decimals, while 2.5 is filled up to six as 2.500000: the export adds digits
        // where six would lose the value.
        s.WriteFloat(c, 4, 0.1234567);
        // Mixes characters with a short escape, such as tab and quotes, with 7 and 127, which
        // become \x07 and \x7F. The letter я goes out as it is.
        s.WriteString(c, 5, QStringLiteral("\t\nя\x07\"'\\") + QChar(127));
        // One byte more than the 25 that fit a line, so the last, 25 * 10 = 250, stands alone as
        // 'FA'.
        QByteArray bin(26, '\0');
        for (int i = 0; i < 26; ++i) bin[i] = static_cast<char>(i * 10);
        s.WriteBinary(c, 6, 26, bin.constData());
        // An empty binary still gets its BEGIN and END, so that the property is not lost.
        s.WriteBinary(c, 7, 0, "");
        s.WriteByte(c, 8, 200);
        s.WriteBool(c, 9, true);
        s.WriteBool(c, 10, false);
        s.CloseCollection(c);
        // Made before the part of the same name, yet exported after it: at one level the parts
        // come first.
        const int q = s.OpenCollection(0, QStringLiteral("a\"b"), true);
        s.WriteFloat(q, 1, 1e300);
        s.WriteFloat(q, 2, -0.0);
        s.CloseCollection(q);
        s.ClosePart(s.OpenPart(0, QStringLiteral("a\"b"), true));
    }
};

const char* const kExpected =
    "PART=\"Таблицы\"\n"
    "COLLECT=\"Поля\"\n"
    "17, WORD=65535\n"
    "2, DWORD=-1\n"
    "3, DOUBLE=2.500000\n"
    "4, DOUBLE=0.1234567\n"
    "5, STR=\"\\t\\nя\\x07\\\"\\'\\\\\\x7F\"\n"
    "6, BINARY=\n"
    "BEGIN\n"
    "  '00 0A 14 1E 28 32 3C 46 50 5A 64 6E 78 82 8C 96 A0 AA B4 BE C8 D2 DC E6 F0'\n"
    "  'FA'\n"
    "END\n"
    "7, BINARY=\n"
    "BEGIN\n"
    "END\n"
    "8, BYTE=200\n"
    "9, BOOL=true\n"
    "10, BOOL=false\n"
    "ENDCOL\n"
    "ENDPART\n"
    "PART=\"a\\\"b\"\n"
    "ENDPART\n"
    "COLLECT=\"a\\\"b\"\n"
    "1, DOUBLE=1e+300\n"
    "2, DOUBLE=-0.000000\n"
    "ENDCOL\n";

TEST_F(ConfigTextTest, ExportWritesTheLineFormat)
{
    TConfigBase s;
    Fill(s);
    s.ExportText(QStringLiteral("OUT"));
    // The name was given without an extension, and the export added .TXT.
    EXPECT_EQ(FileBytes(File("OUT.TXT")), Crlf(kExpected));
}

TEST_F(ConfigTextTest, RoundTripKeepsEveryValue)
{
    {
        TConfigBase s;
        Fill(s);
        s.ExportText(QStringLiteral("first.txt"));
    }
    TConfigBase t;
    ASSERT_TRUE(t.Create(QStringLiteral("T.DAT")));
    t.ImportText(QStringLiteral("first.txt"));
    t.ExportText(QStringLiteral("second.txt"));
    // Equal bytes show that nothing was lost on the way in, beyond what the export itself would
    // hide; the reads below check values directly.
    EXPECT_EQ(FileBytes(File("second.txt")), FileBytes(File("first.txt")));
    const int c = t.OpenPath(0, QStringLiteral("Таблицы\\Поля"), false, true);
    double d = 0;
    ASSERT_TRUE(t.ReadFloat(c, 4, d));
    EXPECT_EQ(d, 0.1234567);
    QString v;
    ASSERT_TRUE(t.ReadString(c, 5, v));
    EXPECT_EQ(v, QStringLiteral("\t\nя\x07\"'\\") + QChar(127));
    t.CloseCollection(c);
    const int q = t.OpenCollection(0, QStringLiteral("a\"b"), false);
    ASSERT_TRUE(t.ReadFloat(q, 2, d));
    // -0.0 compares equal to 0.0, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(d));
}

TEST_F(ConfigTextTest, ImportMergesAndReadsLooseForms)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("S.DAT")));
    const int c = s.OpenPath(0, QStringLiteral("P\\C"), true, true);
    s.WriteByte(c, 1, 1);
    s.WriteByte(c, 2, 2);
    s.CloseCollection(c);
    // The names "p" and "c" differ from the store's P and C in case and must still meet them. The
    // second ENDPART has no open part and ends the reading without an error.
    WriteBytes(File("in.txt"),
               "PART =\t\"p\"\n"
               "COLLECT= \"c\"\n"
               "  1 ,\tDWORD =70000\n"
               "3, DOUBLE= 0.123457x\n"
               "4, WORD=12abc\n"
               "5, BOOL=TRUE\n"
               "6, BOOL=yes\n"
               "7, STR=\"\\q\\x41\"\n"
               "8, BINARY=\n BEGIN\n 'a b\n c d' \n '0g G0'\nEND\n"
               "ENDCOL\n"
               "ENDPART\n"
               "COLLECT=\"\"\nENDCOL\n"
               "COLLECT=\"\"\nENDCOL\n"
               "ENDPART\n"
               "PART=\"after the end\"\n");
    s.ImportText(QStringLiteral("in.txt"));
    const int m = s.OpenPath(0, QStringLiteral("P\\C"), false, true);
    qint32 l = 0;
    ASSERT_TRUE(s.ReadLong(m, 1, l));
    // Property 1 was a byte and took both the new value and the wider type; property 2 is not in
    // the text and stays.
    EXPECT_EQ(l, 70000);
    ASSERT_TRUE(s.ReadLong(m, 2, l));  // kept
    EXPECT_EQ(l, 2);
    double d = 0;
    ASSERT_TRUE(s.ReadFloat(m, 3, d));
    EXPECT_EQ(d, 0.123457);
    ASSERT_TRUE(s.ReadLong(m, 4, l));
    // Reading a number stops at the first character that does not fit, so 12abc gives 12.
    EXPECT_EQ(l, 12);
    bool b = false;
    EXPECT_TRUE(s.ReadBool(m, 5, b) && b);
    // Only "true", in either case, counts as true; "yes" is read as false and not refused.
    EXPECT_TRUE(s.ReadBool(m, 6, b) && !b);
    QString v;
    ASSERT_TRUE(s.ReadString(m, 7, v));
    EXPECT_EQ(v, QStringLiteral("qA"));
    QByteArray bin;
    ASSERT_TRUE(s.ReadBinary(m, 8, -1, bin));
    // Blanks and line breaks between hex digits are skipped, and a letter that is no hex digit
    // counts as 0: "0g G0" gives two zero bytes.
    EXPECT_EQ(bin.toHex(), QByteArray("abcd0000"));
    s.CloseCollection(m);
    // Collections with an empty name are numbered, so the two do not fall together.
    EXPECT_NE(s.OpenCollection(0, QStringLiteral("$1"), false), -1);
    EXPECT_NE(s.OpenCollection(0, QStringLiteral("$2"), false), -1);
    EXPECT_EQ(s.OpenPart(0, QStringLiteral("after the end"), false), -1);
}

TEST_F(ConfigTextTest, CutOrWrongTextIsRefusedAndTheStoreStaysAsItWas)
{
    {
        TConfigBase s;
        Fill(s);
    }
    const QByteArray before = FileBytes(File("S.DAT"));
    struct Case {
        const char* what;
        QByteArray text;
        bool accepted;
    };
    // Only a cut after a finished line is accepted, even with the part and collection still open;
    // "1, BYTE=1" without its line end is refused. The last case starts with a complete part, so a
    // refusal must also take back what was already read.
    const std::vector<Case> cases = {
        {"ends after a line inside a part", "PART=\"n\"\nCOLLECT=\"c\"\n1, BYTE=1\n", true},
        {"ends inside a quoted text", "PART=\"n\"\nCOLLECT=\"c\"\n1, STR=\"abc", false},
        {"ends inside a hex line", "COLLECT=\"c\"\n1, BINARY=\nBEGIN\n  'AB CD", false},
        {"ends inside a word", "COLLECT=\"c\"\n1, BYTE=1", false},
        {"ENDCOL outside a collection", "PART=\"n\"\nENDCOL\n", false},
        {"number with letters", "COLLECT=\"c\"\n12x, BYTE=1\n", false},
        {"unknown type", "COLLECT=\"c\"\n1, INT=1\n", false},
        {"type in lower case", "COLLECT=\"c\"\n1, byte=1\n", false},
        {"keyword too long", "PARTPARTPART=\"n\"\n", false},
        {"value word too long", "COLLECT=\"c\"\n1, DOUBLE=0.000000000000000000000000001\n", false},
        {"line feed before =", "PART\n=\"n\"\n", false},
        {"name of 256 bytes", "PART=\"" + QByteArray(256, 'n') + "\"\n", false},
        {"unescaped control character", "PART=\"a\tb\"\n", false},
        {"odd hex digit", "COLLECT=\"c\"\n1, BINARY=\nBEGIN\n  'ABC'\nEND\n", false},
        {"no BEGIN", "COLLECT=\"c\"\n1, BINARY=\nSTART\n", false},
        {"property number 4096", "COLLECT=\"c\"\n4096, BYTE=1\n", false},
        {"WORD beyond 16 bits", "COLLECT=\"c\"\n1, WORD=70000\n", false},
        {"BYTE beyond 8 bits", "COLLECT=\"c\"\n1, BYTE=256\n", false},
        {"good lines, then a bad one",
         "PART=\"n\"\nCOLLECT=\"c\"\n1, BYTE=1\nENDCOL\nENDPART\nCOLLECT=\"d\"\n2, BYTE=x\n"
         "3, STR=\"open\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same file, so one case cannot affect the next.
        WriteBytes(File("S.DAT"), before);
        WriteBytes(File("in.txt"), c.text);
        ScriptedPrompts prompts;
        if (!c.accepted) prompts.Answer(mrOk, kDatError);
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("S.DAT"), false, {}));
        // Opened before the import, to show below that a refused one does not invalidate handles.
        const int held = s.OpenPath(0, QStringLiteral("Таблицы\\Поля"), false, true);
        if (c.accepted) {
            s.ImportText(QStringLiteral("in.txt"));
            EXPECT_NE(s.OpenPath(0, QStringLiteral("n\\c"), false, true), -1);
            continue;
        }
        EXPECT_THROW(s.ImportText(QStringLiteral("in.txt")), EAbort);
        // The store goes on as it was: handles held before stay good.
        quint8 v = 0;
        EXPECT_TRUE(s.ReadByte(held, 8, v));
        EXPECT_EQ(s.OpenPart(0, QStringLiteral("n"), false), -1);
        s.Close();
        // Compared after Close, since a leftover change would reach the file then.
        EXPECT_EQ(FileBytes(File("S.DAT")), before);
        EXPECT_FALSE(QFileInfo::exists(File("S.DAT-journal")));
    }
}

TEST_F(ConfigTextTest, ExportDeeperThanTheOpenNodesFails)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("S.DAT")));
    QString path;
    for (int i = 0; i < 32; ++i) path += QStringLiteral("L%1\\").arg(i);
    // Making the 32 nested parts L0 to L31 succeeds; it is the export that fails, and it must
    // leave no partly written file.
    ASSERT_NE(s.OpenPath(0, path, true, false), -1);
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, kDatError);
    EXPECT_THROW(s.ExportText(QStringLiteral("deep.txt")), EAbort);
    EXPECT_FALSE(QFileInfo::exists(File("deep.txt")));
}

TEST_F(ConfigTextTest, MissingTextFileIsTheDatError)
{
    TConfigBase s;
    ASSERT_TRUE(s.Create(QStringLiteral("S.DAT")));
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, kDatError);
    // A missing file gives the same message and exception as a malformed one.
    EXPECT_THROW(s.ImportText(QStringLiteral("nothing.txt")), EAbort);
}

}  // namespace
