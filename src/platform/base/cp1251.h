#pragma once
// Windows-1251 bytes to and from QString, for the byte formats kept in that code page.

#include <QByteArray>
#include <QString>

QString FromCp1251(const QByteArray& bytes);
QString FromCp1251(const char* data, qsizetype size);
// Characters that have no place in the code page become '?'.
QByteArray ToCp1251(const QString& text);
// One character; returns false when it has no byte in the code page.
bool Cp1251Byte(QChar c, unsigned char& byte);
