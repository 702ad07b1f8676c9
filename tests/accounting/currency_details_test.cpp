// The details of a currency read from SPR_COD on each server: a short code found padded with
// zeros or with blanks, the word forms in their order (odd English, even Russian) that amounts
// in words use, a reference book without GENDER or ROU_VAL, the rouble when the code is not
// there, the texts by index with and without the code, and a place's value into a field.

#include "accounting/currency_details.h"
#include "commondb/table_state.h"
#include "formula/currency_names.h"
#include "platform/db/query.h"
#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

class CurrencyDetails : public XTableTest {
protected:
    // SPR_COD with a KOD of three characters; `full` adds GENDER and ROU_VAL.
    void MakeBook(bool full, const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("SPR_COD"));
        AddField(info, "KOD", 1, 3);
        AddField(info, "VALUTA", 1, 10);
        AddField(info, "VAL_NAME", 1, 30);
        for (int n = 1; n <= 12; ++n) AddField(info, QStringLiteral("VAL_NAME%1").arg(n), 1, 20);
        if (full) {
            AddField(info, "ROU_VAL", 0, 0, 0, {}, 11);
            AddField(info, "GENDER", 1, 1);
        }
        MakeTable(info, rows);
    }
    static QVariantList Dollar(const QString& code, bool full)
    {
        QVariantList row{code, QStringLiteral("$"), QStringLiteral("Доллар США")};
        for (const char* form : {"dollar", "доллар", "dollars", "доллара", "dollars", "долларов", "cent", "цент", "cents", "цента",
                                 "cents", "центов"})
            row << QString::fromUtf8(form);
        if (full) row << 2 << QStringLiteral("м");
        return row;
    }
};

TEST_P(CurrencyDetails, AShortCodeIsFoundPaddedAndItsFormsReadInTheirOrder)
{
    struct Case {
        const char* name;
        QString stored;  // the KOD of the one row
        bool full;
        int rouVal;
        QString gender;
    };
    const std::vector<Case> cases = {
        {"padded with zeros", QStringLiteral("005"), true, 2, QStringLiteral("м")},
        {"padded with blanks", QStringLiteral("  5"), true, 2, QStringLiteral("м")},
        {"no GENDER, no ROU_VAL", QStringLiteral("005"), false, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuery drop;
        drop.DatabaseName = QStringLiteral("XTEST");
        drop.SQL << QStringLiteral("DROP TABLE SPR_COD");
        try {
            drop.ExecSQL();
        } catch (const std::exception&) {
            // The first case finds no table to drop.
        }
        if (TTblItem* item = GetTblMan()->FindItem(QStringLiteral("SPR_COD"))) GetTblMan()->DeleteTblInfo(item);
        MakeBook(c.full, {Dollar(c.stored, c.full)});
        ScriptedPrompts prompts;
        QString code = QStringLiteral("5");
        TValKodInfo info;
        ASSERT_TRUE(GetValKodInfo(code, 0, info, 4));
        EXPECT_EQ(code, c.stored);
        EXPECT_EQ(info.Valuta.trimmed(), QStringLiteral("$"));
        EXPECT_EQ(info.ValName.trimmed(), QStringLiteral("Доллар США"));
        EXPECT_EQ(info.WordForm.trimmed(), QStringLiteral("доллара"));
        EXPECT_EQ(info.RouVal, c.rouVal);
        EXPECT_EQ(info.Gender.trimmed(), c.gender);
        // Quiet: the code as typed only.
        code = QStringLiteral("5");
        EXPECT_FALSE(GetValKodInfo(code, vkQuiet, info));
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
        // The Russian forms go with the even numbers, the English with the odd.
        for (int form = 1; form <= 12; ++form) {
            QString stored = c.stored;
            ASSERT_TRUE(GetValKodInfo(stored, 0, info, form));
            EXPECT_EQ(info.WordForm.trimmed(), Dollar(c.stored, c.full).value(2 + form).toString()) << form;
        }
    }
}

TEST_P(CurrencyDetails, ACodeNotStoredIsToldOrIsTheRouble)
{
    MakeBook(true, {Dollar(QStringLiteral("840"), true)});
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("Неверный код валюты: 999"));
        QString code = QStringLiteral("999");
        TValKodInfo info;
        EXPECT_FALSE(GetValKodInfo(code, 0, info));
        EXPECT_TRUE(prompts.AllAnswered());
    }
    ScriptedPrompts prompts;
    QString code = QStringLiteral("999");
    TValKodInfo info;
    ASSERT_TRUE(GetValKodInfo(code, vkQuiet | vkRoubleFallback, info, 4));
    EXPECT_EQ(info.Kod, QStringLiteral("РУБ"));
    EXPECT_EQ(info.Valuta, QStringLiteral("RBL"));
    EXPECT_EQ(info.ValName, QStringLiteral("Рубль"));
    EXPECT_EQ(info.RouVal, 2);
    EXPECT_EQ(info.Gender, QStringLiteral("м"));
    EXPECT_EQ(info.WordForm, QStringLiteral("рубля"));
    EXPECT_TRUE(prompts.Texts().isEmpty());

    struct Case {
        const char* code;
        int index;
        bool useCode;
        const char* text;
        int digits;
    };
    const std::vector<Case> cases = {
        {"999", 4, false, "рубля", 2},       {"ZZ", 7, true, "kopeck", 2},  {"840", 4, false, "доллара", 2},
        {"840", -1, false, "Доллар США", 2}, {"840", 0, false, "$", 2},      {"840", 99, false, "м", 2},
        {"", -1, false, "", 0},              {"ZZ", 50, true, "ZZ  ", 2},   {"ZZ", 50, false, "??? ", 2},
        {"12345", 50, true, "1234", 2},
    };
    // The texts as every form reads them: through the names of SPR_COD installed at start-up.
    CurrencyNameSource* before = SetCurrencyNameSource(nullptr);
    InstallCurrencyDetails();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ' ' + std::to_string(c.index));
        int digits = -1;
        const QString text = GetValName(QString::fromUtf8(c.code), c.index, c.useCode, &digits);
        EXPECT_EQ(c.index == 50 ? text : text.trimmed(), QString::fromUtf8(c.text));
        EXPECT_EQ(digits, c.digits);
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();

    // Amounts in words take the Russian forms.
    EXPECT_EQ(GetValName(QStringLiteral("840"), 4).trimmed(), QStringLiteral("доллара"));
    EXPECT_EQ(GetValName(QStringLiteral("840"), 12).trimmed(), QStringLiteral("центов"));
    EXPECT_EQ(GetValName(QStringLiteral("999"), 6).trimmed(), QStringLiteral("рублей"));
    SetCurrencyNameSource(before);
}

