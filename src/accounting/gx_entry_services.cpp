#include "accounting/gx_entry_services.h"

#include "accounting/gx_noms.h"
#include "accounting/prov_numbers.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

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

int DeleteProv(const TTblInfo &journal, TDelProv &prov,
               const std::function<void()> &inTransaction) {
  TTblInfo ancd;
  GetTblMan()->ReadTblInfo(QStringLiteral("G_X_ANCD"), ancd);
  const int kind = journal.EffectiveServerKind();
  const int ancdKind = ancd.EffectiveServerKind();
  TXTransaction tx(journal.Database);
  tx.Start();
  int removed = 0;
  try {
    if (prov.Nom != 0 && prov.NomProv != 0) {
      if (prov.Date.IsEmpty())
        prov.Date = GxLineDate(journal, prov.NomProv);
      const QString table = SqlIdentifier(journal.PhysicalName, kind, true);
      const QString where =
          GxProvWhere(journal, prov.Nom, prov.NomProv, prov.Date);
      TQuery q;
      q.DatabaseName = journal.Database;
      q.SQL = QStringList{
          QStringLiteral("DELETE FROM ") +
          SqlIdentifier(ancd.PhysicalName, ancdKind, true) +
          QStringLiteral(" WHERE ") +
          SqlIdentifier(ancd.FieldNameByAlias(QStringLiteral("ID")), ancdKind) +
          QStringLiteral(" IN (SELECT ") +
          SqlIdentifier(journal.FieldNameByAlias(QStringLiteral("NOM_PROV")),
                        kind) +
          QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + where +
          u')'};
      q.ExecSQL();
      TQuery d;
      d.DatabaseName = journal.Database;
      d.SQL = QStringList{QStringLiteral("DELETE FROM ") + table +
                          QStringLiteral(" WHERE ") + where};
      d.ExecSQL();
      removed = d.RowsAffected();
      if (removed > 0 && !prov.Date.IsEmpty()) {
        EnsureGxNoms(journal);
        DeleteGxNoms(journal, GxNomsPeriod(prov.Date), prov.Nom);
      }
    }
    if (inTransaction)
      inTransaction();
    tx.Commit();
  } catch (...) {
    if (tx.IsStarted())
      tx.Rollback();
    throw;
  }
  return removed;
}
