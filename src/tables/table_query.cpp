/*
 * Builds the SELECT of one described table or of several joined ones and writes the edits of its
 * rows back. Unless the query is read-only, BuildSelectSQL also derives a key, prepares the write
 * statements and installs the handlers. Each cached change then reaches UpdateRecord and goes on
 * to ApplyTable, which composes updates from the changed fields and takes inserts and deletes from
 * TUpdateSQL. For a table with an auto-increment field, posting applies at once and StoreNewKey
 * puts the server's key into the row. The names from Column link result columns, parameters and
 * write plans, so all of them must use it.
 */
#include "tables/table_query.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

inline constexpr char16_t NoUniqueKeyHead[] = u"Таблица '";
inline constexpr char16_t NoUniqueKeyTail[] = u"' не имеет уникального ключа для изменения";
inline constexpr char16_t ReadOnlyHead[] = u"TTQ_TableItem '";
inline constexpr char16_t ReadOnlyTail[] = u"' is read only";
inline constexpr char16_t BadJoinOp[] = u"Недопустимая операция сравнения в условии связи: ";
inline constexpr char16_t UnknownJoinTable[] = u"В запросе нет таблицы ";

// Fields that fail this test take no part in the select list, the key or the writes.
bool IsStored(const TTblField& f) { return f.Physical && f.ColumnKind == 0; }
bool IsAutoInc(const TTblField& f) { return f.SubType == TblSubtype::AutoInc; }

QString Dot(const TTblInfo& info, bool prefixed, int kind)
{
    return prefixed ? SqlIdentifier(info.Alias, kind) + QLatin1Char('.') : QString();
}
// The table alias keeps equal field aliases of joined tables apart: field ID of table DOC becomes
// DOC_ID. The same name serves as result column and as statement parameter.
QString Column(const TTblInfo& info, bool prefixed, const TTblField& f)
{
    return prefixed ? info.Alias + QLatin1Char('_') + f.Alias : f.Alias;
}
QString SqlName(const QString& name, int kind) { return SqlIdentifier(name, kind); }

// The operator is pasted into the SQL text, so only these six are let through. Blanks around it
// are tolerated here and trimmed by the callers.
void CheckJoinOp(const QString& op)
{
    static const QStringList ops{"=", "<>", "<", ">", "<=", ">="};
    if (!ops.contains(op.trimmed())) throw EDatabaseError(QString::fromUtf16(BadJoinOp) + op);
}

// The key of the writes: the first index marked primary and unique; failing that, the first
// unique index whose fields are all required. Its fields, or none.
std::vector<const TTblField*> KeyFields(const TTblInfo& info)
{
    // All or nothing: one field that is unknown or not stored discards the whole index, because
    // part of a key would not identify a single row.
    auto fieldsOf = [&](const TTblIndex& index, bool required) {
        std::vector<const TTblField*> result;
        if (index.KeyIsExpression) return result;
        for (const QString& part : index.Key.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = part.trimmed();
            if (name.isEmpty()) continue;
            const TTblField* f = info.FindFieldByName(name);
            // With `required`, a nullable field disqualifies the index, since a null key value
            // cannot be matched with "=". An auto-increment field counts as filled even when not
            // marked NotNull.
            if (!f || !IsStored(*f) || (required && !f->NotNull && !IsAutoInc(*f))) return std::vector<const TTblField*>{};
            result.push_back(f);
        }
        return result;
    };
    for (const auto& index : info.Indexes) {
        if (index->Primary && index->Unique) {
            auto fields = fieldsOf(*index, false);
            if (!fields.empty()) return fields;
        }
    }
    for (const auto& index : info.Indexes) {
        if (index->Unique) {
            auto fields = fieldsOf(*index, true);
            if (!fields.empty()) return fields;
        }
    }
    return {};
}

}  // namespace

// Entries.

TTQ_TableItem::TTQ_TableItem(TTableQuery* query, TTblInfo* info, bool ownsInfo)
    : TblInfo(info), OwnsTblInfo(ownsInfo), query_(query)
{
}

// Descriptions read by Add(alias) belong to the entry; those passed by reference stay with the
// caller.
TTQ_TableItem::~TTQ_TableItem()
{
    if (OwnsTblInfo) delete TblInfo;
}

