/*
 * Gives each test a table-description store and settings tables on the database under test, plus a
 * second database for a stage to read from. A test puts rows there with Source, writes a stage and
 * its field map with Stage, then calls Run, which passes the loaded names and the shared run
 * settings to the stage and gathers its messages. Rows reads the outcome back as text for
 * comparison. SetUp has to load the table descriptions before it can create tables from them.
 */
#pragma once
// What the data-transport tests share, on each server: the shipped descriptions of the
// settings tables and of the sample target made on the test's database, a target of the
// test's own without a key, and a second database FILIAL with the source table OBOROT.

#include "fixedassets/oc_fixture.h"

#include "config/config_base.h"
#include "modules/transport/transport_stage.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/test_databases.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QFile>

#include <gtest/gtest.h>

class TransportTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here.
        if (HasFatalFailure()) return;
        const QString tblman = dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT"));
        // QFile::copy does not overwrite and returns false when the destination exists, so an old
        // copy must go first.
        QFile::remove(tblman + QStringLiteral(".TXT"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TBLMAN.TXT"), tblman + QStringLiteral(".TXT")));
        {
            TConfigBase store;
            ASSERT_TRUE(store.Create(tblman));
            store.SetSign(2, QStringLiteral("TB"));
            store.ImportText(tblman + QStringLiteral(".TXT"));
            store.Close();
        }
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        for (const char* alias : {"TRANSP", "TRANS_FL", "TRANSTOV", "TR_OB", "CFG_SYSLOG"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            // CreateTable below is given only the alias, so the server kind has to be in the saved
            // description by then.
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        // A target without a key of its own, so that renumbered rows may share their key.
        TTblInfo target;
        target.Alias = target.PhysicalName = QStringLiteral("TR_T");
        target.Database = QStringLiteral("TRAMIN");
        target.ServerKind = static_cast<quint8>(Kind());
        AddField(target, QStringLiteral("ID"), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
        AddField(target, QStringLiteral("NOM"), TblKind::Character, 5);
        AddField(target, QStringLiteral("SUMMA"), TblKind::Number, 15, 2);
        // ETAP takes the stage code, such as 00000003, and GM_TRAN the month, such as 202612; a
        // target lacking either is refused.
        AddField(target, QStringLiteral("ETAP"), TblKind::Character, 8);
        AddField(target, QStringLiteral("GM_TRAN"), TblKind::Character, 6);
        SaveDescribed(target);

        filial = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("FILIAL"));
        filial->Open();
        // No key here, so that the duplicate test can insert three rows with ID 5.
        filial->Execute(QStringLiteral("CREATE TABLE OBOROT (ID INTEGER, NOM VARCHAR(20), DATA DATE, SUMMA NUMERIC(15,2), NAME VARCHAR(80))"));
        names = std::make_unique<TTransportNames>();
        TTransportNames::Load(*names);

        run.CurPer = QStringLiteral("202612");
        run.PeriodBeg = QDate(2026, 12, 1);
        run.PeriodEnd = QDate(2026, 12, 31);
        run.Today = QDate(2026, 12, 20);
        run.Protocol = [this](const QString& line) { protocol << line; };
    }
    void TearDown() override
    {
        names.reset();
        // TearDown runs even when SetUp stopped early, and then filial may still be null.
        if (filial) filial->Close();
        filial.reset();
        OCTest::TearDown();
    }
    void Source(const QStringList& rows)
    {
        // Each string is a ready SQL value list in the column order given here, so texts and dates
        // carry their own quotes and a missing value is written as NULL.
        for (const QString& values : rows) filial->Execute(QStringLiteral("INSERT INTO OBOROT (ID, NOM, DATA, SUMMA, NAME) VALUES (") + values + u')');
    }
    // A stage in TRANSP and its main map, each pair "field=expression".
    void Stage(const QString& code, const QString& alias, const QString& source, const QString& target, const QStringList& map,
               const QString& dup = {}, bool skip = false, const QString& filterSql = {}, const QString& filterFml = {},
               const QString& dateSql = {})
    {
        TParams p;
        const auto text = [&](const char* name, const QString& v) {
            TParam& x = p.CreateParam(ftString, QLatin1String(name), ptInput);
            // An empty argument is stored as NULL, not as an empty text.
            v.isEmpty() ? x.Clear() : x.SetAsString(v);
        };
        text("e", code);
        text("a", alias);
        text("s", source);
        text("t", target);
        text("d", dup);
        text("fs", filterSql);
        text("ff", filterFml);
        text("ds", dateSql);
        p.CreateParam(ftInteger, QStringLiteral("k"), ptInput).SetAsInteger(skip ? 1 : 0);
        db->Execute(QStringLiteral("INSERT INTO TRANSP (ETAP, SUBCOD, NAME, ALIASI, ISTOCH, PRIEM, DUPPRIEM, NOTRANSPDUP, FILTR_SQL, "
                                   "FILTR_JPFT, FDATEI_SQL) VALUES (:e, 1, :e, :a, :s, :t, :d, :k, :fs, :ff, :ds)"),
                    &p);
        for (const QString& pair : map) {
            TParams f;
            f.CreateParam(ftString, QStringLiteral("e"), ptInput).SetAsString(code);
            f.CreateParam(ftString, QStringLiteral("p"), ptInput).SetAsString(pair.section(u'=', 0, 0));
            // Only the first "=" splits a pair, so the expression may itself contain one:
            // "ID=OBOROT.ID" gives ID and OBOROT.ID.
            f.CreateParam(ftString, QStringLiteral("x"), ptInput).SetAsString(pair.section(u'=', 1));
            // TOVRAZD 0 files the pair under the main map; goods sections use their own numbers
            // from 1.
            db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES (:e, 0, :p, :x)"), &f);
        }
    }
    QStringList Rows(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        QStringList out;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList row;
            // NULL becomes "-", while a blank text trims to nothing and leaves two spaces in a
            // row, as in "44 D 400  - -". Trimming hides padding, so a test of alignment must read
            // the field itself.
            for (int i = 0; i < q.Fields().Count(); ++i)
                row << (q.Fields()[i].IsNull() ? QStringLiteral("-") : q.Fields()[i].AsString().trimmed());
            out << row.join(u' ');
        }
        return out;
    }
    TStageOutcome Run(const QString& code, bool deleteOnly = false)
    {
        // The messages of an earlier run are dropped, so expectations see just the latest one.
        protocol.clear();
        return RunTransportStage(*names, code, run, deleteOnly);
    }
    std::string Protocol() const { return protocol.join(u'\n').toStdString(); }

    std::unique_ptr<TDatabase> filial;
    std::unique_ptr<TTransportNames> names;
    // Lasts for the whole test: a value set for one Run, such as Beg or Stopped, stays in force
    // for later ones until it is set again.
    TTransportRun run;
    QStringList protocol;
};

