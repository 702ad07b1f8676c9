#include "scripting/bp_sql.h"

#include "commondb/commondb_seams.h"
#include "commondb/db_scope_messages.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_arg_value.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/query_runners.h"
#include "queries/sql_script.h"
#include "scripting/bp_dataset.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_string_list.h"
#include "scripting/func_error.h"
#include "tableforms/tf_files.h"

#include <cmath>
#include <iterator>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString Msg(const char16_t* text) { return ScriptMessage(text); }
QString TextArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsString(); }

// The statement words of SQL texts, in capitals.
const char16_t* const kStatementWords[] = {
    u"SELECT ", u"UPDATE ", u"INSERT ", u"DELETE ", u"CREATE ", u"DROP ", u"ALTER ", u"FETCH ", u"DECLARE ",
    u"SET ", u"USE ", u"BEGIN ", u"EXEC ", u"COMMIT ", u"EXECUTE ", u"RESTORE ", u"BACKUP ", u"ROLLBACK ",
    u"TRUNCATE ", u"BREAK ", u"CONTINUE ", u"GOTO ", u"IF ", u"RETURN ", u"WAITFOR ", u"WHILE ", u"GO ",
    u"PRINT ", u"RAISEERROR ", u"CASE ", u"END ", u"CLOSE ", u"CHECKPOINT ", u"SELECT ", u"DATABASEPROPERTY",
    u"SELECT ", u"DATALENGTH", u"DATEDIFF(", u"DATEADD(", u"DATENAME(", u"DATEPART(", u"DAY(", u"DB_ID(",
    u"DBCC ", u"DB_NAME(", u"DENY ", u"DUMP ", u"EXISTS ", u"GETANSINULL(", u"GRANT ", u"KILL ", u"LOAD ",
    u"READTEXT ", u"RECONFIGURE ", u"REFRESH ", u"REPLACE( ", u"REPLICATE(", u"REVERCE(", u"REVOKE ",
    u"SETUSER ", u"SHUTDOWN ", u"TYPEPROPERTY(", u"UNICODE(", u"WRITETEXT ", u"ANALYZE ", u"AUDIT ",
    u"NOAUDIT ", u"COMMENT ", u"LOCK ", u"CLOSE ", u"SAVEPOINT ", u"ALLOCATE ", u"CONNECT ", u"DESCRIBE ",
    u"PREPARE ", u"TYPE ", u"VAR ", u"WHENEVER ", u"ELSIF ", u"LOOP ", u"FOR ", u"CURSOR ", u"EXCEPTION ",
    u"WHEN ", u"THEN ",
};

// The text trimmed, in capitals, its line breaks and tabs made blanks.
QString StatementHead(const QString& text)
{
    QString t = text.trimmed().toUpper();
    for (QChar& c : t)
        if (c.isSpace()) c = u' ';
    return t;
}

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The value of a property, else of a variable, of the procedure.
xVar ProcedureValue(BPPrg* program, const QString& name)
{
    if (program) {
        if (const T_HRef<TProperty>* p = program->Props.Find(name); p && *p) {
            xVar v;
            (*p)->Get(program, v);
            return v;
        }
        if (const T_HRef<TVariable>* v = program->Vars.Find(name); v && *v) return (*v)->Value;
    }
    throw FuncError(Msg(ScriptMsg::SqlVarHead) + name + Msg(ScriptMsg::SqlVarTail), -1);
}

void BindValue(TParam& param, const xVar& value)
{
    switch (value.kind()) {
    case xVar::kNothing: param.Clear(); return;
    case xVar::kInteger: param.SetAsInteger(value.IntegerOf()); return;
    case xVar::kDouble: param.SetAsFloat(value.AsDouble()); return;
    case xVar::kBool: param.SetAsBoolean(value.AsBool()); return;
    case xVar::kDate: {
        const TDateTime d = value.AsDate();
        if (d.Val == std::floor(d.Val))
            param.SetAsDate(d);
        else
            param.SetAsDateTime(d);
        return;
    }
    case xVar::kString: param.SetAsString(value.AsString()); return;
    default: throw FuncCastError(-1);
    }
}

class TSqlBuilder {
public:
    TSqlBuilder(const QString& text, BPPrg* program) : text_(text), program_(program) {}

