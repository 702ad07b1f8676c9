// The detail grid of a screen form over a document and its goods on each server: the rows of
// the document's key, a key place changed in its edit reaching every row of the document and
// no other, the totals after posts and deletes, on leaving the grid and after the form's lock,
// the other grid of the same table refreshed, the quick search within the key, an alias that
// does not open, the destroy notice, and a store that writes the record again for a total.

#include "screenforms/forms/mas_grid.h"

#include "notice_spy.h"

#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/db/field.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/places_fixture.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/tf_info.h"
#include "tables/xorders.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a detail grid over real tables, on each database driver the suite is instantiated with,
// and compares what the grid shows with what the tables and the form's places hold. The fixture
// creates DOCS and GOODS, loads one DOCS record through `header` into the places of `array`, and
// MakeGrid ties a grid to one place and to the key formula. A test then changes either the key
// edit or the grid's rows, and the effects are read back from the places, from separately opened
// tables and from the scripted prompts. The order matters: load the document, make the grid, show
// the form, open the grid.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Pictures go to the directory named by the environment variable, or to the temporary directory
// when it is unset or empty. The callers ignore the result of save, so an unwritable directory
// does not fail a test.
QString PngFile(const char* name)
{
    const QByteArray dir = qgetenv("TRAMIN_PNG_DIR");
    return QDir(dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name));
}

// Stands in for the procedure runner while it lives: the constructor installs it and keeps the
// previous one, the destructor puts that back. Instances must therefore be destroyed in reverse
// order of creation.
class GridProcedures final : public TTfProcedures {
public:
    GridProcedures() { previous_ = SetTfProcedures(this); }
    ~GridProcedures() override { SetTfProcedures(previous_); }
    QString RunBPText(const QString& text, const QString&, TDataSet*, QObject*, TMasOb*) override
    {
        runs << text;
        // The text is logged before the lookup, so a text with no registered function still shows
        // in `runs` and yields an empty result.
        return texts.count(text) ? texts[text]() : QString();
    }
    bool FindBP(const QString& name, QString& text) override
    {
        if (!actions.count(name)) return false;
        // The name doubles as the text, so that RunBPAction can find the function again under the
        // same string.
        text = name;
        return true;
    }
    QString RunBPAction(const QString& text, TDataSet*, TMasOb*, TValidInfo* valid, TF7Info*) override
    {
        runs << QStringLiteral("action:") + text;
        // Looking up an unknown text would insert an empty function, and calling that throws
        // std::bad_function_call. The text must be one that FindBP accepted.
        actions[text](valid);
        return {};
    }
    std::map<QString, std::function<QString()>> texts;
    std::map<QString, std::function<void(TValidInfo*)>> actions;
    // Texts and actions in the order they ran; actions carry the "action:" prefix to tell them
    // from texts.
    QStringList runs;

private:
    TTfProcedures* previous_ = nullptr;
};

