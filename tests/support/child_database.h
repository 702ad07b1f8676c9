#pragma once
// The start of a child process of a two-operator test: a start folder of its own holding the
// workstation's number, and the parent's database opened as TRAMIN — the same file on SQLite,
// the same database on embedded Firebird or on the tests' Firebird server.

#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "platform/db/database.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "support/test_firebird_server.h"

#include <QFileInfo>

#include <gtest/gtest.h>

inline void StartChildWorkstation(TempFolder& dir, const QString& workstation)
{
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    TIniFile(dir.File(QStringLiteral("TRAMIN.INI"))).WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), workstation);
    GetComputerNumber(true);
}

// False (with a failure) when the tests' Firebird server the parent used is not there.
inline bool OpenChildDatabase(TDatabase& db, const QString& file, const QString& driver)
{
    db.DatabaseName = QStringLiteral("TRAMIN");
    if (driver.startsWith(QStringLiteral("Firebird"))) {
        // On the server, the parent's server and its password.
        const bool onServer = driver == TestDriverName(TestDriver::FirebirdServer);
        const TestFirebirdServer* server = onServer ? TestFirebirdServer::Get() : nullptr;
        if (onServer && !server) {
            ADD_FAILURE() << "no Firebird server for the child";
            return false;
        }
        db.DriverName = QStringLiteral("INTRBASE");
        db.Params = {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=SYSDBA"),
                     QStringLiteral("PASSWORD=") + (server ? server->Password() : QStringLiteral("masterkey"))};
    } else {
        db.DriverName = QStringLiteral("STANDARD");
        db.Params = {QStringLiteral("PATH=") + QFileInfo(file).absolutePath(),
                     QStringLiteral("DATABASE NAME=") + QFileInfo(file).fileName(), QStringLiteral("BUSY TIMEOUT=60000")};
    }
    db.Open();
    return true;
}
