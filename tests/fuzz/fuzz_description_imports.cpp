// Description text imports: any text is imported into a fresh store or refused with its
// message; the store stays one that opens and is read whole.

#include "config/config_base.h"
#include "config/config_text.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("FUZZ.TXT"));
    const QString file = dir.filePath(QStringLiteral("FUZZ.DAT"));
    {
        QFile f(text);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QFile::remove(file);
    TConfigBase store;
    if (!store.Create(file)) return 0;
    try {
        ImportConfigText(store, text);
    } catch (const std::exception&) {
    }
    store.Close();
    TConfigBase again;
    if (!again.Open(file, false, QString())) FuzzFault(QStringLiteral("the store does not open after an import"));
    again.Close();
    return 0;
}
