// "Список запросов" offscreen, by clicks and keys: the store listed by group with its counter
// and button rules, sorting by a header click, descriptions created, copied, edited (moved to
// another group) and deleted through the query editor, a group deleted, a taken name refused,
// an ordinary user refused every change, each change read back from the store afresh and its
// audit text, and a store in a folder named without its separator.

#include "common/command_services.h"
#include "common/forms/group_edit_dlg.h"
#include "common/forms/import_items_dlg.h"
#include "config/config_base_file.h"
#include "config/store_environment.h"
#include "configdb/store_paths.h"
#include "queries/forms/query_edit_form.h"
#include "queries/forms/query_list_form.h"
#include "queries/query_box.h"
#include "queries/query_com.h"
#include "queries/query_list_messages.h"
#include "queries/query_messages.h"
#include "common/forms/memo_find.h"
#include "common/forms/text_compare_forms.h"
#include "query_view_fixture.h"
#include "support/quiet_prompts.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QListWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// The message constants are UTF-16 arrays. No length is passed, so the text must end with a zero.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Saves a picture of the widget for looking at. With the variable unset or empty it does nothing,
// and the result of saving is not checked, so pictures cannot fail a test.
void Grab(QWidget& w, const char* name)
{
    if (const QByteArray dir = qgetenv("TRAMIN_PNG_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// Reads the rows in the order shown, which lets the tests check filter and sorting together.
// Column 0 is the name and column 1 the description.
QStringList Rows(const QTreeWidget* list, int column = 0)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(column);
    return rows;
}

QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Stands in for the table services and keeps the audit texts in the order they were written, so a
// test can compare the whole trail at once, including the rows that must not be there.
class AuditTexts : public TblServices {
public:
    void LogMetaDataChange(const QString& text) override { texts << text; }
    QStringList texts;
};

class QueryListFormTest : public QueryViewTest {
protected:
    void SetUp() override
    {
        QueryViewTest::SetUp();
        // The call hands back the services used before. They are put back in TearDown, because
        // audit is a member and goes away with the fixture.
        previous = SetTblServices(&audit);
    }
    void TearDown() override
    {
        // Done ahead of the base TearDown, so that nothing it does is still recorded here.
        SetTblServices(previous);
        QueryViewTest::TearDown();
    }
    // Builds the list in its ordinary mode, with the exit button in place of OK. The store is read
    // during construction, so a test that needs other contents must write them first.
    std::unique_ptr<TfrmQueryList> List()
    {
        auto list = std::make_unique<TfrmQueryList>(nullptr, QStringLiteral("queries.dat"), false);
        list->show();
        QApplication::processEvents();
        return list;
    }
    // Clicks the first row with this name. With all groups shown two groups may hold the same
    // name, so choose names that are unique in the current view.
    void Select(TfrmQueryList& list, const QString& name)
    {
        for (int i = 0; i < list.lbQueries->topLevelItemCount(); ++i)
            if (list.lbQueries->topLevelItem(i)->text(0) == name) {
                QTest::mouseClick(list.lbQueries->viewport(), Qt::LeftButton, {},
                                  list.lbQueries->visualItemRect(list.lbQueries->topLevelItem(i)).center());
                return;
            }
        // Reported without stopping the test; the selection then stays where it was.
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    // The keys of the store read afresh, sorted.
    QStringList StoredKeys()
    {
        TConfigBase store;
        EXPECT_TRUE(store.Open(File(QStringLiteral("queries.dat")), false, QString()));
        QStringList keys;
        ForEachQueryKey(store, [&](const QString& key) { keys << key; });
        store.Close();
        // Sorted by character code, which puts Latin names before Cyrillic ones in the expected
        // lists.
        keys.sort();
        return keys;
    }
    // Loads one description by its key, again from the file itself, for comparing the text after a
    // change.
    TQueryInfo Stored(const QString& key)
    {
        TConfigBase store;
        EXPECT_TRUE(store.Open(File(QStringLiteral("queries.dat")), false, QString()));
        TQueryInfo loaded;
        loaded.Load(store, key);
        store.Close();
        return loaded;
    }
    // The editor the list opens gets `edit` and then OK.
    void InEditor(std::function<void(TfrmQueryEdit&)> edit)
    {
        WhenModal(QStringLiteral("frmQueryEdit"), [edit](QDialog& d) {
            auto& editor = static_cast<TfrmQueryEdit&>(d);
            edit(editor);
            // An edit that has closed the dialog itself gets no further click.
            if (editor.isVisible()) QTest::mouseClick(editor.btnOK, Qt::LeftButton);
        });
    }

    // Tests run as administrator unless they change the kind, as the ordinary user's test does.
    UserKindScope user{ukAdministrator};
    AuditTexts audit;
    // Not owned; merely remembered between SetUp and TearDown.
    TblServices* previous = nullptr;
};

TEST_F(QueryListFormTest, TheStoreIsListedByGroupWithItsCounterAndButtonRules)
{
    auto list = List();
    ASSERT_TRUE(list->Loaded());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Список запросов  [queries.dat]"));
    EXPECT_TRUE(list->ExitBtn->isVisible());
    EXPECT_FALSE(list->OkBtn->isVisible());
    // The empty first entry stands for all groups, the main group is at 1 and Тест at 2. The other
    // tests pick groups by these numbers.
    EXPECT_EQ(Items(list->cbGroup), (QStringList{"", "Основная", "Тест"}));
    EXPECT_EQ(Rows(list->lbQueries), (QStringList{"GROUPS", "PANEL"}));
    // The counter's word changes with the number: 2 шаблона, 1 шаблон, 0 шаблонов. The three forms
    // are checked in this test and in the one on deleting.
    EXPECT_EQ(list->NumItemsLabel->text(), QStringLiteral("2 шаблона"));
    // With all groups shown there is no single group to edit or delete, so both buttons are off
    // until one is picked.
    EXPECT_FALSE(list->btnDelGroup->isEnabled());
    EXPECT_FALSE(list->btnEditGroup->isEnabled());
    EXPECT_TRUE(list->btnEdit->isEnabled());
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("GROUPS"));
    Grab(*list, "query_list");

    list->cbGroup->setCurrentIndex(2);
    EXPECT_EQ(Rows(list->lbQueries), (QStringList{"PANEL"}));
    EXPECT_EQ(list->NumItemsLabel->text(), QStringLiteral("1 шаблон"));
    EXPECT_TRUE(list->btnDelGroup->isEnabled());
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("Тест.PANEL"));

    // Sorting by the description; a click on the active section changes nothing.
    list->cbGroup->setCurrentIndex(0);
    Select(*list, QStringLiteral("PANEL"));
    // The point lies 20 pixels inside the description's section, away from its border, where a
    // press would start resizing.
    QTest::mouseClick(list->lbQueries->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list->lbQueries->header()->sectionViewportPosition(1) + 20, 5));
    EXPECT_EQ(Rows(list->lbQueries, 1), (QStringList{"", "Строки"}));
    // The selection follows the description and not the row number through the sorting.
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("Тест.PANEL"));
    // Sorting again by the column already active must not turn the order round: the empty
    // description stays first.
    list->SortBy(1);
    EXPECT_EQ(Rows(list->lbQueries, 1), (QStringList{"", "Строки"}));
}

