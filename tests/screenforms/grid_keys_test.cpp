// The keys of a detail grid on each server: the key filter made from the key lists (quoted
// values, one condition never touching another), a new key carried into every row in one
// transaction, a failure rolled back with the key kept, and the new row of an empty table.

#include "tableforms/places_fixture.h"
#include "platform/db/field.h"
#include "screenforms/grid_keys.h"
#include "tables/code_filters.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Drives TGridKeys over live tables, once per driver. The fixture makes a three-row GOODS and an
// empty NOGOODS, opens a data set on GOODS and gives the key object two text keys holding 15. A
// test then changes a key through SetKey or KeyPlaceChanged and compares the key object, the state
// of the open data set and the rows as a second table reads them. Expected messages are scripted
// before the call that shows them. The last test makes a new table for each run, because a
// successful run changes its rows.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

class GridKeys : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here before any table is made.
        if (HasFailure()) return;
        TTblInfo goods;
        Describe(goods, QStringLiteral("GOODS"));
        AddField(goods, "ID", 0, 0, 0, {}, 11);
        AddField(goods, "NOM_D", 1, 10);
        AddField(goods, "NOM_D2", 1, 10);
        AddField(goods, "SUMMA", 0, 12, 2);
        TTblIndex* pk = goods.Indexes.Add();
        pk->Name = "GOODS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // Every row holds 15 in both key fields, so a key change concerns all three; ID tells them
        // apart in the checks.
        MakeTable(goods, {{1, "15", "15", 1.0}, {2, "15", "15", 2.0}, {3, "15", "15", 3.0}});
        TTblInfo none;
        Describe(none, QStringLiteral("NOGOODS"));
        AddField(none, "ID", 0, 0, 0, {}, 11);
        AddField(none, "NOM_D", 1, 10);
        MakeTable(none, {});
        rows.SetTblAlias("GOODS");
        rows.Open();
        keys.ServerKind = ServerKind();
        // The order of Add gives the index: NOM_D is key 0, the one SetKey(0, ...) and
        // KeyValues[0] mean, and its condition comes first in the filter.
        keys.Add("NOM_D", "DOC@NOM_D", TMValue(QStringLiteral("15")));
        keys.Add("NOM_D2", "DOC@NOM_D2", TMValue(QStringLiteral("15")));
    }

    // Reads one column through a table opened just for this, so the answer does not come from the
    // buffers of the data set under test. Values are trimmed, so padding to the field width cannot
    // spoil the comparison.
    QStringList Stored(const char* field)
    {
        TXTable t;
        t.SetTblAlias("GOODS");
        t.Open();
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QString::fromLatin1(field)).AsString().trimmed();
        return out;
    }

    ScriptedPrompts prompts;
    TXTable rows;
    TGridKeys keys;
};

