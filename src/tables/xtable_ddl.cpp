// Creating the physical table of a description and creating and dropping its indexes, on
// SQLite through the data-access layer, on Firebird through the InterBase objects, on
// Oracle and MS SQL through SQL text.

#include "tables/xtable_ddl.h"

#include "common/message_boxes.h"
#include "common/progress.h"
#include "common/prompts.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_ddl.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "platform/db/table_catalog.h"
#include "tables/ib_objects.h"
#include "tables/oracle_objects.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_ddl_messages.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtable_texts.h"

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

QStringList KeyNames(const TTblIndex& index)
{
    QStringList names;
    for (const QString& n : index.Key.split(QLatin1Char(';'), Qt::SkipEmptyParts)) names << n.trimmed();
    return names;
}

QString PhysicalName(const TTblInfo& info)
{
    const QString name = info.PhysicalName.trimmed();
    CheckSqlIdentifier(name, true);
    return name;
}

QString CheckedName(const QString& name)
{
    CheckSqlIdentifier(name.trimmed(), true);
    return name.trimmed();
}

bool IsSqlServerKind(int kind) { return kind >= TblServer::MSSQL; }

TDatabase& DatabaseOf(const TTblInfo& info) { return *GetTblMan()->GetDatabase(info.Database); }

void RequireAdministrator(const QString& alias)
{
    if (CurrentUserKind() != ukAdministrator) throw EXTableError(alias, Txt(XTableText::AdminOnlyCreate));
}

// Runs one statement on the description's database; Oracle's go where the Oracle objects
// send theirs.
void RunSql(const TTblInfo& info, const QString& sql)
{
    if (info.ServerKind == TblServer::Oracle)
        GetOracleSql().Execute(info.Database, sql);
    else
        DatabaseOf(info).Execute(sql);
}

bool TablePrimaryKeyIs(TDatabase& db, const QString& table, const QStringList& key)
{
    TIndexDefs defs;
    ReadIndexDefs(db, table, defs);
    const TIndexDef* primary = defs.Primary();
    if (!primary) return false;
    return SplitFieldNames(primary->Fields).join(QLatin1Char(';')).compare(key.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0;
}

int EngineCodeOf(const EDatabaseError& e)
{
    const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
    return engine ? engine->ErrorCode() : 0;
}

// A server's refusal of index DDL follows the text `sqlPrefix`; the local database's is
// 10018 with the index name and the engine's code.
[[noreturn]] void RaiseIndexError(const TTblInfo& info, const TTblIndex& index, const EDatabaseError& e,
                                  const char16_t* sqlPrefix)
{
    if (IsSqlServerKind(info.ServerKind)) throw EXTableError(info.Alias, Txt(sqlPrefix) + e.Message());
    throw EXTableError(info.Alias, QStringList{index.Name, e.Message()}, EngineCodeOf(e), 10018);
}

// The process message and the hourglass of an index creation, taken down however it ends.
class TIndexingShown {
public:
    TIndexingShown(const QString& alias, const QString& index, bool show) : show_(show)
    {
        if (show_) ShowProcessMessage(FormatTblString(11029, {alias, index}));
        GetPrompts().SetScreenCursor(crHourGlass);
    }
    ~TIndexingShown()
    {
        GetPrompts().SetScreenCursor(crDefault);
        if (show_) HideProcessMessage();
    }

private:
    bool show_;
};

}  // namespace

TTblIndex* FirstPrimary(const TTblInfo& info)
{
    for (const auto& index : info.Indexes) {
        if (index->Primary) return index.get();
    }
    return nullptr;
}

QString IndexKeyList(const TTblIndex& index)
{
    QStringList names = KeyNames(index);
    for (const QString& n : names) CheckSqlIdentifier(n);
    return names.join(QLatin1Char(','));
}

