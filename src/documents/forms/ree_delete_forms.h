#pragma once
// The window side of deleting register documents: the marked rows of the register's window.

// Start-up: the deletion reads the marks of the register window it runs from.
void InstallRegisterDeletionForms();
