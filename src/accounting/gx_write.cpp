// TGX_Class::ValidateAndWrite: the checks of an operation and its write into the journal.
//
// Every line and analytics row is read once into memory; the checks work on what was read.
// The write runs in one transaction of the journal's database: the operation number (taken by
// its G_X_NOMS row), the removal of the old lines and analytics, every line, every analytics
// row, cfg_nxoz, kfg_gkflag and the caller's marks; the rows of the two parameters are taken
// first, so two workstations write operations in turn. The datasets and the object's state change
// only once the transaction has committed, so a failure leaves the operation exactly as it was
// and a second call writes it whole. A refused statement is reported after the rollback with
// the retry question; Yes writes the whole operation again.

#include "accounting/account_checks.h"
#include "accounting/anal_info.h"
#include "accounting/buh_period.h"
#include "common/extended_tables.h"
#include "accounting/gx_class.h"
#include "accounting/gx_copy_edits.h"
#include "accounting/gx_messages.h"
#include "accounting/gx_noms.h"
#include "accounting/journal_params.h"
#include "accounting/prov_numbers.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/month_texts.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/sql_literal.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/key_ranges.h"
#include "configdb/config_db.h"
#include "configdb/config_write_batch.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"
#include "platform/db/database.h"
#include "tables/local_temp_copy.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// A half-cent in the ten-thousandths of Currency: sums within it are equal.
constexpr qint64 kTolerance = 50;
// Attempts of a silent write that the database refused, before it gives up.
constexpr int kSilentAttempts = 10;

// The stored columns of a described table, as the write copies them.
struct TColumns {
    std::vector<const TTblField*> Fields;
    int Nom = -1, Prov = -1, Date = -1, Sum = -1, SumV = -1, Id = -1;
};

// The alias in capitals, as QString::toUpper gives it; an alias of ASCII alone is written
// into `ascii` without a new string.
QStringView UpperAlias(const QString& alias, char16_t (&ascii)[16], QString& other)
{
    const qsizetype n = alias.size();
    if (n <= qsizetype(std::size(ascii))) {
        bool plain = true;
        for (qsizetype i = 0; i < n && plain; ++i) {
            const char16_t ch = alias[i].unicode();
            if (ch >= 0x80) plain = false;
            else ascii[i] = ch >= u'a' && ch <= u'z' ? char16_t(ch - (u'a' - u'A')) : ch;
        }
        if (plain) return QStringView(ascii, n);
    }
    other = alias.toUpper();
    return other;
}

TColumns ColumnsOf(const TTblInfo& info)
{
    TColumns c;
    char16_t ascii[16];
    QString other;
    for (const auto& desc : info.Fields) {
        if (!desc->Physical || desc->ColumnKind != 0 || !desc->Field) continue;
        if (desc->SubType == TblSubtype::AutoInc) continue;
        const int i = int(c.Fields.size());
        c.Fields.push_back(desc.get());
        const QStringView a = UpperAlias(desc->Alias, ascii, other);
        if (a == u"NOM") c.Nom = i;
        else if (a == u"NOM_PROV") c.Prov = i;
        else if (a == u"DATA_D") c.Date = i;
        else if (a == u"S_SUM") c.Sum = i;
        else if (a == u"S_SUM_V") c.SumV = i;
        else if (a == u"ID") c.Id = i;
    }
    return c;
}

std::vector<QVariant> RowValues(const TColumns& c)
{
    std::vector<QVariant> v;
    v.reserve(c.Fields.size());
    for (const TTblField* f : c.Fields) v.push_back(f->Field->IsNull() ? QVariant() : f->Field->Value());
    return v;
}

struct TLine {
    qint32 Prov = 0;
    qint32 Nom = 0;
    QVariant DateValue;  // null for a line without a date
    TMDate Date;
    QString Dbt, Krt;
    double Sum = 0, SumV = 0;
    bool Write = false;  // goes into the journal
    std::vector<QVariant> Values;
    qint32 NewProv = 0;  // the permanent identifier given to a new line
    TBookmark Mark;      // where the line was read
};

struct TAnalRow {
    qint32 Id = 0;
    bool Debit = true;
    double Sum = 0, SumV = 0;
    QStringList Codes;
    std::vector<QVariant> Values;
    const TColumns* Columns = nullptr;
    TBookmark Mark;  // where the row was read
};

// A statement the journal refused inside the transaction.
struct TWriteFailure {
    QString Text;
    bool Lasting = false;  // another attempt would meet it again (another user's change)
};

bool IsKeyViolation(const EDatabaseError& e)
{
    const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
    return engine && engine->ErrorCode() == DbiErr::KeyViol;
}

QString GeneralNumber(double x) { return QString::number(x, 'g', 15); }

// Goes to the row read at `mark` when it still holds `id` in `field`, else to the first row
// that does; false when none does. The rows read stay where they were as the write's own
// edits rename them, so the search is seldom needed.
bool GoToRowRead(TXTable& set, const TBookmark& mark, TField& field, const QString& fieldName, qint32 id)
{
    if (mark.IsValid() && set.BookmarkValid(mark)) {
        set.GotoBookmark(mark);
        if (!field.IsNull() && field.AsInteger() == id) return true;
    }
    return set.Locate(fieldName, Variant(int(id)));
}

// A column as read before and as it stands now, both read the same way.
bool SameValue(const QVariant& before, const QVariant& now)
{
    if (before.isNull() || now.isNull()) return before.isNull() == now.isNull();
    return before == now;
}

bool SameRow(const QVariantMap& before, const QVariantMap& now)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto at = now.constFind(it.key());
        if (at != now.cend() && !SameValue(it.value(), at.value())) return false;
    }
    return true;
}

// The journal's lines of the identifiers as they stand now, by NOM_PROV. With `lock` a server
// that locks rows on reading (Firebird) holds them for this transaction, so nobody changes them
// between the comparison and the write; SQLite's write transaction holds the whole file.
// `kept`, where given, is the query that reads them on SQLite from one write to the next.
std::map<qint32, QVariantMap> JournalRows(const TTblInfo& gx, const QString& keyField, const std::vector<qint32>& ids,
                                          bool lock, TQuery* kept = nullptr)
{
    constexpr size_t kChunk = 500;  // below the servers' limits on the items of IN
    std::map<qint32, QVariantMap> rows;
    const int kind = gx.EffectiveServerKind();
    const QString key = SqlIdentifier(keyField, kind);
    const QString head = QStringLiteral("SELECT * FROM ") + SqlIdentifier(gx.PhysicalName, kind, true) +
                         QStringLiteral(" WHERE ") + key;
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const size_t count = std::min(ids.size(), from + kChunk) - from;
        const auto first = ids.begin() + qsizetype(from), last = first + qsizetype(count);
        const auto [low, high] = std::minmax_element(first, last);
        // SQLite: identifiers lying close together (the lines of one write are numbered one
        // after another) are read as their range, which SQLite walks on the key, where IN
        // builds a table of the values at every read; the lines between that were not asked
        // for are passed over.
        const bool range = kind == skLocal && count > 1 && qint64(*high) - qint64(*low) < qint64(2 * count);
        QString text = head;
        if (range) {
            text += QStringLiteral(" >= :p0 AND ") + key + QStringLiteral(" <= :p1");
        } else {
            // The identifiers go as values: a text of the same count is the statement the
            // connection kept from the last read.
            text += QStringLiteral(" IN (");
            for (size_t i = 0; i < count; ++i) {
                if (i) text += u',';
                text += QStringLiteral(":p") + QString::number(i);
            }
            text += u')';
        }
        if (lock && kind == skInterBase) text += QStringLiteral(" WITH LOCK");
        RunGxStatementHook(text);
        std::optional<TQuery> own;
        TQuery* q = kind == skLocal ? kept : nullptr;
        if (!q) {
            q = &own.emplace();
            q->DatabaseName = gx.Database;
        }
        if (q->SQL.size() != 1 || q->SQL.front() != text) q->SQL = QStringList{text};
        if (range) {
            q->ParamByName(QStringLiteral("p0")).SetAsInteger(*low);
            q->ParamByName(QStringLiteral("p1")).SetAsInteger(*high);
        } else {
            for (size_t i = 0; i < count; ++i)
                q->ParamByName(QStringLiteral("p") + QString::number(i)).SetAsInteger(ids[from + i]);
        }
        q->Open();
        TField& keyValue = q->FieldByName(keyField);
        const std::set<qint32> asked(first, last);
        for (; !q->Eof(); q->Next()) {
            const qint32 id = keyValue.AsInteger();
            if (!range || asked.count(id)) rows[id] = GxRowValues(*q);
        }
        q->Close();
    }
    return rows;
}

