#pragma once
// The one-value input box: a prompt over one typed input field, OK and "Отмена".

#include "common/mvalue.h"

#include <QString>

// Asks for a value of the value's own type. Confirmed: the value is replaced (type, content
// and filled flag) and the result is true; cancelled: the value stays exactly as it was.
bool InputValueBox(const QString& prompt, TMValue& value, const QString& caption = QString());
