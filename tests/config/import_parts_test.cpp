// Importing the parts another store file keeps below a path: what is copied and replaced,
// the refusals, and damaged source files that leave the target as it was.

#include "config/config_base.h"
#include "config/config_import.h"
#include "platform/base/exception.h"
#include "store_fixture.h"

#include <random>

namespace {

// The same path serves for building the stores, for the import on both sides and for reading the
// result.
const QString kPath = QStringLiteral("TFORMS\\CARDS\\TABLE_FILTER\\");

// The helpers close their stores before they return, so the tests can compare the bytes of the
// files between calls.
class ImportParts : public StoreTest {
protected:
    // A settings store with schemes below the path, each a __PROP_GROUP and two conditions.
    void MakeStore(const QString& name, const QStringList& schemes, const QString& value, const char* kind = "CO")
    {
        TConfigBase s;
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(s.Create(name));
        s.SetSign(1, QString::fromLatin1(kind));
        const int node = s.OpenPath(0, kPath, true, false);
        for (const QString& scheme : schemes) {
            const int part = s.OpenPart(node, scheme, true);
            const int props = s.OpenCollection(part, QStringLiteral("__PROP_GROUP"), true);
            s.WriteBool(props, 1, true);
            s.CloseCollection(props);
            for (int id : {1, 2}) {
                const int c = s.OpenCollection(part, QString::number(id), true);
                // The id is both the collection's name and the stored word, and it ends the
                // string: id 2 with "own" gives collection "2", word 2 and "own2", which Contents
                // prints as "2=2:own2".
                s.WriteWord(c, 1, quint16(id));
                s.WriteString(c, 2, value + QString::number(id));
                s.WriteString(c, 3, QString());
                s.CloseCollection(c);
            }
            s.ClosePart(part);
        }
        s.ClosePart(node);
        s.Close();
    }
    // The schemes of a store: name, then per condition "id=op:value".
    QStringList Contents(const QString& name)
    {
        QStringList out;
        TConfigBase s;
        EXPECT_TRUE(s.Open(name, false, {}));
        const int node = s.OpenPath(0, kPath, false, false);
        QString scheme;
        TConfigBaseFindRec rec;
        // Lines come in the order the store lists its parts, and the expected lists in the tests
        // depend on that order.
        for (bool more = s.FindFirst(node, scheme, rec); more; more = s.FindNext(node, scheme, rec)) {
            QString line = scheme;
            const int part = s.OpenPart(node, scheme, false);
            QString entry;
            TConfigBaseFindRec r;
            for (bool m = s.FindFirst(part, entry, r); m; m = s.FindNext(part, entry, r)) {
                const int c = s.OpenCollection(part, entry, false);
                bool flag = false;
                quint16 op = 0;
                QString v;
                if (entry == u"__PROP_GROUP") {
                    s.ReadBool(c, 1, flag);
                    // The flag is formatted as a number, so true gives "d=1" and false "d=0".
                    line += QStringLiteral(" d=%1").arg(flag);
                } else {
                    s.ReadWord(c, 1, op);
                    s.ReadString(c, 2, v);
                    line += QStringLiteral(" %1=%2:%3").arg(entry).arg(op).arg(v);
                }
                s.CloseCollection(c);
            }
            s.ClosePart(part);
            out << line;
        }
        s.ClosePart(node);
        s.Close();
        return out;
    }
    // Returns what ImportStoreParts returns. If that raises, the closing calls are skipped and the
    // target's destructor ends its use.
    bool Import(const QString& source, QStringList& imported, const QString& kind = QStringLiteral("CO"))
    {
        TConfigBase target;
        EXPECT_TRUE(target.Open(QStringLiteral("CONFIG.DAT"), false, {}));
        // The tests build CONFIG.DAT with this path in it, so opening it has nothing to create.
        // The comparisons of the file's bytes after a refusal rely on that.
        const int node = target.OpenPath(0, kPath, true, false);
        const bool ok = ImportStoreParts(target, node, source, kind, kPath, imported, [&](const QString&, int part) {
            // Marks a copied part by turning its flag off. MakeStore writes true, so in Contents
            // "d=0" tells an imported scheme from one the target had before.
            const int props = target.OpenCollection(part, QStringLiteral("__PROP_GROUP"), false);
            // A part without this collection is left unmarked; the collection is not created for
            // it.
            if (props < 0) return;
            target.WriteBool(props, 1, false);
            target.CloseCollection(props);
        });
        target.ClosePart(node);
        target.Close();
        return ok;
    }
};

TEST_F(ImportParts, PartsAreCopiedReplacingTheirNamesakesAndTheRestStays)
{
    // Built through File() but opened by Import and Contents under the bare name, so both must
    // lead to the same file.
    MakeStore(File("CONFIG.DAT"), {"Свои", "Общие"}, "own");
    MakeStore(File("OTHER.DAT"), {"Общие", "Чужие"}, "their");
    QStringList imported;
    ASSERT_TRUE(Import(File("OTHER.DAT"), imported));
    // The name both stores share is reported like the new one.
    EXPECT_EQ(imported, (QStringList{"Общие", "Чужие"}));
    // "Общие" is in both stores: it keeps its place, but its values become "their1" and "their2".
    // "Свои" is only in the target and keeps "own" and d=1; "Чужие" is new and comes last.
    EXPECT_EQ(Contents(QStringLiteral("CONFIG.DAT")),
              (QStringList{"Свои d=1 1=1:own1 2=2:own2", "Общие d=0 1=1:their1 2=2:their2",
                           "Чужие d=0 1=1:their1 2=2:their2"}));
    // The source is only read.
    EXPECT_EQ(Contents(QStringLiteral("OTHER.DAT")).size(), 2);
}

TEST_F(ImportParts, SourcesThatDoNotOpenOrHoldNothingThereChangeNothing)
{
    MakeStore(File("CONFIG.DAT"), {"Свои"}, "own");
    // Taken once before the three imports, so the comparison at the end covers them all together.
    const QByteArray before = FileBytes(File("CONFIG.DAT"));
    QuietPrompts quiet;
    QStringList imported;
    EXPECT_FALSE(Import(File("MISSING.DAT"), imported));  // never created
    // Trying to open a missing source must not leave an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(File("MISSING.DAT")));
    // Holds a scheme at the very path the import looks in, so its kind, "TF" instead of "CO", is
    // what has to get it refused.
    MakeStore(File("FORMS.DAT"), {"Чужие"}, "their", "TF");
    EXPECT_FALSE(Import(File("FORMS.DAT"), imported));  // a store of another kind
    {
        TConfigBase s;
        // Right kind, but nothing below the path. This counts as a success with an empty list,
        // unlike the two refusals above.
        ASSERT_TRUE(s.Create(File("EMPTY.DAT")));
        s.SetSign(1, QStringLiteral("CO"));
        s.Close();
    }
    EXPECT_TRUE(Import(File("EMPTY.DAT"), imported));
    EXPECT_TRUE(imported.isEmpty());
    EXPECT_EQ(FileBytes(File("CONFIG.DAT")), before);
}

TEST_F(ImportParts, DamagedSourcesNeverCrashAndLeaveTheTargetAsItWas)
{
    MakeStore(File("CONFIG.DAT"), {"Свои", "Общие"}, "own");
    // Strings of 301 characters make the source larger, so the random changes also land in long
    // values and not just in structure.
    MakeStore(File("OTHER.DAT"), {"Общие", "Чужие", "Третьи", "Четвёртые"}, QString(300, u'ж'));
    const QByteArray target = FileBytes(File("CONFIG.DAT"));
    const QByteArray sample = FileBytes(File("OTHER.DAT"));
    std::mt19937 random(20261229);
    QuietPrompts quiet;
    // Counts rounds in which Import returned false or raised.
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = sample;
        // Every seventh round, starting with round 0, cuts the file: 215 of the 1500. The others
        // change one to four bytes.
        if (round % 7 == 0) {
            bytes.truncate(static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size())));
        } else {
            for (int i = 1 + static_cast<int>(random() % 4); i > 0; --i) {
                const qsizetype block = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size() / 32));
                // Odd rounds aim at the first eight bytes of a 32-byte block, even ones at any
                // byte. Round 9 is odd and no multiple of 7, so it damages block starts.
                const qsizetype at = round % 2 ? block * 32 + static_cast<qsizetype>(random() % 8)
                                               : static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
                bytes[at] = static_cast<char>(random());
            }
        }
        WriteBytes(File("OTHER.DAT"), bytes);
        // Restored each round, because an import that gets through changes the target.
        WriteBytes(File("CONFIG.DAT"), target);
        // Stays false when Import raises, so an exception and a returned refusal are held to the
        // same rule.
        bool done = false;
        try {
            QStringList imported;
            done = Import(File("OTHER.DAT"), imported);
        } catch (const EAbort&) {
        } catch (const Exception&) {
        }
        // Checked whatever the outcome: the source must not be written to, not even to repair it.
        ASSERT_EQ(FileBytes(File("OTHER.DAT")), bytes) << "round " << round;
        if (!done) {
            ++refused;
            // Only refused rounds are compared, since a source that is still readable after the
            // damage may rightly change the target.
            ASSERT_EQ(FileBytes(File("CONFIG.DAT")), target) << "round " << round;
        }
    }
    // Guards the test itself: if the damage were hardly ever noticed, the comparison above would
    // seldom run and prove little.
    EXPECT_GT(refused, 100);
}

}  // namespace
