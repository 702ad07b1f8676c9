#pragma once
// TConfigDB: the configuration-parameter database over X_DESCR and X_VALUE. A value is valid
// for a date range; the one used is current today, for everybody or for the operator; values
// are cached per TDescript until the change counter moves.

#include "configdb/config_db_services.h"
#include "common/config_params.h"
#include "formula/descript.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class CfgDBDefinitions;
struct TEvFuncItem;
class TEvIdsBF;
class TQuery;
class TDatabase;
class TCfgBinds;

// One row of X_VALUE as the reads and the writes weigh it.
struct TCfgValueRow {
    QString Value;
    QString Oper;
    double Begin = 0;  // 0: NULL, an open start
    double End = 0;    // 0: NULL, an open end
    // A held read's (ReadRowsHeld) mark: the row is one a read of the code on its day takes,
    // as the engine weighed the read's own date conditions.
    bool Current = false;
};

// The one rule among several rows current today: the latest start wins, then the earliest
// end, then the smaller value text, so that every read and the write agree on one row.
bool CfgRowPrecedes(const TCfgValueRow& a, const TCfgValueRow& b);

class TConfigDB {
public:
    TConfigDB();
    ~TConfigDB();
    TConfigDB(const TConfigDB&) = delete;
    TConfigDB& operator=(const TConfigDB&) = delete;

    void RegisterDescripts(TDescript* array, int count);
    // Modes: 0 look up; 1 also the definition component; 2 also X_DESCR; 3 as 2 and raise
    // when unknown; -1 the chooser; -2 and -3 export to CFGDB_XAR.
    TDescript* FindDescript(const QString& code, int mode);

    bool ReadStr(TDescript& d, QString& value);
    bool ReadInt(TDescript& d, int& value);
    bool ReadFloat(TDescript& d, double& value);
    bool ReadDate(TDescript& d, double& value);
    bool ReadBool(TDescript& d, bool& value);
    bool GetStr(const QString& code, QString& value, int mode);
    bool GetInt(const QString& code, int& value, int mode);
    bool GetFloat(const QString& code, double& value, int mode);
    bool GetDate(const QString& code, double& value, int mode);
    bool GetBool(const QString& code, bool& value, int mode);
    QString GetText(const QString& code, int mode);

    bool WriteStr(TDescript& d, const QString& value);
    bool WriteInt(TDescript& d, int value);
    bool WriteFloat(TDescript& d, double value);
    bool WriteDate(TDescript& d, double value);
    bool WriteBool(TDescript& d, bool value);
    bool SetStr(const QString& code, const QString& value);
    bool SetInt(const QString& code, int value);
    bool SetFloat(const QString& code, double value);
    bool SetDate(const QString& code, double value);
    bool SetBool(const QString& code, bool value);

    // The general writer: an empty operator code means the user logged on.
    bool WriteValue(TDescript& d, const QString& text, const QString& operCode = {},
                    const QString& operName = {});
    bool ReadValue(TDescript& d, QString& text);
    // Inside a transaction open on the value database: takes the rows that a write of each
    // parameter would change, as that write takes them, so that another connection's write of
    // them waits for this transaction to end instead of meeting its change at the end. Nothing
    // is run where no transaction is open, or where the open one holds the database's write
    // lock already (SQLite). Gives the parameters that have no row to take, which no lock
    // covers. Raises when the database refuses.
    std::vector<TDescript*> LockValues(const std::vector<TDescript*>& list);

    void ReadDescripts(TDescript* array, int count);
    // Up to and including the entry with an empty code.
    void ReadCfgDescripts(TDescript* array);
    void ReadDescObjs(const std::vector<TDescObj*>& list);
    void ReadDescriptList(const std::vector<TDescript*>& list);

    void IncConfigChangeCount() { ++ChangeCount; }

    // The parameter editor's information of each code, its records made when `create` is set.
    void ReadParamInfo(TParamInfoList& list, bool create);

