#pragma once
// The windows of the card and group forms' field actions: the check-list of a group's
// subordinate tables and component groups.

void InstallOCFieldActionWindows();
