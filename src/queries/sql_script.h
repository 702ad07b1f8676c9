#pragma once
// Scripts of several statements: the text split at ";" outside quotes, comments and
// procedure bodies, and run statement by statement in one transaction.

#include <QString>
#include <QStringList>

#include <list>
#include <memory>

#include <QVariant>

#include <vector>

class TDatabase;
class TParams;
class TQuery;

// Statements kept prepared by their database and text, for scripts run again and again (a
// procedure's SQL in a loop): each text is prepared once. The least recently used goes when
// more than a few dozen are kept.
class TSqlScriptCache {
public:
    TSqlScriptCache();
    ~TSqlScriptCache();
    TSqlScriptCache(const TSqlScriptCache&) = delete;
    TSqlScriptCache& operator=(const TSqlScriptCache&) = delete;

    TQuery& Statement(const QString& databaseName, const QString& statement);
    // The script's statements (SplitSqlScript), split once for each text.
    QStringList Split(const QString& text);
    void Clear();

private:
    struct TEntry;
    static constexpr std::size_t kLimit = 32;
    std::list<std::unique_ptr<TEntry>> entries_;  // most recently used first
    std::list<std::pair<QString, QStringList>> splits_;  // most recently used first
};

// The statements of a script, trimmed, empty ones left out. A ";" inside '...', "...",
// -- and /* */ comments, or between BEGIN (or CASE) and its END does not split.
QStringList SplitSqlScript(const QString& text);

// Runs every statement of the script on the database in one transaction (the caller's, when
// one is open), each with the same-named parameters' values bound. A failing statement
// rolls back the whole script and raises "Оператор N запроса не выполнен: " + the error.
// With a cache the statements are taken from it.
void RunSqlScript(const QString& databaseName, const QString& text, const TParams& params,
                  TSqlScriptCache* cache = nullptr);
// The query's text run as a script with the query's own parameters, on its database. A text
// that is one statement as it stands is run by the query itself, its values bound as they are.
void RunSqlScript(TQuery& query, TSqlScriptCache* cache = nullptr);
// A script of one statement that writes rows (an INSERT, UPDATE or DELETE), run again on
// SQLite with the values its query would bind at its ? places: the statement the connection
// keeps for `sql` runs them in the database's transaction or one of its own, and an error
// names `shown` (the text with its :NAME markers) as RunSqlScript names it. False, and nothing
// run, on any other server or for a statement the connection does not keep.
bool RunKeptScriptStatement(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds, const QString& shown);
