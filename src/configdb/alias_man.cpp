#include "configdb/alias_man.h"

#include "common/qualified_name.h"
#include "config/config_base.h"
#include "configdb/alias_messages.h"
#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"
#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "tables/tbl_services.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const TStdAlias kStdAliases[kStdAliasCount] = {
    // No login of its own: the administrator names one, or the logon asks for it.
    {kMainAlias, "", akAll},
    {kTempAlias, "", akAll},
};

// The SQLite file a standard alias opens when dbalias.ini has no engine alias for it.
const char* DefaultLocalFile(const QString& stdName)
{
    return stdName == QLatin1String(kMainAlias) ? kDefaultLocalFile : "tramintmp.db";
}

namespace Key {
const QString BdeAlias = QStringLiteral("BdeAlias");
const QString OwnerBase = QStringLiteral("OwnerBase");
const QString Ora8Support = QStringLiteral("Ora8Support");
const QString TI = QStringLiteral("TI");
const QString LP = QStringLiteral("LP");
const QString Params = QStringLiteral("Params");
const QString Login = QStringLiteral("Login");
const QString Password = QStringLiteral("Password");
const QString Type = QStringLiteral("Type");
const QString Description = QStringLiteral("Description");
}  // namespace Key

const QString kSemicolonEscape = QStringLiteral("\\x3B");
const QString kBackslashEscape = QStringLiteral("\\x5C");

QStringList Lines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

// A file that will hold a password is readable by its owner alone before the password goes
// in; the ini class keeps a file's permissions when it rewrites it.
void MakePrivate(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return;
        file.close();
    }
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TSession& SessionOf(const TDatabase* db) { return db ? db->Session() : Session(); }

// A standard alias on its own name whose engine alias the installation lacks opens the
// layer's default SQLite file; any other missing engine alias is an error.
bool UsesDefaultFile(const TAliasInfo& info, const TSession& session)
{
    return IsStdAlias(info.Name) && info.BdeAlias.compare(info.Name, Qt::CaseInsensitive) == 0 &&
           !session.IsAlias(info.BdeAlias);
}

bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

}  // namespace

const TStdAlias& StdAlias(int index) { return kStdAliases[index]; }

bool IsStdAlias(const QString& name)
{
    for (const TStdAlias& s : kStdAliases)
        if (name == QLatin1String(s.Name)) return true;
    return false;
}

QString JoinIniLines(const QString& text)
{
    QStringList out;
    for (const QString& line : Lines(text)) {
        QString escaped;
        escaped.reserve(line.size());
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u';') {
                escaped += kSemicolonEscape;
            } else if (c == u'\\' && (QStringView(line).mid(i).startsWith(kSemicolonEscape) ||
                                      QStringView(line).mid(i).startsWith(kBackslashEscape))) {
                escaped += kBackslashEscape;
            } else {
                escaped += c;
            }
        }
        out << escaped;
    }
    return out.join(u';');
}

QString SplitIniLines(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size();) {
        const QStringView rest = QStringView(value).mid(i);
        if (rest.startsWith(kSemicolonEscape)) {
            text += u';';
            i += kSemicolonEscape.size();
        } else if (rest.startsWith(kBackslashEscape)) {
            text += u'\\';
            i += kBackslashEscape.size();
        } else {
            text += value[i] == u';' ? QStringLiteral("\r\n") : QString(value[i]);
            ++i;
        }
    }
    return text;
}

// ---- TAliasInfo ----

TAliasInfo& TAliasInfo::Assign(const TAliasInfo& other)
{
    if (&other == this) return *this;
    Name = other.Name;
    Type = other.Type;
    Description = other.Description;
    BdeAlias = other.BdeAlias;
    TransIsolation = other.TransIsolation;
    LoginPrompt = other.LoginPrompt;
    Params = other.Params;
    IsOwner = other.IsOwner;
    OwnerBase = other.OwnerBase;
    Ora8Support = other.Ora8Support;
    Connected = other.Connected;
    User.Assign(other.User);
    StorePassword = other.StorePassword;
    return *this;
}

