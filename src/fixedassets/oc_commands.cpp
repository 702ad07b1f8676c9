/*
 * Holds the fixed table of the module's commands and answers questions about it. Each row joins an
 * id, a text and a group, and some rows are marked for administrators. The row's position equals
 * the numeric value of its id, which a compile-time check enforces, so a text is found by indexing
 * while the administrators' test searches by text. The table is constant, so the functions share
 * no changing state and may be called in any order.
 */
#include "fixedassets/oc_commands.h"

namespace {

using G = TOCCommandGroup;
using I = TOCCommandId;

// A new command needs its enumerator and its row at the same position in both lists. The fourth
// value is written only for administrators' commands; the other rows keep the member's default.
// The texts also serve as keys for IsAdministratorsCommand, so they should stay distinct, and
// rewording one changes which parameter it matches.
constexpr TOCCommand kCommands[] = {
    {I::Config, u"Конфигурация", G::Settings},
    {I::Config2, u"Конфигурация2", G::Settings},
    {I::DBManager, u"Менеджер БД", G::Settings, true},
    {I::HelpNews, u"Справка: что нового?", G::Help},
    {I::HelpContents, u"Справка: содержание", G::Help},
    {I::HelpAbout, u"Справка: о программе", G::Help},
    {I::BaseElements, u"Редактор базовых элементов", G::Settings, true},
    {I::CommonPlaces, u"Редактор эталонного массива", G::Settings, true},
    {I::ExcelSetup, u"Настройка импорта из Excel", G::Settings},
    {I::ExcelImport, u"Импорт данных из Excel", G::Settings},
    {I::TablePrint, u"Распечатка описаний таблиц", G::Settings},
    {I::DatPaths, u"Настройка путей к DAT-файлам", G::Settings, true},
    {I::Transport, u"Транспорт данных", G::Settings},
    {I::AmortRun, u"Расчет амортизации ОС", G::Amortisation},
    {I::ClosePeriod, u"Закрытие периода ОС", G::Amortisation},
    {I::ViewAmort, u"Просмотр амортизации ОС", G::Amortisation},
    {I::OpenPeriod, u"Открытие периода ОС", G::Amortisation},
    {I::ClearPeriod, u"Удаление периода ОС", G::Amortisation},
    {I::MileageInput, u"Ввод пробегов ОС", G::Mileage},
    {I::MileageView, u"Просмотр пробегов ОС", G::Mileage},
    {I::MileageRegulation, u"Регламентные операции с таблицей пробегов", G::Mileage},
    {I::Colours, u"Настройка цветов ОС", G::Settings},
    {I::RevalCoefficients, u"Коэффициенты переоценки ОС", G::Revaluation},
    {I::RevalResults, u"Результаты переоценки ОС", G::Revaluation},
    {I::Turnover, u"Оборотная ведомость", G::Reports},
    {I::Inventory, u"Инвентаризационная опись", G::Reports},
    {I::AmortSummary, u"Свод по амортизации", G::Reports},
    {I::ConsolidatedTurnover, u"Сводная оборотная ведомость", G::Reports},
    {I::Movement, u"Движение ОС", G::Reports},
    {I::ObjectList, u"Перечень объектов", G::Reports},
    {I::MaterialReport, u"Материальный отчет", G::Reports},
    {I::Notes, u"Записная книжка", G::Settings},
    {I::F11Templates, u"Список шаблонов для формы 11", G::Reports},
    {I::F11Compose, u"Составление формы 11", G::Reports},
    {I::F11Settings, u"Настройки формы 11", G::Reports},
    {I::AmortTotals, u"Итоговые данные по амортизации", G::Reports},
    {I::Form2DM, u"Форма 2-ДМ", G::Reports},
    {I::RegRepairCurrent, u"Регистр-расчёт расходов на ремонт текущего периода", G::TaxRegisters},
    {I::RegCostForming, u"Регистр-расчёт 'Формирование стоимости объекта учёта' (ОС,НМА)", G::TaxRegisters},
    {I::RegRepairFuture, u"Регистр-расчёт расходов на ремонт текущего и будущих периодов", G::TaxRegisters},
    {I::RegAmortisation, u"Регистр-расчёт 'Учёт амортизации'", G::TaxRegisters},
    {I::RegObjectInfo, u"Регистр информации об объекте амортизируемого имущества", G::TaxRegisters},
    {I::FuturePeriods, u"Справка операций будущих периодов", G::TaxRegisters},
    {I::RegAcquisition, u"Регистр учёта операций приобретения имущества, работ,услуг,прав", G::TaxRegisters},
    {I::RegDisposal, u"Регистр учёта операций выбытия имущества,работ,услуг,прав", G::TaxRegisters},
    {I::RegFinResult, u"Регистр-расчёт финансового результата от реализации амортизируемого имущества", G::TaxRegisters},
    {I::CarryToCards, u"Перенести амортизацию по карточкам", G::Amortisation},
    {I::UndoCarry, u"Отменить перенос по карточкам", G::Amortisation},
    {I::NewRun, u"Расчет амортизации (NEW)", G::Amortisation},
    {I::NewDelete, u"Удаление результатов амортизации (NEW)", G::Amortisation},
    {I::NewClose, u"Закрытие периода (NEW)", G::Amortisation},
    {I::NewOpen, u"Открытие периода (NEW)", G::Amortisation},
    {I::CheckProtocol, u"Протокол контроля расчета амортизации", G::Amortisation},
    {I::PrintF11Short, u"Печать формы 11 (краткая)", G::Reports},
    {I::PrintF11Full, u"Печать формы 11 (полная)", G::Reports},
    {I::TransportStages, u"Этапы транспорта", G::Settings, true},
};

// Each row stands at the place its name gives.
constexpr bool RowsInOrder()
{
    // Config has to be 0, Config2 1 and so on. Two swapped rows fail at the first of them.
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (size_t(kCommands[i].id) != i) return false;
    // Catches an enumerator added at the end without a row, which the loop alone would not see.
    // Count must therefore stay the last enumerator.
    return std::size(kCommands) == size_t(TOCCommandId::Count);
}
// Stops the build when the order or the number of rows is wrong, so OCCommandText needs no search
// at run time.
static_assert(RowsInOrder());

}  // namespace

// Points to the first row of a static table that the caller must not free; OCCommandCount gives
// the number of rows to walk.
const TOCCommand* OCCommands() { return kCommands; }

int OCCommandCount() { return int(std::size(kCommands)); }

// The list keeps the table's order, so an index in it is also the numeric value of the command's
// id.
QStringList OCCommandTexts()
{
    QStringList texts;
    for (const TOCCommand& c : kCommands) texts << QString::fromUtf16(c.text);
    return texts;
}

// The id must be a real command: Count is one past the last row, and the index is not checked.
QString OCCommandText(TOCCommandId id)
{
    return QString::fromUtf16(kCommands[size_t(id)].text);
}

bool IsAdministratorsCommand(const QString& parameter)
{
    // The comparison is exact, including case and spaces. A text that matches no marked row, an
    // unknown one included, gives false.
    for (const TOCCommand& c : kCommands)
        if (c.administratorsOnly && parameter == QString::fromUtf16(c.text)) return true;
    return false;
}
