// The InterBase objects of a described table, run on an embedded Firebird database: the
// creation with generator and trigger, the generator and trigger operations, switching the
// auto-increment, and the NOT NULL flags and key constraints taken apart and put back.

#include "platform/db/database.h"
#include "platform/db/firebird_ddl.h"
#include "support/scripted_prompts.h"
#include "support/error_text.h"
#include "support/test_databases.h"
#include "tables/ib_objects.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Runs the InterBase helpers against a live database and checks their effects by other routes as
// well: the existence checks of TFirebirdDdl, plain SQL, and the numbers that inserted rows
// receive. One database, opened under this alias, serves the whole suite, so the tests work on
// uniquely named tables and what they leave behind does not collide. The helpers are given the
// alias, while the fixture's own SQL goes straight to the open database. For each test a hook
// records the tables whose indexes were asked for, and scripted prompts give the user's answers.
const QString kAlias = QStringLiteral("IBOBJ");

// The installation and the database are static and shared by the suite; the prompts, the recorded
// aliases and the saved hook belong to a single test, because GoogleTest makes a new fixture
// object for each one.
class IBObjectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst_ = new TestInstallation;
        // release() leaves the static pointer as the owner, so TearDownTestSuite has to delete the
        // database by hand.
        db_ = MakeTestDatabase(TestDriver::Firebird, inst_->Path(), kAlias).release();
        db_->Open();
    }
    static void TearDownTestSuite()
    {
        // The database was made under the installation's path, so it is closed and deleted before
        // the installation that holds it.
        delete db_;
        delete inst_;
        db_ = nullptr;
        inst_ = nullptr;
    }
    void SetUp() override
    {
        // The lambda captures this fixture object, so TearDown must put the previous hook back;
        // otherwise a later table creation would call into a destroyed object.
        previousIndexHook = SetCreateIndexesHook([this](TTblInfo& i) { indexed << i.Alias; });
    }
    void TearDown() override
    {
        SetCreateIndexesHook(previousIndexHook);
        // An expected question that was not asked leaves its scripted answer over and fails the
        // test here.
        EXPECT_TRUE(prompts.AllAnswered());
    }

    TFirebirdDdl Ddl() { return TFirebirdDdl(*db_); }
    // Gives the first column of the first row, or an invalid QVariant when there is no row. A
    // failing statement is reported with its text but does not stop the test.
    QVariant Value(const QString& sql)
    {
        QSqlQuery q(db_->Handle());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // The order is set in the inner query because LIST joins the rows as they reach it: rows 2, 1,
    // 3 give "1,2,3". An empty table gives an empty string.
    QString Ids(const QString& t)
    {
        return Value(QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM %1 ORDER BY ID)").arg(t)).toString();
    }
    // A description of a table with an auto-increment field ID.
    void Describe(TTblInfo& info, const QString& table)
    {
        info.Alias = QStringLiteral("A_") + table;
        info.Database = kAlias;
        // The name is stored in lower case with blanks around it, so the checks by the table's own
        // name also show that the creation trims it and ignores its case.
        info.PhysicalName = QStringLiteral(" ") + table.toLower() + QStringLiteral(" ");
        info.ServerKind = 4;
        // Only ID counts as the auto-increment field here, and its subtype matters for that: the
        // first test changes 15 to 11 and the field is no longer found.
        const struct {
            const char* name;
            int kind, subtype, length, decimals;
            bool notNull;
        } fields[] = {
            {"ID", 0, 15, 0, 0, true}, {"KOD", 1, 33, 10, 0, true}, {"NAME", 1, 33, 40, 0, false},
            {"SUMMA", 0, 0, 15, 2, false}, {"MEMO", 4, 133, 0, 0, false}, {"D", 2, 65, 0, 0, false},
        };
        for (const auto& d : fields) {
            TTblField* f = info.Fields.Add();
            f->FieldName = QString::fromLatin1(d.name);
            f->Kind = quint8(d.kind);
            f->SubType = quint8(d.subtype);
            f->Length = d.length;
            f->Decimals = d.decimals;
            f->NotNull = d.notNull;
        }
    }

    ScriptedPrompts prompts;
    QStringList indexed;
    TCreateIndexesHook previousIndexHook;
    static inline TestInstallation* inst_ = nullptr;
    static inline TDatabase* db_ = nullptr;
};

