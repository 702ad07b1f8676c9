// The field map of a restructuring: the matching by name and then by alias, with the case
// twins, shared sources and the alias pass's stop, and the editing by hand.

#include "tables/field_map.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FieldMap, NamesThenAliasesMatchFromTheLastColumn)
{
    const struct {
        const char* what;
        QStringList dest, aliases, source;
        std::vector<int> map;
        std::vector<int> uses;
    } cases[] = {
        {"case twins: the last column wins", {"NAIM"}, {""}, {"naim", "NAIM", "X"}, {1}, {0, 1, 0}},
        {"names equal but for case share one column", {"Kod", "KOD"}, {"", ""}, {"kod"}, {0, 0}, {2}},
        {"an alias maps what the name does not", {"ID", "NAME"}, {"", "naim"}, {"ID", "NAIM"}, {0, 1}, {1, 1}},
        {"an alias never takes a column already used", {"ID", "X"}, {"", "ID"}, {"ID", "Y"}, {0, -1}, {1, 0}},
        {"the alias pass stops once the mapped count reaches the columns", {"K", "k", "C"}, {"", "", "Z"},
         {"K", "Z"}, {0, 0, -1}, {2, 0}},
        {"the alias pass stops once every destination is mapped", {"A"}, {"B"}, {"A", "B"}, {0}, {1, 0}},
        {"aliases go from the last destination", {"P", "Q"}, {"S", "S"}, {"S", "T", "U"}, {-1, 0}, {1, 0, 0}},
        {"no columns, no map", {"A"}, {"A"}, {}, {-1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFieldMap m;
        m.SetDest(c.dest, c.aliases);
        m.SetSource(c.source);
        std::vector<int> map, uses;
        int mapped = 0;
        for (int d = 0; d < int(c.dest.size()); ++d) {
            map.push_back(m.SourceOf(d));
            mapped += m.SourceOf(d) >= 0;
        }
        for (int s = 0; s < int(c.source.size()); ++s) uses.push_back(m.UseCount(s));
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(uses, c.uses);
        EXPECT_EQ(m.MappedCount(), mapped);
    }
}

TEST(FieldMap, ChoosingByHandTogglesAndSharedColumnsKeepTheirMark)
{
    TFieldMap m;
    m.SetDest({"Kod", "KOD", "NAIM"}, {"", "", ""});
    EXPECT_EQ(m.DestStatus(), QStringLiteral("Полей: 3   Отмечено: 0"));
    EXPECT_EQ(m.SourceStatus(), QString());
    m.SetSource({"KOD", "NAME"});
    EXPECT_EQ(m.DestStatus(), QStringLiteral("Полей: 3   Отмечено: 2"));
    EXPECT_EQ(m.SourceStatus(), QStringLiteral("Полей: 2   Отмечено: 1"));

    // Removing one of two mappings keeps the column marked.
    m.Release(0);
    EXPECT_EQ(m.UseCount(0), 1);
    EXPECT_EQ(m.SourceStatus(), QStringLiteral("Полей: 2   Отмечено: 1"));
    // Releasing an unmapped field changes nothing.
    m.Release(2);
    EXPECT_EQ(m.MappedCount(), 1);

    m.Choose(2, 1);
    EXPECT_EQ(m.SourceOf(2), 1);
    EXPECT_EQ(m.SourceStatus(), QStringLiteral("Полей: 2   Отмечено: 2"));
    // Another column moves the mapping; the same one again removes it.
    m.Choose(2, 0);
    EXPECT_EQ(m.SourceOf(2), 0);
    EXPECT_EQ(m.UseCount(0), 2);
    EXPECT_EQ(m.UseCount(1), 0);
    m.Choose(2, 0);
    EXPECT_EQ(m.SourceOf(2), -1);
    EXPECT_EQ(m.UseCount(0), 1);
    EXPECT_EQ(m.MappedCount(), 1);
    // Out of range is refused without harm.
    m.Choose(5, 0);
    m.Choose(1, 9);
    EXPECT_EQ(m.MappedCount(), 1);

    m.Reset();
    EXPECT_EQ(m.MappedCount(), 0);
    EXPECT_TRUE(m.Source().isEmpty());
    EXPECT_EQ(m.SourceOf(1), -1);
}
