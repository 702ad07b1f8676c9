/*
 * Fixed Russian texts held as UTF-16 arrays, ready to be turned into QString and completed with
 * QString::arg where they hold %1, %2 or %3. One namespace serves the stage run and its window,
 * the other the settings windows. Some entries are whole messages; others are fragments that
 * callers join, so their leading spaces, trailing colons and semicolons are part of the contract.
 * Protocol lines of a stage are mostly indented by three spaces under its unindented heading.
 * Changing a place marker or a separator means changing the code that fills or splits that text.
 */
#pragma once
// The texts of data transport: protocol lines, questions and messages of the run window and
// of the stage run, each written once here.

namespace TransportText {
// Being inline constexpr, an array can sit in a header included by many sources without duplicate
// definitions. Its length as an array counts the closing null, so it is one more than the number
// of characters.
inline constexpr char16_t Caption[] = u"Транспорт данных";
inline constexpr char16_t QuestionCaption[] = u"Транспорт";
// Heads the block of a stage in the protocol and so has no indent; the line of 100 dashes from
// ProtocolRule closes the block.
inline constexpr char16_t StageLine[] = u"Этап '%1'";
inline constexpr char16_t Counting[] = u"   Вычисление количества транспортируемых записей...";
inline constexpr char16_t ToCopy[] = u"   Транспорту подлежат %1 записей";
// The question form of the line above: no indent, and a line break before the question. It belongs
// to runs with AskBeforeCopy set, that is with fewer than two stages marked.
inline constexpr char16_t AskCopy[] = u"Транспорту подлежат %1 записей\nПроизвести транспорт?";
inline constexpr char16_t NoFields[] = u"   Отсутствуют описания полей.";
inline constexpr char16_t Copying[] = u"   Производится транспорт %1 записей...";
// A prefix: the reason is appended directly, so the closing space must stay.
inline constexpr char16_t Error[] = u"   Ошибка: ";
inline constexpr char16_t NoTargetField[] = u"   Ошибка: не найдено поле приемника: ";
// %1 is the record and %2 the error text. If the arg calls are chained, the record number goes in
// first, so that a percent sign inside the error text is not taken for a place marker.
inline constexpr char16_t FilterError[] = u"   Ошибка в условии фильтра ЯФПТ (запись %1): %2";
inline constexpr char16_t FilterNotLogical[] = u"   Условие фильтра ЯФПТ имеет не логический тип (запись %1)";
inline constexpr char16_t StringKeyTwice[] = u"   Запись %1: значение ключа '%2' уже есть в приемнике, запись пропущена";
inline constexpr char16_t TooManyErrors[] = u"   Слишком много ошибок.";
// Word forms parted by semicolons. The verb, the number, the skipped part and the noun make one
// line: 5 copied and 2 skipped give "Транспортированы 5 (2 пропущено) записей" after the indent.
inline constexpr char16_t CopiedForms[] = u"Транспортирована;Транспортированы";
// Forms in the Russian order for 1, 2 and 5: "1 запись", "2 записи", "5 записей". The space before
// each form parts it from the number or from the closing bracket, so trimming the parts would glue
// the words together.
inline constexpr char16_t RecordForms[] = u" запись; записи; записей";
// Three forms here against two for copying; the third repeats the second, so 2 and 5 both take
// "Удалены".
inline constexpr char16_t DeletedForms[] = u"Удалена;Удалены;Удалены";
inline constexpr char16_t Skipped[] = u" (%1 пропущено)";
inline constexpr char16_t Deleting[] = u"   Удаление результатов предыдущего транспорта...";
// Follows the noun directly, hence the leading space: "Удалена 1 запись предыдущего транспорта".
// The analytics and goods section tails further down are built the same way.
inline constexpr char16_t DeletedTail[] = u" предыдущего транспорта";
inline constexpr char16_t Aborted[] = u"Операция прервана";
inline constexpr char16_t NoMapRows[] = u"   Не определено ни одного поля";
inline constexpr char16_t ZeroCopied[] = u"   Транспортировано 0 записей";
inline constexpr char16_t ZeroDeleted[] = u"   Удалено 0 записей";
// The protocol form, indented and marked as an error, for a target that lacks a run mark; the next
// text says the same without indent or error prefix.
inline constexpr char16_t NoMark[] = u"   Ошибка: в таблице приемника %1 нет поля %2";
inline constexpr char16_t MarkMissing[] = u"В таблице приемника %1 нет поля %2";
// "Эти поля" points back to fields already named, so the question makes sense only after the
// missing marks are listed.
inline constexpr char16_t AddMarks[] = u"Для продолжения транспорта необходимо добавить эти поля. Сделать это сейчас?";
inline constexpr char16_t MarkAdded[] = u"   Добавлено поле %1";
inline constexpr char16_t MarksNotAdded[] = u"   Не удалось добавить необходимые поля";
// Name, type and width in one text, the form in which MissingRunMarks reports a mark. The width of
// 8 is the limit on a stage code, so changing it also means changing the two messages that name 8
// characters.
inline constexpr char16_t EtapMark[] = u"ETAP(C,8)";
// Six characters hold the transport month as "yyyymm", for example "202403".
inline constexpr char16_t GmTranMark[] = u"GM_TRAN(C,6)";
inline constexpr char16_t EtapCaption[] = u"Код этапа транспорта";
inline constexpr char16_t GmTranCaption[] = u"Период транспорта";
inline constexpr char16_t NoDescription[] = u"Не удалось загрузить информацию о таблице %1.";
inline constexpr char16_t NoStage[] = u"Этап транспорта '%1' не найден";
inline constexpr char16_t LongCode[] = u"Код этапа '%1' длиннее 8 символов";
inline constexpr char16_t NoAlias[] = u"Псевдоним базы данных '%1' не настроен";
// A blank alias makes the source a dBase file, which is read without an SQL server, so a stage
// cannot combine the two.
inline constexpr char16_t SqlOnFile[] = u"Условия SQL не применяются к файлу-источнику %1";
inline constexpr char16_t JournalAdminOnly[] = u"Транспорт в журнал хозяйственных операций выполняет только администратор";
inline constexpr char16_t NoFillField[] = u"В таблице приемника нет поля %1 специального заполнения";
// Starts in lower case because it reads as the continuation of a prefix.
inline constexpr char16_t KorChRefused[] = u"корреспонденция счетов %1 - %2 не допускается";
inline constexpr char16_t AnalyticsDeletedTail[] = u" аналитики ЖХО от предыдущего транспорта";
inline constexpr char16_t SectionIncomplete[] = u"Не заданы приемник, источник или выражения связи товарного раздела";
inline constexpr char16_t SectionError[] = u"   Ошибка в описании товарного раздела '%1': %2";
inline constexpr char16_t NoAutoIncField[] = u"Не найдено автоинкрементное поле в таблице %1";
inline constexpr char16_t NoGoodsField[] = u"   Ошибка: не найдено поле приемника товарного раздела: ";
inline constexpr char16_t GoodsFilterError[] = u"   Ошибка в условии фильтра ЯФПТ в товарном разделе: ";
inline constexpr char16_t GoodsKeyTypes[] = u"   Не совпадают типы выражений объединения в товарном разделе";
inline constexpr char16_t GoodsPostError[] = u"   Ошибка товарного раздела: ";
inline constexpr char16_t GoodsDeletedTail[] = u" предыдущего транспорта из товарного раздела";
inline constexpr char16_t NoKeyField[] = u"В источнике нет поля ключа %1";
inline constexpr char16_t NoRelation[] =
    u"В таблице указано удаление по датам.\nТоварный раздел должен иметь заполненным поле связи с товарным разделом";
inline constexpr char16_t ChooseStage[] = u"Сначала выберите этап транспорта";
inline constexpr char16_t AskDelete[] = u"Вы хотите удалить результаты предыдущего транспорта?";
inline constexpr char16_t BadRangeDate[] = u"Неверная дата диапазона: %1";
inline constexpr char16_t RangeReversed[] = u"Дата начала диапазона не может быть больше даты конца";
inline constexpr char16_t DeleteDone[] = u"Удаление результатов транспорта завершено";
// The order is done, failed, aborted, as in the parameters of TransportEndText. All three are int,
// so a swapped pair would compile unnoticed.
inline constexpr char16_t RunDone[] = u"Транспорт завершен: выполнено %1, с ошибками %2, прервано %3";
inline constexpr char16_t MonthsLeftOut[] = u"Этапы с помесячными таблицами не будут добавлены в список этапов.";
inline constexpr char16_t MonthCaption[] = u"Месяц для транспорта";
inline constexpr char16_t MonthLabel[] = u"Месяц для танспорта:";
// The heading of the previous-run text. These Info pieces carry no line ends; RunInfoText ends its
// lines with CR LF.
inline constexpr char16_t InfoHead[] = u"ПРЕДЫДУЩИЙ ТРАНСПОРТ";
inline constexpr char16_t InfoDate[] = u"Дата транспорта: ";
inline constexpr char16_t InfoNever[] = u"<не проводился>";
inline constexpr char16_t InfoRange[] = u"Диапазон дат: с %1 по %2";
inline constexpr char16_t InfoNone[] = u"<нет>";
inline constexpr char16_t InfoCopied[] = u"Количество транспортированных записей: ";
inline constexpr char16_t InfoDeleted[] = u"Количество удаленных записей: ";
}  // namespace TransportText

