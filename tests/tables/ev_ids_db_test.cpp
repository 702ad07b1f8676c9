// Fields of data sets as formula identifiers, and the formulas over table fields that use
// them: formula columns of the extended table and the expression checks of a description.

#include "tables/ev_ids_db.h"

#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "tables/tbl_errors.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

namespace {

// Reads formulas through identifiers that stand for the fields of data sets, and compares the
// results with rows written by the fixture. The tests on this class run on SQLite and on Firebird:
// they make tables, put an open data set or just an alias into a TEvIdsDB, and hand that set to
// Calc, which builds a new evaluator for each formula. The values come from the record the data
// set stands on at that moment, so moving the cursor or selecting another entry changes what the
// same formula gives. Later tests reach the same names through formula columns of TXTable, and the
// last one checks expressions against descriptions alone, with no database.
class FieldIds : public XTableTest {
protected:
    // A row of blanks: a text of spaces, and no number, date or logical.
    void MakeBlanks()
    {
        TTblInfo info;
        Describe(info, "BLANKS");
        info.Caption = "Пустые";
        AddField(info, "NAIM", 1, 10, 0, "Наименование");
        AddField(info, "SUMMA", 0, 12, 2);
        AddField(info, "DATA", 2);
        AddField(info, "OK", 3);
        // The text holds three spaces and the other fields are null, so the tests can tell how a
        // blank of each type reads in a formula.
        MakeTable(info, {{QStringLiteral("   "), QVariant(), QVariant(), QVariant()}});
    }
    // The formula calculated over the set (the set goes with the evaluator).
    static Number_Value Calc(TEvIdsDB* ids, const QString& formula)
    {
        TEvaluate ev(formula, TEvaluate::efDottedNames, false);
        // Callers pass the address of a local set and go on using it after this returns, so the
        // evaluator must leave the set alive.
        ev.AddIds(ids, true, false);
        ev.Calc();
        return ev.Result;
    }
    static QString ErrorOf(TEvIdsDB* ids, const QString& formula)
    {
        try {
            Calc(ids, formula);
        } catch (const Exception& e) {
            // An empty return means that no Exception was thrown; exceptions of other types pass
            // through to the test.
            return e.Message();
        }
        return QString();
    }
    static QStringList Walk(TEvIdsDB& ids)
    {
        QStringList names;
        // The identifier from FindFirst is released without being listed: names are gathered from
        // FindNext alone, and the walk over CARDS still begins with CARDS.ID.
        ids.ReleaseId(ids.FindFirst());
        while (TEvId* id = ids.FindNext()) {
            names << id->DisplayName();
            // The name is copied out before this line, because the identifier goes back to the set
            // here and must not be used afterwards.
            ids.ReleaseId(id);
        }
        return names;
    }
};
INSTANTIATE_TEST_SUITE_P(Drivers, FieldIds, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(FieldIds, BothNameFormsReadTheCurrentRecord)
{
    MakeCards();
    TXTable t;
    t.SetTblAlias("CARDS");
    t.Open();
    TEvIdsDB ids(&t, QString());
    struct Case {
        const char* formula;
        double value;
    };
    // The first record has ID 1 and SUMMA 100.5, so doubling gives 201 and adding id gives 101.5.
    // The third formula is in small letters to show that case matters neither in the alias nor in
    // the field.
    for (const Case& c : {Case{"SUMMA * 2", 201.0}, Case{"CARDS.SUMMA * 2", 201.0}, Case{"cards.summa + id", 101.5},
                          Case{"если(OK, 1, 0)", 1.0}}) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(Calc(&ids, QString::fromUtf8(c.formula)).AsDouble(), c.value);
    }
    // The set is not rebuilt after the move: the same identifiers must now give the values of the
    // second record.
    t.Next();
    EXPECT_EQ(Calc(&ids, "NAIM").AsString(), QStringLiteral("Здание"));
    EXPECT_EQ(Calc(&ids, "DATA").AsDate(), TMDate(EncodeDate(2023, 6, 1), false));
    // A field the set lacks, and an alias it lacks, are unknown names (1013).
    for (const char* name : {"NOPE", "OTHER.SUMMA", "CARDS.NOPE"}) {
        SCOPED_TRACE(name);
        TEvaluate ev(QString::fromLatin1(name), TEvaluate::efDottedNames, false);
        ev.AddIds(&ids, true, false);
        // Compiling directly gives the error as a value, so its code can be checked as well as its
        // text. The message must hold the name as it was written, with the alias if there was one.
        const TEvError error = ev.Compile(ev.GetText());
        EXPECT_EQ(error.Code, 1013);
        EXPECT_NE(error.GetMessage().indexOf(QString::fromLatin1(name)), -1) << qUtf8Printable(error.GetMessage());
    }
}

TEST_P(FieldIds, KeysCurrentEntriesAndBlankValues)
{
    MakeCards();
    MakeBlanks();
    TXTable cards;
    cards.SetTblAlias("CARDS");
    cards.Open();
    TXTable blanks;
    blanks.SetTblAlias("BLANKS");
    blanks.Open();
    TQuery second;
    second.DatabaseName = "XTEST";
    // Record 2 has SUMMA 2000 while the cards table stands on 100.5, so the number alone shows
    // which of the two data sets answered.
    second.SQL << "SELECT SUMMA FROM CARDS WHERE ID = 2";
    second.Open();

    TEvIdsDB ids;
    // The key is taken from the path without folder and extension: DATA\OC_NOM.DB is found as
    // OC_NOM. The table's own alias, CARDS, plays no part in it.
    ids.AddDataSet(&cards, TEvSId("DATA\\OC_NOM.DB"));
    EXPECT_EQ(ids.FindDataSet("OC_NOM")->DataSet, &cards);
    EXPECT_DOUBLE_EQ(Calc(&ids, "OC_NOM.SUMMA").AsDouble(), 100.5);
    // The second data set under the same key: qualified names keep the first, unqualified
    // names read the one added last.
    ids.AddDataSet(&second, TEvSId("oc_nom"));
    EXPECT_DOUBLE_EQ(Calc(&ids, "OC_NOM.SUMMA").AsDouble(), 100.5);
    EXPECT_DOUBLE_EQ(Calc(&ids, "SUMMA").AsDouble(), 2000.0);

    // The added table becomes the current entry, so the bare names below read BLANKS. Spaces give
    // an empty text that is still of string type, a null number counts as 0, a null date stays
    // null and a null logical is false.
    ids.AddTable(&blanks);
    EXPECT_EQ(Calc(&ids, "NAIM").AsString(), QString());
    EXPECT_EQ(Calc(&ids, "NAIM").Type, evtString);
    EXPECT_DOUBLE_EQ(Calc(&ids, "BLANKS.SUMMA").AsDouble(), 0.0);
    EXPECT_TRUE(Calc(&ids, "DATA").AsDate().IsNull());
    EXPECT_FALSE(Calc(&ids, "OK").AsBool());
    // Two points: the alias before the first, a field named by the rest.
    EXPECT_EQ(ids.Lookup(TEvSId("BLANKS.NAIM.X")), nullptr);

    // The cards table was added under OC_NOM, so its own alias selects nothing, and the entry that
    // was current before does not stay current.
    ids.SelectDataSet(TEvSId("CARDS"));
    EXPECT_EQ(ids.CurrentEntry(), nullptr);  // no entry has that key
    // The key to select is reduced in the same way as an added one, by folder, extension and
    // letter case. Two entries now share OC_NOM and the first is taken; the query could not answer
    // NAIM, since it selects SUMMA alone.
    ids.SelectDataSet(TEvSId("x\\oc_nom.db"));
    EXPECT_EQ(ids.CurrentEntry()->DataSet, &cards);
    EXPECT_EQ(Calc(&ids, "NAIM").AsString(), QStringLiteral("Станок"));

    TEvIdsDB empty;
    // With no entries both name forms give a null pointer instead of an exception, and a walk ends
    // at once.
    EXPECT_EQ(empty.Lookup(TEvSId("SUMMA")), nullptr);
    EXPECT_EQ(empty.Lookup(TEvSId("A.SUMMA")), nullptr);
    EXPECT_TRUE(Walk(empty).isEmpty());
}

TEST_P(FieldIds, AnAliasEntryDescribesItsFieldsAndOpensItsOwnTableToCalculate)
{
    MakeCards();
    TEvIdsDB ids;
    ids.AddAlias(TEvSId("cards"));
    TDSInfo* entry = ids.FindDataSet("CARDS");
    // Names and types come from the description: nothing is opened for them.
    TEvId* id = ids.Lookup(TEvSId("CARDS.SUMMA"));
    ASSERT_NE(id, nullptr);
    // Looking up a name must not open the table: the data set stays null here and appears only
    // after the first calculation below.
    EXPECT_EQ(entry->DataSet, nullptr);
    EXPECT_EQ(id->LatinName().Text(), QStringLiteral("CARDS.SUMMA"));
    EXPECT_EQ(id->ResultType(), evtNumber);
    ids.ReleaseId(id);
    EXPECT_EQ(Walk(ids), (QStringList{"CARDS.ID", "CARDS.NAIM", "CARDS.SUMMA", "CARDS.DATA", "CARDS.OK", "CARDS.KOD"}));

    // This first calculation makes and opens the entry's own table, which stands on its first
    // record: 100.5 * 2 = 201. The entry owns that table and DataSet merely points to it.
    EXPECT_DOUBLE_EQ(Calc(&ids, "CARDS.SUMMA * 2").AsDouble(), 201.0);
    ASSERT_NE(entry->OwnTable, nullptr);
    EXPECT_EQ(entry->DataSet, entry->OwnTable.get());
    EXPECT_TRUE(entry->OwnTable->Active());

    TEvIdsDB unknown;
    // An unknown alias is accepted when added; the failure comes on first use, both in a
    // calculation and in a walk over the names.
    unknown.AddAlias(TEvSId("NO_SUCH"));
    EXPECT_EQ(ErrorOf(&unknown, "NO_SUCH.SUMMA"), QStringLiteral("Неверное имя таблицы"));
    EXPECT_THROW(Walk(unknown), Exception);
}

TEST_P(FieldIds, NamesCaptionsGroupsAndResultTypes)
{
    MakeBlanks();
    TXTable t;
    t.SetTblAlias("BLANKS");
    t.Open();
    TEvIdsDB ids(&t, QString());
    // The same table is reached once as an open data set and once by alias, and both sets must
    // describe its fields alike.
    TEvIdsDB byAlias;
    byAlias.AddAlias(TEvSId("BLANKS"));
    struct Case {
        const char* name;
        quint8 type;
        const char* caption;
    };
    // Only NAIM was given a caption. The others must report an empty one, not their field name in
    // its place.
    for (const Case& c : {Case{"NAIM", evtString, "Наименование"}, Case{"SUMMA", evtNumber, ""},
                          Case{"DATA", evtDate, ""}, Case{"OK", evtLogical, ""}}) {
        SCOPED_TRACE(c.name);
        for (TEvIdsDB* set : {&ids, &byAlias}) {
            TEvId* id = set->Lookup(TEvSId(QStringLiteral("BLANKS.") + c.name));
            ASSERT_NE(id, nullptr);
            EXPECT_EQ(id->LatinName().Text(), QStringLiteral("BLANKS.") + c.name);
            EXPECT_TRUE(id->LocalName().IsEmpty());
            EXPECT_EQ(id->ResultType(), c.type);
            EXPECT_EQ(id->Caption(), QString::fromUtf8(c.caption));
            EXPECT_EQ(id->Group().Caption, QStringLiteral("Пустые"));
            EXPECT_EQ(id->Group().Kind, TEvGroup::Other);
            EXPECT_EQ(id->ArgCount(), 0);
            set->ReleaseId(id);
        }
    }
}

// Formula columns of the extended table: both name forms, and an opening that calculates
// nothing before the first record.
TEST_P(FieldIds, FormulaColumnsOpenWithoutCalculatingAndFailPerRecord)
{
    TTblInfo info;
    Describe(info, "AB");
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "A", 0, 10, 2);
    AddField(info, "B", 0, 10, 2);
    // B is null in the second record, which makes the division fail there and nowhere else.
    MakeTable(info, {{1, 10.0, 4.0}, {2, 6.0, QVariant()}, {3, 9.0, 3.0}});
    // These columns are added after MakeTable, so they exist in the description alone and their
    // values come from the formulas.
    auto column = [&](const char* name, const char* formula) {
        TTblField* f = AddField(info, name, 0);
        f->ColumnKind = 1;
        f->Physical = false;
        f->Formula = formula;
    };
    column("TWICE", "A * 2");
    column("QUAL", "AB.A + b");
    column("RATIO", "A / B");

