#include "config/store_environment.h"

#include "platform/base/exception.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

std::function<int()>& KindProvider()
{
    static std::function<int()> provider;
    return provider;
}

}  // namespace

int ParseProgramVersion(const QString& text)
{
    auto digits = [](QStringView s) {
        if (s.isEmpty()) return false;
        for (QChar c : s)
            if (c < u'0' || c > u'9') return false;
        return true;
    };
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) return 0;
    const QString major = text.left(dot).trimmed();
    const QString rest = text.mid(dot + 1).trimmed();
    qsizetype end = 0;
    while (end < rest.size() && rest[end] >= u'0' && rest[end] <= u'9') ++end;
    // The minor ends at a blank, a dash or a bracket; a letter there makes no version.
    if (end < rest.size() && rest[end].isLetter()) return 0;
    const QStringView minor = QStringView(rest).left(end);
    if (!digits(major) || !digits(minor) || major.size() > 7 || minor.size() > 3) return 0;
    const int mi = minor.toInt();
    if (mi > 255) return 0;
    return major.toInt() * 256 + mi;
}

QString ProgramVersionText() { return QCoreApplication::applicationVersion(); }

void SetProgramVersionText(const QString& text) { QCoreApplication::setApplicationVersion(text); }

int CurrentUserKind()
{
    const auto& provider = KindProvider();
    return provider ? provider() : ukOrdinary;
}

namespace {
int g_setUps = 0;
}  // namespace

bool InProgramSetUp() { return g_setUps > 0; }

TProgramSetUp::TProgramSetUp() { ++g_setUps; }
TProgramSetUp::~TProgramSetUp() { --g_setUps; }

void RequireAdministratorRight()
{
    const auto& provider = KindProvider();
    if (g_setUps == 0 && provider && provider() != ukAdministrator) throw Exception(QString::fromUtf16(kAdminOnlyCommand));
}

void SetCurrentUserKindProvider(std::function<int()> provider)
{
    KindProvider() = std::move(provider);
}

