// Closing and opening the current period: the preconditions and questions, the cards carried
// and brought back, the next period carried again, a failing card rolled back alone, Stop and
// a second run, the procedures per card, and the clearing's step back that opens the period.

#include "fixedassets/oc_clear_period.h"
#include "fixedassets/oc_period_close.h"
#include "fixedassets/oc_progress.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_event_procs.h"
#include "tables/xtransaction.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE

#include "scripting/bp_services.h"
#include "support/bp_store.h"
#include "support/temp_folder.h"

namespace {

using namespace octest;

// The installation's per-card procedures: every call recorded, one card made to fail.
class Procedures final : public TTfProcedures {
public:
    QString RunBP(const QString& alias, TDataSet* dataSet, QObject*, TMasOb*) override
    {
        if (!known.contains(alias)) return TTfProcedures::RunBP(alias, dataSet, nullptr, nullptr);
        const int cod = int(dataSet->FieldByName(QStringLiteral("COD")).AsFloat());
        calls << alias + QLatin1Char(':') + QString::number(cod) + QLatin1Char(':') +
                     QString::number(qint64(dataSet->FieldByName(QStringLiteral("PERIOD")).AsFloat()));
        if (cod == failing) throw Exception(QStringLiteral("сбой процедуры"));
        return {};
    }
    QStringList known;
    QStringList calls;
    int failing = 0;
};

// The progress panel with a user who presses Stop once `stopAfter` cards have been counted.
class StoppingProgress final : public TOCProgress {
public:
    void Start(const QString& t, int maximum) override
    {
        text = t;
        max = maximum;
        position = 0;
    }
    void SetPosition(int p) override { position = p; }
    void EnableStop(const QString& question) override
    {
        if (!question.isEmpty()) stopQuestion = question;
    }
    bool StopRequested() const override { return stopAfter > 0 && position >= stopAfter; }
    void SetCountText(const QString& t) override { counts << t; }
    QStringList counts;
    QString text, stopQuestion;
    int max = 0, position = 0, stopAfter = 0;
};

class OCPeriodCloseTest : public OCAmCalcTest {
protected:
    void SetUp() override
    {
        OCAmCalcTest::SetUp();
        if (HasFatalFailure()) return;
        DescribeAll();
        TTblInfo nom;
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), nom);
        AddField(nom, QStringLiteral("INW"), TblKind::Character, 20);
        AddField(nom, QStringLiteral("DPOST"), TblKind::Date);
        AddField(nom, QStringLiteral("DPRIH"), TblKind::Date);
        GetTblMan()->SaveTblInfo(nom, false);
        Run(QStringLiteral("ALTER TABLE OC_NOM ADD INW VARCHAR(20)"));
        Run(QStringLiteral("ALTER TABLE OC_NOM ADD DPOST DATE"));
        Run(QStringLiteral("ALTER TABLE OC_NOM ADD DPRIH DATE"));
        DescribeClose();
        ASSERT_TRUE(engine.Init());
        for (int cod : {1, 2}) {
            AddCard(cod, 100);
            Run(QStringLiteral("UPDATE OC_NOM SET INW = 'И-%1' WHERE COD = %1").arg(cod));
            AddRow(cod, "200312", 0, "1");
            AddRow(cod, "200401");
        }
        AddRow(1, "200401", 1);  // a department row of card 1
        // After the period's movements the wear is what it was at its start.
        Run(QStringLiteral("UPDATE OC_AMORT SET C_IZNOC = S_IZNOC, C_IZNOV = S_IZNOV"));
        AddClose(QStringLiteral("200312"), 1, QStringLiteral("2004-01-02"));
        AddClose(QStringLiteral("200401"), 0, QStringLiteral("2004-02-03"));
        period.LoadClosedPeriods();
        period.CurPeriod = QStringLiteral("200401");
        oldProcedures = SetTfProcedures(&procedures);
        oldProgress = SetOCProgress(&progress);
    }
    void TearDown() override
    {
        SetOCProgress(oldProgress);
        SetTfProcedures(oldProcedures);
        OCAmCalcTest::TearDown();
    }
    void SetDate(const char* field, int cod, const char* date)
    {
        TParams p;
        p.CreateParam(ftDate, QStringLiteral("d"), ptInput).SetAsDate(QDate::fromString(QString::fromLatin1(date), u"yyyy-MM-dd"));
        db->Execute(QStringLiteral("UPDATE OC_NOM SET %1 = :d WHERE COD = %2").arg(QString::fromLatin1(field)).arg(cod), &p);
    }
    void AddMove(int cod, int id, const char* date, double wear, double wearCur)
    {
        TParams p;
        p.CreateParam(ftDate, QStringLiteral("d"), ptInput).SetAsDate(QDate::fromString(QString::fromLatin1(date), u"yyyy-MM-dd"));
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_DATE, OPER_TYPE, C_CHANGE, S_IZNOC, E_IZNOC, "
                                   "S_IZNOV, E_IZNOV, CONS) VALUES (%1, %2, :d, 'ПЕРЕМ', 'ТМЕС', %3, %3, %4, %4, 0)")
                        .arg(cod)
                        .arg(id)
                        .arg(wear)
                        .arg(wearCur),
                    &p);
    }
    // The command answered Yes; when the close is to succeed, the move is declined.
    void Close(bool succeeds)
    {
        prompts.Answer(mrYes, Closing());
        if (succeeds) prompts.Answer(mrNo, Next());
        ClosePeriod();
    }
    // The six amounts of the card.
    QString Six(int cod) { return Card(cod).section(' ', 0, 5); }
    QStringList Texts() const { return prompts.Texts(); }
    QString Closing() const { return QStringLiteral("Закрыть расчетный период?"); }
    QString Next() const { return QStringLiteral("Перейти на следующий расчетный период?"); }

    ScriptedPrompts prompts;
    Procedures procedures;
    TTfProcedures* oldProcedures = nullptr;
    StoppingProgress progress;
    TOCProgress* oldProgress = nullptr;
};