// Editing moves the description to another group: the old key leaves the store, the filter
// follows to the new group, the manager runs the new text and the audit names the new key.
TEST_F(QueryListFormTest, AnEditedDescriptionIsStoredThroughTheListAndAudited)
{
    auto list = List();
    list->cbGroup->setCurrentIndex(2);
    // The group and the description change in one edit, while the SQL is left alone and compared
    // with the original below.
    InEditor([](TfrmQueryEdit& e) {
        e.cbGroup->setEditText(QStringLiteral("Новая"));
        e.edQueryDesc->setPlainText(QStringLiteral("Строки таблицы"));
    });
    QTest::mouseClick(list->btnEdit, Qt::LeftButton);
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS", "Новая.PANEL"}));
    EXPECT_EQ(Stored(QStringLiteral("Новая.PANEL")).Description, QStringLiteral("Строки таблицы"));
    EXPECT_EQ(Stored(QStringLiteral("Новая.PANEL")).SQL, info.SQL);
    EXPECT_EQ(list->cbGroup->currentText(), QStringLiteral("Новая"));
    EXPECT_EQ(Rows(list->lbQueries), (QStringList{"PANEL"}));
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("Новая.PANEL"));
    // The manager must answer to the new name at once and forget the old one, without the store
    // being opened again by hand.
    EXPECT_NE(QueryMan().FindQuery(QStringLiteral("Новая.PANEL")), nullptr);
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL")), nullptr);
    // The move and the edit give one audit row together.
    EXPECT_EQ(audit.texts, (QStringList{"Изменен запрос Новая.PANEL"}));
}

