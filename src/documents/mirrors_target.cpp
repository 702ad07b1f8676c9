#include "documents/mirrors_target.h"

#include "documents/mirrors_kingdom.h"
#include "documents/mirrors_texts.h"
#include "formula/ev_error.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/sql_dialect.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QSqlError>
#include <algorithm>
#include <cmath>
#include <QSqlQuery>

namespace {

using namespace MirrorsText;

constexpr char16_t kNoKey1[] = u"Таблица '";
constexpr char16_t kNoKey2[] = u"' не имеет первичного ключа.";
constexpr char16_t kNotText[] = u"Результат вычисления не является строкой.";
constexpr char16_t kBadCondition[] = u"Недопустимое условие отбора: ";
constexpr char16_t kCondFailed[] = u"Невозможно вычислить условие отбора записей'\n";
constexpr char16_t kBadName[] = u"Недопустимое имя: ";
constexpr int kBatch = 20;

QString Name(const QString& name)
{
    if (!IsSqlIdentifier(name, true)) throw Exception(MText(kBadName) + name);
    return name;
}

bool Stored(const TTblField& f) { return f.Physical && f.ColumnKind == 0 && !f.FieldName.isEmpty(); }

}  // namespace

TMirrorTargetSql BuildMirrorTargetSql(const TTblInfo& info, const TMirrorFields& fields, int serverKind)
{
    TMirrorTargetSql sql;
    QStringList select, set, columns, values;
    for (const auto& f : info.Fields) {
        if (!Stored(*f)) continue;
        const QString name = Name(f->FieldName);
        const QString alias = Name(f->Alias.isEmpty() ? f->FieldName : f->Alias);
        select << u'(' + name + QStringLiteral(") as ") + alias;
        if (f->SubType == TblSubtype::AutoInc) {
            sql.AutoIncColumn = name;
            sql.AutoIncAlias = alias;
            continue;
        }
        const TMirrorField* entry = fields.FindByName(alias);
        if (!entry) continue;
        if (!entry->UPDATESTR.isEmpty())
            set << name + QStringLiteral("= ") + entry->UPDATESTR;
        else if (entry->IS_SUM)
            set << name + QStringLiteral("= ") + name + QStringLiteral("+(:") + alias + u')';
        else
            set << name + QStringLiteral("= :") + alias;
        columns << name;
        values << (entry->INSERTSTR.isEmpty() ? u':' + alias : entry->INSERTSTR);
    }
    const TTblIndex* key = nullptr;
    for (const auto& index : info.Indexes)
        if (index->Primary && index->Unique) {
            key = index.get();
            break;
        }
    if (!key) throw Exception(MText(kNoKey1) + info.Alias + MText(kNoKey2));
    QStringList updateWhere, deleteWhere;
    for (const QString& part : key->Key.split(u';', Qt::SkipEmptyParts)) {
        const QString name = Name(part.trimmed());
        const TTblField* f = info.FindFieldByName(name);
        const QString alias = f && !f->Alias.isEmpty() ? f->Alias : name;
        sql.KeyAliases << alias;
        updateWhere << name + (name == sql.AutoIncColumn ? QStringLiteral(" = :") : QStringLiteral(" = :OLD_")) + alias;
        deleteWhere << name + QStringLiteral(" = :OLD_") + alias;
    }
    const QString table = Name(info.PhysicalName);
    sql.Select = QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") + table;
    sql.Update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(u',') + QStringLiteral(" WHERE ") +
                 updateWhere.join(QStringLiteral(" AND "));
    sql.Delete = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + deleteWhere.join(QStringLiteral(" AND "));
    sql.Insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
                 QStringLiteral(") VALUES (") + values.join(u',') + u')';
    if (!sql.AutoIncColumn.isEmpty()) {
        if (serverKind == skOracle)
            sql.KeyFetch = QStringLiteral("SELECT ") + table + QStringLiteral("_SEQ.CURRVAL FROM SYS.DUAL");
        else if (serverKind == skMSSQL)
            sql.Insert += QStringLiteral("\nSELECT SCOPE_IDENTITY(),@@ROWCOUNT");
    }
    return sql;
}

// --- the target query ---

TMirrorTarget::TMirrorTarget(const TMirrorTargetSql& sql, const QString& tabName, const QString& databaseName)
    : sql_(sql), tabName_(tabName)
{
    SQL << sql.Select;
    DatabaseName = databaseName;
    SetCachedUpdates(true);
    update_.ModifySQL << sql.Update;
    update_.InsertSQL << sql.Insert.split(u'\n');
    update_.DeleteSQL << sql.Delete;
    UpdateObject = &update_;
    // A statement that changed no row is a conflict with another user, never a success: the
    // message (the record changed, and which) stays for "Невозможно сохранить данные".
    OnUpdateError = [this](TDataSet&, EDatabaseError& e, TUpdateKind, TUpdateAction& action) {
        LastUpdateError = e.Message();
        if (!sql_.KeyAliases.isEmpty()) {
            QStringList key;
            for (const QString& alias : sql_.KeyAliases)
                if (TField* f = FindField(alias)) key << alias + QStringLiteral(" = ") + f->AsString();
            if (!key.isEmpty()) LastUpdateError += QStringLiteral("\n(") + key.join(QStringLiteral(", ")) + u')';
        }
        action = uaFail;
    };
    OnUpdateRecord = [this](TDataSet& ds, TUpdateKind kind, TUpdateAction& action) { UpdateRecord(ds, kind, action); };
    if (!sql_.AutoIncColumn.isEmpty()) AfterPost = [this](TDataSet& ds) { AfterPostApply(ds); };
}

TMirrorTarget::~TMirrorTarget()
{
    if (evaluator_ && ids_) evaluator_->RemoveIds(ids_, true);
}

QString TMirrorTarget::KeyOfCurrent() const
{
    QString key;
    for (const QString& alias : sql_.KeyAliases) {
        const TField* f = const_cast<TMirrorTarget*>(this)->FindField(alias);
        key += (f ? f->AsString() : QString()) + QChar(0x1f);
    }
    return key;
}

namespace {

// One value as the index compares it: a number by its value whatever its type, a date by its
// day (and its time, when it has one), a text without the blanks a fixed-length column pads it
// with, a null apart from every text.
void AppendIndexPart(QString& key, const QVariant& value)
{
    if (value.isNull()) {
        key += QStringLiteral("\x1e");
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            key += QString::number(value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // A whole number reads as the integer it is, so 1 and 1.0 are one key.
            if (d == std::floor(d) && std::fabs(d) < 9e15)
                key += QString::number(qint64(d));
            else
                key += QString::number(d, 'g', 17);
            break;
        }
        // A date by its day, whether it came as a date or as a moment at midnight: a date
        // field holds the one, a source's date value the other.
        case QMetaType::QDate:
            key += value.toDate().toString(Qt::ISODate);
            break;
        case QMetaType::QDateTime: {
            const QDateTime moment = value.toDateTime();
            key += moment.time().msecsSinceStartOfDay() == 0 ? moment.date().toString(Qt::ISODate)
                                                             : moment.toString(Qt::ISODateWithMs);
            break;
        }
        default: {
            QString text = value.toString();
            qsizetype n = text.size();
            while (n > 0 && text.at(n - 1) == u' ') --n;
            text.truncate(n);
            key += text;
        }
        }
    }
    key += QChar(0x1f);
}

// A value as a whole number, when it is one.
bool WholeNumber(const QVariant& value, qint64& n)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        n = value.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d != std::floor(d) || std::fabs(d) >= 9e15) return false;
        n = qint64(d);
        return true;
    }
    default:
        return false;
    }
}

bool IntegerField(const TField& f)
{
    switch (f.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}

}  // namespace

void TRowsByNumber::Clear()
{
    base_ = 0;
    table_.clear();
    held_ = 0;
    far_.clear();
}

qsizetype TRowsByNumber::Slot(qint64 number) const
{
    if (table_.empty() || number < base_) return -1;
    const quint64 offset = quint64(number) - quint64(base_);
    return offset < table_.size() ? qsizetype(offset) : -1;
}

void TRowsByNumber::Build(const std::vector<std::pair<qint64, qsizetype>>& rows)
{
    Clear();
    if (rows.empty()) return;
    qint64 low = rows.front().first, high = low;
    for (const auto& [n, row] : rows) {
        low = std::min(low, n);
        high = std::max(high, n);
    }
    // A table at most about twice the rows' count; numbers spread wider go to the hash.
    const quint64 span = quint64(high) - quint64(low);
    if (span < 2 * quint64(rows.size()) + 1024) {
        base_ = low;
        table_.assign(size_t(span) + 1, -1);
        for (const auto& [n, row] : rows) {
            qsizetype& slot = table_[size_t(quint64(n) - quint64(low))];
            if (slot < 0) ++held_;
            slot = row;
        }
        return;
    }
    far_.reserve(qsizetype(rows.size()));
    for (const auto& [n, row] : rows) far_.insert(n, row);
}

