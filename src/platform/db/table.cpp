#include "platform/db/table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// Lexicographic comparison in index order: (a, b) >= (x, y) is a > x OR (a = x AND b >= y).
// The fields are quoted, the values stored ones.
QString OrderCondition(const QStringList& fields, const QVariantList& values, const QString& op,
                       std::vector<QVariant>& binds)
{
    const qsizetype n = std::min(fields.size(), values.size());
    if (n == 0) return {};
    const QString strict = op.left(1);
    QString text;
    QString close;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& field = fields[i];
        const QVariant& v = values[i];
        if (i == n - 1) {
            text += field + QLatin1Char(' ') + op + QLatin1String(" ?");
            binds.push_back(v);
        } else if (op == QLatin1String("=")) {
            text += field + QLatin1String(" = ? AND ");
            binds.push_back(v);
        } else {
            text += QLatin1Char('(') + field + QLatin1Char(' ') + strict + QLatin1String(" ? OR (") + field +
                    QLatin1String(" = ? AND ");
            binds.push_back(v);
            binds.push_back(v);
            close += QLatin1String("))");
        }
    }
    return QLatin1Char('(') + text + close + QLatin1Char(')');
}

// The comparison that puts rows before (or at and after) a key in an order going up or down.
QString BeforeOp(bool descending) { return descending ? QStringLiteral(">") : QStringLiteral("<"); }
QString FromOp(bool descending) { return descending ? QStringLiteral("<=") : QStringLiteral(">="); }

// The same values of the same types, none of them NULL (a NULL bound compares to nothing).
bool SameKeyValues(const QVariantList& a, const QVariantList& b)
{
    if (a.isEmpty() || a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].isNull() || b[i].isNull() || a[i].typeId() != b[i].typeId() || a[i] != b[i]) return false;
    return true;
}

QString Restricted(const QString& where, const QString& condition)
{
    if (where.isEmpty()) return condition;
    if (condition.isEmpty()) return where;
    return where + QLatin1String(" AND ") + condition;
}

// The fields of a cursor's order, for finding a place in it by a key: what the statement sorts
// by and what a key's value is compared as (the row id of a key on SQLite, whose every index
// is ordered by it after its own fields).
struct TOrderField {
    QString quoted;
    bool nullable = false;
    QString value = QStringLiteral("?");
    // For a key value that is a list: the value the first of them that is still there gives;
    // %1 takes the marks of the list.
    QString anyOf;
    // The column an equality of the key's row compares instead (the key itself); empty: `quoted`.
    QString rowColumn;
    // Left out of an ORDER BY going the order's way: a walk of the index gives it by itself.
    bool walked = false;
};

// Firebird keeps the equal values of an index in the order of their records' numbers. The record
// key holds that number after the relation: its high byte, then the low four in the server's
// byte order (little-endian on the processors Firebird runs on here). These octets sort as the number.
const QString kFirebirdRecordOrder =
    QStringLiteral("SUBSTRING(RDB$DB_KEY FROM 4 FOR 1) || REVERSE(SUBSTRING(RDB$DB_KEY FROM 5 FOR 4))");
const QString kFirebirdRecordOrderEnd = QStringLiteral("X'FFFFFFFFFF'");

// The rows at and after a key in the cursor's order (`from`), or those before it, as the server
// sorts them: SQLite and Firebird put NULLs first going up and last going down, so a NULL
// compares below every value. The leading field is bounded on its own as well, so the server
// reads a range of its index rather than all of it (an order of several fields compared as a
// whole is not seen as a range). With a nullable leading field the rows before a key start
// with the key's NULL-free part; `BeforeRest` gives the NULL rows that follow them.
QString SeekCondition(std::vector<TOrderField> fields, const QVariantList& key, bool from, bool desc,
                      std::vector<QVariant>& binds)
{
    const qsizetype n = std::min<qsizetype>(qsizetype(fields.size()), key.size());
    if (n == 0) return {};
    auto isNull = [&](qsizetype i) { return key[i].isNull() || !key[i].isValid(); };
    // The NULL rows before a key going up are read by a statement of their own.
    if (!from && !desc && !isNull(0)) fields.front().nullable = false;
    // Each comparison appends its value to the binds as it is written, in the text's order.
    auto compare = [&](qsizetype i, const char* op) {
        const TOrderField& f = fields[size_t(i)];
        QString value = f.value;
        if (!f.anyOf.isEmpty() && key[i].typeId() == QMetaType::QVariantList) {
            QStringList marks;
            for (const QVariant& v : key[i].toList()) {
                binds.push_back(v);
                marks.append(QStringLiteral("?"));
            }
            value = f.anyOf.arg(marks.join(QLatin1String(", ")));
        } else {
            binds.push_back(key[i]);
        }
        return f.quoted + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + value;
    };
    auto orNull = [&](qsizetype i, const QString& c) {
        return fields[size_t(i)].nullable ? QLatin1Char('(') + c + QLatin1String(" OR ") + fields[size_t(i)].quoted +
                                                QLatin1String(" IS NULL)")
                                          : c;
    };
    // Strictly later in the order's direction, and later or equal; a NULL is below everything.
    auto later = [&](qsizetype i) -> QString {
        const bool up = !desc;
        if (isNull(i)) return up ? fields[size_t(i)].quoted + QLatin1String(" IS NOT NULL") : QStringLiteral("1 = 0");
        return up ? compare(i, ">") : orNull(i, compare(i, "<"));
    };
    auto earlier = [&](qsizetype i) -> QString {
        const bool up = !desc;
        if (isNull(i)) return up ? QStringLiteral("1 = 0") : fields[size_t(i)].quoted + QLatin1String(" IS NOT NULL");
        return up ? orNull(i, compare(i, "<")) : compare(i, ">");
    };
    auto laterOrEqual = [&](qsizetype i) -> QString {
        if (isNull(i)) return desc ? fields[size_t(i)].quoted + QLatin1String(" IS NULL") : QStringLiteral("1 = 1");
        return desc ? orNull(i, compare(i, "<=")) : compare(i, ">=");
    };
    auto equal = [&](qsizetype i) -> QString {
        if (isNull(i)) return fields[size_t(i)].quoted + QLatin1String(" IS NULL");
        return compare(i, "=");
    };
    QString text;
    if (n > 1 && !isNull(0)) {
        // Rows at or after the key going up, or before it going down, hold at least its value.
        const bool atLeast = from != desc;
        if (atLeast || !fields.front().nullable) text = compare(0, atLeast ? ">=" : "<=") + QLatin1String(" AND ");
    } else if (n > 1 && !from && !desc) {
        text = fields.front().quoted + QLatin1String(" IS NULL AND ");
    }
    text += QLatin1Char('(');
    QString close;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == n - 1) {
            text += from ? laterOrEqual(i) : earlier(i);
        } else {
            text += QLatin1Char('(');
            text += from ? later(i) : earlier(i);
            text += QLatin1String(" OR (");
            text += equal(i);
            text += QLatin1String(" AND ");
            close += QLatin1String("))");
        }
    }
    return text + close + QLatin1Char(')');
}

// The rows before a key that SeekCondition leaves to another statement: with a nullable leading
// field going up, those whose leading field is NULL when the key's is not. Empty when none.
QString BeforeRest(const std::vector<TOrderField>& fields, const QVariantList& key, bool desc)
{
    if (desc || fields.empty() || !fields.front().nullable || key.isEmpty() || key[0].isNull() || !key[0].isValid())
        return {};
    return fields.front().quoted + QLatin1String(" IS NULL");
}

