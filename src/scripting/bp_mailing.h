#pragma once
// The mail of procedures: Mail and a data set's EMail hand their four texts to the entries
// "Mailing" and "EMailing" of the program's export table, looked up at every call. The
// program itself exports neither; a module that does supplies the sending. A missing entry
// and any failure of the sending are shown as a warning and the procedure goes on.

#include <QStringList>

class TXTable;

// The entry "Mailing": the four texts (null for an empty one) and a flag, always 0.
using TMailingEntry = void (*)(const char* text1, const char* text2, const char* text3, const char* text4,
                               unsigned char flag);
// The entry "EMailing": the table of the data set, then as "Mailing".
using TEMailingEntry = void (*)(TXTable* table, const char* text1, const char* text2, const char* text3,
                                const char* text4, unsigned char flag);

void CallMailing(const QStringList& texts);
void CallEMailing(TXTable& table, const QStringList& texts);
