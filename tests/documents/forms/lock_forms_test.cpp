// The table forms of the lock configuration and the lock log on each server, driven by keys
// and clicks: the parameter list of an operation by F9, refused while its row is edited; an
// operation deleted with its parameters; the caption formula refused when it gives no text;
// LOGCLEAR and LOGCLOSE on the log's buttons; and pictures of the windows and the protocol.

#include "common/forms/protocol_forms.h"
#include "common/main_window.h"
#include "config/store_environment.h"
#include "documents/forms/lock_tf_handlers.h"
#include "documents/lock_fixture.h"
#include "platform/base/prompts.h"
#include "fixedassets/forms/on_modal.h"
#include "tableforms/forms/grid_keys.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace {

// Stands in as the program's main window for as long as the object lives. The constructor keeps
// the window that SetMainWindow returns, and the destructor puts it back. The destructor body runs
// before the members are destroyed, so the area and the menu bar are still alive while they are
// registered.
class LockMdiMain final : public TMainWindowIface {
public:
    LockMdiMain() { previous_ = SetMainWindow(this); }
    ~LockMdiMain() override { SetMainWindow(previous_); }
    QMdiArea* MdiArea() override { return &area; }
    QMenuBar* MainMenuBar() override { return &bar; }
    QMdiArea area;
    QMenuBar bar;

private:
    TMainWindowIface* previous_ = nullptr;
};

// Pictures go to TRAMIN_LOCK_PICTURES when it names a folder.
void Picture(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("TRAMIN_LOCK_PICTURES");
    // With the variable unset or empty nothing is drawn or written. A failed save is ignored too,
    // so pictures cannot change a test's result.
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Runs the real table form windows over the LockTest database. The form manager, the access
// providers and the main window are state of the whole process, so whatever SetUp installs here
// and a later test could trip over has to be undone in TearDown.
class LockForms : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the code below would go on with a half-prepared fixture.
        if (HasFatalFailure()) return;
        const QString tfman = dir.File(QStringLiteral("TFMAN.DAT"));
        Import(tfman, "TF", ":/default/TFMAN.TXT");
        // The provider reads admin at each call, so a test can change the user's kind while a
        // window is open. It holds this, which is why TearDown replaces it before the fixture is
        // gone.
        SetCurrentUserKindProvider([this] { return admin ? int(ukAdministrator) : int(ukOrdinary); });
        GetTfMan()->StoreName = tfman;
        // Clearing the flag makes the manager read its list from the store named above instead of
        // keeping one loaded earlier.
        GetTfMan()->ListLoaded = false;
        InstallTfWindows();
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        RegisterLockComponents();
        main.area.resize(1000, 600);
        main.area.show();
    }
    void TearDown() override
    {
        // The windows go first, while the providers and the form manager they were opened with are
        // still in place. subWindowList returns a list by value, so deleting a window does not
        // disturb the loop.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        SetTfMenuAccessProvider({});
        // Emptying the list, clearing the flag and restoring the store name belong together:
        // otherwise the next user of the manager would find forms read from this test's store.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        LockTest::TearDown();
    }
    // Gives null when the alias is not in the list, when ShowForm refuses, or when the item's
    // window is of another type. Events are processed before returning, so the form has handled
    // its pending ones when the first keys arrive.
    TTfWndForm* Open(const QString& alias)
    {
        TTfItem* item = GetTfMan()->FindItem(alias);
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false)) return nullptr;
        auto* form = dynamic_cast<TTfWndForm*>(item->Window);
        if (form) QApplication::processEvents();
        return form;
    }
    QWidget* Grid(TTfWndForm& f) { return f.findChild<QWidget*>(QStringLiteral("Grid")); }
    // Looks for the text as a part of the tooltip or of the caption and takes the first match, so
    // the text passed must be particular to one button. Null if there is none.
    QToolButton* ButtonWithText(TTfWndForm& f, const QString& text)
    {
        for (QToolButton* b : f.ToolPanel()->findChildren<QToolButton*>())
            if (b->toolTip().contains(text) || b->text().contains(text)) return b;
        return nullptr;
    }
    // A finished holding (state given) ended on the day it began.
    void AddLogRow(const QString& guid, const QDate& date, const QVariant& state)
    {
        // A null state leaves STAT and DEND out of the insert, which makes the row an unfinished
        // holding: QVariant() gives an open row, 1 gives a row with STAT 1 and DEND equal to its
        // start date.
        if (state.isNull())
            Exec(QStringLiteral("INSERT INTO LOCKSLOG (GUID, OPER, USERNAME, DBEG, TBEG, COBJ, IREG, IBRK, PARM) "
                                "VALUES (:p0, 'EDIT_DOK', 'IVANOV', :p1, '10:00:00', 'DOC', 1, 0, '')"),
                 {guid, date});
        else
            Exec(QStringLiteral("INSERT INTO LOCKSLOG (GUID, OPER, USERNAME, DBEG, TBEG, COBJ, IREG, IBRK, PARM, STAT, DEND) "
                                "VALUES (:p0, 'EDIT_DOK', 'IVANOV', :p1, '10:00:00', 'DOC', 1, 0, '', :p2, :p3)"),
                 {guid, date, state, date});
    }

    // As a member it is registered before SetUp runs and outlives TearDown, so the area is there
    // for every window opened or deleted.
    LockMdiMain main;
    bool admin = true;
};

