#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/error_text.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_services.h"
#include "tables/temp_copy_sql.h"
#include "tables/xtable.h"
#include "tables/xtable_hooks.h"
#include "xtable_fixture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>
#include <thread>

namespace {

// ASSETS: ID (auto-increment), GRP, NAIM; rows 1..4 with groups A, A, B, A.
class XTableTempTest : public XTableTest {
protected:
    void MakeAssets(bool autoInc = true)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("ASSETS"));
        AddField(info, "ID", 0, 0, 0, {}, autoInc ? 15 : 11);
        AddField(info, "GRP", 1, 5);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ASSETS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {{1, "A", "x"}, {2, "A", "y"}, {3, "B", "z"}, {4, "A", "w"}});
        // The rows above were written with their numbers; new ones are numbered after them.
        if (autoInc && GetParam() == TestDriver::Firebird) db->Execute("ALTER TABLE ASSETS ALTER ID RESTART WITH 100");
    }
    void Restrict(TXTable& t, const QString& group)
    {
        t.RestrictInfo.KeyField[0] = "GRP";
        t.RestrictInfo.KeyVal[0] = group;
        t.RestrictInfo.NumKeyFields = 1;
        t.RestrictInfo.NumKeyVals = 1;
    }
    // The table in server temporary mode on the rows of group A; the copy's name.
    QString OpenCopyOfGroupA(TXTable& t)
    {
        t.SetTblAlias("ASSETS");
        Restrict(t, "A");
        t.SetTempMode(true);
        t.Open();
        return t.TableName;
    }
    // "ID:GRP:NAIM" of every row of a table, by ID.
    QStringList Rows(const QString& table, const QString& database = "XTEST")
    {
        TQuery q;
        q.DatabaseName = database;
        q.SQL << "SELECT ID, GRP, NAIM FROM " + table + " ORDER BY ID";
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << q.Fields()[0].AsString().trimmed() + ':' + q.Fields()[1].AsString().trimmed() + ':' +
                        q.Fields()[2].AsString().trimmed();
        return rows;
    }
    // Another user's connection to the same database.
    std::unique_ptr<TDatabase> OtherUser()
    {
        auto other = std::make_unique<TDatabase>();
        other->DatabaseName = "XOTHER";
        other->AliasName = "XTEST";
        other->Params = db->Params;
        other->Open();
        return other;
    }
    bool Exists(const QString& table)
    {
        TTable t;
        t.DatabaseName = "XTEST";
        t.TableName = table;
        return t.Exists();
    }
};
INSTANTIATE_TEST_SUITE_P(Drivers, XTableTempTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The copy holds the rows in scope; the write-back changes on the server only what changed
// in the copy, so that what another user inserted or changed meanwhile stays.
TEST_P(XTableTempTest, CopiesTheScopeAndWritesBackOnlyWhatChanged)
{
    MakeAssets();
    TXTable t;
    const QString copy = OpenCopyOfGroupA(t);
    ASSERT_TRUE(copy.startsWith("ZZX")) << copy.toStdString();
    EXPECT_EQ(Rows(copy), (QStringList{"1:A:x", "2:A:y", "4:A:w"}));
    EXPECT_EQ(t.FTempKeyField, QStringLiteral("ID"));

    db->Execute("UPDATE " + copy + " SET NAIM = 'changed' WHERE ID = 2");
    db->Execute("DELETE FROM " + copy + " WHERE ID = 4");
    db->Execute("INSERT INTO " + copy + " (GRP, NAIM) VALUES ('A', 'new')");
    // Another user meanwhile.
    {
        auto other = OtherUser();
        other->Execute("UPDATE ASSETS SET NAIM = 'other' WHERE ID = 1");
        other->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (50, 'A', 'theirs')");
    }

    t.Close();
    QStringList rows = Rows("ASSETS");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.mid(0, 3), (QStringList{"1:A:other", "2:A:changed", "3:B:z"}));
    EXPECT_TRUE(rows.contains("50:A:theirs"));
    EXPECT_EQ(rows.filter(":A:new").size(), 1);
    EXPECT_FALSE(Exists(copy));

    t.SetTempMode(false);
    EXPECT_EQ(t.TableName, QStringLiteral("ASSETS"));
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5);  // the server table itself again
    t.Close();
    EXPECT_TRUE(Exists("ASSETS"));  // closed out of the mode: no write-back, no drop
    EXPECT_EQ(Rows("ASSETS").size(), 5);
}

TEST_P(XTableTempTest, RefusesADescriptionWithoutAutoIncrementField)
{
    MakeAssets(false);
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.SetTempMode(true);
    const QString text = ErrorOf([&] { t.Open(); });
    EXPECT_TRUE(text.contains("Невозможно создать временную таблицу по описанию 'ASSETS'")) << text.toStdString();
    EXPECT_TRUE(text.contains("В описании таблицы отсутствует автоинкрементное поле")) << text.toStdString();
    EXPECT_FALSE(t.Active());
}

// A write-back the server refuses leaves the server table as it was and the copy open for
// another try.
TEST_P(XTableTempTest, AFailedWriteBackRollsBackAndKeepsTheCopy)
{
    MakeAssets();
    db->Execute("CREATE UNIQUE INDEX ASSETS_NAIM ON ASSETS (NAIM)");
    TXTable t;
    const QString copy = OpenCopyOfGroupA(t);
    db->Execute("INSERT INTO " + copy + " (GRP, NAIM) VALUES ('A', 'new')");
    db->Execute("UPDATE " + copy + " SET NAIM = 'z' WHERE ID = 2");  // row 3 has it on the server
    EXPECT_ANY_THROW(t.Close());
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(Exists(copy));
    EXPECT_EQ(Rows("ASSETS"), (QStringList{"1:A:x", "2:A:y", "3:B:z", "4:A:w"}));
    EXPECT_FALSE(db->InTransaction());

    db->Execute("UPDATE " + copy + " SET NAIM = 'y2' WHERE ID = 2");
    t.Close();
    EXPECT_FALSE(Exists(copy));
    const QStringList rows = Rows("ASSETS");
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"1:A:x", "2:A:y2", "3:B:z", "4:A:w"}));
    EXPECT_EQ(rows.size(), 5);
}

