// The menu tree in the menu file, new codes, and the menu bar and tool buttons built from it
// for the user logged on.

#include "admin/admin_fixture.h"
#include "admin/menu_fixture.h"
#include "admin/sys_procs.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "support/error_text.h"

namespace {

// Every stored field of two trees, level by level.
void ExpectSameTree(const TCustMenuItems& a, const TCustMenuItems& b, const QString& where = {})
{
    // A fatal check, because the loop takes its limit from the first tree and would read past the
    // end of a shorter second one. It ends only this level; the caller goes on with its next item.
    ASSERT_EQ(a.Count(), b.Count()) << where.toStdString();
    for (int i = 0; i < a.Count(); ++i) {
        const TCustMenuItem& x = *a.Items(i);
        const TCustMenuItem& y = *b.Items(i);
        // The path of codes, such as "/MNU_FILE/OPEN", goes into every message, as the same line
        // fails for items at different depths.
        const std::string at = (where + u'/' + x.Code).toStdString();
        EXPECT_EQ(x.Code, y.Code) << at;
        EXPECT_EQ(x.Caption, y.Caption) << at;
        EXPECT_EQ(x.ShortCut, y.ShortCut) << at;
        EXPECT_EQ(x.NoDelete, y.NoDelete) << at;
        EXPECT_EQ(x.WindowList, y.WindowList) << at;
        EXPECT_EQ(x.Kind, y.Kind) << at;
        // Eleven text fields are compared as one list, so a failure prints both lists and shows
        // which text differs or has landed in a neighbouring field.
        EXPECT_EQ(QStringList({x.TfAlias, x.ReportAlias, x.QueryRef, x.ProcRef, x.ActivatorName, x.ActivatorParam,
                               x.AddInModule, x.AddInFunction, x.VerFrom, x.VerTo, x.Description}),
                  QStringList({y.TfAlias, y.ReportAlias, y.QueryRef, y.ProcRef, y.ActivatorName, y.ActivatorParam,
                               y.AddInModule, y.AddInFunction, y.VerFrom, y.VerTo, y.Description}))
            << at;
        EXPECT_EQ(x.SysProc, y.SysProc) << at;
        EXPECT_EQ(x.ToolPanel, y.ToolPanel) << at;
        EXPECT_EQ(x.ToolPos, y.ToolPos) << at;
        // Whether a picture exists is compared before its bytes. A picture missing on one side is
        // then reported as a failure and not followed as a null pointer.
        EXPECT_EQ(bool(x.Glyph), bool(y.Glyph)) << at;
        if (x.Glyph && y.Glyph) EXPECT_EQ(*x.Glyph, *y.Glyph) << at;
        EXPECT_EQ(x.NumGlyphs, y.NumGlyphs) << at;
        EXPECT_EQ(bool(x.SubItems), bool(y.SubItems)) << at;
        if (x.SubItems && y.SubItems) ExpectSameTree(*x.SubItems, *y.SubItems, where + u'/' + x.Code);
    }
}

// Takes the place of the query service for as long as the object lives and puts the previous one
// back when it goes. Its Reload fails with a text, which the caller is expected to show.
class FailingQueries final : public TQueryService {
public:
    FailingQueries() { previous = SetQueryService(this); }
    ~FailingQueries() override { SetQueryService(previous); }
    void Reload() override { throw Exception(QStringLiteral("Файл QUERIES.DAT не найден")); }
    TQueryService* previous = nullptr;
};

// The same arrangement for procedures, but Reload throws the silent abort, which carries no text
// for the user.
class FailingProcedures final : public TProcedureService {
public:
    FailingProcedures() { previous = SetProcedureService(this); }
    ~FailingProcedures() override { SetProcedureService(previous); }
    void Reload() override { throw EAbort(); }
    TProcedureService* previous = nullptr;
};

}  // namespace

