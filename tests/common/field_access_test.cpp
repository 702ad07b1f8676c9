/*
 * Runs the field readers and writers against a data set held in memory, by field name and by
 * alias, and checks the conversion of field values to typed values. The FieldAccess fixture opens
 * rows that are full, null and at the edges, and its tests step through them with Next, so the
 * order of the rows and of the calls matters. Writes happen between Edit and Cancel. Tests that
 * need other stored values build small data sets of their own. The stored row is read straight as
 * well, and compared with what the fields give.
 */
#include "common/db_variant.h"
#include "common/extended_tables.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/var_text.h"
#include "platform/base/date_time.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "support/memory_data_set.h"

#include <QDate>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A variant with no type at all. A null that still carries a type, such as
// QVariant(QMetaType::fromType<double>()), is another stored form and has its own cases below.
QVariant Null() { return QVariant(); }

class FieldAccess : public ::testing::Test {
protected:
    // The definitions stand in the order of the values in each row of ds_, because FieldNo() - 1
    // is the index into a stored row. A column added here needs a value in the same place of every
    // row.
    void SetUp() override
    {
        // The unknown-alias error carries this name, and the alias test compares that message
        // whole.
        ds_.Name = QStringLiteral("OC_NOM");
        TFieldDefs& defs = ds_.FieldDefs();
        // The size 10 is the width that padded reading fills up to: "abc" comes back with seven
        // blanks after it.
        defs.Add("NAME", ftString, 10);
        defs.Add("SUMMA", ftFloat);
        defs.Add("KOL", ftInteger);
        defs.Add("DAT", ftDate);
        defs.Add("FLAG", ftBoolean);
        defs.Add("DATA", ftBlob);
        defs.Add("BIG", ftLargeint);
        ds_.Open();
    }

    // The first row is full, the second null and the third holds edges: a text of blanks, a half
    // to round, negative numbers and an empty blob. The blob length is given because the second
    // byte is zero, and a plain C string would end before it.
    MemoryDataSet ds_{{
        {QString("abc"), 2.5, 7, QDate(2007, 3, 5), true, QByteArray("\x01\x00", 2), qlonglong(5)},
        {Null(), Null(), Null(), Null(), Null(), Null(), Null()},
        {QString("   "), 3.5, -2, QDate(2000, 1, 1), false, QByteArray(), qlonglong(-1)},
    }};
};