    ScriptedPrompts prompts;
    // A single answer is scripted, for the division message; the checks after the loop need it to
    // be used up and no other prompt to appear.
    prompts.Answer(mrOk, "Деление на ноль");
    TXTable t;
    t.SetTblInfo(info);
    t.Open();
    struct Row {
        double twice;
        double qual;
        QVariant ratio;
    };
    // Record 1 gives 10 * 2 = 20, 10 + 4 = 14 and 10 / 4 = 2.5. In record 2 the null B counts as
    // 0, so QUAL is 6 + 0 = 6 while RATIO divides by zero and reads as null. The failure stays in
    // its own column.
    const std::vector<Row> rows = {{20.0, 14.0, 2.5}, {12.0, 6.0, QVariant()}, {18.0, 12.0, 3.0}};
    // Walked twice: the failing record fails again, its message is not shown again.
    for (int pass = 0; pass < 2; ++pass) {
        t.First();
        for (const Row& r : rows) {
            SCOPED_TRACE(r.twice);
            ASSERT_FALSE(t.Eof());
            EXPECT_DOUBLE_EQ(t.FieldByName("TWICE").AsFloat(), r.twice);
            EXPECT_DOUBLE_EQ(t.FieldByName("QUAL").AsFloat(), r.qual);
            EXPECT_EQ(t.FieldByName("RATIO").IsNull(), r.ratio.isNull());
            if (!r.ratio.isNull()) EXPECT_DOUBLE_EQ(t.FieldByName("RATIO").AsFloat(), r.ratio.toDouble());
            t.Next();
        }
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts().size(), 1) << prompts.Texts().join("|").toStdString();

