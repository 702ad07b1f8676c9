/*
 * Carries out the configuration administrator's work on four dictionary-described tables:
 * configurations, metadata, the links between them, and the assignments of configurations to
 * computers, modules and users. A changing method typically prepares its identifiers and checks,
 * then passes a lambda to the local Write, which tests the administrator right, opens a
 * transaction, runs the lambda, adds the audit event and commits. Statements go through the small
 * Sql wrapper, which binds parameters by alias name. Metadata trees travel between the database
 * store and DAT files through Assign, in either direction.
 */
#include "admin/cfg_admin.h"

#include "admin/adm_user.h"
#include "admin/audit_log.h"
#include "admin/cfg_admin_messages.h"
#include "config/config_base_db.h"
#include "config/config_base_file.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/app_configuration.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "tables/tbl_services.h"
#include "tables/xtransaction.h"

#include <QFile>

#include <functional>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
QString Id(qint32 id) { return QString::number(id); }

const QString kId = QStringLiteral("ID");

// The data layer's answer for a unique or primary key refused, whatever the server.
bool IsKeyViolation(const Exception& error)
{
    // An exception that did not come from the database engine is no key violation, whatever its
    // text says.
    const auto* engine = dynamic_cast<const EDBEngineError*>(&error);
    if (!engine) return false;
    for (int i = 0; i < engine->ErrorCount(); ++i)
        if (engine->Errors(i).ErrorCode == DbiErr::KeyViol) return true;
    return false;
}

void Audit(const QString& text)
{
    const TChangeMetaDataEvent event(text);
    AuditLog().Write(&event);
}

// The work and its audit event in one transaction of the database; a failure rolls both back.
void Write(const QString& database, const QString& event, const std::function<void()>& work)
{
    // Checked before the transaction starts, so a refused user causes neither a database change
    // nor an audit event. Methods that rely on this call have no check of their own; those that do
    // something earlier call RequireAdministrator themselves first.
    TConfigAdmin::RequireAdministrator();
    TXTransaction transaction(database);
    transaction.Start();
    try {
        work();
        // The event follows the work, so failed work leaves no event, and a failing audit write
        // undoes the work. If the audit log is switched off, Audit returns quietly and the work is
        // still committed.
        Audit(event);
        transaction.Commit();
    } catch (...) {
        // Reached from the work, the audit write or the commit itself. The exception goes on to
        // the caller, so callers can translate it after the rollback, as PlaceMetadata does.
        transaction.Rollback();
        throw;
    }
}

// A statement of the database; a parameter that the caller leaves unbound is written empty.
class Sql {
public:
    Sql(const QString& database, const QString& text)
    {
        q_.DatabaseName = database;
        q_.SQL << text;
    }
    // Int and Text return the object itself, so a whole statement can be written as one chain on a
    // temporary, which lives until the end of that expression.
    Sql& Int(const QString& name, qint32 value)
    {
        q_.ParamByName(name).SetAsInteger(value);
        return *this;
    }
    Sql& Text(const QString& name, const QString& value)
    {
        q_.ParamByName(name).SetAsString(value);
        return *this;
    }
    int Exec()
    {
        // Clearing replaces a missing value by null. An update text that lists more columns than
        // the caller binds would therefore empty the others, so bind every column whose value must
        // survive.
        for (int i = 0; i < q_.Params().Count(); ++i)
            if (!q_.Params()[i].Bound()) q_.Params()[i].Clear();
        q_.ExecSQL();
        return q_.RowsAffected();
    }
    // The result refers to the query inside this object. Readers must keep the Sql in a named
    // variable while they walk the rows; a temporary would be gone after the statement.
    TQuery& Open()
    {
        q_.Open();
        return q_;
    }

private:
    TQuery q_;
};

// Trimming drops the blanks that fixed-width columns add, and also any that were stored on
// purpose.
QString FieldText(TQuery& q, const char* alias) { return q.FieldByName(QLatin1String(alias)).AsString().trimmed(); }
qint32 FieldInt(TQuery& q, const char* alias) { return q.FieldByName(QLatin1String(alias)).AsInteger(); }

}  // namespace

