// Table types in TBLTYPES.DAT: the store round trip, look-up without case, renames in case,
// types without a part or a collection, the merge of a type's toolbar into a table form
// through the manager, and the dispatch of toolbar buttons through the registered lists.

#include "platform/base/string_list.h"
#include "support/error_text.h"
#include "tableforms/tt_man.h"
#include "common/app_exception.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tf_man_fixture.h"

#include <QFile>

namespace {

// Follows table types from the manager into TBLTYPES.DAT and back, and then to their two uses: the
// toolbar merged into a form and the handlers that run when a button is pressed. The type manager
// is one shared object, so the fixture points it at a file of the test's own directory and resets
// it afterwards. Saving goes through a working copy: an item is added to the list, GetTypeInfo
// fills the copy, and SaveType writes it and brings the item up to date. The dispatch tests add a
// component with its form description and log which handler answered.
TTfToolItem* Button(TTfToolBar& bar, const QString& id, const QString& hint)
{
    TTfToolItem* b = bar.Add();
    b->ButtonID = id;
    b->Hint = hint;
    b->Action = QStringLiteral("PROC_") + id;
    b->HotKey = 0x4000 | 'P';
    b->InMenu = true;
    return b;
}

// Gives identifier, origin number and hint per button, in toolbar order.
QStringList Ids(const TTfToolBar& bar)
{
    QStringList ids;
    for (const auto& b : bar) ids << b->ButtonID + u':' + QString::number(b->Origin) + u':' + b->Hint;
    return ids;
}

}  // namespace

class TtManTest : public TfManTest {
protected:
    // The file name is set before Open, so that the manager works on the test's own file. The
    // toolbar source is registered anew because it is one shared registration, which other tests
    // may replace or clear. The answer to the question about the missing file has to be queued
    // before Open asks it.
    void SetUp() override
    {
        TfManTest::SetUp();
        tt().FileName = dir.File(QStringLiteral("TBLTYPES.DAT"));
        tt().Loaded = false;
        tt().RegisterToolBarSource();
        // A missing file is offered to the administrator and made.
        prompts.Answer(mrYes, QStringLiteral("TBLTYPES.DAT"));
        tt().Open();
        ASSERT_TRUE(prompts.AllAnswered());
        ASSERT_TRUE(QFile::exists(tt().FileName));
    }
    // The manager outlives the test, so its file name and its Loaded flag are reset before the
    // base fixture is taken down.
    void TearDown() override
    {
        tt().FileName = QStringLiteral("TBLTYPES.DAT");
        tt().GetItems();  // read once more below so that no item outlives its test
        tt().Loaded = false;
        TfManTest::TearDown();
    }
    static TTTypeMan& tt() { return *GetTTypeMan(); }

    // A new type saved through the manager, as the editor saves it.
    TTTypeItem* Save(const QString& name, const QString& description, int buttons = 0)
    {
        // The item is new until SaveType has written it. The buttons are named B0, B1 and so on,
        // so their number tells a test which identifiers to expect. After a later Open the tests
        // look the type up again and do not use this pointer.
        TTTypeItem* item = tt().GetItems().Add();
        TTTypeInfo info;
        tt().GetTypeInfo(*item, info);
        info.Name = name;
        info.Description = description;
        for (int i = 0; i < buttons; ++i) Button(info.ToolBar, QStringLiteral("B%1").arg(i), QStringLiteral("Кнопка %1").arg(i));
        tt().SaveType(info);
        return item;
    }
    // Reads the file past the manager, so that the result shows what was written and not what the
    // manager holds in memory. A type with both entries gives "A/c/p", where c marks its
    // collection and p its part. The open is checked with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    QStringList StoredTypes()
    {
        TConfigBase s;
        EXPECT_TRUE(s.Open(tt().FileName, false, QStringLiteral("TT")));
        const int types = s.OpenPath(-1, QStringLiteral("TblTypes"), false, false);
        QStringList names;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = s.FindFirst(types, name, rec); more; more = s.FindNext(types, name, rec))
            names << name + (rec.hasCollection ? QStringLiteral("/c") : QString()) + (rec.hasPart ? QStringLiteral("/p") : QString());
        s.ClosePart(types);
        s.Close();
        return names;
    }
    // The whole file, for showing that an operation wrote nothing.
    QByteArray TypeBytes()
    {
        QFile f(tt().FileName);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    ScriptedPrompts prompts;
};