const QString kClosed1 = QStringLiteral("101 110 101 110 110 110 100 100 100 100 100 100 100 31.01.2004");
const QString kStart = QStringLiteral("100 100 100 100 100 100 100 100 100 100 100 100 100");

TEST_P(OCPeriodCloseTest, CloseRefusalsChangeNothing)
{
    struct Case {
        const char* current;
        std::vector<std::pair<const char*, int>> list;
        const char* reason;
    };
    const Case cases[] = {
        {"200402", {{"200312", 1}, {"200401", 0}}, "\nТекущий период еще не расчитан"},  // No to "Не обнаружено..."
        {"200401", {{"200312", 1}, {"200401", 1}}, "\nТекущий период уже закрыт"},
        {"200401", {{"200311", 1}, {"200401", 0}}, "\nПредыдущий период еще не расчитан"},
        {"200401", {{"200312", 0}, {"200401", 0}}, "\nПредыдущий период еще не закрыт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Run(QStringLiteral("DELETE FROM OC_CLOSE"));
        for (const auto& [p, f] : c.list) AddClose(QString::fromLatin1(p), f, QStringLiteral("2004-01-01"));
        period.LoadClosedPeriods();
        period.CurPeriod = QString::fromLatin1(c.current);
        const QStringList before = List();
        ScriptedPrompts fresh;
        if (period.IndexOf(period.CurPeriod) < 0) fresh.Answer(mrNo, QStringLiteral("Не обнаружено записей"));
        fresh.Answer(mrOk, QStringLiteral("Невозможно"));
        Prompts* old = SetPrompts(&fresh);
        ClosePeriod();
        SetPrompts(old);
        ASSERT_FALSE(fresh.shown().empty());
        EXPECT_EQ(fresh.shown().back().text, QStringLiteral("Невозможно закрыть период ") + period.PeriodText(1) +
                                                   QString::fromUtf8(c.reason));
        EXPECT_EQ(fresh.shown().back().caption, QStringLiteral("Закрытие текущего периода"));
        EXPECT_EQ(fresh.shown().back().kind, TMsgKind::Warning);
        EXPECT_FALSE(fresh.Texts().contains(Closing()));
        EXPECT_EQ(List(), before);
        EXPECT_EQ(Card(1).left(kStart.size()), kStart);
        EXPECT_EQ(Marked("200401"), 0);
    }
}

TEST_P(OCPeriodCloseTest, AForcedCloseStillNeedsThePreviousPeriodClosed)
{
    // February was never calculated; January before it is calculated but open.
    period.CurPeriod = QStringLiteral("200402");
    prompts.Answer(mrYes, QStringLiteral("Не обнаружено записей")).Answer(mrOk, QStringLiteral("Невозможно"));
    ClosePeriod();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("Невозможно закрыть период ") + period.PeriodText(1) + QStringLiteral("\nПредыдущий период еще не закрыт"));
    EXPECT_EQ(List().size(), 2);
}

