// The table-form manager: the list of descriptions, loading, saving (under a new alias too),
// deleting, the administrator's right, the chooser and list window it asks for, and its
// error texts.

#include "platform/os/export_table.h"
#include "config/dat_path.h"

#include <QDir>
#include <QFile>
#include "tf_man_fixture.h"

// SetUp leaves ListLoaded false, so the first GetList reads both descriptions. A search for OC_NOM
// finds the entry stored as oc_nom, and the entry keeps the spelling of the store.
TEST_F(TfManTest, TheListComesFromTheStoreAndIsFoundWithoutCase)
{
    Store("oc_nom", "Номенклатура", "OC_NOM_T", true);
    Store("OC_MOVE", "Движения", "OC_MV", false);
    TTfCollect& list = man().GetList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(man().ListLoaded);
    const TTfItem* nom = man().FindItem("OC_NOM");
    ASSERT_NE(nom, nullptr);
    EXPECT_EQ(nom->TfAlias, "oc_nom");
    EXPECT_EQ(nom->Title, "Номенклатура");
    EXPECT_EQ(nom->TblAlias, "OC_NOM_T");
    EXPECT_TRUE(nom->CanLookup);
    EXPECT_FALSE(nom->IsNew);
    EXPECT_FALSE(man().FindItem("OC_MOVE")->CanLookup);
    EXPECT_EQ(man().FindItem("НЕТ"), nullptr);

    // The old line must disappear, because FillAliases replaces what the list held. Entries run
    // parallel to the aliases, so the same index means the same description in both.
    QStringList aliases{"старое"};
    std::vector<TTfItem*> entries;
    man().FillAliases(aliases, &entries);
    EXPECT_EQ(aliases, StoredParts());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->TfAlias, aliases[0]);
}

TEST_F(TfManTest, AStoreThatDoesNotOpenEndsTheListSilently)
{
    // The folder in this path is never created, so the open fails and the prepared mrNo answers
    // the question. LoadList then raises EAbort and leaves ListLoaded false, so the failure is not
    // taken for an empty list.
    man().StoreName = dir.File("нет/TFMAN.DAT");
    ScriptedPrompts prompts;
    prompts.Answer(mrNo);
    EXPECT_THROW(man().LoadList(), EAbort);
    EXPECT_FALSE(man().ListLoaded);
}

TEST_F(TfManTest, LoadingFindsTheDescriptionOrRaises12011)
{
    Store("OC_NOM", "Номенклатура", "OC_NOM_T", true);
    TTfInfo info;
    man().LoadInfo("oc_nom", info);
    EXPECT_EQ(info.Title, "Номенклатура");
    // LoadInfo also links the description to its list entry. SaveInfo later relies on this link to
    // know which entry to update, whatever alias the description carries by then.
    EXPECT_EQ(info.Item, man().FindItem("OC_NOM"));
    try {
        man().LoadInfo("OC_NONE", info);
        FAIL() << "no error";
    } catch (const ETfError& e) {
        EXPECT_EQ(e.Message(), "Нет описания табличной формы\nс псевдонимом 'OC_NONE'");
    }
}

