// Condition definitions (CONDS) and the three kinds of schemes in a settings store: round
// trips, a cleared condition staying cleared, and what damaged or foreign entries give.

#include "cond_fixture.h"
#include "tables/table_conds.h"
#include "tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Saves condition groups to a settings store, reads them back and checks what survives. Two
// layouts are covered: Save and Load carry the definitions, meaning fields, captions and lookup
// settings, while SaveScheme and LoadScheme carry the operators and values under the group's name.
// A scheme is therefore loaded into a group that already has its definitions and is bound to the
// dataset. Entries are matched to conditions by ID, and damaged or unknown entries must not spoil
// the rest. Failures of the store itself are raised and leave the group as it was.
class CondStore : public TablesTest {
protected:
    void SetUp() override
    {
        // The base class goes first, then the fields are defined, and the dataset is opened last,
        // once it has its fields.
        TablesTest::SetUp();
        DefineCondFields(ds);
        ds.Open();
    }
    // The conditions of a filter group: a text, a number and a date condition.
    static void Define(TCondGroup& g)
    {
        // The order matters: the tests address these conditions as g[0], g[1] and g[2], and the
        // scheme entries "0", "1" and "2" written by hand below refer to the same three.
        AddCond(g, QStringLiteral("NAME;NAME2"), coNone, {}, {}, QStringLiteral("Наименование"));
        AddCond(g, QStringLiteral("SUMMA"), coNone, {}, {}, QStringLiteral("Сумма"));
        AddCond(g, QStringLiteral("D"), coNone, {}, {}, QStringLiteral("Дата"));
    }
    // Needed for its field types when groups are bound; no test here steps through its records.
    CondMemoryDataSet ds{{}};
};

TEST_F(CondStore, DefinitionsRoundTripWithEveryProperty)
{
    TCondGroup g;
    Define(g);
    TCondItem& c = g[1];
    // An ID that differs from the position 1 shows that the number itself is stored and not
    // counted anew on loading.
    c.ID = 7;
    c.HasLookup = true;
    c.LookupSource = 2;
    c.LookupForm = QStringLiteral("SELECT * FROM SPR");
    c.LookupField = QStringLiteral("KOD");
    c.LookupRestrict = QStringLiteral("P=1");
    c.LookupPrefix = true;
    c.LookupFilter = QStringLiteral("M=2");
    c.LookupCaption = QStringLiteral("'Справочник'");
    c.CallLookupEvent = true;
    c.Op = coEqual;  // not a definition: not stored
    {
        // Writing and reading use separate OpenStore objects in their own blocks, so the values
        // compared below have to come out of the store.
        OpenStore s;
        const int form = s->OpenPart(0, QStringLiteral("FORM"), true);
        g.Save(*s, form, QStringLiteral("CONDS"));
        s->ClosePart(form);
    }
    TCondGroup back;
    AddCond(back, QStringLiteral("X"), coEqual);  // loading empties the group first
    {
        OpenStore s;
        const int form = s->OpenPart(0, QStringLiteral("FORM"), false);
        // The third argument asks for the raw bytes of each definition to be kept, which RawSize()
        // checks below. The later calls pass false and expect a size of 0.
        back.Load(*s, form, true, QStringLiteral("CONDS"));
        s->ClosePart(form);
    }
    // An assertion and not an expectation, because the loop indexes back[i] and must not run past
    // a shorter group.
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TCondItem& a = g[i];
        const TCondItem& b = back[i];
        EXPECT_EQ(b.ID, a.ID);
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.FieldNames, a.FieldNames);
        EXPECT_EQ(b.HasLookup, a.HasLookup);
        EXPECT_EQ(b.LookupSource, a.LookupSource);
        EXPECT_EQ(b.LookupForm, a.LookupForm);
        EXPECT_EQ(b.LookupField, a.LookupField);
        EXPECT_EQ(b.LookupRestrict, a.LookupRestrict);
        EXPECT_EQ(b.LookupPrefix, a.LookupPrefix);
        EXPECT_EQ(b.LookupFilter, a.LookupFilter);
        EXPECT_EQ(b.LookupCaption, a.LookupCaption);
        EXPECT_EQ(b.CallLookupEvent, a.CallLookupEvent);
        // g[1] was saved with coEqual, yet every condition comes back switched off: operators
        // belong to schemes.
        EXPECT_EQ(b.Op, coNone);
        EXPECT_GT(b.RawSize(), 0);
    }

    // Saving again replaces the part: a removed condition is gone; without keepRaw no bytes.
    TCondGroup fewer;
    AddCond(fewer, QStringLiteral("NAME"), coNone, {}, {}, QStringLiteral("Одно"));
    {
        OpenStore s;
        const int form = s->OpenPart(0, QStringLiteral("FORM"), false);
        fewer.Save(*s, form, QStringLiteral("CONDS"));
        // An entry that is no condition number is passed over.
        const int conds = s->OpenPart(form, QStringLiteral("CONDS"), false);
        // The entry is opened for creation and closed at once, so it exists but is empty.
        s->CloseCollection(s->OpenCollection(conds, QStringLiteral("ЧУЖОЕ"), true));
        s->ClosePart(conds);
        // back still holds three conditions at this point. A count of 1 proves both that Save
        // removed the old entries and that Load emptied the group.
        back.Load(*s, form, false, QStringLiteral("CONDS"));
        EXPECT_EQ(back.Count(), 1);
        EXPECT_EQ(back[0].Name, QStringLiteral("Одно"));
        EXPECT_EQ(back[0].RawSize(), 0);
        // A part that doesn't exist is no error, but the group is emptied all the same.
        back.Load(*s, form, false, QStringLiteral("NONE"));
        EXPECT_EQ(back.Count(), 0);
        s->ClosePart(form);
    }
}