TEST_F(FieldAccess, ReadsByNameWithTheBlankRules)
{
    EXPECT_EQ(FieldText(ds_, "NAME"), QStringLiteral("abc"));
    // The third argument asks for the text padded to the field size. It touches text fields alone:
    // the number on the next line comes back unpadded.
    EXPECT_EQ(FieldText(ds_, "NAME", true), QStringLiteral("abc       "));
    EXPECT_EQ(FieldText(ds_, "SUMMA", true), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(FieldFloat(ds_, "SUMMA"), 2.5);
    EXPECT_EQ(FieldInt(ds_, "KOL"), 7);
    EXPECT_TRUE(FieldBool(ds_, "FLAG"));
    // 2.5 alone would also fit plain truncation, and 3.5 in the third row would also fit rounding
    // halves up. Only the pair, giving 2 and 4, pins the rule down.
    EXPECT_EQ(FieldRound(ds_, "SUMMA"), 2);
    EXPECT_EQ(FieldDate(ds_, "DAT").DayNumber(), EncodeDate(2007, 3, 5).Val);
    EXPECT_EQ(FieldBlob(ds_, "DATA").Bytes(), QByteArray("\x01\x00", 2));
    EXPECT_EQ(FieldVariant(ds_, "KOL").VType(), varInteger);

    ds_.Next();  // every field null
    // Text, number, flag and blob readers turn a null into an empty value, so their callers cannot
    // tell it from a stored zero or empty text. The date and variant readers keep the null.
    EXPECT_EQ(FieldText(ds_, "NAME"), QString());
    EXPECT_EQ(FieldFloat(ds_, "SUMMA"), 0);
    EXPECT_EQ(FieldInt(ds_, "KOL"), 0);
    EXPECT_FALSE(FieldBool(ds_, "FLAG"));
    EXPECT_EQ(FieldRound(ds_, "SUMMA"), 0);
    EXPECT_TRUE(FieldDate(ds_, "DAT").IsNull());
    EXPECT_EQ(FieldBlob(ds_, "DATA").Size(), 0);
    EXPECT_TRUE(FieldVariant(ds_, "NAME").IsNull());

    ds_.Next();
    EXPECT_EQ(FieldText(ds_, "NAME"), QString());  // blanks only
    EXPECT_EQ(FieldRound(ds_, "SUMMA"), 4);          // a half goes to the even neighbour
    EXPECT_THROW(FieldText(ds_, "NOSUCH"), EDatabaseError);
    // The conversion errors need a text that is not blank, so the cursor goes back from the third
    // row to "abc".
    ds_.First();
    EXPECT_THROW(FieldDate(ds_, "NAME"), EConvertError);  // "abc" is no date
    EXPECT_THROW(FieldFloat(ds_, "NAME"), EConvertError);
}

// Every number field type against every kind of value a cursor may hold in it: the number
// read is the one the value conversion gives (a whole-number field holding a fraction or a
// text, a float field holding a whole number, a blank text, a null).
TEST(FieldAsDoubleOfStoredValues, GivesWhatTheValueConversionGives)
{
    // Eight types against twelve values make 96 pairs, many of them a value foreign to its field
    // type.
    const TFieldType types[] = {ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint, ftFloat, ftCurrency, ftBCD};
    // Chosen for the edges: 5000000000 does not fit 32 bits, 1e300 does not fit any integer type,
    // -0.0 differs from zero by its sign only, and the blank text must count as zero.
    const QVariant values[] = {QVariant(7),           QVariant(-3),           QVariant(qlonglong(5000000000LL)),
                               QVariant(qlonglong(-2)), QVariant(2.75),        QVariant(-0.0),
                               QVariant(1e300),       QVariant(QString("12.5")), QVariant(QString("  ")),
                               QVariant(QString("8")), QVariant(true),         Null()};
    for (const TFieldType type : types) {
        std::vector<std::vector<QVariant>> rows;
        // One row for each value, in the same order, so that the loop below can walk the values
        // and the cursor in step.
        for (const QVariant& v : values) rows.push_back({v});
        MemoryDataSet ds(rows);
        ds.FieldDefs().Add("N", type);
        ds.Open();
        TField& f = ds.FieldByName("N");
        for (const QVariant& v : values) {
            // The expected number is worked out the general way: null and blank become 0, anything
            // else goes through Variant. So "  " gives 0 and "12.5" gives 12.5.
            const Variant general = f.IsNull() ? Variant::Null() : VariantFromDb(f.Value());
            const double expected = IsBlankVariant(general) ? 0 : general.AsDouble();
            const double read = FieldAsDouble(f);
            // Comparison with == takes -0.0 and 0.0 for equal, so the sign is compared apart.
            EXPECT_EQ(std::signbit(read), std::signbit(expected)) << type << " " << v.toString().toStdString();
            EXPECT_EQ(read, expected) << type << " " << v.toString().toStdString();
            // The stored value read straight gives what AsFloat gives, where it answers.
            double stored = 0;
            const QVariant* row = ds.StraightRow();
            ASSERT_NE(row, nullptr);
            // FloatOfStored may decline a stored value by returning false. Then stored means
            // nothing and there is nothing to compare.
            if (f.FloatOfStored(row[f.FieldNo() - 1], stored)) {
                EXPECT_EQ(stored, f.AsFloat()) << type << " " << v.toString().toStdString();
                EXPECT_EQ(std::signbit(stored), std::signbit(f.AsFloat())) << type;
            }
            // Must stay the last step of the round: both halves above read the same record.
            ds.Next();
        }
    }
}

// The stored row of the current record follows the cursor and stands aside while the record
// is edited, so that its readers take the fields' own road.
TEST_F(FieldAccess, StraightRowIsTheCurrentRecordUntilItIsEdited)
{
    // FieldNo counts from 1 and the stored row from 0, so KOL, the third column, is at index 2.
    const int kol = ds_.FieldByName("KOL").FieldNo() - 1;
    const QVariant* row = ds_.StraightRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[kol], QVariant(7));
    ds_.Next();
    ds_.Next();
    // The pointer is asked for again after every move, edit or cancel; one taken earlier is not
    // used for the new record.
    row = ds_.StraightRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[kol], QVariant(-2));
    ds_.Edit();
    ds_.FieldByName("KOL").SetAsInteger(9);
    EXPECT_EQ(ds_.StraightRow(), nullptr);
    // Cancel drops the 9, so the stored -2 is the current value again and the row is offered once
    // more.
    ds_.Cancel();
    row = ds_.StraightRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[kol], QVariant(-2));
    ds_.Close();
    // A closed data set has no row either, so a reader has to test the pointer before it indexes.
    EXPECT_EQ(ds_.StraightRow(), nullptr);
}

