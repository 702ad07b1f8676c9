// "Мастер таблиц баз данных" driven through the event loop: its columns, sorting and the third
// column's kinds, the buttons of an empty, a view-only and a choice list, deletion by its key
// after the question, a new description with the editor not there, the import from a second
// file (a free alias written, a taken one dropped with the editor, a bad name and an operator
// refused), the three comparisons and the program's own file refused. Pictures of the window go
// to the dialog pictures folder.

#include "../../common/forms/dialog_pictures.h"
#include "../tables_fixture.h"
#include "common/command_services.h"
#include "common/compare_protocol.h"
#include "common/forms/control_utils.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "support/modal_window.h"
#include "support/user_kind_scope.h"
#include "tables/forms/tbl_list_form.h"
#include "tables/tbl_man.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Reads the literal as UTF-8, which the Cyrillic captions, questions and log lines compared below
// depend on.
QString S(const char* text) { return QString::fromUtf8(text); }

// The list window that is not `outer`.
std::shared_ptr<bool> WhenList(const QWidget* outer, std::function<void(TTblListForm&)> act)
{
    // A nested list is awaited while the first one is still open, and both are TTblListForm, so
    // the type alone would match the first again. A null `outer` accepts whichever list window
    // comes up. Both lambdas capture by value because they run from the event loop after this
    // function has returned. The caller checks the returned flag once the blocking call is over.
    return WhenModalWindow([outer](QWidget* w) { return qobject_cast<TTblListForm*>(w) && w != outer; },
                           [act](QWidget* w) { act(*qobject_cast<TTblListForm*>(w)); });
}

void Picture(QWidget& w, const char* name)
{
    // Lets pending layout and paint events run, so the picture shows the state after the last
    // click.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

// Texts of one column from top to bottom, taken from the entry behind each row. As the rows come
// in display order, one comparison checks both the sorting and the kind of the column.
QStringList Column(const TTblListForm& f, int column)
{
    QStringList texts;
    for (int i = 0; i < f.TblList->count(); ++i) {
        // The entry pointer is stored as void* under Qt::UserRole + 1, so this cast has to name
        // the same type the form stored. A row without an entry gives an empty text.
        const auto* item = static_cast<const TTblItem*>(f.TblList->item(i)->data(Qt::UserRole + 1).value<void*>());
        texts << (item ? f.EntryTexts(*item).value(column) : QString());
    }
    return texts;
}
// With no current row the index is -1 and value() gives an empty string, so a comparison with an
// alias fails instead of reading out of range.
QString CurrentAlias(const TTblListForm& f) { return Column(f, 0).value(f.TblList->currentRow()); }
void ClickRow(TTblListForm& f, int row, Qt::KeyboardModifiers mods = {})
{
    // The item rectangle is in viewport coordinates, therefore the click goes to the viewport and
    // not to the list widget. With Qt::ControlModifier the row is added to the selection.
    const QRect r = f.TblList->visualItemRect(f.TblList->item(row));
    QTest::mouseClick(f.TblList->viewport(), Qt::LeftButton, mods, r.center());
}
void ClickSection(TTblListForm& f, int section)
{
    // Ten pixels in from the section's left edge keeps the press off the border between sections,
    // where a header may take it for a resize.
    QTest::mouseClick(f.Header->viewport(), Qt::LeftButton, {},
                      QPoint(f.Header->sectionViewportPosition(section) + 10, f.Header->height() / 2));
}

// One description with a single field. The defaults let a row give five values: {"OC_NOM",
// "Картотека", "SPR", "STD", 4} has the field ID and no check expression.
struct TDescr {
    const char* alias;
    const char* caption;
    const char* type;
    const char* database;
    int server;
    const char* field = "ID";
    const char* check = "";
};

// Adds descriptions to a store file, creating it first if it is missing. An empty list still
// leaves a valid store, which the empty-list test uses. The ASSERT macros need a void function,
// and a failure leaves this helper while the calling test goes on.
void WriteStore(const QString& file, std::initializer_list<TDescr> descriptions)
{
    if (!QFile::exists(file)) {
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QStringLiteral("TB"));
        // Closed here so that a new file and an existing one are both filled through the same Open
        // below.
        store.Close();
    }
    TConfigBase store;
    ASSERT_TRUE(store.Open(file, false, QString()));
    for (const TDescr& d : descriptions) {
        TTblInfo info;
        info.Alias = QString::fromUtf8(d.alias);
        info.Caption = QString::fromUtf8(d.caption);
        info.TableType = QString::fromUtf8(d.type);
        info.Database = QString::fromUtf8(d.database);
        info.ServerKind = quint8(d.server);
        info.PhysicalName = info.Alias;
        TTblField* f = info.Fields.Add();
        f->Alias = f->FieldName = QString::fromUtf8(d.field);
        f->CheckExpr = QString::fromUtf8(d.check);
        // The check is switched on just for a description that brings an expression, so "ID > 0
        // AND TRUE" is on and the default "" is off.
        f->CheckOn = !f->CheckExpr.isEmpty();
        info.SaveToConfig(store, -1, false);
    }
    store.Close();
}