// The saved record of `area` was the row read at `readAt`, renamed just now on the set's
// current record: the restore returns to it under its new key.
void FollowRenamedRow(TSaveArea& area, const TBookmark& readAt, TXTable& set)
{
    if (area.Bookmark.Key.isEmpty() || area.Bookmark.Key != readAt.Key) return;
    area.Bookmark.Key = set.GetBookmark().Key;
}

// A line as the write left it in the journal: its identifier, the values bound by column and
// whether it went in by an INSERT (which leaves out the columns without a value).
struct TWrittenLine {
    qint32 Id = 0;
    std::vector<QVariant> Values;
    bool Inserted = false;
};

// A column of the journal's table as SQLite keeps what is written into it and a read gives it
// back (GxRowValues of a SELECT *).
struct TReadBackColumn {
    QString Key;                 // the name as the read's row holds it
    TFieldType Type = ftUnknown;  // the field the read makes of it
    char Affinity = 'N';         // SQLite's: I(nteger), T(ext), B(lob, none), R(eal), N(umeric)
    int Written = -1;            // the written column it takes its value from
    bool Defaulted = false;      // a null left out of an insert takes the column's default
};

char SqliteAffinity(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(u"INT")) return 'I';
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT")) return 'T';
    if (t.contains(u"BLOB") || t.trimmed().isEmpty()) return 'B';
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB")) return 'R';
    return 'N';
}

// What a read of the column gives for the value `bound` written into it, as SQLite stores it
// and the field of the read holds it (FromStoredValue), into `out` where given; false where
// that is not certain.
bool ReadAsWritten(const QVariant& bound, const TReadBackColumn& col, bool inserted, QVariant* out)
{
    const int id = bound.typeId();
    const bool null = !bound.isValid() || bound.isNull() ||
                      (id == QMetaType::QString && static_cast<const QString*>(bound.constData())->isNull());
    if (null) {
        if (inserted && col.Defaulted) return false;
        if (out) *out = QVariant();
        return true;
    }
    constexpr qlonglong kExact = qlonglong(1) << 53;  // whole numbers a double holds exactly
    const bool whole = id == QMetaType::Int || id == QMetaType::LongLong;
    switch (col.Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
        if (!whole) return false;
        const qlonglong n = id == QMetaType::Int ? qlonglong(*static_cast<const int*>(bound.constData()))
                                                 : *static_cast<const qlonglong*>(bound.constData());
        if ((col.Affinity == 'R' || col.Affinity == 'T') && (n > kExact || n < -kExact)) return false;
        if (col.Type == ftLargeint) {
            if (out) *out = QVariant(n);
        } else {
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
            if (out) *out = QVariant(int(n));
        }
        return true;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
        // A double is stored as it is, or as the whole number it equals; a text column keeps
        // its digits only to 15 places.
        if (col.Affinity == 'T') return false;
        if (id == QMetaType::Double) {
            const double d = *static_cast<const double*>(bound.constData());
            if (!std::isfinite(d)) return false;
            if (out) *out = QVariant(d);
            return true;
        }
        if (!whole) return false;
        const qlonglong n = bound.toLongLong();
        if (n > kExact || n < -kExact) return false;
        if (out) *out = QVariant(double(n));
        return true;
    }
    case ftString:
    case ftMemo: {
        // Only a column that takes texts as they are: another turns a text of digits into a
        // number.
        if (id != QMetaType::QString || (col.Affinity != 'T' && col.Affinity != 'B')) return false;
        const QString& text = *static_cast<const QString*>(bound.constData());
        for (const QChar ch : text)
            if (ch.unicode() >= 0xD800 && (ch.isSurrogate() || ch.unicode() >= 0xFFFE)) return false;
        if (out) *out = bound;
        return true;
    }
    case ftDate: {
        // Stored as its 'yyyy-mm-dd' text, which no column takes for a number.
        if (id != QMetaType::QDate) return false;
        const QDate day = *static_cast<const QDate*>(bound.constData());
        if (!day.isValid() || day.year() < 1 || day.year() > 9999) return false;
        if (out) *out = bound;
        return true;
    }
    default: return false;
    }
}

// The same row: the same columns, each null in both or of the same type and value.
bool SameReadRow(const QVariantMap& a, const QVariantMap& b)
{
    if (a.size() != b.size()) return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key()) return false;
        if (i.value().isNull() || j.value().isNull()) {
            if (i.value().isNull() != j.value().isNull()) return false;
            continue;
        }
        if (i.value().typeId() != j.value().typeId() || i.value() != j.value()) return false;
    }
    return true;
}

using TReadBackColumns = std::vector<TReadBackColumn>;

// Whether each value of `lines` reads back certainly through `columns`.
bool ReadsAsWritten(const TReadBackColumns& columns, const std::vector<TWrittenLine>& lines)
{
    for (const TWrittenLine& line : lines)
        for (const TReadBackColumn& col : columns)
            if (size_t(col.Written) >= line.Values.size() ||
                !ReadAsWritten(line.Values[size_t(col.Written)], col, line.Inserted, nullptr))
                return false;
    return true;
}

// The rows of `lines` as a read through `columns` gives them; false for a value it is not
// certain of.
bool MakeReadRows(const TReadBackColumns& columns, const std::vector<TWrittenLine>& lines,
                  std::map<qint32, QVariantMap>& rows)
{
    QVariant value;
    for (const TWrittenLine& line : lines) {
        QVariantMap row;
        for (const TReadBackColumn& col : columns) {
            if (size_t(col.Written) >= line.Values.size() ||
                !ReadAsWritten(line.Values[size_t(col.Written)], col, line.Inserted, &value))
                return false;
            row.insert(row.cend(), col.Key, value);
        }
        rows[line.Id] = std::move(row);
    }
    return true;
}

// The state of a SQLite database as one connection sees it: the file's data version (moved
// by every commit of this connection and by every commit of another that the connection has
// come to see), the rows this connection has changed, and the structure it has changed.
struct TFileState {
    sqlite3* Handle = nullptr;
    unsigned Version = 0;
    sqlite3_int64 Changes = -1;
    quint64 Schema = 0;
    bool operator==(const TFileState&) const = default;
};

std::optional<TFileState> FileStateOf(TDatabase* db)
{
    if (!db || db->ServerKind() != skLocal || !db->Connected()) return std::nullopt;
    sqlite3* handle = SqliteHandle(db->Handle());
    TFileState s;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &s.Version) != SQLITE_OK)
        return std::nullopt;
    s.Handle = handle;
    s.Changes = sqlite3_total_changes64(handle);
    s.Schema = db->SchemaSerial();
    return s;
}

// The journal's database where the chart of accounts is a table of its own main file; else null.
TDatabase* ChartDatabase(const QString& journalDatabase)
{
    const std::shared_ptr<const TTblInfo> chart = GetTblMan()->SharedTblInfo(QStringLiteral("PLAN_CH"));
    if (!chart || chart->PhysicalName.contains(u'.')) return nullptr;
    TDatabase* journal = GetTblMan()->GetDatabase(journalDatabase);
    return journal && GetTblMan()->GetDatabase(chart->Database) == journal ? journal : nullptr;
}

}  // namespace

// The lines a write left for TGX_Class::ReadLines to make when first asked: those it wrote,
// with the columns that make them, and those it kept as they were read.
struct TGxPendingLines {
    std::shared_ptr<const TReadBackColumns> Columns;
    std::vector<TWrittenLine> Written;
    std::map<qint32, QVariantMap> Kept;
};

