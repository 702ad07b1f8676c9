#pragma once
// The texts of the print form and its preview, each kept once.

#include <QString>

namespace EditPrnText {
inline constexpr char16_t PreviewCaption[] = u"Предварительный просмотр печати";
inline constexpr char16_t Page[] = u"Страница";
inline constexpr char16_t Of[] = u"из  ";
inline constexpr char16_t From[] = u"С";
inline constexpr char16_t To[] = u"по";
inline constexpr char16_t ToFit[] = u"Лист целиком";
inline constexpr char16_t ZoomIn[] = u"Крупнее";
inline constexpr char16_t ZoomOut[] = u"Мельче";
inline constexpr char16_t ToWidth[] = u"По ширине окна";
inline constexpr char16_t ToMax[] = u"Максимальное увеличение";
inline constexpr char16_t First[] = u"В начало";
inline constexpr char16_t Prev[] = u"Предыдущий";
inline constexpr char16_t Next[] = u"Следующий";
inline constexpr char16_t Last[] = u"В конец";
inline constexpr char16_t Print[] = u"Напечатать";
// The print button's own caption where the icon theme has no printer.
inline constexpr char16_t PrintGlyph[] = u"Печать";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t Close[] = u"Выход";
inline constexpr char16_t CannotPrint[] = u"Не удалось начать печать на принтере %1";
inline constexpr char16_t RangeReversed[] = u"Начальная страница печати (%1) больше конечной (%2)";
}  // namespace EditPrnText

inline QString EditPrnMessage(const char16_t* text) { return QString::fromUtf16(text); }
