// Procedures open table forms and query windows offscreen on each server: a restricted form
// shown as an MDI child and refreshed after named queries change data, shown modally and
// closed by its button, a look-up chosen and cancelled, a look-up by alias answering the
// chosen row, the filter dialog answering its WHERE text, and a query window closed by the
// user while the procedure's object lives.

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/forms/query_form.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "configdb/store_paths.h"
#include "commondb/main_database_scope.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_tforms.h"
#include "commondb/commondb_seams.h"
#include "tableforms/forms/cond_form.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/tf_refresh.h"
#include "tables/cond_editors.h"
#include "tables/cond_group.h"
#include "tables/xtable.h"
#include "platform/db/database.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Acts on the next modal window once it is up.
void WhenModal(std::function<void(QWidget&)> act)
{
    // The timer has no parent and frees itself once it has acted. It must be started before the
    // call that opens the window, because that call blocks in its own event loop, and the ticks
    // arriving there are what let the test reach the window.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before acting: the action may itself process events, and a further tick would
        // then run it a second time on the same window.
        timer->stop();
        timer->deleteLater();
        act(*modal);
    });
    timer->start();
}

// What a procedure left behind: its result, or the message of the exception that ended it. The
// tests check for an empty error first, since a failed run leaves the result empty too.
struct BPOutcomeText {
    QString result;
    QString error;
};

// Adds to the table form fixture a store holding two named queries, one that selects and one that
// updates, and a way to run a procedure's text. A test that expects a modal window registers its
// user with WhenModal first and then calls Run, which returns after that window has closed.
class BPTFormsWindows : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A fatal assertion in the base set-up merely returns from that function, so the failure
        // has to be looked for here before its database is used.
        if (HasFailure()) return;
        mainDb = std::make_unique<MainIs>(db.get());
        InstallQueryWindows();
        StorePlaces().QueriesDatFolder.clear();
        auto info = std::make_unique<TQueryInfo>();
        info->Group = QStringLiteral("Группа");
        info->Name = QStringLiteral("Запрос");
        // With 2 given for the parameter the first row is ID 2, which is what the query window
        // test looks for.
        info->SQL = QStringLiteral("SELECT ID, NAIM FROM CARDS WHERE ID >= :ID");
        info->DatabaseName = QStringLiteral("XTEST");
        info->Description = QStringLiteral("Карточки по запросу");
        for (const char* f : {"ID", "NAIM"}) {
            TFieldDesc* field = info->Fields.Add();
            field->Name = QString::fromLatin1(f);
            field->Description = QString::fromLatin1(f);
        }
        TQueryParam* p = info->Params.Add();
        p->Name = QStringLiteral("ID");
        p->TypeCode = qvtInteger;
        // A query that changes data, for the refresh of open forms.
        auto rename = std::make_unique<TQueryInfo>();
        rename->Group = QStringLiteral("Группа");
        rename->Name = QStringLiteral("Имя");
        rename->SQL = QStringLiteral("UPDATE CARDS SET NAIM = :N WHERE ID = 2");
        rename->DatabaseName = QStringLiteral("XTEST");
        // Marks the update as a query that gives no rows back.
        rename->ReturnsRows = false;
        TQueryParam* n = rename->Params.Add();
        n->Name = QStringLiteral("N");
        n->TypeCode = qvtString;
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("queries.dat"))));
        store.SetSign(2, QStringLiteral("QR"));
        info->Save(store);
        rename->Save(store);
        // The store is closed before the query manager loads the file of that name.
        store.Close();
        QueryMan().Path = QStringLiteral("queries.dat");
        QueryMan().Load();
    }
    void TearDown() override
    {
        QueryMan().Path = QStringLiteral("queries.dat");
        // The scope was made from the base fixture's database pointer, so it goes before the base
        // takes its own things down.
        mainDb.reset();
        TfWindow::TearDown();
    }
    BPOutcomeText Run(const QString& text)
    {
        BPOutcomeText out;
        try {
            BPPrg prg(text, nullptr, nullptr);
            // Errors of the procedure must come out as exceptions, because the handler below is
            // what fills in the error text.
            prg.RaiseErrors = true;
            prg.Run();
            // The program is local to the try block, so it is already destroyed when Run returns.
            // Whatever window a test finds afterwards has outlived the program that opened it.
            out.result = prg.Result;
        } catch (const Exception& e) {
            out.error = e.Message();
        }
        return out;
    }
    void Save(const QString& name, QWidget& w)
    {
        w.grab().save(QDir::current().filePath(name));
    }

    std::unique_ptr<MainIs> mainDb;
};

