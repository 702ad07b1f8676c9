// The table manager's operations on the physical table of a description: creation and index
// DDL through a temporary extended table, and renaming, existence, dropping, the schema cache
// and the table list per server kind.

#include "tables/tbl_physical.h"

#include "common/qualified_name.h"
#include "config/store_environment.h"
#include "platform/base/string_list.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_ddl_messages.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtable_ddl.h"

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

// Blanks around a stored physical name are not part of it.
QString CheckedName(const QString& name)
{
    // Trimming comes before the check, so a padded stored name passes. No result of the check is
    // read, so a bad name can only be refused by an exception, and callers may treat the returned
    // text as checked.
    const QString trimmed = name.trimmed();
    CheckSqlIdentifier(trimmed, true);
    return trimmed;
}

// A range test: it holds only while the kinds numbered from Paradox to FoxPro are all file
// servers.
bool IsFileKind(int kind) { return kind >= TblServer::Paradox && kind <= TblServer::FoxPro; }

// The SQLite database stands for the file servers, and its SQL is theirs.
int SqlKindOf(int kind) { return IsFileKind(kind) ? int(skLocal) : kind; }

// The index of the table's own copy of the description that `index` is in the caller's.
TTblIndex& SameIndex(TXTable& table, const TTblInfo& info, const TTblIndex& index)
{
    // The address is compared first, and the position found in the caller's description then picks
    // the entry in the table's copy. This needs `index` to be a reference into `info.Indexes`; an
    // index passed from elsewhere falls through to the search by name.
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        if (info.Indexes.GetItem(i) == &index && i < table.TblInfo().Indexes.Count())
            return *table.TblInfo().Indexes.GetItem(i);
    }
    for (const auto& own : table.TblInfo().Indexes)
        if (own->Name == index.Name) return *own;
    // An index that is not in the description is made as it stands.
    return const_cast<TTblIndex&>(index);
}

// Answers whether a catalogue query returns at least one row. The keys of `Binds` must be the
// parameter names written after the colon in the SQL.
bool HasRow(TDatabase& db, const TPhysicalSql& sql)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL << sql.Sql;
    for (auto it = sql.Binds.begin(); it != sql.Binds.end(); ++it) q.ParamByName(it.key()).SetValue(it.value());
    q.Open();
    const bool found = !q.IsEmpty();
    q.Close();
    return found;
}

}  // namespace

// Statements.

TPhysicalSql PhysicalSql::Rename(int serverKind, const QString& oldName, const QString& newName)
{
    // Both names are checked before the kind is looked at, so a bad name is refused even for a
    // kind that has no rename.
    const QString from = CheckedName(oldName), to = CheckedName(newName);
    switch (serverKind) {
    case TblServer::Paradox:
    case TblServer::Dbase:
    case TblServer::FoxPro:
        // SQLite takes a bare name after RENAME TO, so the new name loses its prefix while the old
        // one keeps it: main.A to main.B renames main.A to B.
        return {QStringLiteral("ALTER TABLE ") + SqlIdentifier(from, skLocal, true) + QStringLiteral(" RENAME TO ") +
                    SqlIdentifier(TextAfterDot(to), skLocal),
                {}};
    // For dbo.A to dbo.B the arguments are the texts A and B. An owner left in the second one
    // would become part of the new table's name.
    case TblServer::MSSQL:
        // sp_rename takes the names as texts, without the owner.
        return {QStringLiteral("sp_rename ") + SqlTextLiteral(TextAfterDot(from)) + u',' +
                    SqlTextLiteral(TextAfterDot(to)),
                {}};
    case TblServer::Oracle:
        return {QStringLiteral("RENAME ") + SqlIdentifier(from, serverKind, true) + QStringLiteral(" TO ") +
                    SqlIdentifier(to, serverKind, true),
                {}};
    default: throw Exception(Txt(DdlText::UnknownTableDriver));
    }
}

