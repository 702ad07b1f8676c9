// What the table-form designer decides without its window: display texts, the checks before a
// save with their pages and controls, the tree checks of both modes, the key restriction
// stored from its rows, and a save through the manager that fails at any change of the store.

#include "config/config_base_db.h"
#include "config/config_base_file.h"
#include "config/config_db_fixture.h"
#include "config/failing_db_store.h"
#include "support/quiet_prompts.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_edit_messages.h"
#include "tables/tbl_man.h"
#include "tf_man_fixture.h"

namespace {

// The alias is set equal to the name, so a test can give one text wherever either of them is
// looked up. Every field gets length 10 whatever its kind, and the pointer returned is the entry
// just added to info.Fields.
TTblField* AddField(TTblInfo& info, const char* name, int kind)
{
    TTblField* f = info.Fields.Add();
    f->FieldName = QLatin1String(name);
    f->Alias = QLatin1String(name);
    f->Kind = quint8(kind);
    f->Length = 10;
    return f;
}

// Two table descriptions stand behind these tests and reach the checks by different ways: GROUPS
// is written to the table store and found there by its alias, while ITEMS lives only in the member
// table and is passed as an argument. NAME is a field of ITEMS alone and G_NAME of GROUPS alone,
// which lets a case show which of the two tables was searched.
class TfEditChecksTest : public TfManTest {
protected:
    void SetUp() override
    {
        TfManTest::SetUp();
        TConfigBase tables;
        // A failure here leaves SetUp at once, and GoogleTest then skips the test's body instead
        // of running it without GROUPS.
        ASSERT_TRUE(tables.Create(QStringLiteral("TBLMAN.DAT")));
        tables.SetSign(2, QStringLiteral("TB"));
        TTblInfo groups;
        groups.Alias = QStringLiteral("GROUPS");
        for (const char* f : {"G_COD", "G_NAME", "G_PARENT"}) AddField(groups, f, 1);
        AddField(groups, "G_KIND", 0);
        groups.SaveToConfig(tables, -1, false);
        // The store is closed before the table manager gets its name below, so the manager reads a
        // finished file.
        tables.Close();
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        table.Alias = QStringLiteral("ITEMS");
        for (const char* f : {"COD", "GRP", "NAME", "PATH"}) AddField(table, f, 1);
        AddField(table, "IS_GRP", 3);
        // The kinds carry meaning for the checks: the calendar check accepts DATE_D with kind 2
        // and refuses SUMMA with kind 0, so a changed kind changes what the cases prove.
        AddField(table, "DATE_D", 2);
        AddField(table, "SUMMA", 0);
    }
    TTblInfo table;
};

// An empty TTfEditResult means that the check passed, so EXPECT_FALSE on a result reads as "no
// fault". This helper gives a failing expectation something to print in both states without
// reading an absent fault.
QString Message(const TTfEditResult& r) { return r ? r->Message : QStringLiteral("<passes>"); }

TEST(TfDisplayTexts, TheAliasIsTheTextBeforeTheSuffix)
{
    // An alias is given only when the whole " - [" separator follows it. A text without a suffix
    // gives an empty alias and not itself, and "AB[x]" has a bracket but no separator, so it gives
    // an empty one too.
    const std::pair<const char*, const char*> cases[] = {
        {"OC_KART - [Карточки]", "OC_KART"},
        {"A - [Один]", "A"},
        {"OC_KART", ""},
        {"[Заголовок]", ""},
        {"", ""},
        {"AB[x]", ""},
    };
    for (const auto& [text, alias] : cases)
        EXPECT_EQ(AliasOfDisplayText(QString::fromUtf8(text)), QString::fromUtf8(alias)) << text;
    // The two functions must stay inverse to each other: what DisplayTextOf builds from an alias
    // and a title, AliasOfDisplayText takes apart again.
    EXPECT_EQ(AliasOfDisplayText(DisplayTextOf(QStringLiteral("OC_NOM"), QStringLiteral("Номенклатура"))),
              QStringLiteral("OC_NOM"));
    EXPECT_EQ(DisplayTextOf(QStringLiteral("T"), QStringLiteral("Т")), QStringLiteral("T - [Т]"));
}

TEST(TfDisplayTexts, TheTypedAddOfTheCollectionsGivesTheItemOfItsClass)
{
    // Each pointer is declared with the item's own class, so the test stops compiling if Add() of
    // a collection falls back to a base class. The comparisons then show that Add() returned the
    // stored entry itself and not a copy.
    TTfInfo info;
    TTfToolItem* tool = info.ToolBar.Add();
    TTotal* total = info.Totals.Add();
    TOrder* order = info.Orders.Add();
    EXPECT_EQ(info.ToolBar.GetItem(0), tool);
    EXPECT_EQ(info.Totals.GetItem(0), total);
    EXPECT_EQ(info.Orders.GetItem(0), order);
}

TEST_F(TfEditChecksTest, TheSaveChecksNameTheirMessagePageAndControl)
{
    using namespace TfEditMsg;
    // Blanks alone count as no alias, while blanks around a real one do no harm, as " A " shows
    // below.
    TTfEditResult r = CheckTfAliasGiven(QStringLiteral("   "));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Message, QStringLiteral("Не задан псевдоним табличной формы!"));
    EXPECT_EQ(r->Page, pgGeneral);
    EXPECT_EQ(r->Control, QStringLiteral("TfAliasEdit"));
    EXPECT_FALSE(CheckTfAliasGiven(QStringLiteral(" A ")));

