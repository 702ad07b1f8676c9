// The stored procedures the default installation ships, run on each server over the sample
// enterprise with the call texts the module writes: the tax values of hand-checked cards, the
// close's and open's work on a card, and the tax registers.

#include "default_content_fixture.h"

#include "fixedassets/oc_tax_check.h"
#include "scripting/bp_prg.h"
#include "platform/base/exception.h"
#include "support/bp_store.h"

namespace {

using namespace defaultcontent;

class DefaultProcedures : public DefaultContentTest {
protected:
    // Skips the test while the procedure language lacks a built-in the procedures use.
    bool Runnable()
    {
        missing_ = MissingShippedProcedureBuiltins();
        return missing_.isEmpty();
    }
    std::string Missing() const
    {
        return "the shipped procedures need " + missing_.join(QStringLiteral(", ")).toStdString();
    }
    // The tax call of the amortisation run for a card of December, the sample's settings.
    void Tax(int cod, int method = 0, double x = 0)
    {
        TTaxSettings s;
        s.NPervMin = 10000;
        s.SrocPIMin = 12;
        s.NPSS = 20;
        s.NalRound = 2;
        BPMan().RunTextRaising(TaxValueCallText(x, method, s, QStringLiteral("202612"), cod, Kind()), QString(), nullptr,
                               nullptr);
    }
    QString TaxRow(int cod)
    {
        return One(QStringLiteral("SELECT N_AM, N_AMNI_N, N_AMNI_K, N_OST_K, N_MNA_K FROM OC_AMORT "
                                  "WHERE PERIOD = '202612' AND MAINFLAG = 0 AND COD = %1")
                       .arg(cod));
    }
    // A register's call text as the menu writes it, for December with the sample's settings.
    static QString RegisterCall(const char* procedure, const QString& tail = {}, const char* period = "202612")
    {
        return QStringLiteral(" Call \"%1\" , \"01.12.2026\", \"31.12.2026\",  %2, \"7\", \"9\", 10,10000,12,20,0")
                   .arg(QLatin1String(procedure), QLatin1String(period)) +
               tail + u' ';
    }

    QStringList missing_;
};

TEST_P(DefaultProcedures, EveryShippedProcedureIsListedAndReads)
{
    for (const char* name : {"OC_CALC_NAL", "OC_CLOSE_NP", "OC_OPEN_NP", "OC_RROC_CALC", "OC_RROC", "OC_RRTBP",
                             "OC_FRRI_CALC", "OC_FRRI", "OC_RBP", "OC_ROVI", "OC_ROPI", "OC_IOAI", "OC_UAAI_VIEW",
                             "OC_FSOU"}) {
        SCOPED_TRACE(name);
        const TBPInfo* info = BPMan().FindBP(QLatin1String(name));
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->Desc.isEmpty());
        // The text reads without a scanning error.
        EXPECT_NO_THROW(BPPrg(info->Text, nullptr, nullptr));
    }
}

TEST_P(DefaultProcedures, TheTaxValuesOfHandCheckedCards)
{
    if (!Runnable()) GTEST_SKIP() << Missing();
    // The building by the straight-line method: 12 500 000.00 over 480 months is 26 041.67.
    Tax(1);
    EXPECT_EQ(TaxRow(1), QStringLiteral("26041.67 1796875.23 1822916.90 10677083.10 70.00"));
    // The director's computer: 1 479.17 a month, of which 1 479.01 are left.
    Tax(9);
    EXPECT_EQ(TaxRow(9), QStringLiteral("1479.01 69520.99 71000.00 0.00 48.00"));
    // The truck by the declining-balance method: twice 1/96 of its 1 248 437.35 left.
    Run(QStringLiteral("UPDATE OC_NOM SET N_METOD = 1 WHERE COD = 13"));
    Tax(13, 1);
    EXPECT_EQ(TaxRow(13), QStringLiteral("26009.11 1101562.65 1127571.76 1222428.24 46.00"));
    // Under a fifth of its cost left, the rest is spread evenly over the months left: the
    // shelving, 15 500.00 with 3 000.00 left after 53 of its 96 months, 3 000.00 / 43 = 69.77.
    Run(QStringLiteral("UPDATE OC_NOM SET N_METOD = 1, N_AMNI_K = 12500, N_OST_K = 3000 WHERE COD = 17"));
    Tax(17, 1);
    EXPECT_EQ(TaxRow(17), QStringLiteral("69.77 12500.00 12569.77 2930.23 54.00"));
    // By the group's formula the run's value is taken as it is.
    Tax(4, 2, 1234.5);
    EXPECT_EQ(TaxRow(4).section(u' ', 0, 0), QStringLiteral("1234.50"));
    // A method the procedure does not know is told, and the month keeps what it had.
    const QString card1 = TaxRow(1);
    prompts.Answer(mrOk, QStringLiteral("Карточка 1: неизвестный способ начисления налоговой амортизации 5"));
    Tax(1, 5);
    EXPECT_EQ(TaxRow(1), card1);
    EXPECT_TRUE(prompts.AllAnswered());
    // A card without a month of its own writes nothing.
    const QStringList before = Column(QStringLiteral("SELECT COD, N_AM FROM OC_AMORT ORDER BY PERIOD, COD"));
    Tax(21);
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, N_AM FROM OC_AMORT ORDER BY PERIOD, COD")), before);
}

