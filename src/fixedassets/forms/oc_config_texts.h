/*
 * Holds constants only: user-visible texts, plus tables that tie a control's name to its settings
 * key and to the choices or limits it offers. Several choices share one string, separated by a
 * vertical bar, so a bar cannot appear inside a choice and the position of each choice carries
 * meaning. The tables keep a control, its key and its wording in one row, so that code can walk
 * the rows instead of repeating them. Everything is inline constexpr, so any number of source
 * files can include it and still share one copy.
 */
#pragma once
// The texts of the fixed-asset settings dialog: its pages, captions, lists and messages.

namespace OCConfigText {
inline constexpr char16_t PageOC[] = u"Основные средства";
inline constexpr char16_t PageInter[] = u"Межтабличное взаимодействие";
inline constexpr char16_t PageTax[] = u"Налоговый учёт";
inline constexpr char16_t PageAmort[] = u"Амортизация";
inline constexpr char16_t PageF11[] = u"Форма 11";

inline constexpr char16_t MainSettings[] = u"Основные настройки";
inline constexpr char16_t OCSpr[] = u"Критериальные параметры";
inline constexpr char16_t OCAddSpr[] = u"Дополнительные таблицы";
inline constexpr char16_t OCSubSpr[] = u"Подчиненные таблицы";
inline constexpr char16_t OCCache[] = u"Кэш";
inline constexpr char16_t FillChar[] = u"Символ заполнения инвентарного номера";
inline constexpr char16_t ValUsd[] = u"Конвертируемая валюта";
inline constexpr char16_t InwAdd[] = u"Подбор инвентарного номера при добавлении ";
inline constexpr char16_t Period[] = u"Расчетный период";
inline constexpr char16_t UsdUse[] = u"Использовать валютный учет";
inline constexpr char16_t OcNom[] = u" Инвентарный справочник ";
inline constexpr char16_t OcNomItems[] = u"Прямой доступ|Синхронно|Асинхронно";
inline constexpr char16_t Months[] =
    u"Январь|Февраль|Март|Апрель|Май|Июнь|Июль|Август|Сентябрь|Октябрь|Ноябрь|Декабрь";
inline constexpr char16_t ColTable[] = u"Таблица";
inline constexpr char16_t ColDescr[] = u"Описание";
inline constexpr char16_t ColType[] = u"Тип";
inline constexpr char16_t ColName[] = u"Наименование";
inline constexpr char16_t Add[] = u"Добавить...";
inline constexpr char16_t Delete[] = u"Удалить";
inline constexpr char16_t ChooseTables[] = u"Выбор таблиц";
inline constexpr char16_t NotInDictionary[] = u"(нет в словаре)";
inline constexpr char16_t NotInMoves[] = u"(нет в справочнике операций)";
// The %s takes the currency being looked for; a changed wording must keep exactly one such
// placeholder.
inline constexpr char16_t NoCurrency[] = u"Валюта %s не найдена в справочнике!";
// One message covers both tables, so it does not tell the user which of the two descriptions is
// absent.
inline constexpr char16_t NoTables[] = u"Отсутствует описание таблицы 'OC_GROUP' или 'OC_NOM'";
inline constexpr char16_t AlreadyListed[] = u"Выбранное значение уже есть в списке!";
inline constexpr char16_t NoMonth[] = u"Не выбран месяц расчетного периода";

// Page "Межтабличное взаимодействие": each label with its lines, in the writing order.
struct TInterRow {
    // Control names are narrow strings, while keys and visible texts are UTF-16.
    const char* Control;
    const char16_t* Key;
    const char16_t* Label;
    const char16_t* Lines;
};
// Adjacent literals join into one string, so the bar that ends the first half in cfg_OCIMoveC is
// what keeps its second and third choices apart.
inline constexpr TInterRow InterRows[] = {
    {"gcbOCIMove", u"cfg_OCIMove", u"Что делать при внесении изменений в карточку",
     u"Отражать в таблице движения|Отражать в таблице движения после подтверждения|Не отражать  в таблице движения"},
    {"gcbOCIMove1", u"cfg_OCIMove1", u"Как воспринимать изменения в карточке ",
     u"Как изменения в таблице движения|Как добавление новой операции|Запрашивать у пользователя"},
    {"gcbOCIMoveC", u"cfg_OCIMoveC", u"Как производить перерасчет таблицы движения",
     u"Произвести перерасчет с первой записи|Произвести перерасчет с текущей записи|"
     u"Запрашивать подтверждение пользователя|Не производить перерасчет"},
    {"gcbOCIMoveC1", u"cfg_OCIMoveC1", u"Что делать при внесении изменений в таблицу движения",
     u"Отражать в карточке|Отражать в карточке после подтверждения|Не отражать  в карточке"},
    {"gcbOCIComplect", u"cfg_OCIComplect", u"Что делать при внесении изменений в таблицу комплектующих",
     u"Отражать в карточке|Отражать в карточке после подтверждения|Не отражать  в карточке"},
    {"gcbOCIClosed", u"cfg_OCIClosed", u"Как реагировать на дату операции, входящую в закрытый период",
     u"Не принимать|Принимать после подтверждения"},
    {"gcbOCAmFirst", u"cfg_OCAmFirst",
     u"За какое число месяца ( первое или последнее ) \nвключать амортизацию в оборотную ведомость",
     u"Амортизация расcчитывалась на первое число месяца|Амортизация расcчитывалась на последнее число месяца|"},
};

// Page "Налоговый учёт".
inline constexpr char16_t TaxPeriod[] = u"Отчётный (налоговый) период ";
inline constexpr char16_t TaxPeriodNote[] = u"Отчётный (налоговый) период указывается нарастающим итогом";
inline constexpr char16_t Repair[] = u"Ремонт ОС";
inline constexpr char16_t Sale[] = u"Реализация ОС";
inline constexpr char16_t Other[] = u"Другие";
inline constexpr char16_t PrRash[] = u"Предельная норма расходов на ремонт ОС";
inline constexpr char16_t Percent[] = u" % ";
inline constexpr char16_t SprFP[] = u"Укажите, какой документ является \"Справкой операций будущих периодов\"";
// The wording rules out only a start later than the end; a period of a single day does not
// contradict it.
inline constexpr char16_t TaxDates[] = u"Дата начала налогового периода не может быть больше даты окончания";

// Page "Амортизация": the drop-down boxes (stored as line + 1) and the spin edits.
inline constexpr char16_t AmortState[] = u"Рассчитываем амортизацию по состоянию на ";
// Must stay above AmortBoxes, whose first row points to it. By the line + 1 rule the first day is
// stored as 1 and the last day as 2.
inline constexpr char16_t AmortStateItems[] = u"первое число периода|последнее число периода";
inline constexpr char16_t ForBooks[] = u"Для бухгалтерского учета ";
inline constexpr char16_t ForTax[] = u"Для налогового учета";
struct TAmortBox {
    const char* Control;
    const char16_t* Key;
    const char16_t* Lines;
};
// GetComboBox3 comes first, out of numeric order, matching the order given for the dialog's own
// AmortBoxes member. That member has the same name, so inside TFOConfig's methods this table needs
// the OCConfigText:: prefix. New choices belong at the end of a row: in cfg_OCNexp the third is
// stored as 3, and inserting one before it would make saved values select a different text.
inline constexpr TAmortBox AmortBoxes[] = {
    {"GetComboBox3", u"cfg_OCAMORT", AmortStateItems},
    {"GetComboBox1", u"cfg_OCBexp",
     u"Начисляем со следующего месяца после ввода |Начисляем со следующего месяца после поступления"},
    {"GetComboBox2", u"cfg_OCBsps", u"Начисляем за месяц списания |Не начисляем за месяц списания"},
    {"GetComboBox4", u"cfg_OCNexp",
     u"Начисляем со следующего месяца после ввода |Начисляем со следующего месяца после поступления|"
     u"Начисляем за месяц поступления"},
    {"GetComboBox5", u"cfg_OCNsps",
     u"Начисляем за месяц списания|Не начисляем за месяц списания|Продолжаем начислять после списания объекта"},
};
struct TAmortSpin {
    const char* Control;
    const char16_t* Key;
    // Test for null before using it as a key; the two rounding rows have none.
    const char16_t* SecondKey;  // the older key of the same value, in the fourth array; null: none
    const char16_t* Caption;
    // Limits of the value in whole units, with Low not above High; Low may be negative, as in -5
    // to 5 for rounding.
    int Low, High;
};
// Rows run from RxSpinEdit1 to RxSpinEdit5. The name is also that of a TFOConfig member, so the
// class's methods must qualify it to reach this table. The last three rows name two keys for one
// value, and both have to be kept in step: a minimum cost of 10000 concerns cfg_OCNConst and
// cfg_OCNPervMin alike.
inline constexpr TAmortSpin AmortSpins[] = {
    {"RxSpinEdit1", u"cfg_OCBRound", nullptr, u"Число знаков округления", -5, 5},
    {"RxSpinEdit2", u"cfg_OCNRound", nullptr, u"Число знаков округления", -5, 5},
    {"RxSpinEdit3", u"cfg_OCNConst", u"cfg_OCNPervMin", u"Минимальная стоимость для начисления", 500, 20000},
    {"RxSpinEdit4", u"cfg_OCNspi", u"cfg_OCSrocPIMin", u"Минимальный СПИ для начисления", 0, 20},
    {"RxSpinEdit5", u"cfg_OCNbzpr", u"cfg_OCNPSS",
     u"Предельное соотношение остаточной и \nпервоначальной стоимости для перехода к\nрасчету амортизации линейным способом",
     0, 100},
};

// Page "Форма 11".
inline constexpr char16_t F11Period[] = u"Отчётный период  ";
// Separate from TaxDates because it speaks of the reporting period, not the tax one; the condition
// it describes is the same, a start later than the end.
inline constexpr char16_t F11Dates[] = u"Дата начала отчетного периода не может быть больше даты окончания";
}  // namespace OCConfigText
