/*
 * Tests the identifier sets in which the evaluator looks up names, and the identifiers in them,
 * without running a formula. Identifiers go in through AddId, are found by Find under a key that
 * ignores letter case, and are walked with FindFirst and FindNext. Ownership is the second theme:
 * a plain set keeps its identifiers, while a temporary one gives each to the receiver, who must
 * pass it to ReleaseId. The last tests cover the global registry of sets and the sort by priority.
 */
#include "formula/ev_ids.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Calc_Value Seven(TEvCallArgs&) { return Calc_Value(Number_Value(7.0)); }

std::unique_ptr<TEvIdMem> Mem(const char16_t* latin, const char16_t* local = u"",
                              TEvIdMem::TCalcFunc calc = nullptr)
{
    return std::make_unique<TEvIdMem>(QString::fromUtf16(latin), QString::fromUtf16(local),
                                      evtNumber, calc, QStringLiteral("Описание"), TEvGroup());
}

std::vector<TEvId*> Walk(TEvIds& ids)
{
    std::vector<TEvId*> seen;
    // FindFirst rewinds and returns the first identifier, which the following FindNext returns
    // once more. Its result is therefore released and not recorded; recording it would list the
    // first identifier twice.
    ids.ReleaseId(ids.FindFirst());
    while (TEvId* id = ids.FindNext()) {
        seen.push_back(id);
        ids.ReleaseId(id);
    }
    return seen;
}

// A set that hands out fresh identifiers, as the sets over database fields do.
class TempIds : public TEvIds {
public:
    TempIds() : TEvIds(QStringLiteral("tmp"), QStringLiteral("Временный")) {}
    bool IdsAreTemporary() const override { return true; }
    TEvId* First() override { return nullptr; }
    TEvId* Next() override { return nullptr; }
    TEvId* Lookup(const TEvSId& key) override
    {
        auto id = std::make_unique<TEvIdMem>(key.Text(), QString(), evtNumber, nullptr, QString(),
                                             TEvGroup());
        // Adding sets the owner; the set keeps nothing, the receiver releases it.
        return AddId(std::move(id));
    }

protected:
    // Letting go of the pointer without deleting it leaves the identifier to whoever gets it from
    // Lookup, so a missed ReleaseId leaks it.
    void OnAddId(std::unique_ptr<TEvId> id) override { (void)id.release(); }
};

}  // namespace

TEST(EvIds, SearchKeysIgnoreCase)
{
    EXPECT_EQ(TEvSId(u"lower").Text(), QStringLiteral("LOWER"));
    EXPECT_EQ(TEvSId(u"с_загл").Text(), QStringLiteral("С_ЗАГЛ"));
    EXPECT_EQ(TEvSId(u"ёЖик").Text(), QStringLiteral("ЁЖИК"));
}

TEST(EvIds, LookupByLatinOrLocalName)
{
    TEvIdsBF ids(QStringLiteral("t"), QStringLiteral("Тест"));
    TEvId* lower = ids.AddId(Mem(u"lower"));
    TEvId* ver = ids.AddId(Mem(u"ver", u"вер"));
    TEvId* quarter = ids.AddId(Mem(u"квартал"));
    TEvId* period = ids.AddId(Mem(u"гм_из_даты", u"gm_from_date"));
    EXPECT_EQ(lower->Owner(), &ids);

    struct Case {
        const char16_t* name;
        TEvId* expected;
    };
    const Case cases[] = {
        {u"lower", lower}, {u"LOWER", lower}, {u"LoWeR", lower}, {u"ver", ver},
        {u"ВЕР", ver},     {u"Вер", ver},     {u"квартал", quarter}, {u"КВАРТАЛ", quarter},
        {u"gm_from_date", period}, {u"ГМ_ИЗ_ДАТЫ", period}, {u"upper", nullptr}, {u"", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids.Find(TEvSId(c.name)), c.expected) << QString::fromUtf16(c.name).toStdString();
        // Current follows the last search, and a failed one, such as upper or the empty name,
        // resets it to null.
        EXPECT_EQ(ids.Current(), c.expected);
    }
    // Listed once, under the Latin name, in code-page order of the keys (Г before К).
    EXPECT_EQ(Walk(ids), (std::vector<TEvId*>{lower, ver, period, quarter}));
}

TEST(EvIds, FirstIdentifierKeepsItsName)
{
    TEvIdsBF ids(QStringLiteral("t"), QString());
    TEvId* first = ids.AddId(Mem(u"abs", u"модуль"));
    TEvId* second = ids.AddId(Mem(u"ABS", u"второй"));
    // One identifier's Latin name equal to another's local name: the Latin one wins.
    TEvId* third = ids.AddId(Mem(u"модуль"));
    // ABS makes the same key as abs, so the later identifier does not get that name. It still
    // belongs to the set and is found by its local name, as the next check shows.
    EXPECT_EQ(ids.Find(TEvSId(u"abs")), first);
    EXPECT_EQ(ids.Find(TEvSId(u"второй")), second);
    EXPECT_EQ(ids.Find(TEvSId(u"модуль")), third);
    EXPECT_EQ(second->Owner(), &ids);
}

