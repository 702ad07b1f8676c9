#pragma once
// The fixed texts of the data-set and common-place objects of procedures, each kept here once.

#include <QString>

namespace DataSetMsg {
inline constexpr char16_t Closed[] = u"Источник данных закрыт";
inline constexpr char16_t ViewOnly[] = u"Таблица открыта только на просмотр";
inline constexpr char16_t UnknownField[] = u"Неизвестное имя поля";
inline constexpr char16_t CannotOpen[] = u"Невозможно открыть источник данных";
inline constexpr char16_t CannotOpenWith[] = u"Невозможно открыть источник данных:\n";
inline constexpr char16_t ReadError[] = u"Ошибка при чтении значения поля";
inline constexpr char16_t ChangeError[] = u"Ошибка при изменении поля";
// Ours: a field whose type takes no value from a procedure (auto-increment, BCD, blobs).
inline constexpr char16_t TypeNotWritable[] = u"Значение поля этого типа не может быть изменено процедурой";
inline constexpr char16_t EMailContext[] = u"Метод EMAIL использован в неверном контексте";
// Ours: a place the array no longer holds.
inline constexpr char16_t PlaceGone[] = u"Общее место не найдено в массиве";

// Descriptions of the members.
inline constexpr char16_t GoFirst[] = u"Переход на первую запись";
inline constexpr char16_t GoLast[] = u"Переход на последнюю запись";
inline constexpr char16_t EMail[] = u"Отправляет электронную почту";
inline constexpr char16_t XRefresh[] = u"Обновление других таблиц";
inline constexpr char16_t FieldsName[] = u"Возвращает имя поля по его индексу";
inline constexpr char16_t FieldsValue[] = u"Возвращает значение поля по индексу или имени";
inline constexpr char16_t SetValue[] = u"Изменение значения";
inline constexpr char16_t FilterValue[] = u"Значение как константа текста фильтра";

// The state names.
inline constexpr char16_t Browse[] = u"dsBrowse";
inline constexpr char16_t Edit[] = u"dsEdit";
inline constexpr char16_t Insert[] = u"dsInsert";
inline constexpr char16_t Unknown[] = u"dsUnknown";
}  // namespace DataSetMsg

inline QString DataSetMessage(const char16_t* text) { return QString::fromUtf16(text); }
