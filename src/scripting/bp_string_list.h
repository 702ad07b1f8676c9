#pragma once
// BP_StringList: the script object "ListBox", a list of text lines that built-ins take and
// fill.

#include "scripting/cls_object.h"

#include <QStringList>

class BP_StringList : public TClsObject {
public:
    QStringList Strings;
};
