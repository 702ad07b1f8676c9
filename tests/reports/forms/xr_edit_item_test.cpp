// The properties of a header item and its column beside the header tree: the caption's lines
// kept with ";", the column's source (a field required unless the program gives the rows, a
// formula checked when typed or when the template is saved, line numbers), the decimals, the
// repeat on every fragment inherited from the top-level item.

#include "formula/evaluate.h"
#include "queries/query_com.h"
#include "queries/query_store_fixture.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_item.h"
#include "reports/forms/xr_edit_tree.h"
#include "reports/xr_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class XREditItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TXREditForm>(nullptr, nullptr, false);
        TXRInfo& info = form->Info;
        info.Alias = "REP";
        info.SourceKind = 2;
        info.IsNew = 0;
        auto add = [](TXRHeaderItem* parent, const char* id) {
            TXRHeaderItem* item = parent->AddChild();
            item->Id = id;
            item->Description = id;
            return item;
        };
        TXRHeaderItem* sum = add(info.Header, "SUM");
        sum->CaptionText = "Сумма;в рублях";
        sum->Column()->Round = 1;
        sum->Column()->Decimals = 2;
        TXRHeaderItem* tax = add(info.Header, "TAX");
        tax->Column()->Round = 1;
        tax->Column()->Decimals = 4;
        tax->Column()->ValueSource = 1;
        tax->Column()->Expression = "1 +";  // stored broken: checked only when typed or saved
        TXRHeaderItem* head = add(info.Header, "HEAD");
        head->Fixed = 1;
        add(head, "SUB");
        info.NumberColumns();
    }
    TXRHeaderPage& Show()
    {
        form->show();
        QApplication::processEvents();
        form->RepPage->setCurrentWidget(form->HeaderPage);
        QApplication::processEvents();
        return *form->Header;
    }
    void Choose(TXRHeaderPage& page, const QString& id)
    {
        QTreeWidgetItem* node = page.NodeOf(form->Info.FindItem(id));
        ASSERT_NE(node, nullptr);
        QTest::mouseClick(page.HeaderTreeView->viewport(), Qt::LeftButton, {},
                          page.HeaderTreeView->visualItemRect(node).center());
    }

    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
    std::unique_ptr<TXREditForm> form;
};

