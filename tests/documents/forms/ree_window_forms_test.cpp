// Register windows of a month, a quarter and a year opened by the table-form manager on the
// offscreen platform: the period in the caption, Ctrl+PgDn, Ctrl+PgUp and Ctrl+M pressed on
// the window (the period question answered in its dialog by keys), the rows of each period,
// the settlements items, the row colours and Ctrl+F9.

#include "documents/ree_window_fixture.h"

#include "accounting/forms/ask_rgm_form.h"
#include "documents/forms/ree_colors.h"
#include "documents/ree_guards.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/forms/tf_wnd_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
using namespace ree_setup_fixture;
using namespace ree_window_fixture;

// Runs `act` on the period dialog once it is up and active.
void OnDialog(std::function<void(TFAskRgm*)> act)
{
    // The timer must be queued before the key press that opens the dialog, because that press
    // comes back only after the dialog is closed; the timer fires inside the dialog's own event
    // loop. Queued after the press, it would find no dialog left to answer.
    QTimer::singleShot(10, [act] {
        auto* form = qobject_cast<TFAskRgm*>(QApplication::activeModalWidget());
        // The period dialog is not up yet, or another modal window is: the same action is queued
        // again for 10 ms later, until a TFAskRgm is the active modal widget.
        if (!form) {
            OnDialog(act);
            return;
        }
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
        // The actions passed in this file capture the test's locals by reference. Those locals are
        // still alive here, since the test is waiting inside the key press that opened the dialog.
        act(form);
    });
}

// Saves a picture of the widget beside the test program, for looking at by eye. The result of
// save() is dropped, so a folder that can't be written to does not fail a test.
void Picture(QWidget* w, const QString& name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

// Puts the real window forms on top of the register data of ReeWindowTest. SetUp installs the
// hooks and shows an MDI area, Open brings up a register by its alias, and Press and Shown then
// work on the form as a user would, through its grid's keys and its popup menu.
class ReeWindowForms : public ReeWindowTest {
protected:
    void SetUp() override
    {
        ReeWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be looked for here before its database and folder are used.
        if (HasFailure()) return;
        // The document print goes into the table types as a register opens.
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        InstallRegisterSetUp();
        InstallReeWindowForms();
        RegisterReeTfCom();
        // PickColor is a static hook that the colour test replaces with lambdas. The value is kept
        // here so that TearDown can put it back for the tests that follow.
        savedPick_ = TInsList::PickColor;
        main.area.resize(900, 600);
        main.area.show();
    }
    void TearDown() override
    {
        TInsList::PickColor = savedPick_;
        // subWindowList() returns its list by value, so deleting a window does not disturb the
        // loop. The windows go while the fixture's database is still up, before the base TearDown
        // runs.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        ReeHandlerSteps().Init = nullptr;
        ReeWindowTest::TearDown();
    }
    // Returns null when the alias is unknown, the manager does not show the form or the window is
    // of another class, so callers assert on the result. On success the window is active and the
    // grid has the focus.
    TTfWndForm* Open(const QString& alias)
    {
        TTfItem* item = GetTfMan()->FindItem(alias);
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false)) return nullptr;
        auto* form = dynamic_cast<TTfWndForm*>(item->Window);
        if (form) {
            QApplication::setActiveWindow(form->window());
            form->Grid().setFocus();
        }
        return form;
    }
    // Finds a popup item by its shortcut, not by its text, so a test can check the text
    // separately. Qt spells the key PgDown: "Ctrl+PgDn" is turned into "Ctrl+PgDown" before the
    // comparison, otherwise it would match nothing.
    static QAction* Item(TTfWndForm& form, const char* key)
    {
        QString text = QString::fromLatin1(key);
        text.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
        for (QAction* a : form.PopupMenu()->actions())
            if (a->shortcut() == QKeySequence(text)) return a;
        return nullptr;
    }
    // An empty string stands for three cases alike: no item with that key, a hidden item and a
    // disabled one. The tests use it as "not offered".
    static QString Shown(TTfWndForm& form, const char* key)
    {
        QAction* a = Item(form, key);
        return a && a->isVisible() && a->isEnabled() ? a->text() : QString();
    }
    // Ctrl is the default modifier. A plain key has to be sent with Qt::NoModifier, as the Insert
    // press that marks a row does.
    static void Press(TTfWndForm& form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        // A dialog closed leaves no window active on the offscreen platform.
        QApplication::setActiveWindow(form.window());
        form.Grid().setFocus();
        QTest::keyClick(&form.Grid(), key, mods);
    }

    MdiMain main;

