// The named queries the default installation ships, run on each server over the sample
// enterprise, each statement checked by the rows it leaves.

#include "default_content_fixture.h"

#include <QSqlQuery>

namespace {

using namespace defaultcontent;
using DefaultQueries = DefaultContentTest;

TEST_P(DefaultQueries, TheMonthsRowsAreMadeOncePerCardInServiceInItsDepartment)
{
    InitMonth(QStringLiteral("202701"));
    // The twenty cards in service, each once, in the department and group of its card; the
    // notebook received in December and not yet in use has no row.
    const QStringList rows = Column(QStringLiteral(
        "SELECT a.COD FROM OC_AMORT a, OC_NOM n WHERE a.PERIOD = '202701' AND a.MAINFLAG = 0 AND n.COD = a.COD "
        "AND a.OTDEL = n.OTDEL AND a.SUBCOD = n.SUBCOD AND a.INW = n.INW AND a.PROD_NAME = n.PROD_NAME ORDER BY a.COD"));
    QStringList expected;
    for (int cod = 1; cod <= 20; ++cod) expected << QString::number(cod);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")), QStringLiteral("20"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT S_IZNOC FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 1")), 1796875.23);
    // The built-in methods' month comes with the row, as the classic run computes it: the
    // building, 12 500 000.00 at 2.5 % a year, 12 500 000 * 2.5 / 1200 = 26 041.67, and by the
    // straight-line tax method over its 480 months the same 26 041.67.
    EXPECT_EQ(Amount(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 1")), 26041.67);
    EXPECT_EQ(Amount(QStringLiteral("SELECT N_AM FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 1")), 26041.67);
    EXPECT_EQ(Amount(QStringLiteral("SELECT VOCCT FROM OC_AMORT WHERE PERIOD = '202701' AND COD = 1")), 2.5);
    // A second run for the month, or for one card, adds nothing.
    InitMonth(QStringLiteral("202701"));
    InitMonth(QStringLiteral("202701"), QStringLiteral("mov.COD=4"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")), QStringLiteral("20"));

    // The check counts per department what the month must hold, and finds it.
    for (const QString& row : Departments()) {
        const QString cod = row.section(u' ', 0, 0);
        SCOPED_TRACE(cod.toStdString());
        const QString expectedCount = OpenMacros(
            kAm + QStringLiteral("OC_CNT_CLOSE"),
            {QStringLiteral("'202701'"), QStringLiteral("1=1"), OCOtdelCondition(cod, QStringLiteral("mov"), false, QStringLiteral("OTDEL")),
             QStringLiteral("1=1"), OCOtdelCondition(cod, QStringLiteral("mov"), false, QStringLiteral("OTD_OLD"))});
        EXPECT_EQ(expectedCount, One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND OTDEL = '%1'").arg(cod)));
    }
    EXPECT_EQ(OpenMacros(kAm + QStringLiteral("OC_CNT_CLOSE"),
                         {QStringLiteral("'202701'"), QStringLiteral("1=1"), QStringLiteral("(mov.OTDEL='01')"), QStringLiteral("1=1"),
                          QStringLiteral("(mov.OTD_OLD='01')")}),
              QStringLiteral("9"));

    // One card's own selection makes only its row.
    Run(QStringLiteral("DELETE FROM OC_AMORT WHERE PERIOD = '202701'"));
    InitMonth(QStringLiteral("202701"), QStringLiteral("mov.COD=4"));
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, OTDEL FROM OC_AMORT WHERE PERIOD = '202701'")), QStringList{QStringLiteral("4 021")});
}

TEST_P(DefaultQueries, TheMonthIsCappedAtTheCostCarriedIntoTheCardsAndTakenBack)
{
    InitMonth(QStringLiteral("202701"));
    // The formula steps leave their amounts: 1 000.00 for every card, 5 000.00 for the
    // director's computer, of whose cost only 1 479.01 is left to wear.
    Run(QStringLiteral("UPDATE OC_AMORT SET SAM = 1000 WHERE PERIOD = '202701'"));
    Run(QStringLiteral("UPDATE OC_AMORT SET SAM = 5000 WHERE PERIOD = '202701' AND COD = 9"));
    const QStringList all{QStringLiteral("'202701'"), QStringLiteral("1=1"), QStringLiteral("1=1"), QStringLiteral("1=1")};
    RunMacros(kAm + QStringLiteral("OC_UPD_AMORT"), all);
    auto month = [&](int cod, const char* field) {
        return Amount(QStringLiteral("SELECT %1 FROM OC_AMORT WHERE PERIOD = '202701' AND MAINFLAG = 0 AND COD = %2")
                          .arg(QLatin1String(field))
                          .arg(cod));
    };
    EXPECT_EQ(month(9, "SAM"), 1479.01);
    EXPECT_EQ(month(9, "E_IZNOC"), 1479.01);
    // The wear at the month's start stays in C_IZNOC: the close adds the month to it.
    EXPECT_EQ(month(9, "C_IZNOC"), 69520.99);
    EXPECT_EQ(month(1, "SAM"), 1000.00);
    EXPECT_EQ(month(1, "C_IZNOC"), 1796875.23);

    auto card = [&](int cod, const char* field) {
        return Amount(QStringLiteral("SELECT %1 FROM OC_NOM WHERE COD = %2").arg(QLatin1String(field)).arg(cod));
    };
    auto carried = [&] { return One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701' AND ON_CARD = 1")); };
    const QStringList cardsBefore = Column(QStringLiteral("SELECT COD, S_IZNOC, AMMEC, OSTCTOIM FROM OC_NOM ORDER BY COD"));

    // One card first: only it is carried and marked.
    RunMacros(kAm + QStringLiteral("OC_UPD_NOM"), {QStringLiteral("'202701'"), QStringLiteral("1=1"), QStringLiteral("1=1"),
                                                   QStringLiteral("am.COD=1"), QStringLiteral("+")});
    EXPECT_EQ(card(1, "S_IZNOC"), 1797875.23);
    EXPECT_EQ(card(1, "OSTCTOIM"), 10702124.77);
    EXPECT_EQ(card(2, "S_IZNOC"), 476000.00);
    EXPECT_EQ(carried(), QStringLiteral("1"));
    // Then all: the card already carried is not carried twice, and a second "+" changes nothing.
    for (int twice = 0; twice < 2; ++twice)
        RunMacros(kAm + QStringLiteral("OC_UPD_NOM"), all + QStringList{QStringLiteral("+")});
    EXPECT_EQ(card(1, "S_IZNOC"), 1797875.23);
    EXPECT_EQ(card(9, "S_IZNOC"), 71000.00);
    EXPECT_EQ(card(21, "S_IZNOC"), 0.00);
    EXPECT_EQ(carried(), QStringLiteral("20"));
    // "-" takes the month back out of every card and clears the marks.
    RunMacros(kAm + QStringLiteral("OC_UPD_NOM"), all + QStringList{QStringLiteral("-")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, S_IZNOC, AMMEC, OSTCTOIM FROM OC_NOM ORDER BY COD")), cardsBefore);
    EXPECT_EQ(carried(), QStringLiteral("0"));
    RunMacros(kAm + QStringLiteral("OC_UPD_NOM"), all + QStringList{QStringLiteral("-")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, S_IZNOC, AMMEC, OSTCTOIM FROM OC_NOM ORDER BY COD")), cardsBefore);
}

TEST_P(DefaultQueries, TheMonthIsSplitOverTheCardsCostAccountsOnce)
{
    InitMonth(QStringLiteral("202701"));
    Run(QStringLiteral("UPDATE OC_AMORT SET SAM = 3500 WHERE PERIOD = '202701'"));
    const QString maxBefore = One(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM OC_AMORT_CH"));
    const QStringList all{QStringLiteral("'202701'"), QStringLiteral("1=1"), QStringLiteral("1=1"), QStringLiteral("1=1")};
    for (int twice = 0; twice < 2; ++twice) RunMacros(kAm + QStringLiteral("OC_INS_AM_CH"), all);
    // The lathe's 3 500.00 goes 70 % to the main production and 30 % to the overheads.
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, CH_ZT, SAM, SUMMA FROM OC_AMORT_CH WHERE PERIOD = '202701' ORDER BY CH_ZT")),
              (QStringList{QStringLiteral("4 20 2450.00 2450.00"), QStringLiteral("4 26 1050.00 1050.00")}));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM OC_AMORT_CH WHERE PERIOD = '202701' AND ID > %1").arg(maxBefore)),
              QStringLiteral("2"));
}

TEST_P(DefaultQueries, TheMonthIsClosedAndOpenedPerDepartment)
{
    auto periods = [&] { return Column(QStringLiteral("SELECT COD, PERIOD FROM OC_NOM WHERE COD IN (1, 4, 11, 21) ORDER BY COD")); };
    auto byDept = [&](const char* query, const QString& period) {
        for (const QString& row : Departments()) {
            const QString cod = row.section(u' ', 0, 0);
            RunMacros(kAm + QLatin1String(query),
                      {u'\'' + period + u'\'', OCOtdelCondition(cod, QStringLiteral("mov"), false, QStringLiteral("OTDEL")),
                       OCOtdelCondition(cod, QStringLiteral("mov"), false, QStringLiteral("OTD_OLD"))});
        }
    };
    // December of the sample: its cards move on to January of the next year, the card
    // without a row of the month stays; the open brings them back.
    byDept("OC_CLOSE_MON", QStringLiteral("202612"));
    EXPECT_EQ(periods(), (QStringList{QStringLiteral("1 202701"), QStringLiteral("4 202701"), QStringLiteral("11 202701"),
                                      QStringLiteral("21 202612")}));
    byDept("OC_CLOSE_MON", QStringLiteral("202612"));
    EXPECT_EQ(periods().front(), QStringLiteral("1 202701"));
    byDept("OC_OPEN_MON", QStringLiteral("202612"));
    EXPECT_EQ(periods(), (QStringList{QStringLiteral("1 202612"), QStringLiteral("4 202612"), QStringLiteral("11 202612"),
                                      QStringLiteral("21 202612")}));
    // One department alone.
    RunMacros(kAm + QStringLiteral("OC_CLOSE_MON"),
              {QStringLiteral("'202612'"), QStringLiteral("(mov.OTDEL='04')"), QStringLiteral("(mov.OTD_OLD='04')")});
    EXPECT_EQ(periods(), (QStringList{QStringLiteral("1 202612"), QStringLiteral("4 202612"), QStringLiteral("11 202701"),
                                      QStringLiteral("21 202612")}));
}

TEST_P(DefaultQueries, TheCardsWorkingTableIsFilledAndWrittenBack)
{
    // The working table as the default configuration describes it, made on the test's server.
    TTblInfo tmp;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_NOMTMP"), tmp));
    tmp.ServerKind = static_cast<quint8>(Kind());
    GetTblMan()->SaveTblInfo(tmp, false);
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_NOMTMP"));
        t.CreateTable(false, true);
    }
    const TMacroValues table{TMacroValue(QStringLiteral("OC_NOMTMP"))};
    ExecScriptByAlias(QStringLiteral("Карточки ОС.ZAP_OC_NOMTMP"), table, nullptr, {QStringLiteral("5")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, INW, S_IZNOC FROM OC_NOMTMP")), QStringList{QStringLiteral("5 01005 243833.59")});
    ExecScriptByAlias(QStringLiteral("Карточки ОС.ZAP_OC_NOMTMP"), table, nullptr, {QStringLiteral("4")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD FROM OC_NOMTMP")), QStringList{QStringLiteral("4")});

    const QStringList others = Column(QStringLiteral("SELECT COD, PROD_NAME, INW, CTOIM FROM OC_NOM WHERE COD <> 4 ORDER BY COD"));
    Run(QStringLiteral("UPDATE OC_NOMTMP SET PROD_NAME = 'Токарный станок 16К20', CTOIM = 425000"));
    ExecScriptByAlias(QStringLiteral("Карточки ОС.UPD_OC_NOMTMP"), table, nullptr, {QStringLiteral("4")});
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), QStringLiteral("Токарный станок 16К20"));
    EXPECT_EQ(Amount(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 4")), 425000.00);
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, PROD_NAME, INW, CTOIM FROM OC_NOM WHERE COD <> 4 ORDER BY COD")), others);
}

TEST_P(DefaultQueries, ACardIsCopiedWithItsMovementsAndAMileageRowAdded)
{
    const QString dub = QStringLiteral("Дублирование карточки ОС.");
    {
        std::unique_ptr<TQuery> source = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT * FROM OC_NOM WHERE COD = 4"));
        ExecQueryByAlias(dub + QStringLiteral("OC_DUB_NOM"), {}, source.get(), {QStringLiteral("01099"), QStringLiteral("COD")});
    }
    const QString cod = One(QStringLiteral("SELECT COD FROM OC_NOM WHERE INW = '01099'"));
    EXPECT_EQ(cod, QStringLiteral("22"));
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 22")), One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")));
    {
        std::unique_ptr<TQuery> moves = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = 4 ORDER BY ID"));
        for (moves->First(); !moves->Eof(); moves->Next())
            ExecQueryByAlias(dub + QStringLiteral("OC_DUB_MOVE"), {}, moves.get(), {QStringLiteral("01099"), cod, QStringLiteral("ID")});
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT OPER_TYPE, INW, OTDEL FROM OC_MOVE WHERE COD = 22 ORDER BY ID")),
              (QStringList{QStringLiteral("ПОСТ 01099 021"), QStringLiteral("ВВОД 01099 021")}));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM OC_MOVE")), QStringLiteral("43"));
    // An additional table's row is copied once per source row.
    Run(QStringLiteral("INSERT INTO OC_ZDAN (COD, INW, PRIM) VALUES (4, '01004', 'Цех 2')"));
    for (int twice = 0; twice < 2; ++twice) {
        std::unique_ptr<TQuery> rows = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT * FROM OC_ZDAN WHERE COD = 4"));
        ExecQueryByAlias(dub + QStringLiteral("OC_DUB_ZDAN"), {}, rows.get(), {cod, QStringLiteral("COD")});
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, INW, PRIM FROM OC_ZDAN ORDER BY COD")),
              (QStringList{QStringLiteral("4 01004 Цех 2"), QStringLiteral("22 01099 Цех 2")}));

    // A mileage row for the card of the selected row, with no mileage of its own yet.
    {
        std::unique_ptr<TQuery> row = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT * FROM OC_PROB WHERE ID = 2"));
        ExecQueryByAlias(QStringLiteral("OC_ADD_PROB"), {}, row.get(),
                         {QStringLiteral("PERIOD"), QStringLiteral("COD"), QStringLiteral("OTDEL"), QStringLiteral("CH_ZT")});
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT ID, PERIOD, COD, OTDEL, SD_PROB FROM OC_PROB ORDER BY ID")).back(),
              QStringLiteral("3 202612 13 04 0.00"));
}

TEST_P(DefaultQueries, TaxValuesGoIntoTheMonthAndTheCardAndBack)
{
    const QString nal = QStringLiteral("Налоговый учет ОС.");
    {
        std::unique_ptr<TQuery> q = OpenQueryByAlias(nal + QStringLiteral("OC_NAL_CARD"));
        SetParamValues(*q, nullptr, {QStringLiteral("1"), QStringLiteral("202612")});
        q->Open();
        ASSERT_FALSE(q->Eof());
        EXPECT_NEAR(q->FieldByName(QStringLiteral("PERV")).AsFloat(), 12500000.00, 0.005);
        EXPECT_NEAR(q->FieldByName(QStringLiteral("AMNI")).AsFloat(), 1796875.23, 0.005);
        EXPECT_EQ(q->FieldByName(QStringLiteral("MNA")).AsInteger(), 69);
        EXPECT_EQ(q->FieldByName(QStringLiteral("SROK")).AsInteger(), 480);
        EXPECT_EQ(q->FieldByName(QStringLiteral("METOD")).AsInteger(), 0);
    }
    // The month's values of the administrative building, as the tax procedure writes them; the
    // values at the month's start are the card's own, an empty one kept empty.
    Run(QStringLiteral("UPDATE OC_NOM SET N_MON_K = NULL WHERE COD = 1"));
    {
        std::unique_ptr<TQuery> q = OpenQueryByAlias(nal + QStringLiteral("OC_NAL_UPD"));
        const struct {
            const char* name;
            double value;
        } values[] = {{"N_AM", 26041.67}, {"N_PERV", 12500000}, {"N_AMNI_K", 1822916.90}, {"N_OST_K", 10677083.10},
                      {"N_MNA_K", 70},    {"N_BAZ", 0},         {"N_MON", 0},           {"COD", 1}};
        for (const auto& v : values) q->ParamByName(QLatin1String(v.name)).SetAsFloat(v.value);
        q->ParamByName(QStringLiteral("PERIOD")).SetAsString(QStringLiteral("202612"));
        RunSqlScript(q->DatabaseName, q->SQL.join(u'\n'), q->Params());
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT N_AM, N_AMNI_N, N_AMNI_K, N_OST_N, N_OST_K, N_MNA_N, N_MNA_K, N_MON_N FROM OC_AMORT "
                                    "WHERE PERIOD = '202612' AND COD = 1 AND MAINFLAG = 0")),
              QStringList{QStringLiteral("26041.67 1796875.23 1822916.90 10703124.77 10677083.10 69.00 70.00 -")});
    auto cardTax = [&](int cod) {
        return One(QStringLiteral("SELECT N_AMNI_K, N_OST_K, N_MNA_K FROM OC_NOM WHERE COD = %1").arg(cod));
    };
    const QString card2 = cardTax(2);
    auto run = [&](const char* name, int cod) {
        ExecQueryByAlias(nal + QLatin1String(name), {}, nullptr, {QString::number(cod), QStringLiteral("202612")});
    };
    // The close writes the card's own month into it and nothing else.
    run("OC_NAL_CLOSE", 1);
    EXPECT_EQ(cardTax(1), QStringLiteral("1822916.90 10677083.10 70.00"));
    EXPECT_EQ(cardTax(2), card2);
    // The open puts back the start of the month as it was, an empty value empty again; a month
    // without its tax figures leaves the card.
    run("OC_NAL_OPEN", 1);
    EXPECT_EQ(cardTax(1), QStringLiteral("1796875.23 10703124.77 69.00"));
    EXPECT_EQ(One(QStringLiteral("SELECT N_MON_K FROM OC_NOM WHERE COD = 1")), QStringLiteral("-"));
    Run(QStringLiteral("UPDATE OC_AMORT SET N_AMNI_K = NULL, N_AMNI_N = 1 WHERE PERIOD = '202612' AND COD = 2"));
    run("OC_NAL_OPEN", 2);
    EXPECT_EQ(cardTax(2), card2);
}

// Firebird keeps an index's selectivity as it was when the index was made, on an empty table
// as every installation makes them, and picks its join order by it. The tax procedure reads
// one card in every card's transaction of the run: that read must take the card's own rows
// whatever indexes the tables have, not the whole month of the amortisation table.
TEST_P(DefaultQueries, TheCardsTaxDataIsReadFromItsOwnRowsWhateverTheIndexesKnow)
{
    if (!IsFirebird(GetParam())) GTEST_SKIP() << "the record counts are Firebird's";
    Run(QStringLiteral("DROP TABLE OC_NOM"));
    Run(QStringLiteral("DROP TABLE OC_AMORT"));
    Run(QStringLiteral("CREATE TABLE OC_NOM (COD DOUBLE PRECISION, N_PERV_K DOUBLE PRECISION, N_PERV DOUBLE PRECISION, "
                       "N_AMNI_K DOUBLE PRECISION, N_MNA_K DOUBLE PRECISION, SROC_PI DOUBLE PRECISION, N_METOD DOUBLE "
                       "PRECISION, N_BAZ_K DOUBLE PRECISION, N_MON_K DOUBLE PRECISION)"));
    Run(QStringLiteral("CREATE TABLE OC_AMORT (PERIOD VARCHAR(6), COD DOUBLE PRECISION, MAINFLAG DOUBLE PRECISION)"));
    // Indexes a user may give the tables: none of them unique, so no join order is certain.
    Run(QStringLiteral("CREATE INDEX X_NOM_COD ON OC_NOM (COD)"));
    Run(QStringLiteral("CREATE INDEX X_AMORT_COD ON OC_AMORT (COD, PERIOD)"));
    Run(QStringLiteral("CREATE INDEX X_AMORT_PERIOD ON OC_AMORT (PERIOD)"));
    constexpr int kCards = 3000;
    {
        QSqlDatabase& h = db->Handle();
        ASSERT_TRUE(h.transaction());
        QSqlQuery card(h), month(h);
        ASSERT_TRUE(card.prepare(QStringLiteral(
            "INSERT INTO OC_NOM (COD, N_PERV_K, N_AMNI_K, N_MNA_K, SROC_PI) VALUES (?, ?, 10, 3, 60)")));
        ASSERT_TRUE(month.prepare(QStringLiteral("INSERT INTO OC_AMORT (PERIOD, COD, MAINFLAG) VALUES ('202701', ?, ?)")));
        for (int cod = 1; cod <= kCards; ++cod) {
            card.bindValue(0, cod);
            card.bindValue(1, 1000 + cod);
            ASSERT_TRUE(card.exec());
            for (int flag : {0, 1}) {
                month.bindValue(0, cod);
                month.bindValue(1, flag);
                ASSERT_TRUE(month.exec());
            }
        }
        card.finish();
        month.finish();
        ASSERT_TRUE(h.commit());
    }
    // The records this connection has read so far, by index or in order.
    auto recordsRead = [&] {
        QSqlQuery q(db->Handle());
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT r.MON$RECORD_IDX_READS + r.MON$RECORD_SEQ_READS FROM MON$ATTACHMENTS a "
            "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION")));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    for (const int cod : {1, kCards / 2, kCards}) {
        SCOPED_TRACE(cod);
        const qint64 before = recordsRead();
        std::unique_ptr<TQuery> q = OpenQueryByAlias(QStringLiteral("Налоговый учет ОС.OC_NAL_CARD"));
        SetParamValues(*q, nullptr, {QString::number(cod), QStringLiteral("202701")});
        q->Open();
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->FieldByName(QStringLiteral("PERV")).AsFloat(), 1000.0 + cod);
        EXPECT_EQ(q->FieldByName(QStringLiteral("MNA")).AsInteger(), 3);
        q->Next();
        EXPECT_TRUE(q->Eof());
        q->Close();
        EXPECT_LT(recordsRead() - before, 50);
    }
}

TEST_P(DefaultQueries, RepairAndSaleRegistersTakeTheTaxPeriodsMovements)
{
    // A repair of the lathe for 50 000.00 in December, over the 10 % limit of its 420 000.00;
    // the sale of a computer for 3 000.00.
    Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, SUMMA, PERIOD) "
                       "VALUES (100, 4, '01004', 'РЕМ', 7, '2026-12-10', '021', 50000, '202612')"));
    Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, SUMMA, PERIOD) "
                       "VALUES (101, 8, '01008', 'ВЫБ', 9, '2026-12-20', '01', 3000, '202612')"));
    Run(QStringLiteral("UPDATE OC_NOM SET N_OST_K = 1200 WHERE COD = 8"));
    const QString reg = QStringLiteral("Налоговые регистры ОС.");
    auto fill = [&](const char* name, const char* code, bool withLimit) {
        std::unique_ptr<TQuery> q = OpenQueryByAlias(reg + QLatin1String(name));
        q->ParamByName(QStringLiteral("PERIOD")).SetAsString(QStringLiteral("202612"));
        q->ParamByName(QStringLiteral("I_N")).SetAsDate(QDate(2026, 12, 1));
        q->ParamByName(QStringLiteral("I_K")).SetAsDate(QDate(2026, 12, 31));
        q->ParamByName(QLatin1String(withLimit ? "RM" : "RL")).SetAsString(QLatin1String(code));
        if (withLimit) q->ParamByName(QStringLiteral("PR")).SetAsFloat(10);
        RunSqlScript(q->DatabaseName, q->SQL.join(u'\n'), q->Params());
    };
    for (int twice = 0; twice < 2; ++twice) {
        fill("OC_RROC_FILL", "7", true);
        fill("OC_RRTBP_FILL", "7", true);
        fill("OC_FRRI_FILL", "9", false);
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, SUMMA FROM OC_RROC")), QStringList{QStringLiteral("202612 4 42000.00")});
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, SUMMA FROM OC_RRTBP")), QStringList{QStringLiteral("202612 4 8000.00")});
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, SUMMA FROM OC_FRRI")), QStringList{QStringLiteral("202612 8 1800.00")});
    {
        std::unique_ptr<TQuery> q = OpenQueryByAlias(reg + QStringLiteral("OC_RR_REPAIRS"));
        q->ParamByName(QStringLiteral("I_N")).SetAsDate(QDate(2026, 12, 1));
        q->ParamByName(QStringLiteral("I_K")).SetAsDate(QDate(2026, 12, 31));
        q->ParamByName(QStringLiteral("RM")).SetAsString(QStringLiteral("7"));
        q->Open();
        EXPECT_EQ(q->Fields()[0].AsInteger(), 1);
    }
    {
        std::unique_ptr<TQuery> q = OpenQueryByAlias(reg + QStringLiteral("OC_ROVI_ROWS"));
        q->ParamByName(QStringLiteral("I_N")).SetAsDate(QDate(2026, 12, 1));
        q->ParamByName(QStringLiteral("I_K")).SetAsDate(QDate(2026, 12, 31));
        q->Open();
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->FieldByName(QStringLiteral("INW")).AsString().trimmed(), QStringLiteral("01008"));
        q->Next();
        EXPECT_TRUE(q->Eof());
    }
}

