// The card-by-card steps of the consolidated turnover statement on each server, over small
// cards of their own beside the sample enterprise: the presence masks, the value at the
// period's end, the contributions of movements between departments and persons, the
// amortisation sums and the statement rows they are added to.

#include "default_content_fixture.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_svod_build.h"
#include "fixedassets/oc_svod_data.h"
#include "platform/base/date_time.h"
#include "support/scripted_prompts.h"

#include <QDate>
#include <QVariant>

#include <map>
#include <optional>

namespace {

using namespace defaultcontent;

class SvodCards : public DefaultContentTest {
public:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"OC_SVVED"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), nom);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_MOVE"), move);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_AMORT"), amort);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_SVVED"), svved);
        kept = std::make_unique<TRep1Data>();
        TRep1Data& d = OCRep1Data();
        kept->Period = d.Period;
        kept->SortBy = d.SortBy;
        kept->OtdelCod = d.OtdelCod;
        kept->MolCod = d.MolCod;
        lists = std::make_unique<TSvodBuildLists>(d);
    }
    void TearDown() override
    {
        lists.reset();
        TRep1Data& d = OCRep1Data();
        d.Period = kept->Period;
        d.SortBy = kept->SortBy;
        d.OtdelCod = kept->OtdelCod;
        d.MolCod = kept->MolCod;
        DefaultContentTest::TearDown();
    }

    void Insert(const QString& table, const std::map<QString, QVariant>& values)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        QStringList names, params;
        for (const auto& [name, value] : values) names << name, params << u':' + name;
        q.SQL << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), params.join(u','));
        for (const auto& [name, value] : values) {
            TParam& p = q.ParamByName(name);
            if (value.typeId() == QMetaType::QDate) p.SetAsDate(FromQDate(value.toDate()));
            else if (!value.isValid()) p.Clear();
            else p.SetValue(value);
        }
        q.ExecSQL();
    }
    // A card of department `otdel` and person `mol`, received on `dpost`, put into service on
    // `dprih` and disposed of on `dspis`, each recorded when its date is given.
    void Card(int cod, const QString& otdel, const QString& mol, std::optional<QDate> dpost = {},
              std::optional<QDate> dspis = {}, double iznoc = 50, int subcod = 31, std::optional<QDate> dprih = {})
    {
        Insert(QStringLiteral("OC_NOM"),
               {{QStringLiteral("COD"), cod}, {QStringLiteral("INW"), QStringLiteral("И-%1").arg(cod)},
                {QStringLiteral("SUBCOD"), subcod}, {QStringLiteral("OTDEL"), otdel}, {QStringLiteral("MOL"), mol},
                {QStringLiteral("IZNOC"), iznoc}, {QStringLiteral("OPER_POST"), dpost ? 1 : 0},
                {QStringLiteral("DPOST"), dpost ? QVariant(*dpost) : QVariant()},
                {QStringLiteral("OPER_PRIH"), dprih ? 2 : 0},
                {QStringLiteral("DPRIH"), dprih ? QVariant(*dprih) : QVariant()},
                {QStringLiteral("OPER_SPIS"), dspis ? 1 : 0},
                {QStringLiteral("DSPIS"), dspis ? QVariant(*dspis) : QVariant()}});
    }
    struct TMove {
        int id;
        QDate date;
        const char* type;
        const char* otdel;
        const char* otdOld;
        const char* mol;
        const char* molOld;
        double ctoim, sIznoc, eCtoim, eIznoc;
        const char* change = "";
    };
    void Move(int cod, const TMove& m)
    {
        auto text = [](const char* s) { return *s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        Insert(QStringLiteral("OC_MOVE"),
               {{QStringLiteral("ID"), m.id}, {QStringLiteral("COD"), cod}, {QStringLiteral("OPER_DATE"), m.date},
                {QStringLiteral("OPER_TYPE"), text(m.type)}, {QStringLiteral("OTDEL"), text(m.otdel)},
                {QStringLiteral("OTD_OLD"), text(m.otdOld)}, {QStringLiteral("MOL"), text(m.mol)},
                {QStringLiteral("MOL_OLD"), text(m.molOld)}, {QStringLiteral("CTOIM"), m.ctoim},
                {QStringLiteral("S_IZNOC"), m.sIznoc}, {QStringLiteral("E_CTOIM"), m.eCtoim},
                {QStringLiteral("E_IZNOC"), m.eIznoc}, {QStringLiteral("C_CHANGE"), text(m.change)}});
    }
    void Amort(int cod, const char* period, int mainFlag, const char* otdel, const char* mol, double sam, double samo,
               double samKr = 0, double cIznoc = 0, double eIznoc = 0)
    {
        Insert(QStringLiteral("OC_AMORT"),
               {{QStringLiteral("COD"), cod}, {QStringLiteral("PERIOD"), QLatin1String(period)},
                {QStringLiteral("MAINFLAG"), mainFlag}, {QStringLiteral("OTDEL"), QString::fromUtf8(otdel)},
                {QStringLiteral("MOL"), QString::fromUtf8(mol)}, {QStringLiteral("SAM"), sam},
                {QStringLiteral("SAMO"), samo}, {QStringLiteral("SAM_KR"), samKr}, {QStringLiteral("SAMO_KR"), 0.0},
                {QStringLiteral("C_IZNOC"), cIznoc}, {QStringLiteral("E_IZNOC"), eIznoc}});
    }
    // December 2026 by the grouping, with the department codes that pass (none: all).
    void Select(int sortBy, const QString& otdel = {}, const QString& mol = {}, const QStringList& otdelCodes = {})
    {
        TRep1Data& d = OCRep1Data();
        d.Period = QStringLiteral("202612");
        d.BeginDate = GetOCPeriod().FirstDay(d.Period);
        d.EndDate = GetOCPeriod().LastDay(d.Period);
        d.SortBy = static_cast<std::uint8_t>(sortBy);
        d.OtdelCod = otdel;
        d.OtdelWithSub = false;
        d.MolCod = mol;
        *d.SvodOtdelCodes = otdelCodes;
        const TSvodCardConditions c = SvodCardConditions(move, amort);
        queries = std::make_unique<TSvodCardQueries>();
        PrepareSvodCardQueries(*queries, move, amort, svved, c.MoveOtdel, c.MoveMol, c.AmortOtdel, c.AmortMol);
    }
    // The card read and its movements collected: false when it contributes nothing.
    bool Collect(int cod, bool withAmort = false)
    {
        TQuery cards;
        cards.DatabaseName = QStringLiteral("TRAMIN");
        cards.SQL << QStringLiteral("SELECT * FROM OC_NOM WHERE COD = %1").arg(cod);
        cards.Open();
        EXPECT_FALSE(cards.Eof());
        ClearOtdelMolParams();
        ReadSvodCard(cards, nom, *queries);
        const bool moves = CollectOtdelMolMoves(*queries);
        if (moves && withAmort) EXPECT_TRUE(CollectOtdelMolAmort(*queries));
        return moves;
    }
    // The contributions: "key mask start/end value start/end wear amort year".
    QStringList Contributions()
    {
        QStringList out;
        for (const auto& [key, p] : *OCRep1Data().SvodParams)
            out << QStringLiteral("%1 %2 %3/%4 %5/%6 %7 %8")
                       .arg(key, p->Mask)
                       .arg(p->StartValue)
                       .arg(p->EndValue)
                       .arg(p->StartWear)
                       .arg(p->EndWear)
                       .arg(p->Amort)
                       .arg(p->AmortYear);
        return out;
    }

    TTblInfo nom, move, amort, svved;
    std::unique_ptr<TSvodCardQueries> queries;
    std::unique_ptr<TSvodBuildLists> lists;
    std::unique_ptr<TRep1Data> kept;
};

