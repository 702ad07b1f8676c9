#pragma once
// Facts of the machine and the session that the program records and compares: names of the
// computer and the user, new GUIDs, the temporary folder, the millisecond counter and the
// local time zone.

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

// Has the C library read the machine's time zone once for the whole run: with TZ unset it
// looks at /etc/localtime again at every local date and time it makes. TZ is set to name that
// same file, so local dates and times stay exactly as they were; a TZ already set is kept.
// Called first thing in main, before any thread starts.
void ReadTimeZoneOnce();
