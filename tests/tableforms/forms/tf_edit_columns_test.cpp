// The designer's page "Колонки" driven through its window: the list's buttons and keys, the
// kinds and their round trip, the field's title and mask, the title memo, the validity
// sub-page, the column check's messages and focus, read-only mode and a saved description
// read back.

#include "formula/evaluate.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_man.h"
#include "tf_edit_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Checks the text helpers behind the column page directly, so it is a plain TEST that opens no
// window. The window tests further down rely on the same rules: the stored title, the two-decimal
// mask, numbers typed with letters and the count of key fields.
TEST(TfColumnTexts, TitlesNumbersMasksAndKeyPieces)
{
    // A stored title keeps its lines joined by a semicolon, and the memo shows them on separate
    // lines. An empty last piece adds no blank line: "Сумма;" gives just "Сумма".
    EXPECT_EQ(TitleToText("Сумма;в рублях"), QStringLiteral("Сумма\nв рублях"));
    EXPECT_EQ(TitleToText("Сумма;"), QStringLiteral("Сумма"));
    EXPECT_EQ(TitleToText(""), QString());
    // On the way back, blanks at the end of each line are dropped, tabs included, but the line
    // itself stays. That is why two lines of nothing but spaces still give one semicolon.
    EXPECT_EQ(TextToTitle("Сумма  \nв рублях\t"), QStringLiteral("Сумма;в рублях"));
    EXPECT_EQ(TextToTitle("  \n "), QStringLiteral(";"));
    EXPECT_EQ(NumberOfEdit("12"), 12);
    // The whole text has to be a number. Letters, empty text and "1 2" all give 0, so a half-typed
    // number is not taken as its leading digits.
    EXPECT_EQ(NumberOfEdit("abc"), 0);
    EXPECT_EQ(NumberOfEdit(""), 0);
    EXPECT_EQ(NumberOfEdit("1 2"), 0);
    // No decimals means no mask at all, not "0.". The number of zeros is capped: asking for 30
    // decimals gives 25.
    EXPECT_EQ(DecimalMask(0), QString());
    EXPECT_EQ(DecimalMask(2), QStringLiteral("0.00"));
    EXPECT_EQ(DecimalMask(30), QStringLiteral("0.") + QString(25, u'0'));
    // The count is the number of separators plus one, so a trailing semicolon adds an empty piece
    // and empty text still counts as one. The "pieces" case below depends on this to see 2 against
    // 3.
    EXPECT_EQ(KeyPieceCount("ID;NAIM"), 2);
    EXPECT_EQ(KeyPieceCount("ID;NAIM;"), 3);
    EXPECT_EQ(KeyPieceCount(""), 1);
}

