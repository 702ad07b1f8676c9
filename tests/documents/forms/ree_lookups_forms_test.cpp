// A register's grid driven by keys: F7 in the contract column chooses the contract in the
// journal's look-up window, F7 in the stage column lists the contract's stages, a typed stage
// the contract lacks is told and cleared, and F7 in the month column asks the month; every
// window is saved as a picture.

#include "documents/contracts_fixture.h"

#include "common/main_window.h"
#include "documents/forms/ree_colors.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_columns.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Opens the DOCS register in a stand-alone main window and drives its look-up columns by keys,
// checking the fields that each choice fills. F7 opens a modal window that holds up the calling
// code, so WhenShown is armed before the key and does its work from a timer while that window
// runs. The steps of the test build on one another: the contract taken first decides which stages
// are listed and why a typed stage is refused. Pictures are written beside the test program.
QString Png(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// Runs `act` on the modal window once it is shown; a window `act` leaves open fails the test
// and is closed, so the test never hangs.
void WhenShown(std::function<void(QWidget&)> act)
{
    // The function has to schedule itself again after WhenShown has returned, so it lives behind a
    // shared pointer that its own lambda holds; a plain local would be gone when the timer fires.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) {
            // With 200 tries left at the start and 20 ms between them, the wait lasts about four
            // seconds before the test fails.
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no window";
            return;
        }
        act(*window);
        // The window may be deleted once it closes; the QPointer then turns null and the check
        // below does nothing.
        QPointer<QWidget> same(window);
        QTimer::singleShot(500, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                // Rejecting ends the dialog's own event loop, which lets the key press that opened
                // it return to the test.
                if (auto* d = qobject_cast<QDialog*>(same.data())) d->reject();
            }
        });
    };
    // Nothing runs until events are next processed. That can already be during the wait in
    // `press`, before the window exists, which is why a miss is retried.
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

class MdiMain final : public TMainWindowIface {
public:
    // The body runs once area and bar are built, and the destructor's body before they are
    // destroyed, so the window is registered only while both exist.
    MdiMain() { previous_ = SetMainWindow(this); }
    ~MdiMain() override { SetMainWindow(previous_); }
    QMdiArea* MdiArea() override { return &area; }
    QMenuBar* MainMenuBar() override { return &bar; }
    QMdiArea area;
    QMenuBar bar;

private:
    TMainWindowIface* previous_ = nullptr;
};

class ReeLookupsForms : public contracts_fixture::ContractsTest {
protected:
    void SetUp() override
    {
        ContractsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Taken before the Install calls, so that TearDown gives back the steps as they were
        // without them.
        savedWindow_ = ReeWindowSteps();
        InstallTfLookupWindow();
        InstallReeWindowForms();
        InstallRegisterLookupForms();
        // A register of type 5 without a period.
        ReeHandlerSteps().Init = [](TTfREE&, TTfCom& com) { com.TempCargo = new TReeCargo(5, 0, 0, {}, {}, {}, {}, {}); };
        RegisterReeTfCom();
        TTfInfo info;
        GetTfMan()->LoadInfo(QStringLiteral("DOCS"), info, true, true);
        info.Item = GetTfMan()->FindItem(QStringLiteral("DOCS"));
        // Only the columns are replaced; the rest of the loaded description is saved back with
        // them. Their order gives the numbers used by the test: 2 is the contract, 3 the stage, 4
        // the month.
        info.Columns.Clear();
        for (const auto& [field, title, width] : {std::tuple{"NOM_D", "Номер", 8}, {"DATA_D", "Дата", 10},
                                                  {"N_DOG_M", "Договор", 9}, {"N_ET", "Этап", 5}, {"GM_RAS", "Месяц", 7}}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QLatin1String(field);
            c.ColTitle = QString::fromUtf8(title);
            c.Width = width;
            // The number and date columns stay without the look-up and change handling; the other
            // three get both.
            c.CallLookupHandled = c.FieldChangeHandled = QLatin1String(field) != u"NOM_D" && QLatin1String(field) != u"DATA_D";
        }
        GetTfMan()->SaveInfo(info, true);
        main.area.resize(900, 500);
        main.area.show();
        WriteParam(QStringLiteral("cfg_ValRubDog"), QStringLiteral("2"));
        // The month question is answered with Enter alone, so this value is the one expected in
        // GM_RAS at the end.
        WriteParam(QStringLiteral("kfg_perm"), QStringLiteral("202406"));
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        ReeWindowSteps() = savedWindow_;
        ContractsTest::TearDown();
    }
    // Gives null when the item is not found, when the form is not shown, or when its window is of
    // another class.
    TTfWndForm* OpenRegister()
    {
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("DOCS"));
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false)) return nullptr;
        return dynamic_cast<TTfWndForm*>(item->Window);
    }
    void Shot(const char* name)
    {
        QApplication::processEvents();
        main.area.grab().save(Png(QString::fromLatin1(name)));
    }

    MdiMain main;

private:
    TReeWindowSteps savedWindow_;
};

