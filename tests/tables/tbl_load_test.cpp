// The data loader without its window: the pairing, the source table found by name, the load
// in one transaction checked row by row against plain SQL over both tables, the condition kept
// to a WHERE, and the auto-increment steps of each server (SQLite and Firebird run, Oracle and
// MS SQL as the statements they send).

#include "tables/tbl_load.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/query.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tables/ib_objects.h"
#include "tables/oracle_objects.h"
#include "tables/tbl_codes.h"
#include "xtable_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

const QString kSource = QStringLiteral("LOADSRC");

// DST (ID key, NAIM, SUMMA, KOD) described in XTEST, with rows 1..3; SRC of another
// database with ID, naim, KOD, EXTRA and rows 2..6.
class TblLoadTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        src = MakeTestDatabase(GetParam(), inst.Path(), kSource);
        src->Open();
        src->Execute("CREATE TABLE SRC (ID INTEGER NOT NULL PRIMARY KEY, naim VARCHAR(20), KOD VARCHAR(10), "
                     "EXTRA VARCHAR(10))");
        for (int i = 2; i <= 6; ++i)
            src->Execute(QStringLiteral("INSERT INTO SRC (ID, naim, KOD, EXTRA) VALUES (%1, 'S%1', 'K%1', 'E%1')").arg(i));
        Describe(info, QStringLiteral("DST"));
        AddField(info, "ID", 0, 0, 0, {}, autoInc ? TblSubtype::AutoInc : TblSubtype::LongInt);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "SUMMA", 0, 12, 2);
        AddField(info, "KOD", 1, 10)->NotNull = true;
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "DST_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {{1, QStringLiteral("D1"), 1.5, QStringLiteral("A")},
                         {2, QStringLiteral("D2"), 2.5, QStringLiteral("B")},
                         {3, QStringLiteral("D3"), 3.5, QStringLiteral("C")}});
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.AllAnswered());
        src.reset();
        XTableTest::TearDown();
    }
    static QString Rows(TDatabase& d, const QString& sql)
    {
        QSqlQuery q(d.Handle());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString().trimmed();
            rows << cells.join(u'|');
        }
        return rows.join(u';');
    }
    QString Dest() { return Rows(*db, "SELECT ID, NAIM, KOD FROM DST ORDER BY ID"); }
    std::unique_ptr<TTblLoad> Loader()
    {
        auto load = std::make_unique<TTblLoad>(info);
        load->OpenDest();
        load->SetSource(kSource, QStringLiteral("SRC"));
        return load;
    }

    UserKindScope user{ukAdministrator};
    bool autoInc = false;
    TTblInfo info;
    std::unique_ptr<TDatabase> src;
    ScriptedPrompts prompts;
};
INSTANTIATE_TEST_SUITE_P(Drivers, TblLoadTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The source of each destination field and the uses of each source field, in their order.
std::vector<int> SourcesOf(const TTblLoad& load)
{
    std::vector<int> v;
    for (int d = 0; d < load.DestFields().size(); ++d) v.push_back(load.Fields.SourceOf(d));
    return v;
}
std::vector<int> UsesOf(const TTblLoad& load)
{
    std::vector<int> v;
    for (int s = 0; s < load.SourceFields().size(); ++s) v.push_back(load.Fields.UseCount(s));
    return v;
}

TEST_P(TblLoadTest, PairsByNameAndByHandOneSourceFeedingSeveral)
{
    auto load = Loader();
    ASSERT_EQ(load->DestFields().join(u','), QStringLiteral("ID,NAIM,SUMMA,KOD"));
    ASSERT_EQ(load->SourceFields().join(u',').toUpper(), QStringLiteral("ID,NAIM,KOD,EXTRA"));
    // Names equal without regard to case pair at once; SUMMA has no source.
    EXPECT_EQ(SourcesOf(*load), (std::vector<int>{0, 1, -1, 2}));
    EXPECT_EQ(load->MarkedCount(), 3);
    EXPECT_EQ(load->SourcesInUse(), 3);

    // EXTRA feeds SUMMA and, in place of KOD, KOD too: counted once among the sources.
    EXPECT_TRUE(load->Pair(2, 3));
    EXPECT_TRUE(load->Pair(3, 3));
    EXPECT_EQ(UsesOf(*load), (std::vector<int>{1, 1, 0, 2}));
    EXPECT_EQ(load->MarkedCount(), 4);
    EXPECT_EQ(load->SourcesInUse(), 3);
    // The same source pressed again takes the pairing away; the check of EXTRA stays while
    // SUMMA still takes it.
    EXPECT_FALSE(load->Pair(3, 3));
    EXPECT_EQ(load->Fields.SourceOf(3), -1);
    EXPECT_EQ(load->Fields.UseCount(3), 1);
    load->Release(2);
    load->Release(2);
    EXPECT_EQ(load->Fields.UseCount(3), 0);
    EXPECT_EQ(load->MarkedCount(), 2);
    EXPECT_EQ(load->Mappings().join(u' ').toUpper(), QStringLiteral("ID=ID NAIM=NAIM"));
    // Every column of the select is quoted the source's way.
    const QString q = IsFirebird(GetParam()) ? QStringLiteral("\"ID\",\"NAIM\"") : QStringLiteral("\"ID\",\"naim\"");
    EXPECT_EQ(load->SourceSelect(QStringLiteral("  ")), QStringLiteral("SELECT ") + q + QStringLiteral(" FROM \"SRC\""));
    EXPECT_EQ(load->SourceSelect(QStringLiteral("ID > 4")),
              QStringLiteral("SELECT ") + q + QStringLiteral(" FROM \"SRC\"\nWHERE ID > 4"));
}

// The old rows kept or deleted, all source rows or those of the condition: what the
// destination holds afterwards is what plain SQL over both tables says it must.
TEST_P(TblLoadTest, LoadsWhatPlainSqlSelectsInOneTransaction)
{
    struct Case {
        const char* name;
        bool deleteOld;
        bool useQuery;
        const char* condition;
        const char* sourceWhere;  // the same rows of SRC in plain SQL
        int moved;
        int keyViol;
    };
    const Case cases[] = {
        {"kept: the old keys are violations", false, false, "", "ID > 3", 3, 2},
        {"deleted first", true, false, "", "1=1", 5, 0},
        {"by a condition", true, true, "naim <> 'S3' AND ID < 6", "naim <> 'S3' AND ID < 6", 3, 0},
        {"a blank condition is none", false, true, "   ", "ID > 3", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute("DELETE FROM DST");
        db->Execute("INSERT INTO DST (ID, NAIM, KOD) VALUES (1, 'D1', 'A')");
        db->Execute("INSERT INTO DST (ID, NAIM, KOD) VALUES (2, 'D2', 'B')");
        db->Execute("INSERT INTO DST (ID, NAIM, KOD) VALUES (3, 'D3', 'C')");
        auto load = Loader();
        const TTblLoad::TResult r =
            load->Load({c.deleteOld, c.useQuery, QString::fromUtf8(c.condition)});
        EXPECT_TRUE(r.Copied) << r.CopyError.toStdString();
        EXPECT_EQ(r.Moved, c.moved);
        EXPECT_EQ(r.KeyViolations, c.keyViol);
        EXPECT_EQ(r.StepErrors, QString());
        const QString loaded =
            Rows(*src, QStringLiteral("SELECT ID, naim, KOD FROM SRC WHERE %1 ORDER BY ID").arg(QLatin1String(c.sourceWhere)));
        const QString kept = c.deleteOld ? QString() : QStringLiteral("1|D1|A;2|D2|B;3|D3|C");
        EXPECT_EQ(Dest(), kept.isEmpty() ? loaded : kept + u';' + loaded);
        EXPECT_FALSE(db->InTransaction());
    }
}

// A copy that fails part-way takes the deletion back with it; a condition that could do more
// than select, a table gone and a source that does not open touch nothing either.
TEST_P(TblLoadTest, WhatFailsLeavesTheOldRows)
{
    const QString old = Dest();
    {
        // KOD must not be empty: the fourth source row has none.
        src->Execute("UPDATE SRC SET KOD = NULL WHERE ID = 5");
        auto load = Loader();
        const TTblLoad::TResult r = load->Load({true, false, {}});
        EXPECT_FALSE(r.Copied);
        EXPECT_TRUE(r.CopyError.startsWith(QStringLiteral("Ошибка копирования данных\n"))) << r.CopyError.toStdString();
        EXPECT_EQ(Dest(), old);
        EXPECT_FALSE(db->InTransaction());
        src->Execute("UPDATE SRC SET KOD = 'K5' WHERE ID = 5");
    }
    {
        // A name is no amount: the copy's own message, the deletion taken back.
        auto load = Loader();
        ASSERT_TRUE(load->Pair(2, 1));
        const TTblLoad::TResult r = load->Load({true, false, {}});
        EXPECT_FALSE(r.Copied);
        EXPECT_TRUE(r.CopyError.startsWith(QStringLiteral("Ошибка копирования данных\n"))) << r.CopyError.toStdString();
        EXPECT_GT(r.CopyError.size(), 27);
        EXPECT_EQ(Dest(), old);
    }
    {
        auto load = Loader();
        EXPECT_EQ(ErrorOf([&] { load->Load({true, true, QStringLiteral("1=1; DELETE FROM DST")}); }),
                  QStringLiteral("Условие отбора может быть только условием выборки: \";\" недопустимо"));
        EXPECT_EQ(Dest(), old);
    }
    {
        auto load = Loader();
        user.kind = ukOrdinary;
        EXPECT_EQ(ErrorOf([&] { load->Load({true, false, {}}); }), QStringLiteral("Команда доступна только администратору"));
        user.kind = ukAdministrator;
        EXPECT_EQ(Dest(), old);
    }
    {
        auto load = Loader();
        src->Execute("DROP TABLE SRC");
        const TTblLoad::TResult r = load->Load({true, false, {}});
        EXPECT_FALSE(r.Copied);
        EXPECT_EQ(r.CopyError, QStringLiteral("Ошибка копирования данных\nТаблица не найдена"));
        EXPECT_EQ(Dest(), old);
    }
    EXPECT_FALSE(ErrorOf([] { TTblLoad::SourceTables(QStringLiteral("NO_SUCH_ALIAS")); }).isEmpty());
}

class TblLoadAutoIncTest : public TblLoadTest {
protected:
    void SetUp() override
    {
        autoInc = true;
        TblLoadTest::SetUp();
        if (IsFirebird(GetParam())) {
            CreateIBGenerator(info, 3);
            CreateIBTrigger(info);
        }
    }
    bool TriggerActive() { return TFirebirdDdl(*db).TriggerActive(QStringLiteral("DST_ATRG")); }
};
INSTANTIATE_TEST_SUITE_P(Drivers, TblLoadAutoIncTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The loaded numbers reach the auto-increment field unchanged; on Firebird the trigger is
// off for the copy and on again afterwards, with the generator past the largest number,
// after a copy that kept the old rows and after one that failed.
TEST_P(TblLoadAutoIncTest, KeepsTheLoadedNumbersAndRestoresTheTrigger)
{
    const bool fb = IsFirebird(GetParam());
    src->Execute("UPDATE SRC SET ID = ID * 10");
    auto load = Loader();
    EXPECT_EQ(load->AutoIncPosition(), 0);
    TTblLoad::TResult r = load->Load({false, false, {}});
    EXPECT_TRUE(r.Copied) << r.CopyError.toStdString();
    EXPECT_EQ(r.StepErrors, QString());
    EXPECT_EQ(Rows(*db, "SELECT ID FROM DST ORDER BY ID"), QStringLiteral("1;2;3;20;30;40;50;60"));
    if (fb) {
        EXPECT_TRUE(TriggerActive());
        EXPECT_EQ(GetIBGeneratorValue(QStringLiteral("DST_GEN"), QStringLiteral("XTEST")), 60);
    }

    src->Execute("INSERT INTO SRC (ID, naim, KOD) VALUES (70, 'S7', NULL)");
    r = load->Load({true, false, {}});
    EXPECT_FALSE(r.Copied);
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM DST"), QStringLiteral("8"));
    if (fb) EXPECT_TRUE(TriggerActive());

    // Unpaired, the field is numbered by the server as usual: no step runs.
    load->Release(0);
    EXPECT_EQ(load->AutoIncPosition(), -1);
}

// The source table of the list that the destination's name picks, by the alias's driver and
// the destination's server kind (a description whose database is not open keeps its own).
TEST(TblLoadMatch, FindsTheSourceTableOfTheDestinationsName)
{
    struct Case {
        const char* name;
        int kind;
        const char* physical;
        QStringList tables;
        const char* driver;
        int expected;
    };
    const Case cases[] = {
        {"MS SQL: the owner is left aside", 3, "dbo.Otdel", {"dbo.ACCOUNTS", "dbo.OTDEL"}, "MSSQL", 1},
        {"MS SQL destination without an owner", 3, "OTDEL", {"dbo.otdel"}, "MSSQL", 0},
        {"files: the extension is left aside", 0, "otdel", {"ACC.DB", "OTDEL.DB"}, "STANDARD", 1},
        {"SQLite lists plain names", 0, "OTDEL", {"OC_CARD", "OTDEL"}, "STANDARD", 1},
        {"no name matches", 4, "OTDEL", {"OTDELS", "dbo.OTDEL2"}, "INTRBASE", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTblInfo info;
        info.Database = QStringLiteral("NOT_OPEN_ANYWHERE");
        info.ServerKind = quint8(c.kind);
        info.PhysicalName = QString::fromUtf8(c.physical);
        TTblLoad load(info);
        EXPECT_EQ(load.MatchingSourceTable(c.tables, QString::fromUtf8(c.driver)), c.expected);
    }
}

TEST(TblLoadCondition, OnlyAConditionOfTheSelectPasses)
{
    const struct {
        const char* condition;
        const char* refused;  // empty: passes
    } cases[] = {
        {"", ""},
        {"ID > 4 AND NAIM LIKE 'A%'", ""},
        {"NAIM = 'a;b' OR NAIM = 'it''s; -- fine'", ""},
        {"ID IN (SELECT ID FROM OTHER WHERE X = \"a;b\")", ""},
        {"UPDATED_AT > 0 AND REPLACE(NAIM, ' ', '') <> ''", ""},
        {"1=1; DELETE FROM DST", "Условие отбора может быть только условием выборки: \";\" недопустимо"},
        {"1=1 -- rest", "Условие отбора может быть только условием выборки: \"--\" недопустимо"},
        {"1=1 /* x */", "Условие отбора может быть только условием выборки: \"/*\" недопустимо"},
        {"ID IN (SELECT ID FROM P) OR EXISTS (SELECT 1 FROM X) AND 1 = (execute procedure P)",
         "Условие отбора может быть только условием выборки: \"execute\" недопустимо"},
        {"GEN_ID(G, 1) > 0", "Условие отбора может быть только условием выборки: \"GEN_ID\" недопустимо"},
        {"NAIM = 'open", "В условии отбора не закрыта кавычка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(ErrorOf([&] { CheckLoadCondition(QString::fromUtf8(c.condition)); }), QString::fromUtf8(c.refused));
    }
}

// What the Oracle steps send, with a schema of named objects to answer them.
class RecordingOracle final : public TOracleSql {
public:
    RecordingOracle() { previous_ = SetOracleSql(this); }
    ~RecordingOracle() override { SetOracleSql(previous_); }
    std::vector<QStringList> Select(const QString&, const QString& sql, const QVariantMap& binds) override
    {
        if (sql.startsWith(QStringLiteral("SELECT MAX("))) {
            sent << sql;
            return {{QStringLiteral("41")}};
        }
        const QString name = binds.value(QStringLiteral("NAME")).toString();
        return objects.contains(name) ? std::vector<QStringList>{{name, QStringLiteral("X")}} : std::vector<QStringList>{};
    }
    void Execute(const QString&, const QString& sql) override
    {
        sent << sql;
        if (!refuse.isEmpty() && sql.startsWith(refuse)) throw EDatabaseError(QStringLiteral("ORA-01031: insufficient privileges"));
    }
    void ExecuteDirect(const QString&, const QString& sql) override { sent << sql; }
    QStringList objects, sent;
    QString refuse;

private:
    TOracleSql* previous_ = nullptr;
};

// The statements around the copy on the server kinds tested as SQL text; what was switched
// before comes back after, whatever the answers.
TEST(TblLoadSteps, OracleAndMsSqlSendTheirStatementsAndPutBackWhatTheySwitched)
{
    struct Case {
        const char* name;
        int kind;
        QStringList objects;
        int answer;  // to the question that the missing sequence asks; 0: none asked
        QString refuse;
        QStringList statements;
        const char* errors;
    };
    const Case cases[] = {
        {"Oracle: the sequence made anew past the largest value", 7, {"DEP_ATRG", "DEP_SEQ"}, 0, {},
         {"ALTER TRIGGER DEP_ATRG DISABLE", "SELECT MAX(\"ID\") FROM \"DEP\"", "DROP SEQUENCE DEP_SEQ",
          "CREATE SEQUENCE DEP_SEQ INCREMENT BY 1 START WITH 42 MINVALUE 1", "ALTER TRIGGER DEP_ATRG ENABLE"},
         ""},
        {"Oracle: no sequence, No answered, the trigger still comes back", 7, {"DEP_ATRG"}, mrNo, {},
         {"ALTER TRIGGER DEP_ATRG DISABLE", "SELECT MAX(\"ID\") FROM \"DEP\"", "ALTER TRIGGER DEP_ATRG ENABLE"}, ""},
        {"Oracle: a refused drop is told, the trigger comes back", 7, {"DEP_ATRG", "DEP_SEQ"}, 0,
         QStringLiteral("DROP"),
         {"ALTER TRIGGER DEP_ATRG DISABLE", "SELECT MAX(\"ID\") FROM \"DEP\"", "DROP SEQUENCE DEP_SEQ",
          "ALTER TRIGGER DEP_ATRG ENABLE"},
         "ORA-01031: insufficient privileges"},
        {"MS SQL: identity insert on and off", 3, {}, 0, {},
         {"SET IDENTITY_INSERT [DEP] ON", "SET IDENTITY_INSERT [DEP] OFF"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        RecordingOracle oracle;
        oracle.objects = c.objects;
        oracle.refuse = c.refuse;
        if (c.answer)
            prompts.Answer(c.answer, QStringLiteral("Для таблицы A_DEP отсутствует\nпоследовательность DEP_SEQ,"
                                                    "обеспечивающая инкремент.\nСоздать?"));
        TTblInfo info;
        info.Alias = QStringLiteral("A_DEP");
        info.Database = QStringLiteral("NOT_OPEN_ANYWHERE");
        info.PhysicalName = c.kind == 3 ? QStringLiteral("dbo.DEP ") : QStringLiteral(" DEP ");
        info.ServerKind = quint8(c.kind);
        TTblLoadSteps steps(info, c.kind, QStringLiteral("ID"));
        steps.Run = [&](const QString& sql) { oracle.sent << sql; };
        QString errors;
        steps.Before(errors);
        steps.After(errors);
        EXPECT_EQ(oracle.sent, c.statements);
        EXPECT_EQ(errors, QString::fromUtf8(c.errors));
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

}  // namespace
