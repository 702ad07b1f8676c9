// The grid's property page in the inspector over a table-form store: the link and its sample,
// the key rows and their new-row rule, the calculation rows with their kinds and editors, the
// stored texts' round trip, an unknown form keeping what it had, and OK refused with nothing
// written while a row is wrong.

#include "screenforms/forms/wiz_pg_grid.h"

#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/wiz_inspect.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/wiz_params.h"
#include "support/modal_window.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tables/forms/sel_field_form.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/mesto.h"
#include "formula/evaluate.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

class WizPGGridTest : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        // A form of the cards restricted by two key fields.
        Save("OC_KEYED", "По ключу", [](TTfInfo& info) {
            info.Restrict.KeyField[0] = QStringLiteral("NAIM");
            info.Restrict.KeyField[1] = QStringLiteral("SUMMA");
            info.Restrict.NumKeyFields = 2;
        });
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        d = std::make_unique<TWizForm>();
        d->Places->AddGroup(new TMGroup(QStringLiteral("ДОК"), QStringLiteral("Документ")));
        struct P {
            const char16_t* name;
            const char16_t* field;
            TValueType type;
        };
        for (const P& p : {P{u"СТРОКИ", u"OC_CARDS", vtSpecial1}, P{u"ЧУЖИЕ", u"OC_NOWHERE", vtSpecial1},
                           P{u"ИТОГ", u"", vtNumber}, P{u"КОД", u"", vtString}}) {
            auto* place = new TMesto(TMName({}, S(p.name), S(p.field), S(p.name), QStringLiteral("ДОК"), {}, {}), 0, 0);
            place->Value.ChangeType(p.type);
            d->Places->AddMesto(place);
        }
        d->resize(700, 500);
        d->show();
        grid = d->Ctls->AddNew(nullptr, QStringLiteral("TWizCtlGrid"), {{}, {}, 8, 8, 8, 8}, false, false, {}, true);
    }
    void TearDown() override
    {
        inspect.reset();
        d.reset();
        WizParams() = saved;
        TfWindow::TearDown();
    }
    void Set(int code, const QString& value) { grid->Props().SetProp(TPropValue(uint16_t(code), value)); }
    QVariant Get(int code) const { return grid->Props().GetPropByCode(code).Value; }
    void Store(const QString& place, const QString& form, const QString& keys, const QString& calcs)
    {
        Set(691, form);
        Set(419, place);
        Set(707, keys);
        Set(723, calcs);
    }
    // The inspector on the grid; its page.
    TWizPGGrid& Inspect()
    {
        inspect.reset();
        d->Ctls->SetSelection(false, nullptr, false);
        grid->Select(true, true);
        inspect = std::make_unique<TWizInspect>(false, *d);
        inspect->resize(640, 480);
        auto* page = dynamic_cast<TWizPGGrid*>(static_cast<TWizCtlGrid*>(grid)->Page.get());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    bool Ok()
    {
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
        return inspect->result() == QDialog::Accepted;
    }
    template <class W>
    static W* Child(const TWizPGGrid& p, const char* name)
    {
        W* w = p.pcPages->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static bool TabShown(const TWizPGGrid& p, QWidget* tab) { return p.pcPages->isTabVisible(p.pcPages->indexOf(tab)); }
    static QStringList KeyRows(const TWizPGGrid& p)
    {
        QStringList rows;
        for (int r = 0; r < p.RKey->rowCount(); ++r) rows << p.RKey->item(r, 0)->text() + u'=' + p.RKey->item(r, 1)->text();
        return rows;
    }
    void Picture(const char* name, QWidget* w)
    {
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir::temp().filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
    }

    TWizParams saved;
    std::unique_ptr<TWizForm> d;
    std::unique_ptr<TWizInspect> inspect;
    TWizCtl* grid = nullptr;
};

const QString kProcedure = QStringLiteral("SUM=0\r\nGOFIRST\r\nDO UNTIL EOF\r\n      SUM=SUMMA+SUM\r\n      GONEXT\r\nLOOP\r\nRETURN SUM");

}  // namespace