TEST_P(ReeLookupsForms, F7AndTypingFillTheContractStageAndMonthColumns)
{
    TTfWndForm* form = OpenRegister();
    ASSERT_TRUE(form);
    TXDBGrid& grid = form->Grid();
    TXTable& table = *form->Table();
    QApplication::setActiveWindow(form->window());
    grid.setFocus();
    // The later steps all work on this row, and the closing query reads the same ID.
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
    // A key pressed into the grid of the active register window (a closed dialog leaves no
    // window active).
    const auto press = [&](Qt::Key key) {
        QApplication::setActiveWindow(form->window());
        grid.setFocus();
        // Lets the activation and focus changes be delivered before the key is sent.
        QTest::qWait(50);
        QTest::keyClick(&grid, key);
    };
    const auto field = [&](const char* name) { return table.FieldByName(QLatin1String(name)).AsString().trimmed(); };

    // The contract: the journal's look-up window, its row chosen by keys.
    QString caption;
    // Armed before F7 is pressed, since the press does not return until the modal window has
    // closed.
    WhenShown([&](QWidget& window) {
        caption = window.windowTitle();
        window.grab().save(Png(QStringLiteral("ree_lookup_contract.png")));
        auto* lookup = qobject_cast<TLookupForm*>(&window);
        // A failed ASSERT leaves only this lambda; the window is then closed by the timer in
        // WhenShown.
        ASSERT_TRUE(lookup);
        lookup->Grid().setFocus();
        // Ctrl+Home and one Down pick the second row whatever row the window opened on.
        QTest::keyClick(&lookup->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&lookup->Grid(), Qt::Key_Down);
        QTest::keyClick(&lookup->Grid(), Qt::Key_Return);
    });
    grid.SetSelectedIndex(2);
    press(Qt::Key_F7);
    // One chosen row fills three columns: contract number 15, its ID 5, and the stage set to 0.
    EXPECT_EQ(field("N_DOG_M"), QStringLiteral("15"));
    EXPECT_EQ(field("ID_DOG"), QStringLiteral("5"));
    EXPECT_EQ(field("N_ET"), QStringLiteral("0"));
    EXPECT_FALSE(grid.EditorMode());
    Shot("ree_lookup_contract_taken.png");

    // The stage: the short list of the contract's stages.
    int rows = 0;
    // Starts as true so that a missing EditBtn fails the check below instead of passing unnoticed.
    bool editShown = true;
    WhenShown([&](QWidget& window) {
        caption = window.windowTitle();
        window.grab().save(Png(QStringLiteral("ree_lookup_stage_list.png")));
        auto* lookup = qobject_cast<TLookupForm*>(&window);
        ASSERT_TRUE(lookup);
        // Read while the window is open, as its table may be gone once the key press returns.
        rows = lookup->Table()->RecordCount();
        if (auto* edit = window.findChild<QPushButton*>(QStringLiteral("EditBtn"))) editShown = edit->isVisible();
        lookup->Grid().setFocus();
        QTest::keyClick(&lookup->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&lookup->Grid(), Qt::Key_Down);
        QTest::keyClick(&lookup->Grid(), Qt::Key_Return);
    });
    grid.SetSelectedIndex(3);
    press(Qt::Key_F7);
    // The 15 in the title is the number taken in the step before, so the list belongs to that
    // contract.
    EXPECT_EQ(caption, QStringLiteral("Перечень этапов договора 15"));
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(editShown);
    EXPECT_EQ(field("N_ET"), QStringLiteral("2"));

    // A stage the contract lacks, typed: told, and the column cleared.
    prompts.Answer(mrOk, QStringLiteral("В договоре 15 нет этапа с номером 7"));
    grid.SetSelectedIndex(3);
    // The digit opens the cell's editor with 7 in it, and Return submits it. The contract's list
    // had two rows and no stage 7.
    press(Qt::Key_7);
    ASSERT_TRUE(grid.EditorMode() && grid.InplaceEditor());
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_TRUE(prompts.AllAnswered());
    // The column is emptied; it does not fall back to the stage 2 chosen before.
    EXPECT_EQ(field("N_ET"), QString());
    Shot("ree_lookup_stage_refused.png");

    // The month: the month question from the current settlement month.
    QString shownCaption;
    WhenShown([&](QWidget& window) {
        shownCaption = window.windowTitle();
        window.grab().save(Png(QStringLiteral("ree_lookup_month.png")));
        QTest::keyClick(&window, Qt::Key_Return);
    });
    grid.SetSelectedIndex(4);
    press(Qt::Key_F7);
    EXPECT_EQ(shownCaption, QStringLiteral("Расчетный год и месяц"));
    EXPECT_EQ(field("GM_RAS"), QStringLiteral("202406"));
    // The look-ups fill the row being edited, so it is posted before the query reads the database.
    if (table.State() != dsBrowse) table.Post();
    // The dash is the stage left empty by the refused 7; the contract's number and ID are
    // untouched by that refusal.
    EXPECT_EQ(Rows(QStringLiteral("SELECT N_DOG_M, ID_DOG, N_ET, GM_RAS FROM DOCS WHERE ID = 2")),
              QStringList{QStringLiteral("15|5|-|202406")});
}

INSTANTIATE_TEST_SUITE_P(Servers, ReeLookupsForms, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