// The copy's names on the other server kinds: decimal on Oracle, hexadecimal elsewhere,
// "dbo." in front on Microsoft SQL; the surrogate key "T..." leads with its own primary index.
TEST_P(XTableTempTest, NamesTheCopyAsEachServerKindWants)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the descriptions alone, once";
    struct Case {
        int kind;
        const char* pattern;
    };
    for (const Case& c : {Case{3, "^dbo\\.ZZX[0-9A-F]+$"}, Case{7, "^ZZX[0-9]+$"}, Case{4, "^ZZX[0-9A-F]+$"}}) {
        SCOPED_TRACE(c.kind);
        TTblInfo info;
        const QString alias = QStringLiteral("ASSETS%1").arg(c.kind);
        Describe(info, alias);
        info.ServerKind = quint8(c.kind);
        AddField(info, "ID", 0, 0, 0, {}, 15);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ASSETS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(alias);
        t.PrepareTempTable(false);
        EXPECT_TRUE(QRegularExpression(c.pattern).match(t.TableName).hasMatch()) << t.TableName.toStdString();
        const TTblInfo& copy = t.TblInfo();
        ASSERT_EQ(copy.Fields.Count(), 3);
        EXPECT_TRUE(copy.Fields.GetItem(0)->FieldName.startsWith('T'));
        EXPECT_EQ(copy.Fields.GetItem(0)->SubType, 15);
        EXPECT_EQ(copy.Fields.GetItem(1)->SubType, 11);
        ASSERT_EQ(copy.Indexes.Count(), 2);
        EXPECT_TRUE(copy.Indexes.GetItem(0)->Primary);
        EXPECT_EQ(copy.Indexes.GetItem(0)->Key, copy.Fields.GetItem(0)->FieldName);
        EXPECT_FALSE(copy.Indexes.GetItem(1)->Primary);
        EXPECT_TRUE(copy.Indexes.GetItem(1)->Name.startsWith('I'));
        EXPECT_EQ(t.FTempKeyField, QStringLiteral("ID"));
        EXPECT_EQ(t.FSavedTblInfo->PhysicalName, alias);
    }
}

TEST_P(XTableTempTest, BatchMoveFromAppendsByTheSameFieldNames)
{
    MakeAssets();
    db->Execute("CREATE TABLE INCOMING (ID INTEGER, NAIM VARCHAR(20), EXTRA INTEGER)");
    db->Execute("INSERT INTO INCOMING (ID, NAIM, EXTRA) VALUES (10, 'p', 1)");
    db->Execute("INSERT INTO INCOMING (ID, NAIM, EXTRA) VALUES (11, 'q', 2)");
    TTable src;
    src.DatabaseName = "XTEST";
    src.TableName = "INCOMING";
    TXTable t;
    t.SetTblAlias("ASSETS");
    EXPECT_EQ(t.BatchMoveFrom(src, batAppend, 0), 2);
    EXPECT_EQ(Rows("ASSETS").mid(4), (QStringList{"10::p", "11::q"}));
}

}  // namespace

namespace {

// Another user takes the name the copy is about to be made under, at the first attempts.
class NameTakers final : public XTableHooks {
public:
    NameTakers(TDatabase& db, int attempts) : db_(db), attempts_(attempts) { previous_ = SetXTableHooks(this); }
    ~NameTakers() override { SetXTableHooks(previous_); }
    void BeforeCreateTempCopy(TXTable& table, int attempt) override
    {
        last = attempt;
        if (attempt > attempts_) return;
        taken << table.TableName;
        db_.Execute("CREATE TABLE " + table.TableName + " (X INTEGER)");
    }
    QStringList taken;
    int last = 0;

private:
    TDatabase& db_;
    int attempts_;
    XTableHooks* previous_ = nullptr;
};

// The configuration-parameter database's answer for "kfg_SQLTempSave".
class SaveSetting final : public TblServices {
public:
    explicit SaveSetting(std::optional<bool> value) : value_(value) { previous_ = SetTblServices(this); }
    ~SaveSetting() override { SetTblServices(previous_); }
    std::optional<bool> ConfigBool(const QString& key) override
    {
        return key == QLatin1String("kfg_SQLTempSave") ? value_ : std::nullopt;
    }

private:
    std::optional<bool> value_;
    TblServices* previous_ = nullptr;
};

}  // namespace

// A name another user took meanwhile is tried again under new names, 22 times in all; the
// names taken are left to their owner, also when every attempt failed.
TEST_P(XTableTempTest, ANameTakenMeanwhileIsTriedAgainUpToTwentyTwoTimes)
{
    struct Case {
        int taken;
        bool opens;
    };
    MakeAssets();
    for (const Case& c : {Case{3, true}, Case{21, true}, Case{22, false}}) {
        SCOPED_TRACE(c.taken);
        NameTakers takers(*db, c.taken);
        TXTable t;
        t.SetTblAlias("ASSETS");
        Restrict(t, "A");
        t.SetTempMode(true);
        if (c.opens) {
            t.Open();
            EXPECT_EQ(takers.last, c.taken + 1);
            EXPECT_FALSE(takers.taken.contains(t.TableName));
            EXPECT_EQ(Rows(t.TableName), (QStringList{"1:A:x", "2:A:y", "4:A:w"}));
            const QString copy = t.TableName;
            t.Close();
            EXPECT_FALSE(Exists(copy));
        } else {
            const QString text = ErrorOf([&] { t.Open(); });
            EXPECT_TRUE(text.contains("таблица с таким именем уже есть в базе")) << text.toStdString();
            EXPECT_EQ(takers.last, 22);
            EXPECT_FALSE(t.Active());
        }
        ASSERT_EQ(takers.taken.size(), c.taken);
        for (const QString& name : takers.taken) {
            EXPECT_TRUE(Exists(name)) << name.toStdString();
            db->Execute("DROP TABLE " + name);
        }
        EXPECT_EQ(Rows("ASSETS"), (QStringList{"1:A:x", "2:A:y", "3:B:z", "4:A:w"}));
    }
}

