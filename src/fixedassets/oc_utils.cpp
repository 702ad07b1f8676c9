/*
 * Supplies the fixed-asset module with small services: rounding and month arithmetic,
 * dictionary-driven look-ups, quiet data-set operations and the choice of the next free inventory
 * number. The queries built here take table and column names from the dictionary description of an
 * alias and bind their values as parameters. Temporary changes to a data set, such as removed
 * handlers or look-up lists, are held by scope objects that undo them when an exception passes
 * through. The inventory numbers are cached between calls, and that cache depends on the caller
 * reporting the numbers it stores itself.
 */
#include "fixedassets/oc_utils.h"

#include "common/rounding.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_util_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

// Mode 0 rounds to the nearest value, 1 and 2 round in one fixed direction each through
// RoundToward, and a mode outside 0 to 2 returns the value unrounded.
double RoundSum(double value, int decimals, int mode)
{
    if (mode < 0 || mode > 2) return value;
    const double r = RoundTo(value, decimals);
    if (mode == 0) return r;
    // An amount computed in binary carries noise in its last bits (2.2 % of 6000 a month is
    // 11.000000000000002): within a few units of its last place, or of the ninth decimal,
    // of the rounded value it is already round and stays as that value.
    const double unit = std::pow(10.0, -decimals);
    // For 6000 the relative part is about 1e-11, so the floor of 5e-10 decides; the relative part
    // takes over above roughly 281 000. The cap of a thousandth of the rounding step matters from
    // seven decimals on, where the floor would otherwise swallow real digits. With two decimals
    // 10.0000000003 counts as 10, while 10.001 goes on to the directed rounding.
    const double tolerance =
        std::min(std::max(8 * std::numeric_limits<double>::epsilon() * std::fabs(value), 5e-10), 1e-3 * unit);
    if (std::fabs(value - r) <= tolerance) return r;
    return RoundToward(value, decimals, mode == 1);
}

// Keeps the day where the previous month has it and lowers it otherwise: 31 May gives 30 April, 31
// March 2024 gives 29 February. The day is not raised, so 30 April gives 30 March. A null date
// comes back as it is.
TMDate PrevMonthDate(const TMDate& date)
{
    if (date.IsNull()) return date;
    int year = 0, month = 0, day = 0;
    DecodeDate(date.DateTime(), year, month, day);
    --month;
    if (day > 28) {
        if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) day = 30;
        if (day > 28 && month == 2) day = IsLeapYear(year) ? 29 : 28;
    }
    // January has become month 0 here. The year may change this late because December has 31 days
    // and needs no day correction, and the leap-year test above concerns a February of the same
    // year.
    if (month == 0) {
        month = 12;
        --year;
    }
    return TMDate(EncodeDate(year, month, day), false);
}