TEST_P(DefaultProcedures, AFailingTaxValueFailsItsCaller)
{
    if (!Runnable()) GTEST_SKIP() << Missing();
    // The statement that writes the month is gone from the store: the error reaches the run,
    // which rolls the card back, and the month keeps what it had.
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(QueryMan().Path, false, QStringLiteral("QR")));
        TQueryInfo info;
        info.Group = QStringLiteral("Налоговый учет ОС");
        info.Name = QStringLiteral("OC_NAL_UPD");
        info.Remove(store);
        store.Close();
        QueryMan().Load();
    }
    const QString before = TaxRow(1);
    try {
        Tax(1);
        ADD_FAILURE() << "a tax value that could not be written was taken for written";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("OC_NAL_UPD"))) << e.Message().toStdString();
    }
    EXPECT_EQ(TaxRow(1), before);
}

TEST_P(DefaultProcedures, TheCloseAndTheOpenWriteOnlyTheirCard)
{
    if (!Runnable()) GTEST_SKIP() << Missing();
    Tax(1);
    Tax(2);
    const QString card2 = One(QStringLiteral("SELECT N_AMNI_K, N_MNA_K FROM OC_NOM WHERE COD = 2"));
    std::unique_ptr<TQuery> card =
        OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT N.*, 202612 PERIOD FROM OC_NOM N WHERE N.COD = 1"));
    BPMan().RunBPRaising(QStringLiteral("OC_CLOSE_NP"), card.get(), nullptr);
    EXPECT_EQ(One(QStringLiteral("SELECT N_AMNI_K, N_OST_K, N_MNA_K FROM OC_NOM WHERE COD = 1")),
              QStringLiteral("1822916.90 10677083.10 70.00"));
    EXPECT_EQ(One(QStringLiteral("SELECT N_AMNI_K, N_MNA_K FROM OC_NOM WHERE COD = 2")), card2);
    BPMan().RunBPRaising(QStringLiteral("OC_OPEN_NP"), card.get(), nullptr);
    EXPECT_EQ(One(QStringLiteral("SELECT N_AMNI_K, N_OST_K, N_MNA_K FROM OC_NOM WHERE COD = 1")),
              QStringLiteral("1796875.23 10703124.77 69.00"));
}

