// The stage list of a contract opened by the register's button "ET": its caption and the
// contract's stages, the next stage numbered over the numeric numbers only and padded to the
// field, the list following the register to another contract, a renumbered contract written
// into its stages; a register without stages is told so; a register shown modally opens the
// list modally and the list's "G_DOG" button closes it; a list changed inside a transaction is
// read again when it ends, by commit or by rollback; a new stage opens in the list's screen form.

#include "tableforms/forms/tf_wnd_fixture.h"

#include "commondb/commondb_seams.h"
#include "commondb/transactions.h"
#include "documents/forms/dog_etaps.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_refresh.h"
#include "platform/db/database.h"
#include "documents/forms/ree_buttons.h"
#include "documents/ree_handlers.h"
#include "platform/base/date_time.h"
#include "platform/db/query.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace {

// Builds a register of two contracts (DOCS), their stages (ET) and the payment totals by contract
// (G_DOG), each with a table form. It then installs the register handlers, the buttons and the
// stage list. The tests open the register, press its button "ET" by a real click, and reach the
// resulting list through List(). Expectations compare what the list shows with what Stored reads
// from the database.
class DogEtapsWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A failure in the base method does not stop this one by itself, and nothing below can
        // work without its database and window.
        if (HasFailure()) return;
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20, 0, QStringLiteral("Номер"))->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2, 0, 0, QStringLiteral("Дата"))->ElementName = QStringLiteral("DOC@DATA_D");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        // Both contracts are of type 3, the same type their stages carry in TIP_D. Number and date
        // differ, so the list's caption tells which contract it follows.
        MakeTable(docs, {{1, 3, QStringLiteral("Д-1"), QDate(2024, 2, 1)}, {2, 3, QStringLiteral("Д-2"), QDate(2024, 2, 5)}});
        TTblInfo et;
        Describe(et, QStringLiteral("ET"));
        AddField(et, "ID_D", 0, 0, 0, {}, 11);
        AddField(et, "TIP_D", 0, 0, 0, {}, 11);
        AddField(et, "N_DOG_M", 1, 20, 0, QStringLiteral("Договор"));
        AddField(et, "N_ET", 1, 3, 0, QStringLiteral("Этап"));
        AddField(et, "NAME", 1, 30, 0, QStringLiteral("Содержание"));
        AddField(et, "OPLATA_ET", 0, 12, 2);
        AddField(et, "OPLATA_EV", 0, 12, 2);
        AddField(et, "NA_DATU", 2);
        TTblIndex* byDoc = et.Indexes.Add();
        byDoc->Name = QStringLiteral("ET_DOC");
        // Stages are keyed by contract and then by number. The numbers are padded on the left to
        // three characters, so as text "  2" comes before " 10".
        byDoc->Key = QStringLiteral("ID_D;TIP_D;N_ET");
        byDoc->Primary = true;
        // Contract 1 gets three numeric stage numbers, one with a letter and one blank, to
        // exercise the numbering. Contract 2 has a single stage, so a list showing the wrong
        // contract is noticed by its row count.
        MakeTable(et, {{1, 3, QStringLiteral("Д-1"), QStringLiteral("  1"), QStringLiteral("Аванс")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral("  2"), QStringLiteral("Поставка")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral(" 10"), QStringLiteral("Монтаж")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral(" A5"), QStringLiteral("Доработка")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral("   "), QStringLiteral("Без номера")},
                       {2, 3, QStringLiteral("Д-2"), QStringLiteral("  1"), QStringLiteral("Работы")}});
        // The contracts whose payment totals the stages keep.
        TTblInfo contracts;
        Describe(contracts, QStringLiteral("G_DOG"));
        AddField(contracts, "ID", 0, 0, 0, {}, 11);
        AddField(contracts, "OPLATA", 0, 12, 2, QStringLiteral("Оплачено"));
        AddField(contracts, "OPLATA_V", 0, 12, 2);
        AddField(contracts, "NA_DATU", 2, 0, 0, QStringLiteral("На дату"));
        TTblIndex* byId = contracts.Indexes.Add();
        byId->Name = QStringLiteral("G_DOG_PK");
        byId->Key = QStringLiteral("ID");
        byId->Primary = byId->Unique = true;
        // One row for each contract, with the same identifiers as in DOCS. Both start at zero, so
        // any total seen later comes from a recomputation.
        MakeTable(contracts, {{1, 0.0, 0.0}, {2, 0.0, 0.0}});
        Save("G_DOG", "Договоры с оплатой", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("G_DOG");
            info.Columns.Clear();
            for (const char* f : {"ID", "OPLATA", "NA_DATU"}) info.Columns.Add()->FieldAlias = QString::fromLatin1(f);
        });
        Save("DOCS_TF", "Договоры", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("DOCS");
            info.Columns.Clear();
            for (const char* f : {"NOM_D", "DATA_D"}) info.Columns.Add()->FieldAlias = QString::fromLatin1(f);
            // This is the button the tests press to open the stage list.
            TTfToolItem& item = *info.ToolBar.Add();
            item.ButtonID = QStringLiteral("ET");
            item.Hint = QStringLiteral("Перечень этапов договора");
        });
        Save("ET", "Этапы", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("ET");
            info.Columns.Clear();
            for (const char* f : {"N_DOG_M", "N_ET", "NAME"}) info.Columns.Add()->FieldAlias = QString::fromLatin1(f);
            // Three kinds of button on the list: "G_DOG" for returning to the contract, "DOUBLE"
            // handled by the contracts' own code, and "ETAP_X", which has no handler.
            TTfToolItem& back = *info.ToolBar.Add();
            back.ButtonID = QStringLiteral("G_DOG");
            back.Hint = QStringLiteral("Договор");
            TTfToolItem& twin = *info.ToolBar.Add();
            twin.ButtonID = QStringLiteral("DOUBLE");
            twin.Hint = QStringLiteral("Дублирование этапа");
            TTfToolItem& other = *info.ToolBar.Add();
            other.ButtonID = QStringLiteral("ETAP_X");
            other.Hint = QStringLiteral("Кнопка без обработчика");
        });
        // Copied before the handlers are installed, so that TearDown can put back the steps as
        // they were before this test.
        saved_ = ReeHandlerSteps();
        InitReeHandlers();
        InstallReeButtons();
        InstallDogEtaps();
        // Stands in for the register's own start-up and hands it the stage table's name. `format`
        // is read when a register opens, so a test that changes it must do so before Open.
        ReeHandlerSteps().Init = [this](TTfREE&, TTfCom& com) {
            com.TempCargo = new TReeCargo(3, 0, 0, format, {}, {}, {}, {});
        };
        RegisterReeTfCom();
        InstallTableFormsRefresh();
    }
    void TearDown() override
    {
        // Notices are cut off first, so that closing the windows below cannot call back into forms
        // that are going away.
        TableFormsNoticeSeam().Set(nullptr);
        QApplication::processEvents();
        // Windows are deleted while the stage list and register handlers are still installed, and
        // those are taken down afterwards. The loop runs over a returned copy of the list, so
        // deleting a window does not disturb it.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        DoneDogEtaps();
        DoneReeHandlers();
        // Comes after DoneReeHandlers, so that what it does to the steps cannot undo the restored
        // copy.
        ReeHandlerSteps() = saved_;
        TfWindow::TearDown();
    }
    // Gives the first column of each row as text. It runs a query of its own, so it shows what the
    // database holds and not what an open form has in its data set.
    QStringList Stored(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) rows << q.Fields()[0].AsString();
        return rows;
    }
    void PressEt(TTfWndForm& form) { Press(form, "ET"); }
    // Looks the button up by its identifier and clicks it as a user would. An identifier that is
    // not on the toolbar is passed over in silence, so the callers check the effect. Events are
    // then handled so that queued work is done before the next expectation.
    static void Press(TTfWndForm& form, const char* id)
    {
        for (int i = 0; i < form.Info()->ToolBar.Count(); ++i)
            if (form.Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String(id))
                QTest::mouseClick(static_cast<QToolButton*>(form.Info()->ToolBar.GetItem(i)->Button), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Gives null when no list is open. It sees the program's own list only, which is why the modal
    // test finds its list through the active dialog instead.
    TTfWndForm* List()
    {
        TDogEtaps* etaps = DogEtaps(QStringLiteral("ET"));
        return etaps && etaps->Component() ? dynamic_cast<TTfWndForm*>(etaps->Component()->Form) : nullptr;
    }
    // Walks the table from the first row and leaves it past the last one. A test that needs a
    // current row afterwards has to locate it again.
    QStringList Shown(TXTable& t, const char* field)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QLatin1String(field)).AsString();
        return out;
    }

    QString format = QStringLiteral("ET");