// A new description with all groups shown joins the main group; one copied from the current
// keeps its name until renamed, and the taken name is refused before anything is written.
TEST_F(QueryListFormTest, NewAndCopiedDescriptionsAreCreatedUnderFreeNamesOnly)
{
    auto list = List();
    InEditor([](TfrmQueryEdit& e) {
        // Typed in small letters and stored as FRESH, so the name is brought to capitals on its
        // way to the store.
        QTest::keyClicks(e.edQueryAlias, QStringLiteral("fresh"));
        e.cbDBAlias->setCurrentIndex(e.cbDBAlias->findText(kDb));
    });
    QTest::mouseClick(list->btnNewQuery, Qt::LeftButton);
    EXPECT_EQ(StoredKeys(), (QStringList{"FRESH", "GROUPS", "Тест.PANEL"}));
    // Creating a description while all groups are shown keeps that view, and the new row becomes
    // the selected one.
    EXPECT_EQ(list->cbGroup->currentIndex(), 0);
    EXPECT_EQ(Rows(list->lbQueries), (QStringList{"FRESH", "GROUPS", "PANEL"}));
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("FRESH"));

    // The copy is made from the selected row, so PANEL is selected first.
    Select(*list, QStringLiteral("PANEL"));
    const QByteArray before = FileBytes(File(QStringLiteral("queries.dat")));
    bool refused = false;
    // InEditor() is not used here, because OK is pressed twice with checks in between.
    WhenModal(QStringLiteral("frmQueryEdit"), [&](QDialog& d) {
        auto& e = static_cast<TfrmQueryEdit&>(d);
        prompts.Answer(mrOk, Q(QueryMsg::QueryExists));
        QTest::mouseClick(e.btnOK, Qt::LeftButton);
        // Evaluated left to right: the last caption is read once the prompt is known to have
        // appeared. The editor must still be open, so that the user can type another name.
        refused = e.isVisible() && prompts.AllAnswered() && prompts.Captions().back() == QStringLiteral("Ошибка");
        // Selected whole, so that typing replaces the copied name instead of adding to it.
        e.edQueryAlias->selectAll();
        QTest::keyClicks(e.edQueryAlias, QStringLiteral("PANEL2"));
        QTest::mouseClick(e.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(list->btnNewFromCurrent, Qt::LeftButton);
    EXPECT_TRUE(refused);
    // The second OK did write, so an unchanged file would mean that the copy was lost.
    EXPECT_NE(FileBytes(File(QStringLiteral("queries.dat"))), before);
    EXPECT_EQ(StoredKeys(), (QStringList{"FRESH", "GROUPS", "Тест.PANEL", "Тест.PANEL2"}));
    EXPECT_EQ(Stored(QStringLiteral("Тест.PANEL2")).SQL, info.SQL);
    EXPECT_EQ(Stored(QStringLiteral("Тест.PANEL")).SQL, info.SQL);
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("Тест.PANEL2"));
    // The audit names the main group in full, Основная.FRESH, though the key in the store is plain
    // FRESH. The refused attempt leaves no row.
    EXPECT_EQ(audit.texts, (QStringList{"Создан запрос Основная.FRESH", "Создан запрос Тест.PANEL2"}));
}

// Deleting the last row selects the new last one; deleting the only row of a group empties
// the list and disables the row commands; a group goes with every description in it.
TEST_F(QueryListFormTest, DescriptionsAndGroupsAreDeletedAfterTheQuestion)
{
    auto list = List();
    Select(*list, QStringLiteral("PANEL"));
    // The answer No comes first, to show that nothing is removed before the question is confirmed.
    prompts.Answer(mrNo, Q(QueryListMsg::AskDelete));
    QTest::mouseClick(list->btnDelete, Qt::LeftButton);
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS", "Тест.PANEL"}));
    prompts.Answer(mrYes, Q(QueryListMsg::AskDelete));
    // The key goes to the list itself, and Delete must lead to the same question as the button.
    list->lbQueries->setFocus();
    QTest::keyClick(list->lbQueries, Qt::Key_Delete);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Captions().back(), QStringLiteral("Мастер запросов"));
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS"}));
    EXPECT_EQ(Rows(list->lbQueries), (QStringList{"GROUPS"}));
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("GROUPS"));
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL")), nullptr);

    // Entry 1 is the main group, whose one description is GROUPS.
    list->cbGroup->setCurrentIndex(1);
    prompts.Answer(mrYes, Q(QueryListMsg::AskDelete));
    QTest::mouseClick(list->btnDelete, Qt::LeftButton);
    EXPECT_TRUE(Rows(list->lbQueries).isEmpty());
    EXPECT_EQ(list->NumItemsLabel->text(), QStringLiteral("0 шаблонов"));
    EXPECT_FALSE(list->btnDelete->isEnabled());
    EXPECT_FALSE(list->btnEdit->isEnabled());
    // Copying needs a current row as well, so it is switched off along with editing and deleting.
    EXPECT_FALSE(list->btnNewFromCurrent->isEnabled());
    EXPECT_TRUE(StoredKeys().isEmpty());
    EXPECT_EQ(audit.texts, (QStringList{"Удален запрос Тест.PANEL", "Удален запрос Основная.GROUPS"}));
}