namespace {
// False when the dictionary does not describe the alias (or describes no field of it).
bool TryDescribed(const QString& alias, TTblInfo& info)
{
    try {
        return GetTblMan()->GetTblInfo(alias, info) && info.Fields.Count() > 0;
    } catch (const EAbort&) {
        // An abort has to reach the caller as such; the handler below would report it as a missing
        // description.
        throw;
    } catch (const Exception&) {
        return false;
    }
}

void ReadDescribed(const QString& alias, TTblInfo& info)
{
    if (!TryDescribed(alias, info)) throw Exception(OCUtilMessage(OCUtilText::NoSuchTable) + alias);
}

// Turns a field alias into the physical column name, written as an identifier for the table's
// server kind.
QString Column(const TTblInfo& info, const QString& alias)
{
    return SqlIdentifier(info.FieldNameByAlias(alias), info.EffectiveServerKind());
}

QString TableName(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

// A key text bound as the key field's own kind: text, a date, else a number where it reads
// as one.
void BindKey(TParam& p, const TTblField& field, const QString& key)
{
    if (field.Kind == TblKind::Character) {
        p.SetAsString(key);
    } else if (field.Kind == TblKind::Date) {
        bool ok = false;
        const TMDate d = TMDate::Parse(key, ok);
        // A key that does not parse, or parses to a null date, is bound as the text it came as.
        if (ok && !d.IsNull()) p.SetAsDate(d.DateTime());
        else p.SetAsString(key);
    } else {
        bool ok = false;
        const double n = key.trimmed().toDouble(&ok);
        if (ok) p.SetAsFloat(n);
        else p.SetAsString(key);
    }
}
}  // namespace

// The result tells three cases apart: 0 for an empty key, Null when no row matches, otherwise the
// field of the first row. The table is looked up in the dictionary first, so an unknown alias
// raises an exception even with an empty key.
Variant SqlLookupValue(const QString& tableAlias, const QString& keyField, const QString& key,
                       const QString& resultField)
{
    TTblInfo info;
    ReadDescribed(tableAlias, info);
    if (key.isEmpty()) return Variant(0);
    const TTblField* keyDesc = info.FindField(keyField);
    // The code below dereferences keyDesc, so this call must leave by its exception when the field
    // is missing.
    if (!keyDesc) info.FieldNameByAlias(keyField);  // raises the table layer's message
    // A text longer than its field matches no row (and a server would refuse to bind it).
    if (keyDesc->Kind == TblKind::Character && keyDesc->Length > 0 && key.size() > keyDesc->Length)
        return Variant::Null();
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT ") + Column(info, resultField) + QStringLiteral(" FROM ") + TableName(info) +
                 QStringLiteral(" WHERE ") + Column(info, keyField) + QStringLiteral(" = :KEYVALUE");
    BindKey(q.ParamByName(QStringLiteral("KEYVALUE")), *keyDesc, key);
    q.Open();
    if (q.Eof()) return Variant::Null();
    return q.Fields()[0].AsVariant();
}

namespace {
// Puts two handlers of a data set aside for a scope.
class THandlersAside {
public:
    // The kept copies are moved out in the initialiser list. A moved-from handler need not be
    // empty, hence the explicit clearing in the body. Both references must outlive this object.
    THandlersAside(TDataSetNotify& first, TDataSetNotify& second)
        : first_(first), second_(second), keptFirst_(std::move(first)), keptSecond_(std::move(second))
    {
        first_ = nullptr;
        second_ = nullptr;
    }
    ~THandlersAside()
    {
        first_ = std::move(keptFirst_);
        second_ = std::move(keptSecond_);
    }
    // A copy would put the handlers back a second time, from members already moved away.
    THandlersAside(const THandlersAside&) = delete;
    THandlersAside& operator=(const THandlersAside&) = delete;

private:
    TDataSetNotify& first_;
    TDataSetNotify& second_;
    TDataSetNotify keptFirst_;
    TDataSetNotify keptSecond_;
};
}  // namespace

// The handlers return even when Post throws, since the destructor of `aside` restores them.
void PostWithoutEvents(TDataSet& dataSet)
{
    THandlersAside aside(dataSet.BeforePost, dataSet.AfterPost);
    dataSet.Post();
}

void EditWithoutEvents(TDataSet& dataSet)
{
    THandlersAside aside(dataSet.BeforeEdit, dataSet.AfterEdit);
    dataSet.Edit();
}

void RefreshCurrentRecord(TDataSet& dataSet) { dataSet.RefreshRecord(); }

// A query that already has fields is simply opened. Otherwise the first opening serves to learn
// the field definitions, fields are created from them, and the query is opened again, so the
// statement runs twice.
void OpenKeepingFields(TQuery& q)
{
    if (q.Fields().Count() > 0) {
        q.Open();
        return;
    }
    q.Open();
    struct TDef {
        QString name;
        TFieldType type;
        int size;
    };
    std::vector<TDef> defs;
    for (int i = 0; i < q.FieldDefs().Count(); ++i) {
        const TFieldDef& d = q.FieldDefs().Items(i);
        defs.push_back({d.Name, d.DataType, d.Size});
    }
    // The definitions were copied to `defs` beforehand, so the loop below does not depend on what
    // closing does to FieldDefs.
    q.Close();
    for (const TDef& d : defs) q.AddField(d.name, d.type, d.size);
    q.Open();
}

// An exception leaving a destructor during unwinding would end the program, so it is swallowed. A
// caller who wants to see the failure calls Restore before the scope ends.
TLookupFieldsRemover::~TLookupFieldsRemover()
{
    try {
        Restore();
    } catch (const std::exception&) {
        // The current record's look-ups could not be read again: the rows show them next time.
    }
}

// Gives the table an empty look-up list in place of its own. Whatever was taken before is restored
// first, so one remover handles one table at a time. With no table or no look-ups nothing is
// taken, and Restore then does nothing.
void TLookupFieldsRemover::Take(TXTable* table)
{
    Restore();
    if (!table || table->LookupFields()->Count() == 0) return;
    table_ = table;
    // Lets Restore find out whether the table still exists; the plain pointer cannot tell.
    guard_ = table->Guard();
    kept_ = table->LookupFields();
    temporary_ = std::make_unique<TStringList>();
    table->SetLookupFields(temporary_.get());
}

// The members are cleared before the table is touched. If SetLookupFields throws, the later call
// from the destructor finds nothing left to do. A table destroyed meanwhile is skipped.
void TLookupFieldsRemover::Restore()
{
    if (!table_) return;
    TXTable* table = guard_.expired() ? nullptr : table_;
    TStringList* kept = kept_;
    table_ = nullptr;
    kept_ = nullptr;
    guard_.reset();
    // The temporary list goes after the table holds another.
    std::unique_ptr<TStringList> temporary = std::move(temporary_);
    if (table && table->LookupFields() != kept) table->SetLookupFields(kept);
}

void RefreshWithoutLookups(TXTable& table)
{
    TLookupFieldsRemover remover(&table);
    table.Refresh();
    // Called explicitly so that an error in restoring reaches the caller; the destructor would
    // hide it. When Refresh throws, the destructor does the restoring.
    remover.Restore();
}

bool PostBySQLAndRefresh(TXTable& table, bool refresh)
{
    // Re-enables the controls on leaving the function, also when posting or refreshing throws.
    struct TControls {
        explicit TControls(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
        ~TControls() { ds_.EnableControls(); }
        TDataSet& ds_;
    } controls(table);
    TXTable::PostBySQL(table, QString());
    if (refresh) RefreshCurrentRecord(table);
    // The result carries no information about failure; that arrives as an exception.
    return true;
}

// Starts with an empty cache, so each call reads the whole number column. For many numbers in a
// row, keep one TInventoryNumbers and report what is stored through Taken.
QString NextInventoryNumber(QChar padChar) { return TInventoryNumbers().Next(padChar); }

namespace {

// The number of the database's state as another connection last left it: it moves with every
// commit of another connection (SQLite's data_version); -1 where it is not known.
long long OtherWritesMark(const QString& database)
{
    TDatabase* db = GetTblMan()->GetDatabase(database);
    // The mark exists for a connected local database; -1 makes Next read the numbers again each
    // time.
    if (!db || db->ServerKind() != skLocal || !db->Connected()) return -1;
    QSqlQuery q(db->Handle());
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next()) return -1;
    const long long mark = q.value(0).toLongLong();
    q.finish();
    return mark;
}

QString WithoutTrailingBlanks(QString v)
{
    while (v.endsWith(QLatin1Char(' '))) v.chop(1);
    return v;
}

}  // namespace

// Reports a number stored through the program's own connection. data_version does not move for
// such writes, so without this call the cache would still take the number for free. Before the
// first successful read there is nothing to update, as Next will read the table anyway.
void TInventoryNumbers::Taken(const QString& inw)
{
    if (!known_) return;
    const QString v = WithoutTrailingBlanks(inw);
    used_.insert(v);
    if (v > greatest_) greatest_ = v;
}

// Returns an empty text when the register table is not described, and throws when the number field
// has no index or no number is free. It reserves nothing: until the number is stored or reported
// to Taken, a further call can return it again.
QString TInventoryNumbers::Next(QChar padChar)
{
    TTblInfo info;
    if (!TryDescribed(QStringLiteral("OC_NOM"), info)) return {};
    const QString inwAlias = QStringLiteral("INW");
    const TTblField* inw = info.FindField(inwAlias);
    if (!inw) info.FieldNameByAlias(inwAlias);
    if (!info.FindIndexByFields({inw->FieldName}, 1) && !info.FindIndexByFields({inwAlias}, 1)) {
        QString text = TblString(10019);
        // The message has two %s marks. Replacing the first lets the second search find the other,
        // so the field name must go in before the table alias.
        text.replace(text.indexOf(QStringLiteral("%s")), 2, inw->FieldName);
        text.replace(text.indexOf(QStringLiteral("%s")), 2, info.Alias);
        throw Exception(text);
    }
    const int width = std::max(1, int(inw->Length));
    // Every number already stored, read once: the candidates are then tried in memory. Kept
    // from the last number while nobody else can have written since.
    const long long version = OtherWritesMark(info.Database);
    // The mark was taken before the read, so a commit by another connection in between shows as a
    // difference on the next call and causes a new read.
    if (!known_ || version < 0 || version != version_ || database_ != info.Database) {
        // Cleared first, so that a read that fails halfway does not leave a partial set counted as
        // complete.
        known_ = false;
        used_.clear();
        greatest_.clear();
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + Column(info, inwAlias) + QStringLiteral(" FROM ") + TableName(info);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const TField& f = q.Fields()[0];
            if (f.IsNull()) continue;
            const QString v = WithoutTrailingBlanks(f.AsString());
            used_.insert(v);
            if (v > greatest_) greatest_ = v;
        }
        known_ = version >= 0;
        version_ = version;
        database_ = info.Database;
    }
    const QSet<QString>& used = used_;
    const QString& greatest = greatest_;
    // The number the greatest one begins with, after leading blanks.
    qint64 n = 0;
    {
        // `greatest` is greatest in text order. "00041" gives 41; a number beginning with a letter
        // gives 0, and the search then starts at 1.
        int i = 0;
        while (i < greatest.size() && greatest[i] == QLatin1Char(' ')) ++i;
        // Stopping at 2^53 keeps the multiplication by ten within 64 bits.
        for (; i < greatest.size() && greatest[i].isDigit() && n < (qint64(1) << 53); ++i)
            n = n * 10 + greatest[i].digitValue();
    }
    // The numbers 1 to 10^width - 1, from the next one round to the first, each at most once:
    // a full register ends the search instead of running on for ever.
    const qint64 span = width >= 15 ? (qint64(1) << 53) : qint64(std::llround(std::pow(10.0, width)));
    const qint64 numbers = span - 1;
    // Among one more distinct candidates than there are used numbers, one must be free. With width
    // 2 and three numbers stored, four tries suffice out of 99.
    const qint64 tries = std::min<qint64>(numbers, qint64(used.size()) + 1);
    for (qint64 k = 0; k < tries; ++k) {
        // Runs in a ring from 1 to `numbers`. With width 2, n = 41 gives 42 first, n = 98 gives
        // 99, and n = 99 wraps to 1.
        const qint64 candidate = (n + k) % numbers + 1;
        const QString text = QString::number(candidate).rightJustified(width, padChar);
        if (!used.contains(text)) return text;
    }
    throw Exception(OCUtilMessage(OCUtilText::NoFreeInventoryNumber));
}