class MasGridTest : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failed base setup
        // has to be noticed here before its tables are used.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        // The element names match the places added to `array` below, so a document field and its
        // place go by the same name.
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(docs, "NOM_D", 1, 10)->ElementName = "DOC@NOM_D";
        AddField(docs, "TOTAL", 0, 12, 2)->ElementName = "DOC@TOTAL";
        AddField(docs, "LAST", 2)->ElementName = "DOC@LAST";
        TTblIndex* dpk = docs.Indexes.Add();
        dpk->Name = "DOCS_PK";
        dpk->Key = "ID";
        dpk->Primary = dpk->Unique = true;
        // Both documents start with a zero total and a null date, so any other value seen later
        // came from a grid's totals.
        MakeTable(docs, {{1, "15", 0.0, QVariant()}, {2, "16", 0.0, QVariant()}});

        TTblInfo goods;
        Describe(goods, QStringLiteral("GOODS"));
        AddField(goods, "ID", 0, 0, 0, {}, 11);
        AddField(goods, "NOM_D", 1, 10);
        AddField(goods, "NAIM", 1, 20);
        AddField(goods, "SUMMA", 0, 12, 2);
        AddField(goods, "DATA", 2);
        TTblIndex* pk = goods.Indexes.Add();
        pk->Name = "GOODS_PK";
        pk->Caption = Q(u"По номеру");
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        TTblIndex* byName = goods.Indexes.Add();
        byName->Name = "GOODS_NAIM";
        byName->Caption = Q(u"По документу и наименованию");
        // The index starts with the document number, so the rows of one document lie together,
        // sorted by name. The expected lists of names rely on this order.
        byName->Key = "NOM_D;NAIM";
        TTblIndex* byDate = goods.Indexes.Add();
        byDate->Name = "GOODS_DATA";
        byDate->Caption = Q(u"По дате и наименованию");
        byDate->Key = "DATA;NAIM";
        // Document 15 owns rows 1 to 3 with a sum of 125.0, document 16 owns rows 4 and 5 with
        // 8.0. Row 2 has no date, which lets the date total meet a null.
        MakeTable(goods, {{1, "15", Q(u"Станок"), 100.0, QDate(2024, 3, 1)},
                          {2, "15", Q(u"Стол"), 20.5, QVariant()},
                          {3, "15", Q(u"Кресло"), 4.5, QDate(2024, 5, 10)},
                          {4, "16", Q(u"Стул"), 7.0, QDate(2025, 1, 1)},
                          {5, "16", Q(u"Станина"), 1.0, QDate(2025, 2, 1)}});
        SaveForm("GOODS_TF", "GOODS");
        // The form record is stored although no table NOTABLE is created in this setup, so finding
        // the alias succeeds and opening the grid does not.
        SaveForm("NOTABLE_TF", "NOTABLE");

        header.SetTblAlias("DOCS");
        header.Open();
        array.SetDataSet(&header);
        array.AddMesto(MakePlace("DOC", "ID", TMValue(0.0), "ID", "ID"));
        array.AddMesto(MakePlace("DOC", "NOM_D", TMValue(QString()), "NOM_D", "NOM_D"));
        array.AddMesto(MakePlace("DOC", "TOTAL", TMValue(0.0), "TOTAL", "TOTAL"));
        array.AddMesto(MakePlace("DOC", "LAST", TMValue().ChangeType(vtDate), "LAST", "LAST"));
        // The grid places are made without a field name: they stand for a control and carry no
        // column of the document.
        array.AddMesto(MakePlace("GRIDS", "TOV", TMValue().ChangeType(vtSpecial1)));
        array.AddMesto(MakePlace("GRIDS", "TOV2", TMValue().ChangeType(vtSpecial1)));
        array.LoadFromDataSet(&header);
        array.Form = &form;
        form.setWindowTitle(Q(u"Накладная"));
        form.resize(520, 420);
        spy = new NoticeSpy(&form);
        spy->setObjectName("spy");
        nomD = new TMasEdit(&form, &array.GetMesto("DOC@NOM_D"), &array);
        nomD->setObjectName("edNomD");
        nomD->setGeometry(10, 10, 120, 22);
    }
    // The grids go first, while the form, the places, the tables and the procedure runner they may
    // use are still alive. The form manager is shared by the tests, so its list, loaded flag and
    // store name are reset for the next one.
    void TearDown() override
    {
        array.Form = nullptr;
        delete grid2;
        delete grid;
        man().GetList().Clear();
        man().ListLoaded = false;
        man().StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    static TTfMan& man() { return *GetTfMan(); }
    // Stores a form over `table` with three columns and one default search order by name. `more`
    // runs just before the save, so whatever it alters in the record is stored too.
    void SaveForm(const char* alias, const char* table, const std::function<void(TTfInfo&)>& more = {})
    {
        TTfInfo info;
        info.Item = man().GetList().Add();
        info.TfAlias = QString::fromLatin1(alias);
        info.TblAlias = QString::fromLatin1(table);
        info.Title = Q(u"Товары");
        const std::pair<const char*, const char16_t*> columns[] = {
            {"NAIM", u"Наименование"}, {"SUMMA", u"Сумма"}, {"DATA", u"Дата"}};
        for (const auto& [field, title] : columns) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(field);
            c.ColTitle = Q(title);
        }
        TOrder* order = info.Orders.Add();
        order->IndexName = QStringLiteral("GOODS_NAIM");
        order->OrderTitle = Q(u"По наименованию");
        order->IsDefault = order->PrefixSearch = true;
        info.Orders.CurrentOrder = order;
        if (more) more(info);
        man().SaveInfo(info, true);
    }

    // A grid on the form as the interpreter makes it: place, alias, the key formula with its
    // constants, the totals.
    TMasGrid* MakeGrid(const char* name, const char* place, const char* alias, const QStringList& calc = {})
    {
        auto* g = new TMasGrid(&form, &array);
        g->setObjectName(QString::fromLatin1(name));
        g->SetPlaceName(QString::fromLatin1(place));
        // A non-fatal check, because googletest allows ASSERT macros only in functions returning
        // void. It holds for NOTABLE_TF as well, since the missing table matters only in OpenGrid.
        EXPECT_TRUE(g->OpenAlias(QString::fromLatin1(alias)));
        // The first line is the field of the grid's table, the second the formula that gives its
        // value.
        g->SetKeyLines({QStringLiteral("NOM_D"), QStringLiteral("DOC.NOM_D")});
        auto* ids = static_cast<TEvIdsBF*>(g->KeyEvaluator().AddIds(new TEvIdsBF(QString(), QString()), true, true));
        const TMesto& nom = array.GetMesto("DOC@NOM_D");
        // The constant is built from the place's value at this moment, which is why the tests that
        // open a grid call GoToDocument before MakeGrid.
        ids->AddId(std::make_unique<TEvIdConst>(QStringLiteral("DOC.NOM_D"), QStringLiteral("DOC.NOM_D"),
                                                Number_Value(nom.Value), nom.Caption, TEvGroup(TEvGroup::Other)));
        g->AddUsedName(QStringLiteral("DOC.NOM_D"));
        g->SetCalcLines(calc);
        return g;
    }
    // The widgets receive focus only in an active window, so this must come before Focus and
    // EnterKey.
    void Show()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
    }
    // The document's key typed into its edit and accepted, as the user does.
    void EnterKey(const QString& text)
    {
        // The first Return starts editing, Ctrl+A selects the old text so that typing replaces it,
        // and the last Return accepts the new value.
        Focus(nomD);
        QTest::keyClick(nomD, Qt::Key_Return);
        ASSERT_TRUE(nomD->Editing());
        QTest::keyClick(nomD, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nomD, text);
        QTest::keyClick(nomD, Qt::Key_Return);
    }
    // The stored rows, "ID:NOM_D".
    QStringList Stored()
    {
        TXTable t;
        t.SetTblAlias("GOODS");
        t.SetIndexName(QString());
        t.Open();
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("ID").AsString() + u':' + t.FieldByName("NOM_D").AsString().trimmed();
        std::sort(out.begin(), out.end());
        return out;
    }
    // Walks the grid's own table, so only rows within its key are listed. The bookmark brings the
    // cursor back, and a test can call this without losing its current row.
    static QStringList Shown(TMasGrid& g, const char* field = "NAIM")
    {
        QStringList out;
        TXTable& t = g.Table();
        const TBookmark mark = t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QString::fromLatin1(field)).AsString().trimmed();
        if (t.BookmarkValid(mark)) t.GotoBookmark(mark);
        return out;
    }
    static void ToRow(TDataSet& rows, int id)
    {
        // The loop stops either on the row or at the end; the assertion after it turns a missing
        // id into a failure instead of an edit of some other row.
        for (rows.First(); !rows.Eof() && rows.FieldByName("ID").AsInteger() != id; rows.Next()) {}
        ASSERT_FALSE(rows.Eof());
    }
    // Character by character, Cyrillic included.
    static void TypeInto(QWidget* w, const QString& text)
    {
        for (QChar ch : text) {
            // QTest::keyClicks passes characters through Latin-1 and would lose Cyrillic letters,
            // so the key code is taken from the upper-case character and the character itself
            // travels as the event's text.
            const auto code = Qt::Key(ch.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, w, code, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, code, QString(ch), Qt::NoModifier);
        }
    }
    // A null place gives an invalid QDate, which compares unequal to any real date.
    QDate DateOf(const char* place)
    {
        const TMDate d(array.GetMesto(QString::fromLatin1(place)).Value);
        return d.IsNull() ? QDate() : QDate(d.Year(), d.Month(), d.Day());
    }
    void GoToDocument(int id)
    {
        header.First();
        while (!header.Eof() && header.FieldByName("ID").AsInteger() != id) header.Next();
        array.LoadFromDataSet(&header);
        // The edit is given the value explicitly, so that it agrees with the place just loaded.
        nomD->SetValue(array.GetMesto("DOC@NOM_D").Value);
    }

    int access = 2;
    // Members are destroyed in reverse order, so the form and its child widgets go before the
    // places and the table declared above it.
    TXTable header;
    TMasOb array;
    TPlaceForm form;
    NoticeSpy* spy = nullptr;
    TMasEdit* nomD = nullptr;
    TMasGrid* grid = nullptr;
    TMasGrid* grid2 = nullptr;
    GridProcedures procs;
    ScriptedPrompts prompts;
};

