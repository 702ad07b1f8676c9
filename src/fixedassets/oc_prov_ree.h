#pragma once
// The journal entry of one row of OC_MOVE, OC_AMORT, OC_AMORT_CH or OC_ASVOD: the row's sum,
// accounts and department go into a new operation shown in the posting form; the operation's
// number and identifier come back as the row's marks (and the marks of the amortisation rows
// it covers) in the operation's own write, so both are written or neither. A posted row is
// offered the deletion or the editing of its operation.

#include "common/mdate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TMasOb;
class TTblInfo;
class TTfCom;
class TWaitBox;
class TXTable;

class TOCProvRee {
public:
    // Posts the current row of the table of the alias.
    void Post(TXTable& table, const QString& alias);
    void FillPlaces(TXTable& table, TMasOb& places, const QString& alias);
    void StoreAccounts(TXTable& table, TMasOb& places, const QString& alias);
    // The number of the written operation (0: none), its identifier in `nomProv`. `marks` runs
    // inside the write with the number and identifier.
    qint32 MakeEntry(const TTblInfo& journal, TWaitBox* wait, const QString& code, const TMDate& date, TMasOb& places,
                     const QString& caption, qint32& nomProv,
                     const std::function<void(qint32 nom, qint32 nomProv)>& marks = {});
    void EditEntry(TXTable& table, qint32 nomProv, qint32 nom, const TTblInfo& journal, const TMDate& date);
    // The number of journal lines removed; the row's marks are cleared with the deletion.
    int DeleteEntry(TXTable& table, qint32 nomProv, qint32 nom, const TTblInfo& journal, const TMDate& date);

    TMDate EntryDate;
};

// "Проводка в ЖХО..." and "Удалить проводку..." of the component's current row.
void PostAssetOperation(TTfCom& com);
void DeleteAssetOperationEntry(TTfCom& com);
// Deletes the operation whose marks the current row carries, after the question.
void DeleteRowEntry(TXTable& table);

// What a posting of a period's amortisation rows did.
struct TAmortRowsPosting {
    int Operations = 0;   // cards posted, one operation each
    int Rows = 0;         // listed rows in those operations
    QStringList Refused;  // a card left unposted: its inventory number, ": " and why
};
// Posts the listed unposted OC_AMORT rows of the period (by COD) without a window: one
// operation per card, dated on the period's last day, its lines formed by the typical
// operation from each row's sum, accounts and department (without a code, one line per row).
// The card's rows of both amortisation tables take the operation's marks in its own write; a
// card whose rows another operation holds, or takes meanwhile, keeps them and is refused.
TAmortRowsPosting PostAmortRows(const QString& period, const QList<qint32>& rows, const QString& code);
// "Провести в главную книгу" of the amortisation result: the listed rows of the period posted
// under one wait window, each card's lines from its rows' accounts, sums and departments with
// no form; one protocol tells what was posted and which cards were refused, and why.
TAmortRowsPosting PostAmortPeriodRows(const QString& period, const QList<qint32>& rows);
// Posts the listed OC_ASVOD summary rows (by ID) of the period without a window: one
// operation per row, dated on the period's last day, its line the row's DEBT, CREDIT, SUMMA,
// OTDEL, MOL and SHPZ. The row and the amortisation rows of its group take the operation's
// marks in its own write. A row already posted, one without an account, and one whose group's
// rows of the summary's own table another operation holds are refused (`Operations` counts
// rows posted, `Rows` the amortisation rows they cover).
TAmortRowsPosting PostSummaryRows(const QString& period, const QList<qint32>& ids);
// "Провести в главную книгу" of the summary's window: PostSummaryRows under one wait window,
// then one protocol.
TAmortRowsPosting PostAmortSummaryRows(const QString& period, const QList<qint32>& ids);

// Makes these the asset entries of the movement rules and the registers.
void InstallOCProvEntries();
