#pragma once
// The statements with which the table manager renames, tests, drops and lists physical tables
// on each server kind. Names are checked to be identifiers (one "OWNER." prefix at most) and
// quoted the kind's way; values of catalogue queries are bound, never written into the text.

#include <QString>
#include <QVariantMap>

#include <optional>

struct TPhysicalSql {
    QString Sql;
    QVariantMap Binds;  // by parameter name
};

namespace PhysicalSql {
// Local kinds (SQLite), MS SQL and Oracle; the kinds without a rename of their own
// (Sybase, generic SQL) and InterBase (renamed by copy) raise the unknown-driver text.
TPhysicalSql Rename(int serverKind, const QString& oldName, const QString& newName);
// MS SQL and Oracle ask their catalogue; the other kinds answer from the driver's table list.
std::optional<TPhysicalSql> Exists(int serverKind, const QString& name);
// The DROP TABLE of the kind; MS SQL drops the name without its owner.
QString DropTable(int serverKind, const QString& name);
// What goes with a dropped table on Oracle: its sequence. Nothing on the other kinds.
std::optional<QString> DropDependants(int serverKind, const QString& name, bool dropGenerator);
// The catalogue query of a database's tables; nothing where the driver's list answers.
// `ownerBase` is the owner whose tables an Oracle login reaches through synonyms.
std::optional<TPhysicalSql> TableNames(int serverKind, const QString& ownerBase);
}  // namespace PhysicalSql