void TAliasInfo::ReadFromIni(TIniFile& ini, const QString& section)
{
    Name = section;
    BdeAlias = ini.ReadString(section, Key::BdeAlias, QString());
    OwnerBase = ini.ReadString(section, Key::OwnerBase, QString());
    Ora8Support = ini.ReadBool(section, Key::Ora8Support, true);
    TransIsolation = quint8(ini.ReadInteger(section, Key::TI, 0) & 0xFF);
    LoginPrompt = ini.ReadBool(section, Key::LP, true);
    Params = SplitIniLines(ini.ReadString(section, Key::Params, QString()));
    User = TDBUser();
    User.Login = ini.ReadString(section, Key::Login, QString());
    const QString cipher = ini.ReadString(section, Key::Password, QString());
    StorePassword = !cipher.isEmpty();
    if (StorePassword) User.SetCipherText(cipher);
    Type = quint8(ini.ReadInteger(section, Key::Type, akAll) & 0xFF);
    Description = SplitIniLines(ini.ReadString(section, Key::Description, QString()));
}

void TAliasInfo::WriteToIni(TIniFile& ini) const
{
    TDBUser user(User);
    const QString cipher = StorePassword ? user.GetCipherText() : QString();
    if (!cipher.isEmpty()) MakePrivate(ini.FileName());
    ini.WriteString(Name, Key::BdeAlias, BdeAlias);
    ini.WriteString(Name, Key::OwnerBase, OwnerBase);
    ini.WriteBool(Name, Key::Ora8Support, Ora8Support);
    ini.WriteInteger(Name, Key::TI, TransIsolation);
    ini.WriteBool(Name, Key::LP, LoginPrompt);
    ini.WriteString(Name, Key::Params, JoinIniLines(Params));
    ini.WriteString(Name, Key::Login, User.Login);
    if (cipher.isEmpty())
        ini.DeleteKey(Name, Key::Password);
    else
        ini.WriteString(Name, Key::Password, cipher);
    ini.WriteInteger(Name, Key::Type, Type);
    ini.WriteString(Name, Key::Description, JoinIniLines(Description));
}

void TAliasInfo::ReadFromConfig(TCustomConfigBase& store, const QString& aliasName, int part)
{
    Name = aliasName;
    int handle = part;
    if (handle == 0) {
        handle = store.OpenPart(-1, aliasName, false);
        if (handle < 0) return;
    }
    const int coll = store.OpenCollection(handle, QStringLiteral("COMMON"), false);
    if (coll >= 0) {
        QByteArray kind;
        if (store.ReadBinary(coll, 0, -1, kind) && !kind.isEmpty()) Type = quint8(kind[0]);
        QString text;
        if (store.ReadString(coll, 1, text)) Description = text;
        store.CloseCollection(coll);
    }
    if (part == 0) store.ClosePart(handle);
}

QString TAliasInfo::DriverName() const
{
    const TSession& session = SessionOf(Database);
    if (UsesDefaultFile(*this, session)) return QStringLiteral("STANDARD");
    return session.GetAliasDriverName(BdeAlias);
}