void TRowsByNumber::Insert(qint64 number, qsizetype row)
{
    if (table_.empty() && far_.isEmpty()) {
        base_ = number;
        table_.assign(1, row);
        held_ = 1;
        return;
    }
    if (const qsizetype slot = Slot(number); slot >= 0) {
        if (table_[size_t(slot)] < 0) ++held_;
        table_[size_t(slot)] = row;
        return;
    }
    // A number just past the table (a new key counted up) widens it while it stays dense.
    if (!table_.empty() && number > base_) {
        const quint64 offset = quint64(number) - quint64(base_);
        if (offset < 2 * quint64(held_) + 1024) {
            table_.resize(size_t(offset) + 1, -1);
            table_.back() = row;
            ++held_;
            return;
        }
    }
    far_.insert(number, row);
}

qsizetype TRowsByNumber::Find(qint64 number) const
{
    if (const qsizetype slot = Slot(number); slot >= 0 && table_[size_t(slot)] >= 0) return table_[size_t(slot)];
    return far_.value(number, -1);
}

// A key of one integer field is kept as its number: the text the field gives of its value
// (what KeyOfCurrent keeps of other keys) stands for that number alone.
bool TMirrorTarget::IntWrittenKey(qint64& key) const
{
    if (sql_.KeyAliases.size() != 1) return false;
    if (!keyField_) keyField_ = const_cast<TMirrorTarget*>(this)->FindField(sql_.KeyAliases.front());
    if (!keyField_ || !IntegerField(*keyField_)) return false;
    const QVariant value = FromStoredValue(GetFieldData(*keyField_), keyField_->DataType());
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong) return false;
    key = value.toLongLong();
    return true;
}

void TMirrorTarget::NoteWritten()
{
    if (qint64 key = 0; IntWrittenKey(key))
        writtenInt_.insert(key);
    else
        written_.insert(KeyOfCurrent());
    if (!indexBuilt_) return;
    const qsizetype row = GetBookmark().Index;
    if (intKeyed_) {
        qint64 key = 0;
        if (IntKeyOfCurrent(key)) intIndex_.Insert(key, row);
    } else {
        index_.insert(IndexKeyOfCurrent(), row);
    }
}

bool TMirrorTarget::IntKeyOfCurrent(qint64& key) { return WholeNumber(GetFieldData(*indexed_.front()), key); }

QString TMirrorTarget::IndexKeyOfCurrent()
{
    QString key;
    for (TField* f : indexed_) AppendIndexPart(key, GetFieldData(*f));
    return key;
}

void TMirrorTarget::BuildIndex(const QStringList& fields)
{
    index_.clear();
    indexed_.clear();
    indexFields_ = fields;
    for (const QString& name : fields) indexed_.push_back(&FieldByName(name));
    intIndex_.Clear();
    intKeyed_ = indexed_.size() == 1 && IntegerField(*indexed_.front());
    if (!intKeyed_) index_.reserve(RecordCount());
    std::vector<std::pair<qint64, qsizetype>> numbers;
    // Unfiltered, over stored columns, the rows are read straight from the rows the query holds,
    // in the order a walk from the first row would read them, without moving to each.
    bool straight = !Filtered() && Store();
    std::vector<int> columns;
    for (TField* f : indexed_) {
        straight = straight && f->FieldKind() == fkData && f->FieldNo() > 0 && !IsMarkedColumn(f->FieldNo() - 1);
        columns.push_back(f->FieldNo() - 1);
    }
    if (straight) {
        try {
            TRowStore& store = *Store();
            QString key;
            for (qsizetype row = store.Top(); store.FetchTo(row + 1); ++row) {
                const QVariant* values = store.Row(row);
                if (intKeyed_) {
                    qint64 n = 0;
                    if (WholeNumber(values[columns.front()], n)) numbers.emplace_back(n, row);
                } else {
                    key.clear();
                    for (int c : columns) AppendIndexPart(key, values[c]);
                    index_.insert(key, row);
                }
            }
        } catch (...) {
            index_.clear();
            throw;
        }
        if (intKeyed_) intIndex_.Build(numbers);
        indexBuilt_ = true;
        return;
    }
    DisableControls();
    try {
        for (First(); !Eof(); Next()) {
            if (intKeyed_) {
                qint64 key = 0;
                if (IntKeyOfCurrent(key)) numbers.emplace_back(key, GetBookmark().Index);
            } else {
                index_.insert(IndexKeyOfCurrent(), GetBookmark().Index);
            }
        }
    } catch (...) {
        EnableControls();
        index_.clear();
        throw;
    }
    EnableControls();
    if (intKeyed_) intIndex_.Build(numbers);
    indexBuilt_ = true;
}