TEST_P(DefaultQueries, AnActIsBoundToTheCardAndGivesItsData)
{
    Run(QStringLiteral("INSERT INTO OC_AKT_PP (ID_AKT, NOMER, DATA, COD, INW, SUMMA) VALUES (1, 'А-1', '2026-12-10', 0, '', 90000)"));
    const QString doc = QStringLiteral("Для документов ОС.");
    ExecScriptByAlias(doc + QStringLiteral("UPDATE_AKT"), {}, nullptr,
                      {QStringLiteral("21"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("А-1"),
                       QStringLiteral("10.12.2026"), QStringLiteral("1")});
    EXPECT_EQ(Column(QStringLiteral("SELECT ID_AKT, COD, INW FROM OC_AKT_PP")), QStringList{QStringLiteral("1 21 01021")});
    auto first = [&](const QString& alias, const QString& value, const char* field) {
        std::unique_ptr<TQuery> q = OpenQueryByAlias(doc + alias);
        SetParamValues(*q, nullptr, {value});
        q->Open();
        return q->Eof() ? QString() : q->FieldByName(QLatin1String(field)).AsString().trimmed();
    };
    EXPECT_EQ(first(QStringLiteral("DATA_CARD_OC"), QStringLiteral("1"), "INW"), QStringLiteral("01021"));
    EXPECT_EQ(first(QStringLiteral("DATA_CARD_OC"), QStringLiteral("1"), "CTOIM").toDouble(), 90000.0);
    EXPECT_EQ(first(QStringLiteral("DATA_CARD_MOVIE"), QStringLiteral("1"), "DOC_NOM"), QStringLiteral("А-1"));
    EXPECT_EQ(first(QStringLiteral("DATA_AKT"), QStringLiteral("4"), "INW"), QStringLiteral("01004"));
    EXPECT_EQ(first(QStringLiteral("DATA_CARD_OC"), QStringLiteral("2"), "INW"), QString());
}

// The address queries of the step-by-step address choice, from the common query store, over
// the sample classifier: each level takes the record's codes as bound texts ("0" for a code
// the record does not have) and gives the columns the choice reads after the user's pick.
TEST_P(DefaultQueries, TheAddressQueriesGiveEachLevelOfTheClassifierByTheRecordsCodes)
{
    const char* const tables[] = {"KLAD_", "KLAD_R", "KLAD_G", "KLAD_N", "STREET", "ADR_FIELDS"};
    TempFolder sample;
    for (const char* alias : tables) {
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
        info.ServerKind = static_cast<quint8>(Kind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        t.CreateTable(false, true);
        const QString name = QLatin1String(alias) + QStringLiteral(".TSV");
        if (QFile::exists(QStringLiteral(":/demo/") + name))
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo/") + name, sample.File(name))) << alias;
    }
    LoadSampleData(sample.Path());
    const QString common = dir.File(QStringLiteral("quercomm.dat"));
    Import(common, "QR", ":/default/QUERCOMM.TXT");
    QueryMan().Path = common;
    QueryMan().Load();
    const auto run = [&](const char* query, const QStringList& codes) {
        std::unique_ptr<TQuery> q = OpenQueryByAlias(QStringLiteral("Выбор_адреса.") + QLatin1String(query));
        q->ParamByName(QStringLiteral("relevant")).SetAsString(QStringLiteral("00"));
        const char* const names[] = {"codereg", "coderai", "codegor", "codenas"};
        for (int i = 0; i < codes.size(); ++i) q->ParamByName(QLatin1String(names[i])).SetAsString(codes[i]);
        q->Open();
        QStringList out;
        for (; !q->Eof(); q->Next()) {
            QStringList row;
            for (int i = 0; i < q->Fields().Count(); ++i)
                row << q->Fields()[i].FieldName() + u'=' + q->Fields()[i].AsString().trimmed();
            out << row.join(u' ');
        }
        return out;
    };
    const struct {
        const char* query;
        QStringList codes;
        QStringList rows;
    } cases[] = {
        {"KLAD_SEL", {}, {"CODE_REG=50 NAME_REG=Московская POSTINDEX=", "CODE_REG=77 NAME_REG=Москва POSTINDEX=101000"}},
        {"KLAD_R_SEL", {"50"}, {"CODE_REG=50 NAME_REG=Московская POSTINDEX=143500 CODE_RAI=010 NAME_RAI=Истринский"}},
        {"KLAD_R_SEL", {"77"}, {}},
        // A record without its district: the cities of every district of the region.
        {"KLAD_G_SEL", {"50", "0"},
         {"CODE_REG=50 NAME_REG=Московская POSTINDEX=143500 CODE_RAI=010 NAME_RAI=Истринский CODE_GOR=001 NAME_GOR=Истра"}},
        {"KLAD_G_SEL", {"50", "020"}, {}},
        {"KLAD_N_SEL", {"50", "010", "0"},
         {"CODE_REG=50 NAME_REG=Московская POSTINDEX=143581 CODE_RAI=010 NAME_RAI=Истринский CODE_GOR=000 NAME_GOR= "
          "CODE_NSP=002 NAME_NSP=Павловская Слобода"}},
        // The streets of the city itself, and of Moscow, a region without districts.
        {"STREET_SEL", {"50", "010", "001", "0"}, {"CODE_ULI=0002 NAME_ULI=Ленина POSTINDEX="}},
        {"STREET_SEL", {"77", "0", "0", "0"}, {"CODE_ULI=0001 NAME_ULI=Тверская POSTINDEX=125009"}},
        {"STREET_SEL", {"50", "010", "0", "0"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + c.codes.join(u',').toStdString());
        QStringList expected;
        for (const QString& r : c.rows) expected << r;
        EXPECT_EQ(run(c.query, c.codes), expected);
    }
    // A code with a quote in it is a value, never a part of the statement.
    EXPECT_EQ(run("KLAD_R_SEL", {QStringLiteral("5' OR '1'='1")}), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultQueries, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