    bool GetExtCfgText(const QString& code, QString& text, bool flag);
    bool GetExtCfgInt(const QString& code, int& value, bool flag);
    bool GetExtCfgFloat(const QString& code, double& value, bool flag);
    bool GetExtCfgDate(const QString& code, double& value, bool flag);
    bool GetExtCfgBool(const QString& code, bool& value, bool flag);

    // Loading and the version check.
    bool Load(bool checkVersion);
    bool RegisterDef(CfgDBDefinitions* def, bool checkVersion);
    // The text the last load collected; empty after a successful one.
    const QString& LoadErrorText() const { return FLoadError; }

    qint32 ChangeCount = 0;
    bool DefRegistered = false;
    CfgDBDefinitions* Def = nullptr;
    QString ValueDatabase;
    // The operator condition of the user logged on, with its code bound as :oper.
    QString OperCond;
    QString OperCode;
    std::vector<TDescript*> DescList;
    std::unique_ptr<TQuery> CommonQuery;
    std::unique_ptr<TQuery> PrivateQuery;
    std::unique_ptr<TQuery> DescrQuery;
    bool RecordChanges = false;
    std::vector<std::unique_ptr<TDescript>> Changes;
    // Today's date; tests set another.
    TDateTime (*Today)() = &Date;
    // Physical names of the two tables, as the dictionary describes them.
    QString ValueTable = QStringLiteral("X_VALUE");
    QString DescrTable = QStringLiteral("X_DESCR");

private:
    // A batch writes each of its values as WriteValue writes one.
    friend class TConfigWriteBatch;
    enum class TWriteOutcome { Unchanged, Pending, Updated, Inserted, Failed };
    // One read of the code's rows and the write they call for; `probe` only reads, giving
    // Unchanged or Pending. `read`, given to a probe, takes the rows it read; given to a
    // write, they are rows read while the lock the write needs was already held, which it
    // then neither takes nor reads again. `onlyMissing`: a value current today, whatever it
    // is, stays as it is (Unchanged).
    // `rowsRead`: the rows in `read` were read already while the lock was held, and a probe
    // too goes on from them.
    TWriteOutcome WriteOnce(TDescript& d, const QString& text, const QString& oper,
                            const QString& name, bool probe, std::vector<TCfgValueRow>* read = nullptr,
                            bool onlyMissing = false, bool rowsRead = false);
    // Inside a transaction that holds the database's write lock: the rows each record's write
    // for operator `oper` goes on from, each read once, and into `texts` the
    // value a read of each record gives now. False, with nothing read, where no such
    // transaction is open, or where a private record's writes are made for another operator
    // than its reads.
    bool ReadRowsHeld(const std::vector<TDescript*>& list, const QString& oper,
                      std::vector<std::vector<TCfgValueRow>>& rows, QStringList& texts);
    // Whether the value database's open transaction holds the write lock the writes would
    // take, so that no other writer can change a row it reads before it ends: SQLite's
    // transactions begin IMMEDIATE, holding the database's write lock from their start.
    bool WriteLockHeld() const;
    // The operator code a write stores: the user logged on's where `code` is empty, never
    // empty itself, cut to the column's width.
    static QString WriterCode(const QString& code);
    // The write's lock of d's rows current on `now` (an update of each to its own value); the
    // rows it took.
    int LockCurrentRows(TDescript& d, const QString& oper, const TDateTime& now);
    // The statements of the writes, kept by their text on the value database: a run of
    // writes parses each once. Made anew when the parameters are loaded again.
    TQuery& WriteStatement(const QStringList& sql);
    std::map<QString, std::unique_ptr<TQuery>> writeStatements_;
    // The value database's connection while a transaction is open on it, else null. Inside a
    // transaction the reads and writes run as statements kept prepared on the connection,
    // with no data set each; outside one they go through the data sets, which keep the
    // server's own handling of a run without a transaction.
    TDatabase* TransactionDatabase() const;
    // Runs `sql` (:NAME markers) with `binds`: the rows of a SELECT into `rows`, or the rows
    // a write affected.
    // `joined`, where given, is the text of `sql` joined by line breaks.
    int RunStatement(const QStringList& sql, const TCfgBinds& binds, std::vector<TCfgValueRow>* rows,
                     const QString* joined = nullptr);
    // The texts of the writes' statements, made once for each table and form of condition.
    struct TWriteTexts;
    const TWriteTexts& WriteTextsFor(const QString& valueSql, bool isPrivate, bool operBlank);
    std::vector<std::unique_ptr<TWriteTexts>> writeTexts_;
    struct TKeptStatements;
    std::unique_ptr<TKeptStatements> kept_;
    bool CacheValid(const TDescript& d, int kind) const
    {
        return !d.NoCache && d.Type == kind && d.Stamp == ChangeCount && ChangeCount != 0;
    }
    bool Fresh(TDescript& d, int kind);
    TDescript* Append(std::unique_ptr<TDescript> d);
    TDescript* ChooseDescript(const QString& code);
    void ExportDescripts(int mode);
    void RecordChange(const TDescript& d, const QString& text);
    bool LoadStep(bool checkVersion);
    void CheckStructure(QString& errors);
    void BuildQueries(QString& errors, TEvIdsBF& ids);
    void CheckVersion();
    void PublishIds(std::unique_ptr<TEvIdsBF> ids);