const std::vector<TModuleEntry>& ModuleTable()
{
    // The package's modules; "osn" is this program's code.
    static const std::vector<TModuleEntry> table = {
        {u"osn", u"Основные средства", 1},
        {u"adm", u"Администратор системы", 3},
    };
    return table;
}

const TModuleEntry* FindModuleEntry(const QString& code)
{
    // The comparison is case-sensitive: "osn" finds the first entry, "OSN" finds none and gives
    // null.
    for (const TModuleEntry& entry : ModuleTable())
        if (T(entry.Code) == code) return &entry;
    return nullptr;
}

QStringList ModuleGroupCaptions()
{
    return {QStringLiteral("Трамин+SQL"), QStringLiteral("Трамин+SQL Бюджет"), QStringLiteral("Служебные")};
}

TConfigAdmin::TConfigAdmin() = default;

void TConfigAdmin::RequireAdministrator()
{
    if (!IsAdminMode()) throw Exception(T(kAdminOnlyCommand));
}

const QString& TConfigAdmin::ConfigurationDatabase() { return configurations_.Get().TblInfo().Database; }
const QString& TConfigAdmin::MetadataDatabase() { return metadata_.Get().TblInfo().Database; }
const QString& TConfigAdmin::LinkDatabase() { return links_.Get().TblInfo().Database; }
const QString& TConfigAdmin::AssignmentDatabase() { return assignments_.Get().TblInfo().Database; }

std::vector<TCfgConfigurationRow> TConfigAdmin::Configurations()
{
    TStorData& d = configurations_.Get();
    Sql s(d.TblInfo().Database, d.BuildSelect(false));
    std::vector<TCfgConfigurationRow> rows;
    for (TQuery& q = s.Open(); !q.Eof(); q.Next()) rows.push_back({FieldInt(q, "ID"), FieldText(q, "NAME")});
    return rows;
}

TCfgConfigurationRow TConfigAdmin::CreateConfiguration(const QString& name)
{
    // Needed although Write checks again: the identifier is drawn before Write runs, and a refused
    // user should not use up a number.
    RequireAdministrator();
    TStorData& d = configurations_.Get();
    const TTblInfo& info = d.TblInfo();
    TCfgConfigurationRow row{0, name};
    row.Id = qint32(GetTblServices().NewId(info.PhysicalName, info.Database, info.FieldNameByAlias(kId), 1));
    Write(info.Database, T(CfgAdminText::LogCreated).arg(row.Id),
          [&] { Sql(info.Database, d.InsertText()).Int(kId, row.Id).Text(QStringLiteral("NAME"), name).Exec(); });
    return row;
}

void TConfigAdmin::RenameConfiguration(qint32 id, const QString& name)
{
    TStorData& d = configurations_.Get();
    Write(d.TblInfo().Database, T(CfgAdminText::LogRenamed).arg(id),
          [&] { Sql(d.TblInfo().Database, d.UpdateText()).Int(kId, id).Text(QStringLiteral("NAME"), name).Exec(); });
}

void TConfigAdmin::DeleteConfiguration(qint32 id)
{
    TStorData& cfg = configurations_.Get();
    TStorData& links = links_.Get();
    TStorData& apps = assignments_.Get();
    Write(cfg.TblInfo().Database, T(CfgAdminText::LogDeleted).arg(id), [&] {
        const TTblInfo& a = apps.TblInfo();
        // An assignment refers to its configuration through CFG_ID, while its own ID identifies
        // the row. DeleteText is used elsewhere with that row ID, so this delete needs a text of
        // its own. One configuration may have many assignments, and all of them go.
        Sql(a.Database, QStringLiteral("delete from ") + a.PhysicalName + QStringLiteral(" where ") +
                            a.FieldNameByAlias(QStringLiteral("CFG_ID")) + QStringLiteral(" = :CFG_ID"))
            .Int(QStringLiteral("CFG_ID"), id)
            .Exec();
        Sql(cfg.TblInfo().Database, cfg.DeleteText()).Int(kId, id).Exec();
        Sql(links.TblInfo().Database, links.DeleteText()).Int(kId, id).Exec();
    });
}

