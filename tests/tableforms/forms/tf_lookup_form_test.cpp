// The reference-book look-up window as F7 opens it through the manager on each server: the
// choice by OK, Enter and double click, its caption, the access codes, the typed prefix, its
// placement, and the edits in the table-form window and the screen form.

#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/db/field.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_tree_lookup.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/cond_group.h"
#include "tables/cond_item.h"
#include "tables/restrict_info.h"
#include "tables/xorders.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"
#include "tableforms/forms/tf_store_fixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The screen-form layer as the window reaches it: what it is asked to show, over which data
// set, and what the form does meanwhile.
class ScreenForms final : public TTfScreenForms {
public:
    // Installs itself as the global screen-form layer and keeps the one it replaces, which the
    // destructor puts back. The object is a fixture member, so the swap lasts exactly as long as
    // one test.
    ScreenForms() { previous_ = SetTfScreenForms(this); }
    ~ScreenForms() override { SetTfScreenForms(previous_); }
    // The single place where `last` is set. ShowScreenForm passes `*last` to `during`, so the
    // window has to call this before it shows a form. The null result means there are no common
    // places to hand on.
    std::shared_ptr<TMasOb> LoadCommonPlaces(TDataSet& dataSet) override
    {
        last = &dataSet;
        return nullptr;
    }
    // Logs the form name with the mode, so "REFS_SF" opened for a new record becomes
    // "REFS_SF/new". The entry is written before `during` runs, and the result is true whatever
    // `during` does to the data set.
    bool ShowScreenForm(const QString& formName, TMasOb*, bool inserting) override
    {
        shown << formName + (inserting ? QStringLiteral("/new") : QStringLiteral("/current"));
        if (during) during(*last);
        return true;
    }
    QStringList shown;
    // Not owned. An edit made in a separate table may leave this pointing at a table that has
    // gone, so after the command the tests compare the address and do not read through it.
    TDataSet* last = nullptr;
    std::function<void(TDataSet&)> during;

private:
    TTfScreenForms* previous_ = nullptr;
};

// Both helpers read the row the data set stands on at that moment, so they show where the look-up
// has moved its table.
QString Naim(TDataSet& t) { return t.FieldByName(QStringLiteral("NAIM")).AsString(); }
int Id(TDataSet& t) { return t.FieldByName(QStringLiteral("ID")).AsInteger(); }

}  // namespace