// The other table must already be among the query's tables. Each call appends one more condition,
// such as " AND A.NO = B.DOC_NO", and BuildMultiSelect later removes the very first connector.
void TTQ_TableItem::AddJoin(const QString& fieldAlias, const QString& otherTableAlias, const QString& otherFieldAlias,
                            const QString& op)
{
    CheckJoinOp(op);
    const TTQ_TableItem* other = query_->Tables ? query_->Tables->Find(otherTableAlias) : nullptr;
    if (!other) throw EDatabaseError(QString::fromUtf16(UnknownJoinTable) + otherTableAlias);
    const int kind = TblInfo->ServerKind;
    joinCondition_ += QLatin1String(" AND ") + Dot(*TblInfo, true, kind) + SqlName(TblInfo->FieldNameByAlias(fieldAlias), kind) +
                      QLatin1Char(' ') + op.trimmed() + QLatin1Char(' ') + Dot(*other->TblInfo, true, kind) +
                      SqlName(other->TblInfo->FieldNameByAlias(otherFieldAlias), kind);
}

// The value travels as a parameter numbered by its place: the first for alias DOC is TQJ_DOC_1,
// the second TQJ_DOC_2. BuildSelectSQL binds them, so calls have to come before it.
void TTQ_TableItem::AddJoinValue(const QString& fieldAlias, const QString& op, const QVariant& value)
{
    CheckJoinOp(op);
    const int kind = TblInfo->ServerKind;
    const QString param = QStringLiteral("TQJ_%1_%2").arg(TblInfo->Alias).arg(joinValues_.size() + 1);
    CheckSqlIdentifier(param);
    joinCondition_ += QLatin1String(" AND ") + Dot(*TblInfo, true, kind) + SqlName(TblInfo->FieldNameByAlias(fieldAlias), kind) +
                      QLatin1Char(' ') + op.trimmed() + QLatin1String(" :") + param;
    joinValues_.emplace_back(param, value);
}

// Without a usable key UpdateSQL becomes null and Apply raises. Joined tables that never had this
// called are left alone when a row is written.
void TTQ_TableItem::BuildUpdateSQL()
{
    UpdateSQL = query_->BuildUpdateSQL(*TblInfo, KeyFieldName, IdentityQuery);
}

void TTQ_TableItem::Apply()
{
    if (!UpdateSQL) throw EDatabaseError(QString::fromUtf16(ReadOnlyHead) + TblInfo->Alias + QString::fromUtf16(ReadOnlyTail));
    // Stays local: only the key of the query's first table goes to newKey_ and from there into the
    // row.
    qint64 newKey = 0;
    query_->ApplyTable(*TblInfo, *UpdateSQL, KeyFieldName, KeyField, IdentityQuery.get(), newKey);
}

TTQ_TableItem* TTQ_Tables::Add(const QString& tableAlias)
{
    // Ownership stays with the unique_ptr while the dictionary is read, so a failing read frees
    // the description and adds no entry.
    auto info = std::make_unique<TTblInfo>();
    GetTblMan()->ReadTblInfo(tableAlias, *info);
    items_.push_back(std::make_unique<TTQ_TableItem>(owner_, info.release(), true));
    return items_.back().get();
}

// The entry keeps a bare pointer, so `info` has to outlive it.
TTQ_TableItem* TTQ_Tables::Add(TTblInfo& info)
{
    items_.push_back(std::make_unique<TTQ_TableItem>(owner_, &info, false));
    return items_.back().get();
}

// Case is ignored and the first match wins; null means that the table is not in the query.
TTQ_TableItem* TTQ_Tables::Find(const QString& tableAlias) const
{
    for (const auto& item : items_) {
        if (item->TblInfo->Alias.compare(tableAlias, Qt::CaseInsensitive) == 0) return item.get();
    }
    return nullptr;
}

// The query.

TTableQuery::TTableQuery() = default;

TTableQuery::~TTableQuery()
{
    // UpdateSQL is destroyed with this class's members, before the base class destructor runs, so
    // the pointer to it must be dropped first.
    if (UpdateObject == UpdateSQL.get()) UpdateObject = nullptr;
}