// The saved state of a table put back in natural order; an empty table is only put back.
TEST_P(CurrencyDetails, ClearIndexLeavesTheTableInItsNaturalOrder)
{
    MakeBook(true, {Dollar(QStringLiteral("978"), true), Dollar(QStringLiteral("840"), true)});
    TXTable table;
    table.SetTblAlias(QStringLiteral("SPR_COD"));
    table.Open();
    table.SetIndexFieldNames(QStringLiteral("KOD"));
    {
        TSaveArea area(table);
        table.SetIndexFieldNames(QStringLiteral("VALUTA"));
        EXPECT_TRUE(TSaveArea::ClearIndex(area, table));
        EXPECT_TRUE(table.IndexName().isEmpty());
        EXPECT_TRUE(table.IndexFieldNames().isEmpty());
        EXPECT_EQ(area.Table, nullptr);
    }
    TQuery wipe;
    wipe.DatabaseName = QStringLiteral("XTEST");
    wipe.SQL << QStringLiteral("DELETE FROM SPR_COD");
    wipe.ExecSQL();
    table.Close();
    table.Open();
    table.SetIndexFieldNames(QStringLiteral("KOD"));
    TSaveArea area(table);
    EXPECT_FALSE(TSaveArea::ClearIndex(area, table));
    EXPECT_EQ(table.IndexFieldNames(), QStringLiteral("KOD"));
}

INSTANTIATE_TEST_SUITE_P(Servers, CurrencyDetails, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

// A place's value into a field: rounded to the digits asked, as it is with 0 digits, NULL for
// an empty or absent place.
TEST(PlaceToField, RoundsTheValueAndWritesNullForNothing)
{
    MemoryDataSet ds({{QVariant(1.5)}});
    ds.FieldDefs().Add("S", ftFloat);
    ds.Open();
    TMasOb array;
    const auto add = [&](const char* name, const TMValue& value) {
        auto* place = new TMesto(TMName(QString(), QLatin1String(name), QString(), QString(), QStringLiteral("DOC"), QString(), QString()), 0, 0);
        place->Value = value;
        array.AddMesto(place);
        return place;
    };
    TMesto* sum = add("SUM", TMValue(9.996));
    TMesto* empty = add("NONE", TMValue(QString()));
    EXPECT_FALSE(IsPlaceEmpty(sum));
    EXPECT_TRUE(IsPlaceEmpty(empty));
    EXPECT_TRUE(IsPlaceEmpty(nullptr));
    TField& field = ds.Fields()[0];
    struct Case {
        const char* place;
        int digits;
        QVariant stored;  // null: NULL
    };
    const std::vector<Case> cases = {
        {"DOC@SUM", 2, 10.0}, {"DOC@SUM", 0, 9.996}, {"DOC@NONE", 2, QVariant()}, {"DOC@ABSENT", 2, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ds.Edit();
        field.SetAsFloat(1.5);
        PlaceToField(field, array, QLatin1String(c.place), c.digits);
        if (c.stored.isNull()) {
            EXPECT_TRUE(field.IsNull());
        } else {
            ASSERT_FALSE(field.IsNull());
            EXPECT_DOUBLE_EQ(field.AsFloat(), c.stored.toDouble());
        }
        ds.Cancel();
    }
}

}  // namespace
