/*
 * Prepares a database, a table dictionary and a users file for each test and points the program's
 * global administration at them. A test first describes its tables, which also creates them, then
 * plants rows and cards as other programs would leave them, calls the administration, and reads
 * the results back from the table and the file. The planting and reading helpers go around the
 * administration, so a mistake there cannot hide itself. Teardown puts back the global state that
 * setup replaced, in particular the message handler and the current administration.
 */
#pragma once
// User-administration tests on each server: a fresh installation whose database TRAMIN is
// of the driver, the dictionary describing CFG_USERACCS and CFG_SYSLOG, an empty users file
// and an administration with an administrator logged on.

#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "config/config_base.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

// The message of what `f` raises; "(no error)" when it raises nothing.
inline QString MessageOf(const std::function<void()>& f)
{
    // Only the program's own Exception is caught; anything else goes on to the test framework and
    // fails the test.
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

// Warnings the code under test wrote.
inline QStringList& CapturedWarnings()
{
    // One list for the whole test program. The message handler is a plain function pointer and
    // cannot capture a fixture, so it needs a place it can reach without one.
    static QStringList list;
    return list;
}

class AdminTest : public TablesTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        db = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("TRAMIN"));
        db->Open();
        // The dictionary is global. Its file is moved into the directory of the test, and TearDown
        // sets the plain name again.
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        usersFile = dir.File(QStringLiteral("Brixtal.dat"));
        TConfigBase store;
        ASSERT_TRUE(store.Create(usersFile));
        store.SetSign(2, QStringLiteral("ME"));
        store.Close();
        // The call returns the administration used so far, which TearDown puts back before adm is
        // destroyed.
        previousAdm = SetAdmUser(&adm);
        adm.UsersFileName = usersFile;
        adm.CurrentUser.Login = QStringLiteral("ADMIN");
        // Saving other users' accounts takes an administrator, so tests of refusals lower the kind
        // themselves.
        adm.CurrentUser.Kind = kUserAdministrator;
        adm.MinPassLenCache = 0;
        adm.PassValidityCache = 30;
        // The list outlives a test, so warnings of the test before have to go.
        CapturedWarnings().clear();
        // Captures nothing, as Qt takes a function pointer here. Warnings are collected and
        // messages of other types are dropped while a test runs.
        previousHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) CapturedWarnings() << text;
        });
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        // Closed while the database still exists: db is a member and goes only after TearDown.
        AuditLog().CloseStatement();
        SetAdmUser(previousAdm);
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        TablesTest::TearDown();
    }

    bool Firebird() const { return IsFirebird(GetParam()); }
    // The server kind as table descriptions store it: 4 for Firebird, 0 for SQLite.
    int Kind() const { return Firebird() ? 4 : 0; }

    void Describe(TTblInfo& info, const QString& alias)
    {
        info.Alias = alias;
        info.PhysicalName = alias;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
    }
    void Create(TTblInfo& info, bool physical = true)
    {
        // With physical false only the dictionary learns of the table, which gives the state
        // "described but not in the database".
        if (physical) {
            TTable t;
            t.DatabaseName = info.Database;
            t.TableName = info.PhysicalName;
            info.FillFieldDefs(t.FieldDefs());
            info.FillIndexDefs(t.IndexDefs());
            t.CreateTable();
        }
        GetTblMan()->SaveTblInfo(info, false);
    }
    // SQLite keeps texts of any length: a trigger gives a column the width Firebird enforces.
    void LimitWidth(const QString& table, const QString& field, int width, bool onUpdate)
    {
        // Firebird refuses a text that is too long by the column's declared width and needs no
        // trigger.
        if (Firebird()) return;
        // The first arg call fills %1 to %3 at once, the second puts the width into %4. CFG_SYSLOG
        // and MESSAGE give the trigger CFG_SYSLOG_MESSAGE_W. It covers inserts or updates, not
        // both, and RAISE(ABORT) fails the statement and undoes its changes.
        db->Execute(QStringLiteral("CREATE TRIGGER %1_%2_W BEFORE %3 ON %1 WHEN length(NEW.%2) > %4 "
                                   "BEGIN SELECT RAISE(ABORT, 'string right truncation'); END")
                        .arg(table, field, onUpdate ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"))
                        .arg(width));
    }
    void DescribeAccounts(int hashWidth = 128, bool physical = true)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("CFG_USERACCS"));
        AddField(info, "LOGIN", TblKind::Character, 20);
        AddField(info, "HASHP", TblKind::Character, hashWidth);
        AddField(info, "D_EXPIRE", TblKind::Special, 0, 0, {}, TblSubtype::TimeStamp);
        AddField(info, "FIO", TblKind::Character, 60);
        AddField(info, "ROLELIST", TblKind::Character, 200);
        AddField(info, "MAINROLE", TblKind::Character, 40);
        AddField(info, "BANMODULELIST", TblKind::Character, 100);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "CFG_USERACCS_PK";
        pk->Key = "LOGIN";
        pk->Primary = pk->Unique = true;
        Create(info, physical);
        // Limits updates, the way an existing hash is replaced; planted rows are inserts and pass
        // on SQLite at any length. The trigger needs the real table, hence the condition.
        if (physical) LimitWidth(QStringLiteral("CFG_USERACCS"), QStringLiteral("HASHP"), hashWidth, true);
    }
    void DescribeLog(bool physical = true)
    {
        TTblInfo info;
        Describe(info, QStringLiteral("CFG_SYSLOG"));
        AddField(info, "CAPTION", TblKind::Character, 40);
        AddField(info, "USER_NAME", TblKind::Character, 20);
        AddField(info, "TIME_EVENT", TblKind::Special, 0, 0, {}, TblSubtype::TimeStamp);
        AddField(info, "MODUL", TblKind::Character, 60);
        AddField(info, "USER_ROLE", TblKind::Character, 60);
        AddField(info, "WORKSTATION", TblKind::Character, 100);
        AddField(info, "EXE_FILE", TblKind::Character, 250);
        AddField(info, "MESSAGE", TblKind::Character, 40);
        Create(info, physical);
        if (physical) LimitWidth(QStringLiteral("CFG_SYSLOG"), QStringLiteral("MESSAGE"), 40, false);
    }
    // A row as another program (or an older one) left it; an empty expiry is NULL.
    void AddAccount(const QString& login, const QString& hash, const QDateTime& expire = {},
                    const QString& fio = {})
    {
        TParams p;
        p.CreateParam(ftString, QStringLiteral("l"), ptInput).SetAsString(login);
        p.CreateParam(ftString, QStringLiteral("h"), ptInput).SetAsString(hash);
        TParam& e = p.CreateParam(ftDateTime, QStringLiteral("e"), ptInput);
        // An invalid QDateTime, the default argument, is stored as NULL. The null date of
        // 30.12.1899 is valid and is stored as a date.
        expire.isValid() ? e.SetAsDateTime(FromQDateTime(expire)) : e.Clear();
        p.CreateParam(ftString, QStringLiteral("f"), ptInput).SetAsString(fio);
        db->Execute(QStringLiteral("INSERT INTO CFG_USERACCS (LOGIN, HASHP, D_EXPIRE, FIO) VALUES (:l, :h, :e, :f)"), &p);
    }
    // One column of the rows of a statement, as texts.
    QStringList Column(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList out;
        // Takes the first field of each row, and shows NULL as a word so that it differs from
        // empty text.
        for (; !q.Eof(); q.Next()) out << (q.Fields()[0].IsNull() ? QStringLiteral("NULL") : q.Fields()[0].AsString());
        return out;
    }
    QString HashOf(const QString& login)
    {
        // The login is matched exactly and put into the statement as it is, so it must contain no
        // quote. Without a row, value(0) gives an empty string.
        return Column(QStringLiteral("SELECT HASHP FROM CFG_USERACCS WHERE LOGIN = '%1'").arg(login)).value(0);
    }
    // A card of the users file as an older program wrote it.
    void AddFileCard(qint32 number, const QString& login, int kind, const QString& fio = {},
                     const QByteArray& oldPassword = {})
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(usersFile, false, QString()));
        const int list = s.OpenPart(-1, QStringLiteral("LISTUSER"), true);
        // The part is opened for creation, so a second call with the same number writes over the
        // fields of the first card.
        const int part = s.OpenPart(list, QStringLiteral("USER") + QString::number(number), true);
        const int coll = s.OpenCollection(part, QStringLiteral("DESCUSER"), true);
        s.WriteInteger(coll, 1, number);
        s.WriteString(coll, 2, login);
        s.WriteString(coll, 3, fio);
        s.WriteInteger(coll, 5, kind);
        // A null array leaves the password field out, while a block of zero bytes is written.
        if (!oldPassword.isNull()) s.WriteBinary(coll, 4, qint32(oldPassword.size()), oldPassword.constData());
        s.CloseCollection(coll);
        s.ClosePart(part);
        s.ClosePart(list);
        s.Close();
    }
    // The numbers of the user parts of the users file.
    QStringList FileParts()
    {
        TConfigBase s;
        EXPECT_TRUE(s.Open(usersFile, false, QString()));
        QStringList out;
        // Opened without creation, so looking does not add the list to the file; a result below 1
        // means there is none, and the names stay empty.
        const int list = s.OpenPart(-1, QStringLiteral("LISTUSER"), false);
        if (list >= 1) {
            QString name;
            TConfigBaseFindRec rec;
            for (bool more = s.FindFirst(list, name, rec); more; more = s.FindNext(list, name, rec)) out << name;
            s.ClosePart(list);
        }
        s.Close();
        return out;
    }

    TestInstallation inst;
    ScriptedPrompts prompts;
    // Declared after inst, so it is destroyed first and the database is released before the
    // installation that holds its directory.
    std::unique_ptr<TDatabase> db;
    QString usersFile;
    TAdmUser adm;
    TAdmUser* previousAdm = nullptr;
    // Null until SetUp stores the old handler. If SetUp stops earlier, passing null to Qt brings
    // back its default handler.
    QtMessageHandler previousHandler = nullptr;
};

inline std::string AdminDriverName(const ::testing::TestParamInfo<TestDriver>& info)
{
    // Becomes the suffix of the test names, so it has to differ between drivers and hold only
    // letters, digits and underscores.
    return TestDriverName(info.param).toStdString();
}