TEST_F(TfManTest, SavingWritesThePartUpdatesTheEntryAndLogs)
{
    // Each case saves one description into a store that is empty or holds only A. Renaming A to B
    // must leave the single part B, and renaming A to a must neither count as a clash with itself
    // nor lose the part.
    struct Case {
        const char* name;
        bool stored;      // the entry is in the store already under "A"
        QString newAlias;
        QStringList parts;
        QString logLine;
    };
    const Case cases[] = {
        {"new", false, "B", {"B"}, "Созданно описание табличной формы B"},
        {"changed", true, "A", {"A"}, "Изменено описание табличной формы A"},
        {"renamed", true, "B", {"B"}, "Изменено описание табличной формы B"},
        {"renamed by case", true, "a", {"a"}, "Изменено описание табличной формы a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once and will call TearDown once more after the
        // loop. Both must therefore bear being repeated, and each case gets its own start.
        SetUp();
        if (c.stored) Store("A", "Старое", "T1", false);
        TTfItem* item = nullptr;
        TTfInfo info;
        if (c.stored) {
            man().LoadInfo("A", info);
            item = info.Item;
        } else {
            // A new description needs an entry in the list before it is saved, and info.Item tells
            // SaveInfo which one.
            item = man().GetList().Add();
            info.Item = item;
        }
        info.TfAlias = c.newAlias;
        info.Title = "Новое";
        info.CanLookup = true;
        man().SaveInfo(info, false);
        EXPECT_EQ(StoredParts(), c.parts);
        EXPECT_FALSE(item->IsNew);
        EXPECT_EQ(item->TfAlias, c.newAlias);
        EXPECT_EQ(item->Title, "Новое");
        EXPECT_TRUE(item->CanLookup);
        EXPECT_EQ(log, QStringList{c.logLine});
        // Reading the list again proves that the title came from the store and not from the entry
        // updated in memory. The item pointer is not used after this.
        man().LoadList();
        TTfInfo back;
        man().LoadInfo(c.newAlias, back);
        EXPECT_EQ(back.Title, "Новое");
        TearDown();
        // The log belongs to the fixture object and TearDown leaves it alone, so without this the
        // next case would see two lines.
        log.clear();
    }
}

TEST_F(TfManTest, AnAliasAnotherEntryHoldsIsRefusedAndNothingIsWritten)
{
    Store("A", "Первое", "T1", false);
    Store("B", "Второе", "T2", false);
    for (const QString& alias : {QStringLiteral("a"), QStringLiteral("A")}) {
        SCOPED_TRACE(alias.toStdString());
        // Comparing the whole file catches any write, including one that would leave the same part
        // names behind.
        const QByteArray before = Bytes();
        TTfInfo info;
        man().LoadInfo("B", info);
        info.TfAlias = alias;
        try {
            man().SaveInfo(info, false);
            FAIL() << "saved";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains("уже занят")) << e.Message().toStdString();
        }
        EXPECT_EQ(Bytes(), before);
        // The refused alias must not reach the entry either: B keeps its name in the list although
        // info already says A.
        EXPECT_EQ(man().FindItem("B")->TfAlias, "B");
        EXPECT_TRUE(log.isEmpty());
    }
    // A part the list does not know yet is refused as well.
    TTfItem* fresh = man().GetList().Add();
    // C is written after the list was loaded, so the list holds A, B and the fresh entry only. The
    // refusal of c must therefore come from looking in the store, again without regard to case.
    Store("C", "Чужое", "T3", false);
    const QByteArray before = Bytes();
    TTfInfo info;
    info.Item = fresh;
    info.TfAlias = "c";
    EXPECT_THROW(man().SaveInfo(info, false), Exception);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(TfManTest, OnlyAnAdministratorChangesDescriptions)
{
    Store("A", "Первое", "T1", false);
    TTfInfo info;
    man().LoadInfo("A", info);
    // The description was loaded while the user was still an administrator, so the calls below
    // have valid arguments and can fail only because of the user's kind.
    userKind = ukOrdinary;
    const QByteArray before = Bytes();
    TTfItem* item = man().FindItem("A");
    QString chosen;
    // The right is needed even for a read-only look at a description and for a mere choice from
    // the list. DeleteItem must refuse before it touches the entry, since EditInfo uses the same
    // pointer next.
    const std::function<void()> calls[] = {
        [&] { man().SaveInfo(info, false); },
        [&] { man().DeleteItem(item); },
        [&] { man().EditInfo(nullptr, *item, true); },
        [&] { man().ShowManager(nullptr, &chosen, nullptr, true, false); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // ADD_FAILURE lets the remaining calls run, where FAIL would end the test at the first
            // one.
            ADD_FAILURE() << "allowed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Команда доступна только администратору");
        }
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(man().GetList().Count(), 1);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(windows.editedAlias.isEmpty());
}

TEST_F(TfManTest, DeletingRemovesThePartTheEntryAndClosesTheWindow)
{
    Store("A", "Первое", "T1", false);
    Store("B", "Второе", "T2", false);
    FakeWindow window;
    TTfItem* a = man().FindItem("A");
    // The window only counts its Close calls, so exactly one is expected from the deletion of its
    // entry.
    a->Window = &window;
    man().DeleteItem(a);
    EXPECT_EQ(StoredParts(), QStringList{"B"});
    EXPECT_EQ(window.closed, 1);
    EXPECT_EQ(man().FindItem("A"), nullptr);
    EXPECT_EQ(log, QStringList{"Удалено описание табличной формы A"});
    // An entry never saved leaves the store and the log alone.
    TTfItem* fresh = man().GetList().Add();
    // The unsaved entry bears the alias of a stored one. A deletion that went by alias alone would
    // remove the part B, so the entry's IsNew state has to decide.
    fresh->TfAlias = "B";
    const QByteArray before = Bytes();
    man().DeleteItem(fresh);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(man().GetList().Count(), 1);
}

TEST_F(TfManTest, TheDesignerGetsACopyOfTheDescriptionOfItsEntry)
{
    Store("A", "Первое", "T1", false);
    TTfItem* a = man().FindItem("A");
    // Without a description of its own the call fills one from the entry, and the designer
    // receives that together with a pointer to the entry.
    EXPECT_TRUE(man().EditInfo(nullptr, *a, true));
    EXPECT_EQ(windows.editedAlias, "A");
    EXPECT_EQ(windows.editedTitle, "Первое");
    EXPECT_FALSE(windows.editedIsNew);
    EXPECT_TRUE(windows.editedReadOnly);
    EXPECT_EQ(windows.editedItem, a);

    TTfItem* fresh = man().GetList().Add();
    windows.editOk = false;
    EXPECT_FALSE(man().EditInfo(nullptr, *fresh, false));
    EXPECT_TRUE(windows.editedAlias.isEmpty());
    EXPECT_TRUE(windows.editedIsNew);

    TTfInfo given;
    given.TfAlias = "GIVEN";
    given.Title = "Данное";
    // A description passed in takes precedence: the entry's title is still Первое, yet the
    // designer is shown Данное.
    man().EditInfo(nullptr, *a, false, &given);
    EXPECT_EQ(windows.editedTitle, "Данное");
}

TEST_F(TfManTest, TheListWindowIsCaptionedAndAnswersTheChoice)
{
    // The flags choice and import pick the caption, and a choice makes the list view-only. Passing
    // a string list allows several lines and returns both X and Y, while a single string receives
    // just the first, X.
    struct Case {
        bool choice, import, withPlace, withList;
        QString caption;
        bool viewOnly;
    };
    const Case cases[] = {
        {false, false, false, false, "Шаблоны табличных форм  (Файл: TFMAN.DAT)", false},
        {true, false, true, false, "Выбор шаблона табл. формы  (Файл: TFMAN.DAT)", true},
        {true, true, true, true, "Импорт шаблона табл. формы  (Файл: TFMAN.DAT)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        windows.listChoice = QStringList{"X", "Y"};
        QString chosen;
        QStringList several;
        EXPECT_TRUE(man().ShowManager(nullptr, c.withPlace ? &chosen : nullptr, c.withList ? &several : nullptr,
                                      c.choice, c.import));
        EXPECT_EQ(windows.args.Caption, c.caption);
        EXPECT_EQ(windows.args.ViewOnly, c.viewOnly);
        EXPECT_EQ(windows.args.SeveralLines, c.withList);
        if (c.withList) EXPECT_EQ(several, (QStringList{"X", "Y"}));
        else if (c.withPlace) EXPECT_EQ(chosen, "X");
    }
    windows.listOk = false;
    // The recorder still hands over X and Y here, so the old value survives only because
    // ShowManager checks the window's answer first.
    QString chosen = "прежний";
    EXPECT_FALSE(man().ShowManager(nullptr, &chosen, nullptr, true, false));
    EXPECT_EQ(chosen, "прежний");
}

TEST_F(TfManTest, TheChooserOffersOtherReferenceBooksOnly)
{
    Store("SPR_A", "А", "T1", true);
    Store("EDITED", "Правится", "T2", true);
    Store("REG", "Реестр", "T3", false);
    Store("SPR_B", "Б", "T4", true);
    // Of the four descriptions EDITED drops out as the one being edited and REG because it cannot
    // be a lookup. SPR_A and SPR_B remain as rows 0 and 1, so answer 1 means SPR_B, which also
    // goes to the clipboard.
    windows.chooseAnswer = 1;
    const TTfItem* chosen = man().ChooseForm(nullptr, "EDITED", "SPR_B");
    EXPECT_EQ(windows.chooseCaption, "Выбор табличной формы");
    EXPECT_EQ(windows.chooseLines, (QStringList{"SPR_A", "SPR_B"}));
    EXPECT_EQ(windows.chooseCurrent, 1);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->TfAlias, "SPR_B");
    EXPECT_EQ(windows.clipboard, "SPR_B");

    windows.chooseAnswer = -1;
    windows.clipboard.clear();
    // With no alias to leave out, EDITED is offered too, making three rows. An unknown current
    // alias falls back to row 0, and the answer -1 gives null and leaves the clipboard untouched.
    EXPECT_EQ(man().ChooseForm(nullptr, "", "НЕТ"), nullptr);
    EXPECT_EQ(windows.chooseCurrent, 0);
    EXPECT_EQ(windows.chooseLines.size(), 3);
    EXPECT_TRUE(windows.clipboard.isEmpty());
}

TEST_F(TfManTest, ErrorsAndTheirBox)
{
    EXPECT_EQ(ETfError(12010).Message(), "Не задан псевдоним табличной формы");
    EXPECT_EQ(ETfError(12012, QString("OC_TREE")).Message(), "Ошибка в описании табличной формы 'OC_TREE'");
    EXPECT_EQ(ETfError(12011, QStringList{"X"}).Message(), "Нет описания табличной формы\nс псевдонимом 'X'");
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    // The box puts the alias on a line before the error text, so the user sees which form failed.
    man().ShowTfError("OC_NOM", "сбой");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Менеджер табличных форм");
    EXPECT_EQ(prompts.shown()[0].text, "Табл. форма:  OC_NOM\nсбой");
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
}

TEST_F(TfManTest, TheManagerIsInTheExportTable)
{
    using TGetTfMan = TTfMan* (*)();
    const auto get = FindExportAs<TGetTfMan>("GetTfMan");
    ASSERT_NE(get, nullptr);
    // The exported function must return the same manager, not a second one with its own list.
    EXPECT_EQ(get(), GetTfMan());
}

TEST_F(TfManTest, TheStoreNameFollowsTheDatPathMapping)
{
    // The mapped file is a copy with one more description; the list comes from it.
    Store("HOME", "Дома", "T", false);
    ASSERT_TRUE(QDir(dir.Path()).mkdir("mapped"));
    ASSERT_TRUE(QFile::copy(dir.File("TFMAN.DAT"), dir.File("mapped/TFMAN.DAT")));
    // From here the name TFMAN.DAT leads to the copy, so AWAY is written there and the original
    // keeps only HOME.
    RegisterDatPath("TFMAN.DAT", dir.File("mapped/TFMAN.DAT"));
    Store("AWAY", "В другом месте", "T", false);
    EXPECT_NE(man().FindItem("AWAY"), nullptr);
    EXPECT_NE(man().FindItem("HOME"), nullptr);
    ClearDatPathList();
    // The list is already loaded from the copy, so it has to be read again after the mapping is
    // cleared.
    man().LoadList();
    EXPECT_EQ(man().FindItem("AWAY"), nullptr);
}

TEST_F(TfManTest, ADescriptionWithoutAnAliasIsNotSaved)
{
    TTfInfo info;
    // The entry is valid and the user is an administrator, so the empty alias is the only ground
    // for refusal.
    info.Item = man().GetList().Add();
    const QByteArray before = Bytes();
    try {
        man().SaveInfo(info, false);
        FAIL() << "saved";
    } catch (const ETfError& e) {
        EXPECT_EQ(e.Message(), "Не задан псевдоним табличной формы");
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(log.isEmpty());
}
