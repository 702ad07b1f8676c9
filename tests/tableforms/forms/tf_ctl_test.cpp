// The table-form control on a dialog over the sample enterprise's groups and cards: its alias
// and OnInit, activation, the component it finds, its popup commands by key with and without
// the form lock, the popup's states, the field commands on each kind of column, the row
// deletion's answers, the quick search with a restricting prefix and the case retry, and the
// local copy of a data set.

#include "commondb/default_tables.h"
#include "platform/base/exception.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_owner_routines.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_files.h"
#include "support/temp_folder.h"
#include "tableforms/tf_proc_messages.h"
#include "tables/cond_editors.h"
#include "tables/form_settings.h"
#include "tables/xorders.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextStream>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QString PngFile(const char* name)
{
    // An unset variable and an empty one both read as an empty array, and either sends the
    // pictures to the temporary folder.
    const QByteArray dir = qgetenv("TRAMIN_PNG_DIR");
    return QDir(dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name));
}

// The sample enterprise's rows of one table into its physical table: the first line names
// the fields by alias.
void LoadSampleRows(const TTblInfo& info)
{
    QFile file(QStringLiteral(TRAMIN_SOURCE_DIR "/data/demo/") + info.Alias + QStringLiteral(".TSV"));
    // The assertion leaves only this function, so the caller has to ask HasFailure before it goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const QStringList names = in.readLine().split(u'\t');
    TTable t;
    // The caller must have set the database in the description already, because the rows go
    // wherever it points.
    t.DatabaseName = info.Database;
    t.TableName = info.PhysicalName;
    t.Open();
    while (!in.atEnd()) {
        const QStringList values = in.readLine().split(u'\t');
        // An empty line splits into one empty value, so a blank line at the end of the file adds
        // no record.
        if (values.size() < 2) continue;
        t.Append();
        // Bounded by both lists, so a row shorter or longer than the header line is read as far as
        // the two agree.
        for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
            // The header's alias leads to the description, and that to the physical field. A name
            // missing at either step gives null and its value is skipped.
            const TTblField* desc = info.FindField(names[i]);
            TField* field = desc ? t.FindField(desc->FieldName) : nullptr;
            // An empty value is not written, which leaves the field as Append made it instead of
            // storing an empty string.
            if (values[i].isEmpty() || !field) continue;
            // Dates are parsed by a fixed pattern, so the result does not hang on the date format
            // of the machine.
            if (field->DataType() == ftDate || field->DataType() == ftDateTime)
                field->SetValue(QDate::fromString(values[i], QStringLiteral("yyyy-MM-dd")));
            else
                field->SetAsString(values[i]);
        }
        t.Post();
    }
    t.Close();
}

// Character by character into the widget, Cyrillic included.
void TypeInto(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        // The key code comes from the capital letter while the text keeps the case as given: a
        // small Cyrillic "с" is sent with the code of the capital one and the text "с".
        const auto code = Qt::Key(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, code, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, code, QString(ch), Qt::NoModifier);
    }
}

// Adds to the window fixture two sample tables, the default table forms and a dialog holding one
// control. The control starts without an alias and closed, so a test can set handlers and flags
// before it opens it.
class TfCtlTest : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A failed assertion in the base only ends the base's SetUp, so the failure has to be
        // asked for here.
        if (HasFailure()) return;
        {
            // The block ends with the file written and closed before the table descriptions are
            // made.
            TConfigBase types;
            ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
            types.SetSign(2, QStringLiteral("TT"));
            types.Close();
        }
        for (const char* alias : {"OC_GROUP", "OC_NOM"}) {
            TTblInfo info;
            DefaultTableInfo(QString::fromLatin1(alias), dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT")),
                             dir.File(QStringLiteral("TBLMAN.DAT")), info);
            // The default description is pointed at the test database and at the driver of this
            // run before the table is made and filled from it.
            info.Database = QStringLiteral("XTEST");
            info.ServerKind = static_cast<quint8>(ServerKind());
            MakeTable(info, {});
            LoadSampleRows(info);
            // Both helpers above can fail by assertion, and going on would leave the tests with
            // half-filled tables.
            if (HasFailure()) return;
        }
        ImportDefaultTableForms(dir.File(QStringLiteral("TFMAN.DAT")));
        // The manager's list is emptied and marked as not loaded, so that the forms just imported
        // are found rather than an earlier list.
        man().GetList().Clear();
        man().ListLoaded = false;
        host.setWindowTitle(QStringLiteral("Карточки на диалоге"));
        auto* layout = new QVBoxLayout(&host);
        ctl = new TTfCtl(&host);
        ctl->setObjectName(QStringLiteral("TfCtl"));
        layout->addWidget(ctl);
        host.resize(640, 320);
    }
    void TearDown() override
    {
        // These hooks are global and the tests set them to lambdas that capture locals by
        // reference, so they are emptied before the next test can call one.
        SetQuickTotalsWindow({});
        SetEditCondGroup({});
        SetEditColorConds({});
        SetOrderChooser({});
        TfWndServices() = {};
        FileDialogs() = {};
        // Done before the base takes its part down. A test that destroys the control itself leaves
        // null here, and deleting null does nothing.
        delete ctl;
        TfWindow::TearDown();
    }
    // The control opened on the alias, shown on the dialog with the grid focused.
    void Open(const QString& alias)
    {
        // The alias goes first, since activating without one raises. Whatever has to take part in
        // the loading, such as OnInit, must be set before this call.
        ctl->SetTfAlias(alias);
        ctl->SetActive(true);
        host.show();
        // The keys are sent to the focused widget, so the dialog has to be the active window
        // before the grid can take the focus.
        QApplication::setActiveWindow(&host);
        ctl->Grid().setFocus();
        QApplication::processEvents();
    }
    // The key goes to the widget that has the focus, as a user's would: to the prefix edit after
    // Ctrl+F, otherwise usually to the grid.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &ctl->Grid(), Qt::Key(key), mods);
    }
    QString Current(const char* field) { return ctl->Table().FieldByName(QString::fromLatin1(field)).AsString(); }
    // An unknown name leaves the selection where it was, so a test that depends on the column sees
    // the old one.
    void SelectColumn(const QString& fieldName)
    {
        for (int i = 0; i < ctl->Grid().Columns().Count(); ++i)
            if (ctl->Grid().Columns()[i].FieldName == fieldName) ctl->Grid().SetSelectedIndex(i);
    }

    QDialog host;
    // A child of the dialog that tests may delete early. They must then set it to null or to a new
    // control, because TearDown deletes it.
    TTfCtl* ctl = nullptr;
};