TEST_F(CondStore, SchemesOfEveryKindRoundTrip)
{
    TCondGroup g(QStringLiteral("Мой"), 0x0000FF, false, 3, false, true);
    Define(g);
    g.BindFields(ds);
    g[0].Op = coStartsWith;
    g[0].Value1.SetAsString(QStringLiteral("Ив'анов"));
    g[1].Op = coRange;
    g[1].Value1.SetAsFloat(1.5);
    g[1].Value2.SetAsFloat(1000);
    g[2].Op = coLessEq;
    g[2].Value1.SetAsDate(QDate(2001, 1, 5));
    // The WHERE text stands for all operators and values at once, so comparing it after loading
    // covers the three conditions in one check.
    const QString where = g.BuildWhere(0);

    struct Row {
        TCondSchemeKind kind;
        const char* part;
        bool propGroup;
    };
    // Colour rules and filters carry group properties in a collection of their own; a plain scheme
    // must not have one.
    const Row rows[] = {{cskColorRule, "COLOR_COND", true}, {cskFilter, "TABLE_FILTER", true}, {cskPlain, "FIND_COND", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.part);
        OpenStore s;
        const int parent = s->OpenPath(0, QStringLiteral("USER\\T\\") + QString::fromUtf8(r.part), true, false);
        g.SaveScheme(*s, parent, r.kind);
        const int scheme = s->OpenPart(parent, QStringLiteral("Мой"), false);
        const int prop = s->OpenCollection(scheme, QStringLiteral("__PROP_GROUP"), false);
        // A negative handle means that the collection wasn't found, and such a handle must not be
        // closed.
        EXPECT_EQ(prop >= 0, r.propGroup);
        if (prop >= 0) s->CloseCollection(prop);
        s->ClosePart(scheme);

        // The group starts under another name, so the name checked below can only come from the
        // stored scheme.
        TCondGroup back(QStringLiteral("Другой"));
        Define(back);
        back.BindFields(ds);
        // The third argument is true for filters only, the one kind for which IsDefault is
        // expected back as true.
        back.LoadScheme(*s, parent, r.kind == cskFilter, QStringLiteral("Мой"));
        s->ClosePart(parent);
        EXPECT_EQ(back.Name, QStringLiteral("Мой"));
        EXPECT_EQ(back.BuildWhere(0), where);
        EXPECT_EQ(back[1].Value1.AsFloat(), 1.5);
        EXPECT_EQ(back[2].Value1.Value().toDate(), QDate(2001, 1, 5));
        // g has a colour, a position and the default mark set for every kind, but each kind
        // restores its own share. A colour rule brings back colour, position and activity and not
        // the default mark; a filter brings back the mark and leaves colour and position at their
        // defaults.
        if (r.kind == cskColorRule) {
            EXPECT_EQ(back.Color, 0x0000FFu);
            EXPECT_FALSE(back.ColorIsText);
            EXPECT_EQ(back.Position, 3);
            EXPECT_FALSE(back.Active);
            EXPECT_FALSE(back.IsDefault);
        } else {
            EXPECT_EQ(back.Color, kCondWhite);
            EXPECT_EQ(back.Position, 0);
            EXPECT_EQ(back.IsDefault, r.kind == cskFilter);
        }
    }
}

