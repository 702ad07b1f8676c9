#pragma once
// Facts of the machine and the session that the program records and compares: names of the
// computer and the user, new GUIDs, the temporary folder and the millisecond counter.

#include <QString>

// The computer name: the host name in upper case.
QString ComputerName();
// The host name as the network library gives it.
QString HostName();
// The user's login name; empty when it cannot be had.
QString LoginUserName();
// A new GUID in the Windows text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
QString NewGuidString();
// The folder for temporary files, without a trailing separator.
QString TempFolderPath();
// Milliseconds since the system started, wrapping at 2^32 like the Windows counter.
quint32 GetTickCount();
