// Look-ups through the table-form manager over tables on each server, with a recording
// look-up window: the restriction of the parameters, the caption, every failing step shown
// once, a refusing "показ табличной формы", and the saved position in its three forms.

#include "config/store_environment.h"
#include "platform/db/field.h"
#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "tableforms/save_position.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"
#include "tf_proc_fixture.h"

#include <QCoreApplication>
#include <QEvent>

#include <list>

#include <gtest/gtest.h>

namespace {

// What a look-up window was asked; kept by the test, since the manager frees the window when
// the look-up ends.
struct TLookupSeen {
    QString caption;
    TTfCom* com = nullptr;
    // -1 until Init has run, which keeps "not initialised" apart from a restriction with no
    // values.
    int keyVals = -1;
    QString lastKey;
    // idAtShow is the record the window opened on, taken before the test's choice moves the table.
    int closedUnshown = 0, shown = 0, idAtShow = -1;
};

// A look-up window that records what the manager asks and lets the test choose.
class RecordingLookup final : public TTfLookupWindow {
public:
    explicit RecordingLookup(TLookupSeen& s) : seen(s) {}
    QObject* Form() override { return &form; }
    QString Caption() const override { return seen.caption; }
    void SetCaption(const QString& c) override { seen.caption = c; }
    // A caption set earlier wins over the description's title. KeyVal[3] is the last of the four
    // key slots, so it shows whether a fourth value got through.
    void Init(TXTable& t, TTfInfo& i, TTfCom* c) override
    {
        table = &t;
        seen.caption = seen.caption.isEmpty() ? i.Title : seen.caption;
        seen.keyVals = i.Restrict.NumKeyVals;
        seen.lastKey = i.Restrict.KeyVal[3];
        seen.com = c;
    }
    void CloseUnshown() override { ++seen.closedUnshown; }
    // Needs Init first, since it reads the table through the pointer stored there. The order
    // inside matters: show event, then the record's ID, then the choice, then the answer.
    bool ShowModal() override
    {
        ++seen.shown;
        // The form is a plain QObject that no one really shows, so the event is sent by hand.
        // Whatever watches the form for its first show, such as a saved position, acts during this
        // call, and the ID read next is the restored one.
        QEvent show(QEvent::Show);
        QCoreApplication::sendEvent(&form, &show);
        seen.idAtShow = table->FieldByName(QStringLiteral("ID")).AsInteger();
        if (choose) choose(*table);
        return answer;
    }

    // Refers to a record owned by the fixture, which is still there after the window is destroyed.
    TLookupSeen& seen;
    QObject form;
    TXTable* table = nullptr;
    bool answer = true;
    std::function<void(TXTable&)> choose;
};

}  // namespace