TEST_P(DefaultProcedures, TheRepairAndSaleRegistersFillTheirTables)
{
    if (!Runnable()) GTEST_SKIP() << Missing();
    Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, SUMMA, PERIOD) "
                       "VALUES (100, 4, '01004', 'РЕМ', 7, '2026-12-10', '021', 50000, '202612')"));
    Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, SUMMA, PERIOD) "
                       "VALUES (101, 8, '01008', 'ВЫБ', 9, '2026-12-20', '01', 3000, '202612')"));
    Run(QStringLiteral("UPDATE OC_NOM SET N_OST_K = 1200 WHERE COD = 8"));
    for (const char* procedure : {"OC_RROC", "OC_RRTBP", "OC_FRRI"}) {
        SCOPED_TRACE(procedure);
        if (QLatin1String(procedure) != QLatin1String("OC_FRRI"))
            BPMan().RunTextRaising(RegisterCall("OC_RROC_CALC", QStringLiteral(", \"01.01.2027\"")), QString(), nullptr, nullptr);
        BPMan().RunTextRaising(RegisterCall(procedure), QString(), nullptr, nullptr);
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, SUMMA FROM OC_RROC")), QStringList{QStringLiteral("202612 4 42000.00")});
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, SUMMA FROM OC_RRTBP")), QStringList{QStringLiteral("202612 4 8000.00")});
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, SUMMA FROM OC_FRRI")), QStringList{QStringLiteral("202612 8 1800.00")});
    // November is closed: its registers are not computed again, and December's stay.
    for (const char* procedure : {"OC_RROC", "OC_RRTBP", "OC_FRRI", "OC_IOAI"}) {
        SCOPED_TRACE(procedure);
        prompts.Answer(mrOk, QStringLiteral("Период 202611 закрыт: регистр за закрытый период не пересчитывается"));
        BPMan().RunTextRaising(RegisterCall(procedure, {}, "202611"), QString(), nullptr, nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, SUMMA FROM OC_RROC")), QStringList{QStringLiteral("202612 4 42000.00")});
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_IOAI2")), QStringLiteral("0"));
}

TEST_P(DefaultProcedures, TheOtherRegistersListTheTaxPeriodOrFillTheirTable)
{
    if (!Runnable()) GTEST_SKIP() << Missing();
    Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, SUMMA, PERIOD) "
                       "VALUES (101, 8, '01008', 'ВЫБ', 9, '2026-12-20', '01', 3000, '202612')"));
    Tax(1);
    // Disposals, acquisitions and the month's tax amortisation are listed in the protocol window.
    const struct {
        const char* procedure;
        const char* caption;
        const char* line;
    } lists[] = {
        {"OC_ROVI", "Регистр учёта операций выбытия имущества,работ,услуг,прав", "01008  Компьютер бухгалтера  3000"},
        {"OC_ROPI", "Регистр учёта операций приобретения имущества, работ,услуг,прав", "01021  Ноутбук бухгалтера  90000"},
        {"OC_UAAI_VIEW", "Регистр-расчёт 'Учёт амортизации'", "01001  Административное здание  26041.67  1822916.9  10677083.1"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.procedure);
        const size_t before = prompts.protocols.size();
        BPMan().RunTextRaising(RegisterCall(l.procedure), QString(), nullptr, nullptr);
        ASSERT_EQ(prompts.protocols.size(), before + 1);
        EXPECT_EQ(prompts.protocols.back().caption, QString::fromUtf8(l.caption));
        EXPECT_TRUE(prompts.protocols.back().lines.contains(QString::fromUtf8(l.line)))
            << prompts.protocols.back().lines.join(u'\n').toStdString();
    }
    // The register of the objects' tax data is a table of its own, the month's rows once.
    for (int twice = 0; twice < 2; ++twice) BPMan().RunTextRaising(RegisterCall("OC_IOAI"), QString(), nullptr, nullptr);
    EXPECT_EQ(Column(QStringLiteral("SELECT PERIOD, COD, N_AM FROM OC_IOAI2 WHERE COD = 1")),
              QStringList{QStringLiteral("202612 1 26041.67")});
    // The deferred-operations certificate lists the register's certificates, or says there is none.
    {
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_RBP"), info));
        info.ServerKind = static_cast<quint8>(Kind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_RBP"));
        t.CreateTable(false, true);
    }
    const auto certificates = [&] {
        const size_t before = prompts.protocols.size();
        BPMan().RunTextRaising(QStringLiteral("Call \"OC_RBP\" ,4 "), QString(), nullptr, nullptr);
        EXPECT_EQ(prompts.protocols.size(), before + 1);
        EXPECT_EQ(prompts.protocols.back().caption, QStringLiteral("Справка операций будущих периодов"));
        return prompts.protocols.back().lines.join(u'|');
    };
    EXPECT_EQ(certificates(), QStringLiteral("Справок операций будущих периодов нет"));
    Run(QStringLiteral("INSERT INTO OC_RBP (ID, TYP_D, NOM_D, DATA_D, KOD_OB, NAIM_OB, SUM_D, M_SPIS) "
                       "VALUES (1, 4, 'СФП-0001', '2026-12-15', '01004', 'Станок токарный 16К20', 36000, 12)"));
    EXPECT_EQ(certificates(), QStringLiteral("СФП-0001  01004  Станок токарный 16К20  36000  12"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultProcedures, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
