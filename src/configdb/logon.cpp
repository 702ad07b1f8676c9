/*
 * Keeps the logical aliases, the databases behind them and the main login in step, from the first
 * logon to the final close. LogonAndConnect reloads the aliases, then in each attempt takes a
 * login, connects what is not yet connected and lets the callbacks check the user. Connections go
 * through ConnectAlias, which repeats ConnectOnce and decides whether a failure is retried,
 * repaired or ends the program. DBDop holds the main database and its credentials, which
 * CreateTempConnection reuses for second connections. Callbacks have to be installed beforehand: a
 * missing Login or CheckCurrentUser counts as a refusal. The adapters at the end give the common
 * services and the table layer access to this state.
 */
#include "configdb/logon.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "configdb/alias_man.h"
#include "configdb/alias_messages.h"
#include "configdb/config_db.h"
#include "configdb/logon_messages.h"
#include "configdb/store_paths.h"
#include "platform/base/exception.h"
#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "tables/tbl_services.h"

#include <QDir>
#include <QFileInfo>

#include <map>

#include <memory>
#include <vector>

namespace {

const QString kMain = QLatin1String(kMainAlias);

// The databases the logon made for its aliases, kept for the program's life.
std::vector<std::unique_ptr<TDatabase>>& OwnedDatabases()
{
    // The vector holds pointers, so a TDatabase stays at its address when the list grows; aliases
    // and DBDop keep raw pointers to these objects.
    static std::vector<std::unique_ptr<TDatabase>> list;
    return list;
}

void Terminate()
{
    // Calling an empty std::function throws, hence the test. The callback only requests the end:
    // control returns here and callers must still return their own failure.
    if (LogonCallbacks().Terminate) LogonCallbacks().Terminate();
}

bool LoggedOn() { return LogonCallbacks().LoggedOn && LogonCallbacks().LoggedOn(); }

// An alias whose driver cannot be determined gives an empty name. It then matches neither "ORACLE"
// nor "MSSQL", so it gets no session script and ConnectOnce treats the login as owner.
QString DriverOf(const TAliasInfo& info)
{
    try {
        return info.DriverName();
    } catch (const Exception&) {
        return {};
    }
}

// Runs a script of statements separated by lines holding only "/".
void RunScript(TDatabase& db, const QString& script)
{
    QString statement;
    // Blank statements are skipped, so a closing "/" or two in a row send nothing empty to the
    // server.
    auto flush = [&] {
        if (!statement.trimmed().isEmpty()) db.Execute(statement.trimmed());
        statement.clear();
    };
    for (const QString& line : script.split(u'\n')) {
        if (line.trimmed() == QLatin1String("/")) {
            flush();
            continue;
        }
        statement += line + u'\n';
    }
    // The last statement needs no "/" after it. The three-statement Oracle script splits into five
    // lines: "/" on the second and fourth runs the first two statements, and this call runs the
    // third.
    flush();
}

// Looks at the Connected flags, not at the databases themselves, so whoever repairs a connection
// must also set the flag. True when no alias applies.
bool AllApplicableConnected()
{
    TAliasMan& man = AliasMan();
    for (int i = 0; i < man.Count(); ++i) {
        TAliasInfo* info = man.GetAliasInfo(i);
        if (info && man.AppliesToInstallation(*info) && !info->Connected) return false;
    }
    return true;
}

// One connection of the alias; raises what the connection raises.
void ConnectOnce(TAliasInfo& info, bool loader)
{
    if (!info.Database) {
        // A database of that name already known to the session is the alias's own.
        TDatabase* db = Session().FindDatabase(info.Name);
        // Only a database made here enters OwnedDatabases. One found in the session belongs to
        // somebody else, and CloseLogonConnections neither closes nor frees it.
        if (!db) {
            OwnedDatabases().push_back(std::make_unique<TDatabase>(&Session()));
            db = OwnedDatabases().back().get();
        }
        info.Database = db;
    }
    const bool isMain = info.Name.compare(kMain, Qt::CaseInsensitive) == 0;
    // Done before Connect, because the login event fires while the database opens and
    // DatabaseLogin stores the name and password in DBDop.
    if (isMain) {
        DBDop().Database = info.Database;
        info.Database->OnLogin = &TDBDop::DatabaseLogin;
    }
    info.Connect();
    // A connection that stays closed without raising is no error here; ConnectAlias tests the
    // database again and treats it as a failure.
    if (!info.Database->Connected()) return;
    // When the login event did not run, DBDop has no name yet. The alias's stored login fills it,
    // since second connections take their credentials from there. A name already present is not
    // overwritten.
    if (isMain && DBDop().UserName.isEmpty() && !info.User.Login.isEmpty()) {
        TDBUser user(info.User);
        DBDop().UserName = info.User.Login;
        DBDop().Password = user.GetPassword();
    }
    // Oracle's user_tables lists only the tables of the logged-on user, so a row for X_VALUE means
    // that this login owns the schema, and the second column gives its name. Any other login works
    // through synonyms, created after the session script has run.
    if (DriverOf(info) == QLatin1String("ORACLE")) {
        TQuery q;
        q.DatabaseName = info.Name;
        q.SQL << QStringLiteral("select table_name, user from user_tables where table_name='X_VALUE'");
        q.Open();
        info.IsOwner = !q.Eof();
        if (info.IsOwner) info.OwnerBase = q.Fields()[1].AsString();
        q.Close();
        const QString script = GetSessionScript(info);
        if (!script.isEmpty()) RunScript(*info.Database, script);
        if (!info.IsOwner) info.CreateSynonyms();
    } else {
        info.IsOwner = true;
    }
    TConfigDB* params = GetConfigDB();
    if (isMain && params->ChangeCount != 0) {
        // The parameter database was loaded in this run: the database now standing for
        // "TRAMIN" must know the user logged on too.
        if (!LogonCallbacks().CheckCurrentUser || !LogonCallbacks().CheckCurrentUser(info.Name)) {
            info.Database->Close();
            throw Exception(LogonMessage(LogonText::RecheckFailed));
        }
        // A refused registration closes the database without raising, so ConnectAlias sees a
        // failed connection but has no error text to show.
        if (!params->RegisterDef(nullptr, loader)) info.Database->Close();
    }
}

}  // namespace

