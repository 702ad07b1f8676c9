#pragma once
// New documents on bases, on each server: the settlements journal OPLATA (its physical names
// differ from its logical ones), a basis register SCHET and a register of new documents
// PLATDOC of one shape, the places of sums, currency and goods with their transfer flags, and
// the document tables a permission check opens.

#include "accounting/doc_types_fixture.h"
#include "support/scripted_prompts.h"

#include "accounting/doc_types.h"
#include "documents/osn_params.h"
#include "fixedassets/default_forms.h"
#include "platform/db/field.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <QDate>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace osn_test {

// One row of a document table: the fields in the order MakeDocTable describes them.
struct DocRow {
    int id = 0;
    int type = 5;
    QString number;
    QVariant date;
    double sumD = 0, sumNds = 0, sumDN = 0;
    int count = 0;
    double curDN = 0, curD = 0, rate = 0;
    QString currency;
    QString goods;
    QString comment;
    int nom = 0;
    int sklOtn = 0;
    int nomProv = 0;
    QString user;
    QVariant executed;
    QVariantList Values() const
    {
        return {id,    type,  number, date,       sumD, sumNds,  sumDN,  count, curDN,  curD,
                rate,  currency, goods, comment, nom,  sklOtn, nomProv, user, executed};
    }
};

// OPLATA's rows: the logical fields of the kinds 1, 2, 3 in order.
struct OplataRow {
    int idD = 0, tipD = 0;
    double sumD = 0, sumDV = 0;
    int idF = 0, tipF = 0;
    double sumF = 0, sumFV = 0;
    int idOT = 0, tipOT = 0;
    double sumOT = 0, sumOTV = 0;
};

class OsnTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        const QString masob = dir.File(QStringLiteral("MASOB.DAT"));
        WriteDefaultPlaces(masob, {});
        bases_ = std::make_unique<TMBases>(masob);
        previousBases_ = SetMBases(bases_.get());
        StorePlaces();
        DropStandardRegister();
    }
    void TearDown() override
    {
        SetMBases(previousBases_);
        DropStandardRegister();
        DocTypesTest::TearDown();
    }

    void StorePlaces()
    {
        struct P {
            const char* group;
            const char* name;
            const char* base;
            int flags;
        };
        const P places[] = {
            {"SUM", "SUM_D", "SUM_D", mfSummed},      {"SUM", "SUM_NDS", "SUM_NDS", mfSummed},
            {"SUM", "SUM_DN", "SUM_DN", mfSummed},    {"SUM", "KOL", "TYP_D", mfSummed},
            {"VAL", "SUM_DN_V", "PLNUM", mfSummed},   {"VAL", "SUM_D_V", "PLNUM", mfSummed},
            {"VAL", "VALCURS", "PLNUM", 0},           {"VAL", "VALCOD", "PLTEXT", 0},
            {"DOC", "ID", "TYP_D", 0},                {"DOC", "NOM", "TYP_D", 0},
            {"DOC", "DATA_D", "DATA_D", mfSummed},    {"TOV", "NAME_D", "PLTEXT", 0},
            {"COMM", "COMM1", "PLTEXT", mfSummed},
        };
        for (const P& p : places) {
            auto* place = new TMesto(TMName(QLatin1String(p.base), QLatin1String(p.name), QLatin1String(p.name),
                                            QLatin1String(p.name), QLatin1String(p.group), QString(), QString()),
                                     0, p.flags);
            bases_->SaveStoredMesto(*place);
            place->Release();
        }
    }

    // A document table of the shape of DocRow; with `withKeys` clear it has neither DOC@ID nor
    // DOC@TYP_D places.
    void MakeDocTable(const QString& alias, const std::vector<DocRow>& rows, bool withKeys = true)
    {
        TTblInfo info;
        info.Alias = alias;
        info.PhysicalName = alias;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        const auto field = [&](const char* name, int kind, int length, int decimals, const char* place, int subtype = 0) {
            TTblField* f = AddField(info, QLatin1String(name), kind, length, decimals, {}, subtype);
            if (place) f->ElementName = QLatin1String(place);
        };
        field("ID", 0, 0, 0, withKeys ? "DOC@ID" : nullptr, 11);
        field("TYP_D", 0, 0, 0, withKeys ? "DOC@TYP_D" : nullptr, 11);
        field("NOM_D", 1, 20, 0, "DOC@NOM_D");
        field("DATA_D", 2, 0, 0, "DOC@DATA_D");
        field("SUM_D", 0, 15, 2, "SUM@SUM_D");
        field("SUM_NDS", 0, 15, 2, "SUM@SUM_NDS");
        field("SUM_DN", 0, 15, 2, "SUM@SUM_DN");
        field("KOL", 0, 0, 0, "SUM@KOL", 11);
        field("SUM_DN_V", 0, 15, 2, "VAL@SUM_DN_V");
        field("SUM_D_V", 0, 15, 2, "VAL@SUM_D_V");
        field("VALCURS", 0, 15, 4, "VAL@VALCURS");
        field("VALCOD", 1, 3, 0, "VAL@VALCOD");
        field("NAME_D", 1, 30, 0, "TOV@NAME_D");
        field("COMM1", 1, 30, 0, "COMM@COMM1");
        field("NOM", 0, 0, 0, "DOC@NOM", 11);
        field("SKL_OTN", 0, 0, 0, nullptr, 11);
        field("NOM_PROV", 0, 0, 0, nullptr, 11);
        field("USR", 1, 20, 0, nullptr);
        field("EXECUTED", 0, 0, 0, nullptr, 11);
        std::vector<QVariantList> values;
        for (const DocRow& r : rows) values.push_back(r.Values());
        MakeTable(info, values);
    }

    // OPLATA: the logical names of the three kinds, stored under other physical names; one
    // logical name can be left out.
    void MakeOplata(const std::vector<OplataRow>& rows, const QString& without = {}, bool createTable = true)
    {
        if (TTblItem* old = GetTblMan()->FindItem(QString::fromUtf16(kOplataAlias))) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        info.Alias = QString::fromUtf16(kOplataAlias);
        // A journal of its own each time: a server keeps a dropped table's name busy a while.
        info.PhysicalName = QStringLiteral("OPL_J%1").arg(++journals_);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        for (const char* suffix : {"_D", "_F", "_OT"}) {
            for (const char* head : {"ID", "TIP", "SUM", "SUM_V"}) {
                QString alias = QLatin1String(head) == QLatin1String("SUM_V")
                                    ? QStringLiteral("SUM") + QLatin1String(suffix) + QStringLiteral("_V")
                                    : QLatin1String(head) + QLatin1String(suffix);
                const bool sum = QLatin1String(head).startsWith(QLatin1String("SUM"));
                TTblField* f = AddField(info, QStringLiteral("O_") + alias, 0, sum ? 15 : 0, sum ? 2 : 0, {}, sum ? 0 : 11);
                f->Alias = alias == without ? QStringLiteral("X_") + alias : alias;
            }
        }
        if (!createTable) {
            GetTblMan()->SaveTblInfo(info, false);
            return;
        }
        std::vector<QVariantList> values;
        for (const OplataRow& r : rows)
            values.push_back({r.idD, r.tipD, r.sumD, r.sumDV, r.idF, r.tipF, r.sumF, r.sumFV, r.idOT, r.tipOT, r.sumOT,
                              r.sumOTV});
        MakeTable(info, values);
    }

    // The params of bases of type 5 with these ids and numbers.
    static void ListBases(TOsnParams& params, const QStringList& ids, const QStringList& numbers = {})
    {
        params.BasisType = 5;
        params.TableAlias = QStringLiteral("SCHET");
        for (qsizetype i = 0; i < ids.size(); ++i) {
            params.Ids.Add(ids[i]);
            params.Numbers.Add(i < numbers.size() ? numbers[i] : QStringLiteral("N-") + ids[i]);
        }
    }

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
    int journals_ = 0;
};

}  // namespace osn_test
