#include "fixedassets/oc_commands.h"

namespace {

using G = TOCCommandGroup;

const TOCCommand kCommands[] = {
    {u"Конфигурация", G::Settings},
    {u"Конфигурация2", G::Settings},
    {u"Менеджер БД", G::Settings},
    {u"Справка: что нового?", G::Help},
    {u"Справка: содержание", G::Help},
    {u"Справка: о программе", G::Help},
    {u"Редактор базовых элементов", G::Settings},
    {u"Редактор эталонного массива", G::Settings},
    {u"Настройка импорта из Excel", G::Settings},
    {u"Импорт данных из Excel", G::Settings},
    {u"Распечатка описаний таблиц", G::Settings},
    {u"Настройка путей к DAT-файлам", G::Settings},
    {u"Транспорт данных", G::Settings},
    {u"Расчет амортизации ОС", G::Amortisation},
    {u"Закрытие периода ОС", G::Amortisation},
    {u"Просмотр амортизации ОС", G::Amortisation},
    {u"Открытие периода ОС", G::Amortisation},
    {u"Удаление периода ОС", G::Amortisation},
    {u"Ввод пробегов ОС", G::Mileage},
    {u"Просмотр пробегов ОС", G::Mileage},
    {u"Регламентные операции с таблицей пробегов", G::Mileage},
    {u"Настройка цветов ОС", G::Settings},
    {u"Коэффициенты переоценки ОС", G::Revaluation},
    {u"Результаты переоценки ОС", G::Revaluation},
    {u"Оборотная ведомость", G::Reports},
    {u"Инвентаризационная опись", G::Reports},
    {u"Свод по амортизации", G::Reports},
    {u"Сводная оборотная ведомость", G::Reports},
    {u"Движение ОС", G::Reports},
    {u"Перечень объектов", G::Reports},
    {u"Материальный отчет", G::Reports},
    {u"Записная книжка", G::Settings},
    {u"Список шаблонов для формы 11", G::Reports},
    {u"Составление формы 11", G::Reports},
    {u"Настройки формы 11", G::Reports},
    {u"Итоговые данные по амортизации", G::Reports},
    {u"Форма 2-ДМ", G::Reports},
    {u"Регистр-расчёт расходов на ремонт текущего периода", G::TaxRegisters},
    {u"Регистр-расчёт 'Формирование стоимости объекта учёта' (ОС,НМА)", G::TaxRegisters},
    {u"Регистр-расчёт расходов на ремонт текущего и будущих периодов", G::TaxRegisters},
    {u"Регистр-расчёт 'Учёт амортизации'", G::TaxRegisters},
    {u"Регистр информации об объекте амортизируемого имущества", G::TaxRegisters},
    {u"Справка операций будущих периодов", G::TaxRegisters},
    {u"Регистр учёта операций приобретения имущества, работ,услуг,прав", G::TaxRegisters},
    {u"Регистр учёта операций выбытия имущества,работ,услуг,прав", G::TaxRegisters},
    {u"Регистр-расчёт финансового результата от реализации амортизируемого имущества", G::TaxRegisters},
    {u"Перенести амортизацию по карточкам", G::Amortisation},
    {u"Отменить перенос по карточкам", G::Amortisation},
    {u"Расчет амортизации (NEW)", G::Amortisation},
    {u"Удаление результатов амортизации (NEW)", G::Amortisation},
    {u"Закрытие периода (NEW)", G::Amortisation},
    {u"Открытие периода (NEW)", G::Amortisation},
    {u"Протокол контроля расчета амортизации", G::Amortisation},
    {u"Печать формы 11 (краткая)", G::Reports},
    {u"Печать формы 11 (полная)", G::Reports},
};

}  // namespace

const TOCCommand* OCCommands() { return kCommands; }

int OCCommandCount() { return int(std::size(kCommands)); }

QStringList OCCommandTexts()
{
    QStringList texts;
    for (const TOCCommand& c : kCommands) texts << QString::fromUtf16(c.text);
    return texts;
}
