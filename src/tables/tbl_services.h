#pragma once
// What the table dictionary needs of subsystems built after it (logical database aliases,
// the configuration-parameter database, the user administration with its audit log, the
// new-identifier service): each registers its side at start-up; until then the defaults
// below answer.

#include <QString>

#include <functional>
#include <optional>

class TTblInfo;

class TblServices {
public:
    virtual ~TblServices() = default;
    // The owner base that names in the logical database alias are qualified with; empty when
    // the alias is unknown, names none, or reaches the owner's objects without a prefix.
    virtual QString QualifyingOwner(const QString& databaseAlias);
    // The owner base of the logical database alias when its connecting user owns the data
    // (grants on new objects name it); nothing when the alias is unknown or owns nothing.
    virtual std::optional<QString> OwnedBase(const QString& databaseAlias);
    // A boolean of the configuration-parameter database; nothing while it is not open or the
    // key is not registered.
    virtual std::optional<bool> ConfigBool(const QString& key);
    // Writes the audit event "Изменение метаданных" with the text.
    virtual void LogMetaDataChange(const QString& text);
    // Writes to the audit log that a stored SQL fragment (an administrator's text kept in a
    // description) is put into a statement; the default logs it as a metadata event.
    virtual void LogStoredSqlUse(const QString& text);
    // The name of the user logged on to the program; empty before logon.
    virtual QString LogonUserName();
    // Version number `index` (1 or 2) of the database, as the configuration-parameter
    // database keeps it (major * 256 + minor); 0 while it is not open.
    virtual int DecodeVer(int index);
    // Records `version` under number `index`; nothing while the database is not open.
    virtual void EncodeVer(int version, int index);
    // The next identifier of a table's field from the new-identifier service, reserved by
    // the call; raises when the service cannot give one.
    virtual qint64 NewId(const QString& table, const QString& database, const QString& field,
                         int count);
};

// The user administration's two answers, installed apart from the other services so that
// each side installs its own; the default LogonUserName and LogMetaDataChange ask them.
struct TblAdminAnswers {
    std::function<QString()> LogonUserName;
    std::function<void(const QString& text)> LogMetaDataChange;
};
void SetTblAdminAnswers(TblAdminAnswers answers);

// The logical aliases' answer to the default QualifyingOwner, installed by the alias manager.
void SetTblQualifyingOwner(std::function<QString(const QString& databaseAlias)> answer);
// The logical aliases' answer to the default OwnedBase, installed by the alias manager.
void SetTblOwnedBase(std::function<std::optional<QString>(const QString& databaseAlias)> answer);

TblServices& GetTblServices();
// Installs `services` (not owned) and returns the one it replaces; nullptr restores the default.
TblServices* SetTblServices(TblServices* services);

// Creates the indexes and the primary key of a table just created from its description; the
// table manager's index creation installs itself here, and until then nothing is created.
using TCreateIndexesHook = std::function<void(TTblInfo&)>;
TCreateIndexesHook SetCreateIndexesHook(TCreateIndexesHook hook);
void CreateTableIndexes(TTblInfo& info);

// The network logon name, "?" when it cannot be had.
QString NetUserName();
// The network logon name ("?" when unknown) and now in the short date and long time format:
// who stored a description, and when.
void GetNetUserAndTime(QString& user, QString& time);