std::vector<TCfgMetadataRow> TConfigAdmin::Metadata()
{
    TStorData& d = metadata_.Get();
    Sql s(d.TblInfo().Database, d.BuildSelect(false) + QStringLiteral(" order by ") + d.TblInfo().FieldNameByAlias(kId));
    std::vector<TCfgMetadataRow> rows;
    for (TQuery& q = s.Open(); !q.Eof(); q.Next())
        rows.push_back({FieldInt(q, "ID"), FieldText(q, "DESCRIPTION"), FieldInt(q, "VERSION"), FieldText(q, "SIGN")});
    return rows;
}

qint32 TConfigAdmin::InsertMetadata(const QString& description)
{
    RequireAdministrator();
    // Blanks alone count as empty, but the text is stored as given: " a " is accepted with its
    // blanks and comes back from Metadata as "a".
    if (description.trimmed().isEmpty()) throw Exception(T(CfgAdminText::DescriptionRequired));
    TStorData& d = metadata_.Get();
    const TTblInfo& info = d.TblInfo();
    const auto id = qint32(GetTblServices().NewId(info.PhysicalName, info.Database, info.FieldNameByAlias(kId), 1));
    Write(info.Database, T(CfgAdminText::LogMetadataAdded).arg(id), [&] {
        Sql(info.Database, d.InsertText())
            .Int(kId, id)
            .Text(QStringLiteral("DESCRIPTION"), description)
            .Int(QStringLiteral("VERSION"), 1)
            .Text(QStringLiteral("SIGN"), QStringLiteral("CB"))
            .Exec();
    });
    return id;
}

void TConfigAdmin::UpdateMetadataDescription(qint32 id, const QString& description)
{
    if (description.trimmed().isEmpty()) throw Exception(T(CfgAdminText::DescriptionRequired));
    TStorData& d = metadata_.Get();
    const TTblInfo& info = d.TblInfo();
    // The statement is written out so that it touches the description alone; VERSION and SIGN keep
    // their values.
    Write(info.Database, T(CfgAdminText::LogMetadataChanged).arg(id), [&] {
        Sql(info.Database, QStringLiteral("update ") + info.PhysicalName + QStringLiteral(" set ") +
                                                   info.FieldNameByAlias(QStringLiteral("DESCRIPTION")) +
                                                   QStringLiteral(" = :DESCRIPTION where ") + info.FieldNameByAlias(kId) +
                                                   QStringLiteral(" = :ID"))
                                .Text(QStringLiteral("DESCRIPTION"), description)
                                .Int(kId, id)
                                .Exec();
    });
}

int TConfigAdmin::MetadataUses(qint32 id)
{
    const TTblInfo& info = links_.Get().TblInfo();
    Sql s(info.Database, QStringLiteral("select count(*) from ") + info.PhysicalName + QStringLiteral(" where ") +
                             info.FieldNameByAlias(QStringLiteral("METADATA_ID")) + QStringLiteral(" = :METADATA_ID"));
    s.Int(QStringLiteral("METADATA_ID"), id);
    TQuery& q = s.Open();
    // Counts link rows, each of which ties the metadata to one configuration; zero lets
    // DeleteMetadata go on.
    return q.Eof() ? 0 : q.Fields()[0].AsInteger();
}

void TConfigAdmin::DeleteMetadata(qint32 id)
{
    // Comes first so that another user gets the administrator message and not the one about
    // metadata in use.
    RequireAdministrator();
    if (MetadataUses(id) > 0) throw Exception(T(CfgAdminText::MetadataInUse));
    const QString& database = MetadataDatabase();
    Write(database, T(CfgAdminText::LogMetadataDeleted).arg(id), [&] {
        TConfigBaseDB store;
        store.SetMetadata(id, database);
        store.DropMetadata();
    });
}

