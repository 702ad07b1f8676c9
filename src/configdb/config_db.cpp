/*
 * Finds configuration parameters by code and reads and writes their values, which are stored as
 * rows with a date range and, for private parameters, an operator. Lookups return descriptors from
 * an index that grows as codes are met. A read takes the first current row by CfgRowPrecedes, or
 * the default, and leaves it in the descriptor stamped with ChangeCount. WriteValue hands a value
 * to TConfigWriteBatch, while WriteOnce settles whether rows are inserted, updated or left. Inside
 * a transaction RunStatement uses statements kept on that connection; otherwise it goes through
 * ordinary queries.
 */
#include "configdb/config_db.h"

#include <deque>

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/config_params.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "common/wait_window.h"
#include "configdb/cfg_value_rows.h"
#include "configdb/config_db_messages.h"
#include "configdb/config_db_services.h"
#include "config/store_environment.h"
#include "configdb/config_write_batch.h"
#include "formula/ev_ids.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_value.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"


#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

// The values of one statement's :NAME markers, typed as a data set's parameters take them.
class TCfgBinds {
public:
    TCfgBinds& Str(const QString& name, const QString& value)
    {
        items_.push_back({name, QVariant(value), ftString});
        return *this;
    }
    TCfgBinds& Date(const QString& name, TDateTime value)
    {
        items_.push_back({name, QVariant(ToQDate(value)), ftDate});
        return *this;
    }
    void To(TQuery& q) const
    {
        for (const TItem& i : items_) {
            TParam& p = q.ParamByName(i.Name);
            i.Type == ftDate ? p.SetAsDate(i.Value.toDate()) : p.SetAsString(i.Value.toString());
        }
    }
    // The value bound for a marker, as the data set would store it on `serverKind`.
    QVariant Stored(const QString& name, int serverKind) const
    {
        // Searched from the end, so a name bound twice gives its last value, the same one that
        // To() leaves in the query. A marker with no value raises instead of being stored as null.
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (it->Name.compare(name, Qt::CaseInsensitive) == 0) return ToStoredValue(it->Value, it->Type, serverKind);
        DatabaseError(DbMessage(DbText::ParamNotFound).arg(name));
    }

private:
    struct TItem {
        QString Name;
        QVariant Value;
        TFieldType Type;
    };
    std::vector<TItem> items_;
};

// Statements kept prepared on the value database's connection, by their text. A Firebird
// statement prepared inside a transaction belongs to it: they are made anew for each one.
struct TConfigDB::TKeptStatements {
    // Names holds the marker for each bind position, so a marker that stands there twice is bound
    // twice.
    struct TStatement {
        QSqlQuery Query;
        std::vector<QString> Names;
        int Value = -1, Begin = -1, End = -1, Oper = -1;  // the columns a SELECT gives
        int Current = -1;                                   // a held read's mark of the read's rows
        bool Columns = false;
    };
    QString Connection;
    const QSqlDriver* Driver = nullptr;
    quint64 Transaction = 0;
    std::map<QString, TStatement> Statements;

    // Returns the prepared statement for a text, making it at the first use. A change of
    // connection, of driver or, off SQLite, of transaction drops the whole set, and so does
    // finding 32 statements in it. The reference therefore holds only until the next call.
    TStatement& Get(TDatabase& db, const QString& text)
    {
        QSqlDatabase& h = db.Handle();
        const bool perTransaction = db.ServerKind() != skLocal;
        if (Connection != h.connectionName() || Driver != h.driver() ||
            (perTransaction && Transaction != db.TransactionSerial()) || Statements.size() >= 32) {
            Statements.clear();
            Connection = h.connectionName();
            Driver = h.driver();
            Transaction = db.TransactionSerial();
        }
        auto it = Statements.find(text);
        if (it == Statements.end()) {
            const TParsedSql parsed = ParseSqlParams(text);
            TStatement st{QSqlQuery(h), parsed.Names};
            st.Query.setForwardOnly(true);
            if (!st.Query.prepare(parsed.Sql)) db.RaiseError(st.Query.lastError(), text);
            it = Statements.emplace(text, std::move(st)).first;
        }
        return it->second;
    }
};

namespace {

// An open range is stored with these ends.
const TDateTime kOpenBegin = TDateTime(2);
// A row inserted with open ends reads back as days 2 and 71565, not as the 0 that stands for NULL,
// so its later updates compare dates where a NULL end needs IS NULL.
const TDateTime kOpenEnd = TDateTime(71565);

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

// Zero stands for an open end throughout the row logic; the time of day is cut off so that days
// compare as whole numbers.
double DayOf(const TField& f) { return f.IsNull() ? 0 : std::floor(f.AsDateTime().Val); }

TCfgValueRow RowOf(TQuery& q)
{
    TCfgValueRow row;
    row.Value = q.FieldByName(QStringLiteral("XVALUE")).AsString();
    row.Begin = DayOf(q.FieldByName(QStringLiteral("DAT_BEG")));
    row.End = DayOf(q.FieldByName(QStringLiteral("DAT_END")));
    // The writer's column may be absent from a query or NULL; in both cases Oper stays as the row
    // began.
    if (TField* oper = q.FindField(QStringLiteral("COD_OPER")); oper && !oper->IsNull()) row.Oper = oper->AsString();
    return row;
}

// The rows the query gives; the query is closed again whatever happens.
void ReadRows(TQuery& q, std::vector<TCfgValueRow>& rows)
{
    try {
        q.Open();
        for (; !q.Eof(); q.Next()) rows.push_back(RowOf(q));
    } catch (...) {
        q.Close();
        throw;
    }
    q.Close();
}

// Whether a row's operator passes the operator condition of `code` (as the statement did).
bool OperMatches(const TCfgValueRow& row, const QString& code)
{
    // A blank code takes NULL and blank writers alike, much as CfgOperCond does in SQL. Otherwise
    // trailing spaces are ignored on both sides, which fits columns padded to their width.
    if (Trim(code).isEmpty()) return Trim(row.Oper).isEmpty();
    return TrimRight(row.Oper) == TrimRight(code);
}

void SetDateParam(TQuery& q, const QString& name, TDateTime value)
{
    q.ParamByName(name).SetAsDate(value);
}

// The program's parameters for the common services until the program ends.
class ConfigDBParamSource final : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString& code) override
    {
        TConfigDB* db = GetConfigDB();
        // A count of 0 is taken as no values being available yet, so the caller gets no answer
        // instead of a default that looks stored.
        if (db->ChangeCount == 0) return std::nullopt;
        // A code defined nowhere raises the database's own message; the lenient readers of
        // the common services take it for an unset parameter.
        TDescript* d = db->FindDescript(code, 3);
        if (!d || d->Type != ckInteger) return std::nullopt;
        int value = 0;
        db->ReadInt(*d, value);
        return value;
    }
    std::optional<bool> ReadBoolean(const QString& code) override
    {
        TConfigDB* db = GetConfigDB();
        if (db->ChangeCount == 0) return std::nullopt;
        TDescript* d = db->FindDescript(code, 3);
        if (!d || d->Type != ckBoolean) return std::nullopt;
        bool value = false;
        db->ReadBool(*d, value);
        return value;
    }
    std::optional<QString> ReadText(const QString& code) override
    {
        TConfigDB* db = GetConfigDB();
        if (db->ChangeCount == 0) return std::nullopt;
        QString value;
        if (!db->GetStr(code, value, 3)) return std::nullopt;
        return value;
    }

    // Reads all the parameters with one statement, then takes each text from its descriptor in the
    // order of defs. ReadStr and ReadBool go to the database again only if the cached value does
    // not hold. Booleans are normalised to the words True and False.
    std::optional<QStringList> ReadTexts(const std::vector<TParamDef>& defs) override
    {
        TConfigDB* db = GetConfigDB();
        if (db->ChangeCount == 0) return std::nullopt;
        std::vector<TDescript*> list;
        for (const TParamDef& def : defs) list.push_back(&Registered(*db, def));
        db->ReadDescriptList(list);
        QStringList texts;
        for (TDescript* d : list) {
            if (d->Type == ckBoolean) {
                bool value = false;
                db->ReadBool(*d, value);
                texts << (value ? QStringLiteral("True") : QStringLiteral("False"));
            } else {
                QString value;
                db->ReadStr(*d, value);
                texts << value;
            }
        }
        return texts;
    }

    bool WriteText(const TParamDef& def, const QString& text) override
    {
        TConfigDB* db = GetConfigDB();
        if (db->ChangeCount == 0) return false;
        return db->WriteValue(Registered(*db, def), text);
    }

    std::optional<qint32> ChangeCount() override { return GetConfigDB()->ChangeCount; }

    // A caller's parameter is registered once; its default text is the caller's latest.
    TDescript& Registered(TConfigDB& db, const TParamDef& def)
    {
        TDescript* d = db.FindDescript(def.code, 0);
        if (!d) {
            owned_.push_back(std::make_unique<TDescript>(def.code, def.caption, def.kind,
                                                         def.isPrivate, def.defaultText));
            d = owned_.back().get();
            db.RegisterDescripts(d, 1);
        }
        d->DefaultText = def.defaultText;
        return *d;
    }

