// The reports' selection conditions on each server: groups and departments with what lies
// below them, walked level by level from tables whose physical names differ from the
// dictionary's, guarded against cycles, codes quoted or refused; the reports' context
// records; the reference row holders reading one row by its code.

#include "commondb/ref_row_holders.h"
#include "config/config_base.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_report_context.h"
#include "oc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "support/temp_folder.h"
#include "tables/tbl_man.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks the builders of report selection conditions twice over: the exact SQL text they return,
// and the rows that text selects when it runs on the server. The fixture first describes a tree
// table and creates it, then fills it, since the builders find subordinate codes by walking that
// table through its description. The plain conditions are compared as strings and counted by a
// direct query, while the macro variants pass through a stored query whose WHERE clause is a
// macro. Further tests cover row holders that fetch one row by code and the empty start of the
// report records.
class OCReportConditions : public OCTest {
protected:
    // A tree table described under `alias` as OC_T_<alias> with the columns F_COD, F_SUBCOD and
    // F_NAME; `textCodes` makes the codes characters.
    void DescribeTree(const QString& alias, bool textCodes, bool physical = true)
    {
        TTblInfo info;
        info.Alias = alias;
        info.PhysicalName = QStringLiteral("OC_T_") + alias;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        for (const char* name : {"COD", "SUBCOD"}) {
            // Both code columns take the same type, because a row's F_SUBCOD holds the F_COD of
            // its parent and the walk compares the two.
            TTblField* f = textCodes ? AddField(info, QString::fromLatin1(name), TblKind::Character, 20)
                                     : AddField(info, QString::fromLatin1(name), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
            // The column gets a physical name other than its alias, COD becoming F_COD, so a walk
            // that put dictionary names straight into its SQL would fail on the server.
            f->FieldName = QStringLiteral("F_") + f->Alias;
        }
        AddField(info, QStringLiteral("NAME"), TblKind::Character, 40)->FieldName = QStringLiteral("F_NAME");
        // With `physical` false the description is stored but OC_T_<alias> is not there, which is
        // how a test makes the walk itself fail.
        SaveDescribed(info, physical);
    }
    void AddRow(const QString& alias, const QVariant& cod, const QVariant& parent, const QString& name = {})
    {
        // Values go in as parameters, so a code such as 01'9 or "1 OR 1=1" reaches the table
        // letter for letter. The two codes are left ftUnknown because callers pass integers for
        // number columns and strings for text ones. A root is given either the parent 0 or an
        // empty QVariant.
        TParams p;
        p.CreateParam(ftUnknown, QStringLiteral("c"), ptInput).SetValue(cod);
        p.CreateParam(ftUnknown, QStringLiteral("s"), ptInput).SetValue(parent);
        p.CreateParam(ftString, QStringLiteral("n"), ptInput).SetAsString(name);
        db->Execute(QStringLiteral("INSERT INTO OC_T_%1 (F_COD, F_SUBCOD, F_NAME) VALUES (:c, :s, :n)").arg(alias), &p);
    }
    int Count(const QString& table, const QString& condition)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // The condition is pasted in unchanged, so a missing bracket or quote in the built text
        // fails here in Open. This statement bypasses the dictionary, and callers must therefore
        // build the condition with physical column names such as F_COD.
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + condition;
        q.Open();
        return q.Fields()[0].AsInteger();
    }
};

