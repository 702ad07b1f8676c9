// "Мастер табличных форм" driven through the event loop: the three modes, sorting with rows
// selected, new, cancelled and deleted descriptions by keys, the import from a second file
// (a taken alias renamed in the designer, a free one after the confirmation of what it runs,
// an operator refused), the three comparisons and the program's own file refused. Pictures of
// the windows go to the dialog pictures folder.

#include "../../common/forms/dialog_pictures.h"
#include "common/forms/comp_prot_dlg.h"
#include "support/modal_window.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_list_form.h"
#include "tf_wnd_fixture.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Runs the list window and the windows it opens as real modal dialogs, with real clicks and key
// presses. Because such a call blocks until the window closes, a test first arms a handler for
// each window it expects and queues answers in `prompts`, then makes the call or click that opens
// them. Handlers work on the window from inside the event loop and set a flag, which the test
// checks afterwards to prove the window appeared. Results are then checked twice: in the open
// window, and in the store file read back by a new manager. Expectations build on one another
// within a test, so the order of its steps matters.
QString S(const char* text) { return QString::fromUtf8(text); }

// Arms `act` for a modal window of class W. The predicate has already accepted the widget by the
// same cast, so the second cast can be dereferenced without a check. Keep the returned flag and
// test it after the blocking call; a window that did not open otherwise goes unnoticed.
template <class W>
std::shared_ptr<bool> When(std::function<void(W&)> act)
{
    return WhenModalWindow([](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                           [act](QWidget* w) { act(*qobject_cast<W*>(w)); });
}
// The list window that is not `outer`.
std::shared_ptr<bool> WhenList(const TTfListForm* outer, std::function<void(TTfListForm&)> act)
{
    // Import opens a second window of the same class above the first, so the class alone cannot
    // tell them apart. With `outer` null nothing is excluded, and the first list window matches.
    return WhenModalWindow([outer](QWidget* w) { return qobject_cast<TTfListForm*>(w) && w != outer; },
                           [act](QWidget* w) { act(*qobject_cast<TTfListForm*>(w)); });
}

void Picture(QWidget& w, const char* name)
{
    // Lets pending layout and paint events run first, so the picture shows the window in its
    // finished state.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

// Returns what the rows show, and that follows the sort column: aliases after a click on section
// 0, titles after 1, table aliases after 2.
QStringList Rows(const TTfListForm& f)
{
    QStringList rows;
    for (int i = 0; i < f.TfList->count(); ++i) rows << f.TfList->item(i)->text();
    return rows;
}
// Walks the rows by index, so the result is in display order whatever order the rows were clicked
// in.
QStringList SelectedRows(const TTfListForm& f)
{
    QStringList rows;
    for (int i = 0; i < f.TfList->count(); ++i)
        if (f.TfList->item(i)->isSelected()) rows << f.TfList->item(i)->text();
    return rows;
}
// The item rectangle is in viewport coordinates, so the click has to go to the viewport and not to
// the list itself. The row must exist. Passing Control adds the row to an extended selection
// instead of replacing it.
void ClickRow(TTfListForm& f, int row, Qt::KeyboardModifiers mods = {})
{
    const QRect r = f.TfList->visualItemRect(f.TfList->item(row));
    QTest::mouseClick(f.TfList->viewport(), Qt::LeftButton, mods, r.center());
}
void ClickSection(TTfListForm& f, int section)
{
    // Ten pixels in from the section's left edge keeps the press off the boundary, where it could
    // start a resize instead of a sort.
    QTest::mouseClick(f.Header->viewport(), Qt::LeftButton, {},
                      QPoint(f.Header->sectionViewportPosition(section) + 10, f.Header->height() / 2));
}
// Replaces the text by key events instead of setText(), so the edit reacts as it does to a user,
// including the signals a line edit emits only for typed changes.
void Retype(QWidget* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each character travels as the event's text with an unknown key code, so letters that have no
    // Qt key constant can be typed too.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Gives each test a store with three descriptions: OC_CARDS, which the tests expect to be there
// already, then OC_B and OC_A. The last two are saved against alphabetical order, so file order
// and sorted order cannot be confused.
class TfListWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A fatal assertion in the base SetUp() returns from that function only. Without this
        // check the saves below would run on a half-built fixture.
        if (HasFailure()) return;
        // The lambda reads the member at each call, so a test can change the user's role while the
        // window is open.
        SetCurrentUserKindProvider([this] { return userKind; });
        // Titles and table aliases are chosen so that each column sorts differently. By alias the
        // order is OC_A, OC_B, OC_CARDS; by title OC_B, OC_A, OC_CARDS; by table OC_A (AT),
        // OC_CARDS (CARDS), OC_B (ZT).
        Save("OC_B", S("Бухгалтерия"), [](TTfInfo& i) { i.TblAlias = "ZT"; });
        Save("OC_A", S("Ведомость"), [](TTfInfo& i) { i.TblAlias = "AT"; });
    }
    // The manager's list window as the menu opens it; `act` drives it.
    void ShowManager(std::function<void(TTfListForm&)> act)
    {
        // Armed before ShowManager(), which does not return while the window is open.
        auto ran = WhenList(nullptr, [act](TTfListForm& f) {
            act(f);
            // Closes the window when `act` has left it open. This also covers a failed ASSERT
            // inside `act`, which leaves only that lambda; without the reject the test would hang
            // instead of failing.
            if (f.isVisible()) f.reject();
        });
        man().ShowManager(nullptr, nullptr, nullptr, false, false);
        EXPECT_TRUE(*ran);
    }
    // A second description file with descriptions made by `fill` through its own manager.
    QString OtherFile(const std::function<void(TTfMan&)>& fill)
    {
        const QString file = dir.File(QStringLiteral("OTHER.DAT"));
        // Each call starts from an empty file, so descriptions from an earlier call cannot get in.
        QFile::remove(file);
        TConfigBase store;
        EXPECT_TRUE(store.Create(file));
        // The sign marks the file as a store of table forms. A store signed otherwise is refused,
        // as the test with the foreign file shows.
        store.SetSign(2, QStringLiteral("TF"));
        // The store is closed before the manager below opens the same file by name.
        store.Close();
        // A manager of its own keeps these descriptions out of the list that man() holds in
        // memory.
        TTfMan other;
        other.StoreName = file;
        fill(other);
        return file;
    }
    // Saves a minimal description with one column, ID, on the table CARDS. `more` runs after the
    // defaults and just before saving, so it can override any of them.
    static void Put(TTfMan& m, const QString& alias, const QString& title, const std::function<void(TTfInfo&)>& more = {})
    {
        TTfInfo info;
        info.Item = m.GetList().Add();
        info.TfAlias = alias;
        info.TblAlias = "CARDS";
        info.Title = title;
        TTfColumn& c = *info.Columns.Add();
        c.FieldAlias = c.ColTitle = QStringLiteral("ID");
        if (more) more(info);
        m.SaveInfo(info, false);
    }
    // Reads the file through a new manager, so the result shows what was really written and not
    // what man() has in memory. The order is that of the file: after SetUp() it is OC_CARDS, OC_B,
    // OC_A.
    QStringList StoredAliases()
    {
        TTfMan fresh;
        fresh.StoreName = man().StoreName;
        QStringList aliases;
        fresh.FillAliases(aliases);
        return aliases;
    }

    // Administrator by default, because import is refused to an ordinary user.
    int userKind = ukAdministrator;
};
// The descriptions' store is a file; the table behind them is on the embedded server.
INSTANTIATE_TEST_SUITE_P(Drivers, TfListWindow, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// Checks the full manager mode: which panel and buttons are available, and that sorting keeps the
// current description, not the current row number.
TEST_P(TfListWindow, TheManagerListsSortsAndKeepsTheCurrentRow)
{
    ShowManager([&](TTfListForm& f) {
        EXPECT_EQ(f.windowTitle(), S("Шаблоны табличных форм  (Файл: %1)").arg(man().StoreName));
        EXPECT_EQ(f.NumItemsLabel->text(), S("3 шаблон(а,ов)"));
        EXPECT_EQ(Rows(f), (QStringList{"OC_A", "OC_B", "OC_CARDS"}));
        EXPECT_EQ(f.TfList->currentRow(), 0);
        EXPECT_EQ(QApplication::focusWidget(), f.TfList);
        for (QPushButton* b : {f.NewBtn, f.NewFromBtn, f.ChngBtn, f.DelBtn, f.ImportBtn, f.CompBtn, f.CompDBtn,
                               f.CompLBtn, f.OpenBtn, f.ExitBtn, f.HelpBtn})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // The table dictionary's list is not installed in this test: nothing to open.
        EXPECT_FALSE(f.TblManBtn->isEnabled());
        EXPECT_TRUE(f.PanelExit->isVisible());
        EXPECT_FALSE(f.PanelOk->isVisible());
        EXPECT_EQ(f.Header->model()->headerData(2, Qt::Horizontal).toString(), S("Таблица"));
        Picture(f, "tf_list_manager");

        // Makes OC_CARDS current. It is last by title and last by alias, but second by table (AT,
        // CARDS, ZT), so the sort on section 2 is the one that would expose a window that kept row
        // index 2.
        ClickRow(f, 2);
        ClickSection(f, 1);
        EXPECT_EQ(f.SortColumn, 1);
        EXPECT_EQ(Rows(f), (QStringList{S("Бухгалтерия"), S("Ведомость"), S("Карточки")}));
        EXPECT_EQ(f.TfList->currentItem()->text(), S("Карточки"));
        ClickSection(f, 2);
        EXPECT_EQ(Rows(f), (QStringList{"AT", "CARDS", "ZT"}));
        EXPECT_EQ(f.TfList->currentItem()->text(), QStringLiteral("CARDS"));
        ClickSection(f, 0);
        EXPECT_EQ(Rows(f), (QStringList{"OC_A", "OC_B", "OC_CARDS"}));
        EXPECT_EQ(f.TfList->currentRow(), 2);
        // The list must still respond after F1: the click on Exit that follows has to close the
        // window.
        QTest::keyClick(f.TfList, Qt::Key_F1);
        QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
}

TEST_P(TfListWindow, NewCancelledAndDeletedDescriptionsByKeys)
{
    const QByteArray before = [&] {
        QFile file(man().StoreName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ShowManager([&](TTfListForm& f) {
        // Insert: the designer on an empty new description; cancelled, it leaves nothing.
        bool emptyAlias = false;
        auto designed = When<TTfEditForm>([&](TTfEditForm& d) {
            emptyAlias = d.TfAliasEdit->text().isEmpty();
            // The row for the new description is already in the list while the designer is open,
            // hence 4. Cancelling has to take it out again, both from the widget and from the
            // manager's list, which are checked below.
            EXPECT_EQ(f.TfList->count(), 4);
            // Called through QDialog; done() is virtual, so an override in the form still runs.
            static_cast<QDialog&>(d).done(QDialog::Rejected);
        });
        QTest::keyClick(f.TfList, Qt::Key_Insert);
        EXPECT_TRUE(*designed);
        EXPECT_TRUE(emptyAlias);
        EXPECT_EQ(f.TfList->count(), 3);
        EXPECT_EQ(man().GetList().Count(), 3);
        EXPECT_EQ(f.NumItemsLabel->text(), S("3 шаблон(а,ов)"));

        // "Новая из текущей": the designer starts from the current description, as a new one.
        QString startTitle;
        bool startNew = false;
        // A new handler and flag for the next window; the old flag is already true and would prove
        // nothing.
        designed = When<TTfEditForm>([&](TTfEditForm& d) {
            startTitle = d.TfTitleEdit->text();
            startNew = d.Info.IsNew;
            static_cast<QDialog&>(d).done(QDialog::Rejected);
        });
        ClickRow(f, 2);
        QTest::mouseClick(f.NewFromBtn, Qt::LeftButton);
        EXPECT_TRUE(*designed);
        EXPECT_EQ(startTitle, S("Карточки"));
        EXPECT_TRUE(startNew);
        EXPECT_EQ(f.TfList->count(), 3);

        // Delete asks; No keeps the row.
        prompts.Answer(mrNo, S("Удалить шаблон?"));
        ClickRow(f, 2);
        QTest::keyClick(f.TfList, Qt::Key_Delete);
        EXPECT_EQ(f.TfList->count(), 3);
        EXPECT_EQ(prompts.shown().back().caption, S("Внимание!"));
        // Yes on the last row: gone from the store, the new last row current.
        prompts.Answer(mrYes, S("Удалить шаблон?"));
        QTest::keyClick(f.TfList, Qt::Key_Delete);
        EXPECT_EQ(Rows(f), (QStringList{"OC_A", "OC_B"}));
        // Row 2 of three was deleted, so the current row moves back to 1, the new last one. The
        // two deletions further down rely on there still being a current row.
        EXPECT_EQ(f.TfList->currentRow(), 1);
        EXPECT_EQ(f.NumItemsLabel->text(), S("2 шаблон(а,ов)"));
        EXPECT_EQ(StoredAliases(), (QStringList{"OC_B", "OC_A"}));
        // Two answers are queued ahead, one for each Delete key press below. The text is not
        // checked here.
        prompts.Answer(mrYes).Answer(mrYes);
        QTest::keyClick(f.TfList, Qt::Key_Delete);
        QTest::keyClick(f.TfList, Qt::Key_Delete);
        EXPECT_EQ(f.TfList->count(), 0);
        EXPECT_EQ(f.NumItemsLabel->text(), S("0 шаблон(а,ов)"));
        // These buttons need a current description, and the last deletion has to switch them off.
        // New and Import work without one and stay on.
        for (QPushButton* b : {f.NewFromBtn, f.ChngBtn, f.DelBtn, f.OpenBtn, f.CompBtn, f.CompDBtn, f.CompLBtn})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(f.NewBtn->isEnabled());
        EXPECT_TRUE(f.ImportBtn->isEnabled());
        // Delete with the button off asks nothing.
        const size_t asked = prompts.shown().size();
        // No answer is queued for this key press; the count of prompts shown must stay the same.
        QTest::keyClick(f.TfList, Qt::Key_Delete);
        EXPECT_EQ(prompts.shown().size(), asked);
    });
    EXPECT_TRUE(StoredAliases().isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
    (void)before;
}

// Covers a list with no rows in both modes: as the manager, and as a view-only choice that is
// cancelled.
TEST_P(TfListWindow, AnEmptyStoreAndTheViewOnlyChoice)
{
    UseNewTfStore(dir.File(QStringLiteral("EMPTY.DAT")), access);
    SetCurrentUserKindProvider([this] { return userKind; });
    ShowManager([&](TTfListForm& f) {
        EXPECT_EQ(f.NumItemsLabel->text(), S("0 шаблон(а,ов)"));
        for (QPushButton* b : {f.NewFromBtn, f.ChngBtn, f.DelBtn}) EXPECT_FALSE(b->isEnabled());
        // A window opened on an empty store keeps Open and the comparisons enabled, unlike a list
        // emptied by deletions, where they go off. The clicks below must therefore cope with
        // having no row.
        for (QPushButton* b : {f.NewBtn, f.ImportBtn, f.CompBtn, f.CompDBtn, f.CompLBtn, f.OpenBtn})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // Open and the single comparisons have no row to work on.
        QTest::mouseClick(f.OpenBtn, Qt::LeftButton);
        QTest::mouseClick(f.CompBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.shown().empty());
    });
    QString chosen;
    auto ran = WhenList(nullptr, [&](TTfListForm& f) {
        EXPECT_TRUE(f.ViewOnly);
        // The first 26 characters are the fixed part of the title, trailing space included; the
        // rest is not compared.
        EXPECT_EQ(f.windowTitle().left(26), S("Выбор шаблона табл. формы "));
        EXPECT_TRUE(f.PanelOk->isVisible());
        EXPECT_FALSE(f.PanelExit->isVisible());
        // The editing, import and comparison buttons are off because of the mode; OK is off
        // because no row can be chosen.
        for (QPushButton* b : {f.NewBtn, f.NewFromBtn, f.ChngBtn, f.DelBtn, f.ImportBtn, f.CompBtn, f.CompDBtn,
                               f.CompLBtn, f.TblManBtn, f.OkBtn})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(f.CancelBtn->isEnabled());
        EXPECT_TRUE(f.HelpBtn2->isEnabled());
        EXPECT_EQ(f.ChngBtn->text(), S("Просмотр..."));
        // Unlike the table dictionary's view-only list, Insert opens the designer on a new
        // description even here.
        auto designed = When<TTfEditForm>([](TTfEditForm& d) { static_cast<QDialog&>(d).done(QDialog::Rejected); });
        QTest::keyClick(f.TfList, Qt::Key_Insert);
        EXPECT_TRUE(*designed);
        EXPECT_EQ(f.TfList->count(), 0);
        Picture(f, "tf_list_choice_empty");
        QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
    });
    // Cancel makes the call return false. The fourth argument asks for the view-only mode.
    EXPECT_FALSE(man().ShowManager(nullptr, &chosen, nullptr, true, false));
    EXPECT_TRUE(*ran);
}

// Covers the choice of several rows: the selection must follow the descriptions through each sort,
// and the caller must get aliases whatever column is on show.
TEST_P(TfListWindow, SeveralRowsStaySelectedThroughEverySortAndComeBackInListOrder)
{
    QString chosen;
    QStringList several;
    auto ran = WhenList(nullptr, [&](TTfListForm& f) {
        EXPECT_TRUE(f.TfList->selectionMode() == QAbstractItemView::ExtendedSelection);
        EXPECT_FALSE(f.OkBtn->isEnabled());
        ClickRow(f, 0);
        // Adds OC_CARDS to OC_A and makes it the current row, leaving OC_B between them
        // unselected.
        ClickRow(f, 2, Qt::ControlModifier);
        EXPECT_EQ(f.NumItemsLabel->text(), S("3 шаблон(а,ов)     Выделено: 2"));
        EXPECT_TRUE(f.OkBtn->isEnabled());
        ClickSection(f, 1);
        // By title the selected pair moves from rows 0 and 2 to rows 1 and 2, and by table to rows
        // 0 and 1. A selection kept by row number would fail here.
        EXPECT_EQ(SelectedRows(f), (QStringList{S("Ведомость"), S("Карточки")}));
        ClickSection(f, 2);
        EXPECT_EQ(SelectedRows(f), (QStringList{"AT", "CARDS"}));
        EXPECT_EQ(f.TfList->currentItem()->text(), QStringLiteral("CARDS"));
        Picture(f, "tf_list_import_choice");
        QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(man().ShowManager(nullptr, &chosen, &several, true, true));
    EXPECT_TRUE(*ran);
    // The window was closed while sorted by table and showing AT and CARDS, yet the result holds
    // the form aliases, in the order of the rows.
    EXPECT_EQ(several, (QStringList{"OC_A", "OC_CARDS"}));
}

// Imports two descriptions in one go: one whose alias is taken and one that is free and carries an
// event procedure.
TEST_P(TfListWindow, ImportRenamesATakenAliasInTheDesignerAndConfirmsWhatItRuns)
{
    const QString other = OtherFile([](TTfMan& m) {
        Put(m, "OC_CARDS", S("Карточки из другого файла"));
        Put(m, "OC_NEW", S("Новая форма"), [](TTfInfo& i) { i.EventProcs[6] = QStringLiteral("Return \"0\"\n"); });
    });
    ShowManager([&](TTfListForm& f) {
        // An operator is refused before any file is chosen.
        userKind = ukOrdinary;
        // No file answer is queued, only this message, so the refusal has to come before the file
        // dialog.
        prompts.Answer(mrOk, S("администратору"));
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        userKind = ukAdministrator;

        prompts.AnswerFile(other);
        prompts.Answer(mrOk, S("Псевдоним 'OC_CARDS' уже используется.\nВведите другое имя!"));
        // The three handlers below are armed together because a single click on Import leads
        // through all of these windows. Each waits for its own kind of window, so the order of
        // arming does not matter.
        auto chose = WhenList(&f, [&](TTfListForm& list) {
            EXPECT_EQ(list.windowTitle(), S("Импорт шаблона табл. формы  (Файл: %1)").arg(other));
            EXPECT_EQ(Rows(list), (QStringList{"OC_CARDS", "OC_NEW"}));
            list.TfList->setFocus();
            // Selects both descriptions, so that one import meets the taken alias and the free
            // one.
            QTest::keyClick(list.TfList, Qt::Key_A, Qt::ControlModifier);
            QTest::mouseClick(list.OkBtn, Qt::LeftButton);
        });
        QString details;
        auto confirmed = When<QMessageBox>([&](QMessageBox& box) {
            details = box.detailedText();
            Picture(box, "tf_list_import_question");
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
        auto renamed = When<TTfEditForm>([&](TTfEditForm& d) {
            EXPECT_EQ(d.TfTitleEdit->text(), S("Карточки из другого файла"));
            Retype(d.TfAliasEdit, QStringLiteral("OC_CARDS2"));
            QTest::mouseClick(d.OkBtn, Qt::LeftButton);
            // If the designer refused OK it would stay open and block the test. Rejecting it lets
            // the checks below fail instead.
            if (d.isVisible()) static_cast<QDialog&>(d).done(QDialog::Rejected);
        });
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        EXPECT_TRUE(*chose);
        EXPECT_TRUE(*confirmed);
        EXPECT_TRUE(*renamed);
        // One question covers both descriptions: its details quote the procedure of OC_NEW and say
        // that OC_CARDS has nothing of the kind.
        EXPECT_TRUE(details.contains(QStringLiteral("Return \"0\""))) << details.toStdString();
        EXPECT_TRUE(details.contains(S("Описание табличной формы OC_CARDS не несет"))) << details.toStdString();
        EXPECT_EQ(Rows(f), (QStringList{"OC_A", "OC_B", "OC_CARDS", "OC_CARDS2", "OC_NEW"}));
        // The description imported last becomes the current row.
        EXPECT_EQ(f.TfList->currentItem()->text(), QStringLiteral("OC_NEW"));
        EXPECT_EQ(man().ImportDir, dir.Path());
    });
    // Imported descriptions go to the end of the file, after the three that were there.
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_CARDS", "OC_B", "OC_A", "OC_CARDS2", "OC_NEW"}));
    TTfInfo imported;
    man().LoadInfo("OC_NEW", imported, false, false);
    EXPECT_EQ(imported.EventProcs[6], QStringLiteral("Return \"0\"\n"));
    // The description that already held the alias keeps its own title; the import did not
    // overwrite it.
    EXPECT_EQ(man().FindItem("OC_CARDS")->Title, S("Карточки"));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Two ways for an import to end without a change: the program's own file is chosen, or the
// confirmation is answered No.
TEST_P(TfListWindow, AnImportAnsweredNoOrTheOwnFileWritesNothing)
{
    const QString other = OtherFile([](TTfMan& m) { Put(m, "OC_NEW", S("Новая форма")); });
    ShowManager([&](TTfListForm& f) {
        prompts.AnswerFile(man().StoreName);
        prompts.Answer(mrOk, S("Файл '%1' уже используется").arg(man().StoreName));
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        EXPECT_EQ(prompts.shown().back().caption, S("Сообщение"));

        prompts.AnswerFile(other);
        auto chose = WhenList(&f, [&](TTfListForm& list) {
            ClickRow(list, 0);
            QTest::mouseClick(list.OkBtn, Qt::LeftButton);
        });
        auto refused = When<QMessageBox>([&](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); });
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        EXPECT_TRUE(*chose);
        EXPECT_TRUE(*refused);
        EXPECT_EQ(f.TfList->count(), 3);
    });
    // Read from the file, so a description written before the question was answered would show up
    // here.
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_CARDS", "OC_B", "OC_A"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Takes one description through both single comparisons, then replaces it from the protocol
// window.
TEST_P(TfListWindow, TheSingleComparisonsShowTheProtocolAndImportReplacesTheDescription)
{
    const QString other = OtherFile([](TTfMan& m) { Put(m, "OC_CARDS", S("Карточки из другого файла")); });
    ShowManager([&](TTfListForm& f) {
        ClickRow(f, 2);
        // "Сравнить описания": the same alias in the chosen file, shown with "&Выход".
        prompts.AnswerFile(other);
        QStringList protocol;
        auto shown = When<TComProtDlg>([&](TComProtDlg& d) {
            protocol = d.Protocol->toPlainText().split(u'\n');
            EXPECT_TRUE(d.ExitBtn->isVisible());
            EXPECT_TRUE(d.ImportBtn->isVisible());
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QTest::mouseClick(f.CompBtn, Qt::LeftButton);
        EXPECT_TRUE(*shown);
        // Protects the index below. Inside this lambda it ends only the lambda, and ShowManager()
        // still closes the window.
        ASSERT_FALSE(protocol.isEmpty());
        EXPECT_EQ(protocol[0], S("Сравнение описаний табличной формы OC_CARDS: \"Карточки\""));
        EXPECT_EQ(protocol[2], S("       и\t-->  ") + other);

        // "Сравнить разные" with the dialog cancelled: two descriptions of our own store,
        // the right one picked.
        prompts.AnswerFile(QString());
        QStringList picked;
        auto picker = When<TSelTfForm>([&](TSelTfForm& p) {
            for (int i = 0; i < p.ListBox->count(); ++i) picked << p.RowTexts(i).value(0);
            // The picker opens on the current description. Moving to row 0 makes the comparison
            // one between OC_CARDS and OC_A.
            EXPECT_EQ(p.RowTexts(p.ListBox->currentRow()).value(0), QStringLiteral("OC_CARDS"));
            p.ListBox->setCurrentRow(0);
            QTest::mouseClick(p.OkBtn, Qt::LeftButton);
        });
        shown = When<TComProtDlg>([&](TComProtDlg& d) {
            protocol = d.Protocol->toPlainText().split(u'\n');
            QTest::mouseClick(d.ExitBtn, Qt::LeftButton);
        });
        QTest::mouseClick(f.CompDBtn, Qt::LeftButton);
        EXPECT_TRUE(*picker);
        EXPECT_TRUE(*shown);
        EXPECT_EQ(picked, (QStringList{"OC_A", "OC_B", "OC_CARDS"}));
        EXPECT_EQ(protocol.value(0), S("Сравнение описаний табличных форм в файле %1:").arg(man().StoreName));

        // "Импорт" in the protocol, confirmed: the other file's description under our alias.
        ClickSection(f, 1);
        prompts.AnswerFile(other);
        shown = When<TComProtDlg>([&](TComProtDlg& d) {
            // Armed inside the protocol's handler, because the confirmation opens on top of the
            // protocol while that handler is still running.
            auto yes = When<QMessageBox>([](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); });
            QTest::mouseClick(d.ImportBtn, Qt::LeftButton);
            EXPECT_TRUE(*yes);
        });
        QTest::mouseClick(f.CompBtn, Qt::LeftButton);
        EXPECT_TRUE(*shown);
        // The list is sorted by title at this point, so the row's text itself shows that the new
        // title reached the window.
        EXPECT_EQ(f.TfList->currentItem()->text(), S("Карточки из другого файла"));
    });
    EXPECT_EQ(man().FindItem("OC_CARDS")->Title, S("Карточки из другого файла"));
    TTfInfo stored;
    man().LoadInfo("OC_CARDS", stored, false, false);
    EXPECT_EQ(stored.Title, S("Карточки из другого файла"));
    // Still three: the import replaced the description under its alias instead of adding a fourth.
    EXPECT_EQ(StoredAliases().size(), 3);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Runs the comparison of whole lists twice over the same files, answering the offer of OC_NEW
// first with No and then with Yes.
TEST_P(TfListWindow, TheListComparisonReportsMissingOnesGoesOnAndOffersTheNewOnes)
{
    const QString other = OtherFile([](TTfMan& m) {
        Put(m, "OC_CARDS", S("Карточки из другого файла"));
        Put(m, "OC_NEW", S("Новая форма"));
    });
    ShowManager([&](TTfListForm& f) {
        // OC_A and OC_B are not in the other file: each reported, OK goes on.
        prompts.AnswerFile(other);
        // Answers are used in the order queued, so these lines also fix the order of the messages:
        // OC_A, OC_B, then the closing one.
        prompts.Answer(mrOk, S("Нет описания табличной формы\nс псевдонимом 'OC_A'"));
        prompts.Answer(mrOk, S("Нет описания табличной формы\nс псевдонимом 'OC_B'"));
        prompts.Answer(mrOk, S("Просмотр закончен..."));
        bool series = false;
        auto shown = When<TComProtDlg>([&](TComProtDlg& d) {
            // In a series the protocol offers Next and Cancel in place of the Exit button that a
            // single comparison shows.
            series = d.NextBtn->isVisible() && d.CancelBtn->isVisible() && !d.ExitBtn->isVisible();
            Picture(d, "tf_list_compare_series");
            QTest::mouseClick(d.NextBtn, Qt::LeftButton);
        });
        QString question;
        auto offered = When<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
        });
        QTest::mouseClick(f.CompLBtn, Qt::LeftButton);
        EXPECT_TRUE(*shown);
        EXPECT_TRUE(series);
        EXPECT_TRUE(*offered);
        EXPECT_EQ(question, S("Новая форма: OC_NEW\n\"Новая форма\"\nБудем импортировать?"));
        EXPECT_EQ(prompts.shown().back().caption, S("Сравнение списков"));
        EXPECT_EQ(f.TfList->count(), 3);
        EXPECT_TRUE(prompts.AllAnswered());

        // Yes takes it in.
        prompts.AnswerFile(other);
        // A part of the message is enough to match, so the alias alone stands for the full text
        // checked in the first round.
        prompts.Answer(mrOk, S("OC_A")).Answer(mrOk, S("OC_B")).Answer(mrOk, S("Просмотр закончен..."));
        // The first round left OC_CARDS unchanged, so its protocol appears again and needs a
        // handler of its own.
        shown = When<TComProtDlg>([&](TComProtDlg& d) { QTest::mouseClick(d.NextBtn, Qt::LeftButton); });
        offered = When<QMessageBox>([&](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); });
        QTest::mouseClick(f.CompLBtn, Qt::LeftButton);
        EXPECT_TRUE(*offered);
        EXPECT_EQ(Rows(f), (QStringList{"OC_A", "OC_B", "OC_CARDS", "OC_NEW"}));
        EXPECT_EQ(f.TfList->currentItem()->text(), QStringLiteral("OC_NEW"));
    });
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_CARDS", "OC_B", "OC_A", "OC_NEW"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// No handler for a protocol is armed here: equal files must lead straight to the message.
TEST_P(TfListWindow, TwoEqualFilesEndTheListComparisonWithoutAProtocol)
{
    const QString copy = dir.File(QStringLiteral("COPY.DAT"));
    // Copied after SetUp() has saved all three descriptions, so both files hold the same list.
    ASSERT_TRUE(QFile::copy(man().StoreName, copy));
    ShowManager([&](TTfListForm& f) {
        prompts.AnswerFile(copy);
        prompts.Answer(mrOk, S("Различий не выявлено"));
        QTest::mouseClick(f.CompLBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().caption, S("Сравнение списков"));
        // The program's own file is refused.
        prompts.AnswerFile(man().StoreName);
        prompts.Answer(mrOk, S("уже используется"));
        QTest::mouseClick(f.CompLBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
    });
}

// Tries files that cannot be used and one that lacks the alias, checking that each is reported and
// the store stays as it was.
TEST_P(TfListWindow, AForeignOrDamagedFileOrAMissingAliasIsReportedAndNothingChanges)
{
    const QString foreign = dir.File(QStringLiteral("GROUPS.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(foreign));
        // A well-formed store with another sign: it differs from the damaged file below in that
        // only its kind is wrong.
        store.SetSign(2, QStringLiteral("TT"));
        store.Close();
    }
    const QString damaged = dir.File(QStringLiteral("BROKEN.DAT"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text reaches the disk when `f` is destroyed at the end of this block, before the
        // file is used.
        f.write("not a store");
    }
    const QString other = OtherFile([](TTfMan& m) { Put(m, "OC_NEW", S("Новая форма")); });
    ShowManager([&](TTfListForm& f) {
        ClickRow(f, 0);
        for (const QString& file : {foreign, damaged}) {
            SCOPED_TRACE(file.toStdString());
            // Each pass adds four entries: file dialog, error, file dialog, error. The errors are
            // therefore at before + 1 and before + 3, and the size is asserted first so that these
            // indexes exist.
            const size_t before = prompts.shown().size();
            prompts.AnswerFile(file).Answer(mrOk, S("Не могу открыть файл"));
            QTest::mouseClick(f.CompBtn, Qt::LeftButton);
            prompts.AnswerFile(file).Answer(mrOk, S("Не могу открыть файл"));
            QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
            // Each time the store said why it did not open, and nothing else was shown.
            ASSERT_EQ(prompts.shown().size(), before + 4);
            EXPECT_EQ(prompts.shown()[before + 1].kind, TMsgKind::Error);
            EXPECT_EQ(prompts.shown()[before + 3].kind, TMsgKind::Error);
        }
        // The chosen file has no description of the current alias.
        prompts.AnswerFile(other);
        // OC_A is the current row and the other file holds only OC_NEW, so the comparison ends
        // with this message and no protocol.
        prompts.Answer(mrOk, S("Нет описания табличной формы\nс псевдонимом 'OC_A'"));
        QTest::mouseClick(f.CompBtn, Qt::LeftButton);
        EXPECT_EQ(f.TfList->count(), 3);
    });
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_CARDS", "OC_B", "OC_A"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace

