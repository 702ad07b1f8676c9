// The group dialog and the import dialog offscreen, by clicks and keys: the moves the group
// dialog hands back (refused clashes, renaming, a new group's name checks), and the names
// the import dialog hands back (a clash renamed to the first free name, skipped, or the
// whole import cancelled), the select-all box and an empty source.

#include "common/forms/group_edit_dlg.h"
#include "common/forms/import_items_dlg.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The literals hold Cyrillic text, so they are read as UTF-8; a Latin-1 conversion would garble
// them.
QString S(const char* text) { return QString::fromUtf8(text); }

// Saves a picture of the dialog when the environment variable names a directory, which must
// already exist. Without it nothing happens, and no check depends on the result.
void Grab(QWidget& w, const char* name)
{
    if (const QByteArray dir = qgetenv("TRAMIN_PNG_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// Keeps the order shown on screen, so comparing with a list checks the order of the rows too.
QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

QStringList Combo(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Finds the row by its text and takes the first match. A missing row fails the test but does not
// stop it, so later checks still run.
void ClickRow(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers = {})
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) {
            // The click is sent to the viewport because the list view receives its mouse events
            // there, and visualItemRect is given in the viewport's coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(i)).center());
            return;
        }
    ADD_FAILURE() << "no row " << text.toStdString();
}

void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Selecting all and deleting first makes the result the given text alone, not an addition to
    // the group's present name.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar ch : text) {
        // Cyrillic letters have no simple key code to send, so Key_A stands in for all of them;
        // the line edit inserts the text of the event, not the key.
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_A, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_A, QString(ch), Qt::NoModifier);
    }
}

// The last three pieces are joined around the group and the query name, giving for instance: В
// группе "Отчеты" уже есть запрос A !
const TGroupEditTexts kGroupTexts{S("Редактирование группы запросов"), S("Запросы, входящие в группу:"),
                                  S("Все запросы:"), S("В группе \""), S("\" уже есть запрос "), S(" !")};

// Two groups, each with an "A (a)" of the same shown text.
const std::vector<TGroupEditItem> kItems{{S("A"), S("Осн"), S("A (a)")},
                                         {S("B"), S("Осн"), S("B (b)")},
                                         {S("A"), S("Отчеты"), S("A (a)")},
                                         {S("C"), S("Отчеты"), S("C (c)")}};

// Writes each move as the index in the items handed in, then the target group: "1>Отчеты" says
// that B goes to Отчеты. Items that stay where they were do not appear.
QString MovesText(const TGroupEditDlg& dialog)
{
    QStringList moves;
    for (const TGroupEditMove& m : dialog.Moves()) moves << QString::number(m.Index) + u'>' + m.Group;
    return moves.join(u',');
}