TEST(FieldTypes, ValueTypeOfEachFieldType)
{
    // Note the last group: ftTime is vtOther although ftDateTime is a date, and ftBytes is vtOther
    // although ftBlob is a blob.
    const std::pair<TFieldType, TValueType> cases[] = {
        {ftString, vtString},  {ftMemo, vtString},    {ftSmallint, vtNumber}, {ftInteger, vtNumber},
        {ftWord, vtNumber},    {ftFloat, vtNumber},   {ftCurrency, vtNumber}, {ftAutoInc, vtNumber},
        {ftBCD, vtNumber},     {ftLargeint, vtNumber}, {ftBoolean, vtLogical}, {ftDate, vtDate},
        {ftDateTime, vtDate},  {ftBlob, vtBlob},      {ftTime, vtOther},      {ftBytes, vtOther},
        {ftUnknown, vtOther},
    };
    for (const auto& [field, value] : cases) EXPECT_EQ(FieldTypeToValueType(field), value) << field;
}

TEST_F(FieldAccess, FieldValuesAsTypedValues)
{
    EXPECT_EQ(TMValue(&ds_.FieldByName("KOL")).Type(), vtNumber);  // integers read as numbers
    EXPECT_EQ(TMValue(&ds_.FieldByName("BIG")).AsDouble(), 5);
    EXPECT_EQ(TMValue(&ds_.FieldByName("NAME")).AsString(), QStringLiteral("abc"));
    EXPECT_EQ(TMValue(&ds_.FieldByName("DAT")).AsText(), QStringLiteral("05.03.2007"));
    EXPECT_TRUE(TMValue(&ds_.FieldByName("FLAG")).AsBool());
    EXPECT_EQ(TMValue(&ds_.FieldByName("DATA")).Type(), vtBlob);
    ds_.Next();
    const TMValue date(&ds_.FieldByName("DAT"));
    EXPECT_EQ(date.Type(), vtDate);
    EXPECT_TRUE(TMDate(date).IsNull());  // not 30.12.1899
    // Unlike a date, a number does not keep its null: it becomes a filled 0.
    EXPECT_EQ(TMValue(&ds_.FieldByName("SUMMA")).AsDouble(), 0);
    EXPECT_TRUE(TMValue(&ds_.FieldByName("SUMMA")).Filled());

    TParam param("P");
    param.SetAsDate(QDate(2001, 3, 5));
    TMValue fromParam;
    fromParam.FromParam(&param);
    EXPECT_EQ(fromParam.AsText(), QStringLiteral("05.03.2001"));
    TParam nullText("T");
    // A parameter without a value can give its type only through DataType. The same TMValue is
    // filled twice, so the text must also replace the date left from before.
    nullText.DataType = ftString;
    fromParam.FromParam(&nullText);
    EXPECT_EQ(fromParam.Type(), vtString);
    EXPECT_EQ(fromParam.AsString(), QString());
}