TEST_P(OCReportConditions, GroupsWithTheirSubgroups)
{
    DescribeTree(QStringLiteral("OC_GROUP"), false);
    // 12 > 15, 17; 15 > 20; 30 alone; 40 > 41 > 42 > 40 a cycle; 50 its own parent with 51.
    for (auto [cod, parent] : {std::pair{12, 0}, {15, 12}, {17, 12}, {20, 15}, {30, 0}, {40, 42}, {41, 40},
                               {42, 41}, {50, 50}, {51, 50}})
        AddRow(QStringLiteral("OC_GROUP"), cod, parent);
    // `field` names the column written into the text and has no part in the walk: SUBCOD_OLD below
    // is no column of the tree table, yet the subgroups of 12 are still found.
    struct Case {
        int code;
        const char* alias;
        bool withSubgroups;
        const char* field;
        const char* expected;
    };
    // The expected order is that of the levels: 12 itself, then its children 15 and 17, then 20
    // from below 15. A code met again is not added twice, so the cycle from 40 ends after 42, and
    // 50, listed as its own child, appears once. The code 99 is in no row and still gives a term
    // for itself. An alias of blanks counts as no alias and leaves no point before the column.
    const Case cases[] = {
        {12, "NOM", false, "SUBCOD", "(NOM.SUBCOD=12)"},
        {30, "NOM", true, "SUBCOD", "(NOM.SUBCOD=30)"},
        {15, "NOM", true, "SUBCOD", "(NOM.SUBCOD=15 OR NOM.SUBCOD=20)"},
        {12, "NOM", true, "SUBCOD", "(NOM.SUBCOD=12 OR NOM.SUBCOD=15 OR NOM.SUBCOD=17 OR NOM.SUBCOD=20)"},
        {12, "   ", true, "SUBCOD_OLD", "(SUBCOD_OLD=12 OR SUBCOD_OLD=15 OR SUBCOD_OLD=17 OR SUBCOD_OLD=20)"},
        {40, "", true, "SUBCOD", "(SUBCOD=40 OR SUBCOD=41 OR SUBCOD=42)"},
        {50, "am", true, "SUBCOD", "(am.SUBCOD=50 OR am.SUBCOD=51)"},
        {99, "m", true, "SUBCOD", "(m.SUBCOD=99)"},
    };
    // Comparing whole strings also holds the outer brackets in place. Without them the OR terms
    // would come apart once a report joins the condition to others with AND.
    for (const Case& c : cases)
        EXPECT_EQ(OCGroupCondition(c.code, QString::fromLatin1(c.alias), c.withSubgroups, QString::fromLatin1(c.field)),
                  QString::fromLatin1(c.expected))
            << c.code << " " << c.alias;
    // The condition stands in a statement as it is: the groups of 12 select four rows.
    EXPECT_EQ(Count(QStringLiteral("OC_T_OC_GROUP"), OCGroupCondition(12, {}, true, QStringLiteral("F_COD"))), 4);
}

TEST_P(OCReportConditions, WideLevelsGiveEveryGroupOnce)
{
    DescribeTree(QStringLiteral("OC_GROUP"), false);
    // 1 with 1200 groups below it on one level, and one more under the last of them.
    db->Execute(QStringLiteral("INSERT INTO OC_T_OC_GROUP (F_COD, F_SUBCOD) VALUES (1, 0)"));
    for (int i = 2; i <= 1201; ++i) AddRow(QStringLiteral("OC_GROUP"), i, 1);
    // The row 5000 hangs under 1201, the last code of the wide level, so it is found only if that
    // level is followed to its very end.
    AddRow(QStringLiteral("OC_GROUP"), 5000, 1201);
    const QString text = OCGroupCondition(1, QStringLiteral("N"), true, QStringLiteral("SUBCOD"));
    // The total is 1 for the starting group, 1200 for the wide level and 1 for the row 5000. A
    // level cut short or a code repeated would change it.
    EXPECT_EQ(text.count(QStringLiteral("N.SUBCOD=")), 1202);
    // Written in runs of terms, so that no server finds the expression too deep.
    EXPECT_TRUE(text.startsWith(QStringLiteral("((N.SUBCOD=1 OR N.SUBCOD=2 OR "))) << text.left(40).toStdString();
    // The two closing brackets end the last run and the whole condition, matching the two that
    // open the text. The code 5000 comes last because it lies one level deeper than all the
    // others.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" OR N.SUBCOD=5000))")));
    // Counting on the server shows that the nested text of 1202 terms is accepted there and still
    // means the same set of rows.
    EXPECT_EQ(Count(QStringLiteral("OC_T_OC_GROUP"), OCGroupCondition(1, {}, true, QStringLiteral("F_COD"))), 1202);

    // Departments matched in two columns each: twice the terms.
    DescribeTree(QStringLiteral("OTDEL"), true);
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("R"), QVariant());
    for (int i = 1; i <= 900; ++i) AddRow(QStringLiteral("OTDEL"), QStringLiteral("R%1").arg(i), QStringLiteral("R"));
    // Both columns belong to the tree table itself, so the result can be run against it. Counting
    // "F_COD=" gives one hit per department, since "F_SUBCOD=" does not contain that text.
    const QString both = OCOtdelCondition(QStringLiteral("R"), {}, true, QStringLiteral("F_COD"), QStringLiteral("F_SUBCOD"));
    EXPECT_EQ(both.count(QStringLiteral("F_COD=")), 901);
    // R1, for one, matches twice, by its own code and by its parent R, but the terms are joined by
    // OR and the row is counted once: R and its 900 subordinates make 901.
    EXPECT_EQ(Count(QStringLiteral("OC_T_OTDEL"), both), 901);
}