TEST_F(TtManTest, ATypeGoesToTheStoreAndComesBackWholeUnderAnyCase)
{
    TTTypeItem* item = tt().GetItems().Add();
    TTTypeInfo info;
    tt().GetTypeInfo(*item, info);
    EXPECT_TRUE(info.IsNew);
    info.Name = QStringLiteral("ОсновныеСредства");
    info.Description = QStringLiteral("Основные средства");
    info.Module = QStringLiteral("ocprint");
    info.Function = QStringLiteral("GetOcData");
    info.VerBegin = QStringLiteral("11.85");
    info.VerEnd = QStringLiteral("12.0");
    info.Notes = QStringLiteral("Карточки\nи инвентарные объекты");
    info.ChangedBy = QStringLiteral("Иванов");
    info.ChangedAt = QStringLiteral("27.12.2026 03:00");
    Button(info.ToolBar, QStringLiteral("PRINT_OC"), QStringLiteral("Печать"));
    Button(info.ToolBar, QStringLiteral("CALC"), QStringLiteral("Расчёт"));
    tt().SaveType(info);
    EXPECT_FALSE(info.IsNew);
    // SaveType clears the flag in the working copy and in the item of the list alike.
    EXPECT_FALSE(item->Info.IsNew);
    EXPECT_EQ(item->Info.Name, QStringLiteral("ОсновныеСредства"));
    // One save makes two entries of the same name: the collection carries the fields of the type,
    // and the part its toolbar.
    EXPECT_EQ(StoredTypes(), QStringList{"ОсновныеСредства/c/p"});

    // Read anew: headers in the list, the toolbar on demand.
    tt().Open();
    // The case is ignored for Cyrillic letters too, so a comparison that folds just Latin ones
    // would fail here.
    TTTypeItem* found = tt().FindType(QStringLiteral("основныесредства"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Info.Description, QStringLiteral("Основные средства"));
    EXPECT_EQ(found->Info.Module, QStringLiteral("ocprint"));
    EXPECT_EQ(found->Info.Notes, QStringLiteral("Карточки\nи инвентарные объекты"));
    // The list was read without toolbars. Code that needs the buttons has to go through
    // LoadTypeInfo, as below.
    EXPECT_EQ(found->Info.ToolBar.Count(), 0);
    TTTypeInfo loaded;
    tt().LoadTypeInfo(QStringLiteral("ОСНОВНЫЕСРЕДСТВА"), loaded);
    EXPECT_EQ(loaded.Item, found);
    EXPECT_EQ(loaded.Function, QStringLiteral("GetOcData"));
    EXPECT_EQ(loaded.VerBegin + u'|' + loaded.VerEnd + u'|' + loaded.ChangedBy + u'|' + loaded.ChangedAt,
              QStringLiteral("11.85|12.0|Иванов|27.12.2026 03:00"));
    // The helper sets no origin, and the buttons of a type come back as 2, its own. They become 0
    // when a form takes them over.
    EXPECT_EQ(Ids(loaded.ToolBar), (QStringList{"PRINT_OC:2:Печать", "CALC:2:Расчёт"}));
    EXPECT_EQ(loaded.ToolBar.GetItem(0)->Action, QStringLiteral("PROC_PRINT_OC"));
    EXPECT_TRUE(loaded.ToolBar.GetItem(1)->InMenu);

    // The name is property 0 of the collection, written on every save.
    TConfigBase s;
    ASSERT_TRUE(s.Open(tt().FileName, false, QStringLiteral("TT")));
    const int coll = s.OpenPath(-1, QStringLiteral("TblTypes\\ОсновныеСредства"), false, true);
    QString stored;
    ASSERT_TRUE(s.ReadString(coll, 0, stored));
    EXPECT_EQ(stored, QStringLiteral("ОсновныеСредства"));
    s.CloseCollection(coll);
    s.Close();

    // An unknown name raises an error that quotes the name as it was asked for.
    const QString unknown = ErrorOf([&] { tt().LoadTypeInfo(QStringLiteral("НетТакого"), loaded); });
    EXPECT_EQ(unknown, QStringLiteral("Нет описания типа таблицы с именем 'НетТакого'"));
}

TEST_F(TtManTest, ARenameInCaseReplacesTheStoredEntries)
{
    TTTypeItem* item = Save(QStringLiteral("Osn"), QStringLiteral("Основные"), 1);
    TTTypeInfo info;
    tt().GetTypeInfo(*item, info);
    info.Name = QStringLiteral("OSN");
    tt().SaveType(info);
    // One entry, not two: since look-up ignores case, an old "Osn" left beside "OSN" would be a
    // second type of the same name.
    EXPECT_EQ(StoredTypes(), QStringList{"OSN/c/p"});
    EXPECT_EQ(item->Info.Name, QStringLiteral("OSN"));
    tt().Open();
    ASSERT_EQ(tt().GetItems().Count(), 1);
    EXPECT_EQ(tt().GetItems().GetItem(0)->Info.Name, QStringLiteral("OSN"));
    EXPECT_NE(tt().FindType(QStringLiteral("osn")), nullptr);
    TTTypeInfo again;
    tt().LoadTypeInfo(QStringLiteral("Osn"), again);
    // The toolbar moved along with the new spelling.
    EXPECT_EQ(again.ToolBar.Count(), 1);
}

TEST_F(TtManTest, IncompleteEntriesAndDeletions)
{
    Save(QStringLiteral("A"), QStringLiteral("Первый"), 1);
    {
        // Written by hand: a part without a collection, and a collection without a part.
        TConfigBase s;
        ASSERT_TRUE(s.Open(tt().FileName, false, QStringLiteral("TT")));
        const int types = s.OpenPath(-1, QStringLiteral("TblTypes"), false, false);
        // The part is created and closed at once, so it exists but is empty.
        s.ClosePart(s.OpenPart(types, QStringLiteral("PartOnly"), true));
        const int coll = s.OpenCollection(types, QStringLiteral("CollOnly"), true);
        // Property 1 is read back as the description. Property 0, the name, is left out, so the
        // type below gets its name from the entry itself.
        s.WriteString(coll, 1, QStringLiteral("Без кнопок"));
        s.CloseCollection(coll);
        s.ClosePart(types);
        s.Close();
    }
    tt().Open();
    TStringList lines;
    tt().FillList(lines, true);
    // Types with just one of the two entries are listed as well, the one without a collection with
    // an empty description.
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("A - [Первый]"));
    EXPECT_EQ(lines[1], QStringLiteral("PartOnly - []"));
    EXPECT_EQ(lines[2], QStringLiteral("CollOnly - [Без кнопок]"));
    // Each line carries its item as the object. A part alone does not make a type a saved one, so
    // the item still counts as new.
    EXPECT_TRUE(static_cast<TTTypeItem*>(lines.Objects(1))->Info.IsNew);
    TTTypeInfo noPart;
    tt().LoadTypeInfo(QStringLiteral("CollOnly"), noPart);
    EXPECT_EQ(noPart.Description, QStringLiteral("Без кнопок"));
    // A missing part is no error and gives an empty toolbar.
    EXPECT_EQ(noPart.ToolBar.Count(), 0);

    // A type never saved leaves the file as it is; a stored one takes both its entries.
    const QByteArray before = TypeBytes();
    TTTypeItem* fresh = tt().GetItems().Add();
    fresh->Info.Name = QStringLiteral("A");
    // Two items now bear the name A, and the look-up gives the first, the stored one.
    EXPECT_EQ(tt().FindType(QStringLiteral("a")), tt().GetItems().GetItem(0));
    // The item is deleted by its identity and not by its name: although a stored type is also
    // called A, the file stays the same byte for byte.
    tt().DeleteType(fresh);
    EXPECT_EQ(TypeBytes(), before);
    EXPECT_EQ(tt().GetItems().Count(), 3);
    tt().DeleteType(tt().FindType(QStringLiteral("A")));
    EXPECT_EQ(StoredTypes(), (QStringList{"PartOnly/p", "CollOnly/c"}));
    EXPECT_EQ(tt().FindType(QStringLiteral("A")), nullptr);
}