QDate D(int m, int d, int y = 2026) { return QDate(y, m, d); }

// The presence of a card: received or disposed of only when the operation is recorded and
// dated inside the period.
TEST_P(SvodCards, ThePresenceMaskTellsReceiptAndDisposalInsideThePeriod)
{
    struct TCase {
        std::optional<QDate> post, spis;
        const char* mask;
        std::optional<QDate> prih = {};
    };
    // The receipt puts a card on the books, not its putting into service.
    const TCase cases[] = {
        {{}, {}, "1001"},
        {D(12, 31), {}, "0101"},
        {D(12, 1), D(12, 31), "0110"},
        {{}, D(12, 15), "1010"},
        {D(11, 30), D(1, 1, 2027), "1001"},
        {D(11, 20), {}, "1001", D(12, 5)},
        {D(12, 10), {}, "0101", D(1, 10, 2027)},
    };
    Select(0);
    int cod = 9000;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mask);
        Card(++cod, QStringLiteral("A"), QStringLiteral("M1"), c.post, c.spis, 50, 31, c.prih);
        TQuery cards;
        cards.DatabaseName = QStringLiteral("TRAMIN");
        cards.SQL << QStringLiteral("SELECT * FROM OC_NOM WHERE COD = %1").arg(cod);
        cards.Open();
        EXPECT_EQ(CardPresenceMask(cards, nom), QLatin1String(c.mask));
    }
}

