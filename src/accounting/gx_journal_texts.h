#pragma once
// The texts of the journal windows G_X and G_X_V and of the analytics window of a line.

namespace GxJournalText {
// The view choice of an opening.
inline constexpr char16_t ViewAll[] = u"Просмотр журнала за весь период";
inline constexpr char16_t ViewDays[] = u"Просмотр журнала день за днем";
inline constexpr char16_t ViewFilter[] = u"Просмотр журнала под фильтром";
inline constexpr char16_t MassEntry[] = u"Массовый ввод новых операций";
inline constexpr char16_t NoScrForm[] = u"Не задана экранная форма в описании табличной формы ";
// " за период c ": the "c" is the Latin letter, as the window has always written it.
inline constexpr char16_t PeriodTitle[] = u" за период c ";
inline constexpr char16_t YearWord[] = u" года";
inline constexpr char16_t DayTitle[] = u" за ";
inline constexpr char16_t NoDayKey[] = u"Нет свободного ключа ограничения для просмотра по дням";
// Day navigation.
inline constexpr char16_t NextDay[] = u"Следующая дата";
inline constexpr char16_t PrevDay[] = u"Предыдущая дата";
inline constexpr char16_t ChooseDay[] = u"Выбор даты";
inline constexpr char16_t NoPostings[] = u"В журнале нет проводок ";
inline constexpr char16_t After[] = u"после ";
inline constexpr char16_t Before[] = u"ранее ";
inline constexpr char16_t NoPostingsTail[] = u" года.\nДля выбора даты используйте пункт локального меню";
// Colours.
inline constexpr char16_t ColorsCaption[] = u"Настройка цветов";
inline constexpr char16_t ColorsPrompt[] = u"Какой цвет будем настраивать?";
inline constexpr char16_t ColorsItems[] = u"Цвет для выделения валютных строк\nЦвет для выделения отмеченных строк";
// Rounding.
inline constexpr char16_t Filtered[] = u"отфильтрованные";
inline constexpr char16_t All[] = u"ВСЕ";
inline constexpr char16_t RoundAsk[] = u"Обработке подлежат ";
inline constexpr char16_t RoundAskTail[] = u" строки.\nБудем округлять суммы до копеек?";
inline constexpr char16_t JournalCaption[] = u"Журнал операций";
inline constexpr char16_t Rounding[] = u"Округление...";
inline constexpr char16_t Examined[] = u"Проверено ";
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
inline constexpr char16_t TabN[] = u"Табельный;номер";
inline constexpr char16_t Contract[] = u"Договор";
inline constexpr char16_t Department[] = u"Код;отдела";
}  // namespace GxJournalText
