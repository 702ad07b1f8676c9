// One contract for every store: the DAT file and the database store on SQLite and Firebird
// answer the interface alike. Where they differ on purpose, each store's answer is stated.

#include "config/config_base.h"
#include "config/config_base_db.h"
#include "config_db_fixture.h"
#include "support/error_text.h"

#include <map>
#include <set>

namespace {

// Runs each test once per StoreKind, with the same calls made on a DAT file and on a database
// store over SQLite or Firebird. SetUp picks the backing and the store's name. The tests write
// through the store, call Reopen so that later reads come from what was kept, and compare the
// answers. IsDb selects the answers that differ and guards the row counts, which go past the store
// straight to its tables.
enum class StoreKind { Dat, Sqlite, Firebird };

// GoogleTest adds the result to the test name and accepts only letters, digits and underscores,
// each name once. A new kind therefore needs its own case here; the "?" would be refused as a
// name.
std::string KindName(const ::testing::TestParamInfo<StoreKind>& info)
{
    switch (info.param) {
    case StoreKind::Dat: return "Dat";
    case StoreKind::Sqlite: return "Sqlite";
    case StoreKind::Firebird: return "Firebird";
    }
    return "?";
}

class ConfigContractTest : public StoreTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsDb()) {
            // The database comes before Create, because kDbStore names its alias CFGTEST and the
            // store works on the tables made here.
            database = std::make_unique<ConfigDbDatabase>(GetParam() == StoreKind::Firebird ? TestDriver::Firebird : TestDriver::Sqlite,
                                                          dir.Path());
            name = QString::fromUtf8(kDbStore);
        } else {
            name = QStringLiteral("T.DAT");
        }
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(store.Create(name));
    }
    void TearDown() override
    {
        // The store closes before its database goes: the destructor of ConfigDbDatabase rolls back
        // an open transaction and closes the connection.
        store.Close();
        database.reset();
        StoreTest::TearDown();
    }
    bool IsDb() const { return GetParam() != StoreKind::Dat; }
    // Closes and opens the store again, so that what follows reads what was kept.
    void Reopen()
    {
        store.Close();
        // A failed open ends only this helper; the calling test goes on and fails at its next
        // checks. Handles taken before Reopen must be opened again.
        ASSERT_TRUE(store.Open(name, false, QString()));
    }
    // The prefix keeps a part and a collection of one name apart: both called A give "p:A" and
    // "c:A". The set drops the order, so a test of order has to walk the store itself.
    std::set<QString> Children(int part)
    {
        std::set<QString> names;
        QString n;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(part, n, rec); more; more = store.FindNext(part, n, rec))
            names.insert((rec.isCollection ? QStringLiteral("c:") : QStringLiteral("p:")) + n);
        return names;
    }

    // Null for the DAT kind, so it is used only behind IsDb().
    std::unique_ptr<ConfigDbDatabase> database;
    TConfigBase store;
    QString name;
};
INSTANTIATE_TEST_SUITE_P(Stores, ConfigContractTest,
                         ::testing::Values(StoreKind::Dat, StoreKind::Sqlite, StoreKind::Firebird), KindName);

