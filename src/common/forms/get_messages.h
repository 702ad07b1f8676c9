#pragma once
// The texts of the dialog base form and its input controls, each kept here once.

#include <QString>

namespace GetText {
inline constexpr char16_t FormCaption[] = u"KGetForm";
// The captions of the confirming and cancelling buttons and menu items.
inline constexpr char16_t OkText[] = u"OK";
inline constexpr char16_t CancelText[] = u"Отмена";
inline constexpr char16_t FormLockedHead[] =
    u"Для этой формы выполняется бизнес-процедура.\nДо завершения процедуры ";
inline constexpr char16_t FormLockedClose[] = u"форму закрывать нельзя";

inline constexpr char16_t BadValueType[] = u"Неверный тип значения!";
// The look-up hints of the plain F7 and of the F7 variants Only, Alt, Ctrl, Shift.
inline constexpr char16_t HintF7[] = u"Справочник";
inline constexpr const char16_t* F7DescHints[] = {u"Справочник", u"Справочник1",
                                                  u"Справочник2", u"Справочник3"};
inline constexpr char16_t KeyF7[] = u"F7";
inline constexpr char16_t KeyAltF7[] = u"Alt+F7";
inline constexpr char16_t KeyShiftF7[] = u"Shift+F7";
inline constexpr char16_t KeyCtrlF7[] = u"Ctrl+F7";
inline constexpr char16_t OkHint[] = u"Ok Enter";
inline constexpr char16_t CancelHint[] = u"Отмена Esc";

// The context menu of the look-up edit.
inline constexpr char16_t MenuUndo[] = u"Отменить действие";
inline constexpr char16_t MenuCut[] = u"Вырезать";
inline constexpr char16_t MenuCopy[] = u"Копировать";
inline constexpr char16_t MenuPaste[] = u"Вставить";
inline constexpr char16_t MenuDelete[] = u"Удалить";
inline constexpr char16_t MenuSelectAll[] = u"Выбрать все";
inline constexpr char16_t MenuOpenField[] = u"Открыть поле";
inline constexpr char16_t ShortcutCut[] = u"Shift+Del";
inline constexpr char16_t ShortcutCopy[] = u"Ctrl+Ins";
inline constexpr char16_t ShortcutPaste[] = u"Shift+Ins";
inline constexpr char16_t ShortcutEnter[] = u"Enter";
inline constexpr char16_t ShortcutEsc[] = u"Esc";

inline constexpr char16_t BadStatusColumn[] = u"Номер колонки должен быть больше нуля";
}  // namespace GetText

inline QString GetMessage(const char16_t* text) { return QString::fromUtf16(text); }