TEST_P(OCReportConditions, FailingWalkIsRaisedNeverLeftOut)
{
    // Described without its physical table: the walk fails and says why.
    DescribeTree(QStringLiteral("OC_GROUP"), false, false);
    // Without subgroups the answer needs only the code given, so the absent table is not touched
    // and no error comes.
    EXPECT_EQ(OCGroupCondition(12, QStringLiteral("NOM"), false, QStringLiteral("SUBCOD")), QStringLiteral("(NOM.SUBCOD=12)"));
    // The error has to reach the caller. A condition quietly reduced to group 12 would give a
    // report that looks complete but lacks the subgroups.
    EXPECT_THROW(OCGroupCondition(12, QStringLiteral("NOM"), true, QStringLiteral("SUBCOD")), Exception);
    // No description of OTDEL: the table layer's message, also without subordinates.
    try {
        // Unlike the group condition, this one needs the table's description even when
        // subordinates are not asked for, so the flag false does not avoid the error.
        OCOtdelCondition(QStringLiteral("01"), QStringLiteral("NOM"), false, QStringLiteral("OTDEL"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Нет описания таблицы"))) << e.Message().toStdString();
    }
}

TEST_P(OCReportConditions, GroupCodesThatAreNoNumberAreRefused)
{
    // A text code column lets a code that is no number into the tree.
    DescribeTree(QStringLiteral("OC_GROUP"), true);
    AddRow(QStringLiteral("OC_GROUP"), QStringLiteral("12"), QStringLiteral("0"));
    AddRow(QStringLiteral("OC_GROUP"), QStringLiteral("1 OR 1=1"), QStringLiteral("12"));
    try {
        // The starting code is an integer and cannot be malformed; the bad one comes from the
        // table, as a child of 12. Group terms are written without quotes, so such a code would
        // become part of the SQL and is refused instead.
        OCGroupCondition(12, QStringLiteral("NOM"), true, QStringLiteral("SUBCOD"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Недопустимый код в условии отбора: 1 OR 1=1"));
    }
    struct Case {
        const char* value;
        const char* expected;  // null: refused
    };
    // Outer blanks are dropped, so " 7 " becomes 7. Refused are an empty text, which would leave
    // nothing after the equals sign, a fraction, a number beyond the range of a double, and a
    // number followed by more text.
    for (const Case& c : {Case{"5", "(NOM.MESTO_KOD=5)"}, Case{" 7 ", "(NOM.MESTO_KOD=7)"}, Case{"5 OR 1=1", nullptr},
                          Case{"", nullptr}, Case{"5.5", nullptr}, Case{"1e400", nullptr}}) {
        const QString value = QString::fromLatin1(c.value);
        if (c.expected) {
            EXPECT_EQ(OCValueCondition(value, QStringLiteral("NOM"), QStringLiteral("MESTO_KOD")),
                      QString::fromLatin1(c.expected));
        } else {
            try {
                OCValueCondition(value, QStringLiteral("NOM"), QStringLiteral("MESTO_KOD"));
                ADD_FAILURE() << c.value;
            } catch (const Exception& e) {
                // The message ends with the value just as it was given, so the user can see which
                // code was refused.
                EXPECT_EQ(e.Message(), QStringLiteral("Недопустимый код в условии отбора: ") + value);
            }
        }
    }
}

TEST_P(OCReportConditions, DepartmentsAndPersonsAreQuoted)
{
    DescribeTree(QStringLiteral("OTDEL"), true);
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("01"), QVariant());
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("0101"), QStringLiteral("01"));
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("01'9"), QStringLiteral("0101"));
    // Department 02 is its own parent, the shortest cycle there is; its condition must still hold
    // a single term.
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("02"), QStringLiteral("02"));
    struct Case {
        const char* code;
        const char* alias;
        bool withSubordinates;
        const char* second;
        const char* expected;
    };
    // An apostrophe inside a code is doubled, 01'9 becoming '01''9', so the literal does not end
    // early. With a second column each code gives its two terms side by side before the next code
    // follows. The last code is in no row: it remains as one quoted literal, and its OR and dashes
    // stay inside the quotes.
    const Case cases[] = {
        {"01", "NOM", false, "", "(NOM.OTDEL='01')"},
        {"01", "NOM", true, "", "(NOM.OTDEL='01' OR NOM.OTDEL='0101' OR NOM.OTDEL='01''9')"},
        {"01", "", true, "OTD_OLD",
         "(OTDEL='01' OR OTD_OLD='01' OR OTDEL='0101' OR OTD_OLD='0101' OR OTDEL='01''9' OR OTD_OLD='01''9')"},
        {"02", " ", true, "", "(OTDEL='02')"},
        {"x' OR 1=1 --", "NOM", true, "", "(NOM.OTDEL='x'' OR 1=1 --')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OCOtdelCondition(QString::fromLatin1(c.code), QString::fromLatin1(c.alias), c.withSubordinates,
                                   QStringLiteral("OTDEL"), QString::fromLatin1(c.second)),
                  QString::fromLatin1(c.expected))
            << c.code;
    // On the server a quoted code means that code and nothing more.
    const QString table = QStringLiteral("OC_T_OTDEL"), field = QStringLiteral("F_COD");
    EXPECT_EQ(Count(table, OCOtdelCondition(QStringLiteral("x' OR 1=1 --"), {}, true, field)), 0);
    // The two rows are 0101 and its child 01'9. The walk therefore has to carry the apostrophe
    // correctly both when it reads the code and when it looks for that code's own children.
    EXPECT_EQ(Count(table, OCOtdelCondition(QStringLiteral("0101"), {}, true, field)), 2);
    // The person condition is run on the department table only because a row with an apostrophe is
    // there; the column is whatever the caller names.
    EXPECT_EQ(Count(table, OCMolCondition(QStringLiteral("01'9"), {}, field)), 1);

    // A person's code is text and is quoted even when it is all digits, unlike the group and
    // location codes.
    EXPECT_EQ(OCMolCondition(QStringLiteral("123"), QStringLiteral("NOM"), QStringLiteral("MOL")),
              QStringLiteral("(NOM.MOL='123')"));
    EXPECT_EQ(OCMolCondition(QStringLiteral("1'2"), {}, QStringLiteral("MOL"), QStringLiteral("MOL_OLD")),
              QStringLiteral("(MOL='1''2' OR MOL_OLD='1''2')"));
}

