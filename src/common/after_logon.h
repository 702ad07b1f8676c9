#pragma once
// Steps that modules register to run once a user has logged on (the main window's after-logon
// handler runs them in the order registered).

#include <functional>

void AddAfterLogonStep(std::function<void()> step);
void RunAfterLogonSteps();
