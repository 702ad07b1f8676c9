// "Администратор главного меню" on the offscreen platform, opened by the menu administrator
// over a tree of its own: adding, codes, shortcuts, deleting, rights and saving, driven by
// clicks and keys.

#include "admin/forms/menu_kind_chooser.h"
#include "admin/forms/mnu_adm_form.h"
#include "admin/forms/plug_ins_forms.h"
#include "admin/forms/modal_steps.h"
#include "admin/item_access.h"
#include "admin/menu_fixture.h"
#include "support/user_kind_scope.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class MnuAdmFormTest : public MenuTest {
protected:
    // Builds a tree with two main items: REPORTS holds REP_AM and the submenu NESTED, which in
    // turn holds DEEP; SERVICE holds one separator, LINE. The tests count on these codes and on
    // their order.
    void SetUp() override
    {
        MenuTest::SetUp();
        adm.CurrentUser.Kind = kUserAdministrator;
        // This fixture has no audit table: the rows of the events are the installation's tests'.
        logWasOn = AuditLog().On;
        AuditLog().On = false;
        MakeStore(dir.File(QStringLiteral("queries.dat")), QStringLiteral("QR"));
        MakeStore(dir.File(QStringLiteral("bp.dat")), QStringLiteral("BP"));
        TCustMenuItems tree;
        TCustMenuItem* reports = Sub(tree, QStringLiteral("REPORTS"), QStringLiteral("О&тчеты"));
        Leaf(*reports->SubItems, QStringLiteral("REP_AM"), QStringLiteral("Расчет &амортизации"));
        TCustMenuItem* nested = Sub(*reports->SubItems, QStringLiteral("NESTED"), QStringLiteral("Прочее"));
        Leaf(*nested->SubItems, QStringLiteral("DEEP"), QStringLiteral("Глубоко"));
        TCustMenuItem* service = Sub(tree, QStringLiteral("SERVICE"), QStringLiteral("&Сервис"));
        Leaf(*service->SubItems, QStringLiteral("LINE"), QStringLiteral("-"));
        // The first four codes get an entry in the rights, SERVICE and LINE do not. The test of
        // deleting relies on it: three entries go and one is left.
        adm.AddItemRights(QStringLiteral("REPORTS"));
        adm.AddItemRights(QStringLiteral("REP_AM"));
        adm.AddItemRights(QStringLiteral("NESTED"));
        adm.AddItemRights(QStringLiteral("DEEP"));
        menu.SetItems(tree);
        InstallMenuEditor();
    }
    void TearDown() override
    {
        SetMenuEditor(nullptr);
        // A test may install a dialog that refers to its own local variables, so the dialog must
        // not remain after the test.
        SetItemAccessDialog(nullptr);
        AuditLog().On = logWasOn;
        MenuTest::TearDown();
    }
    // The editor over a copy of the menu tree as the menu administrator opens it (the users
    // file it reads first is another test's matter), driven by `act`; left with "OK" unless
    // `act` closed it.
    void Run(std::function<void(TMnuAdmForm*)> act)
    {
        // Proves that the form came up and the steps ran; without it, checks inside steps that
        // never ran would pass unnoticed.
        bool seen = false;
        // The steps are arranged before exec, which does not return until the form is closed.
        WhenModal<TMnuAdmForm>([&, act](TMnuAdmForm* d) {
            seen = true;
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            act(d);
            // The button is clicked only while the form is still open, so steps that close it
            // themselves decide how it ends.
            if (d->isVisible()) QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        });
        TCustMenuItems copy;
        copy.Assign(menu.Items());
        TMnuAdmForm form(copy);
        form.exec();
        EXPECT_TRUE(seen);
    }
    // Replaces the text as a user would, so that the edit's signals fire. Characters are sent as
    // text without a key code, which works for Cyrillic too; an empty text just clears the edit.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void Pick(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Looks through all levels for the exact text as the tree shows it, without ampersands. The
    // first match wins, and null means there is none.
    static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    static void PickNode(QTreeWidget* tree, const QString& text)
    {
        QTreeWidgetItem* node = Node(tree, text);
        ASSERT_NE(node, nullptr) << text.toStdString();
        // The rectangle of a node is of use for a click only when the node is in view.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // The page's tab clicked.
    static void ShowPage(QTabWidget* pages, QWidget* page)
    {
        QTabBar* bar = pages->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        // Goes by way of the tab and not by setting the page, so a tab that cannot be clicked
        // makes the check below fail.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
        EXPECT_EQ(pages->currentWidget(), page);
    }
    static void Shot(QWidget* w, const QString& name)
    {
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png")));
    }
    // Only the direct children are listed, not what lies below them.
    static QStringList Texts(QTreeWidgetItem* node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i) out << node->child(i)->text(0);
        return out;
    }
    // Reads the saved file through a menu administrator of its own, so the result shows what is on
    // disk and not what the fixture's menu holds in memory. It is empty both for an unknown code
    // and for an item without a submenu.
    QStringList StoredCodes(const QString& main)
    {
        TMenuAdmin read;
        // The reading object is the current administrator only while it loads; the former one is
        // back before the codes are collected.
        TMenuAdmin* previous = SetMenuAdmin(&read);
        read.LoadItems(false);
        SetMenuAdmin(previous);
        QStringList out;
        TCustMenuItem* item = read.Items().FindByCode(main);
        if (item && item->SubItems)
            for (int i = 0; i < item->SubItems->Count(); ++i) out << item->SubItems->Items(i)->Code;
        return out;
    }
    bool logWasOn = true;
    // Prepares the reply to the next message with this text, so it has to come before the step
    // that brings the message up.
    void Answer(int result, const char16_t* fragment) { prompts.Answer(result, QString::fromUtf16(fragment)); }
    // On failure the texts that did appear are printed, which tells a wrong message from a missing
    // one.
    void ExpectAnswered() { EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString(); }
};

