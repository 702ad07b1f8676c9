/*
 * Splits SQL texts into statements and runs them one after another in one transaction, so that a
 * script takes effect as a whole. Both RunSqlScript routines split the text first, through the
 * cache when one is given, and hand the statements to RunStatements, which reaches the database
 * through the first statement's query and opens a transaction only when none is open. The cache
 * keeps its queries and its split texts in two separate lists, both ordered by last use.
 * RunKeptScriptStatement goes another way and gives a single statement straight to the connection.
 */
#include "queries/sql_script.h"

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "queries/query_messages.h"

#include <functional>

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

}  // namespace

// Walks the text once and copies quoted strings, comments and words as whole pieces, so nothing
// inside them can split. In "BEGIN a; CASE x END; END; b" the depth goes 1, 2, 1, 0: the last ";"
// alone is met at depth 0, and the result is "BEGIN a; CASE x END; END" and "b".
QStringList SplitSqlScript(const QString& text)
{
    QStringList statements;
    QString current;
    int depth = 0;
    const qsizetype n = text.size();
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty()) statements << s;
        current.clear();
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) j += 2;  // a doubled quote stays inside
                    else break;
                } else {
                    ++j;
                }
            }
            // An unclosed quote takes the rest of the text; the limit keeps j from passing its
            // end.
            j = std::min(j + 1, n);
            current += text.mid(i, j - i);
            i = j;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            qsizetype j = text.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            current += text.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current += text.mid(i, j - i);
            i = j;
        } else if (IsWordChar(c) && (i == 0 || !IsWordChar(text[i - 1]))) {
            qsizetype j = i;
            while (j < n && IsWordChar(text[j])) ++j;
            const QString word = text.mid(i, j - i).toUpper();
            // Whole words are compared, so WEEKEND does not count as END. An END with nothing open
            // is ignored, which keeps the depth from going below zero and blocking later splits.
            if (word == u"BEGIN" || word == u"CASE") ++depth;
            else if (word == u"END" && depth > 0) --depth;
            current += text.mid(i, j - i);
            i = j;
        } else if (c == u';' && depth == 0) {
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement needs no ";" after it.
    flush();
    return statements;
}

struct TSqlScriptCache::TEntry {
    QString DatabaseName;
    QString Statement;
    TQuery Query;
};

TSqlScriptCache::TSqlScriptCache() = default;
TSqlScriptCache::~TSqlScriptCache() = default;

// The returned reference survives other entries being added or moved, since the list holds
// pointers; it ends when its own entry is dropped to make room, or by Clear.
TQuery& TSqlScriptCache::Statement(const QString& databaseName, const QString& statement)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        TEntry& e = **it;
        if (e.Statement == statement && e.DatabaseName.compare(databaseName, Qt::CaseInsensitive) == 0) {
            if (it != entries_.begin()) entries_.splice(entries_.begin(), entries_, it);
            return e.Query;
        }
    }
    // Dropping the last entry before adding one keeps the list at 32 at most.
    if (entries_.size() >= kLimit) entries_.pop_back();
    auto e = std::make_unique<TEntry>();
    e->DatabaseName = databaseName;
    e->Statement = statement;
    e->Query.DatabaseName = databaseName;
    e->Query.SQL = QStringList{statement};
    entries_.push_front(std::move(e));
    return entries_.front()->Query;
}

QStringList TSqlScriptCache::Split(const QString& text)
{
    for (auto it = splits_.begin(); it != splits_.end(); ++it) {
        if (it->first != text) continue;
        if (it != splits_.begin()) splits_.splice(splits_.begin(), splits_, it);
        return splits_.front().second;
    }
    if (splits_.size() >= kLimit) splits_.pop_back();
    splits_.emplace_front(text, SplitSqlScript(text));
    return splits_.front().second;
}

void TSqlScriptCache::Clear()
{
    entries_.clear();
    splits_.clear();
}

namespace {

// Runs the statements, each through the query `query` gives for it, in the database's
// transaction or one of the script's own.
template <class TQueryOf>
void RunStatements(const QStringList& statements, TQueryOf query, const std::function<void(TQuery&)>& assign)
{
    // The list must not be empty. The first query is taken ahead of the loop to reach the
    // database, so the loop asks for a new one from the second statement on.
    TQuery* q = &query(statements.front());
    TDatabase& db = q->Database();
    const bool started = !db.InTransaction();
    if (started) db.StartTransaction();
    int number = 0;
    try {
        for (const QString& statement : statements) {
            if (number > 0) q = &query(statement);
            ++number;
            if (assign) assign(*q);
            q->ExecSQL();
        }
        if (started) db.Commit();
    } catch (const Exception& e) {
        // A transaction of the caller's stays open here, for the caller to end. The number was
        // raised before the statement ran, so the message counts from 1.
        if (started && db.InTransaction()) db.Rollback();
        throw Exception(QueryMsg::Text(QueryMsg::StatementFailed).arg(number) + e.Message());
    }
}

}  // namespace

bool RunKeptScriptStatement(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds, const QString& shown)
{
    if (db.ServerKind() != skLocal) return false;
    const bool started = !db.InTransaction();
    if (started) db.StartTransaction();
    bool ran = false;
    try {
        int rows = 0;
        ran = db.ExecuteKept(sql, binds, shown, rows);
        // A transaction opened here is ended even when nothing ran, so the caller can run the
        // statement another way.
        if (started) {
            if (ran)
                db.Commit();
            else
                db.Rollback();
        }
    } catch (const Exception& e) {
        if (started && db.InTransaction()) db.Rollback();
        throw Exception(QueryMsg::Text(QueryMsg::StatementFailed).arg(1) + e.Message());
    }
    return ran;
}

void RunSqlScript(TQuery& query, TSqlScriptCache* cache)
{
    const QString text = query.SQL.size() == 1 ? query.SQL.constFirst() : query.SQL.join(u'\n');
    const QStringList statements = cache ? cache->Split(text) : SplitSqlScript(text);
    // "DELETE FROM t;" differs from its one statement by the ";" and so takes the general way; an
    // empty text has no statements and ends there without running anything.
    if (statements.size() != 1 || statements.constFirst() != text) {
        RunSqlScript(query.DatabaseName, text, query.Params(), cache);
        return;
    }
    // The statement is the query's text: its parameters are the ones the statement's own
    // query would be given.
    RunStatements(statements, [&](const QString&) -> TQuery& { return query; }, nullptr);
}

void RunSqlScript(const QString& databaseName, const QString& text, const TParams& params, TSqlScriptCache* cache)
{
    const QStringList statements = cache ? cache->Split(text) : SplitSqlScript(text);
    if (statements.isEmpty()) return;
    // Without a cache one query lives at a time: asking for the next statement's query frees the
    // one before.
    std::unique_ptr<TQuery> own;
    const auto query = [&](const QString& statement) -> TQuery& {
        if (cache) return cache->Statement(databaseName, statement);
        own = std::make_unique<TQuery>();
        own->DatabaseName = databaseName;
        own->SQL = QStringList{statement};
        return *own;
    };
    RunStatements(statements, query, [&](TQuery& q) { q.Params().AssignValues(params); });
}