TEST_P(LockForms, TheParameterListOpensByF9AndWaitsForTheRowToBeSaved)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {});
    Exec(QStringLiteral("INSERT INTO LOCKOPRM (OPER, NAME, DESCR) VALUES ('EDIT_DOK', 'DOC@NOM', 'Номер')"));
    // A parameter of another operation: it must not appear in the list, which is expected to hold
    // DOC@NOM alone.
    Exec(QStringLiteral("INSERT INTO LOCKOPRM (OPER, NAME, DESCR) VALUES ('OTHER', 'DOC@ID', 'Чужой')"));
    TTfWndForm* opers = Open(QStringLiteral("LOCKOPER"));
    ASSERT_NE(opers, nullptr);
    Picture(*opers, QStringLiteral("lockoper"));
    QWidget* grid = Grid(*opers);
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    // The list opens as a modal window over the operations.
    QString caption;
    QStringList names;
    // The handler is set before F9 is sent, because a modal window runs its own event loop and the
    // key call does not come back until the window is closed.
    OnModal([&](QWidget* dialog) {
        auto* params = dialog->findChild<TTfWndForm*>();
        if (params && params->Table()) {
            caption = dialog->windowTitle();
            for (params->Table()->First(); !params->Table()->Eof(); params->Table()->Next())
                names << params->Table()->FieldByName(QStringLiteral("NAME")).AsString().trimmed();
            Picture(*dialog, QStringLiteral("lockoprm"));
        }
        // Rejected whether or not the form was found. If it was not, caption and names stay empty
        // and the checks below fail, rather than the test hanging in the modal loop.
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    GridKey(grid, Qt::Key_F9);
    QApplication::processEvents();
    EXPECT_EQ(caption, QStringLiteral("Перечень параметров для операции EDIT_DOK: EDIT_DOK name"))
        << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(names, QStringList{"DOC@NOM"});
    TTfItem* list = GetTfMan()->FindItem(QStringLiteral("LOCKOPRM"));
    ASSERT_NE(list, nullptr);

    // The row being edited: the list waits.
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    QApplication::processEvents();
    GridKey(grid, Qt::Key_Right);
    prompts.Answer(mrOk, QStringLiteral("Сначала сохраните"));
    GridType(grid, QStringLiteral("X"));
    // The refusal depends on the row being in edit state, so the test stops here if the typed
    // character did not start an edit.
    ASSERT_EQ(opers->Table()->State(), dsEdit);
    GridKey(grid, Qt::Key_F9);
    QApplication::processEvents();
    // Guards the back() below, which needs at least one prompt.
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Сначала сохраните текущую строку"));
    // A null window shows two things: the second F9 opened nothing, and the list closed earlier no
    // longer counts as open.
    EXPECT_EQ(list->Window, nullptr);
    // Drops the typed character, so the form is not left with an unsaved row when TearDown deletes
    // it.
    opers->Table()->Cancel();
}

TEST_P(LockForms, AnOperationGoesWithItsParameters)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {});
    Exec(QStringLiteral("INSERT INTO LOCKOPRM (OPER, NAME, DESCR) VALUES ('EDIT_DOK', 'DOC@NOM', 'Номер')"));
    Exec(QStringLiteral("INSERT INTO LOCKOPRM (OPER, NAME, DESCR) VALUES ('OTHER', 'DOC@ID', 'Чужой')"));
    TTfWndForm* opers = Open(QStringLiteral("LOCKOPER"));
    ASSERT_NE(opers, nullptr);
    QWidget* grid = Grid(*opers);
    grid->setFocus();
    // The answer is queued before F4, since the deletion asks its question while the key is being
    // handled.
    prompts.Answer(mrYes);
    GridKey(grid, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT OPERCODE FROM LOCKOPER")).isEmpty()) << prompts.Texts().join(u'\n').toStdString();
    // The row of OTHER survives, so the parameters are deleted by operation code and not as a
    // whole table.
    EXPECT_EQ(Rows(QStringLiteral("SELECT OPER FROM LOCKOPRM")), QStringList{"OTHER"});
}