// The value at the period's end is the latest counting change by date, then by identifier:
// a later change with a smaller identifier still wins; "СМЕС" counts only before the last
// month; a revaluation on the first day counts whatever its change code; none gives 0.
TEST_P(SvodCards, TheValueAtThePeriodEndIsTheLatestCountingChangeByDateThenIdentifier)
{
    Card(9101, QStringLiteral("A"), QStringLiteral("M1"));
    Move(9101, {9603, D(11, 20), "ИЗМ", "A", "A", "M1", "M1", 0, 0, 700, 0, "ТМЕС"});
    Move(9101, {9601, D(11, 25), "ИЗМ", "A", "A", "M1", "M1", 0, 0, 800, 0, "ТМЕС"});
    Move(9101, {9604, D(11, 15), "ИЗМ", "A", "A", "M1", "M1", 0, 0, 900, 0, "СМЕС"});
    Move(9101, {9605, D(12, 5), "ИЗМ", "A", "A", "M1", "M1", 0, 0, 950, 0, "СМЕС"});
    Move(9101, {9606, D(12, 31), "ИЗМ", "A", "A", "M1", "M1", 0, 0, 990, 0, "Т/СМЕС"});
    Card(9102, QStringLiteral("A"), QStringLiteral("M1"));
    Move(9102, {9610, D(12, 1), "ПЕРЕОЦ", "A", "A", "M1", "M1", 0, 0, 1200, 0});
    Move(9102, {9609, D(10, 1), "ИЗМ", "A", "A", "M1", "M1", 0, 0, 1100, 0, "ТМЕС"});
    Card(9103, QStringLiteral("A"), QStringLiteral("M1"));
    Move(9103, {9611, D(12, 10), "ИЗМ", "A", "A", "M1", "M1", 0, 0, 500, 0, "СМЕС"});
    Select(0);
    const std::pair<int, double> cases[] = {{9101, 800}, {9102, 1200}, {9103, 0}};
    for (const auto& [cod, value] : cases) {
        OCRep1Temp().Cod = cod;
        EXPECT_DOUBLE_EQ(CardValueAtPeriodEnd(queries->Value), value) << cod;
    }
}

// A transfer from A to B in the period of a card received before it: by departments A gets
// start and disposal, B receipt and end; by persons the last contribution's person differs from
// the card's person at the start, so B has disposal in place of end, as the rule table gives.
TEST_P(SvodCards, ATransferBetweenDepartmentsOrPersonsGivesEachSideItsColumns)
{
    Card(9201, QStringLiteral("B"), QStringLiteral("P2"));
    Move(9201, {9701, D(3, 1), "ПОСТ", "A", "", "P1", "", 0, 0, 1000, 100});
    Move(9201, {9702, D(12, 10), "ПЕРЕМ", "B", "A", "P2", "P1", 1000, 100, 1000, 110});
    Select(1);
    ASSERT_TRUE(Collect(9201));
    EXPECT_EQ(Contributions(), (QStringList{"A 1010 1000/1000 100/110 0 0", "B 0101 1000/1000 100/100 0 0"}));
    Select(2);
    ASSERT_TRUE(Collect(9201));
    EXPECT_EQ(Contributions(), (QStringList{"P1 1010 1000/1000 100/110 0 0", "P2 0110 1000/1000 100/100 0 0"}));
    // Only B chosen: the movement from A is the card's only one and its latest; A is not the
    // statement's, so B has the card at the end only.
    Select(1, QStringLiteral("B"), {}, {QStringLiteral("B")});
    ASSERT_TRUE(Collect(9201));
    EXPECT_EQ(Contributions(), (QStringList{"B 0001 1000/1000 100/110 0 0"}));
}