// The close as users on several computers run it: on the server too.
class OCPeriodCloseServerTest : public ServerSkipping<OCPeriodCloseTest> {};

TEST_P(OCPeriodCloseServerTest, CloseCarriesTheCardsMarksThePeriodAndMovesOn)
{
    prompts.Answer(mrYes, Closing()).Answer(mrYes, Next());
    ClosePeriod();
    EXPECT_TRUE(prompts.AllAnswered()) << Texts().join('|').toStdString();
    EXPECT_EQ(Card(1), kClosed1);
    EXPECT_EQ(Card(2), kClosed1);
    // Every row of the card in the period is marked, the department row too.
    EXPECT_EQ(Marked("200401"), 3);
    EXPECT_EQ(List(), (QStringList{QStringLiteral("200312:closed"), QStringLiteral("200401:closed")}));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QStringLiteral("200401"));
    EXPECT_EQ(Setting(1, OCKey::Perd).ValueText, QStringLiteral("200402"));
    EXPECT_EQ(period.CurPeriod, QStringLiteral("200402"));
    EXPECT_EQ(period.AmortViewPeriod, QStringLiteral("200402"));
    EXPECT_TRUE(prompts.protocols.size() == 1 && prompts.protocols[0].lines ==
                                                     QStringList{QStringLiteral("Нет бизнес-процедуры с псевдонимом OC_CLOSE_NP")})
        << "a missing procedure is told once, not per card";
    EXPECT_EQ(progress.max, 2);
    EXPECT_EQ(progress.text, QStringLiteral("Идет закрытие периода \n") + period.PeriodText(1, QStringLiteral("200401")) +
                                 QStringLiteral(" ..."));
    EXPECT_EQ(progress.counts, (QStringList{QStringLiteral("1 из 2 (инв. N И-1 )"), QStringLiteral("2 из 2 (инв. N И-2 )")}));
}

// A revaluation approved on the period's last day, whose operation names no moment of
// change: the card took it at once, the month's row was computed on the cost before it. The
// close keeps it in the card, and the opening gives the card back as it was before the close.
TEST_P(OCPeriodCloseServerTest, ARevaluationOfThePeriodStaysInTheCardThroughCloseAndOpen)
{
    period.UseMoves = true;
    auto move = [&](int id, const char* date, const char* type, const char* change, double cost, double newCost,
                    double wear, double newWear, int cons) {
        TParams p;
        p.CreateParam(ftDate, QStringLiteral("d"), ptInput).SetAsDate(QDate::fromString(QString::fromLatin1(date), u"yyyy-MM-dd"));
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_DATE, OPER_TYPE, C_CHANGE, CTOIM, E_CTOIM, CTOIV, "
                                   "E_CTOIV, S_IZNOC, E_IZNOC, S_IZNOV, E_IZNOV, CONS) "
                                   "VALUES (1, %1, :d, '%2', %3, %4, %5, %4, %5, %6, %7, %6, %7, %8)")
                        .arg(id)
                        .arg(QString::fromUtf8(type), QString::fromUtf8(change))
                        .arg(cost)
                        .arg(newCost)
                        .arg(wear)
                        .arg(newWear)
                        .arg(cons),
                    &p);
    };
    // The card's book and currency cost.
    auto cost = [&] {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT CTOIM, CTOIV FROM OC_NOM WHERE COD = 1");
        q.Open();
        return QStringLiteral("%1 %2").arg(q.Fields()[0].AsFloat()).arg(q.Fields()[1].AsFloat());
    };
    // Received long ago at 1000 with a wear of 100; revalued by 1.15 on 31 January.
    move(1, "2003-05-01", "ПОСТ", "'ТМЕС'", 0, 1000, 0, 100, 0);
    move(2, "2004-01-31", "ПЕРЕОЦ", "NULL", 1000, 1150, 100, 115, 2);
    Run(QStringLiteral("UPDATE OC_NOM SET CTOIM = 1150, CTOIV = 1150, S_IZNOC = 115, S_IZNOV = 115 WHERE COD = 1"));
    Run(QStringLiteral("UPDATE OC_AMORT SET CTOIM = 1000, CTOIV = 1000 WHERE COD = 1"));
    const QString before = Card(1).left(kStart.size());

    Close(true);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closed"));
    EXPECT_EQ(cost(), QStringLiteral("1150 1150"));
    // The wear: the month's on top of the revalued one.
    EXPECT_EQ(Six(1), QStringLiteral("116 110 116 110 110 110"));
    EXPECT_EQ(Card(2), kClosed1);

    EXPECT_TRUE(OpenPeriodCore());
    EXPECT_EQ(cost(), QStringLiteral("1150 1150"));
    EXPECT_EQ(Card(1).left(kStart.size()), before);
    EXPECT_EQ(Card(2), kStart + QStringLiteral(" 31.12.2003"));

    // Closed again, it comes to the same.
    Close(true);
    EXPECT_EQ(cost(), QStringLiteral("1150 1150"));
    EXPECT_EQ(Six(1), QStringLiteral("116 110 116 110 110 110"));

    // Taken back from the card and carried again, as a run that computes the month again does.
    engine.TransferPeriod(QStringLiteral("200401"), tmUndo, 0);
    EXPECT_EQ(Six(1), QStringLiteral("115 100 115 100 100 100"));
    engine.TransferPeriod(QStringLiteral("200401"), tmCarry, 0);
    EXPECT_EQ(Six(1), QStringLiteral("116 110 116 110 110 110"));
}

