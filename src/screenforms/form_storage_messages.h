/*
 * Holds fixed texts as UTF-16 constants, grouped in namespaces by the part of the program that
 * uses them. Some are shown to the user, while others are file names, signatures and setting keys
 * that stored data depends on, so those cannot be reworded freely. Messages with a variable part
 * are split into pieces that the caller joins around it. The constants are inline, so all files
 * that include them share one definition.
 */
#pragma once
// The user texts of the stored forms, of their DAT-file lists and of the wizard controls'
// property layer, kept once each.

#include <QString>

namespace FormStoreText {
inline constexpr char16_t LoadError[] = u"Ошибка загрузки формы ";
// The spaces at the joins belong to the pieces: with alias 12 the message reads "Форма с
// псевдонимом 12 уже существует".
inline constexpr char16_t AliasExistsHead[] = u"Форма с псевдонимом ";
inline constexpr char16_t AliasExistsTail[] = u" уже существует";
inline constexpr char16_t NotPWItem[] = u"Ошибка: TPWItem присваивается не TPWItem";
inline constexpr char16_t FilesNotRead[] = u"Не прочитаны DAT-файлы: ";
// Compared with stored data when a form is read, not only shown; a changed wording would turn the
// mark in existing files into an alias.
inline constexpr char16_t NoTableForm[] = u"(нет)";
// Joined as head, parameter name, middle, form alias, tail and the error text.
inline constexpr char16_t ParamNotReadHead[] = u"Параметр ";
inline constexpr char16_t ParamNotReadMiddle[] = u" печатной формы ";
inline constexpr char16_t ParamNotReadTail[] = u" не прочитан: ";

inline constexpr char16_t ScreenFormsFile[] = u"FORMS.DAT";
inline constexpr char16_t PrintFormsFile[] = u"TMPLS.DAT";
// Passed to the store's Open together with the file name, a different one for each kind of form.
inline constexpr char16_t ScreenFormsSign[] = u"SC";
inline constexpr char16_t PrintFormsSign[] = u"PR";
inline constexpr char16_t ScreenListKey[] = u"kfg_fwstrgs";
inline constexpr char16_t ScreenListCaption[] = u"Наименования dat-файлов для экранных форм";
// LoadSettings also builds a further key from this one by adding F, so a change here moves two
// settings.
inline constexpr char16_t ScreenDefaultKey[] = u"kfg_fwdefault";
inline constexpr char16_t ScreenDefaultCaption[] = u"DAT-файл экранных форм по умолчанию";
inline constexpr char16_t PrintListKey[] = u"kfg_pwstrgs";
inline constexpr char16_t PrintListCaption[] = u"Наименования dat-файлов для печатных форм";
inline constexpr char16_t PrintDefaultKey[] = u"kfg_pwdefault";
inline constexpr char16_t PrintDefaultCaption[] = u"DAT-файл печатных форм по умолчанию";
inline constexpr char16_t ScreenKindText[] = u"экранных форм";
inline constexpr char16_t PrintKindText[] = u"печатных форм";
}  // namespace FormStoreText

namespace DatListText {
inline constexpr char16_t MenuKind[] = u"ME";
inline constexpr char16_t MenuPart[] = u"DATFILES";
inline constexpr char16_t Common[] = u"COMMON";
inline constexpr char16_t NoMenuFile[] = u"Не открыть файл меню; дополнительные DAT-файлы не прочитаны";
inline constexpr char16_t NoMenuFileToWrite[] = u"Не открыть файл меню; дополнительные DAT-файлы не записаны";
inline constexpr char16_t InvalidName[] = u"Недопустимое имя DAT-файла: ";
inline constexpr char16_t CaptionHead[] = u"Файлы с описаниями ";
inline constexpr char16_t FormCaption[] = u"DAT-файлы";
inline constexpr char16_t Default[] = u"По умолчанию";
inline constexpr char16_t Delete[] = u"Удалить";
inline constexpr char16_t Add[] = u"Добавить";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t AddCaption[] = u"Добавить элемент";
inline constexpr char16_t AddPrompt[] = u"Введите имя dat-файла:";
inline constexpr char16_t FileColumn[] = u"Файл";
}  // namespace DatListText

namespace WizCtlText {
// The quotes are part of the pieces, so the class name goes between them as it is.
inline constexpr char16_t WrongClassHead[] = u"Неверный тип элемента: '";
inline constexpr char16_t WrongClassTail[] = u"'";
inline constexpr char16_t UnsupportedHead[] = u"Элемент ";
inline constexpr char16_t UnsupportedTail[] = u" не поддерживается в данном мастере форм";
}  // namespace WizCtlText

namespace ChooseFormsText {
inline constexpr char16_t PrintForms[] = u"Печатные формы";
inline constexpr char16_t RepSelCaption[] = u"RepSelForm";
}  // namespace ChooseFormsText

// Reads up to the terminating zero, so the argument must be a zero-terminated text such as the
// constants above.
inline QString FormStoreMessage(const char16_t* text) { return QString::fromUtf16(text); }
