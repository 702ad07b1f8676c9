// The Firebird DDL of the table layer, run on an embedded Firebird database: names, existence,
// generators, the auto-increment trigger, NOT NULL flags, key constraints, indexes and the
// rename by copy with its failure taking everything back.

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_ddl.h"
#include "support/error_text.h"
#include "support/test_databases.h"

#include <QDir>
#include <QSqlQuery>

#ifdef TRAMIN_HAVE_FBCLIENT
#include <ibase.h>
#endif

#include <gtest/gtest.h>

namespace {

// The tests share one embedded database, opened once, and keep apart by the names that Name()
// gives. Each builds its own TFirebirdDdl over that connection, while Value and Rows read through
// a plain QSqlQuery on the same handle, so those checks do not rest on the class under test.
class FirebirdDdlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst_ = new TestInstallation;
        // release() hands the database over to a raw pointer, so from here TearDownTestSuite is
        // what frees it.
        db_ = MakeTestDatabase(TestDriver::Firebird, inst_->Path(), QStringLiteral("FBDDL")).release();
        db_->Open();
    }
    static void TearDownTestSuite()
    {
        // The database goes before the installation, because it was made under the installation's
        // path.
        delete db_;
        delete inst_;
        db_ = nullptr;
        inst_ = nullptr;
    }

    TDatabase& Db() { return *db_; }
    QString Name(const char* prefix) { return UniqueTestName(QString::fromLatin1(prefix)); }
    // Gives the first column of the first row. A failed statement marks the test failed without
    // stopping it, and no row gives an invalid QVariant, which toInt() turns into 0; an expected 0
    // therefore does not tell "no row" from a zero.
    QVariant Value(const QString& sql)
    {
        QSqlQuery q(Db().Handle());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // A table K with a two-column key, NOT NULL fields and rows, served by a generator at
    // `genValue` and its trigger.
    void MakeServedTable(const QString& t, qint64 genValue)
    {
        TFirebirdDdl ddl(Db());
        // The columns cover what a copy can lose: a character set, a default, a text blob, a date,
        // and a computed column that cannot be inserted into and has to be left out when rows are
        // copied.
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, KOD VARCHAR(10) NOT NULL, "
                                    "NAME VARCHAR(40) CHARACTER SET UTF8, SUMMA NUMERIC(15,2) DEFAULT 0, "
                                    "MEMO BLOB SUB_TYPE 1, D DATE, TWICE COMPUTED BY (SUMMA * 2))").arg(t));
        // The key runs KOD, ID while the columns run ID, KOD, so a key rebuilt in column order
        // would be noticed.
        ddl.AddPrimaryKey(t, t + QStringLiteral("_PK"), {QStringLiteral("KOD"), QStringLiteral("ID")});
        // The generator has to come before the trigger, whose creation fails without it.
        ddl.CreateGenerator(TFirebirdDdl::GeneratorName(t), genValue);
        ddl.CreateAutoIncTrigger(t, QStringLiteral("ID"));
        // No ID is given, so the trigger numbers the rows: a generator at 7 gives 8, 9 and 10 and
        // then stands at 10. Row B names its NULLs explicitly, so SUMMA stays NULL there instead
        // of taking the default 0.
        for (const char* row : {"'A', 'Основные средства', 10.5, 'первая запись', DATE '2024-01-31'",
                                "'B', NULL, NULL, NULL, NULL", "'C', 'ЗДАНИЕ', 3.25, 'третья', NULL"})
            Db().Execute(QStringLiteral("INSERT INTO %1 (KOD, NAME, SUMMA, MEMO, D) VALUES (%2)").arg(t, QString::fromUtf8(row)));
    }
    // The rows of the table as one text, in ID order.
    QString Rows(const QString& t)
    {
        QSqlQuery q(Db().Handle());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID, KOD, NAME, SUMMA, MEMO, D FROM %1 ORDER BY ID").arg(t)));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            // A NULL is written as a word, so a copy that turned NULL into an empty string would
            // compare unequal. TWICE is not among the six columns, as it is computed from SUMMA.
            for (int c = 0; c < 6; ++c) values << (q.value(c).isNull() ? QStringLiteral("null") : q.value(c).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }

    static inline TestInstallation* inst_ = nullptr;
    static inline TDatabase* db_ = nullptr;
};


}  // namespace

