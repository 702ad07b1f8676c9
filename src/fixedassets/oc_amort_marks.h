#pragma once
// The entry marks of amortisation rows: NOM and NOM_PROV of the journal operation that covers
// a row of OC_AMORT or OC_AMORT_CH. They are set for the rows of a card, of a card's cost
// account or of a summary group of a period, cleared by the operation's identifier, counted
// per card or period, and a period's operations are removed from the journal operation by
// operation, each with its marks in one transaction.

#include "platform/db/query.h"
#include "tables/tbl_info.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Which rows an operation's marks go to, or come off.
struct TAmortMarkArgs {
    QString Inw;          // the card (with Period)
    qint32 Cod = 0;       // the same card's code, for a table that names its cards by code only
    QString CostAccount;  // OC_AMORT_CH only: the card's rows of this cost account
    QString Period;
    // A summary row's group (with Period): the empty ones are left out, at least one is needed.
    bool BySummary = false;
    QString Otdel, Mol, Subcod, ChZt, ChtAmo, Shpz;
    // The rows that carry this identifier, in both tables (replaces the choices above).
    qint32 ByProv = 0;
    qint32 Nom = 0;
    qint32 NomProv = 0;
    // Only rows without marks of another operation are marked; marks of `Replaces` (an
    // operation the journal no longer holds) count as none.
    bool OnlyUnmarked = false;
    qint32 Replaces = 0;
};

// Sets NOM and NOM_PROV of the chosen rows of OC_AMORT and of OC_AMORT_CH; the number of rows
// changed (of OC_AMORT alone in `amortRows`). A summary group with no value raises "Не заданы
// признаки группы строки свода".
int MarkAmortRows(const TAmortMarkArgs& args, int* amortRows = nullptr);
// The number of rows of the table (OC_AMORT or OC_AMORT_CH) the arguments choose, marked or
// not.
int CountAmortRows(const QString& tableAlias, const TAmortMarkArgs& args);

class TMValue;

// MarkAmortRows for many operations in a row: the descriptions are read once and each
// statement is prepared once and run again with each operation's values.
class TAmortMarker {
public:
    TAmortMarker();
    ~TAmortMarker();
    TAmortMarker(const TAmortMarker&) = delete;
    TAmortMarker& operator=(const TAmortMarker&) = delete;
    int Mark(const TAmortMarkArgs& args, int* amortRows = nullptr);

private:
    TTblInfo amort_, amortCh_;
    std::map<QString, std::unique_ptr<TQuery>> queries_;
    // SQLite: the text run on the connection's kept statement of it; false where the
    // database is another server's.
    bool RunKept(const TTblInfo& info, const std::vector<TMValue>& values, const QString& sql, const TAmortMarkArgs& a,
                 int& rows);
    // SQLite: each text as the connection takes it, its markers in their order.
    struct TKeptText;
    std::map<QString, std::unique_ptr<TKeptText>> kept_;
    // The UPDATE texts of each table by the names and values they take (see Mark).
    std::map<QString, QString> texts_[2];
};

// Whether OC_AMORT holds a posted row (NOM_PROV neither 0 nor NULL) of the card in the period
// (of the whole period for an empty card), and at least two; the same of OC_AMORT_CH.
struct TPostedAmortRows {
    bool Amort = false;
    bool AmortMany = false;
    bool AmortCh = false;
    bool AmortChMany = false;
};
// Rows that carry `ignoreProv` (an operation the journal no longer holds) are not counted.
// A table that names its cards by code only finds the card by `cod`.
TPostedAmortRows CountPostedAmortRows(const QString& inw, const QString& period, qint32 ignoreProv = 0, qint32 cod = 0);

// NOM_PROV and NOM to NULL in the rows of the table that carry exactly that identifier and
// number.
void ClearAmortEntryMarks(const QString& tableAlias, qint32 nomProv, qint32 nom);

// Removes from the journal every operation whose marks stand on an amortisation row of the
// period, each with the clearing of its marks in one transaction; a run stopped half-way goes
// on from there the next time. The number of operations removed.
int DeleteAmortEntries(const QString& period);

// Makes DeleteAmortEntries the journal the period's clearing uses.
void InstallAmortJournal();

// One row of an amortisation table of a period as a posting reads it.
struct TAmortRow {
    qint32 Cod = 0;  // the card's code where the table has it
    QString Inw;     // empty where the table names its cards by code only
    double Sum = 0;  // SAMO of OC_AMORT, SAM of OC_AMORT_CH
    QString ChZt, ChtAmo, Otdel;
    QString Mol, Shpz;   // a summary row's person and cost code (not read from the tables)
    qint32 NomProv = 0;  // 0 also for NULL
};
// The rows of the table (OC_AMORT or OC_AMORT_CH) of the period, by card, a card's rows by
// code and main-row flag; with `postedOnly` only those whose NOM_PROV is neither 0 nor NULL.
std::vector<TAmortRow> ReadAmortRows(const QString& tableAlias, const QString& period, bool postedOnly);
// The cards whose numbers, as stored, are at least `From` and below `Before` (to the end
// where it is null), as the server compares them.
struct TAmortCardRange {
    QString From, Before;
};
// The same rows handed to `take` one by one as they are read (it may move them away); with
// `range` only those of its cards.
void ReadAmortRows(const QString& tableAlias, const QString& period, bool postedOnly,
                   const std::function<void(TAmortRow& row)>& take, const TAmortCardRange* range = nullptr);
// The period's cards of the table in ranges of at least `rows` rows each (a card is never
// split), in the order of their numbers: the ranges' bounds, read at once before the cards.
// Empty where the server sorts the numbers otherwise than as texts (by UTF-16 units, blanks
// at the ends left off), a row has no number, or the table names its cards by code only:
// such a period is read whole.
std::vector<TAmortCardRange> AmortCardRanges(const QString& tableAlias, const QString& period, int rows);