// The stored texts read into the rows and written back as they were: a procedure of several
// lines with 0x01 0x01 for its line breaks, a field, a query; the link shown with the form's
// title, the sample over the cards, the editor page of each kind.
TEST_P(WizPGGridTest, TheKeyAndCalculationTextsComeBackAsStored)
{
    QString encoded = kProcedure;
    encoded.replace(QStringLiteral("\r\n"), QStringLiteral("\x01\x01"));
    // Longer than any editor of old held: stored whole.
    const QString longSql = QStringLiteral("SELECT COUNT(*) FROM CARDS WHERE NAIM <> '") + QString(70000, u'я') + u'\'';
    const QString keys = QStringLiteral("ID\r\nДОК@КОД\r\nNAIM\r\n\"Станок\"\r\n");
    const QString calcs = QStringLiteral("2\r\n") + encoded + QStringLiteral("\r\nДОК@ИТОГ\r\n1\r\nSUMMA\r\nДОК@ИТОГ\r\n3\r\n") +
                          longSql + QStringLiteral("\r\nДОК@КОД\r\n");
    Store(QStringLiteral("ДОК@СТРОКИ"), QStringLiteral("OC_CARDS"), keys, calcs);
    Set(804, QStringLiteral("1"));

    TWizPGGrid& p = Inspect();
    EXPECT_EQ(p.LinkTfEdit->text(), QStringLiteral("OC_CARDS - [Карточки]"));
    EXPECT_EQ(Child<QLabel>(p, "lData")->text(), QStringLiteral("ДОК@СТРОКИ"));
    EXPECT_TRUE(p.cbReadOnly->isChecked());
    EXPECT_FALSE(p.pGrid->isHidden());
    EXPECT_EQ(p.tcGrid->TfAlias(), QStringLiteral("OC_CARDS"));
    EXPECT_TRUE(p.tcGrid->Active());
    EXPECT_TRUE(TabShown(p, p.etKey));
    EXPECT_TRUE(TabShown(p, p.Evaluate));
    EXPECT_EQ(KeyRows(p), (QStringList{"ID=ДОК@КОД", "NAIM=\"Станок\""}));
    EXPECT_EQ(p.RKeyGrid->verticalHeader()->count(), 2) << "the grid shows the rows loaded";
    ASSERT_EQ(p.FEval->rowCount(), 3);

    // Each row shows its kind's editor; the procedure with its lines, the caret's line counted.
    struct Row {
        int kind;
        int page;
    };
    const Row rows[] = {{2, TWizPGGrid::epFormula}, {1, TWizPGGrid::epSum}, {3, TWizPGGrid::epSql}};
    for (int r = 0; r < 3; ++r) {
        p.EvalGrid->setCurrentIndex(p.FEval->index(r, 0));
        EXPECT_EQ(p.EvalGroup->checkedId(), rows[r].kind) << r;
        EXPECT_EQ(p.EvalNote->currentIndex(), rows[r].page) << r;
        EXPECT_EQ(!p.btnSelField->isHidden(), rows[r].page == TWizPGGrid::epSum) << r;
    }
    EXPECT_EQ(p.SQL->toPlainText(), longSql);
    p.EvalGrid->setCurrentIndex(p.FEval->index(1, 0));
    EXPECT_EQ(p.EvalField->currentItem() ? p.EvalField->currentItem()->text() : QString(), QStringLiteral("SUMMA"));
    EXPECT_EQ(p.EvalField->count(), 3) << "the form's three columns";
    p.EvalGrid->setCurrentIndex(p.FEval->index(0, 0));
    EXPECT_EQ(p.EvalFormula->toPlainText(), QString(kProcedure).remove(u'\r'));
    QTextCursor at = p.EvalFormula->textCursor();
    at.movePosition(QTextCursor::Start);
    p.EvalFormula->setTextCursor(at);
    EXPECT_EQ(p.StatusBar->text(), QStringLiteral("Строка номер 1"));
    at.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 3);
    p.EvalFormula->setTextCursor(at);
    EXPECT_EQ(p.StatusBar->text(), QStringLiteral("Строка номер 4"));

    inspect->show();
    for (QWidget* tab : {p.pcPages->widget(0), static_cast<QWidget*>(p.etKey), static_cast<QWidget*>(p.Evaluate)}) {
        p.pcPages->setCurrentWidget(tab);
        inspect->pcPages->setCurrentIndex(1);
        Picture(tab == p.etKey ? "wiz_pg_grid_key" : tab == p.Evaluate ? "wiz_pg_grid_calc" : "wiz_pg_grid_main", inspect.get());
    }
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(707).toString(), keys);
    EXPECT_EQ(Get(723).toString(), calcs);
    EXPECT_EQ(Get(691).toString(), QStringLiteral("OC_CARDS"));
    EXPECT_EQ(Get(419).toString(), QStringLiteral("ДОК@СТРОКИ"));
    EXPECT_TRUE(Get(804).toBool());
}