void TTableQuery::SetMultiTable(bool on)
{
    // Switching on again keeps the tables already added; switching off destroys the entries and
    // the descriptions they own.
    if (on && !Tables) Tables = std::make_unique<TTQ_Tables>(this);
    if (!on) Tables.reset();
}

TTblInfo* TTableQuery::FirstInfo() const
{
    // In multi-table mode info_ is ignored, and an empty table list gives null, which makes
    // BuildSelectSQL return false.
    if (Tables) return Tables->Count() ? Tables->Items(0)->TblInfo : nullptr;
    return info_;
}

QString TTableQuery::SelectList(const TTblInfo& info, const QString& fieldList, bool prefixed)
{
    const int kind = info.ServerKind;
    QStringList items;
    for (const auto& f : info.Fields) {
        if (!IsStored(*f)) continue;
        // The field list narrows only a read-only query. An editable one needs every stored
        // column, because PlanOf and the statement parameters look each of them up in the result.
        if (ReadOnly && !fieldList.isEmpty() && !fieldList.contains(f->Alias)) continue;
        items << QLatin1Char('(') + Dot(info, prefixed, kind) + SqlName(f->FieldName, kind) + QLatin1String(") as ") +
                     SqlName(Column(info, prefixed, *f), kind);
    }
    return items.join(QLatin1Char(','));
}

void TTableQuery::AppendSelectList(QString& text, const TTblInfo& info, bool qualify)
{
    const int kind = info.ServerKind;
    for (const auto& f : info.Fields) {
        if (!IsStored(*f)) continue;
        // Continues a list begun by the caller: no comma goes in while the text is empty or holds
        // just "SELECT ".
        if (!text.isEmpty() && text.toUpper() != QLatin1String("SELECT ")) text += QLatin1Char(',');
        text += Dot(info, qualify, kind) + SqlName(f->FieldName, kind);
        if (qualify) text += QLatin1String(" as ") + SqlName(Column(info, true, *f), kind);
    }
}

QString TTableQuery::BuildMultiSelect()
{
    const TTblInfo& first = *Tables->Items(0)->TblInfo;
    // The first table's server kind governs the quoting of the FROM clause for all tables, as they
    // share one statement.
    const int kind = first.ServerKind;
    QString list = SelectList(first, QString(), true);
    if (list.isEmpty()) return {};
    QString from = SqlName(first.PhysicalName, kind) + QLatin1Char(' ') + SqlName(first.Alias, kind);
    QString conditions;
    for (int i = 1; i < Tables->Count(); ++i) {
        const TTQ_TableItem& item = *Tables->Items(i);
        QString columns;
        AppendSelectList(columns, *item.TblInfo, true);
        if (columns.isEmpty()) return {};  // a joined table without fields
        list += QLatin1Char(',') + columns;
        from += QLatin1Char(',') + SqlName(item.TblInfo->PhysicalName, kind) + QLatin1Char(' ') + SqlName(item.TblInfo->Alias, kind);
        conditions += item.joinCondition_;
    }
    // The conditions each begin with their connector; the first one's goes.
    conditions = conditions.trimmed();
    // Four characters are exactly "AND " once the text is trimmed, so " AND A.X = B.Y AND A.Z =
    // :P" becomes "A.X = B.Y AND A.Z = :P".
    if (conditions.startsWith(QLatin1String("AND "))) conditions = conditions.mid(4);
    QString text = QLatin1String("SELECT ") + list + ExtraSelect + QLatin1String(" FROM ") + from;
    // Without conditions the tables form a cross product, every row combined with every other.
    if (!conditions.isEmpty()) text += QLatin1String(" WHERE ") + conditions;
    return text;
}

