#pragma once

// The common services over described tables that the program installs at its start.
void InstallCommonDb();