TEST_F(MnuAdmFormTest, AnItemAddedUnderReportsIsSavedAndTheMenuRebuiltAtOnce)
{
    // Taken beforehand, so the check after saving counts only the builds caused by the form.
    const int builds = view.builds;
    Run([&](TMnuAdmForm* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Администратор главного меню"));
        ASSERT_EQ(d->MainItemsList->count(), 2);
        // The editor shows captions without the ampersand, while the item keeps it.
        EXPECT_EQ(d->MainItemsList->item(0)->text(), QStringLiteral("Отчеты"));
        QTreeWidgetItem* root = d->SubMnuTreeView->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), QStringLiteral("Отчеты"));
        EXPECT_EQ(Texts(root), QStringList({QStringLiteral("Расчет амортизации"), QStringLiteral("Прочее")}));
        EXPECT_FALSE(d->Button2->isEnabled());
        EXPECT_TRUE(d->Button1->isEnabled());
        // Nothing has been changed yet, so there is nothing to save.
        EXPECT_FALSE(d->SaveBtn->isEnabled());
        Shot(d, QStringLiteral("menu_editor_main"));

        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        // With a plain item selected the new one joins its submenu at the end, after "Прочее", as
        // the saved order below shows.
        QTest::mouseClick(d->AddSubItemBtn, Qt::LeftButton);
        EXPECT_EQ(d->SubItemCaptionEdit->text(), QString());
        EXPECT_TRUE(d->SubItemCaptionEdit->hasFocus());
        // The new item gets the code ITEM1 at once, as no item of this tree uses it.
        EXPECT_EQ(d->SubItemCodeEdit->text(), QStringLiteral("ITEM1"));
        EXPECT_TRUE(d->Button2->isEnabled());
        Type(d->SubItemCaptionEdit, QStringLiteral("&Новый отчет"));
        // The node follows the typing, and the ampersand is dropped there too.
        EXPECT_EQ(d->SubMnuTreeView->currentItem()->text(0), QStringLiteral("Новый отчет"));
        Type(d->ShortCutEdit, QStringLiteral("Ctrl+N"));
        EXPECT_TRUE(d->SaveBtn->isEnabled());
        Shot(d, QStringLiteral("menu_editor_item"));
        d->SubPages->setCurrentIndex(1);
        Shot(d, QStringLiteral("menu_editor_special"));
        d->SubPages->setCurrentIndex(2);
        Shot(d, QStringLiteral("menu_editor_tools"));
        d->SubPages->setCurrentIndex(3);
        Shot(d, QStringLiteral("menu_editor_version"));
        d->SubPages->setCurrentIndex(0);
    });
    // Saving rebuilds the menu exactly once.
    EXPECT_EQ(view.builds, builds + 1);
    // The built menu gets the stored captions with their ampersands, unlike the editor's lists.
    EXPECT_EQ(view.Under(view.Find(QStringLiteral("О&тчеты"))->id),
              QStringList({QStringLiteral("Расчет &амортизации"), QStringLiteral("Прочее"), QStringLiteral("&Новый отчет")}));
    EXPECT_EQ(view.Find(QStringLiteral("&Новый отчет"))->info.ShortCut, QStringLiteral("Ctrl+N"));
    EXPECT_EQ(StoredCodes(QStringLiteral("REPORTS")),
              QStringList({QStringLiteral("REP_AM"), QStringLiteral("NESTED"), QStringLiteral("ITEM1")}));
    TAdmUser reader;
    reader.MenuFileName = adm.MenuFileName;
    reader.LoadRights();
    // An index from 0 up means found: the new item has an entry in the saved rights as well.
    EXPECT_GE(reader.IndexOfItemRights(QStringLiteral("ITEM1")), 0);
}

