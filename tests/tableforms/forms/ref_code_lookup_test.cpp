// The department check in its choice mode: the reference book's look-up window opens, and
// the code of the row the user picks comes back with its further columns.

#include "common/command_services.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/ref_code_checks.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Builds a three-row OTDEL table and a table form over it, then drives CheckDepartmentCode through
// the modal window it opens. Choose queues the user's actions before it calls the check, because
// the check returns only when the window has closed. The picked code, the params and the returned
// flag are compared afterwards. Each test runs once with SQLite and once with Firebird.
class RefCodeLookup : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before more is built on it.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo otdel;
        Describe(otdel, QStringLiteral("OTDEL"));
        AddField(otdel, "COD", 1, 3);
        AddField(otdel, "NAIM", 1, 20)->Alias = "NAME";
        TTblIndex* pk = otdel.Indexes.Add();
        pk->Name = "OTDEL_PK";
        pk->Key = "COD";
        pk->Primary = pk->Unique = true;
        // Codes are padded with blanks on the left to three characters, so picking the second row
        // must give "  2" and not "2".
        MakeTable(otdel, {{"  1", "Бухгалтерия"}, {"  2", "Цех"}, {"  3", "Склад"}});
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("OTDEL");
        info.TblAlias = QStringLiteral("OTDEL");
        info.Title = QStringLiteral("Подразделения");
        info.CanLookup = true;
        for (const char* f : {"COD", "NAIM"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
    }
    // The form manager is shared through GetTfMan(), so the list, the loaded flag and the store
    // name are put back; otherwise the next test would meet this one's OTDEL form.
    void TearDown() override
    {
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        XTableTest::TearDown();
    }
    // Runs the check in choice mode; `act` works in the look-up window shown.
    bool Choose(QString& code, TParams* params, const std::function<void(TLookupForm&)>& act)
    {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
            // With no look-up window, reached stays false and the expectation after the check
            // reports it.
            if (!form) return;
            reached = true;
            form->activateWindow();
            QTest::qWaitForWindowActive(form, 1000);
            act(*form);
            // A window left open by act would keep the check waiting in its modal loop.
            if (form->isVisible()) form->reject();
        });
        const bool chosen = CheckDepartmentCode(code, false, false, params);
        EXPECT_TRUE(reached) << "no look-up window was shown";
        return chosen;
    }

    ScriptedPrompts prompts;
    int access = 2;
};

INSTANTIATE_TEST_SUITE_P(Drivers, RefCodeLookup, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(RefCodeLookup, TheRowPickedGivesTheCodeAndItsColumns)
{
    TParams params;
    // NAME is the alias SetUp gave the NAIM field; the picked row's "Цех" comes back under it.
    params.CreateParam(ftString, "NAME", ptInput);
    QString code = "9";
    EXPECT_TRUE(Choose(code, &params, [](TLookupForm& f) {
        QTest::keyClick(&f.Grid(), Qt::Key_Down);
        f.grab().save(QStringLiteral("ref_code_lookup.png"));
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    }));
    EXPECT_EQ(code, "  2");
    EXPECT_EQ(params.ParamByName("NAME").AsString(), "Цех");

    // Cancelled: not accepted, the code as it was.
    code = "9";
    // The code is set to "9" again first, so a leftover "  2" from the pick above cannot pass for
    // an untouched value.
    EXPECT_FALSE(Choose(code, nullptr, [](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Escape); }));
    EXPECT_EQ(code, "9");
    EXPECT_TRUE(prompts.shown().empty());
}