TDBDop& DBDop()
{
    static TDBDop dop;
    return dop;
}

// The name proposed by the parameters goes into DBDop before the prompts, so after a cancelled
// prompt UserName holds that name while Password is unchanged. Both are replaced only when both
// prompts are confirmed.
void TDBDop::DatabaseLogin(TDatabase& database, QStringList& loginParams)
{
    QString user = ParamValue(loginParams, QStringLiteral("USER NAME"));
    DBDop().UserName = user;
    QString password;
    if (!GetPrompts().InputText(database.DatabaseName, QStringLiteral("USER NAME"), user) ||
        !GetPrompts().InputPassword(database.DatabaseName, QStringLiteral("PASSWORD"), password))
        throw EDatabaseError(LogonMessage(LogonText::CannotConnectDb).arg(database.DatabaseName));
    SetParamValue(loginParams, QStringLiteral("USER NAME"), user);
    SetParamValue(loginParams, QStringLiteral("PASSWORD"), password);
    DBDop().UserName = user;
    DBDop().Password = password;
}

TLogonCallbacks& LogonCallbacks()
{
    static TLogonCallbacks callbacks;
    return callbacks;
}

bool& UsePathsTable()
{
    static bool use = false;
    return use;
}

// The table is built on the first call and the same array is returned afterwards. Readers count up
// to the entry with an empty Name, so new parameters must go before the closing TDescript().
TDescript* LogonParamDescripts()
{
    using namespace LogonText;
    auto d = [](const char* key, const char16_t* caption, int kind, bool perOperator, const char* deflt) {
        return TDescript(QLatin1String(key), LogonMessage(caption), kind, perOperator, QLatin1String(deflt));
    };
    static TDescript table[] = {
        d("cfg_CheckLookup", CheckLookup, ckBoolean, true, "True"),
        d("cfg_autorefresh", AutoRefresh, ckString, true, "060"),
        d("cfg_ForceDateFm", ForceDateFm, ckBoolean, true, "True"),
        d("kfg_PrepareSQL", PrepareSQL, ckBoolean, false, "True"),
        d("kfg_SQLReadOnly", SQLReadOnly, ckBoolean, false, "True"),
        d("kfg_PrepareCfg", PrepareCfg, ckBoolean, false, "True"),
        d("kfg_SQLTempSave", SQLTempSave, ckBoolean, false, "False"),
        d("cfg_NotesSize", NotesSize, ckInteger, true, "1"),
        d("kfg_MSPrimary", MSPrimary, ckBoolean, false, "True"),
        d("kfg_CacheTran", CacheTran, ckBoolean, false, "False"),
        d("kfg_CachNoLock", CachNoLock, ckBoolean, false, "True"),
        d("cfg_SpecRegion", SpecRegion, ckBoolean, true, "True"),
        d("kfg_UseRoundN", UseRoundN, ckInteger, false, "0"),
        d("kfg_NewRights", NewRights, ckInteger, false, "0"),
        d("kfg_MAAccess", MAAccess, ckInteger, false, "0"),
        TDescript(),
    };
    return table;
}