// An empty result does not mean that the table is missing. It means the kind has no query here,
// and TTblMan::TableExists has to ask elsewhere.
std::optional<TPhysicalSql> PhysicalSql::Exists(int serverKind, const QString& name)
{
    const QString table = CheckedName(name);
    switch (serverKind) {
    case TblServer::MSSQL:
        // The type 'U' keeps the answer to user tables, so a view of the same name does not count.
        return TPhysicalSql{QStringLiteral("SELECT name FROM sysobjects WHERE type='U' AND name=:NAME"),
                            {{QStringLiteral("NAME"), TextAfterDot(table)}}};
    case TblServer::Oracle:
        // The name as the quoted form of generated DDL keeps it.
        return TPhysicalSql{QStringLiteral("SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME=:NAME"),
                            {{QStringLiteral("NAME"), table.toUpper()}}};
    default: return std::nullopt;
    }
}

QString PhysicalSql::DropTable(int serverKind, const QString& name)
{
    const QString table = CheckedName(name);
    // Paradox, dBASE and FoxPro all become skLocal here, so their names are quoted the SQLite way.
    const int kind = SqlKindOf(serverKind);
    if (kind == TblServer::MSSQL) return QStringLiteral("DROP TABLE ") + SqlIdentifier(TextAfterDot(table), kind);
    return QStringLiteral("DROP TABLE ") + SqlIdentifier(table, kind, true);
}

// Empty also when the caller wants to keep the sequence. InterBase generators are not covered
// here: TTblMan::DropTable removes them itself.
std::optional<QString> PhysicalSql::DropDependants(int serverKind, const QString& name, bool dropGenerator)
{
    if (serverKind != TblServer::Oracle || !dropGenerator) return std::nullopt;
    // The suffix is added before quoting, so ORDERS gives the single identifier ORDERS_SEQ.
    return QStringLiteral("DROP SEQUENCE ") + SqlIdentifier(CheckedName(name) + QStringLiteral("_SEQ"), serverKind, true);
}

std::optional<TPhysicalSql> PhysicalSql::TableNames(int serverKind, const QString& ownerBase)
{
    switch (serverKind) {
    case TblServer::Oracle:
        // An owner made of blanks counts as none, and the login's own tables are listed instead of
        // its synonyms.
        if (!ownerBase.trimmed().isEmpty())
            return TPhysicalSql{
                QStringLiteral("SELECT SYNONYM_NAME FROM USER_SYNONYMS WHERE TABLE_OWNER=:OWNER ORDER BY SYNONYM_NAME"),
                {{QStringLiteral("OWNER"), ownerBase.trimmed()}}};
        return TPhysicalSql{QStringLiteral("SELECT TABLE_NAME FROM USER_TABLES ORDER BY TABLE_NAME"), {}};
    case TblServer::MSSQL:
        // Only tables of dbo are listed, and they come back with the owner, as in dbo.DOCS. The
        // rename, existence and drop statements for this kind cut that prefix off again.
        return TPhysicalSql{QStringLiteral("SELECT u.name+'.'+o.name FROM sysobjects o, sysusers u WHERE u.name='dbo' "
                                           "AND o.uid=u.uid AND o.type='U' ORDER BY o.name"),
                            {}};
    case TblServer::InterBase:
        return TPhysicalSql{QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where (RDB$VIEW_SOURCE is null "
                                           "or RDB$VIEW_BLR is null) order by RDB$RELATION_NAME"),
                            {}};
    default: return std::nullopt;
    }
}

// Creation and index DDL.

void TTblMan::CreateTable(const TTblInfo& info, bool overwrite)
{
    // The right is checked before the temporary table is set up, so a refusal leaves nothing
    // begun.
    RequireAdministratorRight();
    TXTable table;
    table.SetTblInfo(info);
    table.CreateTable(overwrite, true);
}

void TTblMan::CreateTableByAlias(const QString& alias, bool overwrite)
{
    RequireAdministratorRight();
    TXTable table;
    table.LoadTblAlias(alias);
    table.CreateTable(overwrite, true);
}