INSTANTIATE_TEST_SUITE_P(Drivers, BPTFormsWindows, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The restriction to ID=2 has to hold both for the procedure's own reading, which returns
// "Здание", and for the window that stays open after the run.
TEST_P(BPTFormsWindows, ARestrictedFormShowsAsAnMdiChildAndStaysAfterTheProcedure)
{
    const auto out = Run(u"f = TForm(\"OC_CARDS\")\nf.Restrict \"ID=2\"\nf.Caption = \"Карточка 2\"\nf.Show\nReturn f.NAIM"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"Здание"_qs);
    ASSERT_EQ(main.area.subWindowList().size(), 1);
    auto* form = dynamic_cast<TTfWndForm*>(Item().Window);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), u"Карточка 2"_qs);
    // The window shows the restricted table the object had, and owns it now.
    ASSERT_NE(form->Table(), nullptr);
    EXPECT_TRUE(form->Table()->Active());
    EXPECT_EQ(form->Table()->FieldByName(u"ID"_qs).AsInteger(), 2);
    QApplication::processEvents();
    Save(QStringLiteral("bp_tform_show.png"), main.area);
    // A new object reuses the open window's table.
    const auto again = Run(u"f = TForm(\"OC_CARDS\")\nReturn f.NAIM"_qs);
    EXPECT_EQ(again.result, u"Здание"_qs);
    main.area.subWindowList().first()->close();
    QApplication::processEvents();
    // The item's pointer, by which the form was found above, has to be null again once the window
    // is closed.
    EXPECT_EQ(Item().Window, nullptr);
}

TEST_P(BPTFormsWindows, NamedQueriesThatChangeDataRefreshTheOpenForms)
{
    // The program's refresh of open forms, as the program installs it at start.
    TTableFormsNotice* previous = TableFormsNoticeSeam().Set(nullptr);
    InstallTableFormsRefresh();
    ClearPendingTfRefreshes();
    // A guard rather than a last statement: the assertions below return early on failure, and the
    // former notice must be put back then as well, or later tests would run with this one.
    struct Restore {
        TTableFormsNotice* previous;
        ~Restore() { TableFormsNoticeSeam().Set(previous); }
    } restore{previous};
    const auto shown = Run(u"f = TForm(\"OC_CARDS\")\nf.Show"_qs);
    ASSERT_EQ(shown.error, QString());
    auto* form = dynamic_cast<TTfWndForm*>(Item().Window);
    ASSERT_NE(form, nullptr);
    // Finds row 2 by its key, so the answer doesn't depend on where the form's cursor stands after
    // a refresh. Trimming makes a padded value equal to a plain one. No events are processed
    // between the run and this look, so the new name has to be readable as soon as the procedure
    // returns.
    const auto naim2 = [&] {
        TXTable& t = *form->Table();
        EXPECT_TRUE(t.Locate(u"ID"_qs, Variant(2)));
        return t.FieldByName(u"NAIM"_qs).AsString().trimmed();
    };
    // The parameter is given once by name ("N=Новое") and once as a bare value. The two texts
    // differ, so the second round can't pass on what the first one wrote.
    for (const auto& [text, expected] : {std::pair{u"ExecQuery \"Группа.Имя\", \"N=Новое\""_qs, u"Новое"_qs},
                                         std::pair{u"RunQuery \"Группа.Имя\", \"Второе\""_qs, u"Второе"_qs}}) {
        const auto out = Run(text);
        ASSERT_EQ(out.error, QString()) << text.toStdString();
        EXPECT_EQ(naim2(), expected) << text.toStdString();
    }
}

