#pragma once
// The texts of the fixed-asset module's period object, each kept once.

#include <QString>

namespace OCText {
inline constexpr char16_t NoData[] = u"Нет данных";
inline constexpr char16_t ClosedListIncomplete[] = u"Не удалось полностью прочитать список закрытых периодов";
// A period that is not yyyymm: the caption of its setting, then the value.
inline constexpr char16_t BadPeriod[] =
    u"%1: неверное значение \"%2\". Период задается в виде ггггмм (месяц от 01 до 12); значение не принято.";
// The first and the last period have no neighbour on one side: the period.
inline constexpr char16_t NoPeriodBefore[] = u"Период %1 - первый из возможных: предыдущего периода нет.";
inline constexpr char16_t NoPeriodAfter[] = u"Период %1 - последний из возможных: следующего периода нет.";
// The questions on a newly chosen current period.
inline constexpr char16_t PeriodCaption[] = u"Расчетный период";
inline constexpr char16_t StillWantPeriod[] = u"Вы все еще хотите установить выбранный период ?";
inline constexpr char16_t ChosenClosed[] = u"Выбранный расчетный период уже закрыт.";
inline constexpr char16_t PrevNotCalculated[] = u"Амортизация за предыдущий период еще не рассчитана.\n";
inline constexpr char16_t PrevNotClosed[] = u"Предыдущий период еще не закрыт.\n";
inline constexpr char16_t LaterCalculated[] = u"Уже расчитана амортизация за последующие периоды\n";
inline constexpr char16_t LaterClosed[] = u"Уже закрыты последующие периоды\n";
// The first start's installation builder.
inline constexpr char16_t InstallPartial[] =
    u"В папке %1 есть часть установки (%2), но нет ее отметки TRAMIN.INI. Установка не создана, файлы папки не изменены.";
inline constexpr char16_t InstallFolderReadOnly[] = u"В папку %1 нельзя записать: установка не создана.";
inline constexpr char16_t InstallWriteFailed[] = u"Не удалось записать файл %1: установка не создана.";
inline constexpr char16_t InstallContentMissing[] = u"Нет файла начального содержимого %1: установка не создана.";
inline constexpr char16_t InstallContentDamaged[] = u"Файл начального содержимого %1 поврежден: %2. Установка не создана.";
inline constexpr char16_t InstallTableFailed[] = u"Не удалось создать таблицу %1: %2. Установка не создана.";
inline constexpr char16_t InstallFailed[] = u"Установка не создана: %1";
// An installation built before its default queries and procedures were shipped: the store, the cause.
inline constexpr char16_t AddDescriptionsFailed[] =
    u"Не удалось дополнить %1 запросами и процедурами начальной конфигурации: %2";
// An installation the program cannot write: the folder, then the cause.
inline constexpr char16_t InstallNotWritable[] =
    u"Нет права записи в папку установки: %1 (%2).\nБаза данных создает в этой папке свои файлы -wal и -shm; "
    u"работа невозможна.";
inline constexpr char16_t AdministratorName[] = u"Администратор";
// The sample data of a new installation: file, line, then the field or table.
inline constexpr char16_t SampleNoTable[] = u"Файл примера %1: нет описания таблицы %2. Пример не загружен.";
inline constexpr char16_t SampleNoField[] = u"Файл примера %1, строка %2: в описании таблицы нет поля %3. Пример не загружен.";
inline constexpr char16_t SampleBadValue[] =
    u"Файл примера %1, строка %2, поле %3: значение \"%4\" не подходит к типу поля. Пример не загружен.";
inline constexpr char16_t SampleColumnCount[] =
    u"Файл примера %1, строка %2: число значений не совпадает с числом полей. Пример не загружен.";
inline constexpr char16_t SampleUnreadable[] = u"Не удалось прочитать файл примера %1. Пример не загружен.";
inline constexpr char16_t SampleInsertFailed[] = u"Файл примера %1, строка %2: %3. Пример не загружен.";
// The form texts and the places of the default installation: file, line, then the reason.
inline constexpr char16_t FormTextError[] = u"Файл формы %1, строка %2: %3. Установка не создана.";
inline constexpr char16_t FormTextUnclosedQuote[] = u"не закрыты кавычки";
inline constexpr char16_t FormTextBadNumber[] = u"\"%1\" не число";
inline constexpr char16_t FormTextBadLogical[] = u"\"%1\" не true и не false";
inline constexpr char16_t FormTextBadValue[] = u"недопустимое значение %1 \"%2\"";
inline constexpr char16_t FormTextWordCount[] = u"после \"%1\" должно стоять значений: %2";
inline constexpr char16_t FormTextTooLarge[] = u"форма больше экрана %1 x %2";
inline constexpr char16_t FormTextUnknownProp[] = u"неизвестное свойство \"%1\"";
inline constexpr char16_t FormTextPropNotOfClass[] = u"свойства \"%1\" нет у класса %2";
inline constexpr char16_t FormTextUnknownClass[] = u"неизвестный класс элемента \"%1\"";
inline constexpr char16_t FormTextUnknownKeyword[] = u"неизвестное слово \"%1\"";
inline constexpr char16_t FormTextDuplicate[] = u"имя \"%1\" уже есть";
inline constexpr char16_t FormTextRepeated[] = u"строка \"%1\" уже была";
inline constexpr char16_t FormTextSlashInName[] = u"в имени \"%1\" не может быть знака /";
inline constexpr char16_t FormTextNoContainer[] = u"нет контейнера \"%1\"";
inline constexpr char16_t FormTextNoPage[] = u"не указана страница набора \"%1\"";
inline constexpr char16_t FormTextOutside[] = u"элемент %1 выходит за пределы %2";
inline constexpr char16_t FormTextNoSize[] = u"не задан размер формы (size)";
inline constexpr char16_t FormTextNoName[] = u"не задано имя формы (form)";
inline constexpr char16_t FormTextBadSection[] = u"неизвестный раздел таблицы \"%1\"";
inline constexpr char16_t FormTextBadRect[] = u"неверный прямоугольник элемента %1";
inline constexpr char16_t FormTextUnclosedItem[] = u"не закрыт элемент формулы «";
// A printed-form text whose form TMPLS.TXT does not store: file, alias.
inline constexpr char16_t PrintFormTextNoForm[] = u"Файл печатной формы %1: формы %2 нет в TMPLS.TXT. Установка не создана.";
// A form whose table has no description: form, table.
inline constexpr char16_t FormTextNoTable[] = u"Форма %1: нет описания таблицы %2. Установка не создана.";
// A control naming a place the form's array lacks: file, control, place.
inline constexpr char16_t FormTextNoPlace[] = u"Файл формы %1: элемент %2 связан с местом %3, которого нет в массиве мест формы. Установка не создана.";
}  // namespace OCText

inline QString OCMessage(const char16_t* text) { return QString::fromUtf16(text); }
