#pragma once
// Lock tests on each server: a fresh installation whose main database TRAMIN is of the
// driver, the default descriptions of the lock tables and the statements of the group
// "Блокировки" (QUEROPL.DAT) imported from the program's own content, the lock engine
// installed and the lock connection made on first use.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "configdb/config_db_fixture.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_man.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_man.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

class LockTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        if (HasFatalFailure()) return;
        const QString tblman = dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT"));
        Import(tblman, "TB", ":/default/TBLMAN.TXT");
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        for (const char* alias : kLockTables) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(IsFirebird(GetParam()) ? 4 : 0);
            GetTblMan()->SaveTblInfo(info, false);
        }
        const QString queries = dir.File(QStringLiteral("QUEROPL.DAT"));
        Import(queries, "QR", ":/default/QUEROPL.TXT");
        RegisterDatPath(QLatin1String(kLockQueryStore), queries);
        // The second connections look up the logical alias of the main database.
        AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
        previousService_ = SetLockService(&LockEngine());
        hooks_ = LockAdminHooks();
        LockAdminHooks().UserLogin = [this] { return user; };
        LockAdminHooks().MayBreakLocks = [this] { return mayBreak; };
        LockAdminHooks().Audit = [this](const QString& caption, const QString& message) { audit << caption + u'|' + message; };
        // Each test configures its own operations.
        shipped = Rows(QStringLiteral("SELECT OPER, OBJCODE, IREG FROM LOCKLIST ORDER BY OPER"));
        for (const char* table : {"LOCKLIST", "LOCKSPRM", "LOCKSOBJ", "LOCKOPER"}) Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    void TearDown() override
    {
        CloseLockConnection();
        LockAdminHooks() = hooks_;
        SetLockService(previousService_);
        AliasMan().Clear();
        ConfigDBTest::TearDown();
    }

    void Import(const QString& file, const char* kind, const char* text)
    {
        const QString copy = file + QStringLiteral(".TXT");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QLatin1String(text), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QLatin1String(kind));
        store.ImportText(copy);
        store.Close();
    }

    // A statement on the lock connection; values bound in order as :p0, :p1, ...
    int Exec(const QString& sql, const QVariantList& values = {})
    {
        LockConnection();
        TQuery q;
        q.DatabaseName = QLatin1String(kLockConnection);
        q.SQL = QStringList{sql};
        for (int i = 0; i < values.size(); ++i) {
            TParam& p = q.ParamByName(QStringLiteral("p%1").arg(i));
            if (values[i].typeId() == QMetaType::Int) p.SetAsInteger(values[i].toInt());
            else if (values[i].typeId() == QMetaType::QDate) p.SetAsDate(values[i].toDate());
            else p.SetAsString(values[i].toString());
        }
        q.ExecSQL();
        return q.RowsAffected();
    }
    QStringList Rows(const QString& sql)
    {
        LockConnection();
        TQuery q;
        q.DatabaseName = QLatin1String(kLockConnection);
        q.SQL = QStringList{sql};
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.Fields().Count(); ++i)
                row << (q.Fields()[i].IsNull() ? QStringLiteral("-") : q.Fields()[i].AsString().trimmed());
            out << row.join(u'|');
        }
        return out;
    }

    // An operation, an object with its parameters ("NAME" or "NAME+" for a key, "NAME+:PROC"
    // with a compare procedure) and the link of the two.
    void Configure(const QString& oper, const QString& object, const QStringList& params, int mode = 1, int noBreak = 0,
                   const QString& formula = {})
    {
        Exec(QStringLiteral("DELETE FROM LOCKOPER WHERE OPERCODE = :p0"), {oper});
        Exec(QStringLiteral("INSERT INTO LOCKOPER (OPERCODE, OPERNAME) VALUES (:p0, :p1)"), {oper, oper + QStringLiteral(" name")});
        if (Rows(QStringLiteral("SELECT OBJCODE FROM LOCKSOBJ WHERE OBJCODE = '%1'").arg(object)).isEmpty())
            Exec(QStringLiteral("INSERT INTO LOCKSOBJ (OBJCODE, OBJNAME) VALUES (:p0, :p1)"), {object, QStringLiteral("Объект ") + object});
        Exec(QStringLiteral("DELETE FROM LOCKSPRM WHERE COBJ = :p0"), {object});
        Exec(QStringLiteral("DELETE FROM LOCKLIST WHERE OPER = :p0 AND OBJCODE = :p1"), {oper, object});
        for (const QString& p : params) {
            QString name = p.section(u':', 0, 0), proc = p.section(u':', 1);
            const bool key = name.endsWith(u'+');
            if (key) name.chop(1);
            Exec(QStringLiteral("INSERT INTO LOCKSPRM (COBJ, NAME, DESCR, CMPPROC, CMPMOD, KEYMARK) VALUES (:p0, :p1, :p2, :p3, :p4, :p5)"),
                 {object, name, QStringLiteral("Параметр ") + name, proc, QString(), key ? QStringLiteral("+") : QString()});
        }
        Exec(QStringLiteral("INSERT INTO LOCKLIST (OPER, OBJCODE, IREG, IBRK, FORMULA) VALUES (:p0, :p1, :p2, :p3, :p4)"),
             {oper, object, mode, noBreak, formula});
    }

    ScriptedPrompts prompts;
    QString user = QStringLiteral("IVANOV");
    bool mayBreak = false;
    QStringList audit;
    QStringList shipped;  // the shipped configuration's links of operations and objects

private:
    TLockService* previousService_ = nullptr;
    TLockAdminHooks hooks_;
};
