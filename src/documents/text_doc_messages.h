/*
 * Holds the captions, questions and errors of the text file dialog as UTF-16 constants, which
 * TextDocMessage turns into a QString where one is shown. The texts whose names end in Head and
 * Tail are two halves of one message, with the variable part placed between them. The others are
 * shown whole or, where they end in a line break, take the variable part at the end.
 */
#pragma once
// The texts of the dialog of a document's text file, kept once each.

#include <QString>

namespace TextDocText {
inline constexpr int HelpContext = 203;
inline constexpr char16_t Caption[] = u"Файл текста документа";
inline constexpr char16_t Group[] = u" Файл документа ";
// An ampersand marks the next letter as the Alt shortcut. The marked letters from here to
// EditButton all differ, so a new caption needs a letter not yet in use.
inline constexpr char16_t NameLabel[] = u"&Имя файла:";
inline constexpr char16_t AttachButton[] = u"&Подключить...";
inline constexpr char16_t UnAttachButton[] = u"О&тключить";
inline constexpr char16_t DelButton[] = u"&Удалить";
inline constexpr char16_t RenameButton[] = u"П&ереименовать...";
inline constexpr char16_t CheckButton[] = u"Про&верить";
inline constexpr char16_t FormNowButton[] = u"&Сформировать";
inline constexpr char16_t PrintButton[] = u"Пе&чать";
inline constexpr char16_t EditButton[] = u"&Редактировать";
inline constexpr char16_t OkButton[] = u"OK";
inline constexpr char16_t CloseButton[] = u"Отмена";
inline constexpr char16_t HelpButton[] = u"Справка";
inline constexpr char16_t Closes[] = u"Закрыть";
inline constexpr char16_t F7Hint[] = u"Предложить имя файла";

// The quote opened at the end of this half is closed by the first character of BadFolderTail, so
// the two are changed together.
inline constexpr char16_t BadFolderHead[] = u"В конфигурации задан неверный путь к текстам документов:\n'";
inline constexpr char16_t BadFolderTail[] = u"'\nФормирование документа будет недоступно!";
// Without quotes: the closing line break puts whatever is appended on a line of its own.
inline constexpr char16_t BadFolder[] = u"В конфигурации задан неверный путь к текстам документов:\n";
inline constexpr char16_t NoName[] = u"Не задано имя файла документа!";
inline constexpr char16_t AskDetach[] = u"Отключить файл документа?";
inline constexpr char16_t TakenElsewhere[] =
    u"Указанный файл уже закреплен за другим документом!\nВы хотите закрепить его за текущим документом?";
inline constexpr char16_t AttachTitle[] = u"Подключить/создать документ";
// Qt reads the patterns from the parentheses, separated by spaces; several filters are joined with
// two semicolons.
inline constexpr char16_t WordFilter[] = u"Документы Word (*.doc *.docx)";
inline constexpr char16_t RtfFilter[] = u"Файлы RTF (*.rtf)";
inline constexpr char16_t AllFilter[] = u"Все файлы (*)";
inline constexpr char16_t CannotCreateHead[] = u"Не удалось создать файл документа '";
inline constexpr char16_t CannotCreateTail[] = u"'";
inline constexpr char16_t AskDelete[] = u"Удалить файл документа с диска?";
inline constexpr char16_t RenameCaption[] = u"Переименовать файл";
inline constexpr char16_t RenamePrompt[] = u"Введите новое имя файла:";
inline constexpr char16_t AllRight[] = u"Все в порядке";
inline constexpr char16_t NoFolderDot[] = u"В конфигурации не задан путь к файлам документов.";
inline constexpr char16_t NotFound[] = u"Файл документа не найден.";
inline constexpr char16_t NoPrtFormInTf[] = u"Не задана печатная форма в описании табличной формы!";
inline constexpr char16_t NoFolder[] = u"В конфигурации не задан путь к файлам документов";
inline constexpr char16_t Overwrite[] = u"Файл документа уже существует\nПерезаписать его?";
inline constexpr char16_t FormCaption[] = u"Формирование документа";
inline constexpr char16_t NoPrtForm[] = u"Не задана печатная форма!";
inline constexpr char16_t CannotOpenForm[] = u"Не могу открыть печатную форму!";
inline constexpr char16_t NoFile[] = u"Файл документа не существует";
// New names are of the documents the .docx back end writes.
inline constexpr char16_t NewExtension[] = u".DOCX";
}  // namespace TextDocText

// Copies up to the terminating zero, so the texts must stay zero-terminated, as literals are.
inline QString TextDocMessage(const char16_t* text) { return QString::fromUtf16(text); }