TEST(EvIds, WalkVisitsEveryIdentifierOnce)
{
    TEvIdsBF ids(QStringLiteral("t"), QString());
    EXPECT_EQ(ids.FindFirst(), nullptr);
    EXPECT_EQ(ids.FindNext(), nullptr);
    TEvId* c = ids.AddId(Mem(u"c"));
    TEvId* a = ids.AddId(Mem(u"a"));
    TEvId* b = ids.AddId(Mem(u"b"));
    EXPECT_EQ(ids.FindFirst(), a);
    EXPECT_EQ(ids.FindNext(), a);
    EXPECT_EQ(ids.FindNext(), b);
    EXPECT_EQ(ids.FindNext(), c);
    EXPECT_EQ(ids.FindNext(), nullptr);
    EXPECT_EQ(ids.FindNext(), nullptr);
    // A new walk starts over.
    EXPECT_EQ(Walk(ids), (std::vector<TEvId*>{a, b, c}));
}

TEST(EvIds, MemoryIdentifier)
{
    auto id = Mem(u"seven", u"семь", Seven);
    id->AddArg(TEvCallArg(evtString, 0));
    id->AddArg(TEvCallArg(evtNumber, QStringLiteral("1+1"), TEvCallArg::MayOmit));
    EXPECT_EQ(id->ArgCount(), 2);
    EXPECT_EQ(id->Arg(1).Default, QStringLiteral("1+1"));
    EXPECT_EQ(id->Arg(1).Flags, TEvCallArg::MayOmit);
    EXPECT_EQ(id->DisplayName(), QStringLiteral("СЕМЬ"));
    EXPECT_FALSE(id->IsHidden());
    id->SetHidden(true);
    EXPECT_TRUE(id->IsHidden());
    id->SetHelpKey(QStringLiteral("topic@file.hlp"));
    EXPECT_EQ(id->GetHelpKey(), QStringLiteral("topic@file.hlp"));

    TEvCallArgs args(2, id.get(), nullptr);
    EXPECT_EQ(args.Count(), 2);
    // A new record has room for its arguments, but they have no type until someone fills them.
    EXPECT_EQ(args.Arg(0).Type, evtNone);
    EXPECT_EQ(id->Calc(args, 1, nullptr).AsDouble(), 7.0);
    // An identifier made without a function answers 0 instead of failing.
    EXPECT_EQ(Mem(u"zero")->Calc(args, 1, nullptr).AsDouble(), 0.0);
    EXPECT_EQ(Mem(u"latin")->DisplayName(), QStringLiteral("LATIN"));
}

TEST(EvIds, TemporaryIdentifiersAreReleased)
{
    TempIds temp;
    TEvId* id = temp.Find(TEvSId(u"FIELD"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->Owner(), &temp);
    temp.ReleaseId(id);  // deleted: a leak checker would say otherwise
    EXPECT_EQ(temp.Current(), nullptr);

    TEvIdsBF kept(QStringLiteral("k"), QString());
    TEvId* own = kept.AddId(Mem(u"own"));
    kept.ReleaseId(own);  // owned by its set: still there
    EXPECT_EQ(kept.Find(TEvSId(u"own")), own);
    kept.ReleaseId(nullptr);
}

TEST(EvIds, RegistryKeepsItsSets)
{
    TTList<TEvFuncItem>& list = EvFuncList();
    // The registry is shared by the whole process and may hold sets already, so the test counts
    // from what it finds and deletes its own entry at the end.
    const int before = list.Count();
    auto set = std::make_unique<TEvIdsBF>(QStringLiteral("unit"), QStringLiteral("Модуль"));
    set->AddId(Mem(u"unitfunc"));
    TEvIdsBF* raw = set.get();
    list.Add(new TEvFuncItem(std::move(set)));
    ASSERT_EQ(list.Count(), before + 1);
    EXPECT_EQ(list.Items(before)->Ids.get(), raw);
    EXPECT_NE(list.Items(before)->Ids->Find(TEvSId(u"UNITFUNC")), nullptr);
    list.Delete(before);
    EXPECT_EQ(list.Count(), before);
}

TEST(EvIds, SortByPriorityKeepsEqualSetsInOrder)
{
    struct Entry {
        int priority;
        int order;
    };
    TTList<Entry> list(true);
    // The zeros stand at 1, 3, 5, 6 and 8, the hundreds at 2 and 4, the two hundreds at 0 and 7.
    // The expected order is exactly that: lower numbers first, and within one number the order of
    // adding.
    const int priorities[] = {200, 0, 100, 0, 100, 0, 0, 200, 0};
    for (int i = 0; i < 9; ++i) list.Add(new Entry{priorities[i], i});
    SortIdsByPriority(list, [](const Entry* e) { return e->priority; });
    std::vector<int> order;
    for (int i = 0; i < list.Count(); ++i) order.push_back(list.Items(i)->order);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 6, 8, 2, 4, 0, 7}));
}
