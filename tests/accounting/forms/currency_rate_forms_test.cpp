// The currency's rate chosen in the rate book's look-up window, restricted to the currency:
// the chosen row's rate and date; Escape leaves the rate as it was; a blank code is told. A
// blank currency code is chosen in the look-up window of the currency book.

#include "accounting/currency_details.h"
#include "platform/base/date_time.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/mas_ob.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks how a currency's rate and a currency code are chosen in look-up windows. The fixture
// makes a currency book with two currencies and a rate book with three rates, and stores a form
// for each. A test arms InLookup and then calls GetKurs or GetValKodInfo, which waits for the
// window to close; InLookup notes the rows offered and plays the user. A last test, outside the
// fixture and without a database, hands values to the input edit of a place.
class CurrencyRate : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo cod;
        Describe(cod, QStringLiteral("SPR_COD"));
        AddField(cod, "KOD", 1, 3);
        AddField(cod, "VALUTA", 1, 10);
        AddField(cod, "VAL_NAME", 1, 30);
        AddField(cod, "ROU_VAL", 0, 0, 0, {}, 11);
        TTblIndex* pk = cod.Indexes.Add();
        pk->Name = "SPR_COD_PK";
        pk->Key = "KOD";
        pk->Primary = pk->Unique = true;
        MakeTable(cod, {{QStringLiteral("840"), QStringLiteral("$"), QStringLiteral("Доллар США"), 2},
                        {QStringLiteral("978"), QStringLiteral("€"), QStringLiteral("Евро"), 2}});
        TTblInfo curs;
        Describe(curs, QStringLiteral("SPR_CURS"));
        // As the installation describes it: the logical names over other physical ones.
        AddField(curs, "VAL", 1, 3)->Alias = QStringLiteral("KOD");
        AddField(curs, "DATA", 2);
        AddField(curs, "CURS", 0, 12, 4)->Alias = QStringLiteral("KURS");
        TTblIndex* cpk = curs.Indexes.Add();
        cpk->Name = "SPR_CURS_PK";
        // The key is the currency with the date, so one currency can have several rates.
        cpk->Key = "VAL;DATA";
        cpk->Primary = cpk->Unique = true;
        // The euro's rate stands between the two of the dollar, so a window that merely took the
        // first rows, or all of them, would be noticed.
        MakeTable(curs, {{QStringLiteral("840"), QDate(2024, 1, 10), 90.5},
                         {QStringLiteral("978"), QDate(2024, 1, 10), 99.25},
                         {QStringLiteral("840"), QDate(2024, 2, 1), 91.75}});
        SaveForm(QStringLiteral("SPR_COD"), QStringLiteral("SPR_COD"), QStringLiteral("Валюты"), {"KOD", "VAL_NAME"});
        SaveForm(QStringLiteral("SPR_CURS"), QStringLiteral("SPR_CURS"), QStringLiteral("Курсы валют"), {"VAL", "CURS", "DATA"});
    }
    void TearDown() override
    {
        GetTfMan()->GetList().Clear();
        // The form manager, its store name and the two providers are shared, so they are put back
        // before the base class closes down.
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    void SaveForm(const QString& alias, const QString& table, const QString& title, std::initializer_list<const char*> fields)
    {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = alias;
        info.TblAlias = table;
        info.Title = title;
        // Both forms are opened as look-up windows, so both are marked as fit for it.
        info.CanLookup = true;
        for (const char* f : fields) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
    }
    // `act` works in the look-up window that the call shows.
    static void InLookup(bool& reached, QStringList& rows, const std::function<void(TLookupForm&)>& act)
    {
        // The timer fires after InLookup has returned: `act` is copied, while `reached` and `rows`
        // are references and have to live in the test until the window is closed.
        QTimer::singleShot(0, [&reached, &rows, act] {
            auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
            if (!form) return;
            reached = true;
            form->activateWindow();
            (void)QTest::qWaitForWindowActive(form, 1000);
            TDataSet* data = form->Table();
            if (data) {
                // The helper serves both windows. The rate book has a field VAL and the currency
                // book does not, so KOD is read there. The codes are added to `rows`, which is not
                // emptied here.
                for (data->First(); !data->Eof(); data->Next())
                    rows << (data->FindField(QStringLiteral("VAL")) ? data->FieldByName(QStringLiteral("VAL"))
                                                                    : data->FieldByName(QStringLiteral("KOD")))
                                .AsString()
                                .trimmed();
                // Counting the rows has moved the table past its end, so `act` gets it back on the
                // first row.
                data->First();
            }
            act(*form);
            // If `act` left the window open, it is cancelled here, since the call under test waits
            // for it.
            if (form->isVisible()) form->reject();
        });
    }

    int access = 2;
    ScriptedPrompts prompts;
};

