// One document brought into the journal on each server: the starting lines, the mode and the
// scripted answers, and the journal read back by plain SQL in the order of its lines, with
// the texts shown; a statement refused in the middle leaves the journal as it was.

#include "blanks_fixture.h"

#include "accounting/doc_types.h"
#include "accounting/gx_entry_services.h"
#include "modules/settlements/opl_doks.h"


using namespace settlements_test;

namespace {

// A date from its parts in the type that the model's documents hold.
TMDate Day(int y, int m, int d) { return TMDate(FromQDate(QDate(y, m, d)), false); }

// A demand of partner 105 for 1000 (or `sum`), dated 5 March 2024.
std::unique_ptr<TOplDok> Demand(double sum = 1000)
{
    // The document is filled by hand instead of being read from places, so these tests depend on
    // the journal alone.
    auto d = std::make_unique<TOplDok>(false);
    d->Tip = 5;
    d->Id = 17;
    d->Cod1 = 105;
    // The trailing spaces are deliberate: the expected journal lines and captions show "С-17", so
    // the number has to be trimmed on its way there.
    d->NomD = QStringLiteral("С-17  ");
    d->TypeName = QStringLiteral("Счет");
    d->DataD = Day(2024, 3, 5);
    d->Sum = Currency::FromDouble(sum);
    // Called after the type and identifier are set, because the key is made of them: "5;17".
    d->MakeKey();
    return d;
}

// Sorted by ID, so a line added during the run comes after those that were there. The posting and
// the payment beside the demand are read too, to show that they survive.
const char* const kLines = "SELECT TIP_D, ID_D, NOM_D, DATA_D, SUM_D, NOMP_D, TIP_F, NOM_F, SUM_F FROM OPLATA ORDER BY ID";
const QString kIncluded = QStringLiteral("Документ-требование уже включен в журнал взаиморасчетов");

}  // namespace

// Each test writes the journal's starting lines by plain SQL and reads them back the same way, so
// the code under test takes no part in preparing or checking them.
class OplInclusion : public SettlementsTest {
protected:
    // A journal line of the demand (its date, amount and posting) beside an optional payment.
    void Line(const char* date, double sum, int nomp = 0, const char* payment = nullptr)
    {
        // One server needs the DATE keyword before a date literal, the other takes the quoted text
        // as it is; ServerKind() chooses between them.
        const QString day = (ServerKind() ? QStringLiteral("DATE '") : QStringLiteral("'")) + QLatin1String(date) + u'\'';
        // The payment, when given, has type 8, identifier 40 and the same amount as the demand's
        // part of the line. Without it all five of its columns are NULL. A posting number of 0 is
        // stored as NULL, meaning not posted.
        Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, TIP_D, ID_D, NOM_D, DATA_D, SUM_D, SUM_D_V, NOMP_D, TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V) "
                            "VALUES (105, '+', 5, 17, 'С-17', %1, %2, 0, %3, %4)")
                 .arg(day, QString::number(sum, 'f', 2), nomp ? QString::number(nomp) : QStringLiteral("NULL"),
                      payment ? QStringLiteral("8, 40, '%1', %2, 0").arg(QString::fromUtf8(payment), QString::number(sum, 'f', 2))
                              : QStringLiteral("NULL, NULL, NULL, NULL, NULL")));
    }
};