// Saves a tree of eight items through one TMenuAdmin and reads it with another, so nothing can
// match merely because it stayed in memory. OPEN has all its text fields filled except the
// description, which is set on its parent.
TEST_F(MenuTest, TreeRoundTripKeepsOrderPropertiesAndPictures)
{
    TCustMenuItems tree;
    TCustMenuItem* file = Sub(tree, QStringLiteral("MNU_FILE"), QStringLiteral("&Файл"));
    file->NoDelete = true;
    file->WindowList = true;
    file->Description = QStringLiteral("Файловые команды");
    TCustMenuItem* open = Leaf(*file->SubItems, QStringLiteral("OPEN"), QStringLiteral("&Открыть"), 5);
    open->ShortCut = QStringLiteral("Ctrl+O");
    open->Kind = mikTableForm;
    open->TfAlias = QStringLiteral("TF_OC");
    open->ReportAlias = QStringLiteral("REP");
    open->QueryRef = QStringLiteral("Q1 [Запрос]");
    open->ProcRef = QStringLiteral("BP1 [Процедура]");
    open->ActivatorName = QStringLiteral("Tune");
    open->ActivatorParam = QStringLiteral("Конфигурация");
    open->AddInModule = QStringLiteral("TestPlugIn");
    open->AddInFunction = QStringLiteral("RunOne");
    open->ToolPanel = 1;
    open->ToolPos = 3;
    // The literal has ten characters and the length 11 takes in its closing zero as well. The
    // picture thus has zero bytes inside and at its end, and both must survive the store.
    open->Glyph = std::make_unique<QByteArray>(QByteArray("BM\0\x01\xff\x00 end", 11));
    open->NumGlyphs = 2;
    open->VerFrom = QStringLiteral("10.80");
    open->VerTo = QStringLiteral("11.00");
    // Level order is item order, not name order; a tool item without a picture and an
    // empty submenu keep their shapes.
    Leaf(*file->SubItems, QStringLiteral("ZETA"), QStringLiteral("-"));
    // This item has a button but no picture, so its panel and position must come back although
    // there is nothing to store as a picture.
    TCustMenuItem* bare = Leaf(*file->SubItems, QStringLiteral("ALPHA"), QStringLiteral("Без картинки"));
    bare->ToolPanel = 0;
    bare->ToolPos = 1;
    TCustMenuItem* nested = Sub(*file->SubItems, QStringLiteral("NESTED"), QStringLiteral("Вложенное"));
    // The number 31 has to stay below SysProcCount(), because reading turns a number outside the
    // range into 0 and the comparison would then fail.
    Leaf(*nested->SubItems, QStringLiteral("DEEP"), QStringLiteral("Глубоко"), 31)->Kind = mikActivator;
    Sub(tree, QStringLiteral("EMPTY"), QStringLiteral("Пусто"));
    Leaf(tree, QStringLiteral("EXIT"), QStringLiteral("В&ыход"), 9);

    menu.Items().Assign(tree);
    menu.SaveItems();
    TMenuAdmin read;
    read.LoadItems(false);

    // What reading makes of what was not stored: no picture, no number of variants.
    bare->NumGlyphs = 0;
    // OPEN is left out because it has a picture and keeps its 2 variants. The other items are set
    // to 0 in the expected tree, since that is what reading gives them.
    for (TCustMenuItem* item : {file->SubItems->Items(1), nested, nested->SubItems->Items(0), file,
                                tree.Items(1), tree.Items(2)})
        item->NumGlyphs = 0;
    ExpectSameTree(tree, read.Items());

    // An item without a tool button stores neither picture nor number of variants.
    TConfigBase store;
    ASSERT_TRUE(store.Open(menuFile, false, QString()));
    const int zeta = store.OpenPath(-1, QStringLiteral("MNUADM\\MNU_FILE\\ZETA"), false, true);
    // The path is opened without creating it, so an index below 1 means that ZETA was not stored.
    // The size checks would then say nothing about the item.
    ASSERT_GE(zeta, 1);
    // A size of -1 stands for a property that is not there at all, which differs from a picture
    // stored with length 0.
    EXPECT_EQ(store.GetPropertySize(zeta, 102), -1);
    EXPECT_EQ(store.GetPropertySize(zeta, 103), -1);
    store.Close();
}

