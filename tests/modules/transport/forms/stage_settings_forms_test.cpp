// The stage settings window and its special fills' dialog on each server: the fills added,
// completed and deleted down to an empty list that OK confirms, the window loading a stage
// (the month of its last run, "NOM" for a journal target, the code's limit), the main map
// generated on the page "Поля" once, the file source's dialog, and an ordinary user's window
// that shows the stage and writes nothing.

#include "modules/transport/transport_fixture.h"

#include "config/store_environment.h"
#include "modules/transport/forms/stage_fills_dialog.h"
#include "modules/transport/forms/stage_settings_form.h"
#include "support/scripted_prompts.h"
#include "support/modal_window.h"
#include "support/month_verbs.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the settings window and the fills dialog with synthesized clicks and keys, then checks
// the widgets and what is left behind: the fill list in memory for the dialog, the stored rows for
// the window. The plain tests give the dialog a field list and a fill list and need no database.
// The parameterized ones run through a fixture that gives the form manager a store of its own; a
// test writes its stage, opens the window on it, and queues the answers to prompts before the
// action that raises them. Some tests also save a picture of the window beside the test
// executable.
QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

// Chooses the item of the field's name by keys, as a user does in the closed box.
void ChooseByKeys(QComboBox* box, const QString& name)
{
    // The keys need the focus. Home starts from the first item, so the number of steps does not
    // depend on what was chosen before: with ID, NOM, SUMMA the name SUMMA takes two Downs.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    // The bound on the count ends the loop for a name the box does not have; the assertion below
    // then reports it. A failed assertion leaves this helper only, and the calling test goes on.
    for (int i = 0; i < box->count() && box->currentData().toString() != name; ++i) QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentData().toString(), name);
}

// Pairs of a field's name and caption. The choice boxes carry the name as the item's data, which
// is what ChooseByKeys compares, so the tests do not depend on how the captions are shown.
TFieldList Fields()
{
    TFieldList f;
    f.Items = {{QStringLiteral("ID"), QStringLiteral("Код")}, {QStringLiteral("NOM"), QStringLiteral("Номер")},
               {QStringLiteral("SUMMA"), QStringLiteral("Сумма")}};
    return f;
}

