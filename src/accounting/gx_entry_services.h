#pragma once
// What the postings of other units ask of the journal for an operation they made: its removal
// with its analytics and its number, inside one transaction together with the caller's own
// writes (the marks of the rows that carried it), and the state of one posting, unposting or
// deletion of a document's operation that the posting decision fills (prov_dok_action.h).

#include "accounting/lock_oper.h"
#include "common/mdate.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class TQuery;
class TTblInfo;

// One action on the operation of a document, owned by the caller for that action. `Nom`,
// `NomProv` and `Date` are the operation's number, the identifier of one of its lines (its
// prefix tells operations of one number apart) and its date (null: read from that line).
class TDelProv {
public:
    explicit TDelProv(int whereOpl = 0);
    // A document that is not on screen.
    TDelProv(qint32 operNom, qint32 docType, qint32 provNum, qint32 docId, const QString& docNumber);
    ~TDelProv();
    TDelProv(const TDelProv&) = delete;
    TDelProv& operator=(const TDelProv&) = delete;

    // The document type's place in OPLATA: 0 none, 1 demand "D", 2 payment "F", 3 shipment
    // "OT", 4 and above "D" and "OT"; negative: read from the type when needed.
    int WhereOpl = 0;
    int OplataCount = 0;
    std::unique_ptr<TTblInfo> OplataInfo;
    qint32 DocType = 0;
    qint32 DocId = 0;
    QString DocNumber;
    qint32 Nom = 0;      // OperNom
    qint32 NomProv = 0;  // ProvNum
    TMDate Date;         // OperDate
    bool OfferNewOper = false;
    bool AllowEditOld = false;
    bool Ask = true;
    bool OplataChanged = false;
    bool ViewOnly = false;
    // " WHERE " + NOM_PROV + " IN (...)": the lines to remove, built from DeleteIds; DeleteProv
    // runs the list in chunks.
    QString DeleteWhere;
    std::vector<qint32> DeleteIds;
    // Per side: the condition over OPLATA with its bound values, and the mark column.
    QString OplataWhere[2];
    QVariantList OplataValues[2];
    QString OplataMarkField[2];
    TLockOpers Locks;
    std::unique_ptr<TQuery> DocQuery;
    bool OwnsDocQuery = true;
    // Journal lines the last DeleteProv removed; set before its `inTransaction` runs.
    int Removed = 0;
};

// The identifiers the lines of an IN list are removed by at a time.
inline constexpr int kDeleteProvChunk = 500;

// Removes the lines of `prov.DeleteIds` (when given; else every line of the operation Nom,
// NomProv, Date) with their analytics, frees the operation's G_X_NOMS row when no line of it
// remains, writes kfg_gkflag 0, clears the settlement marks (OplataCount > 0), then runs
// `inTransaction` (may be empty), all in one transaction on the journal's database, which joins
// the caller's open one. Any failure rolls everything back and passes on. After the commit the
// open settlement and journal forms are refreshed. The number of journal lines removed.
int DeleteProv(const TTblInfo& journal, TDelProv& prov, const std::function<void()>& inTransaction = {});

// The date of the journal line of the identifier; null when the journal has none.
TMDate GxLineDate(const TTblInfo& journal, qint32 nomProv);