TEST_F(XREditItemTest, TheCaptionKeepsItsLinesWithSemicolonsAndEachColumnItsDecimals)
{
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    Choose(page, "SUM");
    EXPECT_EQ(panel.ItemCaptEdit->toPlainText(), "Сумма\nв рублях");
    EXPECT_EQ(panel.ColDecEdit->text(), "2");
    panel.ItemCaptEdit->setPlainText("Сумма;всего\nв рублях");
    Choose(page, "TAX");
    EXPECT_EQ(form->Info.FindItem("SUM")->CaptionText, "Сумма;всего;в рублях");
    EXPECT_EQ(panel.ColDecEdit->text(), "4");
    Choose(page, "SUM");
    EXPECT_EQ(panel.ItemCaptEdit->toPlainText(), "Сумма\nвсего\nв рублях");
    EXPECT_EQ(form->Info.FindItem("TAX")->Column()->Decimals, 4);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(XREditItemTest, DecimalsMustBeDigitsOnlyWhileRoundingIsOn)
{
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    Choose(page, "SUM");
    for (const char* typed : {"2a", "  "}) {
        SCOPED_TRACE(typed);
        panel.ColDecEdit->setText(QString::fromUtf8(typed));
        prompts.Answer(mrOk, "Значение должно быть целым числом");
        Choose(page, "HEAD");
        EXPECT_EQ(page.CurrentItem()->Id, "SUM");
        EXPECT_TRUE(panel.ColDecEdit->hasFocus());
    }
    // Rounding off: what the box holds does not matter.
    QTest::mouseClick(panel.ColDecLabel, Qt::LeftButton, {}, QPoint(8, panel.ColDecLabel->height() / 2));
    EXPECT_FALSE(panel.ColDecEdit->isEnabled());
    Choose(page, "HEAD");
    EXPECT_EQ(page.CurrentItem()->Id, "HEAD");
    EXPECT_EQ(form->Info.FindItem("SUM")->Column()->Round, 0);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditItemTest, AFormulaIsCheckedWhenTypedOrWhenTheTemplateIsSavedAndAFieldIsNeededForATableSource)
{
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    // Untouched, the stored formula passes a change of node; saving checks it.
    Choose(page, "TAX");
    EXPECT_TRUE(panel.ColExprRbtn->isChecked());
    Choose(page, "SUM");
    EXPECT_TRUE(prompts.shown().empty());
    Choose(page, "TAX");
    prompts.Answer(mrOk);
    EXPECT_FALSE(form->CollectTemplate(false));
    EXPECT_EQ(prompts.shown().back().caption, "Ошибка в выражении!");
    EXPECT_TRUE(panel.ColExprEdit->hasFocus());
    // Typed: checked at once; a good one gives the column its type.
    panel.ColExprEdit->setFocus();
    panel.ColExprEdit->selectAll();
    QTest::keyClicks(panel.ColExprEdit, "2 * 3");
    Choose(page, "SUM");
    EXPECT_EQ(form->Info.FindItem("TAX")->Column()->Expression, "2 * 3");
    EXPECT_EQ(form->Info.FindItem("TAX")->Column()->ValueType, 0);

    // A field column without its field: accepted while the program gives the rows, refused
    // for a table source.
    EXPECT_TRUE(panel.ColFieldRbtn->isChecked());
    EXPECT_EQ(panel.ColFieldCmb->currentIndex(), -1);
    Choose(page, "TAX");
    EXPECT_EQ(page.CurrentItem()->Id, "TAX");
    Choose(page, "SUM");
    form->Info.SourceKind = 0;
    prompts.Answer(mrOk, "Не задано поле таблицы/запроса");
    Choose(page, "TAX");
    EXPECT_EQ(page.CurrentItem()->Id, "SUM");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditItemTest, LineNumbersAndTheRepeatOnEveryFragment)
{
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    Choose(page, "SUM");
    QTest::mouseClick(panel.chbIsLineNum, Qt::LeftButton, {}, QPoint(8, panel.chbIsLineNum->height() / 2));
    EXPECT_TRUE(panel.ColExprRbtn->isChecked());
    EXPECT_FALSE(panel.ColFieldRbtn->isEnabled());
    EXPECT_FALSE(panel.ColExprEdit->isEnabled());
    EXPECT_TRUE(panel.chbGrLineNum->isEnabled());
    Choose(page, "SUB");
    const TXRColumn& numbers = *form->Info.FindItem("SUM")->Column();
    EXPECT_EQ(numbers.LineNumbers, 1);
    EXPECT_EQ(numbers.ValueSource, 1);
    EXPECT_EQ(numbers.ValueType, 0);
    EXPECT_TRUE(numbers.Expression.isEmpty());
    // The sub-item shows its top-level item's repeat, cannot change it and keeps none itself.
    EXPECT_TRUE(panel.chbFixedCol->isChecked());
    EXPECT_FALSE(panel.chbFixedCol->isEnabled());
    Choose(page, "HEAD");
    EXPECT_EQ(form->Info.FindItem("SUB")->Fixed, 0);
    EXPECT_TRUE(panel.chbFixedCol->isEnabled());
    EXPECT_FALSE(panel.ColumnPage->isEnabled());
}

// "Суммировать" is open only with a join condition, "По колонкам" only for a formula column; the
// two exclude each other and give the column's SumKind: 0 summed, 3 by columns, 1 neither.
TEST_F(XREditItemTest, SummingFollowsTheJoinConditionAndTheColumnsSource)
{
    TXRHeaderItem* calc = form->Info.Header->AddChild();
    calc->Id = "CALC";
    calc->Description = "CALC";
    calc->Column()->ValueSource = 1;
    calc->Column()->SumKind = 3;
    form->Info.FindItem("SUM")->Column()->SumKind = 0;
    form->Info.NumberColumns();
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    auto click = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); };
    auto sumKind = [this] { return int(form->Info.FindItem("CALC")->ColumnIfAny()->SumKind); };

    form->DSrcGroupEdit->setText("A.ID = B.ID");
    Choose(page, "SUM");
    EXPECT_TRUE(panel.cbCalcType->isEnabled());
    EXPECT_TRUE(panel.cbCalcType->isChecked());
    EXPECT_FALSE(panel.cbCalcType1->isEnabled());

    Choose(page, "CALC");
    EXPECT_TRUE(panel.cbCalcType1->isEnabled());
    EXPECT_TRUE(panel.cbCalcType1->isChecked());
    EXPECT_FALSE(panel.cbCalcType->isChecked());
    click(panel.cbCalcType);
    EXPECT_FALSE(panel.cbCalcType1->isChecked());
    Choose(page, "SUM");
    EXPECT_EQ(sumKind(), 0);

    Choose(page, "CALC");
    click(panel.cbCalcType1);
    EXPECT_FALSE(panel.cbCalcType->isChecked());
    Choose(page, "SUM");
    EXPECT_EQ(sumKind(), 3);

    // A field column cannot sum by columns: choosing the field source unticks it.
    Choose(page, "CALC");
    QTest::mouseClick(panel.ColFieldRbtn, Qt::LeftButton, {}, QPoint(8, panel.ColFieldRbtn->height() / 2));
    EXPECT_FALSE(panel.cbCalcType1->isEnabled());
    EXPECT_FALSE(panel.cbCalcType1->isChecked());
    QTest::mouseClick(panel.ColExprRbtn, Qt::LeftButton, {}, QPoint(8, panel.ColExprRbtn->height() / 2));
    EXPECT_TRUE(panel.cbCalcType1->isEnabled());
    click(panel.cbCalcType1);

    // The join condition cleared: neither summing is open, and the column is not summed.
    form->DSrcGroupEdit->clear();
    EXPECT_FALSE(panel.cbCalcType->isEnabled());
    EXPECT_FALSE(panel.cbCalcType1->isEnabled());
    EXPECT_FALSE(panel.cbCalcType1->isChecked());
    Choose(page, "SUM");
    EXPECT_EQ(sumKind(), 1);
    // Given again, the stored choice is shown.
    form->DSrcGroupEdit->setText("A.ID = B.ID");
    EXPECT_TRUE(panel.cbCalcType->isEnabled());
    EXPECT_TRUE(panel.cbCalcType->isChecked());
}