// A linked form the store does not know: " - [???]", no sample, no key or calculation tab;
// both texts go back unchanged on OK.
TEST_P(WizPGGridTest, AnUnknownFormKeepsItsKeysAndCalculations)
{
    const QString keys = QStringLiteral("ID\r\nДОК@КОД\r\n");
    const QString calcs = QStringLiteral("1\r\nSUMMA\r\nДОК@ИТОГ\r\n");
    Store(QStringLiteral("ДОК@СТРОКИ"), QStringLiteral("OC_GONE"), keys, calcs);
    TWizPGGrid& p = Inspect();
    EXPECT_EQ(p.LinkTfEdit->text(), QStringLiteral("OC_GONE - [???]"));
    EXPECT_TRUE(p.pGrid->isHidden());
    EXPECT_FALSE(TabShown(p, p.etKey));
    EXPECT_FALSE(TabShown(p, p.Evaluate));
    EXPECT_EQ(p.RKey->rowCount(), 0);
    p.cbDelayable->setChecked(true);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(707).toString(), keys) << "the rows were never loaded: the text stays";
    EXPECT_EQ(Get(723).toString(), calcs);
    EXPECT_EQ(Get(691).toString(), QStringLiteral("OC_GONE"));
    EXPECT_TRUE(Get(900).toBool());
}

// Choosing the place links the place's own form, a place naming no known form clears the
// link, "(нет)" from the chooser is stored as it reads, "&Очистить" leaves neither.
TEST_P(WizPGGridTest, ThePlaceAndTheChooserSetTheLink)
{
    Store(QString(), QString(), QString(), QString());
    TWizPGGrid& p = Inspect();
    EXPECT_EQ(Child<QLabel>(p, "lData")->text(), QStringLiteral("<нет>"));
    EXPECT_FALSE(p.LinkTfEdit->isEnabled());
    const auto choosePlace = [&](const QString& name) {
        auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; }, [name](QWidget* w) {
            auto* tree = static_cast<TMasobSel*>(w);
            const QList<QTreeWidgetItem*> found = tree->tvMO->findItems(name, Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty());
            tree->tvMO->setCurrentItem(found.front());
            QTest::mouseClick(tree->bOk, Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(p, "bSelect"), Qt::LeftButton);
        EXPECT_TRUE(*chosen);
    };
    choosePlace(QStringLiteral("СТРОКИ"));
    EXPECT_EQ(p.Link(), QStringLiteral("OC_CARDS"));
    EXPECT_TRUE(p.LinkTfEdit->isEnabled());
    EXPECT_FALSE(p.pGrid->isHidden());
    choosePlace(QStringLiteral("ЧУЖИЕ"));
    EXPECT_EQ(p.Link(), QString());
    EXPECT_TRUE(p.pGrid->isHidden());

    const auto chooseForm = [&](int row) {
        auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTfForm*>(w) != nullptr; }, [row](QWidget* w) {
            auto* dialog = static_cast<TSelTfForm*>(w);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Табличные формы"));
            EXPECT_EQ(dialog->ListBox->currentRow(), 0) << "the first entry chosen";
            dialog->ListBox->setCurrentRow(row);
            QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(p.LinkTfBtn, Qt::LeftButton);
        EXPECT_TRUE(*chosen);
    };
    chooseForm(2);  // after " (нет)" and OC_CARDS
    EXPECT_EQ(p.Link(), QStringLiteral("OC_KEYED"));
    EXPECT_EQ(p.LinkTfEdit->text(), QStringLiteral("OC_KEYED - [По ключу]"));
    EXPECT_FALSE(p.pGrid->isHidden());
    chooseForm(0);
    EXPECT_EQ(p.Link(), QStringLiteral("(нет)"));
    EXPECT_EQ(p.LinkTfEdit->text(), QStringLiteral("(нет)"));
    EXPECT_TRUE(p.pGrid->isHidden());
    EXPECT_FALSE(TabShown(p, p.etKey));
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(691).toString(), QStringLiteral("(нет)"));
    EXPECT_EQ(Get(419).toString(), QStringLiteral("ДОК@ЧУЖИЕ"));

    TWizPGGrid& again = Inspect();
    QTest::mouseClick(Child<QPushButton>(again, "Button1"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>(again, "lData")->text(), QStringLiteral("<нет>"));
    EXPECT_EQ(again.Link(), QString());
    EXPECT_FALSE(again.LinkTfBtn->isEnabled());
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(419).toString(), QString());
}

