// The module's command dispatcher over recording seams: the three tables in order, the tax
// registers' call texts built from the settings read at each activation, the refusals of
// settings that would change the procedure text, the access of the menu item, the commands not
// built yet and the errors of an activation.

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "commondb/commondb_seams.h"
#include "fixedassets/main_form_services.h"
#include "fixedassets/oc_commands.h"
#include "fixedassets/oc_dispatch.h"
#include "oc_fixture.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using C = TOCCommandId;
using T = TOCTarget;

// Commands reach the dispatcher as menu texts, not as numbers, so the tests turn each identifier
// into the text a menu item would send.
QString Cmd(C id) { return OCCommandText(id); }

// Names for the log, looked up by the numeric value of TOCTarget. The order must follow the
// enumeration; a few names differ from the enumerators, such as CheckAmort for
// CheckAmortCalculation.
const char* const kTargetNames[] = {
    "DBAdmin",        "ConfigDBParams",   "ModuleSettings",  "Help",           "About",
    "ExcelSchemes",   "ExcelRun",         "BaseElements",    "CommonPlaces",   "TableStructure",
    "ConfigPaths",    "DataTransport",    "TransportStages", "AssetColours",   "AmortRun",       "ViewAmort",
    "ClosePeriod",    "OpenPeriod",       "ClearPeriod",     "InputMileage",   "ViewMileage",
    "FillMileage",    "Revaluation",      "AssetReport",     "Consolidated",   "AmortTotals",
    "MaterialReport", "AmortSummary",     "F11Templates",    "ComposeF11",     "Notes",
    "CarryToCards",   "UndoCarry",        "NewAmortisation", "ClosePeriodNew", "OpenPeriodNew",
    "CheckAmort",     "PrintForm",
};
// Catches a target added without a name. It compares the number of names only, so two names in the
// wrong order would still compile.
static_assert(std::size(kTargetNames) == size_t(T::Count));

// Every step the dispatcher takes outward, in order, as one line each.
class Recorder final : public TOCDispatchView,
                       public TMainWindowIface,
                       public TMainFormServices,
                       public TTfProcedures,
                       public TTableFormsNotice {
public:
    // Each setter returns what was installed before, and all of it is kept for the destructor.
    // From here on the dispatcher's outward calls land in one log, which makes their order across
    // different seams visible.
    Recorder()
    {
        previousView_ = SetOCDispatchView(this);
        previousWindow_ = SetMainWindow(this);
        previousServices_ = SetMainFormServices(this);
        previousProcedures_ = SetTfProcedures(this);
        previousNotice_ = TableFormsNoticeSeam().Set(this);
        previousOpener_ = SetTfFormOpener([this](QObject*, const QString& alias, bool modal, TTfCom*) {
            log << QStringLiteral("form:%1 modal=%2").arg(alias).arg(modal);
        });
        // Replaces each target with a recording one, so no real form or calculation runs unless a
        // test installs it.
        for (int t = 0; t < int(T::Count); ++t) previousTargets_[t] = SetOCTarget(T(t), Recording(T(t)));
    }
    // Puts everything back in the reverse order of the constructor. The installed functions and
    // pointers refer to this object, so none may stay behind after it.
    ~Recorder() override
    {
        for (int t = 0; t < int(T::Count); ++t) SetOCTarget(T(t), std::move(previousTargets_[t]));
        SetTfFormOpener(std::move(previousOpener_));
        TableFormsNoticeSeam().Set(previousNotice_);
        SetTfProcedures(previousProcedures_);
        SetMainFormServices(previousServices_);
        SetMainWindow(previousWindow_);
        SetOCDispatchView(previousView_);
    }

    // Makes a target that writes its name and arguments, then runs the hook, then gives the preset
    // answer. A number alone gives "Help(100)", a text gives "PrintForm(0,OC_F11_S_2006)" with the
    // zero written out, and neither gives just the name.
    TOCTargetRun Recording(T target)
    {
        return [this, target](const TOCTargetArgs& args) {
            QString line = QString::fromLatin1(kTargetNames[int(target)]);
            if (args.Number || !args.Text.isEmpty()) line += QStringLiteral("(%1%2)").arg(args.Number).arg(args.Text.isEmpty() ? QString() : u',' + args.Text);
            log << line;
            // The line is logged before the hook runs, so a hook that throws still leaves proof
            // that the target was reached.
            if (auto hook = hooks.find(target); hook != hooks.end()) hook->second();
            // Targets succeed unless a test sets an answer, so only the failing ones need
            // preparing.
            return answers.value(int(target), true);
        };
    }
    // The target is taken back, as if its part were not built yet.
    void Unbuild(T target) { SetOCTarget(target, {}); }

    // Both flags set give "labels:current+closed"; a flag that is off leaves its part out, so the
    // log shows which labels were asked for.
    void SetPeriodLabelTexts(bool current, bool lastClosed) override
    {
        log << QStringLiteral("labels:%1%2").arg(current ? QStringLiteral("current") : QString(),
                                                 lastClosed ? QStringLiteral("+closed") : QString());
    }
    void InvalidatePeriodControls(bool name) override { log << (name ? QStringLiteral("tekper:name") : QStringLiteral("tekper:period")); }
    void RefreshPeriodLabels() override { log << QStringLiteral("refreshLabels"); }
    void ProcessMessages() override { log << QStringLiteral("processMessages"); }
    void ReadModuleSettings() override { log << QStringLiteral("readModuleSettings"); }
    // Nothing is executed and an empty result goes back. The brackets around text and name make
    // leading and trailing spaces visible in the comparison.
    QString RunBPText(const QString& text, const QString& name, TDataSet*, QObject*, TMasOb*) override
    {
        log << QStringLiteral("bp:[%1] name=[%2]").arg(text, name);
        return {};
    }
    void RefreshTableForms(const QString& alias, TDataSet*) override { log << QStringLiteral("refresh:") + alias; }

    QStringList log;
    // Preset results by target number; a target without an entry answers true.
    QMap<int, bool> answers;
    // Code run inside a target, used to look at the state while a form would be open or to throw
    // from there.
    std::map<T, std::function<void()>> hooks;

private:
    // What was installed before the recorder. The pointers are borrowed and go back as they came;
    // the functions are moved back.
    TOCDispatchView* previousView_ = nullptr;
    TMainWindowIface* previousWindow_ = nullptr;
    TMainFormServices* previousServices_ = nullptr;
    TTfProcedures* previousProcedures_ = nullptr;
    TTableFormsNotice* previousNotice_ = nullptr;
    TTfFormOpener previousOpener_;
    TOCTargetRun previousTargets_[int(T::Count)];
};

