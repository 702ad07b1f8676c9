// The fixed-asset settings dialog offscreen on SQLite: the module's pages after the package's,
// filled when first shown, every page checked before anything is written, the chosen period
// asked about, and the changed values of both kinds written in one batch.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mdate.h"
#include "configdb/config_dialog_params.h"
#include "fixedassets/forms/oc_config_form.h"
#include "fixedassets/oc_fixture.h"
#include "tables/tbl_man.h"
#include "on_modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>

namespace {

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// A check box takes a click on its mark.
void ClickBox(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Clicks the tab as a user would instead of setting the current page. The page must belong
// directly to this tab widget, since indexOf gives -1 for a deeper one; a nested page therefore
// takes one call for the outer tab and another for the inner.
void ClickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}

// Ctrl+A selects the old text so that the typing replaces it. The closing Tab takes the focus
// away, so a check made on leaving the editor runs before this returns, and the answer to its
// prompt must be queued beforehand.
void TypeInto(QWidget* w, const QString& text)
{
    Click(w);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Tab);
}

// Steps the drop-down box with the keyboard until it shows the line.
void ChooseLine(QComboBox* box, int line)
{
    box->setFocus();
    while (box->currentIndex() < line) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > line) QTest::keyClick(box, Qt::Key_Up);
    // Where the arrow keys have opened the drop-down list, Return closes it on the current line,
    // so the next click does not land on the list.
    if (box->view()->isVisible()) QTest::keyClick(box->view(), Qt::Key_Return);
}

// Stored() reads back just these keys. A save case that touches another key must add it here, or a
// wrong write to it goes unnoticed in the comparison.
const char* const kModuleKeys[] = {"cfg_OCinherit", "cfg_OCperd",   "cfg_OCNConst", "cfg_OCNPervMin", "cfg_OCaddtable", "cfg_OCBsps",
                                   "cfg_OC_I_N",   "cfg_OC_I_K",   "cfg_OCUsOut",    "cfg_OCIMove",    "cfg_OC_BEGF11",
                                   "kfg_dognal"};

class OCConfigFormTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        RegisterConfigParams();
        // The module's settings are everybody's: an administrator's to change.
        user.admin = true;
        const int c = TblKind::Character;
        // COD, SHIFR and NORMA stand in both tables, SUBCOD and GRNAME only in this one and INV
        // only in OC_NOM. The case about inherited criteria expects two lines, with SHIFR first,
        // so changing these columns changes that case.
        DescribeTable(QStringLiteral("OC_GROUP"), {{"COD", c, 10, 0}, {"SUBCOD", c, 10, 0}, {"SHIFR", c, 10, 0}, {"NORMA", c, 10, 0}, {"GRNAME", c, 40, 0}});
        DescribeTable(QStringLiteral("OC_NOM"), {{"COD", c, 10, 0}, {"NORMA", c, 10, 0}, {"SHIFR", c, 10, 0}, {"INV", c, 10, 0}});
    }
    // AfterConstruction is a separate step that must succeed before the form is shown. A prompt
    // raised while the form opens has to be answered before this is called. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<TFOConfig> Open()
    {
        auto form = std::make_unique<TFOConfig>();
        EXPECT_TRUE(form->AfterConstruction());
        form->show();
        // The cases rely on focus changes and key presses, which need an active window, so the
        // form is returned only after the wait for it.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), kLoadedWait));
        return form;
    }

