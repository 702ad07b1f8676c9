// The CREATE TABLE text of a description: every type slot on every server kind, the MS SQL
// primary key, the stored script, and the descriptions that cannot give a statement.

#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/db/database.h"
#include "support/error_text.h"
#include "support/test_databases.h"
#include "tables/server_ddl.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Adds a field whose alias and column name are the same text. The returned pointer refers to the
// item held by info.Fields, so a test can set NotNull, ColumnKind or a default afterwards, or read
// back what the script builder changed, even when more fields were added in between.
TTblField* Field(TTblInfo& info, const QString& name, int kind, int subtype, int length = 0, int decimals = 0)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = name;
    // Kind and subtype are stored in one byte each, so arguments must stay within 0 to 255; the
    // largest subtype used here is 136.
    f->Kind = quint8(kind);
    f->SubType = quint8(subtype);
    f->Length = length;
    f->Decimals = decimals;
    return f;
}

// Adds an index over the fields named in key. Several fields are separated by semicolons, as in
// "NAME;ID", and their order is the order they take in the constraint.
TTblIndex* Index(TTblInfo& info, const QString& name, const QString& key, bool primary)
{
    TTblIndex* i = info.Indexes.Add();
    i->Name = name;
    i->Key = key;
    i->Primary = primary;
    return i;
}

// Builds the script into a fresh list, so repeated calls on one description can be compared
// independently. The description is passed as non-const because building the script can fill in a
// missing subtype.
QStringList Script(TTblInfo& info)
{
    QStringList lines;
    info.GetCreateScript(lines);
    return lines;
}


// The server kinds by type family, with the quoted column name F of each.
struct TKindOf {
    int kind;
    // Indexes TSlotCase::types. Kinds 3, 5, 4 and 7 have a column each, while 6, 0, 1, 2 and 9
    // share column 4.
    int family;  // column of the expectation table
    const char* quotedName;
};
constexpr TKindOf kKinds[] = {
    {3, 0, "[F]"}, {5, 1, "[F]"}, {4, 2, "\"F\""}, {7, 3, "\"F\""},
    {6, 4, "\"F\""}, {0, 4, "\"F\""}, {1, 4, "\"F\""}, {2, 4, "\"F\""}, {9, 4, "\"F\""},
};

// One field description and the type text it must give in each family. Two cases may share a slot:
// slot 3 appears with subtypes 0, 16 and 13, and with length 0, where the size in brackets
// disappears altogether.
struct TSlotCase {
    // Position passed to SqlTypeName; -1 marks a type that has none and skips that check.
    int slot;
    int kind, subtype, length, decimals;
    // MS SQL, Sybase, InterBase, Oracle, the BDE SQL table; without the NULL clause.
    const char* types[5];
};

