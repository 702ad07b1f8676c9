// dBase files of the address classifier: any bytes are opened by the reader (a refusal is an
// error with a message, never a fault), every record's texts are decoded in both code pages,
// and the file on disk stays as it was.

#include "fuzz_support.h"
#include "refbooks/dbf_reader.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kladr.dbf"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    for (const quint8 mark : {quint8(0), kDbfMarkCp1251}) {
        try {
            TDbfReader reader(path, mark);
            const int fields[] = {reader.Field("CODE"), reader.Field("NAME"), reader.Field("SOCR"), reader.Field("INDEX")};
            for (int i = 0; i < reader.Count() && i < 1000; ++i) {
                (void)reader.Deleted(i);
                for (int f : fields) (void)reader.Text(i, f);
            }
        } catch (const std::exception&) {
        }
    }
    int bad = 0;
    (void)DecodeDbfText(bytes, kDbfMarkCp866, bad);
    (void)DecodeDbfText(bytes, kDbfMarkCp1251, bad);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll() != bytes) FuzzFault(QStringLiteral("reading changed the file"));
    return 0;
}
