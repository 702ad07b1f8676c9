// The posting lines of the journal's operations take their contracts and stages from the
// contract journals of the default installation: in the posting form of an operation opened by
// F9 in "Журнал хозяйственных операций", a contract number the journal lacks is refused with
// the register's question, F7 chooses one from "Хозяйственные договора", a stage the contract
// lacks is refused, F7 chooses one from the contract's stage list, and OK stores them.

#include "fixedassets/forms/oc_report_window_fixture.h"

#include "common/forms/qt_translation.h"
#include "commondb/forms/commondb_dialogs.h"
#include "screenforms/forms/dat_files_form.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "support/child_process.h"

#include <QProcess>

#include <memory>

namespace {

class GxLineContractsWindow : public OCReportWindowFixture {
protected:
    void SetUp() override
    {
        InstallQtRussianTranslation();
        InstallScreenFormsDialogs();
        InstallCommonDbDialogs();
        OCReportWindowFixture::SetUp();
    }
    void TearDown() override
    {
        for (QWidget* w = QApplication::activeModalWidget(); w; w = QApplication::activeModalWidget()) {
            w->close();
            QApplication::processEvents();
            if (QApplication::activeModalWidget() == w) break;
        }
        OCReportWindowFixture::TearDown();
    }
    QString Said() const { return prompts.Texts().join(QStringLiteral(" | ")); }
};

// The default installation replaces the services the other tests of this program stand on,
// so the window test runs in a process of its own, started below.
TEST_F(GxLineContractsWindow, DISABLED_APostingLineTakesItsContractAndStageFromTheJournals)
{
    const QString nomProv = Scalar(QStringLiteral("SELECT MIN(NOM_PROV) FROM G_X"));
    ASSERT_FALSE(nomProv.isEmpty());
    const QString contractId = Scalar(QStringLiteral("SELECT ID FROM G_DOG WHERE NOM_D = '%1'").arg(S("Д-0001")));
    ASSERT_FALSE(contractId.isEmpty());
    // The journal opens on the month's operations, day by day.
    prompts.AnswerChoice(1);
    QAction* entry = MenuEntry(form.get(), S("Журнал хозяйственных операций"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    const auto journalWindow = [] {
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("G_X"));
        return item ? dynamic_cast<TTfWndForm*>(item->Window) : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalWindow() != nullptr; }, kLoadedWait)) << Said().toStdString();
    TTfWndForm* journal = journalWindow();
    QApplication::setActiveWindow(journal->window());
    journal->Grid().setFocus();
    QTest::keyClick(&journal->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const QString opened = journal->Table()->FieldByAlias(QStringLiteral("NOM_PROV")).AsString().trimmed();

    QString contractShown, stageShown;
    bool stored = false;
    auto posting = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TMasGrid* lines = nullptr;
        for (TMasGrid* g : w->findChildren<TMasGrid*>())
            if (g->objectName() == u"gLines") lines = g;
        ASSERT_NE(lines, nullptr);
        TXDBGrid& grid = lines->Grid();
        TXTable& table = lines->Table();
        grid.setFocus();
        QApplication::processEvents();
        // The form takes the keys again once a look-up window has closed.
        const auto refocus = [&] {
            QApplication::processEvents();
            QApplication::setActiveWindow(w);
            (void)QTest::qWaitForWindowActive(w, kLoadedWait);
            grid.setFocus();
            QApplication::processEvents();
        };
        const auto target = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : &grid; };
        const auto column = [&](const char* alias) {
            const QString name = table.TblInfo().FieldNameByAlias(QLatin1String(alias));
            for (int i = 0; i < grid.Columns().Count(); ++i) {
                grid.SetSelectedIndex(i);
                if (grid.SelectedField() && grid.SelectedField()->FieldName().compare(name, Qt::CaseInsensitive) == 0) return true;
            }
            return false;
        };
        const auto type = [&](const QString& text) {
            QTest::keyClick(target(), Qt::Key_Return);
            QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target(), Qt::Key_Delete);
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::KeyAction::Click, target(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::keyClick(target(), Qt::Key_Return);
            QApplication::processEvents();
        };
        const auto text = [&](const char* alias) { return table.FieldByAlias(QLatin1String(alias)).AsString().trimmed(); };

        // A contract the journal lacks: the register's question, answered No.
        ASSERT_TRUE(column("N_DOG_M"));
        const QString before = text("N_DOG_M");
        prompts.Answer(mrNo, S("Документ с номером Д-0099\nотсутствует в реестре!\nПринять ввод?"));
        type(S("Д-0099"));
        EXPECT_EQ(text("N_DOG_M"), before);
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
        QTest::keyClick(target(), Qt::Key_Escape);
        QApplication::processEvents();