// SetUp builds the REFS table, its stored description and the component that claims it. Tests
// adjust `com`, `init`, `access` or the description, then call Lookup, which runs the modal window
// and lets the test act inside it. The caller's TXTable outlives the window, so the choice is read
// from its current row.
class LookupWindow : public XTableTest {
protected:
    // A fatal assertion in a helper returns from that helper alone, hence the HasFailure checks:
    // without them the later steps would run on a database or store that was not made.
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        // Tests assign `access` after this call and expect the next look-up to report the new
        // code, so the member itself has to stay the source of the value.
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo refs;
        Describe(refs, QStringLiteral("REFS"));
        AddField(refs, "ID", 0, 0, 0, {}, 11);
        AddField(refs, "GRP", 1, 4);
        AddField(refs, "NAIM", 1, 20);
        Index(refs, "REFS_PK", "ID", "По номеру", true);
        Index(refs, "REFS_N", "NAIM", "По наименованию", false);
        Index(refs, "REFS_GN", "GRP;NAIM", "По группе", false);
        // Order by name and order by number coincide here: ABBA is 1 and Zeta is 6. ACDC shares
        // only its first letter with the other AB rows, which the prefix tests need, and each
        // group holds three rows.
        MakeTable(refs, {{1, "AB", "ABBA"}, {2, "AB", "ABC"}, {3, "AB", "ACDC"}, {4, "CD", "Beta"},
                         {5, "CD", "Gamma"}, {6, "CD", "Zeta"}});
        Save();
        com = std::make_unique<TTfCom>();
        com->TfAlias = QStringLiteral("REFS_TF");
        // Runs when a component is initialised and reads `defaultOrder` and `init` at that moment,
        // so a test may change either between two look-ups. The orders come first, so `init` works
        // on a description that already has them.
        com->OnInit = [this](TTfCom& c) {
            AddOrders(*c.Info, defaultOrder);
            if (init) init(c);
        };
    }
    void TearDown() override
    {
        // The component goes before the manager's list is cleared. The base class comes last,
        // because the table and store set up above rest on what it prepared.
        com.reset();
        SetTfMenuAccessProvider({});
        // This hook is static and may still hold a test's lambda with references to that test's
        // locals. Replacing it keeps a later window from calling into a finished test.
        TTfWndForm::OnOpened = [](TTfWndForm&) {};
        man().GetList().Clear();
        // With the list emptied, the flag has to drop as well, otherwise the manager would take
        // the empty list for the loaded one in the next test.
        man().ListLoaded = false;
        man().StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    // Unique follows `primary`, so the name and group indexes accept duplicates. Several fields in
    // `key` are separated by semicolons, as in "GRP;NAIM".
    static void Index(TTblInfo& info, const char* name, const char* key, const char* caption, bool primary)
    {
        TTblIndex* index = info.Indexes.Add();
        index->Name = QString::fromUtf8(name);
        index->Key = QString::fromUtf8(key);
        index->Caption = QString::fromUtf8(caption);
        index->Primary = index->Unique = primary;
    }
    static TTfMan& man() { return *GetTfMan(); }
    // The description's sort orders, as the application's OnInit gives them: by name, by
    // number, by group and name; `n` the default.
    static void AddOrders(TTfInfo& info, int n)
    {
        // Clearing first keeps a second initialisation from doubling the list. The two arrays run
        // in parallel: n = 1 marks "По номеру" on REFS_PK as the default, and an n outside 0 to 2
        // would leave no default.
        info.Orders.Clear();
        const char* titles[] = {"По наименованию", "По номеру", "По группе"};
        const char* indexes[] = {"REFS_N", "REFS_PK", "REFS_GN"};
        for (int i = 0; i < 3; ++i) {
            TOrder* order = info.Orders.Add();
            order->IndexName = QString::fromLatin1(indexes[i]);
            order->OrderTitle = QString::fromUtf8(titles[i]);
            order->IsDefault = i == n;
        }
    }
    // The reference book REFS_TF: ID and NAIM shown, sorted by name, with a screen form.
    void Save(const std::function<void(TTfInfo&)>& more = {})
    {
        TTfInfo info;
        // Reuses the stored item when the alias is already known. A test calling Save again
        // therefore replaces the description from SetUp and does not add a second one under the
        // same alias.
        TTfItem* item = man().FindItem(QStringLiteral("REFS_TF"));
        info.Item = item ? item : man().GetList().Add();
        info.TfAlias = QStringLiteral("REFS_TF");
        info.TblAlias = QStringLiteral("REFS");
        // The @ stands for the first key value in the window caption; without a key it stays as
        // written.
        info.Title = QStringLiteral("Справочник групп @");
        info.CanLookup = true;
        info.ScrForm = QStringLiteral("REFS_SF");
        for (const char* f : {"ID", "NAIM"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        // Runs after the defaults, so a test can override them, for example clear ScrForm or widen
        // the second column.
        if (more) more(info);
        man().SaveInfo(info, true);
    }
    // Runs a look-up; `act` works in the shown window, which is cancelled afterwards unless
    // `act` closed it.
    bool Lookup(TXTable& table, const std::function<void(TLookupForm&)>& act, const TRestrictParam* params = nullptr,
                TXTable* position = nullptr, const TLookupStart* start = nullptr)
    {
        bool reached = false;
        // The manager's Lookup blocks in the window's modal loop, so the work is queued beforehand
        // and fires inside that loop. Capturing by reference holds because the timer runs while
        // this call is still on the stack.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
            // With no look-up window active nothing is done and `reached` stays false, which the
            // expectation after the call reports.
            if (!form) return;
            reached = true;
            // Shortcuts reach the focused window only.
            form->activateWindow();
            // Waits up to a second and ignores the outcome, so the test carries on even where the
            // window is not activated.
            QTest::qWaitForWindowActive(form, 1000);
            // A failed ASSERT inside `act` leaves only `act`. The line after it still closes the
            // window, so the modal loop ends and the test can report.
            act(*form);
            // Rejecting makes Lookup return false. A true result therefore means that `act` itself
            // made a choice.
            if (form->isVisible()) form->reject();
        });
        const bool chosen = man().Lookup(nullptr, table, position, params, QStringLiteral("REFS_TF"), start);
        EXPECT_TRUE(reached) << "no look-up window was shown";
        return chosen;
    }
    static void Key(TLookupForm& form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(&form.Grid(), key, mods);
    }
    static void Type(TLookupForm& form, const QString& text)
    {
        // A character outside Latin-1 has the code 0 here and is sent as a space, so tests can
        // type only Latin text. The keys go to the grid and not to the prefix edit.
        for (const QChar c : text) QTest::keyClick(&form.Grid(), c.toLatin1() ? c.toLatin1() : ' ');
    }
    // The result is dereferenced unchecked, as in Btn below, so these object names are part of
    // what the form must provide. The first test checks that they exist.
    static QLineEdit& Prefix(TLookupForm& form) { return *form.findChild<QLineEdit*>(QStringLiteral("PrefixEdit")); }
    static QPushButton& Btn(TLookupForm& form, const char* name)
    {
        return *form.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    ScriptedPrompts prompts;
    ScreenForms screens;
    // The code 2 allows editing and does not limit it to own records, as the table in the access
    // test shows. It is what a test gets unless it sets another.
    int access = 2;
    int defaultOrder = 0;
    std::unique_ptr<TTfCom> com;
    // Called for each component that is initialised, including the separate one made for a record
    // edit, so a handler may run more than once per look-up.
    std::function<void(TTfCom&)> init;
};

// Runs each TEST_P once on SQLite and once on Firebird, with the driver's name in the test name.
// LookupPlacement below is a plain TEST and runs once, since it needs no database.
INSTANTIATE_TEST_SUITE_P(Drivers, LookupWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(LookupWindow, OkEnterAndDoubleClickChooseTheCurrentRowAndCancelChoosesNone)
{
    TXTable table;
    EXPECT_TRUE(Lookup(table, [&](TLookupForm& f) {
        // The other tests find these widgets by name, so a renamed one shows up here as a named
        // failure first.
        for (const char* name : {"Grid", "PrefixEdit", "SortPanel", "SortBtn", "OkBtn", "CancelBtn", "EditBtn",
                                 "HelpBtn", "FindBtn", "FindNextBtn", "StatusBar", "MainPanel", "BottomPanel",
                                 "RightPanel", "ControlPanel", "ControlPanel2", "FindPanel"})
            EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Справочник: Справочник групп @"));
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("SortPanel"))->text(), QStringLiteral(" По наименованию"));
        EXPECT_EQ(f.Grid().Columns().Count(), 2);
        // The grid has the focus from the start, which is what lets the user type a prefix at once
        // without clicking.
        EXPECT_EQ(f.focusWidget(), &f.Grid());
        EXPECT_EQ(f.Item("FindItem")->shortcut(), QKeySequence("F5"));
        EXPECT_EQ(f.Item("FixColumnItem")->shortcut(), QKeySequence("Alt+F2"));
        EXPECT_EQ(Naim(table), QStringLiteral("ABBA"));
        // The picture is written to the working directory for a person to look at; nothing
        // compares it.
        f.grab().save(QStringLiteral("tf_lookup_form.png"));
        // One step down from ABBA reaches ABC, and Enter takes that row. The caller's table still
        // stands on it once the window is gone.
        Key(f, Qt::Key_Down);
        Key(f, Qt::Key_Return);
    }));
    EXPECT_EQ(Naim(table), QStringLiteral("ABC"));

    TXTable last;
    EXPECT_TRUE(Lookup(last, [&](TLookupForm& f) {
        Key(f, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(Naim(last), QStringLiteral("Zeta"));
        Key(f, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(Naim(last), QStringLiteral("ABBA"));
        Key(f, Qt::Key_PageUp, Qt::ControlModifier);
        QWidget* cells = f.Grid().viewport();
        // Column 1, row 2 is the second data row, since the title takes row 0. A single click
        // there only moves to ABC with the window still open; the double click afterwards chooses
        // it.
        const QRect second = f.Grid().CellRect(1, 2);
        QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, second.center());
        EXPECT_EQ(Naim(last), QStringLiteral("ABC"));
        QTest::mouseDClick(cells, Qt::LeftButton, Qt::NoModifier, second.center());
    }));
    EXPECT_EQ(Naim(last), QStringLiteral("ABC"));

    TXTable cancelled;
    // The table is the caller's: its restriction handler is the caller's again once the
    // window is gone.
    int restricted = 0;
    cancelled.OnFixedFieldsChanged = [&restricted] { ++restricted; };
    // Esc on the grid closes the window as Отменить, not by the harness afterwards.
    EXPECT_FALSE(Lookup(cancelled, [&](TLookupForm& f) {
        QTest::keyClick(&f.Grid(), Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), int(QDialog::Rejected));
    }));
    // The window may fire the handler itself while it is open, so the count is taken first. Only
    // the call made by hand below has to add exactly one.
    const int before = restricted;
    ASSERT_TRUE(cancelled.OnFixedFieldsChanged);
    cancelled.OnFixedFieldsChanged();
    EXPECT_EQ(restricted, before + 1);
    EXPECT_TRUE(prompts.shown().empty());
}