// `info` counts only in single-table mode. False means that there was no table or no stored field,
// and SQL is then left as it was.
bool TTableQuery::BuildSelectSQL(TTblInfo* info, const QString& fieldList)
{
    if (!Tables) info_ = info;
    TTblInfo* first = FirstInfo();
    if (!first) return false;
    QString text;
    if (Tables) {
        text = BuildMultiSelect();
    } else {
        const QString list = SelectList(*first, fieldList, false);
        if (!list.isEmpty())
            text = QLatin1String("SELECT ") + list + ExtraSelect + QLatin1String(" FROM ") +
                   SqlName(first->PhysicalName, first->ServerKind);
    }
    if (text.isEmpty()) return false;
    SQL << text;
    DatabaseName = first->Database;
    if (Tables) {
        // The values collected by AddJoinValue are set only now, after the text that names their
        // parameters is in SQL.
        for (int i = 0; i < Tables->Count(); ++i)
            for (const auto& [name, value] : Tables->Items(i)->joinValues_) ParamByName(name).SetValue(value);
    }
    if (!ReadOnly) {
        SetCachedUpdates(true);
        // A table without a usable key can still be shown; its edits are refused by the handlers
        // installed below.
        keyless_ = KeyFields(*first).empty();
        if (!keyless_) {
            UpdateSQL = BuildUpdateSQL(*first, KeyFieldName, IdentityQuery);
            UpdateObject = UpdateSQL.get();
        }
        // Comes last because it decides by keyless_ and KeyFieldName, which are set just above.
        InstallHandlers();
    }
    return true;
}

bool TTableQuery::BuildSelectForAlias(const QString& tableAlias)
{
    auto info = std::make_unique<TTblInfo>();
    GetTblMan()->ReadTblInfo(tableAlias, *info);
    // BuildSelectSQL keeps only a pointer, so the query itself holds the description for as long
    // as it may be used.
    ownInfo_ = std::move(info);
    return BuildSelectSQL(ownInfo_.get(), QString());
}

std::unique_ptr<TUpdateSQL> TTableQuery::BuildUpdateSQL(const TTblInfo& info, QString& keyName,
                                                        std::unique_ptr<TQuery>& identity)
{
    const bool prefixed = Tables != nullptr;
    const int kind = info.ServerKind;
    const auto keys = KeyFields(info);
    // Returns before the output parameters are touched, so keyName and identity keep their former
    // contents.
    if (keys.empty()) return nullptr;
    QStringList sets, names, values;
    const TTblField* autoInc = nullptr;
    for (const auto& f : info.Fields) {
        if (!IsStored(*f)) continue;
        // The server assigns this value, so it appears neither in SET nor in the insert. The field
        // need not belong to the key.
        if (IsAutoInc(*f)) {
            autoInc = f.get();
            continue;
        }
        sets << SqlName(f->FieldName, kind) + QLatin1String("= :") + Column(info, prefixed, *f);
        names << SqlName(f->FieldName, kind);
        values << QLatin1Char(':') + Column(info, prefixed, *f);
    }
    QStringList updateWhere, deleteWhere;
    for (const TTblField* k : keys) {
        const QString column = Column(info, prefixed, *k);
        // An edit may change an ordinary key field, so the row is found by its old value: key NO
        // gives "NO = :OLD_NO". The auto-increment field is never written and is matched by its
        // plain parameter.
        updateWhere << SqlName(k->FieldName, kind) + (k == autoInc ? QLatin1String(" = :") : QLatin1String(" = :OLD_")) + column;
        deleteWhere << SqlName(k->FieldName, kind) + QLatin1String(" = :OLD_") + column;
    }
    auto sql = std::make_unique<TUpdateSQL>();
    sql->ModifySQL << QLatin1String("UPDATE ") + SqlName(info.PhysicalName, kind) + QLatin1String(" SET ") +
                          sets.join(QLatin1Char(',')) + QLatin1String(" WHERE ") + updateWhere.join(QLatin1String(" AND "));
    sql->InsertSQL << QLatin1String("INSERT INTO ") + SqlName(info.PhysicalName, kind) + QLatin1String(" (") +
                          names.join(QLatin1Char(',')) + QLatin1String(") VALUES (") + values.join(QLatin1Char(',')) +
                          QLatin1Char(')');
    sql->DeleteSQL << QLatin1String("DELETE FROM ") + SqlName(info.PhysicalName, kind) + QLatin1String(" WHERE ") +
                          deleteWhere.join(QLatin1String(" AND "));
    keyName.clear();
    identity.reset();
    if (autoInc) {
        // The column of the key is the one the select names after the field's alias.
        keyName = Column(info, prefixed, *autoInc);
        // The key is read by a separate query from a sequence named after the table, DOC giving
        // DOC_SEQ. CURRVAL is the last number drawn in the same session, so the insert must have
        // drawn one.
        if (kind == skOracle) {
            identity = std::make_unique<TQuery>();
            identity->DatabaseName = info.Database;
            identity->SQL << QLatin1String("SELECT ") + SqlIdentifier(info.PhysicalName + QLatin1String("_SEQ"), kind, true) +
                                 QLatin1String(".CURRVAL FROM SYS.DUAL");
        } else if (kind == skMSSQL) {
            // Runs in one batch with the insert because SCOPE_IDENTITY is bound to its scope. The
            // first column is the key, the second the row count, and ApplyTable recognises the
            // text by @@ROWCOUNT.
            sql->InsertSQL << QStringLiteral("SELECT SCOPE_IDENTITY(),@@ROWCOUNT");
        } else if (kind == skInterBase) {
            // ApplyTable searches for the word with a blank on both sides; as the lines are joined
            // by a line break, the leading blank here is needed for a match.
            sql->InsertSQL << QLatin1String(" RETURNING ") + SqlName(autoInc->FieldName, kind);
        }
    }
    return sql;
}

