// Arrays built for described tables on each server: loaded once and reloaded per record, and
// the checks of a record the array posts (record filter, key restriction, filter text).

#include "places_fixture.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "tableforms/standard_register.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Builds arrays of places from the description of a DOCS table, fills them from its current record
// and posts them back, on a real database. The usual path is to open the table, bind it to an
// array with LoadSmart, change values and call StoreToTable; what was stored is then read through
// a separate table object. The fixture makes DOCS anew for each test, and the tests remake it when
// they change its description or rows. The last test adds the columns of a stored table form, for
// which it points the shared form manager at a temporary store and back again.
QString Q(const char16_t* text) { return QString::fromUtf16(text); }

class PlacesBuildDb : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the table is made.
        if (HasFailure()) return;
        // The bases give places their value types, so they are registered before any array is
        // built.
        for (const char* name : {"PLTEXT", "NOM_D"}) bases.bases[name].ValueType = vtString;
        bases.bases["PLNUM"].ValueType = vtNumber;
        for (const char* name : {"PLDATE", "DATA_D"}) bases.bases[name].ValueType = vtDate;
        bases.bases["GRID"].ValueType = vtSpecial1;
        Describe(docs, QStringLiteral("DOCS"));
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        // ElementName ties a field to a named place. A field without one, such as NAIM, gets a
        // free place under _FIELDS with the field's own name.
        AddField(docs, "KOD", 1, 10, 0, "Код")->ElementName = "DOC@NOM_D";
        AddField(docs, "NAIM", 1, 20, 0, "Наименование");
        AddField(docs, "SUMMA", 0, 12, 2);
        // This one is a formula name with a dot, yet the tests expect the field at the place
        // DOC@DATA_D.
        AddField(docs, "DATA", 2, 0, 0, "Дата")->ElementName = Q(u"DOC.ДАТА");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(docs, {{1, "123", "Станок", 100.0, QDate(2024, 1, 31)}, {2, "124", "Здание", 50.0, QDate(2024, 2, 1)}});
    }
    void TearDown() override
    {
        DropStandardRegister();
        XTableTest::TearDown();
    }

    // The table made again with its rows (and the description as it now stands).
    void Remake(const std::vector<QVariantList>& rows)
    {
        // The old table has to go first, as its name is taken again. No table object may still
        // have it open, which is why the tests keep theirs inside the loop body.
        db->Execute(QStringLiteral("DROP TABLE DOCS"));
        MakeTable(docs, rows);
    }

    QVariant Stored(int id, const QString& field)
    {
        // A second table object reads the stored record, so an edit still pending in the caller's
        // table cannot pass for a posted one.
        TXTable t;
        t.SetTblAlias("DOCS");
        t.Open();
        EXPECT_TRUE(t.Locate("ID", Variant(id)));
        return t.FieldByName(field).Value();
    }

    TestBases bases;
    TTblInfo docs;
};