TEST_P(ConfigContractTest, PartsCollectionsPathsRenameAndDelete)
{
    const int a = store.OpenPart(-1, QStringLiteral("A"), true);
    ASSERT_GT(a, 0);
    // The root answers to both -1 and 0: the part made under -1 is found under 0.
    EXPECT_GT(store.OpenPart(0, QStringLiteral("A"), false), 0);
    const int b = store.OpenPart(a, QStringLiteral("Б'\":\\x"), true);  // quotes, ":" and "\" in a name
    ASSERT_GT(b, 0);
    const int c = store.OpenCollection(b, QStringLiteral("C"), true);
    ASSERT_GT(c, 0);
    store.WriteInteger(c, 1, 42);
    store.CloseCollection(c);
    // The handle is dropped and the collection stays open and empty; closing the store in Reopen
    // must still keep it, as "c:A" shows below.
    store.OpenCollection(a, QStringLiteral("A"), true);
    EXPECT_EQ(store.OpenPart(-1, QStringLiteral("NONE"), false), -1);
    EXPECT_EQ(store.OpenCollection(a, QStringLiteral("NONE"), false), -1);
    // An empty path leads nowhere further and gives back the starting handle.
    EXPECT_EQ(store.OpenPath(a, QString(), false, false), a);
    EXPECT_EQ(store.OpenPath(0, QStringLiteral("NONE\\A\\B"), false, false), -1);
    // The first flag creates what is missing, the second makes the last name a collection. Here A
    // is found, NEW is made as a part and COLL as a collection in it.
    EXPECT_EQ(store.OpenPath(0, QStringLiteral("A\\NEW\\COLL"), true, true) > 0, true);

    Reopen();
    EXPECT_EQ(Children(0), (std::set<QString>{QStringLiteral("p:A")}));
    const int a2 = store.OpenPart(0, QStringLiteral("A"), false);
    // A part and a collection of the same name come both.
    EXPECT_EQ(Children(a2), (std::set<QString>{QStringLiteral("p:Б'\":\\x"), QStringLiteral("c:A"), QStringLiteral("p:NEW")}));

    EXPECT_TRUE(store.RenamePart(a2, QStringLiteral("NEW"), QStringLiteral("RENAMED")));
    EXPECT_FALSE(store.RenamePart(a2, QStringLiteral("NONE"), QStringLiteral("X")));
    // A rename onto a sibling's name is refused, so two parts never merge or hide each other.
    EXPECT_FALSE(store.RenamePart(a2, QStringLiteral("RENAMED"), QStringLiteral("Б'\":\\x")));
    // The renamed part still holds its collection.
    EXPECT_GT(store.OpenPath(a2, QStringLiteral("RENAMED\\COLL"), false, true), 0);

    // A missing name answers false in every store.
    EXPECT_FALSE(store.DeletePart(a2, QStringLiteral("NONE")));
    EXPECT_FALSE(store.DeleteCollection(a2, QStringLiteral("NONE")));
    EXPECT_TRUE(store.DeletePart(a2, QStringLiteral("Б'\":\\x")));
    EXPECT_TRUE(store.DeleteCollection(a2, QStringLiteral("A")));
    Reopen();
    EXPECT_EQ(Children(store.OpenPart(0, QStringLiteral("A"), false)), (std::set<QString>{QStringLiteral("p:RENAMED")}));
    if (IsDb()) {
        // The deleted part took its collection and its property along.
        EXPECT_EQ(database->Count("select count(*) from CFG_PROPERTY"), 0);
        // Of the three collections made, C went with its part and A was deleted by name; COLL
        // under RENAMED is the one left.
        EXPECT_EQ(database->Count("select count(*) from CFG_COLLECTION"), 1);
    }
}

// A part saved again through its spare keeps its place among its siblings on every store,
// with what the new write gave it and nothing of the old; a failed save changes nothing.
TEST_P(ConfigContractTest, ASpareSaveKeepsThePlaceOrChangesNothing)
{
    // Writes one text at name\SUB\P, two levels down, so that a save has to carry nested content.
    // Handles are closed from the inside out.
    auto writePart = [&](const QString& name, const QString& text) {
        const int part = store.OpenPart(-1, name, true);
        ASSERT_GT(part, 0);
        const int sub = store.OpenPart(part, QStringLiteral("SUB"), true);
        const int c = store.OpenCollection(sub, QStringLiteral("P"), true);
        store.WriteString(c, 1, text);
        store.CloseCollection(c);
        store.ClosePart(sub);
        store.ClosePart(part);
    };
    // Keeps the order of enumeration in a list, which the set from Children would lose.
    auto order = [&] {
        QStringList names;
        QString n;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(-1, n, rec); more; more = store.FindNext(-1, n, rec)) names << n;
        return names;
    };
    // Gives an empty text when the path is missing, so a lost part fails the comparison instead of
    // reading through a bad handle.
    auto text = [&](const QString& name) {
        QString value;
        const int c = store.OpenPath(0, name + QStringLiteral("\\SUB\\P"), false, true);
        if (c > 0) store.ReadString(c, 1, value);
        return value;
    };
    for (const char* name : {"A", "B", "C"}) writePart(QString::fromLatin1(name), QStringLiteral("old"));
    Reopen();
    // Taken after Reopen, so it is the kept order that the saves are measured against.
    const QStringList before = order();
    SavePartBySpare(store, -1, QStringLiteral("B"), [&](const QString& n) { writePart(n, QStringLiteral("new")); });
    // The throw comes after a whole part was written under the given name. The old C must survive,
    // and the written one must leave no rows behind.
    EXPECT_THROW(SavePartBySpare(store, -1, QStringLiteral("C"),
                                 [&](const QString& n) {
                                     writePart(n, QStringLiteral("half"));
                                     throw EConfigBase(QStringLiteral("refused"));
                                 }),
                 EConfigBase);
    Reopen();
    EXPECT_EQ(order(), before);
    EXPECT_EQ(text(QStringLiteral("B")), QStringLiteral("new"));
    EXPECT_EQ(text(QStringLiteral("C")), QStringLiteral("old"));
    if (IsDb()) {
        EXPECT_EQ(database->Count("select count(*) from CFG_PART"), 6);  // three parts and their SUB
        EXPECT_EQ(database->Count("select count(*) from CFG_PROPERTY"), 3);
    }
}