    // The field is optional, so an empty or blank text passes. A given one must exist and be of
    // the date kind; "date_d" fails because this lookup minds the case, unlike the comparison of
    // form aliases in the next test.
    const std::pair<const char*, bool> calendar[] = {
        {"", true}, {"  ", true}, {"DATE_D", true}, {"SUMMA", false}, {"NO_FIELD", false}, {"date_d", false},
    };
    for (const auto& [field, passes] : calendar) {
        r = CheckCalendarField(table, QString::fromUtf8(field));
        // The negation turns the optional fault into "passes", the sense of the table's second
        // column.
        EXPECT_EQ(!r, passes) << field;
        if (r) {
            EXPECT_EQ(r->Message, QStringLiteral("Неверно задано поле с датой события для календаря!"));
            EXPECT_EQ(r->Control, QStringLiteral("edCLDDateField"));
        }
    }
    r = CheckTable(QString());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Message, QStringLiteral("Не задана таблицы базы данных!"));
    // The check takes the display text as the control shows it, suffix included, and not a bare
    // alias.
    EXPECT_FALSE(CheckTable(QStringLiteral("ITEMS - [Предметы]")));
}

TEST_F(TfEditChecksTest, AnAliasAnotherEntryHoldsIsRefusedWithoutRegardToCase)
{
    Store(QStringLiteral("OC_KART"), QStringLiteral("Карточки"), QStringLiteral("ITEMS"), false);
    Store(QStringLiteral("OC_NOM"), QStringLiteral("Номенклатура"), QStringLiteral("ITEMS"), false);
    TTfItem* edited = man().FindItem(QStringLiteral("OC_KART"));
    ASSERT_TRUE(edited);
    // The typed text differs from the stored OC_NOM in case and has blanks around it. The message
    // below quotes it trimmed but in the case typed, 'oc_nom', so the comparison must not change
    // the text that is shown.
    TTfEditResult r = CheckTfAlias(man(), edited, QStringLiteral(" oc_nom "));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Message, QStringLiteral("Псевдоним 'oc_nom' уже используется.\nВведите другое имя!"));
    EXPECT_EQ(r->Box, TTfEditFault::Info);
    EXPECT_EQ(r->Page, TfEditMsg::pgGeneral);
    EXPECT_EQ(r->Control, QStringLiteral("TfAliasEdit"));
    // The edited entry is left out of the search. Without that a form could not be saved under its
    // own alias, here typed in another case.
    EXPECT_FALSE(CheckTfAlias(man(), edited, QStringLiteral("oc_kart")));
    EXPECT_FALSE(CheckTfAlias(man(), edited, QStringLiteral("OC_NEW")));
}