void TTableQuery::InstallHandlers()
{
    OnUpdateRecord = [this](TDataSet& ds, TUpdateKind kind, TUpdateAction& action) { UpdateRecord(ds, kind, action); };
    OnUpdateError = nullptr;
    if (keyless_) {
        BeforeEdit = BeforeInsert = BeforeDelete = [this](TDataSet& ds) { RefuseEdit(ds); };
    } else if (!KeyFieldName.isEmpty()) {
        // Only a table with an auto-increment field applies on every post, since its key is known
        // only after the insert. ApplyUpdates fetches the key and CommitUpdates settles the cache
        // before StoreNewKey edits the row again. Otherwise changes wait until the caller applies
        // them.
        AfterPost = [this](TDataSet&) {
            ApplyUpdates();
            CommitUpdates();
            StoreNewKey();
        };
    }
}

void TTableQuery::RefuseEdit(TDataSet&)
{
    throw EDatabaseError(QString::fromUtf16(NoUniqueKeyHead) + FirstInfo()->Alias + QString::fromUtf16(NoUniqueKeyTail));
}

void TTableQuery::UpdateRecord(TDataSet&, TUpdateKind kind, TUpdateAction& action)
{
    // ApplyTable takes the kind from this member, also when it is reached through an entry's
    // Apply.
    UpdateKind = kind;
    // Set to 0 by StoreNewKey: the server already has the key, so the change is marked as applied
    // without a statement.
    if (ApplyEnabled == 0) {
        action = uaApplied;
        return;
    }
    if (!UpdateSQL) RefuseEdit(*this);
    ApplyTable(*FirstInfo(), *UpdateSQL, KeyFieldName, KeyField, IdentityQuery.get(), newKey_);
    // A joined row's other tables whose statements were built get their own changed fields.
    if (Tables && kind == ukModify) {
        for (int i = 1; i < Tables->Count(); ++i) {
            if (Tables->Items(i)->UpdateSQL) Tables->Items(i)->Apply();
        }
    }
    action = uaApplied;
}

