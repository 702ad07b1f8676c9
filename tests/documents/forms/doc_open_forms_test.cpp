// The acts' register of the default installation opens its acts in their screen form: F9 shows
// the current act with its lines, Ctrl+N adds one whose number, date, contents and a line are
// typed and OK stores it, posted at once as its type asks; the posted act answered No at the
// question opens in view mode, its controls taking no input.

#include "fixedassets/forms/oc_report_window_fixture.h"

#include "common/forms/qt_translation.h"
#include "commondb/forms/commondb_dialogs.h"
#include "screenforms/forms/dat_files_form.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "support/child_process.h"

#include <QDate>
#include <QProcess>

#include <memory>

namespace {

// Drives one register window through three blocks in turn: viewing an act, adding one, and
// reopening the added one. Each modal form is answered by a handler passed to WhenModalWindow
// before the key or click that brings the form up, and the flag it returns is checked afterwards.
// Results are read from the forms and again by SQL through Scalar, so what was shown and what was
// stored are checked separately. The third block depends on the second, which leaves the register
// standing on the posted act.
constexpr char kEntry[] = "Акты о приеме-передаче основных средств";

// Searches all descendants of `parent` by object name and type. A miss, or a null parent, records
// a failure and returns null without stopping the test, so a caller that must go on has to check
// the pointer itself.
template <class W>
W* Child(QWidget* parent, const char* name)
{
    W* w = parent ? parent->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w) ADD_FAILURE() << "no " << name;
    return w;
}

// Types `text` key by key over what the edit held.
void TypeInto(QWidget* edit, const QString& text)
{
    // Child has already reported a missing edit, so null is passed over quietly here.
    if (!edit) return;
    edit->setFocus();
    // Selecting everything makes the first typed character replace the old text. With an empty
    // `text` nothing is sent and the old content stays.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // The character travels as the event's text, because QTest::keyClicks passes characters
    // through Latin-1 and would lose Cyrillic letters.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
void EnterInto(QWidget* edit, const QString& text)
{
    TypeInto(edit, text);
    if (edit) QTest::keyClick(edit, Qt::Key_Return);
}

class DocOpenWindow : public OCReportWindowFixture {
protected:
    void SetUp() override
    {
        // As the program's entry installs them, for Russian buttons and the forms' dialogs.
        InstallQtRussianTranslation();
        InstallScreenFormsDialogs();
        InstallCommonDbDialogs();
        OCReportWindowFixture::SetUp();
    }
    void TearDown() override
    {
        // A failed assertion can leave modal windows open, possibly nested, so they are closed
        // from the innermost outwards, with events processed for each to let its loop end. A
        // window that is still the active one after close() ends the loop, which would otherwise
        // never finish. After close() `w` is only compared by address, as it may already be
        // deleted.
        for (QWidget* w = QApplication::activeModalWidget(); w; w = QApplication::activeModalWidget()) {
            w->close();
            QApplication::processEvents();
            if (QApplication::activeModalWidget() == w) break;
        }
        OCReportWindowFixture::TearDown();
    }
    // Looks the window up afresh on each call. It returns null while the item is absent or has no
    // window of this type, which lets the test poll it after the menu entry is triggered.
    TTfWndForm* Register()
    {
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("REE_AKTPP"));
        return item ? dynamic_cast<TTfWndForm*>(item->Window) : nullptr;
    }
    // All prompts raised so far in one line, streamed into failure messages to show which question
    // got in the way.
    QString Said() const { return prompts.Texts().join(QStringLiteral(" | ")); }
};