QStringList ReserveAliasNames()
{
    TAliasMan& man = AliasMan();
    QStringList names;
    for (int i = 0; i < man.Count(); ++i) {
        TAliasInfo* info = man.GetAliasInfo(i);
        // Only names passing this test reach the user; ChooseDatabase also relies on an empty list
        // to tell that there is nothing to switch to.
        if (info && info->Type == akReserve && !IsStdAlias(info->Name)) names << info->Name;
    }
    return names;
}

QString AliasIniPath() { return QDir(Session().InstallationDir()).filePath(QLatin1String(kAliasIniFileName)); }

void SaveAliasesToIni() { AliasMan().SaveToIni(AliasIniPath()); }

std::vector<std::function<void()>>& LogonConnectionClosers()
{
    static std::vector<std::function<void()>> closers;
    return closers;
}

void CloseLogonConnections()
{
    // These second connections may depend on the main one, so they go while it is still open.
    for (const auto& close : LogonConnectionClosers()) close();
    TAliasMan& man = AliasMan();
    for (auto& db : OwnedDatabases()) {
        // Aliases drop their pointers before the database is destroyed, otherwise they would point
        // at freed memory. Loaded() is tested before Count(), so an alias manager that has not
        // been loaded is left alone.
        for (int i = 0; man.Loaded() && i < man.Count(); ++i)
            if (TAliasInfo* info = man.FindAlias(man.GetAliases().at(i)); info && info->Database == db.get()) {
                info->Database = nullptr;
                info->Connected = false;
            }
        // Assigning a fresh TDBDop clears the user name and password together with the pointer.
        if (DBDop().Database == db.get()) DBDop() = TDBDop();
        db->Close();
    }
    OwnedDatabases().clear();
}

namespace {

// What a connection of an alias was made with.
struct TAliasConnection {
    quint8 Type = 0;
    QString BdeAlias;
    quint8 TransIsolation = 0;
    bool LoginPrompt = true;
    QString Params;
    bool Ora8Support = true;
    QString Login;
    TDatabase* Database = nullptr;
    bool IsOwner = false;
    QString OwnerBase;
    // Compares the settings that come from the file. Database, IsOwner and OwnerBase are results
    // of connecting, so they are carried over and not compared.
    bool Same(const TAliasInfo& a) const
    {
        return a.Type == Type && a.BdeAlias == BdeAlias && a.TransIsolation == TransIsolation &&
               a.LoginPrompt == LoginPrompt && a.Params == Params && a.Ora8Support == Ora8Support && a.User.Login == Login;
    }
};

// The aliases read anew from the file; an alias already connected in this run with the
// settings the file still gives keeps its connection (the first passwords of a new
// installation are read over the main database before the logon, and its login is not asked
// again).
void ReloadAliases(TAliasMan& man)
{
    // Values are copied under the upper-case name, so nothing here depends on the old TAliasInfo
    // entries outliving LoadFromIni, and a change of letter case in the name does not lose a
    // connection.
    std::map<QString, TAliasConnection> kept;
    for (int i = 0; man.Loaded() && i < man.Count(); ++i) {
        const TAliasInfo* a = man.GetAliasInfo(i);
        // Both the flag and the database itself must say connected; a connection that has dropped
        // since is not carried over.
        if (!a || !a->Connected || !a->Database || !a->Database->Connected()) continue;
        kept[a->Name.toUpper()] = {a->Type,        a->BdeAlias,   a->TransIsolation, a->LoginPrompt, a->Params,
                                   a->Ora8Support, a->User.Login, a->Database,       a->IsOwner,     a->OwnerBase};
    }
    man.LoadFromIni(AliasIniPath());
    for (int i = 0; i < man.Count(); ++i) {
        TAliasInfo* a = man.GetAliasInfo(i);
        if (!a) continue;
        const auto found = kept.find(a->Name.toUpper());
        // An alias that is new, or whose settings differ in any compared field, stays as the load
        // left it.
        if (found == kept.end() || !found->second.Same(*a)) continue;
        a->Database = found->second.Database;
        a->Connected = true;
        a->IsOwner = found->second.IsOwner;
        a->OwnerBase = found->second.OwnerBase;
    }
}

}  // namespace