// Groups of three: a code, what it works on, and the target place. The tests expect the first
// group to give the sum of SUMMA and the second the latest DATA. The third names a place that is
// not in `array`.
const QStringList kTotals = {"1", "SUMMA", "DOC@TOTAL", "4", "DATA", "DOC@LAST", "1", "SUMMA", "DOC@NOSUCH"};

TEST_P(MasGridTest, TheKeyPlaceSelectsTheRowsAndItsChangeReachesEveryRowOfTheDocument)
{
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF");
    grid->setGeometry(10, 40, 480, 300);
    EXPECT_EQ(array.GetMesto("GRIDS@TOV").Control, &grid->PlaceControl());
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(Shown(*grid), (QStringList{Q(u"Кресло"), Q(u"Станок"), Q(u"Стол")}));
    EXPECT_EQ(grid->Keys().KeyPlaces, QStringList{"DOC@NOM_D"});
    // The key is a text field, so the value is quoted in the filter.
    EXPECT_EQ(grid->Keys().KeyFilter(), QStringLiteral("NOM_D='15'"));
    form.grab().save(PngFile("mas_grid_rows.png"));

    // A key with an apostrophe, typed into the document's edit.
    EnterKey(QStringLiteral("O'17"));
    EXPECT_EQ(array.GetMesto("DOC@NOM_D").Value.AsString(), QStringLiteral("O'17"));
    // Rows 1 to 3 moved to the new number together with the document, while 4 and 5 belong to the
    // other document and stay.
    EXPECT_EQ(Stored(), (QStringList{"1:O'17", "2:O'17", "3:O'17", "4:16", "5:16"}));
    EXPECT_EQ(grid->Keys().KeyValues, QStringList{"O'17"});
    // The apostrophe is doubled inside the quoted literal; undoubled, it would end the literal
    // after the O.
    EXPECT_EQ(grid->Keys().KeyFilter(), QStringLiteral("NOM_D='O''17'"));
    EXPECT_EQ(Shown(*grid).size(), 3);
    // This is 1 although three rows were rewritten, so it cannot be read as a number of rows.
    EXPECT_EQ(grid->Keys().RowsChanged, 1);
    EXPECT_TRUE(prompts.shown().empty());

    // The same value again writes nothing.
    int posts = 0;
    grid->Table().BeforePost = [&](TDataSet&) { ++posts; };
    EnterKey(QStringLiteral("O'17"));
    EXPECT_EQ(posts, 0);
}