TEST_P(LockForms, ACaptionFormulaMustGiveAText)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"});
    TTfWndForm* list = Open(QStringLiteral("LOCKLIST"));
    ASSERT_NE(list, nullptr);
    QWidget* grid = Grid(*list);
    grid->setFocus();
    // Four steps lead to the formula column, so this count depends on the order of columns in the
    // LOCKLIST form.
    for (int i = 0; i < 4; ++i) GridKey(grid, Qt::Key_Right);
    prompts.Answer(mrOk, QStringLiteral("Тип значения"));
    // The formula can be calculated but gives the number 3, so it is the type of the result that
    // is refused, not the syntax.
    GridType(grid, QStringLiteral("1+2"));
    GridKey(grid, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    const QString texts = prompts.Texts().join(u'\n');
    EXPECT_TRUE(texts.contains(QStringLiteral("Формула: 1+2\nТип значения должен быть текстовым"))) << texts.toStdString();
    GridKey(grid, Qt::Key_Escape);
    GridKey(grid, Qt::Key_Escape);
    EXPECT_NE(Rows(QStringLiteral("SELECT FORMULA FROM LOCKLIST")), QStringList{"1+2"}) << "the refused formula stayed out";
    Picture(*list, QStringLiteral("locklist"));
}

TEST_P(LockForms, TheLogIsCleanedAndClosedByItsButtons)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QDate old = QDate::currentDate().addDays(-10);
    const QDate now = QDate::currentDate();
    // Sixteen rows in all: three finished ten days ago, one finished today, eleven open for ten
    // days and one opened today. The counts below follow from these.
    for (int i = 0; i < 3; ++i) AddLogRow(QStringLiteral("old%1").arg(i), old, 1);
    AddLogRow(QStringLiteral("today"), now, 1);
    // Eleven also tests the wording: Russian says "11 записей", although 1 takes "запись" and 3
    // takes "записи".
    for (int i = 0; i < 11; ++i) AddLogRow(QStringLiteral("open%1").arg(i), old, QVariant());
    AddLogRow(QStringLiteral("opentoday"), now, QVariant());
    TTfWndForm* log = Open(QStringLiteral("LOCKSLOG"));
    ASSERT_NE(log, nullptr);
    Picture(*log, QStringLiteral("lockslog"));
    QToolButton* clear = ButtonWithText(*log, QStringLiteral("Чистка журнала блокировок"));
    QToolButton* close = ButtonWithText(*log, QStringLiteral("Закрытие незавершенных операций"));
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(close, nullptr);

    // Closing up to today is refused.
    const auto click = [&](QToolButton* button, const QString& date) {
        // Answers are queued before the click, as the handler asks for them during it. An empty
        // date queues none, for a command refused before the date is asked.
        if (!date.isEmpty()) prompts.AnswerText(date);
        prompts.Answer(mrOk);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    click(close, today);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Дата должна быть раньше сегодняшней"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Закрытие незавершенных операций"));

    // Three finished a week and more ago; the proposal is two days back.
    click(clear, QDate::currentDate().addDays(-5).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Удалено 3 записи"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG WHERE STAT IS NOT NULL")), QStringList{"1"});
    // Up to today, the rest.
    click(clear, today);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Удалена 1 запись"));
    // The same date again finds nothing, though twelve open rows began by then: cleaning takes
    // finished rows only.
    click(clear, today);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Записей для удаления не найдено"));

    // Eleven never unlocked.
    click(close, QDate::currentDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Закрыто 11 записей"));
    // The limit was yesterday, so the row opened today stays open.
    EXPECT_EQ(Rows(QStringLiteral("SELECT GUID FROM LOCKSLOG WHERE STAT IS NULL")), QStringList{"opentoday"});
    // Five clicks so far and four entries: the count fits the four that got past the date check,
    // including the one that found nothing to delete.
    EXPECT_EQ(audit.size(), 4) << audit.join(u'\n').toStdString();

    // An ordinary user may not clean the log.
    admin = false;
    click(clear, QString());
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Команда доступна только администратору"));
    // Of the sixteen rows 3 and 1 were deleted, and closing only marks rows, so 12 remain and the
    // refused click took none.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG")), QStringList{"12"});
}

// Each test above runs once on each server. The driver's name becomes part of the test name, so it
// may hold only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Servers, LockForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The protocol of a refused lock as the user sees it.
TEST(LockProtocolWindow, ShowsTheHoldersAndTheButtons)
{
    TProtocolShowArgs args;
    args.Lines = {QStringLiteral("Не удалось заблокировать следующие объекты:"), QString(), QStringLiteral("Операция № 12 от 31.12.2026"),
                  QStringLiteral("Оператор: IVANOV, старт: 31.12.2026 10:15:00, режим: модификация"), QString(),
                  QStringLiteral("При нажатии на кнопку OK блокировка будет нарушена")};
    args.Caption = QStringLiteral("Редактирование проводки");
    args.Width = -1;
    TCashBookProtocolDlg window(nullptr);
    ApplyProtocolArgs(window, args);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Редактирование проводки"));
    Picture(window, QStringLiteral("lock_protocol"));
    args.Flags = 0x100;
    // The arguments are reused, so the second window differs from the first only in its flags and
    // in this last line, which replaces the offer to break the lock.
    args.Lines.last() = QStringLiteral("Операция не может быть выполнена");
    TCashBookProtocolDlg refused(nullptr);
    ApplyProtocolArgs(refused, args);
    refused.show();
    QApplication::processEvents();
    Picture(refused, QStringLiteral("lock_protocol_refused"));
}

}  // namespace
