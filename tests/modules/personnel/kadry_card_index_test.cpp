// The card index's own handlers on both servers: the PR_MOL filters of the ordinary forms
// and of the KADRY_MOL look-ups against the rows plain SQL selects, the new card's number (a
// used one replaced and the user told), the short name kept in step, and the number changed
// from the grid: checked, pending until stored, the card and its dependent rows changed
// together, a number typed back leaving nothing pending, a banned change given back.

#include "personnel_fixture.h"

#include "common/app_exception.h"
#include "configdb/config_dialog_params.h"
#include "modules/personnel/kadry_card_index.h"
#include "modules/personnel/tabn_change.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"

namespace {

// The window as the handlers see it: the grid's selected field.
class TGridStandIn final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    QString CurrentFieldName() const override { return Field; }
    QString Field;
};

}  // namespace

class KadryCardIndex : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        if (HasFailure()) return;
        SetApplicationTitle(QStringLiteral("Трамин"));
        PackageConfigParams().Register(*cfg);
        AddCard("00007", "Петров И.И.");
        AddCard("00008", "Сидоров С.С.");
        OpenCards();
        info.TfAlias = QStringLiteral("KADRY");
        for (const char* name : {"TAB_N", "FAMALIO", "FAMALY", "IMY_OT", "PR_MOL"}) {
            TTfColumn* c = info.Columns.Add();
            c->ColName = c->FieldAlias = QLatin1String(name);
        }
        com.Info = &info;
        com.Table = &cards;
        com.Form = &grid;
        KadryWindowSteps().CellText = [this](TTfCom&) { return cell; };
        KadryWindowSteps().SetCellText = [this](TTfCom&, const QString& text) { cell = text; };
    }
    void TearDown() override
    {
        com.Form = nullptr;
        com.Table = nullptr;
        com.Info = nullptr;
        KadryWindowSteps() = {};
        TfKadry().TabNChangePending = false;
        PersonnelTest::TearDown();
    }
    void SetSprMol(int value)
    {
        Exec(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_SprMol'"));
        AddRow(QStringLiteral("cfg_SprMol"), cfg->OperCode, QString(), QString(), QString::number(value));
        cfg->IncConfigChangeCount();
    }
    // The numbers the table shows, in order.
    QString Shown()
    {
        QStringList out;
        for (cards.First(); !cards.Eof(); cards.Next()) out << cards.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed();
        return out.join(u' ');
    }
    TField& F(const char* name) { return cards.FieldByName(QLatin1String(name)); }

    TTfInfo info;
    TTfCom com;
    TGridStandIn grid;
    QString cell;
};

