// The Oracle objects of a table, checked as the statements they would send: a recording
// connection answers USER_OBJECTS from a list of objects and keeps every statement.

#include "platform/db/db_error.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/oracle_objects.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// What the Oracle routines send, and a schema of named objects to answer them.
class RecordingOracle final : public TOracleSql {
public:
    // Puts itself in place of the current connection and keeps the former one for the destructor.
    // Several such objects must therefore go in the reverse order of their making.
    RecordingOracle() { previous_ = SetOracleSql(this); }
    ~RecordingOracle() override { SetOracleSql(previous_); }

    std::vector<QStringList> Select(const QString& alias, const QString& sql, const QVariantMap& binds) override
    {
        // Noted before the failure test, so a select that fails is in the list too. The bound name
        // follows in brackets, since the statement itself holds only :NAME.
        sent << QStringLiteral("select ") + sql + QStringLiteral(" [") + binds.value(QStringLiteral("NAME")).toString() +
                    QLatin1Char(']');
        EXPECT_EQ(alias, QStringLiteral("ORA"));
        if (failSelect) throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"));
        const QString name = binds.value(QStringLiteral("NAME")).toString();
        std::vector<QStringList> rows;
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            // The comparison is exact and the names in the list are in capitals, so a lower-case
            // name is found only if the caller has raised it to capitals first.
            if (it.key() != name) continue;
            // Without a type condition in the statement any object of the name matches. With one,
            // the object's type must stand in quotes in the text: a TABLE is not returned for
            // OBJECT_TYPE = 'VIEW'. A condition on STATUS has no effect, as the objects carry
            // none.
            if (sql.contains(QStringLiteral("OBJECT_TYPE = '")) && !sql.contains(QLatin1Char('\'') + it.value() + QLatin1Char('\'')))
                continue;
            // The columns follow the order of the select list: OBJECT_NAME, then OBJECT_TYPE.
            rows.push_back({it.key(), it.value()});
        }
        return rows;
    }
    void Execute(const QString& alias, const QString& sql) override
    {
        EXPECT_EQ(alias, QStringLiteral("ORA"));
        sent << sql;
        // The statement is already noted when it is refused. The empty test is needed because
        // every string starts with an empty one, and without it each statement would fail.
        if (!refuse.isEmpty() && sql.startsWith(refuse)) throw EDatabaseError(QStringLiteral("ORA-01031: insufficient privileges"));
    }
    void ExecuteDirect(const QString& alias, const QString& sql) override
    {
        EXPECT_EQ(alias, QStringLiteral("ORA"));
        // The mark shows which of the two calls a statement came by; refuse has no effect on this
        // one.
        sent << QStringLiteral("direct ") + sql;
    }
    // The statements other than the existence tests.
    QStringList Changes() const
    {
        // Goes by the lower-case "select " that Select puts in front. The test minds case, so a
        // GRANT SELECT stays in the result, and a direct statement keeps its mark.
        QStringList r;
        for (const QString& s : sent)
            if (!s.startsWith(QStringLiteral("select "))) r << s;
        return r;
    }

    // The name is the key, so the schema can hold only one object of a name.
    QMap<QString, QString> objects;  // name -> OBJECT_TYPE
    QStringList sent;
    // The beginning of the statements that Execute refuses; empty refuses none.
    QString refuse;
    bool failSelect = false;

private:
    TOracleSql* previous_ = nullptr;
};

// Answers who owns the data. The name TRAMIN turns up in the grants twice, as the schema before
// the object and inside the role AUTHEN_TRAMIN_USER; without an answer no grant is sent.
class OwnerServices final : public TblServices {
public:
    OwnerServices() { previous_ = SetTblServices(this); }
    ~OwnerServices() override { SetTblServices(previous_); }
    std::optional<QString> OwnedBase(const QString& alias) override
    {
        if (!owns) return std::nullopt;
        EXPECT_EQ(alias, QStringLiteral("ORA"));
        return QStringLiteral("TRAMIN");
    }
    bool owns = true;

private:
    TblServices* previous_ = nullptr;
};