// Another connection changing the catalogue at the same moment refuses the creation of the
// copy (Firebird's update conflict when two users make their copies at once): it is tried
// again under new names, what the refused attempt made of the copy dropped; a conflict that
// lasts through every attempt is the user's error, and no copy is left.
TEST_P(XTableTempTest, ACreationRefusedByAConcurrentChangeIsTriedAgain)
{
    class Conflicts final : public XTableHooks {
    public:
        Conflicts(TDatabase& db, int attempts) : db_(db), attempts_(attempts) { previous_ = SetXTableHooks(this); }
        ~Conflicts() override { SetXTableHooks(previous_); }
        void BeforeCreateTempCopy(TXTable& table, int attempt) override
        {
            last = attempt;
            if (attempt > attempts_) return;
            // Half made: the table stands when the server refuses the rest.
            made << table.TableName;
            db_.Execute("CREATE TABLE " + table.TableName + " (X INTEGER)");
            throw EDBEngineError(QStringLiteral("Запись изменена другим пользователем\ndeadlock"),
                                 {TDBError{DbiErr::Locked, 335544336, QStringLiteral("update conflicts with concurrent update")}},
                                 QStringLiteral("CREATE TABLE"));
        }
        QStringList made;
        int last = 0;

    private:
        TDatabase& db_;
        int attempts_;
        XTableHooks* previous_ = nullptr;
    };
    MakeAssets();
    for (const int conflicts : {2, 22}) {
        SCOPED_TRACE(conflicts);
        Conflicts hook(*db, conflicts);
        TXTable t;
        t.SetTblAlias("ASSETS");
        Restrict(t, "A");
        t.SetTempMode(true);
        if (conflicts < 22) {
            t.Open();
            EXPECT_EQ(hook.last, conflicts + 1);
            EXPECT_EQ(Rows(t.TableName), (QStringList{"1:A:x", "2:A:y", "4:A:w"}));
            t.Close();
        } else {
            const QString text = ErrorOf([&] { t.Open(); });
            EXPECT_TRUE(text.contains("Запись изменена другим пользователем")) << text.toStdString();
            EXPECT_EQ(hook.last, 22);
            EXPECT_FALSE(t.Active());
        }
        ASSERT_EQ(hook.made.size(), conflicts);
        for (const QString& name : hook.made) EXPECT_FALSE(Exists(name)) << name.toStdString();
        EXPECT_EQ(Rows("ASSETS"), (QStringList{"1:A:x", "2:A:y", "3:B:z", "4:A:w"}));
    }
}

// The local copy: a table of the description in a WAL file of its own, named after the
// physical table; a leading "_AUXFIELD_" keys it when the description's primary key does not
// lead.
TEST_P(XTableTempTest, ALocalCopyIsATableOfTheDescriptionInAFileOfItsOwn)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> fields;  // name, number subtype (0: a string)
        const char* primary;                              // key of the primary index; empty: none
        bool anyIndex;
        const char* columns;  // of the copy, ":pk" after the columns of its primary key
    };
    const std::vector<Case> cases = {
        {"primary key leads", {{"ID", 15}, {"GRP", 0}}, "ID", true, "ID:pk GRP"},
        {"primary key behind", {{"GRP", 0}, {"ID", 11}}, "ID", true, "_AUXFIELD_:pk GRP ID"},
        {"demoted, auto-increment first", {{"ID", 15}, {"GRP", 0}}, "GRP", true, "ID:pk GRP"},
        {"two leading key fields", {{"GRP", 0}, {"ID", 11}, {"NAIM", 0}}, "GRP;ID", true, "GRP:pk ID:pk NAIM"},
        {"no index at all", {{"GRP", 0}, {"ID", 11}}, "", false, "GRP ID"},
        {"an index, no primary one", {{"GRP", 0}, {"ID", 15}}, "", true, "_AUXFIELD_:pk GRP ID"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTblInfo info;
        const QString alias = QStringLiteral("LOC%1").arg(++n);
        Describe(info, alias);
        for (const auto& [name, subtype] : c.fields) {
            if (subtype) {
                AddField(info, name, 0, 0, 0, {}, subtype);
            } else {
                AddField(info, name, 1, 10);
            }
        }
        if (*c.primary) {
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = alias + "_PK";
            pk->Key = c.primary;
            pk->Primary = pk->Unique = true;
        }
        if (c.anyIndex) {
            TTblIndex* byGroup = info.Indexes.Add();
            byGroup->Name = alias + "_GRP";
            byGroup->Key = "GRP";
        }
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(alias);
        t.SetUseTempCargo(true);
        t.Open();  // the server table itself is never made
        EXPECT_FALSE(Exists(alias));
        ASSERT_TRUE(t.FCursor);
        const QString file = t.FCursor->Location();
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(t.TableName, alias);
        EXPECT_NE(t.DatabaseName, QStringLiteral("XTEST"));
        {
            auto reader = t.FCursor->OpenConnection();
            TQuery q;
            q.DatabaseName = reader->Database().DatabaseName;
            q.SQL << "SELECT name, pk FROM pragma_table_info('" + alias + "') ORDER BY cid";
            q.Open();
            QStringList columns;
            for (q.First(); !q.Eof(); q.Next())
                columns << q.Fields()[0].AsString() + (q.Fields()[1].AsInteger() ? ":pk" : "");
            EXPECT_EQ(columns.join(' '), QString::fromUtf8(c.columns));
            q.Close();
            TQuery mode;
            mode.DatabaseName = q.DatabaseName;
            mode.SQL << "PRAGMA journal_mode";
            mode.Open();
            EXPECT_EQ(mode.Fields()[0].AsString().toLower(), QStringLiteral("wal"));
            // The copy is scratch and waits for no disk sync; the server's own file still does.
            auto synchronous = [](QSqlDatabase handle) {
                QSqlQuery sync(handle);
                return sync.exec(QStringLiteral("PRAGMA synchronous")) && sync.next() ? sync.value(0).toInt() : -1;
            };
            EXPECT_EQ(synchronous(reader->Database().Handle()), 0);
            if (GetParam() == TestDriver::Sqlite) EXPECT_EQ(synchronous(db->Handle()), 1);
        }
        t.Append();
        t.FieldByName("GRP").SetAsString("Q");
        if (TField* id = t.FindField("ID"); id && id->DataType() != ftAutoInc) id->SetAsInteger(7);
        t.Post();
        EXPECT_EQ(t.RecordCount(), 1);
        t.Close();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(t.FCursor);
        EXPECT_EQ(t.DatabaseName, QStringLiteral("XTEST"));
        // Opened again: a new empty copy.
        t.Open();
        EXPECT_EQ(t.RecordCount(), 0);
        EXPECT_NE(t.FCursor->Location(), file);
        // Switched off: the copy goes, the table is the server's again.
        const QString second = t.FCursor->Location();
        t.SetUseTempCargo(false);
        EXPECT_FALSE(t.Active());
        EXPECT_FALSE(QFileInfo::exists(second));
        EXPECT_EQ(t.TableName, alias);
    }
}

