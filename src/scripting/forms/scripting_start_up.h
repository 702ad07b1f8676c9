#pragma once

// The business procedures' services and the period input, installed at the program's start.
void InstallScripting();