TEST_P(OCPeriodCloseTest, TheMoveIsOfferedOnlyAfterAClose)
{
    // No to the close: no move, nothing written.
    prompts.Answer(mrNo, Closing());
    ClosePeriod();
    EXPECT_FALSE(Texts().contains(Next()));
    EXPECT_EQ(period.CurPeriod, QStringLiteral("200401"));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QString());

    // A card that fails leaves the close half done: no move either.
    procedures.known << QStringLiteral("OC_CLOSE_NP");
    procedures.failing = 2;
    prompts.Answer(mrYes, Closing());
    ClosePeriod();
    EXPECT_FALSE(Texts().contains(Next()));
    EXPECT_EQ(List().back(), QStringLiteral("200401:closing"));

    // December moves on to January of the next year, and only the current period is written.
    Run(QStringLiteral("DELETE FROM OC_CLOSE"));
    AddClose(QStringLiteral("200312"), 0, QStringLiteral("2004-01-02"));
    period.LoadClosedPeriods();
    period.CurPeriod = QStringLiteral("200312");
    procedures.failing = 0;
    prompts.Answer(mrYes, Closing()).Answer(mrYes, Next());
    ClosePeriod();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Setting(1, OCKey::Perd).ValueText, QStringLiteral("200401"));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QStringLiteral("200312"));
}

TEST_P(OCPeriodCloseServerTest, AFailingCardRollsBackAloneAndASecondRunFinishes)
{
    procedures.known << QStringLiteral("OC_CLOSE_NP");
    procedures.failing = 1;
    Close(false);
    // Card 1 failed in its procedure, after its post and marks: all of it is undone.
    EXPECT_EQ(Card(1).left(kStart.size()), kStart);
    EXPECT_EQ(Card(2), kClosed1);
    EXPECT_EQ(Marked("200401"), 1);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closing"));
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_EQ(prompts.protocols[0].caption, QStringLiteral("Протокол закрытия периода"));
    EXPECT_TRUE(prompts.protocols[0].lines.contains(QStringLiteral("Карточка 1 (инв. N И-1): сбой процедуры")))
        << prompts.protocols[0].lines.join('|').toStdString();
    EXPECT_EQ(procedures.calls, (QStringList{QStringLiteral("OC_CLOSE_NP:1:200401"), QStringLiteral("OC_CLOSE_NP:2:200401")}));

    // Finished: card 2 is closed again to the same values, card 1 now goes through.
    procedures.failing = 0;
    prompts.Answer(mrYes, QStringLiteral("не было завершено")).Answer(mrNo, Next());
    ClosePeriod();
    EXPECT_TRUE(prompts.AllAnswered()) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Card(1), kClosed1);
    EXPECT_EQ(Card(2), kClosed1);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closed"));
}

