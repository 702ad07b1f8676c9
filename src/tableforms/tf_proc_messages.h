#pragma once
// The texts of the form locks, the event procedures and the shared table-form routines.

#include <QString>

namespace TfProcMsg {

inline constexpr char16_t LockedFrame[] =
    u"Для этой формы выполняется бизнес-процедура.\nДо завершения процедуры ";
inline constexpr char16_t NoClose[] = u"форму закрывать нельзя";
inline constexpr char16_t NoSecond[] = u"вторую запускать нельзя";

// The reasons of the table-form control's commands.
inline constexpr char16_t ReasonLookup[] = u"выбор из справочника закрыт";
inline constexpr char16_t ReasonSearch[] = u"поиск записей закрыт";
inline constexpr char16_t ReasonFilter[] = u"фильтр менять нельзя";
inline constexpr char16_t ReasonSort[] = u"сортировку менять нельзя";
inline constexpr char16_t ReasonTotals[] = u"подсчет итогов закрыт";
inline constexpr char16_t ReasonOperation[] = u"эта операция закрыта";
inline constexpr char16_t ReasonPrint[] = u"печать форм закрыта";
inline constexpr char16_t ReasonAppend[] = u"добавлять строки нельзя";
inline constexpr char16_t ReasonDelete[] = u"удалять строки нельзя";

inline constexpr char16_t NoProcedure[] = u"Нет бизнес-процедуры с псевдонимом ";
inline constexpr char16_t ProceduresUnavailable[] = u"Бизнес-процедуры недоступны";
inline constexpr char16_t RunFailed[] = u"ошибка";
inline constexpr char16_t GoOn[] = u"0";

inline constexpr char16_t NoScreenForm[] = u"Не задана экранная форма в описании табличной формы ";
inline constexpr char16_t CannotOpenScreenForm[] = u"Не могу открыть экранную форму ";

inline constexpr char16_t QueryFieldCaption[] = u"Выбор поля запроса: ";
inline constexpr char16_t ChooseCommonPlace[] = u"Выберите элемент массива общих мест";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t NoTitle[] = u" - [???]";

inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace TfProcMsg