// Fixture for look-ups on real tables: it writes a one-form store and puts its own window maker
// into the manager. The maker copies `answer` and `choose` into each new window, so a test sets
// them before it calls Lookup. `procedure` and `tree` go into the stored description instead, so
// changing them needs another WriteDescription.
class TfLookupDb : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        MakeCards();
        SetCurrentUserKindProvider([] { return ukAdministrator; });
        WriteDescription();
        // The call returns the maker that was set before; TearDown puts it back.
        previous_ = SetTfLookupWindowMaker([this](QObject*, const TTfInfo& info, std::unique_ptr<TXTable> group) {
            // seen_ is a std::list because windows and the `window` pointer refer to its elements;
            // a vector could move them when it grows.
            auto w = std::make_unique<RecordingLookup>(seen_.emplace_back());
            w->answer = answer;
            w->choose = choose;
            // The window goes with the look-up: what it was given is noted here.
            madeTreeMode = info.TreeMode;
            // The group table belongs to this function and is destroyed when it returns, so its
            // alias and open state are copied now. Without a group table the alias is reset to
            // empty, which clears the one from an earlier look-up.
            groupAlias = group ? group->TblAlias() : QString();
            groupOpen = group && group->Active();
            window = &w->seen;
            return w;
        });
    }
    // The reference book CARDS_TF over CARDS, with `procedure` as its show procedure.
    void WriteDescription()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        TTfInfo info;
        info.TfAlias = QStringLiteral("CARDS_TF");
        info.Title = QStringLiteral("Карточки основных средств");
        info.TblAlias = QStringLiteral("CARDS");
        info.CanLookup = true;
        info.EventProcs[0] = procedure;
        // The hook changes the description after the common members are set and before it is
        // saved.
        if (tree) tree(info);
        info.Save(store, -1, false);
        store.Close();
        man().StoreName = QStringLiteral("TFMAN.DAT");
        // Makes the manager read the list again; otherwise it would go on with entries loaded
        // before the store was rewritten.
        man().ListLoaded = false;
    }
    void TearDown() override
    {
        SetTfLookupWindowMaker(std::move(previous_));
        // The manager outlives the test, so its list is emptied and marked as not loaded. The next
        // test then starts from its own store.
        man().GetList().Clear();
        man().ListLoaded = false;
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    static TTfMan& man() { return *GetTfMan(); }
    int Id(TXTable& table) { return table.FieldByName(QStringLiteral("ID")).AsInteger(); }

    QString procedure;
    std::function<void(TTfInfo&)> tree;
    int madeTreeMode = -1;
    QString groupAlias;
    bool groupOpen = false;
    bool answer = true;
    std::function<void(TXTable&)> choose;
    TLookupSeen* window = nullptr;  // the last window made
    ScriptedPrompts prompts;
    RecordingProcedures procs;

private:
    TTfLookupWindowMaker previous_;
    std::list<TLookupSeen> seen_;
};

