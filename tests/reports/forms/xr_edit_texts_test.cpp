// "Шапка / подвал" of the template editor: the switches enabling their texts and the text
// buttons, a formula at the caret edited and replaced with its brackets, REP_LINES offered to
// the report footer only, the text check, the texts and options taken back, the view-only page.

#include "formula/evaluate.h"
#include "queries/query_store_fixture.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_texts.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture holds one sample template in info. Each test gets its own form from Open, which
// copies the template in, shows the window and brings the texts page to the front, so edits reach
// form->Info and info stays the reference to compare with.
class XREditTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.Alias = "REP";
        info.Caption = "Отчет";
        info.SourceKind = 2;
        info.IsNew = 0;
        info.HasTitle = 1;
        // The footer is off but still has a stored line, so a test that ticks the switch finds
        // "Исполнитель" already in the box.
        info.HasFooter = 0;
        // The caret position used in the formula test counts characters in this first line, so
        // changing the words before «PERIOD» means changing that number too.
        info.TitleText = QStringList{"Ведомость за «PERIOD» год", "вторая строка"};
        info.FooterText = QStringList{"Исполнитель"};
        info.TitleSeparated = 1;
    }
    // The builder handler is global and captures locals of the test body by reference, so it must
    // not outlive the test.
    void TearDown() override { SetExprBuilder(nullptr); }
    std::unique_ptr<TXREditForm> Open(bool viewOnly = false)
    {
        auto form = std::make_unique<TXREditForm>(nullptr, nullptr, viewOnly);
        form->Info.Assign(info);
        form->Info.IsNew = 0;
        form->show();
        QApplication::processEvents();
        form->RepPage->setCurrentWidget(form->TextsPage);
        return form;
    }

    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
    TXRInfo info;
};

TEST_F(XREditTextsTest, TheSwitchesEnableTheirTextsAndTheTextButtons)
{
    auto form = Open();
    TXRTextsPage& page = *form->Texts;
    EXPECT_TRUE(form->RepPage->isTabEnabled(1));
    EXPECT_EQ(page.Texts[0]->toPlainText(), "Ведомость за «PERIOD» год\nвторая строка");
    EXPECT_TRUE(page.Texts[0]->isEnabled());
    EXPECT_FALSE(page.Texts[1]->isEnabled());
    EXPECT_TRUE(page.chbTitleSeparate->isChecked());
    // Loading the template and switching tabs must not count as an edit.
    EXPECT_FALSE(form->SaveBtn->isEnabled());
    page.TitleBandPages->setCurrentWidget(page.Texts[1]);
    for (QPushButton* b : {page.InsertFormulaBtn, page.CheckTextBtn, page.FullEditBtn}) EXPECT_FALSE(b->isEnabled());
    // Going back to the title first makes the later CurrentBand check meaningful: ticking the
    // footer switch itself has to bring the footer forward.
    page.TitleBandPages->setCurrentWidget(page.Texts[0]);
    // The click lands near the left edge because a check box reacts only over its mark and label,
    // and the middle of a wide one may be empty.
    QTest::mouseClick(page.chbFooter, Qt::LeftButton, {}, QPoint(8, page.chbFooter->height() / 2));
    EXPECT_TRUE(page.Texts[1]->isEnabled());
    EXPECT_EQ(page.CurrentBand(), 1);
    EXPECT_TRUE(page.Texts[1]->hasFocus());
    for (QPushButton* b : {page.InsertFormulaBtn, page.CheckTextBtn, page.FullEditBtn}) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(form->SaveBtn->isEnabled());

    // What the page holds goes back into the template.
    page.chbPageFooterAfterText->setChecked(true);
    page.Texts[1]->setPlainText("Исполнитель\nГлавный бухгалтер");
    ASSERT_TRUE(form->CollectTemplate(false));
    EXPECT_EQ(form->Info.HasFooter, 1);
    EXPECT_EQ(form->Info.FooterText, (QStringList{"Исполнитель", "Главный бухгалтер"}));
    EXPECT_EQ(form->Info.PageFooterAfterText, 1);
    // The title was never touched, so both of its lines must come through the page unchanged.
    EXPECT_EQ(form->Info.TitleText, info.TitleText);
}

TEST_F(XREditTextsTest, AFormulaAtTheCaretIsEditedAndReplacedWithItsBracketsAndRepLinesIsTheFootersOnly)
{
    auto form = Open();
    TXRTextsPage& page = *form->Texts;
    QString given;
    bool knowsRepLines = false;
    // The handler stands in for the constructor dialog: it records the text it was given, and the
    // text it leaves in the evaluator is what the page inserts once it returns true.
    SetExprBuilder([&](TEvaluate& evaluator, int kind, const QString&) {
        EXPECT_EQ(kind, 1);
        given = evaluator.GetText();
        evaluator.SetText("REP_LINES");
        try {
            // Calc throws on a name the evaluator does not know, so reaching the next line proves
            // REP_LINES is available. The catch keeps the exception from passing through Qt's
            // event handling.
            evaluator.Calc();
            knowsRepLines = true;
        } catch (const std::exception&) {
            knowsRepLines = false;
        }
        // This replaces the probe text, which would otherwise end up in the band.
        evaluator.SetText("ГОД_ОТЧЕТА");
        return true;
    });
    // The caret inside «PERIOD».
    QTextCursor cursor = page.Texts[0]->textCursor();
    // The « is character 13 and PERIOD takes 14 to 19, so position 16 lies between E and R.
    cursor.setPosition(16);
    page.Texts[0]->setTextCursor(cursor);
    QTest::mouseClick(page.InsertFormulaBtn, Qt::LeftButton);
    EXPECT_EQ(given, "PERIOD");
    EXPECT_FALSE(knowsRepLines);
    EXPECT_EQ(page.Texts[0]->toPlainText(), "Ведомость за «ГОД_ОТЧЕТА» год\nвторая строка");
    EXPECT_TRUE(form->SaveBtn->isEnabled());

    QTest::mouseClick(page.chbFooter, Qt::LeftButton, {}, QPoint(8, page.chbFooter->height() / 2));
    // At the end of "Исполнитель" the caret is in no formula, so the constructor starts empty and
    // the result is inserted with new brackets instead of replacing anything.
    page.Texts[1]->moveCursor(QTextCursor::End);
    QTest::mouseClick(page.InsertFormulaBtn, Qt::LeftButton);
    EXPECT_TRUE(given.isEmpty());
    EXPECT_TRUE(knowsRepLines);
    EXPECT_EQ(page.Texts[1]->toPlainText(), "Исполнитель«ГОД_ОТЧЕТА»");
}