// The component's caption wins over the restriction's, and that one over the description's title.
// The restriction caption "групп" is an exception: it leaves the title in place, with @ replaced
// by the key value.
TEST_P(LookupWindow, CaptionsTakeTheComponentTheRestrictionOrTheTitleWithTheFirstKeyValue)
{
    Save([](TTfInfo& i) {
        i.Restrict.NumKeyFields = 1;
        i.Restrict.KeyField[0] = QStringLiteral("GRP");
    });
    const struct {
        const char* key;
        const char* restrictCaption;
        const char* comCaption;
        const char* shown;
    } cases[] = {
        {"CD", "", "", "Справочник: Справочник групп CD"},
        {"", "", "", "Справочник: Справочник групп @"},
        {"CD", "групп", "", "Справочник: Справочник групп CD"},
        {"CD", "Выбор группы", "", "Выбор группы"},
        {"CD", "Выбор группы", "Группы компонента", "Группы компонента"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Set for every case, also to an empty text, so the caption of one case does not reach the
        // next.
        com->SetCaption(QString::fromUtf8(c.comCaption));
        TRestrictParam p;
        p.Values[0] = QString::fromUtf8(c.key);
        // An empty key gives a count of 0, that is, no restriction: the window then shows all six
        // rows and the title keeps its @. With "CD" the count is 1 and three rows remain.
        p.Count = *c.key ? 1 : 0;
        p.Caption = QString::fromUtf8(c.restrictCaption);
        TXTable table;
        QString caption;
        // No row count can be -1, so a window that never opened cannot pass the check by accident.
        int rows = -1;
        Lookup(
            table,
            [&](TLookupForm& f) {
                caption = f.windowTitle();
                rows = table.RecordCount();
            },
            &p);
        EXPECT_EQ(caption, QString::fromUtf8(c.shown));
        EXPECT_EQ(rows, *c.key ? 3 : 6);
    }
}

// Codes 0, 2 and 3 allow editing, 4 and 5 leave the screen form for viewing, 6 and 7 hide it.
// Codes 3, 5 and 7 also mark the edit button for own records.
TEST_P(LookupWindow, TheAccessCodeDecidesTheEditCommands)
{
    const struct {
        int code;
        bool edit;              // EditBtn enabled, EditItem and NewRecordMenuItem shown
        const char* screenForm;  // ScreenFormItem's text, empty when hidden
        bool ownRecords;
    } cases[] = {
        {0, true, "Экранная форма для текущей строки", false},
        {2, true, "Экранная форма для текущей строки", false},
        {3, true, "Экранная форма для текущей строки", true},
        {4, false, "Просмотр в экранной форме", false},
        {5, false, "Просмотр в экранной форме", true},
        {6, false, "", false},
        {7, false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        access = c.code;
        TXTable table;
        Lookup(table, [&](TLookupForm& f) {
            EXPECT_EQ(f.AccessCode(), c.code);
            EXPECT_EQ(Btn(f, "EditBtn").isEnabled(), c.edit);
            EXPECT_EQ(f.Item("EditItem")->isVisible(), c.edit);
            EXPECT_EQ(f.Item("NewRecordMenuItem")->isVisible(), c.edit);
            // Looks at the first character: an empty text in the table means the item must be
            // hidden, and its caption is then not compared.
            EXPECT_EQ(f.Item("ScreenFormItem")->isVisible(), *c.screenForm != 0);
            if (*c.screenForm) EXPECT_EQ(f.Item("ScreenFormItem")->text(), QString::fromUtf8(c.screenForm));
            // The button carries the own-records mark in its "Tag" property. A missing property
            // reads as 0, so it counts as not marked.
            EXPECT_EQ(Btn(f, "EditBtn").property("Tag").toInt() == 1, c.ownRecords);
            if (c.edit) EXPECT_EQ(f.Item("EditItem")->text(), QStringLiteral("Редактировать в табличной форме"));
        });
    }
    // A description without a screen form offers only its table-form window.
    access = 2;
    Save([](TTfInfo& i) { i.ScrForm.clear(); });
    TXTable table;
    Lookup(table, [&](TLookupForm& f) {
        EXPECT_EQ(f.Item("EditItem")->text(), QStringLiteral("Редактировать"));
        EXPECT_FALSE(f.Item("ScreenFormItem")->isVisible());
        EXPECT_FALSE(f.Item("NewRecordMenuItem")->isVisible());
    });
}

TEST_P(LookupWindow, TypedKeysSearchByThePrefixSwapTheCaseAndShortenWhatNoRowBegins)
{
    TXTable table;
    Lookup(table, [&](TLookupForm& f) {
        ASSERT_NE(f.PrefixField(), nullptr);
        EXPECT_TRUE(Prefix(f).isEnabled());
        const struct {
            const char* typed;
            const char* shown;
            const char* at;
        } steps[] = {
            {"G", "G", "Gamma"}, {"a", "Ga", "Gamma"}, {"x", "Ga", "Gamma"},  // shortened
        };
        // The steps build on each other. "G" and "Ga" both find Gamma; "Gax" begins no row, so the
        // x is dropped and the prefix stays "Ga" on the same row.
        for (const auto& s : steps) {
            SCOPED_TRACE(s.typed);
            Type(f, QString::fromUtf8(s.typed));
            EXPECT_EQ(Prefix(f).text(), QString::fromUtf8(s.shown));
            EXPECT_EQ(Naim(table), QString::fromUtf8(s.at));
        }
        // Two presses empty the two-letter prefix "Ga". Shortening does not leave the row: the
        // table is still on Gamma further down.
        Key(f, Qt::Key_Backspace);
        Key(f, Qt::Key_Backspace);
        EXPECT_EQ(Prefix(f).text(), QString());
        Key(f, Qt::Key_Backspace);  // nothing left to take off: nothing moves
        EXPECT_EQ(Prefix(f).text(), QString());
        EXPECT_EQ(Naim(table), QStringLiteral("Gamma"));
        // A lower-case letter where only capitals begin the names shows the capital.
        Type(f, QStringLiteral("z"));
        EXPECT_EQ(Prefix(f).text(), QStringLiteral("Z"));
        EXPECT_EQ(Naim(table), QStringLiteral("Zeta"));
        // Any other movement clears the prefix.
        Key(f, Qt::Key_Up);
        EXPECT_EQ(Prefix(f).text(), QString());
        EXPECT_EQ(Naim(table), QStringLiteral("Gamma"));
    });

    // Sorted by a number, typing only moves through the grid.
    defaultOrder = 1;
    TXTable byNumber;
    Lookup(byNumber, [&](TLookupForm& f) {
        EXPECT_EQ(f.PrefixField(), nullptr);
        EXPECT_FALSE(Prefix(f).isEnabled());
        Type(f, QStringLiteral("G"));
        EXPECT_EQ(Prefix(f).text(), QString());
        EXPECT_EQ(Id(byNumber), 1);
    });
    EXPECT_TRUE(prompts.shown().empty());
}

// Covers two ways a restriction meets the prefix search: a prefix on the searched field itself,
// and a full key on the field before it.
TEST_P(LookupWindow, APrefixRestrictionAnswersWithinItsPrefixAndSearchesTheNextField)
{
    Save([](TTfInfo& i) {
        i.Restrict.NumKeyFields = 1;
        i.Restrict.KeyField[0] = QStringLiteral("NAIM");
    });
    TRestrictParam p;
    p.Values[0] = QStringLiteral("AB");
    p.Count = 1;
    // With CheckPrefix the value restricts by its beginning: "AB" lets ABBA and ABC through and
    // keeps ACDC out, hence two rows.
    p.CheckPrefix = true;
    TXTable table;
    Lookup(
        table,
        [&](TLookupForm& f) {
            ASSERT_NE(f.PrefixField(), nullptr);
            EXPECT_EQ(table.RecordCount(), 2);
            // Moves to ABC on purpose. Typing "A" must leave the table there, whereas a fresh
            // search would go back to ABBA.
            table.Last();
            Type(f, QStringLiteral("A"));  // inside the restricting prefix: found where it stands
            EXPECT_EQ(Prefix(f).text(), QStringLiteral("A"));
            EXPECT_EQ(Naim(table), QStringLiteral("ABC"));
            Type(f, QStringLiteral("B"));
            EXPECT_EQ(Prefix(f).text(), QStringLiteral("AB"));
            EXPECT_EQ(Naim(table), QStringLiteral("ABC"));
            Key(f, Qt::Key_Backspace);
            Type(f, QStringLiteral("C"));  // AC lies outside AB: shortened to A
            EXPECT_EQ(Prefix(f).text(), QStringLiteral("A"));
        },
        &p);

    // A key fixed on the group moves the search to the name.
    Save([](TTfInfo& i) {
        i.Restrict.NumKeyFields = 1;
        i.Restrict.KeyField[0] = QStringLiteral("GRP");
    });
    // The same parameters are used again with Count still 1. The value is now a whole group code,
    // so the prefix flag has to be switched off.
    p.Values[0] = QStringLiteral("CD");
    p.CheckPrefix = false;
    TXTable group;
    Lookup(
        group,
        [&](TLookupForm& f) {
            ASSERT_NE(f.PrefixField(), nullptr);
            EXPECT_EQ(f.PrefixField()->FieldName(), QStringLiteral("NAIM"));
            Type(f, QStringLiteral("Z"));
            EXPECT_EQ(Naim(group), QStringLiteral("Zeta"));
        },
        &p);
    EXPECT_TRUE(prompts.shown().empty());
}

// The caller's record comes from a second table that stands on ID 5. OK is pressed without any
// movement, so the row chosen must be the one the window opened on.
TEST_P(LookupWindow, TheLookupStartsOnTheCallersRecord)
{
    TXTable position;
    position.SetTblAlias(QStringLiteral("REFS"));
    position.Open();
    ASSERT_TRUE(position.Locate(QStringLiteral("ID"), Variant(5)));
    TXTable table;
    int shownOn = -1;
    EXPECT_TRUE(Lookup(
        table,
        [&](TLookupForm& f) {
            shownOn = Id(table);
            // Positioning must not leave the table's controls disabled, otherwise the grid would
            // stop following it.
            EXPECT_FALSE(table.ControlsDisabled());
            f.OkBtnClick();
        },
        nullptr, &position));
    EXPECT_EQ(shownOn, 5);
    EXPECT_EQ(Id(table), 5);
}

// A field's look-up opens on the row of the field's value, also below the first screen, and
// on the first row for a value the book does not hold.
TEST_P(LookupWindow, TheLookupStartsOnTheRowOfTheFieldsValue)
{
    // 6 is the last row, 2 lies near the top, and 77 is not in the book, so that look-up falls
    // back to the first row, ID 1.
    for (const auto& [value, expected] : {std::pair{6, 6}, std::pair{2, 2}, std::pair{77, 1}}) {
        SCOPED_TRACE(value);
        const Variant v(value);
        // The start holds a pointer to the value, so `v` has to live until the look-up has
        // returned.
        const TLookupStart start{QStringLiteral("ID"), &v};
        TXTable table;
        int shownOn = -1;
        bool rowShown = false;
        EXPECT_TRUE(Lookup(
            table,
            [&](TLookupForm& f) {
                shownOn = Id(table);
                const int row = f.Grid().Row();
                // Being the current record is not enough. The grid row must lie below the title,
                // and its cell must have a non-empty rectangle, which shows that it was scrolled
                // into view.
                rowShown = row >= 1 && f.Grid().CellRect(1, row).isValid() && !f.Grid().CellRect(1, row).isEmpty();
                f.OkBtnClick();
            },
            nullptr, nullptr, &start));
        EXPECT_EQ(shownOn, expected);
        EXPECT_TRUE(rowShown);
    }
}

// The result is empty when the stored position cannot be used, and the caller then centres the
// window. A size that is too large is replaced by the current one, width and height separately.
TEST(LookupPlacement, TheStoredPlacementIsKeptOnTheScreenOrLeftForTheCentre)
{
    const QSize screen(1000, 800);
    // Supplies the replacement sizes. Nine tenths of the height 800 is 720: a top of 719 is kept
    // and 720 refused, while a height of 720 is kept and 730 becomes 400. A width of 1200 exceeds
    // 1000 and becomes 600.
    const QSize current(600, 400);
    const struct {
        QRect stored;
        std::optional<QRect> placed;
    } cases[] = {
        {QRect(10, 20, 500, 300), QRect(10, 20, 500, 300)},
        {QRect(-1, 20, 500, 300), std::nullopt},         // never placed
        {QRect(1000, 20, 500, 300), std::nullopt},       // off the screen to the right
        {QRect(10, -5, 500, 300), std::nullopt},
        {QRect(10, 720, 500, 50), std::nullopt},         // top below nine tenths
        {QRect(10, 719, 500, 50), QRect(10, 719, 500, 50)},
        {QRect(10, 20, 1200, 300), QRect(10, 20, 600, 300)},  // wider than the screen
        {QRect(10, 20, 500, 730), QRect(10, 20, 500, 400)},   // taller than nine tenths
        {QRect(10, 20, 500, 720), QRect(10, 20, 500, 720)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(c.stored.left())
                         .arg(c.stored.top())
                         .arg(c.stored.width())
                         .arg(c.stored.height())
                         .toStdString());
        EXPECT_EQ(LookupPlacement(c.stored, current, screen), c.placed);
    }
}

// A look-up never placed opens wide enough for its columns, within the screen, so the right
// ones are read without scrolling.
TEST_P(LookupWindow, ANewLookupIsAsWideAsItsColumns)
{
    // 60 characters have to fit without scrolling. 400 are meant to exceed the screen, so there
    // the width must stop exactly at the limit.
    for (int chars : {60, 400}) {
        SCOPED_TRACE(chars);
        Save([&](TTfInfo& info) { info.Columns.GetItem(1)->Width = chars; });
        TXTable table;
        Lookup(table, [&](TLookupForm& f) {
            TXDBGrid& grid = f.Grid();
            int columns = 0;
            // Each column takes its own width plus one grid line, so leaving the lines out would
            // make the sum too small.
            for (int c = 0; c < grid.ColCount(); ++c) columns += grid.ColWidths(c) + grid.GridLineWidth();
            const int room = f.screen()->availableGeometry().width() - 16;
            EXPECT_GT(f.width(), 620);
            EXPECT_LE(f.width(), room);
            if (chars == 60) {
                EXPECT_LE(columns, grid.viewport()->width());
                f.grab().save(QStringLiteral("lookup_wide.png"));
            } else {
                EXPECT_EQ(f.width(), room);
            }
            // Keeps the close from storing this size. Otherwise the second pass would open with a
            // stored placement and no longer be a look-up that was never placed.
            f.KeepPlacement = true;
        });
    }
}

// Four look-ups in a row, each opening with what the earlier ones left stored. Only the first may
// change it; the minimised close and the one with KeepPlacement must not.
TEST_P(LookupWindow, ThePlacementIsStoredOnCloseUnlessMinimisedAndTheMinimumSizeHoldsTheButtons)
{
    TXTable first;
    Lookup(first, [&](TLookupForm& f) {
        const QSize min = f.MinimumTracking();
        EXPECT_EQ(f.minimumSize(), min);
        EXPECT_GT(min.height(), f.findChild<QWidget*>(QStringLiteral("ControlPanel2"))->height());
        // The command buttons stand centred below the search panel.
        QWidget* right = f.findChild<QWidget*>(QStringLiteral("RightPanel"));
        QWidget* find = f.findChild<QWidget*>(QStringLiteral("FindPanel"));
        QWidget* buttons = f.findChild<QWidget*>(QStringLiteral("ControlPanel2"));
        // The space below the search panel is halved above and below the buttons. With heights of
        // 400 for the right panel, 100 for the search and 200 for the buttons, the top would be
        // 100 + 100 / 2 = 150.
        EXPECT_EQ(buttons->y(), find->height() + (right->height() - find->height() - buttons->height()) / 2);
        f.setGeometry(40, 50, 560, 380);
    });
    TXTable second;
    QRect again;
    Lookup(second, [&](TLookupForm& f) {
        again = f.geometry();
        // Closing while minimised must not store anything, so the third look-up still has to open
        // at 40, 50.
        f.showMinimized();
    });
    EXPECT_EQ(again, QRect(40, 50, 560, 380));
    TXTable third;
    Lookup(third, [&](TLookupForm& f) {
        again = f.geometry();
        f.KeepPlacement = true;
        // A different placement that must be dropped on close because of KeepPlacement. The fourth
        // look-up checks that it was.
        f.setGeometry(60, 60, 500, 360);
    });
    EXPECT_EQ(again, QRect(40, 50, 560, 380));
    TXTable fourth;
    Lookup(fourth, [&](TLookupForm& f) { again = f.geometry(); });
    EXPECT_EQ(again, QRect(40, 50, 560, 380));
}

TEST_P(LookupWindow, ScreenFormsEditTheLookupsOwnTableAfterTheChoiceDialog)
{
    // Makes the screen form work on the look-up's own table and not on a separate one, which the
    // comparison with `screens.last` confirms.
    com->LookupInPlace = true;
    TXTable table;
    int shownInsert = 0;
    screens.during = [&](TDataSet& d) {
        if (d.State() == dsInsert) ++shownInsert;
    };
    Lookup(table, [&](TLookupForm& f) {
        table.Last();
        // The answer is queued before the click because the dialog opens inside it. The choices
        // count from 0: 0 the table form, 1 a new record, 2 the current row; -1 dismisses the
        // dialog and opens nothing.
        prompts.AnswerChoice(1);
        f.EditBtnClick(&Btn(f, "EditBtn"));
        prompts.AnswerChoice(2);
        f.EditBtnClick(&Btn(f, "EditBtn"));
        prompts.AnswerChoice(-1);
        f.EditBtnClick(&Btn(f, "EditBtn"));
        // The menu commands go straight to the form without the dialog. Five commands thus give
        // three prompts, and four forms once the dismissed dialog is taken off.
        f.Item("NewRecordMenuItem")->trigger();
        f.Item("ScreenFormItem")->trigger();
        EXPECT_EQ(screens.last, &table);
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.RecordCount(), 6);  // the unposted new records were cancelled
        EXPECT_EQ(Naim(table), QStringLiteral("Zeta"));
        EXPECT_EQ(f.focusWidget(), &f.Grid());
    });
    EXPECT_EQ(screens.shown,
              (QStringList{"REFS_SF/new", "REFS_SF/current", "REFS_SF/new", "REFS_SF/current"}));
    // One insert came from choice 1 and one from the menu. The data set was already in insert
    // state when the form was shown.
    EXPECT_EQ(shownInsert, 2);
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Правка справочника"));
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("\nРедактировать в табличной форме\nЭкранная форма для новой записи\n"
                             "Экранная форма для текущей строки"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(LookupWindow, AReadOnlyTableAsksToViewAndPostsGoThroughTheWindowsHandlers)
{
    com->LookupInPlace = true;
    // Set while the component initialises, so the window already finds the table read-only when it
    // decides on its commands and their texts.
    init = [](TTfCom& c) { c.Table->ReadOnly = true; };
    TXTable table;
    Lookup(table, [&](TLookupForm& f) {
        EXPECT_EQ(f.Item("EditItem")->text(), QStringLiteral("Просмотр в табличной форме"));
        EXPECT_EQ(f.Item("ScreenFormItem")->text(), QStringLiteral("Просмотр в экранной форме"));
        EXPECT_FALSE(f.Item("NewRecordMenuItem")->isVisible());
        // The read-only dialog has no line for a new record, so choice 1 here means the screen
        // form for the current row.
        prompts.AnswerChoice(1);
        f.EditBtnClick(&Btn(f, "EditBtn"));
    });
    EXPECT_EQ(screens.shown, QStringList{"REFS_SF/current"});
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Просмотр справочника"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("\nПросмотр в табличной форме\nПросмотр в экранной форме"));

    // A writable table: the screen form posts through the window's handlers to the table's own.
    int posted = 0;
    // Without this reset the next look-up would be read-only as well and the edit below could not
    // be posted.
    init = {};
    com->BeforePost = [&](TDataSet&) { ++posted; };
    screens.shown.clear();
    screens.during = [](TDataSet& d) {
        d.Edit();
        d.FieldByName(QStringLiteral("NAIM")).SetAsString(QStringLiteral("Delta"));
        d.Post();
    };
    TXTable writable;
    Lookup(writable, [&](TLookupForm& f) {
        f.Item("ScreenFormItem")->trigger();
        // The edited row was ABBA, the first by name. The new name sorts after Beta, yet the
        // look-up must still stand on the same record.
        EXPECT_EQ(Naim(writable), QStringLiteral("Delta"));
    });
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(screens.shown, QStringList{"REFS_SF/current"});
}

TEST_P(LookupWindow, AComponentEditsInASeparateTableOnTheLookupsRecord)
{
    // A component that allows several forms edits records through a clone with a table of its own.
    // The look-up then has to carry its record over to that table and take the result back.
    com->SetMultiForm(true);
    struct Seen {
        TXTable* table;
        bool inRecordEdit, forRecordEdit;
    };
    std::vector<Seen> seen;
    init = [&](TTfCom& c) {
        // Notes the clones made for a record edit and passes over the one behind the window
        // itself. The table pointers are kept for comparison only.
        if (c.ForRecordEdit) seen.push_back({c.Table, c.InRecordEdit, c.ForRecordEdit});
    };
    // Acts on new records alone; a form opened on the current row changes nothing. The row 7, Eta,
    // is therefore added by the new-record command below.
    screens.during = [](TDataSet& d) {
        if (d.State() == dsInsert) {
            d.FieldByName(QStringLiteral("ID")).SetAsInteger(7);
            d.FieldByName(QStringLiteral("NAIM")).SetAsString(QStringLiteral("Eta"));
            d.Post();
        }
    };
    TXTable table;
    Lookup(table, [&](TLookupForm& f) {
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(4)));
        f.Item("ScreenFormItem")->trigger();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0].table, &table);
        EXPECT_TRUE(seen[0].inRecordEdit);
        EXPECT_EQ(screens.last, seen[0].table);
        EXPECT_EQ(Id(table), 4);
        // A new record posted there is the look-up's record afterwards.
        f.Item("NewRecordMenuItem")->trigger();
        EXPECT_EQ(table.RecordCount(), 7);
        EXPECT_EQ(Naim(table), QStringLiteral("Eta"));
        // A row gone behind the look-up's back is not edited.
        TXTable other;
        other.SetTblAlias(QStringLiteral("REFS"));
        other.Open();
        ASSERT_TRUE(other.Locate(QStringLiteral("ID"), Variant(7)));
        other.Delete();
        prompts.Answer(mrOk, QStringLiteral("Запись для корректировки не найдена"));
        f.Item("ScreenFormItem")->trigger();
        // A component that refuses new records says so and opens nothing.
        int refused = 0;
        com->NewRecordRefusal = [&](TTfCom&) { ++refused; };
        // The window's clone took the handlers when it was made: the refusal reaches the next
        // clone, the one the edit makes.
        f.Item("NewRecordMenuItem")->trigger();
        EXPECT_EQ(refused, 1);
    });
    // Two forms for four commands: neither the edit of the deleted row nor the refused new record
    // reached the screen-form layer.
    EXPECT_EQ(screens.shown, (QStringList{"REFS_SF/current", "REFS_SF/new"}));
    // The edit flags were set on the clone, so the component the test owns must come out of it
    // unchanged.
    EXPECT_FALSE(com->InRecordEdit);
    EXPECT_FALSE(com->ForRecordEdit);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(LookupWindow, TheTableFormWindowOpensWithTheAccessTakenAndChoosesWithoutReturning)
{
    access = 3;
    int opened = 0;
    bool choice = false;
    TTfWndForm::OnOpened = [&](TTfWndForm& w) {
        ++opened;
        choice = w.ChoiceMode();
        // The choice is put off until the window's own loop runs. Passing the window as context
        // cancels the call if the window is destroyed first.
        QTimer::singleShot(0, &w, [&w] {
            ASSERT_TRUE(w.Table()->Locate(QStringLiteral("ID"), Variant(6)));
            w.ChooseWithoutReturn();
        });
    };
    TXTable table;
    EXPECT_TRUE(Lookup(table, [&](TLookupForm& f) {
        // Choice 0 is the table-form window. Choosing a row there closes the look-up as well, so
        // Lookup returns true with the table on ID 6.
        prompts.AnswerChoice(0);
        f.EditBtnClick(&Btn(f, "EditBtn"));
    }));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(choice);
    EXPECT_EQ(Id(table), 6);
    EXPECT_TRUE(prompts.AllAnswered());

    // Closed without a choice: the look-up stays open, refreshed, and chooses nothing.
    TTfWndForm::OnOpened = [&](TTfWndForm& w) { QTimer::singleShot(0, &w, [&w] { w.Close(); }); };
    TXTable stays;
    bool open = false;
    EXPECT_FALSE(Lookup(stays, [&](TLookupForm& f) {
        f.Item("EditItem")->trigger();
        // Read after the command has returned, that is, when the table form has already closed.
        // The harness cancels the look-up only afterwards, which gives the false result.
        open = f.isVisible();
    }));
    EXPECT_TRUE(open);
}

