/*
 * Deletes a personnel card through the opened KADRY table and checks what goes with it. The first
 * test runs a table of cases over one database: it empties the tables, adds two cards and their
 * rows, takes the counts as one string, deletes card 00007 and compares the outcome text and the
 * counts with the expected ones. A refusal must leave the counts as they were. The second test
 * covers a card with a blank number and a subordinate table missing from the dictionary. The rows
 * go in by direct SQL, so the cards are reopened before each deletion.
 */
#include "personnel_fixture.h"

#include <QDate>

#include <functional>
#include <vector>

namespace {

class PersonnelCardDelete : public PersonnelTest {};

struct TDeleteCase {
    const char* name;
    std::function<void(PersonnelCardDelete&)> rows;  // besides the card 00007 and its photo P7
    // The value "error" is a marker, not a message: the loop then accepts whatever non-empty text
    // comes back.
    QString outcome;                                 // "" deleted, else the refusal
    bool rowsGone;                                   // LIC_CH, TABRAB and NAZN of 00007 deleted
};

// The card index's rows and the subordinate rows of 00007 and of another card, as counts.
QString State(PersonnelCardDelete& t)
{
    // The order matters to the expected string in the test: in "0 0 0 0 0 0 1" the last figure is
    // the LIC_CH row of card 00008, which must survive.
    QStringList parts;
    for (const char* sql : {"SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00007'",
                            "SELECT COUNT(*) FROM KADRY_G WHERE KOD = 'P7'",
                            "SELECT COUNT(*) FROM LIC_CH WHERE TAB_N = '00007'",
                            "SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00007'",
                            "SELECT COUNT(*) FROM NAZN WHERE TAB_N = '00007'",
                            "SELECT COUNT(*) FROM CH_70_S WHERE TAB_N = '00007'",
                            "SELECT COUNT(*) FROM LIC_CH WHERE TAB_N = '00008'"})
        try {
            parts << t.Scalar(QString::fromLatin1(sql));
        } catch (const std::exception&) {
            parts << QStringLiteral("-");  // the table was dropped by the case
        }
    return parts.join(u' ');
}

}  // namespace

TEST_P(PersonnelCardDelete, ACardGoesWithItsDependentRowsAndPhotoOrIsRefusedByTheFirstBan)
{
    const QDate today = QDate::currentDate();
    const QString payroll = QString::fromUtf16(u"В расчетных ведомостях существуют записи\r\nc табельным номером "
                                               u"00007. Удаление запрещено");
    const QString assignment =
        QString::fromUtf16(u"В штатной расстановке имеется действующее назначение\r\nc табельным номером 00007. "
                           u"Удаление строки запрещено");
    const std::vector<TDeleteCase> cases = {
        {"no dependent rows but the photograph", nullptr, {}, true},
        {"past assignments only: they go with the card", [&](PersonnelCardDelete& t) {
             // Yesterday is the nearest date that counts as past; the case below with today's date
             // refuses, so the two pin the boundary.
             t.AddRow("NAZN", "00007", today.addDays(-1));
             t.AddRow("NAZN", "00007", today.addYears(-2));
         }, {}, true},
        {"a payroll row refuses", [](PersonnelCardDelete& t) { t.AddRow("CH_70_S", "00007"); }, payroll, false},
        {"a current assignment without a leaving date refuses", [&](PersonnelCardDelete& t) {
             t.AddRow("NAZN", "00007", today.addYears(-1));
             t.AddRow("NAZN", "00007");
         }, assignment, false},
        {"an assignment ending today still refuses", [&](PersonnelCardDelete& t) { t.AddRow("NAZN", "00007", today); },
         assignment, false},
        {"the payroll ban is asked first, before any table is cleaned", [](PersonnelCardDelete& t) {
             // Both bans hold here, since an assignment without a date refuses by itself; the
             // payroll text shows which is asked first.
             t.AddRow("NAZN", "00007");
             t.AddRow("CH_70_S", "00007");
         }, payroll, false},
        {"a failing cleaning leaves the card and every row", [](PersonnelCardDelete& t) {
             // The counts read "1 - 1 1 0 0 1" before and after, so rows cleaned ahead of the
             // failure must be back.
             t.Exec(QStringLiteral("DROP TABLE KADRY_G"));
         }, QStringLiteral("error"), false},
    };
    for (const TDeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and a refused case leaves its rows behind; a leftover
        // payroll row would refuse the next case too.
        for (const TKadrRelations& row : DefaultKadrRelations)
            Exec(QStringLiteral("DELETE FROM ") + QString::fromUtf16(row.TableAlias));
        Exec(QStringLiteral("DELETE FROM KADRY"));
        try {
            Exec(QStringLiteral("DELETE FROM KADRY_G"));
        } catch (const std::exception&) {
            // The deletion above fails when an earlier case dropped the table, so it is made anew
            // with the fixture's field sizes.
            Exec(QStringLiteral("CREATE TABLE KADRY_G (KOD VARCHAR(10), NAME VARCHAR(20))"));
        }
        AddCard("00007", "Петров И.И.", "P7");
        AddCard("00008", "Сидоров С.С.");
        AddRow("LIC_CH", "00007");
        AddRow("TABRAB", "00007");
        AddRow("LIC_CH", "00008");
        if (c.rows) c.rows(*this);
        const QString before = State(*this);
        OpenCards();
        ASSERT_TRUE(Locate("00007"));
        // The table layer shows the failure of the card's transaction.
        if (c.outcome == u"error") prompts.Answer(1, QStringLiteral("KADRY_G"));
        const size_t shown = prompts.shown().size();
        const QString outcome = Outcome([&] { cards.Delete(); });
        if (c.outcome == u"error") {
            EXPECT_FALSE(outcome.isEmpty());
            EXPECT_TRUE(prompts.AllAnswered());
            EXPECT_EQ(State(*this), before);
            continue;
        }
        EXPECT_EQ(outcome, c.outcome);
        // A ban is the error the deletion raises; nothing more is shown on the way.
        EXPECT_EQ(prompts.shown().size(), shown);
        if (c.rowsGone)
            EXPECT_EQ(State(*this), QStringLiteral("0 0 0 0 0 0 1"));
        else
            EXPECT_EQ(State(*this), before);
    }
}

TEST_P(PersonnelCardDelete, ABlankNumberGoesUntestedAndAnUnknownTableIsShownAndAbortsSilently)
{
    AddCard("   ", "Без номера");
    AddRow("CH_70_S", "   ");
    OpenCards();
    // Locate compares trimmed text, so the number of three blanks is found by an empty string.
    ASSERT_TRUE(Locate(QString()));
    // Passes although a payroll row has the same blank number: the ban is not asked, and that row
    // stays.
    EXPECT_EQ(Outcome([&] { cards.Delete(); }), QString());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CH_70_S")), 1);

    // A subordinate table that the dictionary does not describe: shown, and nothing goes.
    AddCard("00009", "Иванов И.И.");
    AddRow("LIC_CH", "00009");
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("ESN_BASE")));
    OpenCards();
    ASSERT_TRUE(Locate("00009"));
    prompts.Answer(1, QStringLiteral("ESN_BASE"));
    // Outcome catches EAbort ahead of the other exceptions, so "abort" means that no refusal text
    // was raised.
    EXPECT_EQ(Outcome([&] { cards.Delete(); }), QStringLiteral("abort"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00009'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LIC_CH WHERE TAB_N = '00009'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, PersonnelCardDelete, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