// Firebird walks an index one way only: reading rows back sorts every row before the key. Where
// the key's leading value is the text of a text column, the sort is kept to a band of the index
// just below it that holds the `limit` rows wanted: its bound is the first of a few texts below
// that value (a part of it from the start with the last character one lower, the longest first)
// for which the server counts that many rows between it and the key, else the least value of the
// index. Any bound the server counts so is right whatever its collation; the texts only make it near.
// Appends " AND lead >= <bound>" for a condition `before` of the rows before the key.
QString BackBand(const QString& lead, const QString& text, const QString& table, const QString& where,
                 const std::vector<QVariant>& whereBinds, const QString& before, const std::vector<QVariant>& beforeBinds,
                 int limit, std::vector<QVariant>& binds)
{
    constexpr size_t kMaxProbes = 10;
    const int n = int(text.size());
    std::vector<int> depths;
    for (int d = n - 1, step = 1; d >= 0; d -= step, step *= 2) depths.push_back(d);
    for (int d = std::min(n - 1, 5); d >= 0; --d) depths.push_back(d);
    std::sort(depths.begin(), depths.end(), std::greater<int>());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    const QString cast = QStringLiteral("CAST(? AS VARCHAR(%1))").arg(std::max(n, 1));
    QString cases;
    size_t probes = 0;
    for (int d : depths) {
        // Only a character every Cyrillic character set of the server holds (no bound the
        // column's set could not take).
        const char16_t c = char16_t(text[d].unicode() - 1);
        const bool plain = (c >= 0x21 && c <= 0x7e) || (c >= 0x410 && c <= 0x44f);
        if (!plain || probes == kMaxProbes) continue;
        const QString below = text.left(d) + QChar(c);
        ++probes;
        cases += QStringLiteral(" WHEN (SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X FROM %2 WHERE %3) D) >= %1 THEN %4")
                     .arg(limit)
                     .arg(table, Restricted(where, lead + QLatin1String(" >= ") + cast + QLatin1String(" AND ") + before), cast);
        binds.insert(binds.end(), whereBinds.begin(), whereBinds.end());
        binds.push_back(below);
        binds.insert(binds.end(), beforeBinds.begin(), beforeBinds.end());
        binds.push_back(below);
    }
    if (cases.isEmpty()) return {};
    return QLatin1String(" AND ") + lead + QLatin1String(" >= CASE") + cases + QLatin1String(" ELSE (SELECT MIN(") + lead +
           QLatin1String(") FROM ") + table + QLatin1String(") END");
}

}  // namespace

TTable::TTable() : masterLink_(*this) {}

TTable::~TTable()
{
    masterLink_.SetDataSource(nullptr);
    try {
        Close();
    } catch (...) {
        // See TDBDataSet.
    }
}

void TTable::CheckTableName() const
{
    if (TableName.trimmed().isEmpty()) DatabaseError(DbText::TableNameMissing);
}

QString TTable::QuotedTable() { return SqlIdentifier(TableName.trimmed(), ServerKind(), true); }

void TTable::UpdateIndexDefs()
{
    CheckTableName();
    indexDefs_ = ReadTableCatalog(Database(), TableName.trimmed()).indexes;
    indexDefsRead_ = true;
}

QStringList TTable::IndexFields()
{
    // Every search and every statement asks for them: kept while the order and the
    // definitions it is taken from stay the same.
    if (indexFieldNames_.isEmpty() && !indexDefsRead_) UpdateIndexDefs();
    const quint64 stamp = indexFieldNames_.isEmpty() ? indexDefs_.Stamp() : 0;
    if (orderKept_.valid && orderKept_.stamp == stamp && orderKept_.fieldNames == indexFieldNames_ &&
        orderKept_.name == indexName_)
        return orderKept_.fields;
    QStringList fields;
    if (!indexFieldNames_.isEmpty()) {
        fields = SplitFieldNames(indexFieldNames_);
    } else if (!indexName_.isEmpty()) {
        const TIndexDef* d = indexDefs_.Find(indexName_);
        if (!d) RaiseEngineError(DbiErr::NoSuchIndex, DbMessage(DbText::IndexNotFound).arg(indexName_, TableName), {});
        fields = SplitFieldNames(d->Fields);
    } else {
        fields = KeyOfIndexes(indexDefs_);
    }
    orderKept_ = {true, stamp, indexFieldNames_, indexName_, fields};
    return fields;
}

void TTable::SetIndexName(const QString& name)
{
    if (name == indexName_ && indexFieldNames_.isEmpty()) return;
    // An index that does not exist leaves the order as it was.
    if (Active() && !name.isEmpty()) {
        if (!indexDefsRead_) UpdateIndexDefs();
        if (!indexDefs_.Find(name))
            RaiseEngineError(DbiErr::NoSuchIndex, DbMessage(DbText::IndexNotFound).arg(name, TableName), {});
    }
    indexName_ = name;
    indexFieldNames_.clear();
    DropRange();
    Reposition();
}

void TTable::SetIndexFieldNames(const QString& names)
{
    if (names == indexFieldNames_) return;
    indexFieldNames_ = names;
    indexName_.clear();
    DropRange();
    Reposition();
}

// A range is made of the values of one index's fields: another order ends it.
void TTable::DropRange()
{
    rangeActive_ = false;
    rangeStart_.clear();
    rangeEnd_.clear();
}

// A new order or range keeps the current record where it still belongs to the rows.
void TTable::Reposition()
{
    if (!Active()) return;
    CheckBrowseMode();
    const TBookmark mark = GetBookmark();
    ReopenCursor();
    GoToRow(0);
    if (mark.IsValid() && !mark.Key.isEmpty() && BookmarkValid(mark)) GotoBookmark(mark);
    DataEvent(deDataSetChange);
}

QStringList TTable::KeyFieldNames()
{
    if (!indexDefsRead_) UpdateIndexDefs();
    // Every opening asks: worked out again only for other definitions.
    if (!keyKept_.valid || keyKept_.stamp != indexDefs_.Stamp()) keyKept_ = {true, indexDefs_.Stamp(), KeyOfIndexes(indexDefs_)};
    return keyKept_.fields;
}

void TTable::DefineFields(const QSqlQuery& query)
{
    // The catalogue knows what a result does not: which fields must be filled, and that a
    // single INTEGER key of SQLite is numbered by the database.
    const TTableCatalog catalog = openCatalog_ ? std::move(*openCatalog_) : OpeningCatalog();
    openCatalog_.reset();
    keptReads_ = catalog.reads;
    if (!indexDefsRead_) {
        indexDefs_ = catalog.indexes;
        indexDefsRead_ = true;
    }
    // The same statement under the same reading of the catalogue gives the same fields.
    TTableCatalog::TKeptFields& kept = *catalog.fields;
    const QString text = query.lastQuery();
    if (!text.isEmpty() && kept.sql == text) {
        FieldDefs() = kept.defs;
        return;
    }
    TDBDataSet::DefineFields(query);
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        TFieldDef& d = FieldDefs().Items(i);
        if (catalog.required.contains(d.Name, Qt::CaseInsensitive)) d.Required = true;
    }
    ApplyCatalogFieldTypes(catalog, FieldDefs());
    // A marked column's result is the mark: its type is the catalogue's.
    for (const auto& [name, type] : markedTypes_) {
        const int c = FieldDefs().IndexOf(name);
        if (c < 0) continue;
        TFieldDef& d = FieldDefs().Items(c);
        d.DataType = type;
        d.Size = 0;
        d.Precision = 0;
    }
    for (const QString& name : catalog.autoInc) {
        const int c = FieldDefs().IndexOf(name);
        if (c >= 0) {
            FieldDefs().Items(c).DataType = ftAutoInc;
            FieldDefs().Items(c).Required = false;
        }
    }
    kept = {text, FieldDefs()};
}

QString TTable::KeyCondition(const QStringList& fields, const QVariantList& values, const QString& op,
                             std::vector<QVariant>& binds)
{
    const qsizetype n = std::min(fields.size(), values.size());
    QStringList quoted;
    QVariantList stored;
    const int kind = ServerKind();
    // The text depends on the fields, their number and the comparison only: a range set again
    // with other values takes the text made for the last one with the same.
    TKeptCondition& kept = conditionKept_[op == QLatin1String("<=") ? 1 : 0];
    const bool same = kept.valid && kept.kind == kind && kept.count == n && kept.op == op && kept.fields == fields;
    for (qsizetype i = 0; i < n; ++i) {
        const int c = ColumnOf(fields[i]);
        const TFieldType t = c >= 0 ? FieldDefs().Items(c).DataType : ftUnknown;
        stored.append(ToStoredValue(values[i], t, kind));
        if (!same) quoted.append(Quoted(fields[i]));
    }
    if (!same) {
        std::vector<QVariant> made;
        const QString text = OrderCondition(quoted, stored, op, made);
        kept = {true, kind, n, op, fields, text};
    }
    if (n == 0) return {};
    // The values go where OrderCondition puts them: once each, twice for a leading field of a
    // comparison other than equality.
    for (qsizetype i = 0; i < n; ++i) {
        binds.push_back(stored[i]);
        if (i < n - 1 && op != QLatin1String("=")) binds.push_back(stored[i]);
    }
    return kept.text;
}

QVariantList TTable::MasterValues()
{
    QVariantList values;
    TDataSet* master = masterLink_.DataSet();
    if (!master || !master->Active() || master->IsEmpty()) return values;
    for (const QString& name : SplitFieldNames(MasterFields)) values.append(master->FieldByName(name).Value());
    return values;
}

QString TTable::WhereText(std::vector<QVariant>& binds)
{
    // The conditions that say something, joined by AND.
    QString text;
    const auto add = [&text](const QString& part) {
        if (part.isEmpty()) return;
        if (!text.isEmpty()) text += QLatin1String(" AND ");
        text += part;
    };
    if (masterLink_.DataSource() && !MasterFields.isEmpty()) {
        masterValues_ = MasterValues();
        if (masterValues_.isEmpty()) return QStringLiteral("1 = 0");
        const QStringList fields = IndexFields();
        for (qsizetype i = 0; i < masterValues_.size() && i < fields.size(); ++i) {
            if (masterValues_[i].isNull()) return QStringLiteral("1 = 0");
        }
        add(KeyCondition(fields, masterValues_, QStringLiteral("="), binds));
    }
    if (rangeActive_) {
        const QStringList fields = IndexFields();
        // A range that ends where it starts holds the rows of those values: the server
        // compares each once.
        if (SameKeyValues(rangeStart_, rangeEnd_)) {
            add(KeyCondition(fields, rangeStart_, QStringLiteral("="), binds));
            return text;
        }
        if (!rangeStart_.isEmpty()) add(KeyCondition(fields, rangeStart_, QStringLiteral(">="), binds));
        if (!rangeEnd_.isEmpty()) add(KeyCondition(fields, rangeEnd_, QStringLiteral("<="), binds));
    }
    return text;
}

QString TTable::SelectSql(std::vector<QVariant>& binds)
{
    CheckTableName();
    // One reading of the catalogue serves the whole opening. A cursor opened again (a new
    // range or order) whose table changed since its list of columns was made (by another
    // connection or the program) makes the list and the indexes again from the new reading:
    // a list naming a dropped column would read it on SQLite as a text.
    openCatalog_ = OpeningCatalog();
    if (!Active() || openCatalog_->select != selectMadeFrom_) {
        indexDefs_ = openCatalog_->indexes;
        indexDefsRead_ = true;
        MakeSelectList(*openCatalog_);
    }
    madeSelect_ = TableSelect(binds);
    return madeSelect_;
}

namespace {

// The select list of a table's statements: each BLOB column of a table whose rows have a key
// of required fields as its mark; on SQLite every column by name. Empty: "*".
TTableCatalog::TSelectList SelectListOf(const TTableCatalog& catalog, int kind)
{
    TTableCatalog::TSelectList r;
    r.made = true;
    if (kind != skLocal && kind != skInterBase) return r;
    // The key finds the row again: every field of it must hold a value.
    const QStringList key = KeyOfIndexes(catalog.indexes);
    const bool primary = catalog.indexes.Primary() != nullptr;
    bool canMark = !key.isEmpty();
    for (const QString& k : key) {
        const bool filled = catalog.required.contains(k, Qt::CaseInsensitive) ||
                            catalog.autoInc.contains(k, Qt::CaseInsensitive) || (primary && kind == skInterBase);
        const bool there = std::any_of(catalog.columnTypes.begin(), catalog.columnTypes.end(), [&](const TCatalogColumn& c) {
            return c.name.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (!filled || !there) canMark = false;
    }
    if (catalog.columnTypes.empty()) return r;
    QStringList list;
    QStringList marked;
    std::vector<std::pair<QString, TFieldType>> types;
    for (const TCatalogColumn& col : catalog.columnTypes) {
        // A name the generated statements cannot write is read as "*" gives it.
        if (!IsSqlIdentifier(col.name)) return r;
        // Firebird's catalogue names outside ASCII come back in the connection's encoding of
        // its own: such a table is read as "*" gives it.
        if (kind == skInterBase &&
            (col.name != col.name.toUpper() || std::any_of(col.name.begin(), col.name.end(), [](QChar c) { return c.unicode() > 0x7f; })))
            return r;
        const QString quoted = SqlIdentifier(col.name, kind);
        const bool blob = canMark && (col.fieldType == ftBlob || col.fieldType == ftMemo) &&
                          !key.contains(col.name, Qt::CaseInsensitive);
        if (!blob) {
            list.append(quoted);
            continue;
        }
        list.append(SqlNullMark(quoted, kind) + QLatin1String(" AS ") + quoted);
        marked.append(col.name);
        types.emplace_back(col.name, col.fieldType);
    }
    // On SQLite the columns are named even without marks: the cursor's statement is then kept
    // and run again without a question about the schema first (SelectNamesColumns).
    if (marked.isEmpty() && kind != skLocal) return r;
    r.list = list.join(QLatin1String(", "));
    r.marked = std::move(marked);
    r.types = std::move(types);
    return r;
}

}  // namespace

void TTable::MakeSelectList(const TTableCatalog& catalog)
{
    const int kind = ServerKind();
    TTableCatalog::TSelectList made;
    const TTableCatalog::TSelectList* list = catalog.select.get();
    if (!list || !list->made) {
        made = SelectListOf(catalog, kind);
        if (catalog.select) *catalog.select = made;
        list = &made;
    }
    selectList_ = list->list;
    markedNames_ = list->marked;
    markedTypes_ = list->types;
    selectMadeFrom_ = catalog.select;
}

bool TTable::Descending()
{
    const TIndexDef* d = indexName_.isEmpty() ? nullptr : indexDefs_.Find(indexName_);
    return d && (d->Options & ixDescending);
}

// The order tells every row apart: it holds the fields of the primary key, or of a unique
// index whose fields are all required (several rows may have NULL in a unique index, in no
// known order). Its other fields may hold NULLs: a key's place compares them as the server
// sorts them.
bool TTable::OrderIsUnique(const QStringList& order)
{
    if (order.isEmpty()) return false;
    auto inOrder = [&](const QString& field) {
        return std::any_of(order.begin(), order.end(),
                           [&](const QString& f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    };
    for (const QString& f : order)
        if (ColumnOf(f) < 0) return false;
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        const TIndexDef& d = indexDefs_.Items(i);
        if (!(d.Options & (ixPrimary | ixUnique)) || (d.Options & ixExpression)) continue;
        const QStringList fields = SplitFieldNames(d.Fields);
        if (fields.isEmpty() || !std::all_of(fields.begin(), fields.end(), inOrder)) continue;
        const bool required = (d.Options & ixPrimary) || std::all_of(fields.begin(), fields.end(), [&](const QString& f) {
                                  return FieldDefs().Items(ColumnOf(f)).Required;
                              });
        if (required) return true;
    }
    return false;
}

bool TTable::InPrimaryKey(const QString& field)
{
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        const TIndexDef& d = indexDefs_.Items(i);
        if (!(d.Options & ixPrimary) || (d.Options & ixExpression)) continue;
        for (const QString& f : SplitFieldNames(d.Fields))
            if (f.compare(field, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool TTable::OrderWalksIndex()
{
    const QStringList order = IndexFields();
    if (order.isEmpty() || Descending()) return false;
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        const TIndexDef& d = indexDefs_.Items(i);
        if (d.Options & (ixExpression | ixDescending)) continue;
        const QStringList fields = SplitFieldNames(d.Fields);
        if (fields.size() != order.size()) continue;
        bool same = true;
        for (qsizetype k = 0; same && k < fields.size(); ++k) same = fields[k].compare(order[k], Qt::CaseInsensitive) == 0;
        if (same) return true;
    }
    return false;
}

QString TTable::OrderTieBreaker()
{
    // On SQLite every index is ordered by the row id after its own fields: sorting by it as
    // well costs nothing, and a single-field primary key tells the row id of a key. On
    // Firebird the walk of an index going up gives its equal values in the order of their
    // records' numbers, which a key tells through its record. (The statement is made before
    // the columns are known: the index definitions alone decide.)
    const int kind = ServerKind();
    if (kind != skLocal && !(kind == skInterBase && OrderWalksIndex())) return {};
    const QStringList order = IndexFields();
    if (order.isEmpty()) return {};
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        const TIndexDef& d = indexDefs_.Items(i);
        if (!(d.Options & ixPrimary) || (d.Options & ixExpression)) continue;
        const QStringList key = SplitFieldNames(d.Fields);
        if (key.size() != 1) return {};
        const bool there = std::any_of(order.begin(), order.end(),
                                       [&](const QString& o) { return o.compare(key.front(), Qt::CaseInsensitive) == 0; });
        return there ? QString() : key.front();
    }
    return {};
}

QStringList TTable::OrderFields()
{
    QStringList order = IndexFields();
    const QString tie = OrderTieBreaker();
    if (!tie.isEmpty()) order.append(tie);
    return order;
}

QString TTable::OrderBy(bool down, bool walk)
{
    // Made again only when the order, the index definitions or the server change.
    const quint64 stamp = indexDefs_.Stamp();
    const int kind = ServerKind();
    TKeptOrderBy& kept = orderByKept_;
    if (kept.valid && kept.down == down && kept.walk == walk && kept.kind == kind && kept.stamp == stamp &&
        kept.fieldNames == indexFieldNames_ && kept.name == indexName_)
        return kept.text;
    QString text = MakeOrderBy(down, walk);
    orderByKept_ = {true, down, walk, kind, stamp, indexFieldNames_, indexName_, text};
    return text;
}

QString TTable::MakeOrderBy(bool down, bool walk)
{
    const QString tie = OrderTieBreaker();
    const bool firebird = ServerKind() == skInterBase;
    QStringList by;
    for (const QString& f : OrderFields()) {
        QString term;
        if (f != tie || tie.isEmpty()) {
            term = Quoted(f);
        } else if (!firebird) {
            term = QStringLiteral("rowid");
        } else if (walk) {
            continue;
        } else {
            term = kFirebirdRecordOrder;
        }
        by.append(term + (down ? QLatin1String(" DESC") : QString()));
    }
    return by.join(QLatin1String(", "));
}

bool TTable::OrderCanSeek(const QStringList& order)
{
    if (!OrderIsUnique(order)) return false;
    // Going down, NULLs come last: a place after them is not a range of the leading field.
    if (!Descending()) return true;
    const int c = ColumnOf(order.front());
    return FieldDefs().Items(c).Required || InPrimaryKey(order.front());
}

bool TTable::KeepsRangeSelect() { return RebindsRange && rangeActive_ && ServerKind() == skInterBase; }

QString TTable::FirstRowSql(const QString& sql)
{
    // A range's rows are read through at once: one statement, kept for the next range.
    if (KeepsRangeSelect()) return {};
    // The table's own statement in an order (Firebird's FIRST goes right after SELECT). An order
    // whose equal values are told apart by their records' places reads its statement whole
    // (see TDBDataSet::OpenCursor): the index definitions tell so before anything runs.
    if (sql != madeSelect_ || ServerKind() != skInterBase || IndexFields().isEmpty() || !OrderTieBreaker().isEmpty())
        return {};
    const QLatin1String select("SELECT ");
    if (!sql.startsWith(select)) return {};
    return QLatin1String("SELECT FIRST 1 ") + sql.mid(select.size());
}

std::shared_ptr<const TOrderedReads> TTable::OrderedReads(const QString& sql)
{
    // Only for the table's own statement (a derived table may read its rows otherwise).
    // The cursor opening runs the text SelectSql has just made; it is taken once.
    placeColumns_.clear();
    const QString made = std::exchange(madeSelect_, QString());
    if (made.isEmpty() || made != sql) return nullptr;
    // The condition as the statement has just been made with it.
    const QString where = std::exchange(madeWhere_, QString());
    const std::vector<QVariant> madeBinds = std::exchange(madeWhereBinds_, {});
    // The same statement under the same reading of the catalogue: the same reads, for the
    // values of this opening's condition (a range set again with other values).
    const std::shared_ptr<TTableCatalog::TKeptReads> kept = std::exchange(keptReads_, nullptr);
    if (kept && kept->reads && kept->sql == sql) {
        // The same statement under the same reading gives the same fields.
        placeColumns_ = kept->columns;
        return kept->binds == madeBinds ? kept->reads : kept->reads->WithWhereBinds(madeBinds);
    }
    const QStringList order = OrderFields();
    if (!OrderCanSeek(order)) return nullptr;
    auto reads = std::make_shared<TOrderedReads>();
    std::vector<TOrderField> fields;
    const QString tie = OrderTieBreaker();
    const bool firebird = ServerKind() == skInterBase;
    const QString table = QuotedTable();
    // A key that is the row id itself (SQLite gives it no index of its own) is compared as it is;
    // another one by the row id of its row.
    bool tieIsRowId = false;
    for (int i = 0; i < indexDefs_.Count(); ++i)
        if (indexDefs_.Items(i).Options & ixPrimary) tieIsRowId = indexDefs_.Items(i).Name.isEmpty();
    for (const QString& f : order) {
        const int c = ColumnOf(f);
        reads->columns.push_back(c);
        if (f == tie && !tie.isEmpty() && firebird) {
            // The record's number of the key's row; a row another user deleted has none, and
            // then the first row still there of those given in its place decides, or, without
            // one, the place after all of them (the order goes up: see OrderWalksIndex).
            const QString key = Quoted(f);
            TOrderField place{kFirebirdRecordOrder, false,
                              QLatin1String("(SELECT ") + kFirebirdRecordOrder + QLatin1String(" FROM ") + table +
                                  QLatin1String(" WHERE ") + key + QLatin1String(" = ?)"),
                              QLatin1String("COALESCE((SELECT MIN(") + kFirebirdRecordOrder + QLatin1String(") FROM ") +
                                  table + QLatin1String(" WHERE ") + key + QLatin1String(" IN (%1)), ") +
                                  kFirebirdRecordOrderEnd + QLatin1Char(')')};
            place.rowColumn = key;
            place.walked = true;
            fields.push_back(std::move(place));
            reads->tieByPlaceOfKey = true;
        } else if (f == tie && !tie.isEmpty() && tieIsRowId) {
            fields.push_back({QStringLiteral("rowid"), false});
        } else if (f == tie && !tie.isEmpty()) {
            // A row another user deleted has no row id: its place is that of the first row
            // after it of equal leading values still there, or, without one, after all of
            // them (MIN going up, MAX going down).
            const QString select = QLatin1String("(SELECT ") + (Descending() ? QLatin1String("MAX") : QLatin1String("MIN")) +
                                   QLatin1String("(rowid) FROM ") + QuotedTable() + QLatin1String(" WHERE ") + Quoted(f);
            fields.push_back({QStringLiteral("rowid"), false,
                              QLatin1String("(SELECT rowid FROM ") + QuotedTable() + QLatin1String(" WHERE ") + Quoted(f) +
                                  QLatin1String(" = ?)"),
                              QLatin1String("COALESCE(") + select + QLatin1String(" IN (%1)), ") +
                                  (Descending() ? QLatin1String("-9223372036854775808") : QLatin1String("9223372036854775807")) +
                                  QLatin1Char(')')});
            reads->tieByPlaceOfKey = true;
        } else
            fields.push_back({Quoted(f), !FieldDefs().Items(c).Required && !InPrimaryKey(f)});
    }
    const bool desc = Descending();
    const QString columns = CursorColumns();
    placeColumns_ = columns;
    reads->namedColumns = true;
    const bool backBand = firebird && reads->tieByPlaceOfKey && FieldDefs().Items(reads->columns.front()).DataType == ftString;
    auto count = [=](const QString& condition) {
        return QLatin1String("SELECT COUNT(*) FROM ") + table +
               (condition.isEmpty() ? QString() : QLatin1String(" WHERE ") + condition);
    };
    reads->whereBinds = madeBinds;
    reads->make = [=](TOrderedReads::TKind kind, const QVariantList& key, int limit, const std::vector<QVariant>& whereBinds,
                      std::vector<QVariant>& binds) -> QString {
        binds = whereBinds;
        switch (kind) {
        case TOrderedReads::kCount: return count(where);
        case TOrderedReads::kCountBefore: {
            const QString before = count(Restricted(where, SeekCondition(fields, key, false, desc, binds)));
            const QString rest = BeforeRest(fields, key, desc);
            if (rest.isEmpty()) return before;
            binds.insert(binds.end(), whereBinds.begin(), whereBinds.end());
            return QLatin1String("SELECT (") + before + QLatin1String(") + (") + count(Restricted(where, rest)) +
                   QLatin1Char(')') + (firebird ? QLatin1String(" FROM RDB$DATABASE") : QLatin1String(""));
        }
        case TOrderedReads::kCountFrom: {
            const QString from = Restricted(where, key.isEmpty() ? QString() : SeekCondition(fields, key, true, desc, binds));
            const QString rows = from.isEmpty() ? table : table + QLatin1String(" WHERE ") + from;
            return firebird ? QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X FROM %2) D").arg(limit).arg(rows)
                            : QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %2 LIMIT %1) D").arg(limit).arg(rows);
        }
        case TOrderedReads::kRow: {
            // The order tells rows apart: an equality of all its fields finds one row at most.
            if (key.size() != qsizetype(fields.size())) return {};
            QString equal;
            for (qsizetype i = 0; i < key.size(); ++i) {
                const QVariant& v = key[i];
                if (v.isNull() || !v.isValid() || v.typeId() == QMetaType::QVariantList) return {};
                if (!equal.isEmpty()) equal += QLatin1String(" AND ");
                const TOrderField& f = fields[size_t(i)];
                equal += f.rowColumn.isEmpty() ? f.quoted + QLatin1String(" = ") + f.value : f.rowColumn + QLatin1String(" = ?");
                binds.push_back(v);
            }
            return QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + table + QLatin1String(" WHERE ") +
                   Restricted(where, equal);
        }
        default: break;
        }
        const bool from = kind == TOrderedReads::kFrom;
        QString condition;
        if (kind == TOrderedReads::kBeforeRest) {
            condition = BeforeRest(fields, key, desc);
            if (condition.isEmpty()) return {};
            condition = Restricted(where, condition);
        } else if (kind == TOrderedReads::kBefore && backBand && limit > 0 && !desc && !key.isEmpty() &&
                   key[0].typeId() == QMetaType::QString && !key[0].isNull()) {
            std::vector<QVariant> seekBinds;
            const QString seek = SeekCondition(fields, key, false, desc, seekBinds);
            binds.insert(binds.end(), seekBinds.begin(), seekBinds.end());
            condition = Restricted(where, seek) + BackBand(fields.front().quoted, key[0].toString(), table, where,
                                                         whereBinds, seek, seekBinds, limit, binds);
        } else {
            condition = Restricted(where, key.isEmpty() ? QString() : SeekCondition(fields, key, from, desc, binds));
        }
        const bool down = from == desc;
        QStringList by;
        for (const TOrderField& f : fields)
            if (down || !f.walked) by.append(f.quoted + (down ? QLatin1String(" DESC") : QString()));
        QString text = QLatin1String("SELECT ") +
                       (firebird && limit > 0 ? QStringLiteral("FIRST %1 ").arg(limit) : QString()) +
                       columns + QLatin1String(" FROM ") + table +
                       (condition.isEmpty() ? QString() : QLatin1String(" WHERE ") + condition) +
                       QLatin1String(" ORDER BY ") + by.join(QLatin1String(", "));
        if (!firebird && limit > 0) text += QStringLiteral(" LIMIT %1").arg(limit);
        return text;
    };
    if (kept) *kept = {sql, madeBinds, reads, columns};
    return reads;
}

QString TTable::CursorColumns()
{
    if (!selectList_.isEmpty()) return selectList_;
    QString columns;
    columns.reserve(24 * FieldDefs().Count());
    for (int c = 0; c < FieldDefs().Count(); ++c) {
        if (c > 0) columns += QLatin1String(", ");
        columns += Quoted(FieldDefs().Items(c).Name);
    }
    return columns;
}

QString TTable::RowColumns()
{
    // On SQLite a search's statement from the key costs little while the cursor keeps its read
    // going (see TSqlRowStore::Seek), and it keeps it: a row taken as given would let it go, and
    // every read after it, the caller's own included, would take the file's lock anew.
    if (ServerKind() == skLocal) return {};
    if (placeColumns_.isEmpty() || !Active() || CachedUpdates() || !Store() || !Store()->CanMoveWindow()) return {};
    // The conditions WhereText sends, and a derived table's.
    if ((masterLink_.DataSource() && !MasterFields.isEmpty()) || rangeActive_ || !AddedReadCondition().isEmpty()) return {};
    return placeColumns_;
}

bool TTable::LocateRow(const QString& columns, const QString& keyField, std::vector<QVariant> row)
{
    CheckBrowseMode();
    const TField& key = FieldByName(keyField);
    const int c = ColumnOf(keyField);
    if (key.FieldKind() != fkData || c < 0 || size_t(c) >= row.size())
        DatabaseError(DbMessage(DbText::FieldNotFound).arg(keyField));
    // A short table held whole is searched as it is (see SearchStart).
    TRowStore& store = *Store();
    const bool whole = store.Complete() && store.OriginKnown() && store.WindowStart() == store.KnownOrigin() &&
                       store.Held() <= TRowStore::kChunkRows;
    // A window that cannot start at the row leaves the row as it was given.
    if (!whole && !columns.isEmpty() && qsizetype(row.size()) == FieldDefs().Count() && columns == RowColumns() &&
        MoveRowWindowToRow(row))
        return ScrollToRowIfAccepted(store.WindowStart());
    return Locate(keyField, ToVariant(row[size_t(c)], key.DataType()));
}

qsizetype TTable::RowsBefore(const QVariantList& key)
{
    const QStringList index = IndexFields();
    QStringList quoted;
    for (qsizetype i = 0; i < index.size() && i < key.size(); ++i) quoted.append(Quoted(index[i]));
    const bool desc = Descending();
    const bool firebird = ServerKind() == skInterBase;
    std::vector<QVariant> whereBinds;
    const QString where = WhereText(whereBinds);
    const QString table = QuotedTable();
    auto count = [&](const QString& sql, const std::vector<QVariant>& binds) -> qsizetype {
        QVariantList row;
        return ReadKept(sql, binds, &row) && !row.isEmpty() ? row.front().toLongLong() : 0;
    };
    // Near the end the rows from the key on are counted (the counting stops early further
    // up) and taken from all of them; elsewhere the rows before are counted. Rows with NULL in
    // the index come first going up, so they are counted among those before; going down they
    // come last, and only the rows before are counted.
    constexpr int kNear = 16384;
    std::vector<QVariant> binds = whereBinds;
    const QString from = Restricted(where, OrderCondition(quoted, key, FromOp(desc), binds));
    const QString capped = firebird ? QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X FROM %2 WHERE %3) D")
                                    : QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %2 WHERE %3 LIMIT %1) D");
    const qsizetype after = desc ? kNear : count(capped.arg(kNear).arg(table, from), binds);
    if (after < kNear) {
        const QString all = QLatin1String("SELECT COUNT(*) FROM ") + table +
                            (where.isEmpty() ? QString() : QLatin1String(" WHERE ") + where);
        return std::max<qsizetype>(0, count(all, whereBinds) - after);
    }
    binds = whereBinds;
    const QString before = Restricted(where, OrderCondition(quoted, key, BeforeOp(desc), binds));
    return count(QLatin1String("SELECT COUNT(*) FROM ") + table + QLatin1String(" WHERE ") + before, binds);
}