TEST_F(QueryListFormTest, AGroupIsDeletedWithItsDescriptions)
{
    // A second description is put into the group, so that removing it must take more than one
    // record. The store is rewritten before the list reads it.
    auto second = SimpleQuery(QStringLiteral("MORE"), QStringLiteral("SELECT 2 FROM QC"));
    second->Group = QStringLiteral("Тест");
    MakeStore(File(QStringLiteral("queries.dat")), {&info, &ref, second.get()});
    auto list = List();
    list->cbGroup->setCurrentIndex(2);
    prompts.Answer(mrYes, QStringLiteral("Удалить группу запросов \"Тест\" ?"));
    QTest::mouseClick(list->btnDelGroup, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS"}));
    // The removed group leaves the filter too, and the view goes back to all groups, where the
    // delete button is off.
    EXPECT_EQ(Items(list->cbGroup), (QStringList{"", "Основная"}));
    EXPECT_EQ(Rows(list->lbQueries), (QStringList{"GROUPS"}));
    EXPECT_FALSE(list->btnDelGroup->isEnabled());
    // The group gives one audit row, not one for each description that went with it.
    EXPECT_EQ(audit.texts, (QStringList{"Удалена группа запросов Тест"}));
}

// An ordinary user sees the list and the editor view-only; every change is refused.
TEST_F(QueryListFormTest, AnOrdinaryUserChangesNothing)
{
    user.kind = ukOrdinary;
    auto list = List();
    const QByteArray before = FileBytes(File(QStringLiteral("queries.dat")));
    const QString refused = QString::fromUtf16(kAdminOnlyCommand);
    // These buttons stay clickable for an ordinary user and answer with the refusal, so each needs
    // its own queued prompt. Deleting a group is tried separately below, because its button is
    // enabled once a group is picked.
    for (QPushButton* button :
         {list->btnDelete, list->btnNewQuery, list->btnNewFromCurrent, list->btnImport, list->btnNewGroup}) {
        prompts.Answer(mrOk, refused);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << button->objectName().toStdString();
    }
    list->cbGroup->setCurrentIndex(2);
    prompts.Answer(mrOk, refused);
    QTest::mouseClick(list->btnDelGroup, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    bool viewOnly = false;
    WhenModal(QStringLiteral("frmQueryEdit"), [&](QDialog& d) {
        auto& e = static_cast<TfrmQueryEdit&>(d);
        // The text is changed on purpose: a changed description must still not enable saving or
        // OK.
        e.memSQLText->setPlainText(QStringLiteral("DELETE FROM QC"));
        viewOnly = !e.btnSave->isEnabled() && !e.btnOK->isEnabled();
        QTest::mouseClick(e.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(list->btnEdit, Qt::LeftButton);
    EXPECT_TRUE(viewOnly);
    // Compared byte for byte, so even a rewrite with the same contents would show if it altered
    // the file.
    EXPECT_EQ(FileBytes(File(QStringLiteral("queries.dat"))), before);
    EXPECT_TRUE(audit.texts.isEmpty());
}

// The query stores' folder named without its closing separator still holds the store.
TEST_F(QueryListFormTest, TheStoresFolderIsJoinedToTheFileName)
{
    const QString folder = File(QStringLiteral("stores"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The name differs from those in the fixture's usual store, so the row listed tells which of
    // the two files was read.
    const auto only = SimpleQuery(QStringLiteral("INFOLDER"), QStringLiteral("SELECT 1 FROM QC"));
    MakeStore(folder + QStringLiteral("/queries.dat"), {only.get()});
    StorePlaces().QueriesDatFolder = folder;
    // No file name is given, so the default name is joined to the folder set above.
    TfrmQueryList list(nullptr);
    ASSERT_TRUE(list.Loaded());
    EXPECT_EQ(Rows(list.lbQueries), (QStringList{"INFOLDER"}));
}

TEST_F(QueryListFormTest, AStoreThatCannotBeReadIsNotShown)
{
    QFile bad(File(QStringLiteral("broken.dat")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file exists and can be read, but its 600 equal bytes are not a store. The failure thus
    // comes from the contents.
    bad.write(QByteArray(600, 'z'));
    bad.close();
    // One message is expected during construction. The object is still made, and Loaded() tells
    // the caller not to show it.
    prompts.Answer(mrOk);
    TfrmQueryList list(nullptr, QStringLiteral("broken.dat"), false);
    EXPECT_FALSE(list.Loaded());
}

// Comparison with another store: differences of layout alone are none; a changed text and a
// description of one side only are shown in turn; "Выход" ends without the closing message;
// the window's own store is refused.
TEST_F(QueryListFormTest, AnotherStoreIsComparedTextByText)
{
    TQueryInfo same(ref);
    // Differs from the original in spaces, a tab and a line break, while the words and their order
    // are the same.
    same.SQL = QStringLiteral("  SELECT CODE,  TITLE\r\nFROM QREF\tORDER BY CODE ");
    TQueryInfo panel(info);
    MakeStore(File(QStringLiteral("layout.dat")), {&same, &panel});
    // Changed after layout.dat was written, so that file keeps the equal text and other.dat gets
    // the different one.
    panel.SQL = info.SQL + QStringLiteral(" AND ID > 23");
    const auto extra = SimpleQuery(QStringLiteral("EXTRA"), QStringLiteral("SELECT 3 FROM QC"));
    MakeStore(File(QStringLiteral("other.dat")), {&same, &panel, extra.get()});
    auto list = List();

    prompts.AnswerFile(File(QStringLiteral("layout.dat")));
    prompts.Answer(mrOk, QStringLiteral("Различий не выявлено"));
    QTest::mouseClick(list->btCompare, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Captions().back(), QStringLiteral("Сравнение списков"));

    QStringList seen;
    WhenModal(QStringLiteral("frmCompare"), [&](QDialog& d) {
        auto& c = static_cast<TfrmCompare&>(d);
        seen << c.pnAlias->text() + u'|' + c.Memo1->toPlainText() + u'|' + c.Memo2->toPlainText();
        Grab(c, "query_compare");
        // Armed from inside the first comparison and before its button is pressed, so that it
        // catches the second difference and not the first.
        WhenModal(QStringLiteral("frmCompare"), [&](QDialog& d2) {
            auto& c2 = static_cast<TfrmCompare&>(d2);
            seen << c2.pnAlias->text() + u'|' + c2.Memo1->toPlainText() + u'|' + c2.Memo2->toPlainText();
            QTest::mouseClick(c2.btnNext, Qt::LeftButton);
        });
        QTest::mouseClick(c.btnNext, Qt::LeftButton);
    });
    prompts.AnswerFile(File(QStringLiteral("other.dat")));
    prompts.Answer(mrOk, QStringLiteral("Просмотр закончен..."));
    QTest::mouseClick(list->btCompare, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // The window's own text stands on the left and the other store's on the right. GROUPS is
    // missing from the list because it differs in layout alone, and EXTRA has a note in place of
    // the text it lacks here.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Тест.PANEL|") + info.SQL + u'|' + panel.SQL,
                                 QStringLiteral("EXTRA| не существует|SELECT 3 FROM QC")}));

    // "Выход" at the first difference: no closing message.
    WhenModal(QStringLiteral("frmCompare"), [&](QDialog& d) { QTest::mouseClick(static_cast<TfrmCompare&>(d).btnExit, Qt::LeftButton); });
    prompts.AnswerFile(File(QStringLiteral("other.dat")));
    // Messages from the earlier comparisons are still in the list, so the check below starts from
    // this count.
    const qsizetype shown = prompts.Texts().size();
    QTest::mouseClick(list->btCompare, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    for (const QString& text : prompts.Texts().mid(shown))
        EXPECT_FALSE(text.contains(QStringLiteral("Просмотр")) || text.contains(QStringLiteral("Различий"))) << text.toStdString();

    // The window's own store is picked, so the refusal comes back and no comparison window is
    // expected.
    prompts.AnswerFile(File(QStringLiteral("queries.dat")));
    prompts.Answer(mrOk, QStringLiteral("является текущим в Мастере запросов"));
    QTest::mouseClick(list->btCompare, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Файл ") + File(QStringLiteral("queries.dat")) +
                                          QStringLiteral("\nявляется текущим в Мастере запросов"));
}

// "Тексты...": every query with its description, database and SQL; a name jumps to its
// text; the texts saved to a file, and a save that cannot be written leaves no file.
TEST_F(QueryListFormTest, TheTextsOfAllQueriesAreShownJumpedToAndSaved)
{
    auto list = List();
    const QString saved = File(QStringLiteral("all.sql"));
    // The folder in this path does not exist, so opening the file for writing must fail.
    const QString nowhere = File(QStringLiteral("missing/all.sql"));
    QString memo;
    int selectedAt = -1;
    QString found;
    WhenModal(QStringLiteral("frmView"), [&](QDialog& d) {
        auto& v = static_cast<TfrmView&>(d);
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Все запросы"));
        memo = v.Memo->toPlainText();
        EXPECT_EQ(v.List->count(), 2);
        EXPECT_EQ(v.List->currentRow(), 0);
        Grab(v, "query_texts");
        QListWidgetItem* panel = v.List->findItems(QStringLiteral("• Тест.PANEL"), Qt::MatchExactly).value(0);
        // value(0) gives null when no item matches. An ASSERT inside a lambda leaves the lambda
        // alone, not the test.
        ASSERT_NE(panel, nullptr);
        QTest::mouseClick(v.List->viewport(), Qt::LeftButton, {}, v.List->visualItemRect(panel).center());
        // Noted at once, because the search below moves the selection. It is compared later with
        // the place of the heading in the text.
        selectedAt = v.Memo->textCursor().selectionStart();
        // Searched from the caret down through the find dialog.
        QTest::mouseClick(v.btnFind, Qt::LeftButton);
        ASSERT_TRUE(v.FindDialog && v.FindDialog->isVisible());
        v.FindDialog->FindEdit->setText(QStringLiteral("QREF"));
        QTest::mouseClick(v.FindDialog->NextButton, Qt::LeftButton);
        found = v.Memo->textCursor().selectedText();
        v.FindDialog->FindEdit->setText(QStringLiteral("НЕТ ТАКОГО"));
        // Queued before the click, as the message must be answered while the click is still being
        // handled.
        prompts.Answer(mrOk, QStringLiteral("Текст не найден"));
        QTest::mouseClick(v.FindDialog->NextButton, Qt::LeftButton);
        EXPECT_EQ(v.Memo->textCursor().selectedText(), found) << "the selection stays";
        v.FindDialog->close();
        prompts.AnswerFile(saved);
        QTest::mouseClick(v.btnSave, Qt::LeftButton);
        prompts.AnswerFile(nowhere);
        prompts.Answer(mrOk, QStringLiteral("Не удалось записать файл"));
        QTest::mouseClick(v.btnSave, Qt::LeftButton);
        d.reject();
    });
    QTest::mouseClick(list->btnText, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // The layout is a heading with name, description and database, an empty line, the SQL and a
    // rule of 70 dashes. GROUPS has no description, so its brackets are empty.
    EXPECT_TRUE(memo.contains(QStringLiteral("• GROUPS [] БД: QCTL\n\n") + ref.SQL + u'\n' + QString(70, u'-')));
    EXPECT_TRUE(memo.contains(QStringLiteral("• Тест.PANEL [Строки] БД: QCTL\n\n") + info.SQL));
    EXPECT_EQ(selectedAt, memo.indexOf(QStringLiteral("• Тест.PANEL")));
    EXPECT_EQ(found, QStringLiteral("QREF"));
    // Read back as UTF-8, so the Cyrillic headings are checked as well. Blank space at either end
    // is not compared.
    EXPECT_EQ(QString::fromUtf8(FileBytes(saved)).trimmed(), memo.trimmed());
    EXPECT_FALSE(QFile::exists(nowhere));
}

// The import takes descriptions of a query store only, shows their SQL before it writes them,
// and writes each under a free name with its audit row.
TEST_F(QueryListFormTest, AnImportShowsTheSqlItWritesAndRefusesOtherStores)
{
    {
        TConfigBase other;
        ASSERT_TRUE(other.Create(File(QStringLiteral("repman.dat"))));
        // A well-formed store with another sign, so it must be refused for what it holds and not
        // for being damaged.
        other.SetSign(2, QStringLiteral("RE"));
        other.Close();
    }
    const auto imported = SimpleQuery(QStringLiteral("IMPORTED"), QStringLiteral("DELETE FROM QC"));
    imported->Group = QStringLiteral("Тест");
    MakeStore(File(QStringLiteral("source.dat")), {imported.get()});
    auto list = List();
    QStringList asked;
    // Takes the place of the chooser dialog. The caller receives ownership of what it returns, so
    // a fresh copy is made on each call and the original stays usable for the next import.
    QueryListDialogs().ImportQueries = [&](QWidget*, const QString& file, const TQueryBox&) {
        asked << file;
        std::vector<std::unique_ptr<TQueryInfo>> chosen;
        chosen.push_back(std::make_unique<TQueryInfo>(*imported));
        return chosen;
    };
    prompts.AnswerFile(File(QStringLiteral("repman.dat")));
    prompts.Answer(mrOk, QStringLiteral("Файл не содержит описания запросов."));
    QTest::mouseClick(list->btnImport, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Не могу открыть файл \n") + File(QStringLiteral("repman.dat")) +
                                          QStringLiteral("\n\nФайл не содержит описания запросов."));
    // The wrong store is turned away before the chooser is called.
    EXPECT_TRUE(asked.isEmpty());

    // The texts to be written are shown first; answered No, nothing is written.
    QStringList shown;
    // A handler serves one window, so this is called again before each import that shows the
    // texts.
    const auto closeView = [&] {
        WhenModal(QStringLiteral("frmView"), [&](QDialog& d) {
            shown << d.windowTitle() + u'|' + static_cast<TfrmView&>(d).Memo->toPlainText();
            Grab(d, "query_import_texts");
            d.reject();
        });
    };
    closeView();
    prompts.AnswerFile(File(QStringLiteral("source.dat")));
    prompts.Answer(mrNo, QStringLiteral("Тест.IMPORTED"));
    QTest::mouseClick(list->btnImport, Qt::LeftButton);
    // After No the store has the same two keys as before.
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS", "Тест.PANEL"}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Импорт шаблона запроса [") + File(QStringLiteral("source.dat")) +
                                    QStringLiteral("]|• Тест.IMPORTED [] БД: \n\nDELETE FROM QC")))
        << shown[0].toStdString();
    closeView();
    prompts.AnswerFile(File(QStringLiteral("source.dat")));
    prompts.Answer(mrYes, QStringLiteral("Будут записаны запросы:\n\nТест.IMPORTED"));
    QTest::mouseClick(list->btnImport, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS", "Тест.IMPORTED", "Тест.PANEL"}));
    EXPECT_EQ(list->SelectedAlias(), QStringLiteral("Тест.IMPORTED"));
    // A second import of the same name is refused and writes nothing more.
    closeView();
    prompts.AnswerFile(File(QStringLiteral("source.dat")));
    prompts.Answer(mrYes, QStringLiteral("Тест.IMPORTED"));
    // Yes is given to the question and the taken name is refused afterwards, so two answers are
    // queued.
    prompts.Answer(mrOk, Q(QueryMsg::QueryExists));
    QTest::mouseClick(list->btnImport, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // One row for three attempts: the declined and the refused import leave no trace. The row
    // gives the name without its group.
    EXPECT_EQ(audit.texts, (QStringList{"Создан запрос IMPORTED"}));
    // Three calls for source.dat and none for repman.dat.
    EXPECT_EQ(asked.size(), 3);
    // The hook is global and refers to locals of this test, so it is emptied before they go.
    QueryListDialogs().ImportQueries = {};
}

// The group dialog's moves: each written, one whose name the target group holds skipped
// with its warning, and the group's audit row.
TEST_F(QueryListFormTest, TheGroupDialogsMovesAreWrittenAndAClashSkipped)
{
    // Has the same name as the description in Тест but sits in the target group, so moving that
    // one there must clash.
    auto twin = SimpleQuery(QStringLiteral("PANEL"), QStringLiteral("SELECT 9 FROM QC"));
    twin->Group = QStringLiteral("Новая");
    MakeStore(File(QStringLiteral("queries.dat")), {&info, &ref, twin.get()});
    auto list = List();
    QueryListDialogs().EditGroup = [&](QWidget*, const TQueryBox& box, const QString& group) {
        // An empty name tells the dialog that a new group is being made.
        EXPECT_TRUE(group.isEmpty());
        TQueryListDialogs::TGroupResult result;
        result.Group = QStringLiteral("Новая");
        // Asks for two moves, GROUPS and Тест.PANEL; the twin is passed over because it is already
        // in the group. The first succeeds and the second clashes, so one refusal must not stop
        // the rest.
        for (int i = 0; i < box.Count(); ++i)
            if (box.Item(i)->Group != result.Group) result.Moves.emplace_back(box.Item(i), result.Group);
        return std::optional(result);
    };
    prompts.Answer(mrOk, QStringLiteral("В группе \"Новая\" уже есть запрос PANEL !"));
    QTest::mouseClick(list->btnNewGroup, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Captions().back(), QStringLiteral("Ошибка"));
    EXPECT_EQ(StoredKeys(), (QStringList{"Новая.GROUPS", "Новая.PANEL", "Тест.PANEL"}));
    // The text of the twin is unchanged, so the clash did not overwrite it.
    EXPECT_EQ(Stored(QStringLiteral("Новая.PANEL")).SQL, QStringLiteral("SELECT 9 FROM QC"));
    EXPECT_EQ(list->cbGroup->currentText(), QStringLiteral("Новая"));
    EXPECT_EQ(Rows(list->lbQueries), (QStringList{"GROUPS", "PANEL"}));
    EXPECT_EQ(audit.texts, (QStringList{"Создана группа запросов Новая"}));
    QueryListDialogs().EditGroup = {};
}

// The moves are one unit of the store: a write that fails at any point of them leaves the
// file byte for byte as it was, the list showing what the store holds, and no audit row.
TEST_F(QueryListFormTest, AFailedWriteOfTheMovesLeavesTheStoreAndTheListAsTheyWere)
{
    // Reads the raw file and not the store's records, because the promise is about bytes.
    const auto bytes = [this] {
        QFile file(File(QStringLiteral("queries.dat")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray before = bytes();
    auto list = List();
    QueryListDialogs().EditGroup = [](QWidget*, const TQueryBox& box, const QString&) {
        TQueryListDialogs::TGroupResult result;
        result.Group = QStringLiteral("Новая");
        // Both descriptions are to be moved and no name clashes, so any message that appears comes
        // from the failed write.
        for (int i = 0; i < box.Count(); ++i) result.Moves.push_back({box.Item(i), result.Group});
        return std::optional(result);
    };
    int failed = 0;
    // Each turn makes the next write fail: the first, then the second, and so on. When n is past
    // the last write no message appears, the moves have gone through and the loop ends.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        // Made anew in each turn, so its texts belong to this attempt.
        QuietPrompts quiet;
        TConfigBaseFile::SetFailChangeAt(n);
        QTest::mouseClick(list->btnNewGroup, Qt::LeftButton);
        // Switched off right after the click, so that the injected failure cannot reach the
        // checks.
        TConfigBaseFile::SetFailChangeAt(0);
        if (quiet.texts.isEmpty()) break;
        ++failed;
        // Stops the test at once, because later turns would start from a store already changed.
        ASSERT_EQ(bytes(), before);
        EXPECT_EQ(Rows(list->lbQueries), (QStringList{"GROUPS", "PANEL"}));
        EXPECT_EQ(Items(list->cbGroup), (QStringList{"", "Основная", "Тест"}));
        EXPECT_TRUE(audit.texts.isEmpty());
    }
    EXPECT_GE(failed, 2) << "both moves write";
    EXPECT_EQ(StoredKeys(), (QStringList{"Новая.GROUPS", "Новая.PANEL"}));
    // One row after all the attempts: the failed ones wrote none, and the successful one wrote its
    // own.
    EXPECT_EQ(audit.texts, QStringList{"Создана группа запросов Новая"});
    QueryListDialogs().EditGroup = {};
}

// The program's own group and import dialogs from the list: a new group made of another
// group's description, then an import from a file whose description clashes, taken under
// the first free name without touching the one stored; each read back from the store.
TEST_F(QueryListFormTest, TheGroupAndImportDialogsMoveAndImportThroughTheStore)
{
    // Puts the real dialogs in place of the substitutes that the tests above supply.
    InstallQueryListDialogs();
    auto list = List();
    bool grouped = false;
    WhenModal(QStringLiteral("GroupEditDlg"), [&](QDialog& d) {
        auto& g = static_cast<TGroupEditDlg&>(d);
        grouped = true;
        EXPECT_EQ(g.windowTitle(), QStringLiteral("Редактирование группы запросов"));
        EXPECT_EQ(Items(g.cbGroups), (QStringList{"Основная", "Тест"}));
        TypeText(g.edGroupName, QStringLiteral("Отчеты"));
        // This box has no entry for all groups, so index 1 is Тест, where the filter of the list
        // would have it at 2.
        g.cbGroups->setCurrentIndex(1);
        ASSERT_EQ(g.DstList->count(), 1);
        EXPECT_EQ(g.DstList->item(0)->text(), QStringLiteral("PANEL (") + info.Description + u')');
        // Takes over the whole list of the chosen group, here the single PANEL.
        QTest::mouseClick(g.ExAllBtn, Qt::LeftButton);
        Grab(d, "query_groups");
        QTest::mouseClick(g.OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(list->btnNewGroup, Qt::LeftButton);
    EXPECT_TRUE(grouped);
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS", "Отчеты.PANEL"}));
    EXPECT_EQ(Stored(QStringLiteral("Отчеты.PANEL")).SQL, info.SQL);
    EXPECT_EQ(list->cbGroup->currentText(), QStringLiteral("Отчеты"));
    EXPECT_EQ(audit.texts, QStringList{"Создана группа запросов Отчеты"});

    // Same group and name as the stored description but another SQL, so it can be told afterwards
    // which text went where.
    auto clash = SimpleQuery(QStringLiteral("PANEL"), QStringLiteral("SELECT 2 FROM QC"));
    clash->Group = QStringLiteral("Отчеты");
    auto fresh = SimpleQuery(QStringLiteral("NEW"), QStringLiteral("SELECT 3 FROM QC"));
    fresh->Group = QStringLiteral("Отчеты");
    MakeStore(File(QStringLiteral("source.dat")), {clash.get(), fresh.get()});
    QString memo;
    WhenModal(QStringLiteral("ImportItemsDlg"), [&](QDialog& d) {
        auto& i = static_cast<TImportItemsDlg&>(d);
        EXPECT_EQ(i.windowTitle(), QStringLiteral("Импорт шаблона запроса [") + File(QStringLiteral("source.dat")) + u']');
        EXPECT_EQ(i.ItemList->count(), 2);
        QTest::mouseClick(i.chbSelectAll, Qt::LeftButton);
        Grab(d, "query_import");
        // The first free name is offered by adding a number. NEW is free, so no question is queued
        // for it.
        prompts.Answer(mrYes, QStringLiteral("В группе \"Отчеты\" уже существует запрос с именем \"PANEL\".\n"
                                             "Импортировать его с именем \"PANEL 1 \" ?"));
        QTest::mouseClick(i.OkBtn, Qt::LeftButton);
    });
    // Both handlers are armed before the click and are told apart by the window's name: first the
    // choice of items, then the texts to be written.
    WhenModal(QStringLiteral("frmView"), [&](QDialog& d) {
        memo = static_cast<TfrmView&>(d).Memo->toPlainText();
        // The final question comes after the texts are closed, so its answer is queued just before
        // that. It must already show the new name.
        prompts.Answer(mrYes, QStringLiteral("Отчеты.PANEL 1"));
        d.reject();
    });
    prompts.AnswerFile(File(QStringLiteral("source.dat")));
    QTest::mouseClick(list->btnImport, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(memo.contains(QStringLiteral("• Отчеты.PANEL 1 [] БД: \n\nSELECT 2 FROM QC"))) << memo.toStdString();
    EXPECT_EQ(StoredKeys(), (QStringList{"GROUPS", "Отчеты.NEW", "Отчеты.PANEL", "Отчеты.PANEL 1"}));
    EXPECT_EQ(Stored(QStringLiteral("Отчеты.PANEL")).SQL, info.SQL);
    EXPECT_EQ(Stored(QStringLiteral("Отчеты.PANEL 1")).SQL, QStringLiteral("SELECT 2 FROM QC"));
    EXPECT_EQ(Stored(QStringLiteral("Отчеты.NEW")).SQL, QStringLiteral("SELECT 3 FROM QC"));
    // The first row is the group created above and has been checked, so it is skipped.
    EXPECT_EQ(audit.texts.mid(1).join(u','), QStringLiteral("Создан запрос PANEL 1,Создан запрос NEW"));
}

// The choosing mode behind the query chooser: OK hands back the selected reference name,
// the alias given is selected at the start, Отмена chooses nothing.
TEST_F(QueryListFormTest, TheChoosingModeHandsBackTheSelectedReferenceName)
{
    InstallQueryList();
    // Written in small letters on purpose: the starting selection must find Тест.PANEL whatever
    // the case.
    QString alias = QStringLiteral("тест.panel");
    bool preselected = false;
    WhenModal(QStringLiteral("frmQueryList"), [&](QDialog& d) {
        auto& list = static_cast<TfrmQueryList&>(d);
        EXPECT_TRUE(list.OkBtn->isVisible());
        EXPECT_FALSE(list.ExitBtn->isVisible());
        // Read before another row is selected, or it would no longer show the starting choice.
        preselected = list.SelectedAlias() == QStringLiteral("Тест.PANEL");
        Select(list, QStringLiteral("GROUPS"));
        QTest::mouseClick(list.OkBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(ChooseQuery(alias, QStringLiteral("queries.dat")));
    EXPECT_TRUE(preselected);
    // The chosen name replaces the text in the caller's variable, without a group prefix because
    // GROUPS belongs to the main group.
    EXPECT_EQ(alias, QStringLiteral("GROUPS"));
    WhenModal(QStringLiteral("frmQueryList"), [&](QDialog& d) {
        QTest::mouseClick(static_cast<TfrmQueryList&>(d).CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(ChooseQuery(alias, QStringLiteral("queries.dat")));
    // After a cancel the variable keeps what it had, so the caller need not save it beforehand.
    EXPECT_EQ(alias, QStringLiteral("GROUPS"));
    // The chooser, the list window and its command are global, so they are emptied for the tests
    // that follow.
    SetChooseQuery({});
    QueryWindows().ShowQueryList = {};
    SetCommandWindow(TCommandWindow::QueryList, {});
}

}  // namespace