void TConfigAdmin::ImportMetadata(qint32 id, const QString& fileName)
{
    RequireAdministrator();
    TConfigBaseFile file;
    // The file is opened before the transaction, so an unreadable file is reported without
    // starting one.
    if (!file.Open(fileName, false, QString())) throw Exception(T(CfgAdminText::CannotOpenFile) + fileName);
    const QString& database = MetadataDatabase();
    try {
        Write(database, T(CfgAdminText::LogImported).arg(id), [&] {
            TConfigBaseDB store;
            store.SetMetadata(id, database);
            store.Assign(file);
            // The store is closed inside the work, before the audit event and the commit.
            store.Close();
        });
    } catch (...) {
        // The database side has been rolled back by Write at this point; what remains is to
        // release the file before the error goes on.
        file.Close();
        throw;
    }
    file.Close();
}

bool TConfigAdmin::IsDatFile(const QString& fileName)
{
    TConfigBaseFile file;
    if (!file.Open(fileName, false, QString())) return false;
    file.Close();
    return true;
}

void TConfigAdmin::RecreateDatFile(const QString& fileName)
{
    RequireAdministrator();
    // For a missing file remove returns false, which is ignored, so the method also creates a new
    // file. It works on a file alone and writes no audit event.
    QFile::remove(fileName);
    TConfigBaseFile file;
    file.CreateFile(fileName, 128);
    file.Close();
}

bool TConfigAdmin::ExportMetadata(qint32 id, const QString& fileName)
{
    RequireAdministrator();
    const QString& database = MetadataDatabase();
    TConfigBaseDB store;
    store.SetMetadata(id, database);
    TConfigBaseFile file;
    if (!file.Open(fileName, true, QString(), 128)) return false;
    try {
        // The store is the source here and the file the target, the reverse of ImportMetadata.
        file.RunAtomic([&] { file.Assign(store); });
    } catch (...) {
        file.Close();
        store.Close();
        throw;
    }
    file.Close();
    store.Close();
    // An export changes no table, so the work is empty and the transaction carries the audit event
    // alone. A copy that threw, or a file that did not open, has left the method earlier and gives
    // no event.
    Write(database, T(CfgAdminText::LogExported).arg(id), [] {});
    return true;
}

std::vector<TCfgLinkRow> TConfigAdmin::ConfigurationMetadata(qint32 configurationId)
{
    const TTblInfo& l = links_.Get().TblInfo();
    const TTblInfo& m = metadata_.Get().TblInfo();
    const auto lf = [&](const char* alias) { return QStringLiteral("CD.") + l.FieldNameByAlias(QLatin1String(alias)); };
    const auto mf = [&](const char* alias) { return QStringLiteral("MD.") + m.FieldNameByAlias(QLatin1String(alias)); };
    // The "as" names give the result columns their aliases, so FieldInt and FieldText find them
    // whatever the physical names are. %1 serves three times: as a result column, as the join
    // condition and as the second sort key. The join leaves out a link whose metadata row is
    // absent. Both tables are read through the database of the links.
    Sql s(l.Database, QStringLiteral("select %1 as METADATA_ID, %2 as NAME, %3 as DESCRIPTION, %4 as VERSION, %5 as SIGN "
                                     "from %6 CD, %7 MD where %8 = :ID and %1 = %9 order by %2, %1")
                          .arg(lf("METADATA_ID"), lf("NAME"), mf("DESCRIPTION"), mf("VERSION"), mf("SIGN"), l.PhysicalName,
                               m.PhysicalName, lf("ID"), mf("ID")));
    s.Int(kId, configurationId);
    std::vector<TCfgLinkRow> rows;
    for (TQuery& q = s.Open(); !q.Eof(); q.Next())
        rows.push_back({FieldInt(q, "METADATA_ID"), FieldText(q, "NAME"), FieldInt(q, "VERSION"), FieldText(q, "SIGN"),
                        FieldText(q, "DESCRIPTION")});
    return rows;
}