TEST_F(FirebirdDdlTest, NamesAreIdentifiersThatFitWithTheirSuffixes)
{
    struct Case {
        QString name;
        bool plain;  // a name of its own
        bool table;  // a table name, whose "_ATRG" must fit too
    };
    // The limit is 31 bytes of UTF-8, where a Cyrillic letter takes two. "_ATRG" takes 5, which
    // leaves 26 for a table name: 26 letters T pass as a table, 27 would need 32 and pass only as
    // a plain name.
    const Case cases[] = {
        {QStringLiteral("OC_GROUP"), true, true},
        {QString(31, QLatin1Char('A')), true, false},
        {QString(32, QLatin1Char('A')), false, false},
        {QString(26, QLatin1Char('T')), true, true},
        {QString(27, QLatin1Char('T')), true, false},
        {QStringLiteral("КАРТОЧКА_ОС_ГРУПП"), false, false},  // 17 letters, 33 bytes
        {QStringLiteral("КАРТОЧКА_ОС"), true, true},          // 21 bytes, 26 with _ATRG
        {QStringLiteral("A B"), false, false},
        {QStringLiteral("1A"), false, false},
        {QStringLiteral("T\"; DROP TABLE X"), false, false},
        {QStringLiteral("OWNER.T"), false, false},
        {QString(), false, false},
    };
    for (const Case& c : cases) {
        // ErrorOf gives an empty text when nothing was raised, so an empty result means that the
        // name was accepted.
        EXPECT_EQ(ErrorOf([&] { TFirebirdDdl::CheckName(c.name); }).isEmpty(), c.plain) << c.name.toStdString();
        EXPECT_EQ(ErrorOf([&] { TFirebirdDdl::CheckTableName(c.name); }).isEmpty(), c.table) << c.name.toStdString();
    }
    // For 27 letters the "_GEN" name still fits with exactly 31 bytes; it is "_ATRG" with 32 that
    // does not. The message names both all the same, and one arg() fills its three %1.
    EXPECT_EQ(ErrorOf([] { TFirebirdDdl::CheckTableName(QString(27, QLatin1Char('T'))); }),
              QStringLiteral("Имя таблицы '%1' слишком длинное: имена '%1_GEN' и '%1_ATRG' её генератора и "
                             "триггера должны уложиться в 31 байт, допустимых на сервере Firebird")
                  .arg(QString(27, QLatin1Char('T'))));
    // A name that is refused never reaches the server, not even cut to size.
    TFirebirdDdl ddl(Db());
    EXPECT_FALSE(ErrorOf([&] { ddl.CreateGenerator(QString(32, QLatin1Char('G')), 0); }).isEmpty());
    // A name silently cut to 31 letters would have made this very generator.
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, QString(31, QLatin1Char('G'))));
}