// Fixture for the page. SetUp prepares the CARDS table, Columns opens the designer on a
// description, and the small helpers act through real mouse clicks so that the page's own handlers
// run. The form, the edited description and the queued prompt answers are members the tests take
// from the base fixture.
class TfColumnsWindow : public TfEditWindow {
protected:
    void SetUp() override
    {
        TfEditWindow::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // tested here before the table is read and the field pointer is used.
        if (HasFailure()) return;
        TTblInfo cards;
        GetTblMan()->ReadTblInfo(QStringLiteral("CARDS"), cards);
        // KOD is given a list of values, which the decoded kind needs. NAIM is left without one,
        // and the test of that kind uses both.
        TTblField* kod = cards.FindFieldByName("KOD");
        kod->HasValueList = true;
        kod->ValueList = QStringLiteral("A=Первый\nB=Второй");
        // The captions follow the order of the fields in CARDS: ID, NAIM, SUMMA, DATA, OK, KOD.
        // The loop runs over the table's fields and not over this array, so a field added to CARDS
        // needs its caption here as well.
        const char* captions[] = {"Номер", "Наименование", "Сумма", "Дата", "Признак", "Код"};
        for (int i = 0; i < cards.Fields.Count(); ++i) cards.Fields.GetItem(i)->Caption = QString::fromUtf8(captions[i]);
        GetTblMan()->SaveTblInfo(cards, false);
    }
    // The designer on the description, its "Колонки" page shown by a click on its tab.
    TTfEditColumns& Columns(const QString& alias = "OC_CARDS", bool readOnly = false)
    {
        // The window must be open before its page can be found through Of. The index is checked
        // with EXPECT because ASSERT cannot be used in a function that returns a value.
        TTfEditForm& f = Edit(alias, readOnly);
        auto* tabs = f.TfPage;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        EXPECT_EQ(tabs->currentIndex(), 1);
        return *TTfEditColumns::Of(f);
    }
    // The viewport, not the list widget, takes the mouse in an item view, and visualItemRect is
    // given in the viewport's coordinates. The click may be refused when the current column is
    // faulty, so tests where that matters check the current row afterwards.
    void ClickRow(TTfEditColumns& c, int row)
    {
        QListWidget* list = c.ColumnList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Index 0 is the column's description, 1 its look on screen, 2 the validity checks and 4 the
    // names and events for the programmer. A click on a disabled tab changes nothing, which the
    // test of deleting all columns uses.
    void SubPage(TTfEditColumns& c, int index)
    {
        QTabBar* bar = c.ColumnPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Leaves the page by a click on "Общие сведения".
    void LeavePage()
    {
        // Leaving runs the column check and writes the edited column back to the description. It
        // can be refused, so the helper does not assert the new index; a test that needs it does
        // so itself.
        QTabBar* bar = form->TfPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    }
    // A radio or check box is clicked on its indicator: a click beside its text is not its.
    static void Tick(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    // Lists the columns by their field alias in the order of the description, so one joined string
    // checks both content and order. A calculated or looked-up column gives an empty entry.
    static QStringList Names(const TTfInfo& info)
    {
        QStringList names;
        for (const auto& c : info.Columns) names << c->FieldAlias;
        return names;
    }
    static QStringList Items(QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }
};

TEST_P(TfColumnsWindow, AddAllDeleteAtEachPlaceAndMove)
{
    // The default description starts with three columns, ID, NAIM and SUMMA, the first three
    // fields of CARDS. The expected lists below are built on that.
    TTfEditColumns& c = Columns();
    EXPECT_EQ(c.ColumnList->count(), 3);
    Picture(*form, "columns_def");
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    prompts.Answer(mrYes, "будет добавлена");
    QTest::mouseClick(form->AddAllColBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Для каждого поля таблицы будет добавлена колонка.\nПродолжить?"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание!"));
    // Only the fields without a column are added, at the end and in table order: DATA, OK and KOD
    // follow the three that were there. The selection goes to the first added one, row 3.
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,NAIM,SUMMA,DATA,OK,KOD"));
    EXPECT_EQ(c.ColumnList->currentRow(), 3);
    EXPECT_EQ(c.ColNameEdit->text(), QStringLiteral("Дата"));
    EXPECT_EQ(info->Columns.GetItem(5)->Width, 10);
    // The title of an added column comes from the field's caption set in SetUp, not from the
    // field's name.
    EXPECT_EQ(info->Columns.GetItem(5)->ColTitle, QStringLiteral("Код"));
    EXPECT_TRUE(form->SaveBtn->isEnabled());
    // Every field has its column now: a second time adds nothing.
    prompts.Answer(mrYes, "будет добавлена");
    QTest::mouseClick(form->AddAllColBtn, Qt::LeftButton);
    EXPECT_EQ(info->Columns.Count(), 6);

    // The second, from the view sub-page: the item at its place is shown.
    ClickRow(c, 1);
    SubPage(c, 1);
    prompts.Answer(mrNo, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Удалить колонку?"));
    // No must leave the description alone, so the count is checked before the same click is
    // repeated with Yes.
    EXPECT_EQ(info->Columns.Count(), 6);
    prompts.Answer(mrYes, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    // NAIM at row 1 is gone and SUMMA has moved up into its place, so the row number stays and the
    // editor has to show a different column.
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,SUMMA,DATA,OK,KOD"));
    EXPECT_EQ(c.ColumnList->currentRow(), 1);
    // Only the start is compared because the text in the box does not end with the field's name.
    EXPECT_EQ(c.Form.ColFieldNameCmb->currentText().left(5), QStringLiteral("SUMMA"));
    // The last, by the key Delete: the new last is shown.
    ClickRow(c, 4);
    prompts.Answer(mrYes, "");
    QTest::keyClick(c.ColumnList, Qt::Key_Delete);
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,SUMMA,DATA,OK"));
    EXPECT_EQ(c.ColumnList->currentRow(), 3);
    // At least one column has to stay unfixed, so the limit is the count less one: four columns
    // left, a maximum of 3.
    EXPECT_EQ(c.FixedColEdit->maximum(), 3);

    // The arrows move the column and keep it selected; nothing moves at the top.
    ClickRow(c, 0);
    // ID is already the first, so the up button must leave the order as it is. The down button
    // then swaps it with SUMMA, and the selection follows ID to row 1.
    QTest::mouseClick(c.ColMovUpBtn, Qt::LeftButton);
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,SUMMA,DATA,OK"));
    QTest::mouseClick(c.ColMovDownBtn, Qt::LeftButton);
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("SUMMA,ID,DATA,OK"));
    EXPECT_EQ(c.ColumnList->currentRow(), 1);
    // The number of list items is checked after the moves as well, so that a move neither drops
    // nor doubles a row.
    EXPECT_EQ(Items(c.ColumnList).size(), 4);

    // Удалить все, No keeps them; Yes leaves none, the editor off and "Описание колонки" kept.
    prompts.Answer(mrNo, "Удалить все");
    QTest::mouseClick(c.DelAllColBtn, Qt::LeftButton);
    EXPECT_EQ(info->Columns.Count(), 4);
    prompts.Answer(mrYes, "Удалить все");
    QTest::mouseClick(c.DelAllColBtn, Qt::LeftButton);
    EXPECT_EQ(info->Columns.Count(), 0);
    EXPECT_FALSE(c.ColNameEdit->isEnabled());
    EXPECT_FALSE(c.FixedColEdit->isEnabled());
    // With no columns the click on the validity tab must not take effect, so the description
    // sub-page is still the current one.
    SubPage(c, 2);
    EXPECT_EQ(c.ColumnPage->currentWidget(), c.ColDefSheet);
    // Insert adds an empty column and focuses the field.
    QTest::keyClick(c.ColumnList, Qt::Key_Insert);
    EXPECT_EQ(info->Columns.Count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), c.Form.ColFieldNameCmb);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfColumnsWindow, TheKindRoundTripShowsTheFieldAndItsChecksAgain)
{
    // The checks are put into the stored description before the window opens, so the page has to
    // load them. Item 2 is the SUMMA column.
    Save("OC_K", "Виды", [](TTfInfo& i) {
        TTfColumn& c = *i.Columns.GetItem(2);
        c.RangeCheck = true;
        c.RangeBegin = "0";
        c.RangeEnd = "100";
        c.RangeErrorMsg = "Вне диапазона";
        c.Uniq = 1;
        c.UniqErrorMsg = "Повтор";
    });
    TTfEditColumns& c = Columns("OC_K");
    ClickRow(c, 2);
    SubPage(c, 2);
    EXPECT_EQ(c.ColRangeEndEdit->text(), QStringLiteral("100"));
    EXPECT_TRUE(c.ColUniqYesRbtn->isChecked());
    Picture(*form, "columns_validity");
    Retype(c.ColRangeEndEdit, "200");  // typed, not yet written back
    SubPage(c, 0);
    // Changing the kind sets the checks aside and empties their controls, since a calculated
    // column has none. The values set aside must be those in the controls, so the 200 just typed
    // and not the stored 100.
    Tick(c.KindRbtn[1]);
    EXPECT_TRUE(c.CalcFieldGrBx->isVisible());
    EXPECT_FALSE(c.TblFieldGrBx->isVisible());
    // A calculated column is read-only by its kind, so the box is both ticked and locked.
    EXPECT_TRUE(c.ReadOnlyChkBx->isChecked());
    EXPECT_FALSE(c.ReadOnlyChkBx->isEnabled());
    EXPECT_FALSE(c.ColValidateSheet->isEnabled());
    EXPECT_TRUE(c.ColRangeBeginEdit->text().isEmpty());
    EXPECT_TRUE(c.ColUniqNoneRbtn->isChecked());
    EXPECT_FALSE(c.CallLookupEvent->isEnabled());
    Picture(*form, "columns_calc");
    Tick(c.KindRbtn[2]);
    EXPECT_TRUE(c.LookupFieldGrBx->isVisible());
    Picture(*form, "columns_lookup");
    Tick(c.KindRbtn[0]);
    // Back at the table kind after passing through two others, the field and every check return as
    // they were left. The passage through the looked-up kind must not overwrite what was set aside
    // with its own empty controls.
    EXPECT_TRUE(c.Form.ColFieldNameCmb->currentText().startsWith(QStringLiteral("SUMMA")));
    EXPECT_TRUE(c.ColValidateSheet->isEnabled());
    EXPECT_TRUE(c.ColRangeChkBx->isChecked());
    EXPECT_EQ(c.ColRangeBeginEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(c.ColRangeEndEdit->text(), QStringLiteral("200"));
    EXPECT_EQ(c.RangeCheckErrorMsgEdit->text(), QStringLiteral("Вне диапазона"));
    EXPECT_TRUE(c.ColUniqYesRbtn->isChecked());
    EXPECT_EQ(c.UniqErrorMsgEdit->text(), QStringLiteral("Повтор"));
    // Leaving keeps the column as it was.
    LeavePage();
    EXPECT_EQ(form->TfPage->currentIndex(), 0);
    // The column is read from the description only now, because leaving the page is what writes
    // it. The range end is the typed 200, which shows that the trip through the kinds lost
    // nothing.
    const TTfColumn& stored = *info->Columns.GetItem(2);
    EXPECT_EQ(stored.Kind, 0);
    EXPECT_EQ(stored.FieldAlias, QStringLiteral("SUMMA"));
    EXPECT_EQ(stored.RangeEnd, QStringLiteral("200"));
    EXPECT_EQ(stored.Uniq, 1);
    EXPECT_EQ(stored.UniqErrorMsg, QStringLiteral("Повтор"));

    // Written back while it is calculated, the column keeps none of them.
    QTest::mouseClick(form->TfPage->tabBar(), Qt::LeftButton, {}, form->TfPage->tabBar()->tabRect(1).center());
    Tick(c.KindRbtn[1]);
    // The calculated kind needs a formula, otherwise the leaving below would be refused.
    Retype(c.FldCalcExprEdit, "SUMMA*2");
    LeavePage();
    EXPECT_EQ(form->TfPage->currentIndex(), 0);
    const TTfColumn& calc = *info->Columns.GetItem(2);
    EXPECT_EQ(calc.Kind, 1);
    EXPECT_EQ(calc.Formula, QStringLiteral("SUMMA*2"));
    // The values set aside live only while the column is being edited. Once it is written as
    // calculated, the field, the range and the uniqueness are cleared in the description too.
    EXPECT_TRUE(calc.FieldAlias.isEmpty());
    EXPECT_TRUE(calc.ReadOnly);
    EXPECT_FALSE(calc.RangeCheck);
    EXPECT_TRUE(calc.RangeBegin.isEmpty() && calc.RangeEnd.isEmpty() && calc.RangeErrorMsg.isEmpty());
    EXPECT_EQ(calc.Uniq, 0);
    EXPECT_TRUE(calc.UniqErrorMsg.isEmpty());
}

// A faulty column of each rule: the page is not left, the message and its focus.
TEST_P(TfColumnsWindow, AFaultyColumnIsRefusedWithItsMessageAndFocus)
{
    struct Case {
        const char* name;
        // Puts the fault into the column before it is saved, so the window opens on a description
        // that is already faulty and the check has to find it.
        std::function<void(TTfColumn&)> column;
        std::function<void(TTfEditColumns&)> edit;
        // The message is held as UTF-16 and read with fromUtf16, and it is compared whole, line
        // breaks included.
        const char16_t* message;
        const char* focus;
    };
    // Each case breaks one rule and fills in what the other rules for that kind ask for, so the
    // message tells which rule was met. A formula of blanks counts as no formula.
    const Case cases[] = {
        {"field", [](TTfColumn& c) { c.FieldAlias = "NOSUCH"; }, {}, u"Не задано поле таблицы", "ColFieldNameCmb"},
        {"formula", [](TTfColumn& c) { c.Kind = 1; c.Formula = "  "; }, {}, u"Не задана формула", "FldCalcExprEdit"},
        {"table", [](TTfColumn& c) { c.Kind = 2; c.LookupTable = "NOSUCH"; }, {}, u"Не задана справочная таблица",
         "LookupFieldTblEdit"},
        {"keys", [](TTfColumn& c) { c.Kind = 2; c.LookupTable = "CARDS"; c.LookupResultField = "NAIM"; c.LookupKeyFields = "ID"; },
         {}, u"Не заданы ключевые поля\nв текущей таблице", "KeyFieldsEdit"},
        {"result", [](TTfColumn& c) { c.Kind = 2; c.LookupTable = "CARDS"; c.KeyFields = "ID"; c.LookupKeyFields = "ID"; },
         {}, u"Не задано поле результата\nв справочной таблице", "LookupResultFieldCmb"},
        {"lookupkeys", [](TTfColumn& c) { c.Kind = 2; c.LookupTable = "CARDS"; c.KeyFields = "ID"; c.LookupResultField = "NAIM"; },
         {}, u"Не заданы ключевые поля\nв справочной таблице", "LookupKeyFieldsEdit"},
        {"pieces",
         [](TTfColumn& c) {
             c.Kind = 2;
             c.LookupTable = "CARDS";
             c.KeyFields = "ID;NAIM";
             // The trailing semicolon is the fault: KeyPieceCount gives 2 for the current table's
             // keys and 3 for the lookup table's.
             c.LookupKeyFields = "ID;NAIM;";
             c.LookupResultField = "NAIM";
         },
         {}, u"Количество ключевых полей\nв текущей и справочной таблице\nдолжно быть одинаковым", "KeyFieldsEdit"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString alias = QStringLiteral("OC_F_") + QLatin1String(k.name);
        // Only item 1 is made faulty. The column at row 0 stays valid, so the click from it to row
        // 1 goes through.
        Save(alias, "Ошибки", [&](TTfInfo& i) { k.column(*i.Columns.GetItem(1)); });
        TTfEditColumns& c = Columns(alias);
        ClickRow(c, 1);
        // The view sub-page is opened on purpose: the refusal has to turn back to the description
        // sub-page, where the control to be focused is.
        SubPage(c, 1);
        prompts.Answer(mrOk, "");
        LeavePage();
        // ASSERT stops the test here, since taking the last of an empty list of prompts is
        // undefined. The focus widget below is checked the same way before its name is read.
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().text, QString::fromUtf16(k.message));
        EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
        EXPECT_EQ(form->TfPage->currentIndex(), 1);
        EXPECT_EQ(c.ColumnPage->currentWidget(), c.ColDefSheet);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(k.focus));
        // Another column is not selected past it either, and nothing was written.
        prompts.Answer(mrOk, "");
        // Choosing another row runs the same check, so it brings a second message and needs its
        // own answer. The current row must still be 1 after it.
        ClickRow(c, 0);
        EXPECT_EQ(c.ColumnList->currentRow(), 1);
        if (std::string(k.name) == "pieces") {
            EXPECT_EQ(info->Columns.GetItem(1)->LookupKeyFields, QStringLiteral("ID;NAIM;"));
            Picture(*form, "columns_fault");
        }
        // The window is dropped while its column is still faulty, and the next pass opens one on
        // another description. The page reference c belongs to this pass only.
        form.reset();
    }
    // The programmer's component computes the value: no formula is needed.
    Save("OC_F_EVENT", "Событие", [](TTfInfo& i) {
        i.Columns.GetItem(1)->Kind = 1;
        i.Columns.GetItem(1)->CalcHandled = true;
    });
    // The count is remembered because the cases above have already shown messages; only a new one
    // would be a failure.
    const size_t before = prompts.shown().size();
    Columns("OC_F_EVENT");
    ClickRow(*TTfEditColumns::Of(*form), 1);
    LeavePage();
    EXPECT_EQ(prompts.shown().size(), before);
    EXPECT_EQ(form->TfPage->currentIndex(), 0);
}

TEST_P(TfColumnsWindow, TheFieldGivesNameTitleAndMaskUntilTheTitleIsEditedByHand)
{
    {
        TTblInfo cards;  // "Признак" loses its title
        GetTblMan()->ReadTblInfo(QStringLiteral("CARDS"), cards);
        cards.FindFieldByName("OK")->Caption.clear();
        // The caption is removed before the designer is opened, so the page sees the field without
        // a title from the start.
        GetTblMan()->SaveTblInfo(cards, false);
    }
    TTfEditColumns& c = Columns();
    QTest::mouseClick(c.NewColBtn, Qt::LeftButton);
    // A name typed into a column whose title was never edited becomes its title.
    Retype(c.ColNameEdit, QStringLiteral("Своя;колонка"));
    // The semicolon typed into the name becomes a line break in the title memo, while the list
    // shows the name as typed. A title filled in this way does not count as edited by hand.
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Своя\nколонка"));
    EXPECT_EQ(c.ColumnList->currentItem()->text(), QStringLiteral("Своя;колонка"));
    EXPECT_FALSE(c.TitleEdited);
    QComboBox* field = c.Form.ColFieldNameCmb;
    // Goes to a field as a user would, from the top with the arrow key. Each step selects a field,
    // so the handler also runs for those passed on the way: choose(2) goes through ID and NAIM to
    // SUMMA.
    auto choose = [&](int index) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(field, Qt::Key_Down);
    };
    choose(2);  // SUMMA, two decimals
    EXPECT_EQ(c.ColNameEdit->text(), QStringLiteral("Сумма"));
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Сумма"));
    // The mask comes from the field's decimals: SUMMA has two, which gives "0.00".
    EXPECT_EQ(c.ColFormatEdit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(c.ColumnList->currentItem()->text(), QStringLiteral("Сумма"));
    // Not edited by hand: the next field's title replaces it without a question.
    choose(1);
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Наименование"));
    // A two-line title typed by hand; the next field asks, and No keeps it.
    SubPage(c, 1);
    Retype(c.ColTitleEdit, QStringLiteral("Итого  "));
    QTest::keyClick(c.ColTitleEdit, Qt::Key_Return);
    // Cyrillic letters have no key code of their own, so each one is sent as text with an unknown
    // key. The blanks at the end of both lines are deliberate, to show where they are dropped.
    for (const QChar ch : QStringLiteral("за год "))
        QTest::sendKeyEvent(QTest::KeyAction::Click, c.ColTitleEdit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    Picture(*form, "columns_view");
    SubPage(c, 0);
    prompts.Answer(mrNo, "Изменить заголовок");
    // Index 0 takes only the Home key, so the field changes once and one queued answer is enough.
    choose(0);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание!"));
    // No is the default, so pressing Enter by habit does not lose a title typed by hand.
    EXPECT_EQ(prompts.shown().back().defaultResult, mrNo);
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Итого  \nза год "));
    LeavePage();
    const TTfColumn& stored = *info->Columns.GetItem(3);
    // The No concerns the title alone: the field and the name still become those of ID. The blanks
    // seen in the memo are gone from the stored title, as TextToTitle drops them.
    EXPECT_EQ(stored.FieldAlias, QStringLiteral("ID"));
    EXPECT_EQ(stored.ColName, QStringLiteral("Номер"));
    EXPECT_EQ(stored.ColTitle, QStringLiteral("Итого;за год"));
    // The alignment was not touched, so this is what a new column starts with. The left and right
    // buttons store 0 and 1.
    EXPECT_EQ(stored.TitleAlign, 2);
    // Yes takes the field's title again.
    QTest::mouseClick(form->TfPage->tabBar(), Qt::LeftButton, {}, form->TfPage->tabBar()->tabRect(1).center());
    ClickRow(c, 3);
    prompts.Answer(mrYes, "Изменить заголовок");
    // The walk from ID to DATA passes NAIM and SUMMA, yet one answer is queued: after Yes the
    // title is the field's own again, and the later steps replace it without asking.
    choose(3);
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Дата"));
    // A field without a title: the name goes empty, a hand-made title stays, nothing is asked.
    SubPage(c, 1);
    Retype(c.ColTitleEdit, QStringLiteral("Ручной"));
    SubPage(c, 0);
    const size_t asked = prompts.shown().size();
    // choose is not used here: going back to the top would pass fields that have titles, and each
    // change could ask about the title just typed. One step down from DATA reaches OK directly.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Down);  // from "Дата" to "Признак"
    EXPECT_EQ(prompts.shown().size(), asked);
    EXPECT_TRUE(c.ColNameEdit->text().isEmpty());
    EXPECT_TRUE(field->currentText().startsWith(QStringLiteral("OK")));
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Ручной"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfColumnsWindow, TheDecodedKindWantsAFieldWithAListOfValues)
{
    TTfEditColumns& c = Columns();
    ClickRow(c, 1);  // NAIM has no list
    prompts.Answer(mrOk, "допустимых значений");
    Tick(c.KindRbtn[3]);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Данное поле не содержит списка допустимых значений"));
    // After the message the page does not go back to the old kind; it moves the field to KOD,
    // which has a list of values.
    EXPECT_TRUE(c.Form.ColFieldNameCmb->currentText().startsWith(QStringLiteral("KOD")));
    EXPECT_EQ(c.TblFieldGrBx->title(), QStringLiteral("Для поля расшифровки значения"));
    EXPECT_TRUE(c.LVChkBx->isVisible());
    // For this kind the usual read-only box is hidden and LVChkBx is shown in the same group. The
    // column is stored as read-only.
    EXPECT_FALSE(c.ReadOnlyChkBx->isVisible());
    Tick(c.LVChkBx);
    LeavePage();
    EXPECT_EQ(info->Columns.GetItem(1)->Kind, 3);
    EXPECT_EQ(info->Columns.GetItem(1)->FieldAlias, QStringLiteral("KOD"));
    EXPECT_TRUE(info->Columns.GetItem(1)->ReadOnly);
}

TEST_P(TfColumnsWindow, TheValidityChecksParkTheirTextsAndTheExpressionMustBeLogical)
{
    TTfEditColumns& c = Columns();
    ClickRow(c, 2);
    SubPage(c, 2);
    // Uniqueness: off, strict with a message, warning keeps it, off parks it.
    EXPECT_TRUE(c.ColUniqNoneRbtn->isChecked());
    EXPECT_FALSE(c.UniqErrorMsgEdit->isEnabled());
    Tick(c.ColUniqYesRbtn);
    EXPECT_TRUE(c.UniqErrorMsgEdit->isEnabled());
    Retype(c.UniqErrorMsgEdit, QStringLiteral("Такая сумма уже есть"));
    // Going from strict to warning keeps the message in its control, as both use it. Only
    // switching uniqueness off empties it, and either of the other two brings it back.
    Tick(c.ColUniqWarnRbtn);
    EXPECT_EQ(c.UniqErrorMsgEdit->text(), QStringLiteral("Такая сумма уже есть"));
    Tick(c.ColUniqNoneRbtn);
    EXPECT_TRUE(c.UniqErrorMsgEdit->text().isEmpty());
    Tick(c.ColUniqWarnRbtn);
    EXPECT_EQ(c.UniqErrorMsgEdit->text(), QStringLiteral("Такая сумма уже есть"));
    // The range: on, typed, off empties and parks, on brings back.
    Tick(c.ColRangeChkBx);
    Retype(c.ColRangeBeginEdit, "1");
    Retype(c.ColRangeEndEdit, "9");
    Retype(c.RangeCheckErrorMsgEdit, QStringLiteral("Не в диапазоне"));
    // Unticking empties and disables the range controls but keeps their texts aside, so ticking
    // again returns the 9 without retyping.
    Tick(c.ColRangeChkBx);
    EXPECT_TRUE(c.ColRangeEndEdit->text().isEmpty());
    EXPECT_FALSE(c.ColRangeEndEdit->isEnabled());
    Tick(c.ColRangeChkBx);
    EXPECT_EQ(c.ColRangeEndEdit->text(), QStringLiteral("9"));
    // The expression: a numeric one is refused, a logical one has no errors.
    Tick(c.ColVerifyExprChkBx);
    EXPECT_TRUE(c.ColVerifyExprCheckBtn->isEnabled());
    // The formula is correct in itself but gives a number, so the refusal is about the result
    // type. The focus goes back to the expression so that it can be corrected at once.
    Retype(c.ColVerifyExprEdit, "SUMMA+1");
    prompts.Answer(mrOk, "");
    QTest::mouseClick(c.ColVerifyExprCheckBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Формула должна возвращать логический тип"));
    EXPECT_EQ(QApplication::focusWidget(), c.ColVerifyExprEdit);
    Retype(c.ColVerifyExprEdit, "SUMMA>0");
    prompts.Answer(mrOk, "");
    QTest::mouseClick(c.ColVerifyExprCheckBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Ошибок нет"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Проверка формулы"));
    // The constructor asks for a logical result; its formula replaces the expression.
    int required = -1;
    // The lambda replaces the constructor's dialog: it notes which result type was asked for, puts
    // in a formula, calculates it and returns true as if confirmed. It holds a reference to a
    // local, so it is removed straight after the click.
    SetExprBuilder([&](TEvaluate& ev, int kind, const QString&) {
        required = kind;
        ev.SetText(QStringLiteral("SUMMA>1"));
        ev.Calc();
        return true;
    });
    QTest::mouseClick(c.ColVerifyExprWizardBtn, Qt::LeftButton);
    SetExprBuilder({});
    // The starting value of -1 would remain if the constructor were not called. The check of a
    // column asks for kind 3, a logical result, while a calculated column's formula asks for 7.
    EXPECT_EQ(required, 3);
    EXPECT_EQ(c.ColVerifyExprEdit->text(), QStringLiteral("SUMMA>1"));
    Picture(*form, "columns_validity_typed");
    LeavePage();
    const TTfColumn& s = *info->Columns.GetItem(2);
    EXPECT_EQ(s.Uniq, 2);
    EXPECT_EQ(s.UniqErrorMsg, QStringLiteral("Такая сумма уже есть"));
    EXPECT_TRUE(s.RangeCheck);
    // Both ends are checked in one comparison: "1" joined with "9" gives "19".
    EXPECT_EQ(s.RangeBegin + s.RangeEnd, QStringLiteral("19"));
    EXPECT_TRUE(s.VerifyCheck);
    EXPECT_EQ(s.VerifyExpr, QStringLiteral("SUMMA>1"));
}

// A table field, a calculated and a looked-up column edited on every sub-page, saved, and
// read back from the store member by member.
TEST_P(TfColumnsWindow, ASavedDescriptionReadsBackWithEveryColumnMember)
{
    Save("OC_ALL", "Все члены", [](TTfInfo& i) {
        // Without this the box for showing the column in lookup mode would be disabled, and the
        // tick on it further down would do nothing.
        i.CanLookup = true;
        TTfColumn& c = *i.Columns.GetItem(2);
        c.Kind = 2;
        // A looked-up column has no table field of its own, so the alias is cleared. The table,
        // both key lists and the result are filled so that the column passes the check.
        c.FieldAlias.clear();
        c.LookupTable = QStringLiteral("CARDS");
        c.KeyFields = QStringLiteral("ID");
        c.LookupKeyFields = QStringLiteral("ID");
        c.LookupResultField = QStringLiteral("NAIM");
    });
    TTfEditColumns& c = Columns("OC_ALL");
    // The calculated one.
    ClickRow(c, 1);
    Tick(c.KindRbtn[1]);
    // The formula has to be there before row 0 is clicked below, since an unfinished column would
    // not let the selection go.
    Retype(c.FldCalcExprEdit, "NAIM");
    c.FldCalcTypeCmb->setFocus();
    // One step down from the first entry gives the text type, stored as 1, and it is this type
    // that turns the length on.
    QTest::keyClick(c.FldCalcTypeCmb, Qt::Key_Down);  // Символьный
    EXPECT_TRUE(c.FldCalcLenEdit->isEnabled());
    Retype(c.FldCalcLenEdit, "4x");  // letters: stored as 0
    SubPage(c, 1);
    // Text that is not a number is accepted by the control and stored as width 0, by the rule of
    // NumberOfEdit.
    Retype(c.ColWidthEdit, "abc");
    c.ColAlignCmb->setFocus();
    QTest::keyClick(c.ColAlignCmb, Qt::Key_End);  // по центру
    Tick(c.ColHiddenChkBx);
    Tick(c.ColTitleAlignLeftRbtn);
    Retype(c.ColFormatForNullEdit, "-");
    SubPage(c, 4);
    Retype(c.CustCalcFieldNameEdit, "CALC_NAIM");
    Tick(c.FieldCalcEvent);
    // The table field.
    ClickRow(c, 0);
    SubPage(c, 0);
    Tick(c.ReadOnlyChkBx);
    SubPage(c, 1);
    Retype(c.ColWidthEdit, "7");
    Tick(c.ColTitleAlignRightRbtn);
    Retype(c.ColFormatEdit, "0");
    Retype(c.ColFormatForNegEdit, "(0)");
    Retype(c.ColEditFormatEdit, "9999");
    Tick(c.ColLookupVisibleChkBx);
    SubPage(c, 2);
    Tick(c.ColUniqYesRbtn);
    Retype(c.UniqErrorMsgEdit, QStringLiteral("Повтор номера"));
    Tick(c.ColRangeChkBx);
    Retype(c.ColRangeBeginEdit, "1");
    Retype(c.ColRangeEndEdit, "999");
    Retype(c.RangeCheckErrorMsgEdit, QStringLiteral("Номер вне диапазона"));
    Tick(c.ColVerifyExprChkBx);
    Retype(c.ColVerifyExprEdit, "ID>0");
    Retype(c.ColVerifyErrMsgEdit, QStringLiteral("Номер не положителен"));
    SubPage(c, 4);
    Picture(*form, "columns_spec");
    Tick(c.CallLookupEvent);
    Tick(c.FieldChangeEvent);
    Tick(c.FieldValidateEvent);
    // The looked-up one.
    ClickRow(c, 2);
    SubPage(c, 0);
    // Both key lists are changed to two pieces each. If only one were changed, the check would
    // refuse the column on saving.
    Retype(c.KeyFieldsEdit, "ID;NAIM");
    Retype(c.LookupKeyFieldsEdit, "ID;NAIM");
    c.LookupResultFieldCmb->setFocus();
    QTest::keyClick(c.LookupResultFieldCmb, Qt::Key_Home);
    SubPage(c, 4);
    Retype(c.CustCalcFieldNameEdit, "LOOK");
    // Saving is pressed with the looked-up column still being edited, so the button has to write
    // that column back before it stores the description. A disabled button afterwards shows that
    // no changes are pending.
    QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(form->SaveBtn->isEnabled());

    auto stored = Stored("OC_ALL");
    // The columns are taken by index below, so a wrong count ends the test here.
    ASSERT_EQ(stored->Columns.Count(), 3);
    const TTfColumn& t = *stored->Columns.GetItem(0);
    EXPECT_EQ(t.Kind, 0);
    EXPECT_EQ(t.FieldAlias, QStringLiteral("ID"));
    // The title is still the one the description was saved with. The caption "Номер" is taken over
    // only when a field is chosen, which did not happen for this column.
    EXPECT_EQ(t.ColTitle, QStringLiteral("ID"));
    EXPECT_TRUE(t.ReadOnly);
    EXPECT_EQ(t.Width, 7);
    EXPECT_EQ(t.TitleAlign, 1);
    EXPECT_EQ(t.Format, QStringLiteral("0"));
    EXPECT_EQ(t.FormatForNeg, QStringLiteral("(0)"));
    EXPECT_EQ(t.EditFormat, QStringLiteral("9999"));
    EXPECT_TRUE(t.LookupVisible);
    EXPECT_EQ(t.Uniq, 1);
    EXPECT_EQ(t.UniqErrorMsg, QStringLiteral("Повтор номера"));
    EXPECT_TRUE(t.RangeCheck);
    EXPECT_EQ(t.RangeBegin, QStringLiteral("1"));
    EXPECT_EQ(t.RangeEnd, QStringLiteral("999"));
    EXPECT_EQ(t.RangeErrorMsg, QStringLiteral("Номер вне диапазона"));
    EXPECT_TRUE(t.VerifyCheck);
    EXPECT_EQ(t.VerifyExpr, QStringLiteral("ID>0"));
    EXPECT_EQ(t.VerifyErrMsg, QStringLiteral("Номер не положителен"));
    EXPECT_TRUE(t.CallLookupHandled && t.FieldChangeHandled && t.FieldValidateHandled);
    EXPECT_FALSE(t.CalcHandled);

    const TTfColumn& s = *stored->Columns.GetItem(1);
    EXPECT_EQ(s.Kind, 1);
    EXPECT_TRUE(s.FieldAlias.isEmpty());
    EXPECT_EQ(s.Formula, QStringLiteral("NAIM"));
    EXPECT_EQ(s.CalcType, 1);
    EXPECT_EQ(s.CalcLen, 0);
    // Nobody ticked the read-only box for this column or for the looked-up one below; their kinds
    // bring it.
    EXPECT_TRUE(s.ReadOnly);
    EXPECT_EQ(s.Width, 0);
    EXPECT_EQ(s.Align, 3);
    EXPECT_TRUE(s.Hidden);
    EXPECT_EQ(s.TitleAlign, 0);
    EXPECT_EQ(s.FormatForNull, QStringLiteral("-"));
    EXPECT_EQ(s.CalcFieldName, QStringLiteral("CALC_NAIM"));
    EXPECT_TRUE(s.CalcHandled);
    // The checks were never opened for this column, and a calculated one has none, so all three
    // must be off in the store.
    EXPECT_EQ(s.Uniq, 0);
    EXPECT_FALSE(s.RangeCheck || s.VerifyCheck);

    const TTfColumn& l = *stored->Columns.GetItem(2);
    EXPECT_EQ(l.Kind, 2);
    EXPECT_EQ(l.LookupTable, QStringLiteral("CARDS"));
    EXPECT_EQ(l.KeyFields, QStringLiteral("ID;NAIM"));
    EXPECT_EQ(l.LookupKeyFields, QStringLiteral("ID;NAIM"));
    EXPECT_EQ(l.LookupResultField, QStringLiteral("ID"));
    EXPECT_TRUE(l.ReadOnly);
    EXPECT_TRUE(l.FieldAlias.isEmpty());
    EXPECT_EQ(l.CalcFieldName, QStringLiteral("LOOK"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfColumnsWindow, ReadOnlyLeavesTheListButtonsAndKeysDead)
{
    TTfEditColumns& c = Columns("OC_CARDS", true);
    // The casts give the list one element type, as the controls are of different classes. The
    // object's name is added to the message because the line alone does not tell which control
    // failed.
    for (QWidget* w : {static_cast<QWidget*>(c.NewColBtn), static_cast<QWidget*>(c.DelColBtn),
                       static_cast<QWidget*>(form->AddAllColBtn), static_cast<QWidget*>(c.DelAllColBtn),
                       static_cast<QWidget*>(c.ColMovUpBtn), static_cast<QWidget*>(c.ColMovDownBtn),
                       static_cast<QWidget*>(c.FixedColEdit), static_cast<QWidget*>(c.KindRbtn[1])})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    c.ColumnList->setFocus();
    // The keys are tried apart from the buttons, since they reach the list without them. Neither
    // may change the description or even ask a question.
    QTest::keyClick(c.ColumnList, Qt::Key_Insert);
    QTest::keyClick(c.ColumnList, Qt::Key_Delete);
    EXPECT_EQ(info->Columns.Count(), 3);
    EXPECT_TRUE(prompts.shown().empty());
    // Rows can still be chosen in read-only mode, so that each column can be looked at.
    ClickRow(c, 2);
    EXPECT_TRUE(c.Form.ColFieldNameCmb->currentText().startsWith(QStringLiteral("SUMMA")));
    // The column's controls are disabled, not merely read-only; the link sheet's option
    // sheets can still be turned over.
    for (QWidget* w : {static_cast<QWidget*>(c.ColNameEdit), static_cast<QWidget*>(c.Form.ColFieldNameCmb),
                       static_cast<QWidget*>(c.ColTitleEdit), static_cast<QWidget*>(c.ColWidthEdit),
                       static_cast<QWidget*>(c.UniqErrorMsgEdit), static_cast<QWidget*>(c.ColRangeChkBx),
                       static_cast<QWidget*>(c.CustCalcFieldNameEdit), static_cast<QWidget*>(c.FieldCalcEvent),
                       static_cast<QWidget*>(c.LinkTypeCmb), static_cast<QWidget*>(c.LookupGroupNoEdit)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(c.ColumnList->isEnabled());
    EXPECT_TRUE(c.Links->FldLookupOptPage->isEnabled());
    SubPage(c, 1);
    EXPECT_EQ(c.ColumnPage->currentWidget(), c.ColViewSheet);
    Picture(*form, "columns_read_only");
}

TEST_P(TfColumnsWindow, TheFixedColumnsFollowTheColumnCount)
{
    Save("OC_FIX", "Фикс", [](TTfInfo& i) { i.FixedCols = 7; });
    TTfEditColumns& c = Columns("OC_FIX");
    EXPECT_TRUE(c.FixedColEdit->isEnabled());
    // The stored 7 is more than three columns allow, so the page shows the limit, the count less
    // one.
    EXPECT_EQ(c.FixedColEdit->value(), 2);
    prompts.Answer(mrYes, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    prompts.Answer(mrYes, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    // Two deletions leave one column. The limit is then 0, so the control is switched off and the
    // description's number drops to 0 with it.
    EXPECT_FALSE(c.FixedColEdit->isEnabled());
    EXPECT_EQ(info->FixedCols, 0);
    // The only column, deleted from "Вид на экране": "Описание колонки" comes first, then
    // the editor goes off.
    SubPage(c, 1);
    EXPECT_EQ(c.ColumnPage->currentWidget(), c.ColViewSheet);
    prompts.Answer(mrYes, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    EXPECT_EQ(info->Columns.Count(), 0);
    EXPECT_EQ(c.ColumnPage->currentWidget(), c.ColDefSheet);
    EXPECT_FALSE(c.ColNameEdit->isEnabled());
    EXPECT_FALSE(c.DelColBtn->isEnabled());
    EXPECT_EQ(c.FixedColEdit->value(), 0);
    EXPECT_TRUE(prompts.AllAnswered());
}

// "выводить в режиме подбора из справочника" follows "использование в качестве справочника"
// at once while a column is edited, and stays off with no column.
TEST_P(TfColumnsWindow, TheReferenceBookModeCheckFollowsTheFormsUseAsABook)
{
    // The form is opened without going to the columns page, because the box for use as a reference
    // book is on the first one. The dependent box is found by name and can be watched from there.
    TTfEditForm& f = Edit();
    QCheckBox* visible = Find<QCheckBox>("ColLookupVisibleChkBx");
    // Its neighbour's caption begins with a Latin "c", as the comparison of forms shows it.
    const QString hidden = Find<QCheckBox>("ColHiddenChkBx")->text();
    // The first letter is written apart because the Latin and the Cyrillic one look alike on
    // screen; joined, the difference could be lost in editing.
    EXPECT_EQ(hidden, QStringLiteral("c") + QStringLiteral("крыть в режиме редактирования таблицы"));
    EXPECT_EQ(hidden, TTblEditCaptions::Shipped().Caption(QStringLiteral("Tf.ColHiddenChkBx")));
    ASSERT_FALSE(f.CanLookup->isChecked());
    EXPECT_FALSE(visible->isEnabled());
    Tick(f.CanLookup);
    EXPECT_TRUE(visible->isEnabled());
    Tick(f.CanLookup);
    EXPECT_FALSE(visible->isEnabled());
    // This third tick leaves the option on for the rest of the test, so what follows depends only
    // on whether there is a column.
    Tick(f.CanLookup);
    TTfEditColumns& c = *TTfEditColumns::Of(f);
    QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(1).center());
    SubPage(c, 1);
    Tick(visible);
    prompts.Answer(mrYes, "Удалить все");
    QTest::mouseClick(c.DelAllColBtn, Qt::LeftButton);
    EXPECT_FALSE(visible->isEnabled());
    LeavePage();
    // Two ticks turn the option off and on again, so the update runs with the option on and no
    // column. The box must stay disabled even then.
    Tick(f.CanLookup);
    Tick(f.CanLookup);
    EXPECT_TRUE(f.CanLookup->isChecked());
    EXPECT_FALSE(visible->isEnabled());
    // A new column takes it up again.
    QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(1).center());
    QTest::mouseClick(c.NewColBtn, Qt::LeftButton);
    EXPECT_TRUE(visible->isEnabled());
    EXPECT_TRUE(prompts.AllAnswered());
}

// The calculated column's formula: a blank one is not checked, one that does not compile is
// kept and focused, a compiled one gives the result type; the constructor asks for no type
// and brings its formula and type.
TEST_P(TfColumnsWindow, TheCalculatedColumnsFormulaByItsCheckAndConstructor)
{
    TTfEditColumns& c = Columns();
    ClickRow(c, 1);
    Tick(c.KindRbtn[1]);
    // A blank formula must bring no message at all, so the number of prompts is compared and not
    // the last text.
    size_t shown = prompts.shown().size();
    QTest::mouseClick(c.FldCalcExprCheckBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().size(), shown);
    Retype(c.FldCalcExprEdit, "SUMMA+");
    prompts.Answer(mrOk, "");
    QTest::mouseClick(c.FldCalcExprCheckBtn, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), shown + 1);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
    // The text that failed to compile stays as typed, with the focus on it, so the user can finish
    // it.
    EXPECT_EQ(c.FldCalcExprEdit->text(), QStringLiteral("SUMMA+"));
    EXPECT_EQ(QApplication::focusWidget(), c.FldCalcExprEdit);
    Retype(c.FldCalcExprEdit, "SUMMA*2");
    prompts.Answer(mrOk, "");
    QTest::mouseClick(c.FldCalcExprCheckBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Ошибок нет"));
    // The type is set from the compiled result and not chosen by hand. It is numeric here, and the
    // length applies to text only, so that control is off.
    EXPECT_EQ(c.FldCalcTypeCmb->currentText(), QStringLiteral("Числовой"));
    EXPECT_FALSE(c.FldCalcLenEdit->isEnabled());

    int required = -1;
    SetExprBuilder([&](TEvaluate& ev, int kind, const QString&) {
        required = kind;
        // NAIM gives text, so the type has to change from the numeric one left by the previous
        // check, and the length is turned on.
        ev.SetText(QStringLiteral("NAIM"));
        ev.Calc();
        return true;
    });
    QTest::mouseClick(c.FldCalcExprWizardBtn, Qt::LeftButton);
    SetExprBuilder({});
    EXPECT_EQ(required, 7);
    EXPECT_EQ(c.FldCalcExprEdit->text(), QStringLiteral("NAIM"));
    EXPECT_EQ(c.FldCalcTypeCmb->currentText(), QStringLiteral("Символьный"));
    // Keys sent to a disabled control are ignored, so the test stops here instead of failing later
    // on the length.
    ASSERT_TRUE(c.FldCalcLenEdit->isEnabled());
    Retype(c.FldCalcLenEdit, "12");
    LeavePage();
    const TTfColumn& s = *info->Columns.GetItem(1);
    EXPECT_EQ(s.Formula, QStringLiteral("NAIM"));
    EXPECT_EQ(s.CalcType, 1);
    EXPECT_EQ(s.CalcLen, 12);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Every TEST_P above runs once for each driver listed here. The lambda puts the driver's name into
// the test's name; googletest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Drivers, TfColumnsWindow, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& p) { return TestDriverName(p.param).toStdString(); });

}  // namespace