// A column looked up in a reference table stays so when it is visited and left: its own and the
// reference's key fields are kept, and without a known result field its type is any.
TEST_F(XREditItemTest, ALookedUpColumnKeepsItsSourceAndKeyFields)
{
    TXRColumn* look = form->Info.FindItem("SUM")->Column();
    look->ValueSource = 2;
    look->LookupFields = "GR";
    look->LookupKeyFields = "CODE";
    look->ValueType = 1;
    // The test store has no table descriptions: the table list, read when a look-up is shown,
    // says so unless an earlier test read a list.
    if (!GetTblMan()->Loaded()) prompts.Answer(mrOk, "описаниями таблиц");
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    form->DSrcGroupEdit->setText("A.ID = B.ID");
    Choose(page, "SUM");
    EXPECT_TRUE(panel.ColLookupRbtn->isChecked());
    EXPECT_TRUE(panel.ColLookupFldsEdit->isEnabled());
    EXPECT_FALSE(panel.ColFieldCmb->isEnabled());
    EXPECT_FALSE(panel.cbCalcType1->isEnabled());
    EXPECT_EQ(panel.ColLookupFldsEdit->text(), "GR");
    EXPECT_EQ(panel.ColLookupKeyFldsEdit->text(), "CODE");
    QTest::keyClicks(panel.ColLookupKeyFldsEdit, ";NUM");
    Choose(page, "TAX");
    EXPECT_EQ(look->ValueSource, 2);
    EXPECT_EQ(look->LookupFields, "GR");
    EXPECT_EQ(look->LookupKeyFields, "CODE;NUM");
    EXPECT_EQ(look->ValueType, 255);
    // The formula column shows no look-up.
    EXPECT_TRUE(panel.ColExprRbtn->isChecked());
    EXPECT_FALSE(panel.ColLookupFldsEdit->isEnabled());
    EXPECT_TRUE(panel.ColLookupFldsEdit->text().isEmpty());
}

}  // namespace