TEST_F(FirebirdDdlTest, ObjectsAreFoundByKindWhateverTheCaseAndBlanks)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("EX");
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, V INTEGER, CONSTRAINT %1_PK PRIMARY KEY (ID))").arg(t));
    Db().Execute(QStringLiteral("CREATE INDEX %1_V ON %1 (V)").arg(t));
    Db().Execute(QStringLiteral("CREATE VIEW %1_W AS SELECT ID FROM %1").arg(t));
    ddl.CreateGenerator(TFirebirdDdl::GeneratorName(t), 0);
    // The field is given in lower case although the column is ID, so the trigger must be created
    // whatever the case of the field name.
    ddl.CreateAutoIncTrigger(t, QStringLiteral("id"));
    using K = TFirebirdDdl::TObjectKind;
    const QString lower = QStringLiteral("  ") + t.toLower() + QStringLiteral(" ");
    struct Case {
        K kind;
        QString name;
        bool exists;
    };
    // The index behind a key carries the constraint's name here, so "_pk" is found both as an
    // index and as a constraint, while the plain index "_v" is no constraint. A view answers to
    // View and TableOrView but not to Table, and the bare table name must not find the generator,
    // which is named with its suffix.
    const Case cases[] = {
        {K::Table, lower, true},
        {K::View, lower, false},
        {K::TableOrView, lower, true},
        {K::Table, t + QStringLiteral("_w"), false},
        {K::View, t + QStringLiteral("_w"), true},
        {K::TableOrView, t + QStringLiteral("_w"), true},
        {K::Generator, t + QStringLiteral("_gen"), true},
        {K::Trigger, t + QStringLiteral("_atrg"), true},
        {K::Index, t + QStringLiteral("_v"), true},
        {K::Index, t + QStringLiteral("_pk"), true},
        {K::Constraint, t + QStringLiteral("_pk"), true},
        {K::Constraint, t + QStringLiteral("_v"), false},
        {K::Generator, t, false},
        {K::Table, QStringLiteral("NO_SUCH_TABLE"), false},
        // A name with a quote is bound, never spliced.
        {K::Table, QStringLiteral("X' OR '1'='1"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ddl.Exists(c.kind, c.name), c.exists) << int(c.kind) << " " << c.name.toStdString();
}

TEST_F(FirebirdDdlTest, GeneratorsAreCreatedSetReadAndDropped)
{
    TFirebirdDdl ddl(Db());
    const QString g = Name("G");
    ddl.CreateGenerator(g, 5);
    EXPECT_EQ(ddl.GeneratorValue(g), 5);
    // The value is the current one: the next number given out is one above it.
    EXPECT_EQ(Value(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(g)).toLongLong(), 6);
    ddl.SetGenerator(g.toLower(), 42);
    EXPECT_EQ(ddl.GeneratorValue(g), 42);
    // A negative value is stored as 0, not as given.
    ddl.SetGenerator(g, -5);
    EXPECT_EQ(ddl.GeneratorValue(g), 0);
    // The number is above 2147483647, so it shows that the value passes in both directions without
    // being cut to 32 bits.
    ddl.SetGenerator(g, 5000000000LL);
    EXPECT_EQ(ddl.GeneratorValue(g), 5000000000LL);

    EXPECT_EQ(ErrorOf([&] { ddl.CreateGenerator(g, 1); }), QStringLiteral("Генератор %1 уже есть в базе").arg(g));
    // The refused creation asked for 1; the value still standing shows that it did not reset the
    // existing generator.
    EXPECT_EQ(ddl.GeneratorValue(g), 5000000000LL);
    ddl.DropGenerator(g);
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, g));
    // A missing generator is reported, never passed over.
    const QString missing = QStringLiteral("Генератор %1 отсутствует в базе").arg(g);
    EXPECT_EQ(ErrorOf([&] { ddl.DropGenerator(g); }), missing);
    EXPECT_EQ(ErrorOf([&] { ddl.GeneratorValue(g); }), missing);
    EXPECT_EQ(ErrorOf([&] { ddl.SetGenerator(g, 1); }), missing);
}

TEST_F(FirebirdDdlTest, TheTriggerNumbersNewRowsAndCanBeSwitchedOff)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("TRG");
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, NAME VARCHAR(20))").arg(t));
    // A table without the trigger gives an empty field name, not an error.
    EXPECT_EQ(ddl.AutoIncTriggerField(t), QString());
    // The trigger needs its generator.
    EXPECT_FALSE(ErrorOf([&] { ddl.CreateAutoIncTrigger(t, QStringLiteral("ID")); }).isEmpty());
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, TFirebirdDdl::TriggerName(t)));
    // Standing at 10, the generator gives the first two rows 11 and 12.
    ddl.CreateGenerator(TFirebirdDdl::GeneratorName(t), 10);
    // A field name of blanks counts as none and is refused before a trigger is made.
    EXPECT_EQ(ErrorOf([&] { ddl.CreateAutoIncTrigger(t, QStringLiteral(" ")); }),
              QStringLiteral("Не задано поле автоинкремента таблицы %1").arg(t));
    ddl.CreateAutoIncTrigger(t, QStringLiteral("id"));
    // The field went in as "id" and comes back as the column is named, in upper case; the table
    // name may also be given in any case.
    EXPECT_EQ(ddl.AutoIncTriggerField(t.toLower()), QStringLiteral("ID"));
    EXPECT_TRUE(ddl.TriggerActive(TFirebirdDdl::TriggerName(t)));
    EXPECT_EQ(ErrorOf([&] { ddl.CreateAutoIncTrigger(t, QStringLiteral("ID")); }),
              QStringLiteral("Триггер %1_ATRG уже есть в базе").arg(t));

    Db().Execute(QStringLiteral("INSERT INTO %1 (NAME) VALUES ('a')").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (NAME) VALUES ('b')").arg(t));
    // The inner ORDER BY is there because LIST joins the values in the order in which they reach
    // it.
    EXPECT_EQ(Value(QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM %1 ORDER BY ID)").arg(t)).toString(),
              QStringLiteral("11,12"));

    // Switched off, explicit values stay as given: what the data loader needs.
    ddl.SetTriggerActive(TFirebirdDdl::TriggerName(t), false);
    EXPECT_FALSE(ddl.TriggerActive(TFirebirdDdl::TriggerName(t)));
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (100, 'c')").arg(t));
    EXPECT_EQ(Value(QStringLiteral("SELECT MAX(ID) FROM %1").arg(t)).toInt(), 100);
    EXPECT_EQ(ddl.FieldMax(t, QStringLiteral("ID")), 100);
    ddl.SetTriggerActive(TFirebirdDdl::TriggerName(t), true);
    Db().Execute(QStringLiteral("INSERT INTO %1 (NAME) VALUES ('d')").arg(t));
    // The explicit 100 did not move the generator, which stood at 12, so the next numbered row
    // gets 13 and not 101. Whoever loads rows with the trigger off has to raise the generator
    // separately.
    EXPECT_EQ(Value(QStringLiteral("SELECT ID FROM %1 WHERE NAME = 'd'").arg(t)).toInt(), 13);

    ddl.DropAutoIncTrigger(t);
    EXPECT_EQ(ddl.AutoIncTriggerField(t), QString());
    EXPECT_EQ(ErrorOf([&] { ddl.DropAutoIncTrigger(t); }), QStringLiteral("Триггер %1_ATRG отсутствует в базе").arg(t));
    EXPECT_EQ(ErrorOf([&] { ddl.SetTriggerActive(TFirebirdDdl::TriggerName(t), true); }),
              QStringLiteral("Триггер %1_ATRG отсутствует в базе").arg(t));
    // The generator stays: it belongs to the table, not to the trigger.
    EXPECT_EQ(ddl.GeneratorValue(TFirebirdDdl::GeneratorName(t)), 13);
}