QString TTable::TableSelect(std::vector<QVariant>& binds)
{
    const QString table = QuotedTable();
    const size_t first = binds.size();
    const QString where = WhereText(binds);
    madeWhere_ = where;
    madeWhereBinds_.assign(binds.begin() + qsizetype(first), binds.end());
    const bool ordered = !IndexFields().isEmpty();
    const QString order = ordered ? OrderBy(Descending(), true) : QString();
    // Written into one text made long enough for all of it.
    const QLatin1String all("*");
    QString sql;
    sql.reserve(32 + (selectList_.isEmpty() ? 1 : selectList_.size()) + table.size() + where.size() + order.size());
    sql += QLatin1String("SELECT ");
    if (selectList_.isEmpty()) sql += all;
    else sql += selectList_;
    sql += QLatin1String(" FROM ");
    sql += table;
    if (!where.isEmpty()) {
        sql += QLatin1String(" WHERE ");
        sql += where;
    }
    if (ordered) {
        sql += QLatin1String(" ORDER BY ");
        sql += order;
    }
    return sql;
}

bool TTable::ReadRecordAgain(const QVariant* row, std::vector<QVariant>& values)
{
    std::vector<QVariant> binds;
    QString condition = WhereText(binds);
    const QString added = AddedReadCondition();
    if (!added.isEmpty()) condition = condition.isEmpty() ? added : u'(' + condition + QLatin1String(") AND (") + added + u')';
    if (!ReadRowByKey(row, condition, binds, values)) return false;
    // A row whose place in the order changed is found again by reading the rows.
    for (const QString& f : OrderFields()) {
        const int c = ColumnOf(f);
        if (c < 0) return false;
        const QVariant& was = row[c];
        const QVariant& now = values[size_t(c)];
        if (was.isNull() != now.isNull() || (!was.isNull() && was != now)) return false;
    }
    return true;
}

