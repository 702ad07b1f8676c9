// The dialogs of the work-order registers: "Подбор номера" over a table's code field, and the
// check list of a work-order register's columns with what it stores.

#include "modules/personnel/personnel_fixture.h"

#include "admin/desc_user.h"
#include "config/config_base.h"
#include "modules/personnel/forms/narad_cols_form.h"
#include "modules/personnel/forms/range_form.h"
#include "modules/personnel/narad_messages.h"
#include "modules/personnel/narad_register.h"
#include "support/modal_window.h"
#include "support/month_verbs.h"
#include "support/user_kind_scope.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The NaradText messages are zero-terminated UTF-16 strings, so fromUtf16 needs no length.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Holds the open CODES table that the range dialog searches and writes to. A test that needs it
// calls MakeCodes first; NaradColumns inherits the table but leaves it closed.
class NaradForms : public PersonnelTest {
public:
    void TearDown() override
    {
        // The table is closed before the base fixture tears down what lies under it. The check
        // covers tests that never opened it.
        if (codes.Active()) codes.Close();
        PersonnelTest::TearDown();
    }
    void MakeCodes(int kind, int length, const QStringList& rows)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("CODES"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "KOD", kind, length);
        MakeTable(info, {});
        // IDs run from 1 in the order given, so the codes may be passed unsorted. Kind 0 is
        // numeric and goes into the SQL bare; a code of another kind is put in quotes.
        int id = 0;
        for (const QString& code : rows)
            Exec(QStringLiteral("INSERT INTO CODES (ID, KOD) VALUES (%1, %2)")
                     .arg(++id)
                     .arg(kind == 0 ? code : u'\'' + code + u'\''));
        // Loaded by alias only after MakeTable, since the description and the table have to exist
        // by then.
        codes.LoadTblAlias(QStringLiteral("CODES"));
        codes.Open();
    }
    // Sends real keys instead of calling setText, so the edit's own input handling runs. Taking
    // the focus also makes the user "leave" the edit that had it, and an empty text simply leaves
    // the edit cleared.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    TXTable codes;
};

}  // namespace

TEST_P(NaradForms, ThePickerOffersTheRangeByTheFieldRefusesAnEmptyBeginningAndWritesTheFreeCode)
{
    // Out of order on purpose for the search: 0001, 0002 and 0004 are taken, which makes 0003 the
    // first free code.
    MakeCodes(1, 4, {QStringLiteral("0004"), QStringLiteral("0001"), QStringLiteral("0002")});
    TTblField* field = codes.TblInfo().FindField(QStringLiteral("KOD"));
    ASSERT_TRUE(field && field->Field);
    TRangeForm dialog(&codes);
    // Filled inside the modal handler and checked after it, because the handler goes on to
    // overwrite both edits.
    QString shownBeginning, shownEnd;
    bool stayed = false;
    // Has to be armed before RangeCodeLookup, which runs the dialog modally; the steps below are
    // carried out while that call is waiting.
    auto driven = WhenModalWindow([&](QWidget* w) { return w == &dialog; },
                                  [&](QWidget*) {
                                      shownBeginning = dialog.meBegRange->text();
                                      shownEnd = dialog.meEndRange->text();
                                      dialog.grab().save(QDir::temp().filePath(QStringLiteral("range_form.png")));
                                      Type(dialog.meBegRange, QString());
                                      // The message comes up during the click, so its answer is
                                      // queued first.
                                      prompts.Answer(mrOk, T(NaradText::WrongRange));
                                      QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
                                      // After the refusal the dialog must still be open with the
                                      // focus back in the beginning, ready for another try.
                                      stayed = dialog.isVisible() && dialog.focusWidget() == dialog.meBegRange;
                                      Type(dialog.meBegRange, QStringLiteral("1"));
                                      Type(dialog.meEndRange, QStringLiteral("9"));
                                      QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
                                  });
    // Set before the dialog runs: with this character "1" becomes "0001" and "9" becomes "0009" in
    // a field of width 4.
    dialog.Pad = QLatin1Char('0');
    // With true as the last argument the code found is written into the field; with false, as in
    // the next test, it is only left in dialog.Result.
    EXPECT_TRUE(RangeCodeLookup(dialog, *field, true));
    EXPECT_TRUE(*driven);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(shownBeginning, QStringLiteral("0001"));
    // The proposed end is the largest code the field's width can hold: four nines here, 999 for
    // the width of 3 below.
    EXPECT_EQ(shownEnd, QStringLiteral("9999"));
    EXPECT_TRUE(stayed);
    // The beginning and the end filled up to the codes' width as the user leaves them.
    EXPECT_EQ(dialog.meBegRange->text(), QStringLiteral("0001"));
    EXPECT_EQ(dialog.meEndRange->text(), QStringLiteral("0009"));
    EXPECT_EQ(codes.State(), dsEdit);
    // Within 0001..0009 the codes 0001 and 0002 are taken, so the search stops at 0003.
    EXPECT_EQ(field->Field->AsString(), QStringLiteral("0003"));
    // The lookup leaves the row in edit state without posting it; the change is dropped here
    // before the table is closed.
    codes.Cancel();
}

