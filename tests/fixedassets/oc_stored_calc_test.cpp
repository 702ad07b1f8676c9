// The amortisation run with the stored tax calculation OC_CALC_NAL of the procedure store:
// the procedure gets the card's values, its error fails that card alone, and a store without
// it leaves the run as it is.

#include "oc_am_run_fixture.h"

#include "scripting/bp_services.h"
#include "support/bp_store.h"
#include "support/temp_folder.h"

#include <list>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace octest;

// The script function has no link to the test, so the codes it is given pass through this one
// shared list. It outlives a test and has to be cleared before each run.
QStringList& Seen()
{
    static QStringList seen;
    return seen;
}

// T_Seen x: notes the card code the procedure was given.
class T_Seen : public TFunction {
public:
    T_Seen() : TFunction(1) {}
    void Execute(TValueList& args, TClsObject*) override { Seen() << args.Item(0).GetValue().AsString(); }
};

// Puts a procedure store under the amortisation run: SetUp registers T_Seen and the runner of
// stored calculations, and StoreCalc then supplies the text for a case.
class OCStoredCalcTest : public OCRunTest {
protected:
    void SetUp() override
    {
        OCRunTest::SetUp();
        TClsObject::AddMethod(nullptr, S("T_Seen"), new T_Seen);
        SetBPPrgRun(RunStoredCalculation);
        Seen().clear();
    }
    void TearDown() override
    {
        // The store goes before its folders, which are destroyed only with the fixture.
        procs.reset();
        OCRunTest::TearDown();
    }
    void StoreCalc(const QString& text)
    {
        // The previous store is released before the next is made, and each gets a folder of its
        // own, so no case meets another's bp.dat.
        procs.reset();
        TempFolder& dir = bpDirs.emplace_back();
        if (text.isEmpty())
            procs = std::make_unique<TestProcedureStore>(dir.File(S("bp.dat")), std::initializer_list<TestProc>{});
        else
            procs = std::make_unique<TestProcedureStore>(dir.File(S("bp.dat")),
                                                         std::initializer_list<TestProc>{{QString(), S("OC_CALC_NAL"), text}});
    }

    // A list keeps the earlier folders in place when another is added.
    std::list<TempFolder> bpDirs;
    std::unique_ptr<TestProcedureStore> procs;
};

TEST_P(OCStoredCalcTest, TheStoredCalculationRunsPerCardAndItsErrorFailsThatCardAlone)
{
    struct Case {
        const char16_t* text;  // empty: the store has no OC_CALC_NAL
        const char* rows;
        const char16_t* seen;
        const char16_t* protocol;  // empty: no protocol
    };
    // @Arg[7] is the card code. In the second case card 2 divides by zero before it reaches
    // T_Seen, so it is missing from both the rows and the seen codes, while cards 1 and 3 still
    // get their 120.
    const Case cases[] = {
        {u"T_Seen @Arg[7]\nReturn @ArgCount", "1:120 2:120 3:120", u"1 2 3", u""},
        {u"If @Arg[7] = 2 Then\nx = 1 / 0\nEnd\nT_Seen @Arg[7]", "1:120 3:120", u"1 3",
         u"Ошибка в процедуре OC_CALC_NAL:\nПопытка деления на ноль"},
        {u"", "1:120 2:120 3:120", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        Clear();
        // The same codes 1 to 3 are added again for every case, so the old cards have to go first.
        Run(QStringLiteral("DELETE FROM OC_NOM"));
        for (int cod = 1; cod <= 3; ++cod) AddRunCard(cod, 7);
        StoreCalc(QString::fromUtf16(c.text));
        Seen().clear();
        protocolLines.clear();
        protocolWindows.clear();
        const QString protocol = QString::fromUtf16(c.protocol);
        // Only the failing case expects a message, which counts one card not calculated;
        // AllAnswered below proves it was shown.
        if (!protocol.isEmpty()) prompts.Answer(mrOk, S("не рассчитано 1"));
        engine.Calculate(-1, true, 0);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(MainRows(), c.rows);
        EXPECT_EQ(Seen().join(u' '), QString::fromUtf16(c.seen));
        if (protocol.isEmpty())
            EXPECT_TRUE(protocolWindows.isEmpty());
        else
            EXPECT_TRUE(ProtocolText().contains(protocol)) << ProtocolText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCStoredCalcTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
