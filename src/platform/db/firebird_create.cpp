#include "platform/db/firebird_create.h"

#include "platform/db/db_error.h"

#ifdef TRAMIN_HAVE_FBCLIENT
#include <ibase.h>
#endif

namespace {

// The statement carries the path and the login as SQL string literals.
QString Literal(const QString& text)
{
    QString r = text;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

}  // namespace

void CreateFirebirdDatabase(const QString& database, const QString& user, const QString& password,
                            int pageSize)
{
#ifdef TRAMIN_HAVE_FBCLIENT
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 "
                                       "DEFAULT CHARACTER SET UTF8")
                            .arg(Literal(database), Literal(user), Literal(password))
                            .arg(pageSize);
    const QByteArray bytes = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, bytes.constData(), SQL_DIALECT_V6,
                                   nullptr)) {
        const long code = isc_sqlcode(status);
        QString text;
        char buffer[512];
        const ISC_STATUS* p = status;
        while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
            if (!text.isEmpty()) text += QLatin1Char('\n');
            text += QString::fromLocal8Bit(buffer);
        }
        const QString message = DbMessage(DbText::FirebirdCreateFailed).arg(database, text);
        throw EDBEngineError(message, {TDBError{DbiErr::General, int(code), text}},
                             QStringLiteral("CREATE DATABASE"));
    }
    isc_detach_database(status, &db);
#else
    Q_UNUSED(database);
    Q_UNUSED(user);
    Q_UNUSED(password);
    Q_UNUSED(pageSize);
    DatabaseError(DbText::FirebirdMissing);
#endif
}
