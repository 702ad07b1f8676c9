// The document model of the settlements journal: requisites read from a document's places
// (the sum fallback, the rate from the amounts or from the rates of its date, the key), the
// documents that may go together and the merge of one document that comes twice, the slots,
// and the check of OPLATA's description, on each server's journal made from the shipped one.

#include "settlements_fixture.h"

#include "accounting/doc_types.h"

using namespace settlements_test;

namespace {

// Builds the type record that the document model reads: only the type number, the kind in
// WHERE_OPL and the name are filled, the other members keep what TReeInfo gives them. The number
// goes into the document's key (type 5 with identifier 17 gives "5;17"), while the kind decides
// which documents may go together.
TReeInfo Type(int tip, int kind, const QString& name = QStringLiteral("Счет"))
{
    TReeInfo t;
    t.TIP = tip;
    t.WHERE_OPL = kind;
    t.NAME_D = name;
    return t;
}

// Amounts are compared as text with four decimals, so a step as small as 0.0001 shows in a failed
// check and no tolerance is needed.
QString Money(Currency c) { return QString::number(c.ToDouble(), 'f', 4); }

}  // namespace

// Each case: the places of one document and what the model reads of them.
TEST(OplDokRead, RequisitesFromThePlaces)
{
    struct Case {
        const char* what;
        // Direction 1 takes the partner from PLAT@COD1, direction 2 from POL@COD1. The first two
        // cases hold 105 and 7 in those places and expect 105 and 7 in turn.
        int direction;
        std::map<QString, TMValue> places;
        const char* sum;
        const char* kurs;
        // Type and identifier joined by a semicolon. When the identifier is 0 or absent the key is
        // type, partner and number instead, as in "5;105;15".
        QString key;
        qint32 cod1;
    };
    const QDate d(2024, 3, 5);
    const TMDate day(FromQDate(d), false);
    // The numbers behind the rates: 1000 / 32 = 31.25; 10.0001 / 2 = 5.00005, which goes up to
    // 5.0001; 10 USD at 29.1234 make 291.234, kept as 291.23, so an amount got from a rate is
    // rounded to kopecks while an amount read from its place keeps four decimals.
    const std::vector<Case> cases = {
        {"rouble amount kept, the rate as read, partner the payer",
         1,
         {{"DOC@ID", TMValue(17)}, {"DOC@NOM_D", TMValue("A-1")}, {"PLAT@COD1", TMValue(105)},
          {"POL@COD1", TMValue(7)}, {"SUM@SUM_DN", TMValue(1180.0)}, {"VAL@VALCURS", TMValue(3.5)}},
         "1180.0000", "3.5000", "5;17", 105},
        {"no SUM_DN: the sum without tax and the tax, partner the receiver",
         2,
         {{"DOC@ID", TMValue(18)}, {"PLAT@COD1", TMValue(105)}, {"POL@COD1", TMValue(7)},
          {"SUM@SUM_D", TMValue(1000.0)}, {"SUM@SUM_NDS", TMValue(180.0)}},
         "1180.0000", "0.0000", "5;18", 7},
        {"currency without a rate: the rate from the amounts, exact in fixed point",
         1,
         {{"DOC@ID", TMValue(19)}, {"SUM@SUM_DN", TMValue(1000.0)}, {"VAL@VALCOD", TMValue("EUR")},
          {"VAL@SUM_DN_V", TMValue(32.0)}, {"DOC@DATA_D", TMValue(day)}},
         "1000.0000", "31.2500", "5;19", 0},
        {"a rate from the amounts rounds a half away from zero",
         1,
         {{"DOC@ID", TMValue(20)}, {"SUM@SUM_DN", TMValue(10.0001)}, {"VAL@VALCOD", TMValue("EUR")},
          {"VAL@SUM_DN_V", TMValue(2.0)}},
         "10.0001", "5.0001", "5;20", 0},
        {"a document numbered 0 is keyed by type, partner and number",
         1,
         {{"DOC@ID", TMValue(0)}, {"DOC@NOM_D", TMValue("15")}, {"PLAT@COD1", TMValue(105)}},
         "0.0000", "0.0000", "5;105;15", 105},
        {"currency amount only: the rate of its date, the rouble amount from it",
         1,
         {{"DOC@ID", TMValue(21)}, {"VAL@VALCOD", TMValue("USD")}, {"VAL@SUM_DN_V", TMValue(10.0)},
          {"DOC@DATA_D", TMValue(day)}},
         "291.2300", "29.1234", "5;21", 0},
        {"no amounts, no date: the rate stays 0",
         1,
         {{"DOC@ID", TMValue(22)}, {"VAL@VALCOD", TMValue("USD")}},
         "0.0000", "0.0000", "5;22", 0},
        {"without an identifier: the key of type, partner and number, quotes kept",
         1,
         {{"DOC@NOM_D", TMValue("O'Neil;1")}, {"PLAT@COD1", TMValue(105)}},
         "0.0000", "0.0000", "5;105;O'Neil;1", 105},
        {"nothing at all: every default",
         1, {}, "0.0000", "0.0000", "5;0;", 0},
    };
    ScriptedPrompts prompts;
    // Replaces the source of rates for the whole test and keeps the previous one. It knows USD
    // alone and needs a date, so an EUR case can get its rate only from the amounts, and the USD
    // case without a date is left at 0.
    TCurrencyRateReader previous = SetCurrencyRateReader([](const QString& code, const TMDate& date, double& rate) {
        if (code != u"USD" || date.IsNull()) return false;
        rate = 29.1234;
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMasOb places;
        FillPlaces(places, c.places);
        TOplDok dok(false);
        dok.LoadFromMasOb(Type(5, 1), c.direction, places);
        EXPECT_EQ(Money(dok.Sum), QLatin1String(c.sum));
        EXPECT_EQ(Money(dok.Kurs), QLatin1String(c.kurs));
        EXPECT_EQ(dok.Key, c.key);
        EXPECT_EQ(dok.Cod1, c.cod1);
        EXPECT_EQ(dok.Tip, 5);
        EXPECT_EQ(dok.TypeName, QStringLiteral("Счет"));
    }
    // The checks in the loop are EXPECT, which go on after a failure, so a failed case still gets
    // here and later tests read rates from the previous reader again.
    SetCurrencyRateReader(std::move(previous));
}

// A negative amount counts by its absolute value: it is no zero, so SUM_D is not taken.
TEST(OplDokRead, ANegativeAmountIsAnAmount)
{
    // SUM_D is 1 so that taking it by mistake would show at once as 1.0000 in place of -250.0000.
    // The two signs cancel in the rate: -250 / -8 = 31.25.
    TMasOb places;
    FillPlaces(places, {{"SUM@SUM_DN", TMValue(-250.0)}, {"SUM@SUM_D", TMValue(1.0)}, {"VAL@VALCOD", TMValue("EUR")},
                        {"VAL@SUM_DN_V", TMValue(-8.0)}});
    TOplDok dok(false);
    dok.LoadFromMasOb(Type(5, 1), 1, places);
    EXPECT_EQ(Money(dok.Sum), QStringLiteral("-250.0000"));
    EXPECT_EQ(Money(dok.Kurs), QStringLiteral("31.2500"));
}

// The kinds that go together: the main kind, then the kinds added in turn with the result of
// each; once an accompanying kind is taken, only it fits.
TEST(OplDoksAdd, KindsThatGoTogether)
{
    // The pairs in added are a kind and whether AddDocument must accept it. The order counts,
    // because the first accepted kind closes the set to the others. A linkedKind of 0 means that
    // none was accepted.
    struct Case {
        int main;
        std::vector<std::pair<int, bool>> added;
        int linkedKind;
    };
    // A second document of the main kind is refused, and kind 4 goes beside main kind 2 but not
    // beside 1 or 3. In the fifth case kind 3 is taken first, so kind 1 is turned away and the
    // next kind 3 still fits: two documents accepted, LinkedKind 3.
    const std::vector<Case> cases = {
        {2, {{2, false}}, 0},
        {1, {{4, false}, {1, false}}, 0},
        {2, {{4, true}}, 4},
        {3, {{4, false}}, 0},
        {2, {{3, true}, {1, false}, {3, true}}, 3},
        {3, {{1, true}, {2, false}}, 1},
        {1, {{0, false}, {5, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        TOplDoks set(c.main, 1, 105);
        TMasOb mainPlaces;
        FillPlaces(mainPlaces, {{"DOC@ID", TMValue(1)}});
        // The first document of a set becomes its main one and does not count in LinkedDoks.
        // ASSERT stops here on a refusal, since the additions below are judged against it.
        ASSERT_TRUE(set.AddDocument(Type(9, c.main), mainPlaces, false));
        // Each added document gets an identifier of its own (11, 12, 13). With one identifier the
        // two documents of kind 3 would share a key, merge into one and make the count below 1
        // instead of 2.
        int id = 10;
        for (const auto& [kind, fits] : c.added) {
            TMasOb places;
            FillPlaces(places, {{"DOC@ID", TMValue(++id)}});
            // The type number is moved 20 away from the kind, so a check that took TIP for
            // WHERE_OPL by mistake would give another answer.
            EXPECT_EQ(set.AddDocument(Type(kind + 20, kind), places, false), fits) << kind;
        }
        EXPECT_EQ(set.LinkedKind, c.linkedKind);
        // LinkedDoks may still be null when no accompanying document was accepted; that counts as
        // 0.
        EXPECT_EQ(set.LinkedDoks ? set.LinkedDoks->Count() : 0,
                  int(std::count_if(c.added.begin(), c.added.end(), [](const auto& a) { return a.second; })));
    }
}

// One accompanying document that comes twice: a whole one stays, a whole one replaces a part,
// two parts add up (in the same currency, or converted by the rate of the one that has one).
TEST(OplDoksAdd, ADocumentThatComesTwice)
{
    // One arrival of the document. An empty cod with zero sumV and kurs stands for an amount in
    // roubles alone.
    struct Part {
        bool partial;
        double sum;
        const char* cod;
        double sumV;
        double kurs;
    };
    struct Case {
        const char* what;
        Part first, second;
        const char* sum;
        const char* sumV;
        const char* kurs;
        bool partial;
    };
    // Two currency parts at different rates give 940 / 30 = 31.3333. A rouble part of 320 beside a
    // part at rate 32 becomes 320 / 32 = 10 of the currency, so 20 + 10 = 30, and it comes out the
    // same whichever of the two arrives first. Two parts stay a part; once a whole document is
    // there, the result is whole.
    const std::vector<Case> cases = {
        {"two parts of 300 and 200", {true, 300, "", 0, 0}, {true, 200, "", 0, 0}, "500.0000", "0.0000", "0.0000", true},
        {"a whole one stays", {false, 300, "", 0, 0}, {true, 200, "", 0, 0}, "300.0000", "0.0000", "0.0000", false},
        {"a whole one replaces a part", {true, 300, "", 0, 0}, {false, 900, "", 0, 0}, "900.0000", "0.0000", "0.0000", false},
        {"two parts in one currency and rate", {true, 320, "EUR", 10, 32}, {true, 640, "EUR", 20, 32}, "960.0000",
         "30.0000", "32.0000", true},
        {"two parts in one currency at two rates: the rate from the sums",
         {true, 300, "EUR", 10, 30}, {true, 640, "EUR", 20, 32}, "940.0000", "30.0000", "31.3333", true},
        {"the new part in currency takes the rouble part by its rate",
         {true, 320, "", 0, 0}, {true, 640, "EUR", 20, 32}, "960.0000", "30.0000", "32.0000", true},
        {"the old part in currency takes the new rouble part by its rate",
         {true, 640, "EUR", 20, 32}, {true, 320, "", 0, 0}, "960.0000", "30.0000", "32.0000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOplDoks set(2, 1, 105);
        TMasOb mainPlaces;
        FillPlaces(mainPlaces, {{"DOC@ID", TMValue(1)}});
        ASSERT_TRUE(set.AddDocument(Type(9, 2), mainPlaces, false));
        // Both arrivals carry type 5 and identifier 44, hence the same key "5;44", which is what
        // makes the second one merge instead of being listed beside the first.
        for (const Part* p : {&c.first, &c.second}) {
            TMasOb places;
            FillPlaces(places, {{"DOC@ID", TMValue(44)}, {"SUM@SUM_DN", TMValue(p->sum)}, {"VAL@VALCOD", TMValue(p->cod)},
                                {"VAL@SUM_DN_V", TMValue(p->sumV)}, {"VAL@VALCURS", TMValue(p->kurs)}});
            ASSERT_TRUE(set.AddDocument(Type(5, 1), places, p->partial));
        }
        // ASSERT, because the next lines dereference the first item of the list.
        ASSERT_EQ(set.LinkedDoks->Count(), 1);
        const TOplDok& d = *set.LinkedDoks->Item(0);
        EXPECT_EQ(set.LinkedDoks->Key(0), QStringLiteral("5;44"));
        EXPECT_EQ(Money(d.Sum), QLatin1String(c.sum));
        EXPECT_EQ(Money(d.SumV), QLatin1String(c.sumV));
        EXPECT_EQ(Money(d.Kurs), QLatin1String(c.kurs));
        EXPECT_EQ(d.Partial, c.partial);
    }
}

// The slots by the kind and the accompanying kind, with the kind text.
TEST(OplDoksSlots, ByKindAndAccompanyingKind)
{
    struct Case {
        int kind, linked, own, second, third;
        const char* text;
    };
    // The own slot follows the kind (1 and 4 take osD, 2 takes osF, 3 takes osOT), the second slot
    // follows the accompanying kind in the same way, and the third is the one left over.
    const Case cases[] = {
        {1, 3, osD, osOT, osF, "-требование"}, {4, 2, osD, osF, osOT, "-требование"}, {2, 3, osF, osOT, osD, " оплаты"},
        {2, 1, osF, osD, osOT, " оплаты"},      {3, 2, osOT, osF, osD, " отгрузки"},   {3, 1, osOT, osD, osF, " отгрузки"},
    };
    for (const Case& c : cases) {
        // No document is added here: LinkedKind is set by hand, and it must be set before
        // SetSlots, which works the slots out from it.
        TOplDoks set(c.kind, 1, 0);
        set.LinkedKind = c.linked;
        set.SetSlots();
        EXPECT_EQ(std::vector<int>({set.OwnSlot, set.SecondSlot, set.ThirdSlot}), std::vector<int>({c.own, c.second, c.third}))
            << c.kind << ' ' << c.linked;
        EXPECT_EQ(set.KindText, QString::fromUtf8(c.text));
    }
}

// The list comes first, then the value to add, then the value used when that one is blank. A blank
// list gets no comma before the value, yet its own spaces stay, so two spaces and "3" give two
// spaces followed by 3.
TEST(OplDoksLists, JoinCommaList)
{
    EXPECT_EQ(JoinCommaList(QString(), QStringLiteral("5"), QStringLiteral("7")), QStringLiteral("5,7"));
    EXPECT_EQ(JoinCommaList(QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("7")), QStringLiteral("1,7"));
    EXPECT_EQ(JoinCommaList(QStringLiteral("  "), QString(), QStringLiteral("3")), QStringLiteral("  3"));
}

using OplataStructure = SettlementsTest;

// The shipped description maps all 32 names; each one removed in turn stops with the warning
// and nothing else; a journal the dictionary lacks raises the dictionary's error.
TEST_P(OplataStructure, TheShippedDescriptionAndOneFieldMissing)
{
    {
        // CheckStructure fills the column names that the journal's statements use, indexed by
        // slot: NameSum[osOT] is the rouble amount of that slot, and NameSumV with the ending _V
        // its amount in currency.
        TOplDoks set(1, 1, 105);
        ASSERT_TRUE(set.CheckStructure(nullptr));
        EXPECT_EQ(set.NameSum[osOT], QStringLiteral("SUM_OT"));
        EXPECT_EQ(set.NameSumV[osF], QStringLiteral("SUM_F_V"));
        EXPECT_EQ(set.NameTabN, QStringLiteral("TAB_N"));
        EXPECT_EQ(set.TblInfo.PhysicalName, QStringLiteral("OPLATA"));
        EXPECT_TRUE(prompts.shown().empty());
    }
    for (const char* missing : {"KOD", "NOMP_OT", "ID"}) {
        SCOPED_TRACE(missing);
        // Two copies of the description: info stays as shipped for putting back, changed is the
        // one that loses a name.
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QString::fromUtf16(kOplataAlias), info));
        TTblInfo changed;
        changed.Assign(info);
        // The field goes missing by its alias alone: "KOD" becomes "X_KOD", so the search by name
        // no longer finds it although the field itself is still in the description.
        changed.FindField(QLatin1String(missing))->Alias = QStringLiteral("X_") + QLatin1String(missing);
        GetTblMan()->SaveTblInfo(changed, false);
        prompts.Answer(mrOk, QString::fromUtf16(OsnText::BadOplata));
        TOplDoks set(1, 1, 105);
        EXPECT_FALSE(set.CheckStructure(nullptr));
        // ASSERT, since back() must not be called on an empty list.
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf16(OsnText::Caption));
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
        // Puts the shipped description back, so that the next pass lacks one field and not two.
        GetTblMan()->SaveTblInfo(info, false);
    }
    // This comes last because nothing puts the description back afterwards. With no description at
    // all CheckStructure throws, where one lost field only makes it return false.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QString::fromUtf16(kOplataAlias)));
    TOplDoks set(1, 1, 105);
    EXPECT_THROW(set.CheckStructure(nullptr), Exception);
}

// The shipped journal numbers its lines itself on each server.
TEST_P(OplataStructure, TheJournalNumbersItsLines)
{
    // ID is left out of both inserts, so its value has to come from the journal itself.
    Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL) VALUES (105, '+')"));
    Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL) VALUES (106, '-')"));
    // Sorted by partner rather than by ID, so rows[0] is the line inserted first whatever numbers
    // they got and the comparison below really tests that numbers grow.
    const QStringList rows = Rows(QStringLiteral("SELECT ID, COD1 FROM OPLATA ORDER BY COD1"));
    ASSERT_EQ(rows.size(), 2);
    const int first = rows[0].section(u'|', 0, 0).toInt(), second = rows[1].section(u'|', 0, 0).toInt();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
}

// The TEST_P cases run once for each driver listed here, and DriverName supplies the ending of
// their names.
INSTANTIATE_TEST_SUITE_P(Drivers, OplataStructure, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