void TMirrorTarget::ForgetIndex()
{
    indexBuilt_ = false;
    index_.clear();
    intIndex_.Clear();
    indexed_.clear();
}

void TMirrorTarget::CloseCursor()
{
    ForgetIndex();
    for (TParsedStatement& p : parsed_) p.FieldsReady = false;
    keyField_ = nullptr;
    TQuery::CloseCursor();
}

bool TMirrorTarget::LocateIndexed(const QStringList& fields, const std::vector<Variant>& values)
{
    CheckBrowseMode();
    QString wanted;
    qint64 wantedInt = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!indexBuilt_ || indexFields_ != fields) {
            const TBookmark here = GetBookmark();
            BuildIndex(fields);
            if (here.IsValid() && BookmarkValid(here)) GotoBookmark(here);
        }
        qsizetype row = -1;
        if (intKeyed_) {
            const QVariant value = values.size() == 1 ? FromVariant(values.front()) : QVariant();
            // A value that is no whole number is compared as the data set compares it.
            if (!WholeNumber(value, wantedInt)) return Locate(fields.join(u';'), values);
            row = intIndex_.Find(wantedInt);
            if (row < 0) return false;
        } else {
            if (wanted.isEmpty())
                for (const Variant& v : values) AppendIndexPart(wanted, FromVariant(v));
            const auto it = index_.constFind(wanted);
            if (it == index_.constEnd()) return false;
            row = *it;
        }
        TBookmark mark;
        mark.Index = row;
        if (BookmarkValid(mark)) {
            GotoBookmark(mark);
            // A row whose fields an edit changed is found again by a fresh index.
            qint64 key = 0;
            if (intKeyed_ ? IntKeyOfCurrent(key) && key == wantedInt : IndexKeyOfCurrent() == wanted) return true;
        }
        ForgetIndex();
    }
    return false;
}

bool TMirrorTarget::Written() const
{
    if (qint64 key = 0; IntWrittenKey(key)) return writtenInt_.contains(key);
    return written_.contains(KeyOfCurrent());
}

TMirrorTarget::TParsedStatement& TMirrorTarget::Parsed(int kind, const QString& text)
{
    TParsedStatement& p = parsed_[kind];
    if (p.Text != text || !p.Ready) {
        p.Text = text;
        p.Parsed = ParseSqlParams(text);
        p.Ready = true;
        p.FieldsReady = false;
    }
    return p;
}

const QString& TMirrorTarget::BindStatement(int kind, const QString& text)
{
    // The statement is prepared once and kept while the target is open; the markers take the
    // record being applied: :NAME its new value, :OLD_NAME the value it was read with.
    TParsedStatement& statement = Parsed(kind, text);
    const TParsedSql& parsed = statement.Parsed;
    const int serverKind = Database().ServerKind();
    // The markers' fields are found once while the query is open (its fields stand till it closes).
    if (!statement.FieldsReady) {
        statement.Fields.clear();
        for (size_t i = 0; i < parsed.Names.size(); ++i) {
            QString name = parsed.Names[i];
            bool old = false;
            if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && !FindField(name)) {
                name = name.mid(4);
                old = true;
            }
            TField* f = FindField(name);
            if (!f) DatabaseError(DbMessage(DbText::ParamNotFound).arg(parsed.Names[i]));
            statement.Fields.emplace_back(f, old);
        }
        statement.FieldsReady = true;
    }
    binds_.resize(parsed.Names.size());
    for (size_t i = 0; i < statement.Fields.size(); ++i) {
        const auto [f, old] = statement.Fields[i];
        binds_[i] = ToStoredValue(old ? GetOldFieldData(*f) : GetFieldData(*f), f->DataType(), serverKind);
    }
    return parsed.Sql;
}

QSqlQuery& TMirrorTarget::RunStatement(int kind, const QString& text, bool reads)
{
    const QString& sql = BindStatement(kind, text);
    return RunPrepared(sql, binds_, reads);
}

