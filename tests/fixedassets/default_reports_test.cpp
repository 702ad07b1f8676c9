// The report templates the default installation ships, formed on each server over the sample
// enterprise: each working table filled by its query with the values a report window gives,
// each template formed by the report engine, its rows and totals checked against plain SQL
// over the same rows.

#include "default_reports_fixture.h"

using namespace defaultreports;

TEST_P(DefaultReports, EveryReportTemplateFormsOverTheSampleEnterprise)
{
    ScriptedPrompts prompts;
    const std::vector<TReportCase> cases = SampleReportCases();
    QStringList formed;
    for (const TReportCase& c : cases) {
        const QString alias = QLatin1String(c.alias);
        SCOPED_TRACE(c.alias);
        ASSERT_NE(GetReportMan()->Find(alias), nullptr);
        if (c.fill) c.fill(*this);
        if (HasFatalFailure()) return;
        const qsizetype shownBefore = prompts.Texts().size();
        TXReport report;
        const TFormed f = Form(report, alias, c.macros);
        EXPECT_TRUE(f.built) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(prompts.Texts().size(), shownBefore) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(QString::number(f.data.size()), One(c.rows)) << f.data.join(u'\n').toStdString();
        for (const TColumnTotal& t : c.totals)
            EXPECT_EQ(Total(report, f, QLatin1String(t.column)), Sum(QLatin1String(t.column), t.sql)) << t.column;
        // The texts of the template evaluate with the values the window gives.
        TXRInfo& info = *report.Info;
        for (const QStringList* text : {&info.TitleText, &info.FooterText, &info.PageHeaderText, &info.PageFooterText})
            EXPECT_NO_THROW(BuildTemplateText(text, info, false));
        // The second page's header names its page, never "2/1" (every report fits its page's
        // width, the consolidated statements too).
        if (report.Evaluator) {
            report.PageNo = 2;
            report.FrgmNo = 1;
            const QString header = BuildRepText(&info.PageHeaderText, &report, false).trimmed();
            EXPECT_TRUE(header.endsWith(QStringLiteral("страница 2"))) << header.toStdString();
        }
        if (alias == QLatin1String("OC_F11_GR")) {
            EXPECT_TRUE(BuildTemplateText(&info.TitleText, info, false).contains(QStringLiteral(" ЗА 2026 ГОД")));
            std::map<QString, QStringList> rows;
            // The cells as numbers, their thousands' blanks dropped.
            for (const QString& r : f.data) rows[r.section(u'|', 0, 0)] = QString(r).remove(u' ').split(u'|');
            ASSERT_EQ(rows.count(QStringLiteral("4")), 1u) << f.data.join(u'\n').toStdString();
            // Group 4 holds no card of its own: each column is the sum of its subgroups 41 and 42.
            for (int c = 2; c <= 6; ++c)
                EXPECT_EQ(rows[QStringLiteral("4")][c], QString::number(rows[QStringLiteral("41")][c].toDouble() +
                                                                             rows[QStringLiteral("42")][c].toDouble(), 'f', 2))
                    << c;
            // The cars came before 2026 and stay: their receipts' values at both ends of the year.
            const QString cars = Sum(QStringLiteral("BEG"), {QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE OPER_TYPE = 'ПОСТ' "
                                                                            "AND COD IN (SELECT COD FROM OC_NOM WHERE KOD_F11 IN (4, 41, 42))")});
            EXPECT_EQ(rows[QStringLiteral("4")][2], QString(cars).remove(u' '));
            EXPECT_EQ(rows[QStringLiteral("4")][5], QString(cars).remove(u' '));
            // The notebook received in December is the year's only receipt.
            EXPECT_EQ(rows[QStringLiteral("32")][3],
                      Sum(QStringLiteral("INCOME"), {QStringLiteral("SELECT E_CTOIM FROM OC_MOVE WHERE COD = 21 AND OPER_TYPE = 'ПОСТ'")})
                          .remove(u' '));
            formed << alias;
            continue;
        }
        if (alias == QLatin1String("OC_POST_PERIOD")) {
            EXPECT_EQ(info.SourceKind, 2);
            formed << alias;
            continue;
        }
        // The unified forms draw the enterprise's name from FOR_HEAD_INV beside their code box.
        const bool unified = alias == u"OC_INW_1" || alias == u"OC_INW_1a" || alias == u"OC_DR_INV8A";
        if (!unified) {
            EXPECT_TRUE(BuildTemplateText(&info.TitleText, info, false).contains(QStringLiteral("ООО «Пример»")));
        }
        formed << alias;
    }
    formed.removeDuplicates();
    EXPECT_EQ(formed.size(), int(GetReportMan()->GetItems().size()));
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultReports, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

namespace {

QString Filled(const QString& alias, const QStringList& values)
{
    const TQueryInfo* info = QueryMan().FindQuery(kRep + alias);
    EXPECT_NE(info, nullptr) << alias.toStdString();
    return info ? FillQueryMacros(*info, values) : QString();
}

}  // namespace