using K = TFirebirdDdl::TObjectKind;

}  // namespace

TEST_F(IBObjectsTest, ATableWithAnAutoIncrementFieldNumbersItsRows)
{
    const QString t = UniqueTestName(QStringLiteral("IBC"));
    TTblInfo info;
    Describe(info, t);
    EXPECT_EQ(info.AutoIncFieldName(), QStringLiteral("ID"));
    // The first flag asks for the trigger, the second for the index hook. The generator depends on
    // neither, only on there being an auto-increment field.
    CreateIBTable(info, true, true);
    EXPECT_EQ(indexed, QStringList{info.Alias});
    EXPECT_EQ(GetIBGeneratorValue(t + QStringLiteral("_GEN"), kAlias), 0);
    EXPECT_EQ(GetIBTriggerField(t, kAlias), QStringLiteral("ID"));
    EXPECT_EQ(GetIBNotNullFields(t, kAlias), QStringLiteral("ID;KOD"));
    // The inserts leave out ID although it is NOT NULL, so the trigger must fill it; from a
    // generator at 0 the rows get 1, 2 and 3.
    for (const char* kod : {"A", "B", "C"})
        db_->Execute(QStringLiteral("INSERT INTO %1 (KOD, MEMO) VALUES ('%2', 'текст')").arg(t, QString::fromLatin1(kod)));
    EXPECT_EQ(Ids(t), QStringLiteral("1,2,3"));
    EXPECT_EQ(SelectFieldMax(t, kAlias, QStringLiteral("ID")), 3);
    EXPECT_EQ(Value(QStringLiteral("SELECT MEMO FROM %1 WHERE ID = 1").arg(t)).toString(), QStringLiteral("текст"));
    EXPECT_TRUE(IBFieldExists(t, kAlias, QStringLiteral("SUMMA")));
    EXPECT_FALSE(IBFieldExists(t, kAlias, QStringLiteral("NOPE")));

    // Without the objects asked for, the generator is made all the same, the trigger not.
    const QString u = UniqueTestName(QStringLiteral("IBC"));
    TTblInfo other;
    Describe(other, u);
    CreateIBTable(other, false, false);
    EXPECT_TRUE(Ddl().Exists(K::Generator, u + QStringLiteral("_GEN")));
    EXPECT_FALSE(Ddl().Exists(K::Trigger, u + QStringLiteral("_ATRG")));
    EXPECT_EQ(indexed.size(), 1);

    // A table without an auto-increment field gets neither.
    const QString w = UniqueTestName(QStringLiteral("IBC"));
    TTblInfo plain;
    Describe(plain, w);
    plain.Fields.GetItem(0)->SubType = 11;
    // No such field is reported as a single blank, not as an empty string. CreateIBTrigger takes
    // the same blank to mean that there is no trigger to make.
    EXPECT_EQ(plain.AutoIncFieldName(), QStringLiteral(" "));
    CreateIBTable(plain, true, false);
    EXPECT_TRUE(Ddl().Exists(K::Table, w));
    EXPECT_FALSE(Ddl().Exists(K::Generator, w + QStringLiteral("_GEN")));
}