// Size 10 where a slot takes one; no size after TEXT, IMAGE, LONG and LONG RAW.
const TSlotCase kSlotCases[] = {
    {0, 0, 15, 10, 0, {"INT IDENTITY(1,1)", "INT IDENTITY(1,1)", "INTEGER", "INT", "INT"}},
    {1, 0, 10, 10, 0, {"FLOAT", "FLOAT", "FLOAT", "FLOAT", "FLOAT"}},
    {2, 0, 2, 10, 0, {"REAL", "REAL", "DOUBLE PRECISION", "REAL", "REAL"}},
    {3, 0, 0, 10, 2, {"NUMERIC(10,2)", "NUMERIC(10,2)", "NUMERIC(10,2)", "NUMBER(10,2)", "NUMERIC(10,2)"}},
    {3, 0, 16, 10, 2, {"NUMERIC(10,2)", "NUMERIC(10,2)", "NUMERIC(10,2)", "NUMBER(10,2)", "NUMERIC(10,2)"}},
    {3, 0, 13, 5, 0, {"NUMERIC(5)", "NUMERIC(5)", "NUMERIC(5)", "NUMBER(5)", "NUMERIC(5)"}},
    {3, 0, 0, 0, 0, {"NUMERIC", "NUMERIC", "NUMERIC", "NUMBER", "NUMERIC"}},
    {4, 0, 11, 10, 0, {"INT", "INT", "INTEGER", "INT", "INT"}},
    {5, 0, 12, 10, 0, {"SMALLINT", "SMALLINT", "SMALLINT", "INT", "SMALLINT"}},
    {6, 0, 14, 10, 0, {"MONEY", "MONEY", "DOUBLE PRECISION", "FLOAT", "MONEY"}},
    {7, 0, 1, 10, 0, {"TINYINT", "TINYINT", "INTEGER", "INT", "TINYINT"}},
    {8, 1, 34, 10, 0, {"CHAR(10)", "CHAR(10)", "CHAR(10)", "VARCHAR2(10)", "CHAR(10)"}},
    {8, 1, 0, 10, 0, {"CHAR(10)", "CHAR(10)", "CHAR(10)", "VARCHAR2(10)", "CHAR(10)"}},
    {9, 1, 33, 10, 0, {"VARCHAR(10)", "VARCHAR(10)", "VARCHAR(10)", "VARCHAR2(10)", "VARCHAR(10)"}},
    {10, 2, 65, 10, 0, {"DATETIME", "DATETIME", "DATE", "DATE", "DATE"}},
    {10, 2, 0, 0, 0, {"DATETIME", "DATETIME", "DATE", "DATE", "DATE"}},
    {11, 2, 66, 10, 0, {"SMALLDATETIME", "SMALLDATETIME", "DATE", "DATE", "SMALLDATE"}},
    {12, 4, 129, 10, 0, {"BIT", "BIT", "SMALLINT", "INT", "BIT"}},
    {13, 4, 130, 10, 0, {"TIMESTAMP", "TIMESTAMP", "TIMESTAMP", "INT", "TIMESTAMP"}},
    {14, 4, 131, 10, 0, {"BINARY(10)", "BINARY(10)", "BLOB", "RAW(10)", "BINARY(10)"}},
    {15, 4, 132, 10, 0, {"VARBINARY(10)", "VARBINARY(10)", "BLOB", "RAW(10)", "VARBINARY(10)"}},
    {16, 4, 133, 10, 0, {"TEXT", "TEXT", "BLOB SUB_TYPE 1", "LONG", "TEXT"}},
    {16, 4, 0, 10, 0, {"TEXT", "TEXT", "BLOB", "LONG", "TEXT"}},
    {17, 4, 134, 10, 0, {"IMAGE", "IMAGE", "BLOB", "LONG RAW", "IMAGE"}},
    {18, 0, 17, 10, 0, {"INT", "TEXT", "INTEGER", "NUMBER", "TEXT"}},
    {19, 1, 36, 10, 0, {"NCHAR(10)", "TEXT", "BLOB(10)", "VARCHAR2(10)", "TEXT"}},
    {20, 1, 35, 10, 0, {"NVARCHAR(10)", "TEXT", "BLOB(10)", "VARCHAR2(10)", "TEXT"}},
    {21, 4, 135, 10, 0, {"VARCHAR(10)", "TEXT", "BLOB", "VARCHAR2(10)", "TEXT"}},
    {22, 4, 136, 10, 0, {"UNIQUEIDENTIFIER", "TEXT", "BLOB", "VARCHAR2(10)", "TEXT"}},
    // A logical field has no slot of its own.
    {-1, 3, 97, 1, 0, {"BIT", "BIT", "SMALLINT", "NUMBER(1)", "BOOLEAN"}},
};

}  // namespace

