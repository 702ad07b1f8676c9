// "Заголовки" on the offscreen platform over a menu file of its own: the texts stored in
// TITLES and put in place at once, the defaults stored empty, nothing written without a
// change or by a non-administrator, and a blank current text that cannot be edited.

#include "admin/forms/appl_title_form.h"
#include "admin/forms/modal_steps.h"
#include "admin/rights_fixture.h"
#include "common/app_exception.h"
#include "support/user_kind_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the title dialog over a menu file and checks three places after it: the stored TITLES
// collection, the current texts in adm, and the application's own title. SetUp gives a caption
// that differs from its default and a title equal to its default, so both cases are at hand. Run
// opens the dialog, lets the test act on it and cancels it if it is still open. Stored then reads
// the file through a store of its own.
class ApplTitleTest : public RightsTest {
protected:
    void SetUp() override
    {
        RightsTest::SetUp();
        adm.CurrentUser.Kind = kUserAdministrator;
        adm.DefaultCaption = QStringLiteral("Трамин+SQL");
        adm.DefaultTitle = QStringLiteral("Основные средства");
        adm.CurrentCaption = QStringLiteral("Бухгалтерия завода");
        adm.CurrentTitle = adm.DefaultTitle;
        // The application title belongs to the whole process, so it is kept here and put back in
        // TearDown.
        previousTitle = ApplicationTitle();
        SetApplicationTitle(adm.CurrentTitle);
    }
    void TearDown() override
    {
        SetApplicationTitle(previousTitle);
        RightsTest::TearDown();
    }
    // Properties 1 and 2 of TITLES; "<none>" without the collection.
    QString Stored()
    {
        TConfigBase store;
        EXPECT_TRUE(store.Open(menuFile, false, QString()));
        const int titles = store.OpenCollection(-1, QStringLiteral("TITLES"), false);
        QString out = QStringLiteral("<none>");
        if (titles >= 1) {
            QString caption, title;
            store.ReadString(titles, 1, caption);
            store.ReadString(titles, 2, title);
            store.CloseCollection(titles);
            out = caption + u'|' + title;
        }
        store.Close();
        return out;
    }
    void Run(std::function<void(TApplTitle*)> act)
    {
        bool seen = false;
        WhenModal<TApplTitle>([&, act](TApplTitle* d) {
            seen = true;
            act(d);
            // Cancel and not "OK": a dialog kept open by a refused save must close without trying
            // to save again.
            if (d->isVisible()) QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        ShowApplTitleDialog();
        EXPECT_TRUE(seen);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // The old text is deleted by a key of its own, so an empty argument, for which the loop
        // types nothing, still leaves the field empty.
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QString previousTitle;
};

TEST_F(ApplTitleTest, ConfirmedTextsAreStoredAndPutInPlaceDefaultsStoredEmpty)
{
    Run([&](TApplTitle* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Заголовки"));
        EXPECT_EQ(d->edCaption->text(), QStringLiteral("Бухгалтерия завода"));
        // Puts the default caption into the field, which differs from the current one and so
        // counts as a change.
        QTest::mouseClick(d->RxSBDefCaption, Qt::LeftButton);
        EXPECT_EQ(d->edCaption->text(), QStringLiteral("Трамин+SQL"));
        Type(d->edTitle, QStringLiteral("ОС завода"));
        d->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("appl_title.png")));
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
    });
    // The caption equals its default and is stored empty, hence nothing before the bar, while the
    // typed title is stored in full. In memory the caption is still the whole default text.
    EXPECT_EQ(Stored(), QStringLiteral("|ОС завода"));
    EXPECT_EQ(adm.CurrentCaption, QStringLiteral("Трамин+SQL"));
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("ОС завода"));
}

TEST_F(ApplTitleTest, NothingIsWrittenWithoutAChangeOrByANonAdministrator)
{
    Run([&](TApplTitle* d) { QTest::mouseClick(d->OkBtn, Qt::LeftButton); });
    EXPECT_EQ(Stored(), QStringLiteral("<none>"));

    // adm still names an administrator from SetUp, so the refusal below follows from the kind set
    // by this scope.
    const UserKindScope kind(ukOrdinary);
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    Run([&](TApplTitle* d) {
        Type(d->edCaption, QStringLiteral("Чужой"));
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        // The refusal leaves the dialog open; Run then cancels it.
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Stored(), QStringLiteral("<none>"));
    EXPECT_EQ(adm.CurrentCaption, QStringLiteral("Бухгалтерия завода"));
}

TEST_F(ApplTitleTest, ABlankCurrentTextCannotBeEdited)
{
    // Cleared before the dialog is built, as the fields take their state from the current texts
    // when it opens.
    adm.CurrentCaption.clear();
    Run([&](TApplTitle* d) {
        EXPECT_FALSE(d->edCaption->isEnabled());
        EXPECT_FALSE(d->RxSBDefCaption->isEnabled());
        EXPECT_TRUE(d->edTitle->isEnabled());
        // An emptied title is stored empty; the running program keeps its own.
        Type(d->edTitle, QString());
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
    });
    // Both properties are empty, yet the collection exists: the emptied title was a change and was
    // written together with the blank caption.
    EXPECT_EQ(Stored(), QStringLiteral("|"));
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Основные средства"));
}

}  // namespace

namespace {

TEST_F(ApplTitleTest, AMenuFileThatDoesNotOpenKeepsTheDialogOpenWithItsMessage)
{
    // Points at a file that was never made, in the test's own directory, so opening it has to
    // fail.
    adm.MenuFileName = dir.File(QStringLiteral("NONE.DAT"));
    prompts.Answer(mrOk, QStringLiteral("Не могу открыть файл меню ") + dir.File(QStringLiteral("NONE.DAT")));
    Run([&](TApplTitle* d) {
        Type(d->edCaption, QStringLiteral("Другой"));
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // The current caption changes only after a successful write.
    EXPECT_EQ(adm.CurrentCaption, QStringLiteral("Бухгалтерия завода"));
    // The failed attempt must not leave a new file behind under that name.
    EXPECT_FALSE(QFileInfo::exists(adm.MenuFileName));
}

}  // namespace
