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
// The menu and users file of the installation: the menu tree, the rights of its items and
// the user cards.
inline constexpr auto kMenuFile = "ADMIN.DAT";
// The role the administrator's card and account carry, allowed every menu item.
inline constexpr auto kAdministratorsRole = "ADMINISTRATOR";
// The menu file's layout: the tree's root part, the collection of a submenu's own properties
// and the property numbers of an item.
inline constexpr auto kMenuRoot = "MNUADM";
inline constexpr auto kSubMenu = "__SUBMNU__";
inline constexpr int kMenuCaption = 10;
inline constexpr int kMenuKind = 30;
inline constexpr int kMenuActivatorName = 50;
inline constexpr int kMenuActivatorParam = 60;
inline constexpr int kMenuSysProc = 70;
inline constexpr int kMenuToolPanel = 100;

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
// before is changed, and what the build wrote is removed again. With `withSampleData` the new
// installation also gets the sample enterprise of `sampleDir` (the program's own when empty);
// a sample file that does not fit fails the build in the same way.
TInstallResult BuildDefaultInstallation(const QString& folder, const QString& contentDir = {},
                                        bool withSampleData = false, const QString& sampleDir = {});

// Raises EDefaultInstallation naming the folder and the cause when a file cannot be made in
// the installation's folder: SQLite keeps its -wal and -shm files beside the database, so
// nothing could be read or logged on there.
void CheckInstallationWritable(const QString& folder);
