#pragma once
// The chart of accounts' form takes the reference books' cargo and buttons and the registers'
// field change and look-up from here: they stand above the accounting folder.

void InstallPlanChBookSteps();
