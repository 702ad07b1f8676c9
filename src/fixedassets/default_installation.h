#pragma once
// The first start in an empty folder: the installation's ini files, its stores filled from
// the default content built into the program, every described table created in the local
// SQLite databases and the administrator's account waiting for its first password.

#include "platform/base/exception.h"

#include <QString>
#include <QStringList>

// The file whose presence makes a folder an installation; it is written last, so a build
// that stops half way is never taken for a whole one.
inline constexpr auto kInstallationMark = "TRAMIN.INI";
// The files a build writes, the mark last; a folder holding any of them without the mark is
// left alone.
QStringList DefaultInstallationFiles();

class EDefaultInstallation : public Exception {
public:
    using Exception::Exception;
};

enum class TInstallResult { Present, Built };

// Builds the installation in `folder` (made when missing) from the text exports in
// `contentDir` (the program's own content when empty). An installation already there is
// left as it is. A folder with part of an installation, one that cannot be written, damaged
// content or a table that cannot be made raise EDefaultInstallation: nothing that was there
// before is changed, and what the build wrote is removed again.
TInstallResult BuildDefaultInstallation(const QString& folder, const QString& contentDir = {});
