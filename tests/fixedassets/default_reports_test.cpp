// The report templates the default installation ships, formed on each server over the sample
// enterprise: each working table filled by its query with the values a report window gives,
// each template formed by the report engine, its rows and totals checked against plain SQL
// over the same rows.

#include "default_content_fixture.h"
#include "fixedassets/oc_report_conditions.h"
#include "queries/query_com.h"
#include "reports/report_man.h"
#include "reports/report_texts.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <functional>
#include <map>

namespace {

using namespace defaultcontent;

const QString kRep = QStringLiteral("Для отчетов ОС.");
const QString kPeriod = QStringLiteral("202612");

// The working tables and reference books of the reports, beside the fixture's.
const char* const kReportTables[] = {"OC_INW",  "OC_INV8A", "OC_2DM",   "OC_MAT",  "OC_SVVED",    "OC_SWED_TEMP",
                                     "OC_DRAG", "OC_DRAGS", "KADRY",    "OC_MOVES", "OC_OBOR",    "OC_F11_GROUP"};
const char* const kReportSamples[] = {"KADRY", "OC_DRAGS", "OC_MOVES", "OC_F11_GROUP"};

// One formed report: its data rows, the row of its grand totals, and the identifiers of its
// total lines in the order they came.
struct TFormed {
    bool built = false;
    QStringList data;
    QStringList grand;
    QStringList lineIds;
};

class DefaultReports : public DefaultContentTest {
public:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : kReportTables) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        TempFolder sample;
        for (const char* f : kReportSamples) {
            const QString name = QLatin1String(f) + QStringLiteral(".TSV");
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo/") + name, sample.File(name))) << f;
        }
        LoadSampleData(sample.Path());

