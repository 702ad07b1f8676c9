#include "config/store_environment.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

std::function<int()>& KindProvider()
{
    static std::function<int()> provider;
    return provider;
}

}  // namespace

quint32 ParseVersionNumber(const QString& version)
{
    const QStringList parts = version.trimmed().split(u'.');
    if (parts.size() < 2) return 0;
    bool okMajor = false;
    bool okMinor = false;
    const uint major = parts[0].toUInt(&okMajor);
    const uint minor = parts[1].toUInt(&okMinor);
    if (!okMajor || !okMinor || major > 0xFFFFFF || minor > 255) return 0;
    return major * 256 + minor;
}

QString ProgramVersionText() { return QCoreApplication::applicationVersion(); }

int CurrentUserKind()
{
    const auto& provider = KindProvider();
    return provider ? provider() : ukOrdinary;
}

void SetCurrentUserKindProvider(std::function<int()> provider)
{
    KindProvider() = std::move(provider);
}

