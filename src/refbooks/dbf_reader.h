#pragma once
// The dBase files of the address classifier (kladr.dbf, street.dbf), read only: the header is
// checked against the file's size before shapelib's DBF functions read the records, and the
// texts are decoded from the code page the user chose, or the one the file's mark (byte 29)
// names, by iconv; bytes that do not decode are replaced and counted.

#include <QByteArray>
#include <QString>

#include <memory>

// The code-page marks of byte 29: "Кириллица DOS (CP866)" and "Кириллица Windows (CP1251)".
inline constexpr quint8 kDbfMarkCp866 = 38;
inline constexpr quint8 kDbfMarkCp1251 = 87;

// The text of the bytes in the code page of the mark (CP866 for any mark but 87); each byte
// that does not decode becomes U+FFFD and adds one to `bad`.
QString DecodeDbfText(const QByteArray& bytes, quint8 mark, int& bad);

class TDbfReader {
public:
    // Opens the file for reading; `mark` 0 takes the file's own. A file that is missing, over
    // 2 GiB, or whose header does not fit the file raises a Russian message naming it.
    TDbfReader(const QString& path, quint8 mark);
    ~TDbfReader();
    TDbfReader(const TDbfReader&) = delete;
    TDbfReader& operator=(const TDbfReader&) = delete;

    int Count() const { return count_; }
    // The field's index, -1 when the file has none of that name.
    int Field(const char* name) const;
    // The trimmed text of the field in the record; empty for a field of -1.
    QString Text(int record, int field);
    bool Deleted(int record) const;
    // The bytes that did not decode so far.
    int BadBytes() const { return bad_; }
    const QString& Path() const { return path_; }

private:
    QString path_;
    quint8 mark_ = 0;
    int count_ = 0;
    int bad_ = 0;
    void* handle_ = nullptr;
};