TEST_P(NaradForms, ANumericCodeIsPickedWithoutFillAndCancelPicksNothing)
{
    // 1 and 2 are taken and 3 is the first gap; 5 shows that the search does not simply go on from
    // the highest code.
    MakeCodes(0, 3, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")});
    TTblField* field = codes.TblInfo().FindField(QStringLiteral("KOD"));
    {
        TRangeForm dialog(&codes);
        QString shown;
        auto driven = WhenModalWindow([&](QWidget* w) { return w == &dialog; }, [&](QWidget*) {
            shown = dialog.meBegRange->text() + u'-' + dialog.meEndRange->text();
            QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(RangeCodeLookup(dialog, *field, false));
        // No Pad is set, so the beginning reads "1" and not "001".
        EXPECT_EQ(shown, QStringLiteral("1-999"));
        EXPECT_EQ(dialog.Result, QStringLiteral("3"));
        // The record was not even put into edit state, unlike in the test before.
        EXPECT_EQ(codes.State(), dsBrowse);
    }
    TRangeForm dialog(&codes);
    auto driven = WhenModalWindow([&](QWidget* w) { return w == &dialog; },
                                  [&](QWidget*) { QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton); });
    EXPECT_FALSE(RangeCodeLookup(dialog, *field, false));
    EXPECT_TRUE(dialog.Result.isEmpty());
}

namespace {

// Adds a store of table forms for the column dialog to read: two registers over NARAD, one over
// another table, and the subordinate form PRIKAZ_M. The global form manager is pointed at it in
// SetUp and emptied in TearDown.
class NaradColumns : public NaradForms {
public:
    void SetUp() override
    {
        NaradForms::SetUp();
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        struct TForm {
            const char* alias;
            const char* table;
            QStringList columns;
        };
        // C1 to C25, far more columns than the dialog's usual seven rows.
        QStringList many;
        for (int i = 1; i <= 25; ++i) many << QStringLiteral("C%1").arg(i);
        for (const TForm& f : {TForm{"REE_NARAD", "NARAD", {"NOM_D", "VID_OPL2", "OTDEL", "SHPZ", "OTD", "GONE"}},
                               TForm{"REE_MANY", "NARAD", many}, TForm{"REE_OTHER", "DOC_OC", {"NOM_D"}},
                               TForm{"PRIKAZ_M", "PRIKAZ_M", {"TAB_N"}}}) {
            TTfInfo info;
            info.TfAlias = QLatin1String(f.alias);
            info.Title = QStringLiteral("Реестр ") + QLatin1String(f.alias);
            info.TblAlias = QLatin1String(f.table);
            for (const QString& name : f.columns) {
                TTfColumn* c = info.Columns.Add();
                c->FieldAlias = name;
                c->ColTitle = QStringLiteral("Колонка ") + name;
                // The description hides one itself.
                c->Hidden = name == u"GONE";
            }
            info.Save(store, -1, false);
        }
        // Closed before the manager is given the name, so that it reads a finished file.
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        // Makes the manager read its list again from the new store instead of keeping one loaded
        // earlier.
        GetTfMan()->ListLoaded = false;
    }
    void TearDown() override
    {
        // The manager outlives the test, so its forms are dropped and the list marked unloaded;
        // otherwise the next test would find the forms of this one.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        NaradForms::TearDown();
    }
    QString Stored(const QString& code)
    {
        return Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = '%1'").arg(code));
    }
    // Gives the list as one string of titles with "+" after each ticked one, such as "Колонка
    // NOM_D Колонка VID_OPL2+", so a single comparison covers order, presence and ticks.
    QString Ticked(const TFNaradCols& d)
    {
        QStringList names;
        for (int i = 0; i < d.RChLst->count(); ++i)
            names << d.RChLst->item(i)->text() + (d.RChLst->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
        return names.join(u' ');
    }
};

}  // namespace

// A tick means that the column is hidden. The ticked aliases are stored under "hid" and the
// subordinate form's alias, the check box's state under "his" and the same alias.
TEST_P(NaradColumns, TheCheckListStartsFromTheBuiltInListAndStoresTheTickedColumns)
{
    UserKindScope admin(kUserAdministrator);
    QString first, caption, label;
    int height = 0, expected = 0;
    auto driven = WhenModal<TFNaradCols>([&](TFNaradCols* d) {
        first = Ticked(*d);
        caption = d->windowTitle();
        label = d->Label1->text();
        height = d->height();
        // Five columns are listed, two fewer than seven, so the dialog is two rows lower.
        expected = d->ClientHeightForRows(7) - 2 * d->RowHeight();
        d->grab().save(QDir::temp().filePath(QStringLiteral("narad_cols.png")));
        for (int i = 0; i < d->RChLst->count(); ++i) d->RChLst->item(i)->setCheckState(Qt::Unchecked);
        // Item 3 is SHPZ, which was not ticked at the start, so the stored value can only come
        // from this choice.
        d->RChLst->item(3)->setCheckState(Qt::Checked);
        d->cbHideShpz->click();
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(EditNaradRegisterColumns(QStringLiteral("REE_NARAD"), QStringLiteral("PRIKAZ_M"), QString()));
    EXPECT_TRUE(*driven);
    // GONE is missing because the form's description already hides it. The three ticks are the
    // built-in list, as nothing is stored yet.
    EXPECT_EQ(first, QStringLiteral("Колонка NOM_D Колонка VID_OPL2+ Колонка OTDEL+ Колонка SHPZ Колонка OTD+"));
    EXPECT_EQ(caption, QStringLiteral("Реестр REE_NARAD"));
    EXPECT_TRUE(label.endsWith(QStringLiteral("с подчиненной табл.формой PRIKAZ_M")));
    EXPECT_EQ(height, expected) << "five columns: two rows below seven";
    EXPECT_EQ(Stored(QStringLiteral("hidPRIKAZ_M")), QStringLiteral("SHPZ"));
    EXPECT_EQ(Stored(QStringLiteral("hisPRIKAZ_M")), QStringLiteral("1"));

    // Nothing ticked stores an empty list, which hides nothing; Cancel changes nothing.
    auto emptied = WhenModal<TFNaradCols>([&](TFNaradCols* d) {
        // The dialog now starts from the stored list: SHPZ alone is ticked and the built-in ticks
        // are gone.
        first = Ticked(*d);
        EXPECT_TRUE(d->cbHideShpz->isChecked());
        d->RChLst->item(3)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(EditNaradRegisterColumns(QStringLiteral("REE_NARAD"), QStringLiteral("PRIKAZ_M"), QStringLiteral("PRIKAZ_M")));
    EXPECT_EQ(first, QStringLiteral("Колонка NOM_D Колонка VID_OPL2 Колонка OTDEL Колонка SHPZ+ Колонка OTD"));
    // QString() compares equal to a null and to an empty string, so the check holds however the
    // server keeps the empty value.
    EXPECT_EQ(Stored(QStringLiteral("hidPRIKAZ_M")), QString());
    auto cancelled = WhenModal<TFNaradCols>([&](TFNaradCols* d) {
        // A tick that would store NOM_D if Cancel let it through.
        d->RChLst->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(EditNaradRegisterColumns(QStringLiteral("REE_NARAD"), QStringLiteral("PRIKAZ_M"), QString()));
    EXPECT_EQ(Stored(QStringLiteral("hidPRIKAZ_M")), QString());
    TTfInfo info;
    GetTfMan()->LoadInfo(QStringLiteral("REE_NARAD"), info, false, false);
    TTfCom com;
    com.Info = &info;
    // Applies the stored list to the loaded form's columns through com.Info, so info must outlive
    // this call.
    IsNaradRegister(QString(), QStringLiteral("PRIKAZ_M"), &com);
    // Only GONE may be hidden. Were an empty list taken for a missing one, the built-in list would
    // come back and hide VID_OPL2, OTDEL and OTD.
    for (int i = 0; i < info.Columns.Count(); ++i)
        EXPECT_EQ(info.Columns.GetItem(i)->Hidden, info.Columns.GetItem(i)->FieldAlias == u"GONE")
            << info.Columns.GetItem(i)->FieldAlias.toStdString();
}

TEST_P(NaradColumns, TheDialogGrowsWithItsColumnsAndRefusesOtherTypes)
{
    int height = 0, expected = 0;
    auto driven = WhenModal<TFNaradCols>([&](TFNaradCols* d) {
        height = d->height();
        // Growth is capped: 25 columns would need 18 rows beyond seven, but only 15 are added, 22
        // in all.
        expected = d->ClientHeightForRows(7) + 15 * d->RowHeight();
        // The same rule for a short list: 3 columns are four rows below seven.
        EXPECT_EQ(d->ClientHeightFor(3), d->ClientHeightForRows(7) - 4 * d->RowHeight());
        d->grab().save(QDir::temp().filePath(QStringLiteral("narad_cols_many.png")));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(EditNaradRegisterColumns(QStringLiteral("REE_MANY"), QStringLiteral("PRIKAZ_M"), QString()));
    EXPECT_EQ(height, expected) << "twenty-five columns: fifteen rows more, no more";

    struct TRefusal {
        const char* nameR;
        const char* format;
        QString text;
    };
    // The reasons in turn: no register named, a subordinate form that is not a list of workers, a
    // register over a table other than NARAD, and an alias the store does not hold.
    for (const TRefusal& r : {TRefusal{"", "PRIKAZ_M", T(NaradText::RegisterFormFirst)},
                              TRefusal{"REE_NARAD", "MOVIES", T(NaradText::OnlyWorkerLists)},
                              TRefusal{"REE_OTHER", "PRIKAZ_M", T(NaradText::OnlyNarad)},
                              TRefusal{"NO_SUCH", "PRIKAZ_M", QStringLiteral("NO_SUCH")}}) {
        SCOPED_TRACE(r.nameR);
        QString outcome;
        // The unknown alias raises no prompt; it is expected in the text that Outcome returns.
        if (r.text != u"NO_SUCH") prompts.Answer(mrOk, r.text);
        // No modal handler is armed, so each refusal has to come before the dialog opens.
        outcome = Outcome([&] { EditNaradRegisterColumns(QLatin1String(r.nameR), QLatin1String(r.format), QString()); });
        EXPECT_TRUE(prompts.AllAnswered());
        if (r.text == u"NO_SUCH") {
            EXPECT_TRUE(outcome.contains(QStringLiteral("NO_SUCH"))) << outcome.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, NaradForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
// Parameterized tests are instantiated by fixture class, so deriving from NaradForms does not
// bring its servers along.
INSTANTIATE_TEST_SUITE_P(Servers, NaradColumns, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