class TblListWindow : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        // The order written here (OC_NOM, OC_MOVE, SPR_DOK) differs on purpose from the
        // alphabetical one the window shows, so the checks can tell store order from display
        // order. The tests rely on these aliases, captions and server kinds.
        WriteStore(dir.File(QStringLiteral("TBLMAN.DAT")),
                   {{"OC_NOM", "Картотека", "SPR", "STD", 4}, {"OC_MOVE", "Движение", "REE", "OC", 3},
                    {"SPR_DOK", "Типы документов", "", "ZDB", 0}});
        // Has to be read before SetStoreName below replaces it.
        previousStore_ = GetTblMan()->StoreName();
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        // The manager outlives a test, so a folder left by an earlier file choice would otherwise
        // show up in the import test's check of DialogDir.
        GetTblMan()->DialogDir.clear();
        // The copy is taken before the list form is installed, and the picker is set after that,
        // so the installation cannot overwrite the scripted one.
        previousWindows_ = TblManWindows();
        InstallTblListForm();
        // Records the offered aliases and the preselected index, then lets pickAnswer name an
        // index in that same list. `picked` is cleared first and so holds the latest call, unlike
        // the protocol lists, which grow.
        TblManWindows().PickTable = [this](QObject*, const std::vector<TTblItem*>& entries, int current) {
            picked.clear();
            for (const TTblItem* e : entries) picked << e->Alias();
            pickedCurrent = current;
            return pickAnswer(picked);
        };
        // Reads userKind at each question, so a test can change the user's role while the window
        // is open.
        SetCurrentUserKindProvider([this] { return userKind; });
        // Each shown protocol adds one element to each of the four lists, so the same index in
        // protocols, protocolFlags, importRights and importDetails belongs to the same window.
        // Answers are taken from the front of the queue; with none left the comparison goes on.
        previousWindow_ = SetCompareProtocolWindow([this](const TCompareShowArgs& args) {
            protocols << args.Lines.join(u'\n');
            protocolFlags << args.Flags;
            importRights.push_back(args.ImportRight);
            importDetails << args.ImportDetails;
            return protocolAnswers.empty() ? CompareRunMode::WentOn : protocolAnswers.takeFirst();
        });
        // Only a name so far: each test that needs the second file makes it with its own content.
        other = dir.File(QStringLiteral("OTHER.DAT"));
    }
    void TearDown() override
    {
        // The installed lambdas capture `this`, so they must be gone before the fixture is
        // destroyed.
        SetCompareProtocolWindow(previousWindow_);
        SetCurrentUserKindProvider(nullptr);
        TblManWindows() = previousWindows_;
        GetTblMan()->SetStoreName(previousStore_);
        // The base is set up first and torn down last, so the restoring above runs while its
        // members are still in place.
        TablesTest::TearDown();
    }
    QStringList StoredAliases()
    {
        // A separate manager reads the file itself. The shared one could answer from its memory
        // and hide a change that was not written.
        TTblMan fresh;
        fresh.SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        QStringList aliases;
        for (const auto& item : fresh.GetItems()) aliases << item->Alias();
        return aliases;
    }
    // Caption as written in the file. An alias that is not there gives an empty string, which the
    // list comparison test uses to show that OC_NEW2 was left out.
    QString StoredCaption(const char* alias)
    {
        TTblMan fresh;
        fresh.SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        const TTblItem* item = fresh.FindItem(QString::fromUtf8(alias));
        return item ? item->Info.Caption : QString();
    }
    // Shows the program's list window and runs `act` on it; Execute's result.
    bool Run(std::function<void(TTblListForm&)> act, QString* alias = nullptr, QStringList* list = nullptr,
             bool import = false)
    {
        // The watcher must be set before Execute, which blocks until the window is closed.
        auto ran = WhenList(nullptr, [act](TTblListForm& f) {
            act(f);
            // Closes a window that `act` left open, since Execute would otherwise not return. A
            // failed ASSERT inside `act` leaves just that lambda, so this line is still reached.
            if (f.isVisible()) f.reject();
        });
        const bool result = GetTblMan()->Execute(nullptr, alias, list, import);
        // Without this check a window that did not open would skip all of `act`, and the test
        // would pass with nothing checked.
        EXPECT_TRUE(*ran);
        return result;
    }

    ScriptedPrompts prompts;
    int userKind = ukAdministrator;
    QString other;
    QStringList picked;
    // Neither a list index nor the -1 of "no current entry", so a picker that was not called can
    // be told from one that was.
    int pickedCurrent = -2;
    std::function<int(const QStringList&)> pickAnswer = [](const QStringList&) { return -1; };
    QStringList protocols;
    QList<int> protocolFlags;
    QList<int> protocolAnswers;
    // Kept so that a test can call the permission check itself, with different user kinds.
    std::vector<std::function<void()>> importRights;
    QStringList importDetails;