bool LogonAndConnect(const QString& bdeAlias)
{
    TAliasMan& man = AliasMan();
    // Outside the loop on purpose: aliases connected in one attempt keep their flag, so the next
    // attempt after a refused login does not connect them again.
    ReloadAliases(man);
    bool result = false;
    bool giveUp = false;
    // A refused login or an exception uses up one attempt, while giveUp ends the loop at once.
    // With two refusals and then a success, attempts 0 and 1 leave result false and attempt 2
    // returns true.
    for (int attempt = 0; attempt < 3 && !result && !giveUp; ++attempt) {
        try {
            TLogonInfo info;
            if (!LogonCallbacks().ShowLoginDialog || !LogonCallbacks().ShowLoginDialog(info)) {
                giveUp = true;
                break;
            }
            // The choice holds for this run only, and only once the user is known: the file
            // keeps "TRAMIN" as it was.
            if (info.Database != kMain) {
                SelectStdAlias(man, info.Database);
                // Clearing the flag makes the loop below connect "TRAMIN" again with the chosen
                // settings; a connected alias would be skipped.
                if (TAliasInfo* main = man.FindAlias(kMain)) main->Connected = false;
            }
            // Once for the parameter database of the run.
            TDescript* table = LogonParamDescripts();
            // The first key stands for the whole table: if it is known, an earlier attempt has
            // registered them all. The count excludes the closing entry, so the present table
            // gives 15.
            if (!GetConfigDB()->FindDescript(table[0].Name, 0)) {
                int count = 0;
                while (!table[count].Name.isEmpty()) ++count;
                GetConfigDB()->RegisterDescripts(table, count);
            }
            RegisterParamDefs(IdServiceParams());
            bool connected = true;
            for (int i = 0; i < man.Count() && connected; ++i) {
                TAliasInfo* alias = man.GetAliasInfo(i);
                if (!alias) continue;
                // Applied in every attempt, so with an engine alias given "TRAMIN" is connected
                // anew each time, even if the previous attempt had connected it.
                if (!bdeAlias.isEmpty() && alias->Name == kMain) {
                    alias->BdeAlias = bdeAlias;
                    alias->Connected = false;
                }
                if (alias->Connected || !man.AppliesToInstallation(*alias)) continue;
                connected = ConnectAlias(alias->Name, false, true);
            }
            // ConnectAlias has either repaired the connection or the user chose to leave.
            if (!connected) {
                giveUp = true;
                break;
            }
            if (UsePathsTable()) {
                const QString table = LogonCallbacks().PathFile ? LogonCallbacks().PathFile() : QString();
                // A paths table that cannot be read ends the logon without further attempts.
                // Without the PathFile callback the name passed is empty.
                if (!ReadDatPathsTable(table)) {
                    giveUp = true;
                    break;
                }
            }
            result = LogonCallbacks().Login && LogonCallbacks().Login(info);
        } catch (const Exception& e) {
            // EAbort and exceptions without text are passed over silently, but the attempt still
            // counts.
            if (!dynamic_cast<const EAbort*>(&e) && !e.Message().isEmpty()) ShowAppException(e);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    // When ConnectAlias failed it has already asked for the end, so the Terminate callback can be
    // called twice for one logon.
    if (!result) Terminate();
    // Runs after a failed logon too, so a missing alias file is created in either case; an
    // existing one is not rewritten here.
    if (!QFileInfo::exists(AliasIniPath())) SaveAliasesToIni();
    return result;
}

// The quiet flag suppresses the retry question, the administrator dialog and the request to end
// the program. The error box for an exception is shown before the flag is looked at, so a quiet
// caller must not show the same error again.
bool ConnectAlias(const QString& name, bool quiet, bool loader)
{
    TAliasInfo* info = AliasMan().FindAlias(name);
    if (!info) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), AliasMessage(AliasText::NotInList).arg(name), mbOK,
                             mrOk);
        return false;
    }
    for (;;) {
        bool ok = false;
        try {
            ConnectOnce(*info, loader);
            // The absence of an exception is not enough: ConnectOnce may return with the database
            // closed.
            ok = info->Database && info->Database->Connected();
        } catch (const std::exception& e) {
            // The engine's refusal (a server down or silent, a login refused, a missing file)
            // says below the alias which server or file and why.
            QString text = AliasMessage(AliasText::CannotConnect).arg(info->BdeAlias);
            if (const auto* engine = dynamic_cast<const EDBEngineError*>(&e)) text += QLatin1Char('\n') + engine->Message();
            GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), text, mbOK, mrOk);
        }
        info->Connected = ok;
        if (ok) return true;
        info->IsOwner = false;
        if (quiet) return false;
        if (!LoggedOn()) {
            // Nobody may repair the connection before the logon: another attempt or the end.
            const int answer = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(),
                                                    LogonMessage(LogonText::RetryConnect), mbRetry | mbCancel, mrRetry);
            // Retry starts the loop again with the same TAliasInfo, whose Database is already set,
            // so no second database object is made.
            if (answer == mrRetry) continue;
            Terminate();
            return false;
        }
        if (LogonCallbacks().ShowDBAdmin) LogonCallbacks().ShowDBAdmin(info->Name);
        // The dialog may have changed several aliases, so success is judged over all that apply to
        // the installation, not only over this one. If one of them is still unconnected, the
        // program is asked to end.
        if (AllApplicableConnected()) return true;
        Terminate();
        return false;
    }
}