// A copy loaded from the server table and written back into it: the rows left alone are not
// sent again, so that what another user changed in them meanwhile stays; a failed write-back
// leaves the server table as it was and the copy open for another try.
TEST_P(XTableTempTest, ALocalCopyWritesBackOnlyItsNewAndChangedRows)
{
    struct Case {
        const char* name;
        std::optional<bool> sqlTempSave;  // nothing: the parameter is unknown
        TBatchMode mode;
        bool clash;  // a new row of the copy takes a name another row has on the server
        const char* server;  // the server's rows afterwards, new ones without their ID
        bool fails;
    };
    const std::vector<Case> cases = {
        {"unknown parameter: the own move", std::nullopt, batAppend, false,
         "1:A:other 2:A:y 3:B:z 4:A:w 50:A:theirs :A:changed :A:new", false},
        {"the own move counts the clash and goes on", true, batAppend, true,
         "1:A:other 2:A:y 3:B:z 4:A:w 50:A:theirs :A:changed", false},
        {"the data layer's move stops at the clash: nothing written", false, batAppend, true,
         "1:A:other 2:A:y 3:B:z 4:A:w 50:A:theirs", true},
        {"the data layer's move, no clash", false, batAppend, false,
         "1:A:other 2:A:y 3:B:z 4:A:w 50:A:theirs :A:changed :A:new", false},
    };
    MakeAssets();
    db->Execute("CREATE UNIQUE INDEX ASSETS_NAIM ON ASSETS (NAIM)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute("DELETE FROM ASSETS");
        db->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (1, 'A', 'x')");
        db->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (2, 'A', 'y')");
        db->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (3, 'B', 'z')");
        db->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (4, 'A', 'w')");
        SaveSetting setting(c.sqlTempSave);
        TXTable t;
        t.SetTblAlias("ASSETS");
        t.SetUseTempCargo(true);
        EXPECT_EQ(t.LoadTempTable(batAppend, nullptr), 4);
        EXPECT_TRUE(t.Active());
        EXPECT_EQ(t.RecordCount(), 4);
        const QString copyDb = t.DatabaseName;
        EXPECT_EQ(Rows("ASSETS", copyDb), (QStringList{"1:A:x", "2:A:y", "3:B:z", "4:A:w"}));
        ASSERT_TRUE(t.Locate("ID", 2, {}));
        t.Edit();
        t.FieldByName("NAIM").SetAsString("changed");
        t.Post();
        ASSERT_TRUE(t.Locate("ID", 4, {}));
        t.Delete();
        t.Append();
        t.FieldByName("GRP").SetAsString("A");
        t.FieldByName("NAIM").SetAsString(c.clash ? "theirs" : "new");
        t.Post();
        // Another user meanwhile.
        {
            auto other = OtherUser();
            other->Execute("UPDATE ASSETS SET NAIM = 'other' WHERE ID = 1");
            other->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (50, 'A', 'theirs')");
        }

        const QString text = ErrorOf([&] { t.SaveTempTable(c.mode, nullptr); });
        EXPECT_EQ(!text.isEmpty(), c.fails) << text.toStdString();
        QStringList rows;
        // The server numbers the new rows.
        for (const QString& row : Rows("ASSETS"))
            rows << (QStringList{"1", "2", "3", "4", "50"}.contains(row.section(':', 0, 0)) ? row : row.mid(row.indexOf(':')));
        EXPECT_EQ(rows.join(' ').toStdString(), c.server);
        EXPECT_FALSE(db->InTransaction());
        EXPECT_TRUE(t.Active());
        EXPECT_EQ(t.RecordCount(), 4);
        if (!c.fails) {
            // Written back: nothing is sent twice.
            const int before = Rows("ASSETS").size();
            t.SaveTempTable(c.mode, nullptr);
            EXPECT_EQ(Rows("ASSETS").size(), before);
        } else {
            // Mended in the copy, the same write-back goes through.
            ASSERT_TRUE(t.Locate("NAIM", "theirs", {}));
            t.Edit();
            t.FieldByName("NAIM").SetAsString("mine");
            t.Post();
            t.SaveTempTable(c.mode, nullptr);
            EXPECT_EQ(Rows("ASSETS").size(), 7);
        }
        t.Close();
    }
}

// Into a table keyed by a plain number the data layer's update move sends only the changed
// row: another user's change of a row left alone stays.
TEST_P(XTableTempTest, AnUpdateWriteBackLeavesRowsTheCopyDidNotChange)
{
    MakeAssets(false);
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.SetUseTempCargo(true);
    t.Open();
    EXPECT_EQ(t.LoadTempTable(batAppend, nullptr), 4);
    ASSERT_TRUE(t.Locate("ID", 3, {}));
    t.Edit();
    t.FieldByName("NAIM").SetAsString("mine");
    t.Post();
    OtherUser()->Execute("UPDATE ASSETS SET NAIM = 'other' WHERE ID = 1");
    t.SaveTempTable(batUpdate, nullptr);
    EXPECT_EQ(Rows("ASSETS"), (QStringList{"1:A:other", "2:A:y", "3:B:mine", "4:A:w"}));
    // Into a destination of the caller's every row goes.
    db->Execute("CREATE TABLE OTHERS (ID INTEGER NOT NULL PRIMARY KEY, GRP VARCHAR(5), NAIM VARCHAR(20))");
    TTable others;
    others.DatabaseName = "XTEST";
    others.TableName = "OTHERS";
    t.SaveTempTable(batAppend, &others);
    EXPECT_EQ(Rows("OTHERS"), (QStringList{"1:A:x", "2:A:y", "3:B:mine", "4:A:w"}));
}

TEST_P(XTableTempTest, SavingAndLoadingRefuseATableThatIsNoLocalCopy)
{
    MakeAssets();
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.Open();
    for (const QString& text : {ErrorOf([&] { t.SaveTempTable(batAppend, nullptr); }),
                                ErrorOf([&] { t.LoadTempTable(batAppend, nullptr); })}) {
        EXPECT_TRUE(text.contains("Таблица не открыта как временная")) << text.toStdString();
        EXPECT_TRUE(text.startsWith("Таблица:  ASSETS")) << text.toStdString();
    }
    t.Close();
    t.SetUseTempCargo(true);  // not opened yet: nothing to save
    EXPECT_TRUE(ErrorOf([&] { t.SaveTempTable(batAppend, nullptr); }).contains("Таблица не открыта как временная"));
    EXPECT_EQ(Rows("ASSETS").size(), 4);
}

