#pragma once
// Registers the windows of this layer (the calendar, the one-value input) with the
// program's prompts.

void InstallCommonDbDialogs();