const std::map<qint32, QVariantMap>& TGX_Class::ReadLines() const
{
    if (pendingLines_) {
        const std::shared_ptr<TGxPendingLines> pending = std::move(pendingLines_);
        readLines_ = std::move(pending->Kept);
        // Every value was found to read certainly when the write left them.
        MakeReadRows(*pending->Columns, pending->Written, readLines_);
    }
    return readLines_;
}

void TGX_Class::ClearReadLines()
{
    pendingLines_.reset();
    readLines_.clear();
}

// The statements of an operation's writes, each text built and prepared once for every write
// of the operation object: the texts stand for the description's columns as they were, and
// the queries hold no server statement of their own (SQLite runs them through the
// connection's kept statements, which follow its schema). The counts are kept for one write.
class TGxWriteStatements {
public:
    explicit TGxWriteStatements(QString database) : database_(std::move(database)) {}
    // A new write: nothing of the last one's transaction is kept.
    void NewWrite() { counts_.clear(); }
    // The accounts the last write found in the chart, with the journal's file as that write's
    // commit left it; cleared by a write that did not commit so.
    struct TChartFound {
        QStringList Accounts;
        TFileState After;
        // The journal's parameters as the write left them, where its batch knows them.
        std::shared_ptr<const TConfigWriteBatch::TRowsLeft> Params;
    };
    std::optional<TChartFound> ChartFound;
    // The query that reads the written lines back, kept from one write to the next.
    TQuery& ReadBack()
    {
        if (!readBack_) {
            readBack_ = std::make_unique<TQuery>();
            readBack_->DatabaseName = database_;
        }
        return *readBack_;
    }
    // SQLite: whether the journal's rows of the lines just written can be made from the values
    // written as a read of them inside the write's transaction would give them, once a read
    // showed how the table gives back what is written into it (LearnReadBack); `columns` then
    // make them (MakeReadRows). False where the rows are to be read: nothing learned, another
    // connection or structure of the table, or a value whose read is not certain.
    bool MadeUpReadBack(const TTblInfo& gx, const TColumns& c, const std::vector<TWrittenLine>& written,
                        std::shared_ptr<const TReadBackColumns>& columns)
    {
        TReadBack& r = readBackShape_;
        if (!r.Ready || written.empty()) return false;
        TDatabase* db = GetTblMan()->GetDatabase(database_);
        if (!db || db != r.Db || db->ServerKind() != skLocal || !db->InTransaction() || db->SchemaSerial() != r.Serial ||
            !r.Matches(gx, c))
            return false;
        if (db->KeptSchemaVersion(db->Handle()) != r.Schema) return false;
        if (!ReadsAsWritten(*r.Columns, written)) return false;
        columns = r.Columns;
        return true;
    }
    // Notes, from `rows` read of the lines `written` just now, how the table gives back what is
    // written into it: each column read is one written, no trigger changes a row, and each row
    // made up from its values is the row read, value for value and type for type.
    void LearnReadBack(const TTblInfo& gx, const TColumns& c, const std::vector<TWrittenLine>& written,
                       const std::map<qint32, QVariantMap>& rows)
    {
        TReadBack& r = readBackShape_;
        TDatabase* db = GetTblMan()->GetDatabase(database_);
        if (!db || db->ServerKind() != skLocal || !db->InTransaction() || written.empty()) return;
        const long long schema = db->KeptSchemaVersion(db->Handle());
        if (schema < 0) return;
        // Learned already, or found otherwise, under this structure: a value whose read is not
        // certain was read.
        if ((r.Ready || r.Refused) && r.Db == db && r.Schema == schema && r.Serial == db->SchemaSerial() && r.Matches(gx, c))
            return;
        r = TReadBack();
        r.Db = db;
        r.Schema = schema;
        r.Serial = db->SchemaSerial();
        r.Table = gx.PhysicalName;
        r.Fields = c.Fields;
        for (const TTblField* f : c.Fields) r.Names << f->FieldName;
        r.Refused = true;
        QSqlQuery q(db->Handle());
        q.setForwardOnly(true);
        // No trigger of the table, nor any temporary one, changes what is written.
        q.prepare(QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                                 "COLLATE NOCASE) + (SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger')"));
        q.addBindValue(gx.PhysicalName);
        if (!q.exec() || !q.next() || q.value(0).toLongLong() != 0) return;
        q.finish();
        q.prepare(QStringLiteral("SELECT * FROM pragma_table_xinfo(?)"));
        q.addBindValue(gx.PhysicalName);
        if (!q.exec()) return;
        std::vector<TReadBackColumn> columns;
        while (q.next()) {
            // cid, name, type, notnull, dflt_value, pk, hidden
            if (q.value(6).toInt() != 0) return;
            TReadBackColumn col;
            const QString name = q.value(1).toString();
            col.Key = name.toUpper();
            const QString declared = q.value(2).toString();
            int size = 0, precision = 0;
            col.Type = FieldTypeOfDeclared(declared, size, precision);
            col.Affinity = SqliteAffinity(declared);
            col.Defaulted = !q.value(4).isNull();
            for (size_t i = 0; i < c.Fields.size(); ++i)
                if (c.Fields[i]->FieldName.compare(name, Qt::CaseInsensitive) == 0) {
                    if (col.Written >= 0) return;
                    col.Written = int(i);
                }
            // A column of the table the write does not give a value is read.
            if (col.Written < 0) return;
            // INTEGER PRIMARY KEY: a null written takes the next row number.
            if (q.value(5).toInt() > 0 && declared.compare(u"INTEGER", Qt::CaseInsensitive) == 0) col.Defaulted = true;
            columns.push_back(std::move(col));
        }
        q.finish();
        if (columns.empty()) return;
        // In the order of the row's names: each value goes in at the row's end.
        std::sort(columns.begin(), columns.end(),
                  [](const TReadBackColumn& a, const TReadBackColumn& b) { return a.Key < b.Key; });
        for (size_t i = 1; i < columns.size(); ++i)
            if (columns[i].Key == columns[i - 1].Key) return;
        r.Columns = std::make_shared<const TReadBackColumns>(std::move(columns));
        std::map<qint32, QVariantMap> made;
        if (!MakeReadRows(*r.Columns, written, made)) {
            // Nothing shown of these values: learned at a later write.
            r.Refused = false;
            return;
        }
        if (made.size() != rows.size()) return;
        for (auto i = made.cbegin(), j = rows.cbegin(); i != made.cend(); ++i, ++j)
            if (i->first != j->first || !SameReadRow(i->second, j->second)) return;
        r.Refused = false;
        r.Ready = true;
    }
    TQuery& Get(const QString& text)
    {
        std::unique_ptr<TQuery>& q = queries_[text];
        if (!q) {
            q = std::make_unique<TQuery>();
            q->DatabaseName = database_;
            q->SQL = QStringList{text};
            q->Prepare();
        }
        return *q;
    }
    int Exec(const QString& text, const QVariantList& values = {})
    {
        RunGxStatementHook(text);
        // SQLite: the values bound by place to the connection's kept statement of the text,
        // which SQLite prepares anew when the table's structure changed meanwhile.
        if (TDatabase* db = GetTblMan()->GetDatabase(database_); db && db->ServerKind() == skLocal) {
            const TBound& bound = Bound(text);
            std::vector<QVariant> binds;
            binds.reserve(bound.Places.size());
            for (int place : bound.Places) binds.push_back(values.value(place));
            int rows = 0;
            if (db->ExecuteKept(bound.Sql, binds, text, rows)) return rows;
        }
        TQuery& q = Get(text);
        SetValues(q, values);
        q.ExecSQL();
        return q.RowsAffected();
    }
    qint64 Count(const QString& text, const QVariantList& values)
    {
        RunGxStatementHook(text);
        // Asked once or more in the write's transaction: a statement of the connection, with
        // none of a data set's fields and rows.
        if (TDatabase* db = GetTblMan()->GetDatabase(database_); db && db->InTransaction()) {
            auto it = counts_.find(text);
            if (it == counts_.end()) {
                const TBound& bound = Bound(text);
                // Kept by the connection from one operation to the next where it can.
                std::vector<QVariant> binds;
                for (int place : bound.Places) binds.push_back(values.value(place));
                QVariant n;
                if (db->ReadKept(bound.Sql, binds, text, n)) return n.isNull() ? 0 : n.toLongLong();
                TCount c{QSqlQuery(db->Handle()), bound.Places};
                c.query.setForwardOnly(true);
                if (!c.query.prepare(bound.Sql)) db->RaiseError(c.query.lastError(), text);
                it = counts_.emplace(text, std::move(c)).first;
            }
            QSqlQuery& q = it->second.query;
            for (size_t i = 0; i < it->second.places.size(); ++i) q.bindValue(int(i), values.value(it->second.places[i]));
            if (!q.exec()) db->RaiseError(q.lastError(), text);
            const qint64 n = q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0;
            q.finish();
            return n;
        }
        TQuery& q = Get(text);
        SetValues(q, values);
        q.Open();
        const qint64 n = q.IsEmpty() || q.Fields()[0].IsNull() ? 0 : q.Fields()[0].Value().toLongLong();
        q.Close();
        return n;
    }
    // Inserts the row, or with a key column updates the row of that key; the rows affected.
    int Write(const TTblInfo& info, const TColumns& c, const std::vector<QVariant>& values, int keyColumn)
    {
        // An insert leaves out the columns without a value: one text for each set of them.
        std::vector<bool> written(c.Fields.size());
        for (size_t i = 0; i < c.Fields.size(); ++i) written[i] = int(i) != keyColumn && (keyColumn >= 0 || !values[i].isNull());
        TWriteText* kept = nullptr;
        for (TWriteText& t : texts_)
            if (t.Matches(info, c, keyColumn, written)) {
                kept = &t;
                break;
            }
        if (!kept) kept = &texts_.emplace_back(BuildWrite(info, c, keyColumn, written));
        QVariantList bound;
        bound.reserve(qsizetype(kept->Places.size()));
        for (size_t i : kept->Places) bound << values[i];
        return Exec(kept->Text, bound);
    }