// Each query takes its values at the places and in the order its callers give them, and what
// it selects with them is what plain SQL selects.
TEST_P(DefaultReports, TheQueriesTakeTheirMacrosAndParametersInOrder)
{
    const QString otdel = OCOtdelCondition(QStringLiteral("01"), QStringLiteral("AMORT"), false, QStringLiteral("OTDEL"));
    const QString group = OCGroupCondition(3, QStringLiteral("AMORT"), true, QStringLiteral("SUBCOD"));
    const QString mol = OCMolCondition(QStringLiteral("101"), QStringLiteral("AMORT"), QStringLiteral("MOL"));
    const QString filter = QStringLiteral(" AMORT.SAM>0 AND AMORT.CTOIM<>AMORT.S_IZNOC ");
    ASSERT_EQ(group, QStringLiteral("(AMORT.SUBCOD=3 OR AMORT.SUBCOD=31 OR AMORT.SUBCOD=32)"));

    // The turnover statement over the month's rows: six values, the working table's two blanks first.
    const QString obor = Filled(QStringLiteral("OC_OBOR"), {QStringLiteral("  "), QStringLiteral(" AND ") + otdel,
                                                            QStringLiteral(" AND ") + group, QStringLiteral("AND ") + mol,
                                                            QStringLiteral("AND ") + filter, QStringLiteral("ORDER BY OTDEL,SUBCOD")});
    EXPECT_TRUE(obor.endsWith(QStringLiteral("WHERE 1=1     AND (AMORT.OTDEL='01')  AND ") + group +
                              QStringLiteral(" AND (AMORT.MOL='101') AND  AMORT.SAM>0 AND AMORT.CTOIM<>AMORT.S_IZNOC \n"
                                             "ORDER BY OTDEL,SUBCOD")))
        << obor.toStdString();
    {
        std::unique_ptr<TQuery> q = std::make_unique<TQuery>();
        q->DatabaseName = QStringLiteral("TRAMIN");
        q->SQL = QStringList{obor};
        q->ParamByName(QStringLiteral("ZPERIOD")).SetAsString(kPeriod);
        q->Open();
        QStringList cards;
        for (q->First(); !q->Eof(); q->Next()) cards << q->FieldByName(QStringLiteral("COD")).AsString();
        // The office computers and the printer, not yet worn out.
        EXPECT_EQ(cards, Column(QStringLiteral("SELECT a.COD FROM OC_AMORT a, OC_NOM n WHERE a.PERIOD = '202612' AND "
                                               "a.MAINFLAG = 0 AND n.COD = a.COD AND a.OTDEL = '01' AND a.SUBCOD IN (3, 31, 32) "
                                               "AND n.MOL = '101' AND a.SAM > 0 AND a.C_CTOIM <> a.S_IZNOC ORDER BY a.COD")));
        EXPECT_EQ(cards.size(), 4);
    }

    // Over the working table: seven values, the table with its alias first.
    const QString obor2 = Filled(QStringLiteral("OC_OBOR2"), {QStringLiteral("ZZX42 AMORT "), QStringLiteral(" 1=1 "),
                                                              QStringLiteral(" AND ") + otdel, QStringLiteral(" "), QStringLiteral(" "),
                                                              QStringLiteral(" "), QString()});
    const QString where = QStringLiteral("FROM ZZX42 AMORT \nWHERE  1=1  AND AMORT.PERIOD = :ZPERIOD  AND (AMORT.OTDEL='01')");
    ASSERT_TRUE(obor2.contains(where)) << obor2.toStdString();
    EXPECT_TRUE(obor2.mid(obor2.indexOf(where) + where.size()).trimmed().isEmpty()) << obor2.toStdString();
    // The unified forms: the working table's key as COD, the table, the order.
    const QString inw1 = Filled(QStringLiteral("OC_INW_1"), {QStringLiteral("(T1) as COD "), QStringLiteral("ZZX7"), QStringLiteral("ORDER BY MOL")});
    EXPECT_TRUE(inw1.startsWith(QStringLiteral("SELECT (T1) as COD , W.INW"))) << inw1.toStdString();
    EXPECT_TRUE(inw1.endsWith(QStringLiteral("FROM ZZX7 W\nORDER BY MOL"))) << inw1.toStdString();

    // The turnover table's filling: table and condition, then the period as its first parameter.
    const QString fill = Filled(QStringLiteral("OC_INS_OBOR"), {QStringLiteral("OC_OBOR"), QStringLiteral(" 1=1  AND ") + QString(otdel).replace(QLatin1String("01"), QLatin1String("021"))});
    TParams params;
    params.ParseSQL(fill);
    ASSERT_GE(params.Count(), 1);
    EXPECT_EQ(params[0].Name, QStringLiteral("PERIOD"));
    Run(QStringLiteral("INSERT INTO OC_OBOR (ID, COD, PERIOD, CTOIM) VALUES (999, 1, '199912', 5)"));
    Script(QStringLiteral("OC_INS_OBOR"), {QStringLiteral("OC_OBOR"), QStringLiteral(" 1=1  AND (AMORT.OTDEL='021')")},
           {kPeriod, QStringLiteral("31.12.2026"), QStringLiteral("01.12.2026")});
    // Another build's row is gone; the workshop's four cards came, with the month's figures.
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, PERIOD, IS_AMCALC, CTOIM, E_IZNOC FROM OC_OBOR ORDER BY COD")),
              Column(QStringLiteral("SELECT COD, PERIOD, 1, C_CTOIM, S_IZNOC + E_IZNOC FROM OC_AMORT WHERE PERIOD = '202612' AND OTDEL = '021' "
                                    "AND MAINFLAG = 0 ORDER BY COD")));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_OBOR")), QStringLiteral("4"));
    // In November the notebook was not yet received: it is not on the balance sheet.
    Script(QStringLiteral("OC_INS_OBOR"), {QStringLiteral("OC_OBOR"), QStringLiteral(" 1=1 ")}, {QStringLiteral("202611")});
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_OBOR WHERE PERIOD = '202611'")), QStringLiteral("20"));
    Script(QStringLiteral("OC_INS_OBOR"), {QStringLiteral("OC_OBOR"), QStringLiteral(" 1=1 ")}, {kPeriod});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, IS_AMCALC, CTOIM, OSTCTOIM FROM OC_OBOR WHERE COD = 21")),
              QStringList{QStringLiteral("21 0 90000.00 90000.00")});

    // Every text of the group names its literals in apostrophes: a word in double quotes would
    // be a column name on a server of the third dialect.
    QStringList described;
    for (int i = 0; i < QueryMan().Count(); ++i) {
        const TQueryInfo* q = QueryMan().Item(i);
        if (q->Group != QStringLiteral("Для отчетов ОС")) continue;
        described << q->Name;
        EXPECT_FALSE(q->SQL.contains(u'"')) << q->Name.toStdString();
    }
    for (const char* name : {"OC_INS_OBOR", "FOR_HEAD_INV", "OC_INS_INW_PF1", "OC_INS_INW_PF2", "OC_INS_INW_PF8", "OC_U_REP_MAT_1",
                             "OC_U_REP_MAT_2", "OC_U_REP_MAT_3", "OC_U_REP_SVVED", "OC_U_REP_UPD_1", "OC_U_REP_UPD_2",
                             "OC_U_REP_UPD_3", "OC_U_REP_UPD_4", "OC_U_REP_UPD_5"})
        EXPECT_TRUE(described.contains(QLatin1String(name))) << name;
}

