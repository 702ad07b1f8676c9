// The form designers' preferences: what the registry holds read by their rules (a table of
// stored values), writing them back and a key that cannot be written, the repaint of every
// open surface when they change, and the snapping of a rectangle to the grid.

#include "platform/os/locations.h"
#include "platform/os/registry.h"
#include "screenforms/wiz_params.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>
#include <variant>

namespace {

// The tests open this key directly to plant values for TWizParams to read and to inspect what it
// wrote.
const QString kKey = QStringLiteral("Software\\Tramin\\SQL\\FormWizard");

// Gives each test a registry in a temporary folder of its own. The member dir is built before the
// constructor's body uses its path, and the destructor's body points the registry elsewhere before
// dir is destroyed.
class WizParamsTest : public ::testing::Test {
protected:
    WizParamsTest() { SetRegistryFolder(dir.Path()); }
    ~WizParamsTest() override { SetRegistryFolder(QString()); }

    TempFolder dir;
};

using Stored = std::variant<int, QString>;

// The initial values match the defaults that the first-run test checks, so a row states a
// difference only for what its stored values should change.
struct Expected {
    bool grid = true;
    bool align = true;
    int x = 8;
    int y = 8;
    QString font;
    bool ok = false;
};

// One row of the reading table: what names the row in a failure, values are written in the order
// given, and a value left out is simply not stored.
struct ReadingCase {
    const char* what;
    std::vector<std::pair<const char*, Stored>> values;
    Expected expected;
};

}  // namespace

TEST_F(WizParamsTest, FirstRunKeepsTheDefaultsAndLeavesAnEmptyKey)
{
    // Constructing the object is what reads the registry. It also creates the key when there is
    // none, which is why the read-only open below succeeds and yet finds no values.
    const TWizParams params;
    EXPECT_TRUE(params.ShowGrid);
    EXPECT_TRUE(params.AlignToGrid);
    EXPECT_EQ(params.GridX, 8);
    EXPECT_EQ(params.GridY, 8);
    EXPECT_TRUE(params.Font.isEmpty());
    EXPECT_FALSE(params.OCButtons);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
}

// Values are read in their order; a missing or ill-typed integer ends the reading, a missing
// font does not, and a step outside 1 to 127 reads as 8 instead of dividing by it.
TEST_F(WizParamsTest, StoredValuesAreReadByTheirRules)
{
    const QString font = QStringLiteral("0;12;1;0;0;0;204;;;;;Arial");
    // The order of reading is Grid, GridAlign, GridX, GridY, Font, OCButtons, and whatever follows
    // a stop keeps its default. In the second row Grid and GridAlign are taken as false, GridX is
    // a string and ends the reading, so GridY 4 and OCButtons 1 are ignored and the steps stay 8
    // and 8. OCButtons comes last, so a true there shows that the reading got to the end.
    const ReadingCase cases[] = {
        {"only Grid 0", {{"Grid", 0}}, {false, true, 8, 8, {}, false}},
        {"GridX a string", {{"Grid", 0}, {"GridAlign", 0}, {"GridX", QStringLiteral("16")}, {"GridY", 4}, {"OCButtons", 1}},
         {false, false, 8, 8, {}, false}},
        {"every value",
         {{"Grid", 0}, {"GridAlign", 0}, {"GridX", 16}, {"GridY", 4}, {"Font", font}, {"OCButtons", 1}},
         {false, false, 16, 4, font, true}},
        {"any integer but 0 is true", {{"Grid", 5}, {"GridAlign", 1}}, {true, true, 8, 8, {}, false}},
        {"no font: the reading goes on",
         {{"Grid", 1}, {"GridAlign", 1}, {"GridX", 10}, {"GridY", 12}, {"OCButtons", 1}},
         {true, true, 10, 12, {}, true}},
        {"a font of another type ends it",
         {{"Grid", 1}, {"GridAlign", 1}, {"GridX", 10}, {"GridY", 12}, {"Font", 7}, {"OCButtons", 1}},
         {true, true, 10, 12, {}, false}},
        {"steps at the bounds", {{"Grid", 1}, {"GridAlign", 1}, {"GridX", 1}, {"GridY", 127}, {"OCButtons", 1}},
         {true, true, 1, 127, {}, true}},
        {"steps of 0 and below",
         {{"Grid", 1}, {"GridAlign", 1}, {"GridX", 0}, {"GridY", -5}, {"OCButtons", 1}},
         {true, true, 8, 8, {}, true}},
        {"steps above 127", {{"Grid", 1}, {"GridAlign", 1}, {"GridX", 128}, {"GridY", 100000}, {"OCButtons", 1}},
         {true, true, 8, 8, {}, true}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Lives in a block of its own, so it is gone before TWizParams opens the same key.
            TRegistry reg;
            // The parent key is removed with everything below it; otherwise a value stored by the
            // previous row could stand in for one that this row leaves out.
            reg.DeleteKey(QStringLiteral("\\Software\\Tramin"));
            ASSERT_TRUE(reg.OpenKey(kKey, true));
            for (const auto& [name, value] : c.values) {
                // The stored type matters as much as the value, since a wrong type is what ends
                // the reading in some rows.
                if (std::holds_alternative<int>(value)) reg.WriteInteger(QLatin1String(name), std::get<int>(value));
                else reg.WriteString(QLatin1String(name), std::get<QString>(value));
            }
        }
        const TWizParams params;
        EXPECT_EQ(params.ShowGrid, c.expected.grid);
        EXPECT_EQ(params.AlignToGrid, c.expected.align);
        EXPECT_EQ(params.GridX, c.expected.x);
        EXPECT_EQ(params.GridY, c.expected.y);
        EXPECT_EQ(params.Font, c.expected.font);
        EXPECT_EQ(params.OCButtons, c.expected.ok);
    }
}