private:
    // DescList and the index keep raw pointers to these, so entries are added but not removed, and
    // each sits in its own allocation so that growth of the vector does not move it.
    std::vector<std::unique_ptr<TDescript>> owned_;
};

ConfigDBParamSource g_paramSource;

ConfigDBServices g_defaultServices;
TSeam<ConfigDBServices> g_services(g_defaultServices);

}  // namespace

ConfigDBServices& GetConfigDBServices() { return g_services.Get(); }

TConfigDBWindows& ConfigDBWindows()
{
    static TConfigDBWindows windows;
    return windows;
}

void ConfigDBServices::ShowMassOperations()
{
    if (ConfigDBWindows().MassOperations) {
        ConfigDBWindows().MassOperations();
        return;
    }
    GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), Msg(CfgDBText::MassOperationsLater), mbOK, mrOk);
}
ConfigDBServices* SetConfigDBServices(ConfigDBServices* services) { return g_services.Set(services); }

namespace {
TConfigDB& ProgramConfigDB()
{
    static TConfigDB db;
    return db;
}
TConfigDB* g_installed = nullptr;
}  // namespace

// Gives the installed database or else the program's own, so the result is not null;
// SetConfigDB(nullptr) goes back to the program's own.
TConfigDB* GetConfigDB() { return g_installed ? g_installed : &ProgramConfigDB(); }

TConfigDB* SetConfigDB(TConfigDB* db)
{
    TConfigDB* old = g_installed;
    g_installed = db;
    return old;
}

void InstallConfigParamSource() { SetConfigParamSource(&g_paramSource); }

void RegisterParamDefs(const std::vector<TParamDef>& defs)
{
    TConfigDB* db = GetConfigDB();
    for (const TParamDef& def : defs) g_paramSource.Registered(*db, def);
}

// Orders rows by latest start, then earliest end, then lesser value, so the choice does not hang
// on the order in which the server returns them. An end of 0 counts as 1e9, far after the dates in
// use: of two rows starting on 45000, one ending on 45100 precedes an open one. A start of 0 loses
// to a dated start.
bool CfgRowPrecedes(const TCfgValueRow& a, const TCfgValueRow& b)
{
    if (a.Begin != b.Begin) return a.Begin > b.Begin;
    const double aEnd = a.End == 0 ? 1e9 : a.End;
    const double bEnd = b.End == 0 ? 1e9 : b.End;
    if (aEnd != bEnd) return aEnd < bEnd;
    return a.Value < b.Value;
}

// Both ends are inclusive: with today 45000, a row from 44990 to 45000 is current and one starting
// on 45001 is not. The result points into rows and dies with them.
const TCfgValueRow* CfgRowCurrentOn(const std::vector<TCfgValueRow>& rows, double today)
{
    const TCfgValueRow* current = nullptr;
    for (const TCfgValueRow& row : rows) {
        const bool future = row.Begin != 0 && row.Begin > today;
        const bool past = row.End != 0 && row.End < today;
        if (!future && !past && (!current || CfgRowPrecedes(row, *current))) current = &row;
    }
    return current;
}

const TCfgValueRow* CfgRowMarkedCurrent(const std::vector<TCfgValueRow>& rows)
{
    const TCfgValueRow* best = nullptr;
    for (const TCfgValueRow& row : rows)
        if (row.Current && (!best || CfgRowPrecedes(row, *best))) best = &row;
    return best;
}

QString CfgCodeCond(const QString& column, const QString& param)
{
    // Codes compare as FindDescript compares them: the server folds both sides alike.
    return QStringLiteral("UPPER(%1) = UPPER(CAST(:%2 AS VARCHAR(250)))").arg(column, param);
}

QString CfgBaseName(const QString& physical)
{
    const qsizetype dot = physical.lastIndexOf(u'.');
    return dot < 0 ? physical : physical.mid(dot + 1);
}

QString CfgTableSql(const QString& database, const QString& table)
{
    // The query is not run; it only resolves the database name so that the identifier can be
    // written for its kind of server.
    TQuery probe;
    probe.DatabaseName = database;
    return SqlIdentifier(table, probe.Database().ServerKind(), true);
}

// Only the blankness of the code shapes the text; the code itself is bound to the marker. Rows
// without an operator belong to the blank code, hence the NULL branch.
QString CfgOperCond(const QString& code, const QString& param)
{
    if (Trim(code).isEmpty()) return QStringLiteral("(COD_OPER = :%1 OR COD_OPER IS NULL)").arg(param);
    return QStringLiteral("(COD_OPER = :%1)").arg(param);
}

TConfigDB::TConfigDB() { DescList.reserve(256); }

TConfigDB::~TConfigDB() = default;

// Takes over the descriptor and registers it. The unique_ptr keeps its address fixed, so the
// pointer returned and those in DescList stay good while FOwned grows.
TDescript* TConfigDB::Append(std::unique_ptr<TDescript> d)
{
    d->Owned = true;
    TDescript* raw = d.get();
    FOwned.push_back(std::move(d));
    RegisterDescripts(raw, 1);
    return raw;
}

// Stores pointers and copies nothing, so the caller's array must outlive this database's use of
// it. A code registered twice appears twice in DescList, but the index keeps the first.
void TConfigDB::RegisterDescripts(TDescript* array, int count)
{
    for (int i = 0; i < count; ++i) {
        DescList.push_back(&array[i]);
        // The first registration of a code is the one found.
        const QString key = AnsiUpperCase(array[i].Name);
        if (!FIndex.contains(key)) FIndex.insert(key, &array[i]);
    }
}