// Each TEST_P below runs twice, once on SQLite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, TfLookupDb, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfLookupDb, OkLeavesTheCallersTableOnTheChosenRecord)
{
    // Stands for the user picking a record: the window moves the table it was given, and the
    // caller's table must then be on ID 2.
    choose = [](TXTable& t) { ASSERT_TRUE(t.Locate(QStringLiteral("ID"), Variant(2))); };
    TXTable table;
    EXPECT_TRUE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("cards_tf")));
    EXPECT_EQ(table.TblAlias(), QStringLiteral("CARDS"));
    EXPECT_EQ(Id(table), 2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->caption, QStringLiteral("Карточки основных средств"));
    // The description names no show procedure here, so none may run.
    EXPECT_TRUE(procs.runs.isEmpty());

    answer = false;
    TXTable cancelled;
    EXPECT_FALSE(man().Lookup(nullptr, cancelled, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    // Cancelling is reported by the result alone; the caller's table has still been set to the
    // form's table.
    EXPECT_EQ(cancelled.TblAlias(), QStringLiteral("CARDS"));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfLookupDb, TheParametersGiveAtMostFourKeyValuesAndTheirCaption)
{
    answer = false;
    // The count is held within 0 to 4: 6 gives 4 and -3 gives 0. All four values are filled in
    // each row, so the empty last key at count 2 shows that values past the count are not taken
    // over.
    const struct {
        int count;
        int keyVals;
        const char* lastKey;
    } cases[] = {{6, 4, "d"}, {4, 4, "d"}, {2, 2, ""}, {0, 0, ""}, {-3, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        TRestrictParam p;
        p.Values[0] = "a";
        p.Values[1] = "b";
        p.Values[2] = "c";
        p.Values[3] = "d";
        p.Count = c.count;
        TXTable table;
        man().Lookup(nullptr, table, nullptr, &p, QStringLiteral("CARDS_TF"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->keyVals, c.keyVals);
        EXPECT_EQ(window->lastKey, QString::fromUtf8(c.lastKey));
    }
    // A caption the title holds already leaves the title; another one replaces it.
    for (const auto& [given, shown] : {std::pair{"основных", "Карточки основных средств"},
                                       std::pair{"Выбор карточки", "Выбор карточки"}}) {
        TRestrictParam p;
        p.Caption = QString::fromUtf8(given);
        TXTable table;
        man().Lookup(nullptr, table, nullptr, &p, QStringLiteral("CARDS_TF"));
        EXPECT_EQ(window->caption, QString::fromUtf8(shown));
    }
}

TEST_P(TfLookupDb, EachFailureIsShownOnceByItsStep)
{
    TXTable table;
    prompts.Answer(mrOk, QStringLiteral("Нет описания табличной формы"));
    EXPECT_FALSE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("NOSUCH")));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Менеджер табличных форм"));
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("Табл. форма:  NOSUCH\nНет описания табличной формы\nс псевдонимом 'NOSUCH'"));
    // The look-up ended before a window was made.
    EXPECT_EQ(window, nullptr);

    // The component's OnInit: an error is shown, a silent abort and the cancel flag are not.
    TTfCom com;
    // The component is not passed to Lookup. Its OnInit runs all the same, because it carries the
    // alias being looked up.
    com.TfAlias = QStringLiteral("CARDS_TF");
    com.OnInit = [](TTfCom&) { throw Exception(QStringLiteral("Справочник закрыт")); };
    prompts.Answer(mrOk, QStringLiteral("Справочник закрыт"));
    EXPECT_FALSE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    // The table already has its alias when OnInit fails, so the component's step comes after the
    // table's.
    EXPECT_EQ(table.TblAlias(), QStringLiteral("CARDS"));
    // After a failure the component is let go: no description attached and no look-up marked as
    // running. The calls below use it again.
    EXPECT_EQ(com.Info, nullptr);
    EXPECT_FALSE(com.InLookup);
    com.OnInit = [](TTfCom&) { throw EAbort(); };
    EXPECT_FALSE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    com.OnInit = [](TTfCom& c) { c.Cancel = true; };
    EXPECT_FALSE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    // The look-up clears the flag itself, so one cancel does not block the next call.
    EXPECT_FALSE(com.Cancel);
    EXPECT_EQ(window, nullptr);
    // Two boxes so far, for the unknown form and for the thrown text; the abort and the cancel
    // added none.
    EXPECT_EQ(prompts.shown().size(), 2u);

    // A component that refuses look-ups is passed over.
    com.NoLookupMode = true;
    int inits = 0;
    com.OnInit = [&](TTfCom&) { ++inits; };
    // The look-up succeeds without the component: OnInit is not called and the window gets a null
    // component.
    EXPECT_TRUE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    EXPECT_EQ(inits, 0);
    EXPECT_EQ(window->com, nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfLookupDb, ARefusingShowProcedureDestroysTheWindowUnshown)
{
    procedure = QStringLiteral("CHECK_LOOKUP");
    // SetUp stored the description with an empty procedure, so it has to be written again.
    WriteDescription();
    // An answer of "1" refuses the look-up; "0" further down lets it go on.
    procs.answer = QStringLiteral("1");
    TXTable table;
    TLookupSeen* made = nullptr;
    // `choose` is called from ShowModal, so `made` stays null exactly when the window was not
    // shown.
    choose = [&](TXTable&) { made = window; };
    EXPECT_FALSE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    EXPECT_EQ(procs.runs, QStringList{"alias:CHECK_LOOKUP"});
    // The procedure works on the caller's own table, not on a copy.
    EXPECT_EQ(procs.lastDataSet, &table);
    EXPECT_EQ(made, nullptr);

    procs.answer = QStringLiteral("0");
    TTfCom com;
    com.TfAlias = QStringLiteral("CARDS_TF");
    // With the procedure now agreeing, the look-up gets as far as this handler, whose error is
    // shown like one from OnInit.
    com.OnFormCreate = [](TTfCom&) { throw Exception(QStringLiteral("Форма не создана")); };
    prompts.Answer(mrOk, QStringLiteral("Форма не создана"));
    EXPECT_FALSE(man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfLookupDb, TheLookupOpensOnTheCallersRecordWhileItStillExists)
{
    TXTable position;
    position.SetTblAlias(QStringLiteral("CARDS"));
    position.Open();
    ASSERT_TRUE(position.Locate(QStringLiteral("ID"), Variant(3)));
    TXTable table;
    EXPECT_TRUE(man().Lookup(nullptr, table, &position, nullptr, QStringLiteral("CARDS_TF")));
    // The move to record 3 happens during the show event, so the window already finds the table
    // there.
    EXPECT_EQ(window->idAtShow, 3);
    // Moving to the record disables the table's controls for a while; they must be enabled again
    // for the caller.
    EXPECT_FALSE(table.ControlsDisabled());

    // A key the reference book no longer holds leaves the look-up where it stood.
    position.Delete();
    // Record 3 is gone, so `position` moves to 2. The second table then deletes 2 behind its back,
    // and `position` passes on a key that no longer exists. The look-up stays on ID 1, the record
    // it opened on.
    ASSERT_TRUE(position.Locate(QStringLiteral("ID"), Variant(2)));
    TXTable other;
    other.SetTblAlias(QStringLiteral("CARDS"));
    other.Open();
    ASSERT_TRUE(other.Locate(QStringLiteral("ID"), Variant(2)));
    other.Delete();
    TXTable again;
    EXPECT_TRUE(man().Lookup(nullptr, again, &position, nullptr, QStringLiteral("CARDS_TF")));
    EXPECT_EQ(window->idAtShow, 1);
}

TEST_P(TfLookupDb, TreeDescriptionsGoToTheSameMakerWithTheirGroupTable)
{
    answer = false;
    TTblInfo groups;
    Describe(groups, QStringLiteral("GROUPS"));
    AddField(groups, "KOD", 1, 10);
    AddField(groups, "PARENT", 1, 10);
    // One group without a parent is enough, as the test asks only which table is handed over and
    // whether it is open.
    MakeTable(groups, {{QStringLiteral("A"), QString()}});

    // Groups in a table of their own: the window takes the open group table.
    tree = [](TTfInfo& i) {
        i.TreeMode = 2;
        i.GroupTable = QStringLiteral("GROUPS");
        i.GroupTableCodeField = QStringLiteral("KOD");
    };
    WriteDescription();
    TXTable table;
    man().Lookup(nullptr, table, nullptr, nullptr, QStringLiteral("CARDS_TF"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(madeTreeMode, 2);
    EXPECT_EQ(groupAlias, QStringLiteral("GROUPS"));
    EXPECT_TRUE(groupOpen);

    // A restriction on the group field opens the plain window without the tree.
    tree = [](TTfInfo& i) {
        i.TreeMode = 1;
        i.GroupField = QStringLiteral("ID");
        i.Restrict.NumKeyFields = 1;
        i.Restrict.KeyField[0] = QStringLiteral("ID");
    };
    WriteDescription();
    // Cleared so that the check below proves a new window and does not see the one from the first
    // look-up.
    window = nullptr;
    TRestrictParam p;
    p.Values[0] = QStringLiteral("2");
    // One key value on the field ID, which is also the group field: the look-up is held to one
    // group, and the window is made with tree mode 0.
    p.Count = 1;
    TXTable restricted;
    man().Lookup(nullptr, restricted, nullptr, &p, QStringLiteral("CARDS_TF"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(madeTreeMode, 0);
    EXPECT_TRUE(groupAlias.isEmpty());

    // A group table the description does not name: 12012 in the table's error box, no window.
    tree = [](TTfInfo& i) { i.TreeMode = 2; };
    // Tree mode 2 is stored without a group table, so opening the groups fails before a window is
    // made.
    WriteDescription();
    window = nullptr;
    prompts.Answer(mrOk, QStringLiteral("Ошибка в описании табличной формы 'CARDS_TF'"));
    TXTable broken;
    EXPECT_FALSE(man().Lookup(nullptr, broken, nullptr, nullptr, QStringLiteral("CARDS_TF")));
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Follows one data set of IDs 1 to 3 through the forms of TSavePosition. With std::nullopt it
// keeps a bookmark, with the argument left out it only holds the controls disabled, and with a
// null form it does nothing.
TEST(SavePosition, RestoresOnceAtTheFirstShowOrAtItsEnd)
{
    MemoryDataSet ds({{1}, {2}, {3}});
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    ds.Open();
    QObject form;
    int shows = 0;
    class Counter final : public QObject {
    public:
        explicit Counter(int& n) : n_(n) {}
        // Counts the show events that reach the window, which proves that the saved position lets
        // them through.
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::Show) ++n_;
            return QObject::event(e);
        }
        int& n_;
    } window(shows);
    auto id = [&] { return ds.FieldByName(QStringLiteral("ID")).AsInteger(); };
    auto show = [&](QObject& w) {
        QEvent e(QEvent::Show);
        QCoreApplication::sendEvent(&w, &e);
    };
    {
        SCOPED_TRACE("bookmark, restored at the first show");
        ds.First();
        ds.Next();
        // Taken on ID 2. The table then goes to 3, and the show event brings it back to 2 and
        // enables the controls.
        TSavePosition keep(&ds, &window, std::nullopt);
        EXPECT_TRUE(ds.ControlsDisabled());
        ds.Last();
        show(window);
        EXPECT_EQ(shows, 1);
        EXPECT_EQ(id(), 2);
        EXPECT_FALSE(ds.ControlsDisabled());
        EXPECT_FALSE(keep.Armed());
        // The position has been used up: the table goes to 1, and neither the second show nor the
        // destructor at the end of the block may move it.
        ds.First();
        show(window);
        EXPECT_EQ(shows, 2);
    }
    EXPECT_EQ(id(), 1);  // never twice
    {
        SCOPED_TRACE("never shown: the destructor restores");
        ds.Last();
        // Taken on ID 3. The form gets no show event, so the end of the block moves the table from
        // 1 back to 3.
        TSavePosition keep(&ds, &form, std::nullopt);
        ds.First();
    }
    EXPECT_EQ(id(), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
    {
        SCOPED_TRACE("controls only");
        TSavePosition keep(&ds, &form);
        EXPECT_TRUE(ds.ControlsDisabled());
        // No position is kept in this form, so this move to ID 1 outlasts the block.
        ds.First();
    }
    EXPECT_EQ(id(), 1);
    EXPECT_FALSE(ds.ControlsDisabled());
    {
        SCOPED_TRACE("no form: unarmed");
        TSavePosition keep(&ds, nullptr);
        EXPECT_FALSE(keep.Armed());
        EXPECT_FALSE(ds.ControlsDisabled());
    }
}

TEST_P(TfLookupDb, SavePositionByKeyNeedsAUniqueIndex)
{
    TXTable keyTable;
    keyTable.SetTblAlias(QStringLiteral("CARDS"));
    keyTable.Open();
    ASSERT_TRUE(keyTable.Locate(QStringLiteral("ID"), Variant(3)));
    TXTable t;
    t.SetTblAlias(QStringLiteral("CARDS"));
    t.Open();
    QObject form;
    {
        // The key comes from another table: `t` is moved to ID 3, where keyTable stands, and not
        // back to its own record.
        TSavePosition keep(&t, &form, keyTable);
        EXPECT_EQ(keep.KeyFieldNames(), QStringLiteral("ID"));
    }
    EXPECT_EQ(Id(t), 3);

    TTblInfo info;
    DescribeCards(info);
    // Without the unique mark the index cannot identify a record, so no key fields are taken from
    // it.
    info.Indexes.GetItem(0)->Unique = false;
    TXTable noKey;
    noKey.SetTblInfo(info);
    noKey.Open();
    ASSERT_TRUE(noKey.Locate(QStringLiteral("ID"), Variant(2)));
    t.First();
    {
        TSavePosition keep(&t, &form, noKey);
        EXPECT_TRUE(keep.KeyFieldNames().isEmpty());
        EXPECT_TRUE(t.ControlsDisabled());
    }
    // noKey stands on ID 2, yet `t` stays on 1: without a key there is no move, but the controls
    // are still disabled and enabled again.
    EXPECT_EQ(Id(t), 1);
    EXPECT_FALSE(t.ControlsDisabled());
}

TEST(SubstituteAt, EveryAtSignTakesTheText)
{
    // Both signs are replaced, not just the first; a text without a sign and an empty text come
    // back as they were.
    EXPECT_EQ(TTfMan::SubstituteAt(QStringLiteral("Счёт @ за @"), QStringLiteral("01")), QStringLiteral("Счёт 01 за 01"));
    EXPECT_EQ(TTfMan::SubstituteAt(QStringLiteral("Без знака"), QStringLiteral("01")), QStringLiteral("Без знака"));
    EXPECT_EQ(TTfMan::SubstituteAt(QString(), QStringLiteral("01")), QString());
}