TEST_P(GridKeys, FilterIsMadeFromTheKeyLists)
{
    EXPECT_EQ(keys.KeyFilter(), QStringLiteral("NOM_D='15' AND NOM_D2='15'"));
    struct Case {
        TMValue value;
        const char16_t* filter;
    };
    // The cases run in turn on the same object, each replacing only key 0. A quote inside a value
    // is doubled, O'Брайен giving 'O''Брайен', and an empty value is written as one space between
    // quotes. The NOM_D2 condition must come out the same each time.
    const Case cases[] = {
        {TMValue(QStringLiteral("1")), u"NOM_D='1' AND NOM_D2='15'"},
        {TMValue(Q(u"O'Брайен")), u"NOM_D='O''Брайен' AND NOM_D2='15'"},
        {TMValue(QString()), u"NOM_D=' ' AND NOM_D2='15'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.AsString().toStdString());
        // With no data set there are no rows to carry the value into; only the key lists change.
        ASSERT_TRUE(keys.SetKey(0, c.value, nullptr));
        EXPECT_EQ(keys.KeyFilter(), Q(c.filter));
        // The list keeps the value as it was given; quoting and the space for an empty value
        // belong to the filter text alone.
        EXPECT_EQ(keys.KeyValues[0], c.value.AsString());
    }
    // No table is involved here, so the value itself decides the form: the number 12.0 is written
    // as 12, without quotes or decimals.
    TGridKeys numbers;
    numbers.ServerKind = ServerKind();
    numbers.Add("ID", "DOC@ID", TMValue(12.0));
    EXPECT_EQ(numbers.KeyFilter(), QStringLiteral("ID=12"));
}

TEST_P(GridKeys, ANewKeyReachesEveryRow)
{
    // Starting from row 2 makes the later ID check meaningful: a cursor left on the first or last
    // row after the pass would show 1 or 3.
    rows.Next();
    TMesto* place = MakePlace("DOC", "NOM_D", TMValue(QStringLiteral("16")), "NOM_D");
    EXPECT_TRUE(keys.KeyPlaceChanged(*place, &rows));
    EXPECT_EQ(Stored("NOM_D"), (QStringList{"16", "16", "16"}));
    EXPECT_EQ(Stored("NOM_D2"), (QStringList{"15", "15", "15"}));
    EXPECT_EQ(keys.KeyFilter(), QStringLiteral("NOM_D='16' AND NOM_D2='15'"));
    // One change is counted although three rows were rewritten, so this is not a number of rows.
    EXPECT_EQ(keys.RowsChanged, 1);
    EXPECT_EQ(rows.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(rows.State(), dsBrowse);

    // SUMMA is not among the keys, so the call answers false for its place.
    TMesto* other = MakePlace("DOC", "SUMMA", TMValue(5.0), "SUMMA");
    EXPECT_FALSE(keys.KeyPlaceChanged(*other, &rows));
    // These places were never added to an array, so the test releases them itself.
    place->Release();
    other->Release();
}

TEST_P(GridKeys, AFailingRowRollsEveryRowBack)
{
    int posts = 0;
    // Rows 1 and 2 get through before row 3 throws, so there is earlier work to roll back. The
    // counter rises before the throw, which makes the refused row the third post.
    rows.BeforePost = [&](TDataSet& ds) {
        ++posts;
        if (ds.FieldByName("ID").AsInteger() == 3) throw Exception(Q(u"Строка не записывается"));
    };
    prompts.Answer(mrOk, Q(u"Строка не записывается"));
    EXPECT_FALSE(keys.SetKey(0, TMValue(QStringLiteral("17")), &rows));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(Stored("NOM_D"), (QStringList{"15", "15", "15"}));
    EXPECT_EQ(keys.KeyValues[0], QStringLiteral("15"));
    EXPECT_EQ(keys.KeyFilter(), QStringLiteral("NOM_D='15' AND NOM_D2='15'"));
    EXPECT_EQ(keys.RowsChanged, 0);
    EXPECT_EQ(rows.State(), dsBrowse);
    // Row 1 had already passed its post with 17 in this same data set, so reading 15 here shows
    // that its rows, too, went back to the old key.
    rows.First();
    EXPECT_EQ(rows.FieldByName("NOM_D").AsString().trimmed(), QStringLiteral("15"));
}

TEST_P(GridKeys, TheNewRowOfAnEmptyTableTakesTheKey)
{
    TXTable empty;
    empty.SetTblAlias("NOGOODS");
    empty.Open();
    // A key object of its own is needed, since NOGOODS has no NOM_D2 field for the fixture's
    // second key.
    TGridKeys one;
    one.ServerKind = ServerKind();
    one.Add("NOM_D", "DOC@NOM_D", TMValue(QStringLiteral("15")));
    // An empty table not inserting has nothing to carry.
    EXPECT_TRUE(one.SetKey(0, TMValue(QStringLiteral("20")), &empty));
    EXPECT_EQ(one.RowsChanged, 0);
    empty.Append();
    // The value goes into the pending row without posting it: the state stays dsInsert and
    // RowsChanged stays 0.
    EXPECT_TRUE(one.SetKey(0, TMValue(QStringLiteral("21")), &empty));
    EXPECT_EQ(empty.FieldByName("NOM_D").AsString().trimmed(), QStringLiteral("21"));
    EXPECT_EQ(empty.State(), dsInsert);
    EXPECT_EQ(one.RowsChanged, 0);
    empty.Cancel();
}

// The rows of one document (NOM_D2 = '15') by a condition the server is sent; with the
// record-only state the record test also leaves row 2 out, which the condition does not say.
class TDocFilter : public TCodeFilter {
public:
    explicit TDocFilter(quint8 state) : TCodeFilter(QStringLiteral("Doc")) { State = state; }
    void GetSQL(const QString&, QString& text) override { text = QStringLiteral("NOM_D2='15'"); }
    // Row 2 has the right NOM_D2, so it passes with fsExactSql and is left out with the
    // record-only state. Rows 4 and 5 hold 99 and fail in both.
    void Accept(bool& accept) override
    {
        accept = DataSet->FieldByName("NOM_D2").AsString().trimmed() == QStringLiteral("15") &&
                 (State == fsExactSql || DataSet->FieldByName("ID").AsInteger() != 2);
    }
};

// The same key change over the same rows, once by the single statement (nothing runs per row)
// and once row by row (a before-post handler forces it): the same rows come out, and a row the
// server refuses (a unique index on NOM_D and SUMMA) leaves every row and the key as they were.
TEST_P(GridKeys, OneStatementAndRowByRowLeaveTheSameRows)
{
    struct Case {
        const char* name;
        int filter;  // -1 none, else the filter's state
        const char* key;
        QStringList expected;  // NOM_D of rows 1 to 5; empty: refused
        int rowPosts;
    };
    const QStringList untouched{"15", "15", "15", "17", "15"};
    // The exact filter shows rows 1 to 3, hence 3 posts; the record-only one shows rows 1 and 3,
    // hence 2. Without a filter, row 3 becomes (16, 3.0) and row 4 then collides with it on the
    // fourth post. With key 17, row 3 becomes (17, 3.0) and meets row 4 on the third post, for the
    // index also covers rows the filter hides.
    const Case cases[] = {
        {"exact filter", TCodeFilter::fsExactSql, "16", {"16", "16", "16", "17", "15"}, 3},
        {"record-only filter", TCodeFilter::fsRecordOnly, "16", {"16", "15", "16", "17", "15"}, 2},
        {"no filter, row 3 meets row 4", -1, "16", {}, 4},
        {"exact filter, row 3 meets row 4", TCodeFilter::fsExactSql, "17", {}, 3},
    };
    int made = 0;
    for (const Case& c : cases) {
        for (const bool rowByRow : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rowByRow ? ", row by row" : ", one statement"));
            // Four cases in two modes give LINES1 to LINES8, so no run starts from rows changed by
            // another.
            const QString alias = QStringLiteral("LINES%1").arg(++made);
            TTblInfo info;
            Describe(info, alias);
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "NOM_D", 1, 10);
            AddField(info, "NOM_D2", 1, 10);
            AddField(info, "SUMMA", 0, 12, 2);
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = alias + QStringLiteral("_PK");
            pk->Key = "ID";
            pk->Primary = pk->Unique = true;
            TTblIndex* unique = info.Indexes.Add();
            unique->Name = alias + QStringLiteral("_U");
            unique->Key = "NOM_D;SUMMA";
            unique->Unique = true;
            // The pairs of NOM_D and SUMMA are all different at the start, as the unique index
            // demands; rows 3 and 4 share the sum 3.0 and differ only by key.
            MakeTable(info, {{1, "15", "15", 1.0}, {2, "15", "15", 2.0}, {3, "15", "15", 3.0}, {4, "17", "99", 3.0},
                             {5, "15", "99", 5.0}});
            TXTable t;
            t.SetTblAlias(alias);
            t.Open();
            if (c.filter >= 0) {
                t.CodeFilters.Add(QStringLiteral("Doc"), std::make_unique<TDocFilter>(quint8(c.filter)));
                t.UpdateFiltered();
            }
            int posts = 0;
            // Posts are counted only in this mode; in the other the handler must stay unset, or
            // the single statement would not be taken.
            if (rowByRow) t.XBeforePost = [&](TDataSet&) { ++posts; };
            TGridKeys one;
            one.ServerKind = ServerKind();
            one.Add("NOM_D", "DOC@NOM_D", TMValue(QStringLiteral("15")));
            const bool refused = c.expected.isEmpty();
            // Only the button is scripted, because the wording of a unique index error comes from
            // the server.
            if (refused) prompts.Answer(mrOk);
            EXPECT_EQ(one.SetKey(0, TMValue(QString::fromLatin1(c.key)), &t), !refused);
            EXPECT_TRUE(prompts.AllAnswered());
            if (rowByRow) EXPECT_EQ(posts, c.rowPosts);
            // This table carries no filter, so it also shows rows 4 and 5, which a filtered change
            // must leave alone.
            TXTable stored;
            stored.SetTblAlias(alias);
            stored.Open();
            QStringList keys;
            for (stored.First(); !stored.Eof(); stored.Next()) keys << stored.FieldByName("NOM_D").AsString().trimmed();
            EXPECT_EQ(keys, refused ? untouched : c.expected);
            EXPECT_EQ(one.KeyValues[0], refused ? QStringLiteral("15") : QString::fromLatin1(c.key));
            EXPECT_EQ(one.RowsChanged, refused ? 0 : 1);
            EXPECT_EQ(t.State(), dsBrowse);
            // The rows shown are read again: they hold what the server holds.
            t.First();
            // Row 1 is enough for this check, since every accepted case gives it the new key.
            EXPECT_EQ(t.FieldByName("NOM_D").AsString().trimmed(), refused ? QStringLiteral("15") : QString::fromLatin1(c.key));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, GridKeys, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
