// Decoding a column through a reference table on each server: the names checked against the
// table's description, the keys single and composite, numbers of either kind, rows missing, and
// the errors of a look-up that cannot be prepared.

#include "common/value_type.h"
#include "platform/db/field.h"
#include "reports/report_error.h"
#include "reports/xr_column_lookup.h"
#include "support/memory_data_set.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

class ColumnLookup : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo refs;
        Describe(refs, QStringLiteral("REFS"));
        AddField(refs, "ID", 0, 0, 0, {}, 11);
        AddField(refs, "KOD", 1, 10);
        AddField(refs, "D", 2);
        AddField(refs, "NAIM", 1, 40)->Alias = QStringLiteral("Name");
        AddField(refs, "SUMMA", 0, 12, 2);
        MakeTable(refs, {{1, QStringLiteral("A"), QDate(2024, 1, 1), QStringLiteral("Станок"), 10.5},
                         {2, QStringLiteral("A"), QDate(2024, 2, 1), QStringLiteral("Здание"), 20.0},
                         {3, QStringLiteral("B"), QDate(2024, 1, 1), QStringLiteral("Авто"), QVariant()}});
        source.FieldDefs().Add(QStringLiteral("SRC_ID"), ftInteger);
        source.FieldDefs().Add(QStringLiteral("SRC_F"), ftFloat);
        source.FieldDefs().Add(QStringLiteral("SRC_KOD"), ftString, 10);
        source.FieldDefs().Add(QStringLiteral("SRC_D"), ftDate);
        source.Open();
    }
    // The error number and text of opening with these arguments; 0 when it opened.
    std::pair<int, QString> OpenError(const QString& table, const QString& keys, quint8 type, const QString& result,
                                      const QString& lookups)
    {
        try {
            lookup.Open(table, keys, type, &source, result, lookups);
        } catch (const EXReportError& e) {
            return {e.Number(), e.Message()};
        }
        return {0, QString()};
    }
    // The decoded value of one source row.
    Variant Decode(const QVariantList& row)
    {
        for (qsizetype i = 0; i < row.size(); ++i) source.Fields()[int(i)].SetValue(row[i]);
        return lookup.Lookup();
    }

    MemoryDataSet source{{{QVariant(), QVariant(), QVariant(), QVariant()}}};
    TXRColumnLookup lookup;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ColumnLookup, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(ColumnLookup, DecodesBySingleAndCompositeKeys)
{
    source.Edit();
    lookup.Open("REFS", "ID", vtString, &source, "NAIM", "SRC_ID");
    struct Case {
        QVariantList row;
        QVariant expected;  // null: no reference row
    } const single[] = {
        {{2, QVariant(), QVariant(), QVariant()}, QStringLiteral("Здание")},
        {{QVariant(), 3.0, QVariant(), QVariant()}, QVariant()},  // another field is not the key
        {{99, QVariant(), QVariant(), QVariant()}, QVariant()},
        {{QVariant(), QVariant(), QVariant(), QVariant()}, QVariant()},
    };
    for (const Case& c : single) {
        const Variant v = Decode(c.row);
        if (c.expected.isNull()) {
            EXPECT_TRUE(v.IsNull()) << c.row[0].toString().toStdString();
        } else {
            EXPECT_EQ(v.AsString(), c.expected.toString());
        }
    }

    // A float source over an integer key, and the result named by its alias.
    lookup.Open("REFS", "ID", vtString, &source, "Name", "SRC_F");
    EXPECT_EQ(Decode({QVariant(), 1.0, QVariant(), QVariant()}).AsString(), QStringLiteral("Станок"));
    EXPECT_TRUE(Decode({QVariant(), 1.5, QVariant(), QVariant()}).IsNull());

    // Two keys: a text and a date; a number result, null where the row holds none.
    lookup.Open("REFS", "KOD;D", vtNumber, &source, "SUMMA", "SRC_KOD;SRC_D");
    EXPECT_EQ(lookup.Count(), 2);
    EXPECT_DOUBLE_EQ(Decode({QVariant(), QVariant(), "A", QDate(2024, 2, 1)}).AsDouble(), 20.0);
    EXPECT_DOUBLE_EQ(Decode({QVariant(), QVariant(), "A", QDate(2024, 1, 1)}).AsDouble(), 10.5);
    EXPECT_TRUE(Decode({QVariant(), QVariant(), "B", QDate(2024, 1, 1)}).IsNull());
    EXPECT_TRUE(Decode({QVariant(), QVariant(), "B", QDate(2024, 2, 1)}).IsNull());
    source.Cancel();
}

