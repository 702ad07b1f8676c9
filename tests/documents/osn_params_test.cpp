// The basis parameters of a new document: the settlements check of its bases in OPLATA, the
// confirmation of the link between the basis type and the new type, the requisites dialog's
// seam and the settlement records.

#include "osn_fixture.h"

#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {
using namespace osn_test;

using OsnParams = OsnTest;

// The expected coefficient record of one basis: how much of it the journal shows as settled, in
// the main sums and in the currency sums.
struct Coeffs {
    const char* id;
    double settled;
    double settledCur;
};

// One run of the check: the journal's rows, the bases asked about, the scripted choice and what
// must come out. Ids listed in `ids` but absent from `coeffs` are checked to have no record at
// all, which is not the same as a record of zeros.
struct SettlementCase {
    const char* name;
    // The kinds pick OPLATA's column groups: 1 is _D, 2 is _F, 3 is _OT. The basis kind picks the
    // id and type a row is matched by, the new kind the sums counted as settled. With 2 and 1,
    // rows are found by ID_D and TIP_D and SUM_F is added up.
    int newKind;
    int basisKind;
    QStringList ids;
    std::vector<OplataRow> rows;
    int answer;  // the choice: -1 cancel, 0 remaining, 1 whole; -2 no question expected
    bool stop;
    QString message;
    std::vector<Coeffs> coeffs;  // ids with a coefficient record; the others have none
};