// A receipt in the period with no department before it: one contribution at the end under
// the new department, its value the value after the receipt. A card without movements counts
// under its own department with its presence when it passes the selection, and not at all
// when it fails it.
TEST_P(SvodCards, AReceiptWithoutAnOldDepartmentAndCardsWithoutMovements)
{
    Card(9301, QStringLiteral("A"), QStringLiteral("P1"), D(12, 5));
    Move(9301, {9801, D(12, 5), "ПОСТ", "A", "", "P1", "", 0, 0, 500, 0});
    Card(9302, QStringLiteral("C"), QStringLiteral("P3"), {}, D(12, 20), 70);
    Select(1);
    ASSERT_TRUE(Collect(9301));
    EXPECT_EQ(Contributions(), QStringList{"A 0001 500/500 0/0 0 0"});
    ASSERT_TRUE(Collect(9302));
    EXPECT_EQ(Contributions(), QStringList{"C 1010 0/0 70/70 0 0"});
    Select(1, QStringLiteral("A"), {}, {QStringLiteral("A")});
    EXPECT_FALSE(Collect(9302));
    // A blank person before a movement passes when no person is chosen.
    EXPECT_TRUE(IsMolSelected(QString()));
    EXPECT_FALSE(IsOtdelSelected(QString()));
    Select(2, {}, QStringLiteral("P1"));
    EXPECT_FALSE(IsMolSelected(QString()));
    EXPECT_TRUE(IsMolSelected(QStringLiteral("P1")));
}

// The amortisation: the main row for every contribution, each split row for its own
// department, whatever order the rows were written in; the year's sums per department.
TEST_P(SvodCards, SplitAmortisationRowsKeepTheirDepartmentsSumsAfterTheMainRow)
{
    Card(9401, QStringLiteral("A"), QStringLiteral("P1"));
    Move(9401, {9901, D(3, 1), "ПОСТ", "B", "", "P1", "", 0, 0, 1000, 100});
    Move(9401, {9902, D(12, 10), "ПЕРЕМ", "A", "B", "P1", "P1", 1000, 100, 1000, 110});
    // The split rows written before the main row.
    Amort(9401, "202612", 1, "B", "P1", 0, 4);
    Amort(9401, "202612", 2, "A", "P1", 0, 6);
    Amort(9401, "202612", 0, "A", "P1", 10, 0, 0, 100, 10);
    Amort(9401, "202611", 1, "B", "P1", 0, 9);
    Select(1);
    ASSERT_TRUE(Collect(9401, true));
    EXPECT_EQ(Contributions(), (QStringList{"B 1010 1000/1000 100/110 4 13", "A 0101 1000/1000 100/110 6 6"}));
}

// By persons each amortisation row goes to its own person; a database whose OC_AMORT has no
// MOL counts every row's person blank, so the card keeps the main row's amounts.
TEST_P(SvodCards, ByPersonsTheRowsPersonCountsOrTheMainRowWithoutTheColumn)
{
    Card(9501, QStringLiteral("A"), QStringLiteral("P1"));
    Amort(9501, "202612", 0, "A", "P1", 10, 0);
    Amort(9501, "202612", 1, "A", "P1", 0, 6);
    Select(2);
    ASSERT_TRUE(Collect(9501, true));
    EXPECT_EQ(Contributions(), QStringList{"P1 1001 0/0 0/0 6 6"});
    amort.Fields.Delete(amort.Fields.IndexOfName(QStringLiteral("MOL")));
    Select(2);
    ASSERT_TRUE(Collect(9501, true));
    EXPECT_EQ(Contributions(), QStringList{"P1 1001 0/0 0/0 10 0"});
}