TEST_P(CurrencyRate, TheRateIsChosenAmongTheCurrencysRates)
{
    double rate = 1.0;
    TMDate date;
    bool reached = false;
    QStringList rows;
    InLookup(reached, rows, [](TLookupForm& f) {
        f.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("currency_rate.png")));
        // Goes to the last row, so that the choice is not simply the row the window opened on.
        QTest::keyClick(&f.Grid(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    });
    ASSERT_TRUE(GetKurs(QStringLiteral("840"), rate, date));
    EXPECT_TRUE(reached);
    // Only the dollar's rates are offered.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("840"), QStringLiteral("840")}));
    // The order of the rows is not laid down, so either dollar rate will do. Comparing doubles
    // exactly works here because 90.5 and 91.75 have exact binary forms.
    ASSERT_TRUE(rate == 90.5 || rate == 91.75) << rate;
    // The date must belong to the rate chosen: 10 January for 90.5 and 1 February for 91.75.
    EXPECT_EQ(ToQDate(date.DateTime()), rate == 90.5 ? QDate(2024, 1, 10) : QDate(2024, 2, 1));

    // Escape: nothing chosen, the rate as it was.
    const double chosen = rate;
    // Both still carry the first window's outcome: a `reached` left true would hide that no second
    // window opened.
    reached = false;
    rows.clear();
    InLookup(reached, rows, [](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Escape); });
    EXPECT_FALSE(GetKurs(QStringLiteral("840"), rate));
    EXPECT_TRUE(reached);
    EXPECT_EQ(rate, chosen);

    // A blank code is told, a code not in the book too; no window opens.
    prompts.Answer(mrOk, QStringLiteral("Сначала задайте код валюты"));
    // Three blanks must count as no code, and no look-up is armed because the message has to come
    // instead of a window.
    EXPECT_FALSE(GetKurs(QStringLiteral("   "), rate));
    prompts.Answer(mrOk, QStringLiteral("Неверный код валюты: 999"));
    EXPECT_FALSE(GetKurs(QStringLiteral("999"), rate));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // Neither the cancelled window nor the two refusals may have touched the rate.
    EXPECT_EQ(rate, chosen);
}

TEST_P(CurrencyRate, ABlankCodeIsChosenInTheCurrencyBook)
{
    bool reached = false;
    QStringList rows;
    InLookup(reached, rows, [](TLookupForm& f) {
        QTest::keyClick(&f.Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    });
    // Starts empty, which is what makes the call open the currency book, and receives the code of
    // the row chosen.
    QString code;
    TValKodInfo info;
    ASSERT_TRUE(GetValKodInfo(code, 0, info));
    EXPECT_TRUE(reached);
    EXPECT_EQ(rows.size(), 2);
    // Either currency may stand first, so the code decides which name is expected below.
    ASSERT_TRUE(code.trimmed() == u"840" || code.trimmed() == u"978") << code.toStdString();
    EXPECT_EQ(info.ValName.trimmed(), code.trimmed() == u"840" ? QStringLiteral("Доллар США") : QStringLiteral("Евро"));
    // Both currencies were stored with 2, so this holds whichever was chosen.
    EXPECT_EQ(info.RouVal, 2);
    EXPECT_TRUE(prompts.shown().empty());
}

// A value handed to a place's input edit becomes its pending value, its choices emptied, an
// empty value marking it cleared; a place without an edit refuses.
TEST(PutValue, TheInputEditTakesTheValueHandedToIt)
{
    TMasOb array;
    auto* place = new TMesto(TMName(QString(), QStringLiteral("KOD"), QString(), QString(), QStringLiteral("VAL"), QString(), QString()), 0, 0);
    place->Value = TMValue(QString());
    array.AddMesto(place);
    // A second place for which no edit is made, needed for the refusal at the end.
    auto* bare = new TMesto(TMName(QString(), QStringLiteral("NAME"), QString(), QString(), QStringLiteral("VAL"), QString(), QString()), 0, 0);
    array.AddMesto(bare);
    {
        TMasEdit edit(nullptr, place, &array);
        // One null entry is enough to make the list non-empty, so that its clearing by PutValue
        // can be seen.
        edit.MassEdit.ChangedFields = std::make_unique<std::vector<TField*>>(1, nullptr);
        EXPECT_TRUE(place->PutValue(TMValue(QStringLiteral("840"))));
        EXPECT_TRUE(edit.MassEdit.ChangedFields->empty());
        ASSERT_TRUE(edit.LookupValue());
        EXPECT_EQ(edit.LookupValue()->AsString(), QStringLiteral("840"));
        // An ordinary value is merely pending; the flag goes up only after the empty value handed
        // over next.
        EXPECT_FALSE(edit.ExplicitChoice());
        EXPECT_TRUE(place->PutValue(TMValue(QString())));
        EXPECT_TRUE(edit.ExplicitChoice());
    }
    // The edit of the other place is already gone here. This one had none at any time, so the
    // value is refused.
    EXPECT_FALSE(bare->PutValue(TMValue(QStringLiteral("x"))));
}

// Applies to the tests of the fixture, each run once for each of the two drivers; PutValue is a
// plain test and runs once.
INSTANTIATE_TEST_SUITE_P(Servers, CurrencyRate, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

}  // namespace
