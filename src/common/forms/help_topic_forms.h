#pragma once
// Opening a help topic given as one text (topic "@" help file) in the program's help.

#include <QString>

class QWidget;

// Nothing opens when neither the application nor the text names a help file; a file name
// with a folder other than the help folder is refused with a message.
void ShowHelpTopic(QWidget* window, const QString& text);

// Opens the index page of a help file (the program's contents for a file it does not know);
// a file name with a folder other than the help folder is refused with a message.
void ShowHelpIndex(const QString& file);
