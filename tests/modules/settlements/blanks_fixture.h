#pragma once
// The free lines of the journal on each server: the shipped settlements store, the document
// types the lines name (12 an invoice, 13 a shipment, 14 both), and journal lines of partners
// 105 and 106, free for a payment or not.

#include "settlements_fixture.h"

#include "documents/doc_requisites_copy.h"
#include "documents/oplata_queries.h"
#include "queries/query_info.h"
#include "queries/query_man.h"

namespace settlements_test {

class BlanksTest : public SettlementsTest {
protected:
    void SetUp() override
    {
        SettlementsTest::SetUp();
        if (HasFatalFailure()) return;
        // The shipped settlements store, and the document types the lines name.
        const QString copy = inst.File(QStringLiteral("QUEROPL.TXT"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/QUEROPL.TXT"), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(QLatin1String(kOplataQueryStore)));
        store.SetSign(2, QStringLiteral("QR"));
        store.ImportText(copy);
        store.Close();
        ForgetOplataQueries();
        TTblInfo types;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), types));
        types.ServerKind = static_cast<quint8>(ServerKind());
        GetTblMan()->SaveTblInfo(types, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("SPR_DOK"));
        ASSERT_NO_THROW(t.CreateTable(false, true));
        for (const char* row : {"12, 'Счет', 1", "13, 'Накладная', 3", "14, 'Счет-накладная', 4"})
            Exec(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, WHERE_OPL) VALUES (%1)").arg(QString::fromUtf8(row)));
        // Lines of partners 105 and 106 whose payment slot is free, and one that is not free.
        const char* insert = "INSERT INTO OPLATA (COD1, CONTROL, N_DOG_M, TIP_D, ID_D, NOM_D, DATA_D, SUM_D, SUM_D_V, "
                             "TIP_OT, ID_OT, NOM_OT, SUM_OT, TIP_F, NOM_F) VALUES (%1)";
        for (const char* row : {"105, '+', 'Д-1', 12, 77, 'С-77', '2024-03-01', 300, 0, NULL, NULL, NULL, NULL, NULL, NULL",
                                "105, '+', NULL, 12, 77, 'С-77', '2024-03-01', 200, 0, 13, 5, 'Н-5', 200, NULL, NULL",
                                "106, '+', NULL, 12, 78, 'С-78', '2024-03-02', 50, 0, NULL, NULL, NULL, NULL, NULL, NULL",
                                "105, '+', NULL, 12, 79, 'С-79', '2024-03-03', 70, 0, NULL, NULL, NULL, NULL, 8, 'П-1'",
                                "105, '-', NULL, 12, 80, 'С-80', '2024-03-04', 90, 0, NULL, NULL, NULL, NULL, NULL, NULL",
                                "105, '+', NULL, 13, 81, 'Н-81', '2024-03-05', 40, 0, NULL, NULL, NULL, NULL, NULL, NULL"})
            Exec(QString::fromUtf8(insert).arg(QString::fromUtf8(row).replace(QStringLiteral("'2024"), ServerKind() ? QStringLiteral("DATE '2024") : QStringLiteral("'2024"))));
    }
    void TearDown() override
    {
        ForgetOplataQueries();
        SettlementsTest::TearDown();
    }
};

}  // namespace settlements_test