TEST_F(WizParamsTest, SavedValuesAreTypedAndReadBack)
{
    // Defaults() supplies a starting point that does not depend on the registry, unlike the
    // default constructor, which reads it.
    TWizParams params = TWizParams::Defaults();
    // All the values set here except AlignToGrid differ from the defaults, so reading them back
    // cannot succeed merely because nothing was stored.
    params.ShowGrid = false;
    params.AlignToGrid = true;
    params.GridX = 5;
    params.GridY = 20;
    params.Font = QStringLiteral("255;9;0;1;0;0;204;;;;;Courier New");
    params.OCButtons = true;
    // Put in place before Save so that any message it shows would be recorded; a successful save
    // shows none.
    ScriptedPrompts prompts;
    params.Save();
    EXPECT_TRUE(prompts.shown().empty());

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    // The flags are stored as the integers 0 and 1, the form in which the reading expects them.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Grid")), 0);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("GridAlign")), 1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("GridX")), 5);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("GridY")), 20);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Font")), params.Font);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("OCButtons")), 1);

    // A second object reads the key afresh, so these checks cover the whole round trip and not
    // just the memory of params.
    const TWizParams read;
    EXPECT_FALSE(read.ShowGrid);
    EXPECT_EQ(read.GridX, 5);
    EXPECT_EQ(read.GridY, 20);
    EXPECT_EQ(read.Font, params.Font);
    EXPECT_TRUE(read.OCButtons);
}

// A registry that refuses the write (its folder and file made immutable) is reported with the
// registry's message; the preferences in memory stay as they were.
TEST_F(WizParamsTest, AWriteThatFailsIsShownWithItsReason)
{
    TWizParams params = TWizParams::Defaults();
    params.Save();  // the key and its file exist
    const QString file = dir.File(QStringLiteral("registry.ini"));
    // True only when the command ran and returned 0; a command that cannot be started returns a
    // negative code and counts as a failure too.
    const auto chattr = [&](const char* flag) {
        return QProcess::execute(QStringLiteral("chattr"), {QLatin1String(flag), dir.Path(), file}) == 0;
    };
    // Setting the flag needs privileges and a file system that supports it, so the test is skipped
    // where either is lacking.
    if (!chattr("+i")) GTEST_SKIP() << "the file system cannot make a file immutable here";
    params.GridX = 32;
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Не удалось сохранить параметры"));
    params.Save();
    // The flag is lifted before any assertion, because a failed ASSERT leaves the test at once and
    // the temporary folder could not then be deleted.
    chattr("-i");
    ASSERT_EQ(prompts.Texts().size(), 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.Texts()[0].startsWith(QStringLiteral("Не удалось сохранить параметры:\n")));
    // Only the fixed heading is compared; being longer than it proves that a reason follows,
    // whatever its wording.
    EXPECT_GT(prompts.Texts()[0].size(), QStringLiteral("Не удалось сохранить параметры:\n").size());
    EXPECT_EQ(params.GridX, 32);
    // A fresh object still reads the 8 saved at the start, while params keeps the 32 that could
    // not be written.
    EXPECT_EQ(TWizParams().GridX, 8);
}

