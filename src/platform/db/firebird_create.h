#pragma once
// Creates a new Firebird database file through the client library: Qt's driver can only
// attach to an existing one. A local path is created by the embedded engine, host:path by
// that server.

#include <QString>

// Raises EDBEngineError with the server's message when the database cannot be created (the
// file exists, the folder is missing, the server refuses the login).
void CreateFirebirdDatabase(const QString& database, const QString& user, const QString& password,
                            int pageSize = 8192);
