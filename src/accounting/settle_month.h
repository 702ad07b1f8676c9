#pragma once
// The settlement month of documents and registers: the text "yyyymm", its check, and the
// current settlement month kept in the parameter kfg_perm.

#include <QString>

// True for six digits whose month is 01 to 12; a blank text passes when not `required`. A
// text refused is told in a warning box unless `silent`.
bool CheckRgmText(const QString& text, bool required, bool silent);
// kfg_perm, "Текущий расчетный месяц (ггггмм)"; "199901" when nothing is stored.
QString GetCurRgm();

namespace RgmText {
inline constexpr char16_t CurParam[] = u"kfg_perm";
inline constexpr char16_t CurCaption[] = u"Текущий расчетный месяц (ггггмм)";
inline constexpr char16_t CurDefault[] = u"199901";
inline constexpr char16_t NoMonth[] = u"Какой-то месяц задать надо!";
inline constexpr char16_t BadFormat[] = u"Здесь формат \"ггггмм\"!";
}  // namespace RgmText