TEST_P(BPTFormsWindows, ShowModalReturnsToTheProcedureOnItsOwnTable)
{
    bool seen = false;
    WhenModal([&](QWidget& modal) {
        // The modal window is a frame around the form, hence the search among its children instead
        // of a cast.
        auto* form = modal.findChild<TTfWndForm*>();
        seen = form != nullptr;
        Save(QStringLiteral("bp_tform_modal.png"), modal);
        if (form) {
            // The user steps to the next row and closes the window by its button.
            QTest::keyClick(&form->Grid(), Qt::Key_Down);
            // Without the button the window is closed directly, since Run can't return while it is
            // still open.
            if (QToolButton* close = Button(*form, "CloseBtn")) QTest::mouseClick(close, Qt::LeftButton);
            else modal.close();
        } else {
            modal.close();
        }
    });
    const auto out = Run(u"f = TForm(\"OC_CARDS\")\nf.ShowModal\nReturn f.NAIM"_qs);
    EXPECT_TRUE(seen);
    ASSERT_EQ(out.error, QString());
    // The object's table went on where the window left it.
    EXPECT_EQ(out.result, u"Здание"_qs);
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
}

// Both halves start on the first row of the same three: "Станок", "Здание", "Авто". Two steps down
// and Enter give true and "Авто"; one step down and Esc give false and "Станок", although the
// window stood on "Здание" when it was left.
TEST_P(BPTFormsWindows, ALookupLeavesTheObjectOnTheChosenRowOrWhereItWas)
{
    WhenModal([&](QWidget& modal) {
        auto* grid = modal.findChild<QWidget*>(QStringLiteral("Grid"));
        Save(QStringLiteral("bp_tform_lookup.png"), modal);
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    auto out = Run(u"f = TLookupForm(\"OC_CARDS\")\nIf f.ShowLookup() Then r = \"да:\" Else r = \"нет:\" End If\n"
                   u"Return r + f.NAIM"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"да:Авто"_qs);

    WhenModal([&](QWidget& modal) {
        auto* grid = modal.findChild<QWidget*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    out = Run(u"f = TLookupForm(\"OC_CARDS\")\nIf f.ShowLookup() Then r = \"да:\" Else r = \"нет:\" End If\n"
              u"Return r + f.NAIM"_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"нет:Станок"_qs);
}

TEST_P(BPTFormsWindows, ALookupByAliasAnswersTheChosenRowsFieldsOrNothing)
{
    WhenModal([&](QWidget& modal) {
        auto* grid = modal.findChild<QWidget*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    auto out = Run(u"r = ShowLookup(\"OC_CARDS\")\nReturn r.NAIM + \"|\" + Str(r.SUMMA + 1)"_qs);
    ASSERT_EQ(out.error, QString());
    // The sum of this row is -20, and adding 1 gives -19, which shows that the field comes back as
    // a number and not as its text.
    EXPECT_EQ(out.result, u"Здание|-19"_qs);

    // Cancelled, the answer is Nothing, not the row the window stood on.
    WhenModal([&](QWidget& modal) {
        auto* grid = modal.findChild<QWidget*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    // The function is called directly here because Run hands back text, while this check needs the
    // kind of the answer itself.
    const T_HRef<TFunction> lookup = BPMan().Functions.Get(u"ShowLookup"_qs);
    ASSERT_TRUE(lookup);
    TValueList args;
    args.AddConst(xVar(u"OC_CARDS"));
    xVar answer;
    lookup->CallGetValue(args, nullptr, answer);
    EXPECT_EQ(answer.kind(), xVar::kNothing);
}

TEST_P(BPTFormsWindows, TheFilterDialogAnswersTheWhereTextAndLeavesTheFormUnfiltered)
{
    InstallCondEditors();
    // The base name is spelled out because the Save of this fixture, which takes a picture, hides
    // the one that stores a table form.
    TfWindow::Save("OC_COND", "Карточки", [](TTfInfo& i) {
        TCondItem& c = i.Conds.Add();
        c.ID = 1;
        c.Name = "Сумма";
        c.FieldNames = "SUMMA";
    });
    bool seen = false;
    WhenModal([&](QWidget& modal) {
        auto* d = qobject_cast<TCondFilterForm*>(&modal);
        seen = d != nullptr;
        if (!d) {
            modal.close();
            return;
        }
        // The dialog has to be the active window before it is typed into, as focus and key
        // handling depend on that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        Save(QStringLiteral("bp_tform_filter.png"), *d);
        QRadioButton* gt = d->OpEntries[coGreater].Radio;
        // A radio button can be wider than its mark and caption, and a click in the empty part
        // does nothing. A point 5 pixels from the left edge falls on the mark.
        QTest::mouseClick(gt, Qt::LeftButton, {}, QPoint(5, gt->height() / 2));
        QLineEdit* edit = d->OpEntries[coGreater].Edit1;
        edit->selectAll();
        for (const QChar c : u"0"_qs) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    auto out = Run(u"f = TForm(\"OC_COND\")\nw = f.ShowFilterDlg(\"T\")\nReturn w + \"|\" + Str(f.Count)"_qs);
    EXPECT_TRUE(seen);
    ASSERT_EQ(out.error, QString());
    // The argument "T" becomes the prefix of the field, so "greater than 0" on SUMMA reads
    // T.SUMMA>0. The count of 3 after the bar is taken after the dialog was accepted: its answer
    // is text for the caller, and the form's own rows are not narrowed by it.
    EXPECT_EQ(out.result, u"((T.SUMMA>0))|3"_qs);

    // Cancelled: an empty answer.
    WhenModal([&](QWidget& modal) {
        auto* d = qobject_cast<TCondFilterForm*>(&modal);
        if (d) QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        else modal.close();
    });
    out = Run(u"f = TForm(\"OC_COND\")\nReturn \"[\" + f.ShowFilterDlg() + \"]\""_qs);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"[]"_qs);
    SetEditCondGroup({});
}

// The object is created from C++ and held by a reference, since one made inside a procedure's text
// could not be kept alive between the steps. While it is held, closing the window hides it and
// Show brings the same one back; once it is released, closing removes the window.
TEST_P(BPTFormsWindows, AQueryWindowClosedUnderALiveObjectOnlyHides)
{
    TValueList args;
    args.AddConst(xVar(u"Группа.Запрос"));
    args.AddConst(xVar(u"2"));
    T_HRef<TClsObject> object = TClsHandle::NewInstance(BPMan().Classes.Find(u"QForm"_qs)->get(), nullptr, args);
    ASSERT_NE(object, nullptr);
    const auto show = [&] {
        TValueList none;
        object->Methods.Find(u"Show")->get()->CallExecute(none, object.get());
    };
    show();
    ASSERT_EQ(main.area.subWindowList().size(), 1);
    QMdiSubWindow* sub = main.area.subWindowList().first();
    auto* form = sub->findChild<TQueryForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Query().Active());
    EXPECT_EQ(form->Query().FieldByName(u"ID"_qs).AsInteger(), 2);
    EXPECT_EQ(sub->windowTitle(), u"Карточки по запросу"_qs);
    QApplication::processEvents();
    Save(QStringLiteral("bp_qform_show.png"), main.area);

    sub->close();
    QApplication::processEvents();
    // Still in the list but not visible: the window was hidden, not deleted, so the pointer taken
    // above may be used again.
    ASSERT_EQ(main.area.subWindowList().size(), 1);
    EXPECT_FALSE(sub->isVisible());
    show();
    EXPECT_TRUE(sub->isVisible());

    // Let go, the window stays for the user and goes when he closes it.
    object.reset();
    QApplication::processEvents();
    ASSERT_EQ(main.area.subWindowList().size(), 1);
    sub->close();
    QApplication::processEvents();
    // Deferred deletions are not carried out by processEvents when no event loop is running, so
    // they are sent explicitly before the list is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
}

}  // namespace