// New key rows take the restriction's key fields in turn, then the first column's field; the
// drop-down offers the key fields; "v" is typed into the cell while F7 opens the chooser; a
// key field emptied while typing is refused and set again; an untouched new row is dropped.
TEST_P(WizPGGridTest, KeyRowsFollowTheFormsRestriction)
{
    Store(QStringLiteral("ДОК@СТРОКИ"), QStringLiteral("OC_KEYED"), QString(), QString());
    TWizPGGrid& p = Inspect();
    inspect->show();
    inspect->pcPages->setCurrentIndex(1);
    p.pcPages->setCurrentWidget(p.etKey);
    EXPECT_EQ(p.KeyList(), (QStringList{"NAIM", "SUMMA"}));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(p.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(KeyRows(p), (QStringList{"NAIM=", "SUMMA=", "ID="}));
    EXPECT_EQ(p.RKeyGrid->verticalHeader()->count(), 3) << "the grid shows the rows made";
    QTest::mouseClick(p.SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(p.RKey->rowCount(), 2);

    // "v" in the formula cell is typed; F7 opens the constructor on the cell's formula.
    QStringList built;
    SetExprBuilder([&](TEvaluate& evaluator, int, const QString&) {
        built << evaluator.GetText();
        evaluator.SetText(QStringLiteral("ДОК@КОД"));
        return true;
    });
    p.RKeyGrid->setCurrentIndex(p.RKey->index(0, 1));
    p.RKeyGrid->setFocus();
    QTest::keyClicks(p.RKeyGrid, QStringLiteral("v"));
    auto* editor = qobject_cast<QLineEdit*>(p.RKeyGrid->indexWidget(p.RKey->index(0, 1)));
    ASSERT_NE(editor, nullptr) << "the letter opened the cell";
    EXPECT_EQ(editor->text(), QStringLiteral("v"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the cell takes the text once the editor closes
    EXPECT_EQ(p.RKey->item(0, 1)->text(), QStringLiteral("v"));
    EXPECT_TRUE(built.isEmpty());
    p.RKeyGrid->setCurrentIndex(p.RKey->index(0, 1));
    QTest::keyClick(p.RKeyGrid, Qt::Key_F7);
    SetExprBuilder({});
    EXPECT_EQ(built, QStringList{"v"});
    EXPECT_EQ(p.RKey->item(0, 1)->text(), QStringLiteral("ДОК@КОД"));

    // F7 on the key field: the field chooser of the form's table.
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelFieldForm*>(w) != nullptr; }, [](QWidget* w) {
        auto* dialog = static_cast<TSelFieldForm*>(w);
        for (int i = 0; i < dialog->ListBox->count(); ++i)
            if (dialog->ListBox->item(i)->text().contains(QStringLiteral("SUMMA"))) dialog->ListBox->setCurrentRow(i);
        QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
    });
    p.RKeyGrid->setCurrentIndex(p.RKey->index(0, 0));
    QTest::keyClick(p.RKeyGrid, Qt::Key_F7);
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(p.RKey->item(0, 0)->text(), QStringLiteral("SUMMA"));

    // The key field emptied: the message, and the rule's field (past the list: ID).
    prompts.Answer(mrOk, QStringLiteral("Имя поля не может быть пустым!"));
    p.RKey->item(1, 0)->setText(QString());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(p.RKey->item(1, 0)->text(), QStringLiteral("ID"));
    p.RKey->item(1, 1)->setText(QStringLiteral("ДОК@КОД"));
    Picture("wiz_pg_grid_keys", inspect.get());
    QTest::mouseClick(p.SpeedButton1, Qt::LeftButton);  // left untouched: dropped on OK
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(707).toString(), QStringLiteral("SUMMA\r\nДОК@КОД\r\nID\r\nДОК@КОД\r\n"));
}

// Calculations: choosing a kind empties the data and shows its editor, the sample program goes
// in at the caret, the place tree fills the result, an emptied table starts a new row.
TEST_P(WizPGGridTest, CalculationRowsTakeTheirKindsAndData)
{
    Store(QStringLiteral("ДОК@СТРОКИ"), QStringLiteral("OC_CARDS"), QString(), QStringLiteral("1\r\nSUMMA\r\nДОК@ИТОГ\r\n"));
    TWizPGGrid& p = Inspect();
    p.EvalGroup->button(TWizPGGrid::ekProcedure)->click();
    EXPECT_EQ(p.EvalNote->currentIndex(), TWizPGGrid::epFormula);
    EXPECT_EQ(p.EvalFormula->toPlainText(), QString()) << "the field went with its kind";
    Child<QToolButton>(p, "btnSample")->click();
    EXPECT_EQ(p.EvalFormula->toPlainText(),
              QStringLiteral("SUM=0\nGOFIRST\nDO UNTIL EOF\n      SUM=1+SUM\n      GONEXT\nLOOP\nRETURN SUM"));
    EXPECT_EQ(p.StatusBar->text(), QStringLiteral("Строка номер 7"));
    p.EvalGroup->button(TWizPGGrid::ekProcedure)->click();
    EXPECT_TRUE(p.EvalFormula->toPlainText().startsWith(QStringLiteral("SUM=0"))) << "the kind it had: the program stays";

    QTest::mouseClick(p.btnAddCalc, Qt::LeftButton);
    EXPECT_EQ(p.FEval->rowCount(), 2);
    EXPECT_EQ(p.EvalNote->currentIndex(), TWizPGGrid::epNone);
    p.EvalGroup->button(TWizPGGrid::ekMax)->click();
    EXPECT_EQ(p.EvalNote->currentIndex(), TWizPGGrid::epSum);
    p.EvalField->setCurrentRow(2);
    auto placed = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; }, [](QWidget* w) {
        auto* tree = static_cast<TMasobSel*>(w);
        const QList<QTreeWidgetItem*> found = tree->tvMO->findItems(QStringLiteral("ИТОГ"), Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        tree->tvMO->setCurrentItem(found.front());
        QTest::mouseClick(tree->bOk, Qt::LeftButton);
    });
    QTest::mouseClick(p.btnSelMesto, Qt::LeftButton);
    EXPECT_TRUE(*placed);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(723).toString(), QStringLiteral("2\r\nSUM=0\x01\x01GOFIRST\x01\x01" "DO UNTIL EOF\x01\x01      SUM=1+SUM\x01\x01"
                                                  "      GONEXT\x01\x01LOOP\x01\x01RETURN SUM\r\nДОК@ИТОГ\r\n"
                                                  "4\r\nSUMMA\r\nДОК@ИТОГ\r\n"));

    // Both rows deleted: the table starts a new row, dropped unchanged.
    TWizPGGrid& again = Inspect();
    QTest::mouseClick(again.btnDelCalc, Qt::LeftButton);
    QTest::mouseClick(again.btnDelCalc, Qt::LeftButton);
    EXPECT_EQ(again.FEval->rowCount(), 1);
    QTest::mouseClick(again.btnDelCalc, Qt::LeftButton);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(723).toString(), QString());
}

