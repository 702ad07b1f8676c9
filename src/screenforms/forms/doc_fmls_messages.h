/*
 * Keeps the captions, prompts and file-dialog strings of one window as compile-time UTF-16 arrays;
 * being inline, they stay single objects however many sources include them.
 */
#pragma once
// The texts of "Формулы документа".

namespace DocFmlsText {
inline constexpr char16_t Caption[] = u"Формулы документа";
inline constexpr char16_t ListLabel[] = u"Формулы:";
inline constexpr char16_t ColLabel[] = u"Метка";
inline constexpr char16_t ColFormula[] = u"Формула";
inline constexpr char16_t ColDescr[] = u"Описание";
inline constexpr char16_t Close[] = u"Закрыть";
inline constexpr char16_t New[] = u"Новая...";
inline constexpr char16_t Edit[] = u"Правка...";
inline constexpr char16_t EditLabel[] = u"Правка метки";
inline constexpr char16_t Delete[] = u"Удалить...";
inline constexpr char16_t SaveHint[] = u"Сохранить";
inline constexpr char16_t Up[] = u"Вверх";
inline constexpr char16_t Down[] = u"Вниз";
inline constexpr char16_t AddAtEnd[] = u"Добавить в конец";
inline constexpr char16_t InsertBefore[] = u"Вставить перед";
inline constexpr char16_t InsertAfter[] = u"Вставить после";
inline constexpr char16_t NewFromCurrent[] = u"Новая из текущей";
inline constexpr char16_t Copy[] = u"Копировать в буфер";
inline constexpr char16_t Paste[] = u"Вставить из буфера";
inline constexpr char16_t SaveExt[] = u"txt";
inline constexpr char16_t SaveName[] = u"Formulae.txt";
// Descriptions and patterns alternate between the bars, here two pairs: *.txt, then *.*. A missing
// part would shift every pair after it.
inline constexpr char16_t SaveFilter[] = u"Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*";
inline constexpr char16_t DeleteQuestion[] = u"Удалить формулу?";
inline constexpr char16_t BaseLabel[] = u"МЕТКА";
inline constexpr char16_t NewFormula[] = u"Новая формула";
// The trailing space belongs to the text: what is appended stays a separate word.
inline constexpr char16_t FormulaHead[] = u"Формула ";
inline constexpr char16_t PlaceGroup[] = u"Добавить...";
// The ampersand marks the mnemonic letter. The three place captions use к, п and л, which must
// stay different within the group.
inline constexpr char16_t PlaceEnd[] = u"в &конец списка";
inline constexpr char16_t PlaceBefore[] = u"&перед текущим";
inline constexpr char16_t PlaceAfter[] = u"пос&ле  текущего";
inline constexpr char16_t WriteFailed[] = u"Не удалось записать файл ";
}  // namespace DocFmlsText