// The connection and the services install themselves as members and are put back by their
// destructors, while the index hook is set in SetUp and put back in TearDown. The description has
// one numeric key field and one text field, and single tests change it as they need.
class OracleObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.Alias = QStringLiteral("OC_GROUP");
        info.Database = QStringLiteral("ORA");
        info.PhysicalName = QStringLiteral("OC_GROUP");
        info.ServerKind = 7;
        TTblField* id = info.Fields.Add();
        // The blanks are deliberate input: the statements must show the name trimmed, as "ID".
        id->FieldName = QStringLiteral(" ID ");
        id->Kind = 0;
        // With this value the field counts as auto-increment and calls for a sequence and a
        // trigger. Another test sets 11 to switch that off; the column itself reads INT not NULL
        // either way.
        id->SubType = 15;
        id->NotNull = true;
        TTblField* name = info.Fields.Add();
        name->FieldName = QStringLiteral("NAME");
        name->Kind = 1;
        name->SubType = 33;
        name->Length = 40;
        // Indexes are not created here, only the alias is noted. The lambda holds this fixture's
        // pointer, so TearDown must put the former hook back before the fixture is gone.
        previousIndexHook = SetCreateIndexesHook([this](TTblInfo& i) { indexed << i.Alias; });
    }
    void TearDown() override { SetCreateIndexesHook(previousIndexHook); }


    ScriptedPrompts prompts;
    RecordingOracle oracle;
    OwnerServices services;
    TTblInfo info;
    QStringList indexed;
    TCreateIndexesHook previousIndexHook;
};

// The same text is expected with and without auto-increment, since the numbering lives in the
// sequence and the trigger and not in the column.
const QString kScript = QStringLiteral("CREATE TABLE \"OC_GROUP\"\n(\n\"ID\" INT not NULL,\n\"NAME\" VARCHAR2(40)\n)");

}  // namespace

TEST_F(OracleObjectsTest, ATableWithItsSequenceTriggerIndexesAndGrants)
{
    info.CreateOracleTable(true, true);
    // All three names are looked up before the first CREATE, so a name already taken is found
    // while there is still nothing to undo.
    EXPECT_EQ(oracle.sent.mid(0, 3),
              (QStringList{QStringLiteral("select SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = :NAME [OC_GROUP]"),
                           QStringLiteral("select SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = :NAME [OC_GROUP_SEQ]"),
                           QStringLiteral("select SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = :NAME [OC_GROUP_ATRG]")}));
    // The order matters: the trigger reads the sequence and sits on the table, so it comes after
    // both, and each grant follows the making of its object. The trigger is the one statement sent
    // directly.
    EXPECT_EQ(oracle.Changes(),
              (QStringList{
                  QStringLiteral("CREATE SEQUENCE \"OC_GROUP_SEQ\""),
                  QStringLiteral("GRANT SELECT ON \"TRAMIN\".\"OC_GROUP_SEQ\" TO AUTHEN_TRAMIN_USER"),
                  kScript,
                  QStringLiteral("direct CREATE OR REPLACE TRIGGER \"OC_GROUP_ATRG\" BEFORE INSERT ON \"OC_GROUP\" REFERENCING OLD "
                                 "AS OLD NEW AS NEW FOR EACH ROW BEGIN SELECT \"OC_GROUP_SEQ\".NEXTVAL INTO :NEW.\"ID\" FROM "
                                 "SYS.DUAL; END;"),
                  QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON \"TRAMIN\".\"OC_GROUP\" TO AUTHEN_TRAMIN_USER"),
              }));
    // The second argument asked for the indexes, and the hook ran once for the table.
    EXPECT_EQ(indexed, QStringList{QStringLiteral("OC_GROUP")});
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(OracleObjectsTest, WithoutAnAutoIncrementFieldOnlyTheTableAndItsGrant)
{
    // The first argument still asks for the auto-increment objects, but no field needs them now,
    // so neither sequence nor trigger is made.
    info.Fields.GetItem(0)->SubType = 11;
    info.CreateOracleTable(true, false);
    EXPECT_EQ(oracle.Changes(), (QStringList{kScript,
                                             QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON \"TRAMIN\".\"OC_GROUP\" TO "
                                                            "AUTHEN_TRAMIN_USER")}));
    EXPECT_TRUE(indexed.isEmpty());
    // Nor with the objects not asked for; and a user who does not own the data grants nothing.
    oracle.sent.clear();
    info.Fields.GetItem(0)->SubType = 15;
    services.owns = false;
    // Now the field is auto-increment again but its objects are not asked for, and without an
    // owner the grant goes too. The CREATE TABLE is all that is left.
    info.CreateOracleTable(false, false);
    EXPECT_EQ(oracle.Changes(), QStringList{kScript});
}

