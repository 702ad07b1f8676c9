/*
 * Turns a report error number into its finished text: a table pairs numbers with templates,
 * XReportMessage fills the '%s' places of a template, and the EXReportError constructors hand the
 * result to the base Exception while keeping the number. The text is complete when the error is
 * created, so whoever catches it needs no lookup of its own.
 */
#include "reports/report_error.h"

namespace {

struct TXReportMessage {
    int number;
    const char16_t* text;
};

// The order of the '%s' places fixes the order in which callers pass arguments: 13014 takes the
// item, then its line, then its group.
const TXReportMessage kMessages[] = {
    {13011, u"Нет шаблона отчета\nс псевдонимом '%s'"},
    {13014, u"Нечисловой тип итогового значения!\nЭлемент: '%s'\nПолоса: '%s'\nГруппа: '%s'"},
    {13015, u"В источнике данных отчета нет поля '%s'"},
    {13016, u"Невозможно открыть справочную таблицу '%s'"},
    {13017, u"В справочной таблице '%s' нет поля '%s'"},
    {13018, u"Ошибка чтения шаблона SQL-запроса '%s'.\n%s"},
    {13019, u"Ошибка выполнения SQL-запроса '%s'.\n%s"},
    {13020, u"В шаблоне отчета не заданы колонки!"},
    {13021, u"Запрос '%s' не возвращает набор данных!"},
    {13022, u"Не задан псевдоним справочной таблицы!"},
    {13023, u"Не задан перечень ключевых полей основной или справочной таблицы!"},
    {13024, u"Не задано поле справочной таблицы для вычисления результата!"},
    {13025, u"Неравенство числа ключевых полей\nв основной и в справочной таблицах!"},
    {13026, u"Не найдено описание справочной таблицы '%s'"},
    {13027, u"Ошибка вычисления по справочной таблице '%s':\n%s"},
    {15032, u"Ошибка вычисления формулы:\n'%s'\n%s"},
    {15033, u"Тип поля '%s' отличается от ожидавшегося"},
    {15034, u"Формула:\n'%s'\nдолжна возвращать логический тип!"},
};

}  // namespace

QString XReportMessage(int message, const QStringList& arguments)
{
    QString pattern;
    for (const TXReportMessage& m : kMessages)
        if (m.number == message) pattern = QString::fromUtf16(m.text);
    QString text;
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Scanning the pattern and not the growing result means a '%s' inside an argument is
        // copied as plain text. QStringList::value gives an empty string past the end, so a
        // missing argument leaves its place blank, and surplus ones are ignored.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's') {
            text += arguments.value(next++);
            ++i;
            continue;
        }
        text += pattern[i];
    }
    return text;
}

EXReportError::EXReportError(int message) : Exception(XReportMessage(message)), number_(message) {}

EXReportError::EXReportError(int message, const QString& argument)
    : Exception(XReportMessage(message, {argument})), number_(message)
{
}

EXReportError::EXReportError(int message, const QStringList& arguments)
    : Exception(XReportMessage(message, arguments)), number_(message)
{
}
