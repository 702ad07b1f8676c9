// The register of fixed assets (OC_NOM) of the default installation's sample enterprise, shown
// in a table form: a business procedure of the form, run when the form shows and before a
// record is saved, reads and sets the card's common places by name.

#include "fixedassets/default_content_fixture.h"
#include "screenforms/common_places_service.h"
#include "tableforms/standard_register.h"
#include "scripting/bp_services.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tables/event_proc_saver.h"

namespace {

using namespace defaultcontent;

// The window the component belongs to while a table form is open.
class OpenWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return QStringLiteral("Реестр основных средств"); }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
};

class PlacesOverTheRegister : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        // The card's date of entry stands for the document date, as an administrator sets it
        // up in the table wizard; the other fields are free places.
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_NOM"), info));
        info.FindFieldByName(QStringLiteral("DATE_IN"))->ElementName = QStringLiteral("DOC@DATA_D");
        GetTblMan()->SaveTblInfo(info, false);
        previousForms_ = InstallCommonPlaces();
        previousProcedures_ = SetTfProcedures(&BPManTfProcedures());
        previousRunner_ = SetEventProcRunner({});
        InstallTfEventProcRunner();

        table.SetTblAlias(QStringLiteral("OC_NOM"));
        table.Open();
        com.HookTable(table);
        com.Table = &table;
        com.Form = &window;
        ASSERT_TRUE(table.Locate(QStringLiteral("COD"), Variant(4)));
    }
    void TearDown() override
    {
        com.Form = nullptr;
        com.Table = nullptr;
        table.Close();
        SetEventProcRunner(previousRunner_);
        SetTfProcedures(previousProcedures_);
        SetTfScreenForms(previousForms_);
        DropStandardRegister();
        DefaultContentTest::TearDown();
    }

    QString Card(const QString& field)
    {
        return One(QStringLiteral("SELECT %1 FROM OC_NOM WHERE COD = 4").arg(field)).trimmed();
    }

    TXTable table;
    TTfCom com;
    OpenWindow window;

private:
    TTfScreenForms* previousForms_ = nullptr;
    TTfProcedures* previousProcedures_ = nullptr;
    TEventProcRunner previousRunner_;
};

// What the procedures do with the card: the name is extended by the inventory number read
// from its free place, and the date of entry set through the document date.
const QString kMarkCard = QStringLiteral(
    "inw = Trim(_FIELDS@INW)\n"
    "_FIELDS@PROD_NAME.SetValue Trim(_FIELDS@PROD_NAME) + \" № \" + inw\n"
    "DOC@DATA_D.SetValue DateSerial(1, 3, 2026)\n"
    "Return \"0\"");

TEST_P(PlacesOverTheRegister, ProcedureOfTheShownFormReadsAndSetsTheCardsPlaces)
{
    // As the window runs its "показ табличной формы" procedure: the component's array.
    EXPECT_TRUE(RunTfEventProc(kMarkCard, &table, nullptr, nullptr));
    EXPECT_EQ(table.State(), dsBrowse) << "what the procedure set is saved after it";
    EXPECT_EQ(Card(QStringLiteral("PROD_NAME")), QString::fromUtf16(u"Станок токарный 16К20 № 01004"));
    EXPECT_TRUE(Card(QStringLiteral("DATE_IN")).startsWith(QStringLiteral("01.03.2026"))) << Card("DATE_IN").toStdString();

    // The window keeps one array for its table and loads it with the current record.
    TMasOb* places = com.OwnerCommonPlaces();
    ASSERT_NE(places, nullptr);
    TMesto* inw = places->FindMesto(QStringLiteral("_FIELDS@INW"));
    ASSERT_NE(inw, nullptr);
    EXPECT_EQ(inw->ShownText().trimmed(), QStringLiteral("01004"));
    EXPECT_EQ(places->FindMesto(QStringLiteral("_FIELDS@DATE_IN")), nullptr) << "the date is the document date";
    EXPECT_EQ(places->FindMesto(QStringLiteral("GRIDS@TOV")), nullptr) << "the register is no document register";
    ASSERT_TRUE(table.Locate(QStringLiteral("COD"), Variant(1)));
    EXPECT_EQ(com.OwnerCommonPlaces(), places);
    EXPECT_EQ(places->FindMesto(QStringLiteral("_FIELDS@INW")), inw);
    EXPECT_EQ(inw->ShownText().trimmed(), QStringLiteral("01001"));
}

TEST_P(PlacesOverTheRegister, ProcedureBeforeSavingSeesTheEditedRecord)
{
    table.FEventProcs[1] = kMarkCard;  // before a changed record is saved
    table.Edit();
    table.FieldByName(QStringLiteral("PROD_NAME")).SetValue(QStringLiteral("Станок"));
    table.Post();
    EXPECT_EQ(Card(QStringLiteral("PROD_NAME")), QString::fromUtf16(u"Станок № 01004"));
    EXPECT_TRUE(Card(QStringLiteral("DATE_IN")).startsWith(QStringLiteral("01.03.2026"))) << Card("DATE_IN").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlacesOverTheRegister, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