    TBPSqlText Build()
    {
        const qsizetype n = text_.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = text_[i];
            if (c == u'\'') {
                i = Literal(i);
            } else if (c == u'%') {
                const qsizetype close = text_.indexOf(u'%', i + 1);
                if (close < 0) throw FuncParamError(-1);
                const QString name = text_.mid(i + 1, close - i - 1);
                i = close + 1;
                if (name.isEmpty()) {
                    out_.Sql += u'%';
                    continue;
                }
                Marker(ProcedureValue(program_, name));
                if (i < n && IsNameChar(text_[i])) out_.Sql += u' ';
            } else {
                out_.Sql += c;
                ++i;
            }
        }
        return std::move(out_);
    }

private:
    void Marker(const xVar& value)
    {
        const QString name = QStringLiteral("BP_SQL_V%1").arg(++count_);
        BindValue(out_.Params.CreateParam(ftUnknown, name, ptInput), value);
        out_.Sql += u':' + name;
    }

    // The literal opening at `open`: kept as written unless it holds a %name%, then one
    // parameter. Returns the index past it.
    qsizetype Literal(qsizetype open)
    {
        const qsizetype n = text_.size();
        QString content;  // quotes undoubled, "%%" made "%", values put in
        bool hasName = false;
        xVar only;         // the value when the literal is exactly one %name%
        int pieces = 0;
        qsizetype j = open + 1;
        for (;;) {
            if (j >= n) {
                // An unclosed literal is the server's to refuse; the "%" rules still hold.
                out_.Sql += QStringView(text_).mid(open);
                CheckPercents(QStringView(text_).mid(open + 1));
                return n;
            }
            const QChar c = text_[j];
            if (c == u'\'') {
                if (j + 1 < n && text_[j + 1] == u'\'') {
                    content += u'\'';
                    j += 2;
                    ++pieces;
                    continue;
                }
                break;
            }
            if (c == u'%') {
                const qsizetype close = text_.indexOf(u'%', j + 1);
                if (close < 0) throw FuncParamError(-1);
                const QString name = text_.mid(j + 1, close - j - 1);
                j = close + 1;
                if (name.isEmpty()) {
                    content += u'%';
                    ++pieces;
                    continue;
                }
                only = ProcedureValue(program_, name);
                content += only.IsAssigned() ? only.AsString() : QString();
                hasName = true;
                ++pieces;
                continue;
            }
            content += c;
            ++pieces;
            ++j;
        }
        if (!hasName) {
            out_.Sql += u'\'' + QString(content).replace(u'\'', QStringLiteral("''")) + u'\'';
            return j + 1;
        }
        if (pieces == 1 && only.IsDate())
            Marker(only);
        else
            Marker(xVar(content));
        return j + 1;
    }

    static void CheckPercents(QStringView rest)
    {
        if (rest.count(u'%') % 2 != 0) throw FuncParamError(-1);
    }

    const QString& text_;
    BPPrg* program_;
    TBPSqlText out_;
    int count_ = 0;
};

BPPrg* ProgramOf(TClsObject* object) { return object ? object->Owner : nullptr; }

QString MainDatabaseName()
{
    TDatabase* db = MainDatabase();
    if (!db) throw Exception(DbScopeMessage(DbScopeText::NoMainDatabase));
    return db->DatabaseName;
}

TSqlScriptCache& ScriptCache()
{
    static TSqlScriptCache cache;
    return cache;
}

// Whether the call's values after the query's name start with a list of macro values.
bool MacroListFirst(TValueList& args)
{
    if (args.Count() == 0) return false;
    const xVar first = args.Item(0).GetValue();
    return first.IsObject() || first.IsArray();
}

// The call's values as the query's parameters take them: numbers as they stand, each giving
// its parameter what its text would.
void ArgValues(TValueList& args, std::vector<TQueryMan::TArg>& values)
{
    values.assign(args.Count(), TQueryMan::TArg());
    xVar value;
    for (std::size_t i = 0; i < args.Count(); ++i) {
        args.Item(i).GetValue(value);
        TQueryMan::TArg& arg = values[i];
        switch (value.kind()) {
        case xVar::kInteger:
            arg.Kind = TQueryMan::TArg::kWhole;
            arg.Whole = value.IntegerOf();
            break;
        case xVar::kDouble:
            arg.Kind = TQueryMan::TArg::kNumber;
            arg.Number = value.AsDouble();
            break;
        default: arg.Text = value.AsString(); break;
        }
    }
}

