/*
 * Russian texts as UTF-16 literals, grouped by the stage of the run they belong to, from the
 * driver to the deletion of results. Many are fragments: a trailing blank or colon leaves room for
 * a value, and a leading line break or full stop lets the text follow another, so these edge
 * characters are part of the wording. The last group holds aliases of stored queries, not words
 * for the user.
 */
#pragma once
// Texts of the amortisation run by stored queries and formulas and of deleting its results.

namespace OCNewAmortText {
// The driver.
inline constexpr char16_t ClosedCalc[] =
    u"Нельзя рассчитать амортизацию в закрытом периоде.Вам необходимо открыть период. ";
inline constexpr char16_t ClosedDelete[] =
    u"Нельзя удалять расчет амортизации в закрытом периоде. Вам необходимо открыть период. ";
inline constexpr char16_t CaptionCalc[] = u"Расчет амортизации ";
inline constexpr char16_t CaptionDelete[] = u"Удаление данных по амортизации ";
inline constexpr char16_t PeriodCalc[] = u"Расчет амортизации за период";
inline constexpr char16_t PeriodDelete[] = u"Удаление данных по амортизации за период ";
inline constexpr char16_t ButtonCalc[] = u"Расчет";
inline constexpr char16_t ButtonDelete[] = u"Удаление";
inline constexpr char16_t OpeningForm[] = u"Открываем для просмотра табличную форму...";
inline constexpr char16_t Repeat[] = u"К сожалению, расчет амортизации придется повторить ";
// For a run the user ended; a run that must be done again has Repeat, so the two outcomes read
// differently.
inline constexpr char16_t Stopped[] = u"Расчет амортизации был прекращен пользователем";
inline constexpr char16_t Deleted[] = u"Удаление амортизации завершилось успешно ";
inline constexpr char16_t DeleteRepeat[] = u"К сожалению, удаление амортизации придется повторить ";
inline constexpr char16_t NoDepartment[] = u"Нет подразделения с кодом ";
inline constexpr char16_t BadPeriod[] = u"Неверный расчетный период: ";

// The first step.
inline constexpr char16_t Starting[] = u"Начало расчет амортизации...";
inline constexpr char16_t AskRecalc[] = u"Обнаружены записи за данный период.\nПроизвести расчет заново?";
inline constexpr char16_t Departments[] = u"Создаем список отделов...";
inline constexpr char16_t Objects[] = u"Формирование списка объектов ОС...";

// The formula steps.
inline constexpr char16_t CalcBegin[] = u"Начинаем расчет... ";
inline constexpr char16_t ByMethod[] = u"  Расчет амортизации методом     ";
inline constexpr char16_t QueryError[] = u"Ошибка в запросе ";
inline constexpr char16_t AskContinue[] = u"\nПродолжить расчет?";
inline constexpr char16_t ByFormula[] = u"Расчет по формуле для инв.номера  ";
inline constexpr char16_t FormulaError[] = u"Ошибка: ";
// Follows FormulaError and the message itself, with the number last: "Ошибка: ", the message, ".
// Позиция в формуле: ", 7.
inline constexpr char16_t FormulaErrorPosition[] = u". Позиция в формуле: ";

// Correction and split.
inline constexpr char16_t Correcting[] = u"Корректировка данных после начисления амортизации";
inline constexpr char16_t ToCards[] = u"Переносим начисленную амортизацию в карточки";
inline constexpr char16_t Splitting[] = u"Деление начисленной амортизации по дополнительным счетам затрат";

// Deleting results.
inline constexpr char16_t Deleting[] = u"Удаление начисленной амортизации ...";
inline constexpr char16_t FromCards[] = u"... из карточек";
inline constexpr char16_t FromAmort[] = u"... из таблицы начисления амортизации";
inline constexpr char16_t FromAmortCh[] = u"...из таблицы разбиения амортизации по дополнительным счетам ОС_AM_CH";
inline constexpr char16_t FixingMonths[] = u"...корректируем список рассчитанных месяцев ";

// The group of the stored queries and their names.
inline constexpr char16_t InitAmort[] = u"Расчет_Амортизации.OC_INIT_AMORT";
// An alias is a key: the group name before the dot, the query name after it. Changing one letter,
// even as a matter of wording, makes another key, and RunNewAmortQuery raises when no query has
// it.
inline constexpr char16_t UpdAmort[] = u"Расчет_Амортизации.OC_UPD_AMORT";
inline constexpr char16_t UpdNom[] = u"Расчет_Амортизации.OC_UPD_NOM";
inline constexpr char16_t InsAmCh[] = u"Расчет_Амортизации.OC_INS_AM_CH";
}  // namespace OCNewAmortText
