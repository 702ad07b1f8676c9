// The screen form of a table-form description opened by F9 of the table-form window: the
// form is loaded from FORMS.DAT over the common places of the window's record and OK stores
// the edited record.

#include "screenforms/forms/form_interpr.h"

#include "platform/db/field.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"
#include "tableforms/places_fixture.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_event_procs.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

TFWElement El(const char* cls, const char* name, int left, int top, int width, int height,
              std::vector<TPropValue> props = {})
{
    TFWElement e;
    e.Header.ClassName = QString::fromLatin1(cls);
    e.Header.Name = QString::fromLatin1(name);
    e.Header.Left = left;
    e.Header.Top = top;
    // The header keeps edges, not sizes, so width and height are added to the origin: bCancel at
    // left 176 with width 80 gets Right 256, which still fits the form's 260.
    e.Header.Right = left + width;
    e.Header.Bottom = top + height;
    e.Props = std::move(props);
    return e;
}

// The array of the window's record is the card's code alone (the places of a full
// installation are the places' own tests); the form itself is the screen forms' service.
class CardPlaces final : public TTfScreenForms {
public:
    explicit CardPlaces(TTfScreenForms* service) : service_(service) {}
    std::shared_ptr<TMasOb> LoadCommonPlaces(TDataSet& dataSet) override
    {
        // Each call builds a new array, held by the returned shared_ptr. It is tied to the
        // caller's data set, and the place is added before LoadFromDataSet so that there is
        // something for the row to fill.
        auto places = std::make_shared<TMasOb>();
        places->SetDataSet(&dataSet);
        // The eKod control addresses this place as DOC@KOD, so the two names here and the text in
        // SetUp have to change together.
        places->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("KOD"), TMValue(QString()), QStringLiteral("KOD")));
        places->LoadFromDataSet(&dataSet);
        return places;
    }
    bool ShowScreenForm(const QString& formName, TMasOb* places, bool inserting) override
    {
        // Showing the form goes to the wrapped service unchanged, so the tests exercise the real
        // form loading and dialog; only the source of the array is replaced.
        return service_->ShowScreenForm(formName, places, inserting);
    }
    TMasOb* ShownFormPlaces(const TDataSet& dataSet) override { return service_->ShownFormPlaces(dataSet); }

private:
    TTfScreenForms* service_;
};

class ScreenFormOfTf : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        previous_ = InstallTfScreenForms();
        // Taken before SetTfScreenForms puts the wrapper in place; fetched afterwards, it would be
        // the wrapper's own slot and not the service to forward to.
        service_ = &GetTfScreenForms();
        cardPlaces_ = std::make_unique<CardPlaces>(service_);
        SetTfScreenForms(cardPlaces_.get());
        for (const char* name : {"ADMIN.DAT"}) {
            TConfigBase menu;
            ASSERT_TRUE(menu.Create(dir.File(QLatin1String(name))));
            menu.SetSign(1, QStringLiteral("ME"));
            menu.Close();
        }
        SetMenuFileNameProvider([] { return QStringLiteral("ADMIN.DAT"); });
        ResetMenuFileWarning();
        // The container is created, signed and closed before SaveItem below writes into it through
        // item.DatFile.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("FORMS.DAT"))));
        store.SetSign(1, QStringLiteral("SC"));
        store.Close();
        TFWForm form;
        form.Form.Header.Name = Q(u"Карточка");
        form.Form.Header.Right = 260;
        form.Form.Header.Bottom = 90;
        form.Form.Props = {TPropValue(MakePropCode(1, ptLogical), true)};
        form.Form.Children = {
            El("TWizCtlEdit", "eKod", 10, 10, 120, 22,
               {TPropValue(MakePropCode(26, ptText), QStringLiteral("DOC@KOD")), TPropValue(MakePropCode(6, ptInteger), 0)}),
            El("TWizCtlButton", "bOk", 90, 50, 80, 26,
               {TPropValue(MakePropCode(8, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 1),
                TPropValue(MakePropCode(27, ptText), QStringLiteral("OK"))}),
            El("TWizCtlButton", "bCancel", 176, 50, 80, 26,
               {TPropValue(MakePropCode(9, ptLogical), true), TPropValue(MakePropCode(10, ptInteger), 2),
                TPropValue(MakePropCode(27, ptText), Q(u"Отмена"))}),
        };
        TWMan::TItem item;
        item.Alias = QStringLiteral("CARD");
        item.Caption = Q(u"Карточка");
        item.TableAlias = QStringLiteral("CARDS");
        item.Controls.SetBytes(WriteFWForm(form));
        item.DatFile = dir.File(QStringLiteral("FORMS.DAT"));
        // The alias is the key a description's ScrForm refers to: CARD finds this item, while
        // NO_SUCH in the second test finds none.
        GetFWMan().SaveItem(1, item, item.Alias);
    }
    void TearDown() override
    {
        SetMenuFileNameProvider({});
        ResetMenuFileWarning();
        // The wrapper is a member of the fixture and dies with it, so the previous service goes
        // back while the wrapper still exists.
        SetTfScreenForms(previous_);
        TfWindow::TearDown();
    }

    // F9 in the window; `step` acts on the screen form once it shows.
    void PressF9(TTfWndForm& window, const std::function<void(TInterpForm&)>& step)
    {
        // The list of screen-form files is read without a parameter database here.
        prompts.Answer(mrOk, Q(u"Не задано имя базы данных"));
        bool ran = false;
        // F9 runs the form modally, so keyClick does not return until the form closes. The step is
        // therefore queued beforehand and runs inside the form's own event loop; capturing locals
        // by reference works because this function is still blocked in keyClick.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QApplication::setActiveWindow(form);
            QApplication::processEvents();
            ran = true;
            step(*form);
            // A step that ends without closing the form, for example on a failed ASSERT, which
            // leaves only the lambda, would otherwise keep keyClick blocked. After a click on bOk
            // that closed the form this does nothing.
            if (form->isVisible()) form->done(2);
        });
        QTest::keyClick(&window, Qt::Key_F9);
        // Catches the case where F9 showed no form and the step's own checks were never reached.
        EXPECT_TRUE(ran);
    }

    void SetScreenForm(const QString& name)
    {
        // The stored description is loaded first and only ScrForm is changed, so the rest is saved
        // back as it was. Both tests call this before Open.
        TTfInfo info;
        man().LoadInfo(QStringLiteral("OC_CARDS"), info);
        info.ScrForm = name;
        man().SaveInfo(info, false);
    }

    TTfScreenForms* previous_ = nullptr;
    TTfScreenForms* service_ = nullptr;
    std::unique_ptr<CardPlaces> cardPlaces_;
};

