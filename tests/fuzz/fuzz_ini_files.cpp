// Ini files: any bytes are read as an ini file; every section and value is read without a
// fault, and the file on disk stays as it was.

#include "fuzz_support.h"
#include "platform/os/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FUZZ.INI"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    try {
        TIniFile ini(path);
        for (const QString& section : ini.ReadSections()) {
            (void)ini.ReadSectionValues(section);
            for (const QString& ident : ini.ReadSection(section)) {
                (void)ini.ReadString(section, ident, QString());
                (void)ini.ReadInteger(section, ident, 0);
                (void)ini.ReadBool(section, ident, false);
            }
        }
    } catch (const std::exception&) {
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll() != bytes) FuzzFault(QStringLiteral("reading changed the file"));
    return 0;
}