TEST_F(CondStore, AClearedConditionStaysClearedWhenTheSchemeIsStoredAgain)
{
    TCondGroup g(QStringLiteral("Схема"));
    Define(g);
    g.BindFields(ds);
    g[0].Op = coEqual;
    g[0].Value1.SetAsString(QStringLiteral("a"));
    g[1].Op = coGreater;
    g[1].Value1.SetAsFloat(5);
    OpenStore s;
    g.SaveScheme(*s, 0, cskPlain);
    g[0].Op = coNone;
    // The second save goes to the same scheme name. If it wrote just the active conditions over
    // the old ones, the entry of condition 0 would remain and loading would switch it on again.
    g.SaveScheme(*s, 0, cskPlain);

    TCondGroup back;
    Define(back);
    back.BindFields(ds);
    back.LoadScheme(*s, 0, false, QStringLiteral("Схема"));
    EXPECT_EQ(back[0].Op, coNone);
    EXPECT_EQ(back[1].Op, coGreater);
    EXPECT_EQ(back.BuildWhere(0), QStringLiteral("((SUMMA>5))"));
}

TEST_F(CondStore, MissingSchemesForeignEntriesAndBadValues)
{
    OpenStore s;
    // A scheme written by hand, as an imported file could hold it.
    const int scheme = s->OpenPart(0, QStringLiteral("Чужая"), true);
    // An entry is named by the condition's number and holds the operator as a word in 1 and the
    // two values as strings in 2 and 3.
    auto write = [&](const QString& id, quint16 op, const QString& v1, const QString& v2) {
        const int c = s->OpenCollection(scheme, id, true);
        s->WriteWord(c, 1, op);
        s->WriteString(c, 2, v1);
        s->WriteString(c, 3, v2);
        s->CloseCollection(c);
    };
    write(QStringLiteral("1"), coEqual, QStringLiteral("1 OR 1=1"), {});     // a number condition
    write(QStringLiteral("2"), coRange, QStringLiteral("31.02.2001"), QStringLiteral("01.03.2001"));
    write(QStringLiteral("0"), 200, QStringLiteral("a"), {});                // no such operator
    write(QStringLiteral("42"), coEqual, QStringLiteral("x"), {});           // no such condition
    write(QStringLiteral("abc"), coEqual, QStringLiteral("x"), {});          // no condition number
    const int prop = s->OpenCollection(scheme, QStringLiteral("__PROP_GROUP"), true);
    s->WriteInteger(prop, 1, 0x123456);
    // Positions run from 1 to 16, so 17 is just past the last colour slot.
    s->WriteLong(prop, 3, 17);
    s->CloseCollection(prop);
    s->ClosePart(scheme);

    TCondGroup g(QStringLiteral("Было"));
    Define(g);
    g.BindFields(ds);
    g[0].Op = coEqual;
    g.LoadScheme(*s, 0, false, QStringLiteral("Нет такой"));
    EXPECT_EQ(g.Name, QStringLiteral("Было"));
    // The group keeps its name when the scheme is missing, but its conditions are switched off,
    // including the coEqual set above.
    EXPECT_FALSE(g.HasConditions());

    g.LoadScheme(*s, 0, false, QStringLiteral("Чужая"));
    EXPECT_EQ(g.Name, QStringLiteral("Чужая"));
    EXPECT_EQ(g[0].Op, coNone);
    // A value that doesn't parse is dropped and the operator stays. The condition then works with
    // an empty value, so "1 OR 1=1" ends up as SUMMA=0 OR SUMMA IS NULL below. In the date range
    // just the impossible 31.02.2001 is lost, which leaves an open lower end.
    EXPECT_EQ(g[1].Op, coEqual);
    EXPECT_TRUE(g[1].Value1.IsNull());
    EXPECT_EQ(g[2].Op, coRange);
    EXPECT_TRUE(g[2].Value1.IsNull());
    EXPECT_EQ(g[2].Value2.Value().toDate(), QDate(2001, 3, 1));
    // The unknown number 42 is added as a fourth condition, while "abc" adds nothing. The
    // assertion protects the g[3] access that follows.
    ASSERT_EQ(g.Count(), 4);
    EXPECT_EQ(g[3].ID, 42);
    EXPECT_EQ(g.Position, 17);
    EXPECT_EQ(g.Color, 0x123456u);

    // The added condition has no fields: once bound it is off and takes no part.
    g.BindFields(ds);
    EXPECT_EQ(g[3].Op, coNone);
    EXPECT_EQ(g.BuildWhere(0), QStringLiteral("((SUMMA=0 OR SUMMA IS NULL))AND((D<='2001-03-01' OR D IS NULL))"));

    // A rule at position 17 is read but not placed among the table's colour rules.
    TTableConds conds;
    // PutColorRule reports false and leaves the slots and ColorRulesActive untouched, although
    // LoadScheme has kept the 17 in Position.
    EXPECT_FALSE(conds.PutColorRule(g));
    for (const auto& slot : conds.ColorSlots) EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(conds.ColorRulesActive);
    g.Position = 16;
    EXPECT_TRUE(conds.PutColorRule(g));
    // Positions count from 1 and slots from 0, so position 16 lands in slot 15. The pointer has to
    // be asserted before the next lines use it.
    ASSERT_NE(conds.ColorSlots[15], nullptr);
    EXPECT_EQ(conds.ColorSlots[15]->Name, QStringLiteral("Чужая"));
    EXPECT_EQ(conds.ColorSlots[15]->Count(), 4);
    EXPECT_TRUE(conds.ColorRulesActive);
}