// Each test runs once on SQLite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, TfCtlTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Pins the order inside the setter: the description is read, OnInit runs, and only then is the
// alias stored.
TEST_P(TfCtlTest, TheAliasLoadsItsDescriptionAndBuildsTheColumnsWithOnInitBeforeTheAliasIsStored)
{
    QString aliasSeen, descriptionSeen;
    ctl->OnInit = [&](TTfCtl& sender) {
        aliasSeen = sender.TfAlias();
        descriptionSeen = sender.TfInfo().TfAlias;
    };
    ctl->SetTfAlias("OC_NOM");
    // OnInit still sees the former alias, empty the first time and "OC_NOM" at the next change,
    // while the description is already the new one.
    EXPECT_EQ(aliasSeen, "");
    EXPECT_EQ(descriptionSeen, "OC_NOM");
    EXPECT_EQ(ctl->TfAlias(), "OC_NOM");
    EXPECT_FALSE(ctl->Active());
    // The columns are built by the alias alone; the control is still closed at this point.
    ASSERT_EQ(ctl->Grid().Columns().Count(), ctl->TfInfo().Columns.Count());
    EXPECT_EQ(ctl->Grid().Columns()[2].FieldName, "PROD_NAME");
    EXPECT_EQ(ctl->Grid().Columns()[2].Title().Caption(), "Наименование");

    // Calculated columns are named by their running number.
    Save("OC_CALC", "С расчётом", [](TTfInfo& info) {
        // The two formulas are appended after the three columns that the saved form starts with.
        for (const char* formula : {"SUMMA*2", "SUMMA*3"}) {
            TTfColumn& c = *info.Columns.Add();
            c.Kind = 1;
            c.Formula = formula;
            c.ColTitle = formula;
            c.CalcLen = 12;
        }
        // The three settings are read back from the grid below: one fixed column, and column 1
        // read-only and aligned to the right, which Align 2 stands for.
        info.FixedCols = 1;
        info.Columns.GetItem(1)->ReadOnly = true;
        info.Columns.GetItem(1)->Align = 2;
    });
    ctl->SetTfAlias("OC_CALC");
    EXPECT_EQ(aliasSeen, "OC_NOM");
    QStringList names;
    for (int i = 0; i < ctl->Grid().Columns().Count(); ++i) names << ctl->Grid().Columns()[i].FieldName;
    // The number counts the calculated columns, not positions: the columns at 3 and 4 become
    // __CALC1 and __CALC2.
    EXPECT_EQ(names, (QStringList{"ID", "NAIM", "SUMMA", "__CALC1", "__CALC2"}));
    EXPECT_TRUE(ctl->Grid().Columns()[1].ReadOnly);
    EXPECT_EQ(ctl->Grid().Columns()[1].Alignment(), Qt::AlignRight);
    EXPECT_EQ(ctl->Grid().FixedColumns(), 1);

    // An alias without a description: the setter raises, OpenAlias shows the manager's box.
    try {
        ctl->SetTfAlias("NO_SUCH");
        // Reached only when the setter returns without raising.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Нет описания табличной формы\nс псевдонимом 'NO_SUCH'");
    }
    // The answer is scripted beforehand because the box comes up inside OpenAlias, before it
    // returns false.
    prompts.Answer(mrOk, "NO_SUCH");
    EXPECT_FALSE(ctl->OpenAlias("NO_SUCH"));
    // Taking the last element of an empty list is undefined, so the test stops here if no box was
    // shown.
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, "Менеджер табличных форм");
    EXPECT_EQ(prompts.shown().back().text, "Табл. форма:  NO_SUCH\nНет описания табличной формы\nс псевдонимом 'NO_SUCH'");
    EXPECT_TRUE(ctl->OpenAlias("OC_GROUP"));

    // Activating without an alias.
    TTfCtl bare;
    // The control has neither parent nor alias; the error must leave it inactive rather than half
    // open.
    try {
        bare.SetActive(true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Не задан псевдоним табличной формы");
    }
    EXPECT_FALSE(bare.Active());
}

TEST_P(TfCtlTest, ActivatingTwiceDoesNothingAndAnotherAliasClosesTheControl)
{
    Open("OC_NOM");
    ASSERT_TRUE(ctl->Active());
    // The number of sample rows in OC_NOM, which the local copy test counts on as well.
    EXPECT_EQ(ctl->Table().RecordCount(), 21);
    EXPECT_EQ(ctl->StatusBar()->currentMessage(), "Сортировка: По коду");
    EXPECT_TRUE(ctl->HasConds && ctl->CanFilter && ctl->CanSort);
    EXPECT_FALSE(ctl->HasTotals || ctl->HasScrForm || ctl->FoundByCond);
    EXPECT_FALSE(ctl->FindPanel()->isHidden());  // two orders search by prefix
    // Four steps from code 1 land on code 5. A second opening would put the cursor back on the
    // first row, so "5" shows that the repeated activation did nothing.
    ctl->Table().MoveBy(4);
    ctl->SetActive(true);
    EXPECT_EQ(Current("COD"), "5");  // nothing reopened

    // Changing the alias closes the table, drops the flags and empties the status line; the
    // control then has to be activated again.
    ctl->SetTfAlias("OC_GROUP");
    EXPECT_FALSE(ctl->Active());
    EXPECT_FALSE(ctl->Table().Active());
    EXPECT_FALSE(ctl->HasConds || ctl->CanSort);
    EXPECT_EQ(ctl->StatusBar()->currentMessage(), "");
    ctl->SetActive(true);
    EXPECT_EQ(ctl->Table().TblAlias(), "OC_GROUP");
    EXPECT_EQ(ctl->Table().RecordCount(), 10);

    // The bottom panel stays while the find panel shows.
    ctl->SetShowStatusPanel(false);
    EXPECT_TRUE(ctl->ShowStatusPanel());
    ctl->FindPanel()->hide();
    ctl->SetShowStatusPanel(false);
    EXPECT_FALSE(ctl->ShowStatusPanel());
    ctl->SetShowStatusPanel(true);
    EXPECT_TRUE(ctl->ShowStatusPanel());
}

