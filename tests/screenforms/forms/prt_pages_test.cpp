// The property pages of the printed-form controls and the chooser of a table, driven on the
// offscreen platform: each page filled from its control, its couplings, its choices and what it
// stores back, and the refusals.

#include "screenforms/forms/prt_pages.h"

#include "platform/base/exception.h"
#include "screenforms/forms/prt_host_fixture.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/tf_man.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace prttest;

namespace {

// Turns the UTF-16 literals of the expected captions into QString, reading up to the terminating
// zero.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

class PrtPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousChooser = PrtPageColourChooser();
        // The function captures the fixture, so it must not stay installed after the fixture is
        // gone. It notes the colour the page offered and returns nextColour; an empty nextColour
        // plays a cancelled dialog.
        PrtPageColourChooser() = [this](const QColor& initial, QWidget*) -> std::optional<QColor> {
            offered.push_back(initial);
            return nextColour;
        };
        previousQueries = TPrtPGGrid::QueryList();
        // An entry is the query's name followed by its description in brackets. The second
        // description has brackets of its own, which tests that only the outer pair is taken off.
        TPrtPGGrid::QueryList() = [] {
            return QStringList{Q(u"Запросы.Остатки [Остатки по счетам]"), Q(u"Запросы.Обороты [Обороты [за месяц]]")};
        };
        TTfMan& man = *GetTfMan();
        man.ListLoaded = true;
        man.GetList().Clear();
        TTfItem* item = man.GetList().Add();
        item->TfAlias = QStringLiteral("TF_ACC");
        item->Title = Q(u"Расчетные счета");
    }
    void TearDown() override
    {
        PrtPageColourChooser() = previousChooser;
        TPrtPGGrid::QueryList() = previousQueries;
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
    }
    // Leaves a picture of the page in the temporary directory for a person to look at; no test
    // compares it or depends on the save succeeding.
    static void Save(QWidget& page, const char* name) { page.grab().save(QDir::temp().filePath(QLatin1String(name))); }

    PrintersScope printers;
    ScriptedPrompts prompts;
    Host host;
    TPrtColourChooser previousChooser;
    std::function<QStringList()> previousQueries;
    std::optional<QColor> nextColour;
    std::vector<QColor> offered;
};

}  // namespace

// The inspector drives a page by numbers: PageOp(0) gives the page, PageOp(1) comes before its
// contents are read, PageOp(2) gives its tabs, and PageOp(4) stores the values and lets the page
// go.
TEST_F(PrtPages, TheFieldPageCouplesFixedHeightAndBorderAndStoresColours)
{
    auto* field = host.PlaceKind<TWizCtlEditPrt>(QStringLiteral("TWizCtlEditPrt"), 10, 10, 80, 17);
    ASSERT_NE(field, nullptr);
    // Only the border has to be switched on, since a new field already has its fixed height. The
    // page must then open with both boxes checked and the border's colour button in view.
    field->Props().SetProp(TPropValue(628, true));
    field->Props().SetProp(TPropValue(659, QStringLiteral("255")));  // red

    auto* page = dynamic_cast<TPrtPGEdit*>(field->PageOp(0));
    ASSERT_NE(page, nullptr);
    field->PageOp(1);
    EXPECT_EQ(field->PageOp(2), page->pcPages);
    page->show();
    EXPECT_EQ(page->windowTitle(), Q(u"Свойства поля ввода"));
    EXPECT_TRUE(page->cbDrawBorder->isChecked());
    EXPECT_TRUE(page->cbFixHeight->isChecked());
    EXPECT_TRUE(page->btBColor->isVisible());
    Save(*page, "prt_page_field.png");

    // Unchecking the fixed height takes the border with it.
    QTest::mouseClick(page->cbFixHeight, Qt::LeftButton);
    EXPECT_FALSE(page->cbDrawBorder->isChecked());
    EXPECT_FALSE(page->btBColor->isVisible());
    EXPECT_FALSE(page->pnBColor->isVisible());
    // Checking the border brings the fixed height back.
    QTest::mouseClick(page->cbDrawBorder, Qt::LeftButton);
    EXPECT_TRUE(page->cbFixHeight->isChecked());
    EXPECT_TRUE(page->btBColor->isVisible());

    // The colour dialog starts from the panel's colour; a cancelled one changes nothing.
    nextColour = QColor(0, 0, 255);
    QTest::mouseClick(page->btColor, Qt::LeftButton);
    // The fill colour was never set, so the dialog starts from the default 16777215, which is
    // white.
    EXPECT_EQ(offered.back(), QColor(Qt::white));
    nextColour.reset();
    QTest::mouseClick(page->btBColor, Qt::LeftButton);
    // The cancelled dialog was still offered red, the stored 255. The check after storing shows
    // that this 255 was not overwritten.
    EXPECT_EQ(offered.back(), QColor(255, 0, 0));

    // Nothing is stored before the inspector is confirmed.
    EXPECT_EQ(field->Colour, QStringLiteral("16777215"));
    field->PageOp(4);
    EXPECT_EQ(field->Page(), nullptr);
    // The stored number has red in its lowest byte and blue in the third, so pure blue is 255 *
    // 65536 = 16711680, while red is plain 255.
    EXPECT_EQ(field->Colour, QString::number(255 << 16));  // blue as the stored number
    EXPECT_EQ(field->BorderColour, QStringLiteral("255"));
    // Both flags come out set although each box was cleared on the way: clicking the border back
    // on brought the fixed height with it.
    EXPECT_EQ(field->FixedHeight, 1);
    EXPECT_EQ(field->DrawBorder, 1);
}

