#pragma once
// The stored window layout of a table form: the collection LAYOUT under "TFORMS\" + alias +
// "\" in the table settings store (CONFIG.DAT). Its item numbers and widths are shared with
// stored files, so one table of items serves the write and the read.

#include <QString>

class TTfInfo;

// Which placement of the description a window keeps.
enum class TTfWindowKind { Mdi, Modal, Lookup };

// Writes the placement of the window kind and the tree, node and calendar items; the store's
// errors are shown and the caller goes on.
void SaveTfLayout(const TTfInfo& info, TTfWindowKind kind, const QString& storeName);
// Reads whatever LAYOUT holds into the description; missing items leave members as they are,
// a window state of 3 or more is ignored. A store that cannot be opened reads nothing.
void LoadTfLayout(TTfInfo& info, const QString& storeName);
