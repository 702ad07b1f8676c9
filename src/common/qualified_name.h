#pragma once
// Names qualified by an owner ("OWNER.NAME") and the names of tables' shadow copies.

#include <QString>

// The name unchanged when it is empty, already qualified, or the owner is empty.
QString QualifyName(const QString& name, const QString& owner);
// The part after the first "."; the whole name when it has none.
QString TextAfterDot(const QString& name);
// With the flag, qualified by the owner; without it, the part after the first "." trimmed.
QString QualifyOrStripName(const QString& name, bool qualify, const QString& owner);
// The name of a table's shadow copy on the given server kind.
QString QualifiedNameToAlias(const QString& tableName, int serverKind);