void TTblMan::CreateIndex(const TTblInfo& info, const TTblIndex& index)
{
    TXTable table;
    table.SetTblInfo(info);
    // The temporary table works on its own copy of the description, so the caller's index is first
    // exchanged for the matching one in that copy.
    table.CreateIndex(SameIndex(table, info, index), true);
}

// Also reached through the hook installed at the end of this file, when a table has just been
// created from its description.
void TTblMan::CreateIndexes(const TTblInfo& info)
{
    TXTable table;
    table.SetTblInfo(info);
    table.CreateAllIndexes(true);
}

void TTblMan::CreatePrimaryIndex(const TTblInfo& info)
{
    const TTblIndex* primary = FirstPrimary(info);
    // A description without a primary index is an error here, not a request with nothing to do.
    if (!primary) throw Exception(Txt(DdlText::NoPrimaryIndex) + info.Alias);
    CreateIndex(info, *primary);
}

void TTblMan::DropIndexes(const TTblInfo& info)
{
    TXTable table;
    table.SetTblInfo(info);
    table.DropAllIndexes();
}

void TTblMan::DropIndex(const TTblInfo& info, const TTblIndex& index)
{
    TXTable table;
    table.SetTblInfo(info);
    table.DropIndex(SameIndex(table, info, index));
}

// Names only.

void TTblMan::RenameTable(const QString& physicalName, int serverKind, bool restore, const QString& newName,
                          const QString& databaseAlias)
{
    // Only this branch uses `restore`; the other kinds rename with a single statement and ignore
    // it.
    if (serverKind == TblServer::InterBase) {
        TDatabase& db = *GetDatabase(databaseAlias);
        const QString from = CheckedName(physicalName), to = CheckedName(newName);
        // By copy: the old table stands until the new one is whole.
        TFirebirdDdl(db).RenameTable(from, to, restore);
        FlushSchemaCache(from, databaseAlias);
        return;
    }
    // Refusals come before the database is asked.
    const TPhysicalSql sql = PhysicalSql::Rename(serverKind, physicalName, newName);
    TDatabase& db = *GetDatabase(databaseAlias);
    db.Execute(sql.Sql);
    FlushSchemaCache(physicalName.trimmed(), databaseAlias);
}

void TTblMan::RenameTableOfInfo(const TTblInfo& info, const QString& newName, bool restore)
{
    RenameTable(info.PhysicalName, info.ServerKind, restore, newName, info.Database);
}

bool TTblMan::TableExists(const TTblInfo& info, const QString& name)
{
    // A blank `name` asks about the description's own table. CheckRestructTempTable uses both
    // forms, one for the temporary table and one for the original.
    const QString table = CheckedName(name.trimmed().isEmpty() ? info.PhysicalName : name);
    TDatabase& db = *GetDatabase(info.Database);
    if (info.ServerKind == TblServer::InterBase)
        return TFirebirdDdl(db).Exists(TFirebirdDdl::TObjectKind::TableOrView, table);
    // Where a catalogue query exists its answer is final: no row means false, and the driver's
    // list is not asked as well.
    if (const auto sql = PhysicalSql::Exists(info.ServerKind, table)) return HasRow(db, *sql);
    // The driver's list names tables without their owner.
    return ::TableExists(db, table) || (table.contains(u'.') && ::TableExists(db, TextAfterDot(table)));
}

