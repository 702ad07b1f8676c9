// The chart of accounts in its real window on the offscreen platform: the order of the
// analytic kinds, the question about the postings of the archive answered by the user, and
// the guard that keeps an account in use from being deleted.

#include "../../fixedassets/forms/on_modal.h"
#include "accounting/mnem_chet.h"
#include "common/forms/qt_prompts.h"
#include "accounting/plan_ch.h"
#include "documents/plan_ch_steps.h"
#include "common/forms/val_list_lookup_form.h"
#include "commondb/memory_params.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Builds a small chart of accounts with its analytic kinds, one archive posting and one balance
// row, and drives the chart's real grid window by keys on both drivers. Account 60 stands in the
// archive posting and 76 does not, and the tests lean on that difference. A test opens the window
// with Open(), edits cells through Type(), reads the messages through Shown() and checks the
// database through Stored(), which does not look at the window's own table. The table form manager
// and the chart's state are shared by the whole process, so TearDown() has to bring them back
// before the next test.
class PlanChForm : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp() comes
        // back here as usual and has to be asked about before going on.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        RegisterPlanChForms();
        InstallPlanChBookSteps();
        TTblInfo chart;
        Describe(chart, QStringLiteral("PLAN_CH"));
        // Only NAME begins with 'N', so it gets the width 40; the codes, CH and VAL_OTM get 8.
        for (const char* f : {"CH", "NAME", "ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3", "VAL_OTM"})
            AddField(chart, QString::fromLatin1(f), 1, f[0] == 'N' ? 40 : 8);
        TTblIndex* pk = chart.Indexes.Add();
        pk->Name = QStringLiteral("PLAN_PK");
        pk->Key = QStringLiteral("CH");
        pk->Primary = pk->Unique = true;
        // Account 60 has its first kind, so a second and then a third can be added in order.
        // Account 76 has none, so a third kind there leaves a gap.
        MakeTable(chart, {{QStringLiteral("60"), QStringLiteral("Поставщики"), QStringLiteral("пар"), QVariant(),
                           QVariant(), QVariant()},
                          {QStringLiteral("76"), QStringLiteral("Прочие"), QVariant(), QVariant(), QVariant(), QVariant()}});
        TTblInfo kinds;
        Describe(kinds, QStringLiteral("KOD_ANCD"));
        AddField(kinds, "ANCD", 1, 3);
        AddField(kinds, "ANCDFORM", 1, 20);
        // Only these two codes are known kinds; 'xyz' in the first test is refused because it is
        // not among them.
        MakeTable(kinds, {{QStringLiteral("пар"), QStringLiteral("PARTNERS")}, {QStringLiteral("дог"), QStringLiteral("DOG")}});
        TTblInfo arx;
        Describe(arx, QStringLiteral("ARX_G_X"));
        AddField(arx, "ARX_PROV", 0, 0, 0, {}, 11);
        AddField(arx, "V_DBT", 1, 8);
        AddField(arx, "C_KRT", 1, 8);
        // The one posting has 26 in V_DBT and 60 in C_KRT, so account 60 is found in use only
        // through C_KRT.
        MakeTable(arx, {{1, QStringLiteral("26"), QStringLiteral("60")}});
        TTblInfo saldo;
        Describe(saldo, QStringLiteral("SALDO"));
        AddField(saldo, "CH", 1, 8);
        for (const char* c : {"SAL_N_D", "SAL_N_K", "SAL_K_D", "SAL_K_K"}) AddField(saldo, QString::fromLatin1(c), 0, 15, 2);
        // Three balances are zero and the last is null: both must count as no balance, or the row
        // of 76 would not go together with the account.
        MakeTable(saldo, {{QStringLiteral("76"), 0, 0, 0, QVariant()}});
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("PLAN_CH");
        info.TblAlias = QStringLiteral("PLAN_CH");
        info.Title = QStringLiteral("План счетов");
        info.CanLookup = true;
        // VAL_OTM is a field of the table but gets no column in the form.
        for (const char* f : {"CH", "NAME", "ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
        // The area has to be visible before a form opens in it, as the tests send their keys to
        // the widget that has the focus.
        main.area.resize(900, 600);
        main.area.show();
    }
    void TearDown() override
    {
        // The windows go first, while the tables and list items they use still exist.
        // subWindowList() returns a list of its own, so deleting the windows does not disturb the
        // loop.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        GetTblMan()->CloseLookupTables(true);
        SetTfMenuAccessProvider({});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        // The account confirmed with Yes is remembered outside the window. Carried over to the
        // next test, it could let a change of 60 pass without the question that test waits for.
        PlanCh().ConfirmedAccount.clear();
        XTableTest::TearDown();
    }
    // Returns null when the form is not described, does not open or has a window of another type,
    // so each test asserts the result before using it. The window is made active and the grid
    // focused because the typing goes through the focus.
    TTfWndForm* Open()
    {
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("PLAN_CH"));
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false)) return nullptr;
        auto* form = dynamic_cast<TTfWndForm*>(item->Window);
        if (form) {
            QApplication::setActiveWindow(form->window());
            form->Grid().setFocus();
        }
        return form;
    }
    // Types the text into the column of the current row and ends the edit with Return.
    void Type(TTfWndForm& form, const char* alias, const QString& text)
    {
        TXTable& t = *form.Table();
        form.Grid().SetSelectedField(&t.FieldByAlias(QString::fromLatin1(alias)));
        // F2 opens the cell's editor, which takes the focus. That is why the characters and the
        // final Return go to the focus widget and not to the grid.
        QTest::keyClick(&form.Grid(), Qt::Key_F2);
        // QTest::keyClicks reduces each character to Latin-1 and would lose the Cyrillic letters,
        // so every character is sent as the text of a key event.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QString Stored(const char* account, const char* column, const char* table = "PLAN_CH")
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        // Names of columns and tables cannot be query parameters, so they are joined into the
        // text; they come from literals in the tests. The account is a parameter.
        q.SQL = QStringList{QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                            QStringLiteral(" FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE CH=:ch")};
        q.ParamByName(QStringLiteral("ch")).SetAsString(QString::fromLatin1(account));
        q.Open();
        const QString v = q.Eof() ? QStringLiteral("<none>") : q.Fields()[0].AsString();
        q.Close();
        return v;
    }

    // The texts shown since the last call.
    QStringList Shown()
    {
        const QStringList all = prompts.Texts();
        // With three texts in all and two already handed out, mid(2) gives the third and the mark
        // moves to 3. A bare call of Shown() just drops the earlier texts.
        const QStringList fresh = all.mid(seen);
        seen = int(all.size());
        return fresh;
    }

    ScriptedPrompts prompts;
    // How many of the prompt texts Shown() has already handed out.
    int seen = 0;
    MdiMain main;
    MemoryParams params;
    int access = 2;
};