// BatchMoveFrom fills an open copy in one transaction: a source that fails half-way leaves the
// copy as it was.
TEST_P(XTableTempTest, BatchMoveFromFillsTheCopyAllOrNothing)
{
    MakeAssets();
    db->Execute("CREATE TABLE INCOMING (ID INTEGER, GRP VARCHAR(5), NAIM VARCHAR(20), EXTRA INTEGER)");
    for (int id : {10, 11, 12, 11}) db->Execute(QStringLiteral("INSERT INTO INCOMING VALUES (%1, 'C', 'n%1', 0)").arg(id));
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.SetUseTempCargo(true);
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT ID, GRP, NAIM, EXTRA FROM INCOMING";
    EXPECT_EQ(t.BatchMoveFrom(q, batAppend, 2), 2);
    EXPECT_EQ(Rows("ASSETS", t.DatabaseName), (QStringList{"10:C:n10", "11:C:n11"}));
    // A count on an open source moves from its current record on.
    q.Open();
    q.Next();
    q.Next();
    EXPECT_EQ(t.BatchMoveFrom(q, batAppend, 1), 1);
    EXPECT_TRUE(q.Active());
    q.Close();
    EXPECT_EQ(Rows("ASSETS", t.DatabaseName), (QStringList{"10:C:n10", "11:C:n11", "12:C:n12"}));
    db->Execute("DELETE FROM INCOMING WHERE ID IN (10, 11) AND NAIM = 'n10'");
    EXPECT_FALSE(ErrorOf([&] { t.BatchMoveFrom(q, batAppend, 0); }).isEmpty());  // 11 is there already
    EXPECT_EQ(Rows("ASSETS", t.DatabaseName), (QStringList{"10:C:n10", "11:C:n11", "12:C:n12"}));
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_FALSE(q.Active());
    // Nothing of it reaches the server table.
    EXPECT_EQ(Rows("ASSETS").size(), 4);
}

// Rows made elsewhere are written into an open copy once, by the names given (the others stay
// null), in one transaction: a row the copy refuses leaves it as it was. A table that is no
// local copy is refused.
TEST_P(XTableTempTest, RowsOfValuesAreAppendedToTheCopyAllOrNothing)
{
    MakeAssets();
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.SetUseTempCargo(true);
    const QStringList names{"NAIM", "ID"};
    EXPECT_EQ(t.AppendRowsToLocalCopy(names, {{QString("n10"), 10}, {QVariant(), 11}}), 2);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 2);
    t.First();
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 10);
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), QString("n10"));
    EXPECT_TRUE(t.FieldByName("GRP").IsNull());
    t.Next();
    EXPECT_TRUE(t.FieldByName("NAIM").IsNull());
    const QString refused = ErrorOf([&] { t.AppendRowsToLocalCopy(names, {{QString("n12"), 12}, {QString("again"), 11}}); });
    EXPECT_TRUE(refused.startsWith("Таблица:  ASSETS")) << refused.toStdString();
    EXPECT_EQ(Rows("ASSETS", t.DatabaseName), (QStringList{"10::n10", "11::"}));
    EXPECT_EQ(t.RecordCount(), 2);
    // Nothing of it reaches the server table.
    EXPECT_EQ(Rows("ASSETS").size(), 4);
    TXTable server;
    server.SetTblAlias("ASSETS");
    server.Open();
    EXPECT_TRUE(ErrorOf([&] { server.AppendRowsToLocalCopy(names, {{QString("n13"), 13}}); })
                    .contains("Таблица не открыта как временная"));
    EXPECT_EQ(Rows("ASSETS").size(), 4);
}

// A second connection, from another thread as a background reader has it, reads what the
// table posted; the file stays while that connection reads, even after the table closed.
TEST_P(XTableTempTest, ASecondConnectionReadsTheCopyAndKeepsItsFile)
{
    MakeAssets();
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.SetUseTempCargo(true);
    t.LoadTempTable(batAppend, nullptr);
    t.Append();
    t.FieldByName("GRP").SetAsString("N");
    t.FieldByName("NAIM").SetAsString("posted");
    t.Post();
    std::shared_ptr<TLocalTempCopy> copy = t.FCursor;
    int counted = -1;
    std::thread reader([&] {
        auto connection = copy->OpenConnection();
        TQuery q;
        q.DatabaseName = connection->Database().DatabaseName;
        q.SQL << "SELECT COUNT(*) FROM ASSETS WHERE NAIM = 'posted' OR ID <= 4";
        q.Open();
        counted = q.Fields()[0].AsInteger();
        q.Close();
    });
    reader.join();
    EXPECT_EQ(counted, 5);
    auto connection = copy->OpenConnection();
    copy.reset();
    const QString file = connection ? t.FCursor->Location() : QString();
    TQuery q;
    q.DatabaseName = connection->Database().DatabaseName;
    q.SQL << "SELECT NAIM FROM ASSETS ORDER BY NAIM";
    q.Open();
    t.Close();
    EXPECT_TRUE(QFileInfo::exists(file));
    QStringList names;
    for (q.First(); !q.Eof(); q.Next()) names << q.Fields()[0].AsString();
    EXPECT_EQ(names, (QStringList{"posted", "w", "x", "y", "z"}));
    q.Close();
    connection.reset();
    EXPECT_FALSE(QFileInfo::exists(file));
}