TEST_P(KadryCardIndex, ThePrMolFiltersShowWhatPlainSqlSelects)
{
    Exec(QStringLiteral("DELETE FROM KADRY"));
    // The marks: none, 0 to 7.
    AddCard("00100", "Без отметки");
    for (int mark = 0; mark <= 7; ++mark) {
        const QString tabN = QStringLiteral("%1").arg(101 + mark, 5, 10, QLatin1Char('0'));
        AddCard(tabN, QStringLiteral("Отметка %1").arg(mark));
        Exec(QStringLiteral("UPDATE KADRY SET PR_MOL = %1 WHERE TAB_N = '%2'").arg(mark).arg(tabN));
    }
    const auto sql = [&](const QString& where) {
        QStringList out;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT TAB_N FROM KADRY WHERE ") + where + QStringLiteral(" ORDER BY TAB_N");
        q.Open();
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed();
        return out.join(u' ');
    };
    struct Case {
        bool mol, lookup;
        const char* text;
        int sprMol;
        const char* where;  // empty: not filtered
    } cases[] = {
        {false, false, "", 3, "PR_MOL IS NULL OR PR_MOL < 4"},
        {false, true, "", 0, "PR_MOL IS NULL OR PR_MOL < 4"},
        {true, false, "", 0, ""},                                           // KADRY_MOL for editing
        {true, true, "", 3, ""},                                            // a blank text: both kinds
        {true, true, "материально ответственное лицо", 3, ""},
        {true, true, "Агент", 3, ""},
        {true, true, "прочие", 3, "PR_MOL IN (1, 2, 3) OR PR_MOL > 4"},   // neither word
        {true, true, "МАТЕР", 2, "PR_MOL IN (1, 3, 5) OR PR_MOL > 6"},
        {true, true, "агент", 1, "PR_MOL IN (2, 3, 6) OR PR_MOL > 6"},
        {true, true, "", 0, "PR_MOL IN (1, 2, 3) OR PR_MOL > 4"},         // every look-up filtered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mol ? "KADRY_MOL " : "KADRY ") + (c.lookup ? "look-up " : "") + c.text + " " +
                     std::to_string(c.sprMol));
        SetSprMol(c.sprMol);
        cards.Close();
        cards.SetFilter(QString());
        cards.UpdateFiltered();
        cards.Open();
        info.TfAlias = c.mol ? QStringLiteral("KADRY_MOL") : QStringLiteral("KADRY");
        cards.RestrictInfo.Caption = QString::fromUtf8(c.text);
        com.InLookup = c.lookup;
        TfKadry().DoInit(com);
        cards.Refresh();
        EXPECT_EQ(Shown(), sql(*c.where ? QString::fromLatin1(c.where) : QStringLiteral("1 = 1")));
    }
    com.InLookup = false;
    cards.RestrictInfo.Caption.clear();
    // An ordinary form hides the mark's column in editing; KADRY_MOL keeps it.
    info.FindColumn(QStringLiteral("PR_MOL"))->Hidden = false;
    info.TfAlias = QStringLiteral("KADRY_MOL");
    TfKadry().DoInit(com);
    EXPECT_FALSE(info.FindColumn(QStringLiteral("PR_MOL"))->Hidden);
    info.TfAlias = QStringLiteral("KADRY");
    TfKadry().DoInit(com);
    EXPECT_TRUE(info.FindColumn(QStringLiteral("PR_MOL"))->Hidden);
    for (const char* name : {"TAB_N", "FAMALY", "IMY_OT"}) EXPECT_TRUE(info.FindColumn(QLatin1String(name))->FieldChangeHandled) << name;
    EXPECT_FALSE(info.FindColumn(QStringLiteral("FAMALIO"))->FieldChangeHandled);
}

TEST_P(KadryCardIndex, ANewCardKeepsAFreeNumberAndIsToldWhenItsNumberWasTaken)
{
    TfKadry().DoInit(com);
    struct Case {
        const char* typed;
        const char* stored;
        bool told;
    } cases[] = {{"00012", "00012", false}, {"00007", "00013", true}, {"", "00014", false},
                 // 8 is the number the card 00008 holds.
                 {"8", "00015", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        cards.Append();
        if (*c.typed) F("TAB_N").SetAsString(QLatin1String(c.typed));
        F("FAMALIO").SetAsString(QStringLiteral("Новый"));
        const size_t before = prompts.shown().size();
        if (c.told) prompts.Answer(1);
        TfKadry().DoBeforePost(cards);
        cards.Post();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '%1'").arg(QLatin1String(c.stored))), 1);
        ASSERT_EQ(prompts.shown().size(), before + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Табельный номер %1 занят, записан номер %2")
                                                       .arg(QLatin1String(c.typed), QLatin1String(c.stored)));
        }
    }
}

// Ctrl+N: the numbering goes on in the form of the largest stored number, unpadded numbers
// staying unpadded, and a number held in the other form ("108" and "00108") counts as taken.
TEST_P(KadryCardIndex, ANewCardsNumberIsFreeInEitherForm)
{
    TfKadry().DoInit(com);
    struct Case {
        std::initializer_list<const char*> stored;
        const char* next;
    } cases[] = {
        {{"101", "102", "107"}, "108"},
        {{"00101", "00107"}, "00108"},
        {{"101", "107", "00108"}, "109"},
        {{"107", "00108", "00109", "00111"}, "110"},
        {{"107", "00107"}, "108"},
        {{"99", "00100"}, "101"},
        {{"00120", "107"}, "108"},
        {{}, "00001"},
    };
    for (const Case& c : cases) {
        QStringList stored;
        for (const char* n : c.stored) stored << QLatin1String(n);
        SCOPED_TRACE(stored.join(u' ').toStdString());
        cards.Cancel();
        Exec(QStringLiteral("DELETE FROM KADRY"));
        for (const QString& n : stored) AddCard(n, QStringLiteral("Карточка"));
        cards.Refresh();
        cards.Append();
        TfKadry().DoNewRecord(cards);
        EXPECT_EQ(F("TAB_N").AsString().trimmed(), QLatin1String(c.next));
    }
    cards.Cancel();
}

