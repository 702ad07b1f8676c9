// The journal content of the default installation with the sample enterprise: the typical
// operations' formulas name only the posting-line identifiers, their accounts are in the
// sample chart, and each typical operation applied to a posting line of a fresh installation
// forms the lines and analytics an accountant expects, the amortisation split by cost account
// and department through the shipped query.

#include "accounting/account_checks.h"
#include "accounting/anal_bases.h"
#include "accounting/buh_period.h"
#include "accounting/gx_class.h"
#include "accounting/typical_oper.h"
#include "common/field_access.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "fixedassets/default_installation.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDate>
#include <QMap>
#include <QSet>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TKorRow {
    QString opers;
    int n = 0;
    QString debit, credit;
    // Column name and formula text.
    std::vector<std::pair<QString, QString>> formulas;
};

// One fresh installation with the sample enterprise for the whole suite: building it is the
// slow part, and the tests only read it or work in temporary copies.
class DefaultJournal : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        previousStart = new QString(StartDirectory());
        previousVersion = new QString(ProgramVersionText());
        SetStartDirectory(folder->Path());
        ClearDatPathList();
        SetProgramVersionText(QStringLiteral("10.85"));
        {
            ScriptedPrompts prompts;
            built = BuildDefaultInstallation(folder->Path(), {}, true) == TInstallResult::Built;
        }
        previousDir = new QString(Session().InstallationDir());
        previousStore = new QString(GetTblMan()->StoreName());
        Session().SetInstallationDir(folder->Path());
        GetTblMan()->SetStoreName(QDir(folder->Path()).filePath(QStringLiteral("TBLMAN.DAT")));
        GetTblMan()->LoadList();
    }
    static void TearDownTestSuite()
    {
        Session().CloseAll();
        GetTblMan()->SetStoreName(*previousStore);
        Session().SetInstallationDir(*previousDir);
        ClearDatPathList();
        SetStartDirectory(*previousStart);
        SetProgramVersionText(*previousVersion);
        delete previousStore;
        delete previousDir;
        delete previousVersion;
        delete previousStart;
        delete folder;
    }
    void SetUp() override
    {
        ASSERT_TRUE(built);
        params.ValueDatabase = QStringLiteral("TRAMIN");
        previousParams = SetConfigDB(&params);
        ASSERT_TRUE(params.Load(false));
        period = std::make_unique<TFakedPeriod>(0, QStringLiteral("202612"));
    }
    void TearDown() override
    {
        period.reset();
        SetConfigDB(previousParams);
        GetTblMan()->CloseLookupTables(true);
    }

    static QStringList Column(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed();
        return out;
    }
    static std::vector<TKorRow> KorRows()
    {
        TTblInfo kor;
        GetTblMan()->ReadTblInfo(QStringLiteral("KOR_CH"), kor);
        TQuery q;
        q.DatabaseName = kor.Database;
        q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + kor.PhysicalName + QStringLiteral(" ORDER BY ") +
                            kor.FieldNameByAlias(QStringLiteral("OPERS")) + u',' + kor.FieldNameByAlias(QStringLiteral("NOM_STR"))};
        q.Open();
        std::vector<TKorRow> rows;
        for (; !q.Eof(); q.Next()) {
            TKorRow r;
            r.opers = q.FieldByName(kor.FieldNameByAlias(QStringLiteral("OPERS"))).AsString();
            r.n = q.FieldByName(kor.FieldNameByAlias(QStringLiteral("NOM_STR"))).AsInteger();
            r.debit = q.FieldByName(kor.FieldNameByAlias(QStringLiteral("V_DBT"))).AsString().trimmed();
            r.credit = q.FieldByName(kor.FieldNameByAlias(QStringLiteral("C_KRT"))).AsString().trimmed();
            for (const auto& f : kor.Fields) {
                const QString& alias = f->Alias;
                if (alias != u"FORMULA" && !alias.startsWith(u"DFORMULA") && !alias.startsWith(u"KFORMULA")) continue;
                const QString text = q.FieldByName(f->FieldName).AsString().trimmed();
                if (!text.isEmpty()) r.formulas.emplace_back(alias, text);
            }
            rows.push_back(r);
        }
        return rows;
    }

    // A new operation on the journal dated `date` with one line carrying the given fields.
    std::unique_ptr<TGX_Class> Operation(const QDate& date, const QMap<QString, TMValue>& fields)
    {
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
        auto op = std::make_unique<TGX_Class>(gx, nullptr);
        op->Date = TMDate(FromQDate(date), false);
        EXPECT_EQ(op->Start(true), 0);
        TXTable& lines = op->GetTable(false);
        if (!lines.Active()) lines.Open();
        TXTable& anal = op->GetTable(true);
        if (!anal.Active()) anal.Open();
        op->Lines = &lines;
        op->DbtAnalit = op->KrtAnalit = &anal;
        op->AddLine(false);
        for (auto it = fields.begin(); it != fields.end(); ++it) SetFieldValue(lines.FieldByAlias(it.key()), it.value(), true);
        lines.Post();
        lines.First();
        return op;
    }
    // The lines as "debit/credit sum department", in line order.
    static QStringList Lines(TGX_Class& op)
    {
        QStringList out;
        TXTable& t = *op.Lines;
        for (t.First(); !t.Eof(); t.Next())
            out << QStringLiteral("%1/%2 %3 %4")
                       .arg(t.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed(),
                            t.FieldByAlias(QStringLiteral("C_KRT")).AsString().trimmed(),
                            QString::number(t.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 'f', 2),
                            t.FieldByAlias(QStringLiteral("OTD")).AsString().trimmed());
        return out;
    }
    // The analytics rows of one side as "code sum", in their order.
    static QStringList Analytics(TGX_Class& op, const char* side)
    {
        QStringList out;
        TXTable& a = *op.AnalitTable;
        for (a.First(); !a.Eof(); a.Next())
            if (a.FieldByAlias(QStringLiteral("SIDE")).AsString() == QLatin1String(side))
                out << a.FieldByAlias(QStringLiteral("ANAL_CODE")).AsString().trimmed() + u' ' +
                           QString::number(a.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 'f', 2);
        return out;
    }

    static TempFolder* folder;
    static QString *previousStart, *previousVersion, *previousDir, *previousStore;
    static bool built;
    TConfigDB params;
    TConfigDB* previousParams = nullptr;
    std::unique_ptr<TFakedPeriod> period;
    TTblInfo gx;
};