TEST(StageFillsDialog, AFillIsAddedCompletedAndTheLastOneDeleted)
{
    const TFieldList fields = Fields();
    TSpecFillList fills;
    // The dialog is given the caller's list and OK puts its result there, so the list is declared
    // before the dialog and read after it closes.
    TFEtapTransp2 dialog(fields, fills);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Спец. заполнение полей"));
    EXPECT_EQ(dialog.lbFills->count(), 0);
    EXPECT_FALSE(dialog.geFillDescr->isEnabled());
    EXPECT_FALSE(dialog.gbDelFill->isEnabled());
    // A list that was empty from the start leaves nothing to confirm. The last block of this test
    // shows the other case, where a list emptied by a deletion can be confirmed.
    EXPECT_FALSE(dialog.gbOk->isEnabled());
    EXPECT_FALSE(dialog.pDocOsn->isVisible());

    QTest::mouseClick(dialog.dbAddFill, Qt::LeftButton);
    ASSERT_EQ(dialog.lbFills->count(), 1);
    EXPECT_EQ(dialog.lbFills->item(0)->text(), QStringLiteral("Код документа"));
    EXPECT_EQ(dialog.geFillDescr->text(), QStringLiteral("Код документа"));
    EXPECT_TRUE(dialog.pDocOsn->isVisible());
    EXPECT_TRUE(dialog.geFillDescr->hasFocus());
    // A new fill has its default description but no fields yet. OK stays disabled until the field
    // to fill, the type field and the number field are all chosen, and is checked again before the
    // third choice and after it.
    EXPECT_FALSE(dialog.gbOk->isEnabled());
    ChooseByKeys(dialog.cbFieldToFill, QStringLiteral("ID"));
    ChooseByKeys(dialog.cb0TypeField, QStringLiteral("NOM"));
    EXPECT_FALSE(dialog.gbOk->isEnabled());
    ChooseByKeys(dialog.cb0NomField, QStringLiteral("SUMMA"));
    EXPECT_TRUE(dialog.gbOk->isEnabled());
    dialog.geFillDescr->setFocus();
    // The typed text is 28 characters long and the edit keeps the first 20, ending in the first
    // letter of the third word. The list item follows the edit as it is typed.
    TypeInto(dialog.geFillDescr, QStringLiteral("Документ основания по номеру"));
    EXPECT_EQ(dialog.geFillDescr->text(), QStringLiteral("Документ основания п"));  // 20 characters
    EXPECT_EQ(dialog.lbFills->item(0)->text(), dialog.geFillDescr->text());
    dialog.grab().save(Png("transport_spec_fills.png"));
    QTest::mouseClick(dialog.gbOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(fills.Items.size(), 1u);
    // The text form is a carriage return, the kind 0, then the field to fill, the description, the
    // type field and the number field, parted by semicolons. The description comes second here,
    // while in the structure it stands before the field to fill.
    EXPECT_EQ(SpecFillText(fills.Items[0]), QStringLiteral("\r0;ID;Документ основания п;NOM;SUMMA"));
    EXPECT_TRUE(fills.IsModified());

    // Opened again and closed without a change: nothing modified.
    fills.SetModified(false);
    {
        TFEtapTransp2 again(fields, fills);
        again.show();
        EXPECT_EQ(again.cbFieldToFill->currentData().toString(), QStringLiteral("ID"));
        EXPECT_TRUE(again.gbOk->isEnabled());
        QTest::mouseClick(again.gbOk, Qt::LeftButton);
        EXPECT_FALSE(fills.IsModified());
    }
    // The last fill deleted by the Delete key: the empty list is confirmed.
    {
        TFEtapTransp2 again(fields, fills);
        again.show();
        again.lbFills->setFocus();
        // The key reaches the list only while the list has the focus, hence the call before it.
        QTest::keyClick(again.lbFills, Qt::Key_Delete);
        EXPECT_EQ(again.lbFills->count(), 0);
        EXPECT_FALSE(again.gbDelFill->isEnabled());
        EXPECT_TRUE(again.gbOk->isEnabled());
        QTest::mouseClick(again.gbOk, Qt::LeftButton);
        EXPECT_TRUE(fills.Items.empty());
        EXPECT_TRUE(fills.IsModified());
    }
}

TEST(StageFillsDialog, CancelKeepsTheListAndAnUnknownFieldShowsNoChoice)
{
    const TFieldList fields = Fields();
    TSpecFillList fills;
    // The fill names GONE as its field to fill, which Fields() does not have, so that box has no
    // item to select and stands at -1. The other two names are known and are shown as usual. The
    // fill is pushed straight into the list, which leaves the modified mark unset.
    fills.Items.push_back({0, QStringLiteral("Старое"), QStringLiteral("GONE"), QStringLiteral("NOM"), QStringLiteral("SUMMA"), false});
    TFEtapTransp2 dialog(fields, fills);
    dialog.show();
    EXPECT_EQ(dialog.cbFieldToFill->currentIndex(), -1);
    EXPECT_EQ(dialog.cb0TypeField->currentData().toString(), QStringLiteral("NOM"));
    // The deletion works on what the dialog holds, not on the caller's list: after Cancel the list
    // still has its one fill and is not marked as modified.
    QTest::mouseClick(dialog.gbDelFill, Qt::LeftButton);
    QTest::mouseClick(dialog.gbCancel, Qt::LeftButton);
    ASSERT_EQ(fills.Items.size(), 1u);
    EXPECT_EQ(fills.Items[0].FieldToFill, QStringLiteral("GONE"));
    EXPECT_FALSE(fills.IsModified());
}

// Gives the global form manager a store built from the default forms text for the length of one
// test, and puts the previous store's name back afterwards. The manager is shared by the whole
// process, so a name left behind would point later tests at this test's directory.
class StageSettingsWindow : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it is asked for
        // here before the rest is built on a half-prepared fixture.
        if (HasFatalFailure()) return;
        const QString forms = dir.File(QStringLiteral("TFMAN.DAT"));
        // QFile::copy does not overwrite, so a text left under this name would make the copy below
        // fail. When there is none, the removal fails harmlessly and its result is ignored.
        QFile::remove(forms + QStringLiteral(".TXT"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TFMAN.TXT"), forms + QStringLiteral(".TXT")));
        {
            // The store has a block of its own, so that it is closed and destroyed before the
            // manager loads its list from the same name.
            TConfigBase store;
            ASSERT_TRUE(store.Create(forms));
            store.SetSign(2, QStringLiteral("TF"));
            store.ImportText(forms + QStringLiteral(".TXT"));
            store.Close();
        }
        previousForms_ = GetTfMan()->StoreName;
        GetTfMan()->StoreName = forms;
        // The loaded mark is dropped together with the change of name, so that a list read from
        // the previous store is not taken for the list of this one.
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
    }
    void TearDown() override
    {
        // The forms read from the test's store are dropped before the name is put back, and the
        // base fixture is taken down last, in the reverse order of SetUp.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = previousForms_;
        TransportTest::TearDown();
    }
    // The window of a stored stage, as its look-up opens it.
    std::unique_ptr<TTEtapTransp> Open(const QString& code)
    {
        // The query ends with this helper while the window lives on in the caller, so the window
        // must take what it needs from the row in its constructor.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT * FROM TRANSP WHERE ETAP = '") + code + u'\'';
        q.Open();
        auto w = std::make_unique<TTEtapTransp>(q, QStringLiteral("1"));
        w->show();
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value; a window that was not exposed is reported and still returned.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    QString previousForms_;
};

TEST_P(StageSettingsWindow, LoadsTheStageAndGeneratesItsMainMapOnce)
{
    ScriptedPrompts prompts;
    // The empty last argument stores the stage without map rows, which is what makes the page
    // generate them later in the test.
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {});
    db->Execute(QStringLiteral("UPDATE TRANSP SET MTRAN = '200305', GMMFILE = 0, DUPPRIEM = 'ID' WHERE ETAP = '00000001'"));
    // Taken after the update and before the window opens, so the comparison at the end covers
    // whatever the window itself may have written to the stage.
    const QStringList stage = Rows(QStringLiteral("SELECT * FROM TRANSP"));
    auto w = Open(QStringLiteral("00000001"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Редактирование этапа транспорта"));
    EXPECT_EQ(w->geEtap->text(), QStringLiteral("00000001"));
    EXPECT_EQ(w->geEtap->maxLength(), 8);
    // MTRAN holds the year and the month: 200305 is split into 2003 and 05 and shown as May 2003.
    EXPECT_EQ(w->lTranspDate->text(), QStringLiteral("Май 2003 г."));
    EXPECT_EQ(w->TargetAlias(), QStringLiteral("TR_T"));
    EXPECT_EQ(w->gcbDbAliasesP->currentText(), QStringLiteral("FILIAL"));
    // Only the part before the first dot is compared, in upper case, so the test holds whether the
    // list shows a bare table name or one with an extension, in either case.
    EXPECT_EQ(w->gcbTablesI->currentText().section(u'.', 0, 0).toUpper(), QStringLiteral("OBOROT"));
    EXPECT_EQ(w->geFiltr_Sql->text(), QString());
    EXPECT_FALSE(w->geTableI->isVisible());
    EXPECT_FALSE(w->gbSave->isEnabled());
    EXPECT_FALSE(w->Modified());

    // The page "Поля" fills the empty main map from the target, the run marks left out, the
    // source's fields of the same names as their expressions.
    QTabBar* tabs = w->PageControl1->findChild<QTabBar*>();
    // The tab is clicked in the middle of its rectangle, as a user does it. The index is looked up
    // from the page, so the click does not depend on the order of the pages.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w->PageControl1->indexOf(w->tsFields)).center());
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsFields);
    const QString map = QStringLiteral("SELECT PRIEM, ISTOCH_EXP, TOVRAZD FROM TRANS_FL WHERE ETAP = '00000001' ORDER BY PRIEM");
    // TOVRAZD is 0 in the rows of the main map; rows of a goods section carry that section's code
    // there. The target's ETAP and GM_TRAN are the run marks that are left out.
    EXPECT_EQ(Rows(map), (QStringList{QStringLiteral("ID ID 0"), QStringLiteral("NOM NOM 0"), QStringLiteral("SUMMA SUMMA 0")}));
    w->grab().save(Png("transport_stage_fields.png"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w->PageControl1->indexOf(w->tsFields)).center());
    // The page is entered a second time with the map already filled. Three rows, not six, show
    // that generation happens for an empty map only.
    EXPECT_EQ(Rows(map).size(), 3);

    // OK without a change writes nothing.
    QTest::mouseClick(w->gbOk, Qt::LeftButton);
    // The generated map went into TRANS_FL, so the row in TRANSP must still equal the one read
    // before the window opened.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM TRANSP")), stage);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(StageSettingsWindow, AJournalTargetShowsNomAndTheFileSourceAsksForItsFile)
{
    ScriptedPrompts prompts;
    // The stage is stored with ID as its last argument, yet the window shows NOM for the target
    // G_X, and the save at the end of the test writes NOM. The empty alias stands for a source
    // given by path and file, the first item of the alias box.
    Stage(QStringLiteral("00000003"), {}, QStringLiteral("PROV.DBF"), QStringLiteral("G_X"), {}, QStringLiteral("ID"));
    auto w = Open(QStringLiteral("00000003"));
    EXPECT_EQ(w->geDupPriem->text(), QStringLiteral("NOM"));
    EXPECT_EQ(w->gcbDbAliasesP->currentIndex(), 0);
    EXPECT_EQ(w->gcbDbAliasesP->currentText(), QStringLiteral("<Путь и файл>"));
    EXPECT_EQ(w->geTableI->text(), QStringLiteral("PROV.DBF"));
    // A widget on a page that is not current counts as not visible, so the source page is brought
    // up before the visibility of its two controls is checked.
    w->PageControl1->setCurrentWidget(w->tsIstoch);
    EXPECT_TRUE(w->geTableI->isVisible());
    EXPECT_FALSE(w->gcbTablesI->isVisible());
    w->grab().save(Png("transport_stage_source.png"));

    // A source alias chosen shows its tables; "<Путь и файл>" with an empty name asks for the
    // file at once; a monthly name ticks the monthly table.
    w->gcbDbAliasesP->setFocus();
    QTest::keyClick(w->gcbDbAliasesP, Qt::Key_Down);
    QTest::keyClick(w->gcbDbAliasesP, Qt::Key_Return);
    EXPECT_GT(w->gcbDbAliasesP->currentIndex(), 0);
    EXPECT_TRUE(w->gcbTablesI->isVisible());
    // The name is emptied while an alias is chosen. With a name still in the edit, going back to
    // the first item would have no reason to ask for a file.
    w->geTableI->clear();
    // The name given, the page "Поля" is prepared: the stage is saved and its monthly file
    // looked for.
    prompts.AnswerFile(QStringLiteral("/data/OB.гмм")).Answer(mrOk, QStringLiteral("Не удалось подобрать таблицу по гмм"));
    QTest::keyClick(w->gcbDbAliasesP, Qt::Key_Home);
    QTest::keyClick(w->gcbDbAliasesP, Qt::Key_Return);
    // Fatal, since the lines below index the list of shown prompts.
    ASSERT_GE(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].call, ScriptedPrompts::Call::OpenFile);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Выбрать таблицу"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(w->geTableI->text(), QStringLiteral("/data/OB.гмм"));
    EXPECT_TRUE(w->gcbGMMFile->isChecked());
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsFields);
    // Rows prints an empty value as a dash, here the alias of a file source. The 1 is the monthly
    // mark ticked by the name, and NOM has replaced the stored key.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ALIASI, ISTOCH, GMMFILE, PRIEM, DUPPRIEM FROM TRANSP")),
              QStringList{QStringLiteral("- /data/OB.гмм 1 G_X NOM")});
}