        const QString templates = dir.File(QStringLiteral("REPMAN.DAT"));
        Import(templates, "RE", ":/default/REPMAN.TXT");
        TReportMan* man = GetReportMan();
        previousStore_ = man->StoreName;
        previousMulti_ = man->MultiStore;
        man->StoreName = templates;
        man->MultiStore = false;
        man->Load();
        previousQueries_ = DefaultQueryStore();
        DefaultQueryStore() = QueryMan().Path;
    }
    void TearDown() override
    {
        TReportMan* man = GetReportMan();
        man->StoreName = previousStore_;
        man->MultiStore = previousMulti_;
        man->Loaded = false;
        DefaultQueryStore() = previousQueries_;
        DefaultContentTest::TearDown();
    }

    // The script of the report group with its macro values and parameter texts, as the
    // report windows run it: the values put into the text in order, the parameter texts into
    // the parameters in the order the text names them.
    void Script(const QString& name, const QStringList& macros, const QStringList& params = {})
    {
        const TQueryInfo* info = QueryMan().FindQuery(kRep + name);
        ASSERT_NE(info, nullptr) << name.toStdString();
        EXPECT_EQ(info->MacroParams.CountPlain(), macros.size()) << name.toStdString();
        const QString sql = FillQueryMacros(*info, macros);
        TParams values;
        values.ParseSQL(sql);
        for (int i = 0; i < params.size() && i < values.Count(); ++i) values[i].SetAsString(params[i]);
        RunSqlScript(QStringLiteral("TRAMIN"), sql, values);
    }

    // Forms the template: its parameters hidden with the window's values, its query's macros
    // filled as the query-init handler fills them (into a store of its own, which the
    // template then names).
    TFormed Form(TXReport& report, const QString& alias, const QStringList& macros)
    {
        TFormed out;
        report.SetRepAlias(alias);
        TXRInfo& info = *report.Info;
        const std::map<QString, QString> values{
            {QStringLiteral("COMPANY"), QStringLiteral("ООО «Пример»")}, {QStringLiteral("PERIOD"), QStringLiteral("Декабрь 2026 г.")},
            {QStringLiteral("ZPERIOD"), kPeriod},     {QStringLiteral("BEGINDATE"), QStringLiteral("01.12.2026")},
            {QStringLiteral("ENDDATE"), QStringLiteral("31.12.2026")}, {QStringLiteral("END_DATE"), QStringLiteral("31.12.2026")}};
        for (int i = 0; i < info.Params->Count(); ++i) {
            TXRParam* p = info.Params->Items(i);
            p->Visible = 0;
            auto it = values.find(p->Name.toUpper());
            if (it != values.end()) p->Value = it->second;
        }
        if (info.SourceKind == 1) {
            const TQueryInfo* stored = QueryMan().FindQuery(info.QueryAlias);
            EXPECT_NE(stored, nullptr) << info.QueryAlias.toStdString();
            if (!stored) return out;
            EXPECT_EQ(stored->MacroParams.CountPlain(), macros.size()) << alias.toStdString();
            TQueryInfo filled(*stored);
            filled.SQL = FillQueryMacros(*stored, macros);
            filled.MacroParams.Clear();
            const QString file = dir.File(QStringLiteral("FILLED_%1.DAT").arg(alias));
            TConfigBase store;
            EXPECT_TRUE(store.Create(file));
            store.SetSign(2, QStringLiteral("QR"));
            filled.Save(store);
            store.Close();
            info.QueryDatPath = file;
        }
        report.SetInfo(info);
        out.built = report.Build();
        if (!out.built || report.HasNoRows()) return out;
        report.RewindRows();
        do {
            report.LoadRow();
            QStringList cells;
            if (report.CurrentTotalLine) {
                for (auto& item : report.CurrentTotalLine->Items) cells << item->Cell.Text.trimmed();
                out.lineIds << report.CurrentTotalLine->Id;
            } else {
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text.trimmed();
                out.data << cells.join(u'|');
            }
        } while (report.MoveRows(1) == 1);
        // The columns summed to the end of the report add a last row of their totals.
        for (int i = 0; i < report.Columns->Count(); ++i)
            if (report.Columns->Items(i)->TotalAtEnd && !out.data.isEmpty()) {
                out.grand = out.data.takeLast().split(u'|');
                break;
            }
        return out;
    }
    // The grand total of a column, "-" when the report has none.
    static QString Total(const TXReport& report, const TFormed& f, const QString& column)
    {
        for (int i = 0; i < report.Columns->Count(); ++i)
            if (report.Columns->Items(i)->Item && report.Columns->Items(i)->Item->Id == column) return f.grand.value(i, QStringLiteral("-"));
        return QStringLiteral("-");
    }

    void Run(const QString& sql) { DefaultContentTest::Run(sql); }

    // The sum of the statements' first values, written as the template writes the column.
    QString Sum(const QString& column, const QStringList& sql)
    {
        double total = 0;
        for (const QString& s : sql) total += Amount(s);
        const bool count = column.endsWith(QLatin1String("KOLVO")) || column == QLatin1String("CNT");
        QString text = QString::number(total, 'f', count ? 0 : 2);
        if (count) return text;
        // Amounts print with their thousands separated by a blank.
        const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
        for (qsizetype at = text.indexOf(u'.') - 3; at > sign; at -= 3) text.insert(at, u' ');
        return text;
    }

    QString previousStore_, previousQueries_;
    bool previousMulti_ = true;
};

// A grand total of a column and the statements whose values add up to it.
struct TColumnTotal {
    TColumnTotal(const char* c, const QString& sql) : column(c), sql{sql} {}
    TColumnTotal(const char* c, const QStringList& list) : column(c), sql(list) {}
    const char* column;
    QStringList sql;
};

// A template, how its working table is filled, the macro values of its query, and what it
// must show: the number of data rows and the grand totals of some columns by plain SQL.
struct TReportCase {
    const char* alias;
    std::function<void(DefaultReports&)> fill;
    QStringList macros;
    QString rows;  // SQL counting the rows
    std::vector<TColumnTotal> totals;
};

// The macro values of the turnover statement with every condition blank, as the window's
// query-init handler gives them.
const QStringList kTurnoverBlank{QStringLiteral("  "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                                 QStringLiteral(" "), QString()};

}  // namespace

