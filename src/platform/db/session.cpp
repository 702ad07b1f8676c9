/*
 * Looks up aliases and hands out databases by name. Two lists carry the state: databases_ holds
 * plain pointers to the registered databases, while temporary_ owns the ones OpenDatabase makes
 * from an alias. A request goes to FindDatabase first, and the alias counts only when that finds
 * nothing. Opening, finding and closing by name take one recursive mutex, so that these methods
 * can call each other while holding it.
 */
#include "platform/db/session.h"

#include "platform/base/sysutils.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

TSession::TSession()
{
    aliases_.Load({});
}

void TSession::CloseAll()
{
    temporary_.clear();
    // The loop runs over a copy, so it stays valid should databases_ change while a database
    // closes.
    for (TDatabase* db : std::vector<TDatabase*>(databases_)) {
        try {
            db->Close();
        } catch (...) {
            // Closing at exit reports nothing.
        }
    }
}

TSession::~TSession() { CloseAll(); }

TSession& Session()
{
    static TSession session;
    // Qt's connections end with the application object, before objects of static
    // lifetime: the session closes its databases then.
    static const bool closing = [] {
        qAddPostRoutine([] { Session().CloseAll(); });
        return true;
    }();
    Q_UNUSED(closing);
    return session;
}

void TSession::SetInstallationDir(const QString& dir)
{
    // The path is made absolute here, so a later change of the working directory does not move the
    // alias file. An empty dir becomes the current directory.
    installationDir_ = QDir(dir).absolutePath();
    aliases_.Load(ConfigFile());
}

QString TSession::ConfigFile() const
{
    return installationDir_.isEmpty() ? QString() : QDir(installationDir_).filePath(QLatin1String(kAliasFileName));
}

void TSession::GetAliasNames(QStringList& list) const
{
    list.clear();
    for (const auto& a : aliases_.Aliases()) list.append(a.Name);
}

void TSession::GetAliasParams(const QString& alias, QStringList& list) const
{
    list = AliasDef(alias).Params;
}

QString TSession::GetAliasDriverName(const QString& alias) const { return AliasDef(alias).DriverName.toUpper(); }

bool TSession::IsAlias(const QString& name) const { return aliases_.Find(name) != nullptr; }

// The other alias methods lean on this one for their error: an unknown name raises before the
// pointer is read.
const TAliasDef& TSession::AliasDef(const QString& alias) const
{
    const TAliasDef* a = aliases_.Find(alias);
    if (!a) RaiseEngineError(DbiErr::NoDatabase, DbMessage(DbText::AliasNotFound).arg(alias), {});
    return *a;
}

void TSession::AddAlias(const QString& name, const QString& driver, const QStringList& params)
{
    aliases_.Add(TAliasDef{name, driver, params});
}

void TSession::ModifyAlias(const QString& name, const QStringList& params)
{
    // The changes go into a copy that is stored whole at the end, so an unknown alias raises
    // before anything has changed.
    TAliasDef a = AliasDef(name);
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first "=" splits the line and only the name is trimmed: "PATH = a=b" sets PATH to "
        // a=b". A line without "=" or starting with it is skipped.
        if (eq > 0) SetParamValue(a.Params, line.left(eq).trimmed(), line.mid(eq + 1));
    }
    aliases_.Add(std::move(a));
}

void TSession::DeleteAlias(const QString& name)
{
    // When nothing was removed, AliasDef is called just for the error it raises.
    if (!aliases_.Remove(name)) AliasDef(name);
}

void TSession::SaveConfigFile()
{
    if (installationDir_.isEmpty()) DatabaseError(DbText::DatabaseNameMissing);
    aliases_.Save(ConfigFile());
}

void TSession::GetDatabaseNames(QStringList& list) const
{
    QMutexLocker lock(&mutex_);
    list.clear();
    for (const TDatabase* db : databases_) list.append(db->DatabaseName);
    for (const auto& a : aliases_.Aliases()) {
        // An alias whose database is already listed is not repeated, whatever its case: CARDS is
        // left out after cards.
        if (!list.contains(a.Name, Qt::CaseInsensitive)) list.append(a.Name);
    }
}

TDatabase* TSession::FindDatabase(const QString& name) const
{
    QMutexLocker lock(&mutex_);
    // A connected database of the name comes before a closed one.
    TDatabase* found = nullptr;
    for (TDatabase* db : databases_) {
        if (!SameNameNoCase(db->DatabaseName, name)) continue;
        if (db->Connected()) return db;
        // Among closed databases of the name, the first registered one wins.
        if (!found) found = db;
    }
    return found;
}

TDatabase* TSession::OpenDatabase(const QString& name)
{
    // The lock covers both the search and the making, so two threads asking for one name do not
    // each make a database.
    QMutexLocker lock(&mutex_);
    TDatabase* db = FindDatabase(name);
    if (!db) {
        // Called for its check alone: a name that is no alias raises before a database is made.
        AliasDef(name);
        auto made = std::make_unique<TDatabase>(this);
        made->DatabaseName = name;
        made->AliasName = name;
        made->Temporary = true;
        db = made.get();
        temporary_.push_back(std::move(made));
    }
    // Connecting can take long, so it happens outside the lock and other threads can use the
    // session meanwhile.
    lock.unlock();
    db->Open();
    return db;
}

void TSession::CloseDatabase(TDatabase* db)
{
    QMutexLocker lock(&mutex_);
    // A database not marked Temporary, or one that data sets still use, is left as it is.
    if (!db || !db->Temporary || db->DataSetCount() > 0) return;
    auto it = std::find_if(temporary_.begin(), temporary_.end(), [db](const auto& p) { return p.get() == db; });
    // Erasing the owning pointer destroys the database, so db must not be used after this call.
    if (it != temporary_.end()) temporary_.erase(it);
}

void TSession::DropConnections()
{
    QMutexLocker lock(&mutex_);
    // The idle ones are collected first, because CloseDatabase erases from temporary_ and would
    // invalidate the iterator of a loop over it.
    std::vector<TDatabase*> idle;
    for (const auto& p : temporary_) {
        if (p->DataSetCount() == 0) idle.push_back(p.get());
    }
    for (TDatabase* db : idle) CloseDatabase(db);
}

void TSession::GetTableNames(const QString& databaseName, const QString& pattern, bool systemTables,
                             QStringList& list)
{
    TDatabase* db = OpenDatabase(databaseName);
    list = db->Handle().tables(QSql::Tables);
    if (systemTables) list += db->Handle().tables(QSql::SystemTables);
    if (!pattern.isEmpty() && pattern != QLatin1String("*")) {
        // The wildcard has to match the whole name: "CARD*" keeps CARDS and cards but not
        // DISCARDS.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        list = list.filter(re);
    }
    list.sort(Qt::CaseInsensitive);
}

void TSession::RegisterDatabase(TDatabase* db)
{
    QMutexLocker lock(&mutex_);
    if (std::find(databases_.begin(), databases_.end(), db) == databases_.end()) databases_.push_back(db);
}

void TSession::UnregisterDatabase(TDatabase* db)
{
    QMutexLocker lock(&mutex_);
    databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
}