// A code of more than 8 characters never reaches the edit; a blank one is refused by the save.
TEST_P(StageSettingsWindow, TheCodeIsAtMostEightCharactersAndNotBlank)
{
    ScriptedPrompts prompts;
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {});
    auto w = Open(QStringLiteral("00000001"));
    w->geEtap->setFocus();
    // The edit already holds eight characters, so without the selection no further key would be
    // accepted. Selected, the old code is replaced by the first key, and of the ten digits typed
    // the last two are dropped.
    w->geEtap->selectAll();
    QTest::keyClicks(w->geEtap, QStringLiteral("1234567890"));
    EXPECT_EQ(w->geEtap->text(), QStringLiteral("12345678"));
    w->geEtap->selectAll();
    // The edit itself may be left blank; it is the save that refuses, and the stored code stays as
    // it was.
    QTest::keyClick(w->geEtap, Qt::Key_Delete);
    prompts.Answer(mrOk, QStringLiteral("Не задан код этапа"));
    QTest::mouseClick(w->gbSave, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Не задан код этапа"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP")), QStringList{QStringLiteral("00000001")});
}

// An ordinary user sees the stage read only; its save and its fills are refused.
TEST_P(StageSettingsWindow, AnOrdinaryUserSeesTheStageReadOnly)
{
    ScriptedPrompts prompts;
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=OBOROT.ID"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
    // The provider is global, so it is set before the window opens and reset near the end. The
    // checks in this test between the two are not fatal ones, so the reset is reached even when
    // one of them fails.
    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    auto w = Open(QStringLiteral("00000001"));
    EXPECT_TRUE(w->ReadOnly());
    EXPECT_TRUE(w->geName->isReadOnly());
    // Edits stay enabled but read only, while the boxes and check boxes are disabled. Typing into
    // the name therefore changes nothing and does not mark the window as modified.
    EXPECT_FALSE(w->gcbTables->isEnabled());
    EXPECT_FALSE(w->gcbNoTranspDup->isEnabled());
    w->geName->setFocus();
    TypeInto(w->geName, QStringLiteral("Другое"));
    EXPECT_FALSE(w->Modified());
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    // The save button is disabled while nothing is modified, and a read-only window gives the user
    // no way to modify it. The mark is set by hand so that the click reaches the refusal itself.
    w->SetModified(true);
    QTest::mouseClick(w->gbSave, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Команда доступна только администратору"));
    SetCurrentUserKindProvider({});
    EXPECT_EQ(Rows(QStringLiteral("SELECT NAME FROM TRANSP")), QStringList{QStringLiteral("00000001")});
}

// The window's fills button reads the main map's fields and writes the fills the dialog
// passes back.
TEST_P(StageSettingsWindow, TheFillsOfTheDialogAreWrittenIntoTheMainMap)
{
    ScriptedPrompts prompts;
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=OBOROT.ID"), QStringLiteral("NOM=OBOROT.NOM"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
    auto w = Open(QStringLiteral("00000001"));
    bool ran = false;
    // Registered before the click that opens the dialog: a modal dialog runs its own event loop,
    // so the click returns only after the dialog has closed. The first function picks the window
    // by its type, which makes the static cast in the second one valid.
    const auto done = WhenModalWindow([](QWidget* m) { return qobject_cast<TFEtapTransp2*>(m) != nullptr; },
                                      [&](QWidget* m) {
                                          auto* d = static_cast<TFEtapTransp2*>(m);
                                          QTest::mouseClick(d->dbAddFill, Qt::LeftButton);
                                          ChooseByKeys(d->cbFieldToFill, QStringLiteral("ID"));
                                          ChooseByKeys(d->cb0TypeField, QStringLiteral("NOM"));
                                          ChooseByKeys(d->cb0NomField, QStringLiteral("SUMMA"));
                                          // Tells that the dialog did open. Set before OK, which
                                          // closes the dialog.
                                          ran = true;
                                          QTest::mouseClick(d->gbOk, Qt::LeftButton);
                                      });
    QTest::mouseClick(w->bSpecFieldFill, Qt::LeftButton);
    EXPECT_TRUE(ran);
    // The fill replaces the source expression of the field it fills: ID had OBOROT.ID and now
    // holds the fill's text, shown here without its leading carriage return. The rows of NOM and
    // SUMMA keep their expressions.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRIEM, ISTOCH_EXP FROM TRANS_FL ORDER BY PRIEM")),
              (QStringList{QStringLiteral("ID 0;ID;Код документа;NOM;SUMMA"), QStringLiteral("NOM OBOROT.NOM"), QStringLiteral("SUMMA OBOROT.SUMMA")}));
    CancelModalWaits();
}

