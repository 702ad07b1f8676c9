// The choice of a staff person in the look-up window of KADRY on each server: the chosen
// person's number and data fill the places of the document's group, and the agents' group
// opens the agents' table form under its own caption.

#include "accounting/kadry_info.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds one place of a document. The name goes into two slots of TMName and the group into its
// own, which lets the tests read the value back as "POL@TAB_N". Without a value the place starts
// as an empty string.
TMesto* Place(const QString& group, const QString& name, const TMValue& value = TMValue(QString()))
{
    auto* place = new TMesto(TMName(QString(), name, QString(), name, group, QString(), QString()), 0, 0);
    place->Value = value;
    return place;
}

// Each test gets a fresh form store, a KADRY table with two people and one look-up form over it.
// Choose then runs the real selection and works its modal window from a timer, since the selection
// returns only after that window closes.
class KadryChoice : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // checked here or the rest would run without a database.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo kadry;
        Describe(kadry, QStringLiteral("KADRY"));
        AddField(kadry, "TAB_N", 1, 4);
        AddField(kadry, "FAMALY", 1, 30);
        AddField(kadry, "IMY_OT", 1, 30);
        AddField(kadry, "DOLGN", 1, 20);
        TTblIndex* pk = kadry.Indexes.Add();
        pk->Name = "KADRY_PK";
        pk->Key = "TAB_N";
        pk->Primary = pk->Unique = true;
        MakeTable(kadry, {{QStringLiteral("0001"), QStringLiteral("Иванов"), QStringLiteral("Петр Ильич"), QStringLiteral("Бухгалтер")},
                          {QStringLiteral("0002"), QStringLiteral("Петрова"), QStringLiteral("Анна Сергеевна"), QStringLiteral("Кассир")}});
        SaveForm(QStringLiteral("KADRY"), QStringLiteral("Сотрудники"));
    }
    void TearDown() override
    {
        // The form manager is shared by the whole process. Its list, loaded flag and store name
        // are put back, or the next test would meet this test's forms.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    void SaveForm(const QString& alias, const QString& title)
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = alias;
        info.TblAlias = QStringLiteral("KADRY");
        info.Title = title;
        info.CanLookup = true;
        // The form shows two of the table's four columns. The first test still expects the post
        // and the full name, so the filled data can't come from the visible columns alone.
        for (const char* f : {"TAB_N", "FAMALY"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
    }
    // Runs the choice; `act` works in the look-up window shown meanwhile.
    bool Choose(QString& number, TMasOb* places, const QString& group, qint16 mode,
                const std::function<void(TLookupForm&)>& act)
    {
        bool reached = false;
        // Queued before the selection starts; it fires inside the modal window's own event loop,
        // the only time the window can be reached.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
            if (!form) return;
            reached = true;
            form->activateWindow();
            QTest::qWaitForWindowActive(form, 1000);
            act(*form);
            // If `act` left the window open, it is closed here; otherwise SelectKadryPerson would
            // not return and the test would hang.
            if (form->isVisible()) form->reject();
        });
        const bool chosen = SelectKadryPerson(number, true, places, group, mode, nullptr);
        // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
        // returns a value.
        EXPECT_TRUE(reached) << "no look-up window was shown";
        return chosen;
    }

    int access = 2;
    ScriptedPrompts prompts;
};

TEST_P(KadryChoice, TheChosenPersonFillsTheGroupsPlaces)
{
    TMasOb places;
    places.AddMesto(Place("POL", "TAB_N"));
    places.AddMesto(Place("POL", "FIO"));
    places.AddMesto(Place("POL", "DOLG"));
    places.AddMesto(Place("POL", "FULLNAME"));
    // Same name as a place in POL but in another group: its value must survive the choice.
    places.AddMesto(Place("DOC", "FIO", TMValue(QStringLiteral("чужое"))));
    QString number;
    QString shownFirst;
    ASSERT_TRUE(Choose(number, &places, QString(), 0, [&](TLookupForm& f) {
        shownFirst = f.windowTitle();
        f.grab().save(QStringLiteral("kadry_choice.png"));
        QTest::keyClick(&f.Grid(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    }));
    // Either person is accepted, so the test doesn't depend on the row order. The expected texts
    // below follow from the number that came back.
    ASSERT_TRUE(number == u"0001" || number == u"0002") << number.toStdString();
    const bool second = number == u"0002";
    EXPECT_EQ(places.GetValue("POL@TAB_N").AsString(), number);
    // The short name is the surname with the initials of IMY_OT: "Петрова" and "Анна Сергеевна"
    // give "Петрова А.С.".
    EXPECT_EQ(places.GetValue("POL@FIO").AsString(), second ? QStringLiteral("Петрова А.С.") : QStringLiteral("Иванов П.И."));
    EXPECT_EQ(places.GetValue("POL@DOLG").AsString(), second ? QStringLiteral("Кассир") : QStringLiteral("Бухгалтер"));
    EXPECT_EQ(places.GetValue("POL@FULLNAME").AsString(),
              second ? QStringLiteral("Петрова Анна Сергеевна") : QStringLiteral("Иванов Петр Ильич"));
    EXPECT_EQ(places.GetValue("DOC@FIO").AsString(), QStringLiteral("чужое"));
    EXPECT_TRUE(prompts.shown().empty());

    // Cancelled, nothing is chosen and the places keep their values.
    QString again = QStringLiteral("0009");
    EXPECT_FALSE(Choose(again, &places, QString(), 0, [](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Escape); }));
    // "0009" belongs to nobody in the table, so any number written on cancelling would show.
    EXPECT_EQ(again, QStringLiteral("0009"));
    EXPECT_EQ(places.GetValue("POL@TAB_N").AsString(), number);
    // A mode above 3 refuses the choice without a window.
    EXPECT_FALSE(SelectKadryPerson(again, true, &places, QString(), 4, nullptr));
}

TEST_P(KadryChoice, AgentsAreChosenInTheirOwnFormWhenThereIsOne)
{
    SaveForm(QStringLiteral("KADRY_MOL"), QStringLiteral("Агенты"));
    TMasOb places;
    places.AddMesto(Place("AGENT", "TAB_N"));
    QString number, title;
    ASSERT_TRUE(Choose(number, &places, QStringLiteral("AGENT"), 2, [&](TLookupForm& f) {
        title = f.windowTitle();
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    }));
    // The caption equals neither saved title, "Сотрудники" nor "Агенты", so it is set by the
    // choice and not taken from the form's description.
    EXPECT_EQ(title, QStringLiteral("Физические лица - агенты"));
    EXPECT_EQ(places.GetValue("AGENT@TAB_N").AsString(), number);
}

// Every test runs once on SQLite and once on Firebird, with the driver's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, KadryChoice, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
