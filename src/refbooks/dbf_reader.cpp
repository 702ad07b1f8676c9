/*
 * Reads dBase files through shapelib, after its own check of the raw header against the file's
 * size. The constructor either ends with an open handle or throws a message naming the file, so
 * the other methods rely on the handle. Text sends the raw bytes through DecodeDbfText, which adds
 * the bytes that do not decode to the reader's running count.
 */
#include "refbooks/dbf_reader.h"

#include "platform/base/exception.h"

#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <cerrno>
#include <iconv.h>

namespace {

constexpr qint64 kMaxFileSize = qint64(2) * 1024 * 1024 * 1024;
constexpr int kMaxFields = 255;
constexpr int kMaxRecordLength = 4000;

quint32 Le32(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 Le16(const uchar* p) { return quint16(p[0] | p[1] << 8); }

[[noreturn]] void Fail(const QString& path, const QString& what)
{
    throw Exception(QStringLiteral("Файл ") + path + QStringLiteral(" не может быть прочитан: ") + what);
}

}  // namespace

QString DecodeDbfText(const QByteArray& bytes, quint8 mark, int& bad)
{
    if (bytes.isEmpty()) return {};
    iconv_t cd = iconv_open("UTF-16LE", mark == kDbfMarkCp1251 ? "CP1251" : "CP866");
    if (cd == iconv_t(-1)) return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    // A character of these code pages takes one UTF-16 unit, so this leaves room to spare: 3 bytes
    // get 16, use 6, and the 10 left over give (16 - 10) / 2 = 3 units below.
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char* src = in.data();
    size_t left = size_t(in.size());
    char* dst = out.data();
    size_t room = size_t(out.size());
    while (left > 0) {
        // iconv moves src and dst itself, so on a bad byte src stands at that byte and the text
        // decoded before it is kept.
        if (iconv(cd, &src, &left, &dst, &room) != size_t(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // A byte that does not decode: replaced and counted.
        ++src;
        --left;
        ++bad;
        if (room < 2) break;
        *dst++ = char(0xFD);
        *dst++ = char(0xFF);
        room -= 2;
    }
    iconv_close(cd);
    const int units = int((out.size() - int(room)) / 2);
    return QString(reinterpret_cast<const QChar*>(out.constData()), units);
}

TDbfReader::TDbfReader(const QString& path, quint8 mark) : path_(path), mark_(mark)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Файл ") + path + QStringLiteral(" не найден"));
    const qint64 size = file.size();
    if (size > kMaxFileSize) Fail(path, QStringLiteral("размер файла больше 2 Гбайт"));
    const QByteArray head = file.read(32);
    file.close();
    if (head.size() < 32) Fail(path, QStringLiteral("нет заголовка файла dBase"));
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const qint64 records = Le32(h + 4);
    const int headerLength = Le16(h + 8);
    const int recordLength = Le16(h + 10);
    // The header is 32 bytes, 32 per field and a closing byte: 255 fields give 33 + 255 * 32 =
    // 8193, which passes, while 8225 is refused.
    if (headerLength < 33 || (headerLength - 33) / 32 > kMaxFields) Fail(path, QStringLiteral("в заголовке больше 255 полей"));
    if (recordLength < 1 || recordLength > kMaxRecordLength) Fail(path, QStringLiteral("длина записи больше 4000 байт"));
    // records is 64-bit, so the product cannot wrap past the test. Bytes after the last record are
    // allowed.
    if (headerLength + records * recordLength > size) Fail(path, QStringLiteral("число записей в заголовке не соответствует размеру файла"));
    if (mark_ == 0) mark_ = h[29];
    DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!dbf) Fail(path, QStringLiteral("файл не в формате dBase"));
    handle_ = dbf;
    count_ = DBFGetRecordCount(dbf);
}

TDbfReader::~TDbfReader()
{
    if (handle_) DBFClose(static_cast<DBFHandle>(handle_));
}

int TDbfReader::Field(const char* name) const { return DBFGetFieldIndex(static_cast<DBFHandle>(handle_), name); }

QString TDbfReader::Text(int record, int field)
{
    if (field < 0 || record < 0 || record >= count_) return {};
    // shapelib returns its own buffer, which a later read reuses, so the bytes are copied before
    // decoding.
    const char* raw = DBFReadStringAttribute(static_cast<DBFHandle>(handle_), record, field);
    return raw ? DecodeDbfText(QByteArray(raw), mark_, bad_).trimmed() : QString();
}

bool TDbfReader::Deleted(int record) const { return DBFIsRecordDeleted(static_cast<DBFHandle>(handle_), record) != 0; }