TEST_F(FirebirdDdlTest, NotNullFieldsAreListedClearedAndSetAgain)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("NN");
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, NAME VARCHAR(20), KOD CHAR(3) NOT NULL)").arg(t));
    // The names come in column order, joined by semicolons, in the form SetNotNullFields takes
    // back, so a caller can save the list, clear the flags and restore them.
    EXPECT_EQ(ddl.NotNullFields(t), QStringLiteral("ID;KOD"));
    ddl.ClearNotNullFields(t);
    EXPECT_EQ(ddl.NotNullFields(t), QString());
    // Inserting NULLs proves that the server itself stopped enforcing the flags. The row is
    // deleted next, because NOT NULL cannot be set again over it.
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, KOD) VALUES (1, NULL, NULL)").arg(t));
    Db().Execute(QStringLiteral("DELETE FROM %1").arg(t));
    // An empty list is a valid call that sets nothing, which is what a table without NOT NULL
    // fields gives when its list is saved and restored.
    ddl.SetNotNullFields(t, QString());
    EXPECT_EQ(ddl.NotNullFields(t), QString());
    ddl.SetNotNullFields(t, QStringLiteral("ID;KOD"));
    EXPECT_EQ(ddl.NotNullFields(t), QStringLiteral("ID;KOD"));
    // KOD is left out and has no default, so it would be NULL.
    EXPECT_FALSE(ErrorOf([&] { Db().Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (2)").arg(t)); }).isEmpty());

    // Over rows holding NULL the server refuses, with its own text, and the field stays as it was.
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, KOD) VALUES (3, 'A')").arg(t));
    // The one row has no NAME, so the flag cannot be set on that field; the server's text must
    // reach the caller with the field named in it.
    const QString error = ErrorOf([&] { ddl.SetNotNull(t, QStringLiteral("NAME"), true); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("NAME"))) << error.toStdString();
    EXPECT_EQ(ddl.NotNullFields(t), QStringLiteral("ID;KOD"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 1);
    EXPECT_FALSE(ErrorOf([&] { ddl.SetNotNull(t, QStringLiteral("NO_SUCH"), true); }).isEmpty());
}

TEST_F(FirebirdDdlTest, KeyConstraintsComeWithTheirColumnsInKeyOrder)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("KC");
    // The primary key is declared as B, A against the column order, so the checks below fail if
    // columns are listed by their place in the table.
    Db().Execute(QStringLiteral("CREATE TABLE %1 (A INTEGER NOT NULL, B INTEGER NOT NULL, C VARCHAR(5), "
                                "CONSTRAINT %1_PK PRIMARY KEY (B, A), CONSTRAINT %1_UQ UNIQUE (C))").arg(t));
    Db().Execute(QStringLiteral("CREATE INDEX %1_AC ON %1 (A, C)").arg(t));
    const auto keys = ddl.KeyConstraints(t);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].Name, t + QStringLiteral("_PK"));
    EXPECT_EQ(keys[0].Type, QStringLiteral("PRIMARY KEY"));
    EXPECT_EQ(keys[0].Columns, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(keys[1].Columns, QStringList{QStringLiteral("C")});
    // Only the table name changes to NEW_T; the constraint names stay. Firebird keeps these unique
    // within a database, so the old constraints must be gone before such statements can run next
    // to the old table.
    EXPECT_EQ(ddl.KeyConstraintStatements(t, QStringLiteral("NEW_T")),
              (QStringList{QStringLiteral("ALTER TABLE \"NEW_T\" ADD CONSTRAINT \"%1_PK\" PRIMARY KEY (\"B\", \"A\")").arg(t),
                           QStringLiteral("ALTER TABLE \"NEW_T\" ADD CONSTRAINT \"%1_UQ\" UNIQUE (\"C\")").arg(t)}));

    const auto indexes = ddl.Indexes(t);
    // Three indexes: the plain one and the two that back the constraints. An empty Constraint
    // marks the plain one, which is how a caller knows what DropIndex can take.
    ASSERT_EQ(indexes.size(), 3u);
    EXPECT_EQ(indexes[0].Name, t + QStringLiteral("_AC"));
    EXPECT_EQ(indexes[0].Constraint, QString());
    EXPECT_EQ(indexes[1].Constraint, t + QStringLiteral("_PK"));
    EXPECT_EQ(indexes[1].ConstraintType, QStringLiteral("PRIMARY KEY"));
    EXPECT_TRUE(indexes[1].Unique);
    EXPECT_EQ(indexes[2].ConstraintType, QStringLiteral("UNIQUE"));

    // Taken apart and put back, the table has the same keys.
    const QStringList again = ddl.KeyConstraintStatements(t, t);
    // The statements had to be read before this call, since afterwards the table has no
    // constraints left to read them from.
    ddl.DropKeyConstraints(t);
    EXPECT_TRUE(ddl.KeyConstraints(t).empty());
    // The backing indexes went with their constraints, so only the plain "_AC" is left.
    EXPECT_EQ(ddl.Indexes(t).size(), 1u);
    ddl.ExecuteAll(again);
    EXPECT_EQ(ddl.KeyConstraintStatements(t, t), again);

    // The index backing a constraint cannot go by itself; a plain one can.
    EXPECT_FALSE(ErrorOf([&] { ddl.DropIndex(t + QStringLiteral("_PK")); }).isEmpty());
    ddl.DropIndex(t + QStringLiteral("_AC"));
    ddl.CreateIndex(t, t + QStringLiteral("_CU"), {QStringLiteral("C"), QStringLiteral("A")}, true);
    EXPECT_TRUE(ddl.Exists(TFirebirdDdl::TObjectKind::Index, t + QStringLiteral("_CU")));
    ddl.DropConstraint(t, t + QStringLiteral("_PK"));
    // A is still NOT NULL after the old key is dropped, as it was declared so in the table; a
    // primary key needs that.
    ddl.AddPrimaryKey(t, t + QStringLiteral("_PK2"), {QStringLiteral("A")});
    EXPECT_EQ(ddl.KeyConstraints(t).front().Columns, QStringList{QStringLiteral("A")});
}

