/*
 * Holds the print choice's texts as UTF-16 constants, some of them fragments joined around a name
 * at run time.
 */
#pragma once
// The texts of the print choice of a table form.

namespace TfPrintText {
inline constexpr char16_t NoTemplates1[] = u"В описании табличной формы ";
inline constexpr char16_t NoTemplates2[] = u"\nне указано ни одного шаблона отчета";
inline constexpr char16_t PrintedForm[] = u"Печатную форму документа по шаблону";
// Joined with Marked or Filtered and then Rows; the spaces between the words belong to this text
// and to Rows.
inline constexpr char16_t SameFor[] = u"То же для всех ";
inline constexpr char16_t Marked[] = u"отмеченных";
inline constexpr char16_t Filtered[] = u"отфильтрованных";
inline constexpr char16_t Rows[] = u" строк";
inline constexpr char16_t WhatToPrint[] = u" Что будем печатать? ";
inline constexpr char16_t PrintButton[] = u"Печать";
inline constexpr char16_t Printer[] = u"Принтер";
inline constexpr char16_t Excel[] = u"MS Excel";
inline constexpr char16_t PrintCaption[] = u"Печать";
// Part of the stored parameter names, so changing it would lose the choices already remembered.
inline constexpr char16_t ParamPrefix[] = u"prt_";
inline constexpr char16_t ParamCaption[] = u"Псевдоним отчета для табличной формы";
inline constexpr char16_t TypeCaption[] = u"Выбор типа таблицы";
inline constexpr char16_t NoType[] = u"<нет>";
inline constexpr char16_t NoTypeText[] = u"Тип не задан";
}  // namespace TfPrintText
