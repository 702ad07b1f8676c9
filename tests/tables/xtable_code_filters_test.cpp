// The code filters of an extended table on each server: their SQL joins the table's own
// query next to its key range, their record test hides fetched rows, a filter that cannot
// give SQL is tested on the records only, and filters are kept by name.

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "support/error_text.h"
#include "tables/code_filters.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Passes the records whose KOD is in the list; optionally also as SQL.
class KodFilter final : public TCodeFilter {
public:
    // The filter's own caption passed to the base is the same for every instance; the name the
    // list keeps it under is given separately to Add.
    KodFilter(QStringList kods, bool withSql) : TCodeFilter("коды"), kods_(std::move(kods)), withSql_(withSql)
    {
        // A filter marked this way is left out of the condition the list joins, so its GetSQL
        // override is not reached from there.
        if (!withSql) State = fsNoSql;
    }
    // The copy is built anew from the list and the SQL flag, so its test counter starts at zero.
    std::unique_ptr<TCodeFilter> Clone() const override { return std::make_unique<KodFilter>(kods_, withSql_); }
    void GetSQL(const QString& alias, QString& result) override
    {
        // The base version refuses by throwing, so the assignment below is reached only by a
        // filter that has SQL.
        if (!withSql_) TCodeFilter::GetSQL(alias, result);
        // Alias T and the list A, Z give T.KOD IN ('A', 'Z'); an empty alias drops the dot as
        // well.
        result = (alias.isEmpty() ? QString() : alias + '.') + "KOD IN ('" + kods_.join("', '") + "')";
    }
    void Accept(bool& result) override
    {
        ++tests;
        // Trimmed so that blanks padding the stored value do not make a listed code fail.
        result = kods_.contains(DataSet->FieldByName("KOD").AsString().trimmed());
    }
    // Counts the record tests, which lets a test prove that the rows were checked on the client
    // too.
    mutable int tests = 0;

private:
    QStringList kods_;
    bool withSql_;
};

class XTableCodeFilters : public XTableTest {
protected:
    // Walks the open table from the first row and leaves the cursor at the end.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID").AsInteger());
        return ids;
    }
    TXTable t;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Drivers, XTableCodeFilters, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XTableCodeFilters, TheFiltersLimitTheQueryAndTheFetchedRows)
{
    MakeCards();  // ID 1 KOD A, 2 B, 3 Z
    struct Case {
        const char* name;
        bool withSql;
        bool openFirst;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"as SQL, before opening", true, false, {1, 3}},
        {"as SQL, on the open table", true, true, {1, 3}},
        {"record test only", false, false, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case, because the cases differ in whether it is open when the
        // filter arrives.
        TXTable table;
        table.SetTblAlias("CARDS");
        if (c.openFirst) table.Open();
        // The list takes ownership; the raw pointer is kept to read the counter and to remove the
        // filter later.
        auto* filter = static_cast<KodFilter*>(
            table.CodeFilters.Add("Коды", std::make_unique<KodFilter>(QStringList{"A", "Z"}, c.withSql)));
        // Called after each change of the list, here on a closed or an open table depending on the
        // case.
        table.UpdateFiltered();
        if (!c.openFirst) table.Open();
        std::vector<int> ids;
        for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("ID").AsInteger());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(table.RecordCount(), 2);
        // The rows the server counts before a key leave the filter out: a search still finds it
        // (the rows read anew, not all held).
        table.Close();
        table.Open();
        ASSERT_TRUE(table.Locate("ID", Variant(3)));
        EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);
        std::vector<QVariant> binds;
        EXPECT_EQ(table.SelectSql(binds).contains("KOD IN ('A', 'Z')"), c.withSql);
        // Holds for the SQL cases too: rows the server has already limited still go through
        // Accept.
        EXPECT_GT(filter->tests, 0);

        // Removing the filter shows every row again.
        EXPECT_TRUE(table.CodeFilters.Remove(filter));
        // The first Remove took the filter off the list, so the second finds nothing and returns
        // false.
        EXPECT_FALSE(table.CodeFilters.Remove(filter));
        // Remove gives the filter back without destroying it, so from here the test must free it.
        const std::unique_ptr<TCodeFilter> owned(filter);
        table.UpdateFiltered();
        ids.clear();
        for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("ID").AsInteger());
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
        // With no filter text set, the code filter alone kept the table filtered.
        EXPECT_FALSE(table.Filtered());
        table.Close();
    }
}

