/*
 * Deletes the journal lines of an operation and the analytics attached to them, and reads the date
 * of a single line. The conditions are built before the transaction starts; inside it each
 * condition runs against the analytics and then the journal, after which the number, the totals'
 * mark and the settlement marks are settled. TDelProv carries both the request and the outcome:
 * DeleteProv may fill its Date, and sets Removed. Open forms are refreshed after the commit.
 */
#include "accounting/gx_entry_services.h"

#include "accounting/gx_class.h"
#include "accounting/gx_noms.h"
#include "accounting/journal_params.h"
#include "accounting/oplata_marks.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "accounting/prov_numbers.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <algorithm>

// A missing line and a line whose date is null give the same null result, so a caller cannot tell
// the two apart.
TMDate GxLineDate(const TTblInfo &journal, qint32 nomProv) {
  const int kind = journal.EffectiveServerKind();
  TQuery q;
  q.DatabaseName = journal.Database;
  q.SQL = QStringList{
      QStringLiteral("SELECT ") +
      SqlIdentifier(journal.FieldNameByAlias(QStringLiteral("DATA_D")), kind) +
      QStringLiteral(" FROM ") +
      SqlIdentifier(journal.PhysicalName, kind, true) +
      QStringLiteral(" WHERE ") +
      SqlIdentifier(journal.FieldNameByAlias(QStringLiteral("NOM_PROV")),
                    kind) +
      QStringLiteral("=:ID")};
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(nomProv);
  q.Open();
  if (q.Eof() || q.Fields()[0].IsNull())
    return TMDate();
  return TMDate(TMValue(&q.Fields()[0]));
}

TDelProv::TDelProv(int whereOpl) : WhereOpl(whereOpl) {}

// WhereOpl stays 0 and Date stays null here, so DeleteProv reads the date from line provNum when
// it removes the whole operation.
TDelProv::TDelProv(qint32 operNom, qint32 docType, qint32 provNum, qint32 docId, const QString& docNumber)
    : DocType(docType), DocId(docId), DocNumber(docNumber), Nom(operNom), NomProv(provNum)
{
}

TDelProv::~TDelProv()
{
    // Releasing the pointer keeps the unique_ptr from deleting a query that belongs to someone
    // else.
    if (!OwnsDocQuery) (void)DocQuery.release();
}

namespace {

int Execute(const QString& database, const QString& sql)
{
    RunGxStatementHook(sql);
    TQuery q;
    q.DatabaseName = database;
    q.SQL = QStringList{sql};
    q.ExecSQL();
    return q.RowsAffected();
}

qint64 CountWhere(const TTblInfo& journal, const QString& where)
{
    const int kind = journal.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = journal.Database;
    q.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(journal.PhysicalName, kind, true) +
                        QStringLiteral(" WHERE ") + where};
    q.Open();
    const qint64 n = q.IsEmpty() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    return n;
}

}  // namespace