TEST_F(IBObjectsTest, TakenNamesRefuseTheCreationBeforeAnythingIsMade)
{
    const QString must = QStringLiteral("При создании таблицы с поддержкой автоинкремента\nнеобходимо создать ");
    const QString t = UniqueTestName(QStringLiteral("IBR"));
    TTblInfo info;
    Describe(info, t);

    Ddl().CreateGenerator(t + QStringLiteral("_GEN"), 5);
    try {
        CreateIBTable(info, true, true);
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        // Only the end of the message is compared, so whatever precedes it is left open. The
        // generator's name appears in the lower case of PhysicalName, with its blanks gone.
        EXPECT_TRUE(e.Message().endsWith(must + QStringLiteral("генератор %1_GEN,\nно генератор с таким именем уже есть в базе.\n"
                                                               "   Для удаления генератора нажмите кнопку УДАЛИТЬ ТАБЛИЦУ ")
                                                    .arg(t.toLower())))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(Ddl().Exists(K::Table, t));
    // The drop returns the value the generator had. Getting 5 shows that the refused creation did
    // not reset it, and the name is now free for the trigger case.
    EXPECT_EQ(DropIBGenerator(t, kAlias, false), 5);

    // A trigger of that name (here on another table) refuses it as well.
    const QString other = UniqueTestName(QStringLiteral("IBR"));
    db_->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(other));
    db_->Execute(QStringLiteral("CREATE TRIGGER %1_ATRG FOR %2 BEFORE INSERT AS BEGIN END").arg(t, other));
    EXPECT_TRUE(ErrorOf([&] { CreateIBTable(info, true, false); })
                    .endsWith(must + QStringLiteral("триггер %1_ATRG,\nно объект с таким именем уже есть в базе.").arg(t.toLower())));
    EXPECT_FALSE(Ddl().Exists(K::Table, t));
    // The generator's name was free this time, so a creation that made it first and then met the
    // trigger would have left it here.
    EXPECT_FALSE(Ddl().Exists(K::Generator, t + QStringLiteral("_GEN")));
    db_->Execute(QStringLiteral("DROP TRIGGER %1_ATRG").arg(t));

    // With both names free the creation succeeds. The repeated call then meets table, generator
    // and trigger all taken, and it is the table that the message names.
    CreateIBTable(info, true, false);
    EXPECT_TRUE(ErrorOf([&] { CreateIBTable(info, true, false); }).endsWith(QStringLiteral("таблица с таким именем уже есть в базе")));

    // A name whose generator and trigger cannot fit Firebird's names is refused, never cut.
    TTblInfo longName;
    // With 27 letters, "_GEN" makes 31 characters and "_ATRG" makes 32. Against the classic limit
    // of 31 only the trigger's name is too long, so a generator made before that is noticed would
    // stay behind.
    Describe(longName, QString(27, QLatin1Char('L')));
    EXPECT_FALSE(ErrorOf([&] { CreateIBTable(longName, true, false); }).isEmpty());
    EXPECT_FALSE(Ddl().Exists(K::Generator, QString(27, QLatin1Char('L')) + QStringLiteral("_GEN")));
}

TEST_F(IBObjectsTest, AScriptTheServerRefusesLeavesNoGeneratorBehind)
{
    const QString t = UniqueTestName(QStringLiteral("IBS"));
    TTblInfo info;
    Describe(info, t);
    // The described fields are valid, so the refusal comes from this script, which names ID twice;
    // it also shows that a given script is used for the creation.
    info.CreateScript = QStringLiteral("CREATE TABLE %1 (ID INTEGER, ID INTEGER)").arg(t);
    EXPECT_FALSE(ErrorOf([&] { CreateIBTable(info, true, true); }).isEmpty());
    EXPECT_FALSE(Ddl().Exists(K::Generator, t + QStringLiteral("_GEN")));
    EXPECT_FALSE(Ddl().Exists(K::Table, t));
    // The index hook must not run for a table that was not made.
    EXPECT_TRUE(indexed.isEmpty());
}

