#pragma once
// Blob: the bytes of a binary value. Inside a Variant they travel as a string with one
// character per byte (Latin-1), which keeps every byte value.

#include "platform/base/variant.h"

#include <QByteArray>

class Blob {
public:
    Blob() = default;
    explicit Blob(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // The empty byte string for a null Variant, else the Variant's string.
    explicit Blob(const Variant& v) : bytes_(v.IsNull() ? QByteArray() : v.AsString().toLatin1()) {}

    int Size() const { return static_cast<int>(bytes_.size()); }
    const QByteArray& Bytes() const { return bytes_; }
    Variant ToVariant() const { return Variant(QString::fromLatin1(bytes_)); }

private:
    QByteArray bytes_;
};