// With NOM_D named in the form's restriction, the formula value goes to the restriction and the
// grid keeps no key of its own. A change of the place then selects other rows and rewrites none,
// unlike in the test above.
TEST_P(MasGridTest, AKeyOfTheFormsRestrictionTakesTheFormulaValue)
{
    SaveForm("GOODS_R", "GOODS", [](TTfInfo& info) {
        info.Restrict.KeyField[0] = QStringLiteral("NOM_D");
        info.Restrict.NumKeyFields = 1;
    });
    GoToDocument(2);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_R");
    grid->setGeometry(10, 40, 480, 300);
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    EXPECT_EQ(grid->Keys().Count(), 0);
    EXPECT_EQ(grid->RestrictInfo().KeyVal[0], QStringLiteral("16"));
    EXPECT_EQ(Shown(*grid), (QStringList{Q(u"Станина"), Q(u"Стул")}));

    // The restriction follows the place; the rows keep their keys.
    EnterKey(QStringLiteral("15"));
    EXPECT_EQ(Shown(*grid), (QStringList{Q(u"Кресло"), Q(u"Станок"), Q(u"Стол")}));
    EXPECT_EQ(Stored(), (QStringList{"1:15", "2:15", "3:15", "4:16", "5:16"}));
    EXPECT_TRUE(prompts.shown().empty());
}