// The store is written by hand, property by property, because SaveItems would not produce these
// shapes: items without a caption, a submenu without data of its own and procedure numbers out of
// range.
TEST_F(MenuTest, ReadingKeepsDefaultsAndSetsStrayProcedureNumbersToNone)
{
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(menuFile, false, QString()));
        const int root = store.OpenPart(-1, QStringLiteral("MNUADM"), true);
        // Writes an item with little more than its code and procedure number. The button
        // properties are added only when a panel is given, so the other items show what reading
        // fills in by itself.
        auto leaf = [&](int part, const char* code, int sysProc, int toolPanel = -1) {
            const int c = store.OpenCollection(part, QLatin1String(code), true);
            store.WriteString(c, 10, QLatin1String(code));
            store.WriteInteger(c, 70, sysProc);
            store.WriteInteger(c, 100, toolPanel);
            if (toolPanel >= 0) {
                static const char none = 0;
                // A picture of length 0 with 4 variants beside it. Reading must treat it as no
                // picture and drop the 4, while the position 7 written below is kept. The pointer
                // still refers to a real byte.
                store.WriteBinary(c, 102, 0, &none);
                store.WriteInteger(c, 103, 4);
                store.WriteInteger(c, 101, 7);
            }
            store.CloseCollection(c);
        };
        leaf(root, "PLAIN", 8);
        // A submenu without its own collection.
        const int sub = store.OpenPart(root, QStringLiteral("NOHEAD"), true);
        leaf(sub, "NEG", -5);
        // The count itself is the first number outside the range, and the item after it uses the
        // last one inside. Together they catch a limit that is off by one in either direction.
        leaf(sub, "BEYOND", SysProcCount());
        leaf(sub, "LAST", SysProcCount() - 1);
        leaf(sub, "NOPIC", 0, 0);
        // Parts are closed from the inside out, and the store is closed before LoadItems opens the
        // same file.
        store.ClosePart(sub);
        store.ClosePart(root);
        store.Close();
    }
    menu.LoadItems(false);
    TCustMenuItems& items = menu.Items();
    ASSERT_EQ(items.Count(), 2);
    // No caption was written for PLAIN, so its code takes that place. NOHEAD has no data of its
    // own to read, and its caption stays empty.
    EXPECT_EQ(items.Items(0)->Caption, QStringLiteral("PLAIN"));
    EXPECT_FALSE(items.Items(0)->SubItems);
    const TCustMenuItem& head = *items.Items(1);
    ASSERT_TRUE(head.SubItems);
    EXPECT_EQ(head.Code, QStringLiteral("NOHEAD"));
    EXPECT_EQ(head.Caption, QString());
    EXPECT_EQ(head.Kind, mikSysProc);
    ASSERT_EQ(head.SubItems->Count(), 4);
    // -5 lies below the range and becomes 0, the same value that the number just beyond the end
    // gets.
    EXPECT_EQ(head.SubItems->Items(0)->SysProc, 0);
    EXPECT_EQ(head.SubItems->Items(1)->SysProc, 0);
    EXPECT_EQ(head.SubItems->Items(2)->SysProc, SysProcCount() - 1);
    const TCustMenuItem& noPic = *head.SubItems->Items(3);
    EXPECT_FALSE(noPic.Glyph);
    EXPECT_EQ(noPic.NumGlyphs, 0);
    EXPECT_EQ(noPic.ToolPos, 7);
}

// A missing part is an empty menu, while a missing file is an error that ends in an abort. The
// part is created by a load only when NewDatFile is set.
TEST_F(MenuTest, MissingMenuPartAndMissingFile)
{
    TCustMenuItems tree;
    // The tree is filled first to show that loading from a file without a menu clears it and does
    // not leave the old items standing.
    Leaf(tree, QStringLiteral("OLD"), QStringLiteral("Старое"));
    menu.Items().Assign(tree);
    menu.LoadItems(false);
    EXPECT_EQ(menu.Items().Count(), 0);
    auto hasPart = [&] {
        TConfigBase store;
        EXPECT_TRUE(store.Open(menuFile, false, QString()));
        // Opened without creating, so that looking for the part does not bring it into being. An
        // index below 1 means it is absent, and then there is nothing to close.
        const int part = store.OpenPart(-1, QStringLiteral("MNUADM"), false);
        if (part >= 1) store.ClosePart(part);
        store.Close();
        return part >= 1;
    };
    EXPECT_FALSE(hasPart());
    menu.NewDatFile = true;
    menu.LoadItems(false);
    EXPECT_TRUE(hasPart());

    adm.MenuFileName = dir.File(QStringLiteral("NOWHERE.DAT"));
    EXPECT_THROW(menu.LoadItems(false), EAbort);
}