public:
    using ConfigDBTest::prompts;
    // Public, like prompts and Child, because the save cases reach them through an
    // OCConfigFormTest reference, which protected access from the test's own class would refuse.
    // The dates are the same range that the rows saved by the dialog carry.
    void Store(const char* key, const QString& value)
    {
        AddRow(QLatin1String(key), QStringLiteral(" "), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"), value);
    }
    // Every row of the keys the cases touch, as "key=value".
    std::map<QString, QString> Stored()
    {
        // A row reads like "1900-01-01..2095-12-07=200403"; what follows the first "=" is kept,
        // here "200403". Should a key have several rows, the last one wins, and a key without rows
        // is absent from the map.
        std::map<QString, QString> out;
        for (const char* key : kModuleKeys)
            for (const QString& row : Rows(QLatin1String(key))) out[QLatin1String(key)] = row.section(u'=', 1);
        return out;
    }
    template <class T>
    T* Child(TFOConfig& form, const char* name)
    {
        // A missing child is reported by its name and still returned as null, so a caller that
        // cannot go on without it has to check.
        T* w = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Being a member, it is constructed before SetUp registers the parameters and destroyed after
    // TearDown.
    FreshConfigParams fresh;
};

TEST_P(OCConfigFormTest, OpensOnTheModulePageAfterThePackagePages)
{
    auto form = Open();
    QStringList tabs;
    for (int i = 0; i < form->pcPages->count(); ++i) tabs << form->pcPages->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Начальная установка", "Уровень контроля", "Умолчания", "Печать документов",
                                 "Авторизация", "Диалог", "Основные средства", "Межтабличное взаимодействие",
                                 "Налоговый учёт", "Амортизация", "Форма 11"}));
    EXPECT_EQ(form->pcPages->currentWidget(), form->tsOC);
    // Filling the page from the settings must not count as a change by the user; otherwise Apply
    // would be enabled on a form nobody has touched.
    EXPECT_FALSE(form->OCMonth->Modified());
    EXPECT_FALSE(form->OCYear->property("Tag").toBool());
    EXPECT_EQ(form->pcOCLists->currentWidget(), form->tsOCAddSpr);
    EXPECT_TRUE(form->OCPageLoaded(TFOConfig::OCMain));
    // Pages are filled when first shown, so the tax page is still empty here while the main one is
    // loaded.
    EXPECT_FALSE(form->OCPageLoaded(TFOConfig::OCTax));
    EXPECT_FALSE(form->geApply->isEnabled());
    EXPECT_EQ(TFKConfig::HelpContext(form->tsOC), 921);
    EXPECT_EQ(TFKConfig::HelpContext(form->tsInit), 903);
    // The registered default period.
    EXPECT_EQ(form->OCMonth->currentText(), QStringLiteral("Январь"));
    EXPECT_EQ(form->OCYear->value(), 2000);
    form->grab().save(QDir::current().filePath(QStringLiteral("oc_config_main.png")));
    // Each click fills one more page, and none of these fillings may enable Apply.
    for (QWidget* page : {form->tsOCInter, form->tsOCTax, form->tsOCAmort, form->tsOCF11}) {
        ClickTab(form->pcPages, page);
        EXPECT_FALSE(form->geApply->isEnabled()) << page->objectName().toStdString();
        form->grab().save(QDir::current().filePath(page->objectName() + QStringLiteral(".png")));
    }
    EXPECT_TRUE(form->OCPageLoaded(TFOConfig::OCF11));
    EXPECT_EQ(TMDate(form->deI_K->Value()).AsText(), QStringLiteral("30.06.2002"));
    EXPECT_FALSE(form->geApply->isEnabled());
    EXPECT_TRUE(prompts.shown().empty());
}

// "Настройки формы 11" opens the dialog on its Form 11 page, filled with the stored period.
TEST_P(OCConfigFormTest, OpensOnTheForm11PageWhenAsked)
{
    Store("cfg_OC_BEGF11", QStringLiteral("20260101"));
    auto form = std::make_unique<TFOConfig>();
    // StartPage has to be set before AfterConstruction, which is why this case builds the form
    // itself instead of calling Open.
    form->StartPage = form->tsOCF11;
    EXPECT_TRUE(form->AfterConstruction());
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), kLoadedWait));
    EXPECT_EQ(form->pcPages->currentWidget(), form->tsOCF11);
    EXPECT_TRUE(form->OCPageLoaded(TFOConfig::OCF11));
    // The setting is kept as yyyymmdd, so "20260101" is shown as 01.01.2026.
    EXPECT_EQ(TMDate(form->DateEdit1->Value()).AsText(), QStringLiteral("01.01.2026"));
    EXPECT_FALSE(form->geApply->isEnabled());
    EXPECT_TRUE(prompts.shown().empty());
}

