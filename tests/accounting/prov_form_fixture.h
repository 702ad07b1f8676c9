#pragma once
// A journal on each server with what a document posting reads beside it: the document types
// SPR_DOK with the posting columns, the currencies SPR_COD with a rate of the dollar in
// SPR_CURS, the local currency 643, and arrays of common places for a document and for a
// posting line.

#include "gx_fixture.h"

#include "tableforms/places_fixture.h"
#include "commondb/currency_rate.h"
#include "platform/base/format_settings.h"
#include "tableforms/mas_ob.h"

#include <utility>
#include <vector>

class ProvFormTest : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        DecimalSeparator = u'.';
        KursAgent().Reset();
        TTblInfo curs;
        curs.Alias = curs.PhysicalName = QStringLiteral("SPR_CURS");
        curs.Database = QStringLiteral("TRAMIN");
        curs.ServerKind = static_cast<quint8>(ServerKind());
        AddField(curs, "KOD", 1, 3);
        AddField(curs, "DATA", 2);
        AddField(curs, "KURS", 0, 15, 4);
        MakeTable(curs, {{QStringLiteral("840"), QDate(2024, 3, 1), 90.5}});
        TTblInfo cod;
        cod.Alias = cod.PhysicalName = QStringLiteral("SPR_COD");
        cod.Database = QStringLiteral("TRAMIN");
        cod.ServerKind = static_cast<quint8>(ServerKind());
        AddField(cod, "KOD", 1, 3);
        AddField(cod, "VALUTA", 1, 10);
        AddField(cod, "ROU_VAL", 0, 0, 0, {}, 11);
        MakeTable(cod, {{QStringLiteral("840"), QStringLiteral("USD"), 2}, {QStringLiteral("643"), QStringLiteral("RUB"), 2}});
        AddRow(QStringLiteral("kfg_rubli"), QString(), {}, {}, QStringLiteral("643"));
        cfg->IncConfigChangeCount();
    }
    void TearDown() override
    {
        KursAgent().Reset();
        GxTest::TearDown();
    }

    // SPR_DOK rows: TIP, NAME_R, FORMAT, AUTO_G_X, N_XOZ, CONTROL, SUMMESTO, OTDMESTO, TABMESTO.
    void MakeTypes(const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("SPR_DOK");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        for (const char* name : {"NAME_R", "FORMAT", "AUTO_G_X", "N_XOZ", "CONTROL", "SUMMESTO", "OTDMESTO", "TABMESTO"})
            AddField(info, name, 1, 20);
        MakeTable(info, rows);
    }

    using TPlaceList = std::vector<std::pair<const char*, TMValue>>;
    // An array of places named GROUP@NAME with their values and, where given, their fields.
    static void Fill(TMasOb& array, const TPlaceList& places, const std::vector<std::pair<const char*, const char*>>& fields = {})
    {
        for (const auto& [full, value] : places) {
            const QString name = QString::fromUtf8(full);
            const QString group = name.section(u'@', 0, 0), own = name.section(u'@', 1);
            QString field;
            for (const auto& [p, f] : fields)
                if (name == QLatin1String(p)) field = QLatin1String(f);
            array.AddMesto(MakePlace(group, own, value, field));
            array.GetMesto(name).Caption = own;
        }
    }
    // The places of a posting line the requisites write, unbound.
    static void LinePlaces(TMasOb& oper)
    {
        Fill(oper, {{"SUM@SUM_DN", TMValue(0.0)},      {"VAL@SUM_DN_V", TMValue(0.0)}, {"VAL@VALCURS", TMValue(0.0)},
                    {"VAL@VALUTA", TMValue(QString())}, {"VAL@VALCOD", TMValue(QString())}, {"DOC@TYP_D", TMValue(0)},
                    {"DOC@NOM_D", TMValue(QString())},  {"DOC@ID", TMValue(0)},            {"OTHER@OTD", TMValue(QString())},
                    {"G_X@COD1", TMValue(0)},           {"G_X@TAB_N", TMValue(QString())}, {"G_X@NOM_V", TMValue(0)}},
             {{"G_X@NOM_V", "NOM_V"}});
    }
};
