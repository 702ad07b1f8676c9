// Search by condition on the server and record by record, with its messages, restored
// record and three outcomes; the key searches; and the stored form settings, colour slots
// and quick totals read from a CONFIG.DAT made in the test. SQLite and Firebird.

#include "cond_fixture.h"
#include "config/config_base.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/cond_editors.h"
#include "tables/xtable.h"
#include "tables/xtable_search.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

class XSearch : public XTableTest {
protected:
    // ID, KOD, SUMMA over seven rows; the primary index on ID when asked.
    void MakeRows(bool primary = true)
    {
        TTblInfo info;
        Describe(info, "RECS");
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "KOD", 1, 10);
        AddField(info, "SUMMA", 0, 12, 2);
        if (primary) {
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = "RECS_PK";
            pk->Key = "ID";
            pk->Primary = pk->Unique = true;
            TTblIndex* kod = info.Indexes.Add();
            kod->Name = "RECS_KOD";
            kod->Key = "KOD";
        }
        MakeTable(info, {{1, "A", 10.0}, {2, "B", 20.0}, {3, "A", 30.0}, {4, "C", 40.0}, {5, "A", 50.0},
                         {6, "B", 60.0}, {7, "A", 70.0}});
        if (!primary) {
            // The table has its key; only the description lacks one.
            TTblInfo described;
            GetTblMan()->ReadTblInfo("RECS", described);
        }
        t.SetTblAlias("RECS");
        // The form's conditions: KOD and SUMMA.
        AddCond(t.Conds.Search, "KOD", coNone);
        AddCond(t.Conds.Search, "SUMMA", coNone);
        t.FSettingsPath = "TFORMS\\RECS\\";
    }
    // The search editor answering with the conditions set.
    TEditCondGroup Editor(const QString& kod, const QString& minSumma = {})
    {
        return [kod, minSumma](TCondGroup& g, int mode, const QString&, const QString& node, TXTable&) {
            EXPECT_EQ(mode, kCondEditSearch);
            EXPECT_EQ(node, "TFORMS\\RECS\\FIND_COND\\");
            g[0].Op = kod.isEmpty() ? coNone : coEqual;
            g[0].Value1.SetAsString(kod);
            g[1].Op = minSumma.isEmpty() ? coNone : coGreater;
            if (!minSumma.isEmpty()) g[1].Value1.SetAsString(minSumma);
            return true;
        };
    }
    int Id() { return t.FieldByName("ID").AsInteger(); }
    TXTable t;
};
INSTANTIATE_TEST_SUITE_P(Drivers, XSearch, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

const QString kNone = QStringLiteral("Нет записей,\nсоответствующих условиям поиска!");
const QString kNoMore = QStringLiteral("Нет больше записей,\nсоответствующих условиям поиска!");

// Restores the editor of the condition groups when a test ends.
struct EditorScope {
    explicit EditorScope(TEditCondGroup editor) : previous(SetEditCondGroup(std::move(editor))) {}
    ~EditorScope() { SetEditCondGroup(previous); }
    TEditCondGroup previous;
};

}  // namespace

TEST_P(XSearch, FirstAndNextSearchOnBothPathsWithTheirMessages)
{
    MakeRows();
    t.Open();
    // A cancelled editor finds nothing and leaves the table where it was.
    t.MoveBy(2);
    EXPECT_FALSE(t.FindFirstByCondition());
    EXPECT_EQ(Id(), 3);

    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "records");
        if (!server) {
            // An enabled code filter keeps the search on the client.
            TCondGroup all("Усл");
            AddCond(all, "ID", coGreater, "0");
            t.CodeFilters.Add("Все", std::make_unique<TCondGroupFilter>(&all));
            t.UpdateFiltered();
        }
        EditorScope editor(Editor("A", "20"));
        EXPECT_EQ(t.Conds.Search.CanSearchBySQL(t), server);
        ScriptedPrompts prompts;
        t.Last();
        ASSERT_TRUE(t.FindFirstByCondition());
        EXPECT_EQ(Id(), 3);
        ASSERT_TRUE(t.FindNextByCondition());
        EXPECT_EQ(Id(), 5);
        ASSERT_TRUE(t.FindNextByCondition());
        EXPECT_EQ(Id(), 7);
        prompts.Answer(mrOk, kNoMore);
        EXPECT_FALSE(t.FindNextByCondition());
        EXPECT_EQ(Id(), 7);

        // Nothing matches: the record is restored and 11019 shown.
        EditorScope none(Editor("Z"));
        t.First();
        t.Next();
        prompts.Answer(mrOk, kNone);
        EXPECT_FALSE(t.FindFirstByCondition());
        EXPECT_EQ(Id(), 2);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// The server search finds among the rows the filtered table shows, also where the server