TEST_F(IBObjectsTest, GeneratorAndTriggerOperations)
{
    const QString t = UniqueTestName(QStringLiteral("IBG"));
    const QString g = t + QStringLiteral("_GEN");
    db_->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, N INTEGER)").arg(t));
    // Reading and dropping both give -1 for a missing generator, whereas 0 is a real value.
    EXPECT_EQ(GetIBGeneratorValue(g, kAlias), -1);
    EXPECT_EQ(DropIBGenerator(t, kAlias, false), -1);
    EXPECT_EQ(DropIBGenerator(t, kAlias, true), -1);
    SetIBGenerator(kAlias, g, 7);  // a missing generator is not made by setting it
    EXPECT_EQ(GetIBGeneratorValue(g, kAlias), -1);

    // This function and DropIBGenerator take the table's name and add "_GEN" themselves;
    // GetIBGeneratorValue and SetIBGenerator take the generator's full name.
    CreateIBGenerator(t, kAlias, 4);
    EXPECT_EQ(GetIBGeneratorValue(g.toLower(), kAlias), 4);
    CreateIBGenerator(t, kAlias, 9);  // an existing one is set
    EXPECT_EQ(GetIBGeneratorValue(g, kAlias), 9);
    // A negative value reads back as 0, so -1 keeps its one meaning, that there is no generator.
    SetIBGenerator(kAlias, g, -5);
    EXPECT_EQ(GetIBGeneratorValue(g, kAlias), 0);

    CreateIBTrigger(t, kAlias, QStringLiteral(" "));
    EXPECT_EQ(GetIBTriggerField(t, kAlias), QString());
    // The field name is trimmed and capitalised: " id " reads back as ID.
    CreateIBTrigger(t, kAlias, QStringLiteral(" id "));
    CreateIBTrigger(t, kAlias, QStringLiteral("N"));  // the trigger is there: nothing changes
    EXPECT_EQ(GetIBTriggerField(t, kAlias), QStringLiteral("ID"));
    // The generator stands at 0 after the -5 above, so this row gets 1, and 1 is the value the
    // later checks and the drop find.
    db_->Execute(QStringLiteral("INSERT INTO %1 (N) VALUES (1)").arg(t));
    EXPECT_EQ(Ids(t), QStringLiteral("1"));

    // A generator its trigger still uses cannot go: the server's refusal is reported.
    EXPECT_FALSE(ErrorOf([&] { DropIBGenerator(t, kAlias, false); }).isEmpty());
    EXPECT_EQ(GetIBGeneratorValue(g, kAlias), 1);
    // The trigger goes before the generator it uses. The first drop returns its field, which a
    // caller needs to make it again; the second finds nothing and returns an empty string.
    EXPECT_EQ(DropIBTrigger(t, kAlias), QStringLiteral("ID"));
    EXPECT_EQ(DropIBTrigger(t, kAlias), QString());
    EXPECT_EQ(DropIBGenerator(t, kAlias, false), 1);
    EXPECT_FALSE(Ddl().Exists(K::Generator, g));
    CreateIBGenerator(t, kAlias, 3);
    // The last argument changes the result, not the drop: the generator at 3 is removed, yet -1
    // comes back as if there had been none.
    EXPECT_EQ(DropIBGenerator(t, kAlias, true), -1);
    EXPECT_FALSE(Ddl().Exists(K::Generator, g));

    // The maximum of a field that is not there is an error, never -1.
    EXPECT_FALSE(ErrorOf([&] { SelectFieldMax(t, kAlias, QStringLiteral("NOPE")); }).isEmpty());
    db_->Execute(QStringLiteral("DELETE FROM %1").arg(t));
    // SQL's MAX over no rows is NULL; the function turns that into 0, so numbering of an empty
    // table can start at 1.
    EXPECT_EQ(SelectFieldMax(t, kAlias, QStringLiteral("ID")), 0);
}

TEST_F(IBObjectsTest, SwitchingTheAutoIncrementAsksForWhatIsMissing)
{
    const QString t = UniqueTestName(QStringLiteral("IBA"));
    db_->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, N INTEGER)").arg(t));
    db_->Execute(QStringLiteral("INSERT INTO %1 (ID, N) VALUES (41, 0)").arg(t));
    // Switching off a table without a trigger does nothing and asks nothing.
    SetIBAutoIncrementActive(t, kAlias, false, QString());

    const QString genQuestion = QStringLiteral("Для таблицы %1 отсутствует\nгенератор %1_GEN,обеспечивающая инкремент.\nСоздать?").arg(t);
    const QString trgQuestion = QStringLiteral("Для таблицы %1 отсутствует\nтриггер %1_ATRG,обеспечивающий инкремент.\nСоздать?").arg(t);
    // A No to the generator ends the switching: the trigger is not asked about, and neither object
    // is made.
    prompts.Answer(mrNo, genQuestion);
    SetIBAutoIncrementActive(t, kAlias, true, QStringLiteral("ID"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Information);
    EXPECT_EQ(prompts.shown()[0].buttons, mbYes | mbNo);
    EXPECT_FALSE(Ddl().Exists(K::Generator, t + QStringLiteral("_GEN")));
    EXPECT_FALSE(Ddl().Exists(K::Trigger, t + QStringLiteral("_ATRG")));

    // The generator is asked for before the trigger that draws on it. It starts at the highest ID
    // in the table, 41, so the next row gets 42.
    prompts.Answer(mrYes, genQuestion).Answer(mrYes, trgQuestion);
    SetIBAutoIncrementActive(t, kAlias, true, QStringLiteral("ID"));
    EXPECT_EQ(GetIBGeneratorValue(t + QStringLiteral("_GEN"), kAlias), 41);
    db_->Execute(QStringLiteral("INSERT INTO %1 (N) VALUES (1)").arg(t));
    EXPECT_EQ(Ids(t), QStringLiteral("41,42"));

    // The data loader's round: off for explicit values, on again with the generator at the top.
    SetIBAutoIncrementActive(t, kAlias, false, QString());
    // With the trigger off, the explicit 100 does not move the generator from 42. Switching on
    // must raise it to 100, or the next row would get 43 instead of 101.
    db_->Execute(QStringLiteral("INSERT INTO %1 (ID, N) VALUES (100, 2)").arg(t));
    SetIBAutoIncrementActive(t, kAlias, true, QStringLiteral("ID"));
    db_->Execute(QStringLiteral("INSERT INTO %1 (N) VALUES (3)").arg(t));
    EXPECT_EQ(Ids(t), QStringLiteral("41,42,100,101"));
    // One question from the refusal and two from the creation; the later switching found both
    // objects and asked nothing.
    EXPECT_EQ(prompts.shown().size(), 3u);
}

