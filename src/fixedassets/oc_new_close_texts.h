/*
 * Gathers the captions, questions, reasons and stored query names of one operation group as UTF-16
 * constants, with no logic of its own. Because the arrays are inline constexpr, the header may be
 * included in several source files and still yield one definition of each. Many entries are
 * fragments for joining, so their leading line breaks and trailing blanks are part of the wording
 * and must survive an edit.
 */
#pragma once
// Texts of closing, opening and checking the periods of the amortisation run by stored queries.

namespace OCNewCloseText {
// Closing.
inline constexpr char16_t CloseCaption[] = u"Закрытие текущего периода";
inline constexpr char16_t NoRowsAsk[] = u"Не обнаружено записей за текущий период в таблице амортизации.\nПродолжить выполнение операции?";
// Ends in a blank so that a period's name can follow directly. The four reasons below begin with a
// line break, so a reason appended after that name starts on a line of its own.
inline constexpr char16_t CannotClose[] = u"Невозможно закрыть период ";
inline constexpr char16_t NotCalculated[] = u"\nТекущий период еще не расчитан";
inline constexpr char16_t AlreadyClosed[] = u"\nТекущий период уже закрыт";
inline constexpr char16_t PrevNotCalculated[] = u"\nПредыдущий период еще не расчитан";
inline constexpr char16_t PrevNotClosed[] = u"\nПредыдущий период еще не закрыт";
inline constexpr char16_t ChoiceCaption[] = u"Закрытие периода ";
// Two choices in one string, each ended by a line break, the last one too: splitting at the breaks
// gives a third, empty piece. The order of the lines carries meaning, first without checks, then
// with the check by departments.
inline constexpr char16_t ChoiceItems[] = u"Закрыть период без проверок.\nЗакрыть период с проверкой по отделам.\n";
inline constexpr char16_t ChoiceGroup[] = u"Что будем делать ?";
inline constexpr char16_t CloseCancelled[] = u"Закрытие периода отменено ...";
inline constexpr char16_t Closing[] = u"Закрываем период ...";
inline constexpr char16_t AfterProtocol[] = u"После анализа протокола расхожденний, вернитесь к закрытию снова ...";
inline constexpr char16_t ToCards[] = u"... разносим амортизацию по карточкам";
inline constexpr char16_t Closed[] = u"Закрытие периода прошло успешно ";
// After a close or an open, the success names the period the module now stands in.
inline constexpr char16_t NowCurrent[] = u"\nРасчетный период: ";
inline constexpr char16_t CloseRepeat[] = u"К сожалению, закрытие периода придется повторить ";

// Opening.
inline constexpr char16_t OpenCaption[] = u"Открытие периода";
inline constexpr char16_t CannotOpen[] = u"Невозможно открыть период ";
inline constexpr char16_t NextClosed[] = u"\nСледующий период уже закрыт";
inline constexpr char16_t AskOpenPrev[] = u"Вы хотите открыть предыдущий период ";
// Differs from the question above in one word, previous or current; both leave room at the end for
// the period's name.
inline constexpr char16_t AskOpenCurrent[] = u"Вы хотите открыть текущий период ";
inline constexpr char16_t NoneClosed[] = u"Текущий и предыдущий периоды не закрыты.";
inline constexpr char16_t Opening[] = u"Открываем период ";
inline constexpr char16_t FromCards[] = u"... убираем амортизацию следующего периода из карточек";
inline constexpr char16_t OpenedCaption[] = u"Открытие текущего периода";
// Has no trailing blank, unlike Closed, so text joined to it must bring its own separator, as
// NowCurrent does with its line break.
inline constexpr char16_t Opened[] = u"Открытие периода прошло успешно";
inline constexpr char16_t OpenRepeat[] = u"К сожалению, открытие  периода придется повторить...";

// The month query of the departments.
inline constexpr char16_t MonthClosing[] = u"Закрытие периода ...";
inline constexpr char16_t MonthOpening[] = u"Открытие периода ...";

// Stored periods that are not "yyyymm".
inline constexpr char16_t BadSetting[] = u"Неверное значение периода в параметре ";
// The offending value goes after the blank, so the user can see which stored text was refused.
inline constexpr char16_t BadList[] = u"Неверный период в таблице OC_CLOSE: ";

// The check.
inline constexpr char16_t Checking[] = u"Проверка начисления амортизации ...";
// The compiler joins the adjacent literals into one text of three lines; the blank that ends the
// first piece keeps two words apart.
inline constexpr char16_t CheckAsk[] =
    u"Режим проверки служит для контроля возможности закрытия периода.\nВремя работы примерно равно времени расчета "
    u"амортизации по всему предприятию.\nФормировать протокол проверки?";
// Frames the expected count together with Units: with 12 expected and 10 found, the joined text
// reads "должно быть начислено на 12 единиц,  начислено :10".
inline constexpr char16_t ShouldBe[] = u":  должно быть начислено на ";
inline constexpr char16_t Units[] = u" единиц,  начислено :";
inline constexpr char16_t ProtocolCaption[] = u"Протокол проверки начисления амортизации по отделам:";

// The stored queries.
inline constexpr char16_t UpdNom[] = u"Расчет_Амортизации.OC_UPD_NOM";
// These are names, not wording: the compiler cannot check them against the stored queries, so a
// query renamed in one place must be renamed in the other.
inline constexpr char16_t CloseMon[] = u"Расчет_Амортизации.OC_CLOSE_MON";
inline constexpr char16_t OpenMon[] = u"Расчет_Амортизации.OC_OPEN_MON";
inline constexpr char16_t CntClose[] = u"Расчет_Амортизации.OC_CNT_CLOSE";
}  // namespace OCNewCloseText
