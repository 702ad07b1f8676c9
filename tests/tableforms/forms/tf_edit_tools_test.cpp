// The designer's pages "Дерево групп" and "Инструменты" driven through the window: the tree
// modes and what each stores, the group table and field choosers with their change tracking,
// the grouping mechanism parking the filter choices; the toolbar buttons with their pictures,
// identifiers, hot keys and actions, the checks with their boxes, sheets and focus; the event
// procedures; each read back from the store after a save.

#include "common/forms/qt_value_clipboard.h"
#include "common/mvalue_clipboard.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_edit_events.h"
#include "tableforms/forms/tf_edit_toolbar.h"
#include "tableforms/forms/tf_edit_tree.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"
#include "tf_edit_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Drives two pages of the form designer with real mouse and key events, then compares the widgets,
// the description held by the window and the description read back after a save. This helper makes
// a dark green BMP in memory for the picture tests, and the fixture below it wraps clicks, typing,
// choosers and picture loading. Modal windows run inside the click that opens them, so a test
// queues the answer or the chooser's row first and clicks afterwards. Editing widgets are reached
// through the page objects taken from the current form, which are fetched again when the designer
// is reopened.
QByteArray Bmp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Adds a second table and the mouse and keyboard helpers to the common designer fixture. The
// helpers act on the current form, so a test calls Edit or Show before using them.
class TfToolsWindow : public TfEditWindow {
protected:
    void SetUp() override
    {
        TfEditWindow::SetUp();
        // A failure recorded in the base set-up ends this one early, so the table below is not
        // written on top of a half-built store.
        if (HasFailure()) return;
        TTblInfo groups;
        // The group table for the tree mode that keeps groups apart from the form's own table. Its
        // G_ names do not occur among the fields the tests pick from the form's table, so a
        // chooser opened on the wrong table would not find the row and would be cancelled.
        Describe(groups, "OC_GRP");
        AddField(groups, "G_COD", 1, 10);
        AddField(groups, "G_NAME", 1, 40);
        AddField(groups, "G_PARENT", 1, 10);
        AddField(groups, "G_KIND", 0, 4);
        GetTblMan()->SaveTblInfo(groups, false);
    }
    // Clicks the tab as a user would, so the checks made on leaving a page do run. It does not
    // assert that the page changed, because some tests click away expecting to be held back; those
    // compare currentIndex themselves.
    void Page(int index)
    {
        QTabBar* bar = form->TfPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Clicks 8 pixels from the left edge at half height, where the indicator is. The centre of a
    // wide check box or radio button can lie beyond its text, where Qt does not count the click.
    static void Tick(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    static void SubPage(QTabWidget* tabs, QWidget* sheet)
    {
        // The tab is found from the sheet itself, so the helper does not depend on the order of
        // the sheets.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(sheet)).center());
    }
    // The next chooser picks the row of that name, or is cancelled for an empty one.
    void ChooseNext(const QString& name, QString* caption = nullptr)
    {
        OnNextModal([name, caption](QWidget* w) {
            // The title is taken before the row is searched, so it is available even when the
            // choice ends in a cancel.
            if (caption) *caption = w->windowTitle();
            QListWidget* list = nullptr;
            QPushButton* ok = nullptr;
            int row = -1;
            // Two kinds of chooser are understood, one for fields and one for store entries. Both
            // are searched by the first column; entry names are trimmed before comparing, field
            // names must match exactly.
            if (auto* fields = qobject_cast<TSelFieldForm*>(w)) {
                list = fields->ListBox;
                ok = fields->OkBtn;
                for (int i = 0; i < list->count(); ++i)
                    if (fields->RowTexts(i).value(0) == name) row = i;
            } else if (auto* entries = qobject_cast<TSelEntryForm*>(w)) {
                list = entries->ListBox;
                ok = entries->OkBtn;
                for (int i = 0; i < list->count(); ++i)
                    if (entries->RowTexts(i).value(0).trimmed() == name) row = i;
            }
            // A name that is not in the list cancels just like an empty one. A misspelt name
            // therefore shows up later, as an unchanged text in the test, and not as an error
            // here.
            if (!list || row < 0) {
                static_cast<QDialog*>(w)->reject();
                return;
            }
            // The row is set directly but confirmed by a real click on the button, so the chooser
            // closes along its normal path.
            list->setCurrentRow(row);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    }
    // Typed at the caret, character by character.
    static void Type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        // The character travels as the event's text with an unknown key code. QTest::keyClicks
        // works with Latin characters and could not deliver the Cyrillic texts used here.
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void RightClick(QWidget* edit) { QTest::mouseClick(edit, Qt::RightButton); }
    // The save button is enabled while there are unsaved changes, so its state serves as the
    // modified flag.
    bool Modified() { return form->SaveBtn->isEnabled(); }
    void SaveNow()
    {
        // A save refused by a check would leave the button enabled, so the expectation after the
        // click also proves that the save went through.
        Click("SaveBtn");
        EXPECT_FALSE(Modified());
    }
    QString PictureFile(const QByteArray& bytes, const char* name)
    {
        const QString path = dir.File(QLatin1String(name));
        // The file object is closed when the function returns, so the bytes are fully written
        // before the designer opens the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    void LoadPicture(TTfEditToolbar& t, const QString& path, const char* refusal = nullptr)
    {
        // The order matters: first the answer for the file dialog, then the one for the refusal
        // message, both queued before the click that runs them. Without a refusal text no message
        // is expected.
        prompts.AnswerFile(path);
        if (refusal) prompts.Answer(mrOk, QString::fromUtf8(refusal));
        QTest::mouseClick(t.PictLoadBtn, Qt::LeftButton);
    }
};

// Covers the tree kept inside the form's own table: switching the mode, filling the fields by
// chooser and by hand, and what the store holds for mode 1 and then for mode 0.
TEST_P(TfToolsWindow, TheTreeModesTurnTheNotebookAndKeepTheirTexts)
{
    Edit();
    Page(6);
    TTfEditTree& t = *TTfEditTree::Of(*form);
    EXPECT_FALSE(t.TreeControls->isVisible());
    EXPECT_TRUE(t.TreeModeBox->isVisible());
    Picture(*form, "tree_none");
    // The number of the mode button is also the notebook page: button 1 shows page 1, and in the
    // next test button 2 shows page 2.
    Tick(t.TreeModeRbtn[1]);
    EXPECT_TRUE(t.TreeControls->isVisible());
    EXPECT_EQ(t.TreePropBook->currentIndex(), 1);
    EXPECT_TRUE(Modified());

    // A right click replaces the text, a cancelled one leaves it and marks nothing.
    ChooseNext("NAIM");
    RightClick(t.CodeFieldAliasSelf);
    EXPECT_EQ(t.CodeFieldAliasSelf->text(), QStringLiteral("NAIM"));
    ChooseNext("ID");
    QTest::mouseClick(t.B1, Qt::LeftButton);
    EXPECT_EQ(t.CodeFieldAliasSelf->text(), QStringLiteral("ID"));
    ChooseNext("KOD");
    RightClick(t.GroupCodeFieldAliasSelf);
    Retype(t.NameFieldAliasSelf, "NAIM");
    // The save clears the modified flag, so the cancelled choice that follows can be shown to
    // leave it clear.
    SaveNow();
    ChooseNext(QString());
    QTest::mouseClick(t.B4, Qt::LeftButton);
    EXPECT_EQ(t.GroupCodeFieldAliasSelf->text(), QStringLiteral("KOD"));
    EXPECT_FALSE(Modified());
    Retype(t.MsgFirstPart, "уже есть такой код");
    Retype(t.AllGroupsField, "Все");
    t.StartGroup->setFocus();
    // Typing goes in at the caret, so the old number is selected first; otherwise the 5 would be
    // added to its digits.
    t.StartGroup->selectAll();
    Type(t.StartGroup, QStringLiteral("5"));
    Tick(t.SortTypeRbtn[0]);
    Picture(*form, "tree_self");

    // "нет дерева" hides everything but the selector; back again the texts are there.
    Tick(t.TreeModeRbtn[0]);
    EXPECT_FALSE(t.TreeControls->isVisible());
    Tick(t.TreeModeRbtn[1]);
    EXPECT_EQ(t.CodeFieldAliasSelf->text(), QStringLiteral("ID"));
    EXPECT_EQ(t.MsgFirstPart->text(), QStringLiteral("уже есть такой код"));
    SaveNow();
    std::unique_ptr<TTfInfo> stored = Stored("OC_CARDS");
    EXPECT_EQ(stored->TreeMode, 1);
    EXPECT_EQ(stored->CodeField, QStringLiteral("ID"));
    EXPECT_EQ(stored->GroupField, QStringLiteral("KOD"));
    EXPECT_EQ(stored->GroupNameField, QStringLiteral("NAIM"));
    EXPECT_EQ(stored->MsgFirstPart, QStringLiteral("уже есть такой код"));
    EXPECT_EQ(stored->AllGroupsTitle, QStringLiteral("Все"));
    // One stored number carries both the group and the sort choice: 5 with the first sort button
    // ticked is stored as -6, which is -(5 + 1). Read back below, it is split into 5 and that
    // button again.
    EXPECT_EQ(stored->StartGroup, -6);
    // In this mode the groups live in the form's own table, so no group table is stored.
    EXPECT_TRUE(stored->GroupTable.isEmpty());
    EXPECT_TRUE(stored->GroupsMovable);

    // Shown again: 5 by code; without a tree nothing of the tree is stored.
    Click("CancelBtn");
    Edit();
    Page(6);
    // The reopened designer is asked for its page object again; the reference taken before the
    // cancel belongs to the earlier window.
    TTfEditTree& again = *TTfEditTree::Of(*form);
    EXPECT_EQ(again.StartGroup->value(), 5);
    EXPECT_TRUE(again.SortTypeRbtn[0]->isChecked());
    // Saving without a tree stores empty fields and a start group of 0, although the widgets were
    // filled a moment ago.
    Tick(again.TreeModeRbtn[0]);
    SaveNow();
    stored = Stored("OC_CARDS");
    EXPECT_EQ(stored->TreeMode, 0);
    EXPECT_TRUE(stored->CodeField.isEmpty());
    EXPECT_TRUE(stored->MsgFirstPart.isEmpty());
    EXPECT_EQ(stored->StartGroup, 0);
}

// Covers the tree with a separate group table: which fields depend on its name, which choosers
// replace and which append, and how the filter choices are put aside and brought back.
TEST_P(TfToolsWindow, TheGroupTableItsFieldsAndTheParkedFilter)
{
    Edit();
    Page(6);
    TTfEditTree& t = *TTfEditTree::Of(*form);
    Tick(t.TreeModeRbtn[2]);
    EXPECT_EQ(t.TreePropBook->currentIndex(), 2);
    // The fields of the group table cannot be chosen until a table is named, so they start
    // disabled.
    EXPECT_FALSE(t.GroupRefAlias->isEnabled());
    EXPECT_FALSE(t.B6->isEnabled());
    // An unknown group table: 10011, nothing changes.
    Retype(t.GroupTableAlias, "NOPE");
    // Any text enables the dependent fields; whether the table exists is found out when a field
    // chooser is asked for, which is why the message comes at the right click.
    EXPECT_TRUE(t.GroupRefAlias->isEnabled());
    prompts.Answer(mrOk, "NOPE");
    RightClick(t.GroupRefAlias);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Таблица:  NOPE\nНет описания таблицы 'NOPE'"));
    EXPECT_TRUE(t.GroupRefAlias->text().isEmpty());

    QString caption;
    ChooseNext("OC_GRP");
    QTest::mouseClick(t.B8, Qt::LeftButton);
    EXPECT_EQ(t.GroupTableAlias->text(), QStringLiteral("OC_GRP"));
    ChooseNext("G_COD", &caption);
    RightClick(t.CodeFieldAliasSpec);
    // The title proves that the chooser lists the fields of the group table just chosen, not those
    // of the form's table.
    EXPECT_EQ(caption, QStringLiteral("Выбор поля таблицы: OC_GRP"));
    ChooseNext("G_PARENT");
    QTest::mouseClick(t.B10, Qt::LeftButton);
    ChooseNext("G_NAME");
    RightClick(t.NameFieldAliasSpec);
    Retype(t.TopGroupAliasSpec, "0");
    // Fields of the form's table are appended to the list.
    ChooseNext("KOD");
    RightClick(t.GroupCodeFieldAliasSpec);
    ChooseNext("ID");
    QTest::mouseClick(t.B7, Qt::LeftButton);
    EXPECT_EQ(t.GroupCodeFieldAliasSpec->text(), QStringLiteral("KOD;ID"));
    // Appending applies to the list of the form's table; the code field of the group table still
    // holds the single name picked earlier.
    EXPECT_EQ(t.CodeFieldAliasSpec->text(), QStringLiteral("G_COD"));
    // Saved so that the modified flag is clear before the two cancelled choices are told apart.
    SaveNow();

    // A cancelled right click marks nothing; a cancelled "···" does, the text staying.
    ChooseNext(QString());
    RightClick(t.edKindAlias);
    EXPECT_FALSE(Modified());
    ChooseNext(QString());
    QTest::mouseClick(t.B10, Qt::LeftButton);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(t.GroupRefAlias->text(), QStringLiteral("G_PARENT"));

    // The grouping mechanism parks the filter's choices.
    Tick(t.FilterModeRbtn[1]);
    Tick(t.CanSetupSelection);
    Tick(t.GrouppingModeRbtn[1]);
    // A result of -1 means that no filter button is ticked while the other grouping mechanism is
    // on.
    EXPECT_EQ(t.FilterMode(), -1);
    EXPECT_FALSE(t.CanSetupSelection->isChecked());
    EXPECT_FALSE(t.FilterModeRbtn[0]->isEnabled());
    EXPECT_FALSE(t.CanSetupSelLabel->isEnabled());
    Tick(t.GrouppingModeRbtn[0]);
    EXPECT_TRUE(t.FilterModeRbtn[1]->isChecked());
    EXPECT_TRUE(t.CanSetupSelection->isChecked());
    // The label toggles its box.
    QTest::mouseClick(t.CanSetupSelLabel, Qt::LeftButton);
    EXPECT_FALSE(t.CanSetupSelection->isChecked());
    // The second click ticks the box again, so the save below stores it as set.
    QTest::mouseClick(t.CanSetupSelLabel, Qt::LeftButton);
    Tick(t.DisableMove);
    Picture(*form, "tree_spec");
    SaveNow();
    std::unique_ptr<TTfInfo> stored = Stored("OC_CARDS");
    EXPECT_EQ(stored->TreeMode, 2);
    EXPECT_EQ(stored->GroupTable, QStringLiteral("OC_GRP"));
    EXPECT_EQ(stored->CodeField, QStringLiteral("G_COD"));
    EXPECT_EQ(stored->GroupField, QStringLiteral("G_PARENT"));
    EXPECT_EQ(stored->GroupNameField, QStringLiteral("G_NAME"));
    EXPECT_EQ(stored->GroupTableCodeField, QStringLiteral("KOD;ID"));
    EXPECT_EQ(stored->TopGroupCode, QStringLiteral("0"));
    // The value 3 stands for the second filter mode and the ticked setup box together. It also
    // shows that the choices put aside earlier reach the store once they are back.
    EXPECT_EQ(stored->GroupFilterFlags, 3);
    EXPECT_FALSE(stored->GroupsEditable);
    // Inverted on the way to the store: the ticked box forbids moving, so the stored permission is
    // false. The previous test leaves the box alone and reads true.
    EXPECT_FALSE(stored->GroupsMovable);
    // The first grouping mechanism was ticked again before the save, so the detour through the
    // second leaves no trace.
    EXPECT_FALSE(stored->GroupByRestrict);

    // Another group table drops the fields of the old one; the same one changes nothing.
    ChooseNext("OC_GRP");
    QTest::mouseClick(t.B8, Qt::LeftButton);
    // The comparison is by table: choosing OC_GRP while it is already named must not cost the user
    // the fields entered.
    EXPECT_EQ(t.GroupRefAlias->text(), QStringLiteral("G_PARENT"));
    ChooseNext("CARDS");
    QTest::mouseClick(t.B8, Qt::LeftButton);
    for (QLineEdit* e : {t.GroupRefAlias, t.NameFieldAliasSpec, t.CodeFieldAliasSpec, t.TopGroupAliasSpec, t.edKindAlias})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // These names belong to the form's table, so changing the group table has no bearing on them.
    EXPECT_EQ(t.GroupCodeFieldAliasSpec->text(), QStringLiteral("KOD;ID"));
    // Emptied by hand: the five disabled.
    Retype(t.GroupTableAlias, "");
    EXPECT_FALSE(t.NameFieldAliasSpec->isEnabled());
    EXPECT_FALSE(t.B9->isEnabled());
    // The tree checks refuse leaving the page.
    prompts.Answer(mrOk);
    Page(0);
    EXPECT_EQ(form->TfPage->currentIndex(), 6);
}

// Follows one toolbar button through its sheets, a refused hot key, the save, and the way it is
// shown after reopening.
TEST_P(TfToolsWindow, AButtonWithItsPictureIdentifierHotKeyAndProcedure)
{
    Edit();
    Page(5);
    TTfEditToolbar& t = *TTfEditToolbar::Of(*form);
    EXPECT_EQ(t.ToolsList->count(), 0);
    EXPECT_FALSE(t.ToolHintEdit->isEnabled());
    Picture(*form, "tools_empty");
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    EXPECT_EQ(t.ToolsList->count(), 1);
    EXPECT_EQ(t.ToolPropPage->currentWidget(), t.ToolBtnSheet);
    // A new button puts the focus on its hint, so the user can type at once; the list row takes
    // the same text as it is typed.
    EXPECT_TRUE(t.ToolHintEdit->hasFocus());
    EXPECT_TRUE(t.ToolIDEdit->isEnabled());
    EXPECT_TRUE(t.DelToolBtn->isEnabled());
    Type(t.ToolHintEdit, QStringLiteral("Печать акта"));
    EXPECT_EQ(t.ToolsList->item(0)->text(), QStringLiteral("Печать акта"));

    // A 64x16 picture has four variants.
    const QByteArray bmp = Bmp(64, 16);
    LoadPicture(t, PictureFile(bmp, "act.bmp"));
    EXPECT_EQ(t.PictNumGlyphsEdit->text(), QStringLiteral("4"));
    EXPECT_TRUE(t.PictCopyBtn->isEnabled());
    // The folder of the loaded file is remembered. Both paths are made canonical because a
    // temporary folder may be reached through a symbolic link.
    EXPECT_EQ(QDir(t.PictDir).canonicalPath(), QDir(dir.Path()).canonicalPath());
    Retype(t.ToolIDEdit, "act_print");
    Picture(*form, "tools_button");

    // A hot key of the system is refused with the wizard's information box.
    SubPage(t.ToolPropPage, t.MenuSheet);
    Tick(t.LocalMenuChkBox);
    EXPECT_TRUE(t.HotKeyCmb->isEnabled());
    t.HotKeyCmb->setFocus();
    // F9 is accepted by the field itself; the refusal comes when the page is left.
    QTest::keyClick(t.HotKeyCmb, Qt::Key_F9);
    // Moves away from the menu sheet on purpose, so that the refusal has to bring it back together
    // with the focus.
    SubPage(t.ToolPropPage, t.BProcSheet);
    Tick(t.ActionRbtn[1]);
    EXPECT_TRUE(t.edBPName->isVisible());
    EXPECT_FALSE(t.btBPName->isEnabled());
    EXPECT_FALSE(t.btnEdit->isEnabled());
    Retype(t.edBPName, "REP.ACT");
    Picture(*form, "tools_action");
    prompts.Answer(mrOk, "комбинация");
    Page(0);
    EXPECT_EQ(form->TfPage->currentIndex(), 5);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Мастер табличных форм"));
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    EXPECT_EQ(t.ToolPropPage->currentWidget(), t.MenuSheet);
    // The focus may rest in a child of the key field, so ancestry is tested instead of the field's
    // own focus.
    EXPECT_TRUE(t.HotKeyCmb->isAncestorOf(QApplication::focusWidget()));
    Picture(*form, "tools_menu");
    // The refused key is removed first, so that the new combination stands alone in the field.
    t.HotKeyCmb->clear();
    QTest::keyClick(t.HotKeyCmb, Qt::Key_F3, Qt::ControlModifier);
    SaveNow();
    // The identifier typed as act_print is converted to upper case.
    EXPECT_EQ(t.ToolIDEdit->text(), QStringLiteral("ACT_PRINT"));

    std::unique_ptr<TTfInfo> stored = Stored("OC_CARDS");
    ASSERT_EQ(stored->ToolBar.Count(), 1);
    const TTfToolItem& b = *stored->ToolBar.GetItem(0);
    EXPECT_EQ(b.ButtonID, QStringLiteral("ACT_PRINT"));
    EXPECT_EQ(b.Hint, QStringLiteral("Печать акта"));
    // The picture is kept as the bytes of the file, not encoded anew, so it can be compared byte
    // for byte.
    EXPECT_EQ(b.Picture, bmp);
    EXPECT_EQ(b.NumGlyphs, 4);
    EXPECT_TRUE(b.InMenu);
    // Ctrl+F3 as one number: 0x72 is the Windows virtual key code of F3, and the remaining 0x4000
    // marks Ctrl.
    EXPECT_EQ(b.HotKey, 0x4072);
    EXPECT_EQ(b.Action, QStringLiteral("REP.ACT"));
    EXPECT_TRUE(b.DetailTf.isEmpty());
    EXPECT_EQ(b.Origin, tboOwn);

    // Shown again; clearing the local menu parks the key in the button.
    Click("CancelBtn");
    Edit();
    Page(5);
    TTfEditToolbar& again = *TTfEditToolbar::Of(*form);
    // The reopened field shows the alias with a title after it, while the store holds the bare
    // REP.ACT. The decorated text must not reach the store.
    EXPECT_EQ(again.edBPName->text(), QStringLiteral("REP.ACT - [???]"));
    EXPECT_TRUE(again.ActionRbtn[1]->isChecked());
    EXPECT_EQ(again.HotKeyCmb->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_F3));
    SubPage(again.ToolPropPage, again.MenuSheet);
    Tick(again.LocalMenuChkBox);
    EXPECT_TRUE(again.HotKeyCmb->keySequence().isEmpty());
    EXPECT_FALSE(again.HotKeyCmb->isEnabled());
    // The field is emptied, yet the button's own data keeps the key. That is how the second tick
    // can bring Ctrl+F3 back.
    EXPECT_EQ(again.Current->HotKey, 0x4072);
    Tick(again.LocalMenuChkBox);
    EXPECT_EQ(again.HotKeyCmb->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_F3));
}

// Adding a button first checks the current one, so the add button is used here to trigger each
// refusal in turn; the count grows only when the checks pass.
TEST_P(TfToolsWindow, IdentifiersActionsAndTheListsOperations)
{
    // Has to exist before the chooser for the subordinate form is opened, since the row is looked
    // up by this name.
    Save("OC_MOVES", "Движения");
    Edit();
    Page(5);
    TTfEditToolbar& t = *TTfEditToolbar::Of(*form);
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    Type(t.ToolHintEdit, QStringLiteral("Первая"));
    Retype(t.ToolIDEdit, "one");
    // No identifier: the second button is not added before the first has one.
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    Type(t.ToolHintEdit, QStringLiteral("Вторая"));
    prompts.Answer(mrOk, "Не задан");
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Не задан идентификатор кнопки"));
    EXPECT_EQ(t.ToolsList->count(), 2);
    EXPECT_TRUE(t.ToolIDEdit->hasFocus());
    // The refusal left the focus in the empty identifier field, so the text can be typed there.
    // "One" collides with the first button's "one", so letter case does not make an identifier
    // different.
    Type(t.ToolIDEdit, QStringLiteral("One"));
    prompts.Answer(mrOk, "уже используется");
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Идентификатор кнопки уже используется!"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
    Retype(t.ToolIDEdit, "two");

    // "таблица": the form, then the keys.
    SubPage(t.ToolPropPage, t.BProcSheet);
    Tick(t.ActionRbtn[3]);
    EXPECT_EQ(t.pcDetailT->currentWidget(), t.tsDetailT);
    // Leaves the sheet that holds the missing form, so that the refusal must turn back to it.
    SubPage(t.pcDetailT, t.tsKeyFields);
    prompts.Answer(mrOk, "подчиненная");
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Не указана подчиненная табличная форма"));
    EXPECT_EQ(t.pcDetailT->currentWidget(), t.tsDetailT);
    QString caption;
    ChooseNext("OC_MOVES", &caption);
    QTest::mouseClick(t.btTFDetail, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Выбор подчиненной табличной формы"));
    EXPECT_EQ(t.LinkTFDetail->text(), QStringLiteral("OC_MOVES - [Движения]"));
    prompts.Answer(mrOk, "Не заданы");
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Не заданы ключевые поля для кнопки "));
    EXPECT_EQ(t.pcDetailT->currentWidget(), t.tsKeyFields);
    // The chooser's window took the activation: the designer's own focus is what counts.
    EXPECT_EQ(form->focusWidget(), t.MasterKeyEdit);
    ChooseNext("ID");
    RightClick(t.MasterKeyEdit);
    ChooseNext("KOD");
    QTest::mouseClick(t.btMasterKey, Qt::LeftButton);
    // The key fields form a list: the second choice is appended after a semicolon instead of
    // replacing the first.
    EXPECT_EQ(t.MasterKeyEdit->text(), QStringLiteral("ID;KOD"));
    ChooseNext("ID");
    RightClick(t.DetailKeyEdit);
    // Two master fields, ID and KOD, stand against one detail field, ID, so the counts differ.
    // Typing ";NAIM" at the end makes them two and two.
    prompts.Answer(mrOk, "Количество");
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Количество ключевых полей основной и подчиненной таблиц должно совпадать"));
    EXPECT_EQ(form->focusWidget(), t.DetailKeyEdit);
    Type(t.DetailKeyEdit, QStringLiteral(";NAIM"));
    Picture(*form, "tools_table");
    // The caption formula must give a string.
    SubPage(t.pcDetailT, t.tsCaption);
    Retype(t.DetailCaptionEdit, "ID");
    prompts.Answer(mrOk, "строковый");
    QTest::mouseClick(t.btCaptionCheck, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Формула должна возвращать строковый тип!"));
    EXPECT_EQ(form->focusWidget(), t.DetailCaptionEdit);
    Retype(t.DetailCaptionEdit, "NAIM");
    prompts.Answer(mrOk, "Ошибок нет");
    QTest::mouseClick(t.btCaptionCheck, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Проверка формулы"));

    // The third: a program.
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    ASSERT_EQ(t.ToolsList->count(), 3);
    Retype(t.ToolIDEdit, "three");
    SubPage(t.ToolPropPage, t.BProcSheet);
    Tick(t.ActionRbtn[2]);
    t.Memo1->setFocus();
    Type(t.Memo1, QStringLiteral("Return 0"));
    // Up and down move the button in the toolbar too.
    QTest::mouseClick(t.UpToolBtn, Qt::LeftButton);
    EXPECT_EQ(t.ToolsList->currentRow(), 1);
    EXPECT_EQ(form->Info.ToolBar.GetItem(1)->ButtonID, QStringLiteral("THREE"));
    QTest::mouseClick(t.DownToolBtn, Qt::LeftButton);
    EXPECT_EQ(form->Info.ToolBar.GetItem(2)->ButtonID, QStringLiteral("THREE"));
    SaveNow();
    std::unique_ptr<TTfInfo> stored = Stored("OC_CARDS");
    ASSERT_EQ(stored->ToolBar.Count(), 3);
    const TTfToolItem& two = *stored->ToolBar.GetItem(1);
    EXPECT_EQ(two.ButtonID, QStringLiteral("TWO"));
    EXPECT_EQ(two.DetailTf, QStringLiteral("OC_MOVES"));
    EXPECT_EQ(two.MasterKey, QStringLiteral("ID;KOD"));
    EXPECT_EQ(two.DetailKey, QStringLiteral("ID;NAIM"));
    EXPECT_EQ(two.DetailCaption, QStringLiteral("NAIM"));
    // A program is stored with a line feed at its end, while an alias is stored without one; the
    // editor shows the program without it.
    EXPECT_EQ(stored->ToolBar.GetItem(2)->Action, QStringLiteral("Return 0\n"));

    // "таблица" switched to "процедура" empties the form.
    t.ToolsList->setCurrentRow(1);
    SubPage(t.ToolPropPage, t.BProcSheet);
    Tick(t.ActionRbtn[1]);
    Retype(t.edBPName, "P.TWO");
    // Changing the row writes the edited fields into the button being left. Only after that can
    // its data be examined below.
    t.ToolsList->setCurrentRow(2);
    EXPECT_TRUE(form->Info.ToolBar.GetItem(1)->DetailTf.isEmpty());
    EXPECT_EQ(form->Info.ToolBar.GetItem(1)->Action, QStringLiteral("P.TWO"));
    // The program reads back as a program with one line feed.
    EXPECT_EQ(t.Memo1->toPlainText(), QStringLiteral("Return 0"));
    EXPECT_TRUE(t.ActionRbtn[2]->isChecked());

    // Deleting the last of three selects the new last; the only one clears the editor.
    prompts.Answer(mrNo, "Удалить описание кнопки?");
    QTest::mouseClick(t.DelToolBtn, Qt::LeftButton);
    EXPECT_EQ(t.ToolsList->count(), 3);
    prompts.Answer(mrYes, "Удалить описание кнопки?");
    QTest::mouseClick(t.DelToolBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(t.ToolsList->count(), 2);
    EXPECT_EQ(t.ToolsList->currentRow(), 1);
    // The editor must show the button that became current, not the texts of the deleted one.
    EXPECT_EQ(t.ToolIDEdit->text(), QStringLiteral("TWO"));
    t.ToolsList->setCurrentRow(0);
    prompts.Answer(mrYes, "Удалить");
    QTest::mouseClick(t.DelToolBtn, Qt::LeftButton);
    // One button is left at this point, so this deletion is the one that empties and disables the
    // editor.
    prompts.Answer(mrYes, "Удалить");
    QTest::mouseClick(t.DelToolBtn, Qt::LeftButton);
    EXPECT_EQ(t.ToolsList->count(), 0);
    EXPECT_FALSE(t.ToolHintEdit->isEnabled());
    EXPECT_TRUE(t.ToolIDEdit->text().isEmpty());
    EXPECT_EQ(form->Info.ToolBar.Count(), 0);
}

// Checks which picture files are refused, and that copying and pasting works both between two
// buttons and from a picture supplied as image data.
TEST_P(TfToolsWindow, BadPicturesAndTheClipboard)
{
    // The system clipboard, as the program installs it.
    QtValueClipboard system;
    ValueClipboard* previous = SetValueClipboard(&system);
    struct Restore {
        ValueClipboard* previous;
        // The installed clipboard is a local object, so the former one must be put back before it
        // dies. Being declared later, this guard is destroyed earlier, and it also runs when an
        // ASSERT leaves the test halfway.
        ~Restore() { SetValueClipboard(previous); }
    } restore{previous};
    Edit();
    Page(5);
    TTfEditToolbar& t = *TTfEditToolbar::Of(*form);
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    Retype(t.ToolIDEdit, "PIC");
    // Damaged, foreign and too large files are refused; the picture stays empty.
    QByteArray damaged = Bmp(32, 16);
    // Forty bytes keep the BMP signature but cut the headers short, so a test of the signature
    // alone would not catch this file.
    damaged.truncate(40);
    // A sound PNG saved under a .bmp name: the contents decide, not the extension.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(16, 16, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    const struct {
        QByteArray bytes;
        const char* name;
        const char* message;
    } bad[] = {{damaged, "damaged.bmp", "не является рисунком BMP"},
               {png, "foreign.bmp", "не является рисунком BMP"},
               {Bmp(5000, 2), "large.bmp", "больше 4096"}};
    for (const auto& b : bad) {
        // Names the file in the failure message, since the three cases share the same
        // expectations.
        SCOPED_TRACE(b.name);
        LoadPicture(t, PictureFile(b.bytes, b.name), b.message);
        EXPECT_TRUE(prompts.Texts().back().contains(QString::fromUtf8(b.message))) << prompts.Texts().back().toStdString();
        EXPECT_FALSE(t.PictCopyBtn->isEnabled());
    }
    // A clipboard without a picture.
    QApplication::clipboard()->setText(QStringLiteral("текст"));
    prompts.Answer(mrOk, "нет рисунка");
    QTest::mouseClick(t.PictPasteBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("В буфере обмена нет рисунка"));
    EXPECT_TRUE(form->Info.ToolBar.GetItem(0)->Picture.isEmpty());

    // A 10x16 picture has one variant; copied and pasted onto a second button.
    const QByteArray narrow = Bmp(10, 16);
    LoadPicture(t, PictureFile(narrow, "narrow.bmp"));
    // 10 / 16 gives 0 in whole numbers, so the count has a lower bound of 1.
    EXPECT_EQ(t.PictNumGlyphsEdit->text(), QStringLiteral("1"));
    QTest::mouseClick(t.PictCopyBtn, Qt::LeftButton);
    QTest::mouseClick(t.NewToolBtn, Qt::LeftButton);
    Retype(t.ToolIDEdit, "PIC2");
    // The new button has no picture of its own, so what appears after the paste can have come from
    // the clipboard alone.
    EXPECT_FALSE(t.PictCopyBtn->isEnabled());
    QTest::mouseClick(t.PictPasteBtn, Qt::LeftButton);
    EXPECT_TRUE(t.PictCopyBtn->isEnabled());
    EXPECT_EQ(form->Info.ToolBar.GetItem(1)->Picture, narrow);
    // A picture another program put there comes as a BMP.
    auto* data = new QMimeData;
    QImage wide(48, 16, QImage::Format_RGB32);
    wide.fill(Qt::red);
    data->setImageData(wide);
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);
    QTest::mouseClick(t.PictPasteBtn, Qt::LeftButton);
    // The pasted image replaces the narrow one and the count is worked out again: 48 / 16 = 3.
    EXPECT_EQ(t.PictNumGlyphsEdit->text(), QStringLiteral("3"));
    EXPECT_TRUE(form->Info.ToolBar.GetItem(1)->Picture.startsWith("BM"));
    SaveNow();
    std::unique_ptr<TTfInfo> stored = Stored("OC_CARDS");
    ASSERT_EQ(stored->ToolBar.Count(), 2);
    EXPECT_EQ(stored->ToolBar.GetItem(0)->Picture, narrow);
    EXPECT_EQ(stored->ToolBar.GetItem(1)->NumGlyphs, 3);
}

// A button that comes from the table type can be edited but not renamed or deleted, and an edit is
// recorded in its origin.
TEST_P(TfToolsWindow, AButtonOfTheTableTypeKeepsItsIdentifier)
{
    Save("OC_TYPED", "Из типа", [](TTfInfo& i) {
        TTfToolItem& b = *i.ToolBar.Add();
        b.ButtonID = QStringLiteral("PRINT");
        b.Origin = tboFromType;
    });
    // Without a table-type manager the button stays as the form stored it.
    info = std::make_unique<TTfInfo>();
    // The description is loaded by hand and then shown, in place of the usual Edit call. It is
    // marked as not new because it already exists in the store.
    man().LoadItemInfo(Item("OC_TYPED"), *info, true, false);
    info->IsNew = false;
    Show();
    Page(5);
    TTfEditToolbar& t = *TTfEditToolbar::Of(*form);
    ASSERT_EQ(t.ToolsList->count(), 1);
    EXPECT_EQ(t.Current->Origin, tboFromType);
    EXPECT_FALSE(t.ToolIDEdit->isEnabled());
    EXPECT_FALSE(t.DelToolBtn->isEnabled());
    Type(t.ToolHintEdit, QStringLiteral("Печать"));
    // The first change of the hint turns the origin into the changed kind. The identifier stays
    // locked even so.
    EXPECT_EQ(t.Current->Origin, tboTypeChanged);
    EXPECT_FALSE(t.ToolIDEdit->isEnabled());
    SaveNow();
    EXPECT_EQ(Stored("OC_TYPED")->ToolBar.GetItem(0)->Origin, tboTypeChanged);
}

// An event procedure is either an alias or a program text; both are entered, saved and recognised
// again after reopening.
TEST_P(TfToolsWindow, TheEventProceduresByAliasAndByText)
{
    Edit();
    Page(5);
    TTfEditEvents& e = *TTfEditEvents::Of(*form);
    QListWidget* list = form->EvList;
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(e.EventRbtn[0]->isChecked());
    Tick(e.EventRbtn[2]);
    EXPECT_EQ(e.EventOptNoteBook->currentIndex(), 2);
    e.Memo2->setFocus();
    Type(e.Memo2, QStringLiteral("Return 1"));
    // Selecting another event stores the text of the one being left, which is why the first entry
    // is filled before any save.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(form->Info.EventProcs[0], QStringLiteral("Return 1\n"));
    // The second event has no procedure yet, so the editor must fall back to the first choice and
    // not keep the program setting of the event before.
    EXPECT_TRUE(e.EventRbtn[0]->isChecked());
    Tick(e.EventRbtn[1]);
    Retype(e.edEventBPName, "EV.AFTER");
    Picture(*form, "tools_events");
    // The alias belongs to the row still selected, so the save itself has to collect it; no change
    // of row has done so.
    SaveNow();
    std::unique_ptr<TTfInfo> stored = Stored("OC_CARDS");
    EXPECT_EQ(stored->EventProcs[0], QStringLiteral("Return 1\n"));
    EXPECT_EQ(stored->EventProcs[1], QStringLiteral("EV.AFTER"));

    Click("CancelBtn");
    Edit();
    Page(5);
    TTfEditEvents& again = *TTfEditEvents::Of(*form);
    EXPECT_TRUE(again.EventRbtn[2]->isChecked());
    EXPECT_EQ(again.Memo2->toPlainText(), QStringLiteral("Return 1"));
    form->EvList->setCurrentRow(1);
    EXPECT_TRUE(again.EventRbtn[1]->isChecked());
    EXPECT_EQ(again.edEventBPName->text(), QStringLiteral("EV.AFTER - [???]"));
}

// Opened for viewing, the pages still show their stored values, but the controls that would change
// them are disabled.
TEST_P(TfToolsWindow, ReadOnlyShowsAndChangesNothing)
{
    Save("OC_RO", "Только просмотр", [](TTfInfo& i) {
        i.TreeMode = 1;
        i.CodeField = "ID";
        TTfToolItem& b = *i.ToolBar.Add();
        b.ButtonID = QStringLiteral("ONE");
    });
    Edit("OC_RO", true);
    Page(5);
    TTfEditToolbar& t = *TTfEditToolbar::Of(*form);
    EXPECT_FALSE(t.NewToolBtn->isEnabled());
    EXPECT_FALSE(t.DelToolBtn->isEnabled());
    EXPECT_FALSE(t.ToolBtnSheet->isEnabled());
    // The program fields are checked for being read-only, a state in which Qt still lets text be
    // selected and copied.
    EXPECT_TRUE(t.Memo1->isReadOnly());
    EXPECT_TRUE(TTfEditEvents::Of(*form)->Memo2->isReadOnly());
    Page(6);
    TTfEditTree& tree = *TTfEditTree::Of(*form);
    EXPECT_FALSE(tree.TreeModeRbtn[0]->isEnabled());
    EXPECT_FALSE(tree.CodeFieldAliasSelf->isEnabled());
    EXPECT_EQ(tree.CodeFieldAliasSelf->text(), QStringLiteral("ID"));
}

// Runs the suite once for each listed driver, here SQLite, and puts the driver's name into the
// test name.
INSTANTIATE_TEST_SUITE_P(Drivers, TfToolsWindow, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