// One run of the dialog: Before prepares the stored rows and may be empty, Act works on the open
// form and must be set. OpenOn left null means that the save is accepted and the form closes;
// otherwise the save is refused and the form stays open on that page.
struct TSaveCase {
    const char* Name;
    std::function<void(OCConfigFormTest&)> Before;
    std::function<void(OCConfigFormTest&, TFOConfig&)> Act;
    std::map<QString, QString> Expected;  // the stored rows after the save
    QWidget* TFOConfig::*OpenOn = nullptr;  // the page a refused save shows
};

TEST_P(OCConfigFormTest, SavesWhatWasChangedCheckedFirstInOneBatch)
{
    const TSaveCase cases[] = {
        {"OK untouched writes nothing", {}, [](OCConfigFormTest&, TFOConfig&) {}, {}},
        {"March 2004",
         {},
         [](OCConfigFormTest&, TFOConfig& f) {
             ChooseLine(f.OCMonth, 2);
             TypeInto(f.OCYear, QStringLiteral("2004"));
         },
         {{"cfg_OCperd", "200403"}}},
        {"the minimal cost goes to both keys",
         {},
         [](OCConfigFormTest& t, TFOConfig& f) {
             ClickTab(f.pcPages, f.tsOCAmort);
             auto* inner = t.Child<QTabWidget>(f, "pcOCAmort");
             ClickTab(inner, t.Child<QWidget>(f, "tsOCTaxAm"));
             // One editor feeds two settings, so both rows must appear with the same number.
             TypeInto(f.AmortSpins[2], QStringLiteral("15000"));
         },
         {{"cfg_OCNConst", "15000"}, {"cfg_OCNPervMin", "15000"}}},
        {"a tax period starting after its end writes nothing",
         {},
         [](OCConfigFormTest& t, TFOConfig& f) {
             // Changes are first made on two other pages, and the expected map is empty: one
             // failed check must hold back these valid changes as well.
             auto* dognal = t.Child<TGetCheckBox>(f, "gcbPodNal");
             ClickTab(f.pcPages, f.tsInit);
             if (dognal) ClickBox(dognal);
             ClickTab(f.pcPages, f.tsOC);
             ClickBox(f.gcbUsdUse);
             ClickTab(f.pcPages, f.tsOCTax);
             // The end of the period stays at its default, 30.06.2002, so a start in 2010 lies
             // after it.
             TypeInto(f.deI_N, QStringLiteral("01.01.2010"));
             // Another page is brought to the front before the save, so landing on the tax page
             // can only be the work of the refused save.
             ClickTab(f.pcPages, f.tsOCInter);
             t.prompts.Answer(mrOk, QStringLiteral("Дата начала налогового периода не может быть больше даты окончания"));
         },
         {},
         &TFOConfig::tsOCTax},
        {"a stored period that is not yyyymm is refused until a month is chosen",
         [](OCConfigFormTest& t) { t.Store("cfg_OCperd", QStringLiteral("когда-то")); },
         [](OCConfigFormTest& t, TFOConfig& f) {
             // Text that cannot be read as a period leaves the month unchosen, and it is the
             // missing month that the save refuses; the stored text must survive.
             EXPECT_EQ(f.OCMonth->currentIndex(), -1);
             EXPECT_EQ(f.OCYear->value(), 1997);
             ClickTab(f.pcPages, f.tsOCF11);
             t.prompts.Answer(mrOk, QStringLiteral("Не выбран месяц расчетного периода"));
         },
         {{"cfg_OCperd", "когда-то"}},
         &TFOConfig::tsOC},
        {"an unknown alias survives a save of its list",
         [](OCConfigFormTest& t) { t.Store("cfg_OCaddtable", QStringLiteral("OC_NONE;OC_CLOSE")); },
         [](OCConfigFormTest&, TFOConfig& f) {
             // OC_CLOSE has a description in each run of the loop and OC_NONE has none, so the
             // unknown alias shows a remark instead of a title. Deleting the known one must write
             // back "OC_NONE" untouched.
             ASSERT_EQ(f.lvOCAddSpr->topLevelItemCount(), 2);
             EXPECT_EQ(f.lvOCAddSpr->topLevelItem(0)->text(1), QStringLiteral("(нет в словаре)"));
             f.lvOCAddSpr->setFocus();
             QTreeWidgetItem* last = f.lvOCAddSpr->topLevelItem(1);
             QTest::mouseClick(f.lvOCAddSpr->viewport(), Qt::LeftButton, {},
                               f.lvOCAddSpr->visualItemRect(last).center());
             auto* del = f.findChild<TGetButton*>(QStringLiteral("lvOCAddSprDelete"));
             // The button is expected to be enabled by the selection made just above; a click on a
             // disabled one would do nothing and blur the cause of a failure.
             ASSERT_TRUE(del && del->isEnabled());
             Click(del);
         },
         {{"cfg_OCaddtable", "OC_NONE"}}},
        {"the same table added twice is stored twice",
         [](OCConfigFormTest& t) { t.Store("cfg_OCaddtable", QString()); },
         [](OCConfigFormTest& t, TFOConfig& f) {
             auto* add = f.findChild<TGetButton*>(QStringLiteral("lvOCAddSprAdd"));
             ASSERT_NE(add, nullptr);
             // The choice is answered by position, so the place of OC_CLOSE in the table manager's
             // list is counted first. This holds as long as the chooser offers the tables in the
             // same order.
             int index = 0;
             for (const auto& item : GetTblMan()->GetItems()) {
                 if (item->Alias() == QStringLiteral("OC_CLOSE")) break;
                 ++index;
             }
             for (int i = 0; i < 2; ++i) {
                 t.prompts.AnswerChoice(index, QStringLiteral("Выбор таблиц"));
                 Click(add);
             }
         },
         {{"cfg_OCaddtable", "OC_CLOSE;OC_CLOSE"}}},
        {"a criterion unchecked is inherited from the group",
         [](OCConfigFormTest& t) { t.Store("cfg_OCinherit", QStringLiteral("NORMA")); },
         [](OCConfigFormTest& t, TFOConfig& f) {
             ClickTab(f.pcOCLists, t.Child<QWidget>(f, "tsOCSpr"));
             ASSERT_EQ(f.lvOCSpr->topLevelItemCount(), 2);
             EXPECT_EQ(f.lvOCSpr->topLevelItem(0)->text(0), QStringLiteral("SHIFR"));
             // The setting lists the unchecked criteria: NORMA is stored, so its line has no mark.
             // Space clears the mark of SHIFR too, and the names are written in the order of the
             // lines, giving "SHIFR;NORMA".
             EXPECT_EQ(f.lvOCSpr->topLevelItem(1)->checkState(0), Qt::Unchecked);
             f.lvOCSpr->setFocus();
             f.lvOCSpr->setCurrentItem(f.lvOCSpr->topLevelItem(0));
             QTest::keyClick(f.lvOCSpr, Qt::Key_Space);
         },
         {{"cfg_OCinherit", "SHIFR;NORMA"}}},
        {"entering the first-day choice stores the write-off month",
         {},
         [](OCConfigFormTest& t, TFOConfig& f) {
             ClickTab(f.pcPages, f.tsOCAmort);
             ClickTab(t.Child<QTabWidget>(f, "pcOCAmort"), t.Child<QWidget>(f, "tsOCBooks"));
             EXPECT_EQ(f.AmortBoxes[2]->currentIndex(), 1);
             f.AmortBoxes[0]->setFocus();
             QApplication::processEvents();
             EXPECT_FALSE(f.AmortBoxes[2]->isEnabled());
             EXPECT_EQ(f.AmortBoxes[2]->currentIndex(), 0);
         },
         {{"cfg_OCBsps", "1"}}},
    };
    for (const TSaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one database, so each starts without stored values and with a new
        // OC_CLOSE; Before comes afterwards, or its rows would be deleted again.
        Exec(QStringLiteral("DELETE FROM X_VALUE"));
        DescribeClose();
        if (c.Before) c.Before(*this);
        {
            // The inner block destroys the form before OC_CLOSE is dropped below.
            auto form = Open();
            c.Act(*this, *form);
            Click(form->GetButton1);
            EXPECT_TRUE(prompts.AllAnswered());
            EXPECT_EQ(form->isVisible(), c.OpenOn != nullptr);
            if (c.OpenOn) EXPECT_EQ(form->pcPages->currentWidget(), (*form).*c.OpenOn);
        }
        // Both maps are turned into one line of "key=value" pairs, so a failure prints readable
        // text; the map keeps the keys sorted, which makes the order the same on both sides.
        auto text = [](const std::map<QString, QString>& m) {
            QStringList out;
            for (const auto& [k, v] : m) out << k + u'=' + v;
            return out.join(u' ').toStdString();
        };
        EXPECT_EQ(text(Stored()), text(c.Expected));
        // The table and its description both go, so that DescribeClose can create them again for
        // the next case.
        Exec(QStringLiteral("DROP TABLE OC_CLOSE"));
        GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("OC_CLOSE")));
    }
}

