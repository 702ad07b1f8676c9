/*
 * Finds the installed programs that open mailto links by walking the "applications" folder of each
 * data directory for *.desktop files. The directories come in order of precedence, and one set of
 * desktop ids spans the whole walk, so the first file met for an id decides for that id. A file
 * that is first for its id is then parsed, and those that qualify are gathered and sorted by name.
 */
#include "configdb/mail_handlers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

QStringList DefaultDataDirs()
{
    // The user's own directory goes in first, because ListMailHandlers lets the earlier directory
    // win for a repeated id.
    QStringList dirs;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    dirs << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty()) system = QStringLiteral("/usr/local/share:/usr/share");
    dirs << system.split(u':', Qt::SkipEmptyParts);
    return dirs;
}

// The [Desktop Entry] group's keys that matter; false for an entry that is no mail handler.
bool ReadEntry(const QString& path, QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    bool inEntry = false, mailto = false, hidden = false, application = true;
    name.clear();
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Leaving the main group stops the reading of keys, so the Name of a later group such as
        // an action cannot replace the entry's own.
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry) continue;
        // Split at the first "=", so a value may hold more of them. A translated key such as
        // "Name[de]" does not equal "Name" and is passed over.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name")) name = value;
        else if (key == QLatin1String("MimeType"))
            mailto = value.split(u';', Qt::SkipEmptyParts).contains(QStringLiteral("x-scheme-handler/mailto"));
        else if (key == QLatin1String("Hidden") || key == QLatin1String("NoDisplay"))
            hidden = hidden || value == QLatin1String("true");
        else if (key == QLatin1String("Type"))
            application = value == QLatin1String("Application");
    }
    // An entry without a Type counts as an application, but one without a Name is dropped.
    return mailto && !hidden && application && !name.isEmpty();
}

}  // namespace

std::vector<TMailHandler> ListMailHandlers(const QStringList& dataDirs)
{
    std::vector<TMailHandler> out;
    QSet<QString> seen;
    for (const QString& dir : dataDirs.isEmpty() ? DefaultDataDirs() : dataDirs) {
        const QString apps = QDir(dir).filePath(QStringLiteral("applications"));
        QDirIterator it(apps, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Desktop ids of sub-folders join the folder names with "-".
            const QString id = QDir(apps).relativeFilePath(path).replace(u'/', u'-');
            if (seen.contains(id)) continue;
            // The id is recorded before the entry is read, so a user's file with Hidden=true also
            // hides the system's entry of the same id. The id of "kde/mail.desktop" is
            // "kde-mail.desktop".
            seen.insert(id);
            QString name;
            if (ReadEntry(path, name)) out.push_back({name, id});
        }
    }
    std::sort(out.begin(), out.end(), [](const TMailHandler& a, const TMailHandler& b) {
        return a.Name.localeAwareCompare(b.Name) < 0;
    });
    return out;
}
