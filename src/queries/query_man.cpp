/*
 * Keeps the query descriptions of one store in memory, finds them by name and turns them into data
 * sets ready to open. Load fills the list, FindQuery serves the methods that take an alias, and
 * PrepareQuery puts the text and the parameter values into a TQuery. FindQuery's pointers belong
 * to the list and die with the next Load. Result windows are reached through the hooks of
 * QueryWindows(), each tested before use. Changes go to the store after an administrator check,
 * and two small per-thread caches spare repeated name comparisons. InstallQueryLibrary ties the
 * shared manager to the services that other libraries call.
 */
#include "queries/query_man.h"
#include "queries/query_arg_value.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/float_text.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/stored_proc.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"
#include "queries/query_param_values.h"
#include "queries/sql_script.h"
#include "queries/tab_tran_queries.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_checks.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

QString Msg(const char16_t* text) { return QueryMsg::Text(text); }

void Warn(const QString& text)
{
    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, mbOK, mrOk);
}

// A command whose window the query library has not built yet.
bool NotAvailable(const QString& alias)
{
    // The result is false in every case, so a caller can return it as its own answer when a window
    // hook is empty.
    InfoBox(ApplicationTitle(), QString::fromUtf16(CommonText::CommandNotAvailable) + alias);
    return false;
}

// The query components registered on forms, in order of registration. The pointers are not owned,
// so a component has to be unregistered before it is destroyed.
std::vector<TQueryCom*>& FormComs()
{
    static std::vector<TQueryCom*> coms;
    return coms;
}

// Where the text's ORDER BY begins, found without regard to case outside literals and
// comments; -1 when it has none. The last one outside brackets wins (a sub-select's
// ORDER BY is not the statement's).
qsizetype FindOrderBy(const QString& text)
{
    // In "SELECT a FROM (SELECT b FROM t ORDER BY b) x ORDER BY a" the first ORDER BY stands at
    // depth 1 and is passed over; the second, at depth 0, is the one returned.
    qsizetype found = -1;
    int depth = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Jumps to the closing quote; an unclosed literal takes the rest of the text. A doubled
        // quote, as in 'it''s', reads as two literals side by side, which skips the same
        // characters.
        if (c == u'\'' || c == u'"') {
            qsizetype j = text.indexOf(c, i + 1);
            i = j < 0 ? n : j;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            const qsizetype j = text.indexOf(u'\n', i);
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A stray closing bracket must not take the depth below zero, or a later ORDER BY of
            // the statement itself would no longer be seen at depth 0.
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && (c == u'o' || c == u'O') && (i == 0 || !text[i - 1].isLetterOrNumber()) &&
                   text.mid(i, 5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0) {
            qsizetype j = i + 5;
            // White space must follow, so a name such as ORDERS is passed over, and so is an ORDER
            // that ends the text.
            if (j >= n || !text[j].isSpace()) continue;
            while (j < n && text[j].isSpace()) ++j;
            // BY must end as a word too: "ORDER BYTES" does not count. The loop goes on after a
            // match, so a later one replaces it.
            if (text.mid(j, 2).compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0 &&
                (j + 2 >= n || !text[j + 2].isLetterOrNumber()))
                found = i;
        }
    }
    return found;
}

}  // namespace

TQueryWindows& QueryWindows()
{
    static TQueryWindows windows;
    return windows;
}

// Only the store's name is set here; the store is not opened and the list stays empty until Load.
TQueryMan::TQueryMan() : Path(Msg(QueryMsg::DefaultStore)) {}