TEST_P(PlacesBuildDb, BuiltOnceAndLoadedPerRecord)
{
    struct Case {
        // The case with place names must run first: the second clears ElementName in the shared
        // description and nothing puts it back. The fields then move from DOC@NOM_D and DOC@DATA_D
        // to _FIELDS@KOD and _FIELDS@DATA.
        bool placeNames;
        const char* kod;
        const char* date;
    } cases[] = {{true, "DOC@NOM_D", "DOC@DATA_D"}, {false, "_FIELDS@KOD", "_FIELDS@DATA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placeNames ? "with place names" : "without place names");
        if (!c.placeNames)
            for (int i = 0; i < docs.Fields.Count(); ++i) docs.Fields.GetItem(i)->ElementName.clear();
        Remake({{1, "123", "Станок", 100.0, QDate(2024, 1, 31)}, {2, "124", "Здание", 50.0, QDate(2024, 2, 1)}});
        TXTable table;
        table.SetTblAlias("DOCS");
        table.Open();
        TMasOb array;
        // One call binds the table, builds the places and loads the current record.
        array.LoadSmart(&table, 0);
        EXPECT_EQ(array.GetDataSet(), &table);
        EXPECT_EQ(array.GetTblInfo(), &table.TblInfo());
        EXPECT_EQ(array.FindMesto("GRIDS@TOV") != nullptr, true) << "a register table gets the goods grid";
        TMesto& kod = array.GetMesto(c.kod);
        EXPECT_EQ(kod.FieldName, Q(u"KOD"));
        EXPECT_EQ(kod.Caption, Q(u"Код"));
        EXPECT_EQ(kod.ShownText(), Q(u"123"));
        EXPECT_EQ(TMDate(array.GetValue(c.date)).AsText(), Q(u"31.01.2024"));
        EXPECT_EQ(array.GetValue("_FIELDS@NAIM").AsString(), Q(u"Станок"));
        const int count = array.Count();

        table.Next();
        array.LoadSmart(nullptr, 0);  // the bound table, its second record, no new build
        // The address is compared, not only the text: the place must be the same object, so
        // references such as kod stay good from one record to the next.
        EXPECT_EQ(&array.GetMesto(c.kod), &kod);
        EXPECT_EQ(array.Count(), count);
        EXPECT_EQ(kod.ShownText(), Q(u"124"));

        // A value set directly on the place and one set through the array must both reach the
        // record.
        kod.Value = TMValue(QStringLiteral("777"));
        array.SetValue("_FIELDS@SUMMA", TMValue(75.5));
        array.StoreToTable();
        EXPECT_EQ(table.State(), dsBrowse);
        // Trimmed because a text field may come back padded to its width.
        EXPECT_EQ(Stored(2, "KOD").toString().trimmed(), Q(u"777"));
        EXPECT_EQ(Stored(2, "SUMMA").toDouble(), 75.5);

        // Bound and built, values left alone.
        TMasOb unloaded;
        unloaded.LoadSmart(&table, TMasOb::mbNoLoad);
        EXPECT_TRUE(unloaded.HasPlaces());
        // The table stands on a record with KOD 777, so an empty value shows that nothing was
        // loaded.
        EXPECT_TRUE(unloaded.GetMesto(c.kod).Value.AsString().isEmpty());
    }
}

TEST_P(PlacesBuildDb, PostedRecordIsCheckedAgainstFilterAndKeyRestriction)
{
    // Restricts KOD to the key value "12". With the prefix check on, "129" is accepted and "13"
    // refused; with it off, "13" is posted as well.
    const auto restrict = [](TXTable& t, bool prefix) {
        t.RestrictInfo.KeyField[0] = "KOD";
        t.RestrictInfo.KeyVal[0] = "12";
        t.RestrictInfo.NumKeyFields = 1;
        t.RestrictInfo.NumKeyVals = 1;
        t.RestrictInfo.CheckPrefix = prefix;
    };
    const auto filterText = [](TXTable& t) {
        t.SetFilter("SUMMA > 10");
        t.UpdateFiltered();
    };
    QString parseError;
    try {
        // The expected error text is taken from the parser itself, using the same expression as
        // the last case, so the test does not depend on its wording.
        TFilterExpr bad(QStringLiteral("SUMMA >> 1"));
    } catch (const EFilterError& e) {
        parseError = e.Message();
    }
    const QString filterRefused = Q(u"Данные не удовлетворяют условию фильтрации.\nВ этом случае сохранение производить нельзя");
    const QString keyRefused = Q(u"Данные не удовлетворяют ограничению по ключу.\nВ этом случае сохранение производить нельзя");
    const QString exprRefused = Q(u"Данные не удовлетворяют выражению фильтра.\nВ этом случае сохранение производить нельзя");
    struct Case {
        const char* name;
        std::function<void(TXTable&)> setup;
        const char* kod;
        double summa;
        QString refusal;  // empty: posted
    } cases[] = {
        {"handler refuses", [](TXTable& t) {
             // The handler turns down codes that start with "Z": the stored "123" stays visible,
             // "Z1" is refused on posting and "A1" passes.
             t.SetOnFilterRecord([](TDataSet& ds, bool& accept) { accept = !ds.FieldByName("KOD").AsString().startsWith(u'Z'); });
         }, "Z1", 100, filterRefused},
        {"handler accepts", [](TXTable& t) {
             t.SetOnFilterRecord([](TDataSet& ds, bool& accept) { accept = !ds.FieldByName("KOD").AsString().startsWith(u'Z'); });
         }, "A1", 100, {}},
        {"key prefix kept", [&](TXTable& t) { restrict(t, true); }, "129", 100, {}},
        {"key prefix left", [&](TXTable& t) { restrict(t, true); }, "13", 100, keyRefused},
        {"key without prefix check", [&](TXTable& t) { restrict(t, false); }, "13", 100, {}},
        {"filter text refuses", filterText, "123", 5, exprRefused},
        {"filter text passes", filterText, "123", 20, {}},
        {"filter text does not parse", [](TXTable& t) {
             t.SetFilter("SUMMA >> 1");
             // The filter is switched on by the flag alone, without UpdateFiltered, and the
             // parser's message is expected from the posting.
             t.FXFiltered = true;
         }, "123", 20, parseError},
    };
    // An empty refusal means "posted" in the table above, so an empty parser message would turn
    // the last case into its opposite.
    ASSERT_FALSE(parseError.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remake({{1, "123", "Станок", 100.0, QDate(2024, 1, 31)}});
        TXTable table;
        table.SetTblAlias("DOCS");
        table.Open();
        c.setup(table);
        TMasOb array;
        array.LoadSmart(&table, 0);
        // The stored row has to pass every filter set up above, or there would be no record to
        // edit: "123" starts with "12" and not with "Z", and 100 is more than 10.
        ASSERT_FALSE(table.Eof());
        array.SetValue("DOC@NOM_D", TMValue(QString::fromLatin1(c.kod)));
        array.SetValue("_FIELDS@SUMMA", TMValue(c.summa));
        QString raised;
        // Setup and loading stay outside the try, so a caught error can only have come from
        // posting.
        try {
            array.StoreToTable();
        } catch (const std::exception& e) {
            raised = QString::fromUtf8(e.what());
            // The program's own exceptions carry their text as a QString, which is preferred to
            // what() for the comparison.
            if (auto* own = dynamic_cast<const Exception*>(&e)) raised = own->Message();
        }
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(raised.isEmpty()) << raised.toStdString();
            EXPECT_EQ(Stored(1, "KOD").toString().trimmed(), QString::fromLatin1(c.kod));
            EXPECT_EQ(Stored(1, "SUMMA").toDouble(), c.summa);
        } else {
            EXPECT_EQ(raised, c.refusal);
            EXPECT_EQ(table.State(), dsEdit) << "the record stays in edit";
            EXPECT_EQ(Stored(1, "KOD").toString().trimmed(), Q(u"123")) << "nothing posted";
            EXPECT_EQ(Stored(1, "SUMMA").toDouble(), 100.0);
            // A refused record is still in edit, so the change is dropped before the table goes
            // out of scope.
            table.Cancel();
        }
        // Checked after both outcomes: the handler used during posting must be taken out again
        // even when an exception leaves StoreToTable.
        EXPECT_FALSE(table.XBeforePost) << "the before-post slot gets its handler back";
    }
}

