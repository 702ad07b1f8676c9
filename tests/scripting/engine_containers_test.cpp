/*
 * Checks the containers the script engine keeps its names and objects in: name comparison without
 * case, hash tables keyed by such names, counted references, growing arrays and lists. Comparison,
 * hash and folding have to agree, since a table finds a name through them. The Counted helper
 * makes deletions visible, and the large loops go past 65535 entries.
 */
#include "scripting/engine_containers.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineContainersTest, NamesIgnoreLatinAndCyrillicCase)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } cases[] = {
        {u"Name", u"nAME", true},           {u"Сумма", u"сУММА", true},
        {u"Счёт", u"СЧЁТ", true},           {u"Ёлка", u"ёлка", true},
        {u"Счёт", u"Счет", false},          {u"Їжак", u"їжак", true},
        {u"Ґанок", u"ґанок", true},         {u"Ўладзімір", u"ўладзімір", true},
        {u"abc", u"abcd", false},           {u"a_1", u"A_1", true},
        {u"@Temp", u"@temp", true},         {u"[", u"{", false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        EXPECT_EQ(SameName(a, b), c.same) << a.toStdString() << " " << b.toStdString();
        // Equal names must hash alike or a lookup would miss them. Nothing is asked of different
        // names, as their hashes may collide.
        if (c.same) {
            EXPECT_EQ(NameHash()(a), NameHash()(b)) << a.toStdString();
            EXPECT_EQ(FoldName(a), FoldName(b)) << a.toStdString();
        }
    }
}

TEST(EngineContainersTest, SetReplacesAndKeepsTheFirstName)
{
    // The -1 is what Get returns for an absent name; Find returns a null pointer instead.
    T_StrHashTable<int> t(-1);
    EXPECT_TRUE(t.Set(u"Итог"_qs, 1));
    EXPECT_FALSE(t.Set(u"ИТОГ"_qs, 2));
    EXPECT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.Get(u"итог"), 2);
    EXPECT_EQ(t.Get(u"нет такого"), -1);
    EXPECT_EQ(t.Find(u"нет"), nullptr);
    // The value was replaced by the second Set, but the key keeps its first spelling.
    t.ForEach([](const QString& k, int) { EXPECT_EQ(k, u"Итог"); });
    EXPECT_TRUE(t.Remove(u"итоГ"));
    EXPECT_FALSE(t.Remove(u"итог"));
    EXPECT_TRUE(t.IsEmpty());
}

TEST(EngineContainersTest, LargeTablesKeepEveryName)
{
    T_StrHashTable<int> t;
    const int n = 100000;  // far past any 16-bit count
    for (int i = 0; i < n; ++i) t.Set(u"Имя"_qs + QString::number(i), i);
    EXPECT_EQ(t.Count(), std::size_t(n));
    for (int i = 0; i < n; i += 997) EXPECT_EQ(t.Get(u"иМЯ"_qs + QString::number(i)), i);
    // Removes the even numbers, which leaves 50000 names, the odd 3 among them.
    for (int i = 0; i < n; i += 2) t.Remove(u"ИМЯ"_qs + QString::number(i));
    EXPECT_EQ(t.Count(), std::size_t(n / 2));
    EXPECT_EQ(t.Get(u"имя3"), 3);
    t.Clear();
    EXPECT_EQ(t.Count(), 0u);
}

// Adds one to the caller's counter when destroyed, so the counter must outlive the object.
struct Counted {
    explicit Counted(int& deaths) : deaths_(deaths) {}
    ~Counted() { ++deaths_; }
    int& deaths_;
};

TEST(EngineContainersTest, CountedReferenceDeletesOnceAtTheLastRelease)
{
    int deaths = 0;
    {
        T_StrRefHashTable<Counted> table;
        T_HRef<Counted> a(new Counted(deaths));
        table.Set(u"obj"_qs, a);
        {
            T_HRef<Counted> b = a, c = a, d = b;
            d = c;  // the same object: no change
        }
        // The table now holds the last reference, so the object lives on.
        a.reset();
        EXPECT_EQ(deaths, 0);
        EXPECT_FALSE(table.Get(u"missing"));
        // Storing null under the same name releases that last reference, and the count goes from 0
        // to 1.
        table.Set(u"OBJ"_qs, nullptr);
        EXPECT_EQ(deaths, 1);
    }
    // Destroying the table must not delete the object a second time.
    EXPECT_EQ(deaths, 1);
}

TEST(EngineContainersTest, ArraysGrowAndListsAppend)
{
    T_Array<int> a(4);
    a[10] = 7;
    // Doubling 4 gives 8, too few for index 10, so the array grows to 10 + 1 = 11. Below, index 5
    // fits into the doubled 8.
    EXPECT_EQ(a.Capacity(), 11u);
    EXPECT_EQ(a[10], 7);
    T_Array<int> b(4);
    b[5] = 1;
    EXPECT_EQ(b.Capacity(), 8u);
    // Elements never written read as 0.
    EXPECT_EQ(b[0], 0);

    T_List<QString> l(4);
    EXPECT_EQ(l.Add(u"a"_qs), 0u);
    EXPECT_EQ(l.Add(u"b"_qs), 1u);
    EXPECT_EQ(l.Count(), 2u);
    EXPECT_EQ(l[1], u"b");
    for (int i = 0; i < 70000; ++i) l.Add(QString());
    EXPECT_EQ(l.Count(), 70002u);
}

}  // namespace
