#pragma once
// The built-in procedures that menu items of kind 0 run, by their stored number. The names
// fill the editors' lists in this order, so a list index is the stored number.

#include <QString>
#include <QStringList>

// Number of entries, "<нет>" (0) included; a stored number outside 0 .. count - 1 reads as 0.
int SysProcCount();
// The name of the entry; empty outside the table.
QString SysProcName(int number);
QStringList SysProcNames();

inline constexpr int kSysProcMenuAdmin = 1;