TEST(ServerDdl, EverySlotOnEveryServerKind)
{
    for (const TSlotCase& c : kSlotCases) {
        for (const TKindOf& k : kKinds) {
            // A new description for every pair, because generating a script can write a subtype
            // into the field and would otherwise change the input of the next server kind.
            TTblInfo info;
            info.PhysicalName = QStringLiteral("T");
            info.ServerKind = quint8(k.kind);
            TTblField* f = Field(info, QStringLiteral("F"), c.kind, c.subtype, c.length, c.decimals);
            // For the slot 3 case of length 10 with 2 decimals, kind 7 picks column 3 and gives
            // "F" NUMBER(10,2), while kind 3 picks column 0 and, with the clause added below,
            // gives [F] NUMERIC(10,2) NULL.
            QString expected = QString::fromLatin1(k.quotedName) + QLatin1Char(' ') + QString::fromLatin1(c.types[k.family]);
            // Every MS SQL column says whether it takes NULL; an auto-increment one never does.
            if (k.kind == 3) expected += c.subtype == 15 ? QStringLiteral(" not NULL") : QStringLiteral(" NULL");
            const QStringList lines = Script(info);
            // One column gives exactly four lines: the CREATE TABLE line, the opening bracket, the
            // column and the closing bracket. The check must stop the test on failure since
            // lines[2] is read next.
            ASSERT_EQ(lines.size(), 4) << c.slot << " kind " << k.kind;
            EXPECT_EQ(lines[2], expected) << "slot " << c.slot << " subtype " << c.subtype << " kind " << k.kind;
            if (k.kind == 3 || k.kind == 7) {
                EXPECT_EQ(lines[0], QStringLiteral("CREATE TABLE ") + (k.kind == 3 ? QStringLiteral("[T]") : QStringLiteral("\"T\"")));
            }
            if (c.slot >= 0) {
                // Only the beginning is compared, as the slot's name carries no size: the expected
                // VARCHAR(10) has to start with the bare name from SqlTypeName.
                EXPECT_TRUE(QString::fromLatin1(c.types[k.family]).startsWith(SqlTypeName(SqlTypeFamily(k.kind), c.slot)))
                    << c.slot;
            }
            // The column definition alone is the same text after the name.
            TTblField copy;
            copy.Assign(*f);
            // Script may have replaced a subtype of 0 with the default one in the field itself.
            // Putting the case's own value back makes SqlColumnDefinition work from the same input
            // as the whole statement did.
            copy.SubType = quint8(c.subtype);
            // InterBase with subtype 133 is left out of this comparison. In the statement that
            // field reads BLOB SUB_TYPE 1, while the same slot with subtype 0 reads plain BLOB.
            if (!(k.kind == 4 && c.subtype == 133)) {
                EXPECT_EQ(QString::fromLatin1(k.quotedName) + QLatin1Char(' ') + SqlColumnDefinition(copy, SqlTypeFamily(k.kind)), expected);
            }
        }
    }
}

TEST(ServerDdl, TheMsSqlExampleWithItsPrimaryKey)
{
    TTblInfo info;
    info.PhysicalName = QStringLiteral("OC_GROUP");
    info.ServerKind = 3;
    // NotNull is not set here; subtype 15 alone brings both IDENTITY(1,1) and "not NULL".
    Field(info, QStringLiteral("ID"), 0, 15);
    Field(info, QStringLiteral("NAME"), 1, 33, 40);
    Index(info, QStringLiteral("PK"), QStringLiteral("ID"), true);
    // A non-primary index must leave no trace in the statement, so BYNAME appears nowhere in the
    // expected lines.
    Index(info, QStringLiteral("BYNAME"), QStringLiteral("NAME"), false);
    // The last column keeps its comma because a constraint follows it. The line holding a single
    // space separates the columns from that constraint, whose name is the index name with _1
    // appended.
    EXPECT_EQ(Script(info), (QStringList{
                                QStringLiteral("CREATE TABLE [OC_GROUP]"),
                                QStringLiteral("("),
                                QStringLiteral("[ID] INT IDENTITY(1,1) not NULL,"),
                                QStringLiteral("[NAME] VARCHAR(40) NULL,"),
                                QStringLiteral(" "),
                                QStringLiteral("CONSTRAINT [PK_1] PRIMARY KEY"),
                                QStringLiteral(" CLUSTERED"),
                                QStringLiteral(" ("),
                                QStringLiteral("  [ID]"),
                                QStringLiteral(" )"),
                                QStringLiteral(")"),
                            }));
    // Two indexes marked primary give two constraint blocks; a two-field key is comma-joined.
    Index(info, QStringLiteral("dbo.PK2"), QStringLiteral("NAME;ID"), true);
    const QStringList lines = Script(info);
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[9], QStringLiteral(" ),"));
    // The owner prefix of the index name is dropped, dbo.PK2 becoming PK2_1. The suffix is _1
    // again, so it does not count the constraints.
    EXPECT_EQ(lines[11], QStringLiteral("CONSTRAINT [PK2_1] PRIMARY KEY"));
    EXPECT_EQ(lines[14], QStringLiteral("  [NAME],[ID]"));
    // Other servers get no constraint from the statement.
    info.ServerKind = 5;
    // Five lines are the CREATE TABLE line, two brackets and two columns; the index entries are
    // still in the description but are not written.
    EXPECT_EQ(Script(info).size(), 5);
}

