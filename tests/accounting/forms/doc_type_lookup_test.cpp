// A command that needs a document type and was given none opens the reference book SPR_DOK
// in the look-up window; Enter takes the current row's type, Escape none.

#include "accounting/doc_types.h"

#include "../doc_types_fixture.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/tf_info.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Calls GetReeInfo with document code 0 and checks the code and record it gives back after Escape
// and after Enter. SetUp makes the document types and saves a two-column SPR_DOK form description
// for the look-up. PressInLookup has to be called before GetReeInfo, because the key is pressed by
// a queued step while that call is waiting on its modal window. The step leaves its findings in
// reached and title, which the test reads afterwards.
class DocTypeLookup : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        MakeUsualTypes();
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("SPR_DOK");
        info.TblAlias = QStringLiteral("SPR_DOK");
        info.Title = QStringLiteral("Типы документов");
        info.CanLookup = true;
        for (const char* f : {"TIP", "NAME_D"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
    }
    void TearDown() override
    {
        // The manager behind GetTfMan() is shared, so its list, loaded flag and store name are
        // reset here and the next test does not start with this one's forms.
        SetTfMenuAccessProvider({});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        DocTypesTest::TearDown();
    }
    // Presses the key in the look-up window once it is shown.
    void PressInLookup(Qt::Key key)
    {
        reached = false;
        QTimer::singleShot(0, [this, key] {
            auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
            // With no look-up window active, reached stays false and the test's check of it fails.
            if (!form) return;
            reached = true;
            form->activateWindow();
            QTest::qWaitForWindowActive(form, 1000);
            title = form->windowTitle();
            QTest::keyClick(&form->Grid(), key);
            // If the key did not close the window, rejecting it lets the waiting call return
            // instead of hanging the test.
            if (form->isVisible()) form->reject();
        });
    }

    int access = 2;
    QString title;
    bool reached = false;
};

TEST_P(DocTypeLookup, CodeZeroOpensTheReferenceBook)
{
    TReeInfo info;
    info.NAME_D = QStringLiteral("kept");
    // Both the code and NAME_D start with known values, so a cancelled look-up can be seen to
    // leave them alone.
    qint32 code = 0;
    PressInLookup(Qt::Key_Escape);
    EXPECT_FALSE(GetReeInfo(code, 0, info));
    EXPECT_TRUE(reached);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(info.NAME_D, QStringLiteral("kept"));
    EXPECT_TRUE(title.contains(QStringLiteral("Типы документов"))) << title.toStdString();

    PressInLookup(Qt::Key_Return);
    EXPECT_TRUE(GetReeInfo(code, 0, info));
    EXPECT_TRUE(reached);
    EXPECT_GE(code, 5);
    // The test does not fix which row is current: a code from 5 to 8 passes, but the record must
    // carry the same one.
    EXPECT_LE(code, 8);
    EXPECT_EQ(info.TIP, code);
    EXPECT_FALSE(info.NAME_D.trimmed().isEmpty());
    EXPECT_EQ(info.DocTypeTable, QStringLiteral("SPR_DOK"));
    EXPECT_TRUE(prompts.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocTypeLookup, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
