// Loading the parameter database: the structure check of its tables, the prepared queries,
// the formula identifiers of its parameters and the check of the database's version.

#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/config_db_messages.h"
#include "configdb/config_db_services.h"
#include "configdb/config_db_tables.h"
#include "configdb/ev_ids_cfg.h"
#include "formula/ev_ids.h"
#include "platform/base/sysutils.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <climits>

// Brings a parameter database from unread tables to a usable state, and reloads it on request.
// Load runs the steps in a fixed order: CheckStructure finds the tables and their physical names,
// BuildQueries makes statements from those names and gathers formula identifiers, the versions are
// compared, and PublishIds puts the identifiers into the function registry last. Failures gather
// as text in FLoadError, and a text that is not blank stops the load. The sign of ChangeCount
// steers it: 0 is not loaded, positive is loaded, and RegisterDef makes it negative to ask for a
// reload. Formula functions then read values through GetConfigDB at the moment a formula runs.
void InstallConfigParamSource();

namespace {

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

// The two version parameters: the lowest program version allowed on the database and the
// version that last brought its structure up to date.
TDescript g_versions[] = {
    TDescript(QStringLiteral("kfg_OneTable"), Msg(CfgDBText::MinVersionCaption), ckInteger, false, QStringLiteral("0")),
    TDescript(QStringLiteral("kfg_MultyTab"), Msg(CfgDBText::StructVersionCaption), ckInteger, false, QStringLiteral("0")),
};

// A field's required form: kind, and the smallest and largest size (0: any).
struct TFieldRule {
    const char16_t* name;
    int kind;
    int minSize;
    int maxSize;
};

// COD_OPER must be exactly 20 wide, the length Load cuts the user's code to. The code column
// stands first because CheckFields gives back the size of the first rule's field.
const TFieldRule kValueRules[] = {
    {u"XAR_OBOZ", TblKind::Character, 15, 0}, {u"COD_OPER", TblKind::Character, 20, 20},
    {u"DAT_END", TblKind::Date, 0, 0},        {u"DAT_BEG", TblKind::Date, 0, 0},
    {u"XVALUE", TblKind::Character, 250, 0},  {u"FIO_OPER", TblKind::Character, 25, 0},
};
// The -1 limits the code column to the width found in X_VALUE, so that a described code never
// exceeds what the value table can hold. XAR_ALIAS is not among the rules, because BuildQueries
// can do without it.
const TFieldRule kDescrRules[] = {
    {u"XAR_OBOZ", TblKind::Character, 15, -1}, {u"XAR_NAIM", TblKind::Character, 80, 0},
    {u"XAR_TYPE", TblKind::Number, 1, 1},       {u"XAR_PRIV", TblKind::Character, 1, 1},
};

// Checks the fields of a description; returns the size of its first field when it passed.
int CheckFields(const TTblInfo& info, const QString& table, const TFieldRule* rules, int count, int codeLength,
                QString& errors)
{
    // Stays -1 when the first field is missing or has a bad form, and the caller then keeps its
    // own default width.
    int firstSize = -1;
    for (int i = 0; i < count; ++i) {
        const TFieldRule& r = rules[i];
        const QString name = QString::fromUtf16(r.name);
        const TTblField* f = info.FindFieldByName(name);
        if (!f) {
            errors += Msg(CfgDBText::FieldMissing) + table + u'.' + name;
            continue;
        }
        // A negative limit stands for codeLength. With a value code column of 20, the
        // description's code may be 15 to 20 wide, and 21 is refused.
        const int maxSize = r.maxSize < 0 ? codeLength : r.maxSize;
        const bool sized = r.kind != TblKind::Date;
        // Dates are compared by kind alone. A limit of 0 leaves the size open upwards, so XVALUE
        // passes with 250 or more.
        if (f->Kind != r.kind || (sized && (f->Length < r.minSize || (maxSize > 0 && f->Length > maxSize)))) {
            errors += Msg(CfgDBText::FieldBadFormat) + table + u'.' + name;
            continue;
        }
        if (i == 0) firstSize = f->Length;
    }
    return firstSize;
}

// --- formula identifiers ---

QString IdName(const TEvCallArgs& args) { return args.Id->LatinName().Text(); }

// The identifier's Latin name is the parameter's code, as ParamId builds it, so this name is the
// key of the lookup. Mode 3 searches X_DESCR too and raises for an unknown code.
Calc_Value CalcNumberInt(TEvCallArgs& args)
{
    int v = 0;
    GetConfigDB()->GetInt(IdName(args), v, 3);
    return Number_Value(double(v));
}
Calc_Value CalcNumberReal(TEvCallArgs& args)
{
    double v = 0;
    GetConfigDB()->GetFloat(IdName(args), v, 3);
    return Number_Value(v);
}
Calc_Value CalcString(TEvCallArgs& args)
{
    QString v;
    GetConfigDB()->GetStr(IdName(args), v, 3);
    return Number_Value(v);
}
Calc_Value CalcDate(TEvCallArgs& args)
{
    // NullDateNumber marks an empty date going in and coming out, and it becomes an empty TMDate
    // rather than a calendar day.
    double v = NullDateNumber;
    GetConfigDB()->GetDate(IdName(args), v, 3);
    return Number_Value(v == NullDateNumber ? TMDate() : TMDate(TDateTime(v), false));
}
Calc_Value CalcBool(TEvCallArgs& args)
{
    bool v = false;
    GetConfigDB()->GetBool(IdName(args), v, 3);
    return Number_Value(v ? 1.0 : 0.0);
}

// The number parameters' plain numbers, read as CalcNumberInt and CalcNumberReal read them: a
// kept formula of plain arithmetic reads them so, without a value made at every calculation.
bool NumberInt(const TEvIdMem& id, double& x)
{
    int v = 0;
    GetConfigDB()->GetInt(id.LatinName().Text(), v, 3);
    x = double(v);
    return true;
}
bool NumberReal(const TEvIdMem& id, double& x)
{
    double v = 0;
    GetConfigDB()->GetFloat(id.LatinName().Text(), v, 3);
    x = v;
    return true;
}

// The code goes in as the Latin name, which the calculation functions use as the lookup key, and
// the alias as the local name that formulas may use. A kind outside the four cases, such as the 0
// of an empty XAR_TYPE, gives a string identifier.
std::unique_ptr<TEvId> ParamId(const QString& code, const QString& alias, const QString& caption, int kind)
{
    TEvIdMem::TCalcFunc calc = CalcString;
    TEvIdMem::TNumberFunc number = nullptr;
    quint8 type = evtString;
    switch (kind) {
    case ckInteger: calc = CalcNumberInt; number = NumberInt; type = evtNumber; break;
    case ckReal: calc = CalcNumberReal; number = NumberReal; type = evtNumber; break;
    case ckDate: calc = CalcDate; type = evtDate; break;
    case ckBoolean: calc = CalcBool; type = evtLogical; break;
    default: break;
    }
    auto id = std::make_unique<TEvIdMem>(code, alias, type, calc, caption,
                                         TEvGroup(TEvGroup::Other, Msg(CfgDBText::ParamGroup)));
    // Null for strings, dates and logical values, which have no plain number reader.
    id->SetNumberFunc(number);
    return id;
}

// The built-in identifiers: the user and the program's titles, read when a formula runs.
struct TBuiltinId {
    const char16_t* name;
    const char16_t* local;
    const char16_t* caption;
    // Null marks the one entry that no single service method answers, and CalcBuiltin then calls
    // OperNameValue.
    QString (ConfigDBServices::*value)();
};

// A blank user code, spaces included, falls back to the network user name.
QString OperNameValue(ConfigDBServices& s)
{
    const QString code = s.UserCode();
    return Trim(code).isEmpty() ? NetUserName() : code;
}

const TBuiltinId kBuiltins[] = {
    {u"UserName", u"КОД_ПОЛЬЗОВАТЕЛЯ", u"Код текущего пользователя", &ConfigDBServices::UserCode},
    {u"OperName", u"КОД_ОПЕРАТОРА", u"Код пользователя или оператора", nullptr},
    {u"UserFIO", u"ФИО_ПОЛЬЗОВАТЕЛЯ", u"Фамилия и.о. текущего пользователя", &ConfigDBServices::UserFIO},
    {u"DefCaption", u"ЗАГОЛОВОК_ИСХОДН", u"Исходный заголовок главного окна программы", &ConfigDBServices::DefCaption},
    {u"DefTitle", u"ИМЯ_ИСХОДНОЕ", u"Исходное имя приложения в панели задач", &ConfigDBServices::DefTitle},
    {u"CurrCaption", u"ЗАГОЛОВОК_ПРОГР", u"Заголовок главного окна программы", &ConfigDBServices::CurrCaption},
    {u"CurrTitle", u"ИМЯ_ПРИЛОЖЕНИЯ", u"Имя приложения в панели задач", &ConfigDBServices::CurrTitle},
    {u"Version", u"ВЕРСИЯ", u"Номер версии программы", &ConfigDBServices::VersionText},
};

// One function serves the whole table: it finds the entry again by the identifier's name, letter
// case ignored, and asks the service anew at each calculation. A name that is not in the table
// gives an empty string.
Calc_Value CalcBuiltin(TEvCallArgs& args)
{
    const QString name = IdName(args);
    ConfigDBServices& s = GetConfigDBServices();
    for (const TBuiltinId& b : kBuiltins) {
        if (name.compare(QString::fromUtf16(b.name), Qt::CaseInsensitive) != 0) continue;
        return Number_Value(b.value ? (s.*b.value)() : OperNameValue(s));
    }
    return Number_Value(QString());
}

// The built-in set's entry in the function registry, once per process: every parameter
// database loaded after the first finds it there.
TEvFuncItem*& BuiltinIdsItem()
{
    static TEvFuncItem* item = nullptr;
    return item;
}

// Having made the entry once is not enough: it must still be in the registry, so an entry taken
// out meanwhile is made again by the next first load.
bool BuiltinIdsRegistered()
{
    TEvFuncItem* item = BuiltinIdsItem();
    return item && EvFuncList().IndexOf(item) >= 0;
}

void RegisterBuiltinIds()
{
    auto ids = std::make_unique<TEvIdsCfg>(QString(), QString());
    for (const TBuiltinId& b : kBuiltins)
        ids->AddId(std::make_unique<TEvIdCfg>(QString::fromUtf16(b.name), QString::fromUtf16(b.local), evtString,
                                              CalcBuiltin, QString::fromUtf16(b.caption),
                                              TEvGroup(TEvGroup::Other, Msg(CfgDBText::ParamGroup))));
    auto* item = new TEvFuncItem(std::move(ids));
    EvFuncList().Add(item);
    BuiltinIdsItem() = item;
}

void ShowAppBox(TMsgKind kind, const QString& text)
{
    GetPrompts().Message(kind, ApplicationTitle(), text, mbOK, mrOk);
}

}  // namespace