int TTable::RecordCount()
{
    CheckActive();
    if (Filtered() || Store()->Complete()) return TDataSet::RecordCount();
    std::vector<QVariant> binds;
    QString sql = QLatin1String("SELECT COUNT(*) FROM ") + QuotedTable();
    const QString where = WhereText(binds);
    if (!where.isEmpty()) sql += QLatin1String(" WHERE ") + where;
    QSqlQuery q = Run(sql, binds);
    return q.next() ? q.value(0).toInt() : 0;
}

void TTable::SetMasterSource(TDataSource* source)
{
    masterLink_.SetDataSource(source);
    if (Active()) MasterChanged();
}

void TTable::MasterChanged()
{
    if (!Active() || MasterFields.isEmpty()) return;
    if (State() == dsEdit || State() == dsInsert) CheckBrowseMode();
    if (MasterValues() == masterValues_ && !masterValues_.isEmpty()) return;
    ReopenCursor();
    GoToRow(0);
    DataEvent(deDataSetChange);
}

void TTable::InitNewRecord(std::vector<QVariant>& values)
{
    if (!masterLink_.DataSource() || MasterFields.isEmpty()) return;
    const QVariantList master = MasterValues();
    const QStringList fields = IndexFields();
    for (qsizetype i = 0; i < master.size() && i < fields.size(); ++i) {
        const int c = ColumnOf(fields[i]);
        if (c >= 0) values[size_t(c)] = master[i];
    }
}

// Keys and ranges.

void TTable::EnterKey(KeyKind kind, bool keep)
{
    CheckBrowseMode();
    keyKind_ = kind;
    std::vector<QVariant>& buffer = EditBuffer();
    buffer.assign(size_t(FieldDefs().Count()), QVariant());
    if (keep) {
        const QStringList fields = IndexFields();
        const QVariantList& saved = keyBuffers_[kind];
        for (qsizetype i = 0; i < saved.size() && i < fields.size(); ++i) {
            const int c = ColumnOf(fields[i]);
            if (c >= 0) buffer[size_t(c)] = saved[i];
        }
    }
    SetState(dsSetKey);
}

// Takes the key buffer's index fields, leading set ones only, and leaves dsSetKey.
void TTable::LeaveKey()
{
    if (State() != dsSetKey) return;
    QVariantList values;
    const QStringList fields = IndexFields();
    const int limit = KeyFieldCount > 0 ? KeyFieldCount : int(fields.size());
    for (qsizetype i = 0; i < fields.size() && i < limit; ++i) {
        const int c = ColumnOf(fields[i]);
        if (c < 0 || EditBuffer()[size_t(c)].isNull()) break;
        values.append(EditBuffer()[size_t(c)]);
    }
    keyBuffers_[keyKind_] = values;
    EditBuffer().clear();
    SetState(dsBrowse);
}

void TTable::SetKey() { EnterKey(kLookup, false); }
void TTable::EditKey() { EnterKey(kLookup, true); }
void TTable::SetRangeStart() { LeaveKey(); EnterKey(kRangeStart, false); }
void TTable::SetRangeEnd() { LeaveKey(); EnterKey(kRangeEnd, false); }
void TTable::EditRangeStart() { LeaveKey(); EnterKey(kRangeStart, true); }
void TTable::EditRangeEnd() { LeaveKey(); EnterKey(kRangeEnd, true); }

bool TTable::GotoKey()
{
    CheckActive();
    LeaveKey();
    const QVariantList& key = keyBuffers_[kLookup];
    if (key.isEmpty()) return false;
    const QStringList index = IndexFields();
    std::vector<int> columns;
    columns.reserve(size_t(std::min(key.size(), index.size())));
    for (qsizetype i = 0; i < key.size() && i < index.size(); ++i) {
        const int c = ColumnOf(index[i]);
        if (c < 0) return false;
        columns.push_back(c);
    }
    const qsizetype r = SearchRow(columns, key, 0);
    if (r < 0) return false;
    GoToRow(r);
    return true;
}

