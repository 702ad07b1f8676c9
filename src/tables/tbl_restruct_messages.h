#pragma once
// The texts of the restructuring of a table, each kept once.

namespace RestructText {
inline constexpr char16_t Caption[] = u"Реструктуризация";
inline constexpr char16_t RegimeManual[] = u"ручной,";
inline constexpr char16_t RegimeAuto[] = u"автомат.,";
inline constexpr char16_t RegimeSemi[] = u"полуавтомат.,";
inline constexpr char16_t TmpError[] = u"считать ошибкой";
inline constexpr char16_t TmpAsk[] = u"запрашивать реакцию у оператора";
inline constexpr char16_t TmpUse[] = u"использовать как источник данных";
inline constexpr char16_t TmpDrop[] = u"удалять";
// Both tables exist: %1 the table, %2 its rows, %3 the temporary table, %4 its rows.
inline constexpr char16_t BothExist[] =
    u"Для изменения структуры таблицы %1 (%2 записей)\nнеобходима временная таблица с именем %3 (%4 записей),\n"
    u"но она уже существует. Возможно, в ней находятся данные\nпосле предыдущей реструктуризации этой таблицы.\n"
    u"Использовать временную таблицу как источник данных?";
// Only the temporary table exists: %1 the table, %2 the temporary table, %3 its rows.
inline constexpr char16_t OnlyTemp[] =
    u"Таблица %1 отсутствует,\nоднако есть таблица %2 (%3 записей)\nВозможно, в ней находятся данные, \n"
    u"после предыдущей неудачной реструктуризации этой таблицы..\nИспользовать временную таблицу как источник данных?";
}  // namespace RestructText