TEST_P(OCReportConditions, ConditionsRunAsMacroValuesOfADescribedQuery)
{
    DescribeTree(QStringLiteral("OC_GROUP"), false);
    for (auto [cod, parent] : {std::pair{12, 0}, {15, 12}, {20, 15}, {30, 0}, {40, 41}, {41, 40}})
        AddRow(QStringLiteral("OC_GROUP"), cod, parent);
    DescribeTree(QStringLiteral("OTDEL"), true);
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("01"), QVariant());
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("0101"), QStringLiteral("01"));
    AddRow(QStringLiteral("OTDEL"), QStringLiteral("02"), QVariant());
    // This table has no description. The stored query names it by its physical name, and its alias
    // NOM is what the conditions refer to.
    db->Execute(QStringLiteral("CREATE TABLE OC_T_NOM (ID INTEGER NOT NULL PRIMARY KEY, SUBCOD INTEGER, "
                               "OTDEL VARCHAR(10), OTD_OLD VARCHAR(10), MOL VARCHAR(10), MESTO_KOD INTEGER)"));
    // The values follow the column order ID, SUBCOD, OTDEL, OTD_OLD, MOL, MESTO_KOD. The doubled
    // apostrophe is SQL writing: '1''2' is stored as 1'2.
    for (const char* row : {"1, 12, '01', '02', '1''2', 5", "2, 15, '0101', '0101', '7', 5", "3, 20, '02', '01', '7', 6",
                            "4, 30, '02', '02', '1''2', 7", "5, 41, '01''9', '02', '8', 5"})
        db->Execute(QStringLiteral("INSERT INTO OC_T_NOM VALUES (") + QString::fromLatin1(row) + u')');

    // A described query of the library, its condition a macro, in a store of the test's own.
    TempFolder dir;
    const QString store = dir.File(QStringLiteral("queries.dat"));
    TQueryInfo info;
    info.Name = QStringLiteral("OCCOND");
    info.DatabaseName = QStringLiteral("TRAMIN");
    info.SQL = QStringLiteral("SELECT NOM.ID FROM OC_T_NOM NOM WHERE %s ORDER BY NOM.ID");
    // The stored macro value 1=0 selects nothing, so a run that fell back on it by mistake cannot
    // look like a run with a condition.
    info.MacroParams.Add()->Value = QStringLiteral("1=0");
    {
        // The query is saved into its store and the store closed before TQueryCom is pointed at
        // the same file.
        TConfigBase cfgStore;
        ASSERT_TRUE(cfgStore.Create(store));
        cfgStore.SetSign(2, QStringLiteral("QR"));
        info.Save(cfgStore);
        cfgStore.Close();
    }
    TQueryCom com;
    com.SetPath(store);
    com.SetQueryAlias(info.ReferenceAlias());
    // Every call builds a new data set, so no condition carries over from the case before. The
    // ORDER BY in the query lets the IDs be compared as a plain list.
    const auto selected = [&](const TMacroValue& value) {
        std::unique_ptr<TDBDataSet> ds = com.CreateDataSet({value});
        ds->Open();
        QList<int> ids;
        for (; !ds->Eof(); ds->Next()) ids << ds->Fields()[0].AsInteger();
        return ids;
    };
    const QString nom = QStringLiteral("NOM");
    struct Case {
        const char* label;
        // The condition is built only when its case runs, so an error raised while building it is
        // reported under that case's label.
        std::function<TSqlCondition()> make;
        QList<int> ids;
    };
    // Group 40 is in no row of OC_T_NOM, but its cycle brings in 41 and with it row 5. Department
    // 01 selects row 1 by OTDEL and row 3 by OTD_OLD when both columns are named. The code 01'9 is
    // not in the department tree here and still selects row 5 by itself.
    const Case cases[] = {
        {"group alone", [&] { return OCGroupMacroCondition(12, nom, false, QStringLiteral("SUBCOD")); }, {1}},
        {"group with subgroups", [&] { return OCGroupMacroCondition(12, nom, true, QStringLiteral("SUBCOD")); },
         {1, 2, 3}},
        {"group in a cycle", [&] { return OCGroupMacroCondition(40, nom, true, QStringLiteral("SUBCOD")); }, {5}},
        {"department with subordinates",
         [&] { return OCOtdelMacroCondition(QStringLiteral("01"), nom, true, QStringLiteral("OTDEL")); }, {1, 2}},
        {"department in either column",
         [&] { return OCOtdelMacroCondition(QStringLiteral("01"), {}, false, QStringLiteral("OTDEL"), QStringLiteral("OTD_OLD")); },
         {1, 3}},
        {"department code with an apostrophe",
         [&] { return OCOtdelMacroCondition(QStringLiteral("01'9"), nom, true, QStringLiteral("OTDEL")); }, {5}},
        {"code that tries to widen the choice",
         [&] { return OCOtdelMacroCondition(QStringLiteral("x' OR '1'='1"), nom, true, QStringLiteral("OTDEL")); }, {}},
        {"person", [&] { return OCMolMacroCondition(QStringLiteral("1'2"), nom, QStringLiteral("MOL")); }, {1, 4}},
        {"location", [&] { return OCValueMacroCondition(QStringLiteral("5"), nom, QStringLiteral("MESTO_KOD")); },
         {1, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(selected(c.make()), c.ids);
    }
    // The same text given as plain text is refused by the macro check; the stored value
    // stands when no value is given.
    EXPECT_THROW(selected(OCGroupCondition(12, nom, true, QStringLiteral("SUBCOD"))), EQueryComError);
    // An empty macro value leaves the stored 1=0 in force, hence no rows.
    EXPECT_EQ(selected(TMacroValue()), QList<int>{});

    // Names that are no identifiers never make a trusted condition; codes that are no
    // number are refused as before.
    EXPECT_THROW(OCGroupMacroCondition(12, QStringLiteral("NOM WHERE 1=1 --"), false, QStringLiteral("SUBCOD")),
                 Exception);
    EXPECT_THROW(OCMolMacroCondition(QStringLiteral("7"), nom, QStringLiteral("MOL=MOL OR 1")), Exception);
    // The second column is checked just like the first. It ends up in the text as a bare name,
    // where quoting cannot help.
    EXPECT_THROW(OCOtdelMacroCondition(QStringLiteral("01"), {}, false, QStringLiteral("OTDEL"), QStringLiteral("1=1 OR X")),
                 Exception);
    EXPECT_THROW(OCValueMacroCondition(QStringLiteral("5 OR 1=1"), nom, QStringLiteral("MESTO_KOD")), Exception);
    EXPECT_EQ(selected(OCValueMacroCondition(QStringLiteral("7"), QStringLiteral("  "), QStringLiteral("MESTO_KOD"))),
              QList<int>{4});
}

TEST_P(OCReportConditions, ReferenceRowHoldersReadOneRowByItsCode)
{
    struct Case {
        // The holder is made inside the loop, after its table has been described, because it takes
        // its fields from that description.
        std::function<std::unique_ptr<TRecData>()> make;
        const char* alias;
        const char* key;
        const char* read;
    };
    const Case cases[] = {
        {[] { return std::make_unique<TSpzInfo>(); }, "KOD_SHPZ", "N_DOG_M", "SOD_RD"},
        {[] { return std::make_unique<TS_SInfo>(); }, "KOD_S_S", "S_S", "NAZ_S_S"},
        {[] { return std::make_unique<TPrDInfo>(); }, "VID_PR_D", "KOD_PR_D", "VID_NDS"},
        {[] { return std::make_unique<TOtdInfo>(); }, "OTDEL", "COD", "D_NAME"},
    };
    for (const Case& c : cases) {
        const QString alias = QString::fromLatin1(c.alias), key = QString::fromLatin1(c.key),
                      read = QString::fromLatin1(c.read);
        TTblInfo info;
        info.Alias = alias;
        info.PhysicalName = QStringLiteral("R_") + alias;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        // The physical columns are plain K and V for every table, so the row is found only if the
        // holder's aliases are translated into them.
        AddField(info, key, TblKind::Character, 10)->FieldName = QStringLiteral("K");
        AddField(info, read, TblKind::Character, 40)->FieldName = QStringLiteral("V");
        SaveDescribed(info);
        db->Execute(QStringLiteral("INSERT INTO R_%1 (K, V) VALUES ('A''1', 'name of %1')").arg(alias));
        db->Execute(QStringLiteral("INSERT INTO R_%1 (K, V) VALUES ('B', 'other')").arg(alias));

        std::unique_ptr<TRecData> holder = c.make();
        EXPECT_EQ(holder->TableAlias, alias);
        // One value for each described column, the key and the one read. The checks after this
        // look both up by name, so the test stops here if the holder came up differently.
        ASSERT_EQ(holder->Count(), 2) << c.alias;
        EXPECT_TRUE(ReadRecDataRow(*holder, key, QStringLiteral("A'1"))) << c.alias;
        EXPECT_EQ(holder->ParamByName(read).AsString().trimmed(), QStringLiteral("name of ") + alias);
        // Pasted in without quoting, the second code would turn the condition into K = 'A' OR
        // 'x'='x', which holds for every row.
        for (const char* missing : {"A' OR '1", "A' OR 'x'='x"}) {
            EXPECT_FALSE(ReadRecDataRow(*holder, key, QString::fromLatin1(missing))) << c.alias << missing;
            // The holder still had the values of A'1 from the successful read. A miss must empty
            // them, or a caller that overlooks the result would show the former row's name under
            // another code.
            EXPECT_TRUE(holder->ParamByName(read).IsNull());
            EXPECT_TRUE(holder->ParamByName(key).IsNull());
        }
    }
}

TEST(OCReportContext, RecordsStartEmpty)
{
    TInwOborReport r;
    EXPECT_EQ(r.Report, nullptr);
    EXPECT_TRUE(r.GroupCond.isEmpty() && r.WorkTable.isEmpty() && r.InsertQuery.isEmpty());
    EXPECT_EQ(r.ArendCode, 0);
    EXPECT_EQ(r.MestoCode, 0);
    EXPECT_EQ(r.MoveDesc.Fields.Count(), 0);
    // The page sums hold kopecks of large totals exactly enough to add up.
    r.PageSum = 12345678.91;
    // TotalSum is added to without being set first, so this also shows that it starts at zero.
    r.TotalSum += r.PageSum;
    EXPECT_DOUBLE_EQ(r.TotalSum, 12345678.91);
    TOCReport o;
    EXPECT_EQ(o.Info, nullptr);
    EXPECT_TRUE(o.Condition.isEmpty());
    EXPECT_EQ(ReportBuildErrorText(), QStringLiteral("Ошибка при построении отчета"));
}

}  // namespace

// Only the parameterized suite runs once per server; the OCReportContext test touches no database
// and runs once.
INSTANTIATE_TEST_SUITE_P(Drivers, OCReportConditions, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
