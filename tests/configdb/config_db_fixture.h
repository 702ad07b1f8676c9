/*
 * Gives a parameter-database test its own installation, database, logged-on user and scripted
 * answers, and puts the process-wide objects back afterwards. ConfigDBTest takes the driver as its
 * parameter, opens the database in SetUp and makes a TConfigDB that is not loaded yet, so a test
 * changes settings first and then calls Load. AddRow and Rows go to the table by plain SQL, past
 * the TConfigDB under test, which lets a test compare what that object did with what is stored.
 */
#pragma once
// Parameter-database tests on each server: a fresh installation whose own database TRAMIN is
// of the driver, an empty table dictionary, the test's own TConfigDB and a user logged on.

#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "configdb/config_dialog_params.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_man.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// Installs itself as the current services for its lifetime and then restores the former ones, so
// instances must end in the reverse order of their making. Requests to end the program or open its
// dialogs are counted or recorded, and the code under test runs on after them.
class TestUser : public ConfigDBServices {
public:
    TestUser() { previous_ = SetConfigDBServices(this); }
    ~TestUser() override { SetConfigDBServices(previous_); }
    QString UserCode() override { return code; }
    QString UserFIO() override { return fio; }
    bool IsAdministrator() override { return admin; }
    int UserFileCount() override
    {
        ++userFileReads;
        return userFileCount;
    }
    std::vector<std::pair<QString, QString>> UserList() override { return users; }
    QString ProgramVersion() override { return version; }
    QString ModuleCode() override { return module; }
    void Terminate() override { ++terminated; }
    void ShowMassOperations() override { ++massOperations; }
    int ShowModuleSetup(const QString& text, bool) override
    {
        setupTexts << text;
        // With no scripted answer the dialog counts as cancelled, so a failed load is not tried
        // again.
        return setupAnswers.isEmpty() ? mrCancel : setupAnswers.takeFirst();
    }
    std::optional<QString> ProvideParamText(const QString& c, bool) override
    {
        if (!provider) return std::nullopt;
        return provided.value(c);
    }

    QString code = QStringLiteral("IVANOV");
    QString fio = QStringLiteral("Иванов И.И.");
    bool admin = false;
    int userFileCount = 0;
    int userFileReads = 0;
    std::vector<std::pair<QString, QString>> users;
    QString version = QStringLiteral("10.85");
    QString module = QStringLiteral("osn");
    int terminated = 0;
    int massOperations = 0;
    QStringList setupTexts;
    QList<int> setupAnswers;
    bool provider = false;
    QMap<QString, QString> provided;

private:
    ConfigDBServices* previous_ = nullptr;
};

// The program's package settings afresh from its data file while it lives, so that no cached
// value survives from another test.
class FreshConfigParams {
public:
    FreshConfigParams() : params(Text(), QStringLiteral("CONFIG_PARAMS.TSV")) { previous_ = SetPackageConfigParams(&params); }
    ~FreshConfigParams() { SetPackageConfigParams(previous_); }
    static QString Text()
    {
        QFile file(QStringLiteral(":/default/CONFIG_PARAMS.TSV"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    TConfigParams params;

private:
    TConfigParams* previous_ = nullptr;
};

// The tests lay their row ranges around this day: 2001-04-01..2001-12-31 is current, a row ending
// 2001-03-31 is past.
inline TDateTime FixedToday() { return EncodeDate(2001, 6, 15); }

class ConfigDBTest : public TablesTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        db = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("TRAMIN"));
        db->Open();
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        cfg = std::make_unique<TConfigDB>();
        // Set before a load or write, since the current row is chosen by this date and the real
        // day would make the expected ranges drift.
        cfg->Today = &FixedToday;
        previous = SetConfigDB(cfg.get());
    }
    void TearDown() override
    {
        // The global pointer goes back first, so it does not point at a destroyed TConfigDB.
        SetConfigDB(previous);
        cfg.reset();
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        TablesTest::TearDown();
    }