TEST_F(TfEditChecksTest, TreeModeOneFieldsAreTestedThenComparedWhenAGroupFlagIsGiven)
{
    struct Case {
        QStringList fields;  // code, group code, name, group flag, full path
        const char* message;
        const char* control;
    };
    const QString noField = QStringLiteral("Таблица:  ITEMS\nНет поля с псевдонимом '%1'");
    // A null message means that the page passes, and a leading @ stands for the noField text with
    // the alias that follows. Code, group code and name are required, group flag and full path may
    // be blank. In the third case " COD " is trimmed and found, so the fault falls on the empty
    // group code and not on the first field.
    const Case cases[] = {
        {{"COD", "GRP", "NAME", "IS_GRP", "PATH"}, nullptr, ""},
        {{"COD", "GRP", "NAME", "", ""}, nullptr, ""},
        {{" COD ", "", "NAME", "", ""}, "Псевдоним поля должен быть указан", "GroupCodeFieldAliasSelf"},
        {{"COD", "GRP", "BAD", "", ""}, "@BAD", "NameFieldAliasSelf"},
        {{"COD", "GRP", "NAME", "NOPE", ""}, "@NOPE", "GroupIdentFieldAlias"},
        {{"COD", "GRP", "NAME", "", "XX"}, "@XX", "FullPathFieldAlias"},
        // Equal aliases are refused only with a group flag, without a page or a control.
        {{"COD", "COD", "NAME", "", ""}, nullptr, ""},
        {{"COD", "COD", "NAME", "IS_GRP", ""}, "Полей с одинаковыми псевдонимами быть не должно", ""},
        // The duplicate test runs even after a field test failed.
        {{"COD", "GRP", "BAD", "IS_GRP", "IS_GRP"}, "Полей с одинаковыми псевдонимами быть не должно", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join(u',').toStdString());
        TTfTreeTexts t;
        t.TreeMode = 1;
        t.CodeFieldAliasSelf = c.fields[0];
        t.GroupCodeFieldAliasSelf = c.fields[1];
        t.NameFieldAliasSelf = c.fields[2];
        t.GroupIdentFieldAlias = c.fields[3];
        t.FullPathFieldAlias = c.fields[4];
        // The texts are passed as a variable and not as a constant, because the check trims them
        // in place.
        const TTfEditResult r = CheckTreePage(t, table, false);
        if (!c.message) {
            EXPECT_FALSE(r) << Message(r).toStdString();
            continue;
        }
        ASSERT_TRUE(r);
        // "@BAD" becomes the two-line message for ITEMS with 'BAD' in the place of %1; other
        // messages are compared as they are written in the table.
        const QString expected = c.message[0] == '@' ? noField.arg(QString::fromUtf8(c.message + 1)) : QString::fromUtf8(c.message);
        EXPECT_EQ(r->Message, expected);
        EXPECT_EQ(r->Control, QString::fromUtf8(c.control));
        // A fault without a control also has no page to turn to, which is told by -1.
        EXPECT_EQ(r->Page, *c.control ? TfEditMsg::pgTree : -1);
    }
    // Only the code is filled in, so the check cannot pass; its result is dropped, since what
    // counts is that the text was trimmed all the same.
    TTfTreeTexts trimmed;
    trimmed.TreeMode = 1;
    trimmed.CodeFieldAliasSelf = QStringLiteral("  COD ");
    CheckTreePage(trimmed, table, false);
    EXPECT_EQ(trimmed.CodeFieldAliasSelf, QStringLiteral("COD"));
    // Read-only mode and no tree test nothing.
    TTfTreeTexts empty;
    // With mode 1 and blank fields the check would stop at the missing aliases, so passing here is
    // owed to the third argument alone. The same texts then pass without it once the mode is 0.
    empty.TreeMode = 1;
    EXPECT_FALSE(CheckTreePage(empty, table, true));
    empty.TreeMode = 0;
    EXPECT_FALSE(CheckTreePage(empty, table, false));
}