// --- "Шахматка", "Рашифровка значения", the look-up's field pickers ---

namespace {

// A query source and a crosstab query in a store of their own, the fields of the first offered
// to the columns and the key, the fields of the second to the caption formula.
class XRCrossTabTest : public QueryStoreTest {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        auto field = [](TQueryInfo& q, const char* name, qint8 type) {
            TFieldDesc* f = q.Fields.Add();
            f->Name = name;
            f->TypeCode = type;
        };
        auto source = SimpleQuery("SRC", "SELECT GR, SUMMA FROM T");
        field(*source, "GR", qvtString);
        field(*source, "SUMMA", qvtNumber);
        auto groups = SimpleQuery("GRS", "SELECT GR, NAME FROM G");
        field(*groups, "GR", qvtString);
        field(*groups, "NAME", qvtString);
        MakeStore("CROSS.DAT", {source.get(), groups.get()});
        form = std::make_unique<TXREditForm>(nullptr, nullptr, false);
        TXRInfo& info = form->Info;
        info.Alias = "REP";
        info.SourceKind = 1;
        info.QueryAlias = "SRC";
        info.QueryDatPath = "CROSS.DAT";
        info.IsNew = 0;
        TXRHeaderItem* sum = info.Header->AddChild();
        sum->Id = "SUM";
        sum->Description = "Сумма";
        sum->Column()->FieldName = "SUMMA";
        TXRHeaderItem* head = info.Header->AddChild();
        head->Id = "HEAD";
        head->Description = "Раздел";
        head->AddChild()->Id = "SUB";
        head->SubLevel->Items(0)->Column()->FieldName = "GR";
        info.NumberColumns();
    }
    void TearDown() override
    {
        form.reset();
        SetChooseQuery(nullptr);
        QueryStoreTest::TearDown();
    }
    TXRHeaderPage& Show()
    {
        form->show();
        QApplication::processEvents();
        form->RepPage->setCurrentWidget(form->HeaderPage);
        QApplication::processEvents();
        return *form->Header;
    }
    void Choose(TXRHeaderPage& page, const QString& id)
    {
        QTreeWidgetItem* node = page.NodeOf(form->Info.FindItem(id));
        ASSERT_NE(node, nullptr);
        QTest::mouseClick(page.HeaderTreeView->viewport(), Qt::LeftButton, {},
                          page.HeaderTreeView->visualItemRect(node).center());
    }
    static void Type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
    std::unique_ptr<TXREditForm> form;
};