TEST_F(MenuTest, NewCodesAreOneAboveTheLargestNumberWhateverTheCase)
{
    // Numbers are compared as numbers: ITEM7 and ITEM12 lead to ITEM13, although ITEM7 sorts later
    // as text. In ITEM9abc the leading digits count, giving ITEM10, while ITEMX has no number and
    // is passed over.
    const struct {
        QStringList codes;
        QString next;
    } cases[] = {
        {{}, QStringLiteral("ITEM1")},
        {{QStringLiteral("MNU_FILE"), QStringLiteral("ITEMX")}, QStringLiteral("ITEM1")},
        {{QStringLiteral("ITEM7"), QStringLiteral("ITEM12"), QStringLiteral("ITEMX")}, QStringLiteral("ITEM13")},
        // A code in other letters is the same entry of the store: the new code passes it.
        {{QStringLiteral("ITEM3"), QStringLiteral("item20")}, QStringLiteral("ITEM21")},
        {{QStringLiteral("ITEM9abc")}, QStringLiteral("ITEM10")},
    };
    for (const auto& c : cases) {
        TCustMenuItems tree;
        TCustMenuItem* sub = Sub(tree, QStringLiteral("S"), QStringLiteral("Подменю"));
        // The codes sit one level down, so the search for the largest number has to go into
        // submenus.
        for (const QString& code : c.codes) Leaf(*sub->SubItems, code, code);
        menu.Items().Assign(tree);
        EXPECT_EQ(menu.NewItemCode(), c.next) << c.codes.join(u',').toStdString();
    }
}

TEST_F(MenuTest, FindByCodeAndDeletable)
{
    TCustMenuItems tree;
    TCustMenuItem* sub = Sub(tree, QStringLiteral("S"), QStringLiteral("Подменю"));
    // The spaces around the code are intended. The item must be found by "DEEP" and "deep" alike,
    // so neither outer spaces nor letter case count in the search.
    TCustMenuItem* deep = Leaf(*sub->SubItems, QStringLiteral(" DEEP "), QStringLiteral("Глубоко"));
    Leaf(tree, QStringLiteral("TOP"), QStringLiteral("Верх"));
    EXPECT_EQ(tree.FindByCode(QStringLiteral("DEEP")), deep);
    EXPECT_EQ(tree.FindByCode(QStringLiteral("deep")), deep);
    EXPECT_EQ(tree.FindByCode(QStringLiteral("NONE")), nullptr);
    EXPECT_TRUE(tree.AllDeletable());
    deep->NoDelete = true;
    // One protected item deep in a submenu is enough to make the answer for the whole tree
    // negative.
    EXPECT_FALSE(tree.AllDeletable());
    EXPECT_TRUE(tree.Items(1)->SubItems == nullptr);
}

// Both refusals must come before anything is changed. Afterwards the window has not been rebuilt,
// the tree in memory is still the stored one and a fresh read finds KEEP.
TEST_F(MenuTest, ASaveRefusesCodesTheFileCannotKeepApartAndLeavesEverythingAsItWas)
{
    TCustMenuItems stored;
    Leaf(stored, QStringLiteral("KEEP"), QStringLiteral("Сохранённое"));
    menu.SetItems(stored);
    const int builds = view.builds;

    TCustMenuItems clash;
    // The two codes stand on different levels, a submenu and an item inside it. They still clash,
    // so codes must be unique in the whole tree and not just among neighbours.
    TCustMenuItem* sub = Sub(clash, QStringLiteral("Item1"), QStringLiteral("Подменю"));
    Leaf(*sub->SubItems, QStringLiteral("ITEM1"), QStringLiteral("Пункт"));
    EXPECT_EQ(ErrorOf([&] { menu.SetItems(clash); }),
              QStringLiteral("Коды пунктов меню 'Item1' и 'ITEM1' различаются только регистром букв, а в файле "
                             "меню это один код. Меню не сохранено."));
    TCustMenuItems blank;
    // A code made of spaces only counts as no code. The message names the item by its caption, as
    // there is no code to show.
    Leaf(blank, QStringLiteral("  "), QStringLiteral("Без кода"));
    EXPECT_EQ(ErrorOf([&] { menu.SetItems(blank); }),
              QStringLiteral("У пункта меню 'Без кода' не задан код. Меню не сохранено."));

    EXPECT_EQ(view.builds, builds);
    ExpectSameTree(menu.Items(), stored);
    TMenuAdmin read;
    read.LoadItems(false);
    ASSERT_EQ(read.Items().Count(), 1);
    EXPECT_EQ(read.Items().Items(0)->Code, QStringLiteral("KEEP"));
}