// The table-form window opened from the look-up starts on the row the look-up stands on.
TEST_P(LookupWindow, TheTableFormWindowStartsOnTheLookUpsRow)
{
    int startedOn = 0;
    TTfWndForm::OnOpened = [&](TTfWndForm& w) {
        QTimer::singleShot(0, &w, [&w, &startedOn] {
            startedOn = w.Table()->FieldByName(QStringLiteral("ID")).AsInteger();
            w.Close();
        });
    };
    TXTable table;
    Lookup(table, [&](TLookupForm& f) {
        ASSERT_TRUE(f.Table()->Locate(QStringLiteral("ID"), Variant(4)));
        f.Item("EditItem")->trigger();
    });
    // The hook refers to the local `startedOn`, so it is taken out before the test ends.
    TTfWndForm::OnOpened = nullptr;
    EXPECT_EQ(startedOn, 4);
}

TEST_P(LookupWindow, SearchSortFixedColumnsRefreshHelpAndTheComponentsKeys)
{
    // Stores a condition for names starting with "G". Gamma is the only such row in the table, so
    // a second search finds nothing more.
    init = [](TTfCom& c) {
        TCondItem& starts = c.Info->Conds.Add();
        starts.ID = 1;
        starts.Name = QStringLiteral("Наименование");
        starts.FieldNames = QStringLiteral("NAIM");
        starts.Op = coStartsWith;
        SetCondValueText(starts.Value1, QStringLiteral("G"));
    };
    int f7 = 0, keys = 0;
    com->OnKeyDown = [&](TTfCom&, quint16& key, int shift) {
        ++keys;
        // The handler gets the key code by reference, and setting it to 0 marks the key as used.
        // F7 arrives as 0x76, which the key click near the end confirms.
        if (key == 0x76 && shift == 0) {
            ++f7;
            key = 0;
        }
    };
    QString chosenOrder;
    // Replaces the order dialog with a choice by title. A title that matches nothing leaves the
    // current order alone. The former chooser is kept so it can be put back at the end.
    const TOrderChooser previousChooser = SetOrderChooser([&](TOrders& orders, QWidget*) {
        for (const auto& order : orders)
            if (order->OrderTitle == chosenOrder) orders.CurrentOrder = order.get();
    });
    QList<int> helped;
    SetHelpViewer([&](const QString&, int context) { helped << context; });
    TXTable table;
    Lookup(table, [&](TLookupForm& f) {
        // The stored search condition, from the start and on.
        EXPECT_TRUE(Btn(f, "FindBtn").isEnabled());
        EXPECT_TRUE(Btn(f, "FindNextBtn").isEnabled());
        f.FindBtnClick();
        EXPECT_EQ(Naim(table), QStringLiteral("Gamma"));
        prompts.Answer(mrOk, QStringLiteral("Нет больше записей"));
        f.FindNextBtnClick();
        EXPECT_EQ(Naim(table), QStringLiteral("Gamma"));
        EXPECT_FALSE(Btn(f, "FindNextBtn").isEnabled());
        // The states of the menu items are worked out when the menu opens, so this has to run
        // before each check of them.
        f.PopupEvent();
        EXPECT_TRUE(f.Item("FindItem")->isEnabled());
        EXPECT_FALSE(f.Item("FindNextItem")->isEnabled());

        // Fixing the selected column fixes those to its left; fixing it again releases it.
        f.Grid().SetSelectedIndex(0);
        f.PopupEvent();
        EXPECT_TRUE(f.Item("FixColumnItem")->isEnabled());
        EXPECT_FALSE(f.Item("FixColumnItem")->isChecked());
        f.Item("FixColumnItem")->trigger();
        EXPECT_EQ(f.Grid().FixedColumns(), 1);
        f.PopupEvent();
        EXPECT_TRUE(f.Item("FixColumnItem")->isChecked());
        f.Item("FixColumnItem")->trigger();
        EXPECT_EQ(f.Grid().FixedColumns(), 0);
        f.Grid().SetSelectedIndex(1);
        f.PopupEvent();
        EXPECT_FALSE(f.Item("FixColumnItem")->isEnabled());  // the last column

        // Another order: the sort panel follows, the prefix goes where the order allows.
        chosenOrder = QStringLiteral("По номеру");
        f.Item("SortItem")->trigger();
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("SortPanel"))->text(), QStringLiteral(" По номеру"));
        EXPECT_EQ(f.PrefixField(), nullptr);
        EXPECT_FALSE(Prefix(f).isEnabled());
        // Selects the ID column first, so the later check shows that returning to the name order
        // moves the selection to NAIM by itself.
        f.Grid().SetSelectedIndex(0);
        chosenOrder = QStringLiteral("По наименованию");
        QTest::keyClick(&f.Grid(), Qt::Key_O, Qt::ControlModifier);
        ASSERT_NE(f.PrefixField(), nullptr);
        EXPECT_EQ(f.Grid().SelectedIndex(), 1);

        // A row added behind the look-up's back shows after Ctrl+R (the set condition filters
        // the rows from the start).
        TXTable other;
        other.SetTblAlias(QStringLiteral("REFS"));
        other.Open();
        other.Append();
        other.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
        other.FieldByName(QStringLiteral("NAIM")).SetAsString(QStringLiteral("Gold"));
        other.Post();
        // The table still shows Gamma alone. Gold also meets the condition but appears only after
        // the refresh, which makes two rows.
        EXPECT_EQ(table.RecordCount(), 1);
        QTest::keyClick(&f.Grid(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(table.RecordCount(), 2);

        Btn(f, "HelpBtn").click();
        QTest::keyClick(&f.Grid(), Qt::Key_F1);  // the key opens the same page
        QTest::keyClick(&f.Grid(), Qt::Key_F7);
        EXPECT_EQ(f7, 1);
        // A key the grid leaves reaches the handler once.
        keys = 0;
        // F8 has no use in the grid, so it shows the plain path to the handler. The counter is
        // cleared just before because earlier keys raised it too.
        QTest::keyClick(&f.Grid(), Qt::Key_F8);
        EXPECT_EQ(keys, 1);
    });
    EXPECT_EQ(helped, (QList<int>{201, 201}));
    // The viewer and the chooser are global and refer to locals of this test, so both are replaced
    // before it ends.
    SetHelpViewer({});
    SetOrderChooser(previousChooser);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(LookupWindow, TheComponentMayKeepTheWindowOpenAndHearsItClose)
{
    bool allow = false;
    int asked = 0, closed = 0;
    // The component is asked on every attempt to close. The first OK is refused and the window
    // stays open; the second is allowed, so there are two questions but one close.
    com->OnFormCloseQuery = [&](TTfCom&, bool& canClose) {
        ++asked;
        canClose = allow;
    };
    com->OnFormClose = [&](TTfCom& c) {
        ++closed;
        // By the time the component hears of the close it must already be unlinked from the
        // window, so a handler cannot reach the form through it.
        EXPECT_EQ(c.Form, nullptr);
        EXPECT_FALSE(c.InLookup);
    };
    TXTable table;
    bool stayed = false;
    EXPECT_TRUE(Lookup(table, [&](TLookupForm& f) {
        // The component holds the window through its link base class. The cast gives the address
        // of that part of the form, which need not equal the address of the form itself.
        EXPECT_EQ(com->Form, static_cast<TTfWindowLink*>(&f));
        EXPECT_TRUE(com->InLookup);
        f.OkBtnClick();
        stayed = f.isVisible();
        allow = true;
        f.OkBtnClick();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closed, 1);
    // After the look-up the component must no longer refer to the description or to the caller's
    // table, since the latter may go away at any time.
    EXPECT_EQ(com->Info, nullptr);
    EXPECT_EQ(com->Table, nullptr);
}

TEST_P(LookupWindow, ATreeDescriptionOpensTheTreeLookupHoldingItsGroupTable)
{
    Save([](TTfInfo& i) {
        // Together with the group table below, this makes the manager open the tree window. REFS
        // serves as its own group table here, so no second table is needed.
        i.TreeMode = 2;
        i.GroupTable = QStringLiteral("REFS");
        i.GroupTableCodeField = QStringLiteral("GRP");
    });
    TXTable table;
    EXPECT_TRUE(Lookup(table, [&](TLookupForm& f) {
        EXPECT_NE(qobject_cast<TFTreeLookup*>(&f), nullptr);
        ASSERT_NE(f.GroupTable, nullptr);
        EXPECT_TRUE(f.GroupTable->Active());
        EXPECT_EQ(f.GroupTable->TblAlias(), QStringLiteral("REFS"));
        Key(f, Qt::Key_Down);
        // The keypad Enter has to choose as well; the first test uses the main Return key.
        Key(f, Qt::Key_Enter);
    }));
    EXPECT_EQ(Naim(table), QStringLiteral("ABC"));
}

// A look-up on a local copy attached by the component: the window offers "Обновить"
// (Ctrl+R) for it, which reloads the copy from the server on the same record.
TEST_P(LookupWindow, ALocalCopyOffersItsRefreshAndReloadsOnTheSameRecord)
{
    TTempCargo* attached = nullptr;
    init = [&](TTfCom& c) {
        // The copy stays with the component after the window closes, so it is still attached at
        // the end of the test, where FreeTempCargo releases it and clears the pointer.
        attached = new TTempCargo;
        c.TempCargo = attached;
        attached->Attach(c);
    };
    TXTable table;
    Lookup(table, [&](TLookupForm& f) {
        TXTable& t = f.ChoiceTable();
        EXPECT_TRUE(t.FUseTempCargo);
        EXPECT_EQ(t.RecordCount(), 6);  // loaded when the window was made
        QAction* refresh = f.Item("mnRefresh");
        ASSERT_NE(refresh, nullptr);
        EXPECT_TRUE(refresh->isVisible());
        EXPECT_TRUE(refresh->isEnabled());
        EXPECT_EQ(refresh->text(), QStringLiteral("Обновить"));
        EXPECT_EQ(refresh->shortcut(), QKeySequence("Ctrl+R"));
        ASSERT_TRUE(t.Locate("ID", 5));
        // Changes the server row directly, past the local copy, so the new name can reach the
        // window only through the reload.
        db->Execute("UPDATE REFS SET NAIM = 'Delta' WHERE ID = 5");
        Key(f, Qt::Key_R, Qt::ControlModifier);
        // Gamma has become Delta, yet the reload must come back to ID 5: the record is found again
        // by its identity and not by its name.
        EXPECT_EQ(t.FieldByName("ID").AsInteger(), 5);
        EXPECT_EQ(t.FieldByName("NAIM").AsString(), QStringLiteral("Delta"));
        f.grab().save(QStringLiteral("/tmp/temp_cargo_lookup.png"));
    });
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(com->TempCargo, attached);
    FreeTempCargo(*com);
    EXPECT_EQ(com->TempCargo, nullptr);
}