TEST_P(ScreenFormOfTf, F9EditsTheRowInTheStoredForm)
{
    SetScreenForm(QStringLiteral("CARD"));
    TTfWndForm* window = Open();
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    PressF9(*window, [&](TInterpForm& form) {
        EXPECT_EQ(form.windowTitle(), Q(u"Карточка"));
        // The procedures of the window's table work on the form's array meanwhile.
        const TTableOwner* owner = TableOwner(form.Places->DataSet);
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->OwnerCommonPlaces(), form.Places.get());
        auto* edit = form.findChild<TMasEdit*>("eKod");
        ASSERT_NE(edit, nullptr);
        // The value comes from the current row's KOD through the DOC@KOD place, which shows that
        // the array was loaded before the form appeared.
        EXPECT_EQ(edit->GetText().trimmed(), QStringLiteral("A"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // Selecting everything makes the typed text replace the old value; without it the result
        // could mix "A" with "Q7".
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Q7");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::mouseClick(form.findChild<QWidget*>("bOk"), Qt::LeftButton);
    });
    // A separate table object reads the row again, so the check sees what OK stored and not values
    // still held by the window or the form's array.
    TXTable check;
    check.SetTblAlias(QStringLiteral("CARDS"));
    check.Open();
    ASSERT_TRUE(check.Locate(QStringLiteral("ID"), Variant(1)));
    EXPECT_EQ(check.FieldByName(QStringLiteral("KOD")).AsString().trimmed(), QStringLiteral("Q7"));
}

TEST_P(ScreenFormOfTf, F9WithoutAFormOrWithAMissingOneSaysWhy)
{
    SetScreenForm(QStringLiteral("NO_SUCH"));
    TTfWndForm* window = Open();
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    // The answers are queued in the order the messages appear: reading the file list, loading the
    // form, then opening it. PressF9 is not used because its step requires a form to be shown.
    prompts.Answer(mrOk, Q(u"Не задано имя базы данных"));
    prompts.Answer(mrOk, Q(u"Ошибка загрузки формы NO_SUCH"));
    prompts.Answer(mrOk, Q(u"Не могу открыть экранную форму NO_SUCH"));
    QTest::keyClick(window, Qt::Key_F9);
    // Exactly three messages means that each failure was reported once and nothing further was
    // asked.
    EXPECT_EQ(prompts.Texts().size(), 3u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ScreenFormOfTf, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