TEST_P(DefaultReports, EveryReportTemplateFormsOverTheSampleEnterprise)
{
    ScriptedPrompts prompts;
    const QString amort = QStringLiteral(" FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0");
    const QString onRegister = QStringLiteral(" FROM OC_NOM WHERE DSPIS IS NULL");
    const QString moves = QStringLiteral(" FROM OC_MOVE");
    auto obor = [](DefaultReports& t) {
        t.Script(QStringLiteral("OC_INS_OBOR"), {QStringLiteral("OC_OBOR"), QStringLiteral(" 1=1 ")},
                 {QStringLiteral("202612"), QStringLiteral("31.12.2026"), QStringLiteral("01.12.2026")});
    };
    auto inw = [](const char* query, const char* table) {
        return [query, table](DefaultReports& t) {
            t.Script(QLatin1String(query), {QLatin1String(table), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("0")},
                     {QStringLiteral("01.12.2026")});
        };
    };
    // Objects of either kind: 0 all on the balance sheet, 1 put into operation.
    auto mat = [](const char* kind) {
        return [kind](DefaultReports& t) {
            t.Run(QStringLiteral("DELETE FROM OC_MAT"));
            const QString all = QStringLiteral(" AND  1=1 ");
            t.Script(QStringLiteral("OC_U_REP_MAT_1"), {QStringLiteral("'202612'"), QLatin1String(kind), QStringLiteral("'1-DEC-2026'"),
                                                        all, all, all, QStringLiteral("'31-DEC-2026'"), all, all, all});
            t.Script(QStringLiteral("OC_U_REP_MAT_2"), {QStringLiteral("'202612'")});
            t.Script(QStringLiteral("OC_U_REP_MAT_3"), {QStringLiteral("'202612'"), QStringLiteral("'31-DEC-2026'"), all, all, all});
        };
    };
    // The statement's rows as its list builder leaves them, then the script and the updates.
    auto svved = [](const char* key, const char* keys) {
        return [key, keys](DefaultReports& t) {
            t.Run(QStringLiteral("DELETE FROM OC_SVVED"));
            t.Run(QStringLiteral("DELETE FROM OC_SWED_TEMP"));
            t.Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, %1, GR_NAME) SELECT ROW_NUMBER() OVER (ORDER BY k.%1), '202612', "
                                 "k.%1, '-' FROM (%2) k GROUP BY k.%1")
                      .arg(QLatin1String(key), QLatin1String(keys)));
            const QString all = QStringLiteral(" AND  1=1 ");
            t.Script(QStringLiteral("OC_U_REP_SVVED"),
                     {QStringLiteral("0"), QStringLiteral("'1-DEC-2026'"), all, all, all, QStringLiteral("'202612'"),
                      QStringLiteral("'31-DEC-2026'"), QStringLiteral("0"), QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"),
                      QStringLiteral("'ВСЕ'"), all, all, all});
            t.Script(QStringLiteral("OC_U_REP_UPD_1"), {QLatin1String(key), QStringLiteral("'202612'")});
            for (const char* upd : {"OC_U_REP_UPD_2", "OC_U_REP_UPD_3", "OC_U_REP_UPD_4", "OC_U_REP_UPD_5"})
                t.Script(QLatin1String(upd), {QLatin1String(key), QStringLiteral("'202612'"), all, all, all,
                                              QLatin1String(key) == QLatin1String("SUBCOD") ? QStringLiteral("999999")
                                                                                            : QStringLiteral("'z___'")});
        };
    };
    // The cards on the balance sheet at the end of December: all twenty-one.
    const QString balance = QStringLiteral(" FROM OC_MOVE m WHERE m.OPER_TYPE = 'ПОСТ' AND m.PERIOD <= '202612'");
    const std::vector<TReportCase> cases = {
        {"OC_OBOR", nullptr, kTurnoverBlank, "SELECT COUNT(*)" + amort,
         {{"CTOIM", "SELECT SUM(C_CTOIM)" + amort}, {"S_IZNOC", "SELECT SUM(S_IZNOC)" + amort},
          {"SAM", "SELECT SUM(SAM)" + amort}, {"E_IZNOC", "SELECT SUM(C_IZNOC)" + amort},
          {"OSTCTOIM", "SELECT SUM(C_CTOIM - C_IZNOC)" + amort}}},
        {"OC_OBOR2", obor,
         {QStringLiteral("OC_OBOR AMORT"), QStringLiteral(" 1=1 "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
          QStringLiteral(" "), QStringLiteral("ORDER BY OTDEL,SUBCOD")},
         "SELECT COUNT(*)" + balance,
         // The card received in December has no month's row: its value comes from the card.
         {{"CTOIM", QStringList{"SELECT SUM(C_CTOIM)" + amort, "SELECT CTOIM FROM OC_NOM WHERE COD = 21"}},
          {"SAM", "SELECT SUM(SAM)" + amort}}},
        {"OC_INW", nullptr, {QStringLiteral(" "), QStringLiteral("ORDER BY OTDEL,MOL,SUBCOD")}, "SELECT COUNT(*)" + onRegister,
         {{"CTOIM", "SELECT SUM(CTOIM)" + onRegister}, {"OSTCTOIM", "SELECT SUM(OSTCTOIM)" + onRegister}}},
        {"OC_INW_1", inw("OC_INS_INW_PF1", "OC_INW"),
         {QStringLiteral("(ID) as COD "), QStringLiteral("OC_INW"), QStringLiteral("ORDER BY OTDEL,MOL")},
         "SELECT COUNT(*)" + onRegister + " AND DPOST IS NOT NULL",
         {{"CTOIM", "SELECT SUM(CTOIM)" + onRegister}, {"B_CTOIM", "SELECT SUM(CTOIM)" + onRegister}}},
        {"OC_INW_1a", inw("OC_INS_INW_PF2", "OC_INW"),
         {QStringLiteral("(ID) as COD "), QStringLiteral("OC_INW"), QStringLiteral("ORDER BY OTDEL,MOL")},
         "SELECT COUNT(*)" + onRegister, {{"B_CTOIM", "SELECT SUM(CTOIM)" + onRegister}}},
        // No card carries precious metals: an empty report.
        {"OC_DR_INV8A", inw("OC_INS_INW_PF8", "OC_INV8A"), {QStringLiteral("OC_INV8A"), QStringLiteral("ORDER BY OTDEL")}, "SELECT COUNT(*) FROM OC_DRAG", {}},
        // The change of value, or the operation's own sum where the value does not change (a
        // commissioning is its cost, not 0.00).
        {"OC_MOVE1", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(*)" + moves,
         {{"D_CTOIM", "SELECT SUM(CASE WHEN E_CTOIM <> CTOIM THEN E_CTOIM - CTOIM ELSE SUMMA END)" + moves}}},
        {"OC_MOVE2", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(DISTINCT OPER_COD)" + moves,
         {{"CNT", "SELECT COUNT(*)" + moves},
          {"D_CTOIM", "SELECT SUM(CASE WHEN E_CTOIM <> CTOIM THEN E_CTOIM - CTOIM ELSE SUMMA END)" + moves}}},
        {"OC_MOVE3", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(*)" + moves,
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + moves}, {"CTOIM", "SELECT SUM(CTOIM)" + moves}}},
        {"OC_MOVE4", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(DISTINCT OPER_COD)" + moves,
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + moves}}},
        {"OC_REP1", nullptr, {QStringLiteral(" "), QStringLiteral("ORDER BY OTDEL,SUBCOD")}, "SELECT COUNT(*) FROM OC_NOM",
         {{"CTOIM", "SELECT SUM(CTOIM) FROM OC_NOM"}, {"S_IZNOC", "SELECT SUM(S_IZNOC) FROM OC_NOM"}}},
        {"OC_REP2", nullptr, {QStringLiteral(" "), QString()}, "SELECT COUNT(DISTINCT SUBCOD) FROM OC_NOM",
         {{"KOLVO", "SELECT COUNT(*) FROM OC_NOM"}, {"OSTCTOIM", "SELECT SUM(OSTCTOIM) FROM OC_NOM"}}},
        {"OC_INW_BOOK", nullptr, {QStringLiteral(" AND DSPIS IS NULL "), QStringLiteral("ORDER BY SUBCOD")},
         "SELECT COUNT(*)" + onRegister, {{"CTOIM", "SELECT SUM(CTOIM)" + onRegister}}},
        {"OC_2DM", nullptr, {}, "SELECT COUNT(*) FROM OC_2DM", {}},
        // The notebook received in December is not yet in operation.
        {"OC_MAT", mat("1"), {QStringLiteral("ORDER BY OTDEL,MOL,SUBCOD")},
         "SELECT COUNT(*)" + moves + " WHERE OPER_TYPE = 'ВВОД' AND PERIOD <= '202612'",
         {{"P_SUMMA", "SELECT SUM(E_CTOIM)" + moves + " WHERE OPER_TYPE = 'ВВОД' AND PERIOD = '202612'"},
          {"E_SUMMA", "SELECT SUM(E_CTOIM)" + moves + " WHERE OPER_TYPE = 'ВВОД' AND PERIOD <= '202612'"}}},
        {"OC_MAT", mat("0"), {QStringLiteral("ORDER BY OTDEL,MOL,SUBCOD")}, "SELECT COUNT(*)" + balance,
         {{"B_SUMMA", "SELECT SUM(E_CTOIM)" + moves + " WHERE OPER_TYPE = 'ПОСТ' AND PERIOD < '202612'"},
          {"P_SUMMA", "SELECT SUM(E_CTOIM)" + moves + " WHERE OPER_TYPE = 'ПОСТ' AND PERIOD = '202612'"},
          {"E_SUMMA", "SELECT SUM(E_CTOIM)" + balance}, {"E_KOLVO", "SELECT COUNT(*)" + balance}}},
        {"OC_SVVED", svved("SUBCOD", "SELECT COD AS SUBCOD FROM OC_GROUP"), {}, "SELECT COUNT(*) FROM OC_GROUP",
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + balance}, {"E_KOLVO", "SELECT COUNT(*)" + balance},
          {"AMORT", "SELECT SUM(SAM)" + amort}, {"E_IZNOC", "SELECT SUM(S_IZNOC + SAM)" + amort},
          {"AMORT_YEAR", "SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD BETWEEN '202601' AND '202612' AND MAINFLAG = 0"}}},
        {"OC_SVVED1", svved("OTDEL", "SELECT COD AS OTDEL FROM OTDEL"), {}, "SELECT COUNT(*) FROM OTDEL",
         {{"CTOIM", "SELECT SUM(E_CTOIM)" + moves + " WHERE OPER_TYPE = 'ПОСТ' AND PERIOD < '202612'"},
          {"P_CTOIM", "SELECT SUM(E_CTOIM)" + moves + " WHERE OPER_TYPE = 'ПОСТ' AND PERIOD = '202612'"}}},
        {"OC_SVVED2", svved("MOL", "SELECT TAB_N AS MOL FROM KADRY"), {}, "SELECT COUNT(*) FROM KADRY",
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + balance}, {"S_IZNOC", "SELECT SUM(S_IZNOC)" + amort}}},
        // The Form 11 groups, their columns computed by the Form 11 functions for the year of
        // the current period.
        {"OC_F11_GR", [](DefaultReports&) { GetOCPeriod().CurPeriod = kPeriod; }, {}, "SELECT COUNT(*) FROM OC_F11_GROUP", {}},
        // Its rows come from the procedure OC_POST_PERIOD: formed alone it has none.
        {"OC_POST_PERIOD", nullptr, {}, "SELECT COUNT(*) FROM OC_NOM WHERE 1 = 0", {}},
    };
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
        // The second page's header names its page, never "2/1"; the wide consolidated
        // statements name the part of the page as well.
        if (report.Evaluator) {
            report.PageNo = 2;
            report.FrgmNo = 1;
            const QString header = BuildRepText(&info.PageHeaderText, &report, false).trimmed();
            const bool wide = alias.startsWith(QLatin1String("OC_SVVED"));
            EXPECT_TRUE(header.endsWith(wide ? QStringLiteral("страница 2, часть 1") : QStringLiteral("страница 2")))
                << header.toStdString();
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
              Column(QStringLiteral("SELECT COD, PERIOD, 1, C_CTOIM, C_IZNOC FROM OC_AMORT WHERE PERIOD = '202612' AND OTDEL = '021' "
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