TEST_F(TfEditChecksTest, TreeModeTwoTestsTheKeyListTheGroupTableAndItsFields)
{
    struct Case {
        const char* keys;
        const char* groupTable;
        QStringList groupFields;  // name, code, reference, kind
        const char* message;
        const char* control;
    };
    // The key list is split at ";", and in each part only the text before "=" is a field of ITEMS:
    // "GRP;ZZ=1" complains about 'ZZ'. An empty part spoils the list, and "GRP;grp" counts as a
    // repeated field in spite of the case. The four group fields are looked up in GROUPS, so
    // 'NAME' is unknown there though ITEMS has it. Equal group fields are reported at
    // GroupRefAlias whichever pair is equal, as the last case shows with name and kind.
    const Case cases[] = {
        {"GRP", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", "G_KIND"}, nullptr, ""},
        {"GRP=G_COD;COD", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", ""}, nullptr, ""},
        {"", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", ""}, "Псевдоним поля должен быть указан", "GroupCodeFieldAliasSpec"},
        {"GRP;;COD", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", ""}, "Неверный список ключевых полей", "GroupCodeFieldAliasSpec"},
        {"GRP;grp", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", ""}, "Полей с одинаковыми псевдонимами не должно быть",
         "GroupCodeFieldAliasSpec"},
        {"GRP;ZZ=1", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", ""}, "Таблица:  ITEMS\nНет поля с псевдонимом 'ZZ'",
         "GroupCodeFieldAliasSpec"},
        {"GRP", "NO_TABLE", {"G_NAME", "G_COD", "G_PARENT", ""}, "Неверно задана таблица!", "GroupTableAlias"},
        {"GRP", "GROUPS", {"G_NAME", "NAME", "G_PARENT", ""}, "Таблица:  GROUPS\nНет поля с псевдонимом 'NAME'",
         "CodeFieldAliasSpec"},
        {"GRP", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", "KIND"}, "Таблица:  GROUPS\nНет поля с псевдонимом 'KIND'",
         "edKindAlias"},
        {"GRP", "GROUPS", {"G_NAME", "G_COD", "G_COD", ""}, "Полей с одинаковыми псевдонимами не должно быть",
         "GroupRefAlias"},
        {"GRP", "GROUPS", {"G_NAME", "G_COD", "G_PARENT", "G_NAME"}, "Полей с одинаковыми псевдонимами не должно быть",
         "GroupRefAlias"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TTfTreeTexts t;
        t.TreeMode = 2;
        t.GroupCodeFieldAliasSpec = QString::fromUtf8(c.keys);
        t.GroupTableAlias = QString::fromUtf8(c.groupTable);
        // The order of groupFields is that of the case table, name before code, and a swap here
        // would still compile.
        t.NameFieldAliasSpec = c.groupFields[0];
        t.CodeFieldAliasSpec = c.groupFields[1];
        t.GroupRefAlias = c.groupFields[2];
        t.edKindAlias = c.groupFields[3];
        const TTfEditResult r = CheckTreePage(t, table, false);
        if (!c.message) {
            EXPECT_FALSE(r) << Message(r).toStdString();
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Message, QString::fromUtf8(c.message));
        EXPECT_EQ(r->Control, QString::fromUtf8(c.control));
        EXPECT_EQ(r->Page, TfEditMsg::pgTree);
    }
}

TEST_F(TfEditChecksTest, TheTreeTextsFollowTheMembersOfTheirMode)
{
    TTfInfo info;
    info.TreeMode = 2;
    // In mode 2 CodeField and GroupField name fields of the group table, while GroupTableCodeField
    // holds the key list of the main table. The expectations below pin this mapping, which the
    // member names do not make plain.
    info.CodeField = QStringLiteral("G_COD");
    info.GroupField = QStringLiteral("G_PARENT");
    info.GroupTableCodeField = QStringLiteral("GRP");
    info.GroupTable = QStringLiteral("GROUPS");
    info.GroupNameField = QStringLiteral("G_NAME");
    TTfTreeTexts t = TTfTreeTexts::Of(info);
    EXPECT_EQ(t.CodeFieldAliasSpec, QStringLiteral("G_COD"));
    EXPECT_EQ(t.GroupRefAlias, QStringLiteral("G_PARENT"));
    EXPECT_EQ(t.GroupCodeFieldAliasSpec, QStringLiteral("GRP"));
    // The texts taken from the description pass the check unchanged, so opening and saving an
    // untouched form raises no fault.
    EXPECT_FALSE(CheckTreePage(t, table, false));
    t.GroupRefAlias = QStringLiteral("G_KIND");
    // StoreInto must write to the very member that Of read: the changed GroupRefAlias comes back
    // in GroupField.
    t.StoreInto(info);
    EXPECT_EQ(info.GroupField, QStringLiteral("G_KIND"));
}

TEST(TfKeyRestriction, TheLeadingRowsAreStoredAndThePrefixCheckKeepsTheFirstOnly)
{
    struct Case {
        QStringList fields;
        bool prefix;
        QStringList stored;
    };
    // Rows count up to the first blank field. With "A", "B", "", "D" the fourth row is lost
    // although it is filled, and a blank first row stores nothing. The prefix check cuts the three
    // leading rows of the third case down to one.
    const Case cases[] = {
        {{"A", "B", "C", "D"}, false, {"A=1", "B=2", "C=3", "D=4"}},
        {{"A", "B", "", "D"}, false, {"A=1", "B=2"}},
        {{"A", "B", "C", ""}, true, {"A=1"}},
        {{"", "B", "", ""}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join(u',').toStdString());
        TTfKeyRows rows;
        for (int i = 0; i < 4; ++i) {
            rows.Fields[i] = c.fields[i];
            // Blank rows get a value as well, so a row is shown to be judged by its field and not
            // by its value.
            rows.Values[i] = QString::number(i + 1);
        }
        rows.CheckPrefix = c.prefix;
        rows.HideKeyColumns = true;
        TRestrictInfo restrict;
        // The last slot starts with an old entry. In the cases that store fewer than four rows it
        // must be gone afterwards, or the old restriction would go on working beside the new one.
        restrict.KeyField[3] = QStringLiteral("OLD");
        restrict.KeyVal[3] = QStringLiteral("9");
        StoreKeyRestriction(rows, restrict);
        QStringList stored;
        for (int i = 0; i < 4; ++i)
            if (!restrict.KeyField[i].isEmpty()) stored << restrict.KeyField[i] + u'=' + restrict.KeyVal[i];
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(restrict.CheckPrefix, c.prefix);
        EXPECT_TRUE(restrict.HideKeyColumns);
    }
}

TEST(TfKeyRestriction, AStoreStampsTheAuthorAndTheTime)
{
    TTfInfo info;
    StampAuthor(info);
    // Both values depend on the user and the clock of the run, so only their presence is tested.
    EXPECT_FALSE(info.Author.isEmpty());
    EXPECT_FALSE(info.ChangeTime.isEmpty());
}

// A save under a new alias that fails at any change of the DAT store leaves the file byte for
// byte as it was: the old description and no new part.
TEST_F(TfEditChecksTest, ARenamingSaveFailingAtAnyChangeLeavesTheFileAsItWas)
{
    Store(QStringLiteral("OLD_FORM"), QStringLiteral("Старая"), QStringLiteral("ITEMS"), false);
    Store(QStringLiteral("OTHER"), QStringLiteral("Другая"), QStringLiteral("ITEMS"), false);
    TTfInfo info;
    man().LoadInfo(QStringLiteral("OLD_FORM"), info, false, false);
    info.IsNew = false;
    info.TfAlias = QStringLiteral("NEW_FORM");
    info.Title = QStringLiteral("Новая");
    const QByteArray original = Bytes();
    QuietPrompts prompts;
    int failures = 0;
    // Each round lets the save fail one change later, until a round gets through. If a save made
    // eight changes, rounds 1 to 8 would fail, round 9 would succeed and failures would be 8.
    for (int n = 1;; ++n) {
        TConfigBaseFile::SetFailChangeAt(n);
        bool failed = false;
        try {
            man().SaveInfo(info, false);
        } catch (const std::exception&) {
            failed = true;
        }
        // Zero turns the failure off before anything else touches the store, so the comparisons
        // and the next round start undisturbed.
        TConfigBaseFile::SetFailChangeAt(0);
        if (!failed) break;
        ++failures;
        // The next round starts from what this one left, so the test stops at the first difference
        // instead of going on with a damaged file.
        ASSERT_EQ(Bytes(), original) << "failure at change " << n;
        // The description and the entry in the manager's list must come through a failed save as
        // well, since the same info is saved again in the next round.
        ASSERT_FALSE(info.IsNew);
        ASSERT_EQ(man().FindItem(QStringLiteral("OLD_FORM"))->TfAlias, QStringLiteral("OLD_FORM"));
    }
    // Without this the test would pass on a store whose failures never fire: the first save would
    // succeed and nothing would have been compared.
    EXPECT_GT(failures, 5);
    // The renamed form is expected after OTHER although it was stored first, and the part of the
    // old alias is gone.
    EXPECT_EQ(StoredParts(), (QStringList{"OTHER", "NEW_FORM"}));
    EXPECT_EQ(man().FindItem(QStringLiteral("NEW_FORM"))->Title, QStringLiteral("Новая"));
}

// Runs the manager of the base fixture on a configuration store kept in database tables, once for
// each driver. The failure counters are static members, so they reach the stores that the factory
// makes, which a test never sees itself.
class TfEditDbStoreTest : public TfEditChecksTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        TfEditChecksTest::SetUp();
        database = std::make_unique<ConfigDbDatabase>(GetParam(), dir.Path());
        RegisterConfigBaseDBFactory([] { return std::make_unique<FailingDbStore>(); });
        FailingDbStore::failAt = 0;
        man().StoreName = QStringLiteral("~CFGTEST:MAIN\\TFMAN.DAT");
        // The list was bound to the file store until now; clearing the flag has it read again from
        // the new one.
        man().ListLoaded = false;
    }
    // The factory is taken back before the base fixture is torn down, so later tests get no
    // failing store. The database goes last, after whatever the base still closes.
    void TearDown() override
    {
        FailingDbStore::failAt = 0;
        RegisterConfigBaseDBFactory({});
        TfEditChecksTest::TearDown();
        database.reset();
    }
    CountingIds ids;
    std::unique_ptr<ConfigDbDatabase> database;
};
INSTANTIATE_TEST_SUITE_P(Drivers, TfEditDbStoreTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST_P(TfEditDbStoreTest, ARenamingSaveFailingAtAnyChangeLeavesTheTablesAsTheyWere)
{
    QuietPrompts prompts;
    // No form exists in the new tables yet, so the list entry is made by hand and tied to the
    // first description through Item.
    TTfItem* item = man().GetList().Add();
    TTfInfo first;
    first.TfAlias = QStringLiteral("OLD_FORM");
    first.Title = QStringLiteral("Старая");
    first.Item = item;
    man().SaveInfo(first, false);
    TTfInfo info;
    man().LoadInfo(QStringLiteral("OLD_FORM"), info, false, false);
    info.IsNew = false;
    info.TfAlias = QStringLiteral("NEW_FORM");
    const QString before = database->Snapshot();
    int failures = 0;
    for (int n = 1;; ++n) {
        // The step counter is set back for each save, so failAt counts from the beginning of that
        // save and not of the test.
        FailingDbStore::steps = 0;
        FailingDbStore::failAt = n;
        bool failed = false;
        try {
            man().SaveInfo(info, false);
        } catch (const std::exception&) {
            failed = true;
        }
        FailingDbStore::failAt = 0;
        if (!failed) break;
        ++failures;
        // The snapshot covers the database, so a half-done rename would show in whichever of its
        // tables it was left.
        ASSERT_EQ(database->Snapshot(), before) << "failure at change " << n;
    }
    EXPECT_GT(failures, 5);
    // Has the aliases read from the tables again; otherwise the list in memory could hide an entry
    // of the old alias left behind.
    man().ListLoaded = false;
    QStringList aliases;
    man().FillAliases(aliases);
    EXPECT_EQ(aliases, QStringList{"NEW_FORM"});
}

}  // namespace