TEST_F(IBObjectsTest, NotNullFlagsAndConstraintsTakenApartAndPutBack)
{
    const QString t = UniqueTestName(QStringLiteral("IBN"));
    db_->Execute(QStringLiteral("CREATE TABLE %1 (A INTEGER NOT NULL, B INTEGER NOT NULL, C VARCHAR(5), "
                                "CONSTRAINT %1_PK PRIMARY KEY (A, B), CONSTRAINT %1_UQ UNIQUE (C))").arg(t));
    // Flags and constraints are read before the clearing, since afterwards the table no longer
    // tells what they were.
    const QString notNull = GetIBNotNullFields(t, kAlias);
    EXPECT_EQ(notNull, QStringLiteral("A;B"));
    // The third argument is the table the statements are written for. It is the same one here, but
    // the new name in the rename round.
    const QStringList statements = GetIBConstraints(t, kAlias, t);
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0], QStringLiteral("ALTER TABLE \"%1\" ADD CONSTRAINT \"%1_PK\" PRIMARY KEY (\"A\", \"B\")").arg(t));

    ClearIBNotNullAndConstraints(t, kAlias);
    EXPECT_EQ(GetIBNotNullFields(t, kAlias), QString());
    EXPECT_TRUE(GetIBConstraints(t, kAlias, t).isEmpty());
    // A NULL in a former key column goes in only once flag and key are gone. The row is deleted
    // again because A could not become NOT NULL or part of the key with it there.
    db_->Execute(QStringLiteral("INSERT INTO %1 (A, B) VALUES (NULL, 1)").arg(t));
    db_->Execute(QStringLiteral("DELETE FROM %1").arg(t));
    // Nothing to put back changes nothing.
    RestoreIBNotNullAndConstraints(t, kAlias, {}, QString());
    EXPECT_EQ(GetIBNotNullFields(t, kAlias), QString());

    RestoreIBNotNullAndConstraints(t, kAlias, statements, notNull);
    EXPECT_EQ(GetIBNotNullFields(t, kAlias), QStringLiteral("A;B"));
    EXPECT_EQ(GetIBConstraints(t, kAlias, t), statements);
    db_->Execute(QStringLiteral("INSERT INTO %1 (A, B) VALUES (1, 1)").arg(t));
    // C is NULL in both rows, which a UNIQUE constraint in Firebird allows, so the refusal shows
    // that the primary key is back.
    EXPECT_FALSE(ErrorOf([&] { db_->Execute(QStringLiteral("INSERT INTO %1 (A, B) VALUES (1, 1)").arg(t)); }).isEmpty());

    // The constraints go before the flags, because Firebird does not let a primary key column lose
    // its NOT NULL.
    DropIBConstraints(t, kAlias);
    EXPECT_TRUE(GetIBConstraints(t, kAlias, t).isEmpty());
    ClearIBNotNullFlags(t, kAlias);
    // Only the named field gets its flag back; A stays nullable.
    SetIBNotNullFlags(t, kAlias, QStringLiteral("B"));
    EXPECT_EQ(GetIBNotNullFields(t, kAlias), QStringLiteral("B"));
}

