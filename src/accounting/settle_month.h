#pragma once
// The settlement month of documents and registers: the text "yyyymm", its check, and the
// current settlement month kept in the parameter kfg_perm.

#include <QString>

// True for six digits whose month is 01 to 12; a blank text passes when not `required`. A
// text refused is told in a warning box unless `silent`.
bool CheckRgmText(const QString& text, bool required, bool silent);
// kfg_perm, "Текущий расчетный месяц (ггггмм)"; "199901" when nothing is stored.
QString GetCurRgm();

struct TFieldActionEnv;
struct TValidInfo;
class TMasOb;
class TMesto;
class TSaveArea;
class TXTable;

// The check of a document's settlement month (GM_RAS); when the month changes it offers to
// carry the change to the document's lines (GRIDS@TEMPTABLE) whose month is the old one, all
// of them in one transaction: a line that cannot be written leaves every line as it was and
// refuses the month. Cancel keeps the old month.
void TGm_rasValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

namespace RgmText {
inline constexpr char16_t CurParam[] = u"kfg_perm";
inline constexpr char16_t CurCaption[] = u"Текущий расчетный месяц (ггггмм)";
inline constexpr char16_t CurDefault[] = u"199901";
inline constexpr char16_t NoMonth[] = u"Какой-то месяц задать надо!";
inline constexpr char16_t BadFormat[] = u"Здесь формат \"ггггмм\"!";
inline constexpr char16_t LinesPlace[] = u"GRIDS@TEMPTABLE";
inline constexpr char16_t MonthField[] = u"GM_RAS";
inline constexpr char16_t ReplaceHead[] = u"Заменить во всех строках документа месяц ";
inline constexpr char16_t ReplaceTo[] = u" на ";
inline constexpr char16_t ReplaceCaption[] = u"Расчетный месяц";
}  // namespace RgmText
