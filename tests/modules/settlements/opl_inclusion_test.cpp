// One document brought into the journal on each server: the starting lines, the mode and the
// scripted answers, and the journal read back by plain SQL in the order of its lines, with
// the texts shown; a statement refused in the middle leaves the journal as it was.

#include "settlements_fixture.h"

#include "accounting/doc_types.h"
#include "modules/settlements/opl_doks.h"

using namespace settlements_test;

namespace {

TMDate Day(int y, int m, int d) { return TMDate(FromQDate(QDate(y, m, d)), false); }

// A demand of partner 105 for 1000 (or `sum`), dated 5 March 2024.
std::unique_ptr<TOplDok> Demand(double sum = 1000)
{
    auto d = std::make_unique<TOplDok>(false);
    d->Tip = 5;
    d->Id = 17;
    d->Cod1 = 105;
    d->NomD = QStringLiteral("С-17  ");
    d->TypeName = QStringLiteral("Счет");
    d->DataD = Day(2024, 3, 5);
    d->Sum = Currency::FromDouble(sum);
    d->MakeKey();
    return d;
}

const char* const kLines = "SELECT TIP_D, ID_D, NOM_D, DATA_D, SUM_D, NOMP_D, TIP_F, NOM_F, SUM_F FROM OPLATA ORDER BY ID";
const QString kIncluded = QStringLiteral("Документ-требование уже включен в журнал взаиморасчетов");

}  // namespace

class OplInclusion : public SettlementsTest {
protected:
    // A journal line of the demand (its date, amount and posting) beside an optional payment.
    void Line(const char* date, double sum, int nomp = 0, const char* payment = nullptr)
    {
        const QString day = (ServerKind() ? QStringLiteral("DATE '") : QStringLiteral("'")) + QLatin1String(date) + u'\'';
        Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, TIP_D, ID_D, NOM_D, DATA_D, SUM_D, SUM_D_V, NOMP_D, TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V) "
                            "VALUES (105, '+', 5, 17, 'С-17', %1, %2, 0, %3, %4)")
                 .arg(day, QString::number(sum, 'f', 2), nomp ? QString::number(nomp) : QStringLiteral("NULL"),
                      payment ? QStringLiteral("8, 40, '%1', %2, 0").arg(QString::fromUtf8(payment), QString::number(sum, 'f', 2))
                              : QStringLiteral("NULL, NULL, NULL, NULL, NULL")));
    }
};