// The stage settings window and its special fills.
namespace TransportSettingsText {
inline constexpr char16_t NewCaption[] = u"Новый этап транспорта";
inline constexpr char16_t EditCaption[] = u"Редактирование этапа транспорта";
inline constexpr char16_t FormCaption[] = u"Настройка этапа транспорта";
// The same words as InfoNever in the other namespace; a change to one should be made in both.
inline constexpr char16_t NeverRun[] = u"<не проводился>";
inline constexpr char16_t PathAndFile[] = u"<Путь и файл>";
inline constexpr char16_t AddSection[] = u"<Добавить товарный раздел>";
// The field map names fields of the old source table, so after a change of source its rows may
// point to fields the new one lacks.
inline constexpr char16_t ClearMap[] = u"Очистить старую настройку соответствия полей?";
inline constexpr char16_t ClearMapCaption[] = u"Изменение таблицы-источника";
// "гмм" is the placeholder in a table name that the month code replaces: for March 2024 it becomes
// "403".
inline constexpr char16_t NoMonthly[] = u"Не удалось подобрать таблицу по гмм";
inline constexpr char16_t NoSourceName[] = u"Не задано имя таблицы источника";
inline constexpr char16_t NeedBoth[] = u"Сначала укажите таблицы Приемника и Источника";
inline constexpr char16_t NeedTarget[] = u"Сначала укажите таблицу приемника";
inline constexpr char16_t NeedSource[] = u"Сначала укажите таблицу источника";
inline constexpr char16_t AskSave[] = u"Сохранить описание этапа перед выходом?";
inline constexpr char16_t ChooseTable[] = u"Выбрать таблицу";
// Caption and mask parted by a bar. QFileDialog expects "name (mask)" instead, so the text needs
// converting before it goes there.
inline constexpr char16_t AllFiles[] = u"Все файлы|*.*";
inline constexpr char16_t CodeBlank[] = u"Не задан код этапа";
inline constexpr char16_t CodeTooLong[] = u"Код этапа не длиннее 8 символов";
inline constexpr char16_t NoTables[] = u"В базе данных '%1' не найдено таблиц";
inline constexpr char16_t BadFile[] = u"Не удалось прочитать файл %1: %2";
inline constexpr char16_t BadFragment[] = u"Ошибка в условии SQL этапа: %1";
inline constexpr char16_t AuditFills[] = u"Спец. заполнение полей этапа транспорта %1";
inline constexpr char16_t FillsCaption[] = u"Спец. заполнение полей";
inline constexpr char16_t DocumentCode[] = u"Код документа";
}  // namespace TransportSettingsText
namespace TransportSettingsText {
// The answers are spelled out in the text, so the buttons must be Yes and No: Yes picks a free
// code, No returns the choice to the user. The namespace is reopened several times in this header
// but stays one scope, so a name may not repeat between its blocks.
inline constexpr char16_t CodeUsed[] =
    u"Этап с кодом %1 уже есть в таблице.\nПодобрать свободный код автоматически (Да) или Вы хотите подобрать его сами (Нет)?";
inline constexpr char16_t CodeUsedCaption[] = u"Дублирование кода этапа";
inline constexpr char16_t AuditSave[] = u"Описание этапа транспорта %1";
}  // namespace TransportSettingsText
namespace TransportSettingsText {
inline constexpr char16_t NewSection[] = u"Товарный раздел";
inline constexpr char16_t NoSection[] = u"Не удалось найти описание товарного раздела %1";
inline constexpr char16_t SectionNotFound[] = u"Не найдено описание товарного раздела";
inline constexpr char16_t AskDeleteSection[] = u"Удалить описание товарного раздела?";
inline constexpr char16_t NeedGoodsTarget[] = u"Сначала задайте таблицу-приемник товарного раздела";
inline constexpr char16_t NeedGoodsSource[] = u"Сначала укажите таблицу источника товарного раздела";
// The key of a goods section can be a formula or an SQL expression; this label and the next tell
// the user which language the edit expects.
inline constexpr char16_t FormulaKeyLabel[] = u"Выражение (ЯФПТ) ключа в товарном разделе:";
inline constexpr char16_t SqlKeyLabel[] = u"Выражение (SQL) ключа в товарном разделе:";
inline constexpr char16_t RelationHint[] =
    u"Выражение связи c товарным разделом.\r\nТребуется только в случае если для основной таблицы\r\nуказано удаление по датам";
// %1 is the stage and %2 the database. Both are strings, so their order is not checked by the
// compiler.
inline constexpr char16_t CopyNotFound[] = u"Этап транспорта '%1' не найден в базе данных '%2'";
inline constexpr char16_t AuditDelete[] = u"Удаление этапа транспорта %1";
inline constexpr char16_t AuditDeleteGroup[] = u"Удаление группы этапов транспорта %1";
inline constexpr char16_t AuditCopy[] = u"Копирование этапа транспорта %1 в %2";
}  // namespace TransportSettingsText
namespace TransportSettingsText {
inline constexpr char16_t DeleteGroupCaption[] = u"Удаление группы";
// The statement above two choices: delete the group with its stages, or delete the group alone and
// keep them.
inline constexpr char16_t GroupHasStages[] = u"В этой группе содержатся записи";
inline constexpr char16_t DeleteWithStages[] = u"Удалить группу вместе с этими записями";
inline constexpr char16_t DeleteGroupOnly[] = u"Удалить только группу, а записи оставить";
inline constexpr char16_t CopyCaption[] = u"Копирование этапа";
inline constexpr char16_t CopyFrom[] = u" Откуда копировать этап? ";
inline constexpr char16_t CopyCurrent[] = u"Из текущей записи";
inline constexpr char16_t CopyOther[] = u"Из другой базы данных";
inline constexpr char16_t CopyChoose[] = u"Выбор этапа транспорта для копирования";
inline constexpr char16_t CopyCommand[] = u"Копировать этап...";
// Tells of a stage deleted while its settings window is open; the text promises that the window
// closes, so it fits only where that follows.
inline constexpr char16_t StageGone[] = u"Этап транспорта '%1' удален: окно его настройки закрывается";
inline constexpr char16_t StagesCommand[] = u"Этапы транспорта";
}  // namespace TransportSettingsText
namespace TransportSettingsText {
inline constexpr char16_t LookupCaption[] = u"Выбор группы или этапа транспорта";
inline constexpr char16_t AllGroups[] = u"Все группы";
inline constexpr char16_t StageGroups[] = u"Группы этапов";
inline constexpr char16_t GroupButton[] = u"Группа";
inline constexpr char16_t GroupHint[] = u"Выбрать группу";
inline constexpr char16_t StageButton[] = u"Этап";
inline constexpr char16_t StageHint[] = u"Выбрать этап";
inline constexpr char16_t StageFirst[] = u"Сначала выберите этап";
}  // namespace TransportSettingsText
