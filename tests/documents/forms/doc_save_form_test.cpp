// A document's screen form with its save state bound: Esc on a changed form asks "Сохранить
// измененный документ?"; No closes without storing, Cancel keeps the form open.

#include "documents/forms/doc_save_form.h"

#include "configdb/config_db_fixture.h"
#include "documents/doc_save_info.h"
#include "platform/db/field.h"
#include "screenforms/forms/form_interpr.h"
#include "tableforms/places_fixture.h"
#include "support/memory_data_set.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Drives a small form, built in memory, through a modal run and reports how Esc ended it. SetUp
// loads a place array from a one-row data set; EscOnChangedForm builds an edit and a button over
// that array, binds the document's save info and returns the modal result. The test queues the
// scripted answer before each run, because the question comes up inside the modal loop, where the
// test body can't act.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

TFWElement El(const char* cls, const char* name, int left, int top, std::vector<TPropValue> props)
{
    TFWElement e;
    // The header holds the element's edges, not its size: the edit at 10,10 gets right 110 and
    // bottom 34.
    e.Header = {QString::fromLatin1(cls), QString::fromLatin1(name), left, top, left + 100, top + 24};
    e.Props = std::move(props);
    return e;
}

class DocSaveForm : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        RegisterConfigParams();
        // A fatal failure here leaves SetUp early, and GoogleTest then skips the test body, so the
        // unfilled array is never used.
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        user.admin = true;
        set = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{{QStringLiteral("Счет")}});
        set->FieldDefs().Add(QStringLiteral("NAIM"), ftString, 30);
        set->Open();
        array.SetDataSet(set.get());
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NAIM"), TMValue(QString()), QStringLiteral("NAIM")));
        array.LoadFromDataSet(set.get());
    }

    // Esc on the changed form of a new or stored document; the modal result.
    int EscOnChangedForm(bool isNew)
    {
        TFWForm stored;
        stored.Form.Header = {QString(), Q(u"Документ"), 0, 0, 240, 80};
        stored.Form.Children = {
            El("TWizCtlEdit", "e", 10, 10, {TPropValue(MakePropCode(26, ptText), QStringLiteral("DOC@NAIM"))}),
            El("TWizCtlButton", "bCancel", 120, 44,
               {TPropValue(MakePropCode(9, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 2)})};
        TFormInterpr interp(&array, false);
        EXPECT_TRUE(interp.ReadForm(WriteFWForm(stored)));
        TDokSaveInfo info(nullptr);
        // This flag decides the wording: false asks about the changed document, true asks about
        // storing it in the register.
        info.NewDoc = isNew;
        BindDokSaveInfo(info, interp);
        TInterpForm* form = interp.GetForm();
        // Queued before Show, which blocks until the form closes; the timer fires inside its event
        // loop.
        QTimer::singleShot(0, form, [form] {
            QApplication::setActiveWindow(form);
            QApplication::processEvents();
            form->SetModified(true);
            QTest::keyClick(form->findChild<QWidget*>("e"), Qt::Key_Escape);
            // A form still visible was kept open by the answer. 99 ends the loop with a result
            // that tells this apart from a close by Esc, which gives 2.
            if (form->isVisible()) form->done(99);
        });
        return interp.Show(false);
    }

    FreshConfigParams fresh;
    ScriptedPrompts prompts;
    // Declared before the array, which holds a plain pointer to it, so that the array is destroyed
    // first.
    std::unique_ptr<MemoryDataSet> set;
    TMasOb array;
};

TEST_P(DocSaveForm, EscOnAChangedFormAsksWhetherToStoreTheDocument)
{
    ASSERT_TRUE(cfg->SetBool(QStringLiteral("cfg_CloseSForm"), true));
    prompts.Answer(mrNo, Q(u"Сохранить измененный документ?"));
    EXPECT_EQ(EscOnChangedForm(false), 2);
    prompts.Answer(mrCancel, Q(u"Сохранить документ в реестре?"));
    EXPECT_EQ(EscOnChangedForm(true), 99);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].caption, Q(u"Документ"));
    // Without the parameter the changes are dropped without a question.
    ASSERT_TRUE(cfg->SetBool(QStringLiteral("cfg_CloseSForm"), false));
    EXPECT_EQ(EscOnChangedForm(false), 2);
    // The count stays at the two earlier questions, which proves that this run asked nothing.
    EXPECT_EQ(prompts.shown().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DocSaveForm, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
