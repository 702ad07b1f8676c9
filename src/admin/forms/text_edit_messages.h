/*
 * Gives the editor's window its captions, hints, menu entries, questions and error texts, and the
 * names of its stored parameters, as UTF-16 literals. The constants are inline constexpr, so
 * several sources can include them without clashing definitions. A caller turns a literal into a
 * QString with TextEditMessage and then fills the places marked %1 and %2.
 */
#pragma once
// The texts of the built-in text editor and its notebook, each kept once.

#include <QString>

namespace TextEditText {
inline constexpr char16_t Caption[] = u"Трамин+SQL редактор. Документ-";
inline constexpr char16_t NotebookCaption[] = u"Записная книжка. Файл: ";
inline constexpr char16_t EditMenu[] = u"Правка";
// %1 takes the line and %2 the position in it: 3 and 14 give "Строка - 3  Позиция - 14".
inline constexpr char16_t Position[] = u"Строка - %1  Позиция - %2";

inline constexpr char16_t CloseHint[] = u"Закрыть документ";
inline constexpr char16_t SaveHint[] = u"Сохранить документ";
inline constexpr char16_t CutHint[] = u"Вырезать";
inline constexpr char16_t CopyHint[] = u"Копировать";
inline constexpr char16_t PasteHint[] = u"Вставить";
inline constexpr char16_t DeleteHint[] = u"Удалить";
inline constexpr char16_t UndoHint[] = u"Отменить последнее действие";
inline constexpr char16_t FontHint[] = u"Шрифт";
inline constexpr char16_t PrintHint[] = u"Предварительный просмотр";
inline constexpr char16_t FindHint[] = u"Поиск ...";
inline constexpr char16_t HelpHint[] = u"Справка";

inline constexpr char16_t MnSave[] = u"&Записать";
inline constexpr char16_t MnCut[] = u"Вырезать";
inline constexpr char16_t MnCopy[] = u"Копировать";
inline constexpr char16_t MnPaste[] = u"Вставить";
inline constexpr char16_t MnDelete[] = u"Удалить";
inline constexpr char16_t MnUndo[] = u"Отменить";
inline constexpr char16_t MnAll[] = u"Выделить все";
inline constexpr char16_t MnFont[] = u"Шрифт...";
inline constexpr char16_t MnPrint[] = u"Печать...";
inline constexpr char16_t MnFind[] = u"Найти...";

// The ampersand makes the next letter the entry's key and is not itself shown. The six letters В,
// К, А, У, О and С differ, and a new entry needs a letter of its own.
inline constexpr char16_t MpCut[] = u"&Вырезать";
inline constexpr char16_t MpCopy[] = u"&Копировать";
inline constexpr char16_t MpPaste[] = u"Вст&авить";
inline constexpr char16_t MpDel[] = u"&Удалить";
inline constexpr char16_t MpUndo[] = u"&Отменить";
inline constexpr char16_t MpAll[] = u"Выделить в&се";

// Ends in an empty line, as RichFormat does, so that a question joined behind it starts a
// paragraph of its own.
inline constexpr char16_t RichChanged[] =
    u"Текст был изменен, но при сохранении изменений\nчасть форматирования текста может быть утеряна.\n\n";
inline constexpr char16_t RichFormat[] =
    u"При сохранении изменений в файле такого формата\nчасть форматирования текста может быть утеряна.\n\n";
inline constexpr char16_t SaveBeforeClose[] = u"Сохранить файл перед закрытием?";
inline constexpr char16_t ReallySave[] = u"Вы действительно хотите сохранить изменения?";
inline constexpr char16_t Warning[] = u"Предупреждение";
inline constexpr char16_t NotFound[] = u"Текст не найден";

inline constexpr char16_t FindCaption[] = u"Поиск";
inline constexpr char16_t FindLabel[] = u"&Образец:";
inline constexpr char16_t WholeWord[] = u"Только слово &целиком";
inline constexpr char16_t MatchCase[] = u"С учетом &регистра";
inline constexpr char16_t FindNext[] = u"&Найти далее";
inline constexpr char16_t FindCancel[] = u"Отмена";

// A parameter name, not a shown text: changing it would make the editor look for its font under
// another key.
inline constexpr char16_t FontKey[] = u"cfg_editfont";
inline constexpr char16_t FontCaption[] = u"Описание шрифта для редактора";
inline constexpr char16_t NotesKey[] = u"NOTES";
inline constexpr char16_t NotesSizeKey[] = u"cfg_NotesSize";

inline constexpr char16_t NoNotesName[] = u"Не задано имя файла записной книжки";
inline constexpr char16_t DocRefused[] = u"Записная книжка в формате DOC не поддерживается: ";
inline constexpr char16_t RtfUnavailable[] = u"Чтение и запись записной книжки в формате RTF пока недоступны: ";
// Fill both places with one arg(name, reason) call. In two chained calls a file name that itself
// contains "%2" would take the reason into its middle.
inline constexpr char16_t CannotOpen[] = u"Не удается открыть файл %1:\n%2";
inline constexpr char16_t CannotSave[] = u"Не удается записать файл %1:\n%2";
inline constexpr char16_t NotRtf[] = u"Файл %1 не удалось прочитать как текст RTF";
inline constexpr char16_t NotText[] = u"Файл %1 не является текстовым: в нем есть нулевые байты";
inline constexpr char16_t TooLong[] =
    u"Файл %1 длиннее предельного размера записной книжки (%2 символов) и открыт только для чтения";
inline constexpr char16_t FontNotStored[] = u"Шрифт не записан в параметр \"%1\"";
}  // namespace TextEditText

// Reads up to the terminating zero, which a u"" literal has, and copies the characters into the
// result.
inline QString TextEditMessage(const char16_t* text) { return QString::fromUtf16(text); }
