/*
 * Maps an errno value to text for the user: related codes, such as EACCES and EPERM, share one
 * message, and unlisted ones take strerror's text, decoded from the locale's encoding.
 */
#include "platform/os/system_error.h"

#include "platform/os/os_messages.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QString::fromUtf16(OsText::CauseNoAccess);
    case EROFS: return QString::fromUtf16(OsText::CauseReadOnlyFs);
    case ENOSPC:
    case EDQUOT: return QString::fromUtf16(OsText::CauseDiskFull);
    case ENOENT:
    case ENOTDIR: return QString::fromUtf16(OsText::CauseNoFolder);
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}
