// A contract's screen form with two grid elements, driven by the mouse and the keys: the
// stages of the contract (new rows refused while the contract is not stored, silently in a
// read-only form) and the documents of a register made under it, whose menu offers the
// register's posting commands; the menus opened by the mouse, the refresh run by its key and
// by its menu item; pictures of the form and the menus.

#include "documents/doc_grid_element.h"
#include "documents/forms/doc_grid_element_form.h"
#include "documents/ree_handlers.h"
#include "accounting/buh_period.h"
#include "platform/base/exception.h"
#include "documents/stage_journals.h"
#include "common/forms/choice_forms.h"
#include "common/forms/qt_prompts.h"
#include "tableforms/forms/tf_wnd_fixture.h"

#include "config/config_base.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/fw_stream.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/mesto.h"
#include "tableforms/places_fixture.h"
#include "screenforms/save_table.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Builds a contract's screen form in memory, opens it over small tables and works its grids with
// real events. SetUp describes the tables, stores table forms for them and ties the form's places
// to the contract row; a test loads a contract, reads the form through TFormInterpr and hands its
// steps to Run, which carries them out while the form is open. Changes made by Exec go past the
// grids, so they show what a refresh reads and what a check in the database sees. Handlers, table
// forms and prompts are shared by the whole process, so TearDown resets them.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Number and type are packed into one property code; the two helpers below fix the type to text or
// integer.
TPropValue P(int number, int type, const QVariant& value) { return TPropValue(MakePropCode(number, type), value); }
TPropValue Text(int number, const QString& text) { return P(number, ptText, text); }
TPropValue Int(int number, int value) { return P(number, ptInteger, value); }

// The header keeps edges, not sizes, so width and height are added to the corner: the edit at 110,
// 10 of size 100 by 22 gets Right 210 and Bottom 32.
TFWElement El(const char* cls, const char* name, int left, int top, int width, int height, std::vector<TPropValue> props)
{
    TFWElement e;
    e.Header.ClassName = QString::fromLatin1(cls);
    e.Header.Name = QString::fromLatin1(name);
    e.Header.Left = left;
    e.Header.Top = top;
    e.Header.Right = left + width;
    e.Header.Bottom = top + height;
    e.Props = std::move(props);
    return e;
}