TEST_P(OplInclusion, ADocumentWithoutAccompanyingDocuments)
{
    // What the journal holds before the call. Smaller and Larger compare the amount in the journal
    // with the document's 1000: 600 and 1200. OtherDate means 1 March in place of 5 March.
    enum Start { Empty, Same, Larger, OtherDate, Smaller, SmallerOtherDate, PostedSmaller, BesideForeignPayment };
    struct Case {
        const char* what;
        Start start;
        double sum;
        // The modes differ in what is said: 1 stays silent when there is nothing to do, 2 tells
        // the operator so, and 3 asks before the document is included at all.
        int mode;
        // Button answers in the order in which the prompts must come; the check at the end of the
        // case requires that each was used.
        std::vector<int> answers;
        bool result;
        QStringList lines;  // after
        QStringList texts;  // shown
    };
    // Columns as kLines selects them, joined by a vertical bar. The placeholder takes whole
    // roubles, so arg(400) reads as 400.0000.
    const QString row = QStringLiteral("5|17|С-17|05.03.2024|%1.0000|NULL|NULL|NULL|NULL");
    const QString again = QStringLiteral("Документ-требование уже включен в журнал, но\n");
    // With 600 in the journal and 1000 in the document, Yes adds a line on 400 and leaves the 600
    // line, even a posted one. Beside a payment the document does not name, the 600 is cleared
    // from the payment's line instead and a new line takes the full 1000. A difference of 0.004 is
    // under half a kopeck and counts as equal.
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
        // New prompts for each case, so the texts read below are those of this case alone.
        ScriptedPrompts prompts;
        for (int a : c.answers) prompts.Answer(a);
        TOplDoks set(1, 1, 105);
        set.MainDok = Demand(c.sum);
        // The type is left empty, so the offer to choose free documents, which VOZM_GUR switches
        // on, does not come up here.
        TReeInfo type;
        EXPECT_EQ(set.IncludeDocument(type, nullptr, c.mode, nullptr), c.result);
        // Joined into one std::string so that a failed check prints readable lines.
        EXPECT_EQ(Rows(QLatin1String(kLines)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        QStringList texts;
        for (const auto& s : prompts.shown()) texts << s.text;
        // The messages contain line breaks themselves, so a separator line between them keeps two
        // short messages from passing for one long one.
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
        // On an empty journal the answer is false.
        TOplDoks set(1, 1, 105);
        set.MainDok = Demand();
        EXPECT_FALSE(set.IncludeDocument(type, nullptr, -4, nullptr));
    }
    // This line differs from the document both in date and in amount. It must be found all the
    // same, and neither difference may be corrected or asked about.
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
    // The answer to the single question, the result of the call and the journal afterwards.
    struct Case {
        int answer;
        bool result;
        QStringList lines;
    };
    const QStringList both = {QStringLiteral("5|17|С-17|05.03.2024|600.0000|NULL|NULL|NULL|NULL"),
                              QStringLiteral("5|17|С-17|05.03.2024|400.0000|NULL|8|П-40|400.0000")};
    // On Yes the 600 line holds nothing but the demand and is deleted, while the 400 line also
    // carries payment П-40: there the demand's columns become NULL and the payment stays with its
    // amount.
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
        // ASSERT, because the next line reads the first prompt.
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
        // FixBasis allows the lines to change when the journal has too little, and FixRequisites
        // allows the stored requisites to be brought in line. Each case switches on one of them,
        // so the wrong one being consulted would show.
        bool fixBasis, fixRequisites;
        // Goes up by one when the document is in the journal and the presets leave its lines as
        // they are.
        int alreadyDone;
        bool changed;
        QStringList lines;
    };
    // Two placeholders filled by two calls in a row: the first arg takes the date, the second the
    // amount.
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
        // The same mode 1 asks the operator in a single run; with the options passed it must ask
        // nothing, and the result is true just when the journal changed.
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
    // The index lets each pair of partner and CONTROL occur once. Clearing the demand's columns is
    // an update of the one line with 105 and '+', so it passes; the new line brings the same pair
    // again and is refused, which puts the failure after the first write.
    Exec(QStringLiteral("CREATE UNIQUE INDEX OPLATA_ONE_PARTNER ON OPLATA (COD1, CONTROL)"));
    const QStringList before = Rows(QLatin1String(kLines));
    ScriptedPrompts prompts;
    // Two answers: Yes to changing the journal, then OK to the error message.
    prompts.Answer(mrYes).Answer(mrOk);
    TOplDoks set(1, 1, 105);
    set.MainDok = Demand();
    TReeInfo type;
    EXPECT_FALSE(set.IncludeDocument(type, nullptr, 1, nullptr));
    // The first write must have been undone too, so the demand is again beside П-40.
    EXPECT_EQ(Rows(QLatin1String(kLines)), before);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].kind, TMsgKind::Error);
    // With the journal back as it was, the set must not report it as changed.
    EXPECT_FALSE(set.Changed);
}



namespace {

// A payment of partner 105 that a demand names.
std::unique_ptr<TOplDok> Payment(int id, const char* number, double sum)
{
    // Built like the demand, with type 8, so payment 40 has the key "8;40". The date is a day
    // later than the demand's.
    auto d = std::make_unique<TOplDok>(false);
    d->Tip = 8;
    d->Id = id;
    d->Cod1 = 105;
    d->NomD = QString::fromUtf8(number);
    d->TypeName = QStringLiteral("Платежное поручение");
    d->DataD = Day(2024, 3, 6);
    d->Sum = Currency::FromDouble(sum);
    d->MakeKey();
    return d;
}

// Wider than kLines in what it shows beside the demand: the payment's own posting number, and the
// osOT slot that a basis or a kind-4 document occupies.
const char* const kSlots =
    "SELECT TIP_D, NOM_D, SUM_D, NOMP_D, TIP_F, NOM_F, SUM_F, NOMP_F, TIP_OT, NOM_OT, SUM_OT FROM OPLATA ORDER BY ID";

}  // namespace