TEST_P(PlanChForm, TheOrderOfKindsAndTheArchiveQuestion)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("76"))));
    // A third kind while the second is blank: refused with the number of the blank one.
    prompts.Answer(mrOk);
    Type(*form, "ANAL_CODE3", QStringLiteral("дог"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Сначала надо задать аналитический код 2")});
    // The refused row is still being edited; Cancel drops the typed code before the next step
    // moves to another account.
    t.Cancel();
    EXPECT_EQ(Stored("76", "ANAL_CODE3"), QString());

    // The account 60 has postings only in the archive: No keeps the analytics.
    Shown();
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("60"))));
    // The answer must be waiting before the typing starts, since the question comes up while
    // Type() is still running.
    prompts.Answer(mrNo);
    Type(*form, "ANAL_CODE2", QStringLiteral("дог"));
    const QStringList question = Shown();
    // Fatal, because question[0] below would read past the end of an empty list.
    ASSERT_EQ(question.size(), 1);
    EXPECT_TRUE(question[0].startsWith(QStringLiteral("Проводки со счетом 60 уже есть в архивном журнале операций.")))
        << question[0].toStdString();
    t.Cancel();
    EXPECT_EQ(Stored("60", "ANAL_CODE2"), QString());
    // Yes once: the further changes of the row pass without the question.
    Shown();
    prompts.Answer(mrYes);
    // Two changes of the row, but one scripted Yes and one text in the count below: the second
    // change relies on the first confirmation.
    Type(*form, "ANAL_CODE2", QStringLiteral("дог"));
    Type(*form, "ANAL_CODE3", QStringLiteral("пар"));
    EXPECT_EQ(Shown().size(), 1);
    // Posts only a row that is still being edited, so the test holds whether or not the Return in
    // Type() has already stored it.
    if (t.State() != dsBrowse) t.Post();
    EXPECT_EQ(Stored("60", "ANAL_CODE2"), QStringLiteral("дог"));
    EXPECT_EQ(Stored("60", "ANAL_CODE3"), QStringLiteral("пар"));
    // An unknown kind is refused with its code.
    Shown();
    prompts.Answer(mrOk);
    Type(*form, "ANAL_CODE3", QStringLiteral("xyz"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Неверный аналитический код: 'xyz'")});
    t.Cancel();
    // The refusal must leave the kind stored earlier, not blank it.
    EXPECT_EQ(Stored("60", "ANAL_CODE3"), QStringLiteral("пар"));
}

// The question about the archive's postings in its real box, answered by keys: Return takes
// the default, No, and the analytics stay; Space on "Да" lets the change through.
TEST_P(PlanChForm, TheArchiveQuestionIsAnsweredByKeys)
{
    TQtPrompts qt;
    // SetPrompts() hands back the prompts in force before. They are restored at the end because qt
    // is local to this test.
    Prompts* before = SetPrompts(&qt);
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("60"))));
    QString text, caption, defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The handler is set before the typing: the box runs its own event loop inside Type(), which
    // does not return until the box is answered. Caption, text and icon are copied out here
    // because the box is gone afterwards.
    OnModal([&](QWidget* w) {
        caption = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            text = box->text();
            icon = box->icon();
            if (box->defaultButton()) defaultButton = box->defaultButton()->text();
        }
        if (const char* dir = std::getenv("TRAMIN_TEST_PICTURES"))
            w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/plan_ch_archive_question.png"));
        QTest::keyClick(w, Qt::Key_Return);
    });
    Type(*form, "ANAL_CODE2", QStringLiteral("дог"));
    if (t.State() != dsBrowse) t.Cancel();
    EXPECT_EQ(caption, QStringLiteral("План счетов"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Проводки со счетом 60 уже есть в архивном журнале операций."))) << text.toStdString();
    // The '&' marking the shortcut letter is taken out first, so "&Нет" and "Нет" compare equal.
    EXPECT_EQ(defaultButton.remove(u'&'), QStringLiteral("Нет"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(Stored("60", "ANAL_CODE2"), QString());
    // The box gone, the chart's window is the user's again.
    QApplication::setActiveWindow(form->window());
    form->Grid().setFocus();
    OnModal([&](QWidget* w) {
        // The button is looked up by its caption without '&'. Space presses the button that
        // receives it, whichever one is the default.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (QString(b->text()).remove(u'&') == u"Да") QTest::keyClick(b, Qt::Key_Space);
    });
    Type(*form, "ANAL_CODE2", QStringLiteral("дог"));
    if (t.State() != dsBrowse) t.Post();
    EXPECT_EQ(Stored("60", "ANAL_CODE2"), QStringLiteral("дог"));
    SetPrompts(before);
}

TEST_P(PlanChForm, AnAccountInUseIsNotDeleted)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("60"))));
    // Delete() reports the refusal by an exception with the message for the user; getting past it
    // to the next line is the failure.
    try {
        t.Delete();
        ADD_FAILURE() << "the account in use was deleted";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Нельзя удалять счет: он используется в архивном ЖХО"));
    }
    EXPECT_EQ(Stored("60", "NAME"), QStringLiteral("Поставщики"));
    // The free account goes.
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("76"))));
    // The balance row is seen to exist first, so its absence below proves that the deletion took
    // it away.
    EXPECT_EQ(Stored("76", "CH", "SALDO"), QStringLiteral("76"));
    t.Delete();
    EXPECT_EQ(Stored("76", "NAME"), QStringLiteral("<none>"));
    // Its balance row without balances went with it.
    EXPECT_EQ(Stored("76", "CH", "SALDO"), QStringLiteral("<none>"));
}