// would judge the filter otherwise (capitals of Cyrillic letters, trailing blanks, quotes).
TEST_P(XSearch, TheServerSearchFindsAmongTheRowsTheTableShows)
{
    MakeRows();
    db->Execute("INSERT INTO RECS (ID, KOD, SUMMA) VALUES (8, 'Ж', 80)");
    db->Execute("INSERT INTO RECS (ID, KOD, SUMMA) VALUES (9, 'Ж''; --', 90)");
    t.Open();
    struct Case {
        const char* filter;
        int options;
        const char* sought;
        int found;  // 0: none
    } cases[] = {
        {"KOD = 'ж'", foCaseInsensitive, "Ж", 8},
        {"KOD = 'ж*'", foCaseInsensitive, "Ж'; --", 9},
        {"KOD = 'B '", 0, "B", 0},
        {"KOD = 'B' AND SUMMA > 30", 0, "B", 6},
        {"KOD = 'Ж''; --'", 0, "Ж'; --", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        t.FilterOptions = c.options;
        t.SetFilter(QString::fromUtf8(c.filter));
        t.SetFiltered(true);
        t.First();
        t.Conds.Search[0].Op = coEqual;
        t.Conds.Search[0].Value1.SetAsString(QString::fromUtf8(c.sought));
        EXPECT_EQ(t.SearchBySQL(true), c.found ? TXTable::TSearchOutcome::Found : TXTable::TSearchOutcome::NotFound);
        if (c.found) EXPECT_EQ(Id(), c.found);
        t.SetFiltered(false);
    }
    t.FilterOptions = 0;
    t.SetFilter("");
}

TEST_P(XSearch, TheServerSearchHasThreeOutcomesAndOneMessage)
{
    MakeRows();
    t.Open();
    t.Conds.Search[0].Op = coEqual;
    t.Conds.Search[0].Value1.SetAsString("B");
    EXPECT_EQ(t.SearchBySQL(true), TXTable::TSearchOutcome::Found);
    EXPECT_EQ(Id(), 2);
    // After the current record in the order of the current index.
    EXPECT_EQ(t.SearchBySQL(false), TXTable::TSearchOutcome::Found);
    EXPECT_EQ(Id(), 6);
    EXPECT_EQ(t.SearchBySQL(false), TXTable::TSearchOutcome::NotFound);
    EXPECT_EQ(Id(), 6);
    // The key restriction and the stored filter narrow the server's rows too.
    AddCond(t.Conds.Filter, "SUMMA", coLess, "50");
    EXPECT_EQ(t.SearchBySQL(true), TXTable::TSearchOutcome::Found);
    EXPECT_EQ(Id(), 2);
    // The table's filter reaches the server as the filter means it: "*" makes a prefix.
    t.SetFilter("KOD = 'B*'");
    EXPECT_EQ(t.SearchBySQL(true), TXTable::TSearchOutcome::Found);
    EXPECT_EQ(Id(), 2);
    t.SetFilter("KOD = 'C*'");
    EXPECT_EQ(t.SearchBySQL(true), TXTable::TSearchOutcome::NotFound);
    t.SetFilter("");

    // A search that cannot be run is reported once and counts as failed.
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, "Ошибка запроса поиска.\n");
    t.SetFilter("NOPE = 1");
    EXPECT_EQ(t.SearchBySQL(true), TXTable::TSearchOutcome::Failed);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, "Мастер табличных форм");
    t.SetFilter("");

    // FindNext without conditions says so.
    t.Conds.Search.ClearConditions();
    prompts.Answer(mrOk, "Сначала установите условия поиска!");
    EXPECT_FALSE(t.FindNextByCondition());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(XSearch, WithoutAPrimaryIndexTheServerSearchWarnsAndTheSearchScansRecords)
{
    MakeRows(false);
    t.Open();
    t.Conds.Search[0].Op = coEqual;
    t.Conds.Search[0].Value1.SetAsString("C");
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, "Ошибка запроса поиска.\nВозможно, первичный индекс описан, но не создан.");
    EXPECT_EQ(t.SearchBySQL(true), TXTable::TSearchOutcome::Failed);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(t.Conds.Search.CanSearchBySQL(t));
    EditorScope editor(Editor("C"));
    EXPECT_TRUE(t.FindFirstByCondition());
    EXPECT_EQ(Id(), 4);
}

