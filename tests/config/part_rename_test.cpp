// Renaming a part of a store, and the spare-and-swap part save built on it.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "store_fixture.h"

#include <QtEndian>

namespace {

// Checks that renaming a part, and the two helpers that save a part whole, either take full effect
// or leave the stored data as it was. The fixture fills a new store with three parts whose text
// equals their name, and WritePart and PartText agree on where that text lives. The tests change
// the store, then usually close and reopen it, so that the checks read what reached the file.
// Failure tests compare the file's bytes with a copy taken before. The last test swaps in a tiny
// hand-built store and fills it up.
class PartRenameTest : public StoreTest {
protected:
    void SetUp() override
    {
        // Must come first: it makes the temporary folder the start directory, and the bare name
        // T.DAT below has to land where File("T.DAT") looks for it.
        StoreTest::SetUp();
        ASSERT_TRUE(store.Create(QStringLiteral("T.DAT")));
        // The text repeats the original name, so after a rename PartText still shows which part
        // the content came from.
        for (const char* name : {"FIRST", "SECOND", "THIRD"}) WritePart(name, QString::fromLatin1(name));
    }
    // A part with one collection "P" whose property 1 is the text.
    void WritePart(const QString& name, const QString& text)
    {
        const int part = store.OpenPart(-1, name, true);
        // A fatal assertion in a helper leaves the helper alone; the calling test goes on and
        // fails in its later checks.
        ASSERT_NE(part, -1);
        const int c = store.OpenCollection(part, QStringLiteral("P"), true);
        store.WriteString(c, 1, text);
        store.CloseCollection(c);
        store.ClosePart(part);
    }
    QString PartText(const QString& name)
    {
        const int part = store.OpenPart(-1, name, false);
        if (part == -1) return QStringLiteral("<none>");
        QString text;
        const int c = store.OpenCollection(part, QStringLiteral("P"), false);
        if (c != -1) {
            store.ReadString(c, 1, text);
            store.CloseCollection(c);
        }
        store.ClosePart(part);
        return text;
    }
    QStringList Entries()
    {
        QStringList names;
        QString name;
        TConfigBaseFindRec rec;
        // An entry can hold a part, a collection or both under one name. A part alone is listed
        // bare, a collection alone as "FIRST(c)", both as "TARGET(p+c)". The order is the store's
        // own, so comparing the list also checks places.
        for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec))
            names << name + (rec.hasPart ? "" : "(c)") + (rec.hasPart && rec.hasCollection ? "(p+c)" : "");
        return names;
    }
    void Reopen()
    {
        store.Close();
        ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    }

    TConfigBase store;
};

TEST_F(PartRenameTest, ARenamedPartKeepsItsContentAndItsPlace)
{
    // The new name has 14 characters against 6, so the entry grows and the one after it has to
    // survive the shift.
    EXPECT_TRUE(store.RenamePart(-1, "SECOND", "ВТОРОЙ_ДЛИННЕЕ"));
    EXPECT_TRUE(store.RenamePart(-1, "third", "Third"));  // a change of letter case alone
    Reopen();
    EXPECT_EQ(Entries(), (QStringList{"FIRST", "ВТОРОЙ_ДЛИННЕЕ", "Third"}));
    EXPECT_EQ(PartText("ВТОРОЙ_ДЛИННЕЕ"), QStringLiteral("SECOND"));
    EXPECT_EQ(PartText("SECOND"), QStringLiteral("<none>"));
    // The entry is now spelled "Third"; finding it as "THIRD" shows that lookup ignores letter
    // case.
    EXPECT_EQ(PartText("THIRD"), QStringLiteral("THIRD"));
}

TEST_F(PartRenameTest, RefusalsChangeNothing)
{
    // Opened directly under the root, so this entry has a collection and no part.
    const int c = store.OpenCollection(-1, "ONLYCOLL", true);
    store.CloseCollection(c);
    Reopen();
    // Taken after the reopen, so that the new ONLYCOLL entry is already part of the reference
    // bytes.
    const QByteArray before = FileBytes(File("T.DAT"));
    struct Case {
        const char* from;
        const char* to;
    };
    // In order: no such entry, a target that is taken in another letter case, a source without a
    // part to move, and an empty new name.
    for (const Case& k : {Case{"NOPE", "NEW"}, Case{"FIRST", "second"}, Case{"ONLYCOLL", "NEW"}, Case{"FIRST", ""}}) {
        SCOPED_TRACE(k.from + std::string("->") + k.to);
        EXPECT_FALSE(store.RenamePart(-1, k.from, k.to));
    }
    // Closing first gives a pending change its chance to reach the file before the bytes are
    // compared.
    store.Close();
    EXPECT_EQ(FileBytes(File("T.DAT")), before);
}