// The mode sets how far the search goes: 0 looks only among registered codes, 1 adds the
// definitions, 2 adds the description query, and 3 raises when nothing is found. -1 opens the
// chooser, and lower values export the list and return null. A descriptor built on the way is
// registered, so the next lookup finds it in the index.
TDescript* TConfigDB::FindDescript(const QString& code, int mode)
{
    if (mode == -1) return ChooseDescript(code);
    if (mode < -1) {
        ExportDescripts(mode);
        return nullptr;
    }
    if (TDescript* found = FIndex.value(AnsiUpperCase(code))) return found;
    if (mode == 0) return nullptr;

    auto d = std::make_unique<TDescript>();
    if (Def && Def->DescribeCode(code, *d)) return Append(std::move(d));
    QString message = Msg(CfgDBText::UnknownParam) + code;
    if (mode >= 2 && DescrQuery) {
        try {
            TQuery& q = *DescrQuery;
            q.Close();
            q.ParamByName(QStringLiteral("oboz")).SetAsString(code);
            q.Open();
            if (!q.Eof()) {
                // An empty message marks the code as found; the check below reads it that way.
                message.clear();
                d->Name = code;
                d->Caption = q.FieldByName(QStringLiteral("XAR_NAIM")).AsString();
                const TField& type = q.FieldByName(QStringLiteral("XAR_TYPE"));
                d->Type = type.IsNull() || Trim(type.AsString()).isEmpty() ? 0 : type.AsInteger();
                d->Private = q.FieldByName(QStringLiteral("XAR_PRIV")).AsString().startsWith(u'T');
                d->DefaultText = KindDefaultText(d->Type);
            }
        } catch (const std::exception& e) {
            // The database's error text replaces the unknown-code text, so mode 3 raises with the
            // real cause while mode 2 returns null without it.
            message = QString::fromUtf8(e.what());
        }
        DescrQuery->Close();
    }
    if (!Trim(message).isEmpty()) {
        if (mode == 3) throw Exception(message);
        return nullptr;
    }
    return Append(std::move(d));
}

TDescript* TConfigDB::ChooseDescript(const QString& code)
{
    try {
        QStringList lines;
        int current = -1;
        // Adds one line per entry of DescList, an empty one for a null pointer. The two lists must
        // stay in step because the chosen line number is used as the index into DescList.
        auto add = [&](const TDescript* d) {
            lines << (d ? d->Name + u'\t' + d->Caption : QString());
            if (d && current < 0 && d->Name.compare(code, Qt::CaseInsensitive) == 0) current = int(lines.size()) - 1;
        };
        {
            TWaitCursor cursor;
            for (const TDescript* d : DescList) add(d);
            if (Def) {
                for (const QString& name : Def->DescribedCodes()) {
                    if (FindDescript(name, 0)) continue;
                    auto d = std::make_unique<TDescript>();
                    if (!Def->DescribeCode(name, *d)) continue;
                    add(Append(std::move(d)));
                }
            }
        }
        const int chosen = GetPrompts().Choose(Msg(CfgDBText::ChooserCaption), Msg(CfgDBText::ChooserHeader), lines,
                                               current);
        if (chosen < 0 || chosen >= int(DescList.size())) return nullptr;
        return DescList[size_t(chosen)];
    } catch (const std::exception& e) {
        ShowAppException(e);
        return nullptr;
    }
}

void TConfigDB::ExportDescripts(int mode)
{
    try {
        TWaitCursor cursor;
        TXTable table;
        table.SetTblAlias(QStringLiteral("CFGDB_XAR"));
        table.Open();
        // Emptying and filling are one unit: a failure leaves the old list whole.
        TXTransaction tx(&table.Database());
        tx.Start();
        try {
            if (mode == -3) table.EmptyTable();
            if (mode == -3) table.Refresh();
            for (const TDescript* d : DescList) {
                const QString code = AnsiUpperCase(d->Name);
                // Mode -2 adds only codes the table lacks, whereas -3 has emptied it beforehand
                // and writes the whole list.
                if (mode == -2 && table.Locate(QStringLiteral("XAR_OBOZ"), Variant(code), loCaseInsensitive)) continue;
                table.Append();
                table.FieldByName(QStringLiteral("XAR_OBOZ")).SetAsString(code);
                table.FieldByName(QStringLiteral("XAR_NAIM")).SetAsString(d->Caption);
                table.FieldByName(QStringLiteral("XAR_TYPE")).SetAsInteger(d->Type);
                table.FieldByName(QStringLiteral("XAR_PRIV")).SetAsString(d->Private ? QStringLiteral("T") : QStringLiteral("F"));
                table.Post();
            }
            tx.Commit();
        } catch (...) {
            tx.Rollback();
            throw;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// --- reading ---

bool TConfigDB::ReadValue(TDescript& d, QString& text)
{
    TQuery* q = d.Private ? PrivateQuery.get() : CommonQuery.get();
    if (!q) throw Exception(Msg(CfgDBText::NotLoaded));
    TCfgBinds binds;
    binds.Str(QStringLiteral("oboz"), d.Name).Date(QStringLiteral("dbuf"), Today());
    if (d.Private) binds.Str(QStringLiteral("oper"), OperCode);
    std::vector<TCfgValueRow> rows;
    if (TransactionDatabase()) {
        RunStatement(q->SQL, binds, &rows);
    } else {
        q->Close();
        binds.To(*q);
        ReadRows(*q, rows);
    }
    const TCfgValueRow* best = nullptr;
    for (const TCfgValueRow& row : rows)
        if (!best || CfgRowPrecedes(row, *best)) best = &row;
    text = best ? best->Value : d.DefaultValueText();
    d.ValueText = text;
    d.SetFromText(text, ChangeCount);
    return true;
}

// Tells whether a database read was needed. ReadStr depends on the answer; the other typed reads
// use d.Value either way.
bool TConfigDB::Fresh(TDescript& d, int kind)
{
    if (CacheValid(d, kind)) return false;
    QString text;
    ReadValue(d, text);
    return true;
}

bool TConfigDB::ReadStr(TDescript& d, QString& value)
{
    // A fresh read gives the stored text itself, whatever the kind.
    value = Fresh(d, ckString) ? d.ValueText : d.Value.AsString();
    return true;
}

bool TConfigDB::ReadInt(TDescript& d, int& value)
{
    Fresh(d, ckInteger);
    value = d.Value.AsInteger();
    return true;
}

bool TConfigDB::ReadFloat(TDescript& d, double& value)
{
    Fresh(d, ckReal);
    value = d.Value.AsDouble();
    return true;
}

bool TConfigDB::ReadDate(TDescript& d, double& value)
{
    Fresh(d, ckDate);
    value = d.Value.Type() == vtDate ? d.Value.Value().AsDouble() : d.Value.AsDouble();
    return true;
}

bool TConfigDB::ReadBool(TDescript& d, bool& value)
{
    Fresh(d, ckBoolean);
    value = d.Value.AsBool();
    return true;
}

bool TConfigDB::GetStr(const QString& code, QString& value, int mode)
{
    TDescript* d = FindDescript(code, mode);
    return d && ReadStr(*d, value);
}
bool TConfigDB::GetInt(const QString& code, int& value, int mode)
{
    TDescript* d = FindDescript(code, mode);
    return d && ReadInt(*d, value);
}
bool TConfigDB::GetFloat(const QString& code, double& value, int mode)
{
    TDescript* d = FindDescript(code, mode);
    return d && ReadFloat(*d, value);
}
bool TConfigDB::GetDate(const QString& code, double& value, int mode)
{
    TDescript* d = FindDescript(code, mode);
    return d && ReadDate(*d, value);
}
bool TConfigDB::GetBool(const QString& code, bool& value, int mode)
{
    TDescript* d = FindDescript(code, mode);
    return d && ReadBool(*d, value);
}

// Goes to the database at each call, unlike GetStr, which accepts a valid cached value. An unknown
// code gives a null string unless mode 3 makes it raise.
QString TConfigDB::GetText(const QString& code, int mode)
{
    TDescript* d = FindDescript(code, mode);
    if (!d) return {};
    QString text;
    ReadValue(*d, text);
    return text;
}

void TConfigDB::ReadDescripts(TDescript* array, int count)
{
    std::vector<TDescript*> list;
    list.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) list.push_back(&array[i]);
    ReadDescriptList(list);
}

void TConfigDB::ReadCfgDescripts(TDescript* array)
{
    int count = 0;
    while (!array[count].Name.isEmpty()) ++count;
    // The nameless entry that ends the array goes along: three named entries pass a count of 4.
    // ReadDescriptList puts no condition in the statement for it and gives it its default.
    ReadDescripts(array, count + 1);
}

void TConfigDB::ReadDescObjs(const std::vector<TDescObj*>& list)
{
    std::vector<TDescript*> records;
    records.reserve(list.size());
    for (TDescObj* o : list)
        if (o) records.push_back(&o->Descript);
    ReadDescriptList(records);
}

// Reads all values with one SELECT, entry i matching through its own marker c0, c1 and so on, and
// shares the rows out by code afterwards. With no named entry no query runs. Every entry ends with
// a text, its default where no row fits.
void TConfigDB::ReadDescriptList(const std::vector<TDescript*>& list)
{
    std::vector<TCfgValueRow> best(list.size());
    std::vector<bool> found(list.size(), false);
    try {
        TQuery q;
        q.DatabaseName = ValueDatabase;
        QStringList conds;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->Name.isEmpty()) continue;
            QString cond = CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("c%1").arg(i));
            if (list[i]->Private) cond = u'(' + cond + QStringLiteral(" AND ") + OperCond + u')';
            conds << cond;
        }
        if (!conds.isEmpty()) {
            const QString valueSql = CfgTableSql(ValueDatabase, ValueTable);
            q.SQL << QStringLiteral("/*** ReadDescripts ***/ SELECT XVALUE, XAR_OBOZ, DAT_BEG, DAT_END, COD_OPER FROM ") + valueSql
                  << QStringLiteral("WHERE (DAT_BEG <= :dbuf OR DAT_BEG IS NULL) AND (DAT_END >= :dbuf OR DAT_END IS NULL)")
                  << QStringLiteral("AND (") + conds.join(QStringLiteral(" OR ")) + u')';
            for (size_t i = 0; i < list.size(); ++i)
                if (!list[i]->Name.isEmpty()) q.ParamByName(QStringLiteral("c%1").arg(i)).SetAsString(list[i]->Name);
            SetDateParam(q, QStringLiteral("dbuf"), Today());
            // OperCond, the text put into private conditions, decides whether this marker exists;
            // a list of common parameters has none.
            if (q.Params().FindParam(QStringLiteral("oper"))) q.ParamByName(QStringLiteral("oper")).SetAsString(OperCode);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const TCfgValueRow row = RowOf(q);
                const QString code = q.FieldByName(QStringLiteral("XAR_OBOZ")).AsString();
                // No break after a match: the same code may stand in the list more than once, and
                // each entry needs its value.
                for (size_t i = 0; i < list.size(); ++i) {
                    const TDescript& d = *list[i];
                    if (d.Name.compare(TrimRight(code), Qt::CaseInsensitive) != 0) continue;
                    // The conditions are joined by OR, so a code listed both as common and as
                    // private brings in rows of other operators; the private entry must refuse
                    // them here.
                    if (d.Private && !OperMatches(row, OperCode)) continue;
                    if (!found[i] || CfgRowPrecedes(row, best[i])) best[i] = row;
                    found[i] = true;
                }
            }
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        // Rows gathered before the failure are discarded, so the whole list falls back to defaults
        // and not to a mixture.
        std::fill(found.begin(), found.end(), false);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        TDescript& d = *list[i];
        d.ValueText = found[i] ? best[i].Value : d.DefaultValueText();
    }
    for (TDescript* d : list) d->SetFromText(d->ValueText, ChangeCount);
}