// A wrong row refuses OK before anything is written: its message, its tab shown, the
// inspector open; the control keeps every property, the ones before the rows too.
TEST_P(WizPGGridTest, AWrongRowKeepsTheInspectorOpenAndWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(TWizPGGrid&)> act;
        const char16_t* message;
        bool keyTab;
    };
    const std::vector<Case> cases{
        {"a key row without its formula",
         [](TWizPGGrid& p) {
             p.AddKey();
             p.RKey->item(0, 0)->setText(QStringLiteral("NAIM"));
         },
         u"Должна быть введена формула!", true},
        {"a calculation without data", [](TWizPGGrid& p) { p.EvalGroup->button(TWizPGGrid::ekSum)->click(); },
         u"Не задан источник данных!", false},
        {"a query the run time refuses",
         [](TWizPGGrid& p) {
             p.EvalGroup->button(TWizPGGrid::ekSql)->click();
             p.SQL->setPlainText(QStringLiteral("DELETE FROM CARDS"));
         },
         u"Итог по SQL допускает только выражение SELECT", false},
        {"two statements", [](TWizPGGrid& p) {
             p.EvalGroup->button(TWizPGGrid::ekSql)->click();
             p.SQL->setPlainText(QStringLiteral("SELECT 1; DROP TABLE CARDS"));
         },
         u"Итог по SQL допускает только выражение SELECT", false},
        {"data holding the line mark", [](TWizPGGrid& p) {
             p.EvalGroup->button(TWizPGGrid::ekProcedure)->click();
             p.EvalFormula->setPlainText(QStringLiteral("RETURN\x01 1"));
         },
         u"Недопустимый символ в тексте", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(QStringLiteral("ДОК@СТРОКИ"), QStringLiteral("OC_CARDS"), QString(), QString());
        TWizPGGrid& p = Inspect();
        c.act(p);
        p.cbReadOnly->setChecked(true);
        inspect->eLeft->setText(QStringLiteral("40"));
        prompts.Answer(mrOk, S(c.message));
        EXPECT_FALSE(Ok());
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(p.pcPages->currentWidget(), c.keyTab ? p.etKey : p.Evaluate);
        EXPECT_EQ(inspect->pcPages->currentIndex(), 1);
        EXPECT_FALSE(Get(804).toBool());
        EXPECT_EQ(grid->Props().GetRect().Left, 8);
        EXPECT_EQ(Get(707).toString(), QString());
        EXPECT_EQ(Get(723).toString(), QString());
        inspect->reject();
    }
}