// --- loading ---

void TConfigDB::CheckStructure(QString& errors)
{
    // Problems are added to the text instead of ending the check at the first one, so a single
    // load reports the faults of both tables.
    TTblMan& man = *GetTblMan();
    // The width assumed for codes when X_VALUE gives none, equal to the least width its rule
    // allows.
    int codeLength = 15;
    {
        TTblInfo info;
        const QString alias = QStringLiteral("CFGDB_VAL");
        const bool described = man.GetTblInfo(alias, info);
        if (!described || CfgBaseName(info.PhysicalName) != u"X_VALUE" || !IsSqlIdentifier(info.PhysicalName, true)) {
            errors += Msg(CfgDBText::BadTableAlias) + alias;
        } else {
            // Taken over before the fields are checked. The statements built later use this
            // database and this physical name, not the alias.
            ValueDatabase = info.Database;
            ValueTable = info.PhysicalName;
            const int size = CheckFields(info, QStringLiteral("X_VALUE"), kValueRules, int(std::size(kValueRules)), 0, errors);
            if (size > 0) codeLength = size;
        }
    }
    TTblInfo info;
    const QString alias = QStringLiteral("CFGDB_DSC");
    const bool described = man.GetTblInfo(alias, info);
    if (!described || CfgBaseName(info.PhysicalName) != u"X_DESCR" || !IsSqlIdentifier(info.PhysicalName, true)) {
        errors += Msg(CfgDBText::BadTableAlias) + alias;
        return;
    }
    DescrTable = info.PhysicalName;
    // The alias column is optional: without it the load succeeds and no parameter gets a formula
    // identifier.
    FHasAliasField = info.FindFieldByName(QStringLiteral("XAR_ALIAS")) != nullptr;
    CheckFields(info, QStringLiteral("X_DESCR"), kDescrRules, int(std::size(kDescrRules)), codeLength, errors);
}

