#pragma once
// The texts of the place-bound controls, kept once each.

#include <QString>

namespace PlaceControlText {
inline constexpr char16_t WrongPlaceValue[] = u"Неверное значение для места";
inline constexpr char16_t NotInList[] = u"Введенное значение должно соответствовать значению из списка!";
inline constexpr char16_t SaveClosed[] = u"эта операция закрыта";
inline constexpr char16_t PrintClosed[] = u"печать форм закрыта";
inline constexpr char16_t NoProcedureName[] = u"Не задано имя бизнес-процедуры...";
}  // namespace PlaceControlText

inline QString PlaceControlMessage(const char16_t* text) { return QString::fromUtf16(text); }
