/*
 * Sends one CREATE DATABASE statement straight through the client library and then detaches; a
 * refusal is thrown as EDBEngineError with the SQL code and the joined messages, and a build
 * without the client library raises FirebirdMissing.
 */
#include "platform/db/firebird_create.h"

#include "platform/db/db_error.h"
#include "platform/db/firebird_embedded.h"
#include "platform/db/sql_dialect.h"

#ifdef TRAMIN_HAVE_FBCLIENT
#include <ibase.h>
#endif

void CreateFirebirdDatabase(const QString& database, const QString& user, const QString& password,
                            int pageSize)
{
#ifdef TRAMIN_HAVE_FBCLIENT
    // The path and the login are quoted values put in whole: a "%" in them is theirs, never
    // a marker of a format.
    const QString sql = QLatin1String("CREATE DATABASE ") + SqlTextLiteral(database) + QLatin1String(" USER ") +
                        SqlTextLiteral(user) + QLatin1String(" PASSWORD ") + SqlTextLiteral(password) +
                        QLatin1String(" PAGE_SIZE ") + QString::number(pageSize) +
                        QLatin1String(" DEFAULT CHARACTER SET UTF8");
    PrepareFirebirdClient();
    const QByteArray bytes = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    // Both handles start at zero: the statement itself makes the attachment and stores it in db.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, bytes.constData(), SQL_DIALECT_V6,
                                   nullptr)) {
        const long code = isc_sqlcode(status);
        QString text;
        char buffer[512];
        const ISC_STATUS* p = status;
        // fb_interpret moves p to the next message and returns 0 when none is left, so text holds
        // one message after another.
        while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
            if (!text.isEmpty()) text += QLatin1Char('\n');
            text += QString::fromLocal8Bit(buffer);
        }
        const QString message = DbMessage(DbText::FirebirdCreateFailed).arg(database, text);
        throw EDBEngineError(message, {TDBError{DbiErr::General, int(code), text}},
                             QStringLiteral("CREATE DATABASE"));
    }
    // A successful statement leaves this program attached to the new database.
    isc_detach_database(status, &db);
#else
    Q_UNUSED(database);
    Q_UNUSED(user);
    Q_UNUSED(password);
    Q_UNUSED(pageSize);
    DatabaseError(DbText::FirebirdMissing);
#endif
}
