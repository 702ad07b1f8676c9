/*
 * Supplies the constant words, masks, messages and function names from which amounts and dates in
 * words are put together; it runs no code. The number tables leave out zero and start at the word
 * for one, so a digit is looked up at its value less one. Blanks inside the texts are part of the
 * data, because the pieces are meant to be joined as they stand.
 */
#pragma once
// The number words, group words and messages of amounts and dates in words, in one place.

#include <QStringView>

namespace PropisText {

// The digit 7 is at index 6. A zero digit has no entry and must be skipped before the lookup.
inline constexpr QStringView RuUnits[] = {u"один", u"два", u"три", u"четыре", u"пять",
                                              u"шесть", u"семь", u"восемь", u"девять"};
// Gender changes the words for 1 and 2 alone; from 3 on the word comes from RuUnits, so an index
// above 1 is out of range here.
inline constexpr QStringView RuUnitsFeminine[] = {u"одна", u"две"};
inline constexpr QStringView RuUnitsNeuter[] = {u"одно", u"два"};
// Index 0 is 11 and index 4 is 15. Ten itself is not here but first in RuTens, so a group ending
// in 10 is no teen.
inline constexpr QStringView RuTeens[] = {u"одиннадцать", u"двенадцать", u"тринадцать",
                                              u"четырнадцать", u"пятнадцать", u"шестнадцать",
                                              u"семнадцать", u"восемнадцать", u"девятнадцать"};
inline constexpr QStringView RuTens[] = {u"десять", u"двадцать", u"тридцать",
                                             u"сорок", u"пятьдесят", u"шестьдесят",
                                             u"семьдесят", u"восемьдесят", u"девяносто"};
inline constexpr QStringView RuHundreds[] = {u"сто", u"двести", u"триста",
                                                 u"четыреста", u"пятьсот", u"шестьсот",
                                                 u"семьсот", u"восемьсот", u"девятьсот"};
inline constexpr QStringView EnUnits[] = {u"one", u"two", u"three", u"four", u"five",
                                              u"six", u"seven", u"eight", u"nine"};
inline constexpr QStringView EnTeens[] = {u"eleven", u"twelve", u"thirteen",
                                              u"fourteen", u"fifteen", u"sixteen",
                                              u"seventeen", u"eighteen", u"nineteen"};
inline constexpr QStringView EnTens[] = {u"ten", u"twenty", u"thirty", u"forty", u"fifty",
                                             u"sixty", u"seventy", u"eighty", u"ninety"};

// Thousands, millions, milliards, trillions (every higher group too).
struct GroupWord {
    // In Russian 11 to 14 take the third form although they end in 1 to 4: 21 тысяча, 22 тысячи,
    // but 11 тысяч.
    QStringView Forms[3];  // counts ending in 1; in 2 to 4; all others
    // Picks the words for 1 and 2 before the group: feminine gives "одна тысяча", masculine "один
    // миллион".
    QStringView Gender;
    QStringView English;
};
// Index i stands for 10 to the power 3 * (i + 1): 0 is thousands, 3 is trillions. The lowest three
// digits have no entry.
inline constexpr GroupWord Groups[] = {
    {{u"тысяча", u"тысячи", u"тысяч"}, u"ж", u"thousand"},
    {{u"миллион", u"миллиона", u"миллионов"}, u"м", u"million"},
    {{u"миллиард", u"миллиарда", u"миллиардов"}, u"м", u"billion"},
    {{u"триллион", u"триллиона", u"триллионов"}, u"м", u"trillion"},
};

inline constexpr char16_t RuZero[] = u"ноль";
inline constexpr char16_t RuExact[] = u"ровно";
inline constexpr char16_t RuMinus[] = u"минус";
// The trailing blank belongs to the text, unlike in RuZero.
inline constexpr char16_t EnZero[] = u"zero ";
inline constexpr char16_t EnMinus[] = u"minus ";
inline constexpr QStringView EnAnd = u"and ";
// The leading blank lets it follow a unit word directly: "two" gives "two hundred".
inline constexpr QStringView EnHundred = u" hundred";

inline constexpr char16_t DefaultCurrency[] = u"РУБ";
inline constexpr char16_t RuUnitKinds[] = u"2;4;6";
inline constexpr char16_t EnUnitKinds[] = u"1;3;5";
inline constexpr char16_t RuFractionKinds[] = u"8;10;12";
inline constexpr char16_t EnFractionKinds[] = u"7;9;11";

// Starts with a blank to follow the year, while EnYearWord ends with one.
inline constexpr char16_t RuYearWord[] = u" года";
inline constexpr char16_t RuYearShort[] = u" г.";
inline constexpr char16_t EnYearWord[] = u"year ";
inline constexpr char16_t EnYearShort[] = u"yr.";
inline constexpr char16_t RuDefaultMask[] = u"dd mmm yyyy";
inline constexpr char16_t EnDefaultMask[] = u"mmm dd, yyyy";

inline constexpr char16_t BadMask[] = u"Неверный формат даты в функции propis: ";
inline constexpr char16_t BadPeriod[] = u"Неверное значение даты в функции propis: ";

// The configuration parameters: code, caption, default.
inline constexpr char16_t RubliCode[] = u"kfg_rubli";
inline constexpr char16_t RubliCaption[] = u"Обозначение рубля";
inline constexpr char16_t EvenCode[] = u"kfg_even";
inline constexpr char16_t EvenCaption[] = u"\"Ровно\" по английски";
inline constexpr char16_t EvenDefault[] = u"only";

// The formula functions: Latin name, local name, caption, argument types ('n' number,
// 's' string, 'd' date).
struct Function {
    const char16_t* Latin;
    const char16_t* Local;
    const char16_t* Caption;
    // One letter per argument, in order, so the length of the string is the argument count: "ns"
    // is a number, then a string.
    const char* Args;
};
inline constexpr Function Functions[] = {
    {u"SUM_PROPIS", u"СУММА_ПРОПИСЬЮ", u"Сумма прописью", "n"},
    {u"SUM_RUB_KOP", u"СУММА_РУБ_КОП", u"Сумма с обозначением рублей и копеек", "n"},
    {u"SUM_PROPIS_ENG", u"СУММА_ПРОПИСЬЮ_АНГ", u"Сумма прописью (по-английски)", "n"},
    {u"SUM_RUB_KOP_ENG", u"СУММА_РУБ_КОП_АНГ",
     u"Сумма с обозначением рублей и копеек (по-английски)", "n"},
    {u"FULL_DATE", u"ДАТА_СТРОКОЙ", u"Дата прописью", "d"},
    {u"FULL_MONTH", u"МЕСЯЦ_СТРОКОЙ", u"Месяц прописью", "s"},
    {u"NUM_PROPIS_ENG", u"ЧИСЛО_ПРОПИСЬЮ_АНГ", u"Число прописью (по-английски)", "ns"},
    {u"NUM_PROPIS", u"ЧИСЛО_ПРОПИСЬЮ", u"Число прописью", "ns"},
};

}  // namespace PropisText
