#pragma once
// Marks in a shared folder by which the processes of a two-program test tell each other where
// they stand, and the protocols a program showed, as one line for a failure's message.

#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

// Waits (up to `ms`) until the mark `name` is in the folder.
inline bool WaitForMark(const QDir& sync, const QString& name, int ms = 60000)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (QFileInfo::exists(sync.filePath(name))) return true;
        QThread::msleep(10);
    }
    return false;
}

inline void Mark(const QDir& sync, const QString& name) { QFile(sync.filePath(name)).open(QIODevice::WriteOnly); }

// Each protocol's lines joined by "|", the protocols by " || ".
inline QString JoinedProtocols(const ScriptedPrompts& p)
{
    QStringList out;
    for (const auto& protocol : p.protocols) out << protocol.lines.join(u'|');
    return out.join(QStringLiteral(" || "));
}
