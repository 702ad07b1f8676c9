/*
 * Keeps the wording and names of a template run as zero-terminated UTF-16 constants, some complete
 * and some only the head of a message, with one helper that turns a constant into a QString.
 */
#pragma once
// The texts of the Word-template interpreter's run, each kept once.

#include <QString>

namespace WordRunText {
// Status texts.
inline constexpr char16_t Copying[] = u"Копирование шаблона...";
inline constexpr char16_t Tables[] = u"Инициализация таблиц...";
inline constexpr char16_t Preparing[] = u"Подготовка документа...";
// The trailing space belongs to the text: joined with the template word below, it reads "Открытие
// шаблона...".
inline constexpr char16_t Opening[] = u"Открытие ";
inline constexpr char16_t OpeningDocument[] = u"документа";
inline constexpr char16_t OpeningTemplate[] = u"шаблона...";
inline constexpr char16_t Formulas[] = u"Вычисление формул документа...";
inline constexpr char16_t Forming[] = u"Формирование...";
inline constexpr char16_t Printing[] = u"Печать...";
inline constexpr char16_t Printed[] = u"Документ напечатан";

// Failures.
inline constexpr char16_t BadTemplatesFolder[] = u"В конфигурации задан неверный путь к шаблонам документов:\n";
inline constexpr char16_t NoTemplate[] = u"Файл шаблона не найден:\n";
inline constexpr char16_t TemplateOutside[] = u"Шаблон должен находиться в папке шаблонов документов:\n";
inline constexpr char16_t CopyFailed[] = u"Не удалось скопировать шаблон во временную директорию";
inline constexpr char16_t NoDocument[] = u"Файл документа не найден:\n";
inline constexpr char16_t DocFormulaCaption[] = u"Ошибка в формуле документа ";
inline constexpr char16_t TableFunction[] = u"Ошибка при вычислении функции таблицы:\n";
inline constexpr char16_t NoPrintArray[] = u"Не обнаружена таблица типа ";
inline constexpr char16_t NotPrinted[] = u"Не напечатаны документы:\n";
// Ends in a space because a number follows, as in "запись 3".
inline constexpr char16_t RecordNumber[] = u"запись ";

// Names in the document and of the table identifiers.
inline constexpr char16_t FmlCount[] = u"zsqlFmlCount";
inline constexpr char16_t Fml[] = u"zsqlFml";
// This name and the ones below in Russian are spelled in Cyrillic. Letters such as С, О and А have
// Latin look-alikes, and a name retyped with those would be a different identifier.
inline constexpr char16_t Row[] = u"СТРОКА";
inline constexpr char16_t Rows[] = u"СТРОК";
inline constexpr char16_t ColumnSum[] = u"СУМ_КОЛОН";
inline constexpr char16_t ColumnSumCaption[] = u"Сумма по колонке";
inline constexpr char16_t QueryStore[] = u"QUERIES.DAT";
inline constexpr char16_t WorkingCopy[] = u"ZSQL.docx";
}  // namespace WordRunText

// No length is passed, so the array must end in a zero character; the characters are copied into
// the new string.
inline QString WordRunMsg(const char16_t* text) { return QString::fromUtf16(text); }