// --- writing ---

bool TConfigDB::WriteStr(TDescript& d, const QString& value) { return WriteValue(d, value); }
bool TConfigDB::WriteInt(TDescript& d, int value) { return WriteValue(d, IntToStr(value)); }
bool TConfigDB::WriteFloat(TDescript& d, double value) { return WriteValue(d, FloatToStr(value)); }
bool TConfigDB::WriteDate(TDescript& d, double value)
{
    // A null date is stored as an empty text, which reads back as the null date.
    if (value == NullDateNumber) return WriteValue(d, QString());
    const QString text = FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime(value));
    return WriteValue(d, DayMonthYearToStored(text));
}
bool TConfigDB::WriteBool(TDescript& d, bool value)
{
    return WriteValue(d, value ? QStringLiteral("True") : QStringLiteral("False"));
}

// Mode 3 makes an unknown code raise, so a false result comes from the write.
bool TConfigDB::SetStr(const QString& code, const QString& value)
{
    TDescript* d = FindDescript(code, 3);
    return d && WriteStr(*d, value);
}
bool TConfigDB::SetInt(const QString& code, int value)
{
    TDescript* d = FindDescript(code, 3);
    return d && WriteInt(*d, value);
}
bool TConfigDB::SetFloat(const QString& code, double value)
{
    TDescript* d = FindDescript(code, 3);
    return d && WriteFloat(*d, value);
}
bool TConfigDB::SetDate(const QString& code, double value)
{
    TDescript* d = FindDescript(code, 3);
    return d && WriteDate(*d, value);
}
bool TConfigDB::SetBool(const QString& code, bool value)
{
    TDescript* d = FindDescript(code, 3);
    return d && WriteBool(*d, value);
}

// Returns a closed query for the text, ready for new values. One made for another ValueDatabase is
// replaced, and at 32 entries the whole store is emptied, so use the reference before the next
// call.
TQuery& TConfigDB::WriteStatement(const QStringList& sql)
{
    // A handful of texts: the code's conditions and the date bounds of its rows.
    constexpr size_t kLimit = 32;
    const QString key = sql.join(QLatin1Char('\n'));
    auto it = writeStatements_.find(key);
    if (it != writeStatements_.end() && it->second->DatabaseName != ValueDatabase) {
        writeStatements_.erase(it);
        it = writeStatements_.end();
    }
    if (it == writeStatements_.end()) {
        if (writeStatements_.size() >= kLimit) writeStatements_.clear();
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = ValueDatabase;
        q->SQL = sql;
        it = writeStatements_.emplace(key, std::move(q)).first;
    }
    TQuery& q = *it->second;
    q.Close();
    return q;
}

// Null unless ValueDatabase names a known database that is connected and in a transaction. The
// result picks the path in RunStatement, ReadValue and WriteOnce: statements must run on that
// connection to see its uncommitted rows.
TDatabase* TConfigDB::TransactionDatabase() const
{
    if (ValueDatabase.isEmpty()) return nullptr;
    TDatabase* db = Session().FindDatabase(ValueDatabase);
    return db && db->Connected() && db->InTransaction() ? db : nullptr;
}

// One statement of a write: its lines and their text joined, as the kept statements know it.
struct TCfgText {
    QStringList Sql;
    QString Joined;
    explicit TCfgText(QStringList sql) : Sql(std::move(sql)), Joined(Sql.join(QLatin1Char('\n'))) {}
};

// The ready-made SQL for one table, one scope and one blankness of the operator. Held is Select
// with the extra XCURRENT column that marks rows current on :dbuf.
struct TConfigDB::TWriteTexts {
    QString Table;
    bool Private = false, OperBlank = false;
    std::optional<TCfgText> Select, Held, Insert;
    // By the range's open ends: 1 an open start, 2 an open end.
    std::optional<TCfgText> Delete[4], Update[4];
};

namespace {

// The columns of a held read: a row's value, its days and writer, and whether the engine
// finds it current on the read's day (:dbuf).
QString HeldColumns()
{
    return QStringLiteral("SELECT XVALUE, DAT_BEG, DAT_END, COD_OPER, (DAT_BEG <= :dbuf OR DAT_BEG IS NULL) AND "
                          "(DAT_END >= :dbuf OR DAT_END IS NULL) AS XCURRENT");
}

}  // namespace