// Covers both kinds of ownership: an ordinary component is borrowed and outlives the control, a
// MultiForm one is cloned and the clone belongs to the control.
TEST_P(TfCtlTest, TheComponentOfTheAliasIsUsedOrClonedAndItsHandlersReachTheTableWhenAsked)
{
    int comPosts = 0, ownPosts = 0, clonesGone = 0;
    TTfCom com;
    com.TfAlias = "OC_NOM";
    com.BeforePost = [&](TDataSet&) { ++comPosts; };
    // Both flags are set before the opening, because the component is looked up and its handlers
    // are passed on while the control opens.
    ctl->bFindTfCom = true;
    ctl->UseTfComEventHandlers = true;
    Open("OC_NOM");
    ASSERT_EQ(ctl->TfCom(), &com);
    EXPECT_FALSE(ctl->OwnsTfCom());
    // The component points into objects that the control owns, which is why both pointers must be
    // null once the control is gone.
    EXPECT_EQ(com.Table, &ctl->Table());
    EXPECT_EQ(com.Info, &ctl->TfInfo());
    EXPECT_EQ(FormOfDataSet(&ctl->Table()), &host);  // the table stays the control's
    ctl->Table().Edit();
    ctl->Table().FieldByName("PROD_NAME").SetAsString("Здание склада №2");
    ctl->Table().Post();
    EXPECT_EQ(comPosts, 1);
    // The control's own handler replaces the component's.
    ctl->SetActive(false);
    // Assigned between closing and reopening, so that the next activation hands it to the table.
    ctl->BeforePost = [&](TDataSet&) { ++ownPosts; };
    ctl->SetActive(true);
    ctl->Table().Edit();
    ctl->Table().FieldByName("PROD_NAME").SetAsString("Здание склада");
    ctl->Table().Post();
    // Still 1 from the first post: the component's handler is replaced, not called along with the
    // control's own.
    EXPECT_EQ(comPosts, 1);
    EXPECT_EQ(ownPosts, 1);
    delete ctl;
    ctl = nullptr;
    EXPECT_EQ(com.Table, nullptr);  // the component survives the control
    EXPECT_EQ(com.Info, nullptr);

    // A MultiForm component is cloned for the control and the clone goes with it.
    TTfCom multi;
    multi.TfAlias = "OC_GROUP";
    multi.SetMultiForm(true);
    // The handler is shared by the original and the clone, so only a component that is not
    // Permanent is counted. The original ends with the test and adds nothing.
    multi.OnDestroy = [&](TTfCom& c) { clonesGone += c.Permanent() ? 0 : 1; };
    ctl = new TTfCtl(&host);
    // The flag belongs to the control, so the new one has to be told again.
    ctl->bFindTfCom = true;
    Open("OC_GROUP");
    ASSERT_NE(ctl->TfCom(), nullptr);
    EXPECT_NE(ctl->TfCom(), &multi);
    EXPECT_TRUE(ctl->OwnsTfCom());
    // The original is left unattached and stays free to serve another form.
    EXPECT_EQ(multi.Table, nullptr);
    delete ctl;
    ctl = nullptr;
    EXPECT_EQ(clonesGone, 1);
}