namespace {

// Every loading of a manager's list, counted: a place found in a list is good while no list
// was loaded since.
std::atomic<unsigned>& ListLoads()
{
    // Atomic because the caches that compare it are kept per thread, while the count is shared by
    // all threads and managers.
    static std::atomic<unsigned> loads{0};
    return loads;
}

// The places of the names last found, for a procedure that runs the same few queries once per
// card. A name is kept as the very text it was asked with (one of its own store, never a text
// over another's characters): a shared text never changes in place, so a text at the same
// address and of the same size is that name.
struct TLastFound {
    // Null in an entry not yet used, which no manager's address can equal.
    const TQueryMan* Man = nullptr;
    unsigned Loads = 0;
    // Holding a share of the text keeps its characters alive, so their address cannot pass to
    // another name while the entry stands.
    QString Alias;
    std::size_t Index = 0;
};
struct TLastFoundList {
    static constexpr std::size_t kSize = 4;
    std::array<TLastFound, kSize> Items;
    std::size_t Next = 0;  // the one replaced by the next name found
};
// One list per thread, so lookups read and change it without a lock.
thread_local TLastFoundList lastFound;

}  // namespace

// Raises the count so that a manager later built at the same address cannot match places
// remembered for this one.
TQueryMan::~TQueryMan() { ++ListLoads(); }

QString TQueryMan::StorePath() const { return ResolveQueryStorePath(Path); }

// Replaces the whole list with what the store holds now. The new list is built aside, so a
// description that fails to load raises its error and leaves the old list in use.
void TQueryMan::Load()
{
    TConfigBase store;
    if (!store.Open(StorePath(), true, Msg(QueryMsg::StoreKind))) {
        // From here ShowQueryList refuses to open the wizard. Abort leaves by an exception, so the
        // old list is kept.
        valid_ = false;
        Abort();
    }
    decltype(items_) items;
    ForEachQueryKey(store, [&](const QString& key) {
        auto info = std::make_unique<TQueryInfo>();
        info->Load(store, key);
        items.emplace_back(key, std::move(info));
    });
    store.Close();
    // Counted before the list is replaced, so a place remembered from the old list is not used in
    // the new one.
    ++ListLoads();
    // The old descriptions are destroyed here, and with them every pointer FindQuery gave out
    // earlier.
    items_ = std::move(items);
}

// Returns the list's own description, not a copy, or null. Without fqReport a failure is silent;
// with fqReturnsRows a description that returns no rows counts as a failure and has its own
// warning. The first match in store order wins, without regard to case.
TQueryInfo* TQueryMan::FindQuery(const QString& alias, int flags) const
{
    // Letter case changes no name's length (a character and its other case stand in the same
    // plane): names of another length are passed without comparing them.
    TLastFoundList& last = lastFound;
    auto it = items_.end();
    if (!alias.isEmpty()) {
        // A hit needs the same characters in memory, the same manager and no load since. Anything
        // less falls through to the search, so a miss costs time but never gives a wrong name.
        for (const TLastFound& f : last.Items) {
            if (f.Alias.constData() == alias.constData() && f.Alias.size() == alias.size() && f.Man == this &&
                f.Loads == ListLoads() && f.Index < items_.size()) {
                it = items_.begin() + std::ptrdiff_t(f.Index);
                break;
            }
        }
    }
    if (it == items_.end()) {
        it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) {
            return item.first.size() == alias.size() && item.first.compare(alias, Qt::CaseInsensitive) == 0;
        });
        // A capacity of 0 marks a text that does not own its characters, such as a QStringLiteral.
        // Its address proves nothing about later contents, so it is not remembered.
        if (it != items_.end() && !alias.isEmpty() && alias.capacity() > 0) {
            last.Items[last.Next] = {this, ListLoads(), alias, std::size_t(it - items_.begin())};
            // The places are used in turn, 0, 1, 2, 3 and 0 again, so a fifth name pushes out the
            // oldest.
            last.Next = (last.Next + 1) % TLastFoundList::kSize;
        }
    }
    if (it == items_.end()) {
        if (flags & fqReport) Warn(Msg(QueryMsg::NoDescriptionInFile).arg(StorePath(), alias));
        return nullptr;
    }
    if (!(flags & fqReturnsRows) || it->second->ReturnsRows) return it->second.get();
    if (flags & fqReport) Warn(Msg(QueryMsg::BadDescriptionInFile).arg(alias, StorePath()));
    return nullptr;
}

