/*
 * Gives the lock engine and the lock forms their Russian texts as UTF-16 constants. Some are whole
 * messages, others are pieces that the code joins without adding separators, so their blanks,
 * commas and line breaks are part of the result. Markers such as %1 are filled by the code that
 * uses the text and have to survive a change of wording.
 */
#pragma once
// The texts of the logical locks, their comparers and the forms of their configuration.

namespace LockText {
inline constexpr char16_t NotLocked[] = u"Не удалось заблокировать следующие объекты:";
// This and the next two pieces form one line of the protocol: operator, user, start, date and
// time, mode. The leading ", " and the trailing blanks separate the values.
inline constexpr char16_t Operator[] = u"Оператор: ";
inline constexpr char16_t Start[] = u", старт: ";
inline constexpr char16_t ModeWord[] = u", режим: ";
inline constexpr char16_t ModeModify[] = u"модификация";
// Shown for mode 0; any other mode is shown as ModeModify.
inline constexpr char16_t ModeRead[] = u"только чтение";
inline constexpr char16_t CannotRun[] = u"Операция не может быть выполнена";
// Closes the protocol only when all the conflicts may be broken; otherwise CannotRun stands in its
// place.
inline constexpr char16_t OkBreaks[] = u"При нажатии на кнопку OK блокировка будет нарушена";
inline constexpr char16_t WereBroken[] = u"Были нарушены блокировки следующих объектов:";
inline constexpr char16_t FirstBreaker[] = u"Оператор, первым нарушивший блокировку: ";
inline constexpr char16_t BreakRight[] = u"Нарушение блокировок";
// %1 is the operation's code, %2 its name and %3 the ids of the broken rows, joined by commas.
inline constexpr char16_t BreakAudit[] = u"Нарушены блокировки операции %1 (%2): строки журнала %3";
inline constexpr char16_t ClearAudit[] = u"Журнал блокировок: %1 до %2, строк %3";

// The table descriptions of the error messages.
inline constexpr char16_t TblListPrm[] = u"LOCKLIST и LOCKSPRM";
// Names the tables in the error when the reading of conflicts fails.
inline constexpr char16_t TblListLog[] = u"LOCKLIST и LOCKSLOG";
inline constexpr char16_t TblLog[] = u"LOCKSLOG";

// The forms.
inline constexpr char16_t OperParams[] = u"Перечень параметров для операции ";
inline constexpr char16_t ObjParams[] = u"Перечень параметров для объекта ";
inline constexpr char16_t SaveRowFirst[] = u"Сначала сохраните текущую строку";
inline constexpr char16_t BadFormDescription[] = u"Описание табличной формы %1 оформлено неверно";
inline constexpr char16_t ObjectParamsGroup[] = u"Параметры объекта ";
inline constexpr char16_t FormulaTooLong[] = u"Формула слишком длинная - не поместится";
inline constexpr char16_t FormulaHead[] = u"Формула: ";
inline constexpr char16_t FormulaHead2[] = u"Формула:  ";
inline constexpr char16_t MustBeText[] = u"\nТип значения должен быть текстовым";
inline constexpr char16_t ErrorPosition[] = u"Позиция ошибки: ";
inline constexpr char16_t EnterDate[] = u"Введите дату";
inline constexpr char16_t DateBeforeToday[] = u"Дата должна быть раньше сегодняшней";

inline constexpr char16_t ClearCaption[] = u"Чистка журнала блокировок";
inline constexpr char16_t ClearPrompt[] = u"Укажите, до какой даты включительно удалять данные о завершенных операциях";
inline constexpr char16_t ClearOk[] = u"Чистка";
inline constexpr char16_t ClearNone[] = u"Записей для удаления не найдено";
// Three forms divided by ";", in the order of Russian number agreement: 1 запись, 2 записи, 5
// записей.
inline constexpr char16_t ClearDone[] = u"Удалена @ запись;Удалено @ записи;Удалено @ записей";
inline constexpr char16_t CloseCaption[] = u"Закрытие незавершенных операций";
inline constexpr char16_t ClosePrompt[] = u"Укажите, до какой даты включительно закрывать незавершенные операции";
inline constexpr char16_t CloseOk[] = u"Закрыть";
inline constexpr char16_t CloseNone[] = u"Записей для закрытия не найдено";
inline constexpr char16_t CloseDone[] = u"Закрыта @ запись;Закрыто @ записи;Закрыто @ записей";
inline constexpr char16_t LogDaysCaption[] = u"Число дней хранения журнала блокировок";
inline constexpr char16_t OpenDaysCaption[] = u"Число дней хранения незакрытых операций";
}  // namespace LockText
