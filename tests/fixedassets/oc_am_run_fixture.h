#pragma once
// The amortisation run's tests: the engine's tables described for a whole run (the cards with
// what the run and the tax check read), the module's dialogs as a script, a recording
// progress panel, and the tax call and the protocol window recorded.

#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_progress.h"
#include "fixedassets/oc_tax_check.h"
#include "oc_am_calc_fixture.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"

namespace octest {

inline QString S(const char* text) { return QString::fromUtf8(text); }

// The module's dialogs as a script: the pre-run conditions confirmed (every switch off, so
// each card's tax value is computed) or cancelled, and the disposal answers in order.
class TScriptedOCDialogs : public TOCDialogs {
public:
    bool ChoosePreRunConditions() override
    {
        ++conditionsShown;
        LoadReasonsBreakAmort();
        for (TReasonBreakAmort& r : ReasonsBreakAmort()) r.NeedAbort = r.NeedProtocol = false;
        return confirm;
    }
    int AskDisposal(const QString& caption, const QString& objectText) override
    {
        disposalTexts << caption + QLatin1Char('|') + objectText;
        if (disposalAnswers.empty()) return -1;
        const int a = disposalAnswers.front();
        disposalAnswers.erase(disposalAnswers.begin());
        return a;
    }
    bool confirm = true;
    int conditionsShown = 0;
    std::vector<int> disposalAnswers;
    QStringList disposalTexts;
};

// A panel that records what it shows and answers the stop request once `stopAfter` cards
// have been let through.
class TRecordingProgress : public TOCProgress {
public:
    void Start(const QString& text, int maximum) override
    {
        started << text + QLatin1Char('|') + QString::number(maximum);
        visible = true;
    }
    void SetPosition(int position) override { positions.push_back(position); }
    void SetCountText(const QString& text) override { counts << text; }
    void Finish() override { visible = false; }
    bool Visible() const override { return visible; }
    void EnableStop(const QString& question) override { stopQuestions << question; }
    bool StopRequested() const override { return stopAfter >= 0 && events > stopAfter; }
    void ProcessEvents() override { ++events; }

    QStringList started, counts, stopQuestions;
    std::vector<int> positions;
    bool visible = false;
    int events = 0;
    int stopAfter = -1;
};

class OCRunTest : public OCAmCalcTest {
protected:
    void SetUp() override
    {
        OCAmCalcTest::SetUp();
        const int N = TblKind::Number;
        DescribeAll(true, QStringLiteral("TRAMIN"), true,
                    {{QStringLiteral("OC_NOM"), Text("INW", 10) + Date("DPRIH") +
                                                    Numbers({"OPER_PRIH", "N_METOD", "N_FORMULA", "SROC_PI",
                                                             "N_PERV", "N_PRIZ"})},
                     {QStringLiteral("OC_MOVE"), Numbers({"OPER_COD"})},
                     {QStringLiteral("OC_AMORT"), Numbers({"N_PERV_K"}) + Text("INW", 10)}});
        DescribeTable(QStringLiteral("OC_MOVES"), Fields{{S("COD"), N, 0, 0}, {S("OPER_TYPE"), TblKind::Character, 10, 0},
                                                         {S("N_PRIZ"), N, 0, 0}});
        DescribeClose();
        // The module's tables are of the module's table type.
        TTblInfo amort;
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_AMORT"), amort);
        amort.TableType = QStringLiteral("OCT");
        GetTblMan()->SaveTblInfo(amort, false);
        ASSERT_TRUE(engine.Init());
        period.CurPeriod = QStringLiteral("200404");
        period.RoundAv = 2;
        previousDialogs = SetOCDialogs(&dialogs);
        if (recordProgress) previousProgress = SetOCProgress(&progress);
        previousRun = SetBPPrgRun([this](const QString& text) { taxCalls << text; });
        previousWindow = SetProtocolAmortWindow([this](const QString& caption, const QStringList& lines) {
            protocolWindows << caption;
            protocolLines << lines;
        });
        ProtocolAmort().Clear();
    }
    void TearDown() override
    {
        EndTaxAmortRun();
        ProtocolAmort().Clear();
        SetProtocolAmortWindow(previousWindow);
        SetBPPrgRun(previousRun);
        if (recordProgress) SetOCProgress(previousProgress);
        SetOCDialogs(previousDialogs);
        OCAmCalcTest::TearDown();
    }

    // Card `cod` with inventory number "И-cod" in group `group`: 12000 at 12 % a year (120 a
    // month), in use since January 2003.
    void AddRunCard(int cod, int group)
    {
        AddCard(cod, 0);
        Run(QStringLiteral("UPDATE OC_NOM SET INW = 'И-%1', SUBCOD = %2, OTDEL = 'D0', CONS = 0, IZNOC = 3, IZNOV = 4, "
                           "CTOIM = 12000, CTOIV = 1200, VOCCT = 12, VOCTV = 12, CH_ZT = '20', SHPZ = 'S0', "
                           "OPER_PRIH = 1, DPRIH = '2003-01-15', N_METOD = 0, N_FORMULA = 0 WHERE COD = %1")
                .arg(cod)
                .arg(group));
    }
    void AddGroup(int cod, int parent)
    {
        Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD) VALUES (%1, %2)").arg(cod).arg(parent));
    }
    // The cards with a main row of the current period, with their SAM.
    QString MainRows()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COD, SAM FROM OC_AMORT WHERE PERIOD = '200404' AND MAINFLAG = 0 ORDER BY COD");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << QStringLiteral("%1:%2").arg(q.Fields()[0].AsInteger()).arg(q.Fields()[1].AsString());
        return out.join(' ');
    }
    bool PeriodMarked()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM OC_CLOSE WHERE PERIOD = '200404'");
        q.Open();
        return q.Fields()[0].AsInteger() > 0;
    }
    void Clear()
    {
        Run(QStringLiteral("DELETE FROM OC_AMORT"));
        Run(QStringLiteral("DELETE FROM OC_AMORT_CH"));
        Run(QStringLiteral("DELETE FROM OC_CLOSE"));
        period.Periods.clear();
        taxCalls.clear();
    }
    QString ProtocolText() const { return protocolLines.join('\n'); }

    // A test with a window of its own keeps the window's panel.
    bool recordProgress = true;
    ScriptedPrompts prompts;
    TScriptedOCDialogs dialogs;
    TRecordingProgress progress;
    QStringList taxCalls, protocolWindows, protocolLines;
    TOCDialogs* previousDialogs = nullptr;
    TOCProgress* previousProgress = nullptr;
    TBPPrgRun previousRun;
    TProtocolAmortWindow previousWindow;
};

}  // namespace octest