// Without the description of OC_NOM the criteria list stays empty and says why; the rest of
// the page is filled and saved.
TEST_P(OCConfigFormTest, WithoutTheAssetTablesThePageIsPartlyFilled)
{
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("OC_NOM")));
    // The message appears while the form is opening, so its answer is queued before Open.
    prompts.Answer(mrOk, QStringLiteral("Отсутствует описание таблицы 'OC_GROUP' или 'OC_NOM'"));
    auto form = Open();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form->lvOCSpr->topLevelItemCount(), 0);
    EXPECT_EQ(form->OCYear->value(), 2000);
    ClickBox(form->gcbUsdUse);
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Rows(QStringLiteral("cfg_OCUsOut")), QStringList{"1900-01-01..2095-12-07=True"});
}

// Without the table forms the look-up of an operation says so once and adds nothing; a listed
// code OC_MOVES does not hold stays, and is written back.
TEST_P(OCConfigFormTest, AnOperationIsChosenInTheTableFormOfTheOperations)
{
    // No operation with code 7 is described here, so the line carries a remark in place of a name.
    Store("cfg_OCNMoveRm", QStringLiteral("7"));
    auto form = Open();
    ClickTab(form->pcPages, form->tsOCTax);
    ASSERT_EQ(form->lvOCNMoveRm->topLevelItemCount(), 1);
    EXPECT_EQ(form->lvOCNMoveRm->topLevelItem(0)->text(1), QStringLiteral("(нет в справочнике операций)"));
    auto* add = form->findChild<TGetButton*>(QStringLiteral("lvOCNMoveRmAdd"));
    ASSERT_NE(add, nullptr);
    prompts.Answer(mrOk, QStringLiteral("табличных форм"));
    Click(add);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(form->lvOCNMoveRm->topLevelItemCount(), 1);
    // A look-up that brought nothing is not a change, so Apply stays disabled.
    EXPECT_FALSE(form->geApply->isEnabled());
    Click(form->GetButton1);
    EXPECT_EQ(Rows(QStringLiteral("cfg_OCNMoveRm")), QStringList{"1900-01-01..2095-12-07=7"});
}