private:
    // A text with its markers as the driver takes them and the value each one takes.
    struct TBound {
        QString Sql;
        std::vector<int> Places;
    };
    const TBound& Bound(const QString& text)
    {
        auto it = bound_.find(text);
        if (it == bound_.end()) {
            const TParsedSql parsed = ParseSqlParams(text);
            TBound b{parsed.Sql, {}};
            for (const QString& name : parsed.Names) b.Places.push_back(name.mid(1).toInt());
            it = bound_.emplace(text, std::move(b)).first;
        }
        return it->second;
    }
    std::unique_ptr<TQuery> readBack_;
    // How the journal's table gives back the lines written, as a read showed it.
    struct TReadBack {
        bool Ready = false;
        bool Refused = false;  // the read showed otherwise under this structure
        TDatabase* Db = nullptr;
        long long Schema = -1;
        quint64 Serial = 0;
        QString Table;
        std::vector<const TTblField*> Fields;
        QStringList Names;
        std::shared_ptr<const TReadBackColumns> Columns;
        bool Matches(const TTblInfo& info, const TColumns& c) const
        {
            if (Fields != c.Fields || Table != info.PhysicalName) return false;
            for (size_t i = 0; i < Fields.size(); ++i)
                if (Names[qsizetype(i)] != Fields[i]->FieldName) return false;
            return true;
        }
    };
    TReadBack readBackShape_;
    struct TCount {
        QSqlQuery query;
        std::vector<int> places;  // the value each marker takes, by its order
    };
    // The text of a write and the columns its markers take, by their order.
    struct TWriteText {
        QString Table;
        std::vector<const TTblField*> Fields;
        QStringList Names;
        int Key = -1;
        std::vector<bool> Written;
        QString Text;
        std::vector<size_t> Places;
        bool Matches(const TTblInfo& info, const TColumns& c, int keyColumn, const std::vector<bool>& written) const
        {
            if (Key != keyColumn || Written != written || Fields != c.Fields || Table != info.PhysicalName) return false;
            // A description read again may take the same places for other fields.
            for (size_t i = 0; i < Fields.size(); ++i)
                if (Names[qsizetype(i)] != Fields[i]->FieldName) return false;
            return true;
        }
    };
    static TWriteText BuildWrite(const TTblInfo& info, const TColumns& c, int keyColumn, const std::vector<bool>& written)
    {
        TWriteText t;
        t.Table = info.PhysicalName;
        t.Fields = c.Fields;
        for (const TTblField* f : c.Fields) t.Names << f->FieldName;
        t.Key = keyColumn;
        t.Written = written;
        const int kind = info.EffectiveServerKind();
        QStringList names, marks;
        for (size_t i = 0; i < c.Fields.size(); ++i) {
            if (!written[i]) continue;
            names << SqlIdentifier(c.Fields[i]->FieldName, kind);
            marks << QStringLiteral(":p%1").arg(t.Places.size());
            t.Places.push_back(i);
        }
        const QString table = SqlIdentifier(info.PhysicalName, kind, true);
        if (keyColumn < 0) {
            t.Text = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') +
                     QStringLiteral(") VALUES (") + marks.join(u',') + u')';
        } else {
            QStringList sets;
            for (int i = 0; i < names.size(); ++i) sets << names[i] + u'=' + marks[i];
            t.Text = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',') + QStringLiteral(" WHERE ") +
                     SqlIdentifier(c.Fields[size_t(keyColumn)]->FieldName, kind) + QStringLiteral("=:p%1").arg(t.Places.size());
            t.Places.push_back(size_t(keyColumn));
        }
        return t;
    }
    static void SetValues(TQuery& q, const QVariantList& values)
    {
        static const QStringList names = [] {
            QStringList n;
            for (int i = 0; i < 64; ++i) n << QStringLiteral("p%1").arg(i);
            return n;
        }();
        for (int i = 0; i < values.size(); ++i)
            q.ParamByName(i < names.size() ? names[i] : QStringLiteral("p%1").arg(i)).SetValue(values[i]);
    }
    QString database_;
    std::map<QString, std::unique_ptr<TQuery>> queries_;
    std::map<QString, TCount> counts_;
    std::map<QString, TBound> bound_;
    std::vector<TWriteText> texts_;
};

namespace {

void SetWait(TWaitBox* wait, const QString& text)
{
    if (wait) wait->SetText(text);
}

// The name a missing code of the kind is listed under; empty adds nothing.
QString MissingKindName(const QString& kindCode)
{
    const QString kind = kindCode.trimmed();
    if (kind == u"дог") return Text(GxText::KindContract);
    if (kind == u"пар") return Text(GxText::KindPartner);
    if (kind == u"таб") return Text(GxText::KindEmployee);
    if (kind == u"отд") return Text(GxText::KindDepartment);
    if (IsDocumentKind(kind)) return Text(GxText::KindDocument);
    QString title, form, name;
    bool numeric = false;
    if (!GetAccountAnalDesc(kind, title, form, numeric, name, false)) return QString();
    return title.replace(u';', u' ');
}

}  // namespace

TGxCopyEdits::TGxCopyEdits(TXTable& table)
{
    if (table.FCursor && table.Active() && !table.FCursor->Database().InTransaction()) {
        db_ = &table.FCursor->Database();
        db_->StartTransaction();
    }
}

TGxCopyEdits::~TGxCopyEdits()
{
    try {
        Done();
    } catch (...) {
        // The edit's own failure is the one reported.
    }
}

bool TGxCopyEdits::Holds() const { return db_ && db_->InTransaction(); }

void TGxCopyEdits::Done()
{
    TDatabase* db = std::exchange(db_, nullptr);
    if (db && db->InTransaction()) db->Commit();
}

void TGX_Class::NextInSameTables()
{
    for (TXTable* t : {LinesTable.get(), AnalitTable.get()}) {
        if (!t || !t->Active()) continue;
        if (t->State() == dsEdit || t->State() == dsInsert) t->Cancel();
        TGxCopyEdits edits(*t);
        while (!t->IsEmpty()) {
            t->First();
            t->Delete();
        }
        edits.Done();
    }
    ResetForNextOperation();
}