TEST_P(OCPeriodCloseTest, AStoredProcedureThatFailsUndoesItsCardAlone)
{
    TempFolder bpDir;
    // The card's row is the procedure's data set: its fields are plain names.
    TestProcedureStore procs(bpDir.File(QStringLiteral("bp.dat")),
                             {{QString(), QStringLiteral("OC_CLOSE_NP"), QStringLiteral("x = COD\nIf COD = 1 Then\nx = 1 / 0\nEnd")}});
    SetTfProcedures(&BPManTfProcedures());
    Close(false);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Card(1).left(kStart.size()), kStart);
    EXPECT_EQ(Card(2), kClosed1);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closing"));
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_TRUE(prompts.protocols[0].lines.join('\n').contains(
        QStringLiteral("Карточка 1 (инв. N И-1): Ошибка в строке 3 бизнес-процедуры 'OC_CLOSE_NP':\nПопытка деления на ноль")))
        << prompts.protocols[0].lines.join('|').toStdString();
}

// A close stopped half way is known as such, in the list and after a restart: the period
// counts as closed for the runs and the movements, the open refuses it, and the close only
// offers to finish it, which closes the rest as a whole close does.
TEST_P(OCPeriodCloseTest, AStoppedCloseIsKnownAsHalfDoneAndIsOnlyFinished)
{
    progress.stopAfter = 1;
    Close(false);
    EXPECT_FALSE(progress.stopQuestion.isEmpty());
    EXPECT_EQ(Card(1), kClosed1);
    EXPECT_EQ(Card(2).left(kStart.size()), kStart);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closing"));
    EXPECT_FALSE(Texts().contains(Next()));
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_EQ(prompts.protocols[0].lines.back(),
              QStringLiteral("Операция прервана пользователем: обработано карточек 1 из 2. Закрытие периода не "
                             "завершено: завершите его повторным закрытием периода."));
    // As the program finds it at its next start.
    period.LoadClosedPeriods();
    EXPECT_EQ(List().back(), QStringLiteral("200401:closing"));
    EXPECT_TRUE(period.IsClosed(QStringLiteral("200401")));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QString());

    prompts.Answer(mrOk, QStringLiteral("Невозможно открыть период"));
    EXPECT_FALSE(OpenPeriod());
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Невозможно открыть период Январь 2004 г.\nЗакрытие периода не "
                                                          "завершено: завершите его, закрыв период ещё раз"));
    EXPECT_EQ(Card(1), kClosed1);

    // Declined, nothing changes; accepted, the close is finished without its first question.
    prompts.Answer(mrNo, QStringLiteral("Закрытие периода Январь 2004 г. не было завершено: часть карточек уже "
                                        "закрыта.\nЗавершить закрытие периода?"));
    ClosePeriod();
    EXPECT_EQ(Card(2).left(kStart.size()), kStart);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closing"));
    progress.stopAfter = 0;
    const size_t shown = prompts.shown().size();
    prompts.Answer(mrYes, QStringLiteral("не было завершено")).Answer(mrNo, Next());
    ClosePeriod();
    EXPECT_TRUE(prompts.AllAnswered()) << Texts().join(u'\n').toStdString();
    for (size_t i = shown; i < prompts.shown().size(); ++i) EXPECT_NE(prompts.shown()[i].text, Closing());
    EXPECT_EQ(Card(1), kClosed1);
    EXPECT_EQ(Card(2), kClosed1);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closed"));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QStringLiteral("200401"));
}

TEST_P(OCPeriodCloseTest, CardsAfterThePeriodAndCardsWithoutRows)
{
    // Card 3 came after January; card 4 has no amortisation row and two movements on one day.
    AddCard(3, 100);
    AddRow(3, "200401");
    SetDate("DPOST", 3, "2004-02-15");
    AddCard(4, 100);
    AddMove(4, 2, "2004-01-10", 40, 4);
    AddMove(4, 1, "2004-01-10", 30, 3);
    AddMove(4, 3, "2004-02-05", 99, 9);
    SetDate("DPOST", 1, "2003-05-01");
    // Card 5 has a movement, but only long after: it must end as a card without movements.
    AddCard(5, 100);
    AddRow(5, "200401");
    Run(QStringLiteral("UPDATE OC_AMORT SET C_IZNOC = S_IZNOC, C_IZNOV = S_IZNOV WHERE COD = 5"));
    AddMove(5, 4, "2005-06-01", 500, 50);
    Close(true);
    EXPECT_EQ(Card(5), kClosed1);
    EXPECT_EQ(Card(1), kClosed1);
    EXPECT_EQ(Card(3).left(kStart.size()), kStart);
    EXPECT_EQ(Six(4), QStringLiteral("40 0 4 0 0 0"));
    EXPECT_EQ(Card(4).section(' ', 13), QStringLiteral("31.01.2004"));
    EXPECT_EQ(Marked("200401"), 4);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closed"));
}