// A row is posted when the user moves off it: a calculation without data keeps its row current
// and adds none, a refused query keeps its row; a key row without its formula keeps the tab
// "Ключ", a key row added and left unchanged goes when the tab is left.
TEST_P(WizPGGridTest, ARowIsPostedWhenTheUserMovesOffIt)
{
    Store(QStringLiteral("ДОК@СТРОКИ"), QStringLiteral("OC_CARDS"), QString(), QString());
    TWizPGGrid& p = Inspect();
    p.EvalGroup->button(TWizPGGrid::ekSum)->click();
    prompts.Answer(mrOk, QStringLiteral("Не задан источник данных!"));
    QTest::mouseClick(p.btnAddCalc, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(p.FEval->rowCount(), 1);
    p.EvalField->setCurrentRow(0);
    QTest::mouseClick(p.btnAddCalc, Qt::LeftButton);
    ASSERT_EQ(p.FEval->rowCount(), 2);
    p.EvalGroup->button(TWizPGGrid::ekSql)->click();
    p.SQL->setPlainText(QStringLiteral("UPDATE CARDS SET SUMMA = 0"));
    prompts.Answer(mrOk, QStringLiteral("Итог по SQL допускает только выражение SELECT"));
    p.EvalGrid->setCurrentIndex(p.FEval->index(0, 0));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(p.EvalGrid->currentIndex().row(), 1);
    EXPECT_EQ(p.SQL->toPlainText(), QStringLiteral("UPDATE CARDS SET SUMMA = 0"));
    p.SQL->setPlainText(QStringLiteral("SELECT MAX(ID) FROM CARDS"));
    p.EvalGrid->setCurrentIndex(p.FEval->index(0, 0));
    EXPECT_EQ(p.EvalGrid->currentIndex().row(), 0);

    p.pcPages->setCurrentWidget(p.etKey);
    p.AddKey();
    p.RKey->item(0, 0)->setText(QStringLiteral("NAIM"));
    prompts.Answer(mrOk, QStringLiteral("Должна быть введена формула!"));
    p.pcPages->setCurrentIndex(0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(p.pcPages->currentWidget(), p.etKey);
    p.RKey->item(0, 1)->setText(QStringLiteral("ДОК@КОД"));
    p.AddKey();
    p.pcPages->setCurrentIndex(0);
    EXPECT_EQ(p.pcPages->currentIndex(), 0);
    EXPECT_EQ(KeyRows(p), QStringList{"NAIM=ДОК@КОД"}) << "the untouched row went";
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Get(723).toString(), QStringLiteral("1\r\nID\r\n\r\n3\r\nSELECT MAX(ID) FROM CARDS\r\n\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, WizPGGridTest, ::testing::Values(TestDriver::Sqlite), XTableDriverName);