TEST_F(PartRenameTest, AnEntryHoldingAPartAndACollectionIsSplit)
{
    const int c = store.OpenCollection(-1, "FIRST", true);
    store.CloseCollection(c);
    const int d = store.OpenCollection(-1, "TARGET", true);
    store.CloseCollection(d);
    // The part leaves; the collection stays under the old name.
    EXPECT_TRUE(store.RenamePart(-1, "FIRST", "MOVED"));
    // Onto an entry that holds a collection only: the two meet in one entry.
    EXPECT_TRUE(store.RenamePart(-1, "SECOND", "TARGET"));
    Reopen();
    // FIRST stays in place with its collection, and the part it lost stands at the end as MOVED.
    // The SECOND entry is gone because its part moved into TARGET, which was added after THIRD.
    EXPECT_EQ(Entries(), (QStringList{"FIRST(c)", "THIRD", "TARGET(p+c)", "MOVED"}));
    EXPECT_EQ(PartText("MOVED"), QStringLiteral("FIRST"));
    EXPECT_EQ(PartText("TARGET"), QStringLiteral("SECOND"));
}

TEST_F(PartRenameTest, TheSpareAndSwapSaveReplacesWholeOrNotAtAll)
{
    // A successful save replaces the part: nothing of the old one mixes in.
    SavePartBySpare(store, -1, "SECOND", [&](const QString& name) {
        EXPECT_EQ(name, QStringLiteral("~SECOND"));
        const int part = store.OpenPart(-1, name, true);
        // Uses Q instead of P, so a P left over from the old part would show up in the PartText
        // check below.
        const int c = store.OpenCollection(part, "Q", true);
        store.WriteString(c, 1, "new");
        store.CloseCollection(c);
        store.ClosePart(part);
    });
    Reopen();
    // The part keeps its place in the list.
    EXPECT_EQ(Entries(), (QStringList{"FIRST", "SECOND", "THIRD"}));
    EXPECT_EQ(PartText("SECOND"), QString());  // no collection P any more

    // A write that fails halfway leaves the stored part and no spare.
    EXPECT_THROW(SavePartBySpare(store, -1, "FIRST",
                                 [&](const QString& name) {
                                     // The spare is stored before the exception, so the save has a
                                     // half-written part to clean up.
                                     WritePart(name, "half");
                                     throw EConfigBase("refused");
                                 }),
                 EConfigBase);
    // A new part that fails halfway is not left behind either.
    EXPECT_THROW(SavePartBySpare(store, -1, "FOURTH",
                                 [&](const QString& name) {
                                     WritePart(name, "half");
                                     throw EConfigBase("refused");
                                 }),
                 EConfigBase);
    Reopen();
    // Neither "~FIRST" nor "~FOURTH" remains, and FOURTH was not created.
    EXPECT_EQ(Entries(), (QStringList{"FIRST", "SECOND", "THIRD"}));
    EXPECT_EQ(PartText("FIRST"), QStringLiteral("FIRST"));
}