TEST_F(OracleObjectsTest, TakenNamesRefuseTheCreationBeforeAnythingIsMade)
{
    struct Case {
        QString object, type, message;
    };
    const QString must = QStringLiteral("При создании таблицы с поддержкой автоинкремента\nнеобходимо создать ");
    // Each case takes one of the three names with an object of another type than the one to be
    // made. The refusal therefore depends on the name alone, whatever the type.
    const Case cases[] = {
        {QStringLiteral("OC_GROUP"), QStringLiteral("SYNONYM"), QStringLiteral("объект с таким именем уже есть в базе")},
        {QStringLiteral("OC_GROUP_SEQ"), QStringLiteral("TABLE"),
         must + QStringLiteral("последовательность OC_GROUP_SEQ,\nно объект с таким именем уже есть в базе.")},
        {QStringLiteral("OC_GROUP_ATRG"), QStringLiteral("INDEX"),
         must + QStringLiteral("триггер OC_GROUP_ATRG,\nно объект с таким именем уже есть в базе.")},
    };
    for (const Case& c : cases) {
        oracle.objects = {{c.object, c.type}};
        oracle.sent.clear();
        try {
            info.CreateOracleTable(true, true);
            ADD_FAILURE() << c.object.toStdString();
        } catch (const EXTableError& e) {
            // Only the end is compared, because the message about the table itself has more text
            // in front of it.
            EXPECT_TRUE(e.Message().endsWith(c.message)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("OC_GROUP")));
        }
        // Even the trigger's name, which is looked up last, stops the work before the sequence is
        // made.
        EXPECT_TRUE(oracle.Changes().isEmpty()) << c.object.toStdString();
    }
    // A bad name is refused the same way, before the server hears of it.
    oracle.objects.clear();
    oracle.sent.clear();
    // The double quote in the name would end the quoted identifier inside CREATE TABLE.
    info.Fields.GetItem(1)->FieldName = QStringLiteral("NAME\"; DROP");
    EXPECT_FALSE(ErrorOf([&] { info.CreateOracleTable(true, true); }).isEmpty());
    EXPECT_TRUE(oracle.Changes().isEmpty());
}

TEST_F(OracleObjectsTest, ARefusedGrantIsReportedAndTheTableStands)
{
    // Matches the table's grant only. The sequence's grant begins with GRANT SELECT ON and would
    // still go through.
    oracle.refuse = QStringLiteral("GRANT SELECT, INSERT");
    prompts.Answer(mrOk, QStringLiteral("AUTHEN_TRAMIN_USER"));
    // No exception may come out of this call: the table is already made, so a refused grant ends
    // in a warning with the server's own text.
    info.CreateOracleTable(true, false);
    EXPECT_TRUE(oracle.Changes().contains(kScript));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Сервер не выдал роли AUTHEN_TRAMIN_USER права на OC_GROUP:\n"
                                                      "ORA-01031: insufficient privileges"));
}

