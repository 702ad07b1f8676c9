#pragma once
// The program's titles for the users of one menu file: the main window's caption text and the
// application title, kept in the root collection TITLES of the menu file.

#include <QString>

class TAdmUser;

// Property 1 := `caption`, property 2 := `title`, each stored empty when it is the default
// the main window had. Administrators only ("Команда доступна только администратору",
// nothing written); a menu file that does not open raises "Не могу открыть файл меню " + name.
void WriteMenuTitles(TAdmUser& adm, const QString& caption, const QString& title);