TEST_F(IBObjectsTest, TheRenameRoundOfTheTableManager)
{
    const QString t = UniqueTestName(QStringLiteral("IBM"));
    const QString n = t + QStringLiteral("N");
    TTblInfo info;
    Describe(info, t);
    CreateIBTable(info, true, false);
    Ddl().AddPrimaryKey(t, t + QStringLiteral("_PK"), {QStringLiteral("KOD"), QStringLiteral("ID")});
    db_->Execute(QStringLiteral("INSERT INTO %1 (KOD) VALUES ('A')").arg(t));
    db_->Execute(QStringLiteral("INSERT INTO %1 (KOD) VALUES ('B')").arg(t));

    // The trigger is dropped before the generator it uses, and flags and keys are read before they
    // are cleared. These four results are all that the renamed table is put together from.
    const QString field = DropIBTrigger(t, kAlias);
    const qint64 value = DropIBGenerator(t, kAlias, false);
    const QString notNull = GetIBNotNullFields(t, kAlias);
    // Read from the old table but written for the new name, as the statements run only after the
    // rename.
    const QStringList keys = GetIBConstraints(t, kAlias, n);
    ClearIBNotNullAndConstraints(t, kAlias);
    Ddl().RenameTable(t, n, false);
    CreateIBTrigger(n, kAlias, field);
    // An existing generator is set and a missing one made, so the value ends at 2 whatever the
    // trigger's creation left, and row C gets 3.
    CreateIBGenerator(n, kAlias, value);
    RestoreIBNotNullAndConstraints(n, kAlias, keys, notNull);

    EXPECT_FALSE(Ddl().Exists(K::Table, t));
    EXPECT_EQ(GetIBTriggerField(n, kAlias), QStringLiteral("ID"));
    EXPECT_EQ(GetIBNotNullFields(n, kAlias), QStringLiteral("ID;KOD"));
    EXPECT_EQ(GetIBConstraints(n, kAlias, n), keys);
    db_->Execute(QStringLiteral("INSERT INTO %1 (KOD) VALUES ('C')").arg(n));
    EXPECT_EQ(Ids(n), QStringLiteral("1,2,3"));
}

TEST_F(IBObjectsTest, TheExistenceTestAndItsMessages)
{
    const QString t = UniqueTestName(QStringLiteral("IBE"));
    db_->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, CONSTRAINT %1_PK PRIMARY KEY (ID))").arg(t));
    db_->Execute(QStringLiteral("CREATE VIEW %1_V AS SELECT ID FROM %1").arg(t));
    Ddl().CreateGenerator(t + QStringLiteral("_G2"), 0);
    const QString lower = QStringLiteral("  ") + t.toLower();
    struct Case {
        QString name;
        int kind;
        bool exists;
    };
    // The primary key is found both as a constraint and as an index, since Firebird backs it with
    // an index of the same name. A view is not taken for a table unless ViewOrTable is asked for.
    const Case cases[] = {
        {lower, IBObject::Table, true},          {lower, IBObject::View, false},
        {lower + QStringLiteral("_v"), IBObject::View, true}, {lower + QStringLiteral("_v"), IBObject::Table, false},
        {lower + QStringLiteral("_v"), IBObject::ViewOrTable, true}, {lower + QStringLiteral("_pk"), IBObject::Index, true},
        {lower + QStringLiteral("_pk"), IBObject::Constraint, true}, {lower + QStringLiteral("_g2"), IBObject::Generator, true},
        {lower + QStringLiteral("_pk"), IBObject::Any, true},       {lower + QStringLiteral("_x"), IBObject::Trigger, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IBObjectExists(kAlias, c.name, c.kind, false, false), c.exists) << c.name.toStdString();

    // Any kind stops at the generator; the messages show the name trimmed and in capitals.
    prompts.Answer(mrOk).Answer(mrOk);
    // The last flag asks for a message when the object is there, the one before it when it is
    // missing. With both false, as in the loop above, no prompt comes up.
    EXPECT_TRUE(IBObjectExists(kAlias, lower + QStringLiteral("_g2 "), IBObject::Any, false, true));
    EXPECT_FALSE(IBObjectExists(kAlias, lower + QStringLiteral("_x"), IBObject::Table, true, false));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Генератор  с именем %1_G2 уже есть в базе.").arg(t));
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Таблица  с именем %1_X отсутствует в базе.").arg(t));
    EXPECT_EQ(prompts.shown()[1].kind, TMsgKind::Warning);
}