TEST_P(KadryCardIndex, TheShortNameFollowsTheSurnameAndTheFirstNames)
{
    TfKadry().DoInit(com);
    ASSERT_TRUE(Locate("00007"));
    cards.Edit();
    const auto change = [&](const char* field, const QString& value) {
        F(field).SetAsString(value);
        TfKadry().DoFieldChange(F(field));
        return F("FAMALIO").AsString().trimmed();
    };
    F("FAMALIO").Clear();
    EXPECT_EQ(change("FAMALY", QStringLiteral("Иванов")), QStringLiteral("Иванов"));  // no initials yet
    EXPECT_EQ(change("IMY_OT", QStringLiteral("Петр Сергеевич")), QStringLiteral("Иванов П.С."));
    EXPECT_EQ(change("IMY_OT", QStringLiteral("Петр")), QStringLiteral("Иванов П."));
    EXPECT_EQ(change("IMY_OT", QStringLiteral("Петр Сергеевич")), QStringLiteral("Иванов П.С."));
    EXPECT_EQ(change("FAMALY", QStringLiteral("Петров")), QStringLiteral("Петров П.С."));  // initials stay
    EXPECT_EQ(change("IMY_OT", QString()), QStringLiteral("Петров"));
    cards.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FAMALIO FROM KADRY WHERE TAB_N = '00007'")), QStringLiteral("Петров"));
}

TEST_P(KadryCardIndex, ANumberChangedInTheGridCarriesTheDependentRows)
{
    AddRow("TABRAB", "00007");
    AddRow("TABRAB", "00008");
    TfKadry().DoInit(com);
    grid.Field = QStringLiteral("TAB_N");
    ASSERT_TRUE(Locate("00007"));
    // Typed back as it was: nothing pending.
    TfKadry().DoBeforeEditCell(com);
    EXPECT_EQ(CurrentTabN(), QStringLiteral("00007"));
    cell = QStringLiteral("7");
    TfKadry().DoAfterEditCell(com);
    EXPECT_EQ(cell, QStringLiteral("00007"));
    EXPECT_FALSE(TfKadry().TabNChangePending);

    // A free number: padded, pending, then stored with the card and its rows.
    cell = QStringLiteral("12");
    TfKadry().DoAfterEditCell(com);
    EXPECT_EQ(cell, QStringLiteral("00012"));
    EXPECT_TRUE(TfKadry().TabNChangePending);
    EXPECT_TRUE(com.AfterEditCell != nullptr);  // put back after the check
    cards.Edit();
    F("TAB_N").SetAsString(cell);
    TfKadry().DoFieldChange(F("TAB_N"));
    EXPECT_FALSE(TfKadry().TabNChangePending);
    EXPECT_EQ(cards.State(), dsBrowse);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00012'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00007'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00012'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00008'")), 1);

    // A card with an assignment may not change its number: the cell gets the old one back.
    AddRow("NAZN", "00008");
    ASSERT_TRUE(Locate("00008"));
    TfKadry().DoBeforeEditCell(com);
    cell = QStringLiteral("20");
    prompts.Answer(1, QStringLiteral("штатной расстановке"));
    TfKadry().DoAfterEditCell(com);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(cell, QStringLiteral("00008"));
    EXPECT_FALSE(TfKadry().TabNChangePending);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NAZN WHERE TAB_N = '00008'")), 1);

    // A number another card holds is refused the same way.
    cell = QStringLiteral("12");
    prompts.Answer(1, QStringLiteral("00012"));
    TfKadry().DoAfterEditCell(com);
    EXPECT_EQ(cell, QStringLiteral("00008"));
}

INSTANTIATE_TEST_SUITE_P(Servers, KadryCardIndex, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