void TTableQuery::ApplyTable(const TTblInfo& info, TUpdateSQL& sql, const QString& keyName, TField*& keyField,
                             TQuery* identity, qint64& newKey)
{
    TDatabase& db = Database();
    const int kind = db.ServerKind();
    const TFieldDefs& defs = FieldDefs();
    // Looked up once and kept through the reference, in the query or in the table entry.
    if (!keyName.isEmpty() && !keyField) keyField = &FieldByName(keyName);
    auto columnOf = [&](const QString& name) {
        const int c = defs.IndexOf(name);
        if (c < 0) DatabaseError(DbMessage(DbText::ParamNotFound).arg(name));
        return c;
    };
    // `old` selects the value as read instead of the edited one; both are converted to the form in
    // which the server stores the column.
    auto valueOf = [&](int c, bool old) {
        const TField* f = FindField(defs.Items(c).Name);
        const QVariant v = f ? (old ? GetOldFieldData(*f) : GetFieldData(*f)) : QVariant();
        return ToStoredValue(v, defs.Items(c).DataType, kind);
    };
    QString text;
    std::vector<QVariant> binds;
    if (UpdateKind == ukModify) {
        // Only the fields the edit changed are written, and only while they still hold the
        // values read: another user's change to the row is never overwritten.
        TWritePlan& plan = PlanOf(info);
        const size_t n = plan.Fields.size();
        // The first n flags mark changed fields, the second n those whose old value was null. With
        // three fields, the second one changed from null sets flags 1 and 4. Equal shapes share
        // one statement text.
        std::vector<bool> shape(2 * n, false);
        std::vector<QVariant> was;
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            const TWriteColumn& col = plan.Fields[i];
            const QVariant now = GetFieldData(*col.Field), old = GetOldFieldData(*col.Field);
            // Types are compared as well because QVariant can find values of different types equal
            // after conversion.
            if (now.isNull() == old.isNull() && now.typeId() == old.typeId() && now == old) continue;
            QVariant storedNow = ToStoredValue(now, col.Type, kind), storedOld = ToStoredValue(old, col.Type, kind);
            // A second test on the stored forms drops differences that would write the same value
            // back.
            if (storedNow.isNull() == storedOld.isNull() && storedNow == storedOld) continue;
            shape[i] = true;
            any = true;
            binds.push_back(std::move(storedNow));
            // A null cannot be matched with "=", so it turns into IS NULL in the text and binds
            // nothing.
            if (storedOld.isNull()) shape[n + i] = true;
            else was.push_back(std::move(storedOld));
        }
        // Common for a joined row, where an edit may concern only one of the tables.
        if (!any) return;
        for (const TWriteColumn& k : plan.Keys) binds.push_back(ToStoredValue(GetOldFieldData(*k.Field), k.Type, kind));
        // The binds must follow the question marks: new values for SET, then the key, then the old
        // values. Changing NAME in a row with key ID gives "SET NAME = ? WHERE ID = ? AND NAME =
        // ?".
        binds.insert(binds.end(), std::make_move_iterator(was.begin()), std::make_move_iterator(was.end()));
        auto it = plan.Updates.find(shape);
        if (it == plan.Updates.end()) {
            QStringList sets, where;
            for (const TWriteColumn& k : plan.Keys) where << k.Name + QLatin1String(" = ?");
            for (size_t i = 0; i < n; ++i) {
                if (!shape[i]) continue;
                sets << plan.Fields[i].Name + QLatin1String(" = ?");
                where << plan.Fields[i].Name + (shape[n + i] ? QLatin1String(" IS NULL") : QLatin1String(" = ?"));
            }
            it = plan.Updates
                     .emplace(shape, QLatin1String("UPDATE ") + SqlName(info.PhysicalName, kind) + QLatin1String(" SET ") +
                                         sets.join(QLatin1String(", ")) + QLatin1String(" WHERE ") +
                                         where.join(QLatin1String(" AND ")))
                     .first;
        }
        text = it->second;
    } else {
        text = sql.SQL(UpdateKind).join(QLatin1Char('\n'));
        const TParsedSql parsed = ParseSqlParams(text);
        for (const QString& param : parsed.Names) {
            // OLD_NO means the old value of column NO, unless the result has a column that is
            // itself called OLD_NO.
            const bool old = param.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && defs.IndexOf(param) < 0;
            // A deleted row is always identified by the values that were read, whatever was edited
            // before.
            binds.push_back(valueOf(columnOf(old ? param.mid(4) : param), old || UpdateKind == ukDelete));
        }
        text = parsed.Sql;
    }
    // Kept prepared by their text: a run of edits of the same fields prepares once.
    const bool reads = UpdateKind == ukInsert && (text.contains(QLatin1String("@@ROWCOUNT")) ||
                                                 text.contains(QLatin1String(" RETURNING ")));
    if (UpdateKind != ukInsert) {
        // Exactly one row is this record: none or several means the table changed under it.
        const int affected = RunPreparedWrite(text, binds);
        if (affected != 1) RaiseEngineError(DbiErr::RecChanged, DbMessage(DbText::RecordChanged), text);
        return;
    }
    // With no key to fetch and no result row to read, running the statement is enough.
    if (!keyField && !reads) {
        RunPreparedWrite(text, binds);
        return;
    }
    QSqlQuery& q = RunPrepared(text, binds, reads);
    if (!keyField) {
        q.finish();
        return;
    }
    qint64 key = 0;
    if (identity) {
        // The insert's statement is finished before another query opens.
        q.finish();
        identity->Open();
        if (!identity->IsEmpty()) key = identity->Fields()[0].IsNull() ? 0 : identity->Fields()[0].AsInteger();
        identity->Close();
    } else if (text.contains(QLatin1String("@@ROWCOUNT"))) {
        // A row count of 0 means nothing was inserted, and the key then stays 0.
        if (q.next() && q.value(1).toLongLong() != 0) key = q.value(0).toLongLong();
    } else if (text.contains(QLatin1String(" RETURNING "))) {
        if (q.next()) key = q.value(0).toLongLong();
    } else if (kind == skLocal) {
        QSqlQuery last(db.Handle());
        // SQLite reports the last insert of the connection, so no other insert may come between.
        if (last.exec(QStringLiteral("SELECT last_insert_rowid()")) && last.next()) key = last.value(0).toLongLong();
    }
    q.finish();
    // Zero stands for no key found, which StoreNewKey ignores.
    newKey = key;
}

