#pragma once
// The dialogs of a printed form's template parameters: "Параметры" defines them, working on
// the list itself; "Заполнение параметров" asks the values of those marked to be asked.

#include <QString>

class TAnyParams;

// True when anything was changed (the dialog closes as OK exactly then).
bool CreateAnyParams(TAnyParams& params);
// The caption replaces the dialog's own unless blank. True when closed as OK; only then are
// the values the user changed written into the list.
bool AskAnyParams(TAnyParams& params, const QString& caption);
