/*
 * Checks the field-edit actions of the personal card by running them as the forms do: found by
 * exported name and handed a proposed value, the edited place and the array around it. A small set
 * of four places stands in for the card, so the short-name cases need no database. The number
 * cases attach the same places to an open card index and compare the action's answer with the rows
 * left in the tables. Their steps run in order on one card, and the current number must be set
 * before the first of them.
 */
#include "personnel_fixture.h"

#include "common/mvalue.h"
#include "common/valid_info.h"
#include "modules/personnel/kadr_field_actions.h"
#include "modules/personnel/tabn_change.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"

namespace {

// The personal card's places: the surname, the first names, the short name and the number.
struct TCardPlaces {
    TMasOb array;
    // Each place on the card index's field of its name.
    TCardPlaces()
    {
        // The table alias and the field name given here make up the key KADRY@name by which
        // Place() finds a place again. Set(), Get() and Run() use the result unchecked, so pass
        // only these four names.
        for (const char* name : {"FAMALY", "IMY_OT", "FAMALIO", "TAB_N"})
            array.AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QLatin1String(name), QString(),
                                             QStringLiteral("KADRY"), QString(), QString()),
                                      0, 0));
    }
    TMesto* Place(const char* name) { return array.FindMesto(QStringLiteral("KADRY@") + QLatin1String(name)); }
    void Set(const char* name, const QString& value) { Place(name)->Value = TMValue(value); }
    QString Get(const char* name) { return Place(name)->Value.AsString(); }
    // The action found by its exported name, run on the proposed value.
    TValidInfo Run(const char* action, const char* placeName, const QString& value)
    {
        // A missing export is recorded with EXPECT and then guarded by the if below, because
        // ASSERT cannot be used in a function that returns a value.
        auto proc = FindExportAs<TValidActionProc>(QLatin1String(action));
        EXPECT_NE(proc, nullptr) << action;
        // The place keeps its old value: only info receives the proposed one, so the action can
        // compare the two. Run() never writes the accepted value back to the place.
        TValidInfo info(Place(placeName)->Value);
        info.Value = TMValue(value);
        if (proc) proc(InitFieldActionEnv(), &info, Place(placeName), &array);
        return info;
    }
};

}  // namespace

TEST(KadrFieldActions, TheShortNameFollowsTheSurnameAndTheFirstNames)
{
    // One edit: the three names before it, the text typed into the field the action belongs to,
    // and the short name expected after it.
    struct TNameCase {
        const char* action;
        const char* famalio;
        const char* famaly;
        const char* imyOt;
        const char* typed;
        const char* expected;
    };
    // Initials already in the short name survive a new surname, as in the first row. Without them
    // they are built from the first names: "Пётр Петрович" gives "П.П.". Emptied first names take
    // the initials away, as in the last row.
    const TNameCase cases[] = {
        {"TFamalyValidaction", "Иванов И.И.", "", "", "Петров", "Петров И.И."},
        {"TFamalyValidaction", "", "", "", " Петров ", "Петров"},
        {"TFamalyValidaction", "Иванов", "", "Пётр Петрович", "Петров", "Петров П.П."},
        {"TFamalyValidaction", "Иванов", "", "", "Петров", "Петров"},
        {"TImy_otValidaction", "", "Петров", "", "Пётр", "Петров П."},
        {"TImy_otValidaction", "Петров И.И.", "Петров", "", "", "Петров"},
    };
    for (const TNameCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.typed);
        TCardPlaces card;
        card.Set("FAMALIO", QString::fromUtf8(c.famalio));
        card.Set("FAMALY", QString::fromUtf8(c.famaly));
        card.Set("IMY_OT", QString::fromUtf8(c.imyOt));
        // The second letter of the action's name tells the edited place: F for the surname,
        // otherwise the first names.
        const TValidInfo info = card.Run(c.action, c.action[1] == 'F' ? "FAMALY" : "IMY_OT", QString::fromUtf8(c.typed));
        EXPECT_TRUE(info.Apply);
        // The typed text comes back unchanged, so " Петров " keeps its spaces here while the short
        // name is trimmed.
        EXPECT_EQ(info.Value.AsString(), QString::fromUtf8(c.typed));
        EXPECT_EQ(card.Get("FAMALIO"), QString::fromUtf8(c.expected));
    }
}

class KadrNumberAction : public PersonnelTest {};