bool TAliasInfo::Connect()
{
    if (!Database) throw Exception(AliasMessage(AliasText::NoDatabaseObject));
    if (BdeAlias.trimmed().isEmpty()) throw Exception(AliasMessage(AliasText::NoBdeAlias));
    Connected = false;
    Database->Close();

    QStringList params;
    for (const QString& line : Lines(Params))
        if (!line.trimmed().isEmpty()) params << line;
    if (!LoginPrompt && !User.Login.isEmpty()) {
        TDBUser user(User);
        SetParamValue(params, QStringLiteral("USER NAME"), User.Login);
        SetParamValue(params, QStringLiteral("PASSWORD"), user.GetPassword());
    }
    TSession& session = Database->Session();
    if (UsesDefaultFile(*this, session)) {
        QStringList own = params;
        params = QStringList{QStringLiteral("PATH=."),
                             QStringLiteral("DATABASE NAME=") + QLatin1String(DefaultLocalFile(Name)),
                             QStringLiteral("CREATE=TRUE")};
        for (const QString& line : own) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0) SetParamValue(params, line.left(eq).trimmed(), line.mid(eq + 1));
        }
        Database->AliasName.clear();
        Database->DriverName = QStringLiteral("STANDARD");
    } else {
        if (!session.IsAlias(BdeAlias)) throw Exception(AliasMessage(AliasText::CannotConnect).arg(BdeAlias));
        Database->AliasName = BdeAlias;
        Database->DriverName.clear();
    }
    Database->DatabaseName = Name;
    Database->TransIsolation = TTransIsolation(qBound(0, int(TransIsolation), 2));
    Database->LoginPrompt = LoginPrompt;
    Database->Params = params;
    Database->Open();
    Connected = Database->Connected();
    return Connected;
}

QString SynonymQueryText()
{
    return QStringLiteral(
        "select TABLE_NAME from ALL_TABLES where OWNER = :OWNER AND TABLE_NAME NOT IN (SELECT "
        "SYNONYM_NAME FROM USER_SYNONYMS) union all select SEQUENCE_NAME from ALL_SEQUENCES where "
        "SEQUENCE_OWNER = :OWNER AND SEQUENCE_NAME NOT IN (SELECT SYNONYM_NAME FROM USER_SYNONYMS)");
}

QString SynonymStatement(const QString& owner, const QString& name)
{
    return QStringList{QStringLiteral("create or replace synonym"), name, QStringLiteral("for"),
                       owner + u'.' + name}
        .join(u'\n');
}

void TAliasInfo::CreateSynonyms()
{
    if (DriverName() != QLatin1String("ORACLE")) throw Exception(AliasMessage(AliasText::SynonymsOracleOnly));
    if (IsOwner) return;
    if (!Connected || !Database) throw Exception(AliasMessage(AliasText::NotConnected));
    if (OwnerBase.isEmpty()) throw Exception(AliasMessage(AliasText::NoOwner));

    QStringList names;
    {
        TQuery query;
        query.DatabaseName = Name;
        query.SQL = QStringList{SynonymQueryText()};
        query.ParamByName(QStringLiteral("OWNER")).SetAsString(OwnerBase);
        query.Open();
        for (; !query.Eof(); query.Next()) names << query.Fields()[0].AsString();
    }
    for (const QString& name : names) {
        try {
            // The names go into the statement's text: only plain identifiers are let in.
            if (!IsPlainIdentifier(name) || !IsPlainIdentifier(OwnerBase))
                throw Exception(AliasMessage(AliasText::BadObjectName));
            Database->Execute(SynonymStatement(OwnerBase, name));
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw Exception(AliasMessage(AliasText::SynonymFailed).arg(OwnerBase, name, e.Message()));
        }
    }
}

QString TAliasInfo::QualifyTable(const QString& name) const
{
    return NeedsOwner() ? QualifyName(name, OwnerBase) : name;
}

QString TAliasInfo::StripOwnerPrefix(const QString& name) const
{
    return NeedsOwner() ? TextAfterDot(name) : name;
}

// ---- TAliasMan ----

TAliasMan::~TAliasMan() = default;

const QStringList& TAliasMan::GetAliases()
{
    if (!FLoaded) LoadFromConfig();
    return FNames;
}

TAliasInfo* TAliasMan::GetAliasInfo(int index)
{
    GetAliases();
    if (index < 0 || index >= FNames.size())
        throw EStringListError(RtlMessage(RtlText::ListIndexError, QString::number(index)));
    TAliasInfo* info = FEntries[size_t(index)].get();
    if (!info) throw Exception(AliasMessage(AliasText::InfoNotLoaded));
    return info;
}