// Copies the description, so the caller can change the target without touching the list. When the
// alias is unknown the target stays as it was.
bool TQueryMan::GetQuery(const QString& alias, TQueryInfo& target) const
{
    const TQueryInfo* info = FindQuery(alias);
    if (!info) return false;
    target.Assign(*info);
    return true;
}

// Writes to the store only: the list in memory keeps the earlier description until the next Load.
void TQueryMan::SaveQuery(const TQueryInfo& info) const
{
    // A named query's SQL runs with the login of whoever opens it.
    RequireAdministratorRight();
    TConfigBase store;
    store.Open(StorePath(), true, QString());
    info.Save(store);
    store.Close();
}

void TQueryMan::StoreEditedQuery(const TQueryInfo& info, const QString& oldKey)
{
    // Checked before the store is opened, so a refused user changes nothing.
    RequireAdministratorRight();
    TConfigBase store;
    if (!store.Open(StorePath(), true, QString())) Abort();
    try {
        StoreQueryDescription(store, info, oldKey);
    } catch (...) {
        // The store is closed on the failure path too, and the error goes on to the caller with
        // the list not reloaded.
        store.Close();
        throw;
    }
    store.Close();
    // Makes the new name findable and drops the old one. Pointers taken from FindQuery before this
    // call are dead once it returns.
    Load();
}

// Reads the store itself and not the list in memory, so descriptions saved since the last Load
// appear too. With descriptions an entry reads "GROUP.NAME [text]", the form RefAlias and
// RefDescription take apart.
void TQueryMan::ListAliases(QStringList& list, bool withDescriptions, bool refBooksOnly) const
{
    TConfigBase store;
    store.Open(StorePath(), true, QString());
    list.clear();
    ForEachQueryKey(store, [&](const QString& key) {
        TQueryInfo info;
        info.Load(store, key);
        if (refBooksOnly && !info.RefBook) return;
        list << (withDescriptions ? key + QStringLiteral(" [") + info.Description + u']' : key);
    });
    store.Close();
}

// Works from the list in memory. An unknown alias gives an empty list and no message.
void TQueryMan::ListFields(const QString& alias, QStringList& list, bool withDescriptions) const
{
    list.clear();
    const TQueryInfo* info = FindQuery(alias);
    if (!info) return;
    for (const auto& f : info->Fields)
        list << (withDescriptions ? f->Name + QStringLiteral(" [") + f->Description + u']' : f->Name);
}

// The first field marked Unique, in the description's order; empty when none is marked.
QString TQueryMan::KeyField(const TQueryInfo& info)
{
    for (const auto& f : info.Fields)
        if (f->Unique) return f->Name;
    return {};
}

void TQueryMan::PrepareQuery(TQuery* query, const TQueryInfo& info) { PrepareQuery(query, info, QStringList()); }