TEST_F(XREditTextsTest, TheTextCheckSaysAllIsRightOrWhereTheFormulaFails)
{
    auto form = Open();
    TXRTextsPage& page = *form->Texts;
    struct Case {
        const char* text;
        const char* fragment;
        bool right;
    };
    // The three texts are a complete string formula, one with a missing operand and one without
    // its closing ». The second has no expected fragment, so only the caption, kind and focus are
    // checked for it.
    for (const Case& c : {Case{"Итого «'да'»", "Все верно", true}, Case{"Итого «1 +»", nullptr, false},
                          Case{"Итого «'да'", "Отсутствует закрывающая скобка", false}}) {
        SCOPED_TRACE(c.text);
        page.Texts[0]->setPlainText(QString::fromUtf8(c.text));
        // The answer is queued before the click because the message appears while the click is
        // being handled.
        prompts.Answer(mrOk, c.fragment ? QString::fromUtf8(c.fragment) : QString());
        QTest::mouseClick(page.CheckTextBtn, Qt::LeftButton);
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().caption, "Проверка текста");
        EXPECT_EQ(prompts.shown().back().kind, c.right ? TMsgKind::Information : TMsgKind::Warning);
        if (!c.right) EXPECT_TRUE(page.Texts[0]->hasFocus());
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditTextsTest, AViewOnlyPageIsReadOnlyAndItsTextButtonsAreDisabled)
{
    auto form = Open(true);
    TXRTextsPage& page = *form->Texts;
    // The boxes are read-only, not merely disabled through their switches: the title is switched
    // on in this template.
    for (QPlainTextEdit* box : page.Texts) EXPECT_TRUE(box->isReadOnly());
    for (QPushButton* b : {page.InsertFormulaBtn, page.CheckTextBtn, page.FullEditBtn}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(page.ParamsBtn->isEnabled());
    EXPECT_FALSE(page.chbFooter->isEnabled());
    QTest::mouseDClick(page.Texts[0]->viewport(), Qt::LeftButton);
    // A double click on the title text must leave no modal window open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

namespace {

class XREditTextsQueryTest : public QueryStoreTest {
protected:
    void TearDown() override
    {
        // The handler is dropped before the base class takes the query store down.
        SetExprBuilder(nullptr);
        QueryStoreTest::TearDown();
    }
    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
};

// "Вставить формулу..." offers the title query's fields from its description, without running
// the query (there is no database here to run it on).
TEST_F(XREditTextsQueryTest, TheConstructorOffersTheTitleQuerysFields)
{
    auto title = SimpleQuery("FIRM", "SELECT NAME, INN FROM FIRMS");
    for (const char* name : {"NAME", "INN"}) {
        // The fields are described by hand, as nothing executes the SELECT. Both are strings, so
        // alltrim(NAME) + INN is a valid concatenation.
        TFieldDesc* f = title->Fields.Add();
        f->Name = name;
        f->TypeCode = qvtString;
    }
    MakeStore("TITLE.DAT", {title.get()});
    auto form = std::make_unique<TXREditForm>(nullptr, nullptr, false);
    form->Info.Alias = "REP";
    form->Info.SourceKind = 2;
    form->Info.IsNew = 0;
    // With the title switched on, the insert button is enabled for the title band, which has no
    // text yet.
    form->Info.HasTitle = 1;
    // The alias and the store name must match the query and the store made above, or the fields
    // cannot be found.
    form->Info.TitleQueryAlias = "FIRM";
    form->Info.TitleQueryDatPath = "TITLE.DAT";
    form->show();
    QApplication::processEvents();
    form->RepPage->setCurrentWidget(form->TextsPage);
    TXRTextsPage& page = *form->Texts;
    bool knowsName = false;
    SetExprBuilder([&](TEvaluate& evaluator, int, const QString&) {
        // One formula serves as both probe and result: Calc succeeds only if NAME and INN are both
        // known, and the same text is then inserted.
        evaluator.SetText("alltrim(NAME) + INN");
        try {
            evaluator.Calc();
            knowsName = true;
        } catch (const std::exception&) {
            knowsName = false;
        }
        return true;
    });
    QTest::mouseClick(page.InsertFormulaBtn, Qt::LeftButton);
    EXPECT_TRUE(knowsName);
    EXPECT_EQ(page.Texts[0]->toPlainText(), "«alltrim(NAME) + INN»");
    // An empty prompt list shows that the title query was found and described without any message
    // to the user.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

}  // namespace