// Runs one set of keys twice, first under the lock, where each press may give only a refusal, then
// without it, where each command must act.
TEST_P(TfCtlTest, EveryGuardedCommandRefusesByItsKeyWhileTheFormIsLockedAndRunsWhenItIsNot)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        // The reason that follows the common frame in the refusal.
        const char16_t* guard;
    };
    const Case cases[] = {
        {Qt::Key_F5, Qt::NoModifier, TfProcMsg::ReasonSearch},        {Qt::Key_F5, Qt::AltModifier, TfProcMsg::ReasonSearch},
        {Qt::Key_F6, Qt::NoModifier, TfProcMsg::ReasonFilter},        {Qt::Key_O, Qt::ControlModifier, TfProcMsg::ReasonSort},
        {Qt::Key_F2, Qt::NoModifier, TfProcMsg::ReasonTotals},        {Qt::Key_F9, Qt::NoModifier, TfProcMsg::ReasonOperation},
        {Qt::Key_D, Qt::ControlModifier, TfProcMsg::ReasonOperation}, {Qt::Key_F3, Qt::NoModifier, TfProcMsg::ReasonOperation},
        {Qt::Key_I, Qt::ControlModifier, TfProcMsg::ReasonAppend},    {Qt::Key_N, Qt::ControlModifier, TfProcMsg::ReasonAppend},
        {Qt::Key_F4, Qt::NoModifier, TfProcMsg::ReasonDelete},        {Qt::Key_S, Qt::ControlModifier, TfProcMsg::ReasonOperation},
        {Qt::Key_Escape, Qt::NoModifier, TfProcMsg::ReasonOperation}, {Qt::Key_F9, Qt::ShiftModifier, TfProcMsg::ReasonOperation},
    };
    QStringList calls;
    SetQuickTotalsWindow([&](TXTable& t, const QString&, const QString&) { calls << "итоги " + t.TblAlias(); });
    // Returning false means the editor was cancelled, so F5 must not mark anything as found.
    SetEditCondGroup([&](TCondGroup&, int mode, const QString&, const QString& node, TXTable&) {
        calls << QString::number(mode) + " " + node;
        return false;
    });
    SetEditColorConds([&](auto&, const QString&, const QString& node, TXTable&) {
        calls << "цвета " + node;
        return false;
    });
    SetOrderChooser([&](TOrders& orders, QWidget*) {
        calls << "сортировка";
        orders.CurrentOrder = orders.GetItem(2);
    });
    // The condition and the total make their commands available. Without them the items would be
    // disabled, and a disabled item's key does nothing, not even refuse.
    Save("OC_TOTALS", "Карточки с итогами", [](TTfInfo& i) {
        TCondItem& c = i.Conds.Add();
        c.ID = 1;
        c.Name = "Наименование";
        c.FieldNames = "NAIM";
        i.Totals.Add();
    });
    // For the same reason the control needs a screen form for F9.
    ctl->SetOnCallScrForm([&](TTfCtl&) { calls << "экранная форма"; });
    TTblInfo cards;
    GetTblMan()->ReadTblInfo("CARDS", cards);
    // One value per line, the code and its text parted by a tab. The list is what gives the KOD
    // column a look-up.
    cards.FindFieldByName("KOD")->SetValueList("A\tПервый\nB\tВторой\nZ\tПоследний");
    // Saved before the forms open, since they take the field's list from the stored description.
    GetTblMan()->SaveTblInfo(cards, false);
    Save("OC_DICT_KOD", "Коды", [](TTfInfo& i) {
        TTfColumn& c = *i.Columns.Add();
        c.FieldAlias = "KOD";
        c.ColTitle = "Код";
    });
    Open("OC_TOTALS");
    // On to the second card, because F3 copies from the previous row and the first card has none.
    ctl->Table().Next();
    SelectColumn("NAIM");
    const QString frame = TfProcMsg::Text(TfProcMsg::LockedFrame);
    {
        // The lock is on the dialog, not on the control, and lasts to the end of this block.
        TLockForm lock(&host, true);
        ASSERT_TRUE(lock.Locked());
        for (const Case& c : cases) {
            // Counted before each key, so that exactly one box per press is proved, neither none
            // nor two.
            const size_t before = prompts.shown().size();
            prompts.Answer(mrOk, TfProcMsg::Text(c.guard));
            Key(c.key, c.mods);
            ASSERT_EQ(prompts.shown().size(), before + 1) << c.key;
            EXPECT_EQ(prompts.shown().back().caption, "Карточки на диалоге");
            EXPECT_EQ(prompts.shown().back().text, frame + TfProcMsg::Text(c.guard)) << c.key;
            EXPECT_EQ(ctl->Table().State(), dsBrowse) << c.key;
        }
        // No replaced window was reached by a refused command.
        EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
        // The look-up of a column that offers one.
        ctl->SetActive(false);
        // The lock stops the user's commands; closing, changing the alias and opening from code
        // still work under it.
        ctl->SetTfAlias("OC_DICT_KOD");
        ctl->SetActive(true);
        SelectColumn("KOD");
        // The events are let through first so that LookupAvailable follows the newly selected
        // column.
        QApplication::processEvents();
        ASSERT_TRUE(ctl->LookupAvailable);
        prompts.Answer(mrOk, TfProcMsg::Text(TfProcMsg::ReasonLookup));
        Key(Qt::Key_F7);
        EXPECT_EQ(prompts.shown().back().text, frame + TfProcMsg::Text(TfProcMsg::ReasonLookup));
        ctl->SetActive(false);
        ctl->SetTfAlias("OC_TOTALS");
        ctl->SetActive(true);
        ctl->Table().Next();
        SelectColumn("NAIM");
        // The three cards are all there, so the refused insertions and the refused deletion
        // changed nothing.
        EXPECT_EQ(ctl->Table().RecordCount(), 3);
        EXPECT_EQ(ctl->Grid().FixedColumns(), 0);
        Key(Qt::Key_F2, Qt::AltModifier);  // fixing columns has no guard
        // Fixing on column 1 fixes it and everything before it, two columns in all. The second
        // press, on a column now fixed, frees it and leaves one.
        EXPECT_EQ(ctl->Grid().FixedColumns(), 2);
        Key(Qt::Key_F2, Qt::AltModifier);
        EXPECT_EQ(ctl->Grid().FixedColumns(), 1);
    }

    // Unlocked the same keys run.
    Key(Qt::Key_F2);
    Key(Qt::Key_F6);
    Key(Qt::Key_F5);
    Key(Qt::Key_F9);
    Key(Qt::Key_D, Qt::ControlModifier);
    Key(Qt::Key_O, Qt::ControlModifier);
    // In the order of the keys: F2, F6, F5, F9, Ctrl+D, Ctrl+O. The filter and the search share
    // one editor and differ by mode, 1 and 0, and by the node they are stored under.
    EXPECT_EQ(calls, (QStringList{"итоги CARDS", "1 TFORMS\\OC_TOTALS\\TABLE_FILTER\\", "0 TFORMS\\OC_TOTALS\\FIND_COND\\",
                                  "экранная форма", "цвета TFORMS\\OC_TOTALS\\COLOR_COND\\", "сортировка"}));
    EXPECT_FALSE(ctl->FoundByCond);  // the search editor was cancelled
    Key(Qt::Key_F3);                 // the name of the first card
    EXPECT_EQ(ctl->Table().State(), dsEdit);
    EXPECT_EQ(Current("NAIM"), "Станок");
    Key(Qt::Key_Escape);
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    // Escape dropped the edit that F3 had opened and brought the card's own name back.
    EXPECT_EQ(Current("NAIM"), "Здание");
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ctl->Table().State(), dsInsert);
    // The cards already there are three, so 4 is free for the new one.
    ctl->Table().FieldByName("ID").SetAsInteger(4);
    ctl->Table().FieldByName("NAIM").SetAsString("Новый");
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    EXPECT_EQ(ctl->Table().RecordCount(), 4);
    prompts.Answer(mrYes, "Удалить запись?");
    // The cursor is still on the card just saved, so this deletes the fourth one and the count
    // goes from 4 back to 3.
    Key(Qt::Key_F4);
    EXPECT_EQ(prompts.shown().back().caption, "Внимание!");
    EXPECT_EQ(ctl->Table().RecordCount(), 3);
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(ctl->Table().State(), dsInsert);
    Key(Qt::Key_Escape);
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    EXPECT_TRUE(prompts.AllAnswered());

    // A double click on a row opens the screen form; the printing goes through the list printing.
    calls.clear();
    const QRect cell = ctl->Grid().CellRect(2, 1);
    // The grid takes mouse events through its viewport, so the click is sent there, in the middle
    // of a cell.
    QTest::mouseDClick(ctl->Grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(calls, QStringList{"экранная форма"});
    TfWndServices().ShowTfReportForm = [&](const QString& title, TXDBGrid& grid, const QString& alias) {
        // Comparing addresses proves that the control's own grid is passed on, not a copy.
        calls << title + " " + alias + (&grid == &ctl->Grid() ? " своя сетка" : "");
    };
    // An edit is left open on purpose: PrintForm has to bring the table back to browsing.
    ctl->Table().Edit();
    ctl->PrintForm("Карточки на диалоге");
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    EXPECT_EQ(calls.back(), "Карточки на диалоге OC_TOTALS своя сетка");
}