TEST_F(TtManTest, AStoreOfAnotherKindIsRefusedAndTheListStays)
{
    Save(QStringLiteral("A"), QStringLiteral("Первый"));
    const QString other = dir.File(QStringLiteral("OTHER.DAT"));
    {
        TConfigBase s;
        ASSERT_TRUE(s.Create(other));
        // The manager's own store is opened with the sign TT, so this one is of another kind.
        s.SetSign(2, QStringLiteral("TF"));
        s.Close();
    }
    tt().FileName = other;
    prompts.Answer(mrOk);
    // The user sees one message and the call ends with EAbort. The list read earlier stays in use,
    // so a wrong file does not leave the program without its types.
    EXPECT_THROW(tt().Open(), EAbort);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(tt().Loaded);
    EXPECT_NE(tt().FindType(QStringLiteral("A")), nullptr);
}

TEST_F(TtManTest, ATypedTablesFormsTakeTheTypesToolbar)
{
    TTTypeItem* type = Save(QStringLiteral("OCT"), QStringLiteral("Карточки"), 2);
    (void)type;
    {
        TConfigBase tables;
        ASSERT_TRUE(tables.Create(QStringLiteral("TBLMAN.DAT")));
        tables.SetSign(2, QStringLiteral("TB"));
        TTblInfo info;
        info.Alias = QStringLiteral("OC_NOM");
        // The type is saved as OCT and named here in small letters, so the merge has to find it
        // without regard to case.
        info.TableType = QStringLiteral("oct");
        info.SaveToConfig(tables, -1, false);
        tables.Close();
    }
    GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
    {
        ASSERT_TRUE(Open());
        TTfInfo form;
        form.TfAlias = QStringLiteral("OC_KART");
        form.TblAlias = QStringLiteral("OC_NOM");
        TTfToolItem* own = form.ToolBar.Add();
        own->ButtonID = QStringLiteral("OWN");
        own->Origin = tboOwn;
        form.Save(store, -1, true);
        store.Close();
    }
    // The form was written straight into the store, past the form manager, which therefore has to
    // read its list again.
    man().ListLoaded = false;
    TTfInfo merged;
    man().LoadInfo(QStringLiteral("OC_KART"), merged);
    // The form's own button keeps its place, and the two of the type follow with origin 0,
    // although they are 2 within the type.
    EXPECT_EQ(Ids(merged.ToolBar), (QStringList{"OWN:2:", "B0:0:Кнопка 0", "B1:0:Кнопка 1"}));
    GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
}

