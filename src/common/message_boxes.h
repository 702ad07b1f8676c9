#pragma once
// The standard boxes of the program: the application's boxes ("Ошибка", "Предупреждение",
// the question box with button letters) and the plain boxes ("Ошибка!", "Предупреждение!",
// "Сообщение"), and the folder and file existence checks that may accept a missing one.

#include <QString>

int ShowError(const QString& text);
int ShowWarning(const QString& text);
// Letters "O", "OC", "YNC", "YN" (any case; empty means "YN"; anything else OK);
// the default button is numbered from 1 (0 counts as 1). Returns the button pressed.
int ShowMsgBox(const QString& text, const QString& caption, const QString& letters = {},
               int defaultButton = 1);

void ErrorBox(const QString& caption, const QString& text, bool beep = true);
void WarningBox(const QString& caption, const QString& text);
void InfoBox(const QString& caption, const QString& text);

// A folder chosen by the user, with a trailing separator; empty when cancelled.
QString SelectFolder(const QString& start, const QString& title = {});
bool CheckFolderExists(const QString& path, bool ask);
bool CheckFileExists(const QString& path, bool ask);