// Needs the names set by CheckStructure and the operator condition set by Load. An exception from
// a statement here ends in Load's handler as load error text.
void TConfigDB::BuildQueries(QString& errors, TEvIdsBF& ids)
{
    writeStatements_.clear();
    TTblInfo descr;
    GetTblMan()->GetTblInfo(QStringLiteral("CFGDB_DSC"), descr);
    TTblInfo values;
    GetTblMan()->GetTblInfo(QStringLiteral("CFGDB_VAL"), values);

    EnsureConfigValueIndex(ValueDatabase, ValueTable);
    // Opened for its effect alone: if the server refuses the Z_SUBSTR call, the load fails here
    // with the server's message instead of a later statement failing in use.
    if (values.ServerKind == TblServer::InterBase) {
        TQuery check;
        check.DatabaseName = ValueDatabase;
        check.SQL << QStringLiteral("SELECT XVALUE FROM ") + CfgTableSql(ValueDatabase, ValueTable) << QStringLiteral("WHERE Z_SUBSTR(XAR_OBOZ,1,4)='TEST'");
        check.Open();
        check.Close();
    }
    // Statements are prepared unless a kfg_PrepareCfg row says otherwise. The row is read by a
    // direct query, because CommonQuery is not built yet, and the first row found decides without
    // regard to its dates: a text starting with T keeps preparing on, any other turns it off.
    bool prepare = true;
    {
        TQuery q;
        q.DatabaseName = ValueDatabase;
        q.SQL << QStringLiteral("SELECT XVALUE FROM ") + CfgTableSql(ValueDatabase, ValueTable)
              << QStringLiteral("WHERE ") + CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"));
        q.ParamByName(QStringLiteral("oboz")).SetAsString(QStringLiteral("kfg_PrepareCfg"));
        q.Open();
        if (!q.Eof()) prepare = q.FieldByName(QStringLiteral("XVALUE")).AsString().startsWith(u'T');
        q.Close();
    }
    // A reload uses the same query objects again, so each is closed and unprepared before its
    // database and text change.
    auto build = [&](std::unique_ptr<TQuery>& q, const QString& database, const QStringList& sql) {
        if (!q) q = std::make_unique<TQuery>();
        q->Close();
        q->Unprepare();
        q->DatabaseName = database;
        q->SQL = sql;
        if (prepare) q->Prepare();
    };
    // Both bounds are inclusive and NULL leaves a side open: a row from 1 to 31 January is still
    // taken on the 31st. Several rows may pass, and the start and end are selected so that they
    // can be ranked.
    const QStringList common = {QStringLiteral("SELECT XVALUE, DAT_BEG, DAT_END, COD_OPER FROM ") + CfgTableSql(ValueDatabase, ValueTable),
                                QStringLiteral("WHERE ") + CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz")),
                                QStringLiteral("AND (DAT_BEG <= :dbuf OR DAT_BEG IS NULL)"),
                                QStringLiteral("AND (DAT_END >= :dbuf OR DAT_END IS NULL)")};
    build(CommonQuery, ValueDatabase, common);
    // The same statement narrowed by the operator condition, which adds the :oper parameter. Since
    // OperCond is part of the text, another user's condition takes effect only after this is built
    // again.
    build(PrivateQuery, ValueDatabase, QStringList(common) << QStringLiteral("AND ") + OperCond);

    if (!DescrQuery) DescrQuery = std::make_unique<TQuery>();
    DescrQuery->Close();
    DescrQuery->Unprepare();
    DescrQuery->DatabaseName = descr.Database;
    // First use of DescrQuery: a scan of the rows with an alias. Below it gets its lasting text,
    // the lookup of one description by code.
    if (errors.trimmed().isEmpty() && FHasAliasField) {
        DescrQuery->SQL = {QStringLiteral("SELECT XAR_OBOZ,XAR_NAIM,XAR_TYPE,XAR_ALIAS,XAR_PRIV"),
                           QStringLiteral("FROM ") + CfgTableSql(descr.Database, DescrTable), QStringLiteral("WHERE XAR_ALIAS IS NOT NULL")};
        TQuery& q = *DescrQuery;
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QString code = Trim(q.FieldByName(QStringLiteral("XAR_OBOZ")).AsString());
            const QString alias = Trim(q.FieldByName(QStringLiteral("XAR_ALIAS")).AsString());
            if (code.isEmpty() || alias.isEmpty()) continue;
            const TField& typeField = q.FieldByName(QStringLiteral("XAR_TYPE"));
            // An empty type is read as kind 0 instead of being converted to a number.
            const int kind = typeField.IsNull() || Trim(typeField.AsString()).isEmpty() ? 0 : typeField.AsInteger();
            const QString caption = q.FieldByName(QStringLiteral("XAR_NAIM")).AsString();
            // Mode 1 leaves X_DESCR out of the search, as DescrQuery is still open on this scan. A
            // parameter already known keeps its record, and only an unknown one is made from the
            // row.
            if (!FindDescript(code, 1)) {
                auto d = std::make_unique<TDescript>(code, caption, kind,
                                                     q.FieldByName(QStringLiteral("XAR_PRIV")).AsString().startsWith(u'T'),
                                                     KindDefaultText(kind));
                Append(std::move(d));
            }
            // Added for known parameters as well, with the kind and caption of the row. The set
            // stays private to this load until PublishIds.
            ids.AddId(ParamId(code, alias, caption, kind));
        }
        q.Close();
    }
    DescrQuery->SQL = {QStringLiteral("SELECT XAR_NAIM,XAR_TYPE,XAR_PRIV"), QStringLiteral("FROM ") + CfgTableSql(descr.Database, DescrTable),
                       QStringLiteral("WHERE ") + CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"))};
    if (prepare) DescrQuery->Prepare();
}