// The prepared query of the description with the call's arguments after the query's name (a
// ListBox first gives the macro values, the rest the parameter values in order), on the main
// database when it names none. The stored description is left as it was: macro values go
// into a copy of it.
std::unique_ptr<TQuery> PreparedQuery(const TQueryInfo& stored, TValueList& args, TQuery* into = nullptr)
{
    std::unique_ptr<TQueryInfo> copy;
    if (args.Count() > 0) {
        const xVar first = args.Item(0).GetValue();
        if (first.IsObject() || first.IsArray()) {
            auto* list = dynamic_cast<BP_StringList*>(first.ObjectPtr());
            if (!list) throw FuncParamError(-1);
            TMacroValues values;
            values.reserve(std::size_t(list->Strings.size()));
            for (const QString& line : list->Strings) values.emplace_back(line);
            copy = std::make_unique<TQueryInfo>(stored);
            SetQueryParams(copy.get(), &values);
            args.Delete(0);
        }
    }
    std::vector<TQueryMan::TArg> values;
    ArgValues(args, values);
    if (into) {
        // A query prepared before: its parameters start as a new query's would.
        TParams& params = into->Params();
        for (int i = 0; i < params.Count(); ++i) params[i] = TParam(params[i].Name);
        TQueryMan::PrepareQuery(into, copy ? *copy : stored, values);
        if (into->DatabaseName.isEmpty()) into->DatabaseName = MainDatabaseName();
        return nullptr;
    }
    auto query = std::make_unique<TQuery>();
    TQueryMan::PrepareQuery(query.get(), copy ? *copy : stored, values);
    if (query->DatabaseName.isEmpty()) query->DatabaseName = MainDatabaseName();
    return query;
}

// A description's one statement that writes rows, run by RunSQL again and again (once per
// card of a run) on SQLite: what its query would bind at each place is worked out straight
// from the call's values, without preparing the query from the description anew, and run on
// the statement the connection keeps for the text. Made from the query after a run of the
// description the usual way, it serves while the description is the one it was made from: the
// same texts (by their data, which it shares: a text changed or loaded anew has data of its
// own), the same parameters with the same types. A call whose values start with a list of
// macro values goes the usual way.
class TDirectRun {
public:
    static std::unique_ptr<TDirectRun> For(const TQueryInfo& info, TQuery& query)
    {
        if (info.QueryType != 0 || info.MacroParams.Count() != 0 || query.SQL.size() != 1) return nullptr;
        const QString text = query.SQL.constFirst();
        const QStringList statements = ScriptCache().Split(text);
        if (statements.size() != 1 || statements.constFirst() != text) return nullptr;
        if (query.Database().ServerKind() != skLocal) return nullptr;
        const TParsedSql parsed = ParseSqlParams(text);
        const QString word = LeadingKeyword(parsed.Sql);
        if (word != QLatin1String("INSERT") && word != QLatin1String("UPDATE") && word != QLatin1String("DELETE"))
            return nullptr;
        auto run = std::make_unique<TDirectRun>();
        const TParams& params = query.Params();
        for (const QString& name : parsed.Names) {
            const TParam* p = params.FindParam(name);
            int at = -1;
            for (int i = 0; p && i < params.Count(); ++i)
                if (&params[i] == p) at = i;
            // A place of no parameter: the usual way refuses it.
            if (at < 0) return nullptr;
            run->paramOfPlace_.push_back(at);
        }
        for (int i = 0; i < params.Count(); ++i) {
            const TQueryParam* desc = info.Params.Find(params[i].Name);
            run->placeOf_.push_back(desc ? info.Params.IndexOf(desc) : -1);
        }
        for (int j = 0; j < info.Params.Count(); ++j) {
            const TQueryParam* d = info.Params.GetItem(j);
            run->descs_.push_back({d, d->Name, d->Value, d->TypeCode, d->Deleted});
        }
        run->descSql_ = info.SQL;
        run->descDatabase_ = info.DatabaseName;
        run->text_ = text;
        run->sql_ = parsed.Sql;
        return run;
    }

    bool Serves(const TQueryInfo& info) const
    {
        if (info.QueryType != 0 || info.MacroParams.Count() != 0 || !Same(info.SQL, descSql_) ||
            !Same(info.DatabaseName, descDatabase_) || info.Params.Count() != int(descs_.size()))
            return false;
        for (std::size_t j = 0; j < descs_.size(); ++j) {
            const TDesc& d = descs_[j];
            const TQueryParam* now = info.Params.GetItem(int(j));
            if (now != d.Desc || !Same(now->Name, d.Name) || !Same(now->Value, d.Value) || now->TypeCode != d.TypeCode ||
                now->Deleted != d.Deleted)
                return false;
        }
        return true;
    }