namespace {

// The text and the parameters' types of the description in the query; its parameters are
// given their values after.
void PrepareQueryText(TQuery* query, const TQueryInfo& info);

// SetParamTypedValue of the value's text, the number set straight where the text would
// give it as it stands.
void SetParamArgValue(TParam& param, qint8 typeCode, const TQueryMan::TArg& value)
{
    using TArg = TQueryMan::TArg;
    if (value.Kind == TArg::kText) {
        SetParamTypedValue(param, typeCode, value.Text);
        return;
    }
    switch (typeCode) {
    case qvtNumber:
    case qvtCurrency: {
        double x;
        // A whole number is used directly. Any other must pass TryFloatTextValue, and one that
        // does not goes through its text at the end of the function.
        if (value.Kind == TArg::kWhole)
            x = value.Whole;
        else if (!TryFloatTextValue(value.Number, x))
            break;
        param.DataType = typeCode == qvtNumber ? ftFloat : ftCurrency;
        if (typeCode == qvtNumber)
            param.SetAsFloat(x);
        else
            param.SetAsCurrency(x);
        return;
    }
    case qvtInteger: {
        // A whole number within the integers is written as its digits.
        const double x = value.Kind == TArg::kWhole ? double(value.Whole) : value.Number;
        // 7.0 is set as the integer 7, while 7.5, 3000000000 and a NaN (which differs from its own
        // trunc) leave the switch and go through their text. The range test must come before the
        // cast, which is undefined for a value outside int.
        if (x != std::trunc(x) || x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            break;
        param.DataType = ftInteger;
        param.SetAsInteger(value.Kind == TArg::kWhole ? value.Whole : static_cast<int>(x));
        return;
    }
    default: break;
    }
    // Reached by the type codes without a case above and by the numbers that left the switch.
    SetParamTypedValue(param, typeCode,
                       value.Kind == TArg::kWhole ? QString::number(value.Whole) : FloatToStr(value.Number));
}

}  // namespace

void SetQueryArgValue(TParam& param, qint8 typeCode, const TQueryMan::TArg& value)
{
    SetParamArgValue(param, typeCode, value);
}

namespace {

// The place in the description of each of a query's parameters (the first of its name, -1 for
// none). The last few lists are kept with the very name texts they were found for (texts of
// their own store, never over another's characters): names at the same addresses and of the
// same sizes are those names, and have the same places; a query prepared once per card finds
// its parameters without comparing a name.
class TParamPlaces {
public:
    // Element i of the result is the place of query parameter i among the descriptions. The
    // reference points into the cache, so it is to be used before the next call on this thread,
    // which may refill that entry.
    const std::vector<int>& Of(const TParams& params, const TQueryParams& descs)
    {
        for (const TEntry& e : entries_)
            if (e.Matches(params, descs)) return e.At;
        TEntry& e = entries_[next_];
        e.Params.clear();
        e.Descs.clear();
        e.At.clear();
        bool keep = true;
        for (int i = 0; i < params.Count(); ++i) {
            const TQueryParam* desc = descs.Find(params[i].Name);
            // Find gives the first description of the name, so a name that occurs twice among the
            // query's parameters gets the same place both times.
            e.At.push_back(desc ? descs.IndexOf(desc) : -1);
            e.Params.push_back(params[i].Name);
            // One name that does not own its characters is enough to keep the whole list out of
            // the cache, since a later match by address could then be false.
            keep = keep && params[i].Name.capacity() > 0;
        }
        for (const auto& d : descs) {
            e.Descs.push_back(d->Name);
            keep = keep && d->Name.capacity() > 0;
        }
        if (!keep) {
            // Not kept: the next list takes the room again.
            e.Params.clear();
            e.Descs.clear();
            // Marks the entry as not to be matched. At is still correct for this call, and next_
            // does not move, so the other three lists survive.
            e.Fresh = true;
            return e.At;
        }
        e.Fresh = false;
        next_ = (next_ + 1) % entries_.size();
        return e.At;
    }

private:
    struct TEntry {
        std::vector<QString> Params, Descs;
        std::vector<int> At;
        bool Fresh = true;  // holds no list to be found again
        static bool Same(const QString& a, const QString& b)
        {
            // Compares addresses and sizes, never characters. Equal texts stored apart count as
            // different, which only means the places are worked out again.
            return a.constData() == b.constData() && a.size() == b.size();
        }
        bool Matches(const TParams& params, const TQueryParams& descs) const
        {
            // With the counts equal, the indexing below stays within both vectors.
            if (Fresh || int(Params.size()) != params.Count() || int(Descs.size()) != descs.Count()) return false;
            for (int i = 0; i < params.Count(); ++i)
                if (!Same(Params[std::size_t(i)], params[i].Name)) return false;
            std::size_t j = 0;
            for (const auto& d : descs)
                if (!Same(Descs[j++], d->Name)) return false;
            return true;
        }
    };
    std::array<TEntry, 4> entries_;
    std::size_t next_ = 0;
};

thread_local TParamPlaces paramPlaces;

}  // namespace

// Values are matched by place in the description, not by order in the text. With parameters A, B
// described and a text using :B before :A, the values {1, 2} give B 2 and A 1. A place past the
// end of the values takes the description's own value, and an empty list does so for every
// parameter.
void TQueryMan::PrepareQuery(TQuery* query, const TQueryInfo& info, const std::vector<TArg>& values)
{
    if (!query) return;
    PrepareQueryText(query, info);
    TParams& params = query->Params();
    // Has to follow PrepareQueryText, because the query's parameters come from the text set there.
    const std::vector<int>& places = paramPlaces.Of(params, info.Params);
    for (int i = 0; i < params.Count(); ++i) {
        const int place = places[std::size_t(i)];
        const TQueryParam* desc = info.Params.GetItem(place);
        // A query parameter with no description, or with one marked as removed, is left without a
        // value from here.
        if (!desc || desc->Deleted) continue;
        const int at = values.empty() ? -1 : place;
        if (at >= 0 && at < int(values.size()))
            SetParamArgValue(params[i], desc->TypeCode, values[std::size_t(at)]);
        else
            SetParamTypedValue(params[i], desc->TypeCode, desc->Value);
    }
}

namespace {

void PrepareQueryText(TQuery* query, const TQueryInfo& info)
{
    query->Close();
    query->DatabaseName = info.DatabaseName;
    // A query prepared again with the text it has keeps its list, so that the text is not
    // compared again for its parameters.
    const auto setText = [query](QString text) {
        if (query->SQL.size() == 1 && query->SQL.constFirst() == text) return;
        query->SQL = QStringList{std::move(text)};
    };
    if (info.QueryType == 0) {
        QStringList macros;
        // An excess parameter has no placeholder, so counting it would shift the values after it.
        // An empty value goes in as one space, which keeps the words around the placeholder apart:
        // "a%sb" becomes "a b".
        for (const auto& m : info.MacroParams)
            if (!m->Excess) macros << (m->Value.isEmpty() ? QStringLiteral(" ") : m->Value);
        if (macros.size() > kMaxMacroValues) {
            // The text is cleared on both error paths, so a caller that catches the error is not
            // left with the text of an earlier query.
            query->SQL.clear();
            throw EQueryComError(Msg(QueryMsg::TooManyMacroParams).arg(info.ReferenceAlias()).arg(kMaxMacroValues));
        }
        QString text;
        try {
            text = SubstituteMacroParams(info.SQL, macros);
        } catch (...) {
            query->SQL.clear();
            throw;
        }
        setText(std::move(text));
    } else {
        query->SQL.clear();
        query->SQL = QStringList{ProcedureCallText(info, query->Database().ServerKind())};
    }
}

}  // namespace

// Follows the same rules as the overload with typed values, but looks each name up anew and
// converts the value from text.
void TQueryMan::PrepareQuery(TQuery* query, const TQueryInfo& info, const QStringList& values)
{
    if (!query) return;
    PrepareQueryText(query, info);
    TParams& params = query->Params();
    for (int i = 0; i < params.Count(); ++i) {
        const TQueryParam* desc = info.Params.Find(params[i].Name);
        if (!desc || desc->Deleted) continue;
        const int at = values.isEmpty() ? -1 : info.Params.IndexOf(desc);
        SetParamTypedValue(params[i], desc->TypeCode, at >= 0 && at < values.size() ? values[at] : desc->Value);
    }
}

// Runs a query for its effect and not for its rows: parameters are asked first, then a
// confirmation, then it is executed and the table forms are refreshed. Either refusal ends it
// quietly, with nothing run.
void TQueryMan::RunQuery(const QString& alias, bool skipAsk, bool skipConfirm)
{
    try {
        TQueryCom com;
        com.SetPath(Path);
        com.SetQueryAlias(alias);
        // Every run works on its own data set; the description is not changed by it.
        std::unique_ptr<TDBDataSet> ds = com.CreateDataSet();
        const TQueryInfo& info = *com.QueryInfo();
        if (!skipAsk && info.Params.Count() > 0 && !AskQueryParams(com, *ds)) return;
        if (!skipConfirm &&
            GetPrompts().Message(TMsgKind::Confirmation, info.Description, Msg(QueryMsg::AskModify), mbYes | mbNo,
                                 mrYes) != mrYes)
            return;
        {
            // The inner braces end the wait box before the forms are refreshed; on an error it is
            // gone before the message is shown.
            TWaitBox wait(Msg(QueryMsg::Running));
            if (auto* proc = dynamic_cast<TStoredProc*>(ds.get())) {
                proc->ExecProc();
            } else {
                // The static cast relies on CreateDataSet giving a TQuery whenever it does not
                // give a TStoredProc. The lines are joined first, as the script runner takes one
                // text.
                auto& q = static_cast<TQuery&>(*ds);
                RunSqlScript(q.DatabaseName, q.SQL.join(u'\n'), q.Params());
            }
        }
        ::RefreshTableForms(QString());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // EAbort is caught before this and shows nothing, as it stands for a silent cancel. Other
        // standard exceptions are shown here and do not reach the caller.
        ShowAppException(e);
    }
}

void* TQueryMan::ShowQueryResult(TQueryInfo* info, bool skipAsk)
{
    // A description that returns no rows gives null without a message, unlike the two cases below.
    if (!info || !info->ReturnsRows) return nullptr;
    if (info->Fields.Count() == 0) {
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), Msg(QueryMsg::NoFields), mbOK, mrOk);
        return nullptr;
    }
    const auto& window = QueryWindows().ShowQueryResult;
    if (!window) {
        NotAvailable(info->ReferenceAlias());
        return nullptr;
    }
    return window(*info, skipAsk);
}