// Each step starts from what the one before left: the refusals must keep 00007 current, or the
// later change to 00012 would not start from the stored card.
TEST_P(KadrNumberAction, TheNumberIsPaddedRefusedWhenUsedAndChangedWithTheCardAfterTheSaveQuestion)
{
    AddCard("00007", "Петров И.И.");
    AddCard("00008", "Сидоров С.С.");
    AddRow("TABRAB", "00007");
    OpenCards();
    ASSERT_TRUE(Locate("00007"));
    TCardPlaces card;
    card.array.SetDataSet(&cards);
    card.Set("TAB_N", QStringLiteral("00007"));
    card.Set("FAMALIO", QStringLiteral("Петров И.И."));
    CurrentTabN() = QStringLiteral("00007");

    // Another card's number: refused, the edit restored.
    prompts.Answer(1, QStringLiteral("00008"));
    // "8" is padded to 00008 before the check, which is why it meets the second card's number.
    TValidInfo info = card.Run("TTab_nzValidaction", "TAB_N", QStringLiteral("8"));
    EXPECT_FALSE(info.Apply);
    EXPECT_EQ(info.RefuseAction, 2);
    // The number the card has: accepted, nothing asked.
    info = card.Run("TTab_nzValidaction", "TAB_N", QStringLiteral(" 7"));
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(info.Value.AsString(), QStringLiteral("00007"));
    // Unsaved changes and the question declined: refused, nothing written.
    card.array.Changed = 1;
    prompts.Answer(mrNo, QStringLiteral("Перед изменением табельного номера"));
    info = card.Run("TTab_nzValidaction", "TAB_N", QStringLiteral("12"));
    EXPECT_FALSE(info.Apply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Личная карточка"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00007'")), 1);
    // The refusal must also leave no list of changes behind.
    EXPECT_FALSE(TabNChangeList().has_value());
    EXPECT_EQ(CurrentTabN(), QStringLiteral("00007"));

    // No unsaved changes: the card is stored with the new number and its rows follow it.
    card.array.Changed = 0;
    info = card.Run("TTab_nzValidaction", "TAB_N", QStringLiteral("12"));
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(info.Value.AsString(), QStringLiteral("00012"));
    EXPECT_EQ(CurrentTabN(), QStringLiteral("00012"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00012'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00012'")), 1);

    // A new card takes a free number without touching any table.
    cards.Append();
    // "9" becomes 00009 and is made current while the record is still being inserted. After Cancel
    // the two cards, 00012 and 00008, remain.
    info = card.Run("TTab_nzValidaction", "TAB_N", QStringLiteral("9"));
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(info.Value.AsString(), QStringLiteral("00009"));
    EXPECT_EQ(CurrentTabN(), QStringLiteral("00009"));
    cards.Cancel();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY")), 2);
}

// The same change from 00007 to "12" that succeeds above is refused here, the cached mode being
// what differs.
TEST_P(KadrNumberAction, OnACachedCopyTheNumberChangesOnlyInANewCard)
{
    AddCard("00007", "Петров И.И.");
    AddRow("TABRAB", "00007");
    OpenCards();
    ASSERT_TRUE(Locate("00007"));
    cards.FUseTempCargo = true;
    TCardPlaces card;
    card.array.SetDataSet(&cards);
    card.Set("TAB_N", QStringLiteral("00007"));
    CurrentTabN() = QStringLiteral("00007");

    // An existing card: refused with the key-field message, nothing stored or carried on.
    prompts.Answer(1, QStringLiteral("В режиме кэширования"));
    TValidInfo info = card.Run("TTab_nzValidaction", "TAB_N", QStringLiteral("12"));
    EXPECT_FALSE(info.Apply);
    EXPECT_EQ(info.RefuseAction, 2);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("В режиме кэширования табельный номер\nможно менять только в новой строке"));
    EXPECT_EQ(CurrentTabN(), QStringLiteral("00007"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00007'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00007'")), 1);

    // A new card on the same copy takes its number.
    cards.Append();
    info = card.Run("TTab_nzValidaction", "TAB_N", QStringLiteral("9"));
    EXPECT_TRUE(info.Apply);
    EXPECT_EQ(info.Value.AsString(), QStringLiteral("00009"));
    cards.Cancel();
    cards.FUseTempCargo = false;
}

// Runs each number test once per server, with the driver's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, KadrNumberAction, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
