#pragma once
// The text form of a configuration store: the tree as PART/COLLECT blocks with one line
// per property, for comparing, editing by hand and moving between installations.

#include <QString>

class TCustomConfigBase;

// Writes the whole store from its root; a name without a "." gets ".TXT".
void ExportConfigText(TCustomConfigBase& store, const QString& fileName);
// Reads a text of that form into the open store, merging with what it holds.
void ImportConfigText(TCustomConfigBase& store, const QString& fileName);
