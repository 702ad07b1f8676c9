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
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "journal_sample_checks.h"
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

    static TempFolder* folder;
    static QString *previousStart, *previousVersion, *previousDir, *previousStore;
    static bool built;
    TConfigDB params;
    TConfigDB* previousParams = nullptr;
    std::unique_ptr<TFakedPeriod> period;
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
    const QStringList chart = SampleColumn(QStringLiteral("SELECT CH FROM PLAN_CH"));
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
    EXPECT_EQ(codes, (QSet<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("5")}));
    // The allowed correspondences of the look-up are the rows with both accounts given.
    const QStringList pairs = SampleColumn(QStringLiteral("SELECT V_DBT || '/' || C_KRT FROM KOR_CH WHERE V_DBT IS NOT NULL AND "
                                                    "C_KRT IS NOT NULL AND V_DBT <> '*' AND C_KRT <> '*' ORDER BY 1"));
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("01/01"), QStringLiteral("01/08"), QStringLiteral("02/01"), QStringLiteral("51/62"),
                                   QStringLiteral("91/01")}));
    // The off-balance account and the local currency of the sample.
    EXPECT_EQ(SampleColumn(QStringLiteral("SELECT CH FROM PLAN_CH WHERE PR_ZABAL = '+'")), QStringList{QStringLiteral("001")});
    EXPECT_EQ(SampleColumn(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_rubli'")), QStringList{QStringLiteral("810")});
}

// The sample typical operations applied to one posting line of the fresh installation.
TEST_F(DefaultJournal, EachTypicalOperationFormsItsLines)
{
    ScriptedPrompts prompts;
    CheckSampleTypicalOperations(prompts);
}

// An installation whose database lost a journal table: the administrator who opens it is
// asked, and the structure check makes the table again with its index.
TEST_F(DefaultJournal, AMissingJournalTableIsMadeAgainWhenOpened)
{
    TDatabase* db = GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"));
    ASSERT_NE(db, nullptr);
    db->Execute(QStringLiteral("DROP TABLE G_X_ANCD"));
    db->FlushSchemaCache(QStringLiteral("G_X_ANCD"));
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    ScriptedPrompts prompts;
    prompts.Answer(mrYes, QStringLiteral("G_X_ANCD"));
    TXTable t;
    t.SetTblAlias(QStringLiteral("G_X_ANCD"));
    EXPECT_NO_THROW(t.Open());
    SetCurrentUserKindProvider(nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_TRUE(t.Active());
    EXPECT_TRUE(t.IsEmpty());
    for (const auto& index : t.TblInfo().Indexes) EXPECT_TRUE(index->Present) << index->Name.toStdString();
    t.Close();
}
