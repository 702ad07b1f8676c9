#pragma once
// A fresh folder for one test, removed with its contents afterwards.

#include <QString>
#include <QTemporaryDir>

class TempFolder {
public:
    TempFolder();
    const QString& Path() const { return path_; }
    // The full path of a file inside the folder.
    QString File(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// A file of the source tree's data/ folder (test fixtures and the default configuration).
QString SourceDataFile(const QString& relative);
