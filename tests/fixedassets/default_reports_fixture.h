#pragma once
// The report templates the default installation ships, over the sample enterprise: the
// working tables and templates imported on the test's server, a template formed with the values
// a report window gives, and for each template how its working table is filled and the figures
// it must show by plain SQL over the same rows.

#include "default_content_fixture.h"
#include "fixedassets/oc_report_conditions.h"
#include "formula/evaluate.h"
#include "queries/query_com.h"
#include "reports/report_man.h"
#include "reports/report_texts.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <functional>
#include <map>
#include <vector>

namespace defaultreports {

using namespace defaultcontent;

inline const QString kRep = QStringLiteral("Для отчетов ОС.");
inline const QString kPeriod = QStringLiteral("202612");

// The working tables and reference books of the reports, beside the fixture's.
inline const char* const kReportTables[] = {"OC_INW",  "OC_INV8A", "OC_2DM",   "OC_MAT",  "OC_SVVED",    "OC_SWED_TEMP",
                                     "OC_DRAG", "OC_DRAGS", "KADRY",    "OC_MOVES", "OC_OBOR",    "OC_F11_GROUP"};
inline const char* const kReportSamples[] = {"KADRY", "OC_DRAGS", "OC_MOVES", "OC_F11_GROUP"};

// One formed report: its data rows, the row of its grand totals, and the identifiers of its
// total lines in the order they came.
struct TFormed {
    bool built = false;
    QStringList data;
    QStringList grand;
    QStringList lineIds;
    QList<QStringList> lines;  // the cells of the total lines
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
    // template then names). Into the spreadsheet (output 1) the rows go to the sheet and none
    // is read back.
    TFormed Form(TXReport& report, const QString& alias, const QStringList& macros, quint8 output = 2)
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
        report.OutputKind = output;
        out.built = report.Build();
        if (!out.built || output == 1 || report.HasNoRows()) return out;
        report.RewindRows();
        do {
            report.LoadRow();
            QStringList cells;
            if (report.CurrentTotalLine) {
                for (auto& item : report.CurrentTotalLine->Items) cells << item->Cell.Text.trimmed();
                out.lineIds << report.CurrentTotalLine->Id;
                out.lines << cells;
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
inline const QStringList kTurnoverBlank{QStringLiteral("  "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                                 QStringLiteral(" "), QString()};


// Every template of the default installation with its working table's filling and its figures.
inline std::vector<TReportCase> SampleReportCases()
{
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
    // The wear on the month's last day: the cards' and December's month, not yet in them.
    const QString month = QStringLiteral("SELECT SUM(E_IZNOC) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0 AND ON_CARD = 0");
    const QString monthOff = QStringLiteral("SELECT -SUM(E_IZNOC) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0 AND ON_CARD = 0");
    // The cards on the balance sheet at the end of December: all twenty-one.
    const QString balance = QStringLiteral(" FROM OC_MOVE m WHERE m.OPER_TYPE = 'ПОСТ' AND m.PERIOD <= '202612'");
    return {
        {"OC_OBOR", nullptr, kTurnoverBlank, "SELECT COUNT(*)" + amort,
         {{"CTOIM", "SELECT SUM(C_CTOIM)" + amort}, {"S_IZNOC", "SELECT SUM(S_IZNOC)" + amort},
          {"SAM", "SELECT SUM(SAM)" + amort}, {"E_IZNOC", "SELECT SUM(S_IZNOC + E_IZNOC)" + amort},
          {"OSTCTOIM", "SELECT SUM(C_CTOIM - S_IZNOC - E_IZNOC)" + amort}}},
        {"OC_OBOR2", obor,
         {QStringLiteral("OC_OBOR AMORT"), QStringLiteral(" 1=1 "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
          QStringLiteral(" "), QStringLiteral("ORDER BY OTDEL,SUBCOD")},
         "SELECT COUNT(*)" + balance,
         // The card received in December has no month's row: its value comes from the card.
         {{"CTOIM", QStringList{"SELECT SUM(C_CTOIM)" + amort, "SELECT CTOIM FROM OC_NOM WHERE COD = 21"}},
          {"SAM", "SELECT SUM(SAM)" + amort}}},
        {"OC_INW", nullptr, {QStringLiteral(" "), QStringLiteral("ORDER BY OTDEL,MOL,SUBCOD")}, "SELECT COUNT(*)" + onRegister,
         {{"CTOIM", "SELECT SUM(CTOIM)" + onRegister}, {"OSTCTOIM", QStringList{"SELECT SUM(CTOIM - S_IZNOC)" + onRegister, monthOff}}}},
        {"OC_INW_1", inw("OC_INS_INW_PF1", "OC_INW"),
         {QStringLiteral("(ID) as COD "), QStringLiteral("OC_INW"), QStringLiteral("ORDER BY OTDEL,MOL")},
         "SELECT COUNT(*)" + onRegister + " AND DPOST IS NOT NULL",
         {{"CTOIM", "SELECT SUM(CTOIM)" + onRegister}, {"B_CTOIM", "SELECT SUM(CTOIM)" + onRegister}}},
        {"OC_INW_1a", inw("OC_INS_INW_PF2", "OC_INW"),
         {QStringLiteral("(ID) as COD "), QStringLiteral("OC_INW"), QStringLiteral("ORDER BY OTDEL,MOL")},
         // The sample holds no intangible asset: none received on account 04 or amortised on 05.
         "SELECT COUNT(*)" + onRegister + " AND (CHT_AMO LIKE '05%' OR COD IN (SELECT COD FROM OC_MOVE WHERE OPER_TYPE = 'ПОСТ' "
         "AND DEBT_OPER LIKE '04%'))", {}},
        // No card carries precious metals: an empty report.
        {"OC_DR_INV8A", inw("OC_INS_INW_PF8", "OC_INV8A"), {QStringLiteral("OC_INV8A"), QStringLiteral("ORDER BY OTDEL")}, "SELECT COUNT(*) FROM OC_DRAG", {}},
        // The change of value (a write-off its value taken off), or the operation's own sum
        // where the value does not change (a commissioning is its cost, not 0.00).
        {"OC_MOVE1", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(*)" + moves,
         {{"D_CTOIM", "SELECT SUM(CASE WHEN OPER_TYPE = 'ВЫБ' THEN -CTOIM WHEN E_CTOIM <> CTOIM THEN E_CTOIM - CTOIM ELSE SUMMA END)" + moves}}},
        {"OC_MOVE2", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(DISTINCT OPER_COD)" + moves,
         {{"CNT", "SELECT COUNT(*)" + moves},
          {"D_CTOIM", "SELECT SUM(CASE WHEN OPER_TYPE = 'ВЫБ' THEN -CTOIM WHEN E_CTOIM <> CTOIM THEN E_CTOIM - CTOIM ELSE SUMMA END)" + moves}}},
        {"OC_MOVE3", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(*)" + moves,
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + moves}, {"CTOIM", "SELECT SUM(CTOIM)" + moves}}},
        {"OC_MOVE4", nullptr, {QStringLiteral("1 = 1")}, "SELECT COUNT(DISTINCT OPER_COD)" + moves,
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + moves}}},
        {"OC_REP1", nullptr, {QStringLiteral(" "), QStringLiteral("ORDER BY OTDEL,SUBCOD")}, "SELECT COUNT(*) FROM OC_NOM",
         {{"CTOIM", "SELECT SUM(CTOIM) FROM OC_NOM"}, {"S_IZNOC", QStringList{"SELECT SUM(S_IZNOC) FROM OC_NOM", month}}}},
        {"OC_REP2", nullptr, {QStringLiteral(" "), QString()}, "SELECT COUNT(DISTINCT SUBCOD) FROM OC_NOM",
         {{"KOLVO", "SELECT COUNT(*) FROM OC_NOM"}, {"OSTCTOIM", QStringList{"SELECT SUM(CTOIM - S_IZNOC) FROM OC_NOM", monthOff}}}},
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
}

}  // namespace defaultreports