// The key change is all or nothing: one row that throws on its post must leave the other two with
// the old key as well, whatever order they are taken in.
TEST_P(MasGridTest, ARowThatRefusesTheNewKeyLeavesEveryRowAndTheKey)
{
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF");
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    grid->Table().BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName("ID").AsInteger() == 3) throw Exception(Q(u"Строка закрыта"));
    };
    prompts.Answer(mrOk, Q(u"Строка закрыта"));
    TMesto& nom = array.GetMesto("DOC@NOM_D");
    nom.Value = TMValue(QStringLiteral("18"));
    // The place is set and the grid told directly, without the edit, so only the grid's own
    // handling is under test.
    grid->KeyPlaceChanged(nom);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Stored(), (QStringList{"1:15", "2:15", "3:15", "4:16", "5:16"}));
    // The grid still holds 15, the key its rows are stored under, even though the place was set to
    // 18.
    EXPECT_EQ(grid->Keys().KeyValues, QStringList{"15"});
    EXPECT_EQ(Shown(*grid).size(), 3);
    EXPECT_EQ(grid->Table().State(), dsBrowse);
}

TEST_P(MasGridTest, TotalsFollowPostsDeletesAndLeavingTheGrid)
{
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF", kTotals);
    grid->setGeometry(10, 40, 480, 300);
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    TXTable& rows = grid->Table();
    ToRow(rows, 1);
    rows.Edit();
    rows.FieldByName("SUMMA").SetValue(200.0);
    rows.Post();
    // 200.0 + 20.5 + 4.5 = 225.0, with row 1 raised from 100.0.
    EXPECT_DOUBLE_EQ(array.GetMesto("DOC@TOTAL").Value.AsDouble(), 225.0);
    EXPECT_EQ(DateOf("DOC@LAST"), QDate(2024, 5, 10));
    EXPECT_DOUBLE_EQ(header.FieldByName("TOTAL").AsFloat(), 225.0);
    // The total also goes into the document's field, which leaves the document record in edit, not
    // posted. Each Cancel of `header` in this test drops that edit before the next step.
    EXPECT_EQ(header.State(), dsEdit);
    EXPECT_TRUE(spy->notices.contains("1:DOC@TOTAL"));
    EXPECT_EQ(array.Changed, 1);
    header.Cancel();

    // A deleted row leaves the sums; the missing place is passed over without a word.
    ToRow(rows, 3);
    rows.Delete();
    // 200.0 + 20.5 = 220.5. The latest date falls back to that of row 1, because row 2 has none.
    EXPECT_DOUBLE_EQ(array.GetMesto("DOC@TOTAL").Value.AsDouble(), 220.5);
    EXPECT_EQ(DateOf("DOC@LAST"), QDate(2024, 3, 1));
    EXPECT_TRUE(prompts.shown().empty());
    header.Cancel();

    // Leaving the grid: a row changed without a post elsewhere is counted then.
    {
        // The change is posted through another table object, so the grid's own table sees no post.
        // The total can only catch up when the grid loses focus.
        TXTable other;
        other.SetTblAlias("GOODS");
        other.Open();
        for (other.First(); other.FieldByName("ID").AsInteger() != 2; other.Next()) {}
        other.Edit();
        other.FieldByName("SUMMA").SetValue(0.5);
        other.Post();
    }
    rows.Refresh();
    Focus(&grid->Grid());
    Focus(nomD);
    // 200.0 + 0.5 = 200.5: the refreshed rows are summed as focus passes from the inner grid to
    // the edit.
    EXPECT_DOUBLE_EQ(array.GetMesto("DOC@TOTAL").Value.AsDouble(), 200.5);
    header.Cancel();
}