bool TQueryMan::ShowQueryWindow(TQueryInfo* info, bool skipAsk)
{
    if (!info) return false;
    const auto& window = QueryWindows().ShowQueryWindow;
    return window ? window(*info, skipAsk) : NotAvailable(info->ReferenceAlias());
}

bool TQueryMan::ShowQueryByAlias(const QString& alias, bool skipAsk)
{
    // FindQuery has already warned when this is null, so false needs no further message from the
    // caller.
    TQueryInfo* info = FindQuery(alias, fqReport | fqReturnsRows);
    return info && ShowQueryWindow(info, skipAsk);
}

bool TQueryMan::TestQuery(TQueryInfo* info, bool skipAsk)
{
    if (!info) return false;
    const auto& window = QueryWindows().TestQuery;
    return window ? window(*info, skipAsk) : NotAvailable(info->ReferenceAlias());
}

bool TQueryMan::TestQueryByAlias(const QString& alias, bool skipAsk)
{
    TQueryInfo* info = FindQuery(alias, fqReport | fqReturnsRows);
    return info && TestQuery(info, skipAsk);
}

bool TQueryMan::LookupQuery(const QString& alias, TDBDataSet& dataSet, const QString& captionSuffix)
{
    TQueryInfo* info = FindQuery(alias, fqReport | fqReturnsRows);
    if (!info) return false;
    const auto& window = QueryWindows().LookupQuery;
    return window ? window(*info, dataSet, captionSuffix) : NotAvailable(alias);
}

