#pragma once
// The texts of the functions found by name, each kept once.

#include <QString>

namespace DllText {
inline constexpr char16_t NoLibrary[] = u"Не найдена библиотека \"%1\"!";
inline constexpr char16_t NoFunction[] = u"Не найдена функция \"%1\" в библиотеке \"%2\"!";
inline constexpr char16_t NotProvided[] = u"В данном модуле вызов %1 не предусмотрен!";
inline constexpr char16_t FormWizard[] = u"мастера экранных форм";
inline constexpr char16_t PrintWizard[] = u"мастера печатных форм";
}  // namespace DllText

inline QString DllMessage(const char16_t* text) { return QString::fromUtf16(text); }