// A number or a text field reads alike however the driver stored its value: as the field's own
// type, as another number or text, as a null of some type or as no value at all.
TEST(FieldValueAsStored, NumbersAndTextsReadAlikeWhateverTheDriverStored)
{
    // Only one of number and text is compared, depending on read; the other is a filler, and text
    // is null for the number cases.
    struct Case {
        TFieldType type;
        QVariant stored;
        TValueType read;
        double number;
        const char* text;
    };
    // Blanks are treated by field type: "   " in a ftString field reads as empty, while " x " in a
    // ftMemo field keeps both its blanks.
    const Case cases[] = {
        {ftFloat, 2.5, vtNumber, 2.5, nullptr},
        {ftFloat, 7, vtNumber, 7, nullptr},
        {ftBCD, qlonglong(12), vtNumber, 12, nullptr},
        {ftBCD, QString("12.25"), vtNumber, 12.25, nullptr},
        {ftCurrency, QVariant(QMetaType::fromType<double>()), vtNumber, 0, nullptr},
        {ftCurrency, QVariant(), vtNumber, 0, nullptr},
        {ftInteger, 7, vtNumber, 7, nullptr},
        {ftInteger, qlonglong(-3), vtNumber, -3, nullptr},
        {ftInteger, 4.0, vtNumber, 4, nullptr},
        {ftInteger, QVariant(QMetaType::fromType<int>()), vtNumber, 0, nullptr},
        {ftSmallint, QString("5"), vtNumber, 5, nullptr},
        {ftLargeint, qlonglong(5000000000), vtNumber, 5000000000.0, nullptr},
        {ftLargeint, 2.0, vtNumber, 2, nullptr},
        {ftString, QString("abc"), vtString, 0, "abc"},
        {ftString, QString("   "), vtString, 0, ""},
        {ftString, QString(), vtString, 0, ""},
        {ftString, QVariant(QMetaType::fromType<QString>()), vtString, 0, ""},
        {ftString, QVariant(), vtString, 0, ""},
        {ftString, 12, vtString, 0, "12"},
        {ftMemo, QByteArray("memo"), vtString, 0, "memo"},
        {ftMemo, QString(" x "), vtString, 0, " x "},
    };
    for (const Case& c : cases) {
        MemoryDataSet ds({{c.stored}});
        ds.FieldDefs().Add("F", c.type, c.type == ftString ? 10 : 0);
        ds.Open();
        const TMValue value(&ds.FieldByName("F"));
        EXPECT_EQ(value.Type(), c.read) << c.type << ' ' << c.stored.toString().toStdString();
        // Holds for the null cases too: an empty field gives an empty value of its type, not an
        // unfilled one.
        EXPECT_TRUE(value.Filled()) << c.type;
        if (c.read == vtNumber)
            EXPECT_DOUBLE_EQ(value.AsDouble(), c.number) << c.type << ' ' << c.stored.toString().toStdString();
        else
            EXPECT_EQ(value.AsString(), QString::fromLatin1(c.text)) << c.type << ' ' << c.stored.toString().toStdString();
    }
}

TEST_F(FieldAccess, SetFieldValueWritesEmptyFormsAsNull)
{
    ds_.Edit();
    struct Case {
        const char* field;
        TMValue value;
        bool null;
    };
    // Empty text, zero and false are values and are stored as such; a null date, an untyped value
    // and an empty blob become NULL. All the writes go into one edit of the first row, so the
    // order counts: DAT is emptied first and dated afterwards, which the check of the year relies
    // on.
    const Case cases[] = {
        {"NAME", TMValue(QString()), false}, {"SUMMA", TMValue(0.0), false},
        {"DAT", TMValue(TMDate()), true},    {"NAME", TMValue(), true},
        {"DATA", TMValue(Blob()), true},     {"KOL", TMValue(12), false},
        {"FLAG", TMValue(false), false},     {"DAT", TMValue(EncodeDate(2010, 1, 2)), false},
    };
    for (const Case& c : cases) {
        SetFieldValueByName(ds_, c.field, c.value);
        EXPECT_EQ(ds_.FieldByName(c.field).IsNull(), c.null) << c.field;
    }
    EXPECT_EQ(FieldInt(ds_, "KOL"), 12);
    EXPECT_FALSE(FieldBool(ds_, "FLAG"));
    EXPECT_EQ(FieldDate(ds_, "DAT").Year(), 2010);
    SetFieldValueByName(ds_, "SUMMA", TMValue(0.0));
    EXPECT_EQ(FieldFloat(ds_, "SUMMA"), 0);
    EXPECT_FALSE(ds_.FieldByName("SUMMA").IsNull());
    // Bytes that are no valid text, with a zero among them, show that a blob is stored without
    // passing through a string.
    SetFieldValueByName(ds_, "DATA", TMValue(Blob(QByteArray("\xFF\x00", 2))));
    EXPECT_EQ(FieldBlob(ds_, "DATA").Bytes(), QByteArray("\xFF\x00", 2));
    ds_.Cancel();
}