// While the form is locked, posts only mark the totals as due: two posts run the procedure zero
// times, and the unlock runs it once. Its returned "3" becomes the place's value 3.0.
TEST_P(MasGridTest, TotalsWaitForTheFormLockAndRunOnce)
{
    GoToDocument(1);
    procs.texts[QStringLiteral("RETURN COUNT")] = [] { return QStringLiteral("3"); };
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF", {"2", "RETURN COUNT", "DOC@TOTAL"});
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    ASSERT_TRUE(GetLockForms().Lock(&form, false));
    TXTable& rows = grid->Table();
    for (int i = 0; i < 2; ++i) {
        rows.First();
        rows.Edit();
        rows.FieldByName("SUMMA").SetValue(1.0 + i);
        rows.Post();
    }
    EXPECT_TRUE(procs.runs.isEmpty());
    GetLockForms().Unlock(&form);
    EXPECT_EQ(procs.runs, QStringList{"RETURN COUNT"});
    EXPECT_DOUBLE_EQ(array.GetMesto("DOC@TOTAL").Value.AsDouble(), 3.0);
    header.Cancel();
}

// Both grids hold the same key, so the row renamed in the first must appear in the second without
// any call on the second.
TEST_P(MasGridTest, APostRefreshesTheOtherGridOfTheSameTable)
{
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF");
    grid2 = MakeGrid("grTov2", "GRIDS@TOV2", "GOODS_TF");
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    ASSERT_TRUE(grid2->OpenGrid());
    TXTable& rows = grid->Table();
    ToRow(rows, 1);
    rows.Edit();
    rows.FieldByName("NAIM").SetAsString(Q(u"Пресс"));
    rows.Post();
    EXPECT_TRUE(Shown(*grid2).contains(Q(u"Пресс")));
}

// Document 15 also has a name starting with the typed letters, so a search that ignored the key
// could stop on its row. Staying in document 16 leaves only one match.
TEST_P(MasGridTest, TheQuickSearchStaysWithinTheDocument)
{
    GoToDocument(2);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF");
    grid->setGeometry(10, 40, 480, 300);
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    ASSERT_TRUE(grid->CanPrefixFind());
    EXPECT_EQ(grid->PrefixField, &grid->Table().FieldByName("NAIM"));
    Focus(grid->PrefixEdit());
    TypeInto(grid->PrefixEdit(), Q(u"Ста"));
    EXPECT_EQ(grid->Table().FieldByName("NAIM").AsString().trimmed(), Q(u"Станина"));
    EXPECT_EQ(grid->Table().FieldByName("NOM_D").AsString().trimmed(), QStringLiteral("16"));
    form.grab().save(PngFile("mas_grid_search.png"));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(MasGridTest, AKeyThatDoesNotFitTheSearchShowsTheRestrictionError)
{
    SaveForm("GOODS_D", "GOODS", [](TTfInfo& info) {
        // The search order is moved to the index that begins with DATA, and DATA is made the
        // restriction, so a search by name needs a valid date as the leading key value.
        info.Orders.GetItem(0)->IndexName = QStringLiteral("GOODS_DATA");
        info.Restrict.KeyField[0] = QStringLiteral("DATA");
        info.Restrict.NumKeyFields = 1;
    });
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_D");
    grid->setGeometry(10, 40, 480, 300);
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    // A key value that is no date, as a procedure may leave it.
    grid->Table().RestrictInfo.KeyVal[0] = Q(u"не дата");
    grid->Table().RestrictInfo.NumKeyVals = 1;
    grid->ShowStatus();
    ASSERT_TRUE(grid->PrefixEdit()->isEnabled());
    prompts.Answer(mrOk);
    Focus(grid->PrefixEdit());
    TypeInto(grid->PrefixEdit(), Q(u"К"));
    ASSERT_FALSE(prompts.shown().empty());
    // One typed letter gives exactly one message. The check above it guards the access to the
    // first element.
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, Q(u"Ошибка настройки ограничения по ключу!"));
    EXPECT_TRUE(prompts.shown()[0].text.contains(Q(u"не дата")));
    // The typed letter is dropped and the grid stays where it was, ready for the next search.
    EXPECT_EQ(grid->PrefixEdit()->text(), QString());
    EXPECT_EQ(grid->Table().State(), dsBrowse);
}

TEST_P(MasGridTest, AnAliasThatDoesNotOpenHidesTheGrid)
{
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "NOTABLE_TF");
    Show();
    prompts.Answer(mrOk);
    EXPECT_FALSE(grid->OpenGrid());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_FALSE(grid->Active());
    EXPECT_EQ(grid->GridDataSet(), nullptr);
    EXPECT_FALSE(prompts.shown().empty());
}