// Prepares what the dispatcher reads at an activation: the OC_NOM description, the current and
// last closed periods, and a list of table forms. The recorder takes over the seams after that.
class OCDispatchTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        if (HasFatalFailure()) return;
        // The server kind 3 given here comes back as the last argument of the tax registers' call
        // texts.
        DescribeNom(3);
        period.CurPeriod = QStringLiteral("200206");
        period.LastClosed = QStringLiteral("200205");
        TTfMan& tf = *GetTfMan();
        // The list is marked as loaded and filled by hand. A register opens a form after its run
        // when its form is listed: OC_RROC and OC_IOAI2 do so below, while OC_ROVI and OC_ROPI,
        // which are not listed, only run.
        tf.ListLoaded = true;
        for (const char* alias : {"OC_FRRI", "OC_IOAI2", "OC_RROC", "OC_RRTBP"})
            tf.GetList().Add()->TfAlias = QString::fromLatin1(alias);
        recorder = std::make_unique<Recorder>();
    }
    void TearDown() override
    {
        // The recorder goes first, so the seams are restored before the forms and the database are
        // taken down.
        recorder.reset();
        TTfMan& tf = *GetTfMan();
        // The form manager outlives the fixture, so its list and the loaded mark are reset for the
        // next test.
        tf.GetList().Clear();
        tf.ListLoaded = false;
        OCTest::TearDown();
    }

    // OC_NOM in the dictionary with the server kind the call texts report.
    void DescribeNom(int serverKind)
    {
        TTblInfo info;
        // A second call must not describe the table anew; it reads the stored description, changes
        // the server kind and saves it, keeping the fields.
        if (nomDescribed) {
            GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), info);
            info.ServerKind = quint8(serverKind);
            GetTblMan()->SaveTblInfo(info, false);
            return;
        }
        nomDescribed = true;
        info.Alias = info.PhysicalName = QStringLiteral("OC_NOM");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = quint8(serverKind);
        AddField(info, QStringLiteral("COD"), TblKind::Number, 0);
        SaveDescribed(info, false);
    }
    // An ASSERT returns only from this helper. A failed write is reported, but the calling test
    // goes on.
    void Write(const char16_t* key, const QString& text) { ASSERT_TRUE(cfg->WriteStr(Setting(4, key), text)); }
    // The edge case's settings: the first half of 2002, codes R and S, 10, 10000, 12 and 20.
    void WriteTaxSettings()
    {
        // Dates are stored as year, month and day without separators and come out in the call text
        // as day, month and year: 20020630 becomes 30.06.2002.
        Write(u"cfg_OC_I_N", QStringLiteral("20020101"));
        Write(u"cfg_OC_I_K", QStringLiteral("20020630"));
        Write(u"cfg_OCNMoveRm", QStringLiteral("R"));
        Write(u"cfg_OCNMoveRl", QStringLiteral("S"));
        Write(u"cfg_OCNPrRash", QStringLiteral("10"));
        // Stored with decimals on purpose: the call text must show 10000, so the number is
        // formatted anew and not copied from the setting.
        Write(u"cfg_OCNPervMin", QStringLiteral("10000.00"));
        Write(u"cfg_OCSrocPIMin", QStringLiteral("12"));
        Write(u"cfg_OCNPSS", QStringLiteral("20"));
    }
    // Runs one command and returns only its own steps, since the log is cleared first. The boxes
    // shown are not cleared and add up over a test.
    QStringList Activate(C id, const QString& access = {})
    {
        recorder->log.clear();
        TuneActivate(Cmd(id), access);
        return recorder->log;
    }
    // The same for a free text, used for texts that belong to no command or match one only by a
    // word.
    QStringList Activate(const QString& text, const QString& access = {})
    {
        recorder->log.clear();
        TuneActivate(text, access);
        return recorder->log;
    }
    // Gives each box as caption and text, both to compare and to print when a test expected none.
    QStringList Boxes() const
    {
        QStringList out;
        for (const auto& s : prompts.shown()) out << s.caption + QStringLiteral(": ") + s.text;
        return out;
    }

    std::unique_ptr<Recorder> recorder;
    bool nomDescribed = false;
};

