/*
 * Finds and stores which configuration belongs to a computer, module and user in CFG_APPLICATION.
 * FindConfiguration ranks exact rows above rows for any computer or any user, and lets a role
 * stand in for the user when the user has no exact row. SaveConfiguration updates the identity's
 * row or adds it. MapAppConfiguration runs the search and maps the stores of the configuration
 * found, turning database failures into a result or a message.
 */
#include "configdb/app_configuration.h"

#include "common/text_utils.h"
#include "configdb/alias_man.h"
#include "common/app_exception.h"
#include "common/prompts.h"
#include "configdb/config_db_services.h"
#include "configdb/store_paths.h"
#include "configdb/store_paths_messages.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/os/system_info.h"
#include "tables/tbl_services.h"

namespace {

constexpr int kNothingFound = 4;  // below every priority of a match

QString AnyOne() { return QString::fromUtf16(StorePathText::AnyOne); }

void BindIdentity(TQuery& query, const QString& computer, const QString& module, const QString& user)
{
    query.ParamByName(QStringLiteral("COMPUTER")).SetAsString(computer);
    query.ParamByName(QStringLiteral("MODULE")).SetAsString(module);
    query.ParamByName(QStringLiteral("USER_NAME")).SetAsString(user);
}

}  // namespace

TAppConfiguration::TAppConfiguration()
{
    computer_ = ComputerName();
    if (computer_.trimmed().isEmpty()) throw Exception(QString::fromUtf16(StorePathText::NoComputerName));
    module_ = GetConfigDBServices().ModuleCode();
    user_ = GetConfigDBServices().UserCode();
}

TAppConfiguration::TAppConfiguration(const QString& computer, const QString& module, const QString& user)
    : computer_(computer.toUpper()), module_(module), user_(user)
{
}

// Ranks run from 0 to 3: exact row, user on any computer, any user on this computer, any user on
// any computer. The user's own exact row ends the search; otherwise each role is tried as if it
// were a user, under a prefixed name.
int TAppConfiguration::FindConfiguration(const QString& roles, const QString& mainRole)
{
    const QString roleText = roles.trimmed();
    int best = kNothingFound;
    int result = -1;
    TQuery query;
    query.DatabaseName = QLatin1String(kMainAlias);
    query.SQL << QStringLiteral(
        "select 0, CFG_ID from CFG_APPLICATION where COMPUTER = :COMPUTER and MODULE = :MODULE and "
        "USER_NAME = :USER_NAME union select 1, CFG_ID from CFG_APPLICATION where COMPUTER = :ANY1 and "
        "MODULE = :MODULE and USER_NAME = :USER_NAME union select 2, CFG_ID from CFG_APPLICATION where "
        "COMPUTER = :COMPUTER and MODULE = :MODULE and USER_NAME = :ANY2 union select 3, CFG_ID from "
        "CFG_APPLICATION where COMPUTER = :ANY3 and MODULE = :MODULE and USER_NAME = :ANY4 order by 1");
    const auto open = [&](const QString& user) {
        query.Close();
        BindIdentity(query, computer_, module_, user);
        for (const char* any : {"ANY1", "ANY2", "ANY3", "ANY4"})
            query.ParamByName(QLatin1String(any)).SetAsString(AnyOne());
        query.Open();
    };
    open(user_);
    // The union is ordered by rank, so the first row is the best match and the rest need no
    // reading.
    if (!query.Eof()) {
        best = query.Fields()[0].AsInteger();
        result = query.Fields()[1].AsInteger();
    }
    if (best > 0 && !roleText.isEmpty()) {
        QStringList list;
        SplitText(roleText, list, QStringLiteral(";"));
        const QString main = mainRole.trimmed();
        for (const QString& item : list) {
            const QString role = item.trimmed();
            if (role.isEmpty()) continue;
            open(QString::fromUtf16(StorePathText::RolePrefix) + role);
            // Rows for any user answer every role alike: only the role's own rows count.
            const int g = query.Eof() ? 2 : query.Fields()[0].AsInteger();
            if (g >= 2) continue;
            // The main role's own row wins at once, even over a better rank found before: with
            // roles A;B and main role B, A matching at 0 still gives way to B matching at 1.
            if (role == main) return query.Fields()[1].AsInteger();
            // The strict comparison keeps the earlier role when two match at the same rank.
            if (g < best) {
                best = g;
                result = query.Fields()[1].AsInteger();
            }
        }
    }
    return result;
}

qint32 TAppConfiguration::SaveConfiguration(int configurationId)
{
    const auto update = [&] {
        TQuery query;
        query.DatabaseName = QLatin1String(kMainAlias);
        query.SQL << QStringLiteral(
            "update CFG_APPLICATION set CFG_ID = :CFG_ID where COMPUTER = :COMPUTER and MODULE = :MODULE "
            "and USER_NAME = :USER_NAME");
        query.ParamByName(QStringLiteral("CFG_ID")).SetAsInteger(configurationId);
        BindIdentity(query, computer_, module_, user_);
        query.ExecSQL();
        return query.RowsAffected();
    };
    // Updating first keeps one row per identity; only when no row was touched is a new ID drawn.
    if (update() > 0) return -1;
    const auto id = qint32(GetTblServices().NewId(QStringLiteral("CFG_APPLICATION"), QLatin1String(kMainAlias),
                                                  QStringLiteral("ID"), 1));
    TQuery insert;
    insert.DatabaseName = QLatin1String(kMainAlias);
    insert.SQL << QStringLiteral(
        "insert into CFG_APPLICATION(ID, COMPUTER, MODULE, CFG_ID, USER_NAME)values(:ID, :COMPUTER, "
        ":MODULE, :CFG_ID, :USER_NAME)");
    insert.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    insert.ParamByName(QStringLiteral("CFG_ID")).SetAsInteger(configurationId);
    BindIdentity(insert, computer_, module_, user_);
    try {
        insert.ExecSQL();
    } catch (const Exception&) {
        // Another administrator stored the identity meanwhile: the unique key refused ours.
        if (update() > 0) return -1;
        // Still no row to update means the insert failed for another reason, so its own exception
        // goes on to the caller.
        throw;
    }
    return id;
}

int MapAppConfiguration(TAppConfiguration& app, const QString& roles, const QString& mainRole)
{
    int id = -1;
    try {
        id = app.FindConfiguration(roles, mainRole);
    } catch (const Exception&) {
        return -1;
    }
    if (id < 0) return -1;
    try {
        MapConfigurationDatFiles(id);
    } catch (const Exception& e) {
        // The failure is shown and the id still returned, so a result of 0 or more does not tell
        // that the stores were mapped.
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                             QString::fromUtf16(StorePathText::MetadataPathsError) + e.Message(), mbOK, mrOk);
    }
    return id;
}