    // A name the table lacks still stops the opening.
    column("BAD", "NOPE * 2");
    TXTable bad;
    bad.SetTblInfo(info);
    EXPECT_THROW(bad.Open(), EXTableError);
    EXPECT_FALSE(bad.Active());
}

TEST(ExpressionChecks, BareAndQualifiedNamesAndTheEmptyRecord)
{
    TTblInfo own;
    own.Alias = "OC";
    AddField(own, "SUMMA", 0, 15, 2);
    AddField(own, "KOL", 0, 10);
    AddField(own, "NAIM", 1, 40);
    TTblInfo other;
    other.Alias = "GRP";
    AddField(other, "NORMA", 0, 8, 3);
    struct Case {
        const char* formula;
        bool second;
        bool ok;
        int kind;
    };
    // The last number is the kind of the result: 0 for a number, 1 for text, 3 for a logical.
    // SUMMA / KOL must pass although there is no record to take a divisor from. GRP.NORMA passes
    // or fails depending only on whether the second description is given.
    const Case cases[] = {
        {"SUMMA > 0", false, true, 3},     {"OC.SUMMA > 0", false, true, 3}, {"SUMMA / KOL", false, true, 0},
        {"NAIM + '!'", false, true, 1},    {"NORMA * SUMMA", true, true, 0}, {"GRP.NORMA", true, true, 0},
        {"NOPE > 0", false, false, -1},    {"GRP.NORMA", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // Starting from -1 shows that a refused expression reports no kind, as the last two cases
        // expect.
        int kind = -1;
        QString error;
        EXPECT_EQ(own.CheckExpression(QString::fromUtf8(c.formula), &kind, true, c.second ? &other : nullptr, &error),
                  c.ok)
            << qUtf8Printable(error);
        EXPECT_EQ(kind, c.kind);
    }
}

}  // namespace