void TConfigAdmin::PlaceMetadata(qint32 configurationId, qint32 metadataId)
{
    TStorData& d = links_.Get();
    try {
        Write(d.TblInfo().Database, T(CfgAdminText::LogPlaced).arg(metadataId).arg(configurationId), [&] {
            Sql(d.TblInfo().Database, d.InsertText())
                .Int(kId, configurationId)
                .Int(QStringLiteral("METADATA_ID"), metadataId)
                .Text(QStringLiteral("NAME"), T(CfgAdminText::UnknownDat))
                .Exec();
        });
    } catch (const Exception& e) {
        // A refused key means that this pair is already linked. Write has rolled back before the
        // error arrives here, so it is enough to replace the message; other errors pass unchanged.
        if (IsKeyViolation(e)) throw Exception(T(CfgAdminText::AlreadyPlaced));
        throw;
    }
}

int TConfigAdmin::LinkNameSize()
{
    const TTblField* field = links_.Get().TblInfo().FindField(QStringLiteral("NAME"));
    // Zero means that the dictionary describes no NAME field, and CheckLinkName then skips the
    // length test.
    return field ? int(field->Length) : 0;
}

void TConfigAdmin::CheckLinkName(const QString& name)
{
    // These two characters separate the parts of the path that BringUsers builds, so a name
    // containing them would be split in the wrong place.
    if (name.contains(u':') || name.contains(u'\\')) throw Exception(T(CfgAdminText::BadNameChars));
    const int size = LinkNameSize();
    // With a width of 12, a name of 12 characters passes and one of 13 is refused.
    if (size > 0 && name.size() > size) throw Exception(T(CfgAdminText::NameTooLong).arg(size));
}

void TConfigAdmin::RenameLink(qint32 configurationId, qint32 metadataId, const QString& name)
{
    CheckLinkName(name);
    const TTblInfo& l = links_.Get().TblInfo();
    // A link has no number of its own: configuration and metadata together identify it, and both
    // must stand in the condition, or the links of other configurations would be renamed too.
    Write(l.Database, T(CfgAdminText::LogLinkRenamed).arg(metadataId).arg(configurationId), [&] {
        Sql(l.Database, QStringLiteral("update %1 set %2 = :NAME where %3 = :ID and %4 = :METADATA_ID")
                            .arg(l.PhysicalName, l.FieldNameByAlias(QStringLiteral("NAME")), l.FieldNameByAlias(kId),
                                 l.FieldNameByAlias(QStringLiteral("METADATA_ID"))))
            .Text(QStringLiteral("NAME"), name)
            .Int(kId, configurationId)
            .Int(QStringLiteral("METADATA_ID"), metadataId)
            .Exec();
    });
}

void TConfigAdmin::RemoveLink(qint32 configurationId, qint32 metadataId)
{
    const TTblInfo& l = links_.Get().TblInfo();
    // Removes this one pair; the metadata row and its links to other configurations stay.
    Write(l.Database, T(CfgAdminText::LogRemoved).arg(metadataId).arg(configurationId), [&] {
        Sql(l.Database, QStringLiteral("delete from %1 where %2 = :ID and %3 = :METADATA_ID")
                            .arg(l.PhysicalName, l.FieldNameByAlias(kId), l.FieldNameByAlias(QStringLiteral("METADATA_ID"))))
            .Int(kId, configurationId)
            .Int(QStringLiteral("METADATA_ID"), metadataId)
            .Exec();
    });
}

QString TConfigAdmin::BringUsers(const QString& configurationName, const QString& datName)
{
    // No call to Write follows here, so this is the method's own check.
    RequireAdministrator();
    QString errors;
    try {
        // A separate object loads the file, so the program's shared user object keeps its own file
        // name.
        TAdmUser adm;
        // The administrator logged on saves the users.
        adm.CurrentUser = GetAdmUser().CurrentUser;
        // For configuration "Main" and file "USERS.DAT" the name is a tilde, the main alias and
        // then ":Main\USERS.DAT".
        adm.UsersFileName = u'~' + QLatin1String(kMainAlias) + u':' + configurationName + u'\\' + datName;
        adm.LoadUserFile();
        errors = ListUserLogins(adm).trimmed();
    } catch (const Exception& e) {
        // Failures of single users come back as text in the result; an exception, such as from
        // loading the file, ends the call with a message of its own.
        throw Exception(T(CfgAdminText::UsersError) + e.Message());
    }
    return errors;
}

