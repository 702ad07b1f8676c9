// The designer's page "Колонки" driven through its window: the list's buttons and keys, the
// kinds and their round trip, the field's title and mask, the title memo, the validity
// sub-page, the column check's messages and focus, read-only mode and a saved description
// read back.

#include "tableforms/forms/tf_edit_columns.h"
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

TEST(TfColumnTexts, TitlesNumbersMasksAndKeyPieces)
{
    EXPECT_EQ(TitleToText("Сумма;в рублях"), QStringLiteral("Сумма\nв рублях"));
    EXPECT_EQ(TitleToText("Сумма;"), QStringLiteral("Сумма"));
    EXPECT_EQ(TitleToText(""), QString());
    EXPECT_EQ(TextToTitle("Сумма  \nв рублях\t"), QStringLiteral("Сумма;в рублях"));
    EXPECT_EQ(TextToTitle("  \n "), QStringLiteral(";"));
    EXPECT_EQ(NumberOfEdit("12"), 12);
    EXPECT_EQ(NumberOfEdit("abc"), 0);
    EXPECT_EQ(NumberOfEdit(""), 0);
    EXPECT_EQ(NumberOfEdit("1 2"), 0);
    EXPECT_EQ(DecimalMask(0), QString());
    EXPECT_EQ(DecimalMask(2), QStringLiteral("0.00"));
    EXPECT_EQ(DecimalMask(30), QStringLiteral("0.") + QString(25, u'0'));
    EXPECT_EQ(KeyPieceCount("ID;NAIM"), 2);
    EXPECT_EQ(KeyPieceCount("ID;NAIM;"), 3);
    EXPECT_EQ(KeyPieceCount(""), 1);
}