TEST_F(MnuAdmFormTest, CodesAreCheckedAgainstOtherItemsWhateverTheirLetterCase)
{
    Run([&](TMnuAdmForm* d) {
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        // The item's own code in other letters is its own.
        Type(d->SubItemCodeEdit, QStringLiteral("rep_am"));
        // Leaving an item is what sets off the check of its code.
        PickNode(d->SubMnuTreeView, QStringLiteral("Прочее"));
        EXPECT_EQ(d->SubMnuTreeView->currentItem()->text(0), QStringLiteral("Прочее"));
        EXPECT_EQ(d->CurrentSub()->Code, QStringLiteral("NESTED"));
        // Another item's code is refused; "Yes" puts a new one into the edit.
        Type(d->SubItemCodeEdit, QStringLiteral("deep"));
        Answer(mrYes, u"Код пункта меню не уникальный!\nСгенерировать новый код?");
        PickNode(d->SubMnuTreeView, QStringLiteral("Отчеты"));
        ExpectAnswered();
        // The click was on another node, but the selection stays on the item with the refused
        // code, on the page with its edit.
        EXPECT_EQ(d->SubMnuTreeView->currentItem()->text(0), QStringLiteral("Прочее"));
        EXPECT_EQ(d->SubPages->currentIndex(), 1);
        EXPECT_TRUE(d->SubItemCodeEdit->hasFocus());
        // "Yes" has put a free code into the edit; it is not checked until the item is left again.
        EXPECT_EQ(d->SubItemCodeEdit->text(), QStringLiteral("ITEM1"));
        // An empty code is refused too.
        Type(d->SubItemCodeEdit, QString());
        // With "No" the edit stays empty, and the item still cannot be left until a usable code is
        // typed.
        Answer(mrNo, u"Не задан код пункта меню!");
        PickNode(d->SubMnuTreeView, QStringLiteral("Отчеты"));
        ExpectAnswered();
        EXPECT_EQ(d->SubItemCodeEdit->text(), QString());
        Type(d->SubItemCodeEdit, QStringLiteral("OTHER"));
        PickNode(d->SubMnuTreeView, QStringLiteral("Отчеты"));
        EXPECT_EQ(d->SubMnuTreeView->currentItem()->text(0), QStringLiteral("Отчеты"));
    });
    // The first code is saved in the letters typed last, although it differs from the old one only
    // in their case.
    EXPECT_EQ(StoredCodes(QStringLiteral("REPORTS")), QStringList({QStringLiteral("rep_am"), QStringLiteral("OTHER")}));
    // The rights follow a changed code.
    TAdmUser reader;
    reader.MenuFileName = adm.MenuFileName;
    reader.LoadRights();
    // The entry of NESTED has moved to the new code and has not been doubled: the old one is no
    // longer found.
    EXPECT_GE(reader.IndexOfItemRights(QStringLiteral("OTHER")), 0);
    EXPECT_LT(reader.IndexOfItemRights(QStringLiteral("NESTED")), 0);
}

