// The accounting functions over described tables on each server: the look-up of a value in a
// reference book, the working days of KALEND through a formula, and the check of a personnel
// number that fills a document's places and its record's look-up group.

#include "accounting/buh_functions.h"
#include "accounting/kadry_info.h"
#include "accounting/set_mesto_field.h"
#include "formula/evaluate.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include "platform/base/exception.h"

#include <gtest/gtest.h>

namespace {

// Each call evaluates in a TEvaluate of its own, so nothing kept by an earlier formula can reach
// the next. An Exception becomes the text "error: " plus its message, which lets one column of
// expected strings cover both results and refusals.
QString Value(const QString& formula)
{
    try {
        TEvaluate ev;
        ev.CalcText(formula);
        return ev.Result.AsString();
    } catch (const Exception& e) {
        return QStringLiteral("error: ") + e.Message();
    }
}

// Builds a place on the heap for AddMesto; no test here deletes it afterwards. The group and name
// together give the key that GetValue takes, so group POL and name FIO are read as "POL@FIO". An
// empty field name gives a place with no column of the document behind it.
TMesto* Place(const QString& group, const QString& name, const QString& field, const TMValue& value = TMValue(QString()))
{
    auto* place = new TMesto(TMName(QString(), name, field, name, group, QString(), QString()), 0, 0);
    place->Value = value;
    return place;
}

// SetUp runs before every test, so each starts with the same three people in KADRY and may change
// rows freely. MakeDocs is called only by the tests that need a document beside them.
class KadryTables : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo kadry;
        Describe(kadry, QStringLiteral("KADRY"));
        kadry.PhysicalName = QStringLiteral("T_KADRY");
        // The column is F_TAB on the server and TAB_N in the description. Formulas speak of TAB_N,
        // while the index, Locate and LinkField use F_TAB, so code that confuses the two names
        // fails here.
        AddField(kadry, "TAB_N", 1, 4)->FieldName = QStringLiteral("F_TAB");
        AddField(kadry, "FAMALY", 1, 30);
        AddField(kadry, "IMY_OT", 1, 30);
        AddField(kadry, "DOLGN", 1, 20);
        AddField(kadry, "FULLNAME", 1, 60);
        AddField(kadry, "OKLAD", 0, 12, 2);
        AddField(kadry, "DAT_PR", 2);
        TTblIndex* pk = kadry.Indexes.Add();
        pk->Name = "KADRY_PK";
        pk->Key = "F_TAB";
        pk->Primary = pk->Unique = true;
        // The rows differ on purpose of the checks: 0001 has no FULLNAME, so the name must be put
        // together; 0002 has one, and a quote in the surname; 0003 has a blank surname and a null
        // OKLAD for the look-ups by an empty key.
        MakeTable(kadry, {{QStringLiteral("0001"), QStringLiteral("Иванов"), QStringLiteral("Петр Ильич"),
                           QStringLiteral("Бухгалтер"), QVariant(), 15000.5, QDate(2020, 3, 1)},
                          {QStringLiteral("0002"), QStringLiteral("O'Brien"), QStringLiteral("Джон"),
                           QStringLiteral("Инженер"), QStringLiteral("Джон О'Брайен"), 20000.0, QVariant()},
                          {QStringLiteral("0003"), QStringLiteral(" "), QStringLiteral("Без фамилии"), QVariant(),
                           QVariant(), QVariant(), QVariant()}});
    }

    // A document table whose TAB_N brings the person's name and post from KADRY (group 1).
    void MakeDocs()
    {
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        // One group number and one look-up form tie the three fields together. The LinkField set
        // below names the KADRY column each is filled from, so a chosen person fills all three.
        for (const char* name : {"TAB_N", "FIO", "DOLG"}) {
            TTblField* f = AddField(docs, name, 1, 40);
            f->LookupType = 2;
            f->LookupForm = QStringLiteral("KADRY");
            f->GroupNumber = 1;
        }
        docs.FindFieldByName("TAB_N")->LinkField = QStringLiteral("F_TAB");
        docs.FindFieldByName("FIO")->LinkField = QStringLiteral("FAMALY");
        docs.FindFieldByName("DOLG")->LinkField = QStringLiteral("DOLGN");
        // NOTE stands outside the group. Its old value surviving shows that the copy touches the
        // group's fields alone.
        AddField(docs, "NOTE", 1, 20);
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // The group's fields start null, so a value found in them later can only have been written
        // by the code under test.
        MakeTable(docs, {{1, QVariant(), QVariant(), QVariant(), QStringLiteral("старое")}});
    }
};