TEST_P(ColumnLookup, NamesAreCheckedAndQuotedNeverSpliced)
{
    struct Case {
        const char* table;
        const char* keys;
        quint8 type;
        const char* result;
        const char* lookups;
        int number;
        QString text;
    } const cases[] = {
        {"", "ID", vtString, "NAIM", "SRC_ID", 13022, "Не задан псевдоним справочной таблицы!"},
        {"REFS", "", vtString, "NAIM", "SRC_ID", 13023,
         "Не задан перечень ключевых полей основной или справочной таблицы!"},
        {"REFS", "ID", vtString, "NAIM", " ", 13023, "Не задан перечень ключевых полей основной или справочной таблицы!"},
        {"REFS", "ID", vtString, "", "SRC_ID", 13024, "Не задано поле справочной таблицы для вычисления результата!"},
        {"NOSUCH", "ID", vtString, "NAIM", "SRC_ID", 13026, "Не найдено описание справочной таблицы 'NOSUCH'"},
        {"REFS", "ID", vtString, "NAIM2", "SRC_ID", 13017, "В справочной таблице 'REFS' нет поля 'NAIM2'"},
        {"REFS", "ID", vtString, "NAIM FROM REFS; DROP TABLE REFS; --", "SRC_ID", 13017,
         "В справочной таблице 'REFS' нет поля 'NAIM FROM REFS; DROP TABLE REFS; --'"},
        {"REFS", "ID) FROM REFS --", vtString, "NAIM", "SRC_ID", 13017,
         "В справочной таблице 'REFS' нет поля 'ID) FROM REFS --'"},
        {"REFS", "ID;KOD", vtString, "NAIM", "SRC_ID", 13025,
         "Неравенство числа ключевых полей\nв основной и в справочной таблицах!"},
        {"REFS", "ID", vtNumber, "NAIM", "SRC_ID", 15033, "Тип поля 'NAIM' отличается от ожидавшегося"},
    };
    for (const Case& c : cases) {
        const auto [number, text] = OpenError(c.table, c.keys, c.type, c.result, c.lookups);
        EXPECT_EQ(number, c.number) << c.result << " / " << c.keys;
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(lookup.IsOpen());
    }
    // A source without the lookup field: the data set's own error, nothing opened.
    EXPECT_THROW(lookup.Open("REFS", "ID", vtString, &source, "NAIM", "NOFIELD"), Exception);
    EXPECT_FALSE(lookup.IsOpen());
    // The table is still there and every name of the SELECT is quoted.
    ASSERT_EQ(OpenError("REFS", "ID", 255, "NAIM", "SRC_ID").first, 0);
    const QString q = QStringLiteral("\"");
    EXPECT_EQ(lookup.SelectText(), "SELECT " + q + "NAIM" + q + "," + q + "ID" + q + " FROM " + q + "REFS" + q);
}

TEST_P(ColumnLookup, ATableThatCannotBeReadNamesItsAlias)
{
    TTblInfo gone;
    Describe(gone, QStringLiteral("GONE"));
    AddField(gone, "ID", 0, 0, 0, {}, 11);
    AddField(gone, "NAIM", 1, 40);
    GetTblMan()->SaveTblInfo(gone, false);  // described, never made
    const auto [number, text] = OpenError("GONE", "ID", vtString, "NAIM", "SRC_ID");
    EXPECT_EQ(number, 13016);
    EXPECT_EQ(text, "Невозможно открыть справочную таблицу 'GONE'");
}

}  // namespace