TEST_F(MenuTest, TheUpgradeFileIsSavedWithoutTheRights)
{
    // The file name alone decides, whatever folder it is in. The second name runs through the same
    // steps and shows that the rights are normally saved.
    for (const QString name : {QStringLiteral("upgrade.Dat"), QStringLiteral("OTHER.DAT")}) {
        adm.MenuFileName = dir.File(name);
        MakeStore(adm.MenuFileName, QStringLiteral("ME"));
        adm.ClearRights();
        // There must be a right to save, otherwise a missing part would prove nothing about the
        // upgrade file.
        adm.AddItemRights(QStringLiteral("ONE"));
        TCustMenuItems tree;
        Leaf(tree, QStringLiteral("ONE"), QStringLiteral("Один"));
        menu.Items().Assign(tree);
        menu.SaveItems();
        TConfigBase store;
        ASSERT_TRUE(store.Open(adm.MenuFileName, false, QString()));
        // Opened without creating, because a part made by this lookup would pass for saved rights.
        const int rights = store.OpenPart(-1, QStringLiteral("MNUUSER"), false);
        EXPECT_EQ(rights >= 1, name == QStringLiteral("OTHER.DAT")) << name.toStdString();
        if (rights >= 1) store.ClosePart(rights);
        store.Close();
    }
}

// Closed items stay in the menu but are disabled, which the view shows by brackets. Read-only
// access is enough to keep OPEN enabled and clickable.
TEST_F(MenuTest, TheMenuFollowsTheRightsOfTheUser)
{
    TCustMenuItems tree;
    TCustMenuItem* file = Sub(tree, QStringLiteral("FILE"), QStringLiteral("&Файл"));
    Leaf(*file->SubItems, QStringLiteral("OPEN"), QStringLiteral("&Открыть"))->ShortCut = QStringLiteral("Ctrl+O");
    Leaf(*file->SubItems, QStringLiteral("SEP"), QStringLiteral("-"));
    Leaf(*file->SubItems, QStringLiteral("SECRET"), QStringLiteral("Секрет"));
    TCustMenuItem* closed = Sub(tree, QStringLiteral("CLOSED"), QStringLiteral("Закрытое"));
    Leaf(*closed->SubItems, QStringLiteral("INSIDE"), QStringLiteral("Внутри"));
    Sub(tree, QStringLiteral("WINDOWS"), QStringLiteral("О&кна"))->WindowList = true;
    menu.Items().Assign(tree);
    // Without this, FILE and WINDOWS, which have no entry of their own, would be closed as well,
    // and the effect of the three restrictions could not be seen.
    OpenUnlisted();
    Restrict(QStringLiteral("SECRET"));
    Restrict(QStringLiteral("CLOSED"));
    Restrict(QStringLiteral("OPEN"), kAccessReadOnly);

    menu.BuildMenu();
    EXPECT_EQ(view.Under(0), (QStringList{QStringLiteral("&Файл"), QStringLiteral("(Закрытое)"), QStringLiteral("О&кна")}));
    const int fileId = view.Find(QStringLiteral("&Файл"))->id;
    EXPECT_EQ(view.Under(fileId), (QStringList{QStringLiteral("&Открыть"), QStringLiteral("-"), QStringLiteral("(Секрет)")}));
    EXPECT_EQ(view.windowList, view.Find(QStringLiteral("О&кна"))->id);
    const auto* open = view.Find(QStringLiteral("&Открыть"));
    EXPECT_EQ(open->info.ShortCut, QStringLiteral("Ctrl+O"));
    // An entry that opens a submenu has no action of its own; only the leaf below is clicked, and
    // its click is found in the log under its caption.
    EXPECT_FALSE(view.Find(QStringLiteral("&Файл"))->info.OnClick);
    open->info.OnClick();
    EXPECT_EQ(log.Clicked(), QStringList{QStringLiteral("&Открыть")});
    // An ordinary user has no entry of the administrator's.
    EXPECT_EQ(view.Find(QStringLiteral("Администратор меню")), nullptr);
}