TEST_F(FirebirdDdlTest, AListOfStatementsRunsOneByOneAndStopsAtAFailure)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("EXL");
    // The third statement is cut short and fails. The two before it stay in force, so the table
    // has ID and V, and the fourth never runs, so there is no W: a caller that needs all or
    // nothing has to undo the first ones itself.
    const QString error = ErrorOf([&] {
        ddl.ExecuteAll({QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(t),
                        QStringLiteral("ALTER TABLE %1 ADD V INTEGER").arg(t), QStringLiteral("ALTER TABLE %1 ADD").arg(t),
                        QStringLiteral("ALTER TABLE %1 ADD W INTEGER").arg(t)});
    });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ddl.FieldNames(t), (QStringList{QStringLiteral("ID"), QStringLiteral("V")}));
    EXPECT_TRUE(ddl.FieldExists(t, QStringLiteral("v")));
    EXPECT_FALSE(ddl.FieldExists(t, QStringLiteral("W")));
}

TEST_F(FirebirdDdlTest, ARenamedTableKeepsItsRowsAndEveryObjectUnderTheNewName)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("RN");
    const QString n = t + QStringLiteral("X");
    MakeServedTable(t, 7);
    const QString rows = Rows(t);
    ASSERT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 3);
    // The expected keys are taken from the old table but written for the new name, since the old
    // table is gone after the rename. The constraints therefore keep their old names, such as the
    // one ending in "_PK", on the new table.
    const QString statements = ddl.KeyConstraintStatements(t, n).join(QLatin1Char('\n'));

    ddl.RenameTable(t.toLower(), n);

    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::TableOrView, t));
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, TFirebirdDdl::GeneratorName(t)));
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, TFirebirdDdl::TriggerName(t)));
    EXPECT_EQ(Rows(n), rows);
    // The definitions carry no NOT NULL, even for ID and KOD; those flags travel separately and
    // are checked through NotNullFields below.
    EXPECT_EQ(ddl.ColumnDefinitions(n).join(QLatin1Char('\n')),
              QStringLiteral("\"ID\" INTEGER\n\"KOD\" VARCHAR(10) CHARACTER SET UTF8\n\"NAME\" VARCHAR(40) CHARACTER SET UTF8\n"
                             "\"SUMMA\" NUMERIC(15,2) DEFAULT 0\n\"MEMO\" BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET UTF8\n"
                             "\"D\" DATE\n\"TWICE\" COMPUTED BY (SUMMA * 2)"));
    // 10.5 * 2 = 21 shows that the column is still computed under the new name.
    EXPECT_EQ(Value(QStringLiteral("SELECT TWICE FROM %1 WHERE KOD = 'A'").arg(n)).toDouble(), 21.0);
    EXPECT_EQ(ddl.NotNullFields(n), QStringLiteral("ID;KOD"));
    EXPECT_EQ(ddl.KeyConstraintStatements(n, n).join(QLatin1Char('\n')), statements);
    EXPECT_EQ(ddl.KeyConstraints(n).front().Columns, (QStringList{QStringLiteral("KOD"), QStringLiteral("ID")}));
    EXPECT_EQ(ddl.AutoIncTriggerField(n), QStringLiteral("ID"));
    // The generator went on from where it stood (the rows took 8 to 10).
    EXPECT_EQ(ddl.GeneratorValue(TFirebirdDdl::GeneratorName(n)), 10);
    Db().Execute(QStringLiteral("INSERT INTO %1 (KOD) VALUES ('D')").arg(n));
    EXPECT_EQ(Value(QStringLiteral("SELECT ID FROM %1 WHERE KOD = 'D'").arg(n)).toInt(), 11);
    // With the trigger off the 8 stays as given. KOD 'A' with ID 8 is the key of the first copied
    // row, so the insert has to fail on the key.
    ddl.SetTriggerActive(TFirebirdDdl::TriggerName(n), false);
    EXPECT_FALSE(ErrorOf([&] { Db().Execute(QStringLiteral("INSERT INTO %1 (ID, KOD) VALUES (8, 'A')").arg(n)); }).isEmpty())
        << "the key must hold under the new name";
}