// The convertible currency is one of the SPR_COD currencies; another code is refused.
TEST_P(OCConfigFormTest, TheCurrencyIsCheckedInTheCodeBook)
{
    const int c = TblKind::Character;
    DescribeTable(QStringLiteral("SPR_COD"), {{"TIP", c, 3, 0}, {"COD", c, 3, 0}, {"NAIM", c, 40, 0}});
    Exec(QStringLiteral("INSERT INTO SPR_COD VALUES ('ВАЛ', 'EUR', 'Евро')"));
    // XXX does exist in the code book, but under another TIP. It must still be refused, which
    // shows that the check looks at the type as well as the code.
    Exec(QStringLiteral("INSERT INTO SPR_COD VALUES ('СТР', 'XXX', 'Не валюта')"));
    auto form = Open();
    prompts.Answer(mrOk, QStringLiteral("Валюта XXX не найдена в справочнике!"));
    TypeInto(form->edValUsd, QStringLiteral("XXX"));
    EXPECT_TRUE(prompts.AllAnswered());
    // Escape gives up the refused text and brings back the value the editor had before, USD.
    QTest::keyClick(form->edValUsd, Qt::Key_Escape);
    EXPECT_EQ(form->edValUsd->Value().AsString(), QStringLiteral("USD"));
    TypeInto(form->edValUsd, QStringLiteral("EUR"));
    EXPECT_EQ(form->edValUsd->Value().AsString(), QStringLiteral("EUR"));
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Rows(QStringLiteral("cfg_OCusd")), QStringList{"1900-01-01..2095-12-07=EUR"});
}

