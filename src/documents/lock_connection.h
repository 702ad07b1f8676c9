#pragma once
// The connection of the logical locks, "TMP_LOCKOPER": the lock log and the lock
// configuration are read and written on it, outside every transaction of the operations they
// guard, each statement taking effect on its own. On a server it is a second connection to the
// main database; on SQLite the lock tables live in a small database file of their own beside
// the main one, so that a lock never waits for the main connection's write transaction.
// With it comes this program's live mark (see live_mark.h).

#include <QString>

class TDatabase;
class TLiveMark;

inline constexpr char kLockConnection[] = "TMP_LOCKOPER";
// The SQLite file of the lock tables, beside the main database.
inline constexpr char kLockFile[] = "traminlocks.db";
// The query store whose group "Блокировки" holds the lock statements.
inline constexpr char kLockQueryStore[] = "QUEROPL.DAT";

// The tables of the lock connection, made on it where they are missing: the locks' and the
// reservations of document numbers.
inline constexpr const char* kLockTables[] = {"LOCKOPER", "LOCKOPRM", "LOCKSOBJ", "LOCKSPRM",
                                               "LOCKLIST", "LOCKSLOG", "LOCKLIVE", "DOCNUM_RES"};

// The connection, made on first use (tried again while it cannot be made); raises when the
// main database is not open or the connection fails.
TDatabase& LockConnection();
// Null until LockConnection has been made.
TDatabase* FindLockConnection();
// This program's live mark, made with the connection.
TLiveMark& LockLiveMark();
// Closes the connection and the mark (the end of the program, a change of database).
void CloseLockConnection();
