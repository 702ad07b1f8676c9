#pragma once
// The office program (LibreOffice) as the tests run it, headless with a profile of their own:
// files converted from one format to another, to be read back by the program.

#include "support/temp_folder.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Its path; empty where it is not installed (the tests that need it skip, saying so).
inline QString LibreOffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// Converts `from` into the folder's "out" with LibreOffice ("xlsx:Calc MS Excel 2007 XML", ...);
// the converted file's path (there only when the conversion worked).
inline QString Convert(const QString& from, const QString& to, const TempFolder& folder, const QString& inFilter = QString())
{
    QProcess p;
    p.setWorkingDirectory(folder.Path());
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + folder.File(QStringLiteral("profile")), QStringLiteral("--headless")};
    if (!inFilter.isEmpty()) args << QStringLiteral("--infilter=") + inFilter;
    args << QStringLiteral("--convert-to") << to << QStringLiteral("--outdir") << folder.File(QStringLiteral("out")) << from;
    p.start(LibreOffice(), args);
    if (!p.waitForFinished(300000)) return QString();
    const QString ext = to.section(u':', 0, 0);
    return folder.File(QStringLiteral("out/") + QFileInfo(from).completeBaseName() + u'.' + ext);
}
