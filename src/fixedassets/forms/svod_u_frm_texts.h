#pragma once
// The texts of the summary dialog, each kept once; those it shares with the report window are
// that window's.

#include "fixedassets/forms/oc_rep_wnd_texts.h"

namespace OCSvodText {
inline constexpr char16_t Caption[] = u"Формирование свода";
inline constexpr char16_t Count[] = u"Формировать";
inline constexpr char16_t Look[] = u"Повторить";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t Question[] = u" Что будем делать?";

// The page names of the modes 0 to 3.
inline constexpr const char* PageNames[] = {"AmortSvod", "Svved", "MatRep", "RepTotalAmort"};

// Mode 0: the amortisation summary.
inline constexpr char16_t SplitOtdel[] = u"разбивать свод по подразделениям";
inline constexpr char16_t SplitGroup[] = u"разбивать свод по группам";
inline constexpr char16_t SplitMol[] = u"разбивать свод по материально ответственным лицам";
inline constexpr char16_t SplitShpz[] = u"разбивать свод по шифрам затрат";
inline constexpr char16_t AmortPeriod[] = u"Свод по таблице амортизации за ";
inline constexpr char16_t FoundMasculine[] = u"уже сформирован.";
inline constexpr char16_t NotFoundMasculine[] = u"не формировался.";

// Mode 1: the consolidated turnover statement.
inline constexpr char16_t GroupsBox[] = u"Группы основных средств";
inline constexpr char16_t OtdelsBox[] = u"Подразделения предприятия";
inline constexpr char16_t SortBox[] = u"Группировка";
inline constexpr char16_t SortGroup[] = u"По группам из реестра";
inline constexpr char16_t SortDevision[] = u"По подразделениям предприятия";
inline constexpr char16_t SortMol[] = u"По материально ответственным лицам";
inline constexpr char16_t MolBox[] = u"Материально ответственное лицо";
inline constexpr char16_t Objects[] = u"Объекты";
inline constexpr const char16_t* ObjectItems[] = {u"Все объекты, находящиеся на балансе ",
                                                  u"Объекты, введенные в эксплуатацию"};
inline constexpr char16_t SvvedPeriod[] = u"Сводная оборотная ведомость за ";
inline constexpr char16_t FoundFeminine[] = u"уже сформирована.";
inline constexpr char16_t NotFoundFeminine[] = u"не формировалась.";

// Mode 2: the material report.
inline constexpr char16_t OtdelNumberBox[] = u"Номер подразделения";
inline constexpr char16_t MatRepPeriod[] = u"Материальный отчет за ";

// Mode 3 (and 6): the amortisation totals.
inline constexpr char16_t AccountBox[] = u" Счет амортизации ";
inline constexpr char16_t WithSubaccounts[] = u"с субсчетами";
inline constexpr char16_t GroupBox[] = u" Группа основных средств ";

inline constexpr const char16_t* WithSubgroups = OCRepWndText::WithSubgroups;
inline constexpr const char16_t* WithSubdepartments = OCRepWndText::WithSubdepartments;
inline constexpr const char16_t* Groupings = OCRepWndText::Groupings;
inline constexpr const char16_t* GroupingName = OCRepWndText::GroupingName;
inline constexpr const char16_t* Up = OCRepWndText::Up;
inline constexpr const char16_t* Down = OCRepWndText::Down;
inline constexpr char16_t GroupListHint[] = u"Группировки отчета";
inline constexpr const char16_t* HintF7 = OCRepWndText::HintF7;
inline constexpr const char16_t* HintAlt = OCRepWndText::HintAlt;
inline constexpr const char16_t* HintCtrl = OCRepWndText::HintCtrl;
inline constexpr const char16_t* HintShift = OCRepWndText::HintShift;

// The refusals of the code edits.
inline constexpr const char16_t* NoGroup = OCRepWndText::NoGroup;
inline constexpr const char16_t* NoOtdel = OCRepWndText::NoOtdel;
inline constexpr const char16_t* NoMol = OCRepWndText::NoMol;
// A group code that is no whole number; a code longer than its field of OC_SVVED (the field's
// name in place of %1).
inline constexpr char16_t GroupNotNumber[] = u"Код группы должен быть целым неотрицательным числом.";
inline constexpr char16_t TooLong[] = u"Код длиннее поля %1 таблицы OC_SVVED";
// The run by stored queries: a group that is not there.
inline constexpr char16_t NoGroupOfCode[] = u"Нет группы с кодом ";
}  // namespace OCSvodText