        // F7: the contract chosen in "Хозяйственные договора".
        ASSERT_TRUE(column("N_DOG_M"));
        auto book = WhenModalWindow([](QWidget* x) { return qobject_cast<TLookupForm*>(x) != nullptr; }, [&](QWidget* x) {
            auto* lookup = qobject_cast<TLookupForm*>(x);
            contractShown = lookup->windowTitle();
            TXDBGrid& rows = lookup->Grid();
            rows.setFocus();
            ASSERT_TRUE(lookup->Table()->Locate(QStringLiteral("NOM_D"), Variant(S("Д-0001"))));
            Save(lookup, "gx_line_contract_lookup.png");
            QTest::keyClick(&rows, Qt::Key_Return);
        });
        QTest::keyClick(target(), Qt::Key_F7);
        ASSERT_TRUE(QTest::qWaitFor([&] { return *book; }, kLoadedWait)) << Said().toStdString();
        refocus();
        EXPECT_EQ(text("N_DOG_M"), S("Д-0001"));
        EXPECT_EQ(text("ID_DOG"), contractId);
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("N_ET")).AsInteger(), 0);
        // Ctrl+S keeps the line as it is now.
        QTest::keyClick(target(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(table.State(), dsBrowse);

        // A stage the contract lacks is refused with its message; F7 lists the contract's stages.
        ASSERT_TRUE(column("N_ET"));
        prompts.Answer(mrOk, S("В договоре Д-0001 нет этапа с номером 5"));
        type(QStringLiteral("5"));
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("N_ET")).AsInteger(), 0);
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
        QTest::keyClick(target(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_TRUE(column("N_ET"));
        auto stages = WhenModalWindow([](QWidget* x) { return qobject_cast<TLookupForm*>(x) != nullptr; }, [&](QWidget* x) {
            auto* lookup = qobject_cast<TLookupForm*>(x);
            stageShown = lookup->windowTitle();
            TXDBGrid& rows = lookup->Grid();
            rows.setFocus();
            ASSERT_TRUE(lookup->Table()->Locate(QStringLiteral("N_ET"), Variant(2)));
            Save(lookup, "gx_line_stage_lookup.png");
            QTest::keyClick(&rows, Qt::Key_Return);
        });
        QTest::keyClick(target(), Qt::Key_F7);
        ASSERT_TRUE(QTest::qWaitFor([&] { return *stages; }, kLoadedWait)) << Said().toStdString();
        refocus();
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("N_ET")).AsInteger(), 2);
        EXPECT_EQ(text("N_DOG_M"), S("Д-0001"));
        EXPECT_EQ(text("ID_DOG"), contractId);
        Save(w, "gx_line_contract_posting.png");

        // OK stores the operation with the line's contract and stage.
        auto missing = WhenModalWindow([](QWidget* d) { return d->objectName() == u"MissingAnalitDialog"; },
                                       [](QWidget* d) {
                                           if (auto* go = d->findChild<QWidget*>(QStringLiteral("GoOnButton")))
                                               QTest::mouseClick(go, Qt::LeftButton);
                                       });
        if (auto* ok = w->findChild<QWidget*>(QStringLiteral("bOk"))) QTest::mouseClick(ok, Qt::LeftButton);
        QApplication::processEvents();
        stored = !w->isVisible();
        if (w->isVisible()) qobject_cast<TInterpForm*>(w)->done(2);
    });
    QTest::keyClick(&journal->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    ASSERT_TRUE(*posting) << Said().toStdString();
    EXPECT_TRUE(stored) << Said().toStdString();
    EXPECT_TRUE(contractShown.endsWith(S("Хозяйственные договора"))) << contractShown.toStdString();
    EXPECT_TRUE(stageShown.startsWith(S("Перечень этапов договора Д-0001"))) << stageShown.toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
    // The operation's first line, as the form showed it, bears the contract and stage.
    const QString where = QStringLiteral(" FROM G_X WHERE N_DOG_M = '%1' AND N_ET = 2").arg(S("Д-0001"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*)") + where), QStringLiteral("1")) << opened.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ID_DOG") + where), contractId);
    journal->Close();
}

TEST(GxLineContractsWindowProcess, APostingLineTakesItsContractAndStageFromTheJournals)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GxLineContractsWindow.DISABLED_APostingLineTakesItsContractAndStageFromTheJournals"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    const QByteArray out = FinishChild(child, 300000);
    EXPECT_TRUE(ChildPassed(child, out));
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

}  // namespace
