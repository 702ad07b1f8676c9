#pragma once
// The department book's selection in its window: the tree of a tree window rebuilt, filled at
// start-up.

void InstallOtdelWindowSteps();
