#pragma once

// The reference books' handlers, windows and screen forms, installed at the program's start.
void InstallRefBooks();
