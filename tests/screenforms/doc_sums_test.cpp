// The completion of a document's sums from one another, in fixed point, and the partner and
// person details of the groups that name them.

#include "tableforms/places_fixture.h"
#include "screenforms/doc_sums.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds an array of places, runs CompleteDocSums over it, and then reads the places back or looks
// at the service calls it made. In the first test a sum can have no place, an unfilled place or a
// filled one, and this helper supplies the middle state. The second test installs a recorder as
// the service object, which has to be in place before CompleteDocSums runs, and compares the calls
// it collected.
TMValue Unfilled()
{
    TMValue v;
    v.EmptyOfType(vtNumber);
    return v;
}

class Fillers final : public TDocSumServices {
public:
    // The object installed before is kept and put back by the destructor, so the global services
    // do not point at a dead recorder once the test ends.
    Fillers() { previous_ = SetDocSumServices(this); }
    ~Fillers() override { SetDocSumServices(previous_); }
    void CheckCod1(int code, int mode, TMasOb&, const QString& group) override
    {
        calls << QStringLiteral("COD1 %1 %2 %3").arg(code).arg(mode).arg(group);
    }
    void SelectKadryPerson(const QString& tabNumber, int mode, TMasOb&, const QString& group) override
    {
        calls << QStringLiteral("TAB_N %1 %2 %3").arg(tabNumber).arg(mode).arg(group);
    }
    QStringList calls;

private:
    TDocSumServices* previous_ = nullptr;
};

// nullopt: the place is not there; kEmpty: there but not filled.
using Sum = std::optional<double>;
// Compared with ==, so no case may use this number as a real sum.
constexpr double kEmpty = -1e300;

TEST(DocSums, EachSumIsCompletedFromTheOthers)
{
    struct Case {
        const char* name;
        Sum d, dn, nds, zpl;
        Sum wantD, wantDN, wantNds;
    } cases[] = {
        {"only to pay", kEmpty, kEmpty, kEmpty, 50.5, 50.5, 50.5, 0.0},
        {"without tax and tax", 100.10, kEmpty, 18.35, {}, 100.10, 118.45, 18.35},
        {"with tax and tax", kEmpty, 100.10, 18.35, {}, 81.75, 100.10, 18.35},
        {"with tax alone", kEmpty, 120.0, kEmpty, {}, 120.0, 120.0, 0.0},
        {"both sums give the tax", 100.0, 118.0, kEmpty, {}, 100.0, 118.0, 18.0},
        {"no tax place", kEmpty, 100.10, {}, {}, 100.10, 100.10, {}},
        {"filled stay", 1.0, 2.0, 3.0, 4.0, 1.0, 2.0, 3.0},
        {"nothing filled", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMasOb array;
        const auto add = [&](const char* name, Sum v) {
            if (v) array.AddMesto(MakePlace("SUM", name, *v == kEmpty ? Unfilled() : TMValue(*v)));
        };
        add("SUM_D", c.d);
        add("SUM_DN", c.dn);
        add("SUM_NDS", c.nds);
        add("SUM_ZPL", c.zpl);
        CompleteDocSums(array);
        const auto check = [&](const char* name, Sum want) {
            TMesto* place = array.FindMesto(QStringLiteral("SUM@") + name);
            // A missing place has to stay missing: without a tax place, SUM_D still becomes 100.10
            // from SUM_DN, but no SUM_NDS is added.
            if (!want) {
                EXPECT_EQ(place, nullptr) << name;
                return;
            }
            ASSERT_NE(place, nullptr) << name;
            if (*want == kEmpty) {
                EXPECT_FALSE(place->Value.Filled()) << name;
                return;
            }
            EXPECT_TRUE(place->Value.Filled()) << name;
            // Exactly, not nearly: the sums are formed in fixed point.
            EXPECT_EQ(place->Value.AsDouble(), *want) << name;
        };
        check("SUM_D", c.wantD);
        check("SUM_DN", c.wantDN);
        check("SUM_NDS", c.wantNds);
    }
}

TEST(DocSums, GroupsNamingAPartnerOrAPersonAreFilled)
{
    Fillers fillers;
    TMasOb array;
    array.AddMesto(MakePlace("SUM", "SUM_D", TMValue(1.0)));
    array.AddMesto(MakePlace("KLI", "COD1", TMValue(17)));
    array.AddMesto(MakePlace("OTP", "COD1", TMValue(0)));
    array.AddMesto(MakePlace("RAB", "TAB_N", TMValue(QStringLiteral("0042"))));
    array.AddMesto(MakePlace("ZAM", "TAB_N", TMValue(QStringLiteral("   "))));
    CompleteDocSums(array);
    // A code of 0 and a number made only of blanks name nobody, so OTP and ZAM cause no call. The
    // list is compared in order, partner before person.
    EXPECT_EQ(fillers.calls, (QStringList{"COD1 17 3 KLI", "TAB_N 0042 3 RAB"}));
}

}  // namespace
