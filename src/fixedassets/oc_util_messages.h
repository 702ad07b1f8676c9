/*
 * Holds the Russian texts shown to the user as UTF-16 constants, grouped in three namespaces, and
 * one helper that turns a constant into a QString. Being inline constexpr, the constants can be
 * included by many source files and still be one object in the program. Some are whole sentences,
 * others are pieces completed by joining something on, so a blank, colon or line break at an edge
 * belongs to the text. Trimming such an edge would run two parts together on the screen.
 */
#pragma once
// The texts of the module's utilities, dialogs and view-only table forms, each kept once.

#include <QString>

namespace OCUtilText {
// The trailing blank separates the text from the table alias, which ReadDescribed appends
// directly.
inline constexpr char16_t NoSuchTable[] = u"Нет такой таблицы ";
// Thrown by TInventoryNumbers::Next when none of the numbers it tries is free.
inline constexpr char16_t NoFreeInventoryNumber[] = u"Нет свободного инвентарного номера";
inline constexpr char16_t GenSqlOneSelect[] = u"ГЕНЕРАЦ_SQL: допускается один запрос SELECT";
inline constexpr char16_t GenSqlCaption[] = u"Возвращает значение по произвольному SQL запросу";
inline constexpr char16_t DateForSqlCaption[] = u"Дата прописью для SQL запроса";
inline constexpr char16_t GenSqlGroup[] = u"OC";
inline constexpr char16_t ChoiceGroupCaption[] = u"Что будем делать?";
// The period form.
inline constexpr char16_t ChooseMonth[] = u"Выберите месяц расчетного периода";
inline constexpr char16_t PeriodListEmpty[] = u"Список закрытых и расчитанных периодов - пустой.";
inline constexpr char16_t ClosedListEmpty[] = u"Список закрытых периодов - пустой.";
inline constexpr char16_t PeriodGroup[] = u"Расчетный период";
inline constexpr char16_t PeriodListHint[] = u"Список рассчитанных \r\nи закрытых периодов";
inline constexpr char16_t CaptionAmortView[] = u"Амортизация - просмотр";
inline constexpr char16_t CaptionProbegView[] = u"Пробеги - просмотр";
inline constexpr char16_t CaptionAmortSummary[] = u"Свод по амортизации";
inline constexpr char16_t CaptionTurnover[] = u"Сводная оборотная ведомость";
inline constexpr char16_t CaptionMaterial[] = u"Материальный отчет";
inline constexpr char16_t OkButton[] = u"ОК";
inline constexpr char16_t CancelButton[] = u"Отмена";
inline constexpr char16_t HelpButton[] = u"Справка";
// The disposal question of the amortisation run.
inline constexpr char16_t TmecCaption[] = u"Начисление амортизации";
inline constexpr char16_t TmecCaptionFor[] = u"Начисление амортизации за ";
inline constexpr char16_t TmecObjectPrefix[] = u" Для объекта с инвентарным номером № ";
// One literal of three lines, parted by \r\n: the situation, what the document type demands, and
// the question itself.
inline constexpr char16_t TmecQuestion[] =
    u"в расчетном периоде встретился документ выбытия с типом \"ТМЕС\"\r\n- прекратить расчет амортизации в текущем периоде.\r\nЧто сделать?";
inline constexpr char16_t TmecGroup[] = u"Возможные варианты ответов:";
// The four answers form two pairs: 0 and 1 decide for this object, 2 and 3 for all disposed
// objects of the type in the period. In both pairs the even answer charges amortisation and the
// odd one does not.
inline constexpr char16_t TmecAnswer0[] = u"Начислить амортизацию на этот объект";
inline constexpr char16_t TmecAnswer1[] = u"НЕ начислять амортизацию на этот объект";
inline constexpr char16_t TmecAnswer2[] = u"Начислить амортизацию на ВСЕ выбывшие объекты с типом \"TMEC\" в этом периоде";
inline constexpr char16_t TmecAnswer3[] = u"НЕ начислять амортизацию на ВСЕ выбывшие объекты с типом \"TMEC\" в этом периоде";
inline constexpr char16_t TmecContinue[] = u"Продолжить расчет";
// View-only table forms.
inline constexpr char16_t ViewSuffix[] = u" (просмотр)";
// The same word as ViewSuffix without the leading blank, so it can stand by itself.
inline constexpr char16_t ViewMark[] = u"(просмотр)";
inline constexpr char16_t InsertRefused[] = u"Добавление записей запрещено";
inline constexpr char16_t DeleteRefused[] = u"Удаление записей запрещено";
}  // namespace OCUtilText

// Reads up to the terminating zero, as no length is passed, so `text` must be zero-terminated, as
// these literals are. It stands outside the namespaces and serves the constants of all three.
inline QString OCUtilMessage(const char16_t* text) { return QString::fromUtf16(text); }

namespace OCAmText {
inline constexpr char16_t InitFailed[] = u"Ошибка при инициализации компонента.\n";
inline constexpr char16_t GroupsIncomplete[] = u"Не удалось полностью прочитать список групп";
inline constexpr char16_t FormulasIncomplete[] = u"Не удалось полностью прочитать список формул";
inline constexpr char16_t OneDatabase[] = u"Таблицы амортизации должны находиться в одной базе данных: ";
inline constexpr char16_t Carrying[] = u"Происходит перенос амортизации";
inline constexpr char16_t Undoing[] = u"Происходит отмена переноса амортизации";
inline constexpr char16_t FormulaError[] = u"Ошибка: ";
// Opens with the full stop that ends the preceding text, so it fits after an error description and
// before a position.
inline constexpr char16_t FormulaErrorPosition[] = u". Позиция в формуле: ";
inline constexpr char16_t NegativePercent[] = u"Отрицательный процент счета затрат у карточки ";
inline constexpr char16_t NotCarried[] = u"Расчет в текущий периоде амортизации не был разанесен по карточкам";
// Steps a card is computed without when they fail; the run's protocol tells each once.
inline constexpr char16_t PrevWearIgnored[] = u"Износ предыдущего периода не прочитан, взят износ по движению: ";
inline constexpr char16_t GroupTableIgnored[] = u"Дополнительная таблица группы не открыта: ";
}  // namespace OCAmText

namespace OCCloseText {
// The closing line break puts whatever is appended on a line of its own.
inline constexpr char16_t DeleteFailed[] = u"Не удалось удалить запись из таблицы закрытых периодов\n";
inline constexpr char16_t WriteFailed[] = u"Не удалось изменить запись в таблице закрытых и расчетных периодов\n";
}  // namespace OCCloseText
