#pragma once
// The texts of the translator table of user functions and of its collect functions, each
// kept here once.

#include <QString>

namespace TabTranText {
inline constexpr char16_t SetCaption[] = u"Таблица транслятора";
inline constexpr char16_t SetName[] = u"TABTRAN";
inline constexpr char16_t TableAlias[] = u"TABTRAN";
inline constexpr char16_t DefaultQueryStore[] = u"QUERTRAN.DAT";

// The SQL kind
inline constexpr char16_t SqlNotNumber[] = u"SQL-запрос выдал не число";
inline constexpr char16_t SqlWrongType[] = u"Неверный тип выражения после вычисления по результатам SQL-запроса";
inline constexpr char16_t ParamsDeclined[] = u"Пользователь отказался от заполнения параметров запроса";
inline constexpr char16_t NoQueryLibrary[] = u"Невозможно открыть файл ";

// The collect functions
inline constexpr char16_t SborObCaption[] = u"Суммирование по таблице";
inline constexpr char16_t SborGodCaption[] = u"Суммирование по журналу и архиву хоз.операций";
inline constexpr char16_t SborSprCaption[] = u"Поиск значения в таблице";
inline constexpr char16_t FormulaError[] = u"Ошибка в формуле функции сбора: ";
inline constexpr char16_t NotNumber[] = u"Формула выдала не число";
inline constexpr char16_t NoIndexDescription[] = u"Нет описания индекса ";
inline constexpr char16_t BadIndexValue[] = u"Неверное значение индекса для поля ";
// The "c" of "подcтановке" is the Latin one, as the program has always shown it.
inline constexpr char16_t SubstError[] = u"Ошибка в SQL-подcтановке функции сбора: ";
inline constexpr char16_t SborGodTables[] = u"Ошибка в функции SBOR_GOD: допустимы только таблицы G_X и ARX_G_X";
}  // namespace TabTranText

inline QString TabTranMessage(const char16_t* text) { return QString::fromUtf16(text); }
