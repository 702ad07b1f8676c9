#pragma once
// The push buttons of the administration's dialogs: named for the tests, captioned with a
// text of the administration, and never the default button by having the focus.

#include "admin/admin_messages.h"

#include <QPushButton>

inline QPushButton* AdminButton(const char* name, const char16_t* text, QWidget* parent)
{
    auto* b = new QPushButton(AdmMessage(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