namespace {
// A write-off of the sample's card 10 on 20 December, as the movement form leaves it: the
// department, person and group in their former fields, the values the card had.
void WriteOffCard10(DefaultReports& t)
{
    t.Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTD_OLD, SUBCOD_OLD, MOL_OLD, "
                         "PERIOD, CTOIM, E_CTOIM, S_IZNOC, E_IZNOC, C_CHANGE, KOL) SELECT 100, COD, INW, 'ВЫБ', 3, '2026-12-20', "
                         "OTDEL, SUBCOD, MOL, '202612', CTOIM, CTOIM, S_IZNOC, S_IZNOC, 'СМЕС', 1 FROM OC_NOM WHERE COD = 10"));
}
// Amounts in kopecks as a report prints them, a negative zero as zero.
QString Money(std::initializer_list<double> amounts)
{
    QStringList out;
    for (double a : amounts) out << QString::number(std::round(a * 100) / 100 + 0.0, 'f', 2);
    return out.join(u' ');
}
}  // namespace

// The turnover statement ends the month with the wear after its amortisation: end wear is the
// start wear and the month's, the residual the cost less it, and a card written off in the
// month leaves the books with neither value nor wear; the working table of the statement over
// the balance sheet holds the same figures.
TEST_P(DefaultReports, TheTurnoverStatementEndsTheMonthWithItsWear)
{
    WriteOffCard10(*this);
    // By the rules, from the month's rows and the disposals.
    std::map<QString, QString> expected;
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                            QStringLiteral("SELECT COD, C_CTOIM, S_IZNOC, E_IZNOC FROM OC_AMORT WHERE PERIOD = '202612' "
                                                           "AND MAINFLAG = 0"));
        const QStringList gone = Column(QStringLiteral("SELECT COD FROM OC_MOVE WHERE OPER_TYPE = 'ВЫБ' AND PERIOD = '202612'"));
        ASSERT_EQ(gone, QStringList{QStringLiteral("10")});
        for (q->First(); !q->Eof(); q->Next()) {
            const QString cod = q->Fields()[0].AsString().trimmed();
            const bool disposed = gone.contains(cod);
            const double start = q->Fields()[2].AsFloat(), month = q->Fields()[3].AsFloat();
            const double cost = disposed ? 0 : q->Fields()[1].AsFloat();
            const double wear = start + month - (disposed ? start + month : 0);
            expected[cod] = Money({cost, wear, cost - wear});
        }
    }
    ASSERT_EQ(expected.size(), 20u);
    EXPECT_NE(expected[QStringLiteral("1")].section(u' ', 1, 1), One(QStringLiteral("SELECT C_IZNOC FROM OC_AMORT WHERE COD = 1 AND PERIOD = '202612'")));

    const QString obor = Filled(QStringLiteral("OC_OBOR"), kTurnoverBlank);
    std::unique_ptr<TQuery> q = std::make_unique<TQuery>();
    q->DatabaseName = QStringLiteral("TRAMIN");
    q->SQL = QStringList{obor};
    q->ParamByName(QStringLiteral("ZPERIOD")).SetAsString(kPeriod);
    q->Open();
    std::map<QString, QString> printed;
    for (q->First(); !q->Eof(); q->Next())
        printed[q->FieldByName(QStringLiteral("COD")).AsString().trimmed()] =
            Money({q->FieldByName(QStringLiteral("CTOIM")).AsFloat(), q->FieldByName(QStringLiteral("E_IZNOC")).AsFloat(),
                   q->FieldByName(QStringLiteral("OSTCTOIM")).AsFloat()});
    EXPECT_EQ(printed, expected);

    Script(QStringLiteral("OC_INS_OBOR"), {QStringLiteral("OC_OBOR"), QStringLiteral(" 1=1 ")},
           {kPeriod, QStringLiteral("31.12.2026"), QStringLiteral("01.12.2026")});
    std::map<QString, QString> table;
    {
        std::unique_ptr<TQuery> rows =
            OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT COD, CTOIM, E_IZNOC, OSTCTOIM FROM OC_OBOR WHERE IS_AMCALC = 1"));
        for (rows->First(); !rows->Eof(); rows->Next())
            table[rows->Fields()[0].AsString().trimmed()] =
                Money({rows->Fields()[1].AsFloat(), rows->Fields()[2].AsFloat(), rows->Fields()[3].AsFloat()});
    }
    EXPECT_EQ(table, expected);
}