TEST_F(MenuTest, TheMenuEditorsEntryIsTheAdministratorsOnly)
{
    // When the tree has the editor's item, the switch decides for an administrator whether it and
    // its submenu are enabled. Without the item, the administrator gets a separate entry at the
    // end of the menu bar.
    const struct {
        const char* name;
        int kind;
        bool switchOn;
        bool hasItem;
        const char* rootEntries;  // the entries of the menu bar
        const char* adminEntries; // the entries of the submenu holding the editor's item
    } cases[] = {
        {"administrator without the item", kUserAdministrator, false, false, "(Сервис)|Администратор меню", ""},
        {"user without the item", kUserOrdinary, false, false, "(Сервис)", ""},
        {"administrator, switch on", kUserAdministrator, true, true, "Сервис", "Правка меню"},
        {"administrator, switch off", kUserAdministrator, false, true, "(Сервис)", "(Правка меню)"},
        // The switch opens the editor's entry to administrators, never to every user.
        {"user, switch on", kUserOrdinary, true, true, "(Сервис)", "(Правка меню)"},
    };
    for (const auto& c : cases) {
        adm.CurrentUser.Kind = c.kind;
        menu.MAAccess = c.switchOn;
        adm.ClearRights();
        TCustMenuItems tree;
        TCustMenuItem* service = Sub(tree, QStringLiteral("SERVICE"), QStringLiteral("Сервис"));
        if (c.hasItem) Leaf(*service->SubItems, QStringLiteral("MENUADM"), QStringLiteral("Правка меню"), kSysProcMenuAdmin);
        // Both the submenu and the item are closed to everybody, so an enabled entry in the
        // results can only come from the administrator's switch.
        Restrict(QStringLiteral("SERVICE"));
        Restrict(QStringLiteral("MENUADM"));
        menu.Items().Assign(tree);
        menu.BuildMenu();
        EXPECT_EQ(view.Under(0).join(u'|'), QString::fromUtf8(c.rootEntries)) << c.name;
        // Each build clears the view and numbers its entries from 1, so SERVICE, added first, is
        // entry 1 and this lists what is inside it.
        EXPECT_EQ(view.Under(1).join(u'|'), QString::fromUtf8(c.adminEntries)) << c.name;
    }
}

TEST_F(MenuTest, ToolButtonsTakeTheSlotsOfAccessibleItemsInPositionOrder)
{
    OpenUnlisted();
    TCustMenuItems tree;
    TCustMenuItem* sub = Sub(tree, QStringLiteral("S"), QStringLiteral("Подменю"));
    auto tool = [&](TCustMenuItems& level, const QString& code, int panel, int pos) {
        TCustMenuItem* item = Leaf(level, code, u'К' + code);
        item->ToolPanel = panel;
        item->ToolPos = pos;
        item->Glyph = std::make_unique<QByteArray>(code.toLatin1());
        item->NumGlyphs = 2;
        return item;
    };
    // The items are added from position 6 down to 0, so the expected order can only come from
    // sorting by position and not from the order in the tree.
    for (int pos = 6; pos >= 0; --pos) tool(*sub->SubItems, QStringLiteral("U%1").arg(pos), 0, pos);
    tool(tree, QStringLiteral("L1"), 1, 1);
    tool(tree, QStringLiteral("L0"), 1, 0);
    // The view counts slots for panels 0 and 1 only, so the build must pass over panel 3 without
    // asking for its slots.
    tool(tree, QStringLiteral("ODD"), 3, 0);
    TCustMenuItem* hidden = Sub(tree, QStringLiteral("H"), QStringLiteral("Закрытое"));
    // The item has no restriction and holds the first position, but its submenu is closed, and
    // that alone must keep it off the panel.
    tool(*hidden->SubItems, QStringLiteral("INHIDDEN"), 0, 0);
    menu.Items().Assign(tree);
    Restrict(QStringLiteral("U2"));
    Restrict(QStringLiteral("H"));

    menu.BuildMenu();
    EXPECT_EQ(view.resets, 1);
    // Not accessible items take no slot; the sixth accessible one finds none left.
    EXPECT_EQ(view.Panel(0), (QStringList{QStringLiteral("U0"), QStringLiteral("U1"), QStringLiteral("U3"),
                                          QStringLiteral("U4"), QStringLiteral("U5")}));
    EXPECT_EQ(view.Panel(1), (QStringList{QStringLiteral("L0"), QStringLiteral("L1")}));
    const auto& first = view.toolSlots.front();
    EXPECT_EQ(first.slot, 0);
    EXPECT_EQ(first.info.Hint, QStringLiteral("КU0"));
    // The slot points at the item's own picture and has no copy, so it is valid only as long as
    // the item is.
    EXPECT_EQ(first.info.Glyph, first.info.Item->Glyph.get());
    EXPECT_EQ(first.info.NumGlyphs, 2);

    // A window without the lower panel; one without a menu bar gets nothing at all.
    view.slotCount[1] = -1;
    menu.BuildMenu();
    EXPECT_EQ(view.Panel(1), QStringList());
    EXPECT_EQ(view.Panel(0).size(), 5);
    view.hasMenu = false;
    menu.BuildMenu();
    EXPECT_TRUE(view.entries.empty());
    // The first two builds reset the slots once each. The third ends when BeginBuild returns
    // false, before it gets to them.
    EXPECT_EQ(view.resets, 2);
}

