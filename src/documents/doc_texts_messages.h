#pragma once
// The user texts of the document text files, kept once each; %1 is filled in.

#include <QString>

namespace DocTextsText {
// The title of a row: the type's name, or this word when the type has none.
inline constexpr char16_t DefaultTitle[] = u"Документ";
inline constexpr char16_t NumberSign[] = u" № ";

inline constexpr char16_t DeleteCaption[] = u"Удаление";
inline constexpr char16_t AskDeleteTexts[] = u"Удалить также тексты документов?";
inline constexpr char16_t SharedHead[] = u"На файл ";
inline constexpr char16_t SharedTail[] = u" ссылаются другие документы!\nУдалить его тем не менее?";
inline constexpr char16_t BadFolder[] = u"В конфигурации задан неверный путь к текстам документов:\n";

inline constexpr char16_t CreateCaption[] = u"Создание документа";
inline constexpr char16_t CreateHead[] = u"Файл документа '";
inline constexpr char16_t CreateTail[] = u"' не найден.\nСоздать пустой документ?";

inline constexpr char16_t EditCaption[] = u"Редактирование документа";
inline constexpr char16_t EditHead[] = u"Файл документа ";
inline constexpr char16_t EditTail[] = u"\nне найден.\nСоздать пустой документ?";
inline constexpr char16_t NoFolder[] = u"В конфигурации не задан путь к файлам документов";
inline constexpr char16_t CannotCreate[] = u"Не удалось создать документ\n";
inline constexpr char16_t NoEditorPath[] = u"В конфигурации не задан путь к редактору документов.";
inline constexpr char16_t EditorFailed[] = u"Не удалось запустить редактор, указанный в конфигурации.";
inline constexpr char16_t NoAssociation[] = u"Не удалось автоматически определить редактор для этого документа.";

// Our own texts: what the program refuses to do with a file.
inline constexpr char16_t Outside[] = u"Файл %1 лежит вне папки текстов документов";
inline constexpr char16_t BadName[] = u"Недопустимое имя файла текста документа: \"%1\"";
inline constexpr char16_t CannotDelete[] = u"Не удалось удалить файл %1";
inline constexpr char16_t CannotRename[] = u"Не удалось переименовать файл";
inline constexpr char16_t ForbiddenType[] = u"Файлы этого типа открывать нельзя: %1";
}  // namespace DocTextsText

inline QString DocTextsMessage(const char16_t* text) { return QString::fromUtf16(text); }
inline QString DocTextsMessage(const char16_t* text, const QString& a) { return QString::fromUtf16(text).arg(a); }
