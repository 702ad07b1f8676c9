/*
 * Builds the tables, settings, goods grid and array that the currency actions work on, in one test
 * class run per database driver. SetUp makes the tables; a test then calls Document, which fills
 * the array and opens the rows, and Validate, which runs one action on one place. The array's
 * GRIDS@MOVIES place points at the grid and the grid at the rows, so an action given the array can
 * reach the goods rows. A rate written to a row fires the handler set in OpenRows, which reprices
 * that row and counts it.
 */
#pragma once
// A document in foreign currency on each server: the currency book SPR_COD, the rates SPR_CURS,
// a goods section MOVIES whose rouble prices follow the row's rate VAL_CURS (and an empty one,
// MOVIES_E), the settings by code, and an array with the currency, sum and date places.

#include "documents/currency_fields.h"
#include "documents/tax_sums.h"

#include "common/config_params.h"
#include "common/rounding.h"
#include "common/valid_info.h"
#include "commondb/currency_rate.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/mesto.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

namespace currency_fixture {

// The settings the actions read, by code; a code not set answers its registered default.
class Settings final : public ConfigParamSource {
public:
    // Puts itself in as the parameter source and remembers the one before, which the destructor
    // puts back. Two such objects must therefore be destroyed in reverse order of creation.
    Settings() { previous_ = SetConfigParamSource(this); }
    ~Settings() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString& code) override
    {
        // Unset and unreadable differ: a code that is present with an empty or non-numeric text
        // answers 0, because toInt gives 0 on failure.
        if (!texts.contains(code)) return std::nullopt;
        return texts.value(code).toInt();
    }
    std::optional<QStringList> ReadTexts(const std::vector<TParamDef>& defs) override
    {
        QStringList out;
        // One text per definition, in the order of defs, so the answers can be matched by
        // position.
        for (const TParamDef& d : defs) out << texts.value(d.code, d.defaultText);
        return out;
    }
    QMap<QString, QString> texts;

private:
    ConfigParamSource* previous_;
};

// The goods section's grid as the actions see it.
class GoodsGrid final : public TMestoControl {
public:
    intptr_t ShowPlaceValue() override { return 1; }
    bool IsPlaceGrid() const override { return true; }
    TDataSet* GridDataSet() const override { return rows; }
    bool GridActive() const override { return true; }
    // Not owned; null until OpenRows has run.
    TDataSet* rows = nullptr;
};

