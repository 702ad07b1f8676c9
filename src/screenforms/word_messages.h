/*
 * Holds the Russian texts of the Word-template layer as UTF-16 constants: errors about table
 * sources, messages on the template's version and type, and the captions of its dialogs. Each
 * constant is inline constexpr, so several source files can include the header without duplicate
 * definitions. The texts are plain data: a %1 mark, or a sentence cut into pieces, is completed by
 * the code that shows it.
 */
#pragma once
// The texts of the Word-template layer: the zsql items, the document set-up and its dialogs.

namespace WordText {
// The checks on a table source.
inline constexpr char16_t OnlyTableReg[] = u"Условие отбора можно использовать только с обычной таблицей (TableReg)";
inline constexpr char16_t OnlyTableSQL[] = u"Параметры можно использовать только с SQL запросом (TableSQL)";
// The %1 takes the file's name, in the form QString::arg replaces; a reworded text must keep the
// mark.
inline constexpr char16_t BadQueryFile[] = u"Недопустимый файл запросов в шаблоне: %1";
inline constexpr char16_t FormulaSeparator[] = u"Формула не может содержать символ »";

// The version check.
inline constexpr char16_t TemplateTooNew[] =
    u"Шаблон документа рассчитан на более новую версию.\nФормирование и печать документа невозможны.";
// The sentence is cut in two around a value: this piece ends with a space and the next begins with
// one, which keeps the words apart once joined.
inline constexpr char16_t NotWordDocument1[] = u"Тип документа ";
inline constexpr char16_t NotWordDocument2[] = u" не соответствует документу .docx!";

// "Поддержка печати документов .docx".
inline constexpr char16_t SetupCaption[] = u"Поддержка печати документов .docx";
inline constexpr char16_t SetupExplanation[] =
    u"Документы (такие как Платежные поручения и пр.) формируются по шаблонам .docx самой "
    u"программой. Для печати и для открытия готового документа нужны программы, перечисленные ниже.";
inline constexpr char16_t SetupConverterFound[] = u"Преобразование документов для печати: найдена программа %1";
inline constexpr char16_t SetupConverterMissing[] =
    u"Преобразование документов для печати: программа soffice не найдена. Документ можно "
    u"сформировать и сохранить, но не напечатать.";
inline constexpr char16_t SetupViewerFound[] = u"Открытие документов .docx: найдена программа %1";
inline constexpr char16_t SetupViewerMissing[] =
    u"Открытие документов .docx: программа не найдена. Готовый документ сохраняется в файл.";
inline constexpr char16_t SetupShowDialog[] = u"Показывать этот диалог при каждом запуске";
inline constexpr char16_t SetupShowDialogHint[] =
    u"Установите этот флажок, чтобы при старте Трамин+SQL\r\nполучать предупреждения о проблемах печати документов .docx";
inline constexpr char16_t SetupClose[] = u"Закрыть";

// "Версия шаблона".
inline constexpr char16_t VersionCaption[] = u"Версия шаблона";
// In Qt widget texts an ampersand marks the next letter as the keyboard mnemonic; the caption
// above has the same words without it.
inline constexpr char16_t VersionLabel[] = u"&Версия шаблона:";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
}  // namespace WordText

namespace WordText {
// The layer over the document.
inline constexpr char16_t NotInField[] = u"Точка вставки стоит не в поле формы";
inline constexpr char16_t NoPictureFile[] = u"Не удалось прочитать рисунок %1";
}  // namespace WordText