// A goods section with the SQL selection loads without its ">", ticked, with the SQL label and
// no constructor on the goods key; the stage's save writes it back with the ">"; a section
// added gets the next code of the whole table and its map every field of its target.
TEST_P(StageSettingsWindow, GoodsSectionsAreShownAddedAndSavedWithTheStage)
{
    ScriptedPrompts prompts;
    Stage(QStringLiteral("00000005"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {QStringLiteral("ID=OBOROT.ID")});
    // The leading > in CODETOVIST is the stored form of the SQL selection. On loading it turns
    // into the ticked box, and the edit shows OBOROT.NOM without it.
    db->Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME, TOVRAZD, TOVRAZDI, CODETOVIST, CODETOVTOV) "
                               "VALUES ('00000005', 3, 'Товары документа', 'TR_T', 'OBOROT', '>OBOROT.NOM', 'NOM')"));
    // A section of another stage, with a higher code than this stage's own. It must not appear
    // among the tabs, but it counts when the next code is chosen.
    db->Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME) VALUES ('00000077', 8, 'Чужой')"));
    auto w = Open(QStringLiteral("00000005"));
    QTabBar* tabs = w->PageControl1->findChild<QTabBar*>();
    // Three fixed pages, the one section of this stage and the page for adding. The section of
    // stage 00000077 would have made it six.
    ASSERT_EQ(w->PageControl1->count(), 5);
    EXPECT_EQ(w->PageControl1->tabText(3), QStringLiteral("Товары документа"));
    EXPECT_EQ(w->PageControl1->tabText(4), QStringLiteral("<Добавить товарный раздел>"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    // The texts of the prompts are added to the failure, since a prompt that came up on the way
    // can explain why the page was not entered.
    ASSERT_EQ(w->PageControl1->currentIndex(), 3) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(w->pTov->isVisible());
    EXPECT_EQ(w->GoodsCode(), 3);
    EXPECT_EQ(w->geTovName->text(), QStringLiteral("Товары документа"));
    EXPECT_TRUE(w->gcbCodeTovIsSQL->isChecked());
    EXPECT_EQ(w->geCodeTovIst->text(), QStringLiteral("OBOROT.NOM"));
    EXPECT_EQ(w->lJFPT->text(), QStringLiteral("Выражение (SQL) ключа в товарном разделе:"));
    EXPECT_EQ(w->gcbTovTablesP->currentText().section(u'=', 0, 0), QStringLiteral("TR_T"));
    // Filling the section's controls from its row must not count as the user's change.
    EXPECT_FALSE(w->Modified());
    w->grab().save(Png("transport_goods_page.png"));

    w->geTovName->setFocus();
    TypeInto(w->geTovName, QStringLiteral("Товары"));
    // The tab takes the typed name at once, before the save; the stored row is checked only after
    // it.
    EXPECT_EQ(w->PageControl1->tabText(3), QStringLiteral("Товары"));
    QTest::mouseClick(w->gbSave, Qt::LeftButton);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, NAME, TOVRAZD, TOVRAZDI, CODETOVIST, CODETOVTOV FROM TRANSTOV WHERE CODTOV = 3")),
              QStringList{QStringLiteral("00000005 Товары TR_T OBOROT >OBOROT.NOM NOM")});

    // The goods map: every field of the goods target, the run marks included.
    w->pcTov->setCurrentWidget(w->tsTovFields);
    EXPECT_EQ(w->pcTov->currentWidget(), w->tsTovFields) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE TOVRAZD = 3 ORDER BY PRIEM")),
              (QStringList{QStringLiteral("ETAP -"), QStringLiteral("GM_TRAN -"), QStringLiteral("ID TR_T.ID"), QStringLiteral("NOM TR_T.NOM"),
                           QStringLiteral("SUMMA TR_T.SUMMA")}));

    // Another goods source asks before the goods map goes; No keeps it.
    w->pcTov->setCurrentWidget(w->TabSheet2);
    prompts.Answer(mrNo, QStringLiteral("Очистить старую настройку соответствия полей?"));
    w->gcbTovTablesI->setFocus();
    QTest::keyClick(w->gcbTovTablesI, Qt::Key_End);
    QTest::keyClick(w->gcbTovTablesI, Qt::Key_Return);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANS_FL WHERE TOVRAZD = 3")), QStringList{QStringLiteral("5")});

    // "Добавить" on the last page: the next code over the whole table.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    QTest::mouseClick(w->gbAddTov, Qt::LeftButton);
    EXPECT_EQ(w->PageControl1->count(), 6);
    // The highest code in the whole table is 8, held by the other stage, so the new section gets
    // 9. Counting this stage alone would have given 4.
    EXPECT_EQ(w->GoodsCode(), 9);
    EXPECT_EQ(w->PageControl1->tabText(w->PageControl1->currentIndex()), QStringLiteral("Товарный раздел"));
    EXPECT_FALSE(w->gcbCodeTovIsSQL->isChecked());
    EXPECT_EQ(w->lJFPT->text(), QStringLiteral("Выражение (ЯФПТ) ключа в товарном разделе:"));
    // The new section is stored as soon as it is added, without waiting for the stage's save.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, CODTOV, NAME FROM TRANSTOV WHERE CODTOV = 9")),
              QStringList{QStringLiteral("00000005 9 Товарный раздел")});

    // Deleted with its map after the question.
    prompts.Answer(mrYes, QStringLiteral("Удалить описание товарного раздела?"));
    QTest::mouseClick(w->gbDelTov, Qt::LeftButton);
    EXPECT_EQ(w->PageControl1->count(), 5);
    // The page of the deleted section is gone, so the window moves to the target page. The count
    // of five shows that section 3 stayed.
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsPriem);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSTOV WHERE CODTOV = 9")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(prompts.AllAnswered());
}