// Returns at once when already loaded. On failure it gives false, with the reason in FLoadError
// and ChangeCount untouched, so that the next call tries the whole load again.
bool TConfigDB::Load(bool checkVersion)
{
    if (ChangeCount > 0) return true;
    const bool reload = ChangeCount < 0;
    std::optional<TWaitCursor> cursor;
    if (reload) cursor.emplace();
    FLoadError.clear();
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());

    try {
        InstallConfigDBDescriptions();
    } catch (const std::exception& e) {
        FLoadError += u'\n' + QString::fromUtf8(e.what());
    }
    if (FLoadError.isEmpty()) CheckStructure(FLoadError);
    if (FLoadError.isEmpty()) {
        const QString user = GetConfigDBServices().UserCode();
        // The code is never empty: a blank user becomes one space, for which the operator
        // condition admits NULL as well. Longer codes are cut to the 20 characters of COD_OPER.
        OperCode = Trim(user).isEmpty() ? QStringLiteral(" ") : user.left(20);
        OperCond = CfgOperCond(OperCode, QStringLiteral("oper"));
        try {
            CreateMissingConfigDBTables();
            // Both tables are tried even if the first does not open, so the text names each alias
            // that failed.
            for (const char* alias : {"CFGDB_DSC", "CFGDB_VAL"}) {
                TXTable table;
                try {
                    table.SetTblAlias(QLatin1String(alias));
                    table.Open();
                    table.Close();
                } catch (const std::exception& e) {
                    FLoadError += Msg(CfgDBText::CannotOpenTable) + QLatin1String(alias) + u'\n' + QString::fromUtf8(e.what());
                }
            }
            if (FLoadError.isEmpty()) BuildQueries(FLoadError, *ids);
        } catch (const std::exception& e) {
            FLoadError += u'\n' + QString::fromUtf8(e.what());
            // An exception in the middle of the alias scan would otherwise leave the query open
            // until the next attempt.
            if (DescrQuery) DescrQuery->Close();
        }
    }
    // The new identifiers are dropped here, and the registry still has the set of the last
    // successful load.
    if (!Trim(FLoadError).isEmpty()) return false;

    if (checkVersion) {
        const int minimal = DecodeVerOf(*this, 1);
        const int structure = DecodeVerOf(*this, 2);
        const int program = CheckProgramVersion(GetConfigDBServices().ProgramVersion());
        // The program must reach both stored versions, and the message names the higher one, which
        // would satisfy both.
        if (program < minimal || program < structure) {
            FLoadError = Msg(CfgDBText::DatabaseTooNew) + VersionText(std::max(minimal, structure));
            return false;
        }
        // An older structure does not stop the load. Yes opens the mass operations for an
        // administrator and ends the program for others, while any other answer simply goes on.
        if (structure < program) {
            ConfigDBServices& s = GetConfigDBServices();
            const bool admin = s.IsAdministrator();
            const QString text = Msg(CfgDBText::OutdatedStructure) + Msg(admin ? CfgDBText::AskRestructure : CfgDBText::AskQuit);
            const int answer = GetPrompts().Message(admin ? TMsgKind::Confirmation : TMsgKind::Warning, ApplicationTitle(),
                                                    text, mbYes | mbNo, mrYes);
            if (answer == mrYes) admin ? s.ShowMassOperations() : s.Terminate();
        }
    }

    if (reload) {
        // Together with the increment below, a reload moves the counter past its old value: -5
        // becomes 5, then 6. Values stamped 5 then no longer pass CacheValid and are read again.
        ChangeCount = -ChangeCount;
    } else if (!BuiltinIdsRegistered()) {
        GetConfigDBServices().RegisterParamTableForms();
        RegisterBuiltinIds();
        InstallConfigParamSource();
    }
    // Done after every check that can refuse the load, so formulas never see identifiers of a
    // failed one.
    PublishIds(std::move(ids));
    ++ChangeCount;
    return true;
}