// A name at the store's limit still has its spare, a name past it is refused before the
// file changes, and a save that fails at any change of the store leaves the file byte for
// byte.
TEST_F(PartRenameTest, NamesAtTheLimitAndFailuresAtEveryChange)
{
    const QString longest(255, u'Ж');
    WritePart(longest, "old");
    Reopen();
    QString spare;
    SavePartBySpare(store, -1, longest, [&](const QString& name) {
        spare = name;
        WritePart(name, "new");
    });
    // Putting "~" before 255 characters would give 256, one over the limit, so the spare has to
    // drop part of the name and still stay distinct from it.
    EXPECT_EQ(spare.size(), 255);
    EXPECT_TRUE(spare.startsWith(u'~'));
    Reopen();
    EXPECT_EQ(PartText(longest), QStringLiteral("new"));
    EXPECT_EQ(Entries(), (QStringList{"FIRST", "SECOND", "THIRD", longest}));

    store.Close();
    const QByteArray before = FileBytes(File("T.DAT"));
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    try {
        // One character over the limit, 256 in all. The writer would store a part, so the byte
        // comparison below also shows that the refusal left nothing behind.
        SavePartBySpare(store, -1, longest + u'Ж', [&](const QString& name) { WritePart(name, "x"); });
        ADD_FAILURE();
    } catch (const EConfigBase& e) {
        EXPECT_TRUE(e.Message().contains(longest + u'Ж'));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("не длиннее 255 знаков")));
    }
    store.Close();
    EXPECT_EQ(FileBytes(File("T.DAT")), before);

    QuietPrompts prompts;
    int failed = 0;
    // Round n makes the n-th change of the store fail. There is no upper bound: the loop ends with
    // the first round in which the save needs fewer than n changes and so completes. A failed
    // round must restore the file, which is why the next one can start from the same bytes.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
        TConfigBaseFile::SetFailChangeAt(n);
        bool threw = false;
        try {
            SavePartBySpare(store, -1, "SECOND", [&](const QString& name) {
                WritePart(name, "replaced");
                const int part = store.OpenPart(-1, name, false);
                const int c = store.OpenCollection(part, "MORE", true);
                // A second collection with several values adds to the number of changes, and so to
                // the points where a failure can strike.
                for (int i = 1; i <= 5; ++i) store.WriteString(c, i, QString(40, u'м'));
                store.CloseCollection(c);
                store.ClosePart(part);
            });
        } catch (const EAbort&) {
            threw = true;
        }
        // Disarmed before Close, so that the armed failure cannot hit a later step of the test.
        TConfigBaseFile::SetFailChangeAt(0);
        store.Close();
        if (!threw) break;
        ++failed;
        // Fatal on purpose: further rounds would start from a damaged file and prove nothing.
        ASSERT_EQ(FileBytes(File("T.DAT")), before);
    }
    // Guards against an empty pass. If the failure did not fire, the first round would succeed and
    // the count would stay 0.
    EXPECT_GT(failed, 8);
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    EXPECT_EQ(PartText("SECOND"), QStringLiteral("replaced"));
    EXPECT_EQ(Entries(), (QStringList{"FIRST", "SECOND", "THIRD", longest}));
}

// A part rewritten whole in its place: it keeps its place and takes the new spelling, nothing
// of the old one mixes in, saving it unchanged changes no byte of the file, and a failure at
// any change of the store (or of the writer) leaves the file byte for byte.
TEST_F(PartRenameTest, APartRewrittenInItsPlaceReplacesWholeOrNotAtAll)
{
    RewritePart(store, -1, "second", [&](const QString& name) {
        // Unlike the spare-based save, the writer gets the requested name itself, in the new
        // spelling.
        EXPECT_EQ(name, QStringLiteral("second"));
        const int part = store.OpenPart(-1, name, true);
        const int c = store.OpenCollection(part, "Q", true);
        store.WriteString(c, 1, "new");
        store.CloseCollection(c);
        store.ClosePart(part);
    });
    RewritePart(store, -1, "FOURTH", [&](const QString& name) { WritePart(name, "fourth"); });
    Reopen();
    EXPECT_EQ(Entries(), (QStringList{"FIRST", "second", "THIRD", "FOURTH"}));
    EXPECT_EQ(PartText("SECOND"), QString());  // no collection P any more
    EXPECT_EQ(PartText("FOURTH"), QStringLiteral("fourth"));

    // Run once to bring the part to its long text, so that the identical second run below is a
    // true save without changes.
    RewritePart(store, -1, "THIRD", [&](const QString& name) { WritePart(name, QString(3000, u'т')); });
    store.Close();
    const QByteArray before = FileBytes(File("T.DAT"));
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    RewritePart(store, -1, "THIRD", [&](const QString& name) { WritePart(name, QString(3000, u'т')); });
    store.Close();
    EXPECT_EQ(FileBytes(File("T.DAT")), before);

    QuietPrompts prompts;
    int failed = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
        TConfigBaseFile::SetFailChangeAt(n);
        bool threw = false;
        try {
            RewritePart(store, -1, "THIRD", [&](const QString& name) {
                WritePart(name, "replaced");
                const int part = store.OpenPart(-1, name, false);
                const int c = store.OpenCollection(part, "MORE", true);
                for (int i = 1; i <= 5; ++i) store.WriteString(c, i, QString(40, u'м'));
                store.CloseCollection(c);
                store.ClosePart(part);
            });
        } catch (const EAbort&) {
            threw = true;
        }
        TConfigBaseFile::SetFailChangeAt(0);
        store.Close();
        if (!threw) break;
        ++failed;
        // The old text of 3000 characters must come back whole after a failure, although the
        // writer works under the part's own name.
        ASSERT_EQ(FileBytes(File("T.DAT")), before);
    }
    EXPECT_GT(failed, 5);
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    EXPECT_EQ(PartText("THIRD"), QStringLiteral("replaced"));
    store.Close();
    // The last round of the loop succeeded, so the reference is now the replaced part and no
    // longer the earlier bytes.
    const QByteArray replaced = FileBytes(File("T.DAT"));
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    EXPECT_THROW(RewritePart(store, -1, "THIRD",
                             [&](const QString& name) {
                                 WritePart(name, "half");
                                 // Here the writer itself gives up, with no store failure armed;
                                 // the exception must reach the caller and the part must be rolled
                                 // back.
                                 throw EConfigBase("refused");
                             }),
                 EConfigBase);
    store.Close();
    EXPECT_EQ(FileBytes(File("T.DAT")), replaced);
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    EXPECT_EQ(PartText("THIRD"), QStringLiteral("replaced"));
}

