#pragma once
// Opening a document or an address with the application the desktop gives it, as the
// Windows shell's "open" verb does.

#include <QString>

namespace ShellOpenText {
inline constexpr char16_t NoFile[] = u"Файл не найден";
inline constexpr char16_t NoProgram[] = u"Нет программы, которая открывает файлы этого типа";
inline constexpr char16_t NoOpener[] = u"Не удалось запустить программу открытия файлов";
inline constexpr char16_t Failed[] = u"Программа открытия файлов завершилась с кодом %1";
}  // namespace ShellOpenText

// Starts the desktop's opener (locations.h) on a local file (relative to the current
// directory) or on a URL such as "mailto:" or "http://"; the target travels as one
// argument, never through a shell. The opener's exit status is awaited for a short while
// (ShellOpenWaitMs): one that fails (no program for the file's type, say) gives false with
// the reason in `failure`; one still running then has found its program and counts as
// opened, and runs on after this program ends. False too when the file is missing or the
// opener cannot start.
bool ShellOpen(const QString& target, QString* failure = nullptr);

// How long the opener's exit status is awaited, in milliseconds.
int& ShellOpenWaitMs();
