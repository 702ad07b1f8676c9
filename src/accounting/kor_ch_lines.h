#pragma once
// A new line inserted into a typical operation of KOR_CH right after the current one: every
// later line of the operation moves up by one, so the numbers stay unique, in one transaction
// on every server kind.

#include <QString>

class TTblInfo;
class TXTable;
struct TKorChAccess;

// The rows of the operation numbered from `line` on move up by one and the line `line` is
// added, with the group when one is given. Refused whole when the operator may not write the
// operation; a failure leaves every line as it was. Two writers at once are taken one after
// the other.
void InsertLineAt(const TKorChAccess& access, const QString& number, int line, const QString& group);
// The same over the given description of KOR_CH (null: the dictionary's).
void InsertLineAt(const TTblInfo* info, const TKorChAccess& access, const QString& number, int line, const QString& group);

// The window's insert request: for the kind "CORR_SPR" (any case, blanks around) and a table
// not inserting, a line after the current row, which becomes the new line. Errors are shown.
void InsertOperLine(TXTable& table, const QString& kind);