// Finds or builds the texts for the three properties that shape them; code, operator and dates are
// bound later. At 16 entries the list is emptied before another is added, so a reference from an
// earlier call may then be dead.
const TConfigDB::TWriteTexts& TConfigDB::WriteTextsFor(const QString& valueSql, bool isPrivate, bool operBlank)
{
    for (const auto& t : writeTexts_)
        if (t->Private == isPrivate && t->OperBlank == operBlank && t->Table == valueSql) return *t;
    if (writeTexts_.size() >= 16) writeTexts_.clear();
    auto t = std::make_unique<TWriteTexts>();
    t->Table = valueSql;
    t->Private = isPrivate;
    t->OperBlank = operBlank;
    const QString codeCond = CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"));
    // The operator's own condition takes the same form for every code of its blankness.
    const QString rowsCond =
        isPrivate ? codeCond + QStringLiteral(" AND ") + CfgOperCond(operBlank ? QString() : QStringLiteral("x"), QStringLiteral("oper"))
                  : codeCond;
    t->Select.emplace(QStringList{QStringLiteral("/*** WriteValue ***/ SELECT XVALUE, DAT_BEG, DAT_END, COD_OPER FROM ") + valueSql,
                                  QStringLiteral("WHERE ") + rowsCond});
    t->Held.emplace(QStringList{QStringLiteral("/*** WriteValue ***/ ") + HeldColumns() + QStringLiteral(" FROM ") + valueSql,
                                QStringLiteral("WHERE ") + rowsCond});
    QString set = QStringLiteral("SET XVALUE = :xvalue");
    // A common value records who wrote it last. In a private row the operator belongs to the key,
    // so the update leaves it alone.
    if (!isPrivate) set += QStringLiteral(", COD_OPER = :oper, FIO_OPER = :fio");
    for (int r = 0; r < 4; ++r) {
        // In SQL a comparison with NULL by = is never true, so an open end needs IS NULL and
        // therefore its own text; in r the value 1 stands for an open start and 2 for an open end.
        const QString range = QStringLiteral("AND ") + ((r & 1) ? QStringLiteral("DAT_BEG IS NULL") : QStringLiteral("DAT_BEG = :dbeg")) +
                              QStringLiteral(" AND ") + ((r & 2) ? QStringLiteral("DAT_END IS NULL") : QStringLiteral("DAT_END = :dend"));
        t->Delete[r].emplace(
            QStringList{QStringLiteral("/*** WriteValue ***/ DELETE FROM ") + valueSql + QStringLiteral(" WHERE ") + rowsCond, range});
        t->Update[r].emplace(QStringList{
            QStringLiteral("/*** WriteValue ***/ UPDATE ") + valueSql + u' ' + set + QStringLiteral(" WHERE ") + rowsCond, range});
    }
    t->Insert.emplace(QStringList{QStringLiteral("/*** WriteValue ***/ INSERT INTO ") + valueSql +
                                      QStringLiteral(" (XAR_OBOZ, COD_OPER, DAT_BEG, DAT_END, XVALUE, FIO_OPER)"),
                                  QStringLiteral("VALUES (:oboz, :oper, :dbeg, :dend, :xvalue, :fio)")});
    writeTexts_.push_back(std::move(t));
    return *writeTexts_.back();
}

namespace {

// A stored date as the day the data set's field would give. A day alone, as the writes
// store it, is that day without a local time made of it first.
double StoredDay(const QVariant& raw)
{
    if (raw.isNull()) return 0;
    const int id = raw.typeId();
    // Ten characters is the length of a date such as 2024-05-31 without a time; longer strings go
    // through the date-and-time conversion below and are cut to the day.
    if (id == QMetaType::QDate || (id == QMetaType::QString && raw.toString().size() == 10)) {
        const QVariant date = FromStoredValue(raw, ftDate);
        if (date.typeId() == QMetaType::QDate) return FromQDate(date.toDate()).Val;
    }
    const QVariant v = FromStoredValue(raw, ftDateTime);
    if (v.typeId() == QMetaType::QDateTime) return std::floor(FromQDateTime(v.toDateTime()).Val);
    if (v.typeId() == QMetaType::QDate) return std::floor(FromQDate(v.toDate()).Val);
    return std::floor(ToVariant(v, ftDateTime).AsDateTime().Val);
}

}  // namespace

// Runs one statement and returns the rows touched by a write, or adds the rows of a read to *rows,
// which the caller empties first if needed; null rows means a write. joined, when given, must
// equal the lines of sql joined by newlines, as it is the key of the kept statement.
int TConfigDB::RunStatement(const QStringList& sql, const TCfgBinds& binds, std::vector<TCfgValueRow>* rows,
                            const QString* joined)
{
    TDatabase* db = TransactionDatabase();
    if (!db) {
        TQuery& q = WriteStatement(sql);
        binds.To(q);
        if (!rows) {
            q.ExecSQL();
            return q.RowsAffected();
        }
        ReadRows(q, *rows);
        return int(rows->size());
    }

    if (!kept_) kept_ = std::make_unique<TKeptStatements>();
    const QString text = joined ? *joined : sql.join(QLatin1Char('\n'));
    TKeptStatements::TStatement& st = kept_->Get(*db, text);
    QSqlQuery& q = st.Query;
    const int kind = db->ServerKind();
    if (!rows) {
        // A write binds its values on SQLite as every kept write of the program does.
        std::vector<QVariant> values;
        values.reserve(st.Names.size());
        for (const QString& name : st.Names) values.push_back(binds.Stored(name, kind));
        int affected = 0;
        if (const std::optional<QSqlError> error = RunNoRows(q, values, affected)) {
            // A failed statement is not kept, so the next run prepares it anew; st and q are dead
            // after this line.
            kept_->Statements.erase(text);
            db->RaiseError(*error, text);
        }
        if (q.isActive()) q.finish();
        return affected;
    }
    const auto day = StoredDay;
    // The first read of a statement takes the driver's path below, which learns the column places;
    // only later ones can come here.
    if (kind == skLocal && st.Columns) {
        // SQLite, the columns known from the first run: the rows read straight from the
        // engine, each value made as the driver makes it.
        std::vector<QVariant> values;
        values.reserve(st.Names.size());
        for (const QString& name : st.Names) values.push_back(binds.Stored(name, kind));
        const QSql::NumericalPrecisionPolicy precision = q.numericalPrecisionPolicy();
        const size_t before = rows->size();
        bool straight = false;
        const std::optional<QSqlError> error = RunRowsStraight(
            q, values,
            [&](sqlite3_stmt* s) {
                TCfgValueRow row;
                row.Value = SqliteColumnValue(s, st.Value, precision).toString();
                row.Begin = day(SqliteColumnValue(s, st.Begin, precision));
                row.End = day(SqliteColumnValue(s, st.End, precision));
                if (st.Current >= 0) row.Current = SqliteColumnValue(s, st.Current, precision).toInt() != 0;
                if (st.Oper >= 0) {
                    const QVariant oper = SqliteColumnValue(s, st.Oper, precision);
                    if (!oper.isNull()) row.Oper = oper.toString();
                }
                rows->push_back(std::move(row));
            },
            straight);
        if (error) {
            kept_->Statements.erase(text);
            db->RaiseError(*error, text);
        }
        // When straight stays false the rows were not read directly, and the ordinary execution
        // below does the work.
        if (straight) return int(rows->size() - before);
    }
    for (size_t i = 0; i < st.Names.size(); ++i) q.bindValue(int(i), binds.Stored(st.Names[i], kind));
    if (!q.exec()) {
        // Copied before the erase, which destroys the query that holds the error.
        const QSqlError error = q.lastError();
        kept_->Statements.erase(text);
        db->RaiseError(error, text);
    }
    if (!st.Columns) {
        // indexOf gives -1 for a column the statement lacks, such as XCURRENT in a plain read, and
        // the reads below test for that.
        const QSqlRecord r = q.record();
        st.Value = r.indexOf(QStringLiteral("XVALUE"));
        st.Begin = r.indexOf(QStringLiteral("DAT_BEG"));
        st.End = r.indexOf(QStringLiteral("DAT_END"));
        st.Oper = r.indexOf(QStringLiteral("COD_OPER"));
        st.Current = r.indexOf(QStringLiteral("XCURRENT"));
        st.Columns = true;
    }
    while (q.next()) {
        TCfgValueRow row;
        row.Value = q.value(st.Value).toString();
        row.Begin = day(q.value(st.Begin));
        row.End = day(q.value(st.End));
        if (st.Oper >= 0 && !q.value(st.Oper).isNull()) row.Oper = q.value(st.Oper).toString();
        if (st.Current >= 0) row.Current = q.value(st.Current).toInt() != 0;
        rows->push_back(std::move(row));
    }
    q.finish();
    return int(rows->size());
}