    bool Load(bool checkVersion = false) { return cfg->Load(checkVersion); }
    // The test's database opened again with another busy timeout.
    void SetBusyTimeout(int ms)
    {
        db->Close();
        db->Params << QStringLiteral("BUSY TIMEOUT=%1").arg(ms);
        db->Open();
    }
    // A second connection that holds a write transaction over the rows of the code.
    std::unique_ptr<TDatabase> HoldRowsOf(const QString& code)
    {
        auto locker = std::make_unique<TDatabase>();
        locker->DatabaseName = QStringLiteral("LOCKER");
        locker->AliasName = QStringLiteral("TRAMIN");
        locker->Params = db->Params;
        locker->Open();
        locker->StartTransaction();
        TParams p;
        p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(code);
        // Setting XVALUE to itself takes the write lock and leaves the values alone. The lock
        // lasts while the returned connection keeps its transaction, so the caller must hold on to
        // the pointer.
        locker->Execute(QStringLiteral("UPDATE X_VALUE SET XVALUE = XVALUE WHERE XAR_OBOZ = :c"), &p);
        return locker;
    }
    void Exec(const QString& sql) { db->Execute(sql); }
    // A row of X_VALUE as another program would have left it; empty dates are NULL.
    void AddRow(const QString& code, const QString& oper, const QString& begin, const QString& end,
                const QString& value)
    {
        TParams p;
        p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(code);
        TParam& o = p.CreateParam(ftString, QStringLiteral("o"), ptInput);
        // A null operator becomes NULL, while an empty but non-null one is stored as text; for the
        // dates below both mean NULL.
        oper.isNull() ? o.Clear() : o.SetAsString(oper);
        TParam& b = p.CreateParam(ftDate, QStringLiteral("b"), ptInput);
        begin.isEmpty() ? b.Clear() : b.SetAsDate(QDate::fromString(begin, u"yyyy-MM-dd"));
        TParam& e = p.CreateParam(ftDate, QStringLiteral("e"), ptInput);
        end.isEmpty() ? e.Clear() : e.SetAsDate(QDate::fromString(end, u"yyyy-MM-dd"));
        p.CreateParam(ftString, QStringLiteral("v"), ptInput).SetAsString(value);
        // A value that the TConfigDB has cached hides this row until IncConfigChangeCount is
        // called, or unless the record has NoCache.
        db->Execute(QStringLiteral("INSERT INTO X_VALUE (XAR_OBOZ, COD_OPER, DAT_BEG, DAT_END, XVALUE, FIO_OPER) "
                                   "VALUES (:c, :o, :b, :e, :v, 'x')"),
                    &p);
    }
    // The rows of a code as "begin..end=value", in date order.
    QStringList Rows(const QString& code)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // XVALUE breaks ties between rows of one start date, so twins come out in a fixed order.
        // The code is compared exactly, so rows written in other letters are not listed.
        q.SQL << QStringLiteral("SELECT DAT_BEG, DAT_END, XVALUE FROM X_VALUE WHERE XAR_OBOZ = :c ORDER BY DAT_BEG, XVALUE");
        q.ParamByName(QStringLiteral("c")).SetAsString(code);
        q.Open();
        QStringList out;
        auto day = [](const TField& f) {
            return f.IsNull() ? QStringLiteral("NULL") : ToQDate(f.AsDateTime()).toString(u"yyyy-MM-dd");
        };
        for (; !q.Eof(); q.Next())
            out << day(q.FieldByName(QStringLiteral("DAT_BEG"))) + QStringLiteral("..") +
                       day(q.FieldByName(QStringLiteral("DAT_END"))) + u'=' +
                       q.FieldByName(QStringLiteral("XVALUE")).AsString();
        return out;
    }

    TestInstallation inst;
    TestUser user;
    ScriptedPrompts prompts;
    // Declared after inst, so the connection is destroyed before the installation it was opened
    // in.
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TConfigDB> cfg;
    TConfigDB* previous = nullptr;
};

inline std::string ConfigDBDriverName(const ::testing::TestParamInfo<TestDriver>& info)
{
    return TestDriverName(info.param).toStdString();
}
