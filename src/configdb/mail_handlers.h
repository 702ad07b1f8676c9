#pragma once
// The desktop's mail handlers: the applications whose XDG desktop entries take "mailto"
// links, read from the application folders of the XDG data directories (the user's first).

#include <QString>
#include <QStringList>

#include <vector>

struct TMailHandler {
    QString Name;      // the entry's Name
    QString DesktopId; // the file name, as xdg-mime names the handler
};

// Every visible handler once, by desktop id, the first folder's entry winning; sorted by name.
// `dataDirs` empty: $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or
// /usr/local/share:/usr/share).
std::vector<TMailHandler> ListMailHandlers(const QStringList& dataDirs = {});
