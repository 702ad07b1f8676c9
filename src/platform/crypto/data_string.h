#pragma once
// The text form of byte runs: two hexadecimal digits per byte, high half first, digits
// "0"-"9" and upper-case "A"-"F" only, as the stored cipher texts and digests have them.

#include <QByteArray>
#include <QString>

using TDataString = QString;

TDataString BytesToHex(const QByteArray& bytes);
// Raises EPGP "Длинна строки данных ..." for an odd length and "Неверный символ" for any
// character outside the digit table (lower-case letters included).
QByteArray HexToBytes(const TDataString& text);
// True for a text HexToBytes accepts.
bool IsHexText(const QString& text);