bool TTable::ReadKept(const QString& sql, const std::vector<QVariant>& binds, QVariantList* row)
{
    // A search asks the same questions again and again with other values: the statements are
    // kept prepared by the data set (on Firebird outside a transaction each is run anew).
    QSqlQuery& q = RunPrepared(sql, binds, true);
    const bool found = q.next();
    if (found && row) {
        const int n = q.record().count();
        for (int i = 0; i < n; ++i) row->append(q.value(i));
    }
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid()) Database().RaiseError(error, sql);
    return found;
}

qsizetype TTable::SearchStart(const std::vector<int>& columns, const QVariantList& values, TLocateOptions options)
{
    // Only where the server's equality is the client's: exact integers and texts, every row
    // of the cursor on the server (no cached updates), no value NULL. A text longer than its
    // column is left to the client (Firebird refuses to bind it).
    if (options != 0 || CachedUpdates()) return Store()->Top();
    QString equal;
    std::vector<QVariant> equalBinds;
    equalBinds.reserve(columns.size());
    std::vector<std::pair<size_t, QVariant>> dayEnds;  // the day after, by the key's place
    bool integers = true;
    bool days = false;
    for (size_t k = 0; k < columns.size(); ++k) {
        const TFieldDef& def = FieldDefs().Items(columns[k]);
        const QVariant& v = values[qsizetype(k)];
        if (v.isNull() || !v.isValid()) return Store()->Top();
        QVariant bound;
        switch (def.DataType) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: {
            const int id = v.typeId();
            if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::Short) {
                bound = v.toLongLong();
                break;
            }
            bool ok = false;
            const double d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            // No integer equals a text that is not a number, or a fraction.
            if (!ok || d != std::floor(d) || std::abs(d) > 9e15) return -1;
            bound = qlonglong(d);
            break;
        }
        case ftString: {
            const QString text = v.toString();
            if (def.Size > 0 && text.size() > def.Size) return Store()->Top();
            bound = text;
            integers = false;
            break;
        }
        case ftDate: {
            // A day compares as the client compares it: SQLite's texts of the day with or
            // without a time after it (a range of texts), Firebird's DATE as it is.
            const QVariant day = FromStoredValue(v, ftDate);
            if (day.typeId() != QMetaType::QDate || !day.toDate().isValid()) return Store()->Top();
            bound = ToStoredValue(day, ftDate, ServerKind());
            if (ServerKind() == skLocal) dayEnds.emplace_back(k, ToStoredValue(day.toDate().addDays(1), ftDate, skLocal));
            integers = false;
            days = true;
            break;
        }
        default: return Store()->Top();
        }
        equalBinds.push_back(bound);
    }
    TRowStore& store = *Store();
    // Integers leading the order: the first row from the key on is the match, or there is
    // none, so the window moves there at once and no question comes first.
    if (integers && store.CanMoveWindow()) {
        const QStringList index = IndexFields();
        bool leading = index.size() >= qsizetype(columns.size());
        for (size_t k = 0; k < columns.size() && leading; ++k) leading = ColumnOf(index[qsizetype(k)]) == columns[k];
        if (leading && !(store.Complete() && store.OriginKnown() && store.WindowStart() == store.KnownOrigin())) {
            const QVariantList key(equalBinds.begin(), equalBinds.end());
            bool absent = false;
            if (MoveRowWindowToKey(key, &absent)) {
                if (absent) return -1;
                const qsizetype first = store.WindowStart();
                if (!store.Has(first)) return -1;
                for (size_t k = 0; k < columns.size(); ++k) {
                    const QVariant& v = store.At(first, columns[k]);
                    if (v.isNull()) return -1;
                    // Bound as a whole number above.
                    const qlonglong wanted = *static_cast<const qlonglong*>(equalBinds[k].constData());
                    const qlonglong held = v.typeId() == QMetaType::LongLong ? *static_cast<const qlonglong*>(v.constData())
                                           : v.typeId() == QMetaType::Int    ? *static_cast<const int*>(v.constData())
                                                                             : v.toLongLong();
                    if (held != wanted) return -1;
                }
                return first;
            }
        }
    }
    std::vector<QVariant> binds;
    QString where = WhereText(binds);
    for (size_t k = 0; k < columns.size(); ++k) {
        const QString name = Quoted(FieldDefs().Items(columns[k]).Name);
        if (!equal.isEmpty()) equal += QStringLiteral(" AND ");
        binds.push_back(equalBinds[k]);
        const auto end = std::find_if(dayEnds.begin(), dayEnds.end(), [k](const auto& e) { return e.first == k; });
        if (end == dayEnds.end()) {
            equal += name + QLatin1String(" = ?");
        } else {
            equal += QLatin1Char('(') + name + QLatin1String(" >= ? AND ") + name + QLatin1String(" < ?)");
            binds.push_back(end->second);
        }
    }
    where = where.isEmpty() ? equal : where + QLatin1String(" AND ") + equal;
    const QString first = ServerKind() == skInterBase ? QStringLiteral("SELECT FIRST 1 1 FROM ") : QStringLiteral("SELECT 1 FROM ");
    const QString limit = ServerKind() == skInterBase ? QString() : QStringLiteral(" LIMIT 1");
    if (!ReadKept(first + QuotedTable() + QLatin1String(" WHERE ") + where + limit, binds, nullptr)) return -1;
    // Values leading the index: the rows before the first match are counted in the server's
    // order, so the scan of the fetched rows starts there.
    QStringList index = IndexFields();
    bool leading = index.size() >= qsizetype(columns.size());
    for (size_t k = 0; k < columns.size() && leading; ++k) leading = ColumnOf(index[qsizetype(k)]) == columns[k];
    QVariantList key(equalBinds.begin(), equalBinds.end());
    if (!leading) {
        // A day among other fields is found by the scan from the top once the server said
        // it is there (as before the server was asked of days at all).
        if (days) return Store()->Top();
        // Other fields (the record's key in an order of a restriction, say): where the order
        // tells rows apart, the server gives the order's values of the first match.
        index = OrderFields();
        if (!OrderCanSeek(index)) return Store()->Top();
        QStringList fields;
        for (const QString& f : index) fields.append(Quoted(f));
        const bool firebird = ServerKind() == skInterBase;
        key.clear();
        if (!ReadKept(QLatin1String(firebird ? "SELECT FIRST 1 " : "SELECT ") + fields.join(QLatin1String(", ")) +
                          QLatin1String(" FROM ") + QuotedTable() + QLatin1String(" WHERE ") + where +
                          QLatin1String(" ORDER BY ") + OrderBy(Descending()) + (firebird ? QString() : QStringLiteral(" LIMIT 1")),
                      binds, &key))
            return -1;
    }
    // A window that holds every row of a short table is searched as it is. Elsewhere the
    // window moves there, so the rows on the way are not read (nor counted).
    if (store.Complete() && store.OriginKnown() && store.WindowStart() == store.KnownOrigin() &&
        store.Held() <= TRowStore::kChunkRows)
        return store.WindowStart();
    if (MoveRowWindowToKey(key)) return store.WindowStart();
    return store.Origin() + RowsBefore(key);
}

