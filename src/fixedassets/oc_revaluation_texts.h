/*
 * Supplies the Russian wording of the revaluation runs, commands, forms and window as UTF-16
 * constants, with no logic of its own. Many sentences are cut into heads and tails, and the caller
 * puts a period, cipher or group name between them. The spaces and line breaks at the cuts belong
 * to the fragments, so trimming one runs two words together. Word endings are fitted to the
 * neighbouring fragment, so a changed piece has to be read again in each sentence it joins.
 */
#pragma once
// The texts of the revaluation of a period: its run, its commands and their questions, each
// kept once.

namespace OCRevalText {
// The run.
inline constexpr char16_t RunHead[] = u"Идет процесс переоценки на ";
// Closes RunHead after the period: "Идет процесс переоценки на " + period + " ...".
inline constexpr char16_t RunTail[] = u" ...";
inline constexpr char16_t Handled[] = u"Обработано строк: ";
// %1 and %2 are places for QString::arg: 12 and 3 give "Обработано строк: 12, с ошибками: 3".
// Handled has no place marks and takes its number at the end.
inline constexpr char16_t HandledWithErrors[] = u"Обработано строк: %1, с ошибками: %2";
inline constexpr char16_t NoCards[] = u"Список карточек - пустой";
inline constexpr char16_t StopQuestion[] = u"Прервать переоценку?";
inline constexpr char16_t ProtocolCaption[] = u"Протокол переоценки";
inline constexpr char16_t CardMissing[] = u"Карточка с кодом %1 не найдена";
inline constexpr char16_t MoveRefused[] = u"Операция переоценки не записана";
// Approval and cancellation.
inline constexpr char16_t ApproveHead[] = u"Идет процесс ";
// Approving and Cancelling are in the genitive because they follow ApproveHead: "Идет процесс
// утверждения переоценок на " and then the period.
inline constexpr char16_t Approving[] = u"утверждения";
inline constexpr char16_t Cancelling[] = u"отмены утверждения";
inline constexpr char16_t ApproveTail[] = u" переоценок на ";
inline constexpr char16_t NothingHead[] = u"Записи для ";
// Either word fits between NothingHead and NothingTail, as in "Записи для отмены утверждения
// переоценки не обнаружены."
inline constexpr char16_t NothingApprove[] = u"утверждения переоценки";
inline constexpr char16_t NothingCancel[] = u"отмены утверждения переоценки";
inline constexpr char16_t NothingTail[] = u" не обнаружены.";
// A data value rather than wording: it is the operation type of the movement rows that an approval
// writes. Another spelling would no longer match rows already stored.
inline constexpr char16_t OperType[] = u"ПЕРЕОЦ";
// The commands: caption words and object words of compute, approve and cancel.
inline constexpr const char16_t* CaptionWord[3] = {u"Переоценка", u"Утверждение переоценки",
                                                   u"Отмена утверждения переоценки"};
// Indexed by the command number of RevaluationCommand (0 compute, 1 approve, 2 cancel), as
// CaptionWord is, so both keep this order. These words are in the accusative to follow "Произвести
// ", while the caption words stand alone in the nominative.
inline constexpr const char16_t* ObjectWord[3] = {u"переоценку", u"утверждение переоценки",
                                                  u"отмену утверждения переоценки"};
inline constexpr char16_t CaptionTail[] = u" основных средств";
inline constexpr char16_t ClosedCaption[] = u"Утверждение переоценки";
inline constexpr char16_t ClosedHead[] = u"Невозможно утвердить переоценку на ";
inline constexpr char16_t ClosedTail[] = u"\nТекущий период уже закрыт";
inline constexpr char16_t NoNode[] = u"Для операции следует выбрать\nгруппу основных средств";
// Begins the short question: Produce + ObjectWord[1] + On + period + AllGroupsQuestion reads
// "Произвести утверждение переоценки на ... для всех групп основных средств ?", with a line break
// before "для".
inline constexpr char16_t Produce[] = u"Произвести ";
inline constexpr char16_t On[] = u" на ";
inline constexpr char16_t AllGroupsQuestion[] = u"\nдля всех групп основных средств ?";
inline constexpr char16_t AboutTo[] = u"Вы собираетесь произвести ";
inline constexpr char16_t WhatToDo[] = u"Что будем делать ?";
inline constexpr char16_t ForAllGroups[] = u" для всех групп основных средств.";
inline constexpr char16_t ForCard[] = u" для карточки ";
inline constexpr char16_t ForGroup[] = u" для группы ";
// Continues ForGroup after the group's name, so it needs that name before it; the ForAll and Only
// texts around it start a scope by themselves.
inline constexpr char16_t AndSubgroups[] = u" и всех подгрупп.";
inline constexpr char16_t OnlyGroup[] = u" только для группы ";
inline constexpr char16_t ForAllSubgroups[] = u" для всех подгрупп.";
inline constexpr char16_t OnlyCurrentGroup[] = u" только для текущей группы.";
// The pop-up menu.
inline constexpr char16_t MenuCompute[] = u"Произвести переоценку";
inline constexpr char16_t MenuApprove[] = u"Утвердить переоценку";
inline constexpr char16_t MenuCancel[] = u"Отменить утверждение переоценки";
// The check before the result table opens.
inline constexpr char16_t AskCaption[] = u"Переоценка";
inline constexpr char16_t AskHead[] = u"Переоценка на ";
inline constexpr char16_t AskTail[] = u" не проведена";
// Both choices sit in one string, each ended by a line break. Their order agrees with the results
// 0 (compute for all groups, then open) and 1 (open) of AskRevaluationRun.
inline constexpr char16_t AskItems[] =
    u"Произвести расчет для всех групп.\nОткрыть форму и произвести расчет для выборочных групп.\n";
inline constexpr char16_t Busy[] = u"Идет запись движения основных средств; повторите команду позже.";
// The editing rules of the coefficient and result forms.
inline constexpr char16_t Cipher[] = u"Шифр ";
// Follows Cipher and the cipher itself, as CipherOtherGroup does; the first means the cipher is
// unknown, the second that it exists but belongs to another group.
inline constexpr char16_t CipherMissing[] = u" не обнаружен в таблице единых норм амортизации";
inline constexpr char16_t CipherOtherGroup[] = u" относится\n к другой группе основных средств";
inline constexpr char16_t BoundsReversed[] = u"Начальный шифр амортизации превосходит конечный. \nПринять внесенные изменения";
inline constexpr char16_t Attention[] = u"Внимание!";
inline constexpr char16_t NotAccepted[] = u"Изменения не приняты.";
// The same sentence is quoted in the description of RevalResultFieldGuard, so the two change
// together.
inline constexpr char16_t FieldLocked[] = u"Редактирование поля запрещено.";
inline constexpr char16_t ApprovedFound[] = u"Полностью удалить записи не удалось.\nОбнаружены уже утвержденные переоценки";
// The revaluation window.
inline constexpr char16_t WndCaption[2][40] = {u"Таблица коэффициентов переоценки", u"Таблица результатов переоценки"};
// Row 0 is the coefficient table and row 1 the result table, as in WndCaption. The rows have a
// fixed width that must also hold the closing zero: "Таблица коэффициентов" takes 21 + 1 of 30,
// and a longer text than the width does not compile.
inline constexpr char16_t CountCaption[2][30] = {u"Таблица коэффициентов", u"Таблица результатов"};
inline constexpr char16_t PeriodGroup[] = u"Расчетный период";
inline constexpr char16_t DateLabel[] = u"Дата проведения переоценки ";
inline constexpr char16_t DocGroup[] = u"Документ";
inline constexpr char16_t DocType[] = u"Тип";
inline constexpr char16_t DocNumber[] = u"Номер";
inline constexpr char16_t DocDate[] = u"Дата";
inline constexpr char16_t OperLabel[] = u"Операция в таблице движения ";
inline constexpr char16_t CancelBtn[] = u"Отменить";
// The ampersand marks the next letter as the keyboard shortcut in Qt button text and is not
// displayed.
inline constexpr char16_t HelpBtn[] = u"&Справка";
inline constexpr char16_t SaveBtn[] = u"Записать";
inline constexpr char16_t LoadBtn[] = u"Загрузить";
inline constexpr char16_t DelBtn[] = u"Удалить";
// KTable, RTable and RTrans word the three status flags of the same names in the period's OC_POCH
// row.
inline constexpr char16_t KTable[] = u"Таблица коэффициентов переоценки сформирована";
inline constexpr char16_t RTable[] = u"Таблица результатов переоценки сформирована";
inline constexpr char16_t RTrans[] = u"Результаты переоценки утверждены";
inline constexpr char16_t DeleteQuestion[] = u"Удалить запись ?";
inline constexpr char16_t NotSaved[] = u"Изменения, внесенные в карточку не сохранены. Сохранить?";
inline constexpr char16_t RowMissingHead[] = u"Запись на ";
inline constexpr char16_t RowMissingTail[] = u" не обнаружена \nв справочнике дат переоценок. Добавить?";
inline constexpr char16_t NoDate[] = u"Не указана дата переоценки";
inline constexpr char16_t DateOutside[] = u"Дата переоценки не попадает в расчетный период";
inline constexpr char16_t NoOper[] = u"Укажите код операции";
inline constexpr char16_t ChooseOper[] = u"Выберите код операции";
inline constexpr char16_t NoCoefficients[] = u"Не заполнена таблица коэффициентов переоценки.";
inline constexpr char16_t NoDocType[] = u"Не указан тип документа";
inline constexpr char16_t BadDocType[] = u"Указан неверный тип документа.";
inline constexpr char16_t WndDateOutside[] = u"Дата не попадает в расчетный период";
inline constexpr char16_t OperMissing[] = u"Операция с указанным кодом не обнаружена в справочнике.";
// Separate from OperMissing: here the code is in the directory, but its operation type is a
// different one.
inline constexpr char16_t OperOtherType[] = u"Операция с указанным кодом соответствует другому типу операции";
inline constexpr char16_t DocMissing[] = u"Документ с указанным номером не найден";
}  // namespace OCRevalText