TEST_P(XSearch, KeySearchesFindOrRaise)
{
    MakeRows();
    t.Open();
    struct Case {
        std::vector<Variant> values;
        const char* fields;
        bool found;
        int id;
    } cases[] = {
        {{Variant(4)}, "ID", true, 4},
        {{Variant(QString("B")), Variant(60.0)}, "KOD;SUMMA", true, 6},
        {{Variant(99)}, "ID", false, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocateByValues(t, c.values, c.fields), c.found);
        EXPECT_EQ(Id(), c.id);
    }
    EXPECT_EQ(ErrorOf([&] { LocateByValues(t, {Variant(1)}, ""); }),
              "Таблица:  RECS\nНе задано условие для поиска !");

    t.SetIndexByName("");
    EXPECT_TRUE(SeekByIndexKey(t, {Variant(5)}));
    EXPECT_EQ(Id(), 5);
    EXPECT_FALSE(SeekByIndexKey(t, {Variant(50)}));
    EXPECT_EQ(Id(), 7);  // the last record
    t.SetIndexByName("RECS_KOD");
    EXPECT_TRUE(SeekByIndexKey(t, {Variant(QString("C"))}));
    EXPECT_EQ(Id(), 4);
    const QString index = t.IndexName();
    for (const auto& described : t.TblInfo().Indexes) described->Name = "OTHER";
    try {
        SeekByIndexKey(t, {Variant(5)});
        ADD_FAILURE() << "sought";
    } catch (const ESeekError& e) {
        EXPECT_EQ(e.Message(), "Для поиска в таблице \"RECS\" отсутствует описание индекса \"" + index + "\"");
    }
    t.TblInfo().Indexes.Clear();
    EXPECT_EQ(ErrorOf([&] { SeekByIndexKey(t, {Variant(5)}); }),
              "Для поиска в таблице \"RECS\" отсутствует описание индексов");
}