// By groups the year's main sum counts only above half a kopeck; the second kind always. A
// NULL amount counts as 0.
TEST_P(SvodCards, ByGroupsTheYearSumCountsAboveHalfAKopeck)
{
    struct TCase {
        int cod;
        double december, january;
        double year;
    };
    const TCase cases[] = {{9601, 0.002, 0.002, 0}, {9602, 10, 20, 30}};
    Select(0);
    for (const TCase& c : cases) {
        Card(c.cod, QStringLiteral("A"), QStringLiteral("P1"));
        Amort(c.cod, "202612", 0, "A", "P1", c.december, 0, 1.5);
        Amort(c.cod, "202601", 0, "A", "P1", c.january, 0, 2);
        Amort(c.cod, "202512", 0, "A", "P1", 100, 0, 100);
        ASSERT_TRUE(Collect(c.cod, true));
        const TOtdelMolParam& p = *OCRep1Data().SvodParams->front().second;
        EXPECT_DOUBLE_EQ(p.AmortYear, c.year) << c.cod;
        EXPECT_DOUBLE_EQ(p.AmortKrYear, 3.5) << c.cod;
    }
    // A month's row without amounts counts 0.
    Card(9603, QStringLiteral("A"), QStringLiteral("P1"));
    Insert(QStringLiteral("OC_AMORT"), {{QStringLiteral("COD"), 9603}, {QStringLiteral("PERIOD"), QStringLiteral("202612")},
                                        {QStringLiteral("MAINFLAG"), 0}, {QStringLiteral("SAM"), QVariant()},
                                        {QStringLiteral("SAM_KR"), QVariant()}, {QStringLiteral("C_IZNOC"), QVariant()}});
    Amort(9603, "202601", 0, "A", "P1", 20, 0, 2);
    ASSERT_TRUE(Collect(9603, true));
    EXPECT_EQ(Contributions(), QStringList{"A 1001 0/0 0/0 0 20"});
}

// Every contribution adds to its row, two under one key both; one whose row is not in the
// statement is reported with its key and amounts. A key with quotes is bound like any other.
TEST_P(SvodCards, ContributionsAddToTheirRowsAndALostOneIsReported)
{
    Select(1);
    Insert(QStringLiteral("OC_SVVED"), {{QStringLiteral("ID"), 1}, {QStringLiteral("PERIOD"), QStringLiteral("202612")},
                                        {QStringLiteral("OTDEL"), QStringLiteral("A'1")}});
    Run(QStringLiteral("UPDATE OC_SVVED SET KOLVO=0, CTOIM=0, S_IZNOC=0, P_KOLVO=0, P_CTOIM=0, P_IZNOC=0, V_KOLVO=0, "
                       "V_CTOIM=0, V_IZNOC=0, E_KOLVO=0, E_CTOIM=0, E_IZNOC=0, AMORT=0, AMORT_YEAR=0"));
    ClearOtdelMolParams();
    auto add = [](const QString& key, const char* mask, double value, double amort) {
        auto p = std::make_unique<TOtdelMolParam>();
        p->Mask = QLatin1String(mask);
        p->StartValue = value;
        p->EndValue = value + 1;
        p->StartWear = 10;
        p->EndWear = 11;
        p->Amort = amort;
        p->AmortYear = amort * 2;
        OCRep1Data().SvodParams->emplace_back(key, std::move(p));
    };
    add(QStringLiteral("A'1"), "1000", 100, 5);
    add(QStringLiteral("A'1"), "0001", 100, 5);
    add(QStringLiteral("Z"), "0101", 7, 3);
    QStringList lost;
    UpdateSvodOborVedRows(*queries, lost);
    const std::pair<const char*, double> totals[] = {{"KOLVO", 1},   {"CTOIM", 100},  {"S_IZNOC", 10},
                                                     {"P_KOLVO", 0}, {"E_KOLVO", 1},  {"E_CTOIM", 101},
                                                     {"E_IZNOC", 11}, {"AMORT", 10}, {"AMORT_YEAR", 20}};
    for (const auto& [column, value] : totals)
        EXPECT_DOUBLE_EQ(Amount(QStringLiteral("SELECT %1 FROM OC_SVVED").arg(QLatin1String(column))), value) << column;
    ASSERT_EQ(lost.size(), 1);
    EXPECT_TRUE(lost.front().startsWith(QStringLiteral("Нет строки ведомости для Z"))) << lost.front().toStdString();
    EXPECT_TRUE(lost.front().contains(QStringLiteral("0101"))) << lost.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SvodCards, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