// Gives the dispatch tests a form component with its description. The component points to info,
// which is a member declared before it and so is destroyed after it.
class TtButtonsTest : public TtManTest {
protected:
    void SetUp() override
    {
        TtManTest::SetUp();
        com.TfAlias = QStringLiteral("OC_KART");
        info.TfAlias = QStringLiteral("OC_KART");
        info.TblAlias = QStringLiteral("OC_NOM");
        info.Title = QStringLiteral("Карточки");
        com.Info = &info;
    }
    TCustButItem& Register(TTfButList& list, const QString& name)
    {
        TCustButItem& item = list.Add(name);
        // Logs the registered name and then the pressed identifier, as in "x>X", so a test sees
        // which registration answered and that the identifier arrives in the caller's spelling.
        // The handler captures the fixture and must not be run after the test.
        item.OnComClick = [this, name](TTfCom&, TCustButItem&, const QString& id) { ran << name + u'>' + id; };
        return item;
    }
    TTfInfo info;
    TTfCom com;
    QStringList ran;
};

TEST_F(TtButtonsTest, AButtonRunsTheFirstListAndRegistrationThatNamesIt)
{
    TTfButList list;
    // A name before a dot limits a registration to one form, a name before a colon to one table,
    // and a bare identifier serves every form. The list is searched in order, so OC_KART.X wins
    // over the x behind it.
    Register(list, QStringLiteral("OC_KART.X"));
    Register(list, QStringLiteral("x"));
    Register(list, QStringLiteral("OC_NOM:Y"));
    Register(list, QStringLiteral("OTHER.Z"));
    TCustButItem& itemFirst = list.Add(QStringLiteral("W"));
    // With both handlers set, the one for the item runs and the other does not. The item finds the
    // calling component in Com, which Execute sets before the call.
    itemFirst.OnItemClick = [this](TCustButItem& item, const QString& id) {
        ran << QStringLiteral("item>") + id + (item.Com == &com ? "/com" : "/?");
    };
    itemFirst.OnComClick = [this](TTfCom&, TCustButItem&, const QString&) { ran << "never"; };
    // "y" is found under OC_NOM:Y without regard to case. Z is registered for another form, so
    // nothing runs and the result is false.
    const struct {
        const char* id;
        bool handled;
        const char* run;
    } cases[] = {
        {"X", true, "OC_KART.X>X"},
        {"y", true, "OC_NOM:Y>y"},
        {"Z", false, ""},
        {"W", true, "item>W/com"},
    };
    for (const auto& c : cases) {
        ran.clear();
        EXPECT_EQ(list.Execute(com, QString::fromUtf8(c.id)), c.handled) << c.id;
        EXPECT_EQ(ran.join(u';'), QString::fromUtf8(c.run)) << c.id;
    }
    // Another form sees the registration for every form.
    info.TfAlias = QStringLiteral("OC_OTHER");
    ran.clear();
    // The alias comes from the description: com.TfAlias still says OC_KART, yet OC_KART.X no
    // longer fits and the bare x answers.
    EXPECT_TRUE(list.Execute(com, QStringLiteral("X")));
    EXPECT_EQ(ran, QStringList{"x>X"});
}

