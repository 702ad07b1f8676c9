#pragma once
// The cause of a failed file operation in the user's words: the common ones in Russian, any
// other as the system states it.

#include <QString>

QString SystemErrorText(int error);