TEST(GroupEditDialog, HandsBackTheMovesOfItsButtonsAndNameAndRefusesClashesAndTakenNames)
{
    struct Case {
        const char* what;
        const char* group;  // the edited group ("" for a new one)
        // Runs while the dialog is open, so it can check the lists between clicks; the other
        // fields are compared after it returns.
        std::function<void(TGroupEditDlg&, ScriptedPrompts&)> act;
        bool accepted;        // the dialog closed with OK
        const char* moves;    // as index>group, in the items' order
        const char* name;     // the group name handed back
        const char* said;     // the messages shown, joined by "|"
    };
    const Case cases[] = {
        {"> moves the selected ones; a twin in the target stays with its message", "Осн",
         [](TGroupEditDlg& d, ScriptedPrompts& p) {
             // The edited group itself is not offered as a target.
             EXPECT_EQ(Combo(d.cbGroups), QStringList{S("Отчеты")});
             EXPECT_EQ(Rows(d.SrcList), (QStringList{S("A (a)"), S("B (b)")}));
             EXPECT_EQ(Rows(d.DstList), (QStringList{S("A (a)"), S("C (c)")}));
             ClickRow(d.SrcList, S("A (a)"));
             // Ctrl adds B to the selection; a plain click would drop A and the clash would not
             // arise.
             ClickRow(d.SrcList, S("B (b)"), Qt::ControlModifier);
             // Queued before the click, since the message comes up during it. Part of the text is
             // enough here; the whole of it is compared at the end of the case.
             p.Answer(mrOk, S("уже есть запрос A !"));
             QTest::mouseClick(d.IncludeBtn, Qt::LeftButton);
             EXPECT_EQ(Rows(d.SrcList), QStringList{S("A (a)")});
             // B takes its place between A and C instead of going to the end, while the refused A
             // stays behind, still selected.
             EXPECT_EQ(Rows(d.DstList), (QStringList{S("A (a)"), S("B (b)"), S("C (c)")}));
             EXPECT_TRUE(d.SrcList->item(0)->isSelected());
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "1>Отчеты", "Осн", "В группе \"Отчеты\" уже есть запрос A !"},
        {"renaming moves every item of the group", "Осн",
         [](TGroupEditDlg& d, ScriptedPrompts&) {
             // Both members, 0 and 1, come back as moves to the new name, because an item knows
             // its group by name alone.
             Type(d.edGroupName, S("Новая"));
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "0>Новая,1>Новая", "Новая", ""},
        {"a change of letter case only moves nothing", "Осн",
         [](TGroupEditDlg& d, ScriptedPrompts&) {
             // The new spelling is handed back as the name, but the group counts as the same one,
             // so the list of moves is empty.
             Type(d.edGroupName, S("осн"));
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "", "осн", ""},
        {"<< brings every item of the chosen group into a new one", "",
         [](TGroupEditDlg& d, ScriptedPrompts&) {
             EXPECT_EQ(Combo(d.cbGroups), (QStringList{S("Осн"), S("Отчеты")}));
             // A new group starts with no items, so there is nothing to move out of it.
             EXPECT_FALSE(d.IncludeBtn->isEnabled());
             Type(d.edGroupName, S("Новая"));
             // The chosen group is Осн, the first in the box, so items 0 and 1 come over.
             QTest::mouseClick(d.ExAllBtn, Qt::LeftButton);
             EXPECT_EQ(Rows(d.SrcList), (QStringList{S("A (a)"), S("B (b)")}));
             // The buttons follow the lists: with the right list now empty its button goes off,
             // and the one for the left list comes on.
             EXPECT_TRUE(d.DstList->count() == 0 && !d.ExcludeBtn->isEnabled() && d.IncludeBtn->isEnabled());
             Grab(d, "group_edit_new");
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "0>Новая,1>Новая", "Новая", ""},
        {">> moves all but the twin, which stays selected", "Отчеты",
         [](TGroupEditDlg& d, ScriptedPrompts& p) {
             // Here Отчеты is edited and Осн is the target. Its A clashes with the A already
             // there, so C alone moves, which is item 3.
             p.Answer(mrOk, S("В группе \"Осн\" уже есть запрос A !"));
             QTest::mouseClick(d.IncAllBtn, Qt::LeftButton);
             EXPECT_EQ(Rows(d.SrcList), QStringList{S("A (a)")});
             EXPECT_EQ(Rows(d.DstList), (QStringList{S("A (a)"), S("B (b)"), S("C (c)")}));
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "3>Осн", "Отчеты", "В группе \"Осн\" уже есть запрос A !"},
        {"< takes the chosen group's item into the edited one", "Осн",
         [](TGroupEditDlg& d, ScriptedPrompts&) {
             ClickRow(d.DstList, S("C (c)"));
             QTest::mouseClick(d.ExcludeBtn, Qt::LeftButton);
             EXPECT_EQ(Rows(d.DstList), QStringList{S("A (a)")});
             // When the taken row is gone, the one that is left becomes selected.
             EXPECT_TRUE(d.DstList->item(0)->isSelected());
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "3>Осн", "Осн", ""},
        {"a new group may not take an existing name in any letter case, nor no name", "",
         [](TGroupEditDlg& d, ScriptedPrompts& p) {
             // With no name typed, OK shows the message and leaves the dialog open.
             p.Answer(mrOk, S("Введите название группы !"));
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
             EXPECT_TRUE(d.isVisible());
             // Typed in small letters against the existing Отчеты: the comparison ignores case.
             Type(d.edGroupName, S("отчеты"));
             p.Answer(mrOk, S("Группа \"отчеты\" уже существует !"));
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
             EXPECT_TRUE(d.isVisible());
             // The focus goes to the name, where the user has to make the change.
             EXPECT_TRUE(d.edGroupName->hasFocus());
             QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
         },
         false, "", "", "Введите название группы !|Группа \"отчеты\" уже существует !"},
        {"an existing group given another's name merges into it", "Осн",
         [](TGroupEditDlg& d, ScriptedPrompts&) {
             // Unlike a new group, an existing one may take a name in use. Both of its items move
             // there without a message, although each group has an A.
             Type(d.edGroupName, S("Отчеты"));
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "0>Отчеты,1>Отчеты", "Отчеты", ""},
        {"blanks only are a name", "",
         [](TGroupEditDlg& d, ScriptedPrompts&) {
             // Two blanks pass the check for an empty name and are handed back untrimmed.
             Type(d.edGroupName, S("  "));
             ClickRow(d.DstList, S("B (b)"));
             QTest::mouseClick(d.ExcludeBtn, Qt::LeftButton);
             QTest::mouseClick(d.OkBtn, Qt::LeftButton);
         },
         true, "1>  ", "  ", ""},
        {"Отмена hands back nothing", "Осн",
         [](TGroupEditDlg& d, ScriptedPrompts& p) {
             p.Answer(mrOk, S("уже есть запрос A"));
             // B does change sides in the lists before the cancel, so the empty result shows that
             // such moves are dropped and not merely never made.
             QTest::mouseClick(d.IncAllBtn, Qt::LeftButton);
             QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
         },
         false, "", "Осн", "В группе \"Отчеты\" уже есть запрос A !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so the messages compared below are from this case alone.
        ScriptedPrompts prompts;
        TGroupEditDlg dialog(nullptr, kGroupTexts, kItems, {S("Осн"), S("Отчеты")}, S(c.group));
        // Shown without exec, which would block the test; the result is read once the clicks are
        // done.
        dialog.show();
        QApplication::processEvents();
        c.act(dialog, prompts);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(MovesText(dialog), S(c.moves));
        // After a cancel the name is not part of the outcome, so it is compared for accepted cases
        // only.
        if (c.accepted) EXPECT_EQ(dialog.GroupName(), S(c.name));
        EXPECT_EQ(prompts.Texts().join(u'|'), S(c.said));
    }
}

TEST(GroupEditDialog, TheOnlyGroupHasNoOtherToMoveTo)
{
    ScriptedPrompts prompts;
    TGroupEditDlg dialog(nullptr, kGroupTexts, {kItems[0], kItems[1]}, {S("Осн")}, S("Осн"));
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.cbGroups->count(), 0);
    EXPECT_EQ(dialog.DstList->count(), 0);
    EXPECT_FALSE(dialog.IncludeBtn->isEnabled());
    EXPECT_FALSE(dialog.IncAllBtn->isEnabled());
    // The button is disabled, so the click must leave both items where they are.
    QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.SrcList->count(), 2);
    Grab(dialog, "group_edit_only_group");
}

const TImportItemsTexts kImportTexts{S("Импорт шаблона запроса"), S("Выберите запрос или группу запросов:"),
                                     S("Группа запросов:"), S("выделить все запросы в группе"),
                                     S("Импорт шаблона запроса"), S("\" уже существует запрос с именем \"")};

// Writes each choice as the source index and the name to import under, so "0=X 2" is X taken as "X
// 2".
QString ChosenText(const TImportItemsDlg& dialog)
{
    QStringList chosen;
    for (const TImportChoice& c : dialog.Chosen()) chosen << QString::number(c.Index) + u'=' + c.Name;
    return chosen.join(u',');
}

TEST(ImportItemsDialog, AClashIsOfferedTheFirstFreeNameSkippedOrCancelsTheWholeImport)
{
    // The target holds X and "X 1" in G: the clash of X is offered "X 2".
    const auto holds = [](const QString& name, const QString& group) {
        return group.compare(S("g"), Qt::CaseInsensitive) == 0 &&
               (name.compare(S("x"), Qt::CaseInsensitive) == 0 || name == S("X 1"));
    };
    const std::vector<TImportItem> items{{S("X"), S("G"), S("X (x)")},
                                         {S("Y"), S("G"), S("Y (y)")},
                                         {S("Z"), S("H"), S("Z (z)")}};
    // The question has a blank after the offered name, "X 2 ", but the name handed back is "X 2"
    // without it.
    const QString askX = S("В группе \"G\" уже существует запрос с именем \"X\".\nИмпортировать его с именем \"X 2 \" ?");
    const struct {
        const char* what;
        int answer;  // to the clash question
        const char* chosen;
    } cases[] = {
        {"Yes takes X under the first free name", mrYes, "0=X 2,1=Y"},
        {"No skips X and takes the rest", mrNo, "1=Y"},
        {"Cancel takes nothing at all", mrCancel, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        // The path goes into the window title in brackets. The target's contents are known to the
        // dialog through the holds callback.
        TImportItemsDlg dialog(nullptr, kImportTexts, S("/tmp/other.dat"), items, {S("G"), S("H")}, holds);
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.windowTitle(), S("Импорт шаблона запроса [/tmp/other.dat]"));
        // Z belongs to H, so it is missing while G is the group shown.
        EXPECT_EQ(Rows(dialog.ItemList), (QStringList{S("X (x)"), S("Y (y)")}));
        // One row is selected from the start; the box then extends this to both.
        EXPECT_EQ(dialog.ItemList->selectedItems().size(), 1);
        QTest::mouseClick(dialog.chbSelectAll, Qt::LeftButton);
        EXPECT_EQ(dialog.ItemList->selectedItems().size(), 2);
        // The dialog looks the same in all three cases at this point, so one picture will do.
        if (c.answer == mrYes) Grab(dialog, "import_items");
        // One answer is queued although two items are chosen: Y is free in the target and raises
        // no question.
        prompts.Answer(c.answer, askX);
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.Captions(), QStringList{S("Импорт шаблона запроса")});
        // Cancel has to be offered beside No, as No skips one item and Cancel drops the whole
        // import, Y included.
        EXPECT_EQ(prompts.shown().front().buttons, mbYes | mbNo | mbCancel);
        EXPECT_EQ(ChosenText(dialog), S(c.chosen));
        // A first character other than the terminator means that some choice is expected.
        EXPECT_EQ(dialog.AnyChosen(), *c.chosen != 0);
    }
}

TEST(ImportItemsDialog, ANameTakenByAnEarlierChoiceIsNotOfferedAgain)
{
    // X clashes with the target and takes "X 1"; the source's own "X 1" then clashes with it.
    const auto holds = [](const QString& name, const QString&) { return name == S("X"); };
    ScriptedPrompts prompts;
    TImportItemsDlg dialog(nullptr, kImportTexts, S("f.dat"), {{S("X"), S("G"), S("X ()")}, {S("X 1"), S("G"), S("X 1 ()")}},
                           {S("G")}, holds);
    dialog.show();
    QApplication::processEvents();
    QTest::mouseClick(dialog.chbSelectAll, Qt::LeftButton);
    prompts.Answer(mrYes, S("с именем \"X\".\nИмпортировать его с именем \"X 1 \" ?"));
    // The callback reports X alone as taken, so this second question can come only from the
    // dialog's memory of the name just given to the first item. The suffix is added to the item's
    // own name, which makes "X 1 1".
    prompts.Answer(mrYes, S("с именем \"X 1\".\nИмпортировать его с именем \"X 1 1 \" ?"));
    QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(ChosenText(dialog), S("0=X 1,1=X 1 1"));
}

TEST(ImportItemsDialog, TheSelectAllBoxGivesWayToAClickAndAnEmptySourceCannotBeConfirmed)
{
    ScriptedPrompts prompts;
    // The target holds nothing, so no name clashes and no question is expected.
    const auto none = [](const QString&, const QString&) { return false; };
    {
        TImportItemsDlg dialog(nullptr, kImportTexts, S("f.dat"),
                               {{S("X"), S("G"), S("X ()")}, {S("Y"), S("G"), S("Y ()")}, {S("W"), S("G"), S("W ()")}},
                               {S("G")}, none);
        dialog.show();
        QApplication::processEvents();
        QTest::mouseClick(dialog.chbSelectAll, Qt::LeftButton);
        EXPECT_EQ(dialog.ItemList->selectedItems().size(), 3);
        // A plain click narrows the selection to Y, and the box must not go on claiming that all
        // are selected.
        ClickRow(dialog.ItemList, S("Y ()"));
        EXPECT_FALSE(dialog.chbSelectAll->isChecked());
        EXPECT_EQ(dialog.ItemList->selectedItems().size(), 1);
        // The first click selects all three again and the second clears them all; it does not
        // return to the single Y.
        QTest::mouseClick(dialog.chbSelectAll, Qt::LeftButton);
        QTest::mouseClick(dialog.chbSelectAll, Qt::LeftButton);
        EXPECT_TRUE(dialog.ItemList->selectedItems().isEmpty());
        // OK with nothing selected yields no choices, and the check at the end shows that it
        // raises no message either.
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        EXPECT_FALSE(dialog.AnyChosen());
    }
    // With no items and no groups the box and the list stay empty and OK is disabled, so an import
    // of nothing cannot be confirmed.
    TImportItemsDlg empty(nullptr, kImportTexts, S("f.dat"), {}, {}, none);
    empty.show();
    QApplication::processEvents();
    EXPECT_EQ(empty.cbGroup->count(), 0);
    EXPECT_EQ(empty.ItemList->count(), 0);
    EXPECT_FALSE(empty.OkBtn->isEnabled());
    Grab(empty, "import_items_empty");
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

}  // namespace