// The statements of a server copy on the kinds not run here, and on the two that are.
TEST(TempCopySqlText, EveryKindGetsItsStatementsWithNamesQuoted)
{
    struct Case {
        int kind;
        const char* copy;
        const char* fill;
        const char* update;
        const char* insert;
        const char* drop;
    };
    const Case cases[] = {
        {0, "ZZX1F", R"(INSERT INTO "ZZX1F" ("ID" , "NAIM") SELECT "ID" , "NAIM" FROM "ASSETS" WHERE "NAIM" = 'a')",
         R"(UPDATE "ASSETS" SET "NAIM" = :P0 WHERE "ID" = :K)", R"(INSERT INTO "ASSETS" ("NAIM") VALUES (:P0))",
         R"(DROP TABLE "ZZX1F")"},
        {3, "dbo.ZZX1F",
         "INSERT INTO [dbo].[ZZX1F] ([ID] , [NAIM]) SELECT [ID] , [NAIM] FROM [dbo].[ASSETS] WHERE \"NAIM\" = 'a'",
         "UPDATE [dbo].[ASSETS] SET [NAIM] = :P0 WHERE [ID] = :K", "INSERT INTO [dbo].[ASSETS] ([NAIM]) VALUES (:P0)",
         "DROP TABLE [dbo].[ZZX1F]"},
        {4, "ZZX1F", R"(INSERT INTO "ZZX1F" ("ID" , "NAIM") SELECT "ID" , "NAIM" FROM "ASSETS" WHERE "NAIM" = 'a')",
         R"(UPDATE "ASSETS" SET "NAIM" = :P0 WHERE "ID" = :K)", R"(INSERT INTO "ASSETS" ("NAIM") VALUES (:P0))",
         R"(DROP TABLE "ZZX1F")"},
        {5, "ZZX1F", "INSERT INTO [ZZX1F] ([ID] , [NAIM]) SELECT [ID] , [NAIM] FROM [ASSETS] WHERE \"NAIM\" = 'a'",
         "UPDATE [ASSETS] SET [NAIM] = :P0 WHERE [ID] = :K", "INSERT INTO [ASSETS] ([NAIM]) VALUES (:P0)",
         "DROP TABLE [ZZX1F]"},
        {7, "ZZX31", R"(INSERT INTO "ZZX31" ("ID" , "NAIM") SELECT "ID" , "NAIM" FROM "ASSETS" WHERE "NAIM" = 'a')",
         R"(UPDATE "ASSETS" SET "NAIM" = :P0 WHERE "ID" = :K)", R"(INSERT INTO "ASSETS" ("NAIM") VALUES (:P0))",
         R"(DROP TABLE "ZZX31"|DROP SEQUENCE "ZZX31_SEQ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TTblInfo copy;
        copy.ServerKind = quint8(c.kind);
        copy.PhysicalName = c.copy;
        for (const char* name : {"T1F", "ID", "NAIM"}) {
            TTblField* f = copy.Fields.Add();
            f->FieldName = f->Alias = name;
        }
        const TTempCopySql sql(copy, c.kind == 3 ? "dbo.ASSETS" : "ASSETS", "ID");
        EXPECT_EQ(sql.Fields(), (QStringList{"ID", "NAIM"}));
        EXPECT_EQ(sql.KeyColumn(), 0);
        EXPECT_EQ(sql.Fill(R"("NAIM" = 'a')").toStdString(), c.fill);
        EXPECT_EQ(sql.Update().toStdString(), c.update);
        EXPECT_EQ(sql.Insert().toStdString(), c.insert);
        // The delete names the server table and the key as the update does.
        EXPECT_EQ(sql.Delete(), "DELETE FROM " + sql.Update().section(' ', 1, 1) + " WHERE " +
                                    sql.Update().section(" WHERE ", 1));
        EXPECT_EQ(sql.Drop().join('|').toStdString(), c.drop);
    }
}

namespace {

// A logical alias whose names are qualified with an owner.
class OwnerAlias final : public TblServices {
public:
    OwnerAlias() { previous_ = SetTblServices(this); }
    ~OwnerAlias() override { SetTblServices(previous_); }
    QString QualifyingOwner(const QString& alias) override { return alias == "XTEST" ? "OWNER" : QString(); }

private:
    TblServices* previous_ = nullptr;
};

}  // namespace

// The copy's indexes are named without the server's owner; a description the local file
// cannot hold fails with 10016 and leaves no file behind.
TEST_P(XTableTempTest, ALocalCopyNamesItsIndexesWithoutOwnerAndRefusesWhatItCannotHold)
{
    MakeAssets();
    {
        OwnerAlias owner;
        TTblInfo info;
        GetTblMan()->ReadTblInfo("ASSETS", info);
        info.Alias = "OWNED";
        info.OwnerItem = nullptr;  // a description of its own beside ASSETS
        TTblIndex* byGroup = info.Indexes.Add();
        byGroup->Name = "OWNER.ASSETS_GRP";
        byGroup->Key = "GRP";
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias("OWNED");
        t.SetUseTempCargo(true);
        t.Open();
        auto reader = t.FCursor->OpenConnection();
        TQuery q;
        q.DatabaseName = reader->Database().DatabaseName;
        q.SQL << "SELECT name FROM pragma_index_list('ASSETS') WHERE origin = 'c'";
        q.Open();
        EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("ASSETS_GRP"));
        q.Close();
        EXPECT_EQ(t.TblInfo().Indexes.GetItem(1)->Name, QStringLiteral("ASSETS_GRP"));
        EXPECT_TRUE(t.TblInfo().Indexes.GetItem(1)->Present);
    }
    TTblInfo bad;
    GetTblMan()->ReadTblInfo("ASSETS", bad);
    bad.Alias = "BADCOPY";
    bad.OwnerItem = nullptr;
    bad.Fields.GetItem(2)->FieldName = "NAIM X";
    GetTblMan()->SaveTblInfo(bad, false);
    TXTable t;
    t.SetTblAlias("BADCOPY");
    t.SetUseTempCargo(true);
    const QString text = ErrorOf([&] { t.Open(); });
    EXPECT_TRUE(text.contains("Невозможно создать временную таблицу по описанию 'BADCOPY'")) << text.toStdString();
    EXPECT_FALSE(t.Active());
    EXPECT_FALSE(t.FCursor);
    EXPECT_EQ(t.DatabaseName, QStringLiteral("XTEST"));
}

// Two copies of one table open at once in the same program: each closes, writes back and
// drops its own copy while the other, and another table's cursor, stay open.
TEST_P(XTableTempTest, TwoCopiesOpenAtOnceCloseEachOnItsOwn)
{
    MakeAssets();
    TXTable first, second;
    const QString a = OpenCopyOfGroupA(first);
    const QString b = OpenCopyOfGroupA(second);
    ASSERT_NE(a, b);
    // Another table's cursor stays open on the connection meanwhile.
    TXTable other;
    other.SetTblAlias("ASSETS");
    other.Open();
    ASSERT_TRUE(other.Locate("ID", Variant(2)));
    EXPECT_EQ(Rows(a).size(), 3);
    db->Execute("UPDATE " + a + " SET NAIM = 'first' WHERE ID = 1");
    first.Close();
    EXPECT_FALSE(Exists(a));
    EXPECT_TRUE(second.Active());
    db->Execute("UPDATE " + b + " SET NAIM = 'second' WHERE ID = 2");
    second.Close();
    EXPECT_FALSE(Exists(b));
    EXPECT_EQ(Rows("ASSETS"), (QStringList{"1:A:first", "2:A:second", "3:B:z", "4:A:w"}));
}