// The closed period chosen again: "Нет" keeps the stored period and writes the rest, "Да"
// writes it and the period object takes it.
TEST_P(OCConfigFormTest, AClosedPeriodIsAskedAbout)
{
    DescribeClose();
    AddClose(QStringLiteral("202611"), 1);
    Store("cfg_OCperd", QStringLiteral("202612"));
    Store("cfg_OCperClose", QStringLiteral("202611"));
    // The rows were written straight to the tables, so the period object has to read both the
    // settings and the closed periods before the dialog asks it about 202611.
    period.ReadSettings(true);
    period.LoadClosedPeriods();
    auto form = Open();
    EXPECT_EQ(form->OCMonth->currentText(), QStringLiteral("Декабрь"));
    ChooseLine(form->OCMonth, 10);
    ClickBox(form->gcbUsdUse);
    EXPECT_TRUE(form->gcbUsdUse->Modified());
    EXPECT_TRUE(form->OCMonth->Modified());
    prompts.Answer(mrNo, QStringLiteral("Выбранный расчетный период уже закрыт."));
    Click(form->geApply);
    EXPECT_TRUE(prompts.AllAnswered());
    // The refused month is also taken back on the form, so November has to be chosen again below
    // before "Да" can be tried.
    EXPECT_EQ(form->OCMonth->currentText(), QStringLiteral("Декабрь"));
    EXPECT_EQ(Rows(QStringLiteral("cfg_OCperd")), QStringList{"1900-01-01..2095-12-07=202612"});
    EXPECT_EQ(Rows(QStringLiteral("cfg_OCUsOut")), QStringList{"1900-01-01..2095-12-07=True"});

    ChooseLine(form->OCMonth, 10);
    prompts.Answer(mrYes, QStringLiteral("Выбранный расчетный период уже закрыт."));
    Click(form->GetButton1);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Rows(QStringLiteral("cfg_OCperd")), QStringList{"1900-01-01..2095-12-07=202611"});
    EXPECT_EQ(period.CurPeriod, QStringLiteral("202611"));
}