// A crosstab item is refused without its key field and with a caption formula that does not
// give a string (each with the tab brought to the front and the box focused); a right one is
// stored with the query, its store and the key. A heading can be a crosstab item too.
TEST_F(XRCrossTabTest, ACrosstabItemNeedsItsKeyFieldAndAStringCaption)
{
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    Choose(page, "SUM");
    EXPECT_TRUE(panel.CrossPage->isEnabled());
    ASSERT_EQ(panel.cbCrossKeyField->count(), 2);
    EXPECT_EQ(panel.cbCrossKeyField->currentIndex(), -1);
    QString chosenStore;
    SetChooseQuery([&](QString& alias, const QString& store) {
        chosenStore = store;
        alias = "GRS";
        return true;
    });
    Type(panel.edCrossPath, "CROSS.DAT");
    QTest::mouseClick(panel.CrossQueryBtn, Qt::LeftButton);
    EXPECT_TRUE(chosenStore.endsWith("CROSS.DAT")) << chosenStore.toStdString();
    EXPECT_EQ(panel.edCrossQuery->text(), "GRS");
    EXPECT_EQ(form->Info.FindItem("SUM")->CrossQueryAlias, "GRS");

    panel.setCurrentWidget(panel.ItemDefPage);
    prompts.Answer(mrOk, "Не задано ключевое поле таблицы/запроса");
    Choose(page, "HEAD");
    EXPECT_EQ(page.CurrentItem()->Id, "SUM");
    EXPECT_EQ(panel.currentWidget(), panel.CrossPage);
    EXPECT_TRUE(panel.cbCrossKeyField->hasFocus());
    panel.cbCrossKeyField->setCurrentIndex(panel.cbCrossKeyField->findText("GR"));

    struct Case {
        const char* formula;
        const char* message;
    } refused[] = {
        {"123", "Значение выражение должно быть символьным"},
        {"NAME +", "Позиция ошибки:  "},
        {"NO_SUCH_NAME", "Сообщение:  "},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.formula);
        Type(panel.edCaptionFormula, QString::fromUtf8(c.formula));
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        Choose(page, "HEAD");
        EXPECT_EQ(page.CurrentItem()->Id, "SUM");
        EXPECT_TRUE(panel.edCaptionFormula->hasFocus());
        EXPECT_EQ(prompts.Captions().last(), "Ошибка в выражении!");
    }
    // The query's fields and the report's names are there: the check button says so.
    Type(panel.edCaptionFormula, "alltrim(NAME) + ' ' + GR");
    prompts.Answer(mrOk, "Ошибок нет");
    QTest::mouseClick(panel.CaptionCheckBtn, Qt::LeftButton);
    Choose(page, "HEAD");
    EXPECT_EQ(page.CurrentItem()->Id, "HEAD");
    TXRHeaderItem* sum = form->Info.FindItem("SUM");
    EXPECT_EQ(sum->CrossDatPath, "CROSS.DAT");
    EXPECT_EQ(sum->CrossQueryAlias, "GRS");
    EXPECT_EQ(sum->CrossKeyField, "GR");
    EXPECT_EQ(sum->CaptionFormula, "alltrim(NAME) + ' ' + GR");
    EXPECT_EQ(sum->Column()->FieldName, "SUMMA");
    // The heading shows none of it; back on the item, all of it.
    EXPECT_TRUE(panel.edCrossQuery->text().isEmpty());
    EXPECT_EQ(panel.cbCrossKeyField->currentIndex(), -1);
    Choose(page, "SUM");
    EXPECT_EQ(panel.edCrossQuery->text(), "GRS");
    EXPECT_EQ(panel.cbCrossKeyField->currentText(), "GR");
    // Saving checks the formula again.
    EXPECT_TRUE(form->CollectTemplate(false));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// The caption formula's constructor sees the crosstab query's fields; without a query, the