void TConfigDB::PublishIds(std::unique_ptr<TEvIdsBF> ids)
{
    TTList<TEvFuncItem>& list = EvFuncList();
    // A reload replaces the set of the load before. Evaluators made before it may still
    // hold that set, so it is kept, out of the registry, for the program's life.
    const int old = FIdsItem ? list.IndexOf(FIdsItem) : -1;
    if (old >= 0) {
        // The set is moved out before the entry is deleted, so that removing the entry cannot
        // destroy it.
        FRetiredIds.push_back(std::move(list.Items(old)->Ids));
        list.Delete(old);
    }
    auto* item = new TEvFuncItem(std::move(ids));
    list.Add(item);
    FIdsItem = item;
}

// Two tasks in one call. With a definition it records the first one and refuses a second with a
// warning; with null it loads, or reloads, the parameters.
bool TConfigDB::RegisterDef(CfgDBDefinitions* def, bool checkVersion)
{
    if (def) {
        if (DefRegistered) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), Msg(CfgDBText::SecondDefinition), mbOK | mbCancel,
                                 mrOk);
            return false;
        }
        DefRegistered = true;
        Def = def;
        return true;
    }
    // The negative sign is what makes Load run again, since it returns at once on a positive
    // count.
    if (ChangeCount > 0) ChangeCount = -ChangeCount;
    // Load and setup alternate until the error text is blank or the user leaves the setup without
    // OK. In that case the count stays 0 or negative, so the database still counts as not loaded.
    for (;;) {
        Load(checkVersion);
        if (Trim(FLoadError).isEmpty()) {
            if (ChangeCount < 0) ChangeCount = -ChangeCount;
            return true;
        }
        if (GetConfigDBServices().ShowModuleSetup(FLoadError, false) != mrOk) return false;
    }
}