TEST(ServerDdl, ColumnsOfEachServerKindTheirWay)
{
    TTblInfo info;
    // The blanks around the name must be trimmed, or the name would be refused or quoted together
    // with them.
    info.PhysicalName = QStringLiteral("  KARTA ");
    info.ServerKind = 4;
    Field(info, QStringLiteral("MEMO"), 4, 133)->NotNull = true;
    // Lower case on purpose: InterBase gets the name as "SUM", whereas MS SQL keeps it as [sum].
    Field(info, QStringLiteral("sum"), 0, 14);
    // Fields with ColumnKind 1 or 3 are not stored columns. They are skipped before commas are
    // placed, so SUM counts as the last column and ends without one.
    Field(info, QStringLiteral("CALC"), 0, 0, 10)->ColumnKind = 1;
    Field(info, QStringLiteral("DICT"), 1, 33, 10)->ColumnKind = 3;
    EXPECT_EQ(Script(info), (QStringList{QStringLiteral("CREATE TABLE \"KARTA\""), QStringLiteral("("),
                                         QStringLiteral("\"MEMO\" BLOB SUB_TYPE 1 not NULL,"),
                                         QStringLiteral("\"SUM\" DOUBLE PRECISION"), QStringLiteral(")")}));
    info.ServerKind = 3;
    // The same description is used again with only ServerKind changed, so quoting, case and type
    // names must all be worked out anew on each call.
    EXPECT_EQ(Script(info)[3], QStringLiteral("[sum] MONEY NULL"));
    info.ServerKind = 7;
    EXPECT_EQ(Script(info)[2], QStringLiteral("\"MEMO\" LONG not NULL,"));
    // The local kinds are SQLite tables: no file suffix, no quotes around a file name.
    info.ServerKind = 0;
    EXPECT_EQ(Script(info)[0], QStringLiteral("CREATE TABLE \"KARTA\""));
    info.ServerKind = 1;
    EXPECT_EQ(Script(info)[0], QStringLiteral("CREATE TABLE \"KARTA\""));
    // An owner prefix is kept and quoted apart.
    info.PhysicalName = QStringLiteral("dbo.KARTA");
    info.ServerKind = 3;
    // The dot splits the name into two parts with their own brackets; [dbo.KARTA] would name a
    // single object with a dot in it.
    EXPECT_EQ(Script(info)[0], QStringLiteral("CREATE TABLE [dbo].[KARTA]"));
}

TEST(ServerDdl, DefaultSubtypesAreWrittenIntoTheDescription)
{
    TTblInfo info;
    info.PhysicalName = QStringLiteral("T");
    info.ServerKind = 6;
    TTblField* s = Field(info, QStringLiteral("S"), 1, 0, 12);
    TTblField* d = Field(info, QStringLiteral("D"), 2, 0);
    // Called for its effect on the fields, so the returned lines are not used. Subtype 0 becomes
    // 34 for a field of kind 1 and 65 for one of kind 2, the subtypes of CHAR and of the date type
    // in the slot table.
    Script(info);
    EXPECT_EQ(s->SubType, 34);
    EXPECT_EQ(d->SubType, 65);
}

TEST(ServerDdl, AGuidOnMsSqlIsFilledByTheServerOnlyForTheDatePlaceholder)
{
    struct Case {
        bool hasDefault;
        QString value;
        const char* line;
    };
    // Both conditions are needed: HasDefault set and the value equal to the DefaultDate text. Each
    // of the last two rows breaks one of them, and the column then falls back to a plain NULL one.
    const Case cases[] = {
        {true, TblString(TblMsg::DefaultDate), "[G] UNIQUEIDENTIFIER DEFAULT newid() ROWGUIDCOL NULL"},
        {true, QStringLiteral("x"), "[G] UNIQUEIDENTIFIER NULL"},
        {false, TblString(TblMsg::DefaultDate), "[G] UNIQUEIDENTIFIER NULL"},
    };
    for (const Case& c : cases) {
        TTblInfo info;
        info.PhysicalName = QStringLiteral("T");
        info.ServerKind = 3;
        // The length of 38 does not reach the text, since UNIQUEIDENTIFIER takes no size.
        TTblField* g = Field(info, QStringLiteral("G"), 4, 136, 38);
        g->HasDefault = c.hasDefault;
        g->DefaultValue = c.value;
        EXPECT_EQ(Script(info)[2], QString::fromLatin1(c.line));
    }
}