    // Runs the statement with the call's values as the usual way would bind them; false, and
    // nothing run, where the usual way has to take them.
    bool Run(const TQueryInfo& info, TValueList& args, TQuery& query)
    {
        if (MacroListFirst(args)) return false;
        ArgValues(args, values_);
        // Each parameter's value as PrepareQuery sets it and ExecSQL binds it; a parameter of
        // no description stays without a value.
        bound_.resize(placeOf_.size());
        for (std::size_t i = 0; i < placeOf_.size(); ++i) {
            const int place = placeOf_[i];
            const TQueryParam* desc = info.Params.GetItem(place);
            if (!desc || desc->Deleted) {
                bound_[i] = QVariant();
                continue;
            }
            TParam param;
            if (place < int(values_.size()))
                SetQueryArgValue(param, desc->TypeCode, values_[std::size_t(place)]);
            else
                SetParamTypedValue(param, desc->TypeCode, desc->Value);
            bound_[i] = ToStoredValue(param.Value(), param.DataType, skLocal);
        }
        query.DatabaseName = info.DatabaseName.isEmpty() ? MainDatabaseName() : info.DatabaseName;
        binds_.resize(paramOfPlace_.size());
        for (std::size_t k = 0; k < paramOfPlace_.size(); ++k) binds_[k] = bound_[std::size_t(paramOfPlace_[k])];
        return RunKeptScriptStatement(query.Database(), sql_, binds_, text_);
    }

private:
    static bool Same(const QString& a, const QString& b)
    {
        return a.constData() == b.constData() && a.size() == b.size();
    }
    struct TDesc {
        const TQueryParam* Desc;
        QString Name, Value;
        qint8 TypeCode;
        bool Deleted;
    };
    std::vector<TDesc> descs_;
    QString descSql_, descDatabase_;
    QString text_;                   // the query's text as the description gives it
    QString sql_;                    // the same with ? places
    std::vector<int> placeOf_;       // each parameter of the query: its description's place, -1 for none
    std::vector<int> paramOfPlace_;  // each ? place: the parameter it binds
    // The room of the last run's values, taken again by the next.
    std::vector<TQueryMan::TArg> values_;
    std::vector<QVariant> bound_, binds_;
};

// The queries RunSQL prepared for the descriptions it ran last, each taken again for the next
// run of its description: prepared from the description anew at every run, they keep only
// their parameter list while the text stays the same. A query in use (a run within a run) is
// not taken.
class TRunQueries {
public:
    struct TEntry {
        const TQueryInfo* Info = nullptr;
        std::unique_ptr<TQuery> Query = std::make_unique<TQuery>();
        std::unique_ptr<TDirectRun> Direct;
        bool Busy = false;
    };
    TEntry* Take(const TQueryInfo* info)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->Info != info || it->Busy) continue;
            if (it != entries_.begin()) entries_.splice(entries_.begin(), entries_, it);
            entries_.front().Busy = true;
            return &entries_.front();
        }
        for (auto it = entries_.rbegin(); entries_.size() >= kLimit && it != entries_.rend(); ++it) {
            if (it->Busy) continue;
            entries_.erase(std::next(it).base());
            break;
        }
        entries_.emplace_front();
        entries_.front().Info = info;
        entries_.front().Busy = true;
        return &entries_.front();
    }

private:
    static constexpr std::size_t kLimit = 8;
    std::list<TEntry> entries_;  // most recently used first
};

TRunQueries& RunQueries()
{
    static TRunQueries queries;
    return queries;
}

