#pragma once
// The texts of the window "Шаблоны отчетов".

namespace ListRepsText {
inline constexpr char16_t Caption[] = u"Шаблоны отчетов";
inline constexpr char16_t Defined[] = u"&Назначенные шаблоны:";
inline constexpr char16_t Forms[] = u"&Существующие шаблоны:";
inline constexpr char16_t AliasColumn[] = u"Псевдоним";
inline constexpr char16_t NameColumn[] = u"Наименование";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t AddHint[] = u"Назначить выбранные шаблоны";
inline constexpr char16_t DelHint[] = u"Убрать выбранные шаблоны";
inline constexpr char16_t UpHint[] = u"Переместить вверх";
inline constexpr char16_t DownHint[] = u"Переместить вниз";
// Where the window's placement and its lists' column widths are kept.
inline constexpr char16_t PlacementKey[] = u"\\Software\\Tramin\\SQL\\Settings\\TListReports";
}  // namespace ListRepsText
