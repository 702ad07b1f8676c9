/*
 * Keeps the Russian messages, names, placeholders and title fragments of the statement as UTF-16
 * literals. As inline constants they exist once in the program, however many sources include the
 * header. Fragments meant to be joined with other text carry the joining blank themselves, so a
 * changed blank shows in the finished line.
 */
#pragma once
// The texts of the consolidated turnover statement: its lists, its build by the installation's
// queries and its printing.

namespace OCSvodText {
inline constexpr char16_t GettingCards[] = u"Получение списка карточек ...";
inline constexpr char16_t NoCards[] = u"Список карточек основных средств - пустой.";
inline constexpr char16_t DeletingOld[] = u"Удаление старых данных...";
inline constexpr char16_t GroupList[] = u"Формирование списка групп ...";
inline constexpr char16_t OtdelList[] = u"Формирование списка отделов ...";
inline constexpr char16_t MolList[] = u"Формирование списка МОЛ ...";

// The trailing blank separates it from what is appended; BuildingSuffix likewise starts with one.
inline constexpr char16_t Building[] = u"Формирование сводной оборотной ведомости за ";
inline constexpr char16_t BuildingSuffix[] = u" ...";
inline constexpr char16_t Script[] = u"Для отчетов ОС.OC_U_REP_SVVED";
inline constexpr char16_t Update1[] = u"Для отчетов ОС.OC_U_REP_UPD_1";
inline constexpr char16_t Update2[] = u"Для отчетов ОС.OC_U_REP_UPD_2";
inline constexpr char16_t Update3[] = u"Для отчетов ОС.OC_U_REP_UPD_3";
inline constexpr char16_t Update4[] = u"Для отчетов ОС.OC_U_REP_UPD_4";
inline constexpr char16_t Update5[] = u"Для отчетов ОС.OC_U_REP_UPD_5";
// The apostrophes belong to the text, as in SomeChosen and TextPlaceholder; GroupPlaceholder is
// bare digits without them.
inline constexpr char16_t AllChosen[] = u"'ВСЕ'";
inline constexpr char16_t SomeChosen[] = u"'ВЫБ'";
inline constexpr char16_t TextPlaceholder[] = u"'z___'";
inline constexpr char16_t GroupPlaceholder[] = u"999999";

inline constexpr char16_t Printing[] = u"Формируется отчет...";
inline constexpr char16_t WholeEnterprise[] = u"по всему предприятию";
inline constexpr char16_t ByOtdel[] = u"по отделу ";
// Starts with a blank, as WithSubgroups does, so it can follow a name directly.
inline constexpr char16_t WithSubOtdels[] = u" и всем подотделам";
inline constexpr char16_t ForGroup[] = u"для группы ";
inline constexpr char16_t WithSubgroups[] = u" и всех подгрупп";
inline constexpr char16_t ForMol[] = u"для МОЛ ";
inline constexpr char16_t AllInService[] = u"по всем объектам, введенным в эксплуатацию";
inline constexpr char16_t AllOnBalance[] = u"по всем объектам, принятым на баланс";
}  // namespace OCSvodText
