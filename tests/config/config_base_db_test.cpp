// The database store's own behaviour: store names, the configuration tables, the caches,
// the stored TYPE of each write, long strings and blobs, transactions and failures.

#include "common/prompts.h"
#include "config/config_base.h"
#include "config/config_base_db.h"
#include "config/config_base_file.h"
#include "config_db_fixture.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"

namespace {

TEST(ConfigDbNameTest, AliasConfigurationAndMetadataAreCutAtTheFirstColonAndBackslash)
{
    struct Case {
        const char* name;
        const char* alias;
        const char* configuration;
        const char* metadata;
    };
    // Each row moves one cut. A missing or empty alias becomes TRAMIN; without a colon the tilde
    // stays in the configuration, giving ~MAIN. Without a backslash the metadata is the whole
    // name, tilde and alias included. With several separators the first one counts: ~D:B:C\M gives
    // D, then B:C, then M.
    const Case cases[] = {
        {"~DB:MAIN\\TBLMAN.DAT", "DB", "MAIN", "TBLMAN.DAT"},
        {"~:MAIN\\TBLMAN.DAT", "TRAMIN", "MAIN", "TBLMAN.DAT"},
        {"~MAIN\\TBLMAN.DAT", "TRAMIN", "~MAIN", "TBLMAN.DAT"},
        {"~DB:MAIN\\SUB\\X.DAT", "DB", "MAIN", "SUB\\X.DAT"},
        {"~DB:MAIN", "DB", "MAIN", "~DB:MAIN"},
        {"~D:B:C\\M", "D", "B:C", "M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TConfigDBName n = ParseConfigDBName(QString::fromUtf8(c.name));
        EXPECT_EQ(n.alias, QString::fromUtf8(c.alias));
        EXPECT_EQ(n.configuration, QString::fromUtf8(c.configuration));
        EXPECT_EQ(n.metadata, QString::fromUtf8(c.metadata));
    }
}

TEST(ConfigDbIdHookTest, TheIdentifierServiceHandsItselfToTheStore)
{
    // Setting a hook returns the one that was there, so an empty hook is passed in just to get
    // hold of it. The last line has to put it back, as the hook outlives this test and the store
    // would otherwise stay without it.
    TConfigNewIdHook registered = SetConfigNewIdHook({});
    EXPECT_TRUE(bool(registered));
    SetConfigNewIdHook(std::move(registered));
}

// Runs each test once per driver, SQLite and Firebird, on a new database holding one freshly
// created tree. Tests look at the tables directly through D() and Db() to see what the store
// really wrote, apart from what its caches report.
class ConfigBaseDBTest : public StoreTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The order matters: the base class provides the directory, the database is made in it,
        // and only then can the store create its tree there.
        database = std::make_unique<ConfigDbDatabase>(GetParam(), dir.Path());
        ASSERT_TRUE(store.Create(QString::fromUtf8(kDbStore)));
    }
    void TearDown() override
    {
        // Undoes SetUp backwards, so the store lets go of the database before the database object
        // is destroyed.
        store.Close();
        database.reset();
        StoreTest::TearDown();
    }
    ConfigDbDatabase& D() { return *database; }
    TDatabase& Db() { return *database->db; }
    // Gives a row as type, slash and value, for example 2/-5. The coalesce is needed because
    // joining a NULL to a text in SQL yields NULL and would lose the type too.
    QString Stored(int coll, int number)
    {
        return D().Text(QStringLiteral("select TYPE || '/' || coalesce(\"VALUE\", '<null>') from CFG_PROPERTY where COLLECTION_ID = %1 and ID = %2")
                            .arg(coll)
                            .arg(number));
    }
    int Blobs() { return D().Count("select count(*) from CFG_BLB_PROPERTY"); }
    bool Sqlite() const { return GetParam() == TestDriver::Sqlite; }