TEST_F(FirebirdDdlTest, AGeneratorBelowTheRowsIsRaisedToTheirMaximumOnRename)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("RM");
    MakeServedTable(t, 0);  // rows 1..3
    ddl.SetGenerator(TFirebirdDdl::GeneratorName(t), 1);
    ddl.RenameTable(t, t + QStringLiteral("X"));
    // Carried over as it stood, the 1 would number the next row 2, which is already taken; the
    // rename therefore uses the largest ID, 3.
    EXPECT_EQ(ddl.GeneratorValue(TFirebirdDdl::GeneratorName(t + QStringLiteral("X"))), 3);
}

TEST_F(FirebirdDdlTest, ARenameWithoutObjectsTakesOnlyColumnsAndRows)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("RW");
    const QString n = t + QStringLiteral("__");
    MakeServedTable(t, 7);
    const QString rows = Rows(t);
    // With false as the last argument, NOT NULL flags, keys, generator and trigger are not carried
    // over. The old table's own generator still goes with it, so a caller who needs these objects
    // has to read them before the call.
    ddl.RenameTable(t, n, false);
    EXPECT_EQ(Rows(n), rows);
    EXPECT_EQ(ddl.NotNullFields(n), QString());
    EXPECT_TRUE(ddl.KeyConstraints(n).empty());
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, TFirebirdDdl::GeneratorName(n)));
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, TFirebirdDdl::GeneratorName(t)));
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, TFirebirdDdl::TriggerName(n)));
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Table, t));
}

