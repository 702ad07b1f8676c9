#pragma once
// The program's own help: the map from a help file and a context number or topic name to a
// page built into the program, and the choice of the page a help request opens. No path
// named by a caller or by stored data ever reaches the file system: a help file name is
// only a key.

#include <QList>
#include <QString>

// One line of the context map.
struct THelpMapLine {
    QString fileKey;  // bare file name in upper case, "BRIXTAL.HLP"
    int context = 0;  // the context number, or 0 when the line names a topic
    QString topic;    // the topic name (upper case), empty when the line has a number
    QString page;     // the page below the help root, "brixtal/main_window.html"
    QString title;
};

// The page a help request opens.
struct THelpPage {
    QString fileKey;   // the help file the page belongs to; empty for the program's contents
    QString resource;  // ":/help/brixtal/main_window.html"; anchors are kept
    bool own = false;  // the request has a page of its own (not a contents or index page)
    QString error;     // not empty: the request is refused with this text, nothing opens
};

// The lines of the map in the program's resources, read once.
const QList<THelpMapLine>& HelpMap();
// Reads the map's text; lines that do not hold four tab-separated columns are skipped with
// a warning in the log.
QList<THelpMapLine> ParseHelpMap(const QString& text);

// The key of a help file name: "name", "..\HELP\name" or "..\help\name", with an optional
// window after ">" ("..\HELP\BRIXTAL.HLP>conf"). Any other directory part, "/" or ".."
// makes the name invalid: `valid` is cleared and the key is empty. A blank name is valid
// and gives the empty key.
QString HelpFileKey(const QString& name, bool* valid = nullptr);

// The program's contents page, and the contents and index pages of a file.
THelpPage HelpProgramContents();
THelpPage HelpFileContents(const QString& fileKey);
THelpPage HelpFileIndex(const QString& fileKey);

// The page for a file and a context: context 0 opens the file's contents, an unmapped
// context its index, an unknown file the program's contents, a bad file name nothing.
THelpPage ResolveHelpContext(const QString& file, int context);
// The same over a map of the caller's: a line whose page is missing from the resources
// opens the file's index and leaves a warning in the log.
THelpPage ResolveHelpContext(const QList<THelpMapLine>& map, const QString& file, int context);
// The same for a topic text: empty or "0" the contents, digits a context number, any
// other text a topic name (the index when the map lacks it).
THelpPage ResolveHelpTopic(const QString& file, const QString& topic);

// True when the context has a page of its own in the file; Help buttons show only then.
bool HasHelpTopic(const QString& file, int context);
