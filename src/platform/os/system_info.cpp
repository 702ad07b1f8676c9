#include "platform/os/system_info.h"

#include <QDir>
#include <QSysInfo>
#include <QUuid>

#include <pwd.h>
#include <time.h>
#include <unistd.h>

QString HostName() { return QSysInfo::machineHostName(); }

QString ComputerName() { return HostName().toUpper(); }

QString LoginUserName()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString NewGuidString() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString TempFolderPath() { return QDir::tempPath(); }

quint32 GetTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<quint32>(static_cast<quint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

void ReadTimeZoneOnce()
{
    if (qEnvironmentVariableIsSet("TZ")) return;
    // The file the C library reads when TZ is unset; Qt takes this value for an unset TZ too.
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