std::vector<TCfgAssignmentRow> TConfigAdmin::Assignments()
{
    TStorData& d = assignments_.Get();
    Sql s(d.TblInfo().Database, d.BuildSelect(false) + QStringLiteral(" order by ") + d.TblInfo().FieldNameByAlias(kId));
    std::vector<TCfgAssignmentRow> rows;
    for (TQuery& q = s.Open(); !q.Eof(); q.Next())
        rows.push_back({FieldInt(q, "ID"), FieldText(q, "COMPUTER"), FieldText(q, "MODULE"), FieldInt(q, "CFG_ID"),
                        FieldText(q, "USER_NAME")});
    return rows;
}

qint32 TConfigAdmin::SaveAssignment(qint32 previousRowId, const QString& computer, const QString& module,
                                    const QString& user, qint32 configurationId)
{
    TStorData& d = assignments_.Get();
    const TTblInfo& a = d.TblInfo();
    qint32 rowId = -1;
    Write(a.Database, T(CfgAdminText::LogAssigned).arg(configurationId), [&] {
        // The old row goes first, so an edit that keeps the same computer, module and user does
        // not meet its own former row. A negative number means there is no previous row.
        if (previousRowId >= 0) Sql(a.Database, d.DeleteText()).Int(kId, previousRowId).Exec();
        TAppConfiguration app(computer, module, user);
        rowId = app.SaveConfiguration(configurationId);
        // Zero or more is the number of a newly written row. This return leaves just the lambda;
        // Write still adds the event and commits.
        if (rowId >= 0) return;
        // The identity had a row already: its CFG_ID was changed in place.
        Sql s(a.Database, QStringLiteral("select %1 from %2 where %3 = :COMPUTER and %4 = :MODULE and %5 = :USER_NAME")
                              .arg(a.FieldNameByAlias(kId), a.PhysicalName, a.FieldNameByAlias(QStringLiteral("COMPUTER")),
                                   a.FieldNameByAlias(QStringLiteral("MODULE")), a.FieldNameByAlias(QStringLiteral("USER_NAME"))));
        // The lookup takes the computer name from app, not from the argument, to match the
        // identity under which app saved. Example: previous row 7 is deleted, the new identity
        // already owns row 9, SaveConfiguration answers below zero, and the select returns 9.
        s.Text(QStringLiteral("COMPUTER"), app.Computer()).Text(QStringLiteral("MODULE"), module).Text(QStringLiteral("USER_NAME"), user);
        TQuery& q = s.Open();
        if (!q.Eof()) rowId = q.Fields()[0].AsInteger();
    });
    // Still -1 if the lookup found no row.
    return rowId;
}

void TConfigAdmin::DeleteAssignment(qint32 rowId)
{
    // A negative number stands for a row that was not saved, and nothing happens, not even the
    // administrator check.
    if (rowId >= 0) DeleteAssignments({rowId});
}

void TConfigAdmin::DeleteAssignments(const std::vector<qint32>& rowIds)
{
    if (rowIds.empty()) return;
    TStorData& d = assignments_.Get();
    QStringList ids;
    for (qint32 id : rowIds) ids << Id(id);
    // The cut at 40 characters applies to the whole event text, not to the list of numbers alone,
    // so a long list may end in the middle of a number. The deletion still covers every row passed
    // in.
    Write(d.TblInfo().Database, T(CfgAdminText::LogUnassigned).arg(ids.join(u',')).left(40), [&] {
        for (qint32 id : rowIds) Sql(d.TblInfo().Database, d.DeleteText()).Int(kId, id).Exec();
    });
}
