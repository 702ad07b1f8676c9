/*
 * Gives the common services their default links to the table forms and to the database
 * connections, each held in a seam whose implementation can be replaced. The free functions go
 * through the seams on each call, so a replacement takes effect for later calls without changes in
 * the callers.
 */
#include "commondb/commondb_seams.h"

#include "commondb/transactions.h"

#include "platform/db/database.h"
#include "platform/db/session.h"

#include <QDir>
#include <QFileInfo>

void TTableFormsNotice::RefreshTableForms(const QString&, TDataSet*) {}
void TTableFormsNotice::SetRefreshTime(const QString&) {}

TSeam<TTableFormsNotice>& TableFormsNoticeSeam()
{
    // The fallback is declared before the seam that is built on it, so it is also destroyed after
    // it.
    static TTableFormsNotice fallback;
    static TSeam<TTableFormsNotice> seam(fallback);
    return seam;
}

void RefreshTableForms(const QString& aliasOrNotice, TDataSet* excluded)
{
    TableFormsNoticeSeam().Get().RefreshTableForms(aliasOrNotice, excluded);
}

TDatabase* TCommonDbConnections::MainDatabase() { return Session().FindDatabase(QStringLiteral("TRAMIN")); }

std::unique_ptr<TDatabase> TCommonDbConnections::CreateTempConnection(const QString& name)
{
    // The global function is named explicitly because the member of the same name hides it; this
    // way a replaced main connection and its transaction notices are respected.
    TDatabase* main = ::MainDatabase();
    if (!main || !main->Connected()) return nullptr;
    auto db = std::make_unique<TDatabase>(&main->Session());
    db->DatabaseName = name;
    if (main->ServerKind() == skLocal) {
        if (main->Session().IsAlias(QLatin1String(kIdServiceAlias))) {
            db->AliasName = QLatin1String(kIdServiceAlias);
        } else {
            db->DriverName = QStringLiteral("STANDARD");
            // Without the alias the path is taken from the folder of the main database file, so
            // both files stay side by side.
            db->Params = {QStringLiteral("PATH=") + QFileInfo(main->Location()).absolutePath(),
                          QStringLiteral("DATABASE NAME=") + QLatin1String(kIdServiceFile)};
        }
        // A held counter is waited for by the service's own growing pauses, bounded by its
        // time-out; the engine's own wait stays short.
        db->Params << QStringLiteral("BUSY TIMEOUT=50");
    } else {
        db->AliasName = main->AliasName;
        db->DriverName = main->DriverName;
        db->Params = main->Params;
    }
    db->LoginPrompt = false;
    // If opening throws, the unique_ptr frees the half-made connection.
    db->Open();
    return db;
}

TSeam<TCommonDbConnections>& CommonDbConnectionsSeam()
{
    static TCommonDbConnections fallback;
    static TSeam<TCommonDbConnections> seam(fallback);
    return seam;
}

TDatabase* MainDatabase()
{
    // Once the common services know the main connection, every ending of its transactions
    // reaches the table forms, whoever ends it.
    TDatabase* db = CommonDbConnectionsSeam().Get().MainDatabase();
    if (db) HangTransactionNotices(*db);
    return db;
}

void SetTableFormsRefreshTime(const QString& text) { TableFormsNoticeSeam().Get().SetRefreshTime(text); }