private:
    QString previousStore_;
    TTblManWindows previousWindows_;
    TCompareProtocolWindow previousWindow_;
};

TEST_F(TblListWindow, ThreeColumnsSortedByAnyAndTheThirdOfThreeKinds)
{
    Run([&](TTblListForm& f) {
        EXPECT_EQ(f.windowTitle(), S("Описания таблиц баз данных  (Файл: %1)").arg(dir.File("TBLMAN.DAT")));
        EXPECT_EQ(Column(f, 0), (QStringList{"OC_MOVE", "OC_NOM", "SPR_DOK"}));
        // The third column starts with the table type; SPR_DOK was stored without one and shows an
        // empty text.
        EXPECT_EQ(Column(f, 2), (QStringList{"REE", "SPR", ""}));
        EXPECT_EQ(f.NumItemsLabel->text(), S("3 шаблон(а,ов)"));
        EXPECT_EQ(CurrentAlias(f), "OC_MOVE");
        EXPECT_TRUE(f.TblList->hasFocus());
        for (QPushButton* b : {f.NewBtn, f.NewFromBtn, f.ImportBtn, f.DelBtn, f.ChngBtn, f.CompBtn, f.CompDBtn, f.CompLBtn})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(f.ChngBtn->isDefault());
        EXPECT_TRUE(f.ExitBtn->isVisible());
        EXPECT_FALSE(f.OkBtn->isVisible());
        EXPECT_TRUE(f.AlBtn->isVisible());
        Picture(f, "tbl_list");

        // By the description, the current entry kept; the same column again changes nothing.
        ClickRow(f, 1);
        ClickSection(f, 1);
        EXPECT_EQ(f.SortColumn, 1);
        EXPECT_EQ(Column(f, 1), (QStringList{S("Движение"), S("Картотека"), S("Типы документов")}));
        EXPECT_EQ(CurrentAlias(f), "OC_NOM");
        ClickSection(f, 1);
        EXPECT_EQ(CurrentAlias(f), "OC_NOM");

        // The third column by the server kind, and sorted by it.
        ClickSection(f, 2);
        // By type the texts are "", "REE" and "SPR", so the entry without a type comes first.
        EXPECT_EQ(Column(f, 0), (QStringList{"SPR_DOK", "OC_MOVE", "OC_NOM"}));
        // Texts and aliases of a case are listed in the same row order. For mnDriver, server kind
        // 0 shows as BDE-Paradox, 4 as InterBase SQL and 3 as Microsoft SQL, so the kinds stand as
        // 0, 4, 3: the sorting follows the shown text and not the number.
        const struct {
            QAction* item;
            const char* header;
            QStringList texts;
            QStringList order;
        } kinds[] = {
            {f.mnDriver, "СУБД", {"BDE-Paradox", "InterBase SQL", "Microsoft SQL"}, {"SPR_DOK", "OC_NOM", "OC_MOVE"}},
            {f.mnBDEAlias, "База данных", {"OC", "STD", "ZDB"}, {"OC_MOVE", "OC_NOM", "SPR_DOK"}},
            {f.mnTblType, "Тип", {"", "REE", "SPR"}, {"SPR_DOK", "OC_MOVE", "OC_NOM"}},
        };
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.header);
            k.item->trigger();
            EXPECT_TRUE(k.item->isChecked());
            EXPECT_EQ(f.Header->model()->headerData(2, Qt::Horizontal).toString(), S(k.header));
            EXPECT_EQ(Column(f, 2), k.texts);
            EXPECT_EQ(Column(f, 0), k.order);
            // OC_NOM stands in row 1, 1 and 2 in the three cases, so the current entry has to
            // follow the alias and not the row number.
            EXPECT_EQ(CurrentAlias(f), "OC_NOM");
        }
        f.mnDriver->trigger();
        Picture(f, "tbl_list_dbms");
        // F1 anywhere in the window: the table wizard's page of the help.
        QStringList help;
        // The viewer writes to a local list by reference, so it is removed below before that list
        // goes out of scope.
        SetHelpViewer([&](const QString& file, int context) { help << file + u'|' + QString::number(context); });
        QTest::keyClick(f.TblList, Qt::Key_F1);
        QTest::mouseClick(f.HelpBtn, Qt::LeftButton);
        SetHelpViewer(nullptr);
        EXPECT_EQ(help, (QStringList{S("..\\help\\Tramin2.hlp|6"), S("..\\help\\Tramin2.hlp|6")}));
        QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
    });
    // Sorting, changing the column and opening the help ask no questions.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_F(TblListWindow, ButtonsOfAnEmptyAViewOnlyAndAChoiceList)
{
    WriteStore(other, {});
    {
        // A manager of its own, so the shared one keeps its store for the rest of the test.
        TTblMan empty;
        empty.SetStoreName(other);
        auto ran = WhenList(nullptr, [](TTblListForm& f) {
            EXPECT_EQ(f.NumItemsLabel->text(), S("0 шаблон(а,ов)"));
            EXPECT_EQ(f.TblList->currentRow(), -1);
            // These buttons work on an existing entry and are off without one; a new description
            // and an import need none.
            for (QPushButton* b : {f.NewFromBtn, f.DelBtn, f.ChngBtn, f.CompBtn, f.CompDBtn, f.CompLBtn})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_TRUE(f.NewBtn->isEnabled());
            EXPECT_TRUE(f.ImportBtn->isEnabled());
            QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(empty.Execute(nullptr, nullptr, nullptr, false));
        EXPECT_TRUE(*ran);
    }
    // View-only, the source of an import: nothing changes from it; Insert does nothing.
    QStringList chosen;
    EXPECT_FALSE(Run(
        [&](TTblListForm& f) {
            EXPECT_EQ(f.windowTitle(), S("Импорт описания таблицы  (Файл: %1)").arg(dir.File("TBLMAN.DAT")));
            EXPECT_EQ(f.ChngBtn->text(), S("Просмотр..."));
            EXPECT_TRUE(f.ChngBtn->isEnabled());
            for (QPushButton* b : {f.NewBtn, f.NewFromBtn, f.DelBtn, f.CompBtn, f.CompDBtn, f.CompLBtn, f.ImportBtn})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_FALSE(f.AlBtn->isVisible());
            EXPECT_TRUE(f.OkBtn->isVisible());
            EXPECT_FALSE(f.ExitBtn->isVisible());
            EXPECT_EQ(f.NumItemsLabel->text(), S("3 шаблон(а,ов)     Выделено: 0"));
            // With nothing selected there is nothing to give back, so OK waits for the first
            // selected row.
            EXPECT_FALSE(f.OkBtn->isEnabled());
            QTest::keyClick(f.TblList, Qt::Key_Insert);
            EXPECT_EQ(f.TblList->count(), 3);
            Picture(f, "tbl_list_import_source");
            QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
        },
        nullptr, &chosen, true));
    // A choice of several: the selected aliases in list order.
    EXPECT_TRUE(Run(
        [&](TTblListForm& f) {
            // Row 2 is clicked before row 0, yet the result below starts with OC_MOVE from row 0:
            // the order of the clicks does not count.
            ClickRow(f, 2);
            ClickRow(f, 0, Qt::ControlModifier);
            EXPECT_EQ(f.NumItemsLabel->text(), S("3 шаблон(а,ов)     Выделено: 2"));
            EXPECT_TRUE(f.OkBtn->isEnabled());
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        },
        nullptr, &chosen, true));
    EXPECT_EQ(chosen, (QStringList{"OC_MOVE", "SPR_DOK"}));
    // A choice of one: OK is the default button and gives the current alias.
    QString alias;
    EXPECT_TRUE(Run(
        [&](TTblListForm& f) {
            EXPECT_TRUE(f.OkBtn->isDefault());
            // The list opens on row 0, OC_MOVE; one step down makes OC_NOM current, and Return
            // then presses the default button.
            QTest::keyClick(f.TblList, Qt::Key_Down);
            QTest::keyClick(f.TblList, Qt::Key_Return);
        },
        &alias));
    EXPECT_EQ(alias, "OC_NOM");
    EXPECT_FALSE(Run([&](TTblListForm& f) { QTest::keyClick(f.TblList, Qt::Key_Escape); }, &alias));
}

TEST_F(TblListWindow, DeletionAsksLeavesTheTableAndNeedsTheAdministrator)
{
    Run([&](TTblListForm& f) {
        // Row 2 is SPR_DOK, the last one, so that its deletion leaves no following entry to become
        // current.
        ClickRow(f, 2);
        // No changes nothing.
        prompts.Answer(mrNo, S("Удалить описание?"));
        // The question opens inside this key press, which returns after it is answered. That is
        // why the answer has to be queued beforehand, here and in the other tests.
        QTest::keyClick(f.TblList, Qt::Key_Delete);
        EXPECT_EQ(f.TblList->count(), 3);
        // An operator is refused by the manager, and the entry stays.
        userKind = ukOrdinary;
        prompts.Answer(mrYes, S("Удалить описание?")).Answer(mrOk, S("Команда доступна только администратору"));
        // The answers are used in order: the question comes first, and the user kind is checked
        // after Yes.
        QTest::mouseClick(f.DelBtn, Qt::LeftButton);
        EXPECT_EQ(f.TblList->count(), 3);
        userKind = ukAdministrator;
        // The last entry deleted: the one before it is current.
        prompts.Answer(mrYes, S("Удалить описание?"));
        QTest::keyClick(f.TblList, Qt::Key_Delete);
        EXPECT_EQ(Column(f, 0), (QStringList{"OC_MOVE", "OC_NOM"}));
        EXPECT_EQ(CurrentAlias(f), "OC_NOM");
        EXPECT_EQ(f.NumItemsLabel->text(), S("2 шаблон(а,ов)"));
    });
    // The file keeps its own order, OC_NOM before OC_MOVE, whatever the window sorts by.
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_NOM", "OC_MOVE"}));
    // One line for three attempts: the answer No and the refused operator leave no trace in the
    // log.
    EXPECT_EQ(services.log, (QStringList{S("Удалено описание таблицы SPR_DOK")}));
    EXPECT_TRUE(prompts.AllAnswered());
    const auto& asked = prompts.shown();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().caption, S("Внимание!"));
    EXPECT_EQ(asked.front().defaultResult, mrNo);
}

TEST_F(TblListWindow, ANewDescriptionWithoutTheEditorLeavesNothingBehind)
{
    Run([&](TTblListForm& f) {
        // The first pass takes the Insert key, the second the button that starts from the current
        // entry. Both end at the editor's message.
        for (int pass = 0; pass < 2; ++pass) {
            prompts.Answer(mrOk, S("Команда пока недоступна: описание таблицы"));
            if (pass == 0)
                QTest::keyClick(f.TblList, Qt::Key_Insert);
            else
                QTest::mouseClick(f.NewFromBtn, Qt::LeftButton);
            EXPECT_EQ(f.TblList->count(), 3);
            EXPECT_EQ(f.NumItemsLabel->text(), S("3 шаблон(а,ов)"));
        }
        // The current one opens in the editor by a double click too.
        prompts.Answer(mrOk, S("Команда пока недоступна: описание таблицы"));
        const QPoint at = f.TblList->visualItemRect(f.TblList->item(1)).center();
        QTest::mouseClick(f.TblList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.TblList->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(f.TblList->count(), 3);
    });
    // The manager's list is checked as well as the window's, since an entry dropped from the rows
    // could still be left in the manager.
    EXPECT_EQ(GetTblMan()->GetItems().Count(), 3);
    EXPECT_EQ(StoredAliases().size(), 3);
    EXPECT_TRUE(services.log.isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(TblListWindow, ImportWritesAFreeAliasAndDropsATakenOne)
{
    // One description for each outcome: an alias already in the program's store, a free one with a
    // check expression, and one whose field name is not an identifier.
    WriteStore(other, {{"OC_NOM", "Картотека другая", "SPR", "STD", 4},
                       {"OC_NEW", "Новая таблица", "", "STD", 3, "ID", "ID > 0 AND TRUE"},
                       {"OC_BAD", "Плохая", "", "STD", 4, "ID; DROP TABLE OC_NOM"}});
    Run([&](TTblListForm& f) {
        // The program's own file is refused.
        prompts.AnswerFile(dir.File("tblman.dat")).Answer(mrOk, S("уже используется"));
        // The name given here differs from the store's just in letter case and is still recognised
        // as the same file.
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        // What the chosen description would run is shown first; cancelled, nothing is written.
        prompts.AnswerFile(other);
        prompts.protocolViewOk = false;
        auto refused = WhenList(&f, [&](TTblListForm& n) {
            ClickRow(n, 1);
            QTest::mouseClick(n.OkBtn, Qt::LeftButton);
        });
        // The nested list opens and closes inside this click, so its watcher is set before it.
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        EXPECT_TRUE(*refused);
        // Fatal, because the lines below read the first element.
        ASSERT_EQ(prompts.protocolViews.size(), 1u);
        const QStringList lines = prompts.protocolViews[0].Lines;
        EXPECT_EQ(prompts.protocolViews[0].Caption, S("Импорт описания таблицы: скрипт и выражения"));
        EXPECT_TRUE(lines.contains(S("Описание таблицы OC_NEW несет тексты, которые будут выполняться у всех пользователей:")));
        const qsizetype script = lines.indexOf(S("Скрипт создания таблицы:"));
        // indexOf gives -1 for a missing heading, and line -1 + 1 would then be the first line of
        // the text, so this has to stop the test.
        ASSERT_GE(script, 0);
        EXPECT_TRUE(lines.value(script + 1).startsWith(S("CREATE TABLE"))) << lines.join(u'\n').toStdString();
        const qsizetype check = lines.indexOf(S("Поле ID, условие контроля:"));
        ASSERT_GE(check, 0);
        EXPECT_EQ(lines.value(check + 1), S("ID > 0 AND TRUE"));
        // Refusing the shown texts leaves both the rows and the log as they were.
        EXPECT_EQ(f.TblList->count(), 3);
        EXPECT_TRUE(services.log.isEmpty());
        prompts.protocolViewOk = true;
        // The nested list of the other file, view-only: two chosen.
        prompts.AnswerFile(other);
        prompts.Answer(mrOk, S("Псевдоним 'OC_NOM' уже используется.\nВведите другое имя!"));
        prompts.Answer(mrOk, S("Команда пока недоступна: описание таблицы"));
        auto nested = WhenList(&f, [&](TTblListForm& n) {
            EXPECT_EQ(n.windowTitle(), S("Импорт описания таблицы  (Файл: %1)").arg(other));
            EXPECT_FALSE(n.NewBtn->isEnabled());
            EXPECT_EQ(Column(n, 0), (QStringList{"OC_BAD", "OC_NEW", "OC_NOM"}));
            // Rows 1 and 2 are OC_NEW and OC_NOM. The first is written without a question; the
            // second uses up the two queued answers, the taken name and then the editor's message.
            ClickRow(n, 1);
            ClickRow(n, 2, Qt::ControlModifier);
            QTest::mouseClick(n.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        EXPECT_TRUE(*nested);
        EXPECT_EQ(Column(f, 0), (QStringList{"OC_MOVE", "OC_NEW", "OC_NOM", "SPR_DOK"}));
        // The taken one dropped again: the entry after it is current.
        EXPECT_EQ(CurrentAlias(f), "SPR_DOK");
        EXPECT_EQ(f.NumItemsLabel->text(), S("4 шаблон(а,ов)"));
        // A field name that is no identifier is refused, nothing written.
        prompts.AnswerFile(other).Answer(mrOk, S("Недопустимое имя 'ID; DROP TABLE OC_NOM' в описании таблицы OC_BAD"));
        // A new watcher with a flag of its own; the old flag is already true and would prove
        // nothing about the next click.
        nested = WhenList(&f, [&](TTblListForm& n) {
            ClickRow(n, 0);
            QTest::mouseClick(n.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        EXPECT_TRUE(*nested);
        EXPECT_EQ(f.TblList->count(), 4);
        // An operator cannot import.
        userKind = ukOrdinary;
        prompts.Answer(mrOk, S("Команда доступна только администратору"));
        // No file name is queued for this click: the operator is refused before a file is asked
        // for.
        QTest::mouseClick(f.ImportBtn, Qt::LeftButton);
        userKind = ukAdministrator;
    });
    // The imported description goes to the end of the file, although the window shows it second.
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_NOM", "OC_MOVE", "SPR_DOK", "OC_NEW"}));
    // Choosing the taken alias did not touch the description already stored under it.
    EXPECT_EQ(StoredCaption("OC_NOM"), S("Картотека"));
    EXPECT_EQ(services.log, (QStringList{S("Созданно описание таблицы OC_NEW")}));
    const TTblItem* added = GetTblMan()->FindItem("OC_NEW");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Info.ServerKind, 3);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // SetUp cleared the folder, so this value comes from the files chosen in this test.
    EXPECT_EQ(GetTblMan()->DialogDir, QFileInfo(other).absolutePath());
}

TEST_F(TblListWindow, OneDescriptionComparedAndReplaced)
{
    WriteStore(other, {{"OC_NOM", "Картотека из другого файла", "SPR", "STD", 4}, {"OC_ONLY", "Только там", "", "STD", 4}});
    Run([&](TTblListForm& f) {
        ASSERT_TRUE(f.SelectItem(GetTblMan()->FindItem("OC_NOM")));
        // With the list sorted by description, the row's own text is compared with the new caption
        // further down.
        ClickSection(f, 1);
        // The same alias in the other file, replaced by "Импорт".
        prompts.AnswerFile(other);
        protocolAnswers << CompareRunMode::Import;
        QTest::mouseClick(f.CompBtn, Qt::LeftButton);
        // Fatal, since the element is read right after.
        ASSERT_EQ(protocols.size(), 1);
        EXPECT_TRUE(protocols[0].startsWith(S("Сравнение описаний таблицы OC_NOM: \"Картотека\""))) << protocols[0].toStdString();
        EXPECT_EQ(protocolFlags[0], CompareWindowFlag::Differences);
        // "Импорт" is offered to an administrator only.
        ASSERT_TRUE(importRights[0]);
        // Its question shows what the other description would run.
        EXPECT_TRUE(importDetails[0].contains(S("Скрипт создания таблицы:\nCREATE TABLE"))) << importDetails[0].toStdString();
        // Called after the window has closed and again with another user kind: the right is judged
        // at the moment of the call, not when the window was shown.
        EXPECT_NO_THROW(importRights[0]());
        userKind = ukOrdinary;
        EXPECT_THROW(importRights[0](), Exception);
        userKind = ukAdministrator;
        EXPECT_EQ(CurrentAlias(f), "OC_NOM");
        EXPECT_EQ(f.TblList->currentItem()->text(), S("Картотека из другого файла"));
        // The program's own file refused; a file without the alias gives its error.
        prompts.AnswerFile(dir.File("TBLMAN.DAT")).Answer(mrOk, S("Файл '%1' уже используется").arg(dir.File("TBLMAN.DAT")));
        QTest::mouseClick(f.CompBtn, Qt::LeftButton);
        ASSERT_TRUE(f.SelectItem(GetTblMan()->FindItem("SPR_DOK")));
        prompts.AnswerFile(other).Answer(mrOk, S("Нет описания таблицы 'SPR_DOK'"));
        QTest::mouseClick(f.CompBtn, Qt::LeftButton);
        // Still the one from the first comparison: neither the refused file nor the missing alias
        // got as far as a protocol.
        EXPECT_EQ(protocols.size(), 1);
        // "Сравнить разные" with the dialog cancelled: the picker on the own list, the current
        // alias preselected; the description with itself shows no difference.
        prompts.AnswerFile(QString());
        pickAnswer = [](const QStringList& aliases) { return int(aliases.indexOf("SPR_DOK")); };
        QTest::mouseClick(f.CompDBtn, Qt::LeftButton);
        // The picker gets the aliases in store order, not in the order of the sorted window, so
        // SPR_DOK has index 2.
        EXPECT_EQ(picked, (QStringList{"OC_NOM", "OC_MOVE", "SPR_DOK"}));
        EXPECT_EQ(pickedCurrent, 2);
        ASSERT_EQ(protocols.size(), 2);
        // Flags 0 stand for no differences, against CompareWindowFlag::Differences in the first
        // comparison.
        EXPECT_EQ(protocolFlags[1], 0);
        // Another alias of the other file, replacing the current description under its alias.
        prompts.AnswerFile(other);
        pickAnswer = [](const QStringList& aliases) { return int(aliases.indexOf("OC_ONLY")); };
        protocolAnswers << CompareRunMode::Import;
        QTest::mouseClick(f.CompDBtn, Qt::LeftButton);
        EXPECT_EQ(picked, (QStringList{"OC_NOM", "OC_ONLY"}));
        // The other file has no SPR_DOK to preselect, so the first entry is offered.
        EXPECT_EQ(pickedCurrent, 0);
        EXPECT_EQ(protocols.size(), 3);
        EXPECT_EQ(CurrentAlias(f), "SPR_DOK");
    });
    // OC_ONLY does not appear: its content was taken over under the alias SPR_DOK.
    EXPECT_EQ(StoredAliases(), (QStringList{"OC_NOM", "OC_MOVE", "SPR_DOK"}));
    EXPECT_EQ(StoredCaption("OC_NOM"), S("Картотека из другого файла"));
    EXPECT_EQ(StoredCaption("SPR_DOK"), S("Только там"));
    EXPECT_EQ(services.log,
              (QStringList{S("Изменено описание таблицы OC_NOM"), S("Изменено описание таблицы SPR_DOK")}));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_F(TblListWindow, ListsComparedThenTheNewOnesOffered)
{
    // The same descriptions: nothing shown, "Различий не выявлено".
    ASSERT_TRUE(QFile::copy(dir.File("TBLMAN.DAT"), other));
    Run([&](TTblListForm& f) {
        prompts.AnswerFile(other).Answer(mrOk, S("Различий не выявлено"));
        QTest::mouseClick(f.CompLBtn, Qt::LeftButton);
        EXPECT_TRUE(protocols.isEmpty());
    });
    // One differs (replaced), one is missing there (reported, gone on), two only there (one
    // taken in after its protocol was accepted, one left out).
    prompts.protocolViewOk = true;
    // WriteStore creates just a missing file. Without the removal the copy would keep its SPR_DOK,
    // and the case of a description missing in the other file would not come up.
    ASSERT_TRUE(QFile::remove(other));
    WriteStore(other, {{"OC_NOM", "Картотека", "SPR", "STD", 4},
                       {"OC_MOVE", "Движение другое", "REE", "OC", 3},
                       {"OC_NEW1", "Первая новая", "", "STD", 4},
                       {"OC_NEW2", "Вторая новая", "", "STD", 4}});
    Run([&](TTblListForm& f) {
        ClickSection(f, 1);
        ASSERT_TRUE(f.SelectItem(GetTblMan()->FindItem("OC_NOM")));
        prompts.AnswerFile(other);
        // One answer is enough, because OC_NOM is the same in both files and opens no protocol.
        protocolAnswers << CompareRunMode::Import;
        prompts.Answer(mrOk, S("Нет описания таблицы 'SPR_DOK'"));
        prompts.Answer(mrYes, S("Новое описание: OC_NEW1\n\"Первая новая\"\nБудем импортировать?"));
        prompts.Answer(mrNo, S("Новое описание: OC_NEW2"));
        prompts.Answer(mrOk, S("Просмотр закончен..."));
        // The whole series runs inside this click: the replaced OC_MOVE, the message about
        // SPR_DOK, the two offers and the closing message, in the order queued above.
        QTest::mouseClick(f.CompLBtn, Qt::LeftButton);
        ASSERT_EQ(protocols.size(), 1);
        // The Series flag marks a protocol shown as part of a list comparison; comparing a single
        // description gave Differences alone.
        EXPECT_EQ(protocolFlags[0], CompareWindowFlag::Series | CompareWindowFlag::Differences);
        EXPECT_EQ(Column(f, 1), (QStringList{S("Движение другое"), S("Картотека"), S("Первая новая"), S("Типы документов")}));
        // OC_NOM was selected before the comparison; the entry imported last becomes current.
        EXPECT_EQ(CurrentAlias(f), "OC_NEW1");
        // "Отмена" in a protocol window stops at once: no offer, no closing message.
        protocolAnswers << CompareRunMode::Stopped;
        // A third caption makes OC_MOVE differ again, so there is a protocol window to stop.
        WriteStore(other, {{"OC_MOVE", "Движение третье", "REE", "OC", 3}});
        prompts.AnswerFile(other);
        QTest::mouseClick(f.CompLBtn, Qt::LeftButton);
        EXPECT_EQ(protocols.size(), 2);
    });
    // The caption from the first run: stopping the second one wrote nothing.
    EXPECT_EQ(StoredCaption("OC_MOVE"), S("Движение другое"));
    EXPECT_EQ(StoredCaption("OC_NEW1"), S("Первая новая"));
    EXPECT_EQ(StoredCaption("OC_NEW2"), QString());
    // Two lines, one for the replacement and one for the accepted offer; the declined offer and
    // the stopped run add none.
    EXPECT_EQ(services.log,
              (QStringList{S("Изменено описание таблицы OC_MOVE"), S("Созданно описание таблицы OC_NEW1")}));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    const auto& asked = prompts.shown();
    // Looked up by its text, since several prompts were shown and its place among them does not
    // matter.
    const auto offer = std::find_if(asked.begin(), asked.end(), [](const auto& s) { return s.text.contains("OC_NEW2"); });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(offer, asked.end());
    EXPECT_EQ(offer->caption, S("Сравнение списков"));
    EXPECT_EQ(offer->defaultResult, mrNo);
}

TEST_F(TblListWindow, TheWizardsCommandOpensTheListForAnAdministratorOnly)
{
    // However it is reached (the menu, the tool bar, the table-form list's button).
    userKind = ukOrdinary;
    prompts.Answer(mrOk, S("Команда доступна только администратору"));
    // Refused before a window opens: no watcher is set here, and the call returns false.
    EXPECT_FALSE(OpenCommandWindow(TCommandWindow::TableManager));
    userKind = ukAdministrator;
    auto ran = WhenList(nullptr, [](TTblListForm& f) {
        EXPECT_EQ(f.TblList->count(), 3);
        QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(OpenCommandWindow(TCommandWindow::TableManager));
    // The command's true result alone does not show that the list window came up; the flag does.
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