TEST_P(OCPeriodCloseTest, ManyCardsAreReadInBlocksAndEveryOneIsClosedAndOpened)
{
    // More cards than one block holds, with gaps in the codes and a card without a row.
    constexpr int kMore = 1250;
    {
        TXTransaction tx(QStringLiteral("TRAMIN"));
        tx.Start();
        for (int cod = 10; cod < 10 + 2 * kMore; cod += 2) {
            AddCard(cod, 100);
            if (cod != 1000) AddRow(cod, "200401");
        }
        Run(QStringLiteral("UPDATE OC_AMORT SET C_IZNOC = S_IZNOC, C_IZNOV = S_IZNOV"));
        tx.Commit();
    }
    Close(true);
    EXPECT_EQ(Marked("200401"), 3 + kMore - 1);
    for (int cod : {10, 1008, 1010, 1012, 2008, 2508}) EXPECT_EQ(Card(cod), kClosed1) << cod;
    EXPECT_EQ(Six(1000), QStringLiteral("0 0 0 0 0 0"));
    EXPECT_EQ(progress.max, 2 + kMore);
    EXPECT_EQ(progress.position, 2 + kMore);
    EXPECT_TRUE(OpenPeriodCore());
    EXPECT_EQ(Marked("200401"), 0);
    for (int cod : {10, 1008, 1010, 1012, 2008, 2508}) EXPECT_EQ(Card(cod), kStart + QStringLiteral(" 31.12.2003")) << cod;
}

TEST_P(OCPeriodCloseTest, ADpostThatIsNoDateListsTheCard)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "only SQLite keeps a text in a date column";
    Run(QStringLiteral("UPDATE OC_NOM SET DPOST = 'вчера' WHERE COD = 2"));
    Close(false);
    EXPECT_EQ(Card(1), kClosed1);
    EXPECT_EQ(Card(2).left(kStart.size()), kStart);
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_TRUE(prompts.protocols[0].lines.contains(
        QStringLiteral("Карточка 2 (инв. N И-2): дата поступления \"вчера\" не является датой")))
        << prompts.protocols[0].lines.join('|').toStdString();
    EXPECT_EQ(List().back(), QStringLiteral("200401:closing"));
}

TEST_P(OCPeriodCloseTest, ACarriedNextPeriodIsCarriedAgain)
{
    for (int cod : {1, 2}) AddRow(cod, "200402", 0, "1");
    Run(QStringLiteral("UPDATE OC_AMORT SET SAM = 20 WHERE PERIOD = '200402'"));
    Close(true);
    // The totals come from February's row, which was marked already.
    const QString feb = QStringLiteral("101 120 101 110 110 110 7 7 7 7 7 7 7 29.02.2004");
    EXPECT_EQ(Card(1), feb);
    EXPECT_EQ(Card(2), feb);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closed"));
}

TEST_P(OCPeriodCloseTest, AnErrorOutsideTheCardsEndsTheCloseWithItsMessage)
{
    Run(QStringLiteral("DROP TABLE OC_MOVE"));
    prompts.Answer(mrYes, Closing()).Answer(mrOk, QStringLiteral("Произошла ошибка при закрытии периода:\n"));
    ClosePeriod();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
    EXPECT_FALSE(Texts().contains(Next()));
    EXPECT_EQ(Card(1).left(kStart.size()), kStart);
    EXPECT_EQ(List().back(), QStringLiteral("200401:open"));
}

TEST_P(OCPeriodCloseTest, NoRowsAskedAgainInTheLoop)
{
    // Listed as calculated, but without rows: No stops before any card.
    Run(QStringLiteral("DELETE FROM OC_AMORT WHERE PERIOD = '200401'"));
    prompts.Answer(mrNo, QStringLiteral("Не обнаружено записей"));
    EXPECT_FALSE(ClosePeriodCore(false));
    EXPECT_TRUE(Texts().contains(
        QStringLiteral("Не обнаружено записей за текущий период в таблице амортизации.\nПродолжить выполнение операции?")));
    EXPECT_EQ(Card(1).left(kStart.size()), kStart);
    EXPECT_EQ(List().back(), QStringLiteral("200401:open"));
}