// The sign case shows the cap. Its first row settles 150 of 100 and counts 100, its second counts
// -30, which leaves 70. In currency 4 of 10 counts in full, and -12 against -10 counts as -10,
// which leaves -6.
TEST_P(OsnParams, TheSettlementsCheckCountsTheSettledPartOfEachBasisForTheRemainingSum)
{
    using R = OplataRow;
    // A single settled basis gets this wording. When only part of the listed bases is settled, the
    // text speaks of some of them; ids that are no numbers still count as listed, so one settled
    // basis among three gives that second text.
    const QString paid = QStringLiteral("Для документа-основания уже имеется оплата");
    const SettlementCase cases[] = {
        {"nothing settled: no question", 2, 1, {"1"}, {{.idD = 2, .tipD = 5, .sumD = 10, .idF = 9, .sumF = 10}}, -2,
         false, {}, {}},
        {"more than its own amount counts its own amount, each with its sign",
         2,
         1,
         {"1"},
         {{.idD = 1, .tipD = 5, .sumD = 100, .sumDV = 10, .sumF = 150, .sumFV = 4},
          {.idD = 1, .tipD = 5, .sumD = 100, .sumDV = -10, .sumF = -30, .sumFV = -12}},
         0,
         false,
         paid,
         {{"1", 70, -6}}},
        {"a row of another type is no row of the basis", 2, 1, {"1"}, {{.idD = 1, .tipD = 6, .sumD = 10, .sumF = 10}}, -2,
         false, {}, {}},
        {"only the settled one of two bases gets a record",
         2,
         1,
         {"1", "2"},
         {{.idD = 2, .tipD = 5, .sumD = 80, .sumF = 20}},
         0,
         false,
         QStringLiteral("Для некоторых из документов-оснований уже имеется оплата"),
         {{"2", 20, 0}}},
        {"invoices of a shipment", 1, 3, {"1"}, {{.idD = 0, .sumD = 5, .idOT = 1, .tipOT = 5, .sumOT = 50}}, 0, false,
         QStringLiteral("Для документа-основания уже имеются счета"), {{"1", 5, 0}}},
        {"shipments of invoices", 3, 1, {"1", "2"}, {{.idD = 1, .tipD = 5, .sumD = 50, .sumOT = 7}}, 0, false,
         QStringLiteral("Для некоторых из документов-оснований уже имеется отгрузка"), {{"1", 7, 0}}},
        {"the whole sum records nothing", 2, 1, {"1"}, {{.idD = 1, .tipD = 5, .sumD = 100, .sumF = 40}}, 1, false, paid, {}},
        {"cancelled: stop", 2, 1, {"1"}, {{.idD = 1, .tipD = 5, .sumD = 100, .sumF = 40}}, -1, true, paid, {}},
        {"only the currency amounts settled", 2, 1, {"1"}, {{.idD = 1, .tipD = 5, .sumDV = 9, .sumFV = 3}}, 0, false,
         paid, {{"1", 0, 3}}},
        {"ids that are no numbers match nothing and are no SQL",
         2,
         1,
         {"1) OR (1=1", "abc", "1"},
         {{.idD = 1, .tipD = 5, .sumD = 100, .sumF = 40}},
         0,
         false,
         QStringLiteral("Для некоторых из документов-оснований уже имеется оплата"),
         {{"1", 40, 0}}},
    };
    for (const SettlementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the journal and its description, so no rows carry over from the case
        // before.
        MakeOplata(c.rows);
        ScriptedPrompts prompts;
        // With -2 no answer is scripted, and the empty `choices` below proves that the question
        // was not put.
        if (c.answer != -2) prompts.AnswerChoice(c.answer);
        TOsnParams params;
        ListBases(params, c.ids);
        // True means that the document must not be made. Both choices of a sum return false; they
        // differ only in whether the settled amounts are recorded in `params`.
        EXPECT_EQ(CheckOsnSettlements(params, c.newKind, c.basisKind), c.stop);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.answer == -2) {
            EXPECT_TRUE(prompts.choices.empty());
        } else {
            // A fatal check, since the lines after it index the first choice.
            ASSERT_EQ(prompts.choices.size(), 1u);
            EXPECT_EQ(prompts.choices[0].caption, QStringLiteral("Контроль взаиморасчетов"));
            EXPECT_EQ(prompts.choices[0].prompt, c.message);
            EXPECT_EQ(prompts.choices[0].items, (QStringList{QStringLiteral("Формировать документ на остаток суммы"),
                                                             QStringLiteral("Формировать документ на всю сумму")}));
            // The remaining sum is the preselected item, index 0, so accepting the default does
            // not settle a basis twice.
            EXPECT_EQ(prompts.choices[0].defaultIndex, 0);
            EXPECT_EQ(prompts.choices[0].helpContext, 107);
        }
        // Expected in every case, with or without a question: the wait text belongs to reading the
        // journal, not to its result.
        EXPECT_EQ(prompts.wait.captions.value(0), QStringLiteral("Просмотр журнала взаиморасчетов..."));
        for (int i = 0; i < params.Ids.Count(); ++i) {
            SCOPED_TRACE(params.Ids.Text(i).toStdString());
            // Stays null for an id without an expected record, so the comparison below catches
            // both a missing record and a superfluous one.
            const Coeffs* expected = nullptr;
            for (const Coeffs& k : c.coeffs)
                if (params.Ids.Text(i) == QLatin1String(k.id)) expected = &k;
            const TOsnCoeff* got = params.Ids.Object(i);
            ASSERT_EQ(got != nullptr, expected != nullptr);
            // Both are null here, as the check above has just established, so there are no amounts
            // to compare.
            if (!got) continue;
            EXPECT_DOUBLE_EQ(got->SettledSum, expected->settled);
            EXPECT_DOUBLE_EQ(got->SettledCurSum, expected->settledCur);
            // The check fills in the settled amounts only; the two multipliers stay at 1 even when
            // part of the basis is paid.
            EXPECT_DOUBLE_EQ(got->SumCoeff, 1.0);
            EXPECT_DOUBLE_EQ(got->CurCoeff, 1.0);
        }
        // The wait window must be closed on every way out, the cancelled one included.
        EXPECT_EQ(WaitStackDepth(), 0);
    }
}

