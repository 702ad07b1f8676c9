/*
 * Creates a throwaway Firebird database through the client library, opens it through Qt's QIBASE
 * driver and passes the connection to ExpectSameRows, which compares the rows the SQL form selects
 * with the rows the records pass. The file has to exist before Qt can open it, so CreateDatabase
 * runs first. Without TRAMIN_HAVE_FBCLIENT no test is compiled here.
 */
#include "filter_fixture.h"
#include "support/temp_folder.h"

#include <QDate>

#ifdef TRAMIN_HAVE_FBCLIENT
#include <ibase.h>
#endif

namespace {

using namespace filter_test;

#ifdef TRAMIN_HAVE_FBCLIENT

// An embedded database file of the test's own; the engine checks no password there.
bool CreateDatabase(const QString& path, QString& error)
{
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' "
                                          "DEFAULT CHARACTER SET UTF8")
                               .arg(path)
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Both handles start at 0 because CREATE DATABASE runs with no attachment and no transaction;
    // on success it fills db with an attachment to the new file.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        char buffer[512];
        // fb_interpret moves p along the status vector, one message a call, and returns 0 at its
        // end.
        const ISC_STATUS* p = status;
        while (fb_interpret(buffer, sizeof buffer, &p) > 0) error += QString::fromLocal8Bit(buffer) + u'\n';
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

QVariant ForFirebird(const Variant& v)
{
    switch (v.VType()) {
    case varNull: return QVariant();
    case varDate: return ToQDate(v.AsDateTime());
    case varBoolean: return v.AsBool();
    case varInteger: return v.AsInteger();
    case varDouble: return v.AsDouble();
    default: return v.AsString();
    }
}

TEST(FilterSql, FirebirdSelectsTheRowsTheRecordsPass)
{
    const TempFolder folder;
    const QString path = folder.File(QStringLiteral("filter.fdb"));
    QString error;
    ASSERT_TRUE(CreateDatabase(path, error)) << error.toStdString();
    const QString connection = QStringLiteral("filter_firebird_test");
    {
        // The inner block ends the life of db before removeDatabase, which Qt requires to run with
        // no copy of the connection left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        ExpectSameRows(db, skInterBase,
                       QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(40), SUMMA DOUBLE "
                                      "PRECISION, CNT INTEGER, D DATE, FLAG BOOLEAN, GRP VARCHAR(10))"),
                       ForFirebird, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

#endif

}  // namespace