// An ordinary user reads the module's pages whole, whatever their rules enable when he enters
// them, and saves his own values even where a stored module setting would be refused.
TEST_P(OCConfigFormTest, AnOrdinaryUserReadsTheModulesPagesAndSavesHisOwnValues)
{
    // SetUp made the user an administrator; this has to be undone before the form is opened.
    user.admin = false;
    // For an administrator this period would block the save, as the case above with the same text
    // shows.
    Store("cfg_OCperd", QStringLiteral("когда-то"));
    Store("cfg_OCBsps", QStringLiteral("2"));
    auto form = Open();
    QStringList open;
    for (TFOConfig::TOCPage p : {TFOConfig::OCMain, TFOConfig::OCInter, TFOConfig::OCTax, TFOConfig::OCAmort, TFOConfig::OCF11}) {
        // Every page and inner tab is visited first, because filling a page or entering a control
        // may enable others; the check below must see the state after all that.
        ClickTab(form->pcPages, form->OCPageWidget(p));
        for (QTabWidget* inner : form->OCPageWidget(p)->findChildren<QTabWidget*>())
            for (int i = 0; i < inner->count(); ++i) ClickTab(inner, inner->widget(i));
    }
    // The amortisation page's first box enables the write-off box as the focus enters it.
    form->AmortBoxes[0]->setFocus();
    // Gathers the names of the editors that are still enabled, so a failure tells which ones.
    // Children of a tab bar are left out: its scroll buttons are buttons too, but they edit
    // nothing.
    for (TFOConfig::TOCPage p : {TFOConfig::OCMain, TFOConfig::OCInter, TFOConfig::OCTax, TFOConfig::OCAmort, TFOConfig::OCF11})
        for (QWidget* w : form->OCPageWidget(p)->findChildren<QWidget*>())
            if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                 qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTreeWidget*>(w)) &&
                !qobject_cast<QTabBar*>(w->parentWidget()) && w->isEnabled())
                open << w->objectName();
    EXPECT_TRUE(open.isEmpty()) << open.join(u' ').toStdString();
    // His own value on a package page is written; the module's stored period stays.
    ClickTab(form->pcPages, form->tsInit);
    ClickBox(Child<QWidget>(*form, "gcbCheckOldPeriod"));
    ASSERT_TRUE(form->geApply->isEnabled());
    // Once stored, the module reads its settings again, and tells of the period it cannot take.
    prompts.Answer(mrOk, QStringLiteral("Расчетный период: неверное значение"));
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // value(0) gives an empty string when there is no row, so a missing write fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(Rows(QStringLiteral("cfg_CheckOldPer")).value(0).section(u'=', 1), QStringLiteral("True"));
    EXPECT_EQ(Stored()["cfg_OCperd"], QStringLiteral("когда-то"));
    EXPECT_EQ(Stored()["cfg_OCBsps"], QStringLiteral("2"));
}

// The control page's sub-page for all operators is the administrator's, though some of its
// settings are kept per operator: an ordinary user reads it and cannot write it; his own
// sub-page stays his.
TEST_P(OCConfigFormTest, AnOrdinaryUserReadsTheControlsForAllOperatorsAndWritesOnlyHisOwn)
{
    user.admin = false;
    auto form = Open();
    ClickTab(form->pcPages, form->tsUchet);
    auto* inner = form->tsUchet->findChild<QTabWidget*>();
    ASSERT_NE(inner, nullptr);
    ClickTab(inner, form->tsUchetAll);
    // Lists the enabled editors of a page as "name/parent"; the parent helps to find a control
    // without a name of its own. It serves both sub-pages: the list must be empty for all
    // operators and filled for the user's own.
    const auto editors = [](QWidget* page) {
        QStringList open;
        for (QWidget* w : page->findChildren<QWidget*>())
            if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                 qobject_cast<QAbstractSpinBox*>(w)) &&
                w->isEnabled())
                open << w->objectName() + u'/' + w->parentWidget()->objectName();
        return open;
    };
    EXPECT_TRUE(editors(form->tsUchetAll).isEmpty()) << editors(form->tsUchetAll).join(u' ').toStdString();
    form->grab().save(QDir::current().filePath(QStringLiteral("oc_config_control_ordinary_user.png")));
    // A click on a read-only control changes nothing.
    Click(Child<QWidget>(*form, "rbBegStop"));
    ClickBox(Child<QWidget>(*form, "cbOtdStart"));
    // Apply is checked before any change of his own, since afterwards it could no longer show that
    // the two clicks had no effect.
    EXPECT_FALSE(form->geApply->isEnabled());

    ClickTab(inner, form->tsUchetOper);
    EXPECT_FALSE(editors(form->tsUchetOper).isEmpty());
    ClickBox(Child<QWidget>(*form, "gcbFillRec"));
    ASSERT_TRUE(form->geApply->isEnabled());
    Click(form->GetButton1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Rows(QStringLiteral("cfg_FillRec")).size(), 1);
    // None of these settings may get a row, not even one holding its old value: saving his own
    // choice must not carry the shared sub-page along.
    for (const char* key : {"cfg_dates_warn", "cfg_edit_prov", "cfg_level", "kfg_OtdelDate"})
        EXPECT_TRUE(Rows(QLatin1String(key)).isEmpty()) << key;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, OCConfigFormTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
