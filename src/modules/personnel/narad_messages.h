/*
 * Holds the Russian texts as null-terminated UTF-16 constants, which the deletion and register
 * code turn into QString where they are used. Several are fragments put around a date, a field
 * caption or an error text, so their edge spaces, full stops and line breaks are part of the
 * message. Being inline, they can be included from several sources without duplicate definitions.
 */
#pragma once
// The texts of the work-order registers, their deletion, the free-number picker and the
// register column settings, each in one place.

namespace NaradText {

// Settings.
inline constexpr char16_t EditDataFName[] = u"cfg_EditDataF";
// The setting is worded as a prohibition: a nonzero EditDataF makes NaradBeforeEditCell refuse the
// cell.
inline constexpr char16_t EditDataFCaption[] = u"Запрет корректировки включенных в РВ";
inline constexpr char16_t DepTipName[] = u"kfg_deptip";
inline constexpr char16_t DepTipCaption[] = u"Тип документа депонирования";

// The register and its cell guard.
inline constexpr char16_t ScreenFormOnly[] = u":\nэто поле можно менять только в экранной форме";
// The date in words follows directly and then EditForbidden, so this text must end with a space
// and that one begin with the full stop.
inline constexpr char16_t LineInStatement[] = u"Эта строка документа была включена\nв расчетную ведомость от ";
inline constexpr char16_t EditForbidden[] = u".\nКорректировка запрещена конфигурацией";
// A whole message, used alone: no date is inserted, so it repeats the closing words of
// EditForbidden.
inline constexpr char16_t OrderExecuted[] = u"Эта строка приказа уже исполнена.\nКорректировка запрещена конфигурацией";

// The deletion.
inline constexpr char16_t DeleteCaption[] = u"Удаление документа";
// Put together like the cell refusal: this head, the date in words, then the tail, which opens
// with a full stop and ends in the question answered by Yes or No.
inline constexpr char16_t PaidLinesHead[] = u"Некоторые строки этого документа были включены\nв расчетную ведомость от ";
inline constexpr char16_t PaidLinesTail[] = u".\nВы уверены, что можно удалять такой документ?";
// The closing line break puts the text of the caught error on its own line.
inline constexpr char16_t CheckFailed[] = u"Ошибка при проверке таблицы документа:\n";
// This text and the next travel in the Wait member of a planned statement.
inline constexpr char16_t WaitSummaryLinks[] = u"Удаление ссылок на сводный наряд";
inline constexpr char16_t WaitPaymentMarks[] = u"Удаление отметок о выплате";

// The free-number picker.
inline constexpr char16_t RangeCaption[] = u"Подбор номера";
inline constexpr char16_t RangeOk[] = u"Подбор";
inline constexpr char16_t RangeCancel[] = u"Отмена";
inline constexpr char16_t RangeLabel1[] = u"Будем искать первый свободный";
inline constexpr char16_t RangeLabel2[] = u"номер в следующем диапазоне:";
inline constexpr char16_t RangeBegin[] = u"Начало";
inline constexpr char16_t RangeEnd[] = u"Конец";
inline constexpr char16_t WaitFreeCode[] = u"Поиск первого свободного номера";
inline constexpr char16_t NoFreeCode[] = u"Свободного номера в заданном диапазоне нет";
inline constexpr char16_t WrongRange[] = u"Неверно задан диапазон поиска кода";
inline constexpr char16_t FieldReadOnly[] = u"Корректировка поля запрещена";

// The check lists and the register column settings.
inline constexpr char16_t CloseVedCaption[] = u"Закрытие месяца";
inline constexpr char16_t CloseVedLabel[] =
    u"Не все расчетные ведомости начислены на лицевые счета. Отметьте те из них, которые надо доначислить:";
inline constexpr char16_t Continue[] = u"Продолжить";
inline constexpr char16_t Cancel[] = u"Отмена";
// Ends with a space and breaks its lines with \r\n, unlike the message texts, which use \n alone.
inline constexpr char16_t ColsLabel[] =
    u"Укажите, какие из колонок в реестре\r\nнадо скрывать для типов документов\r\nс подчиненной табл.формой ";
inline constexpr char16_t ColsSet[] = u"Установить";
inline constexpr char16_t ColsShpz[] = u"в перечне работников ШПЗ не скрыт";
inline constexpr char16_t NotHere[] = u"Эта операция здесь не предусмотрена!";
inline constexpr char16_t RegisterFormFirst[] = u"Сначала укажите табличную форму реестра";
inline constexpr char16_t OnlyWorkerLists[] =
    u"Эта настройка предусмотрена только для\nдокументов, имеющих перечень работников";
inline constexpr char16_t OnlyNarad[] = u"Эта настройка предусмотрена только для\nдокументов, хранимых в таблице NARAD";

}  // namespace NaradText