private:
    std::function<QColor(const QColor&, QWidget*)> savedPick_;
};

TEST_P(ReeWindowForms, AMonthRegisterMovesByKeysAndByTheMonthQuestion)
{
    ScriptedPrompts prompts;
    TTfWndForm* form = Open(QStringLiteral("MONTH_TF"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Реестр месяца за апрель 2024 года"));
    // A register on a local database opens on its last row.
    EXPECT_EQ(form->Table()->FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    EXPECT_EQ(Ids(*form->Table()), (QList<int>{2, 3, 4}));
    EXPECT_EQ(Shown(*form, kReeNextKey), QStringLiteral("Следующий месяц"));
    EXPECT_EQ(Shown(*form, kReePrevKey), QStringLiteral("Предыдущий месяц"));
    EXPECT_EQ(Shown(*form, kReeChooseKey), QStringLiteral("Выбор месяца"));
    // No settlements control is installed: its items are not offered.
    for (const char* key : {"Shift+F3", "Shift+F4", "Shift+F5"}) EXPECT_EQ(Shown(*form, key), QString()) << key;
    Picture(form->window(), QStringLiteral("ree_month.png"));

    Press(*form, Qt::Key_PageDown);
    EXPECT_EQ(form->Caption(), QStringLiteral("Реестр месяца за май 2024 года"));
    EXPECT_EQ(Ids(*form->Table()), (QList<int>{5}));
    // Two presses, since the window stands on May: the first goes to April, the second to March.
    Press(*form, Qt::Key_PageUp);
    Press(*form, Qt::Key_PageUp);
    EXPECT_EQ(form->Caption(), QStringLiteral("Реестр месяца за март 2024 года"));
    EXPECT_EQ(Ids(*form->Table()), (QList<int>{1}));
    TReeCargo* cargo = TTfREE::Cargo(*form->Com());
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(cargo->LoadParam(QStringLiteral("REE_RGM")).toString(), QStringLiteral("202403"));

    // Ctrl+M: the month one down in its dialog, Enter.
    QString title;
    // Runs during the Ctrl+M press below. The question opens on the month shown, March, so one
    // Down gives April.
    OnDialog([&](TFAskRgm* f) {
        title = f->windowTitle();
        Picture(f, QStringLiteral("ree_month_question.png"));
        QTest::keyClick(f->gcbMonth, Qt::Key_Down);
        QTest::keyClick(f, Qt::Key_Return);
    });
    Press(*form, Qt::Key_M);
    EXPECT_EQ(title, QStringLiteral("Расчетный год и месяц"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Реестр месяца за апрель 2024 года"));
    EXPECT_EQ(Ids(*form->Table()), (QList<int>{2, 3, 4}));
    // Escape: nothing changes, nothing reloads (a document added meanwhile is not read).
    db->Execute(QStringLiteral("INSERT INTO RDOCS (ID, TYP_D, GM_RAS, NOM, EXECUTED) VALUES (9, 31, '202404', 0, 0)"));
    OnDialog([](TFAskRgm* f) { QTest::keyClick(f, Qt::Key_Escape); });
    Press(*form, Qt::Key_M);
    EXPECT_EQ(form->Caption(), QStringLiteral("Реестр месяца за апрель 2024 года"));
    EXPECT_EQ(Ids(*form->Table()), (QList<int>{2, 3, 4}));
    // Going to May and back reads April again, and now document 9, inserted above, joins rows 2, 3
    // and 4.
    Press(*form, Qt::Key_PageDown);
    Press(*form, Qt::Key_PageUp);
    EXPECT_EQ(Ids(*form->Table()), (QList<int>{2, 3, 4, 9}));

    // The unposted documents are coloured (cfg_ProvColor 1), navy at first; the posted one
    // keeps the grid's colour.
    ASSERT_TRUE(form->Grid().Colors.FontHook);
    // Makes the row current and asks the grid's hook for its font colour, starting from black; a
    // row the hook leaves alone comes back black. The row stays current afterwards, which is why
    // the Insert press further down marks document 4, the last one asked about.
    auto fontOf = [&](int id) {
        EXPECT_TRUE(form->Table()->Locate(QStringLiteral("ID"), Variant(id)));
        QColor font(Qt::black);
        form->Grid().Colors.FontHook(form->Table()->FieldByName(QStringLiteral("NOM_D")), font);
        return font;
    };
    EXPECT_EQ(fontOf(2), QColor(0, 0, 128));
    EXPECT_EQ(fontOf(3), QColor(Qt::black));
    EXPECT_EQ(fontOf(4), QColor(0, 0, 128));
    // A marked row shows the marks' colour (red at first).
    Press(*form, Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(fontOf(4), QColor(255, 0, 0));
    form->Table()->First();

    // Ctrl+F9: the unposted colour or the marks'; green chosen is kept and stored.
    TInsList::PickColor = [](const QColor& initial, QWidget*) {
        EXPECT_EQ(initial, QColor(0, 0, 128));
        return QColor(0, 255, 0);
    };
    // The answer is an index into the list of items: 0 is the unposted documents' colour, 1 the
    // marks' colour, -1 a cancelled question. It has to be queued before the key is pressed.
    prompts.AnswerChoice(0);
    Press(*form, Qt::Key_F9);
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, QStringLiteral("Настройка цветов"));
    EXPECT_EQ(prompts.choices[0].groupCaption, QStringLiteral("Какой цвет будем настраивать?"));
    EXPECT_EQ(prompts.choices[0].items, (QStringList{QStringLiteral("Цвет для выделения непроведенных документов"),
                                                     QStringLiteral("Цвет для выделения отмеченных строк")}));
    // Green as a number: QColor(0, 255, 0) gives 255 * 256 = 65280. The same value is expected in
    // three places: the shared colours, the open register's cargo and the stored setting.
    EXPECT_EQ(ReeColors().Posted, 65280u);
    EXPECT_EQ(cargo->PostedColor, 65280);
    EXPECT_EQ(cfg->GetText(QStringLiteral("cfg_nomcolor"), 0).trimmed(), QStringLiteral("65280"));
    EXPECT_EQ(fontOf(2), QColor(0, 255, 0));
    // The marks' colour goes to the mark list.
    TInsList::PickColor = [](const QColor&, QWidget*) { return QColor(255, 0, 255); };
    prompts.AnswerChoice(1);
    Press(*form, Qt::Key_F9);
    ASSERT_NE(form->InsList(), nullptr);
    EXPECT_EQ(form->InsList()->Color, QColor(255, 0, 255));
    EXPECT_EQ(ReeColors().Posted, 65280u);
    // Cancelled: nothing.
    prompts.AnswerChoice(-1);
    // The picker returning (255, 0, 255) is still installed, so a cancelled question that went on
    // to the unposted colour would change the 65280 checked below.
    Press(*form, Qt::Key_F9);
    EXPECT_EQ(ReeColors().Posted, 65280u);
    Picture(form->window(), QStringLiteral("ree_month_colours.png"));
}

TEST_P(ReeWindowForms, QuarterAndYearRegistersMoveByKeysAndByTheirQuestions)
{
    ScriptedPrompts prompts;
    {
        TTfWndForm* form = Open(QStringLiteral("QUARTER_TF"));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Caption(), QStringLiteral("Реестр квартала за 2-й квартал 2024 года"));
        EXPECT_EQ(Ids(*form->Table()), (QList<int>{3, 4}));
        EXPECT_EQ(Shown(*form, kReeChooseKey), QStringLiteral("Выбор квартала"));
        Press(*form, Qt::Key_PageDown);
        EXPECT_EQ(form->Caption(), QStringLiteral("Реестр квартала за 3-й квартал 2024 года"));
        EXPECT_EQ(Ids(*form->Table()), (QList<int>{5}));
        QString seen;
        OnDialog([&](TFAskRgm* f) {
            // Title and selected quarter are joined with '|' so that one comparison checks both,
            // and shows that the question opens on the quarter in the window, the third.
            seen = f->windowTitle() + u'|' + f->gcbMonth->currentText();
            Picture(f, QStringLiteral("ree_quarter_question.png"));
            QTest::keyClick(f->gcbMonth, Qt::Key_Down);
            QTest::keyClick(f, Qt::Key_Return);
        });
        Press(*form, Qt::Key_M);
        EXPECT_EQ(seen, QStringLiteral("Выбор номера квартала|III квартал"));
        EXPECT_EQ(form->Caption(), QStringLiteral("Реестр квартала за 4-й квартал 2024 года"));
        EXPECT_EQ(Ids(*form->Table()), (QList<int>{6, 12}));
        Picture(form->window(), QStringLiteral("ree_quarter.png"));
        form->Close();
    }
    {
        TTfWndForm* form = Open(QStringLiteral("YEAR_TF"));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Caption(), QStringLiteral("Реестр года за 2024 год"));
        EXPECT_EQ(Shown(*form, kReeNextKey), QStringLiteral("Следующий год"));
        EXPECT_EQ(Ids(*form->Table()), (QList<int>{10}));
        Press(*form, Qt::Key_PageUp);
        EXPECT_EQ(form->Caption(), QStringLiteral("Реестр года за 2023 год"));
        EXPECT_EQ(Ids(*form->Table()), (QList<int>{11}));
        OnDialog([&](TFAskRgm* f) {
            f->rseYear->setFocus();
            // The old year is selected first so that the typed digits replace 2023; without this
            // they would be typed into the existing text.
            f->rseYear->selectAll();
            QTest::keyClicks(f->rseYear, QStringLiteral("2024"));
            QTest::keyClick(f, Qt::Key_Return);
        });
        Press(*form, Qt::Key_M);
        EXPECT_EQ(form->Caption(), QStringLiteral("Реестр года за 2024 год"));
        EXPECT_EQ(Ids(*form->Table()), (QList<int>{10}));
        Picture(form->window(), QStringLiteral("ree_year.png"));
    }
    // Moving and choosing periods raised no message in either window; if one did appear, its text
    // is printed.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
}

TEST_P(ReeWindowForms, TheSettlementsItemsFollowTheTypeOnceTheControlIsInstalled)
{
    ScriptedPrompts prompts;
    std::vector<int> modes;
    // The hook is set before the windows are opened, as the settlements items are offered when it
    // is installed. It records the mode of each call in place of the real work.
    ReeWindowSteps().IncludeDocsInOplata = [&](TTfCom& com, int mode) {
        EXPECT_TRUE(TTfREE::Cargo(com));
        modes.push_back(mode);
    };
    {
        TTfWndForm* form = Open(QStringLiteral("MONTH_TF"));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Shown(*form, "Shift+F3"), QStringLiteral("Контроль взаиморасчетов..."));
        EXPECT_EQ(Shown(*form, "Shift+F4"), QStringLiteral("Снять с контроля..."));
        // No table form OPLATA: no journal.
        EXPECT_EQ(Shown(*form, "Shift+F5"), QString());
        Press(*form, Qt::Key_F3, Qt::ShiftModifier);
        Press(*form, Qt::Key_F4, Qt::ShiftModifier);
        // A document changed meanwhile is not put under control.
        ReeGuardSteps().ReReadDocument = [](TXTable&) { return 1; };
        Press(*form, Qt::Key_F3, Qt::ShiftModifier);
        ReeGuardSteps().ReReadDocument = {};
        // Three presses but two calls: Shift+F3 passes 3, Shift+F4 passes -2, and the second
        // Shift+F3 is stopped by the ReReadDocument step returning 1.
        EXPECT_EQ(modes, (std::vector<int>{3, -2}));
        form->Close();
    }
    {
        SCOPED_TRACE("with the settlements journal's form: its view, in the main window's area");
        TTfInfo journal;
        // The table form OPLATA is registered before the register is opened again, because its
        // presence is what brings in the Shift+F5 item that was missing in the block above.
        journal.Item = GetTfMan()->GetList().Add();
        journal.TfAlias = journal.TblAlias = QStringLiteral("OPLATA");
        journal.Title = QStringLiteral("Журнал взаиморасчетов");
        GetTfMan()->SaveInfo(journal, true);
        TTfWndForm* form = Open(QStringLiteral("MONTH_TF"));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Shown(*form, "Shift+F5"), QStringLiteral("Просмотр журнала..."));
        modes.clear();
        Press(*form, Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(modes, (std::vector<int>{7}));
        form->PopupMenu()->adjustSize();
        Picture(form->PopupMenu(), QStringLiteral("ree_month_popup.png"));
        form->Close();
    }
    {
        TTfWndForm* form = Open(QStringLiteral("QUARTER_TF"));
        ASSERT_NE(form, nullptr);
        // The control and the journal are both in place by now, so it is the register's type that
        // keeps the three items out of a quarter's window.
        for (const char* key : {"Shift+F3", "Shift+F4", "Shift+F5"}) EXPECT_EQ(Shown(*form, key), QString()) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReeWindowForms, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