void TTblMan::DropTable(const QString& physicalName, int serverKind, bool dropGenerator, const QString& databaseAlias)
{
    const QString table = CheckedName(physicalName);
    // The statement is built before the database is looked up, so a name that fails the check
    // raises with nothing touched.
    const QString dropSql = PhysicalSql::DropTable(serverKind, table);
    TDatabase& db = *GetDatabase(databaseAlias);
    try {
        db.Execute(dropSql);
    } catch (const Exception& e) {
        // A table that is not gone keeps everything that serves it.
        FlushSchemaCache(table, databaseAlias);
        // The error goes on as a plain Exception carrying only the message, so callers cannot
        // catch it here by its engine type or read an error code from it.
        throw Exception(e.Message());
    }
    // The cache forgets the table before the generator or sequence is handled, so a failure there
    // cannot leave the dropped table remembered.
    FlushSchemaCache(table, databaseAlias);
    if (serverKind == TblServer::InterBase) {
        if (!dropGenerator) return;
        TFirebirdDdl ddl(db);
        const QString generator = TFirebirdDdl::GeneratorName(table);
        try {
            // The existence test lets a table without a generator pass quietly. An error raised
            // here reaches the caller when the table itself is already gone.
            if (ddl.Exists(TFirebirdDdl::TObjectKind::Generator, generator)) ddl.DropGenerator(generator);
        } catch (const Exception& e) {
            throw Exception(e.Message());
        }
        return;
    }
    // Only Oracle gives a statement here: dropping ORDERS with `dropGenerator` set goes on to drop
    // ORDERS_SEQ.
    if (const auto dependants = PhysicalSql::DropDependants(serverKind, table, dropGenerator)) {
        try {
            db.Execute(*dependants);
        } catch (const Exception&) {
            // A table without a sequence is dropped all the same.
        }
    }
}

void TTblMan::DropTableOfInfo(const TTblInfo& info, bool dropGenerator)
{
    // A description with triggers is refused before anything is dropped. DropTable called directly
    // by name knows no description and makes no such test.
    if (info.Triggers.Count() > 0) throw Exception(Txt(DdlText::DropOnlyVersion11));
    DropTable(info.PhysicalName, info.ServerKind, dropGenerator, info.Database);
}

void TTblMan::FlushSchemaCache(const TTblInfo& info)
{
    // SQLite keeps its catalogue answers too, so every kind forgets the table.
    FlushSchemaCache(info.PhysicalName.trimmed(), info.Database);
}

void TTblMan::FlushSchemaCache(const QString& tableName, const QString& databaseAlias)
{
    TDatabase& db = *GetDatabase(databaseAlias);
    // For a database that is not connected the call ends quietly, so callers need not test the
    // connection first.
    if (!db.Connected()) return;
    try {
        db.FlushSchemaCache(tableName);
    } catch (EDBEngineError& e) {
        // The exception is caught by reference and rethrown with a bare throw, so the caller gets
        // the same object, with its type and code, and the new text.
        if (e.ErrorCode() == DbiErr::TableInUse) e.SetMessage(Txt(DdlText::TableInUse));
        throw;
    }
}

void TTblMan::GetTableNames(const QString& databaseAlias, TStringList& list, bool /*withExtensions*/)
{
    TDatabase& db = *GetDatabase(databaseAlias);
    const int kind = db.ServerKind();
    // The owner matters only to the Oracle query; the other kinds pass an empty text that
    // TableNames does not look at.
    const QString owner = kind == TblServer::Oracle ? GetTblServices().QualifyingOwner(databaseAlias) : QString();
    const std::optional<TPhysicalSql> sql = PhysicalSql::TableNames(kind, owner);
    if (!sql) {
        // The database holds tables only: there are no file extensions to add.
        QStringList names;
        Session().GetTableNames(db.DatabaseName, QString(), false, names);
        list.Clear();
        for (const QString& name : names) list.Add(name);
        return;
    }
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL << sql->Sql;
    for (auto it = sql->Binds.begin(); it != sql->Binds.end(); ++it) q.ParamByName(it.key()).SetValue(it.value());
    q.Open();
    // InterBase pads the catalogue's names with blanks.
    for (q.First(); !q.Eof(); q.Next()) list.Add(q.Fields()[0].AsString().trimmed());
    q.Close();
}

namespace {
// Indexes of a table just created from its description come from the manager.
const bool kIndexHookInstalled = [] {
    // Runs during static initialisation, and the constant exists only to make that happen. The
    // manager is fetched inside the hook at each call, so it need not exist yet at this point.
    SetCreateIndexesHook([](TTblInfo& info) { GetTblMan()->CreateIndexes(info); });
    return true;
}();
}  // namespace