TEST_F(OracleObjectsTest, TheExistenceTestAndItsMessages)
{
    oracle.objects = {{QStringLiteral("OC_NOM_I1"), QStringLiteral("INDEX")}, {QStringLiteral("OC_NOM"), QStringLiteral("TABLE")}};
    // Three answers for four calls, as the third call is asked to report nothing. Of the three
    // flags, the first shows a box when the object is missing, the second when it is there, and
    // the third restricts the search to valid objects.
    prompts.Answer(mrOk).Answer(mrOk).Answer(mrOk);
    // The search uses the name trimmed and in capitals, while the message shows it as it was
    // given, hence the double blanks in the expected text. With Any, the type in the message comes
    // from the row found.
    EXPECT_TRUE(OracleObjectExists(QStringLiteral("ORA"), QStringLiteral(" oc_nom_i1 "), OracleObject::Any, false, true, false));
    // OC_NOM is there, but as a table, so asking for a view gives false and the box for a missing
    // view.
    EXPECT_FALSE(OracleObjectExists(QStringLiteral("ORA"), QStringLiteral("oc_nom"), OracleObject::View, true, false, true));
    EXPECT_TRUE(OracleObjectExists(QStringLiteral("ORA"), QStringLiteral("oc_nom"), OracleObject::Table, false, false, false));
    EXPECT_FALSE(OracleObjectExists(QStringLiteral("ORA"), QStringLiteral("X"), OracleObject::Sequence, true, false, false));
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Объект (INDEX) с именем  oc_nom_i1  уже есть в базе."));
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Представление с именем oc_nom отсутствует в базе."));
    EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("Последовательность с именем X отсутствует в базе."));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    // The second call is the one that asked for a valid view, so its select carries both
    // conditions.
    EXPECT_TRUE(oracle.sent[1].endsWith(QStringLiteral(" AND OBJECT_TYPE = 'VIEW' AND STATUS = 'VALID' [OC_NOM]")));

    oracle.failSelect = true;
    // A failed query is not taken for a missing object: it raises an error that names the system
    // table and adds the server's text on a second line.
    EXPECT_EQ(ErrorOf([&] { OracleObjectExists(QStringLiteral("ORA"), QStringLiteral("X"), OracleObject::Table, false, false, false); }),
              QStringLiteral("Невозможно открыть системную таблицу 'USER_OBJECTS'\nORA-00942: table or view does not exist"));
}

TEST_F(OracleObjectsTest, DroppingATableTakesItsSequence)
{
    oracle.objects = {{QStringLiteral("OC_GROUP"), QStringLiteral("TABLE")}, {QStringLiteral("OC_GROUP_SEQ"), QStringLiteral("SEQUENCE")}};
    prompts.Answer(mrOk, QStringLiteral("Таблица успешно удалена"));
    DropOracleTable(info);
    // The trigger needs no statement of its own, since Oracle drops a table's triggers together
    // with the table.
    EXPECT_EQ(oracle.Changes(), (QStringList{QStringLiteral("DROP TABLE \"OC_GROUP\""), QStringLiteral("DROP SEQUENCE \"OC_GROUP_SEQ\"")}));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Мастер таблиц"));
    // A missing table is reported; its leftover sequence still goes.
    oracle.objects = {{QStringLiteral("OC_GROUP_SEQ"), QStringLiteral("SEQUENCE")}};
    oracle.sent.clear();
    prompts.Answer(mrOk, QStringLiteral("Таблица с именем OC_GROUP отсутствует в базе."));
    // A missing table does not end the work early, so a sequence left from an earlier table can be
    // cleared this way.
    DropOracleTable(info);
    EXPECT_EQ(oracle.Changes(), QStringList{QStringLiteral("DROP SEQUENCE \"OC_GROUP_SEQ\"")});
}

TEST_F(OracleObjectsTest, APrimaryIndexFoundAtOpeningBecomesTheTablesIndex)
{
    TXTable table;
    TTblIndex* plain = table.TblInfo().Indexes.Add();
    plain->Name = QStringLiteral("BYNAME");
    plain->Present = true;
    // A primary index that is described but not present, placed ahead of the usable one. It must
    // be passed over, or the table would be set to an index it does not have.
    TTblIndex* missing = table.TblInfo().Indexes.Add();
    missing->Name = QStringLiteral("PK_OLD");
    missing->Primary = true;
    TTblIndex* pk = table.TblInfo().Indexes.Add();
    pk->Name = QStringLiteral("PK");
    pk->Primary = true;
    pk->Present = true;
    table.SetIndexName(QStringLiteral("BYNAME"));
    TXTable::SetPrimaryIndex(table);
    EXPECT_EQ(table.IndexName(), QStringLiteral("PK"));
    // Now no primary index is present, and the index chosen before is kept, not cleared.
    pk->Present = false;
    table.SetIndexName(QStringLiteral("BYNAME"));
    TXTable::SetPrimaryIndex(table);
    EXPECT_EQ(table.IndexName(), QStringLiteral("BYNAME"));
}
