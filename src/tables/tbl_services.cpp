/*
 * Supplies the table code with answers from the surrounding program, and with neutral defaults
 * where nothing has been installed. The setters store callables in function-local statics, and the
 * TblServices methods look them up at each call, so an answer installed later takes effect at
 * once. GetTblServices hands out the current service object, at first the default one. The index
 * hook works the same way but stands outside that object.
 */
#include "tables/tbl_services.h"

#include "common/seam.h"
#include "platform/base/exception.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/os/system_info.h"


// No value means that no setting is known, which a caller can tell from false.
std::optional<bool> TblServices::ConfigBool(const QString&) { return std::nullopt; }

int TblServices::DecodeVer(int) { return 0; }

void TblServices::EncodeVer(int, int) {}

namespace {
// Made on first use, so a setter may run while other statics are still being initialised.
TblAdminAnswers& AdminAnswers()
{
    static TblAdminAnswers answers;
    return answers;
}
}  // namespace

void SetTblAdminAnswers(TblAdminAnswers answers) { AdminAnswers() = std::move(answers); }

namespace {
std::function<QString(const QString&)>& OwnerAnswer()
{
    static std::function<QString(const QString&)> answer;
    return answer;
}
}  // namespace

void SetTblQualifyingOwner(std::function<QString(const QString& databaseAlias)> answer)
{
    OwnerAnswer() = std::move(answer);
}

QString TblServices::QualifyingOwner(const QString& databaseAlias)
{
    return OwnerAnswer() ? OwnerAnswer()(databaseAlias) : QString();
}

namespace {
std::function<std::optional<QString>(const QString&)>& OwnedBaseAnswer()
{
    static std::function<std::optional<QString>(const QString&)> answer;
    return answer;
}
}  // namespace

void SetTblOwnedBase(std::function<std::optional<QString>(const QString& databaseAlias)> answer)
{
    OwnedBaseAnswer() = std::move(answer);
}

// Without an installed answer there is no value, which differs from an answer that is an empty
// string.
std::optional<QString> TblServices::OwnedBase(const QString& databaseAlias)
{
    return OwnedBaseAnswer() ? OwnedBaseAnswer()(databaseAlias) : std::nullopt;
}

void TblServices::LogMetaDataChange(const QString& text)
{
    if (AdminAnswers().LogMetaDataChange) AdminAnswers().LogMetaDataChange(text);
}

void TblServices::LogStoredSqlUse(const QString& text) { LogMetaDataChange(text); }

QString TblServices::LogonUserName()
{
    return AdminAnswers().LogonUserName ? AdminAnswers().LogonUserName() : QString();
}

// Abort has to leave by an exception, since no value is returned here.
qint64 TblServices::NewId(const QString&, const QString&, const QString&, int)
{
    // No identifier service is registered: the caller's default stays unapplied.
    Abort();
}

namespace {
// Must be defined before g_services, which takes it in its constructor.
TblServices g_default;
TSeam<TblServices> g_services(g_default);
}  // namespace

TblServices& GetTblServices() { return g_services.Get(); }

TblServices* SetTblServices(TblServices* services) { return g_services.Set(services); }

namespace {
// Made on first use: the hook is installed while the program's statics are being made.
TCreateIndexesHook& CreateIndexesHook()
{
    static TCreateIndexesHook hook;
    return hook;
}
}  // namespace

// After the swap the parameter holds the previous hook, so the caller can put it back later.
TCreateIndexesHook SetCreateIndexesHook(TCreateIndexesHook hook)
{
    std::swap(CreateIndexesHook(), hook);
    return hook;
}

void CreateTableIndexes(TTblInfo& info)
{
    // Without a hook no index is created and no error is raised.
    if (CreateIndexesHook()) CreateIndexesHook()(info);
}

QString NetUserName()
{
    // Cut to 80 characters; an empty login name becomes a question mark, so the result is never
    // empty.
    const QString name = LoginUserName().left(80);
    return name.isEmpty() ? QStringLiteral("?") : name;
}

void GetNetUserAndTime(QString& user, QString& time)
{
    user = NetUserName();
    time = DateTimeToStr(Now());
}
