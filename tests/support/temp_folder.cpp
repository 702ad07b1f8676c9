/*
 * Creates a uniquely named temporary folder and resolves file names against it or the source data
 * folder.
 */
#include "temp_folder.h"

#include <QDir>

TempFolder::TempFolder() : dir_(QDir::tempPath() + "/tramin-test-XXXXXX"), path_(dir_.path()) {}

QString TempFolder::File(const QString& name) const { return QDir(path_).filePath(name); }

QString SourceDataFile(const QString& relative)
{
    return QDir(QStringLiteral(TRAMIN_SOURCE_DIR "/data")).filePath(relative);
}