// The settled ids are the first, a middle one and the last of 1201, so a chunk that is skipped, or
// a last incomplete chunk that is dropped, changes the count of records. The rows are stored out
// of id order, so a result can't be matched to its basis by row position.
TEST_P(OsnParams, ManyBasesAreAskedInChunksOfBoundIds)
{
    MakeOplata({{.idD = 1, .tipD = 5, .sumD = 10, .sumF = 1}, {.idD = 1201, .tipD = 5, .sumD = 10, .sumF = 2},
                {.idD = 550, .tipD = 5, .sumD = 10, .sumF = 3}});
    ScriptedPrompts prompts;
    prompts.AnswerChoice(0);
    TOsnParams params;
    QStringList ids;
    for (int i = 1; i <= 1201; ++i) ids << QString::number(i);
    ListBases(params, ids);
    EXPECT_FALSE(CheckOsnSettlements(params, 2, 1));
    int withRecord = 0;
    for (int i = 0; i < params.Ids.Count(); ++i)
        if (params.Ids.Object(i)) ++withRecord;
    EXPECT_EQ(withRecord, 3);
    // Ids start at 1 and positions at 0: id 550 stands at 549 with its sum 3, and id 1201 at 1200
    // with its sum 2.
    EXPECT_DOUBLE_EQ(params.Ids.Object(549)->SettledSum, 3);
    EXPECT_DOUBLE_EQ(params.Ids.Object(1200)->SettledSum, 2);
}

// Both failures return true, so the document is stopped without the choice of sums. They differ in
// the message: a missing logical name gives a warning about the structure, a failed read gives an
// error.
TEST_P(OsnParams, AJournalOfAWrongStructureOrThatCannotBeReadStopsTheDocument)
{
    TOsnParams params;
    ListBases(params, {QStringLiteral("1")});
    // The names needed for kinds 2 and 1: the basis's id, type and both sums, and both sums of the
    // new kind. The fixture keeps the column but gives it another logical name, so the description
    // alone makes the structure wrong.
    for (const char* missing : {"ID_D", "TIP_D", "SUM_D", "SUM_F", "SUM_D_V", "SUM_F_V"}) {
        SCOPED_TRACE(missing);
        MakeOplata({{.idD = 1, .tipD = 5, .sumD = 100, .sumF = 40}}, QLatin1String(missing));
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        EXPECT_TRUE(CheckOsnSettlements(params, 2, 1));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
        EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Контроль взаиморасчетов"));
        EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Неверная структура таблицы OPLATA"));
        // The wait window must be hidden by the time the message appears.
        EXPECT_FALSE(prompts.shown()[0].waitVisible);
        EXPECT_TRUE(prompts.choices.empty());
    }
    {
        // A journal that cannot be read proves nothing: the paid basis is not made again.
        SCOPED_TRACE("the journal's table is missing");
        // Saves the description without creating the table: the structure passes and the read
        // itself fails.
        MakeOplata({}, {}, false);
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        EXPECT_TRUE(CheckOsnSettlements(params, 2, 1));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
        EXPECT_TRUE(prompts.choices.empty());
        // `params` is shared by all the runs above, so this also shows that none of the stopped
        // checks left a record behind.
        EXPECT_FALSE(params.Ids.Object(0));
    }
    EXPECT_EQ(WaitStackDepth(), 0);
}

// An installation without the settlements journal's description keeps no settlements: the
// bases are made for their whole sums, without a question, a message or a coefficient.
TEST_P(OsnParams, WithoutTheJournalsDescriptionNothingIsSettled)
{
    // The table holds a settled row and stays in the database when its description is deleted, so
    // it is the description that decides whether settlements are looked at.
    MakeOplata({{.idD = 1, .tipD = 5, .sumD = 100, .sumF = 40}});
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QString::fromUtf16(kOplataAlias)));
    TOsnParams params;
    ListBases(params, {QStringLiteral("1")});
    ScriptedPrompts prompts;
    EXPECT_FALSE(CheckOsnSettlements(params, 2, 1));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(prompts.choices.empty());
    EXPECT_FALSE(params.Ids.Object(0));
    EXPECT_EQ(WaitStackDepth(), 0);
}