TEST_F(PrtPages, TheFramePageShowsItsPictureAndKeepsAFileThatDoesNotRead)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("logo.bmp"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(picture, "BMP"));
    const QString broken = dir.filePath(QStringLiteral("broken.bmp"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends in bmp but the content is plain text, so the file is found and yet cannot be
    // decoded.
    f.write("not a picture");
    f.close();

    auto* frame = host.PlaceKind<TWizCtlShapePrt>(QStringLiteral("TWizCtlShapePrt"), 10, 10, 50, 50);
    ASSERT_NE(frame, nullptr);
    frame->Props().SetProp(TPropValue(675, picture));
    auto* page = dynamic_cast<TPrtPGShape*>(frame->PageOp(0));
    ASSERT_NE(page, nullptr);
    frame->PageOp(1);
    page->show();
    EXPECT_EQ(page->windowTitle(), Q(u"Свойства рамки"));
    EXPECT_FALSE(page->IMView->pixmap().isNull());
    Save(*page, "prt_page_frame.png");

    // The picture chosen from the dialog of pictures: one that does not read shows nothing.
    prompts.AnswerFile(broken, Q(u"Картинки (*.bmp)|*.bmp"));
    QTest::mouseClick(page->btImage, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, Q(u"Файлы картинок"));
    // The preview goes empty, but the chosen path is kept: it is still in the edit below and is
    // what gets stored at the end.
    EXPECT_TRUE(page->IMView->pixmap().isNull());
    // A cancelled dialog keeps the file chosen.
    prompts.AnswerFile(QString());
    QTest::mouseClick(page->btImage, Qt::LeftButton);
    EXPECT_EQ(page->edImage->text(), broken);

    nextColour = QColor(0, 128, 0);
    QTest::mouseClick(page->btBColor, Qt::LeftButton);
    frame->PageOp(4);
    EXPECT_EQ(frame->Picture, broken);
    // Green is the second byte of the stored colour, so 128 gives 128 * 256 = 32768.
    EXPECT_EQ(frame->BorderColour, QString::number(128 << 8));
}

// The edit shows a table form as its alias, a dash and the title in brackets, and storing cuts it
// back to the alias. Text that does not have this shape, such as ABC or A[b], is stored whole.
TEST_F(PrtPages, TheTablePageShowsAndStoresADocumentTablesTableForm)
{
    auto* grid = host.PlaceKind<TWizCtlGridPrt>(QStringLiteral("TWizCtlGridPrt"), 10, 10, 300, 65);
    ASSERT_NE(grid, nullptr);
    grid->Source = QStringLiteral("DOP_ACC");
    auto array = std::make_unique<TPrtMasob>();
    // The alias equals the table's source, so storing the page finds this array and passes the
    // table form on to it.
    array->PrtAlias = QStringLiteral("DOP_ACC");
    host.arrays.Add(array.get());

    struct Case {
        const char* name;
        QString stored;    // 691 before
        QString shown;     // LinkTfEdit
        QString typed;     // what the edit holds when stored (the shown text when empty)
        QString written;   // 691 after
    } cases[] = {
        {"none yet", QString(), QString(), {}, QString()},
        {"no table form", Q(u"(нет)"), Q(u"(нет)"), {}, Q(u"(нет)")},
        {"a known form", QStringLiteral("TF_ACC"), Q(u"TF_ACC - [Расчетные счета]"), {}, QStringLiteral("TF_ACC")},
        {"a form gone", QStringLiteral("TF_OLD"), QStringLiteral("TF_OLD - [???]"), {}, QStringLiteral("TF_OLD")},
        {"no title", QString(), QString(), QStringLiteral("ABC"), QStringLiteral("ABC")},
        {"a bracket too early", QString(), QString(), QStringLiteral("A[b]"), QStringLiteral("A[b]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->TableForm = c.stored;
        auto* page = dynamic_cast<TPrtPGGrid*>(grid->PageOp(0));
        ASSERT_NE(page, nullptr);
        grid->PageOp(1);
        EXPECT_EQ(page->LinkTfEdit->text(), c.shown);
        // The page is never shown in this test, so isVisible() would be false for all its parts.
        // isVisibleTo(page) tells whether the part would appear once the page does.
        EXPECT_FALSE(page->gcbSQL->isVisibleTo(page));
        EXPECT_TRUE(page->pTF->isVisibleTo(page));
        if (!c.typed.isEmpty()) page->LinkTfEdit->setText(c.typed);
        grid->PageOp(4);
        EXPECT_EQ(grid->TableForm, c.written);
        EXPECT_EQ(array->FormAlias, c.written);  // the array follows
    }
}

TEST_F(PrtPages, TheTablePageChoosesATableFormWithNoneFirst)
{
    auto* grid = host.PlaceKind<TWizCtlGridPrt>(QStringLiteral("TWizCtlGridPrt"), 10, 10, 300, 65);
    auto* page = dynamic_cast<TPrtPGGrid*>(grid->PageOp(0));
    ASSERT_NE(page, nullptr);
    grid->PageOp(1);
    page->show();
    Save(*page, "prt_page_table.png");

    // The handler must be set up before the click, because the click does not return until the
    // modal chooser has closed. It notes the first column of each row, picks the row asked for and
    // presses OK.
    const auto choose = [&](int row) {
        QStringList rows;
        auto done = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTfForm*>(w) != nullptr; },
                                    [&](QWidget* w) {
                                        auto* form = static_cast<TSelTfForm*>(w);
                                        for (int i = 0; i < form->ListBox->count(); ++i) rows << form->RowTexts(i).value(0);
                                        form->ListBox->setCurrentRow(row);
                                        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
                                    });
        QTest::mouseClick(page->LinkTfBtn, Qt::LeftButton);
        EXPECT_TRUE(*done);
        return rows;
    };
    // The list shows the entry for no form with a leading space in front of the only real form;
    // once chosen, it appears in the edit without that space.
    EXPECT_EQ(choose(1), (QStringList{Q(u" (нет)"), QStringLiteral("TF_ACC")}));
    EXPECT_EQ(page->LinkTfEdit->text(), Q(u"TF_ACC - [Расчетные счета]"));
    choose(0);
    EXPECT_EQ(page->LinkTfEdit->text(), Q(u"(нет)"));
    // The entry of no form lived only for the choice.
    EXPECT_EQ(GetTfMan()->GetList().Count(), 1);
    grid->PageOp(5);
}

TEST_F(PrtPages, TheTablePageKeepsATableOfTheDictionaryAndAQuery)
{
    auto* grid = host.PlaceKind<TWizCtlGridPrt>(QStringLiteral("TWizCtlGridPrt"), 10, 10, 300, 65);
    // The condition itself contains the separator. Only the first two separators may divide the
    // source, into the kind, the table and the condition, or the text after A would be lost.
    grid->Source = Q(u"TableReg¦OC_CARD¦NAME = 'A¦B'");
    grid->TableForm = QStringLiteral("TF_CARD");
    auto* page = dynamic_cast<TPrtPGGrid*>(grid->PageOp(0));
    grid->PageOp(1);
    EXPECT_FALSE(page->pTF->isVisibleTo(page));
    EXPECT_TRUE(page->bTableReg->isVisibleTo(page));
    EXPECT_EQ(page->TableAlias, QStringLiteral("OC_CARD"));
    EXPECT_EQ(page->Condition, Q(u"NAME = 'A¦B'"));
    page->Condition = QStringLiteral("NAME = 'C'");
    grid->PageOp(4);
    // The source is put together again from its three parts, with the table alias untouched and
    // only the condition replaced.
    EXPECT_EQ(grid->Source, Q(u"TableReg¦OC_CARD¦NAME = 'C'"));
    EXPECT_EQ(grid->TableForm, QStringLiteral("TF_CARD"));

    // A query: its item selected with its description; another chosen is stored.
    grid->Source = Q(u"TableSQL¦Запросы.Обороты");
    // The page from the first half was let go by PageOp(4), so the pointer has to be taken again
    // before it is used.
    page = dynamic_cast<TPrtPGGrid*>(grid->PageOp(0));
    grid->PageOp(1);
    EXPECT_TRUE(page->gcbSQL->isVisibleTo(page));
    // The stored source has only the query's name, while the library's entry also has a
    // description, so the match is made on the part before the bracket.
    EXPECT_EQ(page->gcbSQL->currentIndex(), 1);
    EXPECT_EQ(page->lSQLDescr->text(), Q(u"Обороты [за месяц]"));
    page->gcbSQL->setCurrentIndex(0);
    EXPECT_EQ(page->lSQLDescr->text(), Q(u"Остатки по счетам"));
    grid->PageOp(4);
    EXPECT_EQ(grid->Source, Q(u"TableSQL¦Запросы.Остатки"));
    EXPECT_EQ(grid->TableForm, QStringLiteral("TF_CARD"));  // a query leaves the table form

    // A query gone from the library shows none and cannot be stored until one is chosen.
    grid->Source = Q(u"TableSQL¦Запросы.Удаленный");
    page = dynamic_cast<TPrtPGGrid*>(grid->PageOp(0));
    grid->PageOp(1);
    EXPECT_EQ(page->gcbSQL->currentIndex(), -1);
    try {
        // Storing has to throw before anything is changed: both the old source and the open page
        // are checked afterwards.
        grid->PageOp(4);
        ADD_FAILURE() << "stored with no query";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q(u"Сначала выберите SQL запрос"));
    }
    EXPECT_EQ(grid->Source, Q(u"TableSQL¦Запросы.Удаленный"));
    ASSERT_EQ(grid->Page(), page);  // the page stays for the user
    page->gcbSQL->setCurrentIndex(1);
    // The same page can be stored once a query is chosen, so the refusal above must leave it in
    // working order.
    grid->PageOp(4);
    EXPECT_EQ(grid->Source, Q(u"TableSQL¦Запросы.Обороты"));
}