TEST_P(OplInclusion, ADocumentWithoutAccompanyingDocuments)
{
    enum Start { Empty, Same, Larger, OtherDate, Smaller, SmallerOtherDate, PostedSmaller, BesideForeignPayment };
    struct Case {
        const char* what;
        Start start;
        double sum;
        int mode;
        std::vector<int> answers;
        bool result;
        QStringList lines;  // after
        QStringList texts;  // shown
    };
    const QString row = QStringLiteral("5|17|С-17|05.03.2024|%1.0000|NULL|NULL|NULL|NULL");
    const QString again = QStringLiteral("Документ-требование уже включен в журнал, но\n");
    const std::vector<Case> cases = {
        {"an empty journal gets one line", Empty, 1000, 1, {}, true, {row.arg(1000)}, {}},
        {"asked first in mode 3, and No writes nothing", Empty, 1000, 3, {mrNo}, false, {},
         {"Включить документ-требование в журнал взаиморасчетов?"}},
        {"asked first in mode 3, and Yes writes it", Empty, 1000, 3, {mrYes}, true, {row.arg(1000)},
         {"Включить документ-требование в журнал взаиморасчетов?"}},
        {"already included: told in mode 2", Same, 1000, 2, {mrOk}, false, {row.arg(1000)}, {kIncluded}},
        {"already included: nothing said in mode 1", Same, 1000, 1, {}, false, {row.arg(1000)}, {}},
        {"differences below half a kopeck are none", Same, 1000.004, 2, {mrOk}, false, {row.arg(1000)}, {kIncluded}},
        {"zero sums: told in mode 2, nothing written", Empty, 0, 2, {mrOk}, false, {},
         {"Документ-требование имеет нулевые суммы.\nТакой документ во взаиморасчетах не участвует"}},
        {"zero sums: nothing said in mode 1", Empty, 0, 1, {}, false, {}, {}},
        {"larger in the journal is never reduced", Larger, 1000, 1, {mrOk}, false, {row.arg(1200)},
         {kIncluded + ",\nно на большую общую сумму. Для уменьшения суммы в журнале\nследует исключить и повторно включить документ в журнал"}},
        {"requisites changed, Yes corrects them", OtherDate, 1000, 1, {mrYes}, true, {row.arg(1000)},
         {kIncluded + ",\nно некоторые его реквизиты, очевидно, были изменены.\nПривести реквизиты документа в журнале в соответствие?"}},
        {"requisites changed, No leaves them", OtherDate, 1000, 1, {mrNo}, false,
         {QStringLiteral("5|17|С-17|01.03.2024|1000.0000|NULL|NULL|NULL|NULL")},
         {kIncluded + ",\nно некоторые его реквизиты, очевидно, были изменены.\nПривести реквизиты документа в журнале в соответствие?"}},
        {"smaller: Yes adds a line on the rest", Smaller, 1000, 1, {mrYes}, true, {row.arg(600), row.arg(400)},
         {again + "на меньшую общую сумму.\nБудем подправлять журнал взаиморасчетов?"}},
        {"smaller: No writes nothing", Smaller, 1000, 1, {mrNo}, false, {row.arg(600)},
         {again + "на меньшую общую сумму.\nБудем подправлять журнал взаиморасчетов?"}},
        {"smaller with requisites changed: No leaves even the requisites", SmallerOtherDate, 1000, 1, {mrNo}, false,
         {QStringLiteral("5|17|С-17|01.03.2024|600.0000|NULL|NULL|NULL|NULL")},
         {again + "на меньшую общую сумму.\nБудем подправлять журнал взаиморасчетов?"}},
        {"smaller with requisites changed: Yes corrects them and adds the rest", SmallerOtherDate, 1000, 1, {mrYes}, true,
         {row.arg(600), row.arg(400)}, {again + "на меньшую общую сумму.\nБудем подправлять журнал взаиморасчетов?"}},
        {"posted lines stay; only the rest is added", PostedSmaller, 1000, 1, {mrYes}, true,
         {QStringLiteral("5|17|С-17|05.03.2024|600.0000|31|NULL|NULL|NULL"), row.arg(400)},
         {again + "на меньшую общую сумму.\nБудем подправлять журнал взаиморасчетов?"}},
        {"beside a payment it does not name: taken out and placed again", BesideForeignPayment, 1000, 1, {mrYes}, true,
         {QStringLiteral("NULL|NULL|NULL|NULL|NULL|NULL|8|П-40|600.0000"), row.arg(1000)},
         {again + "на меньшую общую сумму.\nБудем подправлять журнал взаиморасчетов?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        switch (c.start) {
        case Empty: break;
        case Same: Line("2024-03-05", 1000); break;
        case Larger: Line("2024-03-05", 1200); break;
        case OtherDate: Line("2024-03-01", 1000); break;
        case Smaller: Line("2024-03-05", 600); break;
        case SmallerOtherDate: Line("2024-03-01", 600); break;
        case PostedSmaller: Line("2024-03-05", 600, 31); break;
        case BesideForeignPayment: Line("2024-03-05", 600, 0, "П-40"); break;
        }
        ScriptedPrompts prompts;
        for (int a : c.answers) prompts.Answer(a);
        TOplDoks set(1, 1, 105);
        set.MainDok = Demand(c.sum);
        TReeInfo type;
        EXPECT_EQ(set.IncludeDocument(type, nullptr, c.mode, nullptr), c.result);
        EXPECT_EQ(Rows(QLatin1String(kLines)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        QStringList texts;
        for (const auto& s : prompts.shown()) texts << s.text;
        EXPECT_EQ(texts.join(QStringLiteral("\n--\n")).toStdString(), c.texts.join(QStringLiteral("\n--\n")).toStdString());
        for (const auto& s : prompts.shown()) EXPECT_EQ(s.caption, QStringLiteral("Счет с номером С-17"));
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// Mode -4 only looks: found or not, and nothing is written or said.
TEST_P(OplInclusion, LookingOnly)
{
    ScriptedPrompts prompts;
    TReeInfo type;
    {
        TOplDoks set(1, 1, 105);
        set.MainDok = Demand();
        EXPECT_FALSE(set.IncludeDocument(type, nullptr, -4, nullptr));
    }
    Line("2024-03-01", 600);
    TOplDoks set(1, 1, 105);
    set.MainDok = Demand();
    EXPECT_TRUE(set.IncludeDocument(type, nullptr, -4, nullptr));
    EXPECT_EQ(Rows(QLatin1String(kLines)), QStringList({QStringLiteral("5|17|С-17|01.03.2024|600.0000|NULL|NULL|NULL|NULL")}));
    EXPECT_TRUE(prompts.shown().empty());
}

// Removal asked for: Yes deletes the document's own line and clears its slot beside a
// payment; No leaves the journal.
TEST_P(OplInclusion, RemovalFromTheJournal)
{
    struct Case {
        int answer;
        bool result;
        QStringList lines;
    };
    const QStringList both = {QStringLiteral("5|17|С-17|05.03.2024|600.0000|NULL|NULL|NULL|NULL"),
                              QStringLiteral("5|17|С-17|05.03.2024|400.0000|NULL|8|П-40|400.0000")};
    const std::vector<Case> cases = {
        {mrYes, true, {QStringLiteral("NULL|NULL|NULL|NULL|NULL|NULL|8|П-40|400.0000")}},
        {mrNo, false, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        Line("2024-03-05", 600);
        Line("2024-03-05", 400, 0, "П-40");
        ScriptedPrompts prompts;
        prompts.Answer(c.answer);
        TOplDoks set(1, 1, 105);
        set.MainDok = Demand();
        TReeInfo type;
        EXPECT_EQ(set.IncludeDocument(type, nullptr, -2, nullptr), c.result);
        EXPECT_EQ(Rows(QLatin1String(kLines)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text.toStdString(), "Удалить документ-требование из журнала взаиморасчетов?");
    }
}

// A mass run asks nothing: its presets decide, and its counters and changed mark say what came.
TEST_P(OplInclusion, AMassRunTakesItsPresets)
{
    struct Case {
        const char* what;
        const char* date;
        double sum;
        bool fixBasis, fixRequisites;
        int alreadyDone;
        bool changed;
        QStringList lines;
    };
    const QString row = QStringLiteral("5|17|С-17|%1|%2.0000|NULL|NULL|NULL|NULL");
    const std::vector<Case> cases = {
        {"smaller, the journal is not to change", "2024-03-05", 600, false, true, 1, false, {row.arg("05.03.2024").arg(600)}},
        {"smaller, the journal changes", "2024-03-05", 600, true, false, 0, true,
         {row.arg("05.03.2024").arg(600), row.arg("05.03.2024").arg(400)}},
        {"requisites changed, left", "2024-03-01", 1000, true, false, 1, false, {row.arg("01.03.2024").arg(1000)}},
        {"requisites changed, corrected", "2024-03-01", 1000, false, true, 0, true, {row.arg("05.03.2024").arg(1000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        Line(c.date, c.sum);
        ScriptedPrompts prompts;
        TMasOplatOpts mass;
        mass.FixBasis = c.fixBasis;
        mass.FixRequisites = c.fixRequisites;
        TOplDoks set(1, 1, 105);
        set.MainDok = Demand();
        TReeInfo type;
        EXPECT_EQ(set.IncludeDocument(type, nullptr, 1, &mass), c.changed);
        EXPECT_EQ(Rows(QLatin1String(kLines)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        EXPECT_EQ(mass.AlreadyDone, c.alreadyDone);
        EXPECT_EQ(mass.OplataChanged, c.changed);
        EXPECT_TRUE(prompts.shown().empty());
    }
}

// The line beside a foreign payment is cleared first, then the new line is refused: the
// cleared line comes back, the error is shown once and the run answers false.
TEST_P(OplInclusion, AStatementRefusedInTheMiddleLeavesTheJournalAsItWas)
{
    Line("2024-03-05", 600, 0, "П-40");
    Exec(QStringLiteral("CREATE UNIQUE INDEX OPLATA_ONE_PARTNER ON OPLATA (COD1, CONTROL)"));
    const QStringList before = Rows(QLatin1String(kLines));
    ScriptedPrompts prompts;
    prompts.Answer(mrYes).Answer(mrOk);
    TOplDoks set(1, 1, 105);
    set.MainDok = Demand();
    TReeInfo type;
    EXPECT_FALSE(set.IncludeDocument(type, nullptr, 1, nullptr));
    EXPECT_EQ(Rows(QLatin1String(kLines)), before);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].kind, TMsgKind::Error);
    EXPECT_FALSE(set.Changed);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplInclusion, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