TEST_P(XSearch, StoredSettingsFillTheLayoutTheFilterAndTheColourSlots)
{
    MakeRows();
    t.Conds.Filter.Assign(t.Conds.Search);
    t.Conds.Filter.IsDefault = true;
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File("CONFIG.DAT"), true, "CO"));
        const int node = store.OpenPath(-1, "TFORMS\\RECS\\", true, false);
        const int layout = store.OpenCollection(node, "LAYOUT", true);
        store.WriteInteger(layout, 20, 2);
        store.WriteInteger(layout, 30, 11);
        store.WriteInteger(layout, 70, 150);
        store.WriteString(layout, 71, "узел");
        store.CloseCollection(layout);
        const int filters = store.OpenPart(node, "TABLE_FILTER", true);
        for (const char* kod : {"A", "B"}) {
            TCondGroup scheme;
            scheme.Assign(t.Conds.Filter);
            scheme.Name = QString("Только ") + kod;
            scheme[0].Op = coEqual;
            scheme[0].Value1.SetAsString(kod);
            scheme.IsDefault = QString(kod) == "B";
            scheme.SaveScheme(store, filters, cskFilter);
        }
        store.ClosePart(filters);
        const int colours = store.OpenPart(node, "COLOR_COND", true);
        const struct {
            const char* name;
            int slot;
            const char* kod;
        } rules[] = {{"c1", 3, "A"}, {"c2", 3, "B"}, {"c3", 17, "C"}, {"c4", 2, "B"}, {"c5", 16, "B"}};
        for (const auto& r : rules) {
            TCondGroup scheme;
            scheme.Assign(t.Conds.Filter);
            scheme.Name = r.name;
            scheme.Position = r.slot;
            scheme.Active = true;
            scheme.Color = 255;
            scheme[0].Op = coEqual;
            scheme[0].Value1.SetAsString(r.kod);
            scheme.SaveScheme(store, colours, cskColorRule);
        }
        store.ClosePart(colours);
        store.ClosePart(node);
        store.Close();
    }
    t.FSettingsStore = dir.File("CONFIG.DAT");
    TFormLayout layout;
    layout.MdiTop = 7;
    t.LoadFormSettings(layout);
    EXPECT_EQ(layout.WindowState, 2);
    EXPECT_EQ(layout.MdiLeft, 11);
    EXPECT_EQ(layout.MdiTop, 7);  // not stored: kept
    EXPECT_EQ(layout.TreePanelWidth, 150);
    EXPECT_EQ(layout.TreeNodeKey, "узел");
    EXPECT_EQ(t.Conds.Filter.Name, "Только B");
    EXPECT_EQ(t.Conds.Filter[0].Value1.AsString(), "B");
    ASSERT_TRUE(t.Conds.ColorSlots[2]);
    EXPECT_EQ(t.Conds.ColorSlots[2]->Name, "c2");  // the later scheme of slot 3
    for (int i : {0, 3, 4, 14}) EXPECT_FALSE(t.Conds.ColorSlots[size_t(i)]) << i;

    // The mask of a record: slots 2 and 16 give 16384 + 1, slot 3 adds 8192.
    TTblField& mask = *t.TblInfo().Fields.Add();
    mask.FieldName = mask.Alias = "__CalcCondDraw";
    mask.Physical = false;
    mask.ColumnKind = 1;
    mask.Kind = 0;
    mask.SubType = 11;
    t.Open();
    EXPECT_TRUE(t.Conds.ColorRulesActive);
    EXPECT_TRUE(LocateByValues(t, {Variant(2)}, "ID"));
    EXPECT_EQ(t.FieldByName("__CalcCondDraw").AsInteger(), 16384 + 8192 + 1);
    EXPECT_TRUE(LocateByValues(t, {Variant(1)}, "ID"));
    EXPECT_EQ(t.FieldByName("__CalcCondDraw").AsInteger(), 0);

    // No colour editor registered: nothing changes; slot 1 is made ready for it.
    t.UpdateColorConds(true);
    ASSERT_TRUE(t.Conds.ColorSlots[0]);
    EXPECT_FALSE(t.Conds.ColorSlots[0]->HasConditions());

    // A window state of 3 or more is left aside; a store that cannot be opened aborts.
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File("CONFIG.DAT"), false, "CO"));
        const int node = store.OpenPath(-1, "TFORMS\\RECS\\", false, false);
        const int coll = store.OpenCollection(node, "LAYOUT", false);
        store.WriteInteger(coll, 20, 3);
        store.CloseCollection(coll);
        store.ClosePart(node);
        store.Close();
    }
    TFormLayout again;
    again.WindowState = 1;
    t.LoadFormSettings(again);
    EXPECT_EQ(again.WindowState, 1);
}

TEST_P(XSearch, QuickTotalsMarkTheTotalsAndOpenTheRegisteredWindow)
{
    MakeRows();
    t.FSettingsStore = "CONFIG.DAT";
    t.Open();
    for (TTotals& totals : t.FTotals) totals.NoData = false;
    EXPECT_FALSE(HasQuickTotalsWindow());
    t.QuickTotals();  // nothing registered: nothing opens
    for (const TTotals& totals : t.FTotals) EXPECT_TRUE(totals.NoData);
    QStringList opened;
    const TQuickTotalsWindow previous = SetQuickTotalsWindow(
        [&](TXTable& table, const QString& store, const QString& path) { opened << table.TblAlias() + '|' + store + '|' + path; });
    t.QuickTotals();
    // A record being inserted is posted or cancelled first; a table that stays in insert opens nothing.
    t.Append();
    t.FieldByName("ID").SetValue(8);
    t.QuickTotals();
    SetQuickTotalsWindow(previous);
    EXPECT_EQ(opened, (QStringList{"RECS|CONFIG.DAT|TFORMS\\RECS\\", "RECS|CONFIG.DAT|TFORMS\\RECS\\"}));
    EXPECT_EQ(t.State(), dsBrowse);
}