void RunSQL(TValueList& args, TClsObject* object)
{
    if (args.Count() == 0) throw FuncParamError(-1);
    const QString text = TextArg(args, 0);
    if (const TQueryInfo* stored = QueryMan().FindQuery(text)) {
        if (stored->ReturnsRows) throw FuncError(Msg(ScriptMsg::SqlReturnsRows), -1);
        args.Delete(0);
        TRunQueries::TEntry* kept = RunQueries().Take(stored);
        struct TRelease {
            TRunQueries::TEntry* Entry;
            ~TRelease() { Entry->Busy = false; }
        } release{kept};
        try {
            TQuery* query = kept->Query.get();
            if (kept->Direct && !kept->Direct->Serves(*stored)) kept->Direct.reset();
            if (kept->Direct && kept->Direct->Run(*stored, args, *query)) return;
            PreparedQuery(*stored, args, query);
            if (stored->QueryType == 0) {
                RunSqlScript(*query, &ScriptCache());
                if (!kept->Direct) kept->Direct = TDirectRun::For(*stored, *query);
            } else {
                query->ExecSQL();
            }
        } catch (const FuncError&) {
            throw;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(Msg(ScriptMsg::SqlQueryFailed) + text + Msg(ScriptMsg::SqlQueryFailedTail) + e.Message());
        }
        return;
    }
    if (!IsSqlText(text)) throw FuncError(QueryMsg::Text(QueryMsg::NoQueryWithAlias) + text, -1);
    const TBPSqlText sql = SubstituteSqlVars(text, ProgramOf(object));
    try {
        RunSqlScript(MainDatabaseName(), sql.Sql, sql.Params, &ScriptCache());
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw FuncError(Msg(ScriptMsg::SqlTextFailed) + e.Message(), -1);
    }
}

class Exec_RunSQL : public TFunction {
public:
    Exec_RunSQL() : TFunction(-1, QString()) {}
    void Execute(TValueList& args, TClsObject* object) override { RunSQL(args, object); }
};

// The data-set objects of named queries that procedures let go, each closed over its query
// and taken again by the next SQL() of its description, so that a procedure opening the same
// query once per call does not make and free the object, its query and a member per field
// each time. An object is kept only when nothing of it was changed and none of its members is
// held elsewhere (a new object would be the same); taken again, its query is prepared from
// the description anew and opened, and it keeps its members only when the fields are the
// ones it had. The description is only a hint: an object of another text takes its fields
// from its opening like any new one.
class TIdleSqlObjects {
public:
    ~TIdleSqlObjects() { Gone() = true; }
    static bool& Gone()
    {
        static bool gone = false;
        return gone;
    }
    std::unique_ptr<BP_DataSet> Take(const TQueryInfo* info)
    {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->first != info) continue;
            std::unique_ptr<BP_DataSet> object = std::move(it->second);
            entries_.erase(std::next(it).base());
            return object;
        }
        return nullptr;
    }
    void Put(const TQueryInfo* info, std::unique_ptr<BP_DataSet> object)
    {
        if (entries_.size() >= kLimit) entries_.erase(entries_.begin());
        entries_.emplace_back(info, std::move(object));
    }

private:
    static constexpr std::size_t kLimit = 4;
    std::vector<std::pair<const TQueryInfo*, std::unique_ptr<BP_DataSet>>> entries_;  // the latest last
};

TIdleSqlObjects& IdleSqlObjects()
{
    static TIdleSqlObjects objects;
    return objects;
}

// The last holder of a named query's object let it go: the object is freed, or closed and
// kept for the description's next SQL().
struct TKeepIdle {
    const TQueryInfo* Info;
    void operator()(BP_DataSet* raw) const noexcept
    {
        std::unique_ptr<BP_DataSet> object(raw);
        if (TIdleSqlObjects::Gone()) return;
        try {
            TDataSet* ds = object->DataSet();
            if (!ds || !ds->Filter().isEmpty() || !object->AsAttached()) return;
            ds->Close();
            if (ds->Active()) return;
            IdleSqlObjects().Put(Info, std::move(object));
        } catch (...) {
        }
    }
};

// The data-set object over its own query: it owns the query once it is made an instance. The
// object of a named query's description is kept for its next SQL() when let go.
T_HRef<TClsObject> OpenedObject(std::unique_ptr<TQuery> query, const TQueryInfo* info = nullptr)
{
    std::shared_ptr<BP_DataSet> object;
    if (info)
        object = std::shared_ptr<BP_DataSet>(new BP_DataSet, TKeepIdle{info});
    else
        object = std::make_shared<BP_DataSet>();
    object->SetDataSet(query.get());
    try {
        object->Attach();
    } catch (...) {
        object->SetDataSet(nullptr);
        throw;
    }
    query.release();
    return object;
}