// A transaction on the local engine counts as holding the write lock on the whole database.
// LockValues and WriteOnce then skip their locking update, and ReadRowsHeld refuses to work
// without it.
bool TConfigDB::WriteLockHeld() const
{
    const TDatabase* db = TransactionDatabase();
    return db && db->ServerKind() == skLocal;
}

namespace {
constexpr int kOperCodeLength = 20;
}  // namespace

// An empty code becomes the logged-on user's, and if that is empty too, one space, which
// CfgOperCond and the blank tests treat as no operator. The result has at most 20 characters, so
// comparisons and stored rows use the same cut form.
QString TConfigDB::WriterCode(const QString& code)
{
    const QString oper = code.isEmpty() ? GetConfigDBServices().UserCode() : code;
    return oper.isEmpty() ? QStringLiteral(" ") : oper.left(kOperCodeLength);
}

// Setting XVALUE to itself changes no value but makes the server lock the rows until the
// surrounding transaction ends. The count tells how many rows are current today; 0 means there was
// no row to lock.
int TConfigDB::LockCurrentRows(TDescript& d, const QString& oper, const TDateTime& now)
{
    TDatabase* inTransaction = TransactionDatabase();
    const QString valueSql = inTransaction ? SqlIdentifier(ValueTable, inTransaction->ServerKind(), true)
                                           : CfgTableSql(ValueDatabase, ValueTable);
    QString rowsCond = CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"));
    TCfgBinds b;
    b.Str(QStringLiteral("oboz"), d.Name);
    if (d.Private) {
        rowsCond += QStringLiteral(" AND ") + CfgOperCond(oper, QStringLiteral("oper"));
        b.Str(QStringLiteral("oper"), oper);
    }
    b.Date(QStringLiteral("dbuf"), now);
    return RunStatement({QStringLiteral("/*** WriteValue lock ***/ UPDATE ") + valueSql + QStringLiteral(" SET XVALUE = XVALUE WHERE ") + rowsCond,
                         QStringLiteral("AND (DAT_BEG <= :dbuf OR DAT_BEG IS NULL) AND (DAT_END >= :dbuf OR DAT_END IS NULL)")},
                        b, nullptr);
}

// Returns the parameters that had no current row to lock. An empty result also comes back when
// there is no transaction or when the whole database is locked already, so it does not prove that
// rows exist.
std::vector<TDescript*> TConfigDB::LockValues(const std::vector<TDescript*>& list)
{
    std::vector<TDescript*> missing;
    if (!TransactionDatabase() || WriteLockHeld()) return missing;
    const QString oper = WriterCode({});
    const TDateTime now = Today();
    for (TDescript* d : list)
        if (LockCurrentRows(*d, oper, now) == 0) missing.push_back(d);
    return missing;
}

// Makes or, with probe, only foresees one write. It reads the parameter's rows, finds the current
// one and then leaves it, updates it, or inserts a row in the free days round today. A probe
// returns Unchanged or Pending before anything is written. onlyMissing leaves a parameter alone if
// it has a current row.
TConfigDB::TWriteOutcome TConfigDB::WriteOnce(TDescript& d, const QString& text, const QString& oper,
                                              const QString& name, bool probe, std::vector<TCfgValueRow>* read,
                                              bool onlyMissing, bool rowsRead)
{
    TDatabase* inTransaction = TransactionDatabase();
    const QString valueSql = inTransaction ? SqlIdentifier(ValueTable, inTransaction->ServerKind(), true)
                                           : CfgTableSql(ValueDatabase, ValueTable);
    const TWriteTexts& texts = WriteTextsFor(valueSql, d.Private, Trim(oper).isEmpty());
    const auto run = [this](const TCfgText& t, const TCfgBinds& b, std::vector<TCfgValueRow>* rows) {
        return RunStatement(t.Sql, b, rows, &t.Joined);
    };
    // One reading of the date for the whole write.
    const TDateTime now = Today();
    auto keyBinds = [&] {
        TCfgBinds b;
        b.Str(QStringLiteral("oboz"), d.Name);
        if (d.Private) b.Str(QStringLiteral("oper"), oper);
        return b;
    };
    // Picks one of the four texts: an open start adds 1 and an open end adds 2, so a row from 0 to
    // 45100 uses index 1, with DAT_BEG IS NULL and DAT_END = :dend.
    auto range = [](double begin, double end) { return (begin == 0 ? 1 : 0) | (end == 0 ? 2 : 0); };
    auto bindRange = [](TCfgBinds& b, double begin, double end) {
        if (begin != 0) b.Date(QStringLiteral("dbeg"), TDateTime(begin));
        if (end != 0) b.Date(QStringLiteral("dend"), TDateTime(end));
    };

    // Before writing, a write of the rows current today (which are the ones a write changes):
    // the server makes a second writer wait here, before it has read anything, so the two
    // never decide on the same rows. Past and future rows are left alone. A transaction that
    // holds the database's write lock already makes every other writer wait.
    const bool known = read && (rowsRead || !probe);
    if (!probe && IsAdministratorParam(d.Name)) RequireAdministratorRight();
    if (!probe && !known && !WriteLockHeld()) LockCurrentRows(d, oper, now);

    std::vector<TCfgValueRow> own;
    std::vector<TCfgValueRow>& rows = read ? *read : own;
    if (!known) {
        rows.clear();
        run(*texts.Select, keyBinds(), &rows);
    }

    const double today = std::floor(now.Val);
    double begin = 0, end = 0;
    for (const TCfgValueRow& row : rows) {
        // Narrows the free days round today to the nearest rows on either side. With today 45000,
        // a future start on 45010 sets end to 45009 and one on 45005 then sets 45004; past ends on
        // 44990 and 44995 move begin to 44991 and then 44996.
        if (row.Begin != 0 && row.Begin > today && (end == 0 || row.Begin <= end)) end = row.Begin - 1;
        if (row.End != 0 && row.End < today && begin <= row.End) begin = row.End + 1;
    }
    const TCfgValueRow* current = CfgRowCurrentOn(rows, today);
    if (onlyMissing && current) return TWriteOutcome::Unchanged;
    // 0 inserts, 1 updates the current row, 2 means the text is already there, and -1 is set when
    // another row shares the current row's start, even if the text is equal.
    int state = 0;
    if (current) {
        begin = current->Begin;
        end = current->End;
        state = current->Value == text ? 2 : 1;
        for (const TCfgValueRow& row : rows)
            if (&row != current && row.Begin == begin) state = -1;
    }
    if (state == 2) return TWriteOutcome::Unchanged;
    if (probe) return TWriteOutcome::Pending;
    if (state == -1) {
        // Rows sharing a start, however they arose, become one.
        TCfgBinds b = keyBinds();
        bindRange(b, begin, end);
        run(*texts.Delete[range(begin, end)], b, nullptr);
        state = 0;
    }
    if (state == 1) {
        TCfgBinds b = keyBinds();
        b.Str(QStringLiteral("xvalue"), text);
        if (!d.Private) b.Str(QStringLiteral("oper"), oper).Str(QStringLiteral("fio"), name);
        bindRange(b, begin, end);
        // No row changed means that the row read above is no longer there under this range, so the
        // write is reported as Failed and not as a success.
        const int changed = run(*texts.Update[range(begin, end)], b, nullptr);
        return changed > 0 ? TWriteOutcome::Updated : TWriteOutcome::Failed;
    }
    // begin and end are whole days, so below 0.5 means 0, an open end, which is stored as a date
    // and not as NULL.
    const TDateTime from = begin < 0.5 ? kOpenBegin : TDateTime(begin);
    const TDateTime to = end < 0.5 ? kOpenEnd : TDateTime(end);
    TCfgBinds b;
    b.Str(QStringLiteral("oboz"), d.Name).Str(QStringLiteral("oper"), oper);
    b.Date(QStringLiteral("dbeg"), from).Date(QStringLiteral("dend"), to);
    b.Str(QStringLiteral("xvalue"), text).Str(QStringLiteral("fio"), name);
    const int inserted = run(*texts.Insert, b, nullptr);
    return inserted == 1 ? TWriteOutcome::Inserted : TWriteOutcome::Failed;
}