TEST_F(MenuTest, InitRunsOnceAndBuildsTheMenuWhenTheListsDoNotLoad)
{
    TCustMenuItems tree;
    Leaf(tree, QStringLiteral("ONE"), QStringLiteral("Один"));
    menu.SetItems(tree);
    // SetItems has already built the menu once, so the counter is set back to count only what Init
    // does.
    view.builds = 0;
    FailingQueries queries;
    FailingProcedures procedures;
    // The two answers are queued in the order in which Init reloads the lists. The second message
    // shows that a failure with the queries does not stop the procedures from being tried.
    prompts.Answer(mrOk, QStringLiteral("Ошибка загрузки перечня запросов"));
    prompts.Answer(mrOk, QStringLiteral("Ошибка загрузки бизнес-процедур"));
    menu.Init(nullptr);
    EXPECT_TRUE(menu.Initialized);
    EXPECT_TRUE(adm.RightsLoaded);
    EXPECT_EQ(view.builds, 1);
    // The item has no rights entry and unlisted items were not opened, so it is shown disabled.
    // The menu is still built in spite of both failed lists.
    EXPECT_EQ(view.Under(0), QStringList{QStringLiteral("(Один)")});
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].caption, ApplicationTitle());
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Ошибка загрузки перечня запросов:\nФайл QUERIES.DAT не найден"));
    // The silent abort has no message to add.
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Ошибка загрузки бизнес-процедур"));
    menu.Init(nullptr);
    EXPECT_EQ(view.builds, 1);
}

// The editor works on a copy with the user cards at hand; rights it changed without saving
// are dropped when it closes.
class MenuEditorTest : public AdminTest {};

// SetItems builds the menu, and the click on the administrator's entry then runs the editor before
// it returns, so the results can be checked at once.
TEST_P(MenuEditorTest, TheAdministratorsEntryOpensTheEditorOnACopyWithTheUserCards)
{
    DescribeAccounts();
    AddAccount(QStringLiteral("ADMIN"), QStringLiteral("!"));
    AddFileCard(1, QStringLiteral("ADMIN"), kUserAdministrator);
    // The menu goes into the file that already holds the user cards, so the cards can be loaded
    // from it when the editor opens.
    adm.MenuFileName = usersFile;
    TMenuAdmin menu;
    RecordingMenuView view;
    TMenuAdmin* previousMenu = SetMenuAdmin(&menu);
    TMenuView* previousView = SetMenuView(&view);
    TCustMenuItems tree;
    TCustMenuItem* one = tree.Add();
    one->Code = QStringLiteral("ONE");
    one->Caption = QStringLiteral("Один");
    menu.SetItems(tree);
    int opened = 0;
    SetMenuEditor([&](TCustMenuItems& copy) {
        ++opened;
        EXPECT_NE(&copy, &menu.Items());
        ExpectSameTree(copy, menu.Items());
        // The cards are there while the editor is open and gone afterwards, as the check of
        // adm.Users below shows.
        EXPECT_EQ(adm.IndexOfUser(QStringLiteral("ADMIN")), 0);
        adm.AddItemRights(QStringLiteral("UNSAVED"));
    });

    const auto* entry = view.Find(QStringLiteral("Администратор меню"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parent, 0);
    // Ids are given in order of adding, so an id equal to the number of entries means that this
    // one was added last.
    EXPECT_EQ(entry->id, int(view.entries.size()));
    entry->info.OnClick();
    EXPECT_EQ(opened, 1);
    EXPECT_LT(adm.IndexOfItemRights(QStringLiteral("UNSAVED")), 0);
    EXPECT_TRUE(adm.Users.empty());

    // The callback refers to locals of this test, and the menu and view are locals too, so all
    // three are taken out before the test ends.
    SetMenuEditor({});
    SetMenuView(previousView);
    SetMenuAdmin(previousMenu);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, MenuEditorTest, ::testing::Values(TestDriver::Sqlite), AdminDriverName);
