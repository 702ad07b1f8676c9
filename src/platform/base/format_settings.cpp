/*
 * Defines the Russian month and day names as one shared copy for the program. The include is
 * needed for more than the types: without the header's extern declarations these const arrays
 * would be local to this file and other files would not link.
 */
#include "platform/base/format_settings.h"

// A month from DecodeDate is looked up at month - 1.
const std::array<QString, 12> ShortMonthNames = {
    QStringLiteral("янв"), QStringLiteral("фев"), QStringLiteral("мар"), QStringLiteral("апр"),
    QStringLiteral("май"), QStringLiteral("июн"), QStringLiteral("июл"), QStringLiteral("авг"),
    QStringLiteral("сен"), QStringLiteral("окт"), QStringLiteral("ноя"), QStringLiteral("дек")};

const std::array<QString, 12> LongMonthNames = {
    QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"), QStringLiteral("Апрель"),
    QStringLiteral("Май"),    QStringLiteral("Июнь"),    QStringLiteral("Июль"), QStringLiteral("Август"),
    QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};

// DayOfWeek counts from 1, so its result less one is the index.
const std::array<QString, 7> ShortDayNames = {QStringLiteral("Вс"), QStringLiteral("Пн"), QStringLiteral("Вт"),
                                              QStringLiteral("Ср"), QStringLiteral("Чт"), QStringLiteral("Пт"),
                                              QStringLiteral("Сб")};

const std::array<QString, 7> LongDayNames = {
    QStringLiteral("воскресенье"), QStringLiteral("понедельник"), QStringLiteral("вторник"), QStringLiteral("среда"),
    QStringLiteral("четверг"),     QStringLiteral("пятница"),     QStringLiteral("суббота")};