// The steps that follow a configuration form, in order: messages are processed, labels and period
// controls refreshed, and the module settings read again last.
const QStringList kAfterConfiguration = {QStringLiteral("processMessages"), QStringLiteral("refreshLabels"),
                                         QStringLiteral("tekper:period"), QStringLiteral("tekper:name"),
                                         QStringLiteral("readModuleSettings")};

TEST_P(OCDispatchTest, EachCommandReachesItsTargetWithTheStepsThatFollowIt)
{
    // The database manager refuses anyone but an administrator, which would break its row in the
    // table.
    user.admin = true;
    // Pairs each menu text with the complete log it must produce. The lists are compared whole, so
    // a missing step, an additional one or a changed order fails.
    const struct {
        QString text;
        QStringList steps;
    } cases[] = {
        {Cmd(C::Config), QStringList{QStringLiteral("ConfigDBParams")} + kAfterConfiguration},
        {Cmd(C::Config2), QStringList{QStringLiteral("ModuleSettings")} + kAfterConfiguration},
        // Any other text with the word is the module settings form too.
        {QStringLiteral("Конфигурация ОС"), QStringList{QStringLiteral("ModuleSettings")} + kAfterConfiguration},
        {Cmd(C::DBManager), {QStringLiteral("DBAdmin"), QStringLiteral("refreshLabels"), QStringLiteral("tekper:period"),
                             QStringLiteral("tekper:name")}},
        {Cmd(C::HelpNews), {QStringLiteral("Help(100)")}},
        {Cmd(C::HelpContents), {QStringLiteral("Help")}},
        {Cmd(C::HelpAbout), {QStringLiteral("About")}},
        {Cmd(C::ExcelSetup), {QStringLiteral("ExcelSchemes")}},
        {Cmd(C::ExcelImport), {QStringLiteral("ExcelRun")}},
        {QStringLiteral("Загрузка из Excel"), {QStringLiteral("ExcelRun")}},
        {QStringLiteral("Excel: Настройка"), {QStringLiteral("ExcelSchemes")}},
        {Cmd(C::BaseElements), {QStringLiteral("BaseElements")}},
        {Cmd(C::CommonPlaces), {QStringLiteral("CommonPlaces")}},
        {Cmd(C::TablePrint), {QStringLiteral("TableStructure")}},
        {Cmd(C::DatPaths), {QStringLiteral("ConfigPaths")}},
        {Cmd(C::Transport), {QStringLiteral("DataTransport")}},
        {Cmd(C::TransportStages), {QStringLiteral("TransportStages")}},
        {Cmd(C::Colours), {QStringLiteral("AssetColours")}},
        {Cmd(C::AmortRun), {QStringLiteral("AmortRun")}},
        {Cmd(C::ViewAmort), {QStringLiteral("ViewAmort")}},
        // The period commands set the label texts and leave the labels where they are.
        {Cmd(C::ClosePeriod), {QStringLiteral("ClosePeriod"), QStringLiteral("labels:current+closed")}},
        {Cmd(C::OpenPeriod), {QStringLiteral("OpenPeriod"), QStringLiteral("labels:current+closed")}},
        {Cmd(C::ClearPeriod), {QStringLiteral("ClearPeriod"), QStringLiteral("labels:current+closed")}},
        {Cmd(C::MileageInput), {QStringLiteral("InputMileage")}},
        {Cmd(C::MileageView), {QStringLiteral("ViewMileage")}},
        {Cmd(C::RevalCoefficients), {QStringLiteral("Revaluation")}},
        {Cmd(C::RevalResults), {QStringLiteral("Revaluation(1)")}},
        {Cmd(C::Turnover), {QStringLiteral("AssetReport")}},
        {Cmd(C::ConsolidatedTurnover), {QStringLiteral("Consolidated")}},
        {Cmd(C::AmortTotals), {QStringLiteral("AmortTotals")}},
        {Cmd(C::Inventory), {QStringLiteral("AssetReport(4)")}},
        {Cmd(C::Movement), {QStringLiteral("AssetReport(2)")}},
        {Cmd(C::ObjectList), {QStringLiteral("AssetReport(3)")}},
        {Cmd(C::MaterialReport), {QStringLiteral("MaterialReport")}},
        {Cmd(C::Form2DM), {QStringLiteral("AssetReport(5)")}},
        {Cmd(C::AmortSummary), {QStringLiteral("AmortSummary")}},
        {Cmd(C::F11Templates), {QStringLiteral("F11Templates")}},
        {Cmd(C::F11Compose), {QStringLiteral("ComposeF11")}},
        {Cmd(C::Notes), {QStringLiteral("Notes")}},
        {Cmd(C::CarryToCards), {QStringLiteral("CarryToCards")}},
        {Cmd(C::UndoCarry), {QStringLiteral("UndoCarry")}},
        {Cmd(C::NewRun), {QStringLiteral("NewAmortisation(1)")}},
        {Cmd(C::NewDelete), {QStringLiteral("NewAmortisation(2)")}},
        {Cmd(C::NewClose), {QStringLiteral("ClosePeriodNew"), QStringLiteral("labels:current+closed")}},
        {Cmd(C::NewOpen), {QStringLiteral("OpenPeriodNew"), QStringLiteral("labels:current+closed")}},
        {Cmd(C::PrintF11Short), {QStringLiteral("PrintForm(0,OC_F11_S_2006)")}},
        {Cmd(C::PrintF11Full), {QStringLiteral("PrintForm(0,OC_F11_B_2006)")}},
        // The Form 11 settings: the module settings form on its Form 11 page.
        {Cmd(C::F11Settings), QStringList{QStringLiteral("ModuleSettings(1)")} + kAfterConfiguration},
        // Texts of no command: nothing beyond the reads.
        {QStringLiteral("расчет амортизации ОС"), {}},
        {QStringLiteral("Расчет амортизации ОС "), {}},
        {QString(), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Activate(c.text), c.steps) << c.text.toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << Boxes().join(u'\n').toStdString();
}

TEST_P(OCDispatchTest, TheConfigurationCommandsCountAChangeOfTheConfigurationAndTheManagerRereadsThePeriods)
{
    user.admin = true;
    // Config2 leaves the counter alone, Config raises it by one, and the database manager raises
    // it once more, so the last check expects two above the start.
    const qint32 before = cfg->ChangeCount;
    Activate(C::Config2);
    EXPECT_EQ(cfg->ChangeCount, before);
    Activate(C::Config);
    EXPECT_EQ(cfg->ChangeCount, before + 1);

    // The stored period becomes 200307 while memory still holds 200206. The hook shows that the
    // old one applies while the manager is open; after it closes, the stored one has been read.
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), QStringLiteral("200307")));
    period.CurPeriod = QStringLiteral("200206");
    recorder->hooks[T::DBAdmin] = [&] { EXPECT_EQ(period.CurPeriod, QStringLiteral("200206")); };
    Activate(C::DBManager);
    EXPECT_EQ(cfg->ChangeCount, before + 2);
    EXPECT_EQ(period.CurPeriod, QStringLiteral("200307"));
}