TEST_P(ConfigContractTest, EveryTypeReadsBackAndAReadAfterAWriteSeesTheWrite)
{
    const QString longText = QString(300, QChar(u'Ж'));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The twelfth byte is the literal's closing zero.
    const QByteArray bytes("\0\1\2\xff binary", 12);
    int c = store.OpenPath(0, QStringLiteral("P\\C"), true, true);
    ASSERT_GT(c, 0);
    // A value read once, then overwritten, then read again in the same open collection.
    store.WriteInteger(c, 9, 1);
    qint32 first = 0;
    ASSERT_TRUE(store.ReadInteger(c, 9, first));
    store.WriteInteger(c, 9, 2);
    ASSERT_TRUE(store.ReadInteger(c, 9, first));
    EXPECT_EQ(first, 2);

    store.WriteBool(c, 1, true);
    // 200, and 65000 below, lie above the signed limits 127 and 32767, so a store that kept them
    // as signed numbers would be caught.
    store.WriteByte(c, 2, 200);
    store.WriteWord(c, 3, 65000);
    store.WriteInteger(c, 4, -123456);
    store.WriteLong(c, 5, 4294967295u);
    store.WriteFloat(c, 6, 1234.5678);
    store.WriteStr(c, 7, "\xc0\xc1 cp1251");
    store.WriteString(c, 8, longText);
    store.WriteBinary(c, 10, qint32(bytes.size()), bytes.constData());
    // An empty text is still a property: it must read back as present, unlike a number that was
    // never written.
    store.WriteString(c, 11, QString());
    store.WriteString(c, 12, QStringLiteral("   "));
    store.WriteString(c, 13, QString(255, u'x'));
    store.CloseCollection(c);
    Reopen();
    c = store.OpenPath(0, QStringLiteral("P\\C"), false, true);

    bool vb = false;
    quint8 v8 = 0;
    quint16 v16 = 0;
    qint32 v32 = 0, vl = 0;
    double vd = 0;
    QByteArray vs, vbin;
    // vempty starts as "x" so that the read has to clear it; an untouched variable would fail.
    QString vstr, vempty = QStringLiteral("x"), vblank, v255;
    EXPECT_TRUE(store.ReadBool(c, 1, vb) && vb);
    EXPECT_TRUE(store.ReadByte(c, 2, v8) && v8 == 200);
    EXPECT_TRUE(store.ReadWord(c, 3, v16) && v16 == 65000);
    EXPECT_TRUE(store.ReadInteger(c, 4, v32) && v32 == -123456);
    // ReadLong fills a signed variable, where 4294967295 appears as -1; the cast brings the
    // written value back.
    EXPECT_TRUE(store.ReadLong(c, 5, vl) && quint32(vl) == 4294967295u);
    EXPECT_TRUE(store.ReadFloat(c, 6, vd));
    EXPECT_DOUBLE_EQ(vd, 1234.5678);
    EXPECT_TRUE(store.ReadStr(c, 7, vs));
    EXPECT_EQ(vs, QByteArray("\xc0\xc1 cp1251"));
    EXPECT_TRUE(store.ReadString(c, 8, vstr));
    EXPECT_EQ(vstr, longText);
    // A size of -1 reads the whole value, while 3 below cuts it to its first three bytes.
    EXPECT_TRUE(store.ReadBinary(c, 10, -1, vbin));
    EXPECT_EQ(vbin, bytes);
    EXPECT_TRUE(store.ReadBinary(c, 10, 3, vbin));
    EXPECT_EQ(vbin, bytes.left(3));
    EXPECT_TRUE(store.ReadString(c, 11, vempty));
    EXPECT_EQ(vempty, QString());
    EXPECT_TRUE(store.ReadString(c, 12, vblank));
    EXPECT_EQ(vblank, QStringLiteral("   "));
    EXPECT_TRUE(store.ReadString(c, 13, v255));
    EXPECT_EQ(v255.size(), 255);
    // A missing property answers false and leaves the caller's variable alone, so a default set
    // beforehand survives.
    qint32 untouched = 77;
    EXPECT_FALSE(store.ReadInteger(c, 99, untouched));
    EXPECT_EQ(untouched, 77);

    // Callers size their buffers by the size: a text gives its length and the zero.
    EXPECT_EQ(store.GetPropertySize(c, 7), 10);
    // The size counts characters, not UTF-8 bytes: 300 letters and the zero make 301. Property 7
    // has 9 bytes and gives 10.
    EXPECT_EQ(store.GetPropertySize(c, 8), 301);
    EXPECT_EQ(store.GetPropertySize(c, 10), bytes.size());
    // The stores differ for a missing property, so a caller must take both 0 and -1 as nothing
    // there.
    EXPECT_EQ(store.GetPropertySize(c, 99), IsDb() ? 0 : -1);

    // Properties in number order, the long text reported as a text.
    std::map<int, int> seen;
    TConfigBasePropRec rec;
    for (bool more = store.FirstProperty(c, rec); more; more = store.NextProperty(c, rec))
        seen[rec.number] = rec.type;
    // Numbers 1 to 13; number 9 was written twice and counts once.
    ASSERT_EQ(seen.size(), 13u);
    EXPECT_EQ(seen[8], int(cptStr));
    EXPECT_EQ(seen[10], int(cptBinary));
}