TEST_P(TfCtlTest, ThePopupShowsTheStatesOfTheMomentAndTheKeysFollowThemAsLastSet)
{
    Open("OC_NOM");
    TXDBGrid& grid = ctl->Grid();
    QAction* fix = ctl->Command(1);
    // Being shown in the menu and being enabled are separate states; a hidden command can still
    // run by its key.
    auto shown = [&](int n) { return ctl->CommandShown(n); };
    // After construction every item not marked disabled is enabled.
    // Quick search follows the order (by code: none), "Файл..." the table's file fields.
    for (const TTfCtlCommand& c : TfCtlCommands())
        if (c.Number != 5 && c.Number != 11 && c.Number != 29)
            EXPECT_EQ(ctl->Command(c.Number)->isEnabled(), c.Enabled) << c.Number;
    EXPECT_FALSE(ctl->Command(5)->isEnabled());
    EXPECT_FALSE(ctl->Command(29)->isEnabled());
    EXPECT_EQ(ctl->Command(26)->text(), QString::fromUtf8("C") + "нять все отметки");
    // The Latin and the Cyrillic capital look the same in the text, so the first letter is also
    // compared by its code.
    EXPECT_EQ(ctl->Command(26)->text().at(0).unicode(), u'C');
    EXPECT_EQ(ctl->Command(23)->shortcut(), QKeySequence(Qt::Key_Escape));

    // Fixing a column also fixes those before it, so on the last one no column would be left to
    // scroll; the command is off there and on again at column 0.
    grid.SetSelectedIndex(grid.Columns().Count() - 1);
    // The states are worked out here and not at each selection, so it is called again after every
    // change that the checks depend on.
    ctl->PrepareMenu();
    EXPECT_FALSE(fix->isEnabled());
    grid.SetSelectedIndex(0);
    ctl->PrepareMenu();
    EXPECT_TRUE(fix->isEnabled());
    EXPECT_FALSE(fix->isChecked());
    EXPECT_FALSE(ctl->Command(4)->isEnabled());  // nothing found yet
    EXPECT_FALSE(ctl->Command(8)->isEnabled());  // no totals
    EXPECT_FALSE(ctl->Command(9)->isEnabled());  // no screen form
    for (int n : {12, 13, 14, 15}) EXPECT_FALSE(shown(n)) << n;  // a code column has nothing to clear
    for (int n : {19, 20, 21}) EXPECT_TRUE(shown(n)) << n;
    EXPECT_FALSE(shown(10));
    EXPECT_FALSE(shown(28));
    EXPECT_FALSE(shown(29));
    // popup returns at once, unlike exec, so the open menu can be drawn and saved from here.
    ctl->PopupMenu()->popup(host.mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    ASSERT_TRUE(ctl->PopupMenu()->grab().save(PngFile("tf_ctl_popup.png")));
    // An open menu takes the keyboard, so it is hidden before any key is sent to the grid.
    ctl->PopupMenu()->hide();
    QApplication::processEvents();

    // A disabled item's key does nothing: Alt+F5 stays off until the menu opens again.
    Key(Qt::Key_F5, Qt::AltModifier);
    EXPECT_TRUE(prompts.shown().empty());

    // F7 where the column has no look-up, locked or not.
    SelectColumn("PROD_NAME");
    QApplication::processEvents();
    EXPECT_FALSE(ctl->LookupAvailable);
    {
        // Even under the lock the answer is that the column has no look-up, so that is decided
        // before the lock is asked about.
        TLockForm lock(&host, true);
        prompts.Answer(mrOk, "Здесь справочник не предусмотрен!");
        Key(Qt::Key_F7);
        EXPECT_EQ(prompts.shown().back().caption, "Сообщение");
    }

    // In the cell editor: the clipboard items, no row items, "Удалить" by the selection.
    grid.SetEditorMode(true);
    TXInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // An empty clipboard is the starting point: command 14 is off now and comes on after command
    // 13 has put the cell's text there.
    QGuiApplication::clipboard()->clear();
    ctl->PrepareMenu();
    for (int n : {12, 13, 14, 15}) EXPECT_TRUE(shown(n)) << n;
    for (int n : {19, 20, 21}) EXPECT_FALSE(shown(n)) << n;
    EXPECT_TRUE(ctl->Command(12)->isEnabled());
    EXPECT_FALSE(ctl->Command(14)->isEnabled());
    EXPECT_EQ(ctl->Command(15)->text(), "Удалить выделенное");
    ctl->RunCommand(13);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Административное здание");
    // Without a selection command 15 acts on one character, and its text changes with it; outside
    // the editor it speaks of the whole field.
    editor->deselect();
    ctl->PrepareMenu();
    EXPECT_EQ(ctl->Command(15)->text(), "Удалить символ");
    EXPECT_TRUE(ctl->Command(14)->isEnabled());
    // The row items are hidden in the menu, yet their keys stay.
    EXPECT_TRUE(ctl->Command(20)->isEnabled());
    grid.SetEditorMode(false);
    ctl->PrepareMenu();
    EXPECT_EQ(ctl->Command(15)->text(), "Очистить поле");

    // Fixing on a fixed column unfixes it and every one after it.
    grid.SetSelectedIndex(2);
    // Index 2 counts from zero, so three columns become fixed.
    ctl->RunCommand(1);
    EXPECT_EQ(grid.FixedColumns(), 3);
    grid.SetSelectedIndex(1);
    ctl->PrepareMenu();
    // Checked although the command was given on column 2: what counts is that column 1 lies among
    // the three fixed ones.
    EXPECT_TRUE(fix->isChecked());
    ctl->RunCommand(1);
    // Unfixing at index 1 frees columns 1 and 2 and leaves only column 0 fixed.
    EXPECT_EQ(grid.FixedColumns(), 1);
}

TEST_P(TfCtlTest, DelAndF3DependOnTheKindOfTheColumn)
{
    TTblInfo cards;
    GetTblMan()->ReadTblInfo("CARDS", cards);
    cards.FindFieldByName("KOD")->SetValueList("A\tПервый\nB\tВторой\nZ\tПоследний");
    GetTblMan()->SaveTblInfo(cards, false);
    Save("OC_DICT", "Словарь", [](TTfInfo& i) {
        TTfColumn& c = *i.Columns.Add();
        // Of the kind that shows a dictionary value for the code in KOD; it becomes column 3,
        // after the three the form starts with.
        c.Kind = 3;
        c.FieldAlias = "KOD";
        c.ColTitle = "Код";
        c.ReadOnly = true;
    });
    Open("OC_DICT");
    // The second card has a row before it for F3 to copy from.
    ctl->Table().Next();
    // An ordinary column: Del clears nothing, F3 copies the previous row's value.
    SelectColumn("NAIM");
    Key(Qt::Key_Delete);
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    EXPECT_EQ(Current("NAIM"), "Здание");
    Key(Qt::Key_F3);
    EXPECT_EQ(Current("NAIM"), "Станок");
    Key(Qt::Key_Escape);
    // A read-only column copies nothing.
    ctl->Grid().SelectedColumn()->ReadOnly = true;
    Key(Qt::Key_F3);
    // The refusal is silent: no edit is opened and no box is shown.
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    // A dictionary column shown read-only: Del clears its code, F3 copies the code.
    ctl->Grid().SetSelectedIndex(3);
    // The rest means something only on a read-only column: there the flag covers the shown text,
    // while the code behind it may change.
    ASSERT_TRUE(ctl->Grid().SelectedColumn()->ReadOnly);
    Key(Qt::Key_Delete);
    EXPECT_EQ(ctl->Table().State(), dsEdit);
    // The code becomes null, which is not the same as an empty string.
    EXPECT_TRUE(ctl->Table().FieldByName("KOD").IsNull());
    // Pressed within the edit that Del opened, so it fills the cleared code with "A" from the
    // first card; Escape then restores the stored "B".
    Key(Qt::Key_F3);
    EXPECT_EQ(Current("KOD"), "A");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Current("KOD"), "B");

    // Into an empty table Del appends a record first.
    while (!ctl->Table().IsEmpty()) ctl->Table().Delete();
    // The column is chosen again after the deletions, so that Del acts on the dictionary column.
    ctl->Grid().SetSelectedIndex(3);
    Key(Qt::Key_Delete);
    EXPECT_EQ(ctl->Table().State(), dsInsert);
    // Drops the appended record, which leaves the table empty for the F4 check.
    Key(Qt::Key_Escape);
    // F4 on the empty table beeps without asking.
    Key(Qt::Key_F4);
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfCtlTest, OnMinusRecordDecidesTheQuestionAndOnPlusRecordTakesInsertionAway)
{
    struct Case {
        TMRMode answer;
        int userAnswer;  // 0: no question expected
        int rowsAfter;
    };
    // The rows are used up in this order: "No" keeps 3, "Yes" leaves 2, mrmDelete leaves 1 without
    // asking, and mrmKeep leaves that one. Reordering the cases changes the expected counts.
    const Case cases[] = {{mrmAsk, mrNo, 3}, {mrmAsk, mrYes, 2}, {mrmDelete, 0, 1}, {mrmKeep, 0, 1}};
    TMRMode answer = mrmAsk;
    int asked = 0;
    ctl->OnMinusRecord = [&](TTfCtl&, TMRMode& res) {
        // The handler is given mrmAsk each time, so an answer to one deletion does not carry over
        // to the next.
        EXPECT_EQ(res, mrmAsk);
        ++asked;
        res = answer;
    };
    Open("OC_CARDS");
    for (const Case& c : cases) {
        answer = c.answer;
        const size_t before = prompts.shown().size();
        // Scripted only where a question is due; the count of boxes below catches one that comes
        // up unasked.
        if (c.userAnswer) prompts.Answer(c.userAnswer, "Удалить запись?");
        Key(Qt::Key_F4);
        EXPECT_EQ(prompts.shown().size(), before + (c.userAnswer ? 1 : 0)) << c.answer;
        EXPECT_EQ(ctl->Table().RecordCount(), c.rowsAfter) << c.answer;
    }
    // The handler is called once per deletion, also when it keeps the row.
    EXPECT_EQ(asked, 4);

    int plus = 0;
    ctl->SetActive(false);
    // Set while the control is closed, since the state of the insertion command is settled when it
    // is activated.
    ctl->OnPlusRecord = [&](TTfCtl&) { ++plus; };
    ctl->SetActive(true);
    EXPECT_FALSE(ctl->Command(19)->isEnabled());
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(ctl->Table().State(), dsBrowse);
    Key(Qt::Key_N, Qt::ControlModifier);
    // The two insertion keys together call the handler once, and neither leaves the table in
    // insertion.
    EXPECT_EQ(plus, 1);
    EXPECT_EQ(ctl->Table().State(), dsBrowse);

    // A deletion the server refuses is shown by the table; the row stays.
    ctl->BeforeDelete = [](TDataSet&) { throw Exception(QStringLiteral("Удаление запрещено")); };
    // Closed and opened again so that the new handler reaches the table.
    ctl->SetActive(false);
    ctl->SetActive(true);
    // No question is asked this way, so the one box to answer is the refusal itself.
    answer = mrmDelete;
    prompts.Answer(mrOk, "Удаление запрещено");
    Key(Qt::Key_F4);
    EXPECT_EQ(ctl->Table().RecordCount(), 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfCtlTest, TheQuickSearchRetriesTheCaseAndKeepsWithinARestrictingPrefix)
{
    Open("OC_NOM");
    // Cleared first, so that the assertion after the loop notices a missing index instead of
    // passing on the former order.
    ctl->Table().Orders().CurrentOrder = nullptr;
    for (const auto& order : ctl->Table().Orders())
        if (order->IndexName.endsWith(QLatin1String("OC_NOM_NAME"))) ctl->Table().Orders().CurrentOrder = order.get();
    ASSERT_NE(ctl->Table().Orders().CurrentOrder, nullptr);
    // The order is chosen here without the chooser, so the index and the status line are brought
    // in step by hand; the quick search then works on the name.
    ctl->Table().SetIndexByName(ctl->Table().Orders().CurrentOrder->IndexName);
    ctl->ShowStatus();
    EXPECT_EQ(ctl->StatusBar()->currentMessage(), "Сортировка: По наименованию");
    ASSERT_TRUE(ctl->PrefixEdit()->isEnabled());
    ASSERT_EQ(ctl->PrefixField, &ctl->Table().FieldByName("PROD_NAME"));
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), ctl->PrefixEdit());

    // A small letter where the names begin with a capital one.
    TypeInto(ctl->PrefixEdit(), "с");
    // No name begins with the small letter, so the search tries the capital one and puts that into
    // the edit.
    EXPECT_EQ(ctl->PrefixEdit()->text(), "С");
    EXPECT_TRUE(Current("PROD_NAME").startsWith("С"));
    TypeInto(ctl->PrefixEdit(), "тан");
    // Each character is searched as it comes, and the prefix already found keeps its capital.
    EXPECT_EQ(ctl->PrefixEdit()->text(), "Стан");
    EXPECT_TRUE(Current("PROD_NAME").startsWith("Станок"));
    const QString landed = Current("PROD_NAME");
    // A character no record has after the prefix goes, and the record stays.
    TypeInto(ctl->PrefixEdit(), "ю");
    // There is no name beginning with "Станю", so the last character is taken back.
    EXPECT_EQ(ctl->PrefixEdit()->text(), "Стан");
    EXPECT_EQ(Current("PROD_NAME"), landed);
    host.grab().save(PngFile("tf_ctl_search.png"));
    // Moving the cursor forgets the prefix.
    ctl->Table().First();
    EXPECT_EQ(ctl->PrefixEdit()->text(), "");

    // A restriction to the names that begin with "Ст": typing within it keeps the record.
    ctl->SetActive(false);
    // Names and values lie in arrays whose used length is given by the two counts, so both must be
    // set along with them. CheckPrefix makes the last value a beginning instead of a whole name.
    ctl->RestrictInfo().KeyField[0] = "PROD_NAME";
    ctl->RestrictInfo().KeyVal[0] = "Ст";
    ctl->RestrictInfo().NumKeyFields = 1;
    ctl->RestrictInfo().NumKeyVals = 1;
    ctl->RestrictInfo().CheckPrefix = true;
    // The restriction takes effect when the table is opened, hence the closing before it.
    ctl->SetActive(true);
    ASSERT_EQ(ctl->Table().RecordCount(), 4);  // three machines and the rack
    ASSERT_TRUE(ctl->CanPrefixFind());
    ctl->ShowStatus();
    const QString first = Current("PROD_NAME");
    ctl->PrefixEdit()->setFocus();
    TypeInto(ctl->PrefixEdit(), "с");
    EXPECT_EQ(ctl->PrefixEdit()->text(), "С");
    // "С" is still shorter than the restricting "Ст", so all four records match and the first one
    // stays current.
    EXPECT_EQ(Current("PROD_NAME"), first);
    TypeInto(ctl->PrefixEdit(), "те");
    // The third letter goes beyond the restriction and narrows the four names to the rack.
    EXPECT_EQ(ctl->PrefixEdit()->text(), "Сте");
    EXPECT_EQ(Current("PROD_NAME"), "Стеллаж складской");
    // Moving the cursor empties the edit, so the next letter starts a new prefix.
    ctl->Table().First();
    TypeInto(ctl->PrefixEdit(), "К");  // outside the prefix: nothing
    EXPECT_EQ(ctl->PrefixEdit()->text(), "");
    EXPECT_EQ(Current("PROD_NAME"), first);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfCtlTest, ASourceDataSetIsShownThroughALocalCopyOfAsManyRecordsAsAsked)
{
    struct Case {
        int max;
        int rows;
    };
    // A limit of 0 copies all 21 records, 5 copies five, and a negative one opens the copy with no
    // records.
    const Case cases[] = {{0, 21}, {5, 5}, {-1, 0}};
    TXTable source;
    source.SetTblAlias("OC_NOM");
    for (const Case& c : cases) {
        ASSERT_FALSE(source.Active());  // a closed source is opened
        ctl->SourceDataSet = &source;
        // The source and the limit are set before the activation, which is when the copy is
        // filled.
        ctl->MaxRecordCount = c.max;
        ctl->SetTfAlias("OC_NOM");
        ctl->SetActive(true);
        EXPECT_TRUE(source.Active());
        EXPECT_TRUE(ctl->Table().FUseTempCargo);
        EXPECT_EQ(ctl->Table().RecordCount(), c.rows) << c.max;
        ctl->SetActive(false);
        // Closed again so that the next case also begins with a closed source, as the assertion at
        // the top of the loop demands.
        source.Close();
    }
    // The server table is untouched by edits of the copy.
    ctl->MaxRecordCount = 0;
    // The source is still set from the loop, so this activation makes a full copy once more.
    ctl->SetActive(true);
    ctl->Table().First();
    ctl->Table().Edit();
    ctl->Table().FieldByName("PROD_NAME").SetAsString("Копия");
    ctl->Table().Post();
    ctl->SetActive(false);
    // Asks the server by a query of its own, past the control and its copy.
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT COUNT(*) FROM OC_NOM WHERE PROD_NAME = 'Копия'";
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 0);

    // A reload of the copy with the control's restriction goes through the control.
    ctl->SetActive(true);
    TTempCargo cargo;
    // Only the table is given, without Attach; that is enough for the reload below.
    cargo.Table = &ctl->Table();
    ctl->RestrictInfo().KeyField[0] = "PROD_NAME";
    ctl->RestrictInfo().KeyVal[0] = "Ст";
    ctl->RestrictInfo().NumKeyFields = ctl->RestrictInfo().NumKeyVals = 1;
    ctl->RestrictInfo().CheckPrefix = true;
    // The reload applies the restriction to the open control, going from 21 records to the 4 that
    // begin with "Ст", and keeps the sort order in the status line.
    ASSERT_TRUE(cargo.TempReload(&ctl->RestrictInfo()));
    EXPECT_EQ(ctl->Table().RecordCount(), 4);
    EXPECT_EQ(ctl->StatusBar()->currentMessage(), "Сортировка: По наименованию");
}