TEST_F(FieldAccess, QuietWriteSilencesHandlersAndPutsThemBack)
{
    TField& name = ds_.FieldByName("NAME");
    int changes = 0;
    name.OnChange = [&changes](TField&) { ++changes; };
    name.ReadOnly = true;
    ds_.Edit();
    // The last argument makes the write quiet: it gets past ReadOnly and does not call OnChange,
    // and both are back in place afterwards.
    SetFieldValue(name, TMValue(QStringLiteral("new")), true);
    EXPECT_EQ(name.AsString(), QStringLiteral("new"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(name.ReadOnly);
    ASSERT_TRUE(name.OnChange);

    // A failing write puts everything back as well.
    TField& count = ds_.FieldByName("KOL");
    count.ReadOnly = true;
    // The text cannot become a whole number, so the exception leaves in the middle of the write,
    // while ReadOnly is lifted.
    EXPECT_THROW(SetFieldValue(count, TMValue(QStringLiteral("не число")), true), Exception);
    EXPECT_TRUE(count.ReadOnly);

    name.ReadOnly = false;
    // Without the quiet argument OnChange runs. The count of 1 also proves that the handler put
    // back is the one set above.
    SetFieldValue(name, TMValue(QStringLiteral("loud")));
    EXPECT_EQ(changes, 1);
    ds_.Cancel();
}

// An extended table as the table layer will give it: aliases over physical names and a
// table-form control whose data source shows the table.
class AliasTables final : public ExtendedTables {
public:
    // Registers itself for the lifetime of the object and puts the former tables back at the end,
    // so such objects must be destroyed in the reverse order of their creation.
    AliasTables() { previous_ = SetExtendedTables(this); }
    ~AliasTables() override { SetExtendedTables(previous_); }
    TField& FieldByAlias(TDataSet& table, const QString& alias) override
    {
        if (alias.compare(QStringLiteral("NAIM"), Qt::CaseInsensitive) == 0)
            return table.FieldByName("NAME");
        if (alias.compare(QStringLiteral("SUM"), Qt::CaseInsensitive) == 0)
            return table.FieldByName("SUMMA");
        // Ends in an exception, which is why no return follows.
        RaiseNoFieldAlias(table.Name, alias);
    }
    TDataSource* OwnerControlSource(TDataSet&) override { return &control; }

    TDataSource control;

private:
    ExtendedTables* previous_;
};

TEST_F(FieldAccess, ByAliasAndTheShowingFormIsNotRefreshed)
{
    AliasTables tables;
    tables.control.SetDataSet(&ds_);
    int refreshes = 0;
    tables.control.OnDataChange = [&refreshes](TDataSource&, TField*) { ++refreshes; };

    EXPECT_EQ(AliasText(ds_, "naim", true), QStringLiteral("abc       "));
    EXPECT_DOUBLE_EQ(AliasFloat(ds_, "SUM"), 2.5);
    EXPECT_EQ(AliasRound(ds_, "SUM"), 2);
    // EXPECT_THROW could not look at the message, so the exception is caught by hand, and reaching
    // the line after the call is the failure.
    try {
        AliasText(ds_, "NOSUCH");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  OC_NOM\nНет поля с псевдонимом 'NOSUCH'"));
    }

    ds_.Edit();
    // Entering the edit may itself have notified the source, so the count starts anew before the
    // write under test.
    refreshes = 0;
    SetAliasValue(ds_, "SUM", TMValue(9.75));
    EXPECT_EQ(refreshes, 0);
    EXPECT_DOUBLE_EQ(FieldFloat(ds_, "SUMMA"), 9.75);
    // A plain write does reach the handler, so the zero above comes from the quiet write and not
    // from a source that is cut off.
    ds_.FieldByName("SUMMA").SetAsFloat(1.0);
    EXPECT_GT(refreshes, 0);
    ds_.Cancel();
    // ds_ belongs to the fixture and outlives the local tables, so the source lets go of it before
    // it is destroyed.
    tables.control.SetDataSet(nullptr);
}

TEST(FieldAccessDefault, WithoutTheTableLayerEveryAliasIsUnknown)
{
    MemoryDataSet ds({});
    ds.Name = QStringLiteral("T");
    // "A" is the name of a real field and is still refused as an alias: there is no falling back
    // to physical names.
    ds.FieldDefs().Add("A", ftInteger);
    ds.Open();
    EXPECT_THROW(AliasInt(ds, "A"), Exception);
}

}  // namespace