TEST_F(MnuAdmFormTest, ShortcutsThePlatformReadsAreTakenOthersRefused)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"Ctrl+R", true}, {"F5", true}, {"", true}, {"Shift+Ctrl+F2", true},
        {"Ctrl+", false}, {"Ctrl+R, Ctrl+T", false}, {"Кнопка", false}, {"Ctrl+Alt", false},
    };
    Run([&](TMnuAdmForm* d) {
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            Type(d->ShortCutEdit, QString::fromUtf8(c.text));
            if (!c.accepted) Answer(mrOk, u"Неверный акселератор");
            PickNode(d->SubMnuTreeView, QStringLiteral("Отчеты"));
            ExpectAnswered();
            // The root is the main item and has no current sub-item. Null therefore means that the
            // selection did move, which happens only with an accepted text.
            EXPECT_EQ(d->CurrentSub() == nullptr, c.accepted);
            if (!c.accepted) {
                EXPECT_TRUE(d->ShortCutEdit->hasFocus());
                // A refused text holds the selection on the item, so it is cleared before the loop
                // can move on to the next case.
                Type(d->ShortCutEdit, QString());
                PickNode(d->SubMnuTreeView, QStringLiteral("Отчеты"));
            }
            PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        }
        // "No" drops the changes made by the cases, and as the form is then closed, Run does not
        // click "OK".
        Answer(mrNo, u"Сохранить изменения?");
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        ExpectAnswered();
    });
}

TEST_F(MnuAdmFormTest, DeletingItemsRemovesTheirRightsWithAnEventAndEmptiedSubmenusTurnIntoItems)
{
    Run([&](TMnuAdmForm* d) {
        // The last item of a nested submenu: the submenu becomes a plain item again.
        PickNode(d->SubMnuTreeView, QStringLiteral("Глубоко"));
        Answer(mrYes, u"Удалить пункт меню?");
        QTest::mouseClick(d->DelSubItemBtn, Qt::LeftButton);
        ExpectAnswered();
        // With its last child gone, the parent becomes the current node.
        EXPECT_EQ(d->SubMnuTreeView->currentItem()->text(0), QStringLiteral("Прочее"));
        EXPECT_EQ(d->CurrentSub()->SubItems, nullptr);
        EXPECT_TRUE(d->ShortCutEdit->isEnabled());
        // A no-delete item is kept.
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        // The mark takes effect at once: the deletion is refused without the usual question. A
        // second click on the box further down takes the mark off again.
        QTest::mouseClick(d->SubItemNoDeleteChkBx, Qt::LeftButton);
        Answer(mrOk, u"Удаление пункта запрещено!");
        QTest::mouseClick(d->DelSubItemBtn, Qt::LeftButton);
        ExpectAnswered();
        QTest::mouseClick(d->SubItemNoDeleteChkBx, Qt::LeftButton);
        Answer(mrYes, u"Удалить пункт меню?");
        QTest::mouseClick(d->DelSubItemBtn, Qt::LeftButton);
        Answer(mrYes, u"Удалить пункт меню?");
        // No node is picked in between: after REP_AM is gone the selection is on "Прочее", so the
        // second click deletes that one.
        QTest::mouseClick(d->DelSubItemBtn, Qt::LeftButton);
        ExpectAnswered();
        // The main item keeps its empty submenu.
        QTreeWidgetItem* root = d->SubMnuTreeView->topLevelItem(0);
        EXPECT_EQ(root->childCount(), 0);
        // A main item differs from a nested one here: it stays a submenu even with nothing in it.
        EXPECT_NE(d->CurrentMain()->SubItems, nullptr);
        // One event for each deleted item, in the order of deletion. The refused attempt has left
        // none.
        EXPECT_EQ(d->RightsEvents().Count(), 3);
        QStringList texts;
        for (int i = 0; i < d->RightsEvents().Count(); ++i) texts << d->RightsEvents().Events(i).Message;
        EXPECT_EQ(texts, QStringList({QStringLiteral("Удалены права доступа к объекту DEEP."),
                                      QStringLiteral("Удалены права доступа к объекту REP_AM."),
                                      QStringLiteral("Удалены права доступа к объекту NESTED.")}));
    });
    EXPECT_EQ(StoredCodes(QStringLiteral("REPORTS")), QStringList());
    TAdmUser reader;
    reader.MenuFileName = adm.MenuFileName;
    reader.LoadRights();
    // Of the four entries made in SetUp, three went with their items.
    ASSERT_EQ(reader.Rights.size(), 1u);
    EXPECT_EQ(reader.Rights[0]->ItemCode, QStringLiteral("REPORTS"));
}