TEST_P(TfCtlTest, TheControlOnItsDialogShowsItsGridStatusLineAndFindPanel)
{
    // Read from its form with Active set: the table opens only once the form is read.
    ctl->Loading = true;
    // While Loading is set, the activation is only remembered; Loaded carries it out.
    ctl->SetTfAlias("OC_NOM");
    ctl->SetActive(true);
    EXPECT_FALSE(ctl->Table().Active());
    ctl->Loaded();
    EXPECT_TRUE(ctl->Active());
    EXPECT_TRUE(ctl->Table().Active());
    host.show();
    QApplication::setActiveWindow(&host);
    ctl->Grid().setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ctl->StatusBar()->font().pointSize(), 8);
    EXPECT_EQ(ctl->BottomPanel()->height(), 23);
    EXPECT_GE(ctl->FindPanel()->width(), 103);
    EXPECT_EQ(ctl->findChild<QLabel*>("lbFind")->text(), "Поиск");
    // Tab passes the edit by, so the user gets into it by a click or by Ctrl+F.
    EXPECT_EQ(ctl->PrefixEdit()->focusPolicy(), Qt::ClickFocus);
    ASSERT_TRUE(host.grab().save(PngFile("tf_ctl_dialog.png")));
}

TEST_P(TfCtlTest, FileOffersItsActionsOverAFileFieldAndLoadsTheFileIntoTheRecord)
{
    TTblInfo docs;
    Describe(docs, QStringLiteral("DOCS"));
    AddField(docs, "ID", 0, 0, 0, {}, 11);
    AddField(docs, "NAIM", 1, 20);
    AddField(docs, "PIC", 4, 0, 0, "Рисунок", 134)->ElementName = "DOC@XFILE";
    TTblIndex* pk = docs.Indexes.Add();
    pk->Name = "DOCS_PK";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
    // The file field of the one record starts as null.
    MakeTable(docs, {{1, "Договор", QVariant()}});
    Save("OC_DOCS", "Документы", [](TTfInfo& info) {
        info.TblAlias = "DOCS";
        // DOCS has no field for the third column the form starts with, so it goes. The file field
        // is not a column at all, and the command is still offered because it looks at the table's
        // fields.
        info.Columns.Delete(2);
    });
    TempFolder files;
    const QString source = files.File("договор.txt");
    {
        // The block closes the file, so its contents are on disk before the control reads them.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'd'));
    }
    // Takes the place of the open dialog and picks the file made above.
    FileDialogs().OpenPath = [&] { return source; };
    Open("OC_DOCS");
    EXPECT_TRUE(ctl->CommandShown(29));
    EXPECT_TRUE(ctl->Command(29)->isEnabled());
    {
        // The refusal comes before the choice of actions; that list is first shown by the press
        // after the lock.
        TLockForm lock(&host, true);
        prompts.Answer(mrOk, TfProcMsg::Text(TfProcMsg::ReasonOperation));
        Key(Qt::Key_F8, Qt::ControlModifier);
    }
    // The choices count from zero: 0 opens, 1 saves to disk, 2 loads.
    prompts.AnswerChoice(2, "");  // "Загрузить файл в БД"
    Key(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().text, "\nОткрыть файл\nВыгрузить файл на диск\nЗагрузить файл в БД\nУдалить файл");
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT PIC FROM DOCS WHERE ID = 1";
    q.Open();
    // The stored value has 12 bytes ahead of the contents. They are skipped, and the rest must be
    // the 3000 bytes of the file with nothing after them.
    EXPECT_EQ(q.Fields()[0].Value().toByteArray().mid(12), QByteArray(3000, 'd'));
}

