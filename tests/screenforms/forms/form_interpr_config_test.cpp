// Closing a changed screen form asks "Сохранить измененные данные?" only while the
// parameter cfg_CloseSForm of the parameter database is on.

#include "screenforms/forms/form_interpr.h"

#include "configdb/config_db_fixture.h"
#include "platform/db/field.h"
#include "tableforms/places_fixture.h"
#include "support/memory_data_set.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// The header stores edges and not a size, so each element here is 100 wide and 24 high.
TFWElement El(const char* cls, const char* name, int left, int top, std::vector<TPropValue> props)
{
    TFWElement e;
    e.Header = {QString::fromLatin1(cls), QString::fromLatin1(name), left, top, left + 100, top + 24};
    e.Props = std::move(props);
    return e;
}

// Runs a small stored form over a one-row data set in memory. EscOnChangedForm turns the outcome
// into a number, so the test can tell a closed form from one that stayed open.
class CloseSForm : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        RegisterConfigParams();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        user.admin = true;
        set = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{{QStringLiteral("Станок")}});
        set->FieldDefs().Add(QStringLiteral("NAIM"), ftString, 30);
        set->Open();
        array.SetDataSet(set.get());
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NAIM"), TMValue(QString()), QStringLiteral("NAIM")));
        // The places must be in the array before this call, which fills them from the row.
        array.LoadFromDataSet(set.get());
    }

    // Esc on the changed form; the modal result.
    int EscOnChangedForm()
    {
        // The button carries the cancel flag (property 9) and kind 2 (property 10), so a form
        // closed by Esc returns 2. The edit is tied to its place by property 26.
        TFWForm stored;
        stored.Form.Header = {QString(), Q(u"Карточка"), 0, 0, 240, 80};
        stored.Form.Children = {
            El("TWizCtlEdit", "e", 10, 10, {TPropValue(MakePropCode(26, ptText), QStringLiteral("DOC@NAIM"))}),
            El("TWizCtlButton", "bCancel", 120, 44,
               {TPropValue(MakePropCode(9, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 2)})};
        TFormInterpr interp(&array, false);
        EXPECT_TRUE(interp.ReadForm(WriteFWForm(stored)));
        TInterpForm* form = interp.GetForm();
        // Queued before Show, because Show does not return until the form closes.
        QTimer::singleShot(0, form, [form] {
            QApplication::setActiveWindow(form);
            QApplication::processEvents();
            // Marked as changed directly, without typing anything.
            form->SetModified(true);
            QTest::keyClick(form->findChild<QWidget*>("e"), Qt::Key_Escape);
            // If Esc left the form open, it is closed with 99, a result that no button of the form
            // gives.
            if (form->isVisible()) form->done(99);
        });
        return interp.Show(false);
    }

    FreshConfigParams fresh;
    ScriptedPrompts prompts;
    std::unique_ptr<MemoryDataSet> set;
    TMasOb array;
};

TEST_P(CloseSForm, TheParameterDecidesWhetherToAsk)
{
    ASSERT_TRUE(cfg->SetBool(QStringLiteral("cfg_CloseSForm"), false));
    // No answer is prepared: with the parameter off, the form closes without asking.
    EXPECT_EQ(EscOnChangedForm(), 2);
    EXPECT_TRUE(prompts.shown().empty());

    ASSERT_TRUE(cfg->SetBool(QStringLiteral("cfg_CloseSForm"), true));
    // Cancel in the question means staying in the form, hence 99.
    prompts.Answer(mrCancel, Q(u"Сохранить измененные данные?"));
    EXPECT_EQ(EscOnChangedForm(), 99);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, CloseSForm, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