// A kept copy serves the next opening of the same description emptied, as a new file would
// be: no row of the last opening, numbering from 1 again, nothing remembered as loaded (so a
// row equal to one loaded before is still sent back). A changed description, a second
// connection still on the file, or keeping switched off gets a new file.
TEST_P(XTableTempTest, AKeptCopyServesTheNextOpeningEmptiedAndOnlyForTheSameTable)
{
    MakeAssets();
    TXTable t;
    t.SetTblAlias("ASSETS");
    t.SetUseTempCargo(true);
    t.SetKeepLocalCopy(true);
    ASSERT_EQ(t.LoadTempTable(batAppend, nullptr), 4);
    t.Append();
    t.FieldByName("GRP").SetAsString("N");
    t.FieldByName("NAIM").SetAsString("first");
    t.Post();
    const QString file = t.FCursor->Location();
    t.Close();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(t.FCursor);
    EXPECT_EQ(t.DatabaseName, QStringLiteral("XTEST"));

    t.Open();
    ASSERT_TRUE(t.FCursor);
    EXPECT_EQ(t.FCursor->Location(), file);
    EXPECT_EQ(t.RecordCount(), 0);
    t.Append();
    t.FieldByName("GRP").SetAsString("A");
    t.FieldByName("NAIM").SetAsString("x");  // as the loaded row 1 was
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
    t.SaveTempTable(batAppend, nullptr);
    QStringList server = Rows("ASSETS");
    ASSERT_EQ(server.size(), 5);
    EXPECT_TRUE(server.last().endsWith(":A:x")) << server.join(' ').toStdString();
    t.Close();

    // A second connection still on the file: it is left to that reader.
    t.Open();
    EXPECT_EQ(t.FCursor->Location(), file);
    auto reader = t.FCursor->OpenConnection();
    t.Close();
    t.Open();
    const QString afterReader = t.FCursor->Location();
    EXPECT_NE(afterReader, file);
    EXPECT_EQ(t.RecordCount(), 0);
    reader.reset();
    EXPECT_FALSE(QFileInfo::exists(file));

    // The description gains a field: the table is another, so is the file.
    t.Close();
    TTblInfo info;
    GetTblMan()->ReadTblInfo("ASSETS", info);
    AddField(info, "PRIM", 1, 10);
    GetTblMan()->SaveTblInfo(info, false);
    t.SetTblAlias("ASSETS");
    t.Open();
    EXPECT_NE(t.FCursor->Location(), afterReader);
    EXPECT_FALSE(QFileInfo::exists(afterReader));
    EXPECT_TRUE(t.FindField("PRIM"));

    // Keeping switched off: a close lets the file go.
    const QString last = t.FCursor->Location();
    t.SetKeepLocalCopy(false);
    t.Close();
    EXPECT_FALSE(QFileInfo::exists(last));
}

