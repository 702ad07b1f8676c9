// The sub-table service: handler sets by table alias with the defaults for the others, the
// table kinds, the numbered tables and the next row number of a grid on each server, kept as
// a running maximum over posts and deletes.

#include "screenforms/save_table.h"

#include "common/config_params.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "screenforms/grid_keys.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Answers just one parameter code, kfg_NumTables, with whatever the running test puts in text. An
// integer read or another code comes back as "not set".
class NumTablesParam : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    std::optional<QString> ReadText(const QString& code) override
    {
        if (code.compare(QStringLiteral("kfg_NumTables"), Qt::CaseInsensitive) != 0) return std::nullopt;
        // A case that leaves text null still returns a filled optional, so the service meets a
        // parameter that is present but empty, not one that is missing.
        return text;
    }
    QString text;
};

TEST(SaveTable, HandlerSetsByAliasAndTheDefaultsForTheOthers)
{
    TSaveTable service;
    // The handlers only append a line here, so one comparison at the end shows which of them ran,
    // in what order, and which call ran nothing.
    QStringList ran;
    service.DefaultGridSetup = [&](QObject*) { ran << QStringLiteral("default setup"); };
    service.DefaultGridFilled = [&](QObject*) { ran << QStringLiteral("default filled"); };
    TSaveTableEvent gx;
    gx.OnGridSetup = [&](QObject*) { ran << QStringLiteral("G_X setup"); };
    service.SetAliasEvents(QStringLiteral("G_X"), gx);

    service.GridSetup(QStringLiteral("g_x"), nullptr);      // letter case ignored
    service.GridFilled(QStringLiteral("G_x"), nullptr);     // its own empty slot: nothing, no default
    service.GridSetup(QStringLiteral("OTHER"), nullptr);
    service.GridFilled(QStringLiteral("OTHER"), nullptr);
    // Four calls leave three lines: G_X has a set of its own, and its unfilled OnGridFilled slot
    // does not fall back to the default.
    EXPECT_EQ(ran, (QStringList{"G_X setup", "default setup", "default filled"}));
    EXPECT_NE(service.AliasEvents(QStringLiteral("g_x")), nullptr);
    EXPECT_EQ(service.AliasEvents(QStringLiteral("AKT_VZM")), nullptr);
    // An empty set takes the registration away.
    service.SetAliasEvents(QStringLiteral("g_X"), TSaveTableEvent{});
    EXPECT_EQ(service.Events.Count(), 0);
    EXPECT_EQ(TSaveTableEvent(1).ExtraTable, 1);
}

TEST(SaveTable, TableKindsAndNumberedTables)
{
    TSaveTable service;
    EXPECT_EQ(service.NumberedTables, (QStringList{"AVOT_M=N_PP", "ET=N_ET", "PRIKAZ_M=N_PP"}));
    // An entry reads alias=kind: ADV_LINES on the left is the table, AVOT_M on the right is the
    // kind it counts as.
    service.TableKinds << QStringLiteral("ADV_LINES=AVOT_M");
    struct Case {
        const char* kind;
        const char* alias;
        bool is;
    };
    // An alias without an entry is compared with the kind itself, ignoring case but over its whole
    // length: AKT_VZM2 is not of the kind AKT_VZM.
    for (const Case& c : {Case{"AVOT_M", "Avot_m", true}, Case{"AVOT_M", "adv_lines", true}, Case{"ET", "ADV_LINES", false},
                          Case{"AKT_VZM", "AKT_VZM", true}, Case{"AKT_VZM", "AKT_VZM2", false}, Case{"ET", "AVOT_M", false}})
        EXPECT_EQ(service.IsTableKind(QLatin1String(c.kind), QLatin1String(c.alias)), c.is) << c.kind << " " << c.alias;
    EXPECT_EQ(service.TableKind(QStringLiteral("adv_lines")), QStringLiteral("AVOT_M"));
    EXPECT_EQ(service.TableKind(QStringLiteral("OC_DRAG")), QString());

    TTblInfo et;
    et.Alias = QStringLiteral("et");
    // Field name and alias differ on purpose. The entry ET=N_ET is matched against the alias n_et,
    // and the field found is the one named NOMER.
    AddField(et, "NOMER", 0, 5)->Alias = QStringLiteral("n_et");
    ASSERT_NE(service.NumberingField(et), nullptr);
    EXPECT_EQ(service.NumberingField(et)->FieldName, QStringLiteral("NOMER"));
    // The fields stay the same and only the table's alias changes, so the null result comes from
    // the alias alone.
    et.Alias = QStringLiteral("ET2");
    EXPECT_EQ(service.NumberingField(et), nullptr);
}