TEST_F(MnuAdmFormTest, ANewMainItemGetsANewCodeAndMovesBeforeTheOthers)
{
    Run([&](TMnuAdmForm* d) {
        QTest::mouseClick(d->AddMainItemBtn, Qt::LeftButton);
        // The new main item is added at the end, at row 2, and becomes the current one.
        EXPECT_EQ(d->MainItemsList->count(), 3);
        EXPECT_EQ(d->MainItemCodeEdit->text(), QStringLiteral("ITEM1"));
        EXPECT_TRUE(d->MainItemCaptionEdit->hasFocus());
        Type(d->MainItemCaptionEdit, QStringLiteral("&Справка"));
        EXPECT_EQ(d->MainItemsList->item(2)->text(), QStringLiteral("Справка"));
        EXPECT_EQ(d->SubMnuTreeView->topLevelItem(0)->text(0), QStringLiteral("Справка"));
        // One step up takes it from row 2 to row 1, and the selection moves along with it.
        QTest::mouseClick(d->UpMainItemBtn, Qt::LeftButton);
        EXPECT_EQ(d->MainItemsList->item(1)->text(), QStringLiteral("Справка"));
        EXPECT_EQ(d->MainItemsList->currentRow(), 1);
    });
    QStringList top;
    for (const auto& e : view.entries)
        if (e.parent == 0) top << e.info.Caption;
    // Only the first three are compared, so entries that follow them do not matter.
    EXPECT_EQ(top.mid(0, 3), QStringList({QStringLiteral("О&тчеты"), QStringLiteral("&Справка"), QStringLiteral("&Сервис")}));
}

