#pragma once
// The reference books' steps in their windows: marks, copies, the screen-form command and the
// grid's key guard, filled at start-up.

void InstallSprWindowSteps();