TEST_F(WizParamsTest, AssigningRepaintsEveryOpenSurfaceAndApplyingStores)
{
    struct Surface final : TWizGridView {
        void RefreshBase() override { ++repaints; }
        int repaints = 0;
    } first, second, closed;
    OpenSurfaces().Add(&first);
    OpenSurfaces().Add(&second);
    OpenSurfaces().Add(&closed);
    OpenSurfaces().Remove(&closed);

    TWizParams edited = TWizParams::Defaults();
    edited.GridX = 16;
    edited.GridY = 12;
    edited.ShowGrid = false;
    // WizParams() is shared by the whole process, so its state is copied here and put back at the
    // end for the tests that follow.
    const TWizParams before = WizParams();
    ApplyWizParams(edited);
    // Three preferences changed, yet each surface is repainted once: the new settings are assigned
    // as a whole, not field by field.
    EXPECT_EQ(first.repaints, 1);
    EXPECT_EQ(second.repaints, 1);
    EXPECT_EQ(closed.repaints, 0);
    EXPECT_EQ(WizParams().GridX, 16);
    EXPECT_EQ(WizParams().GridY, 12);
    EXPECT_FALSE(WizParams().ShowGrid);
    // Reads the registry anew, which shows that applying the settings stored them as well as
    // changing the shared object.
    const TWizParams stored;
    EXPECT_EQ(stored.GridX, 16);
    EXPECT_EQ(stored.GridY, 12);
    EXPECT_FALSE(stored.ShowGrid);

    // The list holds pointers to locals of this test, so they are taken out before they go out of
    // scope, and before the Assign below, which would otherwise repaint them again.
    OpenSurfaces().Remove(&first);
    OpenSurfaces().Remove(&second);
    WizParams().Assign(before);
}

TEST(SnapRectToGrid, MovesToTheGridPointAtOrBeforeTheCornerKeepingTheSize)
{
    struct Case {
        int gridX, gridY;
        TPropHeader rect, snapped;
    };
    // Builds a header with just the four sides set, so that the input and the expected result
    // agree in everything else when compared whole.
    const auto r = [](int l, int t, int rt, int b) {
        TPropHeader h;
        h.Left = l;
        h.Top = t;
        h.Right = rt;
        h.Bottom = b;
        return h;
    };
    // Each corner coordinate is divided by its step as an integer and multiplied back, and the
    // opposite side moves by the same amount. In the first row 13 / 8 * 8 = 8 and 21 / 8 * 8 = 16,
    // a shift of -5 both ways, so 53 becomes 48 and 46 becomes 41. In the third row the steps
    // differ: 19 goes to 10 across and 7 goes to 4 down.
    const Case cases[] = {
        {8, 8, r(13, 21, 53, 46), r(8, 16, 48, 41)},
        {8, 8, r(16, 24, 20, 30), r(16, 24, 20, 30)},
        {10, 4, r(19, 7, 29, 10), r(10, 4, 20, 7)},
        // Division truncating toward zero: a corner left of the origin goes to 0.
        {8, 8, r(-5, -13, 10, 10), r(0, -8, 15, 15)},
        // A band drawn upward keeps its (negative) height.
        {8, 8, r(9, 30, 20, 10), r(8, 24, 19, 4)},
        // A step that no setting should hold is taken as 8, never divided by.
        {0, -3, r(13, 21, 53, 46), r(8, 16, 48, 41)},
    };
    for (const Case& c : cases) {
        TWizParams params = TWizParams::Defaults();
        // The steps are set directly and so bypass the range check made when reading the registry;
        // this is how 0 and -3 reach SnapRectToGrid, which has to guard its own division.
        params.GridX = c.gridX;
        params.GridY = c.gridY;
        const TPropHeader out = SnapRectToGrid(c.rect, params);
        EXPECT_EQ(out, c.snapped) << c.rect.Left << "," << c.rect.Top << " on " << c.gridX << "x" << c.gridY << " -> "
                                  << out.Left << "," << out.Top << "," << out.Right << "," << out.Bottom;
    }
}