TEST_P(ConfigContractTest, SignEnumerationEndAndRefusedOperations)
{
    store.SetSign(3, QStringLiteral("TF"));
    Reopen();
    quint8 version = 0;
    QString kind;
    store.GetSign(version, kind);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(kind, QStringLiteral("TF"));

    store.OpenPart(0, QStringLiteral("ONLY"), true);
    QString n;
    TConfigBaseFindRec rec;
    ASSERT_TRUE(store.FindFirst(0, n, rec));
    EXPECT_FALSE(store.FindNext(0, n, rec));
    if (IsDb()) {
        // The database store forgets an ended enumeration; its cursor is no longer held.
        EXPECT_EQ(ErrorOf([&] { store.FindNext(0, n, rec); }), QStringLiteral("Кеш не содержит требуемых данных"));
        // The text and node calls belong to the DAT file alone; the database store refuses them
        // with an error instead of doing nothing.
        EXPECT_EQ(ErrorOf([&] { store.ExportText(File("x.txt")); }), QStringLiteral("Метод не поддерживается"));
        EXPECT_EQ(ErrorOf([&] { store.ImportText(File("x.txt")); }), QStringLiteral("Метод не поддерживается"));
        EXPECT_EQ(ErrorOf([&] { store.GetNodeName(0); }), QStringLiteral("Метод не поддерживается"));
        EXPECT_EQ(ErrorOf([&] { store.GetNodeBuffer(0); }), QStringLiteral("Метод не поддерживается"));
    } else {
        // The DAT store may be asked again after the end and repeats its false.
        EXPECT_FALSE(store.FindNext(0, n, rec));
    }
}

}  // namespace
