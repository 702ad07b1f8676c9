/*
 * Gives each test a database whose tables, rows, named queries and procedures match a fresh
 * installation. SetUp works in dependency order: table descriptions come first, then tables
 * created from them, then sample rows, and last the query and procedure stores. Import turns each
 * bundled text into a store file, and a shared manager is then pointed at that file. Those
 * managers outlive a test, so TearDown puts their previous store paths back. Tests run scripts
 * with RunMacros and InitMonth, and read results back as plain strings through OpenMacros, Column,
 * One and Amount.
 */
#pragma once
// Tests of the default installation's named queries and stored procedures on each server:
// the tables as the default configuration describes them made on the test's server, the
// sample rows loaded, and the query and procedure stores imported from the program's own
// content.

#include "config/config_base.h"
#include "fixedassets/default_sample_data.h"
#include "fixedassets/oc_fixture.h"
#include "fixedassets/oc_query_macros.h"
#include "fixedassets/oc_report_conditions.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "queries/sql_script.h"
#include "scripting/bp_man.h"
#include "support/temp_folder.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must sit in the
// namespace of the Qt types, which these macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace defaultcontent {

inline const QString kAm = QStringLiteral("Расчет_Амортизации.");

// The tables the queries read and write, made on the test's server from the default
// descriptions, and the sample rows of the ones the sample enterprise fills.
inline const char* const kTables[] = {"OC_NOM",   "OC_MOVE", "OC_AMORT", "OC_AMORT_CH", "OC_DOP_CH", "OTDEL",
                               "OC_PROB",  "OC_CLOSE", "SPR_COD", "OC_GROUP",    "OC_AKT_PP", "OC_AKT_PN",
                               "OC_AKT_MOD", "OC_RROC", "OC_RRTBP", "OC_FRRI",   "OC_COMP",   "OC_ZDAN", "OC_IOAI2"};
// Each name must also be in kTables, since rows are loaded into tables already made, and needs a
// matching .TSV resource under :/demo/.
inline const char* const kSampleFiles[] = {"OC_NOM", "OC_MOVE", "OC_AMORT", "OC_AMORT_CH", "OC_DOP_CH",
                                    "OTDEL",  "OC_PROB", "OC_CLOSE", "SPR_COD",     "OC_GROUP"};

class DefaultContentTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the setup would go on after a failed start.
        if (HasFatalFailure()) return;
        // The default descriptions, on this test's server.
        const QString tblman = dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT"));
        Import(tblman, "TB", ":/default/TBLMAN.TXT");
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        for (const char* alias : kTables) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            // The description must carry the test's server kind and be saved before the table is
            // created through its alias.
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        TempFolder sample;
        for (const char* f : kSampleFiles) {
            const QString name = QLatin1String(f) + QStringLiteral(".TSV");
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo/") + name, sample.File(name))) << f;
        }
        LoadSampleData(sample.Path());

        const QString queries = dir.File(QStringLiteral("queries.dat"));
        Import(queries, "QR", ":/default/QUERIES.TXT");
        // Kept before the path is overwritten, because TearDown restores it.
        previousPath_ = QueryMan().Path;
        QueryMan().Path = queries;
        QueryMan().Load();

        const QString procedures = dir.File(QStringLiteral("bp.dat"));
        Import(procedures, "BP", ":/default/BP.TXT");
        previousProcedures_ = BPMan().StoreName;
        BPMan().StoreName = procedures;
        BPMan().Reload();
    }
    void TearDown() override
    {
        BPMan().StoreName = previousProcedures_;
        // Drops the procedures loaded from this test's store so that they don't stay in the shared
        // list.
        BPMan().List.clear();
        QueryMan().Path = previousPath_;
        OCTest::TearDown();
    }

    void Run(const QString& sql) { db->Execute(sql); }
    void Import(const QString& file, const char* kind, const char* text)
    {
        const QString copy = file + QStringLiteral(".TXT");
        // QFile::copy refuses to overwrite an existing file, so a leftover copy would fail the
        // assertion below.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QLatin1String(text), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QLatin1String(kind));
        store.ImportText(copy);
        // Closed here because the caller next hands the same file to a manager to load.
        store.Close();
    }

    // The described query's text with its macro values, run as a script on the main database.
    void RunMacros(const QString& alias, const QStringList& values)
    {
        const TQueryInfo* info = QueryMan().FindQuery(alias);
        ASSERT_NE(info, nullptr) << alias.toStdString();
        RunSqlScript(QStringLiteral("TRAMIN"), FillQueryMacros(*info, values), TParams());
    }
    QString OpenMacros(const QString& alias, const QStringList& values)
    {
        const TQueryInfo* info = QueryMan().FindQuery(alias);
        // ASSERT_NE can't be used in a function that returns a value, hence EXPECT_NE and the
        // explicit return of an empty string.
        EXPECT_NE(info, nullptr) << alias.toStdString();
        if (!info) return {};
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), FillQueryMacros(*info, values));
        return q->Eof() ? QString() : q->Fields()[0].AsString();
    }
    // Returns one string per row with the fields joined by spaces: COD 4 and INW '01004' give "4
    // 01004". NULL becomes "-", which keeps it distinct from empty text, and fractional types get
    // two decimals, so 1.5 reads "1.50" on each server.
    QStringList Column(const QString& sql)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList row;
            for (int i = 0; i < q->Fields().Count(); ++i) {
                const TField& f = q->Fields()[i];
                row << (f.IsNull() ? QStringLiteral("-")
                        : f.DataType() == ftFloat || f.DataType() == ftCurrency || f.DataType() == ftBCD
                            ? QString::number(f.AsFloat(), 'f', 2)
                            : f.AsString().trimmed());
            }
            out << row.join(u' ');
        }
        return out;
    }
    QString One(const QString& sql)
    {
        const QStringList c = Column(sql);
        return c.isEmpty() ? QString() : c.front();
    }
    // No row, or a NULL shown as "-", doesn't parse as a number and so counts as 0.
    double Amount(const QString& sql) { return std::round(One(sql).toDouble() * 100) / 100; }
    QStringList Departments()
    {
        return Column(QStringLiteral("SELECT DISTINCT b.COD, b.D_NAME FROM OTDEL b, OC_MOVE am WHERE b.COD = am.OTDEL "
                                     "ORDER BY b.D_NAME"));
    }
    // OC_INIT_AMORT for every department with movements, as the second run calls it.
    void InitMonth(const QString& period, const QString& card = QStringLiteral("1=1"))
    {
        for (const QString& row : Departments()) {
            // Each row reads "code name", so the part before the first space is the code: "3 Shop"
            // gives "3". A code containing a space would be cut short.
            const QString cod = row.section(u' ', 0, 0);
            RunMacros(kAm + QStringLiteral("OC_INIT_AMORT"),
                      {u'\'' + period + u'\'', QStringLiteral("1=1"), OCOtdelCondition(cod, QStringLiteral("mov"), false, QStringLiteral("OTDEL")),
                       QStringLiteral("1=1"), OCOtdelCondition(cod, QStringLiteral("mov"), false, QStringLiteral("OTD_OLD")), card});
        }
    }

    QString previousPath_, previousProcedures_;
};

}  // namespace defaultcontent
