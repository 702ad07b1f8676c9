#pragma once
// What the fuzz targets share: the application object Qt's SQL drivers need, the input as
// lines of text, and a stop that libFuzzer reports with the input that caused it.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

inline QStringList FuzzLines(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
}

inline QString FuzzLine(const QStringList& lines, qsizetype i) { return i < lines.size() ? lines[i] : QString(); }

// Two forms of one thing disagree: the input is a fault.
[[noreturn]] inline void FuzzFault(const QString& what)
{
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    std::abort();
}
