#pragma once

// The table layer's windows that the program installs at its start: the formula constructor
// and "Мастер таблиц".
void InstallTables();
