#pragma once
// The built-in procedures that menu items of kind 0 run, by their stored number: one table of
// names and handlers. The names fill the editors' lists in this order, so a list index is
// the stored number.

#include <QString>
#include <QStringList>

class TMenuAdmin;

// Number of entries, "<нет>" (0) included; a stored number outside 0 .. count - 1 reads as 0.
int SysProcCount();
// The name of the entry; empty outside the table.
QString SysProcName(int number);
QStringList SysProcNames();
// Runs the entry's handler; numbers outside 1 .. count - 1 do nothing. The administration's
// own procedures refuse every user but administrators. A command whose window is not part of
// the program yet answers "Команда пока недоступна: " and the text (the item's caption, else
// the entry's name).
void RunSysProc(TMenuAdmin& menu, int number, const QString& text = {});
// The entry of that name, as a button of the main window runs it; an unknown name runs nothing.
void RunSysProcByName(TMenuAdmin& menu, const QString& name);

inline constexpr int kSysProcMenuAdmin = 1;