TAliasInfo* TAliasMan::FindAlias(const QString& name)
{
    GetAliases();
    if (name.trimmed().isEmpty()) return nullptr;
    for (qsizetype i = 0; i < FNames.size(); ++i)
        if (FNames[i].compare(name, Qt::CaseInsensitive) == 0) return FEntries[size_t(i)].get();
    return nullptr;
}

void TAliasMan::Clear()
{
    FNames.clear();
    FEntries.clear();
    FStoredMain.reset();
    FLoaded = false;
}

void TAliasMan::LoadFromIni(const QString& path)
{
    TIniFile ini(path);
    Clear();
    FLoaded = true;
    FNames = ini.ReadSections();
    for (const QString& section : FNames) {
        auto info = std::make_unique<TAliasInfo>();
        info->ReadFromIni(ini, section);
        FEntries.push_back(std::move(info));
    }
    IniFileName = path;
    for (int i = kStdAliasCount - 1; i >= 0; --i) {
        const TStdAlias& std = kStdAliases[i];
        if (TAliasInfo* found = FindAlias(QLatin1String(std.Name))) {
            if (found->Type != std.Type) {
                found->Type = std.Type;
                SaveAlias(*found);  // a failure leaves the kind right in memory
            }
            continue;
        }
        auto info = std::make_unique<TAliasInfo>();
        info->Name = QLatin1String(std.Name);
        info->BdeAlias = info->Name;
        info->Type = std.Type;
        info->Params = QLatin1String(std.Params);
        FNames.insert(0, info->Name);
        FEntries.insert(FEntries.begin(), std::move(info));
    }
    // Passwords in the old cipher are sealed anew as soon as they can be read.
    for (auto& info : FEntries) {
        if (!info->User.HasLegacyCipherText()) continue;
        try {
            info->User.GetPassword();
        } catch (const Exception&) {
            continue;  // the old key is not at hand: the text stays as it is
        }
        if (info->User.Migrated()) SaveAlias(*info);
    }
}

void TAliasMan::LoadFromConfig()
{
    FNames.clear();
    FEntries.clear();
    FStoredMain.reset();
    FLoaded = true;
    TConfigBase store;
    if (!store.Open(StoreName, true, QStringLiteral("TT"))) Abort();
    struct Closer {
        TConfigBase& s;
        ~Closer() { s.Close(); }
    } closer{store};
    const int root = store.OpenPart(-1, QStringLiteral("DATABASES"), false);
    if (root < 0) return;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(root, name, rec); more; more = store.FindNext(root, name, rec)) {
        if (!rec.hasPart) continue;
        const int part = store.OpenPart(root, name, false);
        if (part < 0) continue;
        auto info = std::make_unique<TAliasInfo>();
        info->ReadFromConfig(store, name, part);
        store.ClosePart(part);
        FNames << name;
        FEntries.push_back(std::move(info));
    }
    store.ClosePart(root);
}

bool TAliasMan::WriteSection(const QString& path, const TAliasInfo& info)
{
    if (path.trimmed().isEmpty()) throw Exception(AliasMessage(AliasText::NoIniFile));
    TIniFile ini(path);
    // A file that keeps a password of any alias is kept private, whichever section changes.
    if (std::any_of(FEntries.begin(), FEntries.end(), [](const auto& e) { return e->StorePassword; }))
        MakePrivate(ini.FileName());
    if (FStoredMain && info.Name.compare(QLatin1String(kMainAlias), Qt::CaseInsensitive) == 0) {
        // Another database stands in for "TRAMIN" in this run: the file keeps its own
        // settings and takes only the description.
        FStoredMain->Description = info.Description;
        FStoredMain->WriteToIni(ini);
    } else {
        info.WriteToIni(ini);
    }
    return true;
}

bool TAliasMan::SaveAlias(const TAliasInfo& info)
{
    bool appended = false;
    try {
        TAliasInfo* entry = FindAlias(info.Name);
        if (!entry) {
            auto made = std::make_unique<TAliasInfo>();
            entry = made.get();
            FNames << info.Name;
            FEntries.push_back(std::move(made));
            appended = true;
        }
        entry->Assign(info);
        return WriteSection(IniFileName, *entry);
    } catch (const std::exception&) {
        // A new alias the file did not take is not kept: the list stays what the file holds.
        if (appended) {
            FNames.removeLast();
            FEntries.pop_back();
        }
        return false;
    }
}

