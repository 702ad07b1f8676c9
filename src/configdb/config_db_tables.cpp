/*
 * Builds the parameter database's three tables from one static list. One function turns a list
 * entry into a dictionary record, another saves those records for aliases the dictionary lacks,
 * and a third creates the physical tables. The last works from what the dictionary returns, not
 * from the list, so a changed description decides the table's shape, and an alias with no
 * description is skipped. The index on the value table is made right after that table, or by a
 * separate call.
 */
#include "configdb/config_db_tables.h"

#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "platform/db/db_error.h"
#include "platform/db/sql_dialect.h"

#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

struct TDefaultField {
    const char16_t* name;
    int kind;
    int length;
};

// `fields` only points at its backing array; the brace initialisation of kTables keeps that array
// alive as long as kTables itself. An entry built inside a function and returned would dangle.
struct TDefaultTable {
    const char16_t* alias;
    const char16_t* physical;
    const char16_t* caption;
    const char16_t* primaryKey;  // null: none
    std::initializer_list<TDefaultField> fields;
};

// XAR_OBOZ is 15 characters long in all three tables; keep the lengths equal, or a code that fits
// one table may not fit another. CFGDB_VAL has no primary key, so one code can fill several rows.
const TDefaultTable kTables[] = {
    {u"CFGDB_DSC", u"X_DESCR", u"Описания параметров конфигурации", u"XAR_OBOZ",
     {{u"XAR_OBOZ", TblKind::Character, 15},
      {u"XAR_NAIM", TblKind::Character, 80},
      {u"XAR_TYPE", TblKind::Number, 1},
      {u"XAR_PRIV", TblKind::Character, 1},
      {u"XAR_ALIAS", TblKind::Character, 30}}},
    {u"CFGDB_VAL", u"X_VALUE", u"Значения параметров конфигурации", nullptr,
     {{u"XAR_OBOZ", TblKind::Character, 15},
      {u"COD_OPER", TblKind::Character, 20},
      {u"DAT_BEG", TblKind::Date, 0},
      {u"DAT_END", TblKind::Date, 0},
      {u"XVALUE", TblKind::Character, 250},
      {u"FIO_OPER", TblKind::Character, 25}}},
    {u"CFGDB_XAR", u"XARACTER", u"Список параметров конфигурации", u"XAR_OBOZ",
     {{u"XAR_OBOZ", TblKind::Character, 15},
      {u"XAR_NAIM", TblKind::Character, 80},
      {u"XAR_TYPE", TblKind::Number, 1},
      {u"XAR_PRIV", TblKind::Character, 1}}},
};

QString S(const char16_t* s) { return QString::fromUtf16(s); }

bool IsDefaultDatabase(const QString& name) { return name.compare(QLatin1String(kDefaultAlias), Qt::CaseInsensitive) == 0; }

// CREATE FUNCTION fails when the function is already there, hence the catalogue check first.
// Positions count from 1: Z_SUBSTR('ABCDE', 2, 3) gives 'BCD'.
void CreateZSubstr(TDatabase& db)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'Z_SUBSTR'");
    q.Open();
    const bool present = q.Fields()[0].AsInteger() > 0;
    q.Close();
    if (present) return;
    // The package's function library gave it; here it is a function of the database.
    db.Execute(QStringLiteral(
        "CREATE FUNCTION Z_SUBSTR (S VARCHAR(8191), P INTEGER, N INTEGER) RETURNS VARCHAR(8191) "
        "AS BEGIN RETURN SUBSTRING(S FROM P FOR N); END"));
}

}  // namespace

