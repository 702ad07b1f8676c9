#include "fixedassets/tramin_config.h"

#include "platform/os/registry.h"

namespace {
QString KeyOf(const QString& subKey)
{
    QString key = QStringLiteral("\\Software\\Tramin\\SQL");
    if (!subKey.isEmpty()) key += QLatin1Char('\\') + subKey;
    return key;
}
}  // namespace

void TTraminConfig::WriteBool(const QString& subKey, const QString& name, bool value)
{
    try {
        TRegistry reg;
        if (reg.OpenKey(KeyOf(subKey), true)) reg.WriteBool(name, value);
    } catch (...) {
        // A setting that cannot be written keeps its old value; nothing else depends on it.
    }
}

bool TTraminConfig::ReadBool(const QString& subKey, const QString& name)
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(KeyOf(subKey), true) || !reg.ValueExists(name)) return true;
        return reg.ReadBool(name);
    } catch (...) {
        return true;
    }
}