// Writes into the description itself. Given one from the list, the values become its defaults for
// later runs until the next Load. Surplus values are ignored, and parameters without a value keep
// theirs: two values for three parameters leave the third alone.
void TQueryMan::SetParamValues(TQueryInfo* info, const QStringList& values)
{
    if (!info) return;
    const int n = std::min(int(values.size()), info->Params.Count());
    for (int i = 0; i < n; ++i) info->Params.GetItem(i)->Value = values[i];
}

void TQueryMan::SetParamValuesByAlias(const QString& alias, const QStringList& values)
{
    // An unknown alias passes null on, which is ignored without a warning.
    SetParamValues(FindQuery(alias), values);
}

void TQueryMan::SetQueryCaption(const QString& alias, const QString& caption)
{
    if (TQueryInfo* info = FindQuery(alias, fqReport)) info->Caption = caption;
}

void TQueryMan::ShowQueryList(const QString& storeName)
{
    // Set to false by a Load that could not open the store.
    if (!valid_) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), Msg(QueryMsg::WizardOff), mbOK, mrOk);
        return;
    }
    const auto& window = QueryWindows().ShowQueryList;
    if (window) window(ResolveQueryStorePath(storeName), *this);
    else NotAvailable(storeName);
}

QString TQueryMan::RefAlias(const QString& reference)
{
    // "SALES.LIST [Monthly list]" gives "SALES.LIST"; a reference without brackets comes back
    // whole, only trimmed.
    return reference.section(u'[', 0, 0).section(u']', 0, 0).trimmed();
}