TEST_F(PartRenameTest, AFullStoreFailsTheSpareAndKeepsTheStoredPart)
{
    // A store of 32-byte blocks, filled until a few blocks are left: each block holds 30
    // bytes of a chain.
    store.Close();
    DatImage empty(32, 2);
    // Block 0 is the header, naming block 1 as the highest in use and no free blocks; block 1 is a
    // chain of length zero, the empty list of entries.
    empty.Header(1, 0).Node(1, 0);
    WriteBytes(File("T.DAT"), empty.Bytes());
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    WritePart("FIRST", "FIRST");
    // Closes the store so that the header on disk is current, reads the 16-bit field at offset 6,
    // the highest block in use, and reopens the store for the caller.
    auto highest = [&] {
        store.Close();
        const QByteArray file = FileBytes(File("T.DAT"));
        EXPECT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
        return int(qFromLittleEndian<quint16>(file.constData() + 6));
    };
    int n = 0;
    // Block numbers are 16 bits wide, so 65535 is the last one. The count is read again from the
    // file after a fill, because entries and collections take blocks besides the data.
    for (int left = 65535 - highest(); left > 12; left = 65535 - highest()) {
        const int blocks = std::min(left - 8, 30000);
        // Leaves room for that overhead. With 100 blocks left, 92 are aimed at and 92 * 30 - 40 =
        // 2720 bytes written; the smallest case, 13 left, still gives 110.
        const QByteArray fill(blocks * 30 - 40, 'x');
        const int c = store.OpenCollection(-1, "FILL" + QString::number(n++), true);
        store.WriteBinary(c, 1, qint32(fill.size()), fill.constData());
        store.CloseCollection(c);
    }
    QuietPrompts prompts;
    EXPECT_THROW(SavePartBySpare(store, -1, "FIRST",
                                 [&](const QString& name) {
                                     const int part = store.OpenPart(-1, name, true);
                                     const int c = store.OpenCollection(part, "P", true);
                                     // Even at one byte a character this needs 67 blocks, and at
                                     // most 12 are left.
                                     store.WriteString(c, 1, QString(2000, u'y'));
                                     store.CloseCollection(c);
                                     store.ClosePart(part);
                                 }),
                 EAbort);
    EXPECT_FALSE(prompts.texts.isEmpty());
    store.Close();
    ASSERT_TRUE(store.Open(QStringLiteral("T.DAT"), false, QString()));
    EXPECT_EQ(PartText("FIRST"), QStringLiteral("FIRST"));
    // The filter matches substrings, so a leftover "~FIRST" would be caught as well.
    EXPECT_EQ(Entries().filter("FIRST"), QStringList{"FIRST"});
}

}  // namespace