TEST_P(OCDispatchTest, NewPeriodCommandsSetTheLabelsOnlyWhenDoneAndTheCheckCongratulatesOnlyWhenClean)
{
    // A refused close or opening returns false, and the log must then end with the target itself:
    // no label step follows.
    recorder->answers[int(T::ClosePeriodNew)] = false;
    recorder->answers[int(T::OpenPeriodNew)] = false;
    EXPECT_EQ(Activate(C::NewClose), QStringList{QStringLiteral("ClosePeriodNew")});
    EXPECT_EQ(Activate(C::NewOpen), QStringList{QStringLiteral("OpenPeriodNew")});

    // False means the check found something, so no congratulation may appear. No answer is queued,
    // and the list of boxes must stay empty.
    recorder->answers[int(T::CheckAmortCalculation)] = false;
    Activate(C::CheckProtocol);
    EXPECT_TRUE(prompts.shown().empty());
    recorder->answers[int(T::CheckAmortCalculation)] = true;
    prompts.Answer(mrOk, QStringLiteral("Поздравляю"));
    EXPECT_EQ(Activate(C::CheckProtocol), QStringList{QStringLiteral("CheckAmort")});
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(Boxes()[0], QStringLiteral("Контроль расчета амортизации: У Вас все в порядке! Поздравляю!"));
}

