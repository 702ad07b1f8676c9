#pragma once
// The texts of the reconciliation of analytic breakdowns ("Корректировка аналитики"), of its
// result form CORR_ANCD and of the breakdown editor "Правка аналитики".

namespace CorrAncdText {
// The window.
inline constexpr char16_t Caption[] = u"Корректировка аналитики";
inline constexpr char16_t StatusStart[] = u"Статус: сверка аналитики еще не проводилась";
inline constexpr char16_t StatusPrefix[] = u"Статус: сверка аналитики ";
inline constexpr char16_t StatusNone[] = u"Статус: сверка аналитики не проводилась";
inline constexpr char16_t StatusStopped[] = u"Статус: сверка аналитики прервана";
inline constexpr char16_t StatusRunning[] = u"Статус: проводится сверка аналитики...";
inline constexpr char16_t WordDone[] = u"проводилась";
inline constexpr char16_t WordFinished[] = u"произведена";
inline constexpr char16_t Next[] = u"Продолжить";
inline constexpr char16_t Anew[] = u"Все снова";
inline constexpr char16_t Stop[] = u"Прервать";
inline constexpr char16_t Exit[] = u"Выход";
inline constexpr char16_t Show[] = u"Просмотр";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t CloseHint[] = u"Закрыть";
inline constexpr char16_t Examined[] = u"Проверено записей: ";
inline constexpr char16_t Errors[] = u"Выявлено ошибок: ";
inline constexpr char16_t HelpTopic[] = u"CORR_ANCD";
// The preparation.
inline constexpr char16_t Preparing[] = u"Подготовка к проверке аналитики...";
inline constexpr char16_t OldResults[] = u"Просмотр старых результатов";
inline constexpr char16_t CountErrors[] = u"Подсчет числа ошибок";
inline constexpr char16_t DeleteCorrected[] = u"Удаление исправленных строк";
inline constexpr char16_t NoMainFields[] = u"Описание таблицы с псевдонимом CORR_ANCD\nне содержит некоторых из основных полей!";
// Our texts for a journal table without the index the walk reads it by, and for a line
// number that does not grow.
inline constexpr char16_t NoKeyIndex[] = u"Нет индекса по полю %1 в таблице %2: сверка аналитики невозможна";
inline constexpr char16_t NotGrowing[] = u"Номера строк журнала не возрастают после строки %1: сверка остановлена";
// The result rows.
inline constexpr char16_t NoPosting[] = u"Проводки нет, аналитика есть";
inline constexpr char16_t SideD[] = u"D";
inline constexpr char16_t SideK[] = u"K";
// The result form.
inline constexpr char16_t CheckCaption[] = u"Сверка аналитики";
inline constexpr char16_t ColorsCaption[] = u"Настройка цветов";
inline constexpr char16_t ColorsPrompt[] = u"Какой цвет будем настраивать";
inline constexpr char16_t ExcessRows[] = u"Здесь были выявлены лишние строки аналитики";
inline constexpr char16_t Account[] = u"Счет ";
inline constexpr char16_t NotAnalytic[] = u" не является аналитическим";
inline constexpr char16_t DeleteExcess[] = u"\nУдалить лишние аналитические строки?";
// "жунале" is the text the users know (kept as it always read).
inline constexpr char16_t NotRounded[] =
    u"Суммы в этой проводке не округлены до копеек.\n\nПеред корректировкой аналитики рекомендуется\n"
    u"произвести округление сумм в жунале операций\nи повторить сверку аналитики с самого начала";
inline constexpr char16_t AutoAsk[] = u"Будем проводить коррекцию\nв автоматическом режиме?";
inline constexpr char16_t AutoWait[] = u"Автоматическая коррекция аналитики...";
inline constexpr char16_t Viewed[] = u"Просмотрено строк: ";
inline constexpr char16_t OfThem[] = u",\nиз них обработано: ";
inline constexpr char16_t Processed[] = u"Обработано строк: ";
inline constexpr char16_t SomeRows[] = u"Часть строк";
inline constexpr char16_t AllRows[] = u"Все строки";
inline constexpr char16_t SkippedTail[] = u" были пропущены, так как\nсуммы в них не округлены до копеек.";
// Our texts: rows left open because their account is not in the chart, or because another
// user changed the breakdown since the walk.
inline constexpr char16_t MissingAccounts[] = u"Пропущены строки со счетами, которых нет в плане счетов: ";
inline constexpr char16_t ChangedRows[] = u"Строки, аналитика которых изменена другим пользователем после сверки: ";
// The breakdown editor.
inline constexpr char16_t EdCaption[] = u"Правка аналитики";
inline constexpr char16_t EdTop[] = u"Аналитика";
inline constexpr char16_t EdSumV[] = u"Сумма проводки в валюте:";
inline constexpr char16_t EdSum[] = u"Сумма проводки в рублях:";
inline constexpr char16_t EdByDebit[] = u" по дебету счета ";
inline constexpr char16_t EdByCredit[] = u" по кредиту счета ";
inline constexpr char16_t EdAuto[] = u"Заполнить аналитику";
inline constexpr char16_t EdClose[] = u"Закрыть форму";
// "В аналитическая расшифровке" is kept as it always read.
inline constexpr char16_t EdManyRows[] = u"В аналитическая расшифровке\nимеется более одной строки!\n\nОставить только одну строку?";
inline constexpr char16_t EdWait[] = u"Минутку, проверочка...";
inline constexpr char16_t EdMismatch[] =
    u"Суммы в аналитической расшифровке\nне совпадают с суммой в проводке!\n\nОставить текущую строку с ошибкой?";
inline constexpr char16_t EdError[] = u"Ошибка";
}  // namespace CorrAncdText