// A statement of the target that gives no rows; answers how many rows it changed.
int TMirrorTarget::RunWrite(int kind, const QString& text)
{
    const QString& sql = BindStatement(kind, text);
    return RunPreparedWrite(sql, binds_);
}

void TMirrorTarget::InsertFetchingKey()
{
    TDatabase& db = Database();
    const QString text = update_.InsertSQL.join(u'\n');
    newKey_ = 0;
    if (!sql_.KeyFetch.isEmpty()) {
        RunWrite(ukInsert, text);
        QSqlQuery seq(db.Handle());
        if (!seq.exec(sql_.KeyFetch)) db.RaiseError(seq.lastError(), sql_.KeyFetch);
        if (seq.next()) newKey_ = seq.value(0).toLongLong();
        return;
    }
    if (text.contains(QLatin1String("@@ROWCOUNT"))) {
        QSqlQuery& q = RunStatement(ukInsert, text, true);
        if (q.next() && q.value(1).toLongLong() != 0) newKey_ = q.value(0).toLongLong();
        q.finish();
        return;
    }
    // Firebird gives the key the trigger drew through RETURNING; SQLite its last row id.
    if (db.ServerKind() == skInterBase) {
        QSqlQuery& q = RunStatement(ukInsert, text + QStringLiteral(" RETURNING ") + sql_.AutoIncColumn, true);
        if (q.next()) newKey_ = q.value(0).toLongLong();
        q.finish();
    } else {
        newKey_ = RunStatement(ukInsert, text, false).lastInsertId().toLongLong();
    }
}

void TMirrorTarget::UpdateRecord(TDataSet&, TUpdateKind kind, TUpdateAction& action)
{
    if (apply_) {
        if (kind == ukInsert && !sql_.AutoIncColumn.isEmpty() && FindField(sql_.AutoIncAlias)) {
            InsertFetchingKey();
        } else {
            const QString text = update_.SQL(kind).join(u'\n');
            const int changed = RunWrite(kind, text);
            // A statement that found no row: another user changed or deleted it.
            if (kind != ukInsert && changed == 0)
                RaiseEngineError(DbiErr::RecChanged, DbMessage(DbText::RecordChanged), text);
        }
    }
    action = uaApplied;
}

void TMirrorTarget::AfterPostApply(TDataSet&)
{
    ApplyUpdates();
    CommitUpdates();
    TField* field = FindField(sql_.AutoIncAlias);
    if (!field || newKey_ <= 0) return;
    const qint64 key = newKey_;
    newKey_ = 0;
    auto handler = std::move(AfterPost);
    AfterPost = nullptr;
    try {
        Edit();
        field->SetAsInteger(int(key));
        Post();
    } catch (...) {
        AfterPost = std::move(handler);
        throw;
    }
    AfterPost = std::move(handler);
    // The row holds its key now; applying again only marks it written.
    apply_ = false;
    try {
        ApplyUpdates();
        CommitUpdates();
    } catch (...) {
        apply_ = true;
        throw;
    }
    apply_ = true;
}

// --- building and opening ---

namespace {

// A target condition with its quoted literals taken out: the text holds a parameter in the
// place of each, so that what a document's value holds (a ";", a "--", an apostrophe) never
// becomes the statement's text. A doubled apostrophe inside a literal stands for one.
struct TBoundCondition {
    QString text;
    QStringList values;
};

// The parameter standing for a literal: bare on SQLite; on a server typed as the character
// string the literal was, which the server compares with the column as it compared the
// literal (a date column with a date's text).
QString LiteralParam(const QString& name, const QString& value, int serverKind)
{
    if (serverKind == skLocal) return u':' + name;
    return QStringLiteral("CAST(:%1 AS VARCHAR(%2))").arg(name).arg(std::max<qsizetype>(1, value.size()));
}

// False for a literal left open.
bool BindLiterals(const QString& condition, int serverKind, int& counter, TBoundCondition& out)
{
    const qsizetype n = condition.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = condition.at(i);
        if (c == u'"') {
            // A quoted name stays as it is written.
            const qsizetype end = condition.indexOf(u'"', i + 1);
            if (end < 0) return false;
            out.text += condition.mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c != u'\'') {
            out.text += c;
            continue;
        }
        QString value;
        qsizetype j = i + 1;
        for (;; ++j) {
            if (j >= n) return false;
            if (condition.at(j) != u'\'') {
                value += condition.at(j);
            } else if (j + 1 < n && condition.at(j + 1) == u'\'') {
                value += u'\'';
                ++j;
            } else {
                break;
            }
        }
        const QString name = QStringLiteral("MTW_%1").arg(++counter);
        out.text += LiteralParam(name, value, serverKind);
        out.values << value;
        i = j;
    }
    return true;
}

}  // namespace