// The first argument lists the table, the result column and then the key columns; the second lists
// the key values in the same order, parted by semicolons. For 'KADRY;DOLGN;FAMALY;IMY_OT' with
// 'Иванов;Петр Ильич' the surname and the first names must both match, which gives 'Бухгалтер'.
TEST_P(KadryTables, LookSQLSelectsByBoundKeys)
{
    struct Case {
        const char16_t* formula;
        const char16_t* expected;
    };
    // An unmatched key gives an empty string, while a malformed request gives an error. T is no
    // column of KADRY, yet the last case expects the complaint about key 17, so the number of keys
    // has to be checked before their names.
    const Case cases[] = {
        {u"LookSQL('KADRY;FAMALY;TAB_N', '0001')", u"Иванов"},
        {u"РАСШИФР('KADRY;DOLGN;FAMALY;IMY_OT', 'Иванов;Петр Ильич')", u"Бухгалтер"},
        // A quote in a key value is a value, not SQL.
        {u"LookSQL('KADRY;TAB_N;FAMALY', \"O'Brien\")", u"0002"},
        {u"LookSQL('KADRY;TAB_N;FAMALY', \"x' or '1'='1\")", u""},
        {u"LookSQL('kadry;tab_n;oklad', '20000')", u"0002"},
        // A blank text key matches a blank or null column; a blank number key a null one.
        {u"LookSQL('KADRY;IMY_OT;FAMALY', ' ')", u"Без фамилии"},
        {u"LookSQL('KADRY;TAB_N;OKLAD;FAMALY', '; ')", u"0003"},
        {u"LookSQL('KADRY;FAMALY;TAB_N', '0009')", u""},
        {u"LookSQL('KADRY;FAMALY', '0001')", u"error: Не задано ключевое поле"},
        {u"LookSQL(';FAMALY;TAB_N', '0001')", u"error: Не задан псевдоним таблицы"},
        {u"LookSQL('KADRY;;TAB_N', '0001')", u"error: Не задано поле результата"},
        {u"LookSQL('KADRY;FAMALY;;TAB_N', '1;0001')", u"error: Не задано ключевое поле 1"},
        {u"LookSQL('KADRY;FAMILY;TAB_N', '0001')", u"error: В таблице 'KADRY' нет поля с псевдонимом 'FAMILY'"},
        {u"LookSQL('KADRY;FAMALY;OKLAD', 'много')", u"error: Неверное числовое значение ключа: 'много'"},
        {u"LookSQL('KADRY;FAMALY;T;T;T;T;T;T;T;T;T;T;T;T;T;T;T;T;T', '1')", u"error: Не задано ключевое поле 17"},
    };
    // The strings are compared as std::string because gtest prints those as readable text when a
    // case fails.
    for (const Case& c : cases)
        EXPECT_EQ(Value(QString::fromUtf16(c.formula)).toStdString(), QString::fromUtf16(c.expected).toStdString())
            << QString::fromUtf16(c.formula).toStdString();
}

