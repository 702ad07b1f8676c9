/*
 * Holds only compile-time strings for starting, checking and writing an operation. Whole messages
 * stand beside fragments that are joined with names, numbers and sums, so spaces, colons and line
 * breaks at their ends are part of the wording. Some strings carry marks of their own: a line
 * break between choices, or a semicolon between singular and plural forms.
 */
#pragma once
// The texts of a business operation: its start, its checks and its write into the journal.

namespace GxText {
// Start: the posting date against the working period.
inline constexpr char16_t NewCaption[] = u"Новая проводка";
inline constexpr char16_t NewDateName[] = u"Дата проводки";
// Starts with a line break because it is appended to InsideChoice as the second item;
// DocOtherChoice takes the same place for a document. Without the break both choices would run
// into one.
inline constexpr char16_t NewOtherChoice[] = u"\nВыбрать дату проводки за пределами периода";
inline constexpr char16_t TodayName[] = u"Сегодняшняя дата";
inline constexpr char16_t DocCaption[] = u"Проводка документа";
inline constexpr char16_t DocDateName[] = u"Дата документа";
inline constexpr char16_t DocOtherChoice[] = u"\nВ качестве даты проводки выбрать дату документа";
inline constexpr char16_t InPast[] = u" лежит в прошлом отчетном периоде";
inline constexpr char16_t InFuture[] = u" лежит в будущем отчетном периоде";
inline constexpr char16_t InsideChoice[] = u"Выбрать дату проводки в рамках отчетного периода";
inline constexpr char16_t OtherDatabase[] = u"Таблицы с псевдонимами G_X и G_X_ANCD\nдолжны принадлежать одной базе данных";

// The steps of the write, as the wait box shows them.
inline constexpr char16_t Checking[] = u"Проверка корректности данных";
inline constexpr char16_t NumberCheck[] = u"Проверка уникальности номера";
inline constexpr char16_t NumberSearch[] = u"Поиск свободного номера";
inline constexpr char16_t DeletingOld[] = u"Удаление старых данных";
inline constexpr char16_t WritingLines[] = u"Запись проводок: ";
inline constexpr char16_t WritingAnalit[] = u"Запись аналитики";
inline constexpr char16_t LineCancelled[] = u"Запись строки отменена";

// The check report.
inline constexpr char16_t NewWithoutAccounts[] = u"В @ новой проводке;В @ новых проводках";
inline constexpr char16_t NewWithoutAccountsTail[] = u" заполнены суммы, но не заполнены счета.";
inline constexpr char16_t NoPostings[] = u"Нет ни одной проводки с ненулевой суммой";
// Singular and plural forms in one string, parted by a semicolon, with @ where the count goes.
// With 1 the report begins "В 1 старой проводке", with 3 "В 3 старых проводках"; the tail fits
// both.
inline constexpr char16_t OldWithoutAccounts[] = u"В @ старой проводке;В @ старых проводках";
inline constexpr char16_t OldWithoutAccountsTail[] = u" не заполнен один или оба счета.";
inline constexpr char16_t CannotWrite[] = u"Операция не может быть записана в журнал";
inline constexpr char16_t InPosting[] = u"В проводке ";
inline constexpr char16_t AnalitErrorBy[] = u" ошибка аналитики по ";
// Finishes InPosting, the line's number and AnalitErrorBy; the dative agrees with "по", and the
// colon leads into the reason, such as NotAnalytic.
inline constexpr char16_t ByDebit[] = u"дебету:";
inline constexpr char16_t ByCredit[] = u"кредиту:";
inline constexpr char16_t NotAnalytic[] = u"счет не аналитический, а суммы по аналитике имеются";
inline constexpr char16_t LocalSums[] = u"сумма в рублях: аналитика ";
inline constexpr char16_t CurrencySums[] = u"сумма в валюте: аналитика ";
// Sets the line's own sum against that of its analytics, after LocalSums or CurrencySums: "сумма в
// рублях: аналитика 100, в проводке 120".
inline constexpr char16_t InLine[] = u", в проводке ";

// Missing analytic codes.
inline constexpr char16_t Accounts[] = u"Счета ";
inline constexpr char16_t KindContract[] = u"номер договора";
inline constexpr char16_t KindPartner[] = u"код партнера";
inline constexpr char16_t KindEmployee[] = u"табельный номер";
inline constexpr char16_t KindDepartment[] = u"подразделение";
inline constexpr char16_t KindDocument[] = u"номер документа";
inline constexpr char16_t MissingCaption[] = u"Не заполнена аналитика";
inline constexpr char16_t Fill[] = u"Заполнить";
inline constexpr char16_t GoOn[] = u"Продолжить";

// The rate of a currency line.
inline constexpr char16_t NewDateRate[] = u"Для новой даты курс должен быть ";
// Follows the rate put after NewDateRate, and turns the statement into a question.
inline constexpr char16_t NewDateRateTail[] = u" руб. Изменить?";

inline constexpr char16_t BadCurrency[] = u"Неверный код валюты: ";

// A failed write.
inline constexpr char16_t LineNotFound[] = u"не найдена проводка с номером ";
inline constexpr char16_t WriteFailed[] = u"Ошибка при записи в журнал операций:\n";
// Opens with a line break so that the question stands below the error text that follows
// WriteFailed.
inline constexpr char16_t RetryWrite[] = u"\nПовторить попытку записи проводки?";
inline constexpr char16_t ParamNotStored[] = u"не записан параметр конфигурации ";
inline constexpr char16_t NoFreeNumber[] = u"Не удалось подобрать свободный номер операции в периоде";
}  // namespace GxText