TEST_F(CondStore, ASchemeWithoutANameIsRefusedAndNothingIsStored)
{
    TCondGroup g;
    Define(g);
    g[0].Op = coEqual;
    OpenStore s;
    // The name becomes the name of the scheme's part in the store, so a group without one can't be
    // saved.
    EXPECT_THROW(g.SaveScheme(*s, 0, cskPlain), Exception);
    // Reading what is not there creates nothing either.
    g.LoadScheme(*s, 0, true, QStringLiteral("Нет"));
    g.Load(*s, 0, false, QStringLiteral("CONDS"));
    QString name;
    TConfigBaseFindRec rec;
    // Finding no entry at the root shows that neither the refused save nor the two reads left an
    // empty part behind.
    EXPECT_FALSE(s->FindFirst(0, name, rec));
}

TEST_F(CondStore, TheStoreOwnErrorsReachTheCaller)
{
    TCondGroup g(QStringLiteral("Схема"));
    Define(g);
    g[0].Op = coEqual;
    // This store is never opened, so each call on it must fail.
    TConfigBase closed;
    EXPECT_THROW(g.LoadScheme(closed, 0, false, QStringLiteral("Схема")), Exception);
    // The error has to come before the group is changed: the operator is still set here and the
    // count stays 3 below. A missing scheme or part in an open store, in contrast, does reset the
    // group.
    EXPECT_EQ(g[0].Op, coEqual);
    EXPECT_THROW(g.Load(closed, 0, false, QStringLiteral("CONDS")), Exception);
    EXPECT_EQ(g.Count(), 3);
    EXPECT_THROW(g.SaveScheme(closed, 0, cskFilter), Exception);
}

TEST(TableConds, TheTableKeepsItsNamedGroups)
{
    TTableConds conds;
    EXPECT_EQ(conds.Filter.Name, QStringLiteral("Фильтр"));
    EXPECT_EQ(conds.Search.Name, QStringLiteral("Поиск"));
    EXPECT_EQ(conds.TotalsFilter.Name, QStringLiteral("Фильтр для подсчета итогов"));
    // Sixteen slots match the highest position that PutColorRule accepts.
    EXPECT_EQ(conds.ColorSlots.size(), 16u);
}

}  // namespace