class DocGridElementForms : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        // The store helper reports its trouble as test failures, so it is checked again before
        // anything is built on it.
        if (HasFailure()) return;
        // No table types beyond the tables' own.
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        TTblInfo contracts;
        Describe(contracts, QStringLiteral("G_DOG"));
        // Contracts and acts carry this table type and stages do not. In the tests the acts' menu
        // has the posting commands and the stages' menu lacks them.
        contracts.TableType = QStringLiteral("REE");
        AddField(contracts, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(contracts, "TYP_D", 0, 0, 0, {}, 11)->ElementName = "DOC@TYP_D";
        AddField(contracts, "N_DOG_M", 1, 10)->ElementName = "DOC@NOM_D";
        // A second contract gives each grid rows that it must leave out while the first contract
        // is open.
        MakeTable(contracts, {{1, 3, QStringLiteral("Д-1")}, {2, 3, QStringLiteral("Д-2")}});

        TTblInfo stages;
        Describe(stages, QStringLiteral("ET"));
        AddField(stages, "ID_D", 0, 0, 0, {}, 11);
        AddField(stages, "TIP_D", 0, 0, 0, {}, 11);
        AddField(stages, "N_DOG_M", 1, 10, 0, Q(u"Договор"));
        AddField(stages, "N_ET", 0, 0, 0, Q(u"Этап"), 11);
        AddField(stages, "NAME", 1, 30, 0, Q(u"Содержание этапа"));
        // Contract 1 has stages 1 and 2, so its next stage number is 3; contract 2 has a single
        // stage.
        MakeTable(stages, {{1, 3, QStringLiteral("Д-1"), 1, Q(u"Аванс")}, {1, 3, QStringLiteral("Д-1"), 2, Q(u"Поставка")},
                           {2, 3, QStringLiteral("Д-2"), 1, Q(u"Работы")}});
        TTblInfo docTypes;
        Describe(docTypes, QStringLiteral("SPR_DOK"));
        AddField(docTypes, "TIP", 0, 0, 0, {}, 11);
        AddField(docTypes, "NAME_D", 1, 30);
        AddField(docTypes, "NAME_R", 1, 20);
        // Ties document type 3, the TYP_D of both contracts, to the table G_DOG.
        MakeTable(docTypes, {{3, Q(u"Договор"), QStringLiteral("G_DOG")}});

        TTblInfo acts;
        Describe(acts, QStringLiteral("ACTS"));
        acts.TableType = QStringLiteral("REE");
        AddField(acts, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(acts, "TYP_D", 0, 0, 0, {}, 11)->ElementName = "DOC@TYP_D";
        AddField(acts, "NOM_D", 1, 10, 0, Q(u"Номер"))->ElementName = "DOC@NOM_D";
        AddField(acts, "NOM", 0, 0, 0, Q(u"Операция"), 11)->ElementName = "DOC@NOM";
        AddField(acts, "ID_DOG", 0, 0, 0, {}, 11);
        AddField(acts, "SODER", 1, 30, 0, Q(u"Содержание"));
        // The fifth value is ID_DOG: act 10 belongs to contract 1 and act 11 to contract 2, until
        // a test moves it.
        MakeTable(acts, {{10, 1, QStringLiteral("ОС1-1"), 0, 1, Q(u"Станок")}, {11, 1, QStringLiteral("ОС1-2"), 0, 2, Q(u"Автомобиль")}});

        // Two table forms lie over the one table ET: this one is named by the grid of the
        // contract's form, the next is opened as a journal of its own.
        Form("ET_TF", "ET", {"N_DOG_M", "N_ET", "NAME"});
        // The stage journal with its button DOUBLE.
        Form("ET", "ET", {"N_DOG_M", "N_ET", "NAME"}, [](TTfInfo& info) {
            info.Title = Q(u"Этапы договоров");
            TTfToolItem& button = *info.ToolBar.Add();
            button.ButtonID = QStringLiteral("DOUBLE");
            button.Hint = Q(u"Дублирование этапа");
        });
        Form("ACTS_TF", "ACTS", {"NOM_D", "NOM", "SODER"});

        InitReeHandlers();
        RegisterReeTfCom();
        table.SetTblAlias("G_DOG");
        table.Open();
        array.SetDataSet(&table);
        array.AddMesto(MakePlace("DOC", "ID", TMValue(0.0), "ID"));
        array.AddMesto(MakePlace("DOC", "TYP_D", TMValue(0.0), "TYP_D"));
        // The place is called NOM_D but reads the field N_DOG_M. The stages are later matched and
        // filled through this place.
        array.AddMesto(MakePlace("DOC", "NOM_D", TMValue(QString()), "N_DOG_M"));
        for (const char* grid : {"STAGES", "ACTS"}) {
            array.AddMesto(MakePlace("GRIDS", QLatin1String(grid), TMValue().ChangeType(vtSpecial1)));
            // The place keeps a bare pointer to its action, so the vector owns the object. Holding
            // it by unique_ptr keeps the address the same when the vector grows.
            actions.push_back(std::make_unique<TMValid>(QStringLiteral("TGridEValidaction"), QString()));
            array.GetMesto(QStringLiteral("GRIDS@") + QLatin1String(grid)).Valid = actions.back().get();
        }
        // Loads the values only after all places have been added, since it fills the places that
        // exist by then.
        array.LoadFromDataSet(&table);
        previousPrompts = SetPrompts(&prompts);
    }
    void TearDown() override
    {
        // The scripted prompts are a member of the fixture and die with it, so the previous ones
        // must be back before that.
        SetPrompts(previousPrompts);
        DoneReeHandlers();
        // The manager is shared by all tests. Emptying its list and clearing ListLoaded makes the
        // next test start from its own store and not from these forms.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    void Form(const char* tfAlias, const char* tblAlias, std::initializer_list<const char*> columns,
              const std::function<void(TTfInfo&)>& more = {})
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QLatin1String(tfAlias);
        info.TblAlias = QLatin1String(tblAlias);
        for (const char* field : columns) {
            TTfColumn& column = *info.Columns.Add();
            column.FieldAlias = QLatin1String(field);
            column.ColTitle = QLatin1String(field);
        }
        // Runs before the save, so a button or title added by the caller is stored with the form.
        if (more) more(info);
        GetTfMan()->SaveInfo(info, true);
    }
    TFWForm Screen()
    {
        TFWForm form;
        form.Form.Header.Name = Q(u"Договор");
        form.Form.Header.Left = 40;
        form.Form.Header.Top = 30;
        form.Form.Header.Right = 40 + 560;
        form.Form.Header.Bottom = 30 + 420;
        form.Form.Children.push_back(El("TWizCtlEdit", "eNom", 110, 10, 100, 22, {Text(26, "DOC@NOM_D"), Int(6, 0)}));
        // The last text pairs the grid's fields with places, line by line: ID_D with DOC@ID and
        // N_DOG_M with DOC@NOM_D. The pairs limit the rows to the open contract, and a new stage
        // gets its contract number from them.
        form.Form.Children.push_back(El("TWizCtlGrid", "gStages", 8, 40, 540, 160,
                                        {Text(43, "ET_TF"), Text(26, "GRIDS@STAGES"), Text(44, "ID_D\nDOC@ID\nN_DOG_M\nDOC@NOM_D"), Int(6, 1)}));
        form.Form.Children.push_back(El("TWizCtlGrid", "gActs", 8, 210, 540, 160,
                                        {Text(43, "ACTS_TF"), Text(26, "GRIDS@ACTS"), Text(44, "ID_DOG\nDOC@ID"), Int(6, 2)}));
        form.Form.Children.push_back(El("TWizCtlButton", "bOk", 460, 380, 88, 26, {Int(10, 1), Int(6, 3), Text(27, QStringLiteral("OK"))}));
        return form;
    }
    // Show does not return until the form is closed, so the step is queued first and runs inside
    // Show. The lambda may use the locals by reference because Run is still waiting in Show at
    // that time.
    int Run(TFormInterpr& interp, const std::function<void(TInterpForm&)>& step)
    {
        TInterpForm* form = interp.GetForm();
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            QApplication::setActiveWindow(form);
            (void)QTest::qWaitForWindowExposed(form);
            QApplication::processEvents();
            ran = true;
            step(*form);
            // Closes a form that the step left open, also when an ASSERT ended the step early;
            // otherwise Show would not return. It is queued so that the form closes after the step
            // has been left.
            if (form->isVisible()) QTimer::singleShot(0, form, [form] { form->done(99); });
        });
        const int result = interp.Show(false);
        // Without this a form that never opened would pass, because none of the checks in the step
        // would have run.
        EXPECT_TRUE(ran);
        return result;
    }
    // The grid's menu opened by the mouse: "caption|key" of every item it lists.
    QStringList MenuOf(TMasGrid& grid, const QString& picture, QAction** refresh = nullptr)
    {
        // The event is sent straight to the grid with the local point and the same point on the
        // screen, so the real mouse pointer need not be there.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30), grid.mapToGlobal(QPoint(30, 30)));
        QApplication::sendEvent(&grid, &click);
        QMenu* menu = grid.PopupMenu();
        QStringList items;
        // Waits up to 50 times 20 ms, one second. If the menu does not open, the list comes back
        // empty and the caller's comparison fails.
        for (int i = 0; i < 50 && !menu->isVisible(); ++i) QTest::qWait(20);
        if (!menu->isVisible()) return items;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            // The portable form of the key does not change with the system's language, so texts
            // such as "Ctrl+Del" can be compared.
            items << a->text() + u'|' + a->shortcut().toString(QKeySequence::PortableText);
            if (refresh && a->shortcut() == QKeySequence(QStringLiteral("Ctrl+R"))) *refresh = a;
        }
        // The menu is still open on return: the caller either clicks an item in it or closes it.
        SavePng(*menu, picture);
        return items;
    }
    void SavePng(QWidget& w, const QString& name)
    {
        const QString dirPath = QDir::temp().filePath(QStringLiteral("tramin_doc_grid_element"));
        QDir().mkpath(dirPath);
        // The driver's name in the file name keeps the run on one database from overwriting the
        // pictures of the other.
        w.grab().save(QDir(dirPath).filePath(name + QStringLiteral("_") + TestDriverName(GetParam()) + QStringLiteral(".png")));
    }
    // Walks the grid's own table, so it returns only the rows the grid lets through. It also
    // leaves the cursor at the end, so a step that needs a certain row must move there afterwards.
    static QStringList Rows(TMasGrid& grid, const char* field)
    {
        QStringList rows;
        TXTable& t = grid.Table();
        for (t.First(); !t.Eof(); t.Next()) rows << t.FieldByName(QLatin1String(field)).AsString().trimmed();
        return rows;
    }
    // Counts in the database by a separate query, so rows that the grid's conditions hide are
    // included.
    int Rows(const TTblInfo& info)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + info.PhysicalName;
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    // Changes the data behind the grid's back: an open grid keeps showing its old rows until it is
    // refreshed.
    void Exec(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.ExecSQL();
    }

    int access = 0;
    TXTable table;
    TMasOb array;
    std::vector<std::unique_ptr<TMValid>> actions;
    ScriptedPrompts prompts;
    Prompts* previousPrompts = nullptr;
};