std::unique_ptr<TMirrorTarget> BuildTargetQuery(TMirrorMethod& method, const TTblInfo& info)
{
    const int kind = info.ServerKind;
    auto query = std::make_unique<TMirrorTarget>(BuildMirrorTargetSql(info, method.Fields, kind), method.TABNAME,
                                                 info.Database);
    // The rows the methods of this table and moment select, each condition once.
    TCurvyMirrorsKingdom& kingdom = method.Kingdom();
    TEvaluate& ev = kingdom.Evaluator();
    QStringList conditions, written;
    QStringList values;  // of the parameters MTW_1, MTW_2, ... in their order
    int counter = 0;
    bool whole = false;
    for (const TMirrorMethodRow& row : kingdom.MethodRows) {
        if (row.TABNAME != method.TABNAME || row.MOMENT != method.MOMENT || row.TYP_M != 0) continue;
        if (row.TABWHERE.trimmed().isEmpty()) {
            whole = true;
            break;
        }
        TEvError error;
        try {
            error = ev.Compile(row.TABWHERE);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(MText(kCondFailed) + MText(ByFormula) + row.TABWHERE + QStringLiteral("'\n") + e.Message() +
                            u'.');
        }
        if (error.Code != 0)
            throw Exception(MText(kCondFailed) + MText(ByFormula) + row.TABWHERE + QStringLiteral("'\n") +
                            MText(ErrorPosition) + QString::number(error.Pos + 1) + QStringLiteral(".\n") +
                            error.GetMessage() + u'.');
        const Number_Value& result = ev.Result;
        if (result.Type == evtNumber || result.Type == evtDate || result.Type == evtLogical)
            throw Exception(MText(kNotText));
        if (result.Type != evtString) continue;
        const QString condition = result.AsString().trimmed();
        if (written.contains(condition)) continue;
        // The values go in as parameters; the rest of the condition goes into the statement,
        // and a second statement or a comment never does.
        TBoundCondition bound;
        if (!BindLiterals(condition, kind, counter, bound) || bound.text.contains(u';') ||
            bound.text.contains(QLatin1String("--")) || bound.text.contains(QLatin1String("/*")))
            throw Exception(MText(kBadCondition) + condition);
        written << condition;
        conditions << u'(' + bound.text + u')';
        values << bound.values;
    }
    if (!whole) {
        query->SQL << QStringLiteral("WHERE (") + conditions.join(QStringLiteral(" OR ")) + u')';
        for (qsizetype i = 0; i < values.size(); ++i)
            query->ParamByName(QStringLiteral("MTW_%1").arg(i + 1)).SetAsString(values[i]);
    }
    return query;
}

TDataSet* OpenMirrorAliasTarget(TMirrorMethod& method, TCurvyMirrorsKingdom& kingdom)
{
    if (TDataSet* shared = kingdom.FindTarget(method.TABNAME)) {
        if (!shared->Active()) shared->Open();
        return shared;
    }
    TTblInfo info;
    GetTblMan()->ReadTblInfo(method.TABNAME, info);
    std::unique_ptr<TMirrorTarget> query = BuildTargetQuery(method, info);
    auto* ids = new TEvIdsDB(query.get(), TEvSId(method.TABNAME), QStringLiteral("MTT_") + method.ID);
    kingdom.Evaluator().AddIds(ids, true, true);
    query->SetIds(&kingdom.Evaluator(), ids);
    query->Open();
    TMirrorTarget* target = query.get();
    method.OwnTarget = std::move(query);
    return target;
}

void InstallMirrorTableTargets() { MirrorTableTargets().OpenAliasTarget = &OpenMirrorAliasTarget; }

void DeleteUnmatchedTargetRows(TMirrorMethod& method)
{
    auto* target = dynamic_cast<TMirrorTarget*>(method.Target);
    if (!target) return;
    target->ForgetIndex();
    int counter = 0;
    target->First();
    while (!target->Eof()) {
        if (target->Written()) {
            target->Next();
            continue;
        }
        if (counter > kBatch) {
            counter = 0;
            method.Flush();
        }
        ++counter;
        target->Delete();
    }
    method.Flush();
    target->ForgetIndex();
}