// December's write-off of card 10 and transfer of card 8 from the office to the workshop
// (its group stays), through the shipped consolidated statement, material report and
// movement report: each line's receipts, disposals and end figures are those of the cards by
// their department or group, the write-off booked where the card stood, the transfer neither a
// receipt nor a disposal of a group.
TEST_P(DefaultReports, AWriteOffAndATransferAreBookedWhereTheCardsStand)
{
    WriteOffCard10(*this);
    Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, OTD_OLD, SUBCOD, SUBCOD_OLD, MOL, "
                       "MOL_OLD, PERIOD, CTOIM, E_CTOIM, S_IZNOC, E_IZNOC, C_CHANGE, KOL) SELECT 101, COD, INW, 'ПЕРЕМ', 4, "
                       "'2026-12-16', '021', OTDEL, SUBCOD, SUBCOD, MOL, MOL, '202612', CTOIM, CTOIM, S_IZNOC, S_IZNOC, 'ТМЕС', 1 "
                       "FROM OC_NOM WHERE COD = 8"));
    const QString all = QStringLiteral(" AND  1=1 ");
    // The cards' keys at the month's start and end, from their movements, and what the month did.
    struct TLine {
        double pCost = 0, vCost = 0, eCost = 0, eWear = 0;
        int eCount = 0;
    };
    for (const char* key : {"SUBCOD", "OTDEL"}) {
        SCOPED_TRACE(key);
        const bool byGroup = QLatin1String(key) == QLatin1String("SUBCOD");
        const QString newKey = byGroup ? QStringLiteral("SUBCOD") : QStringLiteral("OTDEL");
        const QString oldKey = byGroup ? QStringLiteral("SUBCOD_OLD") : QStringLiteral("OTD_OLD");
        std::map<QString, TLine> expected;
        std::map<QString, QString> keyAtEnd;
        std::map<QString, double> costAtEnd;
        std::unique_ptr<TQuery> moves = OpenSQL(QStringLiteral("TRAMIN"),
                                                QStringLiteral("SELECT COD, OPER_TYPE, PERIOD, %1, %2, CTOIM, E_CTOIM FROM OC_MOVE "
                                                               "ORDER BY COD, OPER_DATE, ID").arg(newKey, oldKey));
        for (moves->First(); !moves->Eof(); moves->Next()) {
            const QString cod = moves->Fields()[0].AsString().trimmed(), type = moves->Fields()[1].AsString().trimmed();
            const bool inMonth = moves->Fields()[2].AsString().trimmed() == kPeriod;
            const QString to = moves->Fields()[3].AsString().trimmed(), from = moves->Fields()[4].AsString().trimmed();
            const double before = moves->Fields()[5].AsFloat(), after = moves->Fields()[6].AsFloat();
            if (type == QStringLiteral("ВЫБ")) {
                if (inMonth) expected[from].vCost += before;
                keyAtEnd.erase(cod);
                continue;
            }
            if (inMonth && type == QStringLiteral("ПОСТ")) expected[to].pCost += after;
            if (inMonth && type == QStringLiteral("ПЕРЕМ") && from != to) {
                expected[from].vCost += before;
                expected[to].pCost += after;
            }
            keyAtEnd[cod] = to;
            costAtEnd[cod] = after;
        }
        for (const auto& [cod, line] : keyAtEnd) {
            expected[line].eCost += costAtEnd[cod];
            expected[line].eCount += 1;
            expected[line].eWear += Amount(QStringLiteral("SELECT COALESCE(SUM(S_IZNOC + SAM), 0) FROM OC_AMORT WHERE PERIOD = '202612' "
                                                          "AND MAINFLAG = 0 AND COD = %1").arg(cod));
        }
        ASSERT_FALSE(expected.empty());

        Run(QStringLiteral("DELETE FROM OC_SVVED"));
        Run(QStringLiteral("DELETE FROM OC_SWED_TEMP"));
        Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, %1, GR_NAME) SELECT ROW_NUMBER() OVER (ORDER BY k.K), '202612', k.K, '-' "
                           "FROM (SELECT %2 AS K FROM %3) k")
                .arg(QLatin1String(key), QStringLiteral("COD"), byGroup ? QStringLiteral("OC_GROUP") : QStringLiteral("OTDEL")));
        Script(QStringLiteral("OC_U_REP_SVVED"),
               {QStringLiteral("0"), QStringLiteral("'1-DEC-2026'"), all, all, all, QStringLiteral("'202612'"), QStringLiteral("'31-DEC-2026'"),
                byGroup ? QStringLiteral("0") : QStringLiteral("1"), QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"),
                all, all, all});
        Script(QStringLiteral("OC_U_REP_UPD_1"), {QLatin1String(key), QStringLiteral("'202612'")});
        for (const char* upd : {"OC_U_REP_UPD_2", "OC_U_REP_UPD_3", "OC_U_REP_UPD_4", "OC_U_REP_UPD_5"})
            Script(QLatin1String(upd), {QLatin1String(key), QStringLiteral("'202612'"), all, all, all,
                                        byGroup ? QStringLiteral("999999") : QStringLiteral("'z___'")});
        std::map<QString, QString> printed, wanted;
        for (const auto& [line, e] : expected)
            wanted[line] = Money({e.pCost, e.vCost, e.eCost, e.eWear, double(e.eCount)});
        std::unique_ptr<TQuery> lines = OpenSQL(QStringLiteral("TRAMIN"),
                                                QStringLiteral("SELECT %1, P_CTOIM, V_CTOIM, E_CTOIM, E_IZNOC, E_KOLVO FROM OC_SVVED "
                                                               "WHERE P_CTOIM <> 0 OR V_CTOIM <> 0 OR E_KOLVO <> 0").arg(QLatin1String(key)));
        for (lines->First(); !lines->Eof(); lines->Next())
            printed[lines->Fields()[0].AsString().trimmed()] =
                Money({lines->Fields()[1].AsFloat(), lines->Fields()[2].AsFloat(), lines->Fields()[3].AsFloat(),
                       lines->Fields()[4].AsFloat(), lines->Fields()[5].AsFloat()});
        EXPECT_EQ(printed, wanted);
    }

    // The material report books the write-off under the card's own department.
    Run(QStringLiteral("DELETE FROM OC_MAT"));
    Script(QStringLiteral("OC_U_REP_MAT_1"), {QStringLiteral("'202612'"), QStringLiteral("0"), QStringLiteral("'1-DEC-2026'"), all, all, all,
                                              QStringLiteral("'31-DEC-2026'"), all, all, all});
    Script(QStringLiteral("OC_U_REP_MAT_2"), {QStringLiteral("'202612'")});
    EXPECT_EQ(Column(QStringLiteral("SELECT OTDEL, SUBCOD, SUM(V_KOLVO) AS K, SUM(V_SUMMA) AS V, SUM(E_SUMMA) AS E FROM OC_MAT "
                                    "WHERE COD = 10 GROUP BY OTDEL, SUBCOD")),
              QStringList{One(QStringLiteral("SELECT OTDEL, SUBCOD FROM OC_NOM WHERE COD = 10")) + u' ' +
                          Money({1, Amount(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 10")), 0})});

    // The movement report shows the write-off as the card's value leaving, where it stood.
    std::unique_ptr<TQuery> shown =
        OpenSQL(QStringLiteral("TRAMIN"), Filled(QStringLiteral("OC_MOVE_REP"), {QStringLiteral("M.OPER_TYPE = 'ВЫБ'")}));
    QStringList rows;
    for (shown->First(); !shown->Eof(); shown->Next())
        rows << shown->FieldByName(QStringLiteral("OTDEL")).AsString().trimmed() + u' ' +
                    shown->FieldByName(QStringLiteral("SUBCOD")).AsString().trimmed() + u' ' +
                    Money({shown->FieldByName(QStringLiteral("E_CTOIM")).AsFloat(), shown->FieldByName(QStringLiteral("D_CTOIM")).AsFloat(),
                           shown->FieldByName(QStringLiteral("D_IZNOC")).AsFloat()});
    EXPECT_EQ(rows, QStringList{One(QStringLiteral("SELECT OTDEL, SUBCOD FROM OC_NOM WHERE COD = 10")) + u' ' +
                                Money({0, -Amount(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 10")),
                                       -Amount(QStringLiteral("SELECT S_IZNOC FROM OC_NOM WHERE COD = 10"))})});
}

// The sample's Form 11 of 2026 by the definitions of its lines: the wear at the year's end is
// each card's wear after December, the amortisation of the year that of the year's rows. The
// formulas are the sample's own.
TEST_P(DefaultReports, TheSamplesForm11WearAndAmortisationAreThoseOfItsCards)
{
    QFile f11(QStringLiteral(":/demo/OC_F11.TSV"));
    ASSERT_TRUE(f11.open(QIODevice::ReadOnly));
    std::map<QString, QString> formulas;
    const QStringList lines = QString::fromUtf8(f11.readAll()).split(u'\n');
    const QStringList header = lines.value(0).split(u'\t');
    for (const QString& line : lines) {
        const QStringList cells = line.split(u'\t');
        if (cells.size() == header.size()) formulas[cells[header.indexOf(QStringLiteral("LINE_COD"))]] = cells.last();
    }
    ASSERT_TRUE(formulas.count(QStringLiteral("08")) && formulas.count(QStringLiteral("09")));
    GetOCPeriod().CurPeriod = kPeriod;
    auto calc = [](const QString& formula) {
        TEvaluate ev;
        ev.CalcText(formula);
        return std::round(ev.Result.AsDouble() * 100) / 100;
    };
    // Every card is on the books at the year's end; its wear is the start of December and the month.
    const double wear = Amount(QStringLiteral("SELECT SUM(S_IZNOC + E_IZNOC) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE DSPIS IS NULL")), QStringLiteral("21"));
    EXPECT_DOUBLE_EQ(calc(formulas[QStringLiteral("08")]), wear);
    // The year's amortisation: its rows of 2026.
    const double year = Amount(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD BETWEEN '202601' AND '202612' AND MAINFLAG = 0"));
    EXPECT_GT(year, 0);
    EXPECT_DOUBLE_EQ(calc(formulas[QStringLiteral("09")]), year);
}

// Every shipped operation code says when its change counts; a revaluation entered with the
// shipped code on 31 December is in the buildings' value both at the year's end and on the
// next year's first day.
TEST_P(DefaultReports, AShippedRevaluationOfTheYearsLastDayCountsOnBothSidesOfTheNewYear)
{
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MOVES WHERE C_CHANGE IS NULL OR C_CHANGE NOT IN ('ТМЕС', 'СМЕС', 'Т/СМЕС')")),
              QStringLiteral("0"));
    Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, OTD_OLD, SUBCOD, SUBCOD_OLD, PERIOD, "
                       "CTOIM, E_CTOIM, S_IZNOC, E_IZNOC, C_CHANGE, KOL) SELECT 102, n.COD, n.INW, 'ПЕРЕОЦ', 8, '2026-12-31', n.OTDEL, "
                       "n.OTDEL, n.SUBCOD, n.SUBCOD, '202612', n.CTOIM, n.CTOIM * 1.15, n.S_IZNOC, n.S_IZNOC * 1.15, s.C_CHANGE, 1 "
                       "FROM OC_NOM n, OC_MOVES s WHERE n.COD = 1 AND s.COD = 8"));
    GetOCPeriod().CurPeriod = kPeriod;
    auto calc = [](const char* formula) {
        TEvaluate ev;
        ev.CalcText(QString::fromUtf8(formula));
        return std::round(ev.Result.AsDouble() * 100) / 100;
    };
    const double buildings = Amount(QStringLiteral("SELECT SUM(CTOIM) FROM OC_NOM WHERE SUBCOD = 1 AND COD <> 1")) +
                             Amount(QStringLiteral("SELECT E_CTOIM FROM OC_MOVE WHERE ID = 102"));
    EXPECT_DOUBLE_EQ(calc("СТОИМ(12, истина, \"1\", \"\", истина, \"\")"), buildings);
    EXPECT_DOUBLE_EQ(calc("СТОИМ(13, ложь, \"1\", \"\", истина, \"\")"), buildings);
}

// ИНВ-1а lists the intangible assets, received on account 04 or amortised on 05; ИНВ-1 the
// other cards.
TEST_P(DefaultReports, TheIntangibleAssetsHaveTheirOwnInventory)
{
    Run(QStringLiteral("UPDATE OC_NOM SET CHT_AMO = '05' WHERE COD = 19"));
    Run(QStringLiteral("UPDATE OC_MOVE SET DEBT_OPER = '04' WHERE COD = 18 AND OPER_TYPE = 'ПОСТ'"));
    const QStringList blanks{QStringLiteral("OC_INW"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("0")};
    Script(QStringLiteral("OC_INS_INW_PF2"), blanks, {QStringLiteral("01.12.2026")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD FROM OC_INW ORDER BY COD")), (QStringList{QStringLiteral("18"), QStringLiteral("19")}));
    Script(QStringLiteral("OC_INS_INW_PF1"), blanks, {QStringLiteral("01.12.2026")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD FROM OC_INW ORDER BY COD")),
              Column(QStringLiteral("SELECT COD FROM OC_NOM WHERE COD NOT IN (18, 19) ORDER BY COD")));
}

// A row without a key takes the cards without one: the updates compare both keys through
// COALESCE with the placeholder they are given, and no table is written with it.
TEST_P(DefaultReports, RowsWithoutAKeyTakeTheirCardsThroughThePlaceholder)
{
    Run(QStringLiteral("UPDATE OC_MOVE SET MOL = NULL WHERE COD = 19"));
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, MOL, GR_NAME) SELECT ROW_NUMBER() OVER (ORDER BY TAB_N), '202612', TAB_N, FAMALIO FROM KADRY"));
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, GR_NAME) VALUES (100, '202612', 'Без МОЛ')"));
    const QString all = QStringLiteral(" AND  1=1 ");
    Script(QStringLiteral("OC_U_REP_SVVED"),
           {QStringLiteral("0"), QStringLiteral("'1-DEC-2026'"), all, all, all, QStringLiteral("'202612'"), QStringLiteral("'31-DEC-2026'"),
            QStringLiteral("2"), QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"), all, all, all});
    Script(QStringLiteral("OC_U_REP_UPD_1"), {QStringLiteral("MOL"), QStringLiteral("'202612'")});
    for (const char* upd : {"OC_U_REP_UPD_2", "OC_U_REP_UPD_3", "OC_U_REP_UPD_4", "OC_U_REP_UPD_5"})
        Script(QLatin1String(upd), {QStringLiteral("MOL"), QStringLiteral("'202612'"), all, all, all, QStringLiteral("'z___'")});
    EXPECT_EQ(Column(QStringLiteral("SELECT E_KOLVO, E_CTOIM FROM OC_SVVED WHERE MOL IS NULL")),
              QStringList{QStringLiteral("1.00 32000.00")});
    EXPECT_EQ(One(QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_SVVED")), One(QStringLiteral("SELECT SUM(CTOIM) FROM OC_NOM")));
    for (const char* t : {"OC_SVVED", "OC_SWED_TEMP"})
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MOL = 'z___'").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    // The director's row has his cards but not the safe.
    EXPECT_EQ(Amount(QStringLiteral("SELECT E_CTOIM FROM OC_SVVED WHERE MOL = '101'")),
              Amount(QStringLiteral("SELECT SUM(CTOIM) FROM OC_NOM WHERE MOL = '101' AND COD <> 19")));
}

// The items the report windows date or look for are in the templates under their names.
TEST_P(DefaultReports, TheHeaderItemsTheWindowsDateAreInTheTemplates)
{
    const std::vector<std::pair<const char*, QStringList>> named = {
        {"OC_OBOR", {"E_IZNOC", "OSTCTOIM"}},
        {"OC_OBOR2", {"E_IZNOC", "OSTCTOIM"}},
        {"OC_MAT", {"OSTATOK_BEG", "OSTATOK_END"}},
        {"OC_SVVED", {"CTOIM", "S_IZNOC", "KOLVO", "E_CTOIM", "E_IZNOC", "E_KOLVO", "OSTCTOIM"}},
        {"OC_SVVED1", {"CTOIM", "S_IZNOC", "KOLVO", "E_CTOIM", "E_IZNOC", "E_KOLVO", "OSTCTOIM"}},
        {"OC_SVVED2", {"CTOIM", "S_IZNOC", "KOLVO", "E_CTOIM", "E_IZNOC", "E_KOLVO", "OSTCTOIM"}},
    };
    for (const auto& [alias, items] : named) {
        TXRInfo info;
        GetReportMan()->ReadReport(QLatin1String(alias), info);
        for (const QString& id : items) {
            const TXRHeaderItem* item = info.FindItem(id);
            ASSERT_NE(item, nullptr) << alias << ' ' << id.toStdString();
            // The date goes right after the caption.
            EXPECT_TRUE(item->CaptionText.endsWith(QStringLiteral("на "))) << alias << ' ' << id.toStdString();
        }
        EXPECT_EQ(info.FindItem(QStringLiteral("OCTCTOIM")), nullptr) << alias;
    }
    // The unified forms' texts carry the words their drawing looks for: the code box, the boxes
    // of the order and of the document, the lines of the group, place, lessor, department and
    // signature, and the count of ordinal numbers in the footer; the form's name stands right
    // of column 140 of the first lines.
    for (const char* alias : {"OC_INW_1", "OC_INW_1a", "OC_DR_INV8A"}) {
        TXRInfo info;
        GetReportMan()->ReadReport(QLatin1String(alias), info);
        const QString title = info.TitleText.join(u'\n');
        for (const char* marker : {"по ОКУД", "распоряжение", "Номер документа", "структурное подразделение", "должность",
                                   "расшифровка подписи"})
            EXPECT_TRUE(title.contains(QString::fromUtf8(marker))) << alias << ' ' << marker;
        EXPECT_TRUE(info.TitleText.front().left(140).trimmed().isEmpty()) << alias;
        EXPECT_TRUE(info.TitleText.front().contains(QStringLiteral("Унифицированная форма"))) << alias;
        EXPECT_TRUE(info.FooterText.join(u'\n').contains(QStringLiteral("номеров"))) << alias;
    }
    for (const auto& [alias, assets] : {std::pair{"OC_INW_1", "Основные средства"}, std::pair{"OC_INW_1a", "Нематериальные активы"}}) {
        TXRInfo info;
        GetReportMan()->ReadReport(QLatin1String(alias), info);
        const QString title = info.TitleText.join(u'\n');
        EXPECT_TRUE(title.contains(QString::fromUtf8(assets))) << alias;
        for (const char* marker : {"Местонахождение", "Арендодатель"})
            EXPECT_TRUE(title.contains(QString::fromUtf8(marker))) << alias << ' ' << marker;
    }

    // The parameters the windows fill, by template.
    const std::vector<std::pair<const char*, QStringList>> params = {
        {"OC_OBOR", {"COMPANY", "PERIOD", "ZPERIOD", "OTDEL", "GROUP", "MOL", "BEGINDATE", "ENDDATE", "REP_TITLE"}},
        {"OC_INW_1", {"COMPANY", "OTDEL", "GROUP", "MOL", "BEGINDATE"}},
        {"OC_MOVE1", {"REP_TITLE", "END_DATE"}},
        {"OC_REP1", {"REP_TITLE", "END_DATE"}},
        {"OC_MAT", {"COMPANY", "ZPERIOD", "PERIOD", "OTDEL", "GROUP", "MOL", "ALL_EXP"}},
        {"OC_SVVED2", {"COMPANY", "PERIOD", "ZPERIOD", "OTDEL", "GROUP", "MOL", "BEGINDATE", "ENDDATE", "ALL_EXP"}},
    };
    for (const auto& [alias, names] : params) {
        TXRInfo info;
        GetReportMan()->ReadReport(QLatin1String(alias), info);
        for (const QString& name : names) EXPECT_NE(info.Params->Find(name), nullptr) << alias << ' ' << name.toStdString();
    }
}

// A template the store lacks, and a template whose query the query store lacks: the managers'
// messages name what is missing, and nothing is formed.
TEST_P(DefaultReports, AMissingTemplateOrQueryIsNamed)
{
    ScriptedPrompts prompts;
    TXRInfo info;
    try {
        GetReportMan()->ReadReport(QStringLiteral("OC_NONE"), info);
        ADD_FAILURE() << "read";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("OC_NONE"))) << e.Message().toStdString();
    }
    const QString empty = dir.File(QStringLiteral("EMPTY.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(empty));
        store.SetSign(2, QStringLiteral("QR"));
        store.Close();
    }
    TXReport report;
    report.SetRepAlias(QStringLiteral("OC_MAT"));
    report.Info->QueryDatPath = empty;
    for (int i = 0; i < report.Info->Params->Count(); ++i) report.Info->Params->Items(i)->Visible = 0;
    report.SetInfo(*report.Info);
    prompts.Answer(mrOk, QStringLiteral("Для отчетов ОС.OC_MAT"));
    EXPECT_FALSE(report.Build());
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts().front().contains(QStringLiteral("Для отчетов ОС.OC_MAT"))) << prompts.Texts().front().toStdString();
    EXPECT_TRUE(report.HasNoRows());
}

// The subgroups of Form 11 groups, every level down, as one text; a cycle of parents ends the
// walk with each code once.
TEST_P(DefaultReports, TheSubgroupsOfForm11GroupsComeAsOneText)
{
    Run(QStringLiteral("DELETE FROM OC_F11_GROUP"));
    for (const char* row : {"1, 0", "3, 0", "31, 3", "32, 3", "311, 31", "4, 0"})
        Run(QStringLiteral("INSERT INTO OC_F11_GROUP (COD, SUBCOD) VALUES (%1)").arg(QLatin1String(row)));
    const TQueryInfo* info = QueryMan().FindQuery(QStringLiteral("SUBGROUPS"));
    ASSERT_NE(info, nullptr);
    auto subgroups = [&](const QString& groups) {
        return One(FillQueryMacros(*info, {QStringLiteral("OC_F11_GROUP"), QStringLiteral("SUBCOD"), groups, QStringLiteral("COD")}));
    };
    EXPECT_EQ(subgroups(QStringLiteral("3")), QStringLiteral("31,32,311"));
    EXPECT_EQ(subgroups(QStringLiteral("1,3")), QStringLiteral("31,32,311"));
    EXPECT_EQ(subgroups(QStringLiteral("4")), QString());
    Run(QStringLiteral("UPDATE OC_F11_GROUP SET SUBCOD = 311 WHERE COD = 3"));
    EXPECT_EQ(subgroups(QStringLiteral("3")), QStringLiteral("3,31,32,311"));
}