// For the base name X_VALUE the index is X_VALUE_OBOZ_UP. A server kind other than the two tested
// gets no index.
void EnsureConfigValueIndex(const QString& database, const QString& table)
{
    TQuery probe;
    probe.DatabaseName = database;
    TDatabase& db = probe.Database();
    // The reads fold the code with UPPER, so the index holds the folded code: the statement
    // then finds its rows through the index whatever case the code was stored in.
    const QString name = QStringLiteral("%1_OBOZ_UP").arg(CfgBaseName(table).toUpper());
    const QString target = CfgTableSql(database, table);
    try {
        if (db.ServerKind() == skInterBase) {
            TQuery q;
            q.DatabaseName = database;
            q.SQL << QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n");
            // Firebird stores unquoted identifiers in upper case, so the lookup finds the index
            // only because the name was folded with toUpper.
            q.ParamByName(QStringLiteral("n")).SetAsString(name);
            q.Open();
            const bool present = q.Fields()[0].AsInteger() > 0;
            q.Close();
            if (!present)
                db.Execute(QStringLiteral("CREATE INDEX %1 ON %2 COMPUTED BY (UPPER(XAR_OBOZ))").arg(name, target));
        } else if (db.ServerKind() == skLocal) {
            db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (UPPER(XAR_OBOZ))").arg(name, target));
        }
    } catch (const EDatabaseError&) {
        // A database the user may not change (read-only, no right to make indexes) still
        // serves its parameters, only without the index.
    }
}

// A match first clears `info`; an unknown alias returns false and leaves it as it was.
bool DefaultConfigDBDescription(const QString& alias, TTblInfo& info)
{
    for (const TDefaultTable& t : kTables) {
        if (alias.compare(S(t.alias), Qt::CaseInsensitive) != 0) continue;
        info.Clear();
        info.Alias = S(t.alias);
        info.PhysicalName = S(t.physical);
        info.Caption = S(t.caption);
        info.Database = QLatin1String(kDefaultAlias);
        // Their table forms take the handlers of the parameter tables.
        info.TableType = QStringLiteral("CFG");
        TDatabase* db = GetTblMan()->GetDatabase(info.Database);
        info.ServerKind = quint8(db ? db->ServerKind() : 0);
        for (const TDefaultField& f : t.fields) {
            TTblField* field = info.Fields.Add();
            field->Alias = field->FieldName = S(f.name);
            field->Kind = quint8(f.kind);
            field->Length = f.length;
        }
        if (t.primaryKey) {
            TTblIndex* pk = info.Indexes.Add();
            // The physical name X_DESCR gives the index X_DESCR_PK.
            pk->Name = info.PhysicalName + QStringLiteral("_PK");
            pk->Key = S(t.primaryKey);
            pk->Primary = pk->Unique = true;
        }
        return true;
    }
    return false;
}

void InstallConfigDBDescriptions()
{
    // Must stay a named object: it lives until the function returns and so spans every SaveTblInfo
    // call.
    const TProgramSetUp own;  // the parameter database's own tables, for any user
    TTblMan& man = *GetTblMan();
    for (const TDefaultTable& t : kTables) {
        // An existing description is kept, even one that differs from the default.
        if (man.FindItem(S(t.alias))) continue;
        TTblInfo info;
        DefaultConfigDBDescription(S(t.alias), info);
        man.SaveTblInfo(info, false);
    }
}

void CreateMissingConfigDBTables()
{
    TTblMan& man = *GetTblMan();
    for (const char16_t* alias : {u"CFGDB_DSC", u"CFGDB_VAL", u"CFGDB_XAR"}) {
        TTblInfo info;
        if (!man.GetTblInfo(S(alias), info) || !IsDefaultDatabase(info.Database)) continue;
        TDatabase* db = man.GetDatabase(info.Database);
        if (!db) continue;
        // Comes before the check for the table, so a Firebird database whose tables exist still
        // gets the function.
        if (db->ServerKind() == TblServer::InterBase) CreateZSubstr(*db);
        TTable table;
        table.DatabaseName = info.Database;
        table.TableName = info.PhysicalName;
        if (table.Exists()) continue;
        info.FillFieldDefs(table.FieldDefs());
        info.FillIndexDefs(table.IndexDefs());
        table.CreateTable();
        // Tests the physical name, not the alias. Reached only for a table just created, since an
        // existing one has already left this pass of the loop.
        if (CfgBaseName(info.PhysicalName).compare(u"X_VALUE", Qt::CaseInsensitive) == 0)
            EnsureConfigValueIndex(info.Database, info.PhysicalName);
    }
}