void TTableQuery::StoreNewKey()
{
    if (newKey_ <= 0 || !KeyField) return;
    const qint64 key = newKey_;
    // Cleared before the row is edited, so that a later post cannot store the same key again.
    newKey_ = 0;
    // The Post below would fire this handler again and apply the row a second time, so it is taken
    // off for the duration.
    auto afterPost = std::move(AfterPost);
    AfterPost = nullptr;
    try {
        Edit();
        KeyField->SetAsInteger(int(key));
        Post();
        // From here to the commit, UpdateRecord only marks the change as applied; it exists to
        // bring the cached row in line with the server.
        ApplyEnabled = 0;
        ApplyUpdates();
        CommitUpdates();
    } catch (...) {
        // Both settings are restored before the error goes on; otherwise later edits would be
        // marked as applied without being written.
        ApplyEnabled = 1;
        AfterPost = std::move(afterPost);
        throw;
    }
    ApplyEnabled = 1;
    AfterPost = std::move(afterPost);
}

void TTableQuery::DefineFields(const QSqlQuery& query)
{
    TQuery::DefineFields(query);
    // Plans hold column numbers and field pointers of the previous result, which new definitions
    // make invalid.
    plans_.clear();
    if (KeyFieldName.isEmpty()) return;
    TFieldDefs& defs = FieldDefs();
    const int c = defs.IndexOf(KeyFieldName);
    // A new row is posted before the server has given its key, so an empty key column must not
    // stop the post.
    if (c >= 0) defs.Items(c).Required = false;
}

void TTableQuery::CloseCursor()
{
    // Dropped first, while the fields the plans point to still belong to the open cursor.
    plans_.clear();
    TQuery::CloseCursor();
}

// Plans are kept by the address of the description, so a description changed while the query is
// open is not noticed until the plans are cleared.
TTableQuery::TWritePlan& TTableQuery::PlanOf(const TTblInfo& info)
{
    auto it = plans_.find(&info);
    if (it != plans_.end()) return it->second;
    const int kind = Database().ServerKind();
    const bool prefixed = Tables != nullptr;
    const TFieldDefs& defs = FieldDefs();
    auto column = [&](const TTblField& f) {
        const QString name = Column(info, prefixed, f);
        const int c = defs.IndexOf(name);
        const TField* field = c < 0 ? nullptr : FindField(defs.Items(c).Name);
        // A plan needs every column in the result; a missing one raises before anything is stored,
        // so no partial plan remains.
        if (!field) DatabaseError(DbMessage(DbText::ParamNotFound).arg(name));
        return TWriteColumn{c, field, SqlName(f.FieldName, kind), defs.Items(c).DataType};
    };
    TWritePlan plan;
    // Keys may include the auto-increment field, which locates the row; the writable fields below
    // leave it out.
    for (const TTblField* k : KeyFields(info)) plan.Keys.push_back(column(*k));
    for (const auto& f : info.Fields) {
        if (IsStored(*f) && !IsAutoInc(*f)) plan.Fields.push_back(column(*f));
    }
    return plans_.emplace(&info, std::move(plan)).first->second;
}

// Runs the statement again to show the server's present rows; DefineFields then clears the plans
// for the new result.
void TTableQuery::Refresh()
{
    Close();
    Open();
}