class TfColumnsWindow : public TfEditWindow {
protected:
    void SetUp() override
    {
        TfEditWindow::SetUp();
        if (HasFailure()) return;
        TTblInfo cards;
        GetTblMan()->ReadTblInfo(QStringLiteral("CARDS"), cards);
        TTblField* kod = cards.FindFieldByName("KOD");
        kod->HasValueList = true;
        kod->ValueList = QStringLiteral("A=Первый\nB=Второй");
        const char* captions[] = {"Номер", "Наименование", "Сумма", "Дата", "Признак", "Код"};
        for (int i = 0; i < cards.Fields.Count(); ++i) cards.Fields.GetItem(i)->Caption = QString::fromUtf8(captions[i]);
        GetTblMan()->SaveTblInfo(cards, false);
    }
    // The designer on the description, its "Колонки" page shown by a click on its tab.
    TTfEditColumns& Columns(const QString& alias = "OC_CARDS", bool readOnly = false)
    {
        TTfEditForm& f = Edit(alias, readOnly);
        auto* tabs = f.TfPage;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        EXPECT_EQ(tabs->currentIndex(), 1);
        return *TTfEditColumns::Of(f);
    }
    void ClickRow(TTfEditColumns& c, int row)
    {
        QListWidget* list = c.ColumnList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    void SubPage(TTfEditColumns& c, int index)
    {
        QTabBar* bar = c.ColumnPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Leaves the page by a click on "Общие сведения".
    void LeavePage()
    {
        QTabBar* bar = form->TfPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    }
    // A radio or check box is clicked on its indicator: a click beside its text is not its.
    static void Tick(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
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
    TTfEditColumns& c = Columns();
    EXPECT_EQ(c.ColumnList->count(), 3);
    Picture(*form, "columns_def");
    prompts.Answer(mrYes, "будет добавлена");
    QTest::mouseClick(form->AddAllColBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Для каждого поля таблицы будет добавлена колонка.\nПродолжить?"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,NAIM,SUMMA,DATA,OK,KOD"));
    EXPECT_EQ(c.ColumnList->currentRow(), 3);
    EXPECT_EQ(c.ColNameEdit->text(), QStringLiteral("Дата"));
    EXPECT_EQ(info->Columns.GetItem(5)->Width, 10);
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
    EXPECT_EQ(info->Columns.Count(), 6);
    prompts.Answer(mrYes, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,SUMMA,DATA,OK,KOD"));
    EXPECT_EQ(c.ColumnList->currentRow(), 1);
    EXPECT_EQ(c.Form.ColFieldNameCmb->currentText().left(5), QStringLiteral("SUMMA"));
    // The last, by the key Delete: the new last is shown.
    ClickRow(c, 4);
    prompts.Answer(mrYes, "");
    QTest::keyClick(c.ColumnList, Qt::Key_Delete);
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,SUMMA,DATA,OK"));
    EXPECT_EQ(c.ColumnList->currentRow(), 3);
    EXPECT_EQ(c.FixedColEdit->maximum(), 3);

    // The arrows move the column and keep it selected; nothing moves at the top.
    ClickRow(c, 0);
    QTest::mouseClick(c.ColMovUpBtn, Qt::LeftButton);
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("ID,SUMMA,DATA,OK"));
    QTest::mouseClick(c.ColMovDownBtn, Qt::LeftButton);
    EXPECT_EQ(Names(*info).join(u','), QStringLiteral("SUMMA,ID,DATA,OK"));
    EXPECT_EQ(c.ColumnList->currentRow(), 1);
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
    SubPage(c, 0);
    Tick(c.KindRbtn[1]);
    EXPECT_TRUE(c.CalcFieldGrBx->isVisible());
    EXPECT_FALSE(c.TblFieldGrBx->isVisible());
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
    EXPECT_TRUE(c.Form.ColFieldNameCmb->currentText().startsWith(QStringLiteral("SUMMA")));
    EXPECT_TRUE(c.ColValidateSheet->isEnabled());
    EXPECT_TRUE(c.ColRangeChkBx->isChecked());
    EXPECT_EQ(c.ColRangeBeginEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(c.RangeCheckErrorMsgEdit->text(), QStringLiteral("Вне диапазона"));
    EXPECT_TRUE(c.ColUniqYesRbtn->isChecked());
    EXPECT_EQ(c.UniqErrorMsgEdit->text(), QStringLiteral("Повтор"));
    // Leaving keeps the column as it was.
    LeavePage();
    EXPECT_EQ(form->TfPage->currentIndex(), 0);
    const TTfColumn& stored = *info->Columns.GetItem(2);
    EXPECT_EQ(stored.Kind, 0);
    EXPECT_EQ(stored.FieldAlias, QStringLiteral("SUMMA"));
    EXPECT_EQ(stored.RangeEnd, QStringLiteral("100"));
    EXPECT_EQ(stored.Uniq, 1);
    EXPECT_EQ(stored.UniqErrorMsg, QStringLiteral("Повтор"));
}

// A faulty column of each rule: the page is not left, the message and its focus.
TEST_P(TfColumnsWindow, AFaultyColumnIsRefusedWithItsMessageAndFocus)
{
    struct Case {
        const char* name;
        std::function<void(TTfColumn&)> column;
        std::function<void(TTfEditColumns&)> edit;
        const char16_t* message;
        const char* focus;
    };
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
             c.LookupKeyFields = "ID;NAIM;";
             c.LookupResultField = "NAIM";
         },
         {}, u"Количество ключевых полей\nв текущей и справочной таблице\nдолжно быть одинаковым", "KeyFieldsEdit"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString alias = QStringLiteral("OC_F_") + QLatin1String(k.name);
        Save(alias, "Ошибки", [&](TTfInfo& i) { k.column(*i.Columns.GetItem(1)); });
        TTfEditColumns& c = Columns(alias);
        ClickRow(c, 1);
        SubPage(c, 1);
        prompts.Answer(mrOk, "");
        LeavePage();
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().text, QString::fromUtf16(k.message));
        EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
        EXPECT_EQ(form->TfPage->currentIndex(), 1);
        EXPECT_EQ(c.ColumnPage->currentWidget(), c.ColDefSheet);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(k.focus));
        // Another column is not selected past it either, and nothing was written.
        prompts.Answer(mrOk, "");
        ClickRow(c, 0);
        EXPECT_EQ(c.ColumnList->currentRow(), 1);
        if (std::string(k.name) == "pieces") {
            EXPECT_EQ(info->Columns.GetItem(1)->LookupKeyFields, QStringLiteral("ID;NAIM;"));
            Picture(*form, "columns_fault");
        }
        form.reset();
    }
    // The programmer's component computes the value: no formula is needed.
    Save("OC_F_EVENT", "Событие", [](TTfInfo& i) {
        i.Columns.GetItem(1)->Kind = 1;
        i.Columns.GetItem(1)->CalcHandled = true;
    });
    const size_t before = prompts.shown().size();
    Columns("OC_F_EVENT");
    ClickRow(*TTfEditColumns::Of(*form), 1);
    LeavePage();
    EXPECT_EQ(prompts.shown().size(), before);
    EXPECT_EQ(form->TfPage->currentIndex(), 0);
}