// Doubles single and double quotes alike: a'b becomes a''b. Text that already went through here
// would be doubled again.
QString DoubleQuoteChars(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        out += c;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) out += c;
    }
    return out;
}

// True when the group's TEMPTABLE_FORM, without surrounding blanks, is exactly OC_NAKT, case
// included. An unknown group gives false.
bool GroupHasNaktForm(const QString& groupCode)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_GROUP"), info);
    const QString codAlias = QStringLiteral("COD");
    const TTblField* cod = info.FindField(codAlias);
    if (!cod) info.FieldNameByAlias(codAlias);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT ") + Column(info, QStringLiteral("TEMPTABLE_FORM")) + QStringLiteral(" FROM ") +
                 TableName(info) + QStringLiteral(" WHERE ") + Column(info, codAlias) + QStringLiteral(" = :COD");
    BindKey(q.ParamByName(QStringLiteral("COD")), *cod, groupCode);
    q.Open();
    if (q.Eof()) return false;
    return q.Fields()[0].AsString().trimmed() == QStringLiteral("OC_NAKT");
}

// Takes the cost from the card's latest matching movement, or 0 when there is none. Three kinds
// match: ТМЕС and Т/СМЕС strictly before D1, СМЕС up to and including D2, and ПЕРЕОЦ exactly on
// D1. D1 is the first or last day of the period according to `atPeriodEnd`; D2 does not depend on
// it. For March 2024, D1 is 1 or 31 March and D2 is 29 February.
double LastCostChangeValue(int cardCode, const QString& period, bool atPeriodEnd, bool firstColumn)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_MOVE"), info);
    const TOCPeriod& per = GetOCPeriod();
    const TMDate d1 = atPeriodEnd ? per.LastDay(period) : per.FirstDay(period);
    const TMDate d2 = PrevMonthDate(per.LastDay(period));
    auto col = [&](const char* alias) { return Column(info, QString::fromLatin1(alias)); };
    const QString date = col("OPER_DATE");
    const QString change = col("C_CHANGE");
    const QString cost = col("E_CTOIM");
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT ") + col(firstColumn ? "E_CTOIM" : "E_CTOIV") + QStringLiteral(" FROM ") +
                 TableName(info)
          << QStringLiteral("WHERE ") + col("COD") + QStringLiteral(" = :COD AND (")
          << QStringLiteral("(") + date + QStringLiteral(" < :D1 AND ") + change + QStringLiteral(" IN (:TMEC, :TSMEC) AND ") +
                 cost + QStringLiteral(" IS NOT NULL)")
          << QStringLiteral("OR (") + date + QStringLiteral(" <= :D2 AND ") + change + QStringLiteral(" = :SMEC AND ") + cost +
                 QStringLiteral(" IS NOT NULL)")
          << QStringLiteral("OR (") + col("OPER_TYPE") + QStringLiteral(" = :PEREOC AND ") + date + QStringLiteral(" = :D1B))")
          << QStringLiteral("ORDER BY ") + date + QStringLiteral(" DESC");
    q.ParamByName(QStringLiteral("COD")).SetAsInteger(cardCode);
    q.ParamByName(QStringLiteral("D1")).SetAsDate(d1.DateTime());
    q.ParamByName(QStringLiteral("D1B")).SetAsDate(d1.DateTime());
    q.ParamByName(QStringLiteral("D2")).SetAsDate(d2.DateTime());
    // These codes are in Cyrillic letters, several of which look like Latin ones; retyped in Latin
    // they would match no stored row.
    q.ParamByName(QStringLiteral("TMEC")).SetAsString(QStringLiteral("ТМЕС"));
    q.ParamByName(QStringLiteral("TSMEC")).SetAsString(QStringLiteral("Т/СМЕС"));
    q.ParamByName(QStringLiteral("SMEC")).SetAsString(QStringLiteral("СМЕС"));
    q.ParamByName(QStringLiteral("PEREOC")).SetAsString(QStringLiteral("ПЕРЕОЦ"));
    q.Open();
    if (q.Eof()) return 0;
    return q.Fields()[0].AsFloat();
}

// Does nothing when the form list is not loaded, the alias has no entry or its window is not open.
void CloseTableFormOf(const QString& alias)
{
    TTfMan* man = GetTfMan();
    if (man && man->ListLoaded)
        if (TTfItem* item = man->FindItem(alias))
            if (item->Window) item->Window->Close();
}

void WriteOCSetting(const QString& key, const QString& value)
{
    TDescript* d = GetOCSettings().Find(1, key);
    TConfigDB* cfg = GetConfigDB();
    // An unknown key or an absent configuration database means the value is silently not written.
    if (d && cfg) cfg->WriteStr(*d, value);
}
