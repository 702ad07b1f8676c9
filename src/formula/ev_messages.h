#pragma once
// The formula language's own texts: the string table of evaluator errors and function
// captions, keyed by number, and the few texts that have no number. Each text stands here once.

#include <QString>

// The string-table text stored under `code`; an empty text when none is stored.
QString EvStringTableText(int code);

namespace EvText {
inline constexpr char16_t UnknownError[] = u"Unknown error";
inline constexpr char16_t BaseSetCaption[] = u"Базовые функции";
inline constexpr char16_t BaseSetName[] = u"bfList";
inline constexpr char16_t Version[] = u"V3.00 ";
inline constexpr char16_t QuarterCaption[] = u"Квартал";
inline constexpr char16_t PeriodFromDateCaption[] = u"Период из даты";
inline constexpr char16_t CalcFailure[] = u"Сбой при вычислении выражения";
inline constexpr char16_t TextTooLong[] = u"Превышено ограничение на длину выражения";
// Remarks of a translation of names: head, name, then the Latin tail, or the middle, the
// language's name and the local tail; the language's name when the system gives none.
inline constexpr char16_t NoEquivalentHead[] = u"Для имени ";
inline constexpr char16_t NoLatinTail[] = u" нет латинского эквивалента. Это имя оставлено без перевода.";
inline constexpr char16_t NoLocalMiddle[] = u" нет ";
inline constexpr char16_t NoLocalTail[] = u" эквивалента. Это имя оставлено без перевода.";
inline constexpr char16_t LocalizedLanguage[] = u"локализованного";
}  // namespace EvText

inline QString EvMessage(const char16_t* text) { return QString::fromUtf16(text); }