// Without a link type, or with mode 0, the link is not even loaded. Otherwise it is loaded once,
// and an empty error lets the type pass. On an error, mode 1 asks and a refusal raises EAbort,
// while mode 2 raises the error's own text without asking.
TEST_P(OsnParams, TheLinkOfTheTwoTypesIsConfirmedByItsCheckMode)
{
    struct Case {
        const char* name;
        std::optional<int> mode;  // no value: no link type
        QString error;            // the link's error, empty when the link is defined
        int answer;               // 0: no question expected
        QString outcome;          // "", "abort" or the error passed on
    };
    const QString refused = QStringLiteral("Связь запрещена");
    const Case cases[] = {
        {"no link type", std::nullopt, refused, 0, {}},
        {"a link type that checks nothing", 0, refused, 0, {}},
        {"a link that is defined", 1, {}, 0, {}},
        {"a warning mode confirmed", 1, refused, mrYes, {}},
        {"a warning mode declined", 1, refused, mrNo, QStringLiteral("abort")},
        {"a strict mode", 2, refused, 0, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int loads = 0;
        // The steps are shared by the whole program, so the hooks are set anew for each case; they
        // hold references to this iteration's `c` and `loads`.
        OsnParamsSteps().LinkTypeMode = [&](int id) {
            EXPECT_EQ(id, 2);
            return c.mode;
        };
        OsnParamsSteps().LoadDocLink = [&](qint32 master, qint32 slave, int id) {
            ++loads;
            EXPECT_EQ(master, 5);
            EXPECT_EQ(slave, 9);
            EXPECT_EQ(id, 2);
            return c.error;
        };
        ScriptedPrompts prompts;
        if (c.answer) prompts.Answer(c.answer);
        QString outcome;
        try {
            // olAdvance must reach both hooks as link type 2, with the basis type 5 as master and
            // the new type 9 as slave.
            ConfirmDocType(olAdvance, 5, 9);
        } catch (const EAbort&) {
            outcome = QStringLiteral("abort");
        } catch (const Exception& e) {
            outcome = e.Message();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(loads, c.mode && *c.mode != 0 ? 1 : 0);
        EXPECT_EQ(prompts.Texts(), c.answer ? QStringList{refused + QStringLiteral("\n\nВы уверены, что тип документа указан верно?")}
                                            : QStringList());
    }
    // Clears the hooks before anything else calls them, as the locals they refer to are gone. It
    // also sets up the next block, where no hooks are installed.
    OsnParamsSteps() = {};
    {
        SCOPED_TRACE("without the document links nothing is asked");
        ScriptedPrompts prompts;
        ConfirmDocType(olBasis, 5, 9);
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
}

TEST_P(OsnParams, TheRequisitesDialogIsASeamAndTheRecordsMergeTheirSums)
{
    TReeInfo type;
    TMasOb array;
    TOsnParams params;
    // The dialog's hook gets the parameters through this pointer, and TOsnParams::Of finds them
    // the same way.
    array.Basis = &params;
    {
        SCOPED_TRACE("no dialog yet: said so, cancelled");
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        // 2 is the result for a cancelled dialog; a result from an installed dialog, such as the 1
        // below, is passed on unchanged.
        EXPECT_EQ(ShowRequisitesSource(type, array), 2);
        EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Команда пока недоступна: Образец или источник реквизитов")});
    }
    OsnParamsSteps().RequisitesDialog = [&](const TReeInfo&, TMasOb& a, TOsnParams* p) -> quint8 {
        EXPECT_EQ(&a, &array);
        EXPECT_EQ(p, &params);
        return 1;
    };
    EXPECT_EQ(ShowRequisitesSource(type, array), 1);
    OsnParamsSteps() = {};

    TOplInfo a;
    a.BasisType = 5;
    a.BasisId = 1;
    a.Number = QStringLiteral("N-1");
    a.Cod1 = 300;
    a.Control = QStringLiteral("1");
    a.Sum = 0.1;
    a.CurSum = 0.2;
    a.Sum2 = 1;
    a.CurSum2 = 2;
    TOplInfo b = a;
    b.Kod = QStringLiteral("other");
    b.Date = TMDate(TDateTime(EncodeDate(2024, 1, 1)), false);
    // Records with another `Kod` or `Date` still count as the same settlement and can be merged.
    // Each of the five fields changed in turn below is enough to keep two records apart.
    EXPECT_FALSE(TOplInfo::Differs(a, b));
    for (auto change : std::vector<std::function<void(TOplInfo&)>>{
             [](TOplInfo& x) { x.BasisType = 6; }, [](TOplInfo& x) { x.BasisId = 2; },
             [](TOplInfo& x) { x.Number = QStringLiteral("N-2"); }, [](TOplInfo& x) { x.Cod1 = 301; },
             [](TOplInfo& x) { x.Control = QStringLiteral("2"); }}) {
        TOplInfo c = a;
        change(c);
        EXPECT_TRUE(TOplInfo::Differs(a, c));
    }
    TOplInfo sum = a;
    // Adds the second record's four sums to the first in place: 0.1 and 0.1 give 0.2, 1 and 1 give
    // 2.
    TOplInfo::AddSums(sum, b);
    EXPECT_EQ(sum.Sum, 0.2);
    EXPECT_NEAR(sum.CurSum, 0.4, 1e-12);
    EXPECT_EQ(sum.Sum2, 2);
    EXPECT_EQ(sum.CurSum2, 4);

    // Clear empties the ids and numbers with their records and keeps the goods names.
    ListBases(params, {QStringLiteral("1")});
    // The list takes over ownership of the record, so Clear has to drop it together with its id.
    params.Ids.SetObject(0, std::make_unique<TOsnCoeff>());
    params.Numbers.SetObject(0, std::make_unique<TOplInfo>());
    params.GoodsNames << QStringLiteral("Товары");
    params.AktVzmMode = 1;
    params.Clear();
    EXPECT_TRUE(params.Ids.IsEmpty());
    EXPECT_TRUE(params.Numbers.IsEmpty());
    EXPECT_EQ(params.AktVzmMode, 0);
    EXPECT_EQ(params.GoodsNames, QStringList{QStringLiteral("Товары")});
    EXPECT_EQ(params.LinkKind, olBasis);
    EXPECT_EQ(TOsnParams::Of(array), &params);
}

// The first six columns carry table names that differ from the record's fields and are taken by
// their place in the SELECT; COD1, CONTROL and KOD are found by their aliases.
TEST_P(OsnParams, ASettlementRecordIsReadFromARowByPositionAndByName)
{
    DocRow row;
    row.id = 41;
    row.number = QStringLiteral("С-41");
    row.date = QDate(2024, 2, 3);
    row.sumDN = 120.5;
    row.curDN = 12.25;
    row.user = QStringLiteral("1");
    row.count = 300;
    MakeDocTable(QStringLiteral("SCHET"), {row});
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    // TYP_D comes before ID here, the reverse of the table's order. If the two places were mixed
    // up, the type would read 41 and the id 5.
    q.SQL << QStringLiteral("SELECT TYP_D, ID, NOM_D, DATA_D, SUM_DN, SUM_DN_V, KOL AS COD1, USR AS CONTROL, NOM_D AS KOD "
                            "FROM SCHET");
    q.Open();
    TOplInfo info;
    ReadOsnDocument(info, q);
    EXPECT_EQ(info.BasisType, 5);
    EXPECT_EQ(info.BasisId, 41);
    // Trimmed so that padding a driver may add to text columns does not matter.
    EXPECT_EQ(info.Number.trimmed(), QStringLiteral("С-41"));
    EXPECT_EQ(info.Date.AsText(), QStringLiteral("03.02.2024"));
    EXPECT_DOUBLE_EQ(info.Sum, 120.5);
    EXPECT_DOUBLE_EQ(info.CurSum, 12.25);
    EXPECT_EQ(info.Cod1, 300);
    EXPECT_EQ(info.Control.trimmed(), QStringLiteral("1"));
    EXPECT_EQ(info.Kod.trimmed(), QStringLiteral("С-41"));
}

// Runs each test on both database drivers, with the driver's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, OsnParams, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