// Another source table asks before the main map goes: No keeps the rows, Yes deletes them.
TEST_P(StageSettingsWindow, AnotherSourceAsksBeforeTheMainMapGoes)
{
    ScriptedPrompts prompts;
    // A second source table without NOM, created before the window opens so that its list of
    // tables includes it.
    filial->Execute(QStringLiteral("CREATE TABLE OBOROT2 (ID INTEGER, SUMMA NUMERIC(15,2))"));
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=OBOROT.ID"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
    auto w = Open(QStringLiteral("00000001"));
    w->PageControl1->setCurrentWidget(w->tsIstoch);
    // The position is looked up because the order and the spelling of the listed names may differ
    // between servers. It stays at -1 when the table is not listed, which the assertion after the
    // loop catches before it is used as an index.
    int other = -1;
    for (int i = 0; i < w->gcbTablesI->count(); ++i)
        if (w->gcbTablesI->itemText(i).section(u'.', 0, 0).compare(QStringLiteral("OBOROT2"), Qt::CaseInsensitive) == 0) other = i;
    ASSERT_GE(other, 0);
    const QString map = QStringLiteral("SELECT PRIEM FROM TRANS_FL WHERE ETAP = '00000001' ORDER BY PRIEM");
    prompts.Answer(mrNo, QStringLiteral("Очистить старую настройку соответствия полей?"));
    ASSERT_TRUE(SetControl(w.get(), QStringLiteral("gcbTablesI"), w->gcbTablesI->itemText(other)));
    QTest::keyClick(w->gcbTablesI, Qt::Key_Return);
    EXPECT_EQ(prompts.shown().front().caption, QStringLiteral("Изменение таблицы-источника"));
    // No refuses the clearing and not the change: the rows stay, while the stage goes over to
    // OBOROT2, as the next check shows.
    EXPECT_EQ(Rows(map), (QStringList{QStringLiteral("ID"), QStringLiteral("SUMMA")}));
    // The page "Поля" then shown has saved the stage with its new source.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ISTOCH FROM TRANSP")).value(0).section(u'.', 0, 0).toUpper(), QStringLiteral("OBOROT2"));
    // The window has moved on to the fields page by itself, so the source page is brought back for
    // the second change.
    w->PageControl1->setCurrentWidget(w->tsIstoch);
    int first = -1;
    // The whole part before the dot is compared, so OBOROT does not match OBOROT2.
    for (int i = 0; i < w->gcbTablesI->count(); ++i)
        if (w->gcbTablesI->itemText(i).section(u'.', 0, 0).compare(QStringLiteral("OBOROT"), Qt::CaseInsensitive) == 0) first = i;
    prompts.Answer(mrYes, QStringLiteral("Очистить старую настройку соответствия полей?"));
    ASSERT_TRUE(SetControl(w.get(), QStringLiteral("gcbTablesI"), w->gcbTablesI->itemText(first)));
    QTest::keyClick(w->gcbTablesI, Qt::Key_Return);
    // Deleted, and generated again from the target on the page "Поля".
    EXPECT_EQ(Rows(map), (QStringList{QStringLiteral("ID"), QStringLiteral("NOM"), QStringLiteral("SUMMA")}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// A formula that does not parse is refused by its field; a dBase file that cannot be read is
// reported and the map is generated without source expressions.
TEST_P(StageSettingsWindow, ABadFormulaIsRefusedAndAnUnreadableFileLeavesTheMapEmpty)
{
    ScriptedPrompts prompts;
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {});
    // No alias and a file that does not exist: the source's fields cannot be read, while the
    // target's are known.
    Stage(QStringLiteral("00000002"), {}, QStringLiteral("NO_SUCH.DBF"), QStringLiteral("TR_T"), {});
    {
        auto w = Open(QStringLiteral("00000001"));
        w->PageControl1->setCurrentWidget(w->tsIstoch);
        w->geFiltr_Jpft->setFocus();
        // Queued without a text, so the wording of the parser's message is left open.
        prompts.Answer(mrOk);
        // The comparison lacks its right side. Tab tries to leave the edit, the formula is
        // checked, and the focus comes back for the user to correct it.
        TypeInto(w->geFiltr_Jpft, QStringLiteral("OBOROT.SUMMA >"));
        QTest::keyClick(w->geFiltr_Jpft, Qt::Key_Tab);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(w->geFiltr_Jpft->hasFocus());
        w->geFiltr_Jpft->setFocus();
        TypeInto(w->geFiltr_Jpft, QStringLiteral("OBOROT.SUMMA > 0"));
        QTest::keyClick(w->geFiltr_Jpft, Qt::Key_Tab);
        // Still one prompt in total: the corrected formula is accepted in silence.
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.Texts().join(u'\n').toStdString();
    }
    auto w = Open(QStringLiteral("00000002"));
    prompts.Answer(mrOk);
    QTabBar* tabs = w->PageControl1->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w->PageControl1->indexOf(w->tsFields)).center());
    // The prompts are counted across both windows, one for the formula and one for the unreadable
    // file.
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsFields);
    // The target alone gives the rows. With no source fields to match by name, each expression is
    // empty and is printed as a dash.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE ETAP = '00000002' ORDER BY PRIEM")),
              (QStringList{QStringLiteral("ID -"), QStringLiteral("NOM -"), QStringLiteral("SUMMA -")}));
}

// Runs each parameterized test of the fixture once per driver, with the driver's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, StageSettingsWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
