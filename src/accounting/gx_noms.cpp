/*
 * Reserves operation numbers per reporting period through rows whose primary key refuses a second
 * holder. EnsureGxNoms has to run before the row functions, since none of those tests for the
 * table; it creates the table if needed and fills it through InsertGxNoms. Inserts, updates and
 * deletes go through Execute, which calls the statement hook, then tries the connection's kept
 * statement and falls back to a TQuery. Apart from the fill, the functions open no transaction, so
 * a row written here stands or falls with the caller's. The hook, the set of databases already
 * checked and a per-thread cache of parsed texts are the shared state.
 */
#include "accounting/gx_noms.h"

#include "accounting/buh_period.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "platform/db/table_catalog.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QSet>
#include <QHash>
#include <QThread>
#include <utility>
#include <QSqlDatabase>

namespace {

QString Table(const TTblInfo& journal)
{
    return SqlIdentifier(QString::fromUtf16(kGxNomsTable), journal.EffectiveServerKind());
}

TDatabase& DatabaseOf(const TTblInfo& journal)
{
    TDatabase* db = GetTblMan()->GetDatabase(journal.Database);
    if (!db) DatabaseError(QStringLiteral("Нет базы данных ") + journal.Database);
    return *db;
}

// The connections whose database is known to hold the table in this run.
QSet<QString>& KnownDatabases()
{
    // Lives as long as the process and is not emptied here, so a database once entered is not
    // tested again in this run.
    static QSet<QString> known;
    return known;
}

// Both names are needed: the same connection name opened on another database makes a new key and
// is checked anew.
QString KeyOf(TDatabase& db) { return db.Handle().connectionName() + u'|' + db.Handle().databaseName(); }

TGxStatementHook& StatementHook()
{
    static TGxStatementHook hook;
    return hook;
}

// Values are matched to markers by number: :p0 takes values[0], :p1 takes values[1]. Statement
// texts must therefore name their markers p0, p1 and so on. Returns the rows affected, on which
// StoreGxNomsProv relies.
int Execute(const TTblInfo& journal, const QString& text, const QVariantList& values)
{
    // Runs before anything is sent, so an exception raised by the hook leaves the table untouched
    // by this statement.
    RunGxStatementHook(text);
    // The same three statements for every operation: prepared once on the connection.
    int rows = 0;
    if (TDatabase* db = GetTblMan()->GetDatabase(journal.Database)) {
        // The texts are the few above, each table's: parsed once.
        thread_local QHash<QString, TParsedSql> parsedTexts;
        auto it = parsedTexts.constFind(text);
        if (it == parsedTexts.constEnd()) {
            // The cache is emptied before the insert, not after, because the iterator taken from
            // the insert is used below and clearing would invalidate it.
            if (parsedTexts.size() >= 64) parsedTexts.clear();
            it = parsedTexts.insert(text, ParseSqlParams(text));
        }
        const TParsedSql& parsed = *it;
        std::vector<QVariant> binds;
        binds.reserve(parsed.Names.size());
        // The marker's letter is cut off and the rest is the index: "p2" gives 2. An index past
        // the end of the list yields an invalid QVariant instead of reading outside it.
        for (const QString& name : parsed.Names) binds.push_back(values.value(name.mid(1).toInt()));
        if (db->ExecuteKept(parsed.Sql, binds, text, rows)) return rows;
    }
    TQuery q;
    q.DatabaseName = journal.Database;
    q.SQL = QStringList{text};
    for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
    q.ExecSQL();
    return q.RowsAffected();
}

bool IsKeyViolation(const EDatabaseError& e)
{
    // The cast gives null for a database error that carries no engine code, and such an error does
    // not count as a taken key.
    const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
    return engine && engine->ErrorCode() == DbiErr::KeyViol;
}

// Every operation of the journal once: its number, date and least line identifier.
void FillFromJournal(const TTblInfo& journal)
{
    const int kind = journal.EffectiveServerKind();
    const TTblField* nom = journal.FindField(QStringLiteral("NOM"));
    const TTblField* date = journal.FindField(QStringLiteral("DATA_D"));
    const TTblField* prov = journal.FindField(QStringLiteral("NOM_PROV"));
    // A journal that does not describe these three columns gives no rows, and the table stays as
    // it was made.
    if (!nom || !date || !prov) return;
    TQuery read;
    read.DatabaseName = journal.Database;
    const QString n = SqlIdentifier(nom->FieldName, kind), d = SqlIdentifier(date->FieldName, kind);
    // Grouping is by exact date, not by period, so a number used on the 3rd and the 17th of one
    // month comes back as two rows with the same period.
    read.SQL = QStringList{QStringLiteral("SELECT ") + n + u',' + d + QStringLiteral(",MIN(") +
                           SqlIdentifier(prov->FieldName, kind) + QStringLiteral(") FROM ") +
                           SqlIdentifier(journal.PhysicalName, kind, true) + QStringLiteral(" GROUP BY ") + n + u',' + d};
    read.Open();
    struct Row {
        QString period;
        qint32 nom, prov;
    };
    // The rows are held in memory so that the reading query is closed before the inserting
    // transaction starts.
    std::vector<Row> rows;
    for (; !read.Eof(); read.Next()) {
        TField& fd = read.Fields()[1];
        const TMDate day = fd.IsNull() ? TMDate() : TMDate(TDateTime(fd.AsDateTime()), false);
        rows.push_back({GxNomsPeriod(day), read.Fields()[0].AsInteger(), read.Fields()[2].AsInteger()});
    }
    read.Close();
    TXTransaction transaction(journal.Database);
    transaction.Start();
    for (const Row& r : rows) {
        try {
            // The result is ignored on purpose: a second date of the same number in the period, or
            // a row another workstation has already put in, meets the key and is passed over.
            InsertGxNoms(journal, r.period, r.nom, r.prov);
        } catch (...) {
            transaction.Rollback();
            throw;
        }
    }
    transaction.Commit();
}

}  // namespace