// The object of the description's query let go before, its query prepared with the call's
// arguments and opened; null when none is kept.
T_HRef<TClsObject> ReopenedObject(const TQueryInfo& stored, TValueList& args)
{
    std::unique_ptr<BP_DataSet> object = IdleSqlObjects().Take(&stored);
    if (!object) return nullptr;
    auto* query = static_cast<TQuery*>(object->DataSet());
    PreparedQuery(stored, args, query);
    object->OpenDataSet();
    if (!object->Reattach()) {
        // Other fields: a new object over the opened query.
        std::unique_ptr<TQuery> owned(query);
        object->SetDataSet(nullptr);
        object.reset();
        return OpenedObject(std::move(owned), &stored);
    }
    return std::shared_ptr<BP_DataSet>(object.release(), TKeepIdle{&stored});
}

class H_BP_DataSet : public TClsHandle {
public:
    H_BP_DataSet() : TClsHandle(QStringLiteral("DataSet")) {}
    T_HRef<TClsObject> CreateInstance(BPPrg* program, TValueList& args) override
    {
        if (args.Count() == 0) throw FuncParamError(-1);
        const QString text = TextArg(args, 0);
        if (const TQueryInfo* stored = QueryMan().FindQuery(text)) {
            if (!stored->ReturnsRows) throw FuncError(Msg(ScriptMsg::SqlNoRows), -1);
            args.Delete(0);
            try {
                if (T_HRef<TClsObject> object = ReopenedObject(*stored, args)) return object;
                return OpenedObject(PreparedQuery(*stored, args), stored);
            } catch (const FuncError&) {
                throw;
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& e) {
                throw Exception(Msg(ScriptMsg::SqlOpenFailed) + e.Message());
            }
        }
        const QString head = StatementHead(text);
        if (!head.startsWith(u"SELECT ") && !text.trimmed().startsWith(u"CALL "))
            throw FuncError(QueryMsg::Text(QueryMsg::NoQueryWithAlias) + text, -1);
        TBPSqlText sql = SubstituteSqlVars(text, program);
        try {
            auto query = std::make_unique<TQuery>();
            query->DatabaseName = MainDatabaseName();
            query->SQL = QStringList{sql.Sql};
            query->Params().AssignValues(sql.Params);
            return OpenedObject(std::move(query));
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(Msg(ScriptMsg::SqlTextFailed) + e.Message());
        }
    }
};

// A key text written with its own quotes ('abc', as the filter text once took it) is the
// text inside them.
QString KeyValueText(const QString& value)
{
    const QString t = value.trimmed();
    if (t.size() >= 2 && t.front() == u'\'' && t.back() == u'\'')
        return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return value;
}

class Exec_XFile : public TFunction {
public:
    Exec_XFile() : TFunction(3, Msg(ScriptMsg::DescXFile)) {}
    void Execute(TValueList& args, TClsObject*) override
    {
        FileCommandByKey(TextArg(args, 0), TextArg(args, 1), KeyValueText(TextArg(args, 2)));
    }
};

class BP_xRefresh : public TFunction {
public:
    BP_xRefresh() : TFunction(1, Msg(ScriptMsg::DescXRefresh)) {}
    void Execute(TValueList& args, TClsObject*) override { RefreshTableForms(TextArg(args, 0), nullptr); }
};

class Get_TableVersion : public TFunction {
public:
    Get_TableVersion() : TFunction(0, Msg(ScriptMsg::DescTableVersion)) {}
    // The table layer's table stands on the table component.
    void GetValue(TValueList&, TClsObject*, xVar& result) override { result = xVar(10); }
};

}  // namespace

TBPSqlText SubstituteSqlVars(const QString& text, BPPrg* program) { return TSqlBuilder(text, program).Build(); }

bool IsSqlText(const QString& text)
{
    const QString head = StatementHead(text);
    for (const char16_t* word : kStatementWords)
        if (head.startsWith(QStringView(word))) return true;
    return false;
}

void RegisterBPSqlBuiltins()
{
    RegisterClassHandle(QStringLiteral("SQL"), new H_BP_DataSet);
    TClsObject::AddMethod(nullptr, QStringLiteral("RunSQL"), new Exec_RunSQL);
    TClsObject::AddMethod(nullptr, QStringLiteral("XFile"), new Exec_XFile);
    TClsObject::AddMethod(nullptr, QStringLiteral("xRefresh"), new BP_xRefresh);
    TClsObject::AddMethod(nullptr, QStringLiteral("TableVersion"), new Get_TableVersion);
    RegisterDataSetFunctions();
}