TEST_P(DocGridElementForms, TheStagesAndTheRegistersDocumentsOfAContractWithTheirMenus)
{
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1)));
    // SetUp loaded the places before any row was looked for, so they are loaded again once the
    // cursor stands on the wanted contract.
    array.LoadFromDataSet(&table);
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Screen())));
    Run(interp, [&](TInterpForm& form) {
        auto* stages = form.findChild<TMasGrid*>(QStringLiteral("gStages"));
        auto* acts = form.findChild<TMasGrid*>(QStringLiteral("gActs"));
        // In a lambda an ASSERT leaves only the lambda; Run then closes the form and the test goes
        // on after it.
        ASSERT_TRUE(stages && acts);
        ASSERT_TRUE(stages->Active() && acts->Active()) << prompts.Texts().join(u'|').toStdString();
        EXPECT_EQ(Rows(*stages, "NAME"), (QStringList{Q(u"Аванс"), Q(u"Поставка")}));
        EXPECT_EQ(Rows(*acts, "NOM_D"), QStringList{Q(u"ОС1-1")});
        SavePng(form, QStringLiteral("contract_form"));

        QAction* refresh = nullptr;
        const QStringList actItems = MenuOf(*acts, QStringLiteral("acts_menu"), &refresh);
        // Compares just the last three items, so the general commands above them may change
        // without breaking the test.
        const QStringList tail = actItems.mid(actItems.size() - 3);
        EXPECT_EQ(tail, (QStringList{Q(u"Проводка в ЖХО|Ctrl+F2"), Q(u"Удалить проводку из ЖХО|Ctrl+Del"),
                                     Q(u"Обновить таблицу|Ctrl+R")}));
        // The refresh chosen by the mouse shows a change made meanwhile.
        Exec(QStringLiteral("UPDATE ACTS SET SODER = 'Станок с ЧПУ' WHERE ID = 10"));
        ASSERT_NE(refresh, nullptr);
        QMenu* menu = acts->PopupMenu();
        // The menu opened by MenuOf is still on the screen, so the click lands on the item's real
        // position.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(refresh).center());
        EXPECT_EQ(Rows(*acts, "SODER"), QStringList{Q(u"Станок с ЧПУ")});
        // ...and by its key.
        Exec(QStringLiteral("UPDATE ACTS SET ID_DOG = 1 WHERE ID = 11"));
        acts->Grid().setFocus();
        QTest::keyClick(&acts->Grid(), Qt::Key_R, Qt::ControlModifier);
        // Act 11 has just been moved to contract 1, so the refresh must bring in a second row and
        // not merely redraw the first.
        EXPECT_EQ(Rows(*acts, "NOM_D"), (QStringList{Q(u"ОС1-1"), Q(u"ОС1-2")}));

        const QStringList stageItems = MenuOf(*stages, QStringLiteral("stages_menu"));
        stages->PopupMenu()->close();
        // For an empty list the index is -1 and value() returns an empty string, so the check
        // fails without reading outside the list.
        EXPECT_EQ(stageItems.value(stageItems.size() - 1), Q(u"Обновить таблицу|Ctrl+R"));
        EXPECT_FALSE(stageItems.contains(Q(u"Проводка в ЖХО|Ctrl+F2")));

        // A new stage of a contract the contracts' table does not hold under its number.
        Exec(QStringLiteral("UPDATE G_DOG SET N_DOG_M = 'Д-9' WHERE ID = 1"));
        // One answer for the single message expected. The form still holds Д-1 while the table now
        // has Д-9 for this contract, so the new stage must be refused.
        prompts.Answer(mrOk);
        stages->Grid().setFocus();
        QTest::keyClick(&stages->Grid(), Qt::Key_N, Qt::ControlModifier);
        // Browse state means that the insert was stopped before a row was begun, not cancelled by
        // hand.
        EXPECT_EQ(stages->Table().State(), dsBrowse);
        EXPECT_EQ(Rows(*stages, "NAME").size(), 2);
        Exec(QStringLiteral("UPDATE G_DOG SET N_DOG_M = 'Д-1' WHERE ID = 1"));
        // Stored, it takes the new stage.
        QTest::keyClick(&stages->Grid(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(stages->Table().State(), dsInsert);
        // The number comes from the form's place DOC@NOM_D, not from the user.
        EXPECT_EQ(stages->Table().FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), Q(u"Д-1"));
        SavePng(form, QStringLiteral("contract_new_stage"));
        // Drops the unfinished row so that closing the form does not have to deal with a pending
        // insert.
        stages->Table().Cancel();
    });
    const QStringList texts = prompts.Texts();
    // Exactly one message in the whole run: the insert after the number was put back asked
    // nothing.
    EXPECT_EQ(texts, QStringList{Q(u"Сначала сохраните договор в реестре")});
}