QString TQueryMan::RefDescription(const QString& reference)
{
    // Without an opening bracket there is no description. "LIST [Monthly]" gives "Monthly", cut at
    // the first closing bracket after the opening one.
    const qsizetype open = reference.indexOf(u'[');
    if (open < 0) return {};
    return reference.mid(open + 1).section(u']', 0, 0).trimmed();
}

// Collects the first word of each item in the FROM clause: "select * from t1 a, t2 where x = 1"
// gives t1 and t2, the alias a being dropped.
void TQueryMan::FromTables(const QString& selectText, QStringList& list)
{
    list.clear();
    // The added space lets a keyword that ends the text match too, since each is searched for with
    // a space after it.
    const QString upper = selectText.toUpper() + u' ';
    const qsizetype from = upper.indexOf(QLatin1String("FROM "));
    if (from < 0) return;
    qsizetype end = -1;
    // The words are tried in this order and the first one present ends the clause; with none, it
    // runs to the end of the text.
    for (const char* word : {"WHERE ", "GROUP ", "ORDER ", "HAVING "}) {
        end = upper.indexOf(QLatin1String(word));
        if (end >= 0) break;
    }
    const qsizetype start = from + 4;
    QString clause = (selectText + u' ').mid(start, end < 0 ? -1 : std::max<qsizetype>(0, end - start));
    clause = clause.trimmed().remove(u'\r');
    for (const QString& part : clause.split(u',', Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        if (item.isEmpty() || list.size() >= kMaxMacroValues) break;
        QString word = item.section(u' ', 0, 0, QString::SectionSkipEmpty).trimmed();
        word.remove(u'"').remove(u'\'');
        list << word;
    }
}

void TQueryMan::Reload() { Load(); }

bool TQueryMan::Find(const QString& alias, bool& returnsRows)
{
    const TQueryInfo* info = FindQuery(alias);
    // Set in both cases: an unknown alias gives false, so the caller never reads an old value.
    returnsRows = info && info->ReturnsRows;
    return info != nullptr;
}

// For fields the caller cannot do without: a missing one raises an error naming the query and the
// field, and no null is returned. The reference belongs to the data set.
TField& QueryFieldOrFail(TDataSet& query, const TQueryInfo& info, const QString& name)
{
    if (TField* f = query.FindField(name)) return *f;
    throw Exception(QString::fromUtf16(QueryMsg::AliasNotFoundBegin) + info.ReferenceAlias() +
                    QString::fromUtf16(QueryMsg::OutdatedFieldMissing) + name);
}

// Built at the first call and shared by the whole program. Its list is empty until Load or Reload
// is called.
TQueryMan& QueryMan()
{
    static TQueryMan man;
    return man;
}

void InstallQueryLibrary()
{
    SetQueryService(&QueryMan());
    // User functions of the translator table read their queries from the stores.
    InstallTabTranQueries();
    SetGetAndIncMaker([](const QString& databaseName) -> std::unique_ptr<TQuery> {
        const TQueryInfo* info = QueryMan().FindQuery(QStringLiteral("GET_AND_INC"));
        if (!info) return nullptr;
        auto query = std::make_unique<TQuery>();
        TQueryMan::PrepareQuery(query.get(), *info);
        // Set after PrepareQuery, which puts in the description's own database name; the order
        // lets the caller's database win.
        query->DatabaseName = databaseName;
        return query;
    });
    // A field whose reference is a described query checks its value against the query's rows.
    TRefBookServices services = RefBookServices();
    services.OpenQuery = [](TXTable& table, const TTblField& desc) -> std::unique_ptr<TDataSet> {
        // Looked up first so that an unknown query, or one without rows, is reported here and the
        // field gets no rows to check against.
        if (!QueryMan().FindQuery(desc.LookupForm, fqReport | fqReturnsRows)) return nullptr;
        try {
            // The field keeps the values of the query's parameters (its restriction) and macro
            // parameters (its filter) as formulas over the record.
            std::unique_ptr<TQueryInfo> info;
            LoadQueryWithValues(info, desc.LookupForm, desc.RestrictExpr, QueryMan(), desc.FilterExpr);
            // Turns the formulas into values for the current record. It has to come before
            // PrepareQuery, which copies the values into the query's parameters.
            ResolveQueryParamValues(*info, &table, nullptr);
            auto rows = std::make_unique<TQuery>();
            TQueryMan::PrepareQuery(rows.get(), *info);
            rows->Open();
            return rows;
        } catch (const EAbort&) {
            // Null is the answer to a cancel as well as to an error; only the error is shown.
            return nullptr;
        } catch (const Exception& e) {
            ShowAppException(e);
            return nullptr;
        }
    };
    // The set began as the services already in place with OpenQuery alone replaced, so those
    // installed earlier stay.
    SetRefBookServices(std::move(services));
}

void SetOrderBy(QStringList& sql, const QString& order)
{
    const QString text = sql.join(u'\n');
    const qsizetype at = FindOrderBy(text);
    if (at < 0) {
        // With no ORDER BY the list keeps its lines and gains one more. Otherwise it becomes a
        // single text in which everything from the old ORDER BY to the end is replaced.
        sql << Msg(QueryMsg::OrderBy) + order;
        return;
    }
    sql = QStringList{text.left(at).trimmed() + Msg(QueryMsg::OrderBy) + order};
}

QString StripSqlComments(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    // Null outside a literal, otherwise the quote that will close it, so a " inside '...' does not
    // end it.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is never closed is copied as plain text.
            if (end >= 0) {
                i = end + 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Gives a name of digits that does not repeat within this run of the program. The steady clock
// never goes back, so a reading that differs from the last is later than all before it; a second
// call in the same millisecond loops until the next one. The lock covers both the comparison and
// the update of the last name.
QString UniqueTickName()
{
    static QMutex guard;
    static QString last;
    const QMutexLocker lock(&guard);
    QString name;
    do {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        name = QString::number(qint64(ms.count()));
    } while (name == last);
    last = name;
    return name;
}

// The first registered component with exactly this alias. Case matters here, unlike in FindQuery.
TQueryCom* FindQueryComOnForm(const QString& alias)
{
    for (TQueryCom* com : FormComs())
        if (com->QueryAlias() == alias) return com;
    return nullptr;
}

void RegisterFormQueryCom(TQueryCom* com) { FormComs().push_back(com); }

// Removes every entry of the component, and does nothing for one that was not registered.
void UnregisterFormQueryCom(TQueryCom* com) { std::erase(FormComs(), com); }