    std::unique_ptr<ConfigDbDatabase> database;
    TConfigBaseDB store;
};
INSTANTIATE_TEST_SUITE_P(Drivers, ConfigBaseDBTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST_P(ConfigBaseDBTest, OpeningAndCreatingMetadata)
{
    const qint32 first = store.MetadataId();
    EXPECT_EQ(D().Text("select DESCRIPTION || '/' || VERSION || '/' || SIGN from CFG_METADATA"),
              QStringLiteral("Создан автоматически/2/CB"));
    EXPECT_EQ(D().Count("select count(*) from CFG_CONFIGDATA where NAME = 'T.DAT' and ID = 1"), 1);

    // Unknown configuration, missing metadata without and with creation, a kind given.
    EXPECT_EQ(ErrorOf([&] { store.Open(QStringLiteral("~CFGTEST:NONE\\T.DAT"), true, QString()); }),
              QStringLiteral("Конфигурация с именем 'NONE' не найдена"));
    // The configuration is looked up before the metadata, so a failed opening still leaves
    // configuration 1 bound while the metadata identifier is 0.
    EXPECT_FALSE(store.Open(QStringLiteral("~CFGTEST:MAIN\\NEW.DAT"), false, QString()));
    EXPECT_EQ(store.MetadataId(), 0);
    EXPECT_EQ(store.ConfigurationId(), 1);
    EXPECT_TRUE(store.Open(QStringLiteral("~CFGTEST:MAIN\\NEW.DAT"), true, QStringLiteral("TF")));
    EXPECT_EQ(D().Text(QStringLiteral("select SIGN from CFG_METADATA where ID = %1").arg(store.MetadataId())), QStringLiteral("TF"));

    // A tree of another kind is refused as a DAT file of another kind is.
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    EXPECT_FALSE(store.Open(QStringLiteral("~CFGTEST:MAIN\\NEW.DAT"), false, QStringLiteral("RP")));
    // The refusal is shown to the user as one message and returned as false, not raised; the tree
    // opened just before is no longer bound afterwards.
    EXPECT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(store.MetadataId(), 0);
    EXPECT_TRUE(store.Open(QStringLiteral("~CFGTEST:MAIN\\NEW.DAT"), false, QStringLiteral("TF")));

    EXPECT_TRUE(store.Open(QString::fromUtf8(kDbStore), false, QString()));
    EXPECT_EQ(store.MetadataId(), first);
}

TEST_P(ConfigBaseDBTest, CreatingANameAgainUnlinksItHereAndDropsTheTreeOnlyWhenNoneUsesIt)
{
    const qint32 shared = store.MetadataId();
    const int c = store.OpenPath(0, QStringLiteral("P\\C"), true, true);
    store.WriteString(c, 1, QStringLiteral("kept"));
    // The second configuration uses the same tree under another name.
    Db().Execute(QStringLiteral("insert into CFG_CONFIGDATA (ID, METADATA_ID, NAME) values (2, %1, 'OTHER.DAT')").arg(shared));

    ASSERT_TRUE(store.Create(QString::fromUtf8(kDbStore)));
    // Creating under a name already in use binds that name to a new, empty tree and does not clear
    // the old one in place.
    EXPECT_NE(store.MetadataId(), shared);
    TConfigBaseDB other;
    ASSERT_TRUE(other.Open(QStringLiteral("~CFGTEST:SECOND\\OTHER.DAT"), false, QString()));
    EXPECT_EQ(other.MetadataId(), shared);
    QString text;
    EXPECT_TRUE(other.ReadString(other.OpenPath(0, QStringLiteral("P\\C"), false, true), 1, text));
    EXPECT_EQ(text, QStringLiteral("kept"));

    // Created once more with no other user: the old tree goes with all its rows.
    const qint32 lone = store.MetadataId();
    // At 300 characters the string is kept in the blob table, so the check for zero blobs below
    // proves that those rows go with the tree as well.
    store.WriteString(store.OpenPath(0, QStringLiteral("X\\Y"), true, true), 1, QString(300, u'z'));
    ASSERT_TRUE(store.Create(QString::fromUtf8(kDbStore)));
    EXPECT_EQ(D().Count(QStringLiteral("select count(*) from CFG_METADATA where ID = %1").arg(lone)), 0);
    EXPECT_EQ(D().Count(QStringLiteral("select count(*) from CFG_PART where METADATA_ID = %1").arg(lone)), 0);
    EXPECT_EQ(Blobs(), 0);
    // The tree that the second configuration still uses keeps its one part, P, through both
    // creations.
    EXPECT_EQ(D().Count(QStringLiteral("select count(*) from CFG_PART where METADATA_ID = %1").arg(shared)), 1);
}

TEST_P(ConfigBaseDBTest, EachWriteStoresItsTypeAndALongStringMovesBetweenTheTables)
{
    const int c = store.OpenPath(0, QStringLiteral("P\\C"), true, true);
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* stored;
        int blobs;
    };
    // The writes all go to property 1 in this order, so each one also replaces what the previous
    // one left. The blob count shows the clean-up: 256 characters give type 100 and one blob row,
    // and the 10 characters after them give type 4 and none. WriteLong shares type 2 with
    // WriteInteger and stores the signed 32-bit reading, so 4294967295 becomes -1.
    const std::vector<Case> cases = {
        {"bool", [&] { store.WriteBool(c, 1, true); }, "7/1", 0},
        {"byte", [&] { store.WriteByte(c, 1, 255); }, "6/255", 0},
        {"word", [&] { store.WriteWord(c, 1, 65535); }, "1/65535", 0},
        {"integer", [&] { store.WriteInteger(c, 1, -5); }, "2/-5", 0},
        {"long", [&] { store.WriteLong(c, 1, 4294967295u); }, "2/-1", 0},
        {"float with a point whatever the locale", [&] { store.WriteFloat(c, 1, 0.5); }, "3/0.5", 0},
        {"255 characters", [&] { store.WriteString(c, 1, QString(255, u'a')); }, nullptr, 0},
        {"256 characters", [&] { store.WriteString(c, 1, QString(256, u'a')); }, "100/<null>", 1},
        {"10 characters over a long one", [&] { store.WriteString(c, 1, QStringLiteral("0123456789")); }, "4/0123456789", 0},
        {"long again", [&] { store.WriteString(c, 1, QString(300, u'b')); }, "100/<null>", 1},
        {"an integer over a long one", [&] { store.WriteInteger(c, 1, 7); }, "2/7", 0},
        {"binary", [&] { store.WriteBinary(c, 1, 3, "abc"); }, "5/<null>", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.write();
        QString stored = Stored(c, 1);
        // Servers that keep an empty text as NULL, and those that keep it empty, read alike.
        stored.replace(QStringLiteral("/<null>"), QStringLiteral("/"));
        if (k.stored) EXPECT_EQ(stored, QString::fromUtf8(k.stored).replace(QStringLiteral("/<null>"), QStringLiteral("/")));
        else EXPECT_EQ(stored, QStringLiteral("4/") + QString(255, u'a'));
        EXPECT_EQ(Blobs(), k.blobs);
    }
    // Older rows written under a comma locale still read.
    Db().Execute(QStringLiteral("update CFG_PROPERTY set TYPE = 3, \"VALUE\" = '2,25' where COLLECTION_ID = %1").arg(c));
    // Drops the cached collection; without this the read could be answered from memory and miss
    // the row just changed by hand.
    store.CloseCollection(c);
    double d = 0;
    EXPECT_TRUE(store.ReadFloat(c, 1, d));
    EXPECT_DOUBLE_EQ(d, 2.25);
}

TEST_P(ConfigBaseDBTest, BadStoredValuesAndRefusedReads)
{
    const int c = store.OpenPath(0, QStringLiteral("P\\C"), true, true);
    store.WriteString(c, 1, QStringLiteral("не число"));
    store.WriteString(c, 2, QString(300, u'x'));
    store.WriteBinary(c, 3, 2, "\1\2");
    // An empty text is bound as an empty text, not as NULL, and reads back empty.
    store.WriteString(c, 4, QString());
    EXPECT_EQ(D().Count(QStringLiteral("select count(*) from CFG_PROPERTY where ID = 4 and \"VALUE\" is null")), 0);
    // Puts in the NULL that the store itself does not write, to show that such a row also reads as
    // an empty text and counts as present.
    Db().Execute(QStringLiteral("update CFG_PROPERTY set \"VALUE\" = NULL where ID = 4"));
    store.CloseCollection(c);
    QString empty = QStringLiteral("x");
    EXPECT_TRUE(store.ReadString(c, 4, empty));
    EXPECT_TRUE(empty.isEmpty());
    qint32 v = 5;
    EXPECT_FALSE(ErrorOf([&] { store.ReadInteger(c, 1, v); }).isEmpty());
    // A value that does not convert raises and leaves the caller's variable as it was.
    EXPECT_EQ(v, 5);
    double d = 0;
    EXPECT_FALSE(ErrorOf([&] { store.ReadFloat(c, 1, d); }).isEmpty());
    QString s;
    // A type that does not fit the call is an error, unlike a missing value, which only returns
    // false.
    EXPECT_EQ(ErrorOf([&] { store.ReadString(c, 3, s); }), QStringLiteral("Метод не поддерживает чтение бинарных свойств"));
    // A long string whose blob row went missing reads as absent, and the cache is dropped.
    Db().Execute("delete from CFG_BLB_PROPERTY where ID = 2");
    EXPECT_FALSE(store.ReadString(c, 2, s));
    EXPECT_EQ(store.PropertyCache().Key(), -1);
    TConfigBaseFindRec rec;
    // A cursor that no running enumeration owns; it has to raise, since returning false would look
    // like a normal end.
    rec.cursor = 12345;
    QString n;
    EXPECT_EQ(ErrorOf([&] { store.FindNext(0, n, rec); }), QStringLiteral("Кеш не содержит требуемых данных"));
}

TEST_P(ConfigBaseDBTest, ThePropertyCacheLoadsACollectionOnceAndFollowsWrites)
{
    const int a = store.OpenPath(0, QStringLiteral("P\\A"), true, true);
    const int b = store.OpenPath(0, QStringLiteral("P\\B"), true, true);
    for (int i = 1; i <= 3; ++i) store.WriteInteger(a, i, i * 10);
    store.WriteInteger(b, 1, 99);
    qint32 v = 0;
    // The first read loads the whole collection, so the later read of property 2 needs no query,
    // and the key tells which collection is held.
    ASSERT_TRUE(store.ReadInteger(a, 1, v));
    EXPECT_EQ(store.PropertyCache().Key(), a);
    // Changed behind the store's back: the loaded collection is still what reads see.
    Db().Execute(QStringLiteral("update CFG_PROPERTY set \"VALUE\" = '-1' where COLLECTION_ID = %1 and ID = 2").arg(a));
    ASSERT_TRUE(store.ReadInteger(a, 2, v));
    EXPECT_EQ(v, 20);
    // The store's own write is seen at once, a new number too.
    store.WriteInteger(a, 3, 33);
    store.WriteInteger(a, 4, 44);
    ASSERT_TRUE(store.ReadInteger(a, 3, v));
    EXPECT_EQ(v, 33);
    ASSERT_TRUE(store.ReadInteger(a, 4, v));
    EXPECT_EQ(v, 44);
    // Only one collection is held at a time. Reading from b pushes a out, so the next read of a
    // loads it again and finally sees the -1 written behind the store's back.
    ASSERT_TRUE(store.ReadInteger(b, 1, v));
    EXPECT_EQ(store.PropertyCache().Key(), b);
    ASSERT_TRUE(store.ReadInteger(a, 2, v));
    EXPECT_EQ(v, -1);
    store.CloseCollection(a);
    EXPECT_EQ(store.PropertyCache().Key(), -1);

    // The items cache: an ended enumeration leaves the pool, an abandoned one stays.
    QString n;
    TConfigBaseFindRec rec;
    ASSERT_TRUE(store.FindFirst(store.OpenPart(0, QStringLiteral("P"), false), n, rec));
    EXPECT_EQ(store.PendingEnumerations(), 1u);
    // Starts at 1 because FindFirst has already delivered one of the two collections, A and B.
    // FindNext finds its place through the cursor in rec, which is set to -1 when the enumeration
    // ends.
    int seen = 1;
    while (store.FindNext(0, n, rec)) ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(store.PendingEnumerations(), 0u);
    EXPECT_EQ(rec.cursor, -1);
}

TEST_P(ConfigBaseDBTest, TransactionsJoinAnEnclosingOneAndRollBackWhole)
{
    const int part = store.OpenPart(0, QStringLiteral("P"), true);
    const int c = store.OpenCollection(part, QStringLiteral("C"), true);
    // Long enough to need a blob row, so the deletion and the rollback below involve that table
    // too.
    store.WriteString(c, 1, QString(400, u'q'));
    const QString before = D().Snapshot();

    // A caller's transaction: the store's own guards join it and the caller's rollback undoes all.
    Db().StartTransaction();
    EXPECT_TRUE(store.DeletePart(0, QStringLiteral("P")));
    store.WriteBinary(store.OpenPath(0, QStringLiteral("N\\C"), true, true), 1, 2, "xy");
    // The store's calls inside must neither commit nor end the outer transaction; if they did, the
    // rollback would come too late to bring P back.
    EXPECT_TRUE(Db().InTransaction());
    Db().Rollback();
    EXPECT_EQ(D().Snapshot(), before);
}

TEST_P(ConfigBaseDBTest, ADatabaseErrorInADeletionRaisesAndLeavesTheTreeWhole)
{
    if (!Sqlite()) GTEST_SKIP() << "the failure is injected by dropping a table, which SQLite does at once";
    const int part = store.OpenPart(0, QStringLiteral("P"), true);
    const int c = store.OpenCollection(part, QStringLiteral("C"), true);
    store.WriteInteger(c, 1, 1);
    store.WriteString(c, 2, QString(300, u'l'));
    // Renaming makes any statement on the blob table fail while its rows are kept, so the table
    // can be put back at the end.
    Db().Execute("alter table CFG_BLB_PROPERTY rename to CFG_BLB_AWAY");
    const QString before = D().Text("select count(*) || '/' || (select count(*) from CFG_COLLECTION) || '/' || (select count(*) from CFG_PROPERTY) from CFG_PART");
    // Both deletions fail on the missing table and raise. The checks that follow show that no
    // transaction is left open and that the parts, collections and properties keep their counts,
    // so no half-deleted tree remains.
    EXPECT_FALSE(ErrorOf([&] { store.DeletePart(0, QStringLiteral("P")); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { store.DeleteCollection(part, QStringLiteral("C")); }).isEmpty());
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(D().Text("select count(*) || '/' || (select count(*) from CFG_COLLECTION) || '/' || (select count(*) from CFG_PROPERTY) from CFG_PART"),
              before);
    // Replacing the long string needs its blob row deleted: refused, nothing written.
    EXPECT_FALSE(store.WriteValue(c, 2, cptStr, QStringLiteral("short")));
    // Only the type is compared, because what follows the slash may be a NULL or an empty text.
    EXPECT_EQ(Stored(c, 2).left(4), QStringLiteral("100/"));
    Db().Execute("alter table CFG_BLB_AWAY rename to CFG_BLB_PROPERTY");
}

TEST_P(ConfigBaseDBTest, AssignCopiesADatStoreAndClosesTheSourceEvenOnFailure)
{
    TConfigBaseFile dat;
    ASSERT_TRUE(dat.Create(File("SRC.DAT")));
    const int c = dat.OpenPath(0, QStringLiteral("A\\B"), true, true);
    dat.WriteString(c, 1, QStringLiteral("из DAT"));
    // The length is passed separately because the data starts with a zero byte, which would end an
    // ordinary C string; the expected bytes below are built with a length for the same reason.
    dat.WriteBinary(c, 2, 3, "\0\1\2");
    dat.SetSign(2, QStringLiteral("TF"));
    store.Assign(dat);
    QuietPrompts quiet;
    EXPECT_EQ(ErrorOf([&] { dat.OpenPart(0, QStringLiteral("A"), false); }).isEmpty(), false) << "the source is closed";
    QString text;
    const int copied = store.OpenPath(0, QStringLiteral("A\\B"), false, true);
    EXPECT_TRUE(store.ReadString(copied, 1, text));
    EXPECT_EQ(text, QStringLiteral("из DAT"));
    QByteArray bytes;
    // With -1 as the length, the read returns all three stored bytes.
    EXPECT_TRUE(store.ReadBinary(copied, 2, -1, bytes));
    EXPECT_EQ(bytes, QByteArray("\0\1\2", 3));
    quint8 version = 0;
    QString kind;
    store.GetSign(version, kind);
    // The sign travels with the copy: the store's own tree was created as CB and now reads TF, as
    // set on the source.
    EXPECT_EQ(kind, QStringLiteral("TF"));

    // The database store refuses the text import; the copy stops and the source is closed.
    EXPECT_EQ(ErrorOf([&] { store.ImportText(File("x.txt")); }), QStringLiteral("Метод не поддерживается"));
    TConfigBaseDB failing;
    ASSERT_TRUE(failing.Open(QString::fromUtf8(kDbStore), false, QString()));
    TConfigBaseFile dat2;
    ASSERT_TRUE(dat2.Create(File("SRC2.DAT")));
    dat2.OpenPath(0, QStringLiteral("Z"), true, true);
    // Taken before the copy so that the comparison below shows a failed copy leaves no rows
    // behind.
    const QString before = D().Snapshot();
    failing.Close();  // no metadata bound: the copy cannot write
    EXPECT_FALSE(ErrorOf([&] { failing.Assign(dat2); }).isEmpty());
    EXPECT_EQ(D().Snapshot(), before);
    EXPECT_EQ(ErrorOf([&] { dat2.OpenPart(0, QStringLiteral("Z"), false); }).isEmpty(), false) << "closed after a failure too";
}

}  // namespace