// Hands back the hook that was set before, so a caller can put it back when it is done.
TGxStatementHook SetGxStatementHook(TGxStatementHook hook) { return std::exchange(StatementHook(), std::move(hook)); }

void RunGxStatementHook(const QString& text)
{
    if (const TGxStatementHook& hook = StatementHook()) hook(text);
}

QString GxNomsPeriod(const TMDate& date)
{
    if (date.IsNull()) return QString();
    // Dates of one reporting period share the key of its first month. With quarterly periods, for
    // example, a date in May 2024 would give "202404".
    const TMDate first = PeriodBegDate(date);
    const int year = first.Year(), month = first.Month();
    // Outside these ranges the digit arithmetic below would not yield digits, so the general
    // formatting takes over; it pads but does not cut, and the year 12345 gives seven characters.
    if (year < 0 || year > 9999 || month < 0 || month > 99)
        return QStringLiteral("%1%2").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
    // Written digit by digit: every write of an operation asks for two.
    const char16_t digits[6] = {char16_t(u'0' + year / 1000),       char16_t(u'0' + year / 100 % 10),
                                char16_t(u'0' + year / 10 % 10),    char16_t(u'0' + year % 10),
                                char16_t(u'0' + month / 10),        char16_t(u'0' + month % 10)};
    // The length is passed because the array has no closing zero; the constructor copies the
    // characters, so the local array may go.
    return QString(reinterpret_cast<const QChar*>(digits), 6);
}

void EnsureGxNoms(const TTblInfo& journal)
{
    TDatabase& db = DatabaseOf(journal);
    const QString key = KeyOf(db);
    if (KnownDatabases().contains(key)) return;
    const QString name = QString::fromUtf16(kGxNomsTable);
    if (!TableExists(db, name)) {
        TTable t;
        t.DatabaseName = journal.Database;
        t.TableName = name;
        t.FieldDefs().Add(QStringLiteral("PERIOD"), ftString, 6, true);
        t.FieldDefs().Add(QStringLiteral("NOM"), ftInteger, 0, true);
        t.FieldDefs().Add(QStringLiteral("NOM_PROV"), ftInteger, 0, false);
        // InsertGxNoms depends on this key: without it a number already taken would be inserted
        // again instead of being refused.
        t.IndexDefs().Add(QStringLiteral("G_X_NOMS_PK"), QStringLiteral("PERIOD;NOM"), ixPrimary | ixUnique);
        try {
            t.CreateTable();
        } catch (const EDatabaseError&) {
            // Another workstation made it meanwhile; a server may refuse the second making
            // before the first one's is committed, so the table is waited for a while.
            bool made = false;
            // The first look comes at once and the other 49 after a pause of 100 ms, about five
            // seconds in total. The schema cache is flushed before each look so that a table made
            // elsewhere can be seen.
            for (int attempt = 0; attempt < 50 && !made; ++attempt) {
                if (attempt > 0) QThread::msleep(100);
                db.FlushSchemaCache(name);
                made = TableExists(db, name);
            }
            // Still inside the handler, so this passes on the original error of CreateTable.
            if (!made) throw;
        }
        // Also runs when another workstation made the table: rows already there are refused by the
        // key and skipped.
        FillFromJournal(journal);
    }
    // Entered last, so a failure above leaves the database unmarked and the next call looks again.
    KnownDatabases().insert(key);
}

bool InsertGxNoms(const TTblInfo& journal, const QString& period, qint32 nom, qint32 nomProv)
{
    try {
        Execute(journal,
                QStringLiteral("INSERT INTO ") + Table(journal) + QStringLiteral(" (PERIOD,NOM,NOM_PROV) VALUES (:p0,:p1,:p2)"),
                {period, nom, nomProv});
        return true;
    } catch (const EDatabaseError& e) {
        // A taken number is an ordinary answer for the caller's search; other database errors go
        // on to the caller.
        if (IsKeyViolation(e)) return false;
        throw;
    }
}

QString GxNomsCountText(const TTblInfo& journal)
{
    return GxNomsCountText(journal, QStringLiteral("p0"), QStringLiteral("p1"));
}

QString GxNomsCountText(const TTblInfo& journal, const QString& periodMark, const QString& nomMark)
{
    // The marker names are free so that the text can be embedded in a larger statement: the
    // operation's write passes p1 for the period and p0 for the number, matching its own list of
    // values.
    return QStringLiteral("SELECT COUNT(*) FROM ") + Table(journal) + QStringLiteral(" WHERE PERIOD=:") + periodMark +
           QStringLiteral(" AND NOM=:") + nomMark;
}

void StoreGxNomsProv(const TTblInfo& journal, const QString& period, qint32 nom, qint32 nomProv)
{
    const int n = Execute(journal,
                          QStringLiteral("UPDATE ") + Table(journal) +
                              QStringLiteral(" SET NOM_PROV=:p0 WHERE PERIOD=:p1 AND NOM=:p2"),
                          {nomProv, period, nom});
    // No row updated means the number has no row in this period yet.
    if (n == 0) InsertGxNoms(journal, period, nom, nomProv);
}

void DeleteGxNoms(const TTblInfo& journal, const QString& period, qint32 nom)
{
    // A number without a row is no error: the statement then deletes nothing.
    Execute(journal, QStringLiteral("DELETE FROM ") + Table(journal) + QStringLiteral(" WHERE PERIOD=:p0 AND NOM=:p1"),
            {period, nom});
}