void TTable::GotoNearest()
{
    CheckActive();
    LeaveKey();
    const QVariantList& key = keyBuffers_[kLookup];
    if (key.isEmpty()) {
        First();
        return;
    }
    // The server finds the place in its own order, so it agrees with the ORDER BY whatever
    // the collation: the window of rows moves there, or where it cannot, the rows before the
    // key are counted and read on.
    const QStringList fields = IndexFields();
    QVariantList stored;
    for (qsizetype i = 0; i < key.size() && i < fields.size(); ++i) {
        const int c = ColumnOf(fields[i]);
        stored.append(ToStoredValue(key[i], c >= 0 ? FieldDefs().Items(c).DataType : ftUnknown, ServerKind()));
    }
    if (MoveRowWindowToKey(stored)) {
        GoToRow(Store()->WindowStart());
        return;
    }
    GoToRow(Store()->Origin() + RowsBefore(stored));
}

namespace {

QVariantList ToValues(const std::vector<Variant>& values)
{
    QVariantList r;
    r.reserve(qsizetype(values.size()));
    for (const Variant& v : values) r.append(FromVariant(v));
    return r;
}

}  // namespace

bool TTable::FindKey(const std::vector<Variant>& values)
{
    CheckBrowseMode();
    keyBuffers_[kLookup] = ToValues(values);
    return GotoKey();
}

void TTable::FindNearest(const std::vector<Variant>& values)
{
    CheckBrowseMode();
    keyBuffers_[kLookup] = ToValues(values);
    GotoNearest();
}

void TTable::ApplyRange()
{
    CheckActive();
    LeaveKey();
    rangeStart_ = keyBuffers_[kRangeStart];
    rangeEnd_ = keyBuffers_[kRangeEnd];
    rangeActive_ = true;
    reopeningRange_ = true;
    try {
        ReopenCursor();
    } catch (...) {
        reopeningRange_ = false;
        throw;
    }
    reopeningRange_ = false;
    GoToRow(0);
    DataEvent(deDataSetChange);
}

void TTable::CancelRange()
{
    CheckActive();
    LeaveKey();
    if (!rangeActive_) return;
    DropRange();
    Reposition();
}

void TTable::SetRange(const std::vector<Variant>& startValues, const std::vector<Variant>& endValues)
{
    CheckBrowseMode();
    keyBuffers_[kRangeStart] = ToValues(startValues);
    keyBuffers_[kRangeEnd] = ToValues(endValues);
    ApplyRange();
}

void TTable::SetRange(const std::vector<Variant>& startValues, const std::vector<Variant>& endValues, const QString& filter)
{
    CheckBrowseMode();
    keyBuffers_[kRangeStart] = ToValues(startValues);
    keyBuffers_[kRangeEnd] = ToValues(endValues);
    TakeFilterText(filter);
    ApplyRange();
}

// The statement of a range kept for the next one.

QSqlQuery TTable::ExecuteSelect(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                std::shared_ptr<QSqlDatabase>& lease)
{
    rangeSelectRan_ = false;
    if (!KeepsRangeSelect() || !db.ReadsShared(sql)) {
        rangeSelect_ = {};
        return TDBDataSet::ExecuteSelect(db, sql, binds, lease);
    }
    lease = db.CursorConnection();
    TRangeSelect& kept = rangeSelect_;
    // A Firebird statement keeps the columns and plan it was prepared with, whatever another
    // connection does to the table meanwhile.
    const QString marks = OpeningColumnMarks(db);
    const bool fresh = !kept.query || kept.sql != sql || !kept.store.expired() || kept.schemaSerial != db.SchemaSerial() ||
                       marks != kept.marks;
    if (fresh) {
        kept = {};
        QSqlQuery q = db.ReadQuery(sql);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
        kept.sql = sql;
        kept.query = q;
        kept.schemaSerial = db.SchemaSerial();
        kept.marks = marks;
    }
    QSqlQuery q = *kept.query;
    for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        rangeSelect_ = {};
        db.RaiseError(error, sql);
    }
    rangeSelectRan_ = true;
    return q;
}

TTableCatalog TTable::OpeningCatalog()
{
    if (openMarks_) return ReadTableCatalog(Database(), TableName.trimmed(), *openMarks_);
    return ReadTableCatalog(Database(), TableName.trimmed());
}

QString TTable::OpeningColumnMarks(TDatabase& db)
{
    if (openMarks_) return ColumnStructureMarks(*openMarks_);
    return TableStructureMarks(db, {TableName.trimmed()}, true);
}

std::shared_ptr<TRowStore> TTable::OpenCursor()
{
    rangeSelectRan_ = false;
    // One reading of the table's structure serves the whole opening (the catalogue, the
    // statement kept for a range): the server is asked once, not for each of them, and not
    // at all where the connection had the answer a moment ago (OpeningStructureMarks).
    struct TMarksOfOpening {
        std::optional<QString>& marks;
        ~TMarksOfOpening() { marks.reset(); }
    } marksOfOpening{openMarks_};
    if (ServerKind() == skInterBase && !TableName.trimmed().isEmpty())
        openMarks_ = OpeningStructureMarks(Database(), TableName.trimmed().toUpper());
    std::shared_ptr<TRowStore> store = TDBDataSet::OpenCursor();
    // The cursor reads the statement's rows: it is run again only once the cursor is gone.
    if (rangeSelectRan_) rangeSelect_.store = store;
    rangeSelectRan_ = false;
    return store;
}

void TTable::CloseCursor()
{
    TDBDataSet::CloseCursor();
    // A statement kept on Firebird holds its table in use: only a new range keeps it.
    if (!reopeningRange_) rangeSelect_ = {};
}

void TTable::DatabaseGone(TDatabase* db)
{
    rangeSelect_ = {};
    TDBDataSet::DatabaseGone(db);
}

void TTable::DropKeptStatements()
{
    rangeSelect_ = {};
    TDBDataSet::DropKeptStatements();
}

// The table itself.

bool TTable::Exists()
{
    CheckTableName();
    return TableExists(Database(), TableName);
}

void TTable::CreateTable()
{
    CheckTableName();
    if (Active()) DatabaseError(DbText::DataSetOpen);
    TDatabase& db = Database();
    const QStringList statements = CreateTableStatements(TableName.trimmed(), FieldDefs(), indexDefs_, db.ServerKind());
    // One transaction, so a failed index leaves no half-made table behind.
    const bool own = !db.InTransaction();
    if (own) db.StartTransaction();
    try {
        for (const QString& sql : statements) db.Execute(sql);
        if (own) db.Commit();
    } catch (...) {
        if (own) db.Rollback();
        throw;
    }
    indexDefsRead_ = false;
}

void TTable::DeleteTable()
{
    CheckTableName();
    if (Active()) DatabaseError(DbText::DataSetOpen);
    Database().Execute(QLatin1String("DROP TABLE ") + QuotedTable());
    indexDefsRead_ = false;
}

void TTable::EmptyTable()
{
    CheckTableName();
    Database().Execute(QLatin1String("DELETE FROM ") + QuotedTable());
    if (Active()) {
        ReopenCursor();
        GoToRow(0);
        DataEvent(deDataSetChange);
    }
}

void TTable::CopyCursorSettings(TDataSet& source)
{
    TDBDataSet::CopyCursorSettings(source);
    if (auto* t = dynamic_cast<TTable*>(&source)) {
        TableName = t->TableName;
        ReadOnly = t->ReadOnly;
        indexName_ = t->indexName_;
        indexFieldNames_ = t->indexFieldNames_;
        indexDefs_ = t->indexDefs_;
        indexDefsRead_ = t->indexDefsRead_;
        rangeActive_ = t->rangeActive_;
        rangeStart_ = t->rangeStart_;
        rangeEnd_ = t->rangeEnd_;
        selectList_ = t->selectList_;
        selectMadeFrom_ = t->selectMadeFrom_;
        markedNames_ = t->markedNames_;
        markedTypes_ = t->markedTypes_;
    }
}