TEST_P(TfColumnsWindow, TheFieldGivesNameTitleAndMaskUntilTheTitleIsEditedByHand)
{
    TTfEditColumns& c = Columns();
    QTest::mouseClick(c.NewColBtn, Qt::LeftButton);
    QComboBox* field = c.Form.ColFieldNameCmb;
    auto choose = [&](int index) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(field, Qt::Key_Down);
    };
    choose(2);  // SUMMA, two decimals
    EXPECT_EQ(c.ColNameEdit->text(), QStringLiteral("Сумма"));
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Сумма"));
    EXPECT_EQ(c.ColFormatEdit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(c.ColumnList->currentItem()->text(), QStringLiteral("Сумма"));
    // Not edited by hand: the next field's title replaces it without a question.
    choose(1);
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Наименование"));
    // A two-line title typed by hand; the next field asks, and No keeps it.
    SubPage(c, 1);
    Retype(c.ColTitleEdit, QStringLiteral("Итого  "));
    QTest::keyClick(c.ColTitleEdit, Qt::Key_Return);
    for (const QChar ch : QStringLiteral("за год "))
        QTest::sendKeyEvent(QTest::KeyAction::Click, c.ColTitleEdit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    Picture(*form, "columns_view");
    SubPage(c, 0);
    prompts.Answer(mrNo, "Изменить заголовок");
    choose(0);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(prompts.shown().back().defaultResult, mrNo);
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Итого  \nза год "));
    LeavePage();
    const TTfColumn& stored = *info->Columns.GetItem(3);
    EXPECT_EQ(stored.FieldAlias, QStringLiteral("ID"));
    EXPECT_EQ(stored.ColName, QStringLiteral("Номер"));
    EXPECT_EQ(stored.ColTitle, QStringLiteral("Итого;за год"));
    EXPECT_EQ(stored.TitleAlign, 2);
    // Yes takes the field's title again.
    QTest::mouseClick(form->TfPage->tabBar(), Qt::LeftButton, {}, form->TfPage->tabBar()->tabRect(1).center());
    ClickRow(c, 3);
    prompts.Answer(mrYes, "Изменить заголовок");
    choose(3);
    EXPECT_EQ(c.ColTitleEdit->toPlainText(), QStringLiteral("Дата"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfColumnsWindow, TheDecodedKindWantsAFieldWithAListOfValues)
{
    TTfEditColumns& c = Columns();
    ClickRow(c, 1);  // NAIM has no list
    prompts.Answer(mrOk, "допустимых значений");
    Tick(c.KindRbtn[3]);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Данное поле не содержит списка допустимых значений"));
    EXPECT_TRUE(c.Form.ColFieldNameCmb->currentText().startsWith(QStringLiteral("KOD")));
    EXPECT_EQ(c.TblFieldGrBx->title(), QStringLiteral("Для поля расшифровки значения"));
    EXPECT_TRUE(c.LVChkBx->isVisible());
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
    Tick(c.ColRangeChkBx);
    EXPECT_TRUE(c.ColRangeEndEdit->text().isEmpty());
    EXPECT_FALSE(c.ColRangeEndEdit->isEnabled());
    Tick(c.ColRangeChkBx);
    EXPECT_EQ(c.ColRangeEndEdit->text(), QStringLiteral("9"));
    // The expression: a numeric one is refused, a logical one has no errors.
    Tick(c.ColVerifyExprChkBx);
    EXPECT_TRUE(c.ColVerifyExprCheckBtn->isEnabled());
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
    Picture(*form, "columns_validity_typed");
    LeavePage();
    const TTfColumn& s = *info->Columns.GetItem(2);
    EXPECT_EQ(s.Uniq, 2);
    EXPECT_EQ(s.UniqErrorMsg, QStringLiteral("Такая сумма уже есть"));
    EXPECT_TRUE(s.RangeCheck);
    EXPECT_EQ(s.RangeBegin + s.RangeEnd, QStringLiteral("19"));
    EXPECT_TRUE(s.VerifyCheck);
    EXPECT_EQ(s.VerifyExpr, QStringLiteral("SUMMA>0"));
}

TEST_P(TfColumnsWindow, ASavedDescriptionReadsBackWithEveryColumnMember)
{
    TTfEditColumns& c = Columns();
    ClickRow(c, 1);
    Tick(c.KindRbtn[1]);
    Retype(c.FldCalcExprEdit, "NAIM");
    c.FldCalcTypeCmb->setFocus();
    QTest::keyClick(c.FldCalcTypeCmb, Qt::Key_Down);  // Символьный
    EXPECT_TRUE(c.FldCalcLenEdit->isEnabled());
    Retype(c.FldCalcLenEdit, "4x");  // letters: stored as 0
    SubPage(c, 1);
    Retype(c.ColWidthEdit, "abc");
    c.ColAlignCmb->setFocus();
    QTest::keyClick(c.ColAlignCmb, Qt::Key_End);  // по центру
    Tick(c.ColHiddenChkBx);
    Tick(c.ColTitleAlignLeftRbtn);
    Retype(c.ColFormatForNullEdit, "-");
    SubPage(c, 4);
    Retype(c.CustCalcFieldNameEdit, "CALC_NAIM");
    QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(form->SaveBtn->isEnabled());
    auto stored = Stored("OC_CARDS");
    ASSERT_EQ(stored->Columns.Count(), 3);
    const TTfColumn& s = *stored->Columns.GetItem(1);
    EXPECT_EQ(s.Kind, 1);
    EXPECT_EQ(s.Formula, QStringLiteral("NAIM"));
    EXPECT_EQ(s.CalcType, 1);
    EXPECT_EQ(s.CalcLen, 0);
    EXPECT_TRUE(s.ReadOnly);
    EXPECT_EQ(s.Width, 0);
    EXPECT_EQ(s.Align, 3);
    EXPECT_TRUE(s.Hidden);
    EXPECT_EQ(s.TitleAlign, 0);
    EXPECT_EQ(s.FormatForNull, QStringLiteral("-"));
    EXPECT_EQ(s.CalcFieldName, QStringLiteral("CALC_NAIM"));
    EXPECT_EQ(s.Uniq, 0);
    EXPECT_EQ(stored->Columns.GetItem(0)->FieldAlias, QStringLiteral("ID"));
    EXPECT_EQ(stored->Columns.GetItem(2)->FieldAlias, QStringLiteral("SUMMA"));
}

TEST_P(TfColumnsWindow, ReadOnlyLeavesTheListButtonsAndKeysDead)
{
    TTfEditColumns& c = Columns("OC_CARDS", true);
    for (QWidget* w : {static_cast<QWidget*>(c.NewColBtn), static_cast<QWidget*>(c.DelColBtn),
                       static_cast<QWidget*>(form->AddAllColBtn), static_cast<QWidget*>(c.DelAllColBtn),
                       static_cast<QWidget*>(c.ColMovUpBtn), static_cast<QWidget*>(c.ColMovDownBtn),
                       static_cast<QWidget*>(c.FixedColEdit), static_cast<QWidget*>(c.KindRbtn[1])})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    c.ColumnList->setFocus();
    QTest::keyClick(c.ColumnList, Qt::Key_Insert);
    QTest::keyClick(c.ColumnList, Qt::Key_Delete);
    EXPECT_EQ(info->Columns.Count(), 3);
    EXPECT_TRUE(prompts.shown().empty());
    ClickRow(c, 2);
    EXPECT_TRUE(c.Form.ColFieldNameCmb->currentText().startsWith(QStringLiteral("SUMMA")));
}

TEST_P(TfColumnsWindow, TheFixedColumnsFollowTheColumnCount)
{
    Save("OC_FIX", "Фикс", [](TTfInfo& i) { i.FixedCols = 7; });
    TTfEditColumns& c = Columns("OC_FIX");
    EXPECT_TRUE(c.FixedColEdit->isEnabled());
    EXPECT_EQ(c.FixedColEdit->value(), 2);
    prompts.Answer(mrYes, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    prompts.Answer(mrYes, "");
    QTest::mouseClick(c.DelColBtn, Qt::LeftButton);
    EXPECT_FALSE(c.FixedColEdit->isEnabled());
    EXPECT_EQ(info->FixedCols, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TfColumnsWindow, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& p) { return TestDriverName(p.param).toStdString(); });

}  // namespace
