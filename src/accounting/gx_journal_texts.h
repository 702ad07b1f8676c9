/*
 * Holds only compile-time UTF-16 strings, grouped by the window or step that shows them. Many are
 * fragments of one sentence, so a leading or trailing space, a line break or a missing full stop
 * belongs to the joint and must survive an edit. Lists of choices are single strings with one item
 * per line, and the order of the items is part of their meaning. Some names, such as Checking and
 * NoPostings, also exist in GxText with other wording, so the namespace decides which text is
 * taken.
 */
#pragma once
// The texts of the journal windows G_X and G_X_V and of the analytics window of a line.

namespace GxJournalText {
// The view choice of an opening.
inline constexpr char16_t ViewAll[] = u"Просмотр журнала за весь период";
inline constexpr char16_t ViewDays[] = u"Просмотр журнала день за днем";
inline constexpr char16_t ViewFilter[] = u"Просмотр журнала под фильтром";
inline constexpr char16_t MassEntry[] = u"Массовый ввод новых операций";
// Ends with a space because the name of the table form is to follow it.
inline constexpr char16_t NoScrForm[] = u"Не задана экранная форма в описании табличной формы ";
// " за период c ": the "c" is the Latin letter, as the window has always written it.
inline constexpr char16_t PeriodTitle[] = u" за период c ";
// Closes a phrase after a date, so it starts with a space. After PeriodTitle or DayTitle and a
// date the title reads " за ... года".
inline constexpr char16_t YearWord[] = u" года";
inline constexpr char16_t DayTitle[] = u" за ";
inline constexpr char16_t NoDayKey[] = u"Нет свободного ключа ограничения для просмотра по дням";
// Day navigation.
inline constexpr char16_t NextDay[] = u"Следующая дата";
inline constexpr char16_t PrevDay[] = u"Предыдущая дата";
inline constexpr char16_t ChooseDay[] = u"Выбор даты";
// Start of a sentence in four parts: this text, then After or Before, then the date, then
// NoPostingsTail. The first two bring their own trailing space and the tail its leading one, so
// the date goes in bare.
inline constexpr char16_t NoPostings[] = u"В журнале нет проводок ";
inline constexpr char16_t After[] = u"после ";
inline constexpr char16_t Before[] = u"ранее ";
inline constexpr char16_t NoPostingsTail[] = u" года.\nДля выбора даты используйте пункт локального меню";
// Colours.
inline constexpr char16_t ColorsCaption[] = u"Настройка цветов";
inline constexpr char16_t ColorsPrompt[] = u"Какой цвет будем настраивать?";
// Two choices parted by one line break: currency lines first, marked lines second. Swapping them
// would swap the meaning of an answer taken by position.
inline constexpr char16_t ColorsItems[] = u"Цвет для выделения валютных строк\nЦвет для выделения отмеченных строк";
// Rounding.
inline constexpr char16_t Filtered[] = u"отфильтрованные";
// Stands in the same slot as Filtered, between RoundAsk and RoundAskTail, giving "Обработке
// подлежат ВСЕ строки." and then the question on a new line. Either word must agree with the
// plural "строки".
inline constexpr char16_t All[] = u"ВСЕ";
inline constexpr char16_t RoundAsk[] = u"Обработке подлежат ";
inline constexpr char16_t RoundAskTail[] = u" строки.\nБудем округлять суммы до копеек?";
inline constexpr char16_t JournalCaption[] = u"Журнал операций";
inline constexpr char16_t Rounding[] = u"Округление...";
inline constexpr char16_t Examined[] = u"Проверено ";
// Continues Examined after its count; with 120 rows examined and 7 changed the line reads
// "Проверено 120, изменено 7".
inline constexpr char16_t Changed[] = u", изменено ";
// The local menu.
inline constexpr char16_t OplataControl[] = u"Контроль взаиморасчетов...";
inline constexpr char16_t OplataRelease[] = u"Снять с контроля...";
inline constexpr char16_t OplataView[] = u"Просмотр журнала...";
inline constexpr char16_t AnalitCheck[] = u"Проверка аналитики...";
// Analytics of a line and the other forms over G_X.
inline constexpr char16_t NoAnalit[] = u"Ни один из счетов проводки не имеет аналитики";
inline constexpr char16_t NoAnalitHere[] = u"Для этой таблицы показа аналитики нет";
inline constexpr char16_t FormNotHere[] = u"Работа с табличной формой ";
// Completes FormNotHere after the form's name; the spaces on both sides of the name are in the two
// fragments.
inline constexpr char16_t FormNotHereTail[] = u" в данном модуле не предусмотрена";
inline constexpr char16_t OnlyJournalForms[] = u"С таблицей G_X можно работать только через табличные формы G_X и G_X_V";
inline constexpr char16_t DocWord[] = u"журнала";
// A line of another operator while the user's role shows him his own lines only.
inline constexpr char16_t OtherUsersLine[] = u"Строка журнала введена другим пользователем";
// The analytics window.
inline constexpr char16_t AnalitTitle[] = u"Аналитика";
inline constexpr char16_t Debet[] = u"Дебет";
inline constexpr char16_t Kredit[] = u"Кредит";
inline constexpr char16_t NoAccountAnalit[] = u"Нет аналитики для этого счета";
inline constexpr char16_t Close[] = u"Закрыть";
inline constexpr char16_t CloseForm[] = u"Закрыть форму";
inline constexpr char16_t Partner[] = u"Партнер";
// The semicolon parts the two words of a column heading, as in Department below; it is not
// punctuation to be read.
inline constexpr char16_t TabN[] = u"Табельный;номер";
inline constexpr char16_t Contract[] = u"Договор";
inline constexpr char16_t Department[] = u"Код;отдела";
// The date check and the operation's locks.
inline constexpr char16_t OperDate[] = u"Дата операции";
inline constexpr char16_t LineDate[] = u"Дата проводки";
// Follows OperDate or LineDate and ends with an empty line, after which the question begins. The
// whole text is, for example, "Дата операции меньше начала отчетного периода.", a gap, and
// "Редактировать операцию с такой датой?".
inline constexpr char16_t BeforePeriod[] = u" меньше начала отчетного периода.\n\n";
inline constexpr char16_t AfterPeriod[] = u" больше конца отчетного периода.\n\n";
inline constexpr char16_t DeleteVerb[] = u"Удалить";
inline constexpr char16_t EditVerb[] = u"Редактировать";
// The object after DeleteVerb or EditVerb, hence the accusative, the small letter and the leading
// space. OperWord and LineWord are the nominative forms that open a sentence, so the two pairs
// can't replace each other.
inline constexpr char16_t OperObject[] = u" операцию";
inline constexpr char16_t LineObject[] = u" проводку";
inline constexpr char16_t WithSuchDate[] = u" с такой датой?";
inline constexpr char16_t Attention[] = u"Внимание";
inline constexpr char16_t OperWord[] = u"Операция";
inline constexpr char16_t LineWord[] = u"Проводка";
// Joins OperWord or LineWord to Deleted or Edited, as in "Проводка не может быть удалена". Both
// subjects are feminine, so one form of each participle serves both; a masculine subject would
// need its own.
inline constexpr char16_t CannotBe[] = u" не может быть ";
inline constexpr char16_t Deleted[] = u"удалена";
inline constexpr char16_t Edited[] = u"отредактирована";
inline constexpr char16_t LockDelete[] = u"Удаление проводки";
inline constexpr char16_t LockEdit[] = u"Редактирование проводки";
inline constexpr char16_t LockView[] = u"Просмотр проводки";
inline constexpr char16_t LockProvDok[] = u"Снятие отметки о проводке";
// Opening an operation.
inline constexpr char16_t OpeningForm[] = u"Открытие экранной формы...";
inline constexpr char16_t Checking[] = u"Проверка...";
inline constexpr char16_t CurrencyLine[] = u"Это валютная проводка - ";
inline constexpr char16_t ToDuplicate[] = u"дублировать";
inline constexpr char16_t ToCorrect[] = u"корректировать";
// Ends the sentence begun by CurrencyLine and ToDuplicate or ToCorrect. The line break stands
// inside the phrase, so the verb remains on the first line.
inline constexpr char16_t OnlyCurrencyJournal[] = u" можно\nтолько из валютного журнала операций";
inline constexpr char16_t ReadingLines[] = u"Чтение проводок";
inline constexpr char16_t BuildingForm[] = u"Построение формы";
inline constexpr char16_t CannotOpenForm[] = u"Не могу открыть экранную форму ";
// Deleting an operation.
inline constexpr char16_t DeleteCaption[] = u"Удаление хозоперации";
inline constexpr char16_t DeleteLineAsk[] = u"Удалить проводку?";
inline constexpr char16_t OperHolds[] = u"Операция содержит ";
// The three forms follow Russian plural rules after OperHolds, with the count at %s: 1 and 21 take
// this one, 2 to 4 and 22 take LineFew, while 5 to 20, including 11 to 14, take LineMany. This
// form is accusative, as "содержит" requires.
inline constexpr char16_t LineOne[] = u"%s строку";
inline constexpr char16_t LineFew[] = u"%s строки";
inline constexpr char16_t LineMany[] = u"%s строк";
// The first item covers the whole operation, the second the current line alone. The order matters,
// since the two answers differ in how much is deleted.
inline constexpr char16_t DeleteChoice[] = u"Удалить все строки операции сразу\nУдалить только одну текущую строку";
inline constexpr char16_t Deleting[] = u"Удаление проводки...";
inline constexpr char16_t Preparing[] = u"Подготовка";
inline constexpr char16_t Unmarking[] = u"Снятие пометок";
inline constexpr char16_t WithNumber[] = u" с номером ";
// Closes the sentence before it and ends with a colon, so a reason has to follow: NoPlace on a new
// line with the name at its end, or DocNotFound on the same line after its own leading space.
inline constexpr char16_t MarkKept[] = u".\nОтметка о проводке не снята:";
inline constexpr char16_t NoPlace[] = u"\nнет элемента массива с именем ";
inline constexpr char16_t DocNotFound[] = u" документ не найден\nили проведен другой проводкой.";
inline constexpr char16_t Cleaning[] = u"Чистка журнала";
inline constexpr char16_t MarkMayStay[] = u"Отметка о проводке может сохраниться";
// Copying an operation.
inline constexpr char16_t CopyingOper[] = u"Копирование операции";
inline constexpr char16_t CopyingAnalit[] = u"Копирование аналитики";
// Loading a local copy by the filter.
inline constexpr char16_t LoadCaption[] = u"Отбор записей для просмотра";
inline constexpr char16_t NoFilterAsk[] = u"Без фильтра загрузка данных\nможет занять много времени";
// The first item goes back to the filter, the second loads everything; NothingItems likewise puts
// the return to the conditions first.
inline constexpr char16_t NoFilterItems[] = u"Повторить установку фильтра\nЗагрузить данные целиком";
inline constexpr char16_t Selecting[] = u"Выборка данных...";
inline constexpr char16_t NothingMatches[] = u"Условиям фильтра не отвечает ни одна запись";
inline constexpr char16_t NothingItems[] = u"Изменить условия фильтрации\nРаботать с пустой таблицей";
inline constexpr char16_t Clearing[] = u"Очистка таблицы...";
inline constexpr char16_t Loading[] = u"Загрузка данных...";
inline constexpr char16_t FilterWord[] = u"фильтр";
inline constexpr char16_t FilterError[] = u"Произошла ошибка фильтрации данных";
// Begins with the full stop that FilterError lacks, so details of the error can be put between the
// two.
inline constexpr char16_t FilterErrorTail[] = u".\nБудем менять условия фильтрации?";
inline constexpr char16_t FilterLocked[] = u"фильтр менять нельзя";
inline constexpr char16_t OperationClosed[] = u"эта операция закрыта";
// The mass entry of operations.
inline constexpr char16_t InpOperCaption[] = u"Массовый ввод операций";
inline constexpr char16_t ButNew[] = u"Новая";
inline constexpr char16_t ButOld[] = u"Старая";
inline constexpr char16_t ButCopy[] = u"Копия";
inline constexpr char16_t ButReestr[] = u"Журнал";
inline constexpr char16_t ButHelp[] = u"Справка";
inline constexpr char16_t OkBtn[] = u"Выход";
inline constexpr char16_t LastEntered[] = u" Последняя введенная операция ";
inline constexpr char16_t NoneEntered[] = u"Операции в этом окне еще не вводились";
inline constexpr char16_t NumberWord[] = u"Номер ";
// Stands between an operation's number and its date, after NumberWord: "Номер 15 от" and the date.
inline constexpr char16_t FromWord[] = u" от ";
// A complete message, unlike CannotOpenForm, which ends with a space and needs the form's name
// after it.
inline constexpr char16_t CannotOpenFormBang[] = u"Не могу открыть экранную форму!";
}  // namespace GxJournalText