TEST_P(DocGridElementForms, AReadOnlyFormsGridsRefuseChangesSilently)
{
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
    array.LoadFromDataSet(&table);
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Screen())));
    // Must come before Run, since the grids have to be in view mode by the time the step sends its
    // keys.
    interp.GetForm()->SetViewMode(true);
    Run(interp, [&](TInterpForm& form) {
        auto* stages = form.findChild<TMasGrid*>(QStringLiteral("gStages"));
        ASSERT_TRUE(stages && stages->Active());
        EXPECT_EQ(Rows(*stages, "NAME"), QStringList{Q(u"Работы")});
        stages->Grid().setFocus();
        QTest::keyClick(&stages->Grid(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(stages->Table().State(), dsBrowse);
        EXPECT_EQ(Rows(*stages, "NAME").size(), 1);
        SavePng(form, QStringLiteral("contract_view"));
    });
    // Contract 2 is stored unchanged, so the refusal comes from the view mode alone, and it shows
    // no message, unlike the refusal for an unstored contract.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
}

TEST_P(DocGridElementForms, DoubleInTheStageJournalAsksItsChoiceAndNumbersTheNewStage)
{
    RegisterStageJournal();
    InstallDocGridElementForms();
    MdiMain main;
    main.area.resize(800, 500);
    main.area.show();
    // The choice has to appear as a real dialog that takes keys, so the scripted prompts are set
    // aside until the end of the test.
    TQtPrompts real;
    SetPrompts(&real);
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("ET"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(GetTfMan()->ShowForm(nullptr, item, nullptr, false));
    auto* journal = dynamic_cast<TTfWndForm*>(item->Window);
    ASSERT_NE(journal, nullptr);
    QApplication::setActiveWindow(journal->window());
    journal->Grid().setFocus();
    EXPECT_TRUE(journal->Button(QStringLiteral("ScrFormBtn"))->toolTip().startsWith(Q(u"Экранная форма договора")));
    // Moves to the first row, stage 1 of contract Д-1, because the command copies the current row.
    QTest::keyClick(&journal->Grid(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(journal->Table()->FieldByName(QStringLiteral("N_ET")).AsInteger(), 1);
    QToolButton* button = nullptr;
    // The toolbar item keeps its button as a general pointer, so it is found by its ButtonID and
    // cast.
    for (int i = 0; i < journal->Info()->ToolBar.Count(); ++i)
        if (journal->Info()->ToolBar.GetItem(i)->ButtonID == u"DOUBLE")
            button = static_cast<QToolButton*>(journal->Info()->ToolBar.GetItem(i)->Button);
    ASSERT_NE(button, nullptr);
    QStringList offered;
    bool asked = false;
    // The second option first (a document on the basis), moved back to the first by the keys.
    LastStageDuplicateChoice() = 1;
    // Set before the click below, which does not return while the dialog is open. If no dialog
    // comes, asked stays false and the test fails there instead of using a null pointer.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<TFAskChoice*>(QApplication::activeModalWidget());
        if (!dialog) return;
        asked = true;
        for (QRadioButton* r : dialog->findChildren<QRadioButton*>()) offered << r->text();
        EXPECT_EQ(dialog->ItemIndex(), 1);
        SavePng(*dialog, QStringLiteral("double_choice"));
        // Goes to the widget with the focus, as a user's key would; within the group Up moves the
        // choice from the second option to the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_EQ(dialog->ItemIndex(), 0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        // A way out in case the click did not close the dialog: otherwise the click on the toolbar
        // button would never return.
        if (dialog->isVisible()) dialog->done(mrOk);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(offered, (QStringList{Q(u"Новый этап договора Д-1 по образцу текущего"),
                                    Q(u"Документ на основании этапа 1 договора Д-1")}));
    TXTable& rows = *journal->Table();
    EXPECT_EQ(rows.State(), dsInsert);
    // Contract Д-1 has stages 1 and 2, so the copy gets 3, while its name is taken from stage 1.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("N_ET")).AsInteger(), 3);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NAME")).AsString().trimmed(), Q(u"Аванс"));
    // The choice made in the dialog replaces the 1 set beforehand, so it would be offered first
    // next time.
    EXPECT_EQ(LastStageDuplicateChoice(), 0);
    SavePng(*journal->window(), QStringLiteral("double_new_stage"));
    rows.Cancel();
    // The real prompts are local and about to go, so the fixture's own are installed again.
    SetPrompts(&prompts);
    // Deletes the journal's window now, while the tables and the table form manager it uses still
    // exist.
    for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
    GetSaveTable().SetAliasEvents(QStringLiteral("G_X"), TSaveTableEvent());
    // The steps are shared by the process; an empty set keeps this test's registration out of the
    // later ones.
    StageJournalSteps() = TStageJournalSteps();
}

TEST_P(DocGridElementForms, ThePostingsOfABalanceDocumentAreItsPeriodsAndNeverEdited)
{
    TTblInfo balance;
    Describe(balance, QStringLiteral("SALDO"));
    AddField(balance, "ID", 0, 0, 0, {}, 11);
    AddField(balance, "GM_BEG", 1, 6);
    AddField(balance, "GM_END", 1, 6);
    MakeTable(balance, {{1, QStringLiteral("200304"), QString()}});
    TTblInfo postings;
    Describe(postings, QStringLiteral("G_X"));
    AddField(postings, "NOM", 0, 0, 0, Q(u"Операция"), 11);
    AddField(postings, "DATA_D", 2, 0, 0, Q(u"Дата"));
    AddField(postings, "S_SUM", 0, 12, 2, Q(u"Сумма"));
    // The dates stand on the edges of the periods: 31 March lies just before April, 1 and 30 April
    // are its ends, 30 June ends the quarter and 1 July follows it. A bound that is off by one day
    // changes the list.
    MakeTable(postings, {{1, QDate(2003, 3, 31), 10.0}, {2, QDate(2003, 4, 1), 20.0}, {3, QDate(2003, 4, 30), 30.0},
                         {4, QDate(2003, 6, 30), 40.0}, {5, QDate(2003, 7, 1), 50.0}});
    Form("G_X", "G_X", {"NOM", "DATA_D", "S_SUM"});
    struct SetUp {
        qint16 quarterly;
        const char* period;
        QStringList shown;
    };
    // The same balance document is shown twice. With months, 200304 covers April and gives
    // operations 2 and 3; with quarters, 200302 is the second quarter and adds operation 4 of 30
    // June.
    for (const SetUp& c : {SetUp{0, "200304", {QStringLiteral("2"), QStringLiteral("3")}},
                           SetUp{1, "200302", {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}}}) {
        SCOPED_TRACE(c.quarterly ? "quarterly" : "monthly");
        // Made anew in each pass and before the form, so that the grid picks its rows by the
        // period of this case.
        TFakedPeriod faked(c.quarterly, QLatin1String(c.period));
        TXTable doc;
        doc.SetTblAlias("SALDO");
        doc.Open();
        TMasOb places;
        places.SetDataSet(&doc);
        places.AddMesto(MakePlace("DOC", "ID", TMValue(0.0), "ID"));
        places.AddMesto(MakePlace("GRIDS", "GX", TMValue().ChangeType(vtSpecial1)));
        TMValid action(QStringLiteral("TGridEValidaction"), QString());
        places.GetMesto(QStringLiteral("GRIDS@GX")).Valid = &action;
        places.LoadFromDataSet(&doc);
        TFWForm screen;
        screen.Form.Header.Name = Q(u"Сальдо");
        screen.Form.Header.Right = 460;
        screen.Form.Header.Bottom = 260;
        // Unlike the contract's grids, this one has no pairs of fields and places, and G_X has no
        // field for the document. The period alone decides which rows are shown.
        screen.Form.Children.push_back(El("TWizCtlGrid", "gPostings", 8, 8, 440, 200, {Text(43, "G_X"), Text(26, "GRIDS@GX"), Int(6, 0)}));
        TFormInterpr interp(&places, false);
        ASSERT_TRUE(interp.ReadForm(WriteFWForm(screen)));
        Run(interp, [&](TInterpForm& form) {
            auto* grid = form.findChild<TMasGrid*>(QStringLiteral("gPostings"));
            ASSERT_TRUE(grid && grid->Active());
            EXPECT_EQ(Rows(*grid, "NOM"), c.shown);
            // No editing commands; a new row, a change and a deletion are refused silently.
            const QStringList items = MenuOf(*grid, c.quarterly ? QStringLiteral("postings_menu_quarter") : QStringLiteral("postings_menu_month"));
            grid->PopupMenu()->close();
            // Prints the whole menu on failure, since the bare result would not show which items
            // were there.
            EXPECT_FALSE(items.contains(Q(u"Добавить строку|Ctrl+N"))) << items.join(u'\n').toStdString();
            EXPECT_FALSE(items.contains(Q(u"Удалить строку|F4")));
            grid->Grid().setFocus();
            QTest::keyClick(&grid->Grid(), Qt::Key_N, Qt::ControlModifier);
            QTest::keyClick(&grid->Grid(), Qt::Key_F4);
            EXPECT_EQ(grid->Table().State(), dsBrowse);
            // Calls the table directly, past the menu and the keys: the refusal lies in the table
            // itself and comes as an EAbort, which shows no message.
            EXPECT_THROW(grid->Table().Append(), EAbort);
            // If the row was begun after all, it is dropped here, so the failure does not spread
            // to the closing of the form.
            if (grid->Table().State() != dsBrowse) grid->Table().Cancel();
            SavePng(form, c.quarterly ? QStringLiteral("postings_quarter") : QStringLiteral("postings_month"));
        });
        // Counted in the database, so the rows outside the period are included: F4 has deleted
        // nothing and Ctrl+N has added nothing.
        EXPECT_EQ(Rows(postings), 5);
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
}

// Runs each test on both databases; the name function puts the driver into the test's name, so a
// failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Drivers, DocGridElementForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
