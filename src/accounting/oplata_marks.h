#pragma once
// The posting marks that the settlements journal OPLATA keeps for a document: the columns of
// the document type's sides, the rows of the document and its operation, their count, and the
// move of the marks to another operation number (0 clears them).

#include <QString>

class TDelProv;
class TWaitBox;

// The sides of a place in OPLATA (WHERE_OPL): 1 "D", 2 "F", 3 "OT", any other "D", and for 4
// and above a second side "OT". The number of sides.
int OplataSides(int whereOpl, QString sides[2]);

// Fills OplataInfo, OplataMarkField and OplataWhere with its bound values; false after
// "Неполная структура таблицы OPLATA" when a column is missing.
bool PrepareOplataConds(TDelProv& prov, TWaitBox* wait);
// Sets OplataCount; false after the error was shown.
bool CountOplataMarks(TDelProv& prov, TWaitBox* wait);
// The marks of the action's operation become `nom` (NULL for 0) on every side; true and
// OplataChanged when a row changed. Errors pass on (in the caller's transaction).
bool SetOplataMarks(TDelProv& prov, qint32 nom);

// Installs the journal's service that clears a document's marks when its operation goes.
void InstallOplataMarks();
