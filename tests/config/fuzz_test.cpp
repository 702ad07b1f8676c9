// Mutated files fed to the reader: no crash, and the file on disk stays as it was.

#include "config/config_base.h"
#include "store_fixture.h"

#include <QFileInfo>

#include <random>

namespace {

class FuzzTest : public StoreTest {
protected:
    // Builds F.DAT, closes it and only then reads its bytes. The file stays on disk, and the text
    // test opens it again for its export.
    QByteArray Sample()
    {
        TConfigBase s;
        EXPECT_TRUE(s.Create(QStringLiteral("F.DAT")));
        s.SetSign(1, QStringLiteral("TB"));
        for (int p = 0; p < 4; ++p) {
            const int part = s.OpenPart(0, QStringLiteral("Часть %1").arg(p), true);
            for (int c = 0; c < 3; ++c) {
                const int coll = s.OpenCollection(part, QStringLiteral("c%1").arg(c), true);
                s.WriteString(coll, 1, QStringLiteral("строка %1 %2").arg(p).arg(c));
                // Runs from -2 (p 0, c 2) to 210000 (p 3, c 0), so negative values and values too
                // big for 16 bits both occur.
                s.WriteInteger(coll, 2, p * 70000 - c);
                s.WriteFloat(coll, 3, p / 3.0);
                // The temporary array lives until the end of the full expression, so the pointer
                // is valid for the whole call.
                s.WriteBinary(coll, 4, 40, QByteArray(40, char('a' + c)).constData());
                s.WriteBool(coll, 5, c % 2 == 0);
                s.CloseCollection(coll);
            }
            s.CloseCollection(s.OpenCollection(part, QStringLiteral("c0"), false));
            s.ClosePart(part);
        }
        s.DeletePart(0, QStringLiteral("Часть 2"));  // leaves a free list
        s.Close();
        return FileBytes(File("F.DAT"));
    }

    // Walks the whole tree and reads every property as the managers do.
    void Walk(TConfigBase& s, int part, int depth)
    {
        // Name and record carry the position from FindFirst to FindNext. As locals they belong to
        // one level, so the recursion below does not disturb the outer loop.
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = s.FindFirst(part, name, rec); more; more = s.FindNext(part, name, rec)) {
            // A mutated link may lead a part back to one of its ancestors. The depth limit ends
            // such a loop before the stack runs out; the sample itself nests only one level.
            if (rec.hasPart && depth < 20) {
                const int h = s.OpenPart(part, name, false);
                if (h != -1) {
                    Walk(s, h, depth + 1);
                    s.ClosePart(h);
                }
            }
            // Tested apart from hasPart, since one name may stand for both a part and a
            // collection.
            if (rec.hasCollection) {
                const int h = s.OpenCollection(part, name, false);
                // Skips only this entry; the loop goes on with FindNext.
                if (h == -1) continue;
                TConfigBasePropRec p;
                for (bool m = s.FirstProperty(h, p); m; m = s.NextProperty(h, p)) {
                    QString v;
                    QByteArray b;
                    double d = 0;
                    qint32 l = 0;
                    // All four readers are tried on each property whatever its type, and their
                    // results are ignored: a mismatch may fail but must not crash.
                    s.ReadString(h, p.number, v);
                    s.ReadBinary(h, p.number, -1, b);
                    s.ReadFloat(h, p.number, d);
                    s.ReadLong(h, p.number, l);
                }
                s.CloseCollection(h);
            }
        }
    }
};

TEST_F(FuzzTest, MutatedDatFilesNeverCrashNorChange)
{
    const QByteArray sample = Sample();
    // The fixed seed gives the same mutations on each run, so the round number in a failure
    // message is enough to repeat it.
    std::mt19937 random(20261221);
    QuietPrompts quiet;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = sample;
        // Of ten kinds, 0 cuts the file, 1 to 5 change one of the first eight bytes of a 32-byte
        // block, and 6 to 9 change a byte anywhere.
        const int kind = static_cast<int>(random() % 10);
        if (kind == 0) {
            // The remainder is below the size, so at least one byte is lost and the file may end
            // up empty.
            bytes.truncate(static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size())));
        } else {
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                // Mostly the structural bytes at the start of blocks.
                const qsizetype block = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size() / 32));
                // Block 5 with offset 2 gives byte 162. The block count is rounded down, so the
                // index stays inside the file.
                const qsizetype at = kind < 6 ? block * 32 + static_cast<qsizetype>(random() % 8)
                                              : static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
                bytes[at] = static_cast<char>(random());
            }
        }
        WriteBytes(File("F.DAT"), bytes);
        try {
            TConfigBase s;
            // A refused file is as good an outcome as a readable one; only an accepted file is
            // walked.
            if (s.Open(QStringLiteral("F.DAT"), false, QStringLiteral("TB"))) Walk(s, 0, 0);
            s.Close();
        } catch (const EAbort&) {
        } catch (const Exception&) {
        }
        // Compared outside the try block, when the store object is already gone, so anything its
        // destructor wrote would show too.
        ASSERT_EQ(FileBytes(File("F.DAT")), bytes) << "round " << round;
        ASSERT_FALSE(QFileInfo::exists(File("F.DAT-journal")));
    }
}

TEST_F(FuzzTest, MutatedTextsImportWholeOrNotAtAll)
{
    const QByteArray sample = Sample();
    {
        // The inner scope destroys the store before the exported text is read.
        TConfigBase s;
        ASSERT_TRUE(s.Open(QStringLiteral("F.DAT"), false, {}));
        s.ExportText(QStringLiteral("F.TXT"));
    }
    const QByteArray text = FileBytes(File("F.TXT"));
    std::mt19937 random(7);
    QuietPrompts quiet;
    const char alphabet[] = "\"\\'=, \n\tPARTENDCOL0123456789xABINARY";
    for (int round = 0; round < 1000; ++round) {
        QByteArray t = text;
        if (round % 3 == 0) {
            t.truncate(static_cast<qsizetype>(random() % static_cast<unsigned>(t.size())));
        } else {
            // Replaces three bytes and keeps the length; the same place may be hit twice. The 1
            // taken from sizeof keeps the closing zero of the alphabet out.
            for (int i = 0; i < 3; ++i)
                t[static_cast<qsizetype>(random() % static_cast<unsigned>(t.size()))] =
                    alphabet[random() % (sizeof alphabet - 1)];
        }
        // An import that succeeds changes F.DAT, so each round must start from the sample again.
        WriteBytes(File("F.DAT"), sample);
        WriteBytes(File("in.txt"), t);
        bool imported = false;
        // Only EAbort is caught here, so a refusal has to arrive as that; the first test also
        // accepts Exception.
        try {
            TConfigBase s;
            ASSERT_TRUE(s.Open(QStringLiteral("F.DAT"), false, {}));
            s.ImportText(QStringLiteral("in.txt"));
            // Set before the walk, so an EAbort raised while reading the imported tree is not
            // taken for a refused import, whose file would have to be unchanged.
            imported = true;
            Walk(s, 0, 0);
        } catch (const EAbort&) {
        }
        if (!imported) {
            ASSERT_EQ(FileBytes(File("F.DAT")), sample) << "round " << round;
        }
    }
}

}  // namespace