TEST_F(TtButtonsTest, TheManagerAsksTheStandardButtonsTheTypeAndThenTheComponent)
{
    // A table of type OCT, with a handler list of the type.
    auto table = std::make_unique<TXTable>();
    TTblInfo desc;
    desc.Alias = QStringLiteral("OC_NOM");
    desc.TableType = QStringLiteral("OCT");
    // The table gets a description but is not opened, as the dispatch merely needs the type's name
    // from it.
    table->SetTblInfo(desc);
    com.Table = table.get();
    Save(QStringLiteral("OCT"), QStringLiteral("Карточки"));
    TTfButList& typeList = tt().FindType(QStringLiteral("oct"))->Info.ButtonHandlers;
    Register(typeList, QStringLiteral("TYPE_BTN"));
    Register(tt().StdButtons, QStringLiteral("COMMON_BTN"));
    tt().Open();  // handlers stay with their type across a new reading

    QStringList custom;
    // These identifiers are handled by the manager's standard buttons. The log stays empty because
    // they do not go through the handlers of this fixture.
    for (const char* id : {"MEMO", "XFILE", "MOVE_TO", "COND_DRAW"}) EXPECT_TRUE(tt().ExecuteButton(com, QString::fromUtf8(id)));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(tt().ExecuteButton(com, QStringLiteral("COMMON_BTN")));
    EXPECT_TRUE(tt().ExecuteButton(com, QStringLiteral("type_btn")));
    EXPECT_EQ(ran, (QStringList{"COMMON_BTN>COMMON_BTN", "TYPE_BTN>type_btn"}));

    // The message names the task by the application title, so the test sets a known one and clears
    // it again afterwards.
    SetApplicationTitle(QStringLiteral("Трамин"));
    prompts.Answer(mrOk, QStringLiteral("не предусмотрена"));
    // No list knows this button and the component has no handler, so the user gets a message under
    // the form's title and the result is false.
    EXPECT_FALSE(tt().ExecuteButton(com, QStringLiteral("NOBODY")));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("Для этой кнопки не предусмотрена обработка\nв табличной форме OC_KART задачи Трамин"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Карточки"));
    SetApplicationTitle(QString());

    com.OnCustButtonClick = [&](TTfCom&, const QString& id) { custom << id; };
    // The component's handler receives the identifier, but the result stays false. True is
    // returned when one of the lists has handled the button.
    EXPECT_FALSE(tt().ExecuteButton(com, QStringLiteral("NOBODY")));
    EXPECT_EQ(custom, QStringList{"NOBODY"});
    // A table of no type: the type's handlers are not asked.
    desc.TableType.clear();
    // The changed description is handed to the table again before the next press.
    table->SetTblInfo(desc);
    EXPECT_FALSE(tt().ExecuteButton(com, QStringLiteral("TYPE_BTN")));
    // The standard list belongs to the shared manager and the handler captures this fixture, so
    // the registration is taken out before the test ends.
    tt().StdButtons.Delete(tt().StdButtons.IndexOf(QStringLiteral("COMMON_BTN")));
    EXPECT_EQ(tt().StdButtons.Count(), 4);
    // The table is local and goes at the end of this test, while the component lives on in the
    // fixture until later.
    com.Table = nullptr;
}

TEST_F(TtButtonsTest, WindowsOpenedByHandlersAreAskedAndClosed)
{
    TTfButList list;
    QObject a, b, c;
    QStringList asked;
    TTfCom other;
    auto add = [&](const QString& name, QObject* window, TTfCom* owner, bool answer) {
        TCustButItem& item = list.Add(name);
        item.Window = window;
        item.Com = owner;
        // Logs that the window was asked and gives the prepared answer.
        item.WindowCloseQuery = [&asked, name, answer](QObject*, bool& canClose) {
            asked << name;
            canClose = answer;
        };
        return &item;
    };
    add(QStringLiteral("OC_KART.A"), &a, &com, true);
    add(QStringLiteral("OC_KART.OTHERS"), &c, &other, false);
    add(QStringLiteral("OC_KART.B"), &b, &com, false);
    add(QStringLiteral("OC_KART.C"), &c, &com, true);
    bool canClose = false;
    // The entries are asked in list order until one refuses. OTHERS belongs to another component
    // and is passed over although it would refuse, B refuses, and C is not asked any more.
    TfFormCloseQuery(list, com, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(asked, (QStringList{"OC_KART.A", "OC_KART.B"}));

    // An entry of this form counts only when it has a MarkField, and none has one yet.
    EXPECT_EQ(FindAliasedListEntry(list, com), -1);
    list.Item(2)->MarkField = QStringLiteral("KOD");
    list.Add(QStringLiteral(".MARK")).MarkField = QStringLiteral("KOD");
    // Index 2 is OC_KART.B. The later entry without a form alias has a MarkField too, but is not
    // the one returned.
    EXPECT_EQ(FindAliasedListEntry(list, com), 2);
    info.TfAlias = QStringLiteral("oc_kart");
    // Here the form alias is compared with its case, unlike the button identifiers in Execute. The
    // entry without an alias does not step in either.
    EXPECT_EQ(FindAliasedListEntry(list, com), -1);
}
