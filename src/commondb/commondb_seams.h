#pragma once
// What the database helpers of the common services need from parts of the program built
// after them: the main connection, the notice to the open table forms, and the second
// connection of the new-identifier service. Each later part installs its side; until then
// the defaults below answer.

#include "common/seam.h"

#include <QString>

#include <memory>

class TDataSet;
class TDatabase;

// The name of the new-identifier service's own connection.
inline constexpr char kIdServiceConnection[] = "TMP_IDSRVC";
// On SQLite the counters live in a small file of their own beside the main database, so that
// a counter written on the second connection never waits for the caller's own write
// transaction on the main file. The installation names that file under this alias; without
// the alias the file IDSRVC.db in the main database's folder is used.
inline constexpr char kIdServiceAlias[] = "TraminIDS";
inline constexpr char kIdServiceFile[] = "IDSRVC.db";

class TTableFormsNotice {
public:
    virtual ~TTableFormsNotice() = default;
    // Refreshes the open table forms of the alias (all for an empty one), or, with the
    // notice "commit tran" / "rollback tran", carries out / drops the refreshes they put off
    // during a transaction. Nothing while no table forms are built.
    virtual void RefreshTableForms(const QString& aliasOrNotice, TDataSet* excluded);
    // A new auto-refresh setting (the text of cfg_autorefresh) for the open table forms'
    // periodic refresh. Nothing while no table forms are built.
    virtual void SetRefreshTime(const QString& text);
};
TSeam<TTableFormsNotice>& TableFormsNoticeSeam();
void RefreshTableForms(const QString& aliasOrNotice, TDataSet* excluded = nullptr);
void SetTableFormsRefreshTime(const QString& text);

class TCommonDbConnections {
public:
    virtual ~TCommonDbConnections() = default;
    // The main connection ("TRAMIN"); null when the session has none.
    virtual TDatabase* MainDatabase();
    // A connected second connection named `name` beside the main one, same login; on SQLite
    // the new-identifier service's own file (see kIdServiceAlias). Null when the main
    // database is not open. The start-up's connection maker replaces this one.
    virtual std::unique_ptr<TDatabase> CreateTempConnection(const QString& name);
};
TSeam<TCommonDbConnections>& CommonDbConnectionsSeam();
// The main connection, with the transaction notices hung on it.
TDatabase* MainDatabase();