class RowNumbers : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // The source is global to the program and params belongs to the fixture, so the former
        // source is kept and put back in TearDown before params is destroyed.
        previous = SetConfigParamSource(&params);
    }
    void TearDown() override
    {
        SetConfigParamSource(previous);
        XTableTest::TearDown();
    }
    // A local copy of the table with the numbers in its rows.
    void Rows(const char* alias, bool character, const QStringList& numbers, const char* field = "N_PP")
    {
        TTblInfo info;
        Describe(info, QLatin1String(alias));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        // The character field has size 3, which is why the expected texts are padded to three
        // places, as in "[  8]"; the number field gives a plain "[6]".
        if (character) AddField(info, QLatin1String(field), 1, 3);
        else AddField(info, QLatin1String(field), 0, 5);
        AddField(info, "NAME", 1, 10);
        std::vector<QVariantList> rows;
        int id = 0;
        for (const QString& n : numbers) rows.push_back({++id, character ? QVariant(n) : QVariant(n.toInt()), QStringLiteral("x")});
        MakeTable(info, rows);
        table = std::make_unique<TXTable>();
        table->SetTblAlias(QLatin1String(alias));
        table->SetUseTempCargo(true);
        table->Open();
        table->LoadTempTable(batAppend, nullptr);
    }
    // The key pair the next new row takes, "" when there is none.
    QString Next() const
    {
        // The new row's number is the key whose place is "+". The three lists run in parallel, so
        // its index there also picks the field and the value; the brackets make leading blanks
        // visible.
        const int at = keys.KeyPlaces.indexOf(QStringLiteral("+"));
        return at < 0 ? QString() : keys.KeyFields[at] + u'=' + u'[' + keys.KeyValues[at] + u']';
    }

    NumTablesParam params;
    ConfigParamSource* previous = nullptr;
    TSaveTable service;
    std::unique_ptr<TXTable> table;
    TGridKeys keys;
};

TEST_P(RowNumbers, TheNextNumberIsTheHighestOfTheRowsPlusOne)
{
    struct Case {
        const char* what;
        const char* alias;
        bool character;
        QStringList numbers;
        QString numTables;
        QString next;
        QString error;
    };
    // In the second case "1a" and the empty text are skipped and " 7 " counts as 7, so the highest
    // of 7 and 3 plus one gives 8.
    const Case cases[] = {
        {"an empty numbered table starts at 1, blanks to the field's size", "AVOT_M", true, {}, {}, "N_PP=[  1]", {}},
        {"texts that are not numbers are passed over, blanks around one count", "PRIKAZ_M", true, {"1a", "", " 7 ", "3"}, {},
         "N_PP=[  8]", {}},
        {"a table of the parameter, a number field", "LINES1", false, {"2", "5"}, "X=Y;LINES1=N_PP", "N_PP=[6]", {}},
        {"the parameter does not change a built-in table", "ET", true, {"4"}, "ET=NAME", "N_ET=[  5]", {}},
        {"a table numbered nowhere", "LINES2", false, {"2"}, {}, {}, {}},
        {"a field the table does not have", "LINES3", false, {"2"}, "LINES3=NOPE", {}, "Нет поля с псевдонимом 'NOPE'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One service object serves all the cases, so the parameter has to be read afresh: a list
        // kept from the first case, where the text is null, would leave LINES1 unnumbered.
        params.text = c.numTables;
        Rows(c.alias, c.character, c.numbers, QLatin1String(c.alias) == u"ET" ? "N_ET" : "N_PP");
        // Starts without keys, since Next would otherwise find the "+" key left by the case
        // before.
        keys = TGridKeys{};
        keys.Add(QStringLiteral("NAME"), QStringLiteral("DOC@NAME"), TMValue(QStringLiteral("x")));
        QString error;
        try {
            service.SetNextRowNumber(*table, keys);
        } catch (const Exception& e) {
            // The message is kept instead of ending the test, so the checks below also show that a
            // failed call left no number key behind.
            error = e.Message();
        }
        EXPECT_TRUE(c.error.isEmpty() ? error.isEmpty() : error.contains(c.error)) << error.toStdString();
        EXPECT_EQ(Next(), c.next);
        // The number is given to new rows only: it selects nothing.
        EXPECT_FALSE(keys.KeyFilter().contains(QStringLiteral("N_")));
        table.reset();
    }
}

// Posts raise the running maximum without visiting the rows; deleting the highest number
// makes the rows be visited again, and that number is given again.
TEST_P(RowNumbers, TheRunningMaximumFollowsPostsAndDeletes)
{
    Rows("PRIKAZ_M", true, {"1", "2"});
    TRowNumbering running;
    // Passing the running record fills it from the rows, here with 2, for the later posts and
    // deletes to build on.
    service.SetNextRowNumber(*table, keys, &running);
    EXPECT_EQ(Next(), QStringLiteral("N_PP=[  3]"));
    const auto post = [&](int id, const QString& number) {
        table->Append();
        table->FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        table->FieldByName(QStringLiteral("N_PP")).SetAsString(number);
        table->Post();
        service.RowNumberPosted(*table, keys, running);
    };
    post(3, QStringLiteral("  3"));
    EXPECT_EQ(Next(), QStringLiteral("N_PP=[  4]"));
    post(4, QStringLiteral("  9"));
    // A 5 posted after the 9 must not lower the maximum, so the next number is 10.
    post(5, QStringLiteral("  5"));
    EXPECT_EQ(Next(), QStringLiteral("N_PP=[ 10]"));
    ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(4)));
    // Read before the delete, because the row is gone afterwards and RowNumberDeleted is told the
    // number as an argument.
    const QString nine = table->FieldByName(QStringLiteral("N_PP")).AsString();
    table->Delete();
    service.RowNumberDeleted(*table, keys, running, nine);
    // The rows left hold 1, 2, 3 and 5, so the maximum falls from 9 to 5 and the next number is 6.
    EXPECT_EQ(Next(), QStringLiteral("N_PP=[  6]"));
    ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(1)));
    table->Delete();
    // Deleting a number below the maximum changes nothing: 5 is still there, and Max holds the
    // highest number in use, not the next one.
    service.RowNumberDeleted(*table, keys, running, QStringLiteral("  1"));
    EXPECT_EQ(Next(), QStringLiteral("N_PP=[  6]"));
    EXPECT_EQ(running.Max, 5);
}

INSTANTIATE_TEST_SUITE_P(Servers, RowNumbers, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

}  // namespace