TEST_P(TfCtlTest, OwnerRoutinesWorkAlikeOnTheControlAndOnTheComponentOfAWindow)
{
    TTfCom com;
    com.TfAlias = "OC_CARDS";
    // The fixture's own Open hides the inherited one, so the window's needs the class name.
    TTfWndForm* form = TfWindow::Open("OC_CARDS", &com);
    ASSERT_NE(form, nullptr);
    Open("OC_CARDS");
    // A generic lambda, so that one set of checks runs with the control and with the component as
    // the owner.
    auto check = [&](auto& owner, TXDBGrid& grid, TTfInfo& info, TXTable& table) {
        EXPECT_EQ(ColumnIndexOfField(owner, "NAIM"), 1);
        EXPECT_EQ(ColumnIndexOfField(owner, "NONE"), -1);
        grid.SetSelectedIndex(1);
        EXPECT_TRUE(IsSelectedField(owner, "NAIM"));
        EXPECT_FALSE(IsSelectedField(owner, "SUMMA"));
        EXPECT_FALSE(IsSelectedField(owner, "NONE"));
        SetColumnTitle(owner, 2, "Сумма, руб.", "0.000");
        EXPECT_EQ(grid.Columns()[2].Title().Caption(), "Сумма, руб.");
        EXPECT_EQ(table.FieldByName("SUMMA").DisplayFormat, "0.000");
        SetColumnTitle(owner, 1, "Название", "0.000");  // a text field keeps its format
        EXPECT_EQ(table.FieldByName("NAIM").DisplayFormat, "");
        SetColumnHiddenInEdit(owner, 1, true);
        EXPECT_TRUE(info.Columns.GetItem(1)->Hidden);
        SetColumnHiddenInEdit(owner, 1, false);
        // An index of -1, as returned for an unknown field, must be ignored; the loop proves that
        // no other column was hidden instead.
        SetColumnHiddenInEdit(owner, -1, true);
        for (int i = 0; i < info.Columns.Count(); ++i) EXPECT_FALSE(info.Columns.GetItem(i)->Hidden);
        // Changes only the description; the grid follows when ApplyColumns rebuilds its columns.
        // Moving 2 to 0 puts SUMMA ahead of ID and NAIM.
        MoveColumn(info, 2, 0);
        MoveColumn(info, 7, 0);  // no such column: nothing
        ApplyColumns(owner);
        ASSERT_EQ(grid.Columns().Count(), 3);
        EXPECT_EQ(grid.Columns()[0].FieldName, "SUMMA");
        EXPECT_EQ(ColumnIndexOfField(owner, "SUMMA"), 0);
    };
    check(*ctl, ctl->Grid(), ctl->TfInfo(), ctl->Table());
    // Begins with NAIM at index 1 again, although the first run moved the columns, so each owner
    // works on its own description.
    check(com, form->Grid(), *form->Info(), *form->Table());

    // The record has to be in edit before a field can be written.
    ctl->Table().Edit();
    SetFieldByName(*ctl, "NAIM", "Станок 2");
    // An unknown field is passed over without an error, and reading it gives an empty text.
    SetFieldByName(*ctl, "NONE", "x");
    EXPECT_EQ(GetFieldText(*ctl, "NAIM"), "Станок 2");
    EXPECT_EQ(GetFieldText(*ctl, "NONE"), "");
    ctl->Table().Cancel();
    EXPECT_FALSE(HasScreenForm(*ctl));
    EXPECT_EQ(TfPhysTableName(*ctl), "CARDS");

    // The painter writes the negative amount of the second card in red.
    ctl->Grid().OnDrawColumnCell = DrawNumberCell;
    // Moves the cursor to the third card, off the second one whose red amount is looked for.
    ctl->Table().Last();
    const QImage image = ctl->Grid().grab().toImage();
    image.save(PngFile("tf_ctl_numbers.png"));
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Bounds instead of one exact colour, since smoothed text has paler pixels at its
            // edges; more than five matches are asked for so that a stray pixel does not count.
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 5);
    // The window uses the component declared above, so it is closed before that goes out of scope.
    form->Close();
    QApplication::processEvents();
}

