#pragma once
// The texts of the posting schemes ("отражения"): their headings, the errors of loading the
// scheme set and of running its methods.

#include <QString>

namespace MirrorsText {

inline constexpr char16_t HeadingSave[] = u"Отражение перед сохранением документа:\n";
inline constexpr char16_t HeadingDelete[] = u"Отражение перед удалением документа:\n";
inline constexpr char16_t NoData[] = u"Мало данных для выполнения отражения";
inline constexpr char16_t UnknownAction[] = u"Неизвестный тип отражения.";

inline constexpr char16_t InitFailed[] = u"Ошибка инициализации.\n";
inline constexpr char16_t TableContext[] = u"Таблица ";
inline constexpr char16_t SchemeHead[] = u"Схема отражения '";
inline constexpr char16_t SchemeTail[] = u"'.\n";
inline constexpr char16_t ConditionFailed[] = u"Невозможно вычислить условие запуска схемы отражения '";
inline constexpr char16_t ByFormula[] = u"по формуле '";
inline constexpr char16_t ErrorPosition[] = u"\nПозиция ошибки:  ";
inline constexpr char16_t DataSetBadPlace1[] = u"Для набора данных '";
inline constexpr char16_t DataSetBadPlace2[] = u"' неверно\nуказан элемент массива общих мест: '";
inline constexpr char16_t DataSetBadQuery2[] = u"' неверно указан запрос: '";
inline constexpr char16_t DataSetOpenFailed[] = u"Ошибка при открытии набора данных '";
inline constexpr char16_t TargetBadPlace1[] = u"Для таблицы '";
inline constexpr char16_t TargetBadPlace2[] = u"' неверно\nуказан элемент массива общих мест.";
inline constexpr char16_t TargetOpenFailed[] = u"Ошибка при открытии таблицы '";
inline constexpr char16_t AliasTargetLater[] =
    u"Команда пока недоступна: запись схемы отражения в таблицу по ее псевдониму";

inline constexpr char16_t SchemeFailed[] = u"Не удалось выполнить '";
inline constexpr char16_t MethodPrefix[] = u"Метод ";
inline constexpr char16_t MethodStopped[] = u"(Метод ";
inline constexpr char16_t OnExceptWarning1[] = u"Ошибка при отражении документа:\n";
inline constexpr char16_t OnExceptWarning2[] = u".\nОтражение будет продолжено.";

inline constexpr char16_t NoPrimary1[] = u"Для таблицы '";
inline constexpr char16_t NoPrimary2[] = u"' не указан первичный набор исходных данных.";
inline constexpr char16_t NoField[] = u"Отсутствует поле '";
inline constexpr char16_t NoPlace[] = u"В массиве общих мест отсутствует элемент '";
inline constexpr char16_t NoArray[] = u"Массив общих мест недоступен";
inline constexpr char16_t CannotCalc1[] = u"Невозможно вычислить значение поля '";
inline constexpr char16_t CannotCalc2[] = u"' таблицы '";
inline constexpr char16_t Function[] = u"Функция:  ";
inline constexpr char16_t Line[] = u"\nСтрока:  ";
inline constexpr char16_t LinkFailed[] = u"Не удалось установить связь между наборами данных:\n";
inline constexpr char16_t CannotSave[] = u"Невозможно сохранить данные в таблице '";

inline constexpr char16_t NoProcedure1[] = u"Бизнес-процедура '";
inline constexpr char16_t NoProcedure2[] = u"' не найдена.";
inline constexpr char16_t ProcLine1[] = u"Ошибка в строке ";
inline constexpr char16_t ProcLine2[] = u" бизнес-процедуры '";
inline constexpr char16_t NoModule[] = u"Не загрузить модуль, необходимый для выполнения операции:\n";
inline constexpr char16_t NoQuery[] = u"Не найден запрос: '";
inline constexpr char16_t QueryFailed[] = u"Ошибка выполнения запроса '";

}  // namespace MirrorsText

inline QString MText(const char16_t* text) { return QString::fromUtf16(text); }