// A demand of 1000 that names its payments: their free lines filled, its own free lines given
// to them (whole, split, by basis, by amount), new lines for what they still lack, a line
// beside a payment it does not name cleared, and a kind-4 document taking both slots.
TEST_P(OplInclusion, ADocumentWithAccompanyingDocuments)
{
    // Column names and values are kept as two parallel lists so that a case can lengthen both;
    // they must stay in the same order.
    const char* own = "TIP_D, ID_D, NOM_D, DATA_D, SUM_D, SUM_D_V";
    const char* ownValues = "5, 17, 'С-17', '2024-03-05', ";
    // A payment named by the demand. The osn members name the payment's own basis, by which a line
    // already tied with that basis is preferred; with the defaults there is none.
    struct Linked {
        int id;
        const char* number;
        double sum;
        int osnType = 0, osnId = 0;
        const char* osnNum = "";
    };
    struct Case {
        const char* what;
        int kind;
        // The lines of the journal before the call, each a list of columns and the matching list
        // of values; COD1 and CONTROL are added when the line is inserted.
        std::vector<std::pair<QString, QString>> start;  // columns, values
        std::vector<Linked> linked;
        int mode;
        std::vector<int> answers;
        bool result;
        QStringList lines;
        QStringList texts;
    };
    // The optional parts are appended as they stand, so each must begin with a comma. The amount
    // in currency is 0, as the demand is in roubles.
    const auto ownLine = [&](const char* sum, const char* more = "", const char* moreValues = "") {
        return std::pair<QString, QString>(QString::fromUtf8(own) + QString::fromUtf8(more),
                                           QString::fromUtf8(ownValues) + QString::fromUtf8(sum) + QStringLiteral(", 0") + QString::fromUtf8(moreValues));
    };
    // A free line of a payment: no demand beside it. The identifier fills the first placeholder,
    // and the three texts then fill the remaining ones in order.
    const auto paymentLine = [](const char* number, int id, const char* sum, const char* nomp = "NULL") {
        return std::pair<QString, QString>(QStringLiteral("TIP_F, ID_F, NOM_F, DATA_F, SUM_F, SUM_F_V, NOMP_F"),
                                           QStringLiteral("8, %1, '%2', '2024-03-06', %3, 0, %4").arg(id).arg(QString::fromUtf8(number), QString::fromUtf8(sum), QString::fromUtf8(nomp)));
    };
    const QString again = QStringLiteral("Документ-требование уже включен в журнал, но\n");
    const QString fix = QStringLiteral(".\nБудем подправлять журнал взаиморасчетов?");
    const QString alone = QStringLiteral("5|С-17|%1.0000|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL");
    // The placeholder stands here twice and one arg call fills both, so the demand and the payment
    // always show the same amount.
    const QString with40 = QStringLiteral("5|С-17|%1.0000|NULL|8|П-40|%1.0000|NULL|NULL|NULL|NULL");
    // The demand is 1000 throughout. A free payment line of 1500 gives 1000 to the demand, and the
    // remaining 500 become a line that keeps posting 31. An own line of 1000 against a payment of
    // 400 shrinks to 600, and a line on 400 holds both. Of two own lines of 500 the one with basis
    // Н-6 is taken because the payment names that basis; of 700 and 300 a payment of 700 takes the
    // first.
    const std::vector<Case> cases = {
        {"an empty journal: a line with the payment, one on the rest", 1, {}, {{40, "П-40", 600}}, 1, {}, true,
         {with40.arg(600), alone.arg(400)}, {}},
        {"the payment's free line taken whole", 1, {paymentLine("П-40", 40, "600")}, {{40, "П-40", 600}}, 1, {}, true,
         {with40.arg(600), alone.arg(400)}, {}},
        {"the payment's free line taken in part: the rest keeps its posting", 1, {paymentLine("П-40", 40, "1500", "31")},
         {{40, "П-40", 1500}}, 1, {}, true,
         {QStringLiteral("5|С-17|1000.0000|NULL|8|П-40|1000.0000|31|NULL|NULL|NULL"),
          QStringLiteral("NULL|NULL|NULL|NULL|8|П-40|500.0000|31|NULL|NULL|NULL")},
         {}},
        {"its own line gets the payment", 1, {ownLine("1000")}, {{40, "П-40", 1000}}, 1, {mrYes}, true, {with40.arg(1000)},
         {again + "без документов-оснований" + fix}},
        {"No leaves its own line as it is", 1, {ownLine("1000")}, {{40, "П-40", 1000}}, 1, {mrNo}, false, {alone.arg(1000)},
         {again + "без документов-оснований" + fix}},
        {"its own line larger than the payment is split", 1, {ownLine("1000")}, {{40, "П-40", 400}}, 1, {mrYes}, true,
         {alone.arg(600), with40.arg(400)}, {again + "без документов-оснований" + fix}},
        {"the line of the payment's basis is taken", 1,
         {ownLine("500", ", TIP_OT, ID_OT, NOM_OT, SUM_OT, SUM_OT_V", ", 13, 5, 'Н-5', 500, 0"),
          ownLine("500", ", TIP_OT, ID_OT, NOM_OT, SUM_OT, SUM_OT_V", ", 13, 6, 'Н-6', 500, 0")},
         {{40, "П-40", 500, 13, 6, "Н-6"}}, 1, {mrYes}, true,
         {QStringLiteral("5|С-17|500.0000|NULL|NULL|NULL|NULL|NULL|13|Н-5|500.0000"),
          QStringLiteral("5|С-17|500.0000|NULL|8|П-40|500.0000|NULL|13|Н-6|500.0000")},
         {again + "без документов-оснований" + fix}},
        {"the line of the payment's amount is taken", 1, {ownLine("700"), ownLine("300")}, {{40, "П-40", 700}}, 1, {mrYes}, true,
         {with40.arg(700), alone.arg(300)}, {again + "без документов-оснований" + fix}},
        {"beside a payment it does not name: cleared, and a line with its own", 1,
         {std::pair<QString, QString>(QString::fromUtf8(own) + ", TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V",
                                      QString::fromUtf8(ownValues) + "1000, 0, 8, 99, 'П-99', 1000, 0")},
         {{40, "П-40", 1000}}, 1, {mrYes}, true,
         {QStringLiteral("NULL|NULL|NULL|NULL|8|П-99|1000.0000|NULL|NULL|NULL|NULL"), with40.arg(1000)},
         {again + "без документов-оснований" + fix}},
        {"tied with all its payments: nothing to do", 1,
         {std::pair<QString, QString>(QString::fromUtf8(own) + ", TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V",
                                      QString::fromUtf8(ownValues) + "1000, 0, 8, 40, 'П-40', 1000, 0")},
         {{40, "П-40", 1000}}, 2, {mrOk}, false, {with40.arg(1000)}, {kIncluded}},
        {"not with all its payments: the second takes its own line", 1,
         {std::pair<QString, QString>(QString::fromUtf8(own) + ", TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V",
                                      QString::fromUtf8(ownValues) + "600, 0, 8, 40, 'П-40', 600, 0"),
          ownLine("400")},
         {{40, "П-40", 600}, {41, "П-41", 400}}, 1, {mrYes}, true,
         {with40.arg(600), QStringLiteral("5|С-17|400.0000|NULL|8|П-41|400.0000|NULL|NULL|NULL|NULL")},
         {again + "не со всеми основаниями" + fix}},
        {"tied in part with its payment and with another: the other cleared, the payment's rest added", 1,
         {std::pair<QString, QString>(QString::fromUtf8(own) + ", TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V",
                                      QString::fromUtf8(ownValues) + "600, 0, 8, 40, 'П-40', 600, 0"),
          std::pair<QString, QString>(QString::fromUtf8(own) + ", TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V",
                                      QString::fromUtf8(ownValues) + "400, 0, 8, 99, 'П-99', 400, 0")},
         {{40, "П-40", 1000}}, 1, {mrYes}, true,
         {with40.arg(600), QStringLiteral("NULL|NULL|NULL|NULL|8|П-99|400.0000|NULL|NULL|NULL|NULL"), with40.arg(400)},
         {again + "с другими основаниями" + fix}},
        {"a posted own line gets its payment when no free line of it is there", 1, {ownLine("1000", ", NOMP_D", ", 31")},
         {{40, "П-40", 1000}}, 1, {mrYes}, true, {QStringLiteral("5|С-17|1000.0000|31|8|П-40|1000.0000|NULL|NULL|NULL|NULL")},
         {again + "без документов-оснований" + fix}},
        {"a posted own line beside a free line of its payment: told to tie them", 1,
         {ownLine("1000", ", NOMP_D", ", 31"), paymentLine("П-40", 40, "1000")}, {{40, "П-40", 1000}}, 1, {mrOk}, false,
         {QStringLiteral("5|С-17|1000.0000|31|NULL|NULL|NULL|NULL|NULL|NULL|NULL"),
          QStringLiteral("NULL|NULL|NULL|NULL|8|П-40|1000.0000|NULL|NULL|NULL|NULL")},
         {again + "не увязан со своимим основаниями,\nпричем имеющиеся строки проведены в ЖХО.\nИспользуйте процедуру увязки документов"}},
        {"a demand and shipment in one takes both slots of the payment's line", 4, {paymentLine("П-40", 40, "1000")},
         {{40, "П-40", 1000}}, 1, {}, true, {QStringLiteral("5|С-17|1000.0000|NULL|8|П-40|1000.0000|NULL|5|С-17|1000.0000")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        // The values are copied before the replacement, which works in place. Among them just the
        // dates begin with a quote and 2024, so nothing else gets the DATE keyword.
        for (const auto& [columns, values] : c.start)
            Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, %1) VALUES (105, '+', %2)")
                     .arg(columns, QString(values).replace(QStringLiteral("'2024"), ServerKind() ? QStringLiteral("DATE '2024") : QStringLiteral("'2024"))));
        ScriptedPrompts prompts;
        for (int a : c.answers) prompts.Answer(a);
        TOplDoks set(c.kind, 1, 105);
        set.MainDok = Demand();
        // Kind 2 and the list below are set by hand, giving the set its payments without a call of
        // AddDocument.
        set.LinkedKind = 2;
        set.LinkedDoks = std::make_unique<TOplList<TOplDok>>();
        for (const Linked& l : c.linked) {
            auto p = Payment(l.id, l.number, l.sum);
            p->OsnType = l.osnType;
            p->OsnId = l.osnId;
            p->OsnNum = QString::fromUtf8(l.osnNum);
            // The key is copied out before the pointer is moved: arguments are evaluated in no
            // fixed order, so p could already be empty when its key is read in the same call.
            const QString key = p->Key;
            set.LinkedDoks->Add(key, std::move(p));
        }
        TReeInfo type;
        EXPECT_EQ(set.IncludeDocument(type, nullptr, c.mode, nullptr), c.result);
        // Compares the whole journal and not just the demand's lines, so a payment's line lost or
        // changed on the way is caught too.
        EXPECT_EQ(Rows(QLatin1String(kSlots)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        EXPECT_EQ(prompts.Texts().join(QStringLiteral("\n--\n")).toStdString(), c.texts.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// The payment's free line is filled, then the rest of it is refused as a new line: the filled
// line comes back as it was, the error is shown once and the run answers false.
TEST_P(OplInclusion, ARefusedRestOfAFilledLineLeavesTheJournalAsItWas)
{
    // One free line of the payment, 1500 and already posted under 31.
    Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, TIP_F, ID_F, NOM_F, SUM_F, SUM_F_V, NOMP_F) "
                        "VALUES (105, '+', 8, 40, 'П-40', 1500, 0, 31)"));
    // As the demand takes 1000 of the line's 1500, the filled line is an update and keeps its
    // partner and CONTROL. The remaining 500 need a second line with the same pair, and this index
    // refuses it.
    Exec(QStringLiteral("CREATE UNIQUE INDEX OPLATA_ONE_PARTNER ON OPLATA (COD1, CONTROL)"));
    const QStringList before = Rows(QLatin1String(kSlots));
    ScriptedPrompts prompts;
    // One answer, for the error: the demand is new to the journal, so mode 1 has nothing to ask
    // beforehand.
    prompts.Answer(mrOk);
    TOplDoks set(1, 1, 105);
    set.MainDok = Demand();
    set.LinkedKind = 2;
    set.LinkedDoks = std::make_unique<TOplList<TOplDok>>();
    auto payment = Payment(40, "П-40", 1500);
    const QString key = payment->Key;
    set.LinkedDoks->Add(key, std::move(payment));
    TReeInfo type;
    EXPECT_FALSE(set.IncludeDocument(type, nullptr, 1, nullptr));
    // Amount 1500, posting 31 and an empty demand slot must all be back.
    EXPECT_EQ(Rows(QLatin1String(kSlots)), before);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
    EXPECT_FALSE(set.Changed);
}

// Removal with the postings of the document: a stand-in remover deletes them one by one; a
// refusal leaves the lines, with the marks of the postings that went before it cleared.
TEST_P(OplInclusion, RemovalWithItsPostingsDeleted)
{
    struct Case {
        const char* what;
        // The number of the posting that the remover turns down, so 31 fails at the first posting
        // and 32 at the second.
        int refuseAt;  // 0: none
        bool result;
        QStringList removed;
        QStringList lines;
    };
    // The lines go only when every posting went. Refused at 32, posting 31 is gone from the ledger
    // and its number is taken off the 600 line, while the 400 line keeps 32: the journal then
    // names no posting that no longer exists.
    const std::vector<Case> cases = {
        {"both postings go, and the lines", 0, true, {"31", "32"}, {}},
        {"the first refused: nothing changes", 31, false, {"31"},
         {QStringLiteral("5|17|С-17|05.03.2024|600.0000|31|NULL|NULL|NULL"), QStringLiteral("5|17|С-17|05.03.2024|400.0000|32|NULL|NULL|NULL")}},
        {"the second refused: the first one's mark is cleared", 32, false, {"31", "32"},
         {QStringLiteral("5|17|С-17|05.03.2024|600.0000|NULL|NULL|NULL|NULL"), QStringLiteral("5|17|С-17|05.03.2024|400.0000|32|NULL|NULL|NULL")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        Line("2024-03-05", 600, 31);
        Line("2024-03-05", 400, 32);
        ScriptedPrompts prompts;
        prompts.Answer(mrYes);
        // The operator is told which postings went only if there were any: refused at 31, there is
        // nothing to list and no second message comes.
        if (c.refuseAt == 32) prompts.Answer(mrOk, QStringLiteral("Удалены проводки: 31"));
        TOplDoks set(1, 1, 105);
        set.MainDok = Demand();
        QStringList removed;
        // IncludeDocument hands each posting to this function, so no real entries are needed. It
        // must be set before the call, and the list it writes to outlives the call.
        set.PostingRemover = [&](TDelProv& prov, TWaitBox*) {
            removed << QString::number(prov.Nom);
            return prov.Nom == c.refuseAt ? 2 : 0;
        };
        TReeInfo type;
        EXPECT_EQ(set.IncludeDocument(type, nullptr, -2, nullptr), c.result);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(Rows(QLatin1String(kLines)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        EXPECT_TRUE(prompts.AllAnswered());
        // One question covers both postings, so its text is in the plural. The remover itself asks
        // nothing.
        QStringList texts = {QStringLiteral("В журнале взаиморасчетов указаны номера проводок.\nПри исключении документа проводки будут удалены.\n"
                                            "Удалить документ-требование из журнала взаиморасчетов?")};
        if (c.refuseAt == 32) texts << QStringLiteral("Удалены проводки: 31");
        EXPECT_EQ(prompts.Texts(), texts);
    }
}

// Runs the inclusion tests on both servers; the undoing after a refused statement has to hold on
// each of them.
INSTANTIATE_TEST_SUITE_P(Drivers, OplInclusion, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);

// A demand whose type offers the free documents of the journal: the journal holds a free
// payment line and, where the case says, the demand's own lines. The stand-in window opens
// the shipped query of free payments and takes the rows it is told, or gives the rows it is
// handed as the operator's choice.
class OplInclusionFree : public BlanksTest {
protected:
    void SetUp() override
    {
        BlanksTest::SetUp();
        // A fatal failure in the base leaves only its own SetUp, so the journal is not touched
        // before asking about it.
        if (HasFatalFailure()) return;
        // The choice offers what is free in the journal, so a line left from the base fixture
        // would shift the row numbers in marked.
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        // Type 8 is entered as kind 2, the payments, so that the free line of a payment can be
        // recognised by the kind of its type.
        Exec(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, WHERE_OPL) VALUES (8, 'Платежное поручение', 2)"));
        // Replaces the window in which the operator would choose and keeps the previous one for
        // TearDown. The function holds this, so it reads the members as they are at the time of
        // the call and a test may change them between runs.
        previousWindow_ = SetBlanksWindow([this](TOplDoks& set, TQueryInfo& query, std::vector<QVariantMap>& chosen) {
            ++opened;
            // Rows handed over by the test are returned as they are and the query is not opened.
            if (!handed.empty()) {
                chosen = handed;
                return int(mrOk);
            }
            TQuery q;
            q.DatabaseName = QStringLiteral("TRAMIN");
            // The order matters: the statement is prepared first, then its parameters are filled
            // from the set, and only then is it opened.
            TQueryMan::PrepareQuery(&q, query);
            set.SetBlanksParams(q);
            q.Open();
            int row = 0;
            for (q.First(); !q.Eof(); q.Next(), ++row) {
                // The numbers in marked count rows from 0. A row that is passed over still goes
                // through the loop's step, so both the query and the count move on.
                if (!marked.contains(row)) continue;
                QVariantMap values;
                // Names are put in upper case so that a row reads the same whatever case the
                // server reports, and matches the keys of the rows a test hands over.
                for (int i = 0; i < q.Fields().Count(); ++i) values.insert(q.Fields()[i].FieldName().toUpper(), q.Fields()[i].Value());
                chosen.push_back(values);
            }
            // The chosen rows are filled even when the answer is mrCancel, so a cancel is tested
            // with rows present and they must not be used.
            return answer;
        });
    }
    void TearDown() override
    {
        // The previous window goes back before the fixture is taken down, since the replacement
        // refers to this object.
        SetBlanksWindow(std::move(previousWindow_));
        BlanksTest::TearDown();
    }
    // Adds a line for partner 105 with the given columns. The dates get the DATE keyword on the
    // server that needs it, in a copy, because the replacement works in place.
    void Put(const QString& columns, const QString& values)
    {
        Exec(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL, %1) VALUES (105, '+', %2)")
                 .arg(columns, QString(values).replace(QStringLiteral("'2024"), ServerKind() ? QStringLiteral("DATE '2024") : QStringLiteral("'2024"))));
    }
    // The demand С-17 of type 12 for 1000, whose type allows the choice.
    bool Include(int mode, TMasOplatOpts* mass, TOplDoks& set)
    {
        set.MainDok = Demand();
        set.MainDok->Tip = 12;
        // Demand() made the key for type 5; after the change of type it has to be made again,
        // giving "12;17".
        set.MainDok->MakeKey();
        TReeInfo type;
        // This is what makes IncludeDocument offer the free documents. The set has no accompanying
        // documents of its own at this point.
        type.VOZM_GUR = 1;
        return set.IncludeDocument(type, nullptr, mode, mass);
    }

    // Row numbers of the free documents, counted from 0, that the window takes as chosen.
    QList<int> marked;
    int answer = mrOk;
    // How often the window was opened. It is never reset, so it adds up over the parts of one
    // test.
    int opened = 0;
    // When not empty, these rows are the operator's choice and the query is left alone.
    std::vector<QVariantMap> handed;

private:
    TBlanksWindow previousWindow_;
};

// Not in the journal: the choice of a free payment, the inclusion without accompanying
// documents, a cancel, an empty choice asked again from the second item, and a mass run's
// skip and stop.
TEST_P(OplInclusionFree, TheChoiceOfFreeDocuments)
{
    const char* const read = "SELECT TIP_D, NOM_D, SUM_D, TIP_F, NOM_F, SUM_F FROM OPLATA ORDER BY ID";
    const QString ask = QStringLiteral("В документе-требование нет ссылок на документы для одновременного включения в журнал");
    // The two items that a single run offers. Index 0 opens the window and index 1 includes the
    // document alone.
    const QString items = QStringLiteral("Выбрать свободные документы по журналу\nВключить без сопутствующих документов");
    // A mass run has two more: index 2 skips this document and index 3 stops the whole run.
    const QString massItems = items + QStringLiteral("\nНе включаем этот документ в журнал взаиморасчетов\nВообще прекращаем массовое включение документов");
    const QString empty = QStringLiteral("Не произведен выбор документов для одновременного включения в журнал");
    const QString free = QStringLiteral("NULL|NULL|NULL|8|П-40|600.0000");
    const QString alone = QStringLiteral("12|С-17|1000.0000|NULL|NULL|NULL");
    // Single passes no options. MassChooses sets ChooseFree, MassFixes sets FixRequisites, and
    // MassRefuses leaves both off.
    enum Run { Single, MassChooses, MassFixes, MassRefuses };
    struct Case {
        const char* what;
        Run run;
        // Item numbers in the order of the questions, counted from 0; -1 is a cancel.
        std::vector<int> choices;
        int window;  // what the window answers
        bool result;
        QStringList lines;
        QStringList prompts;  // each choice's text and items
        // The item preselected in each question. After an empty choice a single run preselects
        // item 1, while the mass run's only question starts at item 0.
        std::vector<int> defaults;
        int skipped = 0;
        bool stop = false;
    };
    // When chosen, the 600 line takes 600 of the demand and a new line holds the remaining 400. A
    // single run asks before the window opens; a mass run with ChooseFree opens it at once and
    // asks only when nothing was chosen, so its first text is already the one about the empty
    // choice.
    const std::vector<Case> cases = {
        {"the free payment is chosen", Single, {0}, mrOk, true,
         {QStringLiteral("12|С-17|600.0000|8|П-40|600.0000"), QStringLiteral("12|С-17|400.0000|NULL|NULL|NULL")}, {ask + '/' + items}, {0}},
        {"included without accompanying documents", Single, {1}, mrOk, true, {free, alone}, {ask + '/' + items}, {0}},
        {"cancelled: nothing written", Single, {-1}, mrOk, false, {free}, {ask + '/' + items}, {0}},
        {"nothing chosen: asked again from the second item", Single, {0, 1}, mrCancel, true, {free, alone},
         {ask + '/' + items, empty + '/' + items}, {0, 1}},
        {"a mass run chooses; nothing chosen, the document is skipped", MassChooses, {2}, mrCancel, false, {free},
         {empty + '/' + massItems}, {0}, 1},
        {"a mass run chooses; nothing chosen, the run stops", MassChooses, {3}, mrCancel, false, {free}, {empty + '/' + massItems}, {0}, 0, true},
        {"a mass run includes without choosing", MassFixes, {}, mrOk, true, {free, alone}, {}, {}},
        {"a mass run neither chooses nor includes", MassRefuses, {}, mrOk, false, {free}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Together with the next statement this gives every case the same journal: one free
        // payment line, which is row 0 of the query.
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        Put(QStringLiteral("TIP_F, ID_F, NOM_F, DATA_F, SUM_F, SUM_F_V"), QStringLiteral("8, 40, 'П-40', '2024-03-06', 600, 0"));
        marked = {0};
        answer = c.window;
        ScriptedPrompts prompts;
        for (int a : c.choices) prompts.AnswerChoice(a);
        TMasOplatOpts mass;
        mass.ChooseFree = c.run == MassChooses;
        mass.FixRequisites = c.run == MassFixes;
        TOplDoks set(1, 1, 105);
        // The options are built in every case but passed in a mass run alone, so for a single run
        // the counters checked below stay as they were made.
        EXPECT_EQ(Include(1, c.run == Single ? nullptr : &mass, set), c.result);
        EXPECT_EQ(Rows(QLatin1String(read)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        QStringList asked;
        std::vector<int> defaults;
        for (const auto& a : prompts.choices) {
            // Text and items are compared together, so an item too many or in another order fails
            // just as a wrong text does.
            asked << a.prompt + u'/' + a.items.join(u'\n');
            defaults.push_back(a.defaultIndex);
        }
        EXPECT_EQ(asked.join(QStringLiteral("\n--\n")).toStdString(), c.prompts.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_EQ(defaults, c.defaults);
        EXPECT_EQ(mass.SkippedByOperator, c.skipped);
        EXPECT_EQ(mass.StopAll, c.stop);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// In the journal in full without accompanying documents: only OK or Cancel is asked. A free
// payment chosen moves part of the demand beside it; a shipment chosen brings the shipment
// slots, under which the demand's line with another shipment is tied already, so nothing
// is left to place and the line stays whole.
TEST_P(OplInclusionFree, AChoiceOfAnotherKindSortsTheLinesAgain)
{
    const char* const read = "SELECT TIP_D, NOM_D, SUM_D, TIP_F, NOM_F, SUM_F, TIP_OT, NOM_OT, SUM_OT FROM OPLATA ORDER BY ID";
    const QString ok = QStringLiteral("Документ-требование включен в журнал без документов-оснований\nВыбрать свободные документы по журналу?");
    {
        SCOPED_TRACE("a free payment");
        // The demand stands in the journal for its full 1000, so nothing is lacking and the
        // question is just whether to choose documents for it.
        Put(QStringLiteral("TIP_D, ID_D, NOM_D, DATA_D, SUM_D, SUM_D_V"), QStringLiteral("12, 17, 'С-17', '2024-03-05', 1000, 0"));
        Put(QStringLiteral("TIP_F, ID_F, NOM_F, DATA_F, SUM_F, SUM_F_V"), QStringLiteral("8, 40, 'П-40', '2024-03-06', 600, 0"));
        marked = {0};
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        TOplDoks set(1, 1, 105);
        EXPECT_TRUE(Include(1, nullptr, set));
        // There are still two lines: the demand's own one goes down from 1000 to 400, and the
        // other 600 stand beside П-40.
        EXPECT_EQ(Rows(QLatin1String(read)),
                  QStringList({"12|С-17|400.0000|NULL|NULL|NULL|NULL|NULL|NULL", "12|С-17|600.0000|8|П-40|600.0000|NULL|NULL|NULL"}));
        EXPECT_EQ(prompts.Texts(), QStringList({ok}));
    }
    {
        SCOPED_TRACE("a shipment");
        // The second part needs its own journal, as both parts run in one test on one database.
        Exec(QStringLiteral("DELETE FROM OPLATA"));
        // The demand's line is already tied in full with shipment Н-5, and a free line of another
        // shipment, Н-81, follows.
        Put(QStringLiteral("TIP_D, ID_D, NOM_D, DATA_D, SUM_D, SUM_D_V, TIP_OT, ID_OT, NOM_OT, SUM_OT, SUM_OT_V"),
            QStringLiteral("12, 17, 'С-17', '2024-03-05', 1000, 0, 13, 5, 'Н-5', 1000, 0"));
        Put(QStringLiteral("TIP_OT, ID_OT, NOM_OT, DATA_OT, SUM_OT, SUM_OT_V"), QStringLiteral("13, 81, 'Н-81', '2024-03-07', 40, 0"));
        const QStringList before = Rows(QLatin1String(read));
        // The free line is the one without a demand; its number is given out by the server and has
        // to be read back.
        const QString id = Rows(QStringLiteral("SELECT ID FROM OPLATA WHERE TIP_D IS NULL")).value(0);
        // One row as the window would return it: the line's ID and partner, then the chosen
        // document in the columns ending in _2. Handing it over lets the choice be a shipment,
        // where the window's query would bring the free payments.
        handed = {QVariantMap{{QStringLiteral("ID"), id.toInt()}, {QStringLiteral("COD1"), 105}, {QStringLiteral("TIP_2"), 13},
                              {QStringLiteral("ID_2"), 81}, {QStringLiteral("NOM_2"), QStringLiteral("Н-81")},
                              {QStringLiteral("DATA_2"), QDate(2024, 3, 7)}, {QStringLiteral("SUM_2"), 40.0}}};
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        TOplDoks set(1, 1, 105);
        // False here means that nothing was written, not that something failed: the only prompt is
        // the offer itself.
        EXPECT_FALSE(Include(1, nullptr, set));
        // The chosen shipment has moved the second slot to osOT, so the lines were judged again
        // under the new slots.
        EXPECT_EQ(set.SecondSlot, osOT);
        EXPECT_EQ(Rows(QLatin1String(read)), before);
        EXPECT_EQ(prompts.Texts(), QStringList({ok}));
        // Once in each part: the shipment was chosen at the first opening, and the window did not
        // come back for another choice.
        EXPECT_EQ(opened, 2);
    }
}

// Runs the choice on both servers, where the query of free documents is really opened in the cases
// that hand over no rows.
INSTANTIATE_TEST_SUITE_P(Drivers, OplInclusionFree, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), DriverName);