TEST_F(FirebirdDdlTest, ARenameThatFailsMidwayLeavesTheOldTableWhole)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("RF");
    const QString n = t + QStringLiteral("X");
    MakeServedTable(t, 7);
    // A view on the old table keeps it from being dropped: the last step fails.
    Db().Execute(QStringLiteral("CREATE VIEW %1_V AS SELECT ID, KOD FROM %1").arg(t));
    // The rows, keys and columns are recorded before the attempt, to be compared with what is left
    // after the failure.
    const QString rows = Rows(t);
    const QString keys = ddl.KeyConstraintStatements(t, t).join(QLatin1Char('\n'));
    const QString columns = ddl.ColumnDefinitions(t).join(QLatin1Char('\n'));

    // The drop of the old table comes last, so by the time it fails the objects of the new name
    // have been made and have to be removed again, and whatever was taken from the old table has
    // to be put back.
    const QString error = ErrorOf([&] { ddl.RenameTable(t, n); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось переименовать таблицу %1 в %2:\n").arg(t, n))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("cannot delete"))) << "the server's own text: " << error.toStdString();
    // The message must speak of the failed rename alone, with no word of anything that could not
    // be removed.
    EXPECT_FALSE(error.contains(QStringLiteral("Не удалось убрать"))) << error.toStdString();

    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::TableOrView, n));
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Generator, TFirebirdDdl::GeneratorName(n)));
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, TFirebirdDdl::TriggerName(n)));
    EXPECT_EQ(Rows(t), rows);
    EXPECT_EQ(ddl.ColumnDefinitions(t).join(QLatin1Char('\n')), columns);
    EXPECT_EQ(ddl.KeyConstraintStatements(t, t).join(QLatin1Char('\n')), keys);
    EXPECT_EQ(ddl.NotNullFields(t), QStringLiteral("ID;KOD"));
    // 7 plus the three rows is 10: neither the attempt nor the undoing may move the generator.
    EXPECT_EQ(ddl.GeneratorValue(TFirebirdDdl::GeneratorName(t)), 10);
    EXPECT_EQ(ddl.AutoIncTriggerField(t), QStringLiteral("ID"));
    // A trigger listed in the catalogue could still be switched off or cut from its generator; a
    // new row numbered 11 shows that both work.
    Db().Execute(QStringLiteral("INSERT INTO %1 (KOD) VALUES ('D')").arg(t));
    EXPECT_EQ(Value(QStringLiteral("SELECT ID FROM %1 WHERE KOD = 'D'").arg(t)).toInt(), 11);
}

TEST_F(FirebirdDdlTest, ARenameIsRefusedBeforeAnythingChanges)
{
    TFirebirdDdl ddl(Db());
    const QString t = Name("RR");
    MakeServedTable(t, 7);
    const QString other = Name("RO");
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(other));
    const QString gen = Name("RG");
    // Only the generator is made, without a table of that name: the target is free as a table, and
    // the refusal has to come from the generator's name.
    ddl.CreateGenerator(gen + QStringLiteral("_GEN"), 1);
    struct Case {
        QString from, to, message;
    };
    // An empty message stands for a refusal with any text. 27 letters N fail because "_ATRG" makes
    // them 32 bytes, and "N-1" because it is not an identifier.
    const Case cases[] = {
        {QStringLiteral("NO_SUCH_TABLE"), Name("RN"), QStringLiteral("Таблица NO_SUCH_TABLE отсутствует в базе")},
        {t, other, QStringLiteral("Таблица или представление %1 уже есть в базе").arg(other)},
        {t, gen, QStringLiteral("Генератор %1_GEN уже есть в базе").arg(gen)},
        {t, QString(27, QLatin1Char('N')), {}},
        {t, QStringLiteral("N-1"), {}},
    };
    for (const Case& c : cases) {
        const QString error = ErrorOf([&] { ddl.RenameTable(c.from, c.to); });
        if (c.message.isEmpty())
            EXPECT_FALSE(error.isEmpty()) << c.to.toStdString();
        else
            EXPECT_EQ(error, c.message);
    }
    // The rename is refused while the caller has a transaction open. The rollback below matters
    // beyond this check, since later tests use the same connection.
    Db().StartTransaction();
    EXPECT_EQ(ErrorOf([&] { ddl.RenameTable(t, Name("RT")); }),
              QStringLiteral("Таблицу %1 нельзя переименовать при открытой транзакции").arg(t));
    Db().Rollback();
    // After all the refusals the trigger and the generator stand as MakeServedTable left them, 7
    // plus three rows giving 10.
    EXPECT_EQ(ddl.AutoIncTriggerField(t), QStringLiteral("ID"));
    EXPECT_EQ(ddl.GeneratorValue(TFirebirdDdl::GeneratorName(t)), 10);
}

