#pragma once
// What the postings of other units ask of the journal for an operation they made: its removal
// with its analytics and its number, inside one transaction together with the caller's own
// writes (the marks of the rows that carried it).

#include "common/mdate.h"

#include <QString>

#include <functional>

class TTblInfo;

// One operation of the journal as a posting knows it: its number, the identifier of a line of
// it, and its date (null: read from that line).
struct TDelProv {
    qint32 Nom = 0;
    qint32 NomProv = 0;
    TMDate Date;
};

// Deletes the operation's lines, their analytics and its G_X_NOMS row, then runs `inTransaction`
// (may be empty), all in one transaction on the journal's database; the number of journal lines
// removed. Any failure rolls everything back and passes on.
int DeleteProv(const TTblInfo& journal, TDelProv& prov, const std::function<void()>& inTransaction = {});

// The date of the journal line of the identifier; null when the journal has none.
TMDate GxLineDate(const TTblInfo& journal, qint32 nomProv);
