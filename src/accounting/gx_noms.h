#pragma once
// G_X_NOMS: one row per operation of the journal, keyed by the reporting period of its date
// and its number, with the NOM_PROV of its reference line. The key is what makes an operation
// number unique in its period when several workstations write at one moment: a number is
// taken by inserting its row inside the write's transaction, and a second writer of the same
// number fails on the key and moves on. The table lives on the journal's database; where it
// is missing it is made and filled from the journal's operations.

#include "common/mdate.h"

#include <QString>

#include <functional>

class TTblInfo;

inline constexpr char16_t kGxNomsTable[] = u"G_X_NOMS";

// "yyyymm" of the first month of the reporting period that holds the date.
QString GxNomsPeriod(const TMDate& date);

// Makes the table on the journal's database when it is missing, filled from the journal.
void EnsureGxNoms(const TTblInfo& journal);
// Takes the number for the period: false when the period already has it.
bool InsertGxNoms(const TTblInfo& journal, const QString& period, qint32 nom, qint32 nomProv);
// The statement counting the period's rows of a number (:p0 the period, :p1 the number): in
// a transaction that keeps every other writer out (SQLite's), a number it finds free stays
// free till the operation's row goes in with its reference line, in one write.
QString GxNomsCountText(const TTblInfo& journal);
// The same with the period and the number under markers of the caller's names ("p1").
QString GxNomsCountText(const TTblInfo& journal, const QString& periodMark, const QString& nomMark);
// The reference line of the operation; its row is made when it is missing.
void StoreGxNomsProv(const TTblInfo& journal, const QString& period, qint32 nom, qint32 nomProv);
// Frees the number of an operation that is deleted or moved; in the caller's transaction.
void DeleteGxNoms(const TTblInfo& journal, const QString& period, qint32 nom);

// Called with the text of every statement of the journal's write before it runs; tests
// raise from it to see that a refused statement leaves the journal as it was.
using TGxStatementHook = std::function<void(const QString& text)>;
TGxStatementHook SetGxStatementHook(TGxStatementHook hook);
void RunGxStatementHook(const QString& text);