class OCPeriodOpenTest : public OCPeriodCloseTest {
protected:
    void SetUp() override
    {
        OCPeriodCloseTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ClosePeriodCore(false));
        prompts.protocols.clear();
        progress.counts.clear();
    }
    QString Opening() const { return QStringLiteral("Открыть период "); }
};

TEST_P(OCPeriodOpenTest, OpenRefusals)
{
    // Only the latest closed period opens: the current one, or the month before a current one
    // that has no results yet. A refusal says which period that is.
    struct Case {
        const char* current;
        std::vector<std::pair<const char*, int>> list;
        const char* reason;  // null: allowed
        const char* asked;   // the period the question names
    };
    const Case cases[] = {
        {"200403", {{"200312", 1}, {"200401", 1}}, "\nТекущий период еще не расчитан", nullptr},
        {"200401", {{"200312", 1}, {"200401", 0}}, "\nТекущий период еще не закрыт", nullptr},
        {"200312", {{"200312", 1}, {"200401", 1}}, "\nСледующий период уже закрыт", nullptr},
        {"200401", {{"200312", 1}, {"200401", 1}, {"200402", 0}}, nullptr, "200401"},
        {"200402", {{"200312", 1}, {"200401", 1}}, nullptr, "200401"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Run(QStringLiteral("DELETE FROM OC_CLOSE"));
        for (const auto& [p, f] : c.list) AddClose(QString::fromLatin1(p), f, QStringLiteral("2004-01-01"));
        period.LoadClosedPeriods();
        period.CurPeriod = QString::fromLatin1(c.current);
        ScriptedPrompts fresh;
        fresh.Answer(c.reason ? mrOk : mrNo);
        Prompts* old = SetPrompts(&fresh);
        EXPECT_FALSE(OpenPeriod());
        SetPrompts(old);
        ASSERT_FALSE(fresh.shown().empty());
        QString lastClosed;
        for (const auto& [p, f] : c.list)
            if (f == 1) lastClosed = QString::fromLatin1(p);
        if (c.reason) {
            EXPECT_EQ(fresh.shown().back().text, QStringLiteral("Невозможно открыть период ") + period.PeriodText(1) +
                                                       QString::fromUtf8(c.reason) +
                                                       QStringLiteral("\nОткрыть можно только последний закрытый период: ") +
                                                       period.PeriodText(1, lastClosed));
            EXPECT_EQ(fresh.shown().back().caption, QStringLiteral("Открытие текущего периода"));
        } else {
            EXPECT_EQ(fresh.shown().front().text,
                      Opening() + period.PeriodText(1, QString::fromLatin1(c.asked)) + QStringLiteral(" ?"));
        }
        // A refusal or No leaves the module in its period.
        EXPECT_EQ(period.CurPeriod, QString::fromLatin1(c.current));
    }
}

TEST_P(OCPeriodOpenTest, OpenBringsTheCardsBackAndMarksThePeriodCalculated)
{
    // Card 2 came in January: its wear before the open comes back, and DBBOD is the period's end.
    SetDate("DPRIH", 2, "2004-01-20");
    Run(QStringLiteral("UPDATE OC_NOM SET S_IZNOC = 77, S_IZNOV = 66 WHERE COD = 2"));
    prompts.Answer(mrYes, Opening());
    prompts.Answer(mrOk, QStringLiteral("Открытие периода прошло успешно\nРасчетный период: ") + period.PeriodText(1));
    EXPECT_TRUE(OpenPeriod());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    EXPECT_EQ(Card(1), kStart + QStringLiteral(" 31.12.2003"));
    EXPECT_EQ(Card(2), QStringLiteral("77 100 66 100 100 100 100 100 100 100 100 100 100 31.01.2004"));
    EXPECT_EQ(Marked("200401"), 0);
    EXPECT_EQ(List(), (QStringList{QStringLiteral("200312:closed"), QStringLiteral("200401:open")}));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QStringLiteral("200312"));
    EXPECT_TRUE(prompts.protocols.empty()) << "a missing OC_OPEN_NP is no error";
    EXPECT_EQ(progress.counts, (QStringList{QStringLiteral("1 из 2"), QStringLiteral("2 из 2")}));
}