// On the server the chart, offered for caching and left automatic, opens on a local copy of
// its table: a code changed there reaches the server's row.
TEST_P(PlanChForm, AnAccountInUseKeepsItsCode)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    EXPECT_EQ(t.FUseTempCargo, GetParam() == TestDriver::Firebird);
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("60"))));
    prompts.Answer(mrOk);
    Type(*form, "CH", QStringLiteral("61"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Нельзя менять счет: он используется в архивном ЖХО")});
    if (t.State() != dsBrowse) t.Cancel();
    EXPECT_EQ(Stored("60", "NAME"), QStringLiteral("Поставщики"));
    // A free account takes its new code, and its empty balance row goes with the old one.
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("76"))));
    Type(*form, "CH", QStringLiteral("77"));
    if (t.State() != dsBrowse) t.Post();
    // A free account is changed without any message, so the list must be empty.
    EXPECT_EQ(Shown(), QStringList{});
    // The name has moved to 77 with the row, so the code was changed in place and no blank account
    // was added.
    EXPECT_EQ(Stored("77", "NAME"), QStringLiteral("Прочие"));
    EXPECT_EQ(Stored("76", "CH", "SALDO"), QStringLiteral("<none>"));
}

TEST_P(PlanChForm, APlaceholderIsChosenInItsDialog)
{
    InstallPlanChForms();
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    ASSERT_TRUE(t.Locate(QStringLiteral("CH"), Variant(QStringLiteral("76"))));
    // The field can be assigned only while the row is being edited. The Cancel at the end drops
    // the edit, so the chart in the database is not touched.
    t.Edit();
    TField& field = t.FieldByAlias(QStringLiteral("NAME"));
    field.SetAsString(QStringLiteral(" *к "));
    int preselected = -1;
    QString caption;
    // The timer is set before the call because ChooseMnemonic() blocks in the dialog's own event
    // loop, and that loop is what runs this handler.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TValListLookupForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        preselected = dialog->CurrentLine();
        if (const char* dir = std::getenv("TRAMIN_TEST_PICTURES"))
            dialog->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/mnemonics.png"));
        dialog->ListBox->setFocus();
        QTest::keyClick(dialog->ListBox, Qt::Key_Home);
        QTest::keyClick(dialog->ListBox, Qt::Key_Return);
        if (dialog->isVisible()) dialog->OkBtn->click();
    });
    MnemoChet().ChooseMnemonic(field);
    EXPECT_EQ(caption, QStringLiteral("Мнемонические обозначения"));
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(field.AsString(), QStringLiteral("*"));
    // Cancelled: the field keeps its value.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TValListLookupForm*>(QApplication::activeModalWidget())) dialog->CancelBtn->click();
    });
    MnemoChet().ChooseMnemonic(field);
    EXPECT_EQ(field.AsString(), QStringLiteral("*"));
    t.Cancel();
}

// Each test runs once on Sqlite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, PlanChForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

}  // namespace
