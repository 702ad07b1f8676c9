#include "platform/os/shell_open.h"

#include "platform/os/locations.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool ShellOpen(const QString& target)
{
    if (target.trimmed().isEmpty()) return false;
    QString argument;
    const QUrl url(target, QUrl::StrictMode);
    // A scheme of one letter is a Windows drive, not an address.
    if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile()) {
        argument = target;
    } else {
        // An absolute path never starts with "-", so the opener cannot take it for an option.
        const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : target);
        if (!file.exists()) return false;
        argument = file.absoluteFilePath();
    }
    return QProcess::startDetached(ShellOpenProgram(), {argument});
}