TEST_P(OCDispatchTest, ThePrintedFormThatCannotBeLoadedIsNamedInTheApplicationsBox)
{
    // False from the target means the form could not be loaded; the dispatcher then names it in a
    // box of its own.
    recorder->answers[int(T::PrintForm)] = false;
    prompts.Answer(mrOk, QStringLiteral("OC_F11_B_2006"));
    EXPECT_EQ(Activate(C::PrintF11Full), QStringList{QStringLiteral("PrintForm(0,OC_F11_B_2006)")});
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(Boxes()[0], ApplicationTitle() + QStringLiteral(": Не могу открыть печатную форму OC_F11_B_2006"));

    // The printer's own error goes into the same box.
    recorder->answers[int(T::PrintForm)] = true;
    recorder->hooks[T::PrintForm] = [] { throw Exception(QStringLiteral("Принтер не готов")); };
    prompts.Answer(mrOk, QStringLiteral("Принтер"));
    Activate(C::PrintF11Short);
    EXPECT_EQ(Boxes().back(), ApplicationTitle() + QStringLiteral(": Принтер не готов"));
}

TEST_P(OCDispatchTest, TheMileageRegulationIsRefusedInAClosedPeriodAndRunsTheChosenOperation)
{
    // The current period gets a list entry marked closed, added by hand instead of read from
    // OC_CLOSE.
    period.Periods.push_back({QStringLiteral("200206"), std::make_unique<TWrkClPer>()});
    period.Periods.back().Info->Closed = true;
    prompts.Answer(mrOk, QStringLiteral("Невозможно"));
    // The empty log shows that the refusal comes before the target is called.
    EXPECT_TRUE(Activate(C::MileageRegulation).isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(Boxes()[0], QStringLiteral("Регламентные работы: Невозможно провести регламентные операции за ") +
                              period.PeriodText(1) + QStringLiteral("\nТекущий период уже закрыт"));

    // 200207 has no entry in the list, so it is not closed and the question about the operation
    // comes up.
    period.CurPeriod = QStringLiteral("200207");
    // Leaving the choice with -1 ends the command without a step. Choice 2 is handed to the target
    // as its number, hence "FillMileage(2)".
    prompts.AnswerChoice(-1);
    EXPECT_TRUE(Activate(C::MileageRegulation).isEmpty());
    prompts.AnswerChoice(2, QStringLiteral("Вы собираетесь изменить таблицу пробегов за ") + period.PeriodText(1));
    EXPECT_EQ(Activate(C::MileageRegulation), QStringList{QStringLiteral("FillMileage(2)")});
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(OCDispatchTest, ATaxRegisterRunsItsCallTextAndOpensItsTableForm)
{
    WriteTaxSettings();
    // The part shared by the calls, starting with the quote that closes the procedure's name. It
    // holds the first and last day of the tax period, the current period, the two movement codes,
    // the four numbers and the server kind 3.
    const QString tail = QStringLiteral("\" , \"01.01.2002\", \"30.06.2002\",  200206, \"R\", \"S\", 10,10000,12,20,3 ] name=[]");
    EXPECT_EQ(Activate(C::RegDisposal), QStringList{QStringLiteral("bp:[ Call \"OC_ROVI") + tail});
    EXPECT_EQ(Activate(C::RegAcquisition), QStringList{QStringLiteral("bp:[ Call \"OC_ROPI") + tail});
    // The procedure runs first, then its form opens without being modal, and the refresh comes
    // last, so the form shows what the run has written.
    EXPECT_EQ(Activate(C::RegRepairCurrent),
              (QStringList{QStringLiteral("bp:[ Call \"OC_RROC") + tail, QStringLiteral("form:OC_RROC modal=0"),
                           QStringLiteral("refresh:OC_RROC")}));
    // The procedure is OC_IOAI but the form is OC_IOAI2, so the form's alias cannot be taken from
    // the procedure's name.
    EXPECT_EQ(Activate(C::RegObjectInfo),
              (QStringList{QStringLiteral("bp:[ Call \"OC_IOAI") + tail, QStringLiteral("form:OC_IOAI2 modal=0"),
                           QStringLiteral("refresh:OC_IOAI2")}));
    // This register has to reset the viewed period once it has run, so a period is set beforehand
    // to make the change visible.
    period.AmortViewPeriod = QStringLiteral("200201");
    EXPECT_EQ(Activate(C::RegAmortisation), QStringList{QStringLiteral("bp:[ Call \"OC_UAAI_VIEW") + tail});
    EXPECT_TRUE(period.AmortViewPeriod.isEmpty());

    // This command has a call text of another shape: one bare number from its own setting, without
    // dates, codes or server kind.
    Write(u"cfg_OCSprFP", QStringLiteral("7"));
    EXPECT_EQ(Activate(C::FuturePeriods), QStringList{QStringLiteral("bp:[Call \"OC_RBP\" ,7 ] name=[]")});
    EXPECT_TRUE(prompts.shown().empty()) << Boxes().join(u'\n').toStdString();
}

TEST_P(OCDispatchTest, TheSettingsAreReadAtEveryActivationAndTheServerKindIsThatOfTheAssetRegister)
{
    WriteTaxSettings();
    // OC_NOM now reports server kind 4, which must replace the 3 at the end of the call text.
    DescribeNom(4);
    Write(u"cfg_OCNPervMin", QStringLiteral("40000.5"));
    Write(u"cfg_OCNMoveRl", QStringLiteral("ПРОД"));
    // The first activation runs with code R, and its log is dropped. The code is then changed, so
    // a value kept from the first run would show up in the second call text.
    Activate(C::RegCostForming);
    Write(u"cfg_OCNMoveRm", QStringLiteral("РЕМ"));
    const QStringList log = Activate(C::RegCostForming);
    ASSERT_EQ(log.size(), 1);
    // 40000.5 keeps its fraction with a point as separator. A comma would read as one more
    // argument in the call.
    EXPECT_EQ(log[0], QStringLiteral(
                          "bp:[ Call \"OC_FSOU\" , \"01.01.2002\", \"30.06.2002\",  200206, \"РЕМ\", \"ПРОД\", 10,40000.5,12,20,4 ] name=[]"));
}

// The settings become part of a procedure text, so a value is checked before the call is built.
// Each case must produce one box naming the setting's caption and key, and run nothing.
TEST_P(OCDispatchTest, ASettingThatWouldChangeTheProcedureTextRefusesTheCommandNamingIt)
{
    const struct {
        C command;
        const char16_t* key;
        QString value;
        QString caption;
    } cases[] = {
        {C::RegRepairCurrent, u"cfg_OCNMoveRm", QStringLiteral("R\", \"X"), QStringLiteral("Код операции движения при ремонте ОС")},
        {C::RegRepairCurrent, u"cfg_OCNMoveRl", QStringLiteral("S\nCall \"DROP\""), QStringLiteral("Код операции движения при реализации ОС")},
        {C::RegDisposal, u"cfg_OCNMoveRl", QStringLiteral("S'"), QStringLiteral("Код операции движения при реализации ОС")},
        {C::RegRepairCurrent, u"cfg_OC_I_N", QStringLiteral("2002-1-1"), QStringLiteral("Дата начала налогового периода")},
        {C::RegAmortisation, u"cfg_OC_I_K", QString(), QStringLiteral("Дата окончания налогового периода")},
        {C::FuturePeriods, u"cfg_OCSprFP", QStringLiteral("1 Call \"X\""), QStringLiteral("Справка операций будущих периодов")},
        {C::FuturePeriods, u"cfg_OCSprFP", QString(), QStringLiteral("Справка операций будущих периодов")},
    };
    for (const auto& c : cases) {
        // All settings are written anew for each case, so the one changed next is the only bad
        // one.
        WriteTaxSettings();
        Write(c.key, c.value);
        period.AmortViewPeriod = QStringLiteral("200201");
        // The boxes add up over the cases, so the check is for exactly one more than before.
        const size_t shown = prompts.shown().size();
        prompts.Answer(mrOk, QString::fromUtf16(c.key));
        EXPECT_TRUE(Activate(c.command).isEmpty()) << recorder->log.join(u'\n').toStdString();
        ASSERT_EQ(prompts.shown().size(), shown + 1);
        EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Недопустимое значение параметра \"%1\" (%2).\nКоманда не выполнена.")
                                                   .arg(c.caption, QString::fromUtf16(c.key)));
        // The refusal has to come before the viewed period is reset, so the value set above must
        // still be there.
        EXPECT_EQ(period.AmortViewPeriod, QStringLiteral("200201"));
    }

    // The current period goes into the call bare, so it must be a period.
    WriteTaxSettings();
    // A year without a month is no period. The expected box names cfg_OCperd, the setting behind
    // the current period.
    period.CurPeriod = QStringLiteral("2002");
    prompts.Answer(mrOk, QStringLiteral("cfg_OCperd"));
    EXPECT_TRUE(Activate(C::RegFinResult).isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(OCDispatchTest, ReadOnlyAccessRefusesTheCommandsThatChangeData)
{
    // With administrator rights given, a refusal of the database manager can only come from the
    // read-only access.
    user.admin = true;
    const QString readOnly = QStringLiteral("Только чтение");
    for (C id : {C::AmortRun, C::ClosePeriod, C::OpenPeriod, C::ClearPeriod, C::Config, C::Config2, C::DBManager,
                 C::MileageInput, C::MileageRegulation, C::CarryToCards, C::UndoCarry, C::NewRun, C::NewClose,
                 C::ExcelImport, C::Transport}) {
        // One answer is queued for each command; the check after the loop fails if any command ran
        // through without its box.
        prompts.Answer(mrOk, QStringLiteral("только для чтения"));
        EXPECT_TRUE(Activate(id, readOnly).isEmpty()) << Cmd(id).toStdString();
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("У Вас доступ к этой команде только для чтения"));
    // The count is kept to show that the allowed commands below bring up no further box.
    const size_t refusals = prompts.shown().size();

    // Looking and reports are allowed.
    EXPECT_EQ(Activate(C::ViewAmort, readOnly), QStringList{QStringLiteral("ViewAmort")});
    EXPECT_EQ(Activate(C::Turnover, readOnly), QStringList{QStringLiteral("AssetReport")});
    EXPECT_EQ(Activate(C::HelpAbout, readOnly), QStringList{QStringLiteral("About")});
    EXPECT_EQ(Activate(C::AmortRun, QStringLiteral("Полный доступ")), QStringList{QStringLiteral("AmortRun")});
    EXPECT_EQ(prompts.shown().size(), refusals);

    // A read-only menu item refuses them whatever its access text.
    {
        // The access of the running menu item holds as long as this object lives. The command is
        // sent without an access text here, so the refusal comes from the item alone.
        const TRunningItemAccess item(1);
        prompts.Answer(mrOk, QStringLiteral("только для чтения"));
        EXPECT_TRUE(Activate(C::AmortRun).isEmpty());
        EXPECT_EQ(Activate(C::ViewAmort), QStringList{QStringLiteral("ViewAmort")});
    }
    // The object of the inner block is gone, and the same command runs again.
    EXPECT_EQ(Activate(C::AmortRun), QStringList{QStringLiteral("AmortRun")});
}

TEST_P(OCDispatchTest, TheDatabaseManagerNeedsAnAdministrator)
{
    user.admin = false;
    const qint32 before = cfg->ChangeCount;
    prompts.Answer(mrOk, QStringLiteral("администратору"));
    EXPECT_TRUE(Activate(C::DBManager).isEmpty());
    // The counter must not move: the refusal comes before the configuration is counted as changed.
    EXPECT_EQ(cfg->ChangeCount, before);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(OCDispatchTest, ACommandNotBuiltYetSaysSoAndTakesNoFurtherStep)
{
    user.admin = true;
    // The commands are picked for what normally surrounds their target: label steps, configuration
    // steps, a question beforehand, or a box of their own on failure. None of that may happen when
    // the target is missing.
    for (C id : {C::ClosePeriod, C::Config2, C::DBManager, C::MileageRegulation, C::PrintF11Full, C::NewClose}) {
        recorder->Unbuild(T::ClosePeriod);
        recorder->Unbuild(T::ModuleSettings);
        recorder->Unbuild(T::DBAdmin);
        recorder->Unbuild(T::FillMileageTable);
        recorder->Unbuild(T::PrintForm);
        recorder->Unbuild(T::ClosePeriodNew);
        // One answer is queued for each command. For the mileage regulation this means the notice
        // comes instead of the question which operation to run.
        prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна"));
        EXPECT_TRUE(Activate(id).isEmpty()) << Cmd(id).toStdString() << recorder->log.join(u'\n').toStdString();
        EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Команда пока недоступна: ") + Cmd(id));
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(OCDispatchTest, AnErrorEndsTheActivationInTheApplicationsBox)
{
    // The target's own line stays in the log, but the label step that normally follows the close
    // is missing, because the exception ends the activation.
    recorder->hooks[T::ClosePeriod] = [] { throw Exception(QStringLiteral("Нет связи с базой")); };
    prompts.Answer(mrOk, QStringLiteral("Нет связи"));
    EXPECT_EQ(Activate(C::ClosePeriod), QStringList{QStringLiteral("ClosePeriod")});
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Нет связи с базой"));

    // EAbort ends the command quietly: the same step is logged, but the number of boxes stays as
    // it was.
    recorder->hooks[T::ClosePeriod] = [] { throw EAbort(); };
    const size_t shown = prompts.shown().size();
    EXPECT_EQ(Activate(C::ClosePeriod), QStringList{QStringLiteral("ClosePeriod")});
    EXPECT_EQ(prompts.shown().size(), shown);

    // Without the asset register's description no command runs.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("OC_NOM")));
    prompts.Answer(mrOk, QStringLiteral("OC_NOM"));
    EXPECT_TRUE(Activate(C::AmortRun).isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(OCDispatchTest, TheActivatorOffersTheCommandAndAccessTextsAndRunsTheDispatcher)
{
    // Installing the dispatcher changes the texts kept for the whole program, so they are saved
    // here and put back at the end.
    const TModuleCommandTexts saved = ModuleCommandTexts();
    // This also replaces the recorder's targets with the engine's own. The recorder's destructor
    // later restores the targets that were there before it.
    InstallOCDispatcher();
    EXPECT_EQ(ModuleCommandTexts().Params, OCCommandTexts());
    EXPECT_EQ(ModuleCommandTexts().Access, (QStringList{QStringLiteral("Полный доступ"), QStringLiteral("Только чтение")}));
    // The engine's own targets are registered; the recorder's are put back for the run.
    for (T built : {T::ConfigDBParams, T::ConfigPaths, T::AmortisationRun, T::ViewAmortisation, T::ClosePeriod,
                    T::OpenPeriod, T::ClearPeriod, T::CarryToCards, T::UndoCarry})
        EXPECT_TRUE(HasOCTarget(built)) << kTargetNames[int(built)];
    // The real close answers a closed current period with its own refusal; the labels follow.
    period.Periods.push_back({QStringLiteral("200206"), std::make_unique<TWrkClPer>()});
    period.Periods.back().Info->Closed = true;
    prompts.Answer(mrOk, QStringLiteral("Текущий период уже закрыт"));
    // The real close runs here, so no "ClosePeriod" line appears. The labels follow even though
    // the close was refused, unlike the new close, which sets them only when done.
    EXPECT_EQ(Activate(C::ClosePeriod), QStringList{QStringLiteral("labels:current+closed")});
    EXPECT_TRUE(prompts.AllAnswered());

    recorder->log.clear();
    // The real amortisation run is exchanged for the recording one before the command goes through
    // the general runner that the installation has set.
    SetOCTarget(T::AmortisationRun, recorder->Recording(T::AmortisationRun));
    RunModuleCommand(Cmd(C::AmortRun), QString());
    EXPECT_EQ(recorder->log, QStringList{QStringLiteral("AmortRun")});
    // The runner is removed and the former texts are restored, so later tests do not reach this
    // dispatcher through the module commands.
    SetModuleCommandRunner({});
    SetModuleCommandTexts(saved);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCDispatchTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