TEST_P(KadryTables, DaysInPeriodReadsTheCalendarOnce)
{
    // DT holds either a day and month, which recurs every year, or a full date for one year.
    // DATE_N is the day from which a row counts.
    TTblInfo kalend;
    Describe(kalend, QStringLiteral("KALEND"));
    AddField(kalend, "DT", 1, 10);
    AddField(kalend, "PR_PR", 1, 2);
    AddField(kalend, "DATE_N", 2);
    AddField(kalend, "DATE_K", 2);
    // 7 January is a holiday from 2020 on; in 2025 a dated row makes it a working day.
    MakeTable(kalend, {{QStringLiteral("07.01"), QStringLiteral("3"), QDate(2020, 1, 1), QVariant()},
                       {QStringLiteral("07.01.2025"), QStringLiteral("1"), QVariant(), QVariant()}});
    // Monday 06.01.2020 to Sunday 12.01.2020; 07.01.2019 lies before the row's validity.
    EXPECT_EQ(Value(QStringLiteral("DaysInPeriod([06.01.2020], [12.01.2020], 5)")), QStringLiteral("4"));
    // 07.01.2019 is a Monday before the row's DATE_N of 01.01.2020, so it counts as an ordinary
    // working day. The Russian name of the function is tried at the same time.
    EXPECT_EQ(Value(QStringLiteral("ДНЕЙ_В_ПЕРИОДЕ([07.01.2019], [07.01.2019], 5)")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("DaysInPeriod([07.01.2025], [07.01.2025], 5)")), QStringLiteral("1"));
    // 07.01.2021 is a Thursday. The holiday is left out with 7 as the last argument as well, hence
    // 0.
    EXPECT_EQ(Value(QStringLiteral("DaysInPeriod([07.01.2021], [07.01.2021], 7)")), QStringLiteral("0"));

    // Within one evaluator the rows are kept; a new evaluator reads them again.
    TEvaluate ev;
    ev.CalcText(QStringLiteral("DaysInPeriod([07.01.2021], [07.01.2021], 5)"));
    EXPECT_EQ(ev.Result.AsDouble(), 0);
    // With the rows gone from the server, the same evaluator must still answer 0 from what it has
    // read. The added "+ 0" makes the formula's text differ from the first one, so the answer does
    // not hang on meeting the same text again.
    db->Execute(QStringLiteral("DELETE FROM KALEND"));
    ev.CalcText(QStringLiteral("DaysInPeriod([07.01.2021], [07.01.2021], 5) + 0"));
    EXPECT_EQ(ev.Result.AsDouble(), 0);
    // The new evaluator finds KALEND empty, so the Thursday is a plain working day and the count
    // becomes 1.
    EXPECT_EQ(Value(QStringLiteral("DaysInPeriod([07.01.2021], [07.01.2021], 5)")), QStringLiteral("1"));
}