TempFolder* DefaultJournal::folder = nullptr;
QString* DefaultJournal::previousStart = nullptr;
QString* DefaultJournal::previousVersion = nullptr;
QString* DefaultJournal::previousDir = nullptr;
QString* DefaultJournal::previousStore = nullptr;
bool DefaultJournal::built = false;

}  // namespace

// Every formula of a sample typical operation names only the posting-line identifiers, the
// totals of its own earlier rows and the language's functions; every account of a row is a
// mask or an account of the sample chart.
TEST_F(DefaultJournal, TypicalOperationsNameOnlyLineIdentifiersAndChartAccounts)
{
    QSet<QString> lineIds;
    for (const TJournalFieldId& id : JournalFieldIds) lineIds.insert(QString::fromUtf16(id.Ident).toLower());
    const QStringList chart = Column(QStringLiteral("SELECT CH FROM PLAN_CH"));
    ASSERT_FALSE(chart.isEmpty());

    TEvaluate functions;
    const std::vector<TKorRow> rows = KorRows();
    QSet<QString> codes;
    for (const TKorRow& r : rows) {
        SCOPED_TRACE((r.opers + u'/' + QString::number(r.n)).toStdString());
        codes.insert(r.opers.trimmed());
        for (const QString& account : {r.debit, r.credit})
            if (!account.isEmpty() && AccountMaskKind(account) == 0)
                EXPECT_TRUE(chart.contains(account)) << account.toStdString();
        for (const auto& [column, text] : r.formulas) {
            SCOPED_TRACE((column + QStringLiteral(": ") + text).toStdString());
            TEvaluate ev;
            ev.Flags |= TEvaluate::efSyntaxOnly | TEvaluate::efNoTypes | TEvaluate::efCountNames;
            ev.SetText(text);
            ASSERT_EQ(ev.Check().Code, 0);
            for (TEvaluate::TEvUsedList& used = ev.UsedNames; !used.AtEnd(); used.Next()) {
                const QString name = used.Current().Name.toLower();
                if (lineIds.contains(name)) continue;
                // The total of an earlier row of the same operation.
                if (name.startsWith(u"п") && name.mid(1).toInt() > 0 && name.mid(1).toInt() < r.n) continue;
                EXPECT_NE(functions.FindId(name), nullptr) << "not a line identifier: " << name.toStdString();
            }
        }
    }
    EXPECT_EQ(codes, (QSet<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    // The allowed correspondences of the look-up are the rows with both accounts given.
    const QStringList pairs = Column(QStringLiteral("SELECT V_DBT || '/' || C_KRT FROM KOR_CH WHERE V_DBT IS NOT NULL AND "
                                                    "C_KRT IS NOT NULL AND V_DBT <> '*' AND C_KRT <> '*' ORDER BY 1"));
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("01/01"), QStringLiteral("01/08"), QStringLiteral("02/01"), QStringLiteral("91/01")}));
    // The off-balance account and the local currency of the sample.
    EXPECT_EQ(Column(QStringLiteral("SELECT CH FROM PLAN_CH WHERE PR_ZABAL = '+'")), QStringList{QStringLiteral("001")});
    EXPECT_EQ(Column(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_rubli'")), QStringList{QStringLiteral("810")});
}

// The four sample typical operations applied to one posting line of the fresh installation.
TEST_F(DefaultJournal, EachTypicalOperationFormsItsLines)
{
    ScriptedPrompts prompts;
    const QDate day(2026, 12, 31);
    struct TCase {
        const char* code;
        QMap<QString, TMValue> line;
        QStringList lines;
        QStringList debitCodes;
    };
    const std::vector<TCase> cases = {
        {"1", {{QStringLiteral("S_SUM"), TMValue(150000.0)}, {QStringLiteral("OTD"), TMValue(QStringLiteral("01"))}},
         {QStringLiteral("01/08 150000.00 01")}, {QStringLiteral("01 150000.00")}},
        // The debit department is the line's by the row's code formula.
        {"2", {{QStringLiteral("S_SUM"), TMValue(50000.0)}, {QStringLiteral("OTD"), TMValue(QStringLiteral("03"))}},
         {QStringLiteral("01/01 50000.00 03")}, {QStringLiteral("03 50000.00")}},
        // Card 01004: the wear accumulated by its last amortisation, the rest of the cost to 91.
        {"3", {{QStringLiteral("S_SUM"), TMValue(300000.0)}, {QStringLiteral("NOM_D"), TMValue(QStringLiteral("01004"))}},
         {QStringLiteral("02/01 105000.00 "), QStringLiteral("91/01 195000.00 ")}, {}},
        // December's amortisation by cost account and department.
        {"4", {}, {QStringLiteral("20/02 61666.67 "), QStringLiteral("25/02 14058.34 "), QStringLiteral("26/02 47924.85 "),
                   QStringLiteral("26/02 588.54 ")},
         {QStringLiteral("04 61666.67"), QStringLiteral("021 14058.34"), QStringLiteral("01 47924.85"), QStringLiteral("03 588.54")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<TGX_Class> op = Operation(day, c.line);
        ASSERT_EQ(CalcTypicalOper(*op, *op->Lines, QString::fromLatin1(c.code), nullptr, nullptr, false, nullptr), 1)
            << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Lines(*op), c.lines);
        if (!c.debitCodes.isEmpty()) {
            EXPECT_EQ(Analytics(*op, "D"), c.debitCodes);
        }
        for (const QString& line : Lines(*op)) {
            const QStringList accounts = line.section(u' ', 0, 0).split(u'/');
            for (const QString& account : accounts)
                EXPECT_TRUE(Column(QStringLiteral("SELECT CH FROM PLAN_CH")).contains(account)) << account.toStdString();
        }
        CurRowBases().Reset(nullptr, nullptr, nullptr, nullptr);
    }
    // Each operation's first line carries the header and the row text.
    std::unique_ptr<TGX_Class> op = Operation(day, {{QStringLiteral("S_SUM"), TMValue(10.0)}});
    ASSERT_EQ(CalcTypicalOper(*op, *op->Lines, QStringLiteral("1"), nullptr, nullptr, false, nullptr), 1);
    op->Lines->First();
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NAME")).AsString(), QStringLiteral("ОС: поступление Ввод объекта в эксплуатацию"));
    CurRowBases().Reset(nullptr, nullptr, nullptr, nullptr);
}
