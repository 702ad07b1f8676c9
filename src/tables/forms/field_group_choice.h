#pragma once
// ChooseFieldGroup "Выбор учетной группы": one accounting field group chosen from the
// manager's list in the value-list look-up window, or, when allowed, none.

#include <QString>

class TFieldGroupMan;
class QWidget;

// True after OK, with `code` the chosen group's code (empty for "нет учетной группы"); the
// line of `current` (no case) is preselected, none when no group has it. False on Cancel and
// after an error, which is shown.
bool ChooseFieldGroup(TFieldGroupMan& man, QString& code, bool allowNone, const QString& current,
                      QWidget* owner = nullptr);