TEST(ServerDdl, AStoredScriptStandsForTheGeneratedOne)
{
    TTblInfo info;
    info.PhysicalName = QStringLiteral("T");
    info.ServerKind = 3;
    Field(info, QStringLiteral("ID"), 0, 15);
    // Mixed line ends check the splitting: CR LF and a lone LF both end a line without leaving a
    // CR behind, and the final LF gives an empty last line. The ID field plays no part in the
    // result.
    info.CreateScript = QStringLiteral("create table T (A int)\r\n-- own\n");
    EXPECT_EQ(Script(info), (QStringList{QStringLiteral("create table T (A int)"), QStringLiteral("-- own"), QString()}));
}

TEST(ServerDdl, DescriptionsThatGiveNoStatementAreRefused)
{
    TTblInfo info;
    info.Alias = QStringLiteral("OC_NOM");
    info.PhysicalName = QStringLiteral("OC_NOM");
    info.ServerKind = 3;
    QStringList lines{QStringLiteral("old")};
    // The list is passed directly instead of through Script, so the call under test is
    // GetCreateScript alone. The message names the table in quotes.
    EXPECT_EQ(ErrorOf([&] { info.GetCreateScript(lines); }), QStringLiteral("В описании таблицы 'OC_NOM' нет полей"));
    // Columns of a table form only are no columns either.
    Field(info, QStringLiteral("CALC"), 0, 0)->ColumnKind = 1;
    EXPECT_EQ(ErrorOf([&] { info.GetCreateScript(lines); }), QStringLiteral("В описании таблицы 'OC_NOM' нет полей"));

    // The slot table uses kinds 0 to 4, so 7 has no type to map to. This field is a stored column,
    // which takes the description past the check for having no fields.
    Field(info, QStringLiteral("X"), 7, 0);
    EXPECT_EQ(ErrorOf([&] { info.GetCreateScript(lines); }),
              QStringLiteral("Поле X в описании таблицы 'OC_NOM' имеет неизвестный вид 7"));

    struct Case {
        QString table, field, key;
    };
    // Names go into the statement as text, so one that cannot be quoted as an identifier must stop
    // it. The rows try a blank in the table name, three name parts, a closing bracket followed by
    // SQL, a blank in the second key field, and an empty table name.
    const Case bad[] = {
        {QStringLiteral("OC NOM"), QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("a.b.c"), QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("T"), QStringLiteral("A]; DROP TABLE X --"), QStringLiteral("A")},
        {QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("A;B C")},
        {QString(), QStringLiteral("A"), QStringLiteral("A")},
    };
    for (const Case& c : bad) {
        TTblInfo t;
        t.PhysicalName = c.table;
        t.ServerKind = 3;
        Field(t, c.field, 0, 11);
        // The index is primary and the server is MS SQL because only there does the key reach the
        // statement and get checked as part of it.
        Index(t, QStringLiteral("PK"), c.key, true);
        // Only the fact of an error is required, not its wording; an empty text means the script
        // was built.
        EXPECT_FALSE(ErrorOf([&] { Script(t); }).isEmpty()) << c.table.toStdString() << c.field.toStdString();
    }
}

TEST(ServerDdl, TheStatementCreatesTheDescribedTableOnSqlite)
{
    TestInstallation inst;
    // Declared after inst, so the database object is destroyed before the installation whose path
    // it uses.
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("DDL_LITE"));
    db->Open();
    TTblInfo info;
    info.PhysicalName = QStringLiteral("KARTA");
    info.ServerKind = 0;
    Field(info, QStringLiteral("ID"), 0, 11)->NotNull = true;
    Field(info, QStringLiteral("NAME"), 1, 33, 40);
    Field(info, QStringLiteral("FLAG"), 3, 97);
    Field(info, QStringLiteral("D"), 2, 65);
    Field(info, QStringLiteral("MEMO"), 4, 133, 10);
    // The lines form one statement and are run as one; the newline between them is only white
    // space to SQLite.
    db->Execute(Script(info).join(QLatin1Char('\n')));
    // D and MEMO are left out, which works because a column without NotNull accepts NULL.
    db->Execute(QStringLiteral("INSERT INTO KARTA (ID, NAME, FLAG) VALUES (1, 'a', 1)"));
    QSqlQuery q(db->Handle());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("KARTA"));
    // ID is declared INT with no primary key, so SQLite does not number it by itself, and leaving
    // it out breaks the not NULL clause.
    EXPECT_THROW(db->Execute(QStringLiteral("INSERT INTO KARTA (NAME) VALUES ('b')")), Exception);
}