TEST_P(XTableCodeFilters, TheConditionJoinsTheKeyRangeWithoutChangingIt)
{
    MakeCards();
    t.SetTblAlias("CARDS");
    t.Open();
    // The range leaves ID 2 and 3, the codes A and Z leave 1 and 3, so only 3 passes both.
    t.SetRange(std::vector<Variant>{Variant(2)}, std::vector<Variant>{Variant(3)});
    t.CodeFilters.Add("Коды", std::make_unique<KodFilter>(QStringList{"A", "Z"}, true));
    t.UpdateFiltered();
    EXPECT_EQ(Ids(), std::vector<int>{3});
    std::vector<QVariant> binds;
    const QString select = t.SelectSql(binds);
    // The condition stands in its own parentheses after the range's, so neither can change how the
    // other is read.
    EXPECT_TRUE(select.contains(") AND (KOD IN ('A', 'Z'))")) << select.toStdString();
    EXPECT_TRUE(select.contains(" ORDER BY ")) << select.toStdString();
}

TEST(CodeFilters, KeptByExactNameInNameOrderAndJoinedByModes)
{
    TCodeFilters filters;
    // A null filter is not stored, which the count of four below confirms.
    EXPECT_EQ(filters.Add("x", nullptr), nullptr);
    TCodeFilter* first = filters.Add("Коды", std::make_unique<KodFilter>(QStringList{"A"}, true));
    EXPECT_EQ(ErrorOf([&] { filters.Add("Коды", std::make_unique<KodFilter>(QStringList{"B"}, true)); }),
              "Фильтр с именем 'Коды' уже существует");
    EXPECT_EQ(filters.Find("Коды"), first);
    // Names are compared with case, and a missing one throws instead of giving null.
    EXPECT_EQ(ErrorOf([&] { filters.Find("коды"); }), "Фильтр с именем 'коды' не найден");
    EXPECT_EQ(ErrorOf([&] { filters.Delete("нет"); }), "Фильтр с именем 'нет' не найден");
    filters.Add("Без SQL", std::make_unique<KodFilter>(QStringList{"C"}, false));
    TCodeFilter* record = filters.Add("Вручную", std::make_unique<KodFilter>(QStringList{"E"}, true));
    // This state drops the filter from mode 2 only; modes 0, 1 and 3 still include its SQL.
    record->State = TCodeFilter::fsRecordOnly;
    TCodeFilter* report = filters.Add("Ещё", std::make_unique<KodFilter>(QStringList{"D"}, true));
    // With these two settings the filter is absent from modes 0 and 1 and present in 2 and 3.
    report->ReportMode = 2;
    report->ForTempCopy = 0;
    EXPECT_EQ(filters.Count(), 4);
    // Name order: "Без SQL", "Вручную", "Ещё", "Коды".
    struct Case {
        int mode;
        const char* sql;
    } cases[] = {
        {0, "(T.KOD IN ('E')) AND (T.KOD IN ('A'))"},
        {1, "(T.KOD IN ('E')) AND (T.KOD IN ('A'))"},
        {2, "(T.KOD IN ('D')) AND (T.KOD IN ('A'))"},
        {3, "(T.KOD IN ('E')) AND (T.KOD IN ('D')) AND (T.KOD IN ('A'))"},
    };
    // The filter on C never appears, having no SQL, while the one on A, left at its defaults,
    // appears in every mode.
    for (const Case& c : cases) EXPECT_EQ(filters.GetSQL(c.mode, "T"), QString::fromUtf8(c.sql)) << c.mode;
    EXPECT_TRUE(filters.AnyActive());
    record->Enabled = 0;
    EXPECT_TRUE(filters.AnyActive());  // the one that is never SQL
    filters.Find("Без SQL")->Enabled = 0;
    // The filters on A and D are still enabled, but being plain SQL ones they do not count as
    // active.
    EXPECT_FALSE(filters.AnyActive());
    EXPECT_TRUE(filters.AnyEnabled());
    EXPECT_EQ(filters.GetSQL(3, ""), "(KOD IN ('D')) AND (KOD IN ('A'))");
    EXPECT_EQ(ErrorOf([&] {
                  QString sql;
                  // The qualified call bypasses the override and reaches the base refusal
                  // directly.
                  filters.Find("Без SQL")->TCodeFilter::GetSQL("", sql);
              }),
              "Фильтр не может быть преобразован в SQL");
    filters.Delete("Коды");
    EXPECT_FALSE(filters.Contains("Коды"));
}

TEST_P(XTableCodeFilters, AFilterTextKeepsItsRecordTestNextToTheCodeFilters)
{
    MakeCards();
    t.SetTblAlias("CARDS");
    t.Open();
    // The text leaves ID 2 and 3 and the codes leave 1 and 3, so both together give 3; without the
    // code filter 2 returns.
    t.SetFilter("ID > 1");
    t.SetFiltered(true);
    t.CodeFilters.Add("Коды", std::make_unique<KodFilter>(QStringList{"A", "Z"}, true));
    t.UpdateFiltered();
    EXPECT_EQ(Ids(), std::vector<int>{3});
    t.CodeFilters.Delete("Коды");
    t.UpdateFiltered();
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3}));
    // Unlike a table with code filters only, this one stays filtered after the last is deleted,
    // because its text still applies.
    EXPECT_TRUE(t.Filtered());
}
