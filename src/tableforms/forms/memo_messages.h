/*
 * Holds the Russian captions, hints and menu texts of the memo window as inline constexpr UTF-16
 * arrays, so several sources can include them and share one definition.
 */
#pragma once
// The texts of the memo editors.

namespace MemoText {
inline constexpr char16_t Caption[] = u"Редактирование текстового поля";
inline constexpr char16_t Exit[] = u"Закрыть окно";
inline constexpr char16_t Save[] = u"Сохранить строку";
inline constexpr char16_t Cut[] = u"Вырезать";
inline constexpr char16_t Copy[] = u"Копировать";
inline constexpr char16_t Paste[] = u"Вставить";
inline constexpr char16_t Delete[] = u"Удалить";
inline constexpr char16_t Undo[] = u"Отменить последнее действие";
// The bar at the end of this text and the next is part of the string; shown unprocessed, it would
// be visible.
inline constexpr char16_t NextRec[] = u"Следующая запись|";
inline constexpr char16_t PrevRec[] = u"Предыдущая запись|";
inline constexpr char16_t GoToGrid[] = u"Переход к табличной форме";
// In a Qt menu & makes the next letter the mnemonic. "Вставить" uses "а" because "В" already
// belongs to "Вырезать".
inline constexpr char16_t PopupUndo[] = u"&Отменить";
inline constexpr char16_t PopupCut[] = u"&Вырезать";
inline constexpr char16_t PopupCopy[] = u"&Копировать";
inline constexpr char16_t PopupPaste[] = u"Вст&авить";
inline constexpr char16_t PopupDelete[] = u"&Удалить";
inline constexpr char16_t PopupAll[] = u"Выделить в&се";
inline constexpr char16_t CharCount[] = u"Количество символов: ";
inline constexpr char16_t CharOf[] = u" из ";
inline constexpr char16_t Print[] = u"Предварительный просмотр";
inline constexpr char16_t Font[] = u"Шрифт";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t Find[] = u"Поиск ...";
// The find dialog's texts are the shared find dialog's (common/forms/memo_find.h).
}  // namespace MemoText