TEST_P(PlacesBuildDb, TableFormsColumnsBecomePlacesAndAFormThatFailsIsShown)
{
    TempFolder forms;
    const QString store = forms.File("TFMAN.DAT");
    {
        TConfigBase base;
        ASSERT_TRUE(base.Create(store));
        base.SetSign(2, "TF");
        TTfInfo info;
        info.TfAlias = "DOCS_TF";
        info.TblAlias = "DOCS";
        info.Title = Q(u"Документы");
        // Kind 0 points at a table field, while kinds 1 and 2 bring a result field of their own.
        // For those the result type picks the base: 0 gives PLNUM, as for TOTAL, and 1 gives
        // PLTEXT, as for OTD_NAME.
        struct Column {
            int kind;
            const char* field;
            const char16_t* title;
            int resultType;
            const char* resultField;
        } columns[] = {
            {0, "KOD", u"Код документа", 0, ""},     // names its place: the field's caption stays
            {0, "NAIM", u"Название", 0, ""},         // a free place takes the column's title
            {1, "", u"Итого", 0, "TOTAL"},          // a calculated column: a free place of its own
            {1, "", u"Без имени", 1, ""},           // no result field: nothing
            {0, "GONE", u"Нет поля", 0, ""},         // no such field: nothing
            {2, "", u"Подразделение", 1, "OTD_NAME"},
        };
        for (const Column& c : columns) {
            TTfColumn* column = info.Columns.Add();
            column->Kind = quint8(c.kind);
            column->FieldAlias = QString::fromLatin1(c.field);
            column->ColTitle = Q(c.title);
            column->CalcType = quint8(c.resultType);
            column->CalcFieldName = QString::fromLatin1(c.resultField);
        }
        info.Save(base, -1, false);
        // The store is closed before the manager is pointed at the same file.
        base.Close();
    }
    TTfMan& man = *GetTfMan();
    const QString previousStore = man.StoreName;
    man.StoreName = store;
    // Clearing the flag makes the manager read its list again from the new store.
    man.ListLoaded = false;
    // The manager is shared, so its store name is put back in a destructor, which also runs when a
    // failed ASSERT leaves the test early. Being declared after the temporary folder, it runs
    // before the folder is removed. The list is cleared too, so that no form read here is left in
    // it.
    struct Restore {
        TTfMan& man;
        QString store;
        ~Restore()
        {
            man.StoreName = store;
            man.GetList().Clear();
            man.ListLoaded = false;
        }
    } restore{man, previousStore};

    TXTable table;
    table.SetTblAlias("DOCS");
    table.Open();
    TMasOb array;
    // The form alias is set before the build, which is when the columns are read.
    array.FormAlias = "DOCS_TF";
    array.SetDataSet(&table);
    array.BuildSmart(QString(), 0);
    EXPECT_EQ(array.GetMesto("DOC@NOM_D").Caption, Q(u"Код"));
    EXPECT_EQ(array.GetMesto("_FIELDS@NAIM").Caption, Q(u"Название"));
    TMesto& total = array.GetMesto("_FIELDS@TOTAL");
    EXPECT_EQ(total.BaseName, Q(u"PLNUM"));
    EXPECT_EQ(total.FieldName, Q(u"TOTAL"));
    EXPECT_EQ(total.Caption, Q(u"Итого"));
    EXPECT_EQ(array.GetMesto("_FIELDS@OTD_NAME").BaseName, Q(u"PLTEXT"));
    EXPECT_EQ(array.FindMesto("_FIELDS@GONE"), nullptr);
    const int withColumns = array.Count();

    TMasOb skipped;  // the columns are left out on asking
    skipped.FormAlias = "DOCS_TF";
    skipped.Build(table.TblInfo(), TMasOb::mbNoColumns);
    // Only TOTAL and OTD_NAME add places of their own, hence two fewer. The NAIM column merely
    // renames an existing place, so without columns its caption is again the field's
    // "Наименование".
    EXPECT_EQ(skipped.Count(), withColumns - 2);
    EXPECT_EQ(skipped.GetMesto("_FIELDS@NAIM").Caption, Q(u"Наименование"));

    ScriptedPrompts prompts;
    // Answers the one expected message, which must mention the form that cannot be found; the
    // build then goes on.
    prompts.Answer(mrOk, Q(u"MISSING_TF"));
    TMasOb missing;
    missing.FormAlias = "MISSING_TF";
    missing.Build(table.TblInfo(), 0);
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(missing.Count(), skipped.Count()) << "the fields' places stand, the columns are skipped";
    TMasOb none;
    // The text "(нет)" stands for no form at all, unlike an alias that fails to load, so no prompt
    // is expected.
    none.FormAlias = Q(u"(нет)");
    none.Build(table.TblInfo(), 0);  // no table form: nothing to load, nothing shown
    EXPECT_EQ(none.Count(), skipped.Count());
}

// Every TEST_P above runs once on SQLite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, PlacesBuildDb, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