#ifdef TRAMIN_HAVE_FBCLIENT
TEST_F(FirebirdDdlTest, AReadOnlyDatabaseRefusesWithTheServersText)
{
    const QString alias = QStringLiteral("FBDDL_RO");
    // This test has a database of its own, because switching the shared one to read-only would
    // break the other tests.
    auto db = MakeTestDatabase(TestDriver::Firebird, inst_->Path(), alias);
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)"));
    db->Execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    // The table, its row and the generator have to be made now, while the database still takes
    // changes; the 4 is compared at the end.
    TFirebirdDdl(*db).CreateGenerator(QStringLiteral("T_GEN"), 4);
    // Our own connection is closed first, because the switch needs the database to itself.
    db->Close();
    // The database is switched to read-only the way gfix does it, through the attachment's
    // parameters.
    const QByteArray file = QDir(inst_->Path()).filePath(alias + QStringLiteral(".fdb")).toUtf8();
    // After the version byte, each parameter is a tag, a length and a value: 6 is the length of
    // the user name, and the last two ones are the length and the value "on". The array has no
    // closing zero, so its sizeof is the exact length passed on.
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                        isc_dpb_set_db_readonly, 1, 1};
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    // The 0 before the file name says that it ends with a zero byte. This is an ASSERT because on
    // a database left writable the changes below would go through and the checks would mean
    // nothing.
    ASSERT_EQ(isc_attach_database(status, 0, file.constData(), &handle, short(sizeof dpb), dpb), 0);
    // The mode is kept in the database file, so it outlasts this attachment and holds for the
    // connection opened next.
    isc_detach_database(status, &handle);

    db->Open();
    TFirebirdDdl ddl(*db);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change would be valid on a writable database, so the only ground for refusal is the
    // read-only mode. The lambdas hold `ddl` by reference and run in the loop below, while it is
    // alive.
    const Case cases[] = {
        {"generator", [&] { ddl.SetGenerator(QStringLiteral("T_GEN"), 9); }},
        {"NOT NULL", [&] { ddl.SetNotNull(QStringLiteral("T"), QStringLiteral("ID"), false); }},
        {"key", [&] { ddl.AddPrimaryKey(QStringLiteral("T"), QStringLiteral("T_PK"), {QStringLiteral("ID")}); }},
        {"rename", [&] { ddl.RenameTable(QStringLiteral("T"), QStringLiteral("T2")); }},
    };
    for (const Case& c : cases) {
        const QString error = ErrorOf(c.change);
        EXPECT_TRUE(error.contains(QStringLiteral("read-only"))) << c.what << ": " << error.toStdString();
    }
    // The generator is still at 4, not 9, and the flag, the missing key, the table name and the
    // row are as before: a refused change leaves nothing half done, not even the rename with its
    // several steps.
    EXPECT_EQ(ddl.GeneratorValue(QStringLiteral("T_GEN")), 4);
    EXPECT_EQ(ddl.NotNullFields(QStringLiteral("T")), QStringLiteral("ID"));
    EXPECT_TRUE(ddl.KeyConstraints(QStringLiteral("T")).empty());
    EXPECT_FALSE(ddl.Exists(TFirebirdDdl::TObjectKind::Table, QStringLiteral("T2")));
    EXPECT_EQ(ddl.RowCount(QStringLiteral("T")), 1);
}
#endif