// --- versions ---

int PermuteMinor(int minor)
{
    // The bits in reverse order: bit 0 changes places with bit 7, bit 1 with bit 6, and so on.
    int out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (minor & (1 << bit)) out |= 1 << (7 - bit);
    return out;
}

// Index 1 is the lowest program version allowed, 2 the structure's version; another index shows an
// error and writes nothing.
void EncodeVer(int version, int index)
{
    if (index != 1 && index != 2) {
        ShowAppBox(TMsgKind::Error, Msg(CfgDBText::BadEncodeVer));
        return;
    }
    // Only the low byte is permuted. Version 5.3 is 5 * 256 + 3 = 1283; the minor 3 has bits 0 and
    // 1, which become bits 7 and 6, giving 192, so 1472 is stored.
    GetConfigDB()->WriteInt(g_versions[index - 1], version / 256 * 256 + PermuteMinor(version % 256));
}

int DecodeVer(int index) { return DecodeVerOf(*GetConfigDB(), index); }

int DecodeVerOf(TConfigDB& db, int index)
{
    if (index != 1 && index != 2) {
        ShowAppBox(TMsgKind::Error, Msg(CfgDBText::BadDecodeVer));
        return 0;
    }
    // Reads both versions into the shared records, whichever index was asked for.
    db.ReadDescripts(g_versions, 2);
    const int stored = g_versions[index - 1].Value.AsInteger();
    // The same permutation undoes itself: 1472 splits into 5 and 192, 192 turns back into 3, and
    // the result is 1283.
    return stored / 256 * 256 + PermuteMinor(stored % 256);
}

int CheckProgramVersion(const QString& text)
{
    const int version = ParseProgramVersion(text);
    const bool master = GetConfigDBServices().ModuleCode() == u"master";
    // The master module alone runs with a minor of 0.
    if (version != 0 && (version % 256 == 0) == master) return version;
    ShowAppBox(TMsgKind::Error, Msg(CfgDBText::BadProgramVersion) + text + Msg(CfgDBText::BadProgramVersionTail));
    GetConfigDBServices().Terminate();
    return 0;
}

// 1283 gives "5.3". A minor of 0 gives the fixed text for no version, whatever the major is.
QString VersionText(int version)
{
    const int minor = version % 256;
    if (minor == 0) return Msg(CfgDBText::NoVersion);
    return QString::number(version / 256) + u'.' + QString::number(minor);
}
