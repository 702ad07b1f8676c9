#pragma once
// The texts of the template editor "Описание шаблона отчета".

namespace XREditText {
inline constexpr char16_t Caption[] = u"Описание шаблона отчета";
inline constexpr char16_t CaptionPrefix[] = u"Описание шаблона отчета:  ";
inline constexpr char16_t ViewOnlySuffix[] = u" (просмотр)";
inline constexpr char16_t MainQueryStore[] = u"queries.dat";
inline constexpr char16_t NoAlias[] = u"Не задан псевдоним отчета!";
inline constexpr char16_t AliasTaken[] = u"Псевдоним '%s' уже используется.\nВведите другое имя!";  // 15016
inline constexpr char16_t UnknownTable[] = u"Неизвестный псевдоним таблицы '%s'";                     // 11026
inline constexpr char16_t SaveChanges[] = u"Сохранить изменения?";
inline constexpr char16_t Attention[] = u"Внимание!";
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
inline constexpr char16_t MessageCaption[] = u"Сообщение";
inline constexpr char16_t WarningCaption[] = u"Предупреждение!";
inline constexpr char16_t UnknownEntry[] = u"???";
inline constexpr char16_t SpecialGroupId[] = u"__SPEC__";
inline constexpr char16_t SpecialGroupName[] = u"Special Group";
inline constexpr char16_t ColumnPrefix[] = u"Колонка ";
inline constexpr char16_t NoErrors[] = u"Ошибок нет";
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";
// The stand-in of the template list: a choice of the templates.
inline constexpr char16_t ListCaption[] = u"Мастер отчетов";
inline constexpr char16_t ListPrompt[] = u"Шаблон отчета:";
}  // namespace XREditText