TEST_P(KadryTables, PersonRecordTakesTheColumnsAndNamesWithoutAColumn)
{
    TKadryInfo person;
    const QStringList firstNames{"FULLNAME", "PYR3", "FAMALIO", "TELEFON", "ADR_IND", "DOLGN"};
    // Fixes the order: these six names come first, and a caller going by index relies on that.
    for (int i = 0; i < firstNames.size(); ++i) EXPECT_EQ(person.Param(i).Name, firstNames[i]);
    EXPECT_EQ(person.FindParam(QStringLiteral("FAMALIO"))->PlaceName, QStringLiteral("FIO"));
    ASSERT_NE(person.FindParam(QStringLiteral("F_TAB")), nullptr);
    // The element is named after the server's column, F_TAB, and its place after the alias, TAB_N.
    EXPECT_EQ(person.FindParam(QStringLiteral("F_TAB"))->PlaceName, QStringLiteral("TAB_N"));
    EXPECT_EQ(person.FindParam(QStringLiteral("famaly")), nullptr);
    try {
        // FindParam answers an unknown name with null, but Value throws; returning normally here
        // would reach ADD_FAILURE.
        person.Value(QStringLiteral("NOSUCH"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Нет элемента 'NOSUCH'"));
    }

    QString number = QStringLiteral("1");
    ScriptedPrompts prompts;
    // The number goes in and out: "1" comes back as "0001", filled with zeros to the four
    // characters of TAB_N.
    ASSERT_TRUE(SelectKadryPerson(number, false, nullptr, QString(), 2, &person));
    EXPECT_EQ(number, QStringLiteral("0001"));
    // FULLNAME is null in this row, so it is joined from FAMALY and IMY_OT. FAMALIO below shortens
    // the same parts to the surname and initials.
    EXPECT_EQ(person.Value(QStringLiteral("FULLNAME")).AsString(), QStringLiteral("Иванов Петр Ильич"));
    EXPECT_EQ(person.Value(QStringLiteral("PYR3")).AsString(), QStringLiteral("Иванов Петр Ильич"));
    EXPECT_EQ(person.Value(QStringLiteral("FAMALIO")).AsString(), QStringLiteral("Иванов П.И."));
    EXPECT_EQ(person.Value(QStringLiteral("DOLGN")).AsString(), QStringLiteral("Бухгалтер"));
    EXPECT_EQ(person.Value(QStringLiteral("OKLAD")).AsDouble(), 15000.5);

    number = QStringLiteral("2");
    // The same record is filled a second time, so values of the first person must give way. Here
    // FULLNAME has a value of its own, which is taken unchanged instead of being joined.
    ASSERT_TRUE(SelectKadryPerson(number, false, nullptr, QString(), 2, &person));
    EXPECT_EQ(person.Value(QStringLiteral("FULLNAME")).AsString(), QStringLiteral("Джон О'Брайен"));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(KadryTables, AMissingNumberIsToldByTheMode)
{
    struct Case {
        qint16 mode;
        int answer;
        int shown;
    };
    // Modes 2 and 3 stay silent, -1 and 1 show a message, and 0 asks whether to take on a new
    // person. The result is false in all five cases, here with No as the answer to the question.
    for (const Case& c : {Case{2, 0, 0}, Case{3, 0, 0}, Case{-1, mrOk, 1}, Case{1, mrOk, 1}, Case{0, mrNo, 1}}) {
        ScriptedPrompts prompts;
        // An answer is queued only where a prompt is expected, so silent modes run with none
        // prepared.
        if (c.answer) prompts.Answer(c.answer);
        QString number = QStringLiteral(" 77 ");
        EXPECT_FALSE(SelectKadryPerson(number, false, nullptr, QString(), c.mode, nullptr)) << c.mode;
        // The number is trimmed and filled with zeros even though nobody has it: " 77 " becomes
        // "0077", the form the message quotes.
        EXPECT_EQ(number, QStringLiteral("0077"));
        ASSERT_EQ(int(prompts.shown().size()), c.shown) << c.mode;
        if (c.shown) {
            QString text = QStringLiteral("Работника с номером 0077 нет в справочнике!");
            if (c.mode == 0) text += QStringLiteral("\nБудем принимать нового?");
            EXPECT_EQ(prompts.Texts().front(), text);
            EXPECT_EQ(prompts.Captions().front(), QStringLiteral("Проверка табельного номера"));
        }
    }
    // A blank number is no error and fills nothing.
    QString blank;
    EXPECT_TRUE(SelectKadryPerson(blank, false, nullptr, QString(), 2, nullptr));
}

TEST_P(KadryTables, TheNumberFillsTheGroupsPlacesAndTheRecordsLookUpGroup)
{
    MakeDocs();
    TXTable docs;
    docs.SetTblAlias(QStringLiteral("DOCS"));
    docs.Open();
    TMasOb places;
    places.SetDataSet(&docs);
    places.AddMesto(Place("POL", "TAB_N", "TAB_N"));
    places.AddMesto(Place("POL", "FIO", "FIO"));
    // This place already holds a value and has no field. Mode -1 must overwrite it all the same,
    // unlike mode 3 further down.
    places.AddMesto(Place("POL", "DOLG", {}, TMValue(QStringLiteral("занято"))));
    places.AddMesto(Place("POL", "FULLNAME", {}));

    QString number = QStringLiteral("1");
    ASSERT_TRUE(SelectKadryPerson(number, false, &places, QString(), -1, nullptr));
    // The record: the number, and the group copied from the person's row; nothing posted.
    EXPECT_EQ(docs.State(), dsEdit);
    EXPECT_EQ(docs.FieldByName("TAB_N").AsString(), QStringLiteral("0001"));
    EXPECT_EQ(docs.FieldByName("FIO").AsString(), QStringLiteral("Иванов"));
    EXPECT_EQ(docs.FieldByName("DOLG").AsString(), QStringLiteral("Бухгалтер"));
    EXPECT_EQ(docs.FieldByName("NOTE").AsString(), QStringLiteral("старое"));
    // The places: FIO takes the initials, the post its column's value, FULLNAME the name.
    EXPECT_EQ(places.GetValue("POL@TAB_N").AsString(), QStringLiteral("0001"));
    EXPECT_EQ(places.GetValue("POL@FIO").AsString(), QStringLiteral("Иванов П.И."));
    EXPECT_EQ(places.GetValue("POL@DOLG").AsString(), QStringLiteral("Бухгалтер"));
    EXPECT_EQ(places.GetValue("POL@FULLNAME").AsString(), QStringLiteral("Иванов Петр Ильич"));
    // Drops the unposted edit, so the record goes back to its null group before the second number
    // is tried.
    docs.Cancel();

    // Mode 3 leaves a place that holds an assigned value.
    places.SetValue("POL@DOLG", TMValue(QStringLiteral("своё")));
    number = QStringLiteral("0002");
    ASSERT_TRUE(SelectKadryPerson(number, false, &places, QString(), 3, nullptr));
    EXPECT_EQ(places.GetValue("POL@DOLG").AsString(), QStringLiteral("своё"));
    // FULLNAME was filled by the first call, so mode 3 leaves it too: it still names person 0001
    // although the number is now 0002.
    EXPECT_EQ(places.GetValue("POL@FULLNAME").AsString(), QStringLiteral("Иванов Петр Ильич"));
}

TEST_P(KadryTables, SetMestoFieldWritesThroughReadOnlyAndCopiesTheGroupOnlyFromASource)
{
    MakeDocs();
    TXTable docs;
    docs.SetTblAlias(QStringLiteral("DOCS"));
    docs.Open();
    TMasOb places;
    places.SetDataSet(&docs);
    TMesto* tab = Place("DOC", "TAB", "TAB_N");
    places.AddMesto(tab);
    places.AddMesto(Place("DOC", "FIO", "FIO"));
    // A read-only field must still take the value, and the flag must be up again after the call.
    docs.FieldByName("TAB_N").ReadOnly = true;

    // Without a source only the place's own field changes.
    SetMestoField(&places, tab, nullptr, TMValue(QStringLiteral("0002")));
    EXPECT_EQ(docs.FieldByName("TAB_N").AsString(), QStringLiteral("0002"));
    EXPECT_TRUE(docs.FieldByName("TAB_N").ReadOnly);
    EXPECT_TRUE(docs.FieldByName("FIO").IsNull());
    docs.Cancel();

    TXTable kadry;
    kadry.SetTblAlias(QStringLiteral("KADRY"));
    kadry.Open();
    // The group is copied from the source's current row, so the cursor has to stand on the person
    // before the call.
    ASSERT_TRUE(kadry.Locate(QStringLiteral("F_TAB"), Variant(QStringLiteral("0002"))));
    SetMestoField(&places, tab, &kadry, TMValue(QStringLiteral("0002")));
    EXPECT_EQ(docs.FieldByName("FIO").AsString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(docs.FieldByName("DOLG").AsString(), QStringLiteral("Инженер"));  // no place of its own
    EXPECT_EQ(places.GetValue("DOC@FIO").AsString(), QStringLiteral("O'Brien"));
    // FChecksOff must be down again once the copy is done; left up, it would outlast the call.
    EXPECT_FALSE(docs.FChecksOff);
    docs.Cancel();

    // An array bound to a plain data set is left alone.
    TMasOb plain;
    // TTable instead of TXTable is the only thing that differs in kind here: even with a source
    // given, the place's value stays empty.
    TTable other;
    plain.SetDataSet(&other);
    TMesto* lone = Place("DOC", "TAB", "TAB_N");
    plain.AddMesto(lone);
    SetMestoField(&plain, lone, &kadry, TMValue(QStringLiteral("0001")));
    EXPECT_EQ(lone->Value.AsString(), QString());
}

// Every TEST_P above runs once on SQLite and once on Firebird, so expected values must hold on
// both.
INSTANTIATE_TEST_SUITE_P(Servers, KadryTables, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
