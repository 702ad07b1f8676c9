// The settlements journal's colours and the document columns' rules that need no window: which
// slot a type of each settlements kind may stand in and what its payment direction does to the
// line; the five colour parameters read for the operator on each server (defaults, stored
// values, a value that is not digits, cfg_ProvColor 0), the font of posted and unposted slots,
// and a colour chosen and stored as the decimal Windows text.

#include "journal_fixture.h"

#include "modules/settlements/opl_colours.h"
#include "modules/settlements/opl_columns.h"

using namespace settlements_test;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(OplColumnRules, ATypeStandsInTheSlotsOfItsKind)
{
    // kind: 0 none, 1 demand, 2 payment, 3 shipment, 4 demand or shipment
    const bool fits[5][3] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}, {true, false, true}};
    for (int kind = 0; kind < 5; ++kind)
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(OplTypeFitsSlot(kind, slot), fits[kind][slot]) << kind << " in " << slot;
    EXPECT_FALSE(OplTypeFitsSlot(1, 3));
}

TEST(OplColumnRules, ATypesDirectionAgainstTheLines)
{
    struct Case {
        const char* type;
        const char* line;
        bool othersEmpty;
        TOplTypeDirection answer;
    };
    const std::vector<Case> cases = {
        {"", "+", false, TOplTypeDirection::Keep},   {" ", "-", false, TOplTypeDirection::Keep},
        {"+", "+", false, TOplTypeDirection::Keep},  {"-", "+", true, TOplTypeDirection::Take},
        {"-", " ", false, TOplTypeDirection::Take},  {"-", "+", false, TOplTypeDirection::Refuse},
        {"+", "-", false, TOplTypeDirection::Refuse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OplTypeDirection(Q(c.type), Q(c.line), c.othersEmpty), c.answer) << c.type << " on " << c.line;
}

TEST(OplColumnRules, AColourIsStoredAsTenWideDecimalText)
{
    EXPECT_EQ(OplColourText(16711680), QStringLiteral("  16711680"));
    EXPECT_EQ(OplColourText(255), QStringLiteral("       255"));
    EXPECT_EQ(OplColourText(0), QStringLiteral("         0"));
}

class OplColours : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        if (HasFatalFailure()) return;
        DeclareOplataColours();
        OplataColours() = TOplColours{};
    }
    void TearDown() override
    {
        OplColourSteps().PickColour = nullptr;
        OplataColours() = TOplColours{};
        JournalTest::TearDown();
    }
    void Store(const char* code, const QString& value)
    {
        Exec(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ = '%1'").arg(QLatin1String(code)));
        AddRow(QLatin1String(code), user.code, QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), value);
        cfg->IncConfigChangeCount();
    }
};

TEST_P(OplColours, TheOperatorsColoursAreReadWithTheirDefaults)
{
    // Nothing stored: the shipped defaults and the blue font; the unposted slots highlighted.
    quint32 d = 1, f = 2, ot = 3, font = 4;
    EXPECT_TRUE(ReadOplataColours(d, f, ot, font));
    EXPECT_EQ(d, 16777158u);
    EXPECT_EQ(f, 11927551u);
    EXPECT_EQ(ot, 12058551u);
    EXPECT_EQ(font, 16711680u);

    // Stored values replace them; one that is not digits leaves the caller's colour; with
    // cfg_ProvColor 0 the posted slots are highlighted.
    Store("cfg_colord", QStringLiteral("       255"));
    Store("cfg_colorf", QStringLiteral("light blue"));
    Store("cfg_nompcolor", QStringLiteral("  65280"));
    Store("cfg_ProvColor", QStringLiteral("0"));
    d = 1, f = 2, ot = 3, font = 4;
    EXPECT_FALSE(ReadOplataColours(d, f, ot, font));
    EXPECT_EQ(d, 255u);
    EXPECT_EQ(f, 2u);
    EXPECT_EQ(ot, 12058551u);
    EXPECT_EQ(font, 65280u);

    // The process-wide colours: the background by the column's slot, the font of the posted
    // slots only while cfg_ProvColor is 0, of the unposted ones with 1.
    RefreshOplataColours();
    quint32 c = 7;
    EXPECT_TRUE(OplBackgroundColour(QStringLiteral("SUM_D_V"), c));
    EXPECT_EQ(c, 255u);
    c = 7;
    EXPECT_FALSE(OplBackgroundColour(QStringLiteral("COD1"), c));
    EXPECT_EQ(c, 7u);
    EXPECT_TRUE(OplFontColour(QStringLiteral("NOM_F"), 302, c));
    EXPECT_EQ(c, 65280u);
    c = 7;
    EXPECT_FALSE(OplFontColour(QStringLiteral("NOM_F"), 0, c));
    EXPECT_FALSE(OplFontColour(QStringLiteral("KOD"), 302, c));
    Store("cfg_ProvColor", QStringLiteral("1"));
    RefreshOplataColours();
    EXPECT_TRUE(OplFontColour(QStringLiteral("TIP_OT"), 0, c));
    c = 7;
    EXPECT_FALSE(OplFontColour(QStringLiteral("TIP_OT"), 302, c));
    EXPECT_EQ(c, 7u);
}

TEST_P(OplColours, AChosenColourIsStoredForTheOperator)
{
    std::vector<quint32> offered;
    OplColourSteps().PickColour = [&](quint32& color) {
        offered.push_back(color);
        color = 16711680;  // blue: red in the low byte
        return true;
    };
    // The payment slot's background, chosen from the payment column.
    prompts.AnswerChoice(1);
    quint32 color = 0;
    ASSERT_TRUE(ChooseOplataColour(color, 1));
    EXPECT_EQ(color, 16711680u);
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, Q("Настройка цветов"));
    EXPECT_EQ(prompts.choices[0].groupCaption, Q("Какой цвет будем настраивать?"));
    EXPECT_EQ(prompts.choices[0].defaultIndex, 1);
    EXPECT_EQ(prompts.choices[0].items.join(u'\n'), Q("Цвет фона документов-требований\nЦвет фона документов оплаты\n"
                                                      "Цвет фона документов отгрузки\nЦвет шрифта непроведенных строк"));
    // The dialog starts from the stored colour.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], 11927551u);
    EXPECT_EQ(Rows(QStringLiteral("SELECT '[' || XVALUE || ']', COD_OPER FROM X_VALUE WHERE XAR_OBOZ = 'cfg_colorf'")),
              QStringList{QStringLiteral("[  16711680]|") + user.code});
    quint32 d = 0, f = 0, ot = 0, font = 0;
    cfg->IncConfigChangeCount();
    ReadOplataColours(d, f, ot, font);
    EXPECT_EQ(f, 16711680u);

    // Cancelled: the choice or the dialog; nothing stored.
    prompts.AnswerChoice(-1);
    EXPECT_FALSE(ChooseOplataColour(color, 3));
    EXPECT_EQ(prompts.choices.back().defaultIndex, 3);
    OplColourSteps().PickColour = [](quint32&) { return false; };
    prompts.AnswerChoice(3);
    EXPECT_FALSE(ChooseOplataColour(color, 3));
    EXPECT_EQ(Rows(QStringLiteral("SELECT XAR_OBOZ FROM X_VALUE WHERE XAR_OBOZ = 'cfg_nompcolor'")), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplColours, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