QStringList IndexDropSql(const TTblInfo& info, const TTblIndex& index)
{
    const QString table = PhysicalName(info);
    const QString name = CheckedName(index.Name);
    switch (info.ServerKind) {
    case TblServer::Oracle:
    case TblServer::InterBase:
        if (index.Primary) return {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") + name};
        return {QStringLiteral("DROP INDEX ") + name};
    // Sybase names the index by its table, as MS SQL Server does; the other servers reached
    // through ODBC take the standard statement.
    case TblServer::MSSQL:
    case TblServer::Sybase: return {QStringLiteral("DROP INDEX ") + table + QLatin1Char('.') + name};
    case TblServer::OtherSQL: return {QStringLiteral("DROP INDEX ") + name};
    default: return {};
    }
}

QStringList IndexCreateSql(const TTblInfo& info, const TTblIndex& index, bool msPrimary)
{
    const QString table = PhysicalName(info);
    const QString name = CheckedName(index.Name);
    const QString key = IndexKeyList(index);
    const QString plain = QStringLiteral("CREATE ") + (index.Unique ? QStringLiteral("UNIQUE ") : QString()) +
                          QStringLiteral("INDEX ") + name + QStringLiteral(" ON ") + table + QStringLiteral(" (") + key +
                          QLatin1Char(')');
    switch (info.ServerKind) {
    case TblServer::Oracle:
    case TblServer::InterBase:
        if (index.Primary)
            return {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ") + name +
                    QStringLiteral(" PRIMARY KEY (") + key + QLatin1Char(')')};
        return {plain};
    case TblServer::MSSQL:
        if (index.Primary && !msPrimary) return {};
        return {plain};
    default: return {plain};
    }
}

QString IndexListSql(int serverKind)
{
    switch (serverKind) {
    case TblServer::Oracle:
        return QStringLiteral("SELECT i.INDEX_NAME, c.CONSTRAINT_TYPE FROM USER_INDEXES i, USER_CONSTRAINTS c "
                              "WHERE i.TABLE_NAME = :T AND i.INDEX_NAME = c.CONSTRAINT_NAME(+)");
    case TblServer::MSSQL:
        // Statistics live apart from the indexes; what backs a key constraint stays with it.
        return QStringLiteral("SELECT i.name FROM sys.indexes i WHERE i.object_id = OBJECT_ID(:T) AND i.type > 0 "
                              "AND i.is_hypothetical = 0 AND i.is_primary_key = 0 AND i.is_unique_constraint = 0");
    default: return QString();
    }
}

QString ListedIndexDropSql(const TTblInfo& info, const QString& indexName, const QString& constraintType)
{
    const QString table = PhysicalName(info);
    const QString name = CheckedName(indexName);
    if (info.ServerKind == TblServer::Oracle && constraintType == QLatin1String("P"))
        return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") + name;
    if (info.ServerKind == TblServer::MSSQL) return QStringLiteral("DROP INDEX ") + table + QLatin1Char('.') + name;
    return QStringLiteral("DROP INDEX ") + name;
}

// The table.

void TXTable::CreateTable(bool overwrite, bool withIndexes)
{
    TTblInfo& info = *FTblInfo;
    if (info.Triggers.Count() > 0) throw Exception(Txt(XTableText::OnlyVersion11));
    const int mode = info.IndexCreateMode;
    const bool indexes = withIndexes && (mode == 1 || mode == 2);
    const bool byScript = (info.Flags & TTblInfo::kCreateByScript) != 0;
    const int kind = info.ServerKind;
    if (IsSqlServerKind(kind) || (byScript && !info.CreateScript.trimmed().isEmpty())) {
        if (kind == TblServer::Oracle) {
            info.CreateOracleTable(true, indexes && !FTempMode);
            if (FTempMode) CreateAllIndexes(false);
        } else if (kind == TblServer::InterBase) {
            CreateIBTable(info, true, indexes && !FTempMode);
            if (FTempMode) CreateAllIndexes(false);
        } else {
            // The script is the description's own text: it runs only when an administrator
            // has seen it and agreed, and the change is recorded.
            RequireAdministrator(FTblAlias);
            QStringList script;
            info.GetCreateScript(script);
            const QString text = script.join(QLatin1Char('\n'));
            const QString question = Txt(XTableText::ConfirmScript).arg(FTblAlias, text);
            if (GetPrompts().Message(TMsgKind::Confirmation, TblTextOf(TblText::ManagerCaption), question, mbYes | mbNo,
                                     mrNo) != mrYes)
                Abort();
            RunSql(info, text);
            GetTblServices().LogMetaDataChange(Txt(XTableText::LogScriptCreated) + FTblAlias);
            if (indexes || FTempMode) CreateAllIndexes(false);
        }
        if (kind != TblServer::Oracle) DatabaseOf(info).FlushSchemaCache(info.PhysicalName);
        return;
    }
    if (FTblAlias.isEmpty()) throw EXTableError(QString(), TblMsg::NoTableAlias);
    TDatabase& db = DatabaseOf(info);
    TTable t;
    t.DatabaseName = info.Database;
    t.TableName = info.PhysicalName.trimmed();
    try {
        if (TableExists(db, t.TableName)) {
            // A table with rows is never replaced; an empty one only when asked to.
            if (!overwrite) throw EDatabaseError(TblTextOf(DdlText::IBTableTaken));
            t.Open();
            const bool rows = !t.IsEmpty();
            t.Close();
            if (rows) throw EDatabaseError(Txt(XTableText::TableHasRows));
            t.DeleteTable();
        }
        info.FillFieldDefs(t.FieldDefs());
        // SQLite keeps the primary key in the table itself and cannot add it later: it is
        // made with the table whatever the index mode, the other indexes only when wanted.
        if (indexes) {
            info.FillIndexDefs(t.IndexDefs());
        } else if (const TTblIndex* primary = FirstPrimary(info)) {
            const TIndexDef def = info.MakeIndexDef(*primary);
            t.IndexDefs().Add(def.Name, def.Fields, def.Options);
        }
        t.CreateTable();
    } catch (const EDatabaseError& e) {
        throw EXTableError(FTblAlias, QStringList{FTblAlias, e.Message()}, EngineCodeOf(e), 10015);
    }
}

// Indexes.

void TXTable::CreateIndex(TTblIndex& index, bool showProgress)
{
    if (FTblAlias.isEmpty()) throw EXTableError(QString(), TblMsg::NoTableAlias);
    TTblInfo& info = *FTblInfo;
    TDatabase& db = DatabaseOf(info);
    const QString table = info.PhysicalName.trimmed();
    TIndexingShown shown(FTblAlias, index.Name, showProgress);
    // The old index goes first; that it was not there is no failure.
    if (!FTempMode) {
        try {
            DropIndex(index);
        } catch (const Exception&) {
        }
    }
    try {
        switch (info.ServerKind) {
        case TblServer::InterBase: {
            TFirebirdDdl ddl(db);
            const QStringList key = KeyNames(index);
            if (index.Primary) {
                SetIBNotNullFlags(table, info.Database, key.join(QLatin1Char(';')));
                ddl.AddPrimaryKey(table, index.Name.trimmed(), key);
            } else {
                ddl.CreateIndex(table, index.Name.trimmed(), key, index.Unique);
            }
            break;
        }
        case TblServer::Oracle:
        case TblServer::MSSQL: {
            const bool msPrimary = GetTblServices().ConfigBool(QStringLiteral("kfg_MSPrimary")).value_or(false);
            for (const QString& sql : IndexCreateSql(info, index, msPrimary)) RunSql(info, sql);
            break;
        }
        case TblServer::Sybase:
        case TblServer::OtherSQL:
            for (const QString& sql : IndexCreateSql(info, index, true)) RunSql(info, sql);
            break;
        default: {
            // SQLite keeps a primary key in the table itself: one that is there stands; a
            // described one missing from it is kept by a unique index of its name.
            if (index.Primary && TablePrimaryKeyIs(db, table, KeyNames(index))) break;
            // In brackets on SQLite: it takes a double-quoted name it does not know for a text,
            // and would index a constant. A description of this kind may stand on another
            // server (the shipped ones on Firebird): its columns are quoted as that server reads them.
            QStringList key;
            for (const QString& n : KeyNames(index)) {
                CheckSqlIdentifier(n);
                key << (db.ServerKind() == skLocal ? QLatin1Char('[') + n + QLatin1Char(']') : SqlIdentifier(n, db.ServerKind()));
            }
            db.Execute(QStringLiteral("CREATE ") + (index.Unique || index.Primary ? QStringLiteral("UNIQUE ") : QString()) +
                       QStringLiteral("INDEX ") + SqlIdentifier(index.Name.trimmed(), db.ServerKind()) +
                       QStringLiteral(" ON ") + SqlIdentifier(table, db.ServerKind(), true) + QStringLiteral(" (") +
                       key.join(QStringLiteral(", ")) + QLatin1Char(')'));
            break;
        }
        }
    } catch (const EDatabaseError& e) {
        RaiseIndexError(info, index, e, XTableText::IndexCreateFailed);
    }
    db.FlushSchemaCache(table);
}

void TXTable::DropIndex(TTblIndex& index)
{
    TTblInfo& info = *FTblInfo;
    TDatabase& db = DatabaseOf(info);
    const QString table = info.PhysicalName.trimmed();
    try {
        switch (info.ServerKind) {
        case TblServer::InterBase: {
            TFirebirdDdl ddl(db);
            if (index.Primary)
                ddl.DropConstraint(table, index.Name.trimmed());
            else
                ddl.DropIndex(index.Name.trimmed());
            break;
        }
        case TblServer::Oracle:
        case TblServer::MSSQL:
        case TblServer::Sybase:
        case TblServer::OtherSQL:
            for (const QString& sql : IndexDropSql(info, index)) RunSql(info, sql);
            break;
        default:
            db.Execute(QStringLiteral("DROP INDEX ") + SqlIdentifier(index.Name.trimmed(), db.ServerKind()));
            break;
        }
    } catch (const EDatabaseError& e) {
        RaiseIndexError(info, index, e, XTableText::IndexDropFailed);
    }
    db.FlushSchemaCache(table);
}

void TXTable::CreateAllIndexes(bool showProgress, bool interactive)
{
    if (interactive) RequireAdministrator(FTblAlias);
    if (!FTempMode) DropAllIndexes();
    if (TTblIndex* primary = FirstPrimary(*FTblInfo)) CreateIndex(*primary, showProgress);
    for (const auto& index : FTblInfo->Indexes) {
        if (!index->Primary) CreateIndex(*index, showProgress);
    }
    if (interactive) GetTblServices().LogMetaDataChange(Txt(XTableText::LogIndexesCreated) + FTblAlias);
}

void TXTable::DropAllIndexes()
{
    TTblInfo& info = *FTblInfo;
    const QString table = info.PhysicalName.trimmed();
    // What to drop: the index with the type of the constraint it backs (Oracle), or the name
    // of the constraint to drop in its place (Firebird).
    struct TListed {
        QString Name;
        QString Constraint;
    };
    std::vector<TListed> listed;
    TDatabase* db = nullptr;
    try {
        switch (info.ServerKind) {
        case TblServer::Oracle:
            for (const QStringList& row : GetOracleSql().Select(info.Database, IndexListSql(TblServer::Oracle),
                                                                {{QStringLiteral("T"), table}}))
                listed.push_back({row.value(0), row.value(1)});
            break;
        case TblServer::MSSQL: {
            TQuery q;
            q.DatabaseName = info.Database;
            q.SQL << IndexListSql(TblServer::MSSQL);
            q.ParamByName(QStringLiteral("T")).SetAsString(table);
            q.Open();
            for (; !q.Eof(); q.Next()) listed.push_back({q.Fields()[0].AsString(), QString()});
            q.Close();
            break;
        }
        case TblServer::InterBase:
            db = &DatabaseOf(info);
            for (const auto& index : TFirebirdDdl(*db).Indexes(table)) listed.push_back({index.Name, index.Constraint});
            break;
        case TblServer::Sybase:
        case TblServer::OtherSQL: return;
        default: {
            db = &DatabaseOf(info);
            // Only the indexes made by CREATE INDEX: those of the table's own key
            // constraints go with the table.
            TIndexDefs defs;
            ReadIndexDefs(*db, table, defs);
            for (int i = 0; i < defs.Count(); ++i) {
                const QString& name = defs.Items(i).Name;
                if (!name.isEmpty() && !name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive))
                    listed.push_back({name, QString()});
            }
            break;
        }
        }
    } catch (const Exception& e) {
        throw EXTableError(FTblAlias, Txt(XTableText::IndexListFailed) + e.Message());
    }
    try {
        for (const TListed& x : listed) {
            switch (info.ServerKind) {
            case TblServer::InterBase: {
                TFirebirdDdl ddl(*db);
                x.Constraint.isEmpty() ? ddl.DropIndex(x.Name) : ddl.DropConstraint(table, x.Constraint);
                break;
            }
            case TblServer::Oracle:
            case TblServer::MSSQL: RunSql(info, ListedIndexDropSql(info, x.Name, x.Constraint)); break;
            default: db->Execute(QStringLiteral("DROP INDEX ") + SqlIdentifier(x.Name, db->ServerKind())); break;
            }
        }
    } catch (const Exception& e) {
        throw EXTableError(FTblAlias, Txt(XTableText::IndexDropFailed) + e.Message());
    }
}

