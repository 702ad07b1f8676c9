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
inline constexpr char16_t NotAllMarked[] =
    u"Не все поля в исходной таблице отмечены.\nИзменение структуры может привести\nк потере данных.\nНачать реструктуризацию?";
// The old table and the temporary one, before a run puts the table aside: %1 the table, %2 the temporary table.
inline constexpr char16_t TempTaken[] =
    u"Для изменения структуры таблицы %1\nнеобходима временная таблица с именем %2,\nно она уже существует. Возможно, в ней "
    u"находятся данные\nпосле предыдущей реструктуризации этой таблицы.\nИспользовать временную таблицу как источник данных?";
// A run without the data move over a table with rows: %1 the table, %2 its rows.
inline constexpr char16_t RowsLost[] = u"В таблице %1 %2 записей. Данные не будут перенесены и пропадут. Продолжить?";
// After the report: %1 the table that keeps the refused rows.
inline constexpr char16_t KeyViolKept[] = u"\n\nЗаписи, нарушившие уникальность ключа, сохранены в таблице %1";
}  // namespace RestructText
