#pragma once
// BP_StringList: the script object "ListBox", a list of text lines that built-ins take and
// fill. Lines are numbered from 0; a line holding "=" is a pair of its name (before the
// first "=") and its value. The lines can be shown in the protocol window or offered as a
// choice.

#include "scripting/cls_object.h"

#include <QStringList>

class BP_StringList : public TClsObject {
public:
    BP_StringList();

    // The line's number, checked: one outside the list raises the list's index error.
    qsizetype Checked(qint64 index) const;
    // The name of a line: the text before its first "=", empty when it holds none.
    static QString NameOf(const QString& line);
    // The first line with that name (letter case ignored), -1 when none; lines without "="
    // have no name to match.
    qsizetype IndexOfName(const QString& name) const;

    QStringList Strings;
};

// The class "ListBox".
class H_BP_StringList : public TClsHandle {
public:
    H_BP_StringList() : TClsHandle(QString()) {}
    T_HRef<TClsObject> CreateInstance(BPPrg* program, TValueList& args) override;
};