class CurrencyFields : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        KursAgent().Reset();
        TTblInfo codes;
        Describe(codes, QStringLiteral("SPR_COD"));
        AddField(codes, "KOD", 1, 3);
        AddField(codes, "VALUTA", 1, 10);
        AddField(codes, "VAL_NAME", 1, 30);
        MakeTable(codes, {{QStringLiteral("840"), QStringLiteral("$"), QStringLiteral("Доллар США")},
                          {QStringLiteral("978"), QStringLiteral("€"), QStringLiteral("Евро")}});
        TTblInfo rates;
        Describe(rates, QStringLiteral("SPR_CURS"));
        AddField(rates, "KOD", 1, 3)->FieldName = QStringLiteral("VAL");
        AddField(rates, "DATA", 2);
        AddField(rates, "KURS", 0, 15, 4)->FieldName = QStringLiteral("CURS");
        // Two dollar rates make a lookup choose by date: 15 March 2024 gives 91.2345, 29 February
        // gives 90.5, and 1 January 2023 finds none.
        MakeTable(rates, {{QStringLiteral("840"), QDate(2024, 2, 1), 90.5},
                          {QStringLiteral("840"), QDate(2024, 3, 1), 91.2345},
                          {QStringLiteral("978"), QDate(2024, 3, 1), 99.1}});
        TTblInfo goods;
        Describe(goods, QStringLiteral("MOVIES"));
        AddField(goods, "ID", 0, 0, 0, {}, 11);
        AddField(goods, "QTY", 0, 15, 3);
        AddField(goods, "CENA_VAL", 0, 15, 2);
        AddField(goods, "VAL_CURS", 0, 15, 4);
        AddField(goods, "CENA", 0, 15, 2);
        AddField(goods, "CENA_O", 0, 15, 2);
        // Both rouble prices equal CENA_VAL x 90, for example 0.33 x 90 = 29.7, so setting a row's
        // rate back to 90 brings back exactly these prices.
        MakeTable(goods, {{1, 2.0, 10.01, 90.0, 900.9, 900.9},
                          {2, 3.0, 0.33, 90.0, 29.7, 29.7},
                          {3, 1.0, 5.55, 90.0, 499.5, 499.5}});
        TTblInfo empty;
        Describe(empty, QStringLiteral("MOVIES_E"));
        // The empty table copies the layout of MOVIES, so OpenRows finds the same three fields to
        // mark in either table.
        for (const auto& f : goods.Fields) AddField(empty, f->FieldName, f->Kind, f->Length, f->Decimals, {}, f->SubType);
        MakeTable(empty, {});
        settings.texts[QStringLiteral("IS_VALRUB")] = QStringLiteral("1");
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, rows and grid before array, so the places must
        // let go of the grid here. The loop follows the raw pointers in added, which is why a test
        // that calls array.DropAll also clears added.
        for (TMesto* p : added) p->Control = nullptr;
        if (rows.Active()) rows.Close();
        KursAgent().Reset();
        XTableTest::TearDown();
    }
    // The reference is good until the array drops the place; added notes the pointer for TearDown.
    TMesto& Add(const char* fullName, const TMValue& value = TMValue())
    {
        const QString name = QLatin1String(fullName);
        auto* place = new TMesto(TMName(QString(), PlaceNameOf(name), PlaceNameOf(name), name, PlaceGroupOf(name), QString(), QString()), 0, 0);
        place->Value = value;
        array.AddMesto(place);
        added.push_back(place);
        return *place;
    }
    // A document in dollars dated `date`, with the currency sum without tax, a tax rate of 20
    // and the rouble places.
    void Document(const QDate& date, double sum, bool withRows = false)
    {
        // The code and the rate start blank; a test enters 840 itself, through the action or
        // straight into the array.
        Add("VAL@VALCOD", TMValue(QString()));
        Add("VAL@VALUTA", TMValue(QString()));
        Add("VAL@VALCURS", TMValue(0.0));
        Add("VAL@SUM_V", TMValue(sum));
        Add("SUM@SUM_D", TMValue(0.0));
        Add("SUM@SUM_DN", TMValue(0.0));
        Add("SUM@SUM_NDS", TMValue(0.0));
        Add("SUM@NDS", TMValue(20.0));
        // TDateTime counts days from 30 December 1899: 15 March 2024 is day 45366.
        Add("DOC@DATA_D", TMValue(TMDate(TDateTime(QDate(1899, 12, 30).daysTo(date)), false)));
        OpenRows(withRows);
    }
    // The goods rows: the rouble price CENA (receipt) and CENA_O (shipment) follow VAL_CURS;
    // the row of ID `failing` refuses its new rate.
    void OpenRows(bool withRows, int failing = 0)
    {
        if (rows.Active()) rows.Close();
        // Every case starts from the rows as they were made.
        const double prices[] = {900.9, 29.7, 499.5};
        // Plain SQL on closed rows, so the change handler does not run. Both %1 marks take the
        // price and %2 the ID.
        for (int id = 1; id <= 3; ++id)
            db->Execute(QStringLiteral("UPDATE MOVIES SET VAL_CURS = 90, CENA = %1, CENA_O = %1 WHERE ID = %2")
                            .arg(prices[id - 1]).arg(id));
        rows.LoadTblAlias(withRows ? QStringLiteral("MOVIES") : QStringLiteral("MOVIES_E"));
        // Marked before Open. CENA_VAL stays unmarked, and one case relies on it as a price
        // without a change handler.
        for (const char* f : {"VAL_CURS", "CENA", "CENA_O"}) rows.TblInfo().FindField(QLatin1String(f))->HandlerMarks[1] = true;
        rows.FOnFieldChange = [this, failing](TField& f) {
            // Setting the two prices below may call this handler again; leaving on other fields
            // keeps it from looping.
            if (f.FieldName() != u"VAL_CURS") return;
            TDataSet& t = *f.DataSet();
            // Thrown before a price is set or counted. The default of 0 matches none of the IDs 1
            // to 3.
            if (t.FieldByName(QStringLiteral("ID")).AsInteger() == failing) throw Exception(QStringLiteral("Цена не пересчитана"));
            const double price = RoundTo(t.FieldByName(QStringLiteral("CENA_VAL")).AsFloat() * f.AsFloat(), 2);
            t.FieldByName(QStringLiteral("CENA")).SetAsFloat(price);
            t.FieldByName(QStringLiteral("CENA_O")).SetAsFloat(price);
            ++recomputed;
        };
        rows.Open();
        grid.rows = &rows;
        // Reopening the rows keeps the existing place; after DropAll it is added anew.
        if (!array.FindMesto(QStringLiteral("GRIDS@MOVIES"))) Add("GRIDS@MOVIES").Control = &grid;
    }
    double V(const char* name) { return array.GetValue(QLatin1String(name), TMValue(0.0)).AsDouble(); }
    QString T(const char* name) { return array.GetValue(QLatin1String(name), TMValue(QString())).AsString().trimmed(); }
    // Walks the shared cursor and leaves it past the last row. Tests compare the list by position,
    // so the rows must come in ID order.
    QList<double> Prices(const char* field = "CENA")
    {
        QList<double> out;
        for (rows.First(); !rows.Eof(); rows.Next()) out << rows.FieldByName(QLatin1String(field)).AsFloat();
        return out;
    }
    QList<double> Rates()
    {
        QList<double> out;
        for (rows.First(); !rows.Eof(); rows.Next()) out << rows.FieldByName(QStringLiteral("VAL_CURS")).AsFloat();
        return out;
    }
    // Imitates a value being entered: the place still holds the old value while the action runs,
    // and the new one is stored only if Apply is left true. The place must already be in the
    // array.
    TValidInfo Validate(void (*action)(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb*), const char* place,
                        const TMValue& value)
    {
        TMesto& m = *array.FindMesto(QLatin1String(place));
        TValidInfo info(m.Value);
        info.Value = value;
        action(TFieldActionEnv(), &info, &m, &array);
        if (info.Apply) m.Value = info.Value;
        return info;
    }

    ScriptedPrompts prompts;
    Settings settings;
    TMasOb array;
    std::vector<TMesto*> added;
    GoodsGrid grid;
    TXTable rows;
    // Counts successful repricings over the whole test; OpenRows does not reset it, and a rate put
    // back through the handler counts too.
    int recomputed = 0;
};

}  // namespace currency_fixture
