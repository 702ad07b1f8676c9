/*
 * Holds, as compile-time UTF-16 constants, the captions, radio-group items, hints and refusals of
 * the report window, plus one help number per report kind. An array entry has no name of its own,
 * so its position is its identity: reordering or inserting items changes what an index means to
 * code that uses it. The arrays take their length from their initialisers, so a dropped entry
 * still compiles. Being inline, the constants can be included from several source files and remain
 * one object each.
 */
#pragma once
// The texts of the fixed-asset report window, each kept once.

#include "common/common_messages.h"

namespace OCRepWndText {
// A pointer to the shared text rather than a copy, so a change of the common wording shows here
// too. Unlike the arrays below, sizeof gives the size of a pointer here, not of the text.
inline constexpr const char16_t* NotAvailable = CommonText::CommandNotAvailable;

inline constexpr char16_t PrintBtn[] = u"Печатать";
inline constexpr char16_t CancelBtn[] = u"Отменить";
inline constexpr char16_t HelpBtn[] = u"Справка";

// The captions of the kinds 0 to 5.
inline constexpr const char16_t* Caption[] = {u"Печать оборотной ведомости", u"Печать инвентаризационный реестр",
                                              u"Движение ОС", u"Перечень объектов", u"Унифицированные формы ",
                                              u"Форма 2-ДМ"};
// Runs parallel to Caption: kind 2 pairs 896 with "Движение ОС", while kinds 4 and 5 hold 0. A new
// kind needs an entry in both arrays, since nothing compares their lengths.
inline constexpr int HelpContext[] = {987, 898, 896, 895, 0, 0};

inline constexpr char16_t Period[] = u"Период:";
inline constexpr char16_t GroupBox[] = u"Группа ОС";
inline constexpr char16_t OtdelBox[] = u"Подразделение";
inline constexpr char16_t MolBox[] = u"МОЛ";
inline constexpr char16_t MestoBox[] = u"Местонахождение";
inline constexpr char16_t ArendBox[] = u"Арендодатель";
inline constexpr char16_t WithSubgroups[] = u"Включая подгруппы";
inline constexpr char16_t WithSubdepartments[] = u"Включая подотделы";
inline constexpr char16_t Groupings[] = u"Группировки";
inline constexpr char16_t GroupingName[] = u"Название";
inline constexpr char16_t Up[] = u"Переместить группировку вверх";
inline constexpr char16_t Down[] = u"Переместить группировку вниз";

inline constexpr char16_t FilterOC[] = u"Отбор основных средств";
// Items 0 and 2 differ in the fully depreciated assets: 0 counts them in, 2 leaves out those that
// were written down before the period.
inline constexpr const char16_t* FilterOCItems[] = {
    u"ОС, на которые рассчитывается аморт-ия, в т.ч. самортиз.",
    u"Все ОС, которые находятся на балансе предприятия",
    u"ОС, на кот.рассчит.аморт-ия ,без саморт-ых до расч.периода ",
    u"ОС,полностью саморт-ые, без саморт-ых в расч.период "};

inline constexpr char16_t Sposob[] = u"Способ построения отчета";
inline constexpr char16_t Vid[] = u"Внешний вид отчета";
inline constexpr const char16_t* SposobMoveItems[] = {u"По всему предприятию", u"По кодам операций",
                                                      u"По корреспонденции", u"По подразделению", u"По группе ОС"};
inline constexpr const char16_t* VidMoveItems[] = {u"Только итоги", u"С расшифровкой"};
inline constexpr char16_t CtoimIznos[] = u"Отражение стоимости и износа";
inline constexpr const char16_t* CtoimIznosItems[] = {
    u"Изменение стоимости (износа) (стоимость операции) ",
    u"Сама стоим-ть(износ), если нет измен-ия,и разн-ть,если есть  "};
inline constexpr const char16_t* SposobOCItems[] = {u"По всему предприятию", u"По счету учета", u"По счету затрат",
                                                    u"По подразделению",     u"По шифру амортизации",
                                                    u"По группе ОС",         u"Инвентарная книга"};
// Four pairs, totals at the even index and the same with details at the odd one. Index 5 gives 5 /
// 2 = 2, the assets put into use, and 5 % 2 = 1, detailed. Items 1 and 3 have identical text, so a
// choice can be told by its index but not by its caption.
inline constexpr const char16_t* VidOCItems[] = {u"Итоги (только введенные ОС, включая выбывшие)",
                                                 u"То же с расшифровкой",
                                                 u"Итоги по всем объектам ( с поступившими и выбывшими)",
                                                 u"То же с расшифровкой",
                                                 u"Итоги по введенным ОС",
                                                 u" То же с расшифровкой ",
                                                 u"Итоги по выбывшим ОС",
                                                 u" То же с расшифровкой"};

inline constexpr char16_t FilterGroupOC[] = u" Вид печатной формы ";
inline constexpr const char16_t* FilterGroupOCItems[] = {u"ИНВ-1", u"ИНВ-1а", u"ИНВ-8"};
inline constexpr char16_t ExpIn[] = u"Только введенные  в экспл.  ";
inline constexpr char16_t Proizv[] = u" Назначение ";
// The neutral answer "Не имеет значения" stands last, at index 2; index 0 already narrows the
// selection to production assets.
inline constexpr const char16_t* ProizvItems[] = {u"В производстве", u"Непроизводственные", u"Не имеет значения"};

inline constexpr char16_t Period2DM[] = u"Расчетный период";
inline constexpr const char16_t* Period2DMItems[] = {u"1-ое полугодие", u"Год"};
inline constexpr char16_t Year2DM[] = u"Год:";
inline constexpr char16_t Tune2DM[] = u"Настройка ...";
// The \r\n breaks the label into two lines at a chosen place, without relying on word wrap.
inline constexpr char16_t Tune2DMLabel[] = u"Настройка типов операций движения \r\nи счетов для формирования отчёта";

// The hints of the four look-up keys of the code edits: F7, Alt, Ctrl, Shift.
inline constexpr char16_t HintF7[] = u"Справочник";
inline constexpr char16_t HintAlt[] = u"Справочник1";
inline constexpr char16_t HintCtrl[] = u"Справочник2";
inline constexpr char16_t HintShift[] = u"Справочник3";

inline constexpr char16_t NoGroup[] = u"Группа с указанным кодом не обнаружена в справочнике.";
inline constexpr char16_t NoOtdel[] = u"Отдел с указанным кодом не обнаружен в справочнике.";
inline constexpr char16_t NoMol[] = u"МОЛ с указанным кодом не обнаружен в справочнике.";
// Ends in a space so that the query's name can follow directly.
inline constexpr char16_t NoQuery[] = u"Отсутствует описание запроса ";
// A control whose table or field the dictionary does not describe: table, a point, field.
inline constexpr char16_t NoField[] = u"Нет описания поля ";
}  // namespace OCRepWndText