// report's names only. A crosstab query that the store does not hold opens nothing.
TEST_F(XRCrossTabTest, TheCaptionConstructorOffersTheCrosstabQuerysFields)
{
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    Choose(page, "SUM");
    Type(panel.edCrossPath, "CROSS.DAT");
    Type(panel.edCrossQuery, "GRS");
    Type(panel.edCaptionFormula, "GR");
    int opened = 0;
    QString given;
    bool knowsName = false;
    SetExprBuilder([&](TEvaluate& evaluator, int kind, const QString&) {
        ++opened;
        EXPECT_EQ(kind, 1);
        given = evaluator.GetText();
        evaluator.SetText("NAME");
        try {
            evaluator.Calc();
            knowsName = true;
        } catch (const std::exception&) {
            knowsName = false;
        }
        return true;
    });
    QTest::mouseClick(panel.CaptionBuilderBtn, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(given, "GR");
    EXPECT_TRUE(knowsName);
    EXPECT_EQ(panel.edCaptionFormula->text(), "NAME");
    EXPECT_TRUE(form->SaveBtn->isEnabled());
    Type(panel.edCrossQuery, "NOT_THERE");
    prompts.Answer(mrOk);
    QTest::mouseClick(panel.CaptionBuilderBtn, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    SetExprBuilder(nullptr);
}

// "Рашифровка значения" is offered for a field with a list of allowed values only; ticked, the
// column shows the field through the list, which it carries.
TEST_F(XRCrossTabTest, AFieldWithAListOfValuesCanBeShownThroughIt)
{
    TTblInfo fields;
    fields.Alias = "T";
    TTblField* kind = fields.Fields.Add();
    kind->FieldName = "KIND";
    kind->Kind = 0;
    kind->HasValueList = true;
    kind->ValueList = "1\tЗдания\n2\tМашины";
    fields.Fields.Add()->FieldName = "NAME";
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    form->SetFieldSource(&fields);
    Choose(page, "SUM");
    EXPECT_TRUE(panel.chbFieldDict->isHidden());
    panel.ColFieldCmb->setCurrentIndex(panel.ColFieldCmb->findText("KIND"));
    ASSERT_FALSE(panel.chbFieldDict->isHidden());
    EXPECT_FALSE(panel.chbFieldDict->isChecked());
    QTest::mouseClick(panel.chbFieldDict, Qt::LeftButton, {}, QPoint(8, panel.chbFieldDict->height() / 2));
    Choose(page, "HEAD");
    const TXRColumn* c = form->Info.FindItem("SUM")->Column();
    EXPECT_EQ(c->ValueSource, 3);
    EXPECT_EQ(c->FieldName, "KIND");
    EXPECT_EQ(c->LookupFields, "1\tЗдания\n2\tМашины");
    Choose(page, "SUM");
    EXPECT_TRUE(panel.ColFieldRbtn->isChecked());
    EXPECT_TRUE(panel.chbFieldDict->isChecked());
    // A field without a list: the box goes and the column shows the field itself.
    panel.ColFieldCmb->setCurrentIndex(panel.ColFieldCmb->findText("NAME"));
    EXPECT_TRUE(panel.chbFieldDict->isHidden());
    Choose(page, "HEAD");
    EXPECT_EQ(c->ValueSource, 0);
    EXPECT_EQ(c->FieldName, "NAME");
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// The look-up's own fields are picked from the data source and appended to the list; a
// reference table the table manager does not know is kept as stored when the item is visited,
// its key-field picker closed.
TEST_F(XRCrossTabTest, TheLookUpsFieldsArePickedAndAnUnknownTableIsKept)
{
    TXRColumn* look = form->Info.FindItem("SUM")->Column();
    look->ValueSource = 2;
    look->LookupFields = "GR";
    look->LookupTable = "NO_SUCH_TABLE";
    look->LookupResultField = "NAME";
    look->ValueType = 1;
    if (!GetTblMan()->Loaded()) prompts.Answer(mrOk, "описаниями таблиц");
    TXRHeaderPage& page = Show();
    TXRItemPanel& panel = *page.ItemPages;
    Choose(page, "SUM");
    ASSERT_TRUE(panel.ColLookupRbtn->isChecked());
    EXPECT_EQ(panel.ColLookupTblCmb->currentIndex(), -1);
    EXPECT_EQ(panel.ColLookupTblCmb->placeholderText(), "NO_SUCH_TABLE");
    EXPECT_TRUE(panel.LookupFieldsBtn->isEnabled());
    EXPECT_FALSE(panel.LookupKeyFieldsBtn->isEnabled());
    prompts.AnswerChoice(1, "Поле:");
    QTest::mouseClick(panel.LookupFieldsBtn, Qt::LeftButton);
    EXPECT_EQ(panel.ColLookupFldsEdit->text(), "GR;SUMMA");
    Choose(page, "HEAD");
    EXPECT_EQ(look->ValueSource, 2);
    EXPECT_EQ(look->LookupFields, "GR;SUMMA");
    EXPECT_EQ(look->LookupTable, "NO_SUCH_TABLE");
    EXPECT_EQ(look->LookupResultField, "NAME");
    EXPECT_EQ(look->ValueType, 1);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

}  // namespace