TEST_P(OCPeriodOpenTest, DbbodOfTheEarliestPeriodAndUncarriedRows)
{
    // January is the first entry: DBBOD is cleared. Card 2's row was never carried: its amounts stay.
    Run(QStringLiteral("DELETE FROM OC_CLOSE WHERE PERIOD = '200312'"));
    period.LoadClosedPeriods();
    Run(QStringLiteral("UPDATE OC_AMORT SET ON_CARD = 0 WHERE COD = 2"));
    Run(QStringLiteral("UPDATE OC_NOM SET AMMEC = 555 WHERE COD = 2"));
    EXPECT_TRUE(OpenPeriodCore());
    EXPECT_EQ(Card(1), kStart + QStringLiteral(" -"));
    EXPECT_EQ(Card(2).section(' ', 1, 1), QStringLiteral("555"));
}

TEST_P(OCPeriodOpenTest, AFatalErrorOrAFailedCardKeepsThePeriodClosed)
{
    // No main rows: told, no card touched, and OC_CLOSE stays as it was.
    Run(QStringLiteral("UPDATE OC_AMORT SET MAINFLAG = 5 WHERE PERIOD = '200401' AND MAINFLAG = 0"));
    prompts.Answer(mrOk, QStringLiteral("Похоже, что амортизация"));
    EXPECT_FALSE(OpenPeriodCore());
    const QString told = QStringLiteral("Похоже, что амортизация на ") + period.PeriodText(1) + QStringLiteral(" не расcчитана");
    EXPECT_TRUE(Texts().contains(told)) << Texts().join('|').toStdString();
    EXPECT_EQ(Card(1), kClosed1);
    EXPECT_EQ(List().back(), QStringLiteral("200401:closed"));
    Run(QStringLiteral("UPDATE OC_AMORT SET MAINFLAG = 0 WHERE MAINFLAG = 5"));

    // A failing procedure lists its card and leaves it closed; a second run opens it.
    procedures.known << QStringLiteral("OC_OPEN_NP");
    procedures.failing = 2;
    EXPECT_FALSE(OpenPeriodCore());
    EXPECT_EQ(Card(1), kStart + QStringLiteral(" 31.12.2003"));
    EXPECT_EQ(Card(2), kClosed1);
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_EQ(prompts.protocols[0].caption, QStringLiteral("Протокол открытия периода"));
    EXPECT_TRUE(prompts.protocols[0].lines.contains(QStringLiteral("Карточка 2 (инв. N И-2): сбой процедуры")));
    EXPECT_EQ(List().back(), QStringLiteral("200401:closed"));
    procedures.failing = 0;
    EXPECT_TRUE(OpenPeriodCore());
    EXPECT_EQ(Card(1), kStart + QStringLiteral(" 31.12.2003"));
    EXPECT_EQ(Card(2), kStart + QStringLiteral(" 31.12.2003"));
    EXPECT_EQ(List().back(), QStringLiteral("200401:open"));
}

TEST_P(OCPeriodOpenTest, ClearingSteppingBackOpensThePreviousPeriod)
{
    // February calculated on top of the closed January; clearing it goes back and opens January.
    for (int cod : {1, 2}) AddRow(cod, "200402");
    AddClose(QStringLiteral("200402"), 0, QStringLiteral("2004-03-01"));
    period.LoadClosedPeriods();
    period.CurPeriod = QStringLiteral("200402");
    prompts.Answer(mrYes, QStringLiteral("Очистить данные за "));
    prompts.AnswerChoice(0);
    ClearPeriod();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(period.CurPeriod, QStringLiteral("200401"));
    EXPECT_EQ(Card(1), kStart + QStringLiteral(" 31.12.2003"));
    EXPECT_EQ(List(), (QStringList{QStringLiteral("200312:closed"), QStringLiteral("200401:open")}));
    EXPECT_EQ(Setting(1, OCKey::PerClose).ValueText, QStringLiteral("200312"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCPeriodCloseTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(Drivers, OCPeriodOpenTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(Drivers, OCPeriodCloseServerTest,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         ConfigDBDriverName);

}  // namespace