int TGX_Class::ValidateAndWrite(TWaitBox* wait, bool silent)
{
    LastError.clear();
    if (!Lines || !DbtAnalit || !KrtAnalit) return 3;
    TXTable& lines = *Lines;
    // The operation's local copies: kept to themselves where nobody else is on them, their
    // edits after the write take no lock and write no log frames.
    for (TXTable* t : {Lines, DbtAnalit, KrtAnalit})
        if (t->FCursor && t->Active() && t->State() == dsBrowse) t->FCursor->KeepToItself();
    int result = 3;
    bool linesInJournal = false, changedInJournal = false;
    const qint32 oldNom = Nom;
    const TMDate oldDate = Date;
    qint32 newNom = Nom;
    TMDate newDate = Date;
    std::unique_ptr<TSaveAreas> saved;
    try {
        // 2. Preparation: every line and analytics row read once.
        saved = std::make_unique<TSaveAreas>(lines, lines.IsEmpty() ? saKeepPosition : 0);
        (*saved)[0]->ClearFilter();
        SetWait(wait, Text(GxText::Checking));
        const TTblField* provDesc = lines.TblInfo().FindField(QStringLiteral("NOM_PROV"));
        if (!provDesc) RaiseNoFieldAlias(lines.TblAlias(), QStringLiteral("NOM_PROV"));
        SetRangeByFields(lines, provDesc->FieldName);
        TField& fProv = lines.FieldByAlias(QStringLiteral("NOM_PROV"));
        TField& fNom = lines.FieldByAlias(QStringLiteral("NOM"));
        TField& fDate = lines.FieldByAlias(QStringLiteral("DATA_D"));
        TField& fDbt = lines.FieldByAlias(QStringLiteral("V_DBT"));
        TField& fKrt = lines.FieldByAlias(QStringLiteral("C_KRT"));
        TField& fSum = lines.FieldByAlias(QStringLiteral("S_SUM"));
        TField& fSumV = lines.FieldByAlias(QStringLiteral("S_SUM_V"));
        const TColumns lineCols = ColumnsOf(lines.TblInfo());

        std::vector<TLine> all;
        QVariant lastDate;
        qint32 lastNom = Nom;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            TLine l;
            l.Prov = fProv.AsInteger();
            l.Nom = fNom.AsInteger();
            if (!fDate.IsNull()) {
                l.DateValue = fDate.Value();
                l.Date = TMDate(TMValue(&fDate));
            }
            l.Dbt = fDbt.AsString();
            l.Krt = fKrt.AsString();
            l.Sum = fSum.AsFloat();
            l.SumV = fSumV.AsFloat();
            l.Values = RowValues(lineCols);
            l.Mark = lines.GetBookmark();
            all.push_back(std::move(l));
        }
        std::stable_sort(all.begin(), all.end(), [](const TLine& a, const TLine& b) { return a.Prov < b.Prov; });
        if (!all.empty()) {
            // The operation takes the date and number of its last line.
            lastDate = all.back().DateValue;
            newDate = all.back().Date;
            lastNom = all.back().Nom;
        }

        std::vector<TXTable*> analSets{DbtAnalit};
        if (KrtAnalit != DbtAnalit) analSets.push_back(KrtAnalit);
        std::vector<TColumns> analCols;
        analCols.reserve(analSets.size());
        std::multimap<qint32, TAnalRow> anal;
        for (TXTable* set : analSets) {
            set->FieldByAlias(QStringLiteral("ID"));
            set->FieldByAlias(QStringLiteral("SIDE"));
            saved->Push(*set, set->IsEmpty() ? saKeepPosition : 0);
            (*saved)[saved->Count() - 1]->ClearFilter();
            SetRangeByAliases(*set, QStringLiteral("ID"));
            analCols.push_back(ColumnsOf(set->TblInfo()));
            const TColumns& cols = analCols.back();
            TField& id = set->FieldByAlias(QStringLiteral("ID"));
            TField& side = set->FieldByAlias(QStringLiteral("SIDE"));
            TField& sum = set->FieldByAlias(QStringLiteral("S_SUM"));
            TField& sumV = set->FieldByAlias(QStringLiteral("S_SUM_V"));
            std::vector<TField*> codes;
            for (int n = 1; n <= AnalitLevels; ++n) {
                const TTblField* d = set->TblInfo().FindField(AnalCodeField(n));
                codes.push_back(d ? d->Field : nullptr);
            }
            for (set->First(); !set->Eof(); set->Next()) {
                TAnalRow r;
                r.Id = id.AsInteger();
                r.Debit = side.AsString().trimmed() == u"D";
                r.Sum = sum.AsFloat();
                r.SumV = sumV.AsFloat();
                for (TField* c : codes) r.Codes << (c ? c->AsString() : QString());
                r.Values = RowValues(cols);
                r.Columns = &cols;
                r.Mark = set->GetBookmark();
                anal.emplace(r.Id, std::move(r));
            }
        }

        // 3. Line checks.
        QStringList errors, missing;
        int newWithoutAccounts = 0, oldWithoutAccounts = 0, postings = 0, newCount = 0;
        QStringList kept;
        bool leftUnwritten = false;
        // The accounts of the lines written that the chart held at the checks.
        QStringList chartAccounts;
        for (TLine& l : all) {
            const bool isNew = l.Prov <= 0;
            if (isNew)
                newCount = std::max(newCount, 1 - l.Prov);
            else
                kept << QString::number(l.Prov);
            if (isNew && std::fabs(l.Sum) < 0.005 && std::fabs(l.SumV) < 0.005) {
                leftUnwritten = true;
                continue;
            }
            QStringList kinds[2];  // credit, debit
            bool offBalance[2] = {false, false}, analytic[2] = {false, false};
            const QString* accounts[2] = {&l.Krt, &l.Dbt};
            QStringList inChart;
            for (int s = 0; s < 2; ++s) {
                const bool found = PlanInfo.Load(*accounts[s]);
                if (found) offBalance[s] = PlanInfo.Text(QStringLiteral("PR_ZABAL")).trimmed() == u"+";
                if (found) inChart << *accounts[s];
                // The kinds serve only the checks of the sums and codes, which a silent write skips.
                if (silent) continue;
                for (int n = 1; n <= AnalitLevels; ++n) {
                    const QString k = found ? PlanInfo.Text(AnalCodeField(n)) : QString();
                    kinds[s] << k;
                    if (!k.trimmed().isEmpty()) analytic[s] = true;
                }
            }
            const bool complete = !((l.Dbt.trimmed().isEmpty() && !offBalance[0]) ||
                                    (l.Krt.trimmed().isEmpty() && !offBalance[1]));
            if (!complete) {
                if (isNew) {
                    ++newWithoutAccounts;
                    leftUnwritten = true;
                } else {
                    ++oldWithoutAccounts;
                    ++postings;
                    l.Write = true;
                    chartAccounts << inChart;
                }
                continue;
            }
            ++postings;
            l.Write = true;
            chartAccounts << inChart;
            if (silent) continue;
            Currency sums[2], sumsV[2];
            const auto range = anal.equal_range(l.Prov);
            for (auto it = range.first; it != range.second; ++it) {
                const TAnalRow& r = it->second;
                const int s = r.Debit ? 1 : 0;
                sums[s] += Currency::FromDouble(r.Sum);
                sumsV[s] += Currency::FromDouble(r.SumV);
                for (int n = 0; n < AnalitLevels && n < r.Codes.size(); ++n) {
                    if (kinds[s][n].trimmed().isEmpty() || !r.Codes[n].trimmed().isEmpty()) continue;
                    const QString name = MissingKindName(kinds[s][n]);
                    if (!name.isEmpty())
                        missing << Text(GxText::Accounts) + l.Dbt + QStringLiteral(" - ") + l.Krt + QStringLiteral("  -  ") + name;
                }
            }
            const Currency lineSum = Currency::FromDouble(l.Sum), lineSumV = Currency::FromDouble(l.SumV);
            for (int s = 0; s < 2; ++s) {
                QString what;
                if (!analytic[s]) {
                    if (std::abs(sums[s].Scaled) > kTolerance || std::abs(sumsV[s].Scaled) > kTolerance)
                        what = Text(GxText::NotAnalytic);
                } else {
                    if (std::abs((sums[s] - lineSum).Scaled) > kTolerance)
                        what = Text(GxText::LocalSums) + GeneralNumber(sums[s].ToDouble()) + Text(GxText::InLine) +
                               GeneralNumber(l.Sum);
                    if (std::abs((sumsV[s] - lineSumV).Scaled) > kTolerance) {
                        if (!what.isEmpty()) what += u' ';
                        what += Text(GxText::CurrencySums) + GeneralNumber(sumsV[s].ToDouble()) + Text(GxText::InLine) +
                                GeneralNumber(l.SumV);
                    }
                }
                if (!what.isEmpty())
                    errors << Text(GxText::InPosting) + l.Dbt + QStringLiteral(" - ") + l.Krt + Text(GxText::AnalitErrorBy) +
                                  Text(s == 1 ? GxText::ByDebit : GxText::ByCredit) + u' ' + what;
            }
        }

        chartAccounts.removeDuplicates();
        // 4. The check report.
        if (!silent) {
            if (newWithoutAccounts > 0)
                errors << PluralFormText(Text(GxText::NewWithoutAccounts), newWithoutAccounts) +
                              Text(GxText::NewWithoutAccountsTail);
            else if (postings == 0)
                errors << Text(GxText::NoPostings);
            if (oldWithoutAccounts > 0)
                errors << PluralFormText(Text(GxText::OldWithoutAccounts), oldWithoutAccounts) +
                              Text(GxText::OldWithoutAccountsTail);
            if (!errors.isEmpty()) throw Exception(errors.join(u'\n') + u'\n' + Text(GxText::CannotWrite));
            // 5. Missing analytic codes.
            if (!missing.isEmpty()) {
                const bool visible = IsWaitWindowVisible();
                if (visible) HideWaitWindow();
                const int answer = AskMissingAnalit(missing);
                if (visible) ShowWaitWindow(true);
                if (answer == mrOk) throw EAbort();
            }
        }
        if (postings == 0) {
            // Nothing of the operation can go into the journal.
            result = 3;
            throw EAbort();
        }

        // 6. Number and date.
        newNom = lastNom;
        TMDate opDate = Date;
        if (newDate != Date && PeriodBegDate(newDate) == PeriodBegDate(Date)) opDate = newDate;
        const bool testNumber = Mode == 1 || newNom != Nom;
        const bool search = testNumber || newDate != opDate;
        TMDate first, last;
        PeriodBounds(first, last, newDate);
        const QString newPeriod = GxNomsPeriod(newDate);
        const QString oldPeriod = GxNomsPeriod(Date);

        const int kind = GxTblInfo.EffectiveServerKind();
        const QString fldProv = SqlIdentifier(NomProvFld->FieldName, kind);
        // The count of the number's lines in the period: the same text for every operation of a
        // period of the journal, made once for it.
        struct TCountText {
            QString Table, Nom, Date;
            int Kind = -1;
            TMDate First, Last;
            QString Sql;
            // SQLite: the count of the number's lines and of its G_X_NOMS rows in one
            // statement (:p0 the number, :p1 the period), none of them being 0 otherwise.
            QString WithNoms;
        };
        thread_local TCountText counted;
        if (counted.Kind != kind || counted.First != first || counted.Last != last ||
            counted.Table != GxTblInfo.PhysicalName || counted.Nom != NomFld->FieldName || counted.Date != DateFld->FieldName) {
            const QString fldNom = SqlIdentifier(NomFld->FieldName, kind);
            const QString fldDate = SqlIdentifier(DateFld->FieldName, kind);
            counted = {GxTblInfo.PhysicalName, NomFld->FieldName, DateFld->FieldName, kind, first, last,
                       QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(GxTblInfo.PhysicalName, kind, true) +
                           QStringLiteral(" WHERE ") + fldDate + QStringLiteral(">=") + ValueToSQL(TMValue(first), true, kind) +
                           QStringLiteral(" AND ") + fldDate + QStringLiteral("<=") + ValueToSQL(TMValue(last), true, kind) +
                           QStringLiteral(" AND ") + fldNom + QStringLiteral("=:p0")};
            counted.WithNoms = QStringLiteral("SELECT (") + counted.Sql + QStringLiteral(")+(") +
                               GxNomsCountText(GxTblInfo, QStringLiteral("p1"), QStringLiteral("p0")) + u')';
        }
        const QString countNom = counted.Sql;
        const int lineKey = lineCols.Prov;
        bool nomsLater = false;  // the number's row goes in with the reference line

        EnsureGxNoms(GxTblInfo);
        TDescript& nxoz = JournalParam(TJournalParam::NXoz);
        TDescript& gkflag = JournalParam(TJournalParam::GkFlag);

        QSet<qint32> keptIds, writtenIds;  // lines of the journal the operation keeps, and rewrites
        for (const TLine& l : all) {
            if (l.Prov <= 0) continue;
            keptIds.insert(l.Prov);
            if (l.Write) writtenIds.insert(l.Prov);
        }
        std::map<qint32, QVariantMap> readAfter;
        std::shared_ptr<TGxPendingLines> pending;  // or the lines written, made when asked
        std::map<qint32, qint32> newIds;  // temporary identifier → permanent one
        qint32 lastGiven = 0;
        int silentAttempts = 0;
        for (;;) {
            TXTransaction transaction(GxTblInfo.Database);
            const bool outer = transaction.InTransaction();
            transaction.Start();
            if (!WriteStatements) WriteStatements = std::make_shared<TGxWriteStatements>(GxTblInfo.Database);
            TGxWriteStatements& sql = *WriteStatements;
            sql.NewWrite();
            newIds.clear();
            readAfter.clear();
            pending.reset();
            lastGiven = 0;
            qint32 number = lastNom;
            QString failure;
            bool lasting = false;
            try {
                // First of all: another workstation writing an operation waits here for this
                // one to end, so the number read next is the last one given out.
                LockJournalParams(transaction, {&nxoz, &gkflag});
                // A deletion of an account from the chart takes the same lock: one that ended
                // while this write waited has taken an account of its lines away. On SQLite,
                // where the transaction holds the file, a file as the object's last write left
                // it at its commit (no commit of another connection seen since, no row and no
                // structure changed through this one) holds the chart that write found: the
                // write's own statements and a step that leaves the chart alone change none of it.
                const std::optional<TGxWriteStatements::TChartFound> found = std::exchange(sql.ChartFound, std::nullopt);
                TDatabase* chartDb =
                    (StepLeavesChartAndParams || !OnWritten) && !outer && !chartAccounts.isEmpty()
                        ? ChartDatabase(GxTblInfo.Database)
                        : nullptr;
                const std::optional<TFileState> before = FileStateOf(chartDb);
                QStringList present;
                if (found && before && found->After == *before &&
                    std::all_of(chartAccounts.begin(), chartAccounts.end(),
                                [&](const QString& a) { return found->Accounts.contains(a); })) {
                    present = found->Accounts;
                } else {
                    if (const QString gone = FirstAccountNotInChart(chartAccounts); !gone.isEmpty())
                        throw TWriteFailure{AccountMissingText(gone), true};
                    present = chartAccounts;
                }
                // The last number given out, as other workstations may have moved it; on
                // SQLite the rows of both parameters, read here, serve their writes below.
                TConfigWriteBatch paramWrites(*GetConfigDB());
                // The same file holds the parameters' rows as that write left them, where they are
                // in it: a step that leaves them alone changes none of them either.
                const bool paramsKept = found && found->Params && before && found->After == *before &&
                                        paramWrites.ReadHeldFrom(*found->Params, *chartDb, {&nxoz}, {&gkflag});
                const int lastNumber = paramsKept ? nxoz.Value.AsInteger() : ReadLastJournalNumber(paramWrites, nxoz, gkflag);
                // SQLite's write transaction holds the file from its start: a number found free
                // stays free, and its row goes in once, with the reference line, below.
                nomsLater = false;
                if (search) {
                    SetWait(wait, Text(GxText::NumberCheck));
                    if (Mode == 1 && number == Nom && Nom <= lastNumber) number = lastNumber + 1;
                    const bool held = kind == skLocal;
                    // The two counts in one statement where the connection is SQLite's (a
                    // description of the local kind may stand for a table on a server).
                    const TDatabase* journalDb = held ? GetTblMan()->GetDatabase(GxTblInfo.Database) : nullptr;
                    const bool oneCount = journalDb && journalDb->ServerKind() == skLocal;
                    for (int attempt = 0;; ++attempt) {
                        if (attempt >= 1000) throw Exception(Text(GxText::NoFreeNumber));
                        // Free: no line of the period has it, and no row of G_X_NOMS, else the
                        // row claiming it goes in.
                        if (oneCount ? sql.Count(counted.WithNoms, {number, newPeriod}) == 0
                                     : sql.Count(countNom, {number}) == 0 &&
                                           (held ? sql.Count(GxNomsCountText(GxTblInfo), {newPeriod, number}) == 0
                                                 : InsertGxNoms(GxTblInfo, newPeriod, number, 0))) {
                            nomsLater = held;
                            break;
                        }
                        if (attempt == 0) SetWait(wait, Text(GxText::NumberSearch));
                        ++number;
                    }
                }
                // A line this write changes or removes is as it was read: else another user
                // changed it meanwhile, and the write would overwrite that change unseen.
                if (Mode > 1 && LinesChanged && !ReadLines().empty()) {
                    std::vector<qint32> touched;
                    for (const auto& [id, row] : ReadLines())
                        if (!keptIds.contains(id) || writtenIds.contains(id)) touched.push_back(id);
                    const auto now = JournalRows(GxTblInfo, NomProvFld->FieldName, touched, true, &sql.ReadBack());
                    for (qint32 id : touched) {
                        const auto it = now.find(id);
                        if (it == now.end()) {
                            if (writtenIds.contains(id)) throw TWriteFailure{Text(GxText::LineNotFound) + QString::number(id)};
                            continue;
                        }
                        if (!SameRow(ReadLines().at(id), it->second)) throw TWriteFailure{DbMessage(DbText::RecordChanged), true};
                    }
                }
                // 7. The operation as it stands in the journal goes, but for the lines kept.
                if (Mode > 1) {
                    SetWait(wait, Text(GxText::DeletingOld));
                    EnsureQueries();
                    const QString keptIn = kept.isEmpty() ? QString()
                                                          : QStringLiteral(" AND ") + fldProv + QStringLiteral(" NOT IN (") +
                                                                kept.join(u',') + u')';
                    if (AnalitChanged) {
                        sql.Exec(QStringLiteral("DELETE FROM ") + AnalitFrom);
                    } else if (LinesChanged) {
                        // The analytics of the lines removed go with them.
                        const int ancdKind = AncdTblInfo->EffectiveServerKind();
                        sql.Exec(QStringLiteral("DELETE FROM ") + SqlIdentifier(AncdTblInfo->PhysicalName, ancdKind, true) +
                                 QStringLiteral(" WHERE ") + SqlIdentifier(AncdIdName, ancdKind) + QStringLiteral(" IN (SELECT ") +
                                 fldProv + QStringLiteral(" FROM ") + LinesFrom + keptIn + u')');
                    }
                    if (LinesChanged) sql.Exec(QStringLiteral("DELETE FROM ") + LinesFrom + keptIn);
                    if (search && (oldPeriod != newPeriod || oldNom != number)) DeleteGxNoms(GxTblInfo, oldPeriod, oldNom);
                }
                // 8. The lines.
                int handled = 0;
                std::vector<TWrittenLine> writtenLines;  // as the journal now holds them
                if (LinesChanged) {
                    qint32 candidate = 0;
                    for (TLine& l : all) {
                        if (!l.Write) continue;
                        SetWait(wait, Text(GxText::WritingLines) + QString::number(++handled));
                        std::vector<QVariant> v = l.Values;
                        if (lineCols.Nom >= 0) v[size_t(lineCols.Nom)] = number;
                        if (lineCols.Date >= 0) v[size_t(lineCols.Date)] = lastDate;
                        if (lineCols.Sum >= 0) v[size_t(lineCols.Sum)] = RoundTo(l.Sum, 2);
                        if (lineCols.SumV >= 0 && !v[size_t(lineCols.SumV)].isNull())
                            v[size_t(lineCols.SumV)] = RoundTo(l.SumV, CurrencyDigits);
                        if (l.Prov > 0) {
                            if (sql.Write(lines.TblInfo(), lineCols, v, lineKey) < 1)
                                throw TWriteFailure{Text(GxText::LineNotFound) + QString::number(l.Prov)};
                            writtenLines.push_back({l.Prov, std::move(v), false});
                            continue;
                        }
                        QString refused;
                        for (int attempt = 0;; ++attempt) {
                            if (attempt >= 1000) throw TWriteFailure{refused};
                            // The range's maximum + 1 is free; a later line takes the next one, and
                            // the key tells when another writer of the range was first.
                            candidate = candidate == 0 ? GetMaxNomProv(GxTblInfo, nullptr, false, ProvPrefix) : candidate + 1;
                            v[size_t(lineKey)] = candidate;
                            try {
                                sql.Write(lines.TblInfo(), lineCols, v, -1);
                                break;
                            } catch (const EDatabaseError& e) {
                                // Another workstation of the range was first: the next one.
                                if (!IsKeyViolation(e)) throw;
                                refused = e.Message();
                            }
                        }
                        newIds[l.Prov] = candidate;
                        lastGiven = candidate;
                        writtenLines.push_back({candidate, std::move(v), true});
                    }
                }
                // 10. The analytics: all of them after the old were removed, else those of new lines.
                const bool allAnalit = AnalitChanged;
                if (allAnalit || !newIds.empty()) {
                    SetWait(wait, Text(GxText::WritingAnalit));
                    QSet<qint32> own;
                    for (const TLine& l : all)
                        if (l.Prov > 0) own.insert(l.Prov);
                    for (auto& [id, r] : anal) {
                        qint32 target = 0;
                        if (id <= 0) {
                            const auto it = newIds.find(id);
                            if (it == newIds.end()) continue;
                            target = it->second;
                        } else {
                            if (!allAnalit || !own.contains(id)) continue;
                            target = id;
                        }
                        std::vector<QVariant> v = r.Values;
                        const TColumns& c = *r.Columns;
                        if (c.Id >= 0) v[size_t(c.Id)] = target;
                        if (c.Sum >= 0 && !v[size_t(c.Sum)].isNull()) v[size_t(c.Sum)] = RoundTo(r.Sum, 2);
                        if (c.SumV >= 0 && !v[size_t(c.SumV)].isNull()) v[size_t(c.SumV)] = RoundTo(r.SumV, CurrencyDigits);
                        sql.Write(*AncdTblInfo, c, v, -1);
                    }
                }
                // 9. The operation's number, its reference line and the parameters.
                const qint32 reference = NomProv >= 1 ? NomProv : lastGiven;
                if (!nomsLater)
                    StoreGxNomsProv(GxTblInfo, newPeriod, number, reference);
                else if (!InsertGxNoms(GxTblInfo, newPeriod, number, reference))
                    throw TWriteFailure{Text(GxText::NoFreeNumber)};
                std::vector<std::pair<TDescript*, int>> params;
                if (search && !(newDate < PeriodBeg) && number > lastNumber) params.emplace_back(&nxoz, number);
                params.emplace_back(&gkflag, 0);
                WriteJournalParams(paramWrites, params);
                if (OnWritten) OnWritten(number, reference);
                // The lines as this write left them: what the next write of the object compares.
                // An operation whose lines the caller drops next has no next write.
                if (LinesChanged && !LinesDroppedAfterWrite) {
                    std::vector<qint32> ids;
                    for (const TLine& l : all) {
                        if (l.Prov > 0) {
                            if (writtenIds.contains(l.Prov)) ids.push_back(l.Prov);
                        } else if (const auto it = newIds.find(l.Prov); it != newIds.end()) {
                            ids.push_back(it->second);
                        }
                    }
                    // SQLite: made from the values written, when first asked, where a read showed
                    // how they come back.
                    const bool sameTable = lines.TblInfo().PhysicalName == GxTblInfo.PhysicalName;
                    std::shared_ptr<const TReadBackColumns> columns;
                    if (sameTable && lineKey >= 0 && writtenLines.size() == ids.size() &&
                        sql.MadeUpReadBack(lines.TblInfo(), lineCols, writtenLines, columns)) {
                        pending = std::make_shared<TGxPendingLines>();
                        pending->Columns = std::move(columns);
                        pending->Written = std::move(writtenLines);
                    } else {
                        readAfter = JournalRows(GxTblInfo, NomProvFld->FieldName, ids, false, &sql.ReadBack());
                        if (sameTable && lineKey >= 0 && writtenLines.size() == ids.size())
                            sql.LearnReadBack(lines.TblInfo(), lineCols, writtenLines, readAfter);
                    }
                    std::map<qint32, QVariantMap>& kept = pending ? pending->Kept : readAfter;
                    for (const TLine& l : all)
                        if (l.Prov > 0 && !writtenIds.contains(l.Prov))
                            if (const auto it = ReadLines().find(l.Prov); it != ReadLines().end()) kept.insert(*it);
                }
                const std::optional<TFileState> written = FileStateOf(chartDb);
                transaction.Commit();
                // Only this commit moved the file since: its state now is what the next write
                // finds if nobody changes the file meanwhile.
                if (const std::optional<TFileState> after = FileStateOf(chartDb);
                    written && after && after->Version == written->Version + 1 && after->Changes == written->Changes &&
                    after->Schema == written->Schema && after->Handle == written->Handle)
                    sql.ChartFound = TGxWriteStatements::TChartFound{std::move(present), *after, paramWrites.RowsLeft()};
                if (LinesChanged) {
                    ClearReadLines();
                    readLines_ = std::move(readAfter);
                    pendingLines_ = std::move(pending);
                }
                if (LinesDroppedAfterWrite) ClearReadLines();
                newNom = number;
                break;
            } catch (const TWriteFailure& f) {
                failure = f.Text;
                lasting = f.Lasting;
            } catch (const EDatabaseError& e) {
                failure = e.Message();
            } catch (...) {
                transaction.Rollback();
                throw;
            }
            transaction.Rollback();
            if (outer) throw Exception(Text(GxText::WriteFailed) + failure);
            if (silent) {
                // Nobody to ask: a few more attempts, as another workstation may have held the
                // rows for a moment, then the error goes back to the caller in LastError.
                if (!lasting && ++silentAttempts < kSilentAttempts) {
                    QThread::msleep(unsigned(20 * silentAttempts));
                    continue;
                }
                throw Exception(Text(GxText::WriteFailed) + failure);
            }
            const bool visible = IsWaitWindowVisible();
            if (visible) HideWaitWindow();
            const int answer =
                GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(),
                                     Text(GxText::WriteFailed) + failure + Text(GxText::RetryWrite),
                                     mbYes | mbNo | mbCancel, mrYes);
            if (visible) ShowWaitWindow(true);
            if (answer == mrYes) continue;
            SetWait(wait, Text(GxText::LineCancelled));
            result = 2;
            throw EAbort();
        }

        // Committed: the datasets and the object take the state the journal now holds.
        linesInJournal = LinesChanged;
        changedInJournal = true;
        // The edits of a local copy go into its file together, each edit as it would alone;
        // a single edit is a transaction of its own.
        struct TLineEdit {
            const TLine* Line;
            std::map<qint32, qint32>::const_iterator Renamed;
            bool Sums, Moved;
        };
        std::vector<TLineEdit> lineEdits;
        for (const TLine& l : all) {
            // Rows the caller drops next are not brought to the journal's numbers.
            if (LinesDroppedAfterWrite) break;
            const auto it = newIds.find(l.Prov);
            const QVariant& date = lineCols.Date >= 0 ? l.Values[size_t(lineCols.Date)] : lastDate;
            const QVariant& nom = lineCols.Nom >= 0 ? l.Values[size_t(lineCols.Nom)] : QVariant(newNom);
            const bool sums = l.Write && (RoundTo(l.Sum, 2) != l.Sum || RoundTo(l.SumV, CurrencyDigits) != l.SumV);
            const bool moved = l.Write && date != lastDate;
            // Only the lines whose values the journal now holds otherwise are edited.
            if (it == newIds.end() && nom.toInt() == newNom && !sums && !moved) continue;
            lineEdits.push_back({&l, it, sums, moved});
        }
        std::optional<TGxCopyEdits> linesTogether;
        if (lineEdits.size() > 1) linesTogether.emplace(lines);
        for (const auto& [line, it, sums, moved] : lineEdits) {
            const TLine& l = *line;
            if (!GoToRowRead(lines, l.Mark, fProv, provDesc->FieldName, l.Prov)) continue;
            lines.Edit();
            SetFieldValue(fNom, TMValue(int(newNom)), true);
            if (moved) SetFieldValue(fDate, TMValue(newDate), true);
            if (sums) {
                SetFieldValue(fSum, TMValue(RoundTo(l.Sum, 2)), true);
                if (!fSumV.IsNull()) SetFieldValue(fSumV, TMValue(RoundTo(l.SumV, CurrencyDigits)), true);
            }
            if (it != newIds.end()) SetFieldValue(fProv, TMValue(int(it->second)), true);
            lines.Post();
            FollowRenamedRow(*(*saved)[0], l.Mark, lines);
        }
        if (linesTogether) linesTogether->Done();
        for (size_t k = 0; k < analSets.size() && !LinesDroppedAfterWrite; ++k) {
            TXTable* set = analSets[k];
            // Each row read of this set under a new line's identifier takes the line's new one.
            std::vector<std::pair<const TAnalRow*, qint32>> renames;
            for (const auto& [temp, r] : anal) {
                if (r.Columns != &analCols[k]) continue;
                const auto renamed = newIds.find(temp);
                if (renamed != newIds.end()) renames.emplace_back(&r, renamed->second);
            }
            if (renames.empty()) continue;
            std::optional<TGxCopyEdits> edits;
            if (renames.size() > 1) edits.emplace(*set);
            const TTblField* idDesc = set->TblInfo().FindField(QStringLiteral("ID"));
            TField& id = set->FieldByAlias(QStringLiteral("ID"));
            for (const auto& [row, permanent] : renames) {
                const TAnalRow& r = *row;
                if (!GoToRowRead(*set, r.Mark, id, idDesc->FieldName, r.Id)) continue;
                set->Edit();
                SetFieldValue(id, TMValue(int(permanent)), true);
                set->Post();
                FollowRenamedRow(*(*saved)[int(k) + 1], r.Mark, *set);
            }
            if (edits) edits->Done();
        }
        Written = true;
        Nom = newNom;
        Date = newDate;
        if (NomProv < 1) NomProv = lastGiven;
        if (ProvPrefix < 0 && NomProv > 0) ProvPrefix = ProvNumPrefix(NomProv);
        Mode = 3;
        LinesChanged = leftUnwritten;
        AnalitChanged = leftUnwritten;
        // The journal's statements of the operation serve its next write or view, made when
        // one asks; one whose lines the caller drops next goes on to the next operation first.
        if (!LinesDroppedAfterWrite) {
            queriesPending_ = true;
            queriesNom_ = Nom;
            queriesNomProv_ = NomProv;
            queriesDate_ = Date;
        }
        result = silent && newWithoutAccounts > 0 ? 2 : 1;
    } catch (const EAbort&) {
        // The user's own choice or a refused retry: nothing to show.
    } catch (const std::exception& e) {
        result = 3;
        LastError = ExceptionText(e);
        if (!silent) {
            if (wait) wait->PopAll();
            ShowAppException(e);
        }
    }
    // 13. The ending.
    if (changedInJournal && linesInJournal) {
        if (oldNom != 0 || newNom != 0)
            RefreshOpenGxJournals(oldNom, oldDate, Lines, newDate, newNom);
        else
            RefreshTableForms(lines.TblAlias(), nullptr);
    }
    saved.reset();
    return result;
}