// Collects the rows and current texts of all records in one go, for writes that follow under the
// same lock. It returns false, having read nothing, without the write lock, for an empty list, or
// when a private record's writer is not the operator of the reads. On success rows and texts run
// parallel to list.
bool TConfigDB::ReadRowsHeld(const std::vector<TDescript*>& list, const QString& oper,
                             std::vector<std::vector<TCfgValueRow>>& rows, QStringList& texts)
{
    rows.clear();
    texts.clear();
    if (list.empty() || !WriteLockHeld()) return false;
    // A private record is read for the operator of the reads, written for the writer's one.
    for (const TDescript* d : list)
        if (d->Private && oper != OperCode) return false;
    TDatabase& db = *TransactionDatabase();
    const QString valueSql = SqlIdentifier(ValueTable, db.ServerKind(), true);
    const bool operBlank = Trim(oper).isEmpty();
    const TDateTime now = Today();
    rows.assign(list.size(), {});
    if (list.size() > 1) {
        // The rows of every record in one statement: each record's part is its own read
        // below, its rows told by the part's place.
        QString key = valueSql + (operBlank ? u'B' : u'N');
        // The key holds what shapes the text and not the parameter names: table, B or N for the
        // operator's blankness, then P or C for each record. A common record followed by a private
        // one with a blank operator ends in BCP.
        for (const TDescript* d : list) key += d->Private ? u'P' : u'C';
        // Hides the parameter texts inside this block: here the name means the statements already
        // built, one map per thread.
        thread_local std::map<QString, QString> texts;
        QString& text = texts[key];
        if (text.isEmpty()) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (i) text += QStringLiteral(" UNION ALL ");
                const QString n = QString::number(i);
                text += HeldColumns() + QStringLiteral(", ") + n + QStringLiteral(" AS XPART FROM ") + valueSql + QStringLiteral(" WHERE ") +
                        CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz") + n);
                if (list[i]->Private)
                    text += QStringLiteral(" AND ") + CfgOperCond(operBlank ? QString() : QStringLiteral("x"), QStringLiteral("oper"));
            }
        }
        if (!kept_) kept_ = std::make_unique<TKeptStatements>();
        TKeptStatements::TStatement& st = kept_->Get(db, text);
        QSqlQuery& q = st.Query;
        const int kind = db.ServerKind();
        // Each marker's value stored as TCfgBinds stores it, each value made once.
        const QVariant day = ToStoredValue(QVariant(ToQDate(now)), ftDate, kind);
        const QVariant code = ToStoredValue(QVariant(oper), ftString, kind);
        std::vector<QVariant> values;
        values.reserve(st.Names.size());
        for (const QString& name : st.Names) {
            if (name.compare(QLatin1String("dbuf"), Qt::CaseInsensitive) == 0) {
                values.push_back(day);
            } else if (name.compare(QLatin1String("oper"), Qt::CaseInsensitive) == 0) {
                values.push_back(code);
            } else {
                // The remaining markers are oboz and the record's number, so oboz12 gives 12 after
                // the first four characters are skipped.
                const size_t i = size_t(QStringView(name).mid(4).toULongLong());
                values.push_back(ToStoredValue(QVariant(list[i]->Name), ftString, kind));
            }
        }
        const QSql::NumericalPrecisionPolicy precision = q.numericalPrecisionPolicy();
        auto take = [&](const auto& column) {
            // Columns are read by their place in HeldColumns, 0 to 4, with XPART added as 5;
            // reordering them there must be followed here.
            const qsizetype part = column(5).toLongLong();
            if (part < 0 || size_t(part) >= rows.size()) return;
            TCfgValueRow row;
            row.Value = column(0).toString();
            row.Begin = StoredDay(column(1));
            row.End = StoredDay(column(2));
            const QVariant writer = column(3);
            if (!writer.isNull()) row.Oper = writer.toString();
            row.Current = column(4).toInt() != 0;
            rows[size_t(part)].push_back(std::move(row));
        };
        bool straight = false;
        std::optional<QSqlError> error = RunRowsStraight(
            q, values, [&](sqlite3_stmt* s) { take([&](int c) { return SqliteColumnValue(s, c, precision); }); }, straight);
        // Only if the direct read did not take place and did not fail does the driver run the
        // statement; otherwise the rows would be added twice.
        if (!straight && !error) {
            for (size_t i = 0; i < values.size(); ++i) q.bindValue(int(i), values[i]);
            if (!q.exec()) {
                error = q.lastError();
            } else {
                while (q.next()) take([&](int c) { return q.value(c); });
                q.finish();
            }
        }
        if (error) {
            kept_->Statements.erase(text);
            db.RaiseError(*error, text);
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const TDescript& d = *list[i];
        // The rows of the write's own read, each marked by the engine as the read's date
        // conditions weigh it, so the read's rows are exactly the ones its statement takes.
        if (list.size() == 1) {
            TCfgBinds b;
            b.Str(QStringLiteral("oboz"), d.Name);
            if (d.Private) b.Str(QStringLiteral("oper"), oper);
            b.Date(QStringLiteral("dbuf"), now);
            const TCfgText& held = *WriteTextsFor(valueSql, d.Private, operBlank).Held;
            RunStatement(held.Sql, b, &rows[i], &held.Joined);
        }
        // The value as ReadValue gives it: the first in the one order of the rows current on
        // the day, else the default.
        const TCfgValueRow* best = CfgRowMarkedCurrent(rows[i]);
        texts << (best ? best->Value : d.DefaultValueText());
    }
    return true;
}