// Statements are parted by a line with "/" because RunScript splits there. An empty result means
// that there is nothing to run, and callers test for it.
QString GetSessionScript(const TAliasInfo& info)
{
    const QString driver = DriverOf(info);
    if (driver == QLatin1String("ORACLE")) {
        if (info.Ora8Support)
            return QStringLiteral("alter session set NLS_DATE_FORMAT=\"DD.MM.YYYY\"\n/\n"
                                  "alter session set NLS_DATE_LANGUAGE=\"AMERICAN\"\n/\n"
                                  "alter session set NLS_SORT=BINARY");
        return QStringLiteral("alter session set NLS_DATE_FORMAT=\"DD-MON-YYYY\"");
    }
    if (driver == QLatin1String("MSSQL")) return QStringLiteral("set dateformat dmy");
    return {};
}

bool ChooseDatabase()
{
    TAliasMan& man = AliasMan();
    TAliasInfo* main = man.FindAlias(kMain);
    if (!main) return false;
    // The dialog offers only the reserve databases: without one the user learns why nothing
    // is offered.
    if (ReserveAliasNames().isEmpty()) {
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), QString::fromUtf16(LogonText::NoReserveDatabase),
                             mbOK, mrOk);
        return false;
    }
    // Holds the settings of "TRAMIN" as they were, for putting back when the dialog is cancelled
    // or something raises.
    TAliasInfo kept;
    kept.Assign(*main);
    auto restore = [&] {
        // The pointer is taken from the alias as it is now, not from the copy: ConnectOnce may
        // have given it a database since the copy was made.
        TDatabase* db = main->Database;
        main->Assign(kept);
        main->Database = db;
    };
    try {
        QString name;
        // The name survives from round to round, so after a failed connection the dialog opens
        // with the last choice. A name the alias manager does not know just asks again.
        while (LogonCallbacks().SelectDatabaseDialog && LogonCallbacks().SelectDatabaseDialog(name)) {
            TAliasInfo* chosen = man.FindAlias(name);
            if (!chosen) continue;
            TDatabase* db = main->Database;
            main->Assign(*chosen);
            // Assign brings the settings of the reserve alias; name and type are put back so that
            // the entry is still found as "TRAMIN" and stays the main database.
            main->Name = kept.Name;
            main->Type = kept.Type;
            main->Database = db;
            // Quiet, so that a reserve database that does not answer leads back to the dialog and
            // not to the end of the program. The alias is saved only once the connection stands.
            if (ConnectAlias(kMain, true, true)) {
                man.SaveAlias(*main);
                return true;
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return false;
}

TDatabase* CreateTempConnection(const QString& newName, const QString& sourceName, bool temporary, bool* created)
{
    if (created) *created = false;
    TSession& session = Session();
    TDatabase* existing = session.FindDatabase(newName);
    TDatabase* source = session.FindDatabase(sourceName);
    // An existing database is returned even when the source is closed. In both cases created stays
    // false and the caller must not free the result.
    if (existing || !source || !source->Connected()) return existing;
    // Held by a unique_ptr until the end, so that a failure in Open, the user check or the script
    // frees the half-made connection.
    auto db = std::make_unique<TDatabase>(&source->Session());
    db->DatabaseName = newName;
    db->AliasName = source->AliasName;
    db->DriverName = source->DriverName;
    db->TransIsolation = source->TransIsolation;
    db->Params = source->Params;
    // Nobody is asked for a login, so the credentials must already be in Params: copied from the
    // source, and for the main database overwritten with those in DBDop.
    db->LoginPrompt = false;
    db->Temporary = temporary;
    const bool fromMain = source == DBDop().Database;
    if (fromMain) {
        if (!DBDop().UserName.isEmpty()) SetParamValue(db->Params, QStringLiteral("USER NAME"), DBDop().UserName);
        if (!DBDop().Password.isEmpty()) SetParamValue(db->Params, QStringLiteral("PASSWORD"), DBDop().Password);
    }
    db->Open();
    // The user can be checked only after Open, since the callback finds the database by its new
    // name. Connections made from other sources are not checked.
    if (fromMain && (!LogonCallbacks().CheckCurrentUser || !LogonCallbacks().CheckCurrentUser(newName)))
        throw Exception(LogonMessage(LogonText::TempCheckFailed));
    // The script belongs to a session, so the new one needs its own run. A source name that is no
    // logical alias gets none.
    if (const TAliasInfo* alias = AliasMan().FindAlias(sourceName)) {
        const QString script = GetSessionScript(*alias);
        if (!script.isEmpty()) RunScript(*db, script);
    }
    if (created) *created = true;
    return db.release();
}

namespace {

class TLogonConnections final : public TCommonDbConnections {
public:
    TDatabase* MainDatabase() override
    {
        TDatabase* db = DBDop().Database;
        // Before the logon, or once the main database is closed, the base class decides which
        // database is the main one.
        return db && db->Connected() ? db : TCommonDbConnections::MainDatabase();
    }
    std::unique_ptr<TDatabase> CreateTempConnection(const QString& name) override
    {
        TDatabase* main = MainDatabase();
        if (!main || !main->Connected()) return nullptr;
        // SQLite keeps the counters in a file of their own (see kIdServiceAlias).
        if (main->ServerKind() == skLocal) return TCommonDbConnections::CreateTempConnection(name);
        bool created = false;
        TDatabase* db = ::CreateTempConnection(name, main->DatabaseName, false, &created);
        // Only a database made by this call is wrapped. An existing one has another owner, and a
        // unique_ptr around it would free it a second time.
        return created ? std::unique_ptr<TDatabase>(db) : nullptr;
    }
};

}  // namespace

void InstallLogonConnections()
{
    // Static because the seam is given its address and uses it after this function has returned.
    static TLogonConnections connections;
    CommonDbConnectionsSeam().Set(&connections);
}

namespace {

class TConfigDBTblServices final : public TblServices {
public:
    std::optional<bool> ConfigBool(const QString& key) override
    {
        TConfigDB* db = GetConfigDB();
        // No value means that the parameter database has no answer, which differs from a stored
        // false. The key is looked up first, so GetBool is called only for declared parameters.
        if (db->ChangeCount == 0 || !db->FindDescript(key, 0)) return std::nullopt;
        bool value = false;
        if (!db->GetBool(key, value, 0)) return std::nullopt;
        return value;
    }
    // The leading :: calls the global function; without it the method would call itself. Until the
    // parameter database is loaded the version reads as 0, and EncodeVer writes nothing.
    int DecodeVer(int index) override { return GetConfigDB()->ChangeCount == 0 ? 0 : ::DecodeVer(index); }
    void EncodeVer(int version, int index) override
    {
        if (GetConfigDB()->ChangeCount != 0) ::EncodeVer(version, index);
    }
};

}  // namespace

void InstallConfigDBTblServices()
{
    static TConfigDBTblServices services;
    SetTblServices(&services);
}