TEST_F(PrtPages, TheChooserOffersOKOnlyWithAChoice)
{
    // The arrays go into the list by address, so they are declared before the list and the chooser
    // and outlive both.
    TPrtMasob rows, accounts;
    rows.Caption = Q(u"Строки документа");
    accounts.Caption = Q(u"Счета");
    TTovsList arrays;
    arrays.Add(&rows);
    arrays.Add(&accounts);
    {
        TListTovs chooser(arrays);
        chooser.show();
        EXPECT_EQ(chooser.windowTitle(), Q(u"Выбор таблицы"));
        EXPECT_EQ(chooser.Label1->text(), Q(u"&Список таблиц:"));
        ASSERT_EQ(chooser.lbTbls->count(), 2);
        EXPECT_EQ(chooser.lbTbls->item(1)->text(), Q(u"Счета"));
        EXPECT_FALSE(chooser.bOk->isEnabled());
        // With no row selected the OK button is disabled; the click must do nothing and leave the
        // result at 0.
        QTest::mouseClick(chooser.bOk, Qt::LeftButton);
        EXPECT_EQ(chooser.result(), 0);
        // The item's rectangle is in the coordinates of the list's viewport, so the clicks below
        // go to the viewport and not to the list widget itself.
        const QRect item = chooser.lbTbls->visualItemRect(chooser.lbTbls->item(1));
        QTest::mouseClick(chooser.lbTbls->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_TRUE(chooser.bOk->isEnabled());
        // A double click on a row accepts the dialog just as OK would and sets Index to that row.
        QTest::mouseDClick(chooser.lbTbls->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_EQ(chooser.Index, 1);
        Save(chooser, "prt_list_tovs.png");
    }
    // Made from a list of texts, the same chooser takes other captions and also fills Chosen,
    // which holds the query's name with the bracketed description cut off.
    TListTovs queries(TPrtPGGrid::QueryList()());
    queries.show();
    EXPECT_EQ(queries.windowTitle(), Q(u"Выбор SQL запроса"));
    EXPECT_EQ(queries.Label1->text(), Q(u"Список SQL запросов"));
    queries.lbTbls->setCurrentRow(1);
    QTest::mouseClick(queries.bOk, Qt::LeftButton);
    EXPECT_EQ(queries.Index, 1);
    EXPECT_EQ(queries.Chosen, Q(u"Запросы.Обороты"));
}