private:
    TReeHandlerSteps saved_;
};

// Each test runs on both drivers, so expectations on text trim it wherever a driver may return it
// padded.
INSTANTIATE_TEST_SUITE_P(Drivers, DogEtapsWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(DogEtapsWindow, TheStageListNumbersFollowsAndRenumbers)
{
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    TXTable& contracts = *ree->Table();
    // The list opens for the register's current row, so the row is fixed before the button is
    // pressed.
    ASSERT_TRUE(contracts.Locate(QStringLiteral("ID"), Variant(1)));
    PressEt(*ree);
    TTfWndForm* list = List();
    ASSERT_NE(list, nullptr) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(list->Caption(), QStringLiteral("Перечень этапов договора Д-1 от 01.02.2024"));
    TXTable& stages = *list->Table();
    // All five stages of contract 1, including the blank and lettered numbers, and not the stage
    // of contract 2.
    EXPECT_EQ(stages.RecordCount(), 5);
    // Pressed again for the same contract: the same list.
    PressEt(*ree);
    EXPECT_EQ(List(), list);

    {
        SCOPED_TRACE("the next stage over 1, 2, 10, A5 and a blank is 11, padded to the field");
        // Simulated keys reach the grid only if its window is active and the grid has the focus.
        // The same pair of calls comes before each key press sent to another grid.
        QApplication::setActiveWindow(&main.area);
        list->Grid().setFocus();
        QTest::keyClick(&list->Grid(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(stages.State(), dsInsert) << prompts.Texts().join(u'\n').toStdString();
        // The highest numeric number is 10, so the next is 11, and the leading blank fills the
        // three-character field. The value is not trimmed here because the padding is part of what
        // is tested.
        EXPECT_EQ(stages.FieldByName(QStringLiteral("N_ET")).AsString(), QStringLiteral(" 11"));
        EXPECT_EQ(stages.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), QStringLiteral("Д-1"));
        main.area.window()->grab().toImage().save(QStringLiteral("dog_etaps_new_stage.png"));
        // The new stage is dropped, so the list still has the five stages that the later count
        // relies on.
        stages.Cancel();
    }
    {
        SCOPED_TRACE("the register moved to the other contract: the list shows its stages");
        QApplication::setActiveWindow(&main.area);
        ree->Grid().setFocus();
        // The key goes to the register's grid, not the list's. The list has to follow without
        // being touched itself.
        QTest::keyClick(&ree->Grid(), Qt::Key_Down);
        EXPECT_EQ(contracts.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
        EXPECT_EQ(list->Caption(), QStringLiteral("Перечень этапов договора Д-2 от 05.02.2024"));
        EXPECT_EQ(Shown(stages, "NAME"), QStringList{QStringLiteral("Работы")});
    }
    {
        SCOPED_TRACE("a renumbered contract: its stages take the number when the list follows it");
        ASSERT_TRUE(contracts.Locate(QStringLiteral("ID"), Variant(1)));
        // The number is changed through the register's table alone, and nothing here writes to the
        // stages directly.
        contracts.Edit();
        contracts.FieldByName(QStringLiteral("NOM_D")).SetAsString(QStringLiteral("Д-1А"));
        contracts.Post();
        QApplication::setActiveWindow(&main.area);
        ree->Grid().setFocus();
        // Down leaves the renumbered contract and Up returns to it, which makes the list follow it
        // afresh.
        QTest::keyClick(&ree->Grid(), Qt::Key_Down);
        QTest::keyClick(&ree->Grid(), Qt::Key_Up);
        EXPECT_EQ(contracts.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
        EXPECT_EQ(list->Caption(), QStringLiteral("Перечень этапов договора Д-1А от 01.02.2024"));
        // All five stages must take the new number, the one without a stage number too.
        const QStringList numbers = Stored(QStringLiteral("SELECT N_DOG_M FROM ET WHERE ID_D = 1"));
        EXPECT_EQ(numbers.size(), 5);
        for (const QString& n : numbers) EXPECT_EQ(n.trimmed(), QStringLiteral("Д-1А"));
        // The list was also on contract 2 along the way, and its stage must keep its own number.
        EXPECT_EQ(Stored(QStringLiteral("SELECT N_DOG_M FROM ET WHERE ID_D = 2")).value(0).trimmed(), QStringLiteral("Д-2"));
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(DogEtapsWindow, ARegisterWithoutStagesIsToldSo)
{
    // Must come before Open, because the register's start-up step copies the name when the form
    // opens.
    format.clear();
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    // The answer is set before the click, since the message is asked while the click is being
    // handled. AllAnswered then proves that it really appeared.
    prompts.Answer(mrOk, QStringLiteral("имеющих подчиненную таблицу формата \"Перечень этапов\""));
    PressEt(*ree);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(List(), nullptr);
}

TEST_P(DogEtapsWindow, AModalRegisterOpensItsListModallyAndTheContractButtonClosesIt)
{
    // `error` names the furthest step not yet passed: it starts at "no modal register", becomes
    // "no modal list", and is cleared once the list has closed. A failure therefore tells where
    // the sequence stopped.
    QString caption, stages, error = QStringLiteral("no modal register");
    bool listWasModal = false;
    QWidget* registerDialog = nullptr;
    // The register's dialog, then the list's over it (a timer of its own: a timer is not run
    // again while its handler waits); a step left hanging closes what is open.
    QTimer poll, inner;
    poll.setInterval(20);
    inner.setInterval(20);
    int ticks = 0;
    QObject::connect(&inner, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // 500 ticks of 20 ms give the list about ten seconds. After that, each tick rejects the
        // topmost dialog so that the blocked calls can return.
        if (++ticks > 500) {
            if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
            return;
        }
        // The register's dialog is modal too, so it is excluded by address. What remains is the
        // list's dialog over it.
        auto* window = dialog && dialog != registerDialog && dialog->isVisible() ? dialog->findChild<TTfWndForm*>() : nullptr;
        if (!window || listWasModal) return;
        // Set before anything else, so that later ticks do not read or press the list a second
        // time.
        listWasModal = true;
        caption = dialog->windowTitle();
        // Names are joined without a separator from the current row on. Contract 2 has one stage,
        // so the result is that stage's name alone.
        for (TXTable& t = *window->Table(); !t.Eof(); t.Next()) stages += t.FieldByName(QStringLiteral("NAME")).AsString().trimmed();
        dialog->grab().toImage().save(QStringLiteral("dog_etaps_modal.png"));
        // Closing the list this way is what lets the PressEt call in the other handler return.
        Press(*window, "G_DOG");
        QApplication::processEvents();
    });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* window = dialog && dialog->isVisible() ? dialog->findChild<TTfWndForm*>() : nullptr;
        // Keeps polling until the register is on screen, and acts on it once only.
        if (!window || registerDialog) return;
        poll.stop();
        registerDialog = dialog;
        error = QStringLiteral("no modal list");
        // Moves off the first contract, so the caption and stages must come from the current row
        // and not from a default.
        window->Table()->Locate(QStringLiteral("ID"), Variant(2));
        // Started before the click, because the click does not return while the list is open and
        // this timer is what works on the list meanwhile.
        inner.start();
        PressEt(*window);
        inner.stop();
        // Back here when the list has closed.
        if (QApplication::activeModalWidget() != registerDialog) error = QStringLiteral("the list is still open");
        else if (listWasModal) error.clear();
        // Ends the register's modal loop, so that ShowForm below can return.
        registerDialog->close();
    });
    poll.start();
    // Blocks until the handlers above have gone through the register and the list. The timer is
    // already running, as nothing after this line executes before the register closes.
    man().ShowForm(nullptr, &Item(QStringLiteral("DOCS_TF")), nullptr, true);
    poll.stop();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString() << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(listWasModal);
    EXPECT_EQ(caption, QStringLiteral("Перечень этапов договора Д-2 от 05.02.2024"));
    EXPECT_EQ(stages, QStringLiteral("Работы"));
    // The list went with its clone: the program's own list never opened.
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(DogEtapsWindow, AListChangedInsideATransactionIsReadAgainWhenItEnds)
{
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    ASSERT_TRUE(ree->Table()->Locate(QStringLiteral("ID"), Variant(2)));
    PressEt(*ree);
    TTfWndForm* list = List();
    ASSERT_NE(list, nullptr) << prompts.Texts().join(u'\n').toStdString();
    TXTable& stages = *list->Table();
    ASSERT_EQ(stages.RecordCount(), 1);
    // `end` is the notice text sent when the transaction is over, and `rowsAfter` is the number of
    // stages of contract 2 expected then.
    struct Case {
        const char* name;
        const char* end;
        int rowsAfter;
    } const cases[] = {
        // The row the list shows is gone with the transaction: the list drops it too.
        {"rollback", "rollback tran", 1},
        {"commit", "commit tran", 2},
    };
    // The order matters, as the cases share one list. The rollback returns it to one row, and the
    // commit then leaves two, which is the starting point of the block after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->StartTransaction();
        QApplication::setActiveWindow(&main.area);
        list->Grid().setFocus();
        QTest::keyClick(&list->Grid(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(stages.State(), dsInsert) << prompts.Texts().join(u'\n').toStdString();
        // The new stage is named after its case, so that a leftover row tells where it came from.
        stages.FieldByName(QStringLiteral("NAME")).SetAsString(QString::fromLatin1(c.name));
        stages.Post();
        // What a change of the stages tells the open windows.
        RefreshTableForms(QStringLiteral("ET"));
        // While the transaction is open the list has a note for ET, kept until the end notice
        // arrives.
        EXPECT_EQ(DogEtapsNoticeStates(), QStringList{QStringLiteral("ET=2")});
        EXPECT_EQ(stages.RecordCount(), 2);
        // The transaction ends before the notice is sent. In the opposite order the list would
        // read rows whose fate was still open.
        if (QLatin1String(c.end) == QLatin1String("commit tran")) db->Commit();
        else db->Rollback();
        RefreshTableForms(QLatin1String(c.end));
        EXPECT_EQ(stages.RecordCount(), c.rowsAfter);
        // The note is used up by the end notice, so the next transaction starts without one.
        EXPECT_TRUE(DogEtapsNoticeStates().isEmpty());
        // The list and the database must agree on the count, so a list that merely dropped or kept
        // a row by itself would not pass.
        EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM ET WHERE ID_D = 2")).value(0), QString::number(c.rowsAfter));
    }
    {
        SCOPED_TRACE("outside a transaction a change of the table reads the list at once");
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        // The row goes in past the list's own data set, so the list can learn of it only by
        // reading again.
        q.SQL << QStringLiteral("INSERT INTO ET (ID_D, TIP_D, N_DOG_M, N_ET, NAME) VALUES (2, 3, 'Д-2', '  7', 'Приемка')");
        q.ExecSQL();
        // With no note pending, the end of a transaction is no reason to read, and the list stays
        // at two rows although the table has three.
        RefreshTableForms(QStringLiteral("commit tran"));
        EXPECT_EQ(stages.RecordCount(), 2);
        // The table name in lower case still finds the list of "ET", which now reads the third
        // row.
        RefreshTableForms(QStringLiteral("et"));
        EXPECT_EQ(stages.RecordCount(), 3);
        EXPECT_TRUE(DogEtapsNoticeStates().isEmpty());
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(DogEtapsWindow, ANewStageOpensInTheListsScreenForm)
{
    // Records each request instead of showing a window, with " new" added for a record being
    // inserted. Returning true reports the form as shown.
    struct Forms final : TTfScreenForms {
        std::shared_ptr<TMasOb> LoadCommonPlaces(TDataSet&) override { return {}; }
        bool ShowScreenForm(const QString& name, TMasOb*, bool inserting) override
        {
            shown << name + (inserting ? QStringLiteral(" new") : QString());
            return true;
        }
        QStringList shown;
    } forms;
    // `forms` is a local object, so the previous screen forms are kept and must be put back before
    // the test ends.
    TTfScreenForms* saved = SetTfScreenForms(&forms);
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    ASSERT_TRUE(ree->Table()->Locate(QStringLiteral("ID"), Variant(1)));
    PressEt(*ree);
    TTfWndForm* list = List();
    ASSERT_NE(list, nullptr) << prompts.Texts().join(u'\n').toStdString();
    TXTable& stages = *list->Table();
    // The list's description names the stage's screen form.
    list->Info()->ScrForm = QStringLiteral("ET_SCR");
    QApplication::setActiveWindow(&main.area);
    list->Grid().setFocus();
    QTest::keyClick(&list->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(forms.shown.size(), 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(forms.shown[0], QStringLiteral("ET_SCR new"));
    EXPECT_EQ(stages.State(), dsInsert);
    EXPECT_EQ(stages.FieldByName(QStringLiteral("N_ET")).AsString(), QStringLiteral(" 11"));
    stages.Cancel();
    SetTfScreenForms(saved);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The list's changes go through the contracts' own after-change handlers: a stage saved or
// deleted from the list recomputes its contract's payment totals and refreshes the contracts'
// open forms; its buttons other than "G_DOG" are the contracts' own (DOUBLE makes a stage like
// the current one; a button no handler knows does nothing).
TEST_P(DogEtapsWindow, TheListsChangesKeepTheContractsPaymentsAndItsOtherButtonsAreTheContracts)
{
    // As on the program's main connection: the end of a transaction reaches the open forms.
    HangTransactionNotices(*db);
    // Opened before any change, so the totals it shows later can only be right if the open form
    // was refreshed.
    TTfWndForm* payments = Open("G_DOG");
    ASSERT_TRUE(payments);
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    ASSERT_TRUE(ree->Table()->Locate(QStringLiteral("ID"), Variant(1)));
    PressEt(*ree);
    TTfWndForm* list = List();
    ASSERT_NE(list, nullptr) << prompts.Texts().join(u'\n').toStdString();
    TXTable& stages = *list->Table();
    // A `paid` of -1 means the contract was not found, which no expected total can be mistaken
    // for. An invalid `day` means the stored date is null.
    struct Totals {
        double paid = -1;
        QDate day;
    };
    // Reads the totals with a fresh query, apart from the open form that `shown` looks at. A
    // difference between the two means that the form was not refreshed.
    const auto stored = [](int id) {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT OPLATA, NA_DATU FROM G_DOG WHERE ID = :ID");
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        Totals t;
        if (!q.Eof()) {
            t.paid = q.Fields()[0].AsFloat();
            if (!q.Fields()[1].IsNull()) t.day = ToQDate(q.Fields()[1].AsDateTime());
        }
        return t;
    };
    // What the open form of the contracts shows of contract 1.
    const auto shown = [payments] {
        // Locates contract 1 on each call, since a refresh may leave the form on another row.
        TXTable& t = *payments->Table();
        return t.Locate(QStringLiteral("ID"), Variant(1)) ? t.FieldByName(QStringLiteral("OPLATA")).AsFloat() : -1.0;
    };
    // Brings the focus back to the list each time, because a refresh or a dialog may have moved
    // it.
    const auto keys = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QApplication::setActiveWindow(&main.area);
        list->Grid().setFocus();
        QTest::keyClick(&list->Grid(), key, mods);
        QApplication::processEvents();
    };
    // Makes the named stage current. When it is missing, the comma expression records the name as
    // a failure and still yields false for the caller's assertion.
    const auto at = [&](const QString& name) {
        return stages.Locate(QStringLiteral("NAME"), Variant(name)) || (ADD_FAILURE() << name.toStdString(), false);
    };
    {
        SCOPED_TRACE("a new stage saved by Ctrl+S: its contract's totals and the contracts' form follow");
        keys(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(stages.State(), dsInsert) << prompts.Texts().join(u'\n').toStdString();
        stages.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Оплата"));
        stages.FieldByName(QStringLiteral("OPLATA_ET")).SetAsFloat(150.5);
        stages.FieldByName(QStringLiteral("NA_DATU")).SetAsDate(QDate(2024, 3, 1));
        // Saved by the key and not by calling Post on the table, so that the save takes the same
        // way as a user's.
        keys(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(stages.State(), dsBrowse) << prompts.Texts().join(u'\n').toStdString();
        // The other stages of contract 1 have no payment yet, so the total is this stage's 150.5
        // and the date is its own.
        EXPECT_DOUBLE_EQ(stored(1).paid, 150.5);
        EXPECT_EQ(stored(1).day, QDate(2024, 3, 1));
        // The recomputation must stay with the stage's own contract.
        EXPECT_DOUBLE_EQ(stored(2).paid, 0.0);
        EXPECT_DOUBLE_EQ(shown(), 150.5);
    }
    {
        SCOPED_TRACE("a stage edited and saved");
        ASSERT_TRUE(at(QStringLiteral("Поставка")));
        stages.Edit();
        stages.FieldByName(QStringLiteral("OPLATA_ET")).SetAsFloat(49.5);
        keys(Qt::Key_S, Qt::ControlModifier);
        // The sum runs over both paid stages: 150.5 + 49.5 = 200.
        EXPECT_DOUBLE_EQ(stored(1).paid, 200.0);
        // The edit reached that stage alone.
        EXPECT_EQ(Stored(QStringLiteral("SELECT NAME FROM ET WHERE ID_D = 1 AND OPLATA_ET = 49.5")),
                  QStringList{QStringLiteral("Поставка")});
        EXPECT_DOUBLE_EQ(shown(), 200.0);
    }
    {
        SCOPED_TRACE("the new stage deleted by F4: the contract is recomputed without it");
        ASSERT_TRUE(at(QStringLiteral("Оплата")));
        // Deleting asks first, so the answer is prepared before F4 is pressed.
        prompts.Answer(mrYes, QStringLiteral("Удалить запись?"));
        keys(Qt::Key_F4);
        EXPECT_EQ(stages.RecordCount(), 5);
        // Only the stage itself: its contract's other stages stay.
        EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM ET WHERE ID_D = 1")).value(0), QStringLiteral("5"));
        // Taking 150.5 away from 200 leaves the 49.5 of the edited stage.
        EXPECT_DOUBLE_EQ(stored(1).paid, 49.5);
        // The deleted stage was the only one with a date, so the contract's date must become empty
        // again and not keep the old day.
        EXPECT_FALSE(stored(1).day.isValid());
        EXPECT_DOUBLE_EQ(shown(), 49.5);
        main.area.window()->grab().toImage().save(QStringLiteral("dog_etaps_payments.png"));
    }
    {
        SCOPED_TRACE("DOUBLE: a new stage like the current one, numbered over the list");
        ASSERT_TRUE(at(QStringLiteral("Поставка")));
        // Index 0 takes the first of the two offered items, a new stage modelled on the current
        // one.
        prompts.AnswerChoice(0);
        Press(*list, "DOUBLE");
        ASSERT_EQ(prompts.choices.size(), 1u);
        // The second item names stage 2, which shows that the choice was built for the row located
        // above, with the number's padding removed.
        EXPECT_EQ(prompts.choices[0].items,
                  QStringList({QStringLiteral("Новый этап договора Д-1 по образцу текущего"),
                               QStringLiteral("Документ на основании этапа 2 договора Д-1")}));
        ASSERT_EQ(stages.State(), dsInsert) << prompts.Texts().join(u'\n').toStdString();
        // The copy does not take the number of its model. Stage 11 was deleted before, so the
        // highest number is 10 again and the next is 11.
        EXPECT_EQ(stages.FieldByName(QStringLiteral("N_ET")).AsString(), QStringLiteral(" 11"));
        EXPECT_EQ(stages.FieldByName(QStringLiteral("NAME")).AsString().trimmed(), QStringLiteral("Поставка"));
        EXPECT_EQ(stages.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), QStringLiteral("Д-1"));
        main.area.window()->grab().toImage().save(QStringLiteral("dog_etaps_double.png"));
        // Escape abandons the copy, and the list is back at the five stages it had before.
        keys(Qt::Key_Escape);
        EXPECT_EQ(stages.State(), dsBrowse);
        EXPECT_EQ(stages.RecordCount(), 5);
    }
    {
        SCOPED_TRACE("a button no handler knows: nothing asked, nothing changed");
        // Texts from the earlier steps are still in the list, so the size is compared with its
        // value before the click and not with zero.
        const qsizetype before = prompts.Texts().size();
        Press(*list, "ETAP_X");
        EXPECT_EQ(prompts.Texts().size(), before) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(stages.State(), dsBrowse);
        EXPECT_EQ(stages.RecordCount(), 5);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