// A memo editor that only tells what was opened.
class CountingMemo final : public TTfMemoEditor {
public:
    // Keeps a reference to the caller's list, which has to outlive the editor.
    CountingMemo(QString alias, QStringList& opened) : alias_(std::move(alias)), opened_(opened) {}
    QString FieldAlias() const override { return alias_; }
    void LoadFromRecord() override {}
    // Logged just like Show, so the list tells of an opening whichever of the two the control
    // uses.
    void BringToFront() override { opened_ << alias_; }
    TMemoEdit& Edit() override { return edit_; }
    void Show(const QString&, int) override { opened_ << alias_; }

private:
    QString alias_;
    QStringList& opened_;
    TMemoEdit edit_;
};

TEST_P(TfCtlTest, MultiLineTextIsOfferedOverAMemoColumnAndOpensItsEditor)
{
    TTblInfo notes;
    Describe(notes, QStringLiteral("NOTES"));
    AddField(notes, "ID", 0, 0, 0, {}, 11);
    AddField(notes, "NAIM", 1, 20);
    AddField(notes, "OPIS", 4, 0, 0, "Описание", 133);
    TTblIndex* pk = notes.Indexes.Add();
    pk->Name = "NOTES_PK";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
    MakeTable(notes, {{1, "Договор", "Текст договора"}});
    Save("OC_NOTES", "Заметки", [](TTfInfo& info) {
        info.TblAlias = "NOTES";
        // The third column is turned to the memo field, as NOTES has no field for the one the form
        // starts with.
        info.Columns.GetItem(2)->FieldAlias = "OPIS";
    });
    QStringList opened;
    // The maker is global, so the former one is kept to be put back at the end.
    const TTfMemoEditorMaker before = SetTfMemoEditorMaker(
        [&](TXDBGrid&, const QString& alias) { return std::make_unique<CountingMemo>(alias, opened); });
    // A form without a memo column comes first, to show that the command appears only with one.
    Open("OC_CARDS");
    EXPECT_FALSE(ctl->CommandShown(28));
    ctl->SetTfAlias("OC_NOTES");
    // The new alias has closed the control, so it is opened again here.
    ctl->SetActive(true);
    ctl->Grid().setFocus();
    EXPECT_TRUE(ctl->CommandShown(28));
    {
        TLockForm lock(&host, true);
        prompts.Answer(mrOk, TfProcMsg::Text(TfProcMsg::ReasonOperation));
        Key(Qt::Key_F9, Qt::ShiftModifier);
    }
    // The refused press did not get as far as opening an editor.
    EXPECT_TRUE(opened.isEmpty());
    Key(Qt::Key_F9, Qt::ShiftModifier);
    // One entry means that the unlocked press opened the editor of the record's memo field exactly
    // once.
    EXPECT_EQ(opened, QStringList{"OPIS"});
    ctl->SetActive(false);
    // The test's maker captures a local list by reference, so it must not stay installed after the
    // test.
    SetTfMemoEditorMaker(before);
}

}  // namespace
