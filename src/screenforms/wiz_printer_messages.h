#pragma once
// The texts of a printed form's printer settings, preview and page printing.

namespace WizPrinterText {
inline constexpr char16_t CustomPaper[] = u"Специальный";
inline constexpr char16_t CannotOpenPrinter[] = u"Не открыть принтер!";
inline constexpr char16_t DamagedSettings[] = u"Настройки принтера печатной формы повреждены и не применены";
// The preview.
inline constexpr char16_t PreviewCaption[] = u"Просмотр";
inline constexpr char16_t Print[] = u"Печать";
inline constexpr char16_t PrintHint[] = u"Print|";
inline constexpr char16_t Next[] = u"Следующая";
inline constexpr char16_t Prev[] = u"Предыдущая";
inline constexpr char16_t Close[] = u"Выход";
inline constexpr char16_t BadZoom[] = u"Неверное значение масштаба: ";
}  // namespace WizPrinterText