TEST_F(MnuAdmFormTest, ClosingByTheFrameAsksAboutUnsavedChanges)
{
    // The file's bytes before the form is opened, to be compared with those after it.
    const QByteArray before = [&] {
        QFile f(adm.MenuFileName);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Run([&](TMnuAdmForm* d) {
        Type(d->MainItemCaptionEdit, QStringLiteral("Другие отчеты"));
        // "Cancel" keeps the form open with its changes, so the second attempt to close asks the
        // same question again.
        Answer(mrCancel, u"Сохранить изменения?");
        d->close();
        ExpectAnswered();
        EXPECT_TRUE(d->isVisible());
        Answer(mrNo, u"Сохранить изменения?");
        d->close();
        ExpectAnswered();
        // The form is closed by now, so Run leaves out its click on "OK", which would have saved.
        EXPECT_FALSE(d->isVisible());
    });
    QFile f(adm.MenuFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The form worked on a copy of the tree, so the menu in use still has the old caption.
    EXPECT_EQ(menu.Items().Items(0)->Caption, QStringLiteral("О&тчеты"));
}

TEST_F(MnuAdmFormTest, APictureThatDoesNotSuitAButtonIsRefusedAndAGoodOneStored)
{
    Run([&](TMnuAdmForm* d) {
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        d->SubPages->setCurrentWidget(d->SubToolPage);
        EXPECT_TRUE(d->cbToolButton->isEnabled());
        EXPECT_TRUE(d->cbToolButton->isVisible());
        // The click is aimed at the box near the left edge, since the widget may be wider than the
        // part that reacts.
        QTest::mouseClick(d->cbToolButton, Qt::LeftButton, {}, QPoint(8, d->cbToolButton->height() / 2));
        EXPECT_TRUE(d->cbToolButton->isChecked());
        EXPECT_TRUE(d->btnPasteBmp->isEnabled());
        // A picture of 1025 by 16 is refused with a message.
        QImage big(1025, 16, QImage::Format_RGB32);
        big.fill(Qt::red);
        QApplication::clipboard()->setImage(big);
        Answer(mrOk, u"Изображение не подходит для кнопки");
        QTest::mouseClick(d->btnPasteBmp, Qt::LeftButton);
        ExpectAnswered();
        // There is nothing to copy, which shows that the refused picture was not kept.
        EXPECT_FALSE(d->btnCopyBmp->isEnabled());
        QImage good(32, 16, QImage::Format_RGB32);
        good.fill(Qt::blue);
        QApplication::clipboard()->setImage(good);
        QTest::mouseClick(d->btnPasteBmp, Qt::LeftButton);
        // The number of variants is derived from the size: 32 / 16 = 2.
        EXPECT_EQ(d->ebNumGlyphs->text(), QStringLiteral("2"));
        EXPECT_TRUE(d->btnCopyBmp->isEnabled());
        QTest::mouseClick(d->rbLowerPanel, Qt::LeftButton);
        Shot(d, QStringLiteral("menu_editor_tool_picture"));
    });
    TCustMenuItem* item = menu.Items().FindByCode(QStringLiteral("REP_AM"));
    ASSERT_NE(item, nullptr);
    // The lower panel is number 1.
    EXPECT_EQ(item->ToolPanel, 1);
    EXPECT_EQ(item->NumGlyphs, 2);
    ASSERT_TRUE(item->Glyph);
    // The clipboard holds an image and not a file, yet the item stores it in BMP form, which
    // begins with these two letters.
    EXPECT_TRUE(item->Glyph->startsWith("BM"));
    EXPECT_EQ(view.Panel(1), QStringList({QStringLiteral("REP_AM")}));
}

TEST_F(MnuAdmFormTest, TheRightsOfAnItemAreGivenInTheAccessDialogAndSavedWithTheMenu)
{
    QString shownCaption;
    // Stands in for the real dialog: it changes the type in the entry it is given, notes one event
    // and reports acceptance by returning true.
    SetItemAccessDialog([&](TItemAccessArgs& a) {
        shownCaption = a.Caption;
        a.Entry->ItemType = kItemBlackList;
        const TChangeUserEvent e(QStringLiteral("Изменен тип пункта REP_AM"));
        a.Events->Write(&e);
        return true;
    });
    Run([&](TMnuAdmForm* d) {
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        QTest::mouseClick(d->Button2, Qt::LeftButton);
        // A change of rights alone is enough for the form to have something to save.
        EXPECT_TRUE(d->SaveBtn->isEnabled());
        EXPECT_EQ(d->RightsEvents().Count(), 1);
    });
    // The dialog gets the stored caption with its ampersand, not the one shown in the tree.
    EXPECT_EQ(shownCaption, QStringLiteral("Расчет &амортизации"));
    TAdmUser reader;
    reader.MenuFileName = adm.MenuFileName;
    reader.LoadRights();
    const int i = reader.IndexOfItemRights(QStringLiteral("REP_AM"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(reader.Rights[size_t(i)]->ItemType, kItemBlackList);
}

// The version page is a plain item's own: it shows and takes the item's versions and
// description; for the main item (the tree's root), a submenu and a line it stays shut and
// empty, and their stored texts are not changed.
TEST_F(MnuAdmFormTest, TheVersionPageIsAPlainItemsOwnAndShutForTheRestWhichKeepTheirTexts)
{
    TCustMenuItems tree;
    tree.Assign(menu.Items());
    // One of each sort that has no version page: a main item, a submenu and a separator. They get
    // texts beforehand, so that a loss on saving can be noticed.
    for (const char* code : {"REPORTS", "NESTED", "LINE"}) {
        TCustMenuItem* item = tree.FindByCode(QLatin1String(code));
        ASSERT_NE(item, nullptr) << code;
        item->VerFrom = QStringLiteral("9.00");
        item->Description = QStringLiteral("Прежнее описание");
    }
    menu.SetItems(tree);
    Run([&](TMnuAdmForm* d) {
        Pick(d->MainItemsList, 0);
        EXPECT_FALSE(d->SubVerPage->isEnabled());
        // REPORTS does have "9.00" stored, but the page does not show it.
        EXPECT_TRUE(d->edVerBeg->text().isEmpty());
        EXPECT_TRUE(d->meOpis->toPlainText().isEmpty());
        PickNode(d->SubMnuTreeView, QStringLiteral("Прочее"));
        EXPECT_FALSE(d->SubVerPage->isEnabled());
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        ASSERT_TRUE(d->SubVerPage->isEnabled());
        ShowPage(d->SubPages, d->SubVerPage);
        Type(d->edVerBeg, QStringLiteral("10.50"));
        Type(d->edVerEnd, QStringLiteral("10.90"));
        d->meOpis->setFocus();
        // The description is a multi-line edit, which Type does not take, so its characters are
        // sent one by one here.
        for (const QChar c : QStringLiteral("Расчет за месяц"))
            QTest::sendKeyEvent(QTest::KeyAction::Click, d->meOpis, Qt::Key_unknown, QString(c), Qt::NoModifier);
        Shot(d, QStringLiteral("menu_editor_version"));
        // Back to the main item: its page is shut again, and the item's texts stay.
        QTreeWidgetItem* root = d->SubMnuTreeView->topLevelItem(0);
        QTest::mouseClick(d->SubMnuTreeView->viewport(), Qt::LeftButton, {}, d->SubMnuTreeView->visualItemRect(root).center());
        EXPECT_FALSE(d->SubVerPage->isEnabled());
        // The edits are emptied on leaving the item, though its own texts have been stored by
        // then, as the checks after saving show.
        EXPECT_TRUE(d->edVerBeg->text().isEmpty());
        Pick(d->MainItemsList, 1);
        // The tree does not necessarily show a separator as "-", so the form's own function gives
        // the text to look for.
        PickNode(d->SubMnuTreeView, TMnuAdmForm::DisplayCaption(QStringLiteral("-")));
        EXPECT_FALSE(d->SubVerPage->isEnabled());
        EXPECT_TRUE(d->SaveBtn->isEnabled());
    });
    const TCustMenuItem* item = menu.Items().FindByCode(QStringLiteral("REP_AM"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->VerFrom, QStringLiteral("10.50"));
    EXPECT_EQ(item->VerTo, QStringLiteral("10.90"));
    EXPECT_EQ(item->Description, QStringLiteral("Расчет за месяц"));
    for (const char* code : {"REPORTS", "NESTED", "LINE"}) {
        SCOPED_TRACE(code);
        const TCustMenuItem* kept = menu.Items().FindByCode(QLatin1String(code));
        ASSERT_NE(kept, nullptr);
        // The three items were visited while the edits were empty. Had the form stored a page that
        // is shut, these texts would be gone.
        EXPECT_EQ(kept->VerFrom, QStringLiteral("9.00"));
        EXPECT_EQ(kept->Description, QStringLiteral("Прежнее описание"));
    }
}

// "Загрузить" takes the button's picture from a file chosen in "Выбор изображения": a file
// that is no BMP image is refused with nothing changed, a BMP file is stored byte for byte.
TEST_F(MnuAdmFormTest, APictureLoadedFromAFileMustBeABmpAndIsStoredAsTheFileHoldsIt)
{
    // A width of 48 at a height of 16 makes three variants.
    QImage picture(48, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString good = dir.File(QStringLiteral("three.bmp"));
    ASSERT_TRUE(picture.save(good, "BMP"));
    const QString notBmp = dir.File(QStringLiteral("disguised.bmp"));
    // PNG content under a .bmp name, so the refusal has to come from the content and not from the
    // extension.
    ASSERT_TRUE(picture.save(notBmp, "PNG"));
    QByteArray goodBytes;
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        goodBytes = f.readAll();
    }
    // The file chosen in the dialog, then its open button clicked.
    const auto choose = [](const QString& file) {
        // The file's name is captured by value, because the steps run later, when the dialog opens
        // and this call has long returned.
        WhenModal<QFileDialog>([file](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выбор изображения"));
            dialog->selectFile(file);
            auto* box = dialog->findChild<QDialogButtonBox*>();
            QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
            if (!open) {
                ADD_FAILURE() << "no open button";
                // The dialog must be closed even on failure, or its event loop would never end and
                // the test would hang.
                dialog->reject();
                return;
            }
            QTest::mouseClick(open, Qt::LeftButton);
            // Still visible after the click means the file was not accepted by the dialog itself;
            // that is reported and the dialog closed.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stays open";
                dialog->reject();
            }
        });
    };
    Run([&](TMnuAdmForm* d) {
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        ShowPage(d->SubPages, d->SubToolPage);
        QTest::mouseClick(d->cbToolButton, Qt::LeftButton, {}, QPoint(8, d->cbToolButton->height() / 2));
        ASSERT_TRUE(d->btnLoadBmp->isEnabled());
        // Both the steps for the dialog and the reply to the message are arranged before the
        // click, which returns only after both are over.
        choose(notBmp);
        Answer(mrOk, u"Изображение не подходит для кнопки");
        QTest::mouseClick(d->btnLoadBmp, Qt::LeftButton);
        ExpectAnswered();
        EXPECT_FALSE(d->btnCopyBmp->isEnabled());
        choose(good);
        QTest::mouseClick(d->btnLoadBmp, Qt::LeftButton);
        EXPECT_TRUE(d->btnCopyBmp->isEnabled());
        EXPECT_EQ(d->ebNumGlyphs->text(), QStringLiteral("3"));
        Shot(d, QStringLiteral("menu_editor_picture_file"));
    });
    const TCustMenuItem* item = menu.Items().FindByCode(QStringLiteral("REP_AM"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Glyph);
    // Equality with the file's bytes rules out that the picture was decoded and written anew.
    EXPECT_EQ(*item->Glyph, goodBytes);
    EXPECT_EQ(item->NumGlyphs, 3);
}

// An item that runs an add-in: the add-in and its function are chosen in "Надстройки"
// opened by "..."; the item takes the module and the function, and the function's
// description as its caption while none was typed.
TEST_F(MnuAdmFormTest, AnAddInChosenInTheListGivesTheItemItsModuleFunctionAndCaption)
{
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    InstallPlugInsForms();
    // Its destructor takes the two dialogs away on every way out, also when an ASSERT ends the
    // test early.
    struct Uninstall {
        ~Uninstall()
        {
            SetPlugInsListDialog(nullptr);
            SetPlugInsAboutDialog(nullptr);
        }
    } uninstall;
    // Filled inside the steps, because the code is generated by the form; it is needed after
    // saving to find the item.
    QString code;
    Run([&](TMnuAdmForm* d) {
        PickNode(d->SubMnuTreeView, QStringLiteral("Расчет амортизации"));
        QTest::mouseClick(d->AddSubItemBtn, Qt::LeftButton);
        ASSERT_NE(d->CurrentSub(), nullptr);
        code = d->CurrentSub()->Code;
        QRadioButton* radio = d->Kind->rbAddIn;
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        ASSERT_TRUE(radio->isChecked());
        ASSERT_TRUE(d->Kind->BitBtn1->isVisible());
        bool listed = false;
        // Arranged before the "..." button is clicked, since that click opens a modal list and
        // waits for it.
        WhenModal<TFPlugInsList>([&](TFPlugInsList* list) {
            listed = true;
            ASSERT_EQ(list->lbPI->count(), 1);
            QTest::mouseClick(list->lbPI->viewport(), Qt::LeftButton, {}, list->lbPI->visualItemRect(list->lbPI->item(0)).center());
            // The functions belong to the add-in chosen, so they are counted after the click on
            // it.
            ASSERT_EQ(list->lbFuncs->count(), 2);
            QTest::mouseClick(list->lbFuncs->viewport(), Qt::LeftButton, {}, list->lbFuncs->visualItemRect(list->lbFuncs->item(0)).center());
            QTest::mouseClick(list->gbOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->Kind->BitBtn1, Qt::LeftButton);
        // An ASSERT inside the steps leaves only the steps, so this check tells whether the list
        // opened at all.
        EXPECT_TRUE(listed);
        // The edits show the name together with its description in brackets; the saved item takes
        // only the part before " - ".
        EXPECT_EQ(d->Kind->ePlugIns->text(), QStringLiteral("TestPlugIn - [Тестовая надстройка]"));
        EXPECT_EQ(d->Kind->ePIFunc->text(), QStringLiteral("RunOne - [Первая функция]"));
        // The new item's caption was empty, so the function's description could fill it.
        EXPECT_EQ(d->SubItemCaptionEdit->text(), QStringLiteral("Первая функция"));
        Shot(d, QStringLiteral("menu_editor_add_in"));
    });
    const TCustMenuItem* item = menu.Items().FindByCode(code);
    ASSERT_NE(item, nullptr) << code.toStdString();
    EXPECT_EQ(item->Kind, mikAddIn);
    EXPECT_EQ(item->AddInModule, QStringLiteral("TestPlugIn"));
    EXPECT_EQ(item->AddInFunction, QStringLiteral("RunOne"));
    EXPECT_EQ(item->Caption, QStringLiteral("Первая функция"));
}

}  // namespace