// The grid is never opened or shown, so the notice and the release of the place must not depend on
// an open table.
TEST_P(MasGridTest, TheDestroyNoticeAndThePlaceLetGo)
{
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF");
    QStringList heard;
    grid->OnDestroyGrid = [&](TMasGrid& g) { heard << g.objectName(); };
    delete grid;
    // TearDown deletes `grid` again; a null pointer makes that a no-op.
    grid = nullptr;
    EXPECT_EQ(heard, QStringList{"grTov"});
    EXPECT_EQ(array.GetMesto("GRIDS@TOV").Control, nullptr);
}

// The row is still in edit when the store begins, the place's action posts it during the store,
// and that post changes the total. The record must be written with the new total, not the one it
// had when the store started.
TEST_P(MasGridTest, AStoreWritesTheRecordAgainWhenTheGridsChangedATotal)
{
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF", kTotals);
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    // The grid place's action saves the grid: a pending row is posted.
    TMValid valid(QStringLiteral("SAVEGRID"), QStringLiteral("<BP.DAT>"));
    array.GetMesto("GRIDS@TOV").Valid = &valid;
    procs.actions[QStringLiteral("SAVEGRID")] = [this](TValidInfo*) {
        // Posts only a pending edit, so running the action again with nothing pending does
        // nothing.
        if (grid->Table().State() == dsEdit) grid->Table().Post();
    };
    TXTable& rows = grid->Table();
    ToRow(rows, 1);
    rows.Edit();
    rows.FieldByName("SUMMA").SetValue(10.0);
    array.StoreToTable();
    // `valid` is local and `array` outlives it, so the pointer is taken back before the test body
    // ends.
    array.GetMesto("GRIDS@TOV").Valid = nullptr;
    EXPECT_EQ(array.Changed, 0);
    EXPECT_EQ(header.State(), dsBrowse);
    TXTable check;
    check.SetTblAlias("DOCS");
    check.Open();
    // 10.0 + 20.5 + 4.5 = 35.0, read from the first record of a freshly opened table, which is
    // document 1.
    EXPECT_DOUBLE_EQ(check.FieldByName("TOTAL").AsFloat(), 35.0);
}

// Runs every test of the suite once per driver, including the one defined after this line, because
// googletest expands the instantiations only when the tests are about to run.
INSTANTIATE_TEST_SUITE_P(Drivers, MasGridTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace

// A row added in the grid starts with the document's key, before and after the key changed, so
// that it stays one of the document's rows once stored.
TEST_P(MasGridTest, ANewRowStartsWithTheDocumentsKey)
{
    GoToDocument(1);
    grid = MakeGrid("grTov", "GRIDS@TOV", "GOODS_TF");
    grid->setGeometry(10, 40, 480, 300);
    Show();
    ASSERT_TRUE(grid->OpenGrid());
    // The first pass uses the key the document was loaded with. The second renames the document,
    // which also moves the row added by the first pass, so the grid starts that pass with four
    // rows.
    for (const QString key : {QStringLiteral("15"), QStringLiteral("O'17")}) {
        SCOPED_TRACE(key.toStdString());
        if (key != QStringLiteral("15")) EnterKey(key);
        const int before = Shown(*grid).size();
        TXTable& rows = grid->Table();
        rows.Insert();
        ASSERT_EQ(rows.State(), dsInsert);
        // Checked before any field is assigned, so the value can only come from the grid.
        EXPECT_EQ(rows.FieldByName("NOM_D").AsString().trimmed(), key);
        // Ids 10 and 11 keep clear of the stored rows 1 to 5 and of each other, as the primary key
        // demands.
        rows.FieldByName("ID").SetAsInteger(key == QStringLiteral("15") ? 10 : 11);
        rows.FieldByName("NAIM").SetAsString(Q(u"Шкаф"));
        rows.Post();
        // In the second pass the name is already there from the first, so it is the count that
        // proves the new row stayed within the key.
        EXPECT_EQ(Shown(*grid).size(), before + 1);
        EXPECT_TRUE(Shown(*grid).contains(Q(u"Шкаф")));
    }
    EXPECT_TRUE(prompts.shown().empty());
}