// A window closed and opened again is another table object: the copy kept at its close serves
// the new object's opening, emptied, and its load shows what the server holds now (another
// user's row added meanwhile, none of the last opening's). A copy something still holds (a
// loader) is not kept; beyond a few kept copies the oldest goes; a changed description lets
// the kept copies of its table go.
TEST_P(XTableTempTest, AKeptCopyServesTheNextTableObjectOfTheSameTable)
{
    MakeAssets();
    TLocalTempCopy::DropKept();
    auto open = [](TXTable& t) {
        t.SetTblAlias("ASSETS");
        t.SetUseTempCargo(true);
        t.SetKeepLocalCopy(true);
        return t.LoadTempTable(batAppend, nullptr);
    };
    QString file;
    {
        TXTable first;
        ASSERT_EQ(open(first), 4);
        first.Append();
        first.FieldByName("GRP").SetAsString("N");
        first.FieldByName("NAIM").SetAsString("unsaved");
        first.Post();
        file = first.FCursor->Location();
    }
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(TLocalTempCopy::KeptCount(), 1);
    {
        auto other = OtherUser();
        other->Execute("INSERT INTO ASSETS (ID, GRP, NAIM) VALUES (200, 'B', 'other')");
    }
    {
        TXTable second;
        EXPECT_EQ(open(second), 5);
        EXPECT_EQ(second.FCursor->Location(), file);
        EXPECT_EQ(TLocalTempCopy::KeptCount(), 0);
        QStringList rows;
        for (second.First(); !second.Eof(); second.Next()) rows << second.FieldByName("NAIM").AsString().trimmed();
        EXPECT_EQ(rows, (QStringList{"x", "y", "z", "w", "other"}));
        // A write-back sends nothing: every row is as the server has it.
        second.SaveTempTable(batAppend, nullptr);
        EXPECT_EQ(Rows("ASSETS").size(), 5);

        // Held by a loader at the close: not kept.
        std::shared_ptr<TLocalTempCopy> loader = second.FCursor;
        second.Close();
        EXPECT_EQ(TLocalTempCopy::KeptCount(), 0);
        loader.reset();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    {
        // A second connection changed the file's structure while it was on it: the kept copy
        // does not serve, the next opening gets a file of its own without the change.
        TXTable third;
        ASSERT_EQ(open(third), 5);
        file = third.FCursor->Location();
        {
            auto reader = third.FCursor->OpenConnection();
            reader->Database().Execute("ALTER TABLE ASSETS ADD COLUMN EXTRA INTEGER");
            reader->Database().Execute("CREATE TABLE SCRATCH (X INTEGER)");
        }
    }
    EXPECT_EQ(TLocalTempCopy::KeptCount(), 1);
    {
        TXTable fourth;
        ASSERT_EQ(open(fourth), 5);
        EXPECT_NE(fourth.FCursor->Location(), file);
        EXPECT_FALSE(QFileInfo::exists(file));
        QSqlQuery columns(fourth.FCursor->Database().Handle());
        ASSERT_TRUE(columns.exec("SELECT COUNT(*) FROM sqlite_master WHERE name = 'SCRATCH' OR sql LIKE '%EXTRA%'"));
        ASSERT_TRUE(columns.next());
        EXPECT_EQ(columns.value(0).toInt(), 0);
    }
    TLocalTempCopy::DropKept();

    // Six tables open at once and closed: four copies are kept, the two oldest go.
    QStringList files;
    {
        std::vector<std::unique_ptr<TXTable>> tables;
        for (int i = 0; i < 6; ++i) {
            tables.push_back(std::make_unique<TXTable>());
            ASSERT_EQ(open(*tables.back()), 5);
            files << tables.back()->FCursor->Location();
        }
    }
    EXPECT_EQ(TLocalTempCopy::KeptCount(), 4);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(QFileInfo::exists(files[i]), i >= 2) << i;

    // The description gains a field: the kept copies of the old one go, the new file has it.
    TTblInfo info;
    GetTblMan()->ReadTblInfo("ASSETS", info);
    AddField(info, "PRIM", 1, 10);
    GetTblMan()->SaveTblInfo(info, false);
    TXTable changed;
    changed.SetTblAlias("ASSETS");
    changed.SetUseTempCargo(true);
    changed.Open();
    EXPECT_TRUE(changed.FindField("PRIM"));
    EXPECT_FALSE(files.contains(changed.FCursor->Location()));
    EXPECT_EQ(TLocalTempCopy::KeptCount(), 0);
    for (const QString& f : files) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    changed.Close();
    TLocalTempCopy::DropKept();
    EXPECT_EQ(TLocalTempCopy::KeptCount(), 0);
}

// A logical field goes through the server copy both ways: filled from the server table,
// changed and added in the copy, written back as true, false and null; whether the server
// column is BOOLEAN (a table the data layer made) or a number (one the table layer made).
TEST_P(XTableTempTest, TheServerCopyCarriesLogicalValuesBothWays)
{
    for (const bool byTableLayer : {false, true}) {
        SCOPED_TRACE(byTableLayer ? "made by the table layer" : "made by the data layer");
        const QString alias = byTableLayer ? QStringLiteral("FLAGS1") : QStringLiteral("FLAGS0");
        TTblInfo info;
        Describe(info, alias);
        AddField(info, "ID", 0, 0, 0, {}, 15);
        AddField(info, "NAIM", 1, 10);
        AddField(info, "OK", 3);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = alias + "_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        const std::vector<QVariantList> rows = {{1, "yes", true}, {2, "no", false}, {3, "none", QVariant()}, {4, "stays", true}};
        if (byTableLayer) {
            GetTblMan()->SaveTblInfo(info, false);
            TXTable make;
            make.SetTblAlias(alias);
            make.CreateTable(false, true);
            TTable t;
            t.DatabaseName = "XTEST";
            t.TableName = alias;
            t.Open();
            for (const QVariantList& row : rows) {
                t.Append();
                // Below the numbers the server gives new rows (Firebird's trigger numbers them
                // itself), in the same order.
                t.FieldByName("ID").SetAsInteger(row[0].toInt() - 5);
                t.FieldByName("NAIM").SetValue(row[1]);
                t.FieldByName("OK").SetValue(row[2]);
                t.Post();
            }
        } else {
            MakeTable(info, rows);
            if (GetParam() == TestDriver::Firebird) db->Execute("ALTER TABLE " + alias + " ALTER ID RESTART WITH 100");
        }
        auto serverRows = [&] {
            TQuery q;
            q.DatabaseName = "XTEST";
            q.SQL << "SELECT NAIM, OK FROM " + alias + " ORDER BY ID";
            q.Open();
            QStringList list;
            for (q.First(); !q.Eof(); q.Next())
                list << q.Fields()[0].AsString().trimmed() + ':' +
                            (q.Fields()[1].IsNull() ? QStringLiteral("null") : q.Fields()[1].AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
            return list;
        };
        ASSERT_EQ(serverRows(), (QStringList{"yes:1", "no:0", "none:null", "stays:1"}));

        TXTable t;
        t.SetTblAlias(alias);
        t.SetTempMode(true);
        t.Open();
        ASSERT_TRUE(t.TableName.startsWith("ZZX")) << t.TableName.toStdString();
        QStringList copied;
        for (t.First(); !t.Eof(); t.Next())
            copied << t.FieldByName("NAIM").AsString().trimmed() + ':' +
                          (t.FieldByName("OK").IsNull() ? QStringLiteral("null") : t.FieldByName("OK").AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(copied, (QStringList{"yes:1", "no:0", "none:null", "stays:1"}));

        t.First();
        t.Edit();
        t.FieldByName("OK").SetAsBoolean(false);
        t.Post();
        t.Next();
        t.Edit();
        t.FieldByName("OK").Clear();
        t.Post();
        t.Next();
        t.Edit();
        t.FieldByName("OK").SetAsBoolean(true);
        t.Post();
        t.Append();
        t.FieldByName("NAIM").SetAsString("new");
        t.FieldByName("OK").SetAsBoolean(true);
        t.Post();
        t.Close();
        EXPECT_EQ(serverRows(), (QStringList{"yes:0", "no:null", "none:1", "stays:1", "new:1"}));
    }
}

// A server row whose leading key field is NULL (the server keys the table by a unique index,
// which takes NULLs where a primary key would not) comes into a local copy keyed by that field, shows in the key's order, and its change is
// written back; the key still refuses a second row of the same non-NULL values.
TEST_P(XTableTempTest, ALocalCopyTakesAServerRowWithANullKeyField)
{
    db->Execute("CREATE TABLE NK (GRP VARCHAR(5), ID INTEGER NOT NULL, NAIM VARCHAR(20))");
    db->Execute("CREATE UNIQUE INDEX NK_PK ON NK (GRP, ID)");
    db->Execute("INSERT INTO NK (GRP, ID, NAIM) VALUES ('B', 3, 'z')");
    db->Execute("INSERT INTO NK (GRP, ID, NAIM) VALUES (NULL, 1, 'x')");
    db->Execute("INSERT INTO NK (GRP, ID, NAIM) VALUES ('A', 2, 'y')");
    TTblInfo info;
    Describe(info, QStringLiteral("NK"));
    AddField(info, "GRP", 1, 5);
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "NAIM", 1, 20);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "NK_PK";
    pk->Key = "GRP;ID";
    pk->Primary = pk->Unique = true;
    info.IndexCreateMode = 0;  // the server's unique index stands for it, none is made
    GetTblMan()->SaveTblInfo(info, false);

    TXTable t;
    t.SetTblAlias("NK");
    t.SetUseTempCargo(true);
    ASSERT_EQ(t.LoadTempTable(batAppend, nullptr), 3);
    ASSERT_EQ(t.RecordCount(), 3);
    QStringList shown;
    for (t.First(); !t.Eof(); t.Next())
        shown << t.FieldByName("GRP").AsString() + ':' + t.FieldByName("ID").AsString() + ':' + t.FieldByName("NAIM").AsString();
    EXPECT_EQ(shown, (QStringList{":1:x", "A:2:y", "B:3:z"}));

    t.First();
    t.Edit();
    t.FieldByName("NAIM").SetAsString("changed");
    t.Post();
    t.Append();
    t.FieldByName("GRP").SetAsString("A");
    t.FieldByName("ID").SetAsInteger(2);
    t.FieldByName("NAIM").SetAsString("twice");
    EXPECT_ANY_THROW(t.Post());
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 3);

    t.SaveTempTable(batUpdate, nullptr);
    EXPECT_EQ(Rows("NK"), (QStringList{"1::changed", "2:A:y", "3:B:z"}));
    t.Close();
}