// Turns failure into a false result: an EAbort silently, other standard exceptions after they were
// shown to the user.
bool TConfigDB::WriteValue(TDescript& d, const QString& text, const QString& operCode, const QString& operName)
{
    try {
        TConfigWriteBatch batch(*this);
        batch.SetOperator(operCode, operName);
        batch.Add(d, text);
        return batch.Execute();
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void TConfigDB::RecordChange(const TDescript& d, const QString& text)
{
    // One entry per name: a second change overwrites the recorded value in place, so only the last
    // text is spread. Otherwise the descriptor is copied, and later changes to the original do not
    // reach the record.
    for (auto& c : Changes) {
        if (c->Name == d.Name) {
            c->Value = d.Value;
            c->ValueText = text;
            return;
        }
    }
    auto copy = std::make_unique<TDescript>(d);
    copy->Owned = true;
    copy->ValueText = text;
    Changes.push_back(std::move(copy));
}

// --- the value provider ---

bool TConfigDB::GetExtCfgText(const QString& code, QString& text, bool flag)
{
    const std::optional<QString> provided = GetConfigDBServices().ProvideParamText(code, flag);
    // False leaves text as it was, so a caller can preset it.
    if (!provided) return false;
    text = *provided;
    return true;
}

bool TConfigDB::GetExtCfgInt(const QString& code, int& value, bool flag)
{
    QString text;
    return GetExtCfgText(code, text, flag) && TryStrToInt(text, value);
}

bool TConfigDB::GetExtCfgFloat(const QString& code, double& value, bool flag)
{
    QString text;
    return GetExtCfgText(code, text, flag) && TryStrToFloat(text, value);
}

bool TConfigDB::GetExtCfgDate(const QString& code, double& value, bool flag)
{
    QString text;
    TDateTime date;
    if (!GetExtCfgText(code, text, flag) || !TryStrToDate(text, date)) return false;
    value = date.Val;
    return true;
}

bool TConfigDB::GetExtCfgBool(const QString& code, bool& value, bool flag)
{
    QString text;
    if (!GetExtCfgText(code, text, flag)) return false;
    // Only the exact word True is true; other texts give false with a successful result.
    value = text == u"True";
    return true;
}

// --- the parameter editor ---

void TConfigDB::ReadParamInfo(TParamInfoList& list, bool create)
{
    try {
        TQuery descr;
        descr.DatabaseName = ValueDatabase;
        descr.SQL << QStringLiteral("select XAR_NAIM, XAR_TYPE, XAR_PRIV from ") + CfgTableSql(ValueDatabase, QStringLiteral("XARACTER")) + QStringLiteral(" where ") +
                         CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"));
        descr.Prepare();
        for (TParamInfoEntry& entry : list) {
            if (!entry.Info) {
                if (!create) continue;
                entry.Info = std::make_unique<TDescPar>();
            }
            TDescPar& info = *entry.Info;
            TDescript defined;
            const bool known = Def && Def->DescribeCode(entry.Code, defined);
            descr.Close();
            descr.ParamByName(QStringLiteral("oboz")).SetAsString(entry.Code);
            descr.Open();
            if (descr.Eof()) {
                info.Found = 0;
                info.Caption = defined.Caption;
                info.Kind = defined.Type;
                info.Private = defined.Private ? 1 : 0;
            } else {
                info.Found = 1;
                info.Caption = descr.FieldByName(QStringLiteral("XAR_NAIM")).AsString();
                info.Kind = descr.FieldByName(QStringLiteral("XAR_TYPE")).AsInteger();
                info.Private = descr.FieldByName(QStringLiteral("XAR_PRIV")).AsString().startsWith(u'T') ? 1 : 0;
            }
            descr.Close();
            // The value the editor shows is the one a read by this operator gives.
            TDescript d(entry.Code, info.Caption, info.Kind, info.Private != 0,
                        known ? defined.DefaultText : QString());
            // A code only the definitions describe shows its stored value too, its default
            // where it has none: a value just written must not vanish from the editor.
            QString text;
            if (info.Found || known) {
                ReadValue(d, text);
            } else {
                text = d.DefaultValueText();
            }
            // A stored date of eight digits is year, month and day: 20240531 splits into 2024, 05
            // and 31 and is shown day first. A text that is not a valid date is shown as stored.
            if (info.Kind == ckDate && text.size() == 8) {
                TDateTime date;
                if (TryEncodeDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.right(2).toInt(), date))
                    text = FormatDateTime(QStringLiteral("dd/mm/yyyy"), date);
            } else if (info.Kind == ckBoolean) {
                text = QString::fromUtf16(text == u"True" ? CommonText::Yes : CommonText::No);
            }
            info.Display = text;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void EditConfigDBParams(TConfigDB& db)
{
    std::vector<TParamEditorPage> pages;
    {
        // The wait box lives only in the inner block, so it is gone before the editor opens.
        // Without definitions the editor gets no pages.
        TWaitBox wait(QString::fromUtf16(CfgDBText::ReadingConfig));
        if (db.Def) {
            for (const QString& group : db.Def->GetGroups()) {
                TParamEditorPage page;
                page.Group = group;
                QStringList codes;
                db.Def->GetGroupCodes(group, codes);
                for (const QString& code : codes) page.Params.push_back({code, nullptr});
                db.ReadParamInfo(page.Params, true);
                pages.push_back(std::move(page));
            }
        }
    }
    ConfigDBServices& s = GetConfigDBServices();
    s.ShowParamEditor(pages, db.OperCode, db.ValueDatabase, s.IsAdministrator());
}

int SelfPartnerCode()
{
    static TDescript own(QStringLiteral("kfg_self"), QStringLiteral("Код Вашего предприятия в справочнике партнеров"),
                         ckInteger, false, QStringLiteral("1"));
    TConfigDB* db = GetConfigDB();
    if (!db) return 1;
    try {
        // Mode 2 returns null for an unknown code instead of raising, and own then serves the
        // read. A standard exception ends at 1, the same as the parameter's default.
        TDescript* d = db->FindDescript(own.Name, 2);
        int value = 1;
        if (db->ReadInt(d ? *d : own, value)) return value;
    } catch (const std::exception&) {
    }
    return 1;
}

// Makes a key of at most 15 characters if prefix has no more than 9. Short names are joined as
// they are; longer ones keep their start and get '~' and five base-36 digits of a CRC-32 over the
// upper-case name. A change to the calculation yields other keys, and values stored under the old
// ones would no longer be found.
QString ConfigParamKey(const QString& prefix, const QString& name)
{
    constexpr int kCodeLength = 15;
    if (prefix.size() + name.size() <= kCodeLength) return prefix + name;
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : name.toUpper().toUtf8()) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    quint32 n = (~crc) % 60466176u;  // 36^5
    QString digits(5, u'0');
    // Filled from the right with leading zeros: 71 gives Z for 35, then 1, so 0001Z.
    for (int i = 4; i >= 0; --i) {
        const int d = int(n % 36);
        digits[i] = QChar(d < 10 ? u'0' + d : u'A' + d - 10);
        n /= 36;
    }
    // Six places go to '~' and the digits: a prefix of 3 leaves 6 characters of the name, one of 9
    // or more leaves none.
    const int kept = std::max(0, kCodeLength - int(prefix.size()) - 6);
    return prefix + name.left(kept) + u'~' + digits;
}

// Returns null while no value database is set. A code registered already wins over the caller's
// caption, kind and default. Otherwise a descriptor is made that lasts as long as the program,
// because the index keeps its address, and the same one is registered again if another TConfigDB
// is installed later.
TDescript* DeclaredDescript(const QString& code, const QString& caption, int kind, const QString& defaultText)
{
    TConfigDB* db = GetConfigDB();
    if (!db || db->ValueDatabase.isEmpty()) return nullptr;
    if (TDescript* d = db->FindDescript(code, 0)) return d;
    static std::map<QString, std::unique_ptr<TDescript>> declared;
    auto& slot = declared[code];
    if (!slot) slot = std::make_unique<TDescript>(code, caption, kind, false, defaultText);
    db->RegisterDescripts(slot.get(), 1);
    return db->FindDescript(code, 0);
}