// The default installation replaces the services and descriptions the other tests of this
// program stand on, so its window test runs in a process of its own, started below.
TEST_F(DocOpenWindow, DISABLED_TheRegisterOpensAnActAddsOneThatIsPostedAndShowsAPostedOneForViewing)
{
    QAction* entry = MenuEntry(form.get(), S(kEntry));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Register() != nullptr; }, kLoadedWait));
    TTfWndForm* ree = Register();
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    // Keyboard focus takes effect only in the active window, so this is repeated before each key
    // sent to the grid after a modal form has closed.
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    // Queries the table on every call, so the same lambda gives the count before and after each
    // step.
    const auto acts = [this] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 1")).toInt(); };
    const int before = acts();
    ASSERT_GT(before, 0);

    {
        SCOPED_TRACE("F9: the current act in its form, with its lines");
        // Read from the current row before F9, so the checks in the form hold for whichever act
        // the grid stands on.
        const QString number = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
        const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
        const int lines = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC_S WHERE ID_D = %1").arg(id)).toInt();
        // A posted sample act is edited after the question.
        if (rows.FieldByName(QStringLiteral("NOM")).AsInteger() != 0) prompts.Answer(mrYes, S("Документ проведен"));
        // Armed before F9 because the form is handled while keyClick is still running; the locals
        // captured by reference are alive for that time.
        auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            auto& act = *qobject_cast<TInterpForm*>(w);
            EXPECT_EQ(act.windowTitle(), S("Акт по основным средствам"));
            auto* nom = Child<TMasEdit>(&act, "eNOM_D");
            if (nom) {
                EXPECT_EQ(nom->text().trimmed(), number);
                EXPECT_FALSE(nom->IsReadOnly());
            }
            auto* linesGrid = Child<TMasGrid>(&act, "gLines");
            if (linesGrid) {
                EXPECT_EQ(linesGrid->Table().RecordCount(), lines);
            }
            Save(&act, "doc_open_current_act.png");
            QTest::mouseClick(Child<QPushButton>(&act, "bCancel"), Qt::LeftButton);
        });
        QTest::keyClick(&grid, Qt::Key_F9);
        EXPECT_TRUE(*opened) << Said().toStdString();
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
        EXPECT_EQ(rows.State(), dsBrowse);
        EXPECT_EQ(acts(), before);
    }

    // The act added by Ctrl+N, typed and stored by OK; its type posts it on storing.
    const QString number = S("ОС1-9001");
    const QString contents = S("Прием сервера бухгалтерии");
    // The accounting period's month: an act dated in it is posted on its own date.
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    // The period is read as yyyyMM: "202403" gives 10.03.2024, or 11.03.2024 if the 10th is today,
    // so the typed date never equals the current day and stays within the month. Empty or
    // malformed text gives an invalid date, which the assertion below stops on.
    QDate date(period.left(4).toInt(), period.mid(4, 2).toInt(), 10);
    if (date == QDate::currentDate()) date = date.addDays(1);
    ASSERT_TRUE(date.isValid()) << period.toStdString();
    QString postingLine;
    // Declared outside the block's handlers because they are assigned inside them and `posting` is
    // read after the act's handler has returned. It stays null if that handler leaves early.
    std::shared_ptr<bool> posting, missing;
    {
        SCOPED_TRACE("Ctrl+N: a new act typed and stored by OK");
        // The new act is dated in the register's month, numbered in its year: another day of the
        // month keeps the number without a question.
        auto added = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            auto& act = *qobject_cast<TInterpForm*>(w);
            EXPECT_TRUE(Child<TMasEdit>(&act, "eNOM_D")->text().trimmed().startsWith(S("ОС1-")));
            const QDate proposed = QDate::fromString(Child<TMasEdit>(&act, "eDATA_D")->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
            EXPECT_EQ(proposed.toString(QStringLiteral("yyyyMM")), period) << proposed.toString().toStdString();
            EnterInto(Child<TMasEdit>(&act, "eNOM_D"), number);
            EnterInto(Child<TMasEdit>(&act, "eDATA_D"), date.toString(QStringLiteral("dd.MM.yyyy")));
            EnterInto(Child<TMasEdit>(&act, "eSODER"), contents);
            auto* linesGrid = Child<TMasGrid>(&act, "gLines");
            // An ASSERT inside a handler returns from the handler only; the test body goes on and
            // has to rely on the flags and stored data.
            ASSERT_NE(linesGrid, nullptr);
            TXDBGrid& cells = linesGrid->Grid();
            cells.setFocus();
            // One value per grid column, by index 0 to 3. The 120000 is typed again as the act's
            // sum below and comes back in the expected posting line.
            const QString line[] = {QStringLiteral("1"), QStringLiteral("01099"), S("Сервер"), QStringLiteral("120000")};
            for (int column = 0; column < 4; ++column) {
                cells.SetSelectedIndex(column);
                // A digit opens the cell's editor; the text is typed over it.
                QTest::keyClick(&cells, Qt::Key_0);
                ASSERT_TRUE(cells.EditorMode() && cells.InplaceEditor()) << column;
                TypeInto(cells.InplaceEditor(), line[column]);
                QTest::keyClick(cells.InplaceEditor(), Qt::Key_Return);
            }
            EnterInto(Child<TMasEdit>(&act, "eSUMMA"), QStringLiteral("120000"));
            Save(&act, "doc_open_new_act.png");
            // The posting form the store brings, filled from the act's type and sum.
            posting = WhenModalWindow(
                [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
                [&](QWidget* p) {
                    auto* lines = Child<TMasGrid>(p, "gLines");
                    ASSERT_NE(lines, nullptr);
                    ASSERT_FALSE(lines->Table().IsEmpty());
                    // Copied out while the form is still open. Fixed notation with two decimals
                    // makes the comparison exact: 01, 08 and 120000 become "01/08/120000.00".
                    postingLine = lines->Table().FieldByName(QStringLiteral("V_DBT")).AsString().trimmed() + u'/' +
                                  lines->Table().FieldByName(QStringLiteral("C_KRT")).AsString().trimmed() + u'/' +
                                  QString::number(lines->Table().FieldByName(QStringLiteral("S_SUM")).AsFloat(), 'f', 2);
                    Save(p, "doc_open_new_act_posting.png");
                    // Answers the dialog if OK raises it. The flag is not checked, so the test
                    // passes whether or not the dialog appears.
                    missing = WhenModalWindow([](QWidget* d) { return d->objectName() == u"MissingAnalitDialog"; },
                                              [](QWidget* d) { QTest::mouseClick(Child<QWidget>(d, "GoOnButton"), Qt::LeftButton); });
                    QTest::mouseClick(Child<QWidget>(p, "bOk"), Qt::LeftButton);
                    QApplication::processEvents();
                    EXPECT_FALSE(p->isVisible());
                    // Forces a form that refused to close to end, so that the modal loops beneath
                    // it can return and the failure is reported instead of a hang.
                    if (p->isVisible()) qobject_cast<TInterpForm*>(p)->done(2);
                });
            QTest::mouseClick(Child<QPushButton>(&act, "bOk"), Qt::LeftButton);
        });
        QApplication::setActiveWindow(ree->window());
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(*added) << Said().toStdString();
        // The posting form may be dealt with after keyClick returns, so events are pumped until
        // its flag is set; `posting` is tested for null first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return posting && *posting; }, kLoadedWait)) << Said().toStdString();
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
    }
    EXPECT_EQ(acts(), before + 1);
    // MAX picks the newest act should the number occur more than once. The id is put unquoted into
    // the queries below, so it must not be empty.
    const QString id = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = 1 AND NOM_D = '%1'").arg(number));
    ASSERT_FALSE(id.isEmpty()) << Said().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(id)), contents);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(id)), date.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM DOC_OC_S WHERE ID_D = %1").arg(id)), S("Сервер"));
    // Posted: the act bears the number of its one journal line, of its sum.
    EXPECT_EQ(postingLine, QStringLiteral("01/08/120000.00"));
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id));
    ASSERT_FALSE(nom.isEmpty());
    ASSERT_NE(nom, QStringLiteral("0"));
    // Matching both the posting number and the act's id shows that the journal line belongs to
    // this act.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE NOM = %1 AND ID_D = %2").arg(nom, id)), QStringLiteral("1"));
    EXPECT_EQ(rows.State(), dsBrowse);
    // The register must now stand on the new act, as the F9 in the next block opens the current
    // row.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), number);
    Save(ree->parentWidget(), "doc_open_register_after_add.png");

    {
        SCOPED_TRACE("F9 on the posted act answered No: view mode");
        // Prompts accumulate over the whole test, so the count is remembered to show that exactly
        // one more was raised.
        const size_t said = prompts.Texts().size();
        prompts.Answer(mrNo, S("Документ проведен"));
        bool readOnly = true;
        QString caption;
        auto viewed = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            auto& act = *qobject_cast<TInterpForm*>(w);
            caption = act.windowTitle();
            for (const char* name : {"eNOM_D", "eDATA_D", "eSODER", "eSUMMA"}) {
                auto* edit = Child<TMasEdit>(&act, name);
                if (!edit) continue;
                const QString was = edit->text();
                // Either a disabled or a read-only edit will do. A digit is then typed as well, so
                // an edit that reports itself locked but still changes its text clears the flag
                // too.
                if (edit->isEnabled() && !edit->IsReadOnly()) readOnly = false;
                edit->setFocus();
                QTest::keyClicks(edit, QStringLiteral("7"));
                if (edit->text() != was) readOnly = false;
            }
            Save(&act, "doc_open_posted_act_view.png");
            QTest::mouseClick(Child<QPushButton>(&act, "bCancel"), Qt::LeftButton);
            QApplication::processEvents();
            if (act.isVisible()) {
                ADD_FAILURE() << "the view form stayed open";
                act.done(2);
            }
        });
        QApplication::setActiveWindow(ree->window());
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_F9);
        ASSERT_TRUE(*viewed) << Said().toStdString();
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
        EXPECT_EQ(prompts.Texts().size(), said + 1) << Said().toStdString();
        EXPECT_TRUE(caption.endsWith(S(" (просмотр)"))) << caption.toStdString();
        EXPECT_TRUE(readOnly);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(id)), contents);
        EXPECT_EQ(rows.State(), dsBrowse);
    }
    ree->Close();
}

// Runs the disabled test above in a second process of this same executable. The filter spells out
// the suite and test name, so renaming either means changing it here too.
TEST(DocOpenWindowProcess, TheRegisterOpensAnActAddsOneThatIsPostedAndShowsAPostedOneForViewing)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DocOpenWindow.DISABLED_TheRegisterOpensAnActAddsOneThatIsPostedAndShowsAPostedOneForViewing"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    const QByteArray out = FinishChild(child, 300000);
    EXPECT_TRUE(ChildPassed(child, out));
    // A filter that matches nothing also lets a gtest program end successfully, so the summary
    // line is needed to prove that the one test really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

}  // namespace