bool TAliasMan::DeleteAlias(const QString& name)
{
    try {
        for (qsizetype i = 0; i < FNames.size(); ++i) {
            if (FNames[i].compare(name, Qt::CaseInsensitive) != 0) continue;
            FNames.removeAt(i);
            FEntries.erase(FEntries.begin() + i);
            break;
        }
        if (IniFileName.trimmed().isEmpty()) throw Exception(AliasMessage(AliasText::NoIniFile));
        TIniFile(IniFileName).EraseSection(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TAliasMan::SaveToIni(const QString& path)
{
    for (qsizetype i = 0; i < FNames.size(); ++i) {
        FEntries[size_t(i)]->Name = FNames[i];
        WriteSection(path, *FEntries[size_t(i)]);
    }
}

bool TAliasMan::AppliesToInstallation(const TAliasInfo& info)
{
    switch (info.Type) {
    case akSqlOnly: return IsServerAliasSQL(*this);
    case akFileOnly: return !IsServerAliasSQL(*this);
    case akAll: return true;
    default: return false;
    }
}

void TAliasMan::AddActiveAliasNames(QStringList& list)
{
    GetAliases();
    for (qsizetype i = FNames.size() - 1; i >= 0; --i) {
        if (list.contains(FNames[i], Qt::CaseInsensitive)) continue;
        if (AppliesToInstallation(*FEntries[size_t(i)])) list.insert(0, FNames[i]);
    }
}

bool TAliasMan::HasReserveAlias() const
{
    for (const auto& info : FEntries)
        if (info->Type == akReserve) return true;
    return false;
}

TAliasMan& AliasMan()
{
    static TAliasMan man;
    return man;
}

bool IsServerAliasSQL(TAliasMan& man)
{
    const TAliasInfo* main = man.FindAlias(QLatin1String(kMainAlias));
    if (!main) return false;
    const QString driver = main->DriverName();
    return driver == QLatin1String("INTRBASE") || driver == QLatin1String("ORACLE") ||
           driver == QLatin1String("MSSQL");
}

void SelectStdAlias(TAliasMan& man, const QString& name)
{
    TAliasInfo* main = man.FindAlias(QLatin1String(kMainAlias));
    if (!main) throw Exception(AliasMessage(AliasText::NotInList).arg(QLatin1String(kMainAlias)));
    const TAliasInfo* chosen = man.FindAlias(name);
    if (!chosen) throw Exception(AliasMessage(AliasText::NotInList).arg(name));
    if (chosen == main) return;
    TAliasInfo kept;
    kept.Assign(*main);
    try {
        if (!man.FStoredMain) {
            man.FStoredMain = std::make_unique<TAliasInfo>();
            man.FStoredMain->Assign(*main);
        }
        main->Assign(*chosen);
        main->Name = kept.Name;
        main->Type = kept.Type;
    } catch (...) {
        main->Assign(kept);
        throw;
    }
}

void InstallAliasServices()
{
    SetTblQualifyingOwner([](const QString& databaseAlias) {
        TAliasMan& man = AliasMan();
        if (!man.Loaded()) return QString();
        const TAliasInfo* info = man.FindAlias(databaseAlias);
        return info && info->NeedsOwner() ? info->OwnerBase.trimmed() : QString();
    });
    SetTblOwnedBase([](const QString& databaseAlias) -> std::optional<QString> {
        TAliasMan& man = AliasMan();
        if (!man.Loaded()) return std::nullopt;
        const TAliasInfo* info = man.FindAlias(databaseAlias);
        if (!info || !info->IsOwner || info->OwnerBase.trimmed().isEmpty()) return std::nullopt;
        return info->OwnerBase.trimmed();
    });
}