// With no DeleteIds and Nom or NomProv 0 there is no condition: nothing is deleted, yet
// inTransaction still runs and is committed, and the result is 0.
int DeleteProv(const TTblInfo& journal, TDelProv& prov, const std::function<void()>& inTransaction)
{
    TTblInfo ancd;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X_ANCD"), ancd);
    const int kind = journal.EffectiveServerKind();
    const int ancdKind = ancd.EffectiveServerKind();
    const QString table = SqlIdentifier(journal.PhysicalName, kind, true);
    const QString provField = SqlIdentifier(journal.FieldNameByAlias(QStringLiteral("NOM_PROV")), kind);
    // The subquery's bracket is left open; the loop below adds the condition and closes it.
    const QString ancdHead = QStringLiteral("DELETE FROM ") + SqlIdentifier(ancd.PhysicalName, ancdKind, true) +
                             QStringLiteral(" WHERE ") +
                             SqlIdentifier(ancd.FieldNameByAlias(QStringLiteral("ID")), ancdKind) +
                             QStringLiteral(" IN (SELECT ") + provField + QStringLiteral(" FROM ") + table;
    // The conditions (with WHERE) of the lines to remove: the identifiers in chunks, or the
    // whole operation.
    QStringList wheres;
    if (!prov.DeleteIds.empty()) {
        // For 1200 identifiers the conditions cover indexes 0-499, 500-999 and 1000-1199.
        for (size_t at = 0; at < prov.DeleteIds.size(); at += kDeleteProvChunk) {
            QStringList ids;
            for (size_t i = at; i < std::min(prov.DeleteIds.size(), at + kDeleteProvChunk); ++i)
                ids << QString::number(prov.DeleteIds[i]);
            wheres << QStringLiteral(" WHERE ") + provField + QStringLiteral(" IN (") + ids.join(u',') + u')';
        }
    } else if (prov.Nom != 0 && prov.NomProv != 0) {
        // The date has to be read now, while the line still exists; it is kept in prov for the
        // period of the number and for the refresh.
        if (prov.Date.IsEmpty()) prov.Date = GxLineDate(journal, prov.NomProv);
        wheres << QStringLiteral(" WHERE ") + GxProvWhere(journal, prov.Nom, prov.NomProv, prov.Date);
    }
    // The numbers' table is made before the transaction: a server sees a table made inside one
    // only after its commit.
    if (!wheres.isEmpty()) EnsureGxNoms(journal);
    TXTransaction tx(journal.Database);
    tx.Start();
    int removed = 0;
    prov.Removed = 0;
    // The flag may already be set by an earlier step, so its old value is needed both for the
    // rollback and to see whether this call raised it.
    const bool oplataBefore = prov.OplataChanged;
    try {
        if (!wheres.isEmpty() && GetConfigDB()) {
            // First of all: a concurrent writer of the totals' mark waits for this deletion.
            ReadJournalParams();
            LockJournalParams(tx, {&JournalParam(TJournalParam::GkFlag)});
        }
        int analytics = 0;
        // Analytics go first: their subquery finds them through the journal lines that the second
        // statement removes.
        for (const QString& where : wheres) {
            analytics += Execute(journal.Database, ancdHead + where + u')');
            removed += Execute(journal.Database, QStringLiteral("DELETE FROM ") + table + where);
        }
        // If DeleteIds names two of an operation's three lines, the count is 1 and the number
        // stays taken.
        if (removed > 0 && prov.Nom != 0 && !prov.Date.IsEmpty()) {
            // The number is free again once no line of the operation remains.
            const bool whole = prov.DeleteIds.empty() || prov.NomProv == 0 ||
                               CountWhere(journal, GxProvWhere(journal, prov.Nom, prov.NomProv, prov.Date)) == 0;
            if (whole) {
                DeleteGxNoms(journal, GxNomsPeriod(prov.Date), prov.Nom);
            }
        }
        if ((removed > 0 || analytics > 0) && GetConfigDB())
            WriteJournalParams({{&JournalParam(TJournalParam::GkFlag), 0}});
        if (removed > 0 && prov.OplataCount > 0) SetOplataMarks(prov, 0);
        prov.Removed = removed;
        if (inTransaction) inTransaction();
        tx.Commit();
    } catch (...) {
        // After the rollback prov must again agree with the database, hence the reset of both
        // fields before the exception passes on.
        if (tx.IsStarted()) tx.Rollback();
        prov.Removed = 0;
        prov.OplataChanged = oplataBefore;
        throw;
    }
    if (removed > 0) {
        if (prov.OplataChanged && !oplataBefore) RefreshTableForms(QStringLiteral("OPLATA"));
        // Without an operation number no particular operation can be pointed out, so the G_X forms
        // are refreshed as a whole.
        if (prov.Nom != 0) RefreshOpenGxJournals(prov.Nom, prov.Date, nullptr, TMDate(), 0);
        else RefreshTableForms(QStringLiteral("G_X"));
    }
    return removed;
}