    QHash<QString, TDescript*> FIndex;
    std::vector<std::unique_ptr<TDescript>> FOwned;
    QString FLoadError;
    TEvFuncItem* FIdsItem = nullptr;  // the registry entry of the aliased parameters' identifiers
    std::vector<std::unique_ptr<TEvIdsBF>> FRetiredIds;
    bool FHasAliasField = false;
};

// The program's parameter database.
TConfigDB* GetConfigDB();
// Registers, once each, the parameters that the services below the parameter database
// describe for themselves (code, caption, kind, scope and default).
void RegisterParamDefs(const std::vector<TParamDef>& defs);
// Installs another (a test's) and returns the one it replaces; nullptr restores the program's.
TConfigDB* SetConfigDB(TConfigDB* db);

// The code of the user's own enterprise among the partners (kfg_self, 1 when absent).
int SelfPartnerCode();
// The code of a parameter kept per object: the prefix and the object's name, or, where that
// would exceed the codes' 15 characters, the prefix, the name's first characters, "~" and a
// check sum of the whole name, so that two long names never share a code.
QString ConfigParamKey(const QString& prefix, const QString& name);
// The parameter of the code as the database knows it, declared with the caption, kind and
// default on first use; null without a loaded parameter database.
TDescript* DeclaredDescript(const QString& code, const QString& caption, int kind, const QString& defaultText);

// The SQL condition that a code column equals the bound code, letter case ignored on the server.
QString CfgCodeCond(const QString& column, const QString& param);
// A table's physical name as generated SQL writes it on the database that holds it: checked
// against the identifier rule (EDatabaseError naming it) and quoted the server's way.
QString CfgTableSql(const QString& database, const QString& table);
// A physical table name without its owner.
QString CfgBaseName(const QString& physical);
// The operator condition for a code bound as `param`: a blank code admits NULL as well.
QString CfgOperCond(const QString& code, const QString& param);

// Opens the parameter editor over the definition component's pages.
void EditConfigDBParams(TConfigDB& db);

// Versions: major * 256 + minor, the minor stored through a fixed permutation of its bits.
void EncodeVer(int version, int index);
int DecodeVer(int index);
// The same on a given parameter database (the one being loaded).
int DecodeVerOf(TConfigDB& db, int index);
// The program's version by ParseProgramVersion; a text that is no version of this module
// (a minor of 0 outside the master module, and the reverse) shows the error and ends the
// program, giving 0.
int CheckProgramVersion(const QString& text);
QString VersionText(int version);
// The bit permutation of the stored minor byte; its own inverse.
int PermuteMinor(int minor);
